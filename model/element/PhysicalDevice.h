// A physical drive (or an enclosure device) of a controller. Forwards its
// data operations to the drive's data object and keeps its links to the
// array and the hot-spare record it belongs to.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "model/element/RaidElement.h"

class Array;
class PdData;
class Spare;

namespace json {
class Object;
}

class PhysicalDevice : public RaidElement {
 public:
  PhysicalDevice(PdData* data, Controller* controller);
  ~PhysicalDevice() override;

  // Element creator of kind 1: null for a null data object.
  static RaidElement* create(RaidElementData* data, Controller* controller);

  // The data object's text, followed by the spare's text for a hot spare.
  std::string toString() override;
  // The same text, and 0 or the status of a further read the drive's block
  // needed that failed (named in the block).
  [[nodiscard]] int getRecordText(std::string* out);

  int setArray(Array* array);
  // Always 0; the array is null for a drive outside any array.
  int getArray(Array** out) const;
  int setSpare(Spare* spare);
  Spare* getSpare() const { return spare_; }
  // The spare's hot-spare information for a hot spare; 0 and nothing added
  // otherwise.
  int showSpareInfo(json::Object& out);
  // The first 36 bytes of the drive's standard INQUIRY data.
  [[nodiscard]] int getInquiryData(void* out36);

  // The drive reports of the data layer.
  [[nodiscard]] int showDriveTableRow(json::Object& row);
  std::string getDriveTableLegend();
  [[nodiscard]] int printPdDetails(json::Object& response);
  [[nodiscard]] int showHealthInfo(json::Object& response);
  [[nodiscard]] int collectEventLogs(json::Object& response, const std::string& prefix);
  // One raw flash page of a solid-state drive into the file; failures are
  // "Legacy Message" members of the response.
  [[nodiscard]] int readRawPhysicalPage(std::uint64_t pageAddress, const std::string& file, json::Object& response);
  // The SATA drive's SMART data (ATA SMART READ DATA).
  [[nodiscard]] int getSmartData(void* buffer, std::uint32_t length);
  // The older syntax's blocks, each followed by a line feed, and the data
  // object's status for them.
  [[nodiscard]] int getFirmwareStateText(std::string* out);
  [[nodiscard]] int getSecurityAndSpeedText(std::string* out);
  [[nodiscard]] int hasPartitions();
  // 0 and whether the drive holds partitions, or the failed read's status.
  [[nodiscard]] int readPartitions(int* found);
  [[nodiscard]] int getOemEnclosureInfo(std::uint8_t* found, std::uint8_t* fruPartNumber8, std::uint8_t* bytes3,
                          std::uint8_t* serialNumber8, std::uint8_t* esmSerial6, std::uint8_t* zoning4);
  // SMP REPORT PHY ERROR LOG of an expander PHY; the caller frees *out.
  [[nodiscard]] int reportPhyErrorLog(std::uint64_t sasAddress, std::uint8_t phy, void** out);

  [[nodiscard]] int getHealthStatus(std::uint32_t* lifeLeft, std::uint32_t* level, std::uint8_t* locked, std::uint32_t* reason);
  [[nodiscard]] int getModelDigit(std::uint8_t* out);
  [[nodiscard]] int setFirmwareState(std::uint16_t state);
  [[nodiscard]] int getEnclosureIndex(std::uint8_t* out);
  [[nodiscard]] int getEnclosureDeviceId(std::uint16_t* out);
  [[nodiscard]] int getSlotNumber(std::uint8_t* out);
  [[nodiscard]] int getSequenceNumber(std::uint16_t* out);
  [[nodiscard]] int getDeviceId(std::uint16_t* out);
  [[nodiscard]] int getEnclosurePosition(std::uint8_t* out, std::uint8_t force);
  [[nodiscard]] int getEnclosureConnectorIndex(std::uint8_t* out, std::uint8_t force);
  [[nodiscard]] int getEnclosureConnectorName(std::string* out, std::uint8_t force);
  [[nodiscard]] int hasValidEnclosureConnector(std::uint8_t* valid);
  std::uint8_t isEnclosureInfoUnset();
  std::uint8_t isWidePortCapable();
  [[nodiscard]] int getMediaErrorCount(std::uint32_t* out);
  [[nodiscard]] int getOtherErrorCount(std::uint32_t* out);
  [[nodiscard]] int getPredFailCount(std::uint32_t* out);
  [[nodiscard]] int getLastPredFailEventSeqNum(std::uint32_t* out);
  [[nodiscard]] int getRawSize(std::uint64_t* out);
  [[nodiscard]] int getNonCoercedSize(std::uint64_t* out);
  [[nodiscard]] int getCoercedSize(std::uint64_t* out);
  [[nodiscard]] int getFirmwareState(std::uint16_t* out);
  [[nodiscard]] int getSasAddresses(const std::uint64_t** out);
  [[nodiscard]] int getInquiryDataPtr(const std::uint8_t** out);
  [[nodiscard]] int getSecurityKeyId(std::string* out);
  [[nodiscard]] int startRebuild();
  [[nodiscard]] int stopRebuild();
  [[nodiscard]] int startClear();
  [[nodiscard]] int stopClear();
  [[nodiscard]] int startLocate(std::uint16_t argument);
  [[nodiscard]] int stopLocate();
  [[nodiscard]] int spinUpForConfiguration();
  [[nodiscard]] int reservedOperation();
  [[nodiscard]] int markMissing();
  [[nodiscard]] int spinDown();
  [[nodiscard]] int spinUp();
  [[nodiscard]] int getOperationProgress(void* out32);
  [[nodiscard]] int getDpmStatistics(std::uint8_t type, void* out56);
  [[nodiscard]] int getDpmHistogram(std::uint8_t type, void* out);
  [[nodiscard]] int getScsiDeviceType(std::uint8_t* out);
  [[nodiscard]] int getAtaIdentifyData(void* out512);
  [[nodiscard]] int isInfoUnavailable(std::uint8_t* out);
  [[nodiscard]] int getInterfaceType(std::uint8_t* out);
  [[nodiscard]] int getMediaType(std::uint8_t* out);
  [[nodiscard]] int getLogicalSectorSize(std::uint16_t* out);
  [[nodiscard]] int getPhysicalSectorExponent(std::uint8_t* out);
  [[nodiscard]] int getDeviceSpeed(std::uint8_t* out);
  [[nodiscard]] int getLinkedDevice(PhysicalDevice** out);
  [[nodiscard]] int getLinkSpeed(std::uint8_t* out);
  [[nodiscard]] int getInfoByte371(std::uint8_t* out);
  [[nodiscard]] int getNotSupportedFlag(std::uint8_t* out);
  [[nodiscard]] int removeHotSpare();
  [[nodiscard]] int makeHotSpare(ArrayList<Array*>* arrays, std::uint8_t revertible, std::uint8_t enclosureAffinity);
  [[nodiscard]] int canBeHotSpare(std::uint8_t* out);
  [[nodiscard]] int isForeign(std::uint8_t* out);
  [[nodiscard]] int isMakeOnlineAllowed(std::uint8_t* out);
  [[nodiscard]] int isMakeOfflineAllowed(std::uint8_t* out);
  [[nodiscard]] int isMakeFailedAllowed(std::uint8_t* out);
  [[nodiscard]] int isMakeBadAllowed(std::uint8_t* out);
  [[nodiscard]] int isMakeUnconfiguredAllowed(std::uint8_t* out);
  [[nodiscard]] int isMakeSpareAllowed(std::uint8_t* out);
  [[nodiscard]] int isRemoveSpareAllowed(std::uint8_t* out);
  [[nodiscard]] int isReplaceMissingAllowed(std::uint8_t* out);
  [[nodiscard]] int isMarkMissingAllowed(std::uint8_t* out);
  [[nodiscard]] int isStartRebuildAllowed(std::uint8_t* out);
  [[nodiscard]] int isStopRebuildAllowed(std::uint8_t* out);
  [[nodiscard]] int isLocateAllowed(std::uint8_t* out);
  [[nodiscard]] int isClearAllowed(std::uint8_t* out);
  [[nodiscard]] int setConfiguredState(std::uint16_t state);
  [[nodiscard]] int getConfiguredState(std::uint16_t* out);
  std::uint8_t isConfigSequenceZero();
  std::uint8_t isForeignDrive();
  [[nodiscard]] int markConfigSequenceZero();
  std::uint8_t getInfoFlag408Bit7();
  std::uint8_t getInfoFlag409Bit0();
  std::uint8_t isForeignImportable();
  [[nodiscard]] int getLinkedEnclosureDeviceId(std::uint16_t* out);
  [[nodiscard]] int startCopyback(PhysicalDevice* target);
  [[nodiscard]] int stopCopyback();
  [[nodiscard]] int getDeviceIdWord(std::uint32_t* out);
  [[nodiscard]] int isStartCopybackAllowed(std::uint8_t* out);
  [[nodiscard]] int isStopCopybackAllowed(std::uint8_t* out);
  [[nodiscard]] int needsForcedErase(std::uint8_t* out);
  [[nodiscard]] int isMakeJbodAllowed(std::uint8_t* out);
  [[nodiscard]] int getInfoFlag363Bit4(std::uint8_t* out);
  [[nodiscard]] int enableJbodSecurity();
  [[nodiscard]] int forcedSecureErase();
  [[nodiscard]] int isMicrocodeUpdateBlocked(std::uint8_t* out);
  [[nodiscard]] int getPowerState(std::uint8_t* out);
  [[nodiscard]] int isSecurityCapable(std::uint8_t* out);
  [[nodiscard]] int isSecured(std::uint8_t* out);
  [[nodiscard]] int isSecureEraseCapable(std::uint8_t* out);
  [[nodiscard]] int isLocked(std::uint8_t* out);
  [[nodiscard]] int secureErase();
  [[nodiscard]] int isBehindSataBridge(std::uint8_t* out);
  [[nodiscard]] int getEnclosureConnectorText(std::uint8_t* out);
  [[nodiscard]] int isEmulated(std::uint8_t* out);
  [[nodiscard]] int isPiCapable(std::uint16_t* out);
  [[nodiscard]] int getSecondaryInfoFlag(std::uint8_t* out);
  [[nodiscard]] int getPiType(std::uint16_t* out);
  [[nodiscard]] int getDpmResponseTimes(void* out152);
  [[nodiscard]] int getWearLevel(std::uint8_t* out);
  [[nodiscard]] int getWidePortCapable(std::uint8_t* out);
  std::uint8_t isEraseAllowed();
  [[nodiscard]] int isEraseAllowed(std::uint8_t* out);
  [[nodiscard]] int startErase(std::uint8_t mode, std::uint8_t patternA, std::uint8_t patternB);
  std::uint8_t isStopEraseAllowed();
  [[nodiscard]] int isStopEraseAllowed(std::uint8_t* out);
  [[nodiscard]] int stopErase();
  [[nodiscard]] int isRebuildSuspendAllowed(std::uint8_t* out);
  [[nodiscard]] int isRebuildResumeAllowed(std::uint8_t* out);
  [[nodiscard]] int suspendRebuild();
  [[nodiscard]] int resumeRebuild();
  [[nodiscard]] int isCopybackSuspendAllowed(std::uint8_t* out);
  [[nodiscard]] int isCopybackResumeAllowed(std::uint8_t* out);
  [[nodiscard]] int suspendCopyback();
  [[nodiscard]] int resumeCopyback();
  [[nodiscard]] int getVendorSpecificInfo(std::uint8_t* found, std::uint8_t* out12);
  [[nodiscard]] int getInfoFlag363Bit3();
  // Whether the drive is marked disabled for removal (its transport-ready
  // byte): 0 or the status of its record's read.
  [[nodiscard]] int isDisabledForRemoval(std::uint8_t* out);
  [[nodiscard]] int needsAttention(std::uint8_t* out);
  std::uint8_t isGlobalHotSpare();
  std::uint8_t isHotSpare();
  [[nodiscard]] int replaceMissing(std::uint16_t arrayRef, std::uint16_t row);
  std::uint8_t isInVd();
  [[nodiscard]] int getInfoByte401(std::uint8_t* out);
  [[nodiscard]] int getInfoFlag360Bit5(std::uint8_t* out);
  [[nodiscard]] int getPathCounts(std::uint8_t* path0, std::uint8_t* path1);
  [[nodiscard]] int copyInfo(void* out512);
  [[nodiscard]] int getPhyErrorCounters(std::uint8_t** out);
  [[nodiscard]] int getEnclosureSlotInfo(std::uint64_t sasAddress, std::uint8_t phy, void** out);
  [[nodiscard]] int getEnclosureElementStatus(void* buffer, std::uint16_t targetDeviceId);
  [[nodiscard]] int resetPhyErrorCounters();
#if QOV_OLDER_BUILD
  [[nodiscard]] int isNotConfigurable(std::uint8_t* out);
  [[nodiscard]] int getVendorId(std::string* out);
  [[nodiscard]] int getPortText(std::string* out);
  [[nodiscard]] int makeJbod();
#endif

 private:
  PdData* pdData_;
  Array* array_ = nullptr;
  Spare* spare_ = nullptr;
};
