// Direct creation of one virtual drive from named drives or from lists of
// drives, and the spin-up of drives before a configuration change.
#include <cstdio>
#include <cstring>
#include <new>

#include "model/controller/Controller.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/element/EnclSlotId.h"
#include "model/element/PhysicalDevice.h"
#include "data/config/QdxAddVdRequest.h"
#include "data/config/QdxArrayEntry.h"
#include "data/config/QdxData.h"
#include "model/element/RaidElementId.h"
#include "model/system/SystemVmware.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxPdRecords.h"

namespace {

constexpr std::uint32_t kOpReadConfig = 0x04010000;
constexpr std::uint32_t kOpAddConfig = 0x04020000;
constexpr std::uint32_t kOpPdInfo = 0x02020000;
constexpr std::uint32_t kOpSpinUp = 0x020D0200;
constexpr std::size_t kCtrlInfoSize = 2384;
constexpr std::uint32_t kSpinUpWaitSeconds = 5;
constexpr std::uint16_t kStateOnline = 0x18;
constexpr std::size_t kMaxArrays = 8;
constexpr std::size_t kMaxRows = 32;

// A pause cut short by a signal only makes the next try come sooner.
void systemPause(std::uint32_t seconds) { (void)SystemVmware::getInstance()->sleep(seconds); }
QdxData::PauseFunction gPause = systemPause;

// Blocks each drive of a span gives for a size; 0 for a level without a rule.
bool armSize(std::uint8_t level, std::uint64_t size, std::uint64_t n, std::uint64_t* out) {
  switch (level) {
    case 0:
    case 36:
      if (n == 0) return false;
      *out = size / n;
      return true;
    case 1:
    case 17:
    case 32:
      if (n == 0) return false;
      *out = 2 * size / n;
      return true;
    case 5:
    case 33:
      if (n < 2) return false;
      *out = size / (n - 1);
      return true;
    case 6:
    case 34:
      if (n < 3) return false;
      *out = size / (n - 2);
      return true;
    default: return false;
  }
}

}  // namespace

void QdxData::setPauseFunction(PauseFunction pause) { gPause = pause != nullptr ? pause : systemPause; }

void QdxData::getStripMask(std::uint8_t exponent, std::uint64_t* mask) {
  *mask = exponent < 64 ? ~std::uint64_t{0} << exponent : 0;
}

void QdxData::getCachePolicyBits(const QdxAddVdRequest* request, std::uint8_t* policy, std::uint8_t* strip) {
  *strip = request->stripExponent;
  std::uint8_t bits = 0;
  if (request->writePolicy == 0) bits |= 0x01;
  if (request->readPolicy == 0) bits |= 0x04;
  else if (request->readPolicy == 1) bits |= 0x0C;
  if (request->ioPolicy == 0) bits |= 0x60;
  if (request->badBbuWriteCache == 1) bits |= 0x10;
  *policy = bits;
}

int QdxData::spinUpDrives(std::uint32_t count, const std::uint16_t* deviceIds, std::uint32_t* countOut) {
  if (count == 0) return 0;
  const std::size_t length = 10 + 2 * std::size_t{count};
  auto* record = new (std::nothrow) std::uint8_t[length]();
  if (record == nullptr) return -1;
  const auto size = static_cast<std::uint32_t>(length);
  std::memcpy(record, &size, 4);
  std::memcpy(record + 4, &count, 4);
  std::memcpy(record + 10, deviceIds, 2 * std::size_t{count});
  DcmdQdxDpParams command(kOpSpinUp, 0, 0, 0, record, size);
  const int status = controller_->execute(&command);
  gPause(kSpinUpWaitSeconds);
  if (status == 0 && countOut != nullptr) std::memcpy(countOut, record + 4, 4);
  delete[] record;
  return status;
}

int QdxData::readConfigHeader(QdxConfig* header, bool* extended) {
  // A header read without knowing its layout would be sized wrongly.
  if (const int status = readLayout(extended); status != 0) return status;
  auto* buffer = new (std::nothrow) std::uint8_t[kConfigFirstReadSize]();
  if (buffer == nullptr) return -1;
  DcmdQdxDpParams read(kOpReadConfig, *extended ? 2 : 0, 0, 0, buffer, kConfigFirstReadSize);
  const int status = controller_->execute(&read);
  if (status == 0) std::memcpy(header, buffer, sizeof *header);
  delete[] buffer;
  return status;
}

int QdxData::addVdOnDriveList(QdxAddVdRequest* request) {
  if (request == nullptr || request->drives == nullptr) return -1;
  driveInArray_ = 0;
  smallestDriveSize_ = 0;
  bool first = true;
  for (std::uint16_t i = 0; i < request->drives->getCount(); ++i) {
    EnclSlotId* slot = request->drives->get(i);
    if (slot == nullptr) return -1;
    if (findArrayOfDrive(slot->getEnclosureId(), slot->getSlot()) != 0) {
      driveInArray_ = 1;
      break;
    }
    const int deviceId = findDeviceIdBySlot(slot->getEnclosureId(), slot->getSlot());
    if (deviceId < 0) continue;
    VZ_PD_INFO info{};
    DcmdQdxDpParams read(kOpPdInfo, static_cast<std::uint32_t>(deviceId), 0, 0, &info, sizeof info);
    if (controller_->execute(&read) == 0 && (first || info.coercedSize < smallestDriveSize_)) {
      smallestDriveSize_ = info.coercedSize;
      first = false;
    }
  }
  if (driveInArray_ != 0) {
    const ConfigRecordView view = configView();
    smallestDriveSize_ = view.arraySize(arrayIndex_);
  }
  QdxConfig* record = nullptr;
  int status = buildDriveListConfig(request, request->driveCachePolicy, &record);
  if (status != 0) {
    delete[] reinterpret_cast<std::uint8_t*>(record);
    return status;
  }
  DcmdQdxDpParams command(kOpAddConfig, 0, 0, 0, record, record->size);
  status = controller_->execute(&command);
  delete[] reinterpret_cast<std::uint8_t*>(record);
  return status;
}

int QdxData::buildDriveListConfig(QdxAddVdRequest* request, std::uint8_t driveCachePolicy, QdxConfig** out) {
  QdxConfig header{};
  bool extended = true;
  int status = readConfigHeader(&header, &extended);
  if (status != 0) return status;
  const std::uint16_t n = request->drives->getCount();
  if (n == 0 || n > kMaxRows) return -1;
  std::uint64_t mask = 0;
  getStripMask(request->stripExponent, &mask);
  std::uint8_t level = request->raidLevel;
  if (level != 0 && level != 1 && level != 5 && level != 6) return -1;
  std::uint64_t arm = 0;
  if (!armSize(level, request->size, n, &arm)) return -1;
  arm &= mask;
  const std::uint16_t arraySize = header.arraySize != 0 ? header.arraySize : (extended ? 544 : 288);
  const std::uint32_t total = arraySize + 256 + 32;
  auto* bytes = new (std::nothrow) std::uint8_t[total]();
  if (bytes == nullptr) return -1;
  auto* record = reinterpret_cast<QdxConfig*>(bytes);
  *out = record;
  record->size = total;
  record->arrayCount = 1;
  record->arraySize = arraySize;
  record->ldCount = 1;
  record->ldSize = 256;
  record->spareSize = 40;
  const ConfigRecordView view = configView();
  const std::uint16_t ref = driveInArray_ != 0 ? view.arrayRef(arrayIndex_) : view.unusedArrayRef();
  std::uint8_t* entry = bytes + 32;
  qdxarray::putHeader(entry, extended, smallestDriveSize_, n, ref);
  for (std::uint16_t i = 0; i < n; ++i) {
    EnclSlotId* slot = request->drives->get(i);
    const int deviceId = findDeviceIdBySlot(slot->getEnclosureId(), slot->getSlot());
    if (deviceId < 0) {
      qdxarray::putRow(entry, extended, i, view.driveDeviceId(arrayIndex_, i), view.driveSequence(arrayIndex_, i),
             view.driveState(arrayIndex_, i));
      continue;
    }
    VZ_PD_INFO info{};
    DcmdQdxDpParams read(kOpPdInfo, static_cast<std::uint32_t>(deviceId), 0, 0, &info, sizeof info);
    status = controller_->execute(&read);
    if (status != 0) return status;
    std::uint16_t sequence = 0;
    std::memcpy(&sequence, reinterpret_cast<const std::uint8_t*>(&info) + 2, sizeof sequence);
    qdxarray::putRow(entry, extended, i, static_cast<std::uint16_t>(deviceId), sequence,
           driveInArray_ != 0 ? info.firmwareState : kStateOnline);
  }
  auto* vd = reinterpret_cast<QdxLdConfig*>(bytes + 32 + arraySize);
  std::uint8_t target = 0;
  status = findFreeTargetId(&target);
  if (status != 0) return status;
  request->newId = new (std::nothrow) VdIdQdx(target, 0xFFFF);
  std::uint8_t policy = 0, strip = 0;
  getCachePolicyBits(request, &policy, &strip);
  vd->properties.targetId = target;
  vd->properties.defaultCachePolicy = policy;
  vd->properties.currentCachePolicy = policy;
  vd->properties.diskCachePolicy = driveCachePolicy;
  vd->properties.defaultPowerSaving = request->powerSavingPolicy;
  vd->properties.currentPowerSaving = request->powerSavingPolicy;
  vd->properties.noBackgroundInit = request->noBackgroundInit;
  std::uint8_t host = static_cast<std::uint8_t>((request->exclusiveAccess & 1) << 2);
  if (request->emulation <= 1) host |= static_cast<std::uint8_t>((request->emulation & 1) << 3);
  else if (request->emulation == 2) host |= 0x20;
  vd->properties.hostAccess = host;
  vd->parameters.primaryRaidLevel = level == 1 && n > 2 ? 17 : level;
  vd->parameters.raidLevelQualifier = level == 5 || level == 6 ? 3 : 0;
  vd->parameters.stripSizeCode = strip;
  vd->parameters.drivesPerSpan = static_cast<std::uint8_t>(n);
  vd->parameters.spanDepth = 1;
  vd->parameters.state = 3;
  vd->parameters.encryptionType = request->secured;
  vd->parameters.ssdCacheType = request->ssdCacheType;
  vd->parameters.piType = request->piType;
  vd->spans[0].startBlock = request->startBlock;
  vd->spans[0].numBlocks = arm;
  vd->spans[0].arrayRef = ref;
  return 0;
}

int QdxData::addVdOnArrays(VirtualDisk* plan, ArrayList<ArrayList<PhysicalDevice*>*>* arrays,
                           QdxAddVdRequest* request) {
  if (plan == nullptr || arrays == nullptr || request == nullptr) return -1;
  if (arrays->getCount() == 0 || arrays->getCount() > kMaxArrays) return -1;
  for (std::uint16_t a = 0; a < arrays->getCount(); ++a) {
    ArrayList<PhysicalDevice*>* drives = arrays->get(a);
    if (drives == nullptr || drives->getCount() == 0) return -1;
    std::uint64_t smallest = 0;
    for (std::uint16_t d = 0; d < drives->getCount(); ++d) {
      std::uint64_t size = 0;
      const int status = drives->get(d)->getCoercedSize(&size);
      if (status != 0) return status;
      if (d == 0 || size < smallest) smallest = size;
    }
    arraySizes_[a] = smallest;
  }
  QdxConfig* record = nullptr;
  int status = buildArraysConfig(plan, arrays, request, request->driveCachePolicy, &record);
  if (status != 0) {
    delete[] reinterpret_cast<std::uint8_t*>(record);
    return status;
  }
  DcmdQdxDpParams command(kOpAddConfig, 0, 0, 0, record, record->size);
  status = controller_->execute(&command);
  delete[] reinterpret_cast<std::uint8_t*>(record);
  return status;
}

int QdxData::buildArraysConfig(VirtualDisk* plan, ArrayList<ArrayList<PhysicalDevice*>*>* arrays,
                               QdxAddVdRequest* request, std::uint8_t driveCachePolicy, QdxConfig** out) {
  std::uint8_t info[kCtrlInfoSize] = {};
  int status = readCtrlInfo(info);
  if (status != 0) return status;
  QdxConfig header{};
  bool extended = true;
  status = readConfigHeader(&header, &extended);
  if (status != 0) return status;
  const std::uint16_t k = arrays->getCount();
  const std::uint16_t arraySize = header.arraySize != 0 ? header.arraySize : (extended ? 544 : 288);
  const std::uint32_t total = std::uint32_t{arraySize} * k + 256 + 32;
  auto* bytes = new (std::nothrow) std::uint8_t[total]();
  if (bytes == nullptr) return -1;
  auto* record = reinterpret_cast<QdxConfig*>(bytes);
  *out = record;
  record->size = total;
  record->arrayCount = k;
  record->arraySize = arraySize;
  record->ldCount = 1;
  record->ldSize = 256;
  record->spareSize = 40;
  std::uint64_t smallest = arraySizes_[0];
  for (std::uint16_t a = 1; a < k; ++a) smallest = arraySizes_[a] < smallest ? arraySizes_[a] : smallest;
  const bool explicitSize = request->size != 0 && request->size < request->maximumSize;
  const std::uint64_t perArray = explicitSize ? request->size / k : 0;
  std::uint8_t strip = 0, level = 0, current = 0, defaults = 0, secured = 0;
  if ((status = plan->getStripSize(&strip)) != 0 || (status = plan->getRaidLevel(&level)) != 0 ||
      (status = plan->getCurrentCachePolicy(&current)) != 0 || (status = plan->getDefaultCachePolicy(&defaults)) != 0 ||
      (status = plan->isSecured(&secured)) != 0)
    return status;
  std::uint64_t mask = 0;
  getStripMask(strip, &mask);
  const ConfigRecordView view = configView();
  if (k > kMaxArrays) return -1;
  std::uint16_t refs[kMaxArrays] = {};
  bool uneven = false;
  std::uint32_t drivesTotal = 0;
  bool overTwo = false;
  for (std::uint16_t a = 0; a < k; ++a) {
    ArrayList<PhysicalDevice*>* drives = arrays->get(a);
    if (drives->getCount() > kMaxRows) return -1;
    std::uint8_t* entry = bytes + 32 + std::size_t{a} * arraySize;
    refs[a] = view.unusedArrayRef(a == 0 ? 0 : static_cast<std::uint16_t>(refs[a - 1] + 1));
    status = qdxarray::putNewArray(entry, extended, smallest & mask, refs[a], drives, kStateOnline);
    if (status != 0) return status;
    if (drives->getCount() != arrays->get(0)->getCount()) uneven = true;
    if (drives->getCount() > 2) overTwo = true;
    drivesTotal += drives->getCount();
  }
  auto* vd = reinterpret_cast<QdxLdConfig*>(bytes + 32 + std::size_t{arraySize} * k);
  std::uint8_t target = 0;
  status = findFreeTargetId(&target);
  if (status != 0) return status;
  if (auto* id = dynamic_cast<VdIdQdx*>(plan->getId())) id->setTargetId(target);
  vd->properties.targetId = target;
  if (request->ioPolicy == 0) current = defaults = static_cast<std::uint8_t>(defaults | 0x60);
  vd->properties.currentCachePolicy = current;
  vd->properties.defaultCachePolicy = defaults;
  vd->properties.diskCachePolicy = driveCachePolicy;
  vd->properties.noBackgroundInit = request->noBackgroundInit;
  std::uint8_t host = static_cast<std::uint8_t>((request->exclusiveAccess & 1) << 2);
  if (request->emulation <= 1) host |= static_cast<std::uint8_t>((request->emulation & 1) << 3);
  else if (request->emulation == 2) host |= 0x20;
  vd->properties.hostAccess = host;
  const std::uint8_t n = static_cast<std::uint8_t>(arrays->get(0)->getCount());
  vd->parameters.ssdCacheType = request->ssdCacheType;
  vd->parameters.piType = request->piType;
  vd->parameters.state = 3;
  vd->parameters.drivesPerSpan = n;
  vd->parameters.primaryRaidLevel = level == 1 && overTwo ? 17 : level;
  vd->parameters.raidLevelQualifier = level == 5 || level == 6 ? 3 : 0;
  vd->parameters.spanDepth = static_cast<std::uint8_t>(k);
  vd->parameters.stripSizeCode = strip;
  vd->parameters.encryptionType = secured;
  const bool unevenSupported = (info[1958] & 0x10) != 0;
  const std::uint8_t primary = vd->parameters.primaryRaidLevel;
  for (std::uint16_t j = 0; j < k; ++j) {
    QdxSpan& span = vd->spans[j];
    span.arrayRef = refs[j];
    span.startBlock = 0;
    if (explicitSize) {
      std::uint64_t arm = 0;
      if (!armSize(level, perArray, arrays->get(j)->getCount(), &arm)) {
        std::printf("\nRaid level not of span type");
        return -1;
      }
      span.numBlocks = arm;
    } else {
      span.numBlocks = smallest & mask;
    }
    if ((level == 1 || level == 17 || level == 32) && unevenSupported && primary == 17 && drivesTotal > 2) {
      const std::uint64_t size = explicitSize ? request->size : request->maximumSize;
      span.numBlocks = 2 * size / drivesTotal;
      if (uneven) vd->parameters.drivesPerSpan = 0;
    }
  }
  return 0;
}
