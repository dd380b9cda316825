// Which reasons of a refused volume or hot spare are printed: each entry
// is judged against the one before it.
#include <gtest/gtest.h>

#include "tessmar/src/command/Commands.h"

namespace {

struct ReasonCase {
  ZOLLIB2_RAID_COMMAND_STATUS_ENTRY prev, entry;
  BOOLEAN create, hotSpare;
};

TEST(RefusalReasons, EachEntryAgainstTheOneBefore) {
  const ReasonCase cases[] = {
      // A different reason is printed by both.
      {{12, 100}, {8, 0}, TRUE, TRUE},
      // The same reason again: neither prints it.
      {{17, 5}, {17, 5}, FALSE, FALSE},
      {{17, 5}, {17, 6}, FALSE, FALSE},
      // Reason 26 again with other kinds: HOTSPARE prints it, CREATE never
      // prints around 26.
      {{26, 1}, {26, 4}, FALSE, TRUE},
      {{26, 4}, {26, 4}, FALSE, FALSE},
      {{2, 0}, {26, 4}, FALSE, TRUE},
      {{26, 4}, {2, 0}, FALSE, TRUE},
      // The SAS/SATA and SSD mixes are not printed twice in their two
      // spellings, in either order.
      {{2, 0}, {26, 1}, FALSE, FALSE},
      {{26, 1}, {2, 0}, FALSE, FALSE},
      {{3, 0}, {26, 2}, FALSE, FALSE},
      {{26, 2}, {3, 0}, FALSE, FALSE},
      // ... but a mix of both kinds is another sentence.
      {{2, 0}, {26, 3}, FALSE, TRUE},
      {{3, 0}, {26, 1}, FALSE, TRUE},
  };
  for (const ReasonCase &c : cases) {
    EXPECT_EQ(CreateReasonShown(c.entry, c.prev), c.create)
        << c.prev.StatusValue << "/" << c.prev.SubStatus << " -> " << c.entry.StatusValue << "/" << c.entry.SubStatus;
    EXPECT_EQ(HotSpareReasonShown(c.entry, c.prev), c.hotSpare)
        << c.prev.StatusValue << "/" << c.prev.SubStatus << " -> " << c.entry.StatusValue << "/" << c.entry.SubStatus;
  }
}

}  // namespace
