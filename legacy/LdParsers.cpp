// Parsers of the older-syntax commands that name logical drives with
// "-Lx|-L0,1,2|-LALL": information, operations, properties, deletion,
// expansion, security, mirrors, power policy, bad blocks, virtual-function
// maps, boot drive and reconstruction.
#include <string>

#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "legacy/ParserFactory.h"
#include "legacy/ParserHelpers.h"

namespace {

constexpr std::uint32_t kMsgInvalidOption = 0x20001;

// Logical-drive commands with nothing but the list: it must not be empty.
template <class R, std::uint16_t Code>
class LdListParser : public LdObjectsParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {Code};
  explicit LdListParser(std::uint16_t token) : LdObjectsParser(token) {}
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens) || lds_.getCount() == 0) return nullptr;
    return makeRecords([&](std::uint8_t adapter) { return new (std::nothrow) R(commandToken_, adapter, lds_); });
  }
};
using LdMakeSecureParser = LdListParser<LdMakeSecureParsedObject, 88>;
using LdBBMClearParser = LdListParser<LdBBMClearParsedObject, 95>;
using LdExpansionInfoParser = LdListParser<LdExpansionInfoParsedObject, 102>;
using LdBbtEntriesParser = LdListParser<LdBbtEntriesParsedObject, 124>;

// -LdExpansion -pN [-dontExpandArray].
class LdExpansionParser : public LdObjectsParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {103};
  explicit LdExpansionParser(std::uint16_t token) : LdObjectsParser(token) {
    on({103}, &LdExpansionParser::handleCommandWord);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens) || lds_.getCount() == 0) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) LdExpansionParsedObject(commandToken_, adapter, lds_);
      if (record == nullptr) return record;
      record->expansionAmount = percent_;
      record->dontExpandArray = dontExpand_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {103}) == nullptr) return -1;
    if (take(tokens, position + 1u, {362}) == nullptr) return -1;
    long long percent = 0;
    if (!takeNumber(tokens, position + 2u, 0, 255, &percent)) return -1;
    percent_ = static_cast<std::uint8_t>(percent);
    if (tokenAt(tokens, position + 3u) == nullptr) return -1;
    if (take(tokens, position + 3u, {193}) != nullptr) dontExpand_ = 1;
    return 0;
  }
  std::uint8_t percent_ = 0;
  std::uint8_t dontExpand_ = 0;
};

// -LDSetPowerPolicy -Default|-Automatic|-None|-Maximum|-MaximumWithoutCaching.
class LdPowerPolicyParser : public LdObjectsParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {116};
  explicit LdPowerPolicyParser(std::uint16_t token) : LdObjectsParser(token) {
    on({428, 417, 418, 419, 420}, &LdPowerPolicyParser::handlePowerPolicy);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    // The policy is what the command sets.
    if (!walk(tokens) || lds_.getCount() == 0 || policy_ == 0) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) LdPowerPolicyParsedObject(commandToken_, adapter, lds_);
      if (record != nullptr) record->powerPolicy = policy_;
      return record;
    });
  }

 private:
  int handlePowerPolicy(TokenList* tokens, std::uint8_t position) {
    if (policy_ != 0) return -1;
    Token* token = take(tokens, position, {417, 418, 419, 420, 428});
    if (token == nullptr) return -1;
    policy_ = token->getCode();
    return 0;
  }
  std::uint16_t policy_ = 0;
};

// -LDBreakMirror / -LDViewMirror / -LDJoinMirror -DataSrc n [-Force].
class LdMirrorParser : public LdObjectsParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {113, 114, 115};
  explicit LdMirrorParser(std::uint16_t token) : LdObjectsParser(token) {
    on({kTokenForce}, &LdMirrorParser::handleForce);
    on({416}, &LdMirrorParser::handleDataSource);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens) || lds_.getCount() == 0) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) LdMirrorParsedObject(commandToken_, adapter, lds_);
      if (record == nullptr) return record;
      record->force = force_;
      record->dataSource = dataSource_;
      return record;
    });
  }

 private:
  int handleForce(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {kTokenForce}) == nullptr) return -1;
    force_ = 1;
    return 0;
  }
  int handleDataSource(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {416}) == nullptr || dataSource_ != 255) return -1;
    long long source = 0;
    // 255 stands for "not given".
    if (!takeNumber(tokens, position + 1u, 0, 254, &source)) return -1;
    dataSource_ = static_cast<std::uint8_t>(source);
    return 0;
  }
  std::uint8_t dataSource_ = 255;
  std::uint8_t force_ = 0;
};

// -GetLdVfMap (and -DiscardPreservedCache, which it serves) [-force].
class LdVfMapParser : public LdObjectsParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {126, 91};
  explicit LdVfMapParser(std::uint16_t token) : LdObjectsParser(token) {
    on({kTokenForce}, &LdVfMapParser::handleForce);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens) || lds_.getCount() == 0) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) LdVfMapParsedObject(commandToken_, adapter, lds_);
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

// -SetLdVfMap -Pf|-Vf N -RW|-RO|-Blocked|-Hidden.
class LdVfMapSetParser : public LdObjectsParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {127};
  explicit LdVfMapSetParser(std::uint16_t token) : LdObjectsParser(token) {
    on({177, 176, 380, 379, 381, 382}, &LdVfMapSetParser::handleVfAccess);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    // The access is what the command sets.
    if (!walk(tokens) || lds_.getCount() == 0 || access_ == 0) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) LdVfMapSetParsedObject(commandToken_, adapter, lds_);
      if (record == nullptr) return record;
      record->access = access_;
      record->vfNumber = vf_;
      return record;
    });
  }

 private:
  int handleVfAccess(TokenList* tokens, std::uint8_t position) {
    Token* token = tokenAt(tokens, position);
    if (token == nullptr) return -1;
    if (token->getCode() == 177) {
      token->setConsumed(true);
      long long vf = 0;
      if (!takeNumber(tokens, position + 1u, 0, 255, &vf)) return -1;
      vf_ = static_cast<std::uint16_t>(vf);
      return 0;
    }
    if (codeIn(token, {379, 380, 381, 382})) {
      if (access_ != 0) return -1;
      token->setConsumed(true);
      access_ = token->getCode();
      return 0;
    }
    if (token->getCode() == 176) token->setConsumed(true);
    return 0;
  }
  std::uint16_t access_ = 0;
  std::uint16_t vf_ = 0;
};

// -LDInfo [-force].
class LdInfoParser : public LdObjectsParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {23, 91};
  explicit LdInfoParser(std::uint16_t token) : LdObjectsParser(token) {
    on({kTokenForce}, &LdInfoParser::handleForce);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens) || lds_.getCount() == 0) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) LdInfoParsedObject(commandToken_, adapter, lds_);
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

// -LDInit / -LDCC / -LDBI with one operation word.
class LdOperationParser : public LdObjectsParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {24, 25, 26};
  explicit LdOperationParser(std::uint16_t token) : LdObjectsParser(token) {
    on({24, 25, 26}, &LdOperationParser::handleOperation);
    on({387, kTokenForce}, &LdOperationParser::handleFlag);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens) || lds_.getCount() == 0) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) LdOperationParsedObject(commandToken_, adapter, lds_);
      if (record == nullptr) return record;
      record->action = operation_;
      record->full = full_;
      record->force = force_;
      return record;
    });
  }

 private:
  int handleOperation(TokenList* tokens, std::uint8_t position) {
    Token* word = take(tokens, position, {24, 25, 26});
    if (word == nullptr) return -1;
    const bool bgi = word->getCode() == 26;
    for (std::size_t at = position + 1u; at < tokens->size(); ++at) {
      Token* token = (*tokens)[at];
      const bool allowed = bgi ? codeIn(token, {149, 139, 152, 271, 272, 269, 270, 279})
                               : codeIn(token, {148, 149, 139, 152, 271, 272});
      if (!allowed) continue;
      if (operation_ != 0) return -1;
      token->setConsumed(true);
      operation_ = token->getCode();
    }
    return operation_ != 0 ? 0 : -1;
  }
  int handleFlag(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {387, kTokenForce});
    if (token == nullptr) return -1;
    (token->getCode() == 387 ? full_ : force_) = 1;
    return 0;
  }
  std::uint16_t operation_ = 0;
  std::uint8_t full_ = 0;
  std::uint8_t force_ = 0;
};

// -LDGetProp / -LDSetProp: one property.
class LdPropParser : public LdObjectsParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {29, 30};
  explicit LdPropParser(std::uint16_t token) : LdObjectsParser(token) {
    on({29, 30}, &LdPropParser::handleProperty);
    on({366}, &LdPropParser::handleName);
    on({454}, &LdPropParser::handleDsblPI);
    on({kTokenForce, 261}, &LdPropParser::handleFlag);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens) || lds_.getCount() == 0 || property_ == 0xFFFF) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) LdPropParsedObject(commandToken_, adapter, lds_);
      if (record == nullptr) return record;
      record->propertyId = property_;
      record->immediate = immediate_;
      record->name = name_;
      record->number = dsblPi_;
      record->force = force_;
      return record;
    });
  }

 private:
  int handleProperty(TokenList* tokens, std::uint8_t position) {
    Token* command = take(tokens, position, {29, 30});
    if (command == nullptr) return -1;
    Token* word = tokenAt(tokens, position + 1u);
    if (word == nullptr) return -1;
    const bool getOnly = codeIn(word, {257, 364, 365, 188, 423});
    const bool setOnly = codeIn(word, {501, 379, 380, 381, 466, 367, 368, 463, 371, 373, 369, 370, 374,
                                       363, 383, 384, 189, 190});
    const bool both = word->getCode() == 500;
    if (!getOnly && !setOnly && !both) return 0;
    if ((command->getCode() == 29 && setOnly) || (command->getCode() == 30 && getOnly)) {
      printMessage(kMsgInvalidOption);
      return -1;
    }
    word->setConsumed(true);
    property_ = word->getCode();
    return 0;
  }
  int handleName(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {366}) == nullptr) return -1;
    property_ = 366;
    Token* next = tokenAt(tokens, position + 1u);
    if (next == nullptr) return -1;
    if (next->getCode() != kTokenFreeWord) return 0;
    next->setConsumed(true);
    return readFreeWord(next, &name_) ? 0 : -1;
  }
  int handleDsblPI(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {454}) == nullptr) return -1;
    property_ = 454;
    Token* next = tokenAt(tokens, position + 1u);
    if (next == nullptr) return -1;
    if (next->getCode() != kTokenNumber) return 0;
    long long value = 0;
    if (!takeNumber(tokens, position + 1u, 0, 65535, &value)) return -1;
    dsblPi_ = static_cast<std::uint16_t>(value);
    return 0;
  }
  int handleFlag(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {kTokenForce, 261});
    if (token == nullptr) return -1;
    (token->getCode() == kTokenForce ? force_ : immediate_) = 1;
    return 0;
  }
  std::uint8_t force_ = 0;
  std::uint16_t property_ = 0xFFFF;
  std::uint8_t immediate_ = 0;
  std::string name_;
  std::uint16_t dsblPi_ = 0;
};

// -CfgLdDel / -CfgTervaluneDel / -CfgTervaluneClr [-Force].
class LdDelParser : public LdObjectsParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {53, 108, 162};
  explicit LdDelParser(std::uint16_t token) : LdObjectsParser(token) {
    on({kTokenForce}, &LdDelParser::handleForce);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    const std::uint8_t all = lds_.getCount() > 0 && lds_.get(0) == kAllLds ? 1 : 0;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) LdDelParsedObject(commandToken_, adapter);
      if (record == nullptr) return record;
      record->ldList = lds_;
      record->allLds = all;
      record->force = force_;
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

// -AdpBootDrive -Set|-unSet {-Lx | -PhysDrv[E:S]} | -Get.
class AdpBootDriveParser : public LdObjectsParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {11};
  explicit AdpBootDriveParser(std::uint16_t token) : LdObjectsParser(token) {
    on({kTokenDriveList}, &AdpBootDriveParser::handleDriveList);
    on({kTokenPhysDrv}, &AdpBootDriveParser::handlePhysDrv);
    on({150, 471, 151}, &AdpBootDriveParser::handleAction);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens) || action_ == 0) return nullptr;
    // One boot device: a single virtual drive or a single drive. Further
    // numbers, "-LALL" (255 is "no virtual drive" in the record) or both
    // kinds at once would be dropped silently.
    if (lds_.getCount() > 1 || (lds_.getCount() == 1 && lds_.get(0) == kAllLds)) return nullptr;
    if (lds_.getCount() == 1 && driveList_.get() != nullptr) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdpBootDriveParsedObject(commandToken_, adapter);
      if (record == nullptr) return record;
      record->action = action_;
      record->driveList = driveList_;
      if (lds_.getCount() > 0) record->setLd(lds_.get(0));
      return record;
    });
  }

 private:
  int handleDriveList(TokenList* tokens, std::uint8_t position) {
    Token* token = tokenAt(tokens, position);
    if (!codeIn(token, {kTokenDriveList}) || token->getValue() == nullptr) return -1;
    if (driveList_.get() != nullptr) return -1;
    driveList_.adopt(readEnclSlotListToken(token));
    if (driveList_.get() == nullptr || driveList_.get()->getCount() > 1) return -1;
    token->setConsumed(true);
    return 0;
  }
  int handlePhysDrv(TokenList* tokens, std::uint8_t position) {
    return take(tokens, position, {kTokenPhysDrv}) != nullptr ? 0 : -1;
  }
  int handleAction(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {150, 471, 151});
    if (token == nullptr) return -1;
    action_ = token->getCode();
    return 0;
  }
  SharedDriveListRef driveList_;
  std::uint16_t action_ = 0;
};

// -LDRecon -Start -rX [-Add|-Rmv -PhysDrv[..]] | -ShowProg | -ProgDsply.
class LdReconstructParser : public LdObjectsParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {28};
  explicit LdReconstructParser(std::uint16_t token) : LdObjectsParser(token) {
    on({kTokenDriveList}, &LdReconstructParser::handleDriveList);
    on({402}, &LdReconstructParser::handleRaidLevel);
    on({135, 276}, &LdReconstructParser::handleAddOrRemove);
    on({148, 271, 272}, &LdReconstructParser::handleAction);
    on({kTokenPhysDrv}, &LdReconstructParser::handlePhysDrv);
    on({kTokenForce}, &LdReconstructParser::handleForce);
    // No reconstruction can be suspended or resumed: the words are refused
    // rather than dropped.
    on({139, 152}, &LdReconstructParser::refuse);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    // One virtual drive is reconstructed: further numbers or "-LALL" would
    // be dropped silently.
    if (!walk(tokens) || lds_.getCount() != 1 || lds_.get(0) == kAllLds) return nullptr;
    if (addOrRemove_ != 0xFFFF && (driveList_.get() == nullptr || driveList_.get()->getCount() == 0)) {
      return nullptr;
    }
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) LdReconstructParsedObject(commandToken_, adapter);
      if (record == nullptr) return record;
      record->driveList = driveList_;
      record->action = action_;
      record->addOrRemove = addOrRemove_;
      record->ld = lds_.get(0);
      record->raidLevel = raidLevel_;
      record->force = force_;
      return record;
    });
  }

 private:
  int handleDriveList(TokenList* tokens, std::uint8_t position) {
    Token* token = tokenAt(tokens, position);
    if (!codeIn(token, {kTokenDriveList}) || token->getValue() == nullptr) return -1;
    // A second list would replace the drives named first.
    if (driveList_.get() != nullptr) return -1;
    driveList_.adopt(readEnclSlotListToken(token));
    token->setConsumed(true);
    return 0;
  }
  int handleRaidLevel(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {402}) == nullptr || raidLevel_ != 255) return -1;
    long long level = 0;
    if (!takeNumber(tokens, position + 1u, 0, 254, &level)) return -1;
    raidLevel_ = static_cast<std::uint8_t>(level);
    return 0;
  }
  int handleAddOrRemove(TokenList* tokens, std::uint8_t position) {
    if (addOrRemove_ != 0xFFFF) return -1;
    Token* token = take(tokens, position, {135, 276});
    if (token == nullptr) return -1;
    addOrRemove_ = token->getCode();
    return 0;
  }
  int handleAction(TokenList* tokens, std::uint8_t position) {
    if (action_ != 0xFFFF) return -1;
    Token* token = take(tokens, position, {148, 271, 272});
    if (token == nullptr) return -1;
    action_ = token->getCode();
    return 0;
  }
  int handlePhysDrv(TokenList* tokens, std::uint8_t position) {
    return take(tokens, position, {kTokenPhysDrv}) != nullptr ? 0 : -1;
  }
  int handleForce(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {kTokenForce}) == nullptr) return -1;
    force_ = 1;
    return 0;
  }
  int refuse(TokenList*, std::uint8_t) { return -1; }
  SharedDriveListRef driveList_;
  std::uint16_t action_ = 0xFFFF;
  std::uint16_t addOrRemove_ = 0xFFFF;
  std::uint8_t raidLevel_ = 255;
  std::uint8_t force_ = 0;
};

}  // namespace

QOV_PARSER_CLASS(LdMakeSecureParser)
QOV_PARSER_CLASS(LdBBMClearParser)
QOV_PARSER_CLASS(LdExpansionInfoParser)
QOV_PARSER_CLASS(LdBbtEntriesParser)
QOV_PARSER_CLASS(LdExpansionParser)
QOV_PARSER_CLASS(LdPowerPolicyParser)
QOV_PARSER_CLASS(LdMirrorParser)
QOV_PARSER_CLASS(LdVfMapParser)
QOV_PARSER_CLASS(LdVfMapSetParser)
QOV_PARSER_CLASS(LdInfoParser)
QOV_PARSER_CLASS(LdOperationParser)
QOV_PARSER_CLASS(LdPropParser)
QOV_PARSER_CLASS(LdDelParser)
QOV_PARSER_CLASS(AdpBootDriveParser)
QOV_PARSER_CLASS(LdReconstructParser)
