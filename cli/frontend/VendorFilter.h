// The vendor variant of this build: which OEM identifiers (the vendor a RAID
// controller was made for) the tool serves. The set lives in one 90-byte
// block of read-only data, framed by a marker at both ends so that it can be
// found in the program file.
#pragma once

#include <cstddef>
#include <cstdint>

struct VendorVariantBlock {
  char marker[32];         // 32 lower-case hex digits, no terminator
  std::uint8_t mode;       // see the kVendorMode* values
  std::uint8_t list[24];   // OEM ids; 0xFF ends a shorter list, blanks follow
  char endMarker[32];      // the same 32 digits again
  std::uint8_t terminator; // 0
};
static_assert(sizeof(VendorVariantBlock) == 90);
static_assert(offsetof(VendorVariantBlock, mode) == 32);
static_assert(offsetof(VendorVariantBlock, list) == 33);
static_assert(offsetof(VendorVariantBlock, endMarker) == 57);
static_assert(offsetof(VendorVariantBlock, terminator) == 89);

// Every identifier is accepted.
inline constexpr std::uint8_t kVendorModeAcceptAll = 1;
// The list names the refused identifiers. Any other mode: the list names
// the only accepted ones.
inline constexpr std::uint8_t kVendorModeRefuseListed = 3;
inline constexpr std::uint8_t kVendorListEnd = 0xFF;

// This build's block: mode 3 with the list {2}.
extern const VendorVariantBlock vendorVariantBlock;

// True when this variant serves controllers with that OEM identifier.
bool isOemIdAccepted(std::uint8_t id);

// The same test against any block.
bool isOemIdAcceptedBy(const VendorVariantBlock& block, std::uint8_t id);
