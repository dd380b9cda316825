#include "ombrix/mgmt/besk/CmlBeskUnitQueries.h"

#include <memory>

#include "ombrix/mgmt/besk/CmlBeskAccess.h"
#include "ombrix/mgmt/besk/CmlBeskUnitParams.h"
#include "ombrix/mgmt/core/CmlFrame.h"

using namespace cmlbesk;

namespace {

int refuse(uint32_t apiCode) {
  CmlRecordApiError(apiCode);
  return -1;
}

// 0 when the unit of the address is there; -1 with "no unit", or with the
// transport's error when the presence table cannot be read.
[[nodiscard]] int requireUnit(CmlBeskContext *c, CmlAddress a) {
  uint8_t present = 0;
  if (CmlBeskIsUnitPresent(c, a, a.b[4], &present) != 0) return -1;
  return present ? 0 : refuse(kCmlApiNoUnit);
}

uint8_t depthOf(CmlAddress a) { return a.b[3]; }

// The address one level down with index i, or false at the deepest level.
bool childAddress(CmlAddress a, uint8_t i, CmlAddress *out) {
  uint8_t depth = depthOf(a);
  if (depth < 1 || depth >= 4) return false;
  a.b[3] = static_cast<uint8_t>(depth + 1);
  a.b[3 + depth + 1] = i;
  *out = a;
  return true;
}

// The address one level up.
CmlAddress parentAddress(CmlAddress a) {
  uint8_t depth = depthOf(a);
  if (depth > 1 && depth <= 4) {
    a.b[3 + depth] = 0xFF;
    a.b[3] = static_cast<uint8_t>(depth - 1);
  }
  return a;
}

CmlAddress asUnit(CmlAddress a) {
  a.b[0] = kCmlAddrUnit;
  return a;
}

// The descriptor on the heap (3900 bytes is a lot for recursive queries).
struct Descriptor {
  std::unique_ptr<CmlUnitDescriptor> d{new (std::nothrow) CmlUnitDescriptor};
};

// Reads the descriptor of the address's unit and finds the address's record.
[[nodiscard]] int readAndFind(CmlBeskContext *c, CmlAddress a, Descriptor *buf, const CmlUnitRecord **r) {
  if (!buf->d) return refuse(kCmlApiNoMemory);
  if (CmlBeskReadUnitDescriptor(c, a, buf->d.get()) != 0) return -1;
  return CmlBeskFindUnitRecord(c, a, buf->d.get(), r) == 0 ? 0 : -1;
}

uint32_t percentOf(uint16_t progress) { return (progress & 0x7FFFu) * 100 / 1024; }

bool listedType(uint32_t t) {
  switch (t) {
    case 0: case 1: case 2: case 5: case 7: case 11: case 13: case 15: case 32:
      return true;
    default:
      return false;
  }
}

bool busy(uint8_t status) {
  return status == kCmlUnitVerifying || status == kCmlUnitInitializing || status == kCmlUnitRebuilding;
}

bool oneOf(uint8_t v, std::initializer_list<uint8_t> set) {
  for (uint8_t x : set)
    if (v == x) return true;
  return false;
}

// The roll-up of a sub-unit's status into the unit's: recovering,
// inoperable, degraded (an undetermined sub-unit counts as degraded),
// rebuilding, verifying, initializing, migrating, OK.
uint8_t rollUp(uint8_t r, uint8_t s) {
  if (r == kCmlUnitUndetermined) r = s;
  switch (s) {
    case kCmlUnitRebuilding:
      return oneOf(r, {0xEF, 0, 0xBF}) ? r : 0xDF;
    case kCmlUnitInitializing:
      return oneOf(r, {0xFB, 0xDF, 0xEF, 0, 0xBF}) ? r : 0xF7;
    case kCmlUnitVerifying:
      return oneOf(r, {0xDF, 0xEF, 0, 0xBF}) ? r : 0xFB;
    case kCmlUnitDegraded:
    case kCmlUnitUndetermined:
      return oneOf(r, {0, 0xBF}) ? r : 0xEF;
    case kCmlUnitMigrating:
      return oneOf(r, {0xF7, 0xFB, 0xDF, 0xEF, 0, 0xBF}) ? r : 0xAF;
    case kCmlUnitRecovering:
      return 0xBF;
    case kCmlUnitInoperable:
      return r == 0xBF ? r : 0;
    case kCmlUnitOk:
      return r;
    default:
      return kCmlUnitUndetermined;
  }
}

// The header-block record a parity address names, in its unit's descriptor:
// 0 found, 1 not there, -1 when the descriptor cannot be read.
[[nodiscard]] int parityRecord(CmlBeskContext *c, CmlAddress a, Descriptor *buf, const CmlUnitRecord **r) {
  if (!buf->d) return refuse(kCmlApiNoMemory);
  if (CmlBeskReadUnitDescriptor(c, asUnit(a), buf->d.get()) != 0) return -1;
  return CmlBeskGetHeaderRecord(c, a, &buf->d->record[0], r) == 0 ? 0 : 1;
}

// A drive member below the unit whose parent record has kind 7.
[[nodiscard]] int raid6Parent(CmlBeskContext *c, CmlAddress a, uint32_t t, Descriptor *buf, const CmlUnitRecord **parent) {
  *parent = nullptr;
  if (t != 12 || depthOf(a) <= 1) return 0;
  if (readAndFind(c, parentAddress(a), buf, parent) != 0) return -1;
  if ((*parent)->kind != 7) *parent = nullptr;
  return 0;
}

}  // namespace

[[nodiscard]] int CmlBeskReadUnitDescriptor(CmlBeskContext *c, CmlAddress a, CmlUnitDescriptor *out) {
  if (int rc = requireUnit(c, a)) return rc;
  auto local = std::unique_ptr<CmlUnitDescriptor>(new (std::nothrow) CmlUnitDescriptor);
  if (!local) return refuse(kCmlApiNoMemory);
  CmlFillBytes(local.get(), 0xFF, sizeof *local);
  uint16_t count = 0;
  uint8_t recordSize = 0;
  if (getUnit(c, a, 9, &count) != 0 || getUnit(c, a, 10, &recordSize) != 0) return -1;
  uint32_t size = uint32_t{count} * recordSize;
  if (size > sizeof *local) size = sizeof *local;
  // Only the bytes read are cleared first: the rest stays 0xFF.
  if (CmlBeskGetParam(c, asController(a), local.get(), size, unitTable(a), 11, size) != 0) return -1;
  const uint32_t endMark = uint32_t{count} * 20;
  if (endMark + 4 <= sizeof *local) CmlFillBytes(reinterpret_cast<uint8_t *>(local.get()) + endMark, 0xFF, 4);
  CmlCopyBytes(out, local.get(), sizeof *out);
  return 0;
}

[[nodiscard]] int CmlBeskCheckUnitDescriptor(CmlBeskContext *c, CmlAddress a) {
  Descriptor buf;
  const CmlUnitRecord *r = nullptr;
  return readAndFind(c, a, &buf, &r);
}

namespace {

// The type of the address's record `r` in its unit's descriptor `d`, read
// already: the sub-units' records are in the same descriptor.
[[nodiscard]] int typeIn(CmlBeskContext *c, CmlAddress a, const CmlUnitDescriptor *d, const CmlUnitRecord *r,
                         uint32_t *type) {
  uint32_t t = r->kind;
  CmlAddress sub;
  if (t == 0 && depthOf(a) != 0 && childAddress(a, 0, &sub)) {
    // The top of RAID 10 and RAID 50 is told by its first sub-unit.
    const CmlUnitRecord *s = nullptr;
    if (CmlBeskFindUnitRecord(c, sub, d, &s) != 0) return -1;
    t = s->kind == 1 || s->kind == 2 ? 6 : s->kind == 5 ? 8 : 0;
  }
  *type = t;
  return 0;
}

}  // namespace

[[nodiscard]] int CmlBeskGetUnitType(CmlBeskContext *c, CmlAddress a, uint32_t *type) {
  Descriptor buf;
  const CmlUnitRecord *r = nullptr;
  if (readAndFind(c, a, &buf, &r) != 0) return -1;
  return typeIn(c, a, buf.d.get(), r, type);
}

[[nodiscard]] int CmlBeskSubunitExists(CmlBeskContext *c, CmlAddress a, uint8_t index) {
  CmlAddress sub;
  if (!childAddress(a, index, &sub)) return 0;
  Descriptor buf;
  if (!buf.d) return refuse(kCmlApiNoMemory);
  if (CmlBeskReadUnitDescriptor(c, a, buf.d.get()) != 0) return -1;
  const CmlUnitRecord *r = nullptr;
  return CmlBeskFindUnitRecord(c, sub, buf.d.get(), &r) == 0 ? 1 : 0;
}

[[nodiscard]] int CmlBeskParityExists(CmlBeskContext *c, CmlAddress a, uint8_t index) {
  CmlAddress p;
  CmlBeskMakeParityAddress(c, a, index, &p);
  Descriptor buf;
  const CmlUnitRecord *r = nullptr;
  // A descriptor that cannot be read says nothing of the parity record.
  const int found = parityRecord(c, p, &buf, &r);
  return found < 0 ? -1 : found == 0 ? 1 : 0;
}

[[nodiscard]] int CmlBeskGetSubunitList(CmlBeskContext *c, CmlAddress a, CmlAddressList128 *out) {
  CmlFillBytes(out, 0xFF, sizeof *out);
  out->count = 0;
  // A descriptor that cannot be read ends the list with its error, not as
  // the last sub-unit.
  for (uint8_t i = 0; i < 64; ++i) {
    const int exists = CmlBeskSubunitExists(c, a, i);
    if (exists < 0) return -1;
    if (exists == 0) break;
    childAddress(a, i, &out->entry[out->count++]);
  }
  return 0;
}

namespace {

// The number of entries of a list the operation fills.
[[nodiscard]] int listCount(int (*fill)(CmlBeskContext *, CmlAddress, CmlAddressList128 *), CmlBeskContext *c, CmlAddress a,
              uint32_t *out) {
  CmlAddressList128 list;
  if (fill(c, a, &list) != 0) return -1;
  *out = list.count;
  return 0;
}

}  // namespace

[[nodiscard]] int CmlBeskGetSubunitCount(CmlBeskContext *c, CmlAddress a, uint32_t *out) {
  return listCount(CmlBeskGetSubunitList, c, a, out);
}

[[nodiscard]] int CmlBeskGetUnitStripeSize(CmlBeskContext *c, CmlAddress a, uint32_t *out) {
  uint32_t t = 0;
  if (CmlBeskGetUnitType(c, a, &t) != 0) return -1;
  if (t != 0 && t != 5 && t != 6 && t != 7 && t != 8) return refuse(kCmlApiBadStripeConfig);
  Descriptor buf;
  if (!buf.d) return refuse(kCmlApiNoMemory);
  if (CmlBeskReadUnitDescriptor(c, a, buf.d.get()) != 0) return -1;
  const CmlUnitRecord *r = nullptr, *next = nullptr;
  if (CmlBeskFindUnitRecordPair(c, a, buf.d.get(), &r, &next) != 0) return -1;
  // RAID 50 keeps its stripe in its first RAID 5 sub-unit.
  if (t == 8) r = next;
  // A stripe code of 0 (or one beyond a 32-bit size) names no size.
  if (!r || r->stripe == 0 || r->stripe > 32) return refuse(kCmlApiBadStripeConfig);
  *out = 1u << (r->stripe - 1);
  return 0;
}

[[nodiscard]] int CmlBeskGetParityStatus(CmlBeskContext *c, CmlAddress a, uint8_t *out) {
  Descriptor buf;
  const CmlUnitRecord *r = nullptr;
  if (parityRecord(c, a, &buf, &r) != 0) return -1;
  *out = r->kind == 7 || r->kind == 0x30 ? r->status : kCmlUnitUndetermined;
  return 0;
}

namespace {

// The sub-units of the address, from its unit's descriptor `d`, read
// already: the list CmlBeskGetSubunitList gives, without reading the
// descriptor again for each entry.
void subunitsIn(CmlBeskContext *c, CmlAddress a, const CmlUnitDescriptor *d, CmlAddressList128 *out) {
  CmlFillBytes(out, 0xFF, sizeof *out);
  out->count = 0;
  for (uint8_t i = 0; i < 64; ++i) {
    CmlAddress sub;
    if (!childAddress(a, i, &sub)) break;
    const CmlUnitRecord *r = nullptr;
    if (CmlBeskFindUnitRecord(c, sub, d, &r) != 0) break;
    out->entry[out->count++] = sub;
  }
}

// The status of the address whose record `r` is in its unit's descriptor
// `d`: the sub-units of RAID 10 and RAID 50, and a member's parent, are
// records of the same descriptor.
[[nodiscard]] int statusIn(CmlBeskContext *c, CmlAddress a, const CmlUnitDescriptor *d, const CmlUnitRecord *r,
                           uint8_t *out) {
  uint32_t t = 0;
  if (typeIn(c, a, d, r, &t) != 0) return -1;
  if (depthOf(a) > 1 && t == 12) {
    const uint8_t member = r->status == 0 ? kCmlUnitDegraded : r->status;
    if (member != kCmlUnitOk) {
      *out = member;
      return 0;
    }
    const uint8_t index = a.b[3 + depthOf(a)];
    const CmlUnitRecord *parent = nullptr;
    if (CmlBeskFindUnitRecord(c, parentAddress(a), d, &parent) != 0) return -1;
    if (parent->kind == 7) return CmlBeskGetRaid6MemberStatus(c, a, out, parent);
    const bool affected = oneOf(parent->status, {0xEF, 0xDF, 0xBF, 0}) && parent->port == index;
    *out = affected ? kCmlUnitDegraded : kCmlUnitOk;
    return 0;
  }
  if (t == 6 || t == 8) {
    CmlAddressList128 subs;
    subunitsIn(c, a, d, &subs);
    uint8_t rolled = kCmlUnitUndetermined;
    for (uint32_t i = 0; i < subs.count; ++i) {
      const CmlUnitRecord *sr = nullptr;
      if (CmlBeskFindUnitRecord(c, subs.entry[i], d, &sr) != 0) return -1;
      uint8_t s = 0;
      if (statusIn(c, subs.entry[i], d, sr, &s) != 0) return -1;
      rolled = rollUp(rolled, s);
      if (rolled == kCmlUnitRecovering) break;
    }
    *out = rolled;
    return 0;
  }
  *out = r->kind == 0xFF ? kCmlUnitUndetermined : r->status;
  return 0;
}

}  // namespace

[[nodiscard]] int CmlBeskGetUnitStatus(CmlBeskContext *c, CmlAddress a, uint8_t *out) {
  if (a.b[0] == kCmlAddrParity) return CmlBeskGetParityStatus(c, a, out);
  // The unit's descriptor is read once: the type, the record, its parent's
  // record and its sub-units' records all come from it.
  Descriptor buf;
  const CmlUnitRecord *r = nullptr;
  if (readAndFind(c, a, &buf, &r) != 0) return -1;
  return statusIn(c, a, buf.d.get(), r, out);
}

[[nodiscard]] int CmlBeskGetParityPercentComplete(CmlBeskContext *c, CmlAddress a, uint32_t *out) {
  Descriptor buf;
  const CmlUnitRecord *r = nullptr;
  if (parityRecord(c, a, &buf, &r) != 0) return -1;
  if ((r->kind != 7 && r->kind != 0x30) || (r->progress & 0x7FFF) > 1024) return refuse(kCmlApiPercentFailed);
  *out = percentOf(r->progress);
  return 0;
}

namespace {

// The task percentage of the address whose record `r` is in its unit's
// descriptor `d`, read already (see statusIn).
[[nodiscard]] int percentIn(CmlBeskContext *c, CmlAddress a, const CmlUnitDescriptor *d, const CmlUnitRecord *r,
                            uint32_t *out) {
  uint32_t t = 0;
  if (typeIn(c, a, d, r, &t) != 0) return -1;
  if (listedType(t)) {
    if (r->kind == 0xFF || (r->progress & 0x7FFF) > 1024) return refuse(kCmlApiPercentFailed);
    *out = percentOf(r->progress);
    return 0;
  }
  if (t == 6 || t == 8) {
    CmlAddressList128 subs;
    subunitsIn(c, a, d, &subs);
    // Without sub-units there is nothing to average.
    if (subs.count == 0) return refuse(kCmlApiPercentConfig);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < subs.count; ++i) {
      const CmlUnitRecord *sr = nullptr;
      if (CmlBeskFindUnitRecord(c, subs.entry[i], d, &sr) != 0) return -1;
      uint8_t s = 0;
      if (statusIn(c, subs.entry[i], d, sr, &s) != 0) return -1;
      uint32_t p = 100;
      if (busy(s) && percentIn(c, subs.entry[i], d, sr, &p) != 0) return -1;
      sum += p;
    }
    *out = sum / subs.count;
    return 0;
  }
  // A member of a RAID 6 unit: its parent's record, in the same descriptor.
  if (t == 12 && depthOf(a) > 1) {
    const CmlUnitRecord *parent = nullptr;
    if (CmlBeskFindUnitRecord(c, parentAddress(a), d, &parent) != 0) return -1;
    if (parent->kind == 7) return CmlBeskGetRecordRebuildPercent(c, a, out, parent);
  }
  return refuse(kCmlApiPercentConfig);
}

}  // namespace

[[nodiscard]] int CmlBeskGetUnitPercentComplete(CmlBeskContext *c, CmlAddress a, uint32_t *out) {
  if (a.b[0] == kCmlAddrParity) return CmlBeskGetParityPercentComplete(c, a, out);
  // The type, the record and those of the sub-units come from one read of
  // the descriptor.
  Descriptor buf;
  const CmlUnitRecord *r = nullptr;
  if (readAndFind(c, a, &buf, &r) != 0) return -1;
  return percentIn(c, a, buf.d.get(), r, out);
}

[[nodiscard]] int CmlBeskGetParityTaskRunning(CmlBeskContext *c, CmlAddress a, uint8_t *out) {
  Descriptor buf;
  const CmlUnitRecord *r = nullptr;
  if (parityRecord(c, a, &buf, &r) != 0) return -1;
  if (r->kind == 0xFF) return refuse(kCmlApiTaskInfoFailed);
  *out = static_cast<uint8_t>(r->progress >> 15);
  return 0;
}

[[nodiscard]] int CmlBeskGetUnitTaskRunning(CmlBeskContext *c, CmlAddress a, uint8_t *out) {
  if (a.b[0] == kCmlAddrParity) return CmlBeskGetParityTaskRunning(c, a, out);
  uint32_t t = 0;
  if (CmlBeskGetUnitType(c, a, &t) != 0) return -1;
  Descriptor buf;
  const CmlUnitRecord *r = nullptr;
  if (listedType(t)) {
    if (readAndFind(c, a, &buf, &r) != 0) return -1;
    if (r->kind == 0xFF) return refuse(kCmlApiTaskInfoFailed);
    *out = static_cast<uint8_t>(r->progress >> 15);
    return 0;
  }
  if (t == 6 || t == 8) {
    CmlAddressList128 subs;
    if (CmlBeskGetSubunitList(c, a, &subs) != 0) return -1;
    uint8_t running = 0;
    for (uint32_t i = 0; i < subs.count && !running; ++i) {
      uint8_t s = 0;
      if (CmlBeskGetUnitStatus(c, subs.entry[i], &s) != 0) return -1;
      if (busy(s) && CmlBeskGetUnitTaskRunning(c, subs.entry[i], &running) != 0) return -1;
    }
    *out = running;
    return 0;
  }
  if (raid6Parent(c, a, t, &buf, &r) != 0) return -1;
  if (r) return CmlBeskGetRecordTaskRunning(c, a, out, r);
  return refuse(kCmlApiTaskInfoConfig);
}

[[nodiscard]] int CmlBeskGetUnitInitialized(CmlBeskContext *c, CmlAddress a, uint8_t *out) {
  uint32_t t = 0;
  if (CmlBeskGetUnitType(c, a, &t) != 0) return -1;
  if (listedType(t)) {
    Descriptor buf;
    const CmlUnitRecord *r = nullptr;
    if (readAndFind(c, a, &buf, &r) != 0) return -1;
    if (r->kind == 0xFF) return refuse(kCmlApiInitInfoFailed);
    *out = static_cast<uint8_t>(r->flags >> 7);
    return 0;
  }
  if (t == 6 || t == 8) {
    CmlAddressList128 subs;
    if (CmlBeskGetSubunitList(c, a, &subs) != 0) return -1;
    uint8_t initialized = 1;
    for (uint32_t i = 0; i < subs.count && initialized == 1; ++i) {
      uint8_t s = 0;
      if (CmlBeskGetUnitStatus(c, subs.entry[i], &s) != 0) return -1;
      if (CmlBeskGetUnitInitialized(c, subs.entry[i], &initialized) != 0) return -1;
    }
    *out = initialized;
    return 0;
  }
  return refuse(kCmlApiInitInfoConfig);
}

[[nodiscard]] int CmlBeskGetParityList(CmlBeskContext *c, CmlAddress a, CmlAddressList128 *out) {
  uint32_t t = 0;
  if (CmlBeskGetUnitType(c, a, &t) != 0) return -1;
  if (t != 7) return refuse(kCmlApiNotSupported);
  CmlFillBytes(out, 0xFF, sizeof *out);
  out->count = 0;
  Descriptor buf;
  if (!buf.d) return refuse(kCmlApiNoMemory);
  if (CmlBeskReadUnitDescriptor(c, a, buf.d.get()) != 0) return -1;
  const CmlUnitRecord *header = &buf.d->record[0];
  CmlBeskMakeParityAddress(c, a, 0, &out->entry[out->count++]);
  for (uint32_t i = 1; i <= header->parityCount && i < kCmlUnitRecords && out->count < 128; ++i)
    if (header[i].kind == 0x30) CmlBeskMakeParityAddress(c, a, static_cast<uint8_t>(i), &out->entry[out->count++]);
  return 0;
}

[[nodiscard]] int CmlBeskGetParityCount(CmlBeskContext *c, CmlAddress a, uint32_t *out) {
  return listCount(CmlBeskGetParityList, c, a, out);
}

[[nodiscard]] int CmlBeskReadLunDescriptor(CmlBeskContext *c, CmlAddress a, CmlLunDescriptor *out) {
  if (int rc = requireUnit(c, a)) return rc;
  CmlLunDescriptor local;
  CmlFillBytes(&local, 0xFF, sizeof local);
  uint8_t luns = 0;
  uint16_t word = 0;
  if (getUnit(c, a, 16, &luns) != 0 || getUnit(c, a, 24, &word) != 0) return -1;
  uint32_t size = uint32_t{luns} * 20;
  if (size > sizeof local) size = sizeof local;
  if (CmlBeskGetParam(c, asController(a), &local, size, unitTable(a), 25, size) != 0) return -1;
  CmlCopyBytes(out, &local, sizeof *out);
  return 0;
}

[[nodiscard]] int CmlBeskReadUnitLunCount(CmlBeskContext *c, CmlAddress a, uint8_t *out) {
  if (int rc = requireUnit(c, a)) return rc;
  return getUnit(c, a, 16, out);
}

namespace {

// The LUN record a LUN address names, among the unit's LUN count records.
[[nodiscard]] int lunRecord(CmlBeskContext *c, CmlAddress lun, CmlLunDescriptor *d, const CmlUnitRecord **r) {
  CmlAddress unit = asUnit(lun);
  uint8_t count = 0;
  if (CmlBeskReadLunDescriptor(c, unit, d) != 0 || CmlBeskReadUnitLunCount(c, unit, &count) != 0) return -1;
  const uint32_t held = count < 65 ? count : 65;
  if (CmlBeskGetIndexedRecord(c, lun, held, &d->record[0], r) != 0 || (*r)->kind != 0x80)
    return refuse(kCmlApiBadLun);
  return 0;
}

}  // namespace

[[nodiscard]] int CmlBeskGetLunNumber(CmlBeskContext *c, CmlAddress lun, uint8_t *out) {
  CmlLunDescriptor d;
  const CmlUnitRecord *r = nullptr;
  if (lunRecord(c, lun, &d, &r) != 0) return -1;
  *out = r->stripe;
  return 0;
}

[[nodiscard]] int CmlBeskGetLunCapacity(CmlBeskContext *c, CmlAddress lun, uint64_t *out) {
  CmlLunDescriptor d;
  const CmlUnitRecord *r = nullptr;
  if (lunRecord(c, lun, &d, &r) != 0) return -1;
  const uint8_t *bytes = reinterpret_cast<const uint8_t *>(r);
  uint32_t low = 0, high = 0;
  CmlCopyBytes(&low, bytes + 12, 4);
  CmlCopyBytes(&high, bytes + 16, 4);
  *out = uint64_t{high} << 32 | low;
  return 0;
}

[[nodiscard]] int CmlBeskReadUnitLunList(CmlBeskContext *c, CmlAddress a, CmlAddressList128 *out) {
  CmlLunDescriptor d;
  uint8_t count = 0;
  if (CmlBeskReadLunDescriptor(c, a, &d) != 0 || CmlBeskReadUnitLunCount(c, a, &count) != 0) return -1;
  uint32_t n = count > 64 ? 64 : count;
  if (n == 0) return refuse(kCmlApiNoLuns);
  CmlFillBytes(out, 0xFF, sizeof *out);
  out->count = 0;
  for (uint32_t i = 0; i < n; ++i)
    if (d.record[i].kind == 0x80) CmlBeskMakeLunAddress(c, a, static_cast<uint8_t>(i), &out->entry[out->count++]);
  return 0;
}
