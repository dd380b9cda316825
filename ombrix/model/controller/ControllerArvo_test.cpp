// The older family's controller against a simulated controller of
// generation 3: its destructive event queue listed both ways, the
// "createunit" words, the kinds it creates and the operations it refuses.
#include "ombrix/model/controller/ControllerArvo.h"
#include "hwsim/Json.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/Shell.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"
#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/tests/FrontendTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using nlohmann::json;

// The controller with its children left out, recording what "createunit"
// hands on to unit creation.
class ArvoUnderTest : public ControllerArvo {
 public:
  // The HandBuilt tag picks the constructor that leaves the children out, so a test can make this
  // object without a unit or drive list in the simulator.
  explicit ArvoUnderTest(CmlAddress address) : ControllerArvo("c0", 0, address, HandBuilt{}) {}
  // Overrides the virtual step that createUnitCommand ends in, so parsing can be checked without
  // building a unit. The three arguments are joined with bars: kind "raid1", words " p0:1" and
  // syntax "old" are recorded as "raid1| p0:1|old".
  int createUnit(std::stringstream& words, const std::string& kind,
                 const std::string& syntax) override {
    created.push_back(kind + "|" + words.str() + "|" + syntax);
    return 0;
  }
  // The qualified call bypasses the recording override above and runs the family's real
  // createUnit. The disk words are fixed, so the kind is the one thing that varies between calls.
  int createUnitOfKind(const std::string& kind) {
    std::stringstream words("disk=0-1");
    return ControllerArvo::createUnit(words, kind, "new");
  }
  const std::string& carveText() const { return autoCarveText; }
  std::vector<std::string> created;
};

// Fixture with one simulated controller whose queue holds three events, and a Shell on recording
// and fake back ends for the code that reaches it through theShell.
class OlderController : public CmlSimTest {
 protected:
  // The base set-up comes first because useEvents installs its controller in the simulator.
  // theShell is a plain pointer to the object that the fixture owns.
  void SetUp() override {
    CmlSimTest::SetUp();
    useEvents({11, 2, 5});
    shell = std::make_unique<Shell>(backend, platform);
    theShell = shell.get();
  }
  // Undoes SetUp in reverse. theShell is cleared before the Shell is destroyed, so the global
  // never points at a dead object.
  void TearDown() override {
    theShell = nullptr;
    shell.reset();
    CmlSimTest::TearDown();
  }
  // The controller's pending events, handed out in this order (the
  // parameter of each is its position).
  void useEvents(const std::vector<int>& codes) {
    // Codes {11, 2, 5} become events with the parameters "0", "1" and "2", which is why the
    // expected lines below name units #0, #1 and #2. Calling this again installs a fresh
    // controller with a full queue.
    json log = json::array();
    for (size_t i = 0; i < codes.size(); ++i)
      log.push_back({{"code", codes[i]}, {"param", std::to_string(i)}});
    json c = arvo(0);
    c["events"] = {{"log", log}};
    useControllers(json::array({c}));
  }
  // Counts what is left in the simulator's own log, so looking does not take an event out as a
  // listing does.
  size_t pendingEvents() { return controller(0)["events"]["log"].size(); }
  // error stays 0 both on success and when the failure carries only a text, so raised is what
  // tells those two apart.
  struct Outcome {
    std::string out;
    std::string message;
    unsigned error = 0;
    bool raised = false;
  };
  // Runs one command with its output captured and turns a QZ_Exception into an Outcome. The output
  // is copied after the catch, so text printed before a failure is kept too. Other exception types
  // pass through and fail the test.
  Outcome run(const std::function<void()>& call) {
    Outcome o;
    fetest::CapturedStreams streams;
    try {
      call();
    } catch (const QZ_Exception& e) {
      o.raised = true;
      o.error = e.getCode();
      o.message = e.getMessage();
    }
    o.out = streams.out();
    return o;
  }

  // backend and platform are declared before shell because the Shell is constructed on them;
  // members are destroyed in reverse order, so they outlive it.
  fetest::RecordingBackend backend;
  fetest::FakePlatform platform;
  std::unique_ptr<Shell> shell;
};

// The event code shows as four hex digits, so code 11 of the queue is 0x000B here, and the event's
// parameter supplies the unit number.
const char kRebuildStarted[] = "c0   -                           INFO      (0x0F:0x000B): Rebuild started: Unit #0\n";
const char kUnitDegraded[] = "c0   -                           ERROR     (0x0F:0x0002): Unit degraded: Unit #1\n";
const char kRebuildComplete[] = "c0   -                           INFO      (0x0F:0x0005): Rebuild complete: Unit #2\n";

// Listing the last event first means the queue has to be read to its end before the first line is
// printed. The second call shows that the first one emptied it.
TEST_F(OlderController, AlarmsListTheQueueLastEventFirst) {
  ArvoUnderTest controller(ctrl(0));
  Outcome o = run([&] { controller.showAlarms(); });
  EXPECT_FALSE(o.raised) << o.message;
  EXPECT_EQ(o.out, std::string(kRebuildComplete) + kUnitDegraded + kRebuildStarted);
  EXPECT_EQ(pendingEvents(), 0u);
  // Nothing pending: nothing printed, no header.
  o = run([&] { controller.showAlarms(); });
  EXPECT_FALSE(o.raised) << o.message;
  EXPECT_EQ(o.out, "");
}

TEST_F(OlderController, ReverseListsTheQueueInItsOrder) {
  ArvoUnderTest controller(ctrl(0));
  Outcome o = run([&] { controller.showAlarmsReverse(); });
  EXPECT_FALSE(o.raised) << o.message;
  EXPECT_EQ(o.out, std::string(kRebuildStarted) + kUnitDegraded + kRebuildComplete);
  EXPECT_EQ(pendingEvents(), 0u);
}

// Reading an event removes it from the controller, so events taken before a failure would be lost
// if they were not printed. With the third read failing, codes 11 and 2 are out and show in the
// order 2, 11, while code 5 stays pending.
TEST_F(OlderController, AFailedQueueReadKeepsTheEventsAlreadyTaken) {
  ArvoUnderTest controller(ctrl(0));
  // The third read of the queue fails: two events have left it.
  addHook({{"qzRequest", "0x1C"}, {"after", 2}, {"errno", "EIO"}, {"count", 1}});
  Outcome o = run([&] { controller.showAlarms(); });
  EXPECT_TRUE(o.raised);
  EXPECT_EQ(o.error, 0u) << "the library's text, not a CLI error";
  EXPECT_NE(o.message, "");
  EXPECT_EQ(o.out, std::string(kUnitDegraded) + kRebuildStarted);
  EXPECT_EQ(pendingEvents(), 1u);

  useEvents({11, 2, 5});
  // One successful read this time: code 11 is printed and codes 2 and 5 stay in the queue.
  addHook({{"qzRequest", "0x1C"}, {"after", 1}, {"errno", "EIO"}, {"count", 1}});
  o = run([&] { controller.showAlarmsReverse(); });
  EXPECT_TRUE(o.raised);
  EXPECT_EQ(o.out, kRebuildStarted);
  EXPECT_EQ(pendingEvents(), 2u);
}

// The r word names the kind and is taken out of the words, the last one winning; the rest keep
// their order, each with a leading blank. Without an r word the command fails with 16. A help word
// or "?" anywhere stops the creation without an error, even when the other words are complete.
TEST_F(OlderController, CreateunitWords) {
  ArvoUnderTest controller(ctrl(0));
  const struct {
    const char* words;
    const char* created;  // "" when nothing is created
    unsigned error;
  } cases[] = {
      {"rraid5 rraid1 p0:1", "raid1| p0:1|old", 0},
      {"p0:1 k64 rraid10 noscan", "raid10| p0:1 k64 noscan|old", 0},
      {"p0:1:2 k64", "", 16},
      {"", "", 16},
      {"rraid5 p0:1:2 help", "", 0},
      {"? rraid5", "", 0},
  };
  for (const auto& c : cases) {
    // One controller serves every case, so the record of the case before has to go first.
    controller.created.clear();
    std::stringstream words(c.words);
    Outcome o = run([&] { controller.createUnitCommand(words); });
    EXPECT_EQ(o.error, c.error) << c.words;
    if (*c.created == '\0')
      EXPECT_TRUE(controller.created.empty()) << c.words;
    else
      EXPECT_EQ(controller.created, std::vector<std::string>{c.created}) << c.words;
  }
  // The usage of the older command for help.
  std::stringstream words("rraid5 help");
  Outcome o = run([&] { controller.createUnitCommand(words); });
  EXPECT_NE(o.out.find("createunit c<c> r<RaidType>"), std::string::npos) << o.out;
}

// Kinds are matched exactly, so "RAID5" in capitals and the empty kind are refused like the
// unsupported ones. The refusal has to come before anything is sent to the controller.
TEST_F(OlderController, KindsTheFamilyDoesNotCreateAreRefusedFirst) {
  ArvoUnderTest controller(ctrl(0));
  for (const char* kind : {"raid50", "raid6", "single", "singledisk", "RAID5", ""}) {
    Outcome o = run([&] { controller.createUnitOfKind(kind); });
    EXPECT_EQ(o.error, 26u) << kind;
    EXPECT_EQ(o.out, "") << kind;
  }
  EXPECT_TRUE(cmltest::PortSpy::instance().nothingSent());
}

// Setters, schedules and reports that this family lacks must fail by number, print nothing and
// send nothing. Adding or removing a schedule slot gives 57, the others 24.
TEST_F(OlderController, OperationsTheFamilyDoesNotHave) {
  ArvoUnderTest controller(ctrl(0));
  EXPECT_EQ(controller.getGeneration(), 3);
  EXPECT_EQ(controller.carveText(), "notsupported");
  // An empty stream shared by all the calls, so no refusal can be put down to a surplus word.
  std::stringstream none;
  const struct {
    std::function<void()> call;
    unsigned error;
  } refusals[] = {
      {[&] { controller.rebuildScheduleCommand(none); }, 24},
      {[&] { controller.verifyScheduleCommand(none); }, 24},
      {[&] { controller.selftestScheduleCommand(none); }, 24},
      {[&] { controller.showRebuildSchedule(); }, 24},
      {[&] { controller.showVerifySchedule(); }, 24},
      {[&] { controller.showSelftestSchedule(); }, 24},
      {[&] { controller.addTaskSchedule("sun:2:00", "rebuild", 1); }, 57},
      {[&] { controller.removeTaskSchedule(1, "verify"); }, 57},
      {[&] { controller.setRebuildTask(none, "rebuild=enable"); }, 24},
      {[&] { controller.setVerifyTask(none, "verify=enable"); }, 24},
      {[&] { controller.setSelftestTask(none, "selftest=enable"); }, 24},
      {[&] { controller.setIgnoreFuaWrite(none, "ignorefuawrite=on"); }, 24},
      {[&] { controller.setForceDriveCacheOn(none, "forcedrivecacheon=on"); }, 24},
      {[&] { controller.setCacheOnDegrade("ondegrade=follow"); }, 24},
      {[&] { controller.setAvMode("avmode=on"); }, 24},
      {[&] { controller.setDiagEventTrigger(none, "diagevt=on"); }, 24},
      {[&] { controller.setDiagSaveMode(none, "diagsavemode=once"); }, 24},
      {[&] { controller.setDiagTriggerCount(none, "diagtrigcnt=2"); }, 24},
      {[&] { controller.clearDiagEventCounter(none, "diagevtcnt"); }, 24},
      {[&] { controller.showDiagEventTrigger(none); }, 24},
      {[&] { controller.showDiagSaveMode(none, 0); }, 24},
      {[&] { controller.showDiagTriggerCount(none, 0); }, 24},
      {[&] { controller.showDiagEventCounter(none, 0); }, 24},
      {[&] { controller.updateFirmware("fw.img", 0, 1); }, 24},
      {[&] { controller.setLbaReorder("lbareorder=on"); }, 24},
      {[&] { controller.setAutoRebuild("autorebuild=on"); }, 24},
  };
  for (const auto& r : refusals) {
    Outcome o = run(r.call);
    EXPECT_EQ(o.error, r.error);
    EXPECT_EQ(o.out, "");
  }
  EXPECT_TRUE(cmltest::PortSpy::instance().nothingSent());
  // The text getters answer with a fixed text where the commands raise an error, so a caller that
  // prints them needs no special case for this family.
  EXPECT_EQ(controller.getIgnoreFuaWriteText(), "Not Supported");
  EXPECT_EQ(controller.getForceDriveCacheOnText(), "Not Supported");
  EXPECT_EQ(controller.getCacheOnDegradeText(), "Not Supported");
  EXPECT_EQ(controller.getAvModeText(), "Not Supported");
  EXPECT_EQ(controller.getLbaReorderText(), "Not Supported");
  EXPECT_EQ(controller.getVerifyRateText(), "-");
}

}  // namespace
