// quendixkl's drive operations of the model, forwarded to the drive data.
#include "model/element/PdData.h"
#include "model/element/PhysicalDevice.h"

int PhysicalDevice::isNotConfigurable(std::uint8_t* out) { return pdData_->isNotConfigurable(out); }
int PhysicalDevice::getVendorId(std::string* out) { return pdData_->getVendorId(out); }
int PhysicalDevice::getPortText(std::string* out) { return pdData_->getPortText(out); }
int PhysicalDevice::makeJbod() { return pdData_->makeJbod(); }
