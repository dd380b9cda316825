// The drive performance monitor's statistics a simulated drive keeps (the
// drive's optional "dpm" member): running averages, extended counters, the
// response-time histogram and the longest commands, and the clock up to
// which the drive's host I/O has been counted into them. An absent member
// or field keeps its default, and defaults are not written.
#ifndef HWSIM_SIM_DPM_H
#define HWSIM_SIM_DPM_H

#include <cstdint>
#include <string>
#include <vector>

#include "hwsim/Json.h"

namespace hwsim {

constexpr size_t kDpmHistogramBins = 38;
constexpr size_t kDpmLongestCommands = 10;

// One of the longest commands: start and end in divisor ticks, the
// firmware timestamp when it ended, and its command block.
struct SimDpmCommand {
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t timestamp = 0;
  uint8_t cdb[16] = {};
};

struct SimDpmStats {
  // Running averages ("runningAverage"): IOPs, transfer rate in KiB/s,
  // response time in divisor ticks, queue depth.
  uint32_t iops = 0;
  uint32_t rateKib = 0;
  uint32_t responseTime = 0;
  uint32_t queueDepth = 0;
  // Extended counters ("counters"). The command counts stop at all ones.
  uint64_t readSectors = 0;
  uint64_t writeSectors = 0;
  uint64_t fuaSectors = 0;
  uint32_t readCommands = 0;
  uint32_t writeCommands = 0;
  uint32_t fuaCommands = 0;
  uint32_t flushCommands = 0;
  // Commands per response-time bin ("histogram").
  uint32_t histogram[kDpmHistogramBins] = {};
  // At most ten, longest first ("longestCommands").
  std::vector<SimDpmCommand> longest;
  // Clock up to which the drive's host I/O is counted ("countedTo"); 0
  // while the monitor is off.
  uint32_t countedTo = 0;
};

// Reads the "dpm" member of a drive's object; false with *error for a value
// of the wrong kind or range.
[[nodiscard]] bool readDpmStats(const nlohmann::json &drive, SimDpmStats *s, std::string *error);
void writeDpmStats(const SimDpmStats &s, nlohmann::json *drive);

}  // namespace hwsim

#endif
