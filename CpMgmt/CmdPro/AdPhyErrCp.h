// -PhyErrorCounters (the link error counters of every PHY) and
// -AdpGetConnectorMode / -AdpSetConnectorMode (the multiplexed connectors'
// Internal, External or Auto mode).
#pragma once

#include <cstdint>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class AdpPhyErrorCtsCp : public LegacyProcessor<AdpPhyErrorCtsCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {74};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class MuxModeCp : public LegacyProcessor<MuxModeCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {72, 73};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  // "Internal", "External", "Auto"; null for any other mode.
  static const char* getModeName(std::uint8_t mode);
};
