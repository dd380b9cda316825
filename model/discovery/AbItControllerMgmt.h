// The IR/IT back end: the host bus adapters of the two controller
// libraries built into the tool. Its explorer asks the IR library first
// (keeping only adapters without volume support) and the IT library
// second, and lists the IT adapters before the IR adapters; its detector
// reads an adapter's information through the library its id names.
#pragma once

#include <cstdint>

#include "model/controller/ControllerDetection.h"
#include "model/discovery/AdapterDiscoveryFlags.h"
#include "model/discovery/ControllerMgmt.h"


class AbItControllerMgmt : public ControllerMgmt {
 public:
  static AbItControllerMgmt* getInstance();

  ArrayList<ControllerId*>* getControllerIds(std::uint16_t controllerIndex) override;
  ArrayList<Controller*>* createControllers(ArrayList<ControllerId*>* ids) override;
  // An AbItController carrying the provider of its library, or null.
  Controller* createController(ControllerId* id) override;
  ControllerDetectorDataProvider* getDetector() override;

 private:
  explicit AbItControllerMgmt(std::uint8_t kind);
  std::uint8_t kind_;
};

class AbItControllerExplorer : public ControllerExplorer {
 public:
  static AbItControllerExplorer* getInstance();
  // IT adapters (type 15) first, then the IR library's adapters without
  // volume support (type 16); an empty list when every adapter was
  // skipped; null when neither library lists an adapter. A library that
  // refuses its list is the listing's failure (getListingStatus) unless its
  // initialisation found no adapter.
  ArrayList<ControllerId*>* explore(ArrayList<CtVendorDeviceId*>* supportedDevices) override;
};

class AbItCddp : public ControllerDetectorDataProvider {
 public:
  static AbItCddp* getInstance();
  CddpData* detect(ControllerId* id) override;
  // Reads nothing: 0.
  [[nodiscard]] int readPciInfo(ControllerId* id, std::uint8_t* record) override;
};
