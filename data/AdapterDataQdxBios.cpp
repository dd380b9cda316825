// AdapterDataQdx: the BIOS data record (QdxBiosData) - boot device, BIOS
// switches, boot mode and key-management flags. Setters change the kept
// record and mark it changed; commitBiosData writes it with its checksum.
#include <new>

#include "cli/services/ResultFunction.h"
#include "data/AdapterDataQdx.h"
#include "data/AdapterDataQdxSupport.h"
#include "model/element/RaidElement.h"
#include "model/element/VdIdQdx.h"
#include "qdx/QdxBiosData.h"

using namespace adapterdata;

namespace {

constexpr std::uint16_t kNoBootDevice = 0xFFFF;

#define BIOS(field) offsetof(QdxBiosData, field)

}  // namespace

int AdapterDataQdx::biosByte(std::size_t offset, std::uint8_t* out) {
  if (int status = fetchBiosData()) return status;
  if (out == nullptr) return -1;
  *out = reinterpret_cast<const std::uint8_t*>(biosData_)[offset];
  return 0;
}

int AdapterDataQdx::setBiosByte(std::size_t offset, std::uint8_t value) {
  if (int status = fetchBiosData()) return status;
  reinterpret_cast<std::uint8_t*>(biosData_)[offset] = value;
  biosDataChanged_ = true;
  return 0;
}

int AdapterDataQdx::beginBiosDataUpdate() { return fetchBiosData(); }

int AdapterDataQdx::clearBootDevice() {
  if (int status = fetchBiosData()) return status;
  biosData_->bootDevice = kNoBootDevice;
  biosData_->bootDeviceIsDrive = 0;
  biosDataChanged_ = true;
  return 0;
}

int AdapterDataQdx::getBootDriveDeviceId(std::uint16_t* out) {
  if (int status = fetchBiosData()) return status;
  if (out == nullptr) return -1;
  *out = biosData_->bootDeviceIsDrive != 0 ? biosData_->bootDevice : kNoBootDevice;
  return 0;
}

int AdapterDataQdx::getBootVdId(VdIdQdx** out) {
  if (out == nullptr) return -1;
  *out = nullptr;
  if (int status = fetchBiosData()) return status;
  if (biosData_->bootDeviceIsDrive == 0 && biosData_->bootDevice != kNoBootDevice) {
    *out = new (std::nothrow) VdIdQdx(biosData_->bootDevice, VdIdQdx::kUnresolvedSequence);
    if (*out == nullptr) return -1;
  }
  return 0;
}

int AdapterDataQdx::setBootPd(PhysicalDevice* drive) {
  const AdapterDataModelLinks& links = getAdapterDataModelLinks();
  if (drive == nullptr || links.getDriveDeviceId == nullptr) return -1;
  std::uint16_t deviceId = 0;
  if (int status = links.getDriveDeviceId(drive, &deviceId)) return status;
  if (int status = fetchBiosData()) return status;
  biosData_->bootDevice = deviceId;
  biosData_->bootDeviceIsDrive = 1;
  biosDataChanged_ = true;
  return 0;
}

int AdapterDataQdx::setBootLd(VirtualDisk* vd) {
  const AdapterDataModelLinks& links = getAdapterDataModelLinks();
  if (vd == nullptr || links.getVdElement == nullptr) return -1;
  RaidElement* element = links.getVdElement(vd);
  auto* id = element != nullptr ? dynamic_cast<VdIdQdx*>(element->getId()) : nullptr;
  if (id == nullptr) return -1;
  if (int status = fetchBiosData()) return status;
  biosData_->bootDevice = id->getTargetId();
  biosData_->bootDeviceIsDrive = 0;
  biosDataChanged_ = true;
  return 0;
}

int AdapterDataQdx::getKeyMgmtAgentFlags(std::uint8_t* out) { return biosByte(BIOS(keyMgmtFlags), out); }
int AdapterDataQdx::getBiosBootMode(std::uint8_t* out) { return biosByte(BIOS(bootErrorMode), out); }
int AdapterDataQdx::setBiosBootMode(std::uint8_t mode) { return setBiosByte(BIOS(bootErrorMode), mode); }
int AdapterDataQdx::getBiosDeviceExposure(std::uint8_t* out) { return biosByte(BIOS(exposedLdCount), out); }
int AdapterDataQdx::setBiosDeviceExposure(std::uint8_t value) { return setBiosByte(BIOS(exposedLdCount), value); }

namespace {

// The switches as the setting commands pass them: each getter answers the
// "on" value of its command for a matching byte, each setter writes the
// byte that its command's "on" value stands for.
struct BiosSwitch {
  std::size_t offset;
  ResultFunction<std::uint8_t(std::uint8_t byte)> get;
  ResultFunction<std::uint8_t(std::uint8_t value)> set;
};

constexpr BiosSwitch kBiosEnabled = {BIOS(biosDisabled), [](std::uint8_t b) -> std::uint8_t { return b == 0; },
                                     [](std::uint8_t v) -> std::uint8_t { return v == 0 ? 1 : 0; }};
constexpr BiosSwitch kPauseOnError = {BIOS(bootErrorMode), [](std::uint8_t b) -> std::uint8_t { return b != 0; },
                                      [](std::uint8_t v) -> std::uint8_t { return v == 0 ? 0 : 1; }};
constexpr BiosSwitch kStopOnError = {BIOS(bootErrorMode), [](std::uint8_t b) -> std::uint8_t { return b == 1; },
                                     [](std::uint8_t v) -> std::uint8_t { return v == 1 ? 0 : 1; }};
constexpr BiosSwitch kHeadlessContinue = {BIOS(bootErrorMode),
                                          [](std::uint8_t b) -> std::uint8_t { return b == 2 ? 2 : 0; },
                                          [](std::uint8_t v) -> std::uint8_t { return v == 2 ? 2 : 0; }};
constexpr BiosSwitch kHeadlessSafeMode = {BIOS(bootErrorMode),
                                          [](std::uint8_t b) -> std::uint8_t { return b == 3 ? 3 : 0; },
                                          [](std::uint8_t v) -> std::uint8_t { return v == 3 ? 3 : 0; }};
constexpr BiosSwitch kAutoSelectBootLd = {BIOS(autoSelectBootLd), [](std::uint8_t b) -> std::uint8_t { return b != 0; },
                                          [](std::uint8_t v) -> std::uint8_t { return v == 0 ? 1 : 0; }};

}  // namespace

#define BIOS_SWITCH(getter, setter, sw)                                      \
  int AdapterDataQdx::getter(std::uint8_t* out) {                            \
    std::uint8_t byte = 0;                                                   \
    if (int status = biosByte(sw.offset, &byte)) return status;              \
    if (out == nullptr) return -1;                                           \
    *out = sw.get(byte);                                                     \
    return 0;                                                                \
  }                                                                          \
  int AdapterDataQdx::setter(std::uint8_t value) { return setBiosByte(sw.offset, sw.set(value)); }

BIOS_SWITCH(isBiosEnabled, setBiosEnabled, kBiosEnabled)
BIOS_SWITCH(getBiosPauseOnErrorStatus, setBiosPauseOnErrorStatus, kPauseOnError)
BIOS_SWITCH(getBiosStopOnErrorStatus, setBiosStopOnErrorStatus, kStopOnError)
BIOS_SWITCH(getHeadlessContinueOnErrorStatus, setHeadlessContinueOnErrorStatus, kHeadlessContinue)
BIOS_SWITCH(getHeadlessSafeModeStatus, setHeadlessSafeModeStatus, kHeadlessSafeMode)
BIOS_SWITCH(getBiosAutoSelectBootLd, setBiosAutoSelectBootLd, kAutoSelectBootLd)
