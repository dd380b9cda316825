// Configuration changes of the configuration manager: clearing, deleting
// a virtual drive, sending a prepared record, the SSD-cache association
// list, spin-up before a change, the checks over all virtual drives before
// destructive commands, and the framing of the 0x030F and 0x0315 families.
#include <cstring>
#include <new>

#include "model/element/Adapter.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/controller/ExpLd.h"
#include "model/element/PhysicalDevice.h"
#include "data/config/QdxData.h"
#include "model/element/RaidElementFactory.h"
#include "model/manager/RaidManager.h"
#include "data/config/RmDataQdx.h"
#include "data/config/VdDataQdx.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxLdRecords.h"

namespace {

constexpr std::uint32_t kOpClearConfig = 0x04030000;
constexpr std::uint32_t kOpDeleteVd = 0x03090000;
constexpr std::uint32_t kOpAddConfig = 0x04020000;
constexpr std::uint32_t kOpVdInfo = 0x03020000;
constexpr std::uint32_t kOpSscRead = 0x03100200;
constexpr std::uint32_t kOpSscWrite = 0x03100100;
constexpr std::uint32_t kMaxTargets = 256;
// Bytes of a target-id list before its first id.
constexpr std::uint32_t kTargetListHeader = 11;

// Drives a spin-up waits for, across controllers; kept between calls so
// that a failed spin-up is repeated with the same drives.
struct PendingSpinUp {
  std::uint16_t ids[128] = {};
  std::uint32_t count = 0;
};

PendingSpinUp& pendingSpinUp() {
  static PendingSpinUp pending;
  return pending;
}

std::uint32_t u32At(const std::uint8_t* at) {
  std::uint32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void putU32(std::uint8_t* at, std::uint32_t value) { std::memcpy(at, &value, sizeof value); }

}  // namespace

int RmDataQdx::notifyOsView(std::uint16_t targetId, std::uint8_t change) {
  const ControllerId* id = controller_->getControllerId();
  ExpLd* hook = osViewNotifier(static_cast<std::uint8_t>(id != nullptr ? id->getIndex() : 0));
  return hook != nullptr && hook->updateOsView(controller_, targetId, change) != 0 ? -2 : 0;
}

// Reads a target-id list in two steps: a 16-byte header, then count x 16
// bytes; a count of 0 gives a copy of the header. Free with delete[].
namespace {

[[nodiscard]] int readTargetList(Controller* controller, std::uint32_t opcode, std::uint32_t mailbox0, std::uint8_t** out) {
  std::uint8_t header[16] = {};
  DcmdQdxDpParams first(opcode, mailbox0, 0, 0, header, sizeof header);
  int status = controller->execute(&first);
  if (status != 0) return status;
  const std::uint32_t count = u32At(header + 4);
  if (count > kMaxTargets) return -1;
  const std::uint32_t length = count == 0 ? sizeof header : count * 16;
  auto* list = new (std::nothrow) std::uint8_t[length]();
  if (list == nullptr) return -1;
  if (count == 0) {
    std::memcpy(list, header, sizeof header);
    *out = list;
    return 0;
  }
  DcmdQdxDpParams second(opcode, mailbox0, 0, 0, list, length);
  status = controller->execute(&second);
  if (status != 0) {
    delete[] list;
    return status;
  }
  // The count the answer gives is held to what its buffer can carry.
  if (u32At(list + 4) > length - kTargetListHeader) putU32(list + 4, length - kTargetListHeader);
  *out = list;
  return 0;
}

}  // namespace

int RmDataQdx::getSsdCacheAssociation(std::uint8_t** out, std::uint8_t targetId) {
  if (out == nullptr) return -1;
  return readTargetList(controller_, kOpSscRead, targetId, out);
}

int RmDataQdx::getLdListQuery(std::uint8_t** out) {
  if (out == nullptr) return -1;
  return readTargetList(controller_, 0x03010100, 2, out);
}

int RmDataQdx::clearConfig(std::uint8_t force) {
  std::uint8_t* associations = nullptr;
  // Without a list the host is told of the clear, as with an empty one.
  (void)getSsdCacheAssociation(&associations, 0);
  int hook = 0;
  if (associations == nullptr || u32At(associations + 4) == 0 || force != 0) hook = notifyOsView(0, kOsViewCleared);
  delete[] associations;
  // Drives the host could not let go of are not cleared under it.
  if (hook != 0) return hook;
  DcmdQdxDpParams command(kOpClearConfig, force != 0 ? 1 : 0, 0, 0, nullptr, 0);
  return controller_->execute(&command);
}

int RmDataQdx::deleteVd(VdIdQdx* id, std::uint8_t sscDrive, std::uint8_t force, std::uint8_t discardCache) {
  if (id == nullptr) return -1;
  QdxLdList* list = nullptr;
  int status = cache_->readLdList(&list);
  if (status != 0) return status;
  const std::uint32_t count = list->count < kQdxMaxLds ? list->count : kQdxMaxLds;
  for (std::uint32_t i = 0; i < count; ++i) {
    const QdxLdListEntry& entry = list->ld[i];
    if (entry.targetId != (id->getTargetId() & 0xFF)) continue;
    const std::uint32_t reference = entry.targetId | (std::uint32_t{entry.sequenceNumber} << 16);
    // A drive the host could not let go of is not deleted under it.
    if (sscDrive == 0 && notifyOsView(static_cast<std::uint16_t>(reference & 0xFFFF), kOsViewDeleted) != 0)
      return -2;
    const std::uint32_t word1 = force | (std::uint32_t{discardCache} << 16);
    DcmdQdxDpParams command(kOpDeleteVd, reference, word1, 0, nullptr, 0);
    return controller_->execute(&command);
  }
  return -1;
}

int RmDataQdx::addConfigRaw(QdxConfig* record) {
  if (record == nullptr) return -1;
  DcmdQdxDpParams command(kOpAddConfig, 0, 0, 0, record, record->size);
  const int status = controller_->execute(&command);
  delete[] reinterpret_cast<std::uint8_t*>(record);
  return status;
}

int RmDataQdx::countSsdCacheVds(std::uint8_t* out) {
  QdxLdList* list = nullptr;
  int status = cache_->readLdList(&list);
  if (status != 0) return status;
  std::uint8_t count = 0;
  const std::uint32_t entries = list->count < kQdxMaxLds ? list->count : kQdxMaxLds;
  for (std::uint32_t i = 0; i < entries; ++i) {
    QdxLdInfo info{};
    DcmdQdxDpParams read(kOpVdInfo, list->ld[i].targetId, 0, 0, &info, sizeof info);
    status = controller_->execute(&read);
    if (status != 0) return status;
    const std::uint8_t type = info.config.parameters.ssdCacheType;
    if (type == 1 || type == 2) ++count;
  }
  *out = count;
  return 0;
}

int RmDataQdx::getSsdCacheMode(std::uint8_t* out) {
  QdxLdList* list = nullptr;
  int status = cache_->readLdList(&list);
  if (status != 0) return status;
  *out = 0;
  const std::uint32_t entries = list->count < kQdxMaxLds ? list->count : kQdxMaxLds;
  for (std::uint32_t i = 0; i < entries; ++i) {
    QdxLdInfo info{};
    DcmdQdxDpParams read(kOpVdInfo, list->ld[i].targetId, 0, 0, &info, sizeof info);
    status = controller_->execute(&read);
    if (status != 0) return status;
    const std::uint8_t type = info.config.parameters.ssdCacheType;
    if (type != 1 && type != 2) continue;
    *out = 1;
    if (info.config.properties.currentCachePolicy & 0x01) {
      *out = 2;
      break;
    }
  }
  return 0;
}

int RmDataQdx::setSsdCacheAssociation(std::uint8_t targetId, std::uint8_t associate) {
  std::uint8_t* list = nullptr;
  int status = getSsdCacheAssociation(&list, targetId);
  if (status != 0) return status;
  const std::uint32_t count = u32At(list + 4);
  const std::uint8_t* ids = list + kTargetListHeader;
  bool found = false;
  for (std::uint32_t i = 0; i < count && !found; ++i) found = ids[i] == targetId;
  if (found == (associate != 0)) {
    delete[] list;
    return 0;
  }
  const std::uint32_t newCount = associate != 0 ? count + 1 : count - 1;
  const std::uint32_t length = kTargetListHeader + newCount;
  auto* record = new (std::nothrow) std::uint8_t[length]();
  if (record == nullptr) {
    delete[] list;
    return -1;
  }
  std::memcpy(record, list, kTargetListHeader);
  putU32(record, associate != 0 ? u32At(list) + 1 : u32At(list) - 1);
  putU32(record + 4, newCount);
  std::uint32_t at = kTargetListHeader;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (associate == 0 && ids[i] == targetId) continue;
    record[at++] = ids[i];
  }
  if (associate != 0) record[at] = targetId;
  delete[] list;
  DcmdQdxDpParams command(kOpSscWrite, targetId, 0, 0, record, length);
  status = controller_->execute(&command);
  delete[] record;
  return status;
}

int RmDataQdx::isVdSscAssociated(std::uint8_t targetId, std::uint8_t* out) {
  RaidManager* manager = RaidManager::getInstance(controller_);
  Adapter* adapter = nullptr;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  *out = 0;
  std::uint8_t* list = nullptr;
  int status = getSsdCacheAssociation(&list, targetId);
  if (status != 0) return status;
  // Whether the cache drives are counted first rests on the controller's
  // flash modules: a failed read of that is the answer's status.
  std::uint8_t flashModules = 0;
  if (status = adapter->isDriveHealthSupported(&flashModules); status != 0) {
    delete[] list;
    return status;
  }
  if (flashModules == 1) {
    std::uint8_t caches = 0;
    status = countSsdCacheVds(&caches);
    if (status != 0 || caches == 0) {
      delete[] list;
      return status;
    }
  }
  const std::uint32_t count = u32At(list + 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (list[kTargetListHeader + i] == targetId) *out = 1;
  }
  delete[] list;
  return 0;
}

int RmDataQdx::readOsVds(std::uint8_t* found) {
  *found = 0;
  RaidManager* manager = RaidManager::getInstance(controller_);
  if (manager == nullptr) return -1;
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int listed = manager->getVirtualDisks(&vds); listed != 0 || vds == nullptr) {
    // Without the list no drive can be shown to be free of partitions.
    std::uint16_t count = 0;
    if (getVdCount(&count) == 0 && count == 0) return 0;
    return listed != 0 ? listed : -1;
  }
  if (int status = manager->sortVdList(vds)) return status;
  for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
    std::uint8_t partitions = 0;
    if (const int read = vds->get(i)->readOsPartitions(&partitions); read != 0) return read;
    if (partitions != 0) {
      *found = 1;
      return 0;
    }
  }
  return 0;
}

int RmDataQdx::checkArrayRow(std::uint16_t arrayRef, std::uint8_t row) {
  RaidManager* manager = RaidManager::getInstance(controller_);
  Adapter* adapter = nullptr;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0) return 1;
  QdxConfig* config = nullptr;
  if (cache_->readConfig(&config, 0) != 0) return 0;
  const ConfigRecordView view = cache_->configView();
  if (arrayRef >= view.arrayCount() || row >= view.arrayDriveCount(arrayRef)) return 0;
  for (std::uint16_t i = 0; i < view.arrayCount(); ++i) {
    if (view.arrayRef(i) == arrayRef && view.driveDeviceId(i, row) != 0xFFFF) return 0;
  }
  return 1;
}

int RmDataQdx::createVdElement(VirtualDisk** out, std::uint8_t raidLevel, std::uint8_t stripSizeCode,
                               std::uint8_t currentCachePolicy, std::uint8_t defaultCachePolicy,
                               std::uint8_t encryptionType) {
  auto* id = new (std::nothrow) VdIdQdx(255, VdIdQdx::kUnresolvedSequence);
  if (id == nullptr) return -1;
  auto* data = new (std::nothrow)
      VdDataQdx(controller_, id, raidLevel, stripSizeCode, currentCachePolicy, defaultCachePolicy, encryptionType, 0);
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

int RmDataQdx::isTargetIdConfigured(std::uint8_t targetId, std::uint8_t refresh, bool* configured) {
  *configured = false;
  QdxConfig* config = nullptr;
  const int status = cache_->readConfig(&config, refresh);
  if (status != 0) return status;
  const ConfigRecordView view = cache_->configView();
  for (std::uint16_t i = 0; i < view.vdCount() && !*configured; ++i) {
    const QdxLdConfig* entry = view.vdEntry(i);
    *configured = entry != nullptr && entry->properties.targetId == targetId;
  }
  return 0;
}

int RmDataQdx::spinUpPds(ArrayList<ArrayList<PhysicalDevice*>*>* lists, std::uint32_t* spunUp,
                         std::uint32_t* collected) {
  PendingSpinUp& pending = pendingSpinUp();
  if (pending.count == 0) {
    RaidManager* manager = RaidManager::getInstance(controller_);
    Adapter* adapter = nullptr;
    if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
    std::uint8_t bit = 0;
    const int status = adapter->getSetPowerStateForCfg(&bit);
    if (status != 0) return status;
    const bool mustSpinUp = bit != 0;
    if (!mustSpinUp) return 0;
    std::uint32_t count = 0;
    for (std::uint16_t l = 0; lists != nullptr && l < lists->getCount(); ++l) {
      ArrayList<PhysicalDevice*>* drives = lists->get(l);
      for (std::uint16_t d = 0; drives != nullptr && d < drives->getCount(); ++d) {
        std::uint8_t power = 0;
        int answer = drives->get(d)->getPowerState(&power);
        if (answer != 0) return answer;
        if (power == 0) continue;
        std::uint16_t deviceId = 0;
        answer = drives->get(d)->getDeviceId(&deviceId);
        if (answer != 0) return answer;
        // More spun-down drives than the list holds are spun up by the
        // firmware when they join the configuration.
        if (pending.count < sizeof pending.ids / sizeof pending.ids[0]) pending.ids[pending.count++] = deviceId;
        ++count;
      }
    }
    if (collected != nullptr) *collected = count;
  }
  if (pending.count == 0) return 0;
  const int status = cache_->spinUpDrives(pending.count, pending.ids, spunUp);
  if (status == 0) pending.count = 0;
  return status;
}

// ---- the 0x030F and 0x0315 families ----

int RmDataQdx::vdOperation3(std::uint32_t selector, void* buffer, std::uint32_t length) {
  DcmdQdxDpParams command(0x030F0300, selector, 0, 0, buffer, length);
  return controller_->execute(&command);
}

namespace {

[[nodiscard]] int twoStep(Controller* controller, std::uint32_t opcode, std::uint32_t mailbox0, std::uint32_t firstLength,
            std::uint64_t (*length)(const std::uint8_t*), std::uint8_t** out) {
  if (out == nullptr) return -1;
  auto* header = new (std::nothrow) std::uint8_t[firstLength]();
  if (header == nullptr) return -1;
  DcmdQdxDpParams first(opcode, mailbox0, 0, 0, header, firstLength);
  int status = controller->execute(&first);
  const std::uint64_t full = status == 0 ? length(header) : 0;
  delete[] header;
  if (status != 0) return status;
  if (full == 0 || full > (16u << 20)) return -1;
  auto* buffer = new (std::nothrow) std::uint8_t[full]();
  if (buffer == nullptr) return -1;
  DcmdQdxDpParams second(opcode, mailbox0, 0, 0, buffer, static_cast<std::uint32_t>(full));
  status = controller->execute(&second);
  if (status != 0) {
    delete[] buffer;
    return status;
  }
  *out = buffer;
  return 0;
}

}  // namespace

int RmDataQdx::vdOperation8(std::uint8_t selector, std::uint8_t** out) {
  return twoStep(controller_, 0x030F0800, selector, 288,
                 [](const std::uint8_t* h) { return std::uint64_t{288} + 88u * h[32] + 144u * h[33]; }, out);
}

int RmDataQdx::vdOperation9(std::uint8_t selector, void* buffer144) {
  DcmdQdxDpParams command(0x030F0900, selector, 0, 0, buffer144, 0);
  return controller_->execute(&command);
}

int RmDataQdx::vdOperationA(std::uint8_t** out) {
  return twoStep(controller_, 0x030F0A00, 0, 152,
                 [](const std::uint8_t* h) { return std::uint64_t{152} + 152u * std::uint64_t{u32At(h + 4)}; }, out);
}

int RmDataQdx::vdCommand1(void* record, std::uint8_t value) {
  if (record == nullptr) return -1;
  DcmdQdxDpParams command(0x03150100, value, 0, 0, record, u32At(static_cast<std::uint8_t*>(record)));
  return controller_->execute(&command);
}

int RmDataQdx::vdCommand2(std::uint8_t** out, std::uint8_t count) {
  if (out == nullptr) return -1;
  const std::uint32_t length = (std::uint32_t{count} + 1) * 32;
  auto* buffer = new (std::nothrow) std::uint8_t[length]();
  if (buffer == nullptr) return -1;
  DcmdQdxDpParams command(0x03150200, 0, 0, 0, buffer, length);
  const int status = controller_->execute(&command);
  if (status != 0) {
    delete[] buffer;
    return status;
  }
  *out = buffer;
  return 0;
}

int RmDataQdx::vdCommand3(void* record, std::uint8_t value, std::uint16_t value2) {
  if (record == nullptr) return -1;
  DcmdQdxDpParams command(0x03150300, value | (std::uint32_t{value2} << 16), 0, 0, record,
                          u32At(static_cast<std::uint8_t*>(record)));
  return controller_->execute(&command);
}

int RmDataQdx::vdCommand4(void* record) {
  if (record == nullptr) return -1;
  DcmdQdxDpParams command(0x03150400, 0, 0, 0, record, u32At(static_cast<std::uint8_t*>(record)));
  return controller_->execute(&command);
}
