#include "ombrix/mgmt/core/CmlAdapterForward.h"

#include "ombrix/mgmt/core/CmlDriveOps.h"
#include "ombrix/mgmt/core/CmlDriveStats.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFirmware.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlIdentity.h"
#include "ombrix/mgmt/core/CmlPolicies.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/mgmt/msg/CmlMsg.h"

int CmlDisableReadCache(CmlAddress u) { return CmlCoreDisableReadCache(&gCmlApi, u); }
int CmlEnableBasicReadCache(CmlAddress u) { return CmlCoreEnableBasicReadCache(&gCmlApi, u); }
int CmlEnableIntelligentReadCache(CmlAddress u) { return CmlCoreEnableIntelligentReadCache(&gCmlApi, u); }
int CmlAdapterGetReadCacheMode(CmlAddress u, uint8_t *mode) { return CmlCoreGetReadCacheMode(&gCmlApi, u, mode); }

int CmlSetCtrlParam403x35Off(CmlAddress c) { return CmlCoreSetCtrlParam403x35(&gCmlApi, c, 0); }
int CmlSetCtrlParam403x35On(CmlAddress c) { return CmlCoreSetCtrlParam403x35(&gCmlApi, c, 1); }

int CmlGetCtrlParam403x16(CmlAddress c, uint16_t *v) { return CmlCoreGetCtrlParam403x16(&gCmlApi, c, v); }
int CmlGetCtrlParam403x35(CmlAddress c, uint8_t *v) { return CmlCoreGetCtrlParam403x35(&gCmlApi, c, v); }
int CmlSetCtrlParam403x45(CmlAddress c, uint32_t v) { return CmlCoreSetCtrlParam403x45(&gCmlApi, c, v); }
int CmlGetCtrlParam403x45(CmlAddress c, uint32_t *v) { return CmlCoreGetCtrlParam403x45(&gCmlApi, c, v); }
[[nodiscard]] int CmlSetCtrlParam403x47(CmlAddress c, uint32_t selector, uint32_t v) {
  return CmlCoreSetCtrlParam403x47(&gCmlApi, c, selector, v);
}
[[nodiscard]] int CmlGetCtrlParam403x47(CmlAddress c, uint32_t selector, uint32_t *v) {
  return CmlCoreGetCtrlParam403x47(&gCmlApi, c, selector, v);
}
[[nodiscard]] int CmlSetCtrlParam403x49(CmlAddress c, uint32_t selector, uint32_t v) {
  return CmlCoreSetCtrlParam403x49(&gCmlApi, c, selector, v);
}
[[nodiscard]] int CmlGetCtrlParam403x49(CmlAddress c, uint32_t selector, uint32_t *v) {
  return CmlCoreGetCtrlParam403x49(&gCmlApi, c, selector, v);
}
[[nodiscard]] int CmlSetSasEnclosureLinkLimit(CmlAddress c, uint8_t limit) {
  return CmlCoreSetSasEnclosureLinkLimit(&gCmlApi, c, limit);
}
[[nodiscard]] int CmlSetSataEnclosureLinkLimit(CmlAddress c, uint8_t limit) {
  return CmlCoreSetSataEnclosureLinkLimit(&gCmlApi, c, limit);
}
int CmlSetCtrlParam402x22(CmlAddress c, uint16_t v) { return CmlCoreSetCtrlParam402x22(&gCmlApi, c, v); }
int CmlGetCtrlParam402x22(CmlAddress c, uint16_t *v) { return CmlCoreGetCtrlParam402x22(&gCmlApi, c, v); }
int CmlSetCtrlParam402x23(CmlAddress c, uint8_t v) { return CmlCoreSetCtrlParam402x23(&gCmlApi, c, v); }
int CmlGetCtrlParam402x23(CmlAddress c, uint8_t *v) { return CmlCoreGetCtrlParam402x23(&gCmlApi, c, v); }
int CmlSetCtrlParam403x63(CmlAddress c, uint8_t v) { return CmlCoreSetCtrlParam403x63(&gCmlApi, c, v); }
int CmlSetCtrlParam403x43(CmlAddress c, const uint64_t *v) { return CmlCoreSetCtrlParam403x43(&gCmlApi, c, *v); }
int CmlGetCtrlParam403x43(CmlAddress c, uint64_t *v) { return CmlCoreGetCtrlParam403x43(&gCmlApi, c, v); }

int CmlGetPerfMonitorCount(CmlAddress c, uint16_t *count) { return CmlCoreGetPerfMonitorCount(&gCmlApi, c, count); }

[[nodiscard]] int CmlCheckImageFileCompat(CmlAddress c, const char *path, uint32_t value, CmlImageCompatReport *report) {
  return CmlCoreCheckImageFileCompat(&gCmlApi, c, path, value, report);
}
[[nodiscard]] int CmlCheckImageCompat(CmlAddress c, const uint8_t *header64, uint32_t fileSize, uint32_t value,
                        CmlImageCompatReport *report) {
  return CmlCoreCheckImageCompat(&gCmlApi, c, header64, fileSize, value, report);
}
[[nodiscard]] int CmlCheckImage(CmlAddress c, const uint8_t *image, uint32_t length) {
  return CmlCoreCheckImage(&gCmlApi, c, image, length);
}

namespace {

uint32_t folded(uint8_t status) {
  if (status == 0) return 0;
  return status == 3 ? 1 : 128;
}

}  // namespace

[[nodiscard]] int CmlGetPowerSupplyState(CmlAddress supply, uint32_t *state) {
  uint8_t status = 0;
  if (CmlCoreGetPowerSupplyStatus(&gCmlApi, supply, &status) != 0) return -1;
  *state = folded(status);
  return 0;
}

[[nodiscard]] int CmlGetFanState(CmlAddress fan, uint32_t *state) {
  uint8_t status = 0;
  if (CmlCoreGetFanStatus(&gCmlApi, fan, &status) != 0) return -1;
  *state = folded(status);
  return 0;
}

int CmlAdapterGetEnclosureMap(CmlAddress c, uint8_t *map1024) { return CmlCoreGetEnclosureMap(&gCmlApi, c, map1024); }
[[nodiscard]] int CmlAdapterSetEnclosureMap(CmlAddress c, const uint8_t *map1024) {
  return CmlCoreSetEnclosureMap(&gCmlApi, c, map1024);
}
[[nodiscard]] int CmlAdapterGetEnclosureProtocol(CmlAddress c, uint8_t *protocol) {
  return CmlCoreGetEnclosureProtocol(&gCmlApi, c, protocol);
}
[[nodiscard]] int CmlAdapterSetEnclosureProtocol(CmlAddress c, uint8_t protocol) {
  return CmlCoreSetEnclosureProtocol(&gCmlApi, c, protocol);
}

[[nodiscard]] int CmlSendScsiCommand(CmlAddress target, uint8_t *cdb16, void *data, uint32_t length) {
  return CmlCoreSendScsiCommand(&gCmlApi, target, cdb16, data, length, 0);
}

[[nodiscard]] int CmlAdapterSendDriveScsiCommand(CmlAddress d, uint8_t unused, uint8_t direction, const uint8_t *cdb,
                                   int32_t cdbLength, uint8_t *status, uint8_t *sense, int32_t senseLength,
                                   void *data, int32_t dataLength, uint32_t timeoutSeconds) {
  return CmlCoreSendDriveScsiCommand(&gCmlApi, d, unused, direction, cdb, cdbLength, status, sense, senseLength,
                                     data, dataLength, timeoutSeconds);
}

[[nodiscard]] int CmlAdapterSendAtaCommand(CmlAddress d, uint8_t protocol, uint16_t transfer, uint16_t *features,
                             uint16_t *sectorCount, uint16_t *lbaLow, uint16_t *lbaMid, uint16_t *lbaHigh,
                             uint8_t *device, uint8_t *command, void *data, uint32_t capacity,
                             uint32_t timeoutSeconds) {
  return CmlCoreSendAtaCommand(&gCmlApi, d, protocol, transfer, features, sectorCount, lbaLow, lbaMid, lbaHigh,
                               device, command, data, capacity, timeoutSeconds);
}

[[nodiscard]] int CmlAdapterSendAtaCommandShort(CmlAddress d, uint8_t protocol, uint16_t transfer, uint16_t *features,
                                  uint16_t *sectorCount, uint16_t *lbaLow, uint16_t *lbaMid, uint16_t *lbaHigh,
                                  uint8_t *device, uint8_t *command, void *data, uint32_t capacity) {
  return CmlAdapterSendAtaCommand(d, protocol, transfer, features, sectorCount, lbaLow, lbaMid, lbaHigh, device,
                                  command, data, capacity, 0);
}

[[nodiscard]] int CmlAdapterSendRawPacket(CmlAddress c, uint8_t unused, CmlFirmwarePacket *packet, void *data, uint32_t length) {
  return CmlCoreSendRawPacket(&gCmlApi, c, unused, packet, data, length);
}

int CmlSetModel(CmlAddress c, const char *model64) { return CmlCoreSetModel(&gCmlApi, c, model64); }
int CmlSetSerialNumber(CmlAddress c, const char *serial32) { return CmlCoreSetSerialNumber(&gCmlApi, c, serial32); }

const char *CmlGetVendorName() { return "Nubex"; }

[[nodiscard]] int CmlGetErrorCategory(CmlErrorRecord record, uint64_t *category) {
  const uint32_t f = record.flags;
  auto has = [f](uint32_t bits) { return (f & bits) == bits; };
  uint32_t source = 0;
  uint32_t code = 0;
  if (has(kCmlErrFirmware | kCmlErrBeskChannel)) {
    source = kCmlSrcBeskFirmware, code = record.firmwareCode;
  } else if (has(kCmlErrFirmware | kCmlErrArvo)) {
    source = kCmlSrcArvoFirmware, code = record.firmwareCode;
  } else if (has(kCmlErrDriver | kCmlErrBeskChannel)) {
    source = kCmlSrcBeskDriver, code = record.driverStatus;
  } else if (has(kCmlErrDriver | kCmlErrArvo)) {
    source = kCmlSrcArvoDriver, code = record.driverStatus;
  } else if (has(kCmlErrOs)) {
    source = kCmlSrcOs, code = record.osErrno;
  } else if (has(kCmlErrApi)) {
    source = kCmlSrcApi, code = record.apiCode;
  } else {
    *category = 0;
    return 0;
  }
  // The code fills the low half alone: a code with its top bit set must
  // not spill into the source above it.
  *category = (static_cast<uint64_t>(source) << 32) | code;
  return 0;
}

void CmlFormatErrorCategory(uint64_t category) {
  // The text stays in the library's ring of formatted texts until later
  // look-ups reuse its slot; nothing keeps a pointer to it.
  CmlMsgGetText(&gCmlMsgRing, static_cast<uint32_t>(category >> 32), static_cast<uint32_t>(category), "", 0);
}
