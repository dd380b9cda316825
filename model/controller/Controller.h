// A controller that discovery found: its identity, the type codes of the
// class layers it is built from, the data providers that carry its requests
// to a controller library, and a copy of its PCI location.
//
// Every request to a controller goes through Controller::execute: the
// caller builds a request (DcmdQdxDpParams and its siblings) on its stack,
// the controller stamps its id into it and hands it to the first provider
// that accepts the request's type.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/services/CBFunctor.h"
#include "model/controller/ControllerDetection.h"
#include "model/controller/ControllerTypeList.h"

class ControllerDetectMethodList;
class ControllerId;
class DataProvider;
class DpParams;

// A class's detect method: the class type code for a detected controller,
// or 255 when the controller is not of that class.
using ControllerDetectMethod = CBFunctor1wRet<CddpData*, unsigned short>;

// Class type codes (Controller::getType and the layers' codes).
enum ControllerTypeCode : std::uint16_t {
  kCtrlTypeController = 0,
  kCtrlTypeOem = 1,
  kCtrlTypeProtocol = 2,
  kCtrlTypeQov = 4,
  kCtrlTypeSas = 5,
  kCtrlTypeVorUriHwr = 7,
  kCtrlTypeRaidBase = 10,
  kCtrlTypeHwr = 11,
  kCtrlTypeAbIt = 15,
  kCtrlTypeNone = 255,
};

class Controller {
 public:
  explicit Controller(ControllerId* id);
  virtual ~Controller() = 0;
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  // The code of the most derived class (7 or 15 for the concrete classes).
  virtual std::uint16_t getType() const { return kCtrlTypeController; }
  virtual ControllerTypeList* getTypeList() { return &typeList_; }
  // The class's display name.
  virtual const std::string& getName() const = 0;
  // Not owned by the controller: the id list of discovery holds it.
  virtual ControllerId* getControllerId() const { return id_; }
  // Destroys the controller; its providers and id stay.
  virtual void release();
  // The number the controller-processor manager gives its first controller.
  virtual std::uint32_t getIndexBase() const = 0;
  virtual std::string getVendorName() const = 0;

  // Stamps the request with this controller's id and runs it on the first
  // provider that accepts its type; that provider's status unchanged (0 for
  // success), 2 for the four reads refused for id type 1, -1 when no
  // provider accepts the type.
  [[nodiscard]] int execute(DpParams* request);

  // How many requests that may have changed the controller's state (its
  // configuration, drives, settings) this controller has been sent in this
  // run. Kept records that were read at the same count are still current.
  std::uint32_t getChangeCount() const { return changeCount_; }

  // Refreshes the PCI location from the library that serves the controller
  // and copies the 112-byte record to out (bus u32 at 0, device u8 at 4,
  // function u8 at 5, the rest 0). 0, or the full library status (out
  // untouched) - test it against 0, its low byte may be 0.
  [[nodiscard]] int getPciInfo(std::uint8_t* out);

  // Appends a provider (shared, not owned).
  void addDataProvider(DataProvider* provider);

  // Detect methods registered under this class (see ControllerMgmt).
  static void registerDetectMethod(const ControllerDetectMethod& method);
  // The result of this class's detect methods, 255 when it has none.
  static unsigned short detect(CddpData* data);

 protected:
  ControllerTypeList typeList_;

 private:
  static ControllerDetectMethodList* detectMethods_;

  ControllerId* id_;
  ArrayList<DataProvider*>* providers_;
  std::uint8_t pciInfo_[kPciInfoSize];
  std::uint32_t changeCount_ = 0;
};
