// The controller's identity texts (table 0x402) and a few controller
// settings read through the Besk parameter commands.
#ifndef OMBRIX_MGMT_BESK_CML_BESK_IDENTITY_H
#define OMBRIX_MGMT_BESK_CML_BESK_IDENTITY_H

#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/core/CmlTypes.h"

// Reads parameter `param` of table 0x402 (`size` bytes) into a cleared
// buffer of `capacity` bytes, trims blanks, tabs and newlines at both ends
// and copies the whole buffer out: the text is always NUL-terminated.
int CmlBeskGetControllerText(CmlBeskContext *ctx, CmlAddress a, uint16_t param, uint32_t size, char *out,
                             uint32_t capacity);
// Task rate 1..5 from the firmware byte of 0x840C/5 (rebuild) or /6 (verify).
int CmlBeskGetTaskRate(CmlBeskContext *ctx, CmlAddress a, uint16_t param, uint32_t *out);
// A one-byte controller value widened without sign.
int CmlBeskGetControllerByte(CmlBeskContext *ctx, CmlAddress a, uint16_t table, uint16_t param, uint32_t *out);

#endif
