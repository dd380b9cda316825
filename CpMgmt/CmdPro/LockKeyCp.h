// The older syntax's drive-security keys: the controller's key created,
// changed (also to external key management), verified and destroyed, the
// key identifier of the controller and of drives read and set, and
// virtual drives secured with the key. Keys and passphrases are never
// printed or logged and are wiped once the command is done.
#pragma once

#include <cstdint>
#include <string>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"
#include "legacy/ParserUtil.h"

class Adapter;

class LockKeyCp : public LegacyProcessor<LockKeyCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {85, 84, 89};
  ~LockKeyCp() override;
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // At least 8 and at most 32 bytes with a digit, a lowercase and an
  // uppercase letter and a special character; the refusal names the label.
  static bool checkKeyComplexity(const std::string& text, const char* label);
  [[nodiscard]] int checkKeyInputs(LockKeyParsedObject* record, std::uint32_t oemId);
  [[nodiscard]] int createKey();
  // left: as Adapter::changeLockKey gives it.
  [[nodiscard]] int changeKey(LockKeyParsedObject* record, int* left);
  [[nodiscard]] int verifyKey();
  [[nodiscard]] int applyExternalKeyManagement(CpController* controller, LockKeyParsedObject* record);

 private:
  void wipeSecrets();

  SecretText keyText_;
  Adapter* adapter_ = nullptr;
  SecretText passphrase_;
  std::string keyId_;
  int index_ = 0;
};

class DestroyLockKeyCp : public LegacyProcessor<DestroyLockKeyCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {83};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class AdpPdKeyIDSetGetCp : public LegacyProcessor<AdpPdKeyIDSetGetCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {86, 87};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class LdMakeSecureCp : public LegacyProcessor<LdMakeSecureCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {88};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};
