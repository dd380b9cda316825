// The configuration record of an IR adapter (CONFIG/0) built from its RAID
// pages: arrays, logical drives and hot spares, and the logical-drive
// records behind them.
#include <cstring>
#include <vector>

#include "hba/ir/IrLdRecords.h"
#include "hba/ir/IrTestSupport.h"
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

TEST(IrLdRecords, VolumeStatesMapToLogicalDriveStates) {
  struct Row {
    uint8_t volume, ld;
  } rows[] = {{0, 0}, {1, 0}, {2, 3}, {3, 3}, {4, 2}, {5, 3}};
  for (const Row &r : rows) EXPECT_EQ(ir::MapVolumeState(r.volume), r.ld) << int(r.volume);
}

}  // namespace
}  // namespace irtest
