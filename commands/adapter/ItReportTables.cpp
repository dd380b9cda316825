/*
 * Fills the sections of an adapter report from two byte buffers, the controller information and
 * the controller properties, picking values by fixed offset and bit. Each section function reads
 * the buffers it needs afresh, so the sections share no state and can be filled in any order. If
 * such a read fails, the section returns its status before adding anything. In the sections that
 * track the page reads behind the information, a failed page only marks its own values, and the
 * status comes back after the section is filled. Enclosure rows are marked in a similar way, from
 * flags kept in the enclosure entry itself.
 */
#include "commands/adapter/ItReportTables.h"

#include <cstdio>
#include <vector>

#include "cli/services/DocumentTree.h"
#include "cli/services/SizeText.h"
#include "commands/adapter/ITSwCtPrCp.h"
#include "commands/adapter/ItLibAccess.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxEnclosure.h"

namespace itcmd {
namespace {

using Text = json::TrivialType_T<std::string>;
using Number = json::TrivialType_T<long>;

// One "Yes" or "No" row of the operations section. The byte is an offset into the controller
// information and the bit counts from 0 at the low end. Rows that name no read keep the default
// for both read fields.
struct OperationBit {
  const char* label;
  std::size_t byte;
  int bit;
  // Set for rows that are left out when the adapter has no PI support.
  bool needsPi;
  std::uint32_t read = kQdxCtrlInfoReads;  // the library's read behind the bit (QdxCtrlInfoRead)
  std::uint32_t alsoRead = kQdxCtrlInfoReads;  // a second read the bit rests on, made after the first
};

// One row of the defaults section. A text, when given, wins; the number counts only when text is
// null, and its negative values are markers, not values to show.
struct FixedDefault {
  const char* label;
  const char* text;
  int number;  // -1 the spin-down time, -2 the coercion mode
};

// Supported adapter operations: label, byte, bit, needs PI, the read behind
// the bit where the library builds it from one (manufacturing page 7 gives
// the receptacles, IOC page 6 the RAID limits that allow expansion and PI,
// and manufacturing page 10 then whether they are allowed).
constexpr OperationBit kOperationBits[] = {
    {"Alarm Control", 1504, 5, false},
    {"Cluster Support", 1504, 6, false},
    {"Self Diagnostic", 1505, 4, false},
    {"Deny SCSI Passthrough", 1505, 7, false},
    {"Deny SMP Passthrough", 1506, 0, false},
    {"Deny STP Passthrough", 1506, 1, false},
    {"Support more than 8 Phys", 1506, 2, false},
    {"FW and Event Time in GMT", 1506, 3, false},
    {"Support Enclosure Enumeration", 1506, 5, false, kQdxReadManPage7},
    {"Support Allowed Operations", 1506, 6, false},
    {"Support Multipath", 1507, 0, false},
    {"Support Security", 1507, 2, false},
    {"Support Config Page Model", 1507, 3, false},
    {"Support the OCE without adding drives", 1507, 4, false, kQdxReadIocPage6, kQdxReadManPage10},
    {"support EKM", 1507, 5, false},
    {"Snapshot Enabled", 1507, 6, false},
    {"Support PI", 1956, 0, false, kQdxReadIocPage6, kQdxReadManPage10},
    {"Support LDPI Type1", 1956, 1, true, kQdxReadIocPage6, kQdxReadManPage10},
    {"Support LDPI Type2", 1956, 2, true, kQdxReadIocPage6, kQdxReadManPage10},
    {"Support LDPI Type3", 1956, 3, true, kQdxReadIocPage6, kQdxReadManPage10},
    {"Support Shield State", 1956, 5, false},
    {"Support Set Link Speed", 1957, 1, false},
    {"Support JBOD", 1957, 3, false},
    {"Real Time Scheduler", 1957, 7, false},
    {"Support Reset Now", 1958, 0, false},
    {"Support Emulated Drives", 1958, 1, false},
};
// Defaults: label, fixed text (null: a number or a derived value).
constexpr FixedDefault kFixedDefaults[] = {
    {"Phy Polarity", nullptr, 0},
    {"Phy PolaritySplit", nullptr, 0},
    {"Cached IO", "Off", 0},
    {"Default spin down time (mins)", nullptr, -1},  // properties u16 at 38, integer
    {"Coercion Mode", nullptr, -2},  // "128 MB" for coercion mode 1, "1 GB" for 2, else "None"
    {"ZCR Config", "Unknown", 0},
    {"Max Chained Enclosures", nullptr, 0},
    {"Direct PD Mapping", "No", 0},
    {"Restore Hot Spare on Insertion", "No", 0},
    {"Expose Enclosure Devices", "No", 0},
    {"Maintain PD Fail History", "No", 0},
    {"Zero Based Enclosure Enumeration", "No", 0},
    {"Disable Puncturing", "No", 0},
    {"Un-Certified Hard Disk Drives", "Block", 0},
    {"SMART Mode", "Mode 6", 0},
    {"Enable LED Header", "No", 0},
    {"LED Show Drive Activity", "No", 0},
    {"Dirty LED Shows Drive Activity", "No", 0},
    {"EnableCrashDump", "No", 0},
    {"Disable Online Controller Reset", "No", 0},
    {"Treat Single span R1E as R10", "No", 0},
    {"Power Saving option", "Enable", 0},
    {"TTY Log In Flash", "No", 0},
    {"Auto Enhanced Import", "No", 0},
    {"Enable Shield State", "No", 0},
    {"Time taken to detect CME", "60 sec", 0},
};

// The format must hold exactly one %ld conversion, since a single long is passed. Texts over 63
// characters are cut.
std::string fmt(const char* format, long value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The shift binds tighter than the &, so bit n is moved to the low end and then tested: for 0x28,
// bits 3 and 5 are set and bit 4 is not. The offset is not checked, so it must lie within the
// buffer.
bool bit(const std::vector<std::uint8_t>& b, std::size_t byte, int n) { return (b[byte] >> n & 1) != 0; }
const char* yesNo(bool v) { return v ? "Yes" : "No"; }
const char* onOff(bool v) { return v ? "On" : "Off"; }

[[nodiscard]] int readInfo(std::uint8_t type, std::uint32_t libCtrlId, std::vector<std::uint8_t>* info) {
  // Sized and zeroed before the read, so that the fixed offsets used by the sections lie inside
  // the buffer and bytes the read does not fill count as 0.
  info->assign(kCtrlInfoSize, 0);
  return getItCtrlInfo(type, libCtrlId, info->data());
}

// The properties are read only after the information was read; on a first failure props is left as
// the caller passed it.
[[nodiscard]] int readInfoAndProps(std::uint8_t type, std::uint32_t libCtrlId, std::vector<std::uint8_t>* info,
                     std::vector<std::uint8_t>* props) {
  const int status = readInfo(type, libCtrlId, info);
  if (status != 0) return status;
  props->assign(kCtrlPropsSize, 0);
  return getItCtrlProps(type, libCtrlId, props->data());
}

}  // namespace

// Code 0 is the one size below a kilobyte. Any other code n stands for 2 to the power n-1
// kilobytes: 1 gives 1 KB and 7 gives 64 KB.
std::string stripSizeText(std::uint8_t code) {
  if (code == 0) return "512Bytes";
  char text[kKbSizeTextSize] = {};
  // A shift by 64 or more is undefined for a 64-bit value, so codes above 64 are formatted as size
  // 0.
  formatKbSize(code - 1 < 64 ? std::uint64_t{1} << (code - 1) : 0, text);
  return text;
}

// Sets all three columns on each call, so one row object can be filled again for the next policy
// without keeping old text.
void addItPolicyRow(const std::string& label, const std::string& current, const std::string& defaultText,
                    json::Object& row) {
  row["Policy"] = Text(label);
  row["Current"] = Text(current);
  row["Default"] = Text(defaultText);
}

// A status other than 0 has two meanings for the caller: the information could not be read and out
// is untouched, or a page behind it failed and out holds the rows with marks.
[[nodiscard]] int fillItAdapterOpsSection(std::uint8_t type, std::uint32_t libCtrlId, json::Object& out) {
  std::vector<std::uint8_t> info;
  const int status = readInfo(type, libCtrlId, &info);
  if (status != 0) return status;
  // Taken once before the loop, because it decides on the three LDPI rows as well as being a row
  // of its own.
  const bool pi = bit(info, 1956, 0);
  // A bit whose read failed says so with the read's status; the PI types
  // stand, so marked, where PI support itself is unread.
  CtrlInfoReads reads(info.data());
  for (const OperationBit& op : kOperationBits) {
    // The first read that failed is the one named.
    const std::uint32_t read = ctrlInfoReadStatus(info.data(), op.read) == 0 ? op.alsoRead : op.read;
    // With PI support read and absent, the LDPI rows are dropped instead of being shown as "No".
    if (op.needsPi && !pi && ctrlInfoReadStatus(info.data(), read) == 0) continue;
    reads.text(out, op.label, read, yesNo(bit(info, op.byte, op.bit)));
  }
  return reads.first();
}

[[nodiscard]] int fillItHwCfgSection(std::uint8_t type, std::uint32_t libCtrlId, json::Object& out) {
  std::vector<std::uint8_t> info;
  const int status = readInfo(type, libCtrlId, &info);
  if (status != 0) return status;
  auto present = [](bool v) { return std::string(v ? "Present" : "Absent"); };
  // The chip revision comes with IOC page 0, the sensors with IO unit page 7.
  CtrlInfoReads reads(info.data());
  char revision[8];
  // The precision of 2 keeps the text to a blank and two characters, well within the 8 bytes. The
  // temporary string lives until the call ends, so its pointer is valid here.
  std::snprintf(revision, sizeof revision, " %.2s", fieldText(info.data(), 10, 2).c_str());
  reads.text(out, "ChipRevision", kQdxReadIocPage0, revision);
  out["BatteryFRU"] = Text("N/A");
  out["Front End Port Count"] = Number(static_cast<long>(info[39]));
  // These count and temperature rows are numbers when read and texts when not, so they choose the
  // type themselves instead of going through reads.text.
  if (const std::uint32_t failed = reads.status(kQdxReadSasConnections))
    out["Backend Port Count"] = Text(unreadText(failed));
  else
    out["Backend Port Count"] = Number(static_cast<long>(info[111]));
  out["Serial Debugger"] = Text(present(bit(info, 1456, 3)));
  out["NVRAM Size"] = Text(fmt("%ldKB", u16At(info.data(), 1486)));
  out["Flash Size"] = Text(fmt("%ldMB", u16At(info.data(), 1490)));
  out["On Board Memory Size"] = Text(fmt("%ldMB", u16At(info.data(), 1488)));
  out["On Board Expander"] = Text(present(bit(info, 1456, 7)));
  reads.text(out, "Temperature Sensor for ROC", kQdxReadIoUnitPage7, present(bit(info, 1457, 2)));
  reads.text(out, "Temperature Sensor for Controller", kQdxReadIoUnitPage7, present(bit(info, 1457, 3)));
  out["Current Size of Tervalune (GB)"] = Number(static_cast<long>(u16At(info.data(), 1938)));
  out["Current Size of FW Cache (MB)"] = Number(static_cast<long>(u16At(info.data(), 1954)));
  if (const std::uint32_t failed = reads.status(kQdxReadIoUnitPage7))
    out["ROC temperature(Degree Celcius)"] = Text(unreadText(failed));
  else
    out["ROC temperature(Degree Celcius)"] = Number(static_cast<long>(info[1993]));
  // Comes after every row has been added, so a status here goes with a filled section.
  return reads.first();
}

// Most values come from the properties; the information buffer is needed only for the security key
// bit. No page reads are tracked, so the section is either filled whole or not at all.
[[nodiscard]] int fillItPoliciesSection(std::uint8_t type, std::uint32_t libCtrlId, json::Object& out) {
  std::vector<std::uint8_t> info, p;
  const int status = readInfoAndProps(type, libCtrlId, &info, &p);
  if (status != 0) return status;
  json::Array table;
  json::Object row;
  // Refills the one shared row and appends it, so the table keeps the order of the calls below.
  auto add = [&](const char* label, const std::string& current, const char* def) {
    addItPolicyRow(label, current, def, row);
    table.insert(row);
  };
  add("Predictive Fail Poll Interval", fmt("%ld sec", u16At(p.data(), 2)), "");
  add("Interrupt Throttle Active Count", fmt("%ld", u16At(p.data(), 4)), "");
  add("Interrupt Throttle Completion", fmt("%ld us", u16At(p.data(), 6)), "");
  // The defaults of the five rates are fixed texts, not read from the adapter; the rows with an
  // empty default have none to show.
  add("Rebuild Rate", fmt("%ld %%", p[8]), "30%");
  add("PR Rate", fmt("%ld %%", p[9]), "30%");
  add("BGI Rate", fmt("%ld %%", p[10]), "30%");
  add("Check Consistency Rate", fmt("%ld %%", p[11]), "30%");
  add("Reconstruction Rate", fmt("%ld %%", p[12]), "30%");
  add("Cache Flush Interval", fmt("%lds", p[13]), "");
  if (table.size() > 0) out["Policies Table"] = table;
  out["Flush Time(Default)"] = Text("4s");
  // The same byte feeds "Coercion Mode" in the defaults section, where the texts are spelled with
  // a blank; a new mode has to be added in both places.
  out["Drive Coercion Mode"] = Text(p[17] == 1 ? "128MB" : p[17] == 2 ? "1GB" : "none");
  // This flag, the battery warning and the host request flag say that a feature is disabled, so a
  // nonzero byte shows as "Off". The plain flags further down go through onOff the usual way
  // round.
  out["Auto Rebuild"] = Text(p[19] != 0 ? "Off" : "On");
  out["Battery Warning"] = Text(p[20] != 0 ? "Off" : "On");
  out["ECC Bucket Size"] = Number(static_cast<long>(p[21]));
  // Stored in minutes and shown in whole hours, rounded down: 1440 gives 24 and 90 gives 1.
  out["ECC Bucket Leak Rate (hrs)"] = Number(static_cast<long>(u16At(p.data(), 22) / 60));
  out["Restore HotSpare on Insertion"] = Text(onOff(p[24] != 0));
  out["Expose Enclosure Devices"] = Text(onOff(p[25] != 0));
  out["Maintain PD Fail History"] = Text(onOff(p[26] != 0));
  out["Reorder Host Requests"] = Text(p[27] != 0 ? "Off" : "On");
  // Holds for 0 and for any value above 3; the tests below replace it only for 1 to 3.
  const char* backplane = "SGPIO/i2c SEP";
  if (p[30] == 1) backplane = "disable auto detect SGPIO";
  else if (p[30] == 2) backplane = "disable i2c SEP auto detect";
  else if (p[30] == 3) backplane = "disable both auto detect";
  out["Auto detect BackPlane"] = Text(backplane);
  out["Load Balance Mode"] = Text(p[29] != 0 ? "None" : "Auto");
  out["Security Key Assigned"] = Text(onOff(bit(info, 1528, 1)));
  out["Disable Online Controller Reset"] = Text(onOff(bit(p, 33, 2)));
  out["Use drive activity for locate"] = Text(onOff(bit(p, 33, 7)));
  return 0;
}

// The information buffer is read for one value, the number of direct attached drives; the other
// rows come from the properties.
[[nodiscard]] int fillItBootSection(std::uint8_t type, std::uint32_t libCtrlId, json::Object& out) {
  std::vector<std::uint8_t> info, p;
  const int status = readInfoAndProps(type, libCtrlId, &info, &p);
  if (status != 0) return status;
  out["Max Drives to Spinup at One Time"] = Number(static_cast<long>(p[14]));
  out["Maximum number of direct attached drives to spin up in 1 min"] = Number(static_cast<long>(info[1992]));
  out["Delay Among Spinup Groups (sec)"] = Number(static_cast<long>(p[15]));
  // The bit forbids booting, so a set bit shows as "Off".
  out["Allow Boot with Preserved Cache"] = Text(bit(p, 33, 3) ? "Off" : "On");
  return 0;
}

// Both reads must succeed before a row is added, even though most rows are fixed texts.
[[nodiscard]] int fillItDefaultsSection(std::uint8_t type, std::uint32_t libCtrlId, json::Object& out) {
  std::vector<std::uint8_t> info, p;
  const int status = readInfoAndProps(type, libCtrlId, &info, &p);
  if (status != 0) return status;
  for (const FixedDefault& d : kFixedDefaults) {
    // The text is tested first because rows with a text also carry the number 0, which would
    // otherwise be shown. A new marker needs its own branch before the last one, or the negative
    // number itself is printed.
    if (d.text != nullptr) out[d.label] = Text(d.text);
    else if (d.number == -1) out[d.label] = Number(static_cast<long>(u16At(p.data(), 38)));
    else if (d.number == -2) out[d.label] = Text(p[17] == 1 ? "128 MB" : p[17] == 2 ? "1 GB" : "None");
    else out[d.label] = Number(static_cast<long>(d.number));
  }
  return 0;
}

[[nodiscard]] int fillItCapabilitiesSection(std::uint8_t type, std::uint32_t libCtrlId, json::Object& out) {
  std::vector<std::uint8_t> info;
  const int status = readInfo(type, libCtrlId, &info);
  if (status != 0) return status;
  const bool sas = bit(info, 1520, 0), sata = bit(info, 1520, 1);
  // The drive kinds come with SAS IO unit page 1.
  CtrlInfoReads reads(info.data());
  // Both kinds are tested before either one alone, since the single tests would also match an
  // adapter that supports both.
  reads.text(out, "Supported Drives", kQdxReadSasIoUnitPage1, sas && sata ? "SAS, SATA" : sas ? "SAS" : sata ? "SATA" : "NONE");
  out["Boot Volume Supported"] = Text(bit(info, 1958, 6) ? "YES" : "NO");
  out["Enable JBOD"] = Text(bit(info, 1569, 5) ? "Yes" : "Not Allowed");
  out["Max Parallel Commands"] = Number(static_cast<long>(u16At(info.data(), 1464)));
  out["Max SGE Count"] = Number(static_cast<long>(u16At(info.data(), 1466)));
  // The cast makes the 32-bit value match the %ld in the format.
  out["Max Data Transfer Size"] = Text(fmt("%ld sectors", static_cast<long>(u32At(info.data(), 1468))));
  out["Max Strips PerIO"] = Number(static_cast<long>(u16At(info.data(), 1498)));
  out["Max Configurable Tervalune Size"] = Number(static_cast<long>(u16At(info.data(), 1936)));
  return reads.first();
}

// The pointer must lead to a whole QdxEnclEntry, as fields are read by their offset in it. The
// entry's unread byte has one flag for the configuration counts and another for the status, so
// either group can be marked while the other shows its values.
json::Object enclosureListRow(const std::uint8_t* e) {
  const std::uint8_t unread = e[offsetof(QdxEnclEntry, unread)];
  const bool counts = (unread & kQdxEnclConfigUnread) != 0;
  // One flag covers all the counts passed through here, so slots, supplies, fans, sensors, alarms
  // and SIMs are marked together or not at all.
  auto count = [&](std::size_t at, const char* name, json::Object& row) {
    if (counts)
      row[name] = Text("Unread");
    else
      row[name] = Number(static_cast<long>(e[at]));
  };
  json::Object row;
  row["EID"] = Number(static_cast<long>(u16At(e, 0)));
  // The unread flag is tested before the fault byte: without a status read, that byte says nothing
  // and must not show as "OK".
  row["State"] = Text((unread & kQdxEnclStatusUnread) != 0 ? "Unread" : e[offsetof(QdxEnclEntry, fault)] != 0 ? "Fault" : "OK");
  count(offsetof(QdxEnclEntry, numSlots), "Slots", row);
  // The drive count is the drives listed in it, not read from a page.
  row["PD"] = Number(static_cast<long>(e[offsetof(QdxEnclEntry, numPds)]));
  count(offsetof(QdxEnclEntry, numPowerSupplies), "PS", row);
  count(offsetof(QdxEnclEntry, numFans), "Fans", row);
  count(offsetof(QdxEnclEntry, numTempSensors), "TSs", row);
  count(offsetof(QdxEnclEntry, numAlarms), "Alms", row);
  count(offsetof(QdxEnclEntry, numSims), "SIM", row);
  return row;
}

}  // namespace itcmd
