// Drive lists of units: parsing, the drives of a unit, the checks before a
// unit is built, and the migration lists.
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/mgmt/testing/CmlTestSupport.h"
#include "hwsim/Json.h"
#include "ombrix/model/unit/LogicalDisk.h"
#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/tests/FrontendTestSupport.h"
#include "ombrix/tests/ModelTestSupport.h"

namespace {

using fetest::CapturedStreams;
using nlohmann::json;

struct ListCase {
  const char* word;
  std::vector<int> drives;  // when accepted
  unsigned code;            // else the refusal
  const char* out;
};

TEST(DriveListParsing, AcceptsAndRefusesLists) {
  const ListCase cases[] = {
      {"p0-3:5", {0, 1, 2, 3, 5}, 0, ""},
      {"p5:1", {1, 5}, 0, ""},
      {"p7", {7}, 0, ""},
      {"p0-1:4-6:9", {0, 1, 4, 5, 6, 9}, 0, ""},
      {"p255", {255}, 0, ""},
      {"p250-255", {250, 251, 252, 253, 254, 255}, 0, ""},
      {"p007", {7}, 0, ""},
      // Ranges must rise.
      {"p3-3", {}, 144, "Disks specified in a range must be in ascending order.\n"},
      {"p4-2", {}, 144, "Disks specified in a range must be in ascending order.\n"},
      // A drive named twice.
      {"p1:1", {}, 8, ""},
      {"p0-3:2", {}, 8, ""},
      // Malformed lists.
      {"p1::2", {}, 144, ""},
      {"p:1", {}, 144, ""},
      {"p1-", {}, 144, ""},
      {"p1:", {}, 144, ""},
      {"px", {}, 144, ""},
      {"p1,2", {}, 144, ""},
      {"p", {}, 144, ""},
      {"", {}, 144, ""},
      {"p-1", {}, 144, ""},
      {"p1--2", {}, 144, ""},
      {"p1-:2", {}, 144, ""},
      {"p1:-2", {}, 144, ""},
      {"p1-2-3", {}, 144, ""},
      {"p 1", {}, 144, ""},
      // Numbers beyond the port numbers are refused as they are read: a
      // huge range is never expanded, a huge number never wraps.
      {"p256", {}, 144, ""},
      {"p0-4294967296", {}, 144, ""},
      {"p0-99999999999999999999", {}, 144, ""},
      {"p4294967297", {}, 144, ""},
      {"p1:18446744073709551617", {}, 144, ""},
  };
  modeltest::BareController controller("c0", 0, 8);
  for (const ListCase& c : cases) {
    modeltest::BareUnit unit(&controller);
    CapturedStreams streams;
    unsigned code = 0;
    try {
      EXPECT_EQ(unit.parseDriveList(c.word), 1) << c.word;
    } catch (const QZ_Exception& e) {
      code = e.getCode();
    }
    EXPECT_EQ(code, c.code) << c.word;
    EXPECT_EQ(streams.out(), c.out) << c.word;
    if (c.code == 0) {
      EXPECT_EQ(unit.driveList, std::list<int>(c.drives.begin(), c.drives.end())) << c.word;
    } else {
      EXPECT_TRUE(unit.driveList.empty()) << c.word << ": a refused list adds nothing";
    }
  }
}

TEST(DriveListParsing, AppendsToWhatTheListHolds) {
  modeltest::BareController controller("c0", 0, 8);
  modeltest::BareUnit unit(&controller);
  unit.parseDriveList("p4:6");
  unit.parseDriveList("p0-1");
  EXPECT_EQ(unit.driveList, (std::list<int>{0, 1, 4, 6}));
  try {
    unit.parseDriveList("p2:6");
    ADD_FAILURE() << "a drive named in an earlier list is named twice";
  } catch (const QZ_Exception& e) {
    EXPECT_EQ(e.getMessage(), "Error: (CLI:008) Invalid ID specified.  Found a specified ID already in use.\n");
  }
  EXPECT_EQ(unit.driveList, (std::list<int>{0, 1, 4, 6})) << "a refused list adds nothing";
}

TEST(DriveListParsing, AListOfMoreThan128ItemsIsRefusedNotCut) {
  modeltest::BareController controller("c0", 0, 8);
  std::string word = "p0";
  for (int i = 1; i < 128; ++i) word += ':' + std::to_string(i);
  modeltest::BareUnit fits(&controller);
  EXPECT_EQ(fits.parseDriveList(word), 1);
  EXPECT_EQ(fits.driveList.size(), 128u);
  modeltest::BareUnit tooMany(&controller);
  try {
    tooMany.parseDriveList(word + ":200");
    ADD_FAILURE() << "the 129th item was dropped";
  } catch (const QZ_Exception& e) {
    EXPECT_EQ(e.getCode(), 144u);
  }
}

// Controller 0 of generation 8 and controller 1 of generation 6, each with
// drives on ports 0 to 5, drive flags marking 2 and 3 unusable; unit 0 of
// controller 0 is a RAID 1 on ports 0 and 1 (so these are not free either).
// On generation 8, 0-3 are SATA and 4-5 SAS, 6 is SATA and 7 SAS behind an
// enclosure; controller 1 has no drive on ports 6 and 7.
class DriveChecks : public cmltest::CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    json g8 = besk(0, 8, {{"ports", 8}, {"maxCreateDrives", 4}});
    json g6 = besk(1, 6, {{"ports", 8}});
    for (int p = 0; p < 6; ++p) {
      json d = drive(p, 1000000);
      d["connection"] = p < 4 ? 1 : 3;
      if (p == 2 || p == 3) d["flags"] = 1;
      g8["drives"].push_back(d);
      json e = drive(p, 1000000);
      if (p == 2 || p == 3) e["flags"] = 1;
      g6["drives"].push_back(e);
    }
    for (int p = 6; p < 8; ++p) {
      json d = drive(p, 1000000);
      d["connection"] = p == 6 ? 5 : 7;
      g8["drives"].push_back(d);
    }
    g8["units"] = {unitOf(0, 2, {member(0), member(1)})};
    useControllers(json::array({g8, g6}));
  }

  // The refusal of checkDrivesUsable on the list, with what it printed.
  unsigned check(modeltest::BareController& controller, const std::string& list, int type,
                 std::string* out) {
    modeltest::BareUnit unit(&controller);
    unit.unitType = type;
    unit.parseDriveList(list);
    CapturedStreams streams;
    unsigned code = 0;
    try {
      EXPECT_EQ(unit.checkDrivesUsable(), 1);
    } catch (const QZ_Exception& e) {
      code = e.getCode();
    }
    *out = streams.out();
    return code;
  }

  modeltest::BareController gen8{"c0", 0, 8};
  modeltest::BareController gen6{"c1", 1, 6};
};

TEST_F(DriveChecks, RefusesWhatCannotBeUsed) {
  const struct {
    modeltest::BareController* controller;
    const char* list;
    int type;
    unsigned code;
    const char* out;
  } cases[] = {
      {&gen8, "p4:5", LogicalDisk::kTypeRaid1, 0, ""},
      {&gen8, "p0:1", LogicalDisk::kTypeRaid1, 144, "The following drive(s) cannot be used [0, 1].\n"},
      {&gen6, "p0:1:4:5", LogicalDisk::kTypeRaid5, 0, ""},
      // Above the most drives of one unit (generation 8) or the ports.
      {&gen8, "p0-4", LogicalDisk::kTypeRaid5, 140, ""},
      {&gen6, "p0-5:7:20:30", LogicalDisk::kTypeRaid5, 144, ""},
      // Flagged drives, then the first empty port ends the walk.
      {&gen6, "p2-5:6", LogicalDisk::kTypeRaid5, 144, "The following drive(s) cannot be used [2, 3, 6].\n"},
      {&gen6, "p2:3:6:7", LogicalDisk::kTypeRaid5, 144, "The following drive(s) cannot be used [2, 3, 6].\n"},
      {&gen6, "p0:6:7", LogicalDisk::kTypeRaid5, 144, "The following drive(s) cannot be used [6].\n"},
      // Interfaces on generation 8.
      {&gen8, "p1:4", LogicalDisk::kTypeRaid1, 139, ""},
      {&gen8, "p6:7", LogicalDisk::kTypeRaid1, 139, ""},
      {&gen8, "p4", LogicalDisk::kTypeJbod, 141, ""},
      {&gen8, "p7", LogicalDisk::kTypeJbod, 141, ""},
      {&gen8, "p6", LogicalDisk::kTypeJbod, 0, ""},
      // Generation 6 does not look at interfaces.
      {&gen6, "p0:4", LogicalDisk::kTypeJbod, 0, ""},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(check(*c.controller, c.list, c.type, &out), c.code) << c.controller->getName() << " " << c.list;
    EXPECT_EQ(out, c.out) << c.list;
  }
}

TEST_F(DriveChecks, DrivesOfAUnitAndMigrationLists) {
  modeltest::BareUnit source(&gen8, "u0", 0, unit(0, 0), LogicalDisk::kTypeRaid1);
  EXPECT_EQ(source.getDriveList(false), (std::list<int>{0, 1}));
  source.driveList = {7};
  EXPECT_EQ(source.getDriveList(true), (std::list<int>{7}));
  const CmlAddressList128 addresses = source.getDriveAddresses();
  ASSERT_EQ(addresses.count, 2u);
  EXPECT_EQ(cmltest::hexOf(addresses.entry[1]), cmltest::hexOf(port(0, 1)));

  modeltest::BareUnit target(&gen8);
  target.excludedDrives = {1};
  EXPECT_EQ(target.checkExcludedDrives(&source), 1);
  target.excludedDrives = {1, 4};
  try {
    target.checkExcludedDrives(&source);
    ADD_FAILURE() << "drive 4 is not in the source unit";
  } catch (const QZ_Exception& e) {
    EXPECT_EQ(e.getCode(), 47u);
  }
  target.excludedDrives = {5};
  target.sourceDrives = {0, 1};
  target.mergedDrives = {0, 1, 4, 5, 6};
  EXPECT_EQ(target.mergedDriveList(), (std::list<int>{4, 6}));

  // A unit that is not there: the library's error.
  modeltest::BareUnit missing(&gen8, "u9", 9, unit(0, 9), LogicalDisk::kTypeRaid1);
  try {
    missing.getDriveList(false);
    ADD_FAILURE() << "no error";
  } catch (const QZ_Exception& e) {
    EXPECT_EQ(e.getCode(), 0u);
    EXPECT_NE(e.getMessage(), "\n");
  }
}

}  // namespace
