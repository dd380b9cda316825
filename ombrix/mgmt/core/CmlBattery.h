// Public and core operations of the battery backup unit: its properties
// and its commands (enable, disable, capacity test, further actions).
#ifndef OMBRIX_MGMT_CORE_CML_BATTERY_H
#define OMBRIX_MGMT_CORE_CML_BATTERY_H

#include <cstdint>

#include "ombrix/mgmt/core/CmlTypes.h"

// Declares the battery operations, which report success as 0 and failure as -1, and hand their
// value back through the last parameter. The two are separate: a status getter can return 0 and
// still deliver -1 as the status. The caller owns each text buffer.
[[nodiscard]] int CmlGetBbuEnabled(CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlGetBbuStatus(CmlAddress a, int32_t *out);
[[nodiscard]] int CmlGetBbuPresent(CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlGetBbuBatteryPresent(CmlAddress a, uint32_t *out);
// Nonzero means ready, but not necessarily 1: the test's status word gives 8.
[[nodiscard]] int CmlGetBbuReady(CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlGetBbuTemperatureStatus(CmlAddress a, int32_t *out);
[[nodiscard]] int CmlGetBbuVoltageStatus(CmlAddress a, int32_t *out);
[[nodiscard]] int CmlGetBbuStatusBit14(CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlGetBbuStatusBit11(CmlAddress a, uint32_t *out);
// Signed: a stored 0xFB reads as -5.
[[nodiscard]] int CmlGetBbuTemperature(CmlAddress a, int32_t *out);
[[nodiscard]] int CmlGetBbuBackupCapacity(CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlGetBbuInstallDate(CmlAddress a, char *out16);
[[nodiscard]] int CmlGetBbuLastCapacityTest(CmlAddress a, char *out16);
[[nodiscard]] int CmlGetBbuParam11(CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlGetBbuParam16(CmlAddress a, uint16_t *out);
[[nodiscard]] int CmlGetBbuParam17(CmlAddress a, uint16_t *out);
[[nodiscard]] int CmlGetBbuParam20(CmlAddress a, uint16_t *out);
// Needs all 32 bytes, since the part behind the text is zeroed too.
[[nodiscard]] int CmlGetBbuSerialNumber(CmlAddress a, char *out32);
// Generation 10 gets "N/A" without asking the module, even a disabled one.
[[nodiscard]] int CmlGetBbuFirmwareVersion(CmlAddress a, char *out32);
[[nodiscard]] int CmlGetBbuBootloaderVersion(CmlAddress a, char *out32);
[[nodiscard]] int CmlGetBbuPcbRevision(CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlGetBbuParam7(CmlAddress a, char *out64);
[[nodiscard]] int CmlCoreGetBbuStatusWord(CmlApiContext *api, CmlAddress a, uint32_t *out);

[[nodiscard]] int CmlEnableBbu(CmlAddress a);
[[nodiscard]] int CmlDisableBbu(CmlAddress a);
[[nodiscard]] int CmlStartBatteryTest(CmlAddress a);
[[nodiscard]] int CmlSendBbuControl(CmlAddress a);
// Served on generations 7, 8 and 9 only, as is CmlBbuAction2.
[[nodiscard]] int CmlBbuAction3(CmlAddress a);
[[nodiscard]] int CmlBbuAction2(CmlAddress a);
[[nodiscard]] int CmlCoreBbuAction0(CmlApiContext *api, CmlAddress a);

#endif
