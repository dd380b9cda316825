// Parsers of the older-syntax commands that address whole adapters:
// information, properties, maintenance, logs, schedules, time, battery,
// manufacturing data and the version and help words.
#include <cctype>
#include <cstring>
#include <string>

#include "cli/services/MessageCatalogue.h"
#include "cli/services/TypedNumber.h"
#include "legacy/ParsedRecords.h"
#include "legacy/ParserFactory.h"
#include "legacy/ParserHelpers.h"

namespace {

constexpr std::uint32_t kMsgText = 0x00001;

// A parser whose records carry only the command and the adapter; the
// command word is taken by the base's own-token handler.
template <class R, std::uint16_t... Codes>
class PlainParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {Codes...};
  explicit PlainParser(std::uint16_t token) : Parser(token) {
    on({Codes...}, &PlainParser::handleCommandWord);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) { return new (std::nothrow) R(commandToken_, adapter); });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {Codes...});
    if (token == nullptr) return -1;
    commandToken_ = token->getCode();
    return 0;
  }
};

using AdpShutDownParser = PlainParser<AdpShutDownParsedObject, 64>;
using PhyErrorCtParser = PlainParser<PhyErrCtParsedObject, 74>;
using AdpAllInOneLogParser = PlainParser<AdpAllInOneLogParsedObject, 101>;
using AdpGetPciInfoParser = PlainParser<AdpGetPciInfoParsedObject, 117>;
using AdpBatteryTestParser = PlainParser<AdpAllInfoParsedObject, 19>;
using AdpNameParser = PlainParser<AdpNameParsedObject, 99>;
using AdpAllInfoParser = PlainParser<AdpAllInfoParsedObject, 2>;
using AdpCacheFlushParser = PlainParser<AdpCacheFlushParsedObject, 6>;
using AdpDowngradeParser = PlainParser<AdpDowngradeParsedObject, 144>;
using AdpRestartParser = PlainParser<AdpRestartParsedObject, 168>;
using ObjNumberParser = PlainParser<ObjNumberParsedObject, 22, 31>;
using EncInfoParser = PlainParser<EncInfoParsedObject, 60, 109>;
using AdpFacDefSetParser = PlainParser<AdpFacDefSetPo, 5>;
using FreeSpaceInfoParser = PlainParser<FreeSpaceInfoParsedObject, 52>;
using LdPdInfoParser = PlainParser<LdPdInfoParsedObject, 27>;
using PdListParser = PlainParser<PdListParsedObject, 32, 90>;
using CfgDsplyParser = PlainParser<CfgDsplyParsedObject, 47, 130>;

// -AdpGetConnectorMode / -AdpSetConnectorMode.
class MuxModeParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {73, 72};
  explicit MuxModeParser(std::uint16_t token) : Parser(token) {
    on({72, 73}, &MuxModeParser::handleCommandWord);
    on({333}, &MuxModeParser::handleConnectors);
    on({334}, &MuxModeParser::handleAllConnectors);
    on({324, 325, 326}, &MuxModeParser::handleMode);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    // Setting a mode needs the mode word.
    if (commandToken_ == 73 && mode_ == 0) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) MuxModeParsedObject(commandToken_, adapter);
      if (record == nullptr) return record;
      record->mode = mode_;
      record->connectors = connectors_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    return take(tokens, position, {72, 73}) != nullptr ? 0 : -1;
  }
  int handleMode(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {324, 325, 326});
    if (token == nullptr) return -1;
    mode_ = token->getCode();
    return 0;
  }
  int handleConnectors(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {333}) == nullptr) return -1;
    for (std::size_t next = position + 1u; tokenAt(tokens, next) != nullptr &&
                                           tokenAt(tokens, next)->getCode() == kTokenNumber;
         ++next) {
      long long value = 0;
      // 255 stands for every connector; only "-ConnectorAll" says that.
      if (!takeNumber(tokens, next, 0, 254, &value)) return -1;
      connectors_.add(static_cast<std::uint8_t>(value));
    }
    return 0;
  }
  int handleAllConnectors(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {334}) == nullptr) return -1;
    connectors_.add(255);
    return 0;
  }
  std::uint16_t mode_ = 0;
  ArrayList<std::uint8_t> connectors_{4};
};

// -DirectPdMapping -Enbl|-Dsbl|-Dsply.
class PdMappingParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {111};
  explicit PdMappingParser(std::uint16_t token) : Parser(token) {
    on({111}, &PdMappingParser::handleCommandWord);
    on({273, 269, 270}, &PdMappingParser::handleMode);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens) || mode_ == 0) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) PdMappingParsedObject(commandToken_, adapter);
      if (record != nullptr) record->option = mode_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    return take(tokens, position, {111}) != nullptr ? 0 : -1;
  }
  int handleMode(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {273, 269, 270});
    if (token == nullptr) return -1;
    mode_ = token->getCode();
    return 0;
  }
  std::uint16_t mode_ = 0;
};

// -AdpCcSched: schedule of the consistency check.
class AdpCCSchedParser : public LdObjectsParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {76};
  explicit AdpCCSchedParser(std::uint16_t token) : LdObjectsParser(token), startTime_() {
    on({76}, &AdpCCSchedParser::handleCommandWord);
    on({335, 336}, &AdpCCSchedParser::handleMode);
    on({337}, &AdpCCSchedParser::handleStartTime);
    on({259}, &AdpCCSchedParser::handleDelay);
    on({338}, &AdpCCSchedParser::handleExcludeLd);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdpCCSchedParsedObject(commandToken_, adapter);
      if (record == nullptr) return record;
      record->operation = operation_;
      record->mode = mode_;
      record->delay = delay_;
      if (startTime_.tm_year != 0) record->startTime = startTime_;
      record->excludedLds = lds_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {76}) == nullptr) return -1;
    Token* next = tokenAt(tokens, position + 1u);
    if (next == nullptr) return -1;
    if (next->getCode() == 258) {
      next->setConsumed(true);
      operation_ = 0;
    } else if (next->getCode() == 270) {
      next->setConsumed(true);
      operation_ = 1;
      mode_ = 0;
    }
    return 0;
  }
  int handleMode(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {335, 336});
    if (token == nullptr) return -1;
    operation_ = 1;
    mode_ = token->getCode() == 335 ? 1 : 2;
    return 0;
  }
  int handleStartTime(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {337}) == nullptr) return -1;
    if (operation_ == 4) operation_ = 2;
    return readStartTime(tokens, position + 1u, &startTime_) ? 0 : -1;
  }
  int handleDelay(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {259}) == nullptr) return -1;
    if (operation_ == 4) operation_ = 3;
    Token* number = tokenAt(tokens, position + 1u);
    if (!isNumberToken(number)) return -1;
    number->setConsumed(true);
    long long delay = 0;
    // Hours whose count of seconds fits 32 bits.
    if (!readNumber(number, 0, 1193046, &delay)) {
      forgetRefusedValue();
      printMessage(kMsgText, "Invalid Delay Value \n");
      return -1;
    }
    delay_ = static_cast<std::uint32_t>(delay);
    return 0;
  }
  int handleExcludeLd(TokenList* tokens, std::uint8_t position) {
    return take(tokens, position, {338}) != nullptr ? 0 : -1;
  }
  std::uint32_t operation_ = 4;
  std::uint32_t mode_ = 3;
  std::uint32_t delay_ = 0xFFFFFFFFu;
  std::tm startTime_;
};

// -AdpSettings -Read|-Write -f file.
class AdpSettingsParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {15};
  explicit AdpSettingsParser(std::uint16_t token) : Parser(token) {
    on({223, 224}, &AdpSettingsParser::handleMode);
    onFile();
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    // Without READ or WRITE the direction of the transfer is unknown.
    if (!walk(tokens) || mode_ > 1) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdpSettingsPo(commandToken_, adapter);
      if (record == nullptr) return record;
      record->fileName = ParserUtil::getFileName();
      record->operation = mode_;
      return record;
    });
  }

 private:
  int handleMode(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {223, 224});
    if (token == nullptr) return -1;
    mode_ = token->getCode() == 223 ? 0 : 1;
    return 0;
  }
  std::uint8_t mode_ = 0xFF;
};

// -ShowSummary [-f file].
class ShowSummaryParser : public LdObjectsParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {7};
  explicit ShowSummaryParser(std::uint16_t token) : LdObjectsParser(token) {
    on({7}, &ShowSummaryParser::handleCommandWord);
    on({kTokenFile}, &ShowSummaryParser::handleFile);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) ShowSummaryPo(commandToken_, adapter);
      if (record == nullptr) return record;
      record->toFile = toFile_;
      if (toFile_ != 0) record->fileName = ParserUtil::getFileName();
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {7}) == nullptr) return -1;
    Token* next = tokenAt(tokens, position + 1u);
    if (next == nullptr) return -1;
    if (next->getCode() == kTokenFile) toFile_ = 1;
    return 0;
  }
  // "-f" counts only right after the command word; elsewhere its name
  // would be dropped, so the line is refused.
  int handleFile(TokenList* tokens, std::uint8_t position) {
    if (position != 1 || toFile_ == 0) return -1;
    return handleFileOption(tokens, position);
  }
  std::uint8_t toFile_ = 0;
};

// -Version [CTRL|CLI|UEFI|DRIVER|PD].
class CliVersionParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {123};
  explicit CliVersionParser(std::uint16_t token) : Parser(token) {
    on({444, 445, 447, 446, 448}, &CliVersionParser::handleTarget);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) CliVersionPo(commandToken_, adapter);
      if (record != nullptr) record->versionTarget = target_;
      return record;
    });
  }

 private:
  int handleTarget(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {444, 445, 446, 447, 448});
    if (token == nullptr) return -1;
    switch (token->getCode()) {
      case 444: target_ = 1; break;
      case 445: target_ = 2; break;
      case 447: target_ = 3; break;
      case 446: target_ = 4; break;
      default: target_ = 5; break;
    }
    return 0;
  }
  std::uint8_t target_ = 0;
};

// -AdpInfoCompare CHECKFW|CHECKID text | CHECKBATT|CHECKDIMM number.
class AdpCmpInfoParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {98};
  explicit AdpCmpInfoParser(std::uint16_t token) : Parser(token) {
    on({184, 185, 186, 187}, &AdpCmpInfoParser::handleCheck);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens) || checkType_ == 0xFF) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdpCmpInfoParsedObject(commandToken_, adapter);
      if (record == nullptr) return record;
      record->checkType = checkType_;
      record->checkText = checkText_;
      record->checkValue = checkValue_;
      return record;
    });
  }

 private:
  int handleCheck(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {184, 185, 186, 187});
    if (token == nullptr) return -1;
    checkType_ = static_cast<std::uint8_t>(token->getCode() - 184);
    Token* value = tokenAt(tokens, position + 1u);
    std::string text;
    if (readFreeWord(value, &text)) {
      checkText_ = text;
      value->setConsumed(true);
      return 0;
    }
    if (isNumberToken(value)) {
      checkValue_ = static_cast<const TokenValueInt*>(value->getValue())->getValue();
      value->setConsumed(true);
      return 0;
    }
    return -1;
  }
  std::uint8_t checkType_ = 0xFF;
  std::int32_t checkValue_ = 0;
  std::string checkText_ = " ";
};

// -AdpSetProp / -AdpGetProp: one property word with its value.
class AdpPropertyParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {8, 9};
  explicit AdpPropertyParser(std::uint16_t token) : Parser(token) {
    on({8}, &AdpPropertyParser::handleProperty);
    on({9}, &AdpPropertyParser::handleProperty);
    on({283}, &AdpPropertyParser::handleUnitSign);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens) || property_ == 255) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdpPropertyPo(commandToken_, adapter);
      if (record == nullptr) return record;
      record->propertyId = property_;
      record->value = value_;
      record->maxFlushLines = maxFlushLines_;
      record->numIosToOrder = auxValue_;
      record->maxPdLatencyMs = maxPdLatency_;
      record->maxFlushLinesGiven = maxFlushLinesGiven_;
      record->numIosToOrderGiven = auxValueGiven_;
      record->maxPdLatencyMsGiven = maxPdLatencyGiven_;
      return record;
    });
  }

 private:
  struct ValueRule {
    std::uint16_t code;
    std::uint32_t max;
  };
  struct WordRule {
    std::uint16_t code;
    std::uint16_t property;
    std::uint32_t value;
  };
  static constexpr std::uint32_t kAnyNumber = 0xFFFFFFFEu;
  static constexpr ValueRule kValueRules[] = {
      {182, 1}, {183, 1}, {202, 1}, {204, 1}, {208, 1}, {213, 1}, {214, 1}, {222, 1},
      {225, 1}, {226, 1}, {227, 1}, {228, 1}, {229, 1}, {254, 1}, {330, 1}, {389, 1},
      {390, 1}, {391, 1}, {392, 1}, {437, 1}, {452, 1}, {453, 1}, {468, 1}, {472, 1},
      {481, 1}, {524, 1}, {456, 1}, {199, 2}, {521, 2}, {209, 3}, {195, 100}, {196, 100},
      {479, 100}, {480, 100}, {518, 100}, {197, 255}, {198, 255}, {203, 255}, {205, 255},
      {200, 65535}, {201, 65535}, {206, 65535}, {230, 65535}, {421, 65535}, {422, 65535},
      {424, 65535}, {425, 65535}, {426, 65535}, {427, 65535}, {449, 65535}, {450, 65535},
      {451, 65535}, {459, 65535}, {302, kAnyNumber}, {303, kAnyNumber}, {304, kAnyNumber}};
  static_assert(sizeof(kValueRules) / sizeof(kValueRules[0]) == 56);
  static constexpr WordRule kWordRules[] = {
      {207, 207, 0}, {211, 4176, 0}, {212, 4176, 1}, {210, 4176, 2},
      {215, 901, 1}, {216, 901, 0},  {217, 901, 2},  {218, 901, 3},
      {219, 4177, 1}, {220, 4177, 0}, {221, 4177, 2}, {262, 262, 0}};

  int handleUnitSign(TokenList* tokens, std::uint8_t position) {
    return take(tokens, position, {283}) != nullptr ? 0 : -1;
  }

  // A number after a keyword at `position`, taken into `field`.
  template <class T>
  static int readSubValue(TokenList* tokens, std::size_t position, long long max, T* field) {
    long long value = 0;
    if (!takeNumber(tokens, position, 0, max, &value)) return -1;
    *field = static_cast<T>(value);
    return 0;
  }

  int handleProperty(TokenList* tokens, std::uint8_t position) {
    Token* command = take(tokens, position, {8, 9});
    if (command == nullptr) return -1;
    std::size_t at = position + 1u;
    Token* word = tokenAt(tokens, at);
    if (word == nullptr) return -1;
    for (const WordRule& rule : kWordRules) {
      if (word->getCode() != rule.code) continue;
      word->setConsumed(true);
      property_ = rule.property;
      value_ = rule.value;
      return 0;
    }
    const ValueRule* rule = nullptr;
    for (const ValueRule& candidate : kValueRules) {
      if (candidate.code == word->getCode()) rule = &candidate;
    }
    if (rule == nullptr) return -1;
    word->setConsumed(true);
    property_ = rule->code;
    if (command->getCode() == 9) return 0;
    Token* valueToken = tokenAt(tokens, ++at);
    if (valueToken == nullptr) return -1;
    if (valueToken->getCode() == kTokenNumber) {
      long long value = 0;
      const long long max = rule->max == kAnyNumber ? 0xFFFFFFFELL : rule->max;
      if (!takeNumber(tokens, at, 0, max, &value)) return -1;
      value_ = static_cast<std::uint32_t>(value);
      return rule->code == 456 ? readPerfModeOptions(tokens, at + 1) : 0;
    }
    if (rule->code == 421) {
      valueToken->setConsumed(true);
      switch (valueToken->getCode()) {
        case 420: value_ = 0; break;
        case 418: value_ = 1; break;
        case 417: value_ = 2; break;
        case 419: value_ = 6; break;
        case 428: value_ = 254; break;
        default: return -1;  // a policy word is needed
      }
      return 0;
    }
    if (rule->code == 422) return readDisableLdPs(tokens, at);
    return -1;
  }

  int readDisableLdPs(TokenList* tokens, std::size_t at) {
    if (take(tokens, at, {413}) == nullptr) return 0;
    if (tokenAt(tokens, ++at) == nullptr) return -1;
    if (readSubValue(tokens, at, 65535, &value_) != 0) return -1;
    if (take(tokens, ++at, {278}) == nullptr) return 0;
    if (tokenAt(tokens, ++at) == nullptr) return -1;
    if (readSubValue(tokens, at, 65535, &auxValue_) != 0) return -1;
    auxValueGiven_ = 1;
    return 0;
  }

  int readPerfModeOptions(TokenList* tokens, std::size_t at) {
    if (take(tokens, at, {457}) == nullptr) return 0;
    // Every value of a byte is a value; the given flags tell what was typed.
    if (readSubValue(tokens, ++at, 255, &maxFlushLines_) != 0) return -1;
    maxFlushLinesGiven_ = 1;
    if (take(tokens, ++at, {458}) != nullptr) {
      if (readSubValue(tokens, at + 1, 255, &auxValue_) != 0) return -1;
      auxValueGiven_ = 1;
    } else if (take(tokens, at, {467}) != nullptr) {
      if (readSubValue(tokens, at + 1, 255, &maxPdLatency_) != 0) return -1;
      maxPdLatencyGiven_ = 1;
    }
    return 0;
  }

  std::uint16_t property_ = 255;
  std::uint32_t value_ = 0xFFFFFFFFu;
  std::uint8_t maxFlushLines_ = 255;
  std::uint32_t auxValue_ = 255;
  std::uint8_t maxPdLatency_ = 255;
  std::uint8_t maxFlushLinesGiven_ = 0;
  std::uint8_t auxValueGiven_ = 0;
  std::uint8_t maxPdLatencyGiven_ = 0;
};

// -AdpFwFlash -f file [-ResetNow] [-NoVerChk] [-NoSigChk] [-FwType n].
class AdpFlashParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {56};
  explicit AdpFlashParser(std::uint16_t token) : Parser(token) {
    on({56}, &AdpFlashParser::handleCommandWord);
    on({kTokenFile}, &AdpFlashParser::handleFile);
    on({477}, &AdpFlashParser::handleFwType);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdpFwFlashPo(commandToken_, adapter);
      if (record == nullptr) return record;
      record->fileName = fileName_;
      record->fwType = fwType_;
      record->resetNow = resetNow_;
      record->noSignatureCheck = noSigChk_;
      record->noVersionCheck = noVerChk_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {56}) == nullptr) return -1;
    for (std::size_t at = position + 1u; at < tokens->size(); ++at) {
      Token* token = (*tokens)[at];
      std::uint8_t* flag = token->getCode() == 502   ? &resetNow_
                           : token->getCode() == 268 ? &noSigChk_
                           : token->getCode() == 267 ? &noVerChk_
                                                     : nullptr;
      if (flag == nullptr) continue;
      token->setConsumed(true);
      *flag = 1;
    }
    return 0;
  }
  int handleFile(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {kTokenFile}) == nullptr) return -1;
    Token* name = tokenAt(tokens, position + 1u);
    if (name == nullptr) return -1;
    name->setConsumed(true);
    return readFreeWord(name, &fileName_) ? 0 : -1;
  }
  int handleFwType(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {477}) == nullptr) return -1;
    long long value = 0;
    if (!takeNumber(tokens, position + 1u, 0, 255, &value)) return -1;
    fwType_ = static_cast<std::uint8_t>(value);
    return 0;
  }
  std::string fileName_;
  std::uint8_t fwType_ = 0;
  std::uint8_t resetNow_ = 0;
  std::uint8_t noSigChk_ = 0;
  std::uint8_t noVerChk_ = 0;
};

// -AdpFactorySettings [-SetMfgData|-SetPciData|-SetMfcData|-SetSasAddress] -f file.
class AdpFactorySettingsParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {16};
  explicit AdpFactorySettingsParser(std::uint16_t token) : Parser(token) {
    on({231, 233, 232, 234}, &AdpFactorySettingsParser::handleSettingsOption);
    onFile();
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    if (mask_ == 0) mask_ = 0x07;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdpFactorySettingsPo(commandToken_, adapter);
      if (record == nullptr) return record;
      record->fileName = ParserUtil::getFileName();
      record->settingsMask = mask_;
      return record;
    });
  }

 private:
  int handleSettingsOption(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {231, 232, 233, 234});
    if (token == nullptr) return -1;
    switch (token->getCode()) {
      case 233: mask_ |= 0x01; break;
      case 231: mask_ |= 0x02; break;
      case 232: mask_ |= 0x04; break;
      default: mask_ |= 0x08; break;
    }
    return 0;
  }
  std::uint8_t mask_ = 0;
};

// -AdpAEC: advanced event capture.
class AdAECParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {120};
  explicit AdAECParser(std::uint16_t token) : Parser(token) {
    on({120}, &AdAECParser::handleCommandWord);
    on({148, 149, 270, 431, 134, 151, 432, 239}, &AdAECParser::handleAction);
    on({kTokenFile}, &AdAECParser::handleFile);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens) || action_ == 0) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdAECPo(commandToken_, adapter);
      if (record == nullptr) return record;
      record->action = action_;
      record->numEvents = numEvents_;
      record->captureMode = captureMode_;
      record->filterMask = filterMask_;
      record->group = group_;
      if (fileGiven_ != 0) record->fileName = ParserUtil::getFileName();
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    return take(tokens, position, {120}) != nullptr ? 0 : -1;
  }
  // "-f" belongs right after GET; elsewhere its name would be dropped.
  int handleFile(TokenList* tokens, std::uint8_t position) {
    if (fileGiven_ == 0 || !codeIn(tokenAt(tokens, position - 1u), {151})) return -1;
    return handleFileOption(tokens, position);
  }
  int handleAction(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {148, 149, 270, 431, 134, 151, 432, 239});
    if (token == nullptr) return -1;
    std::size_t at = position + 1u;
    long long value = 0;
    switch (token->getCode()) {
      case 148: {
        action_ = 1;
        Token* next = tokenAt(tokens, at);
        if (next == nullptr) return -1;
        if (codeIn(next, {kTokenAdapter, kTokenAllAdapters})) return 0;
        if (take(tokens, at, {434}) == nullptr) return -1;
        if (!takeNumber(tokens, at + 1, 0, 0xFFFFFFFFLL, &value)) return -1;
        numEvents_ = static_cast<std::uint32_t>(value);
        return 0;
      }
      case 149: action_ = 2; return 0;
      case 270: action_ = 3; return 0;
      case 134: action_ = 6; return 0;
      case 151:
        action_ = 5;
        if (tokenAt(tokens, at) == nullptr) return -1;
        if (tokenAt(tokens, at)->getCode() == kTokenFile) fileGiven_ = 1;
        return 0;
      case 431: {
        action_ = 4;
        Token* mode = take(tokens, at, {387, 435});
        if (mode == nullptr) return -1;
        captureMode_ = mode->getCode() == 387 ? 1 : 0;
        return 0;
      }
      default:
        action_ = token->getCode() == 432 ? 7 : 8;
        if (!takeNumber(tokens, at, 0, 0xFFFFFFFFLL, &value)) return -1;
        filterMask_ = static_cast<std::uint32_t>(value);
        if (take(tokens, at + 1, {433}) == nullptr) return -1;
        if (!takeNumber(tokens, at + 2, 0, 255, &value)) return -1;
        group_ = static_cast<std::uint8_t>(value);
        return 0;
    }
  }
  std::uint8_t action_ = 0;
  std::uint32_t numEvents_ = 0;
  std::uint8_t captureMode_ = 0;
  std::uint32_t filterMask_ = 0;
  std::uint8_t group_ = 0;
  std::uint8_t fileGiven_ = 0;
};

// -PhySetLinkSpeed -phyM speed.
class PhySetLinkSpeedParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {118};
  explicit PhySetLinkSpeedParser(std::uint16_t token) : Parser(token) {
    on({280}, &PhySetLinkSpeedParser::handlePhy);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens) || !given_) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdpPhySetLinkSpeedParsedObject(commandToken_, adapter);
      if (record == nullptr) return record;
      record->phy = phy_;
      record->linkSpeed = speed_;
      return record;
    });
  }

 private:
  int handlePhy(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {280}) == nullptr) return -1;
    long long phy = 0;
    long long speed = 0;
    if (!takeNumber(tokens, position + 1u, 0, 255, &phy)) return -1;
    if (!takeNumber(tokens, position + 2u, 0, 255, &speed)) {
      nameRefusedValue("speed");
      return -1;
    }
    phy_ = static_cast<std::uint8_t>(phy);
    speed_ = static_cast<std::uint8_t>(speed);
    given_ = true;
    return 0;
  }
  std::uint8_t phy_ = 0;
  std::uint8_t speed_ = 0;
  bool given_ = false;
};

// -PciSetLinkSpeed speed.
class PciLinkSpeedParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {142};
  explicit PciLinkSpeedParser(std::uint16_t token) : Parser(token) {
    on({142}, &PciLinkSpeedParser::handleSpeed);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) PciLinkSpeedParsedObject(commandToken_, adapter);
      if (record != nullptr) record->linkSpeed = speed_;
      return record;
    });
  }

 private:
  int handleSpeed(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {142}) == nullptr) return -1;
    long long speed = 0;
    if (!takeNumber(tokens, position + 1u, 0, 255, &speed)) return -1;
    speed_ = static_cast<std::uint8_t>(speed);
    return 0;
  }
  std::uint8_t speed_ = 0;
};

// -PerfMon -Start [-Interval n] | -Stop | -GetResults [-Format CSV] -f file.
class PerfMonParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {112};
  explicit PerfMonParser(std::uint16_t token) : Parser(token) {
    onFile();
    on({148, 149, 412, 413, 414}, &PerfMonParser::handleOption);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) PerfMonParsedObject(commandToken_, adapter);
      if (record == nullptr) return record;
      record->operation = operation_;
      record->optionKind = optionKind_;
      record->optionValue = optionValue_;
      record->fileName = ParserUtil::getFileName();
      return record;
    });
  }

 private:
  int handleOption(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {148, 149, 412, 413, 414});
    if (token == nullptr) return -1;
    long long value = 0;
    switch (token->getCode()) {
      case 148: operation_ = 0; return 0;
      case 149: operation_ = 1; return 0;
      case 412: operation_ = 2; return 0;
      case 413:
        optionKind_ = 3;
        if (!takeNumber(tokens, position + 1u, 1, 1440, &value)) return -1;
        optionValue_ = static_cast<std::uint16_t>(value);
        return 0;
      default:
        optionKind_ = 4;
        if (take(tokens, position + 1u, {415}) == nullptr) return -1;
        optionValue_ = 5;
        return 0;
    }
  }
  std::uint8_t operation_ = 0;
  std::uint8_t optionKind_ = 0;
  std::uint16_t optionValue_ = 0;
};

// -AdpHwDevice -Read|-Write -deviceType n [-bus n -slaveAddr n] [-Start n] [-SZ n] -f file.
class AdpHwDeviceParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {128};
  explicit AdpHwDeviceParser(std::uint16_t token) : Parser(token) {
    on({223, 224}, &AdpHwDeviceParser::handleDirection);
    on({460, 148, 403, 461, 462}, &AdpHwDeviceParser::handleValue);
    onFile();
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    // The direction decides whether the device is written.
    if (!walk(tokens) || isWrite_ > 1) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdpHwDevicePo(commandToken_, adapter);
      if (record == nullptr) return record;
      record->fileName = ParserUtil::getFileName();
      record->deviceType = deviceType_;
      record->isWrite = isWrite_;
      record->busNumber = bus_;
      record->slaveAddr = slave_;
      record->startOffset = start_;
      record->transferSize = size_;
      return record;
    });
  }

 private:
  int handleDirection(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {223, 224});
    if (token == nullptr) return -1;
    isWrite_ = token->getCode() == 224 ? 1 : 0;
    return 0;
  }
  int handleValue(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {460, 148, 403, 461, 462});
    if (token == nullptr) return -1;
    Token* next = tokenAt(tokens, position + 1u);
    // An option without its number is refused: its value would be lost.
    if (next == nullptr || next->getCode() != kTokenNumber) return -1;
    long long value = 0;
    // 255 and all bits set mean "not given".
    const bool wide = token->getCode() == 148 || token->getCode() == 403;
    if (!takeNumber(tokens, position + 1u, 0, wide ? 0xFFFFFFFELL : 254, &value)) return -1;
    switch (token->getCode()) {
      case 460: deviceType_ = static_cast<std::uint8_t>(value); break;
      case 461: bus_ = static_cast<std::uint8_t>(value); break;
      case 462: slave_ = static_cast<std::uint8_t>(value); break;
      case 148: start_ = static_cast<std::uint32_t>(value); break;
      default: size_ = static_cast<std::uint32_t>(value); break;
    }
    return 0;
  }
  std::uint8_t isWrite_ = 0xFF;
  std::uint32_t start_ = 0;
  std::uint8_t deviceType_ = 255;
  std::uint32_t size_ = 0xFFFFFFFFu;
  std::uint8_t bus_ = 255;
  std::uint8_t slave_ = 255;
};

// A file option that keeps its name in the parser: the word after "-f"
// must be a free word.
[[nodiscard]] int readOwnFile(TokenList* tokens, std::uint8_t position, std::string* fileName, bool anyWord) {
  if (take(tokens, position, {kTokenFile}) == nullptr) return -1;
  Token* name = tokenAt(tokens, position + 1u);
  if (name == nullptr) return -1;
  name->setConsumed(true);
  if (anyWord && name->getValue() != nullptr) {
    *fileName = tokenText(name);
    return 0;
  }
  return readFreeWord(name, fileName) ? 0 : -1;
}

// -AdpUpdatePersistentPage -f file [-NoVerChk] [-NoSigChk] | -Clear.
class AdpUpdtPersPgParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {92};
  explicit AdpUpdtPersPgParser(std::uint16_t token) : Parser(token) {
    on({92}, &AdpUpdtPersPgParser::handleCommandWord);
    on({kTokenFile}, &AdpUpdtPersPgParser::handleFile);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdpUpdtPersPgPo(commandToken_, adapter);
      if (record == nullptr) return record;
      record->fileName = fileName_;
      record->noSigCheck = noSig_;
      record->noVerCheck = noVer_;
      record->clear = clear_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {92}) == nullptr) return -1;
    for (std::size_t at = position + 1u; at < tokens->size(); ++at) {
      Token* token = (*tokens)[at];
      std::uint8_t* flag = token->getCode() == 268   ? &noSig_
                           : token->getCode() == 267 ? &noVer_
                           : token->getCode() == 239 ? &clear_
                                                     : nullptr;
      if (flag == nullptr) continue;
      token->setConsumed(true);
      *flag = 1;
    }
    return 0;
  }
  int handleFile(TokenList* tokens, std::uint8_t position) {
    return readOwnFile(tokens, position, &fileName_, false);
  }
  std::string fileName_;
  std::uint8_t noSig_ = 0;
  std::uint8_t noVer_ = 0;
  std::uint8_t clear_ = 0;
};

// -AdpNvram -Clear|-Read|-Write [-f file] [-startOffset X] [-endOffset Y].
class AdpNvramManipParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {21};
  explicit AdpNvramManipParser(std::uint16_t token) : Parser(token) {
    on({239, 223, 224}, &AdpNvramManipParser::handleOperation);
    on({274, 275}, &AdpNvramManipParser::handleOffset);
    on({kTokenFile}, &AdpNvramManipParser::handleFile);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens) || operation_ > 2) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdpNvramManipPo(commandToken_, adapter);
      if (record == nullptr) return record;
      record->fileName = fileName_;
      record->operation = operation_;
      record->startOffset = start_;
      record->endOffset = end_;
      return record;
    });
  }

 private:
  int handleOperation(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {239, 223, 224});
    if (token == nullptr) return -1;
    operation_ = token->getCode() == 239 ? 0 : token->getCode() == 223 ? 1 : 2;
    return 0;
  }
  int handleOffset(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {274, 275});
    if (token == nullptr) return -1;
    Token* value = tokenAt(tokens, position + 1u);
    std::string text;
    if (!readFreeWord(value, &text)) return -1;
    // An offset is a 32-bit hexadecimal number, whole: a larger one or
    // anything after the digits is refused.
    std::uint64_t offset = 0;
    if (!readTypedHex(text, 0xFFFFFFFFu, &offset)) return -1;
    (token->getCode() == 274 ? start_ : end_) = static_cast<std::uint32_t>(offset);
    value->setConsumed(true);
    return 0;
  }
  int handleFile(TokenList* tokens, std::uint8_t position) {
    return readOwnFile(tokens, position, &fileName_, false);
  }
  std::string fileName_;
  std::uint8_t operation_ = 0xFF;
  std::uint32_t start_ = 0;
  std::uint32_t end_ = 0;
};

// -BbuMfgSet -f file.
class PelorvixBbuSetDateParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {125};
  explicit PelorvixBbuSetDateParser(std::uint16_t token) : Parser(token) {
    on({kTokenFile}, &PelorvixBbuSetDateParser::handleFile);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) PelorvixBbuSetDateParsedObject(commandToken_, adapter);
      if (record != nullptr) record->fileName = fileName_;
      return record;
    });
  }

 private:
  int handleFile(TokenList* tokens, std::uint8_t position) {
    return readOwnFile(tokens, position, &fileName_, true);
  }
  std::string fileName_;
};

// Records that carry the process-wide "-f" name: -AdpMfgSet,
// -AdpSetVerifyRaw and -AdpSetVerify.
template <class R, std::uint16_t Code>
class FileNameParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {Code};
  explicit FileNameParser(std::uint16_t token) : Parser(token) { onFile(); }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) R(commandToken_, adapter);
      if (record != nullptr) record->fileName = ParserUtil::getFileName();
      return record;
    });
  }
};
using AdpMfgSetParser = FileNameParser<AdpMfgSetPo, 75>;
using AdpVerifyRawParser = FileNameParser<AdpSetVerifyPo, 79>;
using AdpVerifyParser = FileNameParser<AdpSetVerifyPo, 62>;

// Hexadecimal digits only, at most `digits` of them.
bool parseHexDigits(const std::string& text, std::size_t digits, std::uint64_t* value) {
  // Digits only: this address form has no "0x".
  if (text.size() > digits || text.find_first_of("xX") != std::string::npos) return false;
  return readTypedHex(text, ~std::uint64_t{0}, value);
}

// -AdpSetSASA address.
class AdpSasAddrParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {14};
  explicit AdpSasAddrParser(std::uint16_t token) : Parser(token) {
    on({14}, &AdpSasAddrParser::handleCommandWord);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdpSasAddressParsedObject(commandToken_, adapter);
      if (record != nullptr) record->sasAddress = address_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {14}) == nullptr) return -1;
    Token* word = tokenAt(tokens, position + 1u);
    std::string text;
    if (!readFreeWord(word, &text) || !parseHexDigits(text, 16, &address_)) return -1;
    word->setConsumed(true);
    return 0;
  }
  std::uint64_t address_ = 0;
};

// -AdpSetSubOEMId XX / -AdpGetSubOEMId.
class AdpSetSubOemIdParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {96, 97};
  explicit AdpSetSubOemIdParser(std::uint16_t token) : Parser(token) {
    on({96, 97}, &AdpSetSubOemIdParser::handleCommandWord);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdpSetSubOemIdParsedObject(commandToken_, adapter);
      if (record != nullptr) record->subOemId = id_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {96, 97});
    if (token == nullptr) return -1;
    commandToken_ = token->getCode();
    if (commandToken_ == 97) return 0;
    Token* word = tokenAt(tokens, position + 1u);
    std::string text;
    if (!readFreeWord(word, &text) || !parseHexDigits(text, 2, &id_)) return -1;
    word->setConsumed(true);
    return 0;
  }
  std::uint64_t id_ = 0;
};

// -AdpGetVPD [-f file] / -AdpSetVPD -f file.
class AdpVPDParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {131, 132};
  explicit AdpVPDParser(std::uint16_t token) : Parser(token) {
    on({131, 132}, &AdpVPDParser::handleCommandWord);
    onFile();
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdpVPDPo(commandToken_, adapter);
      if (record == nullptr) return record;
      record->fileGiven = fileGiven_;
      record->fileName = ParserUtil::getFileName();
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {131, 132}) == nullptr) return -1;
    Token* next = tokenAt(tokens, position + 1u);
    if (next == nullptr) return -1;
    if (next->getCode() == kTokenFile) fileGiven_ = 1;
    return 0;
  }
  std::uint8_t fileGiven_ = 0;
};

// One action word anywhere after the command word: -AdpBIOS and
// -AdpAutoRbld; a line without one carries action 0.
template <class R, std::uint16_t Code, std::uint16_t... Actions>
class ActionWordParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {Code};
  explicit ActionWordParser(std::uint16_t token) : Parser(token) {
    on({Code}, &ActionWordParser::handleCommandWord);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) R(commandToken_, adapter);
      if (record != nullptr) record->action = action_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {Code}) == nullptr) return -1;
    for (std::size_t at = position + 1u; at < tokens->size(); ++at) {
      Token* token = (*tokens)[at];
      if (!codeIn(token, {Actions...})) continue;
      token->setConsumed(true);
      if (action_ != 0) return -1;
      action_ = token->getCode();
    }
    return 0;
  }
  std::uint16_t action_ = 0;
};
using AdpBiosParser =
    ActionWordParser<AdpBiosParsedObject, 10, 269, 270, 273, 180, 181, 503, 504, 306, 307>;
using AdpAutoRbldParser = ActionWordParser<AdpAutoRbldParsedObject, 4, 269, 270, 273>;

// -AdpEventLog: read, filter, save or clear the event log.
class AdpEventLogParser : public LdObjectsParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {159};
  explicit AdpEventLogParser(std::uint16_t token) : LdObjectsParser(token) {
    on({239, 240, 241, 242, 243, 244, 245, 246, 258, 251, 252, 253}, &AdpEventLogParser::handleLogOption);
    on({kTokenFile}, &AdpEventLogParser::handleFile);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens) || action_ > 7) return nullptr;
    bool first = true;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdpEventLogPo(commandToken_, adapter);
      if (record == nullptr) return record;
      record->fileName = fileName_;
      record->action = action_;
      record->classFlags = classFlags_;
      record->latestCount = latest_;
      record->ldList = lds_;
      record->appendToFile = first ? 0 : 1;
      first = false;
      return record;
    });
  }

 private:
  int handleLogOption(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {239, 240, 241, 242, 243, 244, 245, 246, 258, 251, 252, 253});
    if (token == nullptr) return -1;
    const std::uint16_t code = token->getCode();
    if (code == 258 || (code >= 251 && code <= 253)) {
      classFlags_ |= code == 258 ? 0x08 : code == 251 ? 0x10 : code == 252 ? 0x20 : 0x40;
      return 0;
    }
    action_ = static_cast<std::uint8_t>(code - 239);
    if (code != 245) return 0;
    long long count = 0;
    if (!takeNumber(tokens, position + 1u, 0, 65535, &count)) return -1;
    latest_ = static_cast<std::uint16_t>(count);
    return 0;
  }
  int handleFile(TokenList* tokens, std::uint8_t position) {
    return readOwnFile(tokens, position, &fileName_, false);
  }
  std::string fileName_;
  std::uint8_t action_ = 0xFF;
  std::uint8_t classFlags_ = 0;
  std::uint16_t latest_ = 0;
};

// -AdpBbuCmd: battery status, properties, learn cycles and their schedule.
class AdpBbuParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {61};
  explicit AdpBbuParser(std::uint16_t token) : Parser(token) {
    on({314, 315, 316, 317, 318, 319, 320, 321, 133, 473, 474}, &AdpBbuParser::handleAction);
    on({kTokenFile}, &AdpBbuParser::handleFile);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    if (action_ == 0) action_ = 10;
    // The EEPROM read needs its byte count.
    if (action_ == 9 && !numBytesGiven_) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdpBbuPo(commandToken_, adapter);
      if (record == nullptr) return record;
      record->fileName = fileName_;
      record->action = action_;
      record->offset = offset_;
      record->numBytes = numBytes_;
      record->scheduleAction = scheduleAction_;
      std::memcpy(record->startTime, startTime_, sizeof(startTime_));
      record->dayOfWeek = dayOfWeek_;
      return record;
    });
  }

 private:
  int handleAction(TokenList* tokens, std::uint8_t position) {
    static constexpr std::uint16_t kCodes[] = {314, 315, 316, 317, 318, 319, 320, 321, 133, 0, 473, 474};
    Token* token = take(tokens, position, {314, 315, 316, 317, 318, 319, 320, 321, 133, 473, 474});
    if (token == nullptr) return -1;
    for (std::uint8_t i = 0; i < 12; ++i) {
      if (kCodes[i] == token->getCode()) action_ = static_cast<std::uint8_t>(i + 1);
    }
    std::size_t at = position + 1u;
    if (action_ == 9) {
      // [OFFSET text] NUMBYTES number, wherever the offset is left out.
      if (take(tokens, at, {178}) != nullptr) {
        Token* text = tokenAt(tokens, at + 1);
        std::string hex;
        if (!readFreeWord(text, &hex)) return -1;
        std::uint64_t offset = 0;
        if (!readTypedHex(hex, 0xFFFFFFFFu, &offset)) return -1;
        offset_ = static_cast<std::uint32_t>(offset);
        text->setConsumed(true);
        at += 2;
      }
      if (take(tokens, at, {179}) == nullptr) return 0;
      long long count = 0;
      if (!takeNumber(tokens, at + 1, 0, 0xFFFFFFFFLL, &count)) return -1;
      numBytes_ = static_cast<std::uint32_t>(count);
      numBytesGiven_ = true;
      return 0;
    }
    if (action_ == 12) return readSchedule(tokens, at);
    return 0;
  }
  int readSchedule(TokenList* tokens, std::size_t at) {
    Token* word = tokenAt(tokens, at);
    if (word == nullptr) return -1;
    if (word->getCode() == 270) { word->setConsumed(true); scheduleAction_ = 1; return 0; }
    if (word->getCode() == 258) { word->setConsumed(true); scheduleAction_ = 2; return 0; }
    if (word->getCode() != 475) return -1;
    word->setConsumed(true);
    scheduleAction_ = 3;
    Token* dayToken = tokenAt(tokens, at + 1);
    std::string day;
    if (!readFreeWord(dayToken, &day)) return -1;
    dayToken->setConsumed(true);
    for (char& c : day) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static constexpr const char* kDays[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    int index = -1;
    for (int i = 0; i < 7; ++i) {
      if (day == kDays[i]) index = i;
    }
    if (index < 0) {
      printMessage(kMsgText, "Invalid Day! Check help File.\n");
      return -1;
    }
    Token* hour = tokenAt(tokens, at + 2);
    if (!isNumberToken(hour)) return -1;
    hour->setConsumed(true);
    long long value = 0;
    if (!readNumber(hour, 0, 23, &value)) {
      forgetRefusedValue();
      printMessage(kMsgText, "Invalid Hour!\n");
      return -1;
    }
    if (tokenAt(tokens, at + 3) == nullptr) return -1;
    dayOfWeek_ = static_cast<std::uint8_t>(index);
    startTime_[4] = static_cast<std::uint8_t>(value);
    return 0;
  }
  int handleFile(TokenList* tokens, std::uint8_t position) {
    return readOwnFile(tokens, position, &fileName_, false);
  }
  std::string fileName_;
  std::uint8_t action_ = 0;
  std::uint8_t scheduleAction_ = 0;
  std::uint8_t startTime_[8] = {0xFF, 0xFF, 0, 0, 0xFF, 0, 0, 0};
  std::uint8_t dayOfWeek_ = 0xFF;
  std::uint32_t offset_ = 0;
  std::uint32_t numBytes_ = 0;
  bool numBytesGiven_ = false;
};

// -v, -h, -help, ? [LEGACY [topic]].
class AppVersionParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {1, 137, 158, 167, 194};
  explicit AppVersionParser(std::uint16_t token) : Parser(token) {
    on({1, 137, 158, 167}, &AppVersionParser::handleCommandWord);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    const bool walked = walk(tokens);
    if (commandToken_ == 1) {
      // The version banner runs also when an adapter number was refused.
      if (adapterTargets().empty() || !walked) return single(kNoController);
      return makeRecords([&](std::uint8_t adapter) {
        return new (std::nothrow) AppVersionParsedObject(commandToken_, adapter, topic_);
      });
    }
    if (!walked) topic_ = "default";
    return single(0);
  }

 private:
  ParsedObjectList* single(std::uint8_t controller) {
    auto* list = new (std::nothrow) ParsedObjectList(1);
    if (list == nullptr) return nullptr;
    auto* record = new (std::nothrow) AppVersionParsedObject(commandToken_, controller, topic_);
    if (record != nullptr) list->add(record);
    return list;
  }
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {1, 137, 158, 167}) == nullptr) return -1;
    bool followed = false;
    for (std::size_t at = position + 1u;; ++at) {
      Token* next = tokenAt(tokens, at);
      if (next == nullptr) return followed ? 0 : -1;
      followed = true;
      if (next->getCode() == kTokenAdapter) return 0;
      if (next->getCode() == 194) {
        next->setConsumed(true);
        continue;
      }
      if (readFreeWord(next, &topic_)) {
        next->setConsumed(true);
        return 0;
      }
      return -1;
    }
  }
  std::string topic_;
};

// -AdpCount: answered by the dispatcher for the whole system.
class AdpCountParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {3};
  explicit AdpCountParser(std::uint16_t token) : Parser(token) {}
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    auto* list = new (std::nothrow) ParsedObjectList(1);
    if (list == nullptr) return nullptr;
    auto* record = new (std::nothrow) AdpCountParsedObject(commandToken_);
    if (record != nullptr) list->add(record);
    return list;
  }
};

// -AdpSetTime yyyymmdd hh:mm:ss / -AdpGetTime.
class AdpTimeParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {12, 13};
  explicit AdpTimeParser(std::uint16_t token) : Parser(token) {
    on({12, 13}, &AdpTimeParser::handleCommandWord);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdpTimeParsedObject(commandToken_, adapter);
      if (record != nullptr) record->dateTime = dateTime_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {12, 13});
    if (token == nullptr) return -1;
    commandToken_ = token->getCode();
    if (commandToken_ == 13) return 0;
    std::size_t at = position + 1u;
    for (int value = 0; value < 2; ++value) {
      long long number = 0;
      if (!takeNumber(tokens, at, 0, 0x7FFFFFFF, &number)) return -1;
      if (number <= 23) {
        if (dateTime_.hour != 0xFF) return -1;
        long long minute = 0;
        long long second = 0;
        if (!codeIn(tokenAt(tokens, at + 1), {478}) || !codeIn(tokenAt(tokens, at + 3), {478})) return -1;
        tokenAt(tokens, at + 1)->setConsumed(true);
        if (!takeNumber(tokens, at + 2, 0, 59, &minute)) return -1;
        tokenAt(tokens, at + 3)->setConsumed(true);
        if (!takeNumber(tokens, at + 4, 0, 59, &second)) return -1;
        dateTime_.hour = static_cast<std::uint8_t>(number);
        dateTime_.minute = static_cast<std::uint8_t>(minute);
        dateTime_.second = static_cast<std::uint8_t>(second);
        at += 5;
      } else {
        if (dateTime_.year != 0xFFFF) return -1;
        const auto v = static_cast<unsigned>(number);
        const unsigned year = v / 10000u;
        const unsigned month = (v % 10000u) / 100u;
        const unsigned day = v % 100u;
        // 0xFFFF stands for "no date".
        if (year >= 0xFFFF || !isCalendarDate(year, month, day)) return -1;
        dateTime_.year = static_cast<std::uint16_t>(year);
        dateTime_.month = static_cast<std::uint8_t>(month);
        dateTime_.day = static_cast<std::uint8_t>(day);
        at += 1;
      }
    }
    return dateTime_.year != 0xFFFF && dateTime_.hour != 0xFF ? 0 : -1;
  }
  AdpDateTime dateTime_;
};

// -AdpPR: patrol read.
class AdpPrParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {20};
  explicit AdpPrParser(std::uint16_t token) : Parser(token), startTime_() {
    on({20}, &AdpPrParser::handleCommandWord);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdpPrParsedObject(commandToken_, adapter);
      if (record == nullptr) return record;
      record->action = action_;
      record->number = number_;
      if (startTime_.tm_year != 0) record->startTime = startTime_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {20}) == nullptr) return -1;
    const std::size_t at = position + 1u;
    Token* word = take(tokens, at, {255, 256, 270, 148, 149, 139, 152, 258, 259, 260, 337, 469, 470});
    if (word == nullptr) return -1;
    action_ = word->getCode();
    if (action_ == 259 || action_ == 260) {
      Token* number = tokenAt(tokens, at + 1);
      if (!isNumberToken(number)) return -1;
      number->setConsumed(true);
      const long long max = action_ == 259 ? 65535 : 255;
      long long value = 0;
      if (!readNumber(number, 0, max, &value)) {
        forgetRefusedValue();
        printMessage(kMsgText, action_ == 259 ? "Invalid value provided! Valid values are 0 ~ 65535.\n"
                                              : "Invalid value provided! Valid values are 0-255.\n");
        return -1;
      }
      number_ = static_cast<std::uint16_t>(value);
      return 0;
    }
    if (action_ == 337) return readStartTime(tokens, at + 1, &startTime_) ? 0 : -1;
    return 0;
  }
  std::uint16_t action_ = 0;
  std::uint16_t number_ = 255;
  std::tm startTime_;
};

// -AdpDiag [seconds].
class AdpDiagParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {18};
  explicit AdpDiagParser(std::uint16_t token) : Parser(token) {
    on({18}, &AdpDiagParser::handleCommandWord);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdpDiagParsedObject(commandToken_, adapter);
      if (record != nullptr) record->diagTime = diagTime_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {18}) == nullptr) return -1;
    Token* next = tokenAt(tokens, position + 1u);
    if (next == nullptr) return -1;
    if (next->getCode() != kTokenNumber) return 0;
    long long seconds = 0;
    if (!takeNumber(tokens, position + 1u, 0, 0x7FFFFFFF, &seconds)) return -1;
    diagTime_ = static_cast<std::uint32_t>(seconds);
    return 0;
  }
  std::uint32_t diagTime_ = 20;
};

// -FwTermLog -BBUoff|BBUoffTemp|BBUon|BBUGet|Dsply|Clear.
class AdpTTYLogParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {17};
  explicit AdpTTYLogParser(std::uint16_t token) : Parser(token) {
    on({239, 247, 248, 250, 249, 273}, &AdpTTYLogParser::handleOperation);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens) || action_ == 15) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdpTTYLogPo(commandToken_, adapter);
      if (record != nullptr) record->action = action_;
      return record;
    });
  }

 private:
  int handleOperation(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {239, 247, 248, 249, 250, 273});
    if (token == nullptr) return -1;
    switch (token->getCode()) {
      case 239: action_ = 0; break;
      case 273: action_ = 1; break;
      case 247: action_ = 2; break;
      case 248: action_ = 3; break;
      case 249: action_ = 4; break;
      default: action_ = 5; break;
    }
    return 0;
  }
  std::uint8_t action_ = 15;
};

// -PhyInfo -phyM.
class PhyInfoParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {58};
  explicit PhyInfoParser(std::uint16_t token) : Parser(token) {
    on({280}, &PhyInfoParser::handlePhy);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens) || !given_) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdpPhyInfoParsedObject(commandToken_, adapter);
      if (record != nullptr) record->phy = phy_;
      return record;
    });
  }

 private:
  int handlePhy(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {280}) == nullptr) return -1;
    long long phy = 0;
    if (!takeNumber(tokens, position + 1u, 0, 255, &phy)) return -1;
    phy_ = static_cast<std::uint8_t>(phy);
    given_ = true;
    return 0;
  }
  std::uint8_t phy_ = 0;
  bool given_ = false;
};

}  // namespace

QOV_PARSER_CLASS(AdpShutDownParser)
QOV_PARSER_CLASS(PhyErrorCtParser)
QOV_PARSER_CLASS(AdpAllInOneLogParser)
QOV_PARSER_CLASS(AdpGetPciInfoParser)
QOV_PARSER_CLASS(AdpBatteryTestParser)
QOV_PARSER_CLASS(AdpNameParser)
QOV_PARSER_CLASS(AdpAllInfoParser)
QOV_PARSER_CLASS(AdpCacheFlushParser)
QOV_PARSER_CLASS(AdpDowngradeParser)
QOV_PARSER_CLASS(AdpRestartParser)
QOV_PARSER_CLASS(ObjNumberParser)
QOV_PARSER_CLASS(EncInfoParser)
QOV_PARSER_CLASS(AdpFacDefSetParser)
QOV_PARSER_CLASS(FreeSpaceInfoParser)
QOV_PARSER_CLASS(LdPdInfoParser)
QOV_PARSER_CLASS(PdListParser)
QOV_PARSER_CLASS(CfgDsplyParser)
QOV_PARSER_CLASS(MuxModeParser)
QOV_PARSER_CLASS(PdMappingParser)
QOV_PARSER_CLASS(AdpCCSchedParser)
QOV_PARSER_CLASS(AdpSettingsParser)
QOV_PARSER_CLASS(ShowSummaryParser)
QOV_PARSER_CLASS(CliVersionParser)
QOV_PARSER_CLASS(AdpCmpInfoParser)
QOV_PARSER_CLASS(AdpPropertyParser)
QOV_PARSER_CLASS(AdpFlashParser)
QOV_PARSER_CLASS(AdpFactorySettingsParser)
QOV_PARSER_CLASS(AdAECParser)
QOV_PARSER_CLASS(PhySetLinkSpeedParser)
QOV_PARSER_CLASS(PciLinkSpeedParser)
QOV_PARSER_CLASS(PerfMonParser)
QOV_PARSER_CLASS(AdpHwDeviceParser)
QOV_PARSER_CLASS(AdpUpdtPersPgParser)
QOV_PARSER_CLASS(AdpNvramManipParser)
QOV_PARSER_CLASS(PelorvixBbuSetDateParser)
QOV_PARSER_CLASS(AdpMfgSetParser)
QOV_PARSER_CLASS(AdpVerifyRawParser)
QOV_PARSER_CLASS(AdpVerifyParser)
QOV_PARSER_CLASS(AdpSasAddrParser)
QOV_PARSER_CLASS(AdpSetSubOemIdParser)
QOV_PARSER_CLASS(AdpVPDParser)
QOV_PARSER_CLASS(AdpBiosParser)
QOV_PARSER_CLASS(AdpAutoRbldParser)
QOV_PARSER_CLASS(AdpEventLogParser)
QOV_PARSER_CLASS(AdpBbuParser)
QOV_PARSER_CLASS(AppVersionParser)
QOV_PARSER_CLASS(AdpCountParser)
QOV_PARSER_CLASS(AdpTimeParser)
QOV_PARSER_CLASS(AdpPrParser)
QOV_PARSER_CLASS(AdpDiagParser)
QOV_PARSER_CLASS(AdpTTYLogParser)
QOV_PARSER_CLASS(PhyInfoParser)
