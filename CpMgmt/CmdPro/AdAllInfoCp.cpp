#include "CpMgmt/CmdPro/AdAllInfoCp.h"

#include <cstring>

#include "model/element/Adapter.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "cli/services/Logging.h"
#include "cli/services/MessageCatalogue.h"
#include "model/manager/RaidManager.h"

namespace {

constexpr std::uint32_t kOpMfgData = 0x010E0301;
constexpr std::uint32_t kOpSettingTexts = 0x010B0100;
constexpr std::uint32_t kOpOemRecord = 0x010E8481;
constexpr std::uint32_t kOpMfcDefaults = 0x010E0201;
constexpr std::uint32_t kOpCtrlInfo = 0x01010000;
constexpr std::uint32_t kOpCtrlTime = 0x01080101;
constexpr std::uint32_t kOpBatteryFru = 0x010E0302;

constexpr const char* kOperation = "AdpAll information";

// A decimal number as atoi reads it (blanks, one sign, digits), kept in
// the range of an int.
[[nodiscard]] int leadingNumber(const char* text, std::size_t length) {
  std::size_t i = 0;
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  while (i < length && text[i] >= '0' && text[i] <= '9') {
    if (value < 0x7FFFFFFFLL) value = value * 10 + (text[i] - '0');
    ++i;
  }
  if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;
  return static_cast<int>(negative ? -value : value);
}

}  // namespace

AdpAllInfoCp::AdpAllInfoCp() {
  std::memset(ctrlInfo, 0, sizeof ctrlInfo);
  std::memset(mfcDefaults, 0, sizeof mfcDefaults);
  std::memset(ctrlTime, 0, sizeof ctrlTime);
  std::memset(mfgData, 0, sizeof mfgData);
  std::memset(batteryFru, 0, sizeof batteryFru);
  std::memset(settingTexts, 0, sizeof settingTexts);
}

int AdpAllInfoCp::postDelayFromSettings(const std::uint8_t* block, std::size_t size) {
  std::size_t at = 4;
  while (at < size && block[at] != 0) {
    const char* item = reinterpret_cast<const char*>(block + at);
    const std::size_t length = strnlen(item, size - at);
    const std::string entry(item, length);
    if (entry.find("delaySOD") != std::string::npos) {
      const std::size_t equals = entry.find('=');
      // A matching text without a value leaves the default.
      if (equals == std::string::npos) return 90;
      return leadingNumber(entry.c_str() + equals + 1, length - equals - 1);
    }
    at += length + 1;
  }
  return 90;
}

int AdpAllInfoCp::process(CpController* controller, ParsedObject* command) {
  appLogMessage(__FILE__, __LINE__, 3, 0, 0x300);
  const std::uint8_t adapter = legacycp::adapterNumber(controller);

  Adapter* model = legacycp::adapterOf(controller, adapter, false);
  if (model == nullptr) return -1;

  auto* record = dynamic_cast<AdpAllInfoParsedObject*>(command);
  if (record == nullptr) {
    printMessage(0x11, adapter, "AdpAllInfoParsedObject *");
    return -1;
  }

  mfgDataReadStatus = legacycp::sendDcmd(controller, kOpMfgData, 0, mfgData, 0);
  if (mfgDataReadStatus != 0) {
    legacy::printReadFailure(adapter, "Failed to get the manufacturing record", mfgDataReadStatus);
    printMessage(0x36017, adapter, kOperation);
    std::memset(mfgData, 0, sizeof mfgData);
  }

  // A failed read leaves the cleared block, which names no delay; the
  // report shows the delay as not read.
  std::memset(settingTexts, 0, sizeof settingTexts);
  settingTextsReadStatus = legacycp::sendDcmd(controller, kOpSettingTexts, 0, settingTexts, 0);
  if (settingTextsReadStatus != 0) {
    legacy::printReadFailure(adapter, "Failed to get the setting texts", settingTextsReadStatus);
    std::memset(settingTexts, 0, sizeof settingTexts);
  }
  postDelaySeconds = postDelayFromSettings(settingTexts, sizeof settingTexts);

  std::uint8_t oemRecord[24] = {};
  oemRecordReadStatus = legacycp::sendPrivateDcmd(controller, kOpOemRecord, 0, oemRecord, 0);
  if (oemRecordReadStatus == 0) {
    clusterDisable = oemRecord[1];
    sasDisable = oemRecord[2];
  } else {
    legacy::printReadFailure(adapter, "Failed to get the OEM record", oemRecordReadStatus);
    clusterDisable = 1;
    sasDisable = 0;
  }

  // The defaults feed the default settings and the SAS address: without
  // them those rows say they were not read, and the rest is shown.
  mfcDefaultsReadStatus = legacycp::sendDcmd(controller, kOpMfcDefaults, 0, mfcDefaults, 0);
  if (mfcDefaultsReadStatus != 0) {
    std::memset(mfcDefaults, 0, sizeof mfcDefaults);
    legacy::printReadFailure(adapter, "Failed to get the MFC defaults", mfcDefaultsReadStatus);
  }
  const int lengthIndicator = mfcDefaults[62] == 0 ? 64 : mfcDefaults[62];

  int status = legacycp::sendDcmd(controller, kOpCtrlInfo, 0, ctrlInfo, 0);
  if (status != 0) {
    std::memset(ctrlInfo, 0, sizeof ctrlInfo);
    legacy::printReadFailure(adapter, "Failed to get the controller information", status);
    printMessage(0x36017, adapter, kOperation);
    return status;
  }
  // The flash names follow the DFF bit of this record (byte 1457 bit 4).
  jaskoController = (ctrlInfo[1457] >> 4) & 1;

  std::memset(ctrlTime, 0, sizeof ctrlTime);
  ctrlTimeReadStatus = legacycp::sendDcmd(controller, kOpCtrlTime, 0, ctrlTime, 0);
  if (ctrlTimeReadStatus != 0) legacy::printReadFailure(adapter, "Failed to get the controller time", ctrlTimeReadStatus);

  std::memset(batteryFru, 0, sizeof batteryFru);
  batteryFruReadStatus = legacycp::sendDcmd(controller, kOpBatteryFru, 0, batteryFru, 0);
  if (batteryFruReadStatus != 0) legacy::printReadFailure(adapter, "Failed to get the battery FRU", batteryFruReadStatus);

  printAllInfo(record->getControllerIndex(), lengthIndicator);
  // The report shows what was read and marks what was not; a record that
  // could not be read fails it, the first one's status being the result.
  for (const int read : {mfgDataReadStatus, settingTextsReadStatus, oemRecordReadStatus, mfcDefaultsReadStatus,
                         ctrlTimeReadStatus, batteryFruReadStatus}) {
    if (read != 0) return read;
  }
  return 0;
}

void AdpAllInfoCp::printAllInfo(std::uint8_t adapter, int lengthIndicator) const {
  printMessage(0x12, adapter);
  printMessage(0xb);
  printIdentitySections();
  printHardwareSections();
  printSettingsSections();
  printLimitSections();
  printOperationSections();
  printHighAvailability();
  printDefaultSettings(lengthIndicator);
}
