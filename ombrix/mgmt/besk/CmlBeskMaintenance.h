// Changes to an existing unit of a Besk-generation controller (delete,
// export, verify, rebuild, migrate, split) and the queries they share.
#ifndef OMBRIX_MGMT_BESK_CML_BESK_MAINTENANCE_H
#define OMBRIX_MGMT_BESK_CML_BESK_MAINTENANCE_H

#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/core/CmlTypes.h"

// Delete modes.
enum : uint8_t { kCmlDeleteDrop = 0, kCmlDeleteExport = 0x40, kCmlDeleteUnit = 0x80 };

// Deletes (0x80), exports (0x40) or drops (0) a unit. With `osAware` the
// operating system is told first of a unit it sees; if that fails nothing
// is sent.
[[nodiscard]] int CmlBeskDeleteUnit(CmlBeskContext *c, CmlAddress unit, int osAware, uint8_t mode);

// The units that exist, in number order; -1 when they cannot be read.
[[nodiscard]] int CmlBeskGetUnitList(CmlBeskContext *c, CmlAddress controller, CmlAddressList128 *out);
// The drives of a unit or sub-unit (a missing member as port 255).
[[nodiscard]] int CmlBeskGetUnitDriveList(CmlBeskContext *c, CmlAddress unit, CmlAddressList128 *out);
// The status bytes of a RAID 6 unit's record and second-parity record
// (0x11 for a record not of its kind).
[[nodiscard]] int CmlBeskGetRaid6States(CmlBeskContext *c, CmlAddress unit, uint8_t *first, uint8_t *second);
[[nodiscard]] int CmlBeskGetUnitRebuildDrive(CmlBeskContext *c, CmlAddress parity, CmlAddress *drive);
// Starts (stop 0) or stops (stop 1) a verify.
[[nodiscard]] int CmlBeskVerifyUnit(CmlBeskContext *c, CmlAddress unit, int stop);
[[nodiscard]] int CmlBeskVerifyRaid6Unit(CmlBeskContext *c, CmlAddress unit, int stop);
// Rebuilds onto the list's first drive (a free drive becomes a CBOD first).
[[nodiscard]] int CmlBeskRebuildUnit(CmlBeskContext *c, CmlAddress unit, const CmlAddressList128 *drives);
[[nodiscard]] int CmlBeskRebuildRaid6Unit(CmlBeskContext *c, CmlAddress unit, const CmlAddressList128 *drives);
[[nodiscard]] int CmlBeskMigrateUnit(CmlBeskContext *c, CmlAddress unit, const CmlAddressList128 *drives, uint32_t type,
                       uint32_t stripe, int osAware, uint32_t groupSize);
// Splits a mirror; `out` lists the units it made and `unread` those of
// them that could not be read or that the host could not be told of. A
// failure after the split gives -1 with both lists as far as they go (both
// empty when the units could not be listed again).
[[nodiscard]] int CmlBeskSplitMirror(CmlBeskContext *c, CmlAddress unit, int osAware, CmlAddressList128 *out,
                                     CmlAddressList128 *unread);
// The units of `after` whose numbers `before` does not hold, in order,
// CBOD units left out, into `made`; with `osAware` the host is told of each
// whose status flags ask for it. A unit whose type or flags cannot be read,
// or that the host could not be told of, is listed in `made` and goes into
// `unread` too (when given); the host is told nothing of a unit whose flags
// cannot be read; then -1 with the first failure.
[[nodiscard]] int CmlBeskListNewUnits(CmlBeskContext *c, CmlAddress controller, const CmlAddressList128 *before,
                                      const CmlAddressList128 *after, int osAware, CmlAddressList128 *made,
                                      CmlAddressList128 *unread);

#endif
