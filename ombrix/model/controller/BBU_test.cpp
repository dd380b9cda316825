/*
 * Runs the bbu commands against a simulated controller described in JSON and compares the exact
 * text, the raised error and the shell's failure mark. batteryParams makes the battery's
 * parameters, the fixture builds a controller around them and hands out its BBU, and run feeds
 * that object a command line and returns an Outcome. Tests that need a failing read add a hook,
 * and they do so after the build, because the BBU constructor already reads the online state and
 * the module's presence. Effects of enable, disable and test are checked in the simulated
 * controller's own data, not just in the printed text.
 */
#include "ombrix/model/controller/BBU.h"
#include "hwsim/Json.h"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ombrix/model/controller/PeriphTestSupport.h"

namespace {

using periphtest::json;
using periphtest::Outcome;
using testing::HasSubstr;

// Status word bits: module fitted, battery fitted, ready; voltage and
// temperature conditions in bits 4-6 and 8-10.
constexpr uint32_t kModule = 0x80000000u, kBattery = 0x40000000u, kReady = 8;
// The conditions are codes shifted into the word: 1 at bit 4 is shown as "Low", 2 at bit 8 as
// "High". With neither set the code is 0, shown as "OK".
constexpr uint32_t kVoltLow = 1u << 4, kTempHigh = 2u << 8;

// The status is a parameter apart from the word, so a test can combine any status with any
// presence bits. The default 4 is shown as "Charging".
json batteryParams(uint32_t word, int enabled = 1, int status = 4) {
  return {{"bbuStatusWord", word},        {"bbuEnabled", enabled},
          {"bbuStatus", status},          {"bbuSerial", "BQ0123456789"},
          {"bbuFirmware", "BBU 2.04"},    {"bbuBootLoader", "BL 1.02"},
          {"bbuPcb", 3},                  {"bbuInstalled", "2019-04-02"},
          {"bbuLastTest", "2023-11-20"},  {"bbuHours", 72},
          {"bbuTemperature", 28}};
}

// Must match printTable to the character: an empty line, the titles, then 75 dashes. The rows are
// wider, since the padded columns add up to 77.
const char kTableHead[] =
    "\nName  OnlineState  BBUReady  Status    Volt     Temp     Hours  LastCapTest\n"
    "---------------------------------------------------------------------------\n";

// Holds just for a battery built with kVoltLow and kTempHigh, as the voltage and temperature lines
// show. The battery pack line is missing because "battery" is not among the attributes of "show
// all" and has to be asked for by name.
const char kAllLines[] =
    "/c0/bbu Firmware Version          = BBU 2.04\n"
    "/c0/bbu Serial Number             = BQ0123456789\n"
    "/c0/bbu Online State              = On\n"
    "/c0/bbu BBU Ready                 = Yes\n"
    "/c0/bbu BBU Status                = Charging\n"
    "/c0/bbu Battery Voltage           = Low\n"
    "/c0/bbu Battery Temperature Status= High\n"
    "/c0/bbu Battery Temperature Value = 28 deg C\n"
    "/c0/bbu Estimated Backup Capacity = 72 Hours\n"
    "/c0/bbu Last Capacity Test        = 2023-11-20\n"
    "/c0/bbu Battery Installation Date = 2019-04-02\n"
    "/c0/bbu Bootloader Version        = BL 1.02\n"
    "/c0/bbu PCB Revision              = 3\n";

class BbuTest : public periphtest::PeriphTest {
 protected:
  // The generation goes both into the controller's data and into the build. BBU compares it with 4
  // to decide whether to read a module at all.
  BBU& battery(const json& params, int generation = 8) {
    return *build(json::array({besk(0, generation, params)}), generation).getBbu();
  }
};

TEST_F(BbuTest, FittedBatteryTableAttributesAndSummary) {
  BBU& bbu = battery(batteryParams(kModule | kBattery | kReady | kVoltLow | kTempHigh));
  // Asks for the kept flag, so this proves that the constructor itself found the module on and
  // fitted.
  EXPECT_TRUE(bbu.isModulePresent(true));
  Outcome shown = run(bbu, "show");
  EXPECT_EQ(std::string(kTableHead) +
                "bbu   On           Yes       Charging  Low      High     72     2023-11-20   \n",
            shown.out);
  EXPECT_EQ("", shown.raised);

  // "all" is a word of its own: with other attributes it still shows the
  // thirteen lines once, in their order, and nothing else.
  EXPECT_EQ(kAllLines, run(bbu, "show all").out);
  EXPECT_EQ(kAllLines, run(bbu, "show status all").out);

  // A refused word is reported on standard output in its place and the words after it are still
  // shown. "temp" and "cap" are the short forms of "tempstat" and "capacity".
  Outcome some = run(bbu, "show bogus status temp cap battery");
  EXPECT_EQ(
      "'bogus' is not a valid bbu parameter of the show command.\n"
      "/c0/bbu BBU Status                = Charging\n"
      "/c0/bbu Battery Temperature Status= High\n"
      "/c0/bbu Estimated Backup Capacity = 72 Hours\n"
      "/c0/bbu Battery Pack              = Present\n",
      some.out);
  // The refused word marks the shell as failed but raises nothing.
  EXPECT_EQ("", some.raised);
  EXPECT_EQ("Charging", bbu.getSummaryStatus());
}

// A word that merely holds the letters "all" is no "all".
TEST_F(BbuTest, OnlyTheWordAllShowsEverything) {
  BBU& bbu = battery(batteryParams(kModule | kBattery | kReady));
  EXPECT_EQ("'ball' is not a valid bbu parameter of the show command.\n"
            "/c0/bbu PCB Revision              = 3\n",
            run(bbu, "show ball pcb").out);
}

// The "show status" line rewrites two of the short table texts: 7 gives "WeakBat", which becomes
// "Weak Battery", and 8 gives "Failed", which becomes "Failed Battery". 9 lies just past the nine
// known names and so gives "Unknown".
TEST_F(BbuTest, StatusTextsOfWeakAndFailedBatteries) {
  const struct {
    int status;
    const char* shown;
  } cases[] = {{7, "Weak Battery"}, {8, "Failed Battery"}, {0, "OK"}, {9, "Unknown"}};
  for (const auto& c : cases) {
    BBU& bbu = battery(batteryParams(kModule | kBattery | kReady, 1, c.status));
    EXPECT_EQ(std::string("/c0/bbu BBU Status                = ") + c.shown + "\n",
              run(bbu, "show status").out)
        << c.status;
  }
}

// Generation 10 modules answer no version texts of their own.
TEST_F(BbuTest, NewestGenerationHasNoModuleVersions) {
  // BBU has no "N/A" text of its own: the words come up through the library and are printed as
  // they are. The serial number is still a real reading at this generation.
  BBU& bbu = battery(batteryParams(kModule | kBattery | kReady), 10);
  EXPECT_EQ("/c0/bbu Firmware Version          = N/A\n"
            "/c0/bbu Bootloader Version        = N/A\n"
            "/c0/bbu Serial Number             = BQ0123456789\n",
            run(bbu, "show fw bootloader serial").out);
}

TEST_F(BbuTest, ModuleWithoutBattery) {
  // Status 2 is the code whose text is "NoBattery". The table row does not use it: without a
  // battery printTable writes that word and the dashes itself and skips the battery's readings.
  BBU& bbu = battery(batteryParams(kModule | kReady, 1, 2));
  EXPECT_EQ(std::string(kTableHead) +
                "bbu   On           Yes       NoBattery -        -        -      -            \n",
            run(bbu, "show").out);
  // The module's own status code needs no battery; the battery's readings do.
  EXPECT_EQ("/c0/bbu BBU Status                = NoBattery\n", run(bbu, "show status").out);
  // " Hours" is left off for an unread capacity alone, so an absent one is shown as "- Hours".
  Outcome volt = run(bbu, "show volt cap");
  EXPECT_EQ("/c0/bbu Battery Voltage           = -\n"
            "/c0/bbu Estimated Backup Capacity = - Hours\n",
            volt.out);
  // The firmware version belongs to the module and is read without a battery, while the last test
  // is a battery reading and turns into "-".
  EXPECT_EQ("/c0/bbu Firmware Version          = BBU 2.04\n"
            "/c0/bbu Last Capacity Test        = -\n"
            "/c0/bbu Battery Pack              = Not Present\n",
            run(bbu, "show fw lasttest battery").out);
  // The temperature has no "-": the library's refusal marks the value
  // unread, its reason on standard error, and fails the run.
  Outcome temperature = run(bbu, "show tempval");
  EXPECT_EQ("/c0/bbu Battery Temperature Value = Unread\n", temperature.out);
  EXPECT_THAT(temperature.err, HasSubstr("Battery backup unit has no battery"));
  EXPECT_TRUE(shell->hasFailed());
  // The summary asks for the battery's presence before the status, so it shows "-" here and not
  // "NoBattery".
  EXPECT_EQ("-", bbu.getSummaryStatus());
}

// A reading that fails (here with the firmware's 0x010C) is no absent
// module or battery: the table's cell or the line's value is "Unread", the
// reason goes to standard error and the run fails; the rest is shown. Only
// the library's own answers that there is nothing to read give "-" (above).
TEST_F(BbuTest, AReadingThatFailsIsNoAbsentValue) {
  // The failures that are thrown come from the reads printTable makes before its first output, so
  // their expected text is empty. Later reads are caught one by one and cost a single cell or
  // line.
  const struct {
    const char* what;
    json hook;
    const char* words;
    std::string out;
    bool thrown;  // the command ends with the failure, else it goes on
  } cases[] = {
      {"hours in the table", {{"qzParam", "0x8006/10"}}, "show",
       std::string(kTableHead) +
           "bbu   On           Yes       Charging  OK       OK       Unread 2023-11-20   \n",
       false},
      {"last test in the table", {{"qzParam", "0x8006/9"}}, "show",
       std::string(kTableHead) +
           "bbu   On           Yes       Charging  OK       OK       72     Unread       \n",
       false},
      {"status in the table", {{"qzParam", "0x8006/65"}}, "show",
       std::string(kTableHead) +
           "bbu   On           Yes       Unread    OK       OK       72     2023-11-20   \n",
       false},
      {"the online state: no table", {{"qzParam", "0x8006/64"}}, "show", "", true},
      {"the battery's presence: no table", {{"qzParam", "0x8006/2"}}, "show", "", true},
      {"the lines", {{"qzParam", "0x8006/65"}}, "show fw status cap lasttest",
       "/c0/bbu Firmware Version          = BBU 2.04\n"
       "/c0/bbu BBU Status                = Unread\n"
       "/c0/bbu Estimated Backup Capacity = 72 Hours\n"
       "/c0/bbu Last Capacity Test        = 2023-11-20\n",
       false},
      {"texts", {{"qzParam", "0x8006/4"}}, "show fw serial",
       "/c0/bbu Firmware Version          = Unread\n"
       "/c0/bbu Serial Number             = BQ0123456789\n",
       false},
      {"the capacity", {{"qzParam", "0x8006/10"}}, "show cap",
       "/c0/bbu Estimated Backup Capacity = Unread\n", false},
      {"the online state of a line", {{"qzParam", "0x8006/64"}, {"count", 1}}, "show module ready",
       "/c0/bbu Online State              = Unread\n"
       "/c0/bbu BBU Ready                 = Yes\n",
       false},
      {"the battery's presence of a line", {{"qzParam", "0x8006/2"}, {"count", 1}}, "show battery",
       "/c0/bbu Battery Pack              = Unread\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BBU& bbu = battery(batteryParams(kModule | kBattery | kReady));
    // Each case needs a shell without a failure mark, or the mark of an earlier case would hide a
    // missing one. theShell has to follow at once, since BBU notes failures through it and the
    // assignment destroys the previous shell.
    shell = std::make_unique<Shell>(backend, platform);
    theShell = shell.get();
    json hook = c.hook;
    hook["fwError"] = "0x010C";
    // Added after the BBU is built: its constructor swallows a failed online read and would leave
    // the module flag false, which sends "show" down another path.
    addHook(hook);
    const Outcome outcome = run(bbu, c.words);
    EXPECT_EQ(c.out, outcome.out);
    EXPECT_THAT(c.thrown ? outcome.raised : outcome.err, HasSubstr("Parameter index does not exist"));
    // A thrown failure leaves the command before anything marks the shell, so the mark is expected
    // just where the command went on.
    EXPECT_EQ(!c.thrown, shell->hasFailed());
    EXPECT_THAT(outcome.raised + outcome.err, testing::Not(HasSubstr("not present")));
  }
}

// A fitted battery that is switched off is reported by the library's own
// reason, not as an absent module; once switched on it answers.
TEST_F(BbuTest, DisabledBatteryAnswersWithTheLibrarysReason) {
  // Switched off at construction, so the module flag stays false and the commands have to ask
  // afresh.
  BBU& bbu = battery(batteryParams(kModule | kBattery | kReady, 0));
  EXPECT_FALSE(bbu.isModulePresent(true));
  for (const char* words : {"show", "show status", "test q"}) {
    Outcome outcome = run(bbu, words);
    // The code is 0 because the failure is the library's and not a numbered command error such as
    // 59.
    EXPECT_EQ(0u, outcome.code) << words;
    EXPECT_THAT(outcome.raised, HasSubstr("Battery backup unit is disabled")) << words;
    EXPECT_EQ("", outcome.out) << words;
  }
  // The summary stops at the online state, so it never meets the refusal that the presence read
  // gives for a disabled module.
  EXPECT_EQ("Off", bbu.getSummaryStatus());
  // Help is printed without asking for the module, and the table after it is left out because the
  // state is not "On".
  EXPECT_EQ("", run(bbu, "show help").raised);

  Outcome enabled = run(bbu, "enable");
  EXPECT_EQ("Sending enable BBU message to /c0/bbu ... Done.\n", enabled.out);
  EXPECT_EQ("", enabled.raised);
  EXPECT_EQ(1, controller(0)["params"]["bbuEnabled"]);
  // The flag from construction is still false here; the command's fresh presence read now succeeds
  // and sets it.
  EXPECT_EQ("/c0/bbu BBU Status                = Charging\n", run(bbu, "show status").out);
}

TEST_F(BbuTest, AbsentModuleAndOlderGeneration) {
  json noModule = besk(0, 8);
  noModule["bbu"] = false;
  const struct {
    json controllers;
    int generation;
    const char* enableError;
  } cases[] = {{json::array({noModule}), 8, ""},
               {json::array({arvo(0)}), 3, "Feature not supported"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.generation);
    BBU& bbu = *build(c.controllers, c.generation).getBbu();
    // "test" without "q" prints nothing either, because the module is checked before the question
    // is asked.
    for (const char* words : {"show", "show status", "test", "test q"}) {
      Outcome outcome = run(bbu, words);
      EXPECT_EQ(59u, outcome.code) << words;
      EXPECT_EQ("", outcome.out) << words;
    }
    EXPECT_EQ("-", bbu.getSummaryStatus());
    Outcome quiet = run(bbu, "show help");  // help, then the (empty) table
    EXPECT_EQ("", quiet.raised);
    EXPECT_THAT(quiet.out, HasSubstr("bbu show"));
    EXPECT_THAT(quiet.out, testing::Not(HasSubstr("OnlineState")));
    // enable makes no check of its own, so the refusal comes from the call, after the first half
    // of the message is out and before "Done.". For the first case the empty enableError matches
    // any text, leaving the check above it to prove that something was raised.
    Outcome enable = run(bbu, "enable");
    EXPECT_EQ("Sending enable BBU message to /c0/bbu ... ", enable.out);
    EXPECT_EQ(0u, enable.code);
    EXPECT_NE("", enable.raised);
    EXPECT_THAT(enable.raised, HasSubstr(c.enableError));
  }
}

// What guards a new unit's write cache, read afresh: a battery whose
// presence or state cannot be read is neither absent nor ready.
TEST_F(BbuTest, WriteCacheGuard) {
  json noModule = besk(0, 8);
  noModule["bbu"] = false;
  const json fitted = besk(0, 8, batteryParams(kModule | kBattery | kReady));
  const json param = {{"qzControl", "0x108"}, {"qzOpcode", "0x52"}};
  // The first letter picks the kind of failure: "EIO" is set as an errno, "0x010C" as a firmware
  // error. BBU takes just the firmware's 0x010B for a missing table; the same read failing with
  // 0x0114 or EIO is thrown.
  auto failing = [&](const char* which, const char* error) {
    json hook = param;
    hook["qzParam"] = which;
    hook[error[0] == 'E' ? "errno" : "fwError"] = error;
    return hook;
  };
  using Guard = BBU::CacheGuard;
  // Cases that throw list kNone because the guard starts with that value and is not assigned when
  // the read throws.
  const struct {
    const char* what;
    json controller;
    int generation;
    json hook;  // null: none
    bool thrown;
    Guard guard;
  } cases[] = {
      {"ready", fitted, 8, nullptr, false, Guard::kReady},
      {"not ready", besk(0, 8, batteryParams(kModule | kBattery)), 8, nullptr, false, Guard::kNotReady},
      {"no module fitted", besk(0, 8, batteryParams(kBattery | kReady)), 8, nullptr, false, Guard::kNone},
      {"switched off", besk(0, 8, batteryParams(kModule | kBattery | kReady, 0)), 8, nullptr, false,
       Guard::kNone},
      {"no battery table", noModule, 8, nullptr, false, Guard::kNone},
      {"older generation", arvo(0), 3, nullptr, false, Guard::kNone},
      {"table refused as missing", fitted, 8, failing("0x8006/64", "0x010B"), false, Guard::kNone},
      {"online state unread", fitted, 8, failing("0x8006/64", "0x0114"), true, Guard::kNone},
      {"online state unread (EIO)", fitted, 8, failing("0x8006/64", "EIO"), true, Guard::kNone},
      {"status word unread", fitted, 8, failing("0x8006/2", "0x010C"), true, Guard::kNone},
      {"ready word unread after the presence", fitted, 8,
       [&] {
         // Lets one read of the parameter pass, which is the module's presence, so that the
         // following read for the ready state is the one that fails.
         json hook = failing("0x8006/2", "0x010C");
         hook["after"] = 1;
         return hook;
       }(),
       true, Guard::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BBU& bbu = *build(json::array({c.controller}), c.generation).getBbu();
    if (!c.hook.is_null()) addHook(c.hook);
    bool thrown = false;
    Guard guard = Guard::kNone;
    try {
      guard = bbu.readCacheGuard();
    } catch (const QZ_Exception& error) {
      thrown = true;
      EXPECT_NE("", error.getMessage());
    }
    EXPECT_EQ(c.thrown, thrown);
    EXPECT_EQ(c.guard, guard);
  }
}

TEST_F(BbuTest, CommandWordsAndTheirRefusals) {
  BBU& bbu = battery(batteryParams(kModule | kBattery | kReady));
  // 52 stands for a missing or unfit word, 51 for an unknown command and 13 for words after help.
  // Commands are case-sensitive, and "q" is short for "quiet" in test but not in disable.
  const struct {
    const char* words;
    unsigned code;
  } cases[] = {
      {"", 52},          {"   ", 52},          {"charge", 51},        {"installbat", 51},
      {"Show", 51},      {"help more", 13},    {"enable now", 52},    {"enable help x", 13},
      {"disable q", 52}, {"disable help x", 13}, {"test quick", 52},  {"test ? x", 13},
  };
  for (const auto& c : cases) {
    Outcome outcome = run(bbu, c.words);
    EXPECT_EQ(c.code, outcome.code) << c.words;
    EXPECT_EQ("", outcome.out) << c.words;
  }
  // Help wins even after a quiet word: the command returns before it sends anything.
  for (const char* words : {"help", "?", "enable help", "disable quiet help", "test q ?"}) {
    Outcome outcome = run(bbu, words);
    EXPECT_EQ("", outcome.raised) << words;
    EXPECT_THAT(outcome.out, HasSubstr("/cx/bbu")) << words;
  }
  // Shows that no refused or help line above switched the battery off or started a test.
  EXPECT_EQ(1, controller(0)["params"]["bbuEnabled"]);
  EXPECT_FALSE(controller(0).contains("bbuTestEnds"));
}

TEST_F(BbuTest, ConfirmationsOfDisableAndTest) {
  BBU& bbu = battery(batteryParams(kModule | kBattery | kReady));
  const std::string disableWarning =
      "Disabling BBU will leave the write cache on controller /c0 unprotected\n"
      "against power failure.\n"
      "Do you want to continue? Y|N [N]: ";
  const std::string testWarning =
      "Depending on the Dizuduzu setting, performing the battery capacity test may\n"
      "disable the write cache on controller /c0 for up to 24 hours.\n"
      "Do you want to continue? Y|N [N]: ";

  // An empty answer and the end of input abort.
  for (const char* input : {"\n", ""}) {
    EXPECT_EQ(disableWarning + "Command aborted.  The BBU is not disabled on controller /c0.\n",
              run(bbu, "disable", input).out);
  }
  EXPECT_EQ(testWarning +
                "Command aborted.  The battery capacity test command on controller /c0 is not "
                "issued.\n",
            run(bbu, "test", "No\n").out);
  EXPECT_EQ(1, controller(0)["params"]["bbuEnabled"]);
  EXPECT_FALSE(controller(0).contains("bbuTestEnds"));

  // Neither "maybe" nor the line of 300 letters equals "y", so the whole warning is printed again
  // after each, three times in all, until the plain "y" is taken.
  Outcome tested = run(bbu, "test", "maybe\n" + std::string(300, 'y') + "\ny\n");
  EXPECT_EQ(testWarning + testWarning + testWarning +
                "Sending battery capacity test message to /c0/bbu ... Done.\n"
                "The write cache will be resumed when the test is completed\nwith no error.\n",
            tested.out);
  EXPECT_NE(0, controller(0).value("bbuTestEnds", 0));

  // The answer is lowered before it is compared, so "YES" counts as "yes".
  Outcome disabled = run(bbu, "disable", "YES\n");
  EXPECT_EQ(disableWarning +
                "Sending disable BBU message to /c0/bbu ... Done.\n"
                "Disabling of all unit write caching on controller /c0 is recommended.\n",
            disabled.out);
  EXPECT_EQ(0, controller(0)["params"]["bbuEnabled"]);
}

TEST_F(BbuTest, QuietWordsSkipTheConfirmation) {
  // No warning text may appear in either output, since a quiet word keeps the question from being
  // asked at all.
  BBU& bbu = battery(batteryParams(kModule | kBattery | kReady));
  EXPECT_EQ("Sending battery capacity test message to /c0/bbu ... Done.\n"
            "The write cache will be resumed when the test is completed\nwith no error.\n",
            run(bbu, "test quiet").out);
  EXPECT_EQ("Sending disable BBU message to /c0/bbu ... Done.\n"
            "Disabling of all unit write caching on controller /c0 is recommended.\n",
            run(bbu, "disable quiet").out);
  EXPECT_EQ(0, controller(0)["params"]["bbuEnabled"]);
}

}  // namespace
