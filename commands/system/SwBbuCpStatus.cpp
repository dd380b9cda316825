// The battery status report: the module information, the firmware status
// flags and the gas-gauge status, from the status record the show command
// read; and the legend of the battery's current mode.
#include <vector>

#include "model/element/Adapter.h"
#include "model/element/ReportValues.h"
#include "cli/framework/CpController.h"
#include "model/request/DcmdQdxDpParams.h"
#include "commands/system/SwBbuCp.h"
#include "commands/system/SystemText.h"

using systemtext::format;
using systemtext::loadU16;

namespace {

// One yes/no row of the firmware status: which bit of fwStatus it reads and the word for each
// state of that bit.
struct FlagRow {
  const char* property;
  // A bit position, not a mask: 10 stands for 0x400.
  unsigned bit;
  bool bothObjects;  // shown for the module as well
  const char* set;
  const char* clear;
};

// The firmware status rows in their order (the charging row is built apart).
constexpr FlagRow kFirmwareStatusRows[] = {
    {"Voltage", 1, false, "Low", "OK"},
    {"Temperature", 2, false, "High", "OK"},
    {"Learn Cycle Requested", 5, false, "Yes", "No"},
    {"Learn Cycle Active", 6, false, "Yes", "No"},
    {"Learn Cycle Status", 7, false, "Failed", "OK"},
    {"Learn Cycle Timeout", 8, false, "Yes", "No"},
    {"I2C Errors Detected", 9, false, "Yes", "No"},
    {"Battery Pack Missing", 0, false, "Yes", "No"},
    {"Replacement required", 10, true, "Yes", "No"},
    {"Remaining Capacity Low", 11, false, "Yes", "No"},
    {"Periodic Learn Required", 12, false, "Yes", "No"},
    {"Transparent Learn", 13, false, "Yes", "No"},
    {"No space to cache offload", 14, true, "Yes", "No"},
    {"Pack is about to fail & should be replaced", 15, false, "Yes", "No"},
    {"Module microcode update required", 17, true, "Yes", "No"},
};

// One flag of the 16-bit gauge status word, so a bit position must stay below 16.
struct GaugeFlag {
  const char* property;
  unsigned bit;
};

// The order here is the order of the rows. The table also serves the packs whose flags are not
// decoded, which list the same names with N/A.
constexpr GaugeFlag kGaugeFlags[] = {
    {"Fully Discharged", 4},          {"Fully Charged", 5},  {"Discharging", 6},
    {"Initialized", 7},               {"Remaining Time Alarm", 8},
    {"Terminate Discharge Alarm", 11}, {"Over Temperature", 12},
    {"Charging Terminated", 14},      {"Over Charged", 15},
};

// Words the code from Adapter::getBatteryState for this report. The summary has its own wording
// for the same codes and no text for 8 and 9, so a change here does not reach it. An unlisted code
// gives an empty text.
const char* stateText(std::uint32_t code) {
  switch (code) {
    case 0: return "Missng";
    case 1: return "Optimal";
    case 2: return "Failed";
    case 3: return "Learning";
    case 4:
    case 5:
    case 6:
    case 7: return "Dgrd-NdAtn";
    case 8: return "Dgrd-Charging";
    case 9: return "Dgrd-Comm Fail";
    case 255: return "Unknown";
    default: return "";
  }
}

}  // namespace

const char* SwBbuCp::batteryTypeName(std::uint8_t type) {
  static constexpr const char* kNames[] = {"No_Batt", "Pondrel", "BBU", "Kestrovan", "Mirrowen", "Sallufen"};
  // The bound must match the last index of the table. Type 6, the cache-protection module, is
  // beyond it and gives an empty name.
  return type <= 5 ? kNames[type] : "";
}

std::string SwBbuCp::typeText() const {
  const std::uint8_t type = batteryType();
  // Type 5 has its name in the table only when its second type byte is 0. Type 5 with another
  // variant, and type 6, take the device name from the design record.
  if (type <= 4 || (type == 5 && bbuStatus.batteryType2 == 0)) return batteryTypeName(type);
  // The other packs are named by their design record.
  if (!designValid) return report::kUnread;
  return systemtext::fieldText(designInfo.deviceName, sizeof designInfo.deviceName);
}

// Works from the status record already held, but still asks the adapter for the state and the
// controller for the mode legend. It emits the general, firmware and gauge sections in that order.
void SwBbuCp::buildStatusSections(Controller*) {
  workText = typeText();
  addRow(0, "Type", workText, "");
  appendRow();
  const std::uint8_t type = batteryType();
  // Without a battery the other fields mean nothing. The Type row stays among the collected rows,
  // not yet put under a section.
  if (type == 0) return;

  if (!isSorvanique) {
    addRow(0, "Voltage", format("%d mV", bbuStatus.voltageMv), "");
    appendRow();
    // The current is signed, negative while discharging by the usual convention of such gauges: a
    // raw 0xFF38 prints as -200 mA, not 65336.
    addRow(0, "Current", format("%d mA", static_cast<std::int16_t>(bbuStatus.currentMa)), "");
    appendRow();
  }
  addRow(0, "Temperature", format("%d C", bbuStatus.temperature), "");
  appendRow();

  workText.clear();
  std::uint32_t state = 0;
  const char* stateProperty = isSorvanique ? "State" : "Battery State";
  // A missing adapter is handled as a failed read with status -1.
  const int stateStatus = adapter != nullptr ? adapter->getBatteryState(&state) : -1;
  if (stateStatus == 0) {
    workText = stateText(state);
    addRow(0, stateProperty, workText, "");
    appendRow();
  } else {
    // No state row is added in this case; the failure row carries the property's name instead.
    noteUnread(stateStatus, stateProperty, isSorvanique ? "Unable to get Status" : "Unable to get battery Status");
  }
  std::string line1, line2;
  // The legend is extra: if its queries fail the two rows are left out and nothing is noted. A
  // current mode of 0 also answers 1, with both texts empty.
  if (getDesignModeText(cpController, &line1, &line2) == 1) {
    addRow(0, "Design Mode", line1, "");
    appendRow();
    // The empty property name makes this row the continuation of the one above.
    addRow(0, "", line2, "");
    appendRow();
  }
  emitSection(isSorvanique ? "Sorvanique_Info" : "BBU_Info");

  // Firmware status.
  const std::uint32_t flags = bbuStatus.fwStatus;
  auto bitSet = [flags](unsigned bit) { return ((flags >> bit) & 1) != 0; };
  if (!isSorvanique) {
    // Bit 3 is tested first, so with both bits set (0x18) the row says Charging; 0x10 alone says
    // Discharging.
    addRow(0, "Charging Status", bitSet(3) ? "Charging" : (bitSet(4) ? "Discharging" : "None"), "");
    appendRow();
  }
  for (const FlagRow& row : kFirmwareStatusRows) {
    // For the module only the rows marked bothObjects remain: replacement required, no space for
    // the offload and microcode update.
    if (isSorvanique && !row.bothObjects) continue;
    addRow(0, row.property, bitSet(row.bit) ? row.set : row.clear, "");
    appendRow();
  }
  emitSection(isSorvanique ? "Firmware_Status" : "BBU_Firmware_Status");

  // Gas-gauge status.
  const std::uint8_t* d = bbuStatus.detail;  // record offset 32
  // The detail bytes have a different layout for each group of types, so their offsets below are
  // meaningful only inside the branch for that type.
  const std::uint16_t gauge = loadU16(d);
  const std::uint8_t variant = bbuStatus.batteryType2;
  // These packs show the status word raw and do not have its bits decoded, hence N/A for each
  // flag. Type 2 with variant 0 goes to the decoding branch, and type 6 gets no flag rows at all.
  if (type == 5 || (type == 2 && variant != 0)) {
    addRow(0, "GasGauge StatusCode", format("0x%X", gauge), "");
    appendRow();
    for (const GaugeFlag& flag : kGaugeFlags) {
      addRow(0, flag.property, "N/A", "");
      appendRow();
    }
  } else if (type == 1 || type == 3 || type == 4 || type == 2) {
    for (const GaugeFlag& flag : kGaugeFlags) {
      // A gauge word of 0x0020 has only bit 5 set, so Fully Charged says Yes and the other rows
      // No.
      addRow(0, flag.property, ((gauge >> flag.bit) & 1) != 0 ? "Yes" : "No", "");
      appendRow();
    }
  }
  // With capped set a reading of 104 shows as 100%; without it, as 104%.
  auto percent = [](unsigned value, bool capped) { return format("%u%%", capped && value > 100 ? 100 : value); };
  if (type == 1 || type == 3 || type == 4 || type == 5) {
    addRow(0, "Relative State of Charge", percent(loadU16(d + 2), true), "");
    appendRow();
    addNumberRow(0, "Charger System State", loadU16(d + 4), "");
    appendRow();
    addNumberRow(0, "Charger System Ctrl", loadU16(d + 6), "");
    appendRow();
    addRow(0, "Charging current", format("%u mA", loadU16(d + 8)), "");
    appendRow();
    addRow(0, "Absolute state of charge", percent(loadU16(d + 10), false), "");
    appendRow();
    addRow(0, "Max Error", percent(loadU16(d + 12), false), "");
    appendRow();
  } else if (type == 2) {
    static constexpr const char* kChargerStates[] = {"Off", "Complete", "In Progress"};
    // The word is used as an index, so it is checked against the three names first; 3 and above
    // give Unknown.
    const std::uint16_t charger = loadU16(d + 4);
    addRow(0, "Relative State of Charge", percent(loadU16(d + 2), false), "");
    appendRow();
    addRow(0, "Charger System State", charger <= 2 ? kChargerStates[charger] : "Unknown", "");
    appendRow();
    addNumberRow(0, "Remaining Capacity", loadU16(d + 6), "");
    appendRow();
    addNumberRow(0, "Full Charge Capacity", loadU16(d + 8), "");
    appendRow();
    // A single byte here, where the other types have a 16-bit charge percentage.
    addRow(0, "Is SOH Good", d[10] != 0 ? "Yes" : "No", "");
    appendRow();
  } else if (type == 6) {
    // The energy's two bytes are not adjacent: the high one is byte 3 and the low one byte 0, with
    // two other values between them. 1 and 44 give 300 J.
    addRow(0, "Pack Energy", format("%d J", d[3] * 256 + d[0]), "");
    appendRow();
    addRow(0, "Capacitance", format("%d %%", d[1] > 100 ? 100 : d[1]), "");
    appendRow();
    addNumberRow(0, "Remaining Reserve Space", d[2], "");
    appendRow();
  }
  if (!isSorvanique) {
    const std::uint32_t oem = oemId;  // read when the command began
    // Only 0 hours depends on the OEM id. 48 still prints as "48 hour(s)"; the "48 hours +" text
    // begins at 49.
    const std::uint8_t hours = bbuStatus.backupChargeHours;
    // One edition says N/A for no charge time.
    const std::string value = hours == 0   ? oemWorded(oem == 6 ? std::string("N/A") : format("%d hour(s)", hours))
                              : hours > 48 ? std::string("48 hours +")
                                           : format("%d hour(s)", hours);
    addRow(0, "Battery backup charge time", value, "");
    appendRow();
  }
  emitSection("GasGaugeStatus");
}

int SwBbuCp::getDesignModeText(CpController* controller, std::string* line1, std::string* line2) {
  // Reads the properties into a local record instead of using bbuProperties, because the summary
  // calls this on a processor that never loaded that member.
  QdxBbuProperties properties{};
  if (sendBbuCommand(0x05050100, &properties, controller) != 0) return 0;
  std::vector<QdxBbuModeEntry> modes;
  // An empty list means no legend, even for a current mode of 0, since this test comes first.
  if (getModeList(controller, &modes) != 0 || modes.empty()) return 0;
  const std::uint8_t current = properties.batteryMode;
  // Leaves both lines as the caller passed them, so a caller that wants no blank legend has to
  // test them, as the summary does.
  if (current == 0) return 1;
  for (const QdxBbuModeEntry& entry : modes) {
    // The first entry with the current mode decides. Mode 4 with 24 retention hours and bit 0 of
    // its flags set gives "4: 24+ Hrs retention with a transparent learn cycle"; hours other than
    // 24 and 48 are worded as 12+.
    if (entry.mode != current) continue;
    *line1 = format("%d: %s Hrs retention with a %s learn cycle", entry.mode,
                    entry.retentionHours == 24   ? "24+"
                    : entry.retentionHours == 48 ? "48+"
                                                 : "12+",
                    (entry.flags & 1) != 0 ? "transparent" : "non-transparent");
    *line2 = format("   and %s service life.", entry.serviceLife == 3   ? "balanced"
                                               : entry.serviceLife == 5 ? "best"
                                                                        : "moderate");
    return 1;
  }
  // The current mode is not in the list, so there is nothing to describe.
  return 0;
}
