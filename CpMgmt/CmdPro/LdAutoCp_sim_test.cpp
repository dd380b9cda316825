// Each-disk RAID 0 of the older syntax against a simulated system whose
// host cannot take the new drives into its view.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cli/framework/CpController.h"
#include "cli/services/ServicesTestSupport.h"
#include "CpMgmt/CmdPro/LdAutoCp.h"
#include "hwsim/Json.h"
#include "legacy/ParsedRecords.h"
#include "model/controller/ExpLd.h"
#include "model/testsupport/RaidModelFixture.h"

namespace {

using modeltest::RaidModelTest;

class RefusingOsView : public ExpLd {
 public:
  int updateOsView(Controller*, std::uint16_t, std::uint8_t) override { return 1; }
};

class LegacyEachDiskTest : public RaidModelTest {
 protected:
  void SetUp() override {
    RaidModelTest::SetUp();
    // The management controller's foreign drives are its own and its hot
    // spare unconfigured: every drive left can be made a RAID 0, and the
    // walk ends when none is left.
    nlohmann::json fixture = defaultFixture();
    nlohmann::json& ctrl = fixture["controllers"][kMgmtSimIndex];
    ctrl.erase("foreignConfigs");
    ctrl["spares"] = nlohmann::json::array();
    for (auto& drive : ctrl["drives"]) {
      drive["foreign"] = false;
      if (drive["state"] == "HotSpare") drive["state"] = "UGood";
    }
    resetTo(fixture.dump());
    ASSERT_EQ(reinitialiseLibrary(), 0);
    discover();
  }
  void TearDown() override {
    installOsViewNotifier(nullptr);
    RaidModelTest::TearDown();
  }
};

// A drive made while the host could not take it into its view is
// configured and counted, and the run says it did not do all it was asked.
TEST_F(LegacyEachDiskTest, DrivesTheHostCannotTakeAreConfiguredAndFailTheRun) {
  CpController controller(mgmt(), nullptr);
  RefusingOsView refusing;
  installOsViewNotifier(&refusing);
  journalOn();
  CfgAddParsedObject record(44, 1);
  CfgEachDiskCp processor;
  StdoutCapture capture;
  const int status = processor.process(&controller, &record);
  std::fflush(stdout);
  const std::string out = capture.finish();
  EXPECT_EQ(status, -2);
  std::string expected;
  for (const char* slot : {"2", "3", "7", "8", "9", "10", "11"}) {
    const std::string line = std::string("Configured physical device at Encl-252:Slot-") + slot + ".\n";
    expected += line + "Failed while adding the configuration to OS.\n" + line;
  }
  expected += "\n7 physical devices are Configured on adapter 1.\n";
  EXPECT_EQ(out, expected);
  EXPECT_EQ(dcmds(0x04020000).size(), 7u);
}

}  // namespace
