// What the simulated controllers keep for the cache configuration commands
// beyond their basic records: the bad-block log and the broken-off mirror
// half of a virtual drive, the host I/O a virtual drive sees (the flash
// cache's statistics are derived from it), the preserved cache of virtual
// drives that are gone, and the statistics collection of the flash cache.
// Every field is optional in the state file; an absent field keeps its
// default, so older states load unchanged, and defaults are not written.
#ifndef HWSIM_SIM_CACHE_EXTRAS_H
#define HWSIM_SIM_CACHE_EXTRAS_H

#include <cstdint>
#include <string>
#include <vector>

#include "hwsim/Json.h"

namespace hwsim {

// The host workload of a virtual drive, per second: I/O counts, data in
// MiB, and the average latencies in microseconds (at most 65535).
struct SimLdIoRates {
  uint32_t readIops = 0;
  uint32_t writeIops = 0;
  uint32_t readMibPerSec = 0;
  uint32_t writeMibPerSec = 0;
  uint16_t readLatencyUs = 0;
  uint16_t writeLatencyUs = 0;
};

struct SimLdCacheExtras {
  // Entries of the virtual drive's bad-block log ("badBlocks").
  uint64_t badBlocksCorrected = 0;
  uint64_t badBlocksUncorrected = 0;
  // A mirror broken off the virtual drive while the controller was
  // offline ("splitMirror"): the drives of the other half, and the level
  // the drive had before the split (the drive itself now lies on its own
  // half only).
  std::vector<uint16_t> mirrorDrives;
  uint8_t mirrorLevel = 1;
  SimLdIoRates io;
};

struct SimCtrlCacheExtras {
  // Target ids of virtual drives that are gone while the controller still
  // holds their cached data ("preservedCacheOfMissingLds").
  std::vector<uint8_t> missingPreserved;
  // Statistics collection of the flash cache ("cacheStats"): on since the
  // given clock with the sampling interval in seconds, and the shares of
  // host reads and writes the cache answers, in per cent.
  bool statsEnabled = false;
  uint16_t statsInterval = 0;
  uint32_t statsSince = 0;
  uint8_t readHitPercent = 0;
  uint8_t writeHitPercent = 0;
  uint32_t queueDepth = 0;
};

// The readers take the members of a virtual drive's or a controller's
// object; false with *error for a value of the wrong kind or range.
[[nodiscard]] bool readLdCacheExtras(const nlohmann::json &j, SimLdCacheExtras *x, std::string *error);
void writeLdCacheExtras(const SimLdCacheExtras &x, nlohmann::json *j);
[[nodiscard]] bool readCtrlCacheExtras(const nlohmann::json &j, SimCtrlCacheExtras *x, std::string *error);
void writeCtrlCacheExtras(const SimCtrlCacheExtras &x, nlohmann::json *j);

}  // namespace hwsim

#endif
