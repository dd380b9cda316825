// Controller settings commands of the older syntax that change one thing
// each: -AdpBIOS (the BIOS settings record), -AdpAutoRbld (automatic
// rebuild in the controller properties), -AdpFacDefSet (factory defaults)
// and -AdpCacheFlush (controller and drive caches).
#pragma once

#include <cstdint>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class AdpBiosCp : public LegacyProcessor<AdpBiosCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {10};
  AdpBiosCp();
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  // Reads (0x010C0100) or writes (0x010C0200, with its checksum byte set
  // first) the record.
  [[nodiscard]] int runBiosCommand(std::uint32_t opcode, std::uint8_t* record, CpController* controller);

  std::uint8_t biosData[64];
};

class AdpAutoRbldCp : public LegacyProcessor<AdpAutoRbldCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {4};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class AdpFacDefSetCp : public LegacyProcessor<AdpFacDefSetCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {5};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class AdpCacheFlushCp : public LegacyProcessor<AdpCacheFlushCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {6};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};
