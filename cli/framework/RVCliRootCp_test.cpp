// The root processor's report, its run of a concrete processor, the status
// rows and the firmware status texts; and the manager's own status
// document.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hwsim/Json.h"

#include "cli/frontend/CmdObject.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpControllerMgmt.h"
#include "cli/framework/CpFactory.h"
#include "cli/services/DocumentTree.h"
#include "cli/frontend/FrontEndState.h"
#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ReportOutput.h"
#include "cli/services/ServicesTestSupport.h"
#include "cli/frontend/TokenCodes.h"

namespace {

using ordered_json = nlohmann::ordered_json;

// The documents one action printed in JSON mode.
template <class F>
ordered_json documents(F action) {
  setOutputMode(kOutputModeJson);
  StdoutCapture out;
  action();
  const std::string text = out.finish();
  // Text mode is restored before the parsing, so both early returns below leave the process in the
  // mode the text tests expect.
  setOutputMode(kOutputModeText);
  if (text.empty()) return ordered_json::array();
  // The last argument turns exceptions off: text that is not JSON gives a discarded value, which
  // is reported together with the text instead of ending the test with a throw.
  ordered_json parsed = ordered_json::parse(text, nullptr, false);
  if (parsed.is_discarded()) {
    ADD_FAILURE() << "not JSON: " << text;
    return ordered_json::array();
  }
  // The printed text wraps its documents in a "Controllers" array, so printed[0] is the first
  // document and printed.size() the number printed.
  return parsed["Controllers"];
}

// Derives from the processor itself, so a test can fill the protected report objects and call
// report() directly, without a registry or a controller.
class RootReport : public ::testing::Test, protected RVCliRootCp {
 protected:
  // The context is static and the report objects are shared by all processors, so whatever one
  // report leaves behind would show up in the next. Tests that print several reports also call
  // this between them: with reportPrinted still set, the second report would print nothing.
  void SetUp() override {
    currentControllerIndex = 0;
    noControllerContext = 0;
    reportPrinted = 0;
    showDetailAlways = 0;
    statusText->clear();
    operationName->clear();
    detailedStatus->clear();
    responseObject->clear();
    responseArray->clear();
  }
  void TearDown() override { SetUp(); }
};

// The writers print a negative number as 255 (an error code of -1 too).
TEST_F(RootReport, DocumentsOfTheCommandStatus) {
  struct Row {
    const char* name;
    int status;
    const char* description;
    const char* operation;
    bool row;
    bool showAlways;
    bool noController;
    const char* expected;
  };
  // The description is the text given to report, else the operation name with "Succeeded." or
  // "Failed.", else "None". With status 3, no text and operation "Start CC" it becomes "Start CC
  // Failed.", while "Bad thing" displaces the operation name altogether.
  static const Row kRows[] = {
      {"plain success", 0, "", "", false, false, false,
       R"({"Command Status":{"Controller":2,"Status":"Success","Description":"None"}})"},
      {"operation failed", 3, "", "Start CC", false, false, false,
       R"({"Command Status":{"Controller":2,"Status":"Failure","Description":"Start CC Failed."}})"},
      {"operation succeeded", 0, "", "Start CC", false, false, false,
       R"({"Command Status":{"Controller":2,"Status":"Success","Description":"Start CC Succeeded."}})"},
      {"description wins", -1, "Bad thing", "Start CC", false, false, false,
       R"({"Command Status":{"Controller":2,"Status":"Failure","Description":"Bad thing"}})"},
      {"rows hidden on success", 0, "", "", true, false, false,
       R"({"Command Status":{"Controller":2,"Status":"Success","Description":"None"}})"},
      {"rows shown on failure", 1, "No drive found!", "", true, false, false,
       R"({"Command Status":{"Controller":2,"Status":"Failure","Description":"No drive found!",
           "Detailed Status":[{"Drive":"/c2/e252/s9","Status":"Failure","ErrCd":255,
                               "ErrMsg":"Drive not found"}]}})"},
      {"rows shown when asked", 0, "", "", true, true, false,
       R"({"Command Status":{"Controller":2,"Status":"Success","Description":"None",
           "Detailed Status":[{"Drive":"/c2/e252/s9","Status":"Failure","ErrCd":255,
                               "ErrMsg":"Drive not found"}]}})"},
      {"no controller", 0, "", "", false, false, true,
       R"({"Command Status":{"Status":"Success","Description":"None"}})"},
  };
  for (const Row& row : kRows) {
    SetUp();
    currentControllerIndex = 2;
    noControllerContext = row.noController ? 1 : 0;
    showDetailAlways = row.showAlways ? 1 : 0;
    *operationName = row.operation;
    // The row is a failed one in every case that adds it, even where the command's status is 0. So
    // it is the command's status or showDetailAlways that decides whether "Detailed Status" is
    // printed, not the code of the row.
    if (row.row) addDriveStatusRow("/c2/e252/s9", "Drive not found", -1);
    // report hands back its argument as it is, -1 included; turning a negative status into 255 is
    // left to process.
    ordered_json printed = documents([&] { EXPECT_EQ(report(row.status, row.description), row.status); });
    ASSERT_EQ(printed.size(), 1u) << row.name;
    // ordered_json keeps its members in sequence and compares them in sequence, so a change in the
    // order of the printed members fails here too.
    EXPECT_EQ(printed[0], ordered_json::parse(row.expected)) << row.name;
  }
}

// With both containers filled, only the object's members are printed; the array gets its turn when
// the object is empty.
TEST_F(RootReport, ResponseDataIsTheObjectElseTheArray) {
  (*responseObject)["Drives"] = json::TrivialType_T<long>(4);
  (*responseArray).insert(json::TrivialType_T<std::string>("ignored"));
  ordered_json printed = documents([&] { report(0, ""); });
  EXPECT_EQ(printed[0]["Response Data"], ordered_json::parse(R"({"Drives":4})"));

  SetUp();
  (*responseArray).insert(json::TrivialType_T<std::string>("row"));
  printed = documents([&] { report(0, ""); });
  EXPECT_EQ(printed[0]["Response Data"], ordered_json::parse(R"(["row"])"));
}

TEST_F(RootReport, OnlyTheFirstReportOfACommandPrints) {
  ordered_json printed = documents([&] {
    EXPECT_EQ(report(0, "first"), 0);
    // The second call prints nothing but still answers its own status, so a processor can report
    // early and the root can call report again after it.
    EXPECT_EQ(report(7, "second"), 7);
  });
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0]["Command Status"]["Description"], "first");
}

TEST_F(RootReport, AFailedReportFileWriteIsReportedOnStandardOutput) {
  // Sets the flag of a failed write without writing a file. The report then drops its own content,
  // here the "Lost" member, and prints a failure although it was called with status 0.
  setOutputWriteFailed(true);
  (*responseObject)["Lost"] = json::TrivialType_T<long>(1);
  ordered_json printed = documents([&] { report(0, ""); });
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0], ordered_json::parse(R"({"Command Status":{"Controller":0,"Status":"Failure",
      "Description":"Destination does not have enough space"}})"));
  // Reporting the failure also clears the flag and leaves file mode, so the next command starts on
  // standard output with no old failure.
  EXPECT_FALSE(getOutputWriteFailed());
  EXPECT_FALSE(isOutputToFile());
}

TEST_F(RootReport, FailureDocumentWithoutText) {
  // The answer is -1, not the status 4 passed in, and the members stand at the top level of the
  // document, without the "Command Status" object around them.
  ordered_json printed = documents([&] { EXPECT_EQ(reportFailure(4, 3, nullptr), -1); });
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0]["Status"], "Failure");
  EXPECT_EQ(printed[0]["Description"], "On Controller 3, Operation failed!");
  EXPECT_FALSE(printed[0].contains("Command Status"));
}

TEST_F(RootReport, VdOperationRow) {
  json::Object row;
  // Code 0 makes a successful row whose message is replaced by "-", so "ignored" must not appear;
  // an empty operation name becomes "-" as well.
  fillVdOperationRow(3, "", 0, "ignored", row);
  (*responseArray).insert(row);
  json::Object failed;
  // 0xFFFFFFFF is -1 as an unsigned code and is printed as 255. The status word of these rows is
  // "Failed", where drive rows say "Failure".
  fillVdOperationRow(4, "Start Init", 0xFFFFFFFF, "Bad", failed);
  (*responseArray).insert(failed);
  ordered_json printed = documents([&] { report(0, ""); });
  EXPECT_EQ(printed[0]["Response Data"], ordered_json::parse(R"([
      {"VD":3,"Operation":"-","Status":"Success","ErrCd":0,"ErrMsg":"-"},
      {"VD":4,"Operation":"Start Init","Status":"Failed","ErrCd":255,"ErrMsg":"Bad"}])"));
}

TEST(RootErrorTexts, CodesAndTheirTexts) {
  struct Row {
    int code;
    const char* text;
    const char* formatted;  // null: buffer left as it was
  };
  // Code 41 has a table row with an empty text, codes 91, 94 and 144 have no row. getErrorText
  // gives an empty string for both kinds; formatErrorText tells them apart, writing the empty text
  // for 41 and leaving the buffer alone for the others.
  static const Row kRows[] = {
      {1, "command is not supported", "command is not supported"},
      {2, "command invalid ", "command invalid "},
      {41, "", ""},
      {91, "", nullptr},
      {94, "", nullptr},
      {95, "Max configurable PDs is reached. This operation is not possible.",
       "Max configurable PDs is reached. This operation is not possible."},
      {122, " Selected virtual disk is a boot device ", " Selected virtual disk is a boot device "},
      {143, "Requested drive count is invalid for this raid level",
       "Requested drive count is invalid for this raid level"},
      {144, "", nullptr},
      {0, "", "-"},
      {255, "", "-"},
      {-1, "", "-"},
  };
  for (const Row& row : kRows) {
    EXPECT_EQ(RVCliRootCp::getErrorText(row.code), row.text) << row.code;
    // The preset text makes a buffer that was never written differ from one that received an empty
    // text. formatErrorText is given no size, so the buffer must have room for the longest text.
    char buffer[128] = "untouched";
    // The cast turns -1 into 4294967295, which is above 254 and therefore gives "-".
    RVCliRootCp::formatErrorText(static_cast<std::uint32_t>(row.code), buffer);
    EXPECT_STREQ(buffer, row.formatted != nullptr ? row.formatted : "untouched") << row.code;
  }
}

TEST(RVCliRootCpTest, NamedFailureTextNamesTheReadAndItsStatus) {
  struct Row {
    int status;
    const char* named;
  };
  // The status is written whole, in hexadecimal with capital digits: 122 is 7 * 16 + 10, hence
  // 0x7A. Code 122 has a text in the table, but that text is not used here.
  const Row kRows[] = {
      // A firmware status, with a text of its own or none: its value (the
      // firmware's text is its reason for a refused request).
      {3, "Failed to get X (status 0x3)"},
      {122, "Failed to get X (status 0x7A)"},
      {150, "Failed to get X (status 0x96)"},
      // No status a request answered: the read alone.
      {-1, "Failed to get X"},
      {0, "Failed to get X"},
      // A driver or library status: its value, not its low byte's text.
      {0x8017, "Failed to get X (status 0x8017)"},
      {0x100, "Failed to get X (status 0x100)"},
  };
  for (const Row& row : kRows) EXPECT_EQ(RVCliRootCp::namedFailureText("Failed to get X", row.status), row.named) << row.status;
}

// Registry ids above the object syntax's CPIDs (1-106), which no
// processor of the tool serves.
constexpr std::uint16_t kEarlyCpid = 250;
constexpr std::uint16_t kFailingCpid = 251;
// Must stay unregistered: the test of the unsupported command relies on finding no processor under
// this id.
constexpr std::uint16_t kUnservedCpid = 252;
constexpr std::uint16_t kSucceedingCpid = 253;

// Concrete processors for the root processor to run.
struct EarlyReporter : RVCliRootCp {
  // Reports success but returns 3, so a test can tell the printed status from the returned one.
  int process(CpController*, ParsedObject*) override {
    report(0, "reported early");
    return 3;
  }
};
struct Failing : RVCliRootCp {
  // Prints nothing itself; the description recorded with setStatus is what the root processor puts
  // into its report.
  int process(CpController*, ParsedObject*) override {
    setStatus(-1, "It failed");
    return -1;
  }
};

template <class X>
CommandProcessor* makeProcessor(unsigned short) {
  return new X;
}

class RootProcess : public RootReport {
 protected:
  // Runs one command through the root's process. No reset is needed between two runs, because
  // process prepares the context anew for each command.
  int run(std::uint16_t cpid, ordered_json* printed) {
    auto* command = new CmdObject;
    command->setCommandId(TOKEN_SHOW);
    command->setCpid(cpid);
    CpController cp(nullptr, command);
    int status = 0;
    *printed = documents([&] { status = process(&cp, command); });
    return status;
  }
};

TEST_F(RootProcess, RunsTheProcessorOfTheCpidAndReportsOnce) {
  CpSubFactory::getInstance()->registerCreator(
      kEarlyCpid, makeFunctor(static_cast<CpCreator*>(nullptr), &makeProcessor<EarlyReporter>));
  CpSubFactory::getInstance()->registerCreator(
      kFailingCpid, makeFunctor(static_cast<CpCreator*>(nullptr), &makeProcessor<Failing>));

  ordered_json printed;
  EXPECT_EQ(run(kEarlyCpid, &printed), 3);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0], ordered_json::parse(
                            R"({"Command Status":{"Status":"Success","Description":"reported early"}})"));

  // The caller gets 255 for the processor's -1, while commandStatus keeps the -1, as checked
  // below.
  EXPECT_EQ(run(kFailingCpid, &printed), 255);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0], ordered_json::parse(
                            R"({"Command Status":{"Status":"Failure","Description":"It failed"}})"));
  EXPECT_EQ(commandStatus, -1);
}

TEST_F(RootProcess, ACpidWithoutProcessorIsUnsupported) {
  ordered_json printed;
  EXPECT_EQ(run(kUnservedCpid, &printed), 255);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0], ordered_json::parse(
                            R"({"Command Status":{"Status":"Failure","Description":"Un-supported command"}})"));
}

// Neither reports nor fails, so a failure in the test below can come only from the report file.
struct Succeeding : RVCliRootCp {
  int process(CpController*, ParsedObject*) override { return 0; }
};

// The report file named with LOGFILE cannot be opened: the report says so on
// standard output and the command that succeeded fails.
TEST_F(RootProcess, ASuccessfulCommandWhoseReportFileCannotBeOpenedFails) {
  CpSubFactory::getInstance()->registerCreator(
      kSucceedingCpid, makeFunctor(static_cast<CpCreator*>(nullptr), &makeProcessor<Succeeding>));
  auto* command = new CmdObject;
  command->setCommandId(TOKEN_SHOW);
  command->setCpid(kSucceedingCpid);
  CpController cp(nullptr, command);
  setOutputFileName("/nonexistent-qov-directory/report.log");
  setOutputToFile(true);
  StdoutCapture out;
  const int status = process(&cp, command);
  EXPECT_EQ(out.finish(), "Status = Failure\nDescription = Destination does not have enough space\n\n");
  // The processor answered 0; the report that could not be written turns the result into 255.
  EXPECT_EQ(status, 255);
  EXPECT_FALSE(isOutputToFile());
  EXPECT_FALSE(getOutputWriteFailed());
  setOutputFileName("");

  // The next command, with its report on the console, succeeds again.
  StdoutCapture again;
  EXPECT_EQ(process(&cp, command), 0);
  EXPECT_EQ(again.finish(), "Status = Success\nDescription = None\n\n");
}

TEST(ManagerStatus, ErrorCodeOfTheStatusDocument) {
  struct Row {
    int status;
    std::uint8_t index;
    const char* expected;
  };
  // A negative status -n is printed as error code 1000 + n, so -9 gives 1009; a positive one is
  // printed unchanged, and 0 has no "ErrCd" member. Index 252 leaves out the "Controller" member.
  static const Row kRows[] = {
      {-1, 0, R"({"Command Status":{"Controller":0,"Status":"Failure","ErrCd":1001,"Description":"Un-supported command"}})"},
      {-9, 3, R"({"Command Status":{"Controller":3,"Status":"Failure","ErrCd":1009,"Description":"Un-supported command"}})"},
      {5, 252, R"({"Command Status":{"Status":"Failure","ErrCd":5,"Description":"Un-supported command"}})"},
      {0, 1, R"({"Command Status":{"Controller":1,"Status":"Success","Description":"Un-supported command"}})"},
  };
  for (const Row& row : kRows) {
    ordered_json printed = documents([&] {
      // printStatus answers 0 for failure statuses as well, so its result does not carry the
      // status it printed.
      EXPECT_EQ(CpControllerMgmt::getInstance()->printStatus(row.status, "Un-supported command", row.index), 0);
    });
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], ordered_json::parse(row.expected)) << row.status;
  }
  ordered_json empty = documents([&] { CpControllerMgmt::getInstance()->printStatus(0, "", 0); });
  EXPECT_EQ(empty[0]["Command Status"]["Description"], "None");
}

}  // namespace
