#include "ombrix/mgmt/besk/CmlBeskFirmware.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "cml/CmlDriver.h"
#include "ombrix/mgmt/besk/CmlBeskAccess.h"
#include "ombrix/mgmt/besk/CmlBeskCtrlParams.h"
#include "ombrix/mgmt/besk/CmlBeskDriver.h"
#include "ombrix/mgmt/besk/CmlBeskEnclosure.h"
#include "ombrix/mgmt/besk/CmlBeskIdentity.h"
#include "ombrix/mgmt/besk/CmlBeskSettings.h"
#include "ombrix/mgmt/besk/CmlBeskTransport.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"
#include "ombrix/mgmt/os/CmlOsPort.h"

namespace {

constexpr uint32_t kMagic = 0xBADDECAF;
constexpr uint16_t kApiSrlLow = 24, kApiSrlHigh = 29;
constexpr uint32_t kPiece = 8192;

uint16_t u16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

int refuse(uint32_t api) {
  CmlClearLastError();
  CmlRecordApiError(api);
  return -1;
}

// A verdict line on standard output.
void say(const char *format, ...) {
  char line[160];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // A verdict line that cannot be written has nowhere else to go; the
  // verdict itself is the caller's status.
  if (n > 0) (void)CmlOsGetPort().write(1, line, static_cast<size_t>(n) < sizeof line ? n : sizeof line - 1);
}

[[nodiscard]] int controllerArch(CmlBeskContext *ctx, CmlAddress a, uint32_t *arch) {
  return cmlbesk::get(ctx, cmlbesk::asController(a), 0x402, 14, 4, arch);
}

bool inRange(uint16_t low, uint16_t v, uint16_t high) { return low <= v && v <= high; }

void rangeVerdict(const char *whose, uint16_t low, uint16_t high, uint16_t a, uint16_t b) {
  if (inRange(low, a, high) || inRange(low, b, high)) {
    say("cBesk: image_check: New image SRL is in range of %s's SRL!\n", whose);
    say("    (0x%08X <= 0x%08X <= 0x%08X)\n", low, a, high);
    say("                          OR\n");
    say("    (0x%08X <= 0x%08X <= 0x%08X)\n", low, b, high);
  } else {
    say("cBesk: image_check: New image SRL out of range of %s's SRL!\n", whose);
    say("    (0x%08X < 0x%08X) OR (0x%08X < 0x%08X)\n", a, low, high, a);
    say("                              AND\n");
    say("    (0x%08X < 0x%08X) OR (0x%08X < 0x%08X)\n", b, low, high, b);
  }
}

bool lastErrorIs(uint32_t firmwareCode) {
  CmlErrorRecord r;
  CmlGetLastError(&r);
  return (r.flags & (kCmlErrFirmware | kCmlErrBeskChannel)) && r.firmwareCode == firmwareCode;
}

}  // namespace

[[nodiscard]] int CmlBeskCheckImageArch(CmlBeskContext *ctx, CmlAddress controller, const uint8_t *header) {
  uint32_t arch = 0;
  if (controllerArch(ctx, controller, &arch) != 0) return -1;
  if (u32(header + 12) != arch) return refuse(kCmlApiBadArch);
  if (u16(header + 24) <= 35) return 0;
  uint32_t word = 0;
  if (CmlBeskGetControllerArchId(ctx, cmlbesk::asController(controller), &word) != 0) return -1;
  if (word & 0x300) return 0;
  return refuse(kCmlApiBadArch);
}

[[nodiscard]] int image_check(CmlBeskContext *ctx, CmlAddress controller, const uint8_t *header, uint32_t) {
  const uint32_t magic = u32(header + 28);
  if (magic == kMagic)
    say("cBesk: image_check: magic number is OK! (0x%08X = 0x%08X)\n", magic, kMagic);
  else
    say("cBesk: image_check: magic number is 0x%08X, expected 0x%08X\n", magic, kMagic);
  uint32_t arch = 0;
  if (controllerArch(ctx, controller, &arch) != 0) return -1;
  const uint32_t imageArch = u32(header + 12);
  if (imageArch == arch)
    say("cBesk: image_check: arch ID is OK! (0x%08X = 0x%08X)\n", imageArch, arch);
  else
    say("cBesk: image_check: arch ID is 0x%08X, expected 0x%08X\n", imageArch, arch);
  int fd = -1;
  if (CmlOsOpenDevice(&gCmlOs, &controller, &fd) != 0) return -1;
  CmlDriverHeader dh;
  CmlFillBytes(&dh, 0, sizeof dh);
  dh.controlCode = kCmlCtlCompatInfo;
  CmlFirmwarePacket packet;
  CmlFillBytes(&packet, 0, sizeof packet);
  uint8_t info[128] = {};
  const int rc = CmlOsDriverCommand(&gCmlOs, &fd, &dh, &packet, info, sizeof info);
  (void)CmlOsCloseDevice(&gCmlOs, fd);  // the call's result stands
  if (rc != 0) return -1;
  const uint16_t low = u16(info + 44), high = u16(info + 38);
  const uint16_t a = u16(header + 26), b = u16(header + 24);
  rangeVerdict("driver", low, high, a, b);
  rangeVerdict("API", kApiSrlLow, kApiSrlHigh, a, b);
  return 0;
}

[[nodiscard]] int CmlBeskCheckImageCompat(CmlBeskContext *ctx, CmlAddress controller, const uint8_t *header, uint32_t size,
                            uint32_t, CmlImageCompatReport *out) {
  if (size != u32(header + 4)) return refuse(kCmlApiBadImageSize);
  CmlImageCompatReport report;
  CmlFillBytes(&report, 0, sizeof report);
  if (CmlBeskCheckImageArch(ctx, controller, header) != 0) return -1;
  if (CmlBeskCheckImageMagic(ctx, header) != 0) return -1;
  char firmware[32];
  if (CmlBeskGetFirmwareVersion(ctx, controller, firmware) != 0) return -1;
  uint8_t info[128] = {};
  if (CmlBeskGetCompatInfo(ctx, controller, info) != 0) return -1;
  uint8_t *r = report.bytes;
  const uint16_t srlA = u16(header + 24), srlB = u16(header + 26);
  r[kCmlReportApiCompatible] = inRange(kApiSrlLow, srlA, kApiSrlHigh) || inRange(kApiSrlLow, srlB, kApiSrlHigh);
  std::snprintf(reinterpret_cast<char *>(r + kCmlReportApiVersion), 32, "%s", CmlGetApiVersion());
  CmlCopyBytes(r + kCmlReportDriverVersion, info, 32);
  r[kCmlReportDriverVersion + 31] = 0;
  r[kCmlReportByte162] = 1;
  CmlCopyBytes(r + kCmlReportFirmware, firmware, 32);
  CmlCopyBytes(r + kCmlReportNewFirmware, header + 48, 16);
  // The driver accepts the image when either SRL lies in its range; a
  // newer image (version fields at 24, 20, 22 against 50, 52, 54) overrides.
  const uint16_t low = u16(info + 44), high = u16(info + 38);
  uint8_t driver = inRange(low, srlA, high) || inRange(low, srlB, high) ? 1 : 0;
  const uint16_t image[3] = {u16(header + 24), u16(header + 20), u16(header + 22)};
  const uint16_t current[3] = {u16(info + 50), u16(info + 52), u16(info + 54)};
  for (int i = 0; i < 3; ++i) {
    if (image[i] == current[i]) continue;
    if (image[i] > current[i]) driver = 2;
    break;
  }
  r[kCmlReportDriverCompat] = driver;
  CmlCopyBytes(out, &report, sizeof report);
  return 0;
}

[[nodiscard]] int CmlBeskCheckImageFileCompat(CmlBeskContext *ctx, CmlAddress controller, const char *path, uint32_t ignored,
                                CmlImageCompatReport *out) {
  uint8_t header[64] = {};
  if (CmlBeskReadImageFileHeader(ctx, header, path) != 0) return -1;
  if (CmlBeskCheckImageFileSize(ctx, header, path) != 0) return -1;
  uint32_t size = 0;
  std::memcpy(&size, header + 4, 4);
  return CmlBeskCheckImageCompat(ctx, controller, header, size, ignored, out);
}

[[nodiscard]] int CmlBeskSendFirmwareImage(CmlBeskContext *ctx, CmlAddress controller, const uint8_t *image, uint32_t size) {
  int fd = -1;
  if (CmlOsOpenDevice(&gCmlOs, &controller, &fd) != 0) return -1;
  if (CmlBeskAcquireConfigLock(ctx, controller, (size / 2048) * 1000) != 0) {
    (void)CmlOsCloseDevice(&gCmlOs, fd);  // the call's result stands
    return -1;
  }
  int rc = 0;
  for (uint32_t at = 0; at < size; at += kPiece) {
    const uint32_t length = size - at < kPiece ? size - at : kPiece;
    CmlFirmwarePacket p;
    CmlFillBytes(&p, 0, sizeof p);
    p.opcode = kCmlOpDownload;
    p.commandSize = static_cast<uint8_t>(2 + CmlBeskHostSgWords());
    p.count = 8;
    CmlDriverHeader dh;
    CmlFillBytes(&dh, 0, sizeof dh);
    dh.controlCode = kCmlCtlFirmware;
    if (CmlOsDriverCommand(&gCmlOs, &fd, &dh, &p, const_cast<uint8_t *>(image + at), length) != 0 &&
        !lastErrorIs(0x231)) {
      rc = -1;
      break;
    }
  }
  // The lock goes back on every path; a failure keeps its own record.
  CmlBeskReleaseConfigLockAfter(ctx, controller, rc);
  (void)CmlOsCloseDevice(&gCmlOs, fd);  // the call's result stands
  return rc;
}

[[nodiscard]] int CmlBeskDownloadFirmware(CmlBeskContext *ctx, CmlAddress controller, const uint8_t *image, uint32_t size) {
  if (CmlBeskSendFirmwareImage(ctx, controller, image, size) == 0) return 0;
  if (!lastErrorIs(0x234)) return -1;
  return CmlBeskSendFirmwareImage(ctx, controller, image, size);
}

int CmlBeskGetMonitorVersion(CmlBeskContext *c, CmlAddress a, char *o) { return CmlBeskGetControllerText(c, a, 2, 16, o, 32); }
int CmlBeskGetFirmwareVersion(CmlBeskContext *c, CmlAddress a, char *o) { return CmlBeskGetControllerText(c, a, 3, 16, o, 32); }
int CmlBeskGetBiosVersion(CmlBeskContext *c, CmlAddress a, char *o) { return CmlBeskGetControllerText(c, a, 4, 16, o, 32); }
int CmlBeskGetPcbRevision(CmlBeskContext *c, CmlAddress a, char *o) { return CmlBeskGetControllerText(c, a, 5, 8, o, 32); }
int CmlBeskGetAchipVersion(CmlBeskContext *c, CmlAddress a, char *o) { return CmlBeskGetControllerText(c, a, 6, 8, o, 32); }
int CmlBeskGetPchipVersion(CmlBeskContext *c, CmlAddress a, char *o) { return CmlBeskGetControllerText(c, a, 7, 8, o, 32); }
int CmlBeskGetModel(CmlBeskContext *c, CmlAddress a, char *o) { return CmlBeskGetControllerText(c, a, 8, 16, o, 64); }
int CmlBeskGetSerialNumber(CmlBeskContext *c, CmlAddress a, char *o) { return CmlBeskGetControllerText(c, a, 9, 20, o, 32); }
