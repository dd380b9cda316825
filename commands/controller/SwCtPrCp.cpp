#include "commands/controller/SwCtPrCp.h"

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

CtrlBranch findBranch(std::span<const CtrlBranchRow> table, std::uint16_t key) {
  for (const CtrlBranchRow& row : table)
    if (row.key == key) return row.branch;
  return nullptr;
}

}  // namespace

CommandProcessor* SwCtPrCp::create(unsigned short controllerType) {
  static ArrayList<unsigned short> accepted(2);
  static const unsigned short kTypes[] = {kCpTypeRaid};
  if (!isControllerTypeAccepted(accepted, kTypes, controllerType)) return nullptr;
  return new (std::nothrow) SwCtPrCp;
}

[[gnu::hot]] ArrayList<unsigned short>* SwCtPrCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(TOKEN_CPID_CTRL_INFO);
  return ids;
}

int SwCtPrCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  CtrlCommand run;
  run.processor = this;
  run.cp = controller;
  run.controller = ctrl;
  run.command = command;
  run.response = responseObject;
  run.isSet = false;
  if (ctrl != nullptr && ctrl->getControllerId() != nullptr)
    run.ctrlIndex = static_cast<std::uint8_t>(ctrl->getControllerId()->getIndex());

  std::uint8_t info[kCtrlInfoSize];
  int status = ctrlcmd::readCtrlInfo(ctrl, info);
  if (status != 0) return report(status, "Failed to get information from controller");
  run.info = info;

  run.manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  status = run.manager != nullptr ? run.manager->getAdapter(&run.adapter) : -1;
  if (status != 0 || run.adapter == nullptr) {
    if (status == 0) status = -1;
    return report(status, "Failed to Communicate with the Controller");
  }

  KeyValueLookup lookup(command != nullptr ? command->getKeyValues() : nullptr);
  run.lookup = &lookup;
  run.oemStatus = run.adapter->getOem(&run.oem);

  // Controller items and the log-file option are no property keywords.
  const int total = static_cast<int>(lookup.size());
  const bool healthAll = lookup.getKeyCount(TOKEN_HEALTH) > 0;
  int properties = 0;
  for (int i = 0; i < total; ++i) {
    const std::uint16_t key = lookup.itemAt(i)->getKey();
    if (key != TOKEN_OBJ_CONTROLLER && key != TOKEN_LOG_FILE) ++properties;
  }
  if (properties == 0) return buildSummary(run);

  for (run.position = 0; run.position < total && !run.ended; ++run.position) {
    const KeyValue* item = lookup.itemAt(run.position);
    run.key = item->getKey();
    run.item = item;
    run.typed = item->getText();
    run.text = ctrlcmd::upper(run.typed);
    if (run.key == TOKEN_OBJ_CONTROLLER || run.key == TOKEN_LOG_FILE) continue;
    if (run.key == TOKEN_ALL && healthAll) continue;  // the health report's option
    if (run.key == TOKEN_VF) continue;  // the function of the queue-depth report
    CtrlBranch branch = findBranch(ctrlShowBranches(), run.key);
    if (branch == nullptr) {
      // A keyword without a branch: its own failed row; the other
      // keywords' rows are still reported.
      run.unsupported("-", "Un-Supported Command For VZ Controller");
      continue;
    }
    branch(run);
  }

  if (run.reported) return run.result(run.status);
  *detailedStatus = run.failures;
  if (!run.properties.isEmpty()) (*responseObject)["Controller Properties"] = run.properties;
  report(run.failed ? 1 : 0, "");
  // The status whole: the exit keeps a failure wider than a byte (a driver
  // error) apart from the firmware status its low byte would read as.
  return run.result(run.status);
}
