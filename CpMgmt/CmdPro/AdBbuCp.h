// -AdpBbuCmd: the battery or cache-protection module: status, capacity,
// design and properties displays, the gas-gauge data and the battery modes
// (AdBbuCp.cpp), and the commands that change the module: properties from
// a file, learn scheduling, a learn cycle, manufacturing sleep and seal
// (AdBbuCpSet.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class AdpBbuPo;

class AdpBbuCp : public LegacyProcessor<AdpBbuCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {61};

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // The battery state of a status record: 0 missing, 1 optimal, 2 failed,
  // 3 learning, 4 manual learn required, 6 firmware corrupted, 7 about to
  // fail, 8 charging, 9 communication failure, 0xFF unknown.
  static std::uint8_t evaluateBatteryState(const std::uint8_t* status64, bool present);
  // The type line's name: the name table, or the design's device name.
  static std::string typeName(const std::uint8_t* status64, const std::uint8_t* design64);
  // A time in minutes as the capacity display shows it.
  static std::string minutesText(std::uint16_t minutes, bool fullRecharge, std::uint32_t oem);

  // The learn schedule's next start for a weekday (0 Sunday) and hour,
  // as seconds since 2000-01-01 local time, from the controller's clock;
  // false when that hour has begun on that day.
  static bool nextLearnTime(std::uint32_t clock, std::uint8_t weekday, std::uint8_t hour, std::uint32_t* out);

 private:
  [[nodiscard]] int read(CpController* controller, std::uint32_t opcode, void* data, const char* failure);
  void failure(const char* text) const;
  [[nodiscard]] int showStatus(CpController* controller);
  [[nodiscard]] int printDesignMode(CpController* controller);
  [[nodiscard]] int showChargeTime(CpController* controller);
  [[nodiscard]] int showCapacity(CpController* controller);
  [[nodiscard]] int showDesign(CpController* controller);
  [[nodiscard]] int showProperties(CpController* controller);
  [[nodiscard]] int showModes(CpController* controller);
  [[nodiscard]] int showGasGauge(CpController* controller, const AdpBbuPo& record);
  [[nodiscard]] int runCommand(CpController* controller, std::uint32_t opcode, const char* label);
  [[nodiscard]] int setPropertiesFromFile(CpController* controller, const AdpBbuPo& record);
  [[nodiscard]] int scheduleLearn(CpController* controller, const AdpBbuPo& record);
  static std::string scheduleText(const std::uint8_t* properties32, bool transparent);

  std::uint8_t present_ = 0;
  // The status of the read of present_ (0 when it was read).
  int presentRead_ = 0;
  std::uint8_t index_ = 0;
  // The first read a display went on past, showing it as unread; the
  // displays' result when they ended well.
  int unread_ = 0;
  void noteUnread(int status) {
    if (unread_ == 0) unread_ = status;
  }
};
