// Controller maintenance of the older syntax: -AdpShutDown, -AdpRestart,
// -AdpDowngrade, -FwTermLog (show or clear the firmware terminal log, the
// battery setting of its history) and -AdpGetPciInfo.
#pragma once

#include <cstdint>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class AdpShutDownCp : public LegacyProcessor<AdpShutDownCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {64};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class AdpRestartCp : public LegacyProcessor<AdpRestartCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {168};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  std::uint8_t ctrlInfo[2384] = {};
};

class AdpDowngradeCp : public LegacyProcessor<AdpDowngradeCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {144};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class AdpTTYLogCp : public LegacyProcessor<AdpTTYLogCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {17};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  [[nodiscard]] static int readTermLogChunk(CpController* controller, std::uint32_t length, std::uint32_t offset, void* buffer);
  // Prints the log chunk by chunk; 0, or the status of a failed read
  // (after its message).
  [[nodiscard]] static int displayTermLog(CpController* controller, int index);
  [[nodiscard]] int runTermLogAction(CpController* controller, std::uint8_t mode, int index);
};

class AdpGetPciInfoCp : public LegacyProcessor<AdpGetPciInfoCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {117};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  std::uint8_t pciInfo[112] = {};
};
