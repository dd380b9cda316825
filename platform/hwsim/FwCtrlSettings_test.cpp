// Controller settings the object-syntax controller commands use, against
// controller 0 of the default system: the patrol-read and consistency-
// check schedules on the simulated clock, the term log, the link
// configuration, PHY link speeds, power figures, the debug option and the
// maintenance mode.
#include <algorithm>
#include <cstring>

#include "platform/tests/SimTestSupport.h"
#include "hwsim/Json.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxStatus.h"
#include "qdx/QdxSasRecords.h"
#include "qdx/QdxSchedules.h"

namespace {

using simtest::FwTest;

// This is the answer to a link configuration switch that was accepted but waits for a restart, so
// the test must not treat it as a refusal.
constexpr uint8_t kRebootRequired = 0x74;

class CtrlSettingsTest : public FwTest {
 protected:
  // Edits controller 0 of the state and restarts the system from it.
  template <class F>
  void editController(F edit) {
    // The edit is made on a JSON copy of the state and reaches the simulator only through resetTo,
    // so records read before the call may no longer match.
    nlohmann::json s = state();
    edit(s["controllers"][0]);
    resetTo(s.dump());
  }
  // The bytes are laid out least significant first, as a mailbox word is read: word(1016) is 0x3F8
  // and gives F8 03 00 00.
  static std::vector<uint8_t> word(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
  }
  // Each byte becomes two lower-case digits, high half first, which is the form a record's "hex"
  // entry takes in the state.
  static std::string hexOf(const std::vector<uint8_t> &b) {
    static const char *digits = "0123456789abcdef";
    std::string s;
    for (uint8_t x : b) {
      s.push_back(digits[x >> 4]);
      s.push_back(digits[x & 15]);
    }
    return s;
  }
};

TEST_F(CtrlSettingsTest, PatrolReadScheduleStartsOnTheClockAndMovesOn) {
  QdxPrPropertiesCompact pr = record<QdxPrPropertiesCompact>(0x01070200, {1});
  ASSERT_EQ(pr.mode, 0) << "automatic";
  // The number is taken before the clock moves, so that eventCodesSince(seq + 1) later returns
  // just what the advance caused.
  uint32_t seq = newestEvent();
  // Just before the start nothing runs.
  QdxPrStatus st = record<QdxPrStatus>(0x01070100);
  EXPECT_EQ(st.state, 0);
  // Three days and a minute is 259260 seconds, enough to pass the scheduled start while the patrol
  // read is still running.
  advance(3 * 24 * 3600 + 60);
  st = record<QdxPrStatus>(0x01070100);
  EXPECT_EQ(st.state, 2) << "started by the schedule";
  std::vector<uint32_t> codes = eventCodesSince(seq + 1);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), 39u);
  QdxPrPropertiesCompact after = record<QdxPrPropertiesCompact>(0x01070200, {1});
  // The next start is counted from the previous planned start and not from the moment the run
  // began, so the extra minute must not show up here.
  EXPECT_EQ(after.nextStartTime, pr.nextStartTime + pr.execDelay);
}

TEST_F(CtrlSettingsTest, DisabledPatrolReadAndOffScheduleStayIdle) {
  QdxPrPropertiesCompact pr = record<QdxPrPropertiesCompact>(0x01070200, {1});
  pr.mode = 2;
  // The record is read, changed in one field and written back whole, which leaves the other
  // schedule settings as they were.
  std::vector<uint8_t> b(sizeof pr);
  std::memcpy(b.data(), &pr, sizeof pr);
  ASSERT_EQ(write(0x01070300, b, {1}), 0);
  QdxCcScheduleCompact cc = record<QdxCcScheduleCompact>(0x01140200, {1});
  // Both schedules have to be off, since a run of either one in the 30 days would post events and
  // break the empty list expected below.
  cc.mode = 0;
  b.assign(sizeof cc, 0);
  std::memcpy(b.data(), &cc, sizeof cc);
  ASSERT_EQ(write(0x01140300, b, {1}), 0);
  uint32_t seq = newestEvent();
  advance(30 * 24 * 3600);
  EXPECT_TRUE(eventCodesSince(seq + 1).empty());
  EXPECT_EQ(record<QdxPrStatus>(0x01070100).state, 0);
}

TEST_F(CtrlSettingsTest, ConsistencyCheckScheduleRunsEveryVirtualDriveNotExcluded) {
  QdxCcScheduleCompact cc = record<QdxCcScheduleCompact>(0x01140200, {1});
  ASSERT_NE(cc.mode, 0);
  // The map has one bit per target id, so target 1 is bit 1 of byte 0, which is 0x02.
  cc.excludedMap[0] = 0x02;  // target id 1
  cc.startTime = 612705600 + 3600;  // an hour after the fixture's clock
  std::vector<uint8_t> b(sizeof cc);
  std::memcpy(b.data(), &cc, sizeof cc);
  ASSERT_EQ(write(0x01140300, b, {1}), 0);
  uint32_t seq = newestEvent();
  // Two hours take the clock one hour past the start, so the check on target 0 is under way when
  // its status is read.
  advance(2 * 3600);
  std::vector<uint32_t> codes = eventCodesSince(seq + 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 57u), 1) << "only target 0 starts";
  Answer status = read(0x01140100, 16);
  EXPECT_EQ(status.data[4], 2) << "active";
  advance(20 * 24 * 3600);
  status = read(0x01140100, 16);
  // The first four bytes of the status count the finished rounds. The test asks for at least one
  // and does not fix how many fit into 20 days.
  uint32_t iterations = 0;
  std::memcpy(&iterations, status.data.data(), 4);
  EXPECT_GE(iterations, 1u);
  EXPECT_GE(status.data[5], 1);
}

TEST_F(CtrlSettingsTest, TermLogIsReadInChunksAndCleared) {
  // A 1024-byte read carries at most 1016 bytes of text, so 1026 characters need one full chunk
  // and a second of 10. The count of text bytes sits at offset 4.
  const std::string text(1016 + 10, 'x');
  editController([&](nlohmann::json &c) { c["termLogText"] = text; });
  Answer first = read(0x01090200, 1024, word(0));
  ASSERT_EQ(first.status, 0);
  uint32_t count = 0;
  std::memcpy(&count, first.data.data() + 4, 4);
  EXPECT_EQ(count, 1016u);
  Answer second = read(0x01090200, 1024, word(1016));
  std::memcpy(&count, second.data.data() + 4, 4);
  EXPECT_EQ(count, 10u);
  Answer past = read(0x01090200, 1024, word(5000));
  std::memcpy(&count, past.data.data() + 4, 4);
  EXPECT_EQ(count, 0u) << "an offset past the end reads nothing";
  ASSERT_EQ(run(0x01090100), 0);
  Answer cleared = read(0x01090200, 1024, word(0));
  std::memcpy(&count, cleared.data.data() + 4, 4);
  EXPECT_EQ(count, 0u);
  // Clearing removes the key from the saved state and does not leave an empty text behind.
  EXPECT_FALSE(state()["controllers"][0].contains("termLogText"));
}

TEST_F(CtrlSettingsTest, LinkConfigurationNeedsARestartToTakeEffect) {
  std::vector<uint8_t> rec(48 + 2 * 32, 0);
  rec[4] = 2;  // connector names allowed
  // Bytes 15-22 are the configurations in effect and 31-38 the pending ones, with 0xFF for none.
  // This fill has to come before byte 15 is set to 1.
  for (int g = 0; g < 8; ++g) rec[15 + g] = rec[31 + g] = 0xFF;
  rec[15] = 1;
  // Byte 47 is the number of configurations. Each takes 32 bytes after the 48-byte header, so they
  // start at 48 and 80.
  rec[47] = 2;
  rec[48] = 1;
  rec[48 + 15] = 2;
  rec[48 + 16] = rec[48 + 17] = 4;
  rec[80] = 2;
  rec[80 + 15] = 1;
  rec[80 + 16] = 8;
  editController([&](nlohmann::json &c) { c["records"]["linkConfig"] = {{"hex", hexOf(rec)}}; });
  // 80 bytes end after the first configuration, yet the count still reports both.
  Answer header = read(0x0C020000, 80);
  ASSERT_EQ(header.status, 0);
  EXPECT_EQ(header.data[47], 2);
  EXPECT_EQ(run(0x0C030000, {0, 9}), kQdxStatInvalidParameter) << "no configuration 9";
  EXPECT_EQ(run(0x0C030000, {0, 2}), kRebootRequired);
  Answer pending = read(0x0C020000, 112);
  EXPECT_EQ(pending.data[15], 1) << "in effect until the restart";
  EXPECT_EQ(pending.data[31], 2);
  ASSERT_EQ(run(0x01050000, {0, 1}), 0);
  Answer after = read(0x0C020000, 112);
  EXPECT_EQ(after.data[15], 2);
  EXPECT_EQ(after.data[31], 0xFF);
}

TEST_F(CtrlSettingsTest, PhyLinkSpeedIsKeptAndShownInThePhyList) {
  ASSERT_EQ(run(0x07050000, {0, 4}), 0);
  QdxPhyInfo info = record<QdxPhyInfo>(0x07010000);
  // The speed code is in the upper six bits of attachBits, so the lower two are shifted out before
  // comparing. PHY 1 shows that the setting stays with one PHY.
  EXPECT_EQ(info.phy[0].attachBits >> 2, 4);
  EXPECT_EQ(info.phy[1].attachBits >> 2, 0);
  EXPECT_EQ(run(0x07050000, {0, 3}), kQdxStatInvalidParameter) << "not a speed code";
  EXPECT_EQ(run(0x07050000, {200, 1}), kQdxStatInvalidParameter) << "no such PHY";
  editController([](nlohmann::json &c) { c["records"]["ctrlInfo"]["fields"]["deviceInterface"] = 0x0E; });
  EXPECT_EQ(run(0x07050000, {1, 8}), kQdxStatNotSupportedByHw) << "12 Gb/s without SAS 12G";
}

TEST_F(CtrlSettingsTest, PowerDebugAndMaintenance) {
  std::vector<uint8_t> power(44, 0);
  // 0x03B6 with the low byte first is 3 x 256 + 182 = 950.
  power[16] = 0xB6;
  power[17] = 0x03;  // 950 mW
  editController([&](nlohmann::json &c) { c["records"]["powerInfo"] = {{"hex", hexOf(power)}}; });
  Answer p = read(0x01170300, 44);
  ASSERT_EQ(p.status, 0);
  EXPECT_EQ(p.data[16] | (p.data[17] << 8), 950);

  std::vector<uint8_t> debug(80, 0);
  debug[4] = 129;
  debug[6] = 1;
  debug[7] = 1;
  EXPECT_EQ(write(0x01190500, debug), kQdxStatInvalidParameter) << "type above 128";
  // Just the type changes between the two writes, which ties the refusal above to it.
  debug[4] = 5;
  EXPECT_EQ(write(0x01190500, debug), 0);

  QdxCtrlInfo info = record<QdxCtrlInfo>(0x01010000);
  const bool supported = info.adapterOperations2[3] & 0x20;
  EXPECT_EQ(run(0x011B0100, {1}), supported ? 0 : kQdxStatNotSupportedNow);
  // The array replaces all four bytes, so the first three are copied from the record and just the
  // last is set to the support bit.
  editController([&](nlohmann::json &c) {
    c["records"]["ctrlInfo"]["fields"]["adapterOperations2"] = {info.adapterOperations2[0], info.adapterOperations2[1],
                                                                info.adapterOperations2[2], 0x20};
  });
  ASSERT_EQ(run(0x011B0100, {1}), 0);
  EXPECT_EQ((record<QdxCtrlInfo>(0x01010000).status[1] >> 3) & 3, 1);
  EXPECT_EQ(run(0x011B0100, {2}), kQdxStatInvalidParameter);
}

}  // namespace
