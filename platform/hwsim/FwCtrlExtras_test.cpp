// Controller commands of the older command syntax against controller 0 of
// the default system: the PCI identity, the clock in seconds, the setting
// texts, the performance collection on the simulated clock and the drives'
// defect lists.
#include <algorithm>
#include <cstring>

#include "platform/tests/SimTestSupport.h"
#include "hwsim/Json.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxMfcRecords.h"
#include "qdx/QdxStatus.h"

namespace {

using simtest::FwTest;

// Tests send raw opcodes and decode the answers by byte offset. Where the default system lacks
// something, a test edits the JSON state and loads it back.
class CtrlExtrasTest : public FwTest {
 protected:
  template <class F>
  void editController(F edit) {
    // This is a copy of the whole state, so the edit reaches the simulator only through resetTo().
    nlohmann::json s = state();
    edit(s["controllers"][0]);
    resetTo(s.dump());
  }
  // Sets bits of a byte of a kept record (hex in the state).
  static void setRecordBits(nlohmann::json &c, const char *record, size_t byte, uint8_t bits) {
    std::string hex = c["records"][record]["hex"];
    // Each byte is two hex digits, so byte 1509 is at characters 3018 and 3019. The OR keeps the
    // bits already set.
    const auto value = static_cast<uint8_t>(std::stoul(hex.substr(2 * byte, 2), nullptr, 16) | bits);
    char text[3];
    std::snprintf(text, sizeof text, "%02x", value);
    // The text must stay two digits wide, as in "08", or every later byte of the record would
    // shift.
    hex.replace(2 * byte, 2, text);
    c["records"][record]["hex"] = hex;
  }
  // A field beyond the end reads as 0, so an expected 0 proves nothing about the answer's length.
  static uint32_t u32(const std::vector<uint8_t> &b, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
    return v;
  }
  static uint16_t u16(const std::vector<uint8_t> &b, size_t at) {
    uint16_t v = 0;
    if (at + 2 <= b.size()) std::memcpy(&v, b.data() + at, 2);
    return v;
  }
};

TEST_F(CtrlExtrasTest, PciIdentityAndClock) {
  const QdxCtrlInfo info = record<QdxCtrlInfo>(0x01010000);
  Answer pci = read(0x010E0100, 8);
  ASSERT_EQ(pci.status, 0);
  EXPECT_EQ(u16(pci.data, 0), info.pciSubVendorId);
  EXPECT_EQ(u16(pci.data, 2), info.pciSubDeviceId);
  EXPECT_EQ(u16(pci.data, 4), info.pciVendorId);
  EXPECT_EQ(u16(pci.data, 6), info.pciDeviceId);

  Answer clock = read(0x01080201, 4);
  ASSERT_EQ(clock.status, 0);
  const uint32_t before = u32(clock.data, 0);
  advance(90);
  EXPECT_EQ(u32(read(0x01080201, 4).data, 0), before + 90);
  // 7300 days, or 630,720,000 seconds. Five leap days fall in 2000 to 2019, so this is 27 December
  // 2019, not 2020.
  const uint32_t set = 20 * 365 * 86400u;
  std::vector<uint8_t> word(4);
  std::memcpy(word.data(), &set, 4);
  EXPECT_EQ(write(0x01080202, word), 0);
  // The write keeps an offset from the simulated clock. Nothing advances that clock in between, so
  // the same number comes back.
  EXPECT_EQ(u32(read(0x01080201, 4).data, 0), set);
  // The calendar time follows the same clock.
  QdxCtrlTime t = record<QdxCtrlTime>(0x01080101);
  EXPECT_EQ(t.year, 2019);
  // 0xFFFFFFFF is above the handler's limit of 0xFF000000 and is refused before the offset
  // changes.
  std::memset(word.data(), 0xFF, 4);
  EXPECT_EQ(write(0x01080202, word), kQdxStatInvalidParameter);
}

TEST_F(CtrlExtrasTest, SettingTextsAreKept) {
  Answer empty = read(0x010B0100, 1024);
  ASSERT_EQ(empty.status, 0);
  EXPECT_EQ(empty.data.size(), 1024u);
  EXPECT_EQ(empty.data[4], 0) << "no texts";
  editController([](nlohmann::json &c) {
    std::string hex = "00000000";
    for (char ch : std::string("delaySOD=30")) {
      char pair[3];
      std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(ch));
      hex += pair;
    }
    // The first NUL ends the text and the second is the empty text that ends the list. With the
    // leading u32 that makes 4 + 11 + 2 = 17 bytes, and heldRecord() pads a short record with
    // zeros to 1024.
    hex += "0000";
    c["records"]["settingTexts"] = {{"hex", hex}};
  });
  Answer texts = read(0x010B0100, 1024);
  ASSERT_EQ(texts.status, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(texts.data.data() + 4)), "delaySOD=30");
}

TEST_F(CtrlExtrasTest, PerformanceCollectionRunsOnTheClock) {
  EXPECT_EQ(run(0x01170100, {5, 0}), kQdxStatNotSupportedNow) << "without the capability";
  // Sets the capability bit that both the control and the results handler test before anything
  // else.
  editController([](nlohmann::json &c) { setRecordBits(c, "ctrlInfo", 1509, 0x08); });
  Answer none = read(0x01170200, 4096);
  ASSERT_EQ(none.status, 0);
  EXPECT_EQ(u32(none.data, 4), 0u) << "never started: no period";
  EXPECT_EQ(run(0x01170100, {0, 0}), kQdxStatWrongState) << "nothing to stop";
  EXPECT_EQ(run(0x01170100, {5, 0}), 0);
  // The refused start leaves the first start time in place, so the 600 seconds below count from
  // that one.
  EXPECT_EQ(run(0x01170100, {5, 0}), kQdxStatWrongState) << "already running";
  advance(600);
  Answer running = read(0x01170200, 4096);
  ASSERT_EQ(running.status, 0);
  EXPECT_EQ(u32(running.data, 4), 600u);
  const uint16_t vds = u16(running.data, 38);
  EXPECT_GT(vds, 0);
  // Offset 0 holds the size of the first part, which is also where the second begins. With two
  // plain virtual drives and no SSD-cache ones it is 40 + 2 * 104 = 248, and the entries after the
  // 8-byte header there take 240 bytes.
  const uint32_t overall = u32(running.data, 0);
  ASSERT_LT(overall + 8, running.data.size());
  EXPECT_EQ(u32(running.data, overall), 120u * vds);
  EXPECT_EQ(u32(running.data, overall + 4), 600u);
  EXPECT_EQ(run(0x01170100, {0, 0}), 0);
  advance(300);
  // Stopping stored the end time, so the 300 seconds after it are not counted.
  EXPECT_EQ(u32(read(0x01170200, 4096).data, 4), 600u) << "stopped: the period ends with the stop";
}

TEST_F(CtrlExtrasTest, DefectListsOfADrive) {
  editController([](nlohmann::json &c) { c["drives"][0]["defects"] = {{"primary", 0}, {"grown", 3}}; });
  const nlohmann::json drive = state()["controllers"][0]["drives"][0];
  const uint8_t target = static_cast<uint8_t>(drive["deviceId"].get<int>() & 0xFF);
  // In byte 2, 0x08 asks for the grown list and 0x10 for the primary one. Bytes 7 and 8 are the
  // big-endian allocation length, here 512.
  ScsiAnswer grown = scsi(4, target, {0x37, 0, 0x0D, 0, 0, 0, 0, 0x02, 0, 0}, 512);
  ASSERT_EQ(grown.status, 0);
  ASSERT_GE(grown.data.size(), 4u);
  // The header gives the list length in bytes at 8 per defect, so three defects read as 24.
  EXPECT_EQ((grown.data[2] << 8 | grown.data[3]) / 8, 3);
  ScsiAnswer primary = scsi(4, target, {0x37, 0, 0x15, 0, 0, 0, 0, 0, 4, 0}, 512);
  ASSERT_EQ(primary.status, 0);
  ASSERT_EQ(primary.data.size(), 4u) << "the allocation length bounds the answer";
  EXPECT_EQ(primary.data[2] << 8 | primary.data[3], 0);
}

// A frame's target byte names one device id: a drive whose id is wider
// than a byte is out of reach of every frame, and the byte equal to its low
// byte addresses only the device that has that id, if any.
TEST_F(CtrlExtrasTest, AFrameTargetAddressesOnlyTheDeviceWithThatWholeId) {
  editController([](nlohmann::json &c) {
    c["drives"][3]["deviceId"] = 300;   // low byte 44
    c["drives"][3]["defects"] = {{"primary", 0}, {"grown", 5}};
  });
  const std::vector<uint8_t> grownList = {0x37, 0, 0x0D, 0, 0, 0, 0, 0x02, 0, 0};
  const std::vector<uint8_t> fis = {0x27, 0x80, 0xEC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(scsi(4, 44, grownList, 512).status, kQdxStatDeviceNotFound);
  EXPECT_EQ(stp(44, fis, 512, nullptr).status, kQdxStatDeviceNotFound);

  // Ids 300 and 44 now share a low byte, and the differing defect counts, 5 and 2, show which
  // drive answered.
  editController([](nlohmann::json &c) {
    c["drives"][7]["deviceId"] = 44;
    c["drives"][7]["defects"] = {{"primary", 0}, {"grown", 2}};
  });
  ScsiAnswer grown = scsi(4, 44, grownList, 512);
  ASSERT_EQ(grown.status, 0);
  ASSERT_GE(grown.data.size(), 4u);
  EXPECT_EQ((grown.data[2] << 8 | grown.data[3]) / 8, 2) << "drive 44 answers, not drive 300";
}

TEST_F(CtrlExtrasTest, DevicePageWritesStayWithinThePage) {
  // The battery gauge's VPD page (device 5, address 0x52) of 256 bytes:
  // mailbox word 1 the offset, word 2 the count; the data a 7-byte prefix
  // holding the total length, then the bytes.
  auto mbox = [](uint32_t offset, uint32_t count) {
    std::vector<uint8_t> m(12, 0);
    m[0] = 5;
    m[1] = 0x52;
    std::memcpy(&m[4], &offset, 4);
    std::memcpy(&m[8], &count, 4);
    return m;
  };
  auto page = [&] {
    Answer a = read(0x010EE100, 7 + 256, mbox(0, 256));
    EXPECT_EQ(a.status, kQdxStatOk);
    return a.data;
  };
  const std::vector<uint8_t> before = page();
  ASSERT_EQ(before.size(), 7u + 256u);
  // In the wrapping case 16 + 0xFFFFFFF8 is 8 in 32 bits, so a plain check of the sum against 256
  // would let it through.
  struct Case {
    const char *what;
    uint32_t offset, count;
    uint8_t status;
  } cases[] = {
      {"starting at the page's end", 256, 1, kQdxStatInvalidParameter},
      {"one byte past the end", 255, 2, kQdxStatInvalidParameter},
      {"one byte longer than the page", 0, 257, kQdxStatInvalidParameter},
      {"a count that wraps past the offset", 16, 0xFFFFFFF8u, kQdxStatInvalidParameter},
      {"an offset far past the page", 0x10000, 1, kQdxStatInvalidParameter},
  };
  for (const Case &c : cases) {
    // Only the data sent is capped, to avoid a buffer of nearly 4 GB. The mailbox and the prefix
    // still carry the full count.
    const uint32_t sent = std::min<uint32_t>(c.count, 512);
    std::vector<uint8_t> data(7 + sent, 0xA5);
    const uint32_t total = 7 + c.count;
    std::memcpy(data.data(), &total, 4);
    EXPECT_EQ(write(0x010EE101, data, mbox(c.offset, c.count)), c.status) << c.what;
    EXPECT_EQ(page(), before) << c.what << ": the page is left as it was";
  }
  // The last byte of the page is written, and nothing else.
  std::vector<uint8_t> last = {8, 0, 0, 0, 0, 0, 0, 0x3C};
  // Offset 255 plus count 1 ends exactly at 256, the furthest a write may reach. The prefix total
  // of 8 is its own 7 bytes plus one of data.
  EXPECT_EQ(write(0x010EE101, last, mbox(255, 1)), kQdxStatOk);
  std::vector<uint8_t> expected = before;
  expected.back() = 0x3C;
  EXPECT_EQ(page(), expected);
}

}  // namespace
