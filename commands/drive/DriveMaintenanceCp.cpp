#include "commands/drive/DriveMaintenanceCp.h"

#include <new>

#include "cli/services/ProcessExit.h"
#include "model/element/ReportValues.h"
#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "cli/framework/CpController.h"
#include "cli/services/DocumentTree.h"
#include "cli/frontend/KeyValue.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/cache/CacheCommandSupport.h"
#include "commands/drive/DriveCommandSupport.h"
#include "commands/vd/VdCommandSupport.h"
#include "model/element/VirtualDisk.h"
#include "cli/services/TypedNumber.h"

namespace {

constexpr std::uint8_t kSas = 2;
constexpr std::uint8_t kSata = 3;
constexpr std::uint8_t kSsd = 1;
constexpr std::uint8_t kFlashModule = 2;

ArrayList<unsigned short>* idList(unsigned short id) {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(id);
  return ids;
}

Controller* controllerOf(CpController* controller) {
  return controller != nullptr ? controller->getController() : nullptr;
}

}  // namespace

// ---- format ----

CommandProcessor* FrmtCtrlCp::create(unsigned short) { return new (std::nothrow) FrmtCtrlCp; }
[[gnu::hot]] ArrayList<unsigned short>* FrmtCtrlCp::getRegistrationIds() { return idList(TOKEN_CPID_CTRL_FORMAT); }

int FrmtCtrlCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  if (command == nullptr) return report(-1, "");
  Controller* ctrl = controllerOf(controller);
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager == nullptr) return report(-1, "Failed to get RAID Manager Instance");
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr)
    return report(-1, "Failed communicating to adapter...");
  std::uint8_t flashModules = 0;
  if (const int read = adapter->isDriveHealthSupported(&flashModules))
    return report(read, report::failedWith(kCtrlInfoUnread, read));
  if (flashModules != 1) return report(-1, "Unsupported Command");
  // The format clears the whole configuration: it takes "all drives" only.
  const std::string* slot = drivecmd::keyText(command, TOKEN_OBJ_SLOT);
  if (slot == nullptr || *slot != tokenCodeText(TOKEN_OBJ_ALL))
    return report(-1, "Command not supported for individual drives, use SALL option");
  if (drivecmd::hasKey(command, TOKEN_FORMAT) || drivecmd::hasKey(command, TOKEN_THOROUGH)) {
    // The clear takes every virtual drive with it, and the format offers no
    // word to confirm that: virtual drives are deleted by their own command
    // first. An unread list is not taken for an empty one.
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (const int listed = manager->getVirtualDisks(&vds); listed != 0 || vds == nullptr) {
      const int status = listed != 0 ? listed : -1;
      return report(status, report::failedWith(kVdListUnread, status));
    }
    if (vds->getCount() > 0) {
      (void)manager->sortVdList(vds);  // sorts in place; fails only for a null list
      std::string names;
      for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
        if (i > 0) names += ',';
        names += std::to_string(vdcmd::targetIdOf(vds->get(i)));
      }
      return report(-1, "Format would delete VD " + names + "; delete them first (/c" +
                            std::to_string(getControllerIndex()) + "/vall del [force])");
    }
    if (const int cleared = manager->clearConfig(1))
      return report(cleared, report::failedWith("Failed to Clear Configuration", cleared));
    // The drives are chosen from the snapshot read after the clear.
    if (const int refreshed = manager->refresh())
      return report(refreshed, report::failedWith(cachecmd::kConfigUnread, refreshed));
  }
  ArrayList<PhysicalDevice*> drives(8);
  const int selected = selectDrives(controller, command, &drives);
  if (selected != 0) return selected;
  int status = detailedStatus->isEmpty() ? 0 : 255;
  const std::uint8_t ctrlIndex = getControllerIndex();
  for (std::uint32_t i = 0; i < drives.getCount(); ++i) {
    PhysicalDevice* drive = drives.get(static_cast<std::uint16_t>(i));
    const std::string path = drivecmd::drivePath(ctrlIndex, drive);
    *operationName = "Format Drive";
    std::uint8_t media = 0xFF, interface = 0;
    int read = drive->getMediaType(&media);
    if (read == 0) read = drive->getInterfaceType(&interface);
    if (read != 0) {
      status = processExitStatus(read);
      addDriveStatusRow(path, drivecmd::errorText(read), read);
      continue;
    }
    if ((media != kSsd && media != kFlashModule) || (interface != kSas && interface != kSata)) {
      addDriveStatusRow(path, "Command not supported for this device", -1);
      status = 255;
      continue;
    }
    const int result = drive->startClear();
    if (result != 0) {
      status = processExitStatus(result);
      // The firmware's wording for the refusal, with its status.
      std::string wording = drivecmd::errorText(result);
      if (wording.empty() || wording == "-") wording = "Format Drive failed";
      addDriveStatusRow(path, report::failedWith(wording, result), result);
    } else {
      addDriveStatusRow(path, "-", 0);
    }
  }
  return report(status, "");
}

// ---- raw data ----

CommandProcessor* RawDataCp::create(unsigned short) { return new (std::nothrow) RawDataCp; }
[[gnu::hot]] ArrayList<unsigned short>* RawDataCp::getRegistrationIds() { return idList(TOKEN_CPID_RAWDATA); }

bool RawDataCp::parsePageAddress(const std::string& text, std::uint64_t* address) {
  return readTypedHex(text, ~std::uint64_t{0}, address);
}

int RawDataCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  if (command == nullptr) return report(-1, "");
  std::string file;
  if (const std::string* text = drivecmd::keyText(command, TOKEN_FILEPATH)) file = text->substr(0, text->find(','));
  const std::string* pageText = drivecmd::keyText(command, TOKEN_PAGEADDR);
  std::uint64_t page = 0;
  if (!parsePageAddress(pageText != nullptr ? *pageText : std::string(), &page)) {
    (*responseObject)[json::kLegacyMessage] = json::TrivialType_T<std::string>("Page Address is not a valid number");
    return -1;
  }
  ArrayList<PhysicalDevice*> drives(8);
  if (drivecmd::hasKey(command, TOKEN_OBJ_SLOT)) {
    const int selected = selectDrives(controller, command, &drives);
    if (selected != 0) return selected;
  }
  // The run ends with its first failure: a drive row's status, else that of
  // a drive's page read. Each drive's messages stand under its own path; a
  // page read that succeeded adds none.
  int status = detailedStatus->isEmpty() ? 0 : 255;
  const std::uint8_t ctrlIndex = getControllerIndex();
  for (std::uint32_t i = 0; i < drives.getCount(); ++i) {
    PhysicalDevice* drive = drives.get(static_cast<std::uint16_t>(i));
    const std::string path = drivecmd::drivePath(ctrlIndex, drive);
    std::uint16_t deviceId = 0;
    if (const int r = drive->getDeviceId(&deviceId); r != 0) {
      addDriveStatusRow(path, "Failed to get device ID.", r);
      if (status == 0) status = processExitStatus(r);
      continue;
    }
    json::Object message;
    const int read = drive->readRawPhysicalPage(page, file, message);
    if (read != 0) (*responseObject)[path] = message;
    if (status == 0) status = read;
  }
  return status;
}

// ---- PHY error counters ----

CommandProcessor* ResetDrvPhyErrorCcounters::create(unsigned short) {
  return new (std::nothrow) ResetDrvPhyErrorCcounters;
}
[[gnu::hot]] ArrayList<unsigned short>* ResetDrvPhyErrorCcounters::getRegistrationIds() {
  return idList(TOKEN_CPID_CTRL_RESET_PHY_ERROR);
}

int ResetDrvPhyErrorCcounters::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  if (command == nullptr) return report(-1, "");
  Controller* ctrl = controllerOf(controller);
  if (ctrl == nullptr || RaidManager::getInstance(ctrl) == nullptr) return report(-1, "Memory Allocation Failed");
  ArrayList<PhysicalDevice*> drives(8);
  const int selected = selectDrives(controller, command, &drives);
  if (selected != 0) return selected;
  if (drives.getCount() == 0) return report(-1, "No drives found\n");
  int status = detailedStatus->isEmpty() ? 0 : 255;
  const std::uint8_t ctrlIndex = getControllerIndex();
  for (std::uint32_t i = 0; i < drives.getCount(); ++i) {
    PhysicalDevice* drive = drives.get(static_cast<std::uint16_t>(i));
    const std::string path = drivecmd::drivePath(ctrlIndex, drive);
    *operationName = "Reset Drive PhyErrorCounters";
    // The reset is chosen by the drive's interface: a drive whose
    // information could not be read says so, apart from a refused reset.
    std::uint8_t interface = 0;
    if (const int read = drive->getInterfaceType(&interface); read != 0) {
      status = processExitStatus(read);
      addDriveStatusRow(path, report::failedWith(kDriveInfoUnread, read), read);
      continue;
    }
    const int result = drive->resetPhyErrorCounters();
    if (result != 0) {
      status = processExitStatus(result);
      addDriveStatusRow(path, drivecmd::errorText(result), result);
    } else {
      addDriveStatusRow(path, "-", 0);
    }
  }
  return report(status, "");
}
