// -AdpBootDrive (the BIOS boot device: a virtual drive or a JBOD drive),
// -AdpGetTime / -AdpSetTime (the controller's clock) and -PhyInfo (one
// SAS PHY of the controller).
#pragma once

#include <cstdint>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class AdpBootDriveCp : public LegacyProcessor<AdpBootDriveCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {11};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class AdpSetGetTimeCp : public LegacyProcessor<AdpSetGetTimeCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {12, 13};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class AdpPhyInfoCp : public LegacyProcessor<AdpPhyInfoCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {58};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  // The link-rate and device-type texts of a PHY list entry.
  static const char* linkSpeedText(std::uint8_t linkRateByte);
  static const char* deviceTypeText(std::uint8_t deviceType, std::uint8_t targetProtocol);

  std::uint8_t phyList[392] = {};
};
