// Drive family codes of the solid-state drives' diagnostic information
// (four ASCII digits at byte 16): which family lets the tool read a raw
// flash page, and which families keep a 16 MiB system event log area (all
// others keep 32 MiB).
#pragma once

#include <cstdint>
#include <cstring>

namespace ssddiag {

inline constexpr std::size_t kFamilyCodeOffset = 16;
inline constexpr char kPageReadFamily[4] = {'4', '1', '1', '0'};
inline constexpr char kSmallAreaFamilies[2][4] = {{'2', '1', '0', '0'}, {'2', '1', '1', '0'}};

inline bool allowsPageRead(const std::uint8_t* code) { return std::memcmp(code, kPageReadFamily, 4) == 0; }

inline bool hasSmallEventArea(const std::uint8_t* code) {
  for (const auto& family : kSmallAreaFamilies) {
    if (std::memcmp(code, family, 4) == 0) return true;
  }
  return false;
}

}  // namespace ssddiag
