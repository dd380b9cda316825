// Texts of byte counts, rates and shares for the flash-cache statistics,
// and the summary the statistics records give.
#include <cstdio>

#include "commands/cache/CacheCommandSupport.h"
#include "commands/cache/CacheStatsRecords.h"
#include "cli/services/DocumentTree.h"
#include "commands/cache/JaskoCStatsCp.h"
#include "model/element/ReportValues.h"

using report::text;

namespace {

constexpr std::int64_t kGb = 1073741824, kMb = 1048576, kKb = 1024;

// v with the largest unit it exceeds; the unit text is followed by suffix.
void scaled(char* out, std::size_t size, std::int64_t v, bool rate) {
  const char* unit = nullptr;
  double divisor = 1;
  if (v > kGb) {
    unit = "GB";
    divisor = static_cast<double>(kGb);
  } else if (v > kMb) {
    unit = "MB";
    divisor = static_cast<double>(kMb);
  } else if (v > kKb) {
    unit = "KB";
    divisor = static_cast<double>(kKb);
  }
  if (unit != nullptr) {
    std::snprintf(out, size, rate ? "%.2f%s/s" : "%.2f %s", static_cast<double>(v) / divisor, unit);
  } else {
    std::snprintf(out, size, rate ? "%d %s/s" : "%d %s", static_cast<int>(static_cast<std::int32_t>(v)), "Bytes");
  }
}

std::uint64_t sum(std::uint64_t a, std::uint64_t b) { return cachecmd::addSat(a, b); }

}  // namespace

const char* JaskoCStatsCp::formatSize(std::int64_t bytes) {
  scaled(buffer_, sizeof buffer_, bytes, false);
  return buffer_;
}

const char* JaskoCStatsCp::formatRate(std::int64_t bytes, std::uint32_t seconds) {
  if (seconds == 0) {
    std::snprintf(buffer_, sizeof buffer_, "-");
    return buffer_;
  }
  scaled(buffer_, sizeof buffer_, bytes / static_cast<std::int64_t>(seconds), true);
  return buffer_;
}

const char* JaskoCStatsCp::formatRatio(std::uint64_t part, std::uint64_t whole) {
  if (whole == 0) {
    std::snprintf(buffer_, sizeof buffer_, "0%%");
  } else {
    std::snprintf(buffer_, sizeof buffer_, "%.2f%%", static_cast<double>(part) * 100.0 / static_cast<double>(whole));
  }
  return buffer_;
}

json::Object JaskoCStatsCp::summaryOf(const CacheStatsRecord& cache, const VdCacheStatsList& vds,
                                      std::uint16_t interval, CacheSummaryUnread unread) {
  using cachecmd::subSat;
  const std::uint64_t total = cache.totalWindows, used = cache.usedWindows, dirty = cache.dirtyWindows;
  json::Object summary;
  // A value whose record was not read is marked, never made of the zeros
  // in its place.
  auto set = [&summary](const char* name, bool notRead, const std::string& value) {
    summary[name] = text(notRead ? std::string(report::kUnread) : value);
  };
  set("Cache Capacity", unread.cache, formatSize(static_cast<std::int64_t>(total * kMb)));
  // Shares of windows a controller reports out of step (more dirty than
  // used) stay at 0 instead of wrapping around.
  const std::string dirtyShare = formatRatio(dirty, total);
  const std::string cleanShare = formatRatio(subSat(used, dirty), total);
  const std::string freeShare = formatRatio(subSat(total, used), total);
  set("Cache Utilization (Dirty, Non-Dirty, Free)", unread.cache,
      " " + dirtyShare + ", " + cleanShare + ", " + freeShare);
  const std::string readHitRate = formatRatio(cache.readHits, sum(cache.readHits, cache.readMisses));
  const std::string writeHitRate = formatRatio(cache.writeHits, sum(cache.writeHits, cache.writeMisses));
  set("Hit Rate (Read, Write)", unread.cache, " " + readHitRate + ", " + writeHitRate);
  char line[96];
  std::snprintf(line, sizeof line, " %u, %u", cache.hostReadIos, cache.hostWriteIos);
  set("Host IO Count (Rd, Wr)", unread.cache, line);

  const std::uint32_t entries = vdCacheStatsEntries(vds);
  std::uint64_t readMib = 0, writeMib = 0;
  float readLatency = 0, writeLatency = 0;
  for (std::uint32_t i = 0; i < entries; ++i) {
    readMib += vds.entries[i].readMib;
    writeMib += vds.entries[i].writeMib;
    readLatency += static_cast<float>(vds.entries[i].latency >> 16);
    writeLatency += static_cast<float>(vds.entries[i].latency & 0xFFFF);
  }
  // MiB counts of up to 256 entries of 32 bits stay far below the byte
  // count's range.
  const std::string readRate = formatRate(static_cast<std::int64_t>(readMib) * kMb, interval);
  const std::string writeRate = formatRate(static_cast<std::int64_t>(writeMib) * kMb, interval);
  set("Avg. Host IO Bandwidth (Rd, Wr)", unread.vds || unread.interval, " " + readRate + ", " + writeRate);
  const float readAverage = entries != 0 ? readLatency / static_cast<float>(entries) / 1000 : 0;
  const float writeAverage = entries != 0 ? writeLatency / static_cast<float>(entries) / 1000 : 0;
  std::snprintf(line, sizeof line, " %4.3f ms, %4.3f ms", static_cast<double>(readAverage),
                static_cast<double>(writeAverage));
  set("Avg. Host IO Latency (Rd, Wr)", unread.vds, line);
  return summary;
}
