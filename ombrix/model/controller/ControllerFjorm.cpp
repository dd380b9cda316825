#include "ombrix/model/controller/ControllerFjorm.h"

#include <cstring>

#include "ombrix/mgmt/core/CmlAdapterPolicies.h"
#include "ombrix/mgmt/core/CmlControllerLimits.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"

namespace {

constexpr int kInvalidOperation = 24;
constexpr int kMaxConnections = 128;

std::string linkLimitText(uint8_t limit) {
  switch (limit) {
    case 0:
      return "Auto";
    case 1:
      return "1.5 Gbps";
    case 2:
      return "3.0 Gbps";
    default:
      return "N/A";
  }
}

}  // namespace

ControllerFjorm::ControllerFjorm(const std::string& name, int number, CmlAddress address)
    : ControllerGastel(name, number, address) {
  uint32_t code = 0;
  if (CmlGetControllerGeneration(address, &code) != 0)
    throw ControllerUnread(lastApiError(), "The firmware compatibility of /" + name + " could not be read");
  if (code == 8 || code == 10) generation = static_cast<int>(code);
}

ControllerFjorm::ControllerFjorm(const std::string& name, int number, CmlAddress address, HandBuilt, int code)
    : ControllerGastel(name, number, address, HandBuilt{}) {
  if (code == 8 || code == 10) generation = code;
}

int ControllerFjorm::setIgnoreFuaWrite(std::stringstream&, const std::string&) {
  throwCliError(kInvalidOperation);
}
std::string ControllerFjorm::getIgnoreFuaWriteText() { return "Not Supported"; }
int ControllerFjorm::setCacheOnDegrade(const std::string&) { throwCliError(kInvalidOperation); }
std::string ControllerFjorm::getCacheOnDegradeText() { return "Not Supported"; }

int ControllerFjorm::count(int (*read)(CmlAddress, uint32_t*)) {
  uint32_t value = 0;
  if (read(address, &value) != 0) {
    printReadFailed();
    throwLibraryError();
  }
  return static_cast<int32_t>(value);
}

int ControllerFjorm::getMaxConnections() { return kMaxConnections; }
int ControllerFjorm::getUnitLimit() { return count(CmlGetUnitLimit); }
int ControllerFjorm::getMaxUnits() { return count(CmlGetUnitLimitForDisplay); }
int ControllerFjorm::getMaxDrives() { return count(CmlGetMaxDriveCount); }
int ControllerFjorm::getMaxActiveUnits() { return count(CmlGetMaxUnitCount); }
int ControllerFjorm::getMaxDrivesPerUnit() { return count(CmlGetMaxCreateDriveCount); }
int ControllerFjorm::getControllerPhyCount() { return count(CmlGetControllerPhyCount); }
int ControllerFjorm::getActiveDriveCount() { return count(CmlGetActiveDriveCount); }

std::string ControllerFjorm::getSasEnclosureLinkLimitText() {
  return linkLimitText(static_cast<uint8_t>(countByte(CmlGetSasEnclosureLinkLimit)));
}

std::string ControllerFjorm::getSataEnclosureLinkLimitText() {
  return linkLimitText(static_cast<uint8_t>(countByte(CmlGetSataEnclosureLinkLimit)));
}

int ControllerFjorm::countByte(int (*read)(CmlAddress, uint8_t*)) {
  uint8_t value = 0;
  if (read(address, &value) != 0) {
    printReadFailed();
    throwLibraryError();
  }
  return value;
}

int ControllerFjorm::getActiveUnitCount() {
  CmlAddressList128 list;
  std::memset(&list, 0, sizeof list);
  if (CmlGetUnitList(address, &list) != 0) {
    printReadFailed();
    throwLibraryError();
  }
  const uint32_t entries = list.count < 128 ? list.count : 128;
  int active = 0;
  for (uint32_t i = 0; i < entries; ++i) {
    uint32_t type = 0;
    if (CmlGetUnitType(list.entry[i], &type) != 0) {
      printReadFailed();
      throwLibraryError();
    }
    const int code = static_cast<int32_t>(type);
    if (code != LogicalDisk::kTypeNone && code != LogicalDisk::kTypeDrive &&
        code != LogicalDisk::kTypeSpare)
      ++active;
  }
  return active;
}
