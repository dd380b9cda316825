#include "quendixkl/BehaviorMode.h"

#include "model/element/Adapter.h"

bool exposesDrives(Adapter* adapter) {
  return adapter != nullptr && (adapter->getPersonalityInfoBit3() == 1 || adapter->getPersonalityInfoBit2() == 1);
}

std::uint8_t activeBehaviorMode(Adapter* adapter) {
  if (!exposesDrives(adapter)) return kBehaviorNone;
  std::uint8_t mode = 0;
  if (adapter->getAutoPdCache(&mode) != 0) return kBehaviorNone;
  return mode == kBehaviorEpd || mode == kBehaviorJbod ? mode : kBehaviorNone;
}
