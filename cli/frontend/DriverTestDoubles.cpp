#include "cli/frontend/DriverTestDoubles.h"

#include <string>

#include "cli/frontend/CmdObject.h"
#include "cli/framework/CpControllerMgmt.h"
#include "cli/services/DocumentTree.h"
#include "cli/frontend/FrontEndState.h"
#include "cli/frontend/Grammars.h"
#include "cli/frontend/KeyValue.h"
#include "cli/services/MessageCatalogue.h"
#include "cli/services/ReportOutput.h"
#include "cli/services/ReportWriters.h"
#include "cli/frontend/RunStatus.h"
#include "cli/frontend/TokenCodes.h"
#include "model/discovery/AdapterDiscoveryFlags.h"

// The verb flags live with the adapter discovery, which the doubles stand in
// for here.
bool downloadCommandSeen = false;
bool eraseCommandSeen = false;
bool setOrGetCommandSeen = false;
bool adapterCountCommandSeen = false;

GrammarDoubles& grammarDoubles() {
  static GrammarDoubles doubles;
  return doubles;
}

ManagerDouble& managerDouble() {
  static ManagerDouble manager;
  return manager;
}

LegacyParserDouble& legacyParserDouble() {
  static LegacyParserDouble parser;
  return parser;
}

void resetDoubles() {
  grammarDoubles() = GrammarDoubles{};
  grammarDoubles().legacy = legacyRule;
  grammarDoubles().object = objectRule;
  managerDouble() = ManagerDouble{};
  legacyParserDouble() = LegacyParserDouble{};
}

namespace {

ScannedWords readAll(KeywordScanner& scanner) {
  ScannedWords words;
  for (int guard = 0; guard < 200; ++guard) {
    ScannedToken t = scanner.next();
    if (t.code == 0) break;
    words.push_back({t.code, t.text});
  }
  return words;
}

void append(CmdObject* cmd, std::uint16_t key, const std::string& value) {
  cmd->getKeyValues()->push_back(makeKeyValue(key, value));
}

}  // namespace

[[nodiscard]] int parseLegacySyntax(KeywordScanner& scanner) {
  GrammarDoubles& d = grammarDoubles();
  ScannedWords words = readAll(scanner);
  d.legacyLines.push_back(words);
  d.legacyModes.push_back(scanner.mode());
  return d.legacy ? d.legacy(words, gCurrentCmdObject) : 1;
}

[[nodiscard]] int parseObjectSyntax(KeywordScanner& scanner) {
  GrammarDoubles& d = grammarDoubles();
  // The start action runs before the first token is read.
  gCurrentCmdObject->setObjectSyntax(1);
  ScannedWords words = readAll(scanner);
  d.objectLines.push_back(words);
  return d.object ? d.object(words, gCurrentCmdObject) : 1;
}

[[nodiscard]] int legacyRule(const ScannedWords& words, CmdObject*) {
  if (words.empty() || words[0].code < 1 || words[0].code > 106) return 1;
  for (const ScannedWord& w : words) {
    if (w.code == TOKEN_UNKNOWN) return 1;
  }
  return 0;
}

[[nodiscard]] int objectRule(const ScannedWords& words, CmdObject* cmd) {
  std::size_t i = 0;
  const std::size_t n = words.size();
  auto at = [&](std::size_t k) { return k < n ? words[k].code : std::uint16_t{0}; };
  if (at(0) == TOKEN_HELP_HELP && at(1) == TOKEN_Q_MARK && n == 2) {
    append(cmd, TOKEN_HELP_HELP, "747");
    append(cmd, 744, "746");
    cmd->setCommandId(TOKEN_HELP_RVCLI);
    cmd->setCpid(TOKEN_CPID_HELP);
    return 0;
  }
  if (at(0) == TOKEN_SLASH && at(1) == TOKEN_OBJ_CONTROLLER) {
    cmd->setObjectType(kObjectKindController);
    i = 2;
    while (at(i) == TOKEN_NUMBER) {
      append(cmd, TOKEN_OBJ_CONTROLLER, words[i].text);
      i += at(i + 1) == TOKEN_COMMA ? 2 : 1;
    }
    if (i == 2) return 1;
  } else if (at(0) == TOKEN_SLASH && at(1) == 652 /* "CALL" */) {
    cmd->setObjectType(kObjectKindController);
    append(cmd, TOKEN_OBJ_CONTROLLER, "697");
    i = 2;
  } else if (n > 0 && at(0) != TOKEN_JSON && at(0) != TOKEN_PAGE &&
             at(0) != TOKEN_SET_LOG_FILE_NAME) {
    return 1;
  }
  for (std::size_t k = i; k < n; ++k) {
    if (at(k) == TOKEN_UNKNOWN) return 1;
  }
  if (i < n && at(i) != TOKEN_JSON && at(i) != TOKEN_PAGE && at(i) != TOKEN_SET_LOG_FILE_NAME) {
    cmd->setCommandId(at(i));
    cmd->setCpid(23);
    ++i;
  }
  // Words of the command up to its output option.
  while (i < n && at(i) != TOKEN_JSON && at(i) != TOKEN_PAGE && at(i) != TOKEN_SET_LOG_FILE_NAME) {
    if (at(i) == TOKEN_ALPHANUM_CONSTANT) append(cmd, at(i - 2), words[i].text);
    ++i;
  }
  if (i == n) return 0;
  const std::uint16_t option = at(i);
  if (option == TOKEN_JSON && i + 1 == n) {
    cmd->setOutputMode(kOutputJson);
    return 0;
  }
  if (option == TOKEN_PAGE && i + 1 == n) {
    cmd->setPageLength(20);
    return 0;
  }
  if (option == TOKEN_PAGE && at(i + 1) == TOKEN_EQUAL && at(i + 2) == TOKEN_NUMBER && i + 3 == n) {
    cmd->setPageLength(std::stoi(words[i + 2].text));
    return 0;
  }
  if (option == TOKEN_SET_LOG_FILE_NAME && i + 1 == n) {
    append(cmd, TOKEN_LOG_FILE, "VevaVUV.log");
    return 0;
  }
  if (option == TOKEN_SET_LOG_FILE_NAME && at(i + 1) == TOKEN_EQUAL &&
      at(i + 2) == TOKEN_ALPHANUM_CONSTANT && i + 3 == n) {
    append(cmd, TOKEN_LOG_FILE, words[i + 2].text);
    return 0;
  }
  return 1;
}

namespace {

// An older-syntax record: the command word and the adapter it is for.
class LegacyRecord : public ParsedObject {
 public:
  LegacyRecord(std::uint16_t commandId, std::uint8_t adapter) : ParsedObject(commandId, adapter) {}
  ParsedObject* create() const override { return new LegacyRecord(*this); }
};

}  // namespace

LegacyParseOutcome parseWithLegacyDouble(std::uint16_t commandWord, TokenList* tokens,
                                         ArrayList<ParsedObject*>** parsedObjects) {
  LegacyParserDouble& d = legacyParserDouble();
  ++d.calls;
  d.commandWord = commandWord;
  d.consumed.clear();
  for (const Token* token : *tokens) d.consumed.push_back(token->isConsumed());
  if (d.outcome == LegacyParseOutcome::Refused) {
    printMessage(1, "Unexpected parameter given in the command line.\n");
  }
  if (d.outcome != LegacyParseOutcome::Parsed) return d.outcome;
  auto* list = new ArrayList<ParsedObject*>(4);
  for (std::uint8_t adapter : d.adapters) list->add(new LegacyRecord(commandWord, adapter));
  *parsedObjects = list;
  return LegacyParseOutcome::Parsed;
}

// The manager double: records the parsed objects, reports each command's
// status as the real manager does, and frees what it was given.
CpControllerMgmt* CpControllerMgmt::getInstance() {
  static CpControllerMgmt instance;
  return &instance;
}

CpControllerMgmt::CpControllerMgmt() = default;

CpControllerMgmt::~CpControllerMgmt() = default;

int CpControllerMgmt::execute(ArrayList<ParsedObject*>* parsedObjects) {
  ManagerDouble& d = managerDouble();
  ++d.calls;
  d.outputRunOpenAtCall = isOutputRunOpen();
  d.downloadFlagAtCall = gDownloadCommand;
  d.setGetFlagAtCall = gSetGetCommand;
  int result = 0;
  for (std::uint32_t i = 0; i < parsedObjects->getCount(); ++i) {
    ParsedObject* object = parsedObjects->get(static_cast<std::uint16_t>(i));
    ReceivedObject r{object->getCommandId(), object->getControllerIndex(), object->isObjectSyntax(),
                     0, 0, 0, {}};
    if (auto* cmd = dynamic_cast<CmdObject*>(object)) {
      r.cpid = cmd->getCpid();
      r.outputMode = cmd->getOutputMode();
      r.pageLength = cmd->getPageLength();
      for (const KeyValue* item : *cmd->getKeyValues()) r.items.emplace_back(item->getKey(), item->getValue());
    }
    d.received.push_back(r);
    const int status = i < d.statuses.size() ? d.statuses[i] : 0;
    if (d.printDocuments) {
      json::Object response;
      response["Controller"] = json::TrivialType_T<long>(object->getControllerIndex());
      response["Status"] = json::TrivialType_T<std::string>(status == 0 ? "Success" : "Failure");
      json::Object document;
      document["Command Status"] = response;
      writeDocument(document);
    }
    RunStatus::getInstance().recordCommand(status);
    result = status;
    delete object;
  }
  delete parsedObjects;
  return result;
}
