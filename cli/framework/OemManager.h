// Turns an OEM name or number given in a text (the older syntax's
// compare-against-file command) into an OEM id: 0 to 10, 11 for anything
// not known.
#pragma once

#include <cstdint>

class OemManager {
 public:
  OemManager() = default;
  virtual ~OemManager() = default;

  // A text starting with a digit is a number (12 and above give 11);
  // otherwise the name is looked up by its weighted sum.
  std::uint32_t getOemId(const char* text) const;
  // Sum of each character's byte value (signed 8-bit) times its position
  // counted from 1.
  [[nodiscard]] int weightedSum(const char* text) const;
};

inline constexpr std::uint32_t kUnknownOemId = 11;

// The OEM names the table knows, for ids 1 to 9 (index id - 1).
inline constexpr const char* kKnownOemNames[9] = {
    "QOV", "VINDT", "MARAZ", "ORVELL", "TESSAN", "KALDOR", "BRENNIX", "SOLVAR", "ETRIVA"};
