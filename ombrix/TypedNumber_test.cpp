/*
 * Checks the number reader with tables of text, limit and expected outcome, in decimal and in
 * hexadecimal. Each decimal row also goes through the short form, which must agree with the full
 * one.
 */
#include "ombrix/TypedNumber.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace {

using typed::Read;

// The edges of a typed number, against a small field, a 32-bit one and the
// widest one.
TEST(TypedNumber, ReadsWholeNumbersWithinTheirField) {
  // For refused rows the value column is not used. Junk outranks size: "18446744073709551616x" is
  // too large, yet the x makes it no number.
  const struct {
    const char* text;
    uint64_t most;
    Read read;
    uint64_t value;
  } rows[] = {
      {"0", 7, Read::kNumber, 0},
      {"7", 7, Read::kNumber, 7},
      {"8", 7, Read::kTooLarge, 0},
      {"007", 7, Read::kNumber, 7},
      {"-1", 7, Read::kNotNumber, 0},
      {"-0", 7, Read::kNotNumber, 0},
      {"-4294967295", 7, Read::kNotNumber, 0},
      {"+1", 7, Read::kNotNumber, 0},
      {" 1", 7, Read::kNotNumber, 0},
      {"1 ", 7, Read::kNotNumber, 0},
      {"12x", 99, Read::kNotNumber, 0},
      {"4x", 128, Read::kNotNumber, 0},
      {"2junk", 60, Read::kNotNumber, 0},
      {"0x1", 7, Read::kNotNumber, 0},
      {"1.5", 7, Read::kNotNumber, 0},
      {"", 7, Read::kNotNumber, 0},
      {"x", 7, Read::kNotNumber, 0},
      {"4294967295", UINT32_MAX, Read::kNumber, UINT32_MAX},
      {"4294967296", UINT32_MAX, Read::kTooLarge, 0},
      {"4294967297", UINT32_MAX, Read::kTooLarge, 0},
      {"18446744073709551615", UINT64_MAX, Read::kNumber, UINT64_MAX},
      {"18446744073709551616", UINT64_MAX, Read::kTooLarge, 0},
      {"18446744073709551616", 7, Read::kTooLarge, 0},
      {"99999999999999999999999999", 7, Read::kTooLarge, 0},
      {"18446744073709551616x", 7, Read::kNotNumber, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string("\"") + row.text + "\" up to " + std::to_string(row.most));
    // A marker that no row expects as its value, so a refused text that still wrote to the output
    // is noticed.
    uint64_t value = 0xEEEE;
    EXPECT_EQ(row.read, typed::readNumber(row.text, row.most, &value));
    EXPECT_EQ(row.read == Read::kNumber ? row.value : 0xEEEE, value);
    // The short form does not tell the two kinds of refusal apart; both give an empty optional.
    const auto shortForm = typed::number(row.text, row.most);
    EXPECT_EQ(row.read == Read::kNumber, shortForm.has_value());
    if (shortForm) {
      EXPECT_EQ(row.value, *shortForm);
    }
  }
}

// The limit is 32 bits: FFFFFFFF just fits and 100000000 is one past it. In "0x1f" reading stops
// at the x, after the digit 0, so the prefix is refused.
TEST(TypedNumber, ReadsHexadecimalDigitsOfEitherCase) {
  const struct {
    const char* text;
    Read read;
    uint64_t value;
  } rows[] = {
      {"1f", Read::kNumber, 0x1F},
      {"FFFFFFFF", Read::kNumber, 0xFFFFFFFF},
      {"100000000", Read::kTooLarge, 0},
      {"0x1f", Read::kNotNumber, 0},
      {"-1", Read::kNotNumber, 0},
      {"1g", Read::kNotNumber, 0},
      {"", Read::kNotNumber, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    uint64_t value = 0xEEEE;
    EXPECT_EQ(row.read, typed::readNumber(row.text, UINT32_MAX, &value, 16));
    EXPECT_EQ(row.read == Read::kNumber ? row.value : 0xEEEE, value);
  }
}

}  // namespace
