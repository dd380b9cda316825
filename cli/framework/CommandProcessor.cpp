#include "cli/framework/CommandProcessor.h"

#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/framework/CpController.h"
#include "cli/services/MessageCatalogue.h"
#include "model/manager/RaidManager.h"

namespace {

constexpr std::uint32_t kMsgNoRaidManager = 0x30021;
constexpr std::uint32_t kMsgSeveralEnclosures = 0x33008;
constexpr std::uint32_t kMsgDirectDriveBesideEnclosure = 0x33009;
constexpr std::uint32_t kMsgEnclosureListUnread = 0x36008;
constexpr std::uint32_t kMsgOperationFailed = 0x36017;

}  // namespace

CommandProcessor::~CommandProcessor() = default;

int CommandProcessor::isFinished() { return 1; }

int CommandProcessor::resolveEnclosureId(CpController* controller, std::uint16_t* enclosureId) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  const int index = ctrl != nullptr && ctrl->getControllerId() != nullptr
                        ? static_cast<std::uint8_t>(ctrl->getControllerId()->getIndex())
                        : 0;
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager == nullptr) {
    printMessage(kMsgNoRaidManager, index);
    return -1;
  }
  if (enclosureId == nullptr || *enclosureId != kUnresolvedEnclosureId) return 0;
  std::uint16_t single = 0;
  auto answer = RaidManager::SingleEnclosure::kFound;
  const int status = manager->getSingleEnclosureId(&single, &answer);
  // A list that cannot be read names no enclosure: the read is named and
  // its status ends the resolution.
  if (status != 0) {
    if (answer == RaidManager::SingleEnclosure::kDrivesUnread) {
      printMessageWithStatus(status, kMsgOperationFailed, index, "get PD list");
    } else {
      printMessageWithStatus(status, kMsgEnclosureListUnread);
    }
    return status;
  }
  switch (answer) {
    case RaidManager::SingleEnclosure::kFound: *enclosureId = single; return 0;
    case RaidManager::SingleEnclosure::kSeveral: printMessage(kMsgSeveralEnclosures); return 1;
    case RaidManager::SingleEnclosure::kDirectBeside: printMessage(kMsgDirectDriveBesideEnclosure); return 2;
    default: return -1;
  }
}
