// Identify indicators of drive slots, of the slot of a port and of the
// slots of a unit's drives.
#ifndef OMBRIX_MGMT_CORE_CML_IDENTIFY_H
#define OMBRIX_MGMT_CORE_CML_IDENTIFY_H

#include <cstdint>

#include "ombrix/mgmt/core/CmlTypes.h"

[[nodiscard]] int CmlSetSlotIdentify(CmlAddress slot, uint32_t value);
[[nodiscard]] int CmlGetSlotIdentify(CmlAddress slot, uint8_t *out);
[[nodiscard]] int CmlSetPortIdentify(CmlAddress port, uint32_t value);
[[nodiscard]] int CmlGetPortIdentify(CmlAddress port, uint8_t *out);
[[nodiscard]] int CmlSetUnitIdentify(CmlAddress unit, uint32_t value);
// The same, listing in *switched the drives whose slot it set before a
// later drive failed (all of them on success).
[[nodiscard]] int CmlSetUnitIdentifyListing(CmlAddress unit, uint32_t value, CmlAddressList128 *switched);
[[nodiscard]] int CmlGetUnitIdentify(CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlCoreSetSlotIdentify(CmlApiContext *api, CmlAddress slot, uint32_t value);
[[nodiscard]] int CmlCoreGetSlotIdentify(CmlApiContext *api, CmlAddress slot, uint8_t *out);
[[nodiscard]] int CmlCoreSetPortIdentify(CmlApiContext *api, CmlAddress port, uint32_t value);
[[nodiscard]] int CmlCoreGetPortIdentify(CmlApiContext *api, CmlAddress port, uint8_t *out);
[[nodiscard]] int CmlCoreSetUnitIdentify(CmlApiContext *api, CmlAddress unit, uint32_t value,
                                         CmlAddressList128 *switched = nullptr);
[[nodiscard]] int CmlCoreGetUnitIdentify(CmlApiContext *api, CmlAddress unit, uint8_t *out);

#endif
