// Controller time, PCI address, immediate IO, large queue depth, large IO
// support, online controller reset, maintenance mode, the SBR dump and the
// firmware debug option.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "model/element/Adapter.h"
#include "cli/services/CalendarDate.h"
#include "model/controller/Controller.h"
#include "cli/frontend/KeyValue.h"
#include "cli/framework/RVCliRootCp.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/services/ReportOutput.h"
#include "commands/controller/CtrlBranches.h"
#include "cli/services/TypedNumber.h"

using ctrlcmd::format;

namespace {

// Handles the controller's clock, its on/off modes, the SBR dump and the debug option, partly
// through the adapter and partly with firmware commands sent directly. The on/off modes share two
// helpers that take the capability, the adapter method and the meaning of a set bit. The setters
// validate before they look at run.checking, so a checking run reports bad input and sends
// nothing. Setting the time also advances run.position over the items it has used.
constexpr std::uint32_t kTimeGet = 0x01080101;
constexpr std::uint32_t kTimeSet = 0x01080102;
constexpr std::uint32_t kSbrRead = 0x010EE100;
constexpr std::size_t kSbrHeader = 7;
constexpr std::size_t kSbrData = 256;

// Layout exchanged with the firmware: the year in bytes 0 and 1, then one byte for each field,
// with byte 7 filling up the eight. The order of the members must not change.
struct ControllerTime {
  std::uint16_t year;
  std::uint8_t month, day, hour, minute, second, unused;
};
// The structure is sent and received as raw memory, so padding or an added member has to stop the
// build.
static_assert(sizeof(ControllerTime) == 8);

std::string timeText(const ControllerTime& t) {
  return format("%02d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// With setMeansOff the stored bit is a disable flag and 0 prints ON; without it 1 prints ON. A
// value such as 2 prints OFF either way.
void onOffBit(CtrlCommand& run, const char* name, bool supported, const char* unsupportedText,
              int (Adapter::*get)(std::uint8_t*), bool setMeansOff, const char* failure) {
  if (!supported) return run.unsupported(name, unsupportedText);
  std::uint8_t value = 0;
  const int status = (run.adapter->*get)(&value);
  const bool on = setMeansOff ? value == 0 : value == 1;
  run.addResult(name, status, on ? "ON" : "OFF", failure);
}

void setOnOffBit(CtrlCommand& run, const char* name, bool supported, const char* unsupportedText,
                 int (Adapter::*set)(std::uint8_t), bool setMeansOff, const char* failure) {
  if (!supported) return run.unsupported(name, unsupportedText);
  const int on = run.choice(name, {"OFF", "ON"});
  // The refusal must be caught before the inversion below, since !(-1) is 0 and would be sent as
  // ON for an inverted setting.
  if (on < 0 || run.checking) return;
  // Mirrors onOffBit. For ocr=off, on is 0 and setMeansOff is true, so the bit sent is 1; for
  // largeqd=on the bit is sent as it is, 1.
  const std::uint8_t bit = static_cast<std::uint8_t>(setMeansOff ? !on : on);
  const int status = (run.adapter->*set)(bit);
  run.addResult(name, status, run.text, failure);
}

}  // namespace

void showTime(CtrlCommand& run) {
  // Zeroed because timeText(t) is evaluated even when the command failed.
  ControllerTime t{};
  const int status = ctrlcmd::sendDcmd(run.controller, kTimeGet, 0, &t, 0);
  run.addResult("Time", status, timeText(t), "CTRL_TIME_GET failed");
}

void setTime(CtrlCommand& run) {
  ControllerTime t{};
  std::string name = "Time";
  long long date = 0, hour = 0, minute = 0, second = 0;
  bool valid = true;
  if (run.text == "SYSTEMTIME") {
    name = "systemtime";
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Builds the same number a user would type, so that one check serves both forms. In struct tm
    // the years count from 1900 and the months from 0: 5 January 2030 gives 130 and 0, hence
    // 20300105.
    date = (local.tm_year + 1900) * 10000LL + (local.tm_mon + 1) * 100 + local.tm_mday;
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec;
  } else {
    // The date item is followed by the hour, minute and second items.
    const KeyValue* parts[3] = {};
    for (int k = 0; k < 3; ++k) {
      const KeyValue* item = run.lookup->itemAt(run.position + 1 + k);
      // An item with another key belongs to a different option; it leaves its slot null and the
      // time is refused as incomplete.
      if (item != nullptr && item->getKey() == TOKEN_TIME) parts[k] = item;
    }
    // The null tests come first because && stops at the first false one; getText would otherwise
    // be called on a missing item.
    valid = parts[0] != nullptr && parts[1] != nullptr && parts[2] != nullptr &&
            ctrlcmd::parseWhole(run.typed, &date) && ctrlcmd::parseWhole(parts[0]->getText(), &hour) &&
            ctrlcmd::parseWhole(parts[1]->getText(), &minute) && ctrlcmd::parseWhole(parts[2]->getText(), &second);
    // Moves past the items found, also when the time is invalid, so that the caller's loop does
    // not take them for new options. It must follow the lookup above, which counts from the old
    // position.
    for (int k = 0; k < 3; ++k)
      if (parts[k] != nullptr) ++run.position;
  }
  // Splits the number: 20300105 / 10000 is 2030, the remainder 105 / 100 is month 1, and 20300105
  // % 100 is day 5.
  const long long year = date / 10000, month = date % 10000 / 100, day = date % 100;
  // Only a line that was parsed completely gets the message about the year; otherwise date may
  // still be 0 and the general refusal below applies. Two failure rows are recorded here.
  if (valid && year < 2000) {
    run.refuse(name, "Year should be greater than or equal to 2000");
    run.refuse(name, "CTRL_TIME_SET failed");
    return;
  }
  // These limits also protect the casts below, which would silently cut larger numbers. A second
  // of 60 is refused.
  if (!valid || year > kLastControllerYear || !isCalendarDate(year, month, day) || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59)
    return run.refuse(name, "Invalid Time");
  if (run.checking) return;
  t.year = static_cast<std::uint16_t>(year);
  t.month = static_cast<std::uint8_t>(month);
  t.day = static_cast<std::uint8_t>(day);
  t.hour = static_cast<std::uint8_t>(hour);
  t.minute = static_cast<std::uint8_t>(minute);
  t.second = static_cast<std::uint8_t>(second);
  const int status = ctrlcmd::sendDcmd(run.controller, kTimeSet, 0, &t, 0);
  run.addResult(name, status, timeText(t), "CTRL_TIME_SET failed");
}

void showPci(CtrlCommand& run) {
  std::uint8_t pci[112] = {};
  // A missing controller is turned into status -1 and takes the same failure path as a failed
  // read.
  const int status = run.controller != nullptr ? run.controller->getPciInfo(pci) : -1;
  run.status = status;
  if (status != 0) return run.addRow("Bus Number", status, "getpciinfo failed");
  std::uint32_t bus = 0;
  // The bus number is the first four bytes of the buffer, and the device and function numbers are
  // the single bytes 4 and 5.
  std::memcpy(&bus, pci, 4);
  run.addRow("Bus Number", 0, format("%u", bus));
  run.addRow("Device Number", 0, format("%d", pci[4]));
  run.addRow("Function Number", 0, format("%d", pci[5]));
}

void showImmediateIo(CtrlCommand& run) {
  // The flag is inverted: the adapter's 0 is shown as ON. setImmediateIo passes the same true, and
  // the two have to stay in step.
  onOffBit(run, "Immediate IO", run.infoBit(2024, 3), "Controller does not support enable/disable Legacy ImmeditateIO",
           &Adapter::getImmediateIO, true, "getImmediateIO failed");
}

void setImmediateIo(CtrlCommand& run) {
  setOnOffBit(run, "Immediate IO", run.infoBit(2024, 3),
              "Controller does not support enable/disable Legacy ImmeditateIO", &Adapter::setImmediateIO, true,
              "setImmediateIO failed");
}

void showLargeQd(CtrlCommand& run) {
  onOffBit(run, "Large Queue Depth", run.infoBit(2027, 4), "Controller does not support enable/disable Large Queue Depth",
           &Adapter::getLargeQDepth, false, "getLargeQDepth failed");
}

void setLargeQd(CtrlCommand& run) {
  setOnOffBit(run, "Large Queue Depth", run.infoBit(2027, 4),
              "Controller does not support enable/disable Large Queue Depth", &Adapter::setLargeQDepth, false,
              "setting Large Queue Depth failed");
}

void showLargeIo(CtrlCommand& run) {
  onOffBit(run, "Large IO Support", run.infoBit(2027, 6), "Controller does not support enable/disable Large IO Support",
           &Adapter::getLargeIoSupport, false, "getLargeIoSupport failed");
}

void setLargeIo(CtrlCommand& run) {
  setOnOffBit(run, "Large IO Support", run.infoBit(2027, 6),
              "Controller does not support enable/disable Large IO Support", &Adapter::SetLargeIOSupport, false,
              "SetLargeIOSupport failed");
}

void showOcr(CtrlCommand& run) {
  // No capability bit guards this setting, so supported is fixed to true and the empty text is not
  // used. The stored flag is a disable flag, as for immediate IO.
  onOffBit(run, "Online Controller Reset", true, "", &Adapter::getOnlineCtrlResetState, true,
           "getOnlineCtrlResetState failed");
}

void setOcr(CtrlCommand& run) {
  setOnOffBit(run, "Online Controller Reset", true, "", &Adapter::setOnlineCtrlResetState, true,
              "setOnlineCtrlResetState failed");
}

void showMaintenance(CtrlCommand& run) {
  std::uint8_t supported = 0;
  // A failed support query is reported with its own status; only a successful one that does not
  // answer 1 counts as unsupported.
  if (const int read = run.adapter->isMaintenanceModeSupported(&supported); read != 0)
    return run.addResult("Maintenance mode Support", read, "", "isMaintenanceModeSupported failed");
  if (supported != 1) return run.unsupported("Maintenance mode Support", "Controller does not support Maintenance mode.");
  std::uint8_t mode = 0;
  const int status = run.adapter->getMaintenanceMode(&mode);
  run.addResult("Maintenance mode Support", status, mode != 0 ? "NoDevices" : "Normal", "getMaintenanceMode failed");
}

void setMaintenance(CtrlCommand& run) {
  std::uint8_t supported = 0;
  if (const int read = run.adapter->isMaintenanceModeSupported(&supported); read != 0)
    return run.addResult("Maintenance Mode", read, "", "isMaintenanceModeSupported failed");
  if (supported != 1) return run.unsupported("Maintenance Mode", "Controller don't support Maintenance mode");
  // The index is sent to the adapter as the mode, NORMAL as 0 and NODEVICES as 1, so the order of
  // the words is part of the setting.
  const int word = run.choice("Maintenance Mode", {"NORMAL", "NODEVICES"});
  if (word < 0 || run.checking) return;
  const int status = run.adapter->setMaintenanceMode(static_cast<std::uint8_t>(word));
  run.addResult("Maintenance Mode", status, run.text, "setMaintenanceMode failed");
}

void showSbr(CtrlCommand& run) {
  // The reply is 7 header bytes and 256 data bytes, 263 in all; the header is skipped when the
  // dump is built.
  std::uint8_t reply[kSbrHeader + kSbrData] = {};
  // Mailbox: the SBR device type, 0, the number of data bytes.
  const int status = ctrlcmd::sendDcmd(run.controller, kSbrRead, 4, 0, kSbrData, reply, sizeof reply);
  run.status = status;
  if (status != 0) return run.addRow("SBR", status, "Failed to get data on Controller");
  std::string lines[kSbrData / 16];
  for (std::size_t i = 0; i < kSbrData; ++i) lines[i / 16] += format("%02x ", reply[kSbrHeader + i]);
  // JSON output stays one document: the dump is a member of it there.
  const bool json = getOutputMode() == 1;
  if (json) {
    json::Array dump;
    for (const std::string& line : lines) dump.insert(ctrlcmd::text(line));
    (*run.response)["SBR Data"] = dump;
  }
  run.processor->report(0, "SBR");
  run.reported = true;
  if (json) return;
  std::string text;
  for (const std::string& line : lines) text += "\n" + line;
  text += "\n";
  // In text mode the dump is written after the report call above and flushed at once, so that it
  // is not held back in the buffer.
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

// ---- firmware debug option ----

namespace {

// Action number of the reset form. As a typed option value it is refused, so reset is the one way
// to reach it.
constexpr std::uint8_t kClearAll = 3;

// The level text in hexadecimal ("0x" allowed), at most 64 bits, whole.
bool parseHexLevel(const std::string& text, std::uint64_t* out) {
  return readTypedHex(text, ~std::uint64_t{0}, out);
}

// Adds a failure row with fixed texts and status -1. It is called before run.checking is looked
// at, so bad numbers are already caught in a checking run.
void invalidDebugParameter(CtrlCommand& run) {
  json::Object row;
  row["Ctrl"] = ctrlcmd::number(run.ctrlIndex);
  row["Status"] = ctrlcmd::text("Failed");
  row["Description"] = ctrlcmd::text("Invalid Input Parameter");
  run.status = -1;
  run.addFailure(row, -1);
}

// Success adds a row naming the action, while a failure row takes its text from the status code.
void debugResult(CtrlCommand& run, int status, const char* value) {
  run.status = status;
  if (status == 0) return run.addRow("FW Debug Option", 0, value);
  json::Object row;
  row["Ctrl"] = ctrlcmd::number(run.ctrlIndex);
  row["Status"] = ctrlcmd::text(RVCliRootCp::getErrorText(status));
  run.addFailure(row, status);
}

}  // namespace

void setDebug(CtrlCommand& run) {
  KeyValueLookup& bag = *run.lookup;
  const KeyValue* type = bag.getKeyValue(TOKEN_RAID_TYPE, 0);
  if (type != nullptr) {
    const KeyValue* option = bag.getKeyValue(TOKEN_OPTION, 0);
    if (option == nullptr) return;
    long long typeValue = -1, optionValue = -1;
    // The type may be 0 to 128 and the option 0, 1, 2 or 4. The option's limit also keeps the
    // index into kValues below inside its five entries.
    if (!ctrlcmd::parseWhole(type->getText(), &typeValue) || !ctrlcmd::parseWhole(option->getText(), &optionValue) ||
        typeValue < 0 || typeValue > 128 || optionValue < 0 || optionValue > 4 || optionValue == kClearAll)
      return invalidDebugParameter(run);
    std::uint64_t level = 0;
    if (const KeyValue* levelItem = bag.getKeyValue(TOKEN_LEVEL, 0)) {
      // Option 2, CLEAR, takes no level, so giving one is an error; for the other options a
      // missing level is sent as 0.
      if (optionValue == 2) return invalidDebugParameter(run);
      if (!parseHexLevel(levelItem->getText(), &level)) {
        run.processor->report(1, "Given String is not a valid number!");
        run.reported = true;
        run.status = -1;
        // Keeps the status of the first failure when an earlier option has failed already, and so
        // must run before run.failed is set.
        if (!run.failed) run.firstFailure = -1;
        run.failed = true;
        return;
      }
    }
    if (run.checking) return;
    const int status = run.adapter->setCtrlCmd01190500(static_cast<std::uint16_t>(typeValue),
                                                       static_cast<std::uint8_t>(optionValue), level);
    static const char* const kValues[] = {"", "SET", "CLEAR", "", "DUMP"};
    // For type=2 option=1 level=0x10 the call above sends 2, 1 and 16, and the row shows SET.
    // Entry 3 is empty because that option was refused earlier.
    return debugResult(run, status, kValues[optionValue]);
  }
  // Looked at only when no type was given, as the branch above returns on each of its paths.
  if (bag.getKeyCount(TOKEN_RESET) > 0) {
    if (run.checking) return;
    const int status = run.adapter->setCtrlCmd01190500(0, kClearAll, 0);
    debugResult(run, status, "RESET");
  }
}
