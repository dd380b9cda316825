// Operations of a virtual drive: background operations, security, hiding,
// transport, mirrors, the property setters with their write-back, the
// allowed-operations queries and the 0x030F command group.
#include <cstring>
#include <new>

#include "model/element/Adapter.h"
#include "model/controller/Controller.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "data/config/VdDataQdx.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxLdRecords.h"

namespace {

constexpr std::uint32_t kOpAllowedOps = 0x030B0000;
constexpr std::uint32_t kOpSscAssociationRead = 0x03100200;
// Target ids a list of the controller can name at most.
constexpr std::uint32_t kMaxListedTargets = 256;

std::uint32_t u32At(const std::uint8_t* at) {
  std::uint32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

std::uint16_t u16At(const std::uint8_t* at) {
  std::uint16_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

}  // namespace

std::uint8_t VdDataQdx::targetByte() const {
  return static_cast<std::uint8_t>(vdId_ != nullptr ? vdId_->getTargetId() & 0xFF : 0xFF);
}

std::uint32_t VdDataQdx::referenceWord() const {
  const std::uint32_t sequence = vdId_ != nullptr ? vdId_->getSequence() : 0xFFFF;
  return targetByte() | (sequence << 16);
}

int VdDataQdx::referenceCommand(std::uint32_t opcode, std::uint8_t byte4) {
  DcmdQdxDpParams command(opcode, referenceWord(), byte4, 0, nullptr, 0);
  return controller_->execute(&command);
}

int VdDataQdx::startConsistencyCheck() { return referenceCommand(0x03050100, 0); }
int VdDataQdx::stopConsistencyCheck() { return referenceCommand(0x03050200, 0); }
int VdDataQdx::startFastInit() { return referenceCommand(0x03060100, 0); }
int VdDataQdx::startFullInit() { return referenceCommand(0x03060100, 1); }
int VdDataQdx::stopInit() { return referenceCommand(0x03060200, 0); }
int VdDataQdx::makeSecure() { return referenceCommand(0x030C0000, 0); }
int VdDataQdx::hideVd() { return referenceCommand(0x03040020, 0); }
int VdDataQdx::unhideVd() { return referenceCommand(0x03040030, 0); }
int VdDataQdx::hideDriveGroup() { return referenceCommand(0x03040020, 1); }
int VdDataQdx::unhideDriveGroup() { return referenceCommand(0x03040030, 1); }
int VdDataQdx::setTransportReady(std::uint8_t mode) { return referenceCommand(0x03040070, mode); }
int VdDataQdx::clearTransportReady() { return referenceCommand(0x03040080, 0); }
int VdDataQdx::suspendReconstruction() { return referenceCommand(0x03120100, 0); }
int VdDataQdx::resumeReconstruction() { return referenceCommand(0x03120100, 1); }
int VdDataQdx::suspendBackgroundOperation() { return referenceCommand(0x03120200, 0); }
int VdDataQdx::resumeBackgroundOperation() { return referenceCommand(0x03120200, 1); }
int VdDataQdx::joinMirror(std::uint8_t mode) { return referenceCommand(0x03110300, mode); }
int VdDataQdx::clearBadBlockTable() { return referenceCommand(0x030E0000, 0); }
int VdDataQdx::disablePi() { return referenceCommand(0x03140100, 0); }
int VdDataQdx::stopErase() { return referenceCommand(0x03130200, 0); }
int VdDataQdx::ldDcmd031101() { return referenceCommand(0x03110100, 0); }
int VdDataQdx::ldDcmd030F0D() {
  DcmdQdxDpParams command(0x030F0D00, referenceWord(), 255, 0, nullptr, 0);
  return controller_->execute(&command);
}
int VdDataQdx::placeholderOperation() { return 0; }

int VdDataQdx::startErase(std::uint8_t type, std::uint8_t extra, std::uint8_t patternA, std::uint8_t patternB) {
  const std::uint32_t word1 = type | (std::uint32_t{patternA != 0 ? patternA : std::uint8_t{0xAA}} << 8) |
                              (std::uint32_t{patternB != 0 ? patternB : std::uint8_t{0x55}} << 16) |
                              (std::uint32_t{extra} << 24);
  DcmdQdxDpParams command(0x03130100, referenceWord(), word1, 0, nullptr, 0);
  return controller_->execute(&command);
}

int VdDataQdx::removeBlockedAccess(std::uint8_t all) {
  std::uint32_t word = referenceWord();
  if (all != 0) word = (word & 0xFFFFFF00u) | 0xFF;
  DcmdQdxDpParams command(0x03040010, word, 0, 0, nullptr, 0);
  return controller_->execute(&command);
}

int VdDataQdx::setConsistent(std::uint8_t consistent) {
  const std::uint32_t target = vdId_ != nullptr ? vdId_->getTargetId() : 0xFFFF;
  DcmdQdxDpPrvParams command(0x0305E100, target, consistent, 0, nullptr, 0);
  return controller_->execute(&command);
}

// The change mark is cleared only once the write succeeded, so that a
// failed write is not taken for a done one by the next commit.
int VdDataQdx::commitProperties() {
  if (propertiesChanged_ != 1) return 0;
  if (properties_ == nullptr) {
    propertiesChanged_ = 0;
    return -1;
  }
  return writeProperties(*properties_);
}

int VdDataQdx::copyProperties(QdxVdProperties* out) {
  if (properties_ == nullptr) {
    const int status = loadPropertiesRecord();
    if (status != 0) return status;
  }
  *out = *properties_;
  return 0;
}

int VdDataQdx::writeProperties(const QdxVdProperties& record) {
  QdxVdProperties copy = record;
  DcmdQdxDpParams command(0x03040000, referenceWord(), 0, 0, &copy, sizeof copy);
  const int status = controller_->execute(&command);
  if (status == 0) {
    if (properties_ != nullptr) *properties_ = record;
    propertiesChanged_ = 0;
  }
  return status;
}

int VdDataQdx::startReconstruction(std::uint8_t newLevel, std::uint8_t mode, ArrayList<PhysicalDevice*>* drives,
                                   std::uint8_t option) {
  QdxVdReconRecord record{};
  record.reference = referenceWord();
  record.mode = mode == 1 || mode == 2 ? mode : 0;
  record.newRaidLevel = newLevel;
  if (record.mode == 0) record.option = option;
  const std::uint16_t count = drives != nullptr ? drives->getCount() : 0;
  // The record holds 32 drives; a longer list is refused before anything goes out.
  if (count > 32) return -1;
  for (std::uint16_t i = 0; i < count; ++i) {
    PhysicalDevice* drive = drives->get(i);
    if (drive == nullptr) return -1;
    int status = drive->getDeviceId(&record.drives[i].deviceId);
    if (status == 0) status = drive->getSequenceNumber(&record.drives[i].sequenceNumber);
    if (status != 0) return status;
  }
  record.driveCount = static_cast<std::uint8_t>(count);
  DcmdQdxDpParams command(0x03070100, referenceWord(), 0, 0, &record, sizeof record);
  return controller_->execute(&command);
}

// ---- property setters ----

int VdDataQdx::markedSetter(std::uint8_t QdxVdProperties::*field, std::uint8_t value) {
  propertiesChanged_ = 1;
  if (properties_ == nullptr) return -1;
  properties_->*field = value;
  return 0;
}

int VdDataQdx::hostAccessBit(int bit, std::uint8_t value) {
  propertiesChanged_ = 1;
  if (properties_ == nullptr) return -1;
  const auto mask = static_cast<std::uint8_t>(1u << bit);
  properties_->hostAccess = static_cast<std::uint8_t>((properties_->hostAccess & ~mask) | ((value & 1) << bit));
  return 0;
}

int VdDataQdx::setName(const char* name) {
  if (properties_ == nullptr || name == nullptr) return -1;
  // The field holds 15 characters and the terminating zero.
  std::memset(properties_->name, 0, sizeof properties_->name);
  std::strncpy(properties_->name, name, sizeof properties_->name - 1);
  propertiesChanged_ = 1;
  return 0;
}

int VdDataQdx::setDefaultCachePolicy(std::uint8_t v) { return markedSetter(&QdxVdProperties::defaultCachePolicy, v); }
int VdDataQdx::setAccessPolicy(std::uint8_t v) { return markedSetter(&QdxVdProperties::accessPolicy, v); }
int VdDataQdx::setDiskCachePolicy(std::uint8_t v) { return markedSetter(&QdxVdProperties::diskCachePolicy, v); }
int VdDataQdx::setCurrentCachePolicy(std::uint8_t v) { return markedSetter(&QdxVdProperties::currentCachePolicy, v); }
int VdDataQdx::setBgiDisabled(std::uint8_t v) { return markedSetter(&QdxVdProperties::noBackgroundInit, v); }
int VdDataQdx::setPowerSavePolicy(std::uint8_t v) { return markedSetter(&QdxVdProperties::defaultPowerSaving, v); }
int VdDataQdx::setHostAccessBit0(std::uint8_t bit) { return hostAccessBit(0, bit); }
int VdDataQdx::setExclusiveAccess(std::uint8_t bit) { return hostAccessBit(2, bit); }
int VdDataQdx::setEmulationDisabled(std::uint8_t bit) { return hostAccessBit(3, bit); }
int VdDataQdx::setForceEmulation(std::uint8_t bit) { return hostAccessBit(5, bit); }

int VdDataQdx::setCacheBypass(std::uint8_t size, std::uint8_t mode) {
  propertiesChanged_ = 1;
  if (properties_ == nullptr) return -1;
  properties_->cacheBypass = static_cast<std::uint8_t>((properties_->cacheBypass & 0x03) | ((size & 7) << 2) |
                                                       ((mode & 7) << 5));
  return 0;
}

int VdDataQdx::setPiType(std::uint8_t value) {
  propertiesChanged_ = 1;
  if (parameters_ == nullptr) return -1;
  parameters_->piType = value;
  return 0;
}

int VdDataQdx::setHostAccessBit1(std::uint8_t bit) {
  if (info_ == nullptr) {
    const int status = fetchVdInfo();
    if (status != 0) return status;
  }
  propertiesChanged_ = 1;
  if (info_ == nullptr) return -1;
  properties_ = &info_->config.properties;
  return hostAccessBit(1, bit);
}

// ---- allowed operations ----

int VdDataQdx::queryAllowedOperations(std::uint8_t* supported) {
  RaidManager* manager = RaidManager::getInstance(controller_);
  Adapter* adapter = nullptr;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  std::uint8_t granted = 0;
  const int status = adapter->isAllowedOperationsSupported(&granted);
  if (status != 0) return status;
  *supported = granted;
  if (granted == 0) return 0;
  allowedOps_ = 0;
  DcmdQdxDpParams read(kOpAllowedOps, targetByte(), 0, 0, &allowedOps_, sizeof allowedOps_);
  return controller_->execute(&read);
}

int VdDataQdx::getAllowedOperations(std::uint32_t* out) {
  std::uint8_t supported = 0;
  const int status = queryAllowedOperations(&supported);
  if (status == 0 && supported != 0 && out != nullptr) *out = allowedOps_;
  return status;
}

int VdDataQdx::allowedBit(std::uint8_t* out, int bit, bool inverted) {
  std::uint8_t supported = 0;
  const int status = queryAllowedOperations(&supported);
  if (status != 0) return status;
  if (supported == 0) {
    *out = 1;
  } else {
    const std::uint8_t value = (allowedOps_ >> bit) & 1;
    *out = inverted ? value ^ 1 : value;
  }
  return 0;
}

int VdDataQdx::isInitAllowed(std::uint8_t* out) { return allowedBit(out, 0, false); }
int VdDataQdx::isFullInitAllowed(std::uint8_t* out) { return allowedBit(out, 24, true); }
int VdDataQdx::isStopInitAllowed(std::uint8_t* out) { return allowedBit(out, 1, false); }
int VdDataQdx::isConsistencyCheckAllowed(std::uint8_t* out) { return allowedBit(out, 2, false); }
int VdDataQdx::isStopConsistencyCheckAllowed(std::uint8_t* out) { return allowedBit(out, 3, false); }
int VdDataQdx::isExpansionAllowed(std::uint8_t* out) { return allowedBit(out, 4, false); }
int VdDataQdx::isSecureAllowed(std::uint8_t* out) { return allowedBit(out, 6, false); }
int VdDataQdx::isSuspendCcBgiAllowed(std::uint8_t* out) { return allowedBit(out, 17, false); }
int VdDataQdx::isResumeCcBgiAllowed(std::uint8_t* out) { return allowedBit(out, 18, false); }
int VdDataQdx::isSuspendReconstructionAllowed(std::uint8_t* out) { return allowedBit(out, 19, false); }
int VdDataQdx::isResumeReconstructionAllowed(std::uint8_t* out) { return allowedBit(out, 20, false); }
int VdDataQdx::isSsdCachingAllowed(std::uint8_t* out) { return allowedBit(out, 14, false); }
int VdDataQdx::isJoinMirrorAllowed(std::uint8_t* out) { return allowedBit(out, 16, false); }
int VdDataQdx::isEraseAllowed(std::uint8_t* out) { return allowedBit(out, 21, false); }
int VdDataQdx::isStopEraseAllowed(std::uint8_t* out) { return allowedBit(out, 22, false); }
int VdDataQdx::isHideAllowed(std::uint8_t* out) { return allowedBit(out, 29, false); }
int VdDataQdx::isUnhideAllowed(std::uint8_t* out) { return allowedBit(out, 30, false); }

// ---- records read in two steps ----

int VdDataQdx::twoPhaseRead(std::uint32_t opcode, std::uint32_t mailbox0, std::uint32_t firstLength,
                            std::uint32_t (*fullLength)(const std::uint8_t*), std::uint8_t** out,
                            std::uint32_t* heldLength) {
  if (out == nullptr) return -1;
  auto* header = new (std::nothrow) std::uint8_t[firstLength]();
  if (header == nullptr) return -1;
  DcmdQdxDpParams first(opcode, mailbox0, 0, 0, header, firstLength);
  int status = controller_->execute(&first);
  if (status != 0) {
    delete[] header;
    return status;
  }
  const std::uint32_t length = fullLength(header);
  if (length == 0) {
    *out = header;
    if (heldLength != nullptr) *heldLength = firstLength;
    return 0;
  }
  delete[] header;
  if (length == 0xFFFFFFFFu) return -1;
  auto* full = new (std::nothrow) std::uint8_t[length]();
  if (full == nullptr) return -1;
  DcmdQdxDpParams second(opcode, mailbox0, 0, 0, full, length);
  status = controller_->execute(&second);
  if (status != 0) {
    delete[] full;
    return status;
  }
  *out = full;
  if (heldLength != nullptr) *heldLength = length;
  return 0;
}

namespace {

std::uint32_t mirrorConfigLength(const std::uint8_t* header) {
  const std::uint32_t arrays = u16At(header + 4), arraySize = u16At(header + 6);
  const std::uint32_t vds = u16At(header + 8), vdSize = u16At(header + 10);
  const std::uint32_t spares = u16At(header + 12), spareSize = u16At(header + 14);
  // Each product stays below 2^32; a record above 16 MiB is no record.
  std::uint64_t length = 0;
  if (vds > 0) {
    length = std::uint64_t{arrays} * arraySize + std::uint64_t{vds} * vdSize + std::uint64_t{spares} * spareSize + 32;
  } else if (spares < 2) {
    return 0;
  } else {
    length = std::uint64_t{arraySize} + vdSize + std::uint64_t{spares} * spareSize + 872;
  }
  return length > (16u << 20) ? 0xFFFFFFFFu : static_cast<std::uint32_t>(length);
}

std::uint32_t list0BLength(const std::uint8_t* header) {
  const std::uint32_t count = u32At(header + 4);
  if (count == 0) return 0xFFFFFFFEu;
  return count > kMaxListedTargets ? 0xFFFFFFFFu : count * 16;
}

std::uint32_t list0CLength(const std::uint8_t* header) {
  const std::uint32_t count = header[8];
  return count == 0 ? 0xFFFFFFFEu : count * 24 + 16;
}

}  // namespace

int VdDataQdx::getAssociatedVds(std::uint8_t** out) {
  if (out == nullptr) return -1;
  std::uint8_t header[16] = {};
  DcmdQdxDpParams first(kOpSscAssociationRead, targetByte(), 0, 0, header, sizeof header);
  int status = controller_->execute(&first);
  if (status != 0) return status;
  const std::uint32_t count = u32At(header + 4);
  if (count > kMaxListedTargets) return -1;
  const std::uint32_t length = count == 0 ? sizeof header : count * 16;
  auto* list = new (std::nothrow) std::uint8_t[length]();
  if (list == nullptr) return -1;
  if (count == 0) {
    std::memcpy(list, header, sizeof header);
    *out = list;
    return 0;
  }
  DcmdQdxDpParams second(kOpSscAssociationRead, targetByte(), 0, 0, list, length);
  status = controller_->execute(&second);
  if (status != 0) {
    delete[] list;
    return status;
  }
  // Readers take the count of the answer: it is held to the ids this
  // buffer, sized by the first answer, can carry.
  if (u32At(list + 4) > count) std::memcpy(list + 4, &count, sizeof count);
  *out = list;
  return 0;
}

int VdDataQdx::getMirrorConfig(std::uint8_t** out) {
  std::uint32_t held = 0;
  const int status = twoPhaseRead(0x03110200, referenceWord(), 872, mirrorConfigLength, out, &held);
  // Readers take the record at the size its header gives: never more than
  // the buffer holds.
  if (status == 0 && *out != nullptr && u32At(*out) > held) std::memcpy(*out, &held, sizeof held);
  return status;
}

int VdDataQdx::ldDcmd030F0BList(std::uint8_t** out) {
  std::uint8_t* result = nullptr;
  const int status = twoPhaseRead(0x030F0B00, targetByte(), 16,
                                  [](const std::uint8_t* h) { return list0BLength(h) == 0xFFFFFFFEu ? 0 : list0BLength(h); },
                                  &result);
  if (status != 0) return status;
  if (u32At(result + 4) == 0) {
    delete[] result;
    return 0;
  }
  *out = result;
  return 0;
}

int VdDataQdx::ldDcmd030F0C(std::uint8_t** out) {
  std::uint8_t* result = nullptr;
  const int status = twoPhaseRead(0x030F0C00, targetByte(), 16,
                                  [](const std::uint8_t* h) { return h[8] == 0 ? 0u : list0CLength(h); }, &result);
  if (status != 0) return status;
  if (result[8] == 0) {
    delete[] result;
    return 0;
  }
  *out = result;
  return 0;
}

int VdDataQdx::ldDcmd030F0B(std::uint32_t* list, std::uint32_t* count) {
  if (isRecoveryVd() != 1) return 0;
  std::uint8_t header[16] = {};
  DcmdQdxDpParams first(0x030F0B00, targetByte(), 0, 0, header, sizeof header);
  int status = controller_->execute(&first);
  if (status != 0) return status;
  const std::uint32_t n = u32At(header + 4);
  if (count != nullptr) *count = n;
  if (n == 0) return 0;
  if (n > kMaxListedTargets || list == nullptr) return -1;
  auto* buffer = new (std::nothrow) std::uint8_t[n * 16];
  if (buffer == nullptr) return -1;
  std::memset(buffer, 0xAA, n * 16);
  DcmdQdxDpParams second(0x030F0B00, targetByte(), 0, 0, buffer, n * 16);
  status = controller_->execute(&second);
  if (status == 0) {
    // The answer's own count, bounded by what the buffer holds.
    std::uint32_t held = u32At(buffer + 4);
    if (held > n * 16 - 11) held = n * 16 - 11;
    if (held > n) held = n;
    for (std::uint32_t i = 0; i < held; ++i) list[i] = buffer[11 + i];
  }
  delete[] buffer;
  return status;
}

// ---- the 0x030F group ----

int VdDataQdx::ldDcmd030F01(std::uint32_t low, std::uint32_t high, std::uint8_t value, std::uint8_t flag) {
  std::uint8_t data[16] = {};
  const std::uint64_t wide = (std::uint64_t{high} << 32) | low;
  std::memcpy(data, &wide, sizeof wide);
  data[8] = value;
  data[9] = flag != 0 ? 1 : 0;
  DcmdQdxDpParams command(0x030F0100, referenceWord(), 0, 0, data, sizeof data);
  return controller_->execute(&command);
}

int VdDataQdx::ldDcmd030F02() {
  RaidManager* manager = RaidManager::getInstance(controller_);
  Adapter* adapter = nullptr;
  std::uint8_t enabled = 0;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter->isSnapshotEnabled(&enabled) != 0 ||
      enabled == 0)
    return 0;
  return referenceCommand(0x030F0200, 0);
}

int VdDataQdx::ldDcmd030F02ForTarget(std::uint32_t word) {
  DcmdQdxDpParams command(0x030F0200, word, 0, 0, nullptr, 0);
  return controller_->execute(&command);
}

int VdDataQdx::ldDcmd030F03(const char* name) {
  RaidManager* manager = RaidManager::getInstance(controller_);
  Adapter* adapter = nullptr;
  std::uint8_t enabled = 0;
  if (name == nullptr || std::strlen(name) > 16 || manager == nullptr || manager->getAdapter(&adapter) != 0 ||
      adapter->isSnapshotEnabled(&enabled) != 0 || enabled == 0)
    return -1;
  std::uint8_t data[72] = {};
  const std::uint32_t reference = referenceWord();
  std::memcpy(data, &reference, sizeof reference);
  std::memcpy(data + 12, name, std::strlen(name));
  DcmdQdxDpParams command(0x030F0300, 1, 0, 0, data, sizeof data);
  return controller_->execute(&command);
}

int VdDataQdx::ldDcmd030F04(std::uint8_t b, const void* data8) {
  std::uint8_t data[8] = {};
  if (data8 != nullptr) std::memcpy(data, data8, sizeof data);
  DcmdQdxDpParams command(0x030F0400, referenceWord(), b, 0, data, sizeof data);
  return controller_->execute(&command);
}

int VdDataQdx::ldDcmd030F05(const char* first16, const char* second16, std::uint8_t flagByte, int count,
                            std::uint64_t value) {
  std::uint8_t data[72] = {};
  const std::uint32_t reference = referenceWord();
  std::memcpy(data, &reference, sizeof reference);
  std::memcpy(data + 4, &value, sizeof value);
  if (second16 != nullptr) std::memcpy(data + 12, second16, 16);
  const std::int64_t wide = count;
  std::memcpy(data + 32, &wide, sizeof wide);
  if (first16 != nullptr && first16[0] != 0) std::memcpy(data + 40, first16, 16);
  data[64] = flagByte;
  DcmdQdxDpParams command(0x030F0500, reference, 0, 0, data, sizeof data);
  return controller_->execute(&command);
}

namespace {

[[nodiscard]] int sendCopy(Controller* controller, std::uint32_t opcode, std::uint32_t reference, const void* source,
             std::uint32_t length) {
  std::uint8_t data[72] = {};
  if (source != nullptr) std::memcpy(data, source, length);
  DcmdQdxDpParams command(opcode, reference, 0, 0, data, length);
  return controller->execute(&command);
}

}  // namespace

int VdDataQdx::ldDcmd030F05Raw(const void* data72) { return sendCopy(controller_, 0x030F0500, referenceWord(), data72, 72); }
int VdDataQdx::ldDcmd030F06(const void* data8) { return sendCopy(controller_, 0x030F0600, referenceWord(), data8, 8); }
int VdDataQdx::ldDcmd030F07(const void* data8) { return sendCopy(controller_, 0x030F0700, referenceWord(), data8, 8); }
