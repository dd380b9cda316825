#include "hba/common/MptTopology.h"
#include "hba/common/TopologyBytes_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kSize = 45096;

using hbatest::u16;
using hbatest::u64;

// A record built where a block of the same size, full of 0xA5, was just
// freed, so that the heap is likely to hand the dirty block back.
std::unique_ptr<hba::TopologyRecord> onDirtyMemory(std::vector<hba::TopologyDrive> drives) {
  void *dirty = std::malloc(kSize);
  std::memset(dirty, 0xA5, kSize);
  std::free(dirty);
  return std::make_unique<hba::TopologyRecord>(kSize, std::move(drives));
}

std::vector<uint8_t> copyOut(hba::TopologyRecord &r, uint32_t fill, uint32_t room, bool *whole) {
  std::vector<uint8_t> out(room, 0xEE);
  AB_LIB_CMD_PARAM_S rec{};
  rec.dataSize = room;
  rec.pData = out.data();
  *whole = r.CopyOut(&rec, fill);
  EXPECT_EQ(rec.dataSize, fill);
  return out;
}

// The record reads as zero wherever the walk wrote nothing: between the
// header entries, in the gap before a node, in the PHY entries of an
// expander nobody has discovered yet, in the unused path of an end device,
// near the start and pages further on.
TEST(TopologyRecord, ReadsZeroWhereNothingWasWrittenNearAndFar) {
  auto r = onDirtyMemory({{7, {0x5000000000000001ull, 0x5000000000000002ull}}});
  *r->at(0) = 1;
  *r->at(7) = 3;
  uint8_t *phy1 = r->at(16);
  phy1[0] = 5;
  phy1[1] = hba::kTopoEdgeExpander;
  // An end device right at the nodes' start, an expander of 12 PHYs three
  // pages further on, one PHY entry of it set.
  uint32_t fill = hba::kMptTopologyNodesAt, device = 0;
  ASSERT_TRUE(r->AddEndDevice(&fill, 0x5000000000000001ull, 0x11, [](uint64_t) { return uint16_t{7}; }, &device));
  EXPECT_EQ(device, hba::kMptTopologyNodesAt);
  const uint32_t node = 3 * 4096 + 40;
  bool isNew = false;
  ASSERT_EQ(r->FindExpander(node, 0x5000000000000AAAull, &isNew), node);
  EXPECT_TRUE(isNew);
  fill = r->PlaceExpander(node, hba::kTopoEdgeExpander, 0x5000000000000AAAull, 0x22, 12);
  EXPECT_EQ(fill, node + 16 + 8 * 12);
  hba::TopologyRecord::SetPhyEntry(r->ExpanderPhy(node, 4), hba::kTopoController, 1, 0);
  EXPECT_EQ(r->ExpanderPhy(node, 12), nullptr);

  bool whole = false;
  std::vector<uint8_t> b = copyOut(*r, fill, kSize, &whole);
  ASSERT_TRUE(whole);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(u16(b, 2), fill);
  EXPECT_EQ(b[7], 3);
  EXPECT_EQ(b[16], 5);
  EXPECT_EQ(b[17], hba::kTopoEdgeExpander);
  // The end device: one path, the second address field zero.
  const uint32_t d = hba::kMptTopologyNodesAt;
  EXPECT_EQ(b[d], hba::kTopoEndDevice);
  EXPECT_EQ(b[d + 1], 1);
  EXPECT_EQ(u16(b, d + 2), 7);
  EXPECT_EQ(b[d + 4], 0x11);
  EXPECT_EQ(u64(b, d + 12), 0x5000000000000001ull);
  EXPECT_EQ(u64(b, d + 28), 0u);
  // The expander node and its PHY entries.
  EXPECT_EQ(b[node], hba::kTopoEdgeExpander);
  EXPECT_EQ(b[node + 1], 12);
  EXPECT_EQ(b[node + 4], 0x22);
  EXPECT_EQ(u64(b, node + 8), 0x5000000000000AAAull);
  EXPECT_EQ(b[node + 16 + 8 * 4], hba::kTopoController);
  EXPECT_EQ(b[node + 16 + 8 * 4 + 1], 1);
  // Everything else is zero.
  std::vector<bool> written(fill, false);
  auto mark = [&](uint32_t at, uint32_t n) {
    for (uint32_t i = at; i < at + n; ++i) written[i] = true;
  };
  mark(0, 4);
  mark(7, 1);
  mark(16, 2);
  mark(d, 5);
  mark(d + 12, 8);
  mark(node, 2);
  mark(node + 4, 1);
  mark(node + 8, 8);
  mark(node + 16 + 8 * 4, 2);
  for (uint32_t i = 0; i < fill; ++i)
    if (!written[i]) {
      ASSERT_EQ(b[i], 0) << "byte " << i;
    }
}

// A pointer handed out early stays good while the walk reaches further
// into the record, and what is written through it is copied out.
TEST(TopologyRecord, EarlyPointersStayGoodWhileTheWalkGoesOn) {
  auto r = onDirtyMemory({});
  uint8_t *entry = r->at(8);
  uint32_t fill = kSize - (16 + 8 * 4);
  fill = r->PlaceExpander(fill, hba::kTopoFanoutExpander, 0x5000000000000BBBull, 0, 4);
  EXPECT_EQ(fill, kSize);
  entry[0] = 9;
  entry[2] = 0x34;
  entry[3] = 0x12;
  bool whole = false;
  std::vector<uint8_t> b = copyOut(*r, fill, kSize, &whole);
  ASSERT_TRUE(whole);
  EXPECT_EQ(b[8], 9);
  EXPECT_EQ(u16(b, 10), 0x1234);
  EXPECT_EQ(b[kSize - 48], hba::kTopoFanoutExpander);
  EXPECT_EQ(b[kSize - 47], 4);
  for (uint32_t i = kSize - 32; i < kSize; ++i) ASSERT_EQ(b[i], 0) << "byte " << i;
}

// Nothing is placed where the record has no room; a short buffer gets the
// record's first bytes and learns the whole length.
TEST(TopologyRecord, NoRoomPlacesNothingAndAShortBufferGetsTheStart) {
  auto r = onDirtyMemory({});
  EXPECT_FALSE(r->fits(kSize - 15, 16));
  EXPECT_EQ(r->PlaceExpander(kSize - 15, hba::kTopoEdgeExpander, 1, 0, 2), kSize - 15);
  // Room for the node but not its PHYs: a node without PHYs.
  EXPECT_EQ(r->PlaceExpander(kSize - 20, hba::kTopoEdgeExpander, 1, 0, 2), kSize - 4);
  EXPECT_EQ(*r->at(kSize - 19), 0);
  uint32_t fill = kSize - 40, node = 0;
  EXPECT_FALSE(r->AddEndDevice(&fill, 0x77, 0, [](uint64_t) { return uint16_t{1}; }, &node));
  EXPECT_EQ(fill, kSize - 40);
  *r->at(0) = 1;
  bool whole = true;
  std::vector<uint8_t> b = copyOut(*r, 300, 100, &whole);
  EXPECT_FALSE(whole);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(u16(b, 2), 300);
  for (uint32_t i = 4; i < 100; ++i) ASSERT_EQ(b[i], 0) << "byte " << i;
}

// A drive whose node does not fit is placed nowhere: no node offset is
// answered, and another path of the drive, met later where there is room,
// makes its node there instead of finding one that was never written.
TEST(TopologyRecord, ADriveWhoseNodeDoesNotFitIsPlacedNowhere) {
  constexpr uint64_t kPortA = 0x5000000000000001ull, kPortB = 0x5000000000000002ull;
  auto r = onDirtyMemory({{7, {kPortA, kPortB}}});
  uint32_t fill = kSize - 40, node = 123;
  auto id = [](uint64_t) { return uint16_t{7}; };
  EXPECT_FALSE(r->AddEndDevice(&fill, kPortA, 0x11, id, &node));
  EXPECT_EQ(node, 0u);
  EXPECT_EQ(fill, kSize - 40);
  fill = hba::kMptTopologyNodesAt;
  ASSERT_TRUE(r->AddEndDevice(&fill, kPortB, 0x11, id, &node));
  EXPECT_EQ(node, hba::kMptTopologyNodesAt);
  EXPECT_EQ(fill, hba::kMptTopologyNodesAt + hba::kMptEndDeviceNodeSize);
  const uint8_t *n = r->at(node);
  EXPECT_EQ(n[0], hba::kTopoEndDevice);
  EXPECT_EQ(n[1], 1) << "one path, written here";
  EXPECT_EQ(std::memcmp(r->at(node + 12), &kPortB, 8), 0);
}

// An expander whose node does not fit whole, or that finds the table full,
// is entered nowhere: no node offset is answered, nothing is written, and
// another path to it, met later where there is room, makes its node there
// instead of finding one that was never written. A known expander answers
// its node without being asked about again.
TEST(TopologyRecord, AnExpanderWithoutRoomIsEnteredNowhere) {
  constexpr uint64_t kExpander = 0x5000000000000AAAull;
  struct Row {
    const char *what;
    uint32_t fill;    // where the new node would go
    uint32_t others;  // expanders already in the table
    bool asked;       // whether its PHY count is asked for
  } rows[] = {
      {"no room for the node", kSize - 15, 0, false},
      {"room for the node but not its PHY entries", kSize - 20, 0, true},
      {"a full expander table", hba::kMptTopologyNodesAt + 16 * hba::kMptTopologyExpanders,
       hba::kMptTopologyExpanders, false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    auto rec = onDirtyMemory({});
    uint32_t fill = hba::kMptTopologyNodesAt, node = 0;
    auto none = [](uint8_t *phys, uint8_t *protocols) { *phys = *protocols = 0; };
    for (uint32_t i = 0; i < r.others; ++i)
      ASSERT_TRUE(rec->AddExpander(&fill, hba::kTopoEdgeExpander, 0x5000000000001000ull + i, none, &node)) << i;
    ASSERT_EQ(fill, r.others ? r.fill : hba::kMptTopologyNodesAt);
    fill = r.fill;
    int asked = 0;
    auto twoPhys = [&](uint8_t *phys, uint8_t *protocols) {
      ++asked;
      *phys = 2;
      *protocols = 0x22;
    };
    node = 123;
    EXPECT_FALSE(rec->AddExpander(&fill, hba::kTopoFanoutExpander, kExpander, twoPhys, &node));
    EXPECT_EQ(node, 0u);
    EXPECT_EQ(fill, r.fill);
    EXPECT_EQ(asked, r.asked ? 1 : 0);
    EXPECT_EQ(rec->find(kExpander), nullptr);
    if (rec->fits(r.fill, 8)) {
      for (uint32_t i = 0; i < 8; ++i) ASSERT_EQ(rec->at(r.fill)[i], 0) << "byte " << i;
    }
    if (r.others) continue;  // no room in the table for a later path either
    fill = hba::kMptTopologyNodesAt;
    ASSERT_TRUE(rec->AddExpander(&fill, hba::kTopoFanoutExpander, kExpander, twoPhys, &node));
    EXPECT_EQ(node, hba::kMptTopologyNodesAt);
    EXPECT_EQ(fill, hba::kMptTopologyNodesAt + 16 + 2 * 8);
    EXPECT_EQ(rec->at(node)[0], hba::kTopoFanoutExpander);
    EXPECT_EQ(rec->at(node)[1], 2);
    EXPECT_EQ(rec->at(node)[4], 0x22);
    ASSERT_NE(rec->find(kExpander), nullptr);
    EXPECT_EQ(rec->find(kExpander)->node, node);
    const int before = asked;
    uint32_t again = 0;
    ASSERT_TRUE(rec->AddExpander(&fill, hba::kTopoFanoutExpander, kExpander, twoPhys, &again));
    EXPECT_EQ(again, node);
    EXPECT_EQ(asked, before) << "a known expander is not asked about again";
    EXPECT_EQ(fill, hba::kMptTopologyNodesAt + 16 + 2 * 8);
  }
}

}  // namespace
