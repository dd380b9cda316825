// The rules of the cache configuration processors that stand apart from a
// controller: the statistics texts and the summary the records give, the
// expansion arithmetic, the transport hot-spare modes, the preserved-cache
// maps and the strict reading of typed numbers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "commands/cache/CacheCommandSupport.h"
#include "commands/cache/CacheStatsRecords.h"
#include "cli/services/DocumentTree.h"
#include "commands/cache/ExpandVdCp.h"
#include "commands/cache/JaskoCStatsCp.h"
#include "commands/cache/PreservedCacheCp.h"
#include "model/element/ReportValues.h"
#include "commands/cache/SetDgCp.h"

namespace {

using report::memberText;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

TEST(JaskoCStatsFormatTest, SizesRatesAndShares) {
  JaskoCStatsCp cp;
  struct Size {
    std::int64_t bytes;
    const char* text;
  } sizes[] = {
      {0, "0 Bytes"},
      {1024, "1024 Bytes"},
      {1025, "1.00 KB"},
      {1048576, "1024.00 KB"},
      {1073741824, "1024.00 MB"},
      {1536LL * 1048576, "1.50 GB"},
      {-5, "-5 Bytes"},
  };
  for (const Size& s : sizes) EXPECT_STREQ(cp.formatSize(s.bytes), s.text) << s.bytes;
  EXPECT_STREQ(cp.formatRate(3072, 2), "1.50KB/s");
  EXPECT_STREQ(cp.formatRate(2048, 2), "1024 Bytes/s");
  EXPECT_STREQ(cp.formatRate(3LL * 1073741824, 2), "1.50GB/s");
  EXPECT_STREQ(cp.formatRate(512, 0), "-");  // no interval, no rate
  EXPECT_STREQ(cp.formatRatio(1, 3), "33.33%");
  EXPECT_STREQ(cp.formatRatio(1, 8), "12.50%");
  EXPECT_STREQ(cp.formatRatio(5, 0), "0%");
}

TEST(JaskoCStatsFormatTest, SummaryOfTheRecords) {
  JaskoCStatsCp cp;
  CacheStatsRecord cache{};
  cache.totalWindows = 100;
  cache.usedWindows = 100;
  cache.dirtyWindows = 30;
  cache.readHits = 1;
  cache.readMisses = 3;
  cache.writeHits = 0xFFFFFFFF;  // a sum past 32 bits must not wrap
  cache.writeMisses = 0xFFFFFFFF;
  cache.hostReadIos = 0x80000000;  // counters are unsigned
  cache.hostWriteIos = 7;
  auto vds = std::make_unique<VdCacheStatsList>();
  std::memset(vds.get(), 0, sizeof *vds);
  vds->entryCount = 2;
  vds->entries[0] = {0, {}, (1500u << 16) | 500u, 30, 60, 0, 0, {}};
  vds->entries[1] = {1, {}, (2500u << 16) | 1500u, 0, 0, 0, 0, {}};
  json::Object summary = cp.summaryOf(cache, *vds, 10);
  EXPECT_EQ(memberText(summary, "Cache Capacity"), "100.00 MB");
  EXPECT_EQ(memberText(summary, "Cache Utilization (Dirty, Non-Dirty, Free)"), " 30.00%, 70.00%, 0.00%");
  EXPECT_EQ(memberText(summary, "Hit Rate (Read, Write)"), " 25.00%, 50.00%");
  EXPECT_EQ(memberText(summary, "Host IO Count (Rd, Wr)"), " 2147483648, 7");
  EXPECT_EQ(memberText(summary, "Avg. Host IO Bandwidth (Rd, Wr)"), " 3.00MB/s, 6.00MB/s");
  EXPECT_EQ(memberText(summary, "Avg. Host IO Latency (Rd, Wr)"), " 2.000 ms, 1.000 ms");

  // No entries: nothing moved, no latency; more dirty than used windows
  // does not wrap the clean share; an entry count past the list's room is
  // held to it.
  vds->entryCount = 0;
  cache.usedWindows = 20;
  summary = cp.summaryOf(cache, *vds, 10);
  EXPECT_EQ(memberText(summary, "Avg. Host IO Bandwidth (Rd, Wr)"), " 0 Bytes/s, 0 Bytes/s");
  EXPECT_EQ(memberText(summary, "Avg. Host IO Latency (Rd, Wr)"), " 0.000 ms, 0.000 ms");
  EXPECT_EQ(memberText(summary, "Cache Utilization (Dirty, Non-Dirty, Free)"), " 30.00%, 0.00%, 80.00%");
  vds->entryCount = 100000;
  EXPECT_EQ(vdCacheStatsEntries(*vds), 256u);
}

TEST(JaskoCStatsFormatTest, TheValuesOfARecordThatWasNotReadAreUnread) {
  JaskoCStatsCp cp;
  CacheStatsRecord cache{};
  cache.totalWindows = 100;
  auto vds = std::make_unique<VdCacheStatsList>();
  std::memset(vds.get(), 0, sizeof *vds);
  const std::vector<std::string> names = {"Cache Capacity", "Cache Utilization (Dirty, Non-Dirty, Free)",
                                          "Hit Rate (Read, Write)", "Host IO Count (Rd, Wr)",
                                          "Avg. Host IO Bandwidth (Rd, Wr)", "Avg. Host IO Latency (Rd, Wr)"};
  const json::Object whole = cp.summaryOf(cache, *vds, 10);
  const struct {
    CacheSummaryUnread unread;
    std::vector<bool> marked;  // by name, in the order above
  } cases[] = {
      {{true, false, false}, {true, true, true, true, false, false}},
      {{false, true, false}, {false, false, false, false, true, true}},
      {{false, false, true}, {false, false, false, false, true, false}},
      {{true, true, true}, {true, true, true, true, true, true}},
  };
  for (const auto& c : cases) {
    const json::Object summary = cp.summaryOf(cache, *vds, 10, c.unread);
    for (std::size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(memberText(summary, names[i]), c.marked[i] ? std::string("Unread") : memberText(whole, names[i]))
          << names[i] << " " << c.unread.cache << c.unread.vds << c.unread.interval;
  }
}

TEST(ExpandVdCpTest, ShareIsRoundedUpToWholeHundredths) {
  EXPECT_EQ(ExpandVdCp::shareOf(100, 100), 100);
  EXPECT_EQ(ExpandVdCp::shareOf(1, 3), 34);
  EXPECT_EQ(ExpandVdCp::shareOf(50, 100), 50);
  EXPECT_EQ(ExpandVdCp::shareOf(1, 1000), 1);
  EXPECT_EQ(ExpandVdCp::shareOf(kMax / 2, kMax), 50);  // no overflow in want * 100
  EXPECT_EQ(ExpandVdCp::shareOf(0, 0), 0);
  EXPECT_EQ(ExpandVdCp::requestInDriveBlocks(80, 4096), 10u);
  EXPECT_EQ(ExpandVdCp::requestInDriveBlocks(80, 512), 80u);
  EXPECT_EQ(ExpandVdCp::requestInDriveBlocks(80, 0), 80u);
  EXPECT_EQ(ExpandVdCp::requestInDriveBlocks(80, 256), 80u);  // no division by zero
}

TEST(ExpandVdCpTest, ArrayExpansionSpaceSaturatesAtZero) {
  struct Case {
    std::uint8_t level;
    std::uint64_t perSpan, smallest, size, first, last;
    bool ok;
    std::uint64_t ext;
  } cases[] = {
      {0, 2, 1000, 1500, 0, 100, true, 400},
      {1, 2, 1000, 800, 0, 0, true, 200},
      {5, 3, 1000, 1000, 200, 300, true, 500},
      {6, 4, 1000, 1000, 0, 0, true, 1000},
      // More in use than the grown group holds: 0, not a wrapped size.
      {5, 3, 1000, 1900, 200, 300, true, 0},
      {1, 2, 1000, 2000, 0, 0, true, 0},
      {6, 1, 1000, 0, 0, 0, true, 0},
      {0, 2, kMax, 0, 0, 0, true, kMax},
      {10, 2, 1000, 0, 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    std::uint64_t ext = 12345;
    EXPECT_EQ(ExpandVdCp::arrayExpansionSpace(c.level, c.perSpan, c.smallest, c.size, c.first, c.last, &ext), c.ok)
        << int(c.level);
    if (c.ok) {
      EXPECT_EQ(ext, c.ext) << int(c.level) << " " << c.size;
    }
  }
}

TEST(SetDgCpTest, TransportHotSpareModes) {
  constexpr int on = cachecmd::kValueOn, off = cachecmd::kValueOff, none = 0;
  struct Case {
    int exclusive, shared, mode, refusedWithExclusive;
  } cases[] = {
      {none, none, 0, -1}, {on, on, 0, -1},    {off, on, 0, -1},  {none, on, 0, -1},
      {on, off, 2, 2},     {on, none, 2, 2},   {off, off, 1, 1},  {off, none, 1, 1},
      {none, off, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SetDgCp::transportMode(c.exclusive, c.shared, false), c.mode) << c.exclusive << "/" << c.shared;
    EXPECT_EQ(SetDgCp::transportMode(c.exclusive, c.shared, true), c.refusedWithExclusive)
        << c.exclusive << "/" << c.shared;
  }
}

TEST(PreservedCacheCpTest, NarrowAndWideMaps) {
  PreservedCacheCp cp;
  const std::uint8_t narrow[8] = {0x01, 0, 0, 0x80, 0, 0, 0, 0x80};  // targets 0, 31, 63
  cp.setMap(narrow, false);
  EXPECT_EQ(cp.mapTargets(), 64u);
  EXPECT_TRUE(cp.hasPreservedCache(0));
  EXPECT_TRUE(cp.hasPreservedCache(31));
  EXPECT_TRUE(cp.hasPreservedCache(63));
  EXPECT_FALSE(cp.hasPreservedCache(32));
  EXPECT_FALSE(cp.hasPreservedCache(64));  // no bit in the narrow map
  EXPECT_FALSE(cp.hasPreservedCache(255));
  EXPECT_FALSE(cp.isCacheListEmpty());

  std::uint8_t wide[32] = {};
  wide[31] = 0x80;  // target 255
  cp.setMap(wide, true);
  EXPECT_EQ(cp.mapTargets(), 256u);
  EXPECT_TRUE(cp.hasPreservedCache(255));
  EXPECT_FALSE(cp.hasPreservedCache(0));
  EXPECT_FALSE(cp.isCacheListEmpty());
  std::memset(wide, 0, sizeof wide);
  cp.setMap(wide, true);
  EXPECT_TRUE(cp.isCacheListEmpty());
}

TEST(CacheCommandSupportTest, TypedNumbersAreReadInFullRange) {
  struct Case {
    const char* text;
    std::uint64_t max;
    bool ok;
    std::uint64_t value;
  } cases[] = {
      {"0", 255, true, 0},          {"255", 255, true, 255},  {"256", 255, false, 0},
      {"258", 2, false, 0},         {"2", 2, true, 2},        {" 7", 255, false, 0},
      {"7 ", 255, false, 0},        {"+7", 255, false, 0},
      {"", 255, false, 0},          {"-1", 255, false, 0},    {"4294967298", 65535, false, 0},
      {"65536", 65535, false, 0},   {"65535", 65535, true, 65535},
      {"18446744073709551615", kMax, true, kMax},
      {"18446744073709551616", kMax, false, 0},
      {"12abc", kMax, false, 0},
  };
  for (const Case& c : cases) {
    // Read from the option bag as the processors read it.
    OptionBag bag{makeKeyValue(TOKEN_SIZE, c.text)};
    const KeyValueLookup options(&bag);
    std::uint64_t value = 999;
    EXPECT_EQ(cachecmd::numberValue(options, TOKEN_SIZE, 0, c.max, &value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    } else {
      EXPECT_EQ(value, 999u) << c.text;  // a refused number leaves nothing behind
    }
    EXPECT_FALSE(cachecmd::numberValue(options, TOKEN_SIZE, 1, kMax, &value)) << "absent";
  }
  EXPECT_EQ(cachecmd::blocksText(2097152, 512), "1.0 GB");
  EXPECT_EQ(cachecmd::blocksText(262144, 4096), "1.0 GB");
  EXPECT_EQ(cachecmd::addSat(kMax, 1), kMax);
  EXPECT_EQ(cachecmd::subSat(1, 2), 0u);
  EXPECT_EQ(cachecmd::hundredths(kMax, 100), kMax);
  EXPECT_EQ(cachecmd::hundredths(1000, 34), 340u);
  EXPECT_EQ(cachecmd::exitStatusOf(1, 0), 1);
  EXPECT_EQ(cachecmd::exitStatusOf(0, 0), 0);
  EXPECT_EQ(cachecmd::exitStatusOf(1, 12), 12);
}

}  // namespace
