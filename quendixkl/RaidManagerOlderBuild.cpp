// quendixkl's list of the drives that the firmware takes into no
// configuration, read from the snapshot's drive list.
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"

int SnapShotRaidManager::getNonConfigurablePds(ArrayList<PhysicalDevice*>* out) {
  ArrayList<PhysicalDevice*>* all = nullptr;
  if (getAllPds(&all) != 0 || all == nullptr) return 3;
  for (std::uint16_t i = 0; i < all->getCount(); ++i) {
    PhysicalDevice* drive = all->get(i);
    if (drive == nullptr) return 3;
    std::uint8_t flag = 0;
    if (drive->isNotConfigurable(&flag) == 0 && flag != 0) out->add(drive);
  }
  return 0;
}
