// The virtual-drive data object of the Qdx firmware interface: the
// drive's properties and parameters (from its configuration entry or its
// information record), fetched lazily by the rules of fetchVdInfo, and its
// spans.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/element/VdData.h"
#include "model/element/VdIdQdx.h"

class PhysicalDevice;

struct QdxLdConfig;
struct QdxLdInfo;
struct QdxVdParameters;
struct QdxVdProperties;

class VdDataQdx : public VdData {
 public:
  // A virtual drive of the configuration; entry (may be null) is its
  // configuration-record entry, owned by the configuration cache.
  VdDataQdx(Controller* controller, VdIdQdx* id, QdxLdConfig* entry = nullptr);
  // A planned virtual drive with its own zeroed property and parameter
  // records carrying the plan's values.
  VdDataQdx(Controller* controller, VdIdQdx* id, std::uint8_t raidLevel, std::uint8_t stripSizeCode,
            std::uint8_t currentCachePolicy, std::uint8_t defaultCachePolicy, std::uint8_t encryptionType,
            std::uint8_t defaultPowerSaving);
  ~VdDataQdx() override;

  // The older-syntax report of the virtual drive.
  std::string toString() override { return printLegacyVdInfo(); }

  [[nodiscard]] int getHealthStatus(std::uint32_t* severity, std::uint32_t* reason) override;
  [[nodiscard]] int getName(const char** out) override;
  [[nodiscard]] int getDefaultCachePolicy(std::uint8_t* out) override;
  [[nodiscard]] int getAccessPolicy(std::uint8_t* out) override;
  [[nodiscard]] int getDiskCachePolicy(std::uint8_t* out) override;
  [[nodiscard]] int getCurrentCachePolicy(std::uint8_t* out) override;
  [[nodiscard]] int getRawRaidLevel(std::uint8_t* out) override;
  [[nodiscard]] int getRaidLevel(std::uint8_t* out) override;
  [[nodiscard]] int getRaidLevelQualifier(std::uint8_t* out) override;
  [[nodiscard]] int getSecondaryRaidLevel(std::uint8_t* out) override;
  [[nodiscard]] int getStripSizeCode(std::uint8_t* out) override;
  [[nodiscard]] int getDrivesPerSpan(std::uint8_t* out) override;
  [[nodiscard]] int getSpanDepth(std::uint8_t* out) override;
  [[nodiscard]] int getState(std::uint8_t* out) override;
  [[nodiscard]] int isConsistent(std::uint8_t* out) override;
  [[nodiscard]] int getBgiDisabled(std::uint8_t* out) override;
  [[nodiscard]] int getProgress(void* out36) override;
  [[nodiscard]] int getSize(std::uint64_t* out) override;
  [[nodiscard]] int getCapacityBreakdown(std::uint64_t* data, std::uint64_t* redundancy) override;
  [[nodiscard]] int getSpans(ArrayList<Span*>** out) override;
  [[nodiscard]] int getFirstSpanStartBlock(std::uint64_t* out) override;
  [[nodiscard]] int getSpanNumBlocks(std::uint64_t* out, std::uint8_t index) override;
  [[nodiscard]] int isSecured(std::uint8_t* out) override;
  [[nodiscard]] int getBadBlockCount(std::uint8_t* out) override;
  [[nodiscard]] int loadProperties() override;
  [[nodiscard]] int addSpan(Span* span) override;
  [[nodiscard]] int freezeInfo() override;
  [[nodiscard]] int isRecoveryVd() override;
  [[nodiscard]] int getHostAccessBit0(std::uint8_t* out) override;
  [[nodiscard]] int isExclusiveAccess(std::uint8_t* out) override;
  [[nodiscard]] int getHostAccessBit1(std::uint8_t* out) override;
  [[nodiscard]] int getRecoveryFlag() override;
  [[nodiscard]] int isSnapshotEnabled() override;
  [[nodiscard]] int isSsdCacheVd(std::uint8_t* out) override;
  [[nodiscard]] int getInfoSize(std::uint64_t* out) override;
  [[nodiscard]] int getDefaultPowerSavingPolicy(std::uint8_t* out) override;
  [[nodiscard]] int getCurrentPowerSavingPolicy(std::uint8_t* out) override;
  [[nodiscard]] int isPiEnabled(std::uint8_t* out) override;
  [[nodiscard]] int getCurrentAccessPolicy(std::uint8_t* out) override;
  [[nodiscard]] int getAccessBlockFlag(std::uint8_t* out) override;
  [[nodiscard]] int getConfigFlags(std::uint8_t* out) override;
  [[nodiscard]] int isInitInProgress(std::uint8_t* out) override;
  [[nodiscard]] int isConsistencyCheckInProgress(std::uint8_t* out) override;
  [[nodiscard]] int isBgiInProgress(std::uint8_t* out) override;
  [[nodiscard]] int isEraseInProgress(std::uint8_t* out) override;
  [[nodiscard]] int isReconstructionInProgress(std::uint8_t* out) override;
  [[nodiscard]] int getSectorSize(std::uint16_t* out) override;
  [[nodiscard]] int getPhysicalSectorExponent(std::uint16_t* out) override;
  [[nodiscard]] int secondsToDateTime(std::uint32_t seconds, VdDateTime* out) override;
  [[nodiscard]] int getCreationDateTime(std::string* date, std::string* time) override;
  [[nodiscard]] int isEmulationDisabled(std::uint8_t* out) override;
  [[nodiscard]] int getCacheBypass(std::uint8_t* sizeCode, std::uint8_t* modeCode) override;
  [[nodiscard]] int isForceEmulation(std::uint8_t* out) override;
  [[nodiscard]] int isExclusiveToPeer(std::uint8_t* out) override;
  [[nodiscard]] int isPeerWithoutAccess(std::uint8_t* out) override;

#define QOV_VD_OP(name, result, params, args) [[nodiscard]] result name params override;
#include "model/element/VdDataOperations.inc"
#undef QOV_VD_OP

  // Reads the information record again (once only for a frozen object).
  // A failed read leaves no record held, and its status is returned; a
  // frozen object keeps a zeroed record instead and gets 0.
  [[nodiscard]] int fetchVdInfo();
  // The next fetch makes a new information record: read again, or copied
  // from the one last read (or answered with the status that read failed
  // with) while nothing since could have changed it.
  void forgetVdInfo();
  // The number of the drive group holding a target id, as this build
  // numbers the groups (RaidManager::getNumberedDiskGroups). index stays
  // as given without a match, and also when the group holding it has no
  // number, which unnumbered then tells.
  [[nodiscard]] int findDriveGroupIndex(std::uint8_t targetId, std::uint8_t* index, bool* unnumbered);
  // "RW", "R" or "-": the SSD-cache association mode of a target id.
  [[nodiscard]] int getSscModeText(std::uint8_t targetId, char* out3);
  [[nodiscard]] int isScheduledCcOn(std::uint8_t* out);
  // Reads the allowed-operations word when the controller offers it.
  [[nodiscard]] int queryAllowedOperations(std::uint8_t* supported);
  [[nodiscard]] int loadParameters();
  [[nodiscard]] int loadPropertiesRecord();
  // Members of the virtual drive (through the RAID manager).
  [[nodiscard]] int countVdPds(std::uint16_t* out);
  // Whether every member drive is a flash device: 0, or the status of the
  // read that could not tell.
  [[nodiscard]] int allDrivesAreFlashDevices(bool* out);
  [[nodiscard]] int getSsdCacheType(std::uint8_t* out);
  std::uint8_t isInfoFrozen() const { return frozen_; }
  // A virtual drive of a foreign configuration: the controller keeps no
  // information record for it (its target id may name one of the
  // controller's own drives), so its information comes from its entry.
  void markForeign() { foreign_ = 1; }
  VdIdQdx* getVdId() const { return vdId_; }

 private:
  bool isPlanned() const;
  // The older report's text; a further read whose line it marks unread
  // leaves its status in *partly, as does the read that leaves it empty.
  std::string legacyVdInfo(int* partly);
  // Gives up the information record held (info_ null after it).
  void releaseInfo();
  [[nodiscard]] int withParameters(std::uint8_t* out, std::uint8_t QdxVdParameters::*field);
  [[nodiscard]] int withProperties(std::uint8_t* out, std::uint8_t QdxVdProperties::*field);
  [[nodiscard]] int memberDrives(ArrayList<PhysicalDevice*>* list);
  // Whether a member drive is there: 0 and false for one the controller
  // reports does not exist (a missing member), the read's status for one
  // that is there but cannot be read.
  [[nodiscard]] static int memberPresence(PhysicalDevice* drive, bool* present);
  // The virtual drive's reference word: target id, 0, sequence value.
  std::uint32_t referenceWord() const;
  std::uint8_t targetByte() const;
  [[nodiscard]] int referenceCommand(std::uint32_t opcode, std::uint8_t byte4);
  [[nodiscard]] int markedSetter(std::uint8_t QdxVdProperties::*field, std::uint8_t value);
  [[nodiscard]] int hostAccessBit(int bit, std::uint8_t value);
  [[nodiscard]] int allowedBit(std::uint8_t* out, int bit, bool inverted);
  [[nodiscard]] int readVdInfo(std::uint32_t target, QdxLdInfo* record);
  // Whether the drive is a recovery drive, apart from whether the
  // information record could be read (its status).
  [[nodiscard]] int readRecoveryFlag(bool* recovery);
  [[nodiscard]] int twoPhaseRead(std::uint32_t opcode, std::uint32_t mailbox0, std::uint32_t firstLength,
                   std::uint32_t (*fullLength)(const std::uint8_t*), std::uint8_t** out,
                   std::uint32_t* heldLength = nullptr);
  [[nodiscard]] int buildTableRow(json::Object& row, bool alternative);

  std::uint8_t hasBoot_ = 0;
  std::uint8_t hasPartitions_ = 0;
  std::uint8_t frozen_ = 0;
  std::uint8_t foreign_ = 0;
  std::uint8_t propertiesChanged_ = 0;
  QdxVdProperties* properties_ = nullptr;
  QdxVdParameters* parameters_ = nullptr;
  QdxLdInfo* info_ = nullptr;
  // A copy of the information record as last read (or the status its read
  // failed with), the target it was read for and the controller's change
  // count then (Controller::getChangeCount).
  QdxLdInfo* lastRead_ = nullptr;
  int lastReadStatus_ = 0;
  std::uint32_t lastReadTarget_ = 0;
  std::uint32_t lastReadChanges_ = 0;
  // Earlier information records that properties or parameters may still
  // point into; freed with the object.
  ArrayList<QdxLdInfo*>* olderInfos_ = nullptr;
  std::uint32_t allowedOps_ = 0;
  ArrayList<Span*>* spans_ = nullptr;
  VdIdQdx* vdId_;
};
