// String helpers: the conversions of numbers the user types.
#pragma once

#include <cstddef>

#include "wendrop/util/WdTypes.h"

inline constexpr U8 ILLEGAL_CHAR_TO_NUM = 0xFF;

// '0'-'9' 0-9, 'a'-'f' and 'A'-'F' 10-15, anything else 0xFF.
U8 CharToInt(CHAR num, U8 base);
// The number of characters plus one.
[[nodiscard]] U32 stringLength(const CHAR* str);
// The one reading of every number the user gives this program, on the
// command line, at a prompt or in a description file: count digits of the
// base (16, else 10), nothing else (no sign, blank, prefix or trailing
// character), at most max. FALSE, with nothing stored, for anything else.
[[nodiscard]] BOOLEAN ConvertDigits(const CHAR* digits, size_t count, U8 base, U64 max, U64* value);
// Hexadecimal text (an optional 0x) of 1 to 16 digits: up to 8 digits give
// the low word (the high word is not written); 9 to 16 the value's high
// and low words. Anything else prints that it is no valid number.
[[nodiscard]] BOOLEAN ConvertHex(const CHAR* str, U32* low, U32* high);
// Decimal text of a 32-bit value; nothing stored otherwise.
[[nodiscard]] BOOLEAN ConvertDec(const CHAR* str, U32* low);
// "xx.xx.xx.xx": four groups of one or two digits, first group highest;
// 0xFFFFFFFF for a text that is not one.
[[nodiscard]] U32 GetVersionFromString(const CHAR* versionStr);
