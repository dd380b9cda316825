// Unit creation on a Besk-generation controller: the request is checked,
// turned into the unit descriptor the firmware takes (20-byte records:
// header, second parity, sub-units, drives, volumes) and sent with the
// create command, or, for a migration, with the unit command of the
// source unit; the operating system is told of a new unit it should see.
#ifndef OMBRIX_MGMT_BESK_CML_BESK_CREATE_H
#define OMBRIX_MGMT_BESK_CML_BESK_CREATE_H

#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/core/CmlTypes.h"

// Unit type codes a unit is created as.
enum : uint32_t {
  kCmlUnitRaid0 = 0,
  kCmlUnitRaid1 = 2,
  kCmlUnitRaid5 = 5,
  kCmlUnitRaid10 = 6,
  kCmlUnitRaid6 = 7,
  kCmlUnitRaid50 = 8,
  kCmlUnitSingle = 11,
  kCmlUnitCbod = 12,
  kCmlUnitSpare = 13,
  kCmlUnitJbod = 15,
};

// `unit` receives the new unit's address, or names the source unit when
// `migrate` is set. Volumes: up to 64 sizes, written when a list and a
// nonzero count are given. A unit made whose status flags cannot be read
// afterwards gives -1 with `unit` naming it (the host is not told of it);
// a unit made and deleted again because the host could not be told gives
// -1 with `unit` all 0xFF.
[[nodiscard]] int CmlBeskCreateUnit(CmlBeskContext *c, const CmlAddressList128 *drives, uint32_t type, uint32_t stripe,
                      int osAware, CmlAddress *unit, uint32_t groupSize, int migrate, const uint64_t *volumes,
                      uint32_t volumeCount);

[[nodiscard]] int CmlBeskSubmitFlatUnit(CmlBeskContext *c, const CmlAddressList128 *drives, uint32_t type, uint32_t stripe,
                          CmlAddress *unit, int migrate, const uint64_t *volumes, uint32_t volumeCount);
[[nodiscard]] int CmlBeskSubmitTwoLevelUnit(CmlBeskContext *c, const CmlAddressList128 *drives, uint32_t type, uint32_t stripe,
                              CmlAddress *unit, int migrate, const uint64_t *volumes, uint32_t volumeCount,
                              uint32_t groupSize);
[[nodiscard]] int CmlBeskSubmitOneRecordUnit(CmlBeskContext *c, const CmlAddressList128 *drives, uint32_t type,
                               CmlAddress *unit);
[[nodiscard]] int CmlBeskSendCreateUnit(CmlBeskContext *c, CmlAddress controller, const void *descriptor, uint32_t length,
                          CmlAddress *unit);
[[nodiscard]] int CmlBeskMirrorSingleUnit(CmlBeskContext *c, CmlAddress source, const CmlAddressList128 *drives);

// The unit or sub-unit record holding the drive ({2, controller, 0xFF ...}
// when none); written also on failure.
[[nodiscard]] int CmlBeskGetDriveUnitAddress(CmlBeskContext *c, CmlAddress drive, CmlAddress *unit);
// Bit 7: a drive is present; bit 0: it is usable. Port 255 answers 0.
[[nodiscard]] int CmlBeskGetPortStatus(CmlBeskContext *c, CmlAddress drive, uint8_t *status);
// Bit 0: the operating system is told when the unit comes or goes. A
// sub-unit address answers 127.
[[nodiscard]] int CmlBeskGetUnitStatusFlags(CmlBeskContext *c, CmlAddress unit, uint8_t *flags);

// The RAID 50 group size for N drives and the requested size, or 0.
uint32_t CmlBeskRaid50GroupSize(uint32_t drives, uint32_t requested);

#endif
