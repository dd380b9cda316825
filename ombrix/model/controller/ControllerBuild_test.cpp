// Building a controller object from the library's lists.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ombrix/mgmt/testing/CmlTestSupport.h"
#include "hwsim/Json.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/tests/FrontendTestSupport.h"
#include "ombrix/tests/ModelTestSupport.h"

namespace {

using fetest::CapturedStreams;
using nlohmann::json;

class ControllerBuild : public cmltest::CmlSimTest {
 protected:
  // Builds controller 0; the CLI code or the library text it raised.
  std::unique_ptr<modeltest::BareController> build(int generation, std::string* error,
                                                   std::string* out, std::string* err) {
    CapturedStreams streams;
    std::unique_ptr<modeltest::BareController> made;
    try {
      made.reset(new modeltest::BareController("c0", 0, ctrl(0), generation));
    } catch (const QZ_Exception& e) {
      *error = e.getMessage();
    }
    *out = streams.out();
    *err = streams.err();
    return made;
  }
};

// Type codes no unit kind serves are reported and left out; drive records
// are left out without a word.
TEST_F(ControllerBuild, UnitsOfUnknownTypesAreReported) {
  json c = besk(0, 8);
  for (int p = 0; p < 4; ++p) c["drives"].push_back(drive(p, 1000000));
  json driveEntry = {{"number", 2}, {"kind", 12}, {"port", 2}, {"capacity", 1000000}};
  c["units"] = json::array({unitOf(1, 3, {member(0), member(1)}), driveEntry, unitOf(4, 9, json::array({member(3)}))});
  useControllers(json::array({c}));
  std::string error, out, err;
  auto controller = build(8, &error, &out, &err);
  ASSERT_TRUE(controller) << error;
  EXPECT_EQ(out, "");
  EXPECT_EQ(err,
            "Error: (CLI:018) Invalid unit configuration detected.\n[/c0/u1]\n\n"
            "Error: (CLI:018) Invalid unit configuration detected.\n[/c0/u4]\n\n");
  EXPECT_TRUE(controller->unitMap().empty());
  EXPECT_EQ(controller->basicVerifyFlag(), 1);
  EXPECT_EQ(controller->getGeneration(), 8);
  EXPECT_EQ(cmltest::hexOf(controller->getAddress()), cmltest::hexOf(ctrl(0)));
}

// A unit that cannot be read leaves its controller built: it keeps its name
// and naming it fails with its failure, the unit table names it in its
// row, and the optimal-unit counts, which take it in, fail.
TEST_F(ControllerBuild, AUnitThatCannotBeReadKeepsItsPlace) {
  json c = besk(0, 8);
  for (int p = 0; p < 4; ++p) c["drives"].push_back(drive(p, 1000000));
  c["units"] = json::array({unitOf(0, 2, {member(0), member(1)}), unitOf(1, 2, {member(2), member(3)})});
  useControllers(json::array({c}));
  addHook({{"qzParam", "0x300/9"}, {"fwError", "0x010C"}});
  std::string error, out, err;
  auto controller = build(8, &error, &out, &err);
  ASSERT_TRUE(controller) << error;
  EXPECT_EQ(out + err, "");
  const std::string unreadable = "(0x03:0x010C): Parameter index does not exist \n";
  EXPECT_EQ(controller->unitMap().count("u0"), 0u);
  EXPECT_NE(controller->getUnit("u1"), nullptr);
  const auto failureOf = [](const std::function<void()>& action) {
    try {
      action();
    } catch (const QZ_Exception& e) {
      return e.getMessage();
    }
    return std::string();
  };
  EXPECT_EQ(failureOf([&] { (void)controller->getUnit("u0"); }),
            "The type of /c0/u0 could not be read: (0x03:0x010C): Parameter index does not exist\n");
  EXPECT_EQ(failureOf([&] { controller->showAllUnitStatus(); }), unreadable);
  CapturedStreams streams;
  controller->showUnitTable();
  EXPECT_EQ(streams.out(),
            "\nUnit  UnitType  Status         %RCmpl  %V/I/M  Stripe  Size(GB)  Cache  AVrfy\n" +
                std::string(78, '-') +
                "\nu0    The type of /c0/u0 could not be read: (0x03:0x010C): Parameter index does not exist\n"
                "u1    RAID-1    OK             -       -       -       0.0953674 Ri     OFF    \n");
}

TEST_F(ControllerBuild, ALibraryFailureWhileLoadingEndsTheConstruction) {
  json c = besk(0, 8);
  useControllers(json::array({c}));
  // The unit list.
  addHook({{"qzParam", "0x3/3"}, {"fwError", "0x010C"}});
  std::string error, out, err;
  auto controller = build(8, &error, &out, &err);
  EXPECT_FALSE(controller);
  EXPECT_EQ(error, cmltest::lastErrorText() + "\n");
  EXPECT_NE(error, "\n");
}

// A port count that cannot be read leaves the controller built without
// ports: naming a port, or asking for the port table, names the list's
// failure and fails; the unit table still stands.
TEST_F(ControllerBuild, AnUnreadPortListLeavesTheControllerBuilt) {
  const std::string listFailure =
      "The ports of /c0 could not be listed: (0x03:0x010C): Parameter index does not exist\n";
  for (const int generation : {8, 4}) {
    useControllers(json::array({besk(0, generation)}));
    addHook({{"qzParam", "0x403/3"}, {"fwError", "0x010C"}});
    std::string error, out, err;
    auto controller = build(generation, &error, &out, &err);
    ASSERT_TRUE(controller) << generation << ": " << error;
    EXPECT_EQ(out + err, "") << generation;
    std::string failure;
    bool named = false;
    CapturedStreams streams;
    try {
      (void)controller->getPort("p0");
    } catch (const QZ_Exception& e) {
      failure = e.getMessage();
      named = alreadyNamed(e);
    }
    EXPECT_EQ(failure, "(0x03:0x010C): Parameter index does not exist \n") << generation;
    EXPECT_TRUE(named) << generation;
    EXPECT_EQ(streams.err(), listFailure) << generation;
    CapturedStreams table;
    controller->showPortTable();
    EXPECT_EQ(table.out(), "") << generation;
    EXPECT_EQ(table.err(), listFailure) << generation;
    CapturedStreams units;
    controller->showUnitTable();
    EXPECT_NE(units.out().find("Unit  UnitType"), std::string::npos) << generation;
    EXPECT_EQ(units.err(), "") << generation;
  }
}

// The PHY count is asked on generations above 7, on generation 7 only when
// the firmware carries PHY tables, never below. A count that cannot be read
// leaves the controller built without PHYs: naming one fails with the
// list's failure, named; a controller that never asked has no PHY of that
// name.
TEST_F(ControllerBuild, PhysByGeneration) {
  const std::string unlisted = "(0x03:0x010C): Parameter index does not exist \n";
  const std::string noSuchPhy = QZ_Exception(136u).getMessage();
  const struct {
    const char* what;
    json controller;
    int generation;
    const std::string& phyFailure;
    bool named;
  } cases[] = {
      {"generation 8", besk(0, 8), 8, unlisted, true},
      {"generation 10", besk(0, 10), 10, unlisted, true},
      {"generation 7, level 37", besk(0, 6, {{"archWord", 0x100}, {"compatLevel", 37}}), 7, unlisted, true},
      {"generation 7, level 35", besk(0, 6, {{"archWord", 0x100}, {"compatLevel", 35}}), 7, noSuchPhy, false},
      {"generation 6", besk(0, 6), 6, noSuchPhy, false},
      {"generation 4", besk(0, 4), 4, noSuchPhy, false},
  };
  for (const auto& c : cases) {
    useControllers(json::array({c.controller}));
    addHook({{"qzParam", "0x1/2"}, {"fwError", "0x010C"}});
    std::string error, out, err;
    auto controller = build(c.generation, &error, &out, &err);
    ASSERT_TRUE(controller) << c.what << ": " << error;
    EXPECT_EQ(out + err, "") << c.what;
    std::string failure;
    bool named = false;
    CapturedStreams streams;
    try {
      (void)controller->getPhy("phy0");
    } catch (const QZ_Exception& e) {
      failure = e.getMessage();
      named = alreadyNamed(e);
    }
    EXPECT_EQ(failure, c.phyFailure) << c.what;
    EXPECT_EQ(named, c.named) << c.what;
    EXPECT_EQ(streams.err(), c.named ? "The PHYs of /c0 could not be listed: (0x03:0x010C): Parameter index does not exist\n"
                                     : "")
        << c.what;
  }
}

// An enclosure list that cannot be read leaves the controller without
// enclosures; the controller is built.
TEST_F(ControllerBuild, AFailedEnclosureListIsNoFailure) {
  useControllers(json::array({besk(0, 8)}));
  addHook({{"qzParam", "0x8/2"}, {"fwError", "0x010C"}});
  std::string error, out, err;
  auto controller = build(8, &error, &out, &err);
  ASSERT_TRUE(controller) << error;
  EXPECT_TRUE(controller->enclosureMap().empty());
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
}

TEST_F(ControllerBuild, BasicVerifyInquiry) {
  const struct {
    json controller;
    int generation;
    int flag;
  } cases[] = {
      {besk(0, 8, {{"compatLevel", 36}}), 8, 1},
      {besk(0, 8, {{"compatLevel", 35}}), 8, 0},
      {besk(0, 6, {{"compatLevel", 37}}), 6, 1},
      {besk(0, 4, {{"compatLevel", 37}}), 4, 0},
  };
  for (const auto& c : cases) {
    useControllers(json::array({c.controller}));
    std::string error, out, err;
    auto controller = build(c.generation, &error, &out, &err);
    ASSERT_TRUE(controller) << error;
    EXPECT_EQ(controller->basicVerifyFlag(), c.flag) << c.generation;
    EXPECT_EQ(out, "");
  }
}

// The controller is built without a word of the failed inquiry; a use of
// its answer says (once) that it could not be had and raises its failure.
TEST_F(ControllerBuild, AFailedBasicVerifyInquiryIsShownWhenItsAnswerIsUsed) {
  useControllers(json::array({besk(0, 6, {{"compatLevel", 37}})}));
  addHook({{"qzParam", "0x402/11"}, {"fwError", "0x010C"}});
  std::string error, out, err;
  auto controller = build(6, &error, &out, &err);
  ASSERT_TRUE(controller) << error;
  EXPECT_EQ(out, "");
  EXPECT_EQ(controller->basicVerifyFlag(), 0);
  EXPECT_FALSE(controller->basicVerifyAnswered());
  for (const char* expected : {"Basic Verify support inquiry error!\n", ""}) {
    testing::internal::CaptureStdout();
    std::string message;
    try {
      (void)controller->basicVerifyAnswer();
    } catch (const QZ_Exception& failure) {
      message = failure.getMessage();
    }
    EXPECT_EQ(expected, testing::internal::GetCapturedStdout());
    EXPECT_EQ("(0x03:0x010C): Parameter index does not exist \n", message);
  }
}

}  // namespace
