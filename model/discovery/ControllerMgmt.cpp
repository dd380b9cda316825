/*
 * Merges the ids reported by the registered back ends into one list, then builds controllers by
 * sending each id to the back end that serves its type. Constructing the registry registers the
 * controller classes, and registerBackEnds must run before the first listing, because without back
 * ends getControllerIds returns null. Listing and arming failures collect in file-level state
 * while back ends work and are read from there afterwards.
 */
#include "model/discovery/ControllerMgmt.h"

#include "ambrisol/AbLibCommand.h"
#include "model/discovery/AbControllerMgmt.h"
#include "model/discovery/AbItControllerMgmt.h"
#include "model/controller/ControllerClasses.h"
#include "model/controller/ControllerDetection.h"
#include "model/controller/ControllerId.h"
#include "model/discovery/ControllerRegistrations.h"
#include "cli/services/BuildVariant.h"

namespace {

ArrayList<CtVendorDeviceId*>* gVendorDeviceIds = nullptr;
bool gClassesRegistered = false;
int gListingFailure = 0;
std::vector<ControllerMgmt::ArmingFailure> gArmingFailures;
// The adapters whose arming failure was taken already: named once a run.
std::vector<std::uint32_t> gArmingNamed;

// The back ends are singletons; the list does not own them.
ArrayList<ControllerMgmt*>& backEnds() {
  static ArrayList<ControllerMgmt*> list(5);
  return list;
}

}  // namespace

ControllerMgmt* ControllerMgmt::getInstance(std::uint16_t) {
  static ControllerMgmt instance;
  return &instance;
}

ControllerMgmt::ControllerMgmt() {
  // Back ends derive from this class, so constructing one runs this constructor too; the flag
  // keeps the classes from being registered twice.
  if (!gClassesRegistered) {
    registerControllerClasses();
    gClassesRegistered = true;
  }
}

// Also runs when a back end is destroyed. The first run frees the device list and nulls its
// pointer, so later runs do nothing.
ControllerMgmt::~ControllerMgmt() { clearVendorDeviceIds(); }

// Builds two separate chains. Controller::detect reaches VorUriHwrController through QovController
// and gives 7; AbItController is not linked under Controller, so adapter detection starts at
// AbItController::detect and gives 15.
void ControllerMgmt::registerControllerClasses() {
  OemControllerRegistration<QovController, Controller> qov;
  OemProtocolRaidBaseControllerRegistration<VorUriHwrController, QovController> raid;
  OemProtocolRaidBaseControllerRegistration<ITSasHwrController, AbItController> adapters;
}

// quendixkl reaches controllers through libambrisol alone: it has no back
// end for the adapters of the IR and IT libraries, so it neither counts nor
// lists them.
void ControllerMgmt::registerBackEnds() {
  ControllerMgmtRegistration<AbControllerMgmt> raid;
  if constexpr (!kOlderBuild) ControllerMgmtRegistration<AbItControllerMgmt> adapters;
}

void ControllerMgmt::addBackEnd(ControllerMgmt* backEnd) {
  if (backEnd == nullptr) return;
  backEnds().add(backEnd);
  gListingFailure = 0;
}

int ControllerMgmt::getListingFailure() { return gListingFailure; }

unsigned short ControllerMgmt::detectedType(ControllerId* id, ControllerDetectorDataProvider* detector,
                                            unsigned short (*detect)(CddpData*), unsigned short unreadType) {
  if (id->getReadStatus() != 0) return unreadType;
  CddpData* data = detector->detect(id);
  // The status is tested again because the detector can mark the id while reading. Null data with
  // status 0 means no type, so the result is kCtrlTypeNone.
  if (data == nullptr) return id->getReadStatus() != 0 ? unreadType : static_cast<unsigned short>(kCtrlTypeNone);
  const unsigned short type = detect(data);
  delete data;
  return type;
}

int ControllerMgmt::refusedListFailure(int listStatus, int initStatus) {
  // With initStatus 0x8002 the answer is 0 whatever listStatus says; 0x8023 is returned as it is;
  // with initStatus 0, listStatus decides.
  if (initStatus == AB_ERR_NO_CONTROLLER) return 0;
  return initStatus != 0 ? initStatus : listStatus;
}

void ControllerMgmt::noteListingFailure(int status) {
  // Zero stands for "no failure", so a failure reported with status 0 is stored as -1.
  if (gListingFailure == 0) gListingFailure = status != 0 ? status : -1;
}

void ControllerMgmt::noteArmingFailure(std::uint32_t ctrlId, int status) {
  // An adapter is skipped if it was already taken or is still waiting, so its first status is the
  // one reported.
  for (std::uint32_t named : gArmingNamed)
    if (named == ctrlId) return;
  for (const ArmingFailure& noted : gArmingFailures)
    if (noted.ctrlId == ctrlId) return;
  gArmingFailures.push_back({ctrlId, status});
}

std::vector<ControllerMgmt::ArmingFailure> ControllerMgmt::takeArmingFailures() {
  std::vector<ArmingFailure> taken;
  // The swap empties the waiting list, and the ids then go to gArmingNamed, which makes
  // noteArmingFailure ignore these adapters from now on.
  taken.swap(gArmingFailures);
  for (const ArmingFailure& failure : taken) gArmingNamed.push_back(failure.ctrlId);
  return taken;
}

std::uint16_t ControllerMgmt::getBackEndCount() { return backEnds().getCount(); }

void ControllerMgmt::addVendorDeviceIds(ArrayList<CtVendorDeviceId*>* ids) {
  if (ids == nullptr) return;
  if (gVendorDeviceIds == nullptr) {
    gVendorDeviceIds = new ArrayList<CtVendorDeviceId*>(4);
    if (gVendorDeviceIds == nullptr) return;
  }
  // Only the pointers are copied, so the caller may delete its list object but not the elements.
  for (std::uint16_t i = 0; i < ids->getCount(); ++i) gVendorDeviceIds->add(ids->get(i));
}

void ControllerMgmt::clearVendorDeviceIds() {
  if (gVendorDeviceIds == nullptr) return;
  for (std::uint16_t i = 0; i < gVendorDeviceIds->getCount(); ++i) delete gVendorDeviceIds->get(i);
  delete gVendorDeviceIds;
  gVendorDeviceIds = nullptr;
}

ArrayList<CtVendorDeviceId*>* ControllerMgmt::getVendorDeviceIds() { return gVendorDeviceIds; }

ControllerMgmt* ControllerMgmt::getBackEndForIdType(std::uint8_t idType) {
  if (idType == kIdTypeItLibrary || idType == kIdTypeIrLibrary)
    return kOlderBuild ? nullptr : AbItControllerMgmt::getInstance();
  return AbControllerMgmt::getInstance(0);
}

ControllerDetectorDataProvider* ControllerMgmt::getDetectorForIdType(std::uint8_t idType) {
  ControllerMgmt* backEnd = getBackEndForIdType(idType);
  return backEnd != nullptr ? backEnd->getDetector() : nullptr;
}

ArrayList<ControllerId*>* ControllerMgmt::getControllerIds(std::uint16_t controllerIndex) {
  auto* result = new ArrayList<ControllerId*>(4);
  if (result == nullptr) return nullptr;
  ArrayList<ControllerMgmt*>& list = backEnds();
  // Back ends that answer null are gathered here and removed after the loop, since removing them
  // inside it would change the list being indexed.
  ArrayList<ControllerMgmt*> silent(0);
  for (std::uint16_t i = 0; i < list.getCount(); ++i) {
    ControllerMgmt* backEnd = list.get(i);
    ArrayList<ControllerId*>* ids = backEnd->getControllerIds(controllerIndex);
    if (ids == nullptr) {
      silent.add(backEnd);
      continue;
    }
    for (std::uint16_t j = 0; j < ids->getCount(); ++j) result->add(ids->get(j));
    // Frees the back end's list object only; the ids now belong to result.
    delete ids;
  }
  // A back end that listed nothing is not asked again in this process.
  for (std::uint16_t i = 0; i < silent.getCount(); ++i) {
    for (std::uint16_t j = 0; j < list.getCount(); ++j) {
      if (list.get(j) == silent.get(i)) {
        list.remove(j);
        // One entry goes per silent answer, and j is not used after the list has changed.
        break;
      }
    }
  }
  if (result->getCount() == 0) {
    delete result;
    return nullptr;
  }
  return result;
}

ArrayList<Controller*>* ControllerMgmt::createControllers(ArrayList<ControllerId*>* ids) {
  if (ids == nullptr || ids->getCount() == 0) return nullptr;
  auto* controllers = new ArrayList<Controller*>(ids->getCount());
  if (controllers == nullptr) return nullptr;
  for (std::uint16_t i = 0; i < ids->getCount(); ++i) {
    // An id whose controller cannot be built leaves no gap, so positions may differ from those in
    // ids; match a controller to its id through getControllerId(), not by index.
    if (Controller* controller = createController(ids->get(i))) controllers->add(controller);
  }
  return controllers;
}

Controller* ControllerMgmt::createController(ControllerId* id) {
  if (id == nullptr) return nullptr;
  // The id's type picks the back end, whose own createController does the building. Where no back
  // end serves the type, as for 15 and 16 when kOlderBuild is set, the result is null.
  ControllerMgmt* backEnd = getBackEndForIdType(id->getType());
  return backEnd != nullptr ? backEnd->createController(id) : nullptr;
}
