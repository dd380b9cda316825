#include "data/config/QdxData.h"

#include "cli/services/BuildVariant.h"

#include <cstring>
#include <new>

#include "model/element/Adapter.h"
#include "model/controller/Controller.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/manager/RaidManager.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxLdRecords.h"
#include "qdx/QdxPdRecords.h"

namespace {

constexpr std::uint32_t kOpPdList = 0x02010000;
constexpr std::uint32_t kOpPdListQuery = 0x02010100;
constexpr std::uint32_t kOpLdList = 0x03010000;
constexpr std::uint32_t kOpTargetIdList = 0x03010100;
constexpr std::uint32_t kOpReadConfig = 0x04010000;
constexpr std::uint32_t kOpEnclList = 0x09010000;
constexpr std::uint32_t kOpPersonalityRead = 0x011C0100;
constexpr std::size_t kCtrlInfoSize = 2384;
constexpr std::size_t kEnclListSize = 4616;
constexpr std::size_t kCtrlInfoMaxLds = 1343;
constexpr std::size_t kCtrlInfoNodes = 1496;
constexpr std::size_t kCtrlInfoHostExposure = 1507;
constexpr std::size_t kCtrlInfoPersonalitySupport = 2024;  // bits 0-1

struct Registry {
  QdxData* slots[QdxData::kMaxControllers] = {};
};

Registry& registry() {
  static Registry instance;
  return instance;
}

template <class T>
T* allocate(std::size_t bytes) {
  auto* raw = new (std::nothrow) std::uint8_t[bytes];
  if (raw == nullptr) return nullptr;
  std::memset(raw, 0, bytes);
  return reinterpret_cast<T*>(raw);
}

template <class T>
void release(T*& record) {
  delete[] reinterpret_cast<std::uint8_t*>(record);
  record = nullptr;
}

bool targetIdListed(const std::uint8_t* list, std::size_t bytes, std::uint8_t targetId) {
  if (list == nullptr || bytes < 11) return false;
  std::uint32_t count;
  std::memcpy(&count, list + 4, 4);
  for (std::size_t i = 0; i < count && 11 + i < bytes; ++i) {
    if (list[11 + i] == targetId) return true;
  }
  return false;
}

std::uint32_t headerSize(const std::uint8_t* header) {
  std::uint32_t size;
  std::memcpy(&size, header, 4);
  return size;
}

}  // namespace

QdxData* QdxData::getInstance(Controller* controller) {
  Registry& table = registry();
  for (QdxData* entry : table.slots) {
    if (entry != nullptr && entry->controller_ == controller) return entry;
  }
  for (QdxData*& entry : table.slots) {
    if (entry == nullptr) {
      entry = new (std::nothrow) QdxData(controller);
      return entry;
    }
  }
  return nullptr;
}

int QdxData::release(Controller* controller) {
  for (QdxData*& entry : registry().slots) {
    if (entry != nullptr && entry->controller_ == controller) {
      delete entry;
      entry = nullptr;
      return 0;
    }
  }
  return -1;
}

QdxData::QdxData(Controller* controller) : controller_(controller) {}

QdxData::~QdxData() { clearCache(); }

void QdxData::clearCache() {
  ::release(usedTargetIds_);
  usedTargetIdsBytes_ = 0;
  ::release(pdList_);
  ::release(ldList_);
  ::release(pdListQuery_);
  ::release(config_);
  configStatus_ = 0;
  pdListBytes_ = 0;
  pdListQueryBytes_ = 0;
  configBytes_ = 0;
}

int QdxData::readSizedPdList(std::uint32_t opcode, QdxPdList** cache, std::uint32_t* bytes, QdxPdList** out) {
  if (*cache != nullptr) {
    *out = *cache;
    return 0;
  }
  std::uint8_t header[32] = {};
  DcmdQdxDpParams probe(opcode, 0, 0, 0, header, sizeof header);
  int status = controller_->execute(&probe);
  if (status != 0) return status;
  std::uint32_t count;
  std::memcpy(&count, header + 4, 4);
  // A controller lists at most kQdxMaxPds devices (the 6,152-byte list the
  // library reads); a larger count from the firmware is cut to it.
  if (count > kQdxMaxPds) count = kQdxMaxPds;
  const std::uint32_t size = count * 24 + 8;
  auto* list = allocate<QdxPdList>(size);
  if (list == nullptr) return -1;
  DcmdQdxDpParams read(opcode, 0, 0, 0, list, size);
  status = controller_->execute(&read);
  if (status != 0) {
    ::release(list);
    return status;
  }
  *cache = list;
  *bytes = size;
  *out = list;
  return 0;
}

int QdxData::readPdList(QdxPdList** out) { return readSizedPdList(kOpPdList, &pdList_, &pdListBytes_, out); }

int QdxData::readPdListQuery(QdxPdList** out) {
  return readSizedPdList(kOpPdListQuery, &pdListQuery_, &pdListQueryBytes_, out);
}

std::uint32_t QdxData::pdListCount(const QdxPdList* list) const {
  const std::uint32_t bytes = list == pdList_ ? pdListBytes_ : (list == pdListQuery_ ? pdListQueryBytes_ : 0);
  if (list == nullptr || bytes < 8) return 0;
  const std::uint32_t room = (bytes - 8) / 24;
  return list->count < room ? list->count : room;
}

int QdxData::readLdList(QdxLdList** out) {
  if (ldList_ == nullptr) {
    auto* list = allocate<QdxLdList>(sizeof(QdxLdList));
    if (list == nullptr) return -1;
    DcmdQdxDpParams read(kOpLdList, 0, 0, 0, list, 0);
    const int status = controller_->execute(&read);
    if (status != 0) {
      ::release(list);
      return status;
    }
    if (list->count > kQdxMaxLds) list->count = kQdxMaxLds;
    ldList_ = list;
  }
  *out = ldList_;
  return 0;
}

int QdxData::readLayout(bool* extended) {
  *extended = true;
  RaidManager* manager = RaidManager::getInstance(controller_);
  if (manager == nullptr) return -1;
  Adapter* adapter = nullptr;
  if (const int status = manager->getAdapter(&adapter); status != 0) return status;
  std::uint8_t flag = 1;
  if (const int status = adapter->isCtrlInfoExtendedSupported(&flag); status != 0) return status;
  *extended = flag != 0;
  return 0;
}

int QdxData::readConfig(QdxConfig** out, std::uint8_t refresh) {
  if (config_ != nullptr && refresh == 0) {
    *out = config_;
    return 0;
  }
  // A read that failed is the answer until the configuration is asked for
  // anew: a second read would let another answer stand in its place.
  if (configStatus_ != 0 && refresh == 0) return configStatus_;
  configStatus_ = readConfigRecord();
  if (configStatus_ == 0) *out = config_;
  return configStatus_;
}

int QdxData::readConfigRecord() {
  // A record read without knowing its layout would be taken apart wrongly:
  // the controller read's status is the answer.
  bool extended = true;
  if (const int status = readLayout(&extended); status != 0) return status;
  // The record cached stays until a new one is read whole: a failed read
  // does not lose it.
  auto keep = [&](QdxConfig* record, std::size_t bytes) {
    ::release(config_);
    config_ = record;
    configExtended_ = extended;
    configBytes_ = bytes;
  };
  const std::uint32_t mailbox0 = extended ? 2 : 0;
  auto* probe = allocate<QdxConfig>(kConfigFirstReadSize);
  if (probe == nullptr) return -1;
  DcmdQdxDpParams first(kOpReadConfig, mailbox0, 0, 0, probe, 0);
  int status = controller_->execute(&first);
  if (status != 0) {
    // An unreadable configuration is not an empty one.
    ::release(probe);
    return status;
  }
  const std::uint16_t arraySize = extended ? ConfigRecordView::kExtendedArraySize : ConfigRecordView::kStandardArraySize;
  std::size_t size;
  if (probe->ldCount != 0) {
    size = std::size_t{probe->arrayCount} * arraySize + std::size_t{probe->ldCount} * sizeof(QdxLdConfig) +
           std::size_t{probe->spareCount} * sizeof(QdxSpare) + sizeof(QdxConfig);
  } else if (probe->spareCount <= 1) {
    keep(probe, kConfigFirstReadSize);
    return 0;
  } else {
    size = arraySize + sizeof(QdxLdConfig) + std::size_t{probe->spareCount} * sizeof(QdxSpare) + sizeof(QdxConfig);
  }
  ::release(probe);
  auto* record = allocate<QdxConfig>(size);
  if (record == nullptr) return -1;
  DcmdQdxDpParams second(kOpReadConfig, mailbox0, 0, 0, record, static_cast<std::uint32_t>(size));
  status = controller_->execute(&second);
  if (status != 0) {
    ::release(record);
    return status;
  }
  keep(record, size);
  return 0;
}

ConfigRecordView QdxData::configView() {
  QdxConfig* record = nullptr;
  if (readConfig(&record, 0) != 0) return ConfigRecordView(nullptr, 0, false);
  // The record is taken apart in the layout it was read in.
  return ConfigRecordView(record, configBytes_, configExtended_);
}

int QdxData::readTargetIdList(QdxLdTargetIdList** out) {
  std::uint8_t header[16] = {};
  DcmdQdxDpParams probe(kOpTargetIdList, 1, 0, 0, header, sizeof header);
  int status = controller_->execute(&probe);
  if (status != 0) return status;
  std::uint32_t count;
  std::memcpy(&count, header + 4, 4);
  if (count == 0) {
    auto* copy = allocate<QdxLdTargetIdList>(sizeof header);
    if (copy == nullptr) return -1;
    std::memcpy(copy, header, sizeof header);
    *out = copy;
    return 0;
  }
  const std::uint32_t size = 16 * count;
  auto* list = allocate<QdxLdTargetIdList>(size);
  if (list == nullptr) return -1;
  DcmdQdxDpParams read(kOpTargetIdList, 1, 0, 0, list, size);
  status = controller_->execute(&read);
  if (status != 0) {
    ::release(list);
    return status;
  }
  // The walk below the size read stays within the buffer.
  if (list->count > size - 11) list->count = size - 11;
  *out = list;
  return 0;
}

int QdxData::readEnclosureList(void** out) {
  auto* list = allocate<std::uint8_t>(kEnclListSize);
  if (list == nullptr) return -1;
  DcmdQdxDpParams read(kOpEnclList, 0, 0, 0, list, 0);
  const int status = controller_->execute(&read);
  *out = list;
  return status;
}

int QdxData::findDeviceIdBySlot(std::uint16_t enclosureDeviceId, std::uint8_t slot) {
  QdxPdList* list = nullptr;
  if (readPdList(&list) != 0) return -1;
  const std::uint32_t count = pdListCount(list);
  for (std::uint32_t i = 0; i < count; ++i) {
    const QdxPdAddress& entry = list->addr[i];
    if (entry.enclosureDeviceId == enclosureDeviceId && entry.slotNumber == slot && entry.scsiDeviceType == 0)
      return entry.deviceId;
  }
  return -1;
}

std::uint8_t QdxData::findArrayOfDrive(std::uint16_t enclosureDeviceId, std::uint8_t slot) {
  const int deviceId = findDeviceIdBySlot(enclosureDeviceId, slot);
  if (deviceId < 0) return 0;
  const ConfigRecordView view = configView();
  for (std::uint16_t a = 0; a < view.arrayCount(); ++a) {
    for (std::uint16_t row = 0; row < view.arrayDriveCount(a); ++row) {
      if (view.driveDeviceId(a, row) == deviceId) {
        arrayIndex_ = a;
        return 1;
      }
    }
  }
  return 0;
}

std::uint8_t QdxData::isTargetIdInConfig(std::uint8_t targetId) {
  const ConfigRecordView view = configView();
  for (std::uint16_t i = 0; i < view.vdCount(); ++i) {
    if (view.vdEntry(i)->properties.targetId == targetId) return 1;
  }
  return 0;
}

int QdxData::readCtrlInfo(std::uint8_t* info) { return RaidManager::readCtrlInfo(controller_, info); }

int QdxData::isTargetIdUsedByPeer(std::uint8_t targetId, bool* used) {
  *used = false;
  std::uint8_t info[kCtrlInfoSize] = {};
  int status = readCtrlInfo(info);
  if (status != 0) return status;
  if (info[kCtrlInfoNodes] < 2) return 0;
  if (usedTargetIds_ == nullptr) {
    std::uint8_t header[16] = {};
    DcmdQdxDpParams probe(kOpTargetIdList, 2, 0, 0, header, sizeof header);
    status = controller_->execute(&probe);
    if (status != 0) return status;
    std::uint32_t count;
    std::memcpy(&count, header + 4, 4);
    const std::uint32_t size = headerSize(header);
    if (count == 0 || size < 16) return 0;
    auto* list = allocate<std::uint8_t>(size);
    if (list == nullptr) return -1;
    DcmdQdxDpParams read(kOpTargetIdList, 2, 0, 0, list, size);
    status = controller_->execute(&read);
    if (status != 0) {
      // Nothing is cached: an unread list is not an empty one.
      ::release(list);
      return status;
    }
    usedTargetIds_ = list;
    usedTargetIdsBytes_ = size;
  }
  *used = targetIdListed(usedTargetIds_, usedTargetIdsBytes_, targetId);
  return 0;
}

int QdxData::isTargetIdExposed(std::uint8_t targetId, bool* exposed) {
  *exposed = false;
  std::uint8_t info[kCtrlInfoSize] = {};
  int status = readCtrlInfo(info);
  if (status != 0) return status;
  if ((info[kCtrlInfoHostExposure] & 0x40) == 0) return 0;
  QdxLdTargetIdList* list = nullptr;
  status = readTargetIdList(&list);
  if (status != 0) return status;
  const std::uint32_t count = list->count;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(list);
  bool found = false;
  for (std::uint32_t i = 0; i < count && !found; ++i) found = bytes[11 + i] == targetId;
  ::release(list);
  *exposed = found;
  return 0;
}

int QdxData::takesTargetIdsFromTop(const std::uint8_t* info, bool* out) {
  *out = false;
  if (!kOlderBuild || (info[kCtrlInfoPersonalitySupport] & 0x03) == 0) return 0;
  std::uint8_t personality[24] = {};
  DcmdQdxDpParams read(kOpPersonalityRead, 0, 0, 0, personality, sizeof personality);
  const int status = controller_->execute(&read);
  if (status != 0) return status;
  *out = personality[0] == 2 || personality[0] == 4 || personality[0] == 8;
  return 0;
}

int QdxData::findFreeTargetId(std::uint8_t* out) {
  std::uint8_t info[kCtrlInfoSize] = {};
  int status = readCtrlInfo(info);
  if (status != 0) return status;
  bool fromTop = false;
  status = takesTargetIdsFromTop(info, &fromTop);
  if (status != 0) return status;
  // The configuration is read here so that an unread one is not taken as
  // one without virtual drives.
  QdxConfig* record = nullptr;
  status = readConfig(&record, 0);
  if (status != 0) return status;
  const std::uint32_t maximum = info[kCtrlInfoMaxLds];
  for (std::uint32_t n = 0; n < maximum; ++n) {
    const auto target = static_cast<std::uint8_t>(fromTop ? maximum - 1 - n : n);
    if (isTargetIdInConfig(target) != 0) continue;
    bool taken = false;
    status = isTargetIdUsedByPeer(target, &taken);
    if (status == 0 && !taken) status = isTargetIdExposed(target, &taken);
    if (status != 0) return status;
    if (taken) continue;
    *out = target;
    return 0;
  }
  return -1;
}
