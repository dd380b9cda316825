// Turning a validated plan into a configuration record and adding it to
// the controller: new arrays of unconfigured drives, or a new virtual
// drive on the free segment of an existing drive group.
#include <cstring>
#include <new>

#include "model/element/Adapter.h"
#include "cli/services/BuildVariant.h"
#include "model/element/Array.h"
#include "model/element/ArraySpaceInfo.h"
#include "model/controller/Controller.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/element/DiskGroup.h"
#include "model/controller/ExpLd.h"
#include "model/element/PhysicalDevice.h"
#include "data/config/QdxArrayEntry.h"
#include "data/config/QdxData.h"
#include "model/manager/RaidManager.h"
#include "data/config/RmDataQdx.h"
#include "data/config/UnCfgdVdOnFreeSpOnPd.h"
#include "data/config/UnCfgdVdOnFreshPd.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"
#include "qdx/QdxConfig.h"

namespace {

constexpr std::uint32_t kOpReadConfig = 0x04010000;
constexpr std::uint32_t kOpAddConfig = 0x04020000;
constexpr std::uint16_t kStateOnline = 0x18;
constexpr std::size_t kMaxArrays = 8;
constexpr std::size_t kMaxRows = 32;
// Slices of a read cache start on multiples of this many blocks.
constexpr std::uint64_t kCacheSliceBlocks = 2048;

// Rounds a block count to the nearest whole strip; half a strip rounds down.
std::uint64_t roundToStrip(std::uint64_t blocks, std::uint64_t mask) {
  const std::uint64_t strip = ~mask + 1;
  const std::uint64_t remainder = blocks & ~mask;
  return remainder > strip / 2 ? (blocks & mask) + strip : blocks & mask;
}

}  // namespace

int RmDataQdx::isTargetIdReserved(std::uint8_t targetId, bool* reserved) {
  *reserved = false;
  RaidManager* manager = RaidManager::getInstance(controller_);
  Adapter* adapter = nullptr;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  std::uint8_t snapshot = 0, ssc = 0;
  int status = adapter->isSnapshotEnabled(&snapshot);
  if (status == 0) status = adapter->isSscSupported(&ssc);
  if (status != 0) return status;
  if (snapshot != 1 && ssc != 1) return 0;
  std::uint8_t* list = nullptr;
  status = getLdListQuery(&list);
  if (status != 0) return status;
  std::uint32_t count = 0;
  std::memcpy(&count, list + 4, sizeof count);
  bool listed = false;
  for (std::uint32_t i = 0; i < count && !listed; ++i) listed = list[11 + i] == targetId;
  delete[] list;
  *reserved = listed;
  return 0;
}

int RmDataQdx::findFreeTargetId(std::uint8_t* out) {
  RaidManager* manager = RaidManager::getInstance(controller_);
  Adapter* adapter = nullptr;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  std::uint8_t maximum = 0;
  int status = adapter->getMaxLdCount(&maximum);
  if (status != 0) return status;
  bool fromTop = false;
  std::uint8_t info[2384] = {};
  if (kOlderBuild) {
    status = RaidManager::readCtrlInfo(controller_, info);
    if (status == 0) status = cache_->takesTargetIdsFromTop(info, &fromTop);
    if (status != 0) return status;
  }
  for (std::uint32_t i = 0; i < maximum; ++i) {
    const auto target = static_cast<std::uint8_t>(fromTop ? maximum - 1 - i : i);
    bool taken = false;
    status = isTargetIdConfigured(target, 0, &taken);
    if (status == 0 && !taken) status = cache_->isTargetIdUsedByPeer(target, &taken);
    if (status == 0 && !taken) status = isTargetIdReserved(target, &taken);
    // An id whose use cannot be told is neither given out nor passed over
    // for the next one.
    if (status != 0) return status;
    if (taken) continue;
    *out = target;
    return 0;
  }
  *out = maximum;
  return -1;
}

int RmDataQdx::computeCachePolicy(UnConfiguredVd* plan, std::uint8_t* out) {
  // Bit 4 of controller-information byte 1456, from the record the adapter
  // holds; unreadable, it counts as clear.
  RaidManager* manager = RaidManager::getInstance(controller_);
  Adapter* adapter = nullptr;
  std::uint8_t bit = 0;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr ||
      adapter->getHwPresentBit4(&bit) != 0)
    bit = 0;
  const bool granted = bit != 0;
  std::uint8_t read_ = 0, write = 0, io = 0, badBbu = 0;
  plan->getReadPolicy(&read_);
  plan->getWritePolicy(&write);
  plan->getIoPolicy(&io);
  plan->getBadBbuWriteCache(&badBbu);
  std::uint8_t policy = 0;
  if (read_ == 0) policy = static_cast<std::uint8_t>((policy | 0x04) & ~0x08);
  else if (read_ == 1) policy |= 0x0C;
  else if (read_ == 2) policy &= static_cast<std::uint8_t>(~0x0C);
  if (write == 1) policy &= static_cast<std::uint8_t>(~0x01);
  else if (write == 3) policy |= 0x11;
  else if (write == 0) policy = static_cast<std::uint8_t>((policy & ~0x01) | (granted ? 0x01 : 0));
  if (io == 0) policy = static_cast<std::uint8_t>((policy & ~0x60) | (granted ? 0x60 : 0));
  else if (io == 1) policy &= static_cast<std::uint8_t>(~0x60);
  if (granted) {
    if (badBbu == 1) policy |= 0x10;
    else if (badBbu == 0) policy = static_cast<std::uint8_t>(write == 3 ? policy | 0x10 : policy & ~0x10);
  }
  *out = policy;
  return 0;
}

namespace {

// The header of a new record of arrayCount arrays and one virtual drive,
// sized by the entry sizes the controller reports; -1 without memory.
[[nodiscard]] int newRecord(Controller* controller, bool extended, std::uint16_t arrayCount, QdxConfig** out) {
  auto* header = new (std::nothrow) std::uint8_t[kConfigFirstReadSize]();
  if (header == nullptr) return -1;
  DcmdQdxDpParams read(kOpReadConfig, extended ? 2 : 0, 0, 0, header, kConfigFirstReadSize);
  const int status = controller->execute(&read);
  QdxConfig current{};
  std::memcpy(&current, header, sizeof current);
  delete[] header;
  if (status != 0) return status;
  const std::uint16_t arraySize =
      current.arraySize == sizeof(QdxArray) || current.arraySize == sizeof(QdxArrayExt)
          ? current.arraySize
          : static_cast<std::uint16_t>(extended ? sizeof(QdxArrayExt) : sizeof(QdxArray));
  const std::uint32_t total = std::uint32_t{arraySize} * arrayCount + sizeof(QdxLdConfig) + 32;
  auto* bytes = new (std::nothrow) std::uint8_t[total]();
  if (bytes == nullptr) return -1;
  auto* record = reinterpret_cast<QdxConfig*>(bytes);
  record->size = total;
  record->arrayCount = arrayCount;
  record->arraySize = arraySize;
  record->ldCount = 1;
  record->ldSize = sizeof(QdxLdConfig);
  record->spareCount = 0;
  record->spareSize = sizeof(QdxSpare);
  *out = record;
  return 0;
}

QdxLdConfig* vdEntryOf(QdxConfig* record) {
  return reinterpret_cast<QdxLdConfig*>(reinterpret_cast<std::uint8_t*>(record) + 32 +
                                        std::size_t{record->arraySize} * record->arrayCount);
}

}  // namespace

namespace {

// The fields both builders write into the virtual-drive entry; false for a
// level code without a configuration (or RAID 1E on free space).
bool fillVdEntry(QdxLdConfig* vd, UnConfiguredVd* plan, std::uint8_t target, std::uint8_t cachePolicy,
                 std::uint8_t firstArrayDrives, std::uint32_t totalDrives, bool arraysUneven, std::uint8_t unevenSpans,
                 bool freeSpace, std::uint8_t arrayCount, std::uint8_t dff) {
  const char* name = nullptr;
  std::uint8_t level = 0, exclusive = 0, emulation = 0, bypassSize = 0, bypassMode = 0, diskCache = 0, strip = 0,
               secured = 0, cacheVd = 0, cacheKind = 0;
  plan->getName(&name);
  plan->getRaidLevel(&level);
  plan->getExclusiveAccess(&exclusive);
  plan->getEmulationType(&emulation);
  plan->getCacheBypass(&bypassSize, &bypassMode);
  plan->getDiskCachePolicy(&diskCache);
  plan->getStripSize(&strip);
  plan->getSecured(&secured);
  plan->getCacheVd(&cacheVd);
  plan->getCacheKind(&cacheKind);
  vd->properties.targetId = target;
  vd->properties.sequenceNumber = 0;
  vd->properties.accessPolicy = 0;
  std::strncpy(vd->properties.name, name != nullptr ? name : "", sizeof vd->properties.name - 1);
  std::uint8_t host = static_cast<std::uint8_t>((exclusive & 1) << 2);
  if (emulation <= 1) host |= static_cast<std::uint8_t>((emulation & 1) << 3);
  else if (emulation == 2) host |= 0x20;
  vd->properties.hostAccess = host;
  vd->properties.cacheBypass = static_cast<std::uint8_t>(((bypassSize & 7) << 2) | ((bypassMode & 7) << 5));
  vd->properties.defaultCachePolicy = cachePolicy;
  vd->properties.currentCachePolicy = cachePolicy;
  vd->properties.diskCachePolicy = diskCache;
  vd->parameters.state = 3;
  vd->parameters.initState = 0;
  vd->parameters.secondaryRaidLevel = 0;
  vd->parameters.stripSizeCode = strip;
  vd->parameters.spanDepth = arrayCount;
  vd->parameters.encryptionType = secured;
  vd->parameters.ssdCacheType = cacheVd;
  std::uint8_t primary = 0;
  bool perSpanZero = false;
  switch (level) {
    case 0:
    case 36: primary = 0; break;
    case 1:
    case 32:
      if (unevenSpans == 1 && totalDrives > 2 && (freeSpace || level == 1)) {
        primary = 17;
        perSpanZero = arraysUneven;
      } else {
        primary = firstArrayDrives < 3 ? 1 : 17;
      }
      break;
    case 5:
    case 33: primary = 5; break;
    case 6:
    case 34: primary = 6; break;
    case 17:
      if (freeSpace) return false;
      primary = 17;
      break;
    default: return false;
  }
  vd->parameters.primaryRaidLevel = primary;
  vd->parameters.drivesPerSpan = perSpanZero ? 0 : firstArrayDrives;
  if (primary == 5 || primary == 6) vd->parameters.raidLevelQualifier = 3;
  else if (!freeSpace && primary == 17 && dff == 1 && cacheKind == 2) vd->parameters.raidLevelQualifier = 1;
  else vd->parameters.raidLevelQualifier = 0;
  return true;
}

}  // namespace

int RmDataQdx::buildFreshDrivesConfig(UnCfgdVdOnFreshPd* plan, QdxConfig** out) {
  RaidManager* manager = RaidManager::getInstance(controller_);
  Adapter* adapter = nullptr;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  UnCfgdVdOnFreshPd::DriveLists* arrays = *plan->getArrays();
  if (arrays == nullptr || arrays->getCount() == 0 || arrays->getCount() > kMaxArrays) return -1;
  // The new record is laid out as the controller reads it: a layout that
  // cannot be asked stops the build with the read's status.
  bool extended = true;
  int status = cache_->readLayout(&extended);
  if (status != 0) return status;
  const auto arrayCount = static_cast<std::uint16_t>(arrays->getCount());
  status = newRecord(controller_, extended, arrayCount, out);
  if (status != 0) return status;
  QdxConfig* record = *out;
  QdxConfig* current = nullptr;
  status = cache_->readConfig(&current, 0);
  if (status != 0) return status;
  const ConfigRecordView view = cache_->configView();
  std::uint64_t smallest = 0, requested = 0, maximum = 0, mask = 0;
  status = plan->getSmallestDriveSizeOfAll(&smallest);
  if (status != 0) return status;
  plan->getSize(&requested);
  status = plan->getMaxSize(&maximum);
  if (status != 0) return status;
  plan->getStripMask(&mask);
  const bool full = requested >= maximum;
  std::uint16_t refs[kMaxArrays] = {};
  std::uint32_t totalDrives = 0;
  bool uneven = false;
  for (std::uint16_t a = 0; a < arrayCount; ++a) {
    ArrayList<PhysicalDevice*>* drives = arrays->get(a);
    if (drives == nullptr || drives->getCount() == 0 || drives->getCount() > kMaxRows) return -1;
    std::uint8_t* entry = reinterpret_cast<std::uint8_t*>(record) + 32 + std::size_t{record->arraySize} * a;
    refs[a] = view.unusedArrayRef(a == 0 ? 0 : static_cast<std::uint16_t>(refs[a - 1] + 1));
    status = qdxarray::putNewArray(entry, extended, smallest & mask, refs[a], drives, kStateOnline);
    if (status != 0) return status;
    totalDrives += drives->getCount();
    if (drives->getCount() != arrays->get(0)->getCount()) uneven = true;
  }
  std::uint8_t target = 0;
  status = findFreeTargetId(&target);
  if (status != 0) return status;
  if (plan->setVdId(new (std::nothrow) VdIdQdx(target, 0xFFFF)) != 0) return -1;
  std::uint8_t cachePolicy = 0, unevenSpans = 0;
  status = computeCachePolicy(plan, &cachePolicy);
  if (status != 0) return status;
  // The entry's span layout and cache flags rest on these capabilities: a
  // configuration is not built from guesses.
  std::uint8_t dff = 0;
  if (status = adapter->isUnevenSpanSupported(&unevenSpans); status != 0) return status;
  if (status = adapter->isDffSupported(&dff); status != 0) return status;
  const std::uint64_t n = arrays->get(0)->getCount();
  QdxLdConfig* vd = vdEntryOf(record);
  if (!fillVdEntry(vd, plan, target, cachePolicy, static_cast<std::uint8_t>(n), totalDrives, uneven, unevenSpans,
                   false, static_cast<std::uint8_t>(arrayCount), dff))
    return -1;
  std::uint8_t cacheVd = 0, level = 0, sliced = 0;
  plan->getCacheVd(&cacheVd);
  plan->getRaidLevel(&level);
  plan->getSliced(&sliced);
  // A cache drive's spans are cut to the controller's flash modules: where
  // that cannot be read no configuration is built.
  std::uint8_t flashModules = 0;
  if (cacheVd == 1) {
    if (status = adapter->isDriveHealthSupported(&flashModules); status != 0) return status;
  }
  if (cacheVd == 0) {
    std::uint8_t power = 0, pi = 0;
    plan->getPowerSavePolicy(&power);
    plan->getProtectionInfo(&pi);
    vd->properties.defaultPowerSaving = power;
    vd->properties.currentPowerSaving = power;
    vd->parameters.piType = pi;
  }
  const std::uint64_t perArrayRequest = requested / arrayCount;
  for (std::uint16_t k = 0; k < arrayCount; ++k) {
    std::uint64_t x = 0;
    switch (level) {
      case 0:
      case 17: x = requested / n; break;
      case 5: x = n > 1 ? requested / (n - 1) : 0; break;
      case 6: x = n > 2 ? requested / (n - 2) : 0; break;
      case 1: x = arrayCount == 1 ? 2 * requested / n : roundToStrip(2 * requested / totalDrives, mask); break;
      case 32: x = full ? smallest & mask : 2 * perArrayRequest / n; break;
      case 33: x = full ? smallest & mask : (n > 1 ? perArrayRequest / (n - 1) : 0); break;
      case 34: x = full ? smallest & mask : (n > 2 ? perArrayRequest / (n - 2) : 0); break;
      case 36: x = full ? smallest & mask : perArrayRequest / n; break;
      default: return -1;
    }
    QdxSpan& span = vd->spans[k];
    span.arrayRef = refs[k];
    span.startBlock = 0;
    if (flashModules == 1 && cacheVd == 1) {
      x -= x % kCacheSliceBlocks;
      if (sliced != 0) {
        std::uint64_t arraySmallest = 0;
        status = plan->getSmallestDriveSize(arrays->get(k), &arraySmallest);
        if (status != 0) return status;
        span.startBlock = arraySmallest > x ? arraySmallest - x : 0;
      }
    }
    span.numBlocks = x;
  }
  return 0;
}

int RmDataQdx::buildFreeSpaceConfig(UnCfgdVdOnFreeSpOnPd* plan, QdxConfig** out) {
  RaidManager* manager = RaidManager::getInstance(controller_);
  Adapter* adapter = nullptr;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  DiskGroup* group = nullptr;
  plan->getDiskGroup(&group);
  if (group == nullptr) return -1;
  ArrayList<Array*>* arrays = nullptr;
  int status = group->getArrays(&arrays);
  if (status != 0) return status;
  if (arrays == nullptr || arrays->getCount() == 0 || arrays->getCount() > kMaxArrays) return -1;
  // The new record is laid out as the controller reads it: a layout that
  // cannot be asked stops the build with the read's status.
  bool extended = true;
  status = cache_->readLayout(&extended);
  if (status != 0) return status;
  const auto arrayCount = static_cast<std::uint16_t>(arrays->getCount());
  status = newRecord(controller_, extended, arrayCount, out);
  if (status != 0) return status;
  QdxConfig* record = *out;
  QdxConfig* current = nullptr;
  status = cache_->readConfig(&current, 0);
  if (status != 0) return status;
  const ConfigRecordView view = cache_->configView();
  std::uint32_t totalDrives = 0;
  bool uneven = false;
  std::uint16_t firstCount = 0;
  std::uint16_t refs[kMaxArrays] = {};
  std::uint16_t counts[kMaxArrays] = {};
  for (std::uint16_t a = 0; a < arrayCount; ++a) {
    Array* array = arrays->get(a);
    if (array == nullptr) return -1;
    status = array->getArrayRef(&refs[a]);
    if (status != 0) return status;
    std::uint8_t* entry = reinterpret_cast<std::uint8_t*>(record) + 32 + std::size_t{record->arraySize} * a;
    ArrayList<VirtualDisk*>* vds = nullptr;
    std::uint8_t state = 0;
    const bool optimal = array->getVirtualDisks(&vds) == 0 && vds != nullptr && vds->getCount() > 0 &&
                         vds->get(0)->getState(&state) == 0 && state == 3;
    if (optimal) {
      ArrayList<PhysicalDevice*>* drives = nullptr;
      std::uint64_t size = 0;
      status = array->getPhysicalDevices(&drives);
      if (status == 0) status = array->getSize(&size);
      if (status != 0) return status;
      if (drives == nullptr || drives->getCount() > kMaxRows) return -1;
      qdxarray::putHeader(entry, extended, size, drives->getCount(), refs[a]);
      for (std::uint16_t d = 0; d < drives->getCount(); ++d) {
        std::uint16_t deviceId = 0, sequence = 0, fwState = 0;
        status = drives->get(d)->getDeviceId(&deviceId);
        if (status == 0) status = drives->get(d)->getSequenceNumber(&sequence);
        if (status == 0) status = drives->get(d)->getFirmwareState(&fwState);
        if (status != 0) return status;
        qdxarray::putRow(entry, extended, d, deviceId, sequence, fwState);
      }
      counts[a] = drives->getCount();
    } else {
      const int index = view.findArray(refs[a]);
      if (index < 0) return -1;
      const std::uint8_t* source = view.arrayEntry(static_cast<std::uint16_t>(index));
      if (source == nullptr) return -1;
      std::memcpy(entry, source, record->arraySize);
      counts[a] = view.arrayDriveCount(static_cast<std::uint16_t>(index));
    }
    if (a == 0) firstCount = counts[a];
    if (counts[a] != firstCount) uneven = true;
    totalDrives += counts[a];
  }
  std::uint8_t maximum = 0;
  // Without the largest count no id can be told to be the last one free.
  status = adapter->getMaxLdCount(&maximum);
  if (status != 0) return status;
  // Unlike any answer, this start tells a search that found every id taken
  // (it writes the maximum) from one whose read failed (it writes nothing).
  auto target = static_cast<std::uint8_t>(maximum + 1);
  status = findFreeTargetId(&target);
  if (status != 0) return target == maximum ? 26 : status;
  if (plan->setVdId(new (std::nothrow) VdIdQdx(target, 0xFFFF)) != 0) return -1;
  std::uint8_t cachePolicy = 0, unevenSpans = 0;
  status = computeCachePolicy(plan, &cachePolicy);
  if (status != 0) return status;
  // The entry's span layout and cache flags rest on these capabilities: a
  // configuration is not built from guesses.
  std::uint8_t dff = 0;
  if (status = adapter->isUnevenSpanSupported(&unevenSpans); status != 0) return status;
  if (status = adapter->isDffSupported(&dff); status != 0) return status;
  QdxLdConfig* vd = vdEntryOf(record);
  if (!fillVdEntry(vd, plan, target, cachePolicy, static_cast<std::uint8_t>(firstCount), totalDrives, uneven,
                   unevenSpans, true, static_cast<std::uint8_t>(arrayCount), dff))
    return -1;
  std::uint8_t power = 0, pi = 0, level = 0, cacheVd = 0, slicedCache = 0;
  plan->getPowerSavePolicy(&power);
  plan->getProtectionInfo(&pi);
  plan->getRaidLevel(&level);
  plan->getCacheVd(&cacheVd);
  plan->getSlicedCache(&slicedCache);
  // A cache drive's spans are cut to the controller's flash modules: where
  // that cannot be read no configuration is built.
  std::uint8_t flashModules = 0;
  if (cacheVd == 1) {
    if (status = adapter->isDriveHealthSupported(&flashModules); status != 0) return status;
  }
  vd->properties.defaultPowerSaving = power;
  vd->properties.currentPowerSaving = power;
  vd->parameters.piType = pi;
  ArraySpaceInfo* segment = nullptr;
  if (plan->getFreeSpace(&segment) != 0 || segment == nullptr) return -1;
  std::uint64_t requested = 0, mask = 0;
  plan->getSize(&requested);
  plan->getStripMask(&mask);
  const std::uint64_t perArray = requested / arrayCount;
  for (std::uint16_t k = 0; k < arrayCount; ++k) {
    const std::uint64_t n = firstCount;
    std::uint64_t x = 0;
    switch (level) {
      case 0:
      case 36: x = n > 0 ? perArray / n : 0; break;
      case 5:
      case 33: x = n > 1 ? perArray / (n - 1) : 0; break;
      case 6:
      case 34: x = n > 2 ? perArray / (n - 2) : 0; break;
      case 1:
      case 32:
        if (unevenSpans == 1 && arrayCount > 1) x = roundToStrip(2 * requested / totalDrives, mask);
        else x = n > 0 ? 2 * perArray / n : 0;
        break;
      default: return -1;
    }
    QdxSpan& span = vd->spans[k];
    span.arrayRef = refs[k];
    span.startBlock = segment->getStart();
    if (flashModules == 1 && cacheVd == 1) {
      x -= x % kCacheSliceBlocks;
      if (slicedCache != 0) {
        std::uint64_t size = 0;
        status = arrays->get(k)->getSize(&size);
        if (status != 0) return status;
        span.startBlock = size > x ? size - x : 0;
      }
    }
    span.numBlocks = x;
  }
  return 0;
}

namespace {

template <class Build>
[[nodiscard]] int addPlan(RmDataQdx* data, Controller* controller, UnConfiguredVd* plan, bool notifyAlways, Build build) {
  if (plan == nullptr) return -1;
  // What stops the plan before the configuration is sent is a read that
  // failed, but for every id taken (26).
  const auto unread = [plan](int status) {
    if (status != 26) plan->noteUnreadConfig(status);
    return status;
  };
  plan->noteUnreadConfig(0);
  std::uint8_t valid = 0;
  int status = plan->validate(&valid);
  if (status != 0) return unread(status);
  if (valid == 0) return -1;
  status = plan->getUnreadDefaultStatus();
  if (status != 0) return unread(status);
  QdxConfig* record = nullptr;
  status = build(&record);
  if (status != 0) {
    delete[] reinterpret_cast<std::uint8_t*>(record);
    return unread(status);
  }
  DcmdQdxDpParams command(kOpAddConfig, 0, 0, 0, record, record->size);
  status = controller->execute(&command);
  delete[] reinterpret_cast<std::uint8_t*>(record);
  std::uint8_t cacheVd = 0;
  plan->getCacheVd(&cacheVd);
  if (status == 0 && (notifyAlways || cacheVd == 0)) status = data->notifyOsView(0, kOsViewAdded);
  return status;
}

}  // namespace

int RmDataQdx::addVdOnFreshDrives(UnConfiguredVd* plan) {
  auto* fresh = dynamic_cast<UnCfgdVdOnFreshPd*>(plan);
  if (fresh == nullptr) return -1;
  return addPlan(this, controller_, plan, false, [this, fresh](QdxConfig** out) { return buildFreshDrivesConfig(fresh, out); });
}

int RmDataQdx::addVdOnFreeSpace(UnConfiguredVd* plan) {
  auto* onFreeSpace = dynamic_cast<UnCfgdVdOnFreeSpOnPd*>(plan);
  if (onFreeSpace == nullptr) return -1;
  return addPlan(this, controller_, plan, true,
                 [this, onFreeSpace](QdxConfig** out) { return buildFreeSpaceConfig(onFreeSpace, out); });
}

int RmDataQdx::addVdOnDriveList(QdxAddVdRequest* request) { return cache_->addVdOnDriveList(request); }

int RmDataQdx::addVdOnArrays(VirtualDisk* plan, ArrayList<ArrayList<PhysicalDevice*>*>* arrays,
                             QdxAddVdRequest* request) {
  return cache_->addVdOnArrays(plan, arrays, request);
}
