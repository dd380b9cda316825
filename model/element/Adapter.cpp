#include "model/element/Adapter.h"

#include "data/AdapterData.h"
#include "cli/services/ArrayList.h"
#include "cli/services/DocumentTree.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/VdIdQdx.h"
#include "model/manager/RaidManager.h"
#include "qdx/QdxStatus.h"
#include "model/element/VirtualDisk.h"

Adapter::Adapter(AdapterData* data, Controller* controller) : RaidElement(data, controller), adapterData_(data) {}

Adapter::~Adapter() = default;

RaidElement* Adapter::create(RaidElementData* data, Controller* controller) {
  auto* adapterData = dynamic_cast<AdapterData*>(data);
  return adapterData != nullptr ? new Adapter(adapterData, controller) : nullptr;
}

std::string Adapter::toString() { return adapterData_->toString(); }

#define QOV_ADAPTER_OP(adapterName, result, dataName, params, args) \
  result Adapter::adapterName params { return adapterData_->dataName args; }
#include "data/AdapterDataOperations.inc"
#undef QOV_ADAPTER_OP

int Adapter::getSscCapacityState(std::uint8_t* available, std::uint8_t* full) {
  *available = 0;
  *full = 0;
  std::uint16_t maximum = 0;
  std::uint16_t current = 0;
  // An unread size would make the cache look absent, or free when it is
  // full: the read's status is the answer, with both outputs 0.
  int status = getMaxSscSize(&maximum);
  if (status == 0) status = getCurrentSscSize(&current);
  if (status != 0) return status;
  if (maximum != 0 && maximum >= current) {
    *available = 1;
    if (current == maximum) *full = 1;
  }
  return 0;
}

// A key with a passphrase is confirmed by the old key (or passphrase),
// which the controller checks. A key without one (mode 4) is confirmed by
// an empty text that proves nothing, so the old key is first compared with
// the controller's key, and nothing is prepared when it does not match.
namespace {
// Shorter than any key or pass phrase the controller takes.
constexpr const char* kNoKeyText = "-";
}  // namespace

int Adapter::changeLockKey(const char* newKey, const char* keyId, const char* passphrase, const char* oldKey,
                           int* left) {
  if (left != nullptr) *left = 0;
  std::uint8_t mode = 0;
  // Without the mode the old key's check could be skipped: nothing is sent.
  const int modeRead = getLockKeyMode(&mode);
  if (modeRead != 0) return modeRead;
  if (mode == 4) {
    const int checked = verifyLockKey(oldKey, 0);
    if (checked != 0) return checked;
  }
  const int status = createLockKey(newKey, keyId, passphrase, 4);
  if (status != 0) return status;
  const int confirmed = mode == 4 ? applyEmptyLockKeyPassphrase() : applyLockKeyPassphrase(oldKey);
  // The controller drops a prepared key whose confirmation it refuses for
  // its text. Any other failure leaves the key prepared, and the next
  // confirmation (an unlock with the key, say) would make it the key: a
  // confirmation no key can pass withdraws it, the controller answering
  // that refusal.
  if (confirmed != 0 && confirmed != kQdxStatKeyAuthFailed) {
    const int withdrawn = applyLockKeyPassphrase(kNoKeyText);
    if (left != nullptr) *left = withdrawn == kQdxStatKeyAuthFailed ? 0 : withdrawn != 0 ? withdrawn : -1;
  }
  return confirmed;
}

int Adapter::getBootDrive(PhysicalDevice** out) {
  std::uint16_t deviceId = 0;
  const int status = adapterData_->getBootDriveDeviceId(&deviceId);
  if (status != 0) return status;
  if (deviceId == 0xFFFF) return 0;
  RaidManager* manager = RaidManager::getInstance(controller_);
  ArrayList<PhysicalDevice*>* drives = nullptr;
  if (manager == nullptr) return -1;
  if (const int listed = manager->getAllPds(&drives)) return listed;
  if (drives == nullptr) return -1;
  // A drive whose id cannot be read may be the boot drive: without a match
  // its read's status is the answer, not "no boot drive".
  int unread = 0;
  for (std::uint16_t i = 0; i < drives->getCount(); ++i) {
    std::uint16_t id = 0;
    const int read = drives->get(i)->getDeviceId(&id);
    if (read != 0) {
      if (unread == 0) unread = read;
      continue;
    }
    if (id == deviceId) {
      *out = drives->get(i);
      return 0;
    }
  }
  return unread;
}

int Adapter::getBootVd(VirtualDisk** out) {
  VdIdQdx* bootId = nullptr;
  const int status = adapterData_->getBootVdId(&bootId);
  if (status != 0 || bootId == nullptr) return status;
  RaidManager* manager = RaidManager::getInstance(controller_);
  ArrayList<VirtualDisk*>* vds = nullptr;
  // The list's own status when it cannot be read: the boot drive is then
  // unknown, not absent.
  int listed = manager != nullptr ? manager->getVirtualDisks(&vds) : -1;
  if (listed == 0 && vds == nullptr) listed = -1;
  if (listed != 0) {
    delete bootId;
    return listed;
  }
  for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
    const RaidElementId* id = vds->get(i)->getId();
    if (id == nullptr) {
      delete bootId;
      return -1;
    }
    if (bootId->equals(id)) {
      *out = vds->get(i);
      break;
    }
  }
  delete bootId;
  return 0;
}
