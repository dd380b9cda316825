// quendixkl: whether a drive group holds a drive that the firmware takes
// into no configuration (such a group gets no drive-group number).
#include "model/element/Array.h"
#include "model/element/DiskGroup.h"
#include "model/element/PhysicalDevice.h"

bool DiskGroup::holdsNotConfigurableDrive() const {
  ArrayList<Array*>* arrays = nullptr;
  if (getArrays(&arrays) != 0 || arrays == nullptr) return false;
  for (std::uint16_t j = 0; j < arrays->getCount(); ++j) {
    ArrayList<PhysicalDevice*>* drives = nullptr;
    Array* array = arrays->get(j);
    if (array == nullptr || array->getPhysicalDevices(&drives) != 0 || drives == nullptr) continue;
    for (std::uint16_t k = 0; k < drives->getCount(); ++k) {
      std::uint8_t flag = 0;
      PhysicalDevice* drive = drives->get(k);
      if (drive != nullptr && drive->isNotConfigurable(&flag) == 0 && flag != 0) return true;
    }
  }
  return false;
}
