// The element of one RAID controller. Every listed operation forwards to
// the operation of the same place of the controller's data object;
// getBootDrive and getBootVd combine it with the controller's RAID manager,
// getSscCapacityState combines two answers, changeLockKey runs the commands
// of a key change.
#pragma once

#include <cstdint>
#include <string>

#include "data/AdapterData.h"
#include "model/element/RaidElement.h"

class PhysicalDevice;
class VirtualDisk;

class Adapter : public RaidElement {
 public:
  Adapter(AdapterData* data, Controller* controller);
  ~Adapter() override;

  // Element creator of kind 0: null for a null data object.
  static RaidElement* create(RaidElementData* data, Controller* controller);

  std::string toString() override;

#define QOV_ADAPTER_OP(adapterName, result, dataName, params, args) [[nodiscard]] result adapterName params;
#include "data/AdapterDataOperations.inc"
#undef QOV_ADAPTER_OP

  // available = 1 when a maximum SSD-cache size exists and the current size
  // does not exceed it; full = 1 when the current size has reached it.
  // A size that cannot be read is answered with its status, both outputs 0.
  [[nodiscard]] int getSscCapacityState(std::uint8_t* available, std::uint8_t* full);
  // The drive the BIOS boots from; output untouched when the boot device
  // is no drive or no drive of the controller matches.
  [[nodiscard]] int getBootDrive(PhysicalDevice** out);
  // The virtual drive the BIOS boots from; output untouched when none.
  [[nodiscard]] int getBootVd(VirtualDisk** out);
  // Replaces the drive-security key with newKey (mode 4 of createLockKey),
  // authorised by oldKey; a wrong old key leaves the key as it was and
  // answers the controller's status. When the confirmation fails and the
  // prepared key cannot be withdrawn, left is the withdrawal's status (-1
  // when it was taken); else 0.
  [[nodiscard]] int changeLockKey(const char* newKey, const char* keyId, const char* passphrase, const char* oldKey,
                                  int* left);

  AdapterData* getAdapterData() const { return adapterData_; }

 private:
  AdapterData* adapterData_;
};
