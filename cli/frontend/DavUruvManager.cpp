#include "cli/frontend/DavUruvManager.h"

#include <cstdint>
#include <cstdio>
#include <new>

#include "cli/services/ArrayList.h"
#include "cli/frontend/CmdObject.h"
#include "cli/framework/CpControllerMgmt.h"
#include "cli/framework/CpRegistrationTables.h"
#include "cli/services/BuildVariant.h"
#include "cli/services/CtPrint.h"
#include "cli/services/DocumentTree.h"
#include "cli/frontend/FrontEndState.h"
#include "cli/frontend/GlobalOptions.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/LegacyCommandParsing.h"
#include "cli/services/MessageCatalogue.h"
#include "cli/frontend/ObjectPathRespacer.h"
#include "cli/frontend/ProgramStart.h"
#include "cli/services/ReportOutput.h"
#include "cli/services/ReportWriters.h"
#include "cli/frontend/RunStatus.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/frontend/Tokenizer.h"

namespace {

constexpr std::uint32_t kMsgParseFailed = 0x80001;
// Catalogue message 1 prints its argument unchanged.
constexpr std::uint32_t kMsgPlainText = 1;

using ParsedObjectList = ArrayList<ParsedObject*>;

// The command object of one execute and whether the driver must free it:
// the driver frees the objects it made itself unless the manager took them.
struct Command {
  CmdObject* object = nullptr;
  bool owned = false;

  void release() {
    if (!owned) return;
    if (gCurrentCmdObject == object) gCurrentCmdObject = nullptr;
    delete object;
    object = nullptr;
    owned = false;
  }
};

// The verb flags the IR/IT discovery reads: the first parsed object with
// one of the verbs decides.
void noteVerb(const ParsedObjectList& list) {
  for (std::uint32_t i = 0; i < list.getCount(); ++i) {
    switch (list.get(static_cast<std::uint16_t>(i))->getCommandId()) {
      case TOKEN_DOWNLOAD:
        gDownloadCommand = true;
        return;
      case TOKEN_ERASE:
        gEraseCommand = true;
        return;
      case TOKEN_SET:
      case TOKEN_GET:
        gSetGetCommand = true;
        return;
      default:
        break;
    }
  }
}

#if QOV_OLDER_BUILD
// quendixkl's driver registers the command processors before its first
// parse in the process, older syntax first; its manager registers none.
void registerProcessorsOnce() {
  static bool registered = false;
  if (registered) return;
  runLegacyProcessorRegistration();
  registerRaidCommandProcessors();
  registered = true;
}
#endif

// quendixkl hands the older-syntax layer its tokens in that layer's numbering.
void toLegacyLayerCodes(TokenList& tokens) {
  for (Token* token : tokens) token->setCode(toLegacyLayerCode(token->getCode()));
}

// Text that the report file (or the copy file) could not take is lost. When
// no command report has said so (the root processor does for its own
// reports), one status block says it on standard output and the run fails.
constexpr const char* kReportLost = "Destination does not have enough space";

void reportLostOutput() {
  // Both set the output's failure flag on a failed write, read next.
  (void)CtPrint::getInstance()->print("", true);
  (void)closeOutputFile();
  if (!getOutputWriteFailed()) return;
  setOutputWriteFailed(false);
  setOutputToFile(false);
  DavUruvManager::getInstance()->printStatus(-1, kReportLost, kNoController);
}

// A report file that cannot be opened would lose the report, and with it
// whatever the command found or failed to do: the line stops before anything
// is sent, one status block per named controller on the console.
void refuseReportFile(KeyValueLookup& bag) {
  setOutputToFile(false);
  DavUruvManager* manager = DavUruvManager::getInstance();
  const int controllers = bag.countKey(TOKEN_OBJ_CONTROLLER);
  if (controllers == 0 || bag.findKey(TOKEN_OBJ_CONTROLLER, 0)->getIntValue() == TOKEN_OBJ_ALL) {
    manager->printStatus(-1, kReportLost, kNoController);
    return;
  }
  for (int n = 0; n < controllers; ++n) {
    manager->printStatus(-1, kReportLost, bag.findKey(TOKEN_OBJ_CONTROLLER, n)->getIntValue());
  }
}

// Hands the list to the manager inside one output run, so that the driver's
// status blocks and the manager's documents form one report (one JSON
// document). The run is already open when `runOpen` is set.
// The status of a line neither grammar accepts.
constexpr int kRejectedLineStatus = 1;

[[nodiscard]] int runOnControllers(ParsedObjectList* list, bool runOpen) {
  if (!runOpen) beginOutputRun();
  CpControllerMgmt* manager = CpControllerMgmt::getInstance();
  int result = -1;
  if (manager != nullptr) {
    result = manager->execute(list);
  } else {
    delete list;
  }
  reportLostOutput();
  endOutputRun();
  return manager != nullptr ? RunStatus::getInstance().settle(result) : -1;
}

// The report file of the object syntax's "LOGFILE": report text and the
// console printer's messages both go into it, nothing to the console.
void useReportFile(const std::string& name) {
  enableCopyFile();
  setOutputFileName(name);
  CtPrint::getInstance()->setCopyFileName(getOutputFileName());
  setOutputToFile(true);
  disableConsoleOutput();
}

}  // namespace

DavUruvManager* DavUruvManager::getInstance() {
  static DavUruvManager instance;
  return &instance;
}

DavUruvManager::DavUruvManager() = default;

DavUruvManager::~DavUruvManager() = default;

bool DavUruvManager::isObjectSyntax() const { return objectSyntax_; }

int DavUruvManager::normaliseCommandLine(const char* line, std::string& out) {
  return respaceObjectPaths(line, gHelpMode, out);
}

int DavUruvManager::execute(const std::string& line, CmdObject* cmd) {
#if QOV_OLDER_BUILD
  registerProcessorsOnce();
#endif
  disableCopyFile();
  objectSyntax_ = false;
  RunStatus::getInstance().begin();
  Tokenizer* tokenizer = new (std::nothrow) Tokenizer;
  if (tokenizer == nullptr) return -1;

  Command command{cmd, false};
  if (command.object == nullptr) {
    command.object = new (std::nothrow) CmdObject;
    if (command.object == nullptr) {
      delete tokenizer;
      return -1;
    }
    command.owned = true;
  }
  CmdObject* given = command.object;
  TokenList* tokens = tokenizer->tokenize(line, command.object);
  if (command.object != given) {
    // The general help runs with a command object of its own.
    if (command.owned) delete given;
    command.owned = true;
  }
  CmdObject* parsed = command.object;

  if (!parsed->isObjectSyntax()) enableCopyFile();
  std::string refusal;
  const int options = tokens != nullptr ? applyGlobalOptions(*tokens, &refusal) : 0;
  if (tokens == nullptr) {
    delete tokenizer;
    command.release();
    return -1;
  }
  // A page length or debug level beyond its field stops the line before
  // anything is sent, as a refused value of a command does.
  if (options == kGlobalOptionRefused) {
    const bool objectSyntax = parsed->isObjectSyntax();
    delete tokenizer;
    command.release();
    if (!objectSyntax) {
      printMessage(kMsgPlainText, (refusal + "\n").c_str());
      printMessage(kMsgParseFailed);
      return -1;
    }
    objectSyntax_ = true;
    beginOutputRun();
    printStatus(-1, refusal, kNoController);
    reportLostOutput();
    endOutputRun();
    return RunStatus::getInstance().settle(-1);
  }

  if (!parsed->isObjectSyntax()) {
    // Older syntax: the command word's parser builds the parsed objects.
    if (kOlderBuild) toLegacyLayerCodes(*tokens);
    const std::uint16_t commandWord = tokens->empty() ? 0 : tokens->front()->getCode();
    LegacyCommandParser parse = getLegacyCommandParser();
    ParsedObjectList* objects = nullptr;
    const LegacyParseOutcome outcome =
        parse != nullptr && !tokens->empty() ? parse(commandWord, tokens, &objects)
                                             : LegacyParseOutcome::NoParser;
    delete tokenizer;
    command.release();
    if (outcome == LegacyParseOutcome::Refused) printMessage(kMsgParseFailed);
    if (outcome != LegacyParseOutcome::Parsed || objects == nullptr) return -1;
    return runOnControllers(objects, false);
  }

  objectSyntax_ = true;
  const bool fallback = tokenizer->isFallback();
  delete tokenizer;

  setOutputMode(parsed->getOutputMode());
  setOutputLineCount(0);
  setOutputPageLines(static_cast<std::uint32_t>(parsed->getPageLength()));
  ParsedObjectList* list = new (std::nothrow) ParsedObjectList(4);
  if (list == nullptr) {
    command.release();
    return -1;
  }

  KeyValueLookup bag(parsed->getKeyValues());
  KeyValue* file = bag.findKey(TOKEN_LOG_FILE, 0);
  if (file != nullptr) useReportFile(file->getValueRef());

  // The run opens before the first status block of the driver.
  beginOutputRun();
  if (file != nullptr && !openOutputFile()) {
    refuseReportFile(bag);
    endOutputRun();
    delete list;
    command.release();
    return RunStatus::getInstance().settle(-1);
  }
  const int controllers = bag.countKey(TOKEN_OBJ_CONTROLLER);
  if (controllers > 0 && !fallback) {
    const bool all = bag.findKey(TOKEN_OBJ_CONTROLLER, 0)->getIntValue() == TOKEN_OBJ_ALL;
    for (int n = 0; n < controllers; ++n) {
      const int index = all ? kAllControllers : bag.findKey(TOKEN_OBJ_CONTROLLER, n)->getIntValue();
      if (all) gAllControllers = true;
      if (gAllControllers || (index >= 0 && index <= kMaxControllerIndex)) {
        CmdObject* copy = new (std::nothrow) CmdObject(*parsed, index);
        if (copy != nullptr) list->add(copy);
      } else {
        char description[64];
        std::snprintf(description, sizeof(description), "Controller %d not found ", index);
        printStatus(-1, description, index);
      }
    }
  } else {
    list->add(parsed);
    command.owned = false;  // the manager takes it with the list
  }
  if (!kOlderBuild) noteVerb(*list);
  command.release();
  // The general help shown for a line neither grammar accepts still fails
  // the run, so a script sees that nothing it asked for ran.
  if (fallback) RunStatus::getInstance().recordCommand(kRejectedLineStatus);
  return runOnControllers(list, true);
}

int DavUruvManager::printStatus(int failure, const std::string& description, int controller) {
  json::Object status;
  if (!gAllControllers && controller != kNoController) {
    status["Controller"] = json::TrivialType_T<long>(controller);
  }
  status["Status"] = json::TrivialType_T<std::string>(failure != 0 ? "Failure" : "Success");
  status["Description"] =
      json::TrivialType_T<std::string>(description.empty() ? "None" : description);
  json::Object document;
  document["Command Status"] = status;
  writeDocument(document);
  if (failure != 0) RunStatus::getInstance().recordFailedBlock();
  return 0;
}
