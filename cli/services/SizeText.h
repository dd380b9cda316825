// Number and size texts: a decimal writer, the size-number parser and its
// conversion into 512-byte blocks, and the size formatter of report columns.
#ifndef QOV_CLI_SERVICES_SIZETEXT_H
#define QOV_CLI_SERVICES_SIZETEXT_H

#include <cstddef>
#include <cstdint>

// Size units of sizeToBlocks.
inline constexpr std::uint16_t kSizeUnitMb = 0;
inline constexpr std::uint16_t kSizeUnitGb = 1;
inline constexpr std::uint16_t kSizeUnitTb = 2;

// Room formatKbSize needs: up to 11 characters and the terminating zero.
inline constexpr std::size_t kKbSizeTextSize = 12;

// Decimal digits of value, zero-terminated; buffer holds at least 11 bytes.
// Answers 0.
int uintToDecimal(std::uint32_t value, char* buffer);

// Splits "N" or "N.F" into the whole part N (the digits before the point
// read whole; 0 when they are no number) and the fraction in thousandths:
// the first three digits after the point, shorter fractions scaled up ("5"
// 500, "05" 50, "125" 125), further digits dropped ("1234" 123). Answers 0.
int parseSizeNumber(const char* text, std::int64_t* whole, std::uint32_t* fraction);

// whole units plus fraction thousandths (counted only with hasFraction) in
// 512-byte blocks; MB, GB or TB. Another unit leaves blocks unchanged.
// Answers 0.
int sizeToBlocks(std::uint16_t unit, std::int64_t whole, std::uint32_t fraction, bool hasFraction,
                 std::uint64_t* blocks);

// A size in blocks of blockSize bytes (0 stands for 512) as whole KB,
// exact for any block size (the part of a KB left over is dropped once, at
// the end); held at the largest value rather than wrapped.
std::uint64_t blocksToKb(std::uint64_t blocks, std::uint32_t blockSize);

// A size in KB with at most three digits before the point and the unit (KB,
// MB, ... in steps of 1024), e.g. "1000 KB", "1.5 MB"; fraction digits are
// cut, not rounded. buffer holds at least kKbSizeTextSize bytes. Answers 0.
int formatKbSize(std::uint64_t sizeInKb, char* buffer);

#endif
