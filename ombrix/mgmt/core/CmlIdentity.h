// Public and core operations of the controller's identity texts and of a
// set of controller settings.
#ifndef OMBRIX_MGMT_CORE_CML_IDENTITY_H
#define OMBRIX_MGMT_CORE_CML_IDENTITY_H

#include <cstdint>

#include "ombrix/mgmt/core/CmlTypes.h"

int CmlGetModel(CmlAddress a, char *out64);
int CmlGetSerialNumber(CmlAddress a, char *out32);
int CmlGetFirmwareVersion(CmlAddress a, char *out32);
int CmlGetBiosVersion(CmlAddress a, char *out32);
int CmlGetMonitorVersion(CmlAddress a, char *out32);
int CmlGetPcbRevision(CmlAddress a, char *out32);
int CmlGetPchipVersion(CmlAddress a, char *out32);
int CmlGetAchipVersion(CmlAddress a, char *out32);
int CmlCoreSetSerialNumber(CmlApiContext *api, CmlAddress a, const char *serial32);
int CmlCoreSetModel(CmlApiContext *api, CmlAddress a, const char *model64);
int CmlGetControllerMemory(CmlAddress a, uint32_t *out);
int CmlGetAutoRebuildPolicy(CmlAddress a, uint8_t *out);
int CmlSetAutoRebuildPolicy(CmlAddress a, uint8_t policy);
int CmlGetSpinupPolicy(CmlAddress a, uint32_t *out);
int CmlGetSpinupStaggerTime(CmlAddress a, uint32_t *out);
int CmlGetControllerByte42(CmlAddress a, uint32_t *out);
int CmlGetRebuildRate(CmlAddress a, uint32_t *out);
int CmlGetVerifyRate(CmlAddress a, uint32_t *out);
int CmlGetRebuildLowLatency(CmlAddress a, uint8_t *out);
int CmlGetVerifyLowLatency(CmlAddress a, uint8_t *out);
int CmlGetDriveCount(CmlAddress a, uint32_t *out);
int CmlGetUnitTableWord(CmlAddress a, uint32_t *out);

#endif
