#include "CpMgmt/CmdPro/AdPrCp.h"

#include <ctime>

#include "model/element/Adapter.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/ReportValues.h"
#include "model/element/RaidElementId.h"
#include "model/manager/RaidManager.h"
#include "model/element/VirtualDisk.h"
#include "qdx/QdxSchedules.h"

using legacycp::format;
using legacycp::text;

namespace {

enum Token : std::uint16_t {
  kEnableAuto = 255, kEnableManual = 256, kDisable = 270, kStart = 148, kStop = 149, kSuspend = 139,
  kResume = 152, kInfo = 258, kSsdOn = 469, kSsdOff = 470, kSetDelay = 259, kStartTime = 337, kMaxPds = 260,
};

constexpr int kPrStopped = 39;
constexpr int kPrBlocked = 88;
constexpr std::uint16_t kOnline = 24;
constexpr std::uint32_t kUnset = 0xFFFFFFFFu;

// Opens the RAID manager and its adapter after the record test, with the
// refresh's result ignored; -1 after the message.
[[nodiscard]] int openIgnoringRefresh(CpController* controller, std::uint8_t index, SnapShotRaidManager** manager,
                        Adapter** adapter) {
  RaidManager* rm = RaidManager::getInstance(legacycp::controllerOf(controller));
  auto* snapshot = dynamic_cast<SnapShotRaidManager*>(rm);
  if (snapshot == nullptr) {
    printMessage(0x30021, index);
    return -1;
  }
  // What a refresh could not read is read again when asked; the adapter
  // is checked next.
  (void)snapshot->refresh();
  if (snapshot->getAdapter(adapter) != 0 || *adapter == nullptr) {
    printMessage(0x30023, index);
    return -1;
  }
  *manager = snapshot;
  return 0;
}

}  // namespace

int AdpPatrolReadCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<AdpPrParsedObject*>(command);
  const std::uint8_t index = static_cast<std::uint8_t>(legacyControllerIndex(controller, command));
  if (record == nullptr) {
    printMessage(0x11, index, "AdpPrParsedObject *");
    return -1;
  }
  SnapShotRaidManager* manager = nullptr;
  Adapter* adapter = nullptr;
  if (openIgnoringRefresh(controller, index, &manager, &adapter) != 0) return -1;

  int status = 0;
  switch (record->getAction()) {
    case kEnableAuto:
    case kEnableManual:
    case kDisable: {
      const int mode = record->getAction() == kEnableAuto ? 0 : record->getAction() == kEnableManual ? 1 : 2;
      static const char* const kModes[] = {"AUTO", "MANUAL", "DISABLED"};
      status = adapter->setPrMode(mode);
      if (status == 0) printMessage(0x31b00, index, kModes[mode]);
      else if (status > 0) legacy::printMessageWithStatus(status, 0x31b01, index);
      else printMessage(0x31b01, index);
      return status;
    }
    case kSsdOn:
    case kSsdOff: {
      const bool on = record->getAction() == kSsdOn;
      status = adapter->setPrSsdMode(on ? 1 : 0);
      if (status == 0) printMessage(0x31b11, index, on ? "ENABLED" : "DISABLED");
      else if (status > 0) legacy::printMessageWithStatus(status, 0x31b12, index);
      else printMessage(0x31b12, index);
      return status;
    }
    case kStart:
      status = adapter->startPr();
      if (status > 0 && status != kPrBlocked) legacy::printMessageWithStatus(status, 0x31b03, index);
      else printMessage(status == 0 ? 0x31b02 : status == kPrBlocked ? 0x31b13 : 0x31b03, index);
      return status;
    case kStop:
    {
      // A state that cannot be read is no answer that nothing runs.
      QdxPrStatus pr{};
      if (const int read = adapter->getPrStatus(&pr); read != 0) {
        legacy::printReadFailure(index, "Failed to get the patrol read status", read);
        return read;
      }
      if (pr.state == 0) {
        text("No Patrol Read is in progress\n");
        return 0;
      }
    }
      status = adapter->stopPr();
      if (status > 0 && status != kPrStopped) legacy::printMessageWithStatus(status, 0x31b05, index);
      else printMessage(status == 0 || status == kPrStopped ? 0x31b04 : 0x31b05, index);
      return status;
    case kSuspend:
    case kResume: {
      std::uint8_t supported = 0;
      if (int s = adapter->isSuspendResumeBgOpsSupported(&supported)) return s;
      if (supported != 1) {
        text("FW Not Allowed Suspend-Resume on BG Operations.\n");
        return -1;
      }
      const bool suspend = record->getAction() == kSuspend;
      status = suspend ? adapter->suspendPr() : adapter->resumePr();
      if (status == 0) {
        text(suspend ? "Patrol Read Suspend Successfull." : "Patrol Read Resume Successfull.");
        text("\n");
      } else {
        text(suspend ? "Patrol Read Suspend Fail retCode = 0x" : "Patrol Read Resume Fail retCode = 0x");
        printMessage(0x4, status);
        text("\n");
      }
      return status;
    }
    case kStartTime:
      status = adapter->setPrStartTime(record->getStartTime());
      if (status > 0) legacy::printMessageWithStatus(status, 0x31b14, index);
      else printMessage(status == 0 ? 0x31b15 : 0x31b14, index);
      return status;
    case kMaxPds:
      status = adapter->setMaxConcurrentPD(record->getNumber());
      if (status > 0) legacy::printMessageWithStatus(status, 0x31b16, index);
      else printMessage(status == 0 ? 0x31b17 : 0x31b16, index);
      return status;
    case kSetDelay: {
      const int seconds = record->getNumber() == 0 ? -1 : static_cast<int>(record->getNumber()) * 3600;
      status = adapter->setPrExecDelay(seconds);
      if (status != 0) {
        legacy::printMessageWithStatus(status, 0x31b0f, index);
        return status;
      }
      const std::string delay = seconds == -1 ? std::string("Immediate") : format("%d hours", seconds / 3600);
      printMessage(0x31b0d, index, delay.c_str());
      return 0;
    }
    case kInfo: return showInfo(manager, adapter, index);
    default:
      printMessage(0x13);
      return -1;
  }
}

int AdpPatrolReadCp::showInfo(SnapShotRaidManager* manager, Adapter* adapter, std::uint8_t index) {
  printMessage(0x31b06, index);
  // The settings rows come from the patrol-read properties, the iterations
  // and the state from the status record, the SSD mode also from the
  // controller properties: a record that cannot be read is named, its rows
  // read Unread, and the others are still shown. The first failure is the
  // result.
  FirstFailure result;
  std::tm start{};
  const int settings = adapter->getPatrolReadSchedStartTime(&start);
  if (settings != 0) {
    legacy::printReadFailure(index, "Failed to get the patrol read properties", settings);
    result.note(settings);
  }
  QdxPrStatus pr{};
  const int prRead = adapter->getPrStatus(&pr);
  if (prRead != 0) {
    legacy::printReadFailure(index, "Failed to get the patrol read status", prRead);
    result.note(prRead);
  }
  std::uint8_t ssdMode = 0;
  // Without the patrol-read properties the SSD mode is not asked for: the
  // request that failed is not sent again.
  const int ssdRead = settings != 0 ? settings : adapter->getPrSsdMode(&ssdMode);
  if (settings == 0 && ssdRead != 0) {
    legacy::printReadFailure(index, "Failed to get the controller properties", ssdRead);
    result.note(ssdRead);
  }
  static const char* const kModes[] = {"Auto", "Manual", "Disabled"};
  if (settings != 0) {
    printMessage(0x31b07, report::kUnread);
    printMessage(0x31b08, report::kUnread);
  } else {
    // Both fields come from the record read above.
    std::uint8_t mode = 0;
    const int modeRead = adapter->getPrMode(&mode);
    if (modeRead != 0) result.note(modeRead);
    else if (mode > 2) result.note(-1);
    printMessage(0x31b07, modeRead != 0 ? report::kUnread : mode <= 2 ? kModes[mode] : "Unknown");
    int delay = 0;
    const int delayRead = adapter->getPrExecDelay(&delay);
    if (delayRead != 0) {
      printMessage(0x31b08, report::kUnread);
      result.note(delayRead);
    } else if (delay == 0) {
      printMessage(0x31b08, "Unknown");
      result.note(-1);
    } else if (delay == -1) {
      printMessage(0x31b08, "Continuous");
    } else {
      printMessage(0x31b09, delay / 3600);
    }
  }
  if (prRead != 0) {
    text(std::string("Number of iterations completed: ") + report::kUnread + " \n");
  } else {
    printMessage(0x31b0a, static_cast<unsigned long>(pr.numIterations));
  }
  if (settings == 0) {
    printMessage(0x31b23, start.tm_mon + 1, start.tm_mday, start.tm_year + 1900, start.tm_hour);
  } else {
    legacycp::unreadRow(0x31b23);
  }
  const int state = prRead == 0 ? pr.state : -1;
  // Whether the patrol read is suspended is read off the online drives: a
  // drive that cannot be read is named, and the state is shown without it,
  // which fails the display.
  bool suspended = false;
  ArrayList<PhysicalDevice*>* drives = nullptr;
  if (prRead == 0 && state > 2 && state != 255) {
    if (const int read = manager->getAllPds(&drives); read != 0) {
      legacy::printReadFailure(index, "Failed to get the PD list", read);
      result.note(read);
    }
  }
  for (std::uint32_t i = 0; drives != nullptr && i < drives->getCount() && !suspended; ++i) {
    PhysicalDevice* drive = drives->get(static_cast<std::uint16_t>(i));
    std::uint16_t firmwareState = 0;
    std::uint8_t progress[32] = {};
    if (drive == nullptr) continue;
    int read = drive->getFirmwareState(&firmwareState);
    if (read == 0 && firmwareState != kOnline) continue;
    if (read == 0) read = drive->getOperationProgress(progress);
    if (read != 0) {
      result.note(legacy::printDriveUnread(index, drive, read));
      continue;
    }
    suspended = (progress[0] & 0x02) && (progress[16] & 0x02);
  }
  if (prRead != 0) {
    printMessage(0x31b0b, report::kUnread);
  } else if (suspended) {
    printMessage(0x31b0b, "Suspend");
  } else {
    const char* text = state == 0 ? "Stopped" : state == 1 ? "Ready" : state == 2 ? "Active" : state == 255 ? "Aborted" : "Unknown";
    printMessage(0x31b0b, text);
    if (state == 2) printMessage(0x31b0c, index, static_cast<int>(pr.numPdsDone));
  }
  printMessage(0x31b10, ssdRead != 0 ? report::kUnread : ssdMode != 0 ? "Enabled" : "Disabled");
  return result.get();
}

const char* AdpCCSchedulingCp::stateText(std::uint8_t state) {
  switch (state) {
    case 0: return "Stopped";
    case 1: return "Ready";
    case 2: return "Active";
    case 255: return "Aborted";
    default: return "Unknown";
  }
}

const char* AdpCCSchedulingCp::modeText(std::uint32_t mode) {
  switch (mode) {
    case 0: return "Disabled";
    case 1: return "Sequential";
    case 2: return "Concurrent";
    default: return "Invalid";
  }
}

int AdpCCSchedulingCp::process(CpController* controller, ParsedObject* command) {
  const std::uint8_t index = static_cast<std::uint8_t>(legacyControllerIndex(controller, command));
  SnapShotRaidManager* manager = nullptr;
  Adapter* adapter = nullptr;
  if (openIgnoringRefresh(controller, index, &manager, &adapter) != 0) return -1;
  if (adapter->isCcScheduleSupported() == 0) {
    printMessage(0x31b2f, index);
    return -1;
  }
  auto* record = dynamic_cast<AdpCCSchedParsedObject*>(command);
  if (record == nullptr) {
    printMessage(0x11, index, "AdpCcScParsedObject *");
    return -1;
  }
  const std::uint32_t operation = record->getOperation();
  if (operation > 3) return -1;
  if (openIgnoringRefresh(controller, index, &manager, &adapter) != 0) return -1;

  const std::uint32_t hours = record->getDelay();
  if (operation == 1) {
    const std::uint32_t mode = record->getMode();
    if (mode >= 3) {
      printMessage(0x31b28);
      return -1;
    }
    ArrayList<unsigned short> excluded(4);
    const ArrayList<std::uint8_t>* listed = record->getExcludedLdList();
    if (mode != 0 && listed != nullptr) {
      std::uint16_t count = 0;
      if (const int counted = legacy::readVdCount(manager, index, &count); counted != 0) return counted;
      if (count == 0) {
        printMessage(0x19, index);
        return -1;
      }
      // A list that cannot be read is named, not taken for no drive.
      ArrayList<VirtualDisk*>* vds = nullptr;
      if (const int read = legacy::readSortedVdList(manager, &vds); read != 0) return read;
      for (std::uint32_t i = 0; i < listed->getCount(); ++i) {
        const std::uint8_t target = listed->get(static_cast<std::uint16_t>(i));
        bool found = false;
        for (std::uint32_t v = 0; v < vds->getCount() && !found; ++v) {
          VirtualDisk* vd = vds->get(static_cast<std::uint16_t>(v));
          auto* id = vd != nullptr ? dynamic_cast<VdId*>(vd->getId()) : nullptr;
          found = id != nullptr && id->getTargetId() == target;
        }
        bool present = false;
        if (const int read = legacy::readVdPresent(manager, target, 0, index, &present); read != 0) return read;
        if (!present || !found) {
          printMessage(0x32005, index, target);
          return -1;
        }
        excluded.add(target);
      }
    }
    std::uint32_t delay = kUnset;
    if (hours != kUnset) {
      // A delay that does not fit the controller's field in seconds is refused.
      if (hours > (kUnset - 1) / 3600) {
        printMessage(0x13);
        return -1;
      }
      delay = hours * 3600;
    }
    const int status = adapter->setCcSchedMode(static_cast<std::uint8_t>(mode),
                                               mode != 0 && listed != nullptr ? &excluded : nullptr,
                                               record->getStartTime(), delay);
    if (status > 0) legacy::printMessageWithStatus(status, 0x31b29, index);
    else if (status != 0) printMessage(0x31b29, index);
    else printMessage(0x31b2a, index, modeText(mode));
    return status;
  }
  if (operation == 2) {
    const int status = adapter->setCcScStartTime(record->getStartTime());
    if (status > 0) legacy::printMessageWithStatus(status, 0x31b2b, index);
    else printMessage(status == 0 ? 0x31b2c : 0x31b2b, index);
    return status;
  }
  if (operation == 3) {
    if (hours == kUnset || hours > (kUnset - 1) / 3600) {
      printMessage(0x13);
      return -1;
    }
    const std::uint32_t seconds = hours * 3600;
    const int status = adapter->setCcScExecDelay(seconds);
    if (status != 0) {
      legacy::printMessageWithStatus(status, 0x31b2d, index);
      return status;
    }
    const std::string text = seconds == 0 ? std::string("Continuous") : format("%u hours", seconds / 3600);
    printMessage(0x31b2e, index, text.c_str());
    return 0;
  }

  std::uint8_t mode = 255, state = 0, done = 0;
  std::uint32_t delay = kUnset, iterations = 0;
  std::tm start{};
  ArrayList<unsigned short> excluded(4);
  // The schedule's first read that fails is named with its status.
  int read = adapter->getCcSchedMode(&mode);
  if (read == 0) read = adapter->getCcSchedExecDelay(&delay);
  if (read == 0) read = adapter->getCcSchedStartTime(&start);
  if (read == 0) read = adapter->getCcSchedState(&state);
  if (read == 0) read = adapter->getCcSchedNumIteration(&iterations);
  if (read == 0) read = adapter->getCcSchedNumLdDone(&done);
  if (read == 0) read = adapter->getCcSchedExcludedLdList(&excluded);
  if (read != 0) {
    legacy::printMessageWithStatus(read, 0x31b20, index);
    return read;
  }
  printMessage(0x12, index);
  printMessage(0x31b21, modeText(mode));
  const std::string delayText = delay == kUnset ? std::string("Continuous") : format("%lu", static_cast<unsigned long>(delay / 3600));
  printMessage(0x31b22, delayText.c_str());
  printMessage(0x31b23, start.tm_mon + 1, start.tm_mday, start.tm_year + 1900, start.tm_hour);
  printMessage(0x31b24, stateText(state));
  printMessage(0x31b25, static_cast<unsigned long>(iterations));
  printMessage(0x31b26, done);
  printMessage(0x31b27);
  if (excluded.getCount() == 0) {
    text("None");
  } else {
    for (std::uint32_t i = 0; i < excluded.getCount(); ++i) {
      if (i != 0) text(", ");
      printMessage(0x3, excluded.get(static_cast<std::uint16_t>(i)));
    }
    text("\n");
  }
  return 0;
}
