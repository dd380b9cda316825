// The data interface of a controller, as far as the drive and configuration
// model calls it. Slots follow the controller data object's order; the
// controller data layer supplies the rest of the interface and its Qdx
// implementation.
#pragma once

#include <cstdint>
#include <string>

#include "RaidElementData.h"

class VdIdQdx;

// Each method is pure virtual, so a concrete data object has to implement the whole list.
// Inserting or moving a method shifts the slots behind it, so callers and implementations must be
// built from the same order.
class AdapterData : public RaidElementData {
 public:
  using RaidElementData::RaidElementData;
  ~AdapterData() override;

  virtual int isRevertibleHotSpareSupported(std::uint16_t* out) = 0;
  virtual int getBootVdId(VdIdQdx** out) = 0;
  virtual int getBootDriveDeviceId(std::uint16_t* out) = 0;
  virtual int getPdMixSupportBit6(std::uint8_t* out) = 0;
  virtual int getPdMixSupportBit5(std::uint8_t* out) = 0;
  virtual int getPdMixSupportBit3(std::uint8_t* out) = 0;
  // Array::getSpaceMap reads this through the adapter: with 1, a virtual drive of more than one
  // span takes up the whole array.
  virtual int getRaidLevelMaskBit8(std::uint8_t* out) = 0;
  virtual int getMaxVdCount(std::uint8_t* out) = 0;
  virtual int isAllowedOperationsSupported(std::uint8_t* out) = 0;
  virtual int isEnhancedForeignImportSupported(std::uint8_t* out) = 0;
  virtual int isEnclosureEnumerationSupported(std::uint8_t* out) = 0;
  virtual int isMultipathSupported(std::uint8_t* out) = 0;
  virtual int getConnectorCount(std::uint8_t* out) = 0;
  virtual int getConnectorEntryByte8(std::uint8_t index, std::uint8_t* out) = 0;
  virtual int getConnectorName(std::uint8_t index, std::string** out) = 0;
  virtual int getPhyCount(std::uint32_t* out) = 0;
  virtual int getPhyAttachedDeviceIndex(std::uint32_t index, std::uint32_t* out) = 0;
  virtual int isPhyAttached(std::uint32_t index, std::uint32_t* out) = 0;
  virtual int getPhyConnectorIndex(std::uint32_t index, std::uint8_t* out) = 0;
  // The interface passes no length with this untyped buffer, so the size has to be agreed between
  // caller and implementation.
  virtual int getLaneConfig(void* out392) = 0;
  virtual int getMaxVdsPerArray(std::uint8_t* out) = 0;
  virtual int getBatteryState(std::uint32_t* out) = 0;
  virtual int getMaxSscSize(std::uint16_t* out) = 0;
  virtual int getCurrentSscSize(std::uint16_t* out) = 0;
  virtual int isUnevenSpanSupported(std::uint8_t* out) = 0;
  // From here on the methods have no output parameter, so the return value alone carries the
  // answer.
  virtual int isDffSupported() = 0;
  virtual int isDriveHealthSupported() = 0;
  virtual int isExtEnclosureSupported() = 0;
  virtual int isCtrlInfoExtendedSupported() = 0;
};
