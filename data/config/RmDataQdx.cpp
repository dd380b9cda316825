#include "data/config/RmDataQdx.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "model/element/Adapter.h"
#include "data/AdapterDataQdx.h"
#include "model/controller/Controller.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/controller/ControllerId.h"
#include "model/element/EnclSlotId.h"
#include "model/controller/ExpLd.h"
#include "data/drive/PdDataQdx.h"
#include "data/drive/PdIdQdx.h"
#include "model/element/PhysicalDevice.h"
#include "data/config/QdxData.h"
#include "model/element/RaidElementFactory.h"
#include "model/manager/RaidManager.h"
#include "model/manager/RmCfg.h"
#include "data/config/VdDataQdx.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"
#include "qdx/QdxEnclosure.h"
#include "qdx/QdxLdRecords.h"
#include "qdx/QdxPdRecords.h"

namespace {

constexpr std::size_t kCtrlInfoSize = 2384;

bool isDiskOrTape(const QdxPdAddress& entry) { return entry.scsiDeviceType == 0 || entry.scsiDeviceType == 1; }

void deleteDrives(ArrayList<PhysicalDevice*>* list) {
  if (list == nullptr) return;
  for (std::uint16_t i = 0; i < list->getCount(); ++i) delete list->get(i);
  delete list;
}

// Target ids ascending; equal ids never occur in one list.
[[nodiscard]] int compareTargetIds(const void* a, const void* b) {
  const auto* first = dynamic_cast<const VdId*>((*static_cast<VirtualDisk* const*>(a))->getId());
  const auto* second = dynamic_cast<const VdId*>((*static_cast<VirtualDisk* const*>(b))->getId());
  if (first == nullptr || second == nullptr) return 1;
  return first->getTargetId() < second->getTargetId() ? -1 : 1;
}

}  // namespace

RmData* RmDataQdx::create(Controller* controller) {
  auto* data = new (std::nothrow) RmDataQdx(controller);
  if (data != nullptr && data->cache_ == nullptr) {
    delete data;
    return nullptr;
  }
  return data;
}

RmDataQdx::RmDataQdx(Controller* controller) : RmData(controller), cache_(QdxData::getInstance(controller)) {}

RmDataQdx::~RmDataQdx() {
  // Only a cache another object already released is not found: nothing is
  // left to free then.
  (void)QdxData::release(controller_);
  deleteDrives(drives_);
  delete[] reinterpret_cast<std::uint8_t*>(enclosures_);
}

PhysicalDevice* RmDataQdx::createPdElement(PdIdQdx* id) {
  auto* data = new (std::nothrow) PdDataQdx(controller_, id);
  if (data == nullptr) {
    delete id;
    return nullptr;
  }
  RaidElement* element = RaidElementFactory::getInstance()->create(kElementPhysicalDrive, data, controller_);
  if (element == nullptr) {
    delete data;
    return nullptr;
  }
  return static_cast<PhysicalDevice*>(element);
}

// The first drive of the list with the device id; a drive whose record
// cannot be read ends the look-up with none. The ids of drives asked before
// answer while those drives still stand where they were.
//
// The list only grows at its end (a new list comes with the kept ids
// forgotten), so while the newest kept drive stands at its place every kept
// drive does, and the id's first kept place answers at once. Otherwise the
// kept ids are walked from the front and cut at the first drive that moved.
PhysicalDevice* RmDataQdx::findCachedPd(std::uint16_t deviceId) {
  if (drives_ == nullptr) return nullptr;
  const std::uint16_t count = drives_->getCount();
  std::size_t i = askedIds_.size();
  if (i > count || (i != 0 && askedIds_[i - 1].first != drives_->get(static_cast<std::uint16_t>(i - 1)))) {
    for (i = 0; i < askedIds_.size() && i < count; ++i)
      if (askedIds_[i].first != drives_->get(static_cast<std::uint16_t>(i))) break;
    askedIds_.resize(i);
    firstAsked_.clear();
    for (std::size_t k = 0; k < i; ++k) firstAsked_.emplace(askedIds_[k].second, k);
  }
  const auto kept = firstAsked_.find(deviceId);
  if (kept != firstAsked_.end()) return askedIds_[kept->second].first;
  for (; i < count; ++i) {
    PhysicalDevice* drive = drives_->get(static_cast<std::uint16_t>(i));
    std::uint16_t id = 0;
    if (drive->getDeviceId(&id) != 0) return nullptr;
    askedIds_.emplace_back(drive, id);
    firstAsked_.emplace(id, i);
    if (id == deviceId) return drive;
  }
  return nullptr;
}

int RmDataQdx::readPdList(QdxPdList** out) {
  const int status = cache_->readPdList(out);
  if (status != 0 || drives_ == nullptr) return status;
  const std::uint32_t count = cache_->pdListCount(*out);
  for (std::uint32_t i = 0; i < count; ++i) {
    const QdxPdAddress& entry = (*out)->addr[i];
    PhysicalDevice* made = findCachedPdMadeFor(entry.deviceId);
    auto* id = made != nullptr ? dynamic_cast<PdIdQdx*>(made->getId()) : nullptr;
    if (id != nullptr && !id->placeKnown()) id->placeAt(entry.enclosureIndex, entry.slotNumber, entry.enclosureDeviceId);
  }
  return status;
}

PhysicalDevice* RmDataQdx::findCachedPdMadeFor(std::uint16_t deviceId) {
  for (std::uint16_t i = 0; drives_ != nullptr && i < drives_->getCount(); ++i) {
    PhysicalDevice* drive = drives_->get(i);
    const auto* made = dynamic_cast<const PdIdQdx*>(drive->getId());
    if (made != nullptr && made->getDeviceId() == deviceId) return drive;
  }
  return nullptr;
}

int RmDataQdx::findPdBySlot(EnclSlotId* slot, PhysicalDevice** out) {
  if (out == nullptr) return -1;
  *out = nullptr;
  if (slot == nullptr) return -1;
  if (drives_ != nullptr) {
    for (std::uint16_t i = 0; i < drives_->getCount(); ++i) {
      PhysicalDevice* drive = drives_->get(i);
      std::uint8_t type = 0;
      if (drive->getScsiDeviceType(&type) != 0 || type > 1) continue;
      std::uint16_t enclosure = 0;
      std::uint8_t number = 0;
      // A drive whose address cannot be read may be the one asked for.
      int status = drive->getEnclosureDeviceId(&enclosure);
      if (status == 0) status = drive->getSlotNumber(&number);
      if (status != 0) return status;
      if (enclosure == slot->getEnclosureId() && number == slot->getSlot()) {
        *out = drive;
        return 0;
      }
    }
  }
  QdxPdList* list = nullptr;
  const int listed = readPdList(&list);
  if (listed != 0) return listed;
  const std::uint32_t count = cache_->pdListCount(list);
  for (std::uint32_t i = 0; i < count; ++i) {
    const QdxPdAddress& entry = list->addr[i];
    if (entry.enclosureDeviceId != slot->getEnclosureId() || entry.slotNumber != slot->getSlot() ||
        entry.scsiDeviceType > 1)
      continue;
    // The walk above passes over a cached drive whose record cannot be
    // read; its element is still the one of this device.
    if (PhysicalDevice* made = findCachedPdMadeFor(entry.deviceId)) {
      *out = made;
      return 0;
    }
    PhysicalDevice* drive = createPdElement(
        new PdIdQdx(entry.enclosureIndex, entry.slotNumber, entry.deviceId, slot->getEnclosureId()));
    // The drive is there: one whose element cannot be made is no absent one.
    if (drive == nullptr) return -1;
    if (drives_ == nullptr) drives_ = new ArrayList<PhysicalDevice*>(4);
    drives_->add(drive);
    *out = drive;
    return 0;
  }
  return 0;
}

PhysicalDevice* RmDataQdx::findPdByDeviceId(std::uint16_t deviceId) {
  if (PhysicalDevice* cached = findCachedPd(deviceId)) return cached;
  // A record that could not be read ends the walk above; the element made
  // for this device is still its element, and no second one is made.
  if (PhysicalDevice* made = findCachedPdMadeFor(deviceId)) return made;
  // A drive of the list the cache holds (read again since the list of the
  // cache's drives could not be) takes its place from the list, so that it
  // keeps that place also when its own record cannot be read. One the list
  // does not hold is known by its device id alone.
  PdIdQdx* id = nullptr;
  QdxPdList* list = nullptr;
  if (cache_->holdsPdList() && readPdList(&list) == 0) {
    const std::uint32_t count = cache_->pdListCount(list);
    for (std::uint32_t i = 0; i < count && id == nullptr; ++i) {
      const QdxPdAddress& entry = list->addr[i];
      if (entry.deviceId == deviceId)
        id = new PdIdQdx(entry.enclosureIndex, entry.slotNumber, entry.deviceId, entry.enclosureDeviceId);
    }
  }
  if (id == nullptr) id = new PdIdQdx(PdIdQdx::kNoEnclosureIndex, PdIdQdx::kNoSlot, deviceId, 0xFFFF);
  PhysicalDevice* drive = createPdElement(id);
  if (drive == nullptr) return nullptr;
  if (drives_ == nullptr) drives_ = new ArrayList<PhysicalDevice*>(4);
  drives_->add(drive);
  return drive;
}

int RmDataQdx::getPdCount(std::uint16_t* out) {
  QdxPdList* list = nullptr;
  const int status = readPdList(&list);
  if (status != 0) return status;
  std::uint16_t count = 0;
  const std::uint32_t entries = cache_->pdListCount(list);
  for (std::uint32_t i = 0; i < entries; ++i) {
    if (isDiskOrTape(list->addr[i])) ++count;
  }
  *out = count;
  return 0;
}

namespace {

[[nodiscard]] int countFlagged(RmDataQdx* data, std::uint16_t* out, bool third) {
  ArrayList<PhysicalDevice*>* list = nullptr;
  const int status = data->getPdList(&list);
  if (status != 0) return status;
  std::uint16_t count = 0;
  for (std::uint16_t i = 0; i < list->getCount(); ++i) {
    PhysicalDevice* drive = list->get(i);
    std::uint8_t eraseCapable = 0;
    std::uint8_t locked = 0;
    std::uint8_t attention = 0;
    if (drive->isSecureEraseCapable(&eraseCapable) == 0 && eraseCapable == 1 && drive->isLocked(&locked) == 0 &&
        locked == 1 && (!third || (drive->isEmulated(&attention) == 0 && attention == 1)))
      ++count;
  }
  deleteDrives(list);
  *out = count;
  return 0;
}

}  // namespace

int RmDataQdx::countPdsWithTwoFlags(std::uint16_t* out) { return countFlagged(this, out, false); }
int RmDataQdx::countPdsWithThreeFlags(std::uint16_t* out) { return countFlagged(this, out, true); }

int RmDataQdx::createVdElementFromRecord(VdIdQdx* id, VirtualDisk** out, QdxLdConfig* entry) {
  auto* data = new (std::nothrow) VdDataQdx(controller_, id, entry);
  if (data == nullptr) {
    delete id;
    return -1;
  }
  RaidElement* element = RaidElementFactory::getInstance()->create(kElementVirtualDrive, data, controller_);
  if (element == nullptr) {
    delete data;
    return -1;
  }
  *out = static_cast<VirtualDisk*>(element);
  return 0;
}

int RmDataQdx::findVd(VdIdQdx* id, VirtualDisk** out) {
  if (id == nullptr || (id->getTargetId() & 0xFF) == 255) return -1;
  QdxLdList* list = nullptr;
  const int status = cache_->readLdList(&list);
  if (status != 0) return status;
  for (std::uint32_t i = 0; i < list->count; ++i) {
    if (list->ld[i].targetId != id->getTargetId()) continue;
    if (id->getSequence() == VdIdQdx::kUnresolvedSequence) id->setSequence(list->ld[i].sequenceNumber);
    return createVdElementFromRecord(new VdIdQdx(id->getTargetId(), id->getSequence()), out, nullptr);
  }
  return -1;
}

int RmDataQdx::resolveVdSequence(VdIdQdx* id, VirtualDisk** /*out*/, std::uint8_t enable) {
  if (enable == 0 || id == nullptr || id->getTargetId() == 255) return -1;
  QdxLdList* list = nullptr;
  const int status = cache_->readLdList(&list);
  if (status != 0) return status;
  if (id->getSequence() == VdIdQdx::kUnresolvedSequence) {
    for (std::uint32_t i = 0; i < list->count; ++i) {
      if (list->ld[i].targetId == id->getTargetId()) {
        id->setSequence(list->ld[i].sequenceNumber);
        break;
      }
    }
  }
  return 0;
}

int RmDataQdx::getVdCount(std::uint16_t* out) {
  QdxLdList* list = nullptr;
  const int status = cache_->readLdList(&list);
  if (status != 0) return status;
  // The list holds at most 256 entries, and its count no more.
  *out = static_cast<std::uint16_t>(list->count);
  return 0;
}

int RmDataQdx::refresh() {
  cache_->clearCache();
  deleteDrives(drives_);
  drives_ = nullptr;
  askedIds_.clear();
  firstAsked_.clear();
  ArrayList<PhysicalDevice*>* list = nullptr;
  // A list that cannot be read leaves the cache empty, to be filled drive by
  // drive as they are asked for; the read's status is the answer, so that
  // the caller can keep it for the lists it cannot make either, and the
  // walks of the cache answer it too.
  const int status = getPdList(&list);
  drives_ = status == 0 ? list : new ArrayList<PhysicalDevice*>(4);
  drivesWhole_ = status == 0;
  drivesUnread_ = status;
  return status;
}

int RmDataQdx::completeDriveList() {
  if (drivesWhole_) return 0;
  // A list that another reader has read since is taken as it is held.
  if (drivesUnread_ != 0 && !cache_->holdsPdList()) return drivesUnread_;
  QdxPdList* list = nullptr;
  const int status = readPdList(&list);
  if (status != 0) {
    drivesUnread_ = status;
    return status;
  }
  // The drives asked for before keep their elements (callers hold them);
  // the others of the list join them at the end.
  if (drives_ == nullptr) drives_ = new ArrayList<PhysicalDevice*>(4);
  if (int made = appendListedDrives(drives_, list, true)) return made;
  drivesWhole_ = true;
  return 0;
}

int RmDataQdx::createAdapterElement(Adapter** out) {
  auto* data = new (std::nothrow) AdapterDataQdx(controller_, nullptr);
  if (data == nullptr) return -1;
  RaidElement* element = RaidElementFactory::getInstance()->create(kElementAdapter, data, controller_);
  if (element == nullptr) {
    delete data;
    return -1;
  }
  *out = static_cast<Adapter*>(element);
  return 0;
}

int RmDataQdx::appendListedDrives(ArrayList<PhysicalDevice*>* to, QdxPdList* list, bool skipMade) {
  const std::uint32_t count = cache_->pdListCount(list);
  for (std::uint32_t i = 0; i < count; ++i) {
    const QdxPdAddress& entry = list->addr[i];
    if (skipMade && findCachedPdMadeFor(entry.deviceId) != nullptr) continue;
    PhysicalDevice* drive =
        createPdElement(new PdIdQdx(entry.enclosureIndex, entry.slotNumber, entry.deviceId, entry.enclosureDeviceId));
    if (drive == nullptr) return -1;
    const std::uint16_t before = to->getCount();
    to->add(drive);
    if (to->getCount() == before) {
      // The list is full (or cannot grow): the drive would be lost, and the
      // list would not be the whole one.
      delete drive;
      return -1;
    }
  }
  return 0;
}

int RmDataQdx::getPdList(ArrayList<PhysicalDevice*>** out) {
  QdxPdList* list = nullptr;
  const int status = readPdList(&list);
  if (status != 0) return status;
  auto* drives = new ArrayList<PhysicalDevice*>(4);
  if (appendListedDrives(drives, list, false) != 0) {
    deleteDrives(drives);
    return -1;
  }
  *out = drives;
  return 0;
}

bool RmDataQdx::holdsDriveList() const { return cache_->holdsPdList(); }

int RmDataQdx::getUnconfiguredPdList(ArrayList<PhysicalDevice*>** out) {
  QdxPdList* list = nullptr;
  int status = readPdList(&list);
  if (status != 0) return status;
  QdxConfig* record = nullptr;
  status = cache_->readConfig(&record, 0);
  if (status != 0) return status;
  const ConfigRecordView view = cache_->configView();
  auto* unconfigured = new ArrayList<PhysicalDevice*>(4);
  const std::uint32_t count = cache_->pdListCount(list);
  for (std::uint32_t i = 0; i < count; ++i) {
    const QdxPdAddress& entry = list->addr[i];
    if (!isDiskOrTape(entry)) continue;
    bool inArray = false;
    for (std::uint16_t a = 0; a < view.arrayCount() && !inArray; ++a) {
      for (std::uint16_t row = 0; row < view.arrayDriveCount(a) && !inArray; ++row)
        inArray = view.driveDeviceId(a, row) == entry.deviceId;
    }
    if (inArray) continue;
    PhysicalDevice* drive = findPdByDeviceId(entry.deviceId);
    if (drive == nullptr) {
      delete unconfigured;
      return 3;
    }
    // A drive whose state cannot be read keeps its place here, so that the
    // lists built on this one still show it; whoever acts on the list reads
    // the drive again (its eligibility, progress, address) and meets the
    // failure there.
    std::uint16_t state = 0;
    if (drive->getFirmwareState(&state) == 0 && (state == 64 || state == 128 || state == 130 || state == 144))
      continue;
    unconfigured->add(drive);
  }
  *out = unconfigured;
  return 0;
}

int RmDataQdx::getJbodPdList(ArrayList<PhysicalDevice*>** out) {
  QdxPdList* list = nullptr;
  const int status = cache_->readPdListQuery(&list);
  if (status != 0) return status;
  auto* jbod = new ArrayList<PhysicalDevice*>(4);
  const std::uint32_t count = cache_->pdListCount(list);
  for (std::uint32_t i = 0; i < count; ++i) {
    PhysicalDevice* drive = findPdByDeviceId(list->addr[i].deviceId);
    if (drive == nullptr) {
      delete jbod;
      return 3;
    }
    // The snapshot walks the unconfigured drives first, and a record read
    // is kept: a drive whose state cannot be read here could not be read
    // there either, and is listed there. Listed here too, it would show
    // twice.
    std::uint16_t state = 0;
    if (drive->getFirmwareState(&state) == 0 && state == 64) jbod->add(drive);
  }
  *out = jbod;
  return 0;
}

int RmDataQdx::loadEnclosureList() {
  if (enclosures_ != nullptr) return 0;
  void* list = nullptr;
  const int status = cache_->readEnclosureList(&list);
  if (status != 0) {
    delete[] static_cast<std::uint8_t*>(list);
    return status;
  }
  enclosures_ = static_cast<QdxEnclList*>(list);
  if (enclosures_->count > 32) enclosures_->count = 32;
  return 0;
}

int RmDataQdx::getEnclosureCount(std::uint32_t* out) {
  const int status = loadEnclosureList();
  if (status != 0) return status;
  *out = enclosures_->count;
  return 0;
}

int RmDataQdx::getEnclosureDeviceId(std::uint8_t index, std::uint16_t* out) {
  const int status = loadEnclosureList();
  if (status != 0) return status;
  if (index >= enclosures_->count) return -1;
  *out = enclosures_->encl[index].deviceId;
  return 0;
}

int RmDataQdx::getEnclosureInfoByte(std::uint16_t deviceId, std::uint8_t* out) {
  const int status = loadEnclosureList();
  if (status != 0) return status;
  for (std::uint32_t i = 0; i < enclosures_->count; ++i) {
    if (enclosures_->encl[i].deviceId == deviceId) {
      *out = enclosures_->encl[i].connectorIndex;
      break;
    }
  }
  return 0;
}

int RmDataQdx::anyEnclosureFaulty(std::uint8_t* out) {
  const int status = loadEnclosureList();
  if (status != 0) return status;
  *out = 0;
  for (std::uint32_t i = 0; i < enclosures_->count; ++i) {
    if (enclosures_->encl[i].fault != 0) *out = 1;
  }
  return 0;
}

int RmDataQdx::isSupportedA(std::uint8_t* out) {
  *out = 1;
  return 0;
}

int RmDataQdx::isSupportedB(std::uint8_t /*unused*/, std::uint8_t* out) {
  *out = 1;
  return 0;
}

int RmDataQdx::isVdPresent(std::uint8_t targetId, std::uint8_t refresh, std::uint8_t* out) {
  *out = 0;
  QdxConfig* record = nullptr;
  // A configuration that cannot be read is no answer that the drive is not there.
  if (int status = cache_->readConfig(&record, refresh)) return status;
  *out = cache_->isTargetIdInConfig(targetId);
  return 0;
}

int RmDataQdx::sortVdList(ArrayList<VirtualDisk*>* list) {
  if (list == nullptr) return -1;
  list->sort(compareTargetIds);
  return 0;
}

int RmDataQdx::getPdsOfVd(ArrayList<PhysicalDevice*>* list, std::uint8_t targetId) {
  if (list == nullptr) return -1;
  RaidManager* manager = RaidManager::getInstance(controller_);
  Adapter* adapter = nullptr;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0) return -1;
  // Without the whole list a member not in the cache may be there all the
  // same: it cannot be left out as missing.
  const int whole = completeDriveList();
  if (whole == 0 && drives_->getCount() == 0) return -1;
  QdxConfig* record = nullptr;
  const int status = cache_->readConfig(&record, 0);
  if (status != 0) return status;
  const ConfigRecordView view = cache_->configView();
  for (std::uint16_t v = 0; v < view.vdCount(); ++v) {
    QdxLdConfig* entry = view.vdEntry(v);
    if (entry->properties.targetId != targetId) continue;
    for (std::uint8_t s = 0; s < view.vdSpanDepth(v); ++s) {
      for (std::uint16_t a = 0; a < view.arrayCount(); ++a) {
        if (view.arrayRef(a) != entry->spans[s].arrayRef) continue;
        for (std::uint16_t row = 0; row < view.arrayDriveCount(a); ++row) {
          // A member whose record cannot be read (or stands after such a
          // drive in the cache) is still a member: left out, it went
          // unseen, and the sector size came from no drive.
          const std::uint16_t deviceId = view.driveDeviceId(a, row);
          PhysicalDevice* drive = findCachedPd(deviceId);
          if (drive == nullptr) drive = findCachedPdMadeFor(deviceId);
          if (drive == nullptr && whole != 0) return whole;
          if (drive != nullptr) list->add(drive);
        }
      }
    }
  }
  return 0;
}

int RmDataQdx::readPdInfo(std::uint16_t deviceId, void* out512) {
  std::memset(out512, 0, sizeof(VZ_PD_INFO));
  DcmdQdxDpParams read(0x02020000, deviceId, 0, 0, out512, 0);
  return controller_->execute(&read);
}

int RmDataQdx::getEnclosureList(void* out4616) {
  std::memset(out4616, 0, sizeof(QdxEnclList));
  DcmdQdxDpParams read(0x09010000, 0, 0, 0, out4616, 0);
  return controller_->execute(&read);
}

// Nothing asks this slot to build a configuration request.
int RmDataQdx::applyConfig(QdxConfig* /*record*/, std::uint8_t, std::uint8_t, std::uint8_t) { return -1; }

int RmDataQdx::buildVdList(ArrayList<VirtualDisk*>** out) {
  QdxLdList* list = nullptr;
  const int status = cache_->readLdList(&list);
  if (status != 0) return status;
  auto* vds = new ArrayList<VirtualDisk*>(4);
  for (std::uint32_t i = 0; i < list->count; ++i) {
    VirtualDisk* vd = nullptr;
    if (createVdElementFromRecord(new VdIdQdx(list->ld[i].targetId, list->ld[i].sequenceNumber), &vd, nullptr) != 0) {
      for (std::uint16_t k = 0; k < vds->getCount(); ++k) delete vds->get(k);
      delete vds;
      return -1;
    }
    vds->add(vd);
  }
  *out = vds;
  return 0;
}

int RmDataQdx::getSafeModeCode() {
  std::uint8_t code = 0;
  const int status = readSafeModeCode(&code);
  return status != 0 ? status : code;
}

int RmDataQdx::readSafeModeCode(std::uint8_t* code) {
  *code = 0;
  ArrayList<VirtualDisk*>* vds = nullptr;
  const int vdListStatus = buildVdList(&vds);
  QdxEnclList enclosures = {};
  const int enclosureStatus = getEnclosureList(&enclosures);
  const int status = judgeSafeMode(vdListStatus, vds, enclosureStatus, enclosures, code);
  if (vds != nullptr) {
    for (std::uint16_t i = 0; i < vds->getCount(); ++i) delete vds->get(i);
    delete vds;
  }
  if (status != 0) *code = 0;
  return status;
}

// A list, a drive state or a virtual-drive state that cannot be read leaves
// the code unknown at the step that asks for it: it is never taken as fine.
int RmDataQdx::judgeSafeMode(int vdListStatus, ArrayList<VirtualDisk*>* vds, int enclosureStatus,
                             const QdxEnclList& enclosures, std::uint8_t* code) {
  std::uint8_t info[kCtrlInfoSize] = {};
  if (int status = cache_->readCtrlInfo(info)) return status;
  std::uint16_t memoryErrors = 0;
  std::memcpy(&memoryErrors, info + 1494, 2);
  const bool failedState = (info[2027] & 0x02) != 0;
  if (failedState && (info[1529] & 0x60) == 0x20) *code = 1;
  else if (failedState && (info[1529] & 0x60) == 0x40) *code = 3;
  else if ((info[1529] & 0x04) != 0) *code = 2;
  else if (memoryErrors != 0) *code = 1;
  if (*code != 0) return 0;
  RaidManager* manager = RaidManager::getInstance(controller_);
  Adapter* adapter = nullptr;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0) return -1;
  std::uint32_t battery = 0;
  if (int status = adapter->getBatteryState(&battery)) return status;
  if (battery >= 2) {
    *code = 1;
    return 0;
  }
  if (enclosureStatus != 0) return enclosureStatus;
  const std::uint32_t count = enclosures.count < 32 ? enclosures.count : 32;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (enclosures.encl[i].fault != 0) {
      *code = 1;
      return 0;
    }
  }
  // A drive left out of the cache may be the failed one.
  if (int status = completeDriveList()) return status;
  for (std::uint16_t i = 0; i < drives_->getCount(); ++i) {
    std::uint16_t state = 0;
    if (int status = drives_->get(i)->getFirmwareState(&state)) return status;
    if (state == 1 || state == 16 || state == 17) {
      *code = 1;
      return 0;
    }
  }
  if (vdListStatus != 0) return vdListStatus;
  for (std::uint16_t i = 0; vds != nullptr && i < vds->getCount(); ++i) {
    std::uint8_t state = 0;
    if (int status = vds->get(i)->getState(&state)) return status;
    if (state != 3) {
      *code = 1;
      return 0;
    }
  }
  return 0;
}

int RmDataQdx::allVdsOptimal(std::uint8_t* out) {
  QdxLdList* list = nullptr;
  const int status = cache_->readLdList(&list);
  if (status != 0) return status;
  for (std::uint32_t i = 0; i < list->count; ++i) {
    if (list->ld[i].state != 3) *out = 0;
  }
  return 0;
}

int RmDataQdx::countNonOptimalVds(std::uint16_t* out) {
  QdxLdList* list = nullptr;
  const int status = cache_->readLdList(&list);
  if (status != 0) return status;
  std::uint16_t count = 0;
  for (std::uint32_t i = 0; i < list->count; ++i) {
    if (list->ld[i].state != 3) ++count;
  }
  *out = count;
  return 0;
}

int RmDataQdx::scanDriveList() {
  QdxPdList* list = nullptr;
  const int status = readPdList(&list);
  if (status != 0) return status;
  const std::uint32_t count = cache_->pdListCount(list);
  for (std::uint32_t i = 0; i < count; ++i) {
    PhysicalDevice* drive = findPdByDeviceId(list->addr[i].deviceId);
    // The read only fills the drive's record; a drive that cannot be read
    // answers its own later reads with their status.
    std::uint16_t state = 0;
    if (drive != nullptr) (void)drive->getFirmwareState(&state);
  }
  return 0;
}

int RmDataQdx::getConfigRecord(QdxConfig** out) { return cache_->readConfig(out, 0); }

int RmDataQdx::getEnclosureSummary(void** out) {
  std::uint8_t header[40] = {};
  DcmdQdxDpParams probe(0x09010000, 1, 0, 0, header, sizeof header);
  int status = controller_->execute(&probe);
  if (status != 0) return status;
  std::uint32_t size = 0;
  std::memcpy(&size, header, 4);
  const auto length = static_cast<std::uint16_t>(size + 8);
  if (length < sizeof header) return -1;
  auto* buffer = new (std::nothrow) std::uint8_t[length]();
  if (buffer == nullptr) return -1;
  DcmdQdxDpParams read(0x09010000, 1, 0, 0, buffer, length);
  status = controller_->execute(&read);
  if (status != 0) {
    delete[] buffer;
    return status;
  }
  *out = buffer;
  return 0;
}

int RmDataQdx::getForeignConfigCount(int* status) {
  QdxForeignScan scan = {};
  DcmdQdxDpParams read(0x04060100, 0, 0, 0, &scan, sizeof scan);
  int result = controller_->execute(&read);
  // Every bit of the status counts: one whose low byte is 0 is a failure
  // too. A count the answer cannot hold is no count.
  if (result == 0 && scan.count > static_cast<std::uint32_t>(INT32_MAX)) result = -1;
  if (status != nullptr) *status = result;
  if (result != 0) return -1;
  return static_cast<int>(scan.count);
}

int RmDataQdx::importForeignConfig(std::uint8_t index) {
  DcmdQdxDpParams command(0x04060400, index, 0, 0, nullptr, 0);
  const int status = controller_->execute(&command);
  if (status != 0) return status;
  const ControllerId* id = controller_->getControllerId();
  ExpLd* hook = osViewNotifier(static_cast<std::uint8_t>(id != nullptr ? id->getIndex() : 0));
  return hook != nullptr && hook->updateOsView(controller_, 0, kOsViewAdded) != 0 ? -2 : 0;
}

int RmDataQdx::clearForeignConfig(std::uint8_t index) {
  // Only a named configuration needs the count; one that cannot be read
  // answers its read's status.
  int counted = 0;
  const int count = getForeignConfigCount(&counted);
  if (index != 255 && counted != 0) return counted;
  if (index != 255 && index >= count) return -1;
  DcmdQdxDpParams command(0x04060500, index, 0, 0, nullptr, 0);
  return controller_->execute(&command);
}
