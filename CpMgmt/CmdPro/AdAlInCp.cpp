/*
 * Collects one controller's state and prints it as a long plain-text report. process() reads
 * battery status, controller information, controller time and battery design into member buffers,
 * and writeReport() then prints the sections in a fixed order from those buffers, from host files
 * and from further controller reads. The sections pick their values out of the raw records by byte
 * offset through Bytes. Failures met on the way are kept in batteryRead_, defectRead_ and a local
 * first status, so the report runs to its end and then returns one of them. A missing manager, a
 * missing command or unreadable controller information ends the command before the report starts.
 */
#include "CpMgmt/CmdPro/AdAlInCp.h"

#include <cstring>
#include <ctime>

#include "CpMgmt/CmdPro/AdBbuCp.h"
#include "CpMgmt/CmdPro/AdMaintCp.h"
#include "cli/services/CtPrint.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/ReportValues.h"
#include "model/manager/RaidManager.h"
#include "qdx/QdxStatus.h"

using legacycp::Bytes;
using legacycp::format;
using legacycp::nl;
using legacycp::num;
using legacycp::text;

namespace {

constexpr std::uint32_t kOpCtrlInfo = 0x01010000;
constexpr std::uint32_t kOpCtrlTime = 0x01080101;
constexpr std::uint32_t kOpBbuStatus = 0x05010000;
constexpr std::uint32_t kOpBbuDesign = 0x05030000;

// The PCI vendor id of the OEM whose banner the report carries.
constexpr std::uint16_t kOemBannerVendorId = 0x1F3A;

void pad20(const std::string& piece) { printMessage(0x34, piece.c_str()); }
void pad25(const std::string& piece) { printMessage(0x35, piece.c_str()); }
void pad10(const std::string& piece) { printMessage(0x32, piece.c_str()); }

// Null means the id is not in the table; the caller then shows the product name from the
// controller's own record.
const char* boardName(std::uint16_t subVendor) {
  switch (subVendor) {
    case 0x1001: return "Vindt RC-1001";
    case 0x1003: return "Vindt RC-1003";
    case 0x3500: case 0x3501: case 0x3504: return "Vindt RC-3500";
    default: return nullptr;
  }
}

// Returns the first line that holds the text anywhere in it, not just at its start, together with
// its newline, or an empty string. In "a\nMemTotal: 5 kB\n" the first round ends at 1, the second
// starts at 2 and returns the MemTotal line. A last line without a newline is searched as well.
std::string lineOf(const std::string& text, const char* prefix) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    if (line.find(prefix) != std::string::npos) return line;
    // Without this break, adding 1 to npos would wrap to 0 and the search would start over without
    // end.
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return std::string();
}

// Drops leading spaces but not tabs; a text of nothing but spaces becomes empty.
std::string skipBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

// The buffers are declared without initialisers, so they would hold indeterminate bytes until
// process() fills them.
AdpAlIInLogCp::AdpAlIInLogCp() {
  std::memset(ctrlInfo, 0, sizeof ctrlInfo);
  std::memset(ctrlTime, 0, sizeof ctrlTime);
  std::memset(batteryStatus, 0, sizeof batteryStatus);
  std::memset(batteryDesign, 0, sizeof batteryDesign);
}

// Changes the hour in a copy and leaves the rest of the time alone: 15:04 becomes 03:04 PM, 00:10
// becomes 12:10 AM, and 12:30 stays 12:30 PM.
std::string AdpAlIInLogCp::dateTimeText(const struct tm& local) {
  struct tm shown = local;
  const bool pm = local.tm_hour >= 12;
  if (local.tm_hour > 12) shown.tm_hour -= 12;
  if (local.tm_hour == 0) shown.tm_hour = 12;
  char text[64] = {};
  if (asctime_r(&shown, text) == nullptr) return std::string();
  // asctime_r writes weekday, month, day, time, year and a newline. The first 19 characters end
  // with the seconds, so the year and the newline are cut off and AM or PM can follow the time
  // directly.
  return format("%-20s%.19s %s\n", "Date/Time:", text, pm ? "PM" : "AM");
}

// writeReport() calls this near its start and again at its end, so the two lines show how long the
// report took.
void AdpAlIInLogCp::printDateTime() {
  const std::time_t now = std::time(nullptr);
  struct tm local {};
  if (localtime_r(&now, &local) == nullptr) return;
  text(dateTimeText(local));
}

void AdpAlIInLogCp::printOsVersion(bool system) {
  std::string version;
  if (!legacycp::readHostFile("/proc/version", 100, &version)) return;
  // Cuts at the first parenthesis, where the build details start: "Linux version 5.4.0 (gcc"
  // leaves "Linux version 5.4.0 ". The same text is printed under both labels.
  const std::size_t paren = version.find('(');
  if (paren != std::string::npos) version.resize(paren);
  text(format("%-20s%s\n", system ? "Operating System:" : "Operating Version:", version.c_str()));
}

std::string AdpAlIInLogCp::memoryFromMeminfo(const std::string& meminfo) {
  const std::string line = lineOf(meminfo, "MemTotal");
  // The value is taken from position 10, just past "MemTotal:" and one blank. A line of 10
  // characters or fewer has nothing there, and substr would throw for a start beyond the end.
  if (line.size() <= 10) return std::string();
  return skipBlanks(line.substr(10, 15));
}

void AdpAlIInLogCp::printPhysicalMemory() {
  std::string meminfo;
  if (!legacycp::readHostFile("/proc/meminfo", 65536, &meminfo)) return;
  const std::string line = lineOf(meminfo, "MemTotal");
  // A file without the line prints nothing at all, whereas a line too short to hold a value still
  // prints its label.
  if (line.empty()) return;
  text(format("%-20s%s\n", "Physical Memory:", memoryFromMeminfo(meminfo).c_str()));
}

// The driver's name is printed only if its version file can be read. The version is cut at the
// newline and then to 19 characters, and the last line is left open for the caller's nl().
void AdpAlIInLogCp::printDriverInfo() {
  std::string version;
  if (!legacycp::readHostFile("/sys/bus/pci/drivers/velmaraz_sas/version", 4096, &version)) return;
  const std::size_t end = version.find('\n');
  if (end != std::string::npos) version.resize(end);
  if (version.size() > 19) version.resize(19);
  text("Driver Name:        ");
  text("velmaraz_sas");
  nl();
  text("Driver Version:     ");
  text(version);
}

// "model name", a tab and a colon take up positions 0 to 11, so the value starts at 12 and its
// leading space is stripped. With several processors the first one is used, because lineOf()
// returns the first match.
std::string AdpAlIInLogCp::processorFromCpuinfo(const std::string& cpuinfo) {
  const std::string line = lineOf(cpuinfo, "model name");
  if (line.size() <= 12) return std::string();
  return skipBlanks(line.substr(12, 255));
}

void AdpAlIInLogCp::printProcessor() {
  std::string cpuinfo;
  if (!legacycp::readHostFile("/proc/cpuinfo", 1 << 20, &cpuinfo)) return;
  if (lineOf(cpuinfo, "model name").empty()) return;
  // The format has no newline because the text still carries the one that lineOf() kept.
  text(format("%-20s%s", "Processor:", processorFromCpuinfo(cpuinfo).c_str()));
}

// Turns the two bytes into level names in the order of the table. The row for "00" is set when its
// bit is clear, unlike the others: 0x23 with 0x00 gives "0 1 00 10", and with 0x02 as the second
// byte "0 1 10". "NONE" therefore needs that bit set and the other tested bits clear.
std::string AdpAlIInLogCp::raidLevels(std::uint8_t first, std::uint8_t second) {
  const struct {
    bool set;
    const char* token;
  } tokens[] = {
      {(first & 0x01) != 0, "0"},   {(first & 0x02) != 0, "1"},    {(first & 0x04) != 0, "5"},
      {(first & 0x08) != 0, "1E"},  {(first & 0x10) != 0, "6"},    {(second & 0x02) == 0, "00"},
      {(first & 0x20) != 0, "10"},  {(first & 0x40) != 0, "50"},   {(first & 0x80) != 0, "60"},
      {(second & 0x04) != 0, "PRL 11"}, {(second & 0x08) != 0, "PRL 11 with spanning"},
      {(second & 0x01) != 0, "SRL 3 supported"},
  };
  std::string out;
  for (const auto& t : tokens) {
    if (!t.set) continue;
    if (!out.empty()) out += " ";
    out += t.token;
  }
  return out.empty() ? "NONE" : out;
}

// Loads the buffers that the sections print from, then writes the report. Of the four reads just
// the controller information is required; the others leave zeros or are ignored.
int AdpAlIInLogCp::process(CpController* controller, ParsedObject* command) {
  index_ = legacycp::adapterNumber(controller);
  // Kept as a member because the virtual drive sections look up their drives through it.
  raidManager = RaidManager::getInstance(legacycp::controllerOf(controller));
  if (raidManager == nullptr) {
    printMessage(0x30021, index_);
    return -1;
  }
  if (command == nullptr) {
    printMessage(0x11, index_, "AdpAllInfoParsedObject *");
    return -1;
  }
  std::memset(batteryStatus, 0, sizeof batteryStatus);
  defectRead_ = 0;
  batteryRead_ = legacycp::sendDcmd(controller, kOpBbuStatus, 0, batteryStatus, 0);
  if (batteryRead_ != 0) std::memset(batteryStatus, 0, sizeof batteryStatus);
  // An absent battery is no failure. The buffer has to be cleared before this line resets the
  // status, as the test above would no longer see that the read failed.
  if (batteryRead_ == kQdxStatComponentAbsent) batteryRead_ = 0;
  const int status = legacycp::sendDcmd(controller, kOpCtrlInfo, 0, ctrlInfo, 0);
  if (status != 0) {
    std::memset(ctrlInfo, 0, sizeof ctrlInfo);
    legacy::printReadFailure(index_, "Failed to get the controller information", status);
    printMessage(0x36017, index_, "AdpAll information");
    return status;
  }
  // Read as the firmware tool read it; no line of the report shows it.
  (void)legacycp::sendDcmd(controller, kOpCtrlTime, 0, ctrlTime, 0);
  std::memset(batteryDesign, 0, sizeof batteryDesign);
  // A failed design read is not recorded; the zeroed buffer is handed to the battery type lookup
  // as it is.
  if (legacycp::sendDcmd(controller, kOpBbuDesign, 0, batteryDesign, 0) != 0) {
    std::memset(batteryDesign, 0, sizeof batteryDesign);
  }
  return writeReport(controller, command, command->getControllerIndex());
}

// Prints the sections in order and returns the report's result. Several sections leave their last
// line open, so the nl() calls here end lines as well as spacing them, and moving a section means
// moving its nl() with it.
int AdpAlIInLogCp::writeReport(CpController* controller, ParsedObject*, std::uint8_t index) {
  const Bytes c(ctrlInfo, sizeof ctrlInfo);
  // A failed write sets the output's failure flag, which the run's exit
  // reports.
  if (c.u16(0) == kOemBannerVendorId) {
    (void)ctPrintText((std::string("\n     Vindt(R) RAID Command Line Utilities Version ") + "     " + std::string(73, '=')).c_str());
  } else {
    (void)ctPrintText(("\n      SAS RAID Management Tool Command Line Utilities \n     " + std::string(51, '=')).c_str());
  }
  nl();
  nl();
  printMessage(0x12, index);
  printDateTime();
  printOsVersion(true);
  printPhysicalMemory();
  printOsVersion(false);
  printDriverInfo();
  nl();
  printProcessor();
  nl();
  nl();
  printControllerInformation();
  printHighAvailability();
  nl();
  printControllerProperties();
  nl();
  nl();
  printBatteryBlock();
  nl();
  nl();
  // A read that ends the report later keeps the battery's as the result.
  const auto stop = [this](int status) {
    // The battery's failure comes first, then a defect count's, then the first section failure:
    // with no battery failure, a defect status of 12 and a section status of 45, the report
    // returns 12.
    return batteryRead_ != 0 ? batteryRead_ : defectRead_ != 0 ? defectRead_ : status;
  };
  // A section that cannot be read is named in its place; the sections
  // after it do not depend on it, and the report fails with the first
  // read it went past.
  int first = 0;
  const auto note = [&first](int status) {
    if (first == 0) first = status;
  };
  note(printDevices(controller));
  nl();
  note(printVirtualDrives(controller));
  nl();
  note(printEventHistory(controller));
  nl();
  nl();
  text("                              Online History");
  text("\n" + std::string(28, ' ') + std::string(15, '='));
  for (int i = 0; i < 4; ++i) nl();
  // A terminal log that cannot be read says so in its place; the report
  // goes on to its end and then fails with the first read it went past.
  const int termLog = AdpTTYLogCp::displayTermLog(controller, index);
  nl();
  nl();
  printDateTime();
  nl();
  nl();
  // Noted after the sections above it, so a failure in one of those is kept in preference to the
  // log's.
  note(termLog);
  return stop(first);
}

void AdpAlIInLogCp::printControllerInformation() {
  const Bytes c(ctrlInfo, sizeof ctrlInfo);
  const std::string product = c.text(1344, 80);
  text("     RAID Controller ");
  text(product);
  text(" Information \n");
  text("     " + std::string(55, '=') + "\n\n");
  pad20("RAID Type:");
  // An id that boardName() does not know falls back to the product name, so the line is not left
  // blank by an unlisted board.
  const char* board = boardName(c.u16(4));
  pad25(board != nullptr ? board : product);
  nl();
  pad20("Host Intr:");
  const std::uint8_t host = c.u8(32);
  // The bits are tested from the lowest up and the first one set wins, so 0x03 shows PCIX.
  pad25((host & 0x01) ? "PCIX" : (host & 0x02) ? "PCIE" : (host & 0x04) ? "iSCSI" : (host & 0x08) ? "SAS-3G" : "UNKNOWN");
  pad20("Device Intr:");
  const std::uint8_t device = c.u8(104);
  // One name is shown even if several bits are set, and 0x02 is tested after 0x04 and 0x08: 0x0A
  // shows SATA-3G, and 0x30 shows SAS-6G, not SAS-12G.
  text((device & 0x01)   ? "SPI"
       : (device & 0x04) ? "SATA-1-5G"
       : (device & 0x08) ? "SATA-3G"
       : (device & 0x02) ? "SAS-3G"
       : (device & 0x10) ? "SAS-6G"
       : (device & 0x20) ? "SAS-12G"
                         : "UNKNOWN");
  nl();
  pad20("Port Count:");
  pad25(format("%-25d", c.u8(111)));
  pad20("Serial #");
  printMessage(0x36, c.text(1424, 32).c_str());
  // Capped at 8 entries of 72 bytes from byte 184, so a larger count cannot lead past byte 760.
  const std::uint32_t components = c.u32(180) < 8 ? c.u32(180) : 8;
  for (std::uint32_t i = 0; i < components; i += 2) {
    nl();
    const std::size_t a = 184 + 72 * static_cast<std::size_t>(i);
    pad25(format("%-4s %-15s%-25s", c.text(a, 8).c_str(), "Version:", c.text(a + 8, 32).c_str()));
    // Components are printed two to a row. With a count of 3 the second row holds entry 2 alone,
    // and this test keeps entry 3 from being read.
    if (i + 1 < components) {
      const std::size_t b = a + 72;
      pad25(format("%-4s %-15s%s", c.text(b, 8).c_str(), "Version:", c.text(b + 8, 32).c_str()));
    }
  }
  nl();
  pad20("NVRAM Size:");
  pad25(format("%d KB", c.u16(1486)));
  pad20("RAID Level:");
  text(raidLevels(c.u8(1500), c.u8(1501)));
  nl();
  pad20("Cache Size:");
  pad25(format("%d MB", c.u16(1488)));
  pad20("Flash Size:");
  pad20(format("%d MB", c.u16(1490)));
  nl();
  pad25(format("%-20s%-25d", "RCV Error:", c.u16(1492)));
  pad20(format("%-20s%d\n", "Un-RCV Error:", c.u16(1494)));
}

void AdpAlIInLogCp::printHighAvailability() {
  const Bytes c(ctrlInfo, sizeof ctrlInfo);
  const std::uint8_t nodes = c.u8(1496);
  text(std::string(16, ' ') + "High Availability Properties\n" + std::string(16, ' '));
  printMessage(0xa);
  text("Topology Type                 : ");
  text(nodes > 1 ? "Server Storage Cluster" : "None");
  nl();
  // The node count at byte 1496 chooses the form. With 0 or 1 node the short cluster lines are
  // printed and the method ends; from 2 nodes on the domain, peer and mismatch lines follow.
  if (nodes <= 1) {
    pad20("Support Cluster:");
    pad25(nodes == 1 ? "Yes" : "No");
    pad20("Cluster Mode:");
    pad20(c.u8(1497) != 0 ? "Active" : "Inactive");
    nl();
    return;
  }
  std::string domain;
  for (std::size_t i = 0; i < 16; ++i) {
    // Bytes of 0xFF are skipped, the others become two hex digits: 0A FF 1B adds "0a1b".
    if (c.u8(2004 + i) != 0xFF) domain += format("%02x", c.u8(2004 + i));
  }
  text("Domain Id                    : " + domain);
  nl();
  const std::uint8_t peer = c.u8(2000);
  text("Peer Controller Status       : ");
  // Both low bits together mean incompatible and must be tested first, since 0x03 also contains
  // the active bit. 0x02 alone shows as Inactive.
  text((peer & 0x03) == 0x03 ? "Incompatible" : (peer & 0x01) ? "Active" : "Inactive");
  nl();
  text("Mamimum Controller Nodes      : ");
  num(nodes);
  nl();
  text("Incompatible Details          :\n");
  const struct {
    bool set;
    const char* reason;
  } reasons[] = {
      {(peer & 0x04) != 0, "Hardware Incompatibility.\n"},
      {(peer & 0x08) != 0, "FW Level Mismatch.\n"},
      {(peer & 0x10) != 0, "Controller Property Mismatch.\n"},
      {(peer & 0x40) != 0, "Cluster is Passive.\n"},
      {(c.u8(2001) & 0x01) != 0, "Security key mismatch between controllers.\n"},
  };
  bool any = false;
  // The reasons are independent bits, so several can be listed: 0x0F prints the hardware and the
  // firmware level lines.
  for (const auto& r : reasons) {
    if (!r.set) continue;
    text(r.reason);
    nl();
    any = true;
  }
  if (!any) {
    text("None.\n");
    nl();
  }
}

void AdpAlIInLogCp::printControllerProperties() {
  const Bytes c(ctrlInfo, sizeof ctrlInfo);
  text("Controller Properties\n");
  text("---------------------\n");
  bool first = true;
  // Puts the newline in front of a label instead of after the value, except for the first, so the
  // last property line stays open until writeReport() ends it. The newline counts as one of the 46
  // characters of the field.
  auto label = [&first](const char* name) {
    text(format("%-46s: ", (first ? std::string(name) : '\n' + std::string(name)).c_str()));
    first = false;
  };
  auto numberLine = [&](const char* name, long value) {
    label(name);
    num(value);
  };
  auto textLine = [&](const char* name, const char* value) {
    label(name);
    text(value);
  };
  numberLine("Rebuild Rate", c.u8(1544));
  numberLine("Patrol Read Rate", c.u8(1545));
  numberLine("Back Ground Initialization(BGI) Rate", c.u8(1546));
  numberLine("Consistency Check(CC) Rate", c.u8(1547));
  numberLine("Reconstruction Rate", c.u8(1548));
  numberLine("Maximum # of drives to spin up at one time", c.u8(1550));
  numberLine("# of seconds to delay among spinup groups", c.u8(1551));
  // Left out from 2 nodes on, the same limit at which the high availability section changes its
  // form.
  if (c.u8(1496) <= 1) textLine("Cluster Enable", c.u8(1552) != 0 ? "TRUE" : "FALSE");
  const std::uint8_t coercion = c.u8(1553);
  // Any value other than 0 and 2 is shown as 128MB, not just 1.
  textLine("Drive capacity coercion mode", coercion == 0 ? "None" : coercion == 2 ? "1GB" : "128MB");
  textLine("Alarm Enable", c.u8(1554) != 0 ? "TRUE" : "FALSE");
  textLine("Disable AutoRebuild", c.u8(1555) != 0 ? "TRUE" : "FALSE");
  textLine("Disable Battery Warning", c.u8(1556) != 0 ? "TRUE" : "FALSE");
  textLine("Restore Hotspare on Insertion", c.u8(1560) != 0 ? "YES" : "NO");
  textLine("Expose Enclosure Devices", c.u8(1561) != 0 ? "YES" : "NO");
}

void AdpAlIInLogCp::printBatteryBlock() {
  const Bytes s(batteryStatus, sizeof batteryStatus);
  text("BBU Properties\n");
  text("--------------");
  auto label = [](const char* name) { text(format("%-46s", name)); };
  label("\nBBU Battery Type:");
  // A status that cannot be read says nothing of the battery: its type is
  // unread, and the lines it holds are left out.
  if (batteryRead_ != 0) {
    text(report::kUnread);
    return;
  }
  text(AdpBbuCp::typeName(batteryStatus, batteryDesign));
  // A zero first byte ends the block after the type line. This is also the way an absent battery
  // goes, as process() cleared the buffer for it.
  if (s.u8(0) == 0) return;
  label("\nBBU Voltage:");
  text(format("%d mV", s.u16(2)));
  label("\nBBU Current:");
  // The current is signed, unlike the other readings: 0xFF38 prints as -200 mA.
  text(format("%d mA", static_cast<std::int16_t>(s.u16(4))));
  label("\nBBU Temperature:");
  text(format("%d C", s.u16(6)));
  label("\nTarn Relative State Of Charge:");
  text(format("%d ", s.u16(34)));
  label("\nTarn Charging Current:");
  text(format("%d mA", s.u16(40)));
  label("\nTarn Absolute State Of Charge:");
  text(format("%d", s.u16(42)));
  nl();
  nl();
  text("BBU Firmware Status\n");
  text("-------------------");
  // The firmware flags are single bits in two bytes and are tested separately: 0x22 in byte 8
  // shows a low voltage and a requested learn cycle.
  const std::uint8_t b8 = s.u8(8), b9 = s.u8(9);
  label("\nvoltageLow:");
  pad10((b8 & 0x02) ? "Low" : "OK");
  label("\ntemperatureHigh");
  pad10((b8 & 0x04) ? "High" : "OK");
  label("\nlearnCycleRequested:");
  pad10((b8 & 0x20) ? "Yes" : "No");
  label("\nlearnCycleActive:");
  pad10((b8 & 0x40) ? "Yes" : "No");
  label("\nlearnCycleFailed");
  pad10((b8 & 0x80) ? "Failed" : "OK");
  label("\nlearnCycleTimeout:");
  pad10((b9 & 0x01) ? "Yes" : "No");
}
