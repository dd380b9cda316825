// The data interface of a physical drive: what the model's PhysicalDevice
// forwards to. Slots follow the drive data object's order; the drive
// reports (table rows, details, health, diagnostics, event logs, partition
// check, older-syntax texts) join at their places when they are built.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "model/element/RaidElementData.h"

class Array;
class PhysicalDevice;
namespace json {
class Object;
}

class PdData : public RaidElementData {
 public:
  using RaidElementData::RaidElementData;
  ~PdData() override;

  // The older syntax's identification block of the drive.
  virtual std::string printLegacyPdInfo() = 0;
  // The same block, and 0 or the status of a further read it needed that
  // failed (named in the block in its place).
  [[nodiscard]] virtual int getLegacyPdInfoText(std::string* out) = 0;
  // One row of the drive table; the table's legend.
  [[nodiscard]] virtual int showDriveTableRow(json::Object& row) = 0;
  // The detailed sections of "show all".
  [[nodiscard]] virtual int printPdDetails(json::Object& response) = 0;
  virtual std::string getDriveTableLegend() = 0;
  // The solid-state health section.
  [[nodiscard]] virtual int showHealthInfo(json::Object& response) = 0;
  [[nodiscard]] virtual int getHealthStatus(std::uint32_t* lifeLeft, std::uint32_t* level, std::uint8_t* locked,
                              std::uint32_t* reason) = 0;
  // A solid-state drive's event logs into files named by the prefix.
  [[nodiscard]] virtual int collectEventLogs(json::Object& response, const std::string& prefix) = 0;
  // One raw flash page of a solid-state drive into a file.
  [[nodiscard]] virtual int runSsdDiagnostics(std::uint32_t pageLow, std::uint32_t pageHigh, const std::string& file,
                                json::Object& response) = 0;
  [[nodiscard]] virtual int getModelDigit(std::uint8_t* out) = 0;
  // A SATA drive's SMART data (length a multiple of 512 bytes).
  [[nodiscard]] virtual int readSmartDataBlock(void* buffer, std::uint32_t length) = 0;
  // The older syntax's size-and-state and security-and-media blocks: 0, or
  // the status of the first read they needed that failed (*out is then
  // empty when the drive's record was that read, else the block with what
  // could not be read named in its place).
  [[nodiscard]] virtual int getFirmwareStateText(std::string* out) = 0;
  [[nodiscard]] virtual int getSecurityAndSpeedText(std::string* out) = 0;
  [[nodiscard]] virtual int setFirmwareState(std::uint16_t state) = 0;
  [[nodiscard]] virtual int getEnclosureIndex(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getEnclosureDeviceId(std::uint16_t* out) = 0;
  [[nodiscard]] virtual int getSlotNumber(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getSequenceNumber(std::uint16_t* out) = 0;
  [[nodiscard]] virtual int getDeviceId(std::uint16_t* out) = 0;
  [[nodiscard]] virtual int getEnclosurePosition(std::uint8_t* out, std::uint8_t force) = 0;
  [[nodiscard]] virtual int getEnclosureConnectorIndex(std::uint8_t* out, std::uint8_t force) = 0;
  [[nodiscard]] virtual int getEnclosureConnectorName(std::string* out, std::uint8_t force) = 0;
  // 1 in *valid when the drive is an enclosure or sits behind one whose
  // connector the controller lists; a read on the way that fails answers
  // its status, never "no connector".
  [[nodiscard]] virtual int isEnclosureConnectorValid(std::uint8_t* valid) = 0;
  virtual std::uint8_t isEnclosureByteUnset() = 0;
  virtual std::uint8_t isWidePortCapable() = 0;
  [[nodiscard]] virtual int getMediaErrorCount(std::uint32_t* out) = 0;
  [[nodiscard]] virtual int getOtherErrorCount(std::uint32_t* out) = 0;
  [[nodiscard]] virtual int getPredictiveFailureCount(std::uint32_t* out) = 0;
  [[nodiscard]] virtual int getLastPredictiveFailureSeq(std::uint32_t* out) = 0;
  [[nodiscard]] virtual int getRawSize(std::uint64_t* out) = 0;
  [[nodiscard]] virtual int getNonCoercedSize(std::uint64_t* out) = 0;
  [[nodiscard]] virtual int getCoercedSize(std::uint64_t* out) = 0;
  [[nodiscard]] virtual int getFirmwareState(std::uint16_t* out) = 0;
  [[nodiscard]] virtual int getSasAddresses(const std::uint64_t** out) = 0;
  [[nodiscard]] virtual int getInquiryData(const std::uint8_t** out) = 0;
  [[nodiscard]] virtual int getSecurityKeyId(std::string* out) = 0;
  [[nodiscard]] virtual int startRebuild() = 0;
  [[nodiscard]] virtual int stopRebuild() = 0;
  [[nodiscard]] virtual int startClear() = 0;
  [[nodiscard]] virtual int stopClear() = 0;
  [[nodiscard]] virtual int startLocate(std::uint16_t argument) = 0;
  [[nodiscard]] virtual int stopLocate() = 0;
  [[nodiscard]] virtual int spinUpForConfiguration() = 0;
  [[nodiscard]] virtual int reservedOperation() = 0;
  [[nodiscard]] virtual int markMissing() = 0;
  [[nodiscard]] virtual int spinDown() = 0;
  [[nodiscard]] virtual int spinUp() = 0;
  [[nodiscard]] virtual int getOperationProgress(void* out32) = 0;
  [[nodiscard]] virtual int getDpmStatHeader(std::uint8_t type, void* out56) = 0;
  [[nodiscard]] virtual int getDpmStatData(std::uint8_t type, void* out) = 0;
  [[nodiscard]] virtual int getScsiDeviceType(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getAtaIdentifyData(void* out512) = 0;
  [[nodiscard]] virtual int isInfoUnavailable(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getInterfaceType(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getMediaType(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getLogicalSectorSize(std::uint16_t* out) = 0;
  [[nodiscard]] virtual int getPhysicalSectorExponent(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getDeviceSpeed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getPartnerDrive(PhysicalDevice** out) = 0;
  [[nodiscard]] virtual int getLinkSpeed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getNotCertified(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getNotSupported(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int removeHotSpare() = 0;
  [[nodiscard]] virtual int makeHotSpare(ArrayList<Array*>* arrays, std::uint8_t revertible,
                           std::uint8_t enclosureAffinity) = 0;
  [[nodiscard]] virtual int canBeHotSpare(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isForeign(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isMakeOnlineAllowed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isMakeOfflineAllowed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isAllowedOpBit2Set(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isAllowedOpBit3Set(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isMakeGoodAllowed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isMakeSpareAllowed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isRemoveSpareAllowed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isReplaceMissingAllowed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isMarkMissingAllowed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isStartRebuildAllowed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isStopRebuildAllowed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isLocateAllowed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isClearAllowed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int setStateOverride(std::uint16_t state) = 0;
  [[nodiscard]] virtual int getStateOverride(std::uint16_t* out) = 0;
  virtual std::uint8_t hasOutdatedData() = 0;
  virtual std::uint8_t isForeignFlagSet() = 0;
  [[nodiscard]] virtual int markOutdatedData() = 0;
  virtual std::uint8_t isCommissionedSpare() = 0;
  virtual std::uint8_t isEmergencySpare() = 0;
  virtual std::uint8_t isForeignImportable() = 0;
  [[nodiscard]] virtual int getLinkedEnclosureDeviceId(std::uint16_t* out) = 0;
  [[nodiscard]] virtual int startCopyback(PhysicalDevice* target) = 0;
  [[nodiscard]] virtual int stopCopyback() = 0;
  [[nodiscard]] virtual int getDeviceRef(std::uint32_t* out) = 0;
  [[nodiscard]] virtual int isStartCopybackAllowed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isStopCopybackAllowed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int needsForcedErase(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isMakeJbodAllowed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isSecureJbodAllowed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int secureJbod() = 0;
  [[nodiscard]] virtual int forcedSecureErase() = 0;
  [[nodiscard]] virtual int isMicrocodeUpdateBlocked(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getPowerState(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isFdeCapable(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isSecured(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isSecureEraseCapable(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isLocked(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int secureErase() = 0;
  [[nodiscard]] virtual int isBehindSataBridge(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getEnclosureConnectorByte(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int needsKeyManagerAttention(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isPiCapable(std::uint16_t* out) = 0;
  [[nodiscard]] virtual int getSecondaryInfoFlag(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getPiType(std::uint16_t* out) = 0;
  [[nodiscard]] virtual int getDpmHistogram(void* out152) = 0;
  [[nodiscard]] virtual int getTemperature(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getWidePortCapable(std::uint8_t* out) = 0;
  virtual std::uint8_t isEraseAllowed() = 0;
  // The same with the status of the read: a failed read answers its status
  // and leaves out untouched.
  [[nodiscard]] virtual int isEraseAllowed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int startErase(std::uint8_t mode, std::uint8_t patternA, std::uint8_t patternB) = 0;
  virtual std::uint8_t isStopEraseAllowed() = 0;
  [[nodiscard]] virtual int isStopEraseAllowed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int stopErase() = 0;
  [[nodiscard]] virtual int isRebuildSuspendAllowed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isRebuildResumeAllowed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int suspendRebuild() = 0;
  [[nodiscard]] virtual int resumeRebuild() = 0;
  [[nodiscard]] virtual int isCopybackSuspendAllowed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isCopybackResumeAllowed(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int suspendCopyback() = 0;
  [[nodiscard]] virtual int resumeCopyback() = 0;
  [[nodiscard]] virtual int getOemFruText(std::uint8_t* found, std::uint8_t* out12) = 0;
  // Extra identity of the OEM enclosure models: found flag, FRU part
  // number (8 bytes), 3 bytes, enclosure serial number (8), ESM serial
  // number (6), zoning mode (4).
  [[nodiscard]] virtual int getOemEnclosureInfo(std::uint8_t* found, std::uint8_t* fruPartNumber8, std::uint8_t* bytes3,
                                  std::uint8_t* serialNumber8, std::uint8_t* esmSerial6, std::uint8_t* zoning4) = 0;
  [[nodiscard]] virtual int isRecordOpBit27Set() = 0;
  [[nodiscard]] virtual int getTransportReady(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isAttentionState(std::uint8_t* out) = 0;
  virtual std::uint8_t isGlobalSpare() = 0;
  virtual std::uint8_t isDedicatedSpare() = 0;
  [[nodiscard]] virtual int replaceMissing(std::uint16_t arrayRef, std::uint16_t row) = 0;
  virtual std::uint8_t isInVirtualDrive() = 0;
  // 1 when the drive holds a partition table or a boot partition (also
  // when its sizes cannot be read).
  [[nodiscard]] virtual int hasPartitions() = 0;
  // The same question with its reads' answer: 0 and *found 1 or 0, or the
  // status of the read that failed (*found then 1).
  [[nodiscard]] virtual int readPartitions(int* found) = 0;
  [[nodiscard]] virtual int getInterfaceTypeCode(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isRecordOpBit5Set(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getConnectorIndexes(std::uint8_t* path0, std::uint8_t* path1) = 0;
  [[nodiscard]] virtual int copyPdInfo(void* out512) = 0;
  [[nodiscard]] virtual int readPhyErrorCounters(std::uint8_t** out) = 0;
  [[nodiscard]] virtual int readExpanderPhyErrorLog(std::uint64_t sasAddress, std::uint8_t phy, void** out) = 0;
  [[nodiscard]] virtual int readEnclosureElementStatus(void* buffer, std::uint16_t targetDeviceId) = 0;
  [[nodiscard]] virtual int resetPhyErrorCounters() = 0;
  [[nodiscard]] virtual int getCachingModeFlag(std::uint8_t* out) = 0;
#if QOV_OLDER_BUILD
  // quendixkl: the drive takes part in no configuration (information byte
  // 409 bit 7); the vendor of its inquiry data; its connector text as the
  // detailed information gives it; made a JBOD drive (emulated physical
  // drive) by the controller's drive-exposing mode.
  [[nodiscard]] virtual int isNotConfigurable(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getVendorId(std::string* out) = 0;
  [[nodiscard]] virtual int getPortText(std::string* out) = 0;
  [[nodiscard]] virtual int makeJbod() = 0;
#endif
};
