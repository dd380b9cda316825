// Parsers of the configuration commands: the definition of new logical
// drives (CfgParser and its three commands), clearing, saving and restoring
// a configuration, and foreign configurations.
#include <string>

#include "legacy/ParsedRecords.h"
#include "legacy/ParserFactory.h"
#include "legacy/ParserHelpers.h"

namespace {

// What every new logical drive can be given on the command line.
class CfgParser : public Parser {
 public:
  explicit CfgParser(std::uint16_t token) : Parser(token) {
    on({378}, &CfgParser::handleAfterLd);
    on({368, 367}, &CfgParser::handleKeyword);
    on({371, 373}, &CfgParser::handleKeyword);
    on({369, 370}, &CfgParser::handleKeyword);
    on({374, 363}, &CfgParser::handleKeyword);
    on({407}, &CfgParser::handleStripSize);
    on({402}, &CfgParser::handleRaidLevel);
    on({403, 355, 356, 357}, &CfgParser::handleSize);
    on({kTokenDriveList}, &CfgParser::handleDriveList);
    on({393, 394, 191}, &CfgParser::handleKeyword);
    on({420, 418, 417, 419, 428}, &CfgParser::handleKeyword);
    on({257}, &CfgParser::handleCacheAssociation);
    on({500}, &CfgParser::handleKeyword);
  }

 protected:
  // Copies the settings shared by every creation record.
  void fill(CfgAddParsedObject* record) const {
    record->raidLevel = raidLevel_;
    record->readPolicy = readPolicy_;
    record->writePolicy = writePolicy_;
    record->ioPolicy = ioPolicy_;
    record->cachedBadBbu = badBbu_;
    record->stripSize = stripSize_;
    record->encryptionType = securityType_;
    record->powerSavePolicy = powerSave_;
    record->exclusiveAccess = exclusive_;
    record->cache = cache_;
  }
  // Everything that places drives: spans, hot spares, sizes, position.
  void fillLayout(CfgAddParsedObject* record) const {
    record->afterLd = afterLd_;
    for (std::uint16_t i = 0; i < spans_.count(); ++i) {
      const ArrayList<PdIdListObject*>* source = spans_.get()->get(i);
      auto* span = new (std::nothrow) ArrayList<PdIdListObject*>(4);
      for (std::uint32_t d = 0; span != nullptr && d < source->getCount(); ++d) {
        span->add(new (std::nothrow) PdIdListObject(*source->get(static_cast<std::uint16_t>(d))));
      }
      record->spans.add(span);
    }
    record->sizes.append(sizes_.get());
    record->hotSpares.append(hotSpares_.get());
  }
  bool hasLayout() const {
    return spans_.count() > 0 || sizes_.count() > 0 || hotSpares_.count() > 0 || afterLd_ != 255;
  }

  std::uint8_t raidLevel_ = 255;
  std::uint8_t readPolicy_ = 255;
  std::uint8_t writePolicy_ = 255;
  std::uint8_t ioPolicy_ = 255;
  std::uint8_t badBbu_ = 255;
  std::uint16_t stripSize_ = 0xFFFF;
  std::uint8_t afterLd_ = 255;
  std::uint8_t securityType_ = 0;
  std::uint8_t powerSave_ = 25;
  std::uint8_t exclusive_ = 0;
  SizeList sizes_;
  SpanList spans_;
  PdIdList hotSpares_;
  std::uint8_t nextListIsHotSpares_ = 0;
  std::uint8_t cache_ = 0;

 private:
  int handleKeyword(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {368, 367, 371, 373, 369, 370, 374, 363, 393, 394, 191, 420,
                                           418, 417, 419, 428, 500});
    if (token == nullptr) return -1;
    switch (token->getCode()) {
      case 367: writePolicy_ = 0; break;
      case 368: writePolicy_ = 1; break;
      case 371: readPolicy_ = 0; break;
      case 373: readPolicy_ = 2; break;
      case 369: ioPolicy_ = 0; break;
      case 370: ioPolicy_ = 1; break;
      case 374: badBbu_ = 1; break;
      case 363: badBbu_ = 0; break;
      case 393: securityType_ = 1; break;
      case 394: securityType_ = 2; break;
      case 191: securityType_ = 3; break;
      case 420: powerSave_ = 0; break;
      case 418: powerSave_ = 1; break;
      case 417: powerSave_ = 2; break;
      case 419: powerSave_ = 6; break;
      case 428: powerSave_ = 254; break;
      default: exclusive_ = 1; break;
    }
    return 0;
  }
  int handleCacheAssociation(TokenList* tokens, std::uint8_t position) {
    Token* token = tokenAt(tokens, position);
    if (token == nullptr) return -1;
    token->setConsumed(true);
    cache_ = 1;
    return 0;
  }
  // "R", "STRPSZ" and "AFTERLD" with their number; 255 and 0xFFFF mean
  // "not given" and are refused as typed values.
  int handleRaidLevel(TokenList* tokens, std::uint8_t position) {
    return readNumberOption(tokens, position, 402, 254, &raidLevel_);
  }
  int handleAfterLd(TokenList* tokens, std::uint8_t position) {
    return readNumberOption(tokens, position, 378, 254, &afterLd_);
  }
  int handleStripSize(TokenList* tokens, std::uint8_t position) {
    return readNumberOption(tokens, position, 407, 0xFFFE, &stripSize_);
  }
  template <class T>
  static int readNumberOption(TokenList* tokens, std::uint8_t position, std::uint16_t code, long long max,
                              T* field) {
    if (take(tokens, position, {code}) == nullptr) return -1;
    long long value = 0;
    if (!takeNumber(tokens, position + 1u, 0, max, &value)) return -1;
    *field = static_cast<T>(value);
    return 0;
  }
  int handleSize(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {403, 355, 356, 357}) == nullptr) return -1;
    std::uint64_t blocks = 0;
    if (!readSize(tokens, position + 1u, false, &blocks)) return -1;
    sizes_.add(new (std::nothrow) unsigned long long(blocks));
    return 0;
  }
  int handleDriveList(TokenList* tokens, std::uint8_t position) {
    Token* token = tokenAt(tokens, position);
    if (!codeIn(token, {kTokenDriveList}) || token->getValue() == nullptr) return -1;
    EnclSlotList* list = readEnclSlotListToken(token);
    if (list == nullptr) return -1;
    if (nextListIsHotSpares_ != 0) {
      appendDrives(hotSpares_, list);
      nextListIsHotSpares_ = 0;
    } else {
      PdIdList drives;
      appendDrives(drives, list);
      auto* span = new (std::nothrow) ArrayList<PdIdListObject*>(4);
      for (std::uint16_t d = 0; span != nullptr && d < drives.count(); ++d) {
        span->add(new (std::nothrow) PdIdListObject(*drives.get()->get(d)));
      }
      spans_.add(span);
    }
    deleteEnclSlotList(list);
    token->setConsumed(true);
    return 0;
  }
};

// -CfgLdAdd / -CfgEachDskRaid0.
class CfgAddParser : public CfgParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {45, 44};
  explicit CfgAddParser(std::uint16_t token) : CfgParser(token) {
    on({45, 44}, &CfgAddParser::handleCommandWord);
    on({401}, &CfgAddParser::handleHotSpares);
    on({453, kTokenForce}, &CfgAddParser::handleFlag);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    // Each-disk RAID 0 takes every unconfigured drive as it is: drive
    // lists, hot spares, sizes or a position would be dropped silently.
    if (commandToken_ == 44 && hasLayout()) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) CfgAddParsedObject(commandToken_, adapter);
      if (record == nullptr) return record;
      fill(record);
      fillLayout(record);
      record->force = force_;
      record->enablePi = protectionInfo_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    return take(tokens, position, {45, 44}) != nullptr ? 0 : -1;
  }
  int handleHotSpares(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {401}) == nullptr) return -1;
    nextListIsHotSpares_ = 1;
    return 0;
  }
  int handleFlag(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {453, kTokenForce});
    if (token == nullptr) return -1;
    (token->getCode() == 453 ? protectionInfo_ : force_) = 1;
    return 0;
  }
  std::uint8_t force_ = 0;
  std::uint8_t protectionInfo_ = 0;
};

// -CfgAllFreeDrv -rX [-SATAOnly] [-SpanCount n] [-HspCount n [-HspType ...]].
class CfgFreeAllDrvParser : public CfgParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {78};
  explicit CfgFreeAllDrvParser(std::uint16_t token) : CfgParser(token) {
    on({78}, &CfgFreeAllDrvParser::handleCommandWord);
    on({359}, &CfgFreeAllDrvParser::handleSpanCount);
    on({358}, &CfgFreeAllDrvParser::handleFlag);
    on({360}, &CfgFreeAllDrvParser::handleHspCount);
    on({361}, &CfgFreeAllDrvParser::handleFlag);
    on({236}, &CfgFreeAllDrvParser::handleFlag);
    on({237}, &CfgFreeAllDrvParser::handleFlag);
    on({235}, &CfgFreeAllDrvParser::handleFlag);
    on({453}, &CfgFreeAllDrvParser::handleFlag);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    // Drive lists, sizes and a position have no place in this record.
    if (!walk(tokens) || hasLayout()) return nullptr;
    std::uint8_t level = raidLevel_;
    if (spanCount_ > 1 && level <= 9) level = static_cast<std::uint8_t>(level * 10);
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) CfgAutoParsedObject(commandToken_, adapter);
      if (record == nullptr) return record;
      fill(record);
      record->raidLevel = level;
      record->enablePi = protectionInfo_;
      record->enablePiCopy = protectionInfo_;
      record->cacheCopy = cache_;
      record->enclosureAffinity = enclAffinity_;
      record->dedicated = dedicated_;
      record->revertible = revertible_;
      record->sataOnly = sataOnly_;
      record->spanCount = spanCount_;
      record->hotSpareCount = hspCount_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    return take(tokens, position, {78}) != nullptr ? 0 : -1;
  }
  int handleSpanCount(TokenList* tokens, std::uint8_t position) {
    return readCount(tokens, position, 359, &spanCount_);
  }
  int handleHspCount(TokenList* tokens, std::uint8_t position) {
    return readCount(tokens, position, 360, &hspCount_);
  }
  static int readCount(TokenList* tokens, std::uint8_t position, std::uint16_t code, std::uint8_t* field) {
    if (take(tokens, position, {code}) == nullptr) return -1;
    long long value = 0;
    if (!takeNumber(tokens, position + 1u, 0, 255, &value)) return -1;
    *field = static_cast<std::uint8_t>(value);
    return 0;
  }
  int handleFlag(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {358, 361, 236, 237, 235, 453});
    if (token == nullptr) return -1;
    switch (token->getCode()) {
      case 358: sataOnly_ = 1; break;
      case 236: enclAffinity_ = 1; break;
      case 237: revertible_ = 0; break;
      case 235: dedicated_ = 1; break;
      case 453: protectionInfo_ = 1; break;
      default: break;  // HSPTYPE only introduces the hot-spare kind
    }
    return 0;
  }
  std::uint8_t enclAffinity_ = 0;
  std::uint8_t dedicated_ = 0;
  std::uint8_t revertible_ = 1;
  std::uint8_t sataOnly_ = 0;
  std::uint8_t protectionInfo_ = 0;
  std::uint8_t spanCount_ = 1;
  std::uint8_t hspCount_ = 0;
};

// -CfgSpanAdd -rX -ArrayN[..] -ArrayM[..] ...: spanned levels only.
class CfgSpanAddParser : public CfgParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {46};
  explicit CfgSpanAddParser(std::uint16_t token) : CfgParser(token) {
    on({46}, &CfgSpanAddParser::handleCommandWord);
    on({238}, &CfgSpanAddParser::handleArray);
    on({453, kTokenForce}, &CfgSpanAddParser::handleFlag);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens) || raidLevel_ <= 9 || raidLevel_ == 255) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) CfgAddParsedObject(commandToken_, adapter);
      if (record == nullptr) return record;
      fill(record);
      fillLayout(record);
      record->force = force_;
      record->enablePi = enablePi_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    return take(tokens, position, {46}) != nullptr ? 0 : -1;
  }
  int handleArray(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {238}) == nullptr) return -1;
    long long array = 0;
    return takeNumber(tokens, position + 1u, 0, 255, &array) ? 0 : -1;
  }
  int handleFlag(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {453, kTokenForce});
    if (token == nullptr) return -1;
    (token->getCode() == 453 ? enablePi_ : force_) = 1;
    return 0;
  }
  std::uint8_t force_ = 0;
  std::uint8_t enablePi_ = 0;
};

// -CfgClr [-Force].
class CfgClrParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {51};
  explicit CfgClrParser(std::uint16_t token) : Parser(token) {
    on({kTokenForce}, &CfgClrParser::handleForce);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdpCfgClrParsedObject(commandToken_, adapter);
      if (record != nullptr) record->force = force_;
      return record;
    });
  }

 private:
  int handleForce(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {kTokenForce}) == nullptr) return -1;
    force_ = 1;
    return 0;
  }
  std::uint8_t force_ = 0;
};

// -CfgSave / -CfgRestore -f file.
class CfgSaveRestoreParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {48, 49};
  explicit CfgSaveRestoreParser(std::uint16_t token) : Parser(token) {
    on({48, 49}, &CfgSaveRestoreParser::handleCommandWord);
    on({kTokenFile}, &CfgSaveRestoreParser::handleFile);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) CfgSaveRestorePo(commandToken_, adapter);
      if (record != nullptr) record->fileName = fileName_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    return take(tokens, position, {48, 49}) != nullptr ? 0 : -1;
  }
  int handleFile(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {kTokenFile}) == nullptr) return -1;
    Token* name = tokenAt(tokens, position + 1u);
    if (name == nullptr) return -1;
    name->setConsumed(true);
    return readFreeWord(name, &fileName_) ? 0 : -1;
  }
  std::string fileName_;
};

// -CfgForeign -Scan | -Dsply [x] | -Preview [x] | -Import [x] | -Clear [x]
// [-SecurityKey key | -Passphrase phrase].
class ForeignCfgParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {55};
  explicit ForeignCfgParser(std::uint16_t token) : Parser(token) {
    on({263, 273, 264, 166, 239}, &ForeignCfgParser::handleOperation);
    on({398, 397}, &ForeignCfgParser::handleKey);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    // Without an operation nothing says what to do with the configurations.
    if (!walk(tokens) || action_ == 0) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) ForeignCfgParsedObject(commandToken_, adapter);
      if (record == nullptr) return record;
      record->action = action_;
      record->configIndex = configIndex_;
      record->keyText = keyText_;
      record->keyKind = keyKind_;
      return record;
    });
  }

 private:
  int handleOperation(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {263, 273, 264, 166, 239});
    if (token == nullptr) return -1;
    action_ = token->getCode();
    if (action_ == 263) return 0;
    Token* next = tokenAt(tokens, position + 1u);
    if (next == nullptr) return -1;
    if (next->getCode() != kTokenNumber) return 0;
    long long index = 0;
    // 255 stands for every foreign configuration.
    if (!takeNumber(tokens, position + 1u, 0, 254, &index)) return -1;
    configIndex_ = static_cast<std::uint8_t>(index);
    return 0;
  }
  int handleKey(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {398, 397});
    if (token == nullptr) return -1;
    keyKind_ = token->getCode() == 397 ? 1 : 2;
    Token* value = tokenAt(tokens, position + 1u);
    if (value == nullptr) return -1;
    value->setConsumed(true);
    std::string text;
    if (!readFreeWord(value, &text)) return -1;
    keyText_ = text;
    wipeString(text);
    return 0;
  }
  std::uint16_t action_ = 0;
  std::uint8_t configIndex_ = 255;
  SecretText keyText_;
  std::uint8_t keyKind_ = 0;
};

}  // namespace

QOV_PARSER_CLASS(CfgAddParser)
QOV_PARSER_CLASS(CfgFreeAllDrvParser)
QOV_PARSER_CLASS(CfgSpanAddParser)
QOV_PARSER_CLASS(CfgClrParser)
QOV_PARSER_CLASS(CfgSaveRestoreParser)
QOV_PARSER_CLASS(ForeignCfgParser)
