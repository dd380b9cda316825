#include "quendixkl/BehaviorMode.h"

#include "model/element/Adapter.h"

namespace {

constexpr std::uint8_t kJbodPersonality = 0x08;  // personality record byte 0 bit 3
constexpr std::uint8_t kSdsPersonality = 0x04;   // bit 2

}  // namespace

int readExposesDrives(Adapter* adapter, bool* out) {
  if (adapter == nullptr || out == nullptr) return -1;
  // One read of the record answers both bits; one that fails says nothing
  // about the personality.
  std::uint8_t record[24] = {};
  if (const int status = adapter->getPersonality(record)) return status;
  *out = (record[0] & (kJbodPersonality | kSdsPersonality)) != 0;
  return 0;
}

int readBehaviorMode(Adapter* adapter, std::uint8_t* out) {
  if (out == nullptr) return -1;
  *out = kBehaviorNone;
  bool exposes = false;
  if (const int status = readExposesDrives(adapter, &exposes)) return status;
  if (!exposes) return 0;
  std::uint8_t mode = 0;
  if (const int status = adapter->getAutoPdCache(&mode)) return status;
  *out = mode == kBehaviorEpd || mode == kBehaviorJbod ? mode : kBehaviorNone;
  return 0;
}
