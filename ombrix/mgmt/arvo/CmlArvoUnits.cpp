#include "ombrix/mgmt/arvo/CmlArvoUnits.h"

#include <cstdlib>

#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"

namespace {

constexpr uint32_t kApiDescriptor = 13;
constexpr uint32_t kApiUnitStatus = 16;
constexpr uint32_t kApiDriveFromUnit = 18;
constexpr uint32_t kApiDriveList = 19;
constexpr uint32_t kApiWriteCache = 42;
constexpr uint32_t kApiNoUnitMember = 43;
constexpr uint32_t kApiNoSubunits = 44;
constexpr uint32_t kApiDriveListNoUnit = 61;
constexpr uint32_t kApiPortEmpty = 62;

constexpr uint8_t kOpGetParam = 0x52, kOpSetParam = 0x53;

int refuse(uint32_t api) {
  CmlRecordApiError(api);
  return -1;
}

CmlAddress controllerOf(CmlAddress a) {
  a.b[0] = kCmlAddrController;
  return a;
}

uint16_t unitTable(CmlAddress a) { return static_cast<uint16_t>(0x300 + a.b[4]); }
uint16_t portTable(CmlAddress a) { return static_cast<uint16_t>(0x200 + a.b[2]); }
uint8_t depthOf(CmlAddress a) { return a.b[3]; }

uint32_t le32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

[[nodiscard]] int paramCommand(CmlAddress a, uint8_t opcode, uint16_t table, uint8_t param, uint8_t size, void *value,
                 uint8_t unitByte, bool set) {
  auto *rec = static_cast<uint8_t *>(std::calloc(1, size_t{size} + sizeof(CmlArvoParamRecord)));
  if (!rec) return refuse(kCmlApiNoMemory);
  const CmlArvoParamRecord head{table, param, size};
  CmlCopyBytes(rec, &head, sizeof head);
  if (set) CmlCopyBytes(rec + sizeof head, value, size);
  CmlArvoPacket p;
  CmlFillBytes(&p, 0, sizeof p);
  p.opcode = opcode;
  p.size = 4;
  p.unit = unitByte;
  p.count = 1;
  const int rc = CmlArvoExchange(a, &p, rec, size + sizeof head, kCmlArvoRequestCommand);
  if (rc == 0 && !set) CmlCopyBytes(value, rec + sizeof head, size);
  std::free(rec);
  return rc;
}

// A text parameter into a zeroed buffer of `capacity` bytes, trimmed.
[[nodiscard]] int text(CmlArvoContext *c, CmlAddress a, uint16_t table, uint8_t param, uint8_t size, char *out, size_t capacity) {
  CmlFillBytes(out, 0, capacity);
  char local[64] = {};
  if (CmlArvoGetParam(c, a, table, param, size, local, 0) != 0) return -1;
  CmlCopyBytes(out, local, size < capacity ? size : capacity - 1);
  (void)CmlTrimWhitespace(out);  // fails only for null
  return 0;
}

CmlAddressList128 emptyList() {
  CmlAddressList128 l;
  CmlFillBytes(&l, 0xFF, sizeof l);
  l.count = 0;
  return l;
}

// The whole descriptor of the address's unit (depth 1), read into a
// zeroed 512-byte buffer.
[[nodiscard]] int wholeDescriptor(CmlArvoContext *c, CmlAddress a, uint8_t *out512) {
  CmlAddress top;
  if (CmlMakeUnitAddress(a.b[1], 255, a.b[4], 255, 255, &top) != 0) return -1;
  return CmlArvoGetUnitDescriptor(c, top, out512);
}

[[nodiscard]] int makeDrive(CmlAddress a, uint8_t port, CmlAddressList128 *l) {
  if (l->count >= 128) return 0;
  return CmlMakeDriveAddress(a.b[1], port, &l->entry[l->count++]);
}

}  // namespace

// ---- transport ----

[[nodiscard]] int CmlArvoExchange(CmlAddress address, CmlArvoPacket *packet, void *data, uint32_t length, uint8_t request) {
  CmlAddress a = controllerOf(address);
  int fd = -1;
  if (CmlOsOpenDevice(&gCmlOs, &a, &fd) != 0) return -1;
  const int rc = CmlOsLegacyDriverCommand(&gCmlOs, &fd, packet, data, length, request);
  (void)CmlOsCloseDevice(&gCmlOs, fd);  // the call's result stands
  return rc == 0 ? 0 : -1;
}

[[nodiscard]] int CmlArvoGetParam(CmlArvoContext *, CmlAddress a, uint16_t table, uint8_t param, uint8_t size, void *out,
                    uint8_t unitByte) {
  return paramCommand(a, kOpGetParam, table, param, size, out, unitByte, false);
}

[[nodiscard]] int CmlArvoSetParam(CmlArvoContext *, CmlAddress a, uint16_t table, uint8_t param, uint8_t size, const void *value,
                    uint8_t unitByte) {
  return paramCommand(a, kOpSetParam, table, param, size, const_cast<void *>(value), unitByte, true);
}

// ---- controller, ports and drives ----

[[nodiscard]] int CmlArvoGetPortCount(CmlArvoContext *c, CmlAddress a, uint32_t *out) {
  uint8_t n = 0;
  if (CmlArvoGetParam(c, a, 0x403, 3, 1, &n, 0) != 0) return -1;
  *out = n;
  return 0;
}

int CmlArvoGetMonitorVersion(CmlArvoContext *c, CmlAddress a, char *t) { return text(c, a, 0x402, 2, 16, t, 32); }
int CmlArvoGetFirmwareVersion(CmlArvoContext *c, CmlAddress a, char *t) { return text(c, a, 0x402, 3, 16, t, 32); }
int CmlArvoGetBiosVersion(CmlArvoContext *c, CmlAddress a, char *t) { return text(c, a, 0x402, 4, 16, t, 32); }
int CmlArvoGetPcbVersion(CmlArvoContext *c, CmlAddress a, char *t) { return text(c, a, 0x402, 5, 8, t, 32); }
int CmlArvoGetAchipVersion(CmlArvoContext *c, CmlAddress a, char *t) { return text(c, a, 0x402, 6, 8, t, 32); }
int CmlArvoGetPchipVersion(CmlArvoContext *c, CmlAddress a, char *t) { return text(c, a, 0x402, 7, 8, t, 32); }
int CmlArvoGetModel(CmlArvoContext *c, CmlAddress a, char *t) { return text(c, a, 0x402, 8, 16, t, 64); }
int CmlArvoGetSerialNumber(CmlArvoContext *c, CmlAddress a, char *t) { return text(c, a, 0x402, 9, 20, t, 32); }

[[nodiscard]] int CmlArvoSetSerialNumber(CmlArvoContext *c, CmlAddress a, const char *text20) {
  char v[20] = {};
  for (size_t i = 0; i < sizeof v && text20[i]; ++i) v[i] = text20[i];
  return CmlArvoSetParam(c, a, 0x402, 9, 20, v, 0);
}

[[nodiscard]] int CmlArvoGetMemorySize(CmlArvoContext *c, CmlAddress a, uint32_t *out) {
  uint32_t v = 0;
  if (CmlArvoGetParam(c, a, 0x402, 10, 4, &v, 0) != 0) return -1;
  *out = v;
  return 0;
}

[[nodiscard]] int CmlArvoGetUnitSummaryValue(CmlArvoContext *c, CmlAddress a, int32_t *out) {
  uint16_t v = 0;
  if (CmlArvoGetParam(c, a, 3, 2, 2, &v, 0) != 0) return -1;
  *out = v;
  return 0;
}

[[nodiscard]] int CmlArvoGetPortSummaryValue(CmlArvoContext *c, CmlAddress a, int32_t *out) {
  uint16_t v = 0;
  if (CmlArvoGetParam(c, a, 2, 2, 2, &v, 0) != 0) return -1;
  *out = v;
  return 0;
}

[[nodiscard]] int CmlArvoGetPortStatus(CmlArvoContext *c, CmlAddress d, uint8_t *out) {
  if (d.b[2] == 255) {
    *out = 0;
    return 0;
  }
  if (d.b[2] >= 16) return refuse(kCmlApiBadPort);
  uint8_t table[16] = {};
  if (CmlArvoGetParam(c, d, 2, 3, 16, table, 0) != 0) return -1;
  *out = table[d.b[2]];
  return 0;
}

[[nodiscard]] int CmlArvoPortHasDrive(CmlArvoContext *c, CmlAddress controller, uint8_t port) {
  CmlAddress p;
  if (CmlMakePortAddress(controller.b[1], port, &p) != 0) return -1;
  uint8_t s = 0;
  if (CmlArvoGetPortStatus(c, p, &s) != 0) return -1;
  return s != 0 && s != 1 ? 1 : 0;
}

[[nodiscard]] int CmlArvoGetDriveList(CmlArvoContext *c, CmlAddress a, CmlAddressList128 *out) {
  uint8_t table[16] = {};
  if (CmlArvoGetParam(c, a, 2, 3, 16, table, 0) != 0) return -1;
  CmlAddressList128 l = emptyList();
  for (uint8_t p = 0; p < 16; ++p)
    if (table[p] != 0 && table[p] != 1 && makeDrive(a, p, &l) != 0) return -1;
  CmlCopyBytes(out, &l, sizeof l);
  return 0;
}

[[nodiscard]] int CmlArvoGetPortList(CmlArvoContext *c, CmlAddress a, CmlAddressList128 *out) {
  uint32_t n = 0;
  if (CmlArvoGetPortCount(c, a, &n) != 0) return -1;
  CmlAddressList128 l = emptyList();
  for (uint32_t p = 0; p < n && p < 16; ++p)
    if (CmlMakePortAddress(a.b[1], p, &l.entry[l.count++]) != 0) return -1;
  CmlCopyBytes(out, &l, sizeof l);
  return 0;
}

[[nodiscard]] int CmlArvoGetDriveCapacity(CmlArvoContext *c, CmlAddress d, uint64_t *sectors) {
  uint32_t v = 0;
  if (CmlArvoGetParam(c, d, portTable(d), 2, 4, &v, 0) != 0) return -1;
  *sectors = v;
  return 0;
}

int CmlArvoGetDriveModel(CmlArvoContext *c, CmlAddress d, char *t) { return text(c, d, portTable(d), 3, 40, t, 64); }
[[nodiscard]] int CmlArvoGetDriveSerialNumber(CmlArvoContext *c, CmlAddress d, char *t) {
  return text(c, d, portTable(d), 4, 20, t, 32);
}
[[nodiscard]] int CmlArvoGetDriveFirmwareVersion(CmlArvoContext *c, CmlAddress d, char *t) {
  return text(c, d, portTable(d), 14, 8, t, 32);
}

// ---- unit descriptor and queries ----

[[nodiscard]] int CmlArvoGetUnitDescriptor(CmlArvoContext *c, CmlAddress u, uint8_t *out512) {
  if (CmlArvoRequireUnit(c, u, kCmlApiBadUnit) != 0) return -1;
  uint16_t length = 0;
  if (CmlArvoGetParam(c, u, unitTable(u), 5, 2, &length, 0) != 0) return -1;
  length = static_cast<uint16_t>(length - 3);
  // A longer descriptor cannot be read whole and is refused, never cut.
  if (length > kCmlArvoDescriptorMax || length > kCmlArvoDescriptorReadable) return refuse(kApiDescriptor);
  uint8_t d[kCmlArvoDescriptorMax] = {};
  if (CmlArvoGetParam(c, u, unitTable(u), 6, static_cast<uint8_t>(length), d, 0) != 0) return -1;
  if (depthOf(u) <= 1) {
    CmlCopyBytes(out512, d, sizeof d);
    return 0;
  }
  const uint8_t type = d[1], i = u.b[5];
  switch (type) {
    case 0: case 1: case 2: case 5:
      if (depthOf(u) != 2 || i >= d[0] || 12 + 12 * size_t{i} + 12 > sizeof d) return refuse(kApiDescriptor);
      CmlCopyBytes(out512, d + 12 + 12 * i, 12);
      return 0;
    case 6: {
      if (i >= d[0] || i >= 10 || 24 + 36 * size_t{i} + 36 > sizeof d) return refuse(kApiDescriptor);
      const uint8_t *block = d + 24 + 36 * i;
      if (depthOf(u) == 2) {
        CmlCopyBytes(out512, block, 36);
        return 0;
      }
      if (depthOf(u) == 3 && u.b[6] < 2) {
        CmlCopyBytes(out512, block + 12 + 12 * u.b[6], 12);
        return 0;
      }
      return refuse(kApiDescriptor);
    }
    default:
      return refuse(kApiDescriptor);
  }
}

uint8_t CmlArvoFoldStatus(uint8_t raw) {
  if (raw >= 0xFC) return 0xFF;
  if (raw >= 0xF8) return 0xFB;
  if (raw >= 0xF4 && raw <= 0xF7) return 0xF7;
  if (raw >= 0xEC && raw <= 0xEF) return 0xEF;
  if (raw >= 0xDC && raw <= 0xDF) return 0xDF;
  if (raw == 0) return 0;
  return 0x11;
}

[[nodiscard]] int CmlArvoGetRawUnitStatus(CmlArvoContext *c, CmlAddress u, uint8_t *out) {
  if (depthOf(u) <= 1) {
    uint8_t table[64] = {};
    if (u.b[4] >= 16) return refuse(kCmlApiBadUnit);
    if (CmlArvoGetParam(c, u, 3, 3, 16, table, 0) != 0) return -1;
    *out = table[u.b[4]];
    return 0;
  }
  uint8_t d[kCmlArvoDescriptorMax];
  if (wholeDescriptor(c, u, d) != 0) return -1;
  const uint16_t bitmap = le16(d + 3);
  const uint8_t i = u.b[5];
  switch (d[1]) {
    case 0: case 1: case 2: case 5:
      if (depthOf(u) != 2) return refuse(kApiNoUnitMember);
      *out = i < 16 && (bitmap >> i & 1) ? 0xEF : 0xFF;
      return 0;
    case 6:
      if (depthOf(u) == 2 && i < 10) {
        *out = d[14 + i];
        return 0;
      }
      if (depthOf(u) == 3 && i < 8 && u.b[6] < 2) {
        *out = bitmap >> (2 * i + u.b[6]) & 1 ? 0xEF : 0xFF;
        return 0;
      }
      return refuse(kApiUnitStatus);
    default:
      return refuse(kApiUnitStatus);
  }
}

[[nodiscard]] int CmlArvoGetUnitStatus(CmlArvoContext *c, CmlAddress u, uint8_t *out) {
  uint8_t raw = 0;
  if (CmlArvoGetRawUnitStatus(c, u, &raw) != 0) return -1;
  *out = CmlArvoFoldStatus(raw);
  return 0;
}

[[nodiscard]] int CmlArvoGetUnitStatusFlags(CmlArvoContext *c, CmlAddress u, uint8_t *out) {
  uint8_t raw = 0;
  if (CmlArvoGetRawUnitStatus(c, u, &raw) != 0) return -1;
  *out = raw & 0x7F;
  return 0;
}

[[nodiscard]] int CmlArvoUnitExists(CmlArvoContext *c, CmlAddress controller, uint8_t unit) {
  CmlAddress u;
  if (CmlMakeUnitAddress(controller.b[1], 255, unit, 255, 255, &u) != 0) return -1;
  // A status that cannot be read says nothing of the unit.
  uint8_t raw = 0;
  if (CmlArvoGetRawUnitStatus(c, u, &raw) != 0) return -1;
  return CmlArvoFoldStatus(raw) != 0 ? 1 : 0;
}

[[nodiscard]] int CmlArvoRequireUnit(CmlArvoContext *c, CmlAddress u, uint32_t missingApiCode) {
  if (u.b[4] >= 16) return refuse(missingApiCode);
  const int exists = CmlArvoUnitExists(c, u, u.b[4]);
  if (exists < 0) return -1;
  return exists ? 0 : refuse(missingApiCode);
}

[[nodiscard]] int CmlArvoGetUnitList(CmlArvoContext *c, CmlAddress a, CmlAddressList128 *out) {
  uint8_t table[64] = {};
  if (CmlArvoGetParam(c, a, 3, 3, 16, table, 0) != 0) return -1;
  CmlAddressList128 l = emptyList();
  for (uint8_t n = 0; n < 16; ++n)
    if (CmlArvoFoldStatus(table[n]) != 0 && CmlMakeUnitAddress(a.b[1], 255, n, 255, 255, &l.entry[l.count++]) != 0)
      return -1;
  CmlCopyBytes(out, &l, sizeof l);
  return 0;
}

[[nodiscard]] int CmlArvoGetSubunitList(CmlArvoContext *c, CmlAddress u, CmlAddressList128 *out) {
  uint8_t d[kCmlArvoDescriptorMax];
  if (CmlArvoGetUnitDescriptor(c, u, d) != 0) return -1;
  // A member has no level below it, whatever its entry's first byte holds.
  if (depthOf(u) != 1 && depthOf(u) != 2) return refuse(kApiNoSubunits);
  CmlAddressList128 l = emptyList();
  for (uint8_t i = 0; i < d[0] && l.count < 128; ++i) {
    const int made = depthOf(u) == 1 ? CmlMakeUnitAddress(u.b[1], 255, u.b[4], i, 255, &l.entry[l.count++])
                                     : CmlMakeUnitAddress(u.b[1], 255, u.b[4], u.b[5], i, &l.entry[l.count++]);
    if (made != 0) return -1;
  }
  CmlCopyBytes(out, &l, sizeof l);
  return 0;
}

[[nodiscard]] int CmlArvoGetSubunitCount(CmlArvoContext *c, CmlAddress u, uint32_t *out) {
  uint8_t d[kCmlArvoDescriptorMax];
  if (CmlArvoGetUnitDescriptor(c, u, d) != 0) return -1;
  *out = d[0];
  return 0;
}

[[nodiscard]] int CmlArvoGetUnitType(CmlArvoContext *c, CmlAddress u, uint32_t *out) {
  uint8_t d[kCmlArvoDescriptorMax];
  if (CmlArvoGetUnitDescriptor(c, u, d) != 0) return -1;
  *out = d[1];
  return 0;
}

[[nodiscard]] int CmlArvoGetUnitCapacity(CmlArvoContext *c, CmlAddress u, uint64_t *out) {
  uint8_t d[kCmlArvoDescriptorMax];
  if (CmlArvoGetUnitDescriptor(c, u, d) != 0) return -1;
  *out = le32(d + 8);
  return 0;
}

[[nodiscard]] int CmlArvoGetUnitStripeSize(CmlArvoContext *c, CmlAddress u, uint32_t *kb) {
  uint8_t d[kCmlArvoDescriptorMax];
  if (CmlArvoGetUnitDescriptor(c, u, d) != 0) return -1;
  uint32_t type = 0;
  if (CmlArvoGetUnitType(c, u, &type) != 0) return -1;
  // A unit without stripes has no stripe size: refused as on the Besk
  // generations, never answered with a size of -1.
  if ((type != 0 && type != 5 && type != 6) || d[2] < 1 || d[2] > 32) return refuse(kCmlApiBadStripeConfig);
  *kb = 1u << (d[2] - 1);
  return 0;
}

[[nodiscard]] int CmlArvoGetUnitDriveList(CmlArvoContext *c, CmlAddress u, CmlAddressList128 *out) {
  if (CmlArvoRequireUnit(c, u, kApiDriveListNoUnit) != 0) return -1;
  uint8_t d[kCmlArvoDescriptorMax];
  if (CmlArvoGetUnitDescriptor(c, u, d) != 0) return -1;
  CmlAddressList128 l = emptyList();
  switch (d[1]) {
    case 12: case 13: case 14: case 15:
      if (makeDrive(u, d[2], &l) != 0) return -1;
      break;
    case 0: case 1: case 2: case 5:
      for (size_t m = 0; m < d[0] && 12 + 12 * m + 12 <= sizeof d; ++m)
        if (makeDrive(u, d[12 + 12 * m + 2], &l) != 0) return -1;
      break;
    case 6:
      for (size_t s = 0; s < d[0] && s < 10 && 24 + 36 * s + 36 <= sizeof d; ++s)
        for (size_t m = 0; m < 2; ++m)
          if (makeDrive(u, d[24 + 36 * s + 12 + 12 * m + 2], &l) != 0) return -1;
      break;
    default:
      return refuse(kApiDriveList);
  }
  CmlCopyBytes(out, &l, sizeof l);
  return 0;
}

[[nodiscard]] int CmlArvoGetDriveUnitAddress(CmlArvoContext *c, CmlAddress drive, CmlAddress *out) {
  CmlAddress a;
  CmlFillBytes(a.b, 0xFF, sizeof a.b);
  a.b[0] = kCmlAddrUnit;
  const int present = CmlArvoPortHasDrive(c, drive, drive.b[2]);
  if (present < 0) return -1;
  if (present == 0) return refuse(kApiPortEmpty);
  uint8_t unit = 0;
  if (CmlArvoGetParam(c, drive, portTable(drive), 11, 1, &unit, 0) != 0) return -1;
  if (unit == 0xFF) {
    *out = a;
    return 0;
  }
  CmlAddress top;
  if (CmlMakeUnitAddress(drive.b[1], 255, unit, 255, 255, &top) != 0) return -1;
  uint8_t d[kCmlArvoDescriptorMax];
  if (CmlArvoGetUnitDescriptor(c, top, d) != 0) return -1;
  const uint8_t port = drive.b[2];
  switch (d[1]) {
    case 12: case 13: case 15:
      *out = top;
      return 0;
    case 0: case 1: case 2: case 5:
      for (uint8_t m = 0; m < d[0] && 12 + 12 * size_t{m} + 12 <= sizeof d; ++m)
        if (d[12 + 12 * m + 2] == port) return CmlMakeUnitAddress(drive.b[1], 255, unit, m, 255, out);
      return refuse(kApiDriveFromUnit);
    case 6:
      for (uint8_t s = 0; s < d[0] && s < 10; ++s)
        for (uint8_t m = 0; m < 2; ++m)
          if (d[24 + 36 * s + 12 + 12 * m + 2] == port) return CmlMakeUnitAddress(drive.b[1], 255, unit, s, m, out);
      return refuse(kApiDriveFromUnit);
    default:
      *out = a;
      return 0;
  }
}

[[nodiscard]] int CmlArvoGetUnitPercentComplete(CmlArvoContext *c, CmlAddress u, uint32_t *out) {
  uint32_t type = 0;
  if (CmlArvoGetUnitType(c, u, &type) != 0) return -1;
  if (type == 1 || type == 2 || type == 5) {
    uint8_t tenths[16] = {};
    if (depthOf(u) > 2 || (depthOf(u) == 2 && u.b[5] >= 8)) return refuse(kCmlApiPercentFailed);
    if (CmlArvoGetParam(c, u, 0x406, 2, 16, tenths, u.b[4]) != 0) return -1;
    *out = le16(tenths + (depthOf(u) == 2 ? 2 * u.b[5] : 0)) / 10u;
    return 0;
  }
  if (type != 6) return refuse(kCmlApiPercentFailed);
  CmlAddressList128 subs;
  if (CmlArvoGetSubunitList(c, u, &subs) != 0) return -1;
  uint32_t sum = 0;
  bool busy = false;
  for (uint32_t i = 0; i < subs.count; ++i) {
    uint8_t s = 0;
    uint32_t p = 100;
    if (CmlArvoGetUnitStatus(c, subs.entry[i], &s) == 0 && (s == 0xFB || s == 0xF7 || s == 0xDF)) {
      // A sub-unit block reads as a RAID 1: its own share of the table.
      uint8_t tenths[16] = {};
      if (CmlArvoGetParam(c, u, 0x406, 2, 16, tenths, u.b[4]) != 0) return -1;
      p = le16(tenths + 2 * subs.entry[i].b[5]) / 10u;
      busy = true;
    }
    sum += p;
  }
  *out = busy && subs.count ? sum / subs.count : 0;
  return 0;
}

namespace {

[[nodiscard]] int cacheType(CmlArvoContext *c, CmlAddress u) {
  uint32_t type = 0;
  if (CmlArvoGetUnitType(c, u, &type) != 0) return -1;
  if (type == 12 || type == 13) return refuse(kApiWriteCache);
  return 0;
}

}  // namespace

[[nodiscard]] int CmlArvoGetWriteCacheState(CmlArvoContext *c, CmlAddress u, uint8_t *out) {
  if (cacheType(c, u) != 0) return -1;
  uint8_t v = 0;
  if (CmlArvoGetParam(c, u, unitTable(u), 7, 1, &v, 0) != 0) return -1;
  *out = v;
  return 0;
}

[[nodiscard]] int CmlArvoEnableWriteCache(CmlArvoContext *c, CmlAddress u) {
  if (cacheType(c, u) != 0) return -1;
  const uint8_t on = 1;
  return CmlArvoSetParam(c, u, unitTable(u), 7, 1, &on, 0);
}

[[nodiscard]] int CmlArvoDisableWriteCache(CmlArvoContext *c, CmlAddress u) {
  if (cacheType(c, u) != 0) return -1;
  const uint8_t off = 0;
  return CmlArvoSetParam(c, u, unitTable(u), 7, 1, &off, 0);
}
