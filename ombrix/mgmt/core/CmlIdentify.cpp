// Identify indicators: slots directly, ports through their slot, units
// through the slots of their drives. Generations 6, 7, 8 and 10.
#include "ombrix/mgmt/core/CmlIdentify.h"

#include "ombrix/mgmt/besk/CmlBeskEnclosure.h"
#include "ombrix/mgmt/besk/CmlBeskMaintenance.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"

namespace {

int refuse(uint32_t api) {
  CmlRecordApiError(api);
  return -1;
}

[[nodiscard]] int checked(CmlAddress a, uint8_t type, uint32_t api) {
  if (a.b[0] != type) return refuse(api);
  return CmlCoreGeneration(a, 0x5C0, 0x18) < 0 ? -1 : 0;
}

// The slot holding the port's drive; API error 101 when there is none.
[[nodiscard]] int slotOf(CmlAddress port, CmlAddress *slot) {
  if (CmlBeskGetPortSlot(&gCmlBesk1, port, slot) != 0) return -1;
  if (slot->b[2] == 0xFF) {
    CmlClearLastError();
    return refuse(kCmlApiPortNotInSlot);
  }
  return 0;
}

// Every drive of the unit in order (ports 255 skipped); the first failure
// ends the walk.
template <class Each>
[[nodiscard]] int eachDrive(CmlAddress unit, Each each) {
  CmlAddressList128 drives;
  if (CmlCoreGetUnitDriveList(&gCmlApi, unit, &drives) != 0) return -1;
  for (uint32_t i = 0; i < drives.count && i < 128; ++i) {
    uint32_t controller = 0, port = 0;
    if (CmlAddressGetPort(drives.entry[i], &controller, &port) != 0) return -1;
    if (port == 255) continue;
    if (each(drives.entry[i]) != 0) return -1;
  }
  return 0;
}

}  // namespace

[[nodiscard]] int CmlCoreSetSlotIdentify(CmlApiContext *, CmlAddress slot, uint32_t value) {
  if (checked(slot, kCmlAddrSlot, kCmlApiBadSlot) != 0) return -1;
  return CmlBeskSetSlotIdentify(&gCmlBesk1, slot, value);
}

[[nodiscard]] int CmlCoreGetSlotIdentify(CmlApiContext *, CmlAddress slot, uint8_t *out) {
  if (checked(slot, kCmlAddrSlot, kCmlApiBadSlot) != 0) return -1;
  return CmlBeskGetSlotIdentify(&gCmlBesk1, slot, out);
}

[[nodiscard]] int CmlCoreSetPortIdentify(CmlApiContext *, CmlAddress port, uint32_t value) {
  if (checked(port, kCmlAddrPort, kCmlApiBadPort) != 0) return -1;
  CmlAddress slot;
  if (slotOf(port, &slot) != 0) return -1;
  return CmlBeskSetSlotIdentify(&gCmlBesk1, slot, value & 0xFF);
}

[[nodiscard]] int CmlCoreGetPortIdentify(CmlApiContext *, CmlAddress port, uint8_t *out) {
  if (checked(port, kCmlAddrPort, kCmlApiBadPort) != 0) return -1;
  CmlAddress slot;
  if (slotOf(port, &slot) != 0) return -1;
  return CmlBeskGetSlotIdentify(&gCmlBesk1, slot, out);
}

[[nodiscard]] int CmlCoreSetUnitIdentify(CmlApiContext *api, CmlAddress unit, uint32_t value,
                                         CmlAddressList128 *switched) {
  if (switched != nullptr) switched->count = 0;
  if (checked(unit, kCmlAddrUnit, kCmlApiBadUnit) != 0) return -1;
  return eachDrive(unit, [&](CmlAddress drive) {
    if (CmlCoreSetPortIdentify(api, drive, value) != 0) return -1;
    if (switched != nullptr && switched->count < 128) switched->entry[switched->count++] = drive;
    return 0;
  });
}

[[nodiscard]] int CmlCoreGetUnitIdentify(CmlApiContext *api, CmlAddress unit, uint8_t *out) {
  if (checked(unit, kCmlAddrUnit, kCmlApiBadUnit) != 0) return -1;
  uint8_t all = 1;
  if (eachDrive(unit, [&](CmlAddress drive) {
        uint8_t one = 0;
        if (CmlCoreGetPortIdentify(api, drive, &one) != 0) return -1;
        if (one == 0) all = 0;
        return 0;
      }) != 0)
    return -1;
  *out = all;
  return 0;
}

int CmlSetSlotIdentify(CmlAddress slot, uint32_t value) { return CmlCoreSetSlotIdentify(&gCmlApi, slot, value); }
int CmlGetSlotIdentify(CmlAddress slot, uint8_t *out) { return CmlCoreGetSlotIdentify(&gCmlApi, slot, out); }
int CmlSetPortIdentify(CmlAddress port, uint32_t value) { return CmlCoreSetPortIdentify(&gCmlApi, port, value); }
int CmlGetPortIdentify(CmlAddress port, uint8_t *out) { return CmlCoreGetPortIdentify(&gCmlApi, port, out); }
int CmlSetUnitIdentify(CmlAddress unit, uint32_t value) { return CmlCoreSetUnitIdentify(&gCmlApi, unit, value); }
int CmlSetUnitIdentifyListing(CmlAddress unit, uint32_t value, CmlAddressList128 *switched) {
  return CmlCoreSetUnitIdentify(&gCmlApi, unit, value, switched);
}
int CmlGetUnitIdentify(CmlAddress unit, uint8_t *out) { return CmlCoreGetUnitIdentify(&gCmlApi, unit, out); }
