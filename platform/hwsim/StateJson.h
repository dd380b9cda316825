// Reading and writing members of the state file: numbers (also given as
// decimal or hexadecimal text), texts, byte strings in hexadecimal, and
// the one error type the readers throw for a member of the wrong kind.
#ifndef HWSIM_STATE_JSON_H
#define HWSIM_STATE_JSON_H

#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>
#include <string_view>

#include "hwsim/Json.h"

namespace hwsim::statejson {

using nlohmann::json;

// A member of the wrong kind; the text says which.
struct Error {
  std::string text;
};

// Never destroyed, as nothing the state's loader reaches is: a thread still
// running when the process exits may load the state while static objects
// are destroyed.
extern const json &kEmptyArray;
extern const json &kEmptyObject;

// An exception's text without the JSON library's "[json.exception.kind.N] ".
std::string plainMessage(const std::exception &e);

// A member of an object by name; null when absent or `obj` is no object.
const json *find(const json &obj, std::string_view key);

// The members of one object indexed by name, for many look-ups in the same
// object (a drive's thirty-odd members): each finds what find() finds.
class MemberIndex {
 public:
  explicit MemberIndex(const json &obj);
  const json *find(std::string_view key) const;
  const json &object() const { return obj_; }

 private:
  static constexpr size_t kSlots = 64, kMost = 40;  // more members: looked up in the object
  struct Slot {
    const std::string *name;
    const json *value;
  };
  static size_t hash(std::string_view key) {
    return key.empty() ? 0 : (key.size() * 7 + static_cast<unsigned char>(key[0]) * 3 + static_cast<unsigned char>(key.back())) % kSlots;
  }
  const json &obj_;
  bool indexed_ = false;
  Slot slots_[kSlots];
};

// A member of an object, or the empty value when absent: a reference, not
// the copy json::value() makes (drive and disk members are large).
const json &member(const json &obj, const char *key, const json &empty);

std::string toHex(const uint8_t *p, size_t n);
// Hex digits into at most max bytes (blanks, newlines and colons between
// digits are skipped); false on a bad digit, an odd count or too many.
[[nodiscard]] bool fromHex(std::string_view s, uint8_t *p, size_t max, size_t *n);

// A text value by reference (no copy); a value of another kind throws as
// json::get<std::string>() does.
const std::string &textOf(const json &v);

// A number member (JSON number, boolean or number text), def when absent.
uint64_t num(const json &obj, const char *key, uint64_t def);
uint64_t num(const MemberIndex &obj, const char *key, uint64_t def);
// The same for a value in hand (an array element, say): def when null;
// `key` names it in the error.
uint64_t numValue(const json &v, const char *key, uint64_t def);
// A number written as text (decimal, or hexadecimal with 0x); `key` names
// it in the error.
uint64_t numText(const std::string &s, const char *key);
// A negative number, or a text that reads as one (the readers above would
// wrap it to a large one).
bool isNegative(const json &v);
// A number member from 0 to `max`, def when absent: a negative number (or
// text) or one beyond `max` throws, naming the member as `what` `key`.
uint64_t numUpTo(const json &obj, const char *what, const char *key, uint64_t def, uint64_t max);
uint64_t numUpTo(const MemberIndex &obj, const char *what, const char *key, uint64_t def, uint64_t max);
// The same for a value in hand (an array element): def when null.
uint64_t numValueUpTo(const json &v, const char *what, const char *key, uint64_t def, uint64_t max);
// The same for a member stored in a narrower field: at most T's largest value.
template <class T, class Obj>
T numOf(const Obj &obj, const char *what, const char *key, uint64_t def) {
  return static_cast<T>(numUpTo(obj, what, key, def, std::numeric_limits<T>::max()));
}
template <class T>
T numValueOf(const json &v, const char *what, const char *key, uint64_t def) {
  return static_cast<T>(numValueUpTo(v, what, key, def, std::numeric_limits<T>::max()));
}
// A signed number member from `min` to `max` (a JSON integer or number
// text), def when absent; one outside throws, naming it as `what` `key`.
int64_t intIn(const json &obj, const char *what, const char *key, int64_t def, int64_t min, int64_t max);
// A true or false member, def when absent; any other value throws, naming
// it as `what` `key`.
bool flag(const json &obj, const char *what, const char *key, bool def);
bool flag(const MemberIndex &obj, const char *what, const char *key, bool def);
// A switch that states write as true or false or as 1 or 0 (also as number
// text), def when absent; any other value throws, naming it as `what` `key`.
bool flagOrBit(const json &obj, const char *what, const char *key, bool def);
bool flagOrBit(const MemberIndex &obj, const char *what, const char *key, bool def);
std::string str(const json &obj, const char *key, const std::string &def);
std::string str(const MemberIndex &obj, const char *key, const std::string &def);

// Whether bytes are UTF-8 as a JSON text takes it: no overlong form, no
// surrogate, nothing past U+10FFFF, no sequence cut short.
bool isUtf8(std::string_view bytes);
// Bytes as the state keeps them: {"hex": ...}.
json bytesValue(const uint8_t *p, size_t n);
// The bytes a value in that form holds, into *bytes; false when `v` is not
// of that form (hex digits its one member). Bad digits throw, naming the
// value `what`.
[[nodiscard]] bool keptBytes(const json &v, const std::string &what, std::string *bytes);
// A text a tool may have written (a name, a key id, an event text ...) as
// the state keeps it: a JSON text when its bytes are UTF-8, else its bytes
// as {"hex": ...}, so that whatever bytes were written are saved and read
// back as they were (a JSON document holds no other text).
json textValue(std::string_view bytes);
// Such a text member in either form, def when absent; any other value
// (or bad hex digits) throws, naming the member `key`.
std::string keptText(const json &obj, const char *key, const std::string &def);
std::string keptText(const MemberIndex &obj, const char *key, const std::string &def);
// The document as one line of text, into *text; false with the reason in
// *why when it holds a text that is no UTF-8, which a JSON document cannot
// hold (every text a tool writes is kept as textValue() has it).
[[nodiscard]] bool dumpText(const json &doc, std::string *text, std::string *why);
// The document as one line of text, texts that are not UTF-8 written as
// their bytes ({"hex": ...}); for records read back as JSON only (the
// journal), which no reader takes member by member.
std::string dumpKeepingBytes(const json &doc);
std::string hex64(uint64_t v);

}  // namespace hwsim::statejson

#endif
