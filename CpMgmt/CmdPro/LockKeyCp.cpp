#include "CpMgmt/CmdPro/LockKeyCp.h"

#include "model/element/Adapter.h"
#include "cli/framework/CpController.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/ReportValues.h"
#include "model/manager/RaidManager.h"
#include "model/element/VirtualDisk.h"

using namespace legacy;

namespace {

constexpr std::uint16_t kCreate = 85;
constexpr std::uint16_t kChange = 84;
constexpr std::uint16_t kVerify = 89;
constexpr std::uint16_t kGetKeyId = 86;
constexpr std::uint32_t kPassphraseOnlyOem = 2;
constexpr std::size_t kMaxKeyIdLength = 256;
// What the controller's records hold besides their terminating zero: a
// key identifier given with a new key, one set alone, and a key or
// passphrase text sent for a change, a verification or an escrow.
constexpr std::size_t kCreateKeyIdRoom = 71;
constexpr std::size_t kSetKeyIdRoom = 255;
constexpr std::size_t kKeyTextRoom = 103;

constexpr std::uint32_t kMsgEncryptionDisabled = 0x36101;
constexpr std::uint32_t kMsgDone = 0x36105;
constexpr std::uint32_t kMsgFailed = 0x36113;
constexpr std::uint32_t kMsgKeyIdTooLong = 0x36104;

const char* const kInvalidInput = "Invalid input\n";

// The opening of the key commands: the manager, its refresh (its result
// does not matter) and the adapter. 0, or -1 after the message.
[[nodiscard]] int openKeyCommand(CpController* controller, int index, RaidManager** manager, Adapter** adapter) {
  *manager = RaidManager::getInstance(controller != nullptr ? controller->getController() : nullptr);
  if (*manager == nullptr) {
    printMessage(kMsgNoRaidManager, index);
    return -1;
  }
  // What a refresh could not read is read again when asked; the adapter
  // is checked next.
  (void)(*manager)->refresh();
  if ((*manager)->getAdapter(adapter) != 0 || *adapter == nullptr) {
    printMessage(kMsgNoAdapter, index);
    return -1;
  }
  return 0;
}

// The OEM value, which decides the key forms the controller takes: 0, or
// the read's status after the message. One that cannot be read lets no
// form through.
[[nodiscard]] int readOem(Adapter* adapter, int index, std::uint32_t* oem) {
  *oem = 0;
  const int status = adapter->getOem(oem);
  if (status != 0) {
    printReadFailure(index, "Failed to get the OEM id", status);
    printMessage(kMsgNoAdapter, index);
  }
  return status;
}

bool securitySupported(Adapter* adapter, int index) {
  std::uint8_t supported = 0;
  if (adapter->isSecuritySupported(&supported) == 0 && supported != 0) return true;
  printMessage(kMsgEncryptionDisabled, index);
  return false;
}

}  // namespace

LockKeyCp::~LockKeyCp() { wipeSecrets(); }

void LockKeyCp::wipeSecrets() {
  keyText_.wipe();
  passphrase_.wipe();
}

bool LockKeyCp::checkKeyComplexity(const std::string& text, const char* label) {
  bool digit = false;
  bool lower = false;
  bool upper = false;
  bool special = false;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= '0' && b <= '9') {
      digit = true;
    } else if (b >= 'a' && b <= 'z') {
      lower = true;
    } else if (b >= 'A' && b <= 'Z') {
      upper = true;
    } else if ((b >= 33 && b <= 47) || (b >= 58 && b <= 64) || (b >= 91 && b <= 96) || (b >= 123 && b <= 126)) {
      special = true;
    }
  }
  if (text.size() >= 8 && text.size() <= 32 && digit && lower && upper && special) return true;
  printMessage(0x36106, label);
  return false;
}

int LockKeyCp::checkKeyInputs(LockKeyParsedObject* record, std::uint32_t oemId) {
  keyId_ = record->getKeyId();
  if (keyId_.size() > kMaxKeyIdLength) {
    printMessage(kMsgKeyIdTooLong);
    return -1;
  }
  if (keyId_.size() > kCreateKeyIdRoom) {
    printText(kInvalidInput);
    return -1;
  }
  if (!checkKeyComplexity(keyText_.str(), "Security Key")) return -1;
  if (oemId == kPassphraseOnlyOem) return 0;
  passphrase_ = record->getPassphrase();
  if (passphrase_.str().empty()) return 0;
  return checkKeyComplexity(passphrase_.str(), "Passphrase") ? 0 : -1;
}

int LockKeyCp::createKey() {
  return adapter_->createLockKey(keyText_.str().c_str(), keyId_.c_str(), passphrase_.str().c_str(), 0);
}

int LockKeyCp::changeKey(LockKeyParsedObject* record, int* left) {
  return adapter_->changeLockKey(keyText_.str().c_str(), keyId_.c_str(), passphrase_.str().c_str(),
                                 record->getOldSecurityKey().c_str(), left);
}

int LockKeyCp::verifyKey() {
  const int status = adapter_->verifyLockKey(keyText_.str().c_str(), 0);
  // A key the controller refuses and a verification it could not make
  // alike are said with the controller's status.
  if (status > 0) printMessageWithStatus(status, 0x36116, index_);
  else printMessage(status == 0 ? 0x36115 : 0x36116, index_);
  return status;
}

int LockKeyCp::applyExternalKeyManagement(CpController* /*controller*/, LockKeyParsedObject* record) {
  std::uint8_t supported = 0;
  if (adapter_->isEkmSupported(&supported) != 0 || supported == 0) {
    printMessage(0x3611D);
    return -1;
  }
  std::uint8_t agents = 0;
  if (const int read = adapter_->getKeyMgmtAgentFlags(&agents); read != 0) {
    printMessageWithStatus(read, kMsgFailed, index_);
    return read;
  }
  if ((agents & 0x11) == 0) {
    printMessage(0x3611F);
    return -1;
  }
  int status = 0;
  if (record->getCommandId() == kCreate) {
    status = adapter_->setKeyManagementMode(16);
  } else {
    // The mode decides how the old key is given up once the mode changes:
    // one that cannot be read changes nothing.
    std::uint8_t mode = 0;
    status = adapter_->getLockKeyMode(&mode);
    if (status != 0) {
      printMessageWithStatus(status, kMsgFailed, index_);
      return status;
    }
    status = adapter_->setKeyManagementMode(20);
    if (status != 0) {
      printMessageWithStatus(status, kMsgFailed, index_);
      return status;
    }
    if (mode == 4) {
      status = adapter_->applyEmptyLockKeyPassphrase();
    } else if (mode >= 1 && mode <= 3) {
      status = adapter_->applyLockKeyPassphrase(record->getOldSecurityKey().c_str());
    }
  }
  if (status != 0) {
    printMessageWithStatus(status, kMsgFailed, index_);
    return status;
  }
  // Done either way; an answer that cannot be read is not taken for "no
  // reboot needed".
  std::uint8_t reboot = 0;
  if (const int read = adapter_->isRebootRequiredForSecurity(&reboot); read != 0) {
    printMessageWithStatus(read, kMsgOperationFailed, index_, "to get reboot requirement");
    return read;
  }
  if (reboot != 0) {
    printMessage(0x3611E);
  } else {
    printMessage(kMsgDone, index_);
  }
  return 0;
}

int LockKeyCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<LockKeyParsedObject*>(command);
  index_ = controllerIndexOf(controller);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, index_, "LockKeyParsedObject *");
    return -1;
  }
  index_ = record->getControllerIndex();
  RaidManager* manager = nullptr;
  if (openKeyCommand(controller, index_, &manager, &adapter_) != 0) return -1;
  const std::uint16_t commandId = record->getCommandId();
  std::uint32_t oem = 0;
  if (const int read = readOem(adapter_, index_, &oem); read != 0) return read;
  const bool passphraseOnly = oem == kPassphraseOnlyOem;
  const std::string& passphrase = record->getPassphrase();
  const std::string& key = record->getSecurityKey();
  const bool ekms = record->useEkms != 0;
  if (commandId == kCreate && !passphrase.empty() && ((key.empty() && !passphraseOnly) || (!key.empty() && passphraseOnly))) {
    printText(kInvalidInput);
    return -1;
  }
  if (!key.empty() && passphraseOnly) {
    printText(kInvalidInput);
    return -1;
  }
  if (commandId == kChange) {
    if (record->oldIsPassphrase != 0 && !passphraseOnly) {
      printText(kInvalidInput);
      return -1;
    }
    if (passphraseOnly && record->oldIsPassphrase == 0 && passphrase.empty() && !ekms) {
      printText(kInvalidInput);
      return -1;
    }
  }
  // Texts the controller's records cannot hold whole are not cut.
  if (record->getOldSecurityKey().size() > kKeyTextRoom || key.size() > kKeyTextRoom ||
      passphrase.size() > kKeyTextRoom) {
    printText(kInvalidInput);
    return -1;
  }
  if (!securitySupported(adapter_, index_)) return -1;
  // Whether a key is there decides which of create, change and verify
  // may go on.
  std::uint8_t assigned = 0;
  if (const int read = adapter_->isLockKeyAssigned(&assigned); read != 0) {
    printMessageWithStatus(read, kMsgFailed, index_);
    return read;
  }
  if (commandId == kCreate && assigned != 0) {
    printMessage(0x36102);
    return -1;
  }
  if ((commandId == kChange || commandId == kVerify) && assigned == 0) {
    printMessage(0x36103);
    return -1;
  }
  keyText_ = passphraseOnly ? passphrase : key;
  int status = 0;
  if ((commandId == kCreate || commandId == kChange) && ekms) {
    status = applyExternalKeyManagement(controller, record);
  } else if (commandId == kVerify) {
    status = verifyKey();
  } else {
    if (checkKeyInputs(record, oem) != 0) {
      wipeSecrets();
      return -1;
    }
    int left = 0;
    status = commandId == kCreate ? createKey() : changeKey(record, &left);
    if (status > 0) printMessageWithStatus(status, kMsgFailed, index_);
    else printMessage(status == 0 ? kMsgDone : kMsgFailed, index_);
    if (left != 0) printText(report::failedWith("The new key stays prepared, not withdrawn", left) + ".\n");
  }
  wipeSecrets();
  return status;
}

int DestroyLockKeyCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<DestroyLockKeyParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "DestroyLockKeyParsedObject *");
    return -1;
  }
  const int index = record->getControllerIndex();
  RaidManager* manager = nullptr;
  Adapter* adapter = nullptr;
  if (openKeyCommand(controller, index, &manager, &adapter) != 0) return -1;
  std::uint32_t oem = 0;
  if (const int read = readOem(adapter, index, &oem); read != 0) return read;
  const bool passphraseOnly = oem == kPassphraseOnlyOem;
  if ((record->deleteKey != 0) != passphraseOnly) {
    printText(kInvalidInput);
    return -1;
  }
  if (!securitySupported(adapter, index)) return -1;
  std::uint8_t assigned = 0;
  if (const int read = adapter->isLockKeyAssigned(&assigned); read != 0) {
    printMessageWithStatus(read, 0x3610E, index);
    return read;
  }
  if (assigned == 0) {
    printMessage(0x3610C);
    return -1;
  }
  if (record->force == 0) {
    printMessage(0x3610D);
    return -1;
  }
  const int status = adapter->destroyLockKey();
  if (status == 0) {
    printMessage(0x3610F, index);
  } else if (status == 75) {
    printMessage(0x36118);
  } else {
    printMessageWithStatus(status, 0x3610E, index);
  }
  return status;
}

int AdpPdKeyIDSetGetCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<AdPdKeyIDGetSetParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "AdPdKeyIDGetSetParsedObject *");
    return -1;
  }
  const int index = record->getControllerIndex();
  RaidManager* manager = nullptr;
  Adapter* adapter = nullptr;
  if (openKeyCommand(controller, index, &manager, &adapter) != 0) return -1;
  if (!securitySupported(adapter, index)) return -1;
  if (record->getCommandId() != kGetKeyId) {
    const std::string keyId = record->getKeyId();
    if (keyId.size() > kMaxKeyIdLength) {
      printMessage(kMsgKeyIdTooLong);
      return -1;
    }
    if (keyId.size() > kSetKeyIdRoom) {
      printText(kInvalidInput);
      return -1;
    }
    const int status = adapter->setKeyId(keyId.c_str());
    if (status > 0) printMessageWithStatus(status, 0x31F08, index);
    else printMessage(status == 0 ? 0x31F07 : 0x31F08, index);
    return status;
  }
  EnclSlotList* drives = record->getDriveList();
  if (drives == nullptr) {
    std::string keyId;
    const int status = adapter->getKeyId(&keyId, 0);
    if (status != 0) {
      printMessageWithStatus(status, 0x31F06, index);
      return status;
    }
    printMessage(0x31F05, index, keyId.c_str());
    return 0;
  }
  for (std::uint16_t i = 0; i < drives->getCount(); ++i) {
    const EnclSlotId* entry = drives->get(i);
    std::uint16_t enclosure = entry->getEnclosureId();
    PhysicalDevice* drive = nullptr;
    const int resolved = findDrive(*this, controller, manager, &enclosure, entry->getSlot(), &drive);
    if (resolved != 0) return resolved;
    if (drive == nullptr) {
      printMessage(kMsgDriveNotFound, index, formatEnclosureId(enclosure), entry->getSlot());
      return -1;
    }
    std::string keyId;
    if (drive->getSecurityKeyId(&keyId) != 0) {
      printMessage(0x33509, formatEnclosureId(enclosure), entry->getSlot());
      return -1;
    }
    printMessage(0x33508, formatEnclosureId(enclosure), entry->getSlot(), keyId.c_str());
  }
  return 0;
}

int LdMakeSecureCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<LdMakeSecureParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "LdMakeSecureParsedObject *...");
    return -1;
  }
  const int index = record->getControllerIndex();
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  std::uint16_t vdCount = 0;
  if (const int counted = legacy::readVdCount(manager, index, &vdCount); counted != 0) return counted;
  const VdSelection selection(record, vdCount);
  if (vdCount == 0) {
    printMessage(kMsgNoVd, index);
    return 0;
  }
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int listed = readSortedVdList(manager, &vds); listed != 0) return listed;
  // A number that names no drive secures none of them.
  if (const int missing = requireListedVds(manager, selection, vds, index); missing != 0) return missing;
  // Every named drive is secured or the run fails; the first failure is
  // the result.
  FirstFailure result;
  bool secured = false;
  for (std::uint16_t i = 0; i < selection.count(); ++i) {
    const std::uint8_t number = selection.numberAt(i, vds);
    VirtualDisk* vd = nullptr;
    if (const int selected = selectedVd(manager, selection, vds, number, index, &vd); selected != 0) {
      result.note(selected);
      continue;
    }
    printMessage(kMsgVdLine, "", static_cast<int>(number), static_cast<int>(vdTargetIdOf(vd)));
    std::uint8_t allowed = 0;
    // A permission word that cannot be read secures nothing and keeps its
    // status as the result; it is no refusal.
    const int asked = vd->isSecureAllowed(&allowed);
    if (asked != 0) {
      printMessageWithStatus(asked, 0x36109);
      result.note(asked);
      continue;
    }
    if (allowed == 0) {
      printMessage(0x3610B);
      result.note(-1);
      continue;
    }
    const int status = vd->makeSecure();
    if (status != 0) {
      printMessageWithStatus(status, 0x36109);
      result.note(status);
      return result.get();
    }
    printMessage(0x3610A);
    secured = true;
  }
  if (!secured) result.note(-1);
  return result.get();
}
