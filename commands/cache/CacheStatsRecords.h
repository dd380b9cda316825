// The records the flash cache of a flash-accelerator controller exchanges
// for its statistics: the collection parameters, the cache's statistics and
// the per-virtual-drive statistics, with the controller commands that
// carry them.
#pragma once

#include <cstddef>
#include <cstdint>

class Controller;

#pragma pack(push, 1)

struct CacheStatsParams {
  std::uint16_t interval;  // 0: seconds the rates are taken over
  std::uint8_t flags;      // 2: 0x02 in every request; 0x02 and 0x04 while collecting
  std::uint8_t reserved;   // 3
};

struct CacheStatsRecord {
  std::uint8_t reserved0[36];
  std::uint32_t dirtyWindows;        // 36
  std::uint32_t usedWindows;         // 40
  std::uint32_t totalWindows;        // 44: one window is 1 MiB
  std::uint32_t reserved48;
  std::uint32_t hostReadIos;         // 52
  std::uint32_t readHits;            // 56
  std::uint32_t readMisses;          // 60
  std::uint32_t hostWriteIos;        // 64
  std::uint32_t writeHits;           // 68
  std::uint32_t writeMisses;         // 72
  std::uint32_t partialReadHits;     // 76
  std::uint32_t partialWriteHits;    // 80
  std::uint32_t writeFills;          // 84
  std::uint32_t readFills;           // 88
  std::uint32_t cacheFlushes;        // 92
  std::uint32_t dirtyLines;          // 96
  std::uint32_t validLines;          // 100
  std::uint32_t diskReadIos;         // 104
  std::uint32_t diskWriteIos;        // 108
  std::uint32_t bypassIos;           // 112
  std::uint32_t sequentialWriteIos;  // 116
  std::uint32_t sequentialReadIos;   // 120
  std::uint32_t queueDepth;          // 124
  std::uint32_t resetTiming;         // 128
  std::uint8_t reserved132[180];
};

struct VdCacheStatsEntry {
  std::uint8_t targetId;     // 0
  std::uint8_t reserved1[3];
  std::uint32_t latency;     // 4: read latency in bits 31-16, write latency in bits 15-0 (microseconds)
  std::uint32_t readMib;     // 8
  std::uint32_t writeMib;    // 12
  std::uint32_t readIos;     // 16
  std::uint32_t writeIos;    // 20
  std::uint8_t reserved24[8];
};

inline constexpr std::size_t kVdCacheStatsEntries = 256;

struct VdCacheStatsList {
  std::uint8_t reserved0[12];
  std::uint32_t entryCount;  // 12
  std::uint8_t reserved16[264];
  VdCacheStatsEntry entries[kVdCacheStatsEntries];  // 280
};

#pragma pack(pop)

static_assert(sizeof(CacheStatsParams) == 4);
static_assert(offsetof(CacheStatsParams, flags) == 2);
static_assert(sizeof(CacheStatsRecord) == 312);
static_assert(offsetof(CacheStatsRecord, dirtyWindows) == 36);
static_assert(offsetof(CacheStatsRecord, totalWindows) == 44);
static_assert(offsetof(CacheStatsRecord, hostReadIos) == 52);
static_assert(offsetof(CacheStatsRecord, writeFills) == 84);
static_assert(offsetof(CacheStatsRecord, diskReadIos) == 104);
static_assert(offsetof(CacheStatsRecord, resetTiming) == 128);
static_assert(sizeof(VdCacheStatsEntry) == 32);
static_assert(offsetof(VdCacheStatsEntry, latency) == 4);
static_assert(offsetof(VdCacheStatsEntry, writeIos) == 20);
static_assert(sizeof(VdCacheStatsList) == 8472);
static_assert(offsetof(VdCacheStatsList, entryCount) == 12);
static_assert(offsetof(VdCacheStatsList, entries) == 280);

// Flags of the parameters.
inline constexpr std::uint8_t kCacheStatsRequest = 0x02;
inline constexpr std::uint8_t kCacheStatsCollecting = 0x06;
// Controller statuses with a meaning of their own: collection already in
// the state asked for (enable, disable), collection not running (reads).
inline constexpr int kCacheStatsSameState = 50;
inline constexpr int kCacheStatsNotCollecting = 96;

// The controller commands; each answers the controller's status.
[[nodiscard]] int readCacheStatsParams(Controller* controller, CacheStatsParams* out);
[[nodiscard]] int enableCacheStats(Controller* controller, std::uint16_t interval);
[[nodiscard]] int disableCacheStats(Controller* controller);
[[nodiscard]] int readCacheStats(Controller* controller, CacheStatsRecord* out);
[[nodiscard]] int readVdCacheStats(Controller* controller, VdCacheStatsList* out);

// Collection is on only with both flag bits.
inline bool cacheStatsEnabled(const CacheStatsParams& params) {
  return (params.flags & kCacheStatsCollecting) == kCacheStatsCollecting;
}
// The entries the list holds: its count, bounded by the list's room.
inline std::uint32_t vdCacheStatsEntries(const VdCacheStatsList& list) {
  return list.entryCount < kVdCacheStatsEntries ? list.entryCount : kVdCacheStatsEntries;
}
