// Virtual-drive commands (group 0x03): lists, information, properties,
// consistency check, initialisation, reconstruction, erase, delete,
// locate, allowed operations, hide and transport-ready, SSD-cache
// associations (preserved cache, bad-block logs, mirrors and expansion are
// in FwCache.cpp). Mailbox byte 0 names the virtual drive by target id
// (bytes 2-3 carry its sequence number).
#include <algorithm>

#include "platform/hwsim/FwCache.h"
#include "platform/hwsim/FwCore.h"
#include "qdx/QdxBattery.h"

namespace hwsim {
namespace {

// Answers the virtual-drive commands by reading and changing the controller's drives, arrays,
// spares and operation slots. A typical handler finds its drive with ldOf, refuses on state or
// running operations, then changes the model, posts an event and calls fw.changed(). Checks come
// before changes where several objects are touched, so that a refused command leaves nothing half
// done. Long work is only started here with startOp; its slot in ld.ops then blocks conflicting
// commands until it is no longer active. kRows at the end maps opcodes to handlers.
constexpr uint8_t kAccessReadWrite = 0, kAccessBlocked = 3, kAccessTransportReady = 14, kAccessHidden = 15;

// On null the failure status has already been given, so callers just return. Only the target id is
// looked up; the sequence number is not compared here.
SimLd *ldOf(Fw &fw) {
  SimLd *ld = findLd(fw.c, fw.mb(0));
  if (!ld) fw.fail(kQdxStatDeviceNotFound);
  return ld;
}

// A suspended operation counts as busy too, because hSuspendResume changes only the paused flag
// and leaves active set.
bool busy(const SimLd &ld) {
  for (const SimOp &op : ld.ops)
    if (op.active) return true;
  return false;
}

bool exposed(const SimLd &ld) {
  return ld.props.accessPolicy != kAccessHidden && ld.props.accessPolicy != kAccessTransportReady;
}

// Callers that did not announce the extended numbering see only target ids
// below 64 on a controller with 256 virtual drives.
bool visible(const Fw &fw, const SimLd &ld, size_t flagByte) {
  // flagByte is the mailbox byte in which the command carries its announcement: 0 for the lists, 2
  // for the target id list. Id 70 on a 256-drive controller is left out unless that byte is 1.
  return fw.mb(flagByte) == 1 || !supports256Lds(fw.c) || ld.props.targetId < 64;
}

void hLdList(Fw &fw) {
  QdxLdList list{};
  uint32_t n = 0;
  for (const SimLd *ld : sortedLds(fw.c)) {
    if (!visible(fw, *ld, 0) || n >= kQdxMaxLds) continue;
    list.ld[n].targetId = ld->props.targetId;
    list.ld[n].sequenceNumber = ld->props.sequenceNumber;
    list.ld[n].state = ld->params.state;
    list.ld[n].sizeInBlocks = fwLdSizeBlocks(fw.c, *ld);
    ++n;
  }
  list.count = n;
  fw.answer(list);
}

// Mailbox byte 0: 0 all target ids, 1 those exposed to the host, 2 those a
// peer controller uses; byte 2 = 1 allows ids above 63.
void hTargetIdList(Fw &fw) {
  uint8_t mode = fw.mb(0);
  if (mode > 2) return fw.fail(kQdxStatInvalidParameter);
  std::vector<uint8_t> ids;
  // Mode 2 skips the loop, so the peer list is answered as a valid but empty one: size 11, count
  // 0.
  if (mode != 2)
    for (const SimLd *ld : sortedLds(fw.c))
      if (visible(fw, *ld, 2) && (mode == 0 || exposed(*ld))) ids.push_back(ld->props.targetId);
  // Layout: total size at 0, count at 4, three zero bytes, then one byte per id from 11. Three ids
  // give a size of 14.
  fw.ans.out.assign(11 + ids.size(), 0);
  uint32_t size = static_cast<uint32_t>(fw.ans.out.size()), count = static_cast<uint32_t>(ids.size());
  std::memcpy(fw.ans.out.data(), &size, 4);
  std::memcpy(fw.ans.out.data() + 4, &count, 4);
  std::copy(ids.begin(), ids.end(), fw.ans.out.begin() + 11);
}

// Takes 16 bytes from offset 8 of the same page that hLdInfo returns, so both commands identify a
// drive alike. The last 8 of the 24 bytes are filled with 0xFF.
void ldIdentifier(const SimController &c, const SimLd &ld, uint8_t out[24]) {
  uint8_t page[64];
  fwLdVpd83(c, ld, page);
  std::memcpy(out, page + 8, 16);
  std::memset(out + 16, 0xFF, 8);
}

void hLdIdentList(Fw &fw) {
  std::vector<const SimLd *> lds;
  for (const SimLd *ld : sortedLds(fw.c))
    if (visible(fw, *ld, 0)) lds.push_back(ld);
  fw.ans.out.assign(8 + lds.size() * sizeof(QdxLdIdentEntry), 0);
  uint32_t size = static_cast<uint32_t>(fw.ans.out.size()), count = static_cast<uint32_t>(lds.size());
  std::memcpy(fw.ans.out.data(), &size, 4);
  std::memcpy(fw.ans.out.data() + 4, &count, 4);
  for (size_t i = 0; i < lds.size(); ++i) {
    QdxLdIdentEntry e{};
    e.targetId = lds[i]->props.targetId;
    ldIdentifier(fw.c, *lds[i], e.identifier);
    std::memcpy(fw.ans.out.data() + 8 + i * sizeof e, &e, sizeof e);
  }
}

// Groups the drives of a planned mirror into arrays: as few arrays as the
// controller's drives per span allow, each of an even number of drives, in
// the order the drives were sent.
void hDriveGrouping(Fw &fw) {
  const Bytes &in = fw.cmd.in;
  if (in.size() < 26) return fw.fail(kQdxStatInvalidParameter);
  uint32_t length = 0, n = 0;
  std::memcpy(&length, in.data(), 4);
  std::memcpy(&n, in.data() + 20, 4);
  // n is bounded first, so 2 * n + 26 cannot wrap. The stated length must fit exactly: 4 drives
  // need 34. Bytes after that length are tolerated and dropped from the answer.
  if (n == 0 || n > 256 || length != 2 * n + 26 || in.size() < length) return fw.fail(kQdxStatInvalidParameter);
  std::vector<uint16_t> ids(n);
  for (uint32_t i = 0; i < n; ++i) {
    std::memcpy(&ids[i], in.data() + 26 + 2 * i, 2);
    const SimDrive *d = findDrive(fw.c, ids[i]);
    if (!d) return fw.fail(kQdxStatDeviceNotFound);
  }
  // A controller that states no limit counts as 32. Clearing the lowest bit makes the size even,
  // and a limit of 1, which would become 0, is raised to 2; a zero here would keep the loop below
  // from ending.
  uint32_t perGroup = ctrlInfo(fw.c).maxArms ? ctrlInfo(fw.c).maxArms : 32;
  perGroup &= ~1u;
  if (perGroup == 0) perGroup = 2;
  std::vector<uint8_t> counts;
  for (uint32_t left = n; left > 0;) {
    // Groups are filled to the limit and the last one takes the rest: 40 drives at 32 per group
    // give 32 and 8.
    uint32_t take = left <= perGroup ? left : perGroup;
    counts.push_back(static_cast<uint8_t>(take));
    left -= take;
  }
  // The counts are written as single bytes from offset 8, and the drive count stands at 20, so the
  // number of groups has to stay small.
  if (counts.size() > 8) return fw.fail(kQdxStatInvalidParameter);
  // The answer is the request echoed with the group count and the group sizes filled in. The drive
  // ids keep their order, so the first counts[0] of them form the first group, and so on.
  Bytes out(in.begin(), in.begin() + length);
  const uint32_t groups = static_cast<uint32_t>(counts.size());
  std::memcpy(out.data() + 4, &groups, 4);
  for (size_t g = 0; g < counts.size(); ++g) out[8 + g] = counts[g];
  fw.ans.out = out;
}

// Trim counters of every target id: an 8-byte header, then one u64 per id.
void hTrimCounters(Fw &fw) {
  Bytes out(8 + 8 * kQdxMaxLds, 0);
  const uint32_t size = static_cast<uint32_t>(out.size()), count = kQdxMaxLds;
  std::memcpy(out.data(), &size, 4);
  std::memcpy(out.data() + 4, &count, 4);
  // Placed by target id, not by position in lds, so an id without a virtual drive reads as zero.
  // Each id has to be below kQdxMaxLds to stay within the buffer.
  for (const SimLd &ld : fw.c.lds) std::memcpy(out.data() + 8 + 8 * size_t{ld.props.targetId}, &ld.trimCount, 8);
  fw.ans.out = out;
}

void hLdInfo(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  QdxLdInfo info{};
  info.config = composeLdConfig(*ld);
  info.sizeInBlocks = fwLdSizeBlocks(fw.c, *ld);
  info.progress = composeLdProgress(fw.sys, fw.c, *ld);
  fwLdVpd83(fw.c, *ld, info.vpd83);
  fw.answer(info);
}

void hLdProgress(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  fw.answer(composeLdProgress(fw.sys, fw.c, *ld));
}

void hPropertiesRead(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  fw.answer(ld->props);
}

// Anything unknown counts as not good: no battery, no status record, or a record too short to hold
// the flags word at offset 8.
bool batteryGood(const SimController &c) {
  if (!batteryPresent(c)) return false;
  const Bytes &st = c.records.count("bbuStatus") ? c.records.at("bbuStatus") : Bytes();
  if (st.size() < 12) return false;
  uint32_t flags;
  std::memcpy(&flags, st.data() + 8, 4);
  return !(flags & (kQdxBbuPackMissing | kQdxBbuReplacePack));
}

// The cache policy in effect: write-back needs a good battery unless the
// policy asks to keep it with a bad one.
uint8_t currentPolicy(const SimController &c, uint8_t wanted) {
  // Only bit 0 is cleared. Without a good battery a wanted 0x01 becomes 0x00, while 0x11 stays
  // 0x11 because bit 4 asks to keep write-back.
  if ((wanted & 0x01) && !(wanted & 0x10) && !batteryGood(c)) return static_cast<uint8_t>(wanted & ~0x01);
  return wanted;
}

void hPropertiesWrite(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  QdxVdProperties p;
  if (!fw.input(&p, sizeof p)) return;
  if (p.accessPolicy != kAccessReadWrite && p.accessPolicy != 2 && p.accessPolicy != kAccessBlocked &&
      p.accessPolicy != kAccessTransportReady && p.accessPolicy != kAccessHidden)
    return fw.fail(kQdxStatInvalidParameter);
  if (p.diskCachePolicy > 2) return fw.fail(kQdxStatInvalidParameter);
  // A copy, since cur below refers to the live record and the event needs both states. The fields
  // are taken over one by one so that the target id and sequence number in the host's record
  // cannot replace the drive's own.
  QdxVdProperties before = ld->props;
  QdxVdProperties &cur = ld->props;
  std::memcpy(cur.name, p.name, sizeof cur.name);
  // The host's name may fill the whole field, so the last byte is forced to NUL.
  cur.name[sizeof cur.name - 1] = 0;
  cur.defaultCachePolicy = p.defaultCachePolicy;
  // The default keeps what the host asked for, while the current policy is what the battery allows
  // at this moment.
  cur.currentCachePolicy = currentPolicy(fw.c, p.defaultCachePolicy);
  cur.accessPolicy = p.accessPolicy;
  cur.diskCachePolicy = p.diskCachePolicy;
  cur.noBackgroundInit = p.noBackgroundInit;
  cur.hostAccess = p.hostAccess;
  cur.defaultPowerSaving = p.defaultPowerSaving;
  cur.currentPowerSaving = p.defaultPowerSaving;
  cur.cacheBypass = p.cacheBypass;
  // params.currentAccess repeats props.accessPolicy. Whoever changes one must change the other, as
  // setAccess and hRemoveBlockedAccess also do.
  ld->params.currentAccess = cur.accessPolicy;
  postEvent(fw.sys, fw.c, 73, evLdProp(before, cur));
  fw.changed();
}

void setAccess(Fw &fw, SimLd &ld, uint8_t access) {
  QdxVdProperties before = ld.props;
  ld.props.accessPolicy = access;
  ld.params.currentAccess = access;
  postEvent(fw.sys, fw.c, 73, evLdProp(before, ld.props));
}

// Mailbox byte 0: target id, 255 for all blocked virtual drives.
void hRemoveBlockedAccess(Fw &fw) {
  bool all = fw.mb(0) == 0xFF;
  bool any = false;
  for (SimLd &ld : fw.c.lds) {
    if (!all && ld.props.targetId != fw.mb(0)) continue;
    if (ld.props.accessPolicy != kAccessBlocked) continue;
    ld.props.accessPolicy = kAccessReadWrite;
    ld.params.currentAccess = kAccessReadWrite;
    postEvent(fw.sys, fw.c, 537, evLd(ld.props.targetId));
    any = true;
  }
  // A named drive that exists but is not blocked gives wrong state, and a missing one gives not
  // found. For 255 there is no drive to miss, so finding none blocked is wrong state.
  if (!any) return fw.fail(all ? kQdxStatWrongState : findLd(fw.c, fw.mb(0)) ? kQdxStatWrongState : kQdxStatDeviceNotFound);
  fw.changed();
}

// Hide, unhide and transport ready: mailbox byte 4 = 1 applies to every
// virtual drive of the drive's group.
std::vector<SimLd *> groupOf(Fw &fw, SimLd &ld) {
  // The named drive comes first. Drives can share more than one array, hence the search before
  // each insertion. The pointers lead into fw.c.lds and hold only while no virtual drive is added
  // or erased.
  std::vector<SimLd *> v{&ld};
  if (fw.mb(4) != 1) return v;
  for (SimArray *a : arraysOfLd(fw.c, ld))
    for (SimLd *other : ldsOnArray(fw.c, a->ref))
      if (std::find(v.begin(), v.end(), other) == v.end()) v.push_back(other);
  return v;
}

void hHideUnhide(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  bool hide = fw.cmd.opcode == 0x03040020;
  for (SimLd *l : groupOf(fw, *ld)) {
    // Drives already in the wanted state are passed over without an event. On unhide this also
    // leaves a blocked or transport-ready drive of the group alone; a hidden one always returns to
    // read-write, whatever it had before hiding.
    if (hide == (l->props.accessPolicy == kAccessHidden)) continue;
    setAccess(fw, *l, hide ? kAccessHidden : kAccessReadWrite);
  }
  fw.changed();
}

void hTransportReady(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  bool set = fw.cmd.opcode == 0x03040070;
  // The group is always every virtual drive that shares an array with this one; mailbox byte 4 is
  // not consulted.
  std::vector<SimLd *> group{ld};
  for (SimArray *a : arraysOfLd(fw.c, *ld))
    for (SimLd *other : ldsOnArray(fw.c, a->ref))
      if (std::find(group.begin(), group.end(), other) == group.end()) group.push_back(other);
  // The whole group is checked before any member changes, so one busy or wrongly set drive refuses
  // the command for all of them.
  for (SimLd *l : group) {
    if (set && busy(*l)) return fw.fail(kQdxStatResourceInUse);
    if (!set && l->props.accessPolicy != kAccessTransportReady) return fw.fail(kQdxStatWrongState);
  }
  for (SimLd *l : group) {
    setAccess(fw, *l, set ? kAccessTransportReady : kAccessReadWrite);
    postEvent(fw.sys, fw.c, set ? 548 : 549, evLd(l->props.targetId));
  }
  fw.changed();
}

// Callers test the result as a condition, so kQdxStatOk has to be zero. The order decides which
// status is reported if several slots are active.
[[nodiscard]] uint8_t refuseBusy(const SimLd &ld) {
  if (ld.ops[kLdOpInit].active) return kQdxStatLdInitInProgress;
  if (ld.ops[kLdOpRecon].active) return kQdxStatLdReconInProgress;
  if (ld.ops[kLdOpCc].active) return kQdxStatLdCcInProgress;
  if (ld.ops[kLdOpErase].active || ld.ops[kLdOpBgi].active) return kQdxStatResourceInUse;
  return kQdxStatOk;
}

// Rebuilds run on physical drives, not in ld.ops, so busy and refuseBusy do not see them and this
// has to be asked separately. Empty member slots are skipped.
bool rebuildOnLd(SimController &c, const SimLd &ld) {
  for (SimArray *a : arraysOfLd(c, ld))
    for (uint16_t id : a->members)
      if (const SimDrive *d = id == kQdxMissingDrive ? nullptr : findDrive(c, id))
        if (d->ops[kPdOpRebuild].active) return true;
  return false;
}

void hStartCc(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  // Without redundancy there is nothing to compare the data with. A partially degraded drive is
  // still accepted below.
  if (!redundantLevel(ld->params.primaryRaidLevel)) return fw.fail(kQdxStatWrongRaidLevel);
  if (ld->params.state != kQdxLdOptimal && ld->params.state != kQdxLdPartiallyDegraded)
    return fw.fail(kQdxStatLdNotOptimal);
  if (uint8_t st = refuseBusy(*ld)) return fw.fail(st);
  if (rebuildOnLd(fw.c, *ld)) return fw.fail(kQdxStatLdRebuildInProgress);
  startOp(ld->ops[kLdOpCc], ldSpanBlocks(*ld), fw.sys.clock.now);
  postEvent(fw.sys, fw.c, 66, evLd(ld->props.targetId));
  fw.changed();
}

// Stops a consistency check, or a background initialisation.
void hStopCc(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  // The consistency check goes first; one command stops at most one of the two.
  if (ld->ops[kLdOpCc].active) {
    stopOp(ld->ops[kLdOpCc]);
    postEvent(fw.sys, fw.c, 56, evLd(ld->props.targetId));
  } else if (ld->ops[kLdOpBgi].active) {
    stopOp(ld->ops[kLdOpBgi]);
    postEvent(fw.sys, fw.c, 46, evLd(ld->props.targetId));
  } else {
    return fw.fail(kQdxStatWrongState);
  }
  fw.changed();
}

// Mailbox word 0: target id, word 1: 1 consistent, 0 inconsistent.
void hSetConsistent(Fw &fw) {
  SimLd *ld = findLd(fw.c, static_cast<uint8_t>(fw.mb16(0)));
  if (!ld) return fw.fail(kQdxStatDeviceNotFound);
  // Words are 32 bits wide, so word 1 starts at mailbox byte 4. Any nonzero value is stored as 1.
  ld->params.isConsistent = fw.mb32(4) ? 1 : 0;
  fw.changed();
}

// Fast initialisation clears the first and last few megabytes; a full
// one writes the whole drive. Either way the data is gone.
constexpr uint64_t kFastInitBlocks = 16384;

// Mailbox byte 4: 0 fast, 1 full initialisation.
void hStartInit(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  if (ld->params.state == kQdxLdOffline) return fw.fail(kQdxStatLdOffline);
  if (uint8_t st = refuseBusy(*ld)) return fw.fail(st);
  if (rebuildOnLd(fw.c, *ld)) return fw.fail(kQdxStatLdRebuildInProgress);
  bool full = fw.mb(4) == 1;
  // The block count sets how much work the operation has: the whole span for a full one, a fixed
  // 16384 blocks for a fast one. The last argument records which kind is running.
  startOp(ld->ops[kLdOpInit], full ? ldSpanBlocks(*ld) : kFastInitBlocks, fw.sys.clock.now, full ? 1 : 0);
  // The contents go as soon as the command is accepted, not as the operation proceeds, so
  // hStopInit does not bring them back.
  ld->disk.blocks.clear();
  postEvent(fw.sys, fw.c, full ? 71 : 70, evLd(ld->props.targetId));
  fw.changed();
}

void hStopInit(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  if (!ld->ops[kLdOpInit].active) return fw.fail(kQdxStatWrongState);
  stopOp(ld->ops[kLdOpInit]);
  postEvent(fw.sys, fw.c, 67, evLd(ld->props.targetId));
  fw.changed();
}

// The smallest member count per RAID level. Zero means that the level is not supported, which
// hStartRecon uses as its validity test.
uint8_t minDrives(uint8_t level) {
  switch (level) {
    case 0: return 1;
    case 1: return 2;
    case 5: return 3;
    case 6: return 3;
    case 17: return 3;
    default: return 0;
  }
}

// Reconstruction: drives added (mode 1) or removed (mode 2), or a change of
// RAID level alone; one virtual drive alone on one array.
void hStartRecon(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  QdxVdReconRecord r;
  if (!fw.input(&r, sizeof r)) return;
  // An expansion arrives under the same opcode and leaves here, so none of the checks below are
  // applied to it in this function.
  if (fwIsExpansionRequest(r)) return fwStartExpansion(fw, *ld, r);
  if (!(ctrlInfo(fw.c).ldOperations[0] & kQdxLdOpReconstruction)) return fw.fail(kQdxStatNotSupportedNow);
  // One reconstruction at a time for the whole controller, not just for this drive.
  for (const SimLd &other : fw.c.lds)
    if (other.ops[kLdOpRecon].active) return fw.fail(kQdxStatLdReconInProgress);
  if (ld->params.state != kQdxLdOptimal) return fw.fail(kQdxStatLdNotOptimal);
  if (uint8_t st = refuseBusy(*ld)) return fw.fail(st);
  if (ld->spans.size() != 1) return fw.fail(kQdxStatWrongRaidLevel);
  SimArray *a = findArray(fw.c, ld->spans[0].arrayRef);
  if (!a || ldsOnArray(fw.c, a->ref).size() != 1) return fw.fail(kQdxStatResourceInUse);
  if (!minDrives(r.newRaidLevel) || r.driveCount > 32) return fw.fail(kQdxStatInvalidParameter);
  // Changes are tried on a copy. The array keeps its members until every drive in the request has
  // been accepted.
  std::vector<uint16_t> members = a->members;
  for (uint8_t i = 0; i < r.driveCount; ++i) {
    uint16_t id = r.drives[i].deviceId;
    SimDrive *d = findDrive(fw.c, id);
    if (!d) return fw.fail(kQdxStatDeviceNotFound);
    auto at = std::find(members.begin(), members.end(), id);
    // Since accepted drives go straight into the copy, a drive named twice is refused on its
    // second appearance, both when adding and when removing. In other modes the listed drives need
    // only exist, and the member list stays as it is.
    if (r.mode == 1) {
      if (at != members.end() || d->state != kQdxPdUnconfiguredGood || d->foreign || inAnyArray(fw.c, id))
        return fw.fail(kQdxStatPdWrongAttributes);
      // Measured against the array's size per drive, after the capacity has been rounded by
      // coercion.
      if (coercedBlocks(fw.c, *d) < a->size) return fw.fail(kQdxStatCapacityTooSmall);
      members.push_back(id);
    } else if (r.mode == 2) {
      if (at == members.end()) return fw.fail(kQdxStatPdWrongAttributes);
      members.erase(at);
    }
  }
  // Judged by the new level and the resulting members: taking one drive from three leaves 2, which
  // level 5 with its minimum of 3 refuses.
  if (members.size() < minDrives(r.newRaidLevel) || members.size() > 32) return fw.fail(kQdxStatWrongRaidLevel);
  // Drive states change only now that nothing can refuse the request any more.
  if (r.mode == 1)
    for (uint8_t i = 0; i < r.driveCount; ++i) setPdState(fw.sys, fw.c, *findDrive(fw.c, r.drives[i].deviceId), kQdxPdOnline);
  // The array has its new members from the start of the operation. The request is kept in
  // ld->recon, including the new RAID level, and hReconInfo answers with it while the operation is
  // active.
  a->members = members;
  ld->recon = r;
  startOp(ld->ops[kLdOpRecon], ld->spans[0].blocks, fw.sys.clock.now, r.mode);
  postEvent(fw.sys, fw.c, 80, evLd(ld->props.targetId));
  fw.changed();
}

void hReconInfo(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  QdxVdReconRecord r{};
  // With no reconstruction active the answer is a zeroed record, not a failure, even if ld->recon
  // still holds an earlier request.
  if (ld->ops[kLdOpRecon].active) r = ld->recon;
  fw.answer(r);
}

// Mailbox bytes 0-3: the reference; byte 4: force, byte 6: discard cache.
void hDeleteLd(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  if (ld->params.preservedCachePresent && !fw.mb(6)) return fw.fail(kQdxStatResourceInUse);
  if (ld->ops[kLdOpRecon].active) return fw.fail(kQdxStatLdReconInProgress);
  // The target id and array references are saved first, because erasing from lds moves later
  // elements and ld then no longer points to this drive.
  uint8_t target = ld->props.targetId;
  std::vector<uint16_t> refs;
  for (const SimSpan &s : ld->spans) refs.push_back(s.arrayRef);
  fw.c.lds.erase(fw.c.lds.begin() + (ld - fw.c.lds.data()));
  auto &assoc = fw.c.sscAssociations;
  assoc.erase(std::remove(assoc.begin(), assoc.end(), target), assoc.end());
  // Without an SSD-cache drive nothing is cached any more.
  bool cacheLeft = false;
  // Types 1 and 2 are the SSD-cache drives looked for here. The scan follows the erase, so the
  // deleted drive does not count.
  for (const SimLd &l : fw.c.lds) cacheLeft = cacheLeft || l.params.ssdCacheType == 1 || l.params.ssdCacheType == 2;
  if (!cacheLeft) assoc.clear();
  refreshSscSize(fw.c);
  postEvent(fw.sys, fw.c, 139, evLd(target));
  for (uint16_t ref : refs) {
    // An array lives on while another virtual drive uses it; its members and spares are then left
    // alone.
    if (!ldsOnArray(fw.c, ref).empty()) continue;
    SimArray *a = findArray(fw.c, ref);
    if (!a) continue;
    // Copied because the erase on the next line invalidates a, while the member ids are still
    // needed to release the drives.
    std::vector<uint16_t> members = a->members;
    fw.c.arrays.erase(fw.c.arrays.begin() + (a - fw.c.arrays.data()));
    for (uint16_t id : members)
      if (SimDrive *d = id == kQdxMissingDrive ? nullptr : findDrive(fw.c, id)) {
        // Drive operations are stopped before the drive leaves the array, so that none goes on
        // without it. A failed drive turns unconfigured bad; the others become unconfigured good.
        for (SimOp &op : d->ops) stopOp(op);
        setPdState(fw.sys, fw.c, *d, d->state == kQdxPdFailed ? kQdxPdUnconfiguredBad : kQdxPdUnconfiguredGood);
      }
    // Dedicated spares of the array lose it; a spare left without arrays
    // is no spare any more.
    for (size_t i = 0; i < fw.c.spares.size();) {
      SimSpare &s = fw.c.spares[i];
      auto it = std::find(s.arrays.begin(), s.arrays.end(), ref);
      if (!(s.type & kQdxSpareDedicated) || it == s.arrays.end()) {
        ++i;
        continue;
      }
      s.arrays.erase(it);
      if (!s.arrays.empty()) {
        ++i;
        continue;
      }
      // Saved before the erase, after which s refers to another spare or to none.
      uint16_t id = s.deviceId;
      fw.c.spares.erase(fw.c.spares.begin() + static_cast<long>(i));
      if (SimDrive *d = findDrive(fw.c, id)) {
        postEvent(fw.sys, fw.c, 118, evPd(fw.c, *d));
        setPdState(fw.sys, fw.c, *d, kQdxPdUnconfiguredGood);
      }
    }
  }
  fw.changed();
}

// Locate: every drive of the virtual drive blinks.
void hLocate(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  bool on = fw.cmd.opcode == 0x030A0100;
  ld->locate = on;
  for (SimArray *a : arraysOfLd(fw.c, *ld))
    for (uint16_t id : a->members)
      if (SimDrive *d = id == kQdxMissingDrive ? nullptr : findDrive(fw.c, id)) {
        d->locate = on;
        postEvent(fw.sys, fw.c, on ? 540 : 541, evPd(fw.c, *d));
      }
  fw.changed();
}

// Builds the word from the present state; the shown handlers do not consult it but make their own
// checks. The conditions for a consistency check and for reconstruction repeat those in hStartCc
// and hStartRecon, so a change to one side needs the same change on the other.
uint32_t ldAllowedOps(SimController &c, const SimLd &ld) {
  uint32_t w = 0;
  bool anyBusy = busy(ld);
  bool redundant = redundantLevel(ld.params.primaryRaidLevel);
  uint8_t st = ld.params.state;
  bool rebuild = rebuildOnLd(c, ld);
  if (!anyBusy && st != kQdxLdOffline && !rebuild) w |= kQdxLdAllowInit | kQdxLdAllowErase;
  if (ld.ops[kLdOpInit].active) w |= kQdxLdAllowStopInit;
  if (!anyBusy && redundant && (st == kQdxLdOptimal || st == kQdxLdPartiallyDegraded) && !rebuild) w |= kQdxLdAllowCc;
  if (ld.ops[kLdOpCc].active || ld.ops[kLdOpBgi].active) w |= kQdxLdAllowStopCc;
  bool reconRunning = false;
  // Looks across all virtual drives, as hStartRecon does, so a reconstruction elsewhere withdraws
  // the bit here too.
  for (const SimLd &o : c.lds) reconRunning = reconRunning || o.ops[kLdOpRecon].active;
  if ((ctrlInfo(c).ldOperations[0] & kQdxLdOpReconstruction) && !anyBusy && st == kQdxLdOptimal && !rebuild &&
      !reconRunning && ld.spans.size() == 1 && ldsOnArray(c, ld.spans[0].arrayRef).size() == 1)
    w |= kQdxLdAllowExpansion;
  if (!c.security.keyDigest.empty() && !ld.params.encryptionType) w |= kQdxLdAllowSecure;
  // Both operations share one pair of bits: a paused one offers resume, a running one offers
  // suspend.
  for (unsigned op : {kLdOpCc, kLdOpBgi})
    if (ld.ops[op].active) w |= ld.ops[op].paused ? kQdxLdAllowResumeCcBgi : kQdxLdAllowSuspendCcBgi;
  if (ld.ops[kLdOpRecon].active) w |= ld.ops[kLdOpRecon].paused ? kQdxLdAllowResumeRecon : kQdxLdAllowSuspendRecon;
  if (ld.ops[kLdOpErase].active) w |= kQdxLdAllowStopErase;
  if (ld.props.accessPolicy == kAccessHidden) w |= kQdxLdAllowUnhide;
  else if (ld.props.accessPolicy != kAccessTransportReady) w |= kQdxLdAllowHide;
  // An ordinary virtual drive may be cached by the controller's SSD cache.
  if (ctrlInfo(c).maxSscSizeGb != 0 && ld.params.ssdCacheType == 0 && st != kQdxLdOffline) w |= kQdxLdAllowSsdCaching;
  return w | fwCacheAllowedOps(c, ld);
}

void hAllowedOps(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  fw.answer(ldAllowedOps(fw.c, *ld));
}

// Mailbox byte 0: 0 or 1 for the 1032-byte form (8-byte header, 256 words
// by target id); the extended form is not offered.
void hAllAllowedOps(Fw &fw) {
  if (fw.mb(0) > 1) return fw.fail(kQdxStatInvalidParameter);
  fw.ans.out.assign(8 + 4 * 256, 0);
  uint32_t count = static_cast<uint32_t>(fw.c.lds.size());
  std::memcpy(fw.ans.out.data(), &count, 4);
  for (const SimLd &ld : fw.c.lds) {
    uint32_t w = ldAllowedOps(fw.c, ld);
    // Placed by target id: id 5 is at 8 + 4 * 5 = 28. Ids without a virtual drive keep a zero
    // word, so the count in the header does not say where the entries end.
    std::memcpy(fw.ans.out.data() + 8 + 4 * ld.props.targetId, &w, 4);
  }
}

void hSecureLd(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  if (fw.c.security.keyDigest.empty()) return fw.fail(kQdxStatSecurityDisabled);
  if (ld->params.encryptionType) return fw.fail(kQdxStatWrongState);
  // All members are gathered and checked before any is flagged. A missing member or one without
  // encryption support refuses the command with no drive secured.
  std::vector<SimDrive *> drives;
  for (SimArray *a : arraysOfLd(fw.c, *ld))
    for (uint16_t id : a->members) {
      SimDrive *d = id == kQdxMissingDrive ? nullptr : findDrive(fw.c, id);
      if (!d || !(d->securityFlags & kQdxPdSecFdeCapable)) return fw.fail(kQdxStatPdSecurityInvalid);
      drives.push_back(d);
    }
  // These flags, like encryptionType below, make hDestroyKey refuse while they are set.
  for (SimDrive *d : drives) d->securityFlags |= kQdxPdSecSecured | kQdxPdSecFdeEnabled;
  QdxVdProperties before = ld->props;
  ld->params.encryptionType = 1;
  postEvent(fw.sys, fw.c, 73, evLdProp(before, ld->props));
  fw.changed();
}

// SSD-cache associations: the target ids whose data the SSD-cache
// virtual drives cache (u32 size, u32 count, three pad bytes, ids).
void hSscAssociationRead(Fw &fw) {
  uint8_t t = fw.mb(0);
  // 0 and 0xFF pass without a drive of that id. The id is only checked; the answer is the full
  // list each time.
  if (t != 0xFF && t != 0 && !findLd(fw.c, t)) return fw.fail(kQdxStatDeviceNotFound);
  const auto &ids = fw.c.sscAssociations;
  fw.ans.out.assign(11 + ids.size(), 0);
  uint32_t size = static_cast<uint32_t>(fw.ans.out.size()), count = static_cast<uint32_t>(ids.size());
  std::memcpy(fw.ans.out.data(), &size, 4);
  std::memcpy(fw.ans.out.data() + 4, &count, 4);
  std::copy(ids.begin(), ids.end(), fw.ans.out.begin() + 11);
}

void hSscAssociationWrite(Fw &fw) {
  const Bytes &in = fw.cmd.in;
  if (in.size() < 11) return fw.fail(kQdxStatInvalidParameter);
  uint32_t count = 0;
  std::memcpy(&count, in.data() + 4, 4);
  // The count is widened before the addition so that a huge value cannot wrap past the check.
  // Three ids need at least 14 bytes.
  if (in.size() < 11 + static_cast<size_t>(count)) return fw.fail(kQdxStatInvalidParameter);
  std::vector<uint8_t> ids(in.begin() + 11, in.begin() + 11 + count);
  for (uint8_t t : ids) {
    const SimLd *ld = findLd(fw.c, t);
    // A drive that has an SSD-cache type of its own cannot be cached. One bad id refuses the whole
    // list before anything is replaced.
    if (!ld || ld->params.ssdCacheType) return fw.fail(kQdxStatInvalidParameter);
  }
  // The new list replaces the old one outright, and only differences are logged: going from 1, 2
  // to 2, 3 posts 443 for 3 and 444 for 1.
  std::vector<uint8_t> before = fw.c.sscAssociations;
  fw.c.sscAssociations = ids;
  for (uint8_t t : ids)
    if (std::find(before.begin(), before.end(), t) == before.end()) postEvent(fw.sys, fw.c, 443, evLd(t));
  for (uint8_t t : before)
    if (std::find(ids.begin(), ids.end(), t) == ids.end()) postEvent(fw.sys, fw.c, 444, evLd(t));
  fw.changed();
}

// File-system hinting of every virtual drive: u32 entry count at 4, then
// 8-byte entries from 12 (target id, three bytes, hinting state at +4).
constexpr size_t kFsHintingListSize = 2068;

void hFsHintingRead(Fw &fw) {
  if (fw.mb(0) != 0xFF && !findLd(fw.c, fw.mb(0))) return fw.fail(kQdxStatDeviceNotFound);
  fw.ans.out.assign(kFsHintingListSize, 0);
  uint32_t n = 0;
  for (const SimLd *ld : sortedLds(fw.c)) {
    if (fw.mb(0) != 0xFF && ld->props.targetId != fw.mb(0)) continue;
    // Stops before an entry would pass the end of the fixed buffer, which has room for (2068 - 12)
    // / 8 = 257 entries.
    if (12 + 8 * size_t{n} + 8 > kFsHintingListSize) break;
    fw.ans.out[12 + 8 * n] = ld->props.targetId;
    fw.ans.out[16 + 8 * n] = ld->fsHinting;
    ++n;
  }
  // Counts only the bytes in use, 36 for three entries, although the answer itself is always the
  // full 2068 bytes.
  const uint32_t size = 12 + 8 * n;
  std::memcpy(fw.ans.out.data(), &size, 4);
  std::memcpy(fw.ans.out.data() + 4, &n, 4);
}

// Mailbox word 0: the reference; the data's first entry names the same
// drive and carries the new state (0 or 1) in byte 4.
void hFsHintingWrite(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  const Bytes &in = fw.cmd.in;
  if (in.size() < 8 || in[0] != ld->props.targetId || in[4] > 1) return fw.fail(kQdxStatInvalidParameter);
  uint16_t sequence = 0;
  std::memcpy(&sequence, in.data() + 2, 2);
  // The sequence number must be current both in the data and in the mailbox, so a reference to an
  // earlier holder of the target id is refused.
  if (sequence != ld->props.sequenceNumber || fw.mb16(2) != ld->props.sequenceNumber)
    return fw.fail(kQdxStatInvalidParameter);
  ld->fsHinting = in[4];
  fw.changed();
}

// Mailbox byte 4: 0 suspends, 1 resumes.
void hSuspendResume(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  bool resume = fw.mb(4) == 1;
  bool recon = fw.cmd.opcode == 0x03120100;
  SimOp *op = nullptr;
  uint32_t code = 0;
  // One opcode is for reconstruction; the other covers consistency check and background
  // initialisation, with the check preferred. If neither is active, op ends up on the idle
  // background slot and the test below refuses.
  if (recon) {
    op = &ld->ops[kLdOpRecon];
    code = resume ? 78 : 411;
  } else if (ld->ops[kLdOpCc].active) {
    op = &ld->ops[kLdOpCc];
    code = resume ? 408 : 407;
  } else {
    op = &ld->ops[kLdOpBgi];
    code = resume ? 410 : 409;
  }
  // Suspending what is already paused, or resuming what runs, is refused like an idle operation.
  if (!op->active || (resume ? !op->paused : op->paused)) return fw.fail(kQdxStatWrongState);
  op->paused = !resume;
  // Moved to now on suspend and on resume alike, so the time spent paused lies before lastTick
  // when the operation goes on.
  op->lastTick = fw.sys.clock.now;
  postEvent(fw.sys, fw.c, code, evLd(ld->props.targetId));
  fw.changed();
}

// Mailbox byte 4: the erase type.
void hStartErase(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  if (uint8_t st = refuseBusy(*ld)) return fw.fail(st);
  // The erase type takes the argument in which hStartInit passes its full or fast choice.
  startOp(ld->ops[kLdOpErase], ldSpanBlocks(*ld), fw.sys.clock.now, fw.mb(4));
  postEvent(fw.sys, fw.c, 428, evLd(ld->props.targetId));
  fw.changed();
}

void hStopErase(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  if (!ld->ops[kLdOpErase].active) return fw.fail(kQdxStatWrongState);
  stopOp(ld->ops[kLdOpErase]);
  postEvent(fw.sys, fw.c, 425, evLd(ld->props.targetId));
  fw.changed();
}

void hDisablePi(Fw &fw) {
  SimLd *ld = ldOf(fw);
  if (!ld) return;
  if (!ld->params.piType) return fw.fail(kQdxStatWrongState);
  ld->params.piType = 0;
  postEvent(fw.sys, fw.c, 399, evLd(ld->props.targetId));
  fw.changed();
}

void hNotSupported(Fw &fw) { fw.fail(kQdxStatNotSupportedNow); }

// ---- The function map: which PCI functions reach each virtual drive ----
// Only on a controller with SR-IOV (controller information byte 2027 bit 5)
// and a function count (byte 2021). A map entry: u32 entry size, target id
// at 4, function count at 8, one access code per function from 15 (index
// 0 the physical function). The map of all drives begins with a 16-byte
// header: u32 bytes used, entry count at 4, function count at 5.
constexpr size_t kVfMapHeader = 16;
// Codes start at byte 15 of an entry, one short of the map header's 16 bytes, so the two constants
// are not interchangeable.
constexpr size_t kVfMapCodes = 15;

// Zero stands both for a controller without the capability and for one that states no functions;
// the map handlers refuse in either case.
size_t vfMapFunctions(const SimController &c) {
  const QdxCtrlInfo &ci = ctrlInfo(c);
  return (ci.adapterOperations3[3] & 0x20) ? ci.vfMapFunctions : 0;
}

// Rounds an entry up to a multiple of 4: 8 functions need 15 + 8 = 23 bytes and take 24.
size_t vfMapEntrySize(size_t functions) { return (kVfMapCodes + functions + 3) & ~size_t{3}; }

bool vfAccessCode(uint8_t code) { return code == 0 || code == 2 || code == 3 || code == 15; }

// A drive whose map was never written has an empty vector and reads as code 0 for every function.
// setVfAccess enlarges it on the first write.
uint8_t vfAccessOf(const SimLd &ld, size_t function) {
  return function < ld.vfAccess.size() ? ld.vfAccess[function] : 0;
}

void setVfAccess(SimLd &ld, size_t functions, size_t function, uint8_t code) {
  if (ld.vfAccess.size() < functions) ld.vfAccess.resize(functions, 0);
  ld.vfAccess[function] = code;
}

// The caller supplies room bytes, already zeroed, as the gaps are not written. The function count
// is given in full even if the codes are cut short: 16 bytes of room hold one code.
void putVfEntry(const SimLd &ld, size_t functions, size_t room, uint8_t *at) {
  const uint32_t size = static_cast<uint32_t>(room);
  std::memcpy(at, &size, 4);
  at[4] = ld.props.targetId;
  at[8] = static_cast<uint8_t>(functions);
  for (size_t f = 0; f < functions && kVfMapCodes + f < room; ++f) at[kVfMapCodes + f] = vfAccessOf(ld, f);
}

// Mailbox byte 0: the target id; the answer fills the buffer the host gave
// (at least 16 bytes), codes as far as it reaches.
void hVfMapReadOne(Fw &fw) {
  const size_t functions = vfMapFunctions(fw.c);
  if (functions == 0) return fw.fail(kQdxStatNotSupportedNow);
  const SimLd *ld = findLd(fw.c, fw.mb(0));
  if (!ld) return fw.fail(kQdxStatDeviceNotFound);
  const size_t room = fw.cmd.transferLength;
  if (room < kVfMapHeader) return fw.fail(kQdxStatInvalidParameter);
  fw.ans.out.assign(room, 0);
  putVfEntry(*ld, functions, room, fw.ans.out.data());
}

// The map of every virtual drive, as many entries as the host's buffer
// holds (the entry count says how many were given).
void hVfMapReadAll(Fw &fw) {
  const size_t functions = vfMapFunctions(fw.c);
  if (functions == 0) return fw.fail(kQdxStatNotSupportedNow);
  const size_t room = fw.cmd.transferLength;
  if (room < kVfMapHeader) return fw.fail(kQdxStatInvalidParameter);
  fw.ans.out.assign(room, 0);
  const size_t entry = vfMapEntrySize(functions);
  size_t at = kVfMapHeader, count = 0;
  for (const SimLd *ld : sortedLds(fw.c)) {
    // Only whole entries are given. With 8 functions a 64-byte buffer takes two: 16 + 24 + 24 =
    // 64. The count has one byte in the header, hence the stop at 255.
    if (at + entry > room || count == 255) break;
    putVfEntry(*ld, functions, entry, fw.ans.out.data() + at);
    at += entry;
    ++count;
  }
  const uint32_t used = static_cast<uint32_t>(at);
  std::memcpy(fw.ans.out.data(), &used, 4);
  fw.ans.out[4] = static_cast<uint8_t>(count);
  fw.ans.out[5] = static_cast<uint8_t>(functions);
}

// The codes of one entry at `at` (within `size` bytes of `in`) checked:
// false for an entry that runs past the data, names more functions than
// the controller has, or carries a code that is none of the four.
[[nodiscard]] bool vfEntryValid(const Bytes &in, size_t at, size_t functions, size_t *size, size_t *count) {
  // Makes sure the fixed part is there before the size and count are read; it also keeps in.size()
  // - at below from wrapping.
  if (at + kVfMapCodes > in.size()) return false;
  uint32_t s = 0;
  std::memcpy(&s, in.data() + at, 4);
  *size = s;
  *count = in[at + 8];
  // The lower bound on the size matters to hVfMapWriteAll, which steps by it and so always moves
  // forward. The codes must fit within the entry's own size, not just within the data.
  if (s < kVfMapCodes || s > in.size() - at || *count > functions || kVfMapCodes + *count > s) return false;
  for (size_t f = 0; f < *count; ++f)
    if (!vfAccessCode(in[at + kVfMapCodes + f])) return false;
  return true;
}

// Mailbox byte 0: the target id; the data is one entry. Nothing changes
// unless the whole entry is valid.
void hVfMapWriteOne(Fw &fw) {
  const size_t functions = vfMapFunctions(fw.c);
  if (functions == 0) return fw.fail(kQdxStatNotSupportedNow);
  SimLd *ld = findLd(fw.c, fw.mb(0));
  if (!ld) return fw.fail(kQdxStatDeviceNotFound);
  size_t size = 0, count = 0;
  if (!vfEntryValid(fw.cmd.in, 0, functions, &size, &count)) return fw.fail(kQdxStatInvalidParameter);
  // An entry may name fewer functions than the controller has; the remaining ones keep their
  // codes.
  for (size_t f = 0; f < count; ++f) setVfAccess(*ld, functions, f, fw.cmd.in[kVfMapCodes + f]);
  fw.changed();
}

// The whole map written back: every entry is checked (and must name a
// virtual drive) before any drive changes.
void hVfMapWriteAll(Fw &fw) {
  const size_t functions = vfMapFunctions(fw.c);
  if (functions == 0) return fw.fail(kQdxStatNotSupportedNow);
  const Bytes &in = fw.cmd.in;
  if (in.size() < kVfMapHeader) return fw.fail(kQdxStatInvalidParameter);
  struct Change {
    SimLd *ld;
    size_t at, count;
  };
  // Holds where each entry's codes lie in the input, so the second pass needs no further checks.
  // The drive pointers stay good because lds is not altered in between. If a drive is named twice,
  // the later entry wins.
  std::vector<Change> changes;
  size_t at = kVfMapHeader;
  for (size_t e = 0; e < in[4]; ++e) {
    size_t size = 0, count = 0;
    if (!vfEntryValid(in, at, functions, &size, &count)) return fw.fail(kQdxStatInvalidParameter);
    SimLd *ld = findLd(fw.c, in[at + 4]);
    if (!ld) return fw.fail(kQdxStatDeviceNotFound);
    changes.push_back({ld, at, count});
    // Steps by the size the entry states, which may be larger than vfMapEntrySize gives.
    at += size;
  }
  for (const Change &ch : changes)
    for (size_t f = 0; f < ch.count; ++f) setVfAccess(*ch.ld, functions, f, in[ch.at + kVfMapCodes + f]);
  fw.changed();
}

// hHideUnhide, hTransportReady, hLocate and hSuspendResume each stand under two opcodes and read
// fw.cmd.opcode to tell them apart, so moving one of those rows means changing the constant in the
// handler as well.
const FwOpcodeRows kRows = {
    {0x01170400, hTrimCounters},        {0x03010000, hLdList},              {0x03010100, hTargetIdList},       {0x03010200, hLdIdentList},
    {0x03020000, hLdInfo},              {0x03020200, hDriveGrouping},       {0x03030000, hPropertiesRead},
    {0x03040000, hPropertiesWrite},     {0x03040010, hRemoveBlockedAccess}, {0x03040020, hHideUnhide},
    {0x03040030, hHideUnhide},          {0x03040070, hTransportReady},     {0x03040080, hTransportReady},
    {0x03050100, hStartCc},             {0x03050200, hStopCc},             {0x0305E100, hSetConsistent},
    {0x03060100, hStartInit},           {0x03060200, hStopInit},           {0x03070100, hStartRecon},
    {0x03070200, hReconInfo},           {0x03080000, hLdProgress},         {0x03090000, hDeleteLd},
    {0x030A0100, hLocate},              {0x030A0200, hLocate},             {0x030B0000, hAllowedOps},
    {0x030B0100, hAllAllowedOps},       {0x030C0000, hSecureLd},
    {0x030F0100, hNotSupported},       {0x030F0200, hNotSupported},
    {0x030F0300, hNotSupported},        {0x030F0400, hNotSupported},       {0x030F0500, hNotSupported},
    {0x030F0600, hNotSupported},        {0x030F0700, hNotSupported},       {0x030F0800, hNotSupported},
    {0x030F0900, hNotSupported},        {0x030F0A00, hNotSupported},       {0x030F0B00, hNotSupported},
    {0x030F0C00, hNotSupported},        {0x030F0D00, hNotSupported},       {0x03100100, hSscAssociationWrite},
    {0x03100200, hSscAssociationRead},  {0x03100300, hFsHintingRead},      {0x03100400, hFsHintingWrite},
    {0x03110100, hNotSupported},
    {0x03120100, hSuspendResume},       {0x03120200, hSuspendResume},      {0x03130100, hStartErase},
    {0x03130200, hStopErase},           {0x03140100, hDisablePi},          {0x03150100, hVfMapReadOne},
    {0x03150200, hVfMapReadAll},        {0x03150300, hVfMapWriteOne},      {0x03150400, hVfMapWriteAll},
};

}  // namespace
}  // namespace hwsim
