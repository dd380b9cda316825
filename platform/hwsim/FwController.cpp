// Controller commands (group 0x01): information and properties, alarm,
// event log, time, patrol read, shutdown and restart, factory defaults,
// cache flush, self check, advanced event capture, personality, term log.
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/hwsim/FwCore.h"
#include "qdx/QdxEvents.h"
#include "qdx/QdxMfcRecords.h"
#include "qdx/QdxSchedules.h"

namespace hwsim {
namespace {

constexpr uint8_t kAlarmAbsent = 0xFF;

void hCtrlInfo(Fw &fw) { fw.ans.out = fwCtrlInfo(fw.sys, fw.c); }

void hPropertiesRead(Fw &fw) { fw.answer(props(fw.c)); }

// A properties write must carry the sequence number of the record it
// replaces; the firmware counts the number up with every change.
void hPropertiesWrite(Fw &fw) {
  VZ_CTLR_PROP p;
  if (!fw.input(&p, sizeof p)) return;
  VZ_CTLR_PROP &cur = props(fw.c);
  if (p.seqNum != cur.seqNum) return fw.fail(kQdxStatSequenceMismatch);
  p.seqNum = static_cast<uint16_t>(cur.seqNum + 1);
  bool alarmChanged = p.alarmEnable != cur.alarmEnable;
  cur = p;
  if (alarmChanged) {
    uint8_t *a = &keptRecord(fw.c, "alarm")[0];
    if (*a != kAlarmAbsent) *a = p.alarmEnable ? 1 : 0;
  }
  postEvent(fw.sys, fw.c, 303, evNone());
  fw.changed();
}

void hAlarmGet(Fw &fw) {
  uint8_t a = keptRecord(fw.c, "alarm")[0];
  if (a == kAlarmAbsent) return fw.fail(kQdxStatComponentAbsent);
  fw.ans.out.assign(1, a);
}

void hAlarmSet(Fw &fw) {
  uint8_t *a = &keptRecord(fw.c, "alarm")[0];
  if (*a == kAlarmAbsent) return fw.fail(kQdxStatComponentAbsent);
  uint8_t state = fw.cmd.opcode == 0x01030200 ? 1 : fw.cmd.opcode == 0x01030300 ? 0 : 2;
  *a = state;
  if (state < 2) {
    props(fw.c).alarmEnable = state;
    postEvent(fw.sys, fw.c, state ? 8 : 7, evNone());
  }
  fw.changed();
}

// ---- event log ----

void hEventInfo(Fw &fw) {
  const SimEventLog &log = fw.c.eventLog;
  VZ_EVT_LOG_INFO info{};
  info.newestSeqNum = log.nextSeq - 1;
  info.oldestSeqNum = log.events.empty() ? log.nextSeq - 1 : log.events.front().seqNum;
  info.clearSeqNum = log.clearSeq;
  info.shutdownSeqNum = log.shutdownSeq;
  info.bootSeqNum = log.bootSeq;
  fw.answer(info);
}

void hEventClear(Fw &fw) {
  SimEventLog &log = fw.c.eventLog;
  log.events.clear();
  log.clearSeq = log.nextSeq - 1;
  postEvent(fw.sys, fw.c, kQdxEvtLogCleared, evNone());
  fw.changed();
}

bool eventPasses(const VZ_EVT_DETAIL &e, uint32_t classLocale) {
  int8_t minClass = static_cast<int8_t>(classLocale >> 24);
  uint16_t locale = static_cast<uint16_t>(classLocale);
  return e.eventClass >= minClass && (e.locale & locale) != 0;
}

void hEventRead(Fw &fw) {
  const SimEventLog &log = fw.c.eventLog;
  uint32_t start = fw.mb32(0);
  uint32_t filter = fw.mb32(4);
  uint32_t newest = log.nextSeq - 1;
  if (log.events.empty() || start > newest) return fw.fail(kQdxStatNotFound);
  size_t room = fw.cmd.transferLength >= 8 ? (fw.cmd.transferLength - 8) / sizeof(VZ_EVT_DETAIL) : 0;
  std::vector<const VZ_EVT_DETAIL *> picked;
  for (const VZ_EVT_DETAIL &e : log.events) {
    if (picked.size() >= room) break;
    if (e.seqNum >= start && eventPasses(e, filter)) picked.push_back(&e);
  }
  fw.ans.out.assign(8 + picked.size() * sizeof(VZ_EVT_DETAIL), 0);
  uint32_t count = static_cast<uint32_t>(picked.size());
  std::memcpy(fw.ans.out.data(), &count, 4);
  for (size_t i = 0; i < picked.size(); ++i)
    std::memcpy(fw.ans.out.data() + 8 + i * sizeof(VZ_EVT_DETAIL), picked[i], sizeof(VZ_EVT_DETAIL));
}

// Number of events from a sequence number on that pass a class/locale word.
void hEventCount(Fw &fw) {
  uint32_t start = fw.mb32(0), filter = fw.mb32(4);
  uint32_t n = 0;
  for (const VZ_EVT_DETAIL &e : fw.c.eventLog.events)
    if (e.seqNum >= start && eventPasses(e, filter)) ++n;
  if (!n) return fw.fail(kQdxStatNotFound);
  fw.answer(n);
}

// ---- time ----

std::tm calendarOf(uint32_t seconds) {
  time_t t = static_cast<time_t>(946684800) + seconds;  // 2000-01-01 UTC
  std::tm tm{};
  gmtime_r(&t, &tm);
  return tm;
}

void hCtrlTimeRead(Fw &fw) {
  std::tm tm = calendarOf(ctrlNow(fw.sys, fw.c));
  QdxCtrlTime ct{};
  ct.year = static_cast<uint16_t>(tm.tm_year + 1900);
  ct.month = static_cast<uint8_t>(tm.tm_mon + 1);
  ct.day = static_cast<uint8_t>(tm.tm_mday);
  ct.hour = static_cast<uint8_t>(tm.tm_hour);
  ct.minute = static_cast<uint8_t>(tm.tm_min);
  ct.second = static_cast<uint8_t>(tm.tm_sec);
  fw.answer(ct);
}

void hCtrlTimeWrite(Fw &fw) {
  QdxCtrlTime ct;
  if (!fw.input(&ct, sizeof ct)) return;
  if (ct.year < 2000 || ct.year > 2099 || ct.month < 1 || ct.month > 12 || ct.day < 1 || ct.day > 31 ||
      ct.hour > 23 || ct.minute > 59 || ct.second > 59)
    return fw.fail(kQdxStatInvalidParameter);
  std::tm tm{};
  tm.tm_year = ct.year - 1900;
  tm.tm_mon = ct.month - 1;
  tm.tm_mday = ct.day;
  tm.tm_hour = ct.hour;
  tm.tm_min = ct.minute;
  tm.tm_sec = ct.second;
  int64_t seconds = static_cast<int64_t>(timegm(&tm)) - 946684800;
  fw.c.timeOffset = static_cast<int32_t>(seconds - static_cast<int64_t>(fw.sys.clock.now));
  char text[32];
  std::snprintf(text, sizeof text, "%02u/%02u/%02u %2u:%02u:%02u", ct.month, ct.day, ct.year % 100, ct.hour,
                ct.minute, ct.second);
  EvtArgs a;
  uint32_t now = ctrlNow(fw.sys, fw.c), up = fw.sys.clock.now - fw.sys.clock.powerOn;
  std::memcpy(a.bytes, &now, 4);
  std::memcpy(a.bytes + 4, &up, 4);
  a.texts = {text, std::to_string(up)};
  postEvent(fw.sys, fw.c, 44, a);
  fw.changed();
}

// ---- patrol read ----

void hPrStatus(Fw &fw) { fw.ans.out = keptRecord(fw.c, "prStatus"); }

bool prEligible(const SimController &c, const SimDrive &d) {
  if (d.state != kQdxPdOnline && d.state != kQdxPdHotSpare) return false;
  if (d.media != 0 && !(props(c).onOffProperties[0] & kQdxPropSsdPatrolRead)) return false;
  return d.powerState == 0;
}

void hPrStart(Fw &fw) {
  if (uint8_t st = fwStartPatrolRead(fw.sys, fw.c)) fw.fail(st);
  fw.changed();
}

void hPrStop(Fw &fw) {
  if (!fw.c.prStarted) return fw.fail(kQdxStatWrongState);
  for (SimDrive &d : fw.c.drives)
    if (d.ops[kPdOpPatrol].active) {
      stopOp(d.ops[kPdOpPatrol]);
      postEvent(fw.sys, fw.c, 445, evPd(fw.c, d));
    }
  fw.c.prStarted = 0;
  fw.c.prPaused = false;
  recordAs<QdxPrStatus>(fw.c, "prStatus")->state = 0;
  fw.changed();
}

// Mailbox byte 0: 0 suspends, 1 resumes.
void hPrSuspendResume(Fw &fw) {
  if (!fw.c.prStarted) return fw.fail(kQdxStatWrongState);
  bool resume = fw.mb(0) == 1;
  if (resume != fw.c.prPaused) return fw.fail(kQdxStatWrongState);
  fw.c.prPaused = !resume;
  for (SimDrive &d : fw.c.drives)
    if (d.ops[kPdOpPatrol].active) {
      d.ops[kPdOpPatrol].paused = !resume;
      d.ops[kPdOpPatrol].lastTick = fw.sys.clock.now;
    }
  postEvent(fw.sys, fw.c, resume ? 38 : 36, evNone());
  fw.changed();
}

// ---- shutdown, restart, factory defaults ----

void bootController(Fw &fw) {
  SimController &c = fw.c;
  QdxCtrlInfo &ci = ctrlInfo(c);
  // Images flashed without activation become the running ones.
  if (ci.pendingImageCount) {
    uint32_t n = std::min<uint32_t>(ci.pendingImageCount, 8);
    for (uint32_t i = 0; i < n; ++i) {
      const QdxImageComponent &p = ci.pendingImages[i];
      bool replaced = false;
      for (uint32_t k = 0; k < ci.imageComponentCount && k < 8; ++k)
        if (!std::strncmp(ci.imageComponents[k].name, p.name, sizeof p.name)) {
          ci.imageComponents[k] = p;
          replaced = true;
        }
      if (!replaced && ci.imageComponentCount < 8) ci.imageComponents[ci.imageComponentCount++] = p;
    }
    ci.pendingImageCount = 0;
    std::memset(ci.pendingImages, 0, sizeof ci.pendingImages);
  }
  // Link configurations chosen since the last start take effect now.
  Bytes &links = keptRecord(c, "linkConfig");
  for (size_t g = 0; g < 8; ++g)
    if (links[31 + g] != 0xFF && (links[4] & 0x07) != 0) {
      links[15 + g] = links[31 + g];
      links[31 + g] = 0xFF;
    }
  // A reset ends initialisations; other operations resume where they were.
  for (SimLd &l : c.lds)
    if (l.ops[kLdOpInit].active) {
      stopOp(l.ops[kLdOpInit]);
      postEvent(fw.sys, c, 522, evLd(l.props.targetId));
    }
  // Profiles and lane speeds chosen since the last start take effect now.
  fwApplyAtStart(fw.sys, c);
  fw.sys.clock.powerOn = fw.sys.clock.now;
  c.eventLog.bootSeq = c.eventLog.nextSeq;
  EvtArgs init;
  std::memcpy(init.bytes, &ci.pciVendorId, 8);
  init.texts = {std::to_string(ci.pciDeviceId), std::to_string(ci.pciVendorId),
                std::to_string(ci.pciSubDeviceId), std::to_string(ci.pciSubVendorId)};
  postEvent(fw.sys, c, 0, init);
  std::string version;
  for (uint32_t k = 0; k < ci.imageComponentCount && k < 8; ++k)
    if (!std::strncmp(ci.imageComponents[k].name, "APP", 3))
      version.assign(ci.imageComponents[k].version, strnlen(ci.imageComponents[k].version, 32));
  postEvent(fw.sys, c, 1, evText(version));
}

// Mailbox byte 0 non-zero: shut down (flush, mark a clean shutdown);
// byte 1 = 1: restart the controller.
void hShutdownRestart(Fw &fw) {
  bool shutdown = fw.mb(0) != 0, restart = fw.mb(1) == 1;
  if (!shutdown && !restart) return fw.fail(kQdxStatInvalidParameter);
  if (restart && (props(fw.c).onOffProperties[1] & kQdxPropDisableOnlineCtrlReset))
    return fw.fail(kQdxStatOnlineResetNotPossible);
  if (shutdown) {
    postEvent(fw.sys, fw.c, 42, evNone());
    fw.c.eventLog.shutdownSeq = fw.c.eventLog.nextSeq - 1;
  }
  if (restart) {
    postEvent(fw.sys, fw.c, 451, evNone());
    bootController(fw);
    postEvent(fw.sys, fw.c, 452, evNone());
  }
  fw.changed();
}

void hFactoryDefaults(Fw &fw) {
  VZ_CTLR_PROP &p = props(fw.c);
  const Bytes &saved = keptRecord(fw.c, "defaultProperties");
  VZ_CTLR_PROP d{};
  if (std::any_of(saved.begin(), saved.end(), [](uint8_t b) { return b != 0; })) {
    std::memcpy(&d, saved.data(), sizeof d);
  } else {
    d.predFailPollInterval = 300;
    d.rebuildRate = d.patrolReadRate = d.bgiRate = d.ccRate = d.reconRate = 30;
    d.cacheFlushInterval = 4;
    d.spinupDriveCount = 4;
    d.spinupDelay = 2;
    d.coercionMode = recordAs<QdxMfcDefaults>(fw.c, "mfcDefaults")->coercionMode;
    d.alarmEnable = 1;
    d.eccBucketSize = 15;
    d.eccBucketLeakRate = 1440;
    d.spinDownTime = 30;
  }
  d.seqNum = static_cast<uint16_t>(p.seqNum + 1);
  p = d;
  uint8_t *a = &keptRecord(fw.c, "alarm")[0];
  if (*a != kAlarmAbsent) *a = 1;
  postEvent(fw.sys, fw.c, 16, evNone());
  fw.changed();
}

// The SAS address of the manufacturing defaults: mailbox word 0 high,
// word 1 low half.
void hSetSasAddress(Fw &fw) {
  QdxMfcDefaults *m = recordAs<QdxMfcDefaults>(fw.c, "mfcDefaults");
  m->sasAddressHigh = fw.mb32(0);
  m->sasAddressLow = fw.mb32(4);
  fw.c.sasAddress = (static_cast<uint64_t>(m->sasAddressHigh) << 32) | m->sasAddressLow;
  fw.changed();
}

// Mailbox bytes 0-3: the time the host grants the check, in seconds.
void hSelfCheck(Fw &fw) {
  uint32_t seconds = fw.mb32(0);
  postEvent(fw.sys, fw.c, seconds >= 30 ? 217 : 230, evNone());
  fw.changed();
}

void hCtrlEntryList(Fw &fw) {
  // The controller keeps no entries of this list: the head alone.
  fw.ans.out.assign(8, 0);
}

// ---- advanced event capture (record "aecSettings") ----

struct AecSettings {
  uint8_t enabled;
  uint8_t started;
  uint8_t mode;
  uint8_t reserved3;
  uint32_t toCapture;
  uint32_t captured;
  uint32_t segments;
  uint32_t hostMask;
  uint32_t fwMask;
  uint8_t reserved24[16];
};
static_assert(sizeof(AecSettings) == 40);

// Mailbox word 0: 0 disable, 1 stop, 2 start (word 1 events), 3 mode
// (word 1), 4 set and 5 clear filter bits (word 2).
void hAecControl(Fw &fw) {
  AecSettings *a = recordAs<AecSettings>(fw.c, "aecSettings");
  switch (fw.mb32(0)) {
    case 0: a->enabled = 0; a->started = 0; break;
    case 1: a->started = 0; break;
    case 2: a->enabled = 1; a->started = 1; a->toCapture = fw.mb32(4); a->captured = 0; break;
    case 3: a->mode = static_cast<uint8_t>(fw.mb32(4)); break;
    case 4: a->fwMask |= fw.mb32(8); break;
    case 5: a->fwMask &= ~fw.mb32(8); break;
    default: return fw.fail(kQdxStatInvalidParameter);
  }
  fw.changed();
}

void hAecRead(Fw &fw) {
  const AecSettings *a = recordAs<AecSettings>(fw.c, "aecSettings");
  if (a->started) return fw.fail(kQdxStatAecNotStopped);
  // Nothing was captured: the chunk is empty.
  fw.ans.out.assign(std::min<uint32_t>(fw.cmd.transferLength, 32768), 0);
}

// ---- personality and high availability ----

void hSetHaType(Fw &fw) {
  keptRecord(fw.c, "haType")[0] = fw.mb(0);
  fw.changed();
}

// ---- term log (record "termLog": 0 off, 1 on, 2 off for this boot) ----

void hTermLogRead(Fw &fw) { fw.ans.out.assign(1, keptRecord(fw.c, "termLog")[0]); }

void hTermLogSet(Fw &fw) {
  uint8_t v = fw.cmd.opcode == 0x010A0300 ? 1 : fw.cmd.opcode == 0x010A0400 ? 2 : 0;
  keptRecord(fw.c, "termLog")[0] = v;
  fw.changed();
}

// The term log's text (TTY history): read in chunks of at most 1016
// bytes from a byte offset (mailbox word 0), and cleared. Mailbox word 1 =
// 1 or 2 reads it as a dequeue log instead: a 192-byte header (base length
// at 20, unit length at 24, unit count at 28), then the data it announces:
// a 64-byte head and the text in 512-byte units.
constexpr size_t kTermLogChunkText = 1016;
constexpr size_t kDequeueHeader = 192;
constexpr uint32_t kDequeueBase = 64, kDequeueUnit = 512;

Bytes dequeueLog(const std::string &log, bool header) {
  const size_t text = std::min<size_t>(log.size(), 255 * kDequeueUnit);
  const uint8_t units = static_cast<uint8_t>((text + kDequeueUnit - 1) / kDequeueUnit);
  const uint32_t length = static_cast<uint32_t>(text);
  Bytes out(header ? kDequeueHeader : kDequeueBase + static_cast<size_t>(units) * kDequeueUnit, 0);
  std::memcpy(out.data(), "TLDQ", 4);
  std::memcpy(out.data() + (header ? 32 : 4), &length, 4);
  if (header) {
    std::memcpy(out.data() + 20, &kDequeueBase, 4);
    std::memcpy(out.data() + 24, &kDequeueUnit, 4);
    out[28] = units;
  } else if (text) {
    std::memcpy(out.data() + kDequeueBase, log.data(), text);
  }
  return out;
}

void hTermLogChunk(Fw &fw) {
  const uint32_t part = fw.mb32(4);
  if (part == 1 || part == 2) {
    Bytes out = dequeueLog(fw.c.termLogText, part == 1);
    if (out.size() > fw.cmd.transferLength) out.resize(fw.cmd.transferLength);
    fw.ans.out = out;
    return;
  }
  const std::string &log = fw.c.termLogText;
  size_t offset = fw.mb32(0);
  size_t room = fw.cmd.transferLength > 8 ? fw.cmd.transferLength - 8 : 0;
  size_t count = offset < log.size() ? std::min({log.size() - offset, kTermLogChunkText, room}) : 0;
  fw.ans.out.assign(std::max<size_t>(fw.cmd.transferLength, 8), 0);
  uint32_t n = static_cast<uint32_t>(count);
  std::memcpy(fw.ans.out.data() + 4, &n, 4);
  if (count) std::memcpy(fw.ans.out.data() + 8, log.data() + offset, count);
}

void hTermLogClear(Fw &fw) {
  fw.c.termLogText.clear();
  fw.changed();
}

// The controller's power figures (record "powerInfo"; milliwatts at 16).
void hPowerInfo(Fw &fw) { fw.ans.out = keptRecord(fw.c, "powerInfo"); }

// Firmware debug request: type (bytes 4-5) up to 128, option (byte 6) up
// to 4; the last accepted request is kept.
void hFwDebug(Fw &fw) {
  Bytes &rec = keptRecord(fw.c, "fwDebug");
  if (fw.cmd.in.size() < rec.size()) return fw.fail(kQdxStatInvalidParameter);
  uint16_t type = static_cast<uint16_t>(fw.cmd.in[4] | (fw.cmd.in[5] << 8));
  if (type > 128 || fw.cmd.in[6] > 4) return fw.fail(kQdxStatInvalidParameter);
  std::copy(fw.cmd.in.begin(), fw.cmd.in.begin() + static_cast<long>(rec.size()), rec.begin());
  fw.changed();
}

// Queue depths of the PCI functions (record "vfQueueDepth": u16 minimum at
// 0, u16 maximum at 2, u16 function count at 4 (at most 64), u16 depth of
// all functions at 6, then one u16 depth per function from 8). A request
// carries u16 minimum, maximum, function and depth; function 255 names no
// particular function (a write then sets every function).
constexpr size_t kVfQdFunctions = 64;
constexpr uint16_t kVfQdAnyFunction = 255;

uint16_t get16(const Bytes &b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
void put16(Bytes &b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The record offset of a function's depth; 0 for a function the
// controller does not have.
size_t vfQdSlot(const Bytes &rec, uint16_t function) {
  if (function == kVfQdAnyFunction) return 6;
  const size_t count = std::min<size_t>(get16(rec, 4), kVfQdFunctions);
  return function < count ? 8 + 2 * static_cast<size_t>(function) : 0;
}

void hVfQueueDepthRead(Fw &fw) {
  const Bytes &rec = keptRecord(fw.c, "vfQueueDepth");
  if (fw.cmd.in.size() < 8 || fw.cmd.transferLength < 8) return fw.fail(kQdxStatInvalidParameter);
  const uint16_t function = get16(fw.cmd.in, 4);
  const size_t slot = vfQdSlot(rec, function);
  if (slot == 0) return fw.fail(kQdxStatInvalidParameter);
  Bytes out(8, 0);
  put16(out, 0, get16(rec, 0));
  put16(out, 2, get16(rec, 2));
  put16(out, 4, function);
  put16(out, 6, get16(rec, slot));
  fw.ans.out = out;
}

void hVfQueueDepthWrite(Fw &fw) {
  Bytes &rec = keptRecord(fw.c, "vfQueueDepth");
  if (fw.cmd.in.size() < 8) return fw.fail(kQdxStatInvalidParameter);
  const uint16_t function = get16(fw.cmd.in, 4), depth = get16(fw.cmd.in, 6);
  const size_t slot = vfQdSlot(rec, function);
  if (slot == 0 || depth < get16(rec, 0) || depth > get16(rec, 2)) return fw.fail(kQdxStatInvalidParameter);
  put16(rec, slot, depth);
  if (function == kVfQdAnyFunction) {
    const size_t count = std::min<size_t>(get16(rec, 4), kVfQdFunctions);
    for (size_t f = 0; f < count; ++f) put16(rec, 8 + 2 * f, depth);
  }
  fw.changed();
}

// Maintenance mode (mailbox byte 0: 0 normal, 1 no devices), shown in
// bits 3-4 of the controller information's status byte 1529; only on a
// controller that announces it (byte 1959 bit 5).
void hMaintenanceMode(Fw &fw) {
  QdxCtrlInfo &ci = ctrlInfo(fw.c);
  if (!(ci.adapterOperations2[3] & 0x20)) return fw.fail(kQdxStatNotSupportedNow);
  if (fw.mb(0) > 1) return fw.fail(kQdxStatInvalidParameter);
  ci.status[1] = static_cast<uint8_t>((ci.status[1] & ~0x18) | (fw.mb(0) << 3));
  fw.changed();
}

// Commands of the vocabulary whose effect on the controller no
// description gives: refused as not supported at this time.
void hNotSupported(Fw &fw) { fw.fail(kQdxStatNotSupportedNow); }

const FwOpcodeRows kRows = {
    {0x01010000, hCtrlInfo},        {0x01020100, hPropertiesRead},  {0x01020200, hPropertiesWrite},
    {0x01030100, hAlarmGet},        {0x01030200, hAlarmSet},        {0x01030300, hAlarmSet},
    {0x01030400, hAlarmSet},        {0x01030500, hNotSupported},    {0x01040100, hEventInfo},
    {0x01040200, hEventClear},      {0x01040300, hEventRead},       {0x01040400, hEventCount},
    {0x01040500, hNotSupported},    {0x01050000, hShutdownRestart}, {0x01070100, hPrStatus},
    {0x01070400, hPrStart},         {0x01070500, hPrStop},          {0x01070600, hPrSuspendResume},
    {0x01080101, hCtrlTimeRead},    {0x01080102, hCtrlTimeWrite},
    {0x01090100, hTermLogClear},    {0x01090200, hTermLogChunk},
    {0x010A0100, hTermLogRead},     {0x010A0200, hTermLogSet},      {0x010A0300, hTermLogSet},
    {0x010A0400, hTermLogSet},      {0x010C0300, hNotSupported},
    {0x010C0400, hNotSupported},    {0x010D0000, hFactoryDefaults},
    {0x010E0101, hNotSupported},    {0x010E0103, hNotSupported},    {0x010E0204, hSetSasAddress},
    {0x010E0384, hNotSupported},    {0x010E0385, hNotSupported},    {0x010F0800, hNotSupported},
    {0x01120100, hSelfCheck},       {0x01120200, hNotSupported},
    {0x01120400, hCtrlEntryList},   {0x01120500, hNotSupported},
    {0x01170300, hPowerInfo},
    {0x01180100, hAecControl},      {0x01180200, hAecRead},
    {0x01190300, hVfQueueDepthRead}, {0x01190400, hVfQueueDepthWrite},
    {0x01190500, hFwDebug},         {0x011A0200, hSetHaType},       {0x011B0100, hMaintenanceMode},
    // Manufacturing and private commands of the vocabulary that no Part
    // describes further.
    {0x010DE100, hNotSupported},    {0x010E0182, hNotSupported},    {0x010E0382, hNotSupported},
    {0x010E0383, hNotSupported},    {0x010E0482, hNotSupported},    {0x010E8482, hNotSupported},
    {0x010E8483, hNotSupported},    {0x010E8486, hNotSupported},
};

}  // namespace

[[nodiscard]] uint8_t fwStartPatrolRead(SimSystemState &sys, SimController &c) {
  const QdxPrProperties *pr = recordAs<QdxPrProperties>(c, "prProperties");
  const QdxPrPropertiesCompact *compact = recordAs<QdxPrPropertiesCompact>(c, "prPropertiesCompact");
  if ((supports256Lds(c) ? compact->mode : pr->mode) == 2) return kQdxStatPatrolReadDisabled;
  QdxPrStatus *st = recordAs<QdxPrStatus>(c, "prStatus");
  if (c.prStarted) return kQdxStatResourceInUse;
  std::vector<SimDrive *> drives;
  for (SimDrive &d : c.drives)
    if (prEligible(c, d)) drives.push_back(&d);
  if (drives.empty()) {
    postEvent(sys, c, 292, evNone());
    return kQdxStatNoPdsForPatrolRead;
  }
  for (SimDrive *d : drives) startOp(d->ops[kPdOpPatrol], coercedBlocks(c, *d), sys.clock.now);
  c.prStarted = sys.clock.now;
  c.prPaused = false;
  st->state = 2;
  st->numPdsDone = 0;
  postEvent(sys, c, 39, evNone());
  return kQdxStatOk;
}

}  // namespace hwsim
