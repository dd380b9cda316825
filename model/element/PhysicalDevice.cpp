#include "model/element/PhysicalDevice.h"

#include <cstring>

#include "model/element/PdData.h"
#include "model/element/Spare.h"

PdData::~PdData() = default;

PhysicalDevice::PhysicalDevice(PdData* data, Controller* controller)
    : RaidElement(data, controller), pdData_(data) {}

PhysicalDevice::~PhysicalDevice() = default;

RaidElement* PhysicalDevice::create(RaidElementData* data, Controller* controller) {
  auto* pdData = dynamic_cast<PdData*>(data);
  return pdData != nullptr ? new PhysicalDevice(pdData, controller) : nullptr;
}

std::string PhysicalDevice::toString() {
  std::string text = pdData_->printLegacyPdInfo();
  text += spare_ != nullptr ? spare_->toString() : std::string("\n");
  return text;
}

int PhysicalDevice::getRecordText(std::string* out) {
  const int status = pdData_->getLegacyPdInfoText(out);
  *out += spare_ != nullptr ? spare_->toString() : std::string("\n");
  return status;
}

int PhysicalDevice::showDriveTableRow(json::Object& row) { return pdData_->showDriveTableRow(row); }
std::string PhysicalDevice::getDriveTableLegend() { return pdData_->getDriveTableLegend(); }
int PhysicalDevice::printPdDetails(json::Object& response) { return pdData_->printPdDetails(response); }
int PhysicalDevice::showHealthInfo(json::Object& response) { return pdData_->showHealthInfo(response); }
int PhysicalDevice::collectEventLogs(json::Object& response, const std::string& prefix) {
  return pdData_->collectEventLogs(response, prefix);
}
int PhysicalDevice::readRawPhysicalPage(std::uint64_t pageAddress, const std::string& file, json::Object& response) {
  return pdData_->runSsdDiagnostics(static_cast<std::uint32_t>(pageAddress), static_cast<std::uint32_t>(pageAddress >> 32),
                                    file, response);
}
int PhysicalDevice::getSmartData(void* buffer, std::uint32_t length) { return pdData_->readSmartDataBlock(buffer, length); }
int PhysicalDevice::getFirmwareStateText(std::string* out) {
  const int status = pdData_->getFirmwareStateText(out);
  *out += "\n";
  return status;
}
int PhysicalDevice::getSecurityAndSpeedText(std::string* out) {
  const int status = pdData_->getSecurityAndSpeedText(out);
  *out += "\n";
  return status;
}
int PhysicalDevice::hasPartitions() { return pdData_->hasPartitions(); }
int PhysicalDevice::readPartitions(int* found) { return pdData_->readPartitions(found); }
int PhysicalDevice::getOemEnclosureInfo(std::uint8_t* found, std::uint8_t* fruPartNumber8, std::uint8_t* bytes3,
                                        std::uint8_t* serialNumber8, std::uint8_t* esmSerial6, std::uint8_t* zoning4) {
  return pdData_->getOemEnclosureInfo(found, fruPartNumber8, bytes3, serialNumber8, esmSerial6, zoning4);
}
int PhysicalDevice::reportPhyErrorLog(std::uint64_t sasAddress, std::uint8_t phy, void** out) {
  return pdData_->readExpanderPhyErrorLog(sasAddress, phy, out);
}

int PhysicalDevice::setArray(Array* array) {
  array_ = array;
  return 0;
}

int PhysicalDevice::getArray(Array** out) const {
  *out = array_;
  return 0;
}

int PhysicalDevice::setSpare(Spare* spare) {
  spare_ = spare;
  return 0;
}

int PhysicalDevice::showSpareInfo(json::Object& out) {
  return spare_ != nullptr ? spare_->showSpareInfo(out) : 0;
}

// The data slot at this place reads a mode page; callers of this operation
// want the inquiry data, so it is copied from the drive's record.
int PhysicalDevice::getInquiryData(void* out36) {
  const std::uint8_t* inquiry = nullptr;
  const int status = pdData_->getInquiryData(&inquiry);
  if (status != 0) return status;
  std::memcpy(out36, inquiry, 36);
  return 0;
}

int PhysicalDevice::getHealthStatus(std::uint32_t* lifeLeft, std::uint32_t* level, std::uint8_t* locked, std::uint32_t* reason) { return pdData_->getHealthStatus(lifeLeft, level, locked, reason); }
int PhysicalDevice::getModelDigit(std::uint8_t* out) { return pdData_->getModelDigit(out); }
int PhysicalDevice::setFirmwareState(std::uint16_t state) { return pdData_->setFirmwareState(state); }
int PhysicalDevice::getEnclosureIndex(std::uint8_t* out) { return pdData_->getEnclosureIndex(out); }
int PhysicalDevice::getEnclosureDeviceId(std::uint16_t* out) { return pdData_->getEnclosureDeviceId(out); }
int PhysicalDevice::getSlotNumber(std::uint8_t* out) { return pdData_->getSlotNumber(out); }
int PhysicalDevice::getSequenceNumber(std::uint16_t* out) { return pdData_->getSequenceNumber(out); }
int PhysicalDevice::getDeviceId(std::uint16_t* out) { return pdData_->getDeviceId(out); }
int PhysicalDevice::getEnclosurePosition(std::uint8_t* out, std::uint8_t force) { return pdData_->getEnclosurePosition(out, force); }
int PhysicalDevice::getEnclosureConnectorIndex(std::uint8_t* out, std::uint8_t force) { return pdData_->getEnclosureConnectorIndex(out, force); }
int PhysicalDevice::getEnclosureConnectorName(std::string* out, std::uint8_t force) { return pdData_->getEnclosureConnectorName(out, force); }
int PhysicalDevice::hasValidEnclosureConnector(std::uint8_t* valid) { return pdData_->isEnclosureConnectorValid(valid); }
std::uint8_t PhysicalDevice::isEnclosureInfoUnset() { return pdData_->isEnclosureByteUnset(); }
std::uint8_t PhysicalDevice::isWidePortCapable() { return pdData_->isWidePortCapable(); }
int PhysicalDevice::getMediaErrorCount(std::uint32_t* out) { return pdData_->getMediaErrorCount(out); }
int PhysicalDevice::getOtherErrorCount(std::uint32_t* out) { return pdData_->getOtherErrorCount(out); }
int PhysicalDevice::getPredFailCount(std::uint32_t* out) { return pdData_->getPredictiveFailureCount(out); }
int PhysicalDevice::getLastPredFailEventSeqNum(std::uint32_t* out) { return pdData_->getLastPredictiveFailureSeq(out); }
int PhysicalDevice::getRawSize(std::uint64_t* out) { return pdData_->getRawSize(out); }
int PhysicalDevice::getNonCoercedSize(std::uint64_t* out) { return pdData_->getNonCoercedSize(out); }
int PhysicalDevice::getCoercedSize(std::uint64_t* out) { return pdData_->getCoercedSize(out); }
int PhysicalDevice::getFirmwareState(std::uint16_t* out) { return pdData_->getFirmwareState(out); }
int PhysicalDevice::getSasAddresses(const std::uint64_t** out) { return pdData_->getSasAddresses(out); }
int PhysicalDevice::getInquiryDataPtr(const std::uint8_t** out) { return pdData_->getInquiryData(out); }
int PhysicalDevice::getSecurityKeyId(std::string* out) { return pdData_->getSecurityKeyId(out); }
int PhysicalDevice::startRebuild() { return pdData_->startRebuild(); }
int PhysicalDevice::stopRebuild() { return pdData_->stopRebuild(); }
int PhysicalDevice::startClear() { return pdData_->startClear(); }
int PhysicalDevice::stopClear() { return pdData_->stopClear(); }
int PhysicalDevice::startLocate(std::uint16_t argument) { return pdData_->startLocate(argument); }
int PhysicalDevice::stopLocate() { return pdData_->stopLocate(); }
int PhysicalDevice::spinUpForConfiguration() { return pdData_->spinUpForConfiguration(); }
int PhysicalDevice::reservedOperation() { return pdData_->reservedOperation(); }
int PhysicalDevice::markMissing() { return pdData_->markMissing(); }
int PhysicalDevice::spinDown() { return pdData_->spinDown(); }
int PhysicalDevice::spinUp() { return pdData_->spinUp(); }
int PhysicalDevice::getOperationProgress(void* out32) { return pdData_->getOperationProgress(out32); }
int PhysicalDevice::getDpmStatistics(std::uint8_t type, void* out56) { return pdData_->getDpmStatHeader(type, out56); }
int PhysicalDevice::getDpmHistogram(std::uint8_t type, void* out) { return pdData_->getDpmStatData(type, out); }
int PhysicalDevice::getScsiDeviceType(std::uint8_t* out) { return pdData_->getScsiDeviceType(out); }
int PhysicalDevice::getAtaIdentifyData(void* out512) { return pdData_->getAtaIdentifyData(out512); }
int PhysicalDevice::isInfoUnavailable(std::uint8_t* out) { return pdData_->isInfoUnavailable(out); }
int PhysicalDevice::getInterfaceType(std::uint8_t* out) { return pdData_->getInterfaceType(out); }
int PhysicalDevice::getMediaType(std::uint8_t* out) { return pdData_->getMediaType(out); }
int PhysicalDevice::getLogicalSectorSize(std::uint16_t* out) { return pdData_->getLogicalSectorSize(out); }
int PhysicalDevice::getPhysicalSectorExponent(std::uint8_t* out) { return pdData_->getPhysicalSectorExponent(out); }
int PhysicalDevice::getDeviceSpeed(std::uint8_t* out) { return pdData_->getDeviceSpeed(out); }
int PhysicalDevice::getLinkedDevice(PhysicalDevice** out) { return pdData_->getPartnerDrive(out); }
int PhysicalDevice::getLinkSpeed(std::uint8_t* out) { return pdData_->getLinkSpeed(out); }
int PhysicalDevice::getInfoByte371(std::uint8_t* out) { return pdData_->getNotCertified(out); }
int PhysicalDevice::getNotSupportedFlag(std::uint8_t* out) { return pdData_->getNotSupported(out); }
int PhysicalDevice::removeHotSpare() { return pdData_->removeHotSpare(); }
int PhysicalDevice::makeHotSpare(ArrayList<Array*>* arrays, std::uint8_t revertible, std::uint8_t enclosureAffinity) { return pdData_->makeHotSpare(arrays, revertible, enclosureAffinity); }
int PhysicalDevice::canBeHotSpare(std::uint8_t* out) { return pdData_->canBeHotSpare(out); }
int PhysicalDevice::isForeign(std::uint8_t* out) { return pdData_->isForeign(out); }
int PhysicalDevice::isMakeOnlineAllowed(std::uint8_t* out) { return pdData_->isMakeOnlineAllowed(out); }
int PhysicalDevice::isMakeOfflineAllowed(std::uint8_t* out) { return pdData_->isMakeOfflineAllowed(out); }
int PhysicalDevice::isMakeFailedAllowed(std::uint8_t* out) { return pdData_->isAllowedOpBit2Set(out); }
int PhysicalDevice::isMakeBadAllowed(std::uint8_t* out) { return pdData_->isAllowedOpBit3Set(out); }
int PhysicalDevice::isMakeUnconfiguredAllowed(std::uint8_t* out) { return pdData_->isMakeGoodAllowed(out); }
int PhysicalDevice::isMakeSpareAllowed(std::uint8_t* out) { return pdData_->isMakeSpareAllowed(out); }
int PhysicalDevice::isRemoveSpareAllowed(std::uint8_t* out) { return pdData_->isRemoveSpareAllowed(out); }
int PhysicalDevice::isReplaceMissingAllowed(std::uint8_t* out) { return pdData_->isReplaceMissingAllowed(out); }
int PhysicalDevice::isMarkMissingAllowed(std::uint8_t* out) { return pdData_->isMarkMissingAllowed(out); }
int PhysicalDevice::isStartRebuildAllowed(std::uint8_t* out) { return pdData_->isStartRebuildAllowed(out); }
int PhysicalDevice::isStopRebuildAllowed(std::uint8_t* out) { return pdData_->isStopRebuildAllowed(out); }
int PhysicalDevice::isLocateAllowed(std::uint8_t* out) { return pdData_->isLocateAllowed(out); }
int PhysicalDevice::isClearAllowed(std::uint8_t* out) { return pdData_->isClearAllowed(out); }
int PhysicalDevice::setConfiguredState(std::uint16_t state) { return pdData_->setStateOverride(state); }
int PhysicalDevice::getConfiguredState(std::uint16_t* out) { return pdData_->getStateOverride(out); }
std::uint8_t PhysicalDevice::isConfigSequenceZero() { return pdData_->hasOutdatedData(); }
std::uint8_t PhysicalDevice::isForeignDrive() { return pdData_->isForeignFlagSet(); }
int PhysicalDevice::markConfigSequenceZero() { return pdData_->markOutdatedData(); }
std::uint8_t PhysicalDevice::getInfoFlag408Bit7() { return pdData_->isCommissionedSpare(); }
std::uint8_t PhysicalDevice::getInfoFlag409Bit0() { return pdData_->isEmergencySpare(); }
std::uint8_t PhysicalDevice::isForeignImportable() { return pdData_->isForeignImportable(); }
int PhysicalDevice::getLinkedEnclosureDeviceId(std::uint16_t* out) { return pdData_->getLinkedEnclosureDeviceId(out); }
int PhysicalDevice::startCopyback(PhysicalDevice* target) { return pdData_->startCopyback(target); }
int PhysicalDevice::stopCopyback() { return pdData_->stopCopyback(); }
int PhysicalDevice::getDeviceIdWord(std::uint32_t* out) { return pdData_->getDeviceRef(out); }
int PhysicalDevice::isStartCopybackAllowed(std::uint8_t* out) { return pdData_->isStartCopybackAllowed(out); }
int PhysicalDevice::isStopCopybackAllowed(std::uint8_t* out) { return pdData_->isStopCopybackAllowed(out); }
int PhysicalDevice::needsForcedErase(std::uint8_t* out) { return pdData_->needsForcedErase(out); }
int PhysicalDevice::isMakeJbodAllowed(std::uint8_t* out) { return pdData_->isMakeJbodAllowed(out); }
int PhysicalDevice::getInfoFlag363Bit4(std::uint8_t* out) { return pdData_->isSecureJbodAllowed(out); }
int PhysicalDevice::enableJbodSecurity() { return pdData_->secureJbod(); }
int PhysicalDevice::forcedSecureErase() { return pdData_->forcedSecureErase(); }
int PhysicalDevice::isMicrocodeUpdateBlocked(std::uint8_t* out) { return pdData_->isMicrocodeUpdateBlocked(out); }
int PhysicalDevice::getPowerState(std::uint8_t* out) { return pdData_->getPowerState(out); }
int PhysicalDevice::isSecurityCapable(std::uint8_t* out) { return pdData_->isFdeCapable(out); }
int PhysicalDevice::isSecured(std::uint8_t* out) { return pdData_->isSecured(out); }
int PhysicalDevice::isSecureEraseCapable(std::uint8_t* out) { return pdData_->isSecureEraseCapable(out); }
int PhysicalDevice::isLocked(std::uint8_t* out) { return pdData_->isLocked(out); }
int PhysicalDevice::secureErase() { return pdData_->secureErase(); }
int PhysicalDevice::isBehindSataBridge(std::uint8_t* out) { return pdData_->isBehindSataBridge(out); }
int PhysicalDevice::getEnclosureConnectorText(std::uint8_t* out) { return pdData_->getEnclosureConnectorByte(out); }
int PhysicalDevice::isEmulated(std::uint8_t* out) { return pdData_->needsKeyManagerAttention(out); }
int PhysicalDevice::isPiCapable(std::uint16_t* out) { return pdData_->isPiCapable(out); }
int PhysicalDevice::getSecondaryInfoFlag(std::uint8_t* out) { return pdData_->getSecondaryInfoFlag(out); }
int PhysicalDevice::getPiType(std::uint16_t* out) { return pdData_->getPiType(out); }
int PhysicalDevice::getDpmResponseTimes(void* out152) { return pdData_->getDpmHistogram(out152); }
int PhysicalDevice::getWearLevel(std::uint8_t* out) { return pdData_->getTemperature(out); }
int PhysicalDevice::getWidePortCapable(std::uint8_t* out) { return pdData_->getWidePortCapable(out); }
std::uint8_t PhysicalDevice::isEraseAllowed() { return pdData_->isEraseAllowed(); }
int PhysicalDevice::isEraseAllowed(std::uint8_t* out) { return pdData_->isEraseAllowed(out); }
int PhysicalDevice::startErase(std::uint8_t mode, std::uint8_t patternA, std::uint8_t patternB) { return pdData_->startErase(mode, patternA, patternB); }
std::uint8_t PhysicalDevice::isStopEraseAllowed() { return pdData_->isStopEraseAllowed(); }
int PhysicalDevice::isStopEraseAllowed(std::uint8_t* out) { return pdData_->isStopEraseAllowed(out); }
int PhysicalDevice::stopErase() { return pdData_->stopErase(); }
int PhysicalDevice::isRebuildSuspendAllowed(std::uint8_t* out) { return pdData_->isRebuildSuspendAllowed(out); }
int PhysicalDevice::isRebuildResumeAllowed(std::uint8_t* out) { return pdData_->isRebuildResumeAllowed(out); }
int PhysicalDevice::suspendRebuild() { return pdData_->suspendRebuild(); }
int PhysicalDevice::resumeRebuild() { return pdData_->resumeRebuild(); }
int PhysicalDevice::isCopybackSuspendAllowed(std::uint8_t* out) { return pdData_->isCopybackSuspendAllowed(out); }
int PhysicalDevice::isCopybackResumeAllowed(std::uint8_t* out) { return pdData_->isCopybackResumeAllowed(out); }
int PhysicalDevice::suspendCopyback() { return pdData_->suspendCopyback(); }
int PhysicalDevice::resumeCopyback() { return pdData_->resumeCopyback(); }
int PhysicalDevice::getVendorSpecificInfo(std::uint8_t* found, std::uint8_t* out12) { return pdData_->getOemFruText(found, out12); }
int PhysicalDevice::getInfoFlag363Bit3() { return pdData_->isRecordOpBit27Set(); }
int PhysicalDevice::isDisabledForRemoval(std::uint8_t* out) { return pdData_->getTransportReady(out); }
int PhysicalDevice::needsAttention(std::uint8_t* out) { return pdData_->isAttentionState(out); }
std::uint8_t PhysicalDevice::isGlobalHotSpare() { return pdData_->isGlobalSpare(); }
std::uint8_t PhysicalDevice::isHotSpare() { return pdData_->isDedicatedSpare(); }
int PhysicalDevice::replaceMissing(std::uint16_t arrayRef, std::uint16_t row) { return pdData_->replaceMissing(arrayRef, row); }
std::uint8_t PhysicalDevice::isInVd() { return pdData_->isInVirtualDrive(); }
int PhysicalDevice::getInfoByte401(std::uint8_t* out) { return pdData_->getInterfaceTypeCode(out); }
int PhysicalDevice::getInfoFlag360Bit5(std::uint8_t* out) { return pdData_->isRecordOpBit5Set(out); }
int PhysicalDevice::getPathCounts(std::uint8_t* path0, std::uint8_t* path1) { return pdData_->getConnectorIndexes(path0, path1); }
int PhysicalDevice::copyInfo(void* out512) { return pdData_->copyPdInfo(out512); }
int PhysicalDevice::getPhyErrorCounters(std::uint8_t** out) { return pdData_->readPhyErrorCounters(out); }
int PhysicalDevice::getEnclosureSlotInfo(std::uint64_t sasAddress, std::uint8_t phy, void** out) { return pdData_->readExpanderPhyErrorLog(sasAddress, phy, out); }
int PhysicalDevice::getEnclosureElementStatus(void* buffer, std::uint16_t targetDeviceId) { return pdData_->readEnclosureElementStatus(buffer, targetDeviceId); }
int PhysicalDevice::resetPhyErrorCounters() { return pdData_->resetPhyErrorCounters(); }
