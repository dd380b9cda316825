// quendixkl: whether a drive group holds a drive that the firmware takes
// into no configuration (such a group gets no drive-group number).
#include "model/element/Array.h"
#include "model/element/DiskGroup.h"
#include "model/element/PhysicalDevice.h"

int DiskGroup::holdsNotConfigurableDrive(bool* out) const {
  if (out == nullptr) return -1;
  *out = false;
  ArrayList<Array*>* arrays = nullptr;
  if (int status = getArrays(&arrays)) return status;
  if (arrays == nullptr) return -1;
  for (std::uint16_t j = 0; j < arrays->getCount(); ++j) {
    Array* array = arrays->get(j);
    if (array == nullptr) return -1;
    // A missing array has no drives to ask; an array without a drive list
    // is one whose drives could not be found.
    std::uint8_t missing = 0;
    if (int status = array->isMissing(&missing)) return status;
    if (missing != 0) continue;
    ArrayList<PhysicalDevice*>* drives = nullptr;
    if (int status = array->getPhysicalDevices(&drives)) return status;
    if (drives == nullptr) return -1;
    for (std::uint16_t k = 0; k < drives->getCount(); ++k) {
      PhysicalDevice* drive = drives->get(k);
      if (drive == nullptr) return -1;
      std::uint8_t flag = 0;
      if (int status = drive->isNotConfigurable(&flag)) return status;
      if (flag != 0) {
        *out = true;
        return 0;
      }
    }
  }
  return 0;
}
