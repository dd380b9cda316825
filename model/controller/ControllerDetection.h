// What discovery implements per back end: an explorer that lists a
// library's controllers as ids, and a detector that reads a controller's
// identity (to choose its class) and its PCI location.
#pragma once

#include <cstdint>

#include "cli/services/ArrayList.h"

class ControllerId;

// The PCI identity of a detected controller.
class CddpData {
 public:
  CddpData(std::uint16_t deviceId, std::uint16_t subDeviceId, std::uint16_t vendorId,
           std::uint16_t subVendorId)
      : deviceId(deviceId), subDeviceId(subDeviceId), vendorId(vendorId), subVendorId(subVendorId) {}
  virtual ~CddpData() = default;

  std::uint16_t deviceId;
  std::uint16_t subDeviceId;
  std::uint16_t vendorId;
  std::uint16_t subVendorId;
};

// Bytes of the PCI-information record (library controller command 11).
inline constexpr std::uint32_t kPciInfoSize = 112;

class ControllerDetectorDataProvider {
 public:
  virtual ~ControllerDetectorDataProvider() = default;
  // A new CddpData the caller deletes, or null when the controller's
  // information cannot be read.
  virtual CddpData* detect(ControllerId* id) = 0;
  // Writes the bus (u32 at 0), device (u8 at 4) and function (u8 at 5) of
  // the controller into record and answers 0; otherwise the full library
  // status, record untouched.
  [[nodiscard]] virtual int readPciInfo(ControllerId* id, std::uint8_t* record) = 0;
};

class CtVendorDeviceId;

class ControllerExplorer {
 public:
  virtual ~ControllerExplorer() = default;
  // A new list of new ids (the caller owns both), or null when the library
  // lists none.
  virtual ArrayList<ControllerId*>* explore(ArrayList<CtVendorDeviceId*>* supportedDevices) = 0;
  // Not 0 when the last explore could not list the controllers (the library,
  // or the host's drivers behind it, could not be asked): a null list alone
  // does not tell such a host from one without controllers.
  int getListingStatus() const { return listingStatus_; }

 protected:
  int listingStatus_ = 0;
};
