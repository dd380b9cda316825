#include "CpMgmt/CmdPro/PdStateCp.h"

#include <cstring>

#include "data/config/ConfigRecordView.h"
#include "cli/framework/CpController.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/PhysicalDevice.h"
#include "data/config/QdxData.h"
#include "model/manager/RaidManager.h"
#include "qdx/QdxPdRecords.h"

using namespace legacy;

namespace {

constexpr std::uint16_t kStateUnconfiguredGood = 0;
constexpr std::uint16_t kStateOffline = 16;
constexpr std::uint16_t kStateOnline = 24;
constexpr std::uint16_t kStateJbod = 64;
constexpr int kStatusMaxConversions = 95;

constexpr std::uint32_t kMsgStateChangeFailed = 0x33402;

enum class StateChange { Offline, MakeGood, Jbod };

// The loop of -PDOffline, -PDMakeGood and -PDMakeJBOD: every drive in turn,
// the first failure ends the command.
[[nodiscard]] int changeDriveStates(CommandProcessor& processor, CpController* controller, ParsedObject* command,
                      StateChange change) {
  auto* record = dynamic_cast<PdOffLineParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "PdOffLineParsedObject *");
    return -1;
  }
  const int index = record->getControllerIndex();
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  EnclSlotList* drives = record->getDriveList();
  for (std::uint32_t i = 0; drives != nullptr && i < drives->getCount(); ++i) {
    const EnclSlotId* entry = drives->get(static_cast<std::uint16_t>(i));
    std::uint16_t enclosure = entry->getEnclosureId();
    const std::uint8_t slot = entry->getSlot();
    PhysicalDevice* drive = nullptr;
    const int resolved = findDrive(processor, controller, manager, &enclosure, slot, &drive);
    if (resolved != 0) return resolved;
    if (drive == nullptr) {
      printMessage(kMsgDriveNotFound, index, formatEnclosureId(enclosure), slot);
      return -1;
    }
    int status = 0;
    switch (change) {
      case StateChange::Offline:
        status = drive->setFirmwareState(kStateOffline);
        break;
      case StateChange::Jbod:
        status = drive->setFirmwareState(kStateJbod);
        break;
      case StateChange::MakeGood: {
        std::uint16_t state = 0;
        if (const int read = drive->getFirmwareState(&state); read != 0) {
          printDriveUnread(index, enclosure, slot, read);
          return read;
        }
        if (state == kStateJbod && record->force == 0) {
          printMessage(0x3360A);
          return -1;
        }
        status = drive->setFirmwareState(kStateUnconfiguredGood);
        break;
      }
    }
    if (status != 0) {
      if (change == StateChange::MakeGood && status == kStatusMaxConversions) {
        printMessage(0x37204);
      } else {
        printMessageWithStatus(status, kMsgStateChangeFailed, index, formatEnclosureId(enclosure), slot);
      }
      return status;
    }
    const std::uint32_t success = change == StateChange::Offline ? 0x33401 : change == StateChange::Jbod ? 0x33606 : 0x33404;
    printMessage(success, index, formatEnclosureId(enclosure), slot);
  }
  return 0;
}

// The drive's information names it to the firmware: one that cannot be read
// is said so with its status (the read's), not taken for a refused change.
[[nodiscard]] int driveInfoUnread(int index, PhysicalDevice* drive, std::uint16_t enclosure, std::uint8_t slot) {
  std::uint32_t reference = 0;
  const int read = drive->getDeviceIdWord(&reference);
  if (read != 0) {
    printReadFailure(index,
                     std::string("Failed to get the information of the drive at EnclId-") +
                         formatEnclosureId(enclosure) + " SlotId-" + std::to_string(slot),
                     read);
  }
  return read;
}

}  // namespace

int PdOfLnCp::process(CpController* controller, ParsedObject* command) {
  return changeDriveStates(*this, controller, command, StateChange::Offline);
}

int PdMakeGoodCp::process(CpController* controller, ParsedObject* command) {
  return changeDriveStates(*this, controller, command, StateChange::MakeGood);
}

int PdMakeSystemCp::process(CpController* controller, ParsedObject* command) {
  return changeDriveStates(*this, controller, command, StateChange::Jbod);
}

int PdOnLnCp::showMissingDrives(CpController* controller) {
  QdxData* data = QdxData::getInstance(controller != nullptr ? controller->getController() : nullptr);
  if (data == nullptr) return -1;
  const int index = controllerIndexOf(controller);
  // A configuration that cannot be read is no list of missing drives.
  QdxConfig* config = nullptr;
  if (const int read = data->readConfig(&config, 0); read != 0) {
    legacy::printReadFailure(index, "Failed to get the configuration", read);
    return read;
  }
  const ConfigRecordView view = data->configView();
  if (!view.isValid()) return -1;
  if (view.vdCount() == 0) return 0;
  unsigned number = 0;
  for (std::uint16_t array = 0; array < view.arrayCount(); ++array) {
    for (std::uint16_t row = 0; row < view.arrayDriveCount(array); ++row) {
      if (view.driveDeviceId(array, row) != 0xFFFF) continue;
      if (number == 0) printMessage(0x33501, index);
      printMessage(0x33502, number, static_cast<int>(array), static_cast<int>(row),
                   static_cast<unsigned long>(view.arraySize(array) >> 11));
      ++number;
    }
  }
  if (number == 0) printMessage(0x33500, index);
  return 0;
}

int PdOnLnCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<PdOnLineParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "PdOnLineParsedObject *");
    return -1;
  }
  enum : std::uint8_t { kMarkMissing = 0, kListMissing = 1, kOnline = 2, kLocate = 3 };
  const std::uint8_t mode = record->getAction();
  if (mode == kListMissing) return showMissingDrives(controller);
  const int index = record->getControllerIndex();
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  ArrayList<PdIdListObject*>* drives = record->drives.get();
  for (std::uint32_t i = 0; drives != nullptr && i < drives->getCount(); ++i) {
    const PdIdListObject* entry = drives->get(static_cast<std::uint16_t>(i));
    std::uint16_t enclosure = entry->getEnclosureId();
    const std::uint8_t slot = entry->getSlot();
    PhysicalDevice* drive = nullptr;
    const int resolved = findDrive(*this, controller, manager, &enclosure, slot, &drive);
    if (resolved != 0) return resolved;
    if (drive == nullptr) {
      printMessage(kMsgDriveNotFound, index, formatEnclosureId(enclosure), slot);
      return -1;
    }
    if (mode == kLocate || mode == kMarkMissing || mode == kOnline) {
      if (const int read = driveInfoUnread(index, drive, enclosure, slot)) return read;
    }
    if (mode == kLocate) {
      const std::uint8_t action = record->getLocateAction();
      int status = -1;
      if (action == 0) status = drive->startLocate(0);
      if (action == 1) status = drive->stopLocate();
      if (status != 0) {
        printMessageWithStatus(status, 0x33406, index, formatEnclosureId(enclosure), slot);
        return status;
      }
      printMessage(action == 0 ? 0x33407 : 0x33408, index, formatEnclosureId(enclosure), slot);
      continue;
    }
    if (mode != kMarkMissing && mode != kOnline) return -1;
    const int status = mode == kOnline ? drive->setFirmwareState(kStateOnline) : drive->markMissing();
    if (status != 0) {
      printMessageWithStatus(status, kMsgStateChangeFailed, index, formatEnclosureId(enclosure), slot);
      return status;
    }
    printMessage(mode == kOnline ? 0x33400 : 0x33403, formatEnclosureId(enclosure), slot);
  }
  return 0;
}

int PdPrpForRmvCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<PdPrpRmvParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "PdPrpRmvParsedObject *");
    return -1;
  }
  const int index = record->getControllerIndex();
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  const char* undo = record->undo != 0 ? "Undo " : "";
  EnclSlotList* drives = record->getDriveList();
  for (std::uint32_t i = 0; drives != nullptr && i < drives->getCount(); ++i) {
    const EnclSlotId* entry = drives->get(static_cast<std::uint16_t>(i));
    std::uint16_t enclosure = entry->getEnclosureId();
    PhysicalDevice* drive = nullptr;
    const int resolved = findDrive(*this, controller, manager, &enclosure, entry->getSlot(), &drive);
    if (resolved != 0) return resolved;
    if (drive == nullptr) {
      printMessage(kMsgOperationFailed, index, "prepare for removal");
      return -1;
    }
    if (const int read = driveInfoUnread(index, drive, enclosure, entry->getSlot())) return read;
    const int status = record->undo != 0 ? drive->spinUp() : drive->spinDown();
    if (status != 0) {
      printMessageWithStatus(status, 0x33600, index, undo);
      return status;
    }
    printMessage(0x33601, undo);
  }
  return 0;
}

int PdReplaceMissingCp::process(CpController* controller, ParsedObject* command) {
  const int index = controllerIndexOf(controller);
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  auto* record = dynamic_cast<PdReplaceMissingParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, index, "PdReplaceMissingParsedObject *");
    return -1;
  }
  QdxData* data = QdxData::getInstance(controller->getController());
  QdxPdList* list = nullptr;
  const int listed = data != nullptr ? data->readPdList(&list) : -1;
  if (listed != 0 || list == nullptr) {
    const int failed = listed != 0 ? listed : -1;
    printMessageWithStatus(failed, kMsgOperationFailed, index, "read PD list");
    return failed;
  }
  EnclSlotList* drives = record->getDriveList();
  if (drives == nullptr || drives->getCount() == 0) return -1;
  const EnclSlotId* entry = drives->get(0);
  std::uint16_t enclosure = entry->getEnclosureId();
  const std::uint8_t slot = entry->getSlot();
  const int resolved = resolveEnclosureId(controller, &enclosure);
  if (resolved != 0) return resolved;
  const int deviceId = data->findDeviceIdBySlot(enclosure, slot);
  if (deviceId < 0) {
    printMessage(kMsgDriveNotFound, index, formatEnclosureId(enclosure), slot);
    return -1;
  }
  PhysicalDevice* drive = manager->getPdByDeviceId(static_cast<std::uint16_t>(deviceId));
  if (drive == nullptr) {
    printMessage(kMsgOperationFailed, index, "get PD info");
    return -1;
  }
  // The arrays come from the configuration: one that cannot be read is
  // named with its status.
  QdxConfig* config = nullptr;
  if (const int read = data->readConfig(&config, 0); read != 0) {
    printMessageWithStatus(read, kMsgOperationFailed, index, "read configuration");
    return read;
  }
  const ConfigRecordView view = data->configView();
  if (!view.isValid() || view.arrayCount() == 0) {
    printMessage(kMsgOperationFailed, index, "read configuration");
    return -1;
  }
  // Block sizes that cannot be read pass no size check.
  std::uint16_t newSectorSize = 0;
  if (const int status = drive->getLogicalSectorSize(&newSectorSize); status != 0) {
    printDriveUnread(index, enclosure, slot, status);
    return status;
  }
  const std::uint8_t array = record->getArray();
  const std::uint8_t row = record->getRow();
  if (array >= view.arrayCount() || row >= view.arrayDriveCount(array)) {
    printMessage(0x33504, index);
    return -1;
  }
  if (view.driveDeviceId(array, row) != 0xFFFF) {
    printMessage(0x33503, index, array, row);
    return -1;
  }
  // The sector size the arrays use: that of the last array with a present
  // drive. Without any present drive there is nothing to differ from.
  bool found = false;
  std::uint16_t arraySectorSize = 0;
  for (std::uint16_t a = 0; a < view.arrayCount(); ++a) {
    for (std::uint16_t r = 0; r < view.arrayDriveCount(a); ++r) {
      const std::uint16_t member = view.driveDeviceId(a, r);
      if (member == 0xFFFF) continue;
      PhysicalDevice* present = manager->getPdByDeviceId(member);
      std::uint16_t size = 0;
      if (present != nullptr) {
        if (const int status = present->getLogicalSectorSize(&size); status != 0) {
          printMessageWithStatus(status, kMsgOperationFailed, index, "get PD info");
          return status;
        }
        arraySectorSize = size;
        found = true;
      }
      break;
    }
  }
  if (found && arraySectorSize != newSectorSize) {
    printText("Cannot perform replace operation with drives having different Sector size . \n");
    return -1;
  }
  const int status = drive->replaceMissing(view.arrayRef(array), row);
  if (status > 0) printMessageWithStatus(status, 0x33507, index, array, row);
  else printMessage(status == 0 ? 0x33506 : 0x33507, index, array, row);
  return status;
}
