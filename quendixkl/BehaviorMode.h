// The behaviour mode of a drive-exposing personality (JBOD or SDS) as the
// commands of quendixkl test it.
#pragma once

#include <cstdint>

class Adapter;

inline constexpr std::uint8_t kBehaviorNone = 0;
inline constexpr std::uint8_t kBehaviorEpd = 5;
inline constexpr std::uint8_t kBehaviorJbod = 6;

// Whether a drive-exposing personality (JBOD or SDS) is current: 0 with the
// answer, or the status of the personality record's read (no answer then).
[[nodiscard]] int readExposesDrives(Adapter* adapter, bool* out);

// What a command that needs the mode says when it cannot be read.
inline constexpr const char* kBehaviorModeUnread = "Failed to get personality or behavior mode";

// The active behaviour mode: kBehaviorEpd or kBehaviorJbod when the
// controller runs a drive-exposing personality and its behaviour record
// reads one of them, kBehaviorNone otherwise; the status of the personality
// or behaviour record's read when one cannot be read (no mode then).
[[nodiscard]] int readBehaviorMode(Adapter* adapter, std::uint8_t* out);
