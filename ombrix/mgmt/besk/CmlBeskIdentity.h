// The controller's identity texts (table 0x402).
#ifndef OMBRIX_MGMT_BESK_CML_BESK_IDENTITY_H
#define OMBRIX_MGMT_BESK_CML_BESK_IDENTITY_H

#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/core/CmlTypes.h"

// Reads parameter `param` of table 0x402 (`size` bytes) into a cleared
// buffer of `capacity` bytes, trims blanks, tabs and newlines at both ends
// and copies the whole buffer out: the text is always NUL-terminated.
[[nodiscard]] int CmlBeskGetControllerText(CmlBeskContext *ctx, CmlAddress a, uint16_t param, uint32_t size, char *out,
                             uint32_t capacity);
#endif
