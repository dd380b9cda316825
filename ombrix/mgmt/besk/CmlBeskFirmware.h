// Controller firmware images of the Besk generations: the checks of an
// image header against the controller, the driver and the library, the
// compatibility report, the download in pieces under the configuration
// lock, and the controller's identity texts.
#ifndef OMBRIX_MGMT_BESK_CML_BESK_FIRMWARE_H
#define OMBRIX_MGMT_BESK_CML_BESK_FIRMWARE_H

#include <cstddef>
#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/core/CmlTypes.h"

enum : uint32_t { kCmlApiBadArch = 104 };

// The compatibility report (227 bytes).
struct CmlImageCompatReport {
  uint8_t bytes[227];
};
enum : size_t {
  kCmlReportApiCompatible = 0,
  kCmlReportApiVersion = 1,       // 32 bytes
  kCmlReportDriverCompat = 33,
  kCmlReportDriverVersion = 34,   // 128 bytes
  kCmlReportByte162 = 162,
  kCmlReportFirmware = 163,       // 32 bytes
  kCmlReportNewFirmware = 195,    // 16 bytes
};

[[nodiscard]] int CmlBeskCheckImageArch(CmlBeskContext *ctx, CmlAddress controller, const uint8_t *header);
// Prints its verdicts on standard output; -1 only when it could not read
// the controller's architecture id or the driver's compatibility data.
[[nodiscard]] int image_check(CmlBeskContext *ctx, CmlAddress controller, const uint8_t *header, uint32_t ignored);
[[nodiscard]] int CmlBeskCheckImageCompat(CmlBeskContext *ctx, CmlAddress controller, const uint8_t *header, uint32_t size,
                            uint32_t ignored, CmlImageCompatReport *out);
[[nodiscard]] int CmlBeskCheckImageFileCompat(CmlBeskContext *ctx, CmlAddress controller, const char *path, uint32_t ignored,
                                CmlImageCompatReport *out);
[[nodiscard]] int CmlBeskSendFirmwareImage(CmlBeskContext *ctx, CmlAddress controller, const uint8_t *image, uint32_t size);
[[nodiscard]] int CmlBeskDownloadFirmware(CmlBeskContext *ctx, CmlAddress controller, const uint8_t *image, uint32_t size);

[[nodiscard]] int CmlBeskGetMonitorVersion(CmlBeskContext *ctx, CmlAddress a, char *out32);
[[nodiscard]] int CmlBeskGetFirmwareVersion(CmlBeskContext *ctx, CmlAddress a, char *out32);
[[nodiscard]] int CmlBeskGetBiosVersion(CmlBeskContext *ctx, CmlAddress a, char *out32);
[[nodiscard]] int CmlBeskGetPcbRevision(CmlBeskContext *ctx, CmlAddress a, char *out32);
[[nodiscard]] int CmlBeskGetAchipVersion(CmlBeskContext *ctx, CmlAddress a, char *out32);
[[nodiscard]] int CmlBeskGetPchipVersion(CmlBeskContext *ctx, CmlAddress a, char *out32);
[[nodiscard]] int CmlBeskGetModel(CmlBeskContext *ctx, CmlAddress a, char *out64);
[[nodiscard]] int CmlBeskGetSerialNumber(CmlBeskContext *ctx, CmlAddress a, char *out32);

#endif
