/*
 * Holds the settings of a planned virtual drive and fills some of them from the controller's
 * defaults. A default that cannot be read does not stop the plan: its status is kept, and
 * getUnreadDefaultStatus reports it until the policy concerned is set explicitly. setRaidLevel can
 * change the write policy and its status, so it belongs before setWritePolicy. Most setters store
 * their value unchecked; setName and setVdId can refuse theirs.
 */
#include "data/config/UnConfiguredVd.h"

#include <cstring>

#include "model/element/Adapter.h"
#include "model/manager/RaidManager.h"
#include "model/element/VdIdQdx.h"

namespace {

constexpr std::size_t kMaxNameLength = 15;
constexpr std::uint32_t kOemForcingWriteBack = 2;

}  // namespace

UnConfiguredVd::UnConfiguredVd(Controller* controller, std::uint8_t stripSize, std::uint8_t ioPolicy,
                               std::uint8_t writePolicy, std::uint8_t readPolicy, std::uint8_t badBbuWriteCache,
                               std::uint8_t exclusiveAccess)
    : controller_(controller),
      stripSize_(stripSize),
      ioPolicy_(ioPolicy),
      readPolicy_(readPolicy),
      writePolicy_(writePolicy),
      badBbuWriteCache_(badBbuWriteCache),
      exclusiveAccess_(exclusiveAccess) {
  Adapter* a = adapter();
  std::uint8_t policy = 0;
  // Without an adapter the plan is still built, and the disk cache policy and its status keep
  // their initial values.
  if (a == nullptr) return;
  diskCacheDefaultStatus_ = a->getDefaultPdCachePolicy(&policy);
  if (diskCacheDefaultStatus_ == 0) diskCachePolicy_ = policy;
}

UnConfiguredVd::~UnConfiguredVd() { delete vdId_; }

// Null stands for a missing manager as well as for a failed adapter lookup, so callers need a
// single test.
Adapter* UnConfiguredVd::adapter() const {
  RaidManager* manager = RaidManager::getInstance(controller_);
  Adapter* a = nullptr;
  if (manager == nullptr || manager->getAdapter(&a) != 0) return nullptr;
  return a;
}

int UnConfiguredVd::getRaidLevel(std::uint8_t* out) const {
  *out = raidLevel_;
  return 0;
}

// Returns 0 even if the OEM id cannot be read; that failure shows only through
// getUnreadDefaultStatus.
int UnConfiguredVd::setRaidLevel(std::uint8_t level) {
  raidLevel_ = level;
  Adapter* a = adapter();
  if (a == nullptr) return 0;
  std::uint32_t oem = 0;
  // Unread, the OEM id leaves the write policy undecided, which the plan
  // remembers until one is set.
  writePolicyDefaultStatus_ = a->getOem(&oem);
  if (writePolicyDefaultStatus_ != 0) return 0;
  // Overwrites a write policy set earlier, not just the default.
  if (oem == kOemForcingWriteBack) writePolicy_ = 0;
  return 0;
}

int UnConfiguredVd::readDefaults(Controller* controller, Defaults* out) {
  RaidManager* manager = RaidManager::getInstance(controller);
  Adapter* a = nullptr;
  if (manager == nullptr || manager->getAdapter(&a) != 0 || a == nullptr) return -1;
  // The reads are chained, so the first failure skips the rest and its status is returned; the
  // later fields of *out are then left as they were.
  int failed = a->getDefaultStripSize(&out->strip);
  if (failed == 0) failed = a->getDefaultIoPolicy(&out->io);
  if (failed == 0) failed = a->getDefaultReadPolicy(&out->read);
  if (failed == 0) failed = a->getDefaultWritePolicy(&out->write);
  if (failed == 0) failed = a->getDefaultBadBbuWriteCache(&out->badBbu);
  return failed;
}

// If both defaults are unread, the disk cache status is given first, and the write policy's shows
// once setDiskCachePolicy has cleared it.
int UnConfiguredVd::getUnreadDefaultStatus() const {
  return diskCacheDefaultStatus_ != 0 ? diskCacheDefaultStatus_ : writePolicyDefaultStatus_;
}

int UnConfiguredVd::getStripMask(std::uint64_t* out) const {
  *out = stripSize_ < 64 ? ~std::uint64_t{0} << stripSize_ : 0;
  return 0;
}

// Defines a plain getter and setter for one field. The write and disk cache policies are written
// out below instead, as their setters must also clear a kept status.
#define QOV_PLAN_FIELD(Name, field)                                        \
  int UnConfiguredVd::get##Name(std::uint8_t* out) const {                 \
    *out = field;                                                          \
    return 0;                                                              \
  }                                                                        \
  int UnConfiguredVd::set##Name(std::uint8_t value) {                      \
    field = value;                                                         \
    return 0;                                                              \
  }
QOV_PLAN_FIELD(StripSize, stripSize_)
QOV_PLAN_FIELD(IoPolicy, ioPolicy_)
QOV_PLAN_FIELD(ReadPolicy, readPolicy_)
QOV_PLAN_FIELD(BadBbuWriteCache, badBbuWriteCache_)
QOV_PLAN_FIELD(EmulationType, emulationType_)
QOV_PLAN_FIELD(Secured, secured_)
QOV_PLAN_FIELD(PowerSavePolicy, powerSavePolicy_)
QOV_PLAN_FIELD(ProtectionInfo, protectionInfo_)
QOV_PLAN_FIELD(CacheVd, cacheVd_)
QOV_PLAN_FIELD(ExclusiveAccess, exclusiveAccess_)
QOV_PLAN_FIELD(Sliced, sliced_)
#undef QOV_PLAN_FIELD

// A policy set is the user's (or the command's) choice, which no longer
// rests on the default that could not be read.
int UnConfiguredVd::getWritePolicy(std::uint8_t* out) const {
  *out = writePolicy_;
  return 0;
}

int UnConfiguredVd::setWritePolicy(std::uint8_t value) {
  writePolicy_ = value;
  // A later setRaidLevel reads the OEM id again and can bring the status back.
  writePolicyDefaultStatus_ = 0;
  return 0;
}

int UnConfiguredVd::getDiskCachePolicy(std::uint8_t* out) const {
  *out = diskCachePolicy_;
  return 0;
}

int UnConfiguredVd::setDiskCachePolicy(std::uint8_t value) {
  diskCachePolicy_ = value;
  diskCacheDefaultStatus_ = 0;
  return 0;
}

int UnConfiguredVd::getSize(std::uint64_t* out) const {
  *out = size_;
  return 0;
}

int UnConfiguredVd::setSize(std::uint64_t blocks) {
  size_ = blocks;
  return 0;
}

int UnConfiguredVd::getCacheBypass(std::uint8_t* size, std::uint8_t* mode) const {
  *size = cacheBypassSize_;
  *mode = cacheBypassMode_;
  return 0;
}

int UnConfiguredVd::setCacheBypass(std::uint8_t size, std::uint8_t mode) {
  cacheBypassSize_ = size;
  cacheBypassMode_ = mode;
  return 0;
}

int UnConfiguredVd::getCacheKind(std::uint8_t* out) const {
  *out = cacheKind_;
  return 0;
}

int UnConfiguredVd::setProtectedCache(std::uint8_t /*ignored*/) {
  // The kind becomes 2 whatever the argument, even for 0.
  cacheKind_ = 2;
  return 0;
}

int UnConfiguredVd::getName(const char** out) const {
  *out = name_;
  return 0;
}

int UnConfiguredVd::setName(const char* name) {
  if (name == nullptr) return -1;
  const std::size_t length = std::strlen(name);
  // A name that is too long is refused, not cut, and the earlier name stays.
  if (length > kMaxNameLength) return -1;
  // The extra byte copies the terminator, so a name of 15 characters takes 16 bytes.
  std::memcpy(name_, name, length + 1);
  return 0;
}

int UnConfiguredVd::setVdId(VdIdQdx* id) {
  if (id == nullptr) return -1;
  // The plan owns the id and frees the one it replaces. Passing the id already held must not free
  // it, or vdId_ would point to deleted memory.
  if (id != vdId_) delete vdId_;
  vdId_ = id;
  return 0;
}
