// CTRL/6 of the IT library: the topology record from the expander pages
// and the drive cache, with one REPORT GENERAL per expander and no SMP
// DISCOVER.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "hba/common/TopologyBytes_test.h"
#include "hwsim/Json.h"
#include "hba/it/ItCache.h"
#include "hba/it/ItSystem.h"
#include "hba/it/ItTestSupport.h"
#include "hba/it/ItTopology.h"
#include "hwsim/SimControl.h"

namespace ittest {
namespace {

constexpr uint32_t kIt = 0x05000000;

using hbatest::u16;
using hbatest::u64;
uint64_t hexAddress(const nlohmann::json &j) { return std::stoull(j.get<std::string>(), nullptr, 16); }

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

// What the firmware was asked during the command.
struct Asked {
  size_t reportGeneral = 0, discover = 0, expanderPage0 = 0, expanderPage1 = 0;
};
Asked asked(const nlohmann::json &journal) {
  Asked a;
  for (const nlohmann::json &e : journal) {
    if (e.contains("smpFunction")) {
      if (e["smpFunction"] == 0x00) ++a.reportGeneral;
      if (e["smpFunction"] == 0x10) ++a.discover;
    }
    if (e.contains("page") && e.contains("action") && e["action"] != 0) {
      const std::string page = e["page"].get<std::string>();
      if (page.find("xpander") != std::string::npos || page.find("17") != std::string::npos) {
        if (page.back() == '0') ++a.expanderPage0;
        if (page.back() == '1') ++a.expanderPage1;
      }
    }
  }
  return a;
}

const nlohmann::json &itAdapterState(const nlohmann::json &state) {
  for (const nlohmann::json &a : state["adapters"])
    if (a["adapterType"] == 7) return a;
  return state["adapters"][0];
}

using ItTopology = ItLibTest;

constexpr uint64_t kBackplane = 0x500605b00e4d3b7f;

// Checks the record of the default IT adapter: PHYs 0-3 one wide port to
// the backplane's expander, every drive and the SES device one end device
// with the drive cache's device id. Returns the expander node's offset.
uint32_t checkDefaultRecord(const std::vector<uint8_t> &b) {
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[7], 16) << "adapter PHYs";
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b[9 + 8 * i], i < 4 ? 2 : 0);
    if (i < 4) {
      EXPECT_EQ(b[8 + 8 * i], i) << "attached PHY";
      EXPECT_EQ(u16(b, 10 + 8 * i), 200);
    }
  }
  const std::vector<Node> all = nodes(b);
  if (all.empty() || !all[0].expander) return 0;
  const uint32_t ex = all[0].at;
  EXPECT_EQ(u64(b, ex + 8), kBackplane);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(b[ex + 16 + 8 * p], 1) << "link back to the adapter";
    EXPECT_EQ(b[ex + 17 + 8 * p], p);
    EXPECT_EQ(u16(b, ex + 20 + 8 * p), 0);
  }
  return ex;
}

TEST_F(ItTopology, TheBackplaneFromItsExpanderPagesAndTheDriveCache) {
  fresh([&] {
    initIt();
    journalOn();
    const size_t before = journal().size();
    Cmd c(AB_CTRL_CMD_TYPE, 6, kIt, 8192);
    ASSERT_EQ(send(c), 0);
    const std::vector<uint8_t> &b = c.data;
    const uint32_t total = u16(b, 2);
    EXPECT_EQ(c.rec.dataSize, total);
    const uint32_t ex = checkDefaultRecord(b);
    ASSERT_NE(ex, 0u);
    EXPECT_EQ(nodes(b).size(), 5u) << "the expander, three drives, the SES device";
    const uint8_t n = b[ex + 1];
    ASSERT_EQ(n, 17) << "the expander's PHY count from REPORT GENERAL";
    EXPECT_EQ(b[ex + 4], 0x44) << "SMP target and SMP initiator of the adapter's PHY connection";
    // Every SAS drive and the SES device once, with its cache device id and
    // the SSP target bit of its device information; the NVMe device is not
    // a SAS node.
    nlohmann::json state;
    std::string error;
    ASSERT_TRUE(hwsim::control::readState(&state, &error)) << error;
    const nlohmann::json &adapter = itAdapterState(state);
    std::vector<uint64_t> expected = {hexAddress(adapter["enclosures"][0]["sasAddress"])};
    for (const nlohmann::json &d : adapter["drives"])
      if (d["interface"] != "PCIe") expected.push_back(hexAddress(d["sasAddress"]));
    const it::CABCtrl *ctrl = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(ctrl, nullptr);
    for (uint64_t address : expected) {
      SCOPED_TRACE(address);
      size_t found = 0;
      for (const Node &node : nodes(b)) {
        if (node.expander || u64(b, node.at + 12) != address) continue;
        ++found;
        EXPECT_EQ(b[node.at + 1], 1) << "one path";
        EXPECT_EQ(b[node.at + 4], 0x10) << "SSP target";
        it::AB_IT_PD_INFO_S pd{};
        bool cached = false;
        for (uint32_t k = 0; k < ctrl->pdInfo.m_count && !cached; ++k)
          if (ctrl->pdInfo.m_itPdInfo[k].sasAddress[0] == address) pd = ctrl->pdInfo.m_itPdInfo[k], cached = true;
        ASSERT_TRUE(cached);
        EXPECT_EQ(u16(b, node.at + 2), pd.deviceId);
        bool linked = false;
        for (int p = 4; p < n; ++p)
          linked = linked || (b[ex + 16 + 8 * p] == 4 && u16(b, ex + 20 + 8 * p) == node.at);
        EXPECT_TRUE(linked);
      }
      EXPECT_EQ(found, 1u);
    }
    // One REPORT GENERAL, no DISCOVER, one expander page 1 per PHY the
    // adapter does not reach, expander page 0 until the expander's address.
    nlohmann::json j = journal();
    nlohmann::json mine = nlohmann::json::array();
    for (size_t k = before; k < j.size(); ++k) mine.push_back(j[k]);
    const Asked a = asked(mine);
    EXPECT_EQ(a.reportGeneral, 1u);
    EXPECT_EQ(a.discover, 0u);
    EXPECT_EQ(a.expanderPage1, n - 4u);
    EXPECT_EQ(a.expanderPage0, 1u);

    // One byte short: what fits, 0x800C and the whole length; no buffer 0x800B.
    Cmd shorter(AB_CTRL_CMD_TYPE, 6, kIt, total - 1);
    EXPECT_EQ(send(shorter), 0x800C);
    EXPECT_EQ(shorter.rec.dataSize, total);
    EXPECT_EQ(std::memcmp(shorter.data.data(), b.data(), total - 1), 0);
    Cmd null(AB_CTRL_CMD_TYPE, 6, kIt, 0);
    null.rec.dataSize = 8192;
    EXPECT_EQ(send(null), 0x800B);
  });
}

// Failures of the expander pages, each from the simulated firmware: the
// record keeps what was found and the command answers the page's status.
struct PageFailure {
  const char *name;
  const char *page;
  int64_t address;  // -1 any
  uint32_t status;
  int typedPhys;  // expander PHY entries with a device type after the walk
  size_t nodes;
};

class ItTopologyFailures : public ItLibTest, public ::testing::WithParamInterface<PageFailure> {};

TEST_P(ItTopologyFailures, TheWalkEndsWithThePagesStatus) {
  const PageFailure &f = GetParam();
  fresh([&] {
    initIt();
    nlohmann::json h = {{"adapter", 2}, {"function", "0x04"}, {"page", f.page}, {"iocStatus", "0x0022"}};
    if (f.address >= 0) h["address"] = f.address;
    hook(h);
    Cmd c(AB_CTRL_CMD_TYPE, 6, kIt, 8192);
    EXPECT_EQ(send(c), static_cast<int>(f.status));
    const std::vector<uint8_t> &b = c.data;
    const uint32_t ex = checkDefaultRecord(b);
    ASSERT_NE(ex, 0u);
    ASSERT_EQ(b[ex + 1], 17) << "the node keeps its PHY count";
    int typed = 0;
    for (int p = 4; p < 17; ++p) typed += b[ex + 16 + 8 * p] != 0;
    EXPECT_EQ(typed, f.typedPhys);
    EXPECT_EQ(nodes(b).size(), f.nodes);
    EXPECT_EQ(c.rec.dataSize, u16(b, 2));
  });
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ItTopologyFailures,
    ::testing::Values(
        // No expander page 0 carries the address: no PHY is examined.
        PageFailure{"NoExpanderPage0", "sasExpander.0", -1, 0x4022, 0, 1},
        // PHY 5's page 1 fails: PHY 4 was read, the rest not.
        PageFailure{"Page1OfPhy5", "sasExpander.1", 0x10050011, 0x4022, 1, 2}),
    [](const ::testing::TestParamInfo<PageFailure> &i) { return std::string(i.param.name); });

// The backplane with a second expander on adapter PHYs 4-7; the drive in
// slot 0 is dual-ported, its second port on the second expander.
nlohmann::json dualPortedFixture() {
  nlohmann::json f = irtest::defaultFixture();
  for (nlohmann::json &a : f["adapters"]) {
    if (a["adapterType"] != 7) continue;
    a["enclosures"][0]["secondExpanderSasAddress"] = "0x500605b00e4d3bb0";
    EXPECT_EQ(a["drives"][0]["sasAddress"], "0x5000c500a1b2e501");
    a["drives"][0]["secondSasAddress"] = "0x5000c500a1b2f501";
    a["drives"][0]["secondHandle"] = 60;
  }
  return f;
}

TEST_F(ItTopology, ADualPortedDriveSeenThroughItsSecondPathCarriesItsFirstAddress) {
  constexpr uint64_t kSecond = 0x500605b00e4d3bb0, kPortA = 0x5000c500a1b2e501;
  useFixture(dualPortedFixture());
  fresh([&] {
    initIt();
    const it::CABCtrl *ctrl = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(ctrl, nullptr);
    it::AB_IT_PD_INFO_S pd{};
    ASSERT_TRUE(it::GetPdInfoByAltDeviceHandle(&ctrl->pdInfo, 60, &pd)) << "one record, both paths";
    ASSERT_EQ(pd.sasAddress[0], kPortA);
    Cmd c(AB_CTRL_CMD_TYPE, 6, kIt, 8192);
    ASSERT_EQ(send(c), 0);
    const std::vector<uint8_t> &b = c.data;
    std::map<uint64_t, uint32_t> expanderAt;
    std::vector<uint32_t> withTwo;
    for (const Node &n : nodes(b)) {
      if (n.expander)
        expanderAt[u64(b, n.at + 8)] = n.at;
      else if (b[n.at + 1] == 2)
        withTwo.push_back(n.at);
    }
    ASSERT_EQ(expanderAt.size(), 2u);
    ASSERT_EQ(expanderAt.count(kBackplane) + expanderAt.count(kSecond), 2u);
    ASSERT_EQ(withTwo.size(), 1u);
    const uint32_t drive = withTwo[0];
    EXPECT_EQ(u16(b, drive + 2), pd.deviceId);
    EXPECT_EQ(u64(b, drive + 12), kPortA);
    EXPECT_EQ(u64(b, drive + 28), kPortA) << "the second path names the record's first address";
    for (int i = 0; i < 8; ++i) EXPECT_EQ(u16(b, 10 + 8 * i), expanderAt[i < 4 ? kBackplane : kSecond]) << i;
  });
}

// The backplane takes the four adapter PHYs as one wide port, and the
// second enclosure behind it is walked from there.
// Four adapter PHYs to the backplane's expander, a second enclosure
// behind it, reached through the backplane's downstream PHYs (before its
// SES device).
constexpr uint64_t kBehind = 0x500605b00e4d3bc0;
nlohmann::json behindFixture() {
  nlohmann::json f = irtest::defaultFixture();
  for (nlohmann::json &a : f["adapters"]) {
    if (a["adapterType"] != 7) continue;
    a["phys"] = 4;
    nlohmann::json e = a["enclosures"][0];
    e["deviceId"] = 50;
    e["slots"] = 2;
    e["sasAddress"] = "0x500605b00e4d3bce";
    e["expanderSasAddress"] = "0x500605b00e4d3bc0";
    a["enclosures"].push_back(e);
    nlohmann::json d = a["drives"][0];
    d["deviceId"] = 51;
    d["enclosure"] = 50;
    d["slot"] = 0;
    d["serial"] = "WFM0A3C1";
    d["sasAddress"] = "0x5000c500a1b2e5c1";
    a["drives"].push_back(d);
  }
  return f;
}

TEST_F(ItTopology, AnExpanderBehindTheBackplaneIsWalkedOnceFromItsPages) {
  constexpr uint64_t kDrive = 0x5000c500a1b2e5c1;
  useFixture(behindFixture());
  fresh([&] {
    initIt();
    journalOn();
    const size_t before = journal().size();
    Cmd c(AB_CTRL_CMD_TYPE, 6, kIt, 8192);
    ASSERT_EQ(send(c), 0);
    const std::vector<uint8_t> &b = c.data;
    std::map<uint64_t, uint32_t> expanderAt, endAt;
    for (const Node &n : nodes(b)) (n.expander ? expanderAt : endAt)[u64(b, n.at + (n.expander ? 8 : 12))] = n.at;
    ASSERT_EQ(expanderAt.size(), 2u);
    ASSERT_EQ(expanderAt.count(kBackplane) + expanderAt.count(kBehind), 2u);
    // The link between the two is written from both ends.
    size_t links = 0;
    for (const auto &[address, at] : expanderAt)
      for (uint32_t p = 0; p < b[at + 1]; ++p) {
        if (b[at + 16 + 8 * p] != 2 && b[at + 16 + 8 * p] != 3) continue;
        ++links;
        const uint32_t other = u16(b, at + 20 + 8 * p);
        const uint8_t q = b[at + 17 + 8 * p];
        ASSERT_EQ(other, expanderAt[address == kBackplane ? kBehind : kBackplane]);
        ASSERT_LT(q, b[other + 1]);
        EXPECT_EQ(b[other + 17 + 8 * q], p);
        EXPECT_EQ(u16(b, other + 20 + 8 * q), at);
      }
    EXPECT_GT(links, 0u);
    EXPECT_EQ(links % 2, 0u);
    ASSERT_EQ(endAt.count(kDrive), 1u) << "the drive behind the second expander";
    EXPECT_GT(endAt[kDrive], expanderAt[kBehind]);
    // Each expander's PHY count asked once.
    nlohmann::json j = journal();
    std::map<std::string, size_t> general;
    for (size_t k = before; k < j.size(); ++k)
      if (j[k].contains("smpFunction") && j[k]["smpFunction"] == 0) ++general[j[k]["sasAddress"].get<std::string>()];
    EXPECT_EQ(general, (std::map<std::string, size_t>{{"0x500605b00e4d3b7f", 1}, {"0x500605b00e4d3bc0", 1}}));
  });
}

// A record with no room for the next node, or an expander table without
// room for the next expander, is not the topology: the walk fails even
// when the walk of another expander, the last one, succeeds, and no PHY
// entry points at a node never written. With the second backplane
// expander, two expanders hang on adapter PHYs; behind the backplane, the
// second enclosure's expander comes before the backplane's SES device, for
// which the room left would do; with the table full, the backplane's
// expander finds no place.
TEST_F(ItTopology, ANodeWithoutRoomFailsTheWalkWhateverTheLastWalkGives) {
  constexpr uint64_t kSecond = 0x500605b00e4d3bb0;
  enum Shape { kDefault, kDualPorted, kBehindIt };
  struct Row {
    const char *what;
    Shape shape;
    uint64_t expander;  // the node cut (its address), else the first end device
    uint32_t room;      // bytes of room from the cut node's start; 0: the whole record
  } rows[] = {
      {"an expander PHY's drive", kDualPorted, 0, 44},
      {"an adapter PHY's expander", kDualPorted, kSecond, 15},
      {"an expander PHY's expander without room for its PHYs", kBehindIt, kBehind, 60},
      {"a full expander table", kDefault, kBackplane, 0},
  };
  for (const Row &r : rows) {
    useFixture(r.shape == kBehindIt ? behindFixture() : r.shape == kDualPorted ? dualPortedFixture()
                                                                               : irtest::defaultFixture());
    fresh([&] {
      initIt();
      Cmd whole(AB_CTRL_CMD_TYPE, 6, kIt, 8192);
      ASSERT_EQ(send(whole), 0) << r.what;
      uint32_t cut = 0;
      for (const Node &n : nodes(whole.data)) {
        const bool match = r.expander ? n.expander && u64(whole.data, n.at + 8) == r.expander : !n.expander;
        if (match && cut == 0) cut = n.at;
      }
      ASSERT_NE(cut, 0u) << r.what;
      const uint32_t size = r.room ? cut + r.room : it::kItTopologySize;
      Cmd c(AB_CTRL_CMD_TYPE, 6, kIt, 8192);
      it::CTopologyDiscovery walker;
      it::TopologyConstructor(&walker, &c.rec, size);
      if (r.room == 0) {
        // Other expanders take the whole table, their nodes at the record's
        // end, past anything the walk copies out.
        uint32_t fill = size - 16 * hba::kMptTopologyExpanders, node = 0;
        auto none = [](uint8_t *phys, uint8_t *protocols) { *phys = *protocols = 0; };
        for (uint32_t i = 0; i < hba::kMptTopologyExpanders; ++i)
          ASSERT_TRUE(walker.record->AddExpander(&fill, 2, 0x5000000000001000ull + i, none, &node)) << i;
      }
      EXPECT_EQ(it::GetTopologyInfo(&walker, &c.rec), 0x800Bu) << r.what;
      EXPECT_EQ(hbatest::pointersToNoNode(c.data), 0u) << r.what;
      EXPECT_LE(u16(c.data, 2), size) << r.what;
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
TEST_F(ItTopology, ADriveListThatCannotBeReadFailsTheTopology) {
  hook({{"adapter", 2}, {"function", "0x04"}, {"page", "sasDevice.0"}, {"action", 1}, {"iocStatus", "0x0004"},
        {"after", 2}, {"count", 1}});
  fresh([&] {
    initIt();
    Cmd c(AB_CTRL_CMD_TYPE, 6, kIt, 8192);
    EXPECT_EQ(send(c), 0x4004);
    it::CABCtrl *ctrl = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(ctrl, nullptr);
    ASSERT_EQ(it::UpdateCtrlCache(ctrl), 0u);
    Cmd again(AB_CTRL_CMD_TYPE, 6, kIt, 8192);
    ASSERT_EQ(send(again), 0);
    EXPECT_NE(checkDefaultRecord(again.data), 0u);
  });
}

}  // namespace
}  // namespace ittest
