#include "platform/hwsim/MpiModel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Events.h"
#include "platform/hwsim/SasTopology.h"
#include "platform/hwsim/SimStore.h"
#include "qdx/QdxPdRecords.h"

namespace hwsim {

namespace {

// Drive states of the firmware log's state-change entries (log data 12
// and 16): 1 missing, 2 failed or offline, 3 online, 4 hot spare, 5
// degraded, 6 rebuilding, 7 optimal.
uint8_t logDiskState(const MpiPhysDisk &pd) {
  if (pd.state == kMpi2PhysDiskStateOffline) return pd.offlineReason == kMpi2PhysDiskOfflineMissing ? 1 : 2;
  return pd.state;
}

uint16_t enclosureHandleOf(const SimAdapter &a, uint16_t enclosureDeviceId) {
  return enclosureDeviceId == 0xFFFF ? 1 : mpiEnclosureIds(a, enclosureDeviceId).enclosureHandle;
}

}  // namespace

unsigned mpiPhyCount(const SimAdapter &a) { return a.mpi.phys; }

bool mpiIsNvme(const SimDrive &d) { return d.interface == 5; }

MpiEnclosureIds mpiEnclosureIds(const SimAdapter &a, uint16_t enclosureDeviceId) {
  auto it = a.mpi.enclosureIds.find(enclosureDeviceId);
  return it == a.mpi.enclosureIds.end() ? MpiEnclosureIds{} : it->second;
}

SimDrive *mpiDrive(SimAdapter &a, uint16_t handle) {
  for (SimDrive &d : a.drives)
    if (d.deviceId == handle) return &d;
  // A dual-ported drive is also reached through its second port's handle.
  for (const auto &[id, x] : a.mpi.driveExtras)
    if (x.secondHandle && x.secondHandle == handle)
      for (SimDrive &d : a.drives)
        if (d.deviceId == id) return &d;
  return nullptr;
}
const SimDrive *mpiDrive(const SimAdapter &a, uint16_t handle) {
  return mpiDrive(const_cast<SimAdapter &>(a), handle);
}

MpiDriveExtra mpiDriveExtra(const SimAdapter &a, uint16_t handle) {
  auto it = a.mpi.driveExtras.find(handle);
  return it == a.mpi.driveExtras.end() ? MpiDriveExtra{} : it->second;
}

std::vector<MpiDevice> mpiSasDevices(const SimAdapter &a) { return mpiSasDevices(a, buildTopology(a)); }

std::vector<MpiDevice> mpiSasDevices(const SimAdapter &a, const SasTopology &t) {
  std::vector<MpiDevice> out;
  size_t count = t.expanders.size() + t.controllerPhys.size();
  for (const TopoExpander &tx : t.expanders) count += tx.phys.size();
  out.reserve(count);
  // Each expander's handle, parent and the adapter port it is reached through.
  std::vector<MpiDevice> exps(t.expanders.size());
  for (size_t x = 0; x < t.expanders.size(); ++x) {
    MpiDevice &e = exps[x];
    const TopoExpander &tx = t.expanders[x];
    const SimEnclosure &en = a.enclosures[static_cast<size_t>(tx.enclosure)];
    MpiEnclosureIds ids = mpiEnclosureIds(a, en.deviceId);
    e.handle = tx.second ? ids.secondExpanderHandle : ids.expanderHandle;
    e.enclosureHandle = ids.enclosureHandle;
    e.sasAddress = tx.address;
    e.deviceInfo = kMpi2SasDeviceInfoEdgeExpander | kMpi2SasDeviceInfoSmpTarget | kMpi2SasDeviceInfoSmpInitiator;
    e.linkRate = 0xB;
    e.expander = static_cast<int>(x);
    e.enclosure = tx.enclosure;
    bool found = false;
    for (size_t i = 0; i < t.controllerPhys.size() && !found; ++i)
      if (t.controllerPhys[i].expander == static_cast<int>(x)) {
        e.parentHandle = mpiPhyHandle(static_cast<unsigned>(i));
        e.phyNum = static_cast<uint8_t>(i);
        e.attachedPhy = t.controllerPhys[i].phy;
        e.port = t.controllerPort[i];
        e.deviceInfo |= kMpi2SasDeviceInfoDirectAttach;
        found = true;
      }
    for (size_t y = 0; y < x && !found; ++y)
      for (size_t p = 0; p < t.expanders[y].phys.size() && !found; ++p)
        if (t.expanders[y].phys[p].expander == static_cast<int>(x)) {
          e.parentHandle = exps[y].handle;
          e.phyNum = static_cast<uint8_t>(p);
          e.attachedPhy = t.expanders[y].phys[p].phy;
          e.port = exps[y].port;
          found = true;
        }
    out.push_back(e);
  }
  auto endDevice = [&](const TopoLink &l, MpiDevice *d) {
    d->sasAddress = l.address;
    d->linkRate = l.linkRate;
    d->attachedPhy = l.phy;
    if (l.drive >= 0) {
      const SimDrive &dr = a.drives[static_cast<size_t>(l.drive)];
      d->handle = l.secondPort ? mpiDriveExtra(a, dr.deviceId).secondHandle : dr.deviceId;
      d->drive = l.drive;
      d->deviceInfo = kMpi2SasDeviceInfoEndDevice |
                      (dr.interface == 3 ? kMpi2SasDeviceInfoSataDevice | kMpi2SasDeviceInfoStpTarget
                                         : kMpi2SasDeviceInfoSspTarget);
      if (dr.ext.scsiType == 0x01) d->deviceInfo = kMpi2SasDeviceInfoEndDevice | kMpi2SasDeviceInfoSspTarget;
    } else if (l.sesOf >= 0) {
      const SimEnclosure &en = a.enclosures[static_cast<size_t>(l.sesOf)];
      d->handle = en.deviceId;
      d->ses = l.sesOf;
      d->enclosure = l.sesOf;
      d->deviceInfo = kMpi2SasDeviceInfoEndDevice | kMpi2SasDeviceInfoSspTarget | kMpi2SasDeviceInfoSep;
    }
  };
  for (size_t x = 0; x < t.expanders.size(); ++x) {
    const TopoExpander &tx = t.expanders[x];
    const SimEnclosure &en = a.enclosures[static_cast<size_t>(tx.enclosure)];
    for (size_t p = 0; p < tx.phys.size(); ++p) {
      const TopoLink &l = tx.phys[p];
      if (l.type != kTopoEndDevice || (l.drive < 0 && l.sesOf < 0)) continue;
      MpiDevice d;
      endDevice(l, &d);
      d.parentHandle = exps[x].handle;
      d.phyNum = static_cast<uint8_t>(p);
      d.port = exps[x].port;
      d.enclosure = tx.enclosure;
      d.enclosureHandle = mpiEnclosureIds(a, en.deviceId).enclosureHandle;
      if (l.drive >= 0) d.slot = a.drives[static_cast<size_t>(l.drive)].slot;
      else d.slot = en.slots;  // the SES device sits past the slots
      out.push_back(d);
    }
  }
  for (size_t i = 0; i < t.controllerPhys.size(); ++i) {
    const TopoLink &l = t.controllerPhys[i];
    if (l.type != kTopoEndDevice || l.drive < 0) continue;
    MpiDevice d;
    endDevice(l, &d);
    d.parentHandle = mpiPhyHandle(static_cast<unsigned>(i));
    d.phyNum = static_cast<uint8_t>(i);
    d.port = t.controllerPort[i];
    d.enclosureHandle = 1;
    d.slot = static_cast<uint16_t>(i);
    d.deviceInfo |= kMpi2SasDeviceInfoDirectAttach;
    out.push_back(d);
  }
  std::sort(out.begin(), out.end(), [](const MpiDevice &x, const MpiDevice &y) { return x.handle < y.handle; });
  return out;
}

[[nodiscard]] bool mpiFindDevice(const SimAdapter &a, uint16_t handle, MpiDevice *out) {
  for (const MpiDevice &d : mpiSasDevices(a))
    if (d.handle == handle) {
      *out = d;
      return true;
    }
  return false;
}

std::vector<size_t> mpiPcieDrives(const SimAdapter &a) {
  std::vector<size_t> v;
  for (size_t i = 0; i < a.drives.size(); ++i)
    if (mpiIsNvme(a.drives[i])) v.push_back(i);
  std::sort(v.begin(), v.end(), [&](size_t x, size_t y) { return a.drives[x].deviceId < a.drives[y].deviceId; });
  return v;
}

// ---- host view ----

[[nodiscard]] bool mpiHostAddress(const SimAdapter &a, uint16_t handle, uint32_t *bus, uint32_t *target) {
  if (const MpiVolume *v = mpiVolume(a, handle)) {
    *bus = 1;
    *target = mpiVolumeTargetId(a, *v);
    return true;
  }
  if (const SimDrive *d = mpiDrive(a, handle)) {
    *bus = mpiIsNvme(*d) ? 2 : 0;
    *target = handle;
    return true;
  }
  for (const SimEnclosure &e : a.enclosures)
    if (e.deviceId == handle) {
      *bus = 0;
      *target = handle;
      return true;
    }
  return false;
}

[[nodiscard]] bool mpiHandleOfHostAddress(const SimAdapter &a, uint32_t bus, uint32_t target, uint16_t *handle) {
  if (bus == 1) {
    for (const MpiVolume &v : a.mpi.volumes)
      if (mpiVolumeTargetId(a, v) == target) {
        *handle = v.handle;
        return true;
      }
    return false;
  }
  if (target > 0xFFFF) return false;
  uint32_t b = 0, t = 0;
  if (!mpiHostAddress(a, static_cast<uint16_t>(target), &b, &t) || b != bus || mpiVolume(a, static_cast<uint16_t>(target)))
    return false;
  *handle = static_cast<uint16_t>(target);
  return true;
}

bool mpiDriveHidden(const SimAdapter &a, uint16_t handle) { return mpiPhysDiskOfDrive(a, handle) != nullptr; }

// ---- integrated RAID ----

MpiVolume *mpiVolume(SimAdapter &a, uint16_t handle) {
  for (MpiVolume &v : a.mpi.volumes)
    if (v.handle == handle) return &v;
  return nullptr;
}
const MpiVolume *mpiVolume(const SimAdapter &a, uint16_t handle) {
  return mpiVolume(const_cast<SimAdapter &>(a), handle);
}
MpiPhysDisk *mpiPhysDisk(SimAdapter &a, uint8_t num) {
  for (MpiPhysDisk &d : a.mpi.physDisks)
    if (d.num == num) return &d;
  return nullptr;
}
const MpiPhysDisk *mpiPhysDisk(const SimAdapter &a, uint8_t num) {
  return mpiPhysDisk(const_cast<SimAdapter &>(a), num);
}
MpiPhysDisk *mpiPhysDiskOfDrive(SimAdapter &a, uint16_t handle) {
  for (MpiPhysDisk &d : a.mpi.physDisks)
    if (d.deviceId == handle) return &d;
  return nullptr;
}
const MpiPhysDisk *mpiPhysDiskOfDrive(const SimAdapter &a, uint16_t handle) {
  return mpiPhysDiskOfDrive(const_cast<SimAdapter &>(a), handle);
}

uint64_t mpiUsableBlocks(const SimAdapter &a, const SimDrive &d) {
  uint64_t bs = d.blockSize ? d.blockSize : 512;
  uint64_t reserve = (static_cast<uint64_t>(a.mpi.metadataMb) << 20) / bs;
  return d.rawBlocks > reserve ? d.rawBlocks - reserve : 0;
}

uint64_t mpiCoercedBlocks(const SimAdapter &a, const SimDrive &d) {
  const uint64_t unit = (uint64_t{128} << 20) / (d.blockSize ? d.blockSize : 512);
  const uint64_t usable = mpiUsableBlocks(a, d);
  return usable - usable % unit;
}

uint64_t mpiVolumeBlocks(const MpiVolume &v) { return v.maxLba ? v.maxLba + 1 : 0; }

uint64_t mpiMaxLbaFor(uint8_t type, size_t members, uint64_t perMember, uint32_t stripe) {
  uint64_t blocks = type == kMpi2RaidVolTypeRaid0 ? perMember * members : perMember * members / 2;
  if (stripe && type != kMpi2RaidVolTypeRaid1) {
    uint64_t unit = static_cast<uint64_t>(stripe) * (type == kMpi2RaidVolTypeRaid0 ? members : 1);
    blocks -= blocks % unit;
  }
  return blocks ? blocks - 1 : 0;
}

uint64_t mpiLargestMaxLba(const SimAdapter &a, const MpiVolume &v) {
  uint64_t smallest = 0;
  for (uint8_t n : v.members) {
    const MpiPhysDisk *pd = mpiPhysDisk(a, n);
    const SimDrive *d = pd ? mpiDrive(a, pd->deviceId) : nullptr;
    if (!d) return 0;
    uint64_t b = mpiCoercedBlocks(a, *d);
    if (!smallest || b < smallest) smallest = b;
  }
  return mpiMaxLbaFor(v.type, v.members.size(), smallest, v.stripeSize);
}

uint32_t mpiVolumeStatusFlags(const SimAdapter &a, const MpiVolume &v) {
  uint32_t f = 0;
  if (v.enabled) f |= kMpi2RaidVolFlagsEnabled;
  if (v.inactive) f |= kMpi2RaidVolFlagsInactive;
  if (v.type == kMpi2RaidVolTypeRaid1E) f |= kMpi2RaidVolFlags1eAdjacentMirror;
  if (v.bgiComplete) f |= kMpi2RaidVolFlagsBgiComplete;
  if (!v.consistent) f |= kMpi2RaidVolFlagsNotConsistent;
  // The members have room to grow the volume.
  if (!v.inactive && v.op.kind == 0xFF && v.state == kMpi2RaidVolStateOptimal && mpiLargestMaxLba(a, v) > v.maxLba)
    f |= kMpi2RaidVolFlagsOceAllowed;
  if (v.ccPending) f |= kMpi2RaidVolFlagsUserConsistPending;
  switch (v.op.kind) {
    case kMpi2RaidOpBackgroundInit: f |= kMpi2RaidVolFlagsBackgroundInit; break;
    case kMpi2RaidOpOnlineCapacityExpansion: f |= kMpi2RaidVolFlagsCapacityExpansion; break;
    case kMpi2RaidOpConsistencyCheck: f |= kMpi2RaidVolFlagsConsistencyCheck; break;
    case kMpi2RaidOpResync: f |= kMpi2RaidVolFlagsResyncInProgress; break;
    case kMpi2RaidOpMakeDataConsistent: f |= kMpi2RaidVolFlagsMakeDataConsistent; break;
    default: break;
  }
  return f;
}

Bytes mpiVolumeVpd83(const MpiVolume &v) {
  static constexpr uint8_t kHead[8] = {0x00, 0x83, 0x00, 20, 0x01, 0x03, 0x00, 16};
  Bytes d(24, 0);
  std::copy(std::begin(kHead), std::end(kHead), d.begin());
  for (int i = 0; i < 8; ++i) d[8 + i] = static_cast<uint8_t>(v.wwid >> (56 - 8 * i));
  std::memcpy(&d[16], &v.wwid, 8);
  return d;
}

std::string mpiVolumeUid(const SimAdapter &a, const MpiVolume &v) {
  (void)a;
  const Bytes d = mpiVolumeVpd83(v);
  std::string uid = "naa.";
  char hex[3];
  for (size_t i = 8; i < 24; ++i) {
    std::snprintf(hex, sizeof hex, "%02x", d[i]);
    uid += hex;
  }
  return uid;
}

std::vector<uint8_t> mpiLogVolume(uint16_t handle) {
  return {static_cast<uint8_t>(handle), static_cast<uint8_t>(handle >> 8), 0, 0};
}

std::vector<uint8_t> mpiLogDeviceAddress(const SimAdapter &a, uint16_t handle) {
  uint16_t encl = 1;
  uint8_t slot = 0;
  MpiDevice d;
  if (mpiFindDevice(a, handle, &d)) {
    encl = d.enclosureHandle;
    slot = static_cast<uint8_t>(d.slot);
  } else {
    for (const SimDrive &x : a.pulled)
      if (x.deviceId == handle) {
        encl = enclosureHandleOf(a, x.enclosureDeviceId);
        slot = x.slot;
      }
  }
  return {static_cast<uint8_t>(handle), static_cast<uint8_t>(handle >> 8), static_cast<uint8_t>(encl), slot};
}

namespace {

void postPhysDiskEvent(SimSystemState &sys, SimAdapter &a, const MpiPhysDisk &pd, uint8_t before) {
  Mpi2EventDataIrPhysicalDisk e{};
  e.ReasonCode = kMpi2EventIrPhysDiskRcStateChanged;
  e.PhysDiskNum = pd.num;
  e.PhysDiskDevHandle = pd.deviceId;
  MpiDevice d;
  if (mpiFindDevice(a, pd.deviceId, &d)) {
    e.Slot = d.slot;
    e.EnclosureHandle = d.enclosureHandle;
  }
  e.NewValue = pd.state;
  e.PreviousValue = before;
  mpiPostEvent(sys, a, kMpi2EventIrPhysicalDisk, &e, sizeof e);
}

void logDiskStateChange(SimSystemState &sys, SimAdapter &a, const MpiPhysDisk &pd, uint8_t beforeLog) {
  std::vector<uint8_t> logData = mpiLogDeviceAddress(a, pd.deviceId);
  logData.resize(12, 0);
  logData[4] = beforeLog;
  logData[8] = logDiskState(pd);
  mpiPostLog(sys, a, 21, logData.data(), logData.size());
}

void setDiskState(SimSystemState &sys, SimAdapter &a, MpiPhysDisk &pd, uint8_t state, uint8_t reason) {
  if (pd.state == state && pd.offlineReason == reason) return;
  uint8_t before = pd.state, beforeLog = logDiskState(pd);
  pd.state = state;
  pd.offlineReason = reason;
  if (state != kMpi2PhysDiskStateOptimal) pd.flags |= kMpi2PhysDiskFlagsNotOptimalPreviously;
  postPhysDiskEvent(sys, a, pd, before);
  logDiskStateChange(sys, a, pd, beforeLog);
}

// Whether a volume's data survives these members being offline. A member
// being rebuilt does not hold the data yet: losing the member it is rebuilt
// from loses the volume. A volume whose members are all missing is
// missing; one that lost its data otherwise has failed.
uint8_t volumeStateFor(const SimAdapter &a, const MpiVolume &v) {
  size_t n = v.members.size(), off = 0, missing = 0, without = 0;
  bool rebuilding = false;
  std::vector<bool> down(n, false);
  for (size_t i = 0; i < n; ++i) {
    const MpiPhysDisk *pd = mpiPhysDisk(a, v.members[i]);
    const bool offline = !pd || pd->state == kMpi2PhysDiskStateOffline;
    if (offline) ++off;
    if (!pd || (offline && pd->offlineReason == kMpi2PhysDiskOfflineMissing)) ++missing;
    if (pd && pd->state == kMpi2PhysDiskStateRebuilding) rebuilding = true;
    down[i] = offline || (pd && pd->state == kMpi2PhysDiskStateRebuilding);
    if (down[i]) ++without;
  }
  if (off == 0) return rebuilding ? kMpi2RaidVolStateDegraded : kMpi2RaidVolStateOptimal;
  if (missing == n) return kMpi2RaidVolStateMissing;
  if (without == n) return kMpi2RaidVolStateFailed;
  switch (v.type) {
    case kMpi2RaidVolTypeRaid0: return kMpi2RaidVolStateFailed;
    case kMpi2RaidVolTypeRaid1: return without == 1 ? kMpi2RaidVolStateDegraded : kMpi2RaidVolStateFailed;
    case kMpi2RaidVolTypeRaid10:
      for (size_t i = 0; i + 1 < n; i += 2)
        if (down[i] && down[i + 1]) return kMpi2RaidVolStateFailed;
      return kMpi2RaidVolStateDegraded;
    default:
      // RAID 1E mirrors each stripe on the next member: two neighbours down lose data.
      for (size_t i = 0; i < n; ++i)
        if (down[i] && down[(i + 1) % n]) return kMpi2RaidVolStateFailed;
      return kMpi2RaidVolStateDegraded;
  }
}

// A global hot spare for a volume: the first hot spare whose pool the
// volume accepts and that is large enough.
MpiPhysDisk *spareFor(SimAdapter &a, const MpiVolume &v, uint64_t needBlocks) {
  for (MpiPhysDisk &pd : a.mpi.physDisks) {
    if (pd.volume || pd.state != kMpi2PhysDiskStateHotSpare) continue;
    if (v.hotSparePool && pd.hotSparePool && !(v.hotSparePool & pd.hotSparePool)) continue;
    const SimDrive *d = mpiDrive(a, pd.deviceId);
    if (!d || d->state == kQdxPdFailed || mpiUsableBlocks(a, *d) < needBlocks) continue;
    return &pd;
  }
  return nullptr;
}

uint64_t perMemberBlocks(const MpiVolume &v) {
  uint64_t blocks = mpiVolumeBlocks(v), n = v.members.empty() ? 1 : v.members.size();
  return v.type == kMpi2RaidVolTypeRaid0 ? blocks / n : blocks * 2 / n;
}

void postVolumeStateEvent(SimSystemState &sys, SimAdapter &a, const MpiVolume &v, uint8_t before) {
  Mpi2EventDataIrVolume e{};
  e.VolDevHandle = v.handle;
  e.ReasonCode = kMpi2EventIrVolumeRcStateChanged;
  e.NewValue = v.state;
  e.PreviousValue = before;
  mpiPostEvent(sys, a, kMpi2EventIrVolume, &e, sizeof e);
  std::vector<uint8_t> logData = mpiLogVolume(v.handle);
  logData.resize(12, 0);
  logData[4] = before;
  logData[8] = v.state;
  mpiPostLog(sys, a, 12, logData.data(), logData.size());
}

// The operation status event numbers the operations its own way: resync
// 0, capacity expansion 1, consistency check 2, background
// initialisation 3, making the data consistent 4.
uint8_t opEventCode(uint8_t kind) {
  switch (kind) {
    case kMpi2RaidOpResync: return 0;
    case kMpi2RaidOpOnlineCapacityExpansion: return 1;
    case kMpi2RaidOpConsistencyCheck: return 2;
    case kMpi2RaidOpBackgroundInit: return 3;
    case kMpi2RaidOpMakeDataConsistent: return 4;
    default: return kind;
  }
}

void postOpStatus(SimSystemState &sys, SimAdapter &a, const MpiVolume &v, uint8_t percent) {
  Mpi2EventDataIrOperationStatus e{};
  e.VolDevHandle = v.handle;
  e.RAIDOperation = opEventCode(v.op.kind);
  e.PercentComplete = percent;
  e.ElapsedSeconds = sys.clock.now - v.op.started;
  mpiPostEvent(sys, a, kMpi2EventIrOperationStatus, &e, sizeof e);
}

}  // namespace

void mpiStartVolumeOp(SimSystemState &sys, SimAdapter &a, MpiVolume &v, uint8_t kind, uint64_t total) {
  v.op = MpiVolumeOp{};
  v.op.kind = kind;
  v.op.total = total ? total : 1;
  v.op.started = v.op.lastTick = sys.clock.now;
  postOpStatus(sys, a, v, 0);
}

void mpiRefreshVolumes(SimSystemState &sys, SimAdapter &a) {
  for (MpiVolume &v : a.mpi.volumes) {
    // Members follow their drives.
    for (size_t i = 0; i < v.members.size(); ++i) {
      MpiPhysDisk *pd = mpiPhysDisk(a, v.members[i]);
      if (!pd) continue;
      const SimDrive *d = mpiDrive(a, pd->deviceId);
      if (!d) setDiskState(sys, a, *pd, kMpi2PhysDiskStateOffline, kMpi2PhysDiskOfflineMissing);
      else if (d->state == kQdxPdFailed)
        setDiskState(sys, a, *pd, kMpi2PhysDiskStateOffline,
                     pd->offlineReason == kMpi2PhysDiskOfflineRequested ? kMpi2PhysDiskOfflineFailedRequested
                                                                        : kMpi2PhysDiskOfflineFailed);
    }
    if (v.inactive) continue;
    // A lost member of a redundant volume is replaced by a hot spare,
    // which is rebuilt.
    if (v.type != kMpi2RaidVolTypeRaid0 && v.op.kind != kMpi2RaidOpResync) {
      for (size_t i = 0; i < v.members.size(); ++i) {
        MpiPhysDisk *pd = mpiPhysDisk(a, v.members[i]);
        if (!pd || pd->state != kMpi2PhysDiskStateOffline || pd->offlineReason == kMpi2PhysDiskOfflineRequested) continue;
        if (volumeStateFor(a, v) == kMpi2RaidVolStateFailed) break;
        MpiPhysDisk *spare = spareFor(a, v, perMemberBlocks(v));
        if (!spare) break;
        const uint8_t lostNum = pd->num;
        const uint16_t lostHandle = pd->deviceId;
        spare->volume = v.handle;
        spare->map = pd->map;
        // A pool is a hot spare's setting: the spare leaves it for the volume.
        spare->hotSparePool = 0;
        v.members[i] = spare->num;
        uint8_t before = spare->state, beforeLog = logDiskState(*spare);
        spare->state = kMpi2PhysDiskStateRebuilding;
        spare->flags |= kMpi2PhysDiskFlagsOutOfSync;
        postPhysDiskEvent(sys, a, *spare, before);
        logDiskStateChange(sys, a, *spare, beforeLog);
        // The lost disk leaves the configuration.
        a.mpi.physDisks.erase(std::remove_if(a.mpi.physDisks.begin(), a.mpi.physDisks.end(),
                                             [&](const MpiPhysDisk &x) { return x.num == lostNum; }),
                              a.mpi.physDisks.end());
        spare = mpiPhysDisk(a, v.members[i]);
        // The configuration changed: the spare left the pool for the
        // volume, the lost disk left the volume.
        Mpi2EventIrConfigElement els[3] = {};
        els[0].ElementFlags = kMpi2RaidConfig0ElementHotSpare;
        els[0].ReasonCode = kMpi2EventIrChangeRcRemoved;
        els[1].ElementFlags = kMpi2RaidConfig0ElementVolPhysDisk;
        els[1].ReasonCode = kMpi2EventIrChangeRcAdded;
        for (Mpi2EventIrConfigElement *e : {&els[0], &els[1]}) {
          e->PhysDiskNum = spare->num;
          e->PhysDiskDevHandle = spare->deviceId;
        }
        els[1].VolDevHandle = v.handle;
        els[2].ElementFlags = kMpi2RaidConfig0ElementVolPhysDisk;
        els[2].VolDevHandle = v.handle;
        els[2].ReasonCode = kMpi2EventIrChangeRcPdDeleted;
        els[2].PhysDiskNum = lostNum;
        els[2].PhysDiskDevHandle = lostHandle;
        mpiPostConfigChange(sys, a, std::vector<Mpi2EventIrConfigElement>(els, els + 3));
        mpiStartVolumeOp(sys, a, v, kMpi2RaidOpResync, perMemberBlocks(v));
        v.op.rebuildingDisk = spare->num;
        mpiPostLog(sys, a, 19, mpiLogDeviceAddress(a, spare->deviceId).data(), 4);
        break;
      }
    }
    uint8_t state = volumeStateFor(a, v);
    if (state != v.state) {
      uint8_t before = v.state;
      v.state = state;
      postVolumeStateEvent(sys, a, v, before);
    }
    // Members of a working volume report its condition.
    for (uint8_t num : v.members) {
      MpiPhysDisk *pd = mpiPhysDisk(a, num);
      if (!pd || pd->state == kMpi2PhysDiskStateOffline || pd->state == kMpi2PhysDiskStateRebuilding) continue;
      uint8_t want = v.state == kMpi2RaidVolStateOptimal ? kMpi2PhysDiskStateOptimal
                     : v.state == kMpi2RaidVolStateDegraded ? kMpi2PhysDiskStateDegraded
                                                            : kMpi2PhysDiskStateOnline;
      if (pd->state != want) setDiskState(sys, a, *pd, want, kMpi2PhysDiskOfflineNone);
    }
    // A background operation cannot run on a volume that lost its data, and
    // a member whose rebuild stops with it is left out of sync, offline
    // until it can be brought up to date.
    if (v.state == kMpi2RaidVolStateFailed || v.state == kMpi2RaidVolStateMissing) {
      v.op = MpiVolumeOp{};
      for (uint8_t num : v.members)
        if (MpiPhysDisk *pd = mpiPhysDisk(a, num); pd && pd->state == kMpi2PhysDiskStateRebuilding)
          setDiskState(sys, a, *pd, kMpi2PhysDiskStateOffline, kMpi2PhysDiskOfflineInitializing);
    }
  }
}

namespace {

// Completes a volume's operation, with its log entries and events.
void completeOp(SimSystemState &sys, SimAdapter &a, MpiVolume &v) {
  uint8_t kind = v.op.kind;
  v.op.done = v.op.total;
  postOpStatus(sys, a, v, 100);
  uint8_t rebuilt = v.op.rebuildingDisk;
  v.op = MpiVolumeOp{};
  switch (kind) {
    case kMpi2RaidOpBackgroundInit:
      v.bgiComplete = true;
      v.consistent = true;
      mpiPostLog(sys, a, 48, mpiLogVolume(v.handle).data(), 4);
      break;
    case kMpi2RaidOpConsistencyCheck:
    case kMpi2RaidOpMakeDataConsistent:
      v.consistent = true;
      mpiPostLog(sys, a, 50, mpiLogVolume(v.handle).data(), 4);
      break;
    case kMpi2RaidOpOnlineCapacityExpansion:
      if (uint64_t grown = mpiLargestMaxLba(a, v); grown > v.maxLba) v.maxLba = grown;
      mpiPostLog(sys, a, 62, mpiLogVolume(v.handle).data(), 4);
      break;
    case kMpi2RaidOpResync:
      if (MpiPhysDisk *pd = mpiPhysDisk(a, rebuilt)) {
        uint8_t before = pd->state, beforeLog = logDiskState(*pd);
        pd->state = kMpi2PhysDiskStateOptimal;
        pd->flags &= ~kMpi2PhysDiskFlagsOutOfSync;
        postPhysDiskEvent(sys, a, *pd, before);
        logDiskStateChange(sys, a, *pd, beforeLog);
        mpiPostLog(sys, a, 15, mpiLogDeviceAddress(a, pd->deviceId).data(), 4);
      }
      break;
    default:
      break;
  }
  Mpi2EventDataIrVolume e{};
  e.VolDevHandle = v.handle;
  e.ReasonCode = kMpi2EventIrVolumeRcStatusFlagsChanged;
  e.NewValue = mpiVolumeStatusFlags(a, v);
  mpiPostEvent(sys, a, kMpi2EventIrVolume, &e, sizeof e);
  mpiRefreshVolumes(sys, a);
}

}  // namespace

[[nodiscard]] bool mpiCatchUp(SimSystemState &sys) {
  bool changed = false;
  const uint32_t now = sys.clock.now;
  for (SimAdapter &a : sys.adapters)
    for (size_t i = 0; i < a.mpi.volumes.size(); ++i) {
      MpiVolume &v = a.mpi.volumes[i];
      if (v.op.kind == 0xFF || v.op.paused) continue;
      if (now <= v.op.lastTick) {
        v.op.lastTick = std::min(v.op.lastTick, now);
        continue;
      }
      const uint64_t speed = a.mpi.opBlocksPerSecond ? a.mpi.opBlocksPerSecond : 1;
      const uint64_t room = v.op.total - std::min(v.op.done, v.op.total);
      const uint64_t need = (room + speed - 1) / speed;  // seconds to the end
      const uint64_t elapsed = now - v.op.lastTick;
      changed = true;
      if (elapsed < need) {
        v.op.done += elapsed * speed;
        v.op.lastTick = now;
        continue;
      }
      // The completion happens at its own moment: its events carry that time.
      sys.clock.now = static_cast<uint32_t>(v.op.lastTick + need);
      completeOp(sys, a, v);
      sys.clock.now = now;
    }
  return changed;
}

// ---- events ----

std::string mpiNotifyKey(const MpiPath &p) {
  if (p.mgmt) return "msgzol-mgmt" + std::to_string(p.instance);
  std::string n = p.node;
  for (char &ch : n)
    if (ch == '/') ch = '_';
  return "msgzol-node" + n;
}

uint64_t mpiTimeStampMs(const SimSystemState &sys) {
  return (static_cast<uint64_t>(sys.clock.now) + 946684800ull) * 1000ull;
}

void mpiPostEvent(SimSystemState &sys, SimAdapter &a, uint32_t code, const void *data, size_t size) {
  (void)sys;
  SimMpi &m = a.mpi;
  if (code < 128 && !(m.eventMask[code / 32] & (1u << (code % 32)))) return;
  MpiEvent e;
  e.code = code;
  e.context = ++m.eventContext;
  if (e.context == 0) e.context = ++m.eventContext;  // 0 marks an empty slot
  const uint8_t *p = static_cast<const uint8_t *>(data);
  e.data.assign(p, p + std::min<size_t>(size, 192));
  m.events.push_back(e);
  while (m.events.size() > m.eventSlots) m.events.erase(m.events.begin());
  for (const MpiPath &path : m.paths) SimStore::instance().queueNotify(mpiNotifyKey(path));
}

void mpiPostConfigChange(SimSystemState &sys, SimAdapter &a, const std::vector<Mpi2EventIrConfigElement> &els) {
  // The event data holds as many elements as its 192 bytes have room for.
  const size_t count = std::min<size_t>(els.size(), (192 - 8) / sizeof(Mpi2EventIrConfigElement));
  std::vector<uint8_t> buf(8 + sizeof(Mpi2EventIrConfigElement) * count, 0);
  buf[0] = static_cast<uint8_t>(count);
  if (count) std::memcpy(&buf[8], els.data(), sizeof(Mpi2EventIrConfigElement) * count);
  mpiPostEvent(sys, a, kMpi2EventIrConfigurationChangeList, buf.data(), buf.size());
}

void mpiPostLog(SimSystemState &sys, SimAdapter &a, uint32_t logCode, const uint8_t *specific, size_t size) {
  SimMpi &m = a.mpi;
  MpiLogEntry e;
  e.timeStamp = mpiTimeStampMs(sys);
  e.sequence = ++m.logSequence;  // 16 bits: wraps from 0xFFFF to 0
  e.qualifier = 1;
  std::memcpy(e.data, &logCode, 4);
  if (specific) std::memcpy(e.data + 8, specific, std::min<size_t>(size, sizeof e.data - 8));
  m.log.push_front(e);
  while (m.log.size() > m.logCapacity) m.log.pop_back();
  // The firmware announces the entry as an event of its own.
  uint8_t data[48] = {};
  std::memcpy(data, &e.timeStamp, 8);
  std::memcpy(data + 12, &e.sequence, 2);
  std::memcpy(data + 14, &e.qualifier, 2);
  std::memcpy(data + 20, e.data, sizeof e.data);
  mpiPostEvent(sys, a, kMpi2EventLogEntryAdded, data, sizeof data);
}

void mpiDeviceEvent(SimSystemState &sys, SimAdapter &a, uint32_t qdxCode, const uint8_t *args) {
  uint16_t device = 0;
  std::memcpy(&device, args, 2);
  if (qdxCode == 299) mpiPostLog(sys, a, 93, mpiLogDeviceAddress(a, device).data(), 4);
  else if (qdxCode == 300) mpiPostLog(sys, a, 94, mpiLogDeviceAddress(a, device).data(), 4);
}

// ---- drives coming and going ----

namespace {

// The PHY entry of a topology change for a drive: the expander it hangs
// on (0 for the adapter's own PHY) and the PHY.
void postTopologyChange(SimSystemState &sys, SimAdapter &a, const MpiDevice &d, uint8_t reason) {
  uint8_t buf[sizeof(Mpi2EventDataSasTopologyChangeList)] = {};
  auto *e = reinterpret_cast<Mpi2EventDataSasTopologyChangeList *>(buf);
  bool direct = d.parentHandle <= mpiPhyCount(a);
  e->EnclosureHandle = d.enclosureHandle;
  e->ExpanderDevHandle = direct ? 0 : d.parentHandle;
  e->NumPhys = static_cast<uint8_t>(direct ? mpiPhyCount(a) : 0);
  e->NumEntries = 1;
  e->StartPhyNum = d.phyNum;
  e->ExpStatus = direct ? kMpi2EventSasTopoEsNoExpander : kMpi2EventSasTopoEsResponding;
  e->PhysicalPort = d.port;
  e->PHY[0].AttachedDevHandle = d.handle;
  e->PHY[0].LinkRate = reason == kMpi2EventSasTopoRcTargetAdded ? static_cast<uint8_t>(d.linkRate << 4)
                                                                 : static_cast<uint8_t>(d.linkRate);
  e->PHY[0].PhyStatus = reason;
  mpiPostEvent(sys, a, kMpi2EventSasTopologyChangeList, buf, sizeof buf);
}

}  // namespace

std::string mpiFailDrive(SimSystemState &sys, SimAdapter &a, uint16_t handle) {
  SimDrive *d = mpiDrive(a, handle);
  if (!d) return "no drive " + std::to_string(handle) + " in a slot of this adapter";
  if (d->state == kQdxPdFailed) return "drive " + std::to_string(handle) + " has failed already";
  d->state = kQdxPdFailed;
  Mpi2EventDataSasDeviceStatusChange e{};
  e.ReasonCode = kMpi2EventSasDevStatRcInternalDeviceReset;
  e.DevHandle = handle;
  e.SASAddress = d->sasAddress;
  mpiPostEvent(sys, a, kMpi2EventSasDeviceStatusChange, &e, sizeof e);
  if (MpiPhysDisk *pd = mpiPhysDiskOfDrive(a, handle)) {
    if (!pd->volume) {
      // A failed hot spare leaves its pool.
      uint8_t before = pd->state, beforeLog = logDiskState(*pd);
      pd->state = kMpi2PhysDiskStateOffline;
      pd->offlineReason = kMpi2PhysDiskOfflineFailed;
      postPhysDiskEvent(sys, a, *pd, before);
      logDiskStateChange(sys, a, *pd, beforeLog);
    }
  }
  mpiRefreshVolumes(sys, a);
  return "";
}

std::string mpiPullDrive(SimSystemState &sys, SimAdapter &a, uint16_t handle) {
  SimDrive *d = mpiDrive(a, handle);
  if (!d) return "no drive " + std::to_string(handle) + " in a slot of this adapter";
  MpiDevice dev;
  bool sas = mpiFindDevice(a, handle, &dev);
  std::vector<uint8_t> address = mpiLogDeviceAddress(a, handle);
  a.pulled.push_back(*d);
  a.drives.erase(a.drives.begin() + (d - a.drives.data()));
  // A pulled hot spare is missing until it comes back.
  if (MpiPhysDisk *pd = mpiPhysDiskOfDrive(a, handle); pd && !pd->volume) {
    uint8_t before = pd->state, beforeLog = logDiskState(*pd);
    pd->state = kMpi2PhysDiskStateOffline;
    pd->offlineReason = kMpi2PhysDiskOfflineMissing;
    postPhysDiskEvent(sys, a, *pd, before);
    logDiskStateChange(sys, a, *pd, beforeLog);
  }
  if (sas) postTopologyChange(sys, a, dev, kMpi2EventSasTopoRcTargetNotResponding);
  mpiPostLog(sys, a, 37, address.data(), address.size());
  mpiRefreshVolumes(sys, a);
  return "";
}

std::string mpiInsertDrive(SimSystemState &sys, SimAdapter &a, uint16_t handle) {
  auto it = std::find_if(a.pulled.begin(), a.pulled.end(), [&](const SimDrive &x) { return x.deviceId == handle; });
  if (it == a.pulled.end()) return "no pulled drive " + std::to_string(handle) + " on this adapter";
  for (const SimDrive &x : a.drives)
    if (it->enclosureDeviceId != 0xFFFF && x.enclosureDeviceId == it->enclosureDeviceId && x.slot == it->slot)
      return "slot " + std::to_string(it->slot) + " of enclosure " + std::to_string(it->enclosureDeviceId) +
             " holds drive " + std::to_string(x.deviceId);
  a.drives.push_back(*it);
  a.pulled.erase(it);
  MpiDevice dev;
  if (mpiFindDevice(a, handle, &dev)) postTopologyChange(sys, a, dev, kMpi2EventSasTopoRcTargetAdded);
  mpiPostLog(sys, a, 36, mpiLogDeviceAddress(a, handle).data(), 4);
  // A returning member of a volume is brought up to date.
  if (MpiPhysDisk *pd = mpiPhysDiskOfDrive(a, handle)) {
    SimDrive *d = mpiDrive(a, handle);
    if (pd->volume && d && d->state != kQdxPdFailed && pd->state == kMpi2PhysDiskStateOffline &&
        pd->offlineReason == kMpi2PhysDiskOfflineMissing) {
      MpiVolume *v = mpiVolume(a, pd->volume);
      uint8_t before = pd->state, beforeLog = logDiskState(*pd);
      pd->state = kMpi2PhysDiskStateRebuilding;
      pd->offlineReason = kMpi2PhysDiskOfflineNone;
      pd->flags |= kMpi2PhysDiskFlagsOutOfSync;
      postPhysDiskEvent(sys, a, *pd, before);
      logDiskStateChange(sys, a, *pd, beforeLog);
      if (v && v->op.kind == 0xFF && v->type != kMpi2RaidVolTypeRaid0) {
        mpiStartVolumeOp(sys, a, *v, kMpi2RaidOpResync, perMemberBlocks(*v));
        v->op.rebuildingDisk = pd->num;
        mpiPostLog(sys, a, 19, mpiLogDeviceAddress(a, handle).data(), 4);
      }
    } else if (!pd->volume && pd->state == kMpi2PhysDiskStateOffline &&
               pd->offlineReason == kMpi2PhysDiskOfflineMissing) {
      pd->state = kMpi2PhysDiskStateHotSpare;
      pd->offlineReason = kMpi2PhysDiskOfflineNone;
    }
  }
  mpiRefreshVolumes(sys, a);
  return "";
}

}  // namespace hwsim
