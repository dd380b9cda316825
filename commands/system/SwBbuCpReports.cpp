// The battery's design information (with the module's manufacturing pages
// and flash size), its properties, the capacity rows and one word of the
// gas gauge's EEPROM.
#include "model/element/Adapter.h"
#include "model/element/ReportValues.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "model/request/DcmdQdxDpParams.h"
#include "cli/frontend/KeyValue.h"
#include "cli/services/SizeText.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/system/SwBbuCp.h"
#include "commands/system/SystemText.h"

using systemtext::fieldText;
using systemtext::format;

namespace {

// Bits 0-4 hold the day, 5-8 the month and 9-24 the full year with no base added. For example
// 1031889 is 2015 * 512 + 6 * 32 + 17 and prints as 17/06/2015.
std::string designDate(std::uint32_t packed) {
  return format("%02u/%02u/%u", packed & 0x1F, (packed >> 5) & 0xF, (packed >> 9) & 0xFFFF);
}

// The same day and month bits as the design record's date, but a 16-bit word leaves seven bits for
// the year, counted from 1980. 0x4ACF has day 15, month 6 and year 37, so it prints as 15/06/2017;
// passing such a word to designDate would give the year 37.
std::string pageDate(std::uint16_t packed) {
  return format("%02u/%02u/%u", packed & 0x1Fu, (packed >> 5) & 0xFu, 1980u + ((packed >> 9) & 0x7Fu));
}

std::string twoCharacters(const char (&field)[2], bool prefix) {
  // Both bytes zero means no version and gives "0x0" whether or not a prefix was asked for.
  // Otherwise the bytes are printed as characters, not converted: 'A' and '1' give "0xA1" with the
  // prefix and "A1" without it.
  if (field[0] == 0 && field[1] == 0) return "0x0";
  return format(prefix ? "0x%c%c" : "%c%c", field[0], field[1]);
}

// Takes eight bytes from the address it is given, so the caller picks the slot inside batteryFru.
// A first byte of zero marks an empty slot.
std::string fruText(const std::uint8_t* field) {
  const std::string value = fieldText(field, 8);
  return field[0] == 0 ? std::string("N/A") : value;
}

}  // namespace

// An unread design record produces no section, and the answer is still 0.
int SwBbuCp::showDesignInfo() {
  if (designValid) buildDesignInfoSection();
  return 0;
}

// Each addRow with status 0 fills propertyRow and appendRow then adds it to the collected rows, so
// a row without its appendRow would not be shown. The order of the calls is the order of the
// output.
void SwBbuCp::buildDesignInfoSection() {
  addRow(0, "Date of Manufacture", designDate(designInfo.mfgDate), "");
  appendRow();
  // The two kinds of unit share the record but not the layout: here the capacity is in joules and
  // the module's own pages follow, while a battery shows it in mAh together with its voltage and
  // chemistry.
  if (isSorvanique) {
    addNumberRow(0, "Serial Number", designInfo.serialNumber, "");
    appendRow();
    addRow(0, "Manufacture Name", fieldText(designInfo.manufacturerName, sizeof designInfo.manufacturerName), "");
    appendRow();
    addRow(0, "Design Capacity", format("%d J", designInfo.designCapacity), "");
    appendRow();
    addRow(0, "Device Name", fieldText(designInfo.deviceName, sizeof designInfo.deviceName), "");
    appendRow();
    // The module's FRU is in bytes 8-15 of the buffer; a battery's is in bytes 0-7.
    addRow(0, "tmmFru", fruValid ? fruText(batteryFru + 8) : std::string(report::kUnread), "");
    appendRow();
    std::uint64_t badBlocks = 0, flashMb = 0;
    std::string flash = "N/A";
    // The flash size comes back as the third result of the bad block query; the block count itself
    // is not shown. A missing adapter counts as a failed read with status -1.
    const int flashRead = adapter != nullptr ? adapter->getBadBlockCount(&badBlocks, 0, &flashMb) : -1;
    if (flashRead == 0) {
      char size[kKbSizeTextSize] = {};
      // The size is scaled by 1024 for the formatter, in 64 bits: 4096 becomes 4194304.
      formatKbSize(flashMb * 1024, size);
      flash = size;
    } else {
      flash = report::kUnread;
      // The row below still appears with the unread mark, while the failure goes to the detailed
      // status and can become the command's result.
      noteUnread(flashRead, "-", "Get Sorvanique Flash Size Failed");
    }
    addRow(0, "Sorvanique Flash Size", flash, "");
    appendRow();
    // These rows need the first page, except the pack assembly number, which is taken from the
    // second. When only the first page was read, that row stays with an empty value.
    if (moduleInfo1Valid) {
      const QdxBbuModulePage& p1 = moduleInfo1;
      addRow(0, "tmmBatversionNo", twoCharacters(p1.batteryVersion, true), "");
      appendRow();
      // The two bytes are printed in stored order, each with two digits: 0x12 and 0x04 give
      // 0x1204.
      addRow(0, "tmmSerialNo", format("0x%02x%02x", p1.serialNumber[0], p1.serialNumber[1]), "");
      appendRow();
      addRow(0, "tmm Date of Manufacture", pageDate(p1.mfgDate), "");
      appendRow();
      addRow(0, "tmmPcbAssmNo", fieldText(p1.pcbAssemblyNumber, sizeof p1.pcbAssemblyNumber), "");
      appendRow();
      addRow(0, "tmmPCBversionNo", twoCharacters(p1.pcbVersion, true), "");
      appendRow();
      addRow(0, "tmmBatPackAssmNo",
             moduleInfo2Valid ? fieldText(moduleInfo2.packAssemblyNumber, sizeof moduleInfo2.packAssemblyNumber)
                              : std::string(),
             "");
      appendRow();
    }
    // Tested apart from the first page, so either group can appear without the other.
    if (moduleInfo2Valid) {
      const QdxBbuModulePage& p2 = moduleInfo2;
      addRow(0, "scapBatversionNo", twoCharacters(p2.batteryVersion, true), "");
      appendRow();
      addRow(0, "scapSerialNo", format("0x%02x%02x", p2.serialNumber[0], p2.serialNumber[1]), "");
      appendRow();
      addRow(0, "scap Date of Manufacture", pageDate(p2.mfgDate), "");
      appendRow();
      addRow(0, "scapPcbAssmNo", fieldText(p2.pcbAssemblyNumber, sizeof p2.pcbAssemblyNumber), "");
      appendRow();
      // This version is shown without the 0x prefix, unlike the other three; two zero bytes still
      // give "0x0".
      addRow(0, "scapPCBversionNo", twoCharacters(p2.pcbVersion, false), "");
      appendRow();
      addRow(0, "scapBatPackAssmNo", fieldText(p2.packAssemblyNumber, sizeof p2.packAssemblyNumber), "");
      appendRow();
    }
  } else {
    addRow(0, "Design Capacity", format("%d mAh", designInfo.designCapacity), "");
    appendRow();
    addRow(0, "Design Voltage", format("%d mV", designInfo.designVoltage), "");
    appendRow();
    addNumberRow(0, "Specification Info", designInfo.specificationInfo, "");
    appendRow();
    addNumberRow(0, "Serial Number", designInfo.serialNumber, "");
    appendRow();
    addRow(0, "Pack Stat Configuration", format("%0X", designInfo.packStatConfig), "");
    appendRow();
    addRow(0, "Manufacture Name", fieldText(designInfo.manufacturerName, sizeof designInfo.manufacturerName), "");
    appendRow();
    addRow(0, "Device Name", fieldText(designInfo.deviceName, sizeof designInfo.deviceName), "");
    appendRow();
    addRow(0, "Device Chemistry", fieldText(designInfo.deviceChemistry, sizeof designInfo.deviceChemistry), "");
    appendRow();
    addRow(0, "Battery FRU", fruValid ? fruText(batteryFru) : std::string(report::kUnread), "");
    appendRow();
    // appData is the transparent learn flag, which the properties report also uses to word the
    // learn mode. The App Data row below reads a different field, applicationData.
    addNumberRow(0, "Transparent Learn", designInfo.appData, "");
    appendRow();
    addNumberRow(0, "App Data", designInfo.applicationData, "");
    appendRow();
  }
  if (designInfo.moduleVersion[0] != 0) {
    addRow(0, "Module Version", fieldText(designInfo.moduleVersion, sizeof designInfo.moduleVersion), "");
    appendRow();
  }
  // Emitting also starts a new section, so every row of this one must have been appended before.
  emitSection(isSorvanique ? "Design_Info" : "BBU_Design_Info");
}

int SwBbuCp::showProperties() {
  buildPropertiesSection();
  return 0;
}

void SwBbuCp::buildPropertiesSection() {
  // Without the properties record no section is emitted, and showProperties still answers 0.
  if (!propertiesValid) return;
  // Mode 0 is an enabled learn, 1 has no learn period, 2 only warns by an event; a value other
  // than 0 and 2 is worded as Disabled.
  const std::uint8_t mode = bbuProperties.autoLearnMode;
  // "None" stays in the buffer for the modes that have no next learn time to format.
  char time[32] = "None";
  if (mode == 0 || mode == 2) formatLearnTime(bbuProperties.nextLearnTime, time);
  // The days are whole days, rounded down, with the exact seconds beside them: 100000 gives "1d
  // (100000 seconds)".
  addRow(0, "Auto Learn Period",
         mode == 1 ? std::string("None")
                   : format("%ud (%u seconds)", bbuProperties.autoLearnPeriod / 86400, bbuProperties.autoLearnPeriod),
         "");
  appendRow();
  // One edition does not show the next learn.
  if (oemId != 2) {
    // The seconds are added only for a time that is set; otherwise the text ends in a blank, as in
    // "None " for mode 1.
    const std::string next = mode != 1 && bbuProperties.nextLearnTime != 0
                                 ? format("%s (%u seconds)", time, bbuProperties.nextLearnTime)
                                 : format("%s ", time);
    // An OEM id that was not read and is still 0 passes the test above, so the row is kept and
    // oemWorded puts the unread mark in it.
    addRow(0, "Next Learn time", oemWorded(next), "");
    appendRow();
  }
  addRow(0, "Learn Delay Interval", format("%d hour(s)", bbuProperties.learnDelayInterval), "");
  appendRow();
  // Whether an enabled learn is transparent is in the design record.
  const char* learnMode = mode == 0 ? (!designValid ? report::kUnread : designInfo.appData != 0 ? "Transparent" : "Enabled")
                          : mode == 2 ? "Warn via Event"
                                      : "Disabled";
  addRow(0, "Auto-Learn Mode", learnMode, "");
  appendRow();
  // The flag that decides on this row is in the design record, the mode it shows in the properties
  // record.
  if (batteryType() == 5 && designInfo.batteryModeFlag != 0) {
    addRow(0, "BBU Mode", format("%d", bbuProperties.batteryMode), "");
    appendRow();
  }
  emitSection(isSorvanique ? "Properties" : "BBU_Properties");
}

// Starts from an empty row list, so rows collected earlier and not yet emitted are dropped. It
// neither tests capacityValid nor emits a section; both are left to the caller.
void SwBbuCp::addCapacityRows() {
  propertyRows.clear();
  const std::uint32_t oem = oemId;  // read when the command began
  const QdxBbuCapacityInfo& c = capacityInfo;
  // 0xFFFF is the gauge's mark for no estimate, not 65535 minutes; a value of 90 gives "90 min".
  auto minutes = [](std::uint16_t value) {
    return value == 0xFFFF ? std::string("Battery is not being charged") : format("%d min", value);
  };
  addRow(0, "Relative State of Charge", format("%d%%", c.relativeStateOfCharge), "");
  appendRow();
  addRow(0, "Absolute State of charge", format("%d%%", c.absoluteStateOfCharge), "");
  appendRow();
  addRow(0, "Remaining Capacity", format("%d mAh", c.remainingCapacity), "");
  appendRow();
  addRow(0, "Full Charge Capacity", format("%d mAh", c.fullChargeCapacity), "");
  appendRow();
  addRow(0, "Run time to empty", minutes(c.runTimeToEmpty), "");
  appendRow();
  addRow(0, "Average time to empty", minutes(c.word10), "");
  appendRow();
  // Only a time of 0 is worded by the OEM id, so only that case goes through oemWorded: 45 gives
  // "45 min" even with the id unread, while 0 gives "N/A " for id 6 and "0 min" for other ids.
  const std::string toFull = c.averageTimeToFull == 0xFFFF ? std::string("Battery is not being charged")
                             : c.averageTimeToFull != 0 ? format("%d min", c.averageTimeToFull)
                             // One edition says N/A for no time.
                             : oemWorded(oem == 6 ? format("%s ", "N/A") : format("%d min", c.averageTimeToFull));
  addRow(0, "Average Time to full", toFull, "");
  appendRow();
  addRow(0, "Cycle Count", format("%d", c.cycleCount), "");
  appendRow();
}

int SwBbuCp::showGasGauge(Controller* controller, CmdObject* command) {
  return buildGasGaugeSection(controller, command);
}

int SwBbuCp::buildGasGaugeSection(Controller* controller, CmdObject* command) {
  // Both the offset and the byte count must be given; a missing one is answered like a bad number,
  // before a command is sent.
  KeyValueLookup lookup(command->getKeyValues());
  KeyValue* offsetItem = lookup.getKeyValue(TOKEN_OFFSET, 0);
  KeyValue* countItem = lookup.getKeyValue(TOKEN_NUMBYTES, 0);
  long long offset = 0, count = 0;
  // Values that do not fit their mailbox words are refused, not cut.
  if (offsetItem == nullptr || countItem == nullptr ||
      !systemtext::parseNumber(offsetItem->getValue(), 0, 0xFFFF, &offset) ||
      !systemtext::parseNumber(countItem->getValue(), 0, 0x7FFFFFFF, &count)) {
    resultText = "Invalid command";
    return -1;
  }
  // The reply buffer has a fixed size of nine bytes. The count typed by the user travels as a
  // request parameter and does not change the length passed with the buffer.
  std::uint8_t reply[9] = {};
  DcmdQdxDpPrvParams request(0x010EE100, 1, static_cast<std::uint32_t>(offset),
                             static_cast<std::uint32_t>(count), reply, sizeof reply);
  // A missing controller takes the same path as a command the firmware refused.
  const int status = controller != nullptr ? controller->execute(&request) : -1;
  if (status != 0) {
    resultText = "BBU GasGuage not supported.";
    return status;
  }
  // The word shown is in bytes 7 and 8, the last two of the reply. One word is shown whatever
  // count was asked for.
  addRow(0, "Data Received (in decimal) = ", format(" %d", systemtext::loadU16(reply + 7)), "");
  appendRow();
  emitSection("GasGauge");
  return 0;
}
