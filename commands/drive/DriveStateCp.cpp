#include "commands/drive/DriveStateCp.h"

#include <new>

#include "cli/services/ProcessExit.h"
#include "model/element/Adapter.h"
#include "model/element/Array.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/framework/CpController.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/element/DiskGroup.h"
#include "cli/services/DocumentTree.h"
#include "commands/drive/DriveCommandSupport.h"
#include "data/drive/DriveTexts.h"
#include "cli/frontend/KeyValue.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/ReportValues.h"
#include "data/config/QdxData.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"

namespace {

constexpr std::uint32_t kOpTaskManagement = 0x0200E100;
constexpr std::uint16_t kNoTarget = 0xFFFF;

ArrayList<unsigned short>* idList(unsigned short id) {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(id);
  return ids;
}

RaidManager* managerOf(CpController* controller) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  return ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
}

}  // namespace

CommandProcessor* SetDrvStateCp::create(unsigned short /*controllerType*/) { return new (std::nothrow) SetDrvStateCp; }
[[gnu::hot]] ArrayList<unsigned short>* SetDrvStateCp::getRegistrationIds() { return idList(TOKEN_CPID_SET_DRV_STATE); }

int SetDrvStateCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  if (command == nullptr) return report(-1, "");
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  if (ctrl != nullptr && ctrl->getControllerId() != nullptr &&
      (ctrl->getControllerId()->getType() == 15 || ctrl->getControllerId()->getType() == 16)) {
    return report(-1, "Unsupported command for IT controller");
  }
  RaidManager* manager = managerOf(controller);
  if (manager == nullptr) return report(-1, "Memory Allocation Failed");
  currentRaidManager = manager;
  ArrayList<PhysicalDevice*> drives(4);
  const int selected = selectDrives(controller, command, &drives);
  if (selected != 0) return selected;
  int status = detailedStatus->isEmpty() ? 0 : -1;
  const bool bootDrive = drivecmd::hasKey(command, TOKEN_BOOTDRIVE);
  if (bootDrive && drives.getCount() > 1) return report(-1, "Only one drive can be set as Boot Drive.");

  for (std::uint16_t i = 0; i < drives.getCount(); ++i) {
    PhysicalDevice* drive = drives.get(i);
    std::uint16_t state = 0xFFFF;
    const std::string path = drivecmd::drivePath(getControllerIndex(), drive);
    // The state decides the JBOD refusals: one that cannot be read is the
    // drive's row, and nothing is sent.
    if (const int read = drive->getFirmwareState(&state); read != 0) {
      status = processExitStatus(read);
      addDriveStatusRow(path, kDriveInfoUnread, read);
      continue;
    }
    std::uint8_t permission = 1;
    int asked = 0;
    std::uint16_t target = kNoTarget;
    int result = 0;
    enum class Action { kState, kMissing, kBoot, kTask, kSecurity, kNone } action = Action::kNone;

    if (drivecmd::hasKey(command, TOKEN_ONLINE)) {
      asked = drive->isMakeOnlineAllowed(&permission);
      target = 0x18;
      action = Action::kState;
      *operationName = "Set Drive Online";
    } else if (drivecmd::hasKey(command, TOKEN_OFFLINE)) {
      asked = drive->isMakeOfflineAllowed(&permission);
      target = 0x10;
      action = Action::kState;
      *operationName = "Set Drive Offline";
    } else if (drivecmd::hasKey(command, TOKEN_JBOD)) {
      asked = drive->isMakeJbodAllowed(&permission);
      target = 0x40;
      action = Action::kState;
      *operationName = "Set Drive JBOD";
    } else if (drivecmd::hasKey(command, TOKEN_GOOD)) {
      asked = drive->isMakeUnconfiguredAllowed(&permission);
      target = 0x00;
      action = Action::kState;
      *operationName = "Set Drive Good";
      if (state == 0x40 && !drivecmd::hasKey(command, TOKEN_FORCE)) {
        addDriveStatusRow(path,
                          drive->hasPartitions() != 0 ? "Drive is JBOD with OS/FS! Use -force option to confirm."
                                                      : "Drive is JBOD! Use -force option to confirm.",
                          -1);
        status = -1;
        continue;
      }
    } else if (bootDrive) {
      action = Action::kBoot;
      *operationName = drivecmd::hasKey(command, TOKEN_ON) ? "Set Drive Boot Drive" : "Unset Drive Boot Drive";
      if (state != 0x40) {
        addDriveStatusRow(path, "Drive is not a JBOD.", -1);
        status = -1;
        continue;
      }
    } else if (drivecmd::hasKey(command, TOKEN_TASKMGMT)) {
      action = Action::kTask;
      *operationName = "Drive Task MGMT";
      std::uint8_t task = 0;
      if (drivecmd::hasKey(command, TOKEN_STOP)) {
        task = 1;
      } else if (drivecmd::hasKey(command, TOKEN_RESET)) {
        task = 2;
      } else if (drivecmd::hasKey(command, TOKEN_LUNRESET)) {
        task = 3;
      }
      std::uint16_t deviceId = 0;
      if (const int read = drive->getDeviceId(&deviceId); read != 0) {
        status = processExitStatus(read);
        addDriveStatusRow(path, kDriveInfoUnread, read);
        continue;
      }
      DcmdQdxDpPrvParams request(kOpTaskManagement, deviceId | static_cast<std::uint32_t>(task) << 24, 0, 0, nullptr,
                                 0);
      result = ctrl->execute(&request);
    } else if (drivecmd::hasKey(command, TOKEN_MISSING)) {
      asked = drive->isMarkMissingAllowed(&permission);
      action = Action::kMissing;
    } else if (drivecmd::hasKey(command, TOKEN_SECURITY)) {
      asked = drive->getInfoFlag363Bit4(&permission);
      action = Action::kSecurity;
    }

    // A permission that could not be read is no permission: the row carries
    // the read's status and nothing is sent.
    if (asked != 0) {
      status = processExitStatus(asked);
      addDriveStatusRow(path, report::failedWith(kPermissionUnread, asked), asked);
      continue;
    }
    if (permission != 1) {
      addDriveStatusRow(path, "Operation not allowed.", -1);
      status = -1;
      continue;
    }
    if (state == target) {
      addDriveStatusRow(path, "Already in requested state.", -1);
      status = -1;
      continue;
    }
    switch (action) {
      case Action::kMissing:
        *operationName = "Set Drive Missing";
        result = drive->markMissing();
        break;
      case Action::kBoot: {
        Adapter* adapter = nullptr;
        result = manager->getAdapter(&adapter);
        if (result == 0 && adapter == nullptr) result = -1;
        if (result == 0) result = adapter->beginBiosDataUpdate();
        if (result == 0) {
          result = drivecmd::hasKey(command, TOKEN_ON) ? adapter->setBootPd(drive) : adapter->clearBootDevice();
        }
        if (result == 0) result = adapter->endBiosDataUpdate();
        break;
      }
      case Action::kSecurity:
        *operationName = "Set JBOD Security On";
        result = drive->enableJbodSecurity();
        break;
      case Action::kState: result = drive->setFirmwareState(target); break;
      case Action::kTask:
      case Action::kNone: break;
    }
    if (result != 0) {
      status = processExitStatus(result);
      addDriveStatusRow(path, drivecmd::errorText(result), result);
    } else {
      addDriveStatusRow(path, "-", 0);
    }
  }
  return report(processExitStatus(status), "");
}

// ---- insert ----

InsertDrvCp::InsertDrvCp() { *operationName = "Insert Drive"; }
CommandProcessor* InsertDrvCp::create(unsigned short /*controllerType*/) { return new (std::nothrow) InsertDrvCp; }
[[gnu::hot]] ArrayList<unsigned short>* InsertDrvCp::getRegistrationIds() { return idList(TOKEN_CPID_REPLACE_MISSING_DRV); }

int InsertDrvCp::isArrayRowMissing(Controller* controller, std::uint16_t arrayRef, std::uint32_t row, bool* missing) {
  *missing = false;
  QdxData* cache = QdxData::getInstance(controller);
  if (cache == nullptr) return -1;
  QdxConfig* config = nullptr;
  const int read = cache->readConfig(&config, 0);
  if (read != 0) return read;
  const ConfigRecordView view = cache->configView();
  if (!view.isValid()) return -1;
  const int array = view.findArray(arrayRef);
  if (array < 0 || row >= view.arrayDriveCount(static_cast<std::uint16_t>(array))) return 0;
  *missing = view.driveDeviceId(static_cast<std::uint16_t>(array), static_cast<std::uint16_t>(row)) == 0xFFFF;
  return 0;
}

int InsertDrvCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  if (command == nullptr) return report(-1, "");
  RaidManager* manager = managerOf(controller);
  if (manager == nullptr) return report(-1, "Memory Allocation Failed");
  currentRaidManager = manager;
  KeyValueLookup options(command->getKeyValues());
  if (options.countKey(TOKEN_OBJ_SLOT) > 1) return report(-1, "Invalid Drive Count");

  // Each number is taken in its full range: one beyond the field's width
  // names no drive group, array or row.
  std::uint32_t group = 0;
  std::uint32_t array = 0;
  std::uint32_t row = 0;
  const bool groupValid = drivecmd::keyNumber(command, TOKEN_DG, 0, 0xFF, &group);
  const bool arrayValid = drivecmd::keyNumber(command, TOKEN_ARRAY, 0, 0xFFFF, &array);
  const bool rowValid = drivecmd::keyNumber(command, TOKEN_ROWNUM, 0, 0xFF, &row);
  // The groups, their arrays and the configuration tell which row is
  // missing: one that cannot be read is named with its status, never taken
  // for a number that does not exist or a row that is (or is not) missing.
  ArrayList<DiskGroup*> groups(4);
  if (const int read = manager->getNumberedDiskGroups(&groups); read != 0)
    return report(read, report::failedWith(kGroupsUnread, read));
  if (!groupValid || group >= groups.getCount()) return report(-1, "Invalid Drive Group number.\n");
  ArrayList<Array*>* arrays = nullptr;
  const int arraysStatus = groups.get(static_cast<std::uint16_t>(group))->getArrays(&arrays);
  if (arraysStatus != 0) return report(arraysStatus, report::failedWith(kGroupsUnread, arraysStatus));
  if (arrays == nullptr) return report(-1, kGroupsUnread);
  if (!arrayValid || array >= arrays->getCount()) return report(-1, "Invalid Array number.\n");
  std::uint16_t arrayRef = 0;
  if (const int read = arrays->get(static_cast<std::uint16_t>(array))->getArrayRef(&arrayRef); read != 0)
    return report(read, report::failedWith(kGroupsUnread, read));
  bool missing = false;
  if (rowValid) {
    if (const int read = isArrayRowMissing(controller->getController(), arrayRef, row, &missing); read != 0)
      return report(read, report::failedWith(kGroupsUnread, read));
  }
  if (!missing) {
    const std::string* rowText = drivecmd::keyText(command, TOKEN_ROWNUM);
    return report(-1, drivetext::format("There is no drive missing in DG %u Array %u Row %s \n", group, array,
                                        rowText != nullptr ? rowText->c_str() : ""));
  }

  ArrayList<PhysicalDevice*> drives(4);
  const int selected = selectDrives(controller, command, &drives);
  if (selected != 0) return selected;
  if (!detailedStatus->isEmpty()) return report(-1, "");
  PhysicalDevice* drive = drives.get(0);
  const std::string path = drivecmd::drivePath(getControllerIndex(), drive);
  int status = 0;
  std::uint8_t allowed = 0;
  if (const int asked = drive->isReplaceMissingAllowed(&allowed); asked != 0) {
    status = processExitStatus(asked);
    addDriveStatusRow(path, report::failedWith(kPermissionUnread, asked), asked);
  } else if (allowed != 1) {
    addDriveStatusRow(path, "Operation not allowed.", -1);
    status = -1;
  } else {
    const int result = drive->replaceMissing(arrayRef, static_cast<std::uint16_t>(row));
    if (result != 0) {
      status = processExitStatus(result);
      addDriveStatusRow(path, drivecmd::errorText(result), result);
    } else {
      addDriveStatusRow(path, "-", 0);
    }
  }
  return report(processExitStatus(status), "");
}
