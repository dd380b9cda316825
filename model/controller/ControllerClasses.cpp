#include "model/controller/ControllerClasses.h"

#include "model/discovery/ControllerDetectMethodList.h"
#include "model/discovery/ControllerMgmt.h"

ControllerDetectMethodList* QovController::detectMethods_ = nullptr;
ControllerDetectMethodList* VorUriHwrController::detectMethods_ = nullptr;
ControllerDetectMethodList* AbItController::detectMethods_ = nullptr;
ControllerDetectMethodList* ITSasHwrController::detectMethods_ = nullptr;

namespace {

// Own codes from the last added to the first; the first that wanted holds.
std::uint16_t matchOwnCodes(ControllerTypeList* own, ControllerTypeList* wanted) {
  if (wanted == nullptr) return kCtrlTypeNone;
  for (int i = own->getCount() - 1; i >= 0; --i) {
    const std::uint16_t code = own->get(static_cast<std::uint16_t>(i));
    for (std::uint16_t j = 0; j < wanted->getCount(); ++j)
      if (wanted->get(j) == code) return code;
  }
  return kCtrlTypeNone;
}

// A class's detect result: its methods when it has any, else its own code.
unsigned short detectOrOwnCode(ControllerDetectMethodList* list, CddpData* data,
                               unsigned short ownCode) {
  if (list != nullptr && list->getCount() > 0) return list->detect(data);
  return ownCode;
}

struct VendorDevice {
  std::uint32_t vendorId;
  std::uint32_t deviceId;
};

constexpr std::uint32_t kMakerVendorId = 0x1E27;
constexpr std::uint32_t kOemCustomerVendorId = 0x1E2C;

constexpr VendorDevice kVorUriModels[] = {
    {kOemCustomerVendorId, 0x0014}, {kMakerVendorId, 0x0014}, {kMakerVendorId, 0x0015},
    {kMakerVendorId, 0x0016},       {kMakerVendorId, 0x0017}, {kMakerVendorId, 0x001B},
    {kMakerVendorId, 0x001C},       {kMakerVendorId, 0x005B}, {kMakerVendorId, 0x005D},
    {kMakerVendorId, 0x005F},       {kMakerVendorId, 0x0060}, {kMakerVendorId, 0x0073},
    {kMakerVendorId, 0x0079},       {kMakerVendorId, 0x00CE}, {kMakerVendorId, 0x00CF},
};

constexpr VendorDevice kITSasModels[] = {
    {kMakerVendorId, 0x0097},
    {kMakerVendorId, 0x00AB},
};

template <std::size_t N>
ArrayList<CtVendorDeviceId*>* newVendorDeviceList(const VendorDevice (&models)[N]) {
  auto* list = new ArrayList<CtVendorDeviceId*>(static_cast<std::uint16_t>(N));
  if (list == nullptr) return nullptr;
  for (const VendorDevice& m : models) {
    if (auto* id = new CtVendorDeviceId(m.vendorId, m.deviceId)) list->add(id);
  }
  return list;
}

}  // namespace

OemController::OemController(ControllerId* id) : Controller(id) { typeList_.add(kCtrlTypeOem); }

ProtocolController::ProtocolController(ControllerId* id) : Controller(id) {
  typeList_.add(kCtrlTypeProtocol);
}

SasController::SasController(ControllerId* id) : Controller(id), ProtocolController(id) {
  typeList_.add(kCtrlTypeSas);
}

RaidBaseController::RaidBaseController(ControllerId* id) : Controller(id) {
  typeList_.add(kCtrlTypeRaidBase);
}

HwrController::HwrController(ControllerId* id) : Controller(id), RaidBaseController(id) {
  typeList_.add(kCtrlTypeHwr);
}

QovController::QovController(ControllerId* id) : Controller(id), OemController(id) {
  typeList_.add(kCtrlTypeQov);
}

void QovController::registerDetectMethod(const ControllerDetectMethod& method) {
  ControllerDetectMethodList::registerIn(&detectMethods_, method);
}

unsigned short QovController::detect(CddpData* data) {
  return detectOrOwnCode(detectMethods_, data, kCtrlTypeQov);
}

VorUriHwrController::VorUriHwrController(ControllerId* id)
    : Controller(id), QovController(id), SasController(id), HwrController(id) {
  typeList_.add(kCtrlTypeVorUriHwr);
}

std::uint16_t VorUriHwrController::matchType(ControllerTypeList* wanted) {
  return matchOwnCodes(getTypeList(), wanted);
}

const std::string& VorUriHwrController::getName() const {
  static const std::string name = "QOV Sas Controller";
  return name;
}

Controller* VorUriHwrController::create(ControllerId* id) { return new VorUriHwrController(id); }

void VorUriHwrController::registerDetectMethod(const ControllerDetectMethod& method) {
  ControllerDetectMethodList::registerIn(&detectMethods_, method);
}

unsigned short VorUriHwrController::detect(CddpData* data) {
  return detectOrOwnCode(detectMethods_, data, kCtrlTypeVorUriHwr);
}

ArrayList<CtVendorDeviceId*>* VorUriHwrController::getSupportedIds() {
  return newVendorDeviceList(kVorUriModels);
}

AbItController::AbItController(ControllerId* id) : Controller(id), OemController(id) {
  typeList_.add(kCtrlTypeAbIt);
}

const std::string& AbItController::getName() const {
  static const std::string name = "Ambrisol IT Controller";
  return name;
}

Controller* AbItController::create(ControllerId* id) { return new AbItController(id); }

void AbItController::registerDetectMethod(const ControllerDetectMethod& method) {
  ControllerDetectMethodList::registerIn(&detectMethods_, method);
}

unsigned short AbItController::detect(CddpData* data) {
  return detectOrOwnCode(detectMethods_, data, kCtrlTypeAbIt);
}

ITSasHwrController::ITSasHwrController(ControllerId* id)
    : Controller(id), AbItController(id), SasController(id), HwrController(id) {
  typeList_.add(kCtrlTypeAbIt);
}

std::uint16_t ITSasHwrController::matchType(ControllerTypeList* wanted) {
  return matchOwnCodes(getTypeList(), wanted);
}

const std::string& ITSasHwrController::getName() const {
  static const std::string name = "Dn Sas Controller";
  return name;
}

Controller* ITSasHwrController::create(ControllerId* id) { return new ITSasHwrController(id); }

void ITSasHwrController::registerDetectMethod(const ControllerDetectMethod& method) {
  ControllerDetectMethodList::registerIn(&detectMethods_, method);
}

unsigned short ITSasHwrController::detect(CddpData* data) {
  return detectOrOwnCode(detectMethods_, data, kCtrlTypeAbIt);
}

ArrayList<CtVendorDeviceId*>* ITSasHwrController::getSupportedIds() {
  return newVendorDeviceList(kITSasModels);
}
