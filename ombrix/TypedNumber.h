// The one reader of the numbers a user types into ombrix: every count,
// rate, slot, port, size, time, tone and mask of the commands goes through
// it. A number is the digits of its base and nothing else, read in full and
// checked against the largest value of its field before it is used: a sign,
// a blank, any other character and a value past the field are refused,
// never cut to the digits in front or to the low bits.
#ifndef OMBRIX_TYPED_NUMBER_H
#define OMBRIX_TYPED_NUMBER_H

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

namespace typed {

enum class Read {
  kNumber,     // digits only, at most the largest value
  kTooLarge,   // digits only, past the largest value (however many digits)
  kNotNumber,  // empty, or holding anything but the digits of the base
};

// Reads `text` whole in `base` (10 or 16; hexadecimal takes both cases and
// no "0x"); `*value` is set only for kNumber.
inline Read readNumber(std::string_view text, uint64_t most, uint64_t* value, int base = 10) {
  if (text.empty()) return Read::kNotNumber;
  // Read as an unsigned number, a sign or a blank is no digit.
  uint64_t number = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number, base);
  // Digits that stop before the end leave junk behind the number.
  if (stop != end) return Read::kNotNumber;
  if (error == std::errc::result_out_of_range) return Read::kTooLarge;
  if (error != std::errc()) return Read::kNotNumber;
  if (number > most) return Read::kTooLarge;
  *value = number;
  return Read::kNumber;
}

// The value of `text` when it is a number of at most `most`.
inline std::optional<uint64_t> number(std::string_view text, uint64_t most, int base = 10) {
  uint64_t value = 0;
  if (readNumber(text, most, &value, base) != Read::kNumber) return std::nullopt;
  return value;
}

}  // namespace typed

#endif
