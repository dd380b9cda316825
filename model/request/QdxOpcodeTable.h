// The main tool's vocabulary of controller commands: for each firmware
// opcode its direction, its expected data length and the mailbox byte that
// announces the extended virtual-drive numbering. Three tables: the common
// one, the private one of DcmdQdxDpPrvParams and the driver one. Lookups are
// exact matches on the full 32-bit opcode.
#pragma once

#include <cstdint>

#include "model/request/DpParams.h"

// Length of an opcode the tables do not name, and of the one that moves an
// unknown amount (0x030B0100).
inline constexpr std::uint32_t kQdxUnknownLength = 0xFFFF;
inline constexpr std::uint8_t kNoFlagByte = 0xFF;

enum class QdxDirection : std::uint8_t {
  kNone = kDirNone,
  kWrite = kDirWrite,
  kRead = kDirRead,
  kBoth = kDirBoth,
};

struct QdxLength {
  enum Kind : std::uint8_t { kFixed, kSize, kSizeElse };
  Kind kind;
  std::uint32_t bytes;

  static constexpr QdxLength fixed(std::uint32_t n) { return {kFixed, n}; }
  static constexpr QdxLength size() { return {kSize, 0}; }
  static constexpr QdxLength sizeElse(std::uint32_t n) { return {kSizeElse, n}; }

  // The table's length for a request of dataSize bytes (0: none given).
  constexpr std::uint32_t resolve(std::uint32_t dataSize) const {
    switch (kind) {
      case kSize: return dataSize;
      case kSizeElse: return dataSize != 0 ? dataSize : bytes;
      default: return bytes;
    }
  }
};

struct QdxOpcodeRow {
  std::uint32_t opcode;
  QdxDirection direction;
  QdxLength length;
  std::uint8_t flagByte;   // mailbox byte set to 1, or kNoFlagByte
};

// The row of the opcode, or null when the table does not name it.
const QdxOpcodeRow* findQdxCommonOpcode(std::uint32_t opcode);
const QdxOpcodeRow* findQdxPrivateOpcode(std::uint32_t opcode);
const QdxOpcodeRow* findQdxDriverOpcode(std::uint32_t opcode);

// The transfer length of a request: the table's length, never more than a
// data size the caller gave; an unknown length (0xFFFF) becomes the data
// size when one is given.
std::uint32_t qdxBoundedLength(std::uint32_t tableLength, std::uint32_t dataSize);
