#include "ombrix/mgmt/core/CmlAdapter.h"

#include "ombrix/mgmt/core/CmlControllerLimits.h"
#include "ombrix/mgmt/core/CmlFrame.h"

namespace {

constexpr uint8_t kNoEnclosure = 0xFF;
constexpr uint8_t kEnclosureBase = 64;

uint8_t enclosureIndex(CmlAddress a) {
  if (a.b[4] == kNoEnclosure) return kNoEnclosure;
  return static_cast<uint8_t>((a.b[1] & 0x0F) * 16 + static_cast<uint8_t>(a.b[4] - kEnclosureBase));
}

int decodeElement(CmlAddress a, uint8_t type, uint32_t apiCode, uint8_t *index, uint8_t *element) {
  if (a.b[0] != type) {
    CmlRecordApiError(apiCode);
    return -1;
  }
  *index = enclosureIndex(a);
  *element = a.b[2];
  return 0;
}

int levelAbove(CmlAddress controller, uint32_t threshold, uint32_t *yes) {
  uint32_t level = 0;
  if (CmlGetCompatLevel(controller, &level) != 0) return -1;
  *yes = level > threshold ? 1 : 0;
  return 0;
}

}  // namespace

int CmlAdapterGetEnclosure(CmlAddress a, uint8_t *controllerId, uint8_t *enclosureNumber) {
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

int CmlAdapterGetEnclosureIndex(CmlAddress a, uint8_t *index) {
  if (a.b[0] != kCmlAddrEnclosure) {
    CmlRecordApiError(kCmlApiBadEnclosure);
    return -1;
  }
  *index = enclosureIndex(a);
  return 0;
}

int CmlAdapterGetFan(CmlAddress a, uint8_t *index, uint8_t *n) {
  return decodeElement(a, kCmlAddrFan, kCmlApiBadFan, index, n);
}
int CmlAdapterGetPowerSupply(CmlAddress a, uint8_t *index, uint8_t *n) {
  return decodeElement(a, kCmlAddrPowerSupply, kCmlApiBadPowerSupply, index, n);
}
int CmlAdapterGetDoor(CmlAddress a, uint8_t *index, uint8_t *n) {
  return decodeElement(a, kCmlAddrDoor, kCmlApiBadDoor, index, n);
}
int CmlAdapterGetAlarm(CmlAddress a, uint8_t *index, uint8_t *n) {
  return decodeElement(a, kCmlAddrAlarm, kCmlApiBadAlarm, index, n);
}
int CmlAdapterGetSlot(CmlAddress a, uint8_t *index, uint8_t *n) {
  if (decodeElement(a, kCmlAddrSlot, kCmlApiBadSlot, index, n) != 0) return -1;
  if (a.b[4] == kNoEnclosure) *n = kNoEnclosure;
  return 0;
}
int CmlAdapterGetTempSensor(CmlAddress a, uint8_t *index, uint8_t *n) {
  return decodeElement(a, kCmlAddrTempSensor, kCmlApiBadTempSensor, index, n);
}

int CmlSupportsLowLatencyTaskMode(CmlAddress c, uint32_t *yes) { return levelAbove(c, 36, yes); }
int CmlSupportsReadCacheModes(CmlAddress c, uint32_t *yes) { return levelAbove(c, 36, yes); }
int CmlSupportsBasicVerify(CmlAddress c, uint32_t *yes) { return levelAbove(c, 35, yes); }
int CmlSupportsExtendedDriveStats(CmlAddress c, uint32_t *yes) { return levelAbove(c, 35, yes); }
int CmlCompatLevelAbove35(CmlAddress c, uint32_t *yes) { return levelAbove(c, 35, yes); }
int CmlSupportsRapidRecovery(CmlAddress c, uint32_t *yes) { return levelAbove(c, 35, yes); }
