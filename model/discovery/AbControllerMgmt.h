// The RAID back end: the controllers of libambrisol. Its explorer asks the
// library for its controller list; its detector reads a controller's
// information (whose PCI ids let the class chain choose the class) and PCI
// location.
#pragma once

#include <cstdint>

#include "model/controller/ControllerDetection.h"
#include "model/discovery/ControllerMgmt.h"

class AbControllerMgmt : public ControllerMgmt {
 public:
  // Kinds of RAID-library controllers (firmware interfaces).
  static constexpr std::uint8_t kKindQdx = 0;
  static constexpr std::uint8_t kKindSecond = 1;

  // Kind 0 (and 255) give the Qdx back end; kind 1 prints a line and gives
  // null, as do all other kinds (silently).
  static AbControllerMgmt* getInstance(std::uint8_t kind = kKindQdx);

  std::uint8_t getKind() const { return kind_; }

 protected:
  explicit AbControllerMgmt(std::uint8_t kind) : kind_(kind) {}

  std::uint8_t kind_;
};

class AbQdxControllerMgmt : public AbControllerMgmt {
 public:
  ArrayList<ControllerId*>* getControllerIds(std::uint16_t controllerIndex) override;
  ArrayList<Controller*>* createControllers(ArrayList<ControllerId*>* ids) override;
  // A VorUriHwrController carrying the RAID library's provider, or null when
  // the controller's information cannot be read.
  Controller* createController(ControllerId* id) override;
  ControllerDetectorDataProvider* getDetector() override;

 private:
  friend class AbControllerMgmt;
  AbQdxControllerMgmt() : AbControllerMgmt(kKindQdx) {}
};

class AbControllerExplorer : public ControllerExplorer {
 public:
  static AbControllerExplorer* getInstance();
  // New AbCtrlIds (index 255, type 0) in the library's order; null when the
  // library is missing, refuses the list or lists no controller. A refusal
  // is the listing's failure (getListingStatus) unless the library's
  // initialisation found no controller.
  ArrayList<ControllerId*>* explore(ArrayList<CtVendorDeviceId*>* supportedDevices) override;
};

class AbCddp : public ControllerDetectorDataProvider {
 public:
  static AbCddp* getInstance();
  CddpData* detect(ControllerId* id) override;
  [[nodiscard]] int readPciInfo(ControllerId* id, std::uint8_t* record) override;
};
