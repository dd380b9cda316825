// Enclosures and their elements against simulated controllers: discovery,
// the status and element tables, "show" attributes, the element commands
// and their refusals, and what a change leaves on the simulated enclosure.
#include "ombrix/model/controller/Enclosure.h"
#include "hwsim/Json.h"
#include "hwsim/SimControl.h"

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ombrix/Shell.h"
#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"
#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/tests/FrontendTestSupport.h"
#include "ombrix/tests/ModelTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using nlohmann::json;

json element(const char* status) { return {{"status", status}}; }

struct Build : CmlSimTest {
  using CmlSimTest::besk;
  using CmlSimTest::drive;
};

// Controller 0, generation 8, SES: enclosure 0 with 12 slots (drives in
// slots 0, 1 and 10), two fans (the second stopped), two supplies (the
// second failed), sensors of 37 and -5 degrees, one alarm.
json sesController() {
  json b = Build::besk(0, 8, {{"enclosureProtocol", 1}, {"attachmentCodes", {{"hex", "01"}}}});
  json drives = json::array();
  for (int port : {0, 1, 2}) {
    json d = Build::drive(port);
    d["enclosure"] = 0;
    d["slot"] = port == 2 ? 10 : port;
    drives.push_back(d);
  }
  b["drives"] = drives;
  b["enclosures"] = {{{"position", 0},
                      {"vendor", "QOV"},
                      {"product", "QZ-EXP-12"},
                      {"revision", "0102"},
                      {"slots", 12},
                      {"fans", {element("01012C23"), element("01000000")}},
                      {"powerSupplies", {element("01000000"), element("02000000")}},
                      {"tempSensors", {element("01003900"), element("01000F00")}},
                      {"alarms", {element("01000000")}},
                      {"helpText", "Press the button."}}};
  return b;
}

// Controller 1, generation 6, SAF-TE: enclosure 2 with 4 slots (a drive in
// slot 1), two fans, a supply, two sensors, an alarm.
json safteController() {
  json b = Build::besk(1, 6, {{"enclosureProtocol", 0}});
  json d = Build::drive(1);
  d["enclosure"] = 2;
  d["slot"] = 1;
  b["drives"] = {Build::drive(0), d};
  b["enclosures"] = {{{"position", 2},
                      {"protocol", "safte"},
                      {"product", "QZ-SAFTE-4"},
                      {"slots", 4},
                      {"fans", {element("00000000"), element("01000000")}},
                      {"powerSupplies", {element("00000000")}},
                      {"tempSensors", {element("00002F00"), element("00000A00")}},
                      {"alarms", {element("00000000")}}}};
  return b;
}

class Enclosures : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    CmlBeskInitContext(&gCmlBesk1);
    useControllers(json::array({sesController(), safteController()}));
    shell = std::make_unique<Shell>(backend, platform);
    theShell = shell.get();
  }
  void TearDown() override {
    theShell = nullptr;
    shell.reset();
    CmlBeskInitContext(&gCmlBesk1);
    CmlSimTest::TearDown();
  }
  CmlAddress enclosureAddress(int controller) {
    CmlAddressList16 list;
    std::memset(&list, 0, sizeof list);
    EXPECT_EQ(CmlGetEnclosureList(ctrl(controller), &list, nullptr), 0) << cmltest::lastErrorText();
    EXPECT_GE(list.count, 1u);
    return list.entry[0];
  }
  // The /c0/e0 enclosure of the generation 8 controller.
  std::unique_ptr<Enclosure> sesEnclosure() {
    controller8 = std::make_unique<modeltest::BareController>("c0", 0, ctrl(0), 8);
    return std::make_unique<EnclosureFjorm>(*controller8, "e0", 0, enclosureAddress(0));
  }
  // The /e0 enclosure of the generation 6 SAF-TE controller, found through
  // a manager that holds that controller as c1.
  std::unique_ptr<Enclosure> safteEnclosure() {
    fetest::SystemLayout layout;
    fetest::ControllerLayout c1;
    c1.id = 1;
    c1.generation = 6;
    layout.controllers = {c1};
    fetest::RecordingMgr mgr(layout);
    return std::make_unique<EnclosureDunro>(mgr, "e0", 0, 1, enclosureAddress(1));
  }
  // Runs the words after the path; what was printed, and the CLI error
  // raised (0 when none).
  struct Outcome {
    std::string out;
    std::string err;
    unsigned error = 0;
    std::string message;
  };
  Outcome run(Object& object, const std::string& words) {
    Outcome o;
    fetest::CapturedStreams streams;
    std::stringstream rest(words);
    try {
      object.processCommand(rest);
    } catch (const QZ_Exception& e) {
      o.error = e.getCode();
      o.message = e.getMessage();
    }
    o.out = streams.out();
    o.err = streams.err();
    return o;
  }

  fetest::RecordingBackend backend;
  fetest::FakePlatform platform;
  std::unique_ptr<Shell> shell;
  std::unique_ptr<modeltest::BareController> controller8;
};

const char kSesStatusTable[] =
    "\nEncl        Status      \n"
    "-----------------------------\n"
    "/c0/e0      NOT-REPORTABLE  \n";
const char kSesFanTable[] =
    "\n                                    ---Speed--- \n"
    "Fan         Status          State   Step   RPM     Identify\n"
    "------------------------------------------------------------\n"
    "fan0        OK              ON      3      3000    N/A     \n"
    "fan1        OK              -       0      0       N/A     \n";
const char kSesSensorTable[] =
    "\nTempSensor    Status         Temperature     Identify \n"
    "--------------------------------------------------------\n"
    "temp0         OK             37C(98F)        N/A             \n"
    "temp1         OK             -5C(23F)        N/A             \n";
const char kSesSupplyTable[] =
    "\nPowerSupply  Status         State  Voltage        Current        Identify\n"
    "---------------------------------------------------------------------------\n"
    "pwrs0        OK             on     OK             OK             N/A     \n"
    "pwrs1        UNKNOWN        -      -              -              N/A     \n";
const char kSesAlarmTable[] =
    "\nAlarm     Status          State     Audibility\n"
    "------------------------------------------------\n"
    "alm0      OK              OFF       UNMUTE       \n";

std::string sesSlotTable() {
  std::string table =
      "\nSlot      Status          (V)Port       Identify\n"
      "--------------------------------------------------\n";
  // Drives sit in slots 0, 1 and 10; slot 10 comes after slot 9.
  for (int slot = 0; slot < 12; ++slot) {
    std::string name = "slot" + std::to_string(slot);
    name.resize(10, ' ');
    const bool drive = slot == 0 || slot == 1 || slot == 10;
    std::string status = drive ? "OK" : "NO-DEVICE";
    status.resize(16, ' ');
    std::string port = drive ? "/c0/p" + std::to_string(slot == 10 ? 2 : slot) : "-";
    port.resize(14, ' ');
    table += name + status + port + "Off           \n";
  }
  return table;
}

TEST_F(Enclosures, ShowPrintsTheStatusTableAndEveryElementTable) {
  auto enclosure = sesEnclosure();
  const std::string show = std::string(kSesStatusTable) + kSesFanTable + kSesSensorTable +
                           kSesSupplyTable + sesSlotTable() + kSesAlarmTable;
  Outcome o = run(*enclosure, "show");
  EXPECT_EQ(o.error, 0u) << o.message;
  EXPECT_EQ(o.out, show);

  // "all" adds the identity and firmware lines first.
  o = run(*enclosure, "show all");
  EXPECT_EQ(o.error, 0u) << o.message;
  const std::string identity =
      "/c0/e0 Vendor = QOV     \n"
      "/c0/e0 Product ID = QZ-EXP-12       \n"
      "/c0/e0 Product Revision = 0102\n";
  ASSERT_EQ(o.out.substr(0, identity.size()), identity);
  EXPECT_EQ(o.out.substr(identity.size(), 24), "/c0/e0 SEP=0, Firmware V");
  ASSERT_GE(o.out.size(), show.size());
  EXPECT_EQ(o.out.substr(o.out.size() - show.size()), show);
}

TEST_F(Enclosures, AllCountsOnlyAsAWordOfItsOwn) {
  auto enclosure = sesEnclosure();
  // The line as the shell hands it on: the path word already read. A host
  // or path holding the letters "all" does not turn the request into
  // "show all".
  std::stringstream line("//wallhost/c0/e0 show protocol");
  std::string path;
  line >> path;
  Outcome o;
  {
    fetest::CapturedStreams streams;
    enclosure->processCommand(line);
    o.out = streams.out();
  }
  EXPECT_EQ(o.out, "/c0/e0 Protocol = SES\n");
  EXPECT_EQ(run(*enclosure, "show fansall").error, 117u);
  // Anywhere among the words it does.
  o = run(*enclosure, "show fans all");
  EXPECT_EQ(o.error, 0u) << o.message;
  EXPECT_EQ(o.out.rfind("/c0/e0 Vendor = ", 0), 0u) << o.out;
}

TEST_F(Enclosures, AttributesCommandWordsAndRefusals) {
  auto enclosure = sesEnclosure();
  const struct {
    const char* words;
    const char* out;
    unsigned error;
  } cases[] = {
      {"show controllers", "/e0 connects to controller /c0\n", 0},
      {"show controller protocol", "/e0 connects to controller /c0\n/c0/e0 Protocol = SES\n", 0},
      {"show prodid prodrev", "/c0/e0 Product ID = QZ-EXP-12       \n/c0/e0 Product Revision = 0102\n", 0},
      {"show diag", "/e0 Diagnostic Help Text = \nPress the button.", 0},
      {"show alms", kSesAlarmTable, 0},
      {"show attribute", kSesStatusTable, 0},
      {"show pwrs", kSesSupplyTable, 0},
      {"show temps", kSesSensorTable, 0},
      {"", "", 115},
      {"   ", "", 115},
      {"update", "", 32},
      {"Show", "", 116},
      {"show fans bogus", kSesFanTable, 117},
  };
  for (const auto& c : cases) {
    Outcome o = run(*enclosure, c.words);
    EXPECT_EQ(o.error, c.error) << c.words << ": " << o.message;
    EXPECT_EQ(o.out, c.out) << c.words;
  }
  // Fans and slots in the order asked.
  Outcome o = run(*enclosure, "show slots fan");
  EXPECT_EQ(o.out, sesSlotTable() + kSesFanTable);
}

TEST_F(Enclosures, ElementLookupsByKind) {
  auto enclosure = sesEnclosure();
  EXPECT_NE(enclosure->getSlot("slot10"), nullptr);
  EXPECT_NE(enclosure->getFan("fan1"), nullptr);
  EXPECT_NE(enclosure->getTempSensor("temp1"), nullptr);
  EXPECT_NE(enclosure->getPowerSupply("pwrs1"), nullptr);
  EXPECT_NE(enclosure->getAlarm("alm0"), nullptr);
  const struct {
    std::function<void()> lookup;
    unsigned code;
  } misses[] = {
      {[&] { enclosure->getSlot("slot12"); }, 113},  {[&] { enclosure->getFan("fan9"); }, 114},
      {[&] { enclosure->getTempSensor("temp2"); }, 127},
      {[&] { enclosure->getPowerSupply("pwrs2"); }, 129},
      {[&] { enclosure->getAlarm("alm9"); }, 111},   {[&] { enclosure->getDoor("door0"); }, 111},
  };
  for (const auto& miss : misses) {
    unsigned code = 0;
    try {
      miss.lookup();
    } catch (const QZ_Exception& e) {
      code = e.getCode();
    }
    EXPECT_EQ(code, miss.code);
  }
}

TEST_F(Enclosures, SafteEnclosureOfAGenerationSixController) {
  auto enclosure = safteEnclosure();
  EXPECT_EQ(enclosure->getPath(), "/e0");
  Outcome o = run(*enclosure, "show");
  EXPECT_EQ(o.error, 0u) << o.message;
  // No alarm table on SAF-TE, fans by status only, sensors by temperature.
  EXPECT_EQ(o.out,
            "\nEncl    Status      Controller\n"
            "---------------------------------\n"
            "e0      OK          /c1\n"
            "\nFan       Status          \n"
            "------------------------\n"
            "fan0      OK              \n"
            "fan1      FAIL            \n"
            "\nTempSensor       Temperature \n"
            "------------------------------\n"
            "temp0            37C(98F)   \n"
            "temp1            0C(32F)    \n"
            "\nSlot      Status          (V)Port       Identify\n"
            "--------------------------------------------------\n"
            "slot0     NO-DEVICE       -             Off           \n"
            "slot1     Unknown         /c1/p1        Off           \n"
            "slot2     NO-DEVICE       -             Off           \n"
            "slot3     NO-DEVICE       -             Off           \n");
  for (const char* words : {"show pwrs", "show vendor", "show firmware", "show diag"})
    EXPECT_EQ(run(*enclosure, words).error, 117u) << words;
  EXPECT_EQ(run(*enclosure, "show protocol").out, "/e0 Protocol = SAF-TE\n");
  // The /ex help for generation 6.
  o = run(*enclosure, "help");
  EXPECT_EQ(o.error, 0u);
  EXPECT_NE(o.out.find("/ex show"), std::string::npos) << o.out;
  EXPECT_EQ(o.out.find("/cx/ex"), std::string::npos) << o.out;
  // The listing rows.
  {
    fetest::CapturedStreams streams;
    enclosure->printSummaryWithoutAlarms(true);
    EXPECT_EQ(streams.out(),
              "\nEncls         Slots  Drives  Fans  TSUnits  PSUnits  \n"
              "-----------------------------------------------------\n"
              "e0            4      1       2     2        1        \n");
  }
}

// An element list the library cannot give is no enclosure without such
// elements, nor does it fail what does not depend on it: the discovery
// keeps it and goes on with the other lists, printing nothing. The listing
// row names it (its line, then the library's error on standard error), its
// count left empty, and the run fails; so does its table, and an element
// of that kind named. The other kinds' elements are served.
TEST_F(Enclosures, AnElementListThatCannotBeReadFailsWhatDependsOnIt) {
  const std::string unreadable = "(0x03:0x010C): Parameter index does not exist \n";
  const struct {
    int readsBefore;  // the enclosure's buffer reads that go through first
    const char* line;
    const char* named;   // the line naming the failed read, on standard error
    const char* counts;  // slots, drives, fans, sensors, supplies
    const char* words;   // the kind's table
    std::function<void(Enclosure&)> lookUp;
    std::function<void(Enclosure&)> other;  // an element of another kind
  } cases[] = {
      {0, "Error: Cannot get fan ID list from API\n",
       "The fan ID list of /e0 could not be read: (0x03:0x010C): Parameter index does not exist\n",
       "e0            4      1       Unread 2        1        \n",
       "show fans", [](Enclosure& e) { (void)e.getFan("fan0"); }, [](Enclosure& e) { (void)e.getSlot("slot1"); }},
      {1, "Error: Cannot get slot ID list from API\n",
       "The slot ID list of /e0 could not be read: (0x03:0x010C): Parameter index does not exist\n",
       "e0            Unread Unread  2     2        1        \n",
       "show slots", [](Enclosure& e) { (void)e.getSlot("slt1"); }, [](Enclosure& e) { (void)e.getFan("fan0"); }},
      {2, "Error: Cannot get power supply ID list from API\n",
       "The power supply ID list of /e0 could not be read: (0x03:0x010C): Parameter index does not exist\n",
       "e0            4      1       2     2        Unread   \n", nullptr,
       [](Enclosure& e) { (void)e.getPowerSupply("pwrs0"); }, [](Enclosure& e) { (void)e.getTempSensor("temp0"); }},
      {3, "Error: Cannot get temp sensor ID list from API\n",
       "The temp sensor ID list of /e0 could not be read: (0x03:0x010C): Parameter index does not exist\n",
       "e0            4      1       2     Unread   1        \n", "show temps",
       [](Enclosure& e) { (void)e.getTempSensor("temp0"); }, [](Enclosure& e) { (void)e.getPowerSupply("pwrs0"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    shell = std::make_unique<Shell>(backend, platform);
    theShell = shell.get();
    addHook({{"qz", 1}, {"qzScsi", "0x3C"}, {"fwError", "0x010C"}, {"after", c.readsBefore}, {"count", 1}});
    std::unique_ptr<Enclosure> enclosure;
    {
      fetest::CapturedStreams streams;
      enclosure = safteEnclosure();
      c.other(*enclosure);
      EXPECT_EQ(streams.out(), "");
      EXPECT_EQ(streams.err(), "");
    }
    EXPECT_FALSE(shell->hasFailed());
    {
      fetest::CapturedStreams streams;
      enclosure->printSummaryWithoutAlarms(false);
      EXPECT_EQ(streams.out(), std::string(c.line) + c.counts);
      EXPECT_EQ(streams.err(), c.named);
    }
    EXPECT_TRUE(shell->hasFailed());
    std::string failure;
    {
      fetest::CapturedStreams streams;
      try {
        c.lookUp(*enclosure);
      } catch (const QZ_Exception& e) {
        failure = e.getMessage();
      }
      EXPECT_EQ(streams.out(), c.line);
    }
    EXPECT_EQ(failure, unreadable);
    // SAF-TE shows no power supply table.
    if (c.words == nullptr) continue;
    fetest::CapturedStreams streams;
    std::stringstream words(c.words);
    EXPECT_EQ(enclosure->processCommand(words), 0);
    EXPECT_EQ(streams.out(), c.line);
    EXPECT_EQ(streams.err(), c.named);
  }
}

// The help text: a page that cannot be read is named with its error and
// fails the run, the attributes after it still shown; only the
// enclosure's answer that it has no such page is an absence.
TEST_F(Enclosures, HelpTextThatCannotBeReadIsNoAbsentOne) {
  auto enclosure = sesEnclosure();
  addHook({{"qzScsi", "0x1C"}, {"fwError", "0x010C"}, {"count", 1}});
  Outcome o = run(*enclosure, "show diag controller");
  EXPECT_EQ(o.error, 0u) << o.message;
  EXPECT_EQ(o.out, "/e0 connects to controller /c0\n");
  EXPECT_EQ(o.err, "The help text of /c0/e0 could not be read: (0x03:0x010C): Parameter index does not exist\n");
  EXPECT_TRUE(shell->hasFailed());
  EXPECT_EQ(run(*enclosure, "show diag").out, "/e0 Diagnostic Help Text = \nPress the button.");
  json c = sesController();
  c["enclosures"][0].erase("helpText");
  useControllers(json::array({c}));
  enclosure = sesEnclosure();
  o = run(*enclosure, "show diag");
  EXPECT_EQ(o.error, 0u) << o.message;
  EXPECT_EQ(o.out, "There is no enclosure help text for /e0 or the help text is not available.\n");
}

// The identity attributes: a value that cannot be read is marked Unread in
// its line and named, the attributes after it still shown, and the run
// fails. (The enclosure is listed again with its configuration page
// failing, which leaves its record, and so its identity, unread.)
TEST_F(Enclosures, AnIdentityValueThatCannotBeReadKeepsItsLine) {
  auto enclosure = sesEnclosure();
  addHook({{"qzScsi", "0x1C"}, {"fwError", "0x010C"}, {"count", 1}});
  CmlAddressList16 list;
  std::memset(&list, 0, sizeof list);
  EXPECT_NE(CmlGetEnclosureList(ctrl(0), &list, nullptr), 0);
  Outcome o = run(*enclosure, "show vendor prodid prodrev protocol");
  EXPECT_EQ(o.error, 0u) << o.message;
  EXPECT_EQ(o.out,
            "/c0/e0 Vendor = Unread\n"
            "/c0/e0 Product ID = Unread\n"
            "/c0/e0 Product Revision = Unread\n"
            "/c0/e0 Protocol = SES\n");
  const std::string failure = " could not be read: (0x03:0x010C): Parameter index does not exist\n";
  EXPECT_EQ(o.err, "The vendor of /c0/e0" + failure + "The product ID of /c0/e0" + failure +
                       "The product revision of /c0/e0" + failure);
  EXPECT_TRUE(shell->hasFailed());
}

TEST_F(Enclosures, SummaryRowsOfTheListing) {
  Enclosure listed("/c0/e0", 0, enclosureAddress(0));
  fetest::CapturedStreams streams;
  listed.printSummary(true);
  listed.printSummary(false);
  EXPECT_EQ(streams.out(),
            "\nEnclosure     Slots  Drives  Fans  TSUnits  PSUnits  Alarms   \n"
            "--------------------------------------------------------------\n"
            "/c0/e0        12     3       2     2        2        1        \n"
            "/c0/e0        12     3       2     2        2        1        \n");
}

TEST_F(Enclosures, FirmwareListNeedsAGenerationAboveSeven) {
  // A generation 7 controller's SES enclosure: the identity lines, then the
  // refusal before the firmware list.
  json c = sesController();
  c["params"]["archId"] = 7;
  c["params"]["archWord"] = 256;
  useControllers(json::array({c}));
  fetest::SystemLayout layout;
  fetest::ControllerLayout c0;
  c0.generation = 7;
  layout.controllers = {c0};
  fetest::RecordingMgr mgr(layout);
  EnclosureDunro enclosure(mgr, "e0", 0, 0, enclosureAddress(0));
  Outcome o = run(enclosure, "show all");
  EXPECT_EQ(o.error, 24u);
  EXPECT_EQ(o.out,
            "/c0/e0 Vendor = QOV     \n"
            "/c0/e0 Product ID = QZ-EXP-12       \n"
            "/c0/e0 Product Revision = 0102\n");
  // Generation 7 shows the /cx/ex help and the narrower SES status table.
  o = run(enclosure, "help");
  EXPECT_NE(o.out.find("/cx/ex"), std::string::npos) << o.out;
  EXPECT_EQ(run(enclosure, "show attribute").out,
            "\nEncl    Status      Controller\n"
            "-----------------------------\n"
            "e0          NOT-REPORTA /c0\n");
}

TEST_F(Enclosures, AnActivatedAlarmNamesTheStatus) {
  json c = sesController();
  // The first alarm sounds, the second has failed.
  c["enclosures"][0]["alarms"] = {element("01000001"), element("02000000")};
  useControllers(json::array({c}));
  auto enclosure = sesEnclosure();
  EXPECT_EQ(run(*enclosure, "show attribute").out,
            "\nEncl        Status      \n"
            "-----------------------------\n"
            "/c0/e0      ALARM-ACTIVATED \n");
}

TEST_F(Enclosures, ElementCommandRefusalsChangeNothing) {
  auto enclosure = sesEnclosure();
  const json before = controller(0)["enclosures"];
  Object* slot = enclosure->getSlot("slot1");
  Object* fan = enclosure->getFan("fan0");
  Object* sensor = enclosure->getTempSensor("temp0");
  Object* supply = enclosure->getPowerSupply("pwrs0");
  Object* alarm = enclosure->getAlarm("alm0");
  const struct {
    Object* element;
    const char* words;
    unsigned error;
  } cases[] = {
      {slot, "", 120},          {slot, "frob", 121},
      {slot, "show bogus", 120}, {slot, "set", 120},
      {slot, "set identify=blink", 120}, {slot, "set colour=red", 120},
      {fan, "", 122},           {fan, "frob", 123},
      {fan, "show bogus", 122}, {fan, "set", 122},
      {fan, "set identify=blink", 122}, {fan, "set colour=red", 122},
      {sensor, "", 126},        {sensor, "frob", 127},
      {sensor, "show bogus", 126}, {sensor, "set", 126},
      {sensor, "set identify=blink", 126},
      {supply, "", 128},        {supply, "frob", 129},
      {supply, "show bogus", 128}, {supply, "set identify=blink", 128},
      {alarm, "", 124},         {alarm, "frob", 125},
      {alarm, "show bogus", 124}, {alarm, "set", 124},
      {alarm, "set colour=red", 124}, {alarm, "set alarm=loud", 155},
      {alarm, "set alarm=mute now", 155}, {alarm, "set alarm=off now", 155},
      {alarm, "set alarm=on", 156}, {alarm, "set alarm=on volume=2", 155},
      {alarm, "set alarm=on tone=0", 156}, {alarm, "set alarm=on tone=5", 156},
      {alarm, "set alarm=on tone=-1", 156},
      {alarm, "set alarm=on tone=4294967298", 156},
      // Only a whole number is a tone: nothing is sent for these.
      {alarm, "set alarm=on tone=3x", 156}, {alarm, "set alarm=on tone=+3", 156},
      {alarm, "set alarm=on tone=", 156},
  };
  for (const auto& c : cases) {
    Outcome o = run(*c.element, c.words);
    EXPECT_EQ(o.error, c.error) << c.words;
    EXPECT_EQ(o.out, "") << c.words;
  }
  EXPECT_EQ(controller(0)["enclosures"], before);
  EXPECT_FALSE(shell->hasFailed());
}

TEST_F(Enclosures, FanSettingsThatDoNotHappenFailTheRun) {
  auto enclosure = sesEnclosure();
  const struct {
    const char* words;
    const char* out;
  } cases[] = {
      {"set speed=8", " Fan speed must be in range of {0..7}\n"},
      {"set speed=-1", " Fan speed must be in range of {0..7}\n"},
      {"set speed=4294967296", " Fan speed must be in range of {0..7}\n"},
      {"set speed=3x", " Fan speed must be in range of {0..7}\n"},
      {"set speed=+3", " Fan speed must be in range of {0..7}\n"},
      {"set speed=", " Fan speed must be in range of {0..7}\n"},
      {"set speed=3", "Setting of fan speed not supported.\n"},
      {"set identify=on", "Fan Identify is not supported.\n\n"},
  };
  for (const auto& c : cases) {
    shell = std::make_unique<Shell>(backend, platform);
    theShell = shell.get();
    Outcome o = run(*enclosure->getFan("fan0"), c.words);
    EXPECT_EQ(o.error, 0u) << c.words << ": " << o.message;
    EXPECT_EQ(o.out, c.out) << c.words;
    EXPECT_TRUE(shell->hasFailed()) << c.words;
  }
  shell = std::make_unique<Shell>(backend, platform);
  theShell = shell.get();
  Outcome o = run(*enclosure->getFan("fan0"), "show identify");
  EXPECT_EQ(o.out, "/c0/e0/fan0 Identify status = N/A\n");
  EXPECT_FALSE(shell->hasFailed());
}

TEST_F(Enclosures, SlotIdentifyIsSetAndReadBack) {
  auto enclosure = sesEnclosure();
  Object& slot = *enclosure->getSlot("slot1");
  Outcome o = run(slot, "set identify=on");
  EXPECT_EQ(o.error, 0u) << o.message;
  EXPECT_EQ(o.out, "Setting Slot Identify on /c0/e0/slot1 to [on] ... Done.\n\n");
  EXPECT_EQ(controller(0)["enclosures"][0]["slotControl"][1], 2);
  EXPECT_EQ(run(slot, "show identify").out, "/c0/e0/slot1 Identify status = On\n");
  o = run(slot, "set identify=off");
  EXPECT_EQ(o.out, "Setting Slot Identify on /c0/e0/slot1 to [off] ... Done.\n\n");
  EXPECT_EQ(run(slot, "show identify").out, "/c0/e0/slot1 Identify status = Off\n");
  EXPECT_FALSE(shell->hasFailed());

  // On a generation 6 SAF-TE enclosure the status line names the bare path.
  auto safte = safteEnclosure();
  EXPECT_EQ(run(*safte->getSlot("slot1"), "show identify").out, "/e0/slot1 Identify status = Off\n");
}

TEST_F(Enclosures, AlarmSoundsIsMutedAndSwitchedOff) {
  auto enclosure = sesEnclosure();
  Object& alarm = *enclosure->getAlarm("alm0");
  Outcome o = run(alarm, "set alarm=on tone=2");
  EXPECT_EQ(o.error, 0u) << o.message;
  EXPECT_EQ(o.out, "Setting alarm state of /c0/e0/alm0 to [on] with tone=[2] ... Done.\n");
  const std::string header =
      "\nAlarm     Status          State     Audibility\n"
      "------------------------------------------------\n";
  EXPECT_EQ(run(alarm, "show").out, header + "alm0      ACTIVATED       ON        UNMUTE       \n");
  o = run(alarm, "set alarm=mute");
  EXPECT_EQ(o.out, "Setting alarm audibility of /c0/e0/alm0 to [mute] ... Done.\n");
  EXPECT_EQ(run(alarm, "show").out, header + "alm0      ACTIVATED       ON        MUTE         \n");
  o = run(alarm, "set alarm=unmute");
  EXPECT_EQ(o.out, "Setting alarm audibility of /c0/e0/alm0 to [unmute] ... Done.\n");
  o = run(alarm, "set alarm=off");
  EXPECT_EQ(o.out, "Setting alarm state of /c0/e0/alm0 to [off] ... Done.\n");
  EXPECT_EQ(run(alarm, "show").out, header + "alm0      OK              OFF       UNMUTE       \n");
  EXPECT_FALSE(shell->hasFailed());
}

TEST_F(Enclosures, AFailedMuteIsNoSuccess) {
  auto enclosure = sesEnclosure();
  // Every enclosure control the controller is sent fails.
  addHook({{"qzScsi", "0x1D"}, {"fwError", "0x0102"}});
  Outcome o = run(*enclosure->getAlarm("alm0"), "set alarm=mute");
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.error, 0u);
  EXPECT_NE(o.message, "") << "the library's reason is raised";
}

TEST_F(Enclosures, SensorThresholdsAndSafteElements) {
  json c = sesController();
  // Below both under-temperature thresholds: the threshold flags replace the
  // sensor's status.
  c["enclosures"][0]["tempSensors"][1] = {{"status", "01003900"}, {"threshold", "ffff6050"}};
  useControllers(json::array({c, safteController()}));
  auto enclosure = sesEnclosure();
  EXPECT_EQ(run(*enclosure->getTempSensor("temp1"), "show").out,
            "\nTempSensor    Status         Temperature     Identify \n"
            "--------------------------------------------------------\n"
            "temp1         UNDER-FAILURE  37C(98F)        N/A             \n");

  auto safte = safteEnclosure();
  Object& supply = *safte->getPowerSupply("pwrs0");
  EXPECT_EQ(run(supply, "show").error, 129u);
  EXPECT_EQ(run(supply, "set identify=on").error, 129u);
  Outcome o = run(supply, "help");
  EXPECT_EQ(o.error, 0u);
  EXPECT_NE(o.out, "");
  Object& fan = *safte->getFan("fan0");
  EXPECT_EQ(run(fan, "show identify").error, 122u);
  // The short form's fan help has no set part.
  EXPECT_EQ(run(fan, "set help").error, 13u);
  EXPECT_EQ(run(*safte->getTempSensor("temp0"), "set identify=on").error, 126u);
  EXPECT_EQ(run(*safte->getAlarm("alm0"), "show").out,
            "\nAlarm     Status          State     Audibility\n"
            "------------------------------------------------\n"
            "alm0      OK              -         -            \n");
}

TEST_F(Enclosures, AnEnclosureWithoutElementsShowsItsStatusOnly) {
  json c = sesController();
  c["enclosures"][0]["slots"] = 0;
  for (const char* kind : {"fans", "powerSupplies", "tempSensors", "alarms"})
    c["enclosures"][0][kind] = json::array();
  c["drives"] = json::array();
  useControllers(json::array({c}));
  auto enclosure = sesEnclosure();
  Outcome o = run(*enclosure, "show");
  EXPECT_EQ(o.error, 0u) << o.message;
  EXPECT_EQ(o.out, kSesStatusTable);
}

// The status text takes the alarms the discovery listed and each alarm's
// status as read once: an alarm whose status could not be read for the
// status text stays unread, named again, in its own row; it is not asked
// again.
TEST_F(Enclosures, AnAlarmStatusIsReadOncePerRun) {
  auto enclosure = sesEnclosure();
  addHook({{"qzScsi", "0x1C"}, {"fwError", "0x010C"}, {"count", 1}});
  const std::string failure = " could not be read: (0x03:0x010C): Parameter index does not exist\n";
  Outcome o = run(*enclosure, "show attribute");
  EXPECT_EQ(o.out,
            "\nEncl        Status      \n"
            "-----------------------------\n"
            "/c0/e0      Unread          \n");
  EXPECT_EQ(o.err, "The alarm states of /c0/e0" + failure);
  o = run(*enclosure->getAlarm("alm0"), "show");
  EXPECT_EQ(o.out,
            "\nAlarm     Status          State     Audibility\n"
            "------------------------------------------------\n"
            "alm0      Unread          Unread    Unread       \n");
  EXPECT_EQ(o.err, "The status of /c0/e0/alm0" + failure);
  EXPECT_TRUE(shell->hasFailed());
}

TEST_F(Enclosures, AFailedAlarmShowsNoStateOrAudibility) {
  json c = sesController();
  // The alarm element reports a failure (byte 1, bit 6).
  c["enclosures"][0]["alarms"] = {element("01400000")};
  useControllers(json::array({c}));
  auto enclosure = sesEnclosure();
  EXPECT_EQ(run(*enclosure->getAlarm("alm0"), "show").out,
            "\nAlarm     Status          State     Audibility\n"
            "------------------------------------------------\n"
            "alm0      FAIL            -         -            \n");
  EXPECT_EQ(run(*enclosure, "show attribute").out,
            "\nEncl        Status      \n"
            "-----------------------------\n"
            "/c0/e0      ALARM-FAIL      \n");
}

}  // namespace

namespace {

// The first element address of a list the library gives for an enclosure.
template <class List>
CmlAddress firstOf(int (*read)(CmlAddress, List*), CmlAddress enclosure) {
  List list;
  std::memset(&list, 0, sizeof list);
  EXPECT_EQ(read(enclosure, &list), 0) << cmltest::lastErrorText();
  EXPECT_GE(list.count, 1u);
  return list.entry[0];
}

}  // namespace

// An element whose identify support question fails has no known answer:
// its identify state is neither read nor set. The status line marks the
// text Unread and names the question; a change sends nothing and names it;
// the run fails. (The question is made to fail with an address of the
// element's controller whose kind the library refuses.)
TEST_F(Enclosures, AnIdentifySupportQuestionThatFailsIsNoAnswer) {
  auto enclosure = sesEnclosure();
  const CmlAddress at = enclosureAddress(0);
  const auto refused = [](CmlAddress address) {
    address.b[0] = kCmlAddrController;
    return address;
  };
  std::unique_ptr<Object> elements[] = {
      std::make_unique<Slot>(enclosure.get(), "slot0", 0, refused(firstOf(CmlGetSlotList, at))),
      std::make_unique<Fan>(enclosure.get(), "fan0", 0, refused(firstOf(CmlGetFanList, at))),
      std::make_unique<TempSensor>(enclosure.get(), "temp0", 0, refused(firstOf(CmlGetTempSensorList, at))),
      std::make_unique<PowerSupply>(enclosure.get(), "pwrs0", 0, refused(firstOf(CmlGetPowerSupplyList, at))),
  };
  const char* const names[] = {"slot0", "fan0", "temp0", "pwrs0"};
  for (size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE(names[i]);
    const std::string path = std::string("/c0/e0/") + names[i];
    const std::string named = "The identify support of " + path + " could not be read: ";
    for (const char* words : {"show identify", "set identify=on"}) {
      SCOPED_TRACE(words);
      shell = std::make_unique<Shell>(backend, platform);
      theShell = shell.get();
      journalOn();
      Outcome o = run(*elements[i], words);
      EXPECT_EQ(o.error, 0u) << o.message;
      EXPECT_EQ(o.message, "");
      EXPECT_EQ(o.out, std::string(words) == "show identify" ? path + " Identify status = Unread\n" : "");
      EXPECT_EQ(o.err.rfind(named, 0), 0u) << o.err;
      EXPECT_NE(o.err.find("Invalid controller element or enclosure element ID"), std::string::npos) << o.err;
      EXPECT_TRUE(shell->hasFailed());
      EXPECT_TRUE(journalEntries().empty()) << "nothing is sent to the enclosure";
    }
  }
}
