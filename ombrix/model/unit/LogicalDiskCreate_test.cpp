// Unit creation: the shared parsing routines, the volume dialogue and the
// creation command on simulated controllers.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cml/CmlDriver.h"
#include "hwsim/Json.h"
#include "ombrix/AuditLog.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"
#include "ombrix/model/unit/LogicalDisk.h"
#include "ombrix/model/unit/LogicalDiskRaid0.h"
#include "ombrix/model/unit/LogicalDiskRaid5.h"
#include "ombrix/model/unit/LogicalDiskRaid6.h"
#include "ombrix/model/unit/LogicalDiskSpare.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/tests/FrontendTestSupport.h"
#include "ombrix/tests/ModelTestSupport.h"

namespace {

using fetest::CapturedStreams;
using nlohmann::json;
namespace fs = std::filesystem;

// Runs the action and turns the outcome into one number: the code of a thrown QZ_Exception, or 0
// when the action returns. A library failure also carries code 0, so a test that expects one has
// to catch the exception itself. An exception of another type passes through and fails the test.
unsigned refusal(const std::function<void()>& action) {
  try {
    action();
  } catch (const QZ_Exception& e) {
    return e.getCode();
  }
  return 0;
}

// The volume sizes in GB up to the first empty entry, joined by ':'.
std::string volumes(const LogicalDisk& unit) {
  // Stops at the first zero entry, so a size stored behind a gap does not show: entries 10, 0, 20
  // GB give "10".
  std::string text;
  for (uint64_t size : unit.volumeSizes) {
    if (size == 0) break;
    if (!text.empty()) text += ":";
    // The field holds 1048576 per GB, so shifting right by 20 gives whole GB: 10485760 becomes 10.
    text += std::to_string(size >> 20);
  }
  return text;
}

// An accepted size of 2^n KB is stored as code n + 1: k8 is 2^3 and gives 4, k1024 is 2^10 and
// gives 11. The word is read as a number, which is why k064 equals k64, but a sign, a space or a
// trailing letter refuses it with code 27.
TEST(UnitCreationWords, StripeWords) {
  modeltest::BareController controller("c0", 0, 8);
  const struct {
    const char* word;
    unsigned code;  // 0: accepted
    uint32_t stripe;
  } cases[] = {
      {"k8", 0, 4},      {"k16", 0, 5},    {"k32", 0, 6},     {"k64", 0, 7},
      {"k128", 0, 8},    {"k256", 0, 9},   {"k512", 0, 10},   {"k1024", 0, 11},
      {"k064", 0, 7},    {"k48", 27, 0},   {"k4", 27, 0},     {"k2048", 27, 0},
      {"k", 27, 0},      {"kx", 27, 0},    {"k-64", 27, 0},   {"k64k", 27, 0},
      {"k 64", 27, 0},   {"", 27, 0},
      // Never cut to low bits: 2^64 + 64 is no 64.
      {"k18446744073709551680", 27, 0},
  };
  for (const auto& c : cases) {
    // A fresh unit for each word: the expected stripe 0 of a refused word then shows that the
    // refusal stored nothing.
    modeltest::BareUnit unit(&controller);
    // The inner check of the return value runs only when the parser returns; when it throws, the
    // code alone decides.
    EXPECT_EQ(refusal([&] { EXPECT_EQ(unit.parseStripeWord(c.word), 1); }), c.code) << c.word;
    EXPECT_EQ(unit.stripeCode, c.stripe) << c.word;
  }
}

// The flag picks the grammar: true reads a ':' list after "vol=", false reads a single size after
// "v0=". Malformed text gives code 2, a size outside 1 to 32768 gives 145, a fifth size 164 and an
// empty list 11. The two longest numbers are 2^64 + 10 and 2^64 + 1, which would pass as 10 and 1
// if they wrapped.
TEST(UnitCreationWords, VolumeSizes) {
  modeltest::BareController controller("c0", 0, 8);
  const struct {
    const char* word;
    bool list;
    unsigned code;
    const char* sizes;
  } cases[] = {
      {"vol=10:20", true, 0, "10:20"},
      {"vol=1:2:3:4", true, 0, "1:2:3:4"},
      {"vol=32768", true, 0, "32768"},
      {"vol=", true, 11, ""},
      {"vol=:10", true, 2, ""},
      {"vol=10:", true, 2, ""},
      {"vol=10,20", true, 2, ""},
      {"vol=10::20", true, 145, "10"},
      {"vol=1:2:3:4:5", true, 164, "1:2:3:4"},
      {"vol=40000", true, 145, ""},
      {"vol=40000:10", true, 145, ""},
      {"vol=0", true, 145, ""},
      {"vol=18446744073709551626", true, 145, ""},
      {"v0=300", false, 0, "300"},
      {"v0=32768", false, 0, "32768"},
      {"v0=", false, 145, ""},
      {"v0=0", false, 145, ""},
      {"v0=32769", false, 145, ""},
      {"v0=x", false, 2, ""},
      {"v0=1:2", false, 2, ""},
      {"v0=18446744073709551617", false, 145, ""},
      {"v0=+300", false, 2, ""},
      {"v0=300x", false, 2, ""},
  };
  for (const auto& c : cases) {
    modeltest::BareUnit unit(&controller);
    EXPECT_EQ(refusal([&] { EXPECT_EQ(unit.parseVolumeSizes(c.word, c.list), 1); }), c.code)
        << c.word;
    // Compared after a refusal too, because the sizes read before the bad one stay in the unit:
    // "vol=10::20" leaves 10, and five sizes leave the first four. A list refused with code 2
    // leaves none.
    EXPECT_EQ(volumes(unit), c.sizes) << c.word;
  }
}

// These words change a field only when they match. Each field therefore starts at a value the word
// would change, so that both a change and its absence can be seen.
TEST(UnitCreationWords, NameCacheAndScanWords) {
  modeltest::BareController controller("c0", 0, 8);
  modeltest::BareUnit unit(&controller);
  EXPECT_EQ(unit.checkNameLength(std::string(20, 'n')), 1);
  EXPECT_EQ(refusal([&] { unit.checkNameLength(std::string(21, 'n')); }), 101u);
  unit.readCachePolicy = LogicalDisk::kReadCacheIntelligent;
  unit.parseReadCacheWord("nordcache");
  EXPECT_EQ(unit.readCachePolicy, LogicalDisk::kReadCacheOff);
  unit.parseReadCacheWord("rdcachebasic");
  EXPECT_EQ(unit.readCachePolicy, LogicalDisk::kReadCacheBasic);
  // An unknown word is neither refused nor taken as a reset: the policy set just before remains.
  unit.parseReadCacheWord("other");
  EXPECT_EQ(unit.readCachePolicy, LogicalDisk::kReadCacheBasic);
  unit.writeCache = 1;
  unit.rescan = 1;
  // An empty word stands for the option not being given and must leave both flags at 1.
  unit.parseNoCacheWord("");
  unit.parseNoScanWord("");
  EXPECT_EQ(unit.writeCache, 1);
  EXPECT_EQ(unit.rescan, 1);
  unit.parseNoCacheWord("nocache");
  unit.parseNoScanWord("noscan");
  EXPECT_EQ(unit.writeCache, 0);
  EXPECT_EQ(unit.rescan, 0);
  std::string word = "DiSk=0-3";
  LogicalDisk::toLowerWord(word);
  EXPECT_EQ(word, "disk=0-3");
}

// Controller 0 of generation 8 whose firmware knows rapid recovery, 1 of
// generation 8 whose firmware is too old for it.
class RapidRecoveryWord : public cmltest::CmlSimTest {
 protected:
  // The two controllers differ in compatLevel alone, 37 against 35, so a different answer to the
  // same word can come only from that level.
  void SetUp() override {
    CmlSimTest::SetUp();
    useControllers(json::array({besk(0, 8, {{"compatLevel", 37}}), besk(1, 8, {{"compatLevel", 35}})}));
  }
};

// The value is matched exactly, case included: "all" gives choice 2 while "ALL" is refused with
// code 11. The older controller is given a valid value, so its code 149 speaks of missing support
// and not of a bad word.
TEST_F(RapidRecoveryWord, ChoicesAndSupport) {
  modeltest::BareController knows("c0", 0, 8);
  modeltest::BareController tooOld("c1", 1, 8);
  const struct {
    modeltest::BareController* controller;
    const char* value;
    unsigned code;
    int choice;
  } cases[] = {
      {&knows, "all", 0, 2},      {&knows, "rebuild", 0, 3}, {&knows, "disable", 0, 4},
      {&knows, "ALL", 11, 0},     {&knows, "", 11, 0},       {&knows, "never", 11, 0},
      {&tooOld, "all", 149, 0},
  };
  for (const auto& c : cases) {
    modeltest::BareUnit unit(c.controller);
    EXPECT_EQ(refusal([&] { EXPECT_EQ(unit.parseRapidRecoveryWord(c.value), 1); }), c.code)
        << c.value;
    EXPECT_EQ(unit.rapidRecovery, c.choice) << c.value;
  }
}

// The volume dialogue, answered through standard input.
struct DialogueCase {
  // One line for each question in the order asked; a line too many or too few shifts the answers
  // that follow.
  const char* input;
  unsigned code;
  // What volumes() gives afterwards, also when the dialogue was refused midway.
  const char* sizes;
  // The complete expected output, or null where the prompts are not compared.
  const char* out;
};

// The expected outputs are put together from the prompts, so the order of the questions is checked
// along with the sizes.
TEST(VolumeDialogue, AnswersGiveTheSizes) {
  modeltest::BareController controller("c0", 0, 8);
  const char* kAsk = "Do you wish to specify v0, v1, v2, v3, etc.? Y|N [N]: ";
  const char* kIntro = "Enter 'q' or 'quit' to stop input...\n";
  const char* kEstimate = "calculating estimated remaining capacity... \n";
  const char* kCreate = "Do you wish to create the unit? Y|N [N]: ";
  const char* kAgain = "Do you wish to start over? Y|N [N]: ";
  // Answers y, 10, 20, q, y: the q is given at v2, so that prompt is printed although no third
  // size is stored.
  const std::string first = std::string(kAsk) + kIntro + "v0=v1=v2=" + kEstimate + kCreate;
  // Starting over repeats the intro and begins again at v0, but does not repeat the opening
  // question.
  const std::string startOver = std::string(kAsk) + kIntro + "v0=v1=" + kEstimate + kCreate +
                                kAgain + kIntro + "v0=v1=" + kEstimate + kCreate;
  // The q was given at v1 and the dialogue goes on at v2. The 6 entered there lies behind the
  // empty v1, so volumes() shows just 5.
  const std::string otherAnswer = std::string(kAsk) + kIntro + "v0=v1=" + kEstimate + kCreate +
                                  "v2=v3=" + kEstimate + kCreate;
  // In the first row "QUIT" does not end the list: it is read as a size and refused with code 2,
  // and the two sizes entered before it stay. The yes answers, in contrast, are taken in either
  // case.
  const DialogueCase alive[] = {
      {"Y\n10\n20\nQUIT\nq\ny\n", 2, "10:20", nullptr},
      {"y\n10\n20\nq\ny\n", 0, "10:20", first.c_str()},
      // "n" leads to the start-over question; the second round overwrites.
      {"y\n10\nquit\nn\ny\n7\nq\nY\n", 0, "7", startOver.c_str()},
      // Any other answer goes on with the next entry: v1 stays empty.
      {"y\n5\nq\nx\n6\nq\ny\n", 0, "5", otherAnswer.c_str()},
      {"y\nabc\n", 2, "", nullptr},
      {"y\n10 GB\n", 2, "", nullptr},
      // A size the unit's size field cannot hold is refused, not cut.
      {"y\n40000\n", 145, "", nullptr},
      {"y\n18446744073709551617\n", 145, "", nullptr},
      // A size is digits only; an empty line is 0, which ends the list.
      {"y\n+10\n", 2, "", nullptr},
      {"y\n10x\n", 2, "", nullptr},
      {"y\n10\n\n20\nq\ny\n", 0, "10", nullptr},
  };
  for (const auto& c : alive) {
    modeltest::BareUnit unit(&controller);
    CapturedStreams streams(c.input);
    EXPECT_EQ(refusal([&] { unit.askVolumeDialogue(); }), c.code) << c.input;
    EXPECT_EQ(volumes(unit), c.sizes) << c.input;
    if (c.out != nullptr) {
      EXPECT_EQ(streams.out(), c.out) << c.input;
    }
  }
  // Just "y" or "Y" opens the dialogue. Everything tried here, a plain "n" and the full word "yes"
  // included, prints "Invalid input!", returns 0 and stores no size.
  for (const char* input : {"n\n", "\n", "yes\n"}) {
    modeltest::BareUnit unit(&controller);
    CapturedStreams streams(input);
    EXPECT_EQ(unit.askVolumeDialogue(), 0);
    EXPECT_EQ(streams.out(), std::string(kAsk) + "Invalid input!\n");
    EXPECT_EQ(volumes(unit), "");
  }
}

// The input runs dry after the first size. The dialogue must then come to an end by itself instead
// of asking for ever, and it keeps the size it has.
TEST(VolumeDialogue, EndsAtTheEndOfTheInput) {
  modeltest::BareController controller("c0", 0, 8);
  modeltest::BareUnit unit(&controller);
  CapturedStreams streams("y\n5\n");
  EXPECT_EQ(unit.askVolumeDialogue(), 1);
  EXPECT_EQ(volumes(unit), "5");
  // All 64 entries were asked for, then whether to start over.
  EXPECT_NE(streams.out().find("v63="), std::string::npos);
  EXPECT_EQ(streams.out().find("v64="), std::string::npos);
  // The question is 36 characters long, so this compares the very end of the output: nothing is
  // printed after it.
  EXPECT_EQ(streams.out().substr(streams.out().size() - 36), "Do you wish to start over? Y|N [N]: ");
}

// Controller 0 (generation 8, at most 3 units) with drives on ports 0 to 9
// and unit 0, a RAID 1 on ports 0 and 1; controller 1 (generation 6); the
// older family's controller 3 with four drives and no unit.
class UnitCreation : public cmltest::CmlSimTest {
 protected:
  // The base is set up first. Unit 0 takes one of the three places on controller 0, which leaves
  // room for two more units, and its drives 0 and 1 are taken, so the tests there build on ports
  // from 2 up.
  void SetUp() override {
    CmlSimTest::SetUp();
    json g8 = besk(0, 8, {{"maxUnits", 3}, {"maxCreateDrives", 16}});
    json g6 = besk(1, 6);
    for (int p = 0; p < 10; ++p) {
      json d = drive(p, 1000000);
      // LogicalDisk::checkDrivesUsable counts connections 3 and 7 as SAS and reads the connection
      // from generation 8 up. With 7 on each drive of controller 0, no list of them mixes
      // interfaces.
      d["connection"] = 7;
      g8["drives"].push_back(d);
      g6["drives"].push_back(drive(p, 1000000));
    }
    g8["units"] = {unitOf(0, 2, {member(0), member(1)})};
    json older = arvo(3);
    older["params"]["ports"] = 8;
    // Ports 0 to 7 give the older controller enough drives for two RAID-5 units of three drives
    // each, on 0 to 2 and on 3 to 5.
    for (int p = 0; p < 8; ++p) older["drives"].push_back(drive(p, 1000000));
    useControllers(json::array({g8, g6, older}));
    // The process id in the name keeps test processes running at the same time out of each other's
    // log.
    dir = fs::temp_directory_path() / ("unit-creation-" + std::to_string(getpid()));
    fs::create_directories(dir);
    log = std::make_unique<AuditLog>("CLI", (dir / "qz_mgmt.log").string(), true);
    // The global pointer does not own the log; the fixture does, and has to clear the pointer
    // before the log goes.
    theAuditLog = log.get();
  }
  void TearDown() override {
    // Cleared first, so that it never points to a destroyed log; the log in turn goes before its
    // directory is removed.
    theAuditLog = nullptr;
    log.reset();
    fs::remove_all(dir);
    CmlSimTest::TearDown();
  }

  // Opens the file anew on each call while the log object still exists, so an entry is seen once
  // it has been written to the file.
  std::string auditText() const {
    std::ifstream in(dir / "qz_mgmt.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Counts the create packets among the recorded ioctls. The count taken before and after a call
  // tells whether that call sent a create, whatever it printed.
  size_t createsSent() const {
    size_t count = 0;
    for (const cmltest::SentIoctl& s : cmltest::PortSpy::instance().ioctls)
      if (s.request == kCmlCtlFirmware && s.packet.opcode == kCmlOpCreateUnit) ++count;
    return count;
  }

  // Parses the words in the given style, "new" for "disk=4" or "old" for "p4", and creates the
  // unit. The output is handed over after a refusal as well, since refusal() has caught the
  // exception by then; a result of 0 checks createUnit's own return value too.
  unsigned create(LogicalDisk& unit, const std::string& words, const std::string& style,
                  std::string* out) {
    CapturedStreams streams;
    std::stringstream stream(words);
    const unsigned code = refusal([&] { EXPECT_EQ(unit.createUnit(stream, style), 0); });
    *out = streams.out();
    return code;
  }

  // Members are built before SetUp runs, so constructing these controllers cannot depend on the
  // simulated ones.
  modeltest::BareController gen8{"c0", 0, 8};
  modeltest::BareController gen6{"c1", 1, 6};
  modeltest::BareController gen3{"c3", 3, 3};
  fs::path dir;
  std::unique_ptr<AuditLog> log;
};

// Unit 0 exists already, so the first spare becomes u1 and the second u2. Each creation is checked
// in the printed text and the audit entry, the first also in the object and the simulated
// controller.
TEST_F(UnitCreation, ASpareIsCreatedWithItsWarningAndNoPolicy) {
  LogicalDiskSpare spare(&gen8);
  std::string out;
  EXPECT_EQ(create(spare, "disk=4", "new", &out), 0u);
  EXPECT_EQ(out,
            "Creating new unit on controller /c0 ... Done. The new unit is /c0/u1.\n"
            "WARNING: This Spare unit may replace failed drive of same interface type only.\n");
  // The caller gives no name or number; createUnit fills in both from the unit the controller
  // made.
  EXPECT_EQ(spare.name, "u1");
  EXPECT_EQ(spare.unitNumber, 1);
  const json units = controller(0)["units"];
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[1]["number"], 1);
  EXPECT_EQ(units[1]["kind"], 13);
  EXPECT_EQ(units[1]["port"], 4);
  EXPECT_NE(auditText().find(
                " CLI [Create Unit(controller=0 drives=4, type=SPARE, stripe=n/a, make os aware=yes, "
                "unit created=1): Success]\n"),
            std::string::npos)
      << auditText();
  // The older syntax, and "noscan".
  LogicalDiskSpare second(&gen8);
  // The old style names the drives by a letter and a list, and "noscan" turns up in the audit
  // entry as "make os aware=no".
  EXPECT_EQ(create(second, "p5 noscan", "old", &out), 0u);
  EXPECT_EQ(out,
            "Creating new unit on controller /c0 ... Done. The new unit is /c0/u2.\n"
            "WARNING: This Spare unit may replace failed drive of same interface type only.\n");
  EXPECT_NE(auditText().find("Create Unit(controller=0 drives=5, type=SPARE, stripe=n/a, "
                             "make os aware=no, unit created=2): Success"),
            std::string::npos);
}

// Empty output matters as much as the code in these cases: the "Creating new unit" line is not
// printed until the checks have passed.
TEST_F(UnitCreation, RefusalsBeforeAnythingIsSent) {
  std::string out;
  // RAID-6 needs a generation above 6.
  LogicalDiskRaid6 raid6(&gen6);
  EXPECT_EQ(create(raid6, "disk=2-6", "new", &out), 26u);
  EXPECT_EQ(out, "");
  // The kind's own checks come first.
  LogicalDiskRaid5 raid5(&gen8);
  EXPECT_EQ(create(raid5, "disk=2-3", "new", &out), 10u);
  EXPECT_EQ(out, "");
  LogicalDiskSpare spare(&gen8);
  EXPECT_EQ(create(spare, "p4 k64", "old", &out), 16u);
  EXPECT_EQ(out, "");
  // As many units as the controller holds.
  for (int port : {2, 3}) {
    // Unit 0 and these two spares make three, the maxUnits of controller 0.
    LogicalDiskSpare fill(&gen8);
    ASSERT_EQ(create(fill, "disk=" + std::to_string(port), "new", &out), 0u) << out;
  }
  // Taken after the two spares were created, so the comparison below concerns the refused creation
  // alone.
  const size_t sent = createsSent();
  LogicalDiskSpare oneTooMany(&gen8);
  EXPECT_EQ(create(oneTooMany, "disk=4", "new", &out), 169u);
  EXPECT_EQ(out, "");
  EXPECT_EQ(createsSent(), sent);
  EXPECT_EQ(controller(0)["units"].size(), 3u);
  EXPECT_EQ(controller(1)["units"].size(), 0u);
}

// When the controller refuses the create, the exception carries code 0 and the library's message.
// The progress line has been printed by then and stays without "Done." or a line end.
TEST_F(UnitCreation, ALibraryRefusalLeavesTheLineOpen) {
  addHook({{"qzOpcode", "0x74"}, {"fwError", "0x0103"}, {"count", 1}});
  LogicalDiskSpare spare(&gen8);
  std::string out;
  CapturedStreams streams;
  std::stringstream words("disk=4");
  // Caught by hand: refusal() would return 0 here just as it does for a success.
  try {
    spare.createUnit(words, "new");
    ADD_FAILURE() << "created";
  } catch (const QZ_Exception& e) {
    EXPECT_EQ(e.getCode(), 0u);
    EXPECT_NE(e.getMessage(), "\n");
  }
  EXPECT_EQ(streams.out(), "Creating new unit on controller /c0 ... ");
  EXPECT_EQ(controller(0)["units"].size(), 1u);
  // The failed attempt is logged too, without the "unit created" part, as there is no number to
  // give.
  EXPECT_NE(auditText().find("Create Unit(controller=0 drives=4, type=SPARE, stripe=n/a, "
                             "make os aware=yes): Failed"),
            std::string::npos)
      << auditText();
}

// The RAID-0 parser offers the dialogue for "vol=?" on generation 4 and
// up; below, the word is refused.
TEST_F(UnitCreation, Raid0OffersTheVolumeDialogue) {
  LogicalDiskRaid0 unit(&gen8);
  {
    // The answers must be in place before parsing, because the parser itself runs the dialogue
    // when it meets "vol=?".
    CapturedStreams streams("y\n10\n20\nq\ny\n");
    std::stringstream words("disk=4:5 vol=?");
    EXPECT_EQ(unit.parseCreateOptions(words), 1);
    EXPECT_EQ(volumes(unit), "10:20");
    // The opening question is 54 characters long; the prompts after it are covered by the dialogue
    // tests.
    EXPECT_EQ(streams.out().substr(0, 54), "Do you wish to specify v0, v1, v2, v3, etc.? Y|N [N]: ");
  }
  LogicalDiskRaid0 older(&gen3);
  CapturedStreams streams("y\n10\nq\ny\n");
  std::stringstream words("vol=?");
  // Answers are waiting here as well, so the empty output below shows that the word was refused
  // before anything was asked.
  EXPECT_EQ(refusal([&] { older.parseCreateOptions(words); }), 57u);
  EXPECT_EQ(streams.out(), "");
}

// A RAID-5 unit of the older family whose cache readings and settings are
// watched: the creation applies the write cache and tells of the missing
// battery.
class WatchedRaid5 : public LogicalDiskRaid5 {
 public:
  using LogicalDiskRaid5::LogicalDiskRaid5;
  // Reports the cache as off every time, so a unit that wants it on has something to set and one
  // that wants it off has not.
  bool getWriteCache(bool cached) override {
    calls.push_back(std::string("getWriteCache ") + (cached ? "cached" : "fresh"));
    return false;
  }
  // Records the call and reports success without sending anything, so the controller's cache
  // setting is not touched through here.
  int setWriteCache(bool on, const std::string& quietWord) override {
    calls.push_back(std::string("setWriteCache ") + (on ? "on " : "off ") + quietWord);
    return 0;
  }
  void setReadCache(const std::string& policy, bool forNewUnit) override {
    calls.push_back("setReadCache " + policy + (forNewUnit ? " new" : ""));
  }
  // In the order of the calls; the tests compare the whole list, so an extra or swapped call fails
  // them.
  std::vector<std::string> calls;
};

// The cache is read fresh after the creation and set only if it differs from what was asked. The
// first unit wants it on and reads off, so it is set and the battery warning follows; the second
// wants it off and reads off, so no set call is made.
TEST_F(UnitCreation, OlderFamilyUnitWithItsWriteCache) {
  WatchedRaid5 unit(&gen3);
  std::string out;
  EXPECT_EQ(create(unit, "p0-2 k64", "old", &out), 0u);
  EXPECT_EQ(out,
            "Creating new unit on controller /c3 ... Done. The new unit is /c3/u0.\n"
            "Setting write cache = ON for the new unit ... Done.\n"
            "Warning: You do not have a battery backup unit for /c3/u0 and the enabled\n"
            "write cache (default) may cause data loss in the event of power failure.\n");
  EXPECT_EQ(unit.calls,
            (std::vector<std::string>{"getWriteCache fresh", "setWriteCache on quiet_no_message"}));
  EXPECT_EQ(unit.writeCache, 1);
  ASSERT_EQ(controller(3)["units"].size(), 1u);
  EXPECT_EQ(controller(3)["units"][0]["kind"], 5);

  // Write cache off, as the unit has it already: nothing to set; the read
  // cache policy asked for is applied.
  WatchedRaid5 quiet(&gen3);
  // Set on the object directly, as the words of this creation name no read cache policy.
  quiet.readCachePolicy = LogicalDisk::kReadCacheOff;
  EXPECT_EQ(create(quiet, "p3-5 nocache", "old", &out), 0u);
  EXPECT_EQ(out, "Creating new unit on controller /c3 ... Done. The new unit is /c3/u1.\n");
  EXPECT_EQ(quiet.calls,
            (std::vector<std::string>{"getWriteCache fresh", "setReadCache OFF new"}));
  EXPECT_EQ(controller(3)["units"].size(), 2u);
}

// The older family's create that could not turn the new unit's write cache
// on: a cache asked for on is named as failed and not tried again, and the
// run fails with that failure; one asked for off is seen to as on any unit
// (here off already), the switch-on's failure named on its own line, and
// the run fails with it all the same.
TEST_F(UnitCreation, OlderFamilyCacheTheCreateCouldNotTurnOn) {
  const struct {
    const char* words;
    const char* cacheParam;  // the new unit's write-cache parameter
    const char* out;
    const char* err;
    // Tells whether the failure was already printed on the error stream: false for the first case,
    // true for "nocache".
    bool named;  // the failure thrown was named already
    std::vector<std::string> calls;
  } cases[] = {
      {"p0-2", "0x300/7",
       "Creating new unit on controller /c3 ... Done. The new unit is /c3/u0.\n"
       "Setting write cache = ON for the new unit ...Failed.\n",
       "", false, {}},
      {"p3-5 nocache", "0x301/7", "Creating new unit on controller /c3 ... Done. The new unit is /c3/u1.\n",
       "The write cache of the new unit /c3/u1 could not be turned on: (0x0E:0x0114): Arvo controller message not "
       "found\n",
       true, {"getWriteCache fresh"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    // Fails one command on controller 3 and is then used up. The parameter differs between the
    // cases because the first unit remains, which makes the second one u1.
    addHook({{"qz", 3}, {"qzOpcode", "0x53"}, {"qzParam", c.cacheParam}, {"fwError", "0x0114"}, {"count", 1}});
    WatchedRaid5 unit(&gen3);
    // Captured here and not through create(), since the error stream and the exception itself are
    // needed too.
    CapturedStreams streams;
    std::string message;
    bool named = false;
    try {
      std::stringstream words(c.words);
      EXPECT_EQ(unit.createUnit(words, "old"), 0);
    } catch (const QZ_Exception& e) {
      message = e.getMessage();
      named = alreadyNamed(e);
    }
    EXPECT_EQ(message, "(0x0E:0x0114): Arvo controller message not found\n");
    EXPECT_EQ(named, c.named);
    EXPECT_EQ(streams.out(), c.out);
    EXPECT_EQ(streams.err(), c.err);
    EXPECT_EQ(unit.calls, c.calls);
  }
  // Both units exist although both runs failed: the failure concerns the cache and does not undo
  // the creation.
  EXPECT_EQ(controller(3)["units"].size(), 2u);
}

}  // namespace
