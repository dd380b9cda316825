// The sections of the full controller report: members, their order and
// values, over the simulated controller with patched answers.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/AdapterDataTestSupport.h"
#include "hwsim/Json.h"
#include "cli/services/DocumentTree.h"

namespace {

using datatest::AdapterDataTest;
using Members = std::vector<std::pair<std::string, std::string>>;

// Turns a member's element into text whatever its JSON kind, since the visitor picks the form.
// Expected values can then be plain strings, as with "0" for a number or a string alike.
std::string valueText(const json::UnknownElement& element) {
  json::UnknownElement::const_toStringVisitor visitor;
  element.accept(visitor);
  return visitor.text;
}

// Keeps the object's own order and would keep a repeated name twice, so the index and size checks
// below test the order and the count of members as well as their values.
Members membersOf(const json::Object& object) {
  Members members;
  for (const json::Object::Member& m : object) members.emplace_back(m.name, valueText(m.element));
  return members;
}

// A missing member comes back as "<absent>" and not as an empty string, because an empty string is
// a real value here: the level list of a controller with no levels is "".
std::string member(const json::Object& object, const std::string& name) {
  auto it = object.find(name);
  return it == object.end() ? std::string("<absent>") : valueText(it->element);
}

// Runs one section printer, passed as a member pointer, on a new object. The object is returned
// even when the printer fails, so that a test can check what was written before the failure; the
// caller has to look at status itself.
json::Object section(int (AdapterDataQdx::*print)(json::Object*), AdapterDataQdx& data, int* status) {
  json::Object s;
  *status = (data.*print)(&s);
  return s;
}

// Opcode of the answer that most capability patches change. The offsets given with it are byte
// positions within that answer.
constexpr std::uint32_t kInfo = 0x01010000;

// Builds one patch entry. The opcode is written as text, ten characters and the terminator, which
// fits the 16-byte buffer. The hex digits are bytes in address order, so a multi-byte number goes
// in low byte first: 1439, or 0x059F, is written "9f05".
nlohmann::json answerPatch(std::uint32_t opcode, std::size_t offset, const std::string& hex) {
  char op[16];
  std::snprintf(op, sizeof op, "0x%08X", opcode);
  return {{"opcode", op}, {"offset", offset}, {"hex", hex}};
}

// Patches the capability bytes to all ones and then to almost all zeros. A member tied to a wrong
// byte or bit would show in one of the two passes as the wrong word.
TEST_F(AdapterDataTest, CapabilitySectionsFollowTheirBits) {
  // Every capability bit set.
  setPatches({answerPatch(kInfo, 1504, "ffffffff"), answerPatch(kInfo, 1508, "ffffff"), answerPatch(kInfo, 1516, "ffff"),
              answerPatch(kInfo, 1956, "ffffffff"), answerPatch(kInfo, 2024, "ffffffff"), answerPatch(kInfo, 2044, "ff")});
  // The data object is made after the patches are in place, so it sees them whenever it does its
  // reading. The same order holds for each later change of patches or failures.
  auto data = fresh();
  int status = -1;
  json::Object ops = section(&AdapterDataQdx::printSupportedAdapterOperations, *data, &status);
  ASSERT_EQ(status, 0);
  Members all = membersOf(ops);
  // An ASSERT, because the lines below index up to 31 and a shorter list would be read out of
  // bounds.
  ASSERT_EQ(all.size(), 71u);
  EXPECT_EQ(all[30].first, "Support PI");
  EXPECT_EQ(all[31].first, "Support LDPI Type1");
  EXPECT_EQ(all[2].first, "BGI Rate ") << "the trailing blank is part of the name";
  for (const auto& m : all) EXPECT_EQ(m.second, "Yes") << m.first;
  // A second call replaces the values in place.
  ASSERT_EQ(data->printSupportedAdapterOperations(&ops), 0);
  // Had the second call appended its members, the count would be 142.
  EXPECT_EQ(membersOf(ops).size(), 71u);

  // PI unsupported: the three LDPI members are left out; other bits read
  // from their own places.
  setPatches({answerPatch(kInfo, 1504, "00000000"), answerPatch(kInfo, 1956, "0e000000"), answerPatch(kInfo, 2024, "00000000"),
              answerPatch(kInfo, 2044, "00"), answerPatch(kInfo, 1508, "400000"), answerPatch(kInfo, 1516, "0000")});
  data = fresh();
  json::Object none = section(&AdapterDataQdx::printSupportedAdapterOperations, *data, &status);
  ASSERT_EQ(status, 0);
  Members some = membersOf(none);
  // 71 members less the three LDPI ones. Bits 1 to 3 of byte 1956 are still set (0x0e), yet none
  // of the 68 that remain may turn to "Yes" because of them.
  EXPECT_EQ(some.size(), 68u);
  EXPECT_EQ(member(none, "Support LDPI Type1"), "<absent>");
  for (const auto& m : some) EXPECT_EQ(m.second, "No") << m.first;
  json::Object vd = section(&AdapterDataQdx::printSupportedVdOperations, *data, &status);
  json::Object pd = section(&AdapterDataQdx::printSupportedPdOperations, *data, &status);
  EXPECT_EQ(membersOf(vd).size(), 20u);
  EXPECT_EQ(membersOf(pd).size(), 14u);
  // Both sections have a member of this name, each with its own byte. Byte 1508 is patched to
  // 0x40, which is bit 6 alone, and byte 1516 to 0, so a mix-up of the two would swap the answers.
  EXPECT_EQ(member(vd, "Deny Locate"), "Yes") << "byte 1508 bit 6";
  EXPECT_EQ(member(pd, "Deny Locate"), "No") << "byte 1516 bit 7";

  failWith(kInfo, 4, 0);
  auto failing = fresh();
  // With the info answer failing, the section has to hand on its status 4 and leave the object
  // empty, with no members of default value.
  json::Object untouched = section(&AdapterDataQdx::printSupportedPdOperations, *failing, &status);
  EXPECT_EQ(status, 4);
  EXPECT_TRUE(untouched.isEmpty());
}

TEST_F(AdapterDataTest, CapabilitiesSectionListsAndMaxima) {
  // One row per mix of level and drive bits, with the exact text expected. The trailing newline,
  // the trailing blank and the missing separators in the level lists are part of the output and
  // are compared too.
  struct Case {
    std::string levels;  // bytes 1500-1502
    std::string drives;  // byte 1520
    std::string pcie;    // byte 2120
    std::string list;
    std::string driveList;
  };
  // In the first row byte 1500 is 0x41, bits 0 and 6, giving RAID0 and RAID50, while bit 1 of byte
  // 1501 is set and so keeps RAID00 out. In the second row that bit is clear and RAID00 is listed
  // although the three bytes are zero. No drive bits give "NONE", but no levels give an empty
  // text.
  const Case cases[] = {
      {"410200", "00", "10", "RAID0, RAID50\n", "PCIe"},
      {"000000", "01", "10", "RAID00", "SAS, PCIe"},
      {"000200", "00", "00", "", "NONE"},
      {"000300", "03", "00", "SRL 3 supported ", "SAS, SATA"},
      {"000600", "02", "00", "PRL 11PRL11-RLQ0 DDF layout with no span", "SATA"},
  };
  for (const Case& c : cases) {
    setPatches({answerPatch(kInfo, 1500, c.levels), answerPatch(kInfo, 1520, c.drives), answerPatch(kInfo, 2120, c.pcie)});
    auto data = fresh();
    int status = -1;
    json::Object caps = section(&AdapterDataQdx::printCapabilities, *data, &status);
    ASSERT_EQ(status, 0) << c.levels;
    EXPECT_EQ(member(caps, "RAID Level Supported"), c.list) << c.levels;
    EXPECT_EQ(member(caps, "Supported Drives"), c.driveList) << c.levels;
    EXPECT_EQ(membersOf(caps).size(), 20u);
  }
  // Every condition of the level list true (byte 1501 bit 1 clear lists RAID00).
  setPatches({answerPatch(kInfo, 1500, "ff0d01")});
  auto data = fresh();
  int status = -1;
  json::Object caps = section(&AdapterDataQdx::printCapabilities, *data, &status);
  // Checks the length of the full list, not its wording; a changed label or separator of another
  // length shows up here.
  EXPECT_EQ(member(caps, "RAID Level Supported").size(), 191u);
  EXPECT_EQ(member(caps, "Max Data Transfer Size").find(" sectors") != std::string::npos, true);
  // The settings command failing does not fail the section.
  failWith(0x010E8481, 4, 0);
  data = fresh();
  // The section still answers 0 and shows "No" for the member that depends on the failed command,
  // unlike the info answer, whose failure ends a section.
  caps = section(&AdapterDataQdx::printCapabilities, *data, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(member(caps, "SAS Disable"), "No");
}

// Mixes patches from three answers, since this section draws on several records. Two values can be
// followed by hand: 0x1e is 30, shown as "30 sec", and 1024 KB is 512 bytes doubled 11 times, 11
// being the patched 0x0b.
TEST_F(AdapterDataTest, DefaultsSectionValues) {
  setPatches({answerPatch(0x010E0201, 10, "0b"), answerPatch(0x010E0201, 12, "0302"), answerPatch(0x010E0201, 19, "1f"),
              answerPatch(0x010E0201, 55, "00"), answerPatch(0x010E0201, 64, "04"), answerPatch(0x010E0201, 68, "1e"),
              answerPatch(0x01020100, 40, "06"), answerPatch(kInfo, 1509, "00")});
  auto data = fresh();
  int status = -1;
  json::Object d = section(&AdapterDataQdx::printDefaults, *data, &status);
  ASSERT_EQ(status, 0);
  Members all = membersOf(d);
  ASSERT_EQ(all.size(), 35u);
  EXPECT_EQ(member(d, "Strip Size"), "1024 KB");
  EXPECT_EQ(member(d, "Write Policy"), "WB");
  EXPECT_EQ(member(d, "Read Policy"), "Adaptive");
  EXPECT_EQ(member(d, "ZCR Config"), "IDSEL");
  EXPECT_EQ(member(d, "VD PowerSave Policy"), "Maximum");
  EXPECT_EQ(member(d, "Power Saving option"), "Enabled");
  EXPECT_EQ(member(d, "BreakMirror RAID Support"), "Yes");
  EXPECT_EQ(member(d, "Time taken to detect CME"), "30 sec");
  // These two names are checked by position because their place in the report matters as well as
  // their presence.
  EXPECT_EQ(all[16].first, "Zero Based Enclosure Enumeration");
  EXPECT_EQ(all[17].first, "Disable Puncturing");

  failWith(0x01020100, 4, 0);
  data = fresh();
  d = section(&AdapterDataQdx::printDefaults, *data, &status);
  EXPECT_EQ(status, 4);
  // A failure in the middle leaves a partial section: 7 of the 35 members are in the object along
  // with status 4. Callers must therefore go by the status and not by whether the object is empty.
  EXPECT_EQ(membersOf(d).size(), 7u);
}

// The section holds a nested table of nine policies and, beside it, plain members. The ASSERT on
// the table's size guards the fixed row indexes 3 and 8.
TEST_F(AdapterDataTest, PoliciesSectionTableAndMembers) {
  setPatches({answerPatch(0x01020100, 8, "1e"), answerPatch(0x01020100, 13, "04"), answerPatch(0x01020100, 22, "9f05"),
              answerPatch(0x01020100, 30, "04"), answerPatch(0x01020100, 33, "84")});
  auto data = fresh();
  int status = -1;
  json::Object p = section(&AdapterDataQdx::printPropertiesAndRates, *data, &status);
  ASSERT_EQ(status, 0);
  const json::Array& table = p["Policies Table"];
  ASSERT_EQ(table.size(), 9);
  const json::Object& rebuild = table[3];
  // The current rate has a blank before the percent sign and the default has none. The outer
  // parentheses keep the preprocessor from taking the commas inside the braces as macro arguments.
  EXPECT_EQ(membersOf(rebuild), (Members{{"Policy", "Rebuild Rate"}, {"Current", "30 %"}, {"Default", "30%"}}));
  const json::Object& flush = table[8];
  // The flush row leaves its default empty; that value is shown outside the table, as "Flush
  // Time(Default)".
  EXPECT_EQ(membersOf(flush), (Members{{"Policy", "Cache Flush Interval"}, {"Current", "4s"}, {"Default", ""}}));
  // 1439 / 60 is 23.98, and the division drops the fraction instead of rounding to 24.
  EXPECT_EQ(member(p, "ECC Bucket Leak Rate (hrs)"), "23") << "1439 minutes";
  EXPECT_EQ(member(p, "Auto detect BackPlane"), "SGPIO/i2c SEP");
  EXPECT_EQ(member(p, "Disable Online Controller Reset"), "On");
  EXPECT_EQ(member(p, "Use drive activity for locate"), "On");
  EXPECT_EQ(member(p, "Flush Time(Default)"), "4s");
}

TEST_F(AdapterDataTest, HighAvailabilitySection) {
  setPatches({answerPatch(kInfo, 1496, "01")});
  auto data = fresh();
  int status = -1;
  json::Object h = section(&AdapterDataQdx::printHighAvailability, *data, &status);
  // Comparing the whole list also proves that the cluster members, such as the domain id and the
  // peer status, are left out when the topology is "None".
  EXPECT_EQ(membersOf(h), (Members{{"Topology Type", "None"}, {"Cluster Permitted", "Yes"}, {"Cluster Active", "No"}}));

  setPatches({answerPatch(kInfo, 1496, "02"), answerPatch(kInfo, 2000, "8d01"), answerPatch(kInfo, 2004, "0aff3c00000000000000000000000000"),
              answerPatch(kInfo, 1959, "00")});
  data = fresh();
  h = section(&AdapterDataQdx::printHighAvailability, *data, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(member(h, "Topology Type"), "Server Storage Cluster");
  // The id is 16 bytes, 0a ff 3c and thirteen zeros. The ff byte does not appear in the text,
  // which therefore has 30 digits and not 32.
  EXPECT_EQ(member(h, "Domain Id"), "0a3c" + std::string(26, '0'));
  EXPECT_EQ(member(h, "Peer Controller Status"), "Active");
  EXPECT_EQ(member(h, "Maximum Controller Nodes"), "2");
  EXPECT_EQ(member(h, "Configuration Auto Balance"), "Not supported");
  const json::Array& reasons = h["Incompatible Details"];
  // Guards the access to the third reason below.
  ASSERT_EQ(reasons.size(), 3);
  EXPECT_EQ(membersOf(static_cast<const json::Object&>(reasons[2])),
            (Members{{"Details", "Security key mismatch between controllers"}}));
}

// The pending image count is at byte 760 and its entries start at 764, 72 bytes apart, with the
// version text 8 bytes into each entry.
TEST_F(AdapterDataTest, PendingImagesSection) {
  setPatches({answerPatch(kInfo, 760, "00000000")});
  auto data = fresh();
  int status = -1;
  json::Object none = section(&AdapterDataQdx::printFirmwareImages, *data, &status);
  // A count of zero gives one plain member in place of the "Details" array.
  EXPECT_EQ(membersOf(none), (Members{{"Image name", "No pending images"}}));

  setPatches({answerPatch(kInfo, 760, "0c000000"), answerPatch(kInfo, 764, "41505058000000003500"),
              answerPatch(kInfo, 764 + 72, "5858585800000000"), answerPatch(kInfo, 764 + 144, "42494f5300000000372e3100")});
  data = fresh();
  json::Object images = section(&AdapterDataQdx::printFirmwareImages, *data, &status);
  ASSERT_EQ(status, 0);
  const json::Array& details = images["Details"];
  // The patched count is 0x0c, or 12. Reading that many entries would run past the table.
  ASSERT_EQ(details.size(), 8) << "a count above the record's eight entries is bounded";
  EXPECT_EQ(membersOf(static_cast<const json::Object&>(details[0])),
            (Members{{"Name", "Firmware Version"}, {"Version", "5"}}));
  EXPECT_TRUE(static_cast<const json::Object&>(details[1]).isEmpty()) << "an unknown name gives an empty entry";
  // The unknown second entry keeps its slot, so the third entry of the record is still at index 2.
  EXPECT_EQ(membersOf(static_cast<const json::Object&>(details[2])), (Members{{"Name", "Bios Version"}, {"Version", "7.1"}}));
}

TEST_F(AdapterDataTest, HardwareConfigurationSection) {
  setPatches({answerPatch(kInfo, 1504, "7f"), answerPatch(kInfo, 1456, "48"), answerPatch(kInfo, 1457, "00")});
  auto data = fresh();
  int status = -1;
  json::Object hw = section(&AdapterDataQdx::printHwConfig, *data, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(member(hw, "BatteryFRU"), "N/A");
  // "N/A" alone could also come from a request that failed; the count proves that none was sent.
  EXPECT_EQ(sentCount(0x010E0302), 0u) << "no FRU request without battery support";
  EXPECT_EQ(member(hw, "BBU"), "Absent");
  EXPECT_EQ(member(hw, "Serial Debugger"), "Present");
  EXPECT_EQ(member(hw, "TPM"), "Present");
  EXPECT_EQ(member(hw, "Sorvanique Flash Size"), "NA");
  Members all = membersOf(hw);
  EXPECT_EQ(all.back().first, "Current Size of FW Cache (MB)") << "no temperature members";

  failWith(0x01030100, 34, 0);
  data = fresh();
  hw = section(&AdapterDataQdx::printHwConfig, *data, &status);
  // 34 is 0x22, the same status that stands for a missing battery in the status section below.
  EXPECT_EQ(member(hw, "Alarm"), "Missing") << "status 34 is the missing alarm";
}

TEST_F(AdapterDataTest, BasicsStatusAndBusSections) {
  setPatches({answerPatch(0x010E0301, 0, "2f2a"), answerPatch(0x010E0201, 0, "0000000000000000"), answerPatch(kInfo, 32, "03"),
              answerPatch(kInfo, 104, "44")});
  auto data = fresh();
  int status = -1;
  json::Object basics = section(&AdapterDataQdx::printBasics, *data, &status);
  // The bytes 2f 2a make 0x2A2F, or 10799, a packed date: the low 5 bits are the day 15, the next
  // 4 the month 1 and the rest the year 21, as 21 * 512 + 1 * 32 + 15 = 10799.
  EXPECT_EQ(member(basics, "Mfg Date"), "01/15/21");
  // An address of eight zero bytes counts as not set and is not printed as digits.
  EXPECT_EQ(member(basics, "SAS Address"), "N/A");
  Members names = membersOf(basics);
  const std::vector<std::string> expected = {"Model", "Serial Number", "Current Controller Date/Time",
                                             "Current System Date/time", "SAS Address", "PCI Address",
                                             "Mfg Date", "Rework Date", "Revision No"};
  ASSERT_EQ(names.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(names[i].first, expected[i]);

  json::Object bus = section(&AdapterDataQdx::printBusInfo, *data, &status);
  EXPECT_EQ(member(bus, "Host Interface"), "PCI-X");
  EXPECT_EQ(member(bus, "Device Interface"), "SATA-1-5G");
  EXPECT_EQ(member(bus, "Vendor Id"), "0x1E27");

  json::Object st = section(&AdapterDataQdx::printStatus, *data, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(membersOf(st).front(), (std::pair<std::string, std::string>{"Controller Status", "Optimal"}));
}

TEST_F(AdapterDataTest, BasicsMarkTheValuesOfARecordThatCannotBeRead) {
  // The manufacturing record and its defaults each failing once: their
  // values are unread, the values of the other reads are shown, and the
  // section answers the read's status.
  const struct {
    // The opcode to fail, the status it fails with, which the section must return, and the members
    // whose values come from that record.
    std::uint32_t opcode;
    int status;
    std::vector<std::string> unread;
  } cases[] = {{0x010E0301, 0x03, {"Serial Number", "Mfg Date", "Rework Date", "Revision No"}},
               {0x010E0201, 0x0C, {"SAS Address"}}};
  auto whole = fresh();
  int status = -1;
  // The untouched report is the yardstick: a failed read may change values, but not the names,
  // their number or their order.
  const Members all = membersOf(section(&AdapterDataQdx::printBasics, *whole, &status));
  ASSERT_EQ(status, 0);
  ASSERT_EQ(all.size(), 9u);
  for (const auto& c : cases) {
    // The failure is used up within this pass, so in the second case the first record can be read
    // again and its values must match the yardstick.
    failWith(c.opcode, c.status);
    auto data = fresh();
    const Members members = membersOf(section(&AdapterDataQdx::printBasics, *data, &status));
    EXPECT_EQ(status, c.status) << std::hex << c.opcode;
    ASSERT_EQ(members.size(), all.size()) << std::hex << c.opcode;
    for (std::size_t i = 0; i < all.size(); ++i) {
      EXPECT_EQ(members[i].first, all[i].first);
      // The host's clock moves between the two reports.
      if (all[i].first == "Current System Date/time") continue;
      const bool unread = std::find(c.unread.begin(), c.unread.end(), all[i].first) != c.unread.end();
      EXPECT_EQ(members[i].second, unread ? std::string("Unread") : all[i].second)
          << std::hex << c.opcode << " " << all[i].first;
    }
  }
}

// A failed status read marks its own row and sets the section's status, while the rows fed by
// other answers are still filled in.
TEST_F(AdapterDataTest, AControllerStatusThatCannotBeReadIsUnread) {
  failWith(0x03010000, 0x03);
  auto data = fresh();
  int status = -1;
  json::Object st = section(&AdapterDataQdx::printStatus, *data, &status);
  EXPECT_EQ(status, 0x03);
  EXPECT_EQ(member(st, "Controller Status"), "Unread");
  EXPECT_EQ(member(st, "Memory Correctable Errors"), "0") << "the other rows are shown";
}

// Three outcomes are kept apart: a good read shows the value with status 0, a failed read shows
// "Unread" and returns its status, and a missing battery shows "NA" with status 0, as that is not
// an error.
TEST_F(AdapterDataTest, ABatteryStatusThatCannotBeReadIsUnreadNoBatteryIsNA) {
  int status = -1;
  auto whole = fresh();
  json::Object st = section(&AdapterDataQdx::printStatus, *whole, &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(member(st, "BBU Status"), "0");
  // The controller status has read the battery already: the failure is the
  // section's own read.
  failWith(0x05010000, 0x03);
  auto data = fresh();
  st = section(&AdapterDataQdx::printStatus, *data, &status);
  EXPECT_EQ(status, 0x03);
  EXPECT_EQ(member(st, "Controller Status"), "Optimal");
  EXPECT_EQ(member(st, "BBU Status"), "Unread");
  EXPECT_EQ(member(st, "PD Firmware Download in progress"), "No") << "the other rows are shown";
  // The controller's answer for a battery that is not there.
  failWith(0x05010000, 0x22);
  data = fresh();
  st = section(&AdapterDataQdx::printStatus, *data, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(member(st, "BBU Status"), "NA");
}

// Both task records hold zero at byte 108, but the two recurrences word it differently: "0 hrs"
// for the consistency check and "Unknown" for patrol read.
TEST_F(AdapterDataTest, ScheduledTasksSection) {
  setPatches({answerPatch(0x010E8481, 0, "02"), answerPatch(0x01140200, 108, "00000000"), answerPatch(0x01070200, 108, "00000000")});
  auto data = fresh();
  int status = -1;
  json::Object t = section(&AdapterDataQdx::printScheduledTasks, *data, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(member(t, "Consistency Check Reoccurrence"), "0 hrs");
  EXPECT_EQ(member(t, "Patrol Read Reoccurrence"), "Unknown");
  EXPECT_EQ(member(t, "Next Battery Learn"), "<absent>") << "OEM 2";
  EXPECT_EQ(member(t, "OEMID"), "VINDT");
  setPatches({answerPatch(0x010E8481, 0, "0b")});
  data = fresh();
  t = section(&AdapterDataQdx::printScheduledTasks, *data, &status);
  // 0x0b has no name in the OEM table, so the member stays in the section with a fallback text.
  EXPECT_EQ(member(t, "OEMID"), "Unknown");
}

TEST_F(AdapterDataTest, ProductAndVersionSections) {
  auto data = fresh();
  int status = -1;
  json::Object product = section(&AdapterDataQdx::printProductAndAddresses, *data, &status);
  ASSERT_EQ(status, 0);
  Members names = membersOf(product);
  // A lower bound and not an exact count, because the bus members are added after the product's
  // own.
  ASSERT_GE(names.size(), 12u);
  EXPECT_EQ(names[0].first, "Product Name");
  EXPECT_EQ(names[2].first, "SAS Address");
  EXPECT_EQ(names[2].second.substr(0, 1), " ") << "a blank before the hex digits";
  EXPECT_EQ(member(product, "FW Version"), "5.100.00-2890");
  EXPECT_EQ(member(product, "Vendor Id"), "0x1E27") << "the bus members follow";

  // "APP" twice: the second version wins, in the first one's place; a
  // table without "APP" shows the package version.
  setPatches({answerPatch(kInfo, 184 + 2 * 72, "4150500000000000392e3900")});
  data = fresh();
  json::Object versions = section(&AdapterDataQdx::printVersions, *data, &status);
  ASSERT_EQ(status, 0);
  Members v = membersOf(versions);
  // The version table starts at byte 184 with 72-byte entries, so the patch at 184 + 2 * 72 = 328
  // is the third entry. Eight such entries end at 760, where the pending image count begins.
  EXPECT_EQ(v[1], (std::pair<std::string, std::string>{"Firmware Version", "9.9"}));
  setPatches({answerPatch(kInfo, 184, "5858580000000000"), answerPatch(kInfo, 180, "01000000")});
  data = fresh();
  versions = section(&AdapterDataQdx::printVersions, *data, &status);
  // The count at byte 180 is cut to 1, so the one entry looked at is the renamed first one and the
  // fallback to the package version has to act.
  EXPECT_EQ(member(versions, "Firmware Version"), member(versions, "Firmware Package Build"));
}

}  // namespace
