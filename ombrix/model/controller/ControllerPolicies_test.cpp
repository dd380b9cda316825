// The controller's drive policies on simulated controllers.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ombrix/model/controller/ControllerCommandTest.h"
#include "hwsim/Json.h"

namespace {

using ctrltest::ControllerCommandTest;
using ctrltest::Outcome;
using ctrltest::TestController;
using nlohmann::json;

class ControllerPolicies : public ControllerCommandTest {
 protected:
  // Runs one policy operation with the words that follow its attribute.
  Outcome call(const std::function<void(std::stringstream&)>& operation,
               const std::string& rest = "") {
    fetest::CapturedStreams streams;
    Outcome outcome;
    std::stringstream words(rest);
    try {
      operation(words);
    } catch (const QZ_Exception& e) {
      outcome.code = e.getCode() != 0 ? e.getCode() : ~0u;
      outcome.message = e.getMessage();
    }
    outcome.out = streams.out();
    return outcome;
  }
  void makeController(int id, int generation) {
    fetest::CapturedStreams quiet;
    controller = std::make_unique<TestController>(id, generation);
  }
  json params(int id) { return CmlSimTest::controller(id)["params"]; }
  json autoDetect(int id) { return CmlSimTest::controller(id).value("autoDetect", json::array()); }
};

TEST_F(ControllerPolicies, CoercionFactorTakesOneToFifty) {
  build(json::array({besk(0, 8), arvo(1)}), 0, 8);
  const struct {
    const char* word;
    unsigned code;
  } rows[] = {{"dcf=0", 151},  {"dcf=51", 151}, {"dcf=5x", 151},
              {"dcf=", 151},   {"dcf=-5", 151}, {"dcf=99999999999999999999", 151},
              {"dcf=50", 0},   {"dcf=050", 0},  {"drvcoercionfactor=7", 0}};
  for (const auto& row : rows) {
    const Outcome o =
        call([&](std::stringstream& w) { controller->setDriveCoercionFactor(w, row.word); });
    EXPECT_EQ(row.code, o.code) << row.word;
    if (row.code != 0) {
      EXPECT_EQ("", o.out) << row.word;
    }
  }
  EXPECT_EQ(7000000000u, params(0)["coercion"].get<uint64_t>());
  EXPECT_EQ("Setting Drive Coercion Factor on /c0 to [7] ... Done.\n",
            call([&](std::stringstream& w) { controller->setDriveCoercionFactor(w, "dcf=7"); }).out);
  EXPECT_EQ(31u, call([&](std::stringstream& w) { controller->setDriveCoercionFactor(w, "dcf=7"); },
                      " more")
                     .code);

  Outcome shown = run("show dcf");
  EXPECT_EQ("/c0 Drive Coercion Factor = 7\n", shown.out);
  EXPECT_EQ(56u, run("show drvcoercionfactor x").code);

  makeController(1, 3);
  EXPECT_EQ(24u, call([&](std::stringstream& w) { controller->setDriveCoercionFactor(w, "dcf=7"); })
                     .code);
}

TEST_F(ControllerPolicies, SpinupAndStaggerLimitsByGeneration) {
  json seven = besk(0, 6, {{"archWord", 0x100}, {"ports", 128}});
  json eight = besk(1, 8, {{"ports", 128}});
  useControllers(json::array({seven, eight}));
  const struct {
    int id;
    int generation;
    const char* word;
    bool stagger;
    unsigned code;
  } rows[] = {
      {0, 7, "spinup=128", false, 0},   {1, 8, "spinup=128", false, 33},
      {1, 8, "spinup=16", false, 0},    {1, 8, "spinup=0", false, 33},
      {0, 7, "spinup=4294967297", false, 33},
      {0, 7, "stagger=0", true, 0},     {0, 7, "stagger=-1", true, 33},
      {0, 7, "stagger=60", true, 0},    {1, 8, "stagger=7", true, 33},
      {1, 8, "stagger=6", true, 0},     {1, 8, "stagger=4294967296", true, 33},
      // Only the whole value is a number: nothing is sent for any of these.
      {1, 8, "stagger=6x", true, 33},   {1, 8, "stagger=2junk", true, 33},
      {1, 8, "stagger=", true, 33},     {1, 8, "stagger=+1", true, 33},
      {1, 8, "spinup=4x", false, 33},   {1, 8, "spinup=+4", false, 33},
      {0, 7, "spinup=-4294967295", false, 33}, {1, 8, "spinup=", false, 33},
  };
  for (const auto& row : rows) {
    makeController(row.id, row.generation);
    const Outcome o = call([&](std::stringstream&) {
      if (row.stagger)
        controller->setStaggerTime(row.word);
      else
        controller->setSpinupsAllowed(row.word);
    });
    EXPECT_EQ(row.code, o.code) << row.word << " " << row.generation;
  }
  EXPECT_EQ(16, params(1)["spinups"].get<int>());
  EXPECT_EQ(6, params(1)["staggerTime"].get<int>());
  EXPECT_EQ(60, params(0)["staggerTime"].get<int>());
  EXPECT_EQ((std::vector<std::string>{
                "Set Number Spinups Allowed(controller=0, spinups allowed=128): Success",
                "Set Number Spinups Allowed(controller=1, spinups allowed=16): Success",
                "Set Stagger Time(controller=0, stagger time=0): Success",
                "Set Stagger Time(controller=0, stagger time=60): Success",
                "Set Stagger Time(controller=1, stagger time=6): Success",
            }),
            auditTexts());
  const Outcome o = call([&](std::stringstream&) { controller->setSpinupsAllowed("spinup=2"); });
  EXPECT_EQ("Setting Disk Spinup Policy on /c1 to [2] ... Done.\n", o.out);
}

TEST_F(ControllerPolicies, SpinupFailurePrintsFailedBeforeTheLibraryText) {
  build(json::array({besk(0, 8, {{"ports", 4}})}), 0, 8);
  // More drives than the controller has ports: the library refuses.
  const Outcome o = call([&](std::stringstream&) { controller->setSpinupsAllowed("spinup=5"); });
  EXPECT_EQ(~0u, o.code);
  EXPECT_EQ("Setting Disk Spinup Policy on /c0 to [5] ... Failed.\n", o.out);
  EXPECT_EQ((std::vector<std::string>{
                "Set Number Spinups Allowed(controller=0, spinups allowed=5): Failed"}),
            auditTexts());
}

TEST_F(ControllerPolicies, SpinupAndStaggerTexts) {
  useControllers(json::array({besk(0, 8, {{"spinups", 255}, {"staggerTime", 0}}),
                              besk(1, 8, {{"spinups", 4}, {"staggerTime", 0}}),
                              besk(2, 8, {{"spinups", 255}, {"staggerTime", 3}}), arvo(3)}));
  const struct {
    int id;
    int generation;
    const char* out;
  } rows[] = {
      {0, 8, "/c0 Disk Spinup Policy = Disabled\n/c0 Spinup Stagger Time Policy (sec) = N/A\n"},
      {1, 8, "/c1 Disk Spinup Policy = 4\n/c1 Spinup Stagger Time Policy (sec) = 0\n"},
      {2, 8, "/c2 Disk Spinup Policy = Disabled\n/c2 Spinup Stagger Time Policy (sec) = 3\n"},
      {3, 3,
       "/c3 Disk Spinup Policy = Not Supported\n/c3 Spinup Stagger Time Policy (sec) = Not Supported\n"},
  };
  for (const auto& row : rows) {
    makeController(row.id, row.generation);
    EXPECT_EQ(row.out, run("show spinup stagger").out) << row.id;
  }
}

TEST_F(ControllerPolicies, JbodExport) {
  useControllers(json::array({besk(0, 8), besk(1, 10)}));
  makeController(0, 8);
  const struct {
    const char* word;
    unsigned code;
    const char* out;
  } rows[] = {
      {"exportjbod=on", 0, "Enabling JBOD Export Policy on /c0... Done.\n"},
      {"exportjbod=ON", 33, ""},
      {"exportjbod=onx", 33, ""},
      {"exportjbod=off", 0, "Disabling JBOD Export Policy on /c0... Done.\n"},
  };
  for (const auto& row : rows) {
    const Outcome o = call([&](std::stringstream&) { controller->setExportJbod(row.word); });
    EXPECT_EQ(row.code, o.code) << row.word;
    EXPECT_EQ(row.out, o.out) << row.word;
  }
  EXPECT_EQ(0, params(0)["0x403/17"].get<int>());
  call([&](std::stringstream&) { controller->setExportJbod("exportjbod=on"); });
  EXPECT_EQ(1, params(0)["0x403/17"].get<int>());
  EXPECT_EQ("/c0 JBOD Export Policy = on\n", run("show exportjbod").out);

  makeController(1, 10);
  EXPECT_EQ(24u, call([&](std::stringstream&) { controller->setExportJbod("exportjbod=on"); }).code);
}

class PortLists : public ControllerPolicies {
 protected:
  void SetUp() override {
    ControllerPolicies::SetUp();
    json b = besk(0, 8, {{"ports", 16}});
    for (int p : {1, 2, 5}) b["drives"].push_back(drive(p));
    build(json::array({b, arvo(1)}), 0, 8);
  }
  Outcome autoDetectCommand(const std::string& attribute, const std::string& rest) {
    return call([&](std::stringstream& w) { controller->setAutoDetect(w, attribute); }, rest);
  }
};

TEST_F(PortLists, AutoDetectOnPortsAndDisks) {
  Outcome o = autoDetectCommand("autodetect=on", " disk=0-3:5");
  EXPECT_EQ(0u, o.code) << o.message;
  EXPECT_EQ("Setting Auto-Detect on /c0 to [on] for port [0,3] and for disk [1,2,5]... Done.\n", o.out);
  EXPECT_EQ(json::array({0, 1, 2, 3, 5}), autoDetect(0));

  o = autoDetectCommand("autodetect=on", " DISK=7 disk=9:8");
  EXPECT_EQ(0u, o.code) << o.message;
  EXPECT_EQ("Setting Auto-Detect on /c0 to [on] for port [7]...  for port [7,8,9]... Done.\n", o.out);
  EXPECT_EQ(json::array({0, 1, 2, 3, 5, 7, 8, 9}), autoDetect(0));

  o = autoDetectCommand("autodetect=off", " disk=5");
  EXPECT_EQ("Setting Auto-Detect on /c0 to [off] for disk [5]... Done.\n", o.out);
}

TEST_F(PortLists, MalformedAndRepeatedListsAreRefused) {
  const struct {
    const char* rest;
    unsigned code;
  } rows[] = {
      {" disk=0:0", 8},     {" disk=0-2:1", 8},  {" disk=3-", 143},   {" disk=3::4", 143},
      {" disk=x", 143},     {" disk=200", 143},  {" disk=:3", 143},   {" disk=1-:3", 143},
      {" disk=1-2-3", 143}, {" disk=3 disk=3", 8}, {" disk=", 143},
      // A range too long to expand is refused by its numbers alone.
      {" disk=0-99999999999999999999", 143},
      {" port=3", 31},      {"", 31},
  };
  for (const auto& row : rows) {
    const Outcome o = autoDetectCommand("autodetect=on", row.rest);
    EXPECT_EQ(row.code, o.code) << row.rest;
    if (row.code != 31 || std::string(row.rest).empty() == false) {
      EXPECT_NE(std::string::npos, o.out.find(" ...Failed.\n")) << row.rest << o.out;
    }
  }
  EXPECT_EQ(json::array(), autoDetect(0));
  EXPECT_EQ(31u, autoDetectCommand("autodetect=maybe", " disk=1").code);
}

TEST_F(PortLists, ListsLongerThanTheControllerHoldsAreRefused) {
  std::string list = "1";
  for (int i = 0; i < 127; ++i) list += ':' + std::to_string(i % 2 == 0 ? 2 : 1);
  // 128 pieces: the repeated ports are what is refused.
  EXPECT_EQ(8u, autoDetectCommand("autodetect=on", " disk=" + list).code);
  EXPECT_EQ(143u, autoDetectCommand("autodetect=on", " disk=" + list + ":3").code);
}

TEST_F(PortLists, PortAboveTheAddressRangeReachesTheLibrary) {
  const Outcome o = autoDetectCommand("autodetect=on", " disk=127:128");
  EXPECT_EQ(~0u, o.code);
  EXPECT_EQ(json::array(), autoDetect(0));
}

TEST_F(PortLists, EveryPortWithAll) {
  const Outcome o = autoDetectCommand("autodetect=on", " disk=all");
  EXPECT_EQ(0u, o.code) << o.message;
  EXPECT_EQ("Setting Auto-Detect on /c0 to [on] for all disks/ports... Done.\n", o.out);
  EXPECT_EQ(16u, autoDetect(0).size());
}

TEST_F(PortLists, AllPortsAreNotGuessedWhenTheyCannotBeListed) {
  // The library lists no ports of a generation it does not serve.
  useControllers(json::array({besk(0, 9, {{"ports", 16}})}));
  modeltest::BareController handBuilt("c0", 0, 8);
  const Outcome o =
      call([&](std::stringstream& w) { handBuilt.setAutoDetect(w, "autodetect=on"); }, " disk=all");
  EXPECT_NE(0u, o.code);
  EXPECT_EQ("Setting Auto-Detect on /c0 to [on] ...Failed.\n", o.out);
  EXPECT_EQ(json::array(), autoDetect(0));
}

TEST_F(PortLists, OlderFamilyIsRefused) {
  makeController(1, 3);
  EXPECT_EQ(24u, autoDetectCommand("autodetect=on", " disk=1").code);
}

}  // namespace
