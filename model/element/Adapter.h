// The element of one RAID controller. Every operation forwards to the
// controller's data object; getBootDrive and getBootVd combine it with the
// controller's RAID manager, getSscCapacityState combines two answers.
#pragma once

#include <cstdint>
#include <string>

#include "RaidElement.h"

class AdapterData;
class PhysicalDevice;
class VdIdQdx;
class VirtualDisk;

class Adapter : public RaidElement {
 public:
  Adapter(AdapterData* data, Controller* controller);
  ~Adapter() override;

  // Element creator of kind 0: null for a null data object.
  static RaidElement* create(RaidElementData* data, Controller* controller);

  std::string toString() override;

  int isRevertibleHotSpareSupported(std::uint16_t* out);
  int getPdMixSupportBit6(std::uint8_t* out);
  int getPdMixSupportBit5(std::uint8_t* out);
  int getPdMixSupportBit3(std::uint8_t* out);
  int getRaidLevelMaskBit8(std::uint8_t* out);
  int getMaxLdCount(std::uint8_t* out);
  int isAllowedOperationsSupported(std::uint8_t* out);
  int isEnhancedForeignImportSupported(std::uint8_t* out);
  int isEnclosureEnumerationSupported(std::uint8_t* out);
  int isMultipathSupported(std::uint8_t* out);
  int getConnectorCount(std::uint8_t* out);
  int getConnectorEntryByte8(std::uint8_t index, std::uint8_t* out);
  int getConnectorName(std::uint8_t index, std::string** out);
  int getPhyCount(std::uint32_t* out);
  int getPhyAttachedDeviceIndex(std::uint32_t index, std::uint32_t* out);
  int isPhyAttached(std::uint32_t index, std::uint32_t* out);
  int getPhyConnectorIndex(std::uint32_t index, std::uint8_t* out);
  int getLaneInfo(void* out392);
  int getMaxVdsPerArray(std::uint8_t* out);
  int getBatteryState(std::uint32_t* out);
  int getMaxSscSize(std::uint16_t* out);
  int getCurrentSscSize(std::uint16_t* out);
  int isUnevenSpanSupported(std::uint8_t* out);
  int isDffSupported();
  int isDriveHealthSupported();
  int isExtEnclosureSupported();
  int isCtrlInfoExtendedSupported();

  // available = 1 when a maximum SSD-cache size exists and the current size
  // does not exceed it; full = 1 when the current size has reached it.
  int getSscCapacityState(std::uint8_t* available, std::uint8_t* full);
  // The drive the BIOS boots from; output untouched when the boot device
  // is no drive or no drive of the controller matches.
  int getBootDrive(PhysicalDevice** out);
  // The virtual drive the BIOS boots from; output untouched when none.
  int getBootVd(VirtualDisk** out);

 private:
  AdapterData* adapterData_;
};
