// -AdpAlILog: one plain-text diagnostic report per controller: host facts,
// the controller's identity, interfaces, components, memory, RAID levels,
// high availability, properties and battery (AdAlInCp.cpp), every device
// and virtual drive (AdAlInCpDevices.cpp), the event history
// (AdAlInCpEvents.cpp) and the firmware terminal log.
#pragma once

#include <cstdint>
#include <string>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class RaidManager;

class AdpAlIInLogCp : public LegacyProcessor<AdpAlIInLogCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {101};

  AdpAlIInLogCp();
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  [[nodiscard]] int writeReport(CpController* controller, ParsedObject* command, std::uint8_t index);

  // Host lines, each left out when its source cannot be read. Host facts
  // are read directly: no shell and no temporary file is involved.
  void printDateTime();
  void printOsVersion(bool system);
  void printPhysicalMemory();
  void printDriverInfo();
  void printProcessor();

  [[nodiscard]] int printDevices(CpController* controller);
  [[nodiscard]] int printDefectCounts(CpController* controller, std::uint16_t deviceId);
  [[nodiscard]] int printVirtualDrives(CpController* controller);
  // Always 0.
  int printRedundantSpace(const std::uint8_t* vdInfo, std::uint16_t blockSize);
  [[nodiscard]] int printArrayDrives(std::uint8_t targetId);
  [[nodiscard]] int printEventHistory(CpController* controller);
  // The event time stamp as text; always 0.
  static int formatEventTime(std::uint32_t stamp, std::string* out);

  // Texts built from host files, as the lines print them (tests).
  static std::string memoryFromMeminfo(const std::string& meminfo);
  static std::string processorFromCpuinfo(const std::string& cpuinfo);
  // MB of a block count with the given block size (0: 512 bytes).
  static long long megabytes(std::uint64_t blocks, std::uint16_t blockSize);
  // The supported RAID levels of controller-information bytes 1500 and 1501.
  static std::string raidLevels(std::uint8_t first, std::uint8_t second);
  // The date-and-time text (12-hour clock) of a local time.
  static std::string dateTimeText(const struct tm& local);

  RaidManager* raidManager = nullptr;
  std::uint8_t ctrlInfo[2384];
  std::uint8_t ctrlTime[8];
  std::uint8_t batteryStatus[64];
  std::uint8_t batteryDesign[64];

 private:
  // The battery status read's answer: 0, or the status of a read that
  // failed (a controller without a battery answers it as absent, which is
  // no failure).
  int batteryRead_ = 0;
  void printControllerInformation();
  void printHighAvailability();
  void printControllerProperties();
  void printBatteryBlock();

  std::uint8_t index_ = 0;
  bool refreshed_ = false;
};
