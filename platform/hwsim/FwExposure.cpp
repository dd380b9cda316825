// Controllers that expose drives to the host: the personality (RAID, HBA,
// SDS, JBOD) and its change at the next start, the behaviour record of the
// drive-exposing personalities (0x04070100, one record per behaviour mode,
// the current one at mode 0), and the JBOD drives a drive-exposing mode
// makes: emulated physical drives (EPD), single-drive virtual drives whose
// parameters carry the EPD flag (0x04070200).
//
// Records: "personality" (24 bytes: current personality bits at 0,
// requested at 1, supported entries from 8), "autoPdCache" (the current
// behaviour record), "behaviorModes" (16 bytes per mode 0-7: what each mode
// keeps), "behaviorPending" (a behaviour record waiting for the next start,
// byte 16 set while one waits).
#include <algorithm>

#include "platform/hwsim/FwCore.h"
#include "platform/hwsim/FwExposure.h"
#include "platform/hwsim/FwLimits.h"

namespace hwsim {
namespace {

constexpr uint8_t kPersonalityRaid = 0x01;
constexpr uint8_t kPersonalitySds = 0x04;
constexpr uint8_t kPersonalityJbod = 0x08;
constexpr uint8_t kStatRebootRequired = 116;  // takes effect at the next start
constexpr uint8_t kStatNotPossibleNow = 118;

constexpr uint16_t kModeNone = 0;
constexpr uint16_t kModeSingleRaid0 = 2;
constexpr uint16_t kModeEpd = 5;
constexpr uint16_t kModeJbod = 6;
constexpr size_t kBehaviorSize = 16;
constexpr size_t kBehaviorModes = 8;
constexpr uint8_t kImmediateCapable = 0x01;  // byte 12 bit 0, read only
constexpr uint8_t kEpdFlag = 0x04;           // parameters byte 20

uint8_t personalityBits(const SimController &c) {
  const auto it = c.records.find("personality");
  return it != c.records.end() && !it->second.empty() ? it->second[0] : kPersonalityRaid;
}

uint16_t modeOf(const uint8_t *record) { return static_cast<uint16_t>(record[6] | (record[7] << 8)); }

bool isEpd(const SimLd &ld) { return (ld.params.typeFlags & kEpdFlag) != 0; }

// The virtual drives the host knows as virtual drives (not the EPDs).
bool holdsVirtualDrives(const SimController &c) {
  return std::any_of(c.lds.begin(), c.lds.end(), [](const SimLd &ld) { return !isEpd(ld); });
}

// The emulated drives go back to being unconfigured drives.
void dissolveEpds(SimSystemState &sys, SimController &c) {
  std::vector<uint16_t> drives;
  for (auto it = c.lds.begin(); it != c.lds.end();) {
    if (!isEpd(*it)) {
      ++it;
      continue;
    }
    postEvent(sys, c, 139, evLd(it->props.targetId));
    for (const SimSpan &s : it->spans) {
      auto a = std::find_if(c.arrays.begin(), c.arrays.end(), [&](const SimArray &x) { return x.ref == s.arrayRef; });
      if (a == c.arrays.end()) continue;
      for (uint16_t id : a->members) drives.push_back(id);
      c.arrays.erase(a);
    }
    it = c.lds.erase(it);
  }
  for (uint16_t id : drives)
    if (SimDrive *d = findDrive(c, id)) setPdState(sys, c, *d, kQdxPdUnconfiguredGood);
}

// Makes `record` the current behaviour: the mode keeps it, and leaving a
// drive-exposing mode gives the emulated drives back.
void applyBehavior(SimSystemState &sys, SimController &c, const uint8_t *record) {
  Bytes &current = keptRecord(c, "autoPdCache");
  const uint16_t from = modeOf(current.data()), to = modeOf(record);
  std::copy(record, record + kBehaviorSize, current.begin());
  const size_t slot = std::min<size_t>(to, kBehaviorModes - 1);
  Bytes &modes = keptRecord(c, "behaviorModes");
  std::copy(record, record + kBehaviorSize, modes.begin() + static_cast<long>(slot * kBehaviorSize));
  if ((from == kModeEpd || from == kModeJbod) && to != kModeEpd && to != kModeJbod) dissolveEpds(sys, c);
}

// Mailbox word 0: 0 read (word 1: the mode whose record is wanted, 0 the
// current), 1 write at the next start, 2 write now. Outside the
// drive-exposing personalities the record's mode byte is the automatic
// drive-cache setting (0-2), written at once.
void hBehavior(Fw &fw) {
  Bytes &current = keptRecord(fw.c, "autoPdCache");
  const uint8_t action = fw.mb(0);
  if (action == 0 || action == 3) {
    const uint32_t mode = fw.mb32(4);
    if (mode == 0) {
      fw.ans.out = current;
      return;
    }
    if (mode >= kBehaviorModes) return fw.fail(kQdxStatInvalidParameter);
    const Bytes &modes = keptRecord(fw.c, "behaviorModes");
    Bytes record(modes.begin() + static_cast<long>(mode * kBehaviorSize),
                 modes.begin() + static_cast<long>((mode + 1) * kBehaviorSize));
    if (modeOf(record.data()) != mode) {
      // A mode never used yet: its record with no property set.
      std::fill(record.begin(), record.end(), 0);
      record[6] = static_cast<uint8_t>(mode);
    }
    record[12] = static_cast<uint8_t>((record[12] & ~kImmediateCapable) | (current[12] & kImmediateCapable));
    fw.ans.out = record;
    return;
  }
  if (action != 1 && action != 2) return fw.fail(kQdxStatInvalidParameter);
  if (fw.cmd.in.size() < kBehaviorSize) return fw.fail(kQdxStatInvalidParameter);
  uint8_t record[kBehaviorSize];
  std::copy(fw.cmd.in.begin(), fw.cmd.in.begin() + kBehaviorSize, record);
  if (!(personalityBits(fw.c) & (kPersonalitySds | kPersonalityJbod))) {
    if (record[6] > 2) return fw.fail(kQdxStatInvalidParameter);
    current[6] = record[6];
    fw.ans.out = current;
    fw.changed();
    return;
  }
  const uint16_t mode = modeOf(record);
  if (mode != kModeNone && mode != kModeSingleRaid0 && mode != kModeEpd && mode != kModeJbod)
    return fw.fail(kQdxStatInvalidParameter);
  const bool immediate = action == 2;
  if (immediate && !(current[12] & kImmediateCapable)) return fw.fail(kQdxStatNotSupportedNow);
  record[12] = static_cast<uint8_t>((record[12] & ~kImmediateCapable) | (current[12] & kImmediateCapable));
  if (immediate) {
    applyBehavior(fw.sys, fw.c, record);
    fw.ans.out = current;
  } else {
    Bytes &pending = keptRecord(fw.c, "behaviorPending");
    std::copy(record, record + kBehaviorSize, pending.begin());
    pending[kBehaviorSize] = 1;
    fw.fail(kStatRebootRequired);
  }
  fw.changed();
}

// The highest target id no virtual drive holds, as the drive-exposing
// personalities give them out; -1 when none is free.
int highestFreeTarget(const SimController &c) {
  unsigned maxLds = ctrlInfo(c).maxLds;
  if (maxLds == 0) maxLds = 64;
  for (int t = static_cast<int>(maxLds) - 1; t >= 0; --t)
    if (findLd(c, static_cast<uint8_t>(t)) == nullptr) return t;
  return -1;
}

// Mailbox word 0: the drive's device id and sequence number. An
// unconfigured drive becomes an emulated physical drive while the
// behaviour mode exposes drives (EPD or JBOD).
void hMakeJbod(Fw &fw) {
  const uint16_t id = fw.mb16(0), sequence = fw.mb16(2);
  SimDrive *d = findDrive(fw.c, id);
  if (d == nullptr) return fw.fail(kQdxStatDeviceNotFound);
  if (d->sequence != sequence) return fw.fail(kQdxStatCheckConfig);
  const uint16_t mode = modeOf(keptRecord(fw.c, "autoPdCache").data());
  if (!(personalityBits(fw.c) & (kPersonalitySds | kPersonalityJbod)) || (mode != kModeEpd && mode != kModeJbod))
    return fw.fail(kQdxStatNotSupportedNow);
  if (d->state != kQdxPdUnconfiguredGood || d->foreign || inAnyArray(fw.c, id) || findSpare(fw.c, id) != nullptr ||
      d->ext.notConfigurable)
    return fw.fail(kQdxStatPdWrongAttributes);
  const int target = highestFreeTarget(fw.c);
  if (target < 0) return fw.fail(kQdxStatMaxLdsConfigured);
  uint16_t ref = 0;
  while (findArray(fw.c, ref) != nullptr) ++ref;
  SimArray array;
  array.ref = ref;
  array.size = coercedBlocks(fw.c, *d);
  array.members = {id};
  SimLd ld;
  ld.props.targetId = static_cast<uint8_t>(target);
  ld.props.sequenceNumber = 1;
  ld.params.primaryRaidLevel = 0;
  ld.params.drivesPerSpan = 1;
  ld.params.spanDepth = 1;
  ld.params.typeFlags = kEpdFlag;
  ld.createdAt = ctrlNow(fw.sys, fw.c);
  ld.spans.push_back({ref, 0, array.size});
  SimController next = fw.c;
  next.arrays.push_back(array);
  next.lds.push_back(ld);
  FwLimitFault fault;
  if (!fwConfigWithinLimits(next, &fault)) return fw.fail(fault.status);
  fw.c = std::move(next);
  setPdState(fw.sys, fw.c, *findDrive(fw.c, id), kQdxPdOnline);
  SimLd *made = findLd(fw.c, static_cast<uint8_t>(target));
  made->params.state = ldStateFromMembers(fw.c, *made);
  postEvent(fw.sys, fw.c, 138, evLd(made->props.targetId));
  fw.changed();
}

const FwOpcodeRows kRows = {
    {0x04070100, hBehavior},
    {0x04070200, hMakeJbod},
};

}  // namespace

bool pdNotConfigurable(const SimController &c, const SimDrive &d) {
  if (d.ext.notConfigurable) return true;
  const SimArray *a = arrayOfDrive(c, d.deviceId);
  if (a == nullptr) return false;
  return std::any_of(c.lds.begin(), c.lds.end(), [&](const SimLd &ld) {
    return isEpd(ld) && std::any_of(ld.spans.begin(), ld.spans.end(),
                                    [&](const SimSpan &s) { return s.arrayRef == a->ref; });
  });
}

[[nodiscard]] uint8_t fwSetPersonality(SimSystemState &sys, SimController &c, uint16_t personality) {
  Bytes &p = keptRecord(c, "personality");
  if (personality == p[0]) {
    p[1] = 0;
    return kQdxStatOk;
  }
  bool supported = false;
  for (size_t e = 8; e + 1 < p.size(); e += 2) supported = supported || (p[e] != 0 && p[e] == personality);
  if (!supported || personality > 0xFF) return kQdxStatInvalidParameter;
  if (personality != kPersonalityRaid && holdsVirtualDrives(c)) return kStatNotPossibleNow;
  p[1] = static_cast<uint8_t>(personality);
  postEvent(sys, c, 518, evValue(personality));
  return kStatRebootRequired;
}

void fwApplyExposureAtStart(SimSystemState &sys, SimController &c) {
  Bytes &p = keptRecord(c, "personality");
  if (p[1] != 0) {
    p[0] = p[1];
    p[1] = 0;
    if (!(p[0] & (kPersonalitySds | kPersonalityJbod))) {
      uint8_t none[kBehaviorSize] = {};
      none[12] = keptRecord(c, "autoPdCache")[12];
      applyBehavior(sys, c, none);
    }
  }
  Bytes &pending = keptRecord(c, "behaviorPending");
  if (pending[kBehaviorSize] == 1) {
    applyBehavior(sys, c, pending.data());
    std::fill(pending.begin(), pending.end(), 0);
  }
}

}  // namespace hwsim
