// RAID information: the RAID map of an adapter (its volumes, their member
// disks and the global hot spares), and the configuration, status and
// drive identity records of volumes and member disks, read afresh from
// the firmware's pages on every request.
#include <algorithm>
#include <cstring>

#include "mpi2/Mpi2ConfigPages.h"
#include "zollib/src/ZolLib2Internal.h"

namespace {

inline constexpr uint16_t kNoHandle = 0xFFFF;
inline constexpr uint8_t kNoDiskNumber = 0xFF;

[[nodiscard]] uint32_t volumeTypeOf(uint8_t raw) {
  switch (raw) {
    case kMpi2RaidVolTypeRaid0: return ZolLib2RaidVolumeTypeRaid0;
    case kMpi2RaidVolTypeRaid1E: return ZolLib2RaidVolumeTypeRaid1E;
    case kMpi2RaidVolTypeRaid1: return ZolLib2RaidVolumeTypeRaid1;
    case kMpi2RaidVolTypeRaid10: return ZolLib2RaidVolumeTypeRaid10;
    default: return ZolLib2RaidVolumeTypeUnknown;
  }
}

// A volume page 0 as read: its head and the member entries it really holds.
struct VolumePage {
  Mpi2RaidVolPage0 head{};
  uint8_t *raw = nullptr;
  uint32_t length = 0;

  uint32_t members() const {
    const uint32_t room = length > kMpi2RaidVolPage0Head
                              ? (length - static_cast<uint32_t>(kMpi2RaidVolPage0Head)) / sizeof(Mpi2RaidVol0PhysDisk)
                              : 0;
    return std::min<uint32_t>(head.NumPhysDisks, room);
  }
  Mpi2RaidVol0PhysDisk member(uint32_t i) const {
    Mpi2RaidVol0PhysDisk m{};
    std::memcpy(&m, raw + kMpi2RaidVolPage0Head + i * sizeof m, sizeof m);
    return m;
  }
};

[[nodiscard]] QOV_STATUS readVolumePage(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint32_t address,
                          VolumePage *page) {
  QOV_STATUS status =
      ZolReadPageAlloc(state, adapter, address, kMpi2PageTypeRaidVolume, 0, 0, &page->raw, &page->length);
  if (status) return status;
  std::memcpy(&page->head, page->raw, std::min<size_t>(page->length, sizeof page->head));
  return QOV_STATUS_SUCCESS;
}

void releaseVolumePage(ZOLLIB2_LIBRARY_EXTENSION *state, VolumePage *page) {
  if (page->raw) ZOL_FREE(state, page->raw);
  page->raw = nullptr;
}

[[nodiscard]] QOV_STATUS readPhysDiskPage0(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint32_t address,
                             Mpi2RaidPhysDiskPage0 *page) {
  *page = Mpi2RaidPhysDiskPage0{};
  return ZolReadPage(state, adapter, address, kMpi2PageTypeRaidPhysDisk, 0, 0, page, sizeof *page);
}

// Fills a list entry's own record from the firmware; on success the entry's
// driver address follows the disk's host address.
[[nodiscard]] QOV_STATUS fillDiskEntry(ZOLLIB2_LIBRARY_EXTENSION *state, RAID_PHYS_DISK *d) {
  ZOLLIB2_HANDLE h = d->Header.HandleNumber;
  ZOLLIB2_RAID_PHYSDISK_INFO info{};
  uint32_t size = sizeof info;
  // The entry needs the disk's configuration and place, not its identity
  // pages: each request for the disk reads them again.
  QOV_STATUS status =
      ZolStatusBeyondIdentity(GetRaidPhysDiskInfo(state, &h, 0, nullptr, 0, &info, &size), info);
  if (status) return status;
  info.DriverDeviceInfo.BusNumber = info.RaidPhysDiskConfig.PhysDiskBus;
  info.DriverDeviceInfo.TargetId = info.RaidPhysDiskConfig.PhysDiskTargetId;
  d->PhysDiskInfo = info;
  return QOV_STATUS_SUCCESS;
}

// A member-disk or hot-spare entry for the disk of `page`.
[[nodiscard]] QOV_STATUS addDiskEntry(ZOLLIB2_LIBRARY_EXTENSION *state, ADAPTER_ENTRY *a, RAID_VOLUME *volume,
                        const Mpi2RaidPhysDiskPage0 &page, RAID_PHYS_DISK **out) {
  ZOLLIB2_HANDLE owner = volume ? volume->Header.HandleNumber : a->Header.HandleNumber;
  QOV_STATUS status = volume ? ZolLib2DeviceListAddRaidPhysDisk(state, out, &owner)
                             : ZolLib2DeviceListAddRaidHotSpare(state, out, &owner);
  if (status) return status;
  RAID_PHYS_DISK *d = *out;
  d->PhysDiskInfo.RaidPhysDiskConfig.DevHandle = page.DevHandle;
  ZolLib2CreateEntryHeaderWithLun1(state, &d->Header, kZolTypeRaidPhysDisk, a->Header.IntDeviceHandle.AdapterIndex,
                                   0, 0, 0);
  d->PhysDiskInfo.RaidPhysDiskConfig.PhysDiskNum = page.PhysDiskNum;
  return QOV_STATUS_SUCCESS;
}

// The entry for the hot spares past a walk of the disks that broke off
// (ZolUnreadTail): no number, no firmware handle.
[[nodiscard]] QOV_STATUS addSpareTail(ZOLLIB2_LIBRARY_EXTENSION *state, ADAPTER_ENTRY *a,
                                      const ZOLLIB2_FAILED_READ &tail) {
  const QOV_STATUS read = tail.Status;
  Mpi2RaidPhysDiskPage0 none{};
  none.DevHandle = kNoHandle;
  none.PhysDiskNum = kNoDiskNumber;
  RAID_PHYS_DISK *d = nullptr;
  const QOV_STATUS status = addDiskEntry(state, a, nullptr, none, &d);
  if (status) return status;
  d->Unread = read;
  d->TailUnread = tail;
  a->SpareWalkUnread = read;
  ZOLTRACE(DBG_ERROR, "Hot spare walk broke off at page address 0x%x: status 0x%x", tail.PageAddress, read);
  return QOV_STATUS_SUCCESS;
}

// The hot spares past a walk of the disks that broke off after disk
// `after` (kNoDiskNumber: at its first page) with `walk`, known by number
// from the configurations: each is read by its number, and one that cannot
// be read keeps its number, marked with that status. When the
// configurations cannot be read either, one entry stands for the rest.
[[nodiscard]] QOV_STATUS mapSparesPast(ZOLLIB2_LIBRARY_EXTENSION *state, ADAPTER_ENTRY *a, uint8_t after,
                                       QOV_STATUS walk) {
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  // The walk's own failure is the one the rest answers, whatever the
  // configurations' pages answer.
  const ZOLLIB2_FAILED_READ tail = ZolTailOf(state, walk);
  ZolDiskNumbers known{};
  if (ZolConfiguredDisks(state, &ah, &known)) return addSpareTail(state, a, tail);
  for (uint32_t n = after == kNoDiskNumber ? 0 : after + 1u; n < kNoDiskNumber; ++n) {
    if (!known.spare[n]) continue;
    Mpi2RaidPhysDiskPage0 pd{};
    const QOV_STATUS read = readPhysDiskPage0(state, &ah, kMpi2PgadForm1 | n, &pd);
    if (read == QOV_STATUS_CONFIG_INVALID_PAGE) continue;
    if (read == QOV_STATUS_SUCCESS && pd.PhysDiskState != kMpi2PhysDiskStateHotSpare) continue;
    if (read) {
      pd = Mpi2RaidPhysDiskPage0{};
      pd.DevHandle = kNoHandle;
      pd.PhysDiskNum = static_cast<uint8_t>(n);
    }
    RAID_PHYS_DISK *d = nullptr;
    const QOV_STATUS status = addDiskEntry(state, a, nullptr, pd, &d);
    if (status) return status;
    d->Unread = read;
    if (read) {
      ZOLTRACE(DBG_ERROR, "Hot spare %u unread: status 0x%x", n, read);
      continue;
    }
    const QOV_STATUS filled = fillDiskEntry(state, d);
    if (filled) ZOLTRACE(DBG_ERROR, "Hot spare %u could not be read: status 0x%x", n, filled);
  }
  return QOV_STATUS_SUCCESS;
}

// The members of one volume page. A member whose disk page the firmware
// does not have is left out; one whose page cannot be read keeps its
// number in the list, marked with that status (no other member takes its
// place, and nothing addresses a disk whose handle is not known); one
// whose entry cannot be made ends the map with that status.
[[nodiscard]] QOV_STATUS mapMembers(ZOLLIB2_LIBRARY_EXTENSION *state, ADAPTER_ENTRY *a, RAID_VOLUME *v,
                                    const VolumePage &page) {
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  for (uint32_t i = 0; i < page.members(); ++i) {
    const Mpi2RaidVol0PhysDisk m = page.member(i);
    Mpi2RaidPhysDiskPage0 pd{};
    RAID_PHYS_DISK *d = nullptr;
    const QOV_STATUS read = readPhysDiskPage0(state, &ah, kMpi2PgadForm1 | m.PhysDiskNum, &pd);
    if (read == QOV_STATUS_CONFIG_INVALID_PAGE) {
      ZOLTRACE(DBG_ERROR, "Member %u of volume 0x%x skipped: no disk page", m.PhysDiskNum, v->VolDevHandle);
      continue;
    }
    if (read) {
      ZOLTRACE(DBG_ERROR, "Member %u of volume 0x%x unread: status 0x%x", m.PhysDiskNum, v->VolDevHandle, read);
      pd = Mpi2RaidPhysDiskPage0{};
      pd.DevHandle = kNoHandle;
    }
    QOV_STATUS status = addDiskEntry(state, a, v, pd, &d);
    if (status) {
      ZOLTRACE(DBG_ERROR, "Member %u of volume 0x%x could not be mapped: status 0x%x", m.PhysDiskNum, v->VolDevHandle,
               status);
      return status;
    }
    d->PhysDiskInfo.RaidPhysDiskConfig.PhysDiskNum = m.PhysDiskNum;
    d->Unread = read;
    if (read == QOV_STATUS_SUCCESS) {
      const QOV_STATUS filled = fillDiskEntry(state, d);
      if (filled)
        ZOLTRACE(DBG_ERROR, "Member %u of volume 0x%x could not be read: status 0x%x", m.PhysDiskNum,
                 v->VolDevHandle, filled);
    }
    // The member's place in the volume comes from the volume page, which
    // was read: a disk whose own records could not be read keeps it, and
    // no request hands out a zero for it.
    d->PhysDiskInfo.RaidPhysDiskConfig.PhysDiskMap = m.PhysDiskMap;
    d->PhysDiskInfo.RaidPhysDiskConfig.RAIDSetNum = m.RAIDSetNum;
  }
  return QOV_STATUS_SUCCESS;
}

}  // namespace

bool ZolIsSasProduct(const ADAPTER_ENTRY *adapter) {
  uint16_t product = 0;
  std::memcpy(&product, adapter->IocFactsReply + offsetof(Mpi2IocFactsReply, ProductID), sizeof product);
  return (product & 0xF000) == kMpi2ProductTypeSas;
}

[[nodiscard]] QOV_STATUS DiscoverRaidMap(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle) {
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, adapterHandle, &a);
  if (status) return status;
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  a->SpareWalkUnread = QOV_STATUS_SUCCESS;
  uint16_t next = kNoHandle;
  for (;;) {
    VolumePage page;
    status = readVolumePage(state, &ah, kMpi2PgadFormGetNext | next, &page);
    if (status == QOV_STATUS_CONFIG_INVALID_PAGE) {
      status = QOV_STATUS_SUCCESS;
      break;
    }
    if (status) return status;
    // A firmware that answers the same volume again ends the walk.
    if (next != kNoHandle && page.head.DevHandle == next) {
      releaseVolumePage(state, &page);
      break;
    }
    RAID_VOLUME *v = nullptr;
    status = ZolLib2DeviceListAddRaidVolume(state, &v, &ah);
    if (status) {
      releaseVolumePage(state, &page);
      return status;
    }
    next = page.head.DevHandle;
    const bool active = !(page.head.VolumeStatusFlags & kMpi2RaidVolFlagsInactive);
    uint32_t bus = 0, target = 0;
    if (active) {
      bus = target = 0xFFFFFFFFu;
      uint16_t dev = page.head.DevHandle;
      // A mapping that could not be asked leaves this volume's address
      // unknown, not the volumes after it: the walk goes on.
      v->HostAddressUnread = GetBusTargetDevHandle(state, &ah, &bus, &target, &dev);
      if (v->HostAddressUnread) {
        ZOLTRACE(DBG_ERROR, "Host address of volume 0x%x unread: 0x%x", page.head.DevHandle, v->HostAddressUnread);
        bus = target = 0xFFFFFFFFu;
      }
    }
    v->VolDevHandle = page.head.DevHandle;
    v->VolumeType = page.head.VolumeType;
    ZolLib2CreateEntryHeaderWithLun1(state, &v->Header, kZolTypeRaidVolume, a->Header.IntDeviceHandle.AdapterIndex,
                                     bus, target, 0);
    if (active && page.head.VolumeState != kMpi2RaidVolStateMissing &&
        page.head.VolumeState != kMpi2RaidVolStateFailed && (page.head.VolumeStatusFlags & kMpi2RaidVolFlagsEnabled)) {
      DEVICE_ENTRY *d = nullptr;
      status = GetDeviceEntryByDevHandle(state, &ah, &d, page.head.DevHandle);
      // A volume whose device the device map could not read has none to
      // mark; the lookup of its device answers that failure.
      if (status && !a->VolumeDevicesUnread) {
        releaseVolumePage(state, &page);
        return status;
      }
      if (d) {
        d->DeviceType = ZolLib2DeviceTypeOther;
        d->DeviceInfo.SystemDeviceInfo.RaidVolumeHandle = v->Header.HandleNumber;
      }
    }
    v->HotSparePool = page.head.HotSparePool;
    status = mapMembers(state, a, v, page);
    releaseVolumePage(state, &page);
    if (status) return status;
  }
  // The global hot spares.
  uint8_t num = kNoDiskNumber;
  for (;;) {
    Mpi2RaidPhysDiskPage0 pd{};
    status = readPhysDiskPage0(state, &ah, kMpi2PgadFormGetNext | num, &pd);
    if (status == QOV_STATUS_CONFIG_INVALID_PAGE) return QOV_STATUS_SUCCESS;
    // The next number would come from the page that failed: the volumes
    // and the spares read so far stay listed, and the rest are known by
    // number from the configurations.
    if (status) return mapSparesPast(state, a, num, status);
    // A firmware whose numbers do not advance ends the walk.
    if (num != kNoDiskNumber && pd.PhysDiskNum <= num) return QOV_STATUS_SUCCESS;
    num = pd.PhysDiskNum;
    if (pd.PhysDiskState == kMpi2PhysDiskStateHotSpare) {
      RAID_PHYS_DISK *d = nullptr;
      status = addDiskEntry(state, a, nullptr, pd, &d);
      if (status) return status;
      // A spare whose record cannot be read stays listed with its number
      // and handle: each request for it reads it again and answers the
      // failure while it lasts, and the walk goes on with the others.
      status = fillDiskEntry(state, d);
      if (status) ZOLTRACE(DBG_ERROR, "Hot spare %u could not be read: status 0x%x", pd.PhysDiskNum, status);
    }
    if (num == kNoDiskNumber) return QOV_STATUS_SUCCESS;
  }
}

[[nodiscard]] QOV_STATUS ZolConfiguredDisks(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                            ZolDiskNumbers *out) {
  *out = ZolDiskNumbers{};
  uint8_t num = kNoDiskNumber;
  for (;;) {
    uint8_t *page = nullptr;
    uint32_t length = 0;
    const QOV_STATUS status = ZolReadPageAlloc(state, adapter, kMpi2PgadFormGetNext | num, kMpi2PageTypeExtended, 0,
                                               kMpi2ExtPageTypeRaidConfig, &page, &length);
    if (status == QOV_STATUS_CONFIG_INVALID_PAGE) return QOV_STATUS_SUCCESS;
    if (status) return status;
    const uint32_t head = offsetof(Mpi2RaidConfigPage0, ConfigElement);
    const uint32_t room = length > head ? (length - head) / sizeof(Mpi2RaidConfig0Element) : 0;
    const uint32_t elements =
        length > offsetof(Mpi2RaidConfigPage0, NumElements)
            ? std::min<uint32_t>(page[offsetof(Mpi2RaidConfigPage0, NumElements)], room)
            : 0;
    for (uint32_t i = 0; i < elements; ++i) {
      Mpi2RaidConfig0Element e{};
      std::memcpy(&e, page + head + i * sizeof e, sizeof e);
      const uint16_t type = e.ElementFlags & kMpi2RaidConfig0ElementTypeMask;
      if (type == kMpi2RaidConfig0ElementVolPhysDisk) out->member[e.PhysDiskNum] = true;
      if (type == kMpi2RaidConfig0ElementHotSpare) out->spare[e.PhysDiskNum] = true;
    }
    const uint8_t config = length > offsetof(Mpi2RaidConfigPage0, ConfigNum) ? page[offsetof(Mpi2RaidConfigPage0, ConfigNum)] : 0;
    ZOL_FREE(state, page);
    // A firmware whose numbers do not advance ends the walk.
    if (num != kNoDiskNumber && config <= num) return QOV_STATUS_SUCCESS;
    num = config;
    if (num == kNoDiskNumber) return QOV_STATUS_SUCCESS;
  }
}

// ---- volumes ----

[[nodiscard]] QOV_STATUS GetRaidVolumeConfig(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE volume,
                               ZOLLIB2_RAID_VOLUME_CONFIG *out, uint32_t size) {
  RAID_VOLUME *v = nullptr;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetRaidVolumeEntry(state, volume, &v, &a);
  if (status) return status;
  if (size < sizeof(ZOLLIB2_RAID_VOLUME_CONFIG)) {
    ZOLTRACE(DBG_ERROR, "Insufficient buffer");
    return QOV_STATUS_INSUFFICIENT_BUFFER;
  }
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  VolumePage page;
  status = readVolumePage(state, &ah, kMpi2PgadForm1 | v->VolDevHandle, &page);
  if (status) return status;
  std::memset(out, 0, sizeof *out);
  const Mpi2RaidVolPage0 &p = page.head;
  out->Size = sizeof *out;
  out->DevHandle = p.DevHandle;
  // An address the driver could not be asked for is marked; the rest of
  // the record does not depend on it.
  out->HostAddressUnread = v->HostAddressUnread ? 1 : 0;
  out->VolumeBus = v->Header.IntDeviceHandle.BusIndex;
  out->VolumeId = v->Header.IntDeviceHandle.DeviceIndex;
  out->VolumeType = volumeTypeOf(p.VolumeType);
  out->HotsparePool = p.HotSparePool;
  out->VolumeSettings = p.VolumeSettings;
  out->MaxLBA = p.MaxLBA;
  out->StripeSize = p.StripeSize;
  out->NumPhysDisks = p.NumPhysDisks;
  out->DataScrubDuration = p.DataScrubDuration;
  out->ResyncRate = p.ResyncRate;
  out->InactiveStatus = p.InactiveStatus;
  out->SupportedPhysDisks = p.SupportedPhysDisks;
  for (uint32_t i = 0; i < std::min<uint32_t>(page.members(), ZOLLIB2_MAX_PHYS_DISKS); ++i) {
    const Mpi2RaidVol0PhysDisk m = page.member(i);
    ZOLLIB2_PHYS_DISK_ENTRY &e = out->PhysDisk[i];
    e.Size = sizeof e;
    e.PhysDiskNum = m.PhysDiskNum;
    e.PhysDiskMap = m.PhysDiskMap;
    e.RAIDSetNum = m.RAIDSetNum;
    // Each member gets the handle of its own disk: a member the list lacks
    // gets none, and the later ones keep theirs.
    const RAID_PHYS_DISK *listed = v->PtrPhysDiskList;
    while (listed && listed->PhysDiskInfo.RaidPhysDiskConfig.PhysDiskNum != m.PhysDiskNum) listed = listed->PtrNext;
    e.PhysDiskHandle = listed ? listed->Header.HandleNumber : 0;
  }
  // The names are page 1's alone: a page that cannot be read marks them
  // unread, the rest of the record is still filled, and its failed read is
  // the answer.
  Mpi2RaidVolPage1 names{};
  status = ZolReadPage(state, &ah, kMpi2PgadForm1 | v->VolDevHandle, kMpi2PageTypeRaidVolume, 1, 0, &names,
                       sizeof names);
  ZOLLIB2_FAILED_READ namesRead{};
  if (status == QOV_STATUS_SUCCESS) {
    std::memcpy(out->VolumeGuid, names.GUID, sizeof out->VolumeGuid);
    std::memcpy(out->VolumeName, names.Name, sizeof out->VolumeName);
    out->VolumeWWID = names.WWID;
  } else if (status == QOV_STATUS_CONFIG_INVALID_PAGE) {
    status = QOV_STATUS_SUCCESS;
  } else {
    ZOLTRACE(DBG_ERROR, "RAID volume page 1 of 0x%x unread: 0x%x", v->VolDevHandle, status);
    out->NamesUnread = 1;
    namesRead = ZolTailOf(state, status);
  }
  // Only a RAID1E volume may be shown as RAID10, and only that depends on
  // manufacturing page 10: a page that cannot be read marks it unread.
  if (out->VolumeType == ZolLib2RaidVolumeTypeRaid1E) {
    Mpi2ManufacturingPage10 m10{};
    const QOV_STATUS read = ZolReadPage(state, &ah, 0, kMpi2PageTypeManufacturing, 10, 0, &m10, sizeof m10);
    if (read == QOV_STATUS_SUCCESS && (m10.GenericFlags0 & kMfg10R10Display)) out->SimulatedRaid10 = 1;
    if (read != QOV_STATUS_SUCCESS && read != QOV_STATUS_CONFIG_INVALID_PAGE) {
      ZOLTRACE(DBG_ERROR, "Manufacturing page 10 unread: 0x%x", read);
      out->SimulatedRaid10Unread = 1;
    }
  }
  releaseVolumePage(state, &page);
  // What is marked unread answers its own failure, the mapping first, and
  // names the names' read after it.
  ZolFailedReads unread;
  if (out->HostAddressUnread) unread.Add(ZolHostAddressUnread(v->HostAddressUnread, v->VolDevHandle));
  if (out->NamesUnread) unread.Add(namesRead);
  if (unread.count) return ZolAnswerFailedReads(state, unread);
  return status;
}

[[nodiscard]] QOV_STATUS GetRaidVolumeStatus(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE volume,
                               ZOLLIB2_RAID_VOLUME_STATUS *out, uint32_t size) {
  RAID_VOLUME *v = nullptr;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetRaidVolumeEntry(state, volume, &v, &a);
  if (status) return status;
  if (size < sizeof(ZOLLIB2_RAID_VOLUME_STATUS)) return QOV_STATUS_INSUFFICIENT_BUFFER;
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  Mpi2RaidVolPage0 p{};
  status = ZolReadPage(state, &ah, kMpi2PgadForm1 | v->VolDevHandle, kMpi2PageTypeRaidVolume, 0, 0, &p, sizeof p);
  if (status) return status;
  ZOLLIB2_RAID_VOLUME_STATUS s{};
  s.Size = sizeof s;
  s.VolumeState = p.VolumeState;
  static constexpr struct {
    uint32_t bit;
    BOOLEAN ZOLLIB2_RAID_VOLUME_STATUS::*flag;
  } kFlags[] = {
      {kMpi2RaidVolFlagsEnabled, &ZOLLIB2_RAID_VOLUME_STATUS::VolumeEnabled},
      {kMpi2RaidVolFlagsQuiesced, &ZOLLIB2_RAID_VOLUME_STATUS::VolumeQuiesced},
      {kMpi2RaidVolFlagsInactive, &ZOLLIB2_RAID_VOLUME_STATUS::VolumeInactive},
      {kMpi2RaidVolFlagsBadBlockTableFull, &ZOLLIB2_RAID_VOLUME_STATUS::BadBlockTableFull},
      {kMpi2RaidVolFlagsBgiComplete, &ZOLLIB2_RAID_VOLUME_STATUS::BackgroundInitComplete},
      {kMpi2RaidVolFlagsOceAllowed, &ZOLLIB2_RAID_VOLUME_STATUS::OnlineCapacityExpansionAllowed},
      {kMpi2RaidVolFlagsNotConsistent, &ZOLLIB2_RAID_VOLUME_STATUS::VolumeNotConsistent},
      {kMpi2RaidVolFlagsResyncInProgress, &ZOLLIB2_RAID_VOLUME_STATUS::ResyncInProgress},
      {kMpi2RaidVolFlagsBackgroundInit, &ZOLLIB2_RAID_VOLUME_STATUS::BackgroundInitInProgress},
      {kMpi2RaidVolFlagsCapacityExpansion, &ZOLLIB2_RAID_VOLUME_STATUS::OnlineCapacityExpansionInProgress},
      {kMpi2RaidVolFlagsConsistencyCheck, &ZOLLIB2_RAID_VOLUME_STATUS::ConsistencyCheckInProgress},
      {kMpi2RaidVolFlagsDataScrub, &ZOLLIB2_RAID_VOLUME_STATUS::DataScrubAllowed},
      {kMpi2RaidVolFlagsMakeDataConsistent, &ZOLLIB2_RAID_VOLUME_STATUS::MakeDataConsistentInProgress},
      {kMpi2RaidVolFlagsUserConsistPending, &ZOLLIB2_RAID_VOLUME_STATUS::UserConsistentPending},
      {kMpi2RaidVolFlagsMdcPending, &ZOLLIB2_RAID_VOLUME_STATUS::MakeDataConsistentPending},
      {kMpi2RaidVolFlagsBgiPending, &ZOLLIB2_RAID_VOLUME_STATUS::BackgroundInitPending},
      {kMpi2RaidVolFlagsResyncPending, &ZOLLIB2_RAID_VOLUME_STATUS::ResyncPending},
  };
  for (const auto &f : kFlags) s.*(f.flag) = (p.VolumeStatusFlags & f.bit) ? 1 : 0;
  const bool adjacent = p.VolumeStatusFlags & kMpi2RaidVolFlags1eAdjacentMirror;
  s.RAID1EAdjacentMirroring = adjacent ? 1 : 0;
  s.RAID1EOffsetMirroring = adjacent ? 0 : 1;
  // Only the progress is the indicator's: when it cannot be read the rest
  // is handed over, the progress left zero, and the indicator's failed
  // read (ZOLLIB2_FAILED_READ_RAID_INDICATOR) is the answer.
  Mpi2RaidVolIndicator indicator{};
  status = SendRaidActionRequest(state, volume, kMpi2RaidActionIndicatorStruct, 0, &indicator, nullptr, nullptr);
  if (status == QOV_STATUS_SUCCESS) {
    s.TotalBlocks = indicator.TotalBlocks;
    s.BlocksRemaining = indicator.BlocksRemaining;
  }
  *out = s;
  if (status) ZolNoteFailedRead(state, ZOLLIB2_FAILED_READ_RAID_INDICATOR, status, 0, 0);
  return status;
}

[[nodiscard]] QOV_STATUS GetRaidVolumeInfo(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE volume, uint32_t index,
                             PTR_ZOLLIB2_HANDLE adapter, BOOLEAN useIndex, ZOLLIB2_RAID_VOLUME_INFO *out,
                             uint32_t *size) {
  ZOLLIB2_RAID_VOLUME_INFO info{};
  ZOLLIB2_HANDLE h = 0;
  if (useIndex && adapter) {
    ADAPTER_ENTRY *a = nullptr;
    QOV_STATUS status = GetListedAdapterEntry(state, adapter, &a);
    if (status) return status;
    const RAID_VOLUME *v = a->PtrRaidVolumeList;
    for (uint32_t i = 0; v && i < index; ++i) v = v->PtrNext;
    if (!v) return QOV_STATUS_FAILED;
    h = v->Header.HandleNumber;
  } else {
    if (!volume) return QOV_STATUS_INVALID_HANDLE;
    h = *volume;
  }
  info.Handle = h;
  QOV_STATUS status = GetRaidVolumeConfig(state, &h, &info.RaidConfig, sizeof info.RaidConfig);
  // A volume whose names or host address alone could not be read is
  // handed over with the rest, marked, and answers that failure.
  const bool marked = ZolVolumeReadInPart(status, info);
  if (status && !marked) return status;
  ZolFailedReads failed;
  if (marked) failed = ZolFailedReadsOf(state, status);
  status = GetRaidVolumeStatus(state, &h, &info.RaidStatus, sizeof info.RaidStatus);
  ZOLTRACE(DBG_INFO, "GetRaidVolumeInfo status 0x%x", status);
  // A volume whose progress alone could not be read is handed over too,
  // the indicator's failed read the answer: that read tells the progress
  // unread. So is one read in part besides, the indicator's read named
  // after the first failure.
  const bool progressUnread = status && ZolTailOf(state, status).Kind == ZOLLIB2_FAILED_READ_RAID_INDICATOR;
  // A volume whose state could not be read is handed over with what was
  // read before, its state marked unread and zero. A page the firmware no
  // longer has names no volume.
  const bool stateUnread = status && !progressUnread && status != QOV_STATUS_CONFIG_INVALID_PAGE &&
                           status != QOV_STATUS_INSUFFICIENT_BUFFER;
  if (stateUnread) {
    std::memset(&info.RaidStatus, 0, sizeof info.RaidStatus);
    info.RaidStatus.Size = sizeof info.RaidStatus;
    info.RaidConfig.StatusUnread = 1;
  }
  const bool handedOver = progressUnread || stateUnread;
  if (status && !marked && !handedOver) return status;
  if (status && marked) {
    // The first failure stays the answer; the status read is named after it.
    const ZolFailedReads later = ZolFailedReadsOf(state, status);
    for (uint32_t i = 0; i < later.count; ++i) failed.Add(later.read[i]);
    if (handedOver && out && size) std::memcpy(out, &info, std::min<uint32_t>(*size, sizeof info));
    return ZolAnswerFailedReads(state, failed);
  }
  if (out && size) std::memcpy(out, &info, std::min<uint32_t>(*size, sizeof info));
  if (handedOver) return status;
  return marked ? ZolAnswerFailedReads(state, failed) : QOV_STATUS_SUCCESS;
}

// ---- member disks and hot spares ----

[[nodiscard]] QOV_STATUS GetRaidPhysDiskConfig(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint8_t physDiskNum,
                                 uint16_t knownHandle, ZOLLIB2_RAID_PHYSDISK_CONFIG *out, uint32_t size) {
  if (size < sizeof(ZOLLIB2_RAID_PHYSDISK_CONFIG)) {
    ZOLTRACE(DBG_ERROR, "Insufficient buffer");
    return QOV_STATUS_INSUFFICIENT_BUFFER;
  }
  Mpi2RaidPhysDiskPage0 p{};
  QOV_STATUS status = readPhysDiskPage0(state, adapter, kMpi2PgadForm1 | physDiskNum, &p);
  // The host address and the paths depend on reads of their own: one that
  // fails marks its fields unread, the rest is still read, and the first
  // failure is the answer.
  ZolFailedReads unread;
  // A page the firmware does not have names no disk; one it could not
  // hand over leaves the disk known by its number and discovery's handle.
  if (status == QOV_STATUS_CONFIG_INVALID_PAGE) return status;
  std::memset(out, 0, sizeof *out);
  out->Size = sizeof *out;
  if (status) {
    ZOLTRACE(DBG_ERROR, "Page of disk %u unread: 0x%x", physDiskNum, status);
    out->Unread |= ZOLLIB2_PHYSDISK_PAGE_UNREAD;
    unread.Add(ZolTailOf(state, status));
    p.DevHandle = knownHandle;
    p.PhysDiskNum = physDiskNum;
  }
  out->DevHandle = p.DevHandle;
  out->PhysDiskNum = p.PhysDiskNum;
  out->HotSparePool = p.HotSparePool;
  static_assert(sizeof p.VendorID + sizeof p.ProductID + sizeof p.ProductRevLevel + sizeof p.SerialNum ==
                sizeof out->InquiryData);
  std::memcpy(out->InquiryData, p.VendorID, sizeof out->InquiryData);
  out->DeviceMaxLBA = p.DeviceMaxLBA;
  out->HostMaxLBA = p.HostMaxLBA;
  out->CoercedMaxLBA = p.CoercedMaxLBA;
  out->BlockSize = p.BlockSize;
  out->PhysDiskAttributes = p.PhysDiskAttributes;
  uint32_t bus = 0xFFFFFFFFu, target = 0xFFFFFFFFu;
  uint16_t dev = p.DevHandle;
  // Without a handle the driver has nothing to be asked about: the address
  // is unread with the page that would have given the handle.
  status = p.DevHandle == kNoHandle ? QOV_STATUS_SUCCESS : GetBusTargetDevHandle(state, adapter, &bus, &target, &dev);
  out->PhysDiskBus = bus;
  out->PhysDiskTargetId = target;
  if (p.DevHandle == kNoHandle) out->Unread |= ZOLLIB2_PHYSDISK_HOST_ADDRESS_UNREAD;
  if (status) {
    ZOLTRACE(DBG_ERROR, "Host address of disk 0x%x unread: 0x%x", p.DevHandle, status);
    out->PhysDiskBus = out->PhysDiskTargetId = 0xFFFFFFFFu;
    out->Unread |= ZOLLIB2_PHYSDISK_HOST_ADDRESS_UNREAD;
    unread.Add(ZolHostAddressUnread(status, p.DevHandle));
  }
#if defined(ZOLLIB2_GEN2)
  Mpi2RaidPhysDiskPage1 paths{};
  status = ZolReadPage(state, adapter, kMpi2PgadForm1 | physDiskNum, kMpi2PageTypeRaidPhysDisk, 1, 0, &paths,
                       sizeof paths);
  if (status) {
    out->Unread |= ZOLLIB2_PHYSDISK_PATHS_UNREAD;
    unread.Add(ZolTailOf(state, status));
    return ZolAnswerFailedReads(state, unread);
  }
  out->NumPhysDiskPaths = paths.NumPhysDiskPaths;
#else
  uint8_t *page = nullptr;
  uint32_t length = 0;
  status = ZolReadPageAlloc(state, adapter, kMpi2PgadForm1 | physDiskNum, kMpi2PageTypeRaidPhysDisk, 1, 0, &page,
                            &length);
  if (status == QOV_STATUS_NO_MEMORY) return QOV_STATUS_INSUFFICIENT_BUFFER;
  if (status) {
    out->Unread |= ZOLLIB2_PHYSDISK_PATHS_UNREAD;
    unread.Add(ZolTailOf(state, status));
    return ZolAnswerFailedReads(state, unread);
  }
  const uint32_t head = offsetof(Mpi2RaidPhysDiskPage1, PhysicalDiskPath);
  const uint32_t room = length > head ? (length - head) / sizeof(Mpi2RaidPhysDisk1Path) : 0;
  const uint32_t listed = length > offsetof(Mpi2RaidPhysDiskPage1, NumPhysDiskPaths) ? page[offsetof(Mpi2RaidPhysDiskPage1, NumPhysDiskPaths)] : 0;
  uint8_t usable = 0;
  for (uint32_t i = 0; i < std::min(listed, room); ++i) {
    Mpi2RaidPhysDisk1Path path{};
    std::memcpy(&path, page + head + i * sizeof path, sizeof path);
    if (!(path.Flags & (kMpi2PhysDisk1PathInvalid | kMpi2PhysDisk1PathBroken))) ++usable;
  }
  out->NumPhysDiskPaths = usable;
  ZOL_FREE(state, page);
#endif
  return ZolAnswerFailedReads(state, unread);
}

[[nodiscard]] QOV_STATUS GetRaidPhysDiskStatus(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint8_t physDiskNum,
                                 ZOLLIB2_RAID_PHYSDISK_STATUS *out, uint32_t size) {
  if (size < sizeof(ZOLLIB2_RAID_PHYSDISK_STATUS)) return QOV_STATUS_INSUFFICIENT_BUFFER;
  Mpi2RaidPhysDiskPage0 p{};
  QOV_STATUS status = readPhysDiskPage0(state, adapter, kMpi2PgadForm1 | physDiskNum, &p);
  if (status) return status;
  std::memset(out, 0, sizeof *out);
  out->Size = sizeof *out;
  out->PhysDiskState = p.PhysDiskState;
  out->PhysDiskOfflineReason = p.OfflineReason;
  out->PhysDiskIncompatibleReason = p.IncompatibleReason;
  const uint32_t f = p.PhysDiskStatusFlags;
  out->NotCertified = (f & kMpi2PhysDiskFlagsNotCertified) ? 1 : 0;
  out->OCETarget = (f & kMpi2PhysDiskFlagsOceTarget) ? 1 : 0;
  out->WriteCacheEnabled = (f & kMpi2PhysDiskFlagsWriteCacheEnabled) ? 1 : 0;
  out->InactiveVolMember = (f & kMpi2PhysDiskFlagsInactiveVolume) ? 1 : 0;
  out->DiskQuiesced = (f & kMpi2PhysDiskFlagsQuiesced) ? 1 : 0;
  out->OutOfSync = (f & kMpi2PhysDiskFlagsOutOfSync) ? 1 : 0;
  out->PreviousStateOptimal = (f & kMpi2PhysDiskFlagsNotOptimalPreviously) ? 0 : 1;
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS GetRaidPhysDiskDriverInfo(ZOLLIB2_LIBRARY_EXTENSION *state, ZOLLIB2_DRIVER_DEVICE_INFO *out,
                                     ZOLLIB2_RAID_PHYSDISK_INFO *disk, uint32_t size) {
  if (size < sizeof(ZOLLIB2_DRIVER_DEVICE_INFO)) return QOV_STATUS_INSUFFICIENT_BUFFER;
  RAID_PHYS_DISK *entry = nullptr;
  ADAPTER_ENTRY *a = nullptr;
  ZOLLIB2_HANDLE h = disk->Handle;
  QOV_STATUS status = GetRaidPhysDiskEntry(state, &h, &entry, nullptr, &a);
  if (status) return status;
  const ZOLLIB2_RAID_PHYSDISK_CONFIG &config = disk->RaidPhysDiskConfig;
  out->Size = sizeof *out;
  out->IdentityUnread = 0;
  out->BusNumber = config.PhysDiskBus;
  out->TargetId = config.PhysDiskTargetId;
  out->InternalDevHandle = config.DevHandle;
  // The SAS device page's failure, the first of the record when it failed.
  ZolPagesRead address;
  if (ZolIsSasProduct(a)) {
    // An offline disk cannot answer commands, unless it was taken offline
    // on request.
    if (disk->RaidPhysDiskStatus.PhysDiskState == ZolLib2PhysDiskStateOffline &&
        disk->RaidPhysDiskStatus.PhysDiskOfflineReason != ZolLib2PhysDiskOfflineRequested)
      return QOV_STATUS_SUCCESS;
    ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
    Mpi2SasDevicePage0 sas{};
    status = ZolReadPage(state, &ah, kMpi2PgadForm2 | config.DevHandle, kMpi2PageTypeExtended, 0,
                         kMpi2ExtPageTypeSasDevice, &sas, sizeof sas);
    // Only the disk's place is that page's; the commands go to the disk
    // by its own handle.
    if (status == QOV_STATUS_SUCCESS) {
      out->SASAddress = sas.SASAddress;
      out->EnclosureNum = sas.EnclosureHandle;
      out->SlotNum = sas.Slot;
    } else if (!ZolMarkAddressUnread(state, out, status, &address)) {
      return status;
    }
  }
  ZOLLIB2_SCSI_PASSTHRU work{};
  // A disk whose capacity cannot be read has no size to show: it is marked
  // so, and its type and the rest of its identity are still read. The
  // capacity's failure is then the answer; the place's own read, which the
  // capacity's line only mentions, is named after it.
  ZolFailedReads first;
  status = ZolReadCapacity(state, &h, &work, out);
  if (status) {
    out->IdentityUnread |= ZOLLIB2_IDENTITY_CAPACITY_UNREAD;
    first = ZolFailedReadsOf(state, status);
  }
  if (address.status) first.Add(ZolPagesFailedRead(address));
  uint8_t data[255] = {};
  status = ZolInquiry(state, &h, &work, false, 0, data);
  if (status) {
    // The disk's configuration's inquiry fields are known; its type and
    // what follows are not.
    out->IdentityUnread |= ZOLLIB2_IDENTITY_INQUIRY_UNREAD;
    if (first.count == 0) return status;
    // The INQUIRY that failed besides is named after the reads above (the
    // disk by its firmware handle when its place is unread).
    ZolNoteDriveReadFailed(state, ZOLLIB2_FAILED_READ_DRIVE_INQUIRY, kZolScsiInquiry, *out, status);
    first.Add(state->FailedRead);
    return ZolAnswerFailedReads(state, first);
  }
  std::memcpy(out->inquiryData, data, sizeof out->inquiryData);
  // A serial number, medium or identifier that cannot be read leaves the
  // rest to be read; the identity is incomplete all the same.
  ZolPagesRead pages = ZolReadIdentityPages(state, &h, &work, out);
  ZolFillMedium(state, &h, &work, out, &pages);
  ZolFillIdentifier(state, &h, &work, out, &pages);
  if (!(out->IdentityUnread & ZOLLIB2_IDENTITY_CAPACITY_UNREAD))
    return ZolIdentityAnswer(state, out, address.status ? address : pages, QOV_STATUS_SUCCESS);
  if (pages.status) first.Add(ZolPagesFailedRead(pages));
  return ZolAnswerFailedReads(state, first);
}

[[nodiscard]] QOV_STATUS GetRaidPhysDiskInfo(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE disk, uint32_t index,
                               PTR_ZOLLIB2_HANDLE volume, BOOLEAN useIndex, ZOLLIB2_RAID_PHYSDISK_INFO *out,
                               uint32_t *size) {
  RAID_PHYS_DISK *d = nullptr;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = QOV_STATUS_SUCCESS;
  if (!useIndex) {
    status = GetRaidPhysDiskEntry(state, disk, &d, nullptr, &a);
    if (status) return status;
  } else {
    RAID_VOLUME *v = nullptr;
    status = GetRaidVolumeEntry(state, volume, &v, &a);
    if (status) return status == QOV_STATUS_INSUFFICIENT_BUFFER ? QOV_STATUS_FAILED : status;
    ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
    VolumePage page;
    status = readVolumePage(state, &ah, kMpi2PgadForm1 | v->VolDevHandle, &page);
    if (status) return status;
    if (index < page.members()) {
      const uint8_t num = page.member(index).PhysDiskNum;
      for (RAID_PHYS_DISK *m = v->PtrPhysDiskList; m && !d; m = m->PtrNext)
        if (m->PhysDiskInfo.RaidPhysDiskConfig.PhysDiskNum == num) d = m;
    }
    releaseVolumePage(state, &page);
    if (!d) return QOV_STATUS_FAILED;
  }
  if (ZolIsUnreadTail(d->TailUnread)) return ZolAnswerUnreadTail(state, d->TailUnread);
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  const uint8_t num = d->PhysDiskInfo.RaidPhysDiskConfig.PhysDiskNum;
  ZOLLIB2_RAID_PHYSDISK_INFO info{};
  info.Handle = d->Header.HandleNumber;
  uint16_t knownHandle = kNoHandle;
  if (ZolPhysDiskDevHandle(d, &knownHandle)) knownHandle = kNoHandle;
  status = GetRaidPhysDiskConfig(state, &ah, num, knownHandle, &info.RaidPhysDiskConfig,
                                 sizeof info.RaidPhysDiskConfig);
  // A configuration read in part (its marks) leaves the rest to be read;
  // its failure stays the answer, the later ones named after it.
  bool configInPart = status && info.RaidPhysDiskConfig.Unread;
  const bool pageUnread = configInPart && (info.RaidPhysDiskConfig.Unread & ZOLLIB2_PHYSDISK_PAGE_UNREAD);
  ZolFailedReads failed;
  if (configInPart) {
    failed = ZolFailedReadsOf(state, status);
    status = QOV_STATUS_SUCCESS;
  }
  if (status == QOV_STATUS_SUCCESS && !pageUnread) {
    // A member discovery could not read has its handle now.
    if (d->Unread) {
      d->PhysDiskInfo.RaidPhysDiskConfig.DevHandle = info.RaidPhysDiskConfig.DevHandle;
      d->Unread = QOV_STATUS_SUCCESS;
    }
    info.RaidPhysDiskConfig.PhysDiskMap = d->PhysDiskInfo.RaidPhysDiskConfig.PhysDiskMap;
    status = GetRaidPhysDiskStatus(state, &ah, num, &info.RaidPhysDiskStatus, sizeof info.RaidPhysDiskStatus);
    // The state is the disk's own page, read again: when that read fails
    // the disk keeps its place as one whose page is unread, its handle the
    // one just read, and the failure is named after any earlier one. A page
    // the firmware no longer has names no disk.
    if (status && status != QOV_STATUS_CONFIG_INVALID_PAGE && status != QOV_STATUS_INSUFFICIENT_BUFFER) {
      std::memset(&info.RaidPhysDiskStatus, 0, sizeof info.RaidPhysDiskStatus);
      info.RaidPhysDiskConfig.Unread |= ZOLLIB2_PHYSDISK_PAGE_UNREAD;
      const ZolFailedReads later = ZolFailedReadsOf(state, status);
      for (uint32_t i = 0; i < later.count; ++i) failed.Add(later.read[i]);
      configInPart = true;
      status = QOV_STATUS_SUCCESS;
    }
  }
  if (pageUnread && knownHandle == kNoHandle) {
    // Nothing addresses a disk whose handle is not known: all its driver
    // record would hold is unread with the page.
    info.DriverDeviceInfo.Size = sizeof info.DriverDeviceInfo;
    info.DriverDeviceInfo.InternalDevHandle = kNoHandle;
    info.DriverDeviceInfo.BusNumber = info.DriverDeviceInfo.TargetId = 0xFFFFFFFFu;
    info.DriverDeviceInfo.IdentityUnread =
        ZOLLIB2_IDENTITY_ADDRESS_UNREAD | ZOLLIB2_IDENTITY_INQUIRY_UNREAD | ZOLLIB2_IDENTITY_CAPACITY_UNREAD;
  } else if (status == QOV_STATUS_SUCCESS) {
    // The state the page would have given is not known: the disk's place
    // and identity are read through its handle all the same.
    status = GetRaidPhysDiskDriverInfo(state, &info.DriverDeviceInfo, &info, sizeof info.DriverDeviceInfo);
  }
  if (status == QOV_STATUS_SUCCESS) GetPhysDevicePMInfo(state, &ah, &info);
  ZOLTRACE(DBG_INFO, "GetRaidPhysDiskInfo status 0x%x", status);
  // A disk whose identity pages alone failed is handed over as far as it
  // was read, its marks telling what is missing.
  // One whose state or place could not be read besides is not.
  if (configInPart && status) {
    const ZolFailedReads later = ZolFailedReadsOf(state, status);
    for (uint32_t i = 0; i < later.count; ++i) failed.Add(later.read[i]);
    // A disk whose own page is unread keeps its place in the list
    // whatever else fails: what the later reads would give is unread too.
    if (pageUnread && !info.DriverDeviceInfo.IdentityUnread)
      info.DriverDeviceInfo.IdentityUnread =
          ZOLLIB2_IDENTITY_ADDRESS_UNREAD | ZOLLIB2_IDENTITY_INQUIRY_UNREAD | ZOLLIB2_IDENTITY_CAPACITY_UNREAD;
    if (!info.DriverDeviceInfo.IdentityUnread) return ZolAnswerFailedReads(state, failed);
  }
  if (configInPart) status = ZolAnswerFailedReads(state, failed);
  if (status && !info.DriverDeviceInfo.IdentityUnread && !configInPart) return status;
  if (out && size) std::memcpy(out, &info, std::min<uint32_t>(*size, sizeof info));
  return status;
}

[[nodiscard]] QOV_STATUS GetRaidHotSpareInfo(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE disk, uint32_t index,
                               PTR_ZOLLIB2_HANDLE adapter, BOOLEAN useIndex, ZOLLIB2_RAID_PHYSDISK_INFO *out,
                               uint32_t *size) {
  ZOLLIB2_HANDLE h = 0;
  if (useIndex) {
    ADAPTER_ENTRY *a = nullptr;
    QOV_STATUS status = GetListedAdapterEntry(state, adapter, &a);
    if (status) return status;
    const RAID_PHYS_DISK *d = a->PtrHotSpareList;
    for (uint32_t i = 0; d && i < index; ++i) d = d->PtrNext;
    // An index at or past the count names no hot spare.
    if (!d) return QOV_STATUS_FAILED;
    h = d->Header.HandleNumber;
  } else {
    if (!disk) return QOV_STATUS_INVALID_HANDLE;
    h = *disk;
  }
  return GetRaidPhysDiskInfo(state, &h, 0, nullptr, 0, out, size);
}

// ---- public forms ----

extern "C" [[nodiscard]] QOV_STATUS ZolLib2GetRaidVolumeInfo(PTR_ZOLLIB2_HANDLE volume, uint32_t index, PTR_ZOLLIB2_HANDLE adapter,
                                               BOOLEAN useIndex, ZOLLIB2_RAID_VOLUME_INFO *info, uint32_t *size) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  return GetRaidVolumeInfo(gPtrLibraryExtension, volume, index, adapter, useIndex, info, size);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2GetRaidVolumeStatus(PTR_ZOLLIB2_HANDLE volume, ZOLLIB2_RAID_VOLUME_STATUS *status,
                                                 uint32_t size) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  if (!status) return QOV_STATUS_INSUFFICIENT_BUFFER;
  return GetRaidVolumeStatus(gPtrLibraryExtension, volume, status, size);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2GetRaidPhysDiskInfo(PTR_ZOLLIB2_HANDLE disk, uint32_t index, PTR_ZOLLIB2_HANDLE volume,
                                                 BOOLEAN useIndex, ZOLLIB2_RAID_PHYSDISK_INFO *info, uint32_t *size) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  return GetRaidPhysDiskInfo(gPtrLibraryExtension, disk, index, volume, useIndex, info, size);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2GetRaidHotSpareInfo(PTR_ZOLLIB2_HANDLE disk, uint32_t index, PTR_ZOLLIB2_HANDLE adapter,
                                                 BOOLEAN useIndex, ZOLLIB2_RAID_PHYSDISK_INFO *info, uint32_t *size) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  return GetRaidHotSpareInfo(gPtrLibraryExtension, disk, index, adapter, useIndex, info, size);
}
