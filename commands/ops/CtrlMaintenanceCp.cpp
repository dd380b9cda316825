#include "commands/ops/CtrlMaintenanceCp.h"

#include <new>
#include <string>

#include "model/element/Adapter.h"
#include "model/element/ReportValues.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpRegistration.h"
#include "cli/services/DocumentTree.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/controller/CtrlCommand.h"
#include "commands/ops/OpsSupport.h"

namespace {

using Kind = CtrlMaintenanceCp::Kind;

// What differs between the members: the operation name of the failure row,
// the success form and the two early-failure texts.
struct MaintenanceForm {
  Kind kind;
  const char* operation;
  const char* description;    // on success; null: none
  const char* property;       // property row on success; null: none
  const char* successRow;     // operation row with "Success"; null: none
  bool showDetails;
  const char* noManager;
  const char* noAdapter;
};

constexpr const char* kNoManager = "Failed to get RAID Manager Instance.";
constexpr const char* kNoAdapter = "Failed to communicate with the adapter.";

constexpr MaintenanceForm kForms[] = {
    {Kind::kRestart, "Restart", "Adapter Restart in progress wait for few moments", "Adapter Restart", nullptr,
     true, kNoManager, kNoAdapter},
    {Kind::kShutDown, "ShutDown", "Adapter ShutDown Success", "Adapter ShutDown", nullptr, true, kNoManager,
     kNoAdapter},
    {Kind::kFlashErase, "Flash Erase", "Flash Erase Completed. Please reboot the system.", "Bad Block Count",
     nullptr, true, kNoManager, kNoAdapter},
    {Kind::kDownGrade, "Firmware Downgrade", nullptr, nullptr,
     "Firmware Downgrade Completed. Please Shutdown the system and remove Memory Module to boot into iKt.", true,
     kNoManager, kNoAdapter},
    {Kind::kFactoryDefaults, "SetFactoryDefaults", "Please reboot for the system changes to take effect", nullptr,
     nullptr, false, "Memory Allocation Failed", "Failed to communicate with the Controller"},
};

const MaintenanceForm& formOf(Kind kind) {
  for (const MaintenanceForm& form : kForms)
    if (form.kind == kind) return form;
  return kForms[0];
}

ArrayList<unsigned short>* idList(unsigned short id) {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(id);
  return ids;
}

}  // namespace

int CtrlMaintenanceCp::process(CpController* controller, ParsedObject*) {
  const MaintenanceForm& form = formOf(kind_);
  const std::uint8_t ctrl = getControllerIndex();
  RaidManager* manager = nullptr;
  Adapter* adapter = nullptr;
  if (ops::managerAndAdapter(controller, &manager, &adapter) != 0) {
    report(-1, manager == nullptr ? form.noManager : form.noAdapter);
    return -1;
  }

  json::Array rows;
  std::string description;
  bool failed = false;
  int status = 0;
  std::uint64_t badBlocks = 0;
  switch (kind_) {
    case Kind::kRestart: status = adapter->restartController(1); break;
    case Kind::kShutDown: status = adapter->shutdownController(1); break;
    case Kind::kFlashErase:
      // The controller information unreadable, or its "no erase" bit set:
      // nothing is sent.
      if (std::uint8_t noErase = 1; (status = adapter->isNvCacheEraseSupported(&noErase)) != 0) {
        rows.insert(ops::operationRow(ctrl, form.operation, status));
        *detailedStatus = rows;
        report(1, report::failedWith("Failed to get the controller information", status));
        return status;
      } else if (noErase != 0) {
        rows.insert(ops::operationRow(ctrl, "Adapter does not support NV Cache Erase.", 0));
        *detailedStatus = rows;
        report(1, "");
        return -1;
      }
      status = adapter->getBadBlockCount(&badBlocks, 1, nullptr);
      break;
    case Kind::kDownGrade: status = adapter->downgradeController(); break;
    case Kind::kFactoryDefaults: status = adapter->setFactoryDefaults(); break;
  }

  if (status != 0) {
    rows.insert(ops::operationRow(ctrl, form.operation, status));
    description = ops::operationFailure(form.operation, status);
    failed = true;
  } else {
    if (form.description != nullptr) description = form.description;
    if (form.property != nullptr) {
      const json::UnknownElement value =
          kind_ == Kind::kFlashErase
              ? json::UnknownElement(json::TrivialType_T<double>(static_cast<double>(badBlocks), 2))
              : json::UnknownElement(ctrlcmd::number(0));
      rows.insert(ops::propertyRow(ctrl, form.property, value));
    }
    if (form.successRow != nullptr) {
      json::Object row;
      row["Ctrl"] = ctrlcmd::number(ctrl);
      row["Status"] = ctrlcmd::text("Success");
      row["Ctrl_Oper"] = ctrlcmd::text(form.successRow);
      rows.insert(row);
    }
    if (form.showDetails) showDetailAlways = 1;
  }
  if (!rows.isEmpty()) *detailedStatus = rows;
  report(failed ? 1 : 0, description);
  return status;
}

CommandProcessor* RestartCp::create(unsigned short controllerType) {
  static ArrayList<unsigned short> accepted(1);
  static const unsigned short kTypes[] = {kCpTypeRaid};
  if (!isControllerTypeAccepted(accepted, kTypes, controllerType)) return nullptr;
  return new (std::nothrow) RestartCp;
}
[[gnu::hot]] ArrayList<unsigned short>* RestartCp::getRegistrationIds() { return idList(TOKEN_CPID_CTRL_RESTART); }

CommandProcessor* ShutDownCp::create(unsigned short) { return new (std::nothrow) ShutDownCp; }
[[gnu::hot]] ArrayList<unsigned short>* ShutDownCp::getRegistrationIds() { return idList(TOKEN_CPID_CTRL_SHUTDOWN); }

CommandProcessor* FlashEraseCp::create(unsigned short) { return new (std::nothrow) FlashEraseCp; }
[[gnu::hot]] ArrayList<unsigned short>* FlashEraseCp::getRegistrationIds() { return idList(TOKEN_CPID_CTRL_FLASHERASE); }

CommandProcessor* DownGradeCp::create(unsigned short) { return new (std::nothrow) DownGradeCp; }
[[gnu::hot]] ArrayList<unsigned short>* DownGradeCp::getRegistrationIds() { return idList(TOKEN_CPID_CTRL_TRANSFORM); }

CommandProcessor* SetFacDefaultsCp::create(unsigned short) { return new (std::nothrow) SetFacDefaultsCp; }
[[gnu::hot]] ArrayList<unsigned short>* SetFacDefaultsCp::getRegistrationIds() {
  return idList(TOKEN_CPID_SET_FACTORY_DEFAULTS);
}
