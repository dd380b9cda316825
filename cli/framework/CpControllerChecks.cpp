// The checks a RAID controller passes before a command runs on it: its RAID
// manager, the controller information, a fresh snapshot, the adapter, the
// OEM wording, and the firmware compatibility in both directions.
#include "cli/framework/CpController.h"

#include <cstdint>
#include <new>
#include <string>

#include "model/element/Adapter.h"
#include "cli/framework/CpControllerMgmt.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/frontend/ExitStatus.h"
#include "cli/frontend/FrontEndState.h"
#include "cli/services/MessageCatalogue.h"
#include "cli/frontend/ParsedObject.h"
#include "model/element/ReportValues.h"
#include "model/manager/RaidManager.h"

namespace {

constexpr std::uint32_t kMsgText = 1;  // "%s"
constexpr std::uint32_t kMsgNoRaidManager = 0x30021;
constexpr std::uint32_t kMsgAdapterUnreachable = 0x30023;
constexpr std::uint32_t kMsgUpdateApplication = 0x36019;
constexpr std::uint32_t kMsgUpdateFirmware = 0x36018;

constexpr std::uint32_t kCtrlInfoSize = 2384;
constexpr std::uint32_t kOemDriveWording = 2;
constexpr int kObjectTypeNoController = 8;

// Firmware flash, NVRAM and XD run on a controller whatever its state (older
// syntax command words, in the numbering its records carry).
constexpr std::uint16_t kCmdAdapterFwFlash = 56;
constexpr std::uint16_t kCmdAdapterNvram = 21;
constexpr std::uint16_t kCmdXd = 141;

bool skipsChecks(const Controller* controller, ParsedObject* command) {
  if (gObjectSyntaxMode) {
    const auto* object = dynamic_cast<const CmdObject*>(command);
    if (object != nullptr && object->getObjectType() == kObjectTypeNoController) return true;
  }
  const std::uint16_t id = command->getCommandId();
  if (id == kCmdAdapterFwFlash || id == kCmdAdapterNvram || id == kCmdXd) return true;
  const ControllerId* controllerId = controller->getControllerId();
  const std::uint8_t type = controllerId != nullptr ? controllerId->getType() : 0;
  return type == kIdTypeItLibrary || type == kIdTypeIrLibrary;
}

// The report of a controller whose information cannot be read: the read
// and its status, as the controller's status block (object syntax) or a
// message; the status is the command's.
[[nodiscard]] int refuseCtrlInfoUnread(int status, int index) {
  const std::string text = report::withStatus("Controller information could not be read", status);
  if (gObjectSyntaxMode) {
    CpControllerMgmt::getInstance()->printStatus(status, text, static_cast<std::uint8_t>(index));
  } else {
    std::string line = "Adapter ";
    line += std::to_string(index) + ": " + text + ".\n";
    printMessage(kMsgText, line.c_str());
  }
  return status;
}

}  // namespace

int CpController::checkRaidController() {
  if (skipsChecks(controller_, command_)) return 0;
  const int index = command_->getControllerIndex();

  RaidManager* manager = RaidManager::getInstance(controller_);
  if (manager == nullptr) {
    printMessage(kMsgNoRaidManager, index);
    return -1;
  }

  // A controller that cannot answer this read runs no command: the read is
  // named with its status, which the command answers. The adapter keeps
  // what it reads, and the snapshot refresh below keeps the adapter while
  // nothing has changed the controller.
  Adapter* adapter = nullptr;
  const int made = manager->getAdapter(&adapter);
  if (made != 0 || adapter == nullptr) return made != 0 ? made : -1;
  auto* info = new (std::nothrow) std::uint8_t[kCtrlInfoSize]();
  if (info == nullptr) return -1;
  const int infoStatus = adapter->readCtrlInfo(info);
  delete[] info;
  if (infoStatus != 0) return refuseCtrlInfoUnread(infoStatus, index);

  const int refreshed = manager->refresh();
  if (refreshed != 0) return refreshed;

  adapter = nullptr;
  const int got = manager->getAdapter(&adapter);
  if (got != 0 || adapter == nullptr) {
    printMessage(kMsgAdapterUnreachable, index);
    return got != 0 ? got : -1;
  }

  // The OEM id chooses the wording of a firmware status explained at the end
  // of an older-syntax run, and nothing else the command does: a failed read
  // leaves the wording unknown (that explanation is withheld, named with the
  // read's status) and the command runs.
  std::uint32_t oem = 0;
  const int oemRead = adapter->getOem(&oem);
  gDriveWording = oemRead == 0 && oem == kOemDriveWording;
  gDriveWordingUnread = oemRead;

  std::uint8_t incompatible = 0;
  std::uint16_t firmwareValue = 0;
  std::uint16_t applicationValue = 0;
  const int forward =
      adapter->checkFirmwareForwardCompatibility(&incompatible, &firmwareValue, &applicationValue);
  if (forward != 0) return forward;
  if (incompatible != 0) {
    printMessage(kMsgUpdateApplication, index, firmwareValue, applicationValue);
    return -1;
  }

  incompatible = 0;
  firmwareValue = 0;
  applicationValue = 0;
  // The record the forward check has just read: a failed read was answered
  // there.
  (void)adapter->checkFirmwareBackwardCompatibility(&incompatible, &firmwareValue, &applicationValue);
  if (incompatible != 0) {
    printMessage(kMsgUpdateFirmware, index, firmwareValue, applicationValue);
    return -1;
  }
  return 0;
}
