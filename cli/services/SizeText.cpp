#include "cli/services/SizeText.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "cli/services/TypedNumber.h"

int uintToDecimal(std::uint32_t value, char* buffer) {
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < count; ++i)
        buffer[i] = digits[count - 1 - i];
    buffer[count] = '\0';
    return 0;
}

int parseSizeNumber(const char* text, std::int64_t* whole, std::uint32_t* fraction) {
    // The whole part is read as every typed number is; the scanners pass
    // sizes whose whole part is at most 2^31 - 2.
    const char* point = std::strchr(text, '.');
    const std::size_t length = point != nullptr ? static_cast<std::size_t>(point - text) : std::strlen(text);
    std::uint64_t value = 0;
    *whole = readTypedNumber(std::string_view(text, length), INT64_MAX, &value) ? static_cast<std::int64_t>(value) : 0;
    *fraction = 0;
    if (point == nullptr)
        return 0;
    // Thousandths: each digit place is worth a tenth of the one before.
    std::uint32_t place = 100;
    for (const char* digit = point + 1; *digit >= '0' && *digit <= '9' && place > 0; ++digit) {
        *fraction += static_cast<std::uint32_t>(*digit - '0') * place;
        place /= 10;
    }
    return 0;
}

int sizeToBlocks(std::uint16_t unit, std::int64_t whole, std::uint32_t fraction, bool hasFraction,
                 std::uint64_t* blocks) {
    std::uint64_t blocksPerUnit;
    switch (unit) {
    case kSizeUnitMb:
        blocksPerUnit = 2048;
        break;
    case kSizeUnitGb:
        blocksPerUnit = std::uint64_t{1} << 21;
        break;
    case kSizeUnitTb:
        blocksPerUnit = std::uint64_t{1} << 31;
        break;
    default:
        return 0;
    }
    std::uint64_t result = static_cast<std::uint64_t>(whole) * blocksPerUnit;
    if (hasFraction)
        result += static_cast<std::uint64_t>(fraction) * blocksPerUnit / 1000;
    *blocks = result;
    return 0;
}

int formatKbSize(std::uint64_t sizeInKb, char* buffer) {
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
    char* out = buffer;
    auto putNumber = [&out](std::uint64_t value) {
        char digits[20];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0)
            *out++ = digits[--count];
    };

    unsigned steps = 0;
    std::uint64_t v = sizeInKb;
    bool written = false;
    while (v >= 1024) {
        ++steps;
        if (v / 1024 < 1024) {
            putNumber(v / 1024);
            *out++ = '.';
            std::uint64_t rest = v % 1024;
            for (int digit = 0; digit < 3; ++digit) {
                rest *= 10;
                *out++ = static_cast<char>('0' + rest / 1024);
                rest %= 1024;
                if (rest == 0)
                    break;
            }
            *out++ = ' ';
            written = true;
            break;
        }
        v /= 1024;
    }
    if (!written) {
        putNumber(v);
        *out++ = ' ';
    }
    std::strcpy(out, kUnits[steps]);
    return 0;
}

std::uint64_t blocksToKb(std::uint64_t blocks, std::uint32_t blockSize) {
  if (blockSize == 0) blockSize = 512;
  const std::uint64_t whole = blocks / 1024;
  const std::uint64_t rest = blocks % 1024;
  if (whole > UINT64_MAX / blockSize) return UINT64_MAX;
  const std::uint64_t kb = whole * blockSize;
  const std::uint64_t restKb = rest * blockSize / 1024;
  return kb > UINT64_MAX - restKb ? UINT64_MAX : kb + restKb;
}
