#include "ombrix/mgmt/core/CmlAdapter.h"

#include <cstdlib>

#include "ombrix/mgmt/core/CmlBattery.h"
#include "ombrix/mgmt/core/CmlControllerLimits.h"
#include "ombrix/mgmt/core/CmlDriveStats.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFirmware.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlPolicies.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/mgmt/os/CmlOsPort.h"

namespace {

constexpr uint8_t kNoEnclosure = 0xFF;
constexpr uint8_t kEnclosureBase = 64;

uint8_t enclosureIndex(CmlAddress a) {
  if (a.b[4] == kNoEnclosure) return kNoEnclosure;
  return static_cast<uint8_t>((a.b[1] & 0x0F) * 16 + static_cast<uint8_t>(a.b[4] - kEnclosureBase));
}

[[nodiscard]] int decodeElement(CmlAddress a, uint8_t type, uint32_t apiCode, uint8_t *index, uint8_t *element) {
  if (a.b[0] != type) {
    CmlRecordApiError(apiCode);
    return -1;
  }
  *index = enclosureIndex(a);
  *element = a.b[2];
  return 0;
}

[[nodiscard]] int levelAbove(CmlAddress controller, uint32_t threshold, uint32_t *yes) {
  uint32_t level = 0;
  if (CmlGetCompatLevel(controller, &level) != 0) return -1;
  *yes = level > threshold ? 1 : 0;
  return 0;
}

}  // namespace

[[nodiscard]] int CmlAdapterGetEnclosure(CmlAddress a, uint8_t *controllerId, uint8_t *enclosureNumber) {
  if (a.b[0] != kCmlAddrEnclosure) {
    CmlRecordApiError(kCmlApiBadEnclosure);
    return -1;
  }
  if (a.b[4] == kNoEnclosure) {
    *controllerId = *enclosureNumber = kNoEnclosure;
    return 0;
  }
  *controllerId = a.b[1];
  *enclosureNumber = static_cast<uint8_t>(a.b[4] - kEnclosureBase);
  return 0;
}

[[nodiscard]] int CmlAdapterGetEnclosureIndex(CmlAddress a, uint8_t *index) {
  if (a.b[0] != kCmlAddrEnclosure) {
    CmlRecordApiError(kCmlApiBadEnclosure);
    return -1;
  }
  *index = enclosureIndex(a);
  return 0;
}

[[nodiscard]] int CmlAdapterGetFan(CmlAddress a, uint8_t *index, uint8_t *n) {
  return decodeElement(a, kCmlAddrFan, kCmlApiBadFan, index, n);
}
[[nodiscard]] int CmlAdapterGetPowerSupply(CmlAddress a, uint8_t *index, uint8_t *n) {
  return decodeElement(a, kCmlAddrPowerSupply, kCmlApiBadPowerSupply, index, n);
}
[[nodiscard]] int CmlAdapterGetDoor(CmlAddress a, uint8_t *index, uint8_t *n) {
  return decodeElement(a, kCmlAddrDoor, kCmlApiBadDoor, index, n);
}
[[nodiscard]] int CmlAdapterGetAlarm(CmlAddress a, uint8_t *index, uint8_t *n) {
  return decodeElement(a, kCmlAddrAlarm, kCmlApiBadAlarm, index, n);
}
int CmlSlotToEnclosureAddress(CmlAddress slot, CmlAddress *enclosure) {
  *enclosure = slot;
  enclosure->b[0] = kCmlAddrEnclosure;
  return 0;
}

[[nodiscard]] int CmlAdapterGetSlot(CmlAddress a, uint8_t *index, uint8_t *n) {
  if (decodeElement(a, kCmlAddrSlot, kCmlApiBadSlot, index, n) != 0) return -1;
  if (a.b[4] == kNoEnclosure) *n = kNoEnclosure;
  return 0;
}
[[nodiscard]] int CmlAdapterGetTempSensor(CmlAddress a, uint8_t *index, uint8_t *n) {
  return decodeElement(a, kCmlAddrTempSensor, kCmlApiBadTempSensor, index, n);
}

int CmlSupportsLowLatencyTaskMode(CmlAddress c, uint32_t *yes) { return levelAbove(c, 36, yes); }
int CmlSupportsReadCacheModes(CmlAddress c, uint32_t *yes) { return levelAbove(c, 36, yes); }
int CmlSupportsBasicVerify(CmlAddress c, uint32_t *yes) { return levelAbove(c, 35, yes); }
int CmlSupportsExtendedDriveStats(CmlAddress c, uint32_t *yes) { return levelAbove(c, 35, yes); }
int CmlCompatLevelAbove35(CmlAddress c, uint32_t *yes) { return levelAbove(c, 35, yes); }
int CmlSupportsRapidRecovery(CmlAddress c, uint32_t *yes) { return levelAbove(c, 35, yes); }

int CmlGetIdentifySupport(CmlAddress a, uint32_t *yes) { return CmlCoreGetIdentifySupport(&gCmlApi, a, yes); }

namespace {
[[nodiscard]] int refuseArgument() {
  CmlRecordApiError(kCmlApiBadArgument);
  return -1;
}
constexpr uint16_t kForceHaltOff = 0xFFFF;
}  // namespace

[[nodiscard]] int CmlSetUnitPowerSaveTimer(CmlAddress unit, uint16_t minutes) {
  if (minutes != 0 && (minutes < 5 || minutes > 999)) return refuseArgument();
  return CmlCoreSetUnitPowerSaveTimer(&gCmlApi, unit, minutes);
}

[[nodiscard]] int CmlSetUnitIgnoreBbuNotReady(CmlAddress unit, uint8_t value) {
  if (value > 1) return refuseArgument();
  return CmlCoreSetUnitIgnoreBbuNotReady(&gCmlApi, unit, value);
}

[[nodiscard]] int CmlSetCtrlParam403x16(CmlAddress controller, int32_t value) {
  if (value < 1 || value > 255) return refuseArgument();
  return CmlCoreSetCtrlParam403x16(&gCmlApi, controller, value);
}

[[nodiscard]] int CmlSetForceHaltTimer(CmlAddress controller, uint16_t seconds) {
  if (seconds == kForceHaltOff) return refuseArgument();
  return CmlCoreSetForceHaltTimer(&gCmlApi, controller, seconds);
}

[[nodiscard]] int CmlSetForceHaltTimerOff(CmlAddress controller) {
  return CmlCoreSetForceHaltTimer(&gCmlApi, controller, kForceHaltOff);
}

[[nodiscard]] int CmlSetAutoExport(CmlAddress controller, uint32_t selector, uint32_t value) {
  if (selector != 1 || value > 0xFF) return refuseArgument();
  return CmlCoreSetAutoExport(&gCmlApi, controller, selector, static_cast<uint8_t>(value));
}

[[nodiscard]] int CmlGetAutoExport(CmlAddress controller, uint32_t selector, uint8_t *value) {
  if (selector != 1) return refuseArgument();
  return CmlCoreGetAutoExport(&gCmlApi, controller, selector, value);
}

[[nodiscard]] int CmlAdapterGetBbuStatusWord(CmlAddress controller, uint32_t *word) {
  return CmlCoreGetBbuStatusWord(&gCmlApi, controller, word);
}

[[nodiscard]] int CmlDownloadFirmwareFile(CmlAddress controller, const char *path) {
  uint32_t size = 0;
  uint8_t *image = CmlReadImageFile(path, &size);
  if (image == nullptr) return -1;
  const int result = CmlDownloadFirmwareImage(controller, image, size);
  std::free(image);
  return result;
}

uint8_t *CmlReadImageFile(const char *path, uint32_t *size) {
  int reason = 0;
  *size = 0;
  uint8_t *image = CmlOsReadWholeFile(path, size, &reason);
  if (image == nullptr) CmlRecordOsError(reason);
  return image;
}

[[nodiscard]] int CmlCheckFirmwareImage(CmlAddress controller, const uint8_t *image, uint32_t size,
                          CmlImageCompatReport *report) {
  // The examination reads the whole 64-byte header.
  if (image == nullptr || size < 64) {
    CmlRecordApiError(kCmlApiBadImageSize);
    return -1;
  }
  return CmlCoreCheckImageCompat(&gCmlApi, controller, image, size, 0, report) == 0 ? 0 : -1;
}

[[nodiscard]] int CmlDownloadFirmwareImage(CmlAddress controller, const uint8_t *image, uint32_t size) {
  return CmlCoreDownloadFirmware(&gCmlApi, controller, image, size) == 0 ? 0 : -1;
}

[[nodiscard]] int CmlGetPerfMonitorData(CmlAddress port, uint16_t *out256) {
  return CmlCoreGetPerfMonitorData(&gCmlApi, port, out256) == 0 ? 0 : -1;
}

[[nodiscard]] int CmlGetPerfMonitorTable(CmlAddress controller, uint8_t *out514) {
  return CmlCoreGetPerfMonitorTable(&gCmlApi, controller, out514) == 0 ? 0 : -1;
}
