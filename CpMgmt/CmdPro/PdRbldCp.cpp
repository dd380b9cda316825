#include "CpMgmt/CmdPro/PdRbldCp.h"

#include <cstdio>

#include "model/element/Adapter.h"
#include "cli/framework/CpController.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "qdx/QdxPdRecords.h"

using namespace legacy;

namespace {

constexpr std::uint16_t kStart = 148;
constexpr std::uint16_t kStop = 149;
constexpr std::uint16_t kSuspend = 139;
constexpr std::uint16_t kResume = 152;
constexpr std::uint16_t kShowProgress = 271;
constexpr std::uint16_t kProgressDisplay = 272;

constexpr int kStatusNotFound = 12;
constexpr int kStatusWrongState = 50;
constexpr int kStatusBadSequence = 4;

// One suspend or resume line: "<prefix><device id>" and, for failures, the
// status. The lines end without a line feed.
void printSuspendLine(const char* prefix, std::uint16_t deviceId, const int* status) {
  char line[160];
  if (status != nullptr) {
    std::snprintf(line, sizeof line, "%s %d retCode = 0x%X", prefix, deviceId, static_cast<unsigned>(*status));
  } else {
    std::snprintf(line, sizeof line, "%s %d", prefix, deviceId);
  }
  printText(line);
}

struct SuspendTexts {
  const char* queryFailed;
  const char* notAllowed;
  const char* failed;
  const char* done;
};

constexpr SuspendTexts kRebuildSuspend = {"Failed to Get PD Rebuild Suspend Allowed Operation PDID=",
                                          "PD Rebuild Suspend Operation is not allowed. PDID=",
                                          "PD Rebuild Suspend Operation is Failed. PDID=",
                                          "PD Rebuild Suspend Operation is Successfull. PDID="};
constexpr SuspendTexts kRebuildResume = {"Failed to Get PD Rebuild Resume Allowed Operation PDID=",
                                         "PD Rebuild Resume Operation is not allowed. PDID=",
                                         "PD Rebuild Resume Operation is Failed. PDID=",
                                         "PD Rebuild Resume Operation is Successfull. PDID="};
constexpr SuspendTexts kCopybackSuspend = {"Failed to get copyback suspend allowed. pdid = ",
                                           "PD Copy Back Suspend Operation is not allowed. PDID=",
                                           "Suspend Copy Back Operation Failed. PdId = ",
                                           "Suspend Copy Back Operation Successfull. PdId = "};
constexpr SuspendTexts kCopybackResume = {"Failed to get copyback resume allowed. pdid = ",
                                          "PD Copy Back Resume Operation is not allowed. PDID=",
                                          "Resume Copy Back Operation Failed. PdId = ",
                                          "Resume Copy Back Operation Successfull. PdId = "};

// A suspend or resume: the allowed-operation query, then the request, each
// outcome in one line. 0, or the failure (-1 when not allowed).
[[nodiscard]] int suspendOrResume(PhysicalDevice* drive, std::uint16_t deviceId, const SuspendTexts& texts,
                    int (PhysicalDevice::*allowed)(std::uint8_t*), int (PhysicalDevice::*request)()) {
  std::uint8_t ok = 0;
  int status = (drive->*allowed)(&ok);
  if (status != 0) {
    printSuspendLine(texts.queryFailed, deviceId, &status);
    return status;
  }
  if (ok != 1) {
    printSuspendLine(texts.notAllowed, deviceId, nullptr);
    return -1;
  }
  status = (drive->*request)();
  if (status != 0) {
    printSuspendLine(texts.failed, deviceId, &status);
    return status;
  }
  printSuspendLine(texts.done, deviceId, nullptr);
  return 0;
}

// Asks whether background operations may be suspended: 0 yes, else the
// result of the command (the refusal text printed).
[[nodiscard]] int checkSuspendResumeSupport(Adapter* adapter, const char* queryFailedText, const char* refusal) {
  std::uint8_t supported = 0;
  const int status = adapter->isSuspendResumeBgOpsSupported(&supported);
  if (status != 0) {
    if (queryFailedText != nullptr) printText(queryFailedText);
    return status;
  }
  if (supported != 1) {
    printText(refusal);
    return -1;
  }
  return 0;
}

}  // namespace

int PdRbldCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<PdRebuildParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "PdRebuildParsedObject *");
    return -1;
  }
  const std::uint16_t action = record->getAction();
  const int index = record->getControllerIndex();
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  Adapter* adapter = nullptr;
  int status = manager->getAdapter(&adapter);
  if (status != 0 || adapter == nullptr) {
    printText("Fail To Get Adapter.");
    return status != 0 ? status : -1;
  }
  if (action == kSuspend || action == kResume) {
    status = checkSuspendResumeSupport(adapter, "Fail To Get Adapter allowed  Operations.",
                                       "FW not Supported BG Suspend Resume Operations.");
    if (status != 0) return status;
  }
  // Every drive is tried; the first failure is the result.
  FirstFailure result;
  ArrayList<PdIdListObject*>* drives = record->drives.get();
  for (std::uint32_t i = 0; drives != nullptr && i < drives->getCount(); ++i) {
    const PdIdListObject* entry = drives->get(static_cast<std::uint16_t>(i));
    std::uint16_t enclosure = entry->getEnclosureId();
    const std::uint8_t slot = entry->getSlot();
    PhysicalDevice* drive = nullptr;
    const int resolved = findDrive(*this, controller, manager, &enclosure, slot, &drive);
    if (resolved != 0) {
      result.note(resolved);
      return result.get();
    }
    if (drive == nullptr) {
      printMessage(kMsgDriveNotFound, index, formatEnclosureId(enclosure), slot);
      result.note(-1);
      return result.get();
    }
    std::uint16_t deviceId = 0xFFFF;
    if (drive->getDeviceId(&deviceId) != 0) deviceId = 0xFFFF;
    switch (action) {
      case kProgressDisplay:
        // Nothing is shown for a drive that is there; one that is not has
        // failed the run above.
        break;
      case kShowProgress: {
        QdxPdProgress progress = {};
        status = drive->getOperationProgress(&progress);
        if (status != 0) {
          printMessageWithStatus(status, kMsgOperationFailed, index, "to get progress on PD");
        } else if ((progress.active & kQdxPdOpRebuild) == 0) {
          printMessage(0x33300, formatEnclosureId(enclosure), slot);
        } else if ((progress.paused & kQdxPdOpRebuild) != 0) {
          printText("PD-Rebuild is in Suspend Stage\n");
        } else if (bool pointInTime = false; (status = pointInTimeProgress(adapter, index, &pointInTime)) == 0) {
          printMessage(0x33301, formatEnclosureId(enclosure), slot, progressPercent(progress.rebuildProgress),
                       elapsedMinutes(progress.rebuildProgress, progress.rebuildSeconds, pointInTime));
          printTimeLeft(pointInTime, progress.rebuildProgress, progress.rebuildSeconds);
        }
        result.note(status);
        break;
      }
      case kSuspend:
        result.note(suspendOrResume(drive, deviceId, kRebuildSuspend, &PhysicalDevice::isRebuildSuspendAllowed,
                                    &PhysicalDevice::suspendRebuild));
        break;
      case kResume:
        result.note(suspendOrResume(drive, deviceId, kRebuildResume, &PhysicalDevice::isRebuildResumeAllowed,
                                    &PhysicalDevice::resumeRebuild));
        break;
      case kStart:
      case kStop: {
        const bool start = action == kStart;
        status = start ? drive->startRebuild() : drive->stopRebuild();
        if (status == kStatusNotFound) {
          printMessage(kMsgDriveNotFound, index, formatEnclosureId(enclosure), slot);
        } else if (status == kStatusBadSequence) {
          printMessage(0x33004);
        } else if (status == kStatusWrongState && !start) {
          printMessage(0x33305, formatEnclosureId(enclosure), slot);
        } else if (status != 0 && start) {
          printMessageWithStatus(status, 0x33303, formatEnclosureId(enclosure), slot);
        } else if (status != 0) {
          printMessageWithStatus(status, kMsgOperationFailed, index, "rebuild");
        } else {
          printMessage(start ? 0x33302 : 0x33304, formatEnclosureId(enclosure), slot);
        }
        result.note(status);
        break;
      }
      default:
        printMessage(kMsgOperationFailed, index, "rebuild");
        result.note(-1);
        return result.get();
    }
  }
  return result.get();
}

int PdCopyBackCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<PdCopyBackParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "PdCopyBackParsedObject *");
    return -1;
  }
  const std::uint16_t action = record->getOperation();
  ArrayList<PdIdListObject*>* drives = record->driveIds.get();
  const std::uint16_t count = drives != nullptr ? drives->getCount() : 0;
  if ((action == kStart && count != 2) || (action != kStart && count != 1)) {
    printMessage(0x36057);
    return -1;
  }
  const int index = record->getControllerIndex();
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    printMessage(kMsgNoAdapter, index);
    return -1;
  }
  if (action == kSuspend || action == kResume) {
    const int status =
        checkSuspendResumeSupport(adapter, nullptr, "FW Not Allowed Suspend-Resume on BG Operations.\n");
    if (status != 0) return status;
  }
  const PdIdListObject* sourceEntry = drives->get(0);
  std::uint16_t enclosure = sourceEntry->getEnclosureId();
  PhysicalDevice* source = nullptr;
  int status = findDrive(*this, controller, manager, &enclosure, sourceEntry->getSlot(), &source);
  if (status != 0) return status;
  if (source == nullptr) {
    printMessage(kMsgDriveNotFound, index, formatEnclosureId(enclosure), sourceEntry->getSlot());
    return -1;
  }
  // Nothing is shown for a drive that is there.
  if (action == kProgressDisplay) return 0;
  std::uint16_t deviceId = 0xFFFF;
  if (source->getDeviceId(&deviceId) != 0) deviceId = 0xFFFF;
  switch (action) {
    case kStop:
      status = source->stopCopyback();
      if (status > 0) printMessageWithStatus(status, 0x36048);
      else printMessage(status != 0 ? 0x36048 : 0x36050);
      return status;
    case kSuspend:
      return suspendOrResume(source, deviceId, kCopybackSuspend, &PhysicalDevice::isCopybackSuspendAllowed,
                             &PhysicalDevice::suspendCopyback);
    case kResume:
      return suspendOrResume(source, deviceId, kCopybackResume, &PhysicalDevice::isCopybackResumeAllowed,
                             &PhysicalDevice::resumeCopyback);
    case kShowProgress: {
      QdxPdProgress progress = {};
      status = source->getOperationProgress(&progress);
      if (status != 0) {
        printMessageWithStatus(status, kMsgOperationFailed, index, "to get progress on PD");
        return status;
      }
      if ((progress.active & kQdxPdOpCopyback) == 0) {
        printMessage(0x36048);
      } else if ((progress.paused & kQdxPdOpCopyback) != 0) {
        printText("PD-Copyback is in Suspend Stage\n");
      } else {
        bool pointInTime = false;
        if (const int read = pointInTimeProgress(adapter, index, &pointInTime)) return read;
        printMessage(0x36046, formatEnclosureId(enclosure), sourceEntry->getSlot(),
                     progressPercent(progress.rebuildProgress),
                     elapsedMinutes(progress.rebuildProgress, progress.rebuildSeconds, pointInTime));
        printTimeLeft(pointInTime, progress.rebuildProgress, progress.rebuildSeconds);
      }
      return 0;
    }
    case kStart: {
      const PdIdListObject* targetEntry = drives->get(1);
      std::uint16_t targetEnclosure = targetEntry->getEnclosureId();
      PhysicalDevice* target = nullptr;
      status = findDrive(*this, controller, manager, &targetEnclosure, targetEntry->getSlot(), &target);
      if (status != 0) return status;
      if (target == nullptr) {
        printMessage(kMsgDriveNotFound, index, formatEnclosureId(targetEnclosure), targetEntry->getSlot());
        return -1;
      }
      // Block sizes that cannot be read pass no size check.
      std::uint16_t sourceSize = 0;
      std::uint16_t targetSize = 0;
      status = source->getLogicalSectorSize(&sourceSize);
      if (status != 0) {
        printDriveUnread(index, enclosure, sourceEntry->getSlot(), status);
        return status;
      }
      status = target->getLogicalSectorSize(&targetSize);
      if (status != 0) {
        printDriveUnread(index, targetEnclosure, targetEntry->getSlot(), status);
        return status;
      }
      if (sourceSize != targetSize) {
        printText("Cannot perform CopyBack operation on drives with different Sector size");
        return -1;
      }
      status = source->startCopyback(target);
      if (status > 0) printMessageWithStatus(status, 0x36047);
      else printMessage(status != 0 ? 0x36047 : 0x36049);
      return status;
    }
    default:
      return -1;
  }
}

int PdClrCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<PdClrParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "PdClrParsedObject *");
    return -1;
  }
  const int index = record->getControllerIndex();
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    printText("Failed To Get Adapter.\n");
    return -1;
  }
  enum : std::uint8_t { kClearStart = 0, kClearStop = 1, kClearShow = 2, kClearDisplay = 3 };
  EnclSlotList* drives = record->getDriveList();
  for (std::uint32_t i = 0; drives != nullptr && i < drives->getCount(); ++i) {
    const EnclSlotId* entry = drives->get(static_cast<std::uint16_t>(i));
    std::uint16_t enclosure = entry->getEnclosureId();
    const std::uint8_t slot = entry->getSlot();
    PhysicalDevice* drive = nullptr;
    int status = findDrive(*this, controller, manager, &enclosure, slot, &drive);
    if (status != 0) return status;
    if (drive == nullptr) {
      printMessage(kMsgDriveNotFound, index, formatEnclosureId(enclosure), slot);
      return -1;
    }
    switch (record->action) {
      case kClearDisplay:
        // Nothing is shown for a drive that is there.
        break;
      case kClearShow: {
        QdxPdProgress progress = {};
        status = drive->getOperationProgress(&progress);
        if (status != 0) {
          printMessageWithStatus(status, kMsgOperationFailed, index, "to get progress on PD");
          return status;
        }
        if ((progress.active & kQdxPdOpClear) == 0) {
          printMessage(0x33200, formatEnclosureId(enclosure), slot);
        } else {
          bool pointInTime = false;
          if (const int read = pointInTimeProgress(adapter, index, &pointInTime)) return read;
          printMessage(0x33201, formatEnclosureId(enclosure), slot, progressPercent(progress.clearProgress),
                       elapsedMinutes(progress.clearProgress, progress.clearSeconds, pointInTime));
          printTimeLeft(pointInTime, progress.clearProgress, progress.clearSeconds);
        }
        break;
      }
      case kClearStart:
        status = drive->startClear();
        if (status > 0) printMessageWithStatus(status, 0x33203, formatEnclosureId(enclosure), slot);
        else printMessage(status != 0 ? 0x33203 : 0x33202, formatEnclosureId(enclosure), slot);
        if (status != 0) return status;
        break;
      case kClearStop:
        status = drive->stopClear();
        if (status > 0) printMessageWithStatus(status, 0x33205, formatEnclosureId(enclosure), slot);
        else printMessage(status != 0 ? 0x33205 : 0x33204, formatEnclosureId(enclosure), slot);
        if (status != 0) return status;
        break;
      default:
        return -1;
    }
  }
  return 0;
}
