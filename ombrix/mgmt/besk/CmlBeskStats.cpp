/*
 * Reads, writes and clears the performance-monitor settings of a controller and the statistics of
 * its drives, through numbered parameters. Monitor parameters sit in table 9 and each drive has a
 * table of its own, yet requests are addressed to the controller. Lists of varying length are
 * sized by the monitor configuration, which is read once per controller and kept until
 * CmlBeskForgetMonitorConfigs drops it. The calls that take a kind sit on top of the same helpers
 * and choose between histogram, command times and extended counters.
 */
#include "ombrix/mgmt/besk/CmlBeskStats.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "ombrix/mgmt/besk/CmlBeskAccess.h"
#include "ombrix/mgmt/besk/CmlBeskTransport.h"
#include "ombrix/mgmt/core/CmlDriveStats.h"
#include "ombrix/mgmt/core/CmlFrame.h"

namespace {

using cmlbesk::asController;

// The counts in the configuration are 16-bit values from the controller; these caps bound the
// buffers to 1000 * 24 = 24000 bytes of samples and 1000 * 40 = 40000 bytes of command times.
constexpr uint32_t kMaxSamples = 1000, kSampleSize = 24, kTimesEntry = 40, kMaxTimes = 1000;

// The request's address names just the controller, so the drive is chosen by the table: b[2] = 3
// gives table 0x103.
uint16_t statsTable(CmlAddress drive) { return static_cast<uint16_t>(0x100 + drive.b[2]); }

// The size serves both as the buffer's capacity and as the length asked for, so out must hold size
// bytes.
[[nodiscard]] int statsRead(CmlBeskContext *ctx, CmlAddress drive, uint16_t param, void *out, uint32_t size) {
  return CmlBeskGetParam(ctx, asController(drive), out, size, statsTable(drive), param, size);
}
[[nodiscard]] int statsWrite(CmlBeskContext *ctx, CmlAddress drive, uint16_t param, const void *value, uint32_t size) {
  return CmlBeskSetParam(ctx, asController(drive), value, size, statsTable(drive), param, size);
}

// The monitor configuration of each controller, as the session first read
// it: every drive-statistics request sizes its records by it, and a
// failure read once stays that failure.
struct KeptConfig {
  uint8_t record[28] = {};
  CmlFirstFailure failure;
};

// One map for the whole process, keyed by controller number and not by context; being a local
// static, it is built at first use.
std::map<unsigned, KeptConfig> &keptConfigs() {
  static std::map<unsigned, KeptConfig> kept;
  return kept;
}

// The first call for a controller reads 28 bytes from table 9, parameter 5; later calls are
// answered from the map without a request. On failure out28 is left untouched.
[[nodiscard]] int config(CmlBeskContext *ctx, CmlAddress a, uint8_t *out28) {
  const CmlAddress controller = asController(a);
  auto found = keptConfigs().find(controller.b[1]);
  if (found == keptConfigs().end()) {
    KeptConfig kept;
    if (CmlBeskGetParam(ctx, controller, kept.record, sizeof kept.record, 9, 5, sizeof kept.record) != 0)
      kept.failure.note();
    // A failed read is entered too, so later calls repeat that failure instead of asking the
    // controller again.
    found = keptConfigs().emplace(controller.b[1], kept).first;
  }
  if (found->second.failure.failed()) return found->second.failure.result();
  CmlCopyBytes(out28, found->second.record, sizeof found->second.record);
  return 0;
}

// Little-endian and byte by byte, so neither alignment nor the host's byte order matters: 0x34
// 0x12 gives 0x1234.
uint16_t u16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32(const uint8_t *p) {
  // Each byte is widened before its shift; p[3] << 24 as a plain int could run into the sign bit.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// M, the entries of a long-command list, bounded to what is read or sent.
[[nodiscard]] int timesEntries(CmlBeskContext *ctx, CmlAddress drive, uint32_t *m) {
  uint8_t c[28];
  if (config(ctx, drive, c) != 0) return -1;
  // The count is the 16-bit word at offset 14 and may be as high as 65535, hence the cap.
  const uint32_t v = u16(c + 14);
  *m = v < kMaxTimes ? v : kMaxTimes;
  return 0;
}

[[nodiscard]] int histogramPart(CmlBeskContext *ctx, CmlAddress drive, uint16_t param, uint32_t from, uint32_t length,
                  uint8_t *out) {
  // The record is read whole even when just its header is wanted; from + length must stay within
  // 168.
  uint8_t record[168];
  if (statsRead(ctx, drive, param, record, sizeof record) != 0) return -1;
  CmlCopyBytes(out, record + from, length);
  return 0;
}

// out must hold M entries of 40 bytes, up to 40000 bytes in all. With M = 0 nothing is requested,
// out stays as it was and the call succeeds.
[[nodiscard]] int getTimes(CmlBeskContext *ctx, CmlAddress drive, uint16_t param, uint8_t *out) {
  uint32_t m = 0;
  if (timesEntries(ctx, drive, &m) != 0) return -1;
  if (m == 0) return 0;
  return statsRead(ctx, drive, param, out, m * kTimesEntry);
}

[[nodiscard]] int setTimes(CmlBeskContext *ctx, CmlAddress drive, uint16_t param, const uint8_t *value) {
  uint32_t m = 0;
  if (timesEntries(ctx, drive, &m) != 0) return -1;
  return statsWrite(ctx, drive, param, value, m * kTimesEntry);
}

[[nodiscard]] int clearTimes(CmlBeskContext *ctx, CmlAddress drive, uint16_t param) {
  // M is found out inside setTimes, so the zeros are allocated for the largest list, 40000 bytes,
  // of which M * 40 are sent.
  auto *zeros = static_cast<uint8_t *>(std::calloc(kMaxTimes, kTimesEntry));
  if (!zeros) {
    CmlRecordApiError(kCmlApiNoMemory);
    return -1;
  }
  const int rc = setTimes(ctx, drive, param, zeros);
  std::free(zeros);
  return rc;
}

[[nodiscard]] int clearHistogram(CmlBeskContext *ctx, CmlAddress drive, uint16_t param) {
  // The zeros cover the whole record, its 16-byte header included.
  const uint8_t zeros[168] = {};
  return statsWrite(ctx, drive, param, zeros, sizeof zeros);
}

}  // namespace

// Drops kept failures as well as records. The next call that needs a configuration reads it again;
// until then a change on the controller goes unnoticed here.
void CmlBeskForgetMonitorConfigs() { keptConfigs().clear(); }

[[nodiscard]] int CmlBeskSetPerfMonitor(CmlBeskContext *ctx, CmlAddress a, uint8_t v) {
  return cmlbesk::writeValue(ctx, asController(a), 9, 4, 1, v);
}
[[nodiscard]] int CmlBeskGetPerfMonitor(CmlBeskContext *ctx, CmlAddress a, uint8_t *out) {
  return cmlbesk::get(ctx, asController(a), 9, 4, 1, out);
}
[[nodiscard]] int CmlBeskGetPerfMonitorConfig(CmlBeskContext *ctx, CmlAddress a, uint8_t *out28) {
  uint8_t c[28];
  if (config(ctx, a, c) != 0) return -1;
  CmlCopyBytes(out28, c, sizeof c);
  return 0;
}
[[nodiscard]] int CmlBeskSetPerfMonitorParam6(CmlBeskContext *ctx, CmlAddress a, const uint8_t *value20) {
  return CmlBeskSetParam(ctx, asController(a), value20, 20, 9, 6, 20);
}
[[nodiscard]] int CmlBeskGetPerfMonitorParam6(CmlBeskContext *ctx, CmlAddress a, uint8_t *out20) {
  return CmlBeskGetParam(ctx, asController(a), out20, 20, 9, 6, 20);
}
[[nodiscard]] int CmlBeskGetPerfMonitorCount(CmlBeskContext *ctx, CmlAddress a, uint16_t *out) {
  return cmlbesk::get(ctx, asController(a), 9, 2, 2, out);
}
[[nodiscard]] int CmlBeskGetPerfMonitorData(CmlBeskContext *ctx, CmlAddress a, uint16_t *out256) {
  return CmlBeskGetParam(ctx, asController(a), out256, 512, 9, 3, 512);
}
// Lays out 2 bytes of count followed by 512 bytes of data. The buffer is cleared first, so after a
// failed count read it holds zeros; if the data read fails, the count is already in place.
[[nodiscard]] int CmlBeskGetPerfMonitorTable(CmlBeskContext *ctx, CmlAddress a, uint8_t *out514) {
  CmlFillBytes(out514, 0, 514);
  uint16_t count = 0;
  if (CmlBeskGetPerfMonitorCount(ctx, a, &count) != 0) return -1;
  std::memcpy(out514, &count, 2);
  return CmlBeskGetParam(ctx, asController(a), out514 + 2, 512, 9, 3, 512);
}

// Averages the samples whose first byte has bit 0 set. out4 gets samples per second, the sum of
// the words at offset 8 per second divided by 1024, mean duration in milliseconds, and the mean of
// the words at offset 6. With tickNs = 1000, two samples of 5000 ticks each over a span of 10000,
// and 65536 at offset 8 in both, the first three are 200, 12800 and 5.
void CmlBeskRunningAverage(const uint8_t *samples, uint32_t count, uint32_t tickNs, uint32_t *out4) {
  CmlFillBytes(out4, 0, 16);
  if (count == 0 || tickNs == 0) return;
  // Ticks per second; a tick longer than a second makes it 0, which the check after the loop
  // catches before k divides anything.
  const uint64_t k = 1000000000ull / tickNs;
  uint32_t c = 0, sumA = 0, first = 0xFFFFFFFFu, last = 0;
  uint64_t sumB = 0, latency = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t *s = samples + kSampleSize * i;
    if (!(s[0] & 1)) continue;
    ++c;
    sumA += u16(s + 6);
    sumB += u32(s + 8);
    const uint32_t start = u32(s + 12), end = u32(s + 16);
    if (start < first) first = start;
    if (end > last) last = end;
    latency += CmlTicksBetween(start, end);
  }
  const uint32_t span = CmlTicksBetween(first, last);
  // With no marked sample, first still holds its starting value and the span means nothing; the
  // zeros set at the start then stand as the result.
  if (c == 0 || span == 0 || k == 0) return;
  out4[3] = sumA / c;
  out4[0] = static_cast<uint32_t>(static_cast<uint32_t>(c * k) / span);
  out4[1] = static_cast<uint32_t>((k * sumB / span) >> 10);
  // Multiplying by 1000 before dividing keeps the milliseconds that whole seconds would lose.
  out4[2] = static_cast<uint32_t>(latency * 1000 / c / k);
}

[[nodiscard]] int CmlBeskGetDriveRunningAverage(CmlBeskContext *ctx, CmlAddress drive, uint32_t *out4) {
  uint8_t c[28];
  if (config(ctx, drive, c) != 0) return -1;
  uint32_t result[4] = {};
  uint32_t n = u16(c + 12);
  const uint32_t tick = u32(c + 16);
  if (n > kMaxSamples) n = kMaxSamples;
  // No samples or no tick length is not an error: the result is four zeros and no samples are
  // requested.
  if (n != 0 && tick != 0) {
    auto *samples = static_cast<uint8_t *>(std::calloc(n, kSampleSize));
    if (!samples) {
      CmlRecordApiError(kCmlApiNoMemory);
      return -1;
    }
    if (statsRead(ctx, drive, 2, samples, n * kSampleSize) != 0) {
      std::free(samples);
      return -1;
    }
    CmlBeskRunningAverage(samples, n, tick, result);
    std::free(samples);
  }
  CmlCopyBytes(out4, result, sizeof result);
  return 0;
}

// The 168-byte record splits into a 16-byte header and 152 bytes of body; A is parameter 3 and B
// parameter 4.
[[nodiscard]] int CmlBeskGetDriveHistogramA(CmlBeskContext *ctx, CmlAddress d, uint8_t *out) {
  return histogramPart(ctx, d, 3, 16, 152, out);
}
[[nodiscard]] int CmlBeskGetDriveHistogramB(CmlBeskContext *ctx, CmlAddress d, uint8_t *out) {
  return histogramPart(ctx, d, 4, 16, 152, out);
}
[[nodiscard]] int CmlBeskGetDriveHistogramHeaderA(CmlBeskContext *ctx, CmlAddress d, uint8_t *out) {
  return histogramPart(ctx, d, 3, 0, 16, out);
}
[[nodiscard]] int CmlBeskGetDriveHistogramHeaderB(CmlBeskContext *ctx, CmlAddress d, uint8_t *out) {
  return histogramPart(ctx, d, 4, 0, 16, out);
}
int CmlBeskGetDriveCommandTimesA(CmlBeskContext *ctx, CmlAddress d, uint8_t *out) { return getTimes(ctx, d, 5, out); }
int CmlBeskGetDriveCommandTimesB(CmlBeskContext *ctx, CmlAddress d, uint8_t *out) { return getTimes(ctx, d, 6, out); }
[[nodiscard]] int CmlBeskSetDriveCommandTimesA(CmlBeskContext *ctx, CmlAddress d, const uint8_t *v) {
  return setTimes(ctx, d, 5, v);
}
[[nodiscard]] int CmlBeskSetDriveCommandTimesB(CmlBeskContext *ctx, CmlAddress d, const uint8_t *v) {
  return setTimes(ctx, d, 6, v);
}

[[nodiscard]] int CmlBeskGetDriveExtStats(CmlBeskContext *ctx, CmlAddress d, uint32_t *out7) {
  // Collected here first, so a read that fails half way leaves out7 untouched.
  uint32_t v[7] = {};
  for (uint16_t i = 0; i < 7; ++i)
    if (statsRead(ctx, d, static_cast<uint16_t>(7 + i), &v[i], 4) != 0) return -1;
  CmlCopyBytes(out7, v, sizeof v);
  return 0;
}

int CmlBeskClearDriveHistogramA(CmlBeskContext *ctx, CmlAddress d) { return clearHistogram(ctx, d, 3); }
int CmlBeskClearDriveHistogramB(CmlBeskContext *ctx, CmlAddress d) { return clearHistogram(ctx, d, 4); }
// The extended counters are seven values written one by one: each is read
// first, so that a refused write puts back those already cleared and the
// clear is whole or absent; a counter that cannot be put back marks the
// clear's failure kCmlErrLeftSet, the first such put-back's failure kept.
[[nodiscard]] int CmlBeskClearDriveExtStats(CmlBeskContext *ctx, CmlAddress d) {
  constexpr uint16_t kFirst = 7, kLast = 13;
  uint32_t before[kLast - kFirst + 1] = {};
  for (uint16_t p = kFirst; p <= kLast; ++p)
    if (statsRead(ctx, d, p, &before[p - kFirst], 4) != 0) return -1;
  const uint32_t zero = 0;
  for (uint16_t p = kFirst; p <= kLast; ++p) {
    if (statsWrite(ctx, d, p, &zero, 4) == 0) continue;
    CmlFirstFailure failure;
    // Noted before the put-back, whose own writes may fail and change the last error.
    failure.note();
    // Each counter put back on its own: one that cannot be does not stop the
    // others, and the clear's own failure is the result.
    bool left = false;
    // Stops short of p, whose write was refused: if parameter 9 fails, 7 and 8 are put back and 10
    // to 13 were not yet written.
    for (uint16_t q = kFirst; q < p; ++q) {
      // A counter that was already 0 is unchanged by the clear and needs no write.
      if (before[q - kFirst] == 0 || statsWrite(ctx, d, q, &before[q - kFirst], 4) == 0) continue;
      if (!left) CmlKeepPutBackError();
      left = true;
    }
    const int result = failure.result();
    // Set after result(), so that the mark lands on the record the call ends with.
    if (left) gCmlLastError.flags |= kCmlErrLeftSet;
    return result;
  }
  return 0;
}

namespace {

constexpr uint16_t kHistogramParam = 3, kTimesParam = 5, kFirstExtParam = 7;
constexpr uint32_t kHistogramBytes = 168, kExtCounters = 7, kExtBytes = kExtCounters * 4;
static_assert(kExtBytes == 28, "the seven 4-byte counters");

// The bytes the first record of a kind holds on this drive.
[[nodiscard]] int recordSize(CmlBeskContext *ctx, CmlAddress drive, uint32_t kind, uint32_t *size) {
  // Kind 0 is a histogram of 168 bytes, kind 1 a list of M * 40 bytes (0 when M is 0), kind 2 the
  // seven counters in 28 bytes; any other kind is refused as a bad argument.
  if (kind == 0) {
    *size = kHistogramBytes;
    return 0;
  }
  if (kind == 1) {
    uint32_t m = 0;
    if (timesEntries(ctx, drive, &m) != 0) return -1;
    *size = m * kTimesEntry;
    return 0;
  }
  if (kind == 2) {
    *size = kExtBytes;
    return 0;
  }
  CmlRecordApiError(kCmlApiBadArgument);
  return -1;
}

}  // namespace

[[nodiscard]] int CmlBeskGetDriveStatsRecord(CmlBeskContext *ctx, CmlAddress d, uint32_t kind, uint8_t *out,
                                             uint32_t capacity, uint32_t *size) {
  uint32_t n = 0;
  if (recordSize(ctx, d, kind, &n) != 0) return -1;
  // Checked before the record is requested; *size is written on success alone, so a caller does
  // not learn the needed size from this refusal.
  if (n > capacity) {
    CmlRecordApiError(kCmlApiBadArgument);
    return -1;
  }
  // The counters have no record of their own on the drive; seven reads are put together into one.
  if (kind == 2) {
    uint32_t counters[kExtCounters] = {};
    if (CmlBeskGetDriveExtStats(ctx, d, counters) != 0) return -1;
    CmlCopyBytes(out, counters, kExtBytes);
  } else if (n != 0) {
    const uint16_t param = kind == 0 ? kHistogramParam : kTimesParam;
    if (CmlBeskGetParam(ctx, asController(d), out, capacity, statsTable(d), param, n) != 0) return -1;
  }
  *size = n;
  return 0;
}

[[nodiscard]] int CmlBeskSetDriveStatsRecord(CmlBeskContext *ctx, CmlAddress d, uint32_t kind, const uint8_t *record,
                                             uint32_t size) {
  uint32_t n = 0;
  if (recordSize(ctx, d, kind, &n) != 0) return -1;
  // The size must match exactly, neither shorter nor longer: with M = 3 a command-times record is
  // 120 bytes.
  if (size != n) {
    CmlRecordApiError(kCmlApiBadArgument);
    return -1;
  }
  if (kind != 2) return statsWrite(ctx, d, kind == 0 ? kHistogramParam : kTimesParam, record, n);
  // A counter that cannot be written does not stop the others.
  CmlFirstFailure failure;
  // Bytes 4 * i onward go to parameter 7 + i. Unlike the clear, nothing is put back: counters
  // written before or after a failure keep their new values.
  for (uint16_t i = 0; i < kExtCounters; ++i)
    if (statsWrite(ctx, d, static_cast<uint16_t>(kFirstExtParam + i), record + 4 * i, 4) != 0) failure.note();
  return failure.result();
}

[[nodiscard]] int CmlBeskClearDriveStats(CmlBeskContext *ctx, CmlAddress d, uint32_t kind, uint32_t selector) {
  // Selector 0 means A and 1 means B, for histograms and command times alike; kind 2 has one set
  // of counters and ignores the selector.
  if (kind == 0 && selector <= 1) return selector ? CmlBeskClearDriveHistogramB(ctx, d) : CmlBeskClearDriveHistogramA(ctx, d);
  if (kind == 1 && selector <= 1) return clearTimes(ctx, d, selector ? 6 : 5);
  if (kind == 2) return CmlBeskClearDriveExtStats(ctx, d);
  // Nothing named would be cleared: not taken as success.
  CmlRecordApiError(kCmlApiBadArgument);
  return -1;
}
