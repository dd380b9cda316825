// The controller's event log through the driver: the first, last, next and
// previous event, each turned into the report the tool prints.
#ifndef OMBRIX_MGMT_BESK_CML_BESK_EVENTS_H
#define OMBRIX_MGMT_BESK_CML_BESK_EVENTS_H

#include <cstddef>
#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/core/CmlTypes.h"

// The 369-byte event report (packed; the time at 4 unaligned-safe).
struct CmlEventReport {
  uint8_t bytes[369];
};
enum : size_t {
  kCmlReportSequence = 0,
  kCmlReportTime = 4,
  kCmlReportCode = 8,
  kCmlReportSeverity = 10,
  kCmlReportByte11 = 11,
  kCmlReportByte12 = 12,
  kCmlReportParamLength = 13,
  kCmlReportParam = 14,        // 98 bytes
  kCmlReportTextLength = 112,
  kCmlReportText = 113,        // 256 bytes
};

[[nodiscard]] int CmlBeskGetFirstEvent(CmlBeskContext *ctx, CmlAddress controller, CmlEventReport *out);
[[nodiscard]] int CmlBeskGetLastEvent(CmlBeskContext *ctx, CmlAddress controller, CmlEventReport *out);
[[nodiscard]] int CmlBeskGetNextEvent(CmlBeskContext *ctx, CmlAddress controller, uint32_t sequence, CmlEventReport *out);
[[nodiscard]] int CmlBeskGetPreviousEvent(CmlBeskContext *ctx, CmlAddress controller, uint32_t sequence, CmlEventReport *out);

#endif
