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
// -1 for a record that is not filled: with the failure of the
// configuration read that left it so, else API error 130 (no enclosure).
[[nodiscard]] int CmlBeskUnfilledRecord(const uint8_t *record);
// Forgets the configuration reads that failed for the context's records.
void CmlBeskForgetUnreadRecords(CmlBeskContext *ctx);
// The type table's slot (0..8) of an SES element type; -1 outside it.
[[nodiscard]] int CmlBeskSesTypeSlot(uint8_t sesType);

// ---- context helpers ----

[[nodiscard]] int CmlBeskSesGetSlotCount(CmlBeskContext *ctx, CmlAddress a, int32_t *out);
[[nodiscard]] int CmlBeskSesGetElementRange(CmlBeskContext *ctx, CmlAddress a, uint8_t sesType, int32_t *first, int32_t *count);
[[nodiscard]] int CmlBeskSplitElementIndex(CmlBeskContext *ctx, CmlAddress *a);
[[nodiscard]] int CmlBeskSesGetVendor(CmlBeskContext *ctx, CmlAddress a, char *out9);
[[nodiscard]] int CmlBeskSesGetProductId(CmlBeskContext *ctx, CmlAddress a, char *out17);
[[nodiscard]] int CmlBeskSesGetLogicalId(CmlBeskContext *ctx, CmlAddress a, uint8_t *out8);
[[nodiscard]] int CmlBeskGetEnclosureVendor(CmlBeskContext *ctx, CmlAddress a, char *out9);
[[nodiscard]] int CmlBeskGetEnclosureProductId(CmlBeskContext *ctx, CmlAddress a, char *out17);
[[nodiscard]] int CmlBeskGetEnclosureLogicalId(CmlBeskContext *ctx, CmlAddress a, uint8_t *out8);
[[nodiscard]] int CmlBeskCheckFanIndex(CmlBeskContext *ctx, CmlAddress a);
[[nodiscard]] int CmlBeskCheckPowerSupplyIndex(CmlBeskContext *ctx, CmlAddress a);
[[nodiscard]] int CmlBeskCheckDoorIndex(CmlBeskContext *ctx, CmlAddress a);
[[nodiscard]] int CmlBeskCheckAlarmIndex(CmlBeskContext *ctx, CmlAddress a);
[[nodiscard]] int CmlBeskCheckTempSensorIndex(CmlBeskContext *ctx, CmlAddress a);
[[nodiscard]] int CmlBeskCheckSlotIndex(CmlBeskContext *ctx, CmlAddress a);
[[nodiscard]] int CmlBeskSafteGetVendor(CmlBeskContext *ctx, CmlAddress a, char *out9);
[[nodiscard]] int CmlBeskSafteGetProductId(CmlBeskContext *ctx, CmlAddress a, char *out17);
[[nodiscard]] int CmlBeskSafteGetEnclosureRevision(CmlBeskContext *ctx, CmlAddress a, char *out5);
[[nodiscard]] int CmlBeskSafteGetEnclosureStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskSafteGetPowerSupplyStatus(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSafteGetTempSensorStatus(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSafteGetTempSensorFlags(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSafteGetFanIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSafteGetFanSpeedCode(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSafteGetHelpText(CmlBeskContext *ctx, CmlAddress a, char *buffer, uint32_t *size);
[[nodiscard]] int CmlBeskCheckImageMagic(CmlBeskContext *ctx, const uint8_t *header);
[[nodiscard]] int CmlBeskCommit(CmlBeskContext *ctx, CmlAddress controller);

// ---- SCSI command path ----

[[nodiscard]] int CmlBeskSendScsiCommand(CmlBeskContext *ctx, CmlAddress a, uint8_t *cdb16, void *data, uint32_t length,
                           uint8_t lun);
[[nodiscard]] int CmlBeskSendEnclosureScsiCommand(CmlBeskContext *ctx, CmlAddress a, const uint8_t *cdb, uint32_t cdbLength,
                                    uint32_t *status, uint8_t *sense, uint32_t senseSize, void *data,
                                    uint32_t length, uint32_t reserved, uint8_t lun);
[[nodiscard]] int CmlBeskInquiry(CmlBeskContext *ctx, CmlAddress a, uint8_t *data, uint32_t length, uint8_t lun);
[[nodiscard]] int CmlBeskGetEnclosureSerialNumber(CmlBeskContext *ctx, CmlAddress a, uint8_t *out128);
[[nodiscard]] int CmlBeskSesReadSerialNumber(CmlBeskContext *ctx, CmlAddress a, uint8_t *out128);
// `buffer` holds 2048 bytes; the allocation length is at most that.
[[nodiscard]] int CmlBeskReceiveDiagnostic(CmlBeskContext *ctx, CmlAddress a, uint8_t pageCode, uint8_t *buffer,
                             uint32_t allocation);
[[nodiscard]] int CmlBeskSendDiagnostic(CmlBeskContext *ctx, CmlAddress a, uint8_t *page, uint32_t length);
[[nodiscard]] int CmlBeskReadBuffer(CmlBeskContext *ctx, CmlAddress a, uint8_t bufferId, uint8_t *buffer, uint32_t allocation);
[[nodiscard]] int CmlBeskWriteBuffer(CmlBeskContext *ctx, CmlAddress a, uint8_t *buffer, uint32_t length);

// ---- discovery, table and element lists ----

// 1 when an enclosure answers at the position, 0 when the firmware says
// nothing is there (or the protocol and attachment name no enclosure), -1
// when an INQUIRY fails otherwise: what is there cannot be told.
[[nodiscard]] int CmlBeskProbeEnclosure(CmlBeskContext *ctx, CmlAddress controller, uint32_t position, uint8_t protocol,
                          uint8_t attachment, uint32_t *lunCount);
// Fills the enclosure's record from its configuration pages: 1 when
// filled, 0 for an enclosure that has no such record (no SES attachment),
// -1 with the read's error when a configuration page cannot be read (the
// record stays unfilled).
[[nodiscard]] int CmlBeskFillEnclosureRecord(CmlBeskContext *ctx, CmlAddress *enclosure, uint32_t lunCount);
[[nodiscard]] int CmlBeskReadSesConfig(CmlBeskContext *ctx, CmlAddress a, uint8_t *subRecord);
// The walk of a configuration page into a sub-enclosure record; the page
// holds `length` bytes (at most 2048).
void CmlBeskDecodeSesConfig(const uint8_t *page, uint32_t length, uint8_t *subRecord);
[[nodiscard]] int CmlBeskGetEnclosureRevision(CmlBeskContext *ctx, CmlAddress a, char *out5);
[[nodiscard]] int CmlBeskSesCountElements(CmlBeskContext *ctx, CmlAddress a, uint8_t sesType, uint32_t *out);
[[nodiscard]] int CmlBeskGetSlotCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetPowerSupplyCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetTempSensorCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetAlarmCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetDoorCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetFanCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetSlotList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList128 *out);
[[nodiscard]] int CmlBeskGetPowerSupplyList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList16 *out);
[[nodiscard]] int CmlBeskGetTempSensorList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList32 *out);
[[nodiscard]] int CmlBeskGetAlarmList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList16 *out);
[[nodiscard]] int CmlBeskGetDoorList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList16 *out);
[[nodiscard]] int CmlBeskGetFanList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList16 *out);

// ---- SAF-TE reads ----

[[nodiscard]] int CmlBeskSafteGetFanCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskSafteGetPowerSupplyCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskSafteGetSlotCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskSafteGetDoorCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskSafteGetTempSensorCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskSafteGetAlarmCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskSafteGetFanStatus(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSafteGetDoorStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskSafteGetAlarmStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskSafteGetTemperature(CmlBeskContext *ctx, CmlAddress a, int32_t *out);
[[nodiscard]] int CmlBeskSafteGetSlotPort(CmlBeskContext *ctx, CmlAddress a, CmlAddress *out);
[[nodiscard]] int CmlBeskSafteGetSlotIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSafteGetSlotStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);

// ---- SES element status ----

[[nodiscard]] int CmlBeskSesReadElement(CmlBeskContext *ctx, CmlAddress a, uint8_t sesType, uint8_t *out4);
[[nodiscard]] int CmlBeskSesGetIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t sesType, uint8_t *out);
[[nodiscard]] int CmlBeskSesReadSlotElement(CmlBeskContext *ctx, CmlAddress a, uint8_t *out4);

// Decoders of one status element into the library's codes.
uint8_t CmlBeskSesPowerSupplyCode(const uint8_t *el);
uint8_t CmlBeskSesFanCode(const uint8_t *el);
uint8_t CmlBeskSesTempSensorCode(const uint8_t *el);
uint32_t CmlBeskSesAlarmCode(const uint8_t *el);
uint32_t CmlBeskSesDoorCode(const uint8_t *el);
uint32_t CmlBeskSesSlotCode(const uint8_t *el);
uint32_t CmlBeskSesEnclosureCode(const uint8_t *el);
// Degrees Celsius, or -1 with the API error recorded.
[[nodiscard]] int CmlBeskSesDecodeTemperature(const uint8_t *el, int32_t *out);
[[nodiscard]] int CmlBeskSesDecodeFanSpeed(const uint8_t *el, uint32_t *out);

[[nodiscard]] int CmlBeskGetPowerSupplyStatus(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetPowerSupplyVoltage(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetFanStatus(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetFanSpeed(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetFanSpeedCode(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetTemperature(CmlBeskContext *ctx, CmlAddress a, int32_t *out);
[[nodiscard]] int CmlBeskGetTempSensorStatus(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetTempSensorFlags(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetAlarmStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetAlarmTone(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetAlarmMute(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetDoorStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetSlotIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetSlotStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetEnclosureStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskSesGetEnclosureStatus(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetPowerSupplyIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetFanIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetTempSensorIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetAlarmIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetEnclosureIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetEnclosureHelpText(CmlBeskContext *ctx, CmlAddress a, char *buffer, uint32_t *size);
[[nodiscard]] int CmlBeskSesGetHelpText(CmlBeskContext *ctx, CmlAddress a, char *buffer, uint32_t *size);

// List reads: outputs are (buffer, size) pairs; a null buffer gets nothing.
[[nodiscard]] int CmlBeskGetPowerSupplyIdentifyStates(CmlBeskContext *ctx, CmlAddressList16 list, uint8_t *out, uint32_t size);
[[nodiscard]] int CmlBeskGetPowerSupplyStates(CmlBeskContext *ctx, CmlAddressList16 list, uint8_t *status, uint32_t statusSize,
                                uint8_t *voltage, uint32_t voltageSize);
[[nodiscard]] int CmlBeskGetFanIdentifyStates(CmlBeskContext *ctx, CmlAddressList16 list, uint8_t *out, uint32_t size);
[[nodiscard]] int CmlBeskGetFanSpeeds(CmlBeskContext *ctx, CmlAddressList16 list, uint8_t *codes, uint32_t codesSize,
                        uint32_t *rpm, uint32_t rpmSize);
[[nodiscard]] int CmlBeskGetFanStates(CmlBeskContext *ctx, CmlAddressList16 list, uint8_t *out, uint32_t size);
[[nodiscard]] int CmlBeskGetTempSensorIdentifyStates(CmlBeskContext *ctx, CmlAddressList32 list, uint8_t *out, uint32_t size);
[[nodiscard]] int CmlBeskGetTemperatures(CmlBeskContext *ctx, CmlAddressList32 list, int32_t *out, uint32_t size);
[[nodiscard]] int CmlBeskGetTempSensorStates(CmlBeskContext *ctx, CmlAddressList32 list, uint8_t *status, uint32_t statusSize,
                               uint8_t *flags, uint32_t flagsSize);
[[nodiscard]] int CmlBeskGetSlotIdentifyStates(CmlBeskContext *ctx, CmlAddressList128 list, uint8_t *out, uint32_t size);
[[nodiscard]] int CmlBeskGetSlotStates(CmlBeskContext *ctx, CmlAddressList128 list, uint32_t *out, uint32_t size);

// ---- SES element control ----

[[nodiscard]] int CmlBeskSesSetIdentify(CmlBeskContext *ctx, CmlAddress a, uint8_t sesType, uint32_t value);
[[nodiscard]] int CmlBeskSetTempSensorIdentify(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
[[nodiscard]] int CmlBeskSetAlarmIdentify(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
[[nodiscard]] int CmlBeskSetEnclosureIdentify(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
[[nodiscard]] int CmlBeskGetIdentifySupport(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskSesControlPowerSupply(CmlBeskContext *ctx, CmlAddress a, uint32_t selector, const uint8_t *request4);
[[nodiscard]] int CmlBeskSesSetPowerSupplyOn(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
[[nodiscard]] int CmlBeskSetPowerSupplyOn(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
[[nodiscard]] int CmlBeskSesControlAlarm(CmlBeskContext *ctx, CmlAddress a, uint32_t selector, const uint8_t *request4);
[[nodiscard]] int CmlBeskSesSetAlarmTone(CmlBeskContext *ctx, CmlAddress a, uint32_t tone);
[[nodiscard]] int CmlBeskSetAlarmTone(CmlBeskContext *ctx, CmlAddress a, uint32_t tone);
[[nodiscard]] int CmlBeskSesSetAlarmAudible(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
[[nodiscard]] int CmlBeskSesControlSlot(CmlBeskContext *ctx, CmlAddress a, uint32_t selector, const uint8_t *request4);
[[nodiscard]] int CmlBeskSesSetSlotIdentify(CmlBeskContext *ctx, CmlAddress a, uint32_t value);

// ---- element controls of both protocols ----

[[nodiscard]] int CmlBeskSetSlotIdentify(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
[[nodiscard]] int CmlBeskSafteSetSlotIdentify(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
[[nodiscard]] int CmlBeskSetAlarmAudible(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
[[nodiscard]] int CmlBeskSafteSetAlarmAudible(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
[[nodiscard]] int CmlBeskSetDoorLock(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
[[nodiscard]] int CmlBeskSafteSetDoorLock(CmlBeskContext *ctx, CmlAddress a, uint32_t value);
[[nodiscard]] int CmlBeskGetPortSlot(CmlBeskContext *ctx, CmlAddress port, CmlAddress *slot);
[[nodiscard]] int CmlBeskSafteGetPortSlot(CmlBeskContext *ctx, CmlAddress port, CmlAddress *slot);

// ---- enclosure list, slot and phy location ----

[[nodiscard]] int CmlBeskGetEnclosureProtocol(CmlBeskContext *ctx, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSetEnclosureProtocol(CmlBeskContext *ctx, CmlAddress a, const uint8_t *value);
[[nodiscard]] int CmlBeskGetEnclosureMap(CmlBeskContext *ctx, CmlAddress a, uint8_t *out1024);
[[nodiscard]] int CmlBeskSetEnclosureMap(CmlBeskContext *ctx, CmlAddress a, const uint8_t *value1024);
[[nodiscard]] int CmlBeskGetEnclosureIds(CmlBeskContext *ctx, CmlAddress a, uint8_t *out32);
// The enclosures found, in position order; `unread` (when given) the
// positions whose enclosure could not be probed, as enclosure addresses.
// -1 with both lists empty when the protocol or the attachment codes cannot
// be read; -1 with the lists filled and the first failure when a position
// could not be probed.
[[nodiscard]] int CmlBeskGetEnclosureList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList16 *out,
                                          CmlAddressList16 *unread);
[[nodiscard]] int CmlBeskGetEnclosureCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetSlotPort(CmlBeskContext *ctx, CmlAddress slot, CmlAddress *out);
[[nodiscard]] int CmlBeskGetSesSlotPort(CmlBeskContext *ctx, CmlAddress slot, CmlAddress *out);
[[nodiscard]] int CmlBeskGetDriveSlot(CmlBeskContext *ctx, CmlAddress drive, CmlAddress *out);
[[nodiscard]] int CmlBeskGetPhyPort(CmlBeskContext *ctx, CmlAddress phy, CmlAddress *out);
[[nodiscard]] int CmlBeskGetPortPhy(CmlBeskContext *ctx, CmlAddress drive, CmlAddress *out);
[[nodiscard]] int CmlBeskGetPhyList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList128 *out);

#endif
