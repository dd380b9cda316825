// The adapter report's sections from "Limitations" to "Default Settings".
#include "CpMgmt/CmdPro/AdAllInfoCp.h"
#include "CpMgmt/CmdPro/AdAllInfoCpText.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "cli/services/SizeText.h"

using allinfo::heading;
using allinfo::numberRow;
using allinfo::textRow;
using legacycp::Bytes;
using legacycp::format;
using legacycp::nl;
using legacycp::num;
using legacycp::text;
using legacycp::yesNo;

namespace {

// One Yes/No row of the controller information, given by the byte's offset in the record and the
// bit's number within that byte. The label brings its own padding and colon, because textRow puts
// nothing between label and value.
struct BitRow {
  const char* label;
  std::size_t offset;
  unsigned bit;
};

// Rows come out in table order and none is skipped: a clear bit prints No. A table that applies
// only to some controllers therefore has to be guarded by the caller, as kPiTypes is.
void bitRows(const Bytes& record, const BitRow* rows, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) textRow(rows[i].label, yesNo(record.bit(rows[i].offset, rows[i].bit)));
}

// N is taken from the array itself, so a row added to a table is printed without a count to update
// elsewhere.
template <std::size_t N>
void bitRows(const Bytes& record, const BitRow (&rows)[N]) {
  bitRows(record, rows, N);
}

// A strip size of exponent e: 512 bytes for 0, else 2^(e-1) KB.
std::string stripSizeText(std::uint8_t exponent) {
  // Exponent 0 has to leave first, since the shift below would otherwise be by -1, which is
  // undefined.
  if (exponent == 0) return "512Bytes";
  // Exponent 54 means 2^53 KB, which is 2^63 bytes, the largest power of two that fits a 64-bit
  // byte count. From 55 up the text is Unknown.
  if (exponent > 54) return "Unknown";
  char buffer[kKbSizeTextSize] = {};
  // Exponent 8 gives 1 << 7, so 128 KB is formatted. The one is 64 bits wide because exponents
  // from 33 up shift by 32 or more.
  formatKbSize(std::uint64_t{1} << (exponent - 1), buffer);
  // The return type copies the local buffer into a std::string, so no pointer to it leaves the
  // function.
  return buffer;
}

// Table order is report order, and it is not sorted by bit: 1507 bit 6 comes before 1507 bit 4.
// Sorting the entries would reorder the report. The last row's bit also decides whether kPiTypes
// is printed after this table.
constexpr BitRow kAdapterOperations[] = {
    {"Rebuild Rate                    : ", 1504, 0},
    {"CC Rate                         : ", 1504, 1},
    {"BGI Rate                        : ", 1504, 2},
    {"Reconstruct Rate                : ", 1504, 3},
    {"Patrol Read Rate                : ", 1504, 4},
    {"Alarm Control                   : ", 1504, 5},
    {"Cluster Support                 : ", 1504, 6},
    {"BBU                             : ", 1504, 7},
    {"Spanning                        : ", 1505, 0},
    {"Dedicated Hot Spare             : ", 1505, 1},
    {"Revertible Hot Spares           : ", 1505, 2},
    {"Foreign Config Import           : ", 1505, 3},
    {"Self Diagnostic                 : ", 1505, 4},
    {"Allow Mixed Redundancy on Array : ", 1505, 5},
    {"Global Hot Spares               : ", 1505, 6},
    {"Deny SCSI Passthrough           : ", 1505, 7},
    {"Deny SMP Passthrough            : ", 1506, 0},
    {"Deny STP Passthrough            : ", 1506, 1},
    {"Support Security                : ", 1507, 2},
    {"Snapshot Enabled                : ", 1507, 6},
    {"Support the OCE without adding drives : ", 1507, 4},
    {"Support PI                      : ", 1956, 0},
};

// Bits 1 to 3 of the byte whose bit 0 is the "Support PI" row. They are kept apart because they
// are printed only when that bit is set.
constexpr BitRow kPiTypes[] = {
    {"Support LDPI Type1                      : ", 1956, 1},
    {"Support LDPI Type2                      : ", 1956, 2},
    {"Support LDPI Type3                      : ", 1956, 3},
};

// These rows follow the optional PI types, which is why they cannot simply be appended to
// kAdapterOperations.
constexpr BitRow kAdapterOperationsTail[] = {
    {"Support Shield State            : ", 1956, 5},
    {"Block SSD Write Disk Cache Change: ", 1956, 6},
    {"Point In Time Progress: ", 1958, 5},
};

// Bits are printed as they stand, also for the "Deny" rows, where Yes means the operation is
// denied. Bit 5 of byte 1509 has no row here; printSettingsSections uses it to word the power-save
// policy.
constexpr BitRow kVdOperations[] = {
    {"Read Policy          : ", 1508, 0}, {"Write Policy         : ", 1508, 1},
    {"IO Policy            : ", 1508, 2}, {"Access Policy        : ", 1508, 3},
    {"Disk Cache Policy    : ", 1508, 4}, {"Reconstruction       : ", 1508, 5},
    {"Deny Locate          : ", 1508, 6}, {"Deny CC              : ", 1508, 7},
    {"Allow Ctrl Encryption: ", 1509, 0}, {"Enable LDBBM         : ", 1509, 1},
    {"Support Breakmirror  : ", 1509, 6}, {"Power Savings        : ", 1509, 4},
};

// The spin-down rows that read the same bytes 1568 and 1569 are not in this table, because
// printOperationSections prints them only under a condition of their own.
constexpr BitRow kPdOperations[] = {
    {"Force Online                            : ", 1516, 0},
    {"Force Offline                           : ", 1516, 1},
    {"Force Rebuild                           : ", 1516, 2},
    {"Deny Force Failed                       : ", 1516, 3},
    {"Deny Force Good/Bad                     : ", 1516, 4},
    {"Deny Missing Replace                    : ", 1516, 5},
    {"Deny Clear                              : ", 1516, 6},
    {"Deny Locate                             : ", 1516, 7},
    {"Support Temperature                     : ", 1517, 3},
    {"NCQ                                     : ", 1517, 6},
    {"Disable Copyback                        : ", 1568, 0},
    {"Enable JBOD                             : ", 1569, 5},
    {"Enable Copyback on SMART                : ", 1568, 1},
    {"Enable Copyback to SSD on SMART Error   : ", 1568, 5},
    {"Enable SSD Patrol Read                  : ", 1568, 6},
    {"PR Correct Unconfigured Areas           : ", 1568, 2},
};

// Yes/No rows of the manufacturing defaults: label and byte.
struct ByteRow {
  const char* label;
  // Offset into the manufacturing defaults, not the controller information. The whole byte is the
  // value, and anything but 0 reads Yes.
  std::size_t offset;
};

// Kept apart from kDefaultsSwitches because the number row for byte 27 is printed between the two
// tables.
constexpr ByteRow kDefaultsMixing[] = {
    {"Allow Mix in Enclosure           : ", 24}, {"Allow HDD SAS/SATA Mix in VD     : ", 25},
    {"Allow SSD SAS/SATA Mix in VD     : ", 44}, {"Allow HDD/SSD Mix in VD          : ", 45},
    {"Allow SATA in Cluster            : ", 26},
};

// Byte 30 is left out of the run from 28 to 37 because it is a number, shown as "Phy
// PolaritySplit" near the top of the section.
constexpr ByteRow kDefaultsSwitches[] = {
    {"Disable Ctrl-R                   : ", 28}, {"Enable Quasbo                  : ", 29},
    {"Direct PD Mapping                : ", 31}, {"BIOS Enumerate VDs               : ", 32},
    {"Restore Hot Spare on Insertion   : ", 33}, {"Expose Enclosure Devices         : ", 34},
    {"Maintain PD Fail History         : ", 35}, {"Disable Puncturing               : ", 36},
    {"Zero Based Enclosure Enumeration : ", 37},
};

// The rows of a record that was not read say so.
void byteRows(const Bytes& record, bool read, const ByteRow* rows, std::size_t count) {
  // When the record was not read, its byte is not looked at and the row keeps its place with the
  // unread marker, so the report has the same rows either way.
  for (std::size_t i = 0; i < count; ++i)
    textRow(rows[i].label, read ? std::string(yesNo(record.u8(rows[i].offset) != 0)) : std::string(allinfo::kNotRead));
}

template <std::size_t N>
void byteRows(const Bytes& record, bool read, const ByteRow (&rows)[N]) {
  byteRows(record, read, rows, N);
}

// The index is the bit number in byte 55 of the manufacturing defaults. printDefaultSettings walks
// bits 0 to 6, so the seven entries and that loop bound have to change together.
constexpr const char* kPowerSavingItems[] = {
    "Don't spin down unconfigured drives",
    "Don't spin down Hot spares",
    "Don't Auto spin down Configured Drives",
    "Power settings apply to all drives - individual PD/LD power settings cannot be set",
    "Max power savings option is  not allowed for LDs. Only T10 power conditions are to be used.",
    "Cached writes are not used for spun down VDs",
    "Can schedule disable power savings at controller level",
};

}  // namespace

// Prints from the controller information already held in ctrlInfo and sends no command itself, so
// the record must be filled before the call. Field widths differ between neighbouring rows (one
// byte up to offset 1343, two bytes from 1464), and reading a row with the wrong width would mix
// in the next field.
void AdpAllInfoCp::printLimitSections() const {
  const Bytes ctrl(ctrlInfo, sizeof ctrlInfo);

  heading("Limitations\n");
  numberRow("Max Arms Per VD          : ", ctrl.u8(1340));
  numberRow("Max Spans Per VD         : ", ctrl.u8(1341));
  numberRow("Max Arrays               : ", ctrl.u8(1342));
  numberRow("Max Number of VDs        : ", ctrl.u8(1343));
  numberRow("Max Parallel Commands    : ", ctrl.u16(1464));
  numberRow("Max SGE Count            : ", ctrl.u16(1466));
  // Written in pieces because numberRow ends the line right after the number, and the unit has to
  // come before that. num leaves the blank between the number and the unit.
  text("Max Data Transfer Size   : ");
  num(static_cast<long>(ctrl.u32(1468)));
  text("sectors ");
  nl();
  numberRow("Max Strips PerIO         : ", ctrl.u16(1498));
  numberRow("Max LD per array         : ", ctrl.u8(1928));
  // Both strip sizes are exponents, not sizes: a byte of 4 stands for 2^3 = 8 KB.
  textRow("Min Strip Size           : ", stripSizeText(ctrl.u8(1512)));
  textRow("Max Strip Size           : ", stripSizeText(ctrl.u8(1513)));
  const std::uint16_t maxSsc = ctrl.u16(1936);
  const std::uint16_t usedSsc = ctrl.u16(1938);
  // jaskoController changes the label alone. The values come from the same two fields for both
  // names, and any value other than 1 selects the second name.
  text(jaskoController == 1 ? "Max Configurable Jasko Flash Size: " : "Max Configurable Tervalune Size: ");
  num(maxSsc);
  text("GB");
  nl();
  text(jaskoController == 1 ? "Current Size of Jasko Flash      : " : "Current Size of Tervalune      : ");
  // The current size is capped at the configurable maximum: with 600 in use and a maximum of 512
  // the row shows 512.
  num(usedSsc < maxSsc ? usedSsc : maxSsc);
  text("GB");
  nl();
  text("Current Size of FW Cache       : ");
  num(ctrl.u16(1954));
  text("MB");
  nl();
  nl();

  heading("Device Present\n");
  numberRow("Virtual Drives    : ", ctrl.u16(1472));
  numberRow("  Degraded        : ", ctrl.u16(1474));
  numberRow("  Offline         : ", ctrl.u16(1476));
  numberRow("Physical Devices  : ", ctrl.u16(1478));
  numberRow("  Disks           : ", ctrl.u16(1480));
  numberRow("  Critical Disks  : ", ctrl.u16(1482));
  numberRow("  Failed Disks    : ", ctrl.u16(1484));
  nl();
}

// Prints the capability bits of ctrlInfo through the tables above. The order of the calls is the
// order of the rows, so the conditional blocks stand exactly where their rows belong.
void AdpAllInfoCp::printOperationSections() const {
  const Bytes ctrl(ctrlInfo, sizeof ctrlInfo);

  heading("Supported Adapter Operations\n");
  bitRows(ctrl, kAdapterOperations);
  // The same bit has just been printed as "Support PI", so the type rows appear only below a Yes.
  if (ctrl.bit(1956, 0)) bitRows(ctrl, kPiTypes);
  bitRows(ctrl, kAdapterOperationsTail);
  nl();

  heading("Supported VD Operations\n");
  bitRows(ctrl, kVdOperations);
  nl();

  heading("Supported PD Operations\n");
  bitRows(ctrl, kPdOperations);
  // Bit 0 of byte 1517 gates all four spin-down rows. When it is clear they are left out
  // altogether instead of reading No.
  if (ctrl.bit(1517, 0)) {
    textRow("Enable Spin Down of UnConfigured Drives : ", yesNo(ctrl.bit(1568, 7)));
    textRow("Disable Spin Down of hot spares         : ", yesNo(ctrl.bit(1569, 4)));
    numberRow("Spin Down time                          : ", ctrl.u16(1574));
    textRow("T10 Power State                         : ", yesNo(ctrl.bit(1517, 2)));
  }

  heading("Error Counters\n");
  numberRow("Memory Correctable Errors   : ", ctrl.u16(1492));
  numberRow("Memory Uncorrectable Errors : ", ctrl.u16(1494));
  nl();
}

// The node count in byte 1496 splits the section: 0 or 1 gives the short cluster block, 2 or more
// gives the domain and peer details. printSettingsSections tests the same byte against the same
// limit to choose its message, so a changed limit has to change in both.
void AdpAllInfoCp::printHighAvailability() const {
  const Bytes ctrl(ctrlInfo, sizeof ctrlInfo);
  const std::uint8_t nodes = ctrl.u8(1496);

  heading("High Availability Properties\n");
  textRow("Topology Type                 : ", nodes <= 1 ? "None" : "Server Storage Cluster");
  if (nodes <= 1) {
    heading("Cluster Information\n");
    // In this branch the count is 0 or 1, so 0 reads No and 1 reads Yes.
    textRow("Cluster Permitted     : ", yesNo(nodes != 0));
    textRow("Cluster Active        : ", yesNo(ctrl.u8(1497) != 0));
  } else {
    text("Domain Id                     : ");
    std::string domain;
    for (std::size_t i = 0; i < 16; ++i) {
      const std::uint8_t b = ctrl.u8(2004 + i);
      // Bytes of 0xFF are left out wherever they stand, and do not end the loop. The bytes 0A 1B
      // followed by fourteen FF give "0a1b". The two-digit format keeps the leading zero, without
      // which 0A 1B would read "a1b".
      if (b != 0xFF) domain += format("%02x", b);
    }
    text(domain);
    nl();
    const std::uint8_t peer = ctrl.u8(2000);
    // Both low bits together mean Incompatible, so that test has to come before the one for bit 0,
    // which would otherwise claim the value 3 as Active. The values 0 and 2 read Inactive.
    textRow("Peer Controller Status        : ", (peer & 0x03) == 0x03 ? "Incompatible"
                                                 : (peer & 0x01)    ? "Active"
                                                                    : "Inactive");
    numberRow("Maximum Controller Nodes      : ", nodes);
    text("Incompatible Details          : ");
    bool any = false;
    // The reasons are independent flags, so several can be listed: a peer byte of 0x0F reads
    // Incompatible above and names both hardware and firmware level here. The last reason comes
    // from the following byte, 2001.
    const struct {
      bool set;
      const char* reason;
    } reasons[] = {
        {(peer & 0x04) != 0, "Hardware Incompatible.\n"},
        {(peer & 0x08) != 0, "FW Level Mismatch.\n"},
        {(peer & 0x10) != 0, "Controller Property Mismatch.\n"},
        {(peer & 0x40) != 0, "Cluster is Passive.\n"},
        {(ctrl.u8(2001) & 0x01) != 0, "Security key mismatch between controllers.\n"},
    };
    for (const auto& reason : reasons) {
      if (!reason.set) continue;
      text(reason.reason);
      nl();
      any = true;
    }
    // Needed because the label has already been printed and would otherwise stand without an
    // answer.
    if (!any) {
      text("None.\n");
      nl();
    }
  }
  nl();
}

// Prints the manufacturing defaults held in mfcDefaults. Two records with separate read statuses
// are involved, so the two OEM rows can hold values while the others are marked unread, and the
// other way round. lengthIndicator is compared with 64 to decide whether the flags in byte 64 are
// shown.
void AdpAllInfoCp::printDefaultSettings(int lengthIndicator) const {
  const Bytes d(mfcDefaults, sizeof mfcDefaults);
  // Defaults that could not be read: each of their rows says so, never the
  // cleared record's values; the rows of the OEM record are its own.
  const bool read = mfcDefaultsReadStatus == 0;
  // The caller's value is worked out before this is entered, even when the record was not read.
  // Each decoding expression below must therefore cope with a cleared record; only its result is
  // dropped here.
  auto row = [read](const char* label, const std::string& value) {
    textRow(label, read ? value : std::string(allinfo::kNotRead));
  };
  // Separate from row because a number goes through numberRow, while the unread marker is a text.
  auto number = [read](const char* label, long value) {
    if (read) {
      numberRow(label, value);
    } else {
      textRow(label, allinfo::kNotRead);
    }
  };

  heading("Default Settings\n");
  number("Phy Polarity                     : ", d.u8(8));
  number("Phy PolaritySplit                : ", d.u8(30));
  number("Background Rate                  : ", d.u8(9));
  const std::uint8_t strip = d.u8(10);
  // Coded like the strip sizes of printLimitSections but in plain kB: 8 gives 1 << 7, so "128kB".
  // The limit of 31 keeps the shift at 30 or less, which fits an int, and testing 0 first avoids a
  // shift by -1 for a cleared record.
  row("Strip Size                       : ", strip == 0    ? std::string("512Bytes")
                                           : strip > 31 ? std::string("Unknown")
                                                        : format("%dkB", 1 << (strip - 1)));
  // The unit after the number rules out the number helper, so the unread case is spelled out here.
  if (read) {
    text("Flush Time                       : ");
    num(d.u8(11));
    text("seconds\n");
  } else {
    textRow("Flush Time                       : ", allinfo::kNotRead);
  }
  const std::uint8_t write = d.u8(12);
  // Only 0 and 2 have names of their own; any other code falls to WB. The read policy below is
  // decoded the same way.
  row("Write Policy                     : ", write == 2 ? "Adaptive" : write == 0 ? "WT" : "WB");
  const std::uint8_t readPolicy = d.u8(13);
  row("Read Policy                      : ", readPolicy == 2 ? "Adaptive" : readPolicy == 0 ? "None" : "RA");
  row("Cache When BBU Bad               : ", legacycp::enabledDisabled(d.u8(14) != 0));
  row("Cached IO                        : ", yesNo(d.u8(15) != 0));
  const std::uint8_t smart = d.u8(16);
  // A byte of 0 is "Mode 6", not Disabled. Disabled stands for every code other than 0 and 2.
  row("SMART Mode                       : ", smart == 2 ? "Mode 2" : smart == 0 ? "Mode 6" : "Disabled");
  // The sense is turned round: a byte of 0 prints Yes. "PreBoot CLI Enabled" from byte 38 is
  // turned round too, unlike the other Yes/No rows here.
  row("Alarm Disable                    : ", yesNo(d.u8(17) == 0));
  const std::uint8_t coercion = d.u8(18);
  // The controller's current setting is decoded alike in printSettingsSections, except that 0
  // reads Disabled there and None here.
  row("Coercion Mode                    : ", coercion == 2 ? "1GB" : coercion == 0 ? "None" : "128MB");
  const std::uint8_t zcr = d.u8(19);
  row("ZCR Config                       : ", zcr == 0 ? "Unknown" : zcr == 1 ? "RADIOS" : "IDSEL");
  row("Dirty LED Shows Drive Activity   : ", yesNo(d.u8(20) != 0));
  row("BIOS Continue on Error           : ", yesNo(d.u8(21) != 0));
  const std::uint8_t spinDown = d.u8(22);
  row("Spin Down Mode                   : ", spinDown == 1   ? "Internal Only"
                                           : spinDown == 2 ? "External Only"
                                           : spinDown == 3 ? "Internal & External"
                                                           : "None");
  const std::uint8_t deviceType = d.u8(23);
  row("Allowed Device Type              : ", deviceType == 0   ? "SAS/SATA Mix"
                                           : deviceType == 2 ? "SATA Only"
                                                             : "SAS Only");
  byteRows(d, read, kDefaultsMixing);
  number("Max Chained Enclosures           : ", d.u8(27));
  byteRows(d, read, kDefaultsSwitches);
  row("PreBoot CLI Enabled              : ", yesNo(d.u8(38) == 0));
  row("LED Show Drive Activity          : ", yesNo(d.u8(40) != 0));
  // The OEM record's two values, unless it was not read.
  const bool oemRead = oemRecordReadStatus == 0;
  // These bypass row because they depend on the OEM record's status and not on that of the
  // manufacturing defaults.
  textRow("Cluster Disable                  : ", oemRead ? yesNo(clusterDisable != 0) : allinfo::kNotRead);
  textRow("SAS Disable                      : ", oemRead ? yesNo(sasDisable != 0) : allinfo::kNotRead);
  const std::uint8_t backplane = d.u8(41);
  // 0 and codes above 3 both fall to the combined text. printSettingsSections uses the same
  // mapping for the current setting in byte 1566.
  row("Auto Detect BackPlane Enable     : ", backplane == 1   ? "i2c SEP"
                                           : backplane == 2 ? "SGPIO"
                                           : backplane == 3 ? "None"
                                                            : "SGPIO/i2c SEP");
  row("Use FDE Only                     : ", yesNo(d.u8(42) != 0));
  row("Enable Led Header                : ", yesNo(d.u8(43) != 0));
  number("Delay during POST                : ", d.u8(46));
  row("EnableCrashDump                  : ", yesNo(d.u8(47) != 0));
  row("Disable Online Controller Reset  : ", yesNo(d.u8(54) != 0));
  row("EnableLDBBM                      : ", yesNo(d.u8(48) != 0));
  const std::uint8_t uncertified = d.u8(49);
  row("Un-Certified Hard Disk Drives    : ", uncertified == 0   ? "Block"
                                           : uncertified == 1 ? "Allow"
                                           : uncertified == 2 ? "Warn & allow"
                                                              : "Not Defined");
  row("Treat Single span R1E as R10     : ", yesNo(d.u8(50) != 0));
  const std::uint8_t ldsPerArray = d.u8(51);
  // The byte is a code and not a count: 0 stands for 16 and 1 for 64.
  row("Max LD per array                 : ", ldsPerArray == 0 ? "16" : ldsPerArray == 1 ? "64" : "Not Defined");
  const std::uint8_t power = d.u8(55);
  // 255 has to be tested before the bits are walked, since it has all seven of them set and would
  // list every item.
  if (!read) {
    textRow("Power Saving option              : ", allinfo::kNotRead);
  } else if (power == 0) {
    text("Power Saving option              : ");
    text("All power saving options are enabled");
    nl();
  } else if (power == 255) {
    text("Power Saving option              : ");
    text("All power saving options are disabled");
    nl();
  } else {
    text("Power Saving option              : ");
    // Each set bit prints its own line: a value of 5 has bits 0 and 2 set and lists the first and
    // third items. The first one follows the label on its line.
    for (unsigned bit = 0; bit < 7; ++bit) {
      if ((power >> bit) & 1u) {
        text(kPowerSavingItems[bit]);
        nl();
      }
    }
  }
  number("Default spin down time in minutes: ", d.u16(56));
  row("Enable JBOD                      : ", yesNo(d.u8(63) != 0));
  // The rows of the longer record only when it was read and says it is.
  if (read && lengthIndicator > 64) {
    const std::uint8_t flags = d.u8(64);
    textRow("TTY Log In Flash                 : ", yesNo(flags & 0x01));
    textRow("Auto Enhanced Import             : ", yesNo(flags & 0x02));
    // The mask covers two bits, and either of them is enough for Yes.
    textRow("BreakMirror RAID Support         : ", yesNo(flags & 0x0C));
    textRow("Disable Join Mirror              : ", yesNo(flags & 0x10));
    textRow("Enable Shield State              : ", yesNo(flags & 0x80));
  }
  const std::uint8_t cme = d.u8(68);
  // 0 is shown as 60 seconds and any other value as it stands, so 90 reads "90s".
  row("Time taken to detect CME         : ", cme == 0 ? std::string("60s") : format("%ds", cme));
}
