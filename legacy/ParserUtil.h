// Shared readers of the older-syntax parsers: enclosure:slot drive lists,
// the file name of the "-f" option, hexadecimal numbers and comment marks,
// and the drive-list forms the parsed records hold.
#pragma once

#include <cstdint>
#include <new>
#include <string>

#include "cli/services/ArrayList.h"
#include "model/element/EnclSlotId.h"
#include "cli/services/SecretWipe.h"
#include "cli/frontend/Token.h"

// Enclosure ids that are no typed number: "?" (the controller's only
// enclosure, resolved by the processors) and an empty enclosure part.
inline constexpr std::uint16_t kEnclosureAsked = 0xCCCC;
inline constexpr std::uint16_t kEnclosureMissing = 0xFFFF;

using EnclSlotList = ArrayList<EnclSlotId*>;

class ParserUtil {
 public:
  virtual ~ParserUtil() = default;

  // A new list of one id per comma-separated "E:S" item (empty items
  // skipped), or null for a null text or any item that is not an address.
  static EnclSlotList* parseEnclSlotList(const char* text);
  // One item: 0 with both values, 1 when it is no address. The enclosure is
  // "?", empty, or a decimal number 0-65535 other than the two reserved
  // ids; the slot a decimal number 0-255. Blanks around the numbers are
  // allowed; nothing else.
  [[nodiscard]] static int parseEnclSlot(const char* item, std::uint16_t* enclosure, std::uint8_t* slot);
  static std::string getFileName();
};

// Deletes every id of a list and the list.
void deleteEnclSlotList(EnclSlotList* list);
// The drive list of a list token, as parseEnclSlotList reads it; a text
// that is no list is noted as the line's refused value.
EnclSlotList* readEnclSlotListToken(const Token* token);

// The "-f" option: the word after it becomes the process-wide file name.
[[nodiscard]] int handleFileOption(TokenList* tokens, std::uint8_t position);
// Clears the process-wide file name (tests run several lines in one
// process; the tool parses one).
void resetParserFileName();

// One drive as an older-syntax list names it, copied into records that own
// their drives. The two further values are -1 in every copy.
class PdIdListObject {
 public:
  PdIdListObject(std::uint16_t enclosureId, std::uint8_t slot, std::int32_t first = -1,
                 std::int32_t second = -1)
      : enclosureId_(enclosureId), slot_(slot), first_(first), second_(second) {}
  PdIdListObject(const PdIdListObject& other)
      : enclosureId_(other.enclosureId_), slot_(other.slot_) {}
  PdIdListObject& operator=(const PdIdListObject&) = delete;
  virtual ~PdIdListObject() = default;

  std::uint16_t getEnclosureId() const { return enclosureId_; }
  std::uint8_t getSlot() const { return slot_; }
  std::int32_t getFirst() const { return first_; }
  std::int32_t getSecond() const { return second_; }

 private:
  std::uint16_t enclosureId_;
  std::uint8_t slot_;
  std::int32_t first_ = -1;
  std::int32_t second_ = -1;
};

// A drive list shared by every record of one command line and their
// clones: one count per list, and the last holder frees the list and its
// ids, whatever the order of destruction.
class SharedDriveList {
 public:
  // Takes the list (may be null); the holder starts with one reference.
  static SharedDriveList* adopt(EnclSlotList* list);
  void retain() { ++count_; }
  void release();
  EnclSlotList* get() const { return list_; }
  int getCount() const { return count_; }

 private:
  explicit SharedDriveList(EnclSlotList* list) : list_(list) {}
  ~SharedDriveList();
  EnclSlotList* list_;
  int count_ = 1;
};

// A record's or a parser's reference to a shared list.
class SharedDriveListRef {
 public:
  SharedDriveListRef() = default;
  explicit SharedDriveListRef(SharedDriveList* shared) : shared_(shared) {
    if (shared_ != nullptr) shared_->retain();
  }
  SharedDriveListRef(const SharedDriveListRef& other) : SharedDriveListRef(other.shared_) {}
  SharedDriveListRef& operator=(const SharedDriveListRef& other);
  ~SharedDriveListRef() { reset(); }

  // Takes a freshly parsed list (null allowed), dropping the one held.
  void adopt(EnclSlotList* list);
  void reset();
  EnclSlotList* get() const { return shared_ != nullptr ? shared_->get() : nullptr; }
  SharedDriveList* shared() const { return shared_; }

 private:
  SharedDriveList* shared_ = nullptr;
};

// A list of objects owned by its holder: copies copy every element.
template <class T>
class OwnedList {
 public:
  OwnedList() : list_(new (std::nothrow) ArrayList<T*>(4)) {}
  OwnedList(const OwnedList& other) : OwnedList() { append(other.list_); }
  OwnedList& operator=(const OwnedList&) = delete;
  ~OwnedList() { clear(); delete list_; }

  void append(const ArrayList<T*>* source) {
    if (source == nullptr || list_ == nullptr) return;
    for (std::uint32_t i = 0; i < source->getCount(); ++i) {
      const T* item = source->get(static_cast<std::uint16_t>(i));
      if (item != nullptr) add(new (std::nothrow) T(*item));
    }
  }
  void add(T* item) {
    if (item == nullptr) return;
    if (list_ == nullptr) { delete item; return; }
    const std::uint16_t before = list_->getCount();
    list_->add(item);
    if (list_->getCount() == before) delete item;
  }
  void clear() {
    if (list_ == nullptr) return;
    for (std::uint32_t i = 0; i < list_->getCount(); ++i)
      delete list_->get(static_cast<std::uint16_t>(i));
    delete list_;
    list_ = new (std::nothrow) ArrayList<T*>(4);
  }
  ArrayList<T*>* get() const { return list_; }
  std::uint16_t count() const { return list_ != nullptr ? list_->getCount() : 0; }

 private:
  ArrayList<T*>* list_;
};

using PdIdList = OwnedList<PdIdListObject>;
using SizeList = OwnedList<unsigned long long>;

// Copies an enclosure:slot list into drives that the holder owns.
void appendDrives(PdIdList& drives, const EnclSlotList* list);

// A text that is a secret (a key or a pass phrase): its bytes are
// overwritten before the memory is given back.
class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(const std::string& text) : text_(text) {}
  SecretText(const SecretText& other) : text_(other.text_) {}
  SecretText& operator=(const std::string& text);
  SecretText& operator=(const SecretText& other) { return *this = other.text_; }
  ~SecretText() { wipe(); }

  const std::string& str() const { return text_; }
  void wipe();

 private:
  std::string text_;
};

// Overwrites a string's characters in a way the compiler keeps.
inline void wipeString(std::string& text) { ::wipe(text); }

// Cuts a line at a '#' that stands before the first newline.
void stripHashComment(char* text);
// "N/A" for an enclosure id of 0xFFFF, else its decimal number; the text
// stays valid until the next call.
const char* formatEnclosureId(std::uint16_t enclosureId);
