// Public operations of the frame that have no core operation of their own,
// and the compatibility information's core operation.
#include "ombrix/mgmt/core/CmlFrame.h"

#include "ombrix/mgmt/arvo/CmlArvo.h"
#include "ombrix/mgmt/besk/CmlBeskDriver.h"
#include "ombrix/mgmt/os/CmlOs.h"

namespace {

[[nodiscard]] int unsupported() {
  CmlRecordApiError(kCmlApiNotSupported);
  return -1;
}

}  // namespace

const char *CmlGetApiVersion() { return "2.08.00.017"; }

const char *CmlGetLegalNotice() {
  return "Copyright (c) the QOV storage tools authors. The management library is part of ombrix; "
         "use it as its licence permits.";
}

int CmlGetControllerList(CmlAddressList16 *out) { return CmlOsGetControllerList(&gCmlOs, out); }

[[nodiscard]] int CmlGetControllerGeneration(CmlAddress controller, uint32_t *code) {
  const int32_t g = CmlOsGetGeneration(&gCmlOs, controller);
  switch (g) {
    case kCmlGenArvo: case kCmlGen4: case kCmlGen6: case kCmlGen7: case kCmlGen8: case kCmlGen9: case kCmlGen10:
      *code = static_cast<uint32_t>(g);
      return 0;
    default:
      return -1;
  }
}

[[nodiscard]] int CmlCoreGetCompatInfo(CmlApiContext *, CmlAddress controller, uint8_t *out128) {
  switch (CmlOsGetGeneration(&gCmlOs, controller)) {
    case kCmlGenArvo:
      return CmlArvoGetDriverInfo(&gCmlArvo, controller, reinterpret_cast<char *>(out128));
    case kCmlGen4: case kCmlGen6: case kCmlGen7: case kCmlGen8: case kCmlGen9: case kCmlGen10:
      return CmlBeskCopyCompatInfo(&gCmlBesk1, controller, out128);
    default:
      return -1;
  }
}

[[nodiscard]] int CmlGetCompatInfo(CmlAddress controller, uint8_t *out128) {
  return CmlCoreGetCompatInfo(&gCmlApi, controller, out128);
}

int CmlInitBbu() { return 0; }
int CmlLockDoor(CmlAddress) { return unsupported(); }
int CmlUnlockDoor(CmlAddress) { return unsupported(); }

[[nodiscard]] int CmlGetUnitAddressOfOsDevice(const char *device, CmlAddress *out) {
  uint32_t controller = 0, unit = 0;
  if (CmlOsGetDeviceUnit(&gCmlOs, device, &controller, &unit) != 0) return -1;
  if (controller > 16 || unit > 64) {
    CmlRecordApiError(kCmlApiUnitNotFound);
    return -1;
  }
  return CmlMakeUnitAddress(controller, 255, unit, 255, 255, out);
}
