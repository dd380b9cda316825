#include "ombrix/mgmt/besk/CmlBeskSettings.h"

#include <memory>

#include "ombrix/mgmt/besk/CmlBeskAccess.h"
#include "ombrix/mgmt/besk/CmlBeskUnitQueries.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"
#include "ombrix/mgmt/os/CmlOsPort.h"

using namespace cmlbesk;

namespace {

constexpr int kLockTries = 10;
constexpr unsigned kLockPauseUs = 1000000;
constexpr uint32_t kLockTimeoutMs = 5000;

int refuse(uint32_t apiCode) {
  CmlRecordApiError(apiCode);
  return -1;
}

// One lock request: below generation 10 through the driver, on generation
// 10 through the controller parameter (the timeout in units of 10 ms, 0
// to release).
[[nodiscard]] int lockRequest(CmlBeskContext *c, CmlAddress controller, const int *fd, bool take, uint32_t timeoutMs) {
  if (CmlOsGetGeneration(&gCmlOs, controller) < kCmlGen10) {
    CmlDriverHeader header{};
    header.controlCode = take ? kCmlCtlLock : kCmlCtlUnlock;
    CmlFirmwarePacket packet;
    CmlFillBytes(&packet, 0, sizeof packet);
    CmlLockBuffer lock{};
    if (take) lock.timeoutMs = timeoutMs;
    if (CmlOsDriverCommand(&gCmlOs, fd, &header, &packet, &lock, sizeof lock) != 0) return -1;
    return 0;
  }
  uint32_t value = take ? timeoutMs / 10 : 0;
  return CmlBeskSetParam(c, controller, &value, sizeof value, 0x403, 61, 4);
}

// Reads a value, changes it with fn and writes it back, under the lock.
template <class F>
[[nodiscard]] int locked(CmlBeskContext *c, CmlAddress controller, F fn) {
  if (CmlBeskAcquireConfigLock(c, controller, kLockTimeoutMs) != 0) return -1;
  // The change's result is the call's, and so is its failure's record
  // (what it left set with it).
  const int rc = fn();
  CmlBeskReleaseConfigLockAfter(c, controller, rc);
  return rc;
}

[[nodiscard]] int changeBits(CmlBeskContext *c, CmlAddress a, uint16_t table, uint16_t param, uint32_t size, uint32_t set,
               uint32_t clear) {
  uint64_t v = 0;
  if (readValue(c, a, table, param, size, &v) != 0) return -1;
  v = (v | set) & ~uint64_t{clear};
  return writeValue(c, a, table, param, size, v);
}

[[nodiscard]] int triggerWord(CmlBeskContext *c, CmlAddress controller, uint32_t set, uint32_t clear) {
  return locked(c, controller, [&] { return changeBits(c, controller, 0x800B, 2, 2, set, clear); });
}

[[nodiscard]] int unitCacheBits(CmlBeskContext *c, CmlAddress unit, uint32_t set, uint32_t clear) {
  const CmlAddress controller = asController(unit);
  return locked(c, controller, [&] { return changeBits(c, controller, unitTable(unit), 13, 1, set, clear); });
}

// The mode takes parameters 13 and 29. Both are read before either is
// written, so a read that fails changes nothing; a refused write of
// parameter 29 puts parameter 13 back as it was, so the mode changes whole
// or not at all; a put-back that fails marks the failure kCmlErrLeftSet
// and is kept as the put-back error.
[[nodiscard]] int readCache(CmlBeskContext *c, CmlAddress unit, bool off, bool basic) {
  const CmlAddress controller = asController(unit);
  const uint16_t table = unitTable(unit);
  return locked(c, controller, [&] {
    uint64_t before = 0;
    uint64_t mode = 0;
    if (readValue(c, controller, table, 13, 1, &before) != 0) return -1;
    if (readValue(c, controller, table, 29, 1, &mode) != 0) return -1;
    const uint64_t after = off ? before | 1 : before & ~uint64_t{1};
    const uint64_t modeAfter = basic ? mode | 0x20 : mode & ~uint64_t{0x20};
    if (writeValue(c, controller, table, 13, 1, after) != 0) return -1;
    if (writeValue(c, controller, table, 29, 1, modeAfter) == 0) return 0;
    CmlFirstFailure failure;
    failure.note();
    // The put-back decides nothing of the call's result: it fails with the
    // first refusal whether or not parameter 13 could be put back; one that
    // fails is marked on that refusal.
    const bool leftSet = after != before && writeValue(c, controller, table, 13, 1, before) != 0;
    if (leftSet) CmlKeepPutBackError();
    const int result = failure.result();
    if (leftSet) gCmlLastError.flags |= kCmlErrLeftSet;
    return result;
  });
}

// The firmware keeps rate r as 270 - 50 r; above the compatibility level
// 36 the task's low-latency mode follows the rate. The level, the mode and,
// when the mode is to change, the rate it had are read before anything is
// written; a refused mode write puts the rate back, so the change is whole
// or absent (*leftSet when the rate could not be put back).
[[nodiscard]] int setRate(CmlBeskContext *c, CmlAddress controller, const int32_t *rate, uint16_t rateParam,
                          uint16_t modeParam, bool *leftSet) {
  if (leftSet != nullptr) *leftSet = false;
  if (*rate < 1 || *rate > 5) return refuse(kCmlApiBadTaskRate);
  const uint32_t byte = static_cast<uint32_t>(270 - 50 * *rate);
  uint32_t level = 0;
  if (CmlBeskGetCompatLevel(c, controller, &level) != 0) return -1;
  uint8_t mode = 0;
  if (level > 36 && getCtrl(c, controller, 0x840C, modeParam, &mode) != 0) return -1;
  const uint8_t wanted = byte > 170 ? 2 : 1;
  const bool modeFollows = level > 36 && (mode == 1 || mode == 2) && wanted != mode;
  uint32_t before = 0;
  if (modeFollows && getCtrl(c, controller, 0x840C, rateParam, &before) != 0) return -1;
  if (setCtrl(c, controller, 0x840C, rateParam, byte) != 0) return -1;
  if (!modeFollows || setCtrl(c, controller, 0x840C, modeParam, wanted) == 0) return 0;
  CmlFirstFailure failure;
  failure.note();
  if (before != byte && setCtrl(c, controller, 0x840C, rateParam, before) != 0 && leftSet != nullptr) *leftSet = true;
  return failure.result();
}

[[nodiscard]] int getRate(CmlBeskContext *c, CmlAddress a, uint16_t param, int32_t *rate) {
  uint32_t byte = 0;
  if (getCtrl(c, a, 0x840C, param, &byte) != 0) return -1;
  *rate = (270 - static_cast<int32_t>(byte)) / 50;
  return 0;
}

[[nodiscard]] int nonzero(CmlBeskContext *c, CmlAddress a, uint16_t param, uint32_t *out) {
  uint32_t v = 0;
  if (getCtrl(c, a, 0x840C, param, &v) != 0) return -1;
  *out = v ? 1 : 0;
  return 0;
}

}  // namespace

[[nodiscard]] int CmlBeskAcquireConfigLock(CmlBeskContext *c, CmlAddress controller, uint32_t timeoutMs) {
  int fd = -1;
  if (CmlOsOpenDevice(&gCmlOs, &controller, &fd) != 0) return -1;
  int rc = -1;
  for (int attempt = 0; attempt < kLockTries && rc != 0; ++attempt) {
    if (attempt > 0) CmlOsGetPort().sleepMicroseconds(kLockPauseUs);
    rc = lockRequest(c, controller, &fd, true, timeoutMs);
  }
  (void)CmlOsCloseDevice(&gCmlOs, fd);  // the call's result stands
  return rc;
}

[[nodiscard]] int CmlBeskReleaseConfigLock(CmlBeskContext *c, CmlAddress controller) {
  int fd = -1;
  if (CmlOsOpenDevice(&gCmlOs, &controller, &fd) != 0) return -1;
  int rc = lockRequest(c, controller, &fd, false, 0);
  (void)CmlOsCloseDevice(&gCmlOs, fd);  // the call's result stands
  return rc;
}

void CmlBeskReleaseConfigLockAfter(CmlBeskContext *c, CmlAddress controller, int rc) {
  CmlFirstFailure failure;
  if (rc != 0) failure.note();
  (void)CmlBeskReleaseConfigLock(c, controller);  // the lock lapses by itself
  (void)failure.result();  // puts the failed work's record back; the caller keeps rc
}

int CmlBeskSetDiagTriggerContinuous(CmlBeskContext *c, CmlAddress a) { return triggerWord(c, a, 0, 0x8000); }
int CmlBeskSetDiagTriggerOnce(CmlBeskContext *c, CmlAddress a) { return triggerWord(c, a, 0x8000, 0); }
int CmlBeskDisableDiagDriveErrTrigger(CmlBeskContext *c, CmlAddress a) { return triggerWord(c, a, 0, 4); }
int CmlBeskEnableDiagDriveErrTrigger(CmlBeskContext *c, CmlAddress a) { return triggerWord(c, a, 4, 0); }
int CmlBeskDisableDiagFwAssertTrigger(CmlBeskContext *c, CmlAddress a) { return triggerWord(c, a, 0, 2); }
int CmlBeskEnableDiagFwAssertTrigger(CmlBeskContext *c, CmlAddress a) { return triggerWord(c, a, 2, 0); }
int CmlBeskDisableDiagCtlResetTrigger(CmlBeskContext *c, CmlAddress a) { return triggerWord(c, a, 0, 1); }
int CmlBeskEnableDiagCtlResetTrigger(CmlBeskContext *c, CmlAddress a) { return triggerWord(c, a, 1, 0); }
int CmlBeskDisableWriteCache(CmlBeskContext *c, CmlAddress u) { return unitCacheBits(c, u, 0, 4); }
int CmlBeskEnableWriteCache(CmlBeskContext *c, CmlAddress u) { return unitCacheBits(c, u, 4, 0); }
int CmlBeskDisableReadCache(CmlBeskContext *c, CmlAddress u) { return readCache(c, u, true, true); }
int CmlBeskEnableBasicReadCache(CmlBeskContext *c, CmlAddress u) { return readCache(c, u, false, true); }
int CmlBeskEnableIntelligentReadCache(CmlBeskContext *c, CmlAddress u) { return readCache(c, u, false, false); }

int CmlBeskSetVerifyRate(CmlBeskContext *c, CmlAddress a, const int32_t *rate, bool *leftSet) {
  return setRate(c, a, rate, 6, 14, leftSet);
}
int CmlBeskSetRebuildRate(CmlBeskContext *c, CmlAddress a, const int32_t *rate, bool *leftSet) {
  return setRate(c, a, rate, 5, 13, leftSet);
}

[[nodiscard]] int CmlBeskSetSpinupsAllowed(CmlBeskContext *c, CmlAddress a, uint32_t drives) {
  uint32_t ports = 0;
  if (CmlBeskGetPortCount(c, a, &ports) != 0) return -1;
  if (drives < 1 || drives > ports) return refuse(kCmlApiBadSpinups);
  return setCtrl(c, a, 0x403, 7, drives);
}

int CmlBeskGetCompatLevel(CmlBeskContext *c, CmlAddress a, uint32_t *o) { return get(c, a, 0x402, 11, 4, o); }
int CmlBeskGetControllerMemory(CmlBeskContext *c, CmlAddress a, uint32_t *o) { return get(c, a, 0x402, 10, 4, o); }

[[nodiscard]] int CmlBeskGetCtrlParam402x21(CmlBeskContext *c, CmlAddress a, uint8_t *out8) {
  return CmlBeskGetParam(c, a, out8, 8, 0x402, 21, 8);
}

[[nodiscard]] int CmlBeskRaid6Supported(CmlBeskContext *c, CmlAddress controller) {
  uint8_t features[8] = {};
  if (CmlBeskGetCtrlParam402x21(c, controller, features) != 0) return -1;
  if (!(features[0] & 2)) {
    CmlRecordApiError(kCmlApiNotSupported);
    return -1;
  }
  return 0;
}

int CmlBeskGetPortCount(CmlBeskContext *c, CmlAddress a, uint32_t *o) { return get(c, a, 0x403, 3, 1, o); }
int CmlBeskGetSpinupPolicy(CmlBeskContext *c, CmlAddress a, uint32_t *o) { return get(c, a, 0x403, 7, 1, o); }
int CmlBeskGetSpinupStaggerTime(CmlBeskContext *c, CmlAddress a, uint32_t *o) { return get(c, a, 0x403, 8, 1, o); }

[[nodiscard]] int CmlBeskGetDriveCoercionFactor(CmlBeskContext *c, CmlAddress a, uint32_t *gigabytes) {
  uint64_t v = 0;
  if (readValue(c, a, 0x403, 21, 8, &v) != 0) return -1;
  *gigabytes = static_cast<uint32_t>(v / 1000000000ull);
  return 0;
}

int CmlBeskGetAutoRebuildPolicy(CmlBeskContext *c, CmlAddress a, uint8_t *o) { return get(c, a, 0x403, 28, 1, o); }
int CmlBeskGetControllerByte42(CmlBeskContext *c, CmlAddress a, uint32_t *o) { return get(c, a, 0x403, 42, 1, o); }
int CmlBeskGetRebuildRate(CmlBeskContext *c, CmlAddress a, int32_t *r) { return getRate(c, a, 5, r); }
int CmlBeskGetVerifyRate(CmlBeskContext *c, CmlAddress a, int32_t *r) { return getRate(c, a, 6, r); }
int CmlBeskGetTaskParam8(CmlBeskContext *c, CmlAddress a, uint32_t *o) { return get(c, a, 0x840C, 8, 2, o); }
int CmlBeskGetSelftestMask(CmlBeskContext *c, CmlAddress a, uint32_t *o) { return get(c, a, 0x840C, 9, 2, o); }
int CmlBeskGetRebuildLowLatency(CmlBeskContext *c, CmlAddress a, uint32_t *o) { return nonzero(c, a, 13, o); }
int CmlBeskGetVerifyLowLatency(CmlBeskContext *c, CmlAddress a, uint32_t *o) { return nonzero(c, a, 14, o); }
int CmlBeskGetDriveCount(CmlBeskContext *c, CmlAddress a, uint32_t *o) { return get(c, a, 2, 2, 2, o); }
int CmlBeskGetUnitTableWord(CmlBeskContext *c, CmlAddress a, uint32_t *o) { return get(c, a, 3, 2, 2, o); }
int CmlBeskGetUnitQueuing(CmlBeskContext *c, CmlAddress u, uint8_t *o) { return getUnit(c, u, 20, o); }
int CmlBeskGetUnitVolumeCount(CmlBeskContext *c, CmlAddress u, uint32_t *o) { return getUnit(c, u, 16, o); }

[[nodiscard]] int CmlBeskGetWriteCacheState(CmlBeskContext *c, CmlAddress u, uint8_t *out) {
  uint8_t flags = 0;
  if (getUnit(c, u, 13, &flags) != 0) return -1;
  *out = flags & 4 ? 1 : 0;
  return 0;
}

[[nodiscard]] int CmlBeskGetReadCacheMode(CmlBeskContext *c, CmlAddress u, uint8_t *out) {
  uint8_t flags = 0, mode = 0;
  if (getUnit(c, u, 13, &flags) != 0) return -1;
  if (flags & 1) {
    *out = 0;
    return 0;
  }
  if (getUnit(c, u, 29, &mode) != 0) return -1;
  *out = mode & 0x20 ? 1 : 2;
  return 0;
}

[[nodiscard]] int CmlBeskGetUnitCapacity(CmlBeskContext *c, CmlAddress u, uint64_t *out) {
  if (u.b[3] == 1) return getUnit(c, u, 12, out);
  auto d = std::unique_ptr<CmlUnitDescriptor>(new (std::nothrow) CmlUnitDescriptor);
  if (!d) return refuse(kCmlApiNoMemory);
  const CmlUnitRecord *r = nullptr;
  if (CmlBeskReadUnitDescriptor(c, u, d.get()) != 0 || CmlBeskFindUnitRecord(c, u, d.get(), &r) != 0) return -1;
  uint64_t value = r->capacity;
  // A migrating unit's halves: the source has the unit's capacity, the
  // destination its own parameter.
  if (d->record[0].kind == 0x20 && u.b[3] == 2) {
    if (u.b[5] == 0 && getUnit(c, u, 12, &value) != 0) return -1;
    if (u.b[5] == 1 && getUnit(c, u, 19, &value) != 0) return -1;
  }
  if (r->kind == 0xFF) return refuse(kCmlApiCapacityFailed);
  *out = value;
  return 0;
}
