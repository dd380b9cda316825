// The element creators of kinds 0 to 6 and the configuration-data creator,
// registered once per process by the first RaidManager::getInstance.
#include "Adapter.h"
#include "Array.h"
#include "DiskGroup.h"
#include "PhysicalDevice.h"
#include "RaidElementFactory.h"
#include "RaidManager.h"
#include "RmDataQdx.h"
#include "Span.h"
#include "Spare.h"
#include "VirtualDisk.h"

void registerRaidElementCreators() {
  RaidElementFactory* factory = RaidElementFactory::getInstance();
  if (factory == nullptr) return;
  const auto* kind = static_cast<RaidElementCreator*>(nullptr);
  factory->registerCreator(kElementAdapter, makeFunctor(const_cast<RaidElementCreator*>(kind), &Adapter::create));
  factory->registerCreator(kElementPhysicalDrive,
                           makeFunctor(const_cast<RaidElementCreator*>(kind), &PhysicalDevice::create));
  factory->registerCreator(kElementVirtualDrive, makeFunctor(const_cast<RaidElementCreator*>(kind), &VirtualDisk::create));
  factory->registerCreator(kElementArray, makeFunctor(const_cast<RaidElementCreator*>(kind), &ArrayHmg::create));
  factory->registerCreator(kElementDiskGroup, makeFunctor(const_cast<RaidElementCreator*>(kind), &DiskGroup::create));
  factory->registerCreator(kElementSpare, makeFunctor(const_cast<RaidElementCreator*>(kind), &Spare::create));
  factory->registerCreator(kElementSpan, makeFunctor(const_cast<RaidElementCreator*>(kind), &Span::create));
  RmDataFactory* rmFactory = RmDataFactory::getInstance();
  if (rmFactory == nullptr) return;
  rmFactory->addCreator(makeFunctor(static_cast<RmDataFactory::Creator*>(nullptr), &RmDataQdx::create));
}
