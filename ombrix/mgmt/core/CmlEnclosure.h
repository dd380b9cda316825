// Public and core operations of the enclosures: discovery and enclosure
// properties, element addresses, power supplies and temperature sensors,
// element reads and changes, and the SCSI command to an enclosure.
#ifndef OMBRIX_MGMT_CORE_CML_ENCLOSURE_H
#define OMBRIX_MGMT_CORE_CML_ENCLOSURE_H

#include <cstdint>

#include "ombrix/mgmt/core/CmlDispatch.h"
#include "ombrix/mgmt/core/CmlTypes.h"

// ---- addresses ----

[[nodiscard]] int CmlMakeEnclosureAddress(uint32_t controller, uint32_t enclosure, CmlAddress *out);
// The same address with the controller's enclosure protocol already read
// (byte 7 of the address), for a caller that holds it.
[[nodiscard]] int CmlMakeEnclosureAddressWithProtocol(uint32_t controller, uint32_t enclosure, uint8_t protocol,
                                                      CmlAddress *out);
[[nodiscard]] int CmlMakeFanAddress(CmlAddress enclosure, uint32_t number, CmlAddress *out);
[[nodiscard]] int CmlMakePowerSupplyAddress(CmlAddress enclosure, uint32_t number, CmlAddress *out);
[[nodiscard]] int CmlMakeDoorAddress(CmlAddress enclosure, uint32_t number, CmlAddress *out);
[[nodiscard]] int CmlMakeAlarmAddress(CmlAddress enclosure, uint32_t number, CmlAddress *out);
[[nodiscard]] int CmlMakeSlotAddress(CmlAddress enclosure, uint32_t number, CmlAddress *out);
[[nodiscard]] int CmlMakeTempSensorAddress(CmlAddress enclosure, uint32_t number, CmlAddress *out);
[[nodiscard]] int CmlCoreLocateElement(CmlApiContext *api, CmlAddress *element);

// ---- enclosures ----

// The enclosures found; `unread` (when given) the positions whose enclosure
// could not be probed. -1 with both empty when the list cannot be read at
// all; -1 with the lists filled when a position could not be probed.
[[nodiscard]] int CmlGetEnclosureList(CmlAddress controller, CmlAddressList16 *out, CmlAddressList16 *unread);
[[nodiscard]] int CmlGetEnclosureCount(CmlAddress controller, uint32_t *out);
[[nodiscard]] int CmlGetSystemEnclosureList(CmlAddressList16 *out);
[[nodiscard]] int CmlGetSystemEnclosureCount(uint32_t *out);
[[nodiscard]] int CmlGetEnclosureProtocol(CmlAddress controller, uint8_t *out);
[[nodiscard]] int CmlGetSlotList(CmlAddress enclosure, CmlAddressList128 *out);
[[nodiscard]] int CmlGetSlotCount(CmlAddress enclosure, uint32_t *out);
[[nodiscard]] int CmlGetFanList(CmlAddress enclosure, CmlAddressList16 *out);
[[nodiscard]] int CmlGetFanCount(CmlAddress enclosure, uint32_t *out);
[[nodiscard]] int CmlGetTempSensorList(CmlAddress enclosure, CmlAddressList32 *out);
[[nodiscard]] int CmlGetTempSensorCount(CmlAddress enclosure, uint32_t *out);
[[nodiscard]] int CmlGetAlarmList(CmlAddress enclosure, CmlAddressList16 *out);
[[nodiscard]] int CmlGetAlarmCount(CmlAddress enclosure, uint32_t *out);
[[nodiscard]] int CmlGetDoorList(CmlAddress enclosure, CmlAddressList16 *out);
[[nodiscard]] int CmlGetDoorCount(CmlAddress enclosure, uint32_t *out);
[[nodiscard]] int CmlGetEnclosureStatus(CmlAddress enclosure, uint32_t *out);
[[nodiscard]] int CmlGetEnclosureIdentify(CmlAddress enclosure, uint8_t *out);
[[nodiscard]] int CmlSetEnclosureIdentify(CmlAddress enclosure, uint32_t value);
[[nodiscard]] int CmlGetEnclosureHelpText(CmlAddress enclosure, char *buffer, uint32_t *size);
[[nodiscard]] int CmlGetEnclosureRevision(CmlAddress enclosure, char *out5);
[[nodiscard]] int CmlGetEnclosureProductId(CmlAddress enclosure, char *out17);
[[nodiscard]] int CmlGetEnclosureVendor(CmlAddress enclosure, char *out9);
[[nodiscard]] int CmlGetEnclosureSerialNumber(CmlAddress enclosure, uint8_t *out128);
[[nodiscard]] int CmlGetEnclosureLogicalId(CmlAddress enclosure, uint8_t *out8);

[[nodiscard]] int CmlCoreGetEnclosureList(CmlApiContext *api, CmlAddress controller, CmlAddressList16 *out,
                                          CmlAddressList16 *unread);
[[nodiscard]] int CmlCoreGetSystemEnclosureList(CmlApiContext *api, CmlAddressList16 *out);
[[nodiscard]] int CmlCoreGetEnclosureMap(CmlApiContext *api, CmlAddress controller, uint8_t *out1024);
[[nodiscard]] int CmlCoreSetEnclosureMap(CmlApiContext *api, CmlAddress controller, const uint8_t *value1024);
[[nodiscard]] int CmlCoreGetEnclosureProtocol(CmlApiContext *api, CmlAddress controller, uint8_t *out);
[[nodiscard]] int CmlCoreSetEnclosureProtocol(CmlApiContext *api, CmlAddress controller, uint8_t value);

// ---- power supplies and temperature sensors ----

[[nodiscard]] int CmlGetPowerSupplyList(CmlAddress enclosure, CmlAddressList16 *out);
[[nodiscard]] int CmlGetPowerSupplyCount(CmlAddress enclosure, uint32_t *out);
[[nodiscard]] int CmlGetPowerSupplyStatus(CmlAddress element, uint8_t *out);
[[nodiscard]] int CmlGetPowerSupplyVoltage(CmlAddress element, uint8_t *out);
[[nodiscard]] int CmlGetPowerSupplyIdentify(CmlAddress element, uint8_t *out);
[[nodiscard]] int CmlSetPowerSupplyOff(CmlAddress element);
[[nodiscard]] int CmlSetPowerSupplyOn(CmlAddress element);
[[nodiscard]] int CmlGetPowerSupplyIdentifyStates(CmlAddressList16 list, uint8_t *out, uint32_t size);
[[nodiscard]] int CmlGetPowerSupplyStates(CmlAddressList16 list, uint8_t *status, uint32_t statusSize, uint8_t *voltage,
                            uint32_t voltageSize);
[[nodiscard]] int CmlGetTempSensorIdentify(CmlAddress element, uint8_t *out);
[[nodiscard]] int CmlSetTempSensorIdentify(CmlAddress element, uint32_t value);
[[nodiscard]] int CmlGetTemperature(CmlAddress element, int32_t *out);
[[nodiscard]] int CmlGetTempSensorFlags(CmlAddress element, uint8_t *out);
[[nodiscard]] int CmlGetTempSensorStatus(CmlAddress element, uint8_t *out);
[[nodiscard]] int CmlGetTempSensorIdentifyStates(CmlAddressList32 list, uint8_t *out, uint32_t size);
[[nodiscard]] int CmlGetTemperatures(CmlAddressList32 list, int32_t *out, uint32_t size);
[[nodiscard]] int CmlGetTempSensorStates(CmlAddressList32 list, uint8_t *status, uint32_t statusSize, uint8_t *flags,
                           uint32_t flagsSize);
[[nodiscard]] int CmlCoreGetPowerSupplyStatus(CmlApiContext *api, CmlAddress element, uint8_t *out);
[[nodiscard]] int CmlCoreGetFanStatus(CmlApiContext *api, CmlAddress element, uint8_t *out);

// ---- element reads and changes ----

[[nodiscard]] int CmlGetSlotStatus(CmlAddress element, uint32_t *out);
[[nodiscard]] int CmlGetFanIdentify(CmlAddress element, uint8_t *out);
[[nodiscard]] int CmlGetFanSpeed(CmlAddress element, uint32_t *out);
[[nodiscard]] int CmlGetFanSpeedCode(CmlAddress element, uint8_t *out);
[[nodiscard]] int CmlGetFanStatus(CmlAddress element, uint8_t *out);
[[nodiscard]] int CmlGetAlarmTone(CmlAddress element, uint8_t *out);
[[nodiscard]] int CmlGetAlarmMute(CmlAddress element, uint8_t *out);
[[nodiscard]] int CmlGetAlarmIdentify(CmlAddress element, uint8_t *out);
[[nodiscard]] int CmlGetAlarmStatus(CmlAddress element, uint32_t *out);
[[nodiscard]] int CmlSetAlarmOff(CmlAddress element);
[[nodiscard]] int CmlSetAlarmOn(CmlAddress element, uint32_t tone);
[[nodiscard]] int CmlMuteAlarm(CmlAddress element);
[[nodiscard]] int CmlUnmuteAlarm(CmlAddress element);
[[nodiscard]] int CmlSetAlarmIdentify(CmlAddress element, uint32_t value);
[[nodiscard]] int CmlGetDoorStatus(CmlAddress element, uint32_t *out);
[[nodiscard]] int CmlCoreSetDoorLock(CmlApiContext *api, CmlAddress element, uint32_t value);
[[nodiscard]] int CmlGetFanIdentifyStates(CmlAddressList16 list, uint8_t *out, uint32_t size);
[[nodiscard]] int CmlGetFanSpeeds(CmlAddressList16 list, uint8_t *codes, uint32_t codesSize, uint32_t *rpm, uint32_t rpmSize);
[[nodiscard]] int CmlGetFanStates(CmlAddressList16 list, uint8_t *out, uint32_t size);
[[nodiscard]] int CmlGetSlotIdentifyStates(CmlAddressList128 list, uint8_t *out, uint32_t size);
[[nodiscard]] int CmlGetSlotStates(CmlAddressList128 list, uint32_t *out, uint32_t size);
[[nodiscard]] int CmlCoreGetIdentifySupport(CmlApiContext *api, CmlAddress a, uint32_t *out);

// ---- SCSI command to an enclosure ----

[[nodiscard]] int CmlSendEnclosureScsiCommand(CmlAddress enclosure, const uint8_t *cdb, uint32_t cdbLength, uint32_t *status,
                                uint8_t *sense, uint32_t senseLength, void *data, uint32_t dataLength);
[[nodiscard]] int CmlCoreSendEnclosureScsiCommand(CmlApiContext *api, CmlAddress enclosure, const uint8_t *cdb,
                                    uint32_t cdbLength, uint32_t *status, uint8_t *sense, uint32_t senseLength,
                                    void *data, uint32_t dataLength, uint32_t value, uint8_t selector);

// ---- generation rule by masks ----

#endif
