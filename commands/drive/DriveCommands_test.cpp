// Pieces of the drive and enclosure commands: option texts, progress and
// counter texts, the SES element tables, the enclosure texts, and the drive
// firmware transfer and customer ids against a simulated system.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/controller/Controller.h"
#include "hwsim/Json.h"
#include "cli/framework/CpController.h"
#include "cli/services/DocumentTree.h"
#include "commands/drive/DriveImageIdentity.h"
#include "commands/drive/DriveMicrocode.h"
#include "commands/drive/DriveOperationCp.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/testsupport/RaidModelFixture.h"
#include "commands/drive/ShowDrvOpStatus.h"
#include "commands/drive/ShowEncInfoCp.h"
#include "data/drive/ExtEnclList.h"
#include "hwsim/SimControl.h"

namespace {

using modeltest::RaidModelTest;

// A missing member comes back as a marker text, so a comparison fails with a readable value and a
// test can also expect absence. The cast isn't checked: the member must really hold a string.
std::string text(const json::Object& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end()) return "<absent>";
  return static_cast<const json::TrivialType_T<std::string>&>(it->element).value();
}

// The same for whole numbers, with -99999 as the mark of absence, a value none of the expected
// rows holds. The member must have been stored as a long, as the cast takes that on trust.
long number(const json::Object& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end()) return -99999;
  return static_cast<const json::TrivialType_T<long>&>(it->element).value();
}

// Neither the member nor the index is checked here, so a test must know that the table exists and
// has that many rows. The reference points into target and lasts only as long as it does.
const json::Object& rowOf(const json::Object& target, const char* member, std::size_t index) {
  const json::Array& rows = static_cast<const json::Array&>(target.find(member)->element);
  return static_cast<const json::Object&>(rows[index]);
}

// ---- option texts and progress ----

TEST(DriveCommandTexts, ErasePatternsAreEightBinaryDigits) {
  // The text is read as a binary number: "10101010" is 128 + 32 + 8 + 2 = 0xAA. Fewer than eight
  // digits are accepted, as "0" shows. Nine digits are refused with tooLong set, while a wrong
  // digit is refused with tooLong left false, which lets a caller tell the two apart.
  struct Case {
    const char* text;
    bool valid;
    bool tooLong;
    std::uint8_t pattern;
  } cases[] = {{"10101010", true, false, 0xAA}, {"0", true, false, 0}, {"11111111", true, false, 0xFF},
               {"101010101", false, true, 0}, {"12", false, false, 0},  {"1a", false, false, 0}};
  for (const Case& c : cases) {
    std::uint8_t pattern = 0;
    bool tooLong = false;
    EXPECT_EQ(StartDrvOps::parseErasePattern(c.text, &pattern, &tooLong), c.valid) << c.text;
    EXPECT_EQ(tooLong, c.tooLong) << c.text;
    // The pattern is compared for accepted texts only; what a refused text leaves in it isn't
    // fixed by this test.
    if (c.valid) {
      EXPECT_EQ(pattern, c.pattern) << c.text;
    }
  }
}

TEST(DriveCommandTexts, TimeLeftOfAnOperation) {
  // The pairs sit on both sides of each change of unit. Seconds appear only below one minute, so
  // 3599 s is 59 minutes with the 59 s left over dropped. From one hour on, the smaller units are
  // written even when they are zero.
  struct Case {
    std::uint64_t seconds;
    const char* text;
  } cases[] = {{0, "0 Seconds"},        {59, "59 Seconds"},
               {60, "1 Minutes"},       {3599, "59 Minutes"},
               {3600, "1 Hours 0 Minutes"}, {86399, "23 Hours 59 Minutes"},
               {86400, "1 Days 0 Hours 0 Minutes"}};
  for (const Case& c : cases) EXPECT_EQ(ShowDrvOpStatus::timeText(c.seconds), c.text) << c.seconds;
  // Half way with 30 seconds for the last per cent: 1499.97 s, cut to 1499.
  EXPECT_EQ(ShowDrvOpStatus::secondsLeft(32768, 30), 1499u);
  // 1499 s are 24 * 60 + 59, and the 59 seconds are dropped rather than rounded up to 25 minutes.
  EXPECT_EQ(ShowDrvOpStatus::timeText(ShowDrvOpStatus::secondsLeft(32768, 30)), "24 Minutes");
  // With no progress the whole hundred per cent remains: 100 * 7 s = 700 s. A time of zero per
  // cent gives zero.
  EXPECT_EQ(ShowDrvOpStatus::secondsLeft(0, 0), 0u);
  EXPECT_EQ(ShowDrvOpStatus::secondsLeft(0, 7), 700u);
}

TEST(DriveCommandTexts, SataPhyEventCounterNames) {
  // The id is looked up without the length bits of the log's counter word. 0x8C02 carries bit 15,
  // yet the log in the next test gets the same name for a word with that bit clear. Ids without a
  // name give null, so a caller must check before using the result as a text.
  EXPECT_STREQ(ShowDrvOpStatus::findPhyEventCounterName(0x00B), "CRC errors within host-to-device FIS");
  EXPECT_STREQ(ShowDrvOpStatus::findPhyEventCounterName(0x8C02), "PM: corrupts CRC propagation of device-to-host FISes");
  EXPECT_EQ(ShowDrvOpStatus::findPhyEventCounterName(0x001), nullptr);
  EXPECT_EQ(ShowDrvOpStatus::findPhyEventCounterName(0x00C), nullptr);
}

// Each counter is read whole, whatever its length (2 to 14 bytes), and
// shown as the unsigned number it is.
TEST(DriveCommandTexts, SataPhyEventCountersAreReadWhole) {
  // The counters start at byte 4. The five written below take 48 bytes with their words, so zeros
  // follow from byte 52 on.
  std::uint8_t log[512] = {};
  std::size_t at = 4;
  // Appends one counter: its word, low byte first, then the value, also low byte first. Bits 12 to
  // 14 of the word give the length in units of two bytes, and the helper doesn't compare them with
  // value.size(). A mismatch would shift the reading of the counters behind it.
  auto put = [&](std::uint16_t word, std::vector<std::uint8_t> value) {
    log[at] = static_cast<std::uint8_t>(word);
    log[at + 1] = static_cast<std::uint8_t>(word >> 8);
    std::memcpy(log + at + 2, value.data(), value.size());
    at += 2 + value.size();
  };
  // 0x200B splits into length 2, so 4 bytes, and id 0x00B.
  put(0x200B, {0xFF, 0xFF, 0xFF, 0xFF});                 // a named 4-byte counter at its largest
  // Bytes 0 and 6 are 1, so the value is 2^48 + 1 = 281474976710657. Reading only the low 32 bits
  // would give 1.
  put(0x400D, {0x01, 0, 0, 0, 0, 0, 0x01, 0});          // a named 8-byte counter past 32 bits
  // In 0xDC01 bit 15 marks the vendor counter, the next three bits are 5, so 10 bytes, and the id
  // is 0xC01.
  put(0xDC01, {0x01, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0});    // vendor, 10 bytes: byte 8 is bit 64
  put(0x700E, std::vector<std::uint8_t>(14, 0xFF));      // unnamed, 14 bytes: 2^112 - 1
  put(0x1C02, {0x07, 0x00});                             // a named 2-byte counter
  json::Object counters;
  ShowDrvOpStatus::addSataPhyCounters(log, counters);
  // Values are compared as texts because a 14-byte counter fits no built-in integer. A signed
  // reading of these four bytes would show -1.
  EXPECT_EQ(text(counters, "CRC errors within host-to-device FIS"), "4294967295");
  EXPECT_EQ(text(counters, ShowDrvOpStatus::findPhyEventCounterName(0x00D)), "281474976710657");
  EXPECT_EQ(text(counters, "PM: corrupts CRC propagation of device-to-host FISes"), "7");
  ASSERT_NE(counters.find("Details"), counters.end());
  const json::Array& details = static_cast<const json::Array&>(counters.find("Details")->element);
  // A named counter becomes a member of its own; the two without a name are gathered under
  // "Details", in the order of the log.
  ASSERT_EQ(details.size(), 2);
  const json::Object& vendor = static_cast<const json::Object&>(details[0]);
  EXPECT_EQ(text(vendor, "ID"), "0xc01");
  EXPECT_EQ(number(vendor, "Vendor"), 1);
  EXPECT_EQ(number(vendor, "Data Length"), 10);
  EXPECT_EQ(text(vendor, "Value"), "4703919738795935662081");  // 255 * 2^64 + 1
  const json::Object& wide = static_cast<const json::Object&>(details[1]);
  EXPECT_EQ(text(wide, "ID"), "0xe");
  EXPECT_EQ(number(wide, "Vendor"), 0);
  EXPECT_EQ(number(wide, "Data Length"), 14);
  EXPECT_EQ(text(wide, "Value"), "5192296858534827628530496329220095");
}

// ---- enclosure texts and tables ----

TEST(EnclosureTexts, TrimsNumbersAndJoins) {
  // A text of blanks only, or an empty one, becomes one single blank and not an empty text. Blanks
  // between words stay, and a tab at the end counts as a blank.
  struct Trim {
    const char* in;
    const char* out;
  } trims[] = {{"    ", " "}, {"", " "}, {"ABCD    ", "ABCD"}, {"A B \t", "A B"}};
  for (const Trim& t : trims) {
    std::string s = t.in;
    ShowEncInfoCp::trimTrailingBlanks(&s);
    EXPECT_EQ(s, t.out) << t.in;
  }
  long n = 0;
  // The result is 0 when a number was found and 1 when not. The digits are taken as a whole, so
  // "C12 x4" gives 12 and not 1, and the later 4 is ignored.
  EXPECT_EQ(ShowEncInfoCp::getFirstNumber("C12 x4", &n), 0);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(ShowEncInfoCp::getFirstNumber("Port", &n), 1);
  // Without any digit the number is set to -1, so the value from the call before doesn't linger.
  EXPECT_EQ(n, -1);
  // The path with the lower first number comes first. With equal numbers the given order stays, as
  // "C0 x4" before "C0 x2" shows, and texts without a number come out as "Ax" before "Bx". An
  // empty side adds no " & ", and two empty sides leave the output as it was.
  struct Join {
    const char* a;
    const char* b;
    const char* out;
  } joins[] = {{"C1 x4", "C0 x4", "C0 x4 & C1 x4"}, {"C0 x4", "C0 x2", "C0 x4 & C0 x2"},
               {"Bx", "Ax", "Ax & Bx"},            {"", "C0 x4", "C0 x4"},
               {"", "", "kept"}};
  for (const Join& j : joins) {
    // Set to a known word for each case, so that the last one can show that nothing was written.
    std::string out = "kept";
    ShowEncInfoCp::joinPathTexts(j.a, j.b, &out);
    EXPECT_EQ(out, j.out) << j.a << "|" << j.b;
  }
}

TEST(EnclosureTexts, StatusRowsCarryTheWholeEnclosureId) {
  // Enclosure ids are 16-bit: a row of enclosure 300 must not say 44.
  json::Object row;
  ShowEncInfoCp::fillDetailedStatusRow(1, 300, -1, "Enclosure not found", row);
  // 300 is 0x12C; its low byte alone, 0x2C, would be 44.
  EXPECT_EQ(number(row, "EID"), 300);
  EXPECT_EQ(text(row, "Status"), "Failed");
  EXPECT_EQ(text(row, "ErrMsg"), "Enclosure not found");
}

// A configuration page with these type descriptor headers (type, count).
SESConfigPage configPage(const std::vector<std::pair<std::uint8_t, std::uint8_t>>& headers, std::uint8_t counted) {
  // Starts from zeros, so bytes not set below can't pass for a further header.
  SESConfigPage page = {};
  page.page[0] = 0x01;
  // This is the number of type headers the page announces for the primary subenclosure. It may be
  // smaller than the number of headers written, which is how a test puts a type beyond the count.
  page.page[10] = counted;
  page.page[11] = 36;
  // The type headers follow 12 fixed bytes and the 36 bytes given in byte 11, so they start at
  // byte 48. headerOffset and headerCount repeat what the raw bytes say and must be changed
  // together with them.
  page.headerOffset = 12 + 36;
  page.headerCount = counted;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    page.page[page.headerOffset + 4 * i] = headers[i].first;
    page.page[page.headerOffset + 4 * i + 1] = headers[i].second;
  }
  // The page's length covers every header written.
  const std::size_t length = page.headerOffset + 4 * headers.size() - 4;
  // The length is stored high byte first and leaves out the first four bytes of the page. Three
  // headers give 48 + 12 - 4 = 56, so the page ends at byte 60.
  page.page[2] = static_cast<std::uint8_t>(length >> 8);
  page.page[3] = static_cast<std::uint8_t>(length);
  return page;
}

TEST(EnclosureStatusTables, ElementOffsetsOfThePrimarySubenclosure) {
  const SESConfigPage page = configPage({{1, 4}, {2, 2}, {18, 1}}, 2);
  // Offsets count within the status page: 8 bytes of page header, then for each type one overall
  // element of 4 bytes followed by its single elements. The first single element therefore lies at
  // 12, and 0 is free to mean "not located".
  EXPECT_EQ(ShowEncInfoCp::SESEnclGetElemOffset(page, 1, 0), 12);
  // Type 1 has its overall element at 8 and its four elements at 12 to 24. The overall element of
  // type 2 is at 28, its elements are at 32 and 36, so element 1 gives 36.
  EXPECT_EQ(ShowEncInfoCp::SESEnclGetElemOffset(page, 2, 1), 12 + 4 * (1 + 4 + 1));
  // A type announced beyond the primary's header count is not located.
  EXPECT_EQ(ShowEncInfoCp::SESEnclGetElemOffset(page, 18, 0), 0);
  SESConfigPage wrong = page;
  // Only the page code changes; a page that isn't the configuration page gives no offset, however
  // good the rest of it is.
  wrong.page[0] = 0x02;
  EXPECT_EQ(ShowEncInfoCp::SESEnclGetElemOffset(wrong, 1, 0), 0);
  // A header the page's length leaves out by a byte is not located; the
  // one before it is.
  SESConfigPage cut = page;
  // The length drops from 56 to 51, so the page ends before byte 55. The header of type 2 takes
  // bytes 52 to 55 and lacks its last byte, while that of type 1, in bytes 48 to 51, is whole.
  cut.page[3] = static_cast<std::uint8_t>(cut.page[3] - 5);
  EXPECT_EQ(ShowEncInfoCp::SESEnclGetElemOffset(cut, 2, 1), 0);
  EXPECT_EQ(ShowEncInfoCp::SESEnclGetElemOffset(cut, 1, 3), 12 + 4 * 3);
}

TEST(EnclosureStatusTables, BasicTablesFromARecord) {
  // A record is a head with the counts, followed by 8-byte entries: four status bytes as the
  // enclosure sent them and a 32-bit status code.
  std::vector<std::uint8_t> record(kEnclStatusHead + 8 * 4, 0);
  EnclStatus head = {};
  head.neededSize = static_cast<std::uint32_t>(record.size());
  // The entries carry no type of their own. The counts alone say which entry belongs to which
  // kind, so the put calls must follow their order: two supplies, one fan, one sensor.
  head.powerSupplyCount = 2;
  head.coolingCount = 1;
  head.tempSensorCount = 1;
  std::memcpy(record.data(), &head, sizeof head);
  // Builds an entry whose status code is the low four bits of the first byte. It is copied with
  // memcpy because the record is a plain byte buffer, not an array of entries.
  auto put = [&](int index, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    ElemStatusEntry e = {{b0, b1, b2, b3}, static_cast<std::uint32_t>(b0 & 0x0F)};
    std::memcpy(record.data() + kEnclStatusHead + 8 * index, &e, sizeof e);
  };
  put(0, 0x01, 0, 0, 0);      // a power supply without a condition
  put(1, 0x02, 0, 0x08, 0x01);  // DC failed and DC over voltage
  put(2, 0x01, 0, 0, 0x03);   // a fan of speed code 3
  put(3, 0x08, 0, 45, 0);     // temperature 25, status code 8
  json::Object target;
  ShowEncInfoCp::showEnclStatusTables(record.data(), static_cast<std::uint32_t>(record.size()), target);
  std::vector<std::string> members;
  for (const auto& m : target) members.push_back(m.name);
  // Kinds with a count of zero get no member at all, not an empty table.
  EXPECT_EQ(members, (std::vector<std::string>{"Power Supply Info", "Fan Info", "Temperature Sensor Info"}));
  EXPECT_EQ(text(rowOf(target, "Power Supply Info", 0), "State"), "OK");
  // Both conditions are set in this supply, yet State holds just one text: the over voltage goes
  // before the DC failure.
  EXPECT_EQ(text(rowOf(target, "Power Supply Info", 1), "State"), "DC Over Voltage");
  EXPECT_EQ(text(rowOf(target, "Power Supply Info", 1), "Status"), "Critical");
  // A fan of speed code 3 gets a row without a "Fan Speed" member, which the helper turns into its
  // marker text.
  EXPECT_EQ(text(rowOf(target, "Fan Info", 0), "Fan Speed"), "<absent>");
  // The raw byte is 20 above the temperature, which lets it carry values below zero: 45 - 20 = 25.
  // The unknown status code 8 in the same row doesn't suppress the reading.
  EXPECT_EQ(number(rowOf(target, "Temperature Sensor Info", 0), "Temperature"), 25);
  EXPECT_EQ(text(rowOf(target, "Temperature Sensor Info", 0), "Status"), "INVALID STATUS VALUE");

  // A record that holds fewer entries than announced shows only those.
  json::Object shorter;
  // The size passed in bounds the reading, not the counts in the head. There is room for one
  // entry: the first supply is shown, the second is left out, and the fan gets no table.
  ShowEncInfoCp::showEnclStatusTables(record.data(), kEnclStatusHead + 8, shorter);
  EXPECT_EQ(static_cast<const json::Array&>(shorter.find("Power Supply Info")->element).size(), 1);
  EXPECT_EQ(shorter.find("Fan Info"), shorter.end());
}

TEST(EnclosureStatusTables, ExtendedTablesFromARecord) {
  std::vector<std::uint8_t> record(kEnclExStatusHead + 8 * 4, 0);
  // Here the counts are indexed by element type, and the entries follow in ascending type order:
  // 2, 5, then 18 twice.
  EnclExStatus head = {};
  head.count[2] = 1;
  head.count[5] = 1;
  head.count[18] = 2;
  std::memcpy(record.data(), &head, sizeof head);
  auto put = [&](int index, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    ElemStatusEntry e = {{b0, b1, b2, b3}, static_cast<std::uint32_t>(b0 & 0x0F)};
    std::memcpy(record.data() + kEnclExStatusHead + 8 * index, &e, sizeof e);
  };
  put(0, 0x01, 0, 0, 0);        // power supply (type 2)
  // The 5 in the first byte is the status code for a missing element; that the door's type is also
  // 5 is a coincidence.
  put(1, 0x05, 0, 0, 0);        // door (type 5): missing
  // The voltage is a signed 16-bit number, high byte first, in steps of 10 mV: 0xFF38 is -200,
  // shown as -2000 mV. Read as unsigned it would be 65336.
  put(2, 0x01, 0x02, 0xFF, 0x38);  // voltage -200, critical over
  put(3, 0x01, 0, 0x04, 0xB0);  // voltage 1200
  json::Object target;
  ShowEncInfoCp::showEnclExStatusTables(record.data(), static_cast<std::uint32_t>(record.size()), target);
  std::vector<std::string> members;
  for (const auto& m : target) members.push_back(m.name);
  // The output order isn't the record's order: the voltage sensors come first although their
  // entries are last.
  EXPECT_EQ(members, (std::vector<std::string>{"Voltage Sensor Info", "Power Supply Info", "Door Lock Info"}));
  // The two voltage rows spell the member differently, with a blank before the bracket in the row
  // that has a condition and without it in the ordinary row. The helper needs the exact name.
  EXPECT_EQ(number(rowOf(target, "Voltage Sensor Info", 0), "Voltage (in mV)"), -2000);
  EXPECT_EQ(text(rowOf(target, "Voltage Sensor Info", 0), "State"), "Crit Over");
  EXPECT_EQ(number(rowOf(target, "Voltage Sensor Info", 1), "Voltage(in mV)"), 12000);
  // Unlike the basic table, which says "OK" for a supply without a condition, the extended one
  // leaves the State member out.
  EXPECT_EQ(text(rowOf(target, "Power Supply Info", 0), "State"), "<absent>");
  EXPECT_EQ(text(rowOf(target, "Door Lock Info", 0), "Status"), "Missing");
}

// A configuration page announcing more elements than the status page of
// 2048 bytes holds: the element behind the page end is not taken (the
// status page is read into exactly 2048 bytes), the one within is.
TEST(EnclosureStatusTables, AnElementPastTheStatusPageIsNotTaken) {
  // A power supply at offset 12; 510 slots and array devices later the fan
  // lies at 12 + 4 * 514 = 2068, past the page.
  const SESConfigPage config = configPage({{2, 1}, {1, 255}, {23, 255}, {3, 1}}, 4);
  // The offset is still reported although it lies past 2048. The configuration page alone can't
  // tell how long the status page is, so the limit has to hold where the element is copied.
  ASSERT_EQ(ShowEncInfoCp::SESEnclGetElemOffset(config, 3, 0), 2068);
  std::vector<std::uint8_t> page(2048, 0);
  page[0] = 0x02;
  // 0x07FC is 2044; with the four bytes the field leaves out, that makes 2048.
  page[2] = 0x07;  // the page's length field: the whole 2048 bytes
  page[3] = 0xFC;
  page[12] = 0x01;
  ShowEncInfoCp cp;

  // The entries start as 0xEE, a value neither a copied element nor a zeroed entry would have
  // here, so an untouched entry can be told from a cleared one.
  std::vector<std::uint8_t> basic(kEnclStatusHead + 8 * 2, 0xEE);
  EnclStatus head = {};
  // The counts are set before the call because they tell the filling which elements to fetch and
  // where their entries go.
  head.powerSupplyCount = 1;
  head.coolingCount = 1;
  std::memcpy(basic.data(), &head, sizeof head);
  cp.FillEnclBasicStatus(config, basic.data(), static_cast<std::uint32_t>(basic.size()), page.data());
  // The supply's entry gets its status bytes from byte 12 of the page, and the code behind them is
  // the low four bits of the first one.
  EXPECT_EQ(basic[kEnclStatusHead], 0x01);
  EXPECT_EQ(basic[kEnclStatusHead + 4], 0x01);  // the status code
  // The fan's entry keeps all of its eight bytes: an element that can't be taken is skipped, not
  // written as zeros.
  EXPECT_EQ(std::vector<std::uint8_t>(basic.begin() + kEnclStatusHead + 8, basic.end()),
            std::vector<std::uint8_t>(8, 0xEE));

  // The same limit for the extended record, whose counts are indexed by type: 2 is the supply and
  // 3 the fan.
  std::vector<std::uint8_t> extended(kEnclExStatusHead + 8 * 2, 0xEE);
  EnclExStatus exHead = {};
  exHead.count[2] = 1;
  exHead.count[3] = 1;
  std::memcpy(extended.data(), &exHead, sizeof exHead);
  cp.FillEnclStatus(config, extended.data(), static_cast<std::uint32_t>(extended.size()), page.data());
  EXPECT_EQ(extended[kEnclExStatusHead], 0x01);
  EXPECT_EQ(extended[kEnclExStatusHead + 4], 0x01);
  EXPECT_EQ(std::vector<std::uint8_t>(extended.begin() + kEnclExStatusHead + 8, extended.end()),
            std::vector<std::uint8_t>(8, 0xEE));
}

// An element is taken only where the status page holds it: within the
// bytes the page's own length field gives, and at its position in full.
TEST(EnclosureStatusTables, ElementsOnlyFromWithinThePageReceived) {
  std::vector<std::pair<std::uint8_t, std::uint8_t>> vendorTypes;
  // Gives the types 0x80 to 0xC0. With 255 elements and one overall element each, a type takes
  // 1024 bytes of the status page.
  for (std::uint8_t t = 0; t < 65; ++t) vendorTypes.push_back({static_cast<std::uint8_t>(0x80 + t), 255});
  std::vector<std::pair<std::uint8_t, std::uint8_t>> thenAVoltageSensor = vendorTypes;
  thenAVoltageSensor.push_back({18, 1});
  const std::vector<std::pair<std::uint8_t, std::uint8_t>> supplyAndFan = {{2, 1}, {3, 1}};
  struct Case {
    const char* what;
    // Refers to the vectors above without copying them, so they must outlive the cases.
    const std::vector<std::pair<std::uint8_t, std::uint8_t>>& headers;
    // The fan lies in bytes 20 to 23, so the page must have 24 bytes. The field leaves out the
    // first four, hence 20 is just enough and 19 is one short.
    std::uint16_t pageLength;  // the status page's length field
    std::uint8_t type;         // the one type counted, with one element
    std::uint32_t offset;      // where its status element lies
    bool taken;
  } cases[] = {
      {"a fan well inside the page", supplyAndFan, 2044, 3, 20, true},
      {"a fan ending at the page's last byte", supplyAndFan, 20, 3, 20, true},
      {"a fan one byte past the page's length", supplyAndFan, 19, 3, 20, false},
      // 65 vendor types of 255 elements: the sensor lies 66572 bytes in,
      // which cut to 16 bits would be 1036, inside the page.
      {"a voltage sensor past 16 bits", thenAVoltageSensor, 2044, 18, 12 + 4 * (65 + 65 * 255), false},
  };
  for (const Case& c : cases) {
    const SESConfigPage config = configPage(c.headers, static_cast<std::uint8_t>(c.headers.size()));
    // Checks the full offset even where the element isn't taken. This shows that a refused case
    // fails on the page's limit and not because its type wasn't found.
    EXPECT_EQ(ShowEncInfoCp::SESEnclGetElemOffset(config, c.type, 0), c.offset) << c.what;
    // Every byte of the buffer looks like an OK element.
    std::vector<std::uint8_t> page(2048, 0x21);
    // The first four bytes are the page's header and have to be set after the fill, or 0x21 would
    // stand as page code and length.
    page[0] = 0x02;
    page[1] = 0;
    page[2] = static_cast<std::uint8_t>(c.pageLength >> 8);
    page[3] = static_cast<std::uint8_t>(c.pageLength);
    std::vector<std::uint8_t> record(kEnclExStatusHead + 8, 0xEE);
    EnclExStatus head = {};
    // Only this type is counted, so its element belongs in the first entry, even where the
    // configuration page lists other types before it.
    head.count[c.type] = 1;
    std::memcpy(record.data(), &head, sizeof head);
    ShowEncInfoCp cp;
    cp.FillEnclStatus(config, record.data(), static_cast<std::uint32_t>(record.size()), page.data());
    const std::vector<std::uint8_t> entry(record.begin() + kEnclExStatusHead, record.end());
    // A taken element is its four bytes 0x21 and the code 0x21 & 0x0F = 1, stored low byte first.
    // One not taken leaves the 0xEE bytes.
    const std::vector<std::uint8_t> expected =
        c.taken ? std::vector<std::uint8_t>{0x21, 0x21, 0x21, 0x21, 0x01, 0, 0, 0} : std::vector<std::uint8_t>(8, 0xEE);
    EXPECT_EQ(entry, expected) << c.what;
  }
}

// ---- drive firmware images ----

TEST(DriveImages, IdentityOfAnImageInMemory) {
  // The two ids lie at bytes 48 and 52 and the configuration text at 56. In an image of 64 bytes
  // this leaves eight bytes for the text.
  std::vector<std::uint8_t> image(64, 0);
  const std::uint32_t main = 148;
  const std::uint32_t sub = 7;
  std::memcpy(image.data() + 48, &main, 4);
  std::memcpy(image.data() + 52, &sub, 4);
  // Six bytes are copied so that the NUL behind the five characters is written too.
  std::memcpy(image.data() + 56, "CFG-A", 6);
  std::uint32_t readMain = 0;
  std::uint32_t readSub = 0;
  std::string config;
  EXPECT_EQ(readDriveImageIdentity(image.data(), image.size(), 3, &readMain, &readSub, &config), 0);
  EXPECT_EQ(readMain, 148u);
  EXPECT_EQ(readSub, 7u);
  EXPECT_EQ(config, "CFG-A");
  // Without a NUL the text stops at the image's end.
  std::memset(image.data() + 56, 'X', 8);
  EXPECT_EQ(readDriveImageIdentity(image.data(), image.size(), 3, &readMain, &readSub, &config), 0);
  EXPECT_EQ(config, "XXXXXXXX");
  readMain = 1;
  // An image of 56 bytes ends where the text would begin and is refused. The main id keeps the 1
  // set just before, so a failed call doesn't overwrite it.
  EXPECT_EQ(readDriveImageIdentity(image.data(), 56, 3, &readMain, &readSub, &config), -1);
  EXPECT_EQ(readMain, 1u);
}

TEST(DriveImages, BridgeBufferIdsAndTransfers) {
  // The id follows from the text behind the first dot of the name, in all small or all capital
  // letters; the mixed "Dfw" is refused. That "fw.dao.bin" is accepted and "./images/fw.dfw" isn't
  // shows the rule: a caller has to pass the bare file name, as a leading dot in the path would be
  // taken for the one that counts.
  EXPECT_EQ(drivefw::bridgeBufferId("fw.dfw"), 1);
  EXPECT_EQ(drivefw::bridgeBufferId("fw.DAB"), 239);
  EXPECT_EQ(drivefw::bridgeBufferId("fw.dao.bin"), 3);
  EXPECT_EQ(drivefw::bridgeBufferId("fw.Dfw"), -1);
  EXPECT_EQ(drivefw::bridgeBufferId("./images/fw.dfw"), -1);
  EXPECT_EQ(drivefw::bridgeBufferId("fw"), -1);
  // Pieces are 32768 bytes, so one byte more needs a second transfer. With the flag set, an image
  // that fills its pieces exactly counts one more. In mode 5 the image goes in one transfer
  // whatever its size.
  EXPECT_EQ(drivefw::countTransfers(32768, 7, false), 1u);
  EXPECT_EQ(drivefw::countTransfers(32768, 7, true), 2u);
  EXPECT_EQ(drivefw::countTransfers(32769, 7, false), 2u);
  EXPECT_EQ(drivefw::countTransfers(32769, 5, true), 1u);
}

// Kept outside the fixture because countPause is a free function with no access to a test object;
// SetUp sets it back to zero.
int gPauses = 0;
// Takes the place of the real wait between two attempts, so the busy tests run without delay, and
// checks that the usual waiting time was asked for.
void countPause(std::uint32_t seconds) {
  EXPECT_EQ(seconds, drivefw::kWaitSeconds);
  ++gPauses;
}

// Lets a test send an image to a simulated drive and then look at both ends: cdbs() gives the SCSI
// commands the drive received, simRevision() the revision it now reports. Commands are recorded
// only after journalOn().
class DriveFirmwareTest : public RaidModelTest {
 protected:
  void SetUp() override {
    RaidModelTest::SetUp();
    drivefw::setPauseFunction(countPause);
    gPauses = 0;
  }
  void TearDown() override {
    // The function is taken out again so that tests of other fixtures don't run into countPause
    // and its check.
    drivefw::setPauseFunction(nullptr);
    RaidModelTest::TearDown();
  }
  // Builds an image with its marker at byte 0, the product name padded with blanks to 16
  // characters at byte 16, and four characters of revision at byte 32. The size must be at least
  // 36, the name at most 16 characters long and the revision at least four.
  static std::vector<std::uint8_t> image(std::size_t size, const char* product, const char* revision) {
    std::vector<std::uint8_t> bytes(size, 0x5A);
    std::memcpy(bytes.data(), "QOVDRVFW", 8);
    std::memset(bytes.data() + 16, ' ', 16);
    std::memcpy(bytes.data() + 16, product, std::strlen(product));
    std::memcpy(bytes.data() + 32, revision, 4);
    return bytes;
  }
  // Reads the simulator's own state, not the library's view of the drive, so a cached revision
  // can't make a test pass. A device id that isn't there gives an empty text.
  std::string simRevision(int deviceId) {
    const nlohmann::json all = state();
    for (const auto& d : all["controllers"][kMgmtSimIndex]["drives"])
      if (d["deviceId"] == deviceId) return d["revision"];
    return "";
  }
  // Each SCSI entry becomes its command bytes in hex, a slash and the number of data bytes.
  // Keeping the journal's order lets a test check the sequence too, and entries of other kinds are
  // passed over.
  std::vector<std::string> cdbs() {
    std::vector<std::string> out;
    for (const auto& e : journal())
      if (e.value("kind", "") == "scsi") out.push_back(e["cdb"].get<std::string>() + "/" + std::to_string(e["length"].get<int>()));
    return out;
  }
  std::string error_;
};

TEST_F(DriveFirmwareTest, SegmentsOfASasDriveThenItsNewRevision) {
  // One byte more than a full piece, so the second piece is as small as it can be.
  const auto bytes = image(32769, "QS1200MM0009", "N009");
  drivefw::MemoryImage source(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  journalOn();
  // The announcement has to come before the first piece; a drive that wasn't told takes none, as a
  // later test shows.
  ASSERT_EQ(drivefw::prepare(mgmt(), 11, source, 7, false, &error_), 0);
  auto announced = dcmds(0x01130200);
  ASSERT_EQ(announced.size(), 1u);
  // The device id is the first 16-bit field, low byte first: 11 is 0b 00.
  EXPECT_EQ(announced[0]["mbox"].get<std::string>().substr(0, 4), "0b00");
  std::uint64_t taken = 0;
  ASSERT_EQ(drivefw::downloadSegmented(mgmt(), 11, source, 0, 2, false, false, &error_, nullptr, true, &taken), 0);
  EXPECT_EQ(taken, 32769u);
  // WRITE BUFFER in mode 7: after the buffer id come a 24-bit offset and a 24-bit length. The
  // first command has offset 0 and length 0x8000, the second offset 0x8000 and length 1.
  EXPECT_EQ(cdbs(), (std::vector<std::string>{"3b070000000000800000/32768", "3b070000800000000100/1"}));
  EXPECT_EQ(simRevision(11), "N009");
}

TEST_F(DriveFirmwareTest, WholeImagePaddedToBlocksAndSataPiecesSentWhole) {
  const auto sas = image(1000, "QS1200MM0009", "N010");
  drivefw::MemoryImage whole(sas.data(), static_cast<std::uint32_t>(sas.size()));
  journalOn();
  ASSERT_EQ(drivefw::prepare(mgmt(), 11, whole, 5, false, &error_), 0);
  ASSERT_EQ(drivefw::downloadWhole(mgmt(), 11, whole, 2, &error_), 0);
  // The length field holds the image's real size, 0x3E8 = 1000, while the data sent is filled up
  // to two blocks of 512, or 1024 bytes.
  EXPECT_EQ(cdbs(), (std::vector<std::string>{"3b05000000000003e800000000000000/1024"}));
  EXPECT_EQ(simRevision(11), "N010");

  // A SATA drive: the last piece of 232 bytes goes as one whole block.
  const auto sata = image(33000, "QOV SSD 480G SA", "Q105");
  drivefw::MemoryImage pieces(sata.data(), static_cast<std::uint32_t>(sata.size()));
  std::string error;
  // Empties the journal between the two halves, so the list checked below holds only the SATA
  // drive's commands.
  ASSERT_TRUE(hwsim::control::editState(
      [](nlohmann::json& s) {
        s["hooks"]["journal"]["entries"] = nlohmann::json::array();
        return true;
      },
      &error))
      << error;
  ASSERT_EQ(drivefw::prepare(mgmt(), 12, pieces, 7, false, &error_), 0);
  ASSERT_EQ(drivefw::downloadSegmented(mgmt(), 12, pieces, 0, 3, false, false, &error_), 0);
  // ATA DOWNLOAD MICROCODE inside a pass-through command, with count and offset in blocks of 512.
  // The first piece has count 0x40, so 64 blocks or 32768 bytes. The second has count 1 and offset
  // 0x40, which is where the first one ended.
  EXPECT_EQ(cdbs(), (std::vector<std::string>{"a10a060340000000a0920000/32768", "a10a060301004000a0920000/512"}));
  EXPECT_EQ(simRevision(12), "Q105");
}

TEST_F(DriveFirmwareTest, ImagesTheFieldsCannotCarryAreRefusedBeforeAnythingIsSent) {
  journalOn();
  // 255 transfers at most: an image of more than 255 pieces.
  std::vector<std::uint8_t> large(255 * 32768 + 1, 0);
  drivefw::MemoryImage tooMany(large.data(), static_cast<std::uint32_t>(large.size()));
  EXPECT_EQ(drivefw::prepare(mgmt(), 11, tooMany, 7, false, &error_), -1);
  EXPECT_EQ(error_, "Firmware image is too large for the transfer.");
  // 24-bit SCSI fields: a whole image of 16 MiB.
  std::vector<std::uint8_t> huge(0x1000000, 0);
  drivefw::MemoryImage wide(huge.data(), static_cast<std::uint32_t>(huge.size()));
  // Cleared because both refusals use the same text; otherwise the message left by the first could
  // pass for the second's.
  error_.clear();
  EXPECT_EQ(drivefw::downloadWhole(mgmt(), 11, wide, 2, &error_), -1);
  EXPECT_EQ(error_, "Firmware image is too large for the transfer.");
  // These empty lists mean something only because the journal was switched on before the calls.
  EXPECT_TRUE(dcmds(0x01130200).empty());
  EXPECT_TRUE(cdbs().empty());
}

TEST_F(DriveFirmwareTest, BusyAnnouncementsAreRetriedSevenTimesAtMost) {
  const auto bytes = image(4096, "QS1200MM0009", "N011");
  drivefw::MemoryImage source(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  journalOn();
  // The count limits the busy answer to the first two announcements, so the third gets through:
  // three commands and two pauses.
  hook({{"opcode", "0x01130200"}, {"status", 50}, {"controller", kMgmtSimIndex}, {"count", 2}});
  error_.clear();
  EXPECT_EQ(drivefw::prepare(mgmt(), 11, source, 7, false, &error_), 0);
  // The busy answers sent again are notices of their own, not the
  // announcement's outcome.
  EXPECT_EQ(error_, "");
  EXPECT_EQ(gPauses, 2);
  EXPECT_EQ(dcmds(0x01130200).size(), 3u);

  // Without a count the hook answers busy every time, so the attempts run out and the status
  // itself, 50 or 0x32, is returned.
  hook({{"opcode", "0x01130200"}, {"status", 50}, {"controller", kMgmtSimIndex}});
  gPauses = 0;
  EXPECT_EQ(drivefw::prepare(mgmt(), 11, source, 7, false, &error_), 50);
  EXPECT_EQ(error_,
            "MicroCode Update failed due to another microcode update in progress. Try again later (status 0x32)");
  // There is one pause fewer than attempts, as nothing is left to wait for after the last one.
  EXPECT_EQ(gPauses, drivefw::kAnnounceAttempts - 1);
  // The journal still holds the three announcements of the first part.
  EXPECT_EQ(dcmds(0x01130200).size(), 3u + drivefw::kAnnounceAttempts);

  std::string error;
  ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  // The status is handed back unchanged in each case. Three of them have a text of their own, and
  // 99 gets the general one. The number in the text is hexadecimal without leading zeros, so 12
  // reads 0xC.
  struct Refusal {
    int status;
    int result;
    const char* text;
  } refusals[] = {{12, 12, "Invalid device ID (status 0xC)"},
                  {3, 3, "One or more input Parameters is invalid (status 0x3)"},
                  {61, 61, "Unsupported Hardware (status 0x3D)"},
                  {99, 99, "Prepare for download failed (status 0x63)"}};
  for (const Refusal& r : refusals) {
    // Removes the hook of the round before, so that only the new one can answer.
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
    hook({{"opcode", "0x01130200"}, {"status", r.status}, {"controller", kMgmtSimIndex}});
    EXPECT_EQ(drivefw::prepare(mgmt(), 11, source, 7, false, &error_), r.result);
    EXPECT_EQ(error_, r.text);
  }
  // A request the driver could not carry keeps the library's status too.
  ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  hook({{"opcode", "0x01130200"}, {"errno", "EIO"}, {"controller", kMgmtSimIndex}});
  EXPECT_EQ(drivefw::prepare(mgmt(), 11, source, 7, false, &error_), 0x8017);
  EXPECT_EQ(error_, "Prepare for download failed (status 0x8017)");
}

TEST_F(DriveFirmwareTest, AnImageForAnotherDriveIsRefusedByTheDrive) {
  const auto bytes = image(40000, "OTHER", "X001");
  drivefw::MemoryImage source(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  ASSERT_EQ(drivefw::prepare(mgmt(), 11, source, 7, false, &error_), 0);
  // The first piece is taken; the last, which completes the image, is refused.
  std::uint64_t taken = 1;
  EXPECT_NE(drivefw::downloadSegmented(mgmt(), 11, source, 0, 2, false, false, &error_, nullptr, true, &taken), 0);
  // Of 40000 bytes the first 32768 were accepted. The refused piece of 7232 isn't counted, so the
  // result tells how far the drive got.
  EXPECT_EQ(taken, 32768u);
  EXPECT_EQ(simRevision(11), "N003");
  // Without an announcement the drive takes no piece.
  const auto good = image(4096, "QS1200MM0009", "N012");
  drivefw::MemoryImage unannounced(good.data(), static_cast<std::uint32_t>(good.size()));
  taken = 1;
  // No prepare was called for this image. The announcement of the failed one before it doesn't
  // carry over, and the first piece is already refused.
  EXPECT_NE(drivefw::downloadSegmented(mgmt(), 11, unannounced, 0, 2, false, false, &error_, nullptr, true, &taken), 0);
  EXPECT_EQ(taken, 0u);
  EXPECT_EQ(simRevision(11), "N003");
}

// Turns drive 12 into a flash drive with the customer ids 100 and 7 and the configuration "CFG-A",
// the starting point from which the tests show what was changed or left alone.
class SsdCustomerIdTest : public DriveFirmwareTest {
 protected:
  void SetUp() override {
    DriveFirmwareTest::SetUp();
    std::string error;
    ASSERT_TRUE(hwsim::control::editState(
        [](nlohmann::json& s) {
          for (auto& d : s["controllers"][kMgmtSimIndex]["drives"]) {
            if (d["deviceId"] != 12) continue;
            d["media"] = "FLASH";
            d["customerIds"] = {{"main", 100}, {"sub", 7}, {"configId", "CFG-A"}};
          }
          return true;
        },
        &error))
        << error;
    // Created only after the state was edited, so that it works on the drive as the tests expect
    // it.
    cp_ = new CpController(mgmt(), nullptr);
  }
  void TearDown() override {
    // Deleted before the base class tears down, because it was built on the controller the fixture
    // provides.
    delete cp_;
    DriveFirmwareTest::TearDown();
  }
  std::pair<std::uint32_t, std::uint32_t> simIds() {
    const nlohmann::json all = state();
    for (const auto& d : all["controllers"][kMgmtSimIndex]["drives"])
      if (d["deviceId"] == 12) return {d["customerIds"]["main"], d["customerIds"]["sub"]};
    return {0, 0};
  }
  // Puts the ids and the text at the same offsets the identity test uses. From byte 56 on, 128
  // bytes leave room for 71 characters and the NUL.
  static std::vector<std::uint8_t> flashImage(std::uint32_t main, std::uint32_t sub, const char* config) {
    std::vector<std::uint8_t> bytes(128, 0);
    std::memcpy(bytes.data() + 48, &main, 4);
    std::memcpy(bytes.data() + 52, &sub, 4);
    std::memcpy(bytes.data() + 56, config, std::strlen(config) + 1);
    return bytes;
  }
  // Null from the start: a failed assertion in SetUp returns before the object is created, and
  // TearDown still deletes it.
  CpController* cp_ = nullptr;
};

TEST_F(SsdCustomerIdTest, ImageIdsAreAppliedAndRestored) {
  const auto bytes = flashImage(148, 9, "CFG-A");
  std::uint32_t previousMain = 0;
  std::uint32_t previousSub = 0;
  std::uint8_t changed = 0;
  // The ids found on the drive are handed back along with the change, as the caller needs them to
  // undo it later.
  ASSERT_EQ(cp_->applyImageOemIdsToSsd(bytes.data(), 12, 128, &previousMain, &previousSub, &changed, &error_), 0)
      << error_;
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(previousMain, 100u);
  EXPECT_EQ(previousSub, 7u);
  EXPECT_EQ(simIds(), std::make_pair(148u, 9u));
  // The restore takes the earlier ids from its caller, so they have to be kept from the call that
  // changed them.
  EXPECT_EQ(cp_->restoreSsdOemIds(12, previousMain, previousSub), 0);
  EXPECT_EQ(simIds(), std::make_pair(100u, 7u));
}

TEST_F(SsdCustomerIdTest, IdsStayWhenTheImageAsksNothingOrDoesNotFit) {
  // In the first case the image's sub id 9 differs from the drive's 7 and still nothing is
  // written: main id 100 asks for no change, and that is a success without an error text. In the
  // second the ids would be written, but the configuration texts differ, which is an error.
  struct Case {
    std::uint32_t main;
    std::uint32_t sub;
    const char* config;
    int result;
    const char* error;
  } cases[] = {
      {100, 9, "CFG-A", 0, ""},   // not the rewritten customer
      {148, 9, "CFG-B", -1, "Config ID mismatch, PD ConfigId = CFG-A , Image ConfigId = CFG-B "},
  };
  for (const Case& c : cases) {
    const auto bytes = flashImage(c.main, c.sub, c.config);
    std::uint32_t previousMain = 0;
    std::uint32_t previousSub = 0;
    std::uint8_t changed = 0;
    error_.clear();
    EXPECT_EQ(cp_->applyImageOemIdsToSsd(bytes.data(), 12, 128, &previousMain, &previousSub, &changed, &error_),
              c.result);
    EXPECT_EQ(error_, c.error);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(simIds(), std::make_pair(100u, 7u));
  }
  // The unlock fails: nothing is written.
  hook({{"frame", 8}, {"command", "0xB0"}, {"status", 0x2D}, {"controller", kMgmtSimIndex}, {"count", 1}});
  const auto bytes = flashImage(148, 9, "CFG-A");
  std::uint32_t previousMain = 0;
  std::uint32_t previousSub = 0;
  std::uint8_t changed = 0;
  EXPECT_EQ(cp_->applyImageOemIdsToSsd(bytes.data(), 12, 128, &previousMain, &previousSub, &changed, &error_), -1);
  EXPECT_EQ(error_, "Error in SSDUnlock");
  EXPECT_EQ(simIds(), std::make_pair(100u, 7u));
  // An image file that cannot be read.
  EXPECT_EQ(cp_->applyImageFileOemIdsToSsd(dir_ + "/missing.bin", 12, &previousMain, &previousSub, &changed, &error_),
            -1);
  EXPECT_EQ(error_, "File open failed.");
}

}  // namespace

// ---- enclosure answers resting on reads ----

// The management controller reports multipath as well as enclosure
// enumeration, so that the enclosure's record is asked.
class EnclosureReadsTest : public RaidModelTest {
 protected:
  void SetUp() override {
    RaidModelTest::SetUp();
    std::string error;
    ASSERT_TRUE(hwsim::control::editState(
        [](nlohmann::json& s) {
          s["controllers"][kMgmtSimIndex]["records"]["ctrlInfo"]["fields"] = {
              {"adapterOperations", {0xFF, 0xFF, 0x74, 0x05}}};
          return true;
        },
        &error))
        << error;
    // Discovery follows the edit, so that the model is built from the changed controller record.
    discover();
  }
};

// Whether an enclosure is multipathed rests on the controller's answers and
// the enclosure's record: a read that fails gives its status, not "no".
TEST_F(EnclosureReadsTest, MultipathAnswerOrTheStatusOfTheReadThatFailed) {
  const struct {
    const char* name;
    nlohmann::json hook;  // null: every read answers
    int status;
  } cases[] = {
      {"every read answers", nullptr, 0},
      {"the controller information cannot be read",
       {{"opcode", "0x01010000"}, {"controller", kMgmtSimIndex}, {"status", 3}}, 3},
      {"the enclosure's record cannot be read",
       {{"opcode", "0x02020000"}, {"controller", kMgmtSimIndex}, {"status", 4}}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs while no hook is set, so the failure strikes the question asked below and not the
    // discovery before it.
    discover();
    if (!c.hook.is_null()) hook(c.hook);
    // Starts as true, so the check below also proves that a failed read sets the answer to false
    // instead of leaving it alone.
    bool multipath = true;
    EXPECT_EQ(ShowEncInfoCp::isMultipathEnclosure(252, manager(mgmt()), &multipath), c.status);
    EXPECT_FALSE(multipath);
    std::string error;
    // Cleared at the end of each round, because the next one begins with a discovery that needs
    // its reads to succeed.
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  }
}

// An enumeration support that cannot be read ends the row and the details
// with a report naming the read with its status: it is no "not supported".
TEST_F(EnclosureReadsTest, EnumerationSupportUnreadIsNamedWithItsStatus) {
  // Zeroed except for the device id, which is enough here: both calls are meant to stop at the
  // failed read.
  QdxExtEnclEntry entry{};
  entry.deviceId = 252;
  const struct {
    const char* name;
    // The two functions fill different things, an array of rows and an object. Wrapping them in
    // lambdas of one signature lets a single loop check both, and each wrapper also checks that a
    // failure left nothing half filled.
    int (*build)(ShowEncInfoCp&, const QdxExtEnclEntry&, RaidManager*);
    const char* description;
  } cases[] = {
      {"the enclosure row",
       [](ShowEncInfoCp& cp, const QdxExtEnclEntry& e, RaidManager* m) {
         json::Array rows;
         const int result = cp.addEnclosureRow(e, rows, m);
         EXPECT_TRUE(rows.isEmpty());
         return result;
       },
       "Failed to get Connector Information (status 0x3)"},
      {"the enclosure details",
       [](ShowEncInfoCp& cp, const QdxExtEnclEntry& e, RaidManager* m) {
         json::Object detail;
         const int result = cp.fillEnclosureDetails(e, detail, m);
         EXPECT_TRUE(detail.find("Information") == detail.end());
         return result;
       },
       "Failed to get the enclosure enumeration support (status 0x3)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    discover();
    // This is a static shared by the whole process, so the report of one case would otherwise
    // still count as printed in the next.
    RVCliRootCp::reportPrinted = 0;
    hook({{"opcode", "0x01010000"}, {"controller", kMgmtSimIndex}, {"status", 3}});
    ShowEncInfoCp cp;
    testing::internal::CaptureStdout();
    const int result = c.build(cp, entry, manager(mgmt()));
    const std::string printed = testing::internal::GetCapturedStdout();
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
    // The caller only gets -1; the read's own status, 3, appears in the report's text.
    EXPECT_EQ(result, -1);
    // The whole output is compared, so a second report or a stray line would fail the test as
    // well.
    EXPECT_EQ(printed, std::string("Controller = 0\nStatus = Failure\nDescription = ") + c.description + "\n\n");
  }
}
