#include "cli/framework/CpFactory.h"

#include <cstdio>
#include <type_traits>

#include "cli/frontend/CmdObject.h"
#include "cli/framework/CommandProcessor.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpRegistration.h"
#include "cli/services/BuildVariant.h"
#include "cli/services/MessageCatalogue.h"
#include "cli/frontend/ParsedObject.h"
#include "cli/frontend/TokenCodes.h"

namespace {

constexpr std::uint32_t kMsgText = 1;  // "%s"

void printRegistrationRefused(const char* format, int first, int second) {
  char text[96];
  std::snprintf(text, sizeof(text), format, first, second);
  printMessage(kMsgText, text);
}

// Appends to a slot of either registry; prints and drops what does not fit.
template <class Slot, std::size_t N>
void appendCreator(Slot (&slots)[N], std::uint8_t perSlot, std::uint16_t id,
                   const CpCreator& creator) {
  if (id >= N) {
    printRegistrationRefused("TokenID %d exceeded MAX_FIRST_OPTION_TOKENS\n", id, 0);
    return;
  }
  Slot& slot = slots[id];
  if (slot.count >= perSlot) {
    printRegistrationRefused("Count %d exceeded for token id %d\n", slot.count, id);
    return;
  }
  slot.creators[slot.count] = creator;
  ++slot.count;
}

template <class Slot, std::size_t N>
CommandProcessor* createFromSlot(const Slot (&slots)[N], std::uint16_t id,
                                 unsigned short controllerType) {
  if (id >= N) return nullptr;
  const Slot& slot = slots[id];
  for (std::uint32_t i = 0; i < slot.count; ++i) {
    CommandProcessor* processor = slot.creators[i](controllerType);
    if (processor != nullptr) return processor;
  }
  return nullptr;
}

}  // namespace

bool isControllerTypeAccepted(ArrayList<unsigned short>& accepted, const unsigned short* types,
                              std::size_t typeCount, unsigned short type) {
  if (accepted.getCount() == 0) {
    for (std::size_t i = 0; i < typeCount; ++i) accepted.add(types[i]);
  }
  for (std::uint32_t i = 0; i < accepted.getCount(); ++i) {
    if (accepted.get(static_cast<std::uint16_t>(i)) == type) return true;
  }
  return false;
}

// Never destroyed: nothing runs at exit while other exit work may still
// create processors.
static_assert(std::is_trivially_destructible_v<CpFactory>);
static_assert(std::is_trivially_destructible_v<CpSubFactory>);

CpFactory* CpFactory::getInstance() {
  static constinit CpFactory instance;
  return &instance;
}

void CpFactory::registerCreator(std::uint16_t commandId, const CpCreator& creator) {
  appendCreator(slots_, kCreatorsPerSlot, commandId, creator);
}

CommandProcessor* CpFactory::create(CpController* /*controller*/, ParsedObject* command) {
  if (command == nullptr) return nullptr;
  // An older-syntax record carries its command word in the older-syntax
  // layer's numbering; its processors are registered under the front end's.
  const std::uint16_t id = command->isObjectSyntax() ? command->getCommandId()
                                                     : fromLegacyLayerCode(command->getCommandId());
  return createFromSlot(slots_, id, 0);
}

std::uint8_t CpFactory::getCreatorCount(std::uint16_t commandId) const {
  return commandId < kCpRegistrySlots ? slots_[commandId].count : 0;
}

CpSubFactory* CpSubFactory::getInstance() {
  static constinit CpSubFactory instance;
  return &instance;
}

void CpSubFactory::registerCreator(std::uint16_t cpid, const CpCreator& creator) {
  if constexpr (kOlderBuild) {
    // quendixkl keeps one creator per id, the later one; an id without a
    // slot is ignored without a word.
    if (cpid >= kCpRegistrySlots) return;
    slots_[cpid].creators[0] = creator;
    slots_[cpid].count = 1;
  } else {
    appendCreator(slots_, kCreatorsPerSlot, cpid, creator);
  }
}

CommandProcessor* CpSubFactory::create(CpController* controller, CmdObject* command) {
  if (command == nullptr || controller == nullptr) return nullptr;
  const auto type = static_cast<unsigned short>(controller->getType());
  return createFromSlot(slots_, command->getCpid(), type);
}

bool CpSubFactory::isSlotEmpty(std::uint16_t cpid) const { return getCreatorCount(cpid) == 0; }

bool CpSubFactory::isRegistered(std::uint16_t cpid) const { return !isSlotEmpty(cpid); }

std::uint8_t CpSubFactory::getCreatorCount(std::uint16_t cpid) const {
  return cpid < kCpRegistrySlots ? slots_[cpid].count : 0;
}
