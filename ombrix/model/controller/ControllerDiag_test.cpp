// The diagnostic event triggers (settings, reports, the report section and
// "clear") and the drive performance monitor's switch, configuration and
// statistics commands, on simulated controllers.
#include "ombrix/model/controller/ControllerDiagTest.h"
#include "hwsim/Json.h"
#include "hwsim/SimControl.h"
#include "ombrix/mgmt/besk/CmlBeskStats.h"

namespace {

using diagtest::capture;
using diagtest::DiagTest;
using diagtest::Outcome;
using nlohmann::json;


// The fixture holds one controller with id 0, whose stored values the tests start from: the
// trigger word is 0x0002, so just the firmware assert event is on. 0x800B/3 is the trigger count
// (7), and 0x800B/4, /5 and /6 are the event counters for ctlrreset (3), fwassert (0) and driveerr
// (65535). The expected texts and numbers below follow from these, so changing one here changes
// several tests.
class Triggers : public DiagTest {
 protected:
  // This override replaces DiagTest's, so it has to call it first; otherwise neither the base
  // system nor the scratch working directory would be set up.
  void SetUp() override {
    DiagTest::SetUp();
    buildSystem(json::array({besk(0, 8, {{"diagTriggers", 0x0002}, {"0x800B/3", 7}, {"0x800B/4", 3},
                                   {"0x800B/5", 0}, {"0x800B/6", 65535}})}));
  }
  // Reads the stored word rather than printed text, so a test sees what a command really wrote.
  // Bit 0 is the controller soft reset, bit 1 the firmware assert, bit 2 the drive error, and bit
  // 15 the save mode "once".
  int triggerWord() { return params(0)["diagTriggers"].get<int>(); }
};

// The rows run in order on the same controller, and each expects the word the previous one left:
// from 0x0002, ctlreset on gives 0x0003, fwassert off 0x0001, driveerr on 0x0005, then all off
// 0x0000 and all on 0x0007. A row that is moved or inserted needs the words after it worked out
// again.
TEST_F(Triggers, SetEachEventAndAll) {
  const struct {
    const char* attribute;
    const char* words;
    const char* out;
    int word;
  } rows[] = {
      {"diagevt=ctlreset", "trigger=on",
       "Setting trigger event of [controller soft reset] on /c0 to [on] ... Done.\n", 0x0003},
      {"diagevt=fwassert", "trigger=off",
       "Setting trigger event of [firmware assert] on /c0 to [off] ... Done.\n", 0x0001},
      {"diagevt=driveerr", "trigger=on",
       "Setting trigger event of [drive error] on /c0 to [on] ... Done.\n", 0x0005},
      {"diagevt=all", "trigger=off", "Setting trigger event of [all events] on /c0 to [off] ... Done.\n",
       0x0000},
      {"diagevt=all", "trigger=on", "Setting trigger event of [all events] on /c0 to [on] ... Done.\n",
       0x0007},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.attribute + std::string(" ") + row.words);
    // The attribute goes in as an argument, while the stream holds just the words that follow it
    // on the command line.
    Outcome o = call([&](std::stringstream& w) { c().setDiagEventTrigger(w, row.attribute); }, row.words);
    EXPECT_FALSE(o.raised) << o.message;
    EXPECT_EQ(row.out, o.out);
    EXPECT_EQ(row.word, triggerWord());
  }
}

// A missing trigger, an unknown value, key or event, a word too many and a value in capitals all
// give 173 before any progress text is printed. Values are matched by case, so "ON" is refused.
TEST_F(Triggers, RefusalsChangeNothing) {
  const struct {
    const char* attribute;
    const char* words;
    unsigned code;
  } rows[] = {
      {"diagevt=ctlreset", "", 173},
      {"diagevt=ctlreset", "trigger=yes", 173},
      {"diagevt=ctlreset", "trigger=on extra", 173},
      {"diagevt=ctlreset", "state=on", 173},
      {"diagevt=reset", "trigger=on", 173},
      {"diagevt=ctlreset", "trigger=ON", 173},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.attribute + std::string(" ") + row.words);
    Outcome o = call([&](std::stringstream& w) { c().setDiagEventTrigger(w, row.attribute); }, row.words);
    EXPECT_TRUE(o.raised);
    EXPECT_EQ(row.code, o.code);
    EXPECT_EQ("", o.out);
  }
  // One look after the loop is enough: had "trigger=on extra" been carried out before the extra
  // word was noticed, the word would now be 0x0003.
  EXPECT_EQ(0x0002, triggerWord());
}

// The save mode lives in the same word as the triggers, so setting it must keep the event bits:
// "once" turns 0x0002 into 0x8002, and "cont" brings back 0x0002.
TEST_F(Triggers, SaveModeAndTriggerCount) {
  Outcome o = call([&](std::stringstream& w) { c().setDiagSaveMode(w, "diagsavemode=once"); }, "");
  EXPECT_EQ("Setting diagnostic log save mode on /c0  to [once] ... Done\n", o.out);
  EXPECT_EQ(0x8002, triggerWord());
  // The number passed to the show calls picks the wording: 0 gives the line that starts with the
  // controller, 1 the line that the report section uses.
  o = call([&](std::stringstream& w) { c().showDiagSaveMode(w, 0); }, "");
  EXPECT_EQ("/c0 diagnostic log save mode = once (first trigger)\n", o.out);
  o = call([&](std::stringstream& w) { c().setDiagSaveMode(w, "diagsavemode=cont"); }, "");
  EXPECT_EQ("Setting diagnostic log save mode on /c0  to [cont] ... Done\n", o.out);
  o = call([&](std::stringstream& w) { c().showDiagSaveMode(w, 1); }, "");
  EXPECT_EQ("Diagnostic log save mode = cont (continuous/last trigger)\n", o.out);
  EXPECT_EQ(0x0002, triggerWord());
  // An unknown mode and a word left over after a good mode are refused with the same code.
  EXPECT_EQ(173u, call([&](std::stringstream& w) { c().setDiagSaveMode(w, "diagsavemode=last"); }, "").code);
  EXPECT_EQ(173u, call([&](std::stringstream& w) { c().setDiagSaveMode(w, "diagsavemode=once"); }, "x").code);

  // Counts from 1 to 65535 are taken, as decimal digits with leading zeros allowed: 00042 is
  // stored as 42, not read as octal. Zero, 65536 and an empty value give 174, and so does
  // 4294967297, which would pass as 1 if it wrapped at 32 bits. A sign or a letter gives 2
  // instead. The refused rows come after 00042 and expect its 42 to be still stored.
  const struct {
    const char* attribute;
    unsigned code;
    int stored;
  } counts[] = {
      {"diagtrigcnt=1", 0, 1},          {"diagtrigcnt=65535", 0, 65535}, {"diagtrigcnt=00042", 0, 42},
      {"diagtrigcnt=0", 174, 42},       {"diagtrigcnt=65536", 174, 42},  {"diagtrigcnt=", 174, 42},
      {"diagtrigcnt=4294967297", 174, 42}, {"diagtrigcnt=-1", 2, 42},    {"diagtrigcnt=1x", 2, 42},
      {"diagtrigcnt=+1", 2, 42},
  };
  for (const auto& row : counts) {
    SCOPED_TRACE(row.attribute);
    o = call([&](std::stringstream& w) { c().setDiagTriggerCount(w, row.attribute); }, "");
    EXPECT_EQ(row.code, o.code) << o.message;
    EXPECT_EQ(row.stored, params(0)["0x800B/3"].get<int>());
    // A refused count is turned down before the progress text, so there is no output at all.
    if (row.code == 0)
      EXPECT_EQ("Setting diagnostic trigger count on /c0 to [" + std::to_string(row.stored) + "] ... Done\n",
                o.out);
    else
      EXPECT_EQ("", o.out);
  }
  o = call([&](std::stringstream& w) { c().showDiagTriggerCount(w, 0); }, "");
  EXPECT_EQ("/c0 diagnostic log trigger count = 42\n", o.out);
  o = call([&](std::stringstream& w) { c().showDiagTriggerCount(w, 1); }, "");
  EXPECT_EQ("Diagnostic event trigger counter = 42\n", o.out);
}

// Counter lines spell the first event "ctlrreset", whereas trigger lines and the diagevt attribute
// spell it "ctlreset"; the expected texts depend on both spellings. The 65535 shows that a full
// 16-bit counter is printed unsigned.
TEST_F(Triggers, CountersShownAndCleared) {
  Outcome o = call([&](std::stringstream& w) { c().showDiagEventCounter(w, 0); }, "");
  EXPECT_EQ(
      "/c0 trigger event counter for ctlrreset = 3\n"
      "/c0 trigger event counter for fwassert = 0\n"
      "/c0 trigger event counter for driveerr = 65535\n",
      o.out);
  // Clearing one counter must not touch its neighbours, so the ctlrreset counter is checked to be
  // still 3.
  o = call([&](std::stringstream& w) { c().clearCommand(w); }, "diagevtcnt=driveerr");
  EXPECT_FALSE(o.raised) << o.message;
  EXPECT_EQ("Setting diagnostic event counter for driveerr on /c0 to zero ... Done.\n", o.out);
  EXPECT_EQ(0, params(0)["0x800B/6"].get<int>());
  EXPECT_EQ(3, params(0)["0x800B/4"].get<int>());
  // The plural "diagevtcnts" is accepted like the singular. With "all", each counter gets its own
  // line, even fwassert and driveerr, which are already zero.
  o = call([&](std::stringstream& w) { c().clearCommand(w); }, "diagevtcnts=all");
  EXPECT_EQ(
      "Setting diagnostic event counter for ctlrreset on /c0 to zero ... Done.\n"
      "Setting diagnostic event counter for fwassert on /c0 to zero ... Done.\n"
      "Setting diagnostic event counter for driveerr on /c0 to zero ... Done.\n",
      o.out);
  EXPECT_EQ(0, params(0)["0x800B/4"].get<int>());
  o = call([&](std::stringstream& w) { c().showDiagEventCounter(w, 1); }, "");
  EXPECT_EQ(
      "Trigger event counter for ctlrreset = 0\n"
      "Trigger event counter for fwassert = 0\n"
      "Trigger event counter for driveerr = 0\n",
      o.out);
}

// No word gives 32 and an unknown word 31, but once "diagevtcnt" is recognised, a bad event or a
// trailing word gives 173.
TEST_F(Triggers, ClearRefusals) {
  const struct {
    const char* words;
    unsigned code;
  } rows[] = {
      {"", 32}, {"counters", 31}, {"diagevtcnt=reset", 173}, {"diagevtcnt=all more", 173},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.words);
    Outcome o = call([&](std::stringstream& w) { c().clearCommand(w); }, row.words);
    EXPECT_EQ(row.code, o.code);
    EXPECT_EQ("", o.out);
  }
  // Shows that "diagevtcnt=all more" was refused before anything was cleared, since "all" would
  // have set this counter to 0.
  EXPECT_EQ(3, params(0)["0x800B/4"].get<int>());
}

// The command lists all three events with on or off, while printEventTriggers(true) names just
// those that are on, which for the word 0x0002 is fwassert alone.
TEST_F(Triggers, ListingBothForms) {
  Outcome o = call([&](std::stringstream& w) { c().showDiagEventTrigger(w); }, "");
  EXPECT_EQ(
      "/c0 trigger event ctlreset (controller soft reset) = off\n"
      "/c0 trigger event fwassert (firmware assert) = on\n"
      "/c0 trigger event driveerr (drive error) = off\n",
      o.out);
  EXPECT_EQ(173u, call([&](std::stringstream& w) { c().showDiagEventTrigger(w); }, "more").code);
  o = capture([&] { c().printEventTriggers(true); });
  EXPECT_EQ("\n    fwassert (firmware assert) \n", o.out);
  // Turns off the one event that is on, to reach the text for an empty word.
  call([&](std::stringstream& w) { c().setDiagEventTrigger(w, "diagevt=all"); }, "trigger=off");
  o = capture([&] { c().printEventTriggers(true); });
  EXPECT_EQ("\n    No event configured for trigger.\n", o.out);
}

// A trigger bit that cannot be read is not reported as on: "Unread", the
// reading's reason once on standard error, and the run fails.
TEST_F(Triggers, AnUnreadableTriggerIsUnread) {
  // The hook makes access to 0x800B/2, where the trigger word is read from, fail with the firmware
  // error 0x010C; the same code comes back in the reason text.
  addHook({{"qzParam", "0x800B/2"}, {"fwError", "0x010C"}});
  const std::string reason =
      "The diagnostic event triggers of /c0 could not be read: (0x03:0x010C): Parameter index does not exist\n";
  Outcome o = call([&](std::stringstream& w) { c().showDiagEventTrigger(w); }, "");
  EXPECT_FALSE(o.raised);
  EXPECT_EQ(
      "/c0 trigger event ctlreset (controller soft reset) = Unread\n"
      "/c0 trigger event fwassert (firmware assert) = Unread\n"
      "/c0 trigger event driveerr (drive error) = Unread\n",
      o.out);
  EXPECT_EQ(reason, o.err);
  EXPECT_TRUE(shell->hasFailed());
  // The failed state belongs to the Shell, so a new one is needed for the second form to prove
  // that it marks the failure itself. The assignment destroys the old Shell, and theShell has to
  // be pointed at the new one before anything uses it.
  shell = std::make_unique<Shell>(backend, platform);
  theShell = shell.get();
  // When the word cannot be read, this form names all three events as Unread, though it otherwise
  // leaves out those that are off.
  o = capture([&] { c().printEventTriggers(true); });
  EXPECT_EQ(
      "\n    ctlreset (controller soft reset) Unread\n"
      "    fwassert (firmware assert) Unread\n"
      "    driveerr (drive error) Unread\n",
      o.out);
  EXPECT_EQ(reason, o.err);
  EXPECT_TRUE(shell->hasFailed());
}

// The progress text is printed before the write, so when the write fails the line stops after
// "[9]", with no "Done" and no newline. The error carries code 0 because its message is the
// library's text, not a CLI one.
TEST_F(Triggers, AFailedWriteLeavesTheProgressText) {
  addHook({{"qzParam", "0x800B/3"}, {"fwError", "0x010C"}});
  Outcome o = call([&](std::stringstream& w) { c().setDiagTriggerCount(w, "diagtrigcnt=9"); }, "");
  EXPECT_TRUE(o.raised);
  EXPECT_EQ(0u, o.code);
  EXPECT_EQ(cmltest::lastErrorText() + "\n", o.message);
  EXPECT_EQ("Setting diagnostic trigger count on /c0 to [9]", o.out);
}

// The section joins the short list of active triggers with the save mode, the trigger count and
// the three counters in their report wording, and ends with a line of 74 dashes. It returns true
// when it was printed.
TEST_F(Triggers, ReportSection) {
  Outcome o = capture([&] { EXPECT_TRUE(c().printEventTriggerSection()); });
  EXPECT_EQ(
      "Event Trigger and Log Information:\n"
      "Triggered Event(s) = \n"
      "    fwassert (firmware assert) \n"
      "Diagnostic log save mode = cont (continuous/last trigger)\n"
      "Diagnostic event trigger counter = 7\n"
      "Trigger event counter for ctlrreset = 3\n"
      "Trigger event counter for fwassert = 0\n"
      "Trigger event counter for driveerr = 65535\n" +
          std::string(74, '-') + "\n",
      o.out);
}

// Each counter of the report section is its own reading: one that cannot be
// read is Unread in its line and named in the words of the line, the other
// lines stand, the section ends, nothing is raised and the run fails.
TEST_F(Triggers, ReportSectionPastUnreadCounters) {
  const std::string because = " could not be read: (0x03:0x010C): Parameter index does not exist\n";
  // Each row gives the parameters that fail, the counter lines and the expected error text. The
  // last row hooks 0x800B/6 before 0x800B/3, yet expects the trigger counter's error first: errors
  // follow the order of the lines in the section, not that of the hooks.
  const struct {
    std::vector<const char*> params;
    const char* counters;
    std::string err;
  } rows[] = {
      {{"0x800B/3"},
       "Diagnostic event trigger counter = Unread\n"
       "Trigger event counter for ctlrreset = 3\n"
       "Trigger event counter for fwassert = 0\n"
       "Trigger event counter for driveerr = 65535\n",
       "The diagnostic event trigger counter of /c0" + because},
      {{"0x800B/4"},
       "Diagnostic event trigger counter = 7\n"
       "Trigger event counter for ctlrreset = Unread\n"
       "Trigger event counter for fwassert = 0\n"
       "Trigger event counter for driveerr = 65535\n",
       "The trigger event counter for ctlrreset of /c0" + because},
      {{"0x800B/5"},
       "Diagnostic event trigger counter = 7\n"
       "Trigger event counter for ctlrreset = 3\n"
       "Trigger event counter for fwassert = Unread\n"
       "Trigger event counter for driveerr = 65535\n",
       "The trigger event counter for fwassert of /c0" + because},
      {{"0x800B/6", "0x800B/3"},
       "Diagnostic event trigger counter = Unread\n"
       "Trigger event counter for ctlrreset = 3\n"
       "Trigger event counter for fwassert = 0\n"
       "Trigger event counter for driveerr = Unread\n",
       "The diagnostic event trigger counter of /c0" + because + "The trigger event counter for driveerr of /c0" +
           because},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.params[0]);
    std::string error;
    // Hooks stay in force until they are cleared, so without this a row would also meet the
    // failures of the rows before it.
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
    for (const char* param : row.params) addHook({{"qzParam", param}, {"fwError", "0x010C"}});
    // A new Shell for each row, so that the failed state checked below cannot come from an earlier
    // one.
    shell = std::make_unique<Shell>(backend, platform);
    theShell = shell.get();
    // Starts as false and is set by the call's result, so a call that raised could not pass for a
    // section that was shown.
    bool shown = false;
    Outcome o = capture([&] { shown = c().printEventTriggerSection(); });
    EXPECT_TRUE(shown);
    EXPECT_FALSE(o.raised) << o.message;
    EXPECT_EQ(
        "Event Trigger and Log Information:\n"
        "Triggered Event(s) = \n"
        "    fwassert (firmware assert) \n"
        "Diagnostic log save mode = cont (continuous/last trigger)\n" +
            std::string(row.counters) + std::string(74, '-') + "\n",
        o.out);
    EXPECT_EQ(row.err, o.err);
    EXPECT_TRUE(shell->hasFailed());
  }
}

// Generations 4 and 6 have no triggers: the settings refuse, the reading
// that comes first fails with the library's text, and the report leaves the
// section out.
TEST_F(DiagTest, GenerationsWithoutTriggers) {
  for (int arch : {4, 6}) {
    SCOPED_TRACE(arch);
    buildSystem(json::array({besk(0, arch)}));
    EXPECT_EQ(24u, call([&](std::stringstream& w) { c().setDiagEventTrigger(w, "diagevt=all"); },
                        "trigger=on").code);
    EXPECT_EQ(24u, call([&](std::stringstream& w) { c().setDiagSaveMode(w, "diagsavemode=once"); }, "").code);
    EXPECT_EQ(24u, call([&](std::stringstream& w) { c().setDiagTriggerCount(w, "diagtrigcnt=1"); }, "").code);
    EXPECT_EQ(24u, call([&](std::stringstream& w) { c().clearCommand(w); }, "diagevtcnt=all").code);
    EXPECT_EQ(24u, call([&](std::stringstream& w) { c().showDiagEventTrigger(w); }, "").code);
    EXPECT_EQ(24u, call([&](std::stringstream& w) { c().showDiagSaveMode(w, 0); }, "").code);
    // The trigger count has no check of the generation ahead of its reading, so the error is the
    // library's text with code 0, unlike the 24 of the calls above.
    Outcome o = call([&](std::stringstream& w) { c().showDiagTriggerCount(w, 0); }, "");
    EXPECT_TRUE(o.raised);
    EXPECT_EQ(0u, o.code);
    EXPECT_NE(std::string::npos, o.message.find("Feature not supported")) << o.message;
    o = capture([&] { EXPECT_FALSE(c().printEventTriggerSection()); });
    EXPECT_EQ("", o.out);
  }
  // Generation 7: the generation-6 architecture with the newer word.
  buildSystem(json::array({besk(0, 6, {{"archWord", 0x100}, {"diagTriggers", 5}})}));
  // The architecture is still 6; the archWord of 0x100 is what makes the controller count as
  // generation 7. Its trigger word 5 is bits 0 and 2, so ctlreset and driveerr are on and fwassert
  // is off.
  EXPECT_EQ(7, c().getGeneration());
  Outcome o = call([&](std::stringstream& w) { c().showDiagEventTrigger(w); }, "");
  EXPECT_EQ(
      "/c0 trigger event ctlreset (controller soft reset) = on\n"
      "/c0 trigger event fwassert (firmware assert) = off\n"
      "/c0 trigger event driveerr (drive error) = on\n",
      o.out);
}

// ---- the performance monitor ----

// A configuration record: version, capability, most commands averaged and
// most latency commands kept.
json monitorConfig(int version, int capability, int averaged, int kept) {
  // The record has 28 bytes, and the 16-bit fields are stored low byte first: a capability of
  // 0x1234 puts 0x34 in byte 2 and 0x12 in byte 3, and 1000 kept commands become E8 03 in bytes 14
  // and 15. Bytes that are not set stay zero.
  uint8_t r[28] = {};
  r[0] = static_cast<uint8_t>(version);
  r[2] = static_cast<uint8_t>(capability);
  r[3] = static_cast<uint8_t>(capability >> 8);
  r[12] = static_cast<uint8_t>(averaged);
  r[13] = static_cast<uint8_t>(averaged >> 8);
  r[14] = static_cast<uint8_t>(kept);
  r[15] = static_cast<uint8_t>(kept >> 8);
  std::string hex;
  // Room for two hex digits and the terminating null. %02X keeps a leading zero, so each byte
  // takes exactly two places and the string has 56 digits.
  char two[3];
  for (uint8_t b : r) {
    std::snprintf(two, sizeof two, "%02X", b);
    hex += two;
  }
  return {{"hex", hex}};
}

// The switch is stored in 0x9/4 as 1 or 0, and both "dpmstat" and "pmstat" set it. The refusals
// come while it is 0, so a "dpmstat=on now" that was carried out would show as 1.
TEST_F(DiagTest, MonitorSwitch) {
  buildSystem(json::array({besk(0, 8, {{"0x9/4", 0}})}));
  Outcome o = call([&](std::stringstream& w) { c().setPerformanceMonitoring(w, "dpmstat=on"); }, "");
  EXPECT_FALSE(o.raised) << o.message;
  EXPECT_EQ("Setting Drive Performance Monitoring on /c0 to [on] ... Done.\n", o.out);
  EXPECT_EQ(1, params(0)["0x9/4"].get<int>());
  o = call([&](std::stringstream& w) { c().setPerformanceMonitoring(w, "pmstat=off"); }, "");
  EXPECT_EQ("Setting Drive Performance Monitoring on /c0 to [off] ... Done.\n", o.out);
  EXPECT_EQ(0, params(0)["0x9/4"].get<int>());
  EXPECT_EQ(14u, call([&](std::stringstream& w) { c().setPerformanceMonitoring(w, "dpmstat=maybe"); }, "").code);
  EXPECT_EQ(14u, call([&](std::stringstream& w) { c().setPerformanceMonitoring(w, "dpmstat=on"); }, "now").code);
  EXPECT_EQ(0, params(0)["0x9/4"].get<int>());
  // A failed switch says so and fails the command.
  addHook({{"qzParam", "0x9/4"}, {"fwError", "0x010C"}});
  // Unlike the trigger count, this command finishes its line with "Failed." before it raises the
  // library's text.
  o = call([&](std::stringstream& w) { c().setPerformanceMonitoring(w, "dpmstat=on"); }, "");
  EXPECT_TRUE(o.raised);
  EXPECT_EQ(0u, o.code);
  EXPECT_EQ(cmltest::lastErrorText() + "\n", o.message);
  EXPECT_EQ("Setting Drive Performance Monitoring on /c0 to [on] ... Failed.\n", o.out);

  // Generation 4 has no monitor, and these commands refuse with 149 rather than the 24 that the
  // trigger commands use.
  buildSystem(json::array({besk(0, 4)}));
  EXPECT_EQ(149u, call([&](std::stringstream& w) { c().setPerformanceMonitoring(w, "dpmstat=on"); }, "").code);
  EXPECT_EQ(149u, call([&](std::stringstream& w) { c().showPerformanceStats(w); }, "").code);
}

// The first record has capability 0 and its report has no Capability line. The second has 0x1234,
// which is printed in decimal as 4660.
TEST_F(DiagTest, MonitorConfiguration) {
  buildSystem(json::array({besk(0, 8, {{"0x9/4", 1}, {"0x9/5", monitorConfig(2, 0, 100, 10)}})}));
  Outcome o = capture([&] { EXPECT_EQ(0, c().printPerformanceMonitorConfig()); });
  EXPECT_EQ(
      "Performance Monitor: ON\nVersion: 2\nMax commands for averaging: 100\n"
      "Max latency commands to save: 10\n",
      o.out);
  buildSystem(json::array({besk(0, 8, {{"0x9/4", 0}, {"0x9/5", monitorConfig(1, 0x1234, 7, 1000)}})}));
  o = capture([&] { EXPECT_EQ(0, c().printPerformanceMonitorConfig()); });
  EXPECT_EQ(
      "Performance Monitor: OFF\nVersion: 1\nCapability: 4660\nMax commands for averaging: 7\n"
      "Max latency commands to save: 1000\n",
      o.out);
  addHook({{"qzParam", "0x9/5"}, {"fwError", "0x010C"}});
  // A later run of the tool: the library reads the configuration again.
  CmlBeskForgetMonitorConfigs();
  adopt(0);
  // The switch is read separately from 0x9/4, so its line still appears before the configuration
  // in 0x9/5 fails and the call returns -1.
  o = capture([&] { EXPECT_EQ(-1, c().printPerformanceMonitorConfig()); });
  EXPECT_EQ("Performance Monitor: OFF\nAPI pmstat config interface failed.\n", o.out);
  // The statistics are read from the drives: the table is still shown
  // after a configuration that cannot be read, which is named.
  adopt(0);
  o = call([&](std::stringstream& w) { c().showPerformanceStats(w); }, "");
  EXPECT_FALSE(o.raised);
  EXPECT_EQ(
      "Drive Performance Monitor Configuration for /c0 ...\n"
      "Performance Monitor: OFF\nAPI pmstat config interface failed.\n"
      "Requested data: Instantaneous Drive Statistics\n\n"
      "                               Queue           Xfer         Resp\n"
      "Port   Status           Unit   Depth   IOPs    Rate(MB/s)   Time(ms)\n" +
          std::string(72, '-') + "\n",
      o.out);
  EXPECT_EQ("The performance monitor configuration of /c0 could not be read: (0x03:0x010C): Parameter index "
            "does not exist\n",
            o.err);
}

// "inst" is the default when no type is given. The instantaneous and running average tables come
// after the monitor's configuration, while "ext" has a title of its own and leaves the
// configuration out. An unsupported type gives 146 and an unknown key 56.
TEST_F(DiagTest, StatisticsTypes) {
  buildSystem(json::array({besk(0, 8, {{"0x9/4", 1}, {"0x9/5", monitorConfig(2, 0, 100, 10)}, {"compatLevel", 36}})}));
  const std::string config =
      "Drive Performance Monitor Configuration for /c0 ...\n"
      "Performance Monitor: ON\nVersion: 2\nMax commands for averaging: 100\n"
      "Max latency commands to save: 10\n";
  const std::string statsHead =
      "\n                               Queue           Xfer         Resp\n"
      "Port   Status           Unit   Depth   IOPs    Rate(MB/s)   Time(ms)\n" +
      std::string(72, '-') + "\n";
  const std::string extHead =
      "\n                  Sectors                            Commands           \n"
      "       -----------------------------  ---------------------------------------  \n"
      "Port   Read      Write     Write-FUA  Read      Write     Write-FUA  Flush\n" +
      std::string(78, '-') + "\n";
  const struct {
    const char* words;
    unsigned code;
    std::string out;
  } rows[] = {
      {"", 0, config + "Requested data: Instantaneous Drive Statistics\n" + statsHead},
      {"type=inst", 0, config + "Requested data: Instantaneous Drive Statistics\n" + statsHead},
      {"type=ra", 0, config + "Requested data: Running Average Drive Statistics\n" + statsHead},
      {"type=ext", 0, "Extended Drive Statistics for /c0 ...\n" + extHead},
      {"type=lct", 146, ""},
      {"kind=ra", 56, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.words);
    Outcome o = call([&](std::stringstream& w) { c().showPerformanceStats(w); }, row.words);
    EXPECT_EQ(row.code, o.code) << o.message;
    EXPECT_EQ(row.out, o.out);
  }
  // The extended statistics depend on compatLevel: the controller above has 36 and shows them, and
  // at 35 the same words are refused with 149.
  buildSystem(json::array({besk(0, 8, {{"compatLevel", 35}})}));
  EXPECT_EQ(149u, call([&](std::stringstream& w) { c().showPerformanceStats(w); }, "type=ext").code);
}

// The heading is printed by a static method, so it needs neither a controller nor the simulated
// system.
TEST(TableHeads, IoHead) {
  fetest::CapturedStreams streams;
  Controller::printIoTableHead();
  EXPECT_EQ("\nObject  Status           Unit   P-IO\n" + std::string(36, '-') + "\n", streams.out());
}

}  // namespace
