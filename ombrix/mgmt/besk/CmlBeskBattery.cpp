#include "ombrix/mgmt/besk/CmlBeskBattery.h"

#include <cstring>

#include "ombrix/mgmt/besk/CmlBeskAccess.h"
#include "ombrix/mgmt/besk/CmlBeskTransport.h"
#include "ombrix/mgmt/core/CmlFrame.h"

namespace {

using cmlbesk::asController;

enum class Need { kNone, kBbu, kBattery };

int refuse(uint32_t api) {
  CmlRecordApiError(api);
  return -1;
}

// Reads `size` bytes of a BBU parameter into a zeroed local of `buffer`
// bytes; the caller's buffer is written only after a good read.
[[nodiscard]] int bbuParam(CmlBeskContext *ctx, CmlAddress a, uint16_t param, uint32_t size, void *out, uint32_t buffer) {
  uint8_t local[64] = {};
  if (CmlBeskGetParam(ctx, asController(a), local, buffer, 0x8006, param, size) != 0) return -1;
  CmlCopyBytes(out, local, buffer);
  return 0;
}

// The status word, then the precondition.
[[nodiscard]] int precondition(CmlBeskContext *ctx, CmlAddress a, Need need, uint32_t *word) {
  if (CmlBeskGetBbuStatusWord(ctx, a, word) != 0) return -1;
  if (need == Need::kNone) return 0;
  if (!(*word & 0x80000000u)) return refuse(kCmlApiNoBbu);
  if (need == Need::kBattery && !(*word & 0x40000000u)) return refuse(kCmlApiNoBattery);
  return 0;
}

template <class T>
[[nodiscard]] int wordBits(CmlBeskContext *ctx, CmlAddress a, Need need, T *out, T (*pick)(uint32_t)) {
  uint32_t w = 0;
  if (precondition(ctx, a, need, &w) != 0) return -1;
  *out = pick(w);
  return 0;
}

template <class T>
[[nodiscard]] int checkedParam(CmlBeskContext *ctx, CmlAddress a, Need need, uint16_t param, uint32_t size, T *out,
                 uint32_t buffer) {
  uint32_t w = 0;
  if (precondition(ctx, a, need, &w) != 0) return -1;
  return bbuParam(ctx, a, param, size, out, buffer);
}

// A text parameter behind the presence bit.
[[nodiscard]] int bbuText(CmlBeskContext *ctx, CmlAddress a, uint16_t param, uint32_t size, char *out, uint32_t buffer) {
  uint32_t present = 0;
  if (CmlBeskGetBbuPresent(ctx, a, &present) != 0) return -1;
  if (!present) return refuse(kCmlApiNoBbu);
  return bbuParam(ctx, a, param, size, out, buffer);
}

[[nodiscard]] int action(CmlBeskContext *ctx, CmlAddress a, Need need, uint8_t opcode, uint8_t size, uint16_t count, bool word) {
  uint32_t w = 0;
  if (precondition(ctx, a, need, &w) != 0) return -1;
  CmlFirmwarePacket p;
  CmlFillBytes(&p, 0, sizeof p);
  p.opcode = opcode;
  p.commandSize = size;
  p.count = count;
  if (word) {
    const uint32_t one = 1;
    std::memcpy(reinterpret_cast<uint8_t *>(&p) + 140, &one, 4);
  }
  return CmlBeskExchange(ctx, &a, kCmlCtlFirmware, &p, nullptr, 0);
}

}  // namespace

[[nodiscard]] int CmlBeskGetBbuEnabled(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  return bbuParam(ctx, a, 64, 1, out, 4);
}

[[nodiscard]] int CmlBeskGetBbuStatusWord(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  uint32_t enabled = 0;
  if (CmlBeskGetBbuEnabled(ctx, a, &enabled) != 0) return -1;
  if (!enabled) return refuse(kCmlApiBbuDisabled);
  // A status word that cannot be read keeps the read's error: read as 0 it
  // would say that no module is fitted.
  uint32_t w = 0;
  if (bbuParam(ctx, a, 2, 4, &w, 4) != 0) return -1;
  *out = w;
  return 0;
}

[[nodiscard]] int CmlBeskGetBbuPresent(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  return wordBits<uint32_t>(ctx, a, Need::kNone, out, [](uint32_t w) { return w >> 31; });
}
[[nodiscard]] int CmlBeskGetBatteryPresent(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  return wordBits<uint32_t>(ctx, a, Need::kBbu, out, [](uint32_t w) { return (w >> 30) & 1; });
}
[[nodiscard]] int CmlBeskGetBbuReady(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  return wordBits<uint32_t>(ctx, a, Need::kBbu, out, [](uint32_t w) { return w & 8; });
}
[[nodiscard]] int CmlBeskGetBbuStatusBit14(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  return wordBits<uint32_t>(ctx, a, Need::kBattery, out, [](uint32_t w) { return (w >> 14) & 1; });
}
[[nodiscard]] int CmlBeskGetBbuStatusBit11(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  return wordBits<uint32_t>(ctx, a, Need::kBattery, out, [](uint32_t w) { return (w >> 11) & 1; });
}
[[nodiscard]] int CmlBeskGetBatteryTemperatureStatus(CmlBeskContext *ctx, CmlAddress a, int32_t *out) {
  return wordBits<int32_t>(ctx, a, Need::kBattery, out, [](uint32_t w) {
    const int32_t v = static_cast<int32_t>((w >> 8) & 7);
    return v > 4 ? -1 : v;
  });
}
[[nodiscard]] int CmlBeskGetBatteryVoltageStatus(CmlBeskContext *ctx, CmlAddress a, int32_t *out) {
  return wordBits<int32_t>(ctx, a, Need::kBattery, out, [](uint32_t w) {
    const int32_t v = static_cast<int32_t>((w >> 4) & 7);
    return v > 4 ? -1 : v;
  });
}

[[nodiscard]] int CmlBeskGetBbuStatus(CmlBeskContext *ctx, CmlAddress a, int32_t *out) {
  uint32_t v = 0;
  if (checkedParam(ctx, a, Need::kBbu, 65, 1, &v, 4) != 0) return -1;
  *out = v > 9 ? -1 : static_cast<int32_t>(v);
  return 0;
}

[[nodiscard]] int CmlBeskGetBbuParam17(CmlBeskContext *ctx, CmlAddress a, uint16_t *out) {
  return checkedParam(ctx, a, Need::kBbu, 17, 2, out, 2);
}
[[nodiscard]] int CmlBeskGetBbuParam20(CmlBeskContext *ctx, CmlAddress a, uint16_t *out) {
  return checkedParam(ctx, a, Need::kBbu, 20, 2, out, 2);
}
[[nodiscard]] int CmlBeskGetBbuParam16(CmlBeskContext *ctx, CmlAddress a, uint16_t *out) {
  return checkedParam(ctx, a, Need::kBbu, 16, 2, out, 2);
}
[[nodiscard]] int CmlBeskGetBbuParam11(CmlBeskContext *ctx, CmlAddress a, uint8_t *out) {
  return checkedParam(ctx, a, Need::kBattery, 11, 1, out, 1);
}
[[nodiscard]] int CmlBeskGetBbuBackupCapacity(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  return checkedParam(ctx, a, Need::kBattery, 10, 1, out, 4);
}
[[nodiscard]] int CmlBeskGetBbuLastTestDate(CmlBeskContext *ctx, CmlAddress a, char *out16) {
  return checkedParam(ctx, a, Need::kBattery, 9, 12, out16, 16);
}
[[nodiscard]] int CmlBeskGetBatteryInstallDate(CmlBeskContext *ctx, CmlAddress a, char *out16) {
  return checkedParam(ctx, a, Need::kBattery, 8, 12, out16, 16);
}
[[nodiscard]] int CmlBeskGetBatteryTemperature(CmlBeskContext *ctx, CmlAddress a, int32_t *out) {
  int8_t t = 0;
  if (checkedParam(ctx, a, Need::kBattery, 18, 1, &t, 1) != 0) return -1;
  *out = t;
  return 0;
}
int CmlBeskGetBbuParam7Text(CmlBeskContext *ctx, CmlAddress a, char *out64) { return bbuText(ctx, a, 7, 32, out64, 64); }
[[nodiscard]] int CmlBeskGetBbuPcbRevision(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  uint32_t present = 0;
  if (CmlBeskGetBbuPresent(ctx, a, &present) != 0) return -1;
  if (!present) return refuse(kCmlApiNoBbu);
  return bbuParam(ctx, a, 6, 1, out, 4);
}
[[nodiscard]] int CmlBeskGetBbuBootloaderVersion(CmlBeskContext *ctx, CmlAddress a, char *out32) {
  return bbuText(ctx, a, 5, 16, out32, 32);
}
[[nodiscard]] int CmlBeskGetBbuFirmwareVersion(CmlBeskContext *ctx, CmlAddress a, char *out32) {
  return bbuText(ctx, a, 4, 16, out32, 32);
}
[[nodiscard]] int CmlBeskGetBbuSerialNumber(CmlBeskContext *ctx, CmlAddress a, char *out32) {
  return bbuText(ctx, a, 3, 20, out32, 32);
}

int CmlBeskSendBbuControl(CmlBeskContext *ctx, CmlAddress a) { return action(ctx, a, Need::kBbu, kCmlOpBbuControl, 5, 24, true); }
int CmlBeskBbuAction3(CmlBeskContext *ctx, CmlAddress a) { return action(ctx, a, Need::kBattery, kCmlOpBbuAction, 2, 3, false); }
int CmlBeskBbuAction2(CmlBeskContext *ctx, CmlAddress a) { return action(ctx, a, Need::kBattery, kCmlOpBbuAction, 2, 2, false); }
[[nodiscard]] int CmlBeskStartBatteryTest(CmlBeskContext *ctx, CmlAddress a) {
  return action(ctx, a, Need::kBattery, kCmlOpBbuAction, 2, 1, false);
}
int CmlBeskBbuAction0(CmlBeskContext *ctx, CmlAddress a) { return action(ctx, a, Need::kBattery, kCmlOpBbuAction, 2, 0, false); }
