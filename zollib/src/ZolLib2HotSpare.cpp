// Global hot spares and volume deletion: whether a disk suits the
// adapter's mirrored volumes, hot spares made and released, and the
// review of the hot spares once a volume is gone.
#include <algorithm>
#include <cstring>

#include "mpi2/Mpi2ConfigPages.h"
#include "zollib/src/ZolLib2Internal.h"

namespace {

inline constexpr uint8_t kActivePool = 0x01;
inline constexpr uint8_t kNoDiskNumber = 0xFF;

bool gone(const ZOLLIB2_RAID_VOLUME_INFO &v) {
  return v.RaidStatus.VolumeState == ZolLib2RaidVolStateMissing ||
         v.RaidStatus.VolumeState == ZolLib2RaidVolStateFailed || v.RaidStatus.VolumeInactive;
}

[[nodiscard]] QOV_STATUS record(ZOLLIB2_LIBRARY_EXTENSION *state, ZOLLIB2_RAID_COMMAND_STATUS *list, uint32_t reason, uint32_t sub) {
  return AddRaidCommandStatus(state, list, reason, sub);
}

// What a call that answered `status` left to name it: its failed reads, or
// the IOC status it ended on when it kept no read. The first failure of
// several checks is answered so once they are all made.
[[nodiscard]] ZolFailedReads failureOf(const ZOLLIB2_LIBRARY_EXTENSION *state, QOV_STATUS status) {
  ZolFailedReads reads = ZolFailedReadsOf(state, status);
  if (reads.read[0].Kind == ZOLLIB2_FAILED_READ_NONE) reads.read[0].IocStatus = state->LastError;
  return reads;
}

bool hasMirroredVolume(const ADAPTER_ENTRY *a) {
  for (const RAID_VOLUME *v = a->PtrRaidVolumeList; v; v = v->PtrNext)
    if (v->VolumeType != kMpi2RaidVolTypeRaid0) return true;
  return false;
}

// The firmware device handle of a candidate disk (device or member disk).
[[nodiscard]] QOV_STATUS candidateDevHandle(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE candidate, uint16_t *dev) {
  const uint32_t kind = *candidate & ZOLLIB2_HANDLE_TYPE_MASK;
  if (kind == ZOLLIB2_HANDLE_TYPE_DEVICE) {
    DEVICE_ENTRY *d = nullptr;
    ADAPTER_ENTRY *owner = nullptr;
    QOV_STATUS status = GetDeviceEntry(state, candidate, &d, &owner);
    if (status == QOV_STATUS_SUCCESS) status = ZolSettleMembership(state, d, owner);
    if (status == QOV_STATUS_SUCCESS) *dev = d->DeviceInfo.DriverDeviceInfo.InternalDevHandle;
    return status;
  }
  if (kind == ZOLLIB2_HANDLE_TYPE_RAID_PHYS_DISK) {
    RAID_PHYS_DISK *d = nullptr;
    QOV_STATUS status = GetRaidPhysDiskEntry(state, candidate, &d, nullptr, nullptr);
    return status ? status : ZolPhysDiskDevHandle(d, dev);
  }
  return QOV_STATUS_FAILED;
}

[[nodiscard]] QOV_STATUS sasDeviceInfo(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint16_t dev, uint32_t *info) {
  Mpi2SasDevicePage0 page{};
  QOV_STATUS status = ZolReadPage(state, adapter, kMpi2PgadForm2 | dev, kMpi2PageTypeExtended, 0,
                                  kMpi2ExtPageTypeSasDevice, &page, sizeof page);
  if (status == QOV_STATUS_SUCCESS) *info = page.DeviceInfo;
  return status;
}

[[nodiscard]] QOV_STATUS checkVolumeAndDiskTypeMatch(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE volume,
                                       PTR_ZOLLIB2_HANDLE candidate, ZOLLIB2_RAID_COMMAND_STATUS *list) {
  RAID_VOLUME *v = nullptr;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetRaidVolumeEntry(state, volume, &v, &a);
  if (status) return status;
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  uint32_t memberInfo = 0;
  status = QOV_STATUS_FAILED;
  for (const RAID_PHYS_DISK *d = v->PtrPhysDiskList; d && status; d = d->PtrNext) {
    uint16_t dev = 0;
    status = ZolPhysDiskDevHandle(d, &dev);
    if (status == QOV_STATUS_SUCCESS) status = sasDeviceInfo(state, &ah, dev, &memberInfo);
  }
  if (status) {
    ZOLTRACE(DBG_ERROR, "No Disk in Volume can not create HotSpare");
    return status;
  }
  const bool sasVolume = memberInfo & kMpi2SasDeviceInfoSspTarget;
  uint16_t dev = 0;
  status = candidateDevHandle(state, candidate, &dev);
  if (status) return status;
  uint32_t info = 0;
  status = sasDeviceInfo(state, &ah, dev, &info);
  if (status) return status;
  const bool sata = info & (kMpi2SasDeviceInfoSataDevice | kMpi2SasDeviceInfoStpTarget);
  const bool sas = info & kMpi2SasDeviceInfoSspTarget;
  if ((sasVolume && sata) || (!sasVolume && sas)) return record(state, list, ZolLib2RCSSasSataMismatch, 0);
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS getSpaceUsedPerPhysDisk(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE volume, uint64_t *bytes) {
  *bytes = 0;
  ZOLLIB2_RAID_VOLUME_INFO info{};
  uint32_t size = sizeof info;
  // The space is the members': the names and host address are not needed.
  QOV_STATUS status = ZolStatusBeyondNames(GetRaidVolumeInfo(state, volume, 0, nullptr, 0, &info, &size), info);
  if (status) return status;
  // The member's block size as the firmware gives it now: the list entry
  // keeps none when the member could not be read at discovery, and a size
  // of 0 would let any disk through as big enough.
  ZOLLIB2_HANDLE first = info.RaidConfig.PhysDisk[0].PhysDiskHandle;
  ZOLLIB2_RAID_PHYSDISK_INFO member{};
  size = sizeof member;
  status = ZolStatusBeyondIdentity(GetRaidPhysDiskInfo(state, &first, 0, nullptr, 0, &member, &size),
                                   member);
  if (status) return status;
  if (!info.RaidConfig.NumPhysDisks) return QOV_STATUS_FAILED;
  uint64_t space = info.RaidConfig.MaxLBA * member.RaidPhysDiskConfig.BlockSize / info.RaidConfig.NumPhysDisks;
  if (ZolIsMirroredVolumeType(info.RaidConfig.VolumeType)) space *= 2;
  *bytes = space;
  return QOV_STATUS_SUCCESS;
}

}  // namespace

[[nodiscard]] QOV_STATUS GetExistingHotSpareCount(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                    BOOLEAN includeInactive, uint32_t *count) {
  uint32_t total = 0;
  *count = 0;
  QOV_STATUS status = GetHotSpareCount(state, adapter, &total);
  if (status) return status;
  if (includeInactive) {
    *count = total;
    return QOV_STATUS_SUCCESS;
  }
  for (uint32_t i = 0; i < total; ++i) {
    ZOLLIB2_RAID_PHYSDISK_INFO info{};
    uint32_t size = sizeof info;
    status = ZolStatusBeyondIdentity(GetRaidHotSpareInfo(state, nullptr, i, adapter, 1, &info, &size),
                                     info);
    if (status) return status;
    if (info.RaidPhysDiskConfig.HotSparePool == kActivePool) ++*count;
  }
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS IsHotSpareAppropriate(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE candidate,
                                 PTR_ZOLLIB2_HANDLE volume, ZOLLIB2_RAID_COMMAND_STATUS *list, BOOLEAN *appropriate,
                                 bool *failure) {
  *appropriate = 0;
  *failure = false;
  if (!candidate) return QOV_STATUS_ADAPTER_NOT_FOUND;
  const bool device = (*candidate & ZOLLIB2_HANDLE_TYPE_MASK) == ZOLLIB2_HANDLE_TYPE_DEVICE;
  ADAPTER_ENTRY *candidateAdapter = nullptr;
  if (device) {
    DEVICE_ENTRY *d = nullptr;
    if (GetDeviceEntry(state, candidate, &d, &candidateAdapter)) return QOV_STATUS_ADAPTER_NOT_FOUND;
  } else if ((*candidate & ZOLLIB2_HANDLE_TYPE_MASK) == ZOLLIB2_HANDLE_TYPE_RAID_PHYS_DISK) {
    RAID_PHYS_DISK *d = nullptr;
    if (GetRaidPhysDiskEntry(state, candidate, &d, nullptr, &candidateAdapter)) return QOV_STATUS_ADAPTER_NOT_FOUND;
  } else {
    return QOV_STATUS_ADAPTER_NOT_FOUND;
  }
  RAID_VOLUME *v = nullptr;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetRaidVolumeEntry(state, volume, &v, &a);
  if (status) {
    *failure = true;
    return status;
  }
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  auto going = [&] { return status == QOV_STATUS_SUCCESS || status == QOV_STATUS_RAID_CREATE_FAILED; };
  bool refused = false;
  // Each refusal below answers 1 whether or not the list had room for its
  // reason.
  if (candidateAdapter != a) {
    (void)record(state, list, ZolLib2RCSHSNotOnSameAdapter, ah);
    return QOV_STATUS_FAILED;
  }
#if defined(ZOLLIB2_GEN2)
  const bool refuseStripe = v->VolumeType == kMpi2RaidVolTypeRaid0 && !hasMirroredVolume(a);
#else
  const bool refuseStripe = v->VolumeType == kMpi2RaidVolTypeRaid0;
#endif
  if (refuseStripe) {
    (void)record(state, list, ZolLib2RCSHSNoMirroringVolumePresent, 0);
    return QOV_STATUS_FAILED;
  }
  // A read that fails ends only the checks that depend on it: the others
  // still run, so that every reason they find is given, and the first
  // failed read is the answer, kept as the library's last for the caller
  // to name.
  QOV_STATUS failed = QOV_STATUS_SUCCESS;
  ZolFailedReads failedReads;
  const auto readFails = [&](QOV_STATUS s) {
    if (s == QOV_STATUS_SUCCESS) return false;
    if (failed == QOV_STATUS_SUCCESS) {
      failed = s;
      failedReads = failureOf(state, s);
    } else {
      // A later failed read is named after the first.
      const ZolFailedReads later = failureOf(state, s);
      for (uint32_t i = 0; i < later.count; ++i) failedReads.Add(later.read[i]);
    }
    return true;
  };
  uint32_t active = 0;
  const bool activeRead = !readFails(GetExistingHotSpareCount(state, &ah, 0, &active));
  Mpi2IocPage6 ioc6{};
  bool ioc6Read = false;
  if (going() && device) {
    ioc6Read = !readFails(ZolReadPage(state, &ah, 0, kMpi2PageTypeIoc, 6, 0, &ioc6, sizeof ioc6));
    if (ioc6Read && activeRead && ioc6.MaxGlobalHotSpares <= active) {
      (void)record(state, list, ZolLib2RCSHSMaxGlobalHotSparesLimit, ioc6.MaxGlobalHotSpares);
      status = QOV_STATUS_FAILED;
    }
  }
  if (going() && device && ioc6Read && activeRead) {
    // Configured disks: recorded for the caller, but the firmware has the
    // last word on its own limit, so this refuses nothing by itself.
    ZolRaidConfigCounts counts;
    if (!readFails(ZolReadActiveConfigCounts(state, &ah, &counts)) &&
        counts.physDisks + active >= ioc6.MaxPhysDisks) {
      const QOV_STATUS answer = record(state, list, ZolLib2RCSExceedsMaxConfigurableDiskCount, 0);
      if (answer != QOV_STATUS_RAID_CREATE_FAILED) status = answer;
    }
  }
  if (going() && device) {
    ZOLLIB2_RAID_CREATE_REQUEST own{};
    own.CommandStatus.Size = sizeof own.CommandStatus;
    const QOV_STATUS s = CheckIfRaidDevValid(state, &ah, candidate, &own);
    if (s == QOV_STATUS_RAID_CREATE_FAILED) refused = true;
    else (void)readFails(s);  // kept as the answer when it is the first
  }
  if (going()) {
    const QOV_STATUS s = CheckHotSpareForRaidCompatibility(state, &ah, candidate, volume, list);
    if (s == QOV_STATUS_RAID_CREATE_FAILED) refused = true;
    else (void)readFails(s);  // kept as the answer when it is the first
  }
  bool membersRead = false;
  if (going()) {
    uint32_t members = 0;
    membersRead = !readFails(GetRaidPhysDiskCount(state, volume, &members));
    if (membersRead && !members) status = QOV_STATUS_FAILED;
  }
  if (going() && membersRead) {
    const QOV_STATUS s = checkVolumeAndDiskTypeMatch(state, volume, candidate, list);
    if (s == QOV_STATUS_RAID_CREATE_FAILED) refused = true;
    else (void)readFails(s);  // kept as the answer when it is the first
  }
  uint64_t largest = 0, space = 0;
  bool sizesRead = false;
  if (going()) {
    sizesRead = !readFails(CalculateMaximumDiskSize(state, &ah, candidate, nullptr, &largest));
    if (sizesRead && status == QOV_STATUS_SUCCESS)
      sizesRead = !readFails(getSpaceUsedPerPhysDisk(state, volume, &space));
  }
  if (going() && sizesRead && largest < space) {
    // The space in whole MiB, rounded up so that it never understates what
    // a spare needs: a byte count of a member does not fit the sub-status.
    const uint64_t mib = (space >> 20) + ((space & 0xFFFFF) != 0);
    // A refusal, with or without room for its reason in the list.
    (void)record(state, list, ZolLib2RCSHSTooSmall, static_cast<uint32_t>(std::min<uint64_t>(mib, UINT32_MAX)));
    status = QOV_STATUS_RAID_CREATE_FAILED;
  }
  if (failed) {
    *failure = true;
    return ZolAnswerFailedReads(state, failedReads);
  }
  if (status == QOV_STATUS_SUCCESS) {
    if (refused) status = QOV_STATUS_RAID_CREATE_FAILED;
    else *appropriate = 1;
  }
  return status;
}

[[nodiscard]] QOV_STATUS CreateRaidHotSpare(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE device, uint8_t pool,
                              uint8_t *physDiskNum) {
  if (physDiskNum) *physDiskNum = kNoDiskNumber;
  DEVICE_ENTRY *d = nullptr;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetDeviceEntry(state, device, &d, &a);
  if (status) return status;
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  const uint32_t data = pool | static_cast<uint32_t>(d->DeviceInfo.DriverDeviceInfo.InternalDevHandle) << 16;
  uint8_t reply[24] = {};
  status = SendRaidActionRequest(state, &ah, kMpi2RaidActionCreateHotSpare, data, reply, nullptr, nullptr);
  if (status == QOV_STATUS_SUCCESS && physDiskNum) *physDiskNum = reply[0];
  ZOLTRACE(DBG_OUTPUT, "Create RAID Hot Spare: Status 0x%x", status);
  return status;
}

[[nodiscard]] QOV_STATUS CreateHotSpare(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE device,
                          ZOLLIB2_RAID_COMMAND_STATUS *list, BOOLEAN commit) {
  DEVICE_ENTRY *d = nullptr;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetDeviceEntry(state, device, &d, &a);
  if (status) return status;
  if (!a->PtrRaidVolumeList) return record(state, list, ZolLib2RCSHSNoVolumePresent, 0);
#if !defined(ZOLLIB2_GEN2)
  if (!hasMirroredVolume(a)) {
    // A refusal, with or without room for its reason in the list.
    (void)record(state, list, ZolLib2RCSHSNoMirroringVolumePresent, 0);
    return QOV_STATUS_FAILED;
  }
#endif
  BOOLEAN appropriate = 0;
  // A volume whose check could not be read may be the one the disk suits:
  // unless another takes it, its failed read is the answer, not the
  // refusal of a later volume.
  QOV_STATUS failed = QOV_STATUS_SUCCESS;
  ZolFailedReads failedReads;
  for (RAID_VOLUME *v = a->PtrRaidVolumeList; v && !appropriate; v = v->PtrNext) {
#if !defined(ZOLLIB2_GEN2)
    if (v->VolumeType == kMpi2RaidVolTypeRaid0) continue;
#endif
    ZOLLIB2_HANDLE vh = v->Header.HandleNumber;
    bool failure = false;
    status = IsHotSpareAppropriate(state, device, &vh, list, &appropriate, &failure);
    if (failure && failed == QOV_STATUS_SUCCESS) {
      failed = status;
      failedReads = failureOf(state, status);
    }
  }
  if (!appropriate && failed) return ZolAnswerFailedReads(state, failedReads);
  if (status && !appropriate) {
    // A refusal is no failed read: one a check left behind would read as
    // the refusal's cause.
    state->FailedRead = ZOLLIB2_FAILED_READ{};
    state->FurtherFailedReadCount = 0;
  }
  if (!commit || status) return status;
  status = GetDeviceEntry(state, device, &d, &a);
  if (status) return status;
  RemoveDeviceFromOS(state, d);
  status = CreateRaidHotSpare(state, device, kActivePool, nullptr);
  if (status) return status;
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  RAID_PHYS_DISK *spare = nullptr;
  status = ZolLib2DeviceListAddRaidHotSpare(state, &spare, &ah);
  if (status) return status;
  ZolLib2CreateEntryHeaderWithLun1(state, &spare->Header, kZolTypeRaidPhysDisk, a->Header.IntDeviceHandle.AdapterIndex,
                                   d->Bus, d->TargetId, 0);
  ZOLLIB2_RAID_PHYSDISK_CONFIG &config = spare->PhysDiskInfo.RaidPhysDiskConfig;
  config.DevHandle = d->DeviceInfo.DriverDeviceInfo.InternalDevHandle;
  // The firmware's number for the new hot spare.
  uint8_t num = kNoDiskNumber;
  Mpi2RaidPhysDiskPage0 page{};
  for (;;) {
    page = Mpi2RaidPhysDiskPage0{};
    status = ZolReadPage(state, &ah, kMpi2PgadFormGetNext | num, kMpi2PageTypeRaidPhysDisk, 0, 0, &page, sizeof page);
    if (status) return status;
    if (page.DevHandle == config.DevHandle) break;
    if ((num != kNoDiskNumber && page.PhysDiskNum <= num) || page.PhysDiskNum == kNoDiskNumber)
      return QOV_STATUS_CONFIG_INVALID_PAGE;
    num = page.PhysDiskNum;
  }
  config.HotSpareActive = 0;
  config.HotSparePool = page.HotSparePool;
  config.LocateEnabled = d->LocateEnabled;
  config.PreviousLedState = d->PreviousLedState;
  config.PhysDiskBus = d->Bus;
  config.PhysDiskTargetId = d->TargetId;
  config.PhysDiskNum = page.PhysDiskNum;
  config.PhysDiskMap = 0;
  config.RAIDSetNum = 0;
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS DeleteHotSpare(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE hotSpare) {
  QOV_STATUS status = SendRaidActionRequest(state, hotSpare, kMpi2RaidActionDeleteHotSpare, 0, nullptr, nullptr, nullptr);
  if (status) return status;
  RAID_PHYS_DISK *d = nullptr;
  ADAPTER_ENTRY *a = nullptr;
  status = GetRaidPhysDiskEntry(state, hotSpare, &d, nullptr, &a);
  if (status) return status;
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  ZOLLIB2_HANDLE h = *hotSpare;
  return ZolLib2DeviceListRemoveHotSpare(state, &ah, &h);
}

[[nodiscard]] QOV_STATUS DeleteRaidVolume(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE volume, BOOLEAN clearLbaZero) {
  RAID_VOLUME *v = nullptr;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetRaidVolumeEntry(state, volume, &v, &a);
  if (status) return status;
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  ZOLLIB2_HANDLE vh = *volume;
  // The hot spares the volume leaves without use are found in the
  // adapter's lists. Lists whose discovery broke off may lack some, and
  // those would stay behind the deleted volume: they are built again from
  // the firmware before anything is sent, and the volume is found anew by
  // its firmware handle. So are lists whose walk of the hot spares could
  // not go on; when it cannot again, nothing is sent.
  if (a->DeviceDiscoveryStatus || a->SpareWalkUnread) {
    const uint16_t devHandle = v->VolDevHandle;
    status = ReDiscoverDevices(state, &ah);
    if (status) return status;
    for (const RAID_PHYS_DISK *s = a->PtrHotSpareList; s; s = s->PtrNext)
      if (ZolIsUnreadTail(s->TailUnread)) return ZolAnswerUnreadTail(state, s->TailUnread);
    v = a->PtrRaidVolumeList;
    while (v && v->VolDevHandle != devHandle) v = v->PtrNext;
    if (!v) return QOV_STATUS_INVALID_HANDLE;
    vh = v->Header.HandleNumber;
  }
  ZOLLIB2_RAID_VOLUME_INFO last{};
  uint32_t size = sizeof last;
  // The volume deleted is read whole; the review of the hot spares below
  // needs the other volumes' state and members alone.
  status = GetRaidVolumeInfo(state, &vh, 0, nullptr, 0, &last, &size);
  if (status) return status;
  if (!gone(last)) {
    DEVICE_ENTRY *seen = nullptr;
    // A host device that cannot be looked up is not "none": the volume is
    // not deleted from under a host that may still use it.
    status = GetDeviceAssociatedToVolume(state, &vh, &seen);
    if (status) return status;
    if (seen) RemoveDeviceFromOS(state, seen);
  }
  status = SendRaidActionRequest(state, &vh, kMpi2RaidActionDeleteVolume, clearLbaZero ? kMpi2RaidActionAdataZeroLba0 : 0,
                                 nullptr, nullptr, nullptr);
  if (status) return status;
  status = ZolLib2DeviceListRemoveRaidVolume(state, &vh);
  if (status) return status;
  uint32_t spares = 0, volumes = 0;
  status = GetHotSpareCount(state, &ah, &spares);
  if (status == QOV_STATUS_SUCCESS) status = GetRaidVolumeCount(state, &ah, &volumes);
  if (status) return status;
  for (uint32_t i = spares; i-- > 0;) {
    ZOLLIB2_RAID_PHYSDISK_INFO spare{};
    size = sizeof spare;
    status = ZolStatusBeyondIdentity(GetRaidHotSpareInfo(state, nullptr, i, &ah, 1, &spare, &size),
                                     spare);
    if (status == QOV_STATUS_CONFIG_INVALID_PAGE && (volumes == 0 || gone(last))) {
      // The firmware released the hot spares itself.
      status = ReDiscoverDevices(state, &ah);
      if (status) ZOLTRACE(DBG_ERROR, "Volume Deletion SuccessfulRediscovery of the devices failed after deletion");
      return status;
    }
    if (status) return status;
    ZOLLIB2_HANDLE sh = spare.Handle;
    BOOLEAN accepted = 0;
    for (uint32_t j = 0; j < volumes && !accepted; ++j) {
      size = sizeof last;
      status = ZolStatusBeyondNames(GetRaidVolumeInfo(state, nullptr, j, &ah, 1, &last, &size), last);
      if (status) return status;
      ZOLLIB2_HANDLE other = last.Handle;
      // Only a refusal counts against the hot spare (a reason given, or
      // 768): a check that could not be read ends the review, and the hot
      // spare is kept rather than released on a failed read.
      ZOLLIB2_RAID_COMMAND_STATUS reasons{};
      reasons.Size = sizeof reasons;
      bool failure = false;
      status = IsHotSpareAppropriate(state, &sh, &other, &reasons, &accepted, &failure);
      const bool refused = !failure && (status == QOV_STATUS_RAID_CREATE_FAILED ||
                                        (status == QOV_STATUS_FAILED && reasons.NumValidEntries > 0));
      if (status && !refused) return status;
    }
    if (!accepted) {
      status = DeleteHotSpare(state, &sh);
      if (status) return status;
    }
  }
  return QOV_STATUS_SUCCESS;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2CreateHotSpare(PTR_ZOLLIB2_HANDLE device, ZOLLIB2_RAID_COMMAND_STATUS *list,
                                            BOOLEAN commit) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  QOV_STATUS status = CreateHotSpare(gPtrLibraryExtension, device, list, commit);
  ZOLTRACE(DBG_OUTPUT, "Status 0x%x", status);
  return status;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2DeleteHotSpare(PTR_ZOLLIB2_HANDLE hotSpare) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  QOV_STATUS status = DeleteHotSpare(gPtrLibraryExtension, hotSpare);
  ZOLTRACE(DBG_OUTPUT, "Status 0x%x", status);
  return status;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2DeleteRaidVolume(PTR_ZOLLIB2_HANDLE volume, BOOLEAN clearLbaZero) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  QOV_STATUS status = DeleteRaidVolume(gPtrLibraryExtension, volume, clearLbaZero);
  ZOLTRACE(DBG_OUTPUT, "Status 0x%x", status);
  return status;
}
