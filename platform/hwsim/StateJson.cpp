/*
 * Turns members of a parsed JSON document into checked C++ values, and bytes and texts back into
 * JSON. Readers that take either an object or a MemberIndex differ in the look-up alone: the
 * pointer found, null when absent, goes on to the same conversion. Refusals are thrown as Error,
 * except in textOf(), which lets the library throw its own type error. Text that is not UTF-8 is
 * wrapped as {"hex": ...} by textValue() and unwrapped by keptText(). dumpText() fails on such
 * text left unwrapped, while dumpKeepingBytes() then wraps it in a copy and dumps that.
 */
#include "platform/hwsim/StateJson.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cli/services/Utf8Text.h"

namespace hwsim::statejson {

const json &kEmptyArray = *new json(json::array());
const json &kEmptyObject = *new json(json::object());

namespace {

// A name looked up in an object's members, compared with their names as
// std::string compares (bytes unsigned, then the shorter first) but without
// a call per comparison: names mostly differ in their first bytes.
struct MemberName {
  // Borrowed, so the characters must outlive the look-up; no std::string is built for the key.
  std::string_view text;
};

// Must agree with the order the object's map was built in, or the tree search goes down the wrong
// branch and misses members. "ab" against "abc" matches for two bytes and then gives -1 for the
// shorter; a byte 0xC3 sorts after 'z' because the bytes are compared unsigned.
int order(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The map's search compares in both directions, name with key and key with name, so both overloads
// are needed for a MemberName to be looked up directly.
bool operator<(const std::string &name, MemberName k) { return order(name, k.text) < 0; }
bool operator<(MemberName k, const std::string &name) { return order(k.text, name) < 0; }

}  // namespace

// The library's messages start with "[json.exception.kind.N] ".
std::string plainMessage(const std::exception &e) {
  std::string text = e.what();
  if (text.rfind("[json.exception.", 0) == 0) {
    size_t end = text.find("] ");
    if (end != std::string::npos) text.erase(0, end + 2);
  }
  return text;
}

// The pointer leads into the object itself and is good for as long as that member stays in place.
// A member whose value is JSON null is found, not reported as absent; the readers decide what null
// means.
const json *find(const json &obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  const json::object_t &members = obj.get_ref<const json::object_t &>();
  auto it = members.find(MemberName{key});
  return it == members.end() ? nullptr : &it->second;
}

// Keeps pointers to the object's own names and values, so the object must outlive the index and
// keep its members. With more than kMost members, or with a value that is no object, indexed_
// stays false and the slots stay unset, so find() must test the flag before it touches them.
MemberIndex::MemberIndex(const json &obj) : obj_(obj) {
  if (!obj.is_object() || obj.size() > kMost) return;
  for (Slot &s : slots_) s.name = nullptr;
  for (const auto &[name, value] : obj.get_ref<const json::object_t &>()) {
    // A taken slot sends the name on to the next one, wrapping at the end. "slot" hashes to (4 * 7
    // + 115 * 3 + 116) % 64 = 41. At most 40 of the 64 slots fill up, so a free one exists and
    // this search ends.
    size_t i = hash(name);
    while (slots_[i].name) i = (i + 1) % kSlots;
    slots_[i] = Slot{&name, &value};
  }
  indexed_ = true;
}

const json *MemberIndex::find(std::string_view key) const {
  if (!indexed_) return statejson::find(obj_, key);
  // Follows the same path as the constructor did. Nothing is removed from the table, so the first
  // free slot proves that the key is absent.
  for (size_t i = hash(key);; i = (i + 1) % kSlots) {
    const Slot &s = slots_[i];
    if (!s.name) return nullptr;
    if (*s.name == key) return s.value;
  }
}

// Only an absent member gives `empty`; one present as null comes back as null. The result refers
// into `obj` or to `empty`, so both must outlive its use.
const json &member(const json &obj, const char *key, const json &empty) {
  if (!obj.is_object()) throw Error{std::string("an object with ") + key + " expected"};
  const json *v = find(obj, key);
  return v ? *v : empty;
}

std::string toHex(const uint8_t *p, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  s.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) {
    s.push_back(digits[p[i] >> 4]);
    s.push_back(digits[p[i] & 15]);
  }
  return s;
}

// *n is written on success alone, while p may already hold some bytes when false is returned. A
// separator may also split a pair: "1 2" gives the one byte 0x12.
[[nodiscard]] bool fromHex(std::string_view s, uint8_t *p, size_t max, size_t *n) {
  // Digit values by character; 16 marks a separator, 17 anything else.
  static const auto kValue = [] {
    std::array<uint8_t, 256> t{};
    t.fill(17);
    for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<uint8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<uint8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<uint8_t>(c - 'A' + 10);
    t[' '] = t['\n'] = t[':'] = 16;
    return t;
  }();
  // One pass; blanks, newlines and colons between digits are skipped.
  size_t count = 0;
  // The first digit of a pair still waiting for its second, or -1 at a byte's start. The two fast
  // loops run only at a byte's start, since a waiting digit would shift their pairs by one.
  int high = -1;
  const unsigned char *at = reinterpret_cast<const unsigned char *>(s.data()), *const end = at + s.size();
  for (;;) {
#if defined(__SSE2__)
    // Sixteen digits at a byte's start are taken at once when all of them
    // are digits (no separator, nothing else) and their eight bytes fit: the
    // usual case of a long record. Anything else is left to the loops below.
    while (high < 0 && end - at >= 16 && max - count >= 8) {
      // The bounds above matter for memory too: the load reads 16 characters and the store below
      // writes 8 bytes. count does not pass max, so max - count cannot wrap.
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
      // Signed compares: a byte from 0x80 up is below every digit.
      const __m128i lower = _mm_or_si128(x, _mm_set1_epi8(0x20));
      const __m128i digits = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('0' - 1)),
                                           _mm_cmplt_epi8(x, _mm_set1_epi8('9' + 1)));
      const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                            _mm_cmplt_epi8(lower, _mm_set1_epi8('f' + 1)));
      if (_mm_movemask_epi8(_mm_or_si128(digits, letters)) != 0xFFFF) break;
      // Digit values, one a byte; each pair's first one is the high half.
      const __m128i v = _mm_add_epi8(_mm_and_si128(x, _mm_set1_epi8(0x0F)), _mm_and_si128(letters, _mm_set1_epi8(9)));
      // The first character of a pair is the low byte of its 16-bit lane. "1f" becomes the values
      // 1 and 15, lane 0x0F01, and then 0x01 << 4 | 0x0F = 0x1F. Lanes stay within 255, so the
      // packing does not saturate.
      const __m128i pairs = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x00FF)), 4), _mm_srli_epi16(v, 8));
      _mm_storel_epi64(reinterpret_cast<__m128i *>(p + count), _mm_packus_epi16(pairs, pairs));
      count += 8;
      at += 16;
    }
#endif
    // Two digits at a byte's start are taken together.
    while (high < 0 && end - at >= 2) {
      const int a = kValue[at[0]], b = kValue[at[1]];
      // Digit values use the low four bits only, so the OR reaches 16 exactly when one of the two
      // characters is no digit. The single step below then sorts out which it is.
      if ((a | b) >= 16) break;
      if (count == max) return false;
      p[count++] = static_cast<uint8_t>(a << 4 | b);
      at += 2;
    }
    if (at == end) break;
    const int v = kValue[*at++];
    if (v == 16) continue;
    if (v > 16) return false;
    if (high < 0) {
      high = v;
      continue;
    }
    if (count == max) return false;
    p[count++] = static_cast<uint8_t>(high << 4 | v);
    high = -1;
  }
  // A digit left without its partner makes the count odd.
  if (high >= 0) return false;
  *n = count;
  return true;
}

const std::string &textOf(const json &v) {
  if (!v.is_string()) (void)v.get<std::string>();  // throws the library's type error
  return v.get_ref<const std::string &>();
}

uint64_t num(const json &obj, const char *key, uint64_t def) {
  const json *v = find(obj, key);
  return v ? numValue(*v, key, def) : def;
}

uint64_t num(const MemberIndex &obj, const char *key, uint64_t def) {
  const json *v = obj.find(key);
  return v ? numValue(*v, key, def) : def;
}

// Skips the blanks that strtoull would skip, so " -1" is caught. Texts are judged by their sign
// alone: "-0" counts as negative too.
bool isNegative(const json &v) {
  if (v.is_number_integer()) return !v.is_number_unsigned() && v.get<json::number_integer_t>() < 0;
  if (!v.is_string()) return false;
  const std::string &text = v.get_ref<const std::string &>();
  const size_t first = text.find_first_not_of(" \t\n\v\f\r");
  return first != std::string::npos && text[first] == '-';
}

namespace {

uint64_t numInRange(const json *v, const char *what, const char *key, uint64_t def, uint64_t max) {
  if (!v) return def;
  const bool negative = isNegative(*v);
  // The sign is tested before the conversion because -1 would turn into 18446744073709551615,
  // which a `max` of that size lets through.
  const uint64_t n = negative ? 0 : numValue(*v, key, def);
  if (negative || n > max)
    throw Error{std::string(what) + " " + key + " must be 0 to " + std::to_string(max)};
  return n;
}

}  // namespace

uint64_t numValueUpTo(const json &v, const char *what, const char *key, uint64_t def, uint64_t max) {
  return numInRange(&v, what, key, def, max);
}

uint64_t numUpTo(const json &obj, const char *what, const char *key, uint64_t def, uint64_t max) {
  return numInRange(find(obj, key), what, key, def, max);
}

uint64_t numUpTo(const MemberIndex &obj, const char *what, const char *key, uint64_t def, uint64_t max) {
  return numInRange(obj.find(key), what, key, def, max);
}

// Booleans and fractions leave ok false and are refused. `def` is returned as given, without a
// test against the range.
int64_t intIn(const json &obj, const char *what, const char *key, int64_t def, int64_t min, int64_t max) {
  const json *v = find(obj, key);
  if (!v || v->is_null()) return def;
  bool ok = false;
  int64_t n = 0;
  if (v->is_number_unsigned()) {
    const uint64_t u = v->get<uint64_t>();
    // An unsigned value past INT64_MAX would turn negative in the cast and could land inside a
    // range that allows negative numbers.
    ok = u <= static_cast<uint64_t>(INT64_MAX);
    n = static_cast<int64_t>(u);
  } else if (v->is_number_integer()) {
    ok = true;
    n = v->get<int64_t>();
  } else if (v->is_string()) {
    const std::string &s = v->get_ref<const std::string &>();
    char *end = nullptr;
    // strtoll sets errno on overflow but does not clear it, so a value left by an earlier call
    // would refuse a good number.
    errno = 0;
    n = std::strtoll(s.c_str(), &end, 0);
    ok = !s.empty() && *end == '\0' && errno == 0;
  }
  if (!ok || n < min || n > max)
    throw Error{std::string(what) + " " + key + " must be " + std::to_string(min) + " to " + std::to_string(max)};
  return n;
}

namespace {

bool flagAt(const json *v, const char *what, const char *key, bool def) {
  if (!v || v->is_null()) return def;
  if (!v->is_boolean()) throw Error{std::string(what) + " " + key + " must be true or false"};
  return v->get<bool>();
}

bool flagOrBitAt(const json *v, const char *what, const char *key, bool def) {
  if (!v || v->is_null() || v->is_boolean()) return flagAt(v, what, key, def);
  const bool bit = (v->is_number_integer() || v->is_string()) && !isNegative(*v);
  // 2 stands for no valid bit. "yes" makes numValue() throw, the catch drops that message, n stays
  // 2 and the refusal below names the member as a switch.
  uint64_t n = 2;
  try {
    if (bit) n = numValue(*v, key, 0);
  } catch (const Error &) {
  }
  if (n > 1) throw Error{std::string(what) + " " + key + " must be true or false"};
  return n == 1;
}

}  // namespace

bool flag(const json &obj, const char *what, const char *key, bool def) { return flagAt(find(obj, key), what, key, def); }

bool flagOrBit(const json &obj, const char *what, const char *key, bool def) {
  return flagOrBitAt(find(obj, key), what, key, def);
}

bool flagOrBit(const MemberIndex &obj, const char *what, const char *key, bool def) {
  return flagOrBitAt(obj.find(key), what, key, def);
}

bool flag(const MemberIndex &obj, const char *what, const char *key, bool def) {
  return flagAt(obj.find(key), what, key, def);
}

// Negative integers wrap here; callers that must refuse them go through numInRange(). A fraction,
// an array or an object reaches the default and throws.
uint64_t numValue(const json &value, const char *key, uint64_t def) {
  switch (value.type()) {
    case json::value_t::null: return def;
    case json::value_t::number_unsigned: return *value.get_ptr<const json::number_unsigned_t *>();
    case json::value_t::number_integer: return static_cast<uint64_t>(*value.get_ptr<const json::number_integer_t *>());
    case json::value_t::boolean: return *value.get_ptr<const json::boolean_t *>() ? 1 : 0;
    case json::value_t::string: return numText(*value.get_ptr<const json::string_t *>(), key);
    default: throw Error{std::string("bad number for ") + key};
  }
}

uint64_t numText(const std::string &s, const char *key) {
  char *end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(s.c_str(), &end, 0);
  if (!s.empty() && *end == '\0' && errno == 0) return v;
  throw Error{std::string("bad number for ") + key};
}

namespace {

// A text member found (or not) by either kind of look-up.
std::string textAt(const json *v, const char *key, const std::string &def) {
  if (!v || v->is_null()) return def;
  if (!v->is_string()) throw Error{std::string("text expected for ") + key};
  return v->get_ref<const std::string &>();
}

}  // namespace

std::string str(const json &obj, const char *key, const std::string &def) { return textAt(find(obj, key), key, def); }

std::string str(const MemberIndex &obj, const char *key, const std::string &def) {
  return textAt(obj.find(key), key, def);
}

bool isUtf8(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    const size_t length = utf8SequenceLength(bytes, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

json bytesValue(const uint8_t *p, size_t n) { return json{{"hex", toHex(p, n)}}; }

// False means another form, so the caller may try a different reading; bad digits within the right
// form throw instead.
[[nodiscard]] bool keptBytes(const json &v, const std::string &what, std::string *bytes) {
  const json *hex = v.is_object() && v.size() == 1 ? find(v, "hex") : nullptr;
  if (!hex || !hex->is_string()) return false;
  const std::string &digits = hex->get_ref<const std::string &>();
  // Half the digits' length is the most bytes they can give. Separators make it fewer: "00 ff 10"
  // reserves 4 bytes, fills 3, and the resize cuts the rest.
  bytes->assign(digits.size() / 2, '\0');
  size_t n = 0;
  if (!fromHex(digits, reinterpret_cast<uint8_t *>(bytes->data()), bytes->size(), &n))
    throw Error{what + " must be hex digits, two a byte"};
  bytes->resize(n);
  return true;
}

json textValue(std::string_view bytes) {
  if (isUtf8(bytes)) return json(bytes);
  return bytesValue(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
}

namespace {

std::string keptTextAt(const json *v, const char *key, const std::string &def) {
  if (!v || v->is_null()) return def;
  if (v->is_string()) return v->get_ref<const std::string &>();
  std::string bytes;
  if (!keptBytes(*v, key, &bytes)) throw Error{std::string("a text or {\"hex\": ...} expected for ") + key};
  return bytes;
}

// A copy of the document with every text that is not UTF-8 replaced by its
// bytes (names of members are left: the simulator makes them).
json keepingBytes(const json &v) {
  switch (v.type()) {
    case json::value_t::string: return textValue(v.get_ref<const std::string &>());
    case json::value_t::array: {
      json out = json::array();
      for (const json &e : v) out.push_back(keepingBytes(e));
      return out;
    }
    case json::value_t::object: {
      json out = json::object();
      for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = keepingBytes(it.value());
      return out;
    }
    default: return v;
  }
}

}  // namespace

std::string keptText(const json &obj, const char *key, const std::string &def) {
  return keptTextAt(find(obj, key), key, def);
}

std::string keptText(const MemberIndex &obj, const char *key, const std::string &def) {
  return keptTextAt(obj.find(key), key, def);
}

[[nodiscard]] bool dumpText(const json &doc, std::string *text, std::string *why) {
  try {
    *text = doc.dump();
    return true;
  } catch (const json::type_error &e) {
    // A text that is not UTF-8: the only fault a dump has.
    *why = plainMessage(e);
    return false;
  }
}

// The replace handler covers member names, which keepingBytes() copies as they are: a name that is
// not UTF-8 gets replacement characters instead of making the dump throw.
std::string dumpKeepingBytes(const json &doc) {
  std::string text, unused;
  if (dumpText(doc, &text, &unused)) return text;
  // The copy holds no such text.
  return keepingBytes(doc).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string hex64(uint64_t v) {
  char b[24];
  std::snprintf(b, sizeof b, "0x%016llx", static_cast<unsigned long long>(v));
  return b;
}

}  // namespace hwsim::statejson
