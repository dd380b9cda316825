#include "Adapter.h"

#include "AdapterData.h"
#include "PhysicalDevice.h"
#include "VdIdQdx.h"
#include "RaidManager.h"
#include "VirtualDisk.h"

AdapterData::~AdapterData() = default;

Adapter::Adapter(AdapterData* data, Controller* controller) : RaidElement(data, controller), adapterData_(data) {}

Adapter::~Adapter() = default;

RaidElement* Adapter::create(RaidElementData* data, Controller* controller) {
  auto* adapterData = dynamic_cast<AdapterData*>(data);
  return adapterData != nullptr ? new Adapter(adapterData, controller) : nullptr;
}

std::string Adapter::toString() { return adapterData_->toString(); }

int Adapter::isRevertibleHotSpareSupported(std::uint16_t* out) { return adapterData_->isRevertibleHotSpareSupported(out); }
int Adapter::getPdMixSupportBit6(std::uint8_t* out) { return adapterData_->getPdMixSupportBit6(out); }
int Adapter::getPdMixSupportBit5(std::uint8_t* out) { return adapterData_->getPdMixSupportBit5(out); }
int Adapter::getPdMixSupportBit3(std::uint8_t* out) { return adapterData_->getPdMixSupportBit3(out); }
int Adapter::getRaidLevelMaskBit8(std::uint8_t* out) { return adapterData_->getRaidLevelMaskBit8(out); }
int Adapter::getMaxLdCount(std::uint8_t* out) { return adapterData_->getMaxVdCount(out); }
int Adapter::isAllowedOperationsSupported(std::uint8_t* out) { return adapterData_->isAllowedOperationsSupported(out); }
int Adapter::isEnhancedForeignImportSupported(std::uint8_t* out) {
  return adapterData_->isEnhancedForeignImportSupported(out);
}
int Adapter::isEnclosureEnumerationSupported(std::uint8_t* out) {
  return adapterData_->isEnclosureEnumerationSupported(out);
}
int Adapter::isMultipathSupported(std::uint8_t* out) { return adapterData_->isMultipathSupported(out); }
int Adapter::getConnectorCount(std::uint8_t* out) { return adapterData_->getConnectorCount(out); }
int Adapter::getConnectorEntryByte8(std::uint8_t index, std::uint8_t* out) {
  return adapterData_->getConnectorEntryByte8(index, out);
}
int Adapter::getConnectorName(std::uint8_t index, std::string** out) { return adapterData_->getConnectorName(index, out); }
int Adapter::getPhyCount(std::uint32_t* out) { return adapterData_->getPhyCount(out); }
int Adapter::getPhyAttachedDeviceIndex(std::uint32_t index, std::uint32_t* out) {
  return adapterData_->getPhyAttachedDeviceIndex(index, out);
}
int Adapter::isPhyAttached(std::uint32_t index, std::uint32_t* out) { return adapterData_->isPhyAttached(index, out); }
int Adapter::getPhyConnectorIndex(std::uint32_t index, std::uint8_t* out) {
  return adapterData_->getPhyConnectorIndex(index, out);
}
int Adapter::getLaneInfo(void* out392) { return adapterData_->getLaneConfig(out392); }
int Adapter::getMaxVdsPerArray(std::uint8_t* out) { return adapterData_->getMaxVdsPerArray(out); }
int Adapter::getBatteryState(std::uint32_t* out) { return adapterData_->getBatteryState(out); }
int Adapter::getMaxSscSize(std::uint16_t* out) { return adapterData_->getMaxSscSize(out); }
int Adapter::getCurrentSscSize(std::uint16_t* out) { return adapterData_->getCurrentSscSize(out); }
int Adapter::isUnevenSpanSupported(std::uint8_t* out) { return adapterData_->isUnevenSpanSupported(out); }
int Adapter::isDffSupported() { return adapterData_->isDffSupported(); }
int Adapter::isDriveHealthSupported() { return adapterData_->isDriveHealthSupported(); }
int Adapter::isExtEnclosureSupported() { return adapterData_->isExtEnclosureSupported(); }
int Adapter::isCtrlInfoExtendedSupported() { return adapterData_->isCtrlInfoExtendedSupported(); }

int Adapter::getSscCapacityState(std::uint8_t* available, std::uint8_t* full) {
  *available = 0;
  *full = 0;
  std::uint16_t maximum = 0;
  std::uint16_t current = 0;
  getMaxSscSize(&maximum);
  getCurrentSscSize(&current);
  if (maximum != 0 && maximum >= current) {
    *available = 1;
    if (current == maximum) *full = 1;
  }
  return 0;
}

int Adapter::getBootDrive(PhysicalDevice** out) {
  std::uint16_t deviceId = 0;
  const int status = adapterData_->getBootDriveDeviceId(&deviceId);
  if (status != 0) return status;
  if (deviceId == 0xFFFF) return 0;
  RaidManager* manager = RaidManager::getInstance(controller_);
  ArrayList<PhysicalDevice*>* drives = nullptr;
  if (manager == nullptr || manager->getAllPds(&drives) != 0 || drives == nullptr) return -1;
  for (std::uint16_t i = 0; i < drives->getCount(); ++i) {
    std::uint16_t id = 0;
    if (drives->get(i)->getDeviceId(&id) == 0 && id == deviceId) {
      *out = drives->get(i);
      break;
    }
  }
  return 0;
}

int Adapter::getBootVd(VirtualDisk** out) {
  VdIdQdx* bootId = nullptr;
  const int status = adapterData_->getBootVdId(&bootId);
  if (status != 0 || bootId == nullptr) return status;
  RaidManager* manager = RaidManager::getInstance(controller_);
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (manager == nullptr || manager->getVirtualDisks(&vds) != 0 || vds == nullptr) {
    delete bootId;
    return -1;
  }
  for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
    const RaidElementId* id = vds->get(i)->getId();
    if (id == nullptr) break;
    if (bootId->equals(id)) {
      *out = vds->get(i);
      break;
    }
  }
  delete bootId;
  return 0;
}
