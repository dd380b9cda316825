// The behaviour mode of a drive-exposing personality (JBOD or SDS) as the
// commands of quendixkl test it.
#pragma once

#include <cstdint>

class Adapter;

inline constexpr std::uint8_t kBehaviorNone = 0;
inline constexpr std::uint8_t kBehaviorEpd = 5;
inline constexpr std::uint8_t kBehaviorJbod = 6;

// The active behaviour mode: kBehaviorEpd or kBehaviorJbod when the
// controller runs a drive-exposing personality and its behaviour record
// reads one of them; kBehaviorNone otherwise (also when the record cannot be
// read).
std::uint8_t activeBehaviorMode(Adapter* adapter);

// A drive-exposing personality (JBOD or SDS) is current.
bool exposesDrives(Adapter* adapter);
