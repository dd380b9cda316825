// Public and core operations of the drives' information and performance
// statistics, the performance monitor, and the slot of a port.
#ifndef OMBRIX_MGMT_CORE_CML_DRIVE_STATS_H
#define OMBRIX_MGMT_CORE_CML_DRIVE_STATS_H

#include <cstdint>

#include "ombrix/mgmt/core/CmlTypes.h"

// The ticks of a drive's 32-bit tick counter from `start` to `end`; an end
// below the start wrapped past zero, and the difference modulo 2^32 counts
// the ticks the whole way round (equal stamps: none). The running averages
// and the long-command times both count this way.
inline uint32_t CmlTicksBetween(uint32_t start, uint32_t end) { return end - start; }

[[nodiscard]] int CmlGetDriveWwn(CmlAddress drive, uint8_t *out8);
[[nodiscard]] int CmlGetDriveSpindleSpeed(CmlAddress drive, uint32_t *out);
[[nodiscard]] int CmlGetDriveTemperature(CmlAddress drive, uint16_t *out);
[[nodiscard]] int CmlGetDrivePowerOnHours(CmlAddress drive, uint32_t *out);
[[nodiscard]] int CmlGetDriveReallocatedSectors(CmlAddress drive, uint32_t *out);
[[nodiscard]] int CmlGetDriveConnectionCount(CmlAddress drive, uint8_t *out);
[[nodiscard]] int CmlGetDrivePortCount(CmlAddress drive, uint8_t *out);
[[nodiscard]] int CmlGetDriveConnection(CmlAddress drive, uint8_t *out);
[[nodiscard]] int CmlGetDriveExtStats(CmlAddress drive, uint32_t *out7);
[[nodiscard]] int CmlClearDriveStats(CmlAddress drive, uint32_t kind, uint32_t selector);
// The whole first record of a kind (0 the histogram record, 168 bytes; 1
// the long command times, M x 40 bytes; 2 the seven extended counters, 28
// bytes), read so that a clear of it can be put back; a record above the
// capacity is refused with the record not read. The set writes it back: a size
// other than the record's on the drive is refused with nothing written.
[[nodiscard]] int CmlGetDriveStatsRecord(CmlAddress drive, uint32_t kind, uint8_t *out, uint32_t capacity,
                                         uint32_t *size);
[[nodiscard]] int CmlSetDriveStatsRecord(CmlAddress drive, uint32_t kind, const uint8_t *record, uint32_t size);
[[nodiscard]] int CmlGetDriveRunningAverage(CmlAddress drive, uint32_t *out4);
[[nodiscard]] int CmlGetDriveCommandTimes(CmlAddress drive, uint8_t *out, uint32_t selector);
[[nodiscard]] int CmlGetDriveHistogram(CmlAddress drive, uint8_t *out152, uint32_t selector);
[[nodiscard]] int CmlGetDriveHistogramHeader(CmlAddress drive, uint8_t *out16, uint32_t selector);

[[nodiscard]] int CmlDisablePerfMonitor(CmlAddress controller);
[[nodiscard]] int CmlEnablePerfMonitor(CmlAddress controller);
[[nodiscard]] int CmlGetPerfMonitor(CmlAddress controller, uint8_t *out);
[[nodiscard]] int CmlGetPerfMonitorConfig(CmlAddress controller, uint8_t *out28);
[[nodiscard]] int CmlSetPerfMonitorParam6(CmlAddress controller, const uint8_t *value20);
[[nodiscard]] int CmlGetPerfMonitorParam6(CmlAddress controller, uint8_t *out20);
[[nodiscard]] int CmlCoreGetPerfMonitorCount(CmlApiContext *api, CmlAddress controller, uint16_t *out);
[[nodiscard]] int CmlCoreGetPerfMonitorData(CmlApiContext *api, CmlAddress port, uint16_t *out256);
[[nodiscard]] int CmlCoreGetPerfMonitorTable(CmlApiContext *api, CmlAddress controller, uint8_t *out514);

[[nodiscard]] int CmlGetSlotPort(CmlAddress slot, CmlAddress *port);
[[nodiscard]] int CmlGetPortSlot(CmlAddress port, CmlAddress *slot);

#endif
