// Cache configuration commands against controller 0 of the default system
// (virtual drive 0 "os", RAID 1 on drives 8 and 9 in array 0; virtual drive
// 1 "data", RAID 5 on drives 12-14 in array 1), edited per test.
#include <algorithm>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "platform/tests/SimTestSupport.h"
#include "hwsim/Json.h"
#include "hwsim/SimControl.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxLdRecords.h"
#include "qdx/QdxPdRecords.h"
#include "qdx/QdxStatus.h"

namespace {

using nlohmann::json;
using simtest::FwTest;

// Puts the simulated system into a chosen state, sends firmware commands by opcode and mailbox
// bytes, and checks the status, the returned bytes, the events and the state afterwards. A test
// first edits the state as JSON, which resets the system to the edited copy, and then issues its
// commands. Event checks take the newest sequence number beforehand, so that older events are not
// counted. Time moves when a test advances the clock, which is how reconstructions finish and
// statistics grow. The last test sends no commands but hands bad states straight to the reset.
constexpr uint32_t kOpRecon = 0x03070100;

long occurrences(const std::vector<uint32_t> &codes, uint32_t code) {
  return std::count(codes.begin(), codes.end(), code);
}

class CacheFwTest : public FwTest {
 protected:
  // Edits the state as a fixture and resets the system to it.
  void edit(const std::function<void(json &)> &change) {
    // This is a detached copy, so a change takes effect only through the reset below. References
    // that a change takes into it must not outlive the call.
    json s = state();
    change(s);
    resetTo(s.dump());
  }
  json &ctrl(json &s) { return s["controllers"][0]; }
  uint32_t allowed(uint8_t t) { return record<uint32_t>(0x030B0000, {t}); }
  // An expansion is a reconstruction request that names the drive's present level and its present
  // drives. The tests for refusals vary one of these at a time, and the share travels in the
  // option field.
  uint8_t expand(uint8_t target, uint8_t level, uint8_t share, std::vector<uint16_t> drives) {
    QdxVdReconRecord r{};
    r.reference = target;
    r.newRaidLevel = level;
    r.driveCount = static_cast<uint8_t>(drives.size());
    r.option = share;
    for (size_t i = 0; i < drives.size(); ++i) r.drives[i].deviceId = drives[i];
    std::vector<uint8_t> data(sizeof r);
    std::memcpy(data.data(), &r, sizeof r);
    return write(kOpRecon, data, {target, 0, 0, 0, 1});
  }
  // Virtual drive 1 takes half of an array that is smaller than its drives.
  void halfFullGroup(uint8_t oce = 0x10) {
    // Leaves 800000000 - 400000000 = 400000000 blocks free behind the span. The argument is the
    // capability bit for expansion: 0x10 sets it, and 0 leaves the byte at 4, so that expansion is
    // refused.
    edit([&](json &s) {
      ctrl(s)["records"]["ctrlInfo"]["fields"] = {{"adapterOperations", {255, 255, 116, 4 | oce}}};
      ctrl(s)["arrays"][1]["size"] = 800000000;
      ctrl(s)["lds"][1]["spans"][0]["blocks"] = 400000000;
    });
  }
};

TEST_F(CacheFwTest, ExpansionGrowsTheSpanByTheShareOfTheFreeSpaceAfterIt) {
  halfFullGroup();
  EXPECT_TRUE(allowed(1) & kQdxLdAllowExpansion);
  EXPECT_TRUE(allowed(0) & kQdxLdAllowExpansion);  // last on its array, even without room
  // Taken before the refused requests, so the single event 80 expected further down also proves
  // that none of them posted one.
  const uint32_t seq = newestEvent();
  // Refusals leave the drive as it was.
  EXPECT_EQ(expand(1, 5, 101, {12, 13, 14}), kQdxStatInvalidParameter);
  // Level 6 is refused because the drive is RAID 5 and expansion does not change the level.
  EXPECT_EQ(expand(1, 6, 27, {12, 13, 14}), kQdxStatWrongRaidLevel);
  // The number of drives is right, but drive 8 belongs to array 0, so the set is not the one the
  // virtual drive lies on.
  EXPECT_EQ(expand(1, 5, 27, {12, 13, 8}), kQdxStatPdWrongAttributes);
  // The allowed bit is set for this drive, yet the request fails: the bit looks at the position on
  // the array, and only the request finds that no blocks are left.
  EXPECT_EQ(expand(0, 1, 10, {8, 9}), kQdxStatCapacityTooSmall);
  EXPECT_EQ(state()["controllers"][0]["lds"][1]["spans"][0]["blocks"], 400000000);

  EXPECT_EQ(expand(1, 5, 27, {12, 13, 14}), 0);
  // 27 percent of the 400000000 free blocks is 108000000. The span has its new size as soon as the
  // command returns, before the reconstruction has run.
  EXPECT_EQ(state()["controllers"][0]["lds"][1]["spans"][0]["blocks"], 400000000 + 108000000);
  EXPECT_EQ(occurrences(eventCodesSince(seq), 80), 1);
  // A running reconstruction takes the allowed bit away and blocks a second request, even though
  // free space remains.
  EXPECT_FALSE(allowed(1) & kQdxLdAllowExpansion);
  EXPECT_EQ(expand(1, 5, 10, {12, 13, 14}), kQdxStatLdReconInProgress);
  advance(100000);
  const std::vector<uint32_t> events = eventCodesSince(seq);
  EXPECT_EQ(events.back(), 74u);
  // Expansion must leave the geometry alone, so the drive still reports RAID 5 with three drives
  // per span.
  const QdxLdInfo info = record<QdxLdInfo>(0x03020000, {1});
  EXPECT_EQ(info.config.parameters.primaryRaidLevel, 5);
  EXPECT_EQ(info.config.parameters.drivesPerSpan, 3);
}

TEST_F(CacheFwTest, ExpansionNeedsTheCapabilityAndTheEndOfTheArray) {
  halfFullGroup(0);
  EXPECT_EQ(expand(1, 5, 27, {12, 13, 14}), kQdxStatNotSupportedNow);

  // A second drive behind virtual drive 1 on the same array.
  halfFullGroup();
  // The new drive covers blocks 500000000 to 600000000. That leaves a gap of 100000000 in front of
  // it, which virtual drive 1 may not grow into because it is no longer last, and 200000000 behind
  // it.
  edit([&](json &s) {
    json second = ctrl(s)["lds"][1];
    second["targetId"] = 2;
    second["spans"] = {{{"array", 1}, {"start", 500000000}, {"blocks", 100000000}}};
    ctrl(s)["lds"].push_back(second);
  });
  EXPECT_FALSE(allowed(1) & kQdxLdAllowExpansion);
  EXPECT_TRUE(allowed(2) & kQdxLdAllowExpansion);
  EXPECT_EQ(expand(1, 5, 27, {12, 13, 14}), kQdxStatResourceInUse);
  EXPECT_EQ(expand(2, 5, 100, {12, 13, 14}), 0);
  // A share of 100 takes all 200000000 blocks behind the span, so 100000000 becomes 300000000. The
  // gap in front is not counted.
  EXPECT_EQ(state()["controllers"][0]["lds"][2]["spans"][0]["blocks"], 300000000);
}

TEST_F(CacheFwTest, PreservedCacheMapHasTheWidthAskedFor) {
  edit([&](json &s) {
    ctrl(s)["lds"][1]["parameters"] = {{"preservedCachePresent", 1}};
    ctrl(s)["preservedCacheOfMissingLds"] = {5, 70};
  });
  Answer narrow = read(0x030D0000, 8, {1});
  ASSERT_EQ(narrow.status, 0);
  // 0x22 is bit 1 for virtual drive 1, whose own flag is set, and bit 5 for the missing target 5.
  // Both sources end up in one map.
  EXPECT_EQ(narrow.data, (std::vector<uint8_t>{0x22, 0, 0, 0, 0, 0, 0, 0}));  // 70 has no bit here
  Answer wide = read(0x030D0000, 32, {1});
  ASSERT_EQ(wide.status, 0);
  EXPECT_EQ(wide.data[0], 0x22);
  // Target 70 is 8 * 8 + 6, so it shows as bit 6 of byte 8, which only the wider answer has.
  EXPECT_EQ(wide.data[8], 0x40);

  const uint32_t seq = newestEvent();
  // Discarding works for a missing target as well as for a present drive. Repeating it on drive 1
  // gives a wrong state because the drive exists without preserved cache, while target 9 is
  // neither present nor listed.
  EXPECT_EQ(run(0x030D0100, {70, 1, 1}), 0);
  EXPECT_EQ(run(0x030D0100, {1, 1, 1}), 0);
  EXPECT_EQ(run(0x030D0100, {1, 1, 1}), kQdxStatWrongState);
  EXPECT_EQ(run(0x030D0100, {9, 1, 1}), kQdxStatDeviceNotFound);
  EXPECT_EQ(occurrences(eventCodesSince(seq), 296), 2);
  EXPECT_EQ(state()["controllers"][0]["preservedCacheOfMissingLds"], json({5}));
  EXPECT_EQ(read(0x030D0000, 32, {1}).data[0], 0x20);
}

TEST_F(CacheFwTest, BadBlockLogsAreListedByTargetIdAndCleared) {
  edit([&](json &s) {
    ctrl(s)["lds"][1]["parameters"] = {{"badBlocksExist", 1}};
    // The uncorrected count is larger than 32 bits can hold, so the test would catch a counter
    // that is cut on its way into the record.
    ctrl(s)["lds"][1]["badBlocks"] = {{"corrected", 3}, {"uncorrected", 5000000000ULL}};
  });
  Answer list = read(0x030E0200, 262152, {1});
  ASSERT_EQ(list.status, 0);
  uint32_t count = 0;
  uint64_t uncorrected = 0;
  std::memcpy(&count, list.data.data(), 4);
  // Skips the 8-byte header and the 32-byte entry of target 0, then the 8-byte corrected count in
  // the entry of target 1.
  std::memcpy(&uncorrected, list.data.data() + 8 + 32 + 8, 8);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(uncorrected, 5000000000ULL);
  Answer one = read(0x030E0100, 32, {1});
  ASSERT_EQ(one.status, 0);
  EXPECT_EQ(one.data[0], 3);
  EXPECT_EQ(read(0x030E0100, 32, {9}).status, kQdxStatDeviceNotFound);

  const uint32_t seq = newestEvent();
  EXPECT_EQ(run(0x030E0000, {1}), 0);
  EXPECT_EQ(occurrences(eventCodesSince(seq), 335), 1);
  EXPECT_EQ(record<QdxLdInfo>(0x03020000, {1}).config.parameters.badBlocksExist, 0);
  // Indexing a JSON object with a missing key yields null, so this holds when the entry has been
  // dropped from the state.
  EXPECT_TRUE(state()["controllers"][0]["lds"][1]["badBlocks"].is_null());

  // Both commands worked above. Here the controller's operation bytes change, and the same calls
  // are refused as unsupported.
  edit([&](json &s) { ctrl(s)["records"]["ctrlInfo"]["fields"] = {{"ldOperations", {255, 20, 1, 0}}}; });
  EXPECT_EQ(read(0x030E0200, 262152, {1}).status, kQdxStatNotSupportedNow);
  EXPECT_EQ(run(0x030E0000, {1}), kQdxStatNotSupportedNow);
}

TEST_F(CacheFwTest, MirrorJoinIsRefusedWithoutAFreeBrokenOffHalf) {
  // Builds the state after a RAID 1 pair was broken: drive 8 alone carries the virtual drive as
  // RAID 0, and the split record keeps the other drive and the level to return to. The argument is
  // the operation byte that holds the join capability, 0x40.
  auto split = [&](uint8_t ldOps1) {
    edit([&](json &s) {
      ctrl(s)["records"]["ctrlInfo"]["fields"] = {{"ldOperations", {255, ldOps1, 1, 0}}};
      ctrl(s)["arrays"][0]["drives"] = {8};
      ctrl(s)["drives"][1]["state"] = "UGood";
      ctrl(s)["lds"][0]["raidLevel"] = 0;
      ctrl(s)["lds"][0]["splitMirror"] = {{"drives", {9}}, {"raidLevel", 1}};
    });
  };
  split(22);
  EXPECT_FALSE(allowed(0) & kQdxLdAllowJoinMirror);
  EXPECT_EQ(run(0x03110300, {0, 0, 0, 0, 0}), kQdxStatNotSupportedNow);
  split(22 | 0x40);
  EXPECT_TRUE(allowed(0) & kQdxLdAllowJoinMirror);
  EXPECT_FALSE(allowed(1) & kQdxLdAllowJoinMirror);
  EXPECT_EQ(run(0x03110300, {0, 0, 0, 0, 3}), kQdxStatInvalidParameter);
  // Virtual drive 1 exists but has no broken-off half, which is a wrong state and not a missing
  // device.
  EXPECT_EQ(run(0x03110300, {1, 0, 0, 0, 0}), kQdxStatWrongState);
  // The returning drive became a hot spare meanwhile.
  edit([&](json &s) { ctrl(s)["spares"] = {{{"deviceId", 9}}}; });
  EXPECT_FALSE(allowed(0) & kQdxLdAllowJoinMirror);
  EXPECT_EQ(run(0x03110300, {0, 0, 0, 0, 0}), kQdxStatPdWrongAttributes);
  // The refused join must not have put drive 9 back into the array.
  EXPECT_EQ(state()["controllers"][0]["arrays"][0]["drives"], json({8}));
}

// Virtual drive 0 after its mirror was broken off: it keeps `kept` (one
// drive per array), the other half is `mirror`.
class MirrorConfigTest : public CacheFwTest {
 protected:
  static constexpr uint32_t kOpMirrorConfig = 0x03110200;
  // The join capability is on by default here. Passing plain 22 turns it off, and the mirror list
  // may be given drives that do not fit the array.
  void split(const std::vector<uint16_t> &mirror, uint8_t ldOps1 = 22 | 0x40) {
    edit([&](json &s) {
      ctrl(s)["records"]["ctrlInfo"]["fields"] = {{"ldOperations", {255, ldOps1, 1, 0}}};
      ctrl(s)["arrays"][0]["drives"] = {8};
      ctrl(s)["drives"][1]["state"] = "UGood";
      ctrl(s)["lds"][0]["raidLevel"] = 0;
      ctrl(s)["lds"][0]["splitMirror"] = {{"drives", mirror}, {"raidLevel", 1}};
    });
  }
  // Copies a record out of the answer with memcpy, since an offset need not be aligned for the
  // type. The expectation reports a short answer but does not stop the test, so the second check
  // keeps the copy inside the buffer and a zeroed value comes back.
  template <class T>
  static T at(const std::vector<uint8_t> &data, size_t offset) {
    T v{};
    EXPECT_LE(offset + sizeof v, data.size());
    if (offset + sizeof v <= data.size()) std::memcpy(&v, data.data() + offset, sizeof v);
    return v;
  }
};

TEST_F(MirrorConfigTest, RecordDescribesTheBrokenOffHalfInTheConfigurationLayout) {
  split({9});
  const json before = state();
  // The first read of the usual 872 bytes holds the whole record.
  Answer first = read(kOpMirrorConfig, 872, {0, 0, 0, 0});
  ASSERT_EQ(first.status, 0);
  const auto hdr = at<QdxConfig>(first.data, 0);
  // One array and one virtual drive give 32 + 288 + 256 = 576 bytes. The answer has just that
  // length and is not padded to the 872 asked for.
  EXPECT_EQ(hdr.size, 32u + 288u + 256u);
  EXPECT_EQ(first.data.size(), hdr.size);
  EXPECT_EQ(hdr.arrayCount, 1);
  EXPECT_EQ(hdr.arraySize, 288);
  EXPECT_EQ(hdr.ldCount, 1);
  EXPECT_EQ(hdr.ldSize, 256);
  EXPECT_EQ(hdr.spareCount, 0);
  // The half's array takes the next free reference and shows its drive
  // online; the drive on it is the virtual drive as it lies on its own half.
  const auto array = at<QdxArray>(first.data, 32);
  // The controller holds arrays 0 and 1, so 2 is the next free reference. The span of the virtual
  // drive in this record must point to it as well.
  EXPECT_EQ(array.arrayRef, 2);
  EXPECT_EQ(array.numDrives, 1);
  EXPECT_EQ(array.drives[0].deviceId, 9);
  EXPECT_EQ(array.drives[0].state, kQdxPdOnline);
  const auto ld = at<QdxLdConfig>(first.data, 32 + 288);
  EXPECT_EQ(ld.properties.targetId, 0);
  EXPECT_EQ(ld.parameters.primaryRaidLevel, 0);
  EXPECT_EQ(ld.spans[0].arrayRef, 2);
  EXPECT_EQ(ld.spans[1].arrayRef, 0);
  // A read of exactly the record's size gives the same bytes.
  Answer exact = read(kOpMirrorConfig, hdr.size, {0, 0, 0, 0});
  ASSERT_EQ(exact.status, 0);
  EXPECT_EQ(exact.data, first.data);
  // Reading changes nothing.
  EXPECT_EQ(state()["controllers"][0]["arrays"], before["controllers"][0]["arrays"]);
  EXPECT_EQ(state()["controllers"][0]["lds"], before["controllers"][0]["lds"]);
}

TEST_F(MirrorConfigTest, ARecordLongerThanTheFirstReadIsCutAndItsHeaderGivesTheSize) {
  // A spanned drive kept one drive on each of three arrays.
  split({9, 16, 17});
  edit([&](json &s) {
    ctrl(s)["arrays"].push_back({{"ref", 2}, {"drives", {11}}});
    ctrl(s)["arrays"].push_back({{"ref", 3}, {"drives", {15}}});
    ctrl(s)["drives"][1]["state"] = "UGood";
    ctrl(s)["lds"][0]["spans"] = {{{"array", 0}}, {{"array", 2}}, {{"array", 3}}};
  });
  // Three arrays give 32 + 864 + 256 = 1152 bytes, more than the first read of 872. A caller
  // learns the full size from the header of the cut answer and reads again.
  const uint32_t whole = 32 + 3 * 288 + 256;
  Answer first = read(kOpMirrorConfig, 872, {0, 0, 0, 0});
  ASSERT_EQ(first.status, 0);
  ASSERT_EQ(first.data.size(), 872u);
  EXPECT_EQ(at<QdxConfig>(first.data, 0).size, whole);
  EXPECT_EQ(at<QdxConfig>(first.data, 0).arrayCount, 3);
  Answer full = read(kOpMirrorConfig, whole, {0, 0, 0, 0});
  ASSERT_EQ(full.status, 0);
  const std::vector<uint16_t> drives = {9, 16, 17};
  for (size_t i = 0; i < 3; ++i) {
    const auto array = at<QdxArray>(full.data, 32 + i * 288);
    // References 0 to 3 are in use, so the half gets 4, 5 and 6. Its drives pair with the spans by
    // position: 9 with the first, 16 with the second, 17 with the third.
    EXPECT_EQ(array.arrayRef, 4 + i) << i;
    EXPECT_EQ(array.numDrives, 1) << i;
    EXPECT_EQ(array.drives[0].deviceId, drives[i]) << i;
  }
  const auto ld = at<QdxLdConfig>(full.data, 32 + 3 * 288);
  EXPECT_EQ(ld.spans[0].arrayRef, 4);
  EXPECT_EQ(ld.spans[1].arrayRef, 5);
  EXPECT_EQ(ld.spans[2].arrayRef, 6);
}

TEST_F(MirrorConfigTest, ThereIsNoRecordWithoutABrokenOffHalf) {
  split({9}, 22);
  EXPECT_EQ(read(kOpMirrorConfig, 872, {0, 0, 0, 0}).status, kQdxStatNotSupportedNow);
  split({9});
  EXPECT_EQ(read(kOpMirrorConfig, 872, {1, 0, 0, 0}).status, kQdxStatWrongState);
  EXPECT_EQ(read(kOpMirrorConfig, 872, {9, 0, 0, 0}).status, kQdxStatDeviceNotFound);
  // A half that does not match the drives the virtual drive kept.
  split({9, 11});
  EXPECT_EQ(read(kOpMirrorConfig, 872, {0, 0, 0, 0}).status, kQdxStatCheckConfig);
}

TEST_F(CacheFwTest, StatisticsFollowTheClockWhileCollecting) {
  edit([&](json &s) {
    ctrl(s)["records"]["ctrlInfo"]["fields"] = {{"hwPresent2", 12 | 0x10}};
    ctrl(s)["lds"][0]["io"] = {{"readIops", 100}, {"writeIops", 50}, {"readMibPerSec", 4}, {"writeMibPerSec", 2},
                               {"readLatencyUs", 1000}, {"writeLatencyUs", 400}};
    ctrl(s)["lds"][1]["parameters"] = {{"ssdCacheType", 1}};
    ctrl(s)["cacheStats"] = {{"readHitPercent", 50}};
  });
  // Nothing has been collected yet, so the read fails until a start command has been accepted.
  EXPECT_EQ(read(0x01170600, 312, {2, 0}).status, 0x60);
  EXPECT_EQ(run(0x01170500, {0, 0, 0, 0, 0, 0, 2, 0}), kQdxStatInvalidParameter);  // interval 0
  EXPECT_EQ(run(0x01170500, {0, 0, 0, 0, 10, 0, 2, 0}), 0);
  EXPECT_EQ(run(0x01170500, {0, 0, 0, 0, 10, 0, 2, 0}), kQdxStatWrongState);
  Answer params = read(0x01170500, 4, {2});
  EXPECT_EQ(params.data, (std::vector<uint8_t>{10, 0, 6, 0}));
  advance(100);
  Answer cache = read(0x01170600, 312, {2, 0});
  ASSERT_EQ(cache.status, 0);
  uint32_t hostReads = 0, hits = 0, resetTiming = 0;
  std::memcpy(&hostReads, cache.data.data() + 52, 4);
  std::memcpy(&hits, cache.data.data() + 56, 4);
  std::memcpy(&resetTiming, cache.data.data() + 128, 4);
  // 100 reads per second over 100 seconds make 10000, and a hit rate of 50 percent makes 5000 of
  // them hits.
  EXPECT_EQ(hostReads, 10000u);
  EXPECT_EQ(hits, 5000u);
  EXPECT_EQ(resetTiming, 100u);
  // One entry per drive behind the cache, over the last interval.
  Answer vds = read(0x01170600, 8472, {4, 0});
  ASSERT_EQ(vds.status, 0);
  uint32_t entries = 0, readIos = 0, latency = 0;
  std::memcpy(&entries, vds.data.data() + 12, 4);
  std::memcpy(&latency, vds.data.data() + 280 + 4, 4);
  std::memcpy(&readIos, vds.data.data() + 280 + 16, 4);
  EXPECT_EQ(entries, 1u);
  EXPECT_EQ(vds.data[280], 0);
  // The entries of this answer cover the last interval of 10 seconds, not the whole run, so 100
  // reads per second give 1000.
  EXPECT_EQ(readIos, 1000u);
  // Both latencies share one word, reads in the upper 16 bits and writes in the lower.
  EXPECT_EQ(latency, (1000u << 16) | 400u);
  EXPECT_EQ(run(0x01170500, {1}), 0);
  EXPECT_EQ(run(0x01170500, {1}), kQdxStatWrongState);
}

TEST_F(CacheFwTest, StateValuesOutOfRangeAreRefused) {
  json s = state();
  // One above 65535 is already too much for the 16-bit latency in the statistics, so 70000 is
  // refused with a message that names the key.
  s["controllers"][0]["lds"][0]["io"] = {{"readLatencyUs", 70000}};
  std::string error;
  EXPECT_FALSE(hwsim::control::reset(s.dump(), &error));
  EXPECT_NE(error.find("readLatencyUs"), std::string::npos) << error;
  // Starts from a fresh copy so that each refusal comes from one bad value alone.
  s = state();
  // Target ids are 8 bits wide, so 255 is the largest that can be listed.
  s["controllers"][0]["preservedCacheOfMissingLds"] = {256};
  EXPECT_FALSE(hwsim::control::reset(s.dump(), &error));
  s = state();
  s["controllers"][0]["lds"][0]["splitMirror"] = {{"drives", "9"}};
  EXPECT_FALSE(hwsim::control::reset(s.dump(), &error));
  // Defaults are not written, so a state without them stays as it was.
  EXPECT_FALSE(state()["controllers"][0].contains("cacheStats"));
  EXPECT_FALSE(state()["controllers"][0]["lds"][0].contains("badBlocks"));
}

}  // namespace
