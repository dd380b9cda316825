// Little-endian fields of a topology record as the tests read them back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace hbatest {

inline uint16_t u16(const std::vector<uint8_t> &b, size_t at) {
  return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

inline uint64_t u64(const std::vector<uint8_t> &b, size_t at) {
  (void)b.at(at + 7);  // the whole field lies in the record
  uint64_t v;
  std::memcpy(&v, &b[at], 8);
  return v;
}

// The PHY entries of a record (the adapter's, then those of every expander
// node reached from them) that name a device but point at no node of its
// kind inside the record's total length: offset 0 (no node) is not counted.
inline size_t pointersToNoNode(const std::vector<uint8_t> &b) {
  const uint32_t total = u16(b, 2);
  auto isNode = [&](uint32_t at, uint8_t type) {
    const bool expander = type == 2 || type == 3;
    const uint32_t size = expander ? 16 : 44;
    if (at == 0 || at + size > total || at + size > b.size()) return at == 0;
    return expander ? b[at] == 2 || b[at] == 3 : b[at] == 4;
  };
  size_t bad = 0;
  std::vector<uint32_t> expanders, seen;
  for (uint32_t i = 0; i < b.at(7); ++i) {
    const uint8_t type = b.at(8 + 8 * i + 1);
    const uint32_t at = u16(b, 8 + 8 * i + 2);
    if (type < 2 || type > 4) continue;
    if (!isNode(at, type)) ++bad;
    else if (at != 0 && type != 4) expanders.push_back(at);
  }
  while (!expanders.empty()) {
    const uint32_t node = expanders.back();
    expanders.pop_back();
    bool known = false;
    for (uint32_t s : seen) known = known || s == node;
    if (known) continue;
    seen.push_back(node);
    for (uint32_t p = 0; p < b[node + 1] && node + 24 + 8 * p <= total; ++p) {
      const uint8_t type = b[node + 16 + 8 * p];
      const uint32_t at = u16(b, node + 20 + 8 * p);
      if (type < 2 || type > 4) continue;
      if (!isNode(at, type)) ++bad;
      else if (at != 0 && type != 4) expanders.push_back(at);
    }
  }
  return bad;
}

}  // namespace hbatest
