// The newer generations' background tasks on simulated controllers: the
// schedule slots added and removed in both syntaxes, the listings, the
// schedule switches and basic verify, self-tests, modes and rates.
#include "ombrix/model/controller/ControllerGastelTest.h"
#include "hwsim/Json.h"

namespace {

using gastel::GastelTest;
using gastel::Outcome;
using nlohmann::json;

// The start that marks a slot as unused. Real starts are minutes from Sunday midnight, so the
// largest minute of a week is 10079 and 0xFFFF cannot be taken for one. Read as a rebuild or
// verify window, which keeps the start in its low 16 bits, the same number means start 0xFFFF with
// a duration of zero.
constexpr int kEmpty = 0xFFFF;

// Controller parameters with every schedule slot empty, then the changes.
json withSchedule(json params, const json& changes = json::object()) {
  // Seven slots, 0x8410 to 0x8416, numbered from 0 in the parameters and in the audit lines.
  // Commands, console messages and listings number the same slots from 1, so console slot 3 is
  // 0x8412 here.
  for (int slot = 0; slot < 7; ++slot) {
    const std::string table = "0x841" + std::to_string(slot);
    // The three indexes of a slot are separate schedules: /2 holds a self-test start, /3 a rebuild
    // window and /4 a verify window. A self-test has no duration, so /2 is a bare minute count.
    params[table + "/2"] = kEmpty;
    params[table + "/3"] = kEmpty;  // start 0xFFFF, duration 0
    params[table + "/4"] = kEmpty;
  }
  // The changes go in last so that they win over the emptied slots. A slot key passed in the first
  // argument would be overwritten by the loop above; slots that a test wants filled belong in the
  // second one.
  for (auto it = changes.begin(); it != changes.end(); ++it) params[it.key()] = it.value();
  return params;
}

// A window parameter: the start in the low half, the minutes above it.
json window(int start, int minutes) { return start + minutes * 65536; }

// Turns the controller's schedule operations into Outcome values, so that a raised CLI error
// becomes a code to compare instead of ending the test. A test must call build or adopt first,
// because these helpers work on the object those create. Output is compared to the letter,
// including the uneven spacing and brackets between the messages.
class GastelTasks : public GastelTest {
 public:
  Outcome add(const std::string& schedule, const std::string& task) {
    return gastel::capture([&] { gastel()->addTaskSchedule(schedule, task, 1); });
  }
  // The slot is counted from 1, as on the command line, so del(2, "rebuild") clears 0x8411/3.
  Outcome del(int slot, const std::string& task) {
    return gastel::capture([&] { gastel()->removeTaskSchedule(slot, task); });
  }
  // The older syntax: "sched <task> c0 <words>".
  Outcome sched(const std::string& task, const std::string& words) {
    // The stream holds just what follows the task and controller words. An empty string therefore
    // stands for the bare command, which prints the listing.
    return gastel::capture([&] {
      std::stringstream rest(words);
      // A task other than rebuild or verify goes to the self-test command, so a misspelt task in a
      // test row would exercise self-tests without notice.
      if (task == "rebuild")
        gastel()->rebuildScheduleCommand(rest);
      else if (task == "verify")
        gastel()->verifyScheduleCommand(rest);
      else
        gastel()->selftestScheduleCommand(rest);
    });
  }
  // Takes the listing as a pointer to a Controller member, so one helper serves the rebuild,
  // verify and self-test tables.
  Outcome listing(void (Controller::*list)()) {
    return gastel::capture([&] { (current()->*list)(); });
  }
  // Task 0 is rebuild and 1 is verify. A rateFlag of 1 reports the rate and 0 the mode. With
  // showAll set to 1 the line takes its short form, such as "Rebuild Rate = 1".
  Outcome taskMode(int task, int rateFlag, int showAll) {
    return gastel::capture([&] { current()->showTaskMode(task, rateFlag, showAll); });
  }
};

// ---- adding slots ----

TEST_F(GastelTasks, AddFillsTheFirstFreeWindowAndNamesIt) {
  // The rows run in order on one controller and build on each other. Rebuild, verify and self-test
  // are filled independently, which is why the verify row gets slot 1 after three rebuilds have
  // taken slots 1 to 3. Day names are accepted in either case.
  build(besk(0, 8, withSchedule(json::object())));
  const struct {
    const char* schedule;
    const char* task;
    const char* out;
  } rows[] = {
      {"mon:3:4", "rebuild", "Adding scheduled rebuild to slot 1 for [Mon, 3:00AM, 4hr(s)] ... Done.\n"},
      {"mon:12:1", "rebuild", "Adding scheduled rebuild to slot 2 for [Mon, 12:00PM, 1hr(s)] ... Done.\n"},
      {"MON:0:1", "rebuild", "Adding scheduled rebuild to slot 3 for [Mon, 12:00AM, 1hr(s)] ... Done.\n"},
      {"sat:23:24", "verify", "Adding scheduled verify to slot 1 for [Sat, 11:00PM, 24hr(s)] ... Done.\n"},
      {"sat:23", "selftest", "Adding scheduled selftest to slot 1 for [Sat, 11:00PM] ... Done.\n"},
      {"sun:13", "selftest", "Adding scheduled selftest to slot 2 for [Sun, 1:00PM] ... Done.\n"},
      {"sun:13:1", "other", ""},
  };
  for (const auto& row : rows) {
    const Outcome o = add(row.schedule, row.task);
    EXPECT_EQ(0u, o.code) << row.schedule << o.message;
    // The last row names an unknown task: it raises nothing, prints nothing and, as the checks
    // below show, leaves neither a slot nor an audit line.
    EXPECT_EQ(row.out, o.out) << row.schedule;
  }
  const json p = params(0);
  // Monday 3:00 is 1440 + 3 * 60 = 1620 minutes after Sunday midnight, and 4 hours are 240
  // minutes, so the parameter holds 1620 + 240 * 65536 = 15730260.
  EXPECT_EQ(window(1620, 240), p["0x8410/3"]);
  EXPECT_EQ(window(2160, 60), p["0x8411/3"]);
  EXPECT_EQ(window(1440, 60), p["0x8412/3"]);
  EXPECT_EQ(json(kEmpty), p["0x8413/3"]);
  // Saturday 23:00 is 6 * 1440 + 23 * 60 = 10020, the latest start a whole hour can give. The
  // duration of 24 hours is stored as 1440 minutes and may run past the end of the week.
  EXPECT_EQ(window(6 * 1440 + 23 * 60, 1440), p["0x8410/4"]);
  EXPECT_EQ(json(6 * 1440 + 23 * 60), p["0x8410/2"]);
  EXPECT_EQ(json(13 * 60), p["0x8411/2"]);
  // The audit log counts slots from 0, uses a 24-hour clock and gives durations in minutes, where
  // the console counts from 1, uses AM and PM and gives hours. Slot 1 on the console is slot=0
  // here.
  EXPECT_EQ((std::vector<std::string>{
                "Set Rebuild Task(controller=0, slot=0, start=Mon.03:00, duration=240): Success",
                "Set Rebuild Task(controller=0, slot=1, start=Mon.12:00, duration=60): Success",
                "Set Rebuild Task(controller=0, slot=2, start=Mon.00:00, duration=60): Success",
                "Set Verify Task(controller=0, slot=0, start=Sat.23:00, duration=1440): Success",
                "Set Selftest Task(controller=0, slot=0, start=Sat.23:00): Success",
                "Set Selftest Task(controller=0, slot=1, start=Sun.13:00): Success",
            }),
            auditTexts());
}

// The code tells which part was refused: 48 for an empty schedule, 49 for a missing, malformed or
// out-of-range hour or duration, 61 for an unknown day, and 17 for a part too many. "sat:23:1" is
// one part too many for a self-test, which takes no duration. Hours run from 0 to 23 and durations
// from 1 to 24.
TEST_F(GastelTasks, SchedulesOutsideTheirRangesAreRefusedBeforeAnythingIsSent) {
  build(besk(0, 8, withSchedule(json::object())));
  const struct {
    const char* schedule;
    const char* task;
    unsigned code;
  } rows[] = {
      {"", "rebuild", 48},          {"mon:24:1", "rebuild", 49},  {"mon:3:25", "rebuild", 49},
      {"mon:3:0", "verify", 49},    {"mon:-1:2", "verify", 49},   {"mon", "rebuild", 49},
      {"mon:3", "rebuild", 49},     {"mon:x:1", "rebuild", 49},   {"mon:3:4:5", "rebuild", 17},
      {"sat:23:1", "selftest", 17}, {"xyz:3:4", "rebuild", 61},   {"xyz:3", "selftest", 61},
      {"mon:99999999999:1", "rebuild", 49},
      // The hour and the duration are whole numbers: no sign, nothing after.
      {"mon:+3:1", "rebuild", 49},  {"mon:3x:1", "rebuild", 49},  {"mon:3:1x", "rebuild", 49},
      {"mon:3:+1", "verify", 49},   {"sat:23x", "selftest", 49},  {"mon:-0:1", "rebuild", 49},
  };
  for (const auto& row : rows) {
    // Created inside the loop and after build, so that what it observes is one add and not the
    // building of the controller.
    cmltest::SpyPort spy;
    const Outcome o = add(row.schedule, row.task);
    EXPECT_EQ(row.code, o.code) << row.schedule;
    EXPECT_EQ("", o.out) << row.schedule;
    EXPECT_TRUE(cmltest::PortSpy::instance().nothingSent()) << row.schedule;
  }
}

TEST_F(GastelTasks, AFullScheduleIsReportedAndLeftAlone) {
  // Fills the rebuild and self-test schedules together and leaves verify empty. Slot 0 gets a
  // rebuild window that starts at minute 0, so a start of zero has to count as taken.
  json changes;
  for (int slot = 0; slot < 7; ++slot) {
    changes["0x841" + std::to_string(slot) + "/3"] = window(slot * 1440, 60);
    // 10065 is 6 * 1440 + 23 * 60 + 45, Saturday 23:45. The search for a free slot still treats it
    // as occupied, whereas the self-test listing shows a slot with this same start as empty.
    changes["0x841" + std::to_string(slot) + "/2"] = 10065;  // the last start the search takes
  }
  build(besk(0, 8, withSchedule(json::object(), changes)));
  EXPECT_FALSE(shell->hasFailed());
  Outcome o = add("mon:3:4", "rebuild");
  // A full schedule is not raised as an error: the code stays 0, the notice goes to the output,
  // and the failure shows in the shell's state. Code that looks at the exception alone would miss
  // it.
  EXPECT_EQ(0u, o.code);
  EXPECT_EQ("Rebuild schedule full - delete one or more slots before adding.\n\n", o.out);
  // Nothing added: the run ends with status 1.
  EXPECT_TRUE(shell->hasFailed());
  o = add("mon:3", "selftest");
  EXPECT_EQ("Selftest schedule full - delete one or more slots before adding.\n\n", o.out);
  EXPECT_TRUE(auditTexts().empty());
  // A removed slot is the next one filled.
  EXPECT_EQ("Removing scheduled rebuild slot [4] ... Done.\n", del(4, "rebuild").out);
  EXPECT_EQ("Adding scheduled rebuild to slot 4 for [Fri, 5:00PM, 2hr(s)] ... Done.\n",
            add("fri:17:2", "rebuild").out);
}

// A full self-test schedule fails the run as well.
TEST_F(GastelTasks, AFullSelftestScheduleFailsTheRun) {
  // This needs a test of its own because the shell's failed state is already set by the rebuild
  // add in the test above. SetUp makes a new shell for each test, so here the state can come from
  // the self-test add alone.
  json changes;
  for (int slot = 0; slot < 7; ++slot) changes["0x841" + std::to_string(slot) + "/2"] = slot * 1440;
  build(besk(0, 8, withSchedule(json::object(), changes)));
  EXPECT_FALSE(shell->hasFailed());
  const Outcome o = add("mon:3", "selftest");
  EXPECT_EQ(0u, o.code);
  EXPECT_EQ("Selftest schedule full - delete one or more slots before adding.\n\n", o.out);
  EXPECT_TRUE(shell->hasFailed());
  EXPECT_TRUE(auditTexts().empty());
}

// ---- removing slots ----

TEST_F(GastelTasks, RemoveEmptiesTheSlot) {
  // Parameters 0x8411, 0x8412 and 0x8416 are slots 2, 3 and 7 to the user. At compatLevel 35 the
  // controller has no basic verify, so the verify removal prints no warning and may clear the last
  // window.
  build(besk(0, 8, withSchedule({{"compatLevel", 35}},
                                {{"0x8411/3", window(60, 60)}, {"0x8412/4", window(120, 60)},
                                 {"0x8416/2", 600}})));
  // Slots run from 1 to 7. The values just outside, 0 and 8, and a negative one are refused with
  // 48 before a request goes out.
  for (int slot : {0, 8, -1}) {
    cmltest::SpyPort spy;
    EXPECT_EQ(48u, del(slot, "verify").code);
    EXPECT_TRUE(cmltest::PortSpy::instance().nothingSent());
  }
  EXPECT_EQ("Removing scheduled rebuild slot [2] ... Done.\n", del(2, "rebuild").out);
  EXPECT_EQ("Removing scheduled verify slot 3 ... Done.\n", del(3, "verify").out);
  EXPECT_EQ("Removing scheduled selftest slot [7] ... Done.\n", del(7, "selftest").out);
  const json p = params(0);
  EXPECT_EQ(json(kEmpty), p["0x8411/3"]);
  EXPECT_EQ(json(kEmpty), p["0x8412/4"]);
  EXPECT_EQ(json(kEmpty), p["0x8416/2"]);
  // A removal is logged as a Set of the same task with "delete" in place of the start, so whoever
  // searches the log for removals must look for that word.
  EXPECT_EQ((std::vector<std::string>{
                "Set Rebuild Task(controller=0, slot=1, start=delete: Success",
                "Set Verify Task(controller=0, slot=2, start=delete: Success",
                "Set Selftest Task(controller=0, slot=6, start=delete: Success",
            }),
            auditTexts());
}

// Basic verify keeps its last window, and an advanced window is added or
// removed with a warning while basic verify runs.
TEST_F(GastelTasks, BasicVerifyKeepsItsLastWindow) {
  // No compatLevel is given, so basic verify is supported, and verifySchedule 2 then means that it
  // is running. Two windows are filled, in slots 2 and 3. The removals below depend on their
  // order: slot 3 is refused because slot 2 has gone by then.
  build(besk(0, 8, withSchedule({{"verifySchedule", 2}},
                                {{"0x8411/4", window(60, 60)}, {"0x8412/4", window(120, 60)}})));
  const std::string removing =
      "WARNING: A background verify task may be deleted from the schedule,\n"
      "however, this operation is associated with Advanced Verify only,\nand not Basic Verify.\n\n";
  // Removing an empty slot gives a notice and does not fail the run, unlike the refusal to remove
  // the last window. The warning comes first in each of these cases, even when nothing is removed.
  EXPECT_EQ(removing + "Task has already been deleted.\n", del(1, "verify").out);
  EXPECT_EQ(removing + "Removing scheduled verify slot [2]... Done.\n", del(2, "verify").out);
  EXPECT_FALSE(shell->hasFailed());
  EXPECT_EQ(removing + "Cannot delete last scheduled task. At least one task must remain.\n",
            del(3, "verify").out);
  // The last window stays: the run ends with status 1.
  EXPECT_TRUE(shell->hasFailed());
  EXPECT_EQ(json(window(120, 60)), params(0)["0x8412/4"]);
  EXPECT_EQ(
      "WARNING: A background verify task will be added to the schedule,\n"
      "however, this operation is associated with Advanced Verify only,\nand not Basic Verify.\n\n"
      "Adding scheduled verify to slot 1 for [Tue, 2:00AM, 3hr(s)] ... Done.\n",
      add("tue:2:3", "verify").out);
  // Only the removal of slot 2 and the later add are logged. The empty slot and the refused last
  // window changed nothing and leave no line.
  EXPECT_EQ((std::vector<std::string>{
                "Set Verify Task(controller=0, slot=1, start=delete: Success",
                "Set Verify Task(controller=0, slot=0, start=Tue.02:00, duration=180): Success",
            }),
            auditTexts());
}

// ---- listings ----

TEST_F(GastelTasks, RebuildAndSelftestListings) {
  // The odd values test the rounding and the limits. A 90-minute window is listed as 1 hour, since
  // the rest is dropped. Start 10064 is Saturday 23:44 and appears as 11:00pm, while 10065, one
  // minute later, is listed as an empty slot.
  build(besk(0, 8, withSchedule({{"rebuildSchedule", 1}, {"selftestMask", 2}},
                                {{"0x8410/3", window(1620, 240)}, {"0x8412/3", window(720, 1440)},
                                 {"0x8416/3", window(6 * 1440 + 23 * 60, 90)},
                                 {"0x8411/2", 10064}, {"0x8413/2", 10065}})));
  const std::string rebuild = listing(&Controller::showRebuildSchedule).out;
  // The status column repeats the switch of the whole schedule, so empty slots read "enabled" too.
  // In the self-test table the same column comes from bit 1 of the mask, which is SMART.
  EXPECT_EQ("\nRebuild Schedule for Controller /c0\n" + std::string(56, '=') +
                "\nSlot\tDay\tHour\t\tDuration\tStatus\n" + std::string(56, '-') + "\n"
                "1\tMon\t3:00am\t\t 4 hr(s)\tenabled\n"
                "2\t-  \t-   \t\t-          \tenabled\n"
                "3\tSun\t12:00pm\t\t24 hr(s)\tenabled\n"
                "4\t-  \t-   \t\t-          \tenabled\n"
                "5\t-  \t-   \t\t-          \tenabled\n"
                "6\t-  \t-   \t\t-          \tenabled\n"
                "7\tSat\t11:00pm\t\t 1 hr(s)\tenabled\n",
            rebuild);
  const std::string selftest = listing(&Controller::showSelftestSchedule).out;
  EXPECT_EQ("\nSelftest Schedule for Controller /c0\n" + std::string(43, '=') +
                "\nSlot\tDay\tHour\t\tSMART\n" + std::string(43, '-') + "\n"
                "1\t-  \t-   \t\tenabled\n"
                "2\tSat\t11:00pm\t\tenabled\n"
                "3\t-  \t-   \t\tenabled\n"
                "4\t-  \t-   \t\tenabled\n"
                "5\t-  \t-   \t\tenabled\n"
                "6\t-  \t-   \t\tenabled\n"
                "7\t-  \t-   \t\tenabled\n",
            selftest);
  // The same listings through the older syntax, without a word.
  EXPECT_EQ(rebuild, sched("rebuild", "").out);
  EXPECT_EQ(selftest, sched("selftest", "").out);
}

// The four controllers hold the same verify window and differ in what decides the listing. Without
// basic verify, verifySchedule 2 means disabled. With it, 1 means advanced verify and prints the
// table, while 2 means basic verify and prints the preferred start in place of the slots. That
// start for c2 is 3 * 1440 + 13 * 60 = 5100, Wednesday 1:00PM.
TEST_F(GastelTasks, VerifyListingsByKindOfController) {
  const json slots = {{"0x8410/4", window(1440 + 60, 120)}};
  useControllers(json::array({besk(0, 8, withSchedule({{"compatLevel", 35}, {"verifySchedule", 2}}, slots)),
                              besk(1, 8, withSchedule({{"verifySchedule", 1}}, slots)),
                              besk(2, 8, withSchedule({{"verifySchedule", 2}, {"0x840C/11", 3 * 1440 + 13 * 60}}, slots)),
                              besk(3, 8, withSchedule({{"verifySchedule", 2}, {"0x840C/11", 720}}, slots))}));
  const std::string empty = "\t-  \t-   \t\t-          \t";
  // Builds the expected table. Slot 1 is the shared window, 1440 + 60 = 1500 for Monday 1:00am
  // with 120 minutes, and slots 2 to 7 are empty. The verify table ends with a blank line, which
  // the rebuild and self-test tables do not have.
  auto table = [&](int id, const std::string& last, const std::string& status) {
    std::string t = "\nVerify Schedule for Controller /c" + std::to_string(id) + "\n" + std::string(56, '=') +
                    "\nSlot\tDay\tHour\t\tDuration\t" + last + "\n" + std::string(56, '-') + "\n" +
                    "1\tMon\t1:00am\t\t 2 hr(s)\t" + status + "\n";
    for (int slot = 2; slot <= 7; ++slot) t += std::to_string(slot) + empty + status + "\n";
    return t + "\n";
  };
  adopt(0);
  EXPECT_EQ(table(0, "Status", "disabled"), listing(&Controller::showVerifySchedule).out);
  adopt(1);
  EXPECT_EQ(table(1, "AdvVerify", "on"), listing(&Controller::showVerifySchedule).out);
  adopt(2);
  EXPECT_EQ("/c2 basic verify weekly preferred start: Wednesday, 1:00PM\n",
            listing(&Controller::showVerifySchedule).out);
  adopt(3);
  EXPECT_EQ("/c3 basic verify weekly preferred start: Sunday, 12:00PM\n", sched("verify", "").out);
}

// ---- switches ----

TEST_F(GastelTasks, ScheduleSwitchesInBothSyntaxes) {
  // Both switches start at 2, which is off here, and 1 is on. The rows share one controller, so a
  // refused row must still find the value left by the last successful one: after "set
  // rebuild=disable" the two bad rebuild commands expect 2.
  build(besk(0, 8, withSchedule({{"compatLevel", 35}, {"rebuildSchedule", 2}, {"verifySchedule", 2}})));
  const struct {
    // Held as a callable so that one table can mix the "set" commands with the older syntax. The
    // lambdas capture the fixture and run later, in the loop, in row order.
    std::function<Outcome()> call;
    unsigned code;
    const char* out;
    const char* param;
    int value;
  } rows[] = {
      {[&] { return run("set rebuild=enable"); }, 0,
       "Enabling scheduled rebuilds on controller /c0 ... Done.\n", "rebuildSchedule", 1},
      {[&] { return run("set rebuild=disable"); }, 0,
       "Disabling scheduled rebuilds on controller /c0 ... Done.\n", "rebuildSchedule", 2},
      {[&] { return run("set rebuild=enable now"); }, 63, "", "rebuildSchedule", 2},
      {[&] { return run("set rebuild=on"); }, 63, "", "rebuildSchedule", 2},
      {[&] { return sched("rebuild", "enable"); }, 0,
       "Enabling scheduled rebuilds on controller /c0 ... Done.\n", "rebuildSchedule", 1},
      {[&] { return run("set verify=enable"); }, 0,
       "Enabling scheduled verifies on controller /c0 ...  Done.\n", "verifySchedule", 1},
      {[&] { return sched("verify", "disable"); }, 0,
       "Disabling scheduled verifies on controller /c0 ...  Done.\n", "verifySchedule", 2},
      {[&] { return run("set verify=disable x"); }, 64, "", "verifySchedule", 2},
      // Without basic verify, neither kind can be chosen.
      {[&] { return run("set verify=basic"); }, 148, "", "verifySchedule", 2},
      {[&] { return run("set verify=advanced"); }, 148, "", "verifySchedule", 2},
      {[&] { return run("set verify=sometimes"); }, 64, "", "verifySchedule", 2},
      {[&] { return sched("rebuild", "stop"); }, 17, "", "rebuildSchedule", 1},
  };
  for (const auto& row : rows) {
    const Outcome o = row.call();
    EXPECT_EQ(row.code, o.code) << row.out << o.message;
    EXPECT_EQ(row.out, o.out);
    EXPECT_EQ(json(row.value), params(0)[row.param]) << row.out;
  }
  // Five rows succeed and give five lines. The log text is the same for both syntaxes, and refused
  // commands do not appear.
  EXPECT_EQ((std::vector<std::string>{
                "Enable Rebuild Schedule(controller=0): Success",
                "Disable Rebuild Schedule(controller=0): Success",
                "Enable Rebuild Schedule(controller=0): Success",
                "Enable Verify Schedule(controller=0): Success",
                "Disable Verify Schedule(controller=0): Success",
            }),
            auditTexts());
}

// The basic-verify inquiry failed when the controller was built (its
// compatibility level cannot be read): what depends on its answer fails
// with the inquiry's error and sends nothing; what does not goes on.
TEST_F(GastelTasks, WhatDependsOnAFailedBasicVerifyInquiryFailsAndSendsNothing) {
  const std::string failure = "(0x03:0x010C): Parameter index does not exist \n";
  static constexpr const char* kInquiry = "Basic Verify support inquiry error!\n";
  const struct {
    const char* what;
    std::function<Outcome(GastelTasks&)> call;
    bool fails;
    const char* out;
  } rows[] = {
      {"set verify=basic", [](GastelTasks& t) { return t.run("set verify=basic"); }, true, kInquiry},
      {"set verify=advanced", [](GastelTasks& t) { return t.run("set verify=advanced"); }, true,
       kInquiry},
      {"del verify=2", [](GastelTasks& t) { return t.del(2, "verify"); }, true, kInquiry},
      {"show verify", [](GastelTasks& t) { return t.listing(&Controller::showVerifySchedule); }, true,
       kInquiry},
      {"set verify=enable", [](GastelTasks& t) { return t.run("set verify=enable"); }, false,
       "Enabling scheduled verifies on controller /c0 ...  Done.\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Building again for each row restores the windows and the switch, so no row depends on an
    // earlier one.
    build(besk(0, 8, withSchedule({{"verifySchedule", 2}},
                                  {{"0x8411/4", window(60, 60)}, {"0x8412/4", window(120, 60)}})));
    // The order matters. build has already made one object whose inquiry was answered; the hook is
    // set next, and adopt then makes a second object that meets the error while it is being
    // constructed.
    hook({{"qzParam", "0x402/11"}, {"fwError", "0x010C"}});
    adopt(0);
    ASSERT_FALSE(current()->basicVerifyAnswered());
    cmltest::SpyPort spy;
    const Outcome o = row.call(*this);
    // The error comes from the library, so it carries a message but no CLI code. Comparing the
    // code alone could not tell these rows from success.
    EXPECT_EQ(0u, o.code);
    EXPECT_EQ(row.fails ? failure : "", o.message);
    EXPECT_EQ(row.out, o.out);
    bool sent = false;
    // Counts parameter writes alone, so a read sent before the failure does not spoil the row. The
    // "enable" row has to send a write, which also proves that the spy can see one.
    for (const cmltest::SentIoctl& s : cmltest::PortSpy::instance().ioctls)
      sent = sent || s.packet.opcode == kCmlOpSetParam;
    EXPECT_EQ(!row.fails, sent);
    // This is slot 2, the one that the "del verify=2" row aims at, so an unchanged window shows
    // that the removal stopped in time.
    EXPECT_EQ(json(window(60, 60)), params(0)["0x8411/4"]);
  }
}

// Without a preference the start becomes 8641, one minute past Saturday midnight (6 * 1440 + 1),
// though it is printed as 12:00AM. A day without an hour means noon: "mon" gives 1440 + 720 =
// 2160. Once "fri:12" has stored 7920, the refused rows must leave it there. They give 64 for a
// malformed preference, 49 for a bad hour, 61 for an unknown day and 17 for an extra word.
TEST_F(GastelTasks, BasicVerifyWithItsPreferredStart) {
  build(besk(0, 8, withSchedule({{"verifySchedule", 1}, {"0x840C/11", 0}})));
  const struct {
    const char* words;
    unsigned code;
    const char* out;
    int start;  // the preferred start afterwards
  } rows[] = {
      {"set verify=basic", 0, "Setting /c0 basic verify preferred time to [Sat, 12:00AM] ... Done.\n", 8641},
      {"set verify=basic pref=mon", 0, "Setting /c0 basic verify preferred time to [Mon, 12:00PM] ... Done.\n", 2160},
      {"set verify=basic pref=TUE:13", 0, "Setting /c0 basic verify preferred time to [Tue, 1:00PM] ... Done.\n",
       2 * 1440 + 13 * 60},
      {"set verify=basic pref=sun:0", 0, "Setting /c0 basic verify preferred time to [Sun, 12:00AM] ... Done.\n", 0},
      {"set verify=basic pref=fri:12", 0, "Setting /c0 basic verify preferred time to [Fri, 12:00PM] ... Done.\n",
       5 * 1440 + 720},
      {"set verify=basic pref=mon:", 64, "", 5 * 1440 + 720},
      {"set verify=basic pref=mon:3:4", 64, "", 5 * 1440 + 720},
      {"set verify=basic mon:3", 64, "", 5 * 1440 + 720},
      {"set verify=basic pref=mon:24", 49, "", 5 * 1440 + 720},
      {"set verify=basic pref=mon:3x", 49, "", 5 * 1440 + 720},
      {"set verify=basic pref=xyz:3", 61, "", 5 * 1440 + 720},
      {"set verify=basic pref=mon:3 later", 17, "", 5 * 1440 + 720},
  };
  for (const auto& row : rows) {
    const Outcome o = run(row.words);
    EXPECT_EQ(row.code, o.code) << row.words << o.message;
    EXPECT_EQ(row.out, o.out) << row.words;
    EXPECT_EQ(json(row.start), params(0)["0x840C/11"]) << row.words;
  }
  // Choosing basic verify also moved the switch from 1 to 2, as the two kinds share this
  // parameter.
  EXPECT_EQ(json(2), params(0)["verifySchedule"]);
  // Advanced verify is the verify schedule switched on.
  EXPECT_EQ("Enabling scheduled verifies on controller /c0 ...  Done.\n", run("set verify=advanced").out);
  EXPECT_EQ(json(1), params(0)["verifySchedule"]);
  const std::vector<std::string> lines = auditTexts();
  // Five accepted "basic" rows and one "advanced" make six lines. The assertion stops the test
  // before lines[5] is read from a shorter list.
  ASSERT_EQ(6u, lines.size());
  EXPECT_EQ("Basic Verify Schedule(controller=0): Success", lines[0]);
  EXPECT_EQ("Advance Verify Schedule(controller=0): Success", lines[5]);
}

// ---- self-tests ----

TEST_F(GastelTasks, SelftestKindsSwitchedInBothSyntaxes) {
  // Bit 0 of the mask is UDMA and bit 1 is SMART, so 3 means both. Rows change one bit and keep
  // the other: disabling udma takes 3 to 2, and later "enable S0" takes 2 to 3. Without a task the
  // whole mask is set or cleared. "set" refuses SMART in capitals, while the older syntax accepts
  // S0 as well as s1.
  build(besk(0, 8, withSchedule({{"selftestMask", 3}})));
  const struct {
    std::function<Outcome()> call;
    unsigned code;
    const char* out;
    int mask;
  } rows[] = {
      {[&] { return run("set selftest=disable task=udma"); }, 0,
       "Sending commands to disable UDMA selftest ... Done.  \n", 2},
      {[&] { return run("set selftest=enable task=SMART"); }, 65, "", 2},
      {[&] { return run("set selftest=enable smart"); }, 65, "", 2},
      {[&] { return run("set selftest=on"); }, 65, "", 2},
      {[&] { return run("set selftest=enable task=udma x"); }, 17,
       "Sending commands to enable UDMA selftest ... ", 2},
      {[&] { return run("set selftest=disable"); }, 0,
       "Sending commands to disable all selftests ... Done.  \n", 0},
      {[&] { return run("set selftest=enable task=smart"); }, 0,
       "Sending commands to enable SMART selftest ... Done. \n", 2},
      {[&] { return sched("selftest", "enable S0"); }, 0,
       "Sending commands to enable selftest task 0...Done. \n", 3},
      {[&] { return sched("selftest", "disable s1"); }, 0,
       "Sending commands to disable selftest task 1...Done.  \n", 1},
      {[&] { return sched("selftest", "enable s2"); }, 17, "", 1},
      {[&] { return sched("selftest", "enable t1"); }, 17, "", 1},
      {[&] { return sched("selftest", "enable s1 s0"); }, 17,
       "Sending commands to enable selftest task 1...", 1},
      {[&] { return sched("selftest", "enable"); }, 0,
       "Sending commands to enable all selftest tasks ... Done. \n", 3},
  };
  for (const auto& row : rows) {
    const Outcome o = row.call();
    // For an extra word the announcement is already printed when code 17 is raised, so those rows
    // expect unfinished output together with an unchanged mask. Text on the console is no proof
    // that the setting was made.
    EXPECT_EQ(row.code, o.code) << row.out << o.message;
    EXPECT_EQ(row.out, o.out);
    EXPECT_EQ(json(row.mask), params(0)["selftestMask"]) << row.out;
  }
  const std::vector<std::string> lines = auditTexts();
  ASSERT_EQ(6u, lines.size());
  // The line records the mask that results and not the requested change: disabling udma is logged
  // as flags=2(SMART).
  EXPECT_EQ("Set Selftest Flags(controller=0, flags=2(SMART)): Success", lines[0]);
  EXPECT_EQ("Set Selftest Flags(controller=0, flags=0(DISABLED)): Success", lines[1]);
  EXPECT_EQ("Set Selftest Flags(controller=0, flags=3(DMA|SMART)): Success", lines[5]);
}

// ---- the older syntax's adds and removes ----

TEST_F(GastelTasks, OlderSyntaxAddsAndRemoves) {
  // In this syntax d is the day from 0 for Sunday to 6 for Saturday, h the hour and t the duration
  // in hours. The level of 35 rules out basic verify, which would add its warning and refuse to
  // remove the only verify window further down.
  build(besk(0, 8, withSchedule({{"compatLevel", 35}})));
  EXPECT_EQ("Adding scheduled rebuild to slot 1 for [Mon, 3:00AM, 4hr(s)] ... Done.\n",
            sched("rebuild", "add d1 h3 t4").out);
  EXPECT_EQ("Adding scheduled verify to slot 1 for [Sun, 12:00AM, 24hr(s)] ... Done.\n",
            sched("verify", "add d0 h0 t24").out);
  EXPECT_EQ("Adding scheduled selftest to slot 1 for [Sat, 12:00PM] ... Done.\n",
            sched("selftest", "add d6 h12").out);
  // The words must come in the order d, h, t, each a letter followed by plain digits; otherwise
  // the add gives 49. Removing gives 48 for a missing or bad slot. Extra words and unknown
  // subcommands give 17, and so does a duration for a self-test.
  const struct {
    const char* task;
    const char* words;
    unsigned code;
  } refusals[] = {
      {"rebuild", "add d7 h3 t4", 49}, {"rebuild", "add d1 h24 t4", 49}, {"rebuild", "add d1 h3 t0", 49},
      {"rebuild", "add d1 h3 t25", 49}, {"rebuild", "add d1 h3", 49},    {"rebuild", "add x1 h3 t4", 49},
      {"rebuild", "add d h3 t4", 49},  {"rebuild", "add h3 d1 t4", 49},  {"rebuild", "add d1 h3 t4 x", 17},
      {"selftest", "add d1 h3 t4", 17}, {"verify", "remove", 48},        {"verify", "remove 0", 48},
      {"verify", "remove 8", 48},      {"verify", "remove x", 48},       {"rebuild", "remove 2 x", 17},
      {"verify", "remove 1x", 48},     {"verify", "remove +1", 48},      {"rebuild", "add d1 h3x t4", 49},
      {"rebuild", "add d+1 h3 t4", 49}, {"rebuild", "add d1 h3 t4x", 49}, {"selftest", "enable s1x", 17},
      {"verify", "pause", 17},
  };
  for (const auto& row : refusals) {
    cmltest::SpyPort spy;
    const Outcome o = sched(row.task, row.words);
    EXPECT_EQ(row.code, o.code) << row.task << " " << row.words;
    EXPECT_EQ("", o.out) << row.words;
    EXPECT_TRUE(cmltest::PortSpy::instance().nothingSent()) << row.words;
  }
  // The three adds at the top each filled slot 1 of their own schedule, so these removals also
  // show that the refused rows left those slots in place.
  EXPECT_EQ("Removing scheduled rebuild slot [1] ... Done.\n", sched("rebuild", "remove 1").out);
  EXPECT_EQ("Removing scheduled verify slot 1 ... Done.\n", sched("verify", "remove 1").out);
  EXPECT_EQ("Removing scheduled selftest slot [1] ... Done.\n", sched("selftest", "remove 1").out);
  const json p = params(0);
  EXPECT_EQ(json(kEmpty), p["0x8410/3"]);
  EXPECT_EQ(json(kEmpty), p["0x8410/4"]);
  EXPECT_EQ(json(kEmpty), p["0x8410/2"]);
}

// ---- modes and rates ----

TEST_F(GastelTasks, TaskModesWarnAndNeedTheirFirmwareLevel) {
  // A rebuildRate of 220 is reported as rate 1, the fastest I/O, and that is what brings the
  // warning for low latency. The verifyRate of 120 does not, so the same mode for verify is set
  // without one.
  useControllers(json::array({besk(0, 8, {{"rebuildRate", 220}, {"verifyRate", 120}, {"rebuildMode", 0}}),
                              besk(1, 8, {{"compatLevel", 36}})}));
  adopt(0);
  const std::string warning =
      "\nWARNING: For the background task, setting mode to 'low latency' and\n"
      "rate=1 (fastest I/O; slowest rebuild) may cause the task to never\n"
      "complete if host I/O is active.\n\n";
  EXPECT_EQ(warning + "Setting Rebuild background task mode of /c0 to [lowlatency] ... Done\n",
            run("set rebuildmode=lowlatency").out);
  // Low latency at the fastest rate is kept as 2.
  EXPECT_EQ(json(2), params(0)["rebuildMode"]);
  EXPECT_EQ("Setting Verify background task mode of /c0 to [lowlatency] ... Done\n",
            run("set verifymode=lowlatency").out);
  EXPECT_EQ("Setting Rebuild background task mode of /c0 to [adaptive] ... Done\n",
            run("set rebuildmode=adaptive").out);
  EXPECT_EQ(json(0), params(0)["rebuildMode"]);
  EXPECT_EQ(159u, run("set verifymode=fast").code);
  EXPECT_EQ(31u, run("set verifymode=adaptive now").code);
  // The log shows the mode that was asked for, so the first line says mode=1 although the
  // parameter held 2 at that point.
  EXPECT_EQ((std::vector<std::string>{"Set Rebuild Mode(controller=0, mode=1): Success",
                                      "Set Verify Mode(controller=0, mode=1): Success",
                                      "Set Rebuild Mode(controller=0, mode=0): Success"}),
            auditTexts());
  // Level 36 has no task modes: refused before anything is printed.
  adopt(1);
  const Outcome o = run("set rebuildmode=adaptive");
  EXPECT_EQ(149u, o.code);
  EXPECT_EQ("", o.out);
}

// The stored rates are turned into a small scale on which a lower number favours I/O: 220 is shown
// as 1, 170 as 2 and 70 as 4. A stored mode of 2 is shown as Low Latency, just like a plain 1
// would be set by the command, and 0 as Adaptive.
TEST_F(GastelTasks, TaskModeAndRateReports) {
  useControllers(json::array({besk(0, 8, {{"rebuildRate", 220}, {"verifyRate", 70}, {"rebuildMode", 2},
                                          {"verifyMode", 0}}),
                              besk(1, 8, {{"compatLevel", 36}, {"verifyRate", 170}})}));
  adopt(0);
  EXPECT_EQ("/c0 Rebuild background task rate = 1 (fastest I/O; slowest Rebuild)\n", taskMode(0, 1, 0).out);
  EXPECT_EQ("/c0 Verify background task rate = 4 (faster Verify; slower I/O)\n", taskMode(1, 1, 0).out);
  EXPECT_EQ("/c0 Rebuild Rate = 1\n", taskMode(0, 1, 1).out);
  EXPECT_EQ("/c0 Rebuild background task mode = Low Latency\n", taskMode(0, 0, 0).out);
  EXPECT_EQ("/c0 Verify Mode = Adaptive\n", taskMode(1, 0, 1).out);
  adopt(1);
  EXPECT_EQ("/c1 Verify background task rate = 2 (faster I/O; slower Verify)\n", taskMode(1, 1, 0).out);
  // No task modes: nothing in "show all", CLI error 149 on its own.
  const Outcome all = taskMode(0, 0, 1);
  EXPECT_EQ(0u, all.code);
  EXPECT_EQ("", all.out);
  EXPECT_EQ(149u, taskMode(0, 0, 0).code);
  // A rate or mode that cannot be read is shown as nothing: the reading's
  // error, in the report and in "show all".
  struct Failed {
    // The parameter whose reading is made to fail: 0x840C/5 and /6 are the rebuild and verify
    // rates, /13 and /14 the rebuild and verify modes.
    const char* param;
    int task, rateFlag, showAll;
  } failed[] = {{"0x840C/5", 0, 1, 0}, {"0x840C/5", 0, 1, 1}, {"0x840C/6", 1, 1, 0},
                {"0x840C/13", 0, 0, 0}, {"0x840C/14", 1, 0, 1}};
  // Back to the controller that has task modes. On c1 the two mode rows would end at its missing
  // support and not reach the reading that is to fail.
  adopt(0);
  for (const Failed& f : failed) {
    SCOPED_TRACE(f.param);
    // Set after adopt, so the error meets the report's own reading and not the construction of the
    // object. The count of 1 keeps it from lasting into the next row.
    hook({{"qzParam", f.param}, {"fwError", "0x010C"}, {"count", 1}});
    const Outcome o = taskMode(f.task, f.rateFlag, f.showAll);
    EXPECT_EQ(0u, o.code);
    EXPECT_EQ("(0x03:0x010C): Parameter index does not exist \n", o.message);
    EXPECT_EQ("", o.out);
  }
}

}  // namespace
