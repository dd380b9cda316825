// The older family's command transport (one 512-byte packet per command,
// parameters by table and parameter id), its controller and drive reads,
// and its unit descriptor with the unit queries and tasks built on it.
// Every operation takes the (stateless) context first; 0 or -1 with the
// failure recorded.
#ifndef OMBRIX_MGMT_ARVO_CML_ARVO_UNITS_H
#define OMBRIX_MGMT_ARVO_CML_ARVO_UNITS_H

#include <cstdint>

#include "cml/CmlDriver.h"
#include "ombrix/mgmt/arvo/CmlArvo.h"
#include "ombrix/mgmt/core/CmlTypes.h"

// ---- transport ----

// One command: open the controller's device, send, close. `data` (or null)
// travels with `length` bytes.
[[nodiscard]] int CmlArvoExchange(CmlAddress address, CmlArvoPacket *packet, void *data, uint32_t length, uint8_t request);
[[nodiscard]] int CmlArvoGetParam(CmlArvoContext *c, CmlAddress address, uint16_t table, uint8_t param, uint8_t size, void *out,
                    uint8_t unitByte);
[[nodiscard]] int CmlArvoSetParam(CmlArvoContext *c, CmlAddress address, uint16_t table, uint8_t param, uint8_t size,
                    const void *value, uint8_t unitByte);

// ---- controller, ports and drives ----

[[nodiscard]] int CmlArvoGetPortCount(CmlArvoContext *c, CmlAddress controller, uint32_t *out);
// Identity texts of table 0x402, trimmed: the model into 64 bytes, the
// others into 32.
[[nodiscard]] int CmlArvoGetMonitorVersion(CmlArvoContext *c, CmlAddress controller, char *text32);
[[nodiscard]] int CmlArvoGetFirmwareVersion(CmlArvoContext *c, CmlAddress controller, char *text32);
[[nodiscard]] int CmlArvoGetBiosVersion(CmlArvoContext *c, CmlAddress controller, char *text32);
[[nodiscard]] int CmlArvoGetPcbVersion(CmlArvoContext *c, CmlAddress controller, char *text32);
[[nodiscard]] int CmlArvoGetAchipVersion(CmlArvoContext *c, CmlAddress controller, char *text32);
[[nodiscard]] int CmlArvoGetPchipVersion(CmlArvoContext *c, CmlAddress controller, char *text32);
[[nodiscard]] int CmlArvoGetModel(CmlArvoContext *c, CmlAddress controller, char *text64);
[[nodiscard]] int CmlArvoGetSerialNumber(CmlArvoContext *c, CmlAddress controller, char *text32);
[[nodiscard]] int CmlArvoSetSerialNumber(CmlArvoContext *c, CmlAddress controller, const char *text20);
[[nodiscard]] int CmlArvoGetMemorySize(CmlArvoContext *c, CmlAddress controller, uint32_t *out);
[[nodiscard]] int CmlArvoGetUnitSummaryValue(CmlArvoContext *c, CmlAddress controller, int32_t *out);
[[nodiscard]] int CmlArvoGetPortSummaryValue(CmlArvoContext *c, CmlAddress controller, int32_t *out);
[[nodiscard]] int CmlArvoGetPortStatus(CmlArvoContext *c, CmlAddress drive, uint8_t *out);
// 1 when the port's status byte is neither 0 nor 1, else 0; -1 when it
// cannot be read.
[[nodiscard]] int CmlArvoPortHasDrive(CmlArvoContext *c, CmlAddress controller, uint8_t port);
[[nodiscard]] int CmlArvoGetDriveList(CmlArvoContext *c, CmlAddress controller, CmlAddressList128 *out);
[[nodiscard]] int CmlArvoGetPortList(CmlArvoContext *c, CmlAddress controller, CmlAddressList128 *out);
[[nodiscard]] int CmlArvoGetDriveCapacity(CmlArvoContext *c, CmlAddress drive, uint64_t *sectors);
[[nodiscard]] int CmlArvoGetDriveModel(CmlArvoContext *c, CmlAddress drive, char *text64);
[[nodiscard]] int CmlArvoGetDriveSerialNumber(CmlArvoContext *c, CmlAddress drive, char *text32);
[[nodiscard]] int CmlArvoGetDriveFirmwareVersion(CmlArvoContext *c, CmlAddress drive, char *text32);

// ---- unit descriptor and queries ----

// The unit descriptor: a 12-byte header (member count, type, stripe code
// or port, degraded-member bitmap, capacity), 12-byte member entries, and
// for RAID 10 the sub-unit statuses at 14 and 36-byte sub-unit blocks
// from 24.
inline constexpr uint32_t kCmlArvoDescriptorMax = 512;
// The longest descriptor a parameter read returns whole: the read names
// its size in one byte.
inline constexpr uint32_t kCmlArvoDescriptorReadable = 0xFF;

[[nodiscard]] int CmlArvoGetUnitDescriptor(CmlArvoContext *c, CmlAddress unit, uint8_t *out512);
[[nodiscard]] int CmlArvoGetRawUnitStatus(CmlArvoContext *c, CmlAddress unit, uint8_t *out);
// The raw byte folded into the status codes the model knows.
uint8_t CmlArvoFoldStatus(uint8_t raw);
[[nodiscard]] int CmlArvoGetUnitStatus(CmlArvoContext *c, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlArvoGetUnitStatusFlags(CmlArvoContext *c, CmlAddress unit, uint8_t *out);
// 1 there, 0 not there, -1 when its status cannot be read (the error kept).
[[nodiscard]] int CmlArvoUnitExists(CmlArvoContext *c, CmlAddress controller, uint8_t unit);
// 0 when the unit numbered by the address is there; else -1, refused with
// the API code when it is not there, with the read's error when unread.
[[nodiscard]] int CmlArvoRequireUnit(CmlArvoContext *c, CmlAddress unit, uint32_t missingApiCode);
[[nodiscard]] int CmlArvoGetUnitList(CmlArvoContext *c, CmlAddress controller, CmlAddressList128 *out);
[[nodiscard]] int CmlArvoGetSubunitList(CmlArvoContext *c, CmlAddress unit, CmlAddressList128 *out);
[[nodiscard]] int CmlArvoGetSubunitCount(CmlArvoContext *c, CmlAddress unit, uint32_t *out);
[[nodiscard]] int CmlArvoGetUnitType(CmlArvoContext *c, CmlAddress unit, uint32_t *out);
[[nodiscard]] int CmlArvoGetUnitCapacity(CmlArvoContext *c, CmlAddress unit, uint64_t *out);
// Types 0, 5 and 6 only; a unit without stripes gives API error 60.
[[nodiscard]] int CmlArvoGetUnitStripeSize(CmlArvoContext *c, CmlAddress unit, uint32_t *kb);
[[nodiscard]] int CmlArvoGetUnitDriveList(CmlArvoContext *c, CmlAddress unit, CmlAddressList128 *out);
[[nodiscard]] int CmlArvoGetDriveUnitAddress(CmlArvoContext *c, CmlAddress drive, CmlAddress *out);
[[nodiscard]] int CmlArvoGetUnitPercentComplete(CmlArvoContext *c, CmlAddress unit, uint32_t *out);
[[nodiscard]] int CmlArvoGetWriteCacheState(CmlArvoContext *c, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlArvoEnableWriteCache(CmlArvoContext *c, CmlAddress unit);
[[nodiscard]] int CmlArvoDisableWriteCache(CmlArvoContext *c, CmlAddress unit);

#endif
