// The adapter report's sections from "Versions" to "Status".
#include <cstdio>
#include <cstring>

#include "CpMgmt/CmdPro/AdAllInfoCp.h"
#include "CpMgmt/CmdPro/AdAllInfoCpText.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "cli/services/MessageCatalogue.h"

using legacycp::Bytes;
using legacycp::format;
using legacycp::nl;
using legacycp::num;
using legacycp::text;

namespace {

const char* presentAbsent(bool value) { return value ? "Present" : "Absent"; }

// Ties the name an image entry carries in the controller information to the line it is reported
// with.
struct ImageRow {
  const char* name;
  // Number of leading bytes that must match. "APP" compares three, so whatever fills the fourth
  // byte of the entry does not matter.
  std::size_t compared;
  // Holds exactly one %s, which receives the version text. It is passed to format as it stands, so
  // another placeholder would read an argument that is not there.
  const char* format;
};

// The report follows the order of the images in the record, not of this table, which is searched
// anew for each image.
constexpr ImageRow kImageRows[] = {
    {"APP", 3, "FW Version         : %s\n"},   {"BIOS", 4, "BIOS Version       : %s\n"},
    {"CTLR", 4, "Ctrl-R Version     : %s\n"},  {"CTLM", 4, "Ctrl-M Version     : %s\n"},
    {"BTBL", 4, "Boot Block Version : %s\n"},  {"ZOL1", 4, "Zol Version        : %s\n"},
    {"BCON", 4, "Quasbo Version    : %s\n"},  {"PCLI", 4, "Preboot CLI Version: %s\n"},
    {"NVDT", 4, "NVDATA Version     : %s\n"},  {"BOOT", 4, "BOOT Version       : %s\n"},
};

// The image count is the 32-bit value just before this, at 180. Eight entries of 72 bytes end at
// 184 + 576 = 760, exactly where the pending count lies, so reading a ninth would take that count
// for an image.
constexpr std::size_t kImages = 184;
// Laid out like the first list: eight entries end at 764 + 576 = 1340, where the limits printed by
// printLimitSections begin.
constexpr std::size_t kPendingImages = 764;
constexpr std::size_t kImageSize = 72;

// Month, day and year of a packed manufacturing date.
void unpackDate(std::uint16_t packed, int* month, int* day, int* year) {
  *month = (packed >> 5) & 0x0F;
  *day = packed & 0x1F;
  *year = (packed >> 9) & 0x7F;
}

}  // namespace

namespace allinfo {

// The title must bring its own line end, as "Limitations\n" does. Otherwise the second indent and
// the rule would run on behind it.
void heading(const std::string& title) {
  text(kIndent);
  text(title);
  text(kIndent);
  printMessage(0xa);
}

void headingMessage(std::uint32_t id) {
  text(kIndent);
  printMessage(id);
  text(kIndent);
  printMessage(0xa);
}

void textRow(const char* label, const std::string& value) {
  text(label);
  text(value);
  nl();
}

void numberRow(const char* label, long value) {
  text(label);
  num(value);
  nl();
}

// Rows are tested from top to bottom, which fixes the order of the names. RAID00 is the one entry
// shown when its bit is clear, so three zero bytes give "RAID00". Bits 2 and 3 of the second byte
// add two names each. For 0x21, 0x02, 0x00 the result is "RAID0, RAID10".
std::string raidLevelText(std::uint8_t first, std::uint8_t second, std::uint8_t third) {
  struct Row {
    bool condition;
    const char* text;
  };
  const Row rows[] = {
      {(first & 0x01) != 0, "RAID0"},
      {(first & 0x02) != 0, "RAID1"},
      {(first & 0x04) != 0, "RAID5"},
      {(first & 0x08) != 0, "RAID1E"},
      {(first & 0x10) != 0, "RAID6"},
      {(second & 0x02) == 0, "RAID00"},
      {(first & 0x20) != 0, "RAID10"},
      {(first & 0x40) != 0, "RAID50"},
      {(first & 0x80) != 0, "RAID60"},
      {(second & 0x04) != 0, "PRL 11"},
      {(second & 0x08) != 0, "PRL 11 with spanning"},
      {(second & 0x01) != 0, "SRL 3 supported"},
      {(second & 0x04) != 0, "PRL11-RLQ0 DDF layout with no span"},
      {(second & 0x08) != 0, "PRL11-RLQ0 DDF layout with span"},
      {(third & 0x01) != 0, "R1-EC"},
  };
  std::string out;
  for (const Row& row : rows) {
    if (!row.condition) continue;
    if (!out.empty()) out += ", ";
    out += row.text;
  }
  return out.empty() ? "NONE" : out;
}

}  // namespace allinfo

using allinfo::heading;
using allinfo::headingMessage;
using allinfo::kNotRead;
using allinfo::numberRow;
using allinfo::textRow;

// Combines three records: controller information, manufacturing data and the battery FRU. The last
// two have read statuses of their own, so a failure of one marks its own values and leaves the
// rest of the report standing.
void AdpAllInfoCp::printIdentitySections() const {
  const Bytes ctrl(ctrlInfo, sizeof ctrlInfo);
  const Bytes mfg(mfgData, sizeof mfgData);

  // A manufacturing record that was not read shows no serial number,
  // dates or revision of its cleared bytes.
  const bool mfgRead = mfgDataReadStatus == 0;
  headingMessage(0x31100);
  // The strings made here are temporaries that live until the whole call has finished, so the
  // pointers stay valid while the message is printed.
  printMessage(0x31101, ctrl.text(1344, 80).c_str(), mfgRead ? mfg.text(2, 16).c_str() : kNotRead);
  printMessage(0x31102, ctrl.text(1600, 96).c_str());
  nl();

  headingMessage(0x36023);
  if (mfgRead) {
    int month = 0, day = 0, year = 0;
    // The 16 bits hold the day in bits 0-4, the month in bits 5-8 and the year in bits 9-15.
    // 0x14CF splits into day 15, month 6 and year 10. The year is passed on as stored, with no
    // base added.
    unpackDate(mfg.u16(0), &month, &day, &year);
    printMessage(0x36021, month, day, year);
    unpackDate(mfg.u16(18), &month, &day, &year);
    printMessage(0x36022, month, day, year);
    printMessage(0x36020, mfg.text(20, 8).c_str());
  } else {
    // The two date messages take numbers, so the unread marker cannot be passed to them and
    // unreadRow stands in. The revision message takes a text and can carry the marker itself.
    legacycp::unreadRow(0x36021);
    legacycp::unreadRow(0x36022);
    printMessage(0x36020, kNotRead);
  }
  const Bytes fru(batteryFru, sizeof batteryFru);
  // An empty FRU text reads N/A; one that was not read is marked so.
  const std::string fruText = batteryFruReadStatus != 0 ? std::string(kNotRead)
                              : batteryFru[0] != 0      ? fru.text(0, 8)
                                                        : std::string("N/A");
  printMessage(0x36024, fruText.c_str());
  nl();

  heading("Image Versions in Flash:\n");
  const std::uint32_t images = ctrl.u32(180);
  // The count comes from the controller, so it is also held to the eight entries the record has
  // room for.
  for (std::uint32_t i = 0; i < images && i < 8; ++i) {
    const std::size_t entry = kImages + kImageSize * i;
    for (const ImageRow& row : kImageRows) {
      // The name is compared by bytes because it need not end in a zero. An entry that matches no
      // row prints nothing.
      if (std::memcmp(ctrlInfo + entry, row.name, row.compared) != 0) continue;
      // The version text starts 8 bytes into the entry. For the second image that is 184 + 72 + 8
      // = 264.
      text(format(row.format, ctrl.text(entry + 8, 32).c_str()));
      break;
    }
  }
  nl();

  heading("Pending Images in Flash\n");
  const std::uint32_t pending = ctrl.u32(760);
  if (pending == 0) {
    text("None\n");
  } else {
    for (std::uint32_t i = 0; i < pending && i < 8; ++i) text(ctrl.text(kPendingImages + kImageSize * i, 8));
  }
  nl();
}

void AdpAllInfoCp::printHardwareSections() const {
  const Bytes ctrl(ctrlInfo, sizeof ctrlInfo);
  const Bytes defaults(mfcDefaults, sizeof mfcDefaults);

  headingMessage(0x31103);
  printMessage(0x31104, ctrl.u16(8), ctrl.u16(0), ctrl.u16(2), ctrl.u16(4), ctrl.u16(6));
  // The byte is a set of flags and the lowest set one of the four wins, so 0x06 reads PCIE.
  const std::uint8_t host = ctrl.u8(32);
  const char* hostText = (host & 0x01) ? "PCIX" : (host & 0x02) ? "PCIE" : (host & 0x04) ? "iSCSI"
                                                 : (host & 0x08) ? "SAS-3G" : "UNKNOWN";
  printMessage(0x31107, hostText);
  if (ctrl.u8(10) != 0) {
    text("ChipRevision    : ");
    printMessage(0x37203, ctrl.u8(10));
    printMessage(0x37203, ctrl.u8(11));
    nl();
    nl();
  }
  text("Number of Frontend Port: ");
  num(ctrl.u8(39));
  nl();
  if (ctrl.u8(39) != 0) {
    text("Port  :  Address\n");
    // The count above is shown as the controller gives it, but at most eight addresses are read:
    // 40 + 8 * 8 = 104 is already the device interface byte.
    for (unsigned i = 0; i < ctrl.u8(39) && i < 8; ++i) {
      num(i);
      text("       ");
      printMessage(0x6, static_cast<unsigned long long>(ctrl.u64(40 + 8 * i)));
      nl();
    }
  }
  const std::uint8_t device = ctrl.u8(104);
  // The order of the tests is not the order of the bits: 0x02 comes after 0x04 and 0x08, so 0x0A
  // reads SATA-3G. Rearranging them changes the answer for bytes with several bits set.
  const char* deviceText = (device & 0x01)   ? "SPI"
                           : (device & 0x04) ? "SATA-1-5G"
                           : (device & 0x08) ? "SATA-3G"
                           : (device & 0x02) ? "SAS-3G"
                           : (device & 0x10) ? "SAS-6G"
                           : (device & 0x20) ? "SAS-12G"
                                             : "UNKNOWN";
  printMessage(0x31108, deviceText);
  text("Number of Backend Port: ");
  num(ctrl.u8(111));
  nl();
  if (ctrl.u8(111) != 0) {
    text("Port  :  Address\n");
    for (unsigned i = 0; i < ctrl.u8(111) && i <= 23; ++i) {
      // The addresses lie in two blocks: ports 0-7 from 112 and ports 8-23 from 1696. Port 8 is
      // read at 1696 and port 23 at 1816.
      const std::size_t at = i < 8 ? 112 + 8 * i : 1696 + 8 * (i - 8);
      num(i);
      text("       ");
      printMessage(0x6, static_cast<unsigned long long>(ctrl.u64(at)));
      nl();
    }
  }
  nl();

  headingMessage(0x31105);
  // The address comes from the manufacturing defaults, so it depends on that record's status while
  // the rest of this method reads the controller information.
  if (mfcDefaultsReadStatus == 0)
    printMessage(0x31109, static_cast<unsigned long long>(defaults.u64(0)));
  else
    textRow("SAS Address      : ", kNotRead);
  // These flags feed the Present/Absent rows and also decide which detail rows follow: bit 7 of
  // the first byte adds the expander firmware, bits 2 and 3 of the second add the two
  // temperatures. A sensor shown as Absent thus gets no reading.
  const std::uint8_t hw = ctrl.u8(1456);
  const std::uint8_t hw2 = ctrl.u8(1457);
  // The rows of the hardware message, one text.
  text(format("BBU              : %s\nAlarm            : %s\nNVRAM            : %s\n"
              "Serial Debugger  : %s\nMemory           : %s\nFlash            : %s\n"
              "Memory Size      : %dMB\nTPM              : %s\nOn board Expander: %s\n"
              "Temperature sensor for ROC    : %s\nTemperature sensor for controller    : %s\n\n",
              presentAbsent(hw & 0x01), presentAbsent(hw & 0x02), presentAbsent(hw & 0x04),
              presentAbsent(hw & 0x08), presentAbsent(hw & 0x10), presentAbsent(hw & 0x20), ctrl.u16(1488),
              presentAbsent(hw & 0x40), presentAbsent(hw & 0x80), presentAbsent(hw2 & 0x04),
              presentAbsent(hw2 & 0x08)));
  if (hw & 0x80) {
    text("On board Expander FW version : ");
    text(ctrl.text(1940, 12));
    nl();
  }
  if (hw2 & 0x04) {
    text("ROC temperature : ");
    num(ctrl.u8(1993));
    text(" degree Celcius");
    nl();
  }
  if (hw2 & 0x08) {
    text("Controller temperature : ");
    num(ctrl.u8(1994));
    text(" degree Celcius");
    nl();
  }
  nl();
}

void AdpAllInfoCp::printSettingsSections() const {
  const Bytes ctrl(ctrlInfo, sizeof ctrlInfo);
  const Bytes time(ctrlTime, sizeof ctrlTime);

  headingMessage(0x3110b);
  std::string timeText;
  if (ctrlTimeReadStatus != 0) {
    // Nothing was read: no time is shown as the controller's.
    timeText = kNotRead;
  } else {
    bool allZero = true;
    // The clock counts as not set only when each byte of the record is 0. Otherwise the parts are
    // printed without padding: 2014 at offset 0 followed by the bytes 3, 7, 9, 5, 0 reads "9:5:0
    // 3/7, 2014".
    for (std::uint8_t b : ctrlTime) allZero = allZero && b == 0;
    timeText = allZero ? std::string("Not Set")
                       : format("%d:%d:%d %d/%d, %d", time.u8(4), time.u8(5), time.u8(6), time.u8(2),
                                time.u8(3), time.u16(0));
  }
  printMessage(0x31113, timeText.c_str());
  printMessage(0x3110c, ctrl.u16(1538), ctrl.u16(1540), ctrl.u16(1542), ctrl.u8(1544), ctrl.u8(1545),
               ctrl.u8(1546), ctrl.u8(1547));
  const std::uint8_t coercion = ctrl.u8(1553);
  const char* coercionText = coercion == 0 ? "Disabled" : coercion == 2 ? "1GB" : "128MB";
  const char* alarm = legacycp::enabledDisabled(ctrl.u8(1554) != 0);
  // Auto rebuild and the battery warning are stored the other way round from the alarm: a byte of
  // 0 means Enabled. The last value of message 0x3110e, from byte 1563, is turned round as well.
  const char* autoRebuild = legacycp::enabledDisabled(ctrl.u8(1555) == 0);
  const char* batteryWarning = legacycp::enabledDisabled(ctrl.u8(1556) == 0);
  // With two or more nodes another message is used that has no place for the value of byte 1552.
  // The arguments must match the chosen message in number and order.
  if (ctrl.u8(1496) <= 1) {
    printMessage(0x3110d, ctrl.u8(1548), ctrl.u8(1549), ctrl.u8(1550), ctrl.u8(1551), coercionText,
                 legacycp::enabledDisabled(ctrl.u8(1552) != 0), alarm, autoRebuild, batteryWarning);
  } else {
    printMessage(0x3722e, ctrl.u8(1548), ctrl.u8(1549), ctrl.u8(1550), ctrl.u8(1551), coercionText, alarm,
                 autoRebuild, batteryWarning);
  }
  printMessage(0x3110e, ctrl.u8(1557), ctrl.u16(1558), legacycp::enabledDisabled(ctrl.u8(1560) != 0),
               legacycp::enabledDisabled(ctrl.u8(1561) != 0), legacycp::enabledDisabled(ctrl.u8(1562) != 0),
               legacycp::enabledDisabled(ctrl.u8(1563) == 0));
  const std::uint8_t backplane = ctrl.u8(1566);
  printMessage(0x36055, backplane == 1   ? "i2c SEP"
                        : backplane == 2 ? "SGPIO"
                        : backplane == 3 ? "None"
                                         : "SGPIO/i2c SEP");
  printMessage(0x36060, ctrl.u8(1565) != 0 ? "Disabled" : "Auto");
  printMessage(0x36065, legacycp::yesNo(ctrl.bit(1568, 3)), legacycp::yesNo(ctrl.bit(1528, 1)),
               legacycp::yesNo(ctrl.bit(1528, 2)), legacycp::yesNo(ctrl.bit(1528, 3)));
  const std::uint8_t policy = ctrl.u8(1576);
  // Policy 6 is worded by a capability bit: "Maximum without caching" if bit 5 of byte 1509 is
  // set, plain "Maximum" if not. Codes without a test of their own, such as 0, 3 and 4, read
  // Controller Defined.
  const char* policyText = (policy == 1 || policy == 5) ? "Automatic"
                           : policy == 2                ? "Maximum with caching"
                           : policy == 6   ? (ctrl.bit(1509, 5) ? "Maximum without caching" : "Maximum")
                           : policy == 255 ? "None"
                                           : "Controller Defined";
  textRow("Default LD PowerSave Policy      : ", policyText);
  numberRow("Maximum number of direct attached drives to spin up in 1 min : ", ctrl.u8(1992));
  textRow("Auto Enhanced Import             : ", legacycp::yesNo(ctrl.bit(1569, 0)));
  printMessage(0x36079, legacycp::yesNo(ctrl.bit(1528, 5)));
  printMessage(0x3607a, legacycp::yesNo(ctrl.bit(1569, 3)));
  printMessage(0x3607b, legacycp::yesNo(ctrl.bit(1569, 2)));
  printMessage(0x37206, legacycp::yesNo(ctrl.bit(1569, 7)));
  text("POST delay                       : ");
  if (settingTextsReadStatus == 0) {
    num(postDelaySeconds);
    text("seconds");
  } else {
    // The delay's default is no answer for settings that were not read.
    text(kNotRead);
  }
  nl();
  nl();

  headingMessage(0x3110f);
  const std::string levels = allinfo::raidLevelText(ctrl.u8(1500), ctrl.u8(1501), ctrl.u8(1502));
  std::string drives;
  if (ctrl.bit(1520, 0)) drives = "SAS";
  // The comma is added only behind an earlier entry, so the text is "SAS", "SATA" or "SAS, SATA".
  if (ctrl.bit(1520, 1)) drives += drives.empty() ? "SATA" : ", SATA";
  if (drives.empty()) drives = "NONE";
  printMessage(0x31110, levels.c_str(), drives.c_str());
  printMessage(0x31114, ctrl.bit(1958, 6) ? "YES" : "NO");
  std::string mixing;
  // Each entry starts with its own line end, so they stack up below the label. SATA in Cluster is
  // bit 4 but is listed last.
  if (ctrl.bit(1520, 2)) mixing += "\nMix in Enclosure Allowed";
  if (ctrl.bit(1520, 3)) mixing += "\nMix of SAS/SATA of HDD type in VD Allowed";
  if (ctrl.bit(1520, 5)) mixing += "\nMix of SAS/SATA of SSD type in VD Allowed";
  if (ctrl.bit(1520, 6)) mixing += "\nMix of SSD/HDD in VD Allowed";
  if (ctrl.bit(1520, 4)) mixing += "\nSATA in Cluster Allowed";
  if (mixing.empty()) mixing = "NONE";
  text("Allowed Mixing:\n");
  text(mixing);
  nl();
  nl();

  headingMessage(0x31111);
  printMessage(0x31112, ctrl.u16(1524));
}
