// -AdpSetVerify -f file: compares the controller's manufacturing feature
// and defaults records and its PCI identity with a file of key=value lines
// and lists the keys whose values differ. Nothing is changed.
#pragma once

#include <cstdint>
#include <string>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class AdpSetVerifyCp : public LegacyProcessor<AdpSetVerifyCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {62};

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  // 0 when no difference was found; -1 when one was or the file cannot be
  // opened.
  [[nodiscard]] int compareWithFile(const std::string& path, int length);
  // White space removed at both ends, in place.
  static char* trim(char* text);

  std::uint8_t feature[24] = {};
  std::uint8_t defaults[76] = {};
  std::uint8_t pci[8] = {};
};
