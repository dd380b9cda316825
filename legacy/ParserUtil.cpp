#include "legacy/ParserUtil.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "legacy/Parser.h"
#include "cli/services/MessageCatalogue.h"
#include "cli/services/TypedNumber.h"

namespace {

constexpr std::uint32_t kMsgText = 0x00001;

std::string& fileName() {
  static std::string name;
  return name;
}

// A decimal number in [begin, end), blanks allowed around it; false for an
// empty text, another character or a value above max.
bool readDecimal(const char* begin, const char* end, unsigned long max, unsigned long* value) {
  while (begin < end && *begin == ' ') ++begin;
  while (end > begin && end[-1] == ' ') --end;
  std::uint64_t number = 0;
  if (!readTypedNumber(std::string_view(begin, static_cast<std::size_t>(end - begin)), max, &number)) return false;
  *value = static_cast<unsigned long>(number);
  return true;
}

}  // namespace

int ParserUtil::parseEnclSlot(const char* item, std::uint16_t* enclosure, std::uint8_t* slot) {
  if (item == nullptr) return 1;
  const char* colon = std::strchr(item, ':');
  if (colon == nullptr) return 1;
  const char* start = item;
  while (start < colon && *start == ' ') ++start;
  std::uint16_t enclosureId = kEnclosureMissing;
  if (start < colon && *start == '?') {
    const char* rest = start + 1;
    while (rest < colon && *rest == ' ') ++rest;
    if (rest != colon) return 1;
    enclosureId = kEnclosureAsked;
  } else if (start < colon) {
    unsigned long number = 0;
    if (!readDecimal(start, colon, 0xFFFF, &number)) return 1;
    if (number == kEnclosureAsked || number == kEnclosureMissing) return 1;
    enclosureId = static_cast<std::uint16_t>(number);
  }
  unsigned long slotNumber = 0;
  if (!readDecimal(colon + 1, colon + std::strlen(colon), 0xFF, &slotNumber)) return 1;
  *enclosure = enclosureId;
  *slot = static_cast<std::uint8_t>(slotNumber);
  return 0;
}

EnclSlotList* ParserUtil::parseEnclSlotList(const char* text) {
  if (text == nullptr) return nullptr;
  auto* list = new (std::nothrow) EnclSlotList(4);
  if (list == nullptr) return nullptr;
  const std::string copy(text);
  std::size_t start = 0;
  while (start <= copy.size()) {
    std::size_t comma = copy.find(',', start);
    if (comma == std::string::npos) comma = copy.size();
    const std::string item = copy.substr(start, comma - start);
    if (!item.empty()) {
      std::uint16_t enclosure = 0;
      std::uint8_t slot = 0;
      EnclSlotId* id = nullptr;
      if (parseEnclSlot(item.c_str(), &enclosure, &slot) != 0) {
        deleteEnclSlotList(list);
        return nullptr;
      }
      // A drive named twice would be handled twice, the second time on a
      // drive the first already changed.
      for (std::uint32_t i = 0; i < list->getCount(); ++i) {
        const EnclSlotId* seen = list->get(static_cast<std::uint16_t>(i));
        if (seen->getEnclosureId() == enclosure && seen->getSlot() == slot) {
          printMessage(kMsgText, ("Drive [" + item + "] is named more than once.\n").c_str());
          deleteEnclSlotList(list);
          return nullptr;
        }
      }
      if ((id = new (std::nothrow) EnclSlotId(enclosure, slot)) == nullptr) {
        deleteEnclSlotList(list);
        return nullptr;
      }
      const std::uint16_t before = list->getCount();
      list->add(id);
      if (list->getCount() == before) {
        delete id;
        deleteEnclSlotList(list);
        return nullptr;
      }
    }
    start = comma + 1;
  }
  return list;
}

std::string ParserUtil::getFileName() { return fileName(); }

void resetParserFileName() { fileName().clear(); }

void deleteEnclSlotList(EnclSlotList* list) {
  if (list == nullptr) return;
  for (std::uint32_t i = 0; i < list->getCount(); ++i) delete list->get(static_cast<std::uint16_t>(i));
  delete list;
}

[[nodiscard]] int handleFileOption(TokenList* tokens, std::uint8_t position) {
  Token* token = tokenAt(tokens, position);
  if (token == nullptr || token->getCode() != kTokenFile) return -1;
  token->setConsumed(true);
  Token* name = tokenAt(tokens, position + 1u);
  if (name == nullptr) return -1;
  name->setConsumed(true);
  if (name->getValue() == nullptr) return -1;
  fileName() = tokenText(name);
  return 0;
}

SharedDriveList* SharedDriveList::adopt(EnclSlotList* list) {
  auto* shared = new (std::nothrow) SharedDriveList(list);
  if (shared == nullptr) deleteEnclSlotList(list);
  return shared;
}

void SharedDriveList::release() {
  if (--count_ == 0) delete this;
}

SharedDriveList::~SharedDriveList() { deleteEnclSlotList(list_); }

SharedDriveListRef& SharedDriveListRef::operator=(const SharedDriveListRef& other) {
  if (this != &other) {
    SharedDriveList* held = other.shared_;
    if (held != nullptr) held->retain();
    reset();
    shared_ = held;
  }
  return *this;
}

void SharedDriveListRef::adopt(EnclSlotList* list) {
  reset();
  shared_ = SharedDriveList::adopt(list);
}

void SharedDriveListRef::reset() {
  if (shared_ != nullptr) shared_->release();
  shared_ = nullptr;
}

void appendDrives(PdIdList& drives, const EnclSlotList* list) {
  if (list == nullptr) return;
  for (std::uint32_t i = 0; i < list->getCount(); ++i) {
    const EnclSlotId* id = list->get(static_cast<std::uint16_t>(i));
    if (id != nullptr) drives.add(new (std::nothrow) PdIdListObject(id->getEnclosureId(), id->getSlot()));
  }
}

SecretText& SecretText::operator=(const std::string& text) {
  if (&text != &text_) {
    wipe();
    text_ = text;
  }
  return *this;
}

void SecretText::wipe() { wipeString(text_); }

void stripHashComment(char* text) {
  if (text == nullptr) return;
  for (; *text != '\0' && *text != '\n'; ++text) {
    if (*text == '#') {
      *text = '\0';
      return;
    }
  }
}

const char* formatEnclosureId(std::uint16_t enclosureId) {
  static char buffer[8];
  if (enclosureId == kEnclosureMissing) return "N/A";
  std::snprintf(buffer, sizeof(buffer), "%u", static_cast<unsigned>(enclosureId));
  return buffer;
}

EnclSlotList* readEnclSlotListToken(const Token* token) {
  const std::string text = tokenText(token);
  EnclSlotList* list = ParserUtil::parseEnclSlotList(text.c_str());
  if (list == nullptr) noteRefusedValue(token, "[" + text + "]");
  return list;
}
