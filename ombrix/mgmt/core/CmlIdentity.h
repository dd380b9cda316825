// Public and core operations of the controller's identity texts and of a
// set of controller settings.
#ifndef OMBRIX_MGMT_CORE_CML_IDENTITY_H
#define OMBRIX_MGMT_CORE_CML_IDENTITY_H

#include <cstdint>

#include "ombrix/mgmt/core/CmlTypes.h"

[[nodiscard]] int CmlGetModel(CmlAddress a, char *out64);
[[nodiscard]] int CmlGetSerialNumber(CmlAddress a, char *out32);
[[nodiscard]] int CmlGetFirmwareVersion(CmlAddress a, char *out32);
[[nodiscard]] int CmlGetBiosVersion(CmlAddress a, char *out32);
[[nodiscard]] int CmlGetMonitorVersion(CmlAddress a, char *out32);
[[nodiscard]] int CmlGetPcbRevision(CmlAddress a, char *out32);
[[nodiscard]] int CmlGetPchipVersion(CmlAddress a, char *out32);
[[nodiscard]] int CmlGetAchipVersion(CmlAddress a, char *out32);
[[nodiscard]] int CmlCoreSetSerialNumber(CmlApiContext *api, CmlAddress a, const char *serial32);
[[nodiscard]] int CmlCoreSetModel(CmlApiContext *api, CmlAddress a, const char *model64);
[[nodiscard]] int CmlGetControllerMemory(CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlGetAutoRebuildPolicy(CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlSetAutoRebuildPolicy(CmlAddress a, uint8_t policy);
[[nodiscard]] int CmlGetSpinupPolicy(CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlGetSpinupStaggerTime(CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlGetControllerByte42(CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlGetRebuildRate(CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlGetVerifyRate(CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlGetRebuildLowLatency(CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlGetVerifyLowLatency(CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlGetDriveCount(CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlGetUnitTableWord(CmlAddress a, uint32_t *out);

#endif
