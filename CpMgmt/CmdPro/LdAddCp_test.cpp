// The strip-size exponent and level codes of the creation, and the
// SSD-cache association record.
#include <gtest/gtest.h>

#include <cstring>

#include "CpMgmt/CmdPro/LdAddCp.h"
#include "legacy/ParsedRecords.h"

namespace {

TEST(LdAddCp, StripSizeExponents) {
  const struct {
    std::uint16_t kib;
    int result;
    std::uint8_t exponent;
  } cases[] = {{0xFFFF, 0, 255}, {0, 0, 255}, {64, 0, 7}, {8, 0, 4}, {32768, 0, 16}, {48, 3, 255}, {65534, 3, 255}};
  for (const auto& c : cases) {
    CfgAddParsedObject record(45, 0);
    record.stripSize = c.kib;
    std::uint8_t exponent = 0;
    EXPECT_EQ(LdAddCp::getStripSizeExponent(&record, &exponent), c.result) << c.kib;
    EXPECT_EQ(exponent, c.exponent) << c.kib;
  }
  std::uint8_t exponent = 0;
  EXPECT_EQ(LdAddCp::getStripSizeExponent(nullptr, &exponent), -1);
  EXPECT_EQ(exponent, 255);
}

// A plan that answers the resolved size as told and records the size set.
struct SizePlan {
  int answer = 0;
  std::uint64_t resolved = 0;
  std::uint64_t size = 100;
  int getResolvedSize(std::uint64_t* out) {
    if (answer == 0) *out = resolved;
    return answer;
  }
  int setSize(std::uint64_t value) {
    size = value;
    return 0;
  }
};

TEST(LdAddCp, ResolvedSize) {
  const struct {
    const char* what;
    int answer;
    int result;
    std::uint64_t size;
  } cases[] = {
      {"resolved", 0, 0, 96},
      {"no size near the one asked: no room", -1, 13, 100},
      {"a read that fails is the answer, the size is not set", 3, 3, 100},
      {"another failure", 0x32, 0x32, 100},
  };
  for (const auto& c : cases) {
    SizePlan plan;
    plan.answer = c.answer;
    plan.resolved = 96;
    EXPECT_EQ(LdAddCp::applyResolvedSize(&plan), c.result) << c.what;
    EXPECT_EQ(plan.size, c.size) << c.what;
  }
}

TEST(LdAddCp, LevelCodes) {
  const std::uint8_t typed[] = {0, 1, 5, 6, 10, 50, 60, 255, 2, 100};
  const std::uint8_t codes[] = {0, 1, 5, 6, 32, 33, 34, 255, 255, 255};
  for (std::size_t i = 0; i < sizeof typed; ++i) EXPECT_EQ(LdAddCp::levelCode(typed[i]), codes[i]) << int{typed[i]};
}

TEST(LdAddCp, AssociationRecords) {
  ArrayList<unsigned char> ids(4);
  std::uint8_t* empty = newSscAssociationRecord(ids);
  ASSERT_NE(empty, nullptr);
  std::uint32_t size = 0;
  std::uint32_t count = 0;
  std::memcpy(&size, empty, 4);
  std::memcpy(&count, empty + 4, 4);
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(count, 0u);
  delete[] empty;
  ids.add(3);
  ids.add(7);
  std::uint8_t* two = newSscAssociationRecord(ids);
  ASSERT_NE(two, nullptr);
  std::memcpy(&size, two, 4);
  std::memcpy(&count, two + 4, 4);
  EXPECT_EQ(size, 32u);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(two[11], 3);
  EXPECT_EQ(two[12], 7);
  ArrayList<unsigned char> back(4);
  readSscAssociationIds(two, &back);
  ASSERT_EQ(back.getCount(), 2);
  EXPECT_EQ(back.get(1), 7);
  delete[] two;
}

}  // namespace
