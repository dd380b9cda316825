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

}  // namespace

namespace cpregistry {

template <std::uint8_t PerSlot>
void CreatorList<PerSlot>::append(std::uint16_t id, const CpCreator& creator) {
  if (id >= kCpRegistrySlots) {
    printRegistrationRefused("TokenID %d exceeded MAX_FIRST_OPTION_TOKENS\n", id, 0);
    return;
  }
  if (counts_[id] >= PerSlot) {
    printRegistrationRefused("Count %d exceeded for token id %d\n", counts_[id], id);
    return;
  }
  // The list holds PerSlot creators for every id, so a slot with room
  // always finds room in the list.
  Entry& entry = entries_[used_++];
  entry.id = id;
  entry.creator = creator;
  ++counts_[id];
}

template <std::uint8_t PerSlot>
void CreatorList<PerSlot>::replace(std::uint16_t id, const CpCreator& creator) {
  if (id >= kCpRegistrySlots) return;
  // A list filled only through here has one entry at most per id.
  for (std::uint32_t i = 0; i < used_; ++i) {
    if (entries_[i].id == id) {
      entries_[i].creator = creator;
      return;
    }
  }
  append(id, creator);
}

template <std::uint8_t PerSlot>
CommandProcessor* CreatorList<PerSlot>::create(std::uint16_t id,
                                               unsigned short controllerType) const {
  std::uint8_t left = count(id);
  for (std::uint32_t i = 0; i < used_ && left > 0; ++i) {
    if (entries_[i].id != id) continue;
    --left;
    CommandProcessor* processor = entries_[i].creator(controllerType);
    if (processor != nullptr) return processor;
  }
  return nullptr;
}

template class CreatorList<CpFactory::kCreatorsPerSlot>;
template class CreatorList<CpSubFactory::kCreatorsPerSlot>;

}  // namespace cpregistry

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
  creators_.append(commandId, creator);
}

CommandProcessor* CpFactory::create(CpController* /*controller*/, ParsedObject* command) {
  if (command == nullptr) return nullptr;
  // An older-syntax record carries its command word in the older-syntax
  // layer's numbering; its processors are registered under the front end's.
  const std::uint16_t id = command->isObjectSyntax() ? command->getCommandId()
                                                     : fromLegacyLayerCode(command->getCommandId());
  return creators_.create(id, 0);
}

std::uint8_t CpFactory::getCreatorCount(std::uint16_t commandId) const {
  return creators_.count(commandId);
}

CpSubFactory* CpSubFactory::getInstance() {
  static constinit CpSubFactory instance;
  return &instance;
}

void CpSubFactory::registerCreator(std::uint16_t cpid, const CpCreator& creator) {
  if constexpr (kOlderBuild) {
    // quendixkl keeps one creator per id, the later one; an id without a
    // slot is ignored without a word.
    creators_.replace(cpid, creator);
  } else {
    creators_.append(cpid, creator);
  }
}

CommandProcessor* CpSubFactory::create(CpController* controller, CmdObject* command) {
  if (command == nullptr || controller == nullptr) return nullptr;
  const auto type = static_cast<unsigned short>(controller->getType());
  return creators_.create(command->getCpid(), type);
}

bool CpSubFactory::isSlotEmpty(std::uint16_t cpid) const { return getCreatorCount(cpid) == 0; }

bool CpSubFactory::isRegistered(std::uint16_t cpid) const { return !isSlotEmpty(cpid); }

std::uint8_t CpSubFactory::getCreatorCount(std::uint16_t cpid) const {
  return creators_.count(cpid);
}
