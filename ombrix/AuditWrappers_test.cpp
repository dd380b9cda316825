// The audit wrappers on simulated controllers: the library's result, the
// line written and the last-error record left as the call set it.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/AuditLog.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlEvents.h"
#include "ombrix/mgmt/core/CmlIdentity.h"
#include "ombrix/mgmt/core/CmlPolicies.h"
#include "ombrix/mgmt/core/CmlSettings.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using nlohmann::json;
namespace fs = std::filesystem;

class AuditWrappers : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    json b = besk(0, 8, {{"compatLevel", 37}});
    for (int p = 0; p < 4; ++p) b["drives"].push_back(drive(p, 1000000));
    b["units"] = {unitOf(0, 0, {member(0), member(1)})};
    useControllers(json::array({b}));
    dir = fs::temp_directory_path() / ("audit-wrappers-" + std::to_string(getpid()));
    fs::create_directories(dir);
    path = (dir / "qz_mgmt.log").string();
  }
  void TearDown() override {
    fs::remove_all(dir);
    CmlSimTest::TearDown();
  }

  // The operation texts of the lines written so far.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
      const size_t open = line.find(" CLI [");
      EXPECT_NE(std::string::npos, open) << line;
      EXPECT_EQ(']', line.back()) << line;
      if (open != std::string::npos && line.back() == ']')
        out.push_back(line.substr(open + 6, line.size() - open - 7));
    }
    return out;
  }

  fs::path dir;
  std::string path;
};

TEST_F(AuditWrappers, SuccessAndFailureLinesWithTheLibraryResult) {
  AuditLog log("CLI", path, true);
  const int32_t good = 3, bad = 9;
  EXPECT_EQ(0, log.setRebuildRate(ctrl(0), &good));
  EXPECT_EQ(0, log.disableWriteCache(unit(0, 0)));
  EXPECT_EQ(0, log.enableWriteCache(unit(0, 0)));

  // A refused value: the library's own failure and record, the line "Failed".
  ASSERT_NE(0, CmlSetRebuildRate(ctrl(0), &bad));
  CmlErrorRecord direct{};
  CmlGetLastError(&direct);
  CmlClearLastError();
  EXPECT_NE(0, log.setRebuildRate(ctrl(0), &bad));
  CmlErrorRecord after{};
  CmlGetLastError(&after);
  EXPECT_EQ(direct.apiCode, after.apiCode);
  EXPECT_STREQ(direct.text, after.text);

  EXPECT_EQ((std::vector<std::string>{
                "Set Rebuild Rate(controller=0, rate=3): Success",
                "Disable Write Cache(controller=0, unit=0): Success",
                "Enable Write Cache(controller=0, unit=0): Success",
                "Set Rebuild Rate(controller=0, rate=9): Failed",
            }),
            texts());
}

TEST_F(AuditWrappers, VerifyScheduleTextFollowsTheCompatibilityLevel) {
  AuditLog log("CLI", path, true);
  EXPECT_EQ(0, log.enableVerifySchedule(ctrl(0)));
  EXPECT_EQ(0, log.disableVerifySchedule(ctrl(0)));
  EXPECT_EQ((std::vector<std::string>{"Advance Verify Schedule(controller=0): Success",
                                      "Basic Verify Schedule(controller=0): Success"}),
            texts());
}

// The schedule-slot and multi-LUN wrappers: what they write to the
// controller, and their lines (deletions in the "start=delete" form).
TEST_F(AuditWrappers, ScheduleSlotsAndMultiLunPolicy) {
  AuditLog log("CLI", path, true);
  EXPECT_EQ(0, log.setRebuildTask(ctrl(0), 1, 1620, 240));
  EXPECT_EQ(0, log.setVerifyTask(ctrl(0), 6, 10020, 60));
  EXPECT_EQ(0, log.setSelftestTask(ctrl(0), 0, 0));
  EXPECT_EQ(0, log.setVerifyTask(ctrl(0), 2, 0xFFFF, 0));
  EXPECT_EQ(0, log.disableMultiLunPolicy(ctrl(0)));
  CmlSchedule schedule{};
  ASSERT_EQ(0, CmlGetTaskSchedule(ctrl(0), &schedule));
  EXPECT_EQ(1620, schedule.slot[1].rebuildStart);
  EXPECT_EQ(240, schedule.slot[1].rebuildDuration);
  EXPECT_EQ(10020, schedule.slot[6].verifyStart);
  EXPECT_EQ(60, schedule.slot[6].verifyDuration);
  EXPECT_EQ(0, schedule.slot[0].selftestStart);
  EXPECT_EQ(0xFFFF, schedule.slot[2].verifyStart);
  uint8_t policy = 9;
  ASSERT_EQ(0, CmlGetMultiLunPolicy(ctrl(0), &policy));
  EXPECT_EQ(0, policy);
  EXPECT_EQ(0, log.enableMultiLunPolicy(ctrl(0)));
  ASSERT_EQ(0, CmlGetMultiLunPolicy(ctrl(0), &policy));
  EXPECT_EQ(1, policy);
  // Slot 7 names no slot: the library refuses it, the line says so.
  EXPECT_NE(0, log.setSelftestTask(ctrl(0), 7, 60));
  EXPECT_EQ((std::vector<std::string>{
                "Set Rebuild Task(controller=0, slot=1, start=Mon.03:00, duration=240): Success",
                "Set Verify Task(controller=0, slot=6, start=Sat.23:00, duration=60): Success",
                "Set Selftest Task(controller=0, slot=0, start=Sun.00:00): Success",
                "Set Verify Task(controller=0, slot=2, start=delete: Success",
                "Disable Multi-Lun Policy(controller=0): Success",
                "Enable Multi-Lun Policy(controller=0): Success",
                "Set Selftest Task(controller=0, slot=7, start=Sun.01:00): Failed",
            }),
            texts());
}

TEST_F(AuditWrappers, UnitNameIsWrittenAsDataWithControlCharactersEscaped) {
  AuditLog log("CLI", path, true);
  char name[21] = {};  // the library takes the name in its 21-byte field
  std::strcpy(name, "%s%n\x1b");
  EXPECT_EQ(0, log.setUnitName(unit(0, 0), name));
  EXPECT_EQ((std::vector<std::string>{"Set Unit Name(controller=0, unit=0, name=%s%n\\x1b): Success"}),
            texts());
}

TEST_F(AuditWrappers, FirmwareDownloadOfAMissingFileFailsWithItsOsError) {
  AuditLog log("CLI", path, true);
  const std::string image = (dir / "none\x01.img").string();
  EXPECT_NE(0, log.downloadFirmware(ctrl(0), image.c_str()));
  CmlErrorRecord record{};
  CmlGetLastError(&record);
  EXPECT_EQ(static_cast<uint32_t>(ENOENT), record.osErrno);
  EXPECT_EQ((std::vector<std::string>{"Download firmware(controller=0, filename=" + dir.string() +
                                      "/none\\x01.img): Failed"}),
            texts());
}

// The port's identify switch names the controller and port; the PHY's link
// limit names the PHY and the limit. A drive in no slot fails with the
// library's reason kept.
TEST_F(AuditWrappers, PortIdentifyAndPhyLinkLimit) {
  json b = besk(0, 8);
  b["drives"] = {drive(2)};
  b["phys"] = json::array();
  for (int n = 0; n < 4; ++n)
    b["phys"].push_back({{"supported", 7}, {"negotiated", 4}, {"limit", 0}, {"device", 2}});
  useControllers(json::array({b}));
  AuditLog log("CLI", path, true);
  EXPECT_NE(0, log.identifyPort(port(0, 2), 1));
  EXPECT_EQ(101u, CmlGetLastApiError());
  EXPECT_EQ(0, log.setPhyLinkLimit(phy(0, 3), 2));
  EXPECT_NE(0, log.setPhyLinkLimit(phy(0, 3), 4));  // 6.0 Gbps: not on generation 8
  EXPECT_EQ(134u, CmlGetLastApiError());
  EXPECT_EQ(2, controller(0)["phys"][3]["limit"]);
  EXPECT_EQ((std::vector<std::string>{"Identify Port(controller=0, port=2, enable=yes): Failed",
                                      "Set Phy Link Negotiation Limit(phy=3, limit=2): Success",
                                      "Set Phy Link Negotiation Limit(phy=3, limit=4): Failed"}),
            texts());
}

TEST_F(AuditWrappers, DisabledLogCallsTheLibraryAndWritesNothing) {
  AuditLog log("CLI", path, false);
  const int32_t rate = 2;
  EXPECT_EQ(0, log.setRebuildRate(ctrl(0), &rate));
  uint32_t read = 0;
  ASSERT_EQ(0, CmlGetRebuildRate(ctrl(0), &read));
  EXPECT_EQ(2u, read);
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
