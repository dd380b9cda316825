// The configuration record of an IR adapter (CONFIG/0) built from its RAID
// pages: arrays, logical drives and hot spares, and the logical-drive
// records behind them.
#include <cstring>
#include <vector>

#include "hba/ir/IrConfigRead.h"
#include "hwsim/Json.h"
#include "hba/ir/IrLdRecords.h"
#include "hba/ir/IrTestSupport.h"
#include "hwsim/SimControl.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxLdRecords.h"

namespace irtest {
namespace {

constexpr uint32_t kIr = 0x04000000;
constexpr uint32_t kItFw = 0x04000001;

using IrConfigRead = IrLibTest;

struct Parsed {
  QdxConfig head{};
  std::vector<QdxArray> arrays;
  std::vector<QdxLdConfig> lds;
  std::vector<QdxSpare> spares;
};

Parsed parse(const std::vector<uint8_t> &b) {
  Parsed p;
  std::memcpy(&p.head, b.data(), sizeof p.head);
  size_t at = sizeof(QdxConfig);
  for (unsigned i = 0; i < p.head.arrayCount; ++i, at += sizeof(QdxArray)) {
    p.arrays.emplace_back();
    std::memcpy(&p.arrays.back(), &b[at], sizeof(QdxArray));
  }
  for (unsigned i = 0; i < p.head.ldCount; ++i, at += sizeof(QdxLdConfig)) {
    p.lds.emplace_back();
    std::memcpy(&p.lds.back(), &b[at], sizeof(QdxLdConfig));
  }
  for (unsigned i = 0; i < p.head.spareCount; ++i, at += sizeof(QdxSpare)) {
    p.spares.emplace_back();
    std::memcpy(&p.spares.back(), &b[at], sizeof(QdxSpare));
  }
  return p;
}

TEST_F(IrConfigRead, VolumeAndSpareBecomeArrayLogicalDriveAndSpare) {
  fresh([&] {
    init();
    Cmd small(AB_CONFIG_CMD_TYPE, 0, kIr, 32);
    ASSERT_EQ(small.send(), 0);
    EXPECT_EQ(small.as<QdxConfig>().size, 32u + 288 + 256 + 40) << "the size to ask with";
    Cmd c(AB_CONFIG_CMD_TYPE, 0, kIr, 4096);
    ASSERT_EQ(c.send(), 0);
    Parsed p = parse(c.data);
    ASSERT_EQ(p.head.arrayCount, 1);
    ASSERT_EQ(p.head.ldCount, 1);
    ASSERT_EQ(p.head.spareCount, 1);
    EXPECT_EQ(p.head.arraySize, 288);
    EXPECT_EQ(p.head.ldSize, 256);
    EXPECT_EQ(p.head.spareSize, 40);
    const QdxArray &a = p.arrays[0];
    EXPECT_EQ(a.arrayRef, 0);
    ASSERT_EQ(a.numDrives, 2);
    EXPECT_EQ(a.drives[0].deviceId, 1);
    EXPECT_EQ(a.drives[1].deviceId, 2);
    EXPECT_EQ(a.drives[0].state, 0x18);
    EXPECT_EQ(a.drives[0].reserved6[0], 0) << "the enclosure's device id";
    const QdxLdConfig &ld = p.lds[0];
    EXPECT_EQ(ld.properties.targetId, 0) << "MaxDevHandle minus the volume's handle";
    EXPECT_EQ(ld.parameters.primaryRaidLevel, 1);
    EXPECT_EQ(ld.parameters.drivesPerSpan, 2);
    EXPECT_EQ(ld.parameters.spanDepth, 1);
    EXPECT_EQ(ld.parameters.stripSizeCode, 7);
    EXPECT_EQ(ld.parameters.state, 3);
    EXPECT_EQ(ld.spans[0].arrayRef, 0);
    EXPECT_EQ(ld.spans[0].numBlocks, a.size);
    EXPECT_GT(a.size, 0u);
    EXPECT_EQ(ld.properties.noBackgroundInit, 0);
    uint16_t spare;
    std::memcpy(&spare, &p.spares[0], 2);
    EXPECT_EQ(spare, 3);
    Cmd it(AB_CONFIG_CMD_TYPE, 0, kItFw, 4096);
    EXPECT_EQ(it.send(), 0x800D);
    Cmd tiny(AB_CONFIG_CMD_TYPE, 0, kIr, 15);
    EXPECT_EQ(tiny.send(), 0x800C);
  });
}

TEST_F(IrConfigRead, VolumeStatesAndTypes) {
  struct Row {
    const char *state, *type;
    int status;
    uint8_t ldState;
  } rows[] = {
      {"Online", "RAID1", 0, 3},        // serving I/O: reported optimal
      {"Initializing", "RAID1", 0, 3},
      {"Degraded", "RAID1", 0, 2},
      {"Optimal", "RAID10", 0x821E, 0},  // no Qdx form for the layout
  };
  for (const Row &r : rows) {
    nlohmann::json f = defaultFixture();
    f["adapters"][0]["volumes"][0]["state"] = r.state;
    f["adapters"][0]["volumes"][0]["type"] = r.type;
    useFixture(f);
    fresh([&] {
      init();
      Cmd c(AB_CONFIG_CMD_TYPE, 0, kIr, 4096);
      std::memset(c.data.data(), 0xAA, c.data.size());
      ASSERT_EQ(c.send(), r.status) << r.state << " " << r.type;
      Parsed p = parse(c.data);
      if (r.status) {
        EXPECT_EQ(p.head.size, 0u) << "nothing but the cleared buffer";
        return;
      }
      ASSERT_EQ(p.lds.size(), 1u);
      EXPECT_EQ(p.lds[0].parameters.state, r.ldState) << r.state;
    });
  }
}

// The default adapter with a foreign mirror on drives 24 and 26 (device
// ids 4 and 6), found inactive with foreign metadata.
nlohmann::json withForeignMirror() {
  nlohmann::json f = defaultFixture();
  nlohmann::json &a = f["adapters"][0];
  a["raid"]["maxVolumes"] = 3;
  a["physDisks"].push_back({{"num", 3}, {"drive", 24}});
  a["physDisks"].push_back({{"num", 4}, {"drive", 26}});
  a["volumes"].push_back({{"handle", "0x01FD"}, {"type", "RAID1"}, {"name", "moved"}, {"members", {3, 4}},
                          {"inactive", 1}, {"inactiveStatus", 2}});
  return f;
}

std::vector<std::string> raidActions(const nlohmann::json &j, size_t from = 0) {
  std::vector<std::string> out;
  for (size_t k = from; k < j.size(); ++k) {
    const std::string a = j[k].value("raidAction", std::string());
    if (j[k].value("function", std::string()) == "0x15" && a != "0x01" && a != "0x23")
      out.push_back(a + " " + j[k].value("actionData", std::string()));
  }
  return out;
}

Cmd foreignCmd(uint8_t cmd, uint16_t index, size_t size) {
  Cmd c(AB_CONFIG_CMD_TYPE, cmd, kIr, size);
  c.rec.pdDeviceId = index;
  return c;
}

TEST_F(IrConfigRead, ForeignMirrorIsScannedReadMergedAndImported) {
  useFixture(withForeignMirror());
  fresh([&] {
    init();
    journalOn();
    Cmd early = foreignCmd(4, 0, 4096);
    EXPECT_EQ(early.send(), 0x8019) << "no scan yet";
    Cmd scan(AB_CONFIG_CMD_TYPE, 3, kIr, 196);
    ASSERT_EQ(scan.send(), 0);
    ASSERT_EQ(scan.as<uint32_t>(), 1u);
    EXPECT_EQ(scan.data[4] | scan.data[5] << 8, 0x01FD);
    Cmd beyond = foreignCmd(4, 1, 4096);
    EXPECT_EQ(beyond.send(), 0x8019);

    Cmd one = foreignCmd(4, 0, 4096);
    ASSERT_EQ(one.send(), 0);
    Parsed f = parse(one.data);
    EXPECT_EQ(f.head.size, 576u);
    ASSERT_EQ(f.arrays.size(), 1u);
    EXPECT_TRUE(f.spares.empty());
    EXPECT_EQ(f.arrays[0].arrayRef, 0);
    ASSERT_EQ(f.arrays[0].numDrives, 2);
    EXPECT_EQ(f.arrays[0].drives[0].deviceId, 4);
    EXPECT_EQ(f.arrays[0].drives[1].deviceId, 6);
    EXPECT_EQ(f.lds[0].parameters.primaryRaidLevel, 1);

    Cmd head = foreignCmd(5, 0, 32);
    ASSERT_EQ(head.send(), 0);
    const uint32_t mergedSize = (32 + 288 + 256 + 40) + 576 - 32;
    EXPECT_EQ(head.as<QdxConfig>().size, mergedSize) << "the size to ask with";
    Cmd merged = foreignCmd(5, 0, mergedSize);
    ASSERT_EQ(merged.send(), 0);
    Parsed m = parse(merged.data);
    ASSERT_EQ(m.arrays.size(), 2u);
    ASSERT_EQ(m.lds.size(), 2u);
    ASSERT_EQ(m.spares.size(), 1u);
    EXPECT_EQ(m.arrays[0].drives[0].deviceId, 1) << "native first";
    EXPECT_EQ(m.arrays[1].drives[0].deviceId, 4);
    EXPECT_EQ(m.arrays[1].arrayRef, 1) << "the foreign array follows the native ones";
    EXPECT_EQ(m.lds[1].spans[0].arrayRef, 1);
    EXPECT_EQ(m.spares[0].deviceId, 3);

    Cmd info(AB_CONFIG_CMD_TYPE, 8, kIr, 6976);
    info.rec.ldTargetId = 0;
    ASSERT_EQ(info.send(), 0);
    const auto &ai = info.as<AB_ARRAY_INFO_S>();
    EXPECT_EQ(ai.array.numDrives, 2);
    EXPECT_EQ(ai.rawCapacity, ai.array.size * 2);
    ASSERT_EQ(ai.usedCount, 1u);
    EXPECT_EQ(ai.usedSeg[0].targetId, 0);
    EXPECT_EQ(ai.usedSeg[0].raidLevel, 1);
    EXPECT_EQ(ai.usedCapacity, ai.usedSeg[0].numBlocks * 2);
    Cmd none(AB_CONFIG_CMD_TYPE, 8, kIr, 6976);
    none.rec.ldTargetId = 7;
    ASSERT_EQ(none.send(), 0);
    EXPECT_EQ(none.as<AB_ARRAY_INFO_S>().usedCount, 0u);
    EXPECT_EQ(none.as<AB_ARRAY_INFO_S>().rawCapacity, 0u);
    Cmd small(AB_CONFIG_CMD_TYPE, 8, kIr, 6975);
    EXPECT_EQ(small.send(), 0x800C);

    const size_t before = journal().size();
    Cmd import = foreignCmd(6, 0, 0);
    ASSERT_EQ(import.send(), 0);
    EXPECT_EQ(raidActions(journal(), before), (std::vector<std::string>{"0x11 0x00000000"}));
    Cmd all(AB_CONFIG_CMD_TYPE, 0, kIr, 4096);
    ASSERT_EQ(all.send(), 0);
    EXPECT_EQ(parse(all.data).arrays.size(), 2u) << "imported: part of the configuration";
    const size_t after = journal().size();
    Cmd clear = foreignCmd(7, 0, 0);
    EXPECT_EQ(clear.send(), 0x8232) << "active again";
    EXPECT_TRUE(raidActions(journal(), after).empty()) << "and nothing sent";
  });
}

TEST_F(IrConfigRead, ForeignMirrorIsCleared) {
  useFixture(withForeignMirror());
  fresh([&] {
    init();
    journalOn();
    Cmd scan(AB_CONFIG_CMD_TYPE, 3, kIr, 196);
    ASSERT_EQ(scan.send(), 0);
    Cmd clear = foreignCmd(7, 0, 0);
    ASSERT_EQ(clear.send(), 0);
    EXPECT_EQ(raidActions(journal()), (std::vector<std::string>{"0x03 0x00000001"})) << "deleted with LBA 0 zeroed";
    nlohmann::json s;
    std::string error;
    ASSERT_TRUE(hwsim::control::readState(&s, &error)) << error;
    EXPECT_EQ(s["adapters"][0]["volumes"].size(), 1u);
    Cmd again = foreignCmd(7, 0, 0);
    EXPECT_NE(again.send(), 0) << "the list keeps the entry until the next scan; the volume is gone";
    Cmd rescan(AB_CONFIG_CMD_TYPE, 3, kIr, 196);
    ASSERT_EQ(rescan.send(), 0);
    EXPECT_EQ(rescan.as<uint32_t>(), 0u);
    Cmd small(AB_CONFIG_CMD_TYPE, 3, kIr, 195);
    EXPECT_EQ(small.send(), 0x800C);
  });
}

TEST_F(IrConfigRead, NineForeignVolumesScanAsEight) {
  nlohmann::json f = defaultFixture();
  nlohmann::json &a = f["adapters"][0];
  a["raid"]["maxVolumes"] = 11;
  a["enclosures"][0]["slots"] = 16;
  // Ten inactive one-disk volumes on drives of their own.
  for (int i = 0; i < 10; ++i) {
    nlohmann::json d = a["drives"][4];
    d["deviceId"] = 30 + i;
    d["slot"] = 6 + i;
    d["sasAddress"] = "0x5000c500a1b2d3" + std::to_string(10 + i);
    a["drives"].push_back(d);
    a["physDisks"].push_back({{"num", 10 + i}, {"drive", 30 + i}});
    a["volumes"].push_back({{"handle", i < 9 ? 0x01F5 + i : 0x01FE}, {"type", "RAID0"}, {"members", {10 + i}},
                            {"inactive", 1}, {"inactiveStatus", i == 4 ? 1 : 2}});
  }
  useFixture(f);
  fresh([&] {
    init();
    Cmd scan(AB_CONFIG_CMD_TYPE, 3, kIr, 196);
    ASSERT_EQ(scan.send(), 0);
    ASSERT_EQ(scan.as<uint32_t>(), 8u) << "nine foreign (one without foreign metadata is not), eight kept";
    std::vector<int> handles;
    for (int i = 0; i < 8; ++i) handles.push_back(scan.data[4 + 24 * i] | scan.data[5 + 24 * i] << 8);
    EXPECT_EQ(handles, (std::vector<int>{0x1F5, 0x1F6, 0x1F7, 0x1F8, 0x1FA, 0x1FB, 0x1FC, 0x1FD}));
  });
}

TEST(IrLdRecords, VolumeStatesMapToLogicalDriveStates) {
  struct Row {
    uint8_t volume, ld;
  } rows[] = {{0, 0}, {1, 0}, {2, 3}, {3, 3}, {4, 2}, {5, 3}};
  for (const Row &r : rows) EXPECT_EQ(ir::MapVolumeState(r.volume), r.ld) << int(r.volume);
}

}  // namespace
}  // namespace irtest
