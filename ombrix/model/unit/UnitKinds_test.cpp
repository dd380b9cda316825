// The unit kinds: what each takes at creation in both syntaxes and the
// checks before a unit is created, their identities and the operations they
// refuse, and the migration sources they refuse.
#include <list>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ombrix/mgmt/testing/CmlTestSupport.h"
#include "hwsim/Json.h"
#include "ombrix/model/unit/LogicalDisk.h"
#include "ombrix/model/unit/LogicalDiskJBOD.h"
#include "ombrix/model/unit/LogicalDiskRaid0.h"
#include "ombrix/model/unit/LogicalDiskRaid1.h"
#include "ombrix/model/unit/LogicalDiskRaid10.h"
#include "ombrix/model/unit/LogicalDiskRaid5.h"
#include "ombrix/model/unit/LogicalDiskRaid50.h"
#include "ombrix/model/unit/LogicalDiskRaid6.h"
#include "ombrix/model/unit/LogicalDiskSingle.h"
#include "ombrix/model/unit/LogicalDiskSpare.h"
#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/tests/FrontendTestSupport.h"
#include "ombrix/tests/ModelTestSupport.h"

namespace {

using fetest::CapturedStreams;
using nlohmann::json;

// A controller whose background-verify answer the test chooses.
class KindController : public modeltest::BareController {
 public:
  // Background verify counts as not supported unless a test passes 1, so the shared controllers
  // leave auto-verify off by default.
  KindController(const std::string& name, int number, int generationCode, int basicVerify = 0)
      : BareController(name, number, generationCode) {
    basicVerifySupported = basicVerify;
  }
};

// Builds a unit to be created, with its kind's defaults already set by the constructor. An unknown
// word records a failure and gives null, so a new kind has to be added here before a table can
// name it.
std::unique_ptr<LogicalDisk> newKind(const std::string& kind, Controller* controller) {
  if (kind == "raid0") return std::make_unique<LogicalDiskRaid0>(controller);
  if (kind == "raid1") return std::make_unique<LogicalDiskRaid1>(controller);
  if (kind == "raid10") return std::make_unique<LogicalDiskRaid10>(controller);
  if (kind == "raid5") return std::make_unique<LogicalDiskRaid5>(controller);
  if (kind == "raid50") return std::make_unique<LogicalDiskRaid50>(controller);
  if (kind == "raid6") return std::make_unique<LogicalDiskRaid6>(controller);
  if (kind == "spare") return std::make_unique<LogicalDiskSpare>(controller);
  if (kind == "single") return std::make_unique<LogicalDiskSingle>(controller);
  if (kind == "jbod") return std::make_unique<LogicalDiskJBOD>(controller);
  ADD_FAILURE() << "no kind " << kind;
  return nullptr;
}

// The creation fields of a unit in one line.
std::string fields(const LogicalDisk& unit) {
  // The text is compared as a whole, so one table row checks all these fields at once. A change of
  // a default therefore shows up in every row that relies on it.
  std::ostringstream text;
  text << "d=";
  // Empty before the first drive and a comma after it, so drives 0, 1, 2 print as "d=0,1,2" and an
  // empty list as "d=".
  const char* separator = "";
  for (int drive : unit.driveList) {
    text << separator << drive;
    separator = ",";
  }
  // The unary plus promotes a small integer field to int; a stream would print a character-sized
  // one as a character instead of a number.
  text << " s=" << unit.stripeCode << " g=" << unit.groupSize << " scan=" << unit.rescan
       << " wc=" << +unit.writeCache << " rc=" << unit.readCachePolicy << " av=" << +unit.autoVerify
       << " ecc=" << +unit.ignoreEcc << " nq=" << +unit.noQueuing << " rr=" << unit.rapidRecovery
       << " n=" << unit.newName << " dz=" << unit.dizuduzu << " v=";
  separator = "";
  for (uint64_t size : unit.volumeSizes) {
    // The first zero ends the list, since unused entries are zero. The shift by 20 bits divides by
    // 1048576, so "v0=300", stored as 314572800, prints as 300.
    if (size == 0) break;
    text << separator << (size >> 20);
    separator = ":";
  }
  return text.str();
}

// Turns the outcome of an action into a number for the tables: the CLI code of the exception, or 0
// when nothing was thrown. An exception made from a text alone also carries code 0, so this tells
// apart CLI errors and not library failures. Exceptions of another type pass through and fail the
// test.
unsigned refusal(const std::function<void()>& action) {
  try {
    action();
  } catch (const QZ_Exception& e) {
    return e.getCode();
  }
  return 0;
}

// Controllers 0 (generation 8), 1 (6), 2 (4), each with drives on ports 0
// to 12: SAS but 10 and 11 SATA, 12 flagged unusable; controller 3 of the
// older family with drives on its four ports.
class UnitKinds : public cmltest::CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    json all = json::array();
    // The index is the controller's number and the value its generation. Both must agree with the
    // KindController members below, or a unit would be checked under rules that do not fit the
    // simulated hardware behind it.
    const int archIds[] = {8, 6, 4};
    for (int id = 0; id < 3; ++id) {
      json c = besk(id, archIds[id], {{"ports", 16}, {"maxCreateDrives", 16}, {"maxUnits", 32}});
      for (int p = 0; p <= 12; ++p) {
        json d = drive(p, 1000000);
        d["connection"] = (p == 10 || p == 11) ? 1 : 7;
        // The flagged drive on port 12 and the missing one on port 13 produce the two numbers in
        // the row that names "disk=11-13"; drive 11 is usable and not listed.
        if (p == 12) d["flags"] = 1;
        c["drives"].push_back(d);
      }
      all.push_back(c);
    }
    json older = arvo(3);
    for (int p = 0; p < 4; ++p) older["drives"].push_back(drive(p, 1000000));
    all.push_back(older);
    // Comes last because the simulation is given the complete set of controllers, drives included.
    useControllers(all);
  }

  // A generation other than 8, 6 or 4 gives the older family's controller, so a mistyped number in
  // a table row would run there without a warning.
  KindController* byGeneration(int generation) {
    switch (generation) {
      case 8: return &gen8;
      case 6: return &gen6;
      case 4: return &gen4;
      default: return &gen3;
    }
  }

  // The second argument is the number under which SetUp adds the simulated controller: "c1" is
  // number 1 of generation 6. The test uses it to look up that controller's units.
  KindController gen8{"c0", 0, 8};
  KindController gen6{"c1", 1, 6};
  KindController gen4{"c2", 2, 4};
  KindController gen3{"c3", 3, 3};
};

// One command line for one kind. The fields text counts just for an accepted line, while the
// output is compared for refused lines too, because a notice may be printed before the error.
struct CreateCase {
  const char* kind;
  int generation;
  bool old;            // the older syntax ("createunit")
  const char* words;
  unsigned code;       // 0: accepted
  const char* fields;  // when accepted
  const char* out;
};

// Each row runs the parser and then the check before creation, and the code is that of whichever
// threw first. A word the kind does not know is refused by the parser, 57 in the new syntax and 16
// in the old one; a wrong number of drives gives 10 from the check.
TEST_F(UnitKinds, CreationAttributesAndChecks) {
  const char* kRrrLine = "Rapid RAID Recovery is not supported for this array type.\n";
  // How to read the fields: s is the stripe code, where 16K is 5, 64K is 7, 128K is 8, 256K is 9
  // and 1024K is 11, so a doubling adds one. Without a stripe word a RAID-5 has 9 on the newer
  // generations and 7 on generation 3. rc is 2 by default, 1 after "nordcache" and 0 after
  // "rdcachebasic". A RAID-50 of twelve drives without a group word ends with g=4, though its
  // default is 3, and "group=5" fails because 12 is no multiple of 5.
  const CreateCase cases[] = {
      // RAID-5, told whole; the name keeps its capitals.
      {"raid5", 4, false, "disk=0-2 STRIPE=64 Name=Data1", 0,
       "d=0,1,2 s=7 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=0 n=Data1 dz= v=", ""},
      {"raid5", 4, false, "disk=0-1", 10, "", ""},
      {"raid5", 4, false, "disk=0-2 stripe=32", 27, "", ""},
      {"raid5", 4, false, "disk=0-2 stripe=48", 27, "", ""},
      {"raid5", 3, false, "disk=0-2", 0,
       "d=0,1,2 s=7 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=0 n= dz= v=", ""},
      {"raid5", 3, false, "disk=0-2 stripe=32", 27, "", ""},
      {"raid5", 3, false, "disk=0-2 stripe=256", 27, "", ""},
      {"raid5", 3, false, "disk=0-2 autoverify", 29, "", ""},
      {"raid5", 3, false, "disk=0-2 noqpolicy", 29, "", ""},
      {"raid5", 4, false, "disk=0-2 vol=10:20", 0,
       "d=0,1,2 s=9 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=0 n= dz= v=10:20", ""},
      {"raid5", 3, false, "disk=0-2 vol=10:20", 57, "", ""},
      {"raid5", 8, false, "disk=0-2 v0=300", 0,
       "d=0,1,2 s=9 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=0 n= dz= v=300", ""},
      // A later list writes from the first entry and leaves the rest.
      {"raid5", 8, false, "disk=0-2 vol=1:2:3 vol=7", 0,
       "d=0,1,2 s=9 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=0 n= dz= v=7:2:3", ""},
      {"raid5", 4, false, "disk=0-2 rapidrecovery=all", 57, "", ""},
      {"raid5", 8, false, "disk=0-2 rrr=rebuild", 0,
       "d=0,1,2 s=9 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=3 n= dz= v=", ""},
      {"raid5", 8, false, "disk=0-2 rapidrecovery=sometimes", 11, "", ""},
      {"raid5", 8, false, "disk=0-2 frobnicate", 57, "", ""},
      {"raid5", 8, false,
       "disk=0-2 nocache nordcache autoverify noqpolicy ignoreecc dizuduzu=perform noscan", 0,
       "d=0,1,2 s=9 g=0 scan=0 wc=0 rc=1 av=1 ecc=1 nq=1 rr=0 n= dz=perform v=", ""},
      {"raid5", 8, false, "disk=0-2 nowrcache rdcachebasic autoverify noautoverify", 0,
       "d=0,1,2 s=9 g=0 scan=1 wc=0 rc=0 av=0 ecc=0 nq=0 rr=0 n= dz= v=", ""},
      // Drive lists accumulate; a later stripe replaces an earlier one.
      {"raid5", 8, false, "disk=0:1 disk=2 stripe=16 stripe=64", 0,
       "d=0,1,2 s=7 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=0 n= dz= v=", ""},
      {"raid5", 8, false, "disk=0-2 name=ABCDEFGHIJKLMNOPQRST", 0,
       "d=0,1,2 s=9 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=0 n=ABCDEFGHIJKLMNOPQRST dz= v=", ""},
      {"raid5", 8, false, "disk=0-2 name=ABCDEFGHIJKLMNOPQRSTU", 101, "", ""},
      {"raid5", 8, false, "disk=0-2:10", 139, "", ""},
      {"raid5", 6, false, "disk=11-13", 144, "", "The following drive(s) cannot be used [12, 13].\n"},
      {"raid5", 8, true, "p0-2 k16 noscan nocache autoverify ignoreecc", 0,
       "d=0,1,2 s=5 g=0 scan=0 wc=0 rc=2 av=1 ecc=1 nq=0 rr=0 n= dz= v=", ""},
      {"raid5", 8, true, "P0-2 K64", 0,
       "d=0,1,2 s=7 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=0 n= dz= v=", ""},
      {"raid5", 8, true, "p0-2 nordcache", 16, "", ""},
      {"raid5", 8, true, "p0-2 k48", 27, "", ""},
      // RAID-0: two drives or more, the rapid-recovery notice, no ECC word
      // in the older syntax.
      {"raid0", 8, false, "disk=0:1 rapidrecovery=all", 0,
       "d=0,1 s=9 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=1 n= dz= v=", kRrrLine},
      {"raid0", 4, false, "disk=0:1 rrr=all", 0,
       "d=0,1 s=9 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=1 n= dz= v=", kRrrLine},
      {"raid0", 8, false, "disk=0", 10, "", ""},
      {"raid0", 3, false, "disk=0:1 stripe=128", 0,
       "d=0,1 s=8 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=1 n= dz= v=", ""},
      {"raid0", 3, false, "disk=0:1 stripe=1024", 0,
       "d=0,1 s=11 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=1 n= dz= v=", ""},
      {"raid0", 3, false, "disk=0:1 stripe=32", 27, "", ""},
      {"raid0", 3, false, "disk=0:1 ignoreecc", 29, "", ""},
      {"raid0", 8, false, "disk=0:1 stripe=128", 27, "", ""},
      {"raid0", 8, true, "p0-1 k64 noscan nocache autoverify", 0,
       "d=0,1 s=7 g=0 scan=0 wc=0 rc=2 av=1 ecc=0 nq=0 rr=1 n= dz= v=", ""},
      {"raid0", 8, true, "p0-1 ignoreecc", 16, "", ""},
      // RAID-1: two drives, no stripe.
      {"raid1", 8, false, "disk=0:1", 0,
       "d=0,1 s=0 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=0 n= dz= v=", ""},
      {"raid1", 8, false, "disk=0:1 stripe=64", 57, "", ""},
      {"raid1", 8, false, "disk=0-2", 10, "", ""},
      {"raid1", 3, false, "disk=0:1 ignoreecc", 29, "", ""},
      {"raid1", 8, true, "p0:1 ignoreecc nocache", 0,
       "d=0,1 s=0 g=0 scan=1 wc=0 rc=2 av=0 ecc=1 nq=0 rr=0 n= dz= v=", ""},
      {"raid1", 8, true, "p0:1 k64", 16, "", ""},
      // RAID-10: an even count from four.
      {"raid10", 8, false, "disk=0-4", 10, "", ""},
      {"raid10", 8, false, "disk=0-5", 0,
       "d=0,1,2,3,4,5 s=9 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=0 n= dz= v=", ""},
      {"raid10", 3, false, "disk=0-3 stripe=64", 0,
       "d=0,1,2,3 s=7 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=0 n= dz= v=", ""},
      {"raid10", 3, false, "disk=0-3 stripe=16", 27, "", ""},
      // RAID-50: groups of 3 to 16, two groups at least.
      {"raid50", 6, false, "disk=0-11", 0,
       "d=0,1,2,3,4,5,6,7,8,9,10,11 s=9 g=4 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=0 n= dz= v=", ""},
      {"raid50", 6, false, "disk=0-11 group=6", 0,
       "d=0,1,2,3,4,5,6,7,8,9,10,11 s=9 g=6 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=0 n= dz= v=", ""},
      {"raid50", 6, false, "disk=0-5", 0,
       "d=0,1,2,3,4,5 s=9 g=3 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=0 n= dz= v=", ""},
      {"raid50", 6, false, "disk=0-11 group=5", 10, "", ""},
      {"raid50", 6, false, "disk=0-11 group=17", 30, "", ""},
      {"raid50", 6, false, "disk=0-11 group=03", 30, "", ""},
      {"raid50", 6, false, "disk=0-11 group=+4", 30, "", ""},
      {"raid50", 6, false, "disk=0-6", 10, "", ""},
      {"raid50", 6, false, "disk=0-18", 10, "", ""},
      {"raid50", 6, false, "disk=0-4", 10, "", ""},
      {"raid50", 6, false, "disk=0-11 stripe=32", 27, "", ""},
      {"raid50", 6, true, "p0-11 g6 k64", 0,
       "d=0,1,2,3,4,5,6,7,8,9,10,11 s=7 g=6 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=0 n= dz= v=", ""},
      {"raid50", 6, true, "p0-11 g2", 30, "", ""},
      // RAID-6: above generation 4, five drives, 64K or 256K.
      {"raid6", 4, false, "disk=0-4", 29, "", ""},
      {"raid6", 3, false, "disk=0-3", 29, "", ""},
      {"raid6", 6, false, "disk=0-3", 10, "", ""},
      {"raid6", 6, false, "disk=0-4 stripe=16", 27, "", ""},
      {"raid6", 8, false, "disk=0-4 stripe=64", 0,
       "d=0,1,2,3,4 s=7 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=0 n= dz= v=", ""},
      // Spare: one drive and few words.
      {"spare", 8, false, "disk=4 name=hot", 0,
       "d=4 s=0 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=1 n=hot dz= v=", ""},
      {"spare", 8, false, "disk=4 rapidrecovery=all", 0,
       "d=4 s=0 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=1 n= dz= v=", kRrrLine},
      {"spare", 8, false, "disk=4:5", 10, "", ""},
      {"spare", 8, false, "disk=4 stripe=64", 57, "", ""},
      {"spare", 8, false, "disk=4 nocache", 57, "", ""},
      {"spare", 8, false, "disk=4 dizuduzu=balance", 57, "", ""},
      {"spare", 8, false, "disk=4 v0=10", 57, "", ""},
      {"spare", 3, false, "disk=2 autoverify", 29, "", ""},
      {"spare", 8, true, "p4 noscan autoverify", 0,
       "d=4 s=0 g=0 scan=0 wc=1 rc=2 av=1 ecc=0 nq=0 rr=1 n= dz= v=", ""},
      {"spare", 8, true, "p4 nocache", 16, "", ""},
      // Single disk and JBOD.
      {"single", 8, false, "disk=4 dizuduzu=balance nordcache noqpolicy", 0,
       "d=4 s=0 g=0 scan=1 wc=1 rc=1 av=0 ecc=0 nq=1 rr=1 n= dz=balance v=", ""},
      {"single", 8, false, "disk=4:5", 10, "", ""},
      {"single", 8, false, "disk=4 ignoreecc", 57, "", ""},
      {"single", 8, false, "disk=4 vol=10", 57, "", ""},
      {"single", 3, false, "disk=2 noqpolicy", 29, "", ""},
      {"single", 8, true, "p4 nocache", 0,
       "d=4 s=0 g=0 scan=1 wc=0 rc=2 av=0 ecc=0 nq=0 rr=1 n= dz= v=", ""},
      {"jbod", 8, false, "disk=10 nocache rrr=all", 0,
       "d=10 s=0 g=0 scan=1 wc=0 rc=2 av=0 ecc=0 nq=0 rr=1 n= dz= v=", kRrrLine},
      {"jbod", 8, false, "disk=10 nordcache", 57, "", ""},
      {"jbod", 8, false, "disk=10 rdcachebasic", 57, "", ""},
      {"jbod", 8, false, "disk=10 dizuduzu=balance", 57, "", ""},
      {"jbod", 8, false, "disk=0", 141, "", ""},
      {"jbod", 3, false, "disk=2 noqpolicy", 29, "", ""},
      {"jbod", 8, true, "p10 ignoreecc", 16, "", ""},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message, since the assertions below are the same lines for the
    // whole table.
    SCOPED_TRACE(std::string(c.kind) + " gen " + std::to_string(c.generation) + ": " + c.words);
    const size_t unitsBefore = controller(byGeneration(c.generation)->getId())["units"].size();
    // A new unit for each row, as words write into the unit and drive lists accumulate. It is
    // built before the streams are captured, so the output compared below comes from parsing and
    // checking alone.
    std::unique_ptr<LogicalDisk> unit = newKind(c.kind, byGeneration(c.generation));
    ASSERT_NE(unit, nullptr);
    CapturedStreams streams;
    std::stringstream words(c.words);
    // When the parser throws, the check after it is skipped. The return value of 1 is compared
    // just where a call came back, and a refused row is judged by its code.
    const unsigned code = refusal([&] {
      if (c.old)
        EXPECT_EQ(unit->parseOldCreateOptions(words), 1);
      else
        EXPECT_EQ(unit->parseCreateOptions(words), 1);
      EXPECT_EQ(unit->checkCreateParameters(), 1);
    });
    EXPECT_EQ(code, c.code);
    // A refused unit may be half filled, since words before the bad one have taken effect, so its
    // fields are not compared.
    if (c.code == 0) {
      EXPECT_EQ(fields(*unit), c.fields);
    }
    EXPECT_EQ(streams.out(), c.out);
    // Parsing and checking change nothing on the controller.
    EXPECT_EQ(controller(byGeneration(c.generation)->getId())["units"].size(), unitsBefore);
  }
}

// Covers the branches of setCreationDefaults that decide auto-verify: supported, not supported,
// older family and a failed reading. The default is taken in the constructor, so building a unit
// is enough to test it.
TEST_F(UnitKinds, AutoVerifyDefaultFollowsTheControllersBackgroundVerify) {
  // Has the number and generation of gen8 but answers that background verify is supported; that
  // answer is the one difference between the two expectations in the loop.
  KindController verifying{"c0", 0, 8, 1};
  {
    CapturedStreams streams;
    for (const char* kind : {"raid0", "raid1", "raid10", "raid5", "raid50", "raid6", "spare",
                             "single", "jbod"}) {
      EXPECT_EQ(newKind(kind, &verifying)->autoVerify, 1) << kind;
      EXPECT_EQ(newKind(kind, &gen8)->autoVerify, 0) << kind;
    }
    EXPECT_EQ(streams.out(), "");
  }
  // The older family is not asked.
  KindController olderVerifying{"c3", 3, 3, 1};
  // Generation 3 is not above the older family's number, so the whole reading is skipped and the
  // controller's answer of 1 has no effect.
  EXPECT_EQ(LogicalDiskRaid5(&olderVerifying).autoVerify, 0);
  // A failed reading leaves the policy off and unanswered, without a word:
  // only a creation that takes the default says so (and fails).
  addHook({{"qzParam", "0x840C/4"}, {"fwError", "0x010C"}});
  CapturedStreams streams;
  // With the hook in place the state read fails while the controller still says it supports
  // background verify, so the default stays open. The hook has to come after the loop above, which
  // needs the same read to work.
  LogicalDiskRaid5 unit(&verifying);
  EXPECT_EQ(unit.autoVerify, 0);
  EXPECT_TRUE(unit.autoVerifyUnanswered);
  EXPECT_EQ(streams.out(), "");
}

// Shows what the constructors leave before any word is parsed, hence the empty drive list in each
// row. RAID-5 appears twice because its default stripe depends on the generation: code 9 on
// generation 8 and code 7 on generation 3.
TEST_F(UnitKinds, CreationDefaults) {
  const struct {
    const char* kind;
    int generation;
    const char* fields;
  } cases[] = {
      {"raid0", 8, "d= s=9 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=1 n= dz= v="},
      {"raid1", 8, "d= s=0 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=0 n= dz= v="},
      {"raid10", 8, "d= s=9 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=0 n= dz= v="},
      {"raid5", 8, "d= s=9 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=0 n= dz= v="},
      {"raid5", 3, "d= s=7 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=0 n= dz= v="},
      {"raid50", 8, "d= s=9 g=3 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=0 n= dz= v="},
      {"raid6", 8, "d= s=9 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=0 n= dz= v="},
      {"spare", 8, "d= s=0 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=1 n= dz= v="},
      {"single", 8, "d= s=0 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=1 n= dz= v="},
      {"jbod", 8, "d= s=0 g=0 scan=1 wc=1 rc=2 av=0 ecc=0 nq=0 rr=1 n= dz= v="},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fields(*newKind(c.kind, byGeneration(c.generation))), c.fields) << c.kind;
  LogicalDiskRaid6 raid6(&gen8);
  EXPECT_EQ(raid6.parityCount, 2);
  LogicalDiskRaid50 raid50(&gen8);
  // Tells a default group size from a typed one; both kinds of answer start at 3.
  EXPECT_EQ(raid50.groupGiven, 0);
  EXPECT_EQ(raid50.getGroupSize(true), 3);
  raid50.parseGroupWord("g16");
  EXPECT_EQ(raid50.groupGiven, 1);
  EXPECT_EQ(raid50.getGroupSize(true), 16);
  // Parsing "g16" changes the answer for true to 16 and leaves the answer for false at 3, so
  // callers must choose the argument with care.
  EXPECT_EQ(raid50.getGroupSize(false), 3);
}

// Existing units: identity, and the operations each kind refuses or
// answers itself.
TEST_F(UnitKinds, ExistingUnitsAndTheirRefusals) {
  const CmlAddress at = unit(0, 1);
  // The loops below pick rows by index: 0 is RAID-0, 1 is RAID-1, 6 the spare, 7 the single disk
  // and 8 the JBOD. A new row belongs at the end, or those indexes have to change with it.
  const struct {
    std::unique_ptr<LogicalDisk> unit;
    int type;
    const char* typeName;
    int redundant;
  } kinds[] = {
      {std::make_unique<LogicalDiskRaid0>(&gen8, "u1", 1, at), 0, "RAID-0", 0},
      {std::make_unique<LogicalDiskRaid1>(&gen8, "u1", 1, at), 2, "RAID-1", 1},
      {std::make_unique<LogicalDiskRaid10>(&gen8, "u1", 1, at), 6, "RAID-10", 1},
      {std::make_unique<LogicalDiskRaid5>(&gen8, "u1", 1, at), 5, "RAID-5", 1},
      {std::make_unique<LogicalDiskRaid50>(&gen8, "u1", 1, at), 8, "RAID-50", 1},
      {std::make_unique<LogicalDiskRaid6>(&gen8, "u1", 1, at), 7, "RAID-6", 1},
      {std::make_unique<LogicalDiskSpare>(&gen8, "u1", 1, at), 13, "SPARE", 0},
      {std::make_unique<LogicalDiskSingle>(&gen8, "u1", 1, at), 11, "SINGLE", 0},
      {std::make_unique<LogicalDiskJBOD>(&gen8, "u1", 1, at), 15, "JBOD", 0},
  };
  for (const auto& k : kinds) {
    EXPECT_EQ(k.unit->unitType, k.type);
    EXPECT_EQ(k.unit->typeName, k.typeName);
    EXPECT_EQ(k.unit->redundant, k.redundant) << k.typeName;
    EXPECT_EQ(k.unit->name, "u1");
    EXPECT_EQ(k.unit->unitNumber, 1);
    // Compared as hex text, so a mismatch prints readable bytes.
    EXPECT_EQ(cmltest::hexOf(k.unit->address), cmltest::hexOf(at));
  }

  // The kinds without data to rebuild.
  for (int i : {0, 6, 7, 8}) {
    LogicalDisk& u = *kinds[i].unit;
    // A drive is named in the command, so the refusal is not due to a missing word. The calls
    // after it take no words and must refuse by themselves as well.
    std::stringstream words("p5");
    EXPECT_EQ(refusal([&] { u.runRebuildCommand(words); }), 25u) << u.typeName;
    EXPECT_EQ(refusal([&] { u.setIgnoreEcc(true); }), 25u) << u.typeName;
    // The text form answers with a dash where the setter throws, so showing the policy of such a
    // unit is no failure.
    EXPECT_EQ(u.ignoreEccText(), "-") << u.typeName;
    EXPECT_EQ(refusal([&] { u.startRebuild(false); }), 25u) << u.typeName;
    EXPECT_EQ(refusal([&] { u.resumeRebuild(); }), 25u) << u.typeName;
    EXPECT_EQ(refusal([&] { u.pauseRebuild(); }), 25u) << u.typeName;
  }
  // Without a stripe.
  for (int i : {1, 6, 7, 8}) EXPECT_EQ(kinds[i].unit->stripeText(), "-") << kinds[i].typeName;
  // The spare is left out of this loop: it also shows a dash for its stripe, but asking it for the
  // code throws, as tested further down.
  for (int i : {1, 7, 8}) {
    EXPECT_EQ(kinds[i].unit->getStripeCode(false), 0) << kinds[i].typeName;
    EXPECT_EQ(kinds[i].unit->getStripeCode(true), 0) << kinds[i].typeName;
  }
  // Group sizes: only a RAID-50 has one.
  for (const auto& k : kinds) {
    // For an existing unit the answer for true is 0 even on a RAID-50, unlike the unit to be
    // created above, which answers 3. The answer for false is 3 there and 0 for the other kinds.
    EXPECT_EQ(k.unit->getGroupSize(true), 0) << k.typeName;
    EXPECT_EQ(k.unit->getGroupSize(false), k.type == 8 ? 3 : 0) << k.typeName;
  }
  // The spare refuses what needs data on the unit.
  LogicalDisk& spare = *kinds[6].unit;
  EXPECT_EQ(refusal([&] { (void)spare.getStripeCode(true); }), 25u);
  EXPECT_EQ(refusal([&] { spare.getWriteCache(true); }), 25u);
  EXPECT_EQ(spare.cacheText(), "-");
  EXPECT_EQ(refusal([&] { spare.showDizuduzu(); }), 25u);
  EXPECT_EQ(refusal([&] { spare.setDizuduzu("balance"); }), 25u);
  {
    CapturedStreams streams;
    // The progress line is printed first and completed with "Failed." before the error leaves the
    // call, so both the code and the output are checked. The inner block keeps the capture to this
    // one call.
    EXPECT_EQ(refusal([&] { spare.flushCache(); }), 25u);
    EXPECT_EQ(streams.out(), "Flushing write-cache on unit /c0/u1 ...Failed.\n");
  }
  // The older family verifies no RAID-0, spare or JBOD unit.
  const CmlAddress olderAt = unit(3, 0);
  LogicalDiskRaid0 olderRaid0(&gen3, "u0", 0, olderAt);
  LogicalDiskSpare olderSpare(&gen3, "u0", 0, olderAt);
  LogicalDiskJBOD olderJbod(&gen3, "u0", 0, olderAt);
  // The casts give the list a single element type; the three classes alone would not let the
  // compiler deduce one.
  for (LogicalDisk* u : {static_cast<LogicalDisk*>(&olderRaid0), static_cast<LogicalDisk*>(&olderSpare),
                         static_cast<LogicalDisk*>(&olderJbod)}) {
    // Made anew for each unit, because a command reads its words out of the stream and the next
    // unit would find it empty.
    std::stringstream words("start");
    // Error 29 is the one the older family gives for what it does not support, as opposed to 25,
    // which the kinds above give on generation 8.
    EXPECT_EQ(refusal([&] { u->runVerifyCommand(words); }), 29u) << u->typeName;
  }
  // Holds for the whole test: the refusals and the plain answers above are given without a command
  // reaching a controller. A call added to this test that reads the hardware would break this
  // line.
  EXPECT_TRUE(cmltest::PortSpy::instance().nothingSent());
}

// Migration sources each target refuses before it reads anything.
TEST_F(UnitKinds, MigrationSourcesRefused) {
  // All five sources share one address. That is enough here, as the targets judge them by kind.
  const CmlAddress at = unit(0, 1);
  LogicalDiskJBOD jbod(&gen8, "u1", 1, at);
  LogicalDiskSpare spare(&gen8, "u1", 1, at);
  LogicalDiskRaid5 raid5(&gen8, "u1", 1, at);
  LogicalDiskRaid1 raid1(&gen8, "u1", 1, at);
  LogicalDiskSingle single(&gen8, "u1", 1, at);

  // RAID-1 and the single disk are missing here because they accept far fewer sources and are
  // tested separately below.
  for (const char* kind : {"raid0", "raid10", "raid5", "raid50", "raid6"}) {
    for (LogicalDisk* source : {static_cast<LogicalDisk*>(&jbod), static_cast<LogicalDisk*>(&spare)}) {
      std::unique_ptr<LogicalDisk> target = newKind(kind, &gen8);
      // The target has no drives at all, which would give 10 in the check before creation. Getting
      // 45 shows that the source is judged first, the order checkRaidMigration keeps.
      EXPECT_EQ(refusal([&] { target->checkMigration(source); }), 45u) << kind << " from " << source->typeName;
    }
  }
  // A mirror is made from a single disk only; a single disk from a mirror.
  for (LogicalDisk* source : {static_cast<LogicalDisk*>(&raid5), static_cast<LogicalDisk*>(&jbod),
                              static_cast<LogicalDisk*>(&raid1)}) {
    // A mirror source is refused as well, so the rule is not just about JBOD and spare units.
    LogicalDiskRaid1 target(&gen8);
    EXPECT_EQ(refusal([&] { target.checkMigration(source); }), 45u) << source->typeName;
  }
  for (LogicalDisk* source : {static_cast<LogicalDisk*>(&raid5), static_cast<LogicalDisk*>(&single),
                              static_cast<LogicalDisk*>(&jbod)}) {
    // A single disk cannot come from another single disk either; the mirror, the one source
    // accepted, is tested with MigrationChecks.
    LogicalDiskSingle target(&gen8);
    EXPECT_EQ(refusal([&] { target.checkMigration(source); }), 45u) << source->typeName;
  }
  // A spare or JBOD unit is no target at all.
  std::stringstream words("disk=3");
  // Both steps have to refuse, the parser and the check, since either can be called without the
  // other. The word "disk=3" is one the RAID kinds take, so 45 is about the target and not the
  // word.
  LogicalDiskSpare spareTarget(&gen8);
  EXPECT_EQ(refusal([&] { spareTarget.parseMigrateOptions(&raid5, words); }), 45u);
  EXPECT_EQ(refusal([&] { spareTarget.checkMigration(&raid5); }), 45u);
  LogicalDiskJBOD jbodTarget(&gen8);
  EXPECT_EQ(refusal([&] { jbodTarget.parseMigrateOptions(&raid5, words); }), 45u);
  EXPECT_EQ(refusal([&] { jbodTarget.checkMigration(&raid5); }), 45u);
}

// Controller 0 of generation 8 with drives on ports 0 to 9: unit 0 a
// single disk on port 5, unit 1 a mirror on ports 6 and 7.
class MigrationChecks : public cmltest::CmlSimTest {
 protected:
  // Puts real units behind the two sources, so that a check can compare drives with what the
  // simulated controller holds. Ports 0 to 4, 8 and 9 stay free for drives to be added.
  void SetUp() override {
    CmlSimTest::SetUp();
    json c = besk(0, 8, {{"maxCreateDrives", 16}});
    for (int p = 0; p < 10; ++p) {
      json d = drive(p, 1000000);
      // The same connection on all drives keeps the refusal of mixed drives, error 139 in the
      // creation table, out of these cases.
      d["connection"] = 7;
      c["drives"].push_back(d);
    }
    c["units"] = {{{"number", 0}, {"kind", 11}, {"port", 5}, {"unitCapacity", 1000000}},
                  unitOf(1, 2, {member(6), member(7)})};
    useControllers(json::array({c}));
  }
  // Must stay above the two units: members are built in the order they are declared, and both
  // units take a pointer to this controller.
  KindController gen8{"c0", 0, 8};
  LogicalDiskSingle single{&gen8, "u0", 0, unit(0, 0)};
  LogicalDiskRaid1 mirror{&gen8, "u1", 1, unit(0, 1)};
};

// The target's lists as the migration words leave them: the source's
// drives and the drives the migration adds.
TEST_F(MigrationChecks, CountsTheSourcesDrivesWithTheAddedOnes) {
  // The count is source drives plus added ones. A single disk on 5 with 8 makes the two a mirror
  // needs, and with 8 and 9 it makes three, hence 10. For RAID-10 drives 6, 7 and 8 are an odd
  // count, and RAID-6 needs five, so two added drives fail and three pass. RAID-0 passes with the
  // mirror's own two.
  const struct {
    const char* kind;
    LogicalDisk* source;
    std::list<int> source_drives;
    std::list<int> added;
    std::list<int> excluded;
    // 0 means accepted. 47 is for an excluded drive that is not one of the source's, here 4
    // against 6 and 7; 144 is for port 12, which has no drive in this setup.
    unsigned code;
  } cases[] = {
      // A single disk and one added drive make a mirror.
      {"raid1", &single, {5}, {8}, {}, 0},
      {"raid1", &single, {5}, {8, 9}, {}, 10},
      {"raid1", &single, {5}, {}, {}, 10},
      // A mirror and one added drive make a RAID-5.
      {"raid5", &mirror, {6, 7}, {8}, {}, 0},
      {"raid5", &mirror, {6, 7}, {}, {}, 10},
      {"raid0", &mirror, {6, 7}, {}, {}, 0},
      {"raid10", &mirror, {6, 7}, {8}, {}, 10},
      {"raid10", &mirror, {6, 7}, {8, 9}, {}, 0},
      {"raid6", &mirror, {6, 7}, {0, 1}, {}, 10},
      {"raid6", &mirror, {6, 7}, {0, 1, 2}, {}, 0},
      // Excluded drives must be the source's.
      {"raid5", &mirror, {6, 7}, {8}, {7}, 0},
      {"raid5", &mirror, {6, 7}, {8}, {4}, 47},
      // An added drive that is not there.
      {"raid5", &mirror, {6, 7}, {12}, {}, 144},
      // A mirror becomes a single disk without a pre-creation check.
      {"single", &mirror, {6, 7}, {}, {}, 0},
      {"single", &single, {5}, {}, {}, 45},
  };
  for (const auto& c : cases) {
    std::unique_ptr<LogicalDisk> target = newKind(c.kind, &gen8);
    // The lists are filled by hand in the shape parseMigrateWords leaves them, with source drives
    // and added drives apart, so the check is tested without the parser.
    target->sourceDrives = c.source_drives;
    target->driveList = c.added;
    target->excludedDrives = c.excluded;
    CapturedStreams streams;
    // The inner comparison is reached just when the check returns; a refusal leaves it out and is
    // judged by the code.
    EXPECT_EQ(refusal([&] { EXPECT_EQ(target->checkMigration(c.source), 1); }), c.code)
        << c.kind << " from " << c.source->typeName << " adding " << c.added.size();
  }
  // Still the two units from SetUp, so the checks, accepted ones included, created nothing and
  // removed nothing.
  EXPECT_EQ(controller(0)["units"].size(), 2u);
}

// Controller 0 of generation 8 with drives on ports 0 to 9: unit 0 a
// RAID-5 of 64K stripes on ports 0 to 2, unit 1 a RAID-0 of 128K stripes
// on ports 3 and 4, unit 2 a mirror on ports 5 and 6.
class MigrationTakeOver : public cmltest::CmlSimTest {
 protected:
  // The two stripes differ from the 256K default of a new unit on generation 8, so a stripe that
  // was taken over cannot be mistaken for the default. The mirror is given none. Ports 7 to 9 are
  // left free for the migration words.
  void SetUp() override {
    CmlSimTest::SetUp();
    json c = besk(0, 8, {{"maxCreateDrives", 16}});
    for (int p = 0; p < 10; ++p) c["drives"].push_back(drive(p, 1000000));
    json raid5 = unitOf(0, 5, {member(0), member(1), member(2)});
    raid5["stripe"] = 7;
    json raid0 = unitOf(1, 0, {member(3), member(4)});
    raid0["stripe"] = 8;
    c["units"] = {raid5, raid0, unitOf(2, 2, {member(5), member(6)})};
    useControllers(json::array({c}));
  }
  // Declared before the units that point to it, for the order of declaration is the order of
  // construction.
  KindController gen8{"c0", 0, 8};
  LogicalDiskRaid5 raid5{&gen8, "u0", 0, unit(0, 0)};
  LogicalDiskRaid0 raid0{&gen8, "u1", 1, unit(0, 1)};
  LogicalDiskRaid1 mirror{&gen8, "u2", 2, unit(0, 2)};
};

// A migration keeps the source's stripe size and tells the operating
// system of the result unless told not to; what the words say wins.
TEST_F(MigrationTakeOver, StripeAndOsNoticeComeFromTheSource) {
  const struct {
    const char* kind;
    LogicalDisk* source;
    const char* words;
    // The stripe the target must end with. The typed "stripe=256" wins over the source's 64K
    // because the words are read after the take-over.
    unsigned stripe;
    // 1 unless "noscan" was typed: the flag comes from the source and the word sets it to 0.
    int rescan;
  } cases[] = {
      {"raid5", &raid5, "disk=8", LogicalDisk::kStripe64K, 1},
      {"raid5", &raid5, "disk=8 noscan", LogicalDisk::kStripe64K, 0},
      {"raid5", &raid5, "disk=8 stripe=256", LogicalDisk::kStripe256K, 1},
      {"raid0", &raid0, "disk=8", LogicalDisk::kStripe128K, 1},
      {"raid6", &raid5, "disk=7:8", LogicalDisk::kStripe64K, 1},
      // A mirror has no stripe: the target keeps its own default.
      {"raid5", &mirror, "disk=8", LogicalDisk::kStripe256K, 1},
  };
  for (const auto& c : cases) {
    // Starts from the kind's creation defaults, which is why the case with the mirror as source
    // expects 256K: its answer of 0 does not overwrite the target's code.
    std::unique_ptr<LogicalDisk> target = newKind(c.kind, &gen8);
    std::stringstream words(c.words);
    CapturedStreams streams;
    // Just the parser runs here and no check follows, so the 128K stripe is tested as taken over,
    // without any rule on stripe sizes.
    EXPECT_EQ(refusal([&] { target->parseMigrateOptions(c.source, words); }), 0u) << c.words;
    EXPECT_EQ(target->stripeCode, c.stripe) << c.kind << " from " << c.source->typeName << " " << c.words;
    EXPECT_EQ(target->rescan, c.rescan) << c.kind << " from " << c.source->typeName << " " << c.words;
  }
}

// The factory's kinds: type code 1 is a RAID-1 code as well; a drive
// entry, an empty entry and codes no kind serves give no object.
TEST(UnitKindFactory, KindsByTypeCode) {
  // Generation 3 matters: this test has no simulated controller behind it, and for a newer
  // generation the creation defaults would ask the library for the verify state.
  modeltest::BareController controller("c3", 3, 3);
  const CmlAddress at{{2, 3, 0xFF, 1, 1, 0xFF, 0xFF, 0xFF}};
  // Codes 1 and 2 must give the same kind. Codes 32 and 64 are not in the table, as they exist for
  // existing units and newUnitToCreate has no case for them.
  const struct {
    int code;
    const char* typeName;
  } kinds[] = {{0, "RAID-0"},  {1, "RAID-1"},  {2, "RAID-1"},  {5, "RAID-5"}, {6, "RAID-10"},
               {7, "RAID-6"},  {8, "RAID-50"}, {11, "SINGLE"}, {13, "SPARE"}, {15, "JBOD"}};
  for (const auto& k : kinds) {
    // The factory hands over a plain pointer made with new, so the caller owns the unit and has to
    // delete it.
    std::unique_ptr<LogicalDisk> existing(newUnitOfType(k.code, &controller, "u1", 1, at));
    // Stops the test at a null result, which the lines below would otherwise dereference.
    ASSERT_NE(existing, nullptr) << k.code;
    EXPECT_EQ(existing->typeName, k.typeName);
    EXPECT_EQ(existing->name, "u1");
    EXPECT_EQ(existing->controller, &controller);
    std::unique_ptr<LogicalDisk> toCreate(newUnitToCreate(k.code, &controller));
    ASSERT_NE(toCreate, nullptr) << k.code;
    EXPECT_EQ(toCreate->typeName, k.typeName);
    // Shows that the creation constructor ran and set its defaults.
    EXPECT_EQ(toCreate->rescan, 1) << k.code;
  }
  for (int code : {-1, 3, 4, 12, 14}) {
    // An unknown code is answered with null and no exception, so callers have to test the result.
    // 3, 4, 12 and 14 are gaps between codes in use, and -1 lies below them all.
    EXPECT_EQ(newUnitOfType(code, &controller, "u1", 1, at), nullptr) << code;
    EXPECT_EQ(newUnitToCreate(code, &controller), nullptr) << code;
  }
}

}  // namespace
