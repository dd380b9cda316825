#include "cli/framework/OemManager.h"
#include "cli/services/TypedNumber.h"

#include <cstdlib>

namespace {

struct OemNameRow {
  std::uint32_t id;
  std::uint32_t sum;
};

constexpr std::uint32_t weightedSumOf(const char* text) {
  // Modulo 2^32, so that a long text wraps instead of overflowing.
  std::uint32_t sum = 0;
  for (std::uint32_t i = 0; text[i] != '\0'; ++i) {
    sum += static_cast<std::uint32_t>(static_cast<signed char>(text[i])) * (i + 1);
  }
  return sum;
}

// Nine known names, then the closing row that the empty text matches.
constexpr OemNameRow kOemNameRows[] = {
    {1, weightedSumOf(kKnownOemNames[0])}, {2, weightedSumOf(kKnownOemNames[1])},
    {3, weightedSumOf(kKnownOemNames[2])}, {4, weightedSumOf(kKnownOemNames[3])},
    {5, weightedSumOf(kKnownOemNames[4])}, {6, weightedSumOf(kKnownOemNames[5])},
    {7, weightedSumOf(kKnownOemNames[6])}, {8, weightedSumOf(kKnownOemNames[7])},
    {9, weightedSumOf(kKnownOemNames[8])}, {kUnknownOemId, 0},
};

}  // namespace

int OemManager::weightedSum(const char* text) const {
  if (text == nullptr) return 0;
  return static_cast<int>(weightedSumOf(text));
}

std::uint32_t OemManager::getOemId(const char* text) const {
  if (text == nullptr) text = "";
  if (text[0] >= '0' && text[0] <= '9') {
    // A number is taken whole: one with anything after its digits, or
    // beyond the ids, names no OEM.
    std::uint32_t n = kUnknownOemId;
    return readTypedNumberAs<std::uint32_t>(text, kUnknownOemId, &n) ? n : kUnknownOemId;
  }
  const auto sum = static_cast<std::uint32_t>(weightedSum(text));
  for (const OemNameRow& row : kOemNameRows) {
    if (row.id > kUnknownOemId) break;
    if (row.sum == sum) return row.id;
  }
  return kUnknownOemId;
}
