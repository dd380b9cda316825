/*
 * Answers queries about one virtual drive from two pointers, properties_ and parameters_, which
 * may point into a configuration entry, into records made for a planned drive, or into the
 * information record held in info_. A field query loads a missing pointer first; that load runs
 * through fetchVdInfo to readVdInfo, which sends a command only when its last answer may be out of
 * date. Because the pointers can outlast the record they point into, records are replaced through
 * releaseInfo and not deleted directly. Sizes are computed from the parameters and the spans added
 * with addSpan, while sector sizes and media type come from the member drives.
 */
#include "data/config/VdDataQdx.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "model/element/Array.h"
#include "model/controller/Controller.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/element/Span.h"
#include "qdx/QdxLdRecords.h"
#include "qdx/QdxStatus.h"

namespace {

constexpr std::uint32_t kOpVdInfo = 0x03020000;
constexpr std::uint32_t kOpVdProgress = 0x03080000;

// Tests the half-open address range of the record, so an address just past its end counts as
// outside, as does null.
bool pointsInto(const void* pointer, const QdxLdInfo* record) {
  const auto* at = static_cast<const std::uint8_t*>(pointer);
  const auto* begin = reinterpret_cast<const std::uint8_t*>(record);
  return pointer != nullptr && at >= begin && at < begin + sizeof(QdxLdInfo);
}

}  // namespace

// Both fields point into the entry itself, not into a copy, so the entry has to stay alive while
// they do. With a null entry they stay null, and the first query that needs one loads it.
VdDataQdx::VdDataQdx(Controller* controller, VdIdQdx* id, QdxLdConfig* entry) : VdData(controller, id), vdId_(id) {
  if (entry != nullptr) {
    properties_ = &entry->properties;
    parameters_ = &entry->parameters;
  }
}

VdDataQdx::VdDataQdx(Controller* controller, VdIdQdx* id, std::uint8_t raidLevel, std::uint8_t stripSizeCode,
                     std::uint8_t currentCachePolicy, std::uint8_t defaultCachePolicy, std::uint8_t encryptionType,
                     std::uint8_t defaultPowerSaving)
    : VdData(controller, id), vdId_(id) {
  // These two records belong to the object, unlike an entry's. The destructor recognises that
  // ownership through isPlanned, that is, by the values in the id.
  properties_ = new QdxVdProperties();
  parameters_ = new QdxVdParameters();
  parameters_->primaryRaidLevel = raidLevel;
  parameters_->stripSizeCode = stripSizeCode;
  parameters_->encryptionType = encryptionType;
  properties_->defaultCachePolicy = defaultCachePolicy;
  properties_->currentCachePolicy = currentCachePolicy;
  properties_->defaultPowerSaving = defaultPowerSaving;
}

// Both marks must match: target byte 0xFF and sequence 0xFFFF. An id with target 0xFF and sequence
// 3 is not planned, and neither is a null id.
bool VdDataQdx::isPlanned() const {
  return vdId_ != nullptr && (vdId_->getTargetId() & 0xFF) == 0xFF && vdId_->getSequence() == 0xFFFF;
}

// isPlanned reads the id, so the id must still be alive here. For a drive that is not planned, the
// two fields point into memory owned elsewhere (the entry or an information record) and are not
// deleted through them. info_ and olderInfos_ never hold the same record, because releaseInfo
// clears info_ when it moves one over.
VdDataQdx::~VdDataQdx() {
  if (isPlanned()) {
    delete properties_;
    delete parameters_;
  }
  delete info_;
  delete lastRead_;
  if (olderInfos_ != nullptr) {
    for (std::uint16_t i = 0; i < olderInfos_->getCount(); ++i) delete olderInfos_->get(i);
    delete olderInfos_;
  }
  if (spans_ != nullptr) {
    for (std::uint16_t i = 0; i < spans_->getCount(); ++i) delete spans_->get(i);
    delete spans_;
  }
}

int VdDataQdx::fetchVdInfo() {
  // A frozen object stays with the first record it got, even a zeroed one from a failed read, so
  // its answers do not change between queries.
  if (info_ != nullptr && frozen_ != 0) return 0;
  if (foreign_ != 0) {
    if (info_ != nullptr) return 0;
    // The copies below need both records. With parameters_ set, getSize also finds its values
    // without loading; a load would come back into this function while info_ is still null.
    if (properties_ == nullptr || parameters_ == nullptr) return -1;
    auto* record = new (std::nothrow) QdxLdInfo();
    if (record == nullptr) return -1;
    record->config.properties = *properties_;
    record->config.parameters = *parameters_;
    std::uint64_t size = 0;
    // The size is worked out from the spans. If that fails, for instance because no span was added
    // yet, the fetch still succeeds and the size field keeps its initial value.
    if (getSize(&size) == 0) record->sizeInBlocks = size;
    info_ = record;
    return 0;
  }
  auto* record = new (std::nothrow) QdxLdInfo();
  if (record == nullptr) return -1;
  // Only the low byte of the target id is sent, and 0xFF stands in when there is no id.
  const std::uint32_t target = vdId_ != nullptr ? vdId_->getTargetId() & 0xFF : 0xFF;
  const int status = readVdInfo(target, record);
  if (status != 0) {
    if (frozen_ != 0) {
      // The record is cleared because the failed command could have filled part of it. Queries
      // that read info_ then succeed with zeros; getInfoSize, for example, gives 0 blocks.
      std::memset(static_cast<void*>(record), 0, sizeof(QdxLdInfo));
    } else {
      delete record;
      // The record read before is no answer to this read: the queries of
      // the record ask again rather than answer from it.
      releaseInfo();
      return status;
    }
  } else {
    // The fields move to the new record before releaseInfo runs below. In the other order the old
    // record would still be in use and would be kept until the object is destroyed, one more with
    // each fetch. A frozen object keeps the parameters pointer it has.
    if (!isPlanned() || properties_ == nullptr) properties_ = &record->config.properties;
    if (frozen_ == 0) parameters_ = &record->config.parameters;
  }
  releaseInfo();
  info_ = record;
  return 0;
}

// When both fields have already moved away, the record is simply deleted. After a failed read or
// forgetVdInfo they can still point into it, so it moves to olderInfos_ and the field queries go
// on answering from its old values.
void VdDataQdx::releaseInfo() {
  if (info_ == nullptr) return;
  // The fields in use may still point into it: then it lives as long as
  // the object.
  if (pointsInto(properties_, info_) || pointsInto(parameters_, info_)) {
    if (olderInfos_ == nullptr) olderInfos_ = new (std::nothrow) ArrayList<QdxLdInfo*>(4);
    // Without room to keep it, it is left unfreed: the fields stay valid.
    if (olderInfos_ != nullptr) olderInfos_->add(info_);
  } else {
    delete info_;
  }
  info_ = nullptr;
}

// The record as the controller gave it last, or the status its read failed
// with, while nothing was sent to the controller since that could have
// changed it; else read it again. Each fetch still gets a record of its
// own: the fields in use point into the one before, and setters change them
// in place.
int VdDataQdx::readVdInfo(std::uint32_t target, QdxLdInfo* record) {
  // The initial values can match too, with target 0 and a change count of 0. That does no harm:
  // with status 0 and no copy held, both shortcuts below are passed over and the controller is
  // asked.
  const bool unchanged = lastReadTarget_ == target && controller_->getChangeCount() == lastReadChanges_;
  if (unchanged && lastReadStatus_ != 0) return lastReadStatus_;
  if (unchanged && lastRead_ != nullptr) {
    *record = *lastRead_;
    return 0;
  }
  DcmdQdxDpParams read(kOpVdInfo, target, 0, 0, record, sizeof(QdxLdInfo));
  const int status = controller_->execute(&read);
  // A read that failed answers until something is sent that could change
  // the record: a second read would let another answer stand in its place.
  lastReadStatus_ = status;
  lastReadTarget_ = target;
  // The count is taken after the command, so whatever the read itself may add to it does not make
  // the stored answer look outdated.
  lastReadChanges_ = controller_->getChangeCount();
  if (status != 0) {
    delete lastRead_;
    lastRead_ = nullptr;
    return status;
  }
  // The copy only saves a command. If it cannot be allocated, the status stays 0 with lastRead_
  // null, and the next call reads from the controller again.
  if (lastRead_ == nullptr) lastRead_ = new (std::nothrow) QdxLdInfo();
  if (lastRead_ != nullptr) *lastRead_ = *record;
  return 0;
}

// Only the record is given up; properties_ and parameters_ keep their values. Queries through
// withProperties and withParameters therefore still give the old values until something fetches
// again.
void VdDataQdx::forgetVdInfo() { releaseInfo(); }

// Uses the record already held when there is one. loadPropertiesRecord differs: it fetches each
// time unless the object is frozen with its properties set.
int VdDataQdx::loadParameters() {
  if (parameters_ != nullptr && frozen_ != 0) return 0;
  if (info_ == nullptr) {
    const int status = fetchVdInfo();
    if (status != 0) return status;
  }
  parameters_ = &info_->config.parameters;
  return 0;
}

// The fetch can replace info_, so the pointer is taken from it only afterwards. Calling this is
// the way to refresh an object that is not frozen.
int VdDataQdx::loadPropertiesRecord() {
  if (properties_ != nullptr && frozen_ != 0) return 0;
  const int status = fetchVdInfo();
  if (status != 0) return status;
  properties_ = &info_->config.properties;
  return 0;
}

int VdDataQdx::loadProperties() { return loadPropertiesRecord(); }

// From here on the load functions leave a field that is already set alone, and fetchVdInfo keeps a
// record it already holds. A field that is still null can be loaded once more.
int VdDataQdx::freezeInfo() {
  frozen_ = 1;
  return 0;
}

// The field is chosen by a pointer to member, so one function serves the one-byte queries below.
// It loads only when parameters_ is null, so a value can be as old as the last load. On failure
// *out is not written.
int VdDataQdx::withParameters(std::uint8_t* out, std::uint8_t QdxVdParameters::*field) {
  if (parameters_ == nullptr) {
    const int status = loadParameters();
    if (status != 0) return status;
  }
  *out = parameters_->*field;
  return 0;
}

int VdDataQdx::withProperties(std::uint8_t* out, std::uint8_t QdxVdProperties::*field) {
  if (properties_ == nullptr) {
    const int status = loadPropertiesRecord();
    if (status != 0) return status;
  }
  *out = properties_->*field;
  return 0;
}

// The result points into the properties record and is not a copy. A later fetch can free that
// record, so a caller that needs the name for longer has to copy it first.
int VdDataQdx::getName(const char** out) {
  if (properties_ == nullptr) {
    const int status = loadPropertiesRecord();
    if (status != 0) return status;
  }
  *out = properties_->name;
  return 0;
}

int VdDataQdx::getDefaultCachePolicy(std::uint8_t* out) { return withProperties(out, &QdxVdProperties::defaultCachePolicy); }
int VdDataQdx::getAccessPolicy(std::uint8_t* out) { return withProperties(out, &QdxVdProperties::accessPolicy); }
int VdDataQdx::getDiskCachePolicy(std::uint8_t* out) { return withProperties(out, &QdxVdProperties::diskCachePolicy); }
int VdDataQdx::getCurrentCachePolicy(std::uint8_t* out) { return withProperties(out, &QdxVdProperties::currentCachePolicy); }
int VdDataQdx::getBgiDisabled(std::uint8_t* out) { return withProperties(out, &QdxVdProperties::noBackgroundInit); }
int VdDataQdx::getDefaultPowerSavingPolicy(std::uint8_t* out) {
  return withProperties(out, &QdxVdProperties::defaultPowerSaving);
}
int VdDataQdx::getCurrentPowerSavingPolicy(std::uint8_t* out) {
  return withProperties(out, &QdxVdProperties::currentPowerSaving);
}

// The host access byte packs several flags, each query taking one bit. For 0x05 this gives 1,
// getHostAccessBit1 gives 0 and isExclusiveAccess (bit 2) gives 1.
int VdDataQdx::getHostAccessBit0(std::uint8_t* out) {
  std::uint8_t bits = 0;
  const int status = withProperties(&bits, &QdxVdProperties::hostAccess);
  if (status == 0) *out = bits & 1;
  return status;
}

int VdDataQdx::getHostAccessBit1(std::uint8_t* out) {
  std::uint8_t bits = 0;
  const int status = withProperties(&bits, &QdxVdProperties::hostAccess);
  if (status == 0) *out = (bits >> 1) & 1;
  return status;
}

int VdDataQdx::isExclusiveAccess(std::uint8_t* out) {
  std::uint8_t bits = 0;
  const int status = withProperties(&bits, &QdxVdProperties::hostAccess);
  if (status == 0) *out = (bits >> 2) & 1;
  return status;
}

// Does not load anything, unlike the queries above: it returns -1 until the properties are there,
// so they have to be loaded first. isForceEmulation works the same way.
int VdDataQdx::isEmulationDisabled(std::uint8_t* out) {
  if (properties_ == nullptr) return -1;
  *out = (properties_->hostAccess >> 3) & 1;
  return 0;
}

int VdDataQdx::isForceEmulation(std::uint8_t* out) {
  if (properties_ == nullptr) return -1;
  *out = (properties_->hostAccess >> 5) & 1;
  return 0;
}

// Two three-bit codes share one byte: the size in bits 2 to 4 and the mode in bits 5 to 7. For
// 0x2C the size code is 3 and the mode code is 1.
int VdDataQdx::getCacheBypass(std::uint8_t* sizeCode, std::uint8_t* modeCode) {
  if (properties_ == nullptr) {
    if (int status = loadPropertiesRecord()) return status;
  }
  if (properties_ == nullptr) return -1;
  *sizeCode = (properties_->cacheBypass >> 2) & 7;
  *modeCode = (properties_->cacheBypass >> 5) & 7;
  return 0;
}

int VdDataQdx::getRawRaidLevel(std::uint8_t* out) { return withParameters(out, &QdxVdParameters::primaryRaidLevel); }

int VdDataQdx::getRaidLevel(std::uint8_t* out) {
  std::uint8_t level = 0;
  const int status = withParameters(&level, &QdxVdParameters::primaryRaidLevel);
  if (status != 0) return status;
  // Level 17 is reported as 0 when the qualifier is 1 and the SSD cache type is 2, otherwise as 1.
  // Code that must recognise 17 itself has to use getRawRaidLevel. parameters_ cannot be null
  // here, since withParameters succeeded.
  if (level == 17) level = parameters_->raidLevelQualifier == 1 && parameters_->ssdCacheType == 2 ? 0 : 1;
  *out = level;
  return 0;
}

int VdDataQdx::getRaidLevelQualifier(std::uint8_t* out) { return withParameters(out, &QdxVdParameters::raidLevelQualifier); }
int VdDataQdx::getSecondaryRaidLevel(std::uint8_t* out) { return withParameters(out, &QdxVdParameters::secondaryRaidLevel); }
int VdDataQdx::getStripSizeCode(std::uint8_t* out) { return withParameters(out, &QdxVdParameters::stripSizeCode); }
int VdDataQdx::getDrivesPerSpan(std::uint8_t* out) { return withParameters(out, &QdxVdParameters::drivesPerSpan); }
int VdDataQdx::getSpanDepth(std::uint8_t* out) { return withParameters(out, &QdxVdParameters::spanDepth); }
int VdDataQdx::getState(std::uint8_t* out) { return withParameters(out, &QdxVdParameters::state); }
int VdDataQdx::isConsistent(std::uint8_t* out) { return withParameters(out, &QdxVdParameters::isConsistent); }
int VdDataQdx::isSecured(std::uint8_t* out) { return withParameters(out, &QdxVdParameters::encryptionType); }
int VdDataQdx::getBadBlockCount(std::uint8_t* out) { return withParameters(out, &QdxVdParameters::badBlocksExist); }
int VdDataQdx::getConfigFlags(std::uint8_t* out) { return withParameters(out, &QdxVdParameters::powerFlags); }
int VdDataQdx::isPiEnabled(std::uint8_t* out) { return withParameters(out, &QdxVdParameters::piType); }
int VdDataQdx::getAccessBlockFlag(std::uint8_t* out) { return withParameters(out, &QdxVdParameters::blockedByCacheVd); }
int VdDataQdx::getCurrentAccessPolicy(std::uint8_t* out) { return withParameters(out, &QdxVdParameters::currentAccess); }
int VdDataQdx::getSsdCacheType(std::uint8_t* out) { return withParameters(out, &QdxVdParameters::ssdCacheType); }

int VdDataQdx::isSsdCacheVd(std::uint8_t* out) {
  std::uint8_t type = 0;
  if (const int status = getSsdCacheType(&type)) return status;
  *out = type == 1 || type == 2 ? 1 : 0;
  return 0;
}

int VdDataQdx::isSnapshotEnabled() {
  if (info_ == nullptr) {
    const int status = fetchVdInfo();
    if (status != 0) return status;
  }
  return info_->config.parameters.snapshotEnabled;
}

int VdDataQdx::readRecoveryFlag(bool* recovery) {
  if (info_ == nullptr) {
    const int status = fetchVdInfo();
    if (status != 0) return status;
  }
  *recovery = (info_->peerFlags & 1) != 0;
  return 0;
}

// The flag and a failed read's status share the return value. readRecoveryFlag keeps them apart
// for callers that must tell them from each other.
int VdDataQdx::isRecoveryVd() {
  bool recovery = false;
  if (const int status = readRecoveryFlag(&recovery)) return status;
  return recovery ? 1 : 0;
}

int VdDataQdx::getRecoveryFlag() { return isRecoveryVd(); }

// Reads bit 2 of the peer flags, and isPeerWithoutAccess reads bit 3. A value of 0x0C sets both,
// while the recovery flag in bit 0 stays clear.
int VdDataQdx::isExclusiveToPeer(std::uint8_t* out) {
  if (info_ == nullptr) {
    if (const int status = fetchVdInfo()) return status;
  }
  *out = (info_->peerFlags >> 2) & 1;
  return 0;
}

int VdDataQdx::isPeerWithoutAccess(std::uint8_t* out) {
  if (info_ == nullptr) {
    if (const int status = fetchVdInfo()) return status;
  }
  *out = (info_->peerFlags >> 3) & 1;
  return 0;
}

// Gives the size stored in the information record, whereas getSize computes one from the
// parameters and spans.
int VdDataQdx::getInfoSize(std::uint64_t* out) {
  if (info_ == nullptr) {
    const int status = fetchVdInfo();
    if (status != 0) return status;
  }
  *out = info_->sizeInBlocks;
  return 0;
}

// The list stays owned by this object and must not be freed by the caller. Before the first
// addSpan there is no list, and the result is -1.
int VdDataQdx::getSpans(ArrayList<Span*>** out) {
  if (spans_ == nullptr) return -1;
  *out = spans_;
  return 0;
}

// The object takes over the span once this returns 0 and deletes it in the destructor. After -1 it
// was not stored and still belongs to the caller.
int VdDataQdx::addSpan(Span* span) {
  if (spans_ == nullptr) spans_ = new (std::nothrow) ArrayList<Span*>(4);
  if (spans_ == nullptr) return -1;
  spans_->add(span);
  return 0;
}

int VdDataQdx::getFirstSpanStartBlock(std::uint64_t* out) {
  if (spans_ == nullptr || spans_->getCount() == 0 || spans_->get(0) == nullptr) return -1;
  return spans_->get(0)->getStartBlock(out);
}

int VdDataQdx::getSpanNumBlocks(std::uint64_t* out, std::uint8_t index) {
  if (spans_ == nullptr || index >= spans_->getCount() || spans_->get(index) == nullptr) return -1;
  return spans_->get(index)->getNumBlocks(out);
}

// Progress is not kept: each call sends a command. The buffer must have room for a whole
// QdxVdProgress.
int VdDataQdx::getProgress(void* out36) {
  const std::uint32_t target = vdId_ != nullptr ? vdId_->getTargetId() & 0xFF : 0xFF;
  DcmdQdxDpParams read(kOpVdProgress, target, 0, 0, out36, sizeof(QdxVdProgress));
  return controller_->execute(&read);
}

namespace {

// Each query reads the progress anew and picks one bit. With active operations 0x0A, bits 1 and 3
// are set: background initialization and reconstruction are running, the other three are not. Two
// queries in a row may see different moments.
[[nodiscard]] int progressBit(VdDataQdx* vd, std::uint8_t* out, int bit) {
  QdxVdProgress progress = {};
  const int status = vd->getProgress(&progress);
  if (status == 0) *out = (progress.activeOperations >> bit) & 1;
  return status;
}

}  // namespace

int VdDataQdx::isInitInProgress(std::uint8_t* out) { return progressBit(this, out, 2); }
int VdDataQdx::isConsistencyCheckInProgress(std::uint8_t* out) { return progressBit(this, out, 0); }
int VdDataQdx::isBgiInProgress(std::uint8_t* out) { return progressBit(this, out, 1); }
int VdDataQdx::isReconstructionInProgress(std::uint8_t* out) { return progressBit(this, out, 3); }
int VdDataQdx::isEraseInProgress(std::uint8_t* out) { return progressBit(this, out, 4); }

int VdDataQdx::memberDrives(ArrayList<PhysicalDevice*>* list) {
  RaidManager* manager = RaidManager::getInstance(controller_);
  if (manager == nullptr || vdId_ == nullptr) return -1;
  return manager->getPdsOfVd(list, static_cast<std::uint8_t>(vdId_->getTargetId() & 0xFF));
}

int VdDataQdx::countVdPds(std::uint16_t* out) {
  ArrayList<PhysicalDevice*> list(32);
  const int status = memberDrives(&list);
  if (status != 0) return status;
  *out = list.getCount();
  return 0;
}

int VdDataQdx::memberPresence(PhysicalDevice* drive, bool* present) {
  std::uint8_t unavailable = 1;
  if (int status = drive->isInfoUnavailable(&unavailable)) return status;
  *present = unavailable == 0;
  if (*present) return 0;
  std::uint16_t id = 0;
  const int status = drive->getDeviceId(&id);
  // The device id read tells the two cases apart. "Device not found" means a missing member:
  // status 0 with present false. Another failure is passed on, and an id that reads well although
  // the information is unavailable gives -1.
  return status == kQdxStatDeviceNotFound ? 0 : (status != 0 ? status : -1);
}

// The size is that of the first member there; a member list, or a member
// there, that cannot be read leaves it unknown: 0 would read as 512 bytes.
int VdDataQdx::getSectorSize(std::uint16_t* out) {
  *out = 0;
  ArrayList<PhysicalDevice*> list(32);
  if (int status = memberDrives(&list)) return status;
  // Missing members are skipped and the first one present decides. If none is present, the call
  // succeeds and leaves 0.
  for (std::uint16_t i = 0; i < list.getCount(); ++i) {
    bool present = false;
    if (int status = memberPresence(list.get(i), &present)) return status;
    if (present) return list.get(i)->getLogicalSectorSize(out);
  }
  return 0;
}

int VdDataQdx::getPhysicalSectorExponent(std::uint16_t* out) {
  ArrayList<PhysicalDevice*> list(32);
  int status = memberDrives(&list);
  if (status != 0) return status;
  *out = 0;
  for (std::uint16_t i = 0; i < list.getCount(); ++i) {
    bool present = false;
    if ((status = memberPresence(list.get(i), &present)) != 0) return status;
    if (!present) continue;
    std::uint8_t exponent = 0;
    if ((status = list.get(i)->getPhysicalSectorExponent(&exponent)) != 0) return status;
    // A 0 does not settle the answer, so the search goes on: exponents 0, 3, 0 give 3. The result
    // is 0 only when no present member reports another value.
    if (exponent != 0) {
      *out = exponent;
      break;
    }
  }
  return 0;
}

int VdDataQdx::allDrivesAreFlashDevices(bool* out) {
  *out = false;
  if (parameters_ == nullptr) {
    if (const int status = loadParameters()) return status;
  }
  ArrayList<PhysicalDevice*> list(32);
  if (const int status = memberDrives(&list)) return status;
  for (std::uint16_t i = 0; i < list.getCount(); ++i) {
    std::uint8_t media = 0;
    if (const int status = list.get(i)->getMediaType(&media)) return status;
    // One drive with another media code settles the answer, and the rest are not read. An empty
    // member list passes the loop and gives true.
    if (media != 2) return 0;
  }
  *out = true;
  return 0;
}

// Adds up the usable blocks of each span. With 2 spans of 4 drives and 1000 blocks per drive,
// level 0 gives 8000, level 1 gives 4000, level 5 gives 6000 and level 6 gives 4000. A span that
// cannot be read stops the sum part-way, so *out counts only with status 0.
int VdDataQdx::getSize(std::uint64_t* out) {
  std::uint8_t depth = 0;
  std::uint8_t perSpan = 0;
  std::uint8_t level = 0;
  std::uint8_t raw = 0;
  int status = getSpanDepth(&depth);
  if (status == 0) status = getDrivesPerSpan(&perSpan);
  if (status == 0) status = getRaidLevel(&level);
  if (status == 0) status = getRawRaidLevel(&raw);
  if (status != 0) return status;
  *out = 0;
  for (std::uint8_t i = 0; i < depth; ++i) {
    std::uint64_t blocks = 0;
    status = getSpanNumBlocks(&blocks, i);
    if (status != 0) return status;
    std::uint64_t n = perSpan;
    switch (level) {
      case 0: *out += n * blocks; break;
      case 1:
        if (raw == 17) {
          Array* array = nullptr;
          ArrayList<PhysicalDevice*>* drives = nullptr;
          // For raw level 17 the drives are counted in the span's array: 3 drives of 1000 blocks
          // give 1500. If the array or its list cannot be read, the drives-per-span value is used.
          // The span itself is not null, since getSpanNumBlocks just succeeded on it.
          if (spans_->get(i)->getArray(&array) == 0 && array->getPhysicalDevices(&drives) == 0) n = drives->getCount();
        }
        *out += n * blocks / 2;
        break;
      // The test keeps the unsigned subtraction from wrapping to a huge count when the drive count
      // is below the parity count.
      case 5: *out += (n >= 1 ? n - 1 : 0) * blocks; break;
      case 6: *out += (n >= 2 ? n - 2 : 0) * blocks; break;
      default: return -1;
    }
  }
  return 0;
}

// Splits the space of the spans into user data and redundancy. For one span of 4 drives with 1000
// blocks each, level 5 gives 3000 and 1000, level 6 gives 2000 and 2000, and level 0 leaves the
// redundancy at 0.
int VdDataQdx::getCapacityBreakdown(std::uint64_t* data, std::uint64_t* redundancy) {
  std::uint8_t depth = 0;
  std::uint8_t perSpan = 0;
  std::uint8_t level = 0;
  int status = getSpanDepth(&depth);
  if (status == 0) status = getDrivesPerSpan(&perSpan);
  if (status == 0) status = getRaidLevel(&level);
  if (status != 0) return status;
  *data = 0;
  *redundancy = 0;
  const std::uint64_t n = perSpan;
  for (std::uint8_t i = 0; i < depth; ++i) {
    std::uint64_t x = 0;
    status = getSpanNumBlocks(&x, i);
    if (status != 0) return status;
    switch (level) {
      case 0: *data += n * x; break;
      case 1:
        *data += n * x / 2;
        *redundancy += n * x / 2;
        break;
      case 5:
        *data += (n >= 1 ? n - 1 : 0) * x;
        *redundancy += x;
        break;
      case 6:
        *data += (n >= 2 ? n - 2 : 0) * x;
        *redundancy += 2 * x;
        break;
      default: return -1;
    }
  }
  return 0;
}

int VdDataQdx::getHealthStatus(std::uint32_t* severity, std::uint32_t* reason) {
  const int status = loadPropertiesRecord();
  if (status != 0) return status;
  *severity = 0;
  // A frozen object with its properties set passes the load without a record being read, so info_
  // can be null here and the state comes from the parameters. States other than 0, 1 and 2 give
  // severity 0 and leave *reason unwritten.
  const std::uint8_t state = info_ != nullptr ? info_->config.parameters.state : parameters_->state;
  if (state == 0) {
    *severity = 3;
    *reason = 4;
  } else if (state == 1 || state == 2) {
    *severity = 1;
    *reason = 5;
  }
  return 0;
}

// Counts from 1 January 2000, 00:00:00, with no time zone applied.
int VdDataQdx::secondsToDateTime(std::uint32_t seconds, VdDateTime* out) {
  std::uint32_t days = seconds / 86400;
  const std::uint32_t rest = seconds % 86400;
  out->hour = static_cast<std::uint8_t>(rest / 3600);
  out->minute = static_cast<std::uint8_t>(rest % 3600 / 60);
  out->second = static_cast<std::uint8_t>(rest % 60);
  auto leap = [](std::uint32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  std::uint32_t year = 2000;
  while (days > 364) {
    const std::uint32_t length = leap(year) ? 366 : 365;
    // Day 365 of a leap year is still inside it: 365 days from the start is 31 December 2000.
    // Without this break the subtraction would wrap below zero. With 366 days the result is 1
    // January 2001.
    if (days < length) break;
    days -= length;
    ++year;
  }
  static const std::uint8_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::uint8_t month = 0;
  // Stops at index 11, so what is left over falls in December and the table is not read past its
  // end.
  while (month < 11) {
    const std::uint32_t length = kMonthDays[month] + (month == 1 && leap(year) ? 1 : 0);
    if (days < length) break;
    days -= length;
    ++month;
  }
  out->year = static_cast<std::uint16_t>(year);
  out->month = static_cast<std::uint8_t>(month + 1);
  out->day = static_cast<std::uint8_t>(days + 1);
  return 0;
}

int VdDataQdx::getCreationDateTime(std::string* date, std::string* time) {
  const int status = fetchVdInfo();
  if (status != 0) return status;
  // The creation time is four bytes, highest first, at offset 16 of the page data. Bytes 00 01 51
  // 80 are 86400 seconds, giving "02-01-2000" and "12:00:00 AM".
  const std::uint8_t* raw = info_->vpd83 + 16;
  const std::uint32_t seconds = (std::uint32_t{raw[0]} << 24) | (std::uint32_t{raw[1]} << 16) |
                                (std::uint32_t{raw[2]} << 8) | raw[3];
  // A top byte of 0xFF means no usable time, which is still a success with "N/A" in both texts. A
  // value of 0 returns -1 and leaves both strings as they were.
  if ((seconds >> 24) == 0xFF) {
    *date = "N/A";
    *time = "N/A";
    return 0;
  }
  if (seconds == 0) return -1;
  VdDateTime parts;
  if (int converted = secondsToDateTime(seconds, &parts)) return converted;
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", parts.day, parts.month, parts.year);
  *date = text;
  // Hours 0 and 12 both show as 12, told apart by AM and PM; hour 15 becomes 03 PM.
  const int hour12 = parts.hour % 12 == 0 ? 12 : parts.hour % 12;
  std::snprintf(text, sizeof text, "%02d:%02d:%02d %2s", hour12, parts.minute, parts.second,
                parts.hour > 11 ? "PM" : "AM");
  *time = text;
  return 0;
}
