// The data interface of a virtual drive: what the model's VirtualDisk
// forwards to. Slots follow the virtual-drive data object's order; the
// reports, property changes and background operations join at their places
// when they are built.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cli/services/ArrayList.h"
#include "model/element/RaidElementData.h"

class PhysicalDevice;
class Span;
struct QdxVdProperties;

namespace json {
class Object;
}

// A controller time taken apart (seconds since 2000-01-01 00:00:00).
struct VdDateTime {
  std::uint16_t year = 0;
  std::uint8_t month = 0;
  std::uint8_t day = 0;
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
};

class VdData : public RaidElementData {
 public:
  using RaidElementData::RaidElementData;
  ~VdData() override;

  [[nodiscard]] virtual int getHealthStatus(std::uint32_t* severity, std::uint32_t* reason) = 0;
  [[nodiscard]] virtual int getName(const char** out) = 0;
  [[nodiscard]] virtual int getDefaultCachePolicy(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getAccessPolicy(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getDiskCachePolicy(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getCurrentCachePolicy(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getRawRaidLevel(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getRaidLevel(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getRaidLevelQualifier(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getSecondaryRaidLevel(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getStripSizeCode(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getDrivesPerSpan(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getSpanDepth(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getState(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isConsistent(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getBgiDisabled(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getProgress(void* out36) = 0;
  [[nodiscard]] virtual int getSize(std::uint64_t* out) = 0;
  [[nodiscard]] virtual int getCapacityBreakdown(std::uint64_t* data, std::uint64_t* redundancy) = 0;
  [[nodiscard]] virtual int getSpans(ArrayList<Span*>** out) = 0;
  [[nodiscard]] virtual int getFirstSpanStartBlock(std::uint64_t* out) = 0;
  [[nodiscard]] virtual int getSpanNumBlocks(std::uint64_t* out, std::uint8_t index) = 0;
  [[nodiscard]] virtual int isSecured(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getBadBlockCount(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int loadProperties() = 0;
  [[nodiscard]] virtual int addSpan(Span* span) = 0;
  [[nodiscard]] virtual int freezeInfo() = 0;
  [[nodiscard]] virtual int isRecoveryVd() = 0;
  [[nodiscard]] virtual int getHostAccessBit0(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isExclusiveAccess(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getHostAccessBit1(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getRecoveryFlag() = 0;
  [[nodiscard]] virtual int isSnapshotEnabled() = 0;
  // Whether the drive is an SSD-cache drive (1 or 0 in *out); the status
  // of a failed information read (out untouched).
  [[nodiscard]] virtual int isSsdCacheVd(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getInfoSize(std::uint64_t* out) = 0;
  [[nodiscard]] virtual int getDefaultPowerSavingPolicy(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getCurrentPowerSavingPolicy(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isPiEnabled(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getCurrentAccessPolicy(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getAccessBlockFlag(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getConfigFlags(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isInitInProgress(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isConsistencyCheckInProgress(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isBgiInProgress(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isEraseInProgress(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isReconstructionInProgress(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getSectorSize(std::uint16_t* out) = 0;
  [[nodiscard]] virtual int getPhysicalSectorExponent(std::uint16_t* out) = 0;
  [[nodiscard]] virtual int secondsToDateTime(std::uint32_t seconds, VdDateTime* out) = 0;
  [[nodiscard]] virtual int getCreationDateTime(std::string* date, std::string* time) = 0;
  [[nodiscard]] virtual int isEmulationDisabled(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int getCacheBypass(std::uint8_t* sizeCode, std::uint8_t* modeCode) = 0;
  [[nodiscard]] virtual int isForceEmulation(std::uint8_t* out) = 0;
  // The peer flags of the information record: 0, or the record's status.
  [[nodiscard]] virtual int isExclusiveToPeer(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isPeerWithoutAccess(std::uint8_t* out) = 0;

#define QOV_VD_OP(name, result, params, args) [[nodiscard]] virtual result name params = 0;
#include "model/element/VdDataOperations.inc"
#undef QOV_VD_OP
};
