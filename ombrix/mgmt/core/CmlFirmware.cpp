// The firmware update path and the remaining core operations; generation
// 3 goes to the older family's back end where it has a path.
#include "ombrix/mgmt/core/CmlFirmware.h"

#include <initializer_list>

#include "ombrix/mgmt/arvo/CmlArvoConfig.h"
#include "ombrix/mgmt/besk/CmlBeskEnclosure.h"
#include "ombrix/mgmt/besk/CmlBeskPorts.h"
#include "ombrix/mgmt/besk/CmlBeskUnitQueries.h"
#include "ombrix/mgmt/core/CmlDispatch.h"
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
[[nodiscard]] int serve(CmlAddress a, uint32_t served, Call call) {
  if (CmlCoreGeneration(a, served, kThree) < 0) return -1;
  return call(&gCmlBesk1);
}

// The Besk generations in `served`; generation 3 by the older family.
template <class Besk, class Arvo>
[[nodiscard]] int both(CmlAddress a, uint32_t served, Besk besk, Arvo arvo) {
  switch (CmlCoreRoute(a, {served, true, 0, false})) {
    case CmlRoute::kBesk: return besk(&gCmlBesk1);
    case CmlRoute::kArvo: return arvo(&gCmlArvo);
    default: return -1;
  }
}

// The element settings no generation supports.
[[nodiscard]] int neverSupported(CmlAddress a, uint8_t type, uint32_t api) {
  if (a.b[0] != type) return refuse(api);
  return CmlCoreGeneration(a, 0, 0x5D8) < 0 ? -1 : refuse(kCmlApiNotSupported);
}

}  // namespace

[[nodiscard]] int CmlCoreCheckImageFileCompat(CmlApiContext *, CmlAddress c, const char *path, uint32_t value,
                                CmlImageCompatReport *out) {
  return serve(c, kAll, [&](CmlBeskContext *x) { return CmlBeskCheckImageFileCompat(x, c, path, value, out); });
}

[[nodiscard]] int CmlCoreCheckImageCompat(CmlApiContext *, CmlAddress c, const uint8_t *header64, uint32_t size, uint32_t value,
                            CmlImageCompatReport *out) {
  return serve(c, kAll,
               [&](CmlBeskContext *x) { return CmlBeskCheckImageCompat(x, c, header64, size, value, out); });
}

[[nodiscard]] int CmlCoreCheckImage(CmlApiContext *, CmlAddress c, const uint8_t *image, uint32_t length) {
  return both(
      c, kAll,
      [&](CmlBeskContext *x) {
        // The check reads the whole 64-byte header.
        if (!image || length < 64) return refuse(kCmlApiBadArgument);
        return image_check(x, c, image, length);
      },
      [&](CmlArvoContext *x) { return CmlArvoCheckImage(x, c, image, length); });
}

[[nodiscard]] int CmlCoreDownloadFirmware(CmlApiContext *, CmlAddress c, const uint8_t *image, uint32_t length) {
  if (!image || length == 0) return refuse(kCmlApiBadArgument);
  return both(
      c, kAll, [&](CmlBeskContext *x) { return CmlBeskDownloadFirmware(x, c, image, length); },
      [&](CmlArvoContext *x) { return CmlArvoDownloadFirmware(x, c, image, length); });
}

[[nodiscard]] int CmlCoreRescanController(CmlApiContext *, CmlAddress c, uint32_t osAware, CmlAddressList128 *units,
                            CmlAddressList128 *drives, CmlAddressList128 *dropped, CmlAddressList128 *unread,
                            CmlRescanFailures *failures) {
  const int aware = static_cast<int>(osAware != 0);
  if (failures != nullptr) {
    failures->count = 0;
    failures->missed = 0;
  }
  for (CmlAddressList128 *list : {dropped, unread}) {
    CmlFillBytes(list, 0xFF, sizeof *list);
    list->count = 0;
  }
  return both(
      c, kNoNine,
      [&](CmlBeskContext *x) { return CmlBeskRescanController(x, c, aware, units, drives, dropped, unread, failures); },
      // The older family's rescan drops no unit.
      [&](CmlArvoContext *x) { return CmlArvoRescanController(x, c, aware, units, drives, unread, failures); });
}
[[nodiscard]] int CmlRescanController(CmlAddress c, uint32_t osAware, CmlAddressList128 *units, CmlAddressList128 *drives,
                        CmlAddressList128 *dropped, CmlAddressList128 *unread, CmlRescanFailures *failures) {
  return CmlCoreRescanController(&gCmlApi, c, osAware, units, drives, dropped, unread, failures);
}

[[nodiscard]] int CmlCoreSendScsiCommand(CmlApiContext *, CmlAddress target, uint8_t *cdb16, void *data, uint32_t length,
                           uint8_t lun) {
  return serve(target, kNoNine,
               [&](CmlBeskContext *x) { return CmlBeskSendScsiCommand(x, target, cdb16, data, length, lun); });
}

[[nodiscard]] int CmlCoreCheckUnitDescriptor(CmlApiContext *, CmlAddress unit) {
  return serve(unit, kNoNine, [&](CmlBeskContext *x) { return CmlBeskCheckUnitDescriptor(x, unit); });
}

[[nodiscard]] int CmlGetReservedQuery(CmlAddress c, uint32_t, uint32_t, uint8_t *out) {
  if (CmlCoreGeneration(c, kNoNine, kThree) < 0) return -1;
  *out = 0;
  return 0;
}

[[nodiscard]] int CmlCoreSetPowerSupplyIdentify(CmlApiContext *, CmlAddress e, uint8_t) {
  return neverSupported(e, kCmlAddrPowerSupply, kCmlApiBadPowerSupply);
}
[[nodiscard]] int CmlCoreSetFanSwitch(CmlApiContext *, CmlAddress e, uint32_t) {
  return neverSupported(e, kCmlAddrFan, kCmlApiBadFan);
}
[[nodiscard]] int CmlCoreSetFanIdentify(CmlApiContext *, CmlAddress e, uint8_t) {
  return neverSupported(e, kCmlAddrFan, kCmlApiBadFan);
}
int CmlCoreSetFanSpeed(CmlApiContext *, CmlAddress e, uint8_t) { return neverSupported(e, kCmlAddrFan, kCmlApiBadFan); }

int CmlSetPowerSupplyIdentify(CmlAddress e, uint8_t on) { return CmlCoreSetPowerSupplyIdentify(&gCmlApi, e, on); }
int CmlSetFanSwitchOff(CmlAddress e) { return CmlCoreSetFanSwitch(&gCmlApi, e, 0); }
int CmlSetFanSwitchOn(CmlAddress e) { return CmlCoreSetFanSwitch(&gCmlApi, e, 1); }
[[nodiscard]] int CmlSetFanIdentify(CmlAddress e, uint32_t on) {
  return CmlCoreSetFanIdentify(&gCmlApi, e, static_cast<uint8_t>(on));
}
[[nodiscard]] int CmlSetFanSpeed(CmlAddress e, uint32_t speed) {
  return CmlCoreSetFanSpeed(&gCmlApi, e, static_cast<uint8_t>(speed));
}
