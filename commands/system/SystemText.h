// Small helpers the battery, event, firmware and security processors share:
// printf-style texts of any length, catalogue messages sent to the console
// or to a file, and little-endian fields read from records kept as bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/services/SecretWipe.h"

class FileHandle;
class ReplacementFile;

namespace systemtext {

// The formatted text, whole (no fixed buffer cuts it).
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The catalogue text of id formatted with the arguments (empty when the
// catalogue has no such id).
std::string message(std::uint32_t id, ...);

// A message printed while a command runs, outside its report: on the
// console in text mode; with JSON output on standard error, so that
// standard output holds the JSON document alone.
void console(const std::string& text);

// Writes text to the file, or passes it to console() when file is null.
// 0, or -1 when the file write failed.
[[nodiscard]] int emit(ReplacementFile* file, const std::string& text);

// The text of a field that may fill its whole width: up to the first zero
// byte, never past `size` bytes.
std::string fieldText(const void* field, std::size_t size);

// White space at the end removed, in place; the same text returned.
std::string& trimTrailingWhitespace(std::string& text);
// White space at both ends removed.
std::string trim(const std::string& text);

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

// A decimal number typed by the user, read in its full range: false for a
// text that is not a whole number or lies outside [minimum, maximum].
bool parseNumber(const std::string& text, long long minimum, long long maximum, long long* out);

// Overwrites a secret's bytes before the memory is given back.
using ::wipe;

}  // namespace systemtext
