// Enclosures behind a Besk controller: the SCSI command path to them, the
// enclosure table with its SES sub-enclosure records, discovery, element
// counts and lists, SAF-TE buffer reads, SES element status and control,
// the enclosure list and the mappings between drives, slots and phys.
#ifndef OMBRIX_MGMT_BESK_CML_BESK_ENCLOSURE_H
#define OMBRIX_MGMT_BESK_CML_BESK_ENCLOSURE_H

#include <cstddef>
#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/core/CmlTypes.h"

// ---- enclosure table records ----

// One SES sub-enclosure as its configuration page describes it (packed;
// multi-byte fields unaligned, host order). Accessed through the offsets.
enum : size_t {
  kCmlSubEnclosureSize = 91,
  kCmlSubLogicalId = 2,
  kCmlSubVendor = 10,
  kCmlSubProduct = 18,
  kCmlSubRevision = 34,
  kCmlSubAmiRevision = 38,
  kCmlSubHeaderCount = 42,
  kCmlSubCounts = 46,    // 9 count bytes
  kCmlSubOffsets = 55,   // 9 u32 offset words
  kCmlEnclosureRecordSize = 736,
  kCmlRecordFlags = 4,
  kCmlRecordAttachment = 5,
  kCmlRecordProtocol = 6,
  kCmlRecordSubCount = 7,
  kCmlRecordSubs = 8,
  kCmlMaxSubEnclosures = 8,
};

// The SES page buffers of every read.
inline constexpr uint32_t kCmlSesPageSize = 2048;

// The record of an enclosure or element address, or null (controller id
// above 15, byte 4 not 64..79).
uint8_t *CmlBeskEnclosureRecord(CmlBeskContext *ctx, CmlAddress a);
// The type table's slot (0..8) of an SES element type; -1 outside it.
int CmlBeskSesTypeSlot(uint8_t sesType);

// ---- context helpers ----

int CmlBeskSesGetSlotCount(CmlBeskContext *ctx, CmlAddress a, int32_t *out);
int CmlBeskSesGetElementRange(CmlBeskContext *ctx, CmlAddress a, uint8_t sesType, int32_t *first, int32_t *count);
int CmlBeskSplitElementIndex(CmlBeskContext *ctx, CmlAddress *a);
int CmlBeskSesGetVendor(CmlBeskContext *ctx, CmlAddress a, char *out9);
int CmlBeskSesGetProductId(CmlBeskContext *ctx, CmlAddress a, char *out17);
int CmlBeskSesGetLogicalId(CmlBeskContext *ctx, CmlAddress a, uint8_t *out8);
int CmlBeskGetEnclosureVendor(CmlBeskContext *ctx, CmlAddress a, char *out9);
int CmlBeskGetEnclosureProductId(CmlBeskContext *ctx, CmlAddress a, char *out17);
int CmlBeskGetEnclosureLogicalId(CmlBeskContext *ctx, CmlAddress a, uint8_t *out8);
int CmlBeskCheckFanIndex(CmlBeskContext *ctx, CmlAddress a);
int CmlBeskCheckPowerSupplyIndex(CmlBeskContext *ctx, CmlAddress a);
int CmlBeskCheckDoorIndex(CmlBeskContext *ctx, CmlAddress a);
int CmlBeskCheckAlarmIndex(CmlBeskContext *ctx, CmlAddress a);
int CmlBeskCheckTempSensorIndex(CmlBeskContext *ctx, CmlAddress a);
int CmlBeskCheckSlotIndex(CmlBeskContext *ctx, CmlAddress a);
int CmlBeskSafteGetVendor(CmlBeskContext *ctx, CmlAddress a, char *out9);
int CmlBeskSafteGetProductId(CmlBeskContext *ctx, CmlAddress a, char *out17);
int CmlBeskSafteGetEnclosureRevision(CmlBeskContext *ctx, CmlAddress a, char *out5);
int CmlBeskSafteGetEnclosureStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskSafteGetPowerSupplyStatus(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
int CmlBeskSafteGetTempSensorStatus(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
int CmlBeskSafteGetTempSensorFlags(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
int CmlBeskSafteGetFanIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
int CmlBeskSafteGetFanSpeedCode(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
int CmlBeskSafteGetHelpText(CmlBeskContext *ctx, CmlAddress a, char *buffer, uint32_t *size);
int CmlBeskCheckImageMagic(CmlBeskContext *ctx, const uint8_t *header);
int CmlBeskCommit(CmlBeskContext *ctx, CmlAddress controller);

// ---- SCSI command path ----

int CmlBeskSendScsiCommand(CmlBeskContext *ctx, CmlAddress a, uint8_t *cdb16, void *data, uint32_t length,
                           uint8_t lun);
int CmlBeskSendEnclosureScsiCommand(CmlBeskContext *ctx, CmlAddress a, const uint8_t *cdb, uint32_t cdbLength,
                                    uint32_t *status, uint8_t *sense, uint32_t senseSize, void *data,
                                    uint32_t length, uint32_t reserved, uint8_t lun);
int CmlBeskInquiry(CmlBeskContext *ctx, CmlAddress a, uint8_t *data, uint32_t length, uint8_t lun);
int CmlBeskGetEnclosureSerialNumber(CmlBeskContext *ctx, CmlAddress a, uint8_t *out128);
int CmlBeskSesReadSerialNumber(CmlBeskContext *ctx, CmlAddress a, uint8_t *out128);
// `buffer` holds 2048 bytes; the allocation length is at most that.
int CmlBeskReceiveDiagnostic(CmlBeskContext *ctx, CmlAddress a, uint8_t pageCode, uint8_t *buffer,
                             uint32_t allocation);
int CmlBeskSendDiagnostic(CmlBeskContext *ctx, CmlAddress a, uint8_t *page, uint32_t length);
int CmlBeskReadBuffer(CmlBeskContext *ctx, CmlAddress a, uint8_t bufferId, uint8_t *buffer, uint32_t allocation);
int CmlBeskWriteBuffer(CmlBeskContext *ctx, CmlAddress a, uint8_t *buffer, uint32_t length);

// ---- discovery, table and element lists ----

int CmlBeskProbeEnclosure(CmlBeskContext *ctx, CmlAddress controller, uint32_t position, uint8_t protocol,
                          uint8_t attachment, uint32_t *lunCount);
int CmlBeskFillEnclosureRecord(CmlBeskContext *ctx, CmlAddress *enclosure, uint32_t lunCount);
int CmlBeskReadSesConfig(CmlBeskContext *ctx, CmlAddress a, uint8_t *subRecord);
// The walk of a configuration page into a sub-enclosure record; the page
// holds `length` bytes (at most 2048).
void CmlBeskDecodeSesConfig(const uint8_t *page, uint32_t length, uint8_t *subRecord);
int CmlBeskGetEnclosureRevision(CmlBeskContext *ctx, CmlAddress a, char *out5);
int CmlBeskSesCountElements(CmlBeskContext *ctx, CmlAddress a, uint8_t sesType, uint32_t *out);
int CmlBeskGetSlotCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskGetPowerSupplyCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskGetTempSensorCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskGetAlarmCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskGetDoorCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskGetFanCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskGetSlotList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList128 *out);
int CmlBeskGetPowerSupplyList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList16 *out);
int CmlBeskGetTempSensorList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList32 *out);
int CmlBeskGetAlarmList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList16 *out);
int CmlBeskGetDoorList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList16 *out);
int CmlBeskGetFanList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList16 *out);

// ---- SAF-TE reads ----

int CmlBeskSafteGetFanCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskSafteGetPowerSupplyCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskSafteGetSlotCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskSafteGetDoorCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskSafteGetTempSensorCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskSafteGetAlarmCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskSafteGetFanStatus(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
int CmlBeskSafteGetDoorStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskSafteGetAlarmStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskSafteGetTemperature(CmlBeskContext *ctx, CmlAddress a, int32_t *out);
int CmlBeskSafteGetSlotPort(CmlBeskContext *ctx, CmlAddress a, CmlAddress *out);
int CmlBeskSafteGetSlotIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
int CmlBeskSafteGetSlotStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);

// ---- SES element status ----

int CmlBeskSesReadElement(CmlBeskContext *ctx, CmlAddress a, uint8_t sesType, uint8_t *out4);
int CmlBeskSesGetIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t sesType, uint8_t *out);
int CmlBeskSesReadSlotElement(CmlBeskContext *ctx, CmlAddress a, uint8_t *out4);

// Decoders of one status element into the library's codes.
uint8_t CmlBeskSesPowerSupplyCode(const uint8_t *el);
uint8_t CmlBeskSesFanCode(const uint8_t *el);
uint8_t CmlBeskSesTempSensorCode(const uint8_t *el);
uint32_t CmlBeskSesAlarmCode(const uint8_t *el);
uint32_t CmlBeskSesDoorCode(const uint8_t *el);
uint32_t CmlBeskSesSlotCode(const uint8_t *el);
uint32_t CmlBeskSesEnclosureCode(const uint8_t *el);
// Degrees Celsius, or -1 with the API error recorded.
int CmlBeskSesDecodeTemperature(const uint8_t *el, int32_t *out);
int CmlBeskSesDecodeFanSpeed(const uint8_t *el, uint32_t *out);

int CmlBeskGetPowerSupplyStatus(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
int CmlBeskGetPowerSupplyVoltage(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
int CmlBeskGetFanStatus(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
int CmlBeskGetFanSpeed(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskGetFanSpeedCode(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
int CmlBeskGetTemperature(CmlBeskContext *ctx, CmlAddress a, int32_t *out);
int CmlBeskGetTempSensorStatus(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
int CmlBeskGetTempSensorFlags(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
int CmlBeskGetAlarmStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskGetAlarmTone(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
int CmlBeskGetAlarmMute(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
int CmlBeskGetDoorStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskGetSlotIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
int CmlBeskGetSlotStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskGetEnclosureStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskSesGetEnclosureStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskGetPowerSupplyIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
int CmlBeskGetFanIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
int CmlBeskGetTempSensorIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
int CmlBeskGetAlarmIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
int CmlBeskGetEnclosureIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
int CmlBeskGetEnclosureHelpText(CmlBeskContext *ctx, CmlAddress a, char *buffer, uint32_t *size);
int CmlBeskSesGetHelpText(CmlBeskContext *ctx, CmlAddress a, char *buffer, uint32_t *size);

// List reads: outputs are (buffer, size) pairs; a null buffer gets nothing.
int CmlBeskGetPowerSupplyIdentifyStates(CmlBeskContext *ctx, CmlAddressList16 list, uint8_t *out, uint32_t size);
int CmlBeskGetPowerSupplyStates(CmlBeskContext *ctx, CmlAddressList16 list, uint8_t *status, uint32_t statusSize,
                                uint8_t *voltage, uint32_t voltageSize);
int CmlBeskGetFanIdentifyStates(CmlBeskContext *ctx, CmlAddressList16 list, uint8_t *out, uint32_t size);
int CmlBeskGetFanSpeeds(CmlBeskContext *ctx, CmlAddressList16 list, uint8_t *codes, uint32_t codesSize,
                        uint32_t *rpm, uint32_t rpmSize);
int CmlBeskGetFanStates(CmlBeskContext *ctx, CmlAddressList16 list, uint8_t *out, uint32_t size);
int CmlBeskGetTempSensorIdentifyStates(CmlBeskContext *ctx, CmlAddressList32 list, uint8_t *out, uint32_t size);
int CmlBeskGetTemperatures(CmlBeskContext *ctx, CmlAddressList32 list, int32_t *out, uint32_t size);
int CmlBeskGetTempSensorStates(CmlBeskContext *ctx, CmlAddressList32 list, uint8_t *status, uint32_t statusSize,
                               uint8_t *flags, uint32_t flagsSize);
int CmlBeskGetSlotIdentifyStates(CmlBeskContext *ctx, CmlAddressList128 list, uint8_t *out, uint32_t size);
int CmlBeskGetSlotStates(CmlBeskContext *ctx, CmlAddressList128 list, uint32_t *out, uint32_t size);

// ---- SES element control ----

int CmlBeskSesSetIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t sesType, uint32_t value);
int CmlBeskSetTempSensorIdentify(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
int CmlBeskSetAlarmIdentify(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
int CmlBeskSetEnclosureIdentify(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
int CmlBeskGetIdentifySupport(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskSesControlPowerSupply(CmlBeskContext *ctx, CmlAddress a, uint32_t selector, const uint8_t *request4);
int CmlBeskSesSetPowerSupplyOn(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
int CmlBeskSetPowerSupplyOn(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
int CmlBeskSesControlAlarm(CmlBeskContext *ctx, CmlAddress a, uint32_t selector, const uint8_t *request4);
int CmlBeskSesSetAlarmTone(CmlBeskContext *ctx, CmlAddress a, uint32_t tone);
int CmlBeskSetAlarmTone(CmlBeskContext *ctx, CmlAddress a, uint32_t tone);
int CmlBeskSesSetAlarmAudible(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
int CmlBeskSesControlSlot(CmlBeskContext *ctx, CmlAddress a, uint32_t selector, const uint8_t *request4);
int CmlBeskSesSetSlotIdentify(CmlBeskContext *ctx, CmlAddress a, uint32_t value);

// ---- element controls of both protocols ----

int CmlBeskSetSlotIdentify(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
int CmlBeskSafteSetSlotIdentify(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
int CmlBeskSetAlarmAudible(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
int CmlBeskSafteSetAlarmAudible(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
int CmlBeskSetDoorLock(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
int CmlBeskSafteSetDoorLock(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
int CmlBeskGetPortSlot(CmlBeskContext *ctx, CmlAddress port, CmlAddress *slot);
int CmlBeskSafteGetPortSlot(CmlBeskContext *ctx, CmlAddress port, CmlAddress *slot);

// ---- enclosure list, slot and phy location ----

int CmlBeskGetEnclosureProtocol(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
int CmlBeskSetEnclosureProtocol(CmlBeskContext *ctx, CmlAddress a, const uint8_t *value);
int CmlBeskGetEnclosureMap(CmlBeskContext *ctx, CmlAddress a, uint8_t *out1024);
int CmlBeskSetEnclosureMap(CmlBeskContext *ctx, CmlAddress a, const uint8_t *value1024);
int CmlBeskGetEnclosureIds(CmlBeskContext *ctx, CmlAddress a, uint8_t *out32);
int CmlBeskGetEnclosureList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList16 *out);
int CmlBeskGetEnclosureCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
int CmlBeskGetSlotPort(CmlBeskContext *ctx, CmlAddress slot, CmlAddress *out);
int CmlBeskGetSesSlotPort(CmlBeskContext *ctx, CmlAddress slot, CmlAddress *out);
int CmlBeskGetDriveSlot(CmlBeskContext *ctx, CmlAddress drive, CmlAddress *out);
int CmlBeskGetPhyPort(CmlBeskContext *ctx, CmlAddress phy, CmlAddress *out);
int CmlBeskGetPortPhy(CmlBeskContext *ctx, CmlAddress drive, CmlAddress *out);
int CmlBeskGetPhyList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList128 *out);

#endif
