// Public and core operations of the enclosures. A core operation checks
// the address type, asks the OS layer for the generation and calls the
// Besk back end's enclosure support with context 1.
#include "ombrix/mgmt/core/CmlEnclosure.h"

#include "ombrix/mgmt/besk/CmlBeskEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"

namespace {

// Enclosure rule: generations 6, 7, 8 and 10 served, 3 and 4 not supported.
constexpr uint32_t kServed = 0x5C0, kRefused = 0x18;
// The SCSI pass-through to an enclosure: generations 8 and 10.
constexpr uint32_t kScsiServed = 0x500, kScsiRefused = 0xD8;

int refuse(uint32_t api) {
  CmlRecordApiError(api);
  return -1;
}

// Type check, generation rule, then the back end.
template <class Call>
[[nodiscard]] int core(CmlAddress a, int type, uint32_t api, Call call) {
  if (type >= 0 && a.b[0] != type) return refuse(api);
  if (CmlCoreGeneration(a, kServed, kRefused) < 0) return -1;
  return call(&gCmlBesk1);
}

[[nodiscard]] int makeElement(CmlAddress enclosure, uint32_t n, uint8_t type, uint32_t limit, uint32_t api, CmlAddress *out) {
  if (enclosure.b[1] > 15 || static_cast<uint8_t>(enclosure.b[4] - 64) > 15) return refuse(kCmlApiBadEnclosure);
  // The whole number is checked: one beyond the limit is never cut to fit.
  if (n > limit && n != 255) return refuse(api);
  CmlAddress a = enclosure;
  a.b[0] = type;
  a.b[2] = static_cast<uint8_t>(n);
  if (a.b[7] == 1 && CmlCoreLocateElement(&gCmlApi, &a) != 0) return -1;
  *out = a;
  return 0;
}

template <class List>
bool listFits(const List &list, const void *buffer, uint32_t size, uint32_t width) {
  return buffer && static_cast<uint64_t>(size) >= static_cast<uint64_t>(list.count) * width;
}

}  // namespace

// ---- addresses ----

[[nodiscard]] int CmlMakeEnclosureAddressWithProtocol(uint32_t controller, uint32_t enclosure, uint8_t protocol,
                                                      CmlAddress *out) {
  if (controller > 15 || (enclosure > 15 && enclosure != 255)) return refuse(kCmlApiBadEnclosure);
  CmlAddress a;
  CmlFillBytes(&a, 0xFF, sizeof a);
  a.b[0] = kCmlAddrEnclosure;
  a.b[1] = static_cast<uint8_t>(controller);
  if (enclosure != 255) {
    a.b[4] = static_cast<uint8_t>(64 + enclosure);
    a.b[7] = protocol;
  }
  *out = a;
  return 0;
}

[[nodiscard]] int CmlMakeEnclosureAddress(uint32_t controller, uint32_t enclosure, CmlAddress *out) {
  if (controller > 15 || (enclosure > 15 && enclosure != 255)) return refuse(kCmlApiBadEnclosure);
  // The protocol byte decides how the enclosure's elements are spoken
  // to: one that cannot be read gives no address (its error stands).
  uint8_t protocol = 0xFF;
  if (enclosure != 255) {
    CmlAddress c;
    if (CmlMakeControllerAddress(controller, &c) != 0 || CmlGetEnclosureProtocol(c, &protocol) != 0) return -1;
  }
  return CmlMakeEnclosureAddressWithProtocol(controller, enclosure, protocol, out);
}

[[nodiscard]] int CmlMakeFanAddress(CmlAddress e, uint32_t n, CmlAddress *out) {
  return makeElement(e, n, kCmlAddrFan, 15, kCmlApiBadFan, out);
}
[[nodiscard]] int CmlMakePowerSupplyAddress(CmlAddress e, uint32_t n, CmlAddress *out) {
  return makeElement(e, n, kCmlAddrPowerSupply, 15, kCmlApiBadPowerSupply, out);
}
[[nodiscard]] int CmlMakeDoorAddress(CmlAddress e, uint32_t n, CmlAddress *out) {
  return makeElement(e, n, kCmlAddrDoor, 15, kCmlApiBadDoor, out);
}
[[nodiscard]] int CmlMakeAlarmAddress(CmlAddress e, uint32_t n, CmlAddress *out) {
  return makeElement(e, n, kCmlAddrAlarm, 15, kCmlApiBadAlarm, out);
}
[[nodiscard]] int CmlMakeSlotAddress(CmlAddress e, uint32_t n, CmlAddress *out) {
  return makeElement(e, n, kCmlAddrSlot, 127, kCmlApiBadSlot, out);
}
[[nodiscard]] int CmlMakeTempSensorAddress(CmlAddress e, uint32_t n, CmlAddress *out) {
  return makeElement(e, n, kCmlAddrTempSensor, 31, kCmlApiBadTempSensor, out);
}

[[nodiscard]] int CmlCoreLocateElement(CmlApiContext *, CmlAddress *element) {
  if (CmlCoreGeneration(*element, kServed, kRefused) < 0) return -1;
  return CmlBeskSplitElementIndex(&gCmlBesk1, element);
}

// ---- enclosures ----

[[nodiscard]] int CmlCoreGetEnclosureList(CmlApiContext *, CmlAddress controller, CmlAddressList16 *out,
                                          CmlAddressList16 *unread) {
  if (unread != nullptr) {
    CmlFillBytes(unread, 0xFF, sizeof *unread);
    unread->count = 0;
  }
  return core(controller, -1, 0,
              [&](CmlBeskContext *c) { return CmlBeskGetEnclosureList(c, controller, out, unread); });
}

[[nodiscard]] int CmlGetEnclosureList(CmlAddress controller, CmlAddressList16 *out, CmlAddressList16 *unread) {
  return CmlCoreGetEnclosureList(&gCmlApi, controller, out, unread);
}

[[nodiscard]] int CmlGetEnclosureCount(CmlAddress controller, uint32_t *out) {
  return core(controller, -1, 0, [&](CmlBeskContext *c) { return CmlBeskGetEnclosureCount(c, controller, out); });
}

[[nodiscard]] int CmlCoreGetSystemEnclosureList(CmlApiContext *api, CmlAddressList16 *out) {
  CmlAddressList16 all;
  CmlFillBytes(&all, 0xFF, sizeof all);
  all.count = 0;
  CmlAddressList16 controllers;
  if (CmlOsGetControllerList(&gCmlOs, &controllers) != 0) return -1;
  for (uint32_t i = 0; i < controllers.count && i < 16; ++i) {
    const CmlAddress c = controllers.entry[i];
    if (CmlOsGetGeneration(&gCmlOs, c) < 6) continue;
    CmlAddressList16 one;
    if (CmlCoreGetEnclosureList(api, c, &one, nullptr) != 0) return -1;
    // The list holds sixteen; enclosures beyond them are left out.
    for (uint32_t j = 0; j < one.count && j < 16 && all.count < 16; ++j) all.entry[all.count++] = one.entry[j];
  }
  CmlCopyBytes(out, &all, sizeof all);
  return 0;
}

int CmlGetSystemEnclosureList(CmlAddressList16 *out) { return CmlCoreGetSystemEnclosureList(&gCmlApi, out); }

[[nodiscard]] int CmlGetSystemEnclosureCount(uint32_t *out) {
  CmlAddressList16 all;
  if (CmlCoreGetSystemEnclosureList(&gCmlApi, &all) != 0) return -1;
  *out = all.count;
  return 0;
}

[[nodiscard]] int CmlCoreGetEnclosureProtocol(CmlApiContext *, CmlAddress controller, uint8_t *out) {
  return core(controller, -1, 0, [&](CmlBeskContext *c) { return CmlBeskGetEnclosureProtocol(c, controller, out); });
}

[[nodiscard]] int CmlCoreSetEnclosureProtocol(CmlApiContext *, CmlAddress controller, uint8_t value) {
  return core(controller, -1, 0, [&](CmlBeskContext *c) { return CmlBeskSetEnclosureProtocol(c, controller, &value); });
}

[[nodiscard]] int CmlGetEnclosureProtocol(CmlAddress controller, uint8_t *out) {
  return CmlCoreGetEnclosureProtocol(&gCmlApi, controller, out);
}

[[nodiscard]] int CmlCoreGetEnclosureMap(CmlApiContext *, CmlAddress controller, uint8_t *out1024) {
  return core(controller, -1, 0, [&](CmlBeskContext *c) { return CmlBeskGetEnclosureMap(c, controller, out1024); });
}

[[nodiscard]] int CmlCoreSetEnclosureMap(CmlApiContext *, CmlAddress controller, const uint8_t *value1024) {
  return core(controller, -1, 0, [&](CmlBeskContext *c) { return CmlBeskSetEnclosureMap(c, controller, value1024); });
}

#define CML_ENCLOSURE_OP(Name, OutType, Back)                                                      \
  int Name(CmlAddress e, OutType out) {                                                            \
    return core(e, kCmlAddrEnclosure, kCmlApiBadEnclosure, [&](CmlBeskContext *c) { return Back(c, e, out); }); \
  }

CML_ENCLOSURE_OP(CmlGetSlotList, CmlAddressList128 *, CmlBeskGetSlotList)
CML_ENCLOSURE_OP(CmlGetSlotCount, uint32_t *, CmlBeskGetSlotCount)
CML_ENCLOSURE_OP(CmlGetFanList, CmlAddressList16 *, CmlBeskGetFanList)
CML_ENCLOSURE_OP(CmlGetFanCount, uint32_t *, CmlBeskGetFanCount)
CML_ENCLOSURE_OP(CmlGetTempSensorList, CmlAddressList32 *, CmlBeskGetTempSensorList)
CML_ENCLOSURE_OP(CmlGetTempSensorCount, uint32_t *, CmlBeskGetTempSensorCount)
CML_ENCLOSURE_OP(CmlGetAlarmList, CmlAddressList16 *, CmlBeskGetAlarmList)
CML_ENCLOSURE_OP(CmlGetAlarmCount, uint32_t *, CmlBeskGetAlarmCount)
CML_ENCLOSURE_OP(CmlGetDoorList, CmlAddressList16 *, CmlBeskGetDoorList)
CML_ENCLOSURE_OP(CmlGetDoorCount, uint32_t *, CmlBeskGetDoorCount)
CML_ENCLOSURE_OP(CmlGetPowerSupplyList, CmlAddressList16 *, CmlBeskGetPowerSupplyList)
CML_ENCLOSURE_OP(CmlGetPowerSupplyCount, uint32_t *, CmlBeskGetPowerSupplyCount)
CML_ENCLOSURE_OP(CmlGetEnclosureStatus, uint32_t *, CmlBeskGetEnclosureStatus)
CML_ENCLOSURE_OP(CmlGetEnclosureIdentify, uint8_t *, CmlBeskGetEnclosureIdentify)
CML_ENCLOSURE_OP(CmlSetEnclosureIdentify, uint32_t, CmlBeskSetEnclosureIdentify)
CML_ENCLOSURE_OP(CmlGetEnclosureRevision, char *, CmlBeskGetEnclosureRevision)
CML_ENCLOSURE_OP(CmlGetEnclosureProductId, char *, CmlBeskGetEnclosureProductId)
CML_ENCLOSURE_OP(CmlGetEnclosureVendor, char *, CmlBeskGetEnclosureVendor)
CML_ENCLOSURE_OP(CmlGetEnclosureSerialNumber, uint8_t *, CmlBeskGetEnclosureSerialNumber)
CML_ENCLOSURE_OP(CmlGetEnclosureLogicalId, uint8_t *, CmlBeskGetEnclosureLogicalId)

[[nodiscard]] int CmlGetEnclosureHelpText(CmlAddress e, char *buffer, uint32_t *size) {
  return core(e, kCmlAddrEnclosure, kCmlApiBadEnclosure,
              [&](CmlBeskContext *c) { return CmlBeskGetEnclosureHelpText(c, e, buffer, size); });
}

// ---- elements ----

#define CML_ELEMENT_OP(Name, Type, Api, OutType, Back)                                  \
  int Name(CmlAddress e, OutType out) {                                                 \
    return core(e, Type, Api, [&](CmlBeskContext *c) { return Back(c, e, out); });      \
  }

[[nodiscard]] int CmlCoreGetPowerSupplyStatus(CmlApiContext *, CmlAddress e, uint8_t *out) {
  return core(e, kCmlAddrPowerSupply, kCmlApiBadPowerSupply,
              [&](CmlBeskContext *c) { return CmlBeskGetPowerSupplyStatus(c, e, out); });
}
int CmlGetPowerSupplyStatus(CmlAddress e, uint8_t *out) { return CmlCoreGetPowerSupplyStatus(&gCmlApi, e, out); }

[[nodiscard]] int CmlCoreGetFanStatus(CmlApiContext *, CmlAddress e, uint8_t *out) {
  return core(e, kCmlAddrFan, kCmlApiBadFan, [&](CmlBeskContext *c) { return CmlBeskGetFanStatus(c, e, out); });
}
int CmlGetFanStatus(CmlAddress e, uint8_t *out) { return CmlCoreGetFanStatus(&gCmlApi, e, out); }

CML_ELEMENT_OP(CmlGetPowerSupplyVoltage, kCmlAddrPowerSupply, kCmlApiBadPowerSupply, uint8_t *,
               CmlBeskGetPowerSupplyVoltage)
CML_ELEMENT_OP(CmlGetPowerSupplyIdentify, kCmlAddrPowerSupply, kCmlApiBadPowerSupply, uint8_t *,
               CmlBeskGetPowerSupplyIdentify)
CML_ELEMENT_OP(CmlGetTempSensorIdentify, kCmlAddrTempSensor, kCmlApiBadTempSensor, uint8_t *,
               CmlBeskGetTempSensorIdentify)
CML_ELEMENT_OP(CmlSetTempSensorIdentify, kCmlAddrTempSensor, kCmlApiBadTempSensor, uint32_t,
               CmlBeskSetTempSensorIdentify)
CML_ELEMENT_OP(CmlGetTemperature, kCmlAddrTempSensor, kCmlApiBadTempSensor, int32_t *, CmlBeskGetTemperature)
CML_ELEMENT_OP(CmlGetTempSensorFlags, kCmlAddrTempSensor, kCmlApiBadTempSensor, uint8_t *,
               CmlBeskGetTempSensorFlags)
CML_ELEMENT_OP(CmlGetTempSensorStatus, kCmlAddrTempSensor, kCmlApiBadTempSensor, uint8_t *,
               CmlBeskGetTempSensorStatus)
CML_ELEMENT_OP(CmlGetSlotStatus, kCmlAddrSlot, kCmlApiBadSlot, uint32_t *, CmlBeskGetSlotStatus)
CML_ELEMENT_OP(CmlGetFanIdentify, kCmlAddrFan, kCmlApiBadFan, uint8_t *, CmlBeskGetFanIdentify)
CML_ELEMENT_OP(CmlGetFanSpeed, kCmlAddrFan, kCmlApiBadFan, uint32_t *, CmlBeskGetFanSpeed)
CML_ELEMENT_OP(CmlGetFanSpeedCode, kCmlAddrFan, kCmlApiBadFan, uint8_t *, CmlBeskGetFanSpeedCode)
CML_ELEMENT_OP(CmlGetAlarmTone, kCmlAddrAlarm, kCmlApiBadAlarm, uint8_t *, CmlBeskGetAlarmTone)
CML_ELEMENT_OP(CmlGetAlarmMute, kCmlAddrAlarm, kCmlApiBadAlarm, uint8_t *, CmlBeskGetAlarmMute)
CML_ELEMENT_OP(CmlGetAlarmIdentify, kCmlAddrAlarm, kCmlApiBadAlarm, uint8_t *, CmlBeskGetAlarmIdentify)
CML_ELEMENT_OP(CmlGetAlarmStatus, kCmlAddrAlarm, kCmlApiBadAlarm, uint32_t *, CmlBeskGetAlarmStatus)
CML_ELEMENT_OP(CmlSetAlarmIdentify, kCmlAddrAlarm, kCmlApiBadAlarm, uint32_t, CmlBeskSetAlarmIdentify)
CML_ELEMENT_OP(CmlGetDoorStatus, kCmlAddrDoor, kCmlApiBadDoor, uint32_t *, CmlBeskGetDoorStatus)

[[nodiscard]] int CmlSetPowerSupplyOff(CmlAddress e) {
  return core(e, kCmlAddrPowerSupply, kCmlApiBadPowerSupply,
              [&](CmlBeskContext *c) { return CmlBeskSetPowerSupplyOn(c, e, 0); });
}
[[nodiscard]] int CmlSetPowerSupplyOn(CmlAddress e) {
  return core(e, kCmlAddrPowerSupply, kCmlApiBadPowerSupply,
              [&](CmlBeskContext *c) { return CmlBeskSetPowerSupplyOn(c, e, 1); });
}

[[nodiscard]] int CmlSetAlarmOff(CmlAddress e) {
  return core(e, kCmlAddrAlarm, kCmlApiBadAlarm, [&](CmlBeskContext *c) { return CmlBeskSetAlarmTone(c, e, 0); });
}
[[nodiscard]] int CmlSetAlarmOn(CmlAddress e, uint32_t tone) {
  // A tone goes into four bits: a larger one is refused, not cut.
  if (tone > 0x0F) return refuse(kCmlApiBadArgument);
  return core(e, kCmlAddrAlarm, kCmlApiBadAlarm, [&](CmlBeskContext *c) { return CmlBeskSetAlarmTone(c, e, tone); });
}
[[nodiscard]] int CmlMuteAlarm(CmlAddress e) {
  return core(e, kCmlAddrAlarm, kCmlApiBadAlarm, [&](CmlBeskContext *c) { return CmlBeskSetAlarmAudible(c, e, 0); });
}
[[nodiscard]] int CmlUnmuteAlarm(CmlAddress e) {
  return core(e, kCmlAddrAlarm, kCmlApiBadAlarm, [&](CmlBeskContext *c) { return CmlBeskSetAlarmAudible(c, e, 1); });
}

[[nodiscard]] int CmlCoreSetDoorLock(CmlApiContext *, CmlAddress e, uint32_t value) {
  return core(e, kCmlAddrDoor, kCmlApiBadDoor, [&](CmlBeskContext *c) { return CmlBeskSetDoorLock(c, e, value); });
}

// ---- bulk reads: the buffers are checked first, the generation is that
// of the list's first address ----

[[nodiscard]] int CmlGetPowerSupplyIdentifyStates(CmlAddressList16 list, uint8_t *out, uint32_t size) {
  if (!listFits(list, out, size, 1)) return refuse(kCmlApiBadArgument);
  return core(list.entry[0], -1, 0,
              [&](CmlBeskContext *c) { return CmlBeskGetPowerSupplyIdentifyStates(c, list, out, size); });
}

[[nodiscard]] int CmlGetPowerSupplyStates(CmlAddressList16 list, uint8_t *status, uint32_t statusSize, uint8_t *voltage,
                            uint32_t voltageSize) {
  if (!listFits(list, status, statusSize, 1) || !listFits(list, voltage, voltageSize, 1))
    return refuse(kCmlApiBadArgument);
  return core(list.entry[0], -1, 0, [&](CmlBeskContext *c) {
    return CmlBeskGetPowerSupplyStates(c, list, status, statusSize, voltage, voltageSize);
  });
}

[[nodiscard]] int CmlGetTempSensorIdentifyStates(CmlAddressList32 list, uint8_t *out, uint32_t size) {
  if (!listFits(list, out, size, 1)) return refuse(kCmlApiBadArgument);
  return core(list.entry[0], -1, 0,
              [&](CmlBeskContext *c) { return CmlBeskGetTempSensorIdentifyStates(c, list, out, size); });
}

[[nodiscard]] int CmlGetTemperatures(CmlAddressList32 list, int32_t *out, uint32_t size) {
  // Four bytes a sensor.
  if (!listFits(list, out, size, 4)) return refuse(kCmlApiBadArgument);
  return core(list.entry[0], -1, 0, [&](CmlBeskContext *c) { return CmlBeskGetTemperatures(c, list, out, size); });
}

[[nodiscard]] int CmlGetTempSensorStates(CmlAddressList32 list, uint8_t *status, uint32_t statusSize, uint8_t *flags,
                           uint32_t flagsSize) {
  if (!listFits(list, status, statusSize, 1) || !listFits(list, flags, flagsSize, 1))
    return refuse(kCmlApiBadArgument);
  return core(list.entry[0], -1, 0, [&](CmlBeskContext *c) {
    return CmlBeskGetTempSensorStates(c, list, status, statusSize, flags, flagsSize);
  });
}

[[nodiscard]] int CmlGetFanIdentifyStates(CmlAddressList16 list, uint8_t *out, uint32_t size) {
  if (!listFits(list, out, size, 1)) return refuse(kCmlApiBadArgument);
  return core(list.entry[0], -1, 0,
              [&](CmlBeskContext *c) { return CmlBeskGetFanIdentifyStates(c, list, out, size); });
}

[[nodiscard]] int CmlGetFanSpeeds(CmlAddressList16 list, uint8_t *codes, uint32_t codesSize, uint32_t *rpm, uint32_t rpmSize) {
  if ((!codes && !rpm) || (codes && !listFits(list, codes, codesSize, 1)) || (rpm && !listFits(list, rpm, rpmSize, 4)))
    return refuse(kCmlApiBadArgument);
  return core(list.entry[0], -1, 0,
              [&](CmlBeskContext *c) { return CmlBeskGetFanSpeeds(c, list, codes, codesSize, rpm, rpmSize); });
}

[[nodiscard]] int CmlGetFanStates(CmlAddressList16 list, uint8_t *out, uint32_t size) {
  if (!listFits(list, out, size, 1)) return refuse(kCmlApiBadArgument);
  return core(list.entry[0], -1, 0, [&](CmlBeskContext *c) { return CmlBeskGetFanStates(c, list, out, size); });
}

[[nodiscard]] int CmlGetSlotIdentifyStates(CmlAddressList128 list, uint8_t *out, uint32_t size) {
  if (!listFits(list, out, size, 1)) return refuse(kCmlApiBadArgument);
  return core(list.entry[0], -1, 0,
              [&](CmlBeskContext *c) { return CmlBeskGetSlotIdentifyStates(c, list, out, size); });
}

[[nodiscard]] int CmlGetSlotStates(CmlAddressList128 list, uint32_t *out, uint32_t size) {
  if (!listFits(list, out, size, 4)) return refuse(kCmlApiBadArgument);
  return core(list.entry[0], -1, 0, [&](CmlBeskContext *c) { return CmlBeskGetSlotStates(c, list, out, size); });
}

[[nodiscard]] int CmlCoreGetIdentifySupport(CmlApiContext *, CmlAddress a, uint32_t *out) {
  const uint8_t t = a.b[0];
  if (!((t >= 2 && t <= 9) || t == kCmlAddrTempSensor)) return refuse(kCmlApiBadElement);
  if (CmlCoreGeneration(a, kServed, kRefused) < 0) return -1;
  if (t == kCmlAddrFan || t == kCmlAddrPowerSupply || t == kCmlAddrDoor || t == kCmlAddrAlarm ||
      t == kCmlAddrTempSensor) {
    *out = 0;
    return 0;
  }
  return CmlBeskGetIdentifySupport(&gCmlBesk1, a, out);
}

// ---- SCSI command to an enclosure ----

[[nodiscard]] int CmlSendEnclosureScsiCommand(CmlAddress enclosure, const uint8_t *cdb, uint32_t cdbLength, uint32_t *status,
                                uint8_t *sense, uint32_t senseLength, void *data, uint32_t dataLength) {
  if (!cdb || cdbLength < 1 || cdbLength > 16) return refuse(kCmlApiBadArgument);
  if ((dataLength > 0 && !data) || (data && dataLength == 0)) return refuse(kCmlApiBadArgument);
  switch (cdb[0]) {
    case 0x00: case 0x03: case 0x12: case 0x1C: case 0x1D: case 0x3B: case 0x3C: break;
    default: return refuse(kCmlApiScsiNotSupported);
  }
  return CmlCoreSendEnclosureScsiCommand(&gCmlApi, enclosure, cdb, cdbLength, status, sense, senseLength, data,
                                         dataLength, 0, 0);
}

[[nodiscard]] int CmlCoreSendEnclosureScsiCommand(CmlApiContext *, CmlAddress enclosure, const uint8_t *cdb, uint32_t cdbLength,
                                    uint32_t *status, uint8_t *sense, uint32_t senseLength, void *data,
                                    uint32_t dataLength, uint32_t value, uint8_t selector) {
  if (enclosure.b[0] != kCmlAddrEnclosure) return refuse(kCmlApiBadEnclosure);
  if (CmlCoreGeneration(enclosure, kScsiServed, kScsiRefused) < 0) return -1;
  return CmlBeskSendEnclosureScsiCommand(&gCmlBesk1, enclosure, cdb, cdbLength, status, sense, senseLength, data,
                                         dataLength, value, selector);
}
