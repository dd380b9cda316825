/*
 * Checks the audit log on two levels. The fixture tests call AuditLog::write against a real file
 * below a temporary platform root and look at three results: the return code, the text on standard
 * error and what the file then holds. The AuditText tests need no file: they call the composing
 * functions directly and compare whole strings, so spacing, punctuation and letter case are part
 * of what is pinned. In the composed lines a result of 0 reads as success and -1 as failure.
 */
#include "ombrix/AuditLog.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ombrix/tests/FrontendTestSupport.h"

using fetest::CapturedStreams;
using fetest::ScopedEnv;
namespace fs = std::filesystem;

namespace {

// The audit log under a platform root of its own.
class AuditFile : public ::testing::Test {
 protected:
  // The process id in the directory name keeps test processes that run side by side apart, and the
  // first remove_all clears what an earlier process with the same id may have left. var/log has to
  // be made here because the log does not create it: without the directory a write fails, as
  // AFileThatCannotBeOpenedIsReported shows.
  void SetUp() override {
    root = fs::temp_directory_path() / ("ombrix-audit-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "var/log");
    // The log member is built with the fixture, before SetUp runs, so the variable is set only
    // after the log exists. The tests therefore depend on the platform root being looked up when a
    // line is written, not when the AuditLog is constructed.
    rootEnv = std::make_unique<ScopedEnv>("QOV_PLATFORM_ROOT", root.c_str());
  }
  // googletest runs this even when an ASSERT has ended the test body early, so the variable and
  // the directory do not leak into the next test.
  void TearDown() override {
    rootEnv.reset();
    fs::remove_all(root);
  }

  // Returns the whole file as one string. A file that cannot be opened gives an empty string, not
  // an error.
  std::string fileText() {
    std::ifstream in(root / "var/log/qz_mgmt.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root;
  std::unique_ptr<ScopedEnv> rootEnv;
  // The path is given without the platform root, and error messages repeat it in that form. The
  // tag CLI stands between the time stamp and the bracketed text of each line.
  AuditLog log{"CLI", "/var/log/qz_mgmt.log", true};
};

TEST_F(AuditFile, AppendsStampedLinesUnderThePlatformRoot) {
  CapturedStreams streams;
  EXPECT_EQ(log.write("Set Verify Rate(controller=0, rate=3): Success"), 0);
  EXPECT_EQ(log.write("Enable BBU(controller=1): Failed"), 0);
  EXPECT_EQ(streams.err(), "");
  // The day of the month is padded with a space, not a zero, so the 5th is matched as " 5". The
  // seconds may read 60, which leaves room for a leap second. The last group takes the text
  // between the square brackets and would stop at a "]" inside it.
  std::regex line(
      "(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
      "[ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4} CLI \\[([^\\]]*)\\]");
  std::stringstream text(fileText());
  std::vector<std::string> texts;
  for (std::string l; std::getline(text, l);) {
    std::smatch match;
    // regex_match has to cover the whole line, so stray text before or after the stamp fails too.
    // This is an ASSERT because the groups read next mean nothing without a match.
    ASSERT_TRUE(std::regex_match(l, match, line)) << l;
    // Groups 1 and 2 are the weekday and the month, which leaves the bracketed text as group 3.
    texts.push_back(match[3]);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Set Verify Rate(controller=0, rate=3): Success",
                                             "Enable BBU(controller=1): Failed"}));
}

TEST_F(AuditFile, AFileThatCannotBeOpenedIsReported) {
  // Opening a file for appending can create the file but not its parent directory, so removing
  // var/log is enough to make the open fail.
  fs::remove_all(root / "var/log");
  CapturedStreams streams;
  EXPECT_EQ(log.write("Enable BBU(controller=0): Success"), 1);
  EXPECT_EQ(streams.err(), "Error: Could not open file /var/log/qz_mgmt.log\n");
  EXPECT_FALSE(fs::exists(root / "var/log/qz_mgmt.log"));
}

// A line the file cannot take (the process may not make files larger than
// they are) is reported, the file is left as it was, and the next line is
// tried again.
TEST_F(AuditFile, ALineThatCannotBeWrittenIsReported) {
  // The temporary stream closes at the end of this statement, so the 8 bytes are on disk before
  // the size is read on the next line.
  std::ofstream(root / "var/log/qz_mgmt.log") << "earlier\n";
  const auto size = fs::file_size(root / "var/log/qz_mgmt.log");
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit small = before;
  // With the limit at the present size of 8 bytes, an append has no room for even one byte. Only
  // the soft limit is lowered: the hard limit stays where it was, so the process can raise the
  // soft one again without privileges.
  small.rlim_cur = size;
  // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
  // signal ignored, the write fails with an error code instead, and that is the path under test.
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int first = 0, second = 0;
  // The results are kept in variables and checked after the limit is lifted, because a failure
  // report that goes to a file would run into the same limit.
  std::string err;
  {
    CapturedStreams streams;
    first = log.write("Enable BBU(controller=0): Success");
    second = log.write("Disable BBU(controller=0): Success");
    err = streams.err();
  }
  // The limit and the signal handler belong to the whole process, so both are put back before the
  // log is expected to work again and before other tests run.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(err,
            "Error: Could not write to file /var/log/qz_mgmt.log\n"
            "Error: Could not write to file /var/log/qz_mgmt.log\n");
  EXPECT_EQ(fileText(), "earlier\n");
  // With room again the next line goes in.
  CapturedStreams streams;
  EXPECT_EQ(log.write("Enable BBU(controller=1): Success"), 0);
  EXPECT_EQ(streams.err(), "");
  // The newline is part of the searched text, so this also shows that the line was finished.
  EXPECT_NE(fileText().find("[Enable BBU(controller=1): Success]\n"), std::string::npos);
}

TEST_F(AuditFile, NeverWritesThroughALinkOrIntoAnotherKindOfFile) {
  fs::path target = root / "elsewhere.txt";
  std::ofstream(target) << "kept\n";
  // Opening the log path in the ordinary way would follow this link and append to elsewhere.txt.
  // The log has to refuse with the same message as for a file it cannot open.
  fs::create_symlink(target, root / "var/log/qz_mgmt.log");
  {
    CapturedStreams streams;
    EXPECT_EQ(log.write("Enable BBU(controller=0): Success"), 1);
    EXPECT_EQ(streams.err(), "Error: Could not open file /var/log/qz_mgmt.log\n");
  }
  std::ifstream in(target);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "kept");
  // fs::remove takes away the link itself and leaves its target, which frees the name for the
  // directory made next.
  fs::remove(root / "var/log/qz_mgmt.log");
  fs::create_directory(root / "var/log/qz_mgmt.log");
  CapturedStreams streams;
  EXPECT_EQ(log.write("Enable BBU(controller=0): Success"), 1);
}

// One row for each wording. Flags and policies are printed in hexadecimal, so 12 reads c and 255
// reads ff. Policy names are put together from bits: 3 gives CBOD and JBOD, 6 gives JBOD and
// FAILED DISK, and 8 matches no name and reads UNKNOWN. The LUN size 0x3FFFFFFFFF is 274877906943,
// which needs more than 32 bits.
TEST(AuditText, ControllerAndUnitOperations) {
  using namespace AuditText;
  const struct {
    std::string text;
    const char* expected;
  } cases[] = {
      {controllerOp(ControllerOp::DisableBbu, 0, 0), "Disable BBU(controller=0): Success"},
      {controllerOp(ControllerOp::StartBatteryTest, 2, -1),
       "Start BBU Battery Test(controller=2): Failed"},
      {controllerOp(verifyScheduleOp(false, true), 1, 0),
       "Basic Verify Schedule(controller=1): Success"},
      {controllerOp(verifyScheduleOp(true, true), 1, 0),
       "Advance Verify Schedule(controller=1): Success"},
      {controllerOp(verifyScheduleOp(false, false), 1, 0),
       "Disable Verify Schedule(controller=1): Success"},
      {controllerOp(verifyScheduleOp(true, false), 1, 0),
       "Enable Verify Schedule(controller=1): Success"},
      {controllerOp(ControllerOp::GetErrorLog, 3, 0),
       "Get Error Log Controller(controller=3): Success"},
      {controllerValueOp(ControllerValueOp::SetVerifyRate, 0, 3, 0),
       "Set Verify Rate(controller=0, rate=3): Success"},
      {controllerValueOp(ControllerValueOp::SetRebuildMode, 1, 1, 0),
       "Set Rebuild Mode(controller=1, mode=1): Success"},
      {controllerValueOp(ControllerValueOp::SetSpinupsAllowed, 0, 4, 0),
       "Set Number Spinups Allowed(controller=0, spinups allowed=4): Success"},
      {controllerValueOp(ControllerValueOp::SetStaggerTime, 0, 6, -1),
       "Set Stagger Time(controller=0, stagger time=6): Failed"},
      {setLunSize(0, 0x3FFFFFFFFFULL, 0), "Set LUN Size(controller=0, size=274877906943): Success"},
      {setSelftestFlags(0, 3, 0), "Set Selftest Flags(controller=0, flags=3(DMA|SMART)): Success"},
      {setSelftestFlags(0, 0, 0), "Set Selftest Flags(controller=0, flags=0(DISABLED)): Success"},
      {setSelftestFlags(0, 12, 0), "Set Selftest Flags(controller=0, flags=c(UNKNOWN)): Success"},
      {setAutoRebuildPolicy(0, 0, 0), "Set Auto Rebuild (controller=0, policy=0(OFF)): Success"},
      {setAutoRebuildPolicy(0, 255, 0), "Set Auto Rebuild (controller=0, policy=ff(ALL)): Success"},
      {setAutoRebuildPolicy(0, 3, 0),
       "Set Auto Rebuild (controller=0, policy=3(CBOD, JBOD)): Success"},
      {setAutoRebuildPolicy(0, 6, 0),
       "Set Auto Rebuild (controller=0, policy=6(JBOD, FAILED DISK)): Success"},
      {setAutoRebuildPolicy(0, 8, 0),
       "Set Auto Rebuild (controller=0, policy=8(UNKNOWN)): Success"},
      {addDrive(0, 5, 0), "Add Drive(controller=0, drive=5): Success"},
      {unitOp(UnitOp::DisableUnitQueuing, 0, 1, 0),
       "Disabled Unit Queuing(controller=0, unit=1): Success"},
      {unitOp(UnitOp::ContinueRebuildOnEcc, 0, 1, -1),
       "Continue on ECC errors on rebuild(controller=0, unit=1): Failed"},
      {unitOp(UnitOp::VerifyUnit, 2, 0, 0), "Verify Unit(controller=2, unit=0): Success"},
      {unitRemovalOp(UnitRemovalOp::DeleteUnit, 0, 2, true, 0),
       "Delete Unit(controller=0, unit=2, make os aware=yes): Success"},
      {unitRemovalOp(UnitRemovalOp::SplitMirror, 0, 2, false, -1),
       "Split Mirror(controller=0, unit=2, make os aware=no): Failed"},
      {setRapidRecovery(0, 1, 3, 0),
       "Set Rapid RAID Recovery(controller=0, unit=1, rr_recovery=All): Success"},
      {setRapidRecovery(0, 1, 2, 0),
       "Set Rapid RAID Recovery(controller=0, unit=1, rr_recovery=illegal): Success"},
      {setDizuduzuMode(0, 1, 5, 0),
       "Set DizuDuzu Mode(controller=0, unit=1, mode=illegal): Success"},
      {setDizuduzuMode(0, 1, 1, 0),
       "Set DizuDuzu Mode(controller=0, unit=1, mode=balance): Success"},
      {rebuildUnit(0, 1, {3, 4}, true, 0),
       "Rebuild Unit(controller=0, unit=1, drives=3 4, ignore ecc=yes): Success"},
      {removeDrive(1, 7, 0), "Remove Drive(controller=1, drive=7): Success"},
      {getDriveSmartData(0, 2, 0), "Get Drive SMART Data(controller=0, drive=2): Success"},
      {identifyPort(0, 2, false, 0), "Identify Port(controller=0, port=2, enable=no): Success"},
      {setPhyLinkLimit(3, 4, -1), "Set Phy Link Negotiation Limit(phy=3, limit=4): Failed"},
  };
  // EXPECT_EQ carries on after a mismatch, so one run reports each row that differs. The left side
  // is a std::string, so characters are compared, not pointers.
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(AuditText, Schedules) {
  using namespace AuditText;
  EXPECT_EQ(setTask(Task::Selftest, 0, 1, 0, 0, 0),
            "Set Selftest Task(controller=0, slot=1, start=Sun.00:00): Success");
  // A start counts minutes from Sunday 00:00: 1560 is 1440 for one full day plus 120, which gives
  // Mon.02:00.
  EXPECT_EQ(setTask(Task::Verify, 0, 2, 1560, 4, 0),
            "Set Verify Task(controller=0, slot=2, start=Mon.02:00, duration=4): Success");
  // 10065 minutes are 167 full hours, that is six days and 23 hours, hence Sat.23:00. It is the
  // highest start here that still reads as a time.
  EXPECT_EQ(setTask(Task::Rebuild, 0, 6, 10065, 24, 0),
            "Set Rebuild Task(controller=0, slot=6, start=Sat.23:00, duration=24): Success");
  // From 10066 upwards a start means that the slot is cleared: the line says delete in place of a
  // time and leaves the duration of 24 out. The loop takes the first such value, the highest
  // 16-bit one and the highest 32-bit one.
  for (uint32_t start : {10066u, 65535u, 0xFFFFFFFFu})
    EXPECT_EQ(setTask(Task::Rebuild, 0, 6, start, 24, 0),
              "Set Rebuild Task(controller=0, slot=6, start=delete: Success");
  EXPECT_EQ(setTask(Task::Selftest, 1, 0, 65535, 0, -1),
            "Set Selftest Task(controller=1, slot=0, start=delete: Failed");
}

TEST(AuditText, RescanLines) {
  using namespace AuditText;
  EXPECT_EQ(rescanController(0, true, 0, {}, {}),
            std::vector<std::string>{
                "Rescan Controller(controller=0, make os aware=yes): Success (nothing found)"});
  // Each pair is a unit number and its type, and the last list holds port numbers. Unit lines come
  // before drive lines, and a type without a name, such as 99, still gets its line.
  EXPECT_EQ(rescanController(1, false, 0, {{2, 5}, {3, 99}}, {6}),
            (std::vector<std::string>{"Rescan Controller(controller=1, make os aware=no): Success",
                                      "    Rescan found unit 2 (RAID 5)",
                                      "    Rescan found unit 3 (UNKNOWN)",
                                      "    Rescan found drive on port6"}));
  // After a failure the found unit is left out, although one is passed in, and so is the "nothing
  // found" remark.
  EXPECT_EQ(rescanController(1, true, -1, {{2, 5}}, {}),
            std::vector<std::string>{"Rescan Controller(controller=1, make os aware=yes): Failed"});
}

TEST(AuditText, UnitCreationAndMigration) {
  using namespace AuditText;
  // The stripe codes used here are powers of two counted from 1: code 7 is 2^6 = 64, code 5 is 16
  // and code 9 is 256.
  EXPECT_EQ(createUnit(0, {0, 1, 2, 3}, 5, 7, true, 4, 0),
            "Create Unit(controller=0 drives=0 1 2 3, type=RAID 5, stripe=64, make os aware=yes, "
            "unit created=4): Success");
  // These are the values the creation wrapper passes when a call fails with an empty drive list:
  // controller 255 and unit -1. The -1 drops the "unit created" part, while unit 0 in the next
  // case is a real number and is printed.
  EXPECT_EQ(
      createUnit(255, {}, 1, 5, false, -1, -1),
      "Create Unit(controller=255 drives=, type=RAID 1, stripe=n/a, make os aware=no): Failed");
  // A unit made by a creation that then failed (its unit unread) is named.
  EXPECT_EQ(createUnit(0, {0, 1, 2}, 5, 9, true, 0, -1),
            "Create Unit(controller=0 drives=0 1 2, type=RAID 5, stripe=256, make os aware=yes, "
            "unit created=0): Failed");
  // The form with subunits writes its outcome in capitals, SUCCESS or FAILED, unlike createUnit
  // above.
  EXPECT_EQ(
      createUnitWithSubunits(0, {0, 1, 2, 3, 4, 5}, 8, 5, true, 3, 1, 0),
      "Create Unit(controller=0 drives=0 1 2 3 4 5, type=RAID 50, stripe=16, drives/subunit=3, "
      "make os aware=yes, unit created=1): SUCCESS");
  EXPECT_EQ(createUnitWithSubunits(0, {0, 1}, 8, 5, true, 3, -1, -1),
            "Create Unit(controller=0 drives=0 1, type=RAID 50, stripe=16, drives/subunit=3, "
            "make os aware=yes): FAILED");
  EXPECT_EQ(createUnitWithSubunits(0, {0, 1, 2, 3, 4, 5}, 8, 5, true, 3, 1, -1),
            "Create Unit(controller=0 drives=0 1 2 3 4 5, type=RAID 50, stripe=16, drives/subunit=3, "
            "make os aware=yes, unit created=1): FAILED");
  std::vector<int> twelve = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  EXPECT_EQ(
      migrateUnit(0, 1, twelve, 8, 7, true, 4, 0),
      "Start Migrate Unit(controller=0 unit=1, drives=0 1 2 3 4 5 6 7 8 9 10 11, type=RAID 50, "
      "stripe=64, drives/subunit=4, make os aware=yes): Success");
  // Four drives per subunit are passed here too, yet with three drives the line leaves them out.
  // The twelve drives above do show them, and a count of 0 hides them again below.
  EXPECT_EQ(migrateUnit(0, 1, {0, 1, 2}, 8, 7, false, 4, -1),
            "Start Migrate Unit(controller=0, unit=1, drives=0 1 2, type=RAID 50, stripe=64, "
            "make os aware=no): Failed");
  EXPECT_EQ(migrateUnit(0, 1, twelve, 8, 7, true, 0, 0).find("drives/subunit"), std::string::npos);
  EXPECT_EQ(migrateUnit(0, 1, {4}, 12, 3, true, 0, 0),
            "Start Migrate Unit(controller=0, unit=1, drives=4, type=DISK, stripe=n/a, make os "
            "aware=yes): Success");
  // A type without stripes, or a code out of range such as 40, reads n/a instead of a number.
  EXPECT_EQ(stripeText(0, 0), "n/a");
  EXPECT_EQ(stripeText(6, 1), "1");
  EXPECT_EQ(stripeText(7, 40), "n/a");
  EXPECT_EQ(unitTypeName(11), "SINGLE DISK");
  EXPECT_EQ(unitTypeName(14), "DISK");
  EXPECT_EQ(unitTypeName(-1), "UNKNOWN");
}

TEST(AuditText, UserTextIsEscapedNeverAFormat) {
  using namespace AuditText;
  // The name holds printf directives and has to come out unchanged, which shows that it is handled
  // as data and not as a format string.
  EXPECT_EQ(setUnitName(0, 1, "%s%n%x", 0),
            "Set Unit Name(controller=0, unit=1, name=%s%n%x): Success");
  // Control characters become a backslash, an x and two lower-case hex digits, so a name cannot
  // start a new line in the log. In the expected text \x0a stands for the newline, and the b after
  // it is the letter from the name.
  EXPECT_EQ(setUnitName(0, 1, "a\nb\x1b]", 0),
            "Set Unit Name(controller=0, unit=1, name=a\\x0ab\\x1b]): Success");
  // 5000 characters have to come through whole, so no fixed-size buffer may cut the line.
  std::string longName(5000, 'f');
  EXPECT_EQ(downloadFirmware(0, "/tmp/" + longName, 0),
            "Download firmware(controller=0, filename=/tmp/" + longName + "): Success");
  EXPECT_EQ(downloadFirmware(0, std::string("x\ty\x7f", 4), -1),
            "Download firmware(controller=0, filename=x\\x09y\\x7f): Failed");
}

}  // namespace
