// The single-command routine: most commands of the library are one
// firmware command each, described by one row (opcode, direction, mailbox
// bytes taken from the command record, data, minimum data size).
#ifndef AMBRISOL_AB_SINGLE_COMMAND_H
#define AMBRISOL_AB_SINGLE_COMMAND_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"

// Where a mailbox field comes from.
enum ABMboxSource : uint8_t {
  kMbNone = 0,
  kMbU16At8,    // record u16 at 8 (device id, or the value paired with a target id)
  kMbU16At10,   // record u16 at 10
  kMbByte8,     // record byte 8 (foreign-configuration index)
  kMbByte10,    // record byte 10 (target id)
  kMbByte16,    // record byte 16
  kMbU16At16,   // record u16 at 16
  kMbByte18,    // record byte 18
  kMbU32At16,   // record u32 at 16
  kMbConst1,    // the constant 1
};

struct ABMboxField {
  uint8_t offset;       // mailbox byte
  uint8_t width;        // 1, 2 or 4 bytes (byte sources are zero-extended)
  ABMboxSource source;
};

enum ABDataKind : uint8_t {
  kDataNone = 0,    // no data
  kDataCaller,      // the record's data size and buffer
  kDataFixed,       // fixedLength bytes in the record's buffer
};

inline constexpr uint32_t kMinSizePrProperties = 0xFFFFFFFFu;  // 208, or 120 in the compact form

struct ABSingleCommandRow {
  uint32_t opcode;
  uint8_t direction;      // 0 none, 1 to the controller, 2 from it
  ABMboxField mbox[4];
  ABDataKind data;
  uint32_t fixedLength;
  uint32_t minSize;       // 0: no check
};

// Checks the data size, builds the command block and sends it; the status
// comes back unchanged.
[[nodiscard]] uint32_t ABRunSingleCommand(AB_LIB_CMD_PARAM_S *p, const ABSingleCommandRow &row);

#endif
