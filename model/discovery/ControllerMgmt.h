// Controller management: the process-wide registry of management back ends
// and, at the same time, their base class. Discovery, once per run:
//
//   ControllerMgmt* mgmt = ControllerMgmt::getInstance();   // registers the classes
//   ControllerMgmt::registerBackEnds();                      // once per process
//   ArrayList<ControllerId*>* ids = mgmt->getControllerIds(index);   // caller owns ids
//   ArrayList<Controller*>* ctrls = mgmt->createControllers(ids);    // caller owns controllers
//
// Ids come in back-end order: libambrisol's controllers in the library's
// order, then the IT adapters, then the IR adapters.
#pragma once

#include <cstdint>
#include <vector>

#include "cli/services/ArrayList.h"

class Controller;
class CddpData;
class ControllerDetectorDataProvider;
class ControllerId;

// The PCI ids of one supported controller model.
class CtVendorDeviceId {
 public:
  CtVendorDeviceId(std::uint32_t vendorId, std::uint32_t deviceId)
      : vendorId_(vendorId), deviceId_(deviceId) {}
  virtual ~CtVendorDeviceId() = default;
  std::uint32_t getVendorId() const { return vendorId_; }
  std::uint32_t getDeviceId() const { return deviceId_; }

 private:
  std::uint32_t vendorId_;
  std::uint32_t deviceId_;
};

class ControllerMgmt {
 public:
  // The registry, created on first use and destroyed at exit; the argument
  // does not choose anything.
  static ControllerMgmt* getInstance(std::uint16_t unused = 0);

  // Appends the back ends in their order (the RAID back end first). Called
  // once, by the controller-processor manager when it is built.
  static void registerBackEnds();
  // A back end added (again) is asked again: a listing failure noted
  // before no longer stands.
  static void addBackEnd(ControllerMgmt* backEnd);
  static std::uint16_t getBackEndCount();

  // The status of the first back end that could not list its controllers
  // (its library or the host's drivers could not be asked), 0 while none
  // failed. Such a back end lists what it could, often nothing, and is
  // then dropped like one without controllers; this is what tells a host
  // whose controllers cannot be known from one without any.
  [[nodiscard]] static int getListingFailure();
  // Noted by a back end whose explorer could not list; the first failure
  // stays.
  static void noteListingFailure(int status);
  // An adapter whose driver events its library's start-up could not enable
  // (`status` that failure, or the failure of the question itself).
  struct ArmingFailure {
    std::uint32_t ctrlId;
    int status;
  };
  static void noteArmingFailure(std::uint32_t ctrlId, int status);
  // The adapters noted since the last call, each once a run.
  static std::vector<ArmingFailure> takeArmingFailures();
  // What a library's refusal of its controller list means for the listing:
  // 0 when its initialisation found no controller (0x8002; it refuses its
  // list then as well), else the initialisation's failure or the refusal.
  [[nodiscard]] static int refusedListFailure(int listStatus, int initStatus);

  // Appends the ids to the supported-device list, which takes them over
  // (not the list object).
  static void addVendorDeviceIds(ArrayList<CtVendorDeviceId*>* ids);
  // Frees the supported devices and their list; the list pointer is null
  // afterwards.
  static void clearVendorDeviceIds();
  static ArrayList<CtVendorDeviceId*>* getVendorDeviceIds();

  // The back end that builds controllers of an id type: the IR/IT back end
  // for 15 and 16, the RAID back end for the others.
  static ControllerMgmt* getBackEndForIdType(std::uint8_t idType);
  // The detector of that back end (reads identity and PCI location through
  // the library that serves the id type); null when there is none.
  static ControllerDetectorDataProvider* getDetectorForIdType(std::uint8_t idType);

  virtual ~ControllerMgmt();
  ControllerMgmt(const ControllerMgmt&) = delete;
  ControllerMgmt& operator=(const ControllerMgmt&) = delete;

  // Registry: a new list of every back end's ids (the caller owns list and
  // ids), or null when none lists a controller. A back end that lists
  // nothing is dropped and not asked again in this process.
  // Back end: the ids of its library, or null.
  virtual ArrayList<ControllerId*>* getControllerIds(std::uint16_t controllerIndex);
  // A new list of the controllers that could be built for the ids, in id
  // order (may be empty); null when ids is empty. The ids stay the caller's.
  virtual ArrayList<Controller*>* createControllers(ArrayList<ControllerId*>* ids);
  // A new controller with its data provider, or null.
  virtual Controller* createController(ControllerId* id);
  // The back end's detector; none in the registry.
  virtual ControllerDetectorDataProvider* getDetector() { return nullptr; }

 protected:
  // The controller type of a library's id: what the detector's data tells
  // (kCtrlTypeNone when it reads nothing), or `unreadType` for a controller
  // the library lists but could not read, at discovery or in the detector
  // (which marks its id): it keeps its number as one of the back end's.
  static unsigned short detectedType(ControllerId* id, ControllerDetectorDataProvider* detector,
                                     unsigned short (*detect)(CddpData*), unsigned short unreadType);
  ControllerMgmt();

 private:
  static void registerControllerClasses();
};
