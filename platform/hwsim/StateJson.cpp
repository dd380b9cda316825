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
  auto it = obj.find(key);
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

bool fromHex(const std::string &s, uint8_t *p, size_t max, size_t *n) {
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
  for (char c : s) {
    const int v = kValue[static_cast<unsigned char>(c)];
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

uint64_t num(const json &obj, const char *key, uint64_t def) {
  auto it = obj.find(key);
  return it == obj.end() ? def : numValue(*it, key, def);
}

uint64_t numValue(const json &value, const char *key, uint64_t def) {
  if (value.is_null()) return def;
  if (value.is_number_unsigned()) return value.get<uint64_t>();
  if (value.is_number_integer()) return static_cast<uint64_t>(value.get<int64_t>());
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (value.is_string()) {
    const std::string &s = value.get_ref<const std::string &>();
    char *end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str(), &end, 0);
    if (!s.empty() && *end == '\0' && errno == 0) return v;
  }
  throw Error{std::string("bad number for ") + key};
}

std::string str(const json &obj, const char *key, const std::string &def) {
  auto it = obj.find(key);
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
