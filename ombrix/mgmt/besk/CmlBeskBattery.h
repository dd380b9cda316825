// The battery backup unit of a Besk controller: its parameters (table
// 0x8006) behind the enable, presence and battery preconditions, and the
// action commands, among them the capacity test.
#ifndef OMBRIX_MGMT_BESK_CML_BESK_BATTERY_H
#define OMBRIX_MGMT_BESK_CML_BESK_BATTERY_H

#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/core/CmlTypes.h"

enum : uint32_t {
  kCmlApiNoBbu = 74,
  kCmlApiNoBattery = 75,
  kCmlApiBbuDisabled = 90,
};

[[nodiscard]] int CmlBeskGetBbuEnabled(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
// The status word of an enabled module; -1 when the module is disabled or
// the word cannot be read. Every operation below reads it first.
[[nodiscard]] int CmlBeskGetBbuStatusWord(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetBbuPresent(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetBatteryPresent(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetBbuReady(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetBbuStatusBit14(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetBbuStatusBit11(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetBatteryTemperatureStatus(CmlBeskContext *ctx, CmlAddress a, int32_t *out);
[[nodiscard]] int CmlBeskGetBatteryVoltageStatus(CmlBeskContext *ctx, CmlAddress a, int32_t *out);
[[nodiscard]] int CmlBeskGetBbuStatus(CmlBeskContext *ctx, CmlAddress a, int32_t *out);
[[nodiscard]] int CmlBeskGetBbuParam17(CmlBeskContext *ctx, CmlAddress a, uint16_t *out);
[[nodiscard]] int CmlBeskGetBbuParam20(CmlBeskContext *ctx, CmlAddress a, uint16_t *out);
[[nodiscard]] int CmlBeskGetBbuParam16(CmlBeskContext *ctx, CmlAddress a, uint16_t *out);
[[nodiscard]] int CmlBeskGetBbuParam11(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetBbuBackupCapacity(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
// Texts: the caller's buffer holds 16 (dates), 64 (parameter 7) or 32
// bytes (the others), zeroed behind the text.
[[nodiscard]] int CmlBeskGetBbuLastTestDate(CmlBeskContext *ctx, CmlAddress a, char *out16);
[[nodiscard]] int CmlBeskGetBatteryInstallDate(CmlBeskContext *ctx, CmlAddress a, char *out16);
[[nodiscard]] int CmlBeskGetBatteryTemperature(CmlBeskContext *ctx, CmlAddress a, int32_t *out);
[[nodiscard]] int CmlBeskGetBbuParam7Text(CmlBeskContext *ctx, CmlAddress a, char *out64);
[[nodiscard]] int CmlBeskGetBbuPcbRevision(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetBbuBootloaderVersion(CmlBeskContext *ctx, CmlAddress a, char *out32);
[[nodiscard]] int CmlBeskGetBbuFirmwareVersion(CmlBeskContext *ctx, CmlAddress a, char *out32);
[[nodiscard]] int CmlBeskGetBbuSerialNumber(CmlBeskContext *ctx, CmlAddress a, char *out32);

[[nodiscard]] int CmlBeskSendBbuControl(CmlBeskContext *ctx, CmlAddress a);
[[nodiscard]] int CmlBeskBbuAction3(CmlBeskContext *ctx, CmlAddress a);
[[nodiscard]] int CmlBeskBbuAction2(CmlBeskContext *ctx, CmlAddress a);
[[nodiscard]] int CmlBeskStartBatteryTest(CmlBeskContext *ctx, CmlAddress a);
[[nodiscard]] int CmlBeskBbuAction0(CmlBeskContext *ctx, CmlAddress a);

#endif
