// The manager built from the management library on simulated controllers.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ombrix/ControllerMgr.h"
#include "hwsim/Json.h"
#include "ombrix/model/controller/Enclosure.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

using cmltest::CmlSimTest;
using nlohmann::json;

class ControllerMgrLibrary : public CmlSimTest {
 protected:
  // A generation 6 controller with one SAF-TE enclosure at the position
  // given, drives on ports 0 and 1 (the second in the enclosure's slot 1).
  static json numberedController(int id, int position) {
    json c = besk(id, 6, {{"enclosureProtocol", 0}});
    json inSlot = drive(1);
    inSlot["enclosure"] = position;
    inSlot["slot"] = 1;
    c["drives"] = {drive(0), inSlot};
    c["enclosures"] = {{{"position", position},
                        {"protocol", "safte"},
                        {"slots", 4},
                        {"fans", {{{"status", "00000000"}}}},
                        {"powerSupplies", {{{"status", "00000000"}}}},
                        {"tempSensors", {{{"status", "00002F00"}}}},
                        {"alarms", {{{"status", "00000000"}}}}}};
    return c;
  }
};

// The message of the lookup's failure, "" when it finds the controller.
std::string lookupError(const ControllerMgr& mgr, const std::string& name) {
  try {
    mgr.getController(name);
  } catch (const QZ_Exception& error) {
    return error.getMessage();
  }
  return "";
}

std::string enclosureError(const ControllerMgr& mgr, const std::string& name) {
  try {
    (void)mgr.getEnclosure(name);  // only its failure is looked at
  } catch (const QZ_Exception& error) {
    return error.getMessage();
  }
  return "";
}

const char kAbsent[] = "Error: (CLI:003) Specified controller does not exist.\n";

TEST_F(ControllerMgrLibrary, NoControllersGivesAnEmptyManager) {
  useControllers(json::array());
  testing::internal::CaptureStderr();
  std::unique_ptr<ControllerMgr> mgr(new ControllerMgr());
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
  EXPECT_EQ(kAbsent, lookupError(*mgr, "c0"));
}

// A controller whose object cannot be built (a generation without a
// controller class, a failed first reading) is left out, the manager
// built; naming it raises that failure, not absence: the controller is
// there.
TEST_F(ControllerMgrLibrary, LeftOutControllerIsNamedByItsFailure) {
  const std::string incompatible =
      "Error: (CLI:004) Firmware not compatible, please make sure you are running corresponding "
      "firmware & software.\n";
  const std::string unreadable = "(0x03:0x010C): Parameter index does not exist \n";
  json mirrored = besk(0, 8);
  mirrored["drives"] = {drive(0), drive(1)};
  mirrored["units"] = {unitOf(0, 2, {member(0), member(1)})};
  struct Case {
    const char* name;
    json controller;
    json hook;
    std::string failure;
    // What the manager reports as it is built: a controller without a
    // class once a run; an unreadable one only to a command that reaches it.
    std::string reported;
  } cases[] = {
      {"generation 9", besk(0, 9), nullptr, incompatible, incompatible + "\n\n"},
      {"its unit list cannot be read", mirrored, {{"qzParam", "0x3/3"}, {"fwError", "0x010C"}, {"count", 1}},
       unreadable, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useControllers(json::array({c.controller, besk(1, 8)}));
    if (!c.hook.is_null()) addHook(c.hook);
    testing::internal::CaptureStderr();
    std::unique_ptr<ControllerMgr> mgr(new ControllerMgr());
    EXPECT_EQ(c.reported, testing::internal::GetCapturedStderr());
    EXPECT_EQ(c.failure, lookupError(*mgr, "c0"));
    EXPECT_EQ("", lookupError(*mgr, "c1"));
    EXPECT_EQ(kAbsent, lookupError(*mgr, "c2"));
  }
}

// A controller whose object cannot be built is left out with its
// enclosures; the other controller and its enclosure keep their names. An
// enclosure not found may be one of the left-out controller's: its failure
// answers, not "does not exist".
TEST_F(ControllerMgrLibrary, EnclosuresOfALeftOutControllerAreLeftOut) {
  useControllers(json::array({numberedController(0, 0), numberedController(1, 2)}));
  // The unit list cannot be read: the controller object cannot be built.
  addHook({{"qz", 0}, {"qzParam", "0x3/3"}, {"fwError", "0x010C"}, {"count", 1}});
  testing::internal::CaptureStderr();
  std::unique_ptr<ControllerMgr> mgr;
  unsigned code = 0;
  try {
    mgr.reset(new ControllerMgr());
  } catch (const QZ_Exception& error) {
    code = error.getCode();
  }
  // Nothing is said of it until a command reaches it.
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
  ASSERT_TRUE(mgr) << "CLI error " << code;
  EXPECT_EQ("(0x03:0x010C): Parameter index does not exist \n", lookupError(*mgr, "c0"));
  EXPECT_EQ("", lookupError(*mgr, "c1"));
  EXPECT_EQ("(0x03:0x010C): Parameter index does not exist \n", enclosureError(*mgr, "e0"));
  EXPECT_NE(nullptr, mgr->getEnclosure("e1"));
  // Both controllers' enclosures were looked for: one past them does not
  // exist, whatever was left out.
  EXPECT_EQ(QZ_Exception(112u).getMessage(), enclosureError(*mgr, "e2"));
}

// Of several controllers left out, the one that holds the enclosure named
// answers with its own failure, not the first one's.
TEST_F(ControllerMgrLibrary, AnEnclosureOfALeftOutControllerIsAnsweredByItsOwner) {
  useControllers(
      json::array({numberedController(0, 0), numberedController(1, 2), numberedController(2, 1)}));
  addHook({{"qz", 1}, {"qzParam", "0x3/3"}, {"fwError", "0x010C"}, {"count", 1}});
  addHook({{"qz", 2}, {"qzParam", "0x3/3"}, {"errno", "EIO"}, {"count", 1}});
  testing::internal::CaptureStderr();
  std::unique_ptr<ControllerMgr> mgr(new ControllerMgr());
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
  EXPECT_NE(nullptr, mgr->getEnclosure("e0"));
  EXPECT_EQ("(0x03:0x010C): Parameter index does not exist \n", enclosureError(*mgr, "e1"));
  EXPECT_EQ("(0x09:0x0005): Input/output error\n", enclosureError(*mgr, "e2"));
  EXPECT_EQ(QZ_Exception(112u).getMessage(), enclosureError(*mgr, "e3"));
}

// A numbered enclosure that could not be read keeps its number and raises
// the reading's failure when named, the others keeping their names; a
// numbered list that could not be read at all leaves every later number
// unknown, so no later enclosure is given one. The listing keeps a row for
// each, with the reason.
TEST_F(ControllerMgrLibrary, NumberedEnclosuresThatCouldNotBeReadKeepTheirPlaces) {
  const std::string unreadable = "(0x03:0x010C): Parameter index does not exist \n";
  const struct {
    const char* what;
    json hook;
    std::string e0, e1;  // the lookup's failure, "" when found
    std::string rows;
  } cases[] = {
      {"the first enclosure's INQUIRY", {{"qz", 0}, {"qzScsi", "0x12"}, {"fwError", "0x010C"}, {"count", 1}},
       unreadable, "",
       "e0            The enclosure /e0 could not be read: (0x03:0x010C): Parameter index does not exist\n"
       "e1            4      1       1     1        1        \n"},
      {"the first controller's attachment codes", {{"qz", 0}, {"qzParam", "0x8/4"}, {"fwError", "0x010C"}},
       unreadable, unreadable,
       "/c0           The enclosures of /c0 could not be listed: (0x03:0x010C): Parameter index does not exist\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    useControllers(json::array({numberedController(0, 0), numberedController(1, 2)}));
    addHook(c.hook);
    std::unique_ptr<ControllerMgr> mgr(new ControllerMgr());
    auto failureOf = [&](const std::string& name) {
      try {
        EXPECT_NE(nullptr, mgr->getEnclosure(name));
      } catch (const QZ_Exception& error) {
        return error.getMessage();
      }
      return std::string();
    };
    EXPECT_EQ(c.e0, failureOf("e0"));
    EXPECT_EQ(c.e1, failureOf("e1"));
    testing::internal::CaptureStdout();
    mgr->showEnclosures();
    const std::string shown = testing::internal::GetCapturedStdout();
    const std::string header =
        "\nEncls         Slots  Drives  Fans  TSUnits  PSUnits  \n"
        "-----------------------------------------------------\n";
    EXPECT_EQ(header + c.rows, shown);
  }
}

// An enclosure list of a controller whose enclosures are named by path that
// fails at one position (its probe could not be read) keeps
// the enclosures it found: the listing names the failure in that
// enclosure's row and shows the others. The addresses the list gives carry
// the protocol it read: making them reads nothing more.
TEST_F(ControllerMgrLibrary, APathListThatFailsKeepsTheEnclosuresItFound) {
  json c = besk(0, 8, {{"enclosureProtocol", 0}});
  json enclosure = numberedController(0, 0)["enclosures"][0];
  c["enclosures"] = {enclosure, enclosure};
  c["enclosures"][1]["position"] = 2;
  useControllers(json::array({c}));
  // The first position's probe (its inquiry), as the list is built.
  addHook({{"qz", 0}, {"qzControl", "0x108"}, {"qzOpcode", "0x10"}, {"qzScsi", "0x12"}, {"fwError", "0x010C"},
           {"count", 1}});
  std::unique_ptr<ControllerMgr> mgr(new ControllerMgr());
  testing::internal::CaptureStdout();
  mgr->showEnclosures();
  EXPECT_EQ("\nEnclosure     Slots  Drives  Fans  TSUnits  PSUnits  Alarms   \n"
            "--------------------------------------------------------------\n"
            "/c0/e0        The enclosure /c0/e0 could not be read: (0x03:0x010C): Parameter index does not exist\n"
            "/c0/e2        4      0       1     1        1        1        \n",
            testing::internal::GetCapturedStdout());
}

}  // namespace
