// String helpers: the conversions of numbers the user types.
#pragma once

#include "wendrop/util/WdTypes.h"

inline constexpr U8 ILLEGAL_CHAR_TO_NUM = 0xFF;

// '0'-'9' 0-9, 'a'-'f' and 'A'-'F' 10-15, anything else 0xFF.
U8 CharToInt(CHAR num, U8 base);
// The number of characters plus one.
U32 stringLength(const CHAR* str);
// Hexadecimal text (an optional 0x) to one or two words: up to 8 digits
// give the low word; 9 to 16 digits give the first 8 as the high word and
// the rest as the low word. Empty text gives 0.
BOOLEAN ConvertHex(const CHAR* str, U32* low, U32* high);
// Decimal text in which 'a'-'f' count as the digits 10-15. FALSE for an
// empty text, at the first other character (the value so far is stored) and
// for a value past 32 bits (nothing stored).
BOOLEAN ConvertDec(const CHAR* str, U32* low);
// "xx.xx.xx.xx": four groups of one or two digits, first group highest;
// 0xFFFFFFFF for a text that is not one.
U32 GetVersionFromString(const CHAR* versionStr);
