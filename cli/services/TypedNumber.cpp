#include "cli/services/TypedNumber.h"

namespace {

[[nodiscard]] int digitValue(char c, unsigned base) {
    if (c >= '0' && c <= '9') return c - '0' < static_cast<int>(base) ? c - '0' : -1;
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool readDigits(std::string_view text, unsigned base, std::uint64_t max, std::uint64_t* value) {
    if (text.empty()) return false;
    std::uint64_t n = 0;
    for (char c : text) {
        const int digit = digitValue(c, base);
        if (digit < 0) return false;
        const auto d = static_cast<std::uint64_t>(digit);
        // Checked before each step, so that no value wraps on its way past max.
        if (n > max / base) return false;
        n *= base;
        if (d > max - n) return false;
        n += d;
    }
    *value = n;
    return true;
}

}  // namespace

bool readTypedNumber(std::string_view text, std::uint64_t max, std::uint64_t* value) {
    return readDigits(text, 10, max, value);
}

bool readTypedHex(std::string_view text, std::uint64_t max, std::uint64_t* value) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    return readDigits(text, 16, max, value);
}

bool readTypedPrefixed(std::string_view text, std::uint64_t max, std::uint64_t* value) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return readTypedHex(text, max, value);
    if (text.size() > 1 && text[0] == '0') return readDigits(text.substr(1), 8, max, value);
    return readDigits(text, 10, max, value);
}

BitPatternReading readBitPattern(std::string_view text, std::uint8_t* pattern) {
    if (text.size() > 8) return BitPatternReading::kTooLong;
    std::uint64_t bits = 0;
    if (!text.empty() && !readDigits(text, 2, 0xFF, &bits)) return BitPatternReading::kNotBinary;
    *pattern = static_cast<std::uint8_t>(bits);
    return BitPatternReading::kTaken;
}

bool readTypedSigned(std::string_view text, std::int64_t min, std::int64_t max, std::int64_t* value) {
    if (min > max) return false;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) {
        if (min >= 0) return false;
        text.remove_prefix(1);
        // The magnitude of min, taken without negating INT64_MIN.
        const std::uint64_t limit = static_cast<std::uint64_t>(-(min + 1)) + 1;
        std::uint64_t magnitude = 0;
        if (!readDigits(text, 10, limit, &magnitude)) return false;
        const std::int64_t n = magnitude == 0 ? 0 : -static_cast<std::int64_t>(magnitude - 1) - 1;
        if (n > max) return false;
        *value = n;
        return true;
    }
    if (max < 0) return false;
    std::uint64_t n = 0;
    if (!readDigits(text, 10, static_cast<std::uint64_t>(max), &n)) return false;
    if (static_cast<std::int64_t>(n) < min) return false;
    *value = static_cast<std::int64_t>(n);
    return true;
}
