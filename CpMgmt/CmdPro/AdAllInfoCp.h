// -AdpAllInfo: the older syntax's complete adapter report. process reads
// the controller's records with firmware commands of its own and hands
// them to printAllInfo, which prints the report from them (identity,
// hardware and settings sections in AdAllInfoCpSections.cpp, limits,
// operations, high availability and defaults in AdAllInfoCpLimits.cpp).
#pragma once

#include <cstdint>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class AdpAllInfoCp : public LegacyProcessor<AdpAllInfoCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {2};

  AdpAllInfoCp();
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // Prints the report from the records held.
  void printAllInfo(std::uint8_t adapter, int lengthIndicator) const;

  // The POST delay a setting-text block names ("delaySOD=n"), 90 when
  // none does; the walk stays inside the block.
  [[nodiscard]] static int postDelayFromSettings(const std::uint8_t* block, std::size_t size);

  // Records, as process reads them (the tests set them directly).
  std::uint8_t ctrlInfo[2384];
  std::uint8_t mfcDefaults[76];
  std::uint8_t ctrlTime[8];
  std::uint8_t mfgData[32];
  std::uint8_t batteryFru[32];
  std::uint8_t settingTexts[1024];
  std::uint8_t clusterDisable = 1;
  std::uint8_t sasDisable = 0;
  // The statuses of the reads whose records the report shows in part:
  // a record not read is shown as such, never as its cleared bytes.
  int batteryFruReadStatus = -1;
  int ctrlTimeReadStatus = -1;
  int mfgDataReadStatus = -1;
  int settingTextsReadStatus = -1;
  int oemRecordReadStatus = -1;
  int mfcDefaultsReadStatus = -1;
  int postDelaySeconds = 90;
  std::uint8_t jaskoController = 0;

 private:
  void printIdentitySections() const;
  void printHardwareSections() const;
  void printSettingsSections() const;
  void printLimitSections() const;
  void printOperationSections() const;
  void printHighAvailability() const;
  void printDefaultSettings(int lengthIndicator) const;
};
