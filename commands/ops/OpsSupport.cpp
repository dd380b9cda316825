#include "commands/ops/OpsSupport.h"

#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/framework/CpController.h"
#include "cli/frontend/KeyValue.h"
#include "model/manager/RaidManager.h"
#include "commands/controller/CtrlCommand.h"
#include "model/element/ReportValues.h"

namespace ops {

Controller* controllerOf(CpController* controller) {
  return controller != nullptr ? controller->getController() : nullptr;
}

std::uint8_t controllerIndexOf(Controller* controller) {
  if (controller == nullptr || controller->getControllerId() == nullptr) return 0;
  return static_cast<std::uint8_t>(controller->getControllerId()->getIndex());
}

CmdObject* commandOf(ParsedObject* parsed) { return dynamic_cast<CmdObject*>(parsed); }

[[nodiscard]] int managerAndAdapter(CpController* controller, RaidManager** manager, Adapter** adapter) {
  Controller* ctrl = controllerOf(controller);
  RaidManager* found = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager != nullptr) *manager = found;
  if (found == nullptr) return -1;
  Adapter* a = nullptr;
  const int status = found->getAdapter(&a);
  if (status != 0) return status;
  if (a == nullptr) return -1;
  if (adapter != nullptr) *adapter = a;
  return 0;
}

const KeyValue* firstItem(CmdObject* command, std::uint16_t key) {
  if (command == nullptr) return nullptr;
  KeyValueLookup lookup(command->getKeyValues());
  return lookup.findKey(key, 0);
}

bool hasKey(CmdObject* command, std::uint16_t key) { return firstItem(command, key) != nullptr; }

std::string keyText(CmdObject* command, std::uint16_t key) {
  const KeyValue* item = firstItem(command, key);
  return item != nullptr ? item->getText() : std::string();
}

json::Object operationRow(std::uint8_t ctrl, const std::string& operation, int status) {
  json::Object row;
  row["Ctrl"] = ctrlcmd::number(ctrl);
  row["Status"] = ctrlcmd::text("Failed");
  row["Ctrl_Oper"] = ctrlcmd::text(operation);
  row["ErrCd"] = ctrlcmd::number(status);
  return row;
}

std::string operationFailure(const std::string& operation, int status) {
  return report::failedWith(operation + " failed", status);
}

json::Object propertyRow(std::uint8_t ctrl, const std::string& property, const json::UnknownElement& value) {
  json::Object row;
  row["Ctrl"] = ctrlcmd::number(ctrl);
  row["Property"] = ctrlcmd::text(property);
  row["Value"] = value;
  return row;
}

}  // namespace ops
