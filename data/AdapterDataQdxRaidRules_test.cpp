// RAID-level rules, creation limits, manufacturing defaults and the OEM
// value through the real path.
#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

#include "data/AdapterDataTestSupport.h"
#include "hwsim/Json.h"
#include "cli/services/ArrayList.h"

namespace {

using datatest::AdapterDataTest;
using datatest::Bytes;
using datatest::FieldKind;
using datatest::FieldRow;

// These opcodes appear a second time as text in the patches below, where 0x01010000 is kInfo,
// 0x010E0201 is kMfc and 0x010E8481 is kOem. Change a constant and its text together, or a test
// patches one command and fails or counts another.
constexpr std::uint32_t kInfo = 0x01010000;
constexpr std::uint32_t kMfc = 0x010E0201;
constexpr std::uint32_t kOem = 0x010E8481;

// Drive-count words from byte 1888 (minimum in bits 0-3, maximum above):
// RAID0 1..32, RAID1 2..2, RAID5 3..32, RAID1E 3..16, RAID6 5..32,
// RAID10 4..16, RAID50 6..32, RAID60 8..32, PRL 11 2..24, RAID10 (second
// entry) maximum 64.
const char kCountTable[] = "0102220003020301050204010602080282010004";

// Copies the list out and deletes it, so the caller's pointer must not be used again until another
// call has set it. A comparison with the returned vector checks the order of the entries as well
// as their values.
std::vector<unsigned> listOf(ArrayList<unsigned char>* list) {
  std::vector<unsigned> values;
  for (std::uint16_t i = 0; i < list->getCount(); ++i) values.push_back(list->get(i));
  delete list;
  return values;
}

class RaidRulesTest : public AdapterDataTest {
 protected:
  // prl11: byte 1501 bit 2; oem: the OEM value; spans: byte 1341.
  void setController(bool prl11, std::uint8_t oem, std::uint8_t spans, bool uneven = false) {
    char text[3];
    // The words are little-endian: bytes 82 01 of the table make 0x0182, so the minimum is 2 and
    // the maximum 0x18, which is 24. At byte 1958 the mask limits the patch to bit 4, the one that
    // uneven controls.
    std::vector<nlohmann::json> patches = {
        {{"opcode", "0x01010000"}, {"offset", 1888}, {"hex", kCountTable}},
        {{"opcode", "0x01010000"}, {"offset", 1340}, {"hex", "20"}},
        {{"opcode", "0x01010000"}, {"offset", 1501}, {"hex", prl11 ? "04" : "00"}},
        {{"opcode", "0x01010000"}, {"offset", 1958}, {"hex", uneven ? "10" : "00"}, {"mask", "10"}},
    };
    std::snprintf(text, sizeof text, "%02x", spans);
    patches.push_back({{"opcode", "0x01010000"}, {"offset", 1341}, {"hex", text}});
    std::snprintf(text, sizeof text, "%02x", oem);
    patches.push_back({{"opcode", "0x010E8481"}, {"offset", 0}, {"hex", text}});
    setPatches(patches);
  }
};

TEST_F(RaidRulesTest, DriveAndSpanLimitsPerLevel) {
  // A row expecting status -1 pairs it with 0xEE, the value the outputs start with, so the test
  // also demands that a refused level leaves the output alone.
  struct Case {
    bool prl11;
    std::uint8_t oem;
    std::uint8_t spans;
    bool uneven;
    std::uint8_t level;
    int maxStatus, maxDrives, minStatus, minDrives, maxSpans;
  };
  // For levels 32, 33 and 34 the expected minimum is per span, half of the table's value: 4, 6 and
  // 8 drives over two spans give 2, 3 and 4. Level 36 takes RAID0's limits but may span, and level
  // 35 takes the PRL 11 word, 2 to 24. With PRL 11 and OEM value 2, level 32's maximum is 64 / 8
  // spans = 8; a span count of 0 gives no such quotient and is expected to answer -1.
  const Case cases[] = {
      {false, 1, 8, false, 0, 0, 32, 0, 1, 1},
      {false, 1, 8, false, 36, 0, 32, 0, 1, 8},
      {false, 1, 8, false, 1, 0, 2, 0, 2, 1},
      {false, 1, 8, false, 5, 0, 32, 0, 3, 1},
      {false, 1, 8, false, 6, 0, 32, 0, 5, 1},
      {false, 1, 8, false, 17, 0, 16, 0, 3, 1},
      {false, 1, 8, false, 35, 0, 24, 0, 2, 1},
      {false, 1, 8, false, 32, 0, 32, 0, 2, 8},
      {false, 1, 8, false, 33, 0, 32, 0, 3, 8},
      {false, 1, 8, false, 34, 0, 32, 0, 4, 8},
      {false, 1, 8, false, 2, -1, 0xEE, -1, 0xEE, 1},
      // PRL 11: RAID1's maximum comes from the PRL 11 word, its minimum
      // still from the RAID1 word; OEM value 2 sets its own minimums.
      {true, 2, 8, false, 1, 0, 24, 0, 2, 1},
      {true, 2, 8, false, 6, 0, 32, 0, 4, 1},
      {true, 2, 8, false, 34, 0, 32, 0, 4, 8},
      {true, 1, 8, false, 6, 0, 32, 0, 5, 1},
      // RAID10 with PRL 11 and OEM value 2: the second RAID10 maximum per
      // span; without spans no spanned level is offered.
      {true, 2, 8, false, 32, 0, 8, 0, 2, 8},
      {true, 2, 0, false, 32, -1, 0xEE, 0, 2, 0},
      {true, 1, 8, false, 32, 0, 32, 0, 2, 8},
      // Uneven spans let RAID1 span.
      {false, 1, 8, true, 1, 0, 2, 0, 2, 8},
  };
  journalOff();
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " prl11 " + std::to_string(c.prl11) + " oem " +
                 std::to_string(c.oem) + " spans " + std::to_string(c.spans));
    setController(c.prl11, c.oem, c.spans, c.uneven);
    // The object keeps records it has read, so the patches must be in place before it exists and
    // every row needs a new one; otherwise a row could be answered from the previous row's
    // controller.
    auto data = fresh();
    std::uint8_t maxDrives = 0xEE, minDrives = 0xEE, maxSpans = 0xEE;
    EXPECT_EQ(data->getMaxPdsForRaidLevel(&maxDrives, c.level), c.maxStatus);
    EXPECT_EQ(maxDrives, c.maxDrives);
    EXPECT_EQ(data->getMinPdsForRaidLevel(&minDrives, c.level), c.minStatus);
    EXPECT_EQ(minDrives, c.minDrives);
    EXPECT_EQ(data->getMaxSpansForRaidLevel(&maxSpans, c.level), 0);
    EXPECT_EQ(maxSpans, c.maxSpans);
  }
}

// A drive-count limit that rests on the OEM value answers its read's status
// (and no limit) when that cannot be read, rather than the limit of another
// OEM; a limit that does not rest on it is still answered. PRL 11 is supported, so
// RAID10's maximum asks for the OEM value.
TEST_F(RaidRulesTest, LimitsThatRestOnAnUnreadOemValueAnswerItsStatus) {
  struct Case {
    std::uint8_t level;
    bool maximum;  // else the minimum
    int status;
    std::uint8_t drives;
  };
  // The first three limits depend on the OEM value, so they must answer 0x0C and leave 0xEE in
  // place. The others come from the count table alone: 24 from the PRL 11 word, 3 from RAID5 and 4
  // / 2 = 2 for RAID10.
  const Case cases[] = {
      {32, true, 0x0C, 0xEE}, {6, false, 0x0C, 0xEE}, {34, false, 0x0C, 0xEE},
      {1, true, 0, 24},       {5, false, 0, 3},        {32, false, 0, 2},
  };
  setController(true, 2, 8);
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + (c.maximum ? " maximum" : " minimum"));
    auto data = fresh();
    // The 0 keeps the command failing, whereas a call without a third argument fails one command.
    // The result then does not depend on how often the OEM value is asked for.
    failWith(kOem, 0x0C, 0);
    std::uint8_t drives = 0xEE;
    const int status = c.maximum ? data->getMaxPdsForRaidLevel(&drives, c.level)
                                 : data->getMinPdsForRaidLevel(&drives, c.level);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(drives, c.drives);
  }
}

TEST_F(RaidRulesTest, SpannedLevelsAndSpanCounts) {
  auto data = fresh();
  for (unsigned level = 0; level < 256; ++level) {
    const bool spanned = level == 32 || level == 33 || level == 34 || level == 36;
    EXPECT_EQ(data->isSpannedRaidLevel(static_cast<std::uint8_t>(level)), spanned ? 1 : 0) << level;
    std::uint8_t minSpans = 0;
    ASSERT_EQ(data->getMinSpanCount(&minSpans, static_cast<std::uint8_t>(level)), 0);
    EXPECT_EQ(minSpans, spanned ? 2 : 1);
  }
  std::uint8_t slicing = 0;
  EXPECT_EQ(data->isSpannedArraySlicingSupported(&slicing), 0);
  EXPECT_EQ(slicing, 1);
}

TEST_F(RaidRulesTest, SupportedLevelsStripSizesAndFixedLists) {
  struct Case {
    const char* levels;   // bytes 1500, 1501
    std::vector<unsigned> expect;
  };
  // Byte 0x0D has bits 0, 2 and 3 set and yields 0, 5 and 36, while a second byte of 0x02 removes
  // 36 from the otherwise identical first row. Levels are expected in the listed order, with 36
  // ahead of 32, 33 and 34.
  const Case cases[] = {
      {"ff00", {0, 1, 5, 6, 36, 32, 33, 34}},
      {"ff02", {0, 1, 5, 6, 32, 33, 34}},
      {"0d00", {0, 5, 36}},   // RAID1E (bit 3) is never listed
      {"0002", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    setPatches({{{"opcode", "0x01010000"}, {"offset", 1500}, {"hex", c.levels}},
                {{"opcode", "0x01010000"}, {"offset", 1512}, {"hex", "070c"}}});
    auto data = fresh();
    ArrayList<unsigned char>* list = nullptr;
    ASSERT_EQ(data->getSupportedRaidLevels(&list), 0);
    EXPECT_EQ(listOf(list), c.expect);
  }
  // The patches of the last row are still in force here, so bytes 1512 and 1513 hold 7 and 12, the
  // first and last strip size. The list includes both ends.
  auto data = fresh();
  ArrayList<unsigned char>* list = nullptr;
  ASSERT_EQ(data->getSupportedStripSizes(&list), 0);
  EXPECT_EQ(listOf(list), (std::vector<unsigned>{7, 8, 9, 10, 11, 12}));
  setPatches({{{"opcode", "0x01010000"}, {"offset", 1512}, {"hex", "0907"}}});
  auto reversed = fresh();
  ASSERT_EQ(reversed->getSupportedStripSizes(&list), 0);
  EXPECT_EQ(listOf(list), std::vector<unsigned>{});
  setPatches({{{"opcode", "0x01010000"}, {"offset", 1512}, {"hex", "feff"}}});
  // With 255 as the last size, a byte-wide loop counter would wrap to 0 and never pass the end, so
  // this case holds the loop to a wider counter.
  auto top = fresh();
  ASSERT_EQ(top->getSupportedStripSizes(&list), 0);
  EXPECT_EQ(listOf(list), (std::vector<unsigned>{254, 255}));

  ASSERT_EQ(data->getSupportedWritePolicies(&list), 0);
  EXPECT_EQ(listOf(list), (std::vector<unsigned>{1, 0}));
  ASSERT_EQ(data->getSupportedReadPolicies(&list), 0);
  EXPECT_EQ(listOf(list), (std::vector<unsigned>{2, 0}));
  ASSERT_EQ(data->getSupportedIoPolicies(&list), 0);
  EXPECT_EQ(listOf(list), (std::vector<unsigned>{1, 0}));

  // A failed read hands out no list.
  failWith(kInfo, 0x0B);
  auto failing = fresh();
  // After listOf the pointer still holds the address of a deleted list, so it is reset for the
  // null check to mean that the failed call handed out nothing.
  list = nullptr;
  EXPECT_EQ(failing->getSupportedRaidLevels(&list), 0x0B);
  EXPECT_EQ(list, nullptr);
}

// Turns a byte getter into a function with the signature used by the field table. The value is
// passed on even when the getter fails, so an untouched output shows up as 0xEE.
#define U8(fn) [](AdapterDataQdx& d, long* v) { std::uint8_t x = 0xEE; int s = d.fn(&x); *v = x; return s; }

TEST_F(RaidRulesTest, ManufacturingDefaultsFields) {
  journalOff();
  const FieldRow raw[] = {
      {"strip size", U8(getDefaultStripSize), 10, FieldKind::kByte, 0, nullptr},
      {"uncertified drives", U8(getDefaultUncertifiedHddPolicy), 49, FieldKind::kByte, 0, nullptr},
      {"power saving", U8(getPowerSavingOption), 55, FieldKind::kByte, 0, nullptr},
      {"join mirror", U8(isJoinMirrorEnabled), 64, FieldKind::kBits, 0x10, [](long v) { return v == 0 ? 1L : 0L; }},
      {"byte 66 bit 2 clear", U8(isMfcDefaultsByte66Bit2Clear), 66, FieldKind::kBits, 0x04,
       [](long v) { return v == 0 ? 1L : 0L; }},
  };
  checkFieldTable(kMfc, raw, sizeof raw / sizeof raw[0]);

  struct Case {
    std::size_t offset;
    std::uint8_t byte;
    int (*query)(AdapterDataQdx&, std::uint8_t*);
    int status;
    std::uint8_t out;
  };
  // Stored and returned codes differ: write policies 0 and 1 come back swapped, and read policy 0
  // becomes 2 while 1 and 2 both become 0. Unknown codes are not treated alike. Write policy 3
  // fails and leaves 0xEE, read policy 5 fails but hands out the raw 5, and I/O policy 7 succeeds
  // as 1.
  const Case cases[] = {
      {12, 0, [](AdapterDataQdx& d, std::uint8_t* o) { return d.getDefaultWritePolicy(o); }, 0, 1},
      {12, 1, [](AdapterDataQdx& d, std::uint8_t* o) { return d.getDefaultWritePolicy(o); }, 0, 0},
      {12, 2, [](AdapterDataQdx& d, std::uint8_t* o) { return d.getDefaultWritePolicy(o); }, 0, 2},
      {12, 3, [](AdapterDataQdx& d, std::uint8_t* o) { return d.getDefaultWritePolicy(o); }, -1, 0xEE},
      {13, 0, [](AdapterDataQdx& d, std::uint8_t* o) { return d.getDefaultReadPolicy(o); }, 0, 2},
      {13, 1, [](AdapterDataQdx& d, std::uint8_t* o) { return d.getDefaultReadPolicy(o); }, 0, 0},
      {13, 2, [](AdapterDataQdx& d, std::uint8_t* o) { return d.getDefaultReadPolicy(o); }, 0, 0},
      {13, 5, [](AdapterDataQdx& d, std::uint8_t* o) { return d.getDefaultReadPolicy(o); }, -1, 5},
      {14, 0, [](AdapterDataQdx& d, std::uint8_t* o) { return d.getDefaultBadBbuWriteCache(o); }, 0, 0},
      {14, 1, [](AdapterDataQdx& d, std::uint8_t* o) { return d.getDefaultBadBbuWriteCache(o); }, 0, 1},
      {14, 2, [](AdapterDataQdx& d, std::uint8_t* o) { return d.getDefaultBadBbuWriteCache(o); }, -1, 0xEE},
      {15, 1, [](AdapterDataQdx& d, std::uint8_t* o) { return d.getDefaultIoPolicy(o); }, 0, 0},
      {15, 0, [](AdapterDataQdx& d, std::uint8_t* o) { return d.getDefaultIoPolicy(o); }, 0, 1},
      {15, 7, [](AdapterDataQdx& d, std::uint8_t* o) { return d.getDefaultIoPolicy(o); }, 0, 1},
      {50, 3, [](AdapterDataQdx& d, std::uint8_t* o) { return d.isSingleSpanR1eTreatedAsR10(o); }, 0, 1},
      {50, 0, [](AdapterDataQdx& d, std::uint8_t* o) { return d.isSingleSpanR1eTreatedAsR10(o); }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("byte " + std::to_string(c.offset) + " = " + std::to_string(c.byte));
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", c.byte);
    setPatches({{{"opcode", "0x010E0201"}, {"offset", c.offset}, {"hex", hex}}});
    auto data = fresh();
    std::uint8_t out = 0xEE;
    EXPECT_EQ(c.query(*data, &out), c.status);
    EXPECT_EQ(out, c.out);
  }
}

TEST_F(RaidRulesTest, AllowedAndEffectiveWritePolicies) {
  struct Case {
    bool battery;            // byte 1504 bit 7
    std::uint8_t writePolicy;   // defaults byte 12
    std::uint8_t badBbuCache;   // defaults byte 14
    std::vector<unsigned> allowed;
    int effective;
  };
  // The expected rows fit this rule: 1 is in every list, 0 needs the battery bit, and 3 appears
  // when the battery bit is set or either default is nonzero. For the effective policy, default 1
  // gives 0 with a battery, falls back to 1 without one, and becomes 3 when battery and bad-BBU
  // byte are both set; default 2 gives 3.
  const Case cases[] = {
      {false, 0, 0, {1}, 1},
      {true, 0, 0, {1, 0, 3}, 1},
      {false, 1, 0, {1, 3}, 1},
      {true, 1, 0, {1, 0, 3}, 0},
      {false, 0, 1, {1, 3}, 1},
      {true, 1, 1, {1, 0, 3}, 3},
      {false, 2, 0, {1, 3}, 3},
  };
  journalOff();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.battery) + " " + std::to_string(c.writePolicy) + " " +
                 std::to_string(c.badBbuCache));
    char policy[3], cache[3];
    std::snprintf(policy, sizeof policy, "%02x", c.writePolicy);
    std::snprintf(cache, sizeof cache, "%02x", c.badBbuCache);
    setPatches({{{"opcode", "0x01010000"}, {"offset", 1504}, {"hex", c.battery ? "80" : "00"}, {"mask", "80"}},
                {{"opcode", "0x010E0201"}, {"offset", 12}, {"hex", policy}},
                {{"opcode", "0x010E0201"}, {"offset", 14}, {"hex", cache}}});
    auto data = fresh();
    ArrayList<unsigned char>* list = nullptr;
    ASSERT_EQ(data->getAllowedWritePolicies(&list), 0);
    EXPECT_EQ(listOf(list), c.allowed);
    std::uint8_t effective = 0xEE;
    ASSERT_EQ(data->getEffectiveDefaultWritePolicy(&effective), 0);
    EXPECT_EQ(effective, c.effective);
  }
  // A default the record cannot express fails the list, and no list is
  // handed out.
  setPatches({{{"opcode", "0x010E0201"}, {"offset", 12}, {"hex", "07"}}});
  auto bad = fresh();
  ArrayList<unsigned char>* list = nullptr;
  EXPECT_EQ(bad->getAllowedWritePolicies(&list), -1);
  EXPECT_EQ(list, nullptr);
}

TEST_F(RaidRulesTest, SasAddressOfTheManufacturingDefaults) {
  Bytes defaults = read(kMfc, 76);
  auto data = fresh();
  std::uint32_t low = 0, high = 0;
  ASSERT_EQ(data->getSasAddress(&low, &high), 0);
  // The cast keeps the shift unsigned: a byte of 0x80 or more would be promoted to int and shifted
  // into its sign bit.
  EXPECT_EQ(low, defaults[0] | defaults[1] << 8 | defaults[2] << 16 | static_cast<std::uint32_t>(defaults[3]) << 24);
  EXPECT_EQ(high, defaults[4] | defaults[5] << 8 | defaults[6] << 16 | static_cast<std::uint32_t>(defaults[7]) << 24);

  // Directly: one command with the address in the mailbox; the kept
  // record still answers the old address.
  ASSERT_EQ(data->setSasAddress(0x5000ABCD12345678ULL, 1), 0);
  auto direct = sent(0x010E0204);
  ASSERT_EQ(direct.size(), 1u);
  // In the mailbox the high half comes first, 0x5000ABCD as CD AB 00 50, followed by the low half.
  // The record checked further down has the low half first, so the two layouts must not be shared.
  EXPECT_EQ(mailboxOf(direct[0]), (Bytes{0xCD, 0xAB, 0x00, 0x50, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0}));
  std::uint32_t lowAfter = 0, highAfter = 0;
  ASSERT_EQ(data->getSasAddress(&lowAfter, &highAfter), 0);
  EXPECT_EQ(lowAfter, low);
  EXPECT_EQ(highAfter, high);

  // Through the defaults: the whole record with the new address.
  auto other = fresh();
  ASSERT_EQ(other->setSasAddress(0x5000111122223333ULL, 0), 0);
  auto writes = sent(0x010E0202);
  ASSERT_EQ(writes.size(), 1u);
  Bytes written = dataOf(writes[0]);
  ASSERT_EQ(written.size(), 76u);
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 8), (Bytes{0x33, 0x33, 0x22, 0x22, 0x11, 0x11, 0x00, 0x50}));
  EXPECT_EQ(Bytes(written.begin() + 8, written.end()), Bytes(defaults.begin() + 8, defaults.end()));
  // Unlike the direct command, this route updates the object's own record, so the getter answers
  // the new halves without a new object.
  ASSERT_EQ(other->getSasAddress(&low, &high), 0);
  EXPECT_EQ(low, 0x22223333u);
  EXPECT_EQ(high, 0x50001111u);
}

TEST_F(RaidRulesTest, OemValueManufacturingTextAndDriveCacheDefault) {
  auto data = fresh();
  std::uint32_t oem = 0;
  ASSERT_EQ(data->getMfcModeSetting(&oem), 0);
  EXPECT_EQ(oem, 1u);
  ASSERT_EQ(data->getMfcModeSetting(&oem), 0);
  EXPECT_EQ(sentCount(kOem), 2u);   // asked afresh every time

  const struct {
    std::uint8_t oem;
    std::uint8_t policy;
  } policies[] = {{6, 2}, {7, 2}, {9, 2}, {8, 0}, {1, 0}};
  // One object serves all rows because the OEM value is asked for on every call; a patch made
  // after the object was built still takes effect.
  for (const auto& p : policies) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", p.oem);
    setPatches({{{"opcode", "0x010E8481"}, {"offset", 0}, {"hex", hex}}});
    std::uint8_t policy = 0xEE;
    ASSERT_EQ(data->getDefaultDiskCachePolicy(&policy), 0);
    EXPECT_EQ(policy, p.policy) << int{p.oem};
  }
  failWith(kOem, 0x0C);
  std::uint8_t policy = 0xEE;
  EXPECT_EQ(data->getDefaultDiskCachePolicy(&policy), 0x0C);
  EXPECT_EQ(policy, 0xEE);

  // The manufacturing text: the characters from byte 2 of the answer.
  std::string* text = nullptr;
  ASSERT_EQ(data->getMfgDataText(&text, 1), 0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text, "SV81234567");
  delete text;
  EXPECT_EQ(mailboxOf(sent(0x010E0301).back())[0], 1);
  failWith(0x010E0301, 0x0C);
  // The pointer starts with a non-null address, so null afterwards proves that the failed call
  // cleared it. It must not be followed or deleted.
  text = reinterpret_cast<std::string*>(&oem);
  EXPECT_EQ(data->getMfgDataText(&text, 1), 0x0C);
  EXPECT_EQ(text, nullptr);
}

}  // namespace
