// Drive performance statistics of a Besk controller: the performance
// monitor (table 9) and each port's statistics (table 0x100 + port).
#ifndef OMBRIX_MGMT_BESK_CML_BESK_STATS_H
#define OMBRIX_MGMT_BESK_CML_BESK_STATS_H

#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/core/CmlTypes.h"

// The monitor configurations kept since the session began are read again
// when next asked (a new session).
void CmlBeskForgetMonitorConfigs();
[[nodiscard]] int CmlBeskSetPerfMonitor(CmlBeskContext *ctx, CmlAddress a, uint8_t v);
[[nodiscard]] int CmlBeskGetPerfMonitor(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetPerfMonitorConfig(CmlBeskContext *ctx, CmlAddress a, uint8_t *out28);
[[nodiscard]] int CmlBeskSetPerfMonitorParam6(CmlBeskContext *ctx, CmlAddress a, const uint8_t *value20);
[[nodiscard]] int CmlBeskGetPerfMonitorParam6(CmlBeskContext *ctx, CmlAddress a, uint8_t *out20);
[[nodiscard]] int CmlBeskGetPerfMonitorCount(CmlBeskContext *ctx, CmlAddress a, uint16_t *out);
[[nodiscard]] int CmlBeskGetPerfMonitorData(CmlBeskContext *ctx, CmlAddress a, uint16_t *out256);
[[nodiscard]] int CmlBeskGetPerfMonitorTable(CmlBeskContext *ctx, CmlAddress a, uint8_t *out514);
// The running averages of one drive from its command samples, computed
// from the sample bytes (also used without a controller).
[[nodiscard]] int CmlBeskGetDriveRunningAverage(CmlBeskContext *ctx, CmlAddress drive, uint32_t *out4);
void CmlBeskRunningAverage(const uint8_t *samples, uint32_t count, uint32_t tickNs, uint32_t *out4);
[[nodiscard]] int CmlBeskGetDriveHistogramA(CmlBeskContext *ctx, CmlAddress drive, uint8_t *out152);
[[nodiscard]] int CmlBeskGetDriveHistogramB(CmlBeskContext *ctx, CmlAddress drive, uint8_t *out152);
[[nodiscard]] int CmlBeskGetDriveHistogramHeaderA(CmlBeskContext *ctx, CmlAddress drive, uint8_t *out16);
[[nodiscard]] int CmlBeskGetDriveHistogramHeaderB(CmlBeskContext *ctx, CmlAddress drive, uint8_t *out16);
// The caller's buffer holds M x 40 bytes (M from the monitor configuration).
[[nodiscard]] int CmlBeskGetDriveCommandTimesA(CmlBeskContext *ctx, CmlAddress drive, uint8_t *out);
[[nodiscard]] int CmlBeskGetDriveCommandTimesB(CmlBeskContext *ctx, CmlAddress drive, uint8_t *out);
[[nodiscard]] int CmlBeskSetDriveCommandTimesA(CmlBeskContext *ctx, CmlAddress drive, const uint8_t *value);
[[nodiscard]] int CmlBeskSetDriveCommandTimesB(CmlBeskContext *ctx, CmlAddress drive, const uint8_t *value);
[[nodiscard]] int CmlBeskGetDriveExtStats(CmlBeskContext *ctx, CmlAddress drive, uint32_t *out7);
[[nodiscard]] int CmlBeskClearDriveHistogramA(CmlBeskContext *ctx, CmlAddress drive);
[[nodiscard]] int CmlBeskClearDriveHistogramB(CmlBeskContext *ctx, CmlAddress drive);
[[nodiscard]] int CmlBeskClearDriveExtStats(CmlBeskContext *ctx, CmlAddress drive);
// Kind 0 histogram, 1 long command times, 2 extended statistics; selector
// 0 or 1 picks the first or second record. Any other combination is
// refused (API error 122) with nothing sent.
[[nodiscard]] int CmlBeskClearDriveStats(CmlBeskContext *ctx, CmlAddress drive, uint32_t kind, uint32_t selector);
// The whole first record of a kind, as the drive keeps it: kind 0 the
// histogram record (168 bytes), 1 the long command times (M x 40 bytes), 2
// the seven extended counters (7 x 4 bytes, in their order). A record
// larger than the capacity, or another kind, is refused (API error 122)
// with the record not read; *size is the record's size.
[[nodiscard]] int CmlBeskGetDriveStatsRecord(CmlBeskContext *ctx, CmlAddress drive, uint32_t kind, uint8_t *out,
                                             uint32_t capacity, uint32_t *size);
// Writes such a record back. A size other than the record's on the drive
// is refused (API error 122) with nothing written; the extended counters
// are written one by one, each on its own, the first failure the result.
[[nodiscard]] int CmlBeskSetDriveStatsRecord(CmlBeskContext *ctx, CmlAddress drive, uint32_t kind,
                                             const uint8_t *record, uint32_t size);

#endif
