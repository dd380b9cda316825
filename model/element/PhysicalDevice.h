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

  [[nodiscard]] int setArray(Array* array);
  // Always 0; the array is null for a drive outside any array.
  [[nodiscard]] int getArray(Array** out) const;
  int setSpare(Spare* spare);
  Spare* getSpare() const { return spare_; }
  // The spare's hot-spare information for a hot spare; 0 and nothing added
  // otherwise.
  [[nodiscard]] int showSpareInfo(json::Object& out);
  // The first 36 bytes of the drive's standard INQUIRY data.
  [[nodiscard]] int getInquiryData(void* out36);

  // The drive reports of the data layer.
  [[nodiscard]] int showDriveTableRow(json::Object& row);
  std::string getDriveTableLegend();
  [[nodiscard]] int printPdDetails(json::Object& response);
  int showHealthInfo(json::Object& response);
  [[nodiscard]] int collectEventLogs(json::Object& response, const std::string& prefix);
  // One raw flash page of a solid-state drive into the file; failures are
  // "Legacy Message" members of the response.
  [[nodiscard]] int readRawPhysicalPage(std::uint64_t pageAddress, const std::string& file, json::Object& response);
  // The SATA drive's SMART data (ATA SMART READ DATA).
  [[nodiscard]] int getSmartData(void* buffer, std::uint32_t length);
  // The older syntax's blocks, each followed by a line feed.
  std::string getFirmwareStateText();
  std::string getSecurityAndSpeedText();
  [[nodiscard]] int hasPartitions();
  int getOemEnclosureInfo(std::uint8_t* found, std::uint8_t* fruPartNumber8, std::uint8_t* bytes3,
                          std::uint8_t* serialNumber8, std::uint8_t* esmSerial6, std::uint8_t* zoning4);
  // SMP REPORT PHY ERROR LOG of an expander PHY; the caller frees *out.
  [[nodiscard]] int reportPhyErrorLog(std::uint64_t sasAddress, std::uint8_t phy, void** out);

  [[nodiscard]] int getHealthStatus(std::uint32_t* lifeLeft, std::uint32_t* level, std::uint8_t* locked, std::uint32_t* reason);
  int getModelDigit(std::uint8_t* out);
  [[nodiscard]] int setFirmwareState(std::uint16_t state);
  int getEnclosureIndex(std::uint8_t* out);
  [[nodiscard]] int getEnclosureDeviceId(std::uint16_t* out);
  int getSlotNumber(std::uint8_t* out);
  [[nodiscard]] int getSequenceNumber(std::uint16_t* out);
  int getDeviceId(std::uint16_t* out);
  [[nodiscard]] int getEnclosurePosition(std::uint8_t* out, std::uint8_t force);
  int getEnclosureConnectorIndex(std::uint8_t* out, std::uint8_t force);
  [[nodiscard]] int getEnclosureConnectorName(std::string* out, std::uint8_t force);
  std::uint8_t hasValidEnclosureConnector();
  std::uint8_t isEnclosureInfoUnset();
  std::uint8_t isWidePortCapable();
  [[nodiscard]] int getMediaErrorCount(std::uint32_t* out);
  int getOtherErrorCount(std::uint32_t* out);
  [[nodiscard]] int getPredFailCount(std::uint32_t* out);
  int getLastPredFailEventSeqNum(std::uint32_t* out);
  [[nodiscard]] int getRawSize(std::uint64_t* out);
  int getNonCoercedSize(std::uint64_t* out);
  [[nodiscard]] int getCoercedSize(std::uint64_t* out);
  int getFirmwareState(std::uint16_t* out);
  [[nodiscard]] int getSasAddresses(const std::uint64_t** out);
  int getInquiryDataPtr(const std::uint8_t** out);
  [[nodiscard]] int getSecurityKeyId(std::string* out);
  int startRebuild();
  [[nodiscard]] int stopRebuild();
  int startClear();
  [[nodiscard]] int stopClear();
  int startLocate(std::uint16_t argument);
  [[nodiscard]] int stopLocate();
  int spinUpForConfiguration();
  [[nodiscard]] int reservedOperation();
  int markMissing();
  [[nodiscard]] int spinDown();
  int spinUp();
  [[nodiscard]] int getOperationProgress(void* out32);
  int getDpmStatistics(std::uint8_t type, void* out56);
  [[nodiscard]] int getDpmHistogram(std::uint8_t type, void* out);
  int getScsiDeviceType(std::uint8_t* out);
  [[nodiscard]] int getAtaIdentifyData(void* out512);
  int isInfoUnavailable(std::uint8_t* out);
  [[nodiscard]] int getInterfaceType(std::uint8_t* out);
  int getMediaType(std::uint8_t* out);
  [[nodiscard]] int getLogicalSectorSize(std::uint16_t* out);
  int getPhysicalSectorExponent(std::uint8_t* out);
  [[nodiscard]] int getDeviceSpeed(std::uint8_t* out);
  int getLinkedDevice(PhysicalDevice** out);
  [[nodiscard]] int getLinkSpeed(std::uint8_t* out);
  int getInfoByte371(std::uint8_t* out);
  [[nodiscard]] int getNotSupportedFlag(std::uint8_t* out);
  int removeHotSpare();
  [[nodiscard]] int makeHotSpare(ArrayList<Array*>* arrays, std::uint8_t revertible, std::uint8_t enclosureAffinity);
  int canBeHotSpare(std::uint8_t* out);
  [[nodiscard]] int isForeign(std::uint8_t* out);
  int isMakeOnlineAllowed(std::uint8_t* out);
  [[nodiscard]] int isMakeOfflineAllowed(std::uint8_t* out);
  int isMakeFailedAllowed(std::uint8_t* out);
  [[nodiscard]] int isMakeBadAllowed(std::uint8_t* out);
  int isMakeUnconfiguredAllowed(std::uint8_t* out);
  [[nodiscard]] int isMakeSpareAllowed(std::uint8_t* out);
  int isRemoveSpareAllowed(std::uint8_t* out);
  [[nodiscard]] int isReplaceMissingAllowed(std::uint8_t* out);
  int isMarkMissingAllowed(std::uint8_t* out);
  [[nodiscard]] int isStartRebuildAllowed(std::uint8_t* out);
  int isStopRebuildAllowed(std::uint8_t* out);
  [[nodiscard]] int isLocateAllowed(std::uint8_t* out);
  int isClearAllowed(std::uint8_t* out);
  [[nodiscard]] int setConfiguredState(std::uint16_t state);
  int getConfiguredState(std::uint16_t* out);
  std::uint8_t isConfigSequenceZero();
  std::uint8_t isForeignDrive();
  [[nodiscard]] int markConfigSequenceZero();
  std::uint8_t getInfoFlag408Bit7();
  std::uint8_t getInfoFlag409Bit0();
  std::uint8_t isForeignImportable();
  [[nodiscard]] int getLinkedEnclosureDeviceId(std::uint16_t* out);
  int startCopyback(PhysicalDevice* target);
  [[nodiscard]] int stopCopyback();
  int getDeviceIdWord(std::uint32_t* out);
  [[nodiscard]] int isStartCopybackAllowed(std::uint8_t* out);
  int isStopCopybackAllowed(std::uint8_t* out);
  [[nodiscard]] int needsForcedErase(std::uint8_t* out);
  int isMakeJbodAllowed(std::uint8_t* out);
  [[nodiscard]] int getInfoFlag363Bit4(std::uint8_t* out);
  int enableJbodSecurity();
  [[nodiscard]] int forcedSecureErase();
  int isMicrocodeUpdateBlocked(std::uint8_t* out);
  [[nodiscard]] int getPowerState(std::uint8_t* out);
  int isSecurityCapable(std::uint8_t* out);
  [[nodiscard]] int isSecured(std::uint8_t* out);
  int isSecureEraseCapable(std::uint8_t* out);
  [[nodiscard]] int isLocked(std::uint8_t* out);
  int secureErase();
  [[nodiscard]] int isBehindSataBridge(std::uint8_t* out);
  int getEnclosureConnectorText(std::uint8_t* out);
  [[nodiscard]] int isEmulated(std::uint8_t* out);
  int isPiCapable(std::uint16_t* out);
  [[nodiscard]] int getSecondaryInfoFlag(std::uint8_t* out);
  int getPiType(std::uint16_t* out);
  [[nodiscard]] int getDpmResponseTimes(void* out152);
  int getWearLevel(std::uint8_t* out);
  [[nodiscard]] int getWidePortCapable(std::uint8_t* out);
  std::uint8_t isEraseAllowed();
  [[nodiscard]] int isEraseAllowed(std::uint8_t* out);
  int startErase(std::uint8_t mode, std::uint8_t patternA, std::uint8_t patternB);
  std::uint8_t isStopEraseAllowed();
  [[nodiscard]] int isStopEraseAllowed(std::uint8_t* out);
  int stopErase();
  [[nodiscard]] int isRebuildSuspendAllowed(std::uint8_t* out);
  int isRebuildResumeAllowed(std::uint8_t* out);
  [[nodiscard]] int suspendRebuild();
  int resumeRebuild();
  [[nodiscard]] int isCopybackSuspendAllowed(std::uint8_t* out);
  int isCopybackResumeAllowed(std::uint8_t* out);
  [[nodiscard]] int suspendCopyback();
  int resumeCopyback();
  [[nodiscard]] int getVendorSpecificInfo(std::uint8_t* found, std::uint8_t* out12);
  int getInfoFlag363Bit3();
  std::uint8_t isDisabledForRemoval();
  [[nodiscard]] int needsAttention(std::uint8_t* out);
  std::uint8_t isGlobalHotSpare();
  std::uint8_t isHotSpare();
  [[nodiscard]] int replaceMissing(std::uint16_t arrayRef, std::uint16_t row);
  std::uint8_t isInVd();
  [[nodiscard]] int getInfoByte401(std::uint8_t* out);
  int getInfoFlag360Bit5(std::uint8_t* out);
  [[nodiscard]] int getPathCounts(std::uint8_t* path0, std::uint8_t* path1);
  int copyInfo(void* out512);
  [[nodiscard]] int getPhyErrorCounters(std::uint8_t** out);
  int getEnclosureSlotInfo(std::uint64_t sasAddress, std::uint8_t phy, void** out);
  [[nodiscard]] int getEnclosureElementStatus(void* buffer, std::uint16_t targetDeviceId);
  int resetPhyErrorCounters();
#if QOV_OLDER_BUILD
  [[nodiscard]] int isNotConfigurable(std::uint8_t* out);
  int getVendorId(std::string* out);
  [[nodiscard]] int getPortText(std::string* out);
  int makeJbod();
#endif

 private:
  PdData* pdData_;
  Array* array_ = nullptr;
  Spare* spare_ = nullptr;
};
