// The firmware update path and the remaining core operations. The older
// generation's back end is not part of the library yet: where it would
// serve, its controllers are answered "Feature not supported".
#include "ombrix/mgmt/core/CmlFirmware.h"

#include "ombrix/mgmt/besk/CmlBeskEnclosure.h"
#include "ombrix/mgmt/besk/CmlBeskPorts.h"
#include "ombrix/mgmt/besk/CmlBeskUnitQueries.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"

namespace {

// Generations 4 and 6 to 10; the same without 9.
constexpr uint32_t kAll = 0x7D0, kNoNine = 0x5D0, kThree = 0x8;

int refuse(uint32_t api) {
  CmlRecordApiError(api);
  return -1;
}

template <class Call>
int serve(CmlAddress a, uint32_t served, Call call) {
  if (CmlCoreGeneration(a, served, kThree) < 0) return -1;
  return call(&gCmlBesk1);
}

// The element settings no generation supports.
int neverSupported(CmlAddress a, uint8_t type, uint32_t api) {
  if (a.b[0] != type) return refuse(api);
  return CmlCoreGeneration(a, 0, 0x5D8) < 0 ? -1 : refuse(kCmlApiNotSupported);
}

}  // namespace

int CmlCoreCheckImageFileCompat(CmlApiContext *, CmlAddress c, const char *path, uint32_t value,
                                CmlImageCompatReport *out) {
  return serve(c, kAll, [&](CmlBeskContext *x) { return CmlBeskCheckImageFileCompat(x, c, path, value, out); });
}

int CmlCoreCheckImageCompat(CmlApiContext *, CmlAddress c, const uint8_t *header64, uint32_t size, uint32_t value,
                            CmlImageCompatReport *out) {
  return serve(c, kAll,
               [&](CmlBeskContext *x) { return CmlBeskCheckImageCompat(x, c, header64, size, value, out); });
}

int CmlCoreCheckImage(CmlApiContext *, CmlAddress c, const uint8_t *image, uint32_t length) {
  // The check reads the whole 64-byte header.
  if (!image || length < 64) return refuse(kCmlApiBadArgument);
  return serve(c, kAll, [&](CmlBeskContext *x) { return image_check(x, c, image, length); });
}

int CmlCoreDownloadFirmware(CmlApiContext *, CmlAddress c, const uint8_t *image, uint32_t length) {
  if (!image || length == 0) return refuse(kCmlApiBadArgument);
  return serve(c, kAll, [&](CmlBeskContext *x) { return CmlBeskDownloadFirmware(x, c, image, length); });
}

int CmlCoreRescanController(CmlApiContext *, CmlAddress c, uint32_t osAware, CmlAddressList128 *units,
                            CmlAddressList128 *drives) {
  return serve(c, kNoNine, [&](CmlBeskContext *x) {
    return CmlBeskRescanController(x, c, static_cast<int>(osAware != 0), units, drives);
  });
}
int CmlRescanController(CmlAddress c, uint32_t osAware, CmlAddressList128 *units, CmlAddressList128 *drives) {
  return CmlCoreRescanController(&gCmlApi, c, osAware, units, drives);
}

int CmlCoreSendScsiCommand(CmlApiContext *, CmlAddress target, uint8_t *cdb16, void *data, uint32_t length,
                           uint8_t lun) {
  return serve(target, kNoNine,
               [&](CmlBeskContext *x) { return CmlBeskSendScsiCommand(x, target, cdb16, data, length, lun); });
}

int CmlCoreCheckUnitDescriptor(CmlApiContext *, CmlAddress unit) {
  return serve(unit, kNoNine, [&](CmlBeskContext *x) { return CmlBeskCheckUnitDescriptor(x, unit); });
}

int CmlGetReservedQuery(CmlAddress c, uint32_t, uint32_t, uint8_t *out) {
  if (CmlCoreGeneration(c, kNoNine, kThree) < 0) return -1;
  *out = 0;
  return 0;
}

int CmlSetPowerSupplyIdentify(CmlAddress e, uint8_t) {
  return neverSupported(e, kCmlAddrPowerSupply, kCmlApiBadPowerSupply);
}
int CmlSetFanSwitchOff(CmlAddress e, uint32_t) { return neverSupported(e, kCmlAddrFan, kCmlApiBadFan); }
int CmlSetFanSwitchOn(CmlAddress e, uint32_t) { return neverSupported(e, kCmlAddrFan, kCmlApiBadFan); }
int CmlSetFanIdentify(CmlAddress e, uint8_t) { return neverSupported(e, kCmlAddrFan, kCmlApiBadFan); }
int CmlSetFanSpeed(CmlAddress e, uint8_t) { return neverSupported(e, kCmlAddrFan, kCmlApiBadFan); }
