#include "model/element/VirtualDisk.h"

#include "cli/services/DocumentTree.h"
#include "model/element/Array.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/Span.h"
#include "model/element/Spare.h"
#include "model/element/VdData.h"

VdData::~VdData() = default;

VirtualDisk::VirtualDisk(VdData* data, Controller* controller)
    : RaidElement(data, controller), vdData_(data) {}

VirtualDisk::~VirtualDisk() { delete spares_; }

// The name is the row's last column: only a row built to its end has it.
bool VirtualDisk::isWholeTableRow(const json::Object& row) { return row.find("Name") != row.end(); }

RaidElement* VirtualDisk::create(RaidElementData* data, Controller* controller) {
  auto* vdData = dynamic_cast<VdData*>(data);
  return vdData != nullptr ? new VirtualDisk(vdData, controller) : nullptr;
}

std::string VirtualDisk::toString() { return vdData_->toString(); }

int VirtualDisk::getSpares(ArrayList<Spare*>** out) {
  ArrayList<Span*>* spans = nullptr;
  int status = vdData_->getSpans(&spans);
  if (spares_ != nullptr) {
    *out = spares_;
    return 0;
  }
  auto* list = new ArrayList<Spare*>(4);
  if (status == 0 && spans != nullptr) {
    for (std::uint16_t s = 0; s < spans->getCount(); ++s) {
      Array* array = nullptr;
      status = spans->get(s)->getArray(&array);
      if (status != 0) continue;
      ArrayList<Spare*>* dedicated = nullptr;
      status = array->getDedicatedSpares(&dedicated);
      if (dedicated == nullptr) continue;
      for (std::uint16_t i = 0; i < dedicated->getCount(); ++i) {
        Spare* spare = dedicated->get(i);
        PhysicalDevice* drive = nullptr;
        if (spare->getPhysicalDevice(&drive) != 0) continue;
        std::uint16_t deviceId = 0;
        status = drive->getDeviceId(&deviceId);
        if (status != 0) continue;
        bool known = false;
        for (std::uint16_t k = 0; k < list->getCount() && !known; ++k) {
          PhysicalDevice* other = nullptr;
          std::uint16_t otherId = 0;
          known = list->get(k)->getPhysicalDevice(&other) == 0 && other->getDeviceId(&otherId) == 0 &&
                  otherId == deviceId;
        }
        if (!known) list->add(spare);
      }
    }
  }
  if (list->getCount() == 0) {
    delete list;
    list = nullptr;
  }
  spares_ = list;
  *out = spares_;
  return status;
}

int VirtualDisk::hasForeignDrive(std::uint8_t* out) {
  ArrayList<Span*>* spans = nullptr;
  int status = vdData_->getSpans(&spans);
  if (status != 0) return status;
  if (spans == nullptr) return -1;
  for (std::uint16_t s = 0; s < spans->getCount(); ++s) {
    Array* array = nullptr;
    status = spans->get(s)->getArray(&array);
    if (status != 0) return status;
    if (array == nullptr) return -1;
    std::uint8_t missing = 0;
    status = array->isMissing(&missing);
    if (status != 0) return status;
    if (missing != 0) continue;
    std::uint8_t foreign = 0;
    status = array->hasForeignDrive(&foreign);
    if (status != 0) return status;
    if (foreign != 0) {
      *out = 1;
      return 0;
    }
  }
  *out = 0;
  return 0;
}

int VirtualDisk::getBlockSize(std::uint16_t* out) { return vdData_->getSectorSize(out); }

int VirtualDisk::getHealthStatus(std::uint32_t* severity, std::uint32_t* reason) { return vdData_->getHealthStatus(severity, reason); }
int VirtualDisk::getName(const char** out) { return vdData_->getName(out); }
int VirtualDisk::getDefaultCachePolicy(std::uint8_t* out) { return vdData_->getDefaultCachePolicy(out); }
int VirtualDisk::getAccessPolicy(std::uint8_t* out) { return vdData_->getAccessPolicy(out); }
int VirtualDisk::getDiskCachePolicy(std::uint8_t* out) { return vdData_->getDiskCachePolicy(out); }
int VirtualDisk::getCurrentCachePolicy(std::uint8_t* out) { return vdData_->getCurrentCachePolicy(out); }
int VirtualDisk::getPrimaryRaidLevel(std::uint8_t* out) { return vdData_->getRawRaidLevel(out); }
int VirtualDisk::getRaidLevel(std::uint8_t* out) { return vdData_->getRaidLevel(out); }
int VirtualDisk::getRaidLevelQualifier(std::uint8_t* out) { return vdData_->getRaidLevelQualifier(out); }
int VirtualDisk::getSecondaryRaidLevel(std::uint8_t* out) { return vdData_->getSecondaryRaidLevel(out); }
int VirtualDisk::getStripSize(std::uint8_t* out) { return vdData_->getStripSizeCode(out); }
int VirtualDisk::getDrivesPerSpan(std::uint8_t* out) { return vdData_->getDrivesPerSpan(out); }
int VirtualDisk::getSpanDepth(std::uint8_t* out) { return vdData_->getSpanDepth(out); }
int VirtualDisk::getState(std::uint8_t* out) { return vdData_->getState(out); }
int VirtualDisk::isConsistent(std::uint8_t* out) { return vdData_->isConsistent(out); }
int VirtualDisk::getBgiDisabled(std::uint8_t* out) { return vdData_->getBgiDisabled(out); }
int VirtualDisk::getProgress(void* out36) { return vdData_->getProgress(out36); }
int VirtualDisk::getSize(std::uint64_t* out) { return vdData_->getSize(out); }
int VirtualDisk::getSizeRange(std::uint64_t* data, std::uint64_t* redundancy) { return vdData_->getCapacityBreakdown(data, redundancy); }
int VirtualDisk::getSpans(ArrayList<Span*>** out) { return vdData_->getSpans(out); }
int VirtualDisk::getStartBlock(std::uint64_t* out) { return vdData_->getFirstSpanStartBlock(out); }
int VirtualDisk::getSpanNumBlocks(std::uint64_t* out, std::uint8_t index) { return vdData_->getSpanNumBlocks(out, index); }
int VirtualDisk::isSecured(std::uint8_t* out) { return vdData_->isSecured(out); }
int VirtualDisk::getBadBlockCount(std::uint8_t* out) { return vdData_->getBadBlockCount(out); }
int VirtualDisk::beginUpdate() { return vdData_->loadProperties(); }
int VirtualDisk::addSpan(Span* span) { return vdData_->addSpan(span); }
int VirtualDisk::getInfoFlags303Bit0() { return vdData_->isRecoveryVd(); }
int VirtualDisk::getHostAccessBit0(std::uint8_t* out) { return vdData_->getHostAccessBit0(out); }
int VirtualDisk::isExclusiveAccess(std::uint8_t* out) { return vdData_->isExclusiveAccess(out); }
int VirtualDisk::getHostAccessBit1(std::uint8_t* out) { return vdData_->getHostAccessBit1(out); }
int VirtualDisk::getInfoFlags303Bit0Alt() { return vdData_->getRecoveryFlag(); }
int VirtualDisk::isSnapshotEnabled() { return vdData_->isSnapshotEnabled(); }
int VirtualDisk::isSsdCacheVd(std::uint8_t* out) { return vdData_->isSsdCacheVd(out); }

int VirtualDisk::findSsdCacheVd(ArrayList<VirtualDisk*>* vds, VirtualDisk** found, VirtualDisk** unread) {
  *found = nullptr;
  for (std::uint16_t i = 0; vds != nullptr && i < vds->getCount(); ++i) {
    VirtualDisk* vd = vds->get(i);
    if (vd == nullptr) continue;
    std::uint8_t cache = 0;
    // A drive that cannot be read might be the cache drive: the search
    // ends there.
    if (const int read = vd->isSsdCacheVd(&cache)) {
      if (unread != nullptr) *unread = vd;
      return read;
    }
    if (cache != 0) {
      *found = vd;
      return 0;
    }
  }
  return 0;
}
int VirtualDisk::getInfoSize(std::uint64_t* out) { return vdData_->getInfoSize(out); }
int VirtualDisk::getDefaultPowerSavingPolicy(std::uint8_t* out) { return vdData_->getDefaultPowerSavingPolicy(out); }
int VirtualDisk::getCurrentPowerSavePolicy(std::uint8_t* out) { return vdData_->getCurrentPowerSavingPolicy(out); }
int VirtualDisk::isPiEnabled(std::uint8_t* out) { return vdData_->isPiEnabled(out); }
int VirtualDisk::getCurrentAccessPolicy(std::uint8_t* out) { return vdData_->getCurrentAccessPolicy(out); }
int VirtualDisk::isAssociatedCacheVdOffline(std::uint8_t* out) { return vdData_->getAccessBlockFlag(out); }
int VirtualDisk::getConfigFlags(std::uint8_t* out) { return vdData_->getConfigFlags(out); }
int VirtualDisk::isInitInProgress(std::uint8_t* out) { return vdData_->isInitInProgress(out); }
int VirtualDisk::isCcInProgress(std::uint8_t* out) { return vdData_->isConsistencyCheckInProgress(out); }
int VirtualDisk::isBgiInProgress(std::uint8_t* out) { return vdData_->isBgiInProgress(out); }
int VirtualDisk::isEraseInProgress(std::uint8_t* out) { return vdData_->isEraseInProgress(out); }
int VirtualDisk::isReconstructionInProgress(std::uint8_t* out) { return vdData_->isReconstructionInProgress(out); }
int VirtualDisk::getSectorSize(std::uint16_t* out) { return vdData_->getSectorSize(out); }
int VirtualDisk::secondsToDateTime(std::uint32_t seconds, VdDateTime* out) { return vdData_->secondsToDateTime(seconds, out); }
int VirtualDisk::formatInfoTime(std::string* date, std::string* time) { return vdData_->getCreationDateTime(date, time); }
int VirtualDisk::getEmulationFlagBit3(std::uint8_t* out) { return vdData_->isEmulationDisabled(out); }
int VirtualDisk::getCacheBypassSettings(std::uint8_t* sizeCode, std::uint8_t* modeCode) { return vdData_->getCacheBypass(sizeCode, modeCode); }
int VirtualDisk::getEmulationFlagBit5(std::uint8_t* out) { return vdData_->isForceEmulation(out); }
int VirtualDisk::getInfoFlags303Bit2(std::uint8_t* out) { return vdData_->isExclusiveToPeer(out); }
int VirtualDisk::getInfoFlags303Bit3(std::uint8_t* out) { return vdData_->isPeerWithoutAccess(out); }
int VirtualDisk::endUpdate() { return vdData_->commitProperties(); }

#define QOV_VD_OP(name, result, params, args) \
  result VirtualDisk::name params { return vdData_->name args; }
#include "model/element/VdDataOperations.inc"
#undef QOV_VD_OP
