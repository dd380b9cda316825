// The drive data object of the Qdx firmware interface: answers from the
// drive's 512-byte drive-information record, fetched once and kept, and
// runs every drive command as one request to the controller.
#pragma once

#include <cstdint>
#include <string>

#include "model/element/PdData.h"
#include "data/drive/PdIdQdx.h"

class Adapter;
struct VZ_PD_INFO;
struct QdxPdSecondaryInfo;
namespace json {
class Object;
}

// The drive-table row of a drive whose row could not be read whole, in the
// table's column order: what was read before the failure, "Unread" where it
// stopped, "-" after it. A drive of which nothing was read has its state
// unread, as the unread drives of the topology.
json::Object unreadDriveTableRow(const json::Object& read);

// One attribute of a SAS drive's health list.
struct SasAttributeEntry {
  std::uint8_t id;
  std::uint32_t value;
};

// The SMART attributes of a SATA drive: 30 triples of id, threshold and
// current value, then 30 raw words.
struct SmartSummary {
  struct Attribute {
    std::uint8_t id;
    std::uint8_t threshold;
    std::uint8_t current;
  } attribute[30];
  struct Raw {
    std::uint32_t low;
    std::uint32_t high;
  } raw[30];
};

// The address fields of a flash page as the drive's diagnostics report
// them; only the block number is interpreted.
#pragma pack(push, 1)
struct PhysicalPageAddress {
  std::uint8_t carried0[8];
  std::uint16_t field8;
  std::uint16_t field10;
  std::uint16_t field12;
  std::uint16_t field14;
  std::uint16_t blockNumber;
  std::uint8_t carried18[2];
  std::uint16_t field20;
};
#pragma pack(pop)
static_assert(sizeof(PhysicalPageAddress) == 22);

class PdDataQdx : public PdData {
 public:
  // Busy answers of the spin-up command are retried this often at most.
  static constexpr int kSpinUpRetries = 12;
  static constexpr std::uint32_t kSpinUpPauseSeconds = 5;
  using PauseFunction = void (*)(std::uint32_t seconds);

  // Takes over the id.
  PdDataQdx(Controller* controller, PdIdQdx* id);
  ~PdDataQdx() override;
  // Another view of the same drive (a foreign configuration's): starts
  // with copies of the records source holds, which source reads first
  // when it has not yet, so the drive's information is read once.
  [[nodiscard]] int copyRecordsOf(PdDataQdx& source);

  // The older syntax's identification block.
  std::string toString() override { return printLegacyPdInfo(); }
  std::string printLegacyPdInfo() override;
  [[nodiscard]] int getLegacyPdInfoText(std::string* out) override;
  [[nodiscard]] int showDriveTableRow(json::Object& row) override;
  [[nodiscard]] int printPdDetails(json::Object& response) override;
  std::string getDriveTableLegend() override;
  [[nodiscard]] int showHealthInfo(json::Object& response) override;
  [[nodiscard]] int collectEventLogs(json::Object& response, const std::string& prefix) override;
  [[nodiscard]] int runSsdDiagnostics(std::uint32_t pageLow, std::uint32_t pageHigh, const std::string& file,
                        json::Object& response) override;
  [[nodiscard]] int readSmartDataBlock(void* buffer, std::uint32_t length) override;
  [[nodiscard]] int getFirmwareStateText(std::string* out) override;
  [[nodiscard]] int getSecurityAndSpeedText(std::string* out) override;
  [[nodiscard]] int getOemEnclosureInfo(std::uint8_t* found, std::uint8_t* fruPartNumber8, std::uint8_t* bytes3,
                          std::uint8_t* serialNumber8, std::uint8_t* esmSerial6, std::uint8_t* zoning4) override;
  [[nodiscard]] int hasPartitions() override;
  [[nodiscard]] int readPartitions(int* found) override;

  [[nodiscard]] int getHealthStatus(std::uint32_t* lifeLeft, std::uint32_t* level, std::uint8_t* locked,    std::uint32_t* reason) override;
  [[nodiscard]] int getModelDigit(std::uint8_t* out) override;
  [[nodiscard]] int setFirmwareState(std::uint16_t state) override;
  [[nodiscard]] int getEnclosureIndex(std::uint8_t* out) override;
  [[nodiscard]] int getEnclosureDeviceId(std::uint16_t* out) override;
  [[nodiscard]] int getSlotNumber(std::uint8_t* out) override;
  [[nodiscard]] int getSequenceNumber(std::uint16_t* out) override;
  [[nodiscard]] int getDeviceId(std::uint16_t* out) override;
  [[nodiscard]] int getEnclosurePosition(std::uint8_t* out, std::uint8_t force) override;
  [[nodiscard]] int getEnclosureConnectorIndex(std::uint8_t* out, std::uint8_t force) override;
  [[nodiscard]] int getEnclosureConnectorName(std::string* out, std::uint8_t force) override;
  [[nodiscard]] int isEnclosureConnectorValid(std::uint8_t* valid) override;
  std::uint8_t isEnclosureByteUnset() override;
  std::uint8_t isWidePortCapable() override;
  [[nodiscard]] int getMediaErrorCount(std::uint32_t* out) override;
  [[nodiscard]] int getOtherErrorCount(std::uint32_t* out) override;
  [[nodiscard]] int getPredictiveFailureCount(std::uint32_t* out) override;
  [[nodiscard]] int getLastPredictiveFailureSeq(std::uint32_t* out) override;
  [[nodiscard]] int getRawSize(std::uint64_t* out) override;
  [[nodiscard]] int getNonCoercedSize(std::uint64_t* out) override;
  [[nodiscard]] int getCoercedSize(std::uint64_t* out) override;
  [[nodiscard]] int getFirmwareState(std::uint16_t* out) override;
  [[nodiscard]] int getSasAddresses(const std::uint64_t** out) override;
  [[nodiscard]] int getInquiryData(const std::uint8_t** out) override;
  [[nodiscard]] int getSecurityKeyId(std::string* out) override;
  [[nodiscard]] int startRebuild() override;
  [[nodiscard]] int stopRebuild() override;
  [[nodiscard]] int startClear() override;
  [[nodiscard]] int stopClear() override;
  [[nodiscard]] int startLocate(std::uint16_t argument) override;
  [[nodiscard]] int stopLocate() override;
  [[nodiscard]] int spinUpForConfiguration() override;
  [[nodiscard]] int reservedOperation() override;
  [[nodiscard]] int markMissing() override;
  [[nodiscard]] int spinDown() override;
  [[nodiscard]] int spinUp() override;
  [[nodiscard]] int getOperationProgress(void* out32) override;
  [[nodiscard]] int getDpmStatHeader(std::uint8_t type, void* out56) override;
  [[nodiscard]] int getDpmStatData(std::uint8_t type, void* out) override;
  [[nodiscard]] int getScsiDeviceType(std::uint8_t* out) override;
  [[nodiscard]] int getAtaIdentifyData(void* out512) override;
  // 1 when the drive is gone (its record read answers "not found"); a read
  // that fails otherwise answers 1 and its status: such a drive is not
  // known to be gone.
  [[nodiscard]] int isInfoUnavailable(std::uint8_t* out) override;
  [[nodiscard]] int getInterfaceType(std::uint8_t* out) override;
  [[nodiscard]] int getMediaType(std::uint8_t* out) override;
  [[nodiscard]] int getLogicalSectorSize(std::uint16_t* out) override;
  [[nodiscard]] int getPhysicalSectorExponent(std::uint8_t* out) override;
  [[nodiscard]] int getDeviceSpeed(std::uint8_t* out) override;
  [[nodiscard]] int getPartnerDrive(PhysicalDevice** out) override;
  [[nodiscard]] int getLinkSpeed(std::uint8_t* out) override;
  [[nodiscard]] int getNotCertified(std::uint8_t* out) override;
  [[nodiscard]] int getNotSupported(std::uint8_t* out) override;
  [[nodiscard]] int removeHotSpare() override;
  [[nodiscard]] int makeHotSpare(ArrayList<Array*>* arrays, std::uint8_t revertible, std::uint8_t enclosureAffinity) override;
  [[nodiscard]] int canBeHotSpare(std::uint8_t* out) override;
  [[nodiscard]] int isForeign(std::uint8_t* out) override;
  [[nodiscard]] int isMakeOnlineAllowed(std::uint8_t* out) override;
  [[nodiscard]] int isMakeOfflineAllowed(std::uint8_t* out) override;
  [[nodiscard]] int isAllowedOpBit2Set(std::uint8_t* out) override;
  [[nodiscard]] int isAllowedOpBit3Set(std::uint8_t* out) override;
  [[nodiscard]] int isMakeGoodAllowed(std::uint8_t* out) override;
  [[nodiscard]] int isMakeSpareAllowed(std::uint8_t* out) override;
  [[nodiscard]] int isRemoveSpareAllowed(std::uint8_t* out) override;
  [[nodiscard]] int isReplaceMissingAllowed(std::uint8_t* out) override;
  [[nodiscard]] int isMarkMissingAllowed(std::uint8_t* out) override;
  [[nodiscard]] int isStartRebuildAllowed(std::uint8_t* out) override;
  [[nodiscard]] int isStopRebuildAllowed(std::uint8_t* out) override;
  [[nodiscard]] int isLocateAllowed(std::uint8_t* out) override;
  [[nodiscard]] int isClearAllowed(std::uint8_t* out) override;
  [[nodiscard]] int setStateOverride(std::uint16_t state) override;
  [[nodiscard]] int getStateOverride(std::uint16_t* out) override;
  std::uint8_t hasOutdatedData() override;
  std::uint8_t isForeignFlagSet() override;
  [[nodiscard]] int markOutdatedData() override;
  std::uint8_t isCommissionedSpare() override;
  std::uint8_t isEmergencySpare() override;
  std::uint8_t isForeignImportable() override;
  [[nodiscard]] int getLinkedEnclosureDeviceId(std::uint16_t* out) override;
  [[nodiscard]] int startCopyback(PhysicalDevice* target) override;
  [[nodiscard]] int stopCopyback() override;
  [[nodiscard]] int getDeviceRef(std::uint32_t* out) override;
  [[nodiscard]] int isStartCopybackAllowed(std::uint8_t* out) override;
  [[nodiscard]] int isStopCopybackAllowed(std::uint8_t* out) override;
  [[nodiscard]] int needsForcedErase(std::uint8_t* out) override;
  [[nodiscard]] int isMakeJbodAllowed(std::uint8_t* out) override;
  [[nodiscard]] int isSecureJbodAllowed(std::uint8_t* out) override;
  [[nodiscard]] int secureJbod() override;
  [[nodiscard]] int forcedSecureErase() override;
  [[nodiscard]] int isMicrocodeUpdateBlocked(std::uint8_t* out) override;
  [[nodiscard]] int getPowerState(std::uint8_t* out) override;
  [[nodiscard]] int isFdeCapable(std::uint8_t* out) override;
  [[nodiscard]] int isSecured(std::uint8_t* out) override;
  [[nodiscard]] int isSecureEraseCapable(std::uint8_t* out) override;
  [[nodiscard]] int isLocked(std::uint8_t* out) override;
  [[nodiscard]] int secureErase() override;
  [[nodiscard]] int isBehindSataBridge(std::uint8_t* out) override;
  [[nodiscard]] int getEnclosureConnectorByte(std::uint8_t* out) override;
  [[nodiscard]] int needsKeyManagerAttention(std::uint8_t* out) override;
  [[nodiscard]] int isPiCapable(std::uint16_t* out) override;
  [[nodiscard]] int getSecondaryInfoFlag(std::uint8_t* out) override;
  [[nodiscard]] int getPiType(std::uint16_t* out) override;
  [[nodiscard]] int getDpmHistogram(void* out152) override;
  [[nodiscard]] int getTemperature(std::uint8_t* out) override;
  [[nodiscard]] int getWidePortCapable(std::uint8_t* out) override;
  std::uint8_t isEraseAllowed() override;
  [[nodiscard]] int isEraseAllowed(std::uint8_t* out) override;
  [[nodiscard]] int startErase(std::uint8_t mode, std::uint8_t patternA, std::uint8_t patternB) override;
  std::uint8_t isStopEraseAllowed() override;
  [[nodiscard]] int isStopEraseAllowed(std::uint8_t* out) override;
  [[nodiscard]] int stopErase() override;
  [[nodiscard]] int isRebuildSuspendAllowed(std::uint8_t* out) override;
  [[nodiscard]] int isRebuildResumeAllowed(std::uint8_t* out) override;
  [[nodiscard]] int suspendRebuild() override;
  [[nodiscard]] int resumeRebuild() override;
  [[nodiscard]] int isCopybackSuspendAllowed(std::uint8_t* out) override;
  [[nodiscard]] int isCopybackResumeAllowed(std::uint8_t* out) override;
  [[nodiscard]] int suspendCopyback() override;
  [[nodiscard]] int resumeCopyback() override;
  [[nodiscard]] int getOemFruText(std::uint8_t* found, std::uint8_t* out12) override;
  [[nodiscard]] int isRecordOpBit27Set() override;
  [[nodiscard]] int getTransportReady(std::uint8_t* out) override;
  [[nodiscard]] int isAttentionState(std::uint8_t* out) override;
  std::uint8_t isGlobalSpare() override;
  std::uint8_t isDedicatedSpare() override;
  [[nodiscard]] int replaceMissing(std::uint16_t arrayRef, std::uint16_t row) override;
  std::uint8_t isInVirtualDrive() override;
  [[nodiscard]] int getInterfaceTypeCode(std::uint8_t* out) override;
  [[nodiscard]] int isRecordOpBit5Set(std::uint8_t* out) override;
  [[nodiscard]] int getConnectorIndexes(std::uint8_t* path0, std::uint8_t* path1) override;
  [[nodiscard]] int copyPdInfo(void* out512) override;
  [[nodiscard]] int readPhyErrorCounters(std::uint8_t** out) override;
  [[nodiscard]] int readExpanderPhyErrorLog(std::uint64_t sasAddress, std::uint8_t phy, void** out) override;
  [[nodiscard]] int readEnclosureElementStatus(void* buffer, std::uint16_t targetDeviceId) override;
  [[nodiscard]] int resetPhyErrorCounters() override;
  [[nodiscard]] int getCachingModeFlag(std::uint8_t* out) override;

  // Reads the drive-information record unless it is held; -1 without an id.
  // A read that failed is not repeated: its status answers every later call.
  [[nodiscard]] int fetchPdInfo();
  [[nodiscard]] int fetchPdSecondaryInfo();
  // Asks the firmware which operations it allows now; granted tells whether
  // the controller offers the query at all.
  [[nodiscard]] int queryAllowedOps(std::uint8_t* granted);
  [[nodiscard]] int getAdapter(Adapter** out);
  std::uint8_t hasSsdHealthInfo();
  // Whether the drive reports SSD health: 0 with the answer, or the status
  // of the allowed-operations read that could not tell.
  [[nodiscard]] int readSsdHealthInfo(std::uint8_t* out);
  std::uint32_t getAllowedOpsWord() const { return allowedOps_; }

  // Serial number, model number and firmware revision (68 characters, not
  // terminated) from the drive's ATA identify data.
  [[nodiscard]] int getAtaIdentifyText(char* out, std::uint8_t* length);
  // The world wide name as text, within size bytes of out (terminated);
  // the length byte of the last designation descriptor visited.
  std::uint8_t getWwnText(char* out, std::size_t size);
  [[nodiscard]] int readBridgeLogPage(std::uint8_t* buffer158, std::uint16_t deviceId);
  [[nodiscard]] int readTemperatureLogPage(std::uint8_t* buffer32);
  // Where the drive sits in the configuration: 0 when the configuration
  // could be walked, with *found telling whether the drive is in a drive
  // group (the positions are set then); else the status of the read that
  // failed, whole, and *found false (no answer either way).
  [[nodiscard]] int findDrivePosition(std::uint8_t* driveGroup, std::uint8_t* span, std::uint8_t* arm,
                                      std::uint8_t* exact, bool* found);
  // Appends the names of the controller connectors that carry the port.
  [[nodiscard]] int getConnectorNameText(std::uint8_t portNumber, std::string* text, std::uint8_t enclosureFlag);
  // ATA IDENTIFY DEVICE through the controller's pass-through; 0 or 1.
  [[nodiscard]] int sendAtaIdentify(void* buffer, std::uint32_t length);

  // The OEM enclosure models (two names) whose identity getOemEnclosureInfo
  // reads; the setting QOV_OEM_ENCLOSURE_MODELS replaces the defaults.
  static constexpr const char* kDefaultOemEnclosureModels = "QE2420 ESM;QE2412 ESM";
  static bool isOemEnclosureModel(const std::string& product);

  // Test seam: how the spin-up waits between busy answers.
  static void setPauseFunction(PauseFunction pause);

  // --- Drive table ---
  // The drive groups a dedicated spare serves, in manager order: 0, or
  // the status of a read that failed (whole).
  [[nodiscard]] int getDedicatedSpareGroups(ArrayList<std::uint8_t>* out);

  // --- Partition check ---
  // count blocks from firstBlock, one READ(10) each, into consecutive
  // pieces of buffer (count x the logical sector size bytes).
  [[nodiscard]] int readBlocks(std::uint8_t* buffer, std::uint32_t firstBlock, std::uint32_t count);

  // --- Detailed report ---
  // 0 with the serial number ("N/A" when the drive gives none), or the
  // status of the inquiry that could not be sent.
  [[nodiscard]] int getUnitSerialNumber(char* out32);
  [[nodiscard]] int getFirmwareReleaseNumber(char* out32);

  // --- Health ---
  static const char* getSasAttributeName(std::uint8_t id);
  static const char* getSmartAttributeName(std::uint8_t id);
  // The NAND vendor word of the letter after the product id's first '-'.
  static bool getNandVendor(std::string& vendor, const std::string& productId);
  // kind 0 read data, 1 read thresholds, 2 read log, 4 write log; 0, 1 for
  // a kind or length it does not send, or the status of the fetch or of the
  // command.
  [[nodiscard]] int sendSmartCommand(std::uint8_t kind, bool dataLog, void* buffer, std::uint32_t length);
  [[nodiscard]] int readSmartData(void* buffer, std::uint32_t length);
  [[nodiscard]] int readSmartThresholds(void* buffer, std::uint32_t length);
  [[nodiscard]] int readInformationalExceptionsPage(SasAttributeEntry* list, std::uint32_t* count);
  [[nodiscard]] int readStartStopCyclePage(SasAttributeEntry* list, std::uint32_t* count);
  [[nodiscard]] int readGeneralStatisticsPage(SasAttributeEntry* list, std::uint32_t* count);
  [[nodiscard]] int readVendorErrorPage(SasAttributeEntry* list, std::uint32_t* count);
  [[nodiscard]] int readWriteErrorCounterPage(SasAttributeEntry* list, std::uint32_t* count);
  // 0, or the status of the secondary record when the life-left row it
  // gives could not be read (the row is then marked unread).
  // `unread`: the attribute ids (bit N for id N) whose log page could not
  // be read; their rows are marked unread.
  [[nodiscard]] int printSasDriveHealth(const SasAttributeEntry* list, std::uint32_t count, json::Object& section,
                                        std::uint64_t unread = 0);
  [[nodiscard]] int printSataDriveHealth(const SmartSummary& summary, json::Object& section);

  // --- SSD diagnostics ---
  // The transport steps answer 0 or the status of the step that failed.
  [[nodiscard]] int readSctStatus();
  [[nodiscard]] int sendSctCommand(std::uint8_t* block512);
  [[nodiscard]] int readSctData(void* buffer, std::uint32_t length);
  [[nodiscard]] int SSDUnlock(std::uint16_t deviceId, std::uint8_t mode, const std::uint8_t* key16);
  [[nodiscard]] int SSDGetDiagInfo(void* out, std::uint32_t length);
  [[nodiscard]] int DiagIdentify(void* out512);
  [[nodiscard]] int translatePageAddress(std::uint16_t deviceId, std::uint32_t low, std::uint32_t high, PhysicalPageAddress* out);
  [[nodiscard]] int getBlockInfo(std::uint16_t deviceId, PhysicalPageAddress* address, std::uint16_t* state);
  [[nodiscard]] int readRawPhysical(std::uint16_t deviceId, const PhysicalPageAddress* address, void* out, std::uint16_t pageSize);

  // --- Event logs ---
  [[nodiscard]] int collectSasErrorBuffers(const std::string& prefix);
  [[nodiscard]] int readErrorLogBuffer(std::uint8_t* buffer524288, std::uint8_t bufferId);
  [[nodiscard]] int collectSataEventLogs(const std::string& prefix, json::Object& response);
  // The log's pages in a new buffer (delete[]; null when there are none).
  [[nodiscard]] int readDriveLog(std::uint8_t logAddress, std::uint8_t** buffer, std::uint32_t* pageCount);
  [[nodiscard]] int readLogPages(std::uint8_t logAddress, std::uint32_t pageCount, void* buffer, std::uint32_t length,
                   std::uint16_t firstPage);
  [[nodiscard]] static int writeSsdEventLogText(const std::string& file, const std::uint8_t* log, std::uint32_t pageCount);

  // The controller index of the drive's titles.
  [[nodiscard]] int controllerIndex() const;

#if QOV_OLDER_BUILD
  // quendixkl (quendixkl/PdDataQdxOlderBuild.cpp).
  [[nodiscard]] int isNotConfigurable(std::uint8_t* out) override;
  [[nodiscard]] int getVendorId(std::string* out) override;
  [[nodiscard]] int getPortText(std::string* out) override;
  [[nodiscard]] int makeJbod() override;
#endif

 private:
  enum class EnclosureAttribute { kPosition, kConnectorIndex, kConnectorName };
  [[nodiscard]] int enclosureAttribute(EnclosureAttribute what, std::uint8_t force, std::uint8_t* byteOut, std::string* nameOut);
  [[nodiscard]] int allowedOp(std::uint8_t* out, int bit);
  [[nodiscard]] int recordAllowedOp(std::uint8_t* out, int bit);
  [[nodiscard]] int simpleCommand(std::uint32_t opcode, std::uint32_t mailbox0, std::uint32_t mailbox1);
  [[nodiscard]] int deviceRefCommand(std::uint32_t opcode, std::uint32_t mailbox1 = 0);
  [[nodiscard]] int scsiCommand(const std::uint8_t* cdb, std::uint8_t cdbLength, void* data, std::uint32_t length,
                  std::uint8_t direction, void* sense, std::uint8_t senseLength, std::uint16_t deviceId);
  [[nodiscard]] int stpCommand(const std::uint8_t* fis20, void* data, std::uint32_t length, std::uint8_t direction,
                 std::uint8_t protocol);
  // The drive's state word: the override when one is set.
  std::uint16_t stateWord() const;
  [[nodiscard]] int standardInquiry(std::uint8_t* answer256);
  [[nodiscard]] int logSense(std::uint8_t pageControlCode, std::uint16_t length, std::uint8_t* buffer);
  // The Response Data member name of one of the drive's sections.
  std::string sectionTitle(const char* prefix, const char* suffix);
  // The sections answer the first read that failed; its value shows as
  // unread and the rest of the section is built.
  [[nodiscard]] int connectorNameRule(Adapter* adapter, std::string* name);
  [[nodiscard]] int buildStateSection(Adapter* adapter, json::Object& section);
  [[nodiscard]] int buildAttributesSection(Adapter* adapter, json::Object& section);
  [[nodiscard]] int buildPoliciesSection(Adapter* adapter, json::Object& section);
  [[nodiscard]] int inquiryDataText(std::string* text, bool* present);

  PdIdQdx* pdId_;
  VZ_PD_INFO* info_ = nullptr;
  int infoStatus_ = 0;  // of the drive-information read that failed
  QdxPdSecondaryInfo* secondary_ = nullptr;
  std::uint32_t allowedOps_ = 0;
  bool allowedOpsRead_ = false;
  std::uint16_t stateOverride_ = 0xFFFF;
  std::uint8_t outdated_ = 0;
};
