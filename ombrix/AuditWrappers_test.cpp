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
#include "hwsim/Json.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlEvents.h"
#include "ombrix/mgmt/core/CmlIdentity.h"
#include "ombrix/mgmt/core/CmlPolicies.h"
#include "ombrix/mgmt/core/CmlSettings.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"
#include "ombrix/tests/FrontendTestSupport.h"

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

// The unit policies: each wrapper changes what the library reads back and
// writes its own line; a refused change writes "Failed".
TEST_F(AuditWrappers, UnitPolicyWrappersChangeTheUnitAndWriteTheirLines) {
  json b = besk(0, 8, {{"compatLevel", 37}});
  for (int p = 0; p < 4; ++p) b["drives"].push_back(drive(p, 1000000));
  b["units"] = {unitOf(0, 0, {member(0), member(1)}),
                unitOf(1, 2, {member(2), member(3)})};
  useControllers(json::array({b}));
  AuditLog log("CLI", path, true);
  uint8_t value = 9;

  EXPECT_EQ(0, log.enableBasicReadCache(unit(0, 0)));
  ASSERT_EQ(0, CmlGetReadCacheMode(unit(0, 0), &value));
  EXPECT_EQ(1, value);
  EXPECT_EQ(0, log.enableIntelligentReadCache(unit(0, 0)));
  ASSERT_EQ(0, CmlGetReadCacheMode(unit(0, 0), &value));
  EXPECT_EQ(2, value);
  EXPECT_EQ(0, log.disableReadCache(unit(0, 0)));
  ASSERT_EQ(0, CmlGetReadCacheMode(unit(0, 0), &value));
  EXPECT_EQ(0, value);
  EXPECT_EQ(0, log.flushWriteCache(unit(0, 0)));
  EXPECT_EQ(0, log.enableAutoVerify(unit(0, 0)));
  ASSERT_EQ(0, CmlGetUnitAutoVerify(unit(0, 0), &value));
  EXPECT_EQ(1, value);
  EXPECT_EQ(0, log.disableAutoVerify(unit(0, 0)));
  ASSERT_EQ(0, CmlGetUnitAutoVerify(unit(0, 0), &value));
  EXPECT_EQ(0, value);
  EXPECT_EQ(0, log.continueRebuildOnEcc(unit(0, 1)));
  ASSERT_EQ(0, CmlGetUnitIgnoreEcc(unit(0, 1), &value));
  EXPECT_EQ(1, value);
  EXPECT_EQ(0, log.haltRebuildOnEcc(unit(0, 1)));
  ASSERT_EQ(0, CmlGetUnitIgnoreEcc(unit(0, 1), &value));
  EXPECT_EQ(0, value);
  EXPECT_EQ(0, log.setRapidRecovery(unit(0, 1), 1));
  ASSERT_EQ(0, CmlGetUnitRapidRecovery(unit(0, 1), &value));
  EXPECT_EQ(1, value);
  EXPECT_EQ(0, log.setDizuduzuMode(unit(0, 1), 2));
  ASSERT_EQ(0, CmlGetUnitProfile(unit(0, 1), &value));
  EXPECT_EQ(2, value);
  // A RAID 0 unit has nothing to rebuild.
  CmlAddressList128 drives;
  std::memset(&drives, 0xFF, sizeof drives);
  drives.count = 0;
  ASSERT_EQ(0, CmlMakeDriveAddress(0, 3, &drives.entry[drives.count++]));
  EXPECT_NE(0, log.rebuildUnit(unit(0, 0), &drives, 1));

  EXPECT_EQ((std::vector<std::string>{
                "Enable Basic Read Cache(controller=0, unit=0): Success",
                "Enable Intelligent Read Cache(controller=0, unit=0): Success",
                "Disable Read Cache(controller=0, unit=0): Success",
                "Flush Write Cache(controller=0, unit=0): Success",
                "Enable Auto Verify(controller=0, unit=0): Success",
                "Disable Auto Verify(controller=0, unit=0): Success",
                "Continue on ECC errors on rebuild(controller=0, unit=1): Success",
                "Halt on ECC errors on rebuild(controller=0, unit=1): Success",
                "Set Rapid RAID Recovery(controller=0, unit=1, rr_recovery=Rebuild): Success",
                "Set DizuDuzu Mode(controller=0, unit=1, mode=perform): Success",
                "Rebuild Unit(controller=0, unit=0, drives=3, ignore ecc=yes): Failed",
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

// A log file that cannot be opened: each logged operation reports it on
// standard error and still makes its call and returns the library's result.
TEST_F(AuditWrappers, UnwritableLogStillCallsTheLibraryAndReturnsItsResult) {
  const std::string missing = (dir / "no-such-directory" / "qz_mgmt.log").string();
  AuditLog log("CLI", missing, true);
  const int32_t rate = 4, bad = 9;
  ASSERT_NE(0, CmlSetVerifyRate(ctrl(0), &bad));
  const uint32_t refusal = CmlGetLastApiError();
  CmlClearLastError();
  fetest::CapturedStreams streams;
  EXPECT_EQ(0, log.setVerifyRate(ctrl(0), &rate));
  EXPECT_NE(0, log.setVerifyRate(ctrl(0), &bad));
  EXPECT_EQ(refusal, CmlGetLastApiError()) << "the library's record, not the file's";
  EXPECT_EQ(0, log.disableWriteCache(unit(0, 0)));
  const std::string line = "Error: Could not open file " + missing + "\n";
  EXPECT_EQ(line + line + line, streams.err());
  uint32_t read = 0;
  ASSERT_EQ(0, CmlGetVerifyRate(ctrl(0), &read));
  EXPECT_EQ(4u, read);
  EXPECT_FALSE(fs::exists(dir / "no-such-directory"));
}

// Creation lines: the new unit's number after a success, the first
// drive's controller after a failure; the grouped form in capitals.
TEST_F(AuditWrappers, UnitCreationLines) {
  json b = besk(0, 8, {{"compatLevel", 37}});
  for (int p = 0; p < 10; ++p) b["drives"].push_back(drive(p, 1000000));
  b["units"] = {unitOf(0, 2, {member(0), member(1)})};
  useControllers(json::array({b}));
  AuditLog log("CLI", path, true);
  CmlAddressList128 six{};
  for (int p = 2; p < 8; ++p) six.entry[six.count++] = port(0, p);
  CmlAddress made{};
  EXPECT_EQ(0, log.createUnitWithSubunits(&six, 8, 7, 0, &made, 3));
  // The same drives again: taken.
  EXPECT_NE(0, log.createUnitWithSubunits(&six, 8, 7, 0, &made, 3));
  CmlAddressList128 two{};
  for (int p = 8; p < 10; ++p) two.entry[two.count++] = port(0, p);
  EXPECT_EQ(0, log.createUnit(&two, 2, 0, 0, &made));
  CmlAddressList128 none{};
  EXPECT_NE(0, log.createUnit(&none, 2, 0, 0, &made));
  EXPECT_EQ((std::vector<std::string>{
                "Create Unit(controller=0 drives=2 3 4 5 6 7, type=RAID 50, stripe=64, "
                "drives/subunit=3, make os aware=no, unit created=1): SUCCESS",
                "Create Unit(controller=0 drives=2 3 4 5 6 7, type=RAID 50, stripe=64, "
                "drives/subunit=3, make os aware=no): FAILED",
                "Create Unit(controller=0 drives=8 9, type=RAID 1, stripe=n/a, make os aware=no, "
                "unit created=2): Success",
                "Create Unit(controller=255 drives=, type=RAID 1, stripe=n/a, make os aware=no): "
                "Failed",
            }),
            texts());
  EXPECT_EQ(controller(0)["units"].size(), 3u);
}

// A unit made whose status flags cannot be read back fails the creation,
// but it is there: its line names it, with the outcome the call gave.
TEST_F(AuditWrappers, AUnitMadeButNotReadBackIsNamed) {
  for (const bool grouped : {false, true}) {
    SCOPED_TRACE(grouped ? "grouped" : "single");
    json b = besk(0, 8, {{"compatLevel", 37}});
    for (int p = 0; p < 6; ++p) b["drives"].push_back(drive(p, 1000000));
    useControllers(json::array({b}));
    fs::remove(path);
    addHook({{"qzParam", "0x300/3"}, {"fwError", "0x010C"}});
    AuditLog log("CLI", path, true);
    CmlAddressList128 drives{};
    for (int p = 0; p < 6; ++p) drives.entry[drives.count++] = port(0, p);
    CmlAddress made{};
    const int result = grouped ? log.createUnitWithSubunits(&drives, 8, 7, 1, &made, 3)
                               : log.createUnit(&drives, 5, 7, 1, &made);
    EXPECT_NE(0, result);
    EXPECT_TRUE(createdUnitNamed(made));
    EXPECT_EQ(controller(0)["units"].size(), 1u);
    EXPECT_EQ(texts(), std::vector<std::string>{
                           grouped ? "Create Unit(controller=0 drives=0 1 2 3 4 5, type=RAID 50, stripe=64, "
                                     "drives/subunit=3, make os aware=yes, unit created=0): FAILED"
                                   : "Create Unit(controller=0 drives=0 1 2 3 4 5, type=RAID 5, stripe=64, "
                                     "make os aware=yes, unit created=0): Failed"});
  }
}

TEST_F(AuditWrappers, SpinupCountAndDiagnosticLogLines) {
  AuditLog log("CLI", path, true);
  EXPECT_EQ(0, log.setSpinupsAllowed(ctrl(0), 2));
  uint32_t spinups = 0;
  ASSERT_EQ(0, CmlGetSpinupPolicy(ctrl(0), &spinups));
  EXPECT_EQ(2u, spinups);
  // No drive at a time: the library refuses.
  EXPECT_NE(0, log.setSpinupsAllowed(ctrl(0), 0));
  EXPECT_EQ(57u, CmlGetLastApiError());
  std::vector<char> buffer(32768, 0);
  EXPECT_EQ(0, log.getDiagnosticInfo(ctrl(0), buffer.data()));
  EXPECT_EQ(-1, log.getDiagnosticInfo(ctrl(5), buffer.data()));
  EXPECT_EQ((std::vector<std::string>{
                "Set Number Spinups Allowed(controller=0, spinups allowed=2): Success",
                "Set Number Spinups Allowed(controller=0, spinups allowed=0): Failed",
                "Get Error Log Controller(controller=0): Success",
                "Get Error Log Controller(controller=5): Failed",
            }),
            texts());
}

}  // namespace
