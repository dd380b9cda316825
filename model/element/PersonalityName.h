// The name of a controller personality in the controller reports.
#pragma once

#include <cstdint>
#include <string>

namespace report {

// A controller personality as the reports name it. quendix knows one
// personality at a time ("RAID-Mode", "HBA-Mode"); quendixkl names each set
// bit of the personality byte ("RAID ", "HBA ", "SDS ", "JBOD ").
inline std::string personalityName(std::uint8_t code, bool bitNames) {
  if (bitNames) {
    static constexpr const char* kBitNames[] = {"RAID ", "HBA ", "SDS ", "JBOD "};
    std::string names;
    for (unsigned bit = 0; bit < 4; ++bit)
      if (code & (1u << bit)) names += kBitNames[bit];
    return names;
  }
  switch (code) {
    case 0: return "Undefined";
    case 1: return "RAID-Mode";
    case 2: return "HBA-Mode";
    default: return "";
  }
}

}  // namespace report
