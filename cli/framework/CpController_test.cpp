// Controller processors: the class tree and its types, the factory, and a
// command run without controller.
#include <gtest/gtest.h>

#include <string>

#include "cli/frontend/CmdObject.h"
#include "cli/framework/CommandProcessor.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpFactory.h"
#include "cli/framework/CpRegistration.h"
#include "cli/framework/OemManager.h"
#include "cli/services/ServicesTestSupport.h"

namespace {

// Gives the factory a controller of a chosen type number. The factory picks its creator by
// getType(), so the other overrides only have to return something valid.
class TypedController : public Controller {
 public:
  TypedController(std::uint16_t type, ControllerId* id) : Controller(id), type_(type) {}
  std::uint16_t getType() const override { return type_; }
  const std::string& getName() const override { return name_; }
  std::uint32_t getIndexBase() const override { return 0; }
  std::string getVendorName() const override { return name_; }

 private:
  std::uint16_t type_;
  std::string name_ = "test";
};

TEST(CpController, EveryClassAnswersItsTypeThroughOneCpControllerPart) {
  // Each row owns its processor until the loop deletes it. Both getType() and the delete go
  // through the base pointer, so a class that lost its override would answer another type here.
  // Null controller and null command must be accepted on construction and on destruction.
  struct Row {
    CpController* cp;
    int type;
  };
  const Row rows[] = {
      {new CpController(nullptr, nullptr), 0},
      {new OemCpController(nullptr, nullptr), 1},
      {new ProtocolCpController(nullptr, nullptr), 2},
      {new QovCpController(nullptr, nullptr), 4},
      {new SasCpController(nullptr, nullptr), 5},
      {new VorUriHwrCpController(nullptr, nullptr), 7},
      {new RAIDCpController(nullptr, nullptr), 10},
      {new HwrCpController(nullptr, nullptr), 11},
      {new ITCpController(nullptr, nullptr), 15},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.cp->getType(), row.type);
    delete row.cp;
  }
}

TEST(CpControllerFactory, MakesTheProcessorOfTheControllersClassType) {
  registerControllerProcessors();
  // Registering a second time must leave the creators usable: the lookups below run after both
  // calls.
  registerControllerProcessors();
  CpControllerFactory* factory = CpControllerFactory::getInstance();
  // Shared by all the controllers below and declared before them, so it is destroyed after them.
  ControllerId id(0);

  TypedController raid(7, &id);
  auto* command = new CmdObject;
  CpController* cp = factory->create(&raid, command);
  ASSERT_NE(cp, nullptr);
  EXPECT_NE(dynamic_cast<VorUriHwrCpController*>(cp), nullptr);
  EXPECT_EQ(cp->getController(), &raid);
  EXPECT_EQ(cp->getCommand(), command);
  delete cp;  // the command with it

  // The command may be null: the factory still chooses by the controller's type alone.
  TypedController adapter(15, &id);
  cp = factory->create(&adapter, nullptr);
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(cp->getType(), 15);
  delete cp;

  // No creator for type 4; types past the table are neither served nor taken.
  TypedController other(4, &id);
  EXPECT_EQ(factory->create(&other, nullptr), nullptr);
  factory->registerCreator(40, makeFunctor(static_cast<CpControllerCreator*>(nullptr),
                                           &VorUriHwrCpController::create));
  TypedController outside(40, &id);
  EXPECT_EQ(factory->create(&outside, nullptr), nullptr);
}

// A processor that counts its runs; registered under a root id of its own.
struct CountingProcessor : CommandProcessor {
  // Static because the processor is made behind the factory, out of the test's reach. Nothing
  // resets the counters, so the exact counts expected below hold only while a single test uses
  // this processor.
  static int runs;
  static int made;
  int process(CpController* cp, ParsedObject*) override {
    ++runs;
    // Answers 5 only for the plain CpController, type 0, which shows that execute() hands the
    // processor a controller processor of that class and returns its status unchanged.
    return cp->getType() == 0 ? 5 : -5;
  }
};
int CountingProcessor::runs = 0;
int CountingProcessor::made = 0;

CommandProcessor* makeCounting(unsigned short) {
  ++CountingProcessor::made;
  return new CountingProcessor;
}

TEST(CpController, WithoutControllerRunsTheRegisteredProcessorAndKeepsIt) {
  // The factory is process-wide, so this registration outlasts the test; the id must stay apart
  // from the 203 that the next test needs unregistered.
  const std::uint16_t id = 202;
  CpFactory::getInstance()->registerCreator(
      id, makeFunctor(static_cast<CpCreator*>(nullptr), &makeCounting));
  auto* command = new CmdObject;
  command->setCommandId(id);
  CpController cp(nullptr, command);
  EXPECT_TRUE(cp.isFinished());
  EXPECT_EQ(cp.execute(), 5);
  EXPECT_EQ(cp.execute(), 5);
  EXPECT_EQ(CountingProcessor::runs, 2);
  // Two runs but one creation: the second execute() reuses the processor made by the first.
  EXPECT_EQ(CountingProcessor::made, 1);
  EXPECT_TRUE(cp.isFinished());
}

TEST(CpController, WithoutProcessorForTheCommandPrintsUnsupported) {
  auto* command = new CmdObject;
  command->setCommandId(203);
  CpController cp(nullptr, command);
  StdoutCapture out;
  EXPECT_EQ(cp.execute(), -1);
  EXPECT_EQ(out.finish(), "Un-supported command\n");
}

TEST(OemManager, NumbersAndNames) {
  struct Row {
    const char* text;
    std::uint32_t id;
  };
  // Digits with a value from 0 to 11 give that value, leading zeros included; every other text
  // here gives 11, be it empty, too large, mixed or overflowing 64 bits.
  static const Row kRows[] = {
      {"3", 3},     {"12", 11},  {"007", 7},   {"", 11},   {"0", 0},
      {"10", 10},   {"11", 11},  {"99999999999999999999", 11},
      {"4x", 11},    {"NOBODY", 11}, {"qov", 11},
  };
  OemManager manager;
  for (const Row& row : kRows) EXPECT_EQ(manager.getOemId(row.text), row.id) << row.text;
  // Ids start at 1 and the name table at 0, so id 1 belongs to entry 0 and id 9 to entry 8.
  for (std::uint32_t id = 1; id <= 9; ++id) {
    EXPECT_EQ(manager.getOemId(kKnownOemNames[id - 1]), id) << kKnownOemNames[id - 1];
  }
}

TEST(OemManager, WeightedSumCountsEachCharacterByItsPosition) {
  OemManager manager;
  EXPECT_EQ(manager.weightedSum(""), 0);
  EXPECT_EQ(manager.weightedSum("A"), 65);
  // Positions count from 1: 65 * 1 + 66 * 2 = 197.
  EXPECT_EQ(manager.weightedSum("AB"), 65 + 2 * 66);
  // 0xC8 is 200, which as a signed byte is 200 - 256 = -56.
  EXPECT_EQ(manager.weightedSum("\xC8"), -56);  // bytes above 127 count negative
}

}  // namespace
