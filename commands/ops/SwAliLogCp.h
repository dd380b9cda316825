// "/cx show AliLog [logfile[=name]]": the all-in-one support report of a
// RAID controller, printed as plain text through the console printer (and
// so into the log file when the command names one): host facts, the
// controller's identity, high availability, properties and battery, its
// devices, logical drives, NVRAM event history and firmware term log.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class Controller;
class RaidManager;

class SwAliLogCp : public RVCliRootCp {
 public:
  static constexpr std::size_t kCtrlInfoSize = 2384;

  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // The whole log; 0, or the first read that failed on the way (the log
  // goes on past it: each section names its own).
  [[nodiscard]] int printAliLog(CpController* controller, std::uint8_t ctrlIndex);

  // --- host facts ---
  void printDateTime();
  void printOperatingSystem(bool systemLabel);
  void printPhysicalMemory();
  void printDriverVersion();
  void printProcessor();
  // "%-20s%.19s %s\n" of a local time: 12-hour clock with AM or PM.
  static std::string dateTimeLine(const std::tm& local);
  // The text of /proc/version as the report shows it: its first 100 bytes,
  // cut before the first "(".
  static std::string osText(const std::string& contents);
  // The value of the host hardware report's line holding `key` (compared
  // without case when `ignoreCase`): the text after "=", without quotes,
  // up to the closing quote or the first ","; false when no line has it.
  static bool hostHardwareValue(const std::string& report, const char* key, bool ignoreCase, std::string* value);

  // --- controller sections (from the records fetched by process) ---
  void printControllerSections();
  static std::string raidLevelList(std::uint16_t bits);
  static std::string domainIdText(const std::uint8_t* id16);

  // --- the other sections; 0 or the first failing status, each read that
  // fails named where its text would be (printUnread) ---
  [[nodiscard]] int printDeviceInformation(CpController* controller, std::uint8_t ctrlIndex);
  [[nodiscard]] int printDefectCounts(Controller* controller, std::uint16_t deviceId);
  [[nodiscard]] int printLogicalDrives(CpController* controller, std::uint8_t ctrlIndex);
  int printRedundantSpace(CpController* controller, const std::uint8_t* ldInfo);
  [[nodiscard]] int printVdArrays(CpController* controller, std::uint8_t targetId);
  [[nodiscard]] int printEventHistory(CpController* controller);
  static int formatEventTime(std::uint32_t stamp, std::string* out);
  static bool isLeapYear(int year);
  // One line of the event history for a 256-byte event record.
  static std::string eventLine(const std::uint8_t* event, std::uint32_t sequence);
  // Blocks as MB by the drive's block size (0 taken as 512).
  static std::uint64_t blocksToMb(std::uint64_t blocks, std::uint16_t blockSize);

  // Test access to the fetched records.
  std::uint8_t* controllerInformation() { return ctrlInfo_; }
  std::uint8_t* batteryStatus() { return bbuStatus_; }
  std::uint8_t* batteryDesign() { return bbuDesign_; }

 private:
  void printTermLog(Controller* controller, std::uint8_t ctrlIndex);
  // The host hardware report of the platform ("vim-cmd hostsvc/hosthardware"),
  // run from an argument vector and read through a pipe; empty when it
  // cannot be run.
  static std::string hostHardwareReport();
  std::uint16_t blockSizeOfVd(std::uint8_t targetId);

  RaidManager* manager_ = nullptr;
  std::uint8_t ctrlInfo_[kCtrlInfoSize] = {};
  std::uint8_t ctrlTime_[8] = {};
  std::uint8_t bbuStatus_[64] = {};
  std::uint8_t bbuDesign_[64] = {};
  // A battery status or design record that could not be read (status),
  // 0 when read or when the controller has no battery.
  int bbuStatusRead_ = 0;
  int bbuDesignRead_ = 0;
  // The first read of the report that failed where the report goes on: its
  // status and the text naming it, the command's result at the end.
  int firstFailure_ = 0;
  std::string failureText_;
  void noteFailure(int status, const std::string& text);
  // Prints what could not be read with the read's status on a line of its
  // own, keeps it (noteFailure) and answers the status.
  int printUnread(int status, const std::string& what);
  // The same for a refresh or adapter of the RAID manager that failed: the
  // catalogue's line of the controller (status -1 when none came back).
  int snapshotUnread(std::uint32_t message, std::uint8_t ctrlIndex, int status);
};
