// Drive selection and option checks of the root processor on the default
// simulated system, through a test processor that the root processor runs:
// controller 0 has four drives without enclosure, controller 1 an
// enclosure (252) of twelve drives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CmdObject.h"
#include "CpController.h"
#include "CpFactory.h"
#include "DocumentTree.h"
#include "FrameworkModelTestSupport.h"
#include "KeyValue.h"
#include "PhysicalDevice.h"
#include "RVCliRootCp.h"
#include "TokenCodes.h"

namespace {

using frameworktest::addOption;
using frameworktest::objectCommand;
using nlohmann::ordered_json;

constexpr std::uint16_t kTestCpid = 13;   // CPIDs no processor serves
constexpr std::uint16_t kCheckCpid = 55;
constexpr int kAll = TOKEN_OBJ_ALL;
constexpr int kQuestion = 0xCCCC;
constexpr int kNone = 65535;

// Selects the drives of the command and lists them as "enclosure:slot";
// every row is shown.
struct SelectingProcessor : RVCliRootCp {
  int process(CpController* cp, ParsedObject* command) override {
    showDetailAlways = 1;
    ArrayList<PhysicalDevice*> selected(4);
    const int status = selectDrives(cp, dynamic_cast<CmdObject*>(command), &selected);
    json::Array drives;
    for (std::uint32_t i = 0; i < selected.getCount(); ++i) {
      std::uint16_t enclosure = 0;
      std::uint8_t slot = 0;
      selected.get(i)->getEnclosureDeviceId(&enclosure);
      selected.get(i)->getSlotNumber(&slot);
      drives.insert(json::TrivialType_T<std::string>(std::to_string(enclosure) + ":" +
                                                     std::to_string(slot)));
    }
    if (status == 0) (*responseObject)["Drives"] = drives;
    return status;
  }
};

// Answers the option checks as a response.
struct CheckingProcessor : RVCliRootCp {
  int process(CpController*, ParsedObject* command) override {
    KeyValueLookup options(dynamic_cast<CmdObject*>(command)->getKeyValues());
    (*responseObject)["Drive list"] = json::TrivialType_T<long>(checkDriveList(&options));
    (*responseObject)["VD list"] = json::TrivialType_T<long>(checkVdList(&options));
    return 0;
  }
};

template <class X>
CommandProcessor* make(unsigned short) {
  return new X;
}

class DriveSelection : public frameworktest::ManagerTest {
 protected:
  static void SetUpTestSuite() {
    CpSubFactory::getInstance()->registerCreator(
        kTestCpid, makeFunctor(static_cast<CpCreator*>(nullptr), &make<SelectingProcessor>));
    CpSubFactory::getInstance()->registerCreator(
        kCheckCpid, makeFunctor(static_cast<CpCreator*>(nullptr), &make<CheckingProcessor>));
  }
};

struct Selection {
  const char* name;
  int controller;
  std::vector<int> enclosures;
  std::vector<int> slots;
  int status;
  const char* drives;  // JSON array, null when nothing is selected
  const char* rows;    // JSON array of "Detailed Status", null for none
};

TEST_F(DriveSelection, PathsSelectTheirDrivesAndReportTheMissingOnes) {
  static const Selection kCases[] = {
      {"one slot in an enclosure", 1, {252}, {3}, 0, R"(["252:3"])", nullptr},
      {"a slot list in reverse", 1, {252}, {5, 2}, 0, R"(["252:2","252:5"])", nullptr},
      {"one of two slots missing", 1, {252}, {3, 20}, 0, R"(["252:3"])",
       R"([{"Drive":"/c1/e252/s20","Status":"Failure","ErrCd":255,"ErrMsg":"Drive not found"}])"},
      {"every slot of the enclosure", 1, {252}, {kAll}, 0,
       R"(["252:0","252:1","252:2","252:3","252:4","252:5","252:6","252:7","252:8","252:9","252:10","252:11"])",
       nullptr},
      {"every slot of every enclosure", 1, {kAll}, {kAll}, 0,
       R"(["252:0","252:1","252:2","252:3","252:4","252:5","252:6","252:7","252:8","252:9","252:10","252:11"])",
       nullptr},
      {"a slot of every enclosure", 1, {kAll}, {7}, 0, R"(["252:7"])", nullptr},
      {"the only enclosure given as ?", 1, {kQuestion}, {2}, 0, R"(["252:2"])", nullptr},
      {"an enclosure the controller has not", 1, {7}, {1, 2}, 255, nullptr,
       R"([{"Drive":"/c1/e7/s1","Status":"Failure","ErrCd":255,"ErrMsg":"Enclosure 7 not found"},
           {"Drive":"/c1/e7/s2","Status":"Failure","ErrCd":255,"ErrMsg":"Enclosure 7 not found"}])"},
      {"every slot of an enclosure the controller has not", 1, {7}, {kAll}, 255, nullptr,
       R"([{"Drive":"/c1/e7/sALL","Status":"Failure","ErrCd":255,"ErrMsg":"Enclosure 7 not found"}])"},
      {"no drive outside the enclosure", 1, {kNone}, {kAll}, 255, nullptr,
       R"([{"Drive":"/c1/sALL","Status":"Failure","ErrCd":255,"ErrMsg":"Drives not found"}])"},
      {"a drive without enclosure", 0, {kNone}, {1}, 0, R"(["65535:1"])", nullptr},
      {"every drive without enclosure", 0, {kNone}, {kAll}, 0,
       R"(["65535:0","65535:1","65535:2","65535:3"])", nullptr},
      {"a slot without drive", 0, {kNone}, {9}, 255, nullptr,
       R"([{"Drive":"/c0/s9","Status":"Failure","ErrCd":255,"ErrMsg":"Drive not found"}])"},
  };
  for (const Selection& c : kCases) {
    SCOPED_TRACE(c.name);
    CmdObject* command = objectCommand(TOKEN_SHOW, kTestCpid, static_cast<std::uint8_t>(c.controller));
    for (int e : c.enclosures) addOption(command, TOKEN_OBJ_ENCLOSURE, e);
    for (int s : c.slots) addOption(command, TOKEN_OBJ_SLOT, s);
    int status = -7;
    ordered_json documents = run({command}, &status);
    EXPECT_EQ(status, c.status);
    ASSERT_EQ(documents.size(), 1u) << documents.dump(1);
    const ordered_json& commandStatus = documents[0]["Command Status"];
    EXPECT_EQ(commandStatus["Controller"], c.controller);
    if (c.drives != nullptr) {
      EXPECT_EQ(commandStatus["Status"], "Success");
      EXPECT_EQ(documents[0]["Response Data"]["Drives"], ordered_json::parse(c.drives));
    } else {
      EXPECT_EQ(commandStatus["Status"], "Failure");
      EXPECT_EQ(commandStatus["Description"], "No drive found!");
      EXPECT_FALSE(documents[0].contains("Response Data"));
    }
    if (c.rows != nullptr) {
      EXPECT_EQ(commandStatus["Detailed Status"], ordered_json::parse(c.rows));
    } else {
      EXPECT_FALSE(commandStatus.contains("Detailed Status")) << commandStatus.dump(1);
    }
  }
}

TEST_F(DriveSelection, DriveAndVirtualDriveListChecks) {
  struct Check {
    const char* name;
    std::vector<std::pair<int, int>> pairs;  // enclosure, slot
    std::vector<int> vds;
    long drives;
    long vdList;
  };
  static const Check kChecks[] = {
      {"no lists", {}, {}, 1, 1},
      {"drives present", {{252, 0}, {252, 11}}, {}, 1, 1},
      {"a drive absent", {{252, 0}, {252, 30}}, {}, 0, 1},
      {"? resolved to the only enclosure", {{kQuestion, 4}}, {}, 1, 1},
      {"virtual drives present", {}, {0, 1}, 1, 1},
      {"a virtual drive absent", {}, {0, 9}, 1, 0},
      {"all virtual drives", {}, {kAll}, 1, 1},
  };
  for (const Check& c : kChecks) {
    SCOPED_TRACE(c.name);
    CmdObject* command = objectCommand(TOKEN_SHOW, kCheckCpid, 1);
    for (const auto& [enclosure, slot] : c.pairs) {
      addOption(command, TOKEN_OBJ_PD, slot);
      addOption(command, TOKEN_OBJ_ENCLOSURE, enclosure);
    }
    for (int vd : c.vds) addOption(command, TOKEN_OBJ_VD, vd);
    int status = -7;
    ordered_json documents = run({command}, &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0]["Response Data"]["Drive list"], c.drives);
    EXPECT_EQ(documents[0]["Response Data"]["VD list"], c.vdList);
  }
}

}  // namespace
