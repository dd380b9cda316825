#include "commands/ops/STpdDFFDiagCp.h"

#include <cstring>
#include <memory>
#include <new>

#include "cli/services/ProcessExit.h"
#include "model/element/Adapter.h"
#include "model/provider/AmbrisolDp.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "cli/frontend/KeyValue.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/ReportValues.h"
#include "model/manager/RaidManager.h"
#include "cli/services/SecretWipe.h"
#include "model/request/StpQdxDpParams.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/controller/CtrlCommand.h"
#include "commands/drive/DriveCommandSupport.h"
#include "commands/ops/OpsSupport.h"

namespace {

constexpr std::uint8_t kFrameStp = 8;
constexpr std::uint8_t kFromDrive = 2;
constexpr std::uint32_t kStpAnswerValue = 0x11;
constexpr std::size_t kKeyLength = 16;
constexpr std::uint8_t kSas = 2;
constexpr std::uint8_t kSata = 3;
// The answer of a drive's error-log collection for a drive that is no
// solid-state SAS or SATA drive.
constexpr int kNotSolidState = 61;
// SMART READ LOG names its length in one byte of sectors.
constexpr std::uint32_t kMaxLogSectors = 255;

struct SmartLogRow {
  std::uint8_t address;
  const char* description;
};

constexpr SmartLogRow kSmartLogDirectoryTable[] = {
    {0x01, "Summary SMART error log for SSD \n"},
    {0x02, "Comprehensive SMART Error Log for SSD \n"},
    {0x03, "Extended Comprehensive SMART Error Log for  SSD \n"},
    {0x04, "Device Statistics for SSD \n"},
    {0x06, "SMART Self Test Log for SSD \n"},
    {0x07, "Extended SMART Self Test Log for SSD \n"},
    {0x09, "Selective Self Test Log for SSD \n"},
    {0x10, "NCQ Command Error log \n"},
    {0xA8, "Grown Defect list \n"},
    {0xB7, "SSD event log \n"},
};

// The value of an option as the drive loop reads it: the first item of the
// key, cut at its first comma.
std::string optionText(CmdObject* command, std::uint16_t key) {
  std::string text = ops::keyText(command, key);
  const std::size_t comma = text.find(',');
  if (comma != std::string::npos) text.resize(comma);
  return text;
}

// A decimal option checked whole: false for a text that is no number.
bool optionNumber(CmdObject* command, std::uint16_t key, long long* out) {
  *out = 0;
  if (!ops::hasKey(command, key)) return true;
  return ctrlcmd::parseWhole(optionText(command, key), out);
}

[[nodiscard]] int sataLogRead(Controller* controller, std::uint8_t address, std::uint8_t sectors, std::uint8_t* buffer,
                std::uint16_t deviceId) {
  std::uint8_t fis[20] = {};
  fis[0] = 0x27;
  fis[1] = 0x80;
  fis[2] = 0xB0;
  fis[3] = 0xD5;
  fis[4] = address;
  fis[5] = 0x4F;
  fis[6] = 0xC2;
  fis[12] = sectors;
  std::uint8_t answer[20] = {};
  StpQdxDpParams request(kFrameStp, deviceId, fis, sizeof fis, answer,
                         static_cast<std::uint32_t>(sectors) * STpdDFFDiagCp::kSector, buffer, kFromDrive,
                         kStpAnswerValue, 0, 0);
  // The provider refuses a drive id wider than the frame's target byte; the
  // refusal is made here, before anything is sent.
  if (!request.deviceFitsFrame()) return -1;
  return controller->execute(&request);
}

}  // namespace

CommandProcessor* STpdDFFDiagCp::create(unsigned short) { return new (std::nothrow) STpdDFFDiagCp; }

[[gnu::hot]] ArrayList<unsigned short>* STpdDFFDiagCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(TOKEN_CPID_DFFDIAG);
  return ids;
}

short STpdDFFDiagCp::decodeOperation(CmdObject* command) {
  auto has = [command](std::uint16_t key) { return ops::hasKey(command, key); };
  if (has(TOKEN_UNLOCK)) return 1;
  if (has(TOKEN_SHOW)) {
    if (has(TOKEN_SMARTLOG)) return 2;
    if (has(TOKEN_PANICLOG)) {
      if (has(TOKEN_QUERYPLOG)) return 3;
      if (has(TOKEN_EXTRACTSLOT)) return 4;
      if (has(TOKEN_ERASESLOT)) return 5;
      return -1;
    }
    if (has(TOKEN_ERRORLOG)) return 7;
    return -1;
  }
  return has(TOKEN_PANIC) ? 6 : -1;
}

int STpdDFFDiagCp::setResult(int status, const std::string& text) {
  std::string settled = text;
  const std::string errorText = getErrorText(status);
  if (status != 0 && text.empty()) {
    if (failedBefore_ && !statusText->empty()) settled = *statusText;
    else settled = errorText.empty() ? "Show Diagnostic ErrorLog Operation Failed" : errorText;
  } else if (status != 0) {
    if (!errorText.empty()) settled = errorText + ", " + text;
  } else if (text.empty()) {
    settled = "Show Diagnostic ErrorLog Operation Succeeded";
  }
  if (status != 0) failedBefore_ = true;
  setStatus(status, settled);
  return status;
}

int STpdDFFDiagCp::collectErrorLogs(std::string* path, std::uint16_t deviceId, PhysicalDevice* drive) {
  const std::string id = std::to_string(deviceId);
  *path = path->empty() ? id + "_" : *path + "_" + id + "_";
  return drive->collectEventLogs(*responseObject, *path);
}

int STpdDFFDiagCp::dumpSmartLogDirectory(Controller* controller, const std::string& path, std::uint16_t deviceId) {
  text_.clear();
  if (AmbrisolQdxDp::getInstanceForIdType(0xFF) == nullptr) {
    print("QdxDpPtr failed ");
    return -1;
  }
  std::uint8_t directory[kSector] = {};
  if (const int read = sataLogRead(controller, 0x00, 1, directory, deviceId); read != 0) {
    print(report::failedWith("Send Log Directory fail", read) + " \n ");
    return read;
  }
  print(" ---- Passed Directory details --- ");
  print(ctrlcmd::format("Version %x \n", directory[0] | directory[1] << 8));
  int result = 0;
  for (const SmartLogRow& row : kSmartLogDirectoryTable) {
    const std::uint32_t n = static_cast<std::uint32_t>(directory[2 * row.address] | directory[2 * row.address + 1] << 8);
    text_ += ctrlcmd::format("\nLog adress %x, numSectors %x Description %s ", row.address, n, row.description);
    if (n == 0) {
      text_ += "Not Supported.  \n";
      flushText(path, "Data: \n %s");
      continue;
    }
    text_ += "Supported. HexDump below : ";
    // One request reads at most 255 sectors of a log; a longer log is
    // dumped as far as that reaches.
    const std::uint32_t sectors = n < kMaxLogSectors ? n : kMaxLogSectors;
    std::unique_ptr<std::uint8_t[]> log(new (std::nothrow) std::uint8_t[sectors * kSector]());
    const int read =
        log ? sataLogRead(controller, row.address, static_cast<std::uint8_t>(sectors), log.get(), deviceId) : -1;
    if (read != 0) {
      // The log's read that failed, with its status (-1: no buffer for it).
      text_ += report::failedWith("Fail", read) + " \n";
      flushText(path, "\n %s");
      if (result == 0) result = read;
      continue;
    }
    text_ += "Success \n";
    flushText(path);
    for (std::uint32_t s = 0; s < sectors; ++s) {
      text_.assign(1, '\n');
      appendHexDump(log.get() + static_cast<std::size_t>(s) * kSector, 8, kSector);
      flushText(path);
    }
  }
  return result;
}

int STpdDFFDiagCp::process(CpController* controller, ParsedObject* parsed) {
  Controller* ctrl = ops::controllerOf(controller);
  CmdObject* command = ops::commandOf(parsed);
  const std::uint8_t ctrlIndex = getControllerIndex();
  const short operation = decodeOperation(command);
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager == nullptr) return report(-1, ctrlcmd::format("\nAdapter #%d: Failed to get RM instance\n", ctrlIndex));
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr)
    return report(-1, "Failed communicating to adapter...");
  std::uint8_t flashModules = 0;
  if (const int read = adapter->isDriveHealthSupported(&flashModules))
    return report(read, report::failedWith(kCtrlInfoUnread, read));
  if (flashModules != 1) return report(-1, "Unsupported Command");

  // Options the whole command shares are checked before any drive is
  // touched: a key shorter than the cipher's, a level or slot beyond its
  // range, an extraction with nowhere to write.
  long long level = 0, extractSlot = 0, eraseSlot = 0;
  std::string key;
  if (operation == 1) {
    key = optionText(command, TOKEN_SECURITYKEY);
    if (key.size() < kKeyLength) {
      wipe(key);
      return report(-1, "Security key must be at least 16 characters");
    }
    if (!optionNumber(command, TOKEN_LEVEL, &level) || level < 0 || level > 255) {
      wipe(key);
      return report(-1, "Invalid unlock level");
    }
  }
  if (!optionNumber(command, TOKEN_EXTRACTSLOT, &extractSlot) || !optionNumber(command, TOKEN_ERASESLOT, &eraseSlot))
    return report(-1, "Invalid Slot");
  if (operation == 4 && optionText(command, TOKEN_FILEPATH).empty()) return report(-1, "File option is missing");
  std::uint8_t key16[kKeyLength] = {};
  if (operation == 1) {
    std::memcpy(key16, key.data(), kKeyLength);
    wipe(key);
  }

  auto* drives = new (std::nothrow) ArrayList<PhysicalDevice*>(8);
  if (drives == nullptr) return report(-1, "Memory allocation error");
  int selected = selectDrives(controller, command, drives);
  if (selected != 0) {
    delete drives;
    std::memset(key16, 0, sizeof key16);
    return selected;
  }

  int statusByte = detailedStatus->isEmpty() ? 0 : 255;
  // The run ends with its first failure.
  auto fail = [&statusByte](int status) {
    if (statusByte == 0) statusByte = status;
  };
  std::string description;
  int ended = 0;
  bool loopLeft = false;
  for (std::uint32_t i = 0; i < drives->getCount() && !loopLeft; ++i) {
    PhysicalDevice* drive = drives->get(static_cast<std::uint16_t>(i));
    std::uint16_t deviceId = 0;
    const std::string path = drivecmd::drivePath(ctrlIndex, drive);
    // The commands below go to the device id read here; the drive was
    // selected by its own address, which needs no resolving.
    const int read = drive->getDeviceId(&deviceId);
    if (read != 0) {
      fail(255);
      addDriveStatusRow(path, kDriveInfoUnread, read);
      ended = read;
      loopLeft = true;
      break;
    }
    std::string output = optionText(command, TOKEN_FILEPATH);
    std::uint8_t interface = 0;
    if (int r = drive->getInterfaceType(&interface); r != 0) {
      fail(255);
      addDriveStatusRow(path, kDriveInfoUnread, r);
      ended = r;
      loopLeft = true;
      break;
    }
    if (operation != 7) print(ctrlcmd::format("Device Id: %x \n", deviceId));
    fileFailed_ = false;
    failedTransfer_.clear();
    failedTransferStatus_ = 0;
    int result = 0;
    const char* failure = nullptr;
    bool errorLogDump = false;
    switch (operation) {
      case 1:
        print("Unlocking diagnostic pages... ");
        result = unlockDiagnostics(ctrl, deviceId, key16, static_cast<std::uint8_t>(level));
        failure = "Unlock diagnostic pages failed";
        break;
      case 2:
        print("Dumping supported SMART Log pages... ");
        if (interface == kSas) {
          errorLogDump = true;
        } else if (interface == kSata) {
          result = dumpSmartLogDirectory(ctrl, output, deviceId);
          failure = "Dump SMART log pages failed";
        } else {
          report(-1, ctrlcmd::format("Option not supported for Drive %d", deviceId));
          fail(255);
        }
        break;
      case 3:
        print("QUERYING PANIC Log pages... ");
        result = queryPanicLog(ctrl, output, deviceId);
        failure = "Panic log query failed";
        break;
      case 4:
        print("EXTRACTING PANIC Log pages...");
        // Extraction rows are made by the extraction itself.
        if (const int extracted = extractPanicLog(
                ctrl, output + ctrlcmd::format("_%d_%lld", deviceId, extractSlot), deviceId, extractSlot, path);
            extracted != 0)
          fail(processExitStatus(extracted));
        break;
      case 5:
        print("ERASING PANIC Log pages... ");
        result = erasePanicLog(ctrl, output, deviceId, eraseSlot);
        failure = "Panic log erase failed";
        break;
      case 6:
        print("CREATING PANIC Log pages... ");
        result = createPanicLog(ctrl, deviceId);
        failure = "Panic log creation failed";
        break;
      case 7:
        if (interface == kSas || interface == kSata) {
          errorLogDump = true;
        } else {
          report(-1, ctrlcmd::format("Option not supported for Drive %d", deviceId));
          fail(255);
        }
        break;
      default:
        print(" Invalid option ");
        break;
    }
    finishFileText();
    if (errorLogDump) {
      result = collectErrorLogs(&output, deviceId, drive);
      *operationName = "Show Diagnostic ErrorLog Operation";
      if (result == -1 || result == kNotSolidState) {
        setResult(result, result == -1 ? "Failed to open file for dumping logs" : "");
        fail(255);
        description = *statusText;
      } else if (result != 0) {
        // A log the drive did not give: the row names the read, and the run
        // ends with its status (the status's firmware text names nothing).
        fail(processExitStatus(result));
        addDriveStatusRow(path, "Failed to read the drive's error logs", result);
      }
    } else if (failure != nullptr && (result != 0 || fileFailed_)) {
      // The run ends with the status its row gives.
      fail(result != 0 ? processExitStatus(result) : 255);
      const std::string message =
          fileFailed_ ? std::string("Failed to write the output file") : driveFailure(failure, result);
      addDriveStatusRow(path, message, result != 0 ? result : -1);
    }
  }
  std::memset(key16, 0, sizeof key16);
  delete drives;
  if (loopLeft) return ended;
  report(statusByte, description);
  return statusByte;
}
