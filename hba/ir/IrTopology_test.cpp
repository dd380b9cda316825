// CTRL/6: the SAS topology of the simulated IR adapter.
#include <cstring>
#include <string>

#include "hba/ir/IrTestSupport.h"
#include "hba/ir/IrTopology.h"
#include "hwsim/SimControl.h"

namespace irtest {
namespace {

constexpr uint32_t kIr = 0x04000000;

uint16_t u16(const std::vector<uint8_t> &b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
uint64_t u64(const std::vector<uint8_t> &b, size_t at) {
  uint64_t v;
  std::memcpy(&v, &b[at], 8);
  return v;
}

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

}  // namespace
}  // namespace irtest
