#include "cli/frontend/VendorFilter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

VendorVariantBlock makeBlock(std::uint8_t mode, std::initializer_list<std::uint8_t> ids,
                             bool endMark = true) {
  VendorVariantBlock block;
  std::memset(&block, ' ', sizeof(block));
  block.mode = mode;
  std::size_t n = 0;
  for (std::uint8_t id : ids) block.list[n++] = id;
  if (endMark && n < sizeof(block.list)) block.list[n] = kVendorListEnd;
  block.terminator = 0;
  return block;
}

TEST(VendorFilter, ThisBuildServesEveryOemIdButTwo) {
  for (int id = 0; id < 256; ++id) {
    EXPECT_EQ(isOemIdAccepted(static_cast<std::uint8_t>(id)), id != 2) << id;
  }
}

TEST(VendorFilter, BlockLayoutHoldsModeThreeListTwoBetweenEqualMarkers) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&vendorVariantBlock);
  EXPECT_EQ(std::memcmp(bytes, bytes + 57, 32), 0);
  for (int i = 0; i < 32; ++i) {
    const char c = static_cast<char>(bytes[i]);
    EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << i;
  }
  EXPECT_EQ(bytes[32], 3);
  EXPECT_EQ(bytes[33], 2);
  EXPECT_EQ(bytes[34], 0xFF);
  for (int i = 35; i < 57; ++i) EXPECT_EQ(bytes[i], 0x20) << i;
  EXPECT_EQ(bytes[89], 0);
}

struct FilterCase {
  std::uint8_t mode;
  std::vector<std::uint8_t> list;
  bool endMark;
  std::uint8_t id;
  bool accepted;
};

TEST(VendorFilter, ModesAndListEnds) {
  std::vector<std::uint8_t> full(24);
  for (std::size_t i = 0; i < full.size(); ++i) full[i] = static_cast<std::uint8_t>(10 + i);
  const FilterCase cases[] = {
      {2, {2}, true, 2, true},     // only the listed id
      {2, {2}, true, 1, false},    // so the OEM edition's name is used
      {1, {2}, true, 2, true},     // every id, whatever the list
      {1, {}, true, 0xFF, true},
      {3, {2}, true, 0xFF, true},  // 0xFF ends the list, never found in it
      {2, {2}, true, 0xFF, false},
      {0, {5, 7}, true, 7, true},
      {0, {5, 0xFF, 7}, true, 7, false},  // nothing is read after the end mark
  };
  for (const FilterCase& c : cases) {
    VendorVariantBlock block = makeBlock(c.mode, {}, false);
    std::size_t n = 0;
    for (std::uint8_t id : c.list) block.list[n++] = id;
    if (c.endMark) block.list[n] = kVendorListEnd;
    EXPECT_EQ(isOemIdAcceptedBy(block, c.id), c.accepted)
        << "mode " << int(c.mode) << " id " << int(c.id);
  }
  // A list of 24 ids without an end mark is read to its last entry, and the
  // marker after it is not read as a 25th.
  VendorVariantBlock block = makeBlock(2, {}, false);
  for (std::size_t i = 0; i < full.size(); ++i) block.list[i] = full[i];
  std::memset(block.endMarker, 'a', sizeof(block.endMarker));
  EXPECT_TRUE(isOemIdAcceptedBy(block, 33));
  EXPECT_FALSE(isOemIdAcceptedBy(block, 'a'));
  block.mode = 3;
  EXPECT_FALSE(isOemIdAcceptedBy(block, 33));
  EXPECT_TRUE(isOemIdAcceptedBy(block, 'a'));
}

}  // namespace
