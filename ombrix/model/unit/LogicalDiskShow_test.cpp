// The unit's reports on simulated controllers: "show" and its attributes,
// the report rows of both output styles, the unit table's row and the
// status, percent, size and cache texts.
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hwsim/SimControl.h"
#include "hwsim/Json.h"
#include "ombrix/model/unit/LogicalDisk.h"
#include "ombrix/model/unit/UnitQueries.h"
#include "ombrix/tests/UnitTestSupport.h"

namespace {

using nlohmann::json;
using unittest::Outcome;
using unittest::PlainUnit;
using unittest::UnitsController;

// A test describes its controllers as JSON, installs them with build() or useControllers(), starts
// the shell and wraps a unit number in a PlainUnit whose output is captured. Expected strings
// include padding and trailing blanks, so a changed column width breaks them. The UnitsController
// carries its own generation, separate from the architecture of the simulated controller; some
// tests let the two differ.
class UnitShow : public unittest::UnitSimTest {
 protected:
  // The size is fixed at 2097152 blocks whatever number of ports is passed. It fits three members:
  // two hold 2 * 1048576 blocks of data and the third's worth is parity. Stripe code 7 is what the
  // reports print as 64K.
  static json raid5(int number, std::vector<int> ports) {
    json members = json::array();
    for (int port : ports) members.push_back(member(port, 1048576));
    json unit = unitOf(number, 5, members, 2097152);
    unit["stripe"] = 7;
    return unit;
  }
  // A controller of the generation (architecture) given, with drives on
  // ports 0 to 9 and the units given.
  void build(int archId, const json& units, const json& params = json::object()) {
    json c = besk(0, archId, params);
    // Ten drives cover the highest port the tests use, the spare's port 9. Each has 2000000
    // blocks, more than the 1048576 a member takes.
    for (int p = 0; p < 10; ++p) c["drives"].push_back(drive(p, 2000000));
    c["units"] = units;
    useControllers(json::array({c}));
  }
  // The unit gets the address of owner, so the controller has to be declared first and thereby
  // destroyed last. The type name is not set here: a test whose report has a UnitType column
  // assigns typeName itself. The address is always on controller 0, which is why tests using other
  // controllers construct PlainUnit directly.
  std::unique_ptr<PlainUnit> makeUnit(UnitsController& owner, int number, int type,
                                    bool redundant = true) {
    return std::make_unique<PlainUnit>(&owner, "u" + std::to_string(number), number,
                                       unit(0, number), type, redundant);
  }
};

TEST_F(UnitShow, RaidReportWithDrivesAndVolumes) {
  json u0 = raid5(0, {0, 1, 2});
  // Two volumes of 1048576 blocks split the unit in halves, so the report ends with the rows u0/v0
  // and u0/v1 of 0.5 each.
  u0["luns"] = {{{"size", 1048576}}, {{"size", 1048576}}};
  build(8, json::array({u0}));
  startShell();
  UnitsController c0("c0", 0, 8);
  auto u = makeUnit(c0, 0, LogicalDisk::kTypeRaid5);
  u->typeName = "RAID-5";
  // The argument asks for the table header; false gives the rows alone, as NestedReports expects.
  const Outcome shown = capture([&] { u->showRaidUnit(true); });
  EXPECT_FALSE(shown.thrown) << shown.message;
  // Nothing sets the status flags here, so the unit's OK carries the "*" that a set bit 2 takes
  // away. Only the unit row gives the stripe, and only the drive rows give a port.
  EXPECT_EQ(
      "\n"
      "Unit     UnitType  Status         %RCmpl  %V/I/M  VPort Stripe  Size(GB)\n"
      "------------------------------------------------------------------------\n"
      "u0       RAID-5    OK*            -       -       -     64K     1         \n"
      "u0-0     DISK      OK             -       -       p0    -       0.5       \n"
      "u0-1     DISK      OK             -       -       p1    -       0.5       \n"
      "u0-2     DISK      OK             -       -       p2    -       0.5       \n"
      "u0/v0    Volume    -              -       -       -     -       0.5       \n"
      "u0/v1    Volume    -              -       -       -     -       0.5       \n",
      shown.out);
}

TEST_F(UnitShow, HeaderNamesThePortColumnByGeneration) {
  build(7, json::array(), {{"archWord", 0x300}});
  startShell();
  UnitsController c7("c0", 0, 7);
  auto u = makeUnit(c7, 0, LogicalDisk::kTypeRaid5);
  // "Port" with two blanks fills the same six characters as "VPort" with one, so the columns after
  // it and the line of 72 dashes are the same for both generations.
  EXPECT_EQ("\nUnit     UnitType  Status         %RCmpl  %V/I/M  Port  Stripe  Size(GB)\n" +
                std::string(72, '-') + "\n",
            capture([&] { u->printTableHeader(); }).out);
}

TEST_F(UnitShow, BaseReportShowsTheFirstDrivesPort) {
  // The spare has no member list; its drive is named by the unit's own "port", which must come out
  // as p9. Its size tests the fraction: 2000000 / 2097152 is 0.953674 to six significant digits.
  json spare = unitOf(3, 13, json::array(), 2000000);
  spare["port"] = 9;
  spare["statusFlags"] = 4;
  build(6, json::array({spare}));
  startShell();
  UnitsController c0("c0", 0, 6);
  PlainUnit u(&c0, "u3", 3, unit(0, 3), LogicalDisk::kTypeSpare, false);
  u.typeName = "SPARE";
  // "show" without further words gives the report, not attribute lines.
  const Outcome shown = run(u, "show");
  EXPECT_FALSE(shown.thrown) << shown.message;
  // The status flags have bit 2 set: no "*".
  EXPECT_EQ(
      "\n"
      "Unit     UnitType  Status         %RCmpl  %V/I/M  Port  Stripe  Size(GB)\n"
      "------------------------------------------------------------------------\n"
      "u3       SPARE     OK             -       -       p9    -       0.953674  \n",
      shown.out);
}

TEST_F(UnitShow, AttributesOneLineEach) {
  json u0 = raid5(0, {0, 1, 2});
  // Only some settings are given. The readings that depend on them must come out as text, not as
  // raw numbers: autoVerify 1 prints "on", ignoreEcc 0 prints "off" and readCacheFlags 32 prints
  // "Basic".
  u0["params"] = {{"name", "data"},        {"serial", "QZ1"},   {"cacheFlags", 4},
                  {"autoVerify", 1},       {"ignoreEcc", 0},    {"queuing", 1},
                  {"readCacheFlags", 32},  {"0x300/21", 0},     {"0x300/22", 256},
                  {"0x300/23", 256},         {"0x300/27", 2},     {"0x300/28", 3},
                  {"0x300/30", 1}};
  build(8, json::array({u0}));
  startShell();
  UnitsController c0("c0", 0, 8);
  auto u = makeUnit(c0, 0, LogicalDisk::kTypeRaid5);
  // Several words are aliases and must print the same line twice: cache for wrcache, rrr for
  // rapidrecovery, ignorebbu for ignorebbunotready. The unknown word stands last and still gets
  // its own line, so 21 words give 21 lines.
  const Outcome shown =
      run(*u,
          "show status rebuildstatus verifystatus initializestatus volumes name serial qpolicy "
          "dizuduzu parity ignoreecc autoverify rdcache wrcache cache writedpo "
          "rapidrecovery rrr ignorebbu ignorebbunotready foo");
  EXPECT_FALSE(shown.thrown) << shown.message;
  // Lines follow the order of the words. Asking a RAID-5 unit for its parity number is no error:
  // the line says "Not Supported" and the next word is handled. Name and serial are padded to 21
  // characters, so the blanks before the line ends matter.
  EXPECT_EQ(
      "/c0/u0 status = OK\n"
      "/c0/u0 is not rebuilding, its current state is OK\n"
      "/c0/u0 is not verifying, its current state is OK\n"
      "/c0/u0 is initialized.\n"
      "/c0/u0 volume(s) = 1\n"
      "/c0/u0 name = data                 \n"
      "/c0/u0 serial number = QZ1                  \n"
      "/c0/u0 Command Queuing Policy = on        \n"
      "/c0/u0 Dizuduzu Policy = balance     \n"
      "/c0/u0 Parity Number = Not Supported\n"
      "/c0/u0 Ignore ECC policy = off       \n"
      "/c0/u0 Auto Verify Policy = on        \n"
      "/c0/u0 Read Cache = Basic\n"
      "/c0/u0 Write Cache = on\n"
      "/c0/u0 Write Cache = on\n"
      "/c0/u0 Write DPO policy setting = honor\n"
      "/c0/u0 Rapid RAID Recovery setting = all\n"
      "/c0/u0 Rapid RAID Recovery setting = all\n"
      "/c0/u0 Ignore BBU Not Ready setting = on\n"
      "/c0/u0 Ignore BBU Not Ready setting = on\n"
      "'foo' is not a valid unit parameter of the show command.\n",
      shown.out);
  // The complaint about 'foo' belongs to standard output; standard error stays empty.
  EXPECT_EQ("", shown.err);
  // Every reading worked; the word that names no attribute fails the run.
  EXPECT_TRUE(shell->hasFailed());
  // The drives of this controller are in no enclosure slot: the identify
  // state cannot be read, and the line naming it says why.
  const Outcome identify = run(*u, "show identify");
  EXPECT_FALSE(identify.thrown) << identify.message;
  EXPECT_EQ("", identify.out);
  EXPECT_EQ("The identify status of /c0/u0 could not be read: (0x0B:0x0065): Port is not connected to a "
            "drive slot\n",
            identify.err);
}

// Attributes a generation does not have, and the words that must end the
// command: each refusal prints nothing.
TEST_F(UnitShow, RefusedAttributesAndWords) {
  // Level 35 is below what read-cache policies and rapid recovery need, so the generation 8 cases
  // for those words are refused by level, not by generation.
  build(8, json::array({raid5(0, {0, 1, 2})}), {{"compatLevel", 35}});
  startShell();
  // All four objects stand for the same simulated controller 0 and differ only in the generation
  // they claim. A refusal among the g3, g5 and g6 cases therefore comes from that number.
  UnitsController g3("c0", 0, 3), g5("c0", 0, 5), g6("c0", 0, 6), g8("c0", 0, 8);
  // The code depends on the word as well as on the reason: on generation 3, volumes, name and
  // serial each have their own. "all", "help" and "?" are valid alone and are refused here because
  // a word follows them. The power-save words are refused on generation 8 although generation 7
  // answers them.
  const struct {
    UnitsController* controller;
    const char* words;
    unsigned code;
  } cases[] = {
      {&g3, "show volumes", 104},     {&g3, "show name", 102},
      {&g3, "show serial", 103},      {&g5, "show qpolicy", 107},
      {&g5, "show dizuduzu", 109},    {&g3, "show ignoreecc", 149},
      {&g3, "show autoverify", 149},  {&g6, "show ignorebbu", 24},
      {&g8, "show rdcache", 149},     {&g8, "show writedpo", 149},
      {&g8, "show rapidrecovery", 149},
      {&g8, "show all status", 66},   {&g8, "show help now", 13},
      {&g8, "show ? now", 13},        {&g8, "show psstatus", 24},
      {&g8, "show psstandbytimer", 24},
  };
  for (const auto& c : cases) {
    auto u = makeUnit(*c.controller, 0, LogicalDisk::kTypeRaid5);
    const Outcome shown = run(*u, c.words);
    EXPECT_EQ(c.code, shown.code) << c.words << " on generation " << c.controller->getGeneration();
    // The refusal has to come before any label is written, or half a line would be left on
    // standard output.
    EXPECT_EQ("", shown.out) << c.words;
  }
}

TEST_F(UnitShow, PowerSaveReportsOnGenerationSeven) {
  json u0 = raid5(0, {0, 1, 2});
  // With these two values the unit reads as standby and the timer as 0, which must be explained as
  // "disabled" and not just printed as a number.
  u0["params"] = {{"0x300/31", 0}, {"0x300/32", 1}};
  build(7, json::array({u0}), {{"archWord", 0x300}});
  startShell();
  UnitsController c7("c0", 0, 7);
  auto u = makeUnit(c7, 0, LogicalDisk::kTypeRaid5);
  EXPECT_EQ("/c0/u0 Power Save status = standby\n", run(*u, "show psstatus").out);
  EXPECT_EQ("/c0/u0 Power Save standby timer value = 0 minutes (Power Save is disabled).\n",
            run(*u, "show powersavestandbytimer").out);
  // Both words are valid by themselves; psstatus followed by another word is refused as a whole.
  EXPECT_EQ(56u, run(*u, "show psstatus status").code);
}

// A reading that prints its label first marks a failed read "Unread",
// reports it on standard error and the command goes on.
TEST_F(UnitShow, LabelFirstReadingThatFailsGoesOn) {
  build(8, json::array({raid5(0, {0, 1, 2})}));
  // Makes reads of this one parameter fail. The volume count depends on it and the status does
  // not, so the second word can show that the command went on.
  addHook({{"qzParam", "0x300/16"}, {"fwError", "0x010C"}});
  startShell();
  UnitsController c0("c0", 0, 8);
  auto u = makeUnit(c0, 0, LogicalDisk::kTypeRaid5);
  const Outcome shown = run(*u, "show volumes status");
  EXPECT_FALSE(shown.thrown) << shown.message;
  // The label is already out when the read fails, so "Unread" completes the line instead of
  // leaving it open.
  EXPECT_EQ("/c0/u0 volume(s) = Unread\n/c0/u0 status = OK\n", shown.out);
  EXPECT_NE(std::string::npos, shown.err.find("(0x")) << shown.err;
  // The error report ends with an empty line after its text.
  EXPECT_EQ("\n\n", shown.err.substr(shown.err.size() - 2));
  EXPECT_TRUE(shell->hasFailed());
}

TEST_F(UnitShow, ShowAllWalksTheAttributesThenTheReport) {
  // Both members are healthy, yet the report has one row: a PlainUnit gives the base report, which
  // shows the first drive's port, p3, and no rows for the drives.
  json u1 = unitOf(1, 2, json::array({member(3, 1048576), member(4, 1048576)}), 1048576);
  u1["params"] = {{"name", "mirror"}, {"serial", "QZ2"}, {"cacheFlags", 4}, {"queuing", 0},
                  {"0x300/21", 1},    {"0x300/22", 256}, {"0x300/23", 1},   {"0x300/28", 1}};
  build(8, json::array({u1}));
  startShell();
  UnitsController c0("c0", 0, 8);
  auto u = makeUnit(c0, 1, LogicalDisk::kTypeRaid1);
  u->typeName = "RAID-1";
  const Outcome shown = run(*u, "show all");
  EXPECT_FALSE(shown.thrown) << shown.message;
  // The attribute lines come in the order allAttributesList() gives for a redundant unit of
  // generation 8 at a level above 36, then the report follows after its blank line. A mirror has
  // no parity line, since only the RAID-6 lists contain that word.
  EXPECT_EQ(
      "/c0/u1 status = OK\n"
      "/c0/u1 is not rebuilding, its current state is OK\n"
      "/c0/u1 is not verifying, its current state is OK\n"
      "/c0/u1 is initialized.\n"
      "/c0/u1 Write Cache = on\n"
      "/c0/u1 Read Cache = Intelligent\n"
      "/c0/u1 volume(s) = 1\n"
      "/c0/u1 name = mirror               \n"
      "/c0/u1 serial number = QZ2                  \n"
      "/c0/u1 Ignore ECC policy = off       \n"
      "/c0/u1 Auto Verify Policy = off       \n"
      "/c0/u1 Dizuduzu Policy = protection  \n"
      "/c0/u1 Command Queuing Policy = off       \n"
      "/c0/u1 Rapid RAID Recovery setting = rebuild\n"
      "\n"
      "Unit     UnitType  Status         %RCmpl  %V/I/M  VPort Stripe  Size(GB)\n"
      "------------------------------------------------------------------------\n"
      "u1       RAID-1    OK*            -       -       p3    -       0.5       \n",
      shown.out);
}

// The words "show all" walks, by the controller's generation, the unit's
// kind and what the controller's firmware level offers: read-cache
// policies above level 36, rapid recovery above level 35.
TEST_F(UnitShow, ShowAllAttributeListsByGenerationAndKind) {
  // Controllers 0, 1 and 2 at levels 37, 36 and 35.
  json controllers = json::array();
  // Id and level are tied by level = 37 - id, and the loop below turns it round: a case of level
  // 36 uses controller 37 - 36 = 1. Adding a level means keeping both formulas in step.
  for (int id = 0; id < 3; ++id) controllers.push_back(besk(id, 8, {{"compatLevel", 37 - id}}));
  useControllers(controllers);
  startShell();
  const std::string base = "status rebuildstatus verifystatus initializestatus wrcache ";
  // Order counts as much as content: rdcache comes right after wrcache, parity last. The cases
  // pair neighbours that differ in one condition. Generation 8 at level 36 loses rdcache but keeps
  // rapidrecovery, and at level 35 loses both. RAID-0, single, JBOD and spare lack ignoreecc, and
  // the spare also lacks rdcache, dizuduzu and qpolicy at level 37.
  const struct {
    int generation;
    int level;
    int type;
    std::string words;
  } cases[] = {
      {3, 35, LogicalDisk::kTypeRaid5, base},
      {3, 37, LogicalDisk::kTypeRaid1, base + "rdcache "},
      {4, 35, LogicalDisk::kTypeRaid0, base + "volumes name serial autoverify "},
      {4, 35, LogicalDisk::kTypeRaid5, base + "volumes name serial ignoreecc autoverify "},
      {4, 37, LogicalDisk::kTypeRaid6, base + "rdcache volumes name serial ignoreecc autoverify parity "},
      {6, 37, LogicalDisk::kTypeSpare, base + "volumes name serial autoverify "},
      {6, 37, LogicalDisk::kTypeSingle,
       base + "rdcache volumes name serial autoverify dizuduzu qpolicy "},
      {7, 37, LogicalDisk::kTypeJbod, base + "rdcache volumes name serial autoverify dizuduzu qpolicy "},
      {8, 37, LogicalDisk::kTypeRaid6,
       base + "rdcache volumes name serial ignoreecc autoverify dizuduzu qpolicy rapidrecovery parity "},
      {8, 36, LogicalDisk::kTypeRaid1Old,
       base + "volumes name serial ignoreecc autoverify dizuduzu qpolicy rapidrecovery "},
      {8, 35, LogicalDisk::kTypeRaid10, base + "volumes name serial ignoreecc autoverify dizuduzu qpolicy "},
      {10, 37, LogicalDisk::kTypeRaid50,
       base + "rdcache volumes name serial ignoreecc autoverify dizuduzu qpolicy rapidrecovery "},
      {8, 37, LogicalDisk::kTypeMigrator,
       base + "rdcache volumes name serial ignoreecc autoverify dizuduzu qpolicy rapidrecovery "},
      {8, 37, LogicalDisk::kTypeRaid0, base + "rdcache volumes name serial autoverify dizuduzu qpolicy "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("generation " + std::to_string(c.generation) + " level " + std::to_string(c.level) +
                 " type " + std::to_string(c.type));
    const int id = 37 - c.level;
    UnitsController owner("c" + std::to_string(id), id, c.generation);
    // Every case passes true for redundancy, even RAID-0 and the single disk, so the differences
    // between the lists come from the type code and not from this flag.
    PlainUnit u(&owner, "u0", 0, unit(id, 0), c.type, true);
    std::string words;
    // Each word is followed by a blank, the last one too; the expected strings end with a blank
    // for that reason.
    for (const std::string& word : u.allAttributesList()) words += word + " ";
    EXPECT_EQ(c.words, words);
  }
}

TEST_F(UnitShow, OldStyleReport) {
  json u0 = raid5(0, {0, 1, 2});
  u0["status"] = 0xFB;
  // 0x8000 marks the task as running and the low bits count in 1024ths: 512 / 1024 is the 50% in
  // the report. Without the high bit the status would read VERIFY-PAUSED.
  u0["progress"] = 0x8000 | 512;
  json u5 = raid5(5, {3, 4, 5});
  u5["statusFlags"] = 0;
  build(8, json::array({u0, u5}));
  // false selects the older output style, where the same "show" gives a block of labelled lines in
  // place of the table.
  startShell(false);
  UnitsController c0("c0", 0, 8);
  auto u = makeUnit(c0, 0, LogicalDisk::kTypeRaid5);
  const Outcome shown = run(*u, "show");
  EXPECT_FALSE(shown.thrown) << shown.message;
  EXPECT_EQ(
      "Unit /c0/u0\n"
      "---------------------\n"
      "Status:        VERIFYING (50%)\n"
      "Unit Type:     RAID 5\n"
      "Stripe Size:   64k\n"
      "Size:          1.00 GB (2097152 blocks)\n"
      "# of subunits: 3\n"
      "\n"
      "\tSubunit 0:    CBOD: OK\n"
      "\tPhysical Port: 0\n"
      "\tLogical  Port: 0\n"
      "\n"
      "\tSubunit 1:    CBOD: OK\n"
      "\tPhysical Port: 1\n"
      "\tLogical  Port: 1\n"
      "\n"
      "\tSubunit 2:    CBOD: OK\n"
      "\tPhysical Port: 2\n"
      "\tLogical  Port: 2\n",
      shown.out);
  // A unit whose status flags read 0 is not there.
  auto missing = makeUnit(c0, 5, LogicalDisk::kTypeRaid5);
  EXPECT_EQ(6u, run(*missing, "show").code);
}

// The status text of a unit by its status byte and whether its task runs.
TEST_F(UnitShow, StatusTexts) {
  // Apart from 0xFF (OK) and 0x00 (INOPERABLE), each status here has exactly one bit cleared, and
  // that bit selects the text: 0xDF is 0xFF without 0x20 and means rebuilding. For rebuild, verify
  // and initialize the running flag then decides between the "-ING" and the "-PAUSED" form.
  const struct {
    int status;
    bool running;
    int generation;
    const char* text;
  } cases[] = {
      {0xFF, false, 8, "OK"},          {0xEF, false, 8, "DEGRADED"},
      {0xDF, true, 8, "REBUILDING"},   {0xDF, false, 8, "REBUILD-PAUSED"},
      {0xFB, true, 8, "VERIFYING"},    {0xFB, false, 8, "VERIFY-PAUSED"},
      {0xF7, true, 8, "INITIALIZING"}, {0xF7, false, 8, "INIT-PAUSED"},
      {0xBF, false, 8, "RECOVERY"},    {0x00, false, 8, "INOPERABLE"},
  };
  for (const auto& c : cases) {
    json u0 = raid5(0, {0, 1, 2});
    u0["status"] = c.status;
    // The count of 100 is the same in both forms, so only the bit 0x8000 can make the text change.
    u0["progress"] = (c.running ? 0x8000 : 0) | 100;
    // Controllers and shell are set up anew for each case, so no status read for an earlier case
    // can answer for this one.
    build(8, json::array({u0}));
    startShell();
    UnitsController owner("c0", 0, c.generation);
    auto u = makeUnit(owner, 0, LogicalDisk::kTypeRaid5);
    std::string text;
    const Outcome read = capture([&] { text = u->statusText(); });
    EXPECT_FALSE(read.thrown) << read.message;
    EXPECT_EQ(c.text, text) << c.status << " " << c.running;
  }
}

// A RAID-6 unit combines the states of its parity records.
TEST_F(UnitShow, RaidSixCombinedStatusAndPercentColumns) {
  // Different states of the records are merged into one text: rebuilding 0xDF with degraded 0xEF
  // gives DEGRADED-RBLD, and a verifying 0xFB besides gives DGRD-RBLD-VRFY. An inoperable unit
  // record wins over an OK parity record. The shortened words keep each text within 14 characters,
  // one less than the width of the Status column.
  const struct {
    std::vector<int> parity;  // status of the unit record, then of each parity record
    const char* text;
    const char* rebuild;
    const char* other;
  } cases[] = {
      {{0xFF, 0xFF}, "OK", "-", "-"},
      {{0xDF, 0xEF}, "DEGRADED-RBLD", "25%(A)", "-"},
      {{0xFB, 0xDF}, "REBUILD-VERIFY", "25%(A)", "25%(A)"},
      {{0xFB, 0xDF, 0xEF}, "DGRD-RBLD-VRFY", "25%(A)", "25%(A)"},
      {{0x00, 0xFF}, "INOPERABLE", "-", "-"},
  };
  for (const auto& c : cases) {
    json members = json::array();
    for (int p = 0; p < 4; ++p) members.push_back(member(p, 1048576));
    json u0 = unitOf(0, 7, members, 2097152);
    u0["stripe"] = 7;
    u0["status"] = c.parity[0];
    // The unit record and its parity records all stand at 256 of 1024, hence 25% in whichever
    // column applies. A case that shows "-" proves that the column follows the state, since the
    // progress is there in each case.
    u0["progress"] = 0x8000 | 256;
    u0["parity"] = json::array();
    // Entry 0 went into the unit record above; the parity records start at entry 1.
    for (size_t i = 1; i < c.parity.size(); ++i)
      u0["parity"].push_back({{"status", c.parity[i]}, {"progress", 0x8000 | 256}});
    build(8, json::array({u0}));
    startShell();
    UnitsController c0("c0", 0, 8);
    auto u = makeUnit(c0, 0, LogicalDisk::kTypeRaid6);
    std::string text;
    std::pair<std::string, std::string> columns;
    const Outcome read = capture([&] {
      text = u->statusText();
      columns = u->percentColumns();
    });
    EXPECT_FALSE(read.thrown) << read.message;
    EXPECT_EQ(c.text, text);
    EXPECT_EQ(c.rebuild, columns.first) << c.text;
    EXPECT_EQ(c.other, columns.second) << c.text;
  }
}

// A sub-unit or parity list that cannot be read is no unit without
// sub-units: a text that waits on it fails with the library error; a report
// cell is marked Unread and a line withheld, each named with what could not
// be read and the error on standard error, the run failing, the rest of the
// row or report shown.
TEST_F(UnitShow, ASubunitListThatCannotBeReadIsNoUnitWithoutSubunits) {
  const std::string error = "(0x03:0x010C): Parameter index does not exist";
  constexpr int kRebuilding = 0xDF, kInitializing = 0xF7;
  // Builds an action that sends a whole command line, with "show" in front, through
  // processCommand(). The stream is created inside the inner function, so each call reads its
  // words from the start.
  const auto show = [](const char* words) {
    return [words](LogicalDisk& u) {
      std::stringstream stream(words);
      (void)u.processCommand(stream);
    };
  };
  // The first four cases ask for a plain text or pair and expect the exception. The others ask for
  // a report cell or a line and expect "Unread" with a named error. In the table row both percent
  // cells are marked, because they are read as a pair, while stripe, size and cache still appear.
  const struct {
    const char* what;
    int kind;
    int status;
    std::function<void(LogicalDisk&)> action;
    const char* out;
    const char* named;  // what the line on standard error names; null: thrown
    // The two commands read the status first, which uses the same descriptor. The hook must let
    // those reads pass, 6 for rebuildstatus and 2 for initializestatus, or the status itself would
    // fail and not the percentage. A change in how often the status reads the descriptor changes
    // these numbers.
    int readsBefore = 0;  // descriptor reads the unit's status takes first
  } cases[] = {
      {"percent text", LogicalDisk::kTypeRaid5, kRebuilding, [](LogicalDisk& u) { (void)u.percentText(); },
       "", nullptr},
      {"percent columns", LogicalDisk::kTypeRaid5, kRebuilding,
       [](LogicalDisk& u) { (void)u.percentColumns(); }, "", nullptr},
      {"RAID-6 percent columns", LogicalDisk::kTypeRaid6, kRebuilding,
       [](LogicalDisk& u) { (void)u.percentColumns(); }, "", nullptr},
      {"RAID-6 status", LogicalDisk::kTypeRaid6, kRebuilding, [](LogicalDisk& u) { (void)u.statusText(); },
       "", nullptr},
      {"percent cell", LogicalDisk::kTypeRaid5, kRebuilding,
       [](LogicalDisk& u) { std::cout << u.percentCellOf(u.address, "/c0/u0-1"); }, "Unread",
       "The task percentage of /c0/u0-1"},
      {"RAID-6 status cell", LogicalDisk::kTypeRaid6, kRebuilding, [](LogicalDisk& u) { std::cout << u.statusCell(); },
       "Unread", "The status of /c0/u0"},
      {"table row", LogicalDisk::kTypeRaid5, kRebuilding, [](LogicalDisk& u) { u.printTableRow(); },
       "u0    RAID-5    REBUILDING     Unread  Unread  64K     1         Ri     OFF    \n",
       "The task percentages of /c0/u0"},
      // The task was read: its line stands, the percentage marked.
      {"rebuildstatus", LogicalDisk::kTypeRaid5, kRebuilding, show("show rebuildstatus"),
       "/c0/u0 is rebuilding with percent completion = Unread\n", "The task percentage of /c0/u0", 6},
      {"initializestatus", LogicalDisk::kTypeRaid5, kInitializing, show("show initializestatus"),
       "/c0/u0 is initializing with Percent Completion = Unread\n", "The task percentage of /c0/u0", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    json members = json::array();
    for (int p = 0; p < 4; ++p) members.push_back(member(p, 1048576));
    json u0 = unitOf(0, c.kind, members, 2097152);
    u0["stripe"] = 7;
    u0["status"] = c.status;
    u0["progress"] = 0x8000 | 512;
    // The RAID-6 cases need a parity record to be combined with the unit's own; it carries the
    // same status and progress.
    if (c.kind == LogicalDisk::kTypeRaid6)
      u0["parity"] = json::array({{{"status", c.status}, {"progress", 0x8000 | 512}}});
    build(8, json::array({u0}));
    startShell();
    UnitsController c0("c0", 0, 8);
    auto u = makeUnit(c0, 0, c.kind);
    u->typeName = "RAID-5";
    // Added after the shell has started and the unit exists, so that reads made on the way there
    // do not count towards "after" or use up the single failure.
    addHook({{"qzParam", "0x300/11"}, {"fwError", "0x010C"}, {"after", c.readsBefore}, {"count", 1}});
    const Outcome read = capture([&] { c.action(*u); });
    EXPECT_EQ(c.named == nullptr, read.thrown) << read.message;
    EXPECT_EQ(c.out, read.out);
    if (c.named == nullptr) {
      // The thrown message has a blank before its line end; the line on standard error, checked
      // below, has none.
      EXPECT_EQ(error + " \n", read.message);
    } else {
      EXPECT_EQ(std::string(c.named) + " could not be read: " + error + "\n", read.err);
      EXPECT_TRUE(shell->hasFailed());
    }
  }
}

TEST_F(UnitShow, SizeTexts) {
  // Blocks are turned into gigabytes at 2097152 blocks each. The text has at most six significant
  // digits and no trailing zeros: 625142448 / 2097152 gives 298.091, and 3145728 gives 1.5, not
  // 1.50.
  EXPECT_EQ("1", unitquery::gigabytes(2097152));
  EXPECT_EQ("1.5", unitquery::gigabytes(3145728));
  EXPECT_EQ("0.5", unitquery::gigabytes(1048576));
  EXPECT_EQ("298.091", unitquery::gigabytes(625142448));
  EXPECT_EQ("0", unitquery::gigabytes(0));
}

// The row of the controller's unit table, with the cache text of a
// controller with and without read-cache policies.
TEST_F(UnitShow, UnitTableRowAndCacheTexts) {
  // At level 37 the text joins a read part, Rb or Ri, with W for the write cache, and is OFF when
  // neither applies. W follows the bit of value 4 in cacheFlags; with value 1 set as well, 5 loses
  // the Ri that 4 shows. At level 36 there is no read part and the text is just ON or OFF.
  const struct {
    int compatLevel;
    int cacheFlags;
    int readCacheFlags;
    const char* cache;
  } cases[] = {
      {37, 4, 32, "RbW"}, {37, 4, 0, "RiW"}, {37, 5, 0, "W"}, {37, 1, 0, "OFF"},
      {37, 0, 32, "Rb"},  {36, 4, 0, "ON"},  {36, 0, 0, "OFF"},
  };
  for (const auto& c : cases) {
    json u0 = raid5(0, {0, 1, 2});
    u0["status"] = 0xDF;
    u0["progress"] = 0x8000 | 512;
    u0["params"] = {{"cacheFlags", c.cacheFlags}, {"readCacheFlags", c.readCacheFlags},
                    {"autoVerify", 1}};
    build(8, json::array({u0}), {{"compatLevel", c.compatLevel}});
    startShell();
    UnitsController c0("c0", 0, 8);
    auto u = makeUnit(c0, 0, LogicalDisk::kTypeRaid5);
    u->typeName = "RAID-5";
    const Outcome row = capture([&] { u->printTableRow(); });
    EXPECT_FALSE(row.thrown) << row.message;
    // The cache text is the only part that varies and is padded to 7 characters, so the column
    // after it stays in place. The ON there goes with autoVerify 1; the row expected without that
    // setting ends in OFF.
    EXPECT_EQ(std::string("u0    RAID-5    REBUILDING     50%     -       64K     1         ") +
                  LogicalDisk::padText(c.cache, 7) + "ON     \n",
              row.out);
  }
}

// RAID-10 and RAID-50: the groups, then the drives of each group (their
// states as the controller rolls them up; the degraded group names its
// failed member, so its healthy first member stays OK).
TEST_F(UnitShow, NestedReports) {
  json m0 = unitOf(0, 2, json::array({member(0, 1048576), member(1, 1048576)}), 1048576);
  // A group inside a unit has no unit number of its own; unitOf() supplied one, so it is taken
  // out.
  m0.erase("number");
  json failed = member(3, 1048576);
  failed["status"] = 0;
  json m1 = unitOf(0, 2, json::array({member(2, 1048576), failed}), 1048576);
  m1.erase("number");
  m1["status"] = 0xEF;
  // The index counts the group's members from 0: 1 is the drive on port 3, shown as u0-1-1.
  m1["concerns"] = 1;  // its failed member
  json u0 = unitOf(0, 0, json::array({m0, m1}), 2097152);
  u0["stripe"] = 7;
  u0["status"] = 0xEF;
  // Bit 2 is set, so no status in these rows carries a "*".
  u0["statusFlags"] = 4;
  build(8, json::array({u0}));
  startShell();
  UnitsController c0("c0", 0, 8);
  auto u = makeUnit(c0, 0, LogicalDisk::kTypeRaid10);
  u->typeName = "RAID-10";
  const Outcome shown = capture([&] { u->showNestedUnit(false); });
  EXPECT_FALSE(shown.thrown) << shown.message;
  // Group rows leave stripe and size as "-"; each drive gives its own 0.5. No volumes were
  // described, so a single volume row stands for the whole unit with size 1.
  EXPECT_EQ(
      "u0       RAID-10   DEGRADED       -       -       -     64K     1         \n"
      "u0-0     RAID-1    OK             -       -       -     -       -         \n"
      "u0-0-0   DISK      OK             -       -       p0    -       0.5       \n"
      "u0-0-1   DISK      OK             -       -       p1    -       0.5       \n"
      "u0-1     RAID-1    DEGRADED       -       -       -     -       -         \n"
      "u0-1-0   DISK      OK             -       -       p2    -       0.5       \n"
      "u0-1-1   DISK      DEGRADED       -       -       p3    -       0.5       \n"
      "u0/v0    Volume    -              -       -       -     -       1         \n",
      shown.out);
}

// A drive that does not report itself OK turns its OK member into WARNING.
// The unit is in order when loaded; the drive on port 1 then reads not OK
// (0x80: there, not usable) in the controller's port status list.
TEST_F(UnitShow, MemberOfADriveNotOkShowsWarning) {
  json c = besk(0, 8);
  for (int p = 0; p < 3; ++p) c["drives"].push_back(drive(p, 2000000));
  c["units"] = json::array({raid5(0, {0, 1, 2})});
  useControllers(json::array({c}));
  std::string error;
  // Offset 1 is the entry of port 1 in the list. The assertion ends the test if the patch is not
  // accepted, since the rows below would then fail for another reason than the one tested.
  ASSERT_TRUE(hwsim::control::addPatch({{"qzParam", "0x2/3"}, {"offset", 1}, {"hex", "80"}}, &error)) << error;
  startShell();
  UnitsController c0("c0", 0, 8);
  auto u = makeUnit(c0, 0, LogicalDisk::kTypeRaid5);
  const Outcome shown = capture([&] { u->showRaidUnit(false); });
  EXPECT_FALSE(shown.thrown) << shown.message;
  // The neighbour on port 0 must keep its OK, so the warning belongs to one member and does not
  // spread.
  EXPECT_NE(std::string::npos,
            shown.out.find("u0-0     DISK      OK             -       -       p0    "));
  EXPECT_NE(std::string::npos,
            shown.out.find("u0-1     DISK      WARNING        -       -       p1    "));
}

// The older syntax's info command hands its words to the unit: none gives
// the report of the output style, words give their attribute lines.
TEST_F(UnitShow, InfoOfAUnit) {
  build(8, json::array({raid5(0, {0, 1, 2})}));
  for (bool newStyle : {true, false}) {
    startShell(newStyle);
    UnitsController c0("c0", 0, 8);
    auto u = makeUnit(c0, 0, LogicalDisk::kTypeRaid5);
    const Outcome report = capture([&] {
      // An empty stream means no words, which asks for the report.
      std::stringstream none;
      u->show(none);
    });
    EXPECT_FALSE(report.thrown) << report.message;
    // rfind() with position 0 can match only at the very start, so this checks how the report
    // begins without fixing the rest of it.
    EXPECT_EQ(0, report.out.rfind(newStyle ? "\nUnit     UnitType" : "Unit /c0/u0\n", 0)) << report.out;
    const Outcome attributes = capture([&] {
      // The words come without "show" in front, because show() is handed only what follows the
      // command. An unknown word is reported after the valid one has been answered.
      std::stringstream words("status bogus");
      u->show(words);
    });
    EXPECT_EQ("/c0/u0 status = OK\n'bogus' is not a valid unit parameter of the show command.\n",
              attributes.out);
  }
}

}  // namespace
