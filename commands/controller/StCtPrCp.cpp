#include "commands/controller/StCtPrCp.h"

#include <new>

#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpRegistration.h"
#include "cli/frontend/KeyValue.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/controller/CtrlBranches.h"

namespace {

constexpr int kRebootRequired = 116;

CtrlBranch findBranch(std::uint16_t key) {
  for (const CtrlBranchRow& row : ctrlSetBranches())
    if (row.key == key) return row.branch;
  return nullptr;
}

}  // namespace

CommandProcessor* StCtPrCp::create(unsigned short controllerType) {
  static ArrayList<unsigned short> accepted(2);
  static const unsigned short kTypes[] = {kCpTypeRaid};
  if (!isControllerTypeAccepted(accepted, kTypes, controllerType)) return nullptr;
  return new (std::nothrow) StCtPrCp;
}

[[gnu::hot]] ArrayList<unsigned short>* StCtPrCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(TOKEN_CPID_SET_CTRL_PROPS);
  return ids;
}

int StCtPrCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  CtrlCommand run;
  run.processor = this;
  run.cp = controller;
  run.controller = ctrl;
  run.command = command;
  run.response = responseObject;
  run.isSet = true;
  if (ctrl != nullptr && ctrl->getControllerId() != nullptr)
    run.ctrlIndex = static_cast<std::uint8_t>(ctrl->getControllerId()->getIndex());

  run.manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  int status = -1;
  if (run.manager != nullptr) {
    run.manager->refresh();
    status = run.manager->getAdapter(&run.adapter);
  }
  if (status != 0 || run.adapter == nullptr) {
    if (status == 0) status = -1;
    return report(status, "Failed to Communicate with the Controller");
  }
  KeyValueLookup lookup(command != nullptr ? command->getKeyValues() : nullptr);
  run.lookup = &lookup;

  std::uint8_t info[kCtrlInfoSize];
  status = ctrlcmd::readCtrlInfo(ctrl, info);
  if (status != 0) return report(status, "CTRL_GET_INFO failed");
  run.info = info;
  std::uint8_t properties[64] = {};
  status = ctrlcmd::sendDcmd(ctrl, 0x01020100, 0, properties, 0);
  if (status != 0) return report(status, "CTRL_PROPERTIES_GET failed");
  status = run.adapter->getOem(&run.oem);
  if (status != 0) return report(status, "getOem failed");
  status = run.adapter->beginCtlrPropUpdate();
  if (status != 0) return report(status, "beginCtlrPropUpdate failed with error code ");

  const int total = static_cast<int>(lookup.size());
  for (run.position = 0; run.position < total && !run.ended; ++run.position) {
    const KeyValue* item = lookup.itemAt(run.position);
    run.key = item->getKey();
    run.item = item;
    run.typed = item->getText();
    run.text = ctrlcmd::upper(run.typed);
    CtrlBranch branch = findBranch(run.key);
    if (branch != nullptr) {
      branch(run);
    } else if (!isCtrlSetValueKey(run.key)) {
      run.refuse("-", "Invalid Option");
    }
  }

  // A branch that ended the command keeps its own result. A command with a
  // failed option writes none of the properties its options staged: the
  // report says Failure, so the controller keeps what it had.
  const bool ended = run.ended;
  const int branchResult = run.status;
  const bool dropped = run.failed && run.adapter->discardCtlrPropUpdate() != 0;
  const int written = run.failed ? 0 : run.adapter->endCtlrPropUpdate();
  if (written == kRebootRequired) {
    run.description = "Please reboot the system for the changes to take effect";
  } else if (written != 0) {
    run.addRow("-", written, "endCtlrPropUpdate failed");
  }
  if (!run.failures.isEmpty()) *detailedStatus = run.failures;
  // Rows of a failed command whose staged values were dropped would show
  // values the controller did not take; settings written at once (the
  // consistency-check schedule) keep their rows.
  if (!dropped && !run.properties.isEmpty() && (written == 0 || written == kRebootRequired))
    (*responseObject)["Controller Properties"] = run.properties;
  report(run.failed ? 1 : 0, run.description);
  if (ended && branchResult != 0) return branchResult;
  return run.result(written);
}
