#include "platform/hwsim/StateJson.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace hwsim::statejson {

const json kEmptyArray = json::array();
const json kEmptyObject = json::object();
const json &member(const json &obj, const char *key, const json &empty) {
  if (!obj.is_object()) throw Error{std::string("an object with ") + key + " expected"};
  auto it = obj.find(std::string_view(key));
  return it == obj.end() ? empty : *it;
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

bool fromHex(std::string_view s, uint8_t *p, size_t max, size_t *n) {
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
  int high = -1;
  const unsigned char *at = reinterpret_cast<const unsigned char *>(s.data()), *const end = at + s.size();
  for (;;) {
    // Two digits at a byte's start, the usual case, are taken together.
    while (high < 0 && end - at >= 2) {
      const int a = kValue[at[0]], b = kValue[at[1]];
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
  if (high >= 0) return false;
  *n = count;
  return true;
}

const std::string &textOf(const json &v) {
  if (!v.is_string()) (void)v.get<std::string>();  // throws the library's type error
  return v.get_ref<const std::string &>();
}

uint64_t num(const json &obj, const char *key, uint64_t def) {
  auto it = obj.find(std::string_view(key));
  return it == obj.end() ? def : numValue(*it, key, def);
}

uint64_t numValue(const json &value, const char *key, uint64_t def) {
  if (value.is_null()) return def;
  if (value.is_number_unsigned()) return value.get<uint64_t>();
  if (value.is_number_integer()) return static_cast<uint64_t>(value.get<int64_t>());
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (value.is_string()) return numText(value.get_ref<const std::string &>(), key);
  throw Error{std::string("bad number for ") + key};
}

uint64_t numText(const std::string &s, const char *key) {
  char *end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(s.c_str(), &end, 0);
  if (!s.empty() && *end == '\0' && errno == 0) return v;
  throw Error{std::string("bad number for ") + key};
}

std::string str(const json &obj, const char *key, const std::string &def) {
  auto it = obj.find(std::string_view(key));
  if (it == obj.end() || it->is_null()) return def;
  if (!it->is_string()) throw Error{std::string("text expected for ") + key};
  return it->get<std::string>();
}

std::string hex64(uint64_t v) {
  char b[24];
  std::snprintf(b, sizeof b, "0x%016llx", static_cast<unsigned long long>(v));
  return b;
}

}  // namespace hwsim::statejson
