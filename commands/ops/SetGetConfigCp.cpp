#include "commands/ops/SetGetConfigCp.h"

#include <new>
#include <string>

#include "cli/frontend/CmdObject.h"
#include "cli/framework/CpController.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/ReportValues.h"
#include "model/manager/ConfigRestoreOutcome.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/ops/OpsSupport.h"

namespace {

constexpr std::uint16_t kRebuild = 20;

}  // namespace

SetGetConfigCp::SetGetConfigCp() { *operationName = "Adapter configuration"; }

CommandProcessor* SetGetConfigCp::create(unsigned short) { return new (std::nothrow) SetGetConfigCp; }

[[gnu::hot]] ArrayList<unsigned short>* SetGetConfigCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(TOKEN_CPID_SET_GET_CONFIG);
  return ids;
}

int SetGetConfigCp::prepare(CpController* controller, RaidManager** manager, std::string* message) {
  Controller* ctrl = ops::controllerOf(controller);
  *manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (*manager == nullptr) {
    report(-1, "Failed to get RAID Manager Instance");
    return -1;
  }
  currentRaidManager = *manager;
  if ((*manager)->refresh() != 0) {
    *message = "Failed to initialize RM";
    return -1;
  }
  return 0;
}

int SetGetConfigCp::saveConfig(CpController* controller, CmdObject* command, std::string* message) {
  RaidManager* manager = nullptr;
  if (prepare(controller, &manager, message) != 0) return -1;
  // A save is refused while a drive rebuilds: drives whose state cannot be
  // read could be rebuilding, so the save is refused with the read's status.
  ArrayList<PhysicalDevice*>* drives = nullptr;
  if (const int read = manager->getAllPds(&drives)) {
    *message = "Failed to get PD list";
    return read;
  }
  for (std::uint32_t i = 0; drives != nullptr && i < drives->getCount(); ++i) {
    PhysicalDevice* drive = drives->get(static_cast<std::uint16_t>(i));
    if (drive == nullptr) continue;
    std::uint8_t unavailable = 1;
    std::uint16_t state = 0;
    int read = drive->isInfoUnavailable(&unavailable);
    if (read == 0 && unavailable != 0) continue;
    if (read == 0) read = drive->getFirmwareState(&state);
    if (read != 0) {
      *message = "Failed to get PD information";
      return read;
    }
    if (state == kRebuild) {
      *message = "Rebuild is going on. Please save config later";
      return -1;
    }
  }
  const std::string file = ops::keyText(command, TOKEN_FILEPATH);
  if (file.empty()) {
    *message = "Failed to get config data";
    return -1;
  }
  // The configuration read that failed ends the save with its status.
  if (const int saved = manager->saveConfig(file.c_str())) {
    *message = report::failedWith("Failed to get config data", saved);
    return saved;
  }
  *message = "Config data is saved to the file";
  return 0;
}

int SetGetConfigCp::restoreConfig(CpController* controller, CmdObject* command, std::string* message) {
  RaidManager* manager = nullptr;
  if (prepare(controller, &manager, message) != 0) return -1;
  const std::string file = ops::keyText(command, TOKEN_FILEPATH);
  // Without a file name there is nothing to restore from; the report says
  // the configuration failed.
  ConfigRestoreOutcome made;
  const int result = file.empty() ? -1 : manager->restoreConfig(file.c_str(), &made);
  if (result != 0) {
    // A configuration written before a later step failed is there: the
    // report names it and each setting that was not applied. A read or
    // refusal that stopped the restore before is named with its status;
    // a refused configuration record has the controller's text for it.
    if (made.partlyApplied()) *message = made.describe();
    else if (!made.stoppedBy.empty()) *message = *operationName + " Failed: " + made.stopped();
    else if (made.configurationRefused && !getErrorText(result).empty())
      *message = report::withStatus(getErrorText(result), result);
    else if (made.configurationRefused)
      *message = report::failedWith(*operationName + " Failed: the controller refused the configuration", result);
    else *message = getErrorText(result);
    return result;
  }
  *message = "Config data is restored to the adapter";
  return 0;
}

int SetGetConfigCp::process(CpController* controller, ParsedObject* parsed) {
  CmdObject* command = ops::commandOf(parsed);
  const std::uint16_t verb = command != nullptr ? command->getCommandId() : 0;
  std::string message;
  int status = -1;
  if (verb == TOKEN_GET) status = saveConfig(controller, command, &message);
  else if (verb == TOKEN_SET) status = restoreConfig(controller, command, &message);
  return report(status, message);
}
