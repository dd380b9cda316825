// The table of short firmware status texts of the object-syntax reports.
#pragma once

#include <cstddef>
#include <cstdint>

struct FwStatusTextRow {
  std::uint32_t code;
  const char* text;
};

inline constexpr std::size_t kFwStatusTextRowCount = 140;
extern const FwStatusTextRow kFwStatusTextRows[kFwStatusTextRowCount];
