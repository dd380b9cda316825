// Test doubles of the command driver's neighbours: the two grammars, the
// older syntax's parser layer and the controller-processor manager. Each
// records what it received; the grammars accept lines by small rules.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cli/frontend/KeywordScanner.h"
#include "cli/frontend/LegacyCommandParsing.h"

class CmdObject;

struct ScannedWord {
  std::uint16_t code;
  std::string text;
};
using ScannedWords = std::vector<ScannedWord>;

// 0 accepts, anything else rejects; an object rule fills the command object.
using GrammarRule = std::function<int(const ScannedWords&, CmdObject*)>;

struct GrammarDoubles {
  GrammarRule legacy;  // default: a command word (codes 1-106) starts the line
  GrammarRule object;  // default: objectRule below
  std::vector<ScannedWords> legacyLines;
  std::vector<ScanMode> legacyModes;
  std::vector<ScannedWords> objectLines;
};
GrammarDoubles& grammarDoubles();

// A small object syntax: "pleh ?" (general help), "/ c n[,n...]" or
// "/ call" followed by a verb and its words, ending in one output option
// ("J", "PAGE" ["=" n], "LOGFILE" ["=" name]). A word it does not know
// (TOKEN_UNKNOWN) rejects the line.
[[nodiscard]] int objectRule(const ScannedWords& words, CmdObject* cmd);
[[nodiscard]] int legacyRule(const ScannedWords& words, CmdObject* cmd);

// One parsed object as the manager double received it.
struct ReceivedObject {
  std::uint16_t commandId;
  std::uint8_t controllerIndex;
  bool objectSyntax;
  std::uint16_t cpid;
  int outputMode;
  int pageLength;
  std::vector<std::pair<std::uint16_t, std::string>> items;
};

struct ManagerDouble {
  int calls = 0;
  std::vector<ReceivedObject> received;
  // Status of each command, in list order (0 when missing); fed to the run
  // status as the manager does, the last one answered.
  std::vector<int> statuses;
  bool printDocuments = false;  // one document per command
  bool outputRunOpenAtCall = false;
  bool downloadFlagAtCall = false;
  bool setGetFlagAtCall = false;
};
ManagerDouble& managerDouble();

// An older-syntax parsed record.
struct LegacyParserDouble {
  int calls = 0;
  std::uint16_t commandWord = 0;
  std::vector<bool> consumed;  // consumed flags of the tokens it received
  LegacyParseOutcome outcome = LegacyParseOutcome::Parsed;
  std::vector<std::uint8_t> adapters{0};  // one parsed object each
};
LegacyParserDouble& legacyParserDouble();
LegacyParseOutcome parseWithLegacyDouble(std::uint16_t commandWord, TokenList* tokens,
                                         ArrayList<ParsedObject*>** parsedObjects);

// Back to the initial state of every double.
void resetDoubles();
