// A virtual drive of a controller. Forwards its data operations to the
// drive's data object; keeps the list of the spares that protect it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cli/services/ArrayList.h"
#include "model/element/RaidElement.h"

class PhysicalDevice;
class Span;
struct QdxVdProperties;
class Spare;
class VdData;
struct VdDateTime;

namespace json {
class Object;
}

class VirtualDisk : public RaidElement {
 public:
  VirtualDisk(VdData* data, Controller* controller);
  // Deletes the spare list (not the spares).
  ~VirtualDisk() override;

  // Element creator of kind 2: null for a null data object.
  static RaidElement* create(RaidElementData* data, Controller* controller);

  std::string toString() override;

  // The spares of the arrays under the drive's spans, each drive once; the
  // list is built on first use and kept; null (status of the last step)
  // when there are none.
  [[nodiscard]] int getSpares(ArrayList<Spare*>** out);
  // 1 when a present member drive of any array under the spans is foreign.
  [[nodiscard]] int hasForeignDrive(std::uint8_t* out);
  // Nothing to do for this controller family after a configuration change.
  int onConfigurationChanged() { return 0; }
  // The drive's sector size, as getSectorSize.
  [[nodiscard]] int getBlockSize(std::uint16_t* out);

  [[nodiscard]] int getHealthStatus(std::uint32_t* severity, std::uint32_t* reason);
  [[nodiscard]] int getName(const char** out);
  [[nodiscard]] int getDefaultCachePolicy(std::uint8_t* out);
  [[nodiscard]] int getAccessPolicy(std::uint8_t* out);
  [[nodiscard]] int getDiskCachePolicy(std::uint8_t* out);
  [[nodiscard]] int getCurrentCachePolicy(std::uint8_t* out);
  [[nodiscard]] int getPrimaryRaidLevel(std::uint8_t* out);
  [[nodiscard]] int getRaidLevel(std::uint8_t* out);
  [[nodiscard]] int getRaidLevelQualifier(std::uint8_t* out);
  [[nodiscard]] int getSecondaryRaidLevel(std::uint8_t* out);
  [[nodiscard]] int getStripSize(std::uint8_t* out);
  [[nodiscard]] int getDrivesPerSpan(std::uint8_t* out);
  [[nodiscard]] int getSpanDepth(std::uint8_t* out);
  [[nodiscard]] int getState(std::uint8_t* out);
  [[nodiscard]] int isConsistent(std::uint8_t* out);
  [[nodiscard]] int getBgiDisabled(std::uint8_t* out);
  [[nodiscard]] int getProgress(void* out36);
  [[nodiscard]] int getSize(std::uint64_t* out);
  [[nodiscard]] int getSizeRange(std::uint64_t* data, std::uint64_t* redundancy);
  [[nodiscard]] int getSpans(ArrayList<Span*>** out);
  [[nodiscard]] int getStartBlock(std::uint64_t* out);
  [[nodiscard]] int getSpanNumBlocks(std::uint64_t* out, std::uint8_t index);
  [[nodiscard]] int isSecured(std::uint8_t* out);
  [[nodiscard]] int getBadBlockCount(std::uint8_t* out);
  [[nodiscard]] int beginUpdate();
  [[nodiscard]] int addSpan(Span* span);
  [[nodiscard]] int getInfoFlags303Bit0();
  [[nodiscard]] int getHostAccessBit0(std::uint8_t* out);
  [[nodiscard]] int isExclusiveAccess(std::uint8_t* out);
  [[nodiscard]] int getHostAccessBit1(std::uint8_t* out);
  [[nodiscard]] int getInfoFlags303Bit0Alt();
  [[nodiscard]] int isSnapshotEnabled();
  [[nodiscard]] int isSsdCacheVd(std::uint8_t* out);
  [[nodiscard]] int getInfoSize(std::uint64_t* out);
  [[nodiscard]] int getDefaultPowerSavingPolicy(std::uint8_t* out);
  [[nodiscard]] int getCurrentPowerSavePolicy(std::uint8_t* out);
  [[nodiscard]] int isPiEnabled(std::uint8_t* out);
  [[nodiscard]] int getCurrentAccessPolicy(std::uint8_t* out);
  [[nodiscard]] int isAssociatedCacheVdOffline(std::uint8_t* out);
  [[nodiscard]] int getConfigFlags(std::uint8_t* out);
  [[nodiscard]] int isInitInProgress(std::uint8_t* out);
  [[nodiscard]] int isCcInProgress(std::uint8_t* out);
  [[nodiscard]] int isBgiInProgress(std::uint8_t* out);
  [[nodiscard]] int isEraseInProgress(std::uint8_t* out);
  [[nodiscard]] int isReconstructionInProgress(std::uint8_t* out);
  [[nodiscard]] int getSectorSize(std::uint16_t* out);
  [[nodiscard]] int secondsToDateTime(std::uint32_t seconds, VdDateTime* out);
  [[nodiscard]] int formatInfoTime(std::string* date, std::string* time);
  [[nodiscard]] int getEmulationFlagBit3(std::uint8_t* out);
  [[nodiscard]] int getCacheBypassSettings(std::uint8_t* sizeCode, std::uint8_t* modeCode);
  [[nodiscard]] int getEmulationFlagBit5(std::uint8_t* out);
  [[nodiscard]] int getInfoFlags303Bit2(std::uint8_t* out);
  [[nodiscard]] int getInfoFlags303Bit3(std::uint8_t* out);
  // Writes back what the property setters changed since beginUpdate.
  [[nodiscard]] int endUpdate();

#define QOV_VD_OP(name, result, params, args) [[nodiscard]] result name params;
#include "model/element/VdDataOperations.inc"
#undef QOV_VD_OP

  // Whether a row of printVdTable or printVdTableAlt holds every column. A
  // whole row that failed shows each value it could not read as unread (the
  // row's status is the first such read's); any other failed row ended at
  // its failed read.
  static bool isWholeTableRow(const json::Object& row);
  // The first SSD-cache drive of the list in *found (null when there is
  // none); 0, or the status of the first drive whose information could not
  // be read before one was found, with that drive in *unread when given.
  [[nodiscard]] static int findSsdCacheVd(ArrayList<VirtualDisk*>* vds, VirtualDisk** found,
                                          VirtualDisk** unread = nullptr);

 private:
  VdData* vdData_;
  ArrayList<Spare*>* spares_ = nullptr;
};
