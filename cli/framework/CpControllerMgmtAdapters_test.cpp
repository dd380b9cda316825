// The end of a run for the libraries built into the tool, with stand-ins
// of the IR and IT libraries beside the simulated RAID controllers: the
// controller count exits both libraries once it counted an adapter, every
// run ends with the exit of the IT and then the IR library, and a refused
// exit prints its line and fails the run.
#include <gtest/gtest.h>

#include <string>

#include "cli/framework/CpControllerMgmt.h"
#include "cli/framework/FrameworkModelTestSupport.h"
#include "cli/frontend/ParsedObject.h"
#include "cli/frontend/TokenCodes.h"
#include "model/testsupport/FakeAdapterLibraries.h"

namespace {

class CountCommand : public ParsedObject {
 public:
  CountCommand() : ParsedObject(3, kNoController) {}
  ParsedObject* create() const override { return nullptr; }
};

// An older-syntax record that runs without a controller.
class NoControllerCommand : public ParsedObject {
 public:
  NoControllerCommand() : ParsedObject(1, kNoController) {}
  ParsedObject* create() const override { return new NoControllerCommand(*this); }
};

class Adapters : public frameworktest::ManagerTest {
 protected:
  static void SetUpTestSuite() { useFakeAdapterLibraries(); }
  void SetUp() override {
    frameworktest::ManagerTest::SetUp();
    fakeIrLibrary() = FakeAdapterLibrary{};
    fakeItLibrary() = FakeAdapterLibrary{};
    fakeItLibrary().ids = {0x05000000};
  }
};

TEST_F(Adapters, CountExitsBothLibrariesAfterAnAdapter) {
  int status = 0;
  const std::string text = runText({new CountCommand}, &status, false);
  // The adapter is discovered, so both libraries are left, but not counted:
  // the count is what a command over all adapters reaches, and in the
  // older syntax that is the two RAID controllers.
  EXPECT_EQ(text, "\nController Count: 2.\n");
  EXPECT_EQ(status, 2);
  EXPECT_EQ(fakeItLibrary().exits, 1);
  EXPECT_EQ(fakeIrLibrary().exits, 1);
}

TEST_F(Adapters, CountWithARefusedExit) {
  struct Row {
    int itExit, irExit;
    int itExits, irExits;
  } rows[] = {{0x8001, 0, 1, 0}, {0, 0x8001, 1, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.itExit);
    fakeItLibrary().exits = fakeIrLibrary().exits = 0;
    fakeItLibrary().exitStatus = r.itExit;
    fakeIrLibrary().exitStatus = r.irExit;
    int status = 0;
    const std::string text = runText({new CountCommand}, &status, false);
    EXPECT_EQ(text, "Failed to Exit From Library.\n");
    EXPECT_EQ(status, -1);
    EXPECT_EQ(fakeItLibrary().exits, r.itExits);
    EXPECT_EQ(fakeIrLibrary().exits, r.irExits);
  }
}

TEST_F(Adapters, EveryRunEndsWithTheExitOfTheItAndThenTheIrLibrary) {
  struct Row {
    int itExit, irExit;
    const char* line;
    int irExits;
  } rows[] = {
      {0, 0, nullptr, 1},
      {0x8001, 0, "Failed to Exit From Ambrisol IT Library.\n", 0},
      {0, 0x8001, "Failed to Exit From Ambrisol IR3 Library.\n", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.itExit);
    fakeItLibrary().exits = fakeIrLibrary().exits = 0;
    fakeItLibrary().exitStatus = r.itExit;
    fakeIrLibrary().exitStatus = r.irExit;
    int status = 0;
    // A command no processor serves on the adapter, listed after the RAID
    // controllers.
    const std::string text = runText({new CountCommand}, &status, false);
    (void)text;
    fakeItLibrary().exits = fakeIrLibrary().exits = 0;
    const std::string out = runText({new NoControllerCommand}, &status, false);
    EXPECT_EQ(fakeItLibrary().exits, 1);
    EXPECT_EQ(fakeIrLibrary().exits, r.irExits);
    if (r.line) {
      EXPECT_NE(out.find(r.line), std::string::npos) << out;
      EXPECT_EQ(status, -1);
    } else {
      EXPECT_EQ(out.find("Failed to Exit"), std::string::npos) << out;
    }
  }
}

}  // namespace
