// -DpmStat (the drive performance monitor's per-drive statistics: longest
// commands, response-time histogram, running averages, extended counters;
// shown or cleared) and -PerfMon (the controller's cache and virtual-drive
// performance collection, started, stopped and appended to a file).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class ReplacementFile;
class PhysicalDevice;

class DpmStatCp : public LegacyProcessor<DpmStatCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {119};

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  [[nodiscard]] int showLct(PhysicalDevice* drive, std::uint32_t divisor);
  [[nodiscard]] int showHistogram(PhysicalDevice* drive);
  [[nodiscard]] int showRunningAverage(PhysicalDevice* drive, std::uint32_t divisor);
  [[nodiscard]] int showExtended(PhysicalDevice* drive);
  static void formatTimestamp(std::uint32_t stamp, std::string* out);
  // Enclosure device id, then slot, as the listings order drives (a drive
  // whose record cannot be read by its drive-list address).
  [[nodiscard]] static int compareDrives(PhysicalDevice* a, PhysicalDevice* b);
  // The bins of the response-time histogram as they are printed.
  // Counts that could not be read (null) are marked unread in each bin.
  static std::string histogramText(const std::uint32_t (&counts)[38]);
  static std::string histogramText(const std::uint32_t* counts);
};

class PerfMonCp : public LegacyProcessor<PerfMonCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {112};

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  // The results text of a results record of `size` bytes; entries are read
  // only where the record holds them.
  static std::string resultsText(const std::uint8_t* record, std::size_t size);
  [[nodiscard]] int writeResults(const std::uint8_t* record, ReplacementFile& file, std::size_t size);
};
