// The volumes of the adapter's active RAID configuration as the adapter
// itself answers them, which the configuration commands read to tell what
// a change the library reported failed has left.
#include "tessmar/src/command/IrSteps.h"

#include <gtest/gtest.h>

#include <string>

#include "hwsim/SimControl.h"
#include "tessmar/src/command/TessmarTestSupport.h"

namespace {

using IrStepsTest = tessmartest::TessmarTest;

// The rows cover a held volume, an empty adapter and a refused read; the last must leave the list
// empty as well as answer false.
TEST_F(IrStepsTest, TheAdapterVolumesAreReadFromItsActiveConfiguration) {
  struct Row {
    const char *what;
    bool withVolumes;
    bool pageFails;
    bool read;
    U32 count;
  } rows[] = {
      {"the bundled RAID1 volume", true, false, true, 1},
      {"no configuration: no volume", false, false, true, 0},
      {"the page cannot be read", true, true, false, 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    // Edited before open(), because open() is what loads system_ into the simulation.
    if (!r.withVolumes) {
      system_["adapters"][0]["volumes"] = nlohmann::json::array();
      system_["adapters"][0]["physDisks"] = nlohmann::json::array();
    }
    open(1);
    // The refusal is planted after open(), so the reads that build the context run without it.
    if (r.pageFails) {
      std::string error;
      ASSERT_TRUE(hwsim::control::addStatusHook({{"adapter", 0}, {"function", "0x04"}, {"page", "raidConfig.0"},
                                                 {"address", "0x20000000"}, {"iocStatus", "0x0004"}, {"count", 1}},
                                                &error))
          << error;
    }
    AdapterVolumes volumes;
    // Starts as the opposite of the expected answer, so the check below passes only if the call
    // assigned it.
    bool read = !r.read;
    captured([&] { read = ReadAdapterVolumes(info_, &volumes); });
    EXPECT_EQ(read, r.read);
    EXPECT_EQ(volumes.count, r.count);
    EXPECT_EQ(volumes.Holds(0x1FF), r.count == 1);
    // Parses the fixture afresh for the next row, undoing the emptied arrays; the last SetUp() is
    // matched by the frame's own TearDown().
    TearDown();
    SetUp();
  }
}

TEST(AdapterVolumes, ANewVolumeIsOneTheEarlierReadDidNotHold) {
  AdapterVolumes before, after;
  before.count = 1;
  before.volumeId[0] = 0x1FF;
  after = before;
  U32 id = 0;
  EXPECT_FALSE(after.NewSince(before, &id));
  // Now after holds 0x1FF and 0x1FE with count 2, and only 0x1FE is missing from before.
  after.volumeId[after.count++] = 0x1FE;
  ASSERT_TRUE(after.NewSince(before, &id));
  EXPECT_EQ(id, 0x1FEu);
  EXPECT_FALSE(before.NewSince(after, &id)) << "a volume gone is not a new one";
}

}  // namespace
