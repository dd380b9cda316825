// The kept records other than the properties through the real path: BIOS
// data (switches, boot device, commit with its checksum), patrol-read
// properties and the consistency-check schedule in both forms, connector
// modes and list, and the PHY record.
#include <cstdlib>
#include <ctime>
#include <memory>

#include <gtest/gtest.h>

#include "data/AdapterDataTestSupport.h"
#include "hwsim/Json.h"
#include "cli/services/ArrayList.h"
#include "model/element/RaidElement.h"
#include "model/element/RaidElementData.h"
#include "model/element/VdIdQdx.h"

namespace {

using datatest::AdapterDataTest;
using datatest::Bytes;

constexpr std::uint32_t kBiosRead = 0x010C0100;
constexpr std::uint32_t kBiosWrite = 0x010C0200;
constexpr std::uint32_t kPrRead = 0x01070200;
constexpr std::uint32_t kPrWrite = 0x01070300;
constexpr std::uint32_t kCcRead = 0x01140200;
constexpr std::uint32_t kCcWrite = 0x01140300;

// Adds the bytes modulo 256. A BIOS record with a valid checksum gives 0 here.
unsigned sumOf(const Bytes& bytes) {
  unsigned sum = 0;
  for (std::uint8_t b : bytes) sum += b;
  return sum & 0xFF;
}

// Reads four bytes as a little-endian number. The position is not checked, so the buffer must hold
// at least at + 4 bytes; the cast keeps a top byte of 0x80 or more out of int's sign bit.
std::uint32_t u32At(const Bytes& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// ---- BIOS data ----

TEST_F(AdapterDataTest, BiosSwitchGettersByRecordByte) {
  struct Case {
    std::size_t offset;
    std::uint8_t byte;
    int (AdapterDataQdx::*get)(std::uint8_t*);
    std::uint8_t expect;
  };
  using A = AdapterDataQdx;
  // Byte 2 is stored inverted, with 0 meaning enabled. Byte 3 holds one mode that five getters
  // interpret: value 2 reads as 2 for headless-continue and for the boot mode, but as 0 for
  // stop-on-error; value 3 reads as 3 for safe mode and 0 for headless-continue. Byte 10 is
  // reduced to a flag, so 5 comes back as 1.
  const Case cases[] = {
      {2, 0, &A::isBiosEnabled, 1},
      {2, 1, &A::isBiosEnabled, 0},
      {3, 0, &A::getBiosPauseOnErrorStatus, 0},
      {3, 3, &A::getBiosPauseOnErrorStatus, 1},
      {3, 1, &A::getBiosStopOnErrorStatus, 1},
      {3, 2, &A::getBiosStopOnErrorStatus, 0},
      {3, 2, &A::getHeadlessContinueOnErrorStatus, 2},
      {3, 3, &A::getHeadlessContinueOnErrorStatus, 0},
      {3, 3, &A::getHeadlessSafeModeStatus, 3},
      {3, 1, &A::getHeadlessSafeModeStatus, 0},
      {3, 2, &A::getBiosBootMode, 2},
      {6, 4, &A::getBiosDeviceExposure, 4},
      {9, 0x11, &A::getKeyMgmtAgentFlags, 0x11},
      {10, 5, &A::getBiosAutoSelectBootLd, 1},
      {10, 0, &A::getBiosAutoSelectBootLd, 0},
  };
  journalOff();
  for (const Case& c : cases) {
    SCOPED_TRACE("byte " + std::to_string(c.offset) + " = " + std::to_string(c.byte));
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", c.byte);
    setPatches({{{"opcode", "0x010C0100"}, {"offset", c.offset}, {"hex", hex}}});
    auto data = fresh();
    std::uint8_t out = 0xEE;
    EXPECT_EQ(((*data).*c.get)(&out), 0);
    EXPECT_EQ(out, c.expect);
  }
}

TEST_F(AdapterDataTest, BiosSwitchSettersWriteTheRecordWithItsChecksum) {
  struct Case {
    int (AdapterDataQdx::*set)(std::uint8_t);
    std::uint8_t value;
    std::size_t offset;
    std::uint8_t expect;
  };
  using A = AdapterDataQdx;
  const Case cases[] = {
      {&A::setBiosEnabled, 1, 2, 0},          {&A::setBiosEnabled, 0, 2, 1},
      {&A::setBiosPauseOnErrorStatus, 1, 3, 0 + 1},
      {&A::setBiosPauseOnErrorStatus, 0, 3, 0},
      {&A::setBiosStopOnErrorStatus, 1, 3, 0}, {&A::setBiosStopOnErrorStatus, 0, 3, 1},
      {&A::setHeadlessContinueOnErrorStatus, 2, 3, 2},
      {&A::setHeadlessContinueOnErrorStatus, 0, 3, 0},
      {&A::setHeadlessSafeModeStatus, 3, 3, 3}, {&A::setHeadlessSafeModeStatus, 1, 3, 0},
      {&A::setBiosAutoSelectBootLd, 0, 10, 1}, {&A::setBiosAutoSelectBootLd, 1, 10, 0},
      {&A::setBiosDeviceExposure, 7, 6, 7},    {&A::setBiosBootMode, 2, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("offset " + std::to_string(c.offset) + " value " + std::to_string(c.value));
    auto data = fresh();
    // Earlier rows have already written to the simulated controller, so the comparison needs the
    // record as it stands now. The write count is taken for the same reason: the journal still
    // holds the earlier commits.
    Bytes before = read(kBiosRead, 64);
    const std::size_t writes = sentCount(kBiosWrite);
    ASSERT_EQ(((*data).*c.set)(c.value), 0);
    ASSERT_EQ(data->commitBiosData(), 0);
    auto sentWrites = sent(kBiosWrite);
    ASSERT_EQ(sentWrites.size(), writes + 1);
    Bytes written = dataOf(sentWrites.back());
    ASSERT_EQ(written.size(), 64u);
    EXPECT_EQ(written[c.offset], c.expect);
    EXPECT_EQ(sumOf(written), 0u);
    // Byte 63 is left out because it must change to keep the sum at 0: if another byte drops from
    // 1 to 0, it has to rise by 1. Everything else apart from the target byte must arrive
    // unchanged, since the commit sends the whole record.
    for (std::size_t i = 0; i < 63; ++i) {
      if (i != c.offset) {
        EXPECT_EQ(written[i], before[i]) << "byte " << i;
      }
    }
  }
}

TEST_F(AdapterDataTest, BiosCommitAndFetchFailures) {
  auto data = fresh();
  // Nothing changed: nothing sent.
  ASSERT_EQ(data->beginBiosDataUpdate(), 0);
  // A begun update fetches the record without marking it changed, so the commit succeeds and sends
  // nothing.
  EXPECT_EQ(data->commitBiosData(), 0);
  EXPECT_EQ(sentCount(kBiosWrite), 0u);
  // A failed write is reported and sent again by the next commit.
  ASSERT_EQ(data->setBiosEnabled(0), 0);
  failWith(kBiosWrite, 0x0B);
  EXPECT_EQ(data->commitBiosData(), 0x0B);
  EXPECT_EQ(data->commitBiosData(), 0);
  EXPECT_EQ(data->commitBiosData(), 0);
  // Three commits produce two writes: the failed one, which is journalled too, and its repeat. The
  // successful write clears the mark, so the third commit has nothing to send.
  EXPECT_EQ(sentCount(kBiosWrite), 2u);
  EXPECT_EQ(read(kBiosRead, 64)[2], 1);

  // A failing fetch leaves the mark clear: a commit sends nothing.
  auto failing = fresh();
  failWith(kBiosRead, 3);
  EXPECT_EQ(failing->setBiosEnabled(1), 3);
  EXPECT_EQ(failing->commitBiosData(), 0);
  EXPECT_EQ(sentCount(kBiosWrite), 2u);
}

// A virtual drive element whose id is a VdIdQdx, for the boot-device links.
class TestVdData : public RaidElementData {
 public:
  TestVdData(Controller* controller, std::uint16_t target)
      : RaidElementData(controller, new VdIdQdx(target, VdIdQdx::kUnresolvedSequence)) {}
  std::string toString() override { return std::string(); }
};
class TestVdElement : public RaidElement {
 public:
  using RaidElement::RaidElement;
  std::string toString() override { return std::string(); }
};

// The link function below captures nothing and takes its answer from these two variables, so the
// test sets them before the calls that use them. The address of the first also serves as a drive
// pointer.
std::uint16_t gDriveDeviceId = 0;
int gDriveStatus = 0;

TEST_F(AdapterDataTest, BootDevice) {
  // Drive 0x14 is the boot device.
  setPatches({{{"opcode", "0x010C0100"}, {"offset", 0}, {"hex", "1400"}},
              {{"opcode", "0x010C0100"}, {"offset", 8}, {"hex", "01"}}});
  auto drive = fresh();
  std::uint16_t deviceId = 0;
  ASSERT_EQ(drive->getBootDriveDeviceId(&deviceId), 0);
  EXPECT_EQ(deviceId, 0x14);
  // Starting from a non-null address makes the null below meaningful: with a drive as boot device,
  // the call succeeds and clears the pointer. The address itself must not be followed.
  VdIdQdx* vdId = reinterpret_cast<VdIdQdx*>(&deviceId);
  ASSERT_EQ(drive->getBootVdId(&vdId), 0);
  EXPECT_EQ(vdId, nullptr);

  // Virtual drive 3.
  setPatches({{{"opcode", "0x010C0100"}, {"offset", 0}, {"hex", "0300"}},
              {{"opcode", "0x010C0100"}, {"offset", 8}, {"hex", "00"}}});
  auto vd = fresh();
  ASSERT_EQ(vd->getBootDriveDeviceId(&deviceId), 0);
  EXPECT_EQ(deviceId, 0xFFFF);
  // Byte 8 decides how the id is read: 0 makes bytes 0 and 1 the target id, little-endian, so 03
  // 00 is virtual drive 3. The returned id belongs to the caller, who deletes it.
  ASSERT_EQ(vd->getBootVdId(&vdId), 0);
  ASSERT_NE(vdId, nullptr);
  EXPECT_EQ(vdId->getTargetId(), 3);
  EXPECT_EQ(vdId->getSequence(), VdIdQdx::kUnresolvedSequence);
  delete vdId;

  // None.
  setPatches({{{"opcode", "0x010C0100"}, {"offset", 0}, {"hex", "ffff"}},
              {{"opcode", "0x010C0100"}, {"offset", 8}, {"hex", "00"}}});
  auto none = fresh();
  ASSERT_EQ(none->getBootVdId(&vdId), 0);
  EXPECT_EQ(vdId, nullptr);

  // Clearing writes "none" with a checksum that makes the record sum to 0.
  setPatches({});
  auto clearing = fresh();
  ASSERT_EQ(clearing->clearBootDevice(), 0);
  ASSERT_EQ(clearing->commitBiosData(), 0);
  Bytes written = dataOf(sent(kBiosWrite).back());
  EXPECT_EQ(written[0], 0xFF);
  EXPECT_EQ(written[1], 0xFF);
  EXPECT_EQ(written[8], 0);
  EXPECT_EQ(sumOf(written), 0u);
}

TEST_F(AdapterDataTest, BootDriveAndVirtualDriveThroughTheModelLinks) {
  auto data = fresh();
  // Without the model's links nothing can be set.
  setAdapterDataModelLinks(AdapterDataModelLinks{});
  // The pointer is not a real drive. It works because the link installed below ignores its
  // argument, and without a link the call ends with -1.
  auto* someDrive = reinterpret_cast<PhysicalDevice*>(&gDriveDeviceId);
  EXPECT_EQ(data->setBootPd(someDrive), -1);

  AdapterDataModelLinks links;
  // Stores the device id even when it reports a failure, so the next check shows that setBootPd
  // goes by the status and leaves the record unmarked.
  links.getDriveDeviceId = [](PhysicalDevice*, std::uint16_t* out) {
    *out = gDriveDeviceId;
    return gDriveStatus;
  };
  links.getVdElement = [](VirtualDisk* vd) { return reinterpret_cast<RaidElement*>(vd); };
  setAdapterDataModelLinks(links);

  gDriveDeviceId = 0x21;
  gDriveStatus = 0x0C;
  EXPECT_EQ(data->setBootPd(someDrive), 0x0C);
  EXPECT_EQ(data->commitBiosData(), 0);
  EXPECT_EQ(sentCount(kBiosWrite), 0u);
  gDriveStatus = 0;
  ASSERT_EQ(data->setBootPd(someDrive), 0);
  std::uint16_t deviceId = 0;
  ASSERT_EQ(data->getBootDriveDeviceId(&deviceId), 0);
  EXPECT_EQ(deviceId, 0x21);
  VdIdQdx* vdId = nullptr;
  ASSERT_EQ(data->getBootVdId(&vdId), 0);
  EXPECT_EQ(vdId, nullptr);

  TestVdElement element(new TestVdData(controller(), 3), controller());
  // The cast to RaidElement comes first so that the address passed on is that of the base class;
  // getVdElement casts it straight back and needs exactly that address.
  ASSERT_EQ(data->setBootLd(reinterpret_cast<VirtualDisk*>(static_cast<RaidElement*>(&element))), 0);
  ASSERT_EQ(data->getBootVdId(&vdId), 0);
  ASSERT_NE(vdId, nullptr);
  EXPECT_EQ(vdId->getTargetId(), 3);
  delete vdId;
  ASSERT_EQ(data->commitBiosData(), 0);
  Bytes written = dataOf(sent(kBiosWrite).back());
  EXPECT_EQ(written[0], 3);
  EXPECT_EQ(written[1], 0);
  EXPECT_EQ(written[8], 0);
  EXPECT_EQ(sumOf(written), 0u);
  // The links were installed through a free function rather than on the object, so they are
  // emptied again for the tests that follow.
  setAdapterDataModelLinks(AdapterDataModelLinks{});
}

// ---- patrol read and the consistency-check schedule ----

// Local time of the tests: central European rules, so that daylight-saving
// corrections take part.
class ScheduleTest : public AdapterDataTest {
 protected:
  void SetUp() override {
    AdapterDataTest::SetUp();
    // The old value is copied into a string because setenv may invalidate what getenv returned.
    // hadTz_ is kept apart from it, since an unset TZ and an empty one must be restored
    // differently.
    const char* tz = std::getenv("TZ");
    savedTz_ = tz != nullptr ? tz : "";
    hadTz_ = tz != nullptr;
    // The rule puts standard time one hour ahead of UTC, with summer time from the last Sunday of
    // March to the last Sunday of October. tzset makes the C library take it up.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
  }
  void TearDown() override {
    if (hadTz_) setenv("TZ", savedTz_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    AdapterDataTest::TearDown();
  }
  // Takes the year and month as people write them: 2019 and 7 become 119 and 6. Seconds stay 0,
  // and nothing is normalised or checked, so a test that needs seconds sets them itself.
  static std::tm calendar(int year, int month, int day, int hour, int minute, int isDst = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = isDst;
    return tm;
  }

 private:
  std::string savedTz_;
  bool hadTz_ = false;
};

TEST_F(ScheduleTest, TheFormFollowsTheControllerInformation) {
  // The management-path controller supports 256 virtual drives: compact
  // forms, read and written with mailbox byte 0 = 1.
  auto compact = fresh();
  ASSERT_EQ(compact->setPrMode(1), 0);
  ASSERT_EQ(compact->setCcScExecDelay(5), 0);
  // Each setter fetches its record once and writes it once, without a commit. The 120 bytes apply
  // to the reads as well, so the form has to be chosen before the first read.
  for (std::uint32_t opcode : {kPrRead, kPrWrite, kCcRead, kCcWrite}) {
    auto entries = sent(opcode);
    ASSERT_EQ(entries.size(), 1u) << opcode;
    EXPECT_EQ(entries[0]["length"], 120) << opcode;
    EXPECT_EQ(mailboxOf(entries[0])[0], 1) << opcode;
  }
  EXPECT_EQ(dataOf(sent(kPrWrite)[0])[0], 1);
  EXPECT_EQ(u32At(dataOf(sent(kCcWrite)[0]), 108), 5u);

  // From here the journal counts apply to the classic controller, which is why one write each is
  // expected again. The delay moves with the form: byte 108 in the compact record, byte 156 in the
  // standard one.
  useClassicController();
  auto standard = fresh();
  ASSERT_EQ(standard->setPrMode(2), 0);
  ASSERT_EQ(standard->setCcScExecDelay(0), 0);
  auto pr = sent(kPrWrite);
  auto cc = sent(kCcWrite);
  ASSERT_EQ(pr.size(), 1u);
  ASSERT_EQ(cc.size(), 1u);
  EXPECT_EQ(pr[0]["length"], 208);
  EXPECT_EQ(cc[0]["length"], 168);
  EXPECT_EQ(mailboxOf(pr[0])[0], 0);
  EXPECT_EQ(mailboxOf(sent(kCcRead)[0])[0], 0);
  EXPECT_EQ(dataOf(pr[0])[0], 2);
  // A delay of 0 means none.
  EXPECT_EQ(u32At(dataOf(cc[0]), 156), 0xFFFFFFFFu);
  std::uint8_t mode = 0;
  ASSERT_EQ(standard->getPrMode(&mode), 0);
  EXPECT_EQ(mode, 2);
  std::uint32_t delay = 0;
  ASSERT_EQ(standard->getCcSchedExecDelay(&delay), 0);
  EXPECT_EQ(delay, 0xFFFFFFFFu);
}

TEST_F(ScheduleTest, PatrolReadSettings) {
  auto data = fresh();
  // The argument is wider than the record's field, which keeps its low byte: 0x104 becomes 4.
  ASSERT_EQ(data->setMaxConcurrentPd(0x104), 0);
  ASSERT_EQ(data->setPrExecDelay(168), 0);
  std::uint8_t count = 0;
  int delay = 0;
  ASSERT_EQ(data->getMaxConcurrentPd(&count), 0);
  ASSERT_EQ(data->getPrExecDelay(&delay), 0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(delay, 168);
  Bytes written = dataOf(sent(kPrWrite).back());
  EXPECT_EQ(written[1], 4);
  EXPECT_EQ(u32At(written, 108), 168u);
  // Both setters and both getters share one fetch. Each write carries the whole held record, so
  // the second still contains the count set by the first.
  EXPECT_EQ(sentCount(kPrRead), 1u);

  // Without the record: getters answer the read's status and leave their
  // value as it was (no mode, count or delay), setters the read's status
  // too, and they send nothing.
  auto failing = fresh();
  failWith(kPrRead, 0x0B, 0);
  std::uint8_t mode = 0xEE;
  count = 0xEE;
  delay = 0x5A5A;
  EXPECT_EQ(failing->getPrMode(&mode), 0x0B);
  EXPECT_EQ(failing->getMaxConcurrentPd(&count), 0x0B);
  EXPECT_EQ(failing->getPrExecDelay(&delay), 0x0B);
  EXPECT_EQ(mode, 0xEE);
  EXPECT_EQ(count, 0xEE);
  EXPECT_EQ(delay, 0x5A5A);
  std::tm start{};
  start.tm_year = 120;
  start.tm_mday = 1;
  EXPECT_EQ(failing->setPrMode(1), 0x0B);
  EXPECT_EQ(failing->setMaxConcurrentPd(2), 0x0B);
  EXPECT_EQ(failing->setPrExecDelay(3600), 0x0B);
  EXPECT_EQ(failing->setPrStartTime(&start), 0x0B);
  EXPECT_EQ(sentCount(kPrWrite), 2u);
}

TEST_F(ScheduleTest, PatrolReadRecordIsTakenAndWrittenBackWhole) {
  // The compact form: 120 bytes, read once, written back as it was taken.
  auto data = fresh();
  std::uint8_t record[208] = {};
  std::size_t length = 0;
  ASSERT_EQ(data->getPrSettingsRecord(record, sizeof record, &length), 0);
  EXPECT_EQ(length, 120u);
  // This changes the held record after the copy was taken, so the following call has something to
  // restore: the second write must equal the copy in full.
  ASSERT_EQ(data->setPrMode(1), 0);
  ASSERT_EQ(data->setPrSettingsRecord(record, length), 0);
  auto writes = sent(kPrWrite);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(dataOf(writes[0])[0], 1);
  EXPECT_EQ(dataOf(writes[1]), Bytes(record, record + length));
  EXPECT_EQ(mailboxOf(writes[1])[0], 1);
  EXPECT_EQ(sentCount(kPrRead), 1u);
  std::uint8_t mode = 0xEE;
  ASSERT_EQ(data->getPrMode(&mode), 0);
  EXPECT_EQ(mode, record[0]);

  // A buffer too small for the held form, or a record of another length,
  // is refused and nothing is written.
  std::size_t unchanged = 77;
  EXPECT_EQ(data->getPrSettingsRecord(record, 119, &unchanged), -1);
  EXPECT_EQ(unchanged, 77u);
  EXPECT_EQ(data->setPrSettingsRecord(record, 208), -1);
  EXPECT_EQ(data->setPrSettingsRecord(nullptr, 120), -1);
  EXPECT_EQ(sentCount(kPrWrite), 2u);

  // The standard form is 208 bytes.
  useClassicController();
  auto standard = fresh();
  ASSERT_EQ(standard->getPrSettingsRecord(record, sizeof record, &length), 0);
  EXPECT_EQ(length, 208u);

  // Without the record both answer the read's status and send nothing.
  auto failing = fresh();
  failWith(kPrRead, 0x0B, 0);
  const std::size_t writesBefore = sentCount(kPrWrite);
  EXPECT_EQ(failing->getPrSettingsRecord(record, sizeof record, &length), 0x0B);
  EXPECT_EQ(failing->setPrSettingsRecord(record, length), 0x0B);
  EXPECT_EQ(sentCount(kPrWrite), writesBefore);
}

TEST_F(ScheduleTest, SsdModeRereadsThePropertiesAndNeedsPatrolReadOnSsds) {
  patchByte(0x01020100, 32, 0x00, 0x40);
  auto off = fresh();
  // Holding the properties first gives the check a count: one fetch here and another by
  // setPrSsdMode, which does not rely on the held bit 6 of byte 32.
  ASSERT_EQ(off->beginCtlrPropUpdate(), 0);
  EXPECT_EQ(off->setPrSsdMode(1), -1);
  EXPECT_EQ(sentCount(kPrWrite), 0u);
  EXPECT_EQ(sentCount(0x01020100), 2u);   // read again although held

  patchByte(0x01020100, 32, 0x40, 0x40);
  auto on = fresh();
  std::uint8_t rate = 55;
  // This change stays uncommitted. setPrSsdMode replaces the held properties, so a caller must
  // commit pending changes first or lose them.
  ASSERT_EQ(on->setRebuildRate(&rate), 0);
  ASSERT_EQ(on->setPrSsdMode(1), 0);
  EXPECT_EQ(dataOf(sent(kPrWrite).back())[2], 1);
  std::uint8_t mode = 0;
  ASSERT_EQ(on->getPrSsdMode(&mode), 0);
  EXPECT_EQ(mode, 1);
  // The uncommitted rebuild rate went with the old record.
  ASSERT_EQ(on->getRebuildRate(&rate), 0);
  EXPECT_NE(rate, 55);
}

TEST_F(ScheduleTest, StartTimesTravelAsSecondsSince2000LocalTime) {
  auto data = fresh();
  // Field 0: 1 January 2000, 00:00:00 local time.
  patchAnswer(kPrRead, 104, "00000000");
  std::tm start{};
  ASSERT_EQ(data->getPatrolReadSchedStartTime(&start), 0);
  EXPECT_EQ(start.tm_year, 100);
  EXPECT_EQ(start.tm_mon, 0);
  EXPECT_EQ(start.tm_mday, 1);
  EXPECT_EQ(start.tm_hour, 0);
  EXPECT_EQ(start.tm_min, 0);

  // The caller's daylight-saving flag is ignored.
  std::tm first = calendar(2000, 1, 1, 0, 0, 1);
  ASSERT_EQ(data->setPrStartTime(&first), 0);
  EXPECT_EQ(u32At(dataOf(sent(kPrWrite).back()), 104), 0u);

  // A summer time round trip keeps the wall-clock time.
  std::tm summer = calendar(2019, 7, 1, 12, 30);
  ASSERT_EQ(data->setPrStartTime(&summer), 0);
  // The date is 7121 days after 1 January 2000, so the field holds 7121 * 86400 + 45000 =
  // 615299400, with 45000 seconds for 12:30. No hour is taken off for summer time, and the getter
  // must not add one either.
  const std::uint32_t seconds = u32At(dataOf(sent(kPrWrite).back()), 104);
  EXPECT_EQ(seconds, 615299400u);   // 12:30 read as standard time (11:30 UTC)
  ASSERT_EQ(data->getPatrolReadSchedStartTime(&start), 0);
  EXPECT_EQ(start.tm_year, 119);
  EXPECT_EQ(start.tm_mon, 6);
  EXPECT_EQ(start.tm_mday, 1);
  EXPECT_EQ(start.tm_hour, 12);
  EXPECT_EQ(start.tm_min, 30);

  std::tm winter = calendar(2021, 12, 24, 18, 0);
  ASSERT_EQ(data->setCcScStartTime(&winter), 0);
  ASSERT_EQ(data->getCcSchedStartTime(&start), 0);
  EXPECT_EQ(start.tm_year, 121);
  EXPECT_EQ(start.tm_mon, 11);
  EXPECT_EQ(start.tm_mday, 24);
  EXPECT_EQ(start.tm_hour, 18);

  // A missing start time is refused by these setters, while setCcSchedMode accepts null and keeps
  // the old time.
  EXPECT_EQ(data->setPrStartTime(nullptr), -1);
  EXPECT_EQ(data->setCcScStartTime(nullptr), -1);
}

// The field holds 32-bit seconds from 1 January 2000: a time past its last
// second (or before 2000) fails, and neither record is written, where it
// would otherwise wrap to an earlier date.
TEST_F(ScheduleTest, StartTimesBeyondTheFieldAreRefused) {
  auto data = fresh();
  // 2^32 - 1 seconds are 49710 days and 23295 seconds, which from 1 January 2000 leads to 7
  // February 2136, 06:28:15. This value must still be written; one second more is the first
  // refused row.
  std::tm last = calendar(2136, 2, 7, 6, 28);
  last.tm_sec = 15;
  ASSERT_EQ(data->setPrStartTime(&last), 0);
  EXPECT_EQ(u32At(dataOf(sent(kPrWrite).back()), 104), 0xFFFFFFFFu);
  ASSERT_EQ(data->setCcScStartTime(&last), 0);
  EXPECT_EQ(u32At(dataOf(sent(kCcWrite).back()), 104), 0xFFFFFFFFu);

  struct Refused {
    int year, month, day, hour, minute, second;
  } cases[] = {{2136, 2, 7, 6, 28, 16}, {2136, 12, 31, 23, 0, 0}, {20000, 1, 1, 0, 0, 0}, {1999, 12, 31, 23, 59, 59}};
  for (const Refused& c : cases) {
    std::tm start = calendar(c.year, c.month, c.day, c.hour, c.minute);
    start.tm_sec = c.second;
    const std::size_t prWrites = sentCount(kPrWrite);
    const std::size_t ccWrites = sentCount(kCcWrite);
    EXPECT_EQ(data->setPrStartTime(&start), -1) << c.year;
    EXPECT_EQ(data->setCcScStartTime(&start), -1) << c.year;
    // The mode and start time go together: a refused date stops the whole call, so the new mode is
    // not written either.
    EXPECT_EQ(data->setCcSchedMode(1, nullptr, &start, 0xFFFFFFFFu), -1) << c.year;
    EXPECT_EQ(sentCount(kPrWrite), prWrites) << c.year;
    EXPECT_EQ(sentCount(kCcWrite), ccWrites) << c.year;
  }
}

TEST_F(ScheduleTest, ConsistencyCheckModeExclusionsStartAndDelay) {
  auto data = fresh();
  ArrayList<unsigned short> excluded;
  excluded.add(0);
  excluded.add(9);
  std::tm start = calendar(2020, 2, 3, 4, 5);
  // The map starts at byte 8 with one bit per target id. Id 0 is bit 0 of byte 8; id 9 goes to
  // byte 8 + 9 / 8 = 9, bit 1, giving 0x02. Byte 3 holds the count, and a delay of 0 is stored as
  // 0xFFFFFFFF.
  ASSERT_EQ(data->setCcSchedMode(2, &excluded, &start, 0), 0);
  Bytes written = dataOf(sent(kCcWrite).back());
  EXPECT_EQ(written[0], 2);
  EXPECT_EQ(written[1], 64);   // the controller's maximum of virtual drives
  EXPECT_EQ(written[3], 2);
  EXPECT_EQ(written[8], 0x01);
  EXPECT_EQ(written[9], 0x02);
  for (std::size_t i = 10; i < 40; ++i) EXPECT_EQ(written[i], 0) << i;
  EXPECT_EQ(u32At(written, 108), 0xFFFFFFFFu);
  const std::uint32_t startSeconds = u32At(written, 104);
  EXPECT_NE(startSeconds, 0u);

  // Mode 1 leaves byte 1; no list, no start time (day and year 0) and the
  // delay 0xFFFFFFFF leave their fields.
  std::tm empty{};
  ASSERT_EQ(data->setCcSchedMode(1, nullptr, &empty, 0xFFFFFFFF), 0);
  written = dataOf(sent(kCcWrite).back());
  EXPECT_EQ(written[0], 1);
  EXPECT_EQ(written[1], 64);
  EXPECT_EQ(written[9], 0x02);
  EXPECT_EQ(u32At(written, 104), startSeconds);
  ASSERT_EQ(data->setCcSchedMode(1, nullptr, nullptr, 24), 0);
  EXPECT_EQ(u32At(dataOf(sent(kCcWrite).back()), 108), 24u);

  std::uint8_t mode = 0;
  ASSERT_EQ(data->getCcSchedMode(&mode), 0);
  EXPECT_EQ(mode, 1);
  ArrayList<unsigned short> list;
  ASSERT_EQ(data->getCcSchedExcludedLdList(&list), 0);
  ASSERT_EQ(list.getCount(), 2);
  EXPECT_EQ(list.get(0), 0);
  EXPECT_EQ(list.get(1), 9);
  EXPECT_EQ(sentCount(kCcRead), 1u);
}

TEST_F(ScheduleTest, ExcludedListsInBothFormsAreBoundedByTheRecord) {
  // Compact: a map of target ids.
  patchAnswer(kCcRead, 8, "08");
  patchAnswer(kCcRead, 8 + 25, "01");
  auto compact = fresh();
  ArrayList<unsigned short> list;
  ASSERT_EQ(compact->getCcSchedExcludedLdList(&list), 0);
  // Bit 3 of byte 8 is id 3, and bit 0 of byte 33 is (33 - 8) * 8 = 200.
  ASSERT_EQ(list.getCount(), 2);
  EXPECT_EQ(list.get(0), 3);
  EXPECT_EQ(list.get(1), 200);

  // A list longer than the compact count byte can hold is refused.
  ArrayList<unsigned short> tooMany;
  // 256 entries need a count that a byte cannot hold; the largest is 255. The call fails before
  // anything is written.
  for (unsigned short id = 0; id < 256; ++id) tooMany.add(id);
  EXPECT_EQ(compact->setCcSchedMode(1, &tooMany, nullptr, 0xFFFFFFFF), -1);
  EXPECT_EQ(sentCount(kCcWrite), 0u);

  // Standard: ids in order; 74 fit before the start time.
  useClassicController();
  // Byte 3 is the count, 2, and 16-bit little-endian ids follow: 03 00 is 3 and 05 01 is 0x105.
  patchAnswer(kCcRead, 3, "0203000501");
  auto standard = fresh();
  ArrayList<unsigned short> ids;
  ASSERT_EQ(standard->getCcSchedExcludedLdList(&ids), 0);
  ASSERT_EQ(ids.getCount(), 2);
  EXPECT_EQ(ids.get(0), 3);
  EXPECT_EQ(ids.get(1), 0x105);

  // Ids take two bytes each from byte 4, so 74 of them end at 4 + 2 * 74 = 152, where the start
  // time begins. The 75th would overwrite it.
  ArrayList<unsigned short> most, more;
  for (unsigned short id = 0; id < 74; ++id) most.add(id);
  for (unsigned short id = 0; id < 75; ++id) more.add(id);
  EXPECT_EQ(standard->setCcSchedMode(1, &more, nullptr, 0xFFFFFFFF), -1);
  EXPECT_EQ(sentCount(kCcWrite), 0u);
  Bytes before = read(kCcRead, 168);
  ASSERT_EQ(standard->setCcSchedMode(1, &most, nullptr, 0xFFFFFFFF), 0);
  Bytes written = dataOf(sent(kCcWrite).back());
  EXPECT_EQ(written[3], 74);
  EXPECT_EQ(written[4 + 2 * 73], 73);
  EXPECT_EQ(Bytes(written.begin() + 152, written.end()), Bytes(before.begin() + 152, before.end()));

  // A count beyond the slots reads no further than the start time.
  patchAnswer(kCcRead, 3, "c8");
  auto bounded = fresh();
  ArrayList<unsigned short> all;
  ASSERT_EQ(bounded->getCcSchedExcludedLdList(&all), 0);
  // 0xC8 claims 200 ids, yet the reader stops at the 74 slots and does not take the start time for
  // ids.
  EXPECT_EQ(all.getCount(), 74);
}

TEST_F(ScheduleTest, ScheduleSupportIsAskedAfresh) {
  auto data = fresh();
  EXPECT_EQ(data->isCcScheduleSupported(), 1);
  // A failure status from the controller means unsupported, but the EIO injected next, an
  // operating-system error, still answers 1.
  failWith(kCcRead, 2);
  EXPECT_EQ(data->isCcScheduleSupported(), 0);
  hook({{"opcode", "0x01140200"}, {"errno", "EIO"}, {"controller", simIndex()}, {"count", 1}});
  EXPECT_EQ(data->isCcScheduleSupported(), 1);
  EXPECT_EQ(sentCount(kCcRead), 3u);
  // After a failed read the schedule is fetched again when needed.
  std::uint8_t mode = 0xEE;
  EXPECT_EQ(data->getCcSchedMode(&mode), 0);
  EXPECT_EQ(sentCount(kCcRead), 4u);
}

// ---- connectors and PHYs ----

TEST_F(AdapterDataTest, ConnectorModes) {
  auto data = fresh();
  // Not held yet: a mode cannot be set.
  EXPECT_EQ(data->setConnectorMode(2, 0), -1);
  ASSERT_EQ(data->beginConnectorModeUpdate(), 0);
  std::uint8_t count = 0, mode = 0xEE;
  ASSERT_EQ(data->getConnectorMuxMode(&count), 0);
  EXPECT_EQ(count, 2);
  // The getter counts connectors from 0 and the setter from 1: getter index 1 and setter number 2
  // mean the same connector. That is why, with a count of 2, the getter refuses 2 and the setter
  // refuses 0.
  ASSERT_EQ(data->getConnectorMode(&mode, 1), 0);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(data->getConnectorMode(&mode, 2), -1);
  EXPECT_EQ(data->setConnectorMode(2, 2), -1);
  EXPECT_EQ(data->setConnectorMode(0, 0), -1);
  // Unchanged: nothing is written.
  EXPECT_EQ(data->setConnectorMuxMode(), 0);
  EXPECT_EQ(sentCount(0x07020200), 0u);
  ASSERT_EQ(data->setConnectorMode(2, 0), 0);
  ASSERT_EQ(data->setConnectorMuxMode(), 0);
  auto writes = sent(0x07020200);
  ASSERT_EQ(writes.size(), 1u);
  // The record stores a mode plus one, so the new mode 0 arrives as the 1 in the third byte. The 2
  // before it belongs to the first connector, unchanged.
  EXPECT_EQ(dataOf(writes[0]), (Bytes{2, 2, 1, 0, 0}));
  EXPECT_EQ(data->setConnectorMuxMode(), 0);
  EXPECT_EQ(sentCount(0x07020200), 1u);

  // A connector whose mode is 0 cannot change; a count beyond the record's
  // four modes is bounded by them.
  patchAnswer(0x07020100, 0, "0601000000");
  auto fixed = fresh();
  ASSERT_EQ(fixed->beginConnectorModeUpdate(), 0);
  EXPECT_EQ(fixed->setConnectorMode(3, 1), -1);
  EXPECT_EQ(fixed->setConnectorMuxMode(), 0);
  // The patched count of 6 would allow index 4, but the record has four modes, so 3 is the last
  // index that can be valid.
  EXPECT_EQ(fixed->getConnectorMode(&mode, 4), -1);
  EXPECT_EQ(fixed->getConnectorMode(&mode, 5), -1);
  // Without the record the commit answers -1.
  auto none = fresh();
  EXPECT_EQ(none->setConnectorMuxMode(), -1);
}

TEST_F(AdapterDataTest, ConnectorList) {
  auto data = fresh();
  std::uint8_t count = 0, lead = 0xEE;
  ASSERT_EQ(data->getConnectorCount(&count), 0);
  EXPECT_EQ(count, 2);
  std::string* name = nullptr;
  ASSERT_EQ(data->getConnectorName(1, &name), 0);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(*name, "C1");
  delete name;
  name = reinterpret_cast<std::string*>(&count);
  EXPECT_EQ(data->getConnectorName(2, &name), -1);
  EXPECT_EQ(name, nullptr);
  ASSERT_EQ(data->getConnectorLeadByte(0, &lead), 0);
  EXPECT_EQ(data->getConnectorLeadByte(2, &lead), -1);
  // The caller provides the 168 bytes; no length is passed, so a smaller buffer would be overrun.
  Bytes copy(168, 0xEE);
  ASSERT_EQ(data->getConnectorList(copy.data()), 0);
  EXPECT_EQ(copy, read(0x07030000, 168));
  EXPECT_EQ(sentCount(0x07030000), 2u);   // the list once, the comparison once

  // A count beyond the record's eight entries, and a name filling its
  // field without a terminating zero.
  patchAnswer(0x07030000, 0, "0c");
  // An entry takes 20 bytes from byte 8 on: the lead byte 0x5A, three more bytes and a 16-byte
  // name. The 32 digits are sixteen bytes of 0x44, the letter D, so no zero ends the name and the
  // length must come from the field.
  patchAnswer(0x07030000, 8, "5a000000" + std::string(32, '4'));
  auto big = fresh();
  ASSERT_EQ(big->getConnectorName(0, &name), 0);
  EXPECT_EQ(*name, std::string(16, 'D'));
  delete name;
  ASSERT_EQ(big->getConnectorLeadByte(0, &lead), 0);
  EXPECT_EQ(lead, 0x5A);
  // Index 8 lies below the patched count of 12, so this refusal comes from the limit of eight
  // entries, not from the count.
  EXPECT_EQ(big->getConnectorName(8, &name), -1);
  EXPECT_EQ(big->getConnectorLeadByte(9, &lead), -1);
}

TEST_F(AdapterDataTest, PhyEntriesAreBoundedByTheCountAndTheRecord) {
  // Entry 1: address, disabled connector, attached device 37, a PHY field
  // of 0x3D.
  patchAnswer(0x07010000, 8 + 16, "8877665544332211000000ff0028f7");
  auto data = fresh();
  std::uint32_t count = 0;
  ASSERT_EQ(data->getPhyCount(&count), 0);
  ASSERT_GE(count, 2u);
  std::uint64_t address = 0;
  std::uint32_t index = 0, attached = 0, high = 0;
  std::uint8_t connector = 0, disabled = 0;
  ASSERT_EQ(data->getPhySasAddress(1, &address), 0);
  EXPECT_EQ(address, 0x1122334455667788ULL);
  ASSERT_EQ(data->getPhyAttachedDeviceIndex(1, &index), 0);
  EXPECT_EQ(index, 37u);
  ASSERT_EQ(data->isPhyAttached(1, &attached), 0);
  EXPECT_EQ(attached, 1u);
  ASSERT_EQ(data->getPhyConnectorIndex(1, &connector), 0);
  EXPECT_EQ(connector, 0xFF);
  ASSERT_EQ(data->isPhyDisabled(1, &disabled), 0);
  EXPECT_EQ(disabled, 1);
  ASSERT_EQ(data->getPhyEntryHighBits(1, &high), 0);
  EXPECT_EQ(high, 0x3Du);
  EXPECT_EQ(data->getPhySasAddress(count, &address), -1);
  EXPECT_EQ(data->isPhyDisabled(count + 5, &disabled), -1);
  EXPECT_EQ(sentCount(0x07010000), 1u);

  // A count beyond the 24 entries the record holds.
  patchAnswer(0x07010000, 0, "c8000000");
  auto big = fresh();
  // 0xC8 is a count of 200, so 24 and 199 pass the count and are stopped by the record's end; 23
  // is the last entry it holds.
  EXPECT_EQ(big->getPhySasAddress(23, &address), 0);
  EXPECT_EQ(big->getPhySasAddress(24, &address), -1);
  EXPECT_EQ(big->getPhyAttachedDeviceIndex(199, &index), -1);
}

}  // namespace

namespace {

TEST_F(AdapterDataTest, EveryKeptRecordIsFetchedOncePerObject) {
  auto data = fresh();
  // The second round repeats every getter on the same object and must add no command.
  for (int round = 0; round < 2; ++round) {
    std::uint8_t u8 = 0;
    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    std::uint64_t u64 = 0;
    ASSERT_EQ(data->getRebuildRate(&u8), 0);
    ASSERT_EQ(data->isBiosEnabled(&u8), 0);
    ASSERT_EQ(data->getDefaultStripSize(&u8), 0);
    ASSERT_EQ(data->getBatteryType(&u8), 0);
    ASSERT_EQ(data->getFullChargeCapacity(&u16), 0);
    ASSERT_EQ(data->isBbuAppDataSet(&u8), 0);
    ASSERT_EQ(data->getAutoLearnMode(&u8), 0);
    ASSERT_EQ(data->getConnectorMuxMode(&u8), 0);
    ASSERT_EQ(data->getConnectorCount(&u8), 0);
    ASSERT_EQ(data->getPhyCount(&u32), 0);
    ASSERT_EQ(data->getPhySasAddress(0, &u64), 0);
    ASSERT_EQ(data->getCcSchedMode(&u8), 0);
    ASSERT_EQ(data->getPrSsdMode(&u8), 0);
    ASSERT_EQ(data->getVdCount(&u16), 0);
  }
  // Fourteen getters lead to thirteen opcodes, because the PHY count and the PHY address share one
  // record. A newly kept record needs a getter in the loop and its opcode here, or its count is
  // not tested.
  for (std::uint32_t opcode : {0x01010000u, 0x01020100u, 0x010C0100u, 0x010E0201u, 0x05010000u, 0x05020000u,
                               0x05030000u, 0x05050100u, 0x07020100u, 0x07030000u, 0x07010000u, 0x01140200u,
                               0x01070200u})
    EXPECT_EQ(sentCount(opcode), 1u) << modeltest::opcodeText(opcode);
}

}  // namespace
