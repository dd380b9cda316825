#include "platform/hwsim/QzDriver.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "cml/CmlDriver.h"
#include "platform/hwsim/HostMemory.h"
#include "platform/hwsim/QzArvo.h"
#include "platform/hwsim/QzAta.h"
#include "platform/hwsim/QzParams.h"
#include "platform/hwsim/QzScsi.h"
#include "platform/hwsim/QzUnits.h"
#include "platform/hwsim/SimHooks.h"

namespace hwsim {

using nlohmann::json;

namespace {

// Data a driver request may carry: the largest firmware image piece or
// parameter is far below it.
constexpr uint32_t kMaxData = 1u << 20;

std::string hexText(uint64_t v) {
  char b[24];
  std::snprintf(b, sizeof b, "0x%llX", static_cast<unsigned long long>(v));
  return b;
}

}  // namespace

bool qzHookMatches(const json &h, const QzRequest &rq) {
  static const char *const keys[] = {"qzControl", "qzRequest", "qzOpcode", "qzParam", "qzScsi", "qzAta"};
  bool any = false;
  uint64_t v = 0;
  for (const char *k : keys) {
    if (!h.contains(k)) continue;
    any = true;
    const json &x = h[k];
    if (!std::strcmp(k, "qzParam")) {
      if (!x.is_string() || x.get<std::string>() != rq.param) return false;
      continue;
    }
    if (!hookNumber(x, &v)) return false;
    if (!std::strcmp(k, "qzControl") && (rq.arvo || v != rq.code)) return false;
    if (!std::strcmp(k, "qzRequest") && (!rq.arvo || v != rq.code)) return false;
    if (!std::strcmp(k, "qzOpcode") && static_cast<int>(v) != rq.opcode) return false;
    if (!std::strcmp(k, "qzScsi") && static_cast<int>(v) != rq.scsi) return false;
    if (!std::strcmp(k, "qzAta") && static_cast<int>(v) != rq.ata) return false;
  }
  if (!any) return false;
  return !h.contains("qz") || (hookNumber(h["qz"], &v) && static_cast<int>(v) == rq.controller);
}

namespace {

json journalEntry(const QzRequest &rq) {
  json e = {{"kind", "qz"}, {"controller", rq.controller}};
  e[rq.arvo ? "request" : "control"] = hexText(rq.code);
  if (rq.opcode >= 0) e["opcode"] = hexText(static_cast<uint64_t>(rq.opcode));
  if (!rq.param.empty()) e["param"] = rq.param;
  if (rq.scsi >= 0) e["scsi"] = hexText(static_cast<uint64_t>(rq.scsi));
  if (rq.ata >= 0) e["ata"] = hexText(static_cast<uint64_t>(rq.ata));
  return e;
}

// A firmware failure as the packet reports it.
struct FwFail {
  uint16_t code = 0;
  std::string description;
  std::string errorText;
};

void failPacket(CmlFirmwarePacket *p, const FwFail &f) {
  p->status = 1;
  p->errorCode = f.code;
  p->errorFlags = 0;
  p->severity = 1;
  std::memset(p->description, 0, sizeof p->description);
  size_t n = std::min(f.description.size(), sizeof p->description - 2);
  std::memcpy(p->description, f.description.data(), n);
  size_t room = sizeof p->description - n - 2;
  std::memcpy(p->description + n + 1, f.errorText.data(), std::min(f.errorText.size(), room));
}

// A status hook for this request: fills the answer it asks for; true when
// the request ends with it.
[[nodiscard]] bool applyHook(SimSystemState &sys, const QzRequest &rq, int *rc, uint32_t *driverStatus, FwFail *fail,
                             bool *failed, bool *changed) {
  json h;
  if (!takeStatusHook(sys, [&](const json &x) { return qzHookMatches(x, rq); }, &h, changed)) return false;
  uint64_t v = 0;
  if (h.contains("errno")) {
    *rc = -hookErrno(h["errno"]);
    return true;
  }
  if (h.contains("driverStatus") && hookNumber(h["driverStatus"], &v)) {
    *driverStatus = static_cast<uint32_t>(v);
    return true;
  }
  if (h.contains("fwError") && hookNumber(h["fwError"], &v)) {
    *failed = true;
    fail->code = static_cast<uint16_t>(v);
    fail->description = h.value("fwText", std::string());
    fail->errorText = h.value("fwErrorText", std::string());
    return true;
  }
  return false;
}

bool lockExpired(const SimSystemState &sys, const QzLock &l) {
  if (!l.holder) return true;
  if (l.until && sys.clock.now >= l.until) return true;
  return kill(l.holder, 0) != 0 && errno == ESRCH;
}

uint32_t lockUntil(const SimSystemState &sys, uint64_t ms) {
  uint64_t until = sys.clock.now + std::max<uint64_t>(1, (ms + 999) / 1000);
  return static_cast<uint32_t>(std::min<uint64_t>(until, 0xFFFFFFFFu));
}

// ---- Besk ----

void putEvent(const QzEvent &e, CmlEvent *out) {
  std::memset(out, 0, sizeof *out);
  out->sequence = e.sequence;
  out->time = static_cast<uint32_t>(qzFirmwareTime(e.time));
  out->code = e.code;
  out->severity = e.severity;
  out->byte11 = e.byte11;
  out->byte12 = e.byte12;
  out->byte13 = e.byte13;
  // The parameter, then the description, both NUL-terminated in the area.
  size_t p = std::min(e.param.size(), sizeof out->text - 2);
  std::memcpy(out->text, e.param.data(), p);
  size_t d = std::min(e.description.size(), sizeof out->text - p - 2);
  std::memcpy(out->text + p + 1, e.description.data(), d);
}

// Control codes 0x102 to 0x105: 0 with the event, or a driver status.
uint32_t eventRequest(const QzController &c, uint32_t code, uint32_t sequence, CmlEvent *out) {
  const std::deque<QzEvent> &log = c.events.events;
  if (log.empty()) return kCmlDrvNoMoreEvents;
  uint64_t want = 0;
  switch (code) {
    case kCmlCtlFirstEvent: want = log.front().sequence; break;
    case kCmlCtlLastEvent: want = log.back().sequence; break;
    case kCmlCtlNextEvent: want = uint64_t{sequence} + 1; break;
    default: want = sequence ? sequence - 1 : 0; break;
  }
  for (const QzEvent &e : log)
    if (e.sequence == want) {
      putEvent(e, out);
      return 0;
    }
  // An event the log no longer holds was overwritten by newer ones.
  if (want >= 1 && want < log.front().sequence) return kCmlDrvEventsClobbered;
  return kCmlDrvNoMoreEvents;
}

// The size byte of a data-carrying command: its scatter-gather offset plus
// one scatter-gather entry of either width.
bool sizeByteFits(const CmlFirmwarePacket &p) {
  unsigned offset = p.opcode >> 5;
  return p.commandSize == offset + 2 || p.commandSize == offset + 3;
}

// The drive SCSI pass-through shares opcode 0x11 with the ATA one; its
// size byte (0x43 and up) tells them apart.
bool isDriveScsi(const CmlFirmwarePacket &p) {
  return (p.opcode == kCmlOpAta && p.commandSize == 0x43) || p.opcode == 0xF1;
}

struct BeskCommand {
  SimSystemState &sys;
  QzController &c;
  int32_t client;
  CmlFirmwarePacket &packet;
  Bytes &data;
  bool *changed;
  FwFail fail;
  bool failed = false;
  const QzRequest *request = nullptr;

  void refuse(uint16_t code, std::string description) {
    failed = true;
    fail.code = code;
    fail.description = std::move(description);
  }

  // 0x403/61 on generation 10: the configuration lock in firmware.
  void lockParam(uint32_t value) {
    QzLock &l = c.lock;
    const bool mine = l.holder == client;
    if (value) {
      if (!mine && !lockExpired(sys, l)) return refuse(0x0133, "configuration lock held by another client");
      l.holder = client;
      l.until = lockUntil(sys, uint64_t{value} * 10);
    } else {
      if (!l.holder || lockExpired(sys, l)) return refuse(0x0131, "configuration lock not held");
      if (!mine) return refuse(0x0133, "configuration lock held by another client");
      l = QzLock{};
    }
    *changed = true;
  }

  // 0x5B: a message the host posts into the event log: code at 22,
  // severity at 25, then two texts in the description area at 26 (the
  // event's parameter and its description).
  void postMessage() {
    if (packet.count != 1 || data.size() < 128) return refuse(0x01D1, "one message record expected");
    uint16_t code = 0;
    std::memcpy(&code, data.data() + 22, 2);
    const char *area = reinterpret_cast<const char *>(data.data()) + 26;
    const size_t n = strnlen(area, 98);
    std::string first(area, n), second;
    if (n + 1 < 98) second.assign(area + n + 1, strnlen(area + n + 1, 98 - n - 1));
    qzPostEvent(sys, c, code, data[25], first, second);
    *changed = true;
  }

  // The battery: 0x1E actions (1 starts the capacity test, which ends on
  // the simulated clock), 0x1F the module's control command. Both need an
  // enabled module; the actions a battery in it.
  void bbu() {
    settleBatteryTest();
    const uint32_t word = static_cast<uint32_t>(qzStoredNumber(c.params, 0x8006, 2));
    if (!c.bbu || !(word & 0x80000000u)) return refuse(0x0170, "no battery backup unit");
    if (!qzStoredNumber(c.params, 0x8006, 64)) return refuse(0x0171, "battery backup unit disabled");
    if (packet.opcode == kCmlOpBbuControl) return;
    if (!(word & 0x40000000u)) return refuse(0x0172, "no battery in the battery backup unit");
    if (packet.count != 1) return refuse(0x0101, "battery action " + std::to_string(packet.count));
    if (c.bbuTestEnds) return refuse(0x0173, "battery test already running");
    c.bbuTestEnds = sys.clock.now + kBatteryTestSeconds;
    *changed = true;
  }
  static constexpr uint32_t kBatteryTestSeconds = 3600;

  // A finished capacity test leaves its date (the clock's day) behind.
  void settleBatteryTest() {
    if (!c.bbuTestEnds || sys.clock.now < c.bbuTestEnds) return;
    const time_t at = static_cast<time_t>(qzFirmwareTime(c.bbuTestEnds));
    struct tm day {};
    gmtime_r(&at, &day);
    // The parameter's 12 bytes: "YYYY-MM-DD", NUL-padded (a 32-bit clock
    // ends in the year 2136, so the date always has its ten characters).
    char text[12] = {};
    if (std::strftime(text, sizeof text, "%Y-%m-%d", &day) == 0) std::memset(text, 0, sizeof text);
    qzStore(c.params, 0x8006, 9, Bytes(text, text + sizeof text));
    c.bbuTestEnds = 0;
    *changed = true;
  }

  // The performance monitor (9/4 on): every second each drive's command
  // samples (0x100/2, the last N of the configuration 9/5 kept), both
  // latency records (3, 4: a command count at 0 and a first histogram
  // bucket at 16), its first extended counter (7) grow by one command;
  // every minute one long command joins the first list (5, at most M).
  // Clears written by the host start the records from zero again.
  void accruePerf() {
    const bool on = qzStoredNumber(c.params, 9, 4) != 0;
    const uint32_t now = sys.clock.now;
    if (!on || now <= c.perfTick) return;
    Bytes config(28, 0);
    if (const Bytes *b = qzStored(c.params, 9, 5)) std::copy_n(b->begin(), std::min<size_t>(28, b->size()), config.begin());
    auto u16 = [&](size_t at) { return static_cast<uint32_t>(config[at] | config[at + 1] << 8); };
    const uint32_t n = std::min<uint32_t>(u16(12), 1000), m = std::min<uint32_t>(u16(14), 1000);
    const uint32_t tick = static_cast<uint32_t>(config[16] | config[17] << 8 | config[18] << 16 | config[19] << 24);
    const uint32_t k = tick ? 1000000000u / tick : 0;
    const uint32_t from = std::max(c.perfTick, now >= 1000 ? now - 1000 : 0u);
    auto add32 = [](Bytes &b, size_t at, uint32_t v) {
      uint32_t x = 0;
      std::memcpy(&x, b.data() + at, 4);
      x += v;
      std::memcpy(b.data() + at, &x, 4);
    };
    auto put32 = [](Bytes &b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
    for (QzDrive &d : c.drives) {
      if (!d.present) continue;
      Bytes samples = qzStored(d.params, 0x100, 2) ? *qzStored(d.params, 0x100, 2) : Bytes();
      Bytes times = qzStored(d.params, 0x100, 5) ? *qzStored(d.params, 0x100, 5) : Bytes();
      times.resize(size_t{m} * 40, 0);
      for (uint32_t t = from + 1; t <= now; ++t) {
        Bytes s(24, 0);
        s[0] = 1;
        s[6] = 8;
        put32(s, 8, 4096);
        put32(s, 12, t * k);
        put32(s, 16, t * k + k / 100);
        samples.insert(samples.end(), s.begin(), s.end());
        if (t % 60 == 0) {
          size_t used = 0;
          while (used < m && times[used * 40]) ++used;
          if (used < m) put32(times, used * 40, t), put32(times, used * 40 + 4, 1500);
        }
      }
      const size_t keep = size_t{n} * 24;
      if (samples.size() > keep) samples.erase(samples.begin(), samples.end() - static_cast<long>(keep));
      qzStore(d.params, 0x100, 2, samples);
      qzStore(d.params, 0x100, 5, times);
      const uint32_t seconds = now - from;
      for (uint16_t p : {3, 4}) {
        Bytes h = qzStored(d.params, 0x100, p) ? *qzStored(d.params, 0x100, p) : Bytes();
        h.resize(168, 0);
        add32(h, 0, seconds);
        add32(h, 16, seconds);
        qzStore(d.params, 0x100, p, h);
      }
      Bytes ext = qzStored(d.params, 0x100, 7) ? *qzStored(d.params, 0x100, 7) : Bytes();
      ext.resize(4, 0);
      add32(ext, 0, seconds);
      qzStore(d.params, 0x100, 7, ext);
    }
    c.perfTick = now;
    *changed = true;
  }

  void param(bool set) {
    settleBatteryTest();
    accruePerf();
    if (!sizeByteFits(packet)) return refuse(0x0103, "command size does not fit the opcode");
    if (packet.count != 1 || data.size() < sizeof(CmlParamRecord))
      return refuse(0x01D1, "one parameter record expected");
    CmlParamRecord rec;
    std::memcpy(&rec, data.data(), sizeof rec);
    if (data.size() != sizeof rec + rec.size) return refuse(0x0103, "data length does not match the record");
    QzParamRequest rq{rec.table, rec.param, rec.size, 0};
    const std::string name = qzParamName(c.family, rec.table, rec.param);
    if (!set) {
      Bytes value;
      if (uint16_t err = qzGetParam(c, rq, &value)) return refuse(err, name);
      applyPatchesWhere(sys, [&](const json &p) { return qzHookMatches(p, *request); }, &value);
      std::copy(value.begin(), value.end(), data.begin() + sizeof rec);
      return;
    }
    Bytes value(data.begin() + sizeof rec, data.end());
    if (uint16_t err = qzSetParam(c, rq, value)) return refuse(err, name);
    *changed = true;
    // The monitor counts from the moment it is switched on.
    if ((rec.table & 0x7FFF) == 9 && rec.param == 4) c.perfTick = sys.clock.now;
    if ((rec.table & 0x7FFF) == 0x403 && rec.param == 61 && qzGeneration(c) == 10) {
      uint32_t v = 0;
      std::memcpy(&v, value.data(), std::min<size_t>(4, value.size()));
      lockParam(v);
    }
  }

  // 0x56: one piece of a firmware image; the header's size field says
  // how many bytes make the image. Until they are all there the firmware
  // answers that it expects the next buffer.
  void download() {
    if (!sizeByteFits(packet)) return refuse(0x0103, "command size does not fit the opcode");
    if (data.empty()) return refuse(0x0100, "empty image buffer");
    QzImage &img = c.image;
    if (img.complete || img.received == 0) {
      img = QzImage{};
      if (data.size() < 64) return refuse(0x0235, "image header incomplete");
      img.header.assign(data.begin(), data.begin() + 64);
      std::memcpy(&img.expected, data.data() + 4, 4);
      uint32_t magic = 0;
      std::memcpy(&magic, data.data() + 28, 4);
      if (magic != 0xBADDECAF) return refuse(0x0233, "no image signature");
    }
    *changed = true;
    if (uint64_t{img.received} + data.size() > img.expected) {
      img = QzImage{};
      return refuse(0x0235, "more data than the image header announces");
    }
    img.received += static_cast<uint32_t>(data.size());
    if (img.received < img.expected) return refuse(0x0231, "next image buffer expected");
    img.complete = true;
  }

  // 0x10: a SCSI command to a unit or an enclosure. Its command area holds
  // the unit at 129, the LUN in the top four bits of the words at 130 and
  // 134, and the CDB at 136.
  void scsi() {
    const uint8_t *area = &packet.opcode;
    const uint8_t unit = area[1];
    const uint8_t lun = static_cast<uint8_t>((area[3] >> 4) | (area[7] >> 4) << 4);
    QzScsiAnswer a;
    qzScsiCommand(sys, c, unit, lun, area + 8, &data, &a);
    if (a.changed) *changed = true;
    if (a.status) {
      failed = true;
      fail.code = a.fwError;
      fail.description = a.detail;
      scsiStatus = a.status;
      sense = a.sense;
    } else if (a.fwError) {
      refuse(a.fwError, a.detail);
    } else if (request) {
      applyPatchesWhere(sys, [&](const json &p) { return qzHookMatches(p, *request); }, &data);
    }
  }
  uint8_t scsiStatus = 0;
  Bytes sense{};

  void unitCommand() {
    std::string detail;
    uint16_t err = 0;
    switch (packet.opcode) {
      case kCmlOpCreateUnit: err = qzCreateUnit(c, &packet, data, &detail, changed); break;
      case kCmlOpDeleteUnit: err = qzDeleteUnit(c, &packet, &detail, changed); break;
      case kCmlOpVerify: err = qzVerifyUnit(c, &packet, &detail, changed); break;
      case kCmlOpReplaceMember: err = qzReplaceMember(c, &packet, &detail, changed); break;
      case kCmlOpRebuild: err = qzRebuildUnit(sys, c, &packet, &detail, changed); break;
      case kCmlOpPortCommand: err = qzPortCommand(sys, c, &packet, &detail, changed); break;
      case kCmlOpPortScan: err = qzPortScan(c, &packet, &detail, changed); break;
      case kCmlOpImportPorts: err = qzImportPorts(c, &packet, &detail, changed); break;
      default: err = qzUnitChange(c, &packet, data, &detail, changed); break;
    }
    if (err) refuse(err, detail);
  }

  // 0x11 and 0xB1: an ATA command to the SATA drive on a port.
  void ata() {
    std::string detail;
    if (uint16_t err = qzAtaCommand(c, &packet, &data, &detail)) refuse(err, detail);
  }

  // 0x11 with a size byte of 0x43 and 0xF1: a SCSI command to the drive on
  // a port (generations 8 and 10); the port at 131, the time-out code at
  // 133, the direction at 134 and the CDB from 140.
  void driveScsi() {
    const int g = qzGeneration(c);
    if (g != 8 && g != 10) return refuse(0x0101, "opcode " + hexText(packet.opcode));
    const uint8_t direction = static_cast<uint8_t>(packet.count);
    if (!(direction & 0x80) || direction > 0x83 || (direction == 0x80) != data.empty())
      return refuse(0x0103, "direction does not match the data");
    QzScsiAnswer a;
    qzDriveScsiCommand(c, packet.unit, packet.command + 4, &data, &a);
    if (a.status) {
      failed = true;
      fail.code = a.fwError;
      fail.description = a.detail;
      scsiStatus = a.status;
      sense = a.sense;
    } else if (a.fwError) {
      refuse(a.fwError, a.detail);
    }
  }

  // 0x0E: the unit's write cache goes to its drives (the simulation keeps
  // no cached data, so only the unit is checked).
  void flush() {
    for (const QzUnit &u : c.units)
      if (u.number == packet.unit) return;
    refuse(0x010A, "no unit " + std::to_string(packet.unit));
  }

  // 0x1F with table 47 on generation 9: the controller keeps the value of the command.
  void generation9() {
    if (qzGeneration(c) != 9) return refuse(0x0101, "opcode " + hexText(packet.opcode));
    uint16_t table = 0, value = 0;
    uint32_t count = 0;
    std::memcpy(&table, &packet.opcode + 6, 2);
    std::memcpy(&count, &packet.opcode + 12, 4);
    std::memcpy(&value, &packet.opcode + 16, 2);
    if (table != 47 || count != 1 || !data.empty()) return refuse(0x0103, "unexpected generation-9 command");
    c.params[qzKey(47, 1)] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    *changed = true;
  }

  // 0x1F carries a table word at command offset 6: 24 is the battery
  // module's control command, 47 the generation-9 command.
  void tableCommand() {
    if (packet.count == 24) return bbu();
    return generation9();
  }

  void run(const QzRequest *rq) {
    request = rq;
    if (isDriveScsi(packet)) return driveScsi();
    switch (packet.opcode) {
      case kCmlOpScsi: return scsi();
      case kCmlOpFlushCache: return flush();
      case kCmlOpAta:
      case kCmlOpAtaData: return ata();
      case kCmlOpCreateUnit:
      case kCmlOpDeleteUnit:
      case kCmlOpVerify:
      case kCmlOpReplaceMember:
      case kCmlOpRebuild:
      case kCmlOpPortCommand:
      case kCmlOpPortScan:
      case kCmlOpImportPorts:
      case kCmlOpUnitCommand: return unitCommand();
      case kCmlOpGetParam: return param(false);
      case kCmlOpSetParam: return param(true);
      case kCmlOpDownload: return download();
      case kCmlOpPostMessage: return postMessage();
      case kCmlOpBbuAction: return bbu();
      case kCmlOpBbuControl: return tableCommand();
      default: return refuse(0x0101, "opcode " + hexText(packet.opcode));
    }
  }
};

// The parameter a parameter command names, for hooks and the journal.
void describeParam(const QzController &c, const CmlFirmwarePacket &p, const Bytes &data, QzRequest *rq) {
  if ((p.opcode == kCmlOpGetParam || p.opcode == kCmlOpSetParam) && data.size() >= sizeof(CmlParamRecord)) {
    CmlParamRecord rec;
    std::memcpy(&rec, data.data(), sizeof rec);
    rq->param = qzParamName(c.family, rec.table, rec.param);
  }
}

[[nodiscard]] int beskIoctl(SimSystemState &sys, size_t index, unsigned long request, void *arg, int32_t client, bool *changed) {
  QzController &c = sys.qzControllers[index];
  const uintptr_t a = reinterpret_cast<uintptr_t>(arg);
  CmlDriverHeader header;
  if (int rc = copyFromHost(&header, a, sizeof header)) return rc;
  if (header.controlCode != request || header.dataLength > kMaxData) return -EINVAL;
  CmlFirmwarePacket packet;
  if (int rc = copyFromHost(&packet, a + offsetof(CmlIoctlBuffer, packet), sizeof packet)) return rc;
  Bytes data(header.dataLength);
  if (int rc = copyFromHost(data.data(), a + sizeof(CmlIoctlBuffer), data.size())) return rc;

  QzRequest rq;
  rq.controller = c.id;
  rq.code = static_cast<uint32_t>(request);
  if (request == kCmlCtlFirmware) {
    rq.opcode = packet.opcode;
    describeParam(c, packet, data, &rq);
    if (packet.opcode == kCmlOpScsi) rq.scsi = packet.command[0];
    if (isDriveScsi(packet))
      rq.scsi = packet.command[4];
    else if (packet.opcode == kCmlOpAta || packet.opcode == kCmlOpAtaData)
      rq.ata = packet.command[11];
  }
  json entry = journalEntry(rq);
  int rc = 0;
  uint32_t driverStatus = 0;
  // What the request itself changes; the hook's bookkeeping goes to the
  // store's flag directly.
  bool requestChanged = false;
  BeskCommand fw{sys, c, client, packet, data, &requestChanged, {}, false};
  bool hooked = applyHook(sys, rq, &rc, &driverStatus, &fw.fail, &fw.failed, changed);
  if (rc) {
    entry["errno"] = -rc;
    journalRequest(sys, std::move(entry), false);
    return rc;
  }
  if (!hooked) {
    switch (request) {
      case kCmlCtlCompatInfo: {
        CmlCompatInfo info{};
        std::strncpy(info.driverVersion, c.driver.version.c_str(), sizeof info.driverVersion - 1);
        info.srlHigh = c.driver.srlHigh;
        info.srlLow = c.driver.srlLow;
        std::memcpy(info.firmwareVersion, c.driver.firmwareVersion, sizeof info.firmwareVersion);
        std::memcpy(data.data(), &info, std::min(data.size(), sizeof info));
        break;
      }
      case kCmlCtlLastEvent:
      case kCmlCtlFirstEvent:
      case kCmlCtlNextEvent:
      case kCmlCtlPreviousEvent: {
        if (data.size() < sizeof(CmlEvent)) return -EINVAL;
        uint32_t seq = 0;
        std::memcpy(&seq, data.data(), 4);
        CmlEvent e;
        driverStatus = eventRequest(c, static_cast<uint32_t>(request), seq, &e);
        if (!driverStatus) std::memcpy(data.data(), &e, sizeof e);
        break;
      }
      case kCmlCtlLock:
      case kCmlCtlUnlock: {
        if (data.size() < sizeof(CmlLockBuffer)) return -EINVAL;
        CmlLockBuffer lb;
        std::memcpy(&lb, data.data(), sizeof lb);
        QzLock &l = c.lock;
        if (request == kCmlCtlLock) {
          if (l.holder != client && !lockExpired(sys, l)) {
            driverStatus = kCmlDrvAlreadyLocked;
          } else {
            l.holder = client;
            l.until = lockUntil(sys, lb.timeoutMs);
            requestChanged = true;
          }
        } else if (l.holder != client || lockExpired(sys, l)) {
          driverStatus = kCmlDrvNotLocked;
        } else {
          l = QzLock{};
          requestChanged = true;
        }
        break;
      }
      case kCmlCtlFirmware:
        fw.run(&rq);
        // Stamped only when the request itself changes the controller: a
        // hook's bookkeeping writes the store but leaves the model as it was.
        if (requestChanged) qzStampTasks(c, sys.clock.now);
        break;
      case 0x200:
        // The generation-10 driver's bare command: accepted, it changes
        // nothing the simulation keeps; other drivers do not know it.
        if (qzGeneration(c) != 10) return -ENOTTY;
        break;
      default:
        return -ENOTTY;
    }
  }
  header.driverStatus = driverStatus;
  if (driverStatus) entry["driverStatus"] = hexText(driverStatus);
  if (fw.failed) {
    failPacket(&packet, fw.fail);
    if (fw.scsiStatus) {
      // A check condition: the SCSI status and the sense data in the reply header.
      packet.status = fw.scsiStatus;
      std::memcpy(packet.sense, fw.sense.data(), std::min(fw.sense.size(), sizeof packet.sense));
      packet.senseSize = static_cast<uint8_t>(std::min(fw.sense.size(), sizeof packet.sense));
    }
    entry["fwError"] = hexText(fw.fail.code);
  } else {
    packet.status = 0;
  }
  if (requestChanged) *changed = true;
  journalRequest(sys, std::move(entry), requestChanged);
  if (int e = copyToHost(a, &header, sizeof header)) return e;
  if (driverStatus) return 0;
  if (int e = copyToHost(a + offsetof(CmlIoctlBuffer, packet), &packet, sizeof packet)) return e;
  return copyToHost(a + sizeof(CmlIoctlBuffer), data.data(), data.size());
}

// ---- older family ----

[[nodiscard]] int arvoIoctl(SimSystemState &sys, size_t index, unsigned long request, void *arg, bool *changed) {
  QzController &c = sys.qzControllers[index];
  const uintptr_t a = reinterpret_cast<uintptr_t>(arg);
  uint32_t length = 0;
  if (int rc = copyFromHost(&length, a, sizeof length)) return rc;
  if (length > kMaxData) return -EINVAL;
  CmlArvoPacket packet;
  if (int rc = copyFromHost(&packet, a + offsetof(CmlArvoIoctlBuffer, packet), sizeof packet)) return rc;
  Bytes data(length);
  if (int rc = copyFromHost(data.data(), a + sizeof(CmlArvoIoctlBuffer), data.size())) return rc;

  QzRequest rq;
  rq.controller = c.id;
  rq.arvo = true;
  rq.code = static_cast<uint32_t>(request);
  rq.opcode = packet.opcode;
  const bool paramCommand = packet.opcode == kCmlArvoOpGetParam || packet.opcode == kCmlArvoOpSetParam;
  CmlArvoParamRecord rec{};
  if (paramCommand && data.size() >= sizeof rec) {
    std::memcpy(&rec, data.data(), sizeof rec);
    rq.param = qzParamName(c.family, rec.table, rec.param);
  }
  json entry = journalEntry(rq);
  int rc = 0;
  uint32_t ignored = 0;
  FwFail fail;
  bool failed = false;
  // What the request itself changes; the hook's bookkeeping goes to the
  // store's flag directly.
  bool requestChanged = false;
  bool hooked = applyHook(sys, rq, &rc, &ignored, &fail, &failed, changed);
  if (rc) {
    entry["errno"] = -rc;
    journalRequest(sys, std::move(entry), false);
    return rc;
  }
  uint16_t err = 0;
  if (hooked) {
    err = failed ? fail.code : 0;
  } else if (request == kCmlArvoRequestEvent) {
    if (packet.opcode != kCmlArvoOpEvent || data.size() < 2) {
      err = 0x00D2;
    } else {
      // The next pending event: its code in the low byte, its parameter in
      // the high; none pending answers code 0.
      uint16_t v = 0;
      if (!c.events.events.empty()) {
        const QzEvent &e = c.events.events.front();
        v = static_cast<uint16_t>((e.code & 0xFF) | (std::strtoul(e.param.c_str(), nullptr, 10) & 0xFF) << 8);
        c.events.events.pop_front();
        requestChanged = true;
      }
      std::memcpy(data.data(), &v, 2);
    }
  } else if (request != kCmlArvoRequestCommand) {
    return -ENOTTY;
  } else if (paramCommand) {
    if (packet.count != 1 || data.size() < sizeof rec || data.size() != sizeof rec + rec.size) {
      err = 0x10C1;
    } else {
      QzParamRequest prq{rec.table, rec.param, rec.size, packet.unit};
      if (packet.opcode == kCmlArvoOpGetParam) {
        Bytes value;
        err = qzGetParam(c, prq, &value);
        applyPatchesWhere(sys, [&](const json &x) { return qzHookMatches(x, rq); }, &value);
        if (!err) std::copy(value.begin(), value.end(), data.begin() + sizeof rec);
      } else {
        err = qzSetParam(c, prq, Bytes(data.begin() + sizeof rec, data.end()));
        if (!err) requestChanged = true;
      }
    }
  } else if (packet.opcode == kCmlArvoOpDownload) {
    if (packet.count != 8 || data.size() < 64) {
      err = 0x2DC1;
    } else {
      c.image = QzImage{};
      c.image.header.assign(data.begin(), data.begin() + 64);
      c.image.expected = c.image.received = static_cast<uint32_t>(data.size());
      c.image.complete = true;
      requestChanged = true;
    }
  } else if (packet.opcode == kCmlArvoOpErrorLog) {
    if (packet.count != 2 || data.size() != 32768) {
      err = 0x10C1;
    } else {
      std::fill(data.begin(), data.end(), 0);
      std::memcpy(data.data(), c.errorLog.data(), std::min(c.errorLog.size(), data.size() - 1));
    }
  } else {
    std::string detail;
    bool handled = false;
    err = qzArvoCommand(sys, c, &packet, &data, &detail, &requestChanged, &handled);
    if (!handled) err = 0x00D2;
    // Stamped only when the request itself changes the controller: a
    // hook's bookkeeping writes the store but leaves the model as it was.
    if (requestChanged) qzStampTasks(c, sys.clock.now);
  }
  packet.status = static_cast<uint8_t>(err & 0xFF);
  packet.flags = static_cast<uint8_t>(err >> 8);
  if (err) entry["fwError"] = hexText(err);
  if (requestChanged) *changed = true;
  journalRequest(sys, std::move(entry), requestChanged);
  if (int e = copyToHost(a + offsetof(CmlArvoIoctlBuffer, packet), &packet, sizeof packet)) return e;
  if (err) return 0;
  return copyToHost(a + sizeof(CmlArvoIoctlBuffer), data.data(), data.size());
}

}  // namespace

[[nodiscard]] int qzDriverIoctl(SimSystemState &sys, size_t c, unsigned long request, void *arg, int32_t client, bool *changed) {
  if (c >= sys.qzControllers.size()) return -ENODEV;
  if (sys.qzControllers[c].family == QzFamily::kArvo) return arvoIoctl(sys, c, request, arg, changed);
  return beskIoctl(sys, c, request, arg, client, changed);
}

void qzPostEvent(SimSystemState &sys, QzController &c, uint16_t code, uint8_t severity, const std::string &param,
                 const std::string &description) {
  QzEvent e;
  e.sequence = c.events.nextSequence++;
  e.time = sys.clock.now;
  e.code = code;
  e.severity = severity;
  e.param = param;
  e.description = description;
  c.events.events.push_back(std::move(e));
  while (c.events.events.size() > c.events.capacity) c.events.events.pop_front();
}

namespace {

// A downloaded image becomes the running one: an expander's header, a
// board's version (the eight digits of its version line).
void runStagedImage(QzSep &sep) {
  if (!sep.board) {
    if (sep.pendingHeader.size() >= 84) sep.imageHeader = sep.pendingHeader;
    return;
  }
  static constexpr char kLine[] = "ESM_FILE_VERSION=";
  const std::string head(sep.pendingHeader.begin(), sep.pendingHeader.end());
  const size_t at = head.find(kLine);
  if (at == std::string::npos) return;
  const std::string digits = head.substr(at + sizeof kLine - 1, 8);
  if (digits.size() == 8 && std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
    sep.boardVersion = digits;
}

}  // namespace

[[nodiscard]] bool qzRestartController(SimSystemState &sys, QzController &c) {
  if (c.image.complete && c.image.header.size() >= 64) {
    const uint8_t *h = c.image.header.data();
    const std::string version(reinterpret_cast<const char *>(h + 48), strnlen(reinterpret_cast<const char *>(h + 48), 16));
    qzStore(c.params, 0x402, 3, Bytes(version.begin(), version.end()));
  }
  c.image = QzImage{};
  c.lock = QzLock{};
  // The enclosure processors restart with it, on the images they took whole.
  for (QzEnclosure &e : c.enclosures)
    for (QzSep &sep : e.seps) {
      if (sep.staged) runStagedImage(sep);
      sep.staged = false;
      sep.received = 0;
      sep.pendingHeader.clear();
    }
  qzPostEvent(sys, c, 0x0001, 3, "", "");
  return true;
}

}  // namespace hwsim
