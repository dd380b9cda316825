// Cache configuration commands of the firmware: online capacity expansion
// into the free space after a virtual drive, preserved cache of offline and
// missing virtual drives, the virtual drives' bad-block logs, reading and
// joining a mirror that was broken off a virtual drive, and the statistics of the
// flash cache of the flash-accelerator line, derived from the host I/O the
// virtual drives see over the simulated clock.
#include "platform/hwsim/FwCache.h"

#include <algorithm>
#include <cstddef>

#include "platform/hwsim/RaidFirmware.h"

namespace hwsim {
namespace {

// adapterOperations[3] (byte 1507) bit 4: expansion without adding drives.
constexpr uint8_t kOceWithoutDrives = 0x10;
// ldOperations[1] (byte 1509): bit 1 bad-block logs of virtual drives,
// bit 6 mirrors can be broken off and joined.
constexpr uint8_t kLdBadBlockLogs = 0x02;
constexpr uint8_t kLdBreakMirror = 0x40;
// hwPresent2 (byte 1457) bit 4: the flash-accelerator line.
constexpr uint8_t kFlashAcceleratorLine = 0x10;
// Statistics collection is not running.
constexpr uint8_t kStatStatsNotCollected = 0x60;
// Parameter flags: bit 1 in every request, bits 1 and 2 while collecting.
constexpr uint8_t kStatsRequest = 0x02, kStatsCollecting = 0x06;
// One cache window is 1 MiB and holds 16 cache lines.
constexpr uint64_t kBlocksPerWindow = 2048;
constexpr uint32_t kLinesPerWindow = 16;
// The firmware writes dirty windows back once a minute.
constexpr uint32_t kFlushPeriod = 60;

SimLd *ldOf(Fw &fw) {
  SimLd *ld = findLd(fw.c, fw.mb(0));
  if (!ld) fw.fail(kQdxStatDeviceNotFound);
  return ld;
}

bool busy(const SimLd &ld) {
  for (const SimOp &op : ld.ops)
    if (op.active) return true;
  return false;
}

bool reconRunning(const SimController &c) {
  for (const SimLd &l : c.lds)
    if (l.ops[kLdOpRecon].active) return true;
  return false;
}

// The arrays under the spans of a virtual drive, each once, in span order.
std::vector<const SimArray *> arraysUnder(const SimController &c, const SimLd &ld) {
  std::vector<const SimArray *> v;
  for (const SimSpan &s : ld.spans)
    if (const SimArray *a = findArray(c, s.arrayRef))
      if (std::find(v.begin(), v.end(), a) == v.end()) v.push_back(a);
  return v;
}

size_t ldsOn(const SimController &c, uint16_t ref) {
  size_t n = 0;
  for (const SimLd &l : c.lds)
    for (const SimSpan &s : l.spans)
      if (s.arrayRef == ref) {
        ++n;
        break;
      }
  return n;
}

bool rebuildOn(const SimController &c, const SimLd &ld) {
  for (const SimArray *a : arraysUnder(c, ld))
    for (uint16_t id : a->members)
      if (const SimDrive *d = id == kQdxMissingDrive ? nullptr : findDrive(c, id))
        if (d->ops[kPdOpRebuild].active) return true;
  return false;
}

// No other span on the span's array begins behind it, so the free space
// after it is the array's end.
bool lastOnArray(const SimController &c, const SimSpan &s) {
  const uint64_t end = s.start + s.blocks;
  for (const SimLd &l : c.lds)
    for (const SimSpan &t : l.spans)
      if (&t != &s && t.arrayRef == s.arrayRef && t.start >= end) return false;
  return true;
}

bool expandableLevel(uint8_t level) { return level == 0 || level == 1 || level == 5 || level == 6; }

bool expansionAllowed(const SimController &c, const SimLd &ld) {
  if (!(ctrlInfo(c).adapterOperations[3] & kOceWithoutDrives)) return false;
  // A spanned drive would need one request per span; this firmware grows
  // drives of one span only.
  if (busy(ld) || ld.params.state != kQdxLdOptimal || reconRunning(c) || ld.spans.size() != 1) return false;
  if (!expandableLevel(ld.params.primaryRaidLevel) || ld.params.ssdCacheType != 0) return false;
  for (const SimSpan &s : ld.spans)
    if (!findArray(c, s.arrayRef) || !lastOnArray(c, s)) return false;
  return !rebuildOn(c, ld);
}

// The drives of the broken-off half are still there, unused, and are as
// many as the drives the virtual drive kept; the virtual drive has its
// arrays to itself.
[[nodiscard]] uint8_t mirrorJoinRefusal(const SimController &c, const SimLd &ld) {
  if (!(ctrlInfo(c).ldOperations[1] & kLdBreakMirror)) return kQdxStatNotSupportedNow;
  if (ld.cache.mirrorDrives.empty()) return kQdxStatWrongState;
  if (busy(ld)) return kQdxStatResourceInUse;
  if (ld.params.state != kQdxLdOptimal) return kQdxStatLdNotOptimal;
  size_t kept = 0;
  for (const SimArray *a : arraysUnder(c, ld)) {
    if (ldsOn(c, a->ref) != 1) return kQdxStatResourceInUse;
    kept += a->members.size();
  }
  if (kept != ld.cache.mirrorDrives.size()) return kQdxStatCheckConfig;
  for (uint16_t id : ld.cache.mirrorDrives) {
    const SimDrive *d = findDrive(c, id);
    if (!d) return kQdxStatDeviceNotFound;
    if (d->state != kQdxPdUnconfiguredGood || d->foreign || inAnyArray(c, id) || findSpare(c, id))
      return kQdxStatPdWrongAttributes;
  }
  return kQdxStatOk;
}

// ---- preserved cache ----

// The map of the virtual drives whose cache the controller preserved: bit
// t mod 8 of byte t / 8 for target id t; 8 bytes (64 drives) or 32 (256)
// as the host asks.
void hPreservedCacheMap(Fw &fw) {
  const size_t bytes = std::clamp<size_t>(fw.cmd.transferLength, 8, 32);
  Bytes map(bytes, 0);
  auto mark = [&](uint8_t t) {
    if (t / 8u < bytes) map[t / 8u] |= static_cast<uint8_t>(1u << (t % 8u));
  };
  for (const SimLd &l : fw.c.lds)
    if (l.params.preservedCachePresent) mark(l.props.targetId);
  for (uint8_t t : fw.c.cache.missingPreserved) mark(t);
  fw.ans.out = map;
}

// Mailbox byte 0: the target id of an offline or a missing virtual drive.
void hDiscardPreservedCache(Fw &fw) {
  const uint8_t t = fw.mb(0);
  std::vector<uint8_t> &missing = fw.c.cache.missingPreserved;
  auto gone = std::find(missing.begin(), missing.end(), t);
  if (gone != missing.end()) {
    missing.erase(gone);
  } else {
    SimLd *ld = ldOf(fw);
    if (!ld) return;
    if (!ld->params.preservedCachePresent) return fw.fail(kQdxStatWrongState);
    ld->params.preservedCachePresent = 0;
  }
  postEvent(fw.sys, fw.c, 296, evLd(t));
  fw.changed();
}

// ---- bad-block logs ----

#pragma pack(push, 1)
struct BadBlockLog {
  uint64_t corrected;
  uint64_t uncorrected;
  uint8_t reserved[16];
};
#pragma pack(pop)
static_assert(sizeof(BadBlockLog) == 32);
static_assert(offsetof(BadBlockLog, uncorrected) == 8);

// The list: u32 count of virtual drives, u32 reserved, then one log per
// target id.
constexpr size_t kBadBlockListHeader = 8;

[[nodiscard]] bool badBlockLogs(Fw &fw) {
  if (ctrlInfo(fw.c).ldOperations[1] & kLdBadBlockLogs) return true;
  fw.fail(kQdxStatNotSupportedNow);
  return false;
}

BadBlockLog logOf(const SimLd &ld) {
  BadBlockLog log{};
  log.corrected = ld.cache.badBlocksCorrected;
  log.uncorrected = ld.cache.badBlocksUncorrected;
  return log;
}

void hBadBlockLog(Fw &fw) {
  if (!badBlockLogs(fw)) return;
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  fw.answer(logOf(*ld));
}

void hBadBlockLogList(Fw &fw) {
  if (!badBlockLogs(fw)) return;
  size_t highest = 0;
  for (const SimLd &l : fw.c.lds) highest = std::max<size_t>(highest, l.props.targetId);
  Bytes out(kBadBlockListHeader + (fw.c.lds.empty() ? 0 : highest + 1) * sizeof(BadBlockLog), 0);
  const uint32_t count = static_cast<uint32_t>(fw.c.lds.size());
  std::memcpy(out.data(), &count, sizeof count);
  for (const SimLd &l : fw.c.lds) {
    const BadBlockLog log = logOf(l);
    std::memcpy(out.data() + kBadBlockListHeader + l.props.targetId * sizeof log, &log, sizeof log);
  }
  fw.ans.out = out;
}

void hClearBadBlocks(Fw &fw) {
  if (!badBlockLogs(fw)) return;
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  const bool had = ld->params.badBlocksExist || ld->cache.badBlocksCorrected || ld->cache.badBlocksUncorrected;
  ld->params.badBlocksExist = 0;
  ld->cache.badBlocksCorrected = 0;
  ld->cache.badBlocksUncorrected = 0;
  if (had) postEvent(fw.sys, fw.c, 335, evLd(ld->props.targetId));
  fw.changed();
}

// ---- mirrors ----

// Modes 0 and 1: the halves become one mirror again, drive by drive in
// pairs; the half that receives the data is rebuilt from the other (mode 0
// the returning drives, mode 1 the drives the virtual drive kept).
void joinHalves(Fw &fw, SimLd &ld, uint8_t mode) {
  const std::vector<uint16_t> mirror = ld.cache.mirrorDrives;
  std::vector<uint16_t> receiving, giving;
  size_t k = 0;
  for (SimArray *a : arraysOfLd(fw.c, ld)) {
    std::vector<uint16_t> joined;
    for (uint16_t id : a->members) {
      joined.push_back(id);
      joined.push_back(mirror[k]);
      (mode == 0 ? receiving : giving).push_back(mirror[k]);
      if (mode == 1) receiving.push_back(id);
      ++k;
    }
    a->members = joined;
  }
  ld.params.primaryRaidLevel = ld.cache.mirrorLevel;
  ld.params.raidLevelQualifier = 0;
  if (!ld.spans.empty())
    if (const SimArray *a = findArray(fw.c, ld.spans[0].arrayRef))
      ld.params.drivesPerSpan = static_cast<uint8_t>(a->members.size());
  ld.cache.mirrorDrives.clear();
  for (uint16_t id : giving) setPdState(fw.sys, fw.c, *findDrive(fw.c, id), kQdxPdOnline);
  for (uint16_t id : receiving) {
    SimDrive &d = *findDrive(fw.c, id);
    const SimArray *a = arrayOfDrive(fw.c, id);
    setPdState(fw.sys, fw.c, d, kQdxPdRebuild);
    startOp(d.ops[kPdOpRebuild], a ? a->size : 0, fw.sys.clock.now);
    postEvent(fw.sys, fw.c, 106, evPd(fw.c, d));
  }
  postEvent(fw.sys, fw.c, 391, evLd(ld.props.targetId));
  refreshLds(fw.sys, fw.c);
}

// The broken-off half as a configuration of its own: the virtual drive's
// arrays with the other half's drives in the same rows, under array
// references after the controller's own, and the drive laid out on them as
// it now lies on its own half.
struct MirrorHalf {
  std::vector<SimArray> arrays;
  SimLd ld;
};

MirrorHalf mirrorHalf(const SimController &c, const SimLd &ld) {
  MirrorHalf half{{}, ld};
  half.ld.cache = SimLdCacheExtras{};
  uint16_t nextRef = 0;
  for (const SimArray &a : c.arrays) nextRef = std::max<uint16_t>(nextRef, static_cast<uint16_t>(a.ref + 1));
  const std::vector<uint16_t> &mirror = ld.cache.mirrorDrives;
  size_t k = 0;
  for (const SimArray *a : arraysUnder(c, ld)) {
    SimArray copy;
    copy.ref = nextRef++;
    copy.size = a->size;
    for (size_t i = 0; i < a->members.size() && k < mirror.size(); ++i) copy.members.push_back(mirror[k++]);
    for (SimSpan &s : half.ld.spans)
      if (s.arrayRef == a->ref) s.arrayRef = copy.ref;
    half.arrays.push_back(copy);
  }
  return half;
}

// Mode 2: the broken-off half becomes a virtual drive of its own, laid out
// as the drive it was split from, under the lowest free target id.
void importHalf(Fw &fw, SimLd &ld) {
  std::vector<bool> used(256, false);
  for (const SimLd &l : fw.c.lds) used[l.props.targetId] = true;
  const unsigned limit = supports256Lds(fw.c) ? 256 : 64;
  unsigned target = 0;
  while (target < limit && used[target]) ++target;
  if (target >= limit) return fw.fail(kQdxStatMaxLdsConfigured);

  MirrorHalf half = mirrorHalf(fw.c, ld);
  half.ld.props.targetId = static_cast<uint8_t>(target);
  half.ld.props.sequenceNumber = 1;
  half.ld.createdAt = ctrlNow(fw.sys, fw.c);
  half.ld.locate = false;
  const std::vector<uint16_t> mirror = ld.cache.mirrorDrives;
  const uint8_t source = ld.props.targetId;
  ld.cache.mirrorDrives.clear();
  for (const SimArray &a : half.arrays) fw.c.arrays.push_back(a);
  fw.c.lds.push_back(half.ld);  // ld is not used past this point
  for (uint16_t id : mirror) setPdState(fw.sys, fw.c, *findDrive(fw.c, id), kQdxPdOnline);
  postEvent(fw.sys, fw.c, 391, evLd(source));
  postEvent(fw.sys, fw.c, 138, evLd(static_cast<uint8_t>(target)));
  refreshLds(fw.sys, fw.c);
}

// Mailbox byte 0: target id. The configuration record of the broken-off
// half (standard layout, its drives shown online as they hold the half's
// data), cut to the length the host asks for; the header gives the whole
// record's size and counts, so a host reads the rest with a second request.
void hMirrorConfig(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  if (!(ctrlInfo(fw.c).ldOperations[1] & kLdBreakMirror)) return fw.fail(kQdxStatNotSupportedNow);
  if (ld->cache.mirrorDrives.empty()) return fw.fail(kQdxStatWrongState);
  size_t kept = 0;
  for (const SimArray *a : arraysUnder(fw.c, *ld)) kept += a->members.size();
  if (kept != ld->cache.mirrorDrives.size()) return fw.fail(kQdxStatCheckConfig);
  const MirrorHalf half = mirrorHalf(fw.c, *ld);
  fw.ans.out = composeConfig(fw.c, half.arrays, {&half.ld}, {}, false, true);
}

// Mailbox byte 0: target id; byte 4: 0 the virtual drive's data goes to the
// returning drives, 1 the returning drives' data goes to the virtual drive,
// 2 the returning drives become a virtual drive of their own.
void hJoinMirror(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  const uint8_t mode = fw.mb(4);
  if (mode > 2) return fw.fail(kQdxStatInvalidParameter);
  if (uint8_t refusal = mirrorJoinRefusal(fw.c, *ld)) return fw.fail(refusal);
  if (mode == 2) {
    importHalf(fw, *ld);
  } else {
    joinHalves(fw, *ld, mode);
  }
  if (fw.ans.status == kQdxStatOk) fw.changed();
}

// ---- flash-cache statistics ----

#pragma pack(push, 1)
struct StatsParams {
  uint16_t interval;
  uint8_t flags;
  uint8_t reserved;
};
struct CacheStatsRecord {
  uint8_t reserved0[36];
  uint32_t dirtyWindows;        // 36
  uint32_t usedWindows;         // 40
  uint32_t totalWindows;        // 44
  uint32_t reserved48;
  uint32_t hostReadIos;         // 52
  uint32_t readHits;            // 56
  uint32_t readMisses;          // 60
  uint32_t hostWriteIos;        // 64
  uint32_t writeHits;           // 68
  uint32_t writeMisses;         // 72
  uint32_t partialReadHits;     // 76
  uint32_t partialWriteHits;    // 80
  uint32_t writeFills;          // 84
  uint32_t readFills;           // 88
  uint32_t cacheFlushes;        // 92
  uint32_t dirtyLines;          // 96
  uint32_t validLines;          // 100
  uint32_t diskReadIos;         // 104
  uint32_t diskWriteIos;        // 108
  uint32_t bypassIos;           // 112
  uint32_t sequentialWriteIos;  // 116
  uint32_t sequentialReadIos;   // 120
  uint32_t queueDepth;          // 124
  uint32_t resetTiming;         // 128
  uint8_t reserved132[180];
};
struct VdStatsEntry {
  uint8_t targetId;
  uint8_t reserved1[3];
  uint32_t latency;             // 4: read latency in the upper, write latency in the lower half
  uint32_t readMib;             // 8
  uint32_t writeMib;            // 12
  uint32_t readIos;             // 16
  uint32_t writeIos;            // 20
  uint8_t reserved24[8];
};
struct VdStatsList {
  uint8_t reserved0[12];
  uint32_t entryCount;          // 12
  uint8_t reserved16[264];
  VdStatsEntry entries[256];    // 280
};
#pragma pack(pop)
static_assert(sizeof(StatsParams) == 4);
static_assert(sizeof(CacheStatsRecord) == 312);
static_assert(offsetof(CacheStatsRecord, dirtyWindows) == 36);
static_assert(offsetof(CacheStatsRecord, hostReadIos) == 52);
static_assert(offsetof(CacheStatsRecord, resetTiming) == 128);
static_assert(sizeof(VdStatsEntry) == 32);
static_assert(offsetof(VdStatsEntry, writeIos) == 20);
static_assert(sizeof(VdStatsList) == 8472);
static_assert(offsetof(VdStatsList, entryCount) == 12);
static_assert(offsetof(VdStatsList, entries) == 280);

[[nodiscard]] bool flashAcceleratorLine(Fw &fw) {
  if (ctrlInfo(fw.c).hwPresent2 & kFlashAcceleratorLine) return true;
  fw.fail(kQdxStatNotSupportedNow);
  return false;
}

bool isCacheLd(const SimLd &ld) { return ld.params.ssdCacheType == 1 || ld.params.ssdCacheType == 2; }

// Seconds of collection so far.
uint32_t collected(const Fw &fw) {
  const SimCtrlCacheExtras &x = fw.c.cache;
  return fw.sys.clock.now > x.statsSince ? fw.sys.clock.now - x.statsSince : 0;
}

// Mailbox byte 0: 2 reads the parameters, 0 starts collecting with the
// parameters of mailbox bytes 4-7, 1 stops; 50 when collection already is
// in the state asked for.
void hStatsParams(Fw &fw) {
  if (!flashAcceleratorLine(fw)) return;
  SimCtrlCacheExtras &x = fw.c.cache;
  StatsParams p{};
  switch (fw.mb(0)) {
    case 2:
      p.interval = x.statsEnabled ? x.statsInterval : 0;
      p.flags = x.statsEnabled ? kStatsCollecting : 0;
      return fw.answer(p);
    case 0:
      p.interval = fw.mb16(4);
      p.flags = fw.mb(6);
      if (!(p.flags & kStatsRequest) || p.interval == 0) return fw.fail(kQdxStatInvalidParameter);
      if (x.statsEnabled) return fw.fail(kQdxStatWrongState);
      x.statsEnabled = true;
      x.statsInterval = p.interval;
      x.statsSince = fw.sys.clock.now;
      break;
    case 1:
      if (!x.statsEnabled) return fw.fail(kQdxStatWrongState);
      x.statsEnabled = false;
      x.statsInterval = 0;
      break;
    default:
      return fw.fail(kQdxStatInvalidParameter);
  }
  fw.changed();
}

uint32_t low32(uint64_t v) { return static_cast<uint32_t>(v); }

// Mailbox bytes 0-1: 2 the cache's statistics, 4 those of the virtual
// drives. The virtual drives behind the cache (all but the cache's own)
// have done their host I/O at their rates since collection began; the
// cache counts all of it, answers its share, fills with the rest and
// writes its dirty windows back every minute.
void hStatsRead(Fw &fw) {
  if (!flashAcceleratorLine(fw)) return;
  const uint16_t which = fw.mb16(0);
  if (which != 2 && which != 4) return fw.fail(kQdxStatInvalidParameter);
  const SimCtrlCacheExtras &x = fw.c.cache;
  if (!x.statsEnabled) return fw.fail(kStatStatsNotCollected);
  const uint64_t t = collected(fw);
  if (which == 4) {
    // The virtual drives' figures cover the last sampling interval (the
    // time so far while the first one runs).
    const uint64_t window = std::min<uint64_t>(t, x.statsInterval);
    VdStatsList list{};
    for (const SimLd *l : sortedLds(fw.c)) {
      if (isCacheLd(*l) || list.entryCount >= 256) continue;
      VdStatsEntry &e = list.entries[list.entryCount++];
      e.targetId = l->props.targetId;
      e.latency = static_cast<uint32_t>(l->cache.io.readLatencyUs) << 16 | l->cache.io.writeLatencyUs;
      e.readMib = low32(l->cache.io.readMibPerSec * window);
      e.writeMib = low32(l->cache.io.writeMibPerSec * window);
      e.readIos = low32(l->cache.io.readIops * window);
      e.writeIos = low32(l->cache.io.writeIops * window);
    }
    return fw.answer(list);
  }
  uint64_t windows = 0, reads = 0, writes = 0, readMib = 0, writeMib = 0, recentWriteMib = 0;
  for (const SimLd &l : fw.c.lds) {
    if (isCacheLd(l)) {
      windows += fwLdSizeBlocks(fw.c, l) / kBlocksPerWindow;
      continue;
    }
    reads += l.cache.io.readIops * t;
    writes += l.cache.io.writeIops * t;
    readMib += l.cache.io.readMibPerSec * t;
    writeMib += l.cache.io.writeMibPerSec * t;
    recentWriteMib += l.cache.io.writeMibPerSec * (t % kFlushPeriod);
  }
  CacheStatsRecord r{};
  r.totalWindows = low32(windows);
  r.usedWindows = low32(std::min(windows, readMib + writeMib));
  r.dirtyWindows = low32(std::min<uint64_t>(r.usedWindows, recentWriteMib));
  const uint64_t readHits = reads * x.readHitPercent / 100, writeHits = writes * x.writeHitPercent / 100;
  r.hostReadIos = low32(reads);
  r.readHits = low32(readHits);
  r.readMisses = low32(reads - readHits);
  r.hostWriteIos = low32(writes);
  r.writeHits = low32(writeHits);
  r.writeMisses = low32(writes - writeHits);
  r.partialReadHits = low32(readHits / 16);
  r.partialWriteHits = low32(writeHits / 16);
  r.readFills = r.readMisses;
  r.writeFills = r.writeMisses;
  r.cacheFlushes = low32(t / kFlushPeriod);
  r.validLines = r.usedWindows * kLinesPerWindow;
  r.dirtyLines = r.dirtyWindows * kLinesPerWindow;
  r.diskReadIos = r.readMisses;
  r.diskWriteIos = r.writeMisses;
  r.queueDepth = x.queueDepth;
  r.resetTiming = low32(t);
  fw.answer(r);
}

const FwOpcodeRows kRows = {
    {0x01170500, hStatsParams},       {0x01170600, hStatsRead},      {0x030D0000, hPreservedCacheMap},
    {0x030D0100, hDiscardPreservedCache}, {0x030E0000, hClearBadBlocks}, {0x030E0100, hBadBlockLog},
    {0x030E0200, hBadBlockLogList},   {0x03110200, hMirrorConfig},   {0x03110300, hJoinMirror},
};

}  // namespace

// ---- online capacity expansion ----

bool fwIsExpansionRequest(const QdxVdReconRecord &r) { return r.mode == 0 && r.option != 0; }

void fwStartExpansion(Fw &fw, SimLd &ld, const QdxVdReconRecord &r) {
  if (!(ctrlInfo(fw.c).adapterOperations[3] & kOceWithoutDrives)) return fw.fail(kQdxStatNotSupportedNow);
  if (r.option > 100 || r.driveCount > 32) return fw.fail(kQdxStatInvalidParameter);
  if (reconRunning(fw.c)) return fw.fail(kQdxStatLdReconInProgress);
  if (ld.params.state != kQdxLdOptimal) return fw.fail(kQdxStatLdNotOptimal);
  if (ld.ops[kLdOpInit].active) return fw.fail(kQdxStatLdInitInProgress);
  if (ld.ops[kLdOpCc].active) return fw.fail(kQdxStatLdCcInProgress);
  if (busy(ld)) return fw.fail(kQdxStatResourceInUse);
  if (rebuildOn(fw.c, ld)) return fw.fail(kQdxStatLdRebuildInProgress);
  if (!expandableLevel(ld.params.primaryRaidLevel) || ld.params.ssdCacheType != 0 ||
      r.newRaidLevel != ld.params.primaryRaidLevel || ld.spans.size() != 1)
    return fw.fail(kQdxStatWrongRaidLevel);
  const std::vector<SimArray *> arrays = arraysOfLd(fw.c, ld);
  for (uint8_t i = 0; i < r.driveCount; ++i) {
    bool member = false;
    for (const SimArray *a : arrays)
      member = member || std::find(a->members.begin(), a->members.end(), r.drives[i].deviceId) != a->members.end();
    if (!member) return fw.fail(kQdxStatPdWrongAttributes);
  }
  uint64_t room = UINT64_MAX;
  for (const SimSpan &s : ld.spans) {
    const SimArray *a = findArray(fw.c, s.arrayRef);
    if (!a) return fw.fail(kQdxStatInvalidArrayIndex);
    if (!lastOnArray(fw.c, s)) return fw.fail(kQdxStatResourceInUse);
    const uint64_t end = s.start + s.blocks;
    room = std::min(room, a->size > end ? a->size - end : 0);
  }
  const uint64_t grow = room / 100 * r.option + room % 100 * r.option / 100;
  if (grow == 0) return fw.fail(kQdxStatCapacityTooSmall);
  for (SimSpan &s : ld.spans) s.blocks += grow;
  ld.recon = r;
  startOp(ld.ops[kLdOpRecon], grow, fw.sys.clock.now, 0);
  postEvent(fw.sys, fw.c, 80, evLd(ld.props.targetId));
  fw.changed();
}

uint32_t fwCacheAllowedOps(const SimController &c, const SimLd &ld) {
  uint32_t w = 0;
  if (expansionAllowed(c, ld)) w |= kQdxLdAllowExpansion;
  if (mirrorJoinRefusal(c, ld) == kQdxStatOk) w |= kQdxLdAllowJoinMirror;
  return w;
}

}  // namespace hwsim
