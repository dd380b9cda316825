// -AdpAEC (advanced event capture: start, stop, disable, capture mode,
// filters, settings and saving the captured events to a file),
// -PhySetLinkSpeed (one PHY's link speed) and -Version (tool, controller,
// driver and drive firmware versions).
#pragma once

#include <cstdint>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class AdAECCp : public LegacyProcessor<AdAECCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {120};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class AdpPhySetLinkSpeedCp : public LegacyProcessor<AdpPhySetLinkSpeedCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {118};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  [[nodiscard]] int sendPhyCommand(std::uint32_t opcode, void* data, std::uint8_t phy, std::uint8_t speed, CpController* controller);
};

class CliVersionCp : public LegacyProcessor<CliVersionCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {123};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  // The controller's, the tool's and the driver's versions: always 0 (the
  // driver's is left out when it cannot be read).
  int printCtrlVersion();
  int printCliVersion();
  int printDriverVersion(std::uint8_t index);
  [[nodiscard]] int printPdVersions(CpController* controller, int index);

  std::uint8_t ctrlInfo[2384] = {};
};
