// The preserved-cache discard of the older syntax against a simulated
// system whose controller information cannot be read when it asks for it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cli/framework/CpController.h"
#include "cli/services/ServicesTestSupport.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "CpMgmt/CmdPro/PresCacheCp.h"
#include "hwsim/Json.h"
#include "legacy/ParsedRecords.h"
#include "model/manager/RaidManager.h"
#include "model/testsupport/RaidModelFixture.h"

namespace {

using modeltest::RaidModelTest;

class LegacyPreservedCacheTest : public RaidModelTest {
 protected:
  void SetUp() override {
    RaidModelTest::SetUp();
    // Both drives of the management controller hold preserved cache, the
    // second one offline.
    nlohmann::json fixture = defaultFixture();
    nlohmann::json& ctrl = fixture["controllers"][kMgmtSimIndex];
    ctrl["records"]["ctrlInfo"]["fields"]["ldOperations"] = {255, 150, 1, 0};
    for (int ld = 0; ld < 2; ++ld) ctrl["lds"][ld]["parameters"]["preservedCachePresent"] = 1;
    ctrl["lds"][1]["state"] = 0;
    resetTo(fixture.dump());
    ASSERT_EQ(reinitialiseLibrary(), 0);
    discover();
  }
};

// The drives "-Lall" covers are those below the controller's maximum: one
// that cannot be read is the command's result, not a maximum of none that
// would discard nothing and succeed.
TEST_F(LegacyPreservedCacheTest, DiscardOfAllWithTheMaximumUnreadDiscardsNothingAndFails) {
  CpController controller(mgmt(), nullptr);
  for (const std::uint8_t force : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(force));
    RaidManager::releaseAll();
    journalOn();
    hook({{"opcode", "0x01010000"}, {"status", 3}, {"controller", kMgmtSimIndex}, {"count", 1}});
    ArrayList<std::uint8_t> lds(1);
    lds.add(legacy::kAllLds);
    LdInfoParsedObject record(0, 1, lds);
    record.force = force;
    DiscardPreservedCacheCp processor;
    StdoutCapture capture;
    const int status = processor.process(&controller, &record);
    std::fflush(stdout);
    const std::string out = capture.finish();
    EXPECT_EQ(status, 3);
    EXPECT_EQ(out, "Adapter #1: Failed to Perform to get maximum VD count Operation (status 0x3).\n");
    EXPECT_TRUE(dcmds(0x030D0100).empty());
    EXPECT_TRUE(dcmds(0x03090000).empty());
  }
}

}  // namespace
