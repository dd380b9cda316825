// The one reading of a number the user typed, for every number quendix and
// quendixkl take from a command line, a prompt or a settings file: the whole
// text is the number or it is refused. A sign where the field has none, a
// blank, an empty text, anything after the digits or a value beyond the
// field is refused; nothing is ever cut to fewer bits or read as far as it
// goes.
#ifndef QOV_CLI_SERVICES_TYPEDNUMBER_H
#define QOV_CLI_SERVICES_TYPEDNUMBER_H

#include <cstdint>
#include <string_view>

// Decimal digits only, at most max. True with the value; false leaves
// value untouched.
bool readTypedNumber(std::string_view text, std::uint64_t max, std::uint64_t* value);

// Hexadecimal digits, with or without a leading "0x", at most max.
bool readTypedHex(std::string_view text, std::uint64_t max, std::uint64_t* value);

// A number written as C writes its constants (the settings files of the
// controller libraries): hexadecimal after "0x", octal after a leading 0,
// decimal otherwise; the whole text, at most max.
bool readTypedPrefixed(std::string_view text, std::uint64_t max, std::uint64_t* value);

// A field that takes negative values too: a leading '-' (never '+') is
// taken only when min is below 0; the value lies in [min, max].
bool readTypedSigned(std::string_view text, std::int64_t min, std::int64_t max, std::int64_t* value);

// An erase pattern word: at most eight binary digits, the first typed the
// highest bit of the pattern byte; a text without digits is the pattern 0.
// More than eight characters are too long whatever they are; otherwise a
// character other than 0 or 1 makes no pattern. pattern is set only when
// taken.
enum class BitPatternReading { kTaken, kTooLong, kNotBinary };
BitPatternReading readBitPattern(std::string_view text, std::uint8_t* pattern);

// The same for the narrower fields callers keep their values in.
template <typename T>
bool readTypedNumberAs(std::string_view text, T max, T* value) {
    std::uint64_t wide = 0;
    if (!readTypedNumber(text, max, &wide)) return false;
    *value = static_cast<T>(wide);
    return true;
}

#endif
