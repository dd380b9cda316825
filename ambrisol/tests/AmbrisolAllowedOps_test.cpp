// Allowed operations of drives, virtual drives and the configuration as the
// firmware answers them and as the library computes them when it does not,
// and the free space of arrays.
#include <cstring>

#include <algorithm>

#include <gtest/gtest.h>

#include "ambrisol/tests/LibSession.h"
#include "hwsim/Json.h"
#include "ambrisol/AbConfigRecords.h"

using abtest::Command;
using nlohmann::json;

namespace {


class AllowedOpsTest : public abtest::LibTest {
 protected:
  // The firmware refuses the allowed-operations queries: the library
  // computes the answers itself.
  void firmwareWithoutAllowedOps() {
    for (const char *op : {"0x020A0000", "0x030B0000", "0x030B0100"}) hook({{"opcode", op}, {"status", 1}});
  }
  int pdOps(uint16_t dev, uint32_t *word) {
    Command c(AB_PD_CMD_TYPE, AB_PD_GET_ALLOWED_OPS, kMgmt, 4);
    c.rec.pdDeviceId = dev;
    int rc = c.send();
    *word = c.u32(0);
    return rc;
  }
  uint32_t pdOps(uint16_t dev) {
    uint32_t w = 0;
    EXPECT_EQ(pdOps(dev, &w), 0) << dev;
    return w;
  }
  uint32_t ldOps(uint8_t target) {
    Command c(AB_LD_CMD_TYPE, AB_LD_GET_ALLOWED_OPS, kMgmt, 4);
    c.rec.ldTargetId = target;
    EXPECT_EQ(c.send(), 0) << int(target);
    return c.u32(0);
  }
  void driveState(uint16_t dev, const char *state) {
    edit([&](json &s) {
      for (json &d : s["controllers"][0]["drives"])
        if (d["deviceId"] == dev) d["state"] = state;
      return true;
    });
  }
  void ldState(int index, int state) {
    edit([&](json &s) {
      s["controllers"][0]["lds"][index]["state"] = state;
      return true;
    });
  }
};

TEST_F(AllowedOpsTest, DriveOperationsComputedFromStateConfigurationAndControllerRules) {
  ASSERT_EQ(init(), 0);
  firmwareWithoutAllowedOps();
  EXPECT_EQ(pdOps(252), 1u << 11);  // the enclosure: locate only
  // Unconfigured good in an enclosure: make bad (3), make spare (5), locate (11).
  EXPECT_EQ(pdOps(11), (1u << 3) | (1u << 5) | (1u << 11));
  EXPECT_EQ(pdOps(10), (1u << 6) | (1u << 11));  // the hot spare
  EXPECT_EQ(pdOps(8), (1u << 1) | (1u << 2) | (1u << 11));  // online in a RAID 1
  // Offline in a degraded RAID 5 it is as large as: online, failed, missing,
  // rebuild, locate.
  driveState(12, "Offline");
  ldState(1, 2);
  EXPECT_EQ(pdOps(12), (1u << 0) | (1u << 2) | (1u << 8) | (1u << 9) | (1u << 11));
  driveState(13, "Rebuild");
  EXPECT_EQ(pdOps(13), (1u << 10) | (1u << 11));
  // An array with a missing member that drive 11 is large enough to replace.
  edit([](json &s) {
    s["controllers"][0]["arrays"][1]["drives"] = json::array({12, 13, 65535});
    return true;
  });
  EXPECT_EQ(pdOps(11), (1u << 3) | (1u << 5) | (1u << 7) | (1u << 11));
  // The controller forbids forcing good/bad and replacing missing drives.
  patch({{"opcode", "0x01010000"}, {"offset", 1516}, {"hex", "30"}, {"mask", "30"}});
  EXPECT_EQ(pdOps(11), (1u << 5) | (1u << 11));
  driveState(12, "Offline");
  EXPECT_EQ(pdOps(12), (1u << 0) | (1u << 2) | (1u << 9) | (1u << 11));
}

TEST_F(AllowedOpsTest, TheFirmwareAnswerWinsAndAMissingDeviceIsReported) {
  ASSERT_EQ(init(), 0);
  // What the firmware allows an unconfigured good drive: bad, spare,
  // locate, and its own bits above 11 (clear, erase).
  EXPECT_EQ(pdOps(11), (1u << 3) | (1u << 5) | (1u << 11) | (1u << 12) | (1u << 24));
  EXPECT_EQ(pdOps(252), 1u << 11);  // the enclosure
  uint32_t w = 0xFFFFFFFF;
  EXPECT_EQ(pdOps(99, &w), 12);  // no such device
  EXPECT_EQ(w, 0u);
  hook({{"opcode", "0x020A0000"}, {"status", 12}, {"count", 1}});
  EXPECT_EQ(pdOps(11, &w), 12);
  hook({{"opcode", "0x020A0000"}, {"status", 0}, {"count", 1}});
  EXPECT_EQ(pdOps(11, &w), 0);
  EXPECT_EQ(w, 0u);  // what the firmware said (nothing)
  EXPECT_EQ(Command(AB_PD_CMD_TYPE, AB_PD_GET_ALLOWED_OPS, kMgmt, 3).send(), 0x800C);
}

TEST_F(AllowedOpsTest, VirtualDriveOperations) {
  ASSERT_EQ(init(), 0);
  firmwareWithoutAllowedOps();
  // Optimal, nothing running, alone on its array, reconstruction supported:
  // bits 0, 2, 4 and 5.
  EXPECT_EQ(ldOps(0), 0x35u);
  EXPECT_EQ(ldOps(1), 0x35u);
  // Whether a reconstruction runs cannot be read: reconstruction is not allowed.
  hook({{"opcode", "0x03010000"}, {"status", 3}, {"count", 1}});
  EXPECT_EQ(ldOps(0), 0x25u);
  // Initialisation running.
  patch({{"opcode", "0x03020000"}, {"offset", 264}, {"hex", "04"}});
  EXPECT_EQ(ldOps(0) & 0x3F, 0x02u);
}

TEST_F(AllowedOpsTest, ReconstructionNeedsTheArrayAloneAndNothingRunning) {
  // Two virtual drives share array 0.
  json f = abtest::defaultFixture();
  f["controllers"][0]["arrays"][0]["size"] = 2000000;
  f["controllers"][0]["lds"][0]["spans"][0]["blocks"] = 1000000;
  json second = f["controllers"][0]["lds"][0];
  second["targetId"] = 2;
  second["name"] = "logs";
  second["spans"][0]["start"] = 1000000;
  f["controllers"][0]["lds"].push_back(second);
  resetTo(f.dump());
  ASSERT_EQ(init(), 0);
  firmwareWithoutAllowedOps();
  EXPECT_EQ(ldOps(0), 0x25u);
  EXPECT_EQ(ldOps(2), 0x25u);
  EXPECT_EQ(ldOps(1), 0x35u);
  // A reconstruction running anywhere on the controller: bit 4 for none.
  patch({{"opcode", "0x03020000"}, {"offset", 264}, {"hex", "08"}});
  EXPECT_EQ(ldOps(1) & 0x10, 0u);
}

// Buffers too short for the answer are refused with 0x800C before anything
// is written into them or sent, whether the firmware computes the words or
// the library does.
TEST_F(AllowedOpsTest, ShortBuffersAreRefusedUntouched) {
  ASSERT_EQ(init(), 0);
  const struct {
    const char *what;
    uint8_t group, cmd;
    size_t size;
    bool libraryComputes;
  } rows[] = {
      {"LD/14", AB_LD_CMD_TYPE, AB_LD_GET_ALLOWED_OPS, 3, false},
      {"LD/14 computed", AB_LD_CMD_TYPE, AB_LD_GET_ALLOWED_OPS, 3, true},
      {"CTRL/23", AB_CTRL_CMD_TYPE, AB_CTRL_GET_ALL_LDS_ALLOWED_OPS, 3, false},
      {"CTRL/23 computed", AB_CTRL_CMD_TYPE, AB_CTRL_GET_ALL_LDS_ALLOWED_OPS, 3, true},
      {"CTRL/23 computed, one byte short", AB_CTRL_CMD_TYPE, AB_CTRL_GET_ALL_LDS_ALLOWED_OPS,
       sizeof(AB_ALL_LD_ALLOWED_OPS_S) - 1, true},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    if (r.libraryComputes) firmwareWithoutAllowedOps();
    journalOn();
    Command c(r.group, r.cmd, kMgmt, r.size);
    c.rec.ldTargetId = 1;
    std::fill(c.data.begin(), c.data.end(), 0xA5);
    EXPECT_EQ(c.send(), 0x800C);
    EXPECT_EQ(std::count(c.data.begin(), c.data.end(), 0xA5), static_cast<long>(r.size));
    EXPECT_TRUE(journal().empty()) << journal().dump();
  }
}

TEST_F(AllowedOpsTest, AllVirtualDrivesAndTheConfiguration) {
  ASSERT_EQ(init(), 0);
  EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ALL_LDS_ALLOWED_OPS, kMgmt, 2051).send(), 0x800C);
  Command all(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ALL_LDS_ALLOWED_OPS, kMgmt, sizeof(AB_ALL_LD_ALLOWED_OPS_S));
  // The firmware's words, by target id, are those it gives one by one.
  journalOn();
  ASSERT_EQ(all.send(), 0);
  auto sent = dcmds(0x030B0100);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["mbox"], abtest::mbox({1}));  // the controller numbers 256 virtual drives
  EXPECT_EQ(sent[0]["length"], 1032);
  const auto &a = all.as<AB_ALL_LD_ALLOWED_OPS_S>();
  ASSERT_EQ(a.count, 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(a.entry[i].targetId, i);
    EXPECT_EQ(a.entry[i].allowedOps, ldOps(static_cast<uint8_t>(i))) << i;
    EXPECT_NE(a.entry[i].allowedOps, 0u) << i;
  }
  // Computed by the library.
  firmwareWithoutAllowedOps();
  ASSERT_EQ(all.send(), 0);
  ASSERT_EQ(a.count, 2u);
  EXPECT_EQ(a.entry[0].targetId, 0u);
  EXPECT_EQ(a.entry[0].allowedOps, 0x35u);
  EXPECT_EQ(a.entry[1].targetId, 1u);
  EXPECT_EQ(a.entry[1].allowedOps, 0x35u);

  // The firmware answers the configuration's allowed operations itself.
  Command fw(AB_CONFIG_CMD_TYPE, AB_CONFIG_GET_ALLOWED_OPS, kMgmt, 4);
  ASSERT_EQ(fw.send(), 0);
  json s = state();
  std::string kept = s["controllers"][0]["records"]["cfgAllowedOps"]["hex"];
  EXPECT_EQ(abtest::hex(fw.data.data(), 4), kept);
  // Computed: virtual drives exist (1) and unconfigured drives allow a new one (0).
  hook({{"opcode", "0x04070000"}, {"status", 2}});
  Command computed(AB_CONFIG_CMD_TYPE, AB_CONFIG_GET_ALLOWED_OPS, kMgmt, 4);
  ASSERT_EQ(computed.send(), 0);
  EXPECT_EQ(computed.u32(0), 3u);
  // A reconstruction running: no new virtual drive.
  patch({{"opcode", "0x03020000"}, {"offset", 264}, {"hex", "08"}});
  ASSERT_EQ(computed.send(), 0);
  EXPECT_EQ(computed.u32(0), 2u);
  EXPECT_EQ(Command(AB_CONFIG_CMD_TYPE, AB_CONFIG_GET_ALLOWED_OPS, kMgmt, 3).send(), 0x800C);
}

class ArrayInfoTest : public abtest::LibTest {
 protected:
  // Array 5 of four drives of 1 000 000 blocks each; virtual drive 3 uses
  // blocks 0..399 999, virtual drive 4 blocks 402 000..402 999.
  void SetUp() override {
    LibTest::SetUp();
    json f = abtest::defaultFixture();
    json &c = f["controllers"][0];
    c["arrays"].push_back({{"ref", 5}, {"size", 1000000}, {"drives", {11, 15, 16, 17}}});
    json ld = c["lds"][1];
    ld["targetId"] = 3;
    ld["raidLevel"] = 5;
    ld["stripSizeCode"] = 7;
    ld["spans"] = json::array({{{"array", 5}, {"start", 0}, {"blocks", 400000}}});
    c["lds"].push_back(ld);
    resetTo(f.dump());
  }
  Command info(uint16_t ref) {
    Command c(AB_CONFIG_CMD_TYPE, AB_CONFIG_GET_ARRAY_INFO, kMgmt, sizeof(AB_ARRAY_INFO_S));
    c.rec.ldTargetId = ref;
    EXPECT_EQ(c.send(), 0);
    return c;
  }
};

TEST_F(ArrayInfoTest, UsedAndFreeSegments) {
  ASSERT_EQ(init(), 0);
  Command c = info(5);
  const auto &a = c.as<AB_ARRAY_INFO_S>();
  EXPECT_EQ(a.array.arrayRef, 5);
  EXPECT_EQ(a.rawCapacity, 4000000u);
  EXPECT_EQ(a.usedCapacity, 1600000u);
  ASSERT_EQ(a.usedCount, 1u);
  EXPECT_EQ(a.usedSeg[0].targetId, 3);
  EXPECT_EQ(a.usedSeg[0].raidLevel, 5);
  ASSERT_EQ(a.freeCount, 1u);
  EXPECT_EQ(a.freeSeg[0].startBlock, 400000u);
  EXPECT_EQ(a.freeSeg[0].numBlocks, 600000u);

  // A gap below 2048 blocks after stripe rounding is not free space; the
  // tail always is.
  edit([](json &s) {
    json ld = s["controllers"][0]["lds"][2];
    ld["targetId"] = 4;
    ld["spans"] = json::array({{{"array", 5}, {"start", 402000}, {"blocks", 1000}}});
    s["controllers"][0]["lds"].push_back(ld);
    return true;
  });
  Command two = info(5);
  ASSERT_EQ(two.as<AB_ARRAY_INFO_S>().usedCount, 2u);
  ASSERT_EQ(two.as<AB_ARRAY_INFO_S>().freeCount, 1u);
  EXPECT_EQ(two.as<AB_ARRAY_INFO_S>().freeSeg[0].startBlock, 403000u);
  EXPECT_EQ(two.as<AB_ARRAY_INFO_S>().freeSeg[0].numBlocks, 597000u);
  // As many virtual drives as the array may carry: no free segment.
  patch({{"opcode", "0x01010000"}, {"offset", 1928}, {"hex", "02"}});
  EXPECT_EQ(info(5).as<AB_ARRAY_INFO_S>().freeCount, 0u);
}

TEST_F(ArrayInfoTest, FreeSegmentsOfAnUnreadLimitAreNotKnown) {
  // How many virtual drives the array may carry comes from the controller
  // information: when it cannot be read, no default stands for it; the
  // array's record and used segments are still given.
  ASSERT_EQ(init(), 0);
  hook({{"opcode", "0x01010000"}, {"controller", 0}, {"status", 3}, {"count", 1}});
  Command c(AB_CONFIG_CMD_TYPE, AB_CONFIG_GET_ARRAY_INFO, kMgmt, sizeof(AB_ARRAY_INFO_S));
  c.rec.ldTargetId = 5;
  EXPECT_EQ(c.send(), 3);
  const auto &a = c.as<AB_ARRAY_INFO_S>();
  EXPECT_EQ(a.array.arrayRef, 5);
  EXPECT_EQ(a.usedCount, 1u);
  EXPECT_EQ(a.freeCount, 0u);
  // Read again, the limit is known and the free segment is given.
  EXPECT_EQ(info(5).as<AB_ARRAY_INFO_S>().freeCount, 1u);
}

TEST_F(ArrayInfoTest, FullArraysUnknownReferencesAndShortBuffers) {
  ASSERT_EQ(init(), 0);
  Command full = info(0);
  EXPECT_EQ(full.as<AB_ARRAY_INFO_S>().rawCapacity, full.as<AB_ARRAY_INFO_S>().usedCapacity);
  EXPECT_EQ(full.as<AB_ARRAY_INFO_S>().freeCount, 0u);
  Command unknown = info(9);
  EXPECT_EQ(unknown.data, std::vector<uint8_t>(sizeof(AB_ARRAY_INFO_S), 0));
  EXPECT_EQ(Command(AB_CONFIG_CMD_TYPE, AB_CONFIG_GET_ARRAY_INFO, kMgmt, sizeof(AB_ARRAY_INFO_S) - 1).send(), 0x800C);
}

}  // namespace
