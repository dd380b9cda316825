#include "platform/hwsim/FwCore.h"
#include "platform/hwsim/FwExposure.h"

#include "platform/hwsim/SasTopology.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/hwsim/EventCatalogue.h"
#include "platform/hwsim/MpiModel.h"
#include "platform/hwsim/SimStore.h"
#include "qdx/QdxEnclosure.h"

namespace hwsim {

// ---- opcode table ----

namespace {

// Sorted by opcode: filled once as the library is loaded, then only looked up.
std::vector<FwOpcode> &opcodeTable() {
  static auto *table = new std::vector<FwOpcode>;
  return *table;
}

std::vector<FwOpcode>::iterator opcodeRow(uint32_t opcode) {
  std::vector<FwOpcode> &t = opcodeTable();
  return std::lower_bound(t.begin(), t.end(), opcode, [](const FwOpcode &r, uint32_t op) { return r.opcode < op; });
}

std::vector<uint32_t> &duplicateOpcodes() {
  static auto *list = new std::vector<uint32_t>;
  return *list;
}

constexpr size_t kMaxKeptEvents = 1024;
constexpr uint64_t kFullSpeedBlocks = 200000;  // blocks per second at a rate of 100 %

}  // namespace

FwOpcodeRows::FwOpcodeRows(std::initializer_list<FwOpcode> rows) {
  // Which of two files answers an opcode would depend on the link order:
  // the first keeps it and the clash is listed.
  opcodeTable().reserve(opcodeTable().size() + rows.size());
  for (const FwOpcode &r : rows) {
    auto at = opcodeRow(r.opcode);
    if (at != opcodeTable().end() && at->opcode == r.opcode)
      duplicateOpcodes().push_back(r.opcode);
    else
      opcodeTable().insert(at, r);
  }
}

std::vector<uint32_t> fwDuplicateOpcodes() { return duplicateOpcodes(); }

FwHandler fwHandlerFor(uint32_t opcode) {
  auto it = opcodeRow(opcode);
  return it == opcodeTable().end() || it->opcode != opcode ? nullptr : it->handler;
}

std::vector<uint32_t> fwKnownOpcodes() {
  std::vector<uint32_t> v;
  for (const FwOpcode &row : opcodeTable()) v.push_back(row.opcode);
  return v;
}

// ---- kept records ----

Bytes &keptRecord(SimController &c, const std::string &name) {
  Bytes &b = c.records[name];
  size_t size = recordSize(name);
  if (b.size() < size) b.resize(size, 0);
  return b;
}

bool batteryPresent(const SimController &c) { return ctrlInfo(c).hwPresent & kQdxHwBattery; }

bool ctrlInfoExtended(const SimController &c) {
  const QdxCtrlInfo &ci = ctrlInfo(c);
  return (ci.adapterOperations4[0] & kQdxAdpOp4CtrlInfoExtended) &&
         (ci.extendedCapabilities & kQdxExtCapCtrlInfoExtended);
}

bool supports256Lds(const SimController &c) {
  return ctrlInfo(c).adapterOperations3[0] & kQdxAdpOp3Support256Lds;
}

// ---- lookups ----

SimDrive *findDrive(SimController &c, uint16_t id) {
  for (SimDrive &d : c.drives)
    if (d.deviceId == id) return &d;
  return nullptr;
}
const SimDrive *findDrive(const SimController &c, uint16_t id) {
  return findDrive(const_cast<SimController &>(c), id);
}
SimArray *findArray(SimController &c, uint16_t ref) {
  for (SimArray &a : c.arrays)
    if (a.ref == ref) return &a;
  return nullptr;
}
const SimArray *findArray(const SimController &c, uint16_t ref) {
  return findArray(const_cast<SimController &>(c), ref);
}
SimLd *findLd(SimController &c, uint8_t target) {
  for (SimLd &l : c.lds)
    if (l.props.targetId == target) return &l;
  return nullptr;
}
const SimLd *findLd(const SimController &c, uint8_t target) {
  return findLd(const_cast<SimController &>(c), target);
}
int enclosureIndex(const SimController &c, uint16_t enclDeviceId) {
  for (size_t i = 0; i < c.enclosures.size(); ++i)
    if (c.enclosures[i].deviceId == enclDeviceId) return static_cast<int>(i);
  return -1;
}
SimEnclosure *findEnclosure(SimController &c, uint16_t deviceId) {
  for (SimEnclosure &e : c.enclosures)
    if (e.deviceId == deviceId) return &e;
  return nullptr;
}
SimSpare *findSpare(SimController &c, uint16_t id) {
  for (SimSpare &s : c.spares)
    if (s.deviceId == id) return &s;
  return nullptr;
}
const SimSpare *findSpare(const SimController &c, uint16_t id) {
  return findSpare(const_cast<SimController &>(c), id);
}
SimArray *arrayOfDrive(SimController &c, uint16_t id, size_t *row) {
  for (SimArray &a : c.arrays)
    for (size_t i = 0; i < a.members.size(); ++i)
      if (a.members[i] == id) {
        if (row) *row = i;
        return &a;
      }
  return nullptr;
}
const SimArray *arrayOfDrive(const SimController &c, uint16_t id, size_t *row) {
  return arrayOfDrive(const_cast<SimController &>(c), id, row);
}
bool inAnyArray(const SimController &c, uint16_t id) { return arrayOfDrive(c, id) != nullptr; }

std::vector<SimLd *> ldsOnArray(SimController &c, uint16_t ref) {
  std::vector<SimLd *> v;
  for (SimLd &l : c.lds)
    for (const SimSpan &s : l.spans)
      if (s.arrayRef == ref) {
        v.push_back(&l);
        break;
      }
  return v;
}

std::vector<const SimLd *> sortedLds(const SimController &c) {
  std::vector<const SimLd *> v;
  for (const SimLd &l : c.lds) v.push_back(&l);
  std::sort(v.begin(), v.end(),
            [](const SimLd *a, const SimLd *b) { return a->props.targetId < b->props.targetId; });
  return v;
}

std::vector<SimArray *> arraysOfLd(SimController &c, const SimLd &ld) {
  std::vector<SimArray *> v;
  for (const SimSpan &s : ld.spans)
    if (SimArray *a = findArray(c, s.arrayRef))
      if (std::find(v.begin(), v.end(), a) == v.end()) v.push_back(a);
  return v;
}

bool driveInForeignConfig(const SimController &c, uint16_t id) {
  for (const SimForeignConfig &f : c.foreign)
    for (const SimArray &a : f.arrays)
      if (std::find(a.members.begin(), a.members.end(), id) != a.members.end()) return true;
  return false;
}

uint64_t nonCoercedBlocks(const SimDrive &d) {
  uint64_t reserved = (512ull << 20) / (d.blockSize ? d.blockSize : 512);
  return d.rawBlocks > reserved ? d.rawBlocks - reserved : 0;
}

uint64_t coercedBlocks(const SimController &c, const SimDrive &d) { return coercedBlocks(props(c), d); }

uint64_t coercedBlocks(const VZ_CTLR_PROP &p, const SimDrive &d) {
  uint64_t bs = d.blockSize ? d.blockSize : 512;
  uint64_t unit = 0;
  switch (p.coercionMode) {
    case 1: unit = (128ull << 20) / bs; break;
    case 2: unit = (1ull << 30) / bs; break;
    default: break;
  }
  uint64_t n = nonCoercedBlocks(d);
  return unit ? n / unit * unit : n;
}

bool redundantLevel(uint8_t level) { return level == 1 || level == 5 || level == 6 || level == 17; }

uint32_t ctrlNow(const SimSystemState &sys, const SimController &c) {
  return static_cast<uint32_t>(static_cast<int64_t>(sys.clock.now) + c.timeOffset);
}

// ---- events ----

std::string pdText(const SimController &c, const SimDrive &d) {
  char b[40];
  int e = enclosureIndex(c, d.enclosureDeviceId);
  std::snprintf(b, sizeof b, "PD %02x(e%d/s%d)", d.deviceId, e < 0 ? 255 : e, d.slot);
  return b;
}

std::string ldText(uint8_t target) {
  char b[16];
  std::snprintf(b, sizeof b, "LD %02x", target);
  return b;
}

std::string pdStateText(uint16_t s) {
  const char *name = "UNKNOWN";
  switch (s) {
    case kQdxPdUnconfiguredGood: name = "UNCONFIGURED_GOOD"; break;
    case kQdxPdUnconfiguredBad: name = "UNCONFIGURED_BAD"; break;
    case kQdxPdHotSpare: name = "HOT SPARE"; break;
    case kQdxPdOffline: name = "OFFLINE"; break;
    case kQdxPdFailed: name = "FAILED"; break;
    case kQdxPdRebuild: name = "REBUILD"; break;
    case kQdxPdOnline: name = "ONLINE"; break;
    default: break;
  }
  char b[40];
  std::snprintf(b, sizeof b, "%s(%x)", name, s);
  return b;
}

std::string ldStateText(uint8_t s) {
  const char *name = "UNKNOWN";
  switch (s) {
    case kQdxLdOffline: name = "OFFLINE"; break;
    case kQdxLdPartiallyDegraded: name = "PARTIALLY DEGRADED"; break;
    case kQdxLdDegraded: name = "DEGRADED"; break;
    case kQdxLdOptimal: name = "OPTIMAL"; break;
    default: break;
  }
  char b[40];
  std::snprintf(b, sizeof b, "%s(%x)", name, s);
  return b;
}

std::string progressText(uint16_t progress, uint16_t elapsed) {
  unsigned p = static_cast<unsigned>(progress) * 10000u / 65535u;
  char b[32];
  std::snprintf(b, sizeof b, "%u.%02u%%(%us)", p / 100, p % 100, static_cast<unsigned>(elapsed));
  return b;
}

void postEventAt(SimSystemState &sys, SimController &c, uint32_t code, const EvtArgs &args, uint32_t when) {
  // The device models serve adapters too; an adapter logs in its own way.
  if (c.isAdapter) return mpiDeviceEvent(sys, static_cast<SimAdapter &>(c), code, args.bytes);
  const QdxEventDescription *desc = eventDesc(code);
  VZ_EVT_DETAIL e{};
  e.seqNum = c.eventLog.nextSeq++;
  e.timeStamp = when;
  e.code = code;
  if (desc) {
    e.locale = desc->locale;
    e.eventClass = desc->eventclass;
    e.argType = static_cast<uint8_t>(desc->argtype);
    std::string text = formatEventText(desc->description, args.texts);
    std::memcpy(e.description, text.data(), std::min(text.size(), sizeof e.description - 1));
  }
  std::memcpy(e.args, args.bytes, sizeof e.args);
  c.eventLog.events.push_back(e);
  while (c.eventLog.events.size() > kMaxKeptEvents) c.eventLog.events.pop_front();
  (void)sys;
  SimStore::instance().queueNotify(fwNotifyKey(c));
}

void postEvent(SimSystemState &sys, SimController &c, uint32_t code, const EvtArgs &args) {
  postEventAt(sys, c, code, args, ctrlNow(sys, c));
}

namespace {

void putU16(uint8_t *p, uint16_t v) { std::memcpy(p, &v, 2); }
void putU32(uint8_t *p, uint32_t v) { std::memcpy(p, &v, 4); }

void putPdAddress(const SimController &c, const SimDrive &d, uint8_t *p) {
  QdxEvtPdAddress a{d.deviceId, 0xFF, d.slot};
  int e = enclosureIndex(c, d.enclosureDeviceId);
  if (e >= 0) a.enclosureIndex = static_cast<uint8_t>(e);
  std::memcpy(p, &a, sizeof a);
}

}  // namespace

EvtArgs evNone() { return EvtArgs{}; }

EvtArgs evPd(const SimController &c, const SimDrive &d) {
  EvtArgs a;
  putPdAddress(c, d, a.bytes);
  a.texts = {pdText(c, d)};
  return a;
}

EvtArgs evLd(uint8_t target) {
  EvtArgs a;
  putU16(a.bytes, target);
  a.texts = {ldText(target)};
  return a;
}

EvtArgs evPdState(const SimController &c, const SimDrive &d, uint16_t from, uint16_t to) {
  EvtArgs a;
  putPdAddress(c, d, a.bytes);
  putU32(a.bytes + 4, from);
  putU32(a.bytes + 8, to);
  a.texts = {pdText(c, d), pdStateText(from), pdStateText(to)};
  return a;
}

EvtArgs evLdState(uint8_t target, uint8_t from, uint8_t to) {
  EvtArgs a;
  putU16(a.bytes, target);
  putU32(a.bytes + 4, from);
  putU32(a.bytes + 8, to);
  a.texts = {ldText(target), ldStateText(from), ldStateText(to)};
  return a;
}

EvtArgs evPdPd(const SimController &c, const SimDrive &x, const SimDrive &y) {
  EvtArgs a;
  putPdAddress(c, x, a.bytes);
  putPdAddress(c, y, a.bytes + 4);
  a.texts = {pdText(c, x), pdText(c, y)};
  return a;
}

EvtArgs evValue(uint32_t v) {
  EvtArgs a;
  putU32(a.bytes, v);
  a.texts = {std::to_string(v)};
  return a;
}

EvtArgs evText(const std::string &s) {
  EvtArgs a;
  std::memcpy(a.bytes, s.data(), std::min(s.size(), sizeof a.bytes - 1));
  a.texts = {s};
  return a;
}

EvtArgs evPdSpare(const SimController &c, const SimDrive &d, const SimSpare &s) {
  EvtArgs a;
  putPdAddress(c, d, a.bytes);
  QdxSpare rec{};
  rec.deviceId = d.deviceId;
  rec.sequenceNumber = d.sequence;
  rec.spareType = s.type;
  rec.arrayCount = static_cast<uint8_t>(std::min<size_t>(s.arrays.size(), 16));
  for (size_t i = 0; i < rec.arrayCount; ++i) rec.arrayRef[i] = s.arrays[i];
  std::memcpy(a.bytes + 4, &rec, sizeof rec);
  a.texts = {pdText(c, d), (s.type & kQdxSpareDedicated) ? "dedicated" : "global"};
  return a;
}

EvtArgs evLdProp(const QdxVdProperties &before, const QdxVdProperties &after) {
  EvtArgs a;
  putU16(a.bytes, after.targetId);
  std::memcpy(a.bytes + 4, &before, 32);
  std::memcpy(a.bytes + 36, &after, 32);
  auto text = [](const QdxVdProperties &p) {
    char b[64];
    std::snprintf(b, sizeof b, "[ID=%02x,cp=%02x,ap=%x,dc=%x,dbgi=%x]", p.targetId, p.currentCachePolicy,
                  p.accessPolicy, p.diskCachePolicy, p.noBackgroundInit);
    return std::string(b);
  };
  a.texts = {ldText(after.targetId), text(after), text(before)};
  return a;
}

EvtArgs evEnclElement(const SimController &c, const SimEnclosure &e, uint32_t index) {
  EvtArgs a;
  QdxEvtPdAddress addr{e.deviceId, 0xFF, 0xFF};
  int i = enclosureIndex(c, e.deviceId);
  if (i >= 0) addr.enclosureIndex = static_cast<uint8_t>(i);
  std::memcpy(a.bytes, &addr, sizeof addr);
  putU32(a.bytes + 4, index);
  char b[40];
  std::snprintf(b, sizeof b, "PD %02x(e%d/s255)", e.deviceId, i < 0 ? 255 : i);
  a.texts = {b, std::to_string(index)};
  return a;
}

EvtArgs evMissing(const SimController &c, const SimDrive &d, uint16_t array, uint16_t row) {
  EvtArgs a;
  putPdAddress(c, d, a.bytes);
  putU16(a.bytes + 4, array);
  putU16(a.bytes + 6, row);
  a.texts = {pdText(c, d), std::to_string(array), std::to_string(row)};
  return a;
}

EvtArgs evPdProgress(const SimController &c, const SimDrive &d, uint16_t progress, uint16_t elapsed) {
  EvtArgs a;
  putPdAddress(c, d, a.bytes);
  putU16(a.bytes + 4, progress);
  putU16(a.bytes + 6, elapsed);
  a.texts = {pdText(c, d), progressText(progress, elapsed)};
  return a;
}

EvtArgs evLdProgress(uint8_t target, uint16_t progress, uint16_t elapsed) {
  EvtArgs a;
  putU16(a.bytes, target);
  putU16(a.bytes + 4, progress);
  putU16(a.bytes + 6, elapsed);
  a.texts = {ldText(target), progressText(progress, elapsed)};
  return a;
}

// ---- background operations ----

void startOp(SimOp &op, uint64_t total, uint32_t now, uint8_t mode) {
  op = SimOp{};
  op.active = true;
  op.total = std::max<uint64_t>(total, 1);
  op.started = now;
  op.lastTick = now;
  op.mode = mode;
}

void stopOp(SimOp &op) { op = SimOp{}; }

uint16_t opProgress(const SimOp &op) {
  if (!op.active || !op.total) return 0;
  return static_cast<uint16_t>(std::min<uint64_t>(0xFFFF, op.done * 0xFFFFull / op.total));
}

namespace {
uint64_t speedAt(uint8_t rate) {
  if (rate == 0) rate = 1;
  if (rate > 100) rate = 100;
  return std::max<uint64_t>(1, kFullSpeedBlocks * rate / 100);
}
}  // namespace

uint64_t pdOpSpeed(const SimController &c, unsigned op) {
  switch (op) {
    case kPdOpRebuild:
    case kPdOpCopyback: return speedAt(props(c).rebuildRate);
    case kPdOpPatrol: return speedAt(props(c).patrolReadRate);
    default: return speedAt(100);
  }
}

uint64_t ldOpSpeed(const SimController &c, const SimLd &, unsigned op) {
  switch (op) {
    case kLdOpCc: return speedAt(props(c).ccRate);
    case kLdOpBgi: return speedAt(props(c).bgiRate);
    case kLdOpRecon: return speedAt(props(c).reconRate);
    default: return speedAt(100);
  }
}

uint64_t ldSpanBlocks(const SimLd &ld) {
  uint64_t n = 0;
  for (const SimSpan &s : ld.spans) n += s.blocks;
  return n;
}

// ---- drive and virtual-drive states ----

void setPdState(SimSystemState &sys, SimController &c, SimDrive &d, uint16_t to) {
  if (d.state == to) return;
  uint16_t from = d.state;
  d.state = to;
  ++d.sequence;
  postEvent(sys, c, 114, evPdState(c, d, from, to));
}

uint8_t ldStateFromMembers(const SimController &c, const SimLd &ld) {
  int worst = 0;  // 0 optimal, 1 partially degraded, 2 degraded, 3 offline
  if (ld.spans.empty()) worst = 3;
  for (const SimSpan &s : ld.spans) {
    const SimArray *a = findArray(c, s.arrayRef);
    if (!a || a->members.empty()) {
      worst = 3;
      continue;
    }
    size_t n = a->members.size();
    std::vector<bool> lost(n, false);
    size_t m = 0;
    for (size_t i = 0; i < n; ++i) {
      const SimDrive *d = a->members[i] == kQdxMissingDrive ? nullptr : findDrive(c, a->members[i]);
      lost[i] = !d || d->state != kQdxPdOnline;
      if (lost[i]) ++m;
    }
    int rank = 0;
    switch (ld.params.primaryRaidLevel) {
      case 1:
      case 17: {
        if (m == 0) break;
        rank = m == n ? 3 : 2;
        for (size_t i = 0; i + 1 < n; i += 2)
          if (lost[i] && lost[i + 1]) rank = 3;
        break;
      }
      case 5: rank = m == 0 ? 0 : m == 1 ? 2 : 3; break;
      case 6: rank = m == 0 ? 0 : m == 1 ? 1 : m == 2 ? 2 : 3; break;
      default: rank = m ? 3 : 0; break;
    }
    worst = std::max(worst, rank);
  }
  static const uint8_t kStateOfRank[] = {kQdxLdOptimal, kQdxLdPartiallyDegraded, kQdxLdDegraded, kQdxLdOffline};
  return kStateOfRank[worst];
}

namespace {

// A hot spare that may take the place of a lost member of `a`: spares
// dedicated to the array first, then global ones; large enough, of the
// same interface and media where the controller does not allow a mix.
// `lost` is the member lost, or another member of the array when the lost
// one is missing (the array's media are known either way).
SimSpare *spareFor(SimController &c, const SimArray &a, const SimDrive *lost) {
  for (int pass = 0; pass < 2; ++pass) {
    for (SimSpare &s : c.spares) {
      bool dedicated = s.type & kQdxSpareDedicated;
      if (pass == 0 && (!dedicated || std::find(s.arrays.begin(), s.arrays.end(), a.ref) == s.arrays.end()))
        continue;
      if (pass == 1 && dedicated) continue;
      const SimDrive *d = findDrive(c, s.deviceId);
      if (!d || d->state != kQdxPdHotSpare || coercedBlocks(c, *d) < a.size) continue;
      if (lost && d->media != lost->media) continue;
      return &s;
    }
  }
  return nullptr;
}

void autoRebuild(SimSystemState &sys, SimController &c) {
  if (props(c).disableAutoRebuild) return;
  for (SimArray &a : c.arrays) {
    bool redundantOnline = false;
    for (SimLd *l : ldsOnArray(c, a.ref))
      if (redundantLevel(l->params.primaryRaidLevel) && l->params.state != kQdxLdOffline) redundantOnline = true;
    if (!redundantOnline) continue;
    for (size_t row = 0; row < a.members.size(); ++row) {
      SimDrive *lost = a.members[row] == kQdxMissingDrive ? nullptr : findDrive(c, a.members[row]);
      bool gone = !lost || lost->state == kQdxPdFailed || lost->state == kQdxPdOffline;
      if (!gone) continue;
      const SimDrive *like = lost;
      for (size_t k = 0; !like && k < a.members.size(); ++k)
        if (a.members[k] != kQdxMissingDrive) like = findDrive(c, a.members[k]);
      SimSpare *sp = spareFor(c, a, like);
      if (!sp) continue;
      SimDrive *spare = findDrive(c, sp->deviceId);
      c.spares.erase(c.spares.begin() + (sp - c.spares.data()));
      a.members[row] = spare->deviceId;
      if (lost) setPdState(sys, c, *lost, lost->state == kQdxPdFailed ? kQdxPdUnconfiguredBad : kQdxPdUnconfiguredGood);
      setPdState(sys, c, *spare, kQdxPdRebuild);
      startOp(spare->ops[kPdOpRebuild], a.size, sys.clock.now);
      postEvent(sys, c, 106, evPd(c, *spare));
    }
  }
}

}  // namespace

void refreshLds(SimSystemState &sys, SimController &c) {
  for (int pass = 0; pass < 2; ++pass) {
    for (SimLd &l : c.lds) {
      uint8_t s = ldStateFromMembers(c, l);
      if (s == l.params.state) continue;
      uint8_t from = l.params.state;
      l.params.state = s;
      postEvent(sys, c, 81, evLdState(l.props.targetId, from, s));
      if (s == kQdxLdOffline) {
        if (l.ops[kLdOpCc].active) postEvent(sys, c, 56, evLd(l.props.targetId));
        if (l.ops[kLdOpBgi].active) postEvent(sys, c, 46, evLd(l.props.targetId));
        if (l.ops[kLdOpInit].active) postEvent(sys, c, 67, evLd(l.props.targetId));
        for (SimOp &op : l.ops) stopOp(op);
      } else if (l.ops[kLdOpCc].active && s != kQdxLdOptimal && s != kQdxLdPartiallyDegraded) {
        postEvent(sys, c, 56, evLd(l.props.targetId));
        stopOp(l.ops[kLdOpCc]);
      }
    }
    if (pass == 0) autoRebuild(sys, c);
  }
}

// ---- composed records ----

void pdVpd83(uint64_t naa, uint8_t page[64]) {
  // Page header, an 8-byte NAA designator (page bytes 8-15), then the SCSI
  // name string "naa.<16 hex digits>" padded to 24 bytes.
  std::memset(page, 0, 64);
  page[1] = 0x83;
  page[3] = 12 + 28;
  page[4] = 0x01;
  page[5] = 0x03;
  page[7] = 8;
  for (int i = 0; i < 8; ++i) page[8 + i] = static_cast<uint8_t>(naa >> (56 - 8 * i));
  page[16] = 0x03;
  page[17] = 0x08;
  page[19] = 24;
  // Asked for every drive's information: the digits are put in directly.
  static const char kDigits[] = "0123456789abcdef";
  std::memcpy(page + 20, "naa.", 4);
  for (int i = 0; i < 16; ++i) page[24 + i] = static_cast<uint8_t>(kDigits[(naa >> (60 - 4 * i)) & 15]);
}

namespace {

void putText(char *dst, size_t size, const std::string &s) {
  std::memset(dst, ' ', size);
  std::memcpy(dst, s.data(), std::min(s.size(), size));
}

bool anyOp(const SimDrive &d) {
  for (const SimOp &op : d.ops)
    if (op.active) return true;
  return false;
}

// The redundant, not offline virtual drives the drive's array carries.
bool memberOfRedundantLd(const SimController &c, uint16_t id) {
  const SimArray *a = arrayOfDrive(c, id);
  if (!a) return false;
  for (const SimLd &l : c.lds)
    for (const SimSpan &s : l.spans)
      if (s.arrayRef == a->ref && redundantLevel(l.params.primaryRaidLevel) && l.params.state != kQdxLdOffline)
        return true;
  return false;
}

}  // namespace

uint32_t pdAllowedOps(const SimController &c, const SimDrive &d) {
  const QdxCtrlInfo &ci = ctrlInfo(c);
  bool denyGoodBad = ci.pdOperations[0] & kQdxPdOpDenyForceGoodBad;
  bool denyMissing = ci.pdOperations[0] & kQdxPdOpDenyMissingReplace;
  bool member = inAnyArray(c, d.deviceId);
  bool redundant = memberOfRedundantLd(c, d.deviceId);
  uint16_t s = d.state;
  uint32_t w = kQdxPdAllowLocate;
  if (member && (s == kQdxPdOffline || s == kQdxPdFailed)) {
    w |= kQdxPdAllowOnline;
    if (!denyMissing) w |= kQdxPdAllowMarkMissing;
    if (redundant) w |= kQdxPdAllowStartRebuild;
  }
  if (member && s == kQdxPdOnline && redundant) w |= kQdxPdAllowOffline | kQdxPdAllowFailed;
  if (member && s == kQdxPdOffline && redundant) w |= kQdxPdAllowFailed;
  if (s == kQdxPdUnconfiguredGood && !member) {
    if (!denyGoodBad) w |= kQdxPdAllowBad;
    if (!d.foreign) w |= kQdxPdAllowMakeSpare;
    if (!d.ops[kPdOpClear].active) w |= kQdxPdAllowClear;
    if (!d.ops[kPdOpErase].active) w |= kQdxPdAllowStartErase;
    if (!denyMissing) {
      for (const SimArray &a : c.arrays)
        if (std::find(a.members.begin(), a.members.end(), kQdxMissingDrive) != a.members.end() &&
            a.size <= coercedBlocks(c, d))
          w |= kQdxPdAllowReplaceMissing;
    }
  }
  if (!member && (s == kQdxPdUnconfiguredBad || s == kQdxPdJbod || s == kQdxPdFailed)) w |= kQdxPdAllowGood;
  if (s == kQdxPdHotSpare) w |= kQdxPdAllowRemoveSpare;
  if (s == kQdxPdRebuild) w |= kQdxPdAllowStopRebuild;
  if (d.ops[kPdOpErase].active) w |= kQdxPdAllowStopErase;
  if (d.foreign && !driveInForeignConfig(c, d.deviceId)) w |= kQdxPdForeignImportRefused;
  if (d.media != 0) w |= kQdxPdSsdHealthAvailable;
  // A drive busy with a background operation takes no microcode now.
  for (const SimOp &op : d.ops)
    if (op.active) w |= kQdxPdMicrocodeBlocked;
  return w;
}

uint32_t pdInfoAllowedOps(const SimController &c, const SimDrive &d) { return pdInfoAllowedOps(c, props(c), d); }

uint32_t pdInfoAllowedOps(const SimController &c, const VZ_CTLR_PROP &p, const SimDrive &d) {
  uint32_t w = 0;
  bool member = inAnyArray(c, d.deviceId);
  if (member && d.state == kQdxPdOnline && !anyOp(d) && !(p.onOffProperties[0] & kQdxPropCopyBackDisabled))
    w |= kQdxPdInfoAllowStartCopyback;
  if (d.state == kQdxPdCopyback) w |= kQdxPdInfoAllowStopCopyback;
  if (d.state == kQdxPdUnconfiguredGood && !member && (p.onOffProperties[1] & kQdxPropJbod))
    w |= kQdxPdInfoAllowMakeJbod;
  const SimOp &rb = d.ops[kPdOpRebuild];
  if (rb.active) w |= rb.paused ? kQdxPdInfoAllowResumeRebuild : kQdxPdInfoAllowSuspendRebuild;
  const SimOp &cb = d.ops[kPdOpCopyback];
  if (cb.active) w |= cb.paused ? kQdxPdInfoAllowResumeCopyback : kQdxPdInfoAllowSuspendCopyback;
  if (d.state == kQdxPdJbod && (d.securityFlags & kQdxPdSecFdeCapable) && !c.security.keyDigest.empty() &&
      !(d.securityFlags & kQdxPdSecSecured))
    w |= kQdxPdInfoAllowSecureJbod;
  if (d.securityFlags & kQdxPdSecSecured) w |= kQdxPdInfoEraseNeedsForce;
  return w;
}

VZ_PD_INFO composePdInfo(const SimSystemState &sys, const SimController &c, const SimDrive &d) {
  // The controller's records, looked up by name once for the whole record
  // (asked for every drive).
  const QdxCtrlInfo &info = ctrlInfo(c);
  const VZ_CTLR_PROP &properties = props(c);
  VZ_PD_INFO p{};
  p.deviceId = d.deviceId;
  p.sequenceNumber = d.sequence;
  p.inquiryData[0] = 0x00;
  p.inquiryData[2] = 0x06;
  p.inquiryData[3] = 0x02;
  p.inquiryData[4] = 91;
  p.inquiryData[7] = 0x02;
  putText(reinterpret_cast<char *>(p.inquiryData + 8), 8, d.interface == 3 ? "ATA" : d.vendor);
  putText(reinterpret_cast<char *>(p.inquiryData + 16), 16, d.product);
  putText(reinterpret_cast<char *>(p.inquiryData + 32), 4, d.revision);
  putText(reinterpret_cast<char *>(p.inquiryData + 36), 20, d.serial);
  pdVpd83(d.sasAddress, p.deviceIdentification);
  p.inquiryData[0] = d.ext.scsiType;
  p.scsiDeviceType = d.ext.scsiType;
  p.properties = d.ext.properties;
  if (pdNotConfigurable(c, d)) p.properties2 |= 0x80;
  const uint8_t port = devicePort(c, info, d.enclosureDeviceId, d.deviceId);
  // Controllers with more than 8 PHYs give the port number, the others a
  // bitmap of ports.
  const bool portNumbers = (reinterpret_cast<const uint8_t *>(&info)[1506] & 0x04) != 0;
  p.connectedPorts = portNumbers ? port : static_cast<uint8_t>(1u << (port & 7));
  p.deviceSpeed = d.deviceSpeed;
  p.mediaErrorCount = d.mediaErrors;
  p.otherErrorCount = d.otherErrors;
  p.predictiveFailureCount = d.predFailures;
  p.firmwareState = d.state;
  p.linkSpeed = d.linkSpeed;
  uint8_t ddf = 0;
  if (inAnyArray(c, d.deviceId)) ddf |= 0x02;
  if (const SimSpare *s = findSpare(c, d.deviceId)) ddf |= (s->type & kQdxSpareDedicated) ? 0x08 : 0x04;
  if (d.foreign) ddf |= 0x10;
  p.ddfFlags = ddf;
  p.ddfInterface = static_cast<uint8_t>(d.interface << 4);
  p.pathCount = 1;
  p.connectorIndex[0] = d.connectorIndex;
  p.connectorIndex[1] = 0xFF;
  p.portNumber[0] = port;
  p.portNumber[1] = 0xFF;
  p.sasAddress[0] = d.sasAddress;
  p.rawSize = d.rawBlocks;
  p.nonCoercedSize = nonCoercedBlocks(d);
  p.coercedSize = coercedBlocks(properties, d);
  p.enclosureDeviceId = d.enclosureDeviceId;
  int e = enclosureIndex(c, d.enclosureDeviceId);
  p.enclosureIndex = e < 0 ? 0xFF : static_cast<uint8_t>(e);
  p.slotNumber = d.slot;
  if (d.ops[kPdOpRebuild].active) p.progressArea[0] |= 0x01;
  p.powerState = d.powerState;
  p.allowedOps = pdInfoAllowedOps(c, properties, d);
  p.partnerDeviceId = 0xFFFF;
  p.linkedEnclosureDeviceId = 0xFFFF;
  p.securityFlags = d.securityFlags;
  p.mediaType = d.media;
  p.interfaceType = d.interface;
  p.temperature = d.temperature;
  p.userDataBlockSize = d.blockSize;
  (void)sys;
  return p;
}

QdxLdConfig composeLdConfig(const SimLd &ld) {
  QdxLdConfig e{};
  e.properties = ld.props;
  e.parameters = ld.params;
  for (size_t i = 0; i < ld.spans.size() && i < 8; ++i) {
    e.spans[i].startBlock = ld.spans[i].start;
    e.spans[i].numBlocks = ld.spans[i].blocks;
    e.spans[i].arrayRef = ld.spans[i].arrayRef;
  }
  return e;
}

bool pointInTimeProgress(const SimController &c) {
  return (reinterpret_cast<const uint8_t *>(&ctrlInfo(c))[1958] & 0x20) != 0;
}

uint16_t progressSeconds(const SimSystemState &sys, const SimController &c, const SimOp &op, uint64_t speed) {
  const uint64_t seconds = pointInTimeProgress(c) ? op.total / 100 / std::max<uint64_t>(speed, 1)
                                                  : sys.clock.now - std::min(op.started, sys.clock.now);
  return static_cast<uint16_t>(std::min<uint64_t>(0xFFFF, seconds));
}

QdxLdProgress composeLdProgress(const SimSystemState &sys, const SimController &c, const SimLd &ld) {
  QdxLdProgress p{};
  // An erase reports in the consistency check's entry; the two never run
  // together.
  QdxProgressValue *values[kLdOpCount] = {&p.cc, &p.bgi, &p.init, &p.recon, &p.cc};
  for (unsigned i = 0; i < kLdOpCount; ++i) {
    const SimOp &op = ld.ops[i];
    if (!op.active) continue;
    p.activeOperations |= 1u << i;
    if (op.paused) p.pausedOperations |= 1u << i;
    values[i]->progress = opProgress(op);
    values[i]->seconds = progressSeconds(sys, c, op, ldOpSpeed(c, ld, i));
  }
  return p;
}

Bytes composeConfig(const SimController &c, const std::vector<SimArray> &arrays,
                    const std::vector<const SimLd *> &lds, const std::vector<SimSpare> &spares, bool extended,
                    bool foreignRows) {
  size_t asz = extended ? sizeof(QdxArrayExt) : sizeof(QdxArray);
  size_t total = sizeof(QdxConfig) + arrays.size() * asz + lds.size() * sizeof(QdxLdConfig) +
                 spares.size() * sizeof(QdxSpare);
  Bytes out(total, 0);
  QdxConfig hdr{};
  hdr.size = static_cast<uint32_t>(total);
  hdr.arrayCount = static_cast<uint16_t>(arrays.size());
  hdr.arraySize = static_cast<uint16_t>(asz);
  hdr.ldCount = static_cast<uint16_t>(lds.size());
  hdr.ldSize = sizeof(QdxLdConfig);
  hdr.spareCount = static_cast<uint16_t>(spares.size());
  hdr.spareSize = sizeof(QdxSpare);
  std::memcpy(out.data(), &hdr, sizeof hdr);
  size_t at = sizeof hdr;
  auto rowOf = [&](uint16_t id, uint16_t *seq, uint16_t *state) {
    const SimDrive *d = id == kQdxMissingDrive ? nullptr : findDrive(c, id);
    *seq = d ? d->sequence : 0;
    *state = d ? d->state : static_cast<uint16_t>(kQdxPdOffline);
    if (d && foreignRows) *state = kQdxPdOnline;
  };
  for (const SimArray &a : arrays) {
    if (extended) {
      QdxArrayExt e{};
      e.size = a.size;
      e.numDrives = static_cast<uint16_t>(a.members.size());
      e.arrayRef = a.ref;
      for (size_t i = 0; i < a.members.size() && i < 32; ++i) {
        e.drives[i].deviceId = a.members[i];
        rowOf(a.members[i], &e.drives[i].sequenceNumber, &e.drives[i].state);
      }
      std::memcpy(out.data() + at, &e, sizeof e);
    } else {
      QdxArray e{};
      e.size = a.size;
      e.numDrives = static_cast<uint8_t>(a.members.size());
      e.arrayRef = a.ref;
      for (size_t i = 0; i < a.members.size() && i < 32; ++i) {
        e.drives[i].deviceId = a.members[i];
        rowOf(a.members[i], &e.drives[i].sequenceNumber, &e.drives[i].state);
      }
      std::memcpy(out.data() + at, &e, sizeof e);
    }
    at += asz;
  }
  for (const SimLd *ld : lds) {
    QdxLdConfig e = composeLdConfig(*ld);
    std::memcpy(out.data() + at, &e, sizeof e);
    at += sizeof e;
  }
  for (const SimSpare &s : spares) {
    QdxSpare e{};
    e.deviceId = s.deviceId;
    const SimDrive *d = findDrive(c, s.deviceId);
    e.sequenceNumber = d ? d->sequence : 0;
    e.spareType = s.type;
    e.arrayCount = static_cast<uint8_t>(std::min<size_t>(s.arrays.size(), 16));
    for (size_t i = 0; i < e.arrayCount; ++i) e.arrayRef[i] = s.arrays[i];
    std::memcpy(out.data() + at, &e, sizeof e);
    at += sizeof e;
  }
  return out;
}

}  // namespace hwsim
