// RAID ACTION requests of the simulated IR firmware: volume and hot-spare
// creation and deletion, member disks taken offline and online, volume
// activation, settings and names, background functions started, paused
// and stopped on the simulated clock, the volume indicator and the
// compatibility check.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Events.h"
#include "mpi2/Mpi2Messages.h"
#include "platform/hwsim/MpiFirmwareParts.h"
#include "platform/hwsim/MpiModel.h"
#include "qdx/QdxPdRecords.h"

namespace hwsim {

namespace {

// Answers RAID action requests by checking each one against the simulated adapter's state,
// changing that state and filling a reply. The entry function builds one Action per request and
// passes it to a handler, which ends in answer() with a status or in done(), which also marks the
// state as changed. Volumes and physical disks are held in two separate lists on the adapter, tied
// together by the volume handle in each disk; a disk with volume 0 is a hot spare. Each volume has
// one operation slot, where kind 0xFF means idle. Handlers post events and log entries as they
// change things, and several then refresh the volumes so that their states follow their disks.
struct Action {
  MpiCall &c;
  Mpi2RaidActionRequest q;
  Mpi2RaidActionReply r{};

  SimAdapter &a() { return c.a; }
  void answer(uint16_t status) {
    r.Action = q.Action;
    // A handle set by the action wins over the one in the request. Volume creation relies on this,
    // because the requester cannot know the new handle beforehand; other actions simply get their
    // own handle echoed.
    r.VolDevHandle = r.VolDevHandle ? r.VolDevHandle : q.VolDevHandle;
    r.PhysDiskNum = r.PhysDiskNum ? r.PhysDiskNum : q.PhysDiskNum;
    c.replyWith(r);
    c.iocStatus(status);
  }
  // For actions that went through. Setting the changed flag is what separates this from a plain
  // answer() with success, which the read-only indicator uses.
  void done() {
    c.rep.changed = true;
    answer(kMpi2IocStatusSuccess);
  }
};

// Gives the lowest number not in use, so numbers of removed disks are handed out again: with disks
// 0, 1 and 2 present the next is 3. Each new disk must be added to the list before the next call,
// or the same number comes back. 0xFF means that none is left.
uint8_t freeDiskNumber(const SimAdapter &a) {
  for (unsigned n = 0; n < 0xFF; ++n)
    if (!mpiPhysDisk(a, static_cast<uint8_t>(n))) return static_cast<uint8_t>(n);
  return 0xFF;
}

// A drive that may join a volume or become a hot spare.
bool freeDrive(const SimAdapter &a, uint16_t handle) {
  const SimDrive *d = mpiDrive(a, handle);
  // Being in the physical disk list at all rules a drive out, so members and existing hot spares
  // are both refused here.
  return d && !mpiIsNvme(*d) && d->state != kQdxPdFailed && !mpiPhysDiskOfDrive(a, handle) &&
         d->ext.scsiType == 0;
}

void postConfigChange(SimSystemState &sys, SimAdapter &a, const std::vector<Mpi2EventIrConfigElement> &els) {
  mpiPostConfigChange(sys, a, els);
}

// Builds one entry of a configuration change list. Entries for a volume itself pass 0 for disk
// number and handle, and entries for a hot spare pass 0 as the volume.
Mpi2EventIrConfigElement element(uint16_t type, uint16_t volume, uint8_t reason, uint8_t num, uint16_t handle) {
  Mpi2EventIrConfigElement e{};
  e.ElementFlags = type;
  e.VolDevHandle = volume;
  e.ReasonCode = reason;
  e.PhysDiskNum = num;
  e.PhysDiskDevHandle = handle;
  return e;
}

// Log data naming a volume at log data 16 (the started and aborted
// functions) rather than 8.
std::vector<uint8_t> volumeAt16(uint16_t handle) {
  // The vector begins at log data 8, so its byte 8 is log data 16. The handle is stored low byte
  // first: 0x01FE becomes FE at byte 8 and 01 at byte 9.
  std::vector<uint8_t> v(12, 0);
  v[8] = static_cast<uint8_t>(handle);
  v[9] = static_cast<uint8_t>(handle >> 8);
  return v;
}

// Blocks that a background function has to cover on each member. RAID 0 divides the volume among
// its members, while the other types hold everything twice: 1000 blocks give 500 each on two RAID
// 0 members, 1000 on each half of a RAID 1 pair and 500 each on four RAID 10 members. A volume
// without members counts as one, which avoids a division by zero.
uint64_t memberBlocks(const MpiVolume &v) {
  uint64_t blocks = mpiVolumeBlocks(v), n = v.members.empty() ? 1 : v.members.size();
  return v.type == kMpi2RaidVolTypeRaid0 ? blocks / n : blocks * 2 / n;
}

// One supported volume type with the capability bit the adapter must have for it and the smallest
// and largest number of members, both inclusive.
struct TypeRule {
  uint8_t type;
  uint32_t capability;
  size_t least, most;
};
constexpr TypeRule kTypeRules[] = {{kMpi2RaidVolTypeRaid0, kMpi2IocPage6CapRaid0, 2, 10},
                                   {kMpi2RaidVolTypeRaid1E, kMpi2IocPage6CapRaid1E, 3, 10},
                                   {kMpi2RaidVolTypeRaid1, kMpi2IocPage6CapRaid1, 2, 2},
                                   {kMpi2RaidVolTypeRaid10, kMpi2IocPage6CapRaid10, 4, 10}};

// Every check that can refuse the request comes before the first change to the adapter, so a
// refused creation leaves volumes and disks as they were. Keep new checks above the point where
// disks are added.
void createVolume(Action &x) {
  SimAdapter &a = x.a();
  const Bytes &data = x.c.req.dataOut;
  Mpi2RaidVolumeCreation cr{};
  if (data.size() < sizeof cr) return x.answer(kMpi2IocStatusInvalidField);
  std::memcpy(&cr, data.data(), sizeof cr);
  // The member records follow the fixed header at four bytes each. Their count comes from the
  // request, so the data must be long enough for all of them before any is read.
  if (!cr.NumPhysDisks || data.size() < sizeof cr + 4u * cr.NumPhysDisks) return x.answer(kMpi2IocStatusInvalidField);
  const TypeRule *rule = nullptr;
  for (const TypeRule &t : kTypeRules)
    if (t.type == cr.VolumeType) rule = &t;
  // Besides the limits in the table, RAID 10 needs an even number of members. Five drives are
  // therefore accepted for RAID 1E but not for RAID 10.
  if (!rule || !(a.mpi.raidCapabilities & rule->capability) || cr.NumPhysDisks < rule->least ||
      cr.NumPhysDisks > rule->most || (cr.VolumeType != kMpi2RaidVolTypeRaid0 && cr.VolumeType != kMpi2RaidVolTypeRaid1 &&
                                       cr.NumPhysDisks % 2 && cr.VolumeType == kMpi2RaidVolTypeRaid10))
    return x.answer(kMpi2IocStatusInvalidField);
  // The limits are tested before the members are looked at. A request that breaks both rules, such
  // as one volume too many that also names a hot spare, gets the insufficient resources status.
  if (a.mpi.volumes.size() >= a.mpi.maxVolumes ||
      a.mpi.physDisks.size() + cr.NumPhysDisks > a.mpi.maxPhysDisks)
    return x.answer(kMpi2IocStatusInsufficientResources);
  std::vector<uint16_t> handles;
  for (unsigned i = 0; i < cr.NumPhysDisks; ++i) {
    Mpi2RaidVolumeCreationMember m;
    std::memcpy(&m, &data[sizeof cr + 4 * i], sizeof m);
    if (!freeDrive(a, m.PhysDiskDevHandle) ||
        std::find(handles.begin(), handles.end(), m.PhysDiskDevHandle) != handles.end())
      return x.answer(kMpi2IocStatusInvalidField);
    // Handles accepted so far are kept in request order, both to catch a drive named twice and to
    // number and map the members later.
    handles.push_back(m.PhysDiskDevHandle);
  }
  // Members alike: one protocol, one block size; protection information
  // only on drives that have it.
  const SimDrive *first = mpiDrive(a, handles[0]);
  uint64_t smallest = 0;
  for (uint16_t h : handles) {
    const SimDrive *d = mpiDrive(a, h);
    if ((d->interface == 3) != (first->interface == 3) || d->blockSize != first->blockSize)
      return x.answer(kMpi2IocStatusInvalidField);
    if ((x.q.ActionDataWord & kMpi2RaidActionAdataCreatePi) && !mpiDriveExtra(a, h).piCapable)
      return x.answer(kMpi2IocStatusInvalidField);
    // The smallest member decides how much each one can give. Zero stands for no value yet, so the
    // first drive always sets it.
    uint64_t b = mpiCoercedBlocks(a, *d);
    if (!smallest || b < smallest) smallest = b;
  }
  // A RAID 1 pair has no stripes and gets 0 whatever the request says. The other types use 128
  // when the request leaves the size at zero.
  const uint32_t stripe = cr.VolumeType == kMpi2RaidVolTypeRaid1 ? 0 : (cr.StripeSize ? cr.StripeSize : 128);
  const uint64_t largest = mpiMaxLbaFor(cr.VolumeType, cr.NumPhysDisks, smallest, stripe);
  // A requested last block beyond what the members can hold is refused rather than cut down. Zero
  // asks for the largest possible volume.
  if (cr.VolumeMaxLBA > largest) return x.answer(kMpi2IocStatusInvalidField);
  MpiVolume v;
  // Volume handles are given out from the top of the handle range downwards, skipping those held
  // by other volumes: if the top is 0x1FF and is taken, the new volume gets 0x1FE.
  v.handle = a.mpi.maxDevHandle;
  while (mpiVolume(a, v.handle)) --v.handle;
  v.type = cr.VolumeType;
  // The name field holds 16 bytes and need not end in a NUL, so the length is bounded by the
  // field.
  v.name.assign(reinterpret_cast<const char *>(cr.Name), strnlen(reinterpret_cast<const char *>(cr.Name), 16));
  v.maxLba = cr.VolumeMaxLBA ? cr.VolumeMaxLBA : largest;
  v.stripeSize = stripe;
  v.blockSize = first->blockSize;
  v.settings = cr.VolumeSettings;
  v.hotSparePool = cr.HotSparePool;
  v.resyncRate = cr.ResyncRate;
  v.dataScrubDuration = cr.DataScrubDuration;
  // The top digit becomes 6 and the low 16 bits become the handle, which keeps volumes of one
  // adapter apart. An adapter address of 0x5000000012345678 and handle 0x01FE give
  // 0x60000000123401FE.
  v.wwid = (a.sasAddress & 0x0FFFFFFFFFFF0000ull) | 0x6000000000000000ull | v.handle;
  v.createdAt = x.c.sys.clock.now;
  v.pi = (x.q.ActionDataWord & kMpi2RaidActionAdataCreatePi) != 0;
  std::vector<Mpi2EventIrConfigElement> els = {
      element(kMpi2RaidConfig0ElementVolume, v.handle, kMpi2EventIrChangeRcVolumeCreated, 0, 0)};
  for (size_t i = 0; i < handles.size(); ++i) {
    MpiPhysDisk pd;
    pd.num = freeDiskNumber(a);
    pd.deviceId = handles[i];
    pd.volume = v.handle;
    Mpi2RaidVolumeCreationMember m;
    std::memcpy(&m, &data[sizeof cr + 4 * i], sizeof m);
    // A map value of zero means the request left it open. RAID 1 members then get 1 and 2, and
    // members of other types get their position counted from 0.
    pd.map = m.PhysDiskMap ? m.PhysDiskMap
                           : static_cast<uint8_t>(v.type == kMpi2RaidVolTypeRaid1 ? (i == 0 ? 1 : 2) : i);
    pd.state = kMpi2PhysDiskStateOptimal;
    a.mpi.physDisks.push_back(pd);
    v.members.push_back(pd.num);
    els.push_back(element(kMpi2RaidConfig0ElementVolPhysDisk, v.handle, kMpi2EventIrChangeRcPdCreated, pd.num, pd.deviceId));
  }
  const bool bgi = cr.VolumeCreationFlags & kMpi2RaidVolCreationBackgroundInit;
  v.bgiComplete = !bgi;
  // RAID 0 has no second copy that could differ, so it counts as consistent even while its
  // initialisation is still to run.
  v.consistent = !bgi || v.type == kMpi2RaidVolTypeRaid0;
  a.mpi.volumes.push_back(v);
  // The list now holds its own copy of the volume. The operation must be started on that copy,
  // since starting it on the local one would leave the stored volume idle.
  MpiVolume &nv = a.mpi.volumes.back();
  postConfigChange(x.c.sys, a, els);
  mpiPostLog(x.c.sys, a, 25, mpiLogVolume(nv.handle).data(), 4);
  if (bgi) {
    mpiStartVolumeOp(x.c.sys, a, nv, kMpi2RaidOpBackgroundInit, memberBlocks(nv));
    mpiPostLog(x.c.sys, a, 47, volumeAt16(nv.handle).data(), 12);
  }
  x.r.VolDevHandle = nv.handle;
  std::memcpy(x.r.ActionData, &nv.handle, 2);
  if (x.c.journal) x.c.entry["volume"] = nv.handle;
  x.done();
}

void removeVolume(SimSystemState &sys, SimAdapter &a, uint16_t handle) {
  // The change list is collected before anything is erased, because the disk numbers and handles
  // it reports are gone afterwards.
  std::vector<Mpi2EventIrConfigElement> els = {
      element(kMpi2RaidConfig0ElementVolume, handle, kMpi2EventIrChangeRcVolumeDeleted, 0, 0)};
  for (const MpiPhysDisk &pd : a.mpi.physDisks)
    if (pd.volume == handle)
      els.push_back(element(kMpi2RaidConfig0ElementVolPhysDisk, handle, kMpi2EventIrChangeRcPdDeleted, pd.num, pd.deviceId));
  a.mpi.physDisks.erase(std::remove_if(a.mpi.physDisks.begin(), a.mpi.physDisks.end(),
                                       [&](const MpiPhysDisk &pd) { return pd.volume == handle; }),
                        a.mpi.physDisks.end());
  a.mpi.volumes.erase(std::remove_if(a.mpi.volumes.begin(), a.mpi.volumes.end(),
                                     [&](const MpiVolume &v) { return v.handle == handle; }),
                      a.mpi.volumes.end());
  postConfigChange(sys, a, els);
  mpiPostLog(sys, a, 26, mpiLogVolume(handle).data(), 4);
}

void deleteVolume(Action &x) {
  SimAdapter &a = x.a();
  if (!mpiVolume(a, x.q.VolDevHandle)) return x.answer(kMpi2IocStatusInvalidField);
  removeVolume(x.c.sys, a, x.q.VolDevHandle);
  // Firmware that drops the global hot spares with the last mirrored volume.
  bool mirrored = false;
  // Runs after the removal, so only the remaining volumes count. With none left, or only RAID 0
  // ones, no volume can make use of a spare.
  for (const MpiVolume &v : a.mpi.volumes) mirrored = mirrored || v.type != kMpi2RaidVolTypeRaid0;
  if (!mirrored && a.mpi.dropSparesWithLastVolume)
    a.mpi.physDisks.erase(std::remove_if(a.mpi.physDisks.begin(), a.mpi.physDisks.end(),
                                         [](const MpiPhysDisk &pd) { return pd.volume == 0; }),
                          a.mpi.physDisks.end());
  x.done();
}

// Finds the disk the request names, but only if it belongs to a volume. Unknown numbers and hot
// spares both give null, so neither can be taken offline or online.
MpiPhysDisk *memberOf(Action &x) {
  MpiPhysDisk *pd = mpiPhysDisk(x.a(), x.q.PhysDiskNum);
  return pd && pd->volume ? pd : nullptr;
}

// Serves both the offline request and the fail request, which differ in the reason and in whether
// the drive itself is marked failed. The drive and disk states are set before the volumes are
// refreshed, as the refresh has to see the loss.
void physDiskOffline(Action &x, uint8_t reason) {
  MpiPhysDisk *pd = memberOf(x);
  if (!pd) return x.answer(kMpi2IocStatusInvalidField);
  if (pd->state == kMpi2PhysDiskStateOffline) return x.answer(kMpi2IocStatusInvalidState);
  MpiVolume *v = mpiVolume(x.a(), pd->volume);
  // A disk failed on request is failed for good.
  if (reason == kMpi2PhysDiskOfflineFailedRequested)
    if (SimDrive *d = mpiDrive(x.a(), pd->deviceId)) d->state = kQdxPdFailed;
  uint8_t before = pd->state;
  pd->state = kMpi2PhysDiskStateOffline;
  pd->offlineReason = reason;
  pd->flags |= kMpi2PhysDiskFlagsNotOptimalPreviously;
  Mpi2EventDataIrPhysicalDisk e{};
  e.ReasonCode = kMpi2EventIrPhysDiskRcStateChanged;
  e.PhysDiskNum = pd->num;
  e.PhysDiskDevHandle = pd->deviceId;
  e.NewValue = pd->state;
  e.PreviousValue = before;
  mpiPostEvent(x.c.sys, x.a(), kMpi2EventIrPhysicalDisk, &e, sizeof e);
  std::vector<uint8_t> logData = mpiLogDeviceAddress(x.a(), pd->deviceId);
  // Padded with zeros to 12 bytes so that the writes at bytes 4 and 8 stay inside the vector.
  logData.resize(12, 0);
  logData[4] = before;
  logData[8] = 2;
  mpiPostLog(x.c.sys, x.a(), 21, logData.data(), logData.size());
  // A rebuild onto this disk has lost its target, so the operation is cleared and the volume's
  // slot is free again.
  if (v && v->op.rebuildingDisk == pd->num) v->op = MpiVolumeOp{};
  mpiRefreshVolumes(x.c.sys, x.a());
  x.done();
}

void physDiskOnline(Action &x) {
  MpiPhysDisk *pd = memberOf(x);
  if (!pd) return x.answer(kMpi2IocStatusInvalidField);
  const SimDrive *d = mpiDrive(x.a(), pd->deviceId);
  // A disk taken offline on request can come back, but one failed on request cannot, because its
  // drive was marked failed then.
  if (pd->state != kMpi2PhysDiskStateOffline || !d || d->state == kQdxPdFailed)
    return x.answer(kMpi2IocStatusInvalidState);
  MpiVolume *v = mpiVolume(x.a(), pd->volume);
  uint8_t before = pd->state;
  const bool redundant = v && v->type != kMpi2RaidVolTypeRaid0;
  // A redundant volume has moved on while the disk was away, so the disk must be rebuilt and is
  // flagged out of sync. RAID 0 has no other copy to rebuild from, and its disk is online at once.
  pd->state = redundant ? kMpi2PhysDiskStateRebuilding : kMpi2PhysDiskStateOnline;
  pd->offlineReason = kMpi2PhysDiskOfflineNone;
  if (redundant) pd->flags |= kMpi2PhysDiskFlagsOutOfSync;
  Mpi2EventDataIrPhysicalDisk e{};
  e.ReasonCode = kMpi2EventIrPhysDiskRcStateChanged;
  e.PhysDiskNum = pd->num;
  e.PhysDiskDevHandle = pd->deviceId;
  e.NewValue = pd->state;
  e.PreviousValue = before;
  mpiPostEvent(x.c.sys, x.a(), kMpi2EventIrPhysicalDisk, &e, sizeof e);
  // The resync starts here only if the volume's single slot is idle; a function already running is
  // not replaced.
  if (redundant && v->op.kind == 0xFF) {
    mpiStartVolumeOp(x.c.sys, x.a(), *v, kMpi2RaidOpResync, memberBlocks(*v));
    v->op.rebuildingDisk = pd->num;
    mpiPostLog(x.c.sys, x.a(), 19, mpiLogDeviceAddress(x.a(), pd->deviceId).data(), 4);
  }
  mpiRefreshVolumes(x.c.sys, x.a());
  x.done();
}

void createHotSpare(Action &x) {
  SimAdapter &a = x.a();
  // The data word carries the pool in its low byte and the drive handle in its upper half:
  // 0x00190001 means pool 1 and handle 25.
  const uint8_t pool = static_cast<uint8_t>(x.q.ActionDataWord);
  const uint16_t handle = static_cast<uint16_t>(x.q.ActionDataWord >> 16);
  if (!freeDrive(a, handle)) return x.answer(kMpi2IocStatusInvalidField);
  size_t spares = 0;
  for (const MpiPhysDisk &pd : a.mpi.physDisks) spares += pd.volume == 0;
  if (spares >= a.mpi.maxGlobalHotSpares || a.mpi.physDisks.size() >= a.mpi.maxPhysDisks)
    return x.answer(kMpi2IocStatusInsufficientResources);
  MpiPhysDisk pd;
  pd.num = freeDiskNumber(a);
  pd.deviceId = handle;
  pd.state = kMpi2PhysDiskStateHotSpare;
  pd.hotSparePool = pool;
  a.mpi.physDisks.push_back(pd);
  postConfigChange(x.c.sys, a,
                   {element(kMpi2RaidConfig0ElementHotSpare, 0, kMpi2EventIrChangeRcPdCreated, pd.num, handle)});
  std::vector<uint8_t> logData = mpiLogDeviceAddress(a, handle);
  mpiPostLog(x.c.sys, a, 22, logData.data(), logData.size());
  // The number is reported from the local copy, so it does not depend on what the refresh below
  // does to the disk list.
  x.r.PhysDiskNum = pd.num;
  x.r.ActionData[0] = pd.num;
  if (x.c.journal) x.c.entry["physDiskNum"] = pd.num;
  // A volume waiting for a spare takes it at once.
  mpiRefreshVolumes(x.c.sys, a);
  x.done();
}

void deleteHotSpare(Action &x) {
  SimAdapter &a = x.a();
  MpiPhysDisk *pd = mpiPhysDisk(a, x.q.PhysDiskNum);
  if (!pd || pd->volume) return x.answer(kMpi2IocStatusInvalidField);
  // The pointer leads into the vector and no longer refers to this disk after the erase, so all
  // that the event and log need is copied first.
  uint16_t handle = pd->deviceId;
  uint8_t num = pd->num;
  std::vector<uint8_t> logData = mpiLogDeviceAddress(a, handle);
  a.mpi.physDisks.erase(a.mpi.physDisks.begin() + (pd - a.mpi.physDisks.data()));
  postConfigChange(x.c.sys, a, {element(kMpi2RaidConfig0ElementHotSpare, 0, kMpi2EventIrChangeRcPdDeleted, num, handle)});
  mpiPostLog(x.c.sys, a, 23, logData.data(), logData.size());
  x.done();
}

void activateVolume(Action &x) {
  MpiVolume *v = mpiVolume(x.a(), x.q.VolDevHandle);
  if (!v) return x.answer(kMpi2IocStatusInvalidField);
  if (!v->inactive) return x.answer(kMpi2IocStatusInvalidState);
  v->inactive = false;
  v->inactiveStatus = 0;
  mpiPostLog(x.c.sys, x.a(), 41);
  mpiRefreshVolumes(x.c.sys, x.a());
  x.done();
}

// The consistency check the manufacturer may switch off (manufacturing page 10).
bool ccDisabled(const SimAdapter &a) {
  auto it = a.mpi.pages.find(pageKey(kMpi2PageTypeManufacturing, 0, 10));
  // With no such page, or one too short to hold the flags, the check counts as allowed. The length
  // test also protects the read below.
  if (it == a.mpi.pages.end() || it->second.current.size() < sizeof(Mpi2ManufacturingPage10)) return false;
  uint32_t flags = 0;
  std::memcpy(&flags, &it->second.current[offsetof(Mpi2ManufacturingPage10, GenericFlags0)], 4);
  return flags & kMfg10ConsistencyCheckDisabled;
}

void startFunction(Action &x) {
  SimAdapter &a = x.a();
  MpiVolume *v = mpiVolume(a, x.q.VolDevHandle);
  if (!v) return x.answer(kMpi2IocStatusInvalidField);
  // The low byte selects the function and the next byte says how: 0x0002 starts a consistency
  // check and 0x0102 resumes a paused one.
  const uint8_t function = static_cast<uint8_t>(x.q.ActionDataWord);
  const uint8_t flags = static_cast<uint8_t>(x.q.ActionDataWord >> 8);
  const uint8_t kind = function == 0 ? kMpi2RaidOpBackgroundInit
                       : function == 1 ? kMpi2RaidOpOnlineCapacityExpansion
                       : function == 2 ? kMpi2RaidOpConsistencyCheck
                                       : 0xFF;
  if (kind == 0xFF || flags > 1) return x.answer(kMpi2IocStatusInvalidField);
  if (v->inactive) return x.answer(kMpi2IocStatusInvalidState);
  if (flags == 1) {
    // Resume: the paused function of that kind goes on.
    if (v->op.kind != kind || !v->op.paused) return x.answer(kMpi2IocStatusInvalidState);
    v->op.paused = false;
    // Moves the operation's clock mark to now, so time spent paused is not counted as work. Paused
    // after 100 seconds and resumed 50 seconds later, it goes on from the progress made in the
    // first 100.
    v->op.lastTick = x.c.sys.clock.now;
    return x.done();
  }
  // A paused function still occupies the slot, so it must be resumed or stopped before another can
  // start. New functions also need an optimal volume.
  if (v->op.kind != 0xFF || v->state != kMpi2RaidVolStateOptimal) return x.answer(kMpi2IocStatusInvalidState);
  switch (kind) {
    case kMpi2RaidOpConsistencyCheck:
      if (v->type == kMpi2RaidVolTypeRaid0 || ccDisabled(a)) return x.answer(kMpi2IocStatusInvalidField);
      v->ccPending = false;
      mpiStartVolumeOp(x.c.sys, a, *v, kind, memberBlocks(*v));
      mpiPostLog(x.c.sys, a, 49, volumeAt16(v->handle).data(), 12);
      break;
    case kMpi2RaidOpBackgroundInit:
      if (v->bgiComplete) return x.answer(kMpi2IocStatusInvalidState);
      mpiStartVolumeOp(x.c.sys, a, *v, kind, memberBlocks(*v));
      mpiPostLog(x.c.sys, a, 47, volumeAt16(v->handle).data(), 12);
      break;
    default: {
      // Capacity expansion onto the members' room beyond the volume.
      uint64_t grown = mpiLargestMaxLba(a, *v);
      if (grown <= v->maxLba) return x.answer(kMpi2IocStatusInvalidState);
      // Only the added room is work. Two RAID 0 members growing from 1000 to 1400 volume blocks
      // have 700 - 500 = 200 blocks each to cover. The copy serves this sum alone, and the real
      // volume keeps its old last block here.
      MpiVolume bigger = *v;
      bigger.maxLba = grown;
      mpiStartVolumeOp(x.c.sys, a, *v, kind, memberBlocks(bigger) - memberBlocks(*v));
      mpiPostLog(x.c.sys, a, 61, mpiLogVolume(v->handle).data(), 4);
      break;
    }
  }
  x.done();
}

void stopFunction(Action &x) {
  MpiVolume *v = mpiVolume(x.a(), x.q.VolDevHandle);
  if (!v) return x.answer(kMpi2IocStatusInvalidField);
  const uint8_t function = static_cast<uint8_t>(x.q.ActionDataWord);
  const uint8_t flags = static_cast<uint8_t>(x.q.ActionDataWord >> 8);
  const uint8_t kind = function == 0 ? kMpi2RaidOpBackgroundInit
                       : function == 1 ? kMpi2RaidOpOnlineCapacityExpansion
                       : function == 2 ? kMpi2RaidOpConsistencyCheck
                                       : 0xFF;
  if (kind == 0xFF || flags > 1) return x.answer(kMpi2IocStatusInvalidField);
  // The function must match the one in the slot. A resync has no function number in this request,
  // so it cannot be paused or aborted this way.
  if (v->op.kind != kind) return x.answer(kMpi2IocStatusInvalidState);
  // Pausing keeps the operation and its progress for a later resume, while aborting empties the
  // slot and the progress is lost.
  if (flags == 1) {
    v->op.paused = true;
  } else {
    if (kind == kMpi2RaidOpConsistencyCheck) mpiPostLog(x.c.sys, x.a(), 55, volumeAt16(v->handle).data(), 12);
    v->op = MpiVolumeOp{};
  }
  x.done();
}

// The attributes the compatibility check reports of a drive.
void driveAttributes(const SimAdapter &a, const SimDrive &d, Mpi2RaidCompatibilityResult *r) {
  r->GenericAttributes = (d.interface == 3 ? kMpi2RaidCompatGenSata : kMpi2RaidCompatGenSas) |
                         (d.media ? kMpi2RaidCompatGenSsd : kMpi2RaidCompatGenHdd) |
                         (d.blockSize == 4096 ? kMpi2RaidCompatGen4kSector : 0u);
  r->OEMSpecificAttributes = mpiDriveExtra(a, d.deviceId).piCapable ? kMpi2RaidCompatOemPiSupported : 0u;
}

void compatibility(Action &x) {
  SimAdapter &a = x.a();
  Mpi2RaidCompatibilityInput in{};
  if (x.c.req.dataOut.size() < sizeof in) return x.answer(kMpi2IocStatusInvalidField);
  std::memcpy(&in, x.c.req.dataOut.data(), sizeof in);
  const SimDrive *source = nullptr;
  if (in.Flags & kMpi2RaidCompatSourceIsVolume) {
    const MpiVolume *v = mpiVolume(a, in.SourceDevHandle);
    // The first member stands for the whole volume, which works because creation demands one
    // protocol and one block size of all members.
    const MpiPhysDisk *pd = v && !v->members.empty() ? mpiPhysDisk(a, v->members[0]) : nullptr;
    source = pd ? mpiDrive(a, pd->deviceId) : nullptr;
  } else {
    source = mpiDrive(a, in.SourceDevHandle);
  }
  if (!source || mpiIsNvme(*source)) return x.answer(kMpi2IocStatusInvalidField);
  Mpi2RaidCompatibilityResult src{}, cand{};
  driveAttributes(a, *source, &src);
  // A volume made with protection information reports it enabled.
  if (in.Flags & kMpi2RaidCompatSourceIsVolume) {
    const MpiVolume *v = mpiVolume(a, in.SourceDevHandle);
    // The volume cannot be null here: the source drive was found through it, and an unknown handle
    // was refused above.
    if (v->pi) src.OEMSpecificAttributes |= kMpi2RaidCompatOemPiEnabled;
  }
  // A request for the source's own attributes ends here, so its candidate handle is never looked
  // at.
  if (in.Flags & kMpi2RaidCompatReportSourceInfo) {
    std::memcpy(x.r.ActionData, &src, sizeof src);
    return x.done();
  }
  const SimDrive *candidate = mpiDrive(a, in.CandidateDevHandle);
  if (!candidate || mpiIsNvme(*candidate)) return x.answer(kMpi2IocStatusInvalidField);
  driveAttributes(a, *candidate, &cand);
  // State 0 means that every reported attribute is equal; one difference, such as a SAS source
  // with a SATA candidate, gives 1.
  cand.State = src.GenericAttributes == cand.GenericAttributes && src.OEMSpecificAttributes == cand.OEMSpecificAttributes
                   ? 0
                   : 1;
  std::memcpy(x.r.ActionData, &cand, sizeof cand);
  x.done();
}

void indicator(Action &x) {
  const MpiVolume *v = mpiVolume(x.a(), x.q.VolDevHandle);
  if (!v) return x.answer(kMpi2IocStatusInvalidField);
  Mpi2RaidVolIndicator ind{};
  if (v->op.kind != 0xFF) {
    ind.TotalBlocks = v->op.total;
    // Progress is capped at the total because the subtraction is unsigned and would wrap to a huge
    // number. With 936640512 blocks in total and 200000000 done, 736640512 remain.
    ind.BlocksRemaining = v->op.total - std::min(v->op.done, v->op.total);
    ind.Flags = v->op.kind | kMpi2RaidVolIndicatorElapsedValid;
    ind.ElapsedSeconds = x.c.sys.clock.now - v->op.started;
  } else {
    ind.Flags = kMpi2RaidVolIndicatorOperationMask;  // no operation
  }
  std::memcpy(x.r.ActionData, &ind, sizeof ind);
  // Reading the indicator changes nothing, so the state is not marked as changed.
  x.answer(kMpi2IocStatusSuccess);
}

}  // namespace

void mpiRaidAction(MpiCall &c) {
  Action x{c, c.frameAs<Mpi2RaidActionRequest>()};
  // Placed before the firmware check so that requests refused there are journalled as well.
  if (c.journal) mpiJournalAsked(c.a, c.req, c.entry);
  if (!c.a.mpi.irFirmware) {
    x.answer(kMpi2IocStatusInvalidFunction);
    return;
  }
  switch (x.q.Action) {
    case kMpi2RaidActionIndicatorStruct: return indicator(x);
    case kMpi2RaidActionCreateVolume: return createVolume(x);
    case kMpi2RaidActionDeleteVolume: return deleteVolume(x);
    case kMpi2RaidActionDisableAllVolumes:
    case kMpi2RaidActionEnableAllVolumes:
      for (MpiVolume &v : c.a.mpi.volumes) v.enabled = x.q.Action == kMpi2RaidActionEnableAllVolumes;
      return x.done();
    case kMpi2RaidActionPhysDiskOffline: return physDiskOffline(x, kMpi2PhysDiskOfflineRequested);
    case kMpi2RaidActionFailPhysDisk: return physDiskOffline(x, kMpi2PhysDiskOfflineFailedRequested);
    case kMpi2RaidActionPhysDiskOnline: return physDiskOnline(x);
    case kMpi2RaidActionActivateVolume: return activateVolume(x);
    case kMpi2RaidActionDeviceFwUpdateMode: {
      MpiPhysDisk *pd = mpiPhysDisk(c.a, x.q.PhysDiskNum);
      if (!pd) return x.answer(kMpi2IocStatusInvalidField);
      pd->fwUpdateMode = (x.q.ActionDataWord & 0xFF) != 0;
      return x.done();
    }
    case kMpi2RaidActionChangeVolWriteCache: {
      MpiVolume *v = mpiVolume(c.a, x.q.VolDevHandle);
      uint32_t cache = x.q.ActionDataWord & kMpi2RaidVolSettingsWriteCacheMask;
      // Cache settings 0 and 3 are refused, and an unknown volume gets the same status. The other
      // bits of the volume's settings stay as they are.
      if (!v || cache == 0 || cache == 3) return x.answer(kMpi2IocStatusInvalidField);
      uint32_t before = v->settings;
      v->settings = static_cast<uint16_t>((v->settings & ~kMpi2RaidVolSettingsWriteCacheMask) | cache);
      Mpi2EventDataIrVolume e{v->handle, kMpi2EventIrVolumeRcSettingsChanged, 0, v->settings, before};
      mpiPostEvent(c.sys, c.a, kMpi2EventIrVolume, &e, sizeof e);
      return x.done();
    }
    case kMpi2RaidActionSetVolumeName: {
      MpiVolume *v = mpiVolume(c.a, x.q.VolDevHandle);
      if (!v || c.req.dataOut.empty()) return x.answer(kMpi2IocStatusInvalidField);
      const char *p = reinterpret_cast<const char *>(c.req.dataOut.data());
      // The length is bounded by both the 16 bytes of a name and the data actually sent, since the
      // text may come without a NUL.
      v->name.assign(p, strnlen(p, std::min<size_t>(16, c.req.dataOut.size())));
      return x.done();
    }
    case kMpi2RaidActionSetRaidFunctionRate:
      for (MpiVolume &v : c.a.mpi.volumes) v.resyncRate = static_cast<uint8_t>(x.q.ActionDataWord >> 8);
      return x.done();
    case kMpi2RaidActionEnableFailedVolume: {
      MpiVolume *v = mpiVolume(c.a, x.q.VolDevHandle);
      // An unknown handle gets the same status here as a volume that has not failed.
      if (!v || v->state != kMpi2RaidVolStateFailed) return x.answer(kMpi2IocStatusInvalidState);
      // Members whose drive is no longer present are passed over and stay offline. The refresh
      // afterwards works out the volume's state from the result.
      for (uint8_t n : v->members)
        if (MpiPhysDisk *pd = mpiPhysDisk(c.a, n); pd && mpiDrive(c.a, pd->deviceId))
          pd->state = kMpi2PhysDiskStateOnline, pd->offlineReason = 0;
      mpiRefreshVolumes(c.sys, c.a);
      return x.done();
    }
    case kMpi2RaidActionCreateHotSpare: return createHotSpare(x);
    case kMpi2RaidActionDeleteHotSpare: return deleteHotSpare(x);
    case kMpi2RaidActionSystemShutdownInitiated: return x.answer(kMpi2IocStatusSuccess);
    case kMpi2RaidActionStartRaidFunction: return startFunction(x);
    case kMpi2RaidActionStopRaidFunction: return stopFunction(x);
    case kMpi2RaidActionCompatibilityCheck: return compatibility(x);
    default: return x.answer(kMpi2IocStatusInvalidField);
  }
}

}  // namespace hwsim
