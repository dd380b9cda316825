// Unit queries of the Besk back end computed from the unit descriptor and
// the LUN descriptor: type, sub-units, stripe size, status rolled up over
// sub-units, progress, task state, initialization, RAID 6 parity records
// and LUNs. Each takes the context and an address first; 0 or -1.
#ifndef OMBRIX_MGMT_BESK_CML_BESK_UNIT_QUERIES_H
#define OMBRIX_MGMT_BESK_CML_BESK_UNIT_QUERIES_H

#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/besk/CmlBeskUnitSearch.h"
#include "ombrix/mgmt/core/CmlTypes.h"

// Unit status codes.
inline constexpr uint8_t kCmlUnitOk = 0xFF;
inline constexpr uint8_t kCmlUnitDegraded = 0xEF;
inline constexpr uint8_t kCmlUnitRebuilding = 0xDF;
inline constexpr uint8_t kCmlUnitVerifying = 0xFB;
inline constexpr uint8_t kCmlUnitInitializing = 0xF7;
inline constexpr uint8_t kCmlUnitMigrating = 0xAF;
inline constexpr uint8_t kCmlUnitRecovering = 0xBF;
inline constexpr uint8_t kCmlUnitInoperable = 0;
inline constexpr uint8_t kCmlUnitUndetermined = 0x11;

[[nodiscard]] int CmlBeskReadUnitDescriptor(CmlBeskContext *c, CmlAddress a, CmlUnitDescriptor *out);
[[nodiscard]] int CmlBeskCheckUnitDescriptor(CmlBeskContext *c, CmlAddress a);
[[nodiscard]] int CmlBeskGetUnitType(CmlBeskContext *c, CmlAddress a, uint32_t *type);
// 1 when the sub-unit of that index exists, 0 when not, -1 when the unit's
// descriptor cannot be read.
[[nodiscard]] int CmlBeskSubunitExists(CmlBeskContext *c, CmlAddress a, uint8_t index);
[[nodiscard]] int CmlBeskParityExists(CmlBeskContext *c, CmlAddress a, uint8_t index);
[[nodiscard]] int CmlBeskGetSubunitList(CmlBeskContext *c, CmlAddress a, CmlAddressList128 *out);
[[nodiscard]] int CmlBeskGetSubunitCount(CmlBeskContext *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetUnitStripeSize(CmlBeskContext *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetUnitStatus(CmlBeskContext *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetParityStatus(CmlBeskContext *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetUnitPercentComplete(CmlBeskContext *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetParityPercentComplete(CmlBeskContext *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetUnitTaskRunning(CmlBeskContext *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetParityTaskRunning(CmlBeskContext *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetUnitInitialized(CmlBeskContext *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetParityList(CmlBeskContext *c, CmlAddress a, CmlAddressList128 *out);
[[nodiscard]] int CmlBeskGetParityCount(CmlBeskContext *c, CmlAddress a, uint32_t *out);

// The LUN descriptor: 65 records of 20 bytes, 0xFF past the LUN count.
struct CmlLunDescriptor {
  CmlUnitRecord record[65];
};
static_assert(sizeof(CmlLunDescriptor) == 1300);

[[nodiscard]] int CmlBeskReadLunDescriptor(CmlBeskContext *c, CmlAddress a, CmlLunDescriptor *out);
[[nodiscard]] int CmlBeskReadUnitLunCount(CmlBeskContext *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetLunNumber(CmlBeskContext *c, CmlAddress lun, uint8_t *out);
[[nodiscard]] int CmlBeskGetLunCapacity(CmlBeskContext *c, CmlAddress lun, uint64_t *out);
[[nodiscard]] int CmlBeskReadUnitLunList(CmlBeskContext *c, CmlAddress a, CmlAddressList128 *out);

#endif
