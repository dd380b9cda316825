// Drive performance monitoring (group 0x0A): the monitor's switch and the
// clearing of its statistics (0x0A030000), and the statistics of one drive
// (0x0A020000). The settings record (0x0A010000, "dpmSettings") holds the
// switch in byte 0, the most commands used for averaging at 2-3, the most
// latency commands kept at 4-5 and the averaging divisor (ticks per second
// of the response times) at 8-11.
//
// Each drive keeps its own statistics. While the monitor is on they grow
// with the simulated clock from the host I/O of the virtual drives the
// drive belongs to ("io" of each virtual drive), spread evenly over the
// member drives of the virtual drive's spans:
// - read and write commands grow by the drive's share of the read and
//   write IOPs times the seconds counted, sectors by its share of MiB/s
//   (in the drive's blocks);
// - every counted command lands in the histogram bin of its virtual
//   drive's average read or write latency;
// - once any time has been counted, the running averages are the drive's
//   current share: IOPs, transfer rate, the IOPs-weighted latency in
//   divisor ticks, and the queue depth that latency and rate give (IOPs x
//   latency in seconds, rounded).
// Write-FUA and flush counts and the longest commands have no source in
// the host workload; they hold what the state gives them. Statistics are
// worked out when asked for and kept only when the monitor is switched or
// cleared, so a read changes nothing.
#include <algorithm>
#include <cstring>

#include "platform/hwsim/FwCore.h"

namespace hwsim {
namespace {

constexpr uint8_t kClearLongest = 0x02, kClearHistogram = 0x04, kClearRunningAverage = 0x08,
                  kClearCounters = 0x10;
constexpr uint8_t kClearAll = kClearLongest | kClearHistogram | kClearRunningAverage | kClearCounters;

const Bytes &settings(const SimController &c) {
  static const Bytes &zeros = *new Bytes(16, 0);  // kept until the process ends: threads may read at exit
  auto it = c.records.find("dpmSettings");
  return it == c.records.end() || it->second.size() < 16 ? zeros : it->second;
}

bool monitorOn(const SimController &c) { return settings(c)[0] != 0; }

uint32_t divisor(const SimController &c) {
  uint32_t v = 0;
  std::memcpy(&v, settings(c).data() + 8, 4);
  return v;
}

uint32_t addCapped(uint32_t a, uint64_t b) {
  return static_cast<uint32_t>(std::min<uint64_t>(UINT32_MAX, static_cast<uint64_t>(a) + b));
}

// Upper bounds of the histogram bins in milliseconds; the last bin holds
// everything longer.
size_t histogramBin(uint32_t latencyUs) {
  static const uint32_t kBoundsMs[kDpmHistogramBins - 1] = {
      1,   2,   3,   4,   5,   6,   7,    8,    9,    10,   20,   30,   40,   50,   60,   70,   80,   90,   100,
      200, 300, 400, 500, 600, 700, 800,  900,  1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};
  for (size_t i = 0; i < kDpmHistogramBins - 1; ++i)
    if (static_cast<uint64_t>(latencyUs) <= static_cast<uint64_t>(kBoundsMs[i]) * 1000) return i;
  return kDpmHistogramBins - 1;
}

// The drive's share of each virtual drive's host I/O over `seconds`.
void grow(const SimController &c, const SimDrive &d, uint64_t seconds, SimDpmStats *s) {
  const uint64_t blocksPerMib = (1u << 20) / std::max<uint16_t>(d.blockSize, 1);
  uint64_t iops = 0, rateKib = 0, latencyWeight = 0;  // latency weight: IOPs x microseconds
  for (const SimLd &ld : c.lds) {
    std::vector<uint16_t> members;
    for (const SimSpan &sp : ld.spans)
      if (const SimArray *a = findArray(c, sp.arrayRef))
        for (uint16_t m : a->members)
          if (m != 0xFFFF && findDrive(c, m) && std::find(members.begin(), members.end(), m) == members.end())
            members.push_back(m);
    if (std::find(members.begin(), members.end(), d.deviceId) == members.end()) continue;
    const uint64_t n = members.size();
    const SimLdIoRates &io = ld.cache.io;
    const uint64_t reads = io.readIops * seconds / n, writes = io.writeIops * seconds / n;
    s->readCommands = addCapped(s->readCommands, reads);
    s->writeCommands = addCapped(s->writeCommands, writes);
    s->readSectors += io.readMibPerSec * seconds * blocksPerMib / n;
    s->writeSectors += io.writeMibPerSec * seconds * blocksPerMib / n;
    uint32_t &readBin = s->histogram[histogramBin(io.readLatencyUs)];
    readBin = addCapped(readBin, reads);
    uint32_t &writeBin = s->histogram[histogramBin(io.writeLatencyUs)];
    writeBin = addCapped(writeBin, writes);
    iops += (static_cast<uint64_t>(io.readIops) + io.writeIops) / n;
    rateKib += (static_cast<uint64_t>(io.readMibPerSec) + io.writeMibPerSec) * 1024 / n;
    latencyWeight += (static_cast<uint64_t>(io.readIops) * io.readLatencyUs +
                      static_cast<uint64_t>(io.writeIops) * io.writeLatencyUs) / n;
  }
  if (seconds == 0) return;
  s->iops = static_cast<uint32_t>(std::min<uint64_t>(iops, UINT32_MAX));
  s->rateKib = static_cast<uint32_t>(std::min<uint64_t>(rateKib, UINT32_MAX));
  const uint64_t latencyUs = iops ? latencyWeight / iops : 0;
  s->responseTime = static_cast<uint32_t>(std::min<uint64_t>(latencyUs * divisor(c) / 1000000, UINT32_MAX));
  s->queueDepth = static_cast<uint32_t>(std::min<uint64_t>((latencyWeight + 500000) / 1000000, UINT32_MAX));
}

// The drive's statistics as of `now`.
SimDpmStats statsNow(const SimController &c, const SimDrive &d, uint32_t now) {
  SimDpmStats s = d.dpm;
  if (!monitorOn(c) || now <= s.countedTo) return s;
  grow(c, d, now - s.countedTo, &s);
  s.countedTo = now;
  return s;
}

// Counts every drive's host I/O up to now into what it keeps.
void countUpToNow(SimController &c, uint32_t now) {
  for (SimDrive &d : c.drives) d.dpm = statsNow(c, d, now);
}

void put32(Bytes &b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
void put64(Bytes &b, size_t at, uint64_t v) { std::memcpy(b.data() + at, &v, 8); }

// The statistics of one type: 1 the rates (16 bytes), 2 the longest
// commands (ten entries of 40 bytes), 3 the histogram (38 counts), 4 the
// rates with the sector and command counters (56 bytes).
Bytes statsRecord(const SimDpmStats &s, uint32_t type) {
  Bytes r;
  switch (type) {
    case 1:
    case 4:
      r.assign(type == 1 ? 16 : 56, 0);
      put32(r, 0, s.iops);
      put32(r, 4, s.rateKib);
      put32(r, 8, s.responseTime);
      put32(r, 12, s.queueDepth);
      if (type == 1) break;
      put64(r, 16, s.readSectors);
      put64(r, 24, s.writeSectors);
      put64(r, 32, s.fuaSectors);
      put32(r, 40, s.readCommands);
      put32(r, 44, s.writeCommands);
      put32(r, 48, s.fuaCommands);
      put32(r, 52, s.flushCommands);
      break;
    case 2:
      r.assign(40 * kDpmLongestCommands, 0);
      for (size_t i = 0; i < s.longest.size() && i < kDpmLongestCommands; ++i) {
        const SimDpmCommand &c = s.longest[i];
        put32(r, 40 * i + 12, c.start);
        put32(r, 40 * i + 16, c.end);
        put32(r, 40 * i + 20, c.timestamp);
        std::memcpy(r.data() + 40 * i + 24, c.cdb, 16);
      }
      break;
    case 3:
      r.assign(4 * kDpmHistogramBins, 0);
      for (size_t i = 0; i < kDpmHistogramBins; ++i) put32(r, 4 * i, s.histogram[i]);
      break;
  }
  return r;
}

// Mailbox bytes 0-1: the drive's device id (2-3 its sequence number),
// word 1: the statistics type (1-4). The answer is the type's record, cut
// or filled with zeros to the length asked for.
void hDpmRead(Fw &fw) {
  const SimDrive *d = findDrive(fw.c, fw.mb16(0));
  if (!d) return fw.fail(kQdxStatDeviceNotFound);
  const uint32_t type = fw.mb32(4);
  if (type < 1 || type > 4) return fw.fail(kQdxStatInvalidParameter);
  Bytes r = statsRecord(statsNow(fw.c, *d, fw.sys.clock.now), type);
  r.resize(fw.cmd.transferLength, 0);
  fw.ans.out = std::move(r);
}

// Mailbox word 0: 0 switches the monitor off, 1 on; 2 clears, on every
// drive, the statistics word 1 names (bit 1 the longest commands, bit 2
// the histogram, bit 3 the running averages, bit 4 the sector and command
// counters). The settings stay as they are.
void hSetDpm(Fw &fw) {
  const uint32_t mode = fw.mb32(0), now = fw.sys.clock.now;
  if (mode > 2) return fw.fail(kQdxStatInvalidParameter);
  Bytes &rec = keptRecord(fw.c, "dpmSettings");
  if (mode == 2) {
    const uint32_t mask = fw.mb32(4);
    if (mask == 0 || (mask & ~static_cast<uint32_t>(kClearAll)) != 0) return fw.fail(kQdxStatInvalidParameter);
    countUpToNow(fw.c, now);
    for (SimDrive &d : fw.c.drives) {
      SimDpmStats &s = d.dpm;
      if (mask & kClearLongest) s.longest.clear();
      if (mask & kClearHistogram) std::fill(std::begin(s.histogram), std::end(s.histogram), 0u);
      if (mask & kClearRunningAverage) s.iops = s.rateKib = s.responseTime = s.queueDepth = 0;
      if (mask & kClearCounters) {
        s.readSectors = s.writeSectors = s.fuaSectors = 0;
        s.readCommands = s.writeCommands = s.fuaCommands = s.flushCommands = 0;
      }
    }
  } else if (mode == 0 && rec[0] != 0) {
    countUpToNow(fw.c, now);
    for (SimDrive &d : fw.c.drives) d.dpm.countedTo = 0;
    rec[0] = 0;
  } else if (mode == 1 && rec[0] == 0) {
    for (SimDrive &d : fw.c.drives) d.dpm.countedTo = now;
    rec[0] = 1;
  }
  fw.changed();
}

const FwOpcodeRows kRows = {
    {0x0A020000, hDpmRead},
    {0x0A030000, hSetDpm},
};

}  // namespace
}  // namespace hwsim
