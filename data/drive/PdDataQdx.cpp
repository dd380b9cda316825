/*
 * Answers questions about one physical drive from firmware records that are read when first needed
 * and then kept. Most methods first make sure that the drive's info record is there, then pick a
 * field or bit from it; a failed read is passed on as its status, or as 0 by the methods that
 * return a plain flag. Permissions come from two places, a separately queried word and the one
 * inside the info record. Connector, enclosure and array questions go on to the adapter, the
 * manager and the objects of other drives. The object owns its records and frees them at its end.
 */
#include "data/drive/PdDataQdx.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "model/element/Adapter.h"
#include "model/element/Array.h"
#include "model/controller/Controller.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/element/DiskGroup.h"
#include "cli/services/KemError.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"
#include "qdx/QdxPdRecords.h"
#include "qdx/QdxStatus.h"

namespace {

constexpr std::uint32_t kOpPdInfo = 0x02020000;
constexpr std::uint32_t kOpPdSecondaryInfo = 0x02020100;
constexpr std::uint32_t kOpPdAllowedOps = 0x020A0000;
// Masks for ddfFlags. The member bit is the one isInVirtualDrive tests, and findDrivePosition uses
// it to judge a search that found nothing.
constexpr std::uint8_t kDdfMember = 0x02;
constexpr std::uint8_t kDdfForeign = 0x10;

// The interface code is in the upper four bits: 0x30 gives 3.
std::uint8_t interfaceOf(const VZ_PD_INFO* info) { return static_cast<std::uint8_t>(info->ddfInterface >> 4); }

}  // namespace

PdIdQdx::~PdIdQdx() = default;

PdDataQdx::PdDataQdx(Controller* controller, PdIdQdx* id) : PdData(controller, id), pdId_(id) {}

PdDataQdx::~PdDataQdx() {
  // The records were allocated as byte arrays, so they have to be freed as such.
  delete[] reinterpret_cast<std::uint8_t*>(info_);
  delete[] reinterpret_cast<std::uint8_t*>(secondary_);
}

// Loads the info record once. Nearly every method calls this before it touches info_, which is
// null until a read or a copy has succeeded.
int PdDataQdx::fetchPdInfo() {
  if (pdId_ == nullptr) return -1;
  if (info_ != nullptr) return 0;
  // A read that failed is the answer for the object's life, as a record
  // read is: a second read would let another answer stand in its place.
  if (infoStatus_ != 0) return infoStatus_;
  auto* buffer = new (std::nothrow) std::uint8_t[sizeof(VZ_PD_INFO)]();
  // A failed allocation is not remembered in infoStatus_, so a later call tries again.
  if (buffer == nullptr) return -1;
  DcmdQdxDpParams read(kOpPdInfo, pdId_->getDeviceId(), 0, 0, buffer, sizeof(VZ_PD_INFO));
  const int status = controller_->execute(&read);
  if (status != 0) {
    delete[] buffer;
    infoStatus_ = status;
    return status;
  }
  // The record is kept only after the command succeeded, so a non-null info_ means a complete
  // read.
  info_ = reinterpret_cast<VZ_PD_INFO*>(buffer);
  return 0;
}

// Gives this object its own copies of another drive object's records, so each object can free what
// it holds. Records already here stay. The source's info record is read if need be, but its
// secondary record is copied only if it was read before.
int PdDataQdx::copyRecordsOf(PdDataQdx& source) {
  const int status = source.fetchPdInfo();
  if (status != 0) return status;
  auto copyOf = [](const void* record, std::size_t size) {
    auto* bytes = new (std::nothrow) std::uint8_t[size];
    if (bytes != nullptr) std::memcpy(bytes, record, size);
    return bytes;
  };
  if (info_ == nullptr) {
    info_ = reinterpret_cast<VZ_PD_INFO*>(copyOf(source.info_, sizeof(VZ_PD_INFO)));
    // Clears the status of an earlier failed read, as there is a record now.
    if (info_ != nullptr) infoStatus_ = 0;
  }
  if (secondary_ == nullptr && source.secondary_ != nullptr)
    secondary_ = reinterpret_cast<QdxPdSecondaryInfo*>(copyOf(source.secondary_, sizeof(QdxPdSecondaryInfo)));
  // A secondary record that could not be copied is no failure: it stays null, and
  // fetchPdSecondaryInfo reads it when asked.
  return info_ != nullptr ? 0 : -1;
}

// As fetchPdInfo, but a failed command is not remembered, so the next call asks the firmware
// again.
int PdDataQdx::fetchPdSecondaryInfo() {
  if (pdId_ == nullptr) return -1;
  if (secondary_ != nullptr) return 0;
  auto* buffer = new (std::nothrow) std::uint8_t[sizeof(QdxPdSecondaryInfo)]();
  if (buffer == nullptr) return -1;
  DcmdQdxDpParams read(kOpPdSecondaryInfo, pdId_->getDeviceId(), 0, 0, buffer, sizeof(QdxPdSecondaryInfo));
  const int status = controller_->execute(&read);
  if (status != 0) {
    delete[] buffer;
    return status;
  }
  secondary_ = reinterpret_cast<QdxPdSecondaryInfo*>(buffer);
  return 0;
}

// A missing manager, a failed lookup and a null adapter all become -1, so a caller that gets 0 can
// use the adapter without a null check.
int PdDataQdx::getAdapter(Adapter** out) {
  *out = nullptr;
  RaidManager* manager = RaidManager::getInstance(controller_);
  Adapter* adapter = nullptr;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  *out = adapter;
  return 0;
}

// Fills allowedOps_ and tells through granted whether the controller offers that word at all. With
// granted 0 the status is still 0 but allowedOps_ has not been read, so callers must look at
// granted before they trust a bit.
int PdDataQdx::queryAllowedOps(std::uint8_t* granted) {
  Adapter* adapter = nullptr;
  if (getAdapter(&adapter) != 0) return -1;
  int status = adapter->isAllowedOperationsSupported(granted);
  if (status != 0 || *granted == 0) return status;
  // The word is read once and kept, as the drive's other records are.
  if (allowedOpsRead_) return 0;
  allowedOps_ = 0;
  std::uint16_t deviceId = 0;
  // The id comes from the info record, so a failed record read also ends the query.
  status = getDeviceId(&deviceId);
  if (status != 0) return status;
  DcmdQdxDpParams query(kOpPdAllowedOps, deviceId, 0, 0, &allowedOps_, sizeof allowedOps_);
  status = controller_->execute(&query);
  // Nothing a failed command may have left in the word can pass for a permission.
  if (status != 0) allowedOps_ = 0;
  // Set on success alone, so a failed query is repeated at the next call.
  allowedOpsRead_ = status == 0;
  return status;
}

// A failed query reads as no health data; use readSsdHealthInfo where the two must be told apart.
std::uint8_t PdDataQdx::hasSsdHealthInfo() {
  std::uint8_t has = 0;
  return readSsdHealthInfo(&has) == 0 ? has : 0;
}

int PdDataQdx::readSsdHealthInfo(std::uint8_t* out) {
  *out = 0;
  std::uint8_t granted = 0;
  if (const int status = queryAllowedOps(&granted)) return status;
  *out = granted != 0 && (allowedOps_ & (1u << 26)) != 0 ? 1 : 0;
  return 0;
}

// Answers one bit of the queried word. On a controller without that word each operation counts as
// allowed. With the word 0x20, bit 5 gives 1 and bit 4 gives 0.
int PdDataQdx::allowedOp(std::uint8_t* out, int bit) {
  std::uint8_t granted = 0;
  const int status = queryAllowedOps(&granted);
  if (status != 0) return status;
  *out = granted == 0 ? 1 : static_cast<std::uint8_t>((allowedOps_ >> bit) & 1);
  return 0;
}

// Takes the bit from the word inside the info record, which is not allowedOps_, and does not ask
// whether the controller supports the query.
int PdDataQdx::recordAllowedOp(std::uint8_t* out, int bit) {
  const int status = fetchPdInfo();
  if (status != 0) return status;
  *out = static_cast<std::uint8_t>((info_->allowedOps >> bit) & 1);
  return 0;
}

// Each getter made by this macro loads the record first and leaves out untouched when that fails.
// The expression is evaluated after the load, so it may use info_ freely.
#define PD_FIELD_GETTER(name, type, expr) \
  int PdDataQdx::name(type* out) {        \
    const int status = fetchPdInfo();     \
    if (status != 0) return status;       \
    *out = static_cast<type>(expr);       \
    return 0;                             \
  }

// Some getters derive their value. A user data block size of 0 is answered as 512. The device
// reference has the sequence number in its upper half: id 0x0010 with sequence 2 gives 0x00020010.
// A hot spare candidate must pass all five tests, among them firmware state 0 and none of the
// ddfFlags bits 1 to 4 set.
PD_FIELD_GETTER(getEnclosureIndex, std::uint8_t, info_->enclosureIndex)
PD_FIELD_GETTER(getEnclosureDeviceId, std::uint16_t, info_->enclosureDeviceId)
PD_FIELD_GETTER(getSlotNumber, std::uint8_t, info_->slotNumber)
PD_FIELD_GETTER(getSequenceNumber, std::uint16_t, info_->sequenceNumber)
PD_FIELD_GETTER(getDeviceId, std::uint16_t, info_->deviceId)
PD_FIELD_GETTER(getMediaErrorCount, std::uint32_t, info_->mediaErrorCount)
PD_FIELD_GETTER(getOtherErrorCount, std::uint32_t, info_->otherErrorCount)
PD_FIELD_GETTER(getPredictiveFailureCount, std::uint32_t, info_->predictiveFailureCount)
PD_FIELD_GETTER(getLastPredictiveFailureSeq, std::uint32_t, info_->lastPredictiveFailureSeq)
PD_FIELD_GETTER(getRawSize, std::uint64_t, info_->rawSize)
PD_FIELD_GETTER(getNonCoercedSize, std::uint64_t, info_->nonCoercedSize)
PD_FIELD_GETTER(getCoercedSize, std::uint64_t, info_->coercedSize)
PD_FIELD_GETTER(getFirmwareState, std::uint16_t, info_->firmwareState)
PD_FIELD_GETTER(getScsiDeviceType, std::uint8_t, info_->scsiDeviceType)
PD_FIELD_GETTER(getInterfaceType, std::uint8_t, interfaceOf(info_))
PD_FIELD_GETTER(getMediaType, std::uint8_t, info_->mediaType)
PD_FIELD_GETTER(getLogicalSectorSize, std::uint16_t, info_->userDataBlockSize != 0 ? info_->userDataBlockSize : 512)
PD_FIELD_GETTER(getPhysicalSectorExponent, std::uint8_t, info_->physicalSectorExponent)
PD_FIELD_GETTER(getDeviceSpeed, std::uint8_t, info_->deviceSpeed)
PD_FIELD_GETTER(getLinkSpeed, std::uint8_t, info_->linkSpeed)
PD_FIELD_GETTER(getNotCertified, std::uint8_t, info_->notCertified)
PD_FIELD_GETTER(getNotSupported, std::uint8_t, info_->notSupported)
PD_FIELD_GETTER(isForeign, std::uint8_t, (info_->ddfFlags & kDdfForeign) != 0)
PD_FIELD_GETTER(getDeviceRef, std::uint32_t, info_->deviceId | (std::uint32_t{info_->sequenceNumber} << 16))
PD_FIELD_GETTER(getPowerState, std::uint8_t, info_->powerState)
PD_FIELD_GETTER(getTransportReady, std::uint8_t, info_->transportReady)
PD_FIELD_GETTER(isFdeCapable, std::uint8_t, (info_->securityFlags >> 0) & 1)
PD_FIELD_GETTER(isSecured, std::uint8_t, (info_->securityFlags >> 2) & 1)
PD_FIELD_GETTER(isLocked, std::uint8_t, (info_->securityFlags >> 3) & 1)
PD_FIELD_GETTER(isSecureEraseCapable, std::uint8_t, (info_->securityFlags >> 4) & 1)
PD_FIELD_GETTER(needsKeyManagerAttention, std::uint8_t, (info_->securityFlags >> 5) & 1)
PD_FIELD_GETTER(isBehindSataBridge, std::uint8_t, info_->bridgePresent != 0)
PD_FIELD_GETTER(isPiCapable, std::uint16_t, (info_->properties >> 4) & 1)
PD_FIELD_GETTER(getPiType, std::uint16_t, info_->properties & 7)
PD_FIELD_GETTER(getTemperature, std::uint8_t, info_->temperature)
PD_FIELD_GETTER(getWidePortCapable, std::uint8_t, (info_->pathFlags >> 7) & 1)
PD_FIELD_GETTER(getInterfaceTypeCode, std::uint8_t, info_->interfaceType)
PD_FIELD_GETTER(isRecordOpBit5Set, std::uint8_t, (info_->allowedOps >> 5) & 1)
PD_FIELD_GETTER(isAttentionState, std::uint8_t,
                (info_->ddfFlags & kDdfForeign) != 0 || info_->firmwareState == 0x01 || info_->firmwareState == 0x10 ||
                    info_->firmwareState == 0x11 || info_->firmwareState == 0x14 || info_->firmwareState == 0x20)
PD_FIELD_GETTER(canBeHotSpare, std::uint8_t,
                info_->notSupported == 0 && info_->firmwareState == 0 && (info_->ddfFlags & 0x1E) == 0 &&
                    info_->transportReady == 0 && info_->scsiDeviceType == 0)

#undef PD_FIELD_GETTER

int PdDataQdx::getSasAddresses(const std::uint64_t** out) {
  // The answer points into the kept record, so it is valid only while this object lives.
  const int status = fetchPdInfo();
  if (status != 0) return status;
  *out = info_->sasAddress;
  return 0;
}

// Points into the kept record as well; the caller must not free it.
int PdDataQdx::getInquiryData(const std::uint8_t** out) {
  const int status = fetchPdInfo();
  if (status != 0) return status;
  *out = info_->inquiryData;
  return 0;
}

int PdDataQdx::getConnectorIndexes(std::uint8_t* path0, std::uint8_t* path1) {
  const int status = fetchPdInfo();
  if (status != 0) return status;
  *path0 = info_->connectorIndex[0];
  *path1 = info_->connectorIndex[1];
  return 0;
}

// The caller's buffer must hold a whole VZ_PD_INFO.
int PdDataQdx::copyPdInfo(void* out512) {
  const int status = fetchPdInfo();
  if (status != 0) return status;
  std::memcpy(out512, info_, sizeof(VZ_PD_INFO));
  return 0;
}

// The one-line flags from here on answer 0 when the record cannot be read, so 0 means either a
// clear bit or no answer.
std::uint8_t PdDataQdx::isWidePortCapable() { return fetchPdInfo() == 0 ? (info_->pathFlags >> 7) & 1 : 0; }
std::uint8_t PdDataQdx::isForeignFlagSet() { return fetchPdInfo() == 0 && (info_->ddfFlags & kDdfForeign) != 0; }
std::uint8_t PdDataQdx::isCommissionedSpare() { return fetchPdInfo() == 0 ? (info_->properties >> 7) & 1 : 0; }
std::uint8_t PdDataQdx::isEmergencySpare() { return fetchPdInfo() == 0 ? info_->properties2 & 1 : 0; }
std::uint8_t PdDataQdx::isGlobalSpare() { return fetchPdInfo() == 0 ? (info_->ddfFlags >> 2) & 1 : 0; }
std::uint8_t PdDataQdx::isDedicatedSpare() { return fetchPdInfo() == 0 ? (info_->ddfFlags >> 3) & 1 : 0; }
std::uint8_t PdDataQdx::isInVirtualDrive() { return fetchPdInfo() == 0 ? (info_->ddfFlags >> 1) & 1 : 0; }

std::uint8_t PdDataQdx::isForeignImportable() {
  return fetchPdInfo() == 0 && isForeignFlagSet() != 0 && (allowedOps_ & (1u << 13)) == 0 ? 1 : 0;
}

int PdDataQdx::isRecordOpBit27Set() {
  const int status = fetchPdInfo();
  return status == 0 ? static_cast<int>((info_->allowedOps >> 27) & 1) : status;
}

// Asks the manager about the enclosure named in the drive's record. Only a byte of 0xFF gives 1; a
// failure on the way gives 0.
std::uint8_t PdDataQdx::isEnclosureByteUnset() {
  if (fetchPdInfo() != 0) return 0;
  RaidManager* manager = RaidManager::getInstance(controller_);
  std::uint8_t value = 0;
  if (manager == nullptr || manager->getEnclosureInfoByte(info_->enclosureDeviceId, &value) != 0) return 0;
  return value == 0xFF ? 1 : 0;
}

// A drive the firmware does not find is a valid answer here: out is 1, the status 0 and the last
// error is cleared. Other failures also set out to 1 but return their status.
int PdDataQdx::isInfoUnavailable(std::uint8_t* out) {
  const int status = fetchPdInfo();
  *out = status != 0 ? 1 : 0;
  if (status != kQdxStatDeviceNotFound) return status;
  KemError::setLastError(0);
  return 0;
}

int PdDataQdx::getPartnerDrive(PhysicalDevice** out) {
  const int status = fetchPdInfo();
  if (status != 0) return status;
  RaidManager* manager = RaidManager::getInstance(controller_);
  // 0xFFFF stands for no partner, so there is no drive to look up.
  if (manager == nullptr || info_->partnerDeviceId == 0xFFFF) return -1;
  *out = manager->getPdByDeviceId(info_->partnerDeviceId);
  return 0;
}

int PdDataQdx::getLinkedEnclosureDeviceId(std::uint16_t* out) {
  const int status = fetchPdInfo();
  if (status != 0) return status;
  Adapter* adapter = nullptr;
  std::uint8_t multipath = 0;
  if (getAdapter(&adapter) != 0) return -1;
  // No multipath: no linked enclosure (-1); a support that cannot be read
  // is that read's status.
  if (const int read = adapter->isMultipathSupported(&multipath)) return read;
  if (multipath != 1) return -1;
  *out = info_->linkedEnclosureDeviceId;
  return 0;
}

// The override is kept beside the record: getFirmwareState goes on answering the state the
// firmware reported.
int PdDataQdx::setStateOverride(std::uint16_t state) {
  stateOverride_ = state;
  return 0;
}

int PdDataQdx::getStateOverride(std::uint16_t* out) {
  *out = stateOverride_;
  return 0;
}

std::uint8_t PdDataQdx::hasOutdatedData() { return outdated_; }

// Only sets the mark; the kept records are neither dropped nor read again.
int PdDataQdx::markOutdatedData() {
  outdated_ = 1;
  return 0;
}

// These permissions are bits 0 to 12 of the queried word and so follow the rule of allowedOp for
// controllers without it.
int PdDataQdx::isMakeOnlineAllowed(std::uint8_t* out) { return allowedOp(out, 0); }
int PdDataQdx::isMakeOfflineAllowed(std::uint8_t* out) { return allowedOp(out, 1); }
int PdDataQdx::isAllowedOpBit2Set(std::uint8_t* out) { return allowedOp(out, 2); }
int PdDataQdx::isAllowedOpBit3Set(std::uint8_t* out) { return allowedOp(out, 3); }
int PdDataQdx::isMakeGoodAllowed(std::uint8_t* out) { return allowedOp(out, 4); }
int PdDataQdx::isMakeSpareAllowed(std::uint8_t* out) { return allowedOp(out, 5); }
int PdDataQdx::isRemoveSpareAllowed(std::uint8_t* out) { return allowedOp(out, 6); }
int PdDataQdx::isReplaceMissingAllowed(std::uint8_t* out) { return allowedOp(out, 7); }
int PdDataQdx::isMarkMissingAllowed(std::uint8_t* out) { return allowedOp(out, 8); }
int PdDataQdx::isStartRebuildAllowed(std::uint8_t* out) { return allowedOp(out, 9); }
int PdDataQdx::isStopRebuildAllowed(std::uint8_t* out) { return allowedOp(out, 10); }
int PdDataQdx::isLocateAllowed(std::uint8_t* out) { return allowedOp(out, 11); }
int PdDataQdx::isClearAllowed(std::uint8_t* out) { return allowedOp(out, 12); }

// These come from the word in the info record, where a clear bit means no on every controller.
int PdDataQdx::isStartCopybackAllowed(std::uint8_t* out) { return recordAllowedOp(out, 14); }
int PdDataQdx::isStopCopybackAllowed(std::uint8_t* out) { return recordAllowedOp(out, 15); }
int PdDataQdx::needsForcedErase(std::uint8_t* out) { return recordAllowedOp(out, 17); }
int PdDataQdx::isMakeJbodAllowed(std::uint8_t* out) { return recordAllowedOp(out, 18); }
int PdDataQdx::isSecureJbodAllowed(std::uint8_t* out) { return recordAllowedOp(out, 28); }
int PdDataQdx::isRebuildSuspendAllowed(std::uint8_t* out) { return recordAllowedOp(out, 20); }
int PdDataQdx::isRebuildResumeAllowed(std::uint8_t* out) { return recordAllowedOp(out, 21); }
int PdDataQdx::isCopybackSuspendAllowed(std::uint8_t* out) { return recordAllowedOp(out, 22); }
int PdDataQdx::isCopybackResumeAllowed(std::uint8_t* out) { return recordAllowedOp(out, 23); }

int PdDataQdx::isMicrocodeUpdateBlocked(std::uint8_t* out) {
  std::uint8_t granted = 0;
  const int status = queryAllowedOps(&granted);
  // The bit is taken directly because 1 means blocked here: through allowedOp, a controller
  // without the word would answer 1 and so block each update.
  if (status == 0) *out = static_cast<std::uint8_t>((allowedOps_ >> 16) & 1);
  return status;
}

// A word the firmware could not be asked for allows nothing: an erase is
// never started on a failed read.
std::uint8_t PdDataQdx::isEraseAllowed() {
  std::uint8_t allowed = 0;
  return isEraseAllowed(&allowed) == 0 ? allowed : 0;
}

int PdDataQdx::isEraseAllowed(std::uint8_t* out) { return allowedOp(out, 24); }

// As for starting an erase, a failed query answers 0.
std::uint8_t PdDataQdx::isStopEraseAllowed() {
  std::uint8_t allowed = 0;
  return isStopEraseAllowed(&allowed) == 0 ? allowed : 0;
}

int PdDataQdx::isStopEraseAllowed(std::uint8_t* out) { return allowedOp(out, 25); }

int PdDataQdx::getSecondaryInfoFlag(std::uint8_t* out) {
  const int status = fetchPdSecondaryInfo();
  if (status != 0) return status;
  *out = (secondary_->ssdFlags >> 2) & 1;
  return 0;
}

int PdDataQdx::getModelDigit(std::uint8_t* out) {
  const int status = fetchPdInfo();
  if (status != 0) return status;
  // The product text is 16 bytes without a terminator; the 17th byte stays zero and ends it for
  // strlen.
  char product[17] = {};
  std::memcpy(product, info_->inquiryData + 16, 16);
  const std::size_t length = std::strlen(product);
  for (std::size_t i = 0; i < length; ++i) {
    // The wanted character is the third after a hyphen, so three more must follow. In "AB-123" the
    // hyphen is at 2, four characters remain counting it, and the '3' at 5 gives 3.
    if (product[i] == '-' && length - i >= 4) {
      *out = static_cast<std::uint8_t>(product[i + 3] - '0');
      return 0;
    }
  }
  return -1;
}

// Rates the drive as 0, 1 (a warning threshold reached) or 3 (a critical one reached, or a failing
// state). The tests run in a fixed order and each may raise the level but not lower it. The reason
// is written for level 3 alone, and a later test replaces an earlier one: life left (11) over
// temperature (12) over firmware state (13). The level is written at the very end, so it is unset
// when a status other than 0 returns.
int PdDataQdx::getHealthStatus(std::uint32_t* lifeLeft, std::uint32_t* level, std::uint8_t* locked,
                               std::uint32_t* reason) {
  int status = fetchPdInfo();
  if (status != 0) return status;
  std::uint32_t health = 0;
  if (info_->firmwareState == 0x10 || info_->firmwareState == 0x11) {
    *reason = 13;
    health = 3;
  }
  // Health data is judged from the drive's own allowed-operations word,
  // read here when no earlier query of this drive has read it; an unread
  // word is a failure, not a drive without health data.
  std::uint8_t granted = 0;
  status = queryAllowedOps(&granted);
  if (status != 0) return status;
  // 61 is the answer for a drive without health data; the interface and media test below uses it
  // too.
  if (granted == 0 || (allowedOps_ & (1u << 26)) == 0) return 61;
  const std::uint8_t interfaceType = interfaceOf(info_);
  if ((interfaceType != 2 && interfaceType != 3) || (info_->mediaType != 1 && info_->mediaType != 2)) return 61;
  status = fetchPdSecondaryInfo();
  if (status != 0) return status;
  *lifeLeft = secondary_->lifeLeft;
  *locked = (secondary_->ssdFlags >> 1) & 1;
  // With warning at 60 and critical at 75, a temperature of 70 gives level 1 and 75 gives level 3.
  // The check for 3 keeps a warning from lowering a level set before.
  if (info_->temperature >= secondary_->tempCriticalThreshold) {
    *reason = 12;
    health = 3;
  } else if (info_->temperature >= secondary_->tempWarningThreshold && health != 3) {
    health = 1;
  }
  // Here the low value is the bad one. With 8 left, an error limit of 5 and a warning limit of 10,
  // the first test fails and the second gives level 1.
  if (secondary_->lifeLeftError >= secondary_->lifeLeft) {
    *reason = 11;
    health = 3;
  } else if (secondary_->lifeLeftWarning >= secondary_->lifeLeft && health != 3) {
    health = 1;
  }
  *level = health;
  return 0;
}

// Tells whether the connector of the drive's enclosure is one the controller has. No enclosure
// (0xFFFF) gives 0, and a device that is its own enclosure gives 1 without a lookup.
int PdDataQdx::isEnclosureConnectorValid(std::uint8_t* valid) {
  if (const int read = fetchPdInfo(); read != 0) return read;
  if (info_->enclosureDeviceId == 0xFFFF || info_->enclosureDeviceId == info_->deviceId) {
    *valid = info_->enclosureDeviceId == 0xFFFF ? 0 : 1;
    return 0;
  }
  // Where the controller does not enumerate its enclosures or the
  // enclosure is not known (-1), the connector is not judged and counts as
  // valid; a read that failed on the way is no answer.
  std::uint8_t index = 0xFF;
  // Force must be 1 here: with 0, enclosureAttribute would call this method again without end. The
  // index starts as 0xFF because the lookup can succeed without writing it, and 0xFF is below no
  // 8-bit count, so it ends as not valid.
  if (const int read = enclosureAttribute(EnclosureAttribute::kConnectorIndex, 1, &index, nullptr); read != 0) {
    if (read != -1) return read;
    *valid = 1;
    return 0;
  }
  Adapter* adapter = nullptr;
  std::uint8_t count = 0;
  if (const int read = getAdapter(&adapter); read != 0) return read;
  if (const int read = adapter->getConnectorCount(&count); read != 0) return read;
  *valid = index < count ? 1 : 0;
  return 0;
}

// Finds the position, connector index or connector name of the drive's enclosure. A drive hands
// the question to the object of its enclosure device, which answers from its own record. Force 1
// skips the validity check. The position and index go to byteOut and the name to nameOut, so the
// other pointer may be null.
int PdDataQdx::enclosureAttribute(EnclosureAttribute what, std::uint8_t force, std::uint8_t* byteOut,
                                  std::string* nameOut) {
  if (force != 1) {
    std::uint8_t valid = 0;
    if (const int read = isEnclosureConnectorValid(&valid); read != 0) return read;
    if (valid != 1) return -1;
  }
  RaidManager* manager = RaidManager::getInstance(controller_);
  Adapter* adapter = nullptr;
  std::uint8_t enumeration = 0;
  if (manager == nullptr) return -1;
  if (const int read = getAdapter(&adapter); read != 0) return read;
  if (const int read = adapter->isEnclosureEnumerationSupported(&enumeration); read != 0) return read;
  // Without enclosure enumeration the answer is -1, which isEnclosureConnectorValid tells apart
  // from a failed read.
  if (enumeration != 1) return -1;
  if (const int read = fetchPdInfo(); read != 0) return read;
  if (info_->enclosureDeviceId != info_->deviceId) {
    // The enclosure's own entry knows its position and connector.
    PhysicalDevice* enclosure = manager->getPdByDeviceId(info_->enclosureDeviceId);
    if (enclosure == nullptr || enclosure == static_cast<void*>(nullptr)) return -1;
    auto* enclosureData = dynamic_cast<PdDataQdx*>(enclosure->getData());
    // An object that finds itself here would ask itself forever.
    if (enclosureData == nullptr || enclosureData == this) return -1;
    // The enclosure's record read failing is told by its status.
    return enclosureData->enclosureAttribute(what, 1, byteOut, nameOut);
  }
  if (what == EnclosureAttribute::kPosition) {
    *byteOut = info_->enclosurePosition;
    return 0;
  }
  std::uint8_t index = 0xFF;
  // At most two paths are looked at, whatever count the record gives.
  const std::uint8_t paths = std::min<std::uint8_t>(info_->pathCount, 2);
  for (std::uint8_t i = 0; i < paths; ++i) {
    // A path whose bit in pathFlags is set is passed over, as is one without a connector. With
    // flags 0x01 path 0 is skipped and the connector of path 1 is taken.
    if ((info_->pathFlags & (1u << i)) == 0 && info_->connectorIndex[i] != 0xFF) {
      index = info_->connectorIndex[i];
      break;
    }
  }
  if (what == EnclosureAttribute::kConnectorIndex) {
    // Without a usable path the result is still 0 and byteOut keeps its value, so callers preset
    // it to 0xFF to notice.
    if (index != 0xFF) *byteOut = index;
    return 0;
  }
  // A name needs some connector. With multipath the first index that is not 0xFF is taken, this
  // time whatever its path flag says; otherwise connector 0 is used.
  if (index == 0xFF) {
    std::uint8_t multipath = 0;
    if (const int read = adapter->isMultipathSupported(&multipath)) return read;
    if (multipath != 0) {
      index = info_->connectorIndex[0] != 0xFF ? info_->connectorIndex[0]
                                               : (info_->connectorIndex[1] != 0xFF ? info_->connectorIndex[1] : 0);
    } else {
      index = 0;
    }
  }
  std::string* name = nullptr;
  // The name handed back belongs to this method, so it is deleted on both ways out; deleting null
  // does nothing.
  if (const int read = adapter->getConnectorName(index, &name); read != 0 || name == nullptr) {
    delete name;
    return read != 0 ? read : -1;
  }
  *nameOut = *name;
  delete name;
  return 0;
}

int PdDataQdx::getEnclosurePosition(std::uint8_t* out, std::uint8_t force) {
  return enclosureAttribute(EnclosureAttribute::kPosition, force, out, nullptr);
}

int PdDataQdx::getEnclosureConnectorIndex(std::uint8_t* out, std::uint8_t force) {
  return enclosureAttribute(EnclosureAttribute::kConnectorIndex, force, out, nullptr);
}

// The name lookup writes nameOut alone, so no byte output is needed.
int PdDataQdx::getEnclosureConnectorName(std::string* out, std::uint8_t force) {
  return enclosureAttribute(EnclosureAttribute::kConnectorName, force, nullptr, out);
}

// The connector's validity is asked by the index lookup (force 0).
int PdDataQdx::getEnclosureConnectorByte(std::uint8_t* out) {
  std::uint8_t index = 0xFF;
  if (const int read = enclosureAttribute(EnclosureAttribute::kConnectorIndex, 0, &index, nullptr); read != 0)
    return read;
  Adapter* adapter = nullptr;
  if (const int read = getAdapter(&adapter); read != 0) return read;
  return adapter->getConnectorEntryByte8(index, out);
}

int PdDataQdx::getAtaIdentifyText(char* out, std::uint8_t* length) {
  std::uint8_t identify[512] = {};
  const int status = getAtaIdentifyData(identify);
  if (status != 0) return status;
  std::size_t at = 0;
  // Byte ranges of the ATA serial number, model number and firmware revision, in the order they
  // are put out: 20 + 40 + 8 = 68 characters.
  const std::pair<int, int> ranges[] = {{20, 40}, {54, 94}, {46, 54}};
  for (const auto& range : ranges) {
    for (int i = range.first; i < range.second; i += 2) {
      // ATA texts hold two characters per 16-bit word with the second one first, so each pair is
      // swapped. The output must have room for 68 characters and gets no terminator.
      out[at++] = static_cast<char>(identify[i + 1]);
      out[at++] = static_cast<char>(identify[i]);
    }
  }
  *length = 68;
  return 0;
}

// The designator of each descriptor is copied only within the descriptor
// and the 128-byte page, and the text only within the caller's buffer.
std::uint8_t PdDataQdx::getWwnText(char* out, std::size_t size) {
  if (out == nullptr || size == 0) return 0;
  // New text goes behind what the buffer already holds, so the caller must pass a terminated
  // string, if only an empty one. A buffer without a terminator is started afresh.
  std::size_t used = strnlen(out, size);
  if (used >= size) {
    used = 0;
    out[0] = '\0';
  }
  if (fetchPdInfo() != 0) return 0;
  std::uint8_t page[128];
  // The two 64-byte parts of the record are joined so that a descriptor may run across their
  // border.
  std::memcpy(page, info_->deviceIdentification, 64);
  std::memcpy(page + 64, info_->deviceIdentificationExt, 64);
  std::uint8_t lastLength = 0;
  if (info_->interfaceType == 2) {
    // Byte 3 is the low byte of the page length; the descriptors start behind the 4-byte page
    // header.
    int remaining = page[3];
    std::size_t at = 4;
    while (remaining > 0 && at + 4 <= sizeof page) {
      const std::uint8_t length = page[at + 3];
      lastLength = length;
      // A descriptor is a 4-byte header plus its designator, so both the rest and the position
      // move by length + 4, even for a length of 0.
      remaining -= length + 4;
      // Type 8 is the SCSI name string. The copy starts 8 bytes in, past the descriptor header and
      // the first four characters, which hold a prefix such as "naa.". A length of 20 thus leaves
      // 16 characters.
      if ((page[at + 1] & 0x0F) == 8 && length > 4) {
        const std::size_t from = at + 8;
        std::size_t count = length - 4;
        count = std::min(count, sizeof page - std::min(from, sizeof page));
        // One byte is held back for the terminator. As used stays below size, the subtraction
        // cannot wrap.
        count = std::min(count, size - 1 - used);
        std::memcpy(out + used, page + from, count);
        used += count;
        out[used] = '\0';
      }
      at += std::size_t{length} + 4;
    }
  } else if (info_->interfaceType == 3) {
    // Writes the eight bytes behind the page header and the first descriptor header as 16 hex
    // digits. It stops when two digits and the terminator no longer fit.
    for (int i = 8; i < 16 && used + 2 < size; ++i) {
      used += static_cast<std::size_t>(std::snprintf(out + used, size - used, "%x%x", page[i] >> 4, page[i] & 0x0F));
    }
  }
  // This is the length byte of the last descriptor walked, not the number of characters written;
  // for interface type 3 it is 0.
  return lastLength;
}

// When nothing matches, the outputs get the counters as the walks left
// them: the number of drive groups, of the last group's arrays and of the
// last array's drives.
int PdDataQdx::findDrivePosition(std::uint8_t* driveGroup, std::uint8_t* span, std::uint8_t* arm, std::uint8_t* exact,
                                 bool* found) {
  *found = false;
  // The search walks groups, their arrays and the arrays' drives, and the three loop counters
  // become group, span and arm. A drive that is third in the second array of group 1 gives 1, 1
  // and 2.
  RaidManager* manager = RaidManager::getInstance(controller_);
  if (manager == nullptr) return -1;
  Adapter* adapter = nullptr;
  int status = getAdapter(&adapter);
  if (status == 0) status = fetchPdInfo();
  if (status != 0) return status;
  std::uint8_t uneven = 0;
  // A support that cannot be read counts as not there, so span and arm are then given as exact.
  if (adapter->isUnevenSpanSupported(&uneven) != 0) uneven = 0;
  // Positions count the groups as this build numbers them.
  ArrayList<DiskGroup*> numbered(4);
  status = manager->getNumberedDiskGroups(&numbered);
  if (status != 0) return status;
  ArrayList<DiskGroup*>* groups = &numbered;
  std::uint8_t exactFlag = 1;
  // The count and level are kept outside the walk: an array without a virtual drive is judged by
  // the values of the array before it.
  std::uint16_t vdDriveCount = 0;
  std::uint8_t raidLevel = 0;
  std::uint16_t i = 0;
  std::uint16_t j = 0;
  std::uint16_t k = 0;
  bool match = false;
  // One group's arrays and drives; the status of a read that failed.
  auto walkGroup = [&](DiskGroup* group) {
    ArrayList<Array*>* arrays = nullptr;
    int read = group != nullptr ? group->getArrays(&arrays) : -1;
    if (read != 0) return read;
    if (arrays == nullptr) return -1;
    // The counters belong to the outer method, so their values are still there after the walk.
    for (j = 0; j < arrays->getCount() && !match; ++j) {
      Array* array = arrays->get(j);
      if (array == nullptr) return -1;
      // An array the configuration does not hold (a span's missing array)
      // holds no drive.
      std::uint8_t missing = 0;
      if ((read = array->isMissing(&missing)) != 0) return read;
      // The counter still moves on, so the arrays behind a missing one keep their span numbers.
      if (missing != 0) continue;
      // The drive count and level decide whether span and arm are exact. An
      // array holding no virtual drive has no list (-1).
      ArrayList<VirtualDisk*>* vds = nullptr;
      if (array->getVirtualDisks(&vds) == 0 && vds != nullptr && vds->getCount() > 0) {
        // The first virtual drive of the array speaks for its level and drive count.
        VirtualDisk* vd = vds->get(0);
        if (vd == nullptr) return -1;
        if ((read = vd->getRaidLevel(&raidLevel)) != 0) return read;
        const auto* id = dynamic_cast<const VdId*>(vd->getId());
        ArrayList<PhysicalDevice*> members(32);
        if (id != nullptr && (read = manager->getPdsOfVd(&members, static_cast<std::uint8_t>(id->getTargetId()))) != 0)
          return read;
        if (members.getCount() > 0) vdDriveCount = members.getCount();
      }
      // On a controller with uneven spans, level 1 over more than two drives, say six, has no
      // exact span and arm. The flag is not set back by later arrays.
      if (uneven != 0 && vdDriveCount > 2 && raidLevel == 1) exactFlag = 0;
      ArrayList<PhysicalDevice*>* drives = nullptr;
      if ((read = array->getPhysicalDevices(&drives)) != 0) return read;
      if (drives == nullptr) return -1;
      for (k = 0; k < drives->getCount(); ++k) {
        // A member that cannot be read (the row of a missing drive) is not
        // this drive, whose record is held; the rows keep their places.
        std::uint16_t id = 0;
        if (drives->get(k)->getDeviceId(&id) == 0 && id == info_->deviceId) {
          match = true;
          break;
        }
      }
      // Leaves before the counter moves on, so j stays at the array that holds the drive.
      if (match) break;
    }
    return 0;
  };
  // A group that cannot be walked whole leaves the drive's place unknown
  // only when no later group holds it (a drive is in one group at most)
  // and its own record says it is an array member; the group's number
  // stays its own. The first such read is kept.
  int unwalked = 0;
  for (i = 0; i < groups->getCount(); ++i) {
    const int read = walkGroup(groups->get(i));
    // The walk goes on after a failure, since a later group may still hold the drive.
    if (read != 0 && unwalked == 0) unwalked = read;
    if (match) break;
  }
  // A drive that is no array member was not going to be found, so the failed walk does not matter
  // and the answer is simply not found.
  if (!match && (info_->ddfFlags & kDdfMember) == 0) unwalked = 0;
  // Without the group walked past, whether span and arm are exact (which
  // any earlier array decides) cannot be told either.
  if (unwalked != 0 && (!match || (exact != nullptr && uneven != 0))) return unwalked;
  *driveGroup = static_cast<std::uint8_t>(i);
  // Otherwise span and arm are left untouched, so a caller must look at exact before using them.
  if (exactFlag == 1) {
    *span = static_cast<std::uint8_t>(j);
    *arm = static_cast<std::uint8_t>(k);
  }
  if (exact != nullptr) *exact = exactFlag;
  *found = match;
  return 0;
}

// Appends the names of the connectors through which a port is reached and, unless enclosureFlag is
// 1, the number of lanes or phys that lead there. Two connectors C0 and C1 with eight phys turn an
// empty text into "C0 & C1 x8".
int PdDataQdx::getConnectorNameText(std::uint8_t portNumber, std::string* text, std::uint8_t enclosureFlag) {
  Adapter* adapter = nullptr;
  int status = getAdapter(&adapter);
  if (status != 0) return status;
  // A name is made of what was read: the drive's record, the controller's
  // connector list and its phy (or lane) list; one that cannot be read
  // fails the name rather than leave its connectors out of it.
  status = fetchPdInfo();
  if (status != 0) return status;
  std::uint8_t connectorCount = 0;
  status = adapter->getConnectorCount(&connectorCount);
  if (status != 0) return status;
  // The connectors seen, each once; 0xFF marks a free place.
  std::uint8_t distinct[8];
  std::memset(distinct, 0xFF, sizeof distinct);
  std::uint32_t matches = 0;
  // No more places are used than the controller has connectors, and never more than the array
  // holds.
  const std::uint8_t places = std::min<std::uint8_t>(connectorCount, 8);
  auto note = [&](std::uint8_t connector) {
    // Counted before the search for a duplicate, so each lane or phy adds to the number even when
    // its connector is already noted.
    ++matches;
    for (std::uint8_t i = 0; i < places; ++i) {
      if (distinct[i] == connector) return;
      if (distinct[i] == 0xFF) {
        distinct[i] = connector;
        return;
      }
    }
  };
  if (info_->interfaceType == 5) {
    std::uint8_t lanes[392] = {};
    status = adapter->getLaneInfo(lanes);
    if (status != 0) return status;
    {
      std::uint32_t count;
      std::memcpy(&count, lanes, 4);
      // The lane data has its count in front and 16-byte entries from byte 8, so the buffer holds
      // (392 - 8) / 16 = 24 at most; a larger count must not lead past it.
      count = std::min<std::uint32_t>(count, (sizeof lanes - 8) / 16);
      for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = lanes + 8 + 16 * i;
        // Byte 13 has a flag in bit 7 and the port number in bits 1 to 6. The value 0x86 has the
        // flag set and gives (0x86 >> 1) & 0x3F = 3.
        if ((entry[13] & 0x80) != 0 && ((entry[13] >> 1) & 0x3F) == portNumber) note(entry[11]);
      }
    }
  } else {
    std::uint32_t phys = 0;
    status = adapter->getPhyCount(&phys);
    if (status != 0) return status;
    for (std::uint32_t phy = 0; phy < phys; ++phy) {
      std::uint32_t attached = 0;
      std::uint32_t deviceIndex = 0;
      std::uint8_t connector = 0;
      // The order matters: the device index is asked for attached phys alone, and the connector
      // only once the port matches.
      if (adapter->isPhyAttached(phy, &attached) == 0 && attached != 0 &&
          adapter->getPhyAttachedDeviceIndex(phy, &deviceIndex) == 0 && deviceIndex == portNumber &&
          adapter->getPhyConnectorIndex(phy, &connector) == 0)
        note(connector);
    }
  }
  // Free places sort behind every connector seen.
  std::sort(std::begin(distinct), std::end(distinct));
  for (const std::uint8_t connector : distinct) {
    if (connector == 0xFF) break;
    std::string* owned = nullptr;
    // A connector without a readable name is left out of the text, though its lanes stay in the
    // count.
    if (adapter->getConnectorName(connector, &owned) != 0 || owned == nullptr) {
      delete owned;
      continue;
    }
    const std::string name = *owned;
    delete owned;
    // The first name stands alone and later ones follow an "& ". A name the text already begins
    // with is not added again, which also covers text the caller passed in.
    if (text->empty()) {
      *text += name + " ";
    } else if (text->compare(0, name.size(), name) != 0) {
      *text += "& " + name + " ";
    }
  }
  if (enclosureFlag != 1 && matches > 0 && !text->empty()) {
    // Each name ends in a blank; the last one is removed because the count brings its own. With
    // enclosureFlag 1 the blank stays.
    text->pop_back();
    *text += " x" + std::to_string(matches);
  }
  return 0;
}

