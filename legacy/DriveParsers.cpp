// Parsers of the older-syntax commands that name physical drives by
// enclosure and slot: states, hot spares, rebuild, copyback, clear, erase,
// firmware download, security keys, JBOD, key ids, cache drives and drive
// statistics.
#include <cstring>
#include <string>

#include "cli/services/MessageCatalogue.h"
#include "cli/services/TypedNumber.h"
#include "legacy/ParsedRecords.h"
#include "legacy/ParserFactory.h"
#include "legacy/ParserHelpers.h"

namespace {

// Turns the token list of one drive command into records for the adapters named on the line. A
// class ties token codes to handlers in its constructor; parse then runs walk, whose handlers
// check their tokens and store values in the parser's fields, and makeRecords calls a lambda that
// copies those fields into a new record. A handler refuses the line by returning -1, and parse
// refuses it by returning null. Starting values such as 255, 0xFF or 0x100 often stand for "not
// given", so ranges and defaults have to be changed together. Drives are gathered either in one
// shared list or in a list the parser owns.
constexpr std::uint32_t kMsgText = 0x00001;

// The drive list of the line, read into a shared list. A text that is no
// list, or a second list (which would silently replace the drives named
// first), refuses the line.
[[nodiscard]] int readSharedList(TokenList* tokens, std::uint8_t position, SharedDriveListRef* list) {
  Token* token = tokenAt(tokens, position);
  if (token == nullptr || token->getCode() != kTokenDriveList || token->getValue() == nullptr) return -1;
  // Tested before the text is read, so that a refused second list leaves nothing to free.
  if (list->get() != nullptr) return -1;
  EnclSlotList* drives = readEnclSlotListToken(token);
  if (drives == nullptr) return -1;
  // The reference takes over the list here, and the token counts as used just after that, once
  // nothing can fail any more.
  list->adopt(drives);
  token->setConsumed(true);
  return 0;
}

// The drive list appended to drives the parser owns; a text that is no
// list refuses the line.
[[nodiscard]] int readCopiedList(TokenList* tokens, std::uint8_t position, PdIdList* drives) {
  Token* token = tokenAt(tokens, position);
  if (token == nullptr || token->getCode() != kTokenDriveList || token->getValue() == nullptr) return -1;
  EnclSlotList* list = readEnclSlotListToken(token);
  if (list == nullptr) return -1;
  // Unlike readSharedList, this does not refuse a second list: its drives are added behind those
  // already there. The list that was read is temporary and is freed once its drives have been
  // appended.
  appendDrives(*drives, list);
  deleteEnclSlotList(list);
  token->setConsumed(true);
  return 0;
}

// Base of the drive parsers: "-PhysDrv" only introduces the list token.
class DriveParser : public Parser {
 public:
  explicit DriveParser(std::uint16_t token) : Parser(token) {
    // Registered in the base, so that subclasses need a handler for the list token alone.
    on({kTokenPhysDrv}, &DriveParser::handlePhysDrv);
  }

 protected:
  int handlePhysDrv(TokenList* tokens, std::uint8_t position) {
    return take(tokens, position, {kTokenPhysDrv}) != nullptr ? 0 : -1;
  }
  // Looks at the shared list alone. Drives taken by handleCopiedList do not count, so a subclass
  // that registers that handler cannot use this test to demand drives.
  bool hasList() const { return driveList_.get() != nullptr; }
  int handleSharedList(TokenList* tokens, std::uint8_t position) {
    return readSharedList(tokens, position, &driveList_);
  }
  int handleCopiedList(TokenList* tokens, std::uint8_t position) {
    return readCopiedList(tokens, position, &drives_);
  }
  // A subclass fills one of these two stores, depending on which list handler it registers. Its
  // parse must copy the same one into the record, or the drives are lost.
  SharedDriveListRef driveList_;
  PdIdList drives_;
};

// -PdFwDownload [offline] [ForceActivate] {[-SataBridge] -PhysDrv[..]} | {-EncdevId[..]} -f file [-mode n].
class PdFwDownloadParser : public DriveParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {70};
  explicit PdFwDownloadParser(std::uint16_t token) : DriveParser(token) {
    on({70}, &PdFwDownloadParser::handleCommandWord);
    on({339}, &PdFwDownloadParser::handleFlag);
    on({kTokenDriveList}, &PdFwDownloadParser::handleSharedList);
    onFile();
    on({408, 455, 409}, &PdFwDownloadParser::handleFlag);
    // Drive lists and enclosure device lists end up in the same driveList_, so whichever comes
    // second on the line is refused, by readSharedList or by handleEncdevIdList.
    on({kTokenEncDevIdList}, &PdFwDownloadParser::handleEncdevIdList);
    on({410}, &PdFwDownloadParser::handleMode);
  }
  // The refusals run in a fixed order: the offline word first, then the file extension, then the
  // missing target list. A line with several of these faults is answered with the message of the
  // first one, and a missing list gives no message here.
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    if (offline_ != 0) {
      printMessage(kMsgText, "Invalid command.\n");
      return nullptr;
    }
    // The file name is not a field of this class. It is fetched from ParserUtil after the walk,
    // and the local copy is then stored in the record of each adapter.
    const std::string file = ParserUtil::getFileName();
    const std::size_t dot = file.find('.');
    if (dot != std::string::npos) {
      const std::string extension = file.substr(dot, 4);
      if (extension == ".dlp" || extension == ".DLP") {
        printMessage(kMsgText, "This command is deprecated.\n");
        return nullptr;
      }
    }
    if (!hasList()) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) PdFwDownloadPo(commandToken_, adapter);
      if (record == nullptr) return record;
      record->fileName = file;
      record->sataBridge = sataBridge_;
      record->forceActivate = forceActivate_;
      record->encDevId = encDevId_;
      record->mode = mode_;
      // The records refer to one list of targets, so with -a0,1 a change made through one record
      // would show in the other.
      record->driveList = driveList_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    return take(tokens, position, {70}) != nullptr ? 0 : -1;
  }
  int handleFlag(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {339, 408, 455, 409});
    if (token == nullptr) return -1;
    switch (token->getCode()) {
      case 339: sataBridge_ = 1; break;
      case 408: offline_ = 1; break;
      case 455: forceActivate_ = 1; break;
      // take has let just four codes through, so the default branch means 409. A code added to the
      // list above needs its own case, or it would set encDevId_.
      default: encDevId_ = 1; break;
    }
    return 0;
  }
  int handleEncdevIdList(TokenList* tokens, std::uint8_t position) {
    Token* token = tokenAt(tokens, position);
    if (!codeIn(token, {kTokenEncDevIdList}) || token->getValue() == nullptr) return -1;
    // One target list per line: drives and enclosures do not mix.
    if (driveList_.get() != nullptr) return -1;
    EnclSlotList* list = parseEncdevIdList(tokenText(token));
    if (list == nullptr) return -1;
    // From here on the list belongs to driveList_. The parser function frees it itself when an
    // item is refused, so no path needs a delete in this handler.
    driveList_.adopt(list);
    token->setConsumed(true);
    return 0;
  }
  // Device ids 0-65534 separated by commas, blanks allowed around them;
  // 0xCCCC is the "?" enclosure, not a device id.
  static EnclSlotList* parseEncdevIdList(const std::string& text) {
    auto* list = new (std::nothrow) EnclSlotList(4);
    if (list == nullptr) return nullptr;
    std::size_t start = 0;
    // The test is <= so that a comma at the end of the text still yields one more, empty item. For
    // "5," the second pass starts at 2, the text's size, where substr gives an empty string
    // instead of throwing; that item goes to the number check like any other.
    while (start <= text.size()) {
      std::size_t comma = text.find(',', start);
      if (comma == std::string::npos) comma = text.size();
      std::string item = text.substr(start, comma - start);
      const std::size_t first = item.find_first_not_of(' ');
      const std::size_t last = item.find_last_not_of(' ');
      // An item of blanks alone has no first character to cut from, so it is turned into an empty
      // string explicitly. For "1, 2" the second item " 2" becomes "2".
      item = first == std::string::npos ? std::string() : item.substr(first, last - first + 1);
      std::uint64_t id = 0;
      // The highest id is one below kEnclosureMissing, and kEnclosureAsked lies inside the
      // remaining range, so it needs its own test. One bad item discards the whole list, including
      // the ids already read.
      if (!readTypedNumber(item, kEnclosureMissing - 1u, &id) || id == kEnclosureAsked) {
        deleteEnclSlotList(list);
        return nullptr;
      }
      // An enclosure is named as a whole, so the slot is always 0. The cast loses nothing, because
      // the id was checked against 65534 above.
      list->add(new (std::nothrow) EnclSlotId(static_cast<std::uint16_t>(id), 0));
      start = comma + 1;
    }
    return list;
  }
  int handleMode(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {410}) == nullptr) return -1;
    Token* number = tokenAt(tokens, position + 1u);
    if (!isNumberToken(number)) return -1;
    long long mode = 0;
    // Modes 5 and 7 are accepted. Mode 6 falls within the limits given to readNumber and is
    // therefore refused separately, with the same message.
    if (!readNumber(number, 5, 7, &mode) || mode == 6) {
      forgetRefusedValue();
      printMessage(kMsgText, "Unsupported mode \n");
      return -1;
    }
    // The number is marked as used after the check, because readNumber works on a token that take
    // has not claimed.
    number->setConsumed(true);
    mode_ = static_cast<std::uint32_t>(mode);
    return 0;
  }
  std::uint8_t sataBridge_ = 0;
  std::uint8_t offline_ = 0;
  std::uint8_t forceActivate_ = 0;
  // The mode used when the line has no -mode word; it is also one of the two values that can be
  // typed.
  std::uint32_t mode_ = 7;
  std::uint8_t encDevId_ = 0;
};

// Copyback actions.
constexpr std::uint16_t kStart = 148, kStop = 149, kSuspend = 139, kResume = 152, kShowProg = 271,
                        kProgDsply = 272;

// Takes exactly one action word among `codes` anywhere after the command
// word; a second one refuses the line, and so does none when required.
[[nodiscard]] int scanActionWord(TokenList* tokens, std::uint8_t position, std::initializer_list<std::uint16_t> codes,
                   std::uint16_t* action, bool required) {
  // Searches the rest of the line and not just the next token, so "-PhysDrv[..] -Start" finds its
  // action as well as "-Start -PhysDrv[..]" does.
  for (std::size_t at = position + 1u; at < tokens->size(); ++at) {
    Token* token = (*tokens)[at];
    if (!codeIn(token, codes)) continue;
    // 0 means that no action has been found yet, so the caller must pass in a variable that starts
    // at 0. A repeated word counts as a second action too: "-Start -Start" is refused.
    if (*action != 0) return -1;
    token->setConsumed(true);
    *action = token->getCode();
  }
  // With `required` unset, a line without an action word succeeds and leaves *action at 0.
  return required && *action == 0 ? -1 : 0;
}

// -PDCpyBk -Start|-Stop|-Suspend|-Resume|-ShowProg|-ProgDsply -PhysDrv[..].
class PdCopyBackParser : public DriveParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {77};
  // The base gets kTokenUnknown in place of the command token, so the records name command 77
  // outright and do not use commandToken_.
  explicit PdCopyBackParser(std::uint16_t) : DriveParser(kTokenUnknown) {
    on({77}, &PdCopyBackParser::handleCommandWord);
    on({kTokenDriveList}, &PdCopyBackParser::handleCopiedList);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) PdCopyBackParsedObject(77, adapter);
      if (record == nullptr) return record;
      record->driveIds.append(drives_.get());
      // The operation is the token code of the action word itself, for example 148 for -Start, and
      // not a renumbered value as in PdClearParser.
      record->operation = action_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {77}) == nullptr) return -1;
    // The action is collected while the command word is handled, so a missing or doubled action
    // already fails the walk. This is why parse has no test of its own for action_.
    return scanActionWord(tokens, position, {kStart, kStop, kSuspend, kResume, kShowProg, kProgDsply},
                          &action_, true);
  }
  std::uint16_t action_ = 0;
};

// -PDInstantSecureErase / -PDReprovision -PhysDrv[..] [-Force].
class PdReprovisionParser : public DriveParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {106, 82};
  explicit PdReprovisionParser(std::uint16_t token) : DriveParser(token) {
    on({106, 82}, &PdReprovisionParser::handleCommandWord);
    on({kTokenDriveList}, &PdReprovisionParser::handleSharedList);
    on({kTokenForce}, &PdReprovisionParser::handleForce);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    // The walk can succeed on a line without -PhysDrv, as no handler notices that a list is
    // missing, so the list is demanded afterwards.
    if (!walk(tokens) || !hasList()) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      // Both commands, 106 and 82, share this class and this record type. commandToken_ is what
      // tells the records apart.
      auto* record = new (std::nothrow) PdReprovisionParsedObject(commandToken_, adapter);
      if (record == nullptr) return record;
      record->force = force_;
      record->driveList = driveList_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    return take(tokens, position, {106, 82}) != nullptr ? 0 : -1;
  }
  int handleForce(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {kTokenForce}) == nullptr) return -1;
    force_ = 1;
    return 0;
  }
  std::uint8_t force_ = 0;
};

// The word after a key keyword: a free word, always taken off the line.
[[nodiscard]] int readValueWord(TokenList* tokens, std::uint8_t position, std::uint16_t code, std::string* text) {
  // The keyword is claimed first, then the word after it. A keyword at the end of the line has no
  // value and is refused.
  if (take(tokens, position, {code}) == nullptr) return -1;
  Token* value = tokenAt(tokens, position + 1u);
  if (value == nullptr) return -1;
  // The word is marked as used before it is read, so it is off the line even when readFreeWord
  // turns it down.
  value->setConsumed(true);
  return readFreeWord(value, text) ? 0 : -1;
}

// Security-key values read into a secret field; the copy in between is
// wiped.
[[nodiscard]] int readSecret(TokenList* tokens, std::uint8_t position, std::uint16_t code, SecretText* field) {
  std::string text;
  const int result = readValueWord(tokens, position, code, &text);
  if (result == 0) *field = text;
  // Runs on success and on failure alike, so an early return added above it would leave a readable
  // copy of the key in memory.
  wipeString(text);
  return result;
}

// -CreateSecurityKey / -VerifySecurityKey.
class CreateLockKeyParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {85, 89};
  // The command is kept in command_ and not in the base, which gets kTokenUnknown. It starts as
  // the token passed in and is set again when the command word itself is handled.
  explicit CreateLockKeyParser(std::uint16_t token) : Parser(kTokenUnknown), command_(token) {
    on({85}, &CreateLockKeyParser::handleCommandWord);
    on({398}, &CreateLockKeyParser::handleSecurityKey);
    on({397}, &CreateLockKeyParser::handlePassphrase);
    on({395}, &CreateLockKeyParser::handleKeyId);
    on({89}, &CreateLockKeyParser::handleCommandWord);
    on({375}, &CreateLockKeyParser::handleUseEkms);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) LockKeyParsedObject(command_, adapter);
      if (record == nullptr) return record;
      // Keys, key id and the EKMS flag are copied as they stand, and a value the line did not give
      // is passed on in its initial state. No combination of them is refused in this parser.
      record->securityKey = securityKey_;
      record->passphrase = passphrase_;
      record->keyId = keyId_;
      record->useEkms = useEkms_;
      return record;
    });
  }

 protected:
  int handleSecurityKey(TokenList* tokens, std::uint8_t position) {
    return readSecret(tokens, position, 398, &securityKey_);
  }
  int handlePassphrase(TokenList* tokens, std::uint8_t position) {
    return readSecret(tokens, position, 397, &passphrase_);
  }
  int handleKeyId(TokenList* tokens, std::uint8_t position) {
    // The key id is read as plain text, without the wiping that readSecret does for the two
    // secrets.
    return readValueWord(tokens, position, 395, &keyId_);
  }
  int handleUseEkms(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {375}) == nullptr) return -1;
    useEkms_ = 1;
    return 0;
  }
  // These fields are protected because ReKeyParser reuses the handlers of this class and copies
  // the same values into its own records.
  std::uint16_t command_;
  SecretText securityKey_;
  SecretText passphrase_;
  std::string keyId_;
  std::uint8_t useEkms_ = 0;

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {85, 89});
    if (token == nullptr) return -1;
    command_ = token->getCode();
    return 0;
  }
};

// -ChangeSecurityKey.
class ReKeyParser : public CreateLockKeyParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {84};
  // The base constructor also registers the handlers for the security key, the passphrase, the key
  // id and EKMS, so this class adds just its command word and the old key.
  explicit ReKeyParser(std::uint16_t) : CreateLockKeyParser(84) {
    on({84}, &ReKeyParser::handleChangeWord);
    on({396, 192}, &ReKeyParser::handleOldKey);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      // The records carry 84 whatever command_ holds, since the inherited handler for 85 and 89
      // can still write to that field.
      auto* record = new (std::nothrow) LockKeyParsedObject(84, adapter);
      if (record == nullptr) return record;
      record->securityKey = securityKey_;
      record->passphrase = passphrase_;
      record->keyId = keyId_;
      record->useEkms = useEkms_;
      record->oldSecurityKey = oldKey_;
      record->oldIsPassphrase = oldIsPassphrase_;
      return record;
    });
  }

 private:
  int handleChangeWord(TokenList* tokens, std::uint8_t position) {
    return take(tokens, position, {84}) != nullptr ? 0 : -1;
  }
  int handleOldKey(TokenList* tokens, std::uint8_t position) {
    // Either code is possible here, so the token is looked at without being claimed; readSecret
    // then claims it under the code that was found.
    Token* token = tokenAt(tokens, position);
    if (!codeIn(token, {396, 192})) return -1;
    // Code 192 gives the old secret as a passphrase, 396 as a key. Both go into oldKey_, and this
    // flag is what tells the reader of the record which one it is.
    if (token->getCode() == 192) oldIsPassphrase_ = 1;
    return readSecret(tokens, position, token->getCode(), &oldKey_);
  }
  SecretText oldKey_;
  std::uint8_t oldIsPassphrase_ = 0;
};

// -DestroySecurityKey / -DeleteSecurityKey [-Force].
class DestroyLockKeyParser : public Parser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {83, 104};
  explicit DestroyLockKeyParser(std::uint16_t) : Parser(kTokenUnknown) {
    on({83, 104}, &DestroyLockKeyParser::handleCommandWord);
    on({kTokenForce}, &DestroyLockKeyParser::handleForce);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      // Both command words produce records for command 83. The difference between them survives in
      // deleteKey alone, which 104 sets to 1.
      auto* record = new (std::nothrow) DestroyLockKeyParsedObject(83, adapter);
      if (record == nullptr) return record;
      record->force = force_;
      record->deleteKey = deleteKey_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {83, 104});
    if (token == nullptr) return -1;
    if (token->getCode() == 104) deleteKey_ = 1;
    return 0;
  }
  int handleForce(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {kTokenForce}) == nullptr) return -1;
    force_ = 1;
    return 0;
  }
  std::uint8_t force_ = 0;
  std::uint8_t deleteKey_ = 0;
};

// -GetKeyID [-PhysDrv[..]] / -SetKeyID -KeyID id.
class AdPdKeyIDGetSetParser : public DriveParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {86, 87};
  explicit AdPdKeyIDGetSetParser(std::uint16_t token) : DriveParser(token) {
    on({86, 87}, &AdPdKeyIDGetSetParser::handleCommandWord);
    on({kTokenDriveList}, &AdPdKeyIDGetSetParser::handleSharedList);
    on({395}, &AdPdKeyIDGetSetParser::handleKeyId);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) AdPdKeyIDGetSetParsedObject(commandToken_, adapter);
      if (record == nullptr) return record;
      // The list is optional here, so there is no hasList test as in PdReprovisionParser. Code
      // that reads the record has to expect a reference without a list.
      record->driveList = driveList_;
      record->keyId = keyId_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    return take(tokens, position, {86, 87}) != nullptr ? 0 : -1;
  }
  int handleKeyId(TokenList* tokens, std::uint8_t position) {
    return readValueWord(tokens, position, 395, &keyId_);
  }
  // A single blank, not an empty string, is what the record carries when the line has no -KeyID.
  std::string keyId_ = " ";
};

// -PDOffline, -PDMakeGood [-Force], -PDMakeJBOD: one shared list each.
template <std::uint16_t Code, bool TakesForce>
class PdStateParser : public DriveParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {Code};
  explicit PdStateParser(std::uint16_t token) : DriveParser(token) {
    on({kTokenDriveList}, &PdStateParser::handleSharedList);
    // Where TakesForce is false, the force token gets no handler and force_ stays 0 in the
    // records. The handler is compiled in both cases, so a plain `if` is enough.
    if (TakesForce) on({kTokenForce}, &PdStateParser::handleForce);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens) || !hasList()) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      // The three commands share one record type; commandToken_ says whether the drives go
      // offline, become good or become JBOD.
      auto* record = new (std::nothrow) PdOffLineParsedObject(commandToken_, adapter);
      if (record == nullptr) return record;
      record->force = force_;
      record->driveList = driveList_;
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
using PdOffLnParser = PdStateParser<34, false>;
using PdMakeGoodParser = PdStateParser<63, true>;
using PdMakeSystemParser = PdStateParser<100, false>;

// -CfgTervaluneAdd / -Tervalune: the SSD cache drive and its assignments.
class CfgSSCDParser : public DriveParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {107, 129};
  explicit CfgSSCDParser(std::uint16_t token) : DriveParser(token) {
    on({107, 129}, &CfgSSCDParser::handleCommandWord);
    on({kTokenDriveList}, &CfgSSCDParser::handleSharedList);
    on({453, 517, 523}, &CfgSSCDParser::handleFlag);
    on({366}, &CfgSSCDParser::handleName);
    on({402}, &CfgSSCDParser::handleRaidLevel);
    on({368, 367, 463}, &CfgSSCDParser::handleWritePolicy);
    on({464, 465}, &CfgSSCDParser::handleAssign);
    on({403, 355, 356, 357}, &CfgSSCDParser::handleSize);
    on({371, 373, 369, 370, 374, 363}, &CfgSSCDParser::handlePolicy);
    on({407}, &CfgSSCDParser::handleStripSize);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    // Nothing is demanded beyond a successful walk: drives, name, level and sizes may all be
    // absent, and the records then carry the starting values of the fields below.
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) CfgSSCDAddParsedObject(commandToken_, adapter);
      if (record == nullptr) return record;
      record->driveList = driveList_;
      record->name = name_;
      record->protectionInfo = protectionInfo_;
      record->raidLevel = raidLevel_;
      record->writePolicy = writePolicy_;
      record->assignMode = assignMode_;
      record->ldList = assignLds_;
      record->bootVolume = bootVolume_;
      record->bootVolumeSize = bootVolumeSize_;
      record->size = firstSize_;
      record->sliced = sliced_;
      record->secondWritePolicy = secondWritePolicy_;
      record->readPolicy = readPolicy_;
      record->ioPolicy = ioPolicy_;
      record->badBbuPolicy = badBbuPolicy_;
      record->stripSize = stripSize_;
      // The first size travels in record->size and the later ones in this list, so three sizes
      // give one value there and two entries here.
      record->sizeList.append(furtherSizes_.get());
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    return take(tokens, position, {107, 129}) != nullptr ? 0 : -1;
  }
  int handleFlag(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {453, 517, 523});
    if (token == nullptr) return -1;
    (token->getCode() == 453 ? protectionInfo_ : token->getCode() == 517 ? bootVolume_ : sliced_) = 1;
    return 0;
  }
  int handleName(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {366}) == nullptr) return -1;
    Token* next = tokenAt(tokens, position + 1u);
    if (next == nullptr) return -1;
    // The keyword may stand without a name if another kind of token follows; name_ then stays as
    // it was and that token is left for its own handler. A keyword with nothing at all behind it
    // was refused above.
    if (next->getCode() != kTokenFreeWord) return 0;
    next->setConsumed(true);
    return readFreeWord(next, &name_) ? 0 : -1;
  }
  int handleRaidLevel(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {402}) == nullptr) return -1;
    // The EC word is tried before a number, because takeNumber would refuse a token that is not
    // one.
    if (take(tokens, position + 1u, {515}) != nullptr) {
      raidLevel_ = 236;
      return 0;
    }
    long long level = 0;
    // 236 is the elastic-cache level, reached by "EC" only.
    if (!takeNumber(tokens, position + 1u, 0, 255, &level) || level == 236) return -1;
    raidLevel_ = static_cast<std::uint8_t>(level);
    return 0;
  }
  int handleWritePolicy(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {368, 367, 463});
    if (token == nullptr) return -1;
    // The words map to 1 for 368, 0 for 367 and 3 for 463. The line below stores the result
    // according to what has been handled so far: before the first size it is the main write
    // policy, after it the second one. Changing the order of the handling would change what the
    // words mean.
    const std::uint8_t policy = token->getCode() == 368 ? 1 : token->getCode() == 367 ? 0 : 3;
    (firstSize_ != 0 ? secondWritePolicy_ : writePolicy_) = policy;
    return 0;
  }
  int handleAssign(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {464, 465});
    if (token == nullptr) return -1;
    assignMode_ = token->getCode() == 464 ? 1 : 2;
    Token* next = tokenAt(tokens, position + 1u);
    if (next == nullptr) return -1;
    if (next->getCode() == kTokenAllLds) {
      next->setConsumed(true);
      // 255 stands for all logical drives. It cannot be confused with a typed number, as the loop
      // below accepts 0 to 254.
      assignLds_.add(255);
      return 0;
    }
    // A token of another kind after the assign word is left alone, and the mode is recorded
    // without any logical drives.
    if (next->getCode() != kTokenLd) return 0;
    next->setConsumed(true);
    // The numbers follow the -L token as separate tokens, so the loop runs until the first one
    // that is no number. With 0, 1 and 2 behind it, three entries are added; a number out of range
    // refuses the line.
    for (std::size_t at = position + 2u; isNumberToken(tokenAt(tokens, at)); ++at) {
      long long ld = 0;
      if (!takeNumber(tokens, at, 0, 254, &ld)) return -1;
      assignLds_.add(static_cast<unsigned long long>(ld));
    }
    return 0;
  }
  int handleSize(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {403, 355, 356, 357}) == nullptr) return -1;
    std::uint64_t blocks = 0;
    if (!readSize(tokens, position + 1u, true, &blocks)) return -1;
    // The flag for the boot volume decides where a size goes, so it has to be handled before the
    // size that belongs to it. Without the flag, the first size fills firstSize_ and the next ones
    // go to furtherSizes_.
    if (bootVolume_ != 0) {
      bootVolumeSize_ = blocks;
    } else if (firstSize_ != 0) {
      furtherSizes_.add(new (std::nothrow) unsigned long long(blocks));
    } else {
      firstSize_ = blocks;
    }
    return 0;
  }
  int handlePolicy(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {371, 373, 369, 370, 374, 363});
    if (token == nullptr) return -1;
    // Three separate settings share this handler, so 0 and 1 mean different things from case to
    // case. Code 371 sets a read policy here, while DpmStatParser takes the same word as the name
    // of a statistic.
    switch (token->getCode()) {
      case 371: readPolicy_ = 0; break;
      case 373: readPolicy_ = 2; break;
      case 369: ioPolicy_ = 0; break;
      case 370: ioPolicy_ = 1; break;
      case 374: badBbuPolicy_ = 1; break;
      default: badBbuPolicy_ = 0; break;
    }
    return 0;
  }
  int handleStripSize(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {407}) == nullptr) return -1;
    long long strip = 0;
    // 0xFFFF stands for "not given".
    if (!takeNumber(tokens, position + 1u, 0, 0xFFFE, &strip)) return -1;
    stripSize_ = static_cast<std::uint16_t>(strip);
    return 0;
  }
  std::string name_;
  std::uint8_t protectionInfo_ = 0;
  std::uint8_t raidLevel_ = 0;
  // The main write policy starts at a real value, 1, the one that word 368 sets. The second policy
  // and the read, I/O and battery policies start at 255, which none of their words can produce, so
  // a reader of the record can see that they were not given.
  std::uint8_t writePolicy_ = 1;
  std::uint64_t firstSize_ = 0;
  std::uint8_t assignMode_ = 0;
  ArrayList<unsigned long long> assignLds_{4};
  std::uint8_t bootVolume_ = 0;
  std::uint8_t sliced_ = 0;
  std::uint64_t bootVolumeSize_ = 0;
  std::uint8_t secondWritePolicy_ = 255;
  std::uint8_t readPolicy_ = 255;
  std::uint8_t ioPolicy_ = 255;
  std::uint8_t badBbuPolicy_ = 255;
  std::uint16_t stripSize_ = 0xFFFF;
  SizeList furtherSizes_;
};

// -SecureErase -Start [type]|-Stop|-ShowProg|-ProgDsply [-ErasePattern p] [-DeleteVd] drives or LDs.
class SecureEraseParser : public LdObjectsParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {121};
  // The base supplies the logical drives in lds_. As this is not a DriveParser, the drive list and
  // the -PhysDrv word need their own field and handlers here.
  explicit SecureEraseParser(std::uint16_t token) : LdObjectsParser(token) {
    on({121}, &SecureEraseParser::handleCommandWord);
    on({kStart, kStop, kShowProg, kProgDsply}, &SecureEraseParser::handleAction);
    on({443}, &SecureEraseParser::handleDeleteVd);
    on({442}, &SecureEraseParser::handleErasePattern);
    on({kTokenDriveList}, &SecureEraseParser::handleDriveList);
    on({kTokenPhysDrv}, &SecureEraseParser::handlePhysDrv);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    // Either kind of target is enough, and the line is refused just when both are missing. The
    // base knows nothing of driveList_, so the test has to be made here.
    if (driveList_.get() == nullptr && lds_.getCount() == 0) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) SecureErasePo(commandToken_, adapter, lds_);
      if (record == nullptr) return record;
      record->eraseType = eraseType_;
      record->patternA = patternA_;
      record->patternB = patternB_;
      record->patternAGiven = patternAGiven_;
      record->patternBGiven = patternBGiven_;
      record->driveList = driveList_;
      record->deleteVd = deleteVd_;
      record->action = action_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    return take(tokens, position, {121}) != nullptr ? 0 : -1;
  }
  int handleAction(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {kStart, kStop, kShowProg, kProgDsply});
    if (token == nullptr) return -1;
    Token* next = tokenAt(tokens, position + 1u);
    // An action word at the very end of the line is refused before anything is stored.
    if (next == nullptr) return -1;
    // The erase type belongs to -Start alone. After -Stop or a progress word the same token is not
    // claimed here, and eraseType_ stays 0.
    if (token->getCode() == kStart && codeIn(next, {440, 438, 439, 441})) {
      next->setConsumed(true);
      eraseType_ = next->getCode();
    }
    // A second action refuses the line. The test relies on the action codes being nonzero, as 0
    // marks a line that has had none so far.
    if (action_ != 0) return -1;
    action_ = token->getCode();
    return 0;
  }
  int handleDeleteVd(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {443}) == nullptr) return -1;
    deleteVd_ = 1;
    return 0;
  }
  int handleErasePattern(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {442}) == nullptr) return -1;
    Token* next = tokenAt(tokens, position + 1u);
    if (next == nullptr) return -1;
    std::string pattern;
    // When the next token is not a free word, the keyword is accepted without a pattern and both
    // "given" flags stay as they are.
    if (!readFreeWord(next, &pattern)) return 0;
    next->setConsumed(true);
    // The pattern is measured before it is converted, so a text of the wrong length gets the
    // message without the pattern in it.
    if (pattern.size() != 8) {
      printMessage(kMsgText, "Invalid pattern\n");
      return -1;
    }
    std::uint8_t value = 0;
    if (readBitPattern(pattern, &value) != BitPatternReading::kTaken) {
      printMessage(kMsgText, (std::string("Invalid pattern ") + pattern + "\n").c_str());
      return -1;
    }
    // The first pattern typed is pattern A, the second pattern B; a third
    // would silently replace the second.
    if (patternAGiven_ == 0) {
      patternA_ = value;
      patternAGiven_ = 1;
    } else if (patternBGiven_ == 0) {
      patternB_ = value;
      patternBGiven_ = 1;
    } else {
      return -1;
    }
    return 0;
  }
  int handleDriveList(TokenList* tokens, std::uint8_t position) {
    return readSharedList(tokens, position, &driveList_);
  }
  int handlePhysDrv(TokenList* tokens, std::uint8_t position) {
    return take(tokens, position, {kTokenPhysDrv}) != nullptr ? 0 : -1;
  }
  std::uint8_t deleteVd_ = 0;
  SharedDriveListRef driveList_;
  std::uint16_t action_ = 0;
  std::uint8_t patternA_ = 0;
  std::uint8_t patternB_ = 0;
  // Zero is also the starting value of the patterns, so these flags are what tells a pattern that
  // was typed from one that was not.
  std::uint8_t patternAGiven_ = 0;
  std::uint8_t patternBGiven_ = 0;
  std::uint16_t eraseType_ = 0;
};

// -JaskoFlashProv -newLBA n -PhysDrv[..].
class PdDffProvParser : public DriveParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {171};
  explicit PdDffProvParser(std::uint16_t token) : DriveParser(token) {
    // No handler is registered here for the command word 171 itself, just for the LBA and the
    // drives.
    on({522}, &PdDffProvParser::handleNewLba);
    on({kTokenDriveList}, &PdDffProvParser::handleCopiedList);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) PdDffProvPo(171, adapter);
      if (record == nullptr) return record;
      record->drives.append(drives_.get());
      // If the line has no -newLBA word at all, the value carried here is 0.
      record->newLba = newLba_;
      return record;
    });
  }

 private:
  int handleNewLba(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {522}) == nullptr) return -1;
    long long lba = 0;
    // The limit is what the command sets: newLBA without its number is
    // refused rather than provisioning to 0.
    if (!takeNumber(tokens, position + 1u, 0, 0x7FFFFFFF, &lba)) return -1;
    // The upper limit above, 0x7FFFFFFF, is the largest value this type holds, so the cast keeps
    // the number as typed.
    newLba_ = static_cast<std::int32_t>(lba);
    return 0;
  }
  std::int32_t newLba_ = 0;
};

// -PdReManufacture / -JaskoReManufacture with their image files.
class PdReMfParser : public DriveParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {173, 174};
  explicit PdReMfParser(std::uint16_t token) : DriveParser(token) {
    on({173, 174}, &PdReMfParser::handleCommandWord);
    on({525, 526, 527, 528, 529, 530}, &PdReMfParser::handleFile);
    on({kTokenDriveList}, &PdReMfParser::handleCopiedList);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    // A file the command's form does not carry would be dropped.
    if (five_ != 0 && given_[5]) return nullptr;
    // The check runs after the walk because file words may be handled before the command word has
    // set five_. It refuses files of the wrong form; a file that is merely absent passes and its
    // name stays empty.
    if (five_ == 0 && (given_[2] || given_[3] || given_[4])) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) PdReMfPo(five_ != 0 ? 173 : 174, adapter);
      if (record == nullptr) return record;
      record->drives.append(drives_.get());
      record->fiveFiles = five_;
      record->threeFiles = five_ != 0 ? 0 : 1;
      // The two flags are kept opposite, so exactly one of them is 1 in a record.
      record->mfb = files_[0];
      record->dfw = files_[1];
      if (five_ != 0) {
        record->dformat = files_[2];
        record->did = files_[3];
        record->dcdu = files_[4];
      } else {
        record->dcf = files_[5];
      }
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {173, 174});
    if (token == nullptr) return -1;
    five_ = token->getCode() == 173 ? 1 : 0;
    return 0;
  }
  int handleFile(TokenList* tokens, std::uint8_t position) {
    Token* token = tokenAt(tokens, position);
    if (!codeIn(token, {525, 526, 527, 528, 529, 530})) return -1;
    // The codes run without a gap, so the difference is the array index: 525 gives 0 and 530 gives
    // 5. Places 0 and 1 serve both forms, 2 to 4 the form with five files, and 5 the one with
    // three. A new code has to extend this run and both arrays.
    const int index = token->getCode() - 525;
    if (readValueWord(tokens, position, token->getCode(), &files_[index]) != 0) return -1;
    // Set after the name has been read, so given_ never marks a place whose value was refused.
    given_[index] = true;
    return 0;
  }
  std::uint8_t five_ = 0;
  std::string files_[6];
  bool given_[6] = {};
};

// -DpmStat -Dsply|-Clear ra|lct|hist|ext [-PhysDrv[E:S]].
class DpmStatParser : public LdObjectsParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {119};
  explicit DpmStatParser(std::uint16_t token) : LdObjectsParser(token) {
    on({119}, &DpmStatParser::handleCommandWord);
    on({kTokenDriveList}, &DpmStatParser::handleDriveList);
    on({kTokenPhysDrv}, &DpmStatParser::handlePhysDrv);
    on({273, 239}, &DpmStatParser::handleOperation);
    on({429, 430, 371, 436}, &DpmStatParser::handleStatistic);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    // Both an operation and a statistic are needed. 0 and 255 are their marks for "not given", and
    // neither is among the token codes the handlers store.
    if (!walk(tokens) || operation_ == 0 || statType_ == 255) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) DpmStatParsedObject(commandToken_, adapter);
      if (record == nullptr) return record;
      record->operation = operation_;
      record->driveList = driveList_;
      record->setStatType(statType_);
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    return take(tokens, position, {119}) != nullptr ? 0 : -1;
  }
  int handleDriveList(TokenList* tokens, std::uint8_t position) {
    if (readSharedList(tokens, position, &driveList_) != 0) return -1;
    const EnclSlotList* list = driveList_.get();
    // Statistics are asked for one drive at most. The count is taken after the list has been
    // stored, so a refused list is already owned by driveList_ and needs no freeing here.
    return list != nullptr && list->getCount() <= 1 ? 0 : -1;
  }
  int handlePhysDrv(TokenList* tokens, std::uint8_t position) {
    return take(tokens, position, {kTokenPhysDrv}) != nullptr ? 0 : -1;
  }
  int handleOperation(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {273, 239});
    if (token == nullptr) return -1;
    operation_ = token->getCode();
    return 0;
  }
  int handleStatistic(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {429, 430, 371, 436});
    if (token == nullptr) return -1;
    // The statistic is passed on as its token code, with no renumbering.
    statType_ = token->getCode();
    return 0;
  }
  SharedDriveListRef driveList_;
  std::uint16_t operation_ = 0;
  std::uint16_t statType_ = 255;
};

// -PDHSP -Set|-Rmv [-Dedicated [-ArrayN]] [-EnclAffinity] [-nonRevertible] -PhysDrv[..].
class PdHspParser : public DriveParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {43};
  explicit PdHspParser(std::uint16_t token) : DriveParser(token) {
    on({kTokenDriveList}, &PdHspParser::handleCopiedList);
    on({150, 276}, &PdHspParser::handleSetOrRemove);
    on({236, 237, 235}, &PdHspParser::handleFlag);
    on({238}, &PdHspParser::handleArray);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    // Without -Set or -Rmv the request is unknown.
    if (!walk(tokens) || setOrRemove_ > 1) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) PdHspParsedObject(commandToken_, adapter);
      if (record == nullptr) return record;
      record->drives.append(drives_.get());
      record->arrays.append(arrays_.get());
      record->enclosureAffinity = enclosureAffinity_;
      record->dedicated = dedicated_;
      record->revertible = revertible_;
      record->setOrRemove = setOrRemove_;
      return record;
    });
  }

 private:
  int handleSetOrRemove(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {150, 276});
    if (token == nullptr) return -1;
    // -Set with -Rmv on one line: neither can be told to win.
    if (setOrRemove_ != 0xFF) return -1;
    // Set is stored as 1 and remove as 0; the value is not a token code.
    setOrRemove_ = token->getCode() == 150 ? 1 : 0;
    return 0;
  }
  int handleFlag(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {236, 237, 235});
    if (token == nullptr) return -1;
    if (token->getCode() == 236) enclosureAffinity_ = 1;
    // This flag works the other way round from its neighbours: spares are revertible unless the
    // word clears the field.
    if (token->getCode() == 237) revertible_ = 0;
    if (token->getCode() == 235) dedicated_ = 1;
    return 0;
  }
  int handleArray(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {238}) == nullptr) return -1;
    // Takes any run of numbers behind the array word, so one word can name several arrays.
    // PdReplaceMissingParser reads the same code, 238, with exactly one number.
    for (std::size_t at = position + 1u; isNumberToken(tokenAt(tokens, at)); ++at) {
      long long array = 0;
      if (!takeNumber(tokens, at, 0, 255, &array)) return -1;
      arrays_.add(new (std::nothrow) unsigned char(static_cast<unsigned char>(array)));
    }
    return 0;
  }
  OwnedList<unsigned char> arrays_;
  std::uint8_t enclosureAffinity_ = 0;
  std::uint8_t dedicated_ = 0;
  std::uint8_t revertible_ = 1;
  std::uint32_t setOrRemove_ = 0xFF;
};

// -PDInfo -PhysDrv[..]; the base of -PdReplaceMissing.
class PdInfoParser : public DriveParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {33};
  explicit PdInfoParser(std::uint16_t token) : DriveParser(token) {
    // PdReplaceMissingParser inherits this handler through its base constructor, and with it the
    // rule of one drive list for the line.
    on({kTokenDriveList}, &PdInfoParser::handleSharedList);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens) || !hasList()) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) PdInfoParsedObject(commandToken_, adapter);
      if (record != nullptr) record->driveList = driveList_;
      return record;
    });
  }
};

// -PdReplaceMissing -PhysDrv[E:S] -ArrayA -RowB.
class PdReplaceMissingParser : public PdInfoParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {40};
  explicit PdReplaceMissingParser(std::uint16_t token) : PdInfoParser(token) {
    on({238, 266}, &PdReplaceMissingParser::handlePosition);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    // Both positions are needed to know where the drive goes.
    if (!walk(tokens) || !hasList() || array_ > 255 || row_ > 31) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) PdReplaceMissingParsedObject(commandToken_, adapter);
      if (record == nullptr) return record;
      record->driveList = driveList_;
      // Narrowing is harmless after the test above, which has already turned away 0x100; cast
      // first, that value would have become array 0.
      record->array = static_cast<std::uint8_t>(array_);
      record->row = static_cast<std::uint8_t>(row_);
      return record;
    });
  }

 private:
  int handlePosition(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {238, 266});
    if (token == nullptr) return -1;
    long long value = 0;
    const bool array = token->getCode() == 238;
    // The limit depends on the word: an array may be 0 to 255, a row 0 to 31. Both limits appear
    // again in parse and have to be changed together.
    if (!takeNumber(tokens, position + 1u, 0, array ? 255 : 31, &value)) return -1;
    (array ? array_ : row_) = static_cast<unsigned>(value);
    return 0;
  }
  // Wider than the 8-bit fields of the record, because each value from 0 to 255 is a valid array
  // and "not given" needs one outside that range.
  unsigned array_ = 0x100;
  unsigned row_ = 0x100;
};

// -PDOnline, -PdMarkMissing, -PdGetMissing, -PdLocate [-Start|-Stop].
class PdOnLnParser : public DriveParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {35, 38, 39, 41};
  explicit PdOnLnParser(std::uint16_t token) : DriveParser(token) {
    on({35, 38, 39, 41}, &PdOnLnParser::handleCommandWord);
    on({kTokenDriveList}, &PdOnLnParser::handleCopiedList);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      // The records of all four commands are created for command 35. What tells them apart is the
      // action number, and for locating drives also locateAction.
      auto* record = new (std::nothrow) PdOnLineParsedObject(35, adapter);
      if (record == nullptr) return record;
      record->drives.append(drives_.get());
      record->action = action_;
      record->locateAction = locateAction_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {35, 38, 39, 41});
    if (token == nullptr) return -1;
    // The numbers do not follow the order of the codes: 35 gives 2, 38 gives 0, 39 gives 1 and 41
    // gives 3.
    switch (token->getCode()) {
      case 35: action_ = 2; break;
      case 38: action_ = 0; break;
      case 39: action_ = 1; break;
      default: {
        action_ = 3;
        locateAction_ = 0;
        // The word after the locate command is optional. take gives null for any other token, and
        // locateAction_ then stays 0, the same as for an explicit -Start.
        Token* next = take(tokens, position + 1u, {kStart, kStop});
        if (next != nullptr && next->getCode() == kStop) locateAction_ = 1;
        break;
      }
    }
    return 0;
  }
  std::uint8_t action_ = 0;
  std::uint8_t locateAction_ = 0;
};

// -PDRbld -Start|-Stop|-Suspend|-Resume|-ShowProg|-ProgDsply -PhysDrv[..].
class PdRbldParser : public DriveParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {36};
  explicit PdRbldParser(std::uint16_t token) : DriveParser(token) {
    on({36}, &PdRbldParser::handleCommandWord);
    on({kTokenDriveList}, &PdRbldParser::handleCopiedList);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    if (!walk(tokens)) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) PdRebuildParsedObject(36, adapter);
      if (record == nullptr) return record;
      record->drives.append(drives_.get());
      record->action = action_;
      return record;
    });
  }

 private:
  int handleCommandWord(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {36}) == nullptr) return -1;
    // Uses the same six action words as PdCopyBackParser, and one of them is required, so parse
    // can rely on action_ being set once the walk has succeeded.
    return scanActionWord(tokens, position, {kStart, kStop, kSuspend, kResume, kShowProg, kProgDsply},
                          &action_, true);
  }
  std::uint16_t action_ = 0;
};

// -PdPrpRmv [-UnDo] -PhysDrv[..].
class PdPrpRmvParser : public DriveParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {42};
  explicit PdPrpRmvParser(std::uint16_t token) : DriveParser(token) {
    on({kTokenDriveList}, &PdPrpRmvParser::handleSharedList);
    on({282}, &PdPrpRmvParser::handleUndo);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    // The shared list is mandatory for both directions, so -UnDo without drives is refused as
    // well.
    if (!walk(tokens) || !hasList()) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) PdPrpRmvParsedObject(commandToken_, adapter);
      if (record == nullptr) return record;
      record->undo = undo_;
      record->driveList = driveList_;
      return record;
    });
  }

 private:
  int handleUndo(TokenList* tokens, std::uint8_t position) {
    if (take(tokens, position, {282}) == nullptr) return -1;
    undo_ = 1;
    return 0;
  }
  std::uint8_t undo_ = 0;
};

// -PDClear -Start|-Stop|-ShowProg|-ProgDsply -PhysDrv[..].
class PdClearParser : public DriveParser {
 public:
  static constexpr std::uint16_t kCommandTokens[] = {37};
  explicit PdClearParser(std::uint16_t token) : DriveParser(token) {
    on({kTokenDriveList}, &PdClearParser::handleSharedList);
    on({kStart, kStop, kProgDsply, kShowProg}, &PdClearParser::handleMode);
  }
  ParsedObjectList* parse(TokenList* tokens) override {
    // The action has its own handler here and is not searched for from the command word, so its
    // absence shows up no earlier than this point: 0xFF is above 3.
    if (!walk(tokens) || !hasList() || action_ > 3) return nullptr;
    return makeRecords([&](std::uint8_t adapter) {
      auto* record = new (std::nothrow) PdClrParsedObject(commandToken_, adapter);
      if (record == nullptr) return record;
      record->action = action_;
      record->driveList = driveList_;
      return record;
    });
  }

 private:
  int handleMode(TokenList* tokens, std::uint8_t position) {
    Token* token = take(tokens, position, {kStart, kStop, kProgDsply, kShowProg});
    if (token == nullptr) return -1;
    // Two actions on one line (-Start -Stop) leave the intent open.
    if (action_ != 0xFF) return -1;
    // The token codes are renumbered 0 to 3 for the record. The limit of 3 in parse depends on
    // this, so a fifth action would need a higher limit there.
    switch (token->getCode()) {
      case kStart: action_ = 0; break;
      case kStop: action_ = 1; break;
      case kShowProg: action_ = 2; break;
      default: action_ = 3; break;
    }
    return 0;
  }
  std::uint8_t action_ = 0xFF;
};

}  // namespace

// The three uses of PdStateParser are listed by their alias names, since the comma between the
// template arguments would split a macro argument in two.
QOV_PARSER_CLASS(PdFwDownloadParser)
QOV_PARSER_CLASS(PdCopyBackParser)
QOV_PARSER_CLASS(PdReprovisionParser)
QOV_PARSER_CLASS(CreateLockKeyParser)
QOV_PARSER_CLASS(ReKeyParser)
QOV_PARSER_CLASS(DestroyLockKeyParser)
QOV_PARSER_CLASS(AdPdKeyIDGetSetParser)
QOV_PARSER_CLASS(PdOffLnParser)
QOV_PARSER_CLASS(PdMakeGoodParser)
QOV_PARSER_CLASS(PdMakeSystemParser)
QOV_PARSER_CLASS(CfgSSCDParser)
QOV_PARSER_CLASS(SecureEraseParser)
QOV_PARSER_CLASS(PdDffProvParser)
QOV_PARSER_CLASS(PdReMfParser)
QOV_PARSER_CLASS(DpmStatParser)
QOV_PARSER_CLASS(PdHspParser)
QOV_PARSER_CLASS(PdInfoParser)
QOV_PARSER_CLASS(PdReplaceMissingParser)
QOV_PARSER_CLASS(PdOnLnParser)
QOV_PARSER_CLASS(PdRbldParser)
QOV_PARSER_CLASS(PdPrpRmvParser)
QOV_PARSER_CLASS(PdClearParser)
