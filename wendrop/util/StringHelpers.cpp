#include "wendrop/util/StringHelpers.h"

#include <cstring>

#include "wendrop/intrfc/Output.h"

U8 CharToInt(CHAR num, U8 /*base*/) {
    if (num >= '0' && num <= '9') return static_cast<U8>(num - '0');
    if (num >= 'a' && num <= 'f') return static_cast<U8>(num - 'a' + 10);
    if (num >= 'A' && num <= 'F') return static_cast<U8>(num - 'A' + 10);
    return ILLEGAL_CHAR_TO_NUM;
}

[[nodiscard]] U32 stringLength(const CHAR* str) {
    return str != nullptr ? static_cast<U32>(std::strlen(str)) + 1 : 0;
}

[[nodiscard]] BOOLEAN ConvertDigits(const CHAR* digits, size_t count, U8 base, U64 max, U64* value) {
    if (digits == nullptr || count == 0) return FALSE;
    const U64 radix = base == 16 ? 16 : 10;
    U64 v = 0;
    for (size_t i = 0; i < count; ++i) {
        U8 digit = CharToInt(digits[i], base);
        if (digit >= radix || v > (max - digit) / radix) return FALSE;
        v = v * radix + digit;
    }
    if (value != nullptr) *value = v;
    return TRUE;
}

[[nodiscard]] BOOLEAN ConvertHex(const CHAR* str, U32* low, U32* high) {
    if (str == nullptr) return FALSE;
    const CHAR* digits = str;
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits += 2;
    size_t n = std::strlen(digits);
    U64 value = 0;
    if (n > 16 || !ConvertDigits(digits, n, 16, UINT64_MAX, &value)) {
        PrintClass(OUTPUT_SILENT, "\tERROR: String %s is not a valid number\n", str);
        return FALSE;
    }
    if (low != nullptr) *low = static_cast<U32>(value);
    if (n > 8 && high != nullptr) *high = static_cast<U32>(value >> 32);
    return TRUE;
}

[[nodiscard]] BOOLEAN ConvertDec(const CHAR* str, U32* low) {
    if (str == nullptr) return FALSE;
    U64 value = 0;
    if (!ConvertDigits(str, std::strlen(str), 10, UINT32_MAX, &value)) return FALSE;
    if (low != nullptr) *low = static_cast<U32>(value);
    return TRUE;
}

[[nodiscard]] U32 GetVersionFromString(const CHAR* versionStr) {
    constexpr U32 kInvalid = 0xFFFFFFFF;
    if (versionStr == nullptr) return kInvalid;
    U32 bytes[4] = {};
    U32 groups = 0;
    const CHAR* p = versionStr;
    for (;;) {
        const CHAR* end = p;
        while (*end != '\0' && *end != '.') ++end;
        size_t length = static_cast<size_t>(end - p);
        if (length > 2) return kInvalid;  // a group is one or two digits
        CHAR group[3] = {};
        std::memcpy(group, p, length);
        U32 value = 0;
        // Every group converts: a version is its four groups and nothing
        // after them, so "17.00.00.00.x" or a trailing '.' is no version.
        if (!ConvertDec(group, &value)) return kInvalid;
        if (groups == 4) return kInvalid;  // a fifth group
        bytes[groups++] = value;
        if (*end == '\0') break;
        p = end + 1;
    }
    if (groups != 4) return kInvalid;
    return bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
}
