/*
 * Sends whole command lines through DavUruvManager::execute, with doubles standing in for the
 * grammars, the older syntax's parser and the controller manager, and checks what reaches the
 * manager, what is printed and which status comes back. Later tests call the tokenizer and
 * RunStatus directly. Much of the state is process-wide: output mode, printer mode, verb flags,
 * the all-controllers flag. Loops therefore call resetDoubles() before each case and set by hand
 * the globals they are about to check.
 */
#include "cli/frontend/DavUruvManager.h"

#include <gtest/gtest.h>
#include "hwsim/Json.h"

#include <string>
#include <utility>
#include <vector>

#include "cli/frontend/CmdObject.h"
#include "cli/services/CtPrint.h"
#include "cli/frontend/DriverTestSupport.h"
#include "cli/frontend/FrontEndState.h"
#include "cli/services/ReportOutput.h"
#include "cli/frontend/RunStatus.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/frontend/Tokenizer.h"

namespace {

using Items = std::vector<std::pair<std::uint16_t, std::string>>;

// What a caller of the tool would see of one line: the status execute answered and the text
// written to standard output.
struct LineRun {
  int status;
  std::string out;
};

// Each line as the one line of a process: the run-wide syntax flag starts
// cleared.
LineRun run(const std::string& line) {
  // An accepted object line leaves this flag set, so a second line in the same test would
  // otherwise inherit it.
  gObjectSyntaxMode = false;
  StdoutCapture capture;
  // With a null command object execute makes one itself and also decides who frees it.
  const int status = DavUruvManager::getInstance()->execute(line, nullptr);
  return {status, capture.finish()};
}

// Pairs in the order the manager got them, widened to int so that they compare with plain
// literals.
std::vector<std::pair<int, int>> commandsReceived() {
  std::vector<std::pair<int, int>> commands;
  for (const ReceivedObject& r : managerDouble().received) {
    commands.emplace_back(r.commandId, r.controllerIndex);
  }
  return commands;
}

class CommandDriver : public DriverTest {};

struct ObjectCase {
  const char* line;
  std::vector<std::pair<int, int>> commands;  // command id, controller index
  Items items;                                // of every copy
  bool allControllers;
};

TEST_F(CommandDriver, ObjectLineGivesOneCopyPerController) {
  // Every copy carries the full bag, so the copy for controller 1 of "0,1,2" still lists all three
  // controller items. "/ call" stores the all-controllers token 697 as its value, which execute
  // turns into the single index 252.
  const ObjectCase cases[] = {
      {"/ c 0 show ", {{134, 0}}, {{538, "0"}}, false},
      {"/ c 0,1,2 show ", {{134, 0}, {134, 1}, {134, 2}}, {{538, "0"}, {538, "1"}, {538, "2"}},
       false},
      {"/ c 250 show ", {{134, 250}}, {{538, "250"}}, false},
      {"/ call show ", {{134, 252}}, {{538, "697"}}, true},
      {"/ c 0 download file=x.rom ", {{156, 0}}, {{538, "0"}, {677, "x.rom"}}, false},
      // No controller key: the command object itself, for no controller.
      {"J ", {{0xFFFF, 255}}, {}, false},
  };
  for (const ObjectCase& c : cases) {
    resetDoubles();
    // The driver sets this flag and does not reset it. Left over from the "/ call" case, it would
    // let any index pass the range check and mark the following cases as addressing all
    // controllers.
    gAllControllers = false;
    const LineRun r = run(c.line);
    EXPECT_EQ(r.status, 0) << c.line;
    EXPECT_TRUE(DavUruvManager::getInstance()->isObjectSyntax()) << c.line;
    EXPECT_EQ(managerDouble().calls, 1) << c.line;
    EXPECT_EQ(commandsReceived(), c.commands) << c.line;
    for (const ReceivedObject& o : managerDouble().received) {
      EXPECT_TRUE(o.objectSyntax) << c.line;
      EXPECT_EQ(o.items, c.items) << c.line;
    }
    EXPECT_EQ(gAllControllers, c.allControllers) << c.line;
    // The driver opens the run before building the list and closes it after the manager returns,
    // so it must be open during the call and closed afterwards.
    EXPECT_TRUE(managerDouble().outputRunOpenAtCall) << c.line;
    EXPECT_FALSE(isOutputRunOpen()) << c.line;
  }
}

TEST_F(CommandDriver, OutputOptionsOfTheObjectSyntaxReachTheRun) {
  struct Case {
    const char* line;
    // The page length lives in two places: the report writer's and the console printer's. A bare
    // PAGE gives them different defaults, 20 and 24, while PAGE=33 sets both to 33.
    int outputMode;
    unsigned reportPageLines;
    int consolePageLines;
  };
  const Case cases[] = {
      {"/ c 0 show ", kOutputModeText, 0, 0},
      {"/ c 0 show J ", kOutputModeJson, 0, 0},
      {"/ c 0 show PAGE ", kOutputModeText, 20, 24},
      {"/ c 0 show PAGE=33 ", kOutputModeText, 33, 33},
  };
  for (const Case& c : cases) {
    resetDoubles();
    setOutputMode(kOutputModeText);
    CtPrint::getInstance()->setPageLines(0);
    // A leftover count, so that the 0 expected below proves execute resets it.
    setOutputLineCount(7);
    run(c.line);
    ASSERT_EQ(managerDouble().received.size(), 1u) << c.line;
    EXPECT_EQ(managerDouble().received[0].outputMode, c.outputMode) << c.line;
    EXPECT_EQ(getOutputMode(), c.outputMode) << c.line;
    EXPECT_EQ(getOutputPageLines(), c.reportPageLines) << c.line;
    EXPECT_EQ(getOutputLineCount(), 0u) << c.line;
    EXPECT_EQ(CtPrint::getInstance()->getPageLines(), c.consolePageLines) << c.line;
  }
}

TEST_F(CommandDriver, VerbFlagsAreSetBeforeTheManagerRuns) {
  run("/ c 0 download file=x.rom ");
  // The double notes the flags at the moment it is called, which shows that the verb is recorded
  // before the list is handed over.
  EXPECT_TRUE(managerDouble().downloadFlagAtCall);
  EXPECT_FALSE(managerDouble().setGetFlagAtCall);
  run("/ c 0 set securitykey=abc ");
  // The download flag is not checked again: noting a verb sets its flag and clears none.
  EXPECT_TRUE(managerDouble().setGetFlagAtCall);
  EXPECT_FALSE(gEraseCommand);
}

TEST_F(CommandDriver, ControllerNotFoundIsAFailedCommandBlock) {
  // 300 is beyond the highest index, so no copy is made and a status block is printed instead. The
  // manager is still called, with an empty list, and the recorded block outweighs whatever it
  // answers.
  const LineRun r = run("/ c 300 show ");
  EXPECT_EQ(r.status, RunStatus::kFailedBlock);
  EXPECT_EQ(managerDouble().calls, 1);
  EXPECT_TRUE(managerDouble().received.empty());
  EXPECT_NE(r.out.find("Controller 300 not found "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Failure"), std::string::npos) << r.out;
}

// 300 is named second but its block comes first: blocks for bad indexes are written while the list
// is built, before the manager handles 0 and 1.
TEST_F(CommandDriver, JsonRunIsOneDocumentWithTheDriversBlocksFirst) {
  managerDouble().printDocuments = true;
  const LineRun r = run("/ c 0,300,1 show J ");
  EXPECT_EQ(r.status, RunStatus::kFailedBlock);
  EXPECT_EQ(commandsReceived(), (std::vector<std::pair<int, int>>{{134, 0}, {134, 1}}));
  // The parser rejects trailing text, so a second document after the first would fail the test
  // here.
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  const nlohmann::json expected = nlohmann::json::parse(R"({"Controllers":[
      {"Command Status":{"Controller":300,"Status":"Failure",
                         "Description":"Controller 300 not found "}},
      {"Command Status":{"Controller":0,"Status":"Success"}},
      {"Command Status":{"Controller":1,"Status":"Success"}}]})");
  EXPECT_EQ(doc, expected);
}

TEST_F(CommandDriver, JsonRunWithoutDocumentsIsStillOneDocument) {
  LineRun r = run("/ c 300 show J ");
  EXPECT_EQ(nlohmann::json::parse(r.out),
            nlohmann::json::parse(R"({"Controllers":[{"Command Status":{"Controller":300,
              "Status":"Failure","Description":"Controller 300 not found "}}]})"));
  // Opening and closing the run is enough to print a valid document with an empty array.
  r = run("/ c 0 show J ");
  EXPECT_EQ(nlohmann::json::parse(r.out), nlohmann::json::parse(R"({"Controllers":[]})"));
}

TEST_F(CommandDriver, FirstFailureOfTheRunIsKept) {
  struct Case {
    const char* line;
    std::vector<int> statuses;
    int status;
  };
  // With {-1, 4} the later 4 does not replace -1. In "0,300" the block for 300 is recorded before
  // controller 0 answers 5, so the failed-block status wins although 0 was named first.
  const Case cases[] = {
      {"/ c 0,1 show ", {0, 0}, 0},
      {"/ c 0,1 show ", {3, 0}, 3},
      {"/ c 0,1 show ", {0, 3}, 3},
      {"/ c 0,1 show ", {-1, 4}, -1},
      {"/ c 300,0 show ", {0}, RunStatus::kFailedBlock},
      {"/ c 0,300 show ", {5}, RunStatus::kFailedBlock},  // the block came first
  };
  for (const Case& c : cases) {
    resetDoubles();
    managerDouble().statuses = c.statuses;
    EXPECT_EQ(run(c.line).status, c.status) << c.line;
  }
}

TEST_F(CommandDriver, RejectedLineRunsTheGeneralHelpWithAFreshCommandObject) {
  // Each line has a part that parsed before the unknown word, or an option after it: controller 5,
  // a page length, a report file. None of it may leak into the help.
  const char* lines[] = {
      "/ c 5 bogus ",
      "/ c 5 show bogus J ",
      "/ c 5 show bogus PAGE=33 ",
      "/ c 5 show bogus LOGFILE=r.log ",
  };
  for (const char* line : lines) {
    resetDoubles();
    gObjectSyntaxMode = false;
    // Status 1 is recorded before the manager runs, so the manager's own success cannot hide it.
    const LineRun r = run(line);
    // The help runs, but the run fails: nothing the line asked for ran.
    EXPECT_EQ(r.status, 1) << line;
    ASSERT_EQ(managerDouble().received.size(), 1u) << line;
    const ReceivedObject& help = managerDouble().received[0];
    EXPECT_EQ(help.commandId, TOKEN_HELP_RVCLI) << line;
    EXPECT_EQ(help.cpid, TOKEN_CPID_HELP) << line;
    // On a fallback the driver hands over the help's command object itself, not a copy per
    // controller.
    EXPECT_EQ(help.controllerIndex, kNoController) << line;
    // Only a last word J reaches the help: a JSON run stays one.
    const bool json = std::string(line).ends_with(" J ");
    EXPECT_EQ(help.outputMode, json ? kOutputJson : kOutputText) << line;
    EXPECT_EQ(help.pageLength, 0) << line;
    EXPECT_EQ(help.items, (Items{{747, "747"}, {744, "746"}})) << line;
    EXPECT_EQ(getOutputMode(), json ? kOutputModeJson : kOutputModeText) << line;
    EXPECT_EQ(getOutputPageLines(), 0u) << line;
    EXPECT_FALSE(isOutputToFile()) << line;
    EXPECT_FALSE(exists("r.log")) << line;
    // Setting up a report file would have switched the console off and hidden the help.
    EXPECT_EQ(CtPrint::getInstance()->getMode() & CtPrint::kModeConsole, CtPrint::kModeConsole);
    // The line, then the help line: each offered to both grammars.
    const GrammarDoubles& g = grammarDoubles();
    // Two entries in each list: the older grammar is tried first, then the object grammar, for the
    // typed line and again for the help line. The help line is scanned in object mode from the
    // start.
    ASSERT_EQ(g.legacyLines.size(), 2u) << line;
    ASSERT_EQ(g.objectLines.size(), 2u) << line;
    EXPECT_EQ(g.legacyModes[0], ScanMode::Legacy) << line;
    EXPECT_EQ(g.legacyModes[1], ScanMode::Object) << line;
  }
}

TEST_F(CommandDriver, LineThatNoGrammarAcceptsNorTheHelpEndsWithMinusOne) {
  // A non-zero answer rejects the line, and here the help line as well. The tokenizer then returns
  // no tokens, and execute stops before it opens an output run, hence the empty output.
  grammarDoubles().object = [](const ScannedWords&, CmdObject*) { return 1; };
  const LineRun r = run("/ c 0 show ");
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(managerDouble().calls, 0);
}

TEST_F(CommandDriver, ReportFileOfTheObjectSyntax) {
  struct Case {
    const char* line;
    const char* file;
  };
  // LOGFILE without a value falls back to a default file name.
  const Case cases[] = {{"/ c 0 show LOGFILE ", "VevaVUV.log"},
                        {"/ c 0 show LOGFILE=run.log ", "run.log"}};
  for (const Case& c : cases) {
    resetDoubles();
    // The previous case sent the report to a file and turned the console off; both outlast
    // execute, so they are put back here.
    setOutputToFile(false);
    CtPrint::getInstance()->setMode(CtPrint::kModeConsole | CtPrint::kModeCopyFile);
    // Without a document from the manager there would be no "Success" to find in the file.
    managerDouble().printDocuments = true;
    const LineRun r = run(c.line);
    EXPECT_EQ(r.status, 0) << c.line;
    EXPECT_EQ(r.out, "") << c.line;
    CtPrint* printer = CtPrint::getInstance();
    EXPECT_EQ(printer->getMode(), CtPrint::kModeCopyFile) << c.line;
    EXPECT_EQ(printer->getCopyFileName(), c.file) << c.line;
    EXPECT_TRUE(isOutputToFile()) << c.line;
    // The output file is closed before execute returns, so its text can be read at once.
    EXPECT_NE(readFile(c.file).find("Success"), std::string::npos) << c.line;
  }
}

// Each execute first turns the copy file off and turns it on again for the older syntax. The
// global options follow, so NOLOG can still switch it off; in the other order it would have no
// effect.
TEST_F(CommandDriver, CopyFileIsOnForOlderSyntaxOnly) {
  run("/ c 0 show ");
  EXPECT_EQ(CtPrint::getInstance()->getMode(), CtPrint::kModeConsole);
  run("-AdpAllInfo -aALL ");
  EXPECT_EQ(CtPrint::getInstance()->getMode(), CtPrint::kModeConsole | CtPrint::kModeCopyFile);
  run("-AdpAllInfo -aALL NOLOG ");
  EXPECT_EQ(CtPrint::getInstance()->getMode(), CtPrint::kModeConsole);
}

TEST_F(CommandDriver, OlderSyntaxLineGoesThroughItsParser) {
  legacyParserDouble().adapters = {0, 1};
  const LineRun r = run("-AdpAllInfo -aALL SILENT ");
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(DavUruvManager::getInstance()->isObjectSyntax());
  // The command word is the code of the line's first token.
  EXPECT_EQ(legacyParserDouble().commandWord, 2);
  // Global options are applied and consumed before the parser sees them.
  EXPECT_EQ(legacyParserDouble().consumed, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(commandsReceived(), (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}}));
  for (const ReceivedObject& o : managerDouble().received) EXPECT_FALSE(o.objectSyntax);
  // The older grammar is asked first, and its acceptance ends the search.
  EXPECT_TRUE(grammarDoubles().objectLines.empty());
  EXPECT_FALSE(gObjectSyntaxMode);
  // Verb flags are noted on the object path alone, so an older-syntax line leaves them clear.
  EXPECT_FALSE(gDownloadCommand || gEraseCommand || gSetGetCommand);
}

TEST_F(CommandDriver, OlderSyntaxFailures) {
  struct Case {
    const char* what;
    LegacyParseOutcome outcome;
    bool parserLayer;
    const char* printed;
  };
  // A refusal prints the parse-failed message; a missing parser ends silently. All three give -1
  // without calling the manager.
  const Case cases[] = {
      {"options refused", LegacyParseOutcome::Refused, true,
       "Unexpected parameter given in the command line.\n"
       "Failed to parse command. Use -h option for usage.\n"},
      {"no parser for the word", LegacyParseOutcome::NoParser, true, ""},
      {"no parser layer", LegacyParseOutcome::Parsed, false, ""},
  };
  for (const Case& c : cases) {
    resetDoubles();
    legacyParserDouble().outcome = c.outcome;
    // With no parser installed the driver takes NoParser by itself, so the Parsed outcome of the
    // last case is never asked for.
    setLegacyCommandParser(c.parserLayer ? parseWithLegacyDouble : nullptr);
    const LineRun r = run("-AdpAllInfo -aALL ");
    EXPECT_EQ(r.status, -1) << c.what;
    EXPECT_EQ(r.out, c.printed) << c.what;
    EXPECT_EQ(managerDouble().calls, 0) << c.what;
  }
}

TEST_F(CommandDriver, StatusBlocks) {
  struct Case {
    int failure;
    const char* description;
    int controller;
    bool allControllers;
    const char* expected;
  };
  // Controller is left out for two separate reasons: index 255 in the first case, the
  // all-controllers flag in the last. An empty description becomes "None".
  const Case cases[] = {
      {0, "", 255, false, R"({"Command Status":{"Status":"Success","Description":"None"}})"},
      {-1, "x", 3, false,
       R"({"Command Status":{"Controller":3,"Status":"Failure","Description":"x"}})"},
      {1, "Controller is busy, try after some time", 252, true,
       R"({"Command Status":{"Status":"Failure",
           "Description":"Controller is busy, try after some time"}})"},
  };
  for (const Case& c : cases) {
    // Clears the failure of the case before, so that hasFailure() below speaks for this block
    // alone. Calling printStatus outside execute also means opening and closing the output run by
    // hand.
    RunStatus::getInstance().begin();
    gAllControllers = c.allControllers;
    setOutputMode(kOutputModeJson);
    StdoutCapture capture;
    beginOutputRun();
    EXPECT_EQ(DavUruvManager::getInstance()->printStatus(c.failure, c.description, c.controller), 0);
    endOutputRun();
    const nlohmann::json doc = nlohmann::json::parse(capture.finish());
    EXPECT_EQ(doc, nlohmann::json::parse(std::string(R"({"Controllers":[)") + c.expected + "]}"));
    EXPECT_EQ(RunStatus::getInstance().hasFailure(), c.failure != 0);
  }
}

TEST_F(CommandDriver, TypedKeysReachNoFileAndNoConsole) {
  // Three routes by which a typed value could get out: a report file, the help shown for a
  // rejected line, and the older syntax with its copy file on.
  const char* lines[] = {
      "/ c 0 set securitykey=Secr3tKey passphrase=Pa55phrase LOGFILE ",
      "/ c 0 set securitykey=Secr3tKey passphrase=Pa55phrase bogus ",
      "-CreateSecurityKey -SecurityKey Secr3tKey -a0 ",
  };
  std::string seen;
  for (const char* line : lines) {
    resetDoubles();
    managerDouble().printDocuments = true;
    seen += run(line).out;
    // Pushes pending copy-file text to disk before the files are read below.
    flushCopyFile();
  }
  for (const char* file : {"VelmSAS.log", "VevaVUV.log", "DavUruv.log", "CtDbg.log"}) {
    seen += readFile(file);
  }
  EXPECT_EQ(seen.find("Secr3tKey"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("Pa55phrase"), std::string::npos) << seen;
}

class TokenizerTest : public DriverTest {};

TEST_F(TokenizerTest, FallbackParsesTheHelpLineIntoANewCommandObject) {
  CmdObject rejected;
  // The tokenizer takes this pointer by reference and may replace it. It does not free the object
  // it replaces, which here lives on the stack.
  CmdObject* command = &rejected;
  Tokenizer tokenizer;
  TokenList* tokens = tokenizer.tokenize("/ c 7 bogus J ", command);
  ASSERT_NE(tokens, nullptr);
  EXPECT_TRUE(tokenizer.isFallback());
  EXPECT_EQ(tokenizer.getTokens(), tokens);
  ASSERT_EQ(tokens->size(), 2u);
  EXPECT_EQ((*tokens)[0]->getCode(), TOKEN_HELP_HELP);
  EXPECT_EQ((*tokens)[1]->getCode(), TOKEN_Q_MARK);
  // Stops the test before the delete below could be given the stack object.
  ASSERT_NE(command, &rejected);
  EXPECT_EQ(gCurrentCmdObject, command);
  EXPECT_EQ(command->getCommandId(), TOKEN_HELP_RVCLI);
  // A run asked for JSON gets its help as JSON.
  EXPECT_EQ(command->getOutputMode(), kOutputJson);
  // What the rejected parse left stays in the rejected object only.
  EXPECT_EQ(rejected.getKeyValues()->size(), 1u);
  delete command;
}

TEST_F(TokenizerTest, FallbackKeepsTextOutputWithoutTheJsonWord) {
  // J counts as a whole word in last place: "Jx" is another word and "J bogus" has it first. A
  // page length is not carried over either.
  for (const char* line : {"/ c 7 bogus ", "/ c 7 bogus Jx ", "J bogus ", "/ c 7 bogus page=20 "}) {
    CmdObject rejected;
    CmdObject* command = &rejected;
    Tokenizer tokenizer;
    ASSERT_NE(tokenizer.tokenize(line, command), nullptr) << line;
    EXPECT_TRUE(tokenizer.isFallback()) << line;
    ASSERT_NE(command, &rejected);
    EXPECT_EQ(command->getOutputMode(), kOutputText) << line;
    EXPECT_EQ(command->getPageLength(), 0) << line;
    delete command;
  }
  CmdObject rejected;
  CmdObject* command = &rejected;
  Tokenizer tokenizer;
  // Case and trailing blanks do not matter: "j  " still asks for JSON.
  ASSERT_NE(tokenizer.tokenize("/ c 7 bogus j  ", command), nullptr);
  EXPECT_EQ(command->getOutputMode(), kOutputJson);
  delete command;
}

TEST_F(TokenizerTest, AcceptedLineKeepsTheGivenCommandObject) {
  CmdObject given;
  CmdObject* command = &given;
  Tokenizer tokenizer;
  TokenList* tokens = tokenizer.tokenize("/ c 7 show J ", command);
  ASSERT_NE(tokens, nullptr);
  EXPECT_FALSE(tokenizer.isFallback());
  // An unchanged pointer tells execute that no help object was made, so the question of who frees
  // it stays as it was.
  EXPECT_EQ(command, &given);
  EXPECT_EQ(given.getOutputMode(), kOutputJson);
  // One token per word: "/", "c", "7", "show" and "J".
  EXPECT_EQ(tokens->size(), 5u);
  EXPECT_TRUE(gObjectSyntaxMode);
}

TEST_F(TokenizerTest, HelpLineRejectedToo) {
  grammarDoubles().object = [](const ScannedWords&, CmdObject*) { return 1; };
  CmdObject given;
  CmdObject* command = &given;
  Tokenizer tokenizer;
  // The fallback was tried and failed too, so isFallback() is true although there are no tokens.
  // The caller must test for null first.
  EXPECT_EQ(tokenizer.tokenize("/ c 7 show ", command), nullptr);
  EXPECT_TRUE(tokenizer.isFallback());
  EXPECT_EQ(tokenizer.getTokens(), nullptr);
  // The given object is back in place, so the caller frees the one it made and the global pointer
  // names a live object.
  EXPECT_EQ(command, &given);
  EXPECT_EQ(gCurrentCmdObject, &given);
}

TEST(RunStatusTest, FirstFailureWins) {
  RunStatus& s = RunStatus::getInstance();
  s.begin();
  EXPECT_EQ(s.settle(7), 7);  // nothing recorded: the manager's answer
  s.recordCommand(0);
  EXPECT_FALSE(s.hasFailure());
  // This is the first failure and stays: neither the failed block nor the later 0 replaces it, and
  // settle(0) answers -1.
  s.recordCommand(-1);
  s.recordFailedBlock();
  s.recordCommand(0);
  EXPECT_TRUE(s.hasFailure());
  EXPECT_EQ(s.firstFailure(), -1);
  EXPECT_EQ(s.settle(0), -1);
  s.begin();
  s.recordFailedBlock();
  // A failed block alone settles to 255, even when the manager reports 0.
  EXPECT_EQ(s.settle(0), 255);
  // begin() forgets the failure, which lets one process run several lines in turn.
  s.begin();
  EXPECT_FALSE(s.hasFailure());
}

}  // namespace
