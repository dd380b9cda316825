// The element creators of kinds 0 to 6 and the configuration-data creator,
// registered once per process by the first RaidManager::getInstance.
#include "model/element/Adapter.h"
#include "data/AdapterDataQdx.h"
#include "model/element/Array.h"
#include "model/element/DiskGroup.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/RaidElementFactory.h"
#include "model/manager/RaidManager.h"
#include "data/config/RmDataQdx.h"
#include "model/element/Span.h"
#include "model/element/Spare.h"
#include "model/element/VirtualDisk.h"

namespace {

int driveDeviceId(PhysicalDevice* drive, std::uint16_t* out) { return drive != nullptr ? drive->getDeviceId(out) : -1; }

RaidElement* vdElement(VirtualDisk* vd) { return vd; }

[[nodiscard]] int adapterDataOf(Controller* controller, AdapterData** out) {
  RaidManager* manager = RaidManager::getInstance(controller);
  Adapter* adapter = nullptr;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  *out = adapter->getAdapterData();
  return 0;
}

}  // namespace

void registerRaidElementCreators() {
  // What the controller data asks of the model.
  AdapterDataModelLinks links;
  links.getDriveDeviceId = driveDeviceId;
  links.getVdElement = vdElement;
  links.getAdapterData = adapterDataOf;
  setAdapterDataModelLinks(links);

  RaidElementFactory* factory = RaidElementFactory::getInstance();
  if (factory == nullptr) return;
  auto* kind = static_cast<RaidElementCreator*>(nullptr);
  // A kind left without a creator makes no elements: every request for one
  // then answers null, which its caller checks.
  (void)factory->registerCreator(kElementAdapter, makeFunctor(kind, &Adapter::create));
  (void)factory->registerCreator(kElementPhysicalDrive, makeFunctor(kind, &PhysicalDevice::create));
  (void)factory->registerCreator(kElementVirtualDrive, makeFunctor(kind, &VirtualDisk::create));
  (void)factory->registerCreator(kElementArray, makeFunctor(kind, &ArrayHmg::create));
  (void)factory->registerCreator(kElementDiskGroup, makeFunctor(kind, &DiskGroup::create));
  (void)factory->registerCreator(kElementSpare, makeFunctor(kind, &Spare::create));
  (void)factory->registerCreator(kElementSpan, makeFunctor(kind, &Span::create));
  RmDataFactory* rmFactory = RmDataFactory::getInstance();
  if (rmFactory == nullptr) return;
  rmFactory->addCreator(makeFunctor(static_cast<RmDataFactory::Creator*>(nullptr), &RmDataQdx::create));
}
