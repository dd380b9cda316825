// Configuration pages, PHY error counters, the lists whose size the
// controller gives and the lane entries: requests and answers as a
// scripted provider sees them where the simulated firmware does not
// answer, and through the real path where it does.
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "data/AdapterDataTestSupport.h"
#include "hwsim/Json.h"

namespace {

using datatest::AdapterDataTest;
using datatest::Bytes;
using datatest::ScriptedController;
using datatest::ScriptedProvider;
using Request = ScriptedProvider::Request;

// Drives AdapterDataQdx through its page, counter, list and lane reads and checks the bytes of the
// requests as well as the results. In the scripted cases a lambda stored under an opcode fills the
// answer buffer, and the test then looks at what the provider recorded in requests; the other
// cases patch or fail single answers on the real path. Several reads take two steps, a short one
// that tells the size and a second one for the whole, so scripts tell the steps apart by the
// request's first byte or its size. Blocks handed out through a pointer are freed by the caller
// with delete[].
constexpr std::uint32_t kPage = 0x07040000;

// The fields are little-endian: the bytes 0x34, 0x12 read as 0x1234.
std::uint16_t u16At(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }
// The top byte is widened to unsigned before the shift; as an int, a byte of 0x80 or more would be
// shifted into the sign bit.
std::uint32_t u32At(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The scripted controller needs no simulated system.
class ScriptedTest : public ::testing::Test {
 protected:
  // The object is given the address of the fixture's controller. Test bodies hold the result in a
  // local, so it is gone before the fixture is destroyed.
  std::unique_ptr<AdapterDataQdx> scripted() {
    return std::make_unique<AdapterDataQdx>(&scriptedController_.controller, nullptr);
  }
  ScriptedProvider& provider() { return scriptedController_.provider; }
  ScriptedController scriptedController_;
};

TEST_F(ScriptedTest, PageHeaderAndWordReads) {
  // The header's byte 1 gives the page length; the page answers its data.
  provider().scripts[kPage] = [](const Request& r, std::uint8_t* data, std::uint32_t size) {
    // A first byte of 0 marks the header read; the word read that follows carries another action
    // there and gets the page data. In both answers the payload starts at byte 31, behind the
    // echoed request head.
    if (r.data[0] == 0) {
      const std::uint8_t header[4] = {0x00, 0x0C, 0x34, 0x12};
      std::memcpy(data + 31, header, 4);
    } else {
      // Counting up from 0xA0 makes every byte tell its own position, so a wrong copy offset would
      // show in the checks on page[0] and page[3].
      for (std::uint32_t i = 31; i < size; ++i) data[i] = static_cast<std::uint8_t>(0xA0 + i - 31);
    }
    return 0;
  };
  auto data = scripted();
  std::uint32_t header = 0;
  ASSERT_EQ(data->readConfigPageHeader(0x12, 0x13, 3, 0x01020304, &header), 0);
  // The four header bytes 00 0C 34 12 are read as one little-endian number, which gives
  // 0x12340C00.
  EXPECT_EQ(header, 0x12340C00u);
  const Request& first = provider().requests.back();
  // 31 bytes of head plus the 4 bytes of the header.
  ASSERT_EQ(first.size, 35u);
  EXPECT_EQ(first.data[0], 0);
  EXPECT_EQ(first.data[1], 1);
  EXPECT_EQ(u16At(first.data, 4), 28);
  EXPECT_EQ(first.data[6], 0x13);
  EXPECT_EQ(first.data[22], 3);
  EXPECT_EQ(first.data[23], 0x12);
  EXPECT_EQ(u32At(first.data, 24), 0x01020304u);

  std::uint8_t* page = nullptr;
  int marker = 1;
  ASSERT_EQ(data->readConfigPageWord(0x12, 0x13, 3, 7, 1, &page, &marker), 0);
  ASSERT_NE(page, nullptr);
  const Request& word = provider().requests.back();
  // The 12 is the page length 0x0C from byte 1 of the header answer, so the second request is
  // sized by the first.
  EXPECT_EQ(word.size, 31u + 12);
  EXPECT_EQ(word.data[0], 6);   // saved values
  EXPECT_EQ(word.data[1], 1);
  EXPECT_EQ(u16At(word.data, 4), 28);
  EXPECT_EQ(page[0], 0xA0);
  EXPECT_EQ(page[3], 0xA3);
  // The script filled 12 bytes, so the answer held 0xA4 here. Only the four bytes of the word are
  // handed out and the rest of the block is zero.
  EXPECT_EQ(page[4], 0);
  delete[] page;

  EXPECT_EQ(data->readConfigPageWord(0x12, 0x13, 3, 7, 0, nullptr, &marker), -1);
  EXPECT_EQ(data->readConfigPageWord(0x12, 0x13, 3, 7, 0, &page, nullptr), -1);
  EXPECT_EQ(data->readConfigPageHeader(0x12, 0x13, 3, 7, nullptr), -1);
  // From here on the provider fails even the header request. The word read reports that as -1, not
  // as the 0x0C it received, and leaves page null.
  provider().scripts[kPage] = [](const Request&, std::uint8_t*, std::uint32_t) { return 0x0C; };
  page = nullptr;
  EXPECT_EQ(data->readConfigPageWord(0x12, 0x13, 3, 7, 0, &page, &marker), -1);
  EXPECT_EQ(page, nullptr);
}

TEST_F(ScriptedTest, AShortPageHandsOutOnlyWhatItHas) {
  provider().scripts[kPage] = [](const Request& r, std::uint8_t* data, std::uint32_t size) {
    if (r.data[0] == 0) data[32] = 2;   // two bytes of page data
    else for (std::uint32_t i = 31; i < size; ++i) data[i] = 0x77;
    return 0;
  };
  auto data = scripted();
  std::uint8_t* page = nullptr;
  int marker = 1;
  ASSERT_EQ(data->readConfigPageWord(1, 2, 3, 4, 0, &page, &marker), 0);
  // 31 + 2: the request is not rounded up to a full word. The bytes the page lacks are then handed
  // out as zero.
  EXPECT_EQ(provider().requests.back().size, 33u);
  EXPECT_EQ(page[0], 0x77);
  EXPECT_EQ(page[1], 0x77);
  EXPECT_EQ(page[2], 0);
  delete[] page;
}

TEST_F(ScriptedTest, PageEightIsReadWholeInOneOrTwoRequests) {
  std::uint8_t entries = 3;
  // A lambda without captures can still use a static, so the test changes the entry count between
  // reads through this pointer. It is set again on each run because it points at a local.
  static std::uint8_t* gEntries;
  gEntries = &entries;
  provider().scripts[kPage] = [](const Request&, std::uint8_t* data, std::uint32_t size) {
    // Byte 24 of the page holds the number of entries, from which the full page length is worked
    // out.
    data[31 + 24] = *gEntries;
    for (std::uint32_t i = 31 + 25; i < size; ++i) data[i] = static_cast<std::uint8_t>(i);
    return 0;
  };
  auto data = scripted();
  EXPECT_EQ(data->readConfigPage(9, 0, 7, 0, 0, nullptr, nullptr), -1);
  std::uint8_t* page = nullptr;
  std::uint32_t length = 0;
  EXPECT_EQ(data->readConfigPage(9, 0, 7, 0, 0, &page, &length), -1);
  // Both refusals, the null outputs and the page other than 8, come before anything is sent.
  EXPECT_TRUE(provider().requests.empty());

  ASSERT_EQ(data->readConfigPage(9, 0x55, 8, 0x10, 1, &page, &length), 0);
  ASSERT_EQ(provider().requests.size(), 2u);
  const Request& first = provider().requests[0];
  const Request& whole = provider().requests[1];
  // The first read asks for 48 bytes of page, enough for one entry: 31 + 48 = 79.
  EXPECT_EQ(first.size, 79u);
  EXPECT_EQ(first.data[0], 6);
  EXPECT_EQ(first.data[1], 1);
  EXPECT_EQ(first.data[6], 0);   // the extended page type is not used
  EXPECT_EQ(first.data[21], 48);
  EXPECT_EQ(first.data[22], 8);
  EXPECT_EQ(first.data[23], 9);
  EXPECT_EQ(u32At(first.data, 24), 0x10u);
  // The sizes 48 for one entry and 88 for three mean 20 bytes an entry after a head of 28: 28 + 3
  // * 20 = 88, and 31 + 88 = 119.
  EXPECT_EQ(whole.size, 119u);
  EXPECT_EQ(whole.data[21], 88);
  EXPECT_EQ(length, 88u);
  EXPECT_EQ(page[24], 3);
  // The last byte of the page, which only the second, longer read can have filled.
  EXPECT_EQ(page[87], static_cast<std::uint8_t>(31 + 87));
  delete[] page;

  // One entry: the first answer is the page.
  entries = 1;
  provider().requests.clear();
  ASSERT_EQ(data->readConfigPage(9, 0, 8, 0, 0, &page, &length), 0);
  EXPECT_EQ(provider().requests.size(), 1u);
  EXPECT_EQ(provider().requests[0].data[0], 1);
  EXPECT_EQ(length, 48u);
  delete[] page;

  // More entries than the page's length byte can carry.
  entries = 12;
  // Cleared because the block from the read before is already freed; a refusal must leave the
  // pointer as it was. Twelve entries would need 28 + 12 * 20 = 268 bytes, more than the 255 a
  // length byte holds.
  page = nullptr;
  EXPECT_EQ(data->readConfigPage(9, 0, 8, 0, 0, &page, &length), -1);
  EXPECT_EQ(page, nullptr);

  // A failing request hands out nothing.
  provider().scripts[kPage] = [](const Request&, std::uint8_t*, std::uint32_t) { return 0x0C; };
  // Unlike readConfigPageWord, this read passes the provider's status on unchanged.
  EXPECT_EQ(data->readConfigPage(9, 0, 8, 0, 0, &page, &length), 0x0C);
  EXPECT_EQ(page, nullptr);
}

TEST_F(ScriptedTest, OnlyPageEightOfTypeNineIsWritten) {
  provider().scripts[kPage] = [](const Request&, std::uint8_t*, std::uint32_t) { return 0; };
  auto data = scripted();
  // All bytes differ, so a shifted or cut copy would fail the comparison of the payload below.
  const std::uint8_t page[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  std::uint32_t length = sizeof page;
  EXPECT_EQ(data->writeConfigPage(8, 0, 8, 0, 0, page, &length), -1);
  EXPECT_EQ(data->writeConfigPage(9, 0, 7, 0, 0, page, &length), -1);
  EXPECT_EQ(data->writeConfigPage(9, 0, 8, 0, 0, nullptr, &length), -1);
  EXPECT_EQ(data->writeConfigPage(9, 0, 8, 0, 0, page, nullptr), -1);
  EXPECT_TRUE(provider().requests.empty());
  ASSERT_EQ(data->writeConfigPage(9, 0x11, 8, 0x22, 1, page, &length), 0);
  const Request& r = provider().requests.back();
  EXPECT_EQ(r.size, 51u);
  EXPECT_EQ(r.data[0], 6);
  EXPECT_EQ(r.data[1], 1);
  // The write sends its second argument in byte 6, whereas the read of the same page leaves that
  // byte 0.
  EXPECT_EQ(r.data[6], 0x11);
  EXPECT_EQ(r.data[21], 20);
  EXPECT_EQ(u32At(r.data, 24), 0x22u);
  EXPECT_EQ(Bytes(r.data.begin() + 31, r.data.end()), Bytes(page, page + 20));
}

TEST_F(ScriptedTest, PhyErrorCountersInGroupsOfEightOrByIndex) {
  provider().scripts[0x07010000] = [](const Request&, std::uint8_t* data, std::uint32_t) {
    // Reports 16 phys, which makes 15 the last valid index.
    data[0] = 16;
    return 0;
  };
  provider().scripts[kPage] = [](const Request&, std::uint8_t* data, std::uint32_t size) {
    for (std::uint32_t i = 31; i < size; ++i) data[i] = static_cast<std::uint8_t>(i - 31);
    return 0;
  };
  auto data = scripted();
  std::uint8_t counters[28] = {};
  ASSERT_EQ(data->getPhyErrorCounters(9, counters), 0);
  // Copied, not referenced, so it stays valid when the next call adds a request of its own.
  const Request grouped = provider().requests.back();
  EXPECT_EQ(grouped.size, 59u);
  EXPECT_EQ(grouped.data[0], 1);
  EXPECT_EQ(grouped.data[1], 0);
  EXPECT_EQ(u16At(grouped.data, 4), 28);
  EXPECT_EQ(grouped.data[6], 19);
  EXPECT_EQ(grouped.data[22], 1);
  EXPECT_EQ(grouped.data[23], 15);
  // Phy 9 is split into group 9 / 8 = 1 here and position 9 % 8 = 1 in byte 28. The page model
  // variant sends the plain index 9 instead and leaves byte 28 at 0.
  EXPECT_EQ(u32At(grouped.data, 24), 1u);
  EXPECT_EQ(grouped.data[28], 1);
  EXPECT_EQ(counters[27], 27);
  ASSERT_EQ(data->getPhyErrorCountersPageModel(9, counters), 0);
  const Request model = provider().requests.back();
  EXPECT_EQ(model.data[1], 1);
  EXPECT_EQ(u32At(model.data, 24), 9u);
  EXPECT_EQ(model.data[28], 0);
  const std::size_t sent = provider().requests.size();
  EXPECT_EQ(data->getPhyErrorCounters(16, counters), -1);
  EXPECT_EQ(data->getPhyErrorCountersPageModel(20, counters), -1);
  EXPECT_EQ(data->getPhyErrorCounters(1, nullptr), -1);
  // An index past the phy count or a null buffer is refused without any new request, not even one
  // for the count.
  EXPECT_EQ(provider().requests.size(), sent);
}

TEST_F(AdapterDataTest, PhyErrorCountersThroughTheRealPath) {
  auto data = fresh();
  std::uint8_t counters[28];
  // A fill the answer would not contain by chance, so bytes that were never written stand out.
  std::memset(counters, 0xEE, sizeof counters);
  ASSERT_EQ(data->getPhyErrorCounters(0, counters), 0);
  EXPECT_EQ(counters[4], 0x0F);   // the page header's page type
  EXPECT_EQ(counters[6], 19);
  auto page = sent(kPage);
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0]["length"], 59);
}

TEST_F(ScriptedTest, ListsWhoseSizeTheControllerGives) {
  struct Answer {
    std::uint32_t count;
    int secondStatus;
    std::uint32_t secondCount = 0;  // 0: the second answer repeats the count
  };
  static Answer gAnswer;
  const auto script = [](const Request& r, std::uint8_t* data, std::uint32_t size) {
    std::memset(data, 0, size);
    std::memcpy(data + 4, &gAnswer.count, 4);
    // Tells the second read from the first by size: the first asks for 16 bytes with the one
    // opcode and 72 with the other.
    if (r.size > 72 || (r.opcode == 0x03100200 && r.size > 16)) {
      for (std::uint32_t i = 8; i < size; ++i) data[i] = 0x5A;
      // Written after the fill, which starts at byte 8 and so leaves the count in bytes 4 to 7
      // alone.
      if (gAnswer.secondCount != 0) std::memcpy(data + 4, &gAnswer.secondCount, 4);
      return gAnswer.secondStatus;
    }
    return 0;
  };
  provider().scripts[0x03100200] = script;
  provider().scripts[0x01120400] = script;
  auto data = scripted();

  gAnswer = {0, 0};
  std::uint8_t* list = nullptr;
  ASSERT_EQ(data->getSscAssociation(&list, 7), 0);
  // With a count of 0 the first answer is already the list, and no second read follows.
  EXPECT_EQ(provider().requests.size(), 1u);
  EXPECT_EQ(provider().requests[0].mailbox[0], 7);
  EXPECT_EQ(provider().requests[0].size, 16u);
  delete[] list;
  ASSERT_EQ(data->getCtrlEntryList(&list), 0);
  EXPECT_EQ(provider().requests.back().size, 72u);
  delete[] list;

  gAnswer = {3, 0};
  provider().requests.clear();
  ASSERT_EQ(data->getSscAssociation(&list, 7), 0);
  ASSERT_EQ(provider().requests.size(), 2u);
  EXPECT_EQ(provider().requests[1].size, 48u);
  EXPECT_EQ(provider().requests[1].mailbox[0], 7);
  EXPECT_EQ(list[47], 0x5A);
  delete[] list;
  ASSERT_EQ(data->getCtrlEntryList(&list), 0);
  // A head of 8 bytes and three entries of 64 make 200 bytes.
  EXPECT_EQ(provider().requests.back().size, 3u * 64 + 8);
  delete[] list;

  // A failed second read hands out nothing; a count that no size can hold
  // is refused.
  gAnswer = {3, 0x0C};
  list = nullptr;
  EXPECT_EQ(data->getCtrlEntryList(&list), 0x0C);
  EXPECT_EQ(list, nullptr);
  // 0xFFFFFFFF * 64 + 8 does not fit in 32 bits. The script would answer a second read with
  // success, so the -1 comes from the size check.
  gAnswer = {0xFFFFFFFF, 0};
  EXPECT_EQ(data->getCtrlEntryList(&list), -1);
  EXPECT_EQ(list, nullptr);

  // A second answer announcing more entries than the first: the list keeps
  // the count its block was made for.
  gAnswer = {3, 0, 4};
  ASSERT_EQ(data->getSscAssociation(&list, 7), 0);
  EXPECT_EQ(u32At(Bytes(list, list + 8), 4), 3u);
  delete[] list;
  ASSERT_EQ(data->getCtrlEntryList(&list), 0);
  EXPECT_EQ(u32At(Bytes(list, list + 8), 4), 3u);
  delete[] list;
}

TEST_F(ScriptedTest, TargetIdsAbove63) {
  struct Answer {
    std::uint32_t length;
    std::uint32_t count;
    std::vector<std::uint8_t> ids;
    int status;
  };
  static Answer gAnswer;
  provider().scripts[0x03010100] = [](const Request&, std::uint8_t* data, std::uint32_t size) {
    // Returns before writing, so a failed read leaves the buffer untouched by the script.
    if (gAnswer.status != 0) return gAnswer.status;
    std::memset(data, 0, size);
    std::memcpy(data, &gAnswer.length, 4);
    std::memcpy(data + 4, &gAnswer.count, 4);
    // Ids start at byte 11. The bound keeps the short first read of 16 bytes to the five ids that
    // fit in it.
    for (std::size_t i = 0; i < gAnswer.ids.size() && 11 + i < size; ++i) data[11 + i] = gAnswer.ids[i];
    return 0;
  };
  auto data = scripted();
  const struct {
    const char* what;
    Answer answer;
    // The cases sit on the edges: 63 is still allowed and 64 is not. In the count case a length of
    // 14 covers 14 - 11 = 3 ids, so the 99 behind them is ignored although it is in the buffer. A
    // failed read answers 1, as if a high id existed.
    int expect;
  } cases[] = {
      {"highest 63", {16, 3, {1, 63, 5}, 0}, 0},
      {"one at 64", {16, 3, {1, 64, 5}, 0}, 1},
      {"none", {11, 0, {}, 0}, 0},
      {"a long list", {300, 289, std::vector<std::uint8_t>(289, 2), 0}, 0},
      {"count beyond the length", {14, 100, {1, 2, 3, 99}, 0}, 0},
      {"shorter than its head", {4, 9, {}, 0}, 0},
      {"the read fails", {16, 1, {70}, 0x0C}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gAnswer = c.answer;
    provider().requests.clear();
    EXPECT_EQ(data->hasVdTargetIdAbove63(), c.expect);
    ASSERT_FALSE(provider().requests.empty());
    EXPECT_EQ(provider().requests[0].mailbox[2], 1);
    EXPECT_EQ(provider().requests[0].size, 16u);
  }
}

TEST_F(AdapterDataTest, TargetIdsAndLanesThroughTheRealPath) {
  auto data = fresh();
  EXPECT_EQ(data->hasVdTargetIdAbove63(), 0);
  auto reads = sent(0x03010100);
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(mailboxOf(reads[0])[2], 1);
  // The text is hex, so the first id becomes 0x48 = 72.
  patchAnswer(0x03010100, 11, "48");
  EXPECT_EQ(data->hasVdTargetIdAbove63(), 1);

  patchAnswer(0x0C010000, 0, "02000000");
  // Entries of 16 bytes follow a head of 8, so this patches entry 1.
  patchAnswer(0x0C010000, 8 + 16, "0102030405060708090a0b0c0d0e0f10");
  std::uint8_t lane[16];
  std::memset(lane, 0xEE, sizeof lane);
  ASSERT_EQ(data->getLaneEntry(lane, 1), 0);
  EXPECT_EQ(lane[0], 0x01);
  EXPECT_EQ(lane[15], 0x10);
  std::memset(lane, 0xEE, sizeof lane);
  EXPECT_EQ(data->getLaneEntry(lane, 2), -1);
  // The refused index 2 equals the count; the caller's buffer keeps its fill.
  EXPECT_EQ(lane[0], 0xEE);
  // A count of 200 does not widen the range past 24 entries: index 23 is still read and 24 is
  // refused.
  patchAnswer(0x0C010000, 0, "c8000000");
  EXPECT_EQ(data->getLaneEntry(lane, 23), 0);
  EXPECT_EQ(data->getLaneEntry(lane, 24), -1);
  failWith(0x0C010000, 0x0C);
  EXPECT_EQ(data->getLaneEntry(lane, 0), 0x0C);
}

}  // namespace
