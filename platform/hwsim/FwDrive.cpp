// Drive commands (group 0x02): lists and information, state changes,
// rebuild, clear, erase, copyback, locate, missing drives, spin down and
// up, allowed operations and secure erase. Mailbox bytes 0-1 name the
// drive by device id (bytes 2-3 carry its sequence number).
#include <algorithm>

#include "platform/hwsim/FwCore.h"
#include "platform/hwsim/SasTopology.h"
#include "qdx/QdxEnclosure.h"

namespace hwsim {
namespace {

// One row of the device list, for a drive or an enclosure: a drive has enclosure -1, an enclosure
// has a null drive. The pointer refers to an element of the controller's drive list, so a row must
// not outlive a change to that list.
struct Device {
  uint16_t deviceId;
  int enclosure;          // index into enclosures, -1 for a drive
  const SimDrive *drive;
};

// Drives and enclosures share one range of device ids, so they are gathered into one list and
// sorted by id. With jbodOnly the enclosures are left out as well as the drives in other states.
std::vector<Device> deviceList(const SimController &c, bool jbodOnly) {
  std::vector<Device> v;
  for (const SimDrive &d : c.drives)
    if (!jbodOnly || d.state == kQdxPdJbod) v.push_back({d.deviceId, -1, &d});
  if (!jbodOnly)
    for (size_t i = 0; i < c.enclosures.size(); ++i)
      v.push_back({c.enclosures[i].deviceId, static_cast<int>(i), nullptr});
  std::sort(v.begin(), v.end(), [](const Device &a, const Device &b) { return a.deviceId < b.deviceId; });
  return v;
}

// 0x02010000 lists every device; 0x02010100 the drives the host sees
// directly (JBOD).
void hPdList(Fw &fw) {
  std::vector<Device> devs = deviceList(fw.c, fw.cmd.opcode == 0x02010100);
  // The answer is an 8-byte header followed by one address record per device, so an empty list is
  // 8 bytes with count 0. The buffer gets its final size before the pointer into it is taken,
  // since a later resize could move it.
  fw.ans.out.assign(8 + devs.size() * sizeof(QdxPdAddress), 0);
  auto *list = reinterpret_cast<QdxPdList *>(fw.ans.out.data());
  list->size = static_cast<uint32_t>(fw.ans.out.size());
  list->count = static_cast<uint32_t>(devs.size());
  for (size_t i = 0; i < devs.size(); ++i) {
    QdxPdAddress a{};
    a.deviceId = devs[i].deviceId;
    if (devs[i].drive) {
      const SimDrive &d = *devs[i].drive;
      a.enclosureDeviceId = d.enclosureDeviceId;
      int e = enclosureIndex(fw.c, d.enclosureDeviceId);
      // 0xFF marks a drive whose enclosure id matches no enclosure of the controller.
      a.enclosureIndex = e < 0 ? 0xFF : static_cast<uint8_t>(e);
      a.slotNumber = d.slot;
      a.scsiDeviceType = d.ext.scsiType;
      a.sasAddress[0] = d.sasAddress;
    } else {
      const SimEnclosure &en = fw.c.enclosures[static_cast<size_t>(devs[i].enclosure)];
      a.enclosureDeviceId = en.deviceId;
      a.enclosureIndex = static_cast<uint8_t>(devs[i].enclosure);
      a.slotNumber = 0xFF;
      a.scsiDeviceType = kQdxScsiTypeEnclosure;
      a.sasAddress[0] = en.sasAddress;
    }
    a.connectedPorts = 1;
    std::memcpy(fw.ans.out.data() + 8 + i * sizeof a, &a, sizeof a);
  }
}

// An enclosure has no drive record, so its information is put together here from its identity and
// fixed values. Fields that are not set stay zero.
VZ_PD_INFO composeEnclPdInfo(const SimController &c, size_t index) {
  const SimEnclosure &en = c.enclosures[index];
  VZ_PD_INFO p{};
  // Inquiry text has a fixed width: it is filled with spaces, cut when too long, and has no
  // terminating zero. "AB" in a field of 4 becomes "AB" and two spaces.
  auto put = [](uint8_t *dst, size_t size, const std::string &s) {
    std::memset(dst, ' ', size);
    std::memcpy(dst, s.data(), std::min(s.size(), size));
  };
  p.deviceId = en.deviceId;
  p.sequenceNumber = 1;
  p.inquiryData[0] = kQdxScsiTypeEnclosure;
  p.inquiryData[2] = 0x06;
  // In standard inquiry data this byte counts the bytes after it, so 91 stands for 96 bytes in
  // total.
  p.inquiryData[4] = 91;
  put(p.inquiryData + 8, 8, en.vendor);
  put(p.inquiryData + 16, 16, en.product);
  put(p.inquiryData + 32, 4, en.revision);
  pdVpd83(en.sasAddress, p.deviceIdentification);
  p.scsiDeviceType = kQdxScsiTypeEnclosure;
  const uint8_t port = devicePort(c, en.deviceId, en.deviceId);
  // A bit in the controller information decides how connectedPorts is to be read, as a port number
  // or as a bit mask. Port 3 is reported as 3 in the first form and as 1 << 3 = 8 in the second.
  // Masking with 7 keeps the shifted bit inside the byte.
  const bool portNumbers = (reinterpret_cast<const uint8_t *>(&ctrlInfo(c))[1506] & 0x04) != 0;
  p.connectedPorts = portNumbers ? port : static_cast<uint8_t>(1u << (port & 7));
  p.portNumber[0] = port;
  p.firmwareState = kQdxPdOnline;
  p.ddfInterface = 2 << 4;
  p.pathCount = 1;
  p.connectorIndex[0] = en.connectorIndex;
  p.connectorIndex[1] = 0xFF;
  p.portNumber[1] = 0xFF;
  p.sasAddress[0] = en.sasAddress;
  p.enclosureDeviceId = en.deviceId;
  p.enclosureIndex = static_cast<uint8_t>(index);
  p.slotNumber = 0xFF;
  p.enclosurePosition = en.position;
  p.partnerDeviceId = 0xFFFF;
  p.linkedEnclosureDeviceId = 0xFFFF;
  p.interfaceType = 2;
  return p;
}

void hPdInfo(Fw &fw) {
  uint16_t id = fw.mb16(0);
  // The id is tried as a drive first and then as an enclosure, and only an id that is neither
  // fails.
  if (const SimDrive *d = findDrive(fw.c, id)) return fw.answer(composePdInfo(fw.sys, fw.c, *d));
  int e = enclosureIndex(fw.c, id);
  if (e >= 0) return fw.answer(composeEnclPdInfo(fw.c, static_cast<size_t>(e)));
  fw.fail(kQdxStatDeviceNotFound);
}

void hPdSecondaryInfo(Fw &fw) {
  const SimDrive *d = findDrive(fw.c, fw.mb16(0));
  if (!d) return fw.fail(kQdxStatDeviceNotFound);
  QdxPdSecondaryInfo s{};
  // For media type 0 the whole record stays zero and the command still succeeds. Enclosure ids are
  // not looked up here and fail as unknown drives.
  if (d->media != 0) {
    s.flashType = 2;
    s.tempWarningThreshold = 70;
    s.tempCriticalThreshold = 80;
    s.lifeLeft = d->lifeLeft;
    s.lifeLeftWarning = 10;
    s.lifeLeftError = 5;
    s.lifeLeftFraction = 0xFF;
  }
  fw.answer(s);
}

// On an unknown id the failure is already set when this returns null, so callers just return and
// must not set another status.
SimDrive *driveOf(Fw &fw) {
  SimDrive *d = findDrive(fw.c, fw.mb16(0));
  if (!d) fw.fail(kQdxStatDeviceNotFound);
  return d;
}

// A suspended operation counts as well, because hSuspendResume leaves it active and only marks it
// paused.
bool busy(const SimDrive &d) {
  for (const SimOp &op : d.ops)
    if (op.active) return true;
  return false;
}

// Mailbox bytes 4-5: the new state.
void hSetState(Fw &fw) {
  SimDrive *d = driveOf(fw);
  if (!d) return;
  uint16_t to = fw.mb16(4), from = d->state;
  bool member = inAnyArray(fw.c, d->deviceId);
  const QdxCtrlInfo &ci = ctrlInfo(fw.c);
  // This comes before the switch, so asking for the state the drive already has is refused
  // whatever that state is.
  if (to == from) return fw.fail(kQdxStatWrongState);
  // Online, offline and failed can be set only on array members; unconfigured good, unconfigured
  // bad and JBOD only on drives in no array. A new state belongs in one of these two groups, or
  // the drive could contradict its array.
  switch (to) {
    case kQdxPdOnline:
      if (!member || (from != kQdxPdOffline && from != kQdxPdFailed)) return fw.fail(kQdxStatWrongState);
      break;
    case kQdxPdOffline:
    case kQdxPdFailed:
      if (!member || (from != kQdxPdOnline && from != kQdxPdOffline)) return fw.fail(kQdxStatWrongState);
      break;
    case kQdxPdUnconfiguredBad:
      // A feature that is switched off is reported before the drive is looked at, so the host
      // learns that no drive would be accepted.
      if (ci.pdOperations[0] & kQdxPdOpDenyForceGoodBad) return fw.fail(kQdxStatNotSupportedNow);
      if (member || from != kQdxPdUnconfiguredGood || busy(*d)) return fw.fail(kQdxStatWrongState);
      break;
    case kQdxPdUnconfiguredGood:
      if (member || (from != kQdxPdUnconfiguredBad && from != kQdxPdJbod && from != kQdxPdFailed))
        return fw.fail(kQdxStatWrongState);
      break;
    case kQdxPdJbod:
      if (!(props(fw.c).onOffProperties[1] & kQdxPropJbod)) return fw.fail(kQdxStatNotSupportedNow);
      if (member || from != kQdxPdUnconfiguredGood || d->foreign || busy(*d)) return fw.fail(kQdxStatWrongState);
      break;
    default:
      return fw.fail(kQdxStatInvalidParameter);
  }
  // A drive leaving service takes no further part in a patrol read, so that is stopped before its
  // state changes.
  if (to == kQdxPdOffline || to == kQdxPdFailed) stopOp(d->ops[kPdOpPatrol]);
  if (to == kQdxPdOnline || to == kQdxPdOffline || to == kQdxPdFailed) {
    // The old state is saved because the event reports both states and is posted after the change.
    uint16_t before = d->state;
    d->state = to;
    ++d->sequence;
    postEvent(fw.sys, fw.c, 115, evPdState(fw.c, *d, before, to));
  } else {
    setPdState(fw.sys, fw.c, *d, to);
  }
  // The virtual drives are worked out again once the drive has its new state, since their
  // condition depends on their members.
  refreshLds(fw.sys, fw.c);
  fw.changed();
}

void hStartRebuild(Fw &fw) {
  SimDrive *d = driveOf(fw);
  if (!d) return;
  SimArray *a = arrayOfDrive(fw.c, d->deviceId);
  if (!a || (d->state != kQdxPdOffline && d->state != kQdxPdFailed)) return fw.fail(kQdxStatWrongState);
  // A rebuild needs something to rebuild from, so at least one virtual drive on the array must
  // have a redundant level and not be offline. An array holding just a RAID 0 drive is refused for
  // its level.
  bool redundant = false;
  for (SimLd *l : ldsOnArray(fw.c, a->ref))
    if (redundantLevel(l->params.primaryRaidLevel) && l->params.state != kQdxLdOffline) redundant = true;
  if (!redundant) return fw.fail(kQdxStatWrongRaidLevel);
  setPdState(fw.sys, fw.c, *d, kQdxPdRebuild);
  // The length is the array's size per drive and not the whole drive, because only that part holds
  // array data. A clear, in contrast, runs over rawBlocks.
  startOp(d->ops[kPdOpRebuild], a->size, fw.sys.clock.now);
  postEvent(fw.sys, fw.c, 105, evPd(fw.c, *d));
  fw.changed();
}

void hStopRebuild(Fw &fw) {
  SimDrive *d = driveOf(fw);
  if (!d) return;
  if (d->state != kQdxPdRebuild) return fw.fail(kQdxStatWrongState);
  stopOp(d->ops[kPdOpRebuild]);
  // The drive goes back to offline even if it was failed before the rebuild. From there
  // hStartRebuild accepts it again.
  setPdState(fw.sys, fw.c, *d, kQdxPdOffline);
  postEvent(fw.sys, fw.c, 98, evPd(fw.c, *d));
  fw.changed();
}

// Clear and erase write the whole drive: unconfigured good drives only.
bool canWipe(Fw &fw, const SimDrive &d) {
  // Like driveOf, this sets the failure itself, so a caller only has to return when it gets false.
  if (inAnyArray(fw.c, d.deviceId) || d.state != kQdxPdUnconfiguredGood) {
    fw.fail(kQdxStatWrongState);
    return false;
  }
  // Clear and erase leave the drive in the unconfigured good state while they run, so the state
  // check cannot catch a second start. This one does, with a status of its own.
  if (busy(d)) {
    fw.fail(kQdxStatResourceInUse);
    return false;
  }
  return true;
}

void hStartClear(Fw &fw) {
  SimDrive *d = driveOf(fw);
  // The null check must stand first: it keeps canWipe from being called with a drive that was not
  // found.
  if (!d || !canWipe(fw, *d)) return;
  startOp(d->ops[kPdOpClear], d->rawBlocks, fw.sys.clock.now);
  postEvent(fw.sys, fw.c, 85, evPd(fw.c, *d));
  fw.changed();
}

void hStopClear(Fw &fw) {
  SimDrive *d = driveOf(fw);
  if (!d) return;
  if (!d->ops[kPdOpClear].active) return fw.fail(kQdxStatWrongState);
  // The start did not change the drive's state, so there is none to restore here.
  stopOp(d->ops[kPdOpClear]);
  postEvent(fw.sys, fw.c, 82, evPd(fw.c, *d));
  fw.changed();
}

// Mailbox byte 4: erase mode, bytes 5-6: patterns.
void hStartErase(Fw &fw) {
  SimDrive *d = driveOf(fw);
  if (!d || !canWipe(fw, *d)) return;
  startOp(d->ops[kPdOpErase], d->rawBlocks, fw.sys.clock.now, fw.mb(4));
  postEvent(fw.sys, fw.c, 423, evPd(fw.c, *d));
  fw.changed();
}

void hStopErase(Fw &fw) {
  SimDrive *d = driveOf(fw);
  if (!d) return;
  if (!d->ops[kPdOpErase].active) return fw.fail(kQdxStatWrongState);
  stopOp(d->ops[kPdOpErase]);
  postEvent(fw.sys, fw.c, 420, evPd(fw.c, *d));
  fw.changed();
}

void hProgress(Fw &fw) {
  SimDrive *d = driveOf(fw);
  if (!d) return;
  QdxPdProgress p{};
  auto seconds = [&](unsigned op) { return progressSeconds(fw.sys, fw.c, d->ops[op], pdOpSpeed(fw.c, op)); };
  // Bit i of both masks belongs to operation i. A paused operation has its bit in both, so the
  // paused mask is always part of the active one.
  for (unsigned i = 0; i < kPdOpCount; ++i) {
    const SimOp &op = d->ops[i];
    if (!op.active) continue;
    p.active |= static_cast<uint8_t>(1u << i);
    if (op.paused) p.paused |= static_cast<uint8_t>(1u << i);
  }
  // Rebuild and copyback share one pair of fields, and the active mask tells the reader which of
  // them the figures are for. If both were active, the copyback's would remain, as it is written
  // last.
  for (unsigned op : {kPdOpRebuild, kPdOpCopyback})
    if (d->ops[op].active) {
      p.rebuildProgress = opProgress(d->ops[op]);
      p.rebuildSeconds = seconds(op);
    }
  if (d->ops[kPdOpPatrol].active) {
    p.patrolProgress = opProgress(d->ops[kPdOpPatrol]);
    p.patrolSeconds = seconds(kPdOpPatrol);
  }
  // Clear and erase share their fields too, and canWipe keeps them from running together.
  for (unsigned op : {kPdOpClear, kPdOpErase})
    if (d->ops[op].active) {
      p.clearProgress = opProgress(d->ops[op]);
      p.clearSeconds = seconds(op);
    }
  fw.answer(p);
}

// Mailbox bytes 2-3 of a start: how long to blink (0: until stopped).
void hLocate(Fw &fw) {
  SimDrive *d = driveOf(fw);
  if (!d) return;
  // Both locate opcodes come here, and anything other than the start opcode turns the light off.
  bool on = fw.cmd.opcode == 0x02070100;
  d->locate = on;
  postEvent(fw.sys, fw.c, on ? 540 : 541, evPd(fw.c, *d));
  fw.changed();
}

void hMarkMissing(Fw &fw) {
  SimDrive *d = driveOf(fw);
  if (!d) return;
  if (ctrlInfo(fw.c).pdOperations[0] & kQdxPdOpDenyMissingReplace) return fw.fail(kQdxStatNotSupportedNow);
  size_t row = 0;
  SimArray *a = arrayOfDrive(fw.c, d->deviceId, &row);
  if (!a || (d->state != kQdxPdOffline && d->state != kQdxPdFailed)) return fw.fail(kQdxStatWrongState);
  // The row is kept and marked missing, not removed, so the array keeps its width and
  // hReplaceMissing can fill the same position later.
  a->members[row] = kQdxMissingDrive;
  postEvent(fw.sys, fw.c, 231, evMissing(fw.c, *d, a->ref, static_cast<uint16_t>(row)));
  // A failed drive leaves the array as unconfigured bad and an offline one as unconfigured good,
  // so a failure is not forgotten when the drive is taken out.
  setPdState(fw.sys, fw.c, *d, d->state == kQdxPdFailed ? kQdxPdUnconfiguredBad : kQdxPdUnconfiguredGood);
  refreshLds(fw.sys, fw.c);
  fw.changed();
}

// Mailbox bytes 4-5: array reference, byte 6: the missing row.
void hReplaceMissing(Fw &fw) {
  SimDrive *d = driveOf(fw);
  if (!d) return;
  if (ctrlInfo(fw.c).pdOperations[0] & kQdxPdOpDenyMissingReplace) return fw.fail(kQdxStatNotSupportedNow);
  SimArray *a = findArray(fw.c, fw.mb16(4));
  size_t row = fw.mb(6);
  if (!a) return fw.fail(kQdxStatInvalidArrayIndex);
  // The row comes straight from the mailbox, so it is checked against the array's width before it
  // is used as an index.
  if (row >= a->members.size()) return fw.fail(kQdxStatInvalidRow);
  if (a->members[row] != kQdxMissingDrive) return fw.fail(kQdxStatPositionInUse);
  if (d->state != kQdxPdUnconfiguredGood || inAnyArray(fw.c, d->deviceId) || d->foreign || busy(*d))
    return fw.fail(kQdxStatPdWrongAttributes);
  // The usable size counts here, not the raw one, and a drive exactly as large as the array needs
  // is accepted.
  if (coercedBlocks(fw.c, *d) < a->size) return fw.fail(kQdxStatCapacityTooSmall);
  a->members[row] = d->deviceId;
  // The new member holds none of the array's data yet, so it joins as offline. That is a state
  // hStartRebuild accepts, and the rebuild is a separate command.
  setPdState(fw.sys, fw.c, *d, kQdxPdOffline);
  postEvent(fw.sys, fw.c, 232, evMissing(fw.c, *d, a->ref, static_cast<uint16_t>(row)));
  fw.changed();
}

// Spin down (prepare for removal) and spin up: drives outside arrays only.
void hSpin(Fw &fw) {
  SimDrive *d = driveOf(fw);
  if (!d) return;
  bool down = fw.cmd.opcode == 0x02090100;
  // These limits apply to spinning down alone; a drive can be spun up whatever its state.
  if (down && (inAnyArray(fw.c, d->deviceId) || busy(*d) || d->state == kQdxPdJbod))
    return fw.fail(kQdxStatWrongState);
  // This refuses a request that would change nothing. For a drive already spun down both sides are
  // true on a spin down, and for a running drive both are false on a spin up.
  if (down == (d->powerState != 0)) return fw.fail(kQdxStatWrongState);
  d->powerState = down ? 1 : 0;
  fw.changed();
}

void hAllowedOps(Fw &fw) {
  uint16_t id = fw.mb16(0);
  if (const SimDrive *d = findDrive(fw.c, id)) return fw.answer(pdAllowedOps(fw.c, *d));
  // An enclosure can only be located.
  if (enclosureIndex(fw.c, id) >= 0) return fw.answer(static_cast<uint32_t>(kQdxPdAllowLocate));
  fw.fail(kQdxStatDeviceNotFound);
}

// Mailbox word 0: the drive that receives the data, word 1: its source.
void hStartCopyback(Fw &fw) {
  SimDrive *dst = findDrive(fw.c, fw.mb16(0));
  SimDrive *src = findDrive(fw.c, fw.mb16(4));
  if (!dst || !src) return fw.fail(kQdxStatDeviceNotFound);
  if (props(fw.c).onOffProperties[0] & kQdxPropCopyBackDisabled) return fw.fail(kQdxStatNotSupportedNow);
  SimArray *a = arrayOfDrive(fw.c, src->deviceId);
  // The source must be an online member with no operation of its own, since its data is read for
  // the whole copy.
  if (!a || src->state != kQdxPdOnline || busy(*src)) return fw.fail(kQdxStatWrongState);
  if ((dst->state != kQdxPdUnconfiguredGood && dst->state != kQdxPdHotSpare) || inAnyArray(fw.c, dst->deviceId) ||
      busy(*dst) || dst->foreign)
    return fw.fail(kQdxStatPdWrongAttributes);
  if (coercedBlocks(fw.c, *dst) < a->size) {
    // This refusal leaves a trace: the event is posted and the change reported before the command
    // fails, whereas the checks above fail without either.
    postEvent(fw.sys, fw.c, 297, evPdPd(fw.c, *dst, *src));
    fw.changed();
    return fw.fail(kQdxStatCapacityTooSmall);
  }
  // A hot spare used as the target stops being one. Subtracting the start of the list from the
  // found pointer gives its position, which erase needs as an iterator.
  if (SimSpare *s = findSpare(fw.c, dst->deviceId)) fw.c.spares.erase(fw.c.spares.begin() + (s - fw.c.spares.data()));
  setPdState(fw.sys, fw.c, *dst, kQdxPdCopyback);
  startOp(dst->ops[kPdOpCopyback], a->size, fw.sys.clock.now);
  // The source is remembered in the operation, because stopping and resuming name only the target
  // and still report both drives.
  dst->ops[kPdOpCopyback].peer = src->deviceId;
  postEvent(fw.sys, fw.c, 276, evPdPd(fw.c, *dst, *src));
  fw.changed();
}

void hStopCopyback(Fw &fw) {
  SimDrive *d = driveOf(fw);
  if (!d) return;
  if (!d->ops[kPdOpCopyback].active) return fw.fail(kQdxStatWrongState);
  // The source is looked up before the operation is stopped, while its peer is still at hand. It
  // may no longer exist, and then the copyback stops without an event.
  SimDrive *src = findDrive(fw.c, d->ops[kPdOpCopyback].peer);
  stopOp(d->ops[kPdOpCopyback]);
  // The target becomes unconfigured good even if it was a hot spare before, since its entry in the
  // spare list was removed at the start.
  setPdState(fw.sys, fw.c, *d, kQdxPdUnconfiguredGood);
  if (src) postEvent(fw.sys, fw.c, 293, evPdPd(fw.c, *d, *src));
  fw.changed();
}

// Mailbox byte 4: 0 suspends, 1 resumes.
void hSuspendResume(Fw &fw) {
  SimDrive *d = driveOf(fw);
  if (!d) return;
  unsigned which = fw.cmd.opcode == 0x020E0100 ? kPdOpRebuild : kPdOpCopyback;
  SimOp &op = d->ops[which];
  // Only 1 resumes; every other value is taken as a suspend.
  bool resume = fw.mb(4) == 1;
  // Suspending what is already paused and resuming what is running are both refused, as is either
  // one when the operation is not active.
  if (!op.active || (resume ? !op.paused : op.paused)) return fw.fail(kQdxStatWrongState);
  op.paused = !resume;
  // The operation's last tick is moved to now, so that the time spent paused is not taken for
  // progress after a resume.
  op.lastTick = fw.sys.clock.now;
  uint32_t code = which == kPdOpRebuild ? (resume ? 104 : 412) : (resume ? 280 : 413);
  // A resumed copyback is the one case whose event names both drives, so it needs the source and
  // is left out when that drive is gone.
  if (code == 280) {
    if (const SimDrive *src = findDrive(fw.c, op.peer)) postEvent(fw.sys, fw.c, code, evPdPd(fw.c, *d, *src));
  } else {
    postEvent(fw.sys, fw.c, code, evPd(fw.c, *d));
  }
  fw.changed();
}

// Cryptographic erase of a secured (0x020C0100) or any self-encrypting
// (0x020C0300, forced) unconfigured drive.
void hSecureErase(Fw &fw) {
  SimDrive *d = driveOf(fw);
  if (!d) return;
  bool forced = fw.cmd.opcode == 0x020C0300;
  // Forcing waives only the demand that the drive be secured. A drive that cannot encrypt itself
  // is refused by both opcodes.
  if (!(d->securityFlags & kQdxPdSecFdeCapable) || (!forced && !(d->securityFlags & kQdxPdSecSecured)))
    return fw.fail(kQdxStatCryptoEraseNotAllowed);
  if (inAnyArray(fw.c, d->deviceId) || (d->state != kQdxPdUnconfiguredGood && d->state != kQdxPdUnconfiguredBad &&
                                        d->state != kQdxPdJbod))
    return fw.fail(kQdxStatWrongState);
  // The capability flag is not among those cleared, so the drive can be secured again later.
  d->securityFlags &= static_cast<uint8_t>(~(kQdxPdSecSecured | kQdxPdSecLocked | kQdxPdSecFdeEnabled));
  // The contents are dropped at once, without an operation that takes simulated time as clear and
  // erase do. The foreign mark goes with them.
  d->disk.blocks.clear();
  d->foreign = false;
  postEvent(fw.sys, fw.c, 424, evPd(fw.c, *d));
  fw.changed();
}

// Secures a JBOD drive with the controller's key.
void hSecureJbod(Fw &fw) {
  SimDrive *d = driveOf(fw);
  if (!d) return;
  // Without a controller key there is nothing to secure with, so this is answered before the
  // drive's own state is judged.
  if (fw.c.security.keyDigest.empty()) return fw.fail(kQdxStatSecurityDisabled);
  if (d->state != kQdxPdJbod || !(d->securityFlags & kQdxPdSecFdeCapable) || (d->securityFlags & kQdxPdSecSecured))
    return fw.fail(kQdxStatPdSecurityInvalid);
  d->securityFlags |= kQdxPdSecSecured | kQdxPdSecFdeEnabled;
  postEvent(fw.sys, fw.c, 321, evPd(fw.c, *d));
  fw.changed();
}

// The spun-down drives, in the form of the spin-up list.
void hSpunDownList(Fw &fw) {
  std::vector<uint16_t> ids;
  for (const SimDrive &d : fw.c.drives)
    if (d.powerState != 0) ids.push_back(d.deviceId);
  // The layout is the size in bytes 0-3, the count in 4-7 and two-byte ids from offset 10. Three
  // drives give 16 bytes, none gives 10 with count 0.
  fw.ans.out.assign(10 + 2 * ids.size(), 0);
  uint32_t size = static_cast<uint32_t>(fw.ans.out.size()), count = static_cast<uint32_t>(ids.size());
  std::memcpy(fw.ans.out.data(), &size, 4);
  std::memcpy(fw.ans.out.data() + 4, &count, 4);
  for (size_t i = 0; i < ids.size(); ++i) std::memcpy(fw.ans.out.data() + 10 + 2 * i, &ids[i], 2);
}

// Spins up the listed drives before they join a configuration.
void hSpinUpList(Fw &fw) {
  const Bytes &in = fw.cmd.in;
  // The header must be there before the count can be read from it.
  if (in.size() < 10) return fw.fail(kQdxStatInvalidParameter);
  uint32_t count = 0;
  std::memcpy(&count, in.data() + 4, 4);
  // The count is the host's, so the sum is done in 64 bits. In 32 bits a count of 0x80000000 would
  // double to 0 and pass the check with no ids behind it.
  if (in.size() < 10 + 2ull * count) return fw.fail(kQdxStatInvalidParameter);
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t id;
    std::memcpy(&id, in.data() + 10 + 2 * i, 2);
    SimDrive *d = findDrive(fw.c, id);
    if (!d) return fw.fail(kQdxStatDeviceNotFound);
    d->powerState = 0;
  }
  fw.ans.out = in;
  fw.changed();
}

void hNotSupported(Fw &fw) { fw.fail(kQdxStatNotSupportedNow); }

// Task management of a drive: mailbox bytes 0-1 the device id, byte 3 the
// task (1 abort, 2 reset, 3 logical-unit reset). Nothing is queued in the
// simulated drives, so a known drive and task complete at once.
void hTaskManagement(Fw &fw) {
  if (!findDrive(fw.c, fw.mb16(0))) return fw.fail(kQdxStatDeviceNotFound);
  if (fw.mb(3) < 1 || fw.mb(3) > 3) return fw.fail(kQdxStatInvalidParameter);
}

// Several handlers serve two opcodes and compare against just one of them: hSpin takes anything
// but 0x02090100 as a spin up, and hSuspendResume anything but 0x020E0100 as a copyback. Adding a
// further opcode to such a row means extending that test first.
const FwOpcodeRows kRows = {
    {0x0200E100, hTaskManagement}, {0x0200E101, hNotSupported},  {0x02010000, hPdList},
    {0x02010100, hPdList},         {0x02020000, hPdInfo},        {0x02020100, hPdSecondaryInfo},
    {0x02030100, hSetState},       {0x02040100, hStartRebuild},  {0x02040200, hStopRebuild},
    {0x02050100, hStartClear},     {0x02050200, hStopClear},     {0x02060000, hProgress},
    {0x02070100, hLocate},         {0x02070200, hLocate},        {0x02080100, hMarkMissing},
    {0x02080200, hReplaceMissing}, {0x02090100, hSpin},          {0x02090200, hSpin},
    {0x020A0000, hAllowedOps},     {0x020B0100, hStartCopyback}, {0x020B0200, hStopCopyback},
    {0x020C0100, hSecureErase},    {0x020C0300, hSecureErase},   {0x020C0500, hSecureJbod},
    {0x020D0100, hSpunDownList},   {0x020D0200, hSpinUpList},    {0x020E0100, hSuspendResume},
    {0x020E0200, hSuspendResume},  {0x020F0100, hStartErase},    {0x020F0200, hStopErase},
    {0x02200000, hNotSupported},
};

}  // namespace
}  // namespace hwsim
