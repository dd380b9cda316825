#include "ombrix/mgmt/arvo/CmlArvoConfig.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ombrix/mgmt/arvo/CmlArvoUnits.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/mgmt/msg/CmlMsg.h"
#include "ombrix/mgmt/os/CmlOs.h"

namespace {

enum : uint32_t {
  kApiPortInUse = 23,
  kApiScanInvalidPort = 24,
  kApiConfigNotSupported = 25,
  kApiDriveCount = 26,
  kApiStripe = 27,
  kApiNotSameController = 28,
  kApiDuplicateDrive = 29,
  kApiCreatePortEmpty = 30,
  kApiDriveInOtherUnit = 31,
  kApiInvalidConfig = 33,
  kApiNoDrives = 36,
  kApiImportNotSame = 38,
  kApiImportPortEmpty = 39,
  kApiDriveError = 40,
  kApiDriveInUse = 41,
  kApiRateInvalid = 45,
  kApiRemovePortEmpty = 46,
  kApiPortBusy = 47,
  kApiRemoveInvalid = 48,
  kApiUnitOk = 49,
  kApiUnitRebuilding = 50,
  kApiRebuildInvalid = 52,
  kApiReplacementInvalid = 53,
  kApiReplacementSmall = 54,
  kApiNoSuchUnit = 59,
  kApiNotRebuilding = 64,
  kApiImportDuplicate = 65,
  kApiVerifyMode = 72,
  kApiVerifyConfig = 73,
};

constexpr uint64_t kReserve = 2048;  // sectors each RAID member keeps back
constexpr uint32_t kAtaZeroCountBytes = 0x20000;

int refuse(uint32_t api) {
  CmlRecordApiError(api);
  return -1;
}

CmlArvoPacket packet(uint8_t opcode, uint8_t size, uint8_t unit) {
  CmlArvoPacket p;
  CmlFillBytes(&p, 0, sizeof p);
  p.opcode = opcode;
  p.size = size;
  p.unit = unit;
  return p;
}

[[nodiscard]] int send(CmlAddress a, CmlArvoPacket *p, void *data = nullptr, uint32_t length = 0) {
  return CmlArvoExchange(a, p, data, length, kCmlArvoRequestCommand);
}

void put32(uint8_t *p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The numbers come from a unit address already made; one that could not be
// made again stays all 0xFF, which names no unit.
CmlAddress topOf(CmlAddress a) {
  CmlAddress t;
  CmlFillBytes(t.b, 0xFF, sizeof t.b);
  (void)CmlMakeUnitAddress(a.b[1], 255, a.b[4], 255, 255, &t);
  return t;
}

CmlAddressList128 emptyList() {
  CmlAddressList128 l;
  CmlFillBytes(&l, 0xFF, sizeof l);
  l.count = 0;
  return l;
}

bool typeAccepted(uint32_t t) { return t == 0 || t == 2 || t == 5 || t == 6 || t == 12 || t == 13 || t == 15; }

bool countAccepted(uint32_t t, uint32_t n) {
  switch (t) {
    case 0: return n >= 2;
    case 2: return n == 2;
    case 5: return n >= 3;
    case 6: return n >= 4 && n % 2 == 0;
    default: return n == 1;
  }
}

// The length of the descriptor `build` makes for n drives.
uint32_t descriptorLength(uint32_t t, uint32_t n) {
  if (t == 12 || t == 13 || t == 15) return 12;
  return t == 6 ? 24 + 18 * n : 12 + 12 * n;
}

bool stripeAccepted(uint32_t t, uint32_t s) {
  if (t == 0 || t == 6) return s >= 4 && s <= 11;
  if (t == 5) return s == 7;
  return true;
}

// The descriptor of a new unit in `buf` (zeroed); its length, or 0 with
// the failure recorded.
uint32_t build(CmlArvoContext *c, const CmlAddressList128 *drives, uint32_t type, uint32_t stripe, uint8_t *buf) {
  const uint32_t n = drives->count;
  if (type == 12 || type == 13 || type == 15) {
    uint64_t cap = 0;
    if (CmlArvoGetDriveCapacity(c, drives->entry[0], &cap) != 0) return 0;
    buf[1] = static_cast<uint8_t>(type);
    buf[2] = drives->entry[0].b[2];
    put32(buf + 8, static_cast<uint32_t>(cap > 0xFFFFFFFFull ? 0xFFFFFFFFull : cap));
    return 12;
  }
  uint64_t least = UINT64_MAX;
  for (uint32_t i = 0; i < n; ++i) {
    uint64_t cap = 0;
    if (CmlArvoGetDriveCapacity(c, drives->entry[i], &cap) != 0) return 0;
    if (cap < least) least = cap;
  }
  // A drive smaller than the reserve leaves nothing to build on.
  if (least <= kReserve) return refuse(kApiInvalidConfig), 0;
  least -= kReserve;
  const uint32_t data = type == 0 ? n : type == 5 ? n - 1 : type == 6 ? n / 2 : 1;
  uint64_t total = data * least;
  if (total > 0xFFFFFFFFull) total = 0xFFFFFFFFull;
  if (type != 2) total -= total % (uint64_t{data} << stripe);
  const uint32_t share = static_cast<uint32_t>(total / data);
  buf[1] = static_cast<uint8_t>(type);
  buf[2] = static_cast<uint8_t>(type == 2 ? 0 : stripe);
  put32(buf + 8, static_cast<uint32_t>(total));
  if (type != 6) {
    buf[0] = static_cast<uint8_t>(n);
    for (uint32_t i = 0; i < n; ++i) {
      uint8_t *m = buf + 12 + 12 * i;
      m[1] = 12;
      m[2] = drives->entry[i].b[2];
      m[3] = static_cast<uint8_t>(i);
      put32(m + 8, type == 2 ? static_cast<uint32_t>(total) : share);
    }
    return descriptorLength(type, n);
  }
  const uint32_t subs = n / 2;
  buf[0] = static_cast<uint8_t>(subs);
  buf[12] = 0xFF;
  for (int i = 14; i < 24; ++i) buf[i] = 0xFF;
  for (uint32_t s = 0; s < subs; ++s) {
    uint8_t *b = buf + 24 + 36 * s;
    b[0] = 2;
    b[1] = 2;
    put32(b + 8, static_cast<uint32_t>(least));
    for (uint32_t m = 0; m < 2; ++m) {
      uint8_t *e = b + 12 + 12 * m;
      e[1] = 12;
      e[2] = drives->entry[2 * s + m].b[2];
      e[3] = static_cast<uint8_t>(m);
      put32(e + 8, share);
    }
  }
  return descriptorLength(type, n);
}

[[nodiscard]] int tellOs(CmlAddress unit, uint8_t operation) {
  CmlAddress controller = unit;
  controller.b[0] = kCmlAddrController;
  return CmlOsRescanUnit(&gCmlOs, controller, unit, operation);
}

}  // namespace

// ---- controller, ports and drives ----

[[nodiscard]] int CmlArvoScanPort(CmlArvoContext *c, CmlAddress port) {
  uint32_t n = 0;
  if (CmlArvoGetPortCount(c, port, &n) != 0) return -1;
  if (port.b[2] >= n || port.b[2] >= 32) return refuse(kApiScanInvalidPort);
  CmlArvoPacket p = packet(0x06, 3, 0);
  put32(p.fields, 1u << port.b[2]);
  return send(port, &p);
}

[[nodiscard]] int CmlArvoAddDrive(CmlArvoContext *c, CmlAddress port, CmlAddress *drive) {
  const int present = CmlArvoPortHasDrive(c, port, port.b[2]);
  if (present < 0) return -1;
  if (present == 1) return refuse(kApiPortInUse);
  if (CmlArvoScanPort(c, port) != 0) return -1;
  return CmlMakeDriveAddress(port.b[1], port.b[2], drive);
}

namespace {
constexpr uint8_t kRate3[5] = {3, 8, 16, 25, 40};
constexpr uint8_t kRate4[5] = {15, 17, 25, 35, 40};
}  // namespace

[[nodiscard]] int CmlArvoSetTaskRate(CmlArvoContext *c, CmlAddress a, const int32_t *rate) {
  if (*rate < 1 || *rate > 5) return refuse(kApiRateInvalid);
  if (CmlArvoSetParam(c, a, 0x405, 3, 1, &kRate3[*rate - 1], 0) != 0) return -1;
  return CmlArvoSetParam(c, a, 0x405, 4, 1, &kRate4[*rate - 1], 0);
}

[[nodiscard]] int CmlArvoGetTaskRate(CmlArvoContext *c, CmlAddress a, int32_t *rate) {
  uint8_t p3 = 0, p4 = 0;
  if (CmlArvoGetParam(c, a, 0x405, 3, 1, &p3, 0) != 0 || CmlArvoGetParam(c, a, 0x405, 4, 1, &p4, 0) != 0)
    return -1;
  *rate = -1;
  for (int i = 0; i < 5; ++i)
    if (kRate4[i] == p4) *rate = i + 1;
  return 0;
}

namespace {
[[nodiscard]] int mediaScan(CmlAddress a, uint8_t on) {
  CmlArvoPacket p = packet(0x18, 2, 0);
  p.flags = 4;
  p.count = on;
  return send(a, &p);
}
}  // namespace

int CmlArvoStartMediaScan(CmlArvoContext *, CmlAddress a) { return mediaScan(a, 1); }
int CmlArvoStopMediaScan(CmlArvoContext *, CmlAddress a) { return mediaScan(a, 0); }

[[nodiscard]] int CmlArvoSendAtaCommand(CmlArvoContext *, CmlAddress drive, uint8_t mode, uint16_t transfer, uint16_t *features,
                          uint16_t *count, uint16_t *lbaLow, uint16_t *lbaMid, uint16_t *lbaHigh, uint8_t *device,
                          uint8_t *command, void *data, uint32_t capacity) {
  const uint32_t length = *count ? uint32_t{*count} * 512 : kAtaZeroCountBytes;
  if (data && length > capacity) return refuse(kCmlApiBadArgument);
  CmlArvoPacket p = packet(data ? 0xB1 : 0x11, data ? 7 : 5, drive.b[2]);
  p.ata = 0xFF;
  p.flags = mode & 3;
  p.count = data ? transfer : 8;
  uint8_t *f = p.fields;
  CmlCopyBytes(f + 0, features, 2);
  CmlCopyBytes(f + 2, count, 2);
  CmlCopyBytes(f + 4, lbaLow, 2);
  CmlCopyBytes(f + 6, lbaMid, 2);
  CmlCopyBytes(f + 8, lbaHigh, 2);
  f[10] = *device;
  f[11] = *command;
  const int rc = send(drive, &p, data, data ? length : 0);
  CmlCopyBytes(features, f + 0, 2);
  CmlCopyBytes(count, f + 2, 2);
  CmlCopyBytes(lbaLow, f + 4, 2);
  CmlCopyBytes(lbaMid, f + 6, 2);
  CmlCopyBytes(lbaHigh, f + 8, 2);
  *device = f[10];
  *command = f[11];
  return rc;
}

namespace {
[[nodiscard]] int ataRead(CmlArvoContext *c, CmlAddress d, uint8_t *page, uint16_t features, uint16_t mid, uint16_t high,
            uint8_t command) {
  uint16_t count = 1, low = 0;
  uint8_t device = 0;
  return CmlArvoSendAtaCommand(c, d, 1, 13, &features, &count, &low, &mid, &high, &device, &command, page, 512);
}
}  // namespace

[[nodiscard]] int CmlArvoGetDriveIdentifyData(CmlArvoContext *c, CmlAddress d, uint8_t *page) {
  return ataRead(c, d, page, 0, 0, 0, 0xEC);
}
[[nodiscard]] int CmlArvoGetDriveSmartData(CmlArvoContext *c, CmlAddress d, uint8_t *page) {
  return ataRead(c, d, page, 0xD0, 0x4F, 0xC2, 0xB0);
}

// ---- unit tasks ----

[[nodiscard]] int CmlArvoSendUnitTask(CmlArvoContext *, CmlAddress a, uint8_t unit, uint8_t action, uint8_t option,
                        uint8_t subunit) {
  CmlArvoPacket p = packet(0x17, 2, unit);
  p.count = static_cast<uint16_t>(((option & 3) << 6 | (action & 0x3F)) | subunit << 8);
  return send(a, &p);
}

[[nodiscard]] int CmlArvoVerifyUnit(CmlArvoContext *c, CmlAddress u, uint8_t stop) {
  uint32_t type = 0;
  if (CmlGetUnitType(u, &type) != 0) return -1;
  if (type != 1 && type != 2 && type != 5 && type != 6) return refuse(kApiVerifyConfig);
  uint8_t status = 0;
  if (CmlGetUnitStatus(u, &status) != 0) return -1;
  uint8_t action = 0;
  if (stop == 1 && status == 0xFB)
    action = 0x80;
  else if (stop == 0 && status == 0xFF)
    action = 1;
  else
    return refuse(kApiVerifyMode);
  CmlArvoPacket p = packet(0x05, 2, u.b[4]);
  p.count = static_cast<uint16_t>(action << 8);
  if (send(u, &p) != 0) return -1;
  if (stop == 0) return CmlArvoSendUnitTask(c, u, u.b[4], 4, 0, 0);
  return 0;
}

namespace {
[[nodiscard]] int rebuildTask(CmlArvoContext *c, CmlAddress u, uint8_t action) {
  uint8_t status = 0;
  if (CmlArvoGetUnitStatus(c, u, &status) != 0) return -1;
  if (status != 0xDF) return refuse(kApiNotRebuilding);
  return CmlArvoSendUnitTask(c, u, u.b[4], action, 0, 0);
}
}  // namespace

int CmlArvoPauseRebuild(CmlArvoContext *c, CmlAddress u) { return rebuildTask(c, u, 2); }
int CmlArvoResumeRebuild(CmlArvoContext *c, CmlAddress u) { return rebuildTask(c, u, 4); }

[[nodiscard]] int CmlArvoFlushWriteCache(CmlArvoContext *c, CmlAddress u) {
  uint32_t type = 0;
  if (CmlArvoGetUnitType(c, u, &type) != 0) return -1;
  if (type == 12 || type == 13) return refuse(42);
  CmlArvoPacket p = packet(0x0E, 2, u.b[4]);
  return send(u, &p);
}

// ---- unit configuration ----

[[nodiscard]] int CmlArvoCreateUnit(CmlArvoContext *c, const CmlAddressList128 *drives, uint32_t type, uint32_t stripe,
                      int osAware, CmlAddress *unit) {
  if (!drives || static_cast<int32_t>(drives->count) <= 0) return refuse(kApiNoDrives);
  if (drives->count > 16) return refuse(kApiDriveCount);
  if (!typeAccepted(type)) return refuse(kApiConfigNotSupported);
  if (!countAccepted(type, drives->count)) return refuse(kApiDriveCount);
  if (!stripeAccepted(type, stripe)) return refuse(kApiStripe);
  // A unit whose descriptor could not be read back would make every later
  // look at the controller fail (a RAID 10 of more than 12 drives).
  if (descriptorLength(type, drives->count) > kCmlArvoDescriptorReadable) return refuse(kCmlApiBadArgument);
  CmlAddress controller = drives->entry[0];
  controller.b[0] = kCmlAddrController;
  // CBOD units among the drives are released only once every check has
  // passed, right before the create is sent.
  CmlAddress cbods[16];
  uint32_t cbodCount = 0;
  for (uint32_t i = 0; i < drives->count; ++i) {
    const CmlAddress d = drives->entry[i];
    if (d.b[1] != controller.b[1]) return refuse(kApiNotSameController);
    // A drive listed twice is refused at its first entry, before anything
    // about it is read.
    for (uint32_t j = 0; j < drives->count; ++j)
      if (j != i && drives->entry[j].b[2] == d.b[2]) return refuse(kApiDuplicateDrive);
    uint8_t status = 0;
    if (CmlArvoGetPortStatus(c, d, &status) != 0) return -1;
    if (status != 0xFF) return refuse(kApiCreatePortEmpty);
    CmlAddress holder;
    CmlFillBytes(holder.b, 0xFF, sizeof holder.b);
    if (CmlArvoGetDriveUnitAddress(c, d, &holder) != 0) return -1;
    if (holder.b[4] == 0xFF) continue;
    if (holder.b[3] != 1) return refuse(kApiDriveInOtherUnit);
    uint32_t holderType = 0;
    if (CmlArvoGetUnitType(c, holder, &holderType) != 0) return -1;
    if (holderType != 12) return refuse(kApiDriveInOtherUnit);
    cbods[cbodCount++] = holder;
  }
  uint8_t buf[kCmlArvoDescriptorMax] = {};
  const uint32_t length = build(c, drives, type, stripe, buf);
  if (length == 0) return -1;
  // A drive still held by its CBOD unit is not built into another: a
  // deletion that fails ends the create before it is sent.
  for (uint32_t i = 0; i < cbodCount; ++i)
    if (CmlArvoDeleteUnit(c, cbods[i], 0, 0x80) != 0) return -1;
  const uint32_t bufferSize = type == 6 ? 312 : (type == 12 || type == 13 || type == 15) ? 512 : 204;
  CmlArvoPacket p = packet(0x54, 4, 0);
  p.count = static_cast<uint16_t>(length);
  if (send(controller, &p, buf, bufferSize) != 0) return -1;
  CmlAddress made;
  if (CmlMakeUnitAddress(controller.b[1], 255, p.unit, 255, 255, &made) != 0) return -1;
  // A cache that could not be turned on leaves the unit made: it is still
  // read and told of, and the create ends with the enable's failure, kept
  // apart from the others so that its caller can name the setting.
  // A CBOD or spare unit has no write cache: the enable refuses it, an
  // answer that decides nothing.
  CmlErrorRecord enableFailure;
  const bool withoutCache = type == 12 || type == 13;
  const bool cacheEnabled = CmlArvoEnableWriteCache(c, made) == 0 || withoutCache;
  if (!cacheEnabled) CmlGetLastError(&enableFailure);
  // The unit is made: from here on `unit` names it. Flags that cannot be
  // read do not say whether the host sees it, so the host is not told.
  *unit = made;
  uint8_t flags = 0;
  if (CmlArvoGetUnitStatusFlags(c, made, &flags) != 0) {
    if (cacheEnabled) return -1;
    CmlKeepPutBackError();
    gCmlLastError = enableFailure;
    return kCmlCreateUnreadCacheNotEnabled;
  }
  if (osAware && type != 12 && type != 13 && (flags & 1) && tellOs(made, 1) != 0) {
    // The create fails either way, with the OS's error. A unit that could
    // not be deleted again stays named, with the delete's failure kept
    // apart, and the enable's too when the cache was not turned on.
    bool deleted = false;
    CmlPutBackAfterFailure(
        [&] {
          deleted = CmlArvoDeleteUnit(c, made, 0, 0x80) == 0;
          return deleted ? 0 : -1;
        },
        &made);
    if (deleted) {
      CmlFillBytes(unit, 0xFF, sizeof *unit);
      return -1;
    }
    if (cacheEnabled) return kCmlCreateNotPutBack;
    CmlKeepCacheEnableError(enableFailure);
    return kCmlCreateNotPutBackCacheNotEnabled;
  }
  if (!cacheEnabled) {
    gCmlLastError = enableFailure;
    return kCmlCreateCacheNotEnabled;
  }
  return 0;
}

[[nodiscard]] int CmlArvoDeleteUnit(CmlArvoContext *c, CmlAddress u, int osAware, uint8_t mode) {
  if (CmlArvoRequireUnit(c, u, kApiNoSuchUnit) != 0) return -1;
  const CmlAddress top = topOf(u);
  uint32_t type = 0;
  uint8_t flags = 0;
  if (CmlArvoGetUnitType(c, top, &type) != 0 || CmlArvoGetUnitStatusFlags(c, top, &flags) != 0) return -1;
  const bool tell = osAware && type != 12 && type != 13 && (flags & 1);
  // What the notice took from the host is what a unit that stays gets
  // back: nothing of a unit the host did not have.
  CmlAddress controller = top;
  controller.b[0] = kCmlAddrController;
  uint8_t taken = 0;
  if (tell && CmlOsRescanUnitCounted(&gCmlOs, controller, top, kCmlOsHostRemove, &taken) != 0) {
    CmlOsGiveBackUnit(&gCmlOs, controller, top, taken);
    return -1;
  }
  CmlArvoPacket p = packet(0x15, 2, u.b[4]);
  p.count = static_cast<uint16_t>(mode << 8);
  if (send(u, &p) == 0) return 0;
  // The call fails with the refusal either way; a give-back that fails is
  // marked on it.
  CmlOsGiveBackUnit(&gCmlOs, controller, top, taken);
  return -1;
}

[[nodiscard]] int CmlArvoRemoveDrive(CmlArvoContext *c, CmlAddress drive) {
  if (drive.b[2] >= 16) return refuse(kApiRemovePortEmpty);
  const int present = CmlArvoPortHasDrive(c, drive, drive.b[2]);
  if (present < 0) return -1;
  if (present == 0) return refuse(kApiRemovePortEmpty);
  CmlAddress holder;
  CmlFillBytes(holder.b, 0xFF, sizeof holder.b);
  if (CmlArvoGetDriveUnitAddress(c, drive, &holder) != 0) return -1;
  if (holder.b[4] != 0xFF) {
    uint32_t type = 0;
    if (holder.b[3] == 1) {
      if (CmlArvoGetUnitType(c, holder, &type) != 0) return -1;
      if (type != 12 && type != 13 && type != 14) return refuse(kApiPortBusy);
      if (CmlArvoDeleteUnit(c, holder, 0, 0) != 0) return -1;
    } else {
      uint8_t entry[kCmlArvoDescriptorMax];
      if (CmlArvoGetUnitDescriptor(c, holder, entry) != 0) return -1;
      if (entry[1] != 12 && entry[1] != 14) return refuse(kApiPortBusy);
      CmlAddress parent = holder;
      parent.b[3 + holder.b[3]] = 0xFF;  // the last level of the address
      parent.b[3] = static_cast<uint8_t>(holder.b[3] - 1);
      uint8_t parentDesc[kCmlArvoDescriptorMax];
      if (CmlArvoGetUnitDescriptor(c, parent, parentDesc) != 0) return -1;
      const uint8_t parentType = parentDesc[1];
      if (parentType != 1 && parentType != 2 && parentType != 5) return refuse(kApiRemoveInvalid);
      uint8_t parentStatus = 0;
      if (CmlArvoGetUnitStatus(c, parent, &parentStatus) != 0) return -1;
      if (parentStatus != 0xFF && parentStatus != 0xFB && parentStatus != 0xF7) {
        uint8_t own = 0;
        if (CmlArvoGetUnitStatus(c, holder, &own) != 0) return -1;
        // A good member of a unit that is not healthy stays.
        if (own == 0xFF) return refuse(kApiRemoveInvalid);
      }
    }
  }
  CmlArvoPacket p = packet(0x0A, 2, 0);
  p.count = static_cast<uint16_t>(drive.b[2] << 8);
  return send(drive, &p);
}

[[nodiscard]] int CmlArvoRebuildUnit(CmlArvoContext *c, CmlAddress u, const CmlAddressList128 *drives, uint8_t ignoreEcc) {
  if (!drives || drives->count == 0) return refuse(kApiNoDrives);
  uint8_t status = 0;
  if (CmlArvoGetUnitStatus(c, u, &status) != 0) return -1;
  if (status == 0xFF) return refuse(kApiUnitOk);
  uint8_t d[kCmlArvoDescriptorMax];
  if (CmlArvoGetUnitDescriptor(c, topOf(u), d) != 0) return -1;
  CmlAddress target = topOf(u);
  uint8_t memberIndex = 0, subunit = 0, subunitMember = 0;
  const uint16_t bitmap = static_cast<uint16_t>(d[3] | d[4] << 8);
  switch (d[1]) {
    case 1: case 2: case 5: {
      if (status == 0xDF) return refuse(kApiUnitRebuilding);
      int bit = -1;
      for (int i = 0; i < 16 && bit < 0; ++i)
        if (bitmap >> i & 1) bit = i;
      if (bit < 0) return refuse(kApiUnitOk);
      memberIndex = static_cast<uint8_t>(bit);
      break;
    }
    case 6: {
      int found = -1;
      bool rebuilding = false;
      for (int s = 0; s < d[0] && s < 10 && found < 0; ++s) {
        if ((d[14 + s] | 3) == 0xEF) found = s;
        if ((d[14 + s] | 3) == 0xDF) rebuilding = true;
      }
      if (found < 0) return refuse(rebuilding ? kApiUnitRebuilding : kApiUnitOk);
      const uint8_t *block = d + 24 + 36 * found;
      const uint16_t own = static_cast<uint16_t>(block[3] | block[4] << 8);
      int bit = -1;
      for (int j = 0; j < block[0] && j < 16 && bit < 0; ++j)
        if (own >> j & 1) bit = j;
      if (bit < 0) return refuse(kApiUnitOk);
      memberIndex = static_cast<uint8_t>(bit + found * block[0]);
      subunitMember = static_cast<uint8_t>(bit);
      subunit = static_cast<uint8_t>(found);
      if (CmlMakeUnitAddress(u.b[1], 255, u.b[4], subunit, 255, &target) != 0) return -1;
      break;
    }
    default:
      return refuse(kApiRebuildInvalid);
  }
  // The replacement: a drive of a unit must be a whole CBOD or spare; a
  // free drive becomes a CBOD, but only once it is known to be large
  // enough, so that a refused rebuild leaves it free.
  const CmlAddress replacementDrive = drives->entry[0];
  CmlAddress replacement;
  CmlFillBytes(replacement.b, 0xFF, sizeof replacement.b);
  if (CmlArvoGetDriveUnitAddress(c, replacementDrive, &replacement) != 0) return -1;
  // The member the rebuild is for, holding a good drive already: the unit
  // took it as its replacement and the start of that rebuild was refused.
  // It needs only the start.
  const bool ownMember = replacement.b[4] == u.b[4] && replacement.b[3] > 1;
  const bool sameMember = d[1] == 6 ? replacement.b[5] == subunit && replacement.b[6] == subunitMember
                                    : replacement.b[5] == memberIndex;
  if (ownMember && sameMember) {
    uint8_t port = 0;
    if (CmlArvoGetPortStatus(c, replacementDrive, &port) != 0) return -1;
    if ((port & 0x81) != 0x81) return refuse(kApiReplacementInvalid);
    return CmlArvoSendUnitTask(c, u, u.b[4], 4, ignoreEcc ? 3 : 2, subunit);
  }
  if (replacement.b[4] != 0xFF) {
    if (replacement.b[3] != 1) return refuse(kApiReplacementInvalid);
    uint32_t type = 0;
    if (CmlArvoGetUnitType(c, replacement, &type) != 0) return -1;
    if (type != 12 && type != 13) return refuse(kApiReplacementInvalid);
  }
  uint64_t have = 0;
  if (CmlArvoGetDriveCapacity(c, replacementDrive, &have) != 0) return -1;
  CmlAddressList128 members;
  if (CmlArvoGetUnitDriveList(c, target, &members) != 0) return -1;
  uint64_t least = UINT64_MAX;
  for (uint32_t i = 0; i < members.count; ++i) {
    if (members.entry[i].b[2] == 0xFF) continue;
    CmlAddress holder;
    uint64_t share = 0;
    if (CmlArvoGetDriveUnitAddress(c, members.entry[i], &holder) != 0 || CmlGetUnitCapacity(holder, &share) != 0)
      return -1;
    if (share < least) least = share;
  }
  if (have < kReserve || have - kReserve < least) return refuse(kApiReplacementSmall);
  const bool made = replacement.b[4] == 0xFF;
  if (made) {
    CmlAddressList128 one = emptyList();
    one.entry[one.count++] = replacementDrive;
    if (CmlArvoCreateUnit(c, &one, 12, 0, 0, &replacement) != 0) {
      // A CBOD made whose reading back failed is deleted again too.
      if (replacement.b[4] != 0xFF)
        CmlPutBackAfterFailure([&] { return CmlArvoDeleteUnit(c, replacement, 0, 0x80); }, &replacement);
      return -1;
    }
  }
  CmlArvoPacket p = packet(0x09, 2, u.b[4]);
  p.count = static_cast<uint16_t>(replacement.b[4] | memberIndex << 8);
  if (send(u, &p) != 0) {
    // The CBOD made of the free drive is deleted again, so that the drive
    // is free as before; one that cannot be stays, and the failure says so,
    // naming that CBOD.
    if (made) CmlPutBackAfterFailure([&] { return CmlArvoDeleteUnit(c, replacement, 0, 0x80); }, &replacement);
    return -1;
  }
  if (CmlArvoSendUnitTask(c, u, u.b[4], 4, ignoreEcc ? 3 : 2, subunit) == 0) return 0;
  // No command takes a replacement back: the drive stays the unit's,
  // waiting for its rebuild, and the refusal says so.
  gCmlLastError.flags |= kCmlErrLeftSet;
  return -1;
}

[[nodiscard]] int CmlArvoImportUnit(CmlArvoContext *c, const CmlAddressList128 *drives, int osAware, CmlAddressList128 *units,
                                    CmlAddressList128 *unread) {
  if (unread != nullptr) *unread = emptyList();
  if (!drives || static_cast<int32_t>(drives->count) <= 0) return refuse(kApiNoDrives);
  if (drives->count > 16) return refuse(kApiImportDuplicate);
  CmlAddress controller = drives->entry[0];
  controller.b[0] = kCmlAddrController;
  CmlAddressList128 before;
  if (CmlArvoGetUnitList(c, controller, &before) != 0) return -1;
  // Every drive is checked before the first command goes.
  for (uint32_t i = 0; i < drives->count; ++i) {
    const CmlAddress d = drives->entry[i];
    if (d.b[1] != controller.b[1]) return refuse(kApiImportNotSame);
    for (uint32_t j = 0; j < drives->count; ++j)
      if (j != i && drives->entry[j].b[2] == d.b[2]) return refuse(kApiImportDuplicate);
    uint8_t status = 0;
    if (CmlArvoGetPortStatus(c, d, &status) != 0) return -1;
    if (!(status & 0x80)) return refuse(kApiImportPortEmpty);
    if (!(status & 1)) return refuse(kApiDriveError);
    CmlAddress holder;
    CmlFillBytes(holder.b, 0xFF, sizeof holder.b);
    if (CmlArvoGetDriveUnitAddress(c, d, &holder) != 0) return -1;
    if (holder.b[4] != 0xFF) return refuse(kApiDriveInUse);
  }
  for (uint32_t i = 0; i < drives->count; ++i) {
    CmlArvoPacket p = packet(0x07, 3, 0);
    put32(p.fields, 1u << drives->entry[i].b[2]);
    if (send(controller, &p) != 0) return -1;
  }
  CmlAddressList128 after;
  if (CmlArvoGetUnitList(c, controller, &after) != 0) return -1;
  CmlFirstFailure failure;
  CmlAddressList128 fresh = emptyList(), missed = emptyList();
  for (uint32_t i = 0; i < after.count; ++i) {
    bool old = false;
    for (uint32_t j = 0; j < before.count; ++j) old = old || before.entry[j].b[4] == after.entry[i].b[4];
    if (old) continue;
    fresh.entry[fresh.count++] = after.entry[i];
    if (!osAware) continue;
    // The flags say whether the host sees the unit: flags that cannot be
    // read tell it nothing. A unit the host could not be told of stays
    // made, is named as unread, and the import fails with the first error.
    uint8_t flags = 0;
    if (CmlArvoGetUnitStatusFlags(c, after.entry[i], &flags) != 0 ||
        ((flags & 1) && tellOs(after.entry[i], 1) != 0)) {
      failure.note();
      missed.entry[missed.count++] = after.entry[i];
    }
  }
  CmlCopyBytes(units, &fresh, sizeof fresh);
  if (unread != nullptr) *unread = missed;
  return failure.result();
}

// ---- controller ----

int CmlArvoCommit(CmlArvoContext *, CmlAddress) { return 0; }
int CmlArvoCheckImage(CmlArvoContext *, CmlAddress, const uint8_t *, uint32_t) { return 0; }

[[nodiscard]] int CmlArvoGetErrorLog(CmlArvoContext *, CmlAddress a, uint8_t *buffer32k) {
  CmlArvoPacket p = packet(0x59, 4, 0);
  p.count = 2;
  return send(a, &p, buffer32k, 32768);
}

[[nodiscard]] int CmlArvoDownloadFirmware(CmlArvoContext *, CmlAddress a, const uint8_t *image, uint32_t length) {
  if (!image || length == 0) return refuse(kCmlApiBadArgument);
  auto *copy = static_cast<uint8_t *>(std::malloc(length));
  if (!copy) return refuse(kCmlApiNoMemory);
  CmlCopyBytes(copy, image, length);
  CmlArvoPacket p = packet(0x56, 4, 0);
  p.count = 8;
  int rc = send(a, &p, copy, length);
  std::free(copy);
  if (rc != 0) {
    CmlErrorRecord e;
    CmlGetLastError(&e);
    if ((e.flags & (kCmlErrArvo | kCmlErrFirmware)) && e.firmwareCode == 0x231) rc = 0;
  }
  return rc;
}

[[nodiscard]] int CmlArvoGetEvent(CmlArvoContext *, CmlAddress a, uint8_t *report369) {
  uint8_t r[369] = {};
  uint8_t value[2] = {};
  CmlArvoPacket p = packet(0x5C, 4, 0);
  if (CmlArvoExchange(a, &p, value, 2, kCmlArvoRequestEvent) != 0) return -1;
  const uint8_t code = value[0], param = value[1];
  r[8] = code;
  const char *text = CmlMsgGetText(&gCmlMsgRing, 15, code, "", 0);
  // A code without a text: severity 0 and no description, never a
  // severity below 0.
  if (text[0] >= '0' && text[0] <= '9') {
    r[10] = static_cast<uint8_t>(text[0] - '0');
    char *desc = reinterpret_cast<char *>(r + 113);
    std::snprintf(desc, 256, "%s", text + 1);
    size_t len = std::strlen(desc);
    if (len > 0 && desc[len - 1] == '#') {
      std::snprintf(desc + len, 256 - len, "%u", param);
      const int n = std::snprintf(reinterpret_cast<char *>(r + 14), 98, "%u", param);
      r[13] = static_cast<uint8_t>(n);
      len = std::strlen(desc);
    }
    r[112] = static_cast<uint8_t>(len);
  }
  CmlCopyBytes(report369, r, sizeof r);
  return 0;
}

[[nodiscard]] int CmlArvoRescanController(CmlArvoContext *c, CmlAddress a, int osAware, CmlAddressList128 *units,
                            CmlAddressList128 *drives, CmlAddressList128 *unread,
                            CmlRescanFailures *failures) {
  *unread = emptyList();
  // A port or unit that cannot be read is passed over and the rescan goes
  // on with the others; it fails in the end with the first failure.
  // Without the port list it ends at once, named.
  CmlRescanFailureLog failure(failures);
  CmlAddressList128 ports;
  if (CmlArvoGetPortList(c, a, &ports) != 0) {
    failure.note(kCmlRescanLists, a);
    return failure.result();
  }
  CmlAddressList128 fresh = emptyList(), found = emptyList(), left = emptyList(), missed = emptyList();
  for (uint32_t i = 0; i < ports.count; ++i) {
    uint8_t status = 1;
    if (CmlArvoGetPortStatus(c, ports.entry[i], &status) != 0) {
      failure.note(kCmlRescanPortRead, ports.entry[i]);
      continue;
    }
    if (status != 0) continue;
    CmlAddress d;
    if (CmlArvoAddDrive(c, ports.entry[i], &d) != 0) {
      failure.note(kCmlRescanDriveAdd, ports.entry[i]);
      continue;
    }
    if (CmlArvoGetPortStatus(c, d, &status) != 0) {
      failure.note(kCmlRescanPortRead, ports.entry[i]);
      continue;
    }
    if (status == 0xFF) fresh.entry[fresh.count++] = d;
  }
  // A drive is left over when no new unit holds it; where an import or a
  // new unit's drives failed, the rescan fails and the drives it put on
  // their ports that no unit is known to hold are named so.
  for (uint32_t i = 0; i < fresh.count; ++i) {
    CmlAddressList128 one = emptyList(), got = emptyList(), gotUnread = emptyList();
    one.entry[one.count++] = fresh.entry[i];
    if (CmlArvoImportUnit(c, &one, osAware, &got, &gotUnread) != 0) {
      failure.note(kCmlRescanImport, a);
    }
    if (got.count > 0) found.entry[found.count++] = got.entry[0];
    if (gotUnread.count > 0) missed.entry[missed.count++] = gotUnread.entry[0];
  }
  CmlAddressList128 held = emptyList();
  for (uint32_t u = 0; u < found.count; ++u) {
    CmlAddressList128 members;
    if (CmlArvoGetUnitDriveList(c, found.entry[u], &members) != 0) {
      failure.note(kCmlRescanNewUnits, a);
      continue;
    }
    for (uint32_t m = 0; m < members.count && held.count < 128; ++m) held.entry[held.count++] = members.entry[m];
  }
  for (uint32_t i = 0; i < fresh.count; ++i) {
    bool inUnit = false;
    for (uint32_t m = 0; m < held.count; ++m) inUnit = inUnit || held.entry[m].b[2] == fresh.entry[i].b[2];
    if (!inUnit) left.entry[left.count++] = fresh.entry[i];
  }
  CmlCopyBytes(units, &found, sizeof found);
  CmlCopyBytes(drives, &left, sizeof left);
  CmlCopyBytes(unread, &missed, sizeof missed);
  return failure.result();
}
