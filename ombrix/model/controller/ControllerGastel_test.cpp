// The newer generations' controllers on simulated controllers: the classes
// the factory builds, the set command's dispatch, the policies and their
// reports, the event lists, the bus report, the controller log and the
// older createunit command. The background tasks are tested in
// ControllerGastelTasks_test.cpp.
#include "ombrix/model/controller/ControllerGastelTest.h"
#include "hwsim/Json.h"

#include <functional>

#include "ombrix/mgmt/core/CmlPolicies.h"
#include "ombrix/model/controller/ControllerBesk.h"
#include "ombrix/model/controller/ControllerCylo.h"
#include "ombrix/model/controller/ControllerFjorm.h"
#include "ombrix/model/controller/ModelFactory.h"

namespace {

using gastel::GastelTest;
using gastel::Outcome;
using nlohmann::json;

// ---- construction ----

TEST_F(GastelTest, TheFactoryBuildsTheClassOfEachGenerationWithItsExactCode) {
  // Each entry gives a simulated controller's number and generation. Controller 2 is described as
  // generation 6 plus an archWord of 0x0100, and its row below expects code 7. Controller 5 is
  // there only for the refusal at the end.
  useControllers(json::array({besk(0, 4), besk(1, 6), besk(2, 6, {{"archWord", 0x0100}}),
                              besk(3, 8), besk(4, 10), besk(5, 9)}));
  const struct {
    int id;
    int code;
    const char* kind;
  } rows[] = {{0, 4, "besk"}, {1, 6, "cylo"}, {2, 7, "cylo"}, {3, 8, "fjorm"}, {4, 10, "fjorm"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    fetest::CapturedStreams quiet;
    // The code handed to the factory comes from the row, and getGeneration() must give the same
    // number back. For controller 2 the simulation says generation 6 with an archWord, so an
    // object that took the plain generation would answer 6 and fail the row.
    std::unique_ptr<Controller> c(newGenerationController(row.code, 'c' + std::to_string(row.id),
                                                          static_cast<uint8_t>(row.id), ctrl(row.id)));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(row.code, c->getGeneration());
    // Each line compares two truth values, so a row demands one successful cast and two failed
    // ones. A dynamic_cast also succeeds on a derived class, so these checks would fail if one of
    // the three classes were derived from another.
    EXPECT_EQ(std::string(row.kind) == "besk", dynamic_cast<ControllerBesk*>(c.get()) != nullptr);
    EXPECT_EQ(std::string(row.kind) == "cylo", dynamic_cast<ControllerCylo*>(c.get()) != nullptr);
    EXPECT_EQ(std::string(row.kind) == "fjorm", dynamic_cast<ControllerFjorm*>(c.get()) != nullptr);
    // Building a controller must print nothing on standard output; the factory is also used where
    // output belongs to the command that runs next.
    EXPECT_EQ("", quiet.out());
  }
  // Generation 9 has no class.
  unsigned code = 0;
  // The code starts at 0, so a factory that returned normally for generation 9 would leave 0 and
  // fail the comparison with 4.
  try {
    newGenerationController(9, "c5", 5, ctrl(5));
  } catch (const QZ_Exception& e) {
    code = e.getCode();
  }
  EXPECT_EQ(4u, code);
}

// A generation that cannot be read again leaves no object.
TEST_F(GastelTest, AControllerTheLibraryCannotReadIsNotBuilt) {
  // Only controller 0 exists here, which lets controller 3 below fail in the constructor itself
  // and not in some later call.
  useControllers(json::array({besk(0, 8)}));
  unsigned code = 0;
  // The expected code is 0, which is also the starting value of the variable. Without this flag a
  // constructor that threw nothing would look the same as one that threw the library's failure.
  bool threw = false;
  try {
    // Controller 3 does not exist: its lists and generation cannot be read.
    fetest::CapturedStreams quiet;
    ControllerFjorm c("c3", 3, ctrl(3));
  } catch (const QZ_Exception& e) {
    threw = true;
    code = e.getCode();
  }
  EXPECT_TRUE(threw);
  EXPECT_EQ(0u, code);  // the library's text, not a CLI error
}

// ---- the set command's dispatch ----

TEST_F(GastelTest, SetPicksTheFirstKeyTheWordHolds) {
  // The two rates and the policy start at known values because the rows below change them one
  // after another on the same controller.
  build(besk(0, 8, {{"rebuildRate", 120}, {"verifyRate", 120}, {"autoRebuild", 0}}));
  // A key is looked for inside the word, not only at its start: "xrebuild=4" is carried out as
  // "rebuild=4". For the same reason the order of the tests matters, since "autorebuild=on" also
  // contains "rebuild=" and would be taken for a rate if that key were tried first.
  const struct {
    const char* words;
    unsigned code;
    const char* out;
  } rows[] = {
      {"set", 32, ""},
      {"set nothing=1", 31, ""},
      // autorebuild= is tested before rebuild=.
      {"set autorebuild=on", 0, "Setting Auto-Rebuild Policy on /c0 to on ... Done.\n"},
      {"set xrebuild=4", 0, "Setting Rebuild task rate on /c0 to [4] (Faster Rebuild) ... Done.\n"},
      {"set rebuildrate=2", 0, "Setting Rebuild task rate on /c0 to [2] (Faster I/O) ... Done.\n"},
      {"set verify=5", 0, "Setting Verify task rate on /c0 to [5] (Fastest Verify) ... Done.\n"},
      {"set verifyrate=3", 0,
       "Setting Verify task rate on /c0 to [3] (Balanced Verify and I/O) ... Done.\n"},
      // "capturemode" before "capture"; "pmstat" covers "dpmstat".
      {"set capturemode=1", 152, ""},
      {"set capture=pause", 162, ""},
      {"set dpmstat=maybe", 14, ""},
      // "diagevt" before the other trigger keys: diagevtcnt=5 is a trigger
      // setting without its state.
      {"set diagevtcnt=5", 173, ""},
      {"set diagsavemode=once", 0, "Setting diagnostic log save mode on /c0  to [once] ... Done\n"},
      {"set diagtrigcnt=2", 0, "Setting diagnostic trigger count on /c0 to [2] ... Done\n"},
  };
  // The rows share one controller, so their order matters: the values checked after the loop are
  // those of the last accepted command for each setting.
  for (const auto& row : rows) {
    const Outcome o = run(row.words);
    EXPECT_EQ(row.code, o.code) << row.words << ": " << o.message;
    EXPECT_EQ(row.out, o.out) << row.words;
  }
  EXPECT_EQ(json(7), controller(0)["params"]["autoRebuild"]);
  // Rate 4 was set first and rate 2 after it, so the stored value is that of rate 2, which is 170.
  // The stored number falls as the rate rises: rate 3 is stored as 120.
  EXPECT_EQ(json(170), controller(0)["params"]["rebuildRate"]);
  // The last verify command sets rate 3, stored as 120, which is also the starting value. The two
  // "Set Verify Rate" texts below are what shows that rates 5 and 3 were both carried out.
  EXPECT_EQ(json(120), controller(0)["params"]["verifyRate"]);
  // Five of the accepted commands leave an audit text, in the order they ran. The refused words
  // add nothing, and neither do the two accepted diag settings.
  EXPECT_EQ((std::vector<std::string>{
                "Set Auto Rebuild (controller=0, policy=7(CBOD, JBOD, FAILED DISK)): Success",
                "Set Rebuild Rate(controller=0, rate=4): Success",
                "Set Rebuild Rate(controller=0, rate=2): Success",
                "Set Verify Rate(controller=0, rate=5): Success",
                "Set Verify Rate(controller=0, rate=3): Success",
            }),
            auditTexts());
  // "help" prints the help of "set".
  const Outcome help = run("set help");
  EXPECT_EQ(0u, help.code);
  EXPECT_NE(std::string::npos, help.out.find("set"));
}

// The accepted range is 1 to 5, and the whole text after the key must be a number in it. Signs,
// trailing letters and numbers too large for 64 bits all end in the same code, 150, with nothing
// printed.
TEST_F(GastelTest, RatesOutsideOneToFiveAreRefusedBeforeAnythingIsSent) {
  build(besk(0, 8, {{"rebuildRate", 120}}));
  for (const char* words : {"set rebuildrate=0", "set rebuildrate=6", "set rebuildrate=x",
                            "set rebuild=3x", "set rebuild=99999999999999999999",
                            "set verifyrate=-1", "set verify=0"}) {
    cmltest::SpyPort spy;
    const Outcome o = run(words);
    EXPECT_EQ(150u, o.code) << words;
    EXPECT_EQ("", o.out) << words;
    EXPECT_TRUE(cmltest::PortSpy::instance().nothingSent()) << words;
  }
  // The older syntax's rate word, read whole.
  for (const char* rate : {"3x", "+3", "", "-1", "18446744073709551619"}) {
    // The last rate in this list is 2 to the power 64 plus 3. Reduced to 64 bits it would become
    // 3, a valid rate, so it must be refused as an overflow and not merely range-checked after
    // conversion.
    cmltest::SpyPort spy;
    const Outcome o = gastel::capture([&] {
      // The older syntax passes its rate as the next word of a stream, so setRebuildRate is called
      // directly here without going through the set command's keys. An empty stream is refused
      // like a bad number.
      std::stringstream words(rate);
      current()->setRebuildRate(words);
    });
    EXPECT_EQ(150u, o.code) << rate;
    EXPECT_TRUE(cmltest::PortSpy::instance().nothingSent()) << rate;
  }
  // A word too many is refused under both spellings, but with different codes: 14 for "rebuild="
  // and 31 for "rebuildrate=". Scripts that look at the code can tell them apart, so the two must
  // not be merged.
  EXPECT_EQ(14u, run("set rebuild=3 more").code);
  EXPECT_EQ(31u, run("set rebuildrate=3 more").code);
  // The value is still the one the controller was built with, and no audit text exists, so none of
  // the refusals above got as far as a write.
  EXPECT_EQ(json(120), controller(0)["params"]["rebuildRate"]);
  EXPECT_TRUE(auditTexts().empty());
}

// Rate 1 with a low-latency mode warns first; rate 2 never does.
TEST_F(GastelTest, RateOneWarnsWhenTheTaskRunsInLowLatencyMode) {
  // Mode 1 is low latency and mode 0 is not. The two tasks get different modes so that the test
  // also shows that each rate command looks at the mode of its own task.
  build(besk(0, 8, {{"rebuildMode", 1}, {"verifyMode", 0}}));
  EXPECT_EQ("\nWARNING: For the background task, settings of mode to 'low latency'\n"
            "and rate=1 (fastest IO; slowest rebuild) may cause the task to never\n"
            "complete if host I/O is active.\n\n"
            "Setting Rebuild task rate on /c0 to [1] (Fastest I/O) ... Done.\n",
            run("set rebuildrate=1").out);
  EXPECT_EQ("Setting Rebuild task rate on /c0 to [2] (Faster I/O) ... Done.\n",
            run("set rebuildrate=2").out);
  // Verify also goes to rate 1, but its mode is 0, so no warning comes first, although the rebuild
  // task of the same controller is in low-latency mode.
  EXPECT_EQ("Setting Verify task rate on /c0 to [1] (Fastest I/O) ... Done.\n",
            run("set verifyrate=1").out);
}

// The value is judged after the progress line has been started: "yes" still prints the line,
// ending in "Failed.", and then gives code 33. The rate commands differ in this, as their refusals
// print nothing.
TEST_F(GastelTest, AutoCarvingPolicy) {
  build(besk(0, 8, {{"0x403/24", 0}}));
  EXPECT_EQ("Setting Auto-Carving Policy on /c0 to [on] ... Done.\n", run("set autocarve=on").out);
  EXPECT_EQ(json(1), controller(0)["params"]["0x403/24"]);
  const Outcome yes = run("set autocarve=yes");
  EXPECT_EQ(33u, yes.code);
  EXPECT_EQ("Setting Auto-Carving Policy on /c0 to [yes] ... Failed.\n", yes.out);
  EXPECT_EQ("Setting Auto-Carving Policy on /c0 to [off] ... Done.\n", run("set autocarve=off").out);
  EXPECT_EQ(json(0), controller(0)["params"]["0x403/24"]);
  // The refused "yes" between the two accepted commands leaves no text. The audit wording speaks
  // of a Multi-Lun Policy where the command speaks of auto-carving.
  EXPECT_EQ((std::vector<std::string>{"Enable Multi-Lun Policy(controller=0): Success",
                                      "Disable Multi-Lun Policy(controller=0): Success"}),
            auditTexts());
}

// ---- policies ----

struct PolicyRow {
  const char* words;
  unsigned code;
  const char* out;
  const char* param;  // the parameter the command changes, or null
  // The value the parameter must hold after the command. For a refusal this is the value left by
  // the rows before it. It is not looked at when the row names no parameter.
  json value;
  bool asksFirst = false;  // a refusal that reads the controller before it refuses
};

// Runs the rows in order on the current controller without rebuilding it, so one row's result is
// the next row's starting point. The parameters are always read from controller 0, so the caller
// must have made that one current.
void runPolicyRows(GastelTest* test, const std::vector<PolicyRow>& rows) {
  for (const PolicyRow& row : rows) {
    SCOPED_TRACE(row.words);
    // The spy is set up before the command runs, since the question asked of it below is whether
    // this command sent anything.
    cmltest::SpyPort spy;
    const Outcome o = test->run(row.words);
    EXPECT_EQ(row.code, o.code) << o.message;
    EXPECT_EQ(row.out, o.out);
    if (row.param != nullptr) {
      EXPECT_EQ(row.value, test->params(0)[row.param]);
    }
    // A refusal sends nothing.
    if (row.code != 0 && !row.asksFirst) {
      // Only refusals are checked for silence, and those marked asksFirst are left out because
      // they have to read the controller before they can decide.
      EXPECT_TRUE(cmltest::PortSpy::instance().nothingSent());
    }
  }
}

TEST_F(GastelTest, PoliciesOfTheNewestGenerations) {
  // The timer starts at 0xFFFF, which is the stored form of "off". Most of the other policies
  // start at the opposite of the first value set below, so that the first row of each shows a real
  // change.
  build(besk(0, 8, {{"0x403/56", 0xFFFF}, {"0x403/57", 0}, {"0x403/58", 0}, {"0x403/54", 0},
                    {"0x403/52", 0}, {"0x403/23", 0}, {"0xA/5", 1}, {"0x403/10", 0}}));
  // The timer accepts up to 65534; 65535 is refused because as a stored value it means "off". "0"
  // and "00" are stored as 65535 too. 4294967326 is 2 to the power 32 plus 30, so cut down to 32
  // bits it would pass as 30 seconds; the rows after 65534 expect that value to stay. Values are
  // case-sensitive: "ON" and "Honor" are refused.
  runPolicyRows(this, {
      {"set forcehalttimer=30", 0, "Setting Force Halt Timer of /c0 to [30] seconds ... Done.\n",
       "0x403/56", 30},
      {"set forcehalttimer=off", 0, "Setting Force Halt Timer of /c0 to [off] ... Done.\n",
       "0x403/56", 0xFFFF},
      {"set forcehalttimer=00", 0, "Setting Force Halt Timer of /c0 to [off] ... Done.\n",
       "0x403/56", 0xFFFF},
      {"set forcehalttimer=0", 0, "Setting Force Halt Timer of /c0 to [off] ... Done.\n",
       "0x403/56", 0xFFFF},
      {"set forcehalttimer=65534", 0,
       "Setting Force Halt Timer of /c0 to [65534] seconds ... Done.\n", "0x403/56", 65534},
      {"set forcehalttimer=65535", 166, "", "0x403/56", 65534},
      {"set forcehalttimer=4294967326", 166, "", "0x403/56", 65534},
      {"set forcehalttimer=12s", 166, "", "0x403/56", 65534},
      {"set forcehalttimer=+12", 166, "", "0x403/56", 65534},
      {"set forcehalttimer=", 166, "", nullptr, nullptr},
      {"set forcehalttimer=5 more", 31, "", nullptr, nullptr},
      {"set forcepeerread=on", 0, "Setting Force Peer Read of /c0 to [on] ... Done.\n",
       "0x403/57", 1},
      {"set forcepeerread=yes", 167, "", "0x403/57", 1},
      {"set pcireset=soft", 0, "Setting PCI Reset policy of /c0 to [soft] reset ... Done.\n",
       "0x403/58", 1},
      {"set pcireset=default", 0, "Setting PCI Reset policy of /c0 to [default] ... Done.\n",
       "0x403/58", 256},
      {"set pcireset=hard", 0, "Setting PCI Reset policy of /c0 to [hard] reset ... Done.\n",
       "0x403/58", 0},
      {"set pcireset=warm", 168, "", nullptr, nullptr},
      {"set autoexport=on", 0, "Setting Auto Export of /c0 to [on] ... Done.\n", "0x403/54", 1},
      {"set autoexport=1", 165, "", "0x403/54", 1},
      {"set modepgctl=ignore", 0, "Setting Mode Page Control of /c0 to [ignore] ... Done.\n",
       "0x403/52", 1},
      {"set modepgctl=honor", 0, "Setting Mode Page Control of /c0 to [honor] ... Done.\n",
       "0x403/52", 0},
      {"set modepgctl=Honor", 158, "", "0x403/52", 0, true},
      {"set modepgctl=honor x", 31, "", nullptr, nullptr},
      {"set forcedrivecacheon=on", 0, "Enabling controller /c0 force drive cache on policy ... Done.\n",
       "0x403/23", 1},
      {"set forcedrivecacheon=off", 0,
       "Disabling controller /c0 force drive cache on policy ... Done.\n", "0x403/23", 0},
      {"set forcedrivecacheon=no", 62, "", nullptr, nullptr},
      {"set forcedrivecacheon=on x", 62, "", nullptr, nullptr},
      {"set avmode=on", 0, "Enabling AV Mode Policy on /c0... Done.\n", "0x403/10", 1},
      {"set avmode=ON", 33, "", "0x403/10", 1},
      {"set lbareorder=on", 0, "Setting LBA Reordering on /c0 to [on] ... Done.\n", "0xA/5", 1},
      {"set lbareorder=off", 0, "Setting LBA Reordering on /c0 to [off] ... Done.\n", "0xA/5", 0},
      {"set lbareorder=maybe", 31, "", nullptr, nullptr},
      {"set lbareorder=maybe x", 14, "", nullptr, nullptr},
      {"set avmode=off", 0, "Disabling AV Mode Policy on /c0... Done.\n", "0x403/10", 0},
      // Generation 8 has neither of the generation-4 policies.
      {"set ignorefuawrite=on", 24, "", nullptr, nullptr},
      {"set ondegrade=follow", 24, "", nullptr, nullptr},
  });
}

// These generations refuse the four policies with code 24, both when they are set and when they
// are shown, and without asking the controller anything. A read sent before the refusal would fail
// this test.
TEST_F(GastelTest, GenerationsFourAndSixRefuseTheNewestPolicies) {
  useControllers(json::array({besk(0, 4, {{"0x403/22", 0}, {"0x403/18", 0}}), besk(1, 6)}));
  for (int id : {0, 1}) {
    adopt(id);
    for (const char* words :
         {"set autoexport=on", "set forcehalttimer=5", "set forcepeerread=on", "set pcireset=soft"}) {
      cmltest::SpyPort spy;
      const Outcome o = run(words);
      EXPECT_EQ(24u, o.code) << id << " " << words;
      EXPECT_TRUE(cmltest::PortSpy::instance().nothingSent()) << id << " " << words;
    }
    // The reports are named through the base class, so one loop can call all four on whichever
    // controller is current.
    for (auto report : {&Controller::showAutoExport, &Controller::showForceHaltTimer,
                        &Controller::showForcePeerRead, &Controller::showPciReset}) {
      cmltest::SpyPort spy;
      EXPECT_EQ(24u, showOn(report, "").code) << id;
      EXPECT_TRUE(cmltest::PortSpy::instance().nothingSent()) << id;
    }
  }
  // Generation 4: the policies of its own.
  adopt(0);
  // The loop above ended on controller 1, so controller 0 has to be current again before these
  // rows run. "cacheoff" and "wrcacheoff" have the same effect: both store 1 and print the same
  // line.
  runPolicyRows(this, {
      {"set ignorefuawrite=on", 0, "Enabling controller /c0 ignore FUA write policy ... Done.\n",
       "0x403/22", 1},
      {"set ignorefuawrite=off x", 62, "", "0x403/22", 1},
      {"set ignorefuawrite=yes", 62, "", "0x403/22", 1},
      {"set ondegrade=cacheoff", 0, "Disabling Cache On Degrade Policy on /c0... Done.\n",
       "0x403/18", 1},
      {"set ondegrade=follow", 0, "Unsetting Disable Cache On Degrade Policy on /c0... Done.\n",
       "0x403/18", 0},
      {"set ondegrade=wrcacheoff", 0, "Disabling Cache On Degrade Policy on /c0... Done.\n",
       "0x403/18", 1},
      {"set ondegrade=off", 33, "", "0x403/18", 1},
  });
  // These two texts depend on the rows above: the last accepted commands left both parameters at
  // 1.
  EXPECT_EQ("ON", current()->getIgnoreFuaWriteText());
  EXPECT_EQ("Cache Off", current()->getCacheOnDegradeText());
  // Generation 4 reads no auto-rebuild policy.
  EXPECT_EQ("Not Supported.", current()->getAutoRebuildText("showmessage"));
  // Generation 6.
  adopt(1);
  // Here the text has no full stop, while the auto-rebuild text above ends in one. Both are
  // printed as they stand, so the difference is part of the output.
  EXPECT_EQ("Not Supported", current()->getIgnoreFuaWriteText());
  EXPECT_EQ("Not Supported", current()->getCacheOnDegradeText());
  EXPECT_EQ(24u, run("set ondegrade=follow").code);
}

// The setting exists only above compatibility level 35. The two controllers sit on either side of
// that limit, and the newer generation is the one that refuses, so the generation alone does not
// decide.
TEST_F(GastelTest, ModePageControlFollowsTheCompatibilityLevel) {
  useControllers(json::array({besk(0, 8, {{"compatLevel", 35}}), besk(1, 6, {{"compatLevel", 36}, {"0x403/52", 1}})}));
  adopt(0);
  EXPECT_EQ(24u, run("set modepgctl=honor").code);
  EXPECT_EQ(24u, showOn(&Controller::showModePageControl, "").code);
  // Generation 6 above level 35 has it.
  adopt(1);
  const Outcome o = showOn(&Controller::showModePageControl, "");
  EXPECT_EQ(0u, o.code);
  EXPECT_EQ("/c1 Mode Page Control setting = Ignore\n", o.out);
  // A further word after the report is refused with 56, where the set command uses 31 for a
  // further word after the same setting.
  EXPECT_EQ(56u, showOn(&Controller::showModePageControl, "more").code);
}

// Checks the stored numbers against the texts shown for them, first for the values the controller
// was built with and then for values changed by the set command.
TEST_F(GastelTest, PolicyReports) {
  build(besk(0, 10, {{"0x403/56", 0xFFFF}, {"0x403/57", 1}, {"0x403/58", 256}, {"0x403/54", 1},
                     {"0x403/23", 1}, {"0x403/10", 0}, {"0xA/5", 1}, {"autoRebuild", 0},
                     {"0x403/29", 2147483647}, {"verifyRate", 70}, {"0x403/37", 3},
                     {"0x403/38", 2}}));
  EXPECT_EQ("/c0 Force Halt Timer = off\n", showOn(&Controller::showForceHaltTimer, "").out);
  EXPECT_EQ("/c0 Force Peer Read = on\n", showOn(&Controller::showForcePeerRead, "").out);
  EXPECT_EQ("/c0 PCI Reset policy = default\n", showOn(&Controller::showPciReset, "").out);
  EXPECT_EQ("/c0 Auto Export = on\n", showOn(&Controller::showAutoExport, "").out);
  for (auto report : {&Controller::showAutoExport, &Controller::showForceHaltTimer,
                      &Controller::showForcePeerRead, &Controller::showPciReset,
                      &Controller::showModePageControl})
    EXPECT_EQ(56u, showOn(report, "x").code);
  EXPECT_EQ("ON", current()->getForceDriveCacheOnText());
  EXPECT_EQ("off", current()->getAvModeText());
  EXPECT_EQ("on", current()->getLbaReorderText());
  EXPECT_EQ("off", current()->getAutoRebuildText("showmessage"));
  // The stored size is the last block number, one less than the count, with 2097152 blocks to a
  // GB. So 2147483647 plus 1, divided by 2097152, gives 1024.
  EXPECT_EQ("1024 GB", current()->getCarveSizeText("showmessage"));
  // The stored 70 is shown as rate 4, so the text is the command's scale of 1 to 5 and not the raw
  // number.
  EXPECT_EQ("4", current()->getVerifyRateText());
  EXPECT_EQ("N/A", current()->getSataEnclosureLinkLimitText());
  EXPECT_EQ("3.0 Gbps", current()->getSasEnclosureLinkLimitText());
  // The set commands' own outcomes are not looked at here. The report after each one shows whether
  // the value was stored, and that the report reads it again instead of repeating what it showed
  // before.
  run("set forcehalttimer=300");
  EXPECT_EQ("/c0 Force Halt Timer = 300 seconds\n", showOn(&Controller::showForceHaltTimer, "").out);
  run("set pcireset=hard");
  EXPECT_EQ("/c0 PCI Reset policy = hard\n", showOn(&Controller::showPciReset, "").out);
  run("set pcireset=soft");
  EXPECT_EQ("/c0 PCI Reset policy = soft\n", showOn(&Controller::showPciReset, "").out);
}

// The two settings refuse bad values differently. Auto-rebuild starts its line and ends it with
// "Failed.", while carve size checks the text first and prints nothing.
TEST_F(GastelTest, AutoRebuildAndCarveSize) {
  build(besk(0, 8, {{"autoRebuild", 1}, {"0x403/29", 0}}));
  const Outcome maybe = run("set autorebuild=maybe");
  EXPECT_EQ(33u, maybe.code);
  EXPECT_EQ("Setting Auto-Rebuild Policy on /c0 to maybe ... Failed.\n", maybe.out);
  EXPECT_EQ(json(1), params(0)["autoRebuild"]);
  EXPECT_EQ("Setting Auto-Rebuild Policy on /c0 to off ... Done.\n", run("set autorebuild=off").out);
  EXPECT_EQ(json(0), params(0)["autoRebuild"]);
  // Only the whole value is a size: a sign or anything after the digits is
  // refused as a size out of range would be.
  for (const char* words : {"set carvesize=1023", "set carvesize=32769", "set carvesize=gb",
                            "set carvesize=", "set carvesize=-2048",
                            "set carvesize=99999999999999999999", "set carvesize=32768GB",
                            "set carvesize=+2048", "set carvesize=2048x"}) {
    // The words include both neighbours of the accepted range, 1023 and 32769. Several others hold
    // a size that would be accepted but for a sign or a suffix, so reading only the digits would
    // let them through.
    const Outcome o = run(words);
    EXPECT_EQ(134u, o.code) << words;
    EXPECT_EQ("", o.out) << words;
  }
  EXPECT_EQ("Setting Auto-Carving Size on /c0 to [1024 GB] ... Done.\n", run("set carvesize=1024").out);
  EXPECT_EQ(json(2147483647), params(0)["0x403/29"]);
  EXPECT_EQ("1024 GB", current()->getCarveSizeText("nomessage"));
  EXPECT_EQ("Setting Auto-Carving Size on /c0 to [32768 GB] ... Done.\n", run("set carvesize=32768").out);
  // 32768 GB is 32768 times 2097152 blocks, less one: 68719476735. This does not fit in 32 bits,
  // so the size has to be carried as a 64-bit number all the way to the controller.
  EXPECT_EQ(json(68719476735ull), params(0)["0x403/29"]);
  EXPECT_EQ("32768 GB", current()->getCarveSizeText("nomessage"));
  EXPECT_EQ((std::vector<std::string>{
                "Set Auto Rebuild (controller=0, policy=0(OFF)): Success",
                "Set LUN Size(controller=0, size=2147483647): Success",
                "Set LUN Size(controller=0, size=68719476735): Success",
            }),
            auditTexts());
}

// A failed read of the texts of slots 61 and 63: "Unread", the message on
// standard error only with "showmessage".
TEST_F(GastelTest, FailedPolicyTextsAreUnread) {
  build(besk(0, 8));
  // The hooks make the reading of these two parameters fail with a firmware error, while the rest
  // of the controller keeps answering.
  hook({{"qzParam", "0x403/28"}, {"fwError", "0x010C"}});
  hook({{"qzParam", "0x403/29"}, {"fwError", "0x010C"}});
  {
    // This capture ends with its block, so the check for an empty standard error covers only the
    // two "nomessage" calls and not the ones that follow.
    fetest::CapturedStreams streams;
    EXPECT_EQ("Unread", current()->getAutoRebuildText("nomessage"));
    EXPECT_EQ("Unread", current()->getCarveSizeText("nomessage"));
    EXPECT_EQ("", streams.err());
  }
  fetest::CapturedStreams streams;
  EXPECT_EQ("Unread", current()->getAutoRebuildText("showmessage"));
  EXPECT_EQ("Unread", current()->getCarveSizeText("showmessage"));
  EXPECT_NE("", streams.err());
  EXPECT_EQ('\n', streams.err().back());
}

// A value whose reading fails while it is shown: the line with the value
// "Unread", the reading's failure on standard error (named with what could
// not be read, where the table gives it), and the run fails; read, the same
// show leaves the run's status alone.
TEST_F(GastelTest, AShownValueWhoseReadingFailsFailsTheRun) {
  const struct {
    const char* words;
    // The parameter behind the shown value; in the failing pass its reading is made to fail.
    const char* param;
    const char* line;  // printed before the value
    const char* value;
    const char* named;  // what the failure's line says could not be read
  } cases[] = {
      {"show firmware", "0x402/3", "/c0 Firmware Version = ", "FQ8X 4.10.00.027", "The firmware version of /c0"},
      {"show model", "0x402/8", "/c0 Model = ", "QZ-8", "The model of /c0"},
      {"show carvesize", "0x403/29", "/c0 Auto-Carving Size = ", "2048 GB", "The auto-carving size of /c0"},
      {"show autorebuild", "0x403/28", "/c0 Auto-Rebuild Policy = ", "off", "The auto-rebuild policy of /c0"},
      {"show autocarve", "0x403/24", "/c0 Auto-Carving Policy = ", "off", "The auto-carving policy of /c0"},
      {"show memory", "0x402/10", "/c0 Available Memory = ", "256MB", "The available memory of /c0"},
  };
  for (const auto& c : cases) {
    for (const bool failing : {false, true}) {
      SCOPED_TRACE(std::string(c.words) + (failing ? ", failing" : ""));
      // The controller is built anew for each pass, since the parameters and the hook belong to
      // one case only. The memory is given in bytes, 256 times 1048576, and shown as 256MB; the
      // carve size 4294967295 plus 1 is 2048 times 2097152 blocks.
      build(besk(0, 8, {{"model", "QZ-8"}, {"memory", 256u << 20}, {"0x403/29", 4294967295u}}));
      // hasFailed() is checked at the end of each pass, so each needs a shell that has recorded no
      // failure yet. With a shared one, the first failing pass would spoil the good passes after
      // it.
      shell = std::make_unique<Shell>(backend, platform);
      // The assignment above destroyed the previous shell, so the global pointer must be moved to
      // the new one before any command runs.
      theShell = shell.get();
      if (failing) hook({{"qzParam", c.param}, {"fwError", "0x010C"}});
      const Outcome o = run(c.words);
      // The command returns code 0 even when the reading fails. The failure is reported through
      // the shell's status, checked last, and not through an exception that would cut the output
      // short.
      EXPECT_EQ(0u, o.code);
      const std::string failure = "(0x03:0x010C): Parameter index does not exist";
      // Three outcomes: no message when the reading works, a sentence naming the value when the
      // row gives a name, and otherwise the bare failure, which ends in a space and two line ends.
      const std::string message = !failing          ? ""
                                  : c.named != nullptr ? std::string(c.named) + " could not be read: " + failure + "\n"
                                                       : failure + " \n\n";
      EXPECT_EQ(std::string(c.line) + (failing ? "Unread" : c.value) + "\n", o.out);
      EXPECT_EQ(message, o.err);
      EXPECT_EQ(failing, shell->hasFailed());
    }
  }
}

// ---- limits ----

TEST_F(GastelTest, LimitsOfTheNewestGenerations) {
  // The limits get different numbers so that a getter reading the wrong field shows up. The field
  // maxUnits is what getMaxActiveUnits() returns, while getMaxUnits() gives unitLimit, here 32.
  json b = besk(0, 10, {{"unitLimit", 32}, {"maxCreateDrives", 16}, {"maxUnits", 24}, {"ports", 12}});
  for (int p = 0; p < 5; ++p) b["drives"].push_back(drive(p, 1000000));
  // The five drives are all used: three in the first unit and one in each of the others. The drive
  // count therefore includes the spare's drive, although the spare is not counted as a unit.
  b["units"] = json::array({unitOf(0, 5, json::array({member(0), member(1), member(2)})),
                            unitOf(1, 13, json::array({member(3)})),
                            unitOf(2, 0, json::array({member(4)}))});
  useControllers(json::array({b, besk(1, 6)}));
  adopt(0);
  Controller* c = current();
  EXPECT_EQ(128, c->getMaxConnections());
  EXPECT_EQ(32, c->getUnitLimit());
  EXPECT_EQ(32, c->getMaxUnits());
  EXPECT_EQ(12, c->getMaxDrives());
  EXPECT_EQ(24, c->getMaxActiveUnits());
  EXPECT_EQ(16, c->getMaxDrivesPerUnit());
  EXPECT_EQ(5, c->getActiveDriveCount());
  EXPECT_EQ(2, c->getActiveUnitCount());  // the spare is not counted
  EXPECT_EQ("Auto", c->getSasEnclosureLinkLimitText());
  // Generations 4 to 7 have none of them.
  adopt(1);
  // Each call is wrapped so that it runs only inside codeOf, which gives back the code of its
  // refusal. current() is evaluated at that moment too, after controller 1 has been adopted.
  const std::vector<std::function<void()>> limits = {
      [&] { (void)current()->getMaxConnections(); },     [&] { (void)current()->getUnitLimit(); },
      [&] { (void)current()->getMaxUnits(); },           [&] { (void)current()->getMaxDrives(); },
      [&] { (void)current()->getMaxActiveUnits(); },     [&] { (void)current()->getMaxDrivesPerUnit(); },
      [&] { (void)current()->getControllerPhyCount(); }, [&] { (void)current()->getActiveDriveCount(); },
      [&] { current()->getSasEnclosureLinkLimitText(); },
      [&] { current()->getSataEnclosureLinkLimitText(); },
      [&] { (void)current()->getActiveUnitCount(); },
  };
  for (const auto& limit : limits) EXPECT_EQ(24u, gastel::codeOf(limit));
}

// ---- bus ----

TEST(ControllerGastelBus, DescribesTheBusWord) {
  // Some rows set two bits of one group to fix which wins: 0x0300 gives 2.5 Gbps, so 0x0100 goes
  // before 0x0200, and 0x2000 with 0x4000 gives 8 lanes. On PCI and PCIX the bit 0x0004 means 64
  // bits and its absence 32; on PCIe a word without a lane bit has an unknown width.
  const struct {
    uint16_t bus;
    const char *type, *width, *speed;
  } rows[] = {
      {0x0100 | 0x0800, "PCIe", "1 lane", "2.5 Gbps/lane"},
      {0x0200 | 0x1000, "PCIe", "4 lanes", "5.0 Gbps/lane"},
      {0x0300 | 0x2000 | 0x4000, "PCIe", "8 lanes", "2.5 Gbps/lane"},
      {0x0200 | 0x4000, "PCIe", "16 lanes", "5.0 Gbps/lane"},
      {0x0200, "PCIe", "Unknown", "5.0 Gbps/lane"},
      {0x0008, "PCI", "32 bits", "33 Mhz"},
      {0x0010 | 0x0004, "PCI", "64 bits", "66 Mhz"},
      {0x0020, "PCIX", "32 bits", "66 Mhz"},
      {0x0040 | 0x0004, "PCIX", "64 bits", "100 Mhz"},
      {0x0080, "PCIX", "32 bits", "133 Mhz"},
      {0x0004, "Unknown", "Unknown", "Unknown"},
  };
  for (const auto& row : rows) {
    // The strings are new for each row, so a text that describeBus left unset would show as empty
    // and not as the previous row's answer.
    std::string type, width, speed;
    ControllerGastel::describeBus(row.bus, &type, &width, &speed);
    EXPECT_EQ(row.type, type) << row.bus;
    EXPECT_EQ(row.width, width) << row.bus;
    EXPECT_EQ(row.speed, speed) << row.bus;
  }
}

TEST_F(GastelTest, BusReportAndItsFailureOnGenerationFour) {
  // 0x0200 with 0x2000 is PCIe at 5.0 Gbps with 8 lanes. Controller 1 is of generation 4, where
  // reading the bus fails.
  useControllers(json::array({besk(0, 8, {{"archWord", 0x0200 | 0x2000}}), besk(1, 4)}));
  adopt(0);
  fetest::CapturedStreams first;
  current()->showControllerBus();
  EXPECT_EQ("/c0 Controller Bus Type = PCIe\n/c0 Controller Bus Width = 8 lanes\n"
            "/c0 Controller Bus Speed = 5.0 Gbps/lane\n",
            first.out());
  adopt(1);
  // A bus that cannot be read keeps its lines, marked, and is named with
  // the library's failure.
  fetest::CapturedStreams second;
  current()->showControllerBus();
  EXPECT_EQ("/c1 Controller Bus Type = Unread\n/c1 Controller Bus Width = Unread\n"
            "/c1 Controller Bus Speed = Unread\n",
            second.out());
  // Position 0 is required, so the sentence naming the bus must be the very start of standard
  // error; the library's reason only has to follow somewhere after it.
  EXPECT_EQ(0u, second.err().find("The controller bus of /c1 could not be read: "));
  EXPECT_NE(std::string::npos, second.err().find("Feature not supported"));
}

// ---- events ----

TEST_F(GastelTest, EventListsSkipDebugAndTimeEventsBothWays) {
  // Event 1 has the same severity as event 2 yet is left out, so it is its code, 49, that hides
  // it. Event 3 is left out with severity 4. Severity 9 has no name, but the event is still
  // listed, as UNKNOWN.
  json b = besk(0, 8);
  b["events"] = {{"capacity", 256},
                 {"log",
                  {{{"sequence", 1}, {"time", 0}, {"code", 49}, {"severity", 3}, {"description", "Sync"}},
                   {{"sequence", 2}, {"time", 60}, {"code", 41}, {"severity", 3}, {"description", "Verify started"}, {"param", "unit=1"}},
                   {{"sequence", 3}, {"time", 120}, {"code", 7}, {"severity", 4}, {"description", "Debug note"}},
                   {{"sequence", 4}, {"time", 86400}, {"code", 9}, {"severity", 1}, {"description", "Drive failed"}},
                   {{"sequence", 5}, {"time", 86460}, {"code", 10}, {"severity", 9}, {"description", "Odd"}}}}};
  build(b);
  const std::string header =
      "\nCtl  Date                        Severity  AEN Message\n" + std::string(78, '-') + "\n";
  // Times count seconds from the start of the year 2000: 60 is one minute past midnight on January
  // 1, and 86400 is the start of January 2. A parameter is added after a colon; events without one
  // get no colon.
  const std::string verify = "c0   [Sat Jan 01 2000 00:01:00]  INFO      Verify started: unit=1\n";
  const std::string failed = "c0   [Sun Jan 02 2000 00:00:00]  ERROR     Drive failed\n";
  const std::string odd = "c0   [Sun Jan 02 2000 00:01:00]  UNKNOWN   Odd\n";
  fetest::CapturedStreams oldest;
  current()->showAlarms();
  EXPECT_EQ(header + verify + failed + odd, oldest.out());
  fetest::CapturedStreams newest;
  current()->showAlarmsReverse();
  // Only the events are reversed; the header stays on top, and the same two events are left out.
  EXPECT_EQ(header + odd + failed + verify, newest.out());
}

TEST_F(GastelTest, AnEmptyEventListPrintsTheHeaderOnly) {
  build(besk(0, 8));
  fetest::CapturedStreams streams;
  current()->showAlarms();
  EXPECT_EQ("\nCtl  Date                        Severity  AEN Message\n" + std::string(78, '-') + "\n",
            streams.out());
}

// The padding keeps the message column straight in the event lists, where two more spaces follow
// the severity. A number outside 1 to 4, such as 0, gives UNKNOWN, padded like the rest.
TEST(ControllerGastelNames, SeverityTextsAreEightColumnsWide) {
  EXPECT_EQ("ERROR   ", ControllerGastel::aenSeverityName(1));
  EXPECT_EQ("WARNING ", ControllerGastel::aenSeverityName(2));
  EXPECT_EQ("INFO    ", ControllerGastel::aenSeverityName(3));
  EXPECT_EQ("DEBUG   ", ControllerGastel::aenSeverityName(4));
  EXPECT_EQ("UNKNOWN ", ControllerGastel::aenSeverityName(0));
}

// ---- controller log ----

TEST_F(GastelTest, ControllerLogTakesTheTextUpToItsEndWithPlainLineEnds) {
  // The log's size is given as 8192 while its text is far shorter, so the output must stop at the
  // end of the text and not run on to the full size. Each carriage return before a line end is
  // dropped.
  build(besk(0, 8, {{"errorLogB", "E01 one\r\nE02 two\r\n"}, {"errorLogSize", 8192}}));
  fetest::CapturedStreams streams;
  gastel()->showControllerLog();
  const std::string dashes(74, '-');
  EXPECT_EQ("\n" + dashes + "\n//myhost/c0 Controller Log Information ...\n" + dashes +
                "\n\nE01 one\nE02 two\n\n",
            streams.out());
  // Reading the log leaves an audit text, although it changes nothing on the controller.
  EXPECT_EQ((std::vector<std::string>{"Get Error Log Controller(controller=0): Success"}),
            auditTexts());
}

// A controller log that cannot be read keeps its section, marked, and is
// named; the run fails.
TEST_F(GastelTest, ControllerLogThatCannotBeReadIsMarkedInItsSection) {
  build(besk(0, 8, {{"errorLogB", "E01 one\r\n"}, {"errorLogSize", 8192}}));
  hook({{"qzParam", "0x403/14"}, {"fwError", "0x010C"}});
  fetest::CapturedStreams streams;
  // The failure must not leave the method as an exception, because the section's heading is
  // already printed and has to be completed with the "Unread" line.
  EXPECT_NO_THROW(gastel()->showControllerLog());
  const std::string dashes(74, '-');
  EXPECT_EQ("\n" + dashes + "\n//myhost/c0 Controller Log Information ...\n" + dashes + "\n\nUnread\n",
            streams.out());
  EXPECT_NE(std::string::npos,
            streams.err().find("The controller log of /c0 could not be read: (0x03:0x010C)"))
      << streams.err();
  EXPECT_TRUE(shell->hasFailed());
}

// ---- the older createunit command ----

TEST_F(GastelTest, OlderCreateunitNeedsAKnownKind) {
  // The kind is the word that begins with "r". No such word, or the letter alone, gives 16; a kind
  // that is not accepted gives 26. In "rraid5 rnone" the second replaces the first, so a valid
  // kind earlier in the line does not help.
  build(besk(0, 8));
  EXPECT_EQ(16u, run("createunit p0:1 k64").code);
  EXPECT_EQ(16u, run("createunit r p0:1").code);  // an empty kind is none
  EXPECT_EQ(26u, run("createunit rraid7 p0:1").code);
  EXPECT_EQ(26u, run("createunit rraid5 rnone p0:1").code);  // the last kind counts
  // "help" is honoured after other words too, and before the rest is judged: the line returns 0
  // and prints the command's syntax instead of creating a unit.
  const Outcome help = run("createunit rraid5 help p0");
  EXPECT_EQ(0u, help.code);
  EXPECT_NE(std::string::npos, help.out.find("createunit c<c> r<RaidType>"));
}

}  // namespace
