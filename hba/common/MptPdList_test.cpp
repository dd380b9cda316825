#include "hba/common/MptPdList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Rec {
  uint16_t deviceId;
  uint16_t enclDeviceId;
  uint8_t enclIndex;
  uint16_t sepHandle;
  uint16_t taken = 0;  // the enclosure device id copied in, 0 when none
  bool byIndex = false;
};

// Records belong to an enclosure by its index or by its SEP handle; an
// enclosure without a device id lends nothing, a record without a SEP
// handle is matched by index only.
TEST(EnclosurePass, RecordsTakeTheirEnclosuresFieldsByIndexOrBySepHandle) {
  std::vector<Rec> recs = {
      {10, 10, 1, 0x20},          // enclosure 1's own record
      {11, 0, 1, 0xFFFF},         // same index
      {12, 0, 7, 0x20},           // other index, same SEP handle
      {13, 0, 7, 0xFFFF},         // neither
      {20, 0xFFFF, 3, 0x30},      // not an enclosure record (no device id)
      {14, 0, 3, 0x30},           // would match only that one
  };
  hba::ApplyEnclosureFields(recs.data(), static_cast<uint32_t>(recs.size()),
                            [](Rec &r, const Rec &encl, bool byIndex) {
                              r.taken = encl.enclDeviceId;
                              r.byIndex = byIndex;
                            });
  EXPECT_EQ(recs[0].taken, 10);
  EXPECT_TRUE(recs[0].byIndex);
  EXPECT_EQ(recs[1].taken, 10);
  EXPECT_TRUE(recs[1].byIndex);
  EXPECT_EQ(recs[2].taken, 10);
  EXPECT_FALSE(recs[2].byIndex);
  EXPECT_EQ(recs[3].taken, 0);
  EXPECT_EQ(recs[4].taken, 0);
  EXPECT_EQ(recs[5].taken, 0);
}

// Only the first `count` records take part.
TEST(EnclosurePass, RecordsPastTheCountAreLeftAlone) {
  std::vector<Rec> recs = {{10, 10, 1, 0x20}, {11, 0, 1, 0x20}};
  hba::ApplyEnclosureFields(recs.data(), 1, [](Rec &r, const Rec &encl, bool) { r.taken = encl.enclDeviceId; });
  EXPECT_EQ(recs[0].taken, 10);
  EXPECT_EQ(recs[1].taken, 0);
}

}  // namespace
