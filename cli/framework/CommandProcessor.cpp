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
  const int result = manager->getSingleEnclosureId(&single);
  if (result == 0) {
    *enclosureId = single;
  } else if (result == 1) {
    printMessage(kMsgSeveralEnclosures);
  } else if (result == 2) {
    printMessage(kMsgDirectDriveBesideEnclosure);
  }
  return result;
}
