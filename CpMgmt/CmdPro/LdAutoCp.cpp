#include "CpMgmt/CmdPro/LdAutoCp.h"

#include <cstdio>
#include <memory>
#include <new>

#include "model/element/Adapter.h"
#include "model/element/ReportValues.h"
#include "model/element/Array.h"
#include "cli/framework/CpController.h"
#include "cli/framework/RVCliRootCp.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "data/drive/PdIdQdx.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/element/Span.h"
#include "data/config/UnCfgdVdOnFreshPd.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"

using namespace legacy;

namespace {

constexpr std::uint32_t kMsgConfigureFailed = 0x35073;
constexpr std::uint32_t kMsgConfigured = 0x35074;
constexpr std::uint32_t kMsgNoFreeDrive = 0x35079;
constexpr std::uint32_t kMsgCreated = 0x3507A;
constexpr std::uint8_t kMediaSsd = 1;

void printDriveLine(const char* format, std::uint16_t enclosure, std::uint8_t slot) {
  char text[128];
  std::snprintf(text, sizeof text, format, static_cast<int>(enclosure), static_cast<int>(slot));
  printText(text);
}

}  // namespace

int LdAutoCp::addHotSpares(CpController* /*controller*/, ArrayList<PhysicalDevice*>* drives, VdIdQdx* vd,
                           ParsedObject* command) {
  auto* record = dynamic_cast<CfgAutoParsedObject*>(command);
  if (record == nullptr) return -1;
  if (drives == nullptr || drives->getCount() == 0) return 0;
  ArrayList<Array*> arrays(4);
  const bool dedicated = record->getDedicated() != 0 && vd != nullptr;
  if (dedicated) {
    const int status = vdArrays(raidManager, vd->getTargetId(), &arrays);
    if (status != 0) return status;
  }
  for (std::uint16_t i = 0; i < drives->getCount(); ++i) {
    const int status = drives->get(i)->makeHotSpare(dedicated ? &arrays : nullptr, record->getRevertible(),
                                                    record->getEnclosureAffinity());
    if (status != 0) return status;
  }
  return 0;
}

int LdAutoCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<CfgAutoParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "CfgAutoParsedObject *");
    return -1;
  }
  const int index = record->getControllerIndex();
  raidManager = dynamic_cast<SnapShotRaidManager*>(
      RaidManager::getInstance(controller != nullptr ? controller->getController() : nullptr));
  if (raidManager == nullptr) {
    printMessage(kMsgNoRaidManager, index);
    return -1;
  }
  // What a refresh could not read is read again when asked; the adapter
  // is checked next.
  (void)raidManager->refresh();
  Adapter* adapter = nullptr;
  if (raidManager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    printMessage(kMsgNoAdapter, index);
    return -1;
  }
  // The OEM value decides the drive-cache rule of solid-state drives.
  oemId = 0;
  int status = adapter->getOem(&oemId);
  if (status != 0) {
    // The adapter answered: the configuration could not be made without
    // the OEM value, which the line before names.
    printReadFailure(index, "Failed to get the OEM id", status);
    printMessage(kMsgOperationFailed, index, "configuration");
    return status;
  }
  ArrayList<PhysicalDevice*>* usable = nullptr;
  status = raidManager->getUsableUnconfiguredPds(&usable, record->getSataOnly());
  // The list is the caller's (not its drives).
  std::unique_ptr<ArrayList<PhysicalDevice*>> usableOwner(usable);
  // 12 is its answer for "no usable drive"; another status is a drive list
  // or a drive that cannot be read, which is no controller without free
  // drives.
  if (status != 0 && status != 12) {
    printMessageWithStatus(status, kMsgOperationFailed, index, "get PD list");
    return status;
  }
  if (usable == nullptr || usable->getCount() == 0) {
    printMessage(kMsgNoFreeDrive, index);
    return status != 0 ? status : 12;
  }
  // The hot spares come out of the usable drives; at least one drive must
  // remain for the virtual drive.
  if (record->getHotSpareCount() >= usable->getCount()) {
    printMessage(kMsgConfigureFailed, index);
    return -1;
  }
  const std::uint16_t drivesToUse = static_cast<std::uint16_t>(usable->getCount() - record->getHotSpareCount());
  std::uint16_t spans = record->getSpanCount();
  if (record->raidLevel >= 10 && spans <= 1) {
    printMessage(0x35077);
    return 30;
  }
  int lastFailure = -1;
  for (;;) {
    if (spans == 1 || (spans != 0 && drivesToUse % spans == 0)) {
      freeDriveLists();
      driveLists = new (std::nothrow) DriveLists(spans);
      if (driveLists == nullptr) return -1;
      const std::uint16_t perSpan = static_cast<std::uint16_t>(drivesToUse / spans);
      std::uint16_t next = usable->getCount();
      allDrivesSsd = 1;
      anyDriveSsd = 0;
      for (std::uint16_t s = 0; s < spans; ++s) {
        auto* list = new (std::nothrow) ArrayList<PhysicalDevice*>(perSpan);
        if (list == nullptr) return -1;
        driveLists->add(list);
        for (std::uint16_t d = 0; d < perSpan; ++d) {
          PhysicalDevice* drive = usable->get(--next);
          // The media decide the drive-cache rule of the new drive.
          std::uint8_t media = 0;
          status = drive->getMediaType(&media);
          if (status != 0) {
            status = printDriveUnread(index, drive, status);
            printMessage(kMsgConfigureFailed, index);
            return status;
          }
          if (media == kMediaSsd) anyDriveSsd = 1;
          else allDrivesSsd = 0;
          list->add(drive);
        }
      }
      if (const int room = checkRoomForVd(raidManager, index); room != 0) return room;
      VdIdQdx* created = nullptr;
      status = addOnFreshDrives(controller, command, &created);
      if (status == 0) {
        if (record->getHotSpareCount() > 0) {
          // Read again when asked: the list below reports what it cannot read.
          (void)raidManager->refresh();
          ArrayList<PhysicalDevice*>* left = nullptr;
          const int listStatus = raidManager->getUsableUnconfiguredPds(&left, record->getSataOnly());
          std::unique_ptr<ArrayList<PhysicalDevice*>> leftOwner(left);
          if (left == nullptr) {
            printMessageWithStatus(listStatus != 0 ? listStatus : -1, kMsgConfigureFailed, index);
            return listStatus != 0 ? listStatus : -1;
          }
          status = addHotSpares(controller, left, created, command);
          if (status != 0) printMessageWithStatus(status, kMsgConfigureFailed, index);
        }
        if (status == 0) printMessage(kMsgConfigured, index);
        return status;
      }
      lastFailure = status;
    }
    if (spans < 3) {
      printMessageWithStatus(lastFailure, kMsgConfigureFailed, index);
      return lastFailure;
    }
    --spans;
  }
}

int CfgEachDiskCp::spinUpDrive(PhysicalDevice* drive) {
  std::uint8_t power = 0;
  int status = drive->getPowerState(&power);
  if (status != 0) return status;
  if (power == 0) return 0;
  // The address labels the lines only; it comes from the record the power
  // state was just read from.
  std::uint16_t enclosure = 0xFFFF;
  std::uint8_t slot = 0;
  (void)drive->getEnclosureDeviceId(&enclosure);
  (void)drive->getSlotNumber(&slot);
  printMessage(0x36075, formatEnclosureId(enclosure), slot);
  status = drive->spinUpForConfiguration();
  if (status > 0) printMessageWithStatus(status, 0x36076, formatEnclosureId(enclosure), slot);
  else printMessage(status == 0 ? 0x36077 : 0x36076, formatEnclosureId(enclosure), slot);
  return status;
}

int CfgEachDiskCp::createRaid0OnDrive(CpController* controller, ParsedObject* command, RaidManager* manager,
                                      PhysicalDevice* drive) {
  auto* record = dynamic_cast<CfgAddParsedObject*>(command);
  if (record == nullptr || manager == nullptr) return -1;
  const int index = record->getControllerIndex();
  failedOnDriveAlone = false;
  delete freshDrivesPlan;
  int planned = 0;
  freshDrivesPlan = UnCfgdVdOnFreshPd::create(controller->getController(), &planned);
  if (freshDrivesPlan == nullptr) return defaultsUnread(planned);
  UnCfgdVdOnFreshPd* plan = freshDrivesPlan;
  auto* arrays = new (std::nothrow) DriveLists(1);
  auto* array = new (std::nothrow) ArrayList<PhysicalDevice*>(1);
  auto drop = [&](int result) {
    *plan->getArrays() = nullptr;
    delete array;
    delete arrays;
    delete freshDrivesPlan;
    freshDrivesPlan = nullptr;
    return result;
  };
  if (arrays == nullptr || array == nullptr) return drop(-1);
  // The plan's setters only keep the values given.
  (void)plan->setRaidLevel(0);
  // The drives the plan may use: with none there the usability check below
  // refuses every drive; a gathering that failed is no such refusal.
  ArrayList<PhysicalDevice*> named(1);
  named.add(drive);
  // The drive's own failures below leave it out and no other drive.
  auto dropDrive = [&](int result) {
    failedOnDriveAlone = true;
    return drop(result);
  };
  if (const int gathered = gatherCandidateDrives(plan, index, &named); gathered != 0)
    return plan->gatheringFailureOf(drive, nullptr) != 0 ? dropDrive(gathered) : drop(gathered);
  int status = 0;
  bool joins = false;
  if (const int checked = checkDriveJoins(plan, drive, index, &joins); checked != 0) return dropDrive(checked);
  if (!joins) return dropDrive(38);
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    printMessage(kMsgNoAdapter, index);
    return drop(-1);
  }
  std::uint8_t spinUpFirst = 0;
  if (adapter->getSetPowerStateForCfg(&spinUpFirst) == 0 && spinUpFirst != 0) {
    status = spinUpDrive(drive);
    if (status != 0) return dropDrive(status);
  }
  std::uint8_t exponent = 255;
  status = getStripSizeExponent(record, &exponent);
  if (status != 0) return drop(status);
  if (exponent != 255) (void)plan->setStripSize(exponent);
  array->add(drive);
  arrays->add(array);
  *plan->getArrays() = arrays;
  (void)plan->setDrivesPerArray(1);
  if (record->writePolicy != 255) (void)plan->setWritePolicy(record->writePolicy);
  if (record->readPolicy != 255) (void)plan->setReadPolicy(record->readPolicy);
  if (record->ioPolicy != 255) (void)plan->setIoPolicy(record->ioPolicy);
  if (record->cachedBadBbu != 255) (void)plan->setBadBbuWriteCache(record->cachedBadBbu);
  if (record->encryptionType != 255) (void)plan->setSecured(record->encryptionType == 3 ? 1 : record->encryptionType);
  // The media decide the drive-cache rule, the coerced size the size.
  std::uint8_t media = 0;
  std::uint64_t size = 0;
  status = drive->getMediaType(&media);
  if (status == 0) status = drive->getCoercedSize(&size);
  if (status != 0) return dropDrive(status);
  anyDriveSsd = media == kMediaSsd ? 1 : 0;
  status = applySsdWriteCacheRule(plan, false);
  if (status != 0) return drop(status);
  std::uint8_t nodes = 0;
  status = adapter->getMaxControllerNodes(&nodes);
  if (status != 0) return drop(status);
  if (record->exclusiveAccess != 0 && nodes < 2) {
    printText("Adapter Doesn't support Cluster\n");
    return drop(-1);
  }
  (void)plan->setExclusiveAccess(record->exclusiveAccess);
  (void)plan->setProtectionInfo(record->getEnablePi() != 0 ? 8 : 0);
  (void)plan->setSize(size);
  std::uint64_t resolved = 0;
  if (plan->getResolvedSize(&resolved) == 0) (void)plan->setSize(resolved);
  status = manager->addVdOnFreshPds(plan);
  printPlanUnread(index, plan);
  VdIdQdx* id = plan->getVdId();
  const int targetId = id != nullptr ? id->getTargetId() : -1;
  drop(0);
  if (targetId >= 0 && status == 0) printMessage(kMsgCreated, index, targetId);
  // The association's outcome is printed; the drive is configured either
  // way, and -3 says the association failed.
  if (targetId >= 0 && (status == 0 || status == -2) && record->cache != 0) {
    associationFailure = associateWithSsdCache(controller, static_cast<std::uint8_t>(targetId), command, manager);
    if (associationFailure != 0 && status == 0) return -3;
  }
  return status;
}

int CfgEachDiskCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<CfgAddParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "CfgAddParsedObject *");
    return -1;
  }
  const int index = record->getControllerIndex();
  raidManager = dynamic_cast<SnapShotRaidManager*>(
      RaidManager::getInstance(controller != nullptr ? controller->getController() : nullptr));
  if (raidManager == nullptr) {
    printMessage(kMsgNoRaidManager, index);
    return -1;
  }
  if (raidManager->refresh() != 0) return -1;
  Adapter* adapter = nullptr;
  if (raidManager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    printMessage(kMsgNoAdapter, index);
    return -1;
  }
  // The OEM value decides which security options and drive-cache rules
  // apply.
  oemId = 0;
  int status = adapter->getOem(&oemId);
  if (status != 0) {
    // The adapter answered: the configuration could not be made without
    // the OEM value, which the line before names.
    printReadFailure(index, "Failed to get the OEM id", status);
    printMessage(kMsgOperationFailed, index, "configuration");
    return status;
  }
  const std::uint8_t security = record->encryptionType;
  if ((security == 3 && oemId != 2) || ((security == 1 || security == 2) && oemId == 2)) {
    printText("Invalid input\n");
    return -1;
  }
  ArrayList<PhysicalDevice*>* drives = nullptr;
  status = raidManager->getUnconfiguredPds(&drives);
  if (status != 0) {
    printMessageWithStatus(status, kMsgOperationFailed, index, "to get unconfig pd list");
    return status;
  }
  if (drives == nullptr) {
    printMessage(kMsgOperationFailed, index, "creating pdListPtr");
    return 12;
  }
  if (drives->getCount() == 0) {
    char text[96];
    std::snprintf(text, sizeof text, "\nThere is no configurable physical drive available on adapter %d.\n", index);
    printText(text);
    return 12;
  }
  if (const int room = checkRoomForVd(raidManager, index); room != 0) return room;
  std::uint8_t possible = 0;
  std::uint8_t piWarning = 0;
  std::uint8_t piSupported = 0;
  status = adapter->isPiSupported(&piSupported);
  if (status != 0) return status;
  const bool pi = record->getEnablePi() != 0;
  if (pi && piSupported == 0) {
    printText("Adapter Doesn't support PI\n");
    return -1;
  }
  // Each drive is tried once: one that failed is not tried again after the
  // list is read anew. Drives are known by the id the drive list gives
  // them, which needs no read.
  ArrayList<unsigned short> tried(16);
  auto wasTried = [&](std::uint16_t deviceId) {
    for (std::uint16_t k = 0; k < tried.getCount(); ++k) {
      if (tried.get(k) == deviceId) return true;
    }
    return false;
  };
  FirstFailure result;
  int configured = 0;
  std::uint16_t i = 0;
  while (drives != nullptr && i < drives->getCount()) {
    PhysicalDevice* drive = drives->get(i);
    const auto* id = dynamic_cast<const PdIdQdx*>(drive->getId());
    const std::uint16_t deviceId = id != nullptr ? id->getDeviceId() : 0xFFFF;
    if (wasTried(deviceId)) {
      ++i;
      continue;
    }
    tried.add(deviceId);
    // A drive that cannot be read is left as it is, and the run says so:
    // it did not do all it was asked.
    std::uint8_t usable = 0;
    status = drive->canBeHotSpare(&usable);
    if (status != 0) {
      result.note(printDriveUnread(index, drive, status));
      ++i;
      continue;
    }
    if (usable != 1) {
      ++i;
      continue;
    }
    if (pi) {
      if (const int checked = checkPiCapable(index, drive); checked != 0) return checked;
    }
    // From the record the usability was just read from.
    std::uint16_t enclosure = 0xFFFF;
    std::uint8_t slot = 0;
    std::uint8_t media = 0;
    status = drive->getEnclosureDeviceId(&enclosure);
    if (status == 0) status = drive->getSlotNumber(&slot);
    if (status == 0) status = drive->getMediaType(&media);
    if (status != 0) {
      result.note(printDriveUnread(index, drive, status));
      ++i;
      continue;
    }
    const std::uint8_t level = record->getPowerSavePolicy();
    if (media == kMediaSsd && (level == 2 || level == 6)) {
      printDriveLine("Invalid power savings level input for physical device at Encl-%d:Slot-%d.\n", enclosure, slot);
      result.note(-1);
      ++i;
      continue;
    }
    status = createRaid0OnDrive(controller, command, raidManager, drive);
    if (status != 0 && status != -2 && status != -3) {
      // The request that failed is named by its status.
      char line[96];
      std::snprintf(line, sizeof line, "Failed to configure physical device at Encl-%d:Slot-%d", static_cast<int>(enclosure),
                    static_cast<int>(slot));
      printText(report::failedWith(line, status) + ".\n");
      result.note(status);
      // A drive refused or left unread leaves the controller as it was, and
      // the next drive is tried; any other failure leaves unknown what the
      // controller now holds or what the next plan would rest on, so the
      // drives after it are left as they are.
      if (!failedOnDriveAlone) break;
      ++i;
      continue;
    }
    if (status == -2) {
      printDriveLine("Configured physical device at Encl-%d:Slot-%d.\n", enclosure, slot);
      printMessage(kMsgOsUpdateFailed);
    }
    // Configured, though the host's view or the SSD-cache association
    // failed: the run did not do all it was asked.
    if (status != 0) result.note(status == -3 ? associationFailure : status);
    ++configured;
    printDriveLine("Configured physical device at Encl-%d:Slot-%d.\n", enclosure, slot);
    // Read again when asked: the list below reports what it cannot read.
    (void)raidManager->refresh();
    drives = nullptr;
    // The drives left are those of a list read anew: one that cannot be read
    // leaves them unconfigured, which the run reports.
    status = raidManager->getUnconfiguredPds(&drives);
    if (status != 0 || drives == nullptr) {
      printMessageWithStatus(status != 0 ? status : -1, kMsgOperationFailed, index, "to get unconfig pd list");
      result.note(status != 0 ? status : 12);
      break;
    }
    if (drives->getCount() > 0) {
      int refusal = 0;
      const char* unread = nullptr;
      const int check = raidManager->canCreateVd(&possible, &piWarning, &refusal, &unread);
      if (check == 0 && possible == 0) {
        char text[80];
        std::snprintf(text, sizeof text, "\nNo More Configuration is allowed on adapter %d.\n", index);
        printText(text);
        // Drives are left unconfigured: the run did not do all it was asked.
        result.note(refusal != 0 ? refusal : 11);
      }
      if (check != 0) {
        printReadFailure(index, unread, check);
        printMessage(kMsgOperationFailed, index, "configuration");
        result.note(check);
      }
      if (check != 0 || possible == 0) break;
    }
    i = 0;
  }
  char text[96];
  std::snprintf(text, sizeof text, "\n%d physical devices are Configured on adapter %d.\n", configured, index);
  printText(text);
  return result.get();
}
