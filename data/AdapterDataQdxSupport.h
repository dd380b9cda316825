// Helpers shared by the sources of AdapterDataQdx: mailbox building,
// little-endian fields of firmware records and wiping of key material.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "cli/services/SecretWipe.h"

namespace adapterdata {

using Mailbox = std::uint8_t[12];

// Mailbox word n (bytes 4n..4n+3), least significant byte first.
inline void putMailboxWord(Mailbox& mailbox, unsigned word, std::uint32_t value) {
  for (unsigned i = 0; i < 4; ++i) mailbox[4 * word + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
inline std::uint32_t mailboxWord(const Mailbox& mailbox, unsigned word) {
  std::uint32_t value = 0;
  for (unsigned i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(mailbox[4 * word + i]) << (8 * i);
  return value;
}

inline std::uint16_t loadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t loadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t loadU64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(loadU32(p)) | (static_cast<std::uint64_t>(loadU32(p + 4)) << 32);
}
inline void storeU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void storeU32(std::uint8_t* p, std::uint32_t v) {
  for (unsigned i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void storeU64(std::uint8_t* p, std::uint64_t v) {
  storeU32(p, static_cast<std::uint32_t>(v));
  storeU32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

// Clears a buffer in a way the compiler may not drop, for key material.
using ::wipe;

// Copies text into a zeroed field of the given size, cut to size - 1 bytes
// so that it stays terminated. A null text leaves the field zero.
inline void copyTextField(char* field, std::size_t size, const char* text) {
  if (text == nullptr || size == 0) return;
  std::size_t n = 0;
  while (n + 1 < size && text[n] != '\0') ++n;
  std::memcpy(field, text, n);
}

// Length of a text that may fill its whole field without a terminator.
inline std::size_t boundedLength(const char* text, std::size_t size) {
  std::size_t n = 0;
  while (n < size && text[n] != '\0') ++n;
  return n;
}

// Controller times are seconds since 1 January 2000, 00:00:00 local time.
// The calendar time of that moment, and the local daylight-saving shift in
// seconds on that day.
std::time_t localTimeOf2000();
std::time_t dstOffsetOf2000();

}  // namespace adapterdata
