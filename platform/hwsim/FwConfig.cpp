// Configuration commands (group 0x04): read, add and clear the
// configuration, hot spares, array resize, foreign configurations, the
// allowed configuration operations and the automatic drive-cache setting.
#include <algorithm>
#include <map>
#include <set>

#include "platform/hwsim/FwCore.h"
#include "platform/hwsim/FwLimits.h"

namespace hwsim {

// Handles the configuration commands; the table at the end maps each opcode to its handler. A
// handler reads the mailbox or input block, makes its checks and leaves through fail before the
// controller is changed, then sets drive states, posts events and reports the change. Adding and
// importing work on a copy of the controller, because later entries must be checked against
// earlier ones. The foreign commands share one selection step and one renumbering step, so a
// preview and an import agree. Virtual drive states are worked out after the drive states, on
// which they depend.
void refreshSscSize(SimController &c) {
  // Without a controller information record there is no field to update, and the code below must
  // not reach for one.
  if (recordSize("ctrlInfo") == 0 || !c.records.count("ctrlInfo")) return;
  uint64_t blocks = 0;
  for (const SimLd &l : c.lds)
    if (l.params.ssdCacheType == 1 || l.params.ssdCacheType == 2) blocks += fwLdSizeBlocks(c, l);
  // Rounds up to units of 2^21 blocks, which is 1 GiB with 512-byte blocks: 0 blocks give 0, a
  // single block gives 1, and 2^21 + 1 blocks give 2. The result is then capped, because the field
  // has 16 bits.
  const uint64_t gb = (blocks + (uint64_t{1} << 21) - 1) >> 21;
  ctrlInfo(c).currentSscSizeGb = static_cast<uint16_t>(gb > 0xFFFF ? 0xFFFF : gb);
}

namespace {

// The configuration in the extended layout (544-byte arrays) goes to
// callers that announce the extended numbering (mailbox byte 0 non-zero)
// on a controller that reports extended controller information; every
// other caller gets the standard layout.
bool extendedFor(const Fw &fw) { return fw.mb(0) != 0 && ctrlInfoExtended(fw.c); }

void hConfigRead(Fw &fw) {
  fw.ans.out = composeConfig(fw.c, fw.c.arrays, sortedLds(fw.c), fw.c.spares, extendedFor(fw));
}

// Gives the fewest drives each span's array must have. A result of 0 means that the level is not
// supported, so callers must test for it before using the number as a minimum.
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

void postSpareCreated(Fw &fw, const SimDrive &d, const SimSpare &sp) {
  bool dedicated = sp.type & kQdxSpareDedicated;
  postEvent(fw.sys, fw.c, dedicated ? 132 : 135, evPdSpare(fw.c, d, sp));
}

// Reads the array entries of a configuration record in either layout.
bool readArrayEntry(const Bytes &in, size_t at, uint16_t entrySize, SimArray *a, size_t *count) {
  // A size other than the extended one is read as the standard layout, so the caller must have
  // checked the entry size and that the entry lies inside the buffer. Members are appended, so the
  // array passed in must start empty.
  if (entrySize == sizeof(QdxArrayExt)) {
    QdxArrayExt e;
    std::memcpy(&e, in.data() + at, sizeof e);
    a->ref = e.arrayRef;
    a->size = e.size;
    *count = e.numDrives;
    // At most 32 ids are copied, while the count goes back as the record states it. That lets the
    // caller tell an oversized entry from a full one.
    for (size_t k = 0; k < *count && k < 32; ++k) a->members.push_back(e.drives[k].deviceId);
  } else {
    QdxArray e;
    std::memcpy(&e, in.data() + at, sizeof e);
    a->ref = e.arrayRef;
    a->size = e.size;
    *count = e.numDrives;
    for (size_t k = 0; k < *count && k < 32; ++k) a->members.push_back(e.drives[k].deviceId);
  }
  return true;
}

// Adds the arrays, virtual drives and spares of a configuration record to
// the controller; the controller is changed only when all of it fits.
void hConfigAdd(Fw &fw) {
  const Bytes &in = fw.cmd.in;
  QdxConfig hdr{};
  if (in.size() < sizeof hdr) return fw.fail(kQdxStatInvalidParameter);
  std::memcpy(&hdr, in.data(), sizeof hdr);
  size_t need = sizeof hdr + size_t(hdr.arrayCount) * hdr.arraySize + size_t(hdr.ldCount) * hdr.ldSize +
                size_t(hdr.spareCount) * hdr.spareSize;
  // Once this passes, the buffer is at least as long as the header says, and the header covers all
  // entries, so the loops below can copy without checking again. An entry size matters only when
  // its count is not zero.
  if (hdr.size < need || in.size() < hdr.size ||
      (hdr.arrayCount && hdr.arraySize != sizeof(QdxArray) && hdr.arraySize != sizeof(QdxArrayExt)) ||
      (hdr.ldCount && hdr.ldSize != sizeof(QdxLdConfig)) || (hdr.spareCount && hdr.spareSize != sizeof(QdxSpare)))
    return fw.fail(kQdxStatInvalidParameter);
  SimController next = fw.c;
  std::vector<uint16_t> newMembers;
  std::vector<uint8_t> newTargets;
  std::vector<uint16_t> newSpares;
  size_t at = sizeof hdr;

  // The offset runs on through all three loops, since arrays, virtual drives and spares follow
  // each other in the record. It also advances when an entry is skipped with continue.
  for (uint16_t i = 0; i < hdr.arrayCount; ++i, at += hdr.arraySize) {
    SimArray a;
    size_t n = 0;
    readArrayEntry(in, at, hdr.arraySize, &a, &n);
    if (n == 0 || n > 32) return fw.fail(kQdxStatInvalidParameter);
    // The lookup is in the copy, so it also finds an array added by an earlier entry of this
    // record. The members must match in order, and the size given in the record is ignored for an
    // array that already exists.
    if (const SimArray *old = findArray(next, a.ref)) {
      // An array the configuration already holds (a virtual drive on its free space).
      if (old->members != a.members) return fw.fail(kQdxStatCheckConfig);
      continue;
    }
    for (uint16_t id : a.members) {
      SimDrive *d = findDrive(next, id);
      if (!d) return fw.fail(kQdxStatDeviceNotFound);
      // Drives keep their unconfigured state until the end, so the state alone would not show a
      // drive already used by an earlier entry. The lookup in the copy catches that, and the count
      // catches an id listed twice in one array.
      if (d->state != kQdxPdUnconfiguredGood || d->foreign || inAnyArray(next, id) ||
          std::count(a.members.begin(), a.members.end(), id) != 1)
        return fw.fail(kQdxStatPdWrongAttributes);
      for (const SimOp &op : d->ops)
        if (op.active) return fw.fail(kQdxStatPdClearInProgress);
      if (d->powerState != 0) return fw.fail(kQdxStatPdPowerState);
      // The size is per drive, so the smallest member sets the limit for the array.
      if (a.size == 0 || a.size > coercedBlocks(next, *d)) return fw.fail(kQdxStatCapacityTooSmall);
    }
    next.arrays.push_back(a);
    newMembers.insert(newMembers.end(), a.members.begin(), a.members.end());
  }

  // A zero limit in the controller information means that none was given, and 64 drives and 16 per
  // array are used instead.
  unsigned maxLds = ctrlInfo(next).maxLds;
  if (!maxLds) maxLds = 64;
  unsigned perArray = ctrlInfo(next).maxLdsPerArray ? ctrlInfo(next).maxLdsPerArray : 16;
  for (uint16_t i = 0; i < hdr.ldCount; ++i, at += hdr.ldSize) {
    QdxLdConfig e;
    std::memcpy(&e, in.data() + at, sizeof e);
    // The copy already holds the virtual drives added by earlier entries, so the limit applies to
    // the sum and not to the record alone.
    if (next.lds.size() >= maxLds) return fw.fail(kQdxStatMaxLdsConfigured);
    if (e.properties.targetId >= maxLds && !supports256Lds(next))
      return fw.fail(kQdxStatInvalidParameter);
    if (findLd(next, e.properties.targetId)) return fw.fail(kQdxStatResourceInUse);
    uint8_t depth = e.parameters.spanDepth;
    if (depth == 0 || depth > 8) return fw.fail(kQdxStatInvalidParameter);
    uint8_t level = e.parameters.primaryRaidLevel;
    if (!minDrives(level)) return fw.fail(kQdxStatWrongRaidLevel);
    SimLd ld;
    ld.props = e.properties;
    // The runtime fields start afresh whatever the record says: the sequence number is 1, the data
    // counts as not consistent, and the current access follows the access policy.
    ld.props.sequenceNumber = 1;
    ld.props.currentCachePolicy = e.properties.currentCachePolicy;
    ld.params = e.parameters;
    ld.params.isConsistent = 0;
    ld.params.currentAccess = ld.props.accessPolicy;
    ld.createdAt = ctrlNow(fw.sys, fw.c);
    for (uint8_t s = 0; s < depth; ++s) {
      const QdxSpan &sp = e.spans[s];
      const SimArray *arr = findArray(next, sp.arrayRef);
      if (!arr) return fw.fail(kQdxStatInvalidParameter);
      if (arr->members.size() < minDrives(level)) return fw.fail(kQdxStatWrongRaidLevel);
      if (sp.numBlocks == 0 || sp.startBlock + sp.numBlocks > arr->size) return fw.fail(kQdxStatCapacityTooSmall);
      // The virtual drive being built is not in the copy yet, so a count equal to the limit
      // already means there is no place for it.
      if (ldsOnArray(next, sp.arrayRef).size() >= perArray) return fw.fail(kQdxStatMaxLdsConfigured);
      // Spans are half-open ranges. A span of blocks 0 to 99 and one starting at 100 do not
      // collide, since 100 < 100 is false, but a start at 99 does.
      for (const SimLd &other : next.lds)
        for (const SimSpan &o : other.spans)
          if (o.arrayRef == sp.arrayRef && sp.startBlock < o.start + o.blocks && o.start < sp.startBlock + sp.numBlocks)
            return fw.fail(kQdxStatCapacityTooSmall);
      // A virtual drive may use an array only once, so each span must name a different one.
      for (const SimSpan &o : ld.spans)
        if (o.arrayRef == sp.arrayRef) return fw.fail(kQdxStatInvalidParameter);
      ld.spans.push_back({sp.arrayRef, sp.startBlock, sp.numBlocks});
    }
    next.lds.push_back(ld);
    newTargets.push_back(e.properties.targetId);
  }

  for (uint16_t i = 0; i < hdr.spareCount; ++i, at += hdr.spareSize) {
    QdxSpare e;
    std::memcpy(&e, in.data() + at, sizeof e);
    SimDrive *d = findDrive(next, e.deviceId);
    if (!d) return fw.fail(kQdxStatDeviceNotFound);
    // New array members still look unconfigured here, so they have to be excluded by name. A drive
    // listed twice as a spare is found through the copy.
    if (d->state != kQdxPdUnconfiguredGood || findSpare(next, e.deviceId) ||
        std::find(newMembers.begin(), newMembers.end(), e.deviceId) != newMembers.end())
      return fw.fail(kQdxStatPdWrongAttributes);
    SimSpare sp;
    sp.deviceId = e.deviceId;
    sp.type = e.spareType;
    for (uint8_t k = 0; k < e.arrayCount && k < 16; ++k) {
      // The copy includes arrays from this same record, so one request can create an array and a
      // spare dedicated to it.
      if (!findArray(next, e.arrayRef[k])) return fw.fail(kQdxStatInvalidParameter);
      sp.arrays.push_back(e.arrayRef[k]);
    }
    next.spares.push_back(sp);
    newSpares.push_back(e.deviceId);
  }
  if (!hdr.arrayCount && !hdr.ldCount && !hdr.spareCount) return fw.fail(kQdxStatCheckConfig);
  // The whole configuration as it would be, against the controller's limits.
  FwLimitFault fault;
  if (!fwConfigWithinLimits(next, &fault)) return fw.fail(fault.status);

  // From here on nothing fails. Drives are looked up again by id, because pointers taken during
  // the checks belonged to the copy.
  fw.c = std::move(next);
  for (uint16_t id : newMembers) setPdState(fw.sys, fw.c, *findDrive(fw.c, id), kQdxPdOnline);
  for (uint16_t id : newSpares) {
    SimDrive &d = *findDrive(fw.c, id);
    setPdState(fw.sys, fw.c, d, kQdxPdHotSpare);
    postSpareCreated(fw, d, *findSpare(fw.c, id));
  }
  for (uint8_t t : newTargets) {
    SimLd *ld = findLd(fw.c, t);
    // Depends on the loop above: the state is derived from the member drives, which must already
    // be online.
    ld->params.state = ldStateFromMembers(fw.c, *ld);
    postEvent(fw.sys, fw.c, 138, evLd(t));
    // A new parity drive makes its parity consistent in the background
    // unless the configuration asked not to.
    const uint8_t level = ld->params.primaryRaidLevel;
    if ((level == 5 || level == 6) && ld->props.noBackgroundInit == 0 && ld->params.ssdCacheType == 0) {
      startOp(ld->ops[kLdOpBgi], ldSpanBlocks(*ld), fw.sys.clock.now);
      postEvent(fw.sys, fw.c, 53, evLd(t));
    }
  }
  refreshSscSize(fw.c);
  fw.changed();
}

// Removes every virtual drive, array and hot spare. Mailbox byte 0 = 1
// forces the clear when SSD-cache associations exist.
void hConfigClear(Fw &fw) {
  SimController &c = fw.c;
  // Both refusals hold even for a forced clear, and both are made for all drives before the first
  // event is posted.
  for (const SimLd &l : c.lds) {
    if (l.params.preservedCachePresent) return fw.fail(kQdxStatPreservedCache);
    if (l.ops[kLdOpRecon].active) return fw.fail(kQdxStatLdReconInProgress);
  }
  if (!c.sscAssociations.empty() && fw.mb(0) != 1) return fw.fail(kQdxStatResourceInUse);
  // The events go out while the virtual drives still exist, since the sorted list points at them.
  for (const SimLd *l : sortedLds(c)) postEvent(fw.sys, c, 139, evLd(l->props.targetId));
  // The ids must be collected before the arrays and spares are emptied, as nothing else tells
  // afterwards which drives were in use.
  std::vector<uint16_t> drives;
  for (const SimArray &a : c.arrays)
    for (uint16_t id : a.members)
      if (id != kQdxMissingDrive) drives.push_back(id);
  for (const SimSpare &s : c.spares) drives.push_back(s.deviceId);
  c.lds.clear();
  c.arrays.clear();
  c.spares.clear();
  c.sscAssociations.clear();
  for (uint16_t id : drives)
    if (SimDrive *d = findDrive(c, id)) {
      // Clearing and erasing are left running, while the other drive operations end along with the
      // configuration they served.
      for (unsigned op = 0; op < kPdOpCount; ++op)
        if (op != kPdOpClear && op != kPdOpErase) stopOp(d->ops[op]);
      // A failed drive does not become usable by clearing the configuration. It turns into
      // unconfigured bad, and the others turn into unconfigured good.
      setPdState(fw.sys, c, *d, d->state == kQdxPdFailed ? kQdxPdUnconfiguredBad : kQdxPdUnconfiguredGood);
    }
  postEvent(fw.sys, c, kQdxEvtConfigCleared, evNone());
  refreshSscSize(c);
  fw.changed();
}

void hMakeSpare(Fw &fw) {
  QdxSpare e;
  if (!fw.input(&e, sizeof e)) return;
  SimDrive *d = findDrive(fw.c, e.deviceId);
  if (!d) return fw.fail(kQdxStatDeviceNotFound);
  if (d->state != kQdxPdUnconfiguredGood || inAnyArray(fw.c, d->deviceId) || d->foreign)
    return fw.fail(kQdxStatPdWrongAttributes);
  for (const SimOp &op : d->ops)
    if (op.active) return fw.fail(kQdxStatPdClearInProgress);
  SimSpare sp;
  sp.deviceId = d->deviceId;
  // Other bits of the requested type are dropped, so the stored type holds just these three.
  sp.type = e.spareType & (kQdxSpareDedicated | kQdxSpareRevertible | kQdxSpareEnclAffinity);
  // The limit is on global spares; dedicated ones do not count.
  const unsigned maxSpares = ctrlInfo(fw.c).maxGlobalHotSpares ? ctrlInfo(fw.c).maxGlobalHotSpares : 64;
  const auto global = std::count_if(fw.c.spares.begin(), fw.c.spares.end(),
                                    [](const SimSpare &s) { return !(s.type & kQdxSpareDedicated); });
  if (!(sp.type & kQdxSpareDedicated) && static_cast<unsigned>(global) >= maxSpares)
    return fw.fail(kQdxStatMaxSpares);
  // A dedicated spare must name 1 to 16 existing arrays and be large enough for each of them. One
  // array that is too large refuses the whole request.
  if (sp.type & kQdxSpareDedicated) {
    if (e.arrayCount == 0 || e.arrayCount > 16) return fw.fail(kQdxStatInvalidParameter);
    for (uint8_t k = 0; k < e.arrayCount; ++k) {
      const SimArray *a = findArray(fw.c, e.arrayRef[k]);
      if (!a) return fw.fail(kQdxStatInvalidArrayIndex);
      if (a->size > coercedBlocks(fw.c, *d)) return fw.fail(kQdxStatCapacityTooSmall);
      sp.arrays.push_back(a->ref);
    }
  }
  fw.c.spares.push_back(sp);
  setPdState(fw.sys, fw.c, *d, kQdxPdHotSpare);
  postSpareCreated(fw, *d, sp);
  // A global spare is accepted even if it is too small for some array. Event 137 reports that, and
  // the break keeps it to one event however many arrays are too large.
  if (!(sp.type & kQdxSpareDedicated))
    for (const SimArray &a : fw.c.arrays)
      if (a.size > coercedBlocks(fw.c, *d)) {
        postEvent(fw.sys, fw.c, 137, evPd(fw.c, *d));
        break;
      }
  // A degraded array takes the new spare at once.
  refreshLds(fw.sys, fw.c);
  fw.changed();
}

void hRemoveSpare(Fw &fw) {
  SimDrive *d = findDrive(fw.c, fw.mb16(0));
  if (!d) return fw.fail(kQdxStatDeviceNotFound);
  SimSpare *s = findSpare(fw.c, d->deviceId);
  if (!s || d->state != kQdxPdHotSpare) return fw.fail(kQdxStatPdWrongAttributes);
  // Erasing the entry invalidates the pointer, but the event still needs the type to choose
  // between dedicated (133) and global (136).
  SimSpare copy = *s;
  fw.c.spares.erase(fw.c.spares.begin() + (s - fw.c.spares.data()));
  postEvent(fw.sys, fw.c, (copy.type & kQdxSpareDedicated) ? 133 : 136, evPdSpare(fw.c, *d, copy));
  setPdState(fw.sys, fw.c, *d, kQdxPdUnconfiguredGood);
  fw.changed();
}

// Grows an array to a new per-drive size (after its drives were replaced by
// larger ones); the data is an array entry in either layout.
void hResizeArray(Fw &fw) {
  const Bytes &in = fw.cmd.in;
  // The extended layout is assumed only when the block is long enough and the controller reports
  // extended information. A shorter block is read as the standard layout on either kind of
  // controller.
  uint16_t entrySize = in.size() >= sizeof(QdxArrayExt) && ctrlInfoExtended(fw.c) ? sizeof(QdxArrayExt)
                                                                                    : sizeof(QdxArray);
  if (in.size() < entrySize) return fw.fail(kQdxStatInvalidParameter);
  SimArray req;
  size_t n = 0;
  readArrayEntry(in, 0, entrySize, &req, &n);
  SimArray *a = findArray(fw.c, req.ref);
  if (!a) return fw.fail(kQdxStatInvalidArrayIndex);
  // The request has to repeat the members in the same order, including the marker for a missing
  // drive.
  if (req.members != a->members) return fw.fail(kQdxStatCheckConfig);
  // The lower limit is the end of the last span and not the present size. With spans ending at 300
  // and 500, a size of 500 is accepted and 499 is refused.
  uint64_t used = 0;
  for (SimLd *l : ldsOnArray(fw.c, a->ref))
    for (const SimSpan &s : l->spans)
      if (s.arrayRef == a->ref) used = std::max(used, s.start + s.blocks);
  if (req.size < used) return fw.fail(kQdxStatInvalidParameter);
  for (uint16_t id : a->members) {
    const SimDrive *d = id == kQdxMissingDrive ? nullptr : findDrive(fw.c, id);
    // A member that is missing or not present has no size to check against, so the array cannot be
    // resized until it is replaced.
    if (!d) return fw.fail(kQdxStatLdNotOptimal);
    if (coercedBlocks(fw.c, *d) < req.size) return fw.fail(kQdxStatCapacityTooSmall);
  }
  a->size = req.size;
  fw.changed();
}

// ---- foreign configurations ----

// A foreign configuration on a drive that is still locked cannot be read:
// the controller does not see it until the drive is unlocked.
bool hasLockedDrive(const SimController &c, const SimForeignConfig &f) {
  // Missing members and drives not in this controller do not count as locked. One locked drive
  // among the arrays or spares is enough to hide the whole configuration.
  auto locked = [&](uint16_t id) {
    const SimDrive *d = id == kQdxMissingDrive ? nullptr : findDrive(c, id);
    return d && (d->securityFlags & kQdxPdSecLocked);
  };
  for (const SimArray &a : f.arrays)
    for (uint16_t id : a.members)
      if (locked(id)) return true;
  for (const SimSpare &s : f.spares)
    if (locked(s.deviceId)) return true;
  return false;
}

// The result points into the controller's own list and holds only until that list changes.
// Positions are not fixed either: unlocking a drive can bring in a configuration ahead of others.
std::vector<const SimForeignConfig *> visibleForeign(const SimController &c) {
  std::vector<const SimForeignConfig *> out;
  for (const SimForeignConfig &f : c.foreign)
    if (!hasLockedDrive(c, f)) out.push_back(&f);
  return out;
}

// Foreign configurations selected by mailbox byte 0 (255: all), counted
// among those the controller sees.
[[nodiscard]] bool pickForeign(Fw &fw, std::vector<const SimForeignConfig *> *out) {
  // With three configurations of which the first is locked, index 0 picks the second. Asking for
  // all succeeds even when none is visible and then leaves the list empty, while an index past the
  // end fails.
  uint8_t index = fw.mb(0);
  std::vector<const SimForeignConfig *> visible = visibleForeign(fw.c);
  if (index == 0xFF) {
    *out = visible;
  } else if (index < visible.size()) {
    out->push_back(visible[index]);
  } else {
    fw.fail(kQdxStatNotFound);
    return false;
  }
  return true;
}

void hForeignScan(Fw &fw) {
  QdxForeignScan s{};
  s.count = static_cast<uint32_t>(visibleForeign(fw.c).size());
  fw.answer(s);
}

// A foreign configuration as it would stand in this controller: array
// references after the controller's own, target ids the lowest free ones.
struct Imported {
  std::vector<SimArray> arrays;
  std::vector<SimLd> lds;
  std::vector<SimSpare> spares;
};

Imported renumber(const SimController &c, const std::vector<const SimForeignConfig *> &configs) {
  Imported out;
  // Counting starts after the highest reference in use and leaves gaps alone: with arrays 0 and 5
  // the first import gets 6. Target ids do fill gaps, so with 0 and 2 taken the next is 1.
  uint16_t nextRef = 0;
  for (const SimArray &a : c.arrays) nextRef = std::max<uint16_t>(nextRef, static_cast<uint16_t>(a.ref + 1));
  std::set<uint8_t> taken;
  for (const SimLd &l : c.lds) taken.insert(l.props.targetId);
  for (const SimForeignConfig *f : configs) {
    // The map is made anew for each configuration, because two of them may use the same reference
    // for different arrays.
    std::map<uint16_t, uint16_t> refs;
    for (const SimArray &a : f->arrays) {
      SimArray n = a;
      refs[a.ref] = nextRef;
      n.ref = nextRef++;
      // Drives that this controller does not have become missing members, so that the state worked
      // out later shows the array as incomplete.
      for (uint16_t &id : n.members)
        if (id != kQdxMissingDrive && !findDrive(c, id)) id = kQdxMissingDrive;
      out.arrays.push_back(n);
    }
    for (const SimLd &l : f->lds) {
      SimLd n = l;
      uint8_t t = 0;
      while (taken.count(t)) ++t;
      // Marks the id as used, or the next imported virtual drive would get the same one.
      taken.insert(t);
      n.props.targetId = t;
      for (SimSpan &s : n.spans) s.arrayRef = refs.count(s.arrayRef) ? refs[s.arrayRef] : s.arrayRef;
      out.lds.push_back(n);
    }
    for (const SimSpare &s : f->spares) {
      // A spare that is not present is left out. The import relies on this when it looks up each
      // spare without testing the result.
      if (!findDrive(c, s.deviceId)) continue;
      SimSpare n = s;
      for (uint16_t &r : n.arrays) r = refs.count(r) ? refs[r] : r;
      out.spares.push_back(n);
    }
  }
  return out;
}

void hForeignRead(Fw &fw) {
  std::vector<const SimForeignConfig *> configs;
  if (!pickForeign(fw, &configs)) return;
  bool ext = fw.mb(1) != 0 && ctrlInfoExtended(fw.c);
  // One handler serves two opcodes. 0x04060300 shows the configuration as an import would number
  // it, and the other shows the references and target ids as the drives carry them.
  if (fw.cmd.opcode == 0x04060300) {
    Imported im = renumber(fw.c, configs);
    std::vector<const SimLd *> lds;
    // The list holds pointers into the renumbered result, which must therefore live until the
    // answer has been composed.
    for (const SimLd &l : im.lds) lds.push_back(&l);
    fw.ans.out = composeConfig(fw.c, im.arrays, lds, im.spares, ext, true);
    return;
  }
  std::vector<SimArray> arrays;
  std::vector<const SimLd *> lds;
  std::vector<SimSpare> spares;
  for (const SimForeignConfig *f : configs) {
    arrays.insert(arrays.end(), f->arrays.begin(), f->arrays.end());
    for (const SimLd &l : f->lds) lds.push_back(&l);
    spares.insert(spares.end(), f->spares.begin(), f->spares.end());
  }
  fw.ans.out = composeConfig(fw.c, arrays, lds, spares, ext, true);
}

// Takes away only the foreign mark. The drive's state, lock flags and key digest stay as they are.
void releaseForeignDrives(SimController &c, const SimForeignConfig &f) {
  for (const SimArray &a : f.arrays)
    for (uint16_t id : a.members)
      if (SimDrive *d = id == kQdxMissingDrive ? nullptr : findDrive(c, id)) d->foreign = false;
  for (const SimSpare &s : f.spares)
    if (SimDrive *d = findDrive(c, s.deviceId)) d->foreign = false;
}

void hForeignImport(Fw &fw) {
  std::vector<const SimForeignConfig *> configs;
  if (!pickForeign(fw, &configs)) return;
  Imported im = renumber(fw.c, configs);
  unsigned maxLds = ctrlInfo(fw.c).maxLds ? ctrlInfo(fw.c).maxLds : 64;
  if (fw.c.lds.size() + im.lds.size() > maxLds) return fw.fail(kQdxStatMaxLdsConfigured);
  // Protection information needs a controller that supports it.
  const bool piSupported = ctrlInfo(fw.c).adapterOperations2[0] & 0x01;
  for (const SimLd &l : im.lds)
    if (l.params.piType != 0 && !piSupported) return fw.fail(kQdxStatNotSupportedByHw);
  SimController next = fw.c;
  for (const SimArray &a : im.arrays) next.arrays.push_back(a);
  for (const SimLd &l : im.lds) next.lds.push_back(l);
  // Every virtual drive must come back usable with the drives present.
  SimController probe = next;
  for (const SimArray &a : im.arrays)
    for (uint16_t id : a.members)
      if (SimDrive *d = id == kQdxMissingDrive ? nullptr : findDrive(probe, id)) d->state = kQdxPdOnline;
  for (const SimLd &l : im.lds)
    if (ldStateFromMembers(probe, l) == kQdxLdOffline) return fw.fail(kQdxStatForeignIncomplete);
  // Positions are worked out from the pointers while the foreign list is still untouched. After
  // the first erase these pointers would no longer be good for that.
  std::vector<size_t> indexes;
  for (const SimForeignConfig *f : configs) indexes.push_back(static_cast<size_t>(f - fw.c.foreign.data()));
  fw.c.arrays = next.arrays;
  fw.c.lds = next.lds;
  for (const SimArray &a : im.arrays)
    for (uint16_t id : a.members)
      if (SimDrive *d = id == kQdxMissingDrive ? nullptr : findDrive(fw.c, id)) {
        d->foreign = false;
        // The controller takes the drive over: it is no longer held by the
        // other controller's key.
        d->securityFlags = static_cast<uint8_t>(d->securityFlags & ~kQdxPdSecForeignKey);
        d->foreignKeyDigest.clear();
        setPdState(fw.sys, fw.c, *d, kQdxPdOnline);
      }
  for (const SimSpare &s : im.spares) {
    SimDrive *d = findDrive(fw.c, s.deviceId);
    // The mark is cleared before the check below, so a spare that is skipped because it already
    // has a role stops being foreign too.
    d->foreign = false;
    if (inAnyArray(fw.c, s.deviceId) || findSpare(fw.c, s.deviceId)) continue;
    fw.c.spares.push_back(s);
    setPdState(fw.sys, fw.c, *d, kQdxPdHotSpare);
  }
  // Highest position first, so that an erase does not move the ones still to come. For positions 0
  // and 2, erasing 0 first would shift the list and the second erase would hit the wrong entry.
  std::sort(indexes.rbegin(), indexes.rend());
  for (size_t i : indexes) fw.c.foreign.erase(fw.c.foreign.begin() + static_cast<long>(i));
  for (const SimLd &l : im.lds) {
    SimLd *ld = findLd(fw.c, l.props.targetId);
    // Must follow the loops that set the drives online, since the state is taken from them.
    ld->params.state = ldStateFromMembers(fw.c, *ld);
    postEvent(fw.sys, fw.c, 138, evLd(l.props.targetId));
  }
  postEvent(fw.sys, fw.c, 219, evNone());
  refreshLds(fw.sys, fw.c);
  fw.changed();
}

void hForeignClear(Fw &fw) {
  std::vector<const SimForeignConfig *> configs;
  // Clearing all when none is visible ends as a success without an event. A single index that does
  // not exist still fails in the selection below.
  if (fw.mb(0) == 0xFF && visibleForeign(fw.c).empty()) return;  // nothing to clear
  if (!pickForeign(fw, &configs)) return;
  std::vector<size_t> indexes;
  for (const SimForeignConfig *f : configs) {
    releaseForeignDrives(fw.c, *f);
    // The stored blocks of the array members are dropped along with the configuration. Spares are
    // only released from their foreign mark.
    for (const SimArray &a : f->arrays)
      for (uint16_t id : a.members)
        if (SimDrive *d = id == kQdxMissingDrive ? nullptr : findDrive(fw.c, id)) d->disk.blocks.clear();
    indexes.push_back(static_cast<size_t>(f - fw.c.foreign.data()));
  }
  std::sort(indexes.rbegin(), indexes.rend());
  for (size_t i : indexes) fw.c.foreign.erase(fw.c.foreign.begin() + static_cast<long>(i));
  postEvent(fw.sys, fw.c, 220, evNone());
  fw.changed();
}

// Bit 0: a configuration may be added (an unconfigured drive or free
// space is left, and no reconstruction runs); bit 1: virtual drives exist.
void hAllowedConfigOps(Fw &fw) {
  const SimController &c = fw.c;
  uint32_t w = 0;
  if (!c.lds.empty()) w |= 0x02;
  bool recon = false;
  // A reconstruction on one virtual drive is enough to stop additions anywhere on the controller.
  // The bit for existing virtual drives is not affected by it.
  for (const SimLd &l : c.lds) recon = recon || l.ops[kLdOpRecon].active;
  unsigned maxLds = ctrlInfo(c).maxLds ? ctrlInfo(c).maxLds : 64;
  bool room = false;
  for (const SimDrive &d : c.drives)
    if (d.state == kQdxPdUnconfiguredGood && !d.foreign && !inAnyArray(c, d.deviceId)) room = true;
  for (const SimArray &a : c.arrays) {
    // Adds up span lengths, so a gap between spans counts as room just like space at the end:
    // spans of 400 and 100 blocks on an array of 800 leave room wherever they lie.
    uint64_t used = 0;
    for (const SimLd &l : c.lds)
      for (const SimSpan &s : l.spans)
        if (s.arrayRef == a.ref) used += s.blocks;
    if (used < a.size) room = true;
  }
  if (!recon && c.lds.size() < maxLds && room) w |= 0x01;
  fw.answer(w);
}

// Mailbox byte 0: 0 reads the setting, 1 sets it (byte 6 of the block),
// 2 sets it persistently.
}  // namespace

unsigned unlockForeignDrives(SimSystemState &sys, SimController &c, const std::string &keyDigest) {
  // Counted before and after, because unlocking a drive does not always reveal a configuration:
  // one with a second drive locked under another key stays hidden, and then no event is posted.
  const size_t before = visibleForeign(c).size();
  unsigned unlocked = 0;
  for (SimDrive &d : c.drives) {
    // A drive without a recorded digest is skipped whatever is passed in, so such a drive stays
    // locked here.
    if (!(d.securityFlags & kQdxPdSecLocked) || d.foreignKeyDigest.empty() || d.foreignKeyDigest != keyDigest) continue;
    d.securityFlags = static_cast<uint8_t>(d.securityFlags & ~kQdxPdSecLocked);
    ++unlocked;
  }
  if (visibleForeign(c).size() > before) postEvent(sys, c, 218, evNone());
  // Counts drives and not configurations, so the result can be above zero although nothing new
  // became visible.
  return unlocked;
}

namespace {

const FwOpcodeRows kRows = {
    {0x04010000, hConfigRead},   {0x04020000, hConfigAdd},     {0x04030000, hConfigClear},
    {0x04040000, hMakeSpare},    {0x04050000, hRemoveSpare},   {0x04060000, hResizeArray},
    {0x04060100, hForeignScan},  {0x04060200, hForeignRead},   {0x04060300, hForeignRead},
    {0x04060400, hForeignImport}, {0x04060500, hForeignClear}, {0x04070000, hAllowedConfigOps},
};

}  // namespace
}  // namespace hwsim
