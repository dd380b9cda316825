// Direct driver and firmware commands of the Besk back end: the driver's
// compatibility information, the port and cache-flush commands, raw
// packets, the host's scatter-gather entry size and the image file probes.
#ifndef OMBRIX_MGMT_BESK_CML_BESK_DRIVER_H
#define OMBRIX_MGMT_BESK_CML_BESK_DRIVER_H

#include <cstdint>

#include "cml/CmlDriver.h"
#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/core/CmlTypes.h"

[[nodiscard]] int CmlBeskGetCompatInfo(CmlBeskContext *ctx, CmlAddress controller, uint8_t *buffer128);
[[nodiscard]] int CmlBeskCopyCompatInfo(CmlBeskContext *ctx, CmlAddress controller, uint8_t *buffer128);
[[nodiscard]] int CmlBeskSendPortCommand(CmlBeskContext *ctx, CmlAddress controller, uint8_t p1, uint8_t p2, uint8_t p3);
[[nodiscard]] int CmlBeskFlushUnitCache(CmlBeskContext *ctx, CmlAddress unit);
[[nodiscard]] int CmlBeskSendRawPacket(CmlBeskContext *ctx, CmlAddress controller, uint8_t t, CmlFirmwarePacket *packet,
                         void *data, uint32_t length);
// 3 on a host whose machine name is "x86_64" or "ppc64", else 2.
uint8_t CmlBeskHostSgWords();
[[nodiscard]] int CmlBeskReadImageFileHeader(CmlBeskContext *ctx, uint8_t *header64, const char *path);
[[nodiscard]] int CmlBeskCheckImageFileSize(CmlBeskContext *ctx, const uint8_t *header64, const char *path);

#endif
