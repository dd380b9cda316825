// quendixkl's manager additions: the list of the drives that the firmware
// takes into no configuration, read from the snapshot's drive list, and the
// function-map commands of the virtual drives.
#include <cstring>

#include "model/controller/Controller.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/request/DcmdQdxDpParams.h"

namespace {

constexpr std::uint32_t kOpVfMapReadOne = 0x03150100;
constexpr std::uint32_t kOpVfMapReadAll = 0x03150200;
constexpr std::uint32_t kOpVfMapWriteOne = 0x03150300;
constexpr std::uint32_t kOpVfMapWriteAll = 0x03150400;
// Bytes per virtual drive (and for the header) of the whole map's read.
constexpr std::uint32_t kVfMapReadStep = 32;

}  // namespace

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

int SnapShotRaidManager::ldDcmd031501(void* buffer, std::uint32_t size, std::uint8_t targetId) {
  if (buffer == nullptr || size == 0) return -1;
  DcmdQdxDpParams request(kOpVfMapReadOne, targetId, 0, 0, buffer, size);
  return controller_->execute(&request);
}

int SnapShotRaidManager::ldDcmd031502(std::vector<std::uint8_t>* map, std::uint16_t vdCount) {
  if (map == nullptr) return -1;
  map->assign((static_cast<std::size_t>(vdCount) + 1) * kVfMapReadStep, 0);
  DcmdQdxDpParams request(kOpVfMapReadAll, 0, 0, 0, map->data(), static_cast<std::uint32_t>(map->size()));
  return controller_->execute(&request);
}

int SnapShotRaidManager::ldDcmd031503(void* buffer, std::uint32_t size, std::uint8_t targetId, std::uint8_t flags) {
  if (buffer == nullptr || size == 0) return -1;
  DcmdQdxDpParams request(kOpVfMapWriteOne, targetId | static_cast<std::uint32_t>(flags) << 8, 0, 0, buffer, size);
  return controller_->execute(&request);
}

int SnapShotRaidManager::ldDcmd031504(std::vector<std::uint8_t>* map) {
  if (map == nullptr || map->empty()) return -1;
  DcmdQdxDpParams request(kOpVfMapWriteAll, 0, 0, 0, map->data(), static_cast<std::uint32_t>(map->size()));
  return controller_->execute(&request);
}
