// CTRL/6: the SAS topology of the simulated IR adapter.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "hba/common/TopologyBytes_test.h"
#include "hwsim/Json.h"
#include "hba/ir/IrCacheUpdate.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTestSupport.h"
#include "hba/ir/IrTopology.h"
#include "hwsim/SimControl.h"

namespace irtest {
namespace {

constexpr uint32_t kIr = 0x04000000;

using hbatest::u16;
using hbatest::u64;

using IrTopology = IrLibTest;

struct Node {
  uint32_t at;
  bool expander;
};

// The nodes of a record, in order, as their own sizes lay them out.
std::vector<Node> nodes(const std::vector<uint8_t> &b) {
  std::vector<Node> out;
  uint32_t total = u16(b, 2), at = 200;
  while (at < total) {
    bool exp = b[at] == 2 || b[at] == 3;
    EXPECT_TRUE(exp || b[at] == 4) << "node type at " << at;
    if (!exp && b[at] != 4) break;
    out.push_back(Node{at, exp});
    at += exp ? 16 + 8u * b[at + 1] : 44;
  }
  EXPECT_EQ(at, total);
  return out;
}

uint64_t hexAddress(const nlohmann::json &j) { return std::stoull(j.get<std::string>(), nullptr, 16); }

TEST_F(IrTopology, AWidePortToTheBackplaneExpanderAndItsDevices) {
  fresh([&] {
    init();
    journalOn();
    Cmd c(AB_CTRL_CMD_TYPE, 6, kIr, 4096);
    ASSERT_EQ(c.send(), 0);
    const std::vector<uint8_t> &b = c.data;
    const uint32_t total = u16(b, 2);
    EXPECT_EQ(c.rec.dataSize, total);
    EXPECT_EQ(b[0], 1);
    ASSERT_EQ(b[7], 8) << "controller PHYs";
    // PHYs 0-3 form one wide port to one expander node.
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(i);
      if (i < 4) {
        EXPECT_EQ(b[9 + 8 * i], 2);
        EXPECT_EQ(b[8 + 8 * i], i) << "attached PHY";
        EXPECT_EQ(u16(b, 10 + 8 * i), 200);
      } else {
        EXPECT_EQ(b[9 + 8 * i], 0);
      }
    }
    std::vector<Node> all = nodes(b);
    ASSERT_FALSE(all.empty());
    ASSERT_TRUE(all[0].expander);
    const uint32_t ex = all[0].at;
    const uint8_t n = b[ex + 1];
    ASSERT_GT(n, 4);
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(b[ex + 16 + 8 * p], 1) << "link back to the controller";
      EXPECT_EQ(b[ex + 17 + 8 * p], p);
      EXPECT_EQ(u16(b, ex + 20 + 8 * p), 0);
    }
    // Every drive of the adapter and the backplane's SES device is one end
    // device, reached from an expander PHY that points at its node.
    nlohmann::json state;
    std::string error;
    ASSERT_TRUE(hwsim::control::readState(&state, &error)) << error;
    const nlohmann::json &adapter = state["adapters"][0];
    std::vector<uint64_t> expected = {hexAddress(adapter["enclosures"][0]["sasAddress"])};
    for (const nlohmann::json &d : adapter["drives"])
      if (d.contains("sasAddress")) expected.push_back(hexAddress(d["sasAddress"]));
    size_t ends = 0;
    for (const Node &node : all) {
      if (node.expander) continue;
      ++ends;
      EXPECT_EQ(b[node.at + 1], 1) << "one path";
      bool linked = false;
      for (int p = 0; p < n; ++p)
        linked = linked || (b[ex + 16 + 8 * p] == 4 && u16(b, ex + 20 + 8 * p) == node.at);
      EXPECT_TRUE(linked) << node.at;
    }
    EXPECT_EQ(ends, adapter["drives"].size() + 1);
    for (uint64_t address : expected) {
      size_t found = 0;
      for (const Node &node : all)
        if (!node.expander && u64(b, node.at + 12) == address) ++found;
      EXPECT_EQ(found, 1u) << std::hex << address;
    }
    // One REPORT GENERAL for the expander, one DISCOVER per expander PHY
    // not reached from the controller.
    size_t general = 0, discover = 0;
    for (const nlohmann::json &e : journal()) {
      if (!e.contains("smpFunction")) continue;
      if (e["smpFunction"] == 0x00) ++general;
      if (e["smpFunction"] == 0x10) ++discover;
    }
    EXPECT_EQ(general, 1u);
    EXPECT_EQ(discover, n - 4u);

    // One byte short: the first bytes, 0x800C and the whole length.
    Cmd shorter(AB_CTRL_CMD_TYPE, 6, kIr, total - 1);
    EXPECT_EQ(shorter.send(), 0x800C);
    EXPECT_EQ(shorter.rec.dataSize, total);
    EXPECT_EQ(std::memcmp(shorter.data.data(), b.data(), total - 1), 0);
    Cmd null(AB_CTRL_CMD_TYPE, 6, kIr, 0);
    null.rec.dataSize = 4096;
    EXPECT_EQ(null.send(), 0x800B);
  });
}

TEST_F(IrTopology, APulledDriveLeavesTheRecord) {
  std::string error;
  ASSERT_TRUE(hwsim::control::adapterDrive("pull", 0, 25, &error)) << error;
  fresh([&] {
    init();
    Cmd c(AB_CTRL_CMD_TYPE, 6, kIr, 4096);
    ASSERT_EQ(c.send(), 0);
    nlohmann::json state;
    std::string e;
    ASSERT_TRUE(hwsim::control::readState(&state, &e)) << e;
    const nlohmann::json &adapter = state["adapters"][0];
    uint64_t pulled = 0;
    for (const nlohmann::json &d : adapter["pulledDrives"])
      if (d["deviceId"] == 25) pulled = hexAddress(d["sasAddress"]);
    ASSERT_NE(pulled, 0u);
    size_t ends = 0;
    for (const Node &node : nodes(c.data)) {
      if (node.expander) continue;
      ++ends;
      EXPECT_NE(u64(c.data, node.at + 12), pulled);
    }
    EXPECT_EQ(ends, adapter["drives"].size() + 1);
  });
}

// Topologies built from the simulated adapter's enclosures: with eight
// adapter PHYs, enclosures 20 and 30 each take four of them as one wide
// port and enclosure 40 hangs behind 30 (its downstream wide port). In the
// loop, a cable joins the downstream PHYs of 20 and 40, so that 40 is
// reached from both sides and 20-40-30 closes a circle through the adapter.
struct TopologyCase {
  const char *name;
  bool loop;
};

constexpr uint64_t kExp20 = 0x500605b00e4d1c80, kExp30 = 0x500605b00e4d1c90, kExp40 = 0x500605b00e4d1ca0;

nlohmann::json cascadeFixture(bool loop) {
  nlohmann::json f = defaultFixture();
  nlohmann::json &a = f["adapters"][0];
  a["enclosures"][0]["expanderSasAddress"] = "0x500605b00e4d1c80";
  nlohmann::json e30 = a["enclosures"][0], e40 = a["enclosures"][0];
  e30["deviceId"] = 30;
  e30["slots"] = 4;
  e30["sasAddress"] = "0x500605b00e4d1c9e";
  e30["expanderSasAddress"] = "0x500605b00e4d1c90";
  e40["deviceId"] = 40;
  e40["slots"] = 2;
  e40["sasAddress"] = "0x500605b00e4d1cae";
  e40["expanderSasAddress"] = "0x500605b00e4d1ca0";
  if (loop) a["enclosures"][0]["cabledTo"] = 40;
  a["enclosures"].push_back(e30);
  a["enclosures"].push_back(e40);
  nlohmann::json d30 = a["drives"][0], d40 = a["drives"][0];
  d30["deviceId"] = 27;
  d30["enclosure"] = 30;
  d30["slot"] = 1;
  d30["serial"] = "WFL0C1E7";
  d30["sasAddress"] = "0x5000c500a1b2c327";
  d40["deviceId"] = 28;
  d40["enclosure"] = 40;
  d40["slot"] = 0;
  d40["serial"] = "WFL0C1E8";
  d40["sasAddress"] = "0x5000c500a1b2c328";
  a["drives"].push_back(d30);
  a["drives"].push_back(d40);
  return f;
}

class IrTopologyShapes : public IrLibTest, public ::testing::WithParamInterface<TopologyCase> {};

TEST_P(IrTopologyShapes, DepthFirstEachExpanderAndPhyOnce) {
  const bool loop = GetParam().loop;
  useFixture(cascadeFixture(loop));
  fresh([&] {
    init();
    journalOn();
    Cmd c(AB_CTRL_CMD_TYPE, 6, kIr, 8192);
    ASSERT_EQ(c.send(), 0);
    const std::vector<uint8_t> &b = c.data;
    const uint32_t total = u16(b, 2);
    EXPECT_EQ(c.rec.dataSize, total);
    const std::vector<Node> all = nodes(b);
    // Each expander is one node.
    std::map<uint64_t, uint32_t> expanderAt;
    std::map<uint64_t, uint32_t> endAt;
    for (const Node &n : all) {
      const uint64_t address = u64(b, n.at + (n.expander ? 8 : 12));
      auto &seenAt = n.expander ? expanderAt : endAt;
      EXPECT_EQ(seenAt.count(address), 0u) << "twice: " << std::hex << address;
      seenAt[address] = n.at;
    }
    ASSERT_EQ(expanderAt.size(), 3u);
    ASSERT_EQ(expanderAt.count(kExp20) + expanderAt.count(kExp30) + expanderAt.count(kExp40), 3u);
    // Adapter PHYs 0-3 reach 20, 4-7 reach 30, each over the PHY of its number.
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(b[9 + 8 * i], 2);
      EXPECT_EQ(b[8 + 8 * i], i % 4);
      EXPECT_EQ(u16(b, 10 + 8 * i), expanderAt[i < 4 ? kExp20 : kExp30]);
    }
    // Every expander-to-expander link is written from both ends: PHY p of
    // one node names the other node and PHY q, and PHY q there names p here.
    size_t links = 0;
    for (const auto &[address, at] : expanderAt) {
      for (uint32_t p = 0; p < b[at + 1]; ++p) {
        const uint8_t *e = &b[at + 16 + 8 * p];
        if (e[0] != 2 && e[0] != 3) continue;
        ++links;
        const uint32_t other = u16(b, at + 20 + 8 * p);
        ASSERT_TRUE(std::any_of(all.begin(), all.end(), [&](const Node &n) { return n.expander && n.at == other; }));
        const uint8_t q = e[1];
        ASSERT_LT(q, b[other + 1]);
        EXPECT_EQ(b[other + 17 + 8 * q], p) << std::hex << address << " PHY " << std::dec << p;
        EXPECT_EQ(u16(b, other + 20 + 8 * q), at);
      }
    }
    EXPECT_EQ(links, loop ? 16u : 8u) << "wide ports of four PHYs, counted from both ends";
    // Every drive and every SES device once, on an expander PHY that points at it.
    nlohmann::json state;
    std::string error;
    ASSERT_TRUE(hwsim::control::readState(&state, &error)) << error;
    const nlohmann::json &adapter = state["adapters"][0];
    std::vector<uint64_t> ends;
    for (const nlohmann::json &e : adapter["enclosures"]) ends.push_back(hexAddress(e["sasAddress"]));
    for (const nlohmann::json &d : adapter["drives"]) ends.push_back(hexAddress(d["sasAddress"]));
    EXPECT_EQ(endAt.size(), ends.size());
    for (uint64_t address : ends) EXPECT_EQ(endAt.count(address), 1u) << std::hex << address;
    // Depth first: the drive behind 40 is laid out before the drives of 30
    // (40 is reached before 30 is walked: through 30 in the chain, through
    // 20's cable in the loop), and behind 30's node.
    const uint32_t drive30 = endAt[0x5000c500a1b2c327], drive40 = endAt[0x5000c500a1b2c328];
    EXPECT_GT(drive40, expanderAt[kExp40]);
    if (loop)
      EXPECT_LT(drive40, drive30) << "40 walked from 20's cable before 30";
    else
      EXPECT_LT(drive30, drive40) << "30's drives, then the expander behind it";
    // The firmware saw one REPORT GENERAL per expander and no PHY discovered
    // twice; the PHYs the adapter reaches are never asked for.
    std::map<uint64_t, size_t> general;
    std::map<std::pair<uint64_t, int>, size_t> discovered;
    for (const nlohmann::json &e : journal()) {
      if (!e.contains("smpFunction")) continue;
      const uint64_t address = hexAddress(e["sasAddress"]);
      if (e["smpFunction"] == 0x00) ++general[address];
      if (e["smpFunction"] == 0x10) ++discovered[{address, e["smpPhy"].get<int>()}];
    }
    EXPECT_EQ(general, (std::map<uint64_t, size_t>{{kExp20, 1}, {kExp30, 1}, {kExp40, 1}}));
    for (const auto &[key, count] : discovered) EXPECT_EQ(count, 1u) << std::hex << key.first << " PHY " << key.second;
    // 20: 4 up, 12 slots, 4 down, SES; 30: 4 + 4 + 4 + 1; 40: 4 + 2 + 4 + 1.
    EXPECT_EQ(discovered.size(), (21u - 4) + (13u - 4) + 11u);
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(discovered.count({kExp20, p}), 0u);
      EXPECT_EQ(discovered.count({kExp30, p}), 0u);
    }

    // One byte short: what fits, 0x800C and the whole size.
    Cmd shorter(AB_CTRL_CMD_TYPE, 6, kIr, total - 1);
    EXPECT_EQ(shorter.send(), 0x800C);
    EXPECT_EQ(shorter.rec.dataSize, total);
    EXPECT_EQ(std::memcmp(shorter.data.data(), b.data(), total - 1), 0);
  });
}

INSTANTIATE_TEST_SUITE_P(Shapes, IrTopologyShapes,
                         ::testing::Values(TopologyCase{"Cascade", false}, TopologyCase{"Loop", true}),
                         [](const ::testing::TestParamInfo<TopologyCase> &i) { return std::string(i.param.name); });

// The backplane with a second expander on adapter PHYs 4-7; drive 21 is
// dual-ported, its second port on the second expander's PHY of its slot.
TEST_F(IrTopology, ADualPortedDriveOnTwoExpandersIsOneNodeWithBothAddresses) {
  constexpr uint64_t kFirst = 0x500605b00e4d1c80, kSecond = 0x500605b00e4d1cb0;
  constexpr uint64_t kPortA = 0x5000c500a1b2c321, kPortB = 0x5000c500a1b2d321;
  nlohmann::json f = defaultFixture();
  nlohmann::json &a = f["adapters"][0];
  a["enclosures"][0]["expanderSasAddress"] = "0x500605b00e4d1c80";
  a["enclosures"][0]["secondExpanderSasAddress"] = "0x500605b00e4d1cb0";
  ASSERT_EQ(a["drives"][0]["deviceId"], 21);
  ASSERT_EQ(a["drives"][0]["sasAddress"], "0x5000c500a1b2c321");
  a["drives"][0]["secondSasAddress"] = "0x5000c500a1b2d321";
  a["drives"][0]["secondHandle"] = 60;
  useFixture(f);
  fresh([&] {
    init();
    journalOn();
    Cmd c(AB_CTRL_CMD_TYPE, 6, kIr, 8192);
    ASSERT_EQ(c.send(), 0);
    const std::vector<uint8_t> &b = c.data;
    const uint32_t total = u16(b, 2);
    std::map<uint64_t, uint32_t> expanderAt;
    std::vector<uint32_t> withTwo;
    size_t ends = 0;
    for (const Node &n : nodes(b)) {
      if (n.expander) {
        expanderAt[u64(b, n.at + 8)] = n.at;
        continue;
      }
      ++ends;
      EXPECT_NE(u64(b, n.at + 12), kPortB) << "the second port is never a node of its own";
      if (b[n.at + 1] == 2) withTwo.push_back(n.at);
      else EXPECT_EQ(b[n.at + 1], 1);
    }
    ASSERT_EQ(expanderAt.size(), 2u);
    ASSERT_EQ(expanderAt.count(kFirst) + expanderAt.count(kSecond), 2u);
    EXPECT_EQ(ends, 7u) << "six drives and the SES device";
    ASSERT_EQ(withTwo.size(), 1u);
    const uint32_t drive = withTwo[0];
    EXPECT_EQ(u64(b, drive + 12), kPortA);
    EXPECT_EQ(u64(b, drive + 28), kPortB);
    // The library's drive entry knows both ports; the node carries its id.
    ir::CABCtrl *ctrl = ir::gABSystemIR.GetCtrl(kIr);
    ASSERT_NE(ctrl, nullptr);
    // Read as one reader: the library's own thread may rebuild the cache.
    std::vector<ir::AB_IR_PD_INFO_S> matching = ir::UnderReadAccess([&] {
      std::vector<ir::AB_IR_PD_INFO_S> v;
      for (uint32_t i = 0; i < ctrl->pdInfo.m_count; ++i) {
        const ir::AB_IR_PD_INFO_S &pd = ctrl->pdInfo.m_irPdInfo[i];
        if (pd.sasAddress[0] == kPortA || pd.sasAddress[1] == kPortB) v.push_back(pd);
      }
      return v;
    });
    ASSERT_EQ(matching.size(), 1u);
    EXPECT_EQ(matching[0].sasAddress[1], kPortB);
    EXPECT_EQ(u16(b, drive + 2), matching[0].deviceId);
    // Adapter PHYs 4-7 are the second wide port; slot 0 of both expanders
    // leads to the one node.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(u16(b, 10 + 8 * i), expanderAt[i < 4 ? kFirst : kSecond]) << i;
    for (uint64_t x : {kFirst, kSecond}) {
      EXPECT_EQ(b[expanderAt[x] + 16 + 8 * 4], 4) << std::hex << x;
      EXPECT_EQ(u16(b, expanderAt[x] + 20 + 8 * 4), drive) << std::hex << x;
    }
    size_t discover = 0;
    for (const nlohmann::json &e : journal())
      if (e.contains("smpFunction") && e["smpFunction"] == 0x10) ++discover;
    EXPECT_EQ(discover, 2 * (21u - 4));
    Cmd shorter(AB_CTRL_CMD_TYPE, 6, kIr, total - 1);
    EXPECT_EQ(shorter.send(), 0x800C);
    EXPECT_EQ(shorter.rec.dataSize, total);
  });
}

// A record with no room for the next node is not the topology: the walk
// fails, and no PHY entry, the adapter's or an expander's, points at a
// node that was never written. Adapter 1's drives hang on its PHYs,
// adapter 0's behind its backplane; in the cascade, expander 30 hangs on
// adapter PHYs and expander 40 behind 30, with 30's SES device after it,
// for which the room left would do.
TEST_F(IrTopology, ANodeWithoutRoomFailsTheWalk) {
  struct Row {
    const char *what;
    bool cascade;
    uint32_t ctrl;
    uint64_t expander;  // the node cut (its address), else the first end device
    uint32_t room;      // bytes of room from the cut node's start
  } rows[] = {
      {"an adapter PHY's drive", false, 0x04000001, 0, 44},
      {"an expander PHY's drive", false, kIr, 0, 44},
      {"an adapter PHY's expander", true, kIr, kExp30, 15},
      {"an expander PHY's expander without room for its PHYs", true, kIr, kExp40, 60},
  };
  for (const Row &r : rows) {
    useFixture(r.cascade ? cascadeFixture(false) : defaultFixture());
    fresh([&] {
      init();
      Cmd whole(AB_CTRL_CMD_TYPE, 6, r.ctrl, 8192);
      ASSERT_EQ(whole.send(), 0) << r.what;
      uint32_t cut = 0;
      for (const Node &n : nodes(whole.data)) {
        const bool match = r.expander ? n.expander && u64(whole.data, n.at + 8) == r.expander : !n.expander;
        if (match && cut == 0) cut = n.at;
      }
      ASSERT_NE(cut, 0u) << r.what;
      Cmd c(AB_CTRL_CMD_TYPE, 6, r.ctrl, 8192);
      ir::CTopologyDiscovery walker(&c.rec, cut + r.room);
      EXPECT_EQ(walker.GetTopologyInfo(&c.rec), 0x800Bu) << r.what;
      EXPECT_EQ(hbatest::pointersToNoNode(c.data), 0u) << r.what;
      EXPECT_LE(u16(c.data, 2), cut + r.room) << r.what;
      size_t ofTheCut = 0;
      for (const Node &n : nodes(c.data)) ofTheCut += n.expander && u64(c.data, n.at + 8) == r.expander;
      EXPECT_EQ(ofTheCut, 0u) << r.what << ": a node of the expander cut";
    });
  }
}

// The drive list gives the end devices their ids: one that cannot be read
// (the drive cache could not be built whole) fails the topology with its
// status rather than naming every drive "not in the list"; a whole list
// again gives the record.
TEST_F(IrTopology, ADriveListThatCannotBeReadFailsTheTopology) {
  hook({{"adapter", 0}, {"function", "0x04"}, {"page", "sasDevice.0"}, {"action", 1}, {"iocStatus", "0x0004"},
        {"count", 1}});
  fresh([&] {
    init();
    Cmd c(AB_CTRL_CMD_TYPE, 6, kIr, 8192);
    EXPECT_EQ(c.send(), 0x4004);
    ir::CABCtrl *ctrl = ir::gABSystemIR.GetCtrl(kIr);
    ASSERT_NE(ctrl, nullptr);
    ASSERT_EQ(ir::UpdateCtrlCache(ctrl), 0u);
    Cmd again(AB_CTRL_CMD_TYPE, 6, kIr, 8192);
    ASSERT_EQ(again.send(), 0);
    size_t named = 0;
    for (const Node &n : nodes(again.data)) named += !n.expander && u16(again.data, n.at + 2) != 0xFFFF;
    EXPECT_EQ(named, 7u) << "the drives and the SES device, each with its id";
  });
}

}  // namespace
}  // namespace irtest
