// -AdpPR (patrol read: mode, start, stop, suspend, resume, SSDs, delay,
// start time, drives at once, information) and -AdpCcSched (the scheduled
// consistency check: mode with excluded virtual drives, start time, delay,
// information).
#pragma once

#include <cstdint>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class AdpPatrolReadCp : public LegacyProcessor<AdpPatrolReadCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {20};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

 private:
  [[nodiscard]] int showInfo(SnapShotRaidManager* manager, Adapter* adapter, std::uint8_t index);
};

class AdpCCSchedulingCp : public LegacyProcessor<AdpCCSchedulingCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {76};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  static const char* stateText(std::uint8_t state);
  static const char* modeText(std::uint32_t mode);
};
