// Public and core operations of the controller settings: commit, the AV
// mode, spin-up limits, self-test flags, task modes and rates, and the
// controller's logs.
#ifndef OMBRIX_MGMT_CORE_CML_SETTINGS_H
#define OMBRIX_MGMT_CORE_CML_SETTINGS_H

#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskSchedule.h"
#include "ombrix/mgmt/core/CmlTypes.h"

[[nodiscard]] int CmlCommitController(CmlAddress a);
// AV mode on and LBA reordering off, both or neither: a refused second
// write puts AV mode back as it was, and *leftOn says that it could not
// (the last error is the refusal's, the put-back's own failure is kept as
// CmlKeepPutBackError keeps it).
[[nodiscard]] int CmlEnableAvMode(CmlAddress a, bool *leftOn);
[[nodiscard]] int CmlSetAvModeOn(CmlAddress a);
[[nodiscard]] int CmlDisableAvMode(CmlAddress a);
[[nodiscard]] int CmlGetAvMode(CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlSetStaggerTime(CmlAddress a, int32_t seconds);
[[nodiscard]] int CmlSetSpinupCount(CmlAddress a, int32_t drives);
[[nodiscard]] int CmlSetCtrlParam403x42(CmlAddress a, int32_t v);
[[nodiscard]] int CmlSetSelftestFlags(CmlAddress a, const uint16_t *flags);
[[nodiscard]] int CmlSetVerifyMode(CmlAddress a, uint32_t mode);
[[nodiscard]] int CmlSetRebuildMode(CmlAddress a, uint32_t mode);
// *leftSet, when given: the rate could not be put back after a refused
// write of the task mode that follows it.
[[nodiscard]] int CmlSetVerifyRate(CmlAddress a, const int32_t *rate, bool *leftSet = nullptr);
[[nodiscard]] int CmlSetRebuildRate(CmlAddress a, const int32_t *rate, bool *leftSet = nullptr);
[[nodiscard]] int CmlGetControllerLog(CmlAddress a, char *buffer32768);
[[nodiscard]] int CmlGetControllerDiagnostics(CmlAddress a, char *buffer32768);
// The weekly task schedule: all seven slots under the configuration lock,
// or one slot's self-test start or task window (slot 0..6).
[[nodiscard]] int CmlSetTaskSchedule(CmlAddress a, const CmlSchedule *schedule);
[[nodiscard]] int CmlSetSelftestStart(CmlAddress a, uint16_t slot, uint16_t start);
[[nodiscard]] int CmlSetVerifyWindow(CmlAddress a, uint16_t slot, uint16_t start, uint16_t duration);
[[nodiscard]] int CmlSetRebuildWindow(CmlAddress a, uint16_t slot, uint16_t start, uint16_t duration);

#endif
