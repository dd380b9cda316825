#include "ambrisol/src/common/source/AbEvents.h"

#include <gtest/gtest.h>

namespace {

TEST(EventCountTest, PendingEventsBetweenStartAndNewest) {
  struct Row {
    uint32_t newest, start;
    int32_t count;
  } rows[] = {
      {10, 10, 1},
      {10, 11, 0},
      {3, 0xFFFFFFFEu, 6},  // wrapped
      {0x80000005u, 0x10000003u, 0x80000000 - 0x10000000 + 3},
      {0x80000005u, 3, static_cast<int32_t>(0x80000002u)},  // reads as negative: nothing pending
  };
  for (const Row &r : rows) EXPECT_EQ(GetEvtCount(r.newest, r.start), r.count) << r.newest << " " << r.start;
  EXPECT_LE(GetEvtCount(0x80000005u, 3), 0);
}

TEST(EventMaskTest, LocalesAndClasses) {
  EXPECT_EQ(IsEventMaskValid(0x0000FFFF), 1u);
  EXPECT_EQ(IsEventMaskValid(0x000000FF), 1u);
  EXPECT_EQ(IsEventMaskValid(0xFF000001), 1u);
  EXPECT_EQ(IsEventMaskValid(0x00000100), 0u);
  EXPECT_EQ(IsEventMaskValid(0x00008000), 0u);
  // class 1 event, class 0 registration, shared locale bit
  EXPECT_EQ(IsEventValid(0x01000020, 0x00000020), 1u);
  EXPECT_EQ(IsEventValid(0x00000020, 0x01000020), 0u);  // below the registered class
  EXPECT_EQ(IsEventValid(0xFF000020, 0xFE000020), 1u);  // signed classes
  EXPECT_EQ(IsEventValid(0x01000020, 0x00000040), 0u);  // no shared locale
}

}  // namespace
