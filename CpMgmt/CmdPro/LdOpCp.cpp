#include "CpMgmt/CmdPro/LdOpCp.h"

#include <cstdio>

#include "model/element/Adapter.h"
#include "cli/framework/CpController.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "model/element/ReportValues.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/manager/RaidManager.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"

using namespace legacy;

namespace {

constexpr std::uint16_t kCommandCc = 24;
constexpr std::uint16_t kCommandInit = 25;
constexpr std::uint16_t kCommandBgi = 26;

constexpr std::uint16_t kStart = 148;
constexpr std::uint16_t kStop = 149;
constexpr std::uint16_t kSuspend = 139;
constexpr std::uint16_t kResume = 152;
constexpr std::uint16_t kShowProgress = 271;
constexpr std::uint16_t kProgressDisplay = 272;
constexpr std::uint16_t kEnable = 269;
constexpr std::uint16_t kDisable = 270;
constexpr std::uint16_t kGetSetting = 279;

constexpr std::uint32_t kOpCc = 0x01;
constexpr std::uint32_t kOpBgi = 0x02;
constexpr std::uint32_t kOpInit = 0x04;

constexpr std::uint32_t kMsgSuccess = 0x32300;
constexpr std::uint32_t kMsgFailed = 0x32301;
constexpr std::uint32_t kMsgNoProgress = 0x32317;

void printOutcome(int status) {
  if (status > 0) printMessageWithStatus(status, kMsgFailed);
  else printMessage(status == 0 ? kMsgSuccess : kMsgFailed);
}

void printNumberLine(const char* text, int number) {
  printText(text);
  printMessage(kMsgNumber, number);
  printMessage(kMsgNewline);
}

}  // namespace

void LdOperationCp::formatTimeLeft(std::uint16_t progress, std::uint16_t secondsPerPercent, char* text128) {
  legacy::formatTimeLeft(progress, secondsPerPercent, text128);
}

int LdOperationCp::handleDrive(LdOperationParsedObject* record, Adapter* adapter, VirtualDisk* vd,
                               std::uint8_t number) {
  const int index = record->getControllerIndex();
  const int targetId = vdTargetIdOf(vd);
  const std::uint16_t command = record->getCommandId();
  const int vdNumber = number;
  switch (record->getAction()) {
    case kStart: {
      int status = 0;
      if (command == kCommandCc) {
        // A permission word that cannot be read starts nothing; the drive
        // ends with the read's status, and the read is named rather than
        // the check called not possible.
        std::uint8_t allowed = 0;
        const int asked = vd->isConsistencyCheckAllowed(&allowed);
        if (asked != 0) {
          printMessageWithStatus(asked, 0x32105, index, vdNumber);
          return asked;
        }
        if (allowed == 0) {
          printMessage(0x36042, index, vdNumber);
          return -1;
        }
        std::uint8_t consistent = 0;
        if (const int read = vd->isConsistent(&consistent); read != 0) {
          printMessageWithStatus(read, 0x32105, index, vdNumber);
          return read;
        }
        if (consistent == 0 && record->force == 0) {
          printMessage(0x36041);
          return -1;
        }
        status = vd->startConsistencyCheck();
        printMessage(0x32302, vdNumber, targetId);
      } else if (command == kCommandInit) {
        status = record->full != 0 ? vd->startFullInit() : vd->startFastInit();
        printMessage(0x32303, vdNumber, targetId);
      } else {
        return -1;
      }
      printOutcome(status);
      return status;
    }
    case kStop: {
      progress_ = {};
      if (const int read = vd->getProgress(&progress_); read != 0) {
        printMessageWithStatus(read, kMsgNoProgress, vdNumber);
        return read;
      }
      int status = 0;
      if (command == kCommandCc) {
        if ((progress_.activeOperations & kOpCc) == 0) {
          printMessage(0x32307, vdNumber);
          return 0;
        }
        status = vd->stopConsistencyCheck();
        printMessage(0x32304, vdNumber, targetId);
      } else if (command == kCommandBgi) {
        if ((progress_.activeOperations & kOpBgi) == 0) {
          printMessage(0x3230B, vdNumber);
          return 0;
        }
        status = vd->stopConsistencyCheck();
        printMessage(0x3231A, vdNumber, targetId);
      } else {
        if ((progress_.activeOperations & kOpInit) == 0) {
          printMessage(0x32309, vdNumber);
          return 0;
        }
        status = vd->stopInit();
        printMessage(0x32305, vdNumber, targetId);
      }
      printOutcome(status);
      return status;
    }
    case kShowProgress: {
      progress_ = {};
      if (const int read = vd->getProgress(&progress_); read != 0) {
        printMessageWithStatus(read, kMsgNoProgress, vdNumber);
        return read;
      }
      bool pointInTime = false;
      if (const int read = pointInTimeProgress(adapter, index, &pointInTime)) return read;
      const QdxProgressValue* value = nullptr;
      if (command == kCommandCc) {
        if ((progress_.activeOperations & kOpCc) == 0) {
          printMessage(0x32307, vdNumber);
          return 0;
        }
        if ((progress_.pausedOperations & kOpCc) != 0) {
          printText("LD-CC is in Suspend Stage\n");
          return 0;
        }
        value = &progress_.cc;
        printMessage(0x32306, vdNumber, targetId, progressPercent(value->progress), elapsedMinutes(value->progress, value->seconds, pointInTime));
      } else if (command == kCommandInit) {
        if ((progress_.activeOperations & kOpInit) == 0) {
          printMessage(0x32309, vdNumber);
          return 0;
        }
        value = &progress_.init;
        printMessage(0x32308, vdNumber, targetId, progressPercent(value->progress), elapsedMinutes(value->progress, value->seconds, pointInTime));
      } else {
        if ((progress_.activeOperations & kOpBgi) == 0) {
          printMessage(0x3230B, vdNumber);
          return 0;
        }
        if ((progress_.pausedOperations & kOpBgi) != 0) {
          printText("LD-BGI is in Suspend Stage\n");
          return 0;
        }
        value = &progress_.bgi;
        printMessage(0x3230A, vdNumber, targetId, progressPercent(value->progress), elapsedMinutes(value->progress, value->seconds, pointInTime));
      }
      printTimeLeft(pointInTime, value->progress, value->seconds);
      return 0;
    }
    case kEnable:
    case kDisable: {
      const bool disable = record->getAction() == kDisable;
      if (const int begun = vd->beginUpdate(); begun != 0) {
        printMessageWithStatus(begun, 0x32105, index, vdNumber);
        return begun;
      }
      int status = vd->setBgiDisabled(disable ? 1 : 0);
      if (status == 0) status = vd->endUpdate();
      if (status != 0) {
        printMessageWithStatus(status, 0x32310, disable ? "Disable" : "Enable", vdNumber, index);
      } else {
        printMessage(0x32311, disable ? "Disabled" : "Enabled", vdNumber, targetId, index);
      }
      return status;
    }
    case kGetSetting: {
      std::uint8_t disabled = 0;
      if (const int read = vd->getBgiDisabled(&disabled); read != 0) {
        printMessageWithStatus(read, 0x32105, index, vdNumber);
        return read;
      }
      printMessage(0x32319, disabled != 0 ? "Disabled" : "Enabled", vdNumber, targetId, index);
      return 0;
    }
    case kSuspend:
    case kResume: {
      std::uint32_t allowed = 0;
      if (const int read = vd->getAllowedOperations(&allowed); read != 0) {
        printText(report::failedWith("Fail to Get VD Allowed operation. VD = " + std::to_string(vdNumber), read) + "\n");
        return read;
      }
      if (command == kCommandInit) return 0;
      const bool suspend = record->getAction() == kSuspend;
      const std::uint32_t bit = suspend ? 0x02 : 0x04;
      if (((allowed >> 16) & bit) == 0) {
        printNumberLine(suspend ? "CC/BGI Suspend not allowed operation on this VD = "
                                : "CC/BGI Resume not allowed operation on this VD = ",
                        vdNumber);
        return -1;
      }
      const int status = suspend ? vd->suspendBackgroundOperation() : vd->resumeBackgroundOperation();
      char text[100] = {};
      const char* what = suspend ? (status != 0 ? "CC/BGI Suspend operation failed on VD"
                                                : "CC/BGI Suspend operation successful on VD")
                                 : (status != 0 ? "CC/BGI Resume operation failed on VD"
                                                : "CC/BGI Resume operation successful on VD");
      if (status != 0) {
        std::snprintf(text, sizeof text, "%s - %u retCode = 0x%X", what, static_cast<unsigned>(number),
                      static_cast<unsigned>(status));
      } else {
        std::snprintf(text, sizeof text, "%s - %u ", what, static_cast<unsigned>(number));
      }
      printText(text);
      printMessage(kMsgNewline);
      return status;
    }
    default:
      return -1;
  }
}

int LdOperationCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<LdOperationParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "LdOperationParsedObject");
    return -1;
  }
  const int index = record->getControllerIndex();
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  std::uint16_t vdCount = 0;
  if (const int counted = legacy::readVdCount(manager, index, &vdCount); counted != 0) return counted;
  const VdSelection selection(record, vdCount);
  Adapter* adapter = nullptr;
  int status = manager->getAdapter(&adapter);
  if (status != 0 || adapter == nullptr) {
    printText("Failed To Get Adapter.\n");
    return status != 0 ? status : -1;
  }
  if (record->getAction() == kSuspend || record->getAction() == kResume) {
    std::uint8_t supported = 0;
    status = adapter->isSuspendResumeBgOpsSupported(&supported);
    if (status != 0) return status;
    if (supported != 1) {
      printText("FW Not Allowed Suspend-Resume on BG Operations.\n");
      return -1;
    }
  }
  if (vdCount == 0) {
    printMessage(kMsgNoVd, index);
    return -1;
  }
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int listed = readSortedVdList(manager, &vds); listed != 0) return listed;
  // A number that names no drive changes none of them.
  if (record->getAction() != kShowProgress && record->getAction() != kProgressDisplay) {
    if (const int missing = requireListedVds(manager, selection, vds, index); missing != 0) return missing;
  }
  // Every named drive is handled; the first failure is the result.
  FirstFailure result;
  for (std::uint16_t i = 0; i < selection.count(); ++i) {
    const std::uint8_t number = selection.numberAt(i, vds);
    if (const int listed = checkListedVd(manager, selection, number, index); listed != 0) {
      result.note(listed);
      continue;
    }
    VirtualDisk* vd = nullptr;
    status = vdFromManager(manager, number, &vd);
    if (status != 0) {
      result.note(status);
      continue;
    }
    // A drive that is there shows nothing with -ProgDsply.
    if (record->getAction() == kProgressDisplay) continue;
    result.note(handleDrive(record, adapter, vd, number));
  }
  return result.get();
}
