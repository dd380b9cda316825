// Public and core operations of the controller settings: commit, the AV
// mode, spin-up limits, self-test flags, task modes and rates, and the
// controller's logs.
#ifndef OMBRIX_MGMT_CORE_CML_SETTINGS_H
#define OMBRIX_MGMT_CORE_CML_SETTINGS_H

#include <cstdint>

#include "ombrix/mgmt/core/CmlTypes.h"

int CmlCommitController(CmlAddress a);
int CmlEnableAvMode(CmlAddress a);
int CmlSetAvModeOn(CmlAddress a);
int CmlDisableAvMode(CmlAddress a);
int CmlGetAvMode(CmlAddress a, uint8_t *out);
int CmlSetStaggerTime(CmlAddress a, int32_t seconds);
int CmlSetSpinupCount(CmlAddress a, int32_t drives);
int CmlSetCtrlParam403x42(CmlAddress a, int32_t v);
int CmlSetSelftestFlags(CmlAddress a, const uint16_t *flags);
int CmlSetVerifyMode(CmlAddress a, uint32_t mode);
int CmlSetRebuildMode(CmlAddress a, uint32_t mode);
int CmlSetVerifyRate(CmlAddress a, const int32_t *rate);
int CmlSetRebuildRate(CmlAddress a, const int32_t *rate);
int CmlGetControllerLog(CmlAddress a, char *buffer32768);
int CmlGetControllerDiagnostics(CmlAddress a, char *buffer32768);

#endif
