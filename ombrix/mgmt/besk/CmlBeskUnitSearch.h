// Besk unit descriptors: a unit is described by 20-byte records in
// depth-first order (the unit header, then each sub-unit followed by its
// drives, then the LUN records). The search walks them as a tree, building
// the unit address of each record on the way, and finds the record an
// address names: a unit, a sub-unit at any depth or a drive. Lookups in
// the header block find parity and LUN records and the state of RAID 6
// members.
#ifndef OMBRIX_MGMT_BESK_CML_BESK_UNIT_SEARCH_H
#define OMBRIX_MGMT_BESK_CML_BESK_UNIT_SEARCH_H

#include <cstddef>
#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/core/CmlTypes.h"

// One descriptor record. Volume (LUN) records keep their start at bytes
// 4-11 and their size at 12-19 instead of the fields below.
struct CmlUnitRecord {
  uint8_t childCount;      // members of a unit or sub-unit; 0 for a drive
  uint8_t kind;            // unit type code; 12 drive; 0x30 second parity; 0x80 LUN; 0xFF past the end
  uint8_t stripe;          // stripe code; LUN records: the LUN number
  uint8_t port;            // drives: the port; unit and parity records: the member their state concerns
  uint8_t byte4;
  uint8_t status;          // 0xFF OK, 0xEF degraded, 0xDF rebuilding ...
  uint16_t progress;       // bit 15 running; bits 0-14 progress, 1024 done
  uint32_t word8;
  uint32_t capacity;       // low 32 bits, in 512-byte sectors
  uint8_t byte16;
  uint8_t byte17;
  uint8_t parityCount;     // unit header: second-parity records that follow it
  uint8_t flags;           // bit 7: initialized
};
static_assert(sizeof(CmlUnitRecord) == 20);
static_assert(offsetof(CmlUnitRecord, status) == 5);
static_assert(offsetof(CmlUnitRecord, progress) == 6);
static_assert(offsetof(CmlUnitRecord, capacity) == 12);
static_assert(offsetof(CmlUnitRecord, parityCount) == 18);
static_assert(offsetof(CmlUnitRecord, flags) == 19);

// A unit descriptor as read (3900 bytes, filled with 0xFF past its records).
inline constexpr size_t kCmlUnitRecords = 195;
struct CmlUnitDescriptor {
  CmlUnitRecord record[kCmlUnitRecords];
};
static_assert(sizeof(CmlUnitDescriptor) == 3900);

// The walk's state: the record of each level, the address of the current
// record, the record visited last, the current level (255 empty) and the
// end of the descriptor, past which every record counts as kind 0xFF.
struct CmlUnitSearchState {
  const CmlUnitRecord *level[8];
  CmlAddress address;
  const CmlUnitRecord *cursor;
  uint32_t current;
  const CmlUnitRecord *end;
};

void CmlBeskSearchStart(CmlBeskContext *ctx, CmlUnitSearchState *s, const CmlUnitDescriptor *d, uint8_t unit);
bool CmlBeskSearchDescend(CmlBeskContext *ctx, CmlUnitSearchState *s, const CmlUnitRecord *r);
void CmlBeskSearchNextSibling(CmlBeskContext *ctx, CmlUnitSearchState *s, const CmlUnitRecord *r);
void CmlBeskSearchAscend(CmlBeskContext *ctx, CmlUnitSearchState *s);
// 0 when found (*out the record), -1 otherwise.
[[nodiscard]] int CmlBeskSearchUnitRecord(CmlBeskContext *ctx, CmlAddress address, CmlUnitSearchState *s,
                            const CmlUnitRecord **out, int *stop);

[[nodiscard]] int CmlBeskFindUnitRecord(CmlBeskContext *ctx, CmlAddress address, const CmlUnitDescriptor *d,
                          const CmlUnitRecord **out);
// The second pointer is the record after the found one (null at the end).
[[nodiscard]] int CmlBeskFindUnitRecordPair(CmlBeskContext *ctx, CmlAddress address, const CmlUnitDescriptor *d,
                              const CmlUnitRecord **out, const CmlUnitRecord **next);
[[nodiscard]] int CmlBeskFindRecordPath(CmlBeskContext *ctx, CmlAddress address, const CmlUnitDescriptor *d,
                          const CmlUnitRecord **out, CmlAddress *path);

// Record number address byte 2 among the header and its second-parity
// records (the header is the descriptor's first record).
[[nodiscard]] int CmlBeskGetHeaderRecord(CmlBeskContext *ctx, CmlAddress address, const CmlUnitRecord *header,
                           const CmlUnitRecord **out);
[[nodiscard]] int CmlBeskGetIndexedRecord(CmlBeskContext *ctx, CmlAddress address, uint32_t count, const CmlUnitRecord *first,
                            const CmlUnitRecord **out);
[[nodiscard]] int CmlBeskGetRaid6MemberStatus(CmlBeskContext *ctx, CmlAddress member, uint8_t *out, const CmlUnitRecord *header);
[[nodiscard]] int CmlBeskGetRecordTaskRunning(CmlBeskContext *ctx, CmlAddress member, uint8_t *out, const CmlUnitRecord *header);
[[nodiscard]] int CmlBeskGetRecordRebuildPercent(CmlBeskContext *ctx, CmlAddress member, uint32_t *out,
                                   const CmlUnitRecord *header);
// The unit's address retyped with the index in byte 2; always 0.
int CmlBeskMakeParityAddress(CmlBeskContext *ctx, CmlAddress unit, uint8_t index, CmlAddress *out);
int CmlBeskMakeLunAddress(CmlBeskContext *ctx, CmlAddress unit, uint8_t index, CmlAddress *out);

#endif
