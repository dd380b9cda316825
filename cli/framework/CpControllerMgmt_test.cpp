// The controller-processor manager on the default simulated system (two
// RAID controllers): unread vendor queries, the OEM wording, the older syntax's
// counts, failures and comparison, and the run status it reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "cli/frontend/CmdObject.h"
#include "hwsim/Json.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpControllerMgmt.h"
#include "cli/framework/CpFactory.h"
#include "cli/frontend/ExitStatus.h"
#include "cli/framework/FrameworkModelTestSupport.h"
#include "cli/frontend/FrontEndState.h"
#include "cli/frontend/ParsedObject.h"
#include "cli/framework/RVCliRootCp.h"
#include "cli/frontend/RunStatus.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/services/ReportOutput.h"
#include "cli/services/ServicesTestSupport.h"

namespace {

using frameworktest::objectCommand;
using nlohmann::ordered_json;

constexpr std::uint16_t kCpidAnswering = 22;  // a CPID no processor serves
constexpr std::uint16_t kLegacyAnswering = 2;  // a command id no processor serves

// The status a test processor answers on each controller index.
std::map<int, int>& answers() {
  static std::map<int, int> table;
  return table;
}
std::map<int, int>& runs() {
  static std::map<int, int> table;
  return table;
}

int answerFor(CpController* cp) {
  const int index = static_cast<int>(cp->getController()->getControllerId()->getIndex());
  ++runs()[index];
  return answers()[index];
}

struct AnsweringObjectProcessor : RVCliRootCp {
  int process(CpController* cp, ParsedObject*) override { return answerFor(cp); }
};
struct AnsweringLegacyProcessor : CommandProcessor {
  int process(CpController* cp, ParsedObject*) override { return answerFor(cp); }
};

template <class X>
CommandProcessor* make(unsigned short) {
  return new X;
}

// An older-syntax record: only a command id and a controller index.
class LegacyCommand : public ParsedObject {
 public:
  LegacyCommand(std::uint16_t id, std::uint8_t index) : ParsedObject(id, index) {}
  ParsedObject* create() const override { return new LegacyCommand(*this); }
};

// The controller-count record as the parser makes it: no controller, and
// no copy for one.
class CountCommand : public ParsedObject {
 public:
  CountCommand() : ParsedObject(3, kNoController) {}
  ParsedObject* create() const override { return nullptr; }
};

class Manager : public frameworktest::ManagerTest {
 protected:
  static void SetUpTestSuite() {
    CpSubFactory::getInstance()->registerCreator(
        kCpidAnswering,
        makeFunctor(static_cast<CpCreator*>(nullptr), &make<AnsweringObjectProcessor>));
    for (std::uint16_t id : {kLegacyAnswering, std::uint16_t{22}, std::uint16_t{31}, std::uint16_t{98}}) {
      CpFactory::getInstance()->registerCreator(
          id, makeFunctor(static_cast<CpCreator*>(nullptr), &make<AnsweringLegacyProcessor>));
    }
  }
  void SetUp() override {
    frameworktest::ManagerTest::SetUp();
    answers().clear();
    runs().clear();
  }
};

TEST_F(Manager, AControllerWhoseInformationCannotBeReadNamesTheRead) {
  // Discovery first, so that the failing read is the check's.
  CmdObject* discovery = objectCommand(TOKEN_SHOW, kCpidAnswering, 252);
  gObjectSyntaxMode = true;
  ArrayList<CpController*>* found = CpControllerMgmt::getInstance()->discoverControllers(discovery);
  ASSERT_NE(found, nullptr);
  ASSERT_EQ(found->getCount(), 2);
  for (std::uint32_t i = 0; i < found->getCount(); ++i) delete found->get(i);
  delete found;
  delete discovery;
  hook({{"opcode", "0x01010000"}, {"status", 3}, {"controller", kClassicSimIndex}, {"count", 1}});

  int status = 0;
  ordered_json documents = run({objectCommand(TOKEN_SHOW, kCpidAnswering, 0),
                                objectCommand(TOKEN_SHOW, kCpidAnswering, 1)},
                               &status);
  ASSERT_EQ(documents.size(), 2u) << documents.dump(1);
  EXPECT_EQ(documents[0], ordered_json::parse(R"j({"Command Status":{"Controller":0,"Status":"Failure",
      "ErrCd":3,"Description":"Controller information could not be read (status 0x3)"}})j"));
  EXPECT_EQ(documents[1]["Command Status"]["Status"], "Success");
  EXPECT_EQ(status, 0);
  // The read's status is the run's failure (not a busy controller's).
  EXPECT_EQ(RunStatus::getInstance().settle(status), 3);
  EXPECT_EQ(runs()[0], 0);
  EXPECT_EQ(runs()[1], 1);
}

TEST_F(Manager, AnOlderSyntaxCountWhoseControllerCannotBeReadCountsNothing) {
  CmdObject* discovery = objectCommand(TOKEN_SHOW, kCpidAnswering, 252);
  gObjectSyntaxMode = true;
  ArrayList<CpController*>* found = CpControllerMgmt::getInstance()->discoverControllers(discovery);
  ASSERT_NE(found, nullptr);
  for (std::uint32_t i = 0; i < found->getCount(); ++i) delete found->get(i);
  delete found;
  delete discovery;
  hook({{"opcode", "0x01010000"}, {"status", 3}, {"controller", kClassicSimIndex}, {"count", 1}});

  answers()[0] = 3;  // a count that the failed read must not pass for
  int status = 0;
  const std::string text = runText({new LegacyCommand(31, 0)}, &status, false);
  EXPECT_NE(text.find("Adapter 0: Controller information could not be read (status 0x3).\n"), std::string::npos)
      << text;
  EXPECT_EQ(status, -1);
  EXPECT_EQ(runs()[0], 0) << "no processor ran";
}

// A controller its library could not read is refused with the read's
// status whole: one whose low byte is 0 is no success and is not made -1
// either (the run's exit takes what fits in a process status).
TEST_F(Manager, AnUnreadControllerIsRefusedWithItsWholeStatus) {
  for (const int status : {0x100, 0x8000, 0x8002, 3}) {
    SCOPED_TRACE(status);
    gObjectSyntaxMode = false;
    StdoutCapture out;
    beginOutputRun();
    const int refused = CpController::refuseUnreadable(status, 4);
    endOutputRun();
    const std::string text = out.finish();
    EXPECT_EQ(refused, status);
    char line[64];
    std::snprintf(line, sizeof line, "Adapter 4 could not be read (status 0x%X).\n", static_cast<unsigned>(status));
    EXPECT_EQ(text, line);
  }
  gObjectSyntaxMode = true;
  EXPECT_EQ(CpController::refuseUnreadable(0x100, 4), 0x100);
}

TEST_F(Manager, TheFirstFailureOfTheRunIsKept) {
  answers()[0] = 4;
  int status = 0;
  ordered_json documents = run({objectCommand(TOKEN_SHOW, kCpidAnswering, 252)}, &status);
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(documents[0]["Command Status"]["Status"], "Failure");
  EXPECT_EQ(documents[1]["Command Status"]["Status"], "Success");
  EXPECT_EQ(status, 0);  // the last controller's
  EXPECT_EQ(RunStatus::getInstance().settle(status), 4);
}

TEST_F(Manager, AVendorQueryAnswering99IsAFailedRead) {
  // 99 is no answer of its own: the controller keeps its number, unread,
  // and runs nothing; the run fails with the query's status.
  hook({{"opcode", "0x010E8481"}, {"status", 99}, {"controller", kClassicSimIndex}, {"count", 1}});
  int status = 0;
  ordered_json documents = run({objectCommand(TOKEN_SHOW, kCpidAnswering, 0)}, &status);
  ASSERT_EQ(documents.size(), 1u) << documents.dump(1);
  EXPECT_EQ(documents[0], ordered_json::parse(R"j({"Command Status":{"Controller":0,"Status":"Failure",
      "ErrCd":99,"Description":"Controller could not be read (status 0x63)"}})j"));
  EXPECT_EQ(RunStatus::getInstance().settle(status), 99);
  EXPECT_EQ(runs()[0], 0) << "no processor ran";
}

TEST_F(Manager, OemTwoChoosesTheDriveWordingForItsController) {
  // The filter refuses OEM id 2: discovery's vendor query answers without
  // data (OEM id 0, kept), the checks' own query then reads OEM id 2.
  hook({{"opcode", "0x010E8481"}, {"status", 0}, {"controller", kClassicSimIndex}, {"count", 1}});
  patch({{"opcode", "0x010E8481"}, {"controller", kClassicSimIndex}, {"offset", 0}, {"hex", "02"}});
  gDriveWording = false;
  int status = -7;
  ordered_json documents = run({objectCommand(TOKEN_SHOW, kCpidAnswering, 0)}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(gDriveWording);

  // The next RAID controller of the run with another OEM id clears it.
  hook({{"opcode", "0x010E8481"}, {"status", 0}, {"controller", kClassicSimIndex}, {"count", 1}});
  documents = run({objectCommand(TOKEN_SHOW, kCpidAnswering, 252)}, &status);
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_FALSE(gDriveWording);
  EXPECT_EQ(gDriveWordingUnread, 0);
}

TEST_F(Manager, AnOemIdThatCannotBeReadLeavesTheWordingUnknownAndTheCommandRuns) {
  // The checks' query (discovery's comes first) fails: the wording is not
  // taken for the own-brand one, and the command, which it does not touch,
  // runs and keeps its exit.
  hook({{"opcode", "0x010E8481"}, {"status", 3}, {"controller", kClassicSimIndex}, {"after", 1}, {"count", 1}});
  gDriveWording = true;
  int status = -7;
  ordered_json documents = run({objectCommand(TOKEN_SHOW, kCpidAnswering, 0)}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(runs()[0], 1);
  EXPECT_FALSE(gDriveWording);
  EXPECT_EQ(gDriveWordingUnread, 3);
}

TEST_F(Manager, OlderSyntaxControllerCount) {
  int status = -7;
  const std::string text = runText({new CountCommand}, &status, false);
  EXPECT_EQ(text, "\nController Count: 2.\n");
  EXPECT_EQ(status, 2);
  EXPECT_EQ(RunStatus::getInstance().settle(status), 2);
}

// Every controller of "-aALL" and every adapter of "-a0,1" gets its own
// run; the first failure is the run's.
TEST_F(Manager, OlderSyntaxGoesOnAfterAFailingController) {
  struct Row {
    std::vector<std::uint8_t> indexes;
    int first;
    int second;
    int settled;
  };
  static const Row kRows[] = {
      {{252}, 3, 0, 3},
      {{0, 1}, 3, 0, 3},
      {{0, 1}, 0, 4, 4},
      {{252}, 3, 4, 3},
      {{0, 1}, 99, 0, 99},  // a busy controller is a failure, not a stop
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.first * 100 + row.second);
    answers().clear();
    runs().clear();
    answers()[0] = row.first;
    answers()[1] = row.second;
    RunStatus::getInstance().begin();
    std::vector<ParsedObject*> commands;
    for (std::uint8_t index : row.indexes) commands.push_back(new LegacyCommand(kLegacyAnswering, index));
    int status = 0;
    runText(commands, &status, false);
    EXPECT_EQ(runs()[0], 1);
    EXPECT_EQ(runs()[1], 1);
    EXPECT_EQ(RunStatus::getInstance().settle(status), row.settled);
  }
}

// LDGETNUM (22) and PDGETNUM (31) answer a count: a non-zero status neither
// stops the run nor counts as a failure, and the last count is the result.
TEST_F(Manager, OlderSyntaxCountsAreAnswersNotFailures) {
  for (std::uint16_t id : {std::uint16_t{22}, std::uint16_t{31}}) {
    SCOPED_TRACE(id);
    answers().clear();
    runs().clear();
    answers()[0] = 3;
    answers()[1] = 5;
    RunStatus::getInstance().begin();
    int status = 0;
    runText({new LegacyCommand(id, 252)}, &status, false);
    EXPECT_EQ(status, 5);
    EXPECT_EQ(runs()[0], 1);
    EXPECT_EQ(runs()[1], 1);
    EXPECT_FALSE(RunStatus::getInstance().hasFailure());
    EXPECT_EQ(RunStatus::getInstance().settle(status), 5);
  }
}

TEST_F(Manager, OlderSyntaxControllerNotPresent) {
  int status = 0;
  const std::string text = runText({new LegacyCommand(kLegacyAnswering, 7)}, &status, false);
  EXPECT_EQ(text, "User specified controller is not present.\nFailed to get CpController object.\n");
  EXPECT_EQ(status, -1);
}

TEST_F(Manager, OlderSyntaxComparisonOverAllControllers) {
  struct Row {
    int first;
    int second;
    const char* verdict;
    int status;
  };
  static const Row kRows[] = {
      {0, 0, "AdpInfoCompare successful\n", 0},
      {-2, 0, "AdpInfoCompare successful\n", 0},
      {-2, -2, "AdpInfoCompare failed\n", -1},
      {5, 0, "AdpInfoCompare failed\n", 5},
  };
  for (const Row& row : kRows) {
    answers()[0] = row.first;
    answers()[1] = row.second;
    runs().clear();
    int status = 0;
    EXPECT_EQ(runText({new LegacyCommand(98, 252)}, &status, false), row.verdict);
    EXPECT_EQ(status, row.status);
    EXPECT_EQ(runs()[1], row.first == 5 ? 0 : 1);
  }
}

}  // namespace
