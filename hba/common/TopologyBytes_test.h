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

}  // namespace hbatest
