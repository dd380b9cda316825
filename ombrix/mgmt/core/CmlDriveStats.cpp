// Drive information, performance statistics and the slot of a port.
#include "ombrix/mgmt/core/CmlDriveStats.h"

#include "ombrix/mgmt/besk/CmlBeskAccess.h"
#include "ombrix/mgmt/besk/CmlBeskDrive.h"
#include "ombrix/mgmt/besk/CmlBeskEnclosure.h"
#include "ombrix/mgmt/besk/CmlBeskStats.h"
#include "ombrix/mgmt/besk/CmlBeskUnitParams.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"

namespace {

struct Rule {
  uint32_t served, refused;
  CmlBeskContext *ctx;
};
// Generations 4, 6, 7, 8, 10; 6, 7, 8, 10; 8, 10 (the phy tables' context).
const Rule kMost = {0x5D0, 0x8, &gCmlBesk1};
const Rule kSixUp = {0x5C0, 0x18, &gCmlBesk1};
const Rule kSixUpTwo = {0x5C0, 0x18, &gCmlBesk2};
const Rule kEightUp = {0x500, 0xD8, &gCmlBesk3};

template <class Call>
[[nodiscard]] int serve(CmlAddress a, const Rule &r, Call call) {
  if (CmlCoreGeneration(a, r.served, r.refused) < 0) return -1;
  return call(r.ctx);
}

template <class T>
[[nodiscard]] int portValue(CmlAddress drive, uint16_t param, uint32_t size, T *out) {
  return serve(drive, kSixUp, [&](CmlBeskContext *c) {
    return cmlbesk::get(c, cmlbesk::asController(drive), cmlbesk::portTable(drive), param, size, out);
  });
}

[[nodiscard]] int unsupported() {
  CmlRecordApiError(kCmlApiNotSupported);
  return -1;
}

}  // namespace

[[nodiscard]] int CmlGetDriveWwn(CmlAddress d, uint8_t *out8) {
  return serve(d, kEightUp, [&](CmlBeskContext *c) { return CmlBeskGetDriveWwn(c, d, out8); });
}
// The three counters are 2-byte parameters read into a 32-bit word.
[[nodiscard]] int CmlGetDriveSpindleSpeed(CmlAddress d, uint32_t *out) {
  return serve(d, kSixUp, [&](CmlBeskContext *c) { return CmlBeskGetDriveSpindleSpeed(c, d, out); });
}
int CmlGetDriveTemperature(CmlAddress d, uint16_t *out) { return portValue(d, 22, 2, out); }
[[nodiscard]] int CmlGetDrivePowerOnHours(CmlAddress d, uint32_t *out) {
  return serve(d, kSixUp, [&](CmlBeskContext *c) { return CmlBeskGetDrivePowerOnHours(c, d, out); });
}
[[nodiscard]] int CmlGetDriveReallocatedSectors(CmlAddress d, uint32_t *out) {
  return serve(d, kSixUp, [&](CmlBeskContext *c) { return CmlBeskGetDriveReallocatedSectors(c, d, out); });
}
int CmlGetDriveConnectionCount(CmlAddress d, uint8_t *out) { return portValue(d, 26, 1, out); }
int CmlGetDrivePortCount(CmlAddress d, uint8_t *out) { return portValue(d, 25, 1, out); }
int CmlGetDriveConnection(CmlAddress d, uint8_t *out) { return portValue(d, 24, 1, out); }

[[nodiscard]] int CmlGetDriveExtStats(CmlAddress d, uint32_t *out7) {
  return serve(d, kMost, [&](CmlBeskContext *c) { return CmlBeskGetDriveExtStats(c, d, out7); });
}
[[nodiscard]] int CmlClearDriveStats(CmlAddress d, uint32_t kind, uint32_t selector) {
  return serve(d, kMost, [&](CmlBeskContext *c) { return CmlBeskClearDriveStats(c, d, kind, selector); });
}
[[nodiscard]] int CmlGetDriveStatsRecord(CmlAddress d, uint32_t kind, uint8_t *out, uint32_t capacity,
                                         uint32_t *size) {
  return serve(d, kMost,
               [&](CmlBeskContext *c) { return CmlBeskGetDriveStatsRecord(c, d, kind, out, capacity, size); });
}
[[nodiscard]] int CmlSetDriveStatsRecord(CmlAddress d, uint32_t kind, const uint8_t *record, uint32_t size) {
  return serve(d, kMost, [&](CmlBeskContext *c) { return CmlBeskSetDriveStatsRecord(c, d, kind, record, size); });
}
[[nodiscard]] int CmlGetDriveRunningAverage(CmlAddress d, uint32_t *out4) {
  return serve(d, kMost, [&](CmlBeskContext *c) { return CmlBeskGetDriveRunningAverage(c, d, out4); });
}
[[nodiscard]] int CmlGetDriveCommandTimes(CmlAddress d, uint8_t *out, uint32_t selector) {
  if (selector > 1) return unsupported();
  return serve(d, kMost, [&](CmlBeskContext *c) {
    return selector ? CmlBeskGetDriveCommandTimesB(c, d, out) : CmlBeskGetDriveCommandTimesA(c, d, out);
  });
}
[[nodiscard]] int CmlGetDriveHistogram(CmlAddress d, uint8_t *out152, uint32_t selector) {
  if (selector > 1) return unsupported();
  return serve(d, kMost, [&](CmlBeskContext *c) {
    return selector ? CmlBeskGetDriveHistogramB(c, d, out152) : CmlBeskGetDriveHistogramA(c, d, out152);
  });
}
[[nodiscard]] int CmlGetDriveHistogramHeader(CmlAddress d, uint8_t *out16, uint32_t selector) {
  if (selector > 1) return unsupported();
  return serve(d, kMost, [&](CmlBeskContext *c) {
    return selector ? CmlBeskGetDriveHistogramHeaderB(c, d, out16) : CmlBeskGetDriveHistogramHeaderA(c, d, out16);
  });
}

[[nodiscard]] int CmlDisablePerfMonitor(CmlAddress a) {
  return serve(a, kMost, [&](CmlBeskContext *c) { return CmlBeskSetPerfMonitor(c, a, 0); });
}
[[nodiscard]] int CmlEnablePerfMonitor(CmlAddress a) {
  return serve(a, kMost, [&](CmlBeskContext *c) { return CmlBeskSetPerfMonitor(c, a, 1); });
}
[[nodiscard]] int CmlGetPerfMonitor(CmlAddress a, uint8_t *out) {
  return serve(a, kMost, [&](CmlBeskContext *c) { return CmlBeskGetPerfMonitor(c, a, out); });
}
[[nodiscard]] int CmlGetPerfMonitorConfig(CmlAddress a, uint8_t *out28) {
  return serve(a, kMost, [&](CmlBeskContext *c) { return CmlBeskGetPerfMonitorConfig(c, a, out28); });
}
[[nodiscard]] int CmlSetPerfMonitorParam6(CmlAddress a, const uint8_t *value20) {
  return serve(a, kMost, [&](CmlBeskContext *c) { return CmlBeskSetPerfMonitorParam6(c, a, value20); });
}
[[nodiscard]] int CmlGetPerfMonitorParam6(CmlAddress a, uint8_t *out20) {
  return serve(a, kMost, [&](CmlBeskContext *c) { return CmlBeskGetPerfMonitorParam6(c, a, out20); });
}
[[nodiscard]] int CmlCoreGetPerfMonitorCount(CmlApiContext *, CmlAddress a, uint16_t *out) {
  return serve(a, kSixUpTwo, [&](CmlBeskContext *c) { return CmlBeskGetPerfMonitorCount(c, a, out); });
}
[[nodiscard]] int CmlCoreGetPerfMonitorData(CmlApiContext *, CmlAddress a, uint16_t *out256) {
  return serve(a, kSixUpTwo, [&](CmlBeskContext *c) { return CmlBeskGetPerfMonitorData(c, a, out256); });
}
[[nodiscard]] int CmlCoreGetPerfMonitorTable(CmlApiContext *, CmlAddress a, uint8_t *out514) {
  return serve(a, kSixUpTwo, [&](CmlBeskContext *c) { return CmlBeskGetPerfMonitorTable(c, a, out514); });
}

[[nodiscard]] int CmlGetSlotPort(CmlAddress slot, CmlAddress *port) {
  return serve(slot, kMost, [&](CmlBeskContext *c) { return CmlBeskGetSlotPort(c, slot, port); });
}
[[nodiscard]] int CmlGetPortSlot(CmlAddress port, CmlAddress *slot) {
  return serve(port, kMost, [&](CmlBeskContext *c) { return CmlBeskGetPortSlot(c, port, slot); });
}
