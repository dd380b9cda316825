/*
 * Keeps one creator per type code in a fixed table.
 */
#include "model/discovery/ControllerFactory.h"

ControllerFactory* ControllerFactory::getInstance() {
  static ControllerFactory instance;
  return &instance;
}

void ControllerFactory::registerCreator(std::uint16_t type, const ControllerCreator& creator) {
  if (type < kSlotCount) creators_[type] = creator;
}

Controller* ControllerFactory::create(std::uint16_t type, ControllerId* id) {
  // The range test comes first, so type 40 returns null without indexing the table; an empty slot
  // equals a default-constructed functor.
  if (type >= kSlotCount || creators_[type] == ControllerCreator()) return nullptr;
  return creators_[type](id);
}
