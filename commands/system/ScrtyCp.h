// The drive-security key of a RAID controller: "/cx set securitykey=...
// [passphrase=...] [keyid=...]" (create), with "oldsecuritykey=..."
// (change), "/cx set securitykey keyid=..." (key identifier only),
// "/cx delete securitykey" and "/cx compare securitykey=...". Keys and
// passphrases are never printed or logged; the texts are wiped when the
// program ends.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/DocumentTree.h"
#include "cli/framework/RVCliRootCp.h"

class Adapter;

class ScrtyCp : public RVCliRootCp {
 public:
  ScrtyCp();
  ~ScrtyCp() override;

  // A processor for every controller type.
  static CommandProcessor* create(unsigned short controllerType);
  // {44}
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // 8 to 32 characters with a digit, a lower-case and an upper-case letter
  // and a special character; prints the rule with `label` when it fails.
  static bool isValidSecurityText(const std::string& text, const char* label);
  // -1 or 0.
  [[nodiscard]] static int validateKeyOptions(std::uint32_t oemId);
  // The change: the new key with mode 4, confirmed by the old key.
  [[nodiscard]] int rekeyLock(CpController* controller, int* left);

  // The option texts, kept for the whole run (all controllers of a line).
  static std::string& securityKey();
  static std::string& passphrase();
  static std::string& keyId();
  static std::string& oldSecurityKey();
  // Wipes the four texts.
  static void clearTexts();

 private:
  // A failure row goes to "Detailed Status", a success row to
  // "Controller Properties".
  // also follows the failure's status in its message.
  void addSecurityRow(int status, const std::string& method, const std::string& result, bool failure,
                      const std::string& also = "");
  [[nodiscard]] int earlyStop(int status, const std::string& method, const std::string& result, int returned);

  json::Array successRows_;
  bool failed_ = false;
};
