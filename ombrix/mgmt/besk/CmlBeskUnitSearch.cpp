/*
 * Finds the record an address names by walking the descriptor recursively in depth-first order.
 * Each finder starts a fresh state through search(), and the walk then moves one cursor forward
 * while it builds the address of the current record, with the depth in byte 3 and the path in
 * bytes 4 to 7. The remaining lookups skip the walk and scan the header block or a given array by
 * index. An out pointer is valid only after a return of 0.
 */
#include "ombrix/mgmt/besk/CmlBeskUnitSearch.h"

#include "ombrix/mgmt/core/CmlFrame.h"

namespace {

uint8_t depthOf(const CmlAddress &a) { return a.b[3]; }

// The path byte of depth d (1..4) is address byte 3 + d.
uint8_t &pathByte(CmlAddress &a, uint8_t depth) { return a.b[3 + depth]; }

// 0xFF marks an unused path byte, so the first child of a level becomes 0 and the next one 1.
void bump(uint8_t &b) { b = b == 0xFF ? 0 : static_cast<uint8_t>(b + 1); }

bool pastEnd(const CmlUnitSearchState *s, const CmlUnitRecord *r) { return r >= s->end; }

// The header block: the header and the second-parity records after it,
// within the descriptor.
uint32_t blockSize(const CmlUnitRecord *header) {
  // A parityCount of 0 gives a block of one, the header alone; 255 is cut to the 195 records that
  // exist.
  uint32_t n = uint32_t{header->parityCount} + 1;
  return n < kCmlUnitRecords ? n : kCmlUnitRecords;
}

// Finds the first rebuilding record of the header block whose port byte equals the member's index,
// which is the last path byte in use. Null means no such record or an invalid depth.
const CmlUnitRecord *stateRecord(const CmlUnitRecord *header, CmlAddress member) {
  uint8_t depth = depthOf(member);
  if (depth < 1 || depth > 4) return nullptr;
  const uint8_t index = member.b[3 + depth];
  for (uint32_t i = 0; i < blockSize(header); ++i)
    if (header[i].status == 0xDF && header[i].port == index) return &header[i];
  return nullptr;
}

[[nodiscard]] int search(CmlBeskContext *ctx, CmlAddress address, const CmlUnitDescriptor *d, const CmlUnitRecord **out,
           CmlUnitSearchState *s) {
  CmlFillBytes(s, 0, sizeof *s);
  CmlFillBytes(s->address.b, 0xFF, sizeof s->address.b);
  s->address.b[0] = kCmlAddrUnit;
  s->address.b[1] = address.b[1];
  s->current = 255;
  s->end = d->record + kCmlUnitRecords;
  // The unit number comes from the address asked for and not from the descriptor, so the caller
  // must pass the descriptor of that very unit.
  CmlBeskSearchStart(ctx, s, d, address.b[4]);
  int stop = 0;
  return CmlBeskSearchUnitRecord(ctx, address, s, out, &stop);
}

}  // namespace

void CmlBeskSearchStart(CmlBeskContext *, CmlUnitSearchState *s, const CmlUnitDescriptor *d, uint8_t unit) {
  s->level[0] = &d->record[0];
  s->cursor = &d->record[0];
  s->current = 0;
  s->address.b[3] = 1;
  s->address.b[4] = unit;
}

bool CmlBeskSearchDescend(CmlBeskContext *, CmlUnitSearchState *s, const CmlUnitRecord *r) {
  // An address holds four levels; a deeper tree names nothing.
  if (s->current + 1 >= 8 || depthOf(s->address) >= 4) return false;
  s->level[++s->current] = r;
  uint8_t depth = ++s->address.b[3];
  bump(pathByte(s->address, depth));
  return true;
}

void CmlBeskSearchNextSibling(CmlBeskContext *, CmlUnitSearchState *s, const CmlUnitRecord *r) {
  s->level[s->current] = r;
  bump(pathByte(s->address, depthOf(s->address)));
}

// Setting the path byte back to 0xFF makes the next sub-unit's drives count from 0 again. The
// level above keeps its byte, so the next sibling there continues from it.
void CmlBeskSearchAscend(CmlBeskContext *, CmlUnitSearchState *s) {
  if (s->current < 8) s->level[s->current] = nullptr;
  s->current = s->current == 0 ? 255 : s->current - 1;
  uint8_t depth = depthOf(s->address);
  if (depth > 1 && depth <= 4) {
    pathByte(s->address, depth) = 0xFF;
    s->address.b[3] = static_cast<uint8_t>(depth - 1);
  }
}

[[nodiscard]] int CmlBeskSearchUnitRecord(CmlBeskContext *ctx, CmlAddress address, CmlUnitSearchState *s,
                            const CmlUnitRecord **out, int *stop) {
  const CmlUnitRecord *r = s->current < 8 ? s->level[s->current] : nullptr;
  if (!r || pastEnd(s, r)) {
    *stop = 1;
    *out = nullptr;
    return -1;
  }
  bool match = false;
  if (address.b[0] == kCmlAddrUnit) {
    uint8_t depth = depthOf(s->address);
    match = s->address.b[1] == address.b[1] && depth == depthOf(address) && depth >= 1 && depth <= 4;
    // For unit 2, sub-unit 1, drive 1 the depth is 3 and bytes 4 to 6 are compared. Without the
    // equal depth, a sub-unit's address would also match its drives.
    for (uint8_t i = 4; match && i <= 3 + depth; ++i) match = s->address.b[i] == address.b[i];
  } else if (address.b[0] == kCmlAddrPort) {
    // Records with children are excluded because their port byte names a member, not a port.
    match = s->address.b[1] == address.b[1] && r->childCount == 0 && r->port == address.b[2];
  } else {
    CmlRecordApiError(kCmlApiUnitIdFailed);
    return -1;
  }
  if (match) {
    *stop = 1;
    *out = r;
    return 0;
  }
  // Padding is 0xFF throughout, so its childCount would read as 255 children; the walk has to end
  // before using it.
  if (r->kind == 0xFF) {
    *stop = 1;
    *out = nullptr;
    return -1;
  }
  int result = -1;
  const bool parent = r->childCount > 0;
  for (uint32_t j = 0; j < r->childCount && !*stop; ++j) {
    // All levels share the cursor. After the recursion into a sub-unit with two drives at records
    // 2 and 3, it stands on record 3, and this step reaches the next sub-unit at record 4.
    ++s->cursor;
    // Second-parity records of a RAID 6 unit sit among the records but
    // are not children.
    if (r->kind == 7)
      while (!pastEnd(s, s->cursor) && s->cursor->kind == 0x30) ++s->cursor;
    if (pastEnd(s, s->cursor)) {
      *stop = 1;
      *out = nullptr;
      return -1;
    }
    if (j == 0) {
      if (!CmlBeskSearchDescend(ctx, s, s->cursor)) {
        *stop = 1;
        *out = nullptr;
        return -1;
      }
    } else {
      CmlBeskSearchNextSibling(ctx, s, s->cursor);
    }
    result = CmlBeskSearchUnitRecord(ctx, address, s, out, stop);
  }
  // A stopped walk is not unwound, because CmlBeskFindRecordPath reads the found record's address
  // from the state afterwards.
  if (parent && !*stop) CmlBeskSearchAscend(ctx, s);
  return result;
}

[[nodiscard]] int CmlBeskFindUnitRecord(CmlBeskContext *ctx, CmlAddress address, const CmlUnitDescriptor *d,
                          const CmlUnitRecord **out) {
  CmlUnitSearchState s;
  return search(ctx, address, d, out, &s);
}

[[nodiscard]] int CmlBeskFindUnitRecordPair(CmlBeskContext *ctx, CmlAddress address, const CmlUnitDescriptor *d,
                              const CmlUnitRecord **out, const CmlUnitRecord **next) {
  CmlUnitSearchState s;
  int rc = search(ctx, address, d, out, &s);
  if (rc == 0) *next = *out + 1 < d->record + kCmlUnitRecords ? *out + 1 : nullptr;
  return rc;
}

[[nodiscard]] int CmlBeskFindRecordPath(CmlBeskContext *ctx, CmlAddress address, const CmlUnitDescriptor *d,
                          const CmlUnitRecord **out, CmlAddress *path) {
  CmlUnitSearchState s;
  int rc = search(ctx, address, d, out, &s);
  if (rc == 0) *path = s.address;
  return rc;
}

[[nodiscard]] int CmlBeskGetHeaderRecord(CmlBeskContext *, CmlAddress address, const CmlUnitRecord *header,
                           const CmlUnitRecord **out) {
  for (uint32_t i = 0; i < blockSize(header); ++i)
    if (i == address.b[2]) {
      *out = header + i;
      return 0;
    }
  *out = nullptr;
  return -1;
}

[[nodiscard]] int CmlBeskGetIndexedRecord(CmlBeskContext *, CmlAddress address, uint32_t count, const CmlUnitRecord *first,
                            const CmlUnitRecord **out) {
  for (uint32_t i = 0; i < count; ++i)
    if (i == address.b[2]) {
      *out = first + i;
      return 0;
    }
  *out = nullptr;
  return -1;
}

// Every listed fault state gives 0xEF, so a member named by a rebuilding record reads as degraded.
// An address of invalid depth reads 0xFF and still returns 0.
[[nodiscard]] int CmlBeskGetRaid6MemberStatus(CmlBeskContext *, CmlAddress member, uint8_t *out, const CmlUnitRecord *header) {
  *out = 0xFF;
  uint8_t depth = depthOf(member);
  if (depth < 1 || depth > 4) return 0;
  const uint8_t index = member.b[3 + depth];
  for (uint32_t i = 0; i < blockSize(header); ++i) {
    const uint8_t st = header[i].status;
    if ((st == 0xEF || st == 0xDF || st == 0xBF || st == 0) && header[i].port == index) *out = 0xEF;
  }
  return 0;
}

[[nodiscard]] int CmlBeskGetRecordTaskRunning(CmlBeskContext *, CmlAddress member, uint8_t *out, const CmlUnitRecord *header) {
  const CmlUnitRecord *r = stateRecord(header, member);
  if (!r) {
    CmlRecordApiError(kCmlApiPercentFailed);
    return -1;
  }
  *out = static_cast<uint8_t>(r->progress >> 15);
  return 0;
}

[[nodiscard]] int CmlBeskGetRecordRebuildPercent(CmlBeskContext *, CmlAddress member, uint32_t *out, const CmlUnitRecord *header) {
  const CmlUnitRecord *r = stateRecord(header, member);
  if (!r) {
    CmlRecordApiError(kCmlApiNotRebuilding);
    return -1;
  }
  // Bit 15 is the running flag and is masked off: 0x8200 leaves 512, which gives 50. Above 1024
  // the result would pass 100 percent, so it is an error.
  const uint32_t progress = r->progress & 0x7FFF;
  if (progress > 1024) {
    CmlRecordApiError(kCmlApiPercentFailed);
    return -1;
  }
  *out = progress * 100 / 1024;
  return 0;
}

// The path bytes stay as they are, so the new address still names its unit.
int CmlBeskMakeParityAddress(CmlBeskContext *, CmlAddress unit, uint8_t index, CmlAddress *out) {
  unit.b[0] = kCmlAddrParity;
  unit.b[2] = index;
  *out = unit;
  return 0;
}

int CmlBeskMakeLunAddress(CmlBeskContext *, CmlAddress unit, uint8_t index, CmlAddress *out) {
  unit.b[0] = kCmlAddrLun;
  unit.b[2] = index;
  *out = unit;
  return 0;
}
