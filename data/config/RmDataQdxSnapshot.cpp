// Configuration snapshots: a configuration record turned into drive groups,
// arrays, virtual drives, spans and spares linked to the cached drives.
#include <cstring>
#include <new>

#include "model/element/Array.h"
#include "data/ArrayDataQdx.h"
#include "model/element/DiskGroup.h"
#include "data/drive/PdDataQdx.h"
#include "model/element/PhysicalDevice.h"
#include "data/config/QdxData.h"
#include "model/element/RaidElementFactory.h"
#include "model/manager/RmCfg.h"
#include "data/config/RmDataQdx.h"
#include "model/element/Span.h"
#include "data/config/SpanDataQdx.h"
#include "model/element/Spare.h"
#include "data/config/VdDataQdx.h"
#include "model/element/VirtualDisk.h"
#include "model/controller/Controller.h"
#include "model/request/DcmdQdxDpParams.h"
#include "qdx/QdxConfig.h"

namespace {

Array* findArray(ArrayList<Array*>* arrays, std::uint16_t ref) {
  if (arrays == nullptr) return nullptr;
  for (std::uint16_t i = 0; i < arrays->getCount(); ++i) {
    const auto* id = dynamic_cast<const ArrayIdQdx*>(arrays->get(i)->getId());
    if (id != nullptr && id->getArrayRef() == ref) return arrays->get(i);
  }
  return nullptr;
}

std::uint8_t* copyRecord(const QdxConfig* record, std::size_t bytes) {
  auto* copy = new (std::nothrow) std::uint8_t[bytes];
  if (copy != nullptr) std::memcpy(copy, record, bytes);
  return copy;
}

}  // namespace

// The array data reads the 288-byte form of an array entry. An array of the
// extended layout gets that form too, built from its 544-byte entry and
// kept by the snapshot; without it every such array would read as missing.
Array* RmDataQdx::createArrayElement(const ConfigRecordView& view, int index, std::uint16_t ref, RmCfg* config) {
  auto* data = new (std::nothrow) ArrayDataQdx(controller_, new ArrayIdQdx(ref));
  if (data == nullptr) return nullptr;
  if (index >= 0) {
    const auto a = static_cast<std::uint16_t>(index);
    std::uint8_t* entry = view.arrayEntry(a);
    if (view.isExtended()) {
      auto* bytes = new (std::nothrow) std::uint8_t[sizeof(QdxArray)]();
      auto* standard = reinterpret_cast<QdxArray*>(bytes);
      if (bytes == nullptr) {
        delete data;
        return nullptr;
      }
      standard->size = view.arraySize(a);
      standard->numDrives = static_cast<std::uint8_t>(view.arrayDriveCount(a));
      standard->arrayRef = ref;
      for (std::uint16_t row = 0; row < view.arrayDriveCount(a); ++row) {
        standard->drives[row].deviceId = view.driveDeviceId(a, row);
        standard->drives[row].sequenceNumber = view.driveSequence(a, row);
        standard->drives[row].state = view.driveState(a, row);
      }
      config->keepRecord(bytes, sizeof(QdxArray));
      data->setStandardRecord(standard);
      data->setExtendedRecord(reinterpret_cast<QdxArrayExt*>(entry));
    } else {
      data->setStandardRecord(reinterpret_cast<QdxArray*>(entry));
    }
  }
  RaidElement* element = RaidElementFactory::getInstance()->create(kElementArray, data, controller_);
  if (element == nullptr) {
    delete data;
    return nullptr;
  }
  return static_cast<Array*>(element);
}

PhysicalDevice* RmDataQdx::snapshotDrive(std::uint16_t deviceId, RmCfg* config, std::uint8_t foreign) {
  PhysicalDevice* cached = findPdByDeviceId(deviceId);
  if (foreign == 0 || cached == nullptr) return cached;
  if (PhysicalDevice* own = config->findKeptDrive(deviceId)) return own;
  auto* source = dynamic_cast<PdDataQdx*>(cached->getData());
  const auto* id = dynamic_cast<const PdIdQdx*>(cached->getId());
  if (source == nullptr || id == nullptr) return nullptr;
  PhysicalDevice* own =
      createPdElement(new PdIdQdx(id->getEnclosureIndex(), id->getSlot(), id->getDeviceId(), id->getEnclosureDeviceId()));
  if (own == nullptr) return nullptr;
  config->keepDrive(own);
  // Without the cached drive's records the copy reads them when asked.
  (void)static_cast<PdDataQdx*>(own->getData())->copyRecordsOf(*source);
  return own;
}

int RmDataQdx::attachArrayDrives(const ConfigRecordView& view, std::uint16_t ref, Array* array, RmCfg* config,
                                 std::uint8_t foreign) {
  const int index = view.findArray(ref);
  if (index < 0) return 0;
  const auto a = static_cast<std::uint16_t>(index);
  for (std::uint16_t row = 0; row < view.arrayDriveCount(a); ++row) {
    PhysicalDevice* drive = snapshotDrive(view.driveDeviceId(a, row), config, foreign);
    if (drive == nullptr) return -1;
    if (foreign != 0) {
      if (int status = drive->setConfiguredState(view.driveState(a, row))) return status;
      if (view.driveSequence(a, row) == 0) {
        if (int status = drive->markConfigSequenceZero()) return status;
      }
    }
    if (int status = array->addPhysicalDevice(drive)) return status;
    if (int status = drive->setArray(array)) return status;
  }
  return 0;
}

int RmDataQdx::buildConfigSnapshot(QdxConfig* record, std::size_t bufferSize, RmCfg** out, std::uint8_t foreign) {
  if (record == nullptr) return -1;
  // A record taken apart in a guessed layout would lose its spans.
  bool extended = true;
  if (const int status = cache_->readLayout(&extended); status != 0) return status;
  const ConfigRecordView view(record, bufferSize, extended);
  auto* config = new (std::nothrow) RmCfg();
  if (config == nullptr) return -1;
  auto* groups = new ArrayList<DiskGroup*>(4);
  auto* arrays = new ArrayList<Array*>(view.arrayCount() > 0 ? view.arrayCount() : 4);
  auto* vds = new ArrayList<VirtualDisk*>(view.vdCount() > 0 ? view.vdCount() : 4);
  auto* spares = new ArrayList<Spare*>(4);
  auto* allSpares = new ArrayList<Spare*>(4);
  // The snapshot owns its lists from the start, so a failure releases all
  // that was built.
  config->setDiskGroups(groups);
  config->setArrays(arrays);
  config->setVirtualDisks(vds);
  config->setSpares(spares);
  config->setAllSpares(allSpares);
  auto fail = [&](int status) {
    delete config;
    return status;
  };

  std::uint8_t groupCounter = 0;
  for (std::uint16_t v = 0; v < view.vdCount(); ++v) {
    QdxLdConfig* entry = view.vdEntry(v);
    DiskGroup* group = nullptr;
    VirtualDisk* vd = nullptr;
    if (createVdElementFromRecord(new VdIdQdx(entry->properties.targetId, entry->properties.sequenceNumber), &vd,
                                  entry) != 0)
      return fail(-1);
    vds->add(vd);
    for (std::uint8_t s = 0; s < view.vdSpanDepth(v); ++s) {
      const std::uint16_t ref = entry->spans[s].arrayRef;
      Array* array = findArray(arrays, ref);
      if (array == nullptr) {
        const int index = view.findArray(ref);
        if (index < 0) return fail(-1);
        array = createArrayElement(view, index, ref, config);
        if (array == nullptr) return fail(-1);
        arrays->add(array);
        // An array short of a drive would misstate its size and members.
        if (int status = attachArrayDrives(view, ref, array, config, foreign)) return fail(status);
        if (group == nullptr) {
          auto* groupData = new DgData(controller_, new DiskGroupId(groupCounter++));
          group = static_cast<DiskGroup*>(RaidElementFactory::getInstance()->create(kElementDiskGroup, groupData,
                                                                                    controller_));
          if (group == nullptr) {
            delete groupData;
            return fail(-1);
          }
          groups->add(group);
        }
        if (int status = group->addArray(array)) return fail(status);
        if (int status = array->setDiskGroup(group)) return fail(status);
      }
      if (int status = array->addVirtualDisk(vd)) return fail(status);
      auto* spanData = new SpanDataQdx(controller_);
      spanData->setSpanRecord(&entry->spans[s]);
      auto* span = static_cast<Span*>(RaidElementFactory::getInstance()->create(kElementSpan, spanData, controller_));
      if (span == nullptr) {
        delete spanData;
        return fail(-1);
      }
      if (int status = span->setArray(array)) {
        delete span;
        return fail(status);
      }
      if (vd->addSpan(span) != 0) {
        delete span;
        return fail(-1);
      }
    }
  }

  for (std::uint16_t i = 0; i < view.spareCount(); ++i) {
    QdxSpare* entry = view.spareEntry(i);
    auto* spareData = new SpareDataQdx(controller_);
    spareData->setSpareRecord(entry);
    auto* spare = static_cast<Spare*>(RaidElementFactory::getInstance()->create(kElementSpare, spareData, controller_));
    if (spare == nullptr) {
      delete spareData;
      return fail(-1);
    }
    allSpares->add(spare);
    PhysicalDevice* drive = snapshotDrive(entry->deviceId, config, foreign);
    if (drive == nullptr) return fail(-1);
    if (int status = drive->setSpare(spare)) return fail(status);
    if (int status = spare->setPhysicalDevice(drive)) return fail(status);
    const std::uint8_t arrayCount = view.spareArrayCount(i);
    if ((entry->spareType & kQdxSpareDedicated) != 0 && arrayCount > 0) {
      for (std::uint8_t k = 0; k < arrayCount; ++k) {
        Array* array = findArray(arrays, entry->arrayRef[k]);
        if (array == nullptr) return fail(-1);
        if (int status = array->addDedicatedSpare(spare)) return fail(status);
        if (int status = spare->addArray(array)) return fail(status);
      }
    } else {
      // A spare marked dedicated that names no array guards none: it is
      // listed with the global spares rather than lost.
      spares->add(spare);
    }
  }

  for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
    std::uint8_t foreignDrive = 0;
    const int status = vds->get(i)->hasForeignDrive(&foreignDrive);
    if (status != 0) return fail(status);
    if (foreignDrive != 0) {
      if (auto* data = dynamic_cast<VdDataQdx*>(vds->get(i)->getData())) {
        if (int frozen = data->freezeInfo()) return fail(frozen);
      }
    }
  }
  *out = config;
  return 0;
}

// The snapshot keeps its own copy of the record: the cache may read the
// configuration again while the snapshot is in use.
int RmDataQdx::getConfig(RmCfg** out) {
  QdxConfig* record = nullptr;
  int status = cache_->readConfig(&record, 0);
  if (status != 0) return status;
  return convertConfig(record, out);
}

int RmDataQdx::convertConfig(QdxConfig* record, RmCfg** out) {
  if (record == nullptr) return -1;
  std::size_t bytes = record->size;
  if (bytes < sizeof(QdxConfig)) bytes = sizeof(QdxConfig);
  QdxConfig* cached = nullptr;
  // The cached record is known to hold its full buffer; a caller's record is
  // taken at the size its header gives.
  if (cache_->readConfig(&cached, 0) == 0 && cached == record) bytes = cache_->configBytes();
  std::uint8_t* copy = copyRecord(record, bytes);
  if (copy == nullptr) return -1;
  RmCfg* config = nullptr;
  const int status = buildConfigSnapshot(reinterpret_cast<QdxConfig*>(copy), bytes, &config, 0);
  if (status != 0) {
    delete[] copy;
    return status;
  }
  config->setRawRecord(copy);
  *out = config;
  return 0;
}

int RmDataQdx::readForeignConfig(RmCfg** out, std::uint8_t index, std::uint8_t afterImport) {
  // The record's size rests on its layout: one that cannot be asked stops
  // the read with that read's status.
  bool extended = true;
  if (const int status = cache_->readLayout(&extended); status != 0) return status;
  const std::uint32_t opcode = afterImport != 0 ? 0x04060300 : 0x04060200;
  auto* probe = new (std::nothrow) std::uint8_t[872]();
  if (probe == nullptr) return -1;
  DcmdQdxDpParams first(opcode, index, 0, 0, probe, 0);
  int status = controller_->execute(&first);
  if (status != 0) {
    delete[] probe;
    return status;
  }
  QdxConfig header;
  std::memcpy(&header, probe, sizeof header);
  delete[] probe;
  const std::size_t arraySize = extended ? ConfigRecordView::kExtendedArraySize : ConfigRecordView::kStandardArraySize;
  const std::size_t size = sizeof(QdxConfig) + std::size_t{header.arrayCount} * arraySize +
                           std::size_t{header.ldCount} * sizeof(QdxLdConfig) +
                           std::size_t{header.spareCount} * sizeof(QdxSpare);
  auto* record = new (std::nothrow) std::uint8_t[size]();
  if (record == nullptr) return -1;
  DcmdQdxDpParams second(opcode, index, 0, 0, record, static_cast<std::uint32_t>(size));
  status = controller_->execute(&second);
  if (status != 0) {
    delete[] record;
    return status;
  }
  RmCfg* config = nullptr;
  status = buildConfigSnapshot(reinterpret_cast<QdxConfig*>(record), size, &config, 1);
  if (status != 0 || config == nullptr) {
    delete[] record;
    return status != 0 ? status : -1;
  }
  config->setForeign(1);
  ArrayList<VirtualDisk*>* foreignVds = config->getVirtualDisks();
  for (std::uint16_t i = 0; foreignVds != nullptr && i < foreignVds->getCount(); ++i) {
    if (auto* data = dynamic_cast<VdDataQdx*>(foreignVds->get(i)->getData())) data->markForeign();
  }
  config->setRawRecord(record);
  *out = config;
  return 0;
}

// A drive whose record cannot be read may be one of them: it is left out,
// and the scan answers the first such read's status after the others.
int RmDataQdx::scanForeignPds(ArrayList<PhysicalDevice*>* list, ForeignPdScanUnread* unread) {
  if (list == nullptr) return -1;
  // A drive left out of the cache may be one of them too.
  if (int whole = completeDriveList()) return whole;
  if (drives_->getCount() == 0) return -1;
  RmCfg* config = nullptr;
  const int status = readForeignConfig(&config, 255, 1);
  if (status != 0) {
    if (unread != nullptr) unread->configuration = true;
    return status;
  }
  int first = 0;
  ArrayList<Array*>* arrays = config->getArrays();
  for (std::uint16_t i = 0; arrays != nullptr && i < drives_->getCount(); ++i) {
    PhysicalDevice* drive = drives_->get(i);
    if (drive == nullptr) continue;
    std::uint8_t foreign = 0;
    std::uint16_t deviceId = 0;
    int read = drive->isForeign(&foreign);
    if (read == 0 && foreign != 0) read = drive->getDeviceId(&deviceId);
    if (read != 0) {
      if (first == 0) first = read;
      if (unread != nullptr) unread->drives.emplace_back(drive, read);
      continue;
    }
    if (foreign == 0 || drive->isForeignImportable() != 1) continue;
    bool inArray = false;
    for (std::uint16_t a = 0; a < arrays->getCount() && !inArray; ++a) {
      ArrayList<PhysicalDevice*>* members = nullptr;
      if (arrays->get(a) == nullptr || arrays->get(a)->getPhysicalDevices(&members) != 0 || members == nullptr) continue;
      for (std::uint16_t m = 0; m < members->getCount() && !inArray; ++m) {
        std::uint16_t memberId = 0;
        inArray = members->get(m) != nullptr && members->get(m)->getDeviceId(&memberId) == 0 && memberId == deviceId;
      }
    }
    if (!inArray) list->add(drive);
  }
  delete config;
  return first;
}
