/*
 * Shows and operates the battery of one controller. process finds the adapter, notes whether a
 * battery is present and passes the requested action to one method; the display methods then read
 * their records afresh through read, which logs and reports a failure. A record a section cannot
 * do without ends that section with the read's status. A lesser failure goes to noteUnread, is
 * shown as unread in its place, and becomes the command's result through unread_ only if nothing
 * worse happened. index_, presentRead_ and present_ must be set before a display method runs,
 * because the messages and the battery state depend on them.
 */
#include "CpMgmt/CmdPro/AdBbuCp.h"

#include <cstring>
#include <vector>

#include "model/element/Adapter.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "cli/services/Logging.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/ReportValues.h"
#include "model/manager/RaidManager.h"
#include "qdx/QdxBattery.h"
#include "commands/system/ControllerTime.h"
#include "commands/system/SwBbuCp.h"

using legacycp::Bytes;
using legacycp::format;
using legacycp::text;
using legacycp::yesNo;

namespace {

// read passes no buffer size for these, so the caller's buffer has to be large enough for the
// reply. The methods here use 64 bytes for status and design, 48 for capacity and 32 for
// properties and FRU.
constexpr std::uint32_t kOpStatus = 0x05010000;
constexpr std::uint32_t kOpCapacity = 0x05020000;
constexpr std::uint32_t kOpDesign = 0x05030000;
constexpr std::uint32_t kOpProperties = 0x05050100;
constexpr std::uint32_t kOpFru = 0x010E0302;
constexpr std::uint32_t kOpGasGauge = 0x010EE100;

// The numbers are what getAction delivers, so they cannot be renumbered here alone. process
// answers an action without a case with -1.
enum Action : std::uint8_t {
  kStatus = 1, kCapacity = 2, kDesign = 3, kLearn = 4, kProperties = 5, kSetProperties = 6, kMfgSleep = 7,
  kMfgSeal = 8, kGasGauge = 9, kEverything = 10, kModes = 11, kSchedule = 12,
};

// Codes are hours, but any code other than 24 and 48 reads as 12+.
const char* retention(std::uint8_t code) { return code == 24 ? "24+ Hrs" : code == 48 ? "48+ Hrs" : "12+ Hrs"; }
const char* retentionShort(std::uint8_t code) { return code == 24 ? "24+" : code == 48 ? "48+" : "12+"; }
const char* serviceLife(std::uint8_t code) { return code == 3 ? "balanced" : code == 5 ? "best" : "moderate"; }

}  // namespace

// Turns the status record into the state code showStatus prints: 0 missing, 1 optimal, 2 failed, 3
// learning, 4 manual learn needed, 6 firmware corrupted, 7 about to fail, 8 charging, 9
// communication failure, 0xFF unknown. The first matching rule wins, so the order of the tests is
// the order of severity. status64 must point to 64 readable bytes.
std::uint8_t AdpBbuCp::evaluateBatteryState(const std::uint8_t* status64, bool present) {
  const Bytes s(status64, 64);
  const std::uint8_t type = s.u8(0);
  // word and b0 to b2 are views of the same flags: b0 holds bits 0-7, b1 bits 8-15 and b2 bits
  // 16-23. The bit numbers used by the firmware status rows in showStatus are those of word.
  const std::uint32_t word = s.u32(8);
  const std::uint8_t b0 = s.u8(8), b1 = s.u8(9), b2 = s.u8(10);
  if ((b0 & 0x01) || type == 0 || !present) return 0;
  std::uint32_t mask = 0xFFFFFFFFu;  // types without a mask of their own: every flag counts
  switch (type) {
    // The mask picks the flags that matter for a type. 0xC73 leaves out bit 3, so a type 1 pack
    // that is merely charging (word 0x08) is still optimal.
    case 1: case 4: mask = 0xC73; break;
    case 2: mask = 0xC01; break;
    case 5: mask = 0xC03; break;
    case 6: mask = 0x34C03; break;
    default: break;
  }
  if ((word & mask) == 0) return 1;
  // Failed means one of three things: replacement is required and no learn is requested, there is
  // no space to offload the cache, or the voltage is low while the pack is neither learning nor
  // charging. With word 0x420 on type 1 the requested learn holds the first rule back, and the
  // result is 4 instead of 2.
  if (((b1 & 0x04) && !(b0 & 0x20)) || (b1 & 0x40) || (!(b0 & 0x40) && !(b0 & 0x08) && (b0 & 0x02))) return 2;
  // A learn cycle in progress counts as optimal when it is transparent: 0x2040 gives 1 and 0x40
  // alone gives 3 on type 1.
  if (b0 & 0x40) return (b1 & 0x20) ? 1 : 3;
  if (b0 & 0x20) return 4;
  if (b2 & 0x02) return 6;
  if (b1 & 0x80) return 7;
  // Charging is reported as degraded only together with low remaining capacity, as in 0x808.
  if ((b0 & 0x08) && (b1 & 0x08)) return 8;
  if (b1 & 0x02) return 9;
  // Flags that pass the mask but fit no rule end here, such as discharging alone (0x10) on type 1.
  return 0xFF;
}

// Types up to 4, and type 5 with a zero second byte, have fixed names. Others name themselves in
// the design record, in the field showDesign prints as the device name. showStatus repeats this
// condition to know when the name depends on that record, so the two must be kept alike.
std::string AdpBbuCp::typeName(const std::uint8_t* status64, const std::uint8_t* design64) {
  const std::uint8_t type = status64[0];
  if (type <= 4 || (type == 5 && status64[1] == 0)) return SwBbuCp::batteryTypeName(type);
  return Bytes(design64, 64).text(26, 8);
}

// Breaks minutes down and leaves out parts that are 0: 1505 gives "1 Day, 1 Hour, 5 Min.". Zero
// minutes give an empty text, except for the time to full charge on OEM 6, which reads N/A.
std::string AdpBbuCp::minutesText(std::uint16_t minutes, bool fullRecharge, std::uint32_t oem) {
  // 0xFFFF has to be caught first, or it would be broken down as a time of 45 days.
  if (minutes == 0xFFFF) return "Battery is not being charged. ";
  if (fullRecharge && oem == 6 && minutes == 0) return "N/A ";
  std::string out;
  const unsigned days = minutes / 1440, hours = (minutes % 1440) / 60, rest = minutes % 60;
  if (days != 0) out += format("%d Day, ", days);
  if (hours != 0) out += format("%d Hour, ", hours);
  if (rest != 0) out += format("%d Min.", rest);
  return out;
}

void AdpBbuCp::failure(const char* message) const { printMessage(0x18, index_, message); }

// Returns 0 on success, otherwise the command's status. A null failureText keeps the failure off
// the screen but not out of the log, for callers that mark the missing values themselves.
int AdpBbuCp::read(CpController* controller, std::uint32_t opcode, void* data, const char* failureText) {
  const int status = legacycp::sendDcmd(controller, opcode, 0, data, 0);
  if (status != 0) {
    appLogMessage(__FILE__, __LINE__, 3, 3, 0x301, opcode, status);
    // The failure's line carries the read's status.
    if (failureText != nullptr) legacy::printMessageWithStatus(status, 0x18, index_, failureText);
  }
  return status;
}

int AdpBbuCp::process(CpController* controller, ParsedObject* command) {
  index_ = legacycp::adapterNumber(controller);
  // The cast gives null for a command of another type and also for a null command, so both end
  // here with -1.
  auto* record = dynamic_cast<AdpBbuPo*>(command);
  if (record == nullptr) {
    printMessage(0x11, index_, "AdpBbuPo *");
    return -1;
  }
  Adapter* adapter = legacycp::adapterOf(controller, index_, true);
  if (adapter == nullptr) return -1;
  // Only the battery state depends on this flag: a failed read is named
  // there.
  presentRead_ = adapter->isBbuPresent(&present_);
  std::uint8_t status[64] = {};
  // This early look at the type is silent on failure, since the chosen action reads the status
  // again and reports it. With the type left at 0, the full display still tries the capacity
  // section.
  if (legacycp::sendDcmd(controller, kOpStatus, 0, status, 0) != 0) status[0] = 0;
  const std::uint8_t type = status[0];

  switch (record->getAction()) {
    case kStatus: {
      const int result = showStatus(controller);
      return result != 0 ? result : unread_;
    }
    // showCapacity, showProperties and showModes return each of their failures directly and note
    // none as unread, so unread_ is not consulted for them.
    case kCapacity: return showCapacity(controller);
    case kDesign: {
      const int result = showDesign(controller);
      return result != 0 ? result : unread_;
    }
    case kProperties: return showProperties(controller);
    case kGasGauge: return showGasGauge(controller, *record);
    case kModes: return showModes(controller);
    case kEverything: {
      // A section that cannot be read names its read; the sections after
      // it do not depend on it and are shown. The first failure is the
      // command's.
      int result = showStatus(controller);
      // Keeps the first failure: if the charge time ends with 3 and the capacity with 5, the
      // command returns 3.
      const auto next = [&result](int section) {
        if (result == 0) result = section;
      };
      next(showChargeTime(controller));
      // Type 6 has no capacity section in the full display; asking for the capacity by its own
      // action does not make this exception.
      if (type != 6) next(showCapacity(controller));
      next(showDesign(controller));
      next(showProperties(controller));
      return result != 0 ? result : unread_;
    }
    case kLearn: return runCommand(controller, 0x05040000, "BBU Learn");
    case kMfgSleep: return runCommand(controller, 0x05060100, "BBU MFG Sleep");
    case kMfgSeal: return runCommand(controller, 0x05060200, "BBU MFG SEAL");
    case kSetProperties: return setPropertiesFromFile(controller, *record);
    case kSchedule: return scheduleLearn(controller, *record);
    default: return -1;
  }
}

// Only a failed status read ends this method early with an error. A missing battery is a valid
// answer and returns 0, while the design record, the presence flag and the design mode may each
// fail without stopping the rest.
int AdpBbuCp::showStatus(CpController* controller) {
  std::uint8_t status[64] = {}, design[64] = {};
  if (int s = read(controller, kOpStatus, status, "Get BBU Status Failed.")) return s;
  // Only the type name of a pack that names itself comes from the design
  // record: a design record that cannot be read marks that name unread,
  // and the status goes on.
  const int designRead = read(controller, kOpDesign, design, "Get BBU Design Info Failed.");
  noteUnread(designRead);
  const Bytes st(status, sizeof status);
  const std::uint8_t type = st.u8(0);
  const bool namedByDesign = !(type <= 4 || (type == 5 && st.u8(1) == 0));
  printMessage(0x31301, index_);
  // A type 2 pack keeps its fixed name even when the design record failed; a type 6 pack then
  // shows the unread marker. The temporary string lives until the call has finished.
  printMessage(0x31302, designRead != 0 && namedByDesign ? report::kUnread : typeName(status, design).c_str());
  // present_ means something only when its read succeeded, so a failed read must not make the
  // battery look missing.
  if (type == 0 || (presentRead_ == 0 && present_ == 0)) {
    text("Battery State: Missing\n");
    return 0;
  }
  // Without the controller's word on its battery hardware only a state the
  // status record gives as missing is known; the rest of the status stands.
  const std::uint8_t state = evaluateBatteryState(status, true);
  if (state == 0) {
    text("Battery State: Missing\n");
    return 0;
  }
  // With the presence unknown, even an unknown state does not end the display: the measured values
  // and flags below still hold and are printed.
  if (presentRead_ != 0) {
    legacy::printReadFailure(index_, "Failed to get the controller information", presentRead_);
    noteUnread(presentRead_);
  } else if (state == 0xFF) {
    text("Battery State: Unknown\n");
    return 0;
  }
  // The field at 4 is signed: 0xFF38 is printed as -200 and not as 65336.
  printMessage(0x31303, st.u16(2), static_cast<std::int16_t>(st.u16(4)), st.u16(6));
  if (presentRead_ != 0) text(std::string("Battery State: ") + report::kUnread + "\n");
  else switch (state) {
    case 1: text("Battery State: Optimal\n"); break;
    case 2: text("Battery State: Failed\n"); break;
    case 3: text("Battery State: Learning\n"); break;
    case 4: text("Battery State: Degraded(Need Attention) \n\t\tA manual learn is required.\n"); break;
    case 6: text("Battery State: Degraded(Need Attention) \n\t\tBattery FW is corrupted and needs to be updated.\n"); break;
    case 7: text("Battery State: Degraded(Need Attention) \n\t\tBattery is about to fail, replace the pack.\t\n"); break;
    case 8: text("Battery State: Degraded(Charging)\n"); break;
    case 9: text("Battery State: Degraded(Communication Failure)\n"); break;
    // The code 0 has returned above, and 0xFF does not get here either: it returned, or the unread
    // text was printed in place of this switch.
    default: break;
  }
  // The status goes on past a design mode that cannot be read, and the
  // command ends with its read's status.
  noteUnread(printDesignMode(controller));
  const std::uint32_t word = st.u32(8);
  auto bit = [word](unsigned b) { return ((word >> b) & 1u) != 0; };
  // Charging is tested first and wins if both flags are set.
  const char* charging = bit(3) ? "Charging" : bit(4) ? "Discharging" : "None";
  text(format("BBU Firmware Status:\n\n  Charging Status              : %s\n", charging));
  // The firmware status rows (a message the catalogue does not hold).
  text(format("  Voltage                                 : %s\n"
              "  Temperature                             : %s\n"
              "  Learn Cycle Requested\t                  : %s\n"
              "  Learn Cycle Active                      : %s\n"
              "  Learn Cycle Status                      : %s\n"
              "  Learn Cycle Timeout                     : %s\n"
              "  I2c Errors Detected                     : %s\n"
              "  Battery Pack Missing                    : %s\n"
              "  Battery Replacement required            : %s\n"
              "  Remaining Capacity Low                  : %s\n"
              "  Periodic Learn Required                 : %s\n"
              "  Transparent Learn                       : %s\n"
              "  No space to cache offload               : %s\n"
              "  Pack is about to fail & should be replaced : %s\n"
              "  Module microcode update required        : %s\n",
              bit(1) ? "Low" : "OK", bit(2) ? "High" : "OK", yesNo(bit(5)), yesNo(bit(6)), bit(7) ? "Failed" : "OK",
              yesNo(bit(8)), yesNo(bit(9)), yesNo(bit(0)), yesNo(bit(10)), yesNo(bit(11)), yesNo(bit(12)),
              yesNo(bit(13)), yesNo(bit(14)), yesNo(bit(15)), yesNo(bit(17))));
  // The second status byte splits type 2 in two: with a non-zero byte the gas gauge word is
  // printed raw, as for type 5, and with 0 its flags are spelled out, as for types 1, 3 and 4.
  // Type 6 gets neither.
  const bool variant = st.u8(1) != 0;
  const std::uint16_t gauge = st.u16(32);
  auto gaugeBit = [gauge](unsigned b) { return yesNo(((gauge >> b) & 1u) != 0); };
  if (type == 5 || (type == 2 && variant)) {
    text("\nBBU GasGauge Status: 0x");
    printMessage(0x4, gauge);
    text("\n");
  } else if (type == 1 || type == 3 || type == 4 || (type == 2 && !variant)) {
    printMessage(0x3130b, gaugeBit(4), gaugeBit(5), gaugeBit(6), gaugeBit(7), gaugeBit(8), gaugeBit(11),
                 gaugeBit(12), gaugeBit(14), gaugeBit(15));
  }
  if (type == 1 || type == 3 || type == 4 || type == 5) {
    printMessage(0x31305, st.u16(34), st.u16(36), st.u16(38), st.u16(40), st.u16(42), st.u16(44));
  } else if (type == 2) {
    static const char* const kCharger[] = {"Off", "Complete", "In Progress"};
    const std::uint16_t charger = st.u16(36);
    // The charger code comes from the battery, so it is checked against the three names before it
    // is used as an index.
    printMessage(0x31306, st.u16(34), charger < 3 ? kCharger[charger] : "Unknown", st.u16(38), st.u16(40),
                 yesNo(st.u8(42) != 0));
  } else if (type == 6) {
    const std::uint8_t capacitance = st.u8(33) < 100 ? st.u8(33) : 100;
    // The value's high byte is at 35 and its low byte at 32, so a 16-bit read cannot fetch it: 1
    // and 44 give 300. The percentage beside it is capped at 100.
    printMessage(0x37213, st.u8(35) * 256 + st.u8(32), capacitance, st.u8(34));
  }
  return 0;
}

// Looks up the current mode number, byte 10 of the properties, in the battery's mode list and
// prints the matching entry. Mode 0, or a number the list does not hold, prints no line and still
// counts as success.
int AdpBbuCp::printDesignMode(CpController* controller) {
  std::uint8_t properties[32] = {};
  if (const int status = read(controller, kOpProperties, properties, "Get BBU Properties Failed.")) return status;
  const std::uint8_t mode = properties[10];
  if (mode == 0) return 0;
  std::vector<QdxBbuModeEntry> modes;
  // A pack without battery modes does not know the command (1), or has no
  // list (2): no line. Another failure is a list that could not be read.
  const int listed = SwBbuCp::getModeList(controller, &modes);
  if (listed == 1 || listed == 2) return 0;
  if (listed != 0) {
    legacy::printMessageWithStatus(listed, 0x18, index_, "Get BBU Modes Failed.");
    return listed;
  }
  for (const QdxBbuModeEntry& entry : modes) {
    if (entry.mode != mode) continue;
    text(format("Design Mode  : %s retention with a %s learn cycle and %s service life.\n\n",
                retention(entry.retentionHours), (entry.flags & 1) ? "transparent" : "non-transparent",
                serviceLife(entry.serviceLife)));
    return 0;
  }
  return 0;
}

int AdpBbuCp::showChargeTime(CpController* controller) {
  Adapter* adapter = legacycp::adapterOf(controller, index_, true);
  if (adapter == nullptr) return -1;
  std::uint32_t oem = 0;
  // If the OEM cannot be read, the display goes on as for any other OEM and only the special N/A
  // case is lost.
  if (adapter->getOem(&oem) != 0) oem = 0;
  std::uint8_t status[64] = {};
  if (const int s = read(controller, kOpStatus, status, "Get BBU ChargeTime Failed.")) {
    text("\n");
    return s;
  }
  const std::uint8_t hours = status[46];
  // Zero hours reads N/A on OEM 6 and "0 hours" elsewhere. Up to 48 the exact figure is shown;
  // from 49 on it is "48 hours +".
  if (oem == 6 && hours == 0) {
    text("  Battery backup charge time : N/A");
  } else if (hours <= 48) {
    text(format("  Battery backup charge time : %d hours", hours));
  } else {
    text("  Battery backup charge time : 48 hours +");
  }
  text("\n");
  return 0;
}

// The status record is read as well, only for its type byte: type 5 gets no error, capacity alarm
// or time alarm lines. All values are collected before the first line is printed, so a failed read
// leaves no half section.
int AdpBbuCp::showCapacity(CpController* controller) {
  std::uint8_t capacity[48] = {}, status[64] = {};
  if (int s = read(controller, kOpCapacity, capacity, "Get BBU Capacity Info Failed.")) return s;
  if (int s = read(controller, kOpStatus, status, "Get BBU Status Failed.")) return s;
  Adapter* adapter = legacycp::adapterOf(controller, index_, true);
  if (adapter == nullptr) return -1;
  std::uint32_t oem = 0;
  if (adapter->getOem(&oem) != 0) oem = 0;
  const Bytes c(capacity, sizeof capacity);
  const std::string runTime = minutesText(c.u16(8), false, oem);
  const std::string average = minutesText(c.u16(10), false, oem);
  // Only the time to full charge passes true, so only there can a zero become N/A.
  const std::string toFull = minutesText(c.u16(12), true, oem);
  printMessage(0x31307, index_, c.u16(0), c.u16(2), c.u16(4), c.u16(6), runTime.c_str(), average.c_str(),
               toFull.c_str(), c.u16(14));
  if (status[0] != 5) {
    text(format("%s = %d %%\n", "Max Error", c.u16(16)));
    text(format("%s = %d mAh\n", "Remaining Capacity Alarm", c.u16(18)));
    text(format("%s = %d Min\n", "Remining Time Alarm", c.u16(20)));
  }
  return 0;
}

// Status and design are required; the FRU texts are not. The FRU read comes before the design
// read, so its failure is already noted when a failed design read ends the method.
int AdpBbuCp::showDesign(CpController* controller) {
  std::uint8_t status[64] = {}, design[64] = {}, fru[32] = {};
  if (const int s = read(controller, kOpStatus, status, "Get BBU Status Info Failed.")) return s;
  // FRU texts that cannot be read are no empty ones: they show as unread,
  // and the command ends with their read's status.
  const int fruStatus = read(controller, kOpFru, fru, nullptr);
  noteUnread(fruStatus);
  if (const int s = read(controller, kOpDesign, design, "Get BBU Design Info Failed.")) return s;
  const Bytes d(design, sizeof design), f(fru, sizeof fru);
  std::string batteryFru = fruStatus == 0 ? f.text(0, 8) : report::kUnread;
  std::string moduleFru = fruStatus == 0 ? f.text(8, 8) : report::kUnread;
  if (batteryFru.empty()) batteryFru = "N/A";
  if (moduleFru.empty()) moduleFru = "N/A";
  const std::uint32_t date = d.u32(0);
  // Day and month are packed as in the adapter's manufacturing dates, but the year takes up to 16
  // bits here: 2010 * 512 + 6 * 32 + 15 = 1029327 reads as 06/15, 2010.
  const int day = date & 0x1F, month = (date >> 5) & 0x0F, year = (date >> 9) & 0xFFFF;
  const std::string manufacturer = d.text(14, 12), version = d.text(49, 8), device = d.text(26, 8),
                    chemistry = d.text(34, 5);
  // Type 6 states its capacity in joules, leaves out the fields at 8 and 12, and adds a second FRU
  // line from the latter half of the FRU record.
  if (status[0] == 6) {
    // The module's own FRU line is named as this display names it.
    text(format("\nBBU Design Info for Adapter: %d\n\nDate of Manufacture: %02d/%02d, %.4d\nDesign Capacity: %d J\n"
                "Design Voltage: %d mV\nSerial Number: %d\nManufacture Name: %.12s\nFirmware Version   : %.8s\n"
                "Device Name: %.8s\nDevice Chemistry: %.5s\nBattery FRU: %.8s\nKestov FRU: %.8s\n",
                index_, month, day, year, d.u16(4), d.u16(6), d.u16(10), manufacturer.c_str(), version.c_str(),
                device.c_str(), chemistry.c_str(), batteryFru.c_str(), moduleFru.c_str()));
  } else {
    printMessage(0x31308, index_, month, day, year, d.u16(4), d.u16(6), d.u16(8), d.u16(10), d.u16(12),
                 manufacturer.c_str(), version.c_str(), device.c_str(), chemistry.c_str(), batteryFru.c_str());
  }
  if (!version.empty()) text(format("Module Version = %s\n", version.c_str()));
  // Byte 48 is the flag that makes showProperties call the learn mode Transparent.
  text(format("%s = %d\n%s = %d\n", "  Transparent Learn", d.u8(48), "  App Data", d.u8(57)));
  return 0;
}

int AdpBbuCp::showProperties(CpController* controller) {
  std::uint8_t properties[32] = {}, status[64] = {}, design[64] = {};
  if (const int s = read(controller, kOpProperties, properties, "Get BBU Properties Failed.")) return s;
  if (const int s = read(controller, kOpStatus, status, "Get BBU Status Failed.")) return s;
  if (const int s = read(controller, kOpDesign, design, "Get BBU Design Info Failed.")) return s;
  const Bytes p(properties, sizeof properties);
  const std::uint8_t mode = p.u8(9);
  // A next learn time is shown only for mode 0, since the other modes do not start a learn by
  // themselves: they read "Warn via Event" or Disabled below.
  const std::string next = mode != 0 ? std::string("None") : controllertime::eventTimeText(p.u32(4));
  const bool transparent = design[48] != 0;
  const char* modeText = mode == 0 ? (transparent ? "Transparent" : "Enabled") : mode == 2 ? "Warn via Event" : "Disabled";
  // The learn period is stored in seconds and shown in whole days: 2592000 gives 30.
  printMessage(0x31309, index_, static_cast<unsigned long>(p.u32(0) / 86400), next.c_str(), p.u8(8), modeText);
  if (status[0] == 5 && design[47] != 0) text(format("  BBU Mode = %d\n", p.u8(10)));
  return 0;
}

// Lists the modes the battery offers. An undefined current mode prints a notice but does not stop
// the list.
int AdpBbuCp::showModes(CpController* controller) {
  std::uint8_t properties[32] = {};
  if (const int s = read(controller, kOpProperties, properties, "Get BBU Properties Failed.")) return s;
  if (properties[10] == 0) {
    text("Undefined BBU Modes.");
    text("\n");
  }
  std::vector<QdxBbuModeEntry> modes;
  const int status = SwBbuCp::getModeList(controller, &modes);
  // Status 2 means there is no list. printDesignMode passes over it silently, but here the list is
  // what was asked for, so it is reported and returned as a failure.
  if (status == 2) {
    failure("BBU Mode Information not available.");
    return status;
  }
  if (status != 0) {
    legacy::printMessageWithStatus(status, 0x18, index_, "Get BBU Modes Failed.");
    return status;
  }
  for (const QdxBbuModeEntry& entry : modes) {
    printMessage(0x37217, retentionShort(entry.retentionHours), (entry.flags & 1) ? "transparent" : "non-transparent",
                 serviceLife(entry.serviceLife));
  }
  return 0;
}

int AdpBbuCp::showGasGauge(CpController* controller, const AdpBbuPo& record) {
  // The offset is a 16-bit mailbox field: a larger one is not cut down.
  if (record.getOffset() > 0xFFFF) {
    printMessage(0x13);
    return -1;
  }
  // The answer is the 16-bit value in the last two of these nine bytes, at 7, so the buffer cannot
  // be shorter.
  std::uint8_t reply[9] = {};
  const int status =
      legacycp::sendPrivateDcmd(controller, kOpGasGauge, 1, reply, sizeof reply, record.getOffset(), record.getNumBytes());
  // Printed before the status is examined, so it also precedes a failure message.
  printMessage(0x12, index_);
  if (status != 0) {
    appLogMessage(__FILE__, __LINE__, 3, 3, 0x301, kOpGasGauge, status);
    legacy::printReadFailure(index_, "Failed to get the gas gauge data", status);
    return status;
  }
  text("Data Received (in decimal) = ");
  printMessage(0x3, Bytes(reply, sizeof reply).u16(7));
  text("\n");
  return 0;
}
