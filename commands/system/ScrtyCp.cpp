#include "commands/system/ScrtyCp.h"

#include <new>

#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpRegistration.h"
#include "cli/frontend/KeyValue.h"
#include "cli/services/MessageCatalogue.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/system/SystemText.h"
#include "model/element/ReportValues.h"

namespace {

// The key identifier of the key-identifier form travels in a 256-byte
// field with its terminating zero; the create record holds it in 72 bytes,
// and the compare and confirm records take texts of up to 103 characters.
constexpr std::size_t kMaxKeyIdLength = 255;
constexpr std::size_t kMaxCreateKeyIdLength = 71;
constexpr std::size_t kMaxKeyTextLength = 103;

json::TrivialType_T<std::string> text(const std::string& value) {
  return json::TrivialType_T<std::string>(value);
}
json::TrivialType_T<long> number(long value) { return json::TrivialType_T<long>(value); }

// The four option texts; wiped when the program ends.
struct SecurityTexts {
  std::string key, passphrase, keyId, oldKey;
  ~SecurityTexts() {
    systemtext::wipe(key);
    systemtext::wipe(passphrase);
    systemtext::wipe(keyId);
    systemtext::wipe(oldKey);
  }
};

SecurityTexts& texts() {
  static SecurityTexts instance;
  return instance;
}

}  // namespace

std::string& ScrtyCp::securityKey() { return texts().key; }
std::string& ScrtyCp::passphrase() { return texts().passphrase; }
std::string& ScrtyCp::keyId() { return texts().keyId; }
std::string& ScrtyCp::oldSecurityKey() { return texts().oldKey; }

void ScrtyCp::clearTexts() {
  systemtext::wipe(texts().key);
  systemtext::wipe(texts().passphrase);
  systemtext::wipe(texts().keyId);
  systemtext::wipe(texts().oldKey);
}

ScrtyCp::ScrtyCp() = default;
ScrtyCp::~ScrtyCp() = default;

CommandProcessor* ScrtyCp::create(unsigned short) { return new (std::nothrow) ScrtyCp; }

[[gnu::hot]] ArrayList<unsigned short>* ScrtyCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(TOKEN_CPID_CTRL_SCRTY);
  return ids;
}

bool ScrtyCp::isValidSecurityText(const std::string& value, const char* label) {
  bool digit = false, lower = false, upperCase = false, special = false;
  for (unsigned char c : value) {
    if (c >= '0' && c <= '9') digit = true;
    else if (c >= 'a' && c <= 'z') lower = true;
    else if (c >= 'A' && c <= 'Z') upperCase = true;
    else if ((c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126))
      special = true;
  }
  const bool valid = value.size() >= 8 && value.size() <= 32 && digit && lower && upperCase && special;
  if (!valid) systemtext::console(systemtext::message(0x36106, label));
  return valid;
}

int ScrtyCp::validateKeyOptions(std::uint32_t oemId) {
  if (keyId().size() > kMaxCreateKeyIdLength) return -1;
  if (!isValidSecurityText(securityKey(), "Security Key")) return -1;
  if (oemId == 2) return 0;
  if (!passphrase().empty() && !isValidSecurityText(passphrase(), "Passphrase")) return -1;
  return 0;
}

void ScrtyCp::addSecurityRow(int status, const std::string& method, const std::string& result,
                             bool failure, const std::string& also) {
  json::Object row;
  row["Ctrl"] = number(getControllerIndex());
  row["Method"] = text(method);
  if (status == 0) {
    row["Result"] = text(result);
  } else {
    row["Result"] = text("-");
    // The firmware has no text for every status (an unanswered request has
    // none): the failed step is named then.
    row["ErrMsg"] = text(report::failedWith(result.empty() ? method + " failed" : result, status) + also);
    row["ErrCd"] = number(status);
  }
  if (failure) {
    failed_ = true;
    detailedStatus->insert(row);
  } else {
    successRows_.insert(row);
  }
}

// A failure row that ends the command. The report says Failure, so the
// command's status is never 0 then.
int ScrtyCp::earlyStop(int status, const std::string& method, const std::string& result, int returned) {
  addSecurityRow(status, method, result, true);
  report(1, "");
  return returned != 0 ? returned : -1;
}

int ScrtyCp::rekeyLock(CpController* controller, int* left) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  Adapter* adapter = nullptr;
  if (manager == nullptr || manager->refresh() != 0 || manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    return -1;
  }
  return adapter->changeLockKey(securityKey().c_str(), keyId().c_str(), passphrase().c_str(),
                                oldSecurityKey().c_str(), left);
}

int ScrtyCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager == nullptr || command == nullptr) return -1;
  Adapter* adapter = nullptr;
  if (manager->refresh() != 0 || manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  std::uint32_t oemId = 0;
  if (adapter->getOem(&oemId) != 0) oemId = 0;

  KeyValueLookup lookup(command->getKeyValues());
  for (std::uint32_t i = 0; i < lookup.size(); ++i) {
    KeyValue* item = lookup.itemAt(static_cast<int>(i));
    if (item == nullptr) continue;
    switch (item->getKey()) {
      case TOKEN_OLDSECURITYKEY: oldSecurityKey() = item->getValueRef(); break;
      case TOKEN_PASSPHRASE: passphrase() = item->getValueRef(); break;
      case TOKEN_SECURITYKEY: securityKey() = item->getValueRef(); break;
      case TOKEN_KEYID: keyId() = item->getValueRef(); break;
      default: break;
    }
  }

  int status = 0;
  switch (command->getCommandId()) {
    case TOKEN_SET: {
      // Unread, a key already held would not stop a new one: nothing is sent.
      std::uint8_t supported = 0;
      std::uint8_t assigned = 0;
      status = adapter->isSecuritySupported(&supported);
      if (status == 0 && supported != 0) status = adapter->isLockKeyAssigned(&assigned);
      if (status != 0) return earlyStop(status, "Set Security", getErrorText(status), status);
      if (supported == 0) return earlyStop(0, "Set Security", "Security Not Enabled", status);
      if (oldSecurityKey().empty() && assigned != 0 && keyId().empty()) {
        return earlyStop(0, "Set Security", "FW Already Has Key", status);
      }
      if (oemId == 2 && !passphrase().empty()) securityKey() = passphrase();
      if (securityKey().empty() && !keyId().empty()) {
        if (keyId().size() > kMaxKeyIdLength) return earlyStop(0, "set Keyid", "KeyId Wrong Length", status);
        status = adapter->setKeyId(keyId().c_str());
        addSecurityRow(status, "set Keyid", status != 0 ? getErrorText(status) : "Success", status != 0);
        break;
      }
      if (validateKeyOptions(oemId) != 0 || oldSecurityKey().size() > kMaxKeyTextLength) {
        return earlyStop(-1, "Set Security", "Invalid Key", -1);
      }
      if (!oldSecurityKey().empty()) {
        int left = 0;
        status = rekeyLock(controller, &left);
        addSecurityRow(status, "update Key", status != 0 ? "rekeyLock failed" : "Success", status != 0,
                       left != 0 ? ". " + report::failedWith("The new key stays prepared, not withdrawn", left) : "");
      } else {
        status = adapter->createLockKey(securityKey().c_str(), keyId().c_str(), passphrase().c_str(), 0);
        addSecurityRow(status, "set Key", status != 0 ? "createLockKey failed" : "Success", status != 0);
      }
      break;
    }
    case TOKEN_DELETE: {
      std::uint8_t supported = 0;
      std::uint8_t assigned = 0;
      status = adapter->isSecuritySupported(&supported);
      if (status == 0 && supported != 0) status = adapter->isLockKeyAssigned(&assigned);
      if (status != 0) return earlyStop(status, "delete Key", getErrorText(status), status);
      if (supported == 0) return earlyStop(0, "delete Key", "Security Not Enabled", -1);
      if (assigned != 0) {
        status = adapter->destroyLockKey();
        addSecurityRow(status, "delete Key", status != 0 ? getErrorText(status) : "Success", status != 0);
      } else {
        addSecurityRow(0, "delete Key", "There is no Security key", true);
      }
      break;
    }
    case TOKEN_COMPARE:
      if (securityKey().size() > kMaxKeyTextLength) {
        return earlyStop(-1, "compare Key", "Invalid Key", -1);
      }
      status = adapter->verifyLockKey(securityKey().c_str(), 0);
      addSecurityRow(status, "compare Key", status != 0 ? getErrorText(status) : "Success", status != 0);
      break;
    default:
      report(0, "");
      return 0;
  }
  if (!successRows_.isEmpty()) (*responseObject)["Controller Properties"] = successRows_;
  report(failed_ ? 1 : 0, "");
  if (failed_ && status == 0) return -1;
  return status;
}
