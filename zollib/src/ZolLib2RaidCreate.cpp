// Volume creation: the checks a request passes in order, each recording
// its refusals in the request's status list, the size rules, and the
// commit that creates the volume and enters it into the adapter's lists.
#include <algorithm>
#include <cstring>
#include <vector>

#include "mpi2/Mpi2ConfigPages.h"
#include "zollib/src/ZolLib2Internal.h"

namespace {

inline constexpr uint32_t kCommandStatusSize = sizeof(ZOLLIB2_RAID_COMMAND_STATUS);
inline constexpr uint64_t kDefaultMetadata = 0x20000000;  // 512 MiB
inline constexpr uint32_t kActiveConfig = kMpi2PgadForm2;

[[nodiscard]] uint32_t members(const ZOLLIB2_RAID_CREATE_REQUEST *r) {
  return std::min<uint32_t>(r->NumPhysDisks, ZOLLIB2_MAX_PHYS_DISKS);
}

// Whole MiB of a size, within a reason's sub-status.
uint32_t mebibytes(uint64_t bytes) { return static_cast<uint32_t>(std::min<uint64_t>(bytes >> 20, UINT32_MAX)); }

// The largest size in whole MiB that a request may name when `limit` is the
// largest VolumeMaxLba it may carry: a size of S MiB is asked for as the
// offset of its last 512-byte block, S MiB less 512.
uint32_t largestRequestMib(uint64_t limit) { return mebibytes(limit + 512); }

[[nodiscard]] uint32_t busTarget(const DEVICE_ENTRY *d) {
  return (d->Bus & 0xFF) << ZOLLIB2_RCS_SUB_IDF_BUS_SHIFT | (d->TargetId & 0xFF) << ZOLLIB2_RCS_SUB_IDF_TARGET_SHIFT;
}

[[nodiscard]] QOV_STATUS readIoc6(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, Mpi2IocPage6 *page) {
  *page = Mpi2IocPage6{};
  uint8_t *raw = nullptr;
  uint32_t length = 0;
  QOV_STATUS status = ZolReadPageAlloc(state, adapter, 0, kMpi2PageTypeIoc, 6, 0, &raw, &length);
  if (status) return status;
  std::memcpy(page, raw, std::min<size_t>(length, sizeof *page));
  ZOL_FREE(state, raw);
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS readLimits(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, Mpi2IocPage6 *page,
                      ZolRaidConfigCounts *counts) {
  QOV_STATUS status = readIoc6(state, adapter, page);
  return status ? status : ZolReadActiveConfigCounts(state, adapter, counts);
}

// The request's reasons: the answer of the last recording, or 0.
struct Recorder {
  ZOLLIB2_LIBRARY_EXTENSION *state;
  ZOLLIB2_RAID_CREATE_REQUEST *request;
  QOV_STATUS answer = QOV_STATUS_SUCCESS;
  QOV_STATUS add(uint32_t reason, uint32_t sub) {
    answer = AddRaidCommandStatus(state, &request->CommandStatus, reason, sub);
    return answer;
  }
  bool full() const { return answer == QOV_STATUS_BUFFER_FULL; }
};

[[nodiscard]] QOV_STATUS checkConfiguredDisks(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, Recorder &rec) {
  Mpi2IocPage6 ioc6{};
  ZolRaidConfigCounts counts;
  QOV_STATUS status = readLimits(state, adapter, &ioc6, &counts);
  if (status) return status;
  if (counts.physDisks + counts.hotSpares >= ioc6.MaxPhysDisks)
    return rec.add(ZolLib2RCSExceedsMaxDiskCount, ioc6.MaxPhysDisks);
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS checkVolumes(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, Recorder &rec) {
  Mpi2IocPage6 ioc6{};
  ZolRaidConfigCounts counts;
  QOV_STATUS status = readLimits(state, adapter, &ioc6, &counts);
  if (status) return status;
  if (counts.volumes >= ioc6.MaxVolumes) return rec.add(ZolLib2RCSExceedsMaxVolumeCount, ioc6.MaxVolumes);
  return QOV_STATUS_SUCCESS;
}

// A member that names no device is recorded here and refused by the
// first later check that looks it up (48); a member of another adapter is
// refused here.
[[nodiscard]] QOV_STATUS checkSameAdapter(ZOLLIB2_LIBRARY_EXTENSION *state, ADAPTER_ENTRY *a, Recorder &rec) {
  QOV_STATUS status = QOV_STATUS_SUCCESS;
  for (uint32_t i = 0; i < members(rec.request) && !rec.full(); ++i) {
    DEVICE_ENTRY *d = nullptr;
    ADAPTER_ENTRY *owner = nullptr;
    if (GetDeviceEntry(state, &rec.request->PhysDisk[i].PhysDiskHandle, &d, &owner)) {
      const QOV_STATUS answer = rec.add(ZolLib2RCSInvalidDiskFound, ZOLLIB2_RCS_SUB_IDF_CODE_DISK_NOT_FOUND);
      if (answer != QOV_STATUS_RAID_CREATE_FAILED) status = answer;
    } else if (owner != a) {
      status = rec.add(ZolLib2RCSInvalidDiskFound, ZOLLIB2_RCS_SUB_IDF_CODE_DISK_NOT_MATCH_ADAPTER | busTarget(d));
    }
  }
  if (status) ZOLTRACE(DBG_ERROR, "RAID Create failed");
  return status;
}

[[nodiscard]] QOV_STATUS checkProtection(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, Recorder &rec) {
  if (!rec.request->EnablePI) return QOV_STATUS_SUCCESS;
  Mpi2ManufacturingPage10 m10{};
  QOV_STATUS status = ZolReadPage(state, adapter, 0, kMpi2PageTypeManufacturing, 10, 0, &m10, sizeof m10);
  if (status) return status;
  bool recorded = false;
  if (!(m10.GenericFlags0 & kMfg10EnablePi)) {
    rec.add(ZolLib2RCSAdapterDoesNotSupportPI, 0);
    recorded = true;
  } else {
    for (uint32_t i = 0; i < members(rec.request) && !rec.full(); ++i) {
      PTR_ZOLLIB2_HANDLE member = &rec.request->PhysDisk[i].PhysDiskHandle;
      ZOLLIB2_RAID_COMPATIBILITY_REQUEST report{member, nullptr, 1};
      ZOLLIB2_RAID_COMPATIBILITY_REPLY own{};
      const QOV_STATUS asked = CheckRaidCompatibility(state, adapter, &report, &own);
      if (asked == QOV_STATUS_INVALID_HANDLE) {
        rec.add(ZolLib2RCSInvalidDiskFound, ZOLLIB2_RCS_SUB_IDF_CODE_DISK_NOT_FOUND);
        recorded = true;
      } else if (asked) {
        // The adapter did not answer for a disk it knows: that is a read that
        // failed (kept by the check for the caller to name), not a missing disk.
        return asked;
      } else if (!(own.OEMSpecificAttributes & ZOLLIB2_RAID_COMPAT_OEMATTRIB_PI_SUPPORTED)) {
        DEVICE_ENTRY *d = nullptr;
        const uint32_t where = GetDeviceEntry(state, member, &d, nullptr) ? 0 : busTarget(d);
        rec.add(ZolLib2RCSInvalidDiskFound, ZOLLIB2_RCS_SUB_IDF_CODE_INVALID_DISK_TYPE | where);
        recorded = true;
      }
    }
  }
  if (!recorded) return QOV_STATUS_SUCCESS;
  ZOLTRACE(DBG_ERROR, "PI check failed");
  return rec.answer == QOV_STATUS_RAID_CREATE_FAILED ? QOV_STATUS_FAILED : rec.answer;
}

[[nodiscard]] QOV_STATUS checkLevel(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, Recorder &rec) {
  Mpi2IocPage6 ioc6{};
  QOV_STATUS status = readIoc6(state, adapter, &ioc6);
  if (status) return status;
  uint32_t needed = 0;
  switch (rec.request->VolumeType) {
    case ZolLib2RaidVolumeTypeRaid0: needed = kMpi2IocPage6CapRaid0; break;
    case ZolLib2RaidVolumeTypeRaid1: needed = kMpi2IocPage6CapRaid1; break;
    case ZolLib2RaidVolumeTypeRaid1E: needed = kMpi2IocPage6CapRaid1E; break;
    case ZolLib2RaidVolumeTypeRaid10: needed = kMpi2IocPage6CapRaid10; break;
    default: return QOV_STATUS_SUCCESS;
  }
  if (!(ioc6.CapabilitiesFlags & needed)) return rec.add(ZolLib2RCSRequestedVolumeTypeNotAvailable, 0);
  return QOV_STATUS_SUCCESS;
}

// No partition layout exists for a device on this platform: a member
// passes once it is found.
[[nodiscard]] QOV_STATUS checkPartitions(ZOLLIB2_LIBRARY_EXTENSION *state, Recorder &rec) {
  for (uint32_t i = rec.request->MigrateData ? 1 : 0; i < members(rec.request); ++i) {
    DEVICE_ENTRY *d = nullptr;
    QOV_STATUS status = GetDeviceEntry(state, &rec.request->PhysDisk[i].PhysDiskHandle, &d, nullptr);
    if (status) return status;
  }
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS checkMembers(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, Recorder &rec) {
  QOV_STATUS result = QOV_STATUS_SUCCESS;
  for (uint32_t i = 0; i < members(rec.request); ++i) {
    QOV_STATUS status = CheckIfRaidDevValid(state, adapter, &rec.request->PhysDisk[i].PhysDiskHandle, rec.request);
    if (status == QOV_STATUS_INVALID_HANDLE || status == QOV_STATUS_BUFFER_FULL) return status;
    if (status) result = status;
  }
  return result;
}

[[nodiscard]] QOV_STATUS checkCounts(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, Recorder &rec) {
  uint32_t spares = 0;
  QOV_STATUS status = GetExistingHotSpareCount(state, adapter, 0, &spares);
  if (status) return status;
  Mpi2IocPage6 ioc6{};
  ZolRaidConfigCounts counts;
  status = readLimits(state, adapter, &ioc6, &counts);
  if (status) return status;
  const uint32_t n = rec.request->NumPhysDisks, p = counts.physDisks, most = ioc6.MaxPhysDisks;
  QOV_STATUS result = QOV_STATUS_SUCCESS;
  if (most < n) result = rec.add(ZolLib2RCSExceedsMaxDiskCount, most);
  if (p + n > most && !rec.full()) result = rec.add(ZolLib2RCSWillExceedMaxDiskCount, most > p ? most - p : 0);
  if (p + n + spares > most && !rec.full()) result = rec.add(ZolLib2RCSExceedsMaxConfigurableDiskCount, 0);
  if (result) return result;
  uint32_t least = 0, largest = 0;
  switch (rec.request->VolumeType) {
    case ZolLib2RaidVolumeTypeRaid0: least = ioc6.MinDrivesRAID0, largest = ioc6.MaxDrivesRAID0; break;
    case ZolLib2RaidVolumeTypeRaid1: least = ioc6.MinDrivesRAID1, largest = ioc6.MaxDrivesRAID1; break;
    case ZolLib2RaidVolumeTypeRaid1E: least = ioc6.MinDrivesRAID1E, largest = ioc6.MaxDrivesRAID1E; break;
    default: return QOV_STATUS_SUCCESS;
  }
  if (least > n) result = rec.add(ZolLib2RCSNotEnoughDisks, least);
  if (largest < n && !rec.full()) result = rec.add(ZolLib2RCSExceedsMaxDiskCount, largest);
  return result;
}

[[nodiscard]] QOV_STATUS checkManufacturerRules(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, Recorder &rec) {
  if (rec.request->VolumeType != ZolLib2RaidVolumeTypeRaid1E) return QOV_STATUS_SUCCESS;
  Mpi2ManufacturingPage10 m10{};
  // The page says whether the adapter takes a simulated RAID 10 and an odd
  // RAID 1E at all: unread, it allows neither.
  const QOV_STATUS read = ZolReadPage(state, adapter, 0, kMpi2PageTypeManufacturing, 10, 0, &m10, sizeof m10);
  if (read) return read;
  const uint32_t n = rec.request->NumPhysDisks;
  QOV_STATUS result = QOV_STATUS_SUCCESS;
  if (m10.OEMIdentifier == 0 && rec.request->SimulatedRaid10)
    result = rec.add(ZolLib2RCSAdapterDoesNotSupportSRaid10, 0);
  if (rec.request->SimulatedRaid10 && (n & 1) && !rec.full()) result = rec.add(ZolLib2RCSEvenDrivesRequiredForSRaid10, n);
  if (result == QOV_STATUS_SUCCESS && (m10.GenericFlags0 & kMfg10R1eDriveCount) && (n & 1))
    result = rec.add(ZolLib2RCSEvenDrivesRequiredForRaid1E, n);
  return result;
}

[[nodiscard]] QOV_STATUS checkInterfaces(ZOLLIB2_LIBRARY_EXTENSION *state, ADAPTER_ENTRY *a, Recorder &rec) {
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  bool allSolid = true;
  for (uint32_t i = 0; i < members(rec.request) && allSolid; ++i) {
    DEVICE_ENTRY *d = nullptr;
    QOV_STATUS status = GetDeviceEntry(state, &rec.request->PhysDisk[i].PhysDiskHandle, &d, nullptr);
    if (status) return status;
    allSolid = d->DeviceInfo.DriverDeviceInfo.SolidStateDevice != 0;
  }
  if (allSolid) {
    Mpi2ManufacturingPage4 m4{};
    QOV_STATUS status = ZolReadPage(state, &ah, 0, kMpi2PageTypeManufacturing, 4, 0, &m4, sizeof m4);
    if (status) return status;
    if (m4.Flags & kMpi2ManPage4MixSsdSasSata) return QOV_STATUS_SUCCESS;
  }
  if (!ZolIsSasProduct(a)) return QOV_STATUS_SUCCESS;
  QOV_STATUS result = QOV_STATUS_SUCCESS;
  bool sasVolume = false;
  for (uint32_t i = 0; i < members(rec.request) && !rec.full(); ++i) {
    DEVICE_ENTRY *d = nullptr;
    QOV_STATUS status = GetDeviceEntry(state, &rec.request->PhysDisk[i].PhysDiskHandle, &d, nullptr);
    Mpi2SasDevicePage0 page{};
    if (status == QOV_STATUS_SUCCESS)
      status = ZolReadPage(state, &ah, kMpi2PgadForm2 | d->DeviceInfo.DriverDeviceInfo.InternalDevHandle,
                           kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeSasDevice, &page, sizeof page);
    if (status) return status;
    const bool sas = page.DeviceInfo & kMpi2SasDeviceInfoSspTarget;
    const bool sata = page.DeviceInfo & (kMpi2SasDeviceInfoSataDevice | kMpi2SasDeviceInfoStpTarget);
    if (i == 0) sasVolume = sas;
    if (!sas && !sata) {
      result = rec.add(ZolLib2RCSInvalidDiskFound, ZOLLIB2_RCS_SUB_IDF_CODE_UNKNOWN_DEVICE_TYPE | busTarget(d));
      continue;
    }
    if (i > 0 && sas != sasVolume) return rec.add(ZolLib2RCSSasSataMismatch, 0);
  }
  return result;
}

[[nodiscard]] QOV_STATUS checkMultiPath(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, Recorder &rec) {
  struct Seen {
    uint16_t enclosure, slot;
    uint64_t logicalId;
  };
  std::vector<Seen> seen;
  for (uint32_t i = 0; i < members(rec.request); ++i) {
    DEVICE_ENTRY *d = nullptr;
    QOV_STATUS status = GetDeviceEntry(state, &rec.request->PhysDisk[i].PhysDiskHandle, &d, nullptr);
    if (status) return status;
    const ZOLLIB2_DRIVER_DEVICE_INFO &info = d->DeviceInfo.DriverDeviceInfo;
    Mpi2SasEnclosurePage0 page{};
    status = ZolReadPage(state, adapter, kMpi2PgadForm1 | info.EnclosureNum, kMpi2PageTypeExtended, 0,
                         kMpi2ExtPageTypeEnclosure, &page, sizeof page);
    if (status) return status;
    seen.push_back({info.EnclosureNum, info.SlotNum, page.EnclosureLogicalID});
  }
  for (size_t j = 1; j < seen.size(); ++j)
    for (size_t i = 0; i < j; ++i)
      if (seen[i].logicalId == seen[j].logicalId && seen[i].slot == seen[j].slot)
        return rec.add(ZolLib2RCSMultiplePathsToSameDriveFound,
                       static_cast<uint32_t>(seen[j].enclosure) << 16 | seen[j].slot);
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS checkSize(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, Recorder &rec, bool refused) {
  ZOLLIB2_RAID_CREATE_REQUEST *r = rec.request;
  if (!r->MigrateData || refused) {
    uint64_t disk = 0;
    QOV_STATUS status = CalculateMaximumDiskSizeForVolume(state, adapter, r, &disk);
    if (status) return status;
    // The largest volume of the request's level on its disks, each disk
    // coerced: the size stated on a refusal, and the one the check holds
    // to, so that the size stated is made and one a MiB larger is not.
    uint64_t coerced = 0, largest = 0;
    DoDiskCoercion(state, disk, &coerced);
    CalculateVolumeSize(state, r, coerced, &largest);
    if (r->VolumeMaxLba && r->VolumeMaxLba > largest)
      return rec.add(ZolLib2RCSMaxCapacityOutOfRange, largestRequestMib(largest));
    return QOV_STATUS_SUCCESS;
  }
  uint64_t size[2] = {};
  for (uint32_t i = 0; i < 2; ++i) {
    QOV_STATUS status = CalculateMaximumDiskSize(state, adapter, &r->PhysDisk[i].PhysDiskHandle, r, &size[i]);
    DEVICE_ENTRY *d = nullptr;
    if (status == QOV_STATUS_SUCCESS) status = GetDeviceEntry(state, &r->PhysDisk[i].PhysDiskHandle, &d, nullptr);
    if (status) return status;
  }
  if (r->VolumeMaxLba > size[0]) return rec.add(ZolLib2RCSMaxCapacityOutOfRange, largestRequestMib(size[0]));
  if (r->VolumeMaxLba > size[1]) return rec.add(ZolLib2RCSMaxCapacityOutOfRange, largestRequestMib(size[1]));
  return QOV_STATUS_SUCCESS;
}

}  // namespace

[[nodiscard]] QOV_STATUS ZolReadActiveConfigCounts(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                     ZolRaidConfigCounts *counts) {
  *counts = ZolRaidConfigCounts{};
  uint8_t *raw = nullptr;
  uint32_t length = 0;
  // The header is asked without a configuration number; its length holds
  // the active configuration.
  QOV_STATUS status = ZolReadPageAllocFrom(state, adapter, 0, kActiveConfig, kMpi2PageTypeExtended, 0,
                                           kMpi2ExtPageTypeRaidConfig, &raw, &length);
  if (status == QOV_STATUS_CONFIG_INVALID_PAGE) return QOV_STATUS_SUCCESS;
  if (status) return status;
  if (length > offsetof(Mpi2RaidConfigPage0, NumVolumes)) {
    counts->hotSpares = raw[offsetof(Mpi2RaidConfigPage0, NumHotSpares)];
    counts->physDisks = raw[offsetof(Mpi2RaidConfigPage0, NumPhysDisks)];
    counts->volumes = raw[offsetof(Mpi2RaidConfigPage0, NumVolumes)];
  }
  ZOL_FREE(state, raw);
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS AddRaidCommandStatus(ZOLLIB2_LIBRARY_EXTENSION *state, ZOLLIB2_RAID_COMMAND_STATUS *list, uint32_t reason,
                                uint32_t subStatus) {
  (void)state;
  if (!list) return QOV_STATUS_RAID_CREATE_FAILED;
  if (list->Size < kCommandStatusSize) {
    ZOLTRACE(DBG_ERROR, "Insufficient buffer");
    return QOV_STATUS_INSUFFICIENT_BUFFER;
  }
  if (list->NumValidEntries >= ZOLLIB2_RAID_COMMAND_STATUS_MAX) {
    ZOLTRACE(DBG_ERROR, "Buffer full");
    return QOV_STATUS_BUFFER_FULL;
  }
  list->StatusArray[list->NumValidEntries].StatusValue = reason;
  list->StatusArray[list->NumValidEntries].SubStatus = subStatus;
  ++list->NumValidEntries;
  return QOV_STATUS_RAID_CREATE_FAILED;
}

[[nodiscard]] QOV_STATUS CheckIfRaidDevValid(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, PTR_ZOLLIB2_HANDLE device,
                               ZOLLIB2_RAID_CREATE_REQUEST *request) {
  DEVICE_ENTRY *d = nullptr;
  QOV_STATUS status = GetDeviceEntry(state, device, &d, nullptr);
  if (status) return status;
  Recorder rec{state, request};
  const uint32_t where = busTarget(d);
  QOV_STATUS result = QOV_STATUS_SUCCESS;
  if (d->DeviceType != ZolLib2DeviceTypeDisk)
    result = rec.add(ZolLib2RCSInvalidDiskFound, ZOLLIB2_RCS_SUB_IDF_CODE_NON_DISK_DEVICE | where);
  if (d->DeviceInfoValid && !rec.full()) {
    status = CheckBlockSizeCompatible(state, adapter, d, &request->CommandStatus);
    if (status) result = rec.answer = status;
  }
  if (d->Lun != 0 && !rec.full()) result = rec.add(ZolLib2RCSInvalidDiskFound, ZOLLIB2_RCS_SUB_IDF_CODE_NOT_LUN0 | where);
  if (d->DeviceInfoValid && (d->DeviceInfo.DriverDeviceInfo.inquiryData[1] & 0x80) && !rec.full())
    result = rec.add(ZolLib2RCSInvalidDiskFound, ZOLLIB2_RCS_SUB_IDF_CODE_REMOVABLE_MEDIA | where);
  return result;
}

[[nodiscard]] QOV_STATUS CreateRaidVolume(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, PTR_ZOLLIB2_HANDLE volume,
                            ZOLLIB2_RAID_CREATE_REQUEST *request) {
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, adapter, &a);
  if (status) return status;
  if (!request) return QOV_STATUS_FAILED;
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  const bool commit = request->CommitAction != 0;
  Recorder rec{state, request};
  QOV_STATUS result = QOV_STATUS_SUCCESS;
  bool refused = false;
  // In commit mode the first refusal ends the sequence; a check only runs
  // every check until the list is full.
  auto run = [&](auto check) {
    if (!(result == QOV_STATUS_SUCCESS || (!commit && result != QOV_STATUS_BUFFER_FULL))) return;
    const QOV_STATUS s = check();
    if (s) {
      result = s;
      refused = true;
    }
  };
  run([&] { return checkConfiguredDisks(state, &ah, rec); });
  run([&] { return checkVolumes(state, &ah, rec); });
  run([&] { return checkSameAdapter(state, a, rec); });
  run([&] { return checkProtection(state, &ah, rec); });
  run([&] { return checkLevel(state, &ah, rec); });
  run([&] { return checkPartitions(state, rec); });
  run([&] { return checkMembers(state, &ah, rec); });
  run([&] { return checkCounts(state, &ah, rec); });
  run([&] { return checkManufacturerRules(state, &ah, rec); });
  run([&] { return checkInterfaces(state, a, rec); });
  run([&] { return CheckDisksInVolForRaidCompatibility(state, &ah, request); });
  run([&] { return checkMultiPath(state, &ah, rec); });
  run([&]() -> QOV_STATUS {
    if (request->MigrateData && request->VolumeType != ZolLib2RaidVolumeTypeRaid1)
      return rec.add(ZolLib2RCSMigrationInvalidParameter, ZOLLIB2_RCS_SUB_MIP_CODE_MUST_USE_RAID1);
    return QOV_STATUS_SUCCESS;
  });
  run([&] { return checkSize(state, &ah, rec, refused); });
  if (commit && result == QOV_STATUS_SUCCESS)
    result = CommitRaidVolumeCreation(state, &ah, volume, request, request->VolumeMaxLba);
  return result;
}

// ---- sizes ----

[[nodiscard]] QOV_STATUS CalculateMaximumDiskSize(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                    PTR_ZOLLIB2_HANDLE disk, ZOLLIB2_RAID_CREATE_REQUEST *request, uint64_t *bytes) {
  (void)request;
  *bytes = 0;
  if (!disk) return QOV_STATUS_INVALID_HANDLE;
  uint64_t capacity = 0;
  QOV_STATUS status = QOV_STATUS_SUCCESS;
  if ((*disk & ZOLLIB2_HANDLE_TYPE_MASK) == ZOLLIB2_HANDLE_TYPE_RAID_PHYS_DISK) {
    ZOLLIB2_RAID_PHYSDISK_INFO info{};
    uint32_t size = sizeof info;
    // A member's capacity is read before its identity pages.
    status = ZolStatusBeyondIdentity(GetRaidPhysDiskInfo(state, disk, 0, nullptr, 0, &info, &size),
                                     info);
    if (status) return status;
    capacity = info.DriverDeviceInfo.Capacity;
  } else {
    DEVICE_ENTRY *d = nullptr;
    ADAPTER_ENTRY *owner = nullptr;
    status = GetDeviceEntry(state, disk, &d, &owner);
    if (status) return status;
    ZOLLIB2_HANDLE oh = owner->Header.HandleNumber;
    if (!owner->AdapterInfoValid) {
      ZOLLIB2_ADAPTER_INFO info{};
      status = GetAdapterInfo(state, 0, &oh, &info, sizeof info);
      if (status) return status;
    }
    if (!d->DeviceInfoValid) {
      ZOLLIB2_HANDLE h = d->Header.HandleNumber;
      status = GetDeviceInfo(state, 0, &oh, &h, nullptr, 0);
      if (status) return status;
    }
    capacity = d->DeviceInfo.DriverDeviceInfo.Capacity;
  }
  Mpi2IocPage6 ioc6{};
  status = ZolReadPage(state, adapter, 0, kMpi2PageTypeIoc, 6, 0, &ioc6, sizeof ioc6);
  if (status) return status;
  Mpi2ManufacturingPage4 m4{};
  status = ZolReadPage(state, adapter, 0, kMpi2PageTypeManufacturing, 4, 0, &m4, sizeof m4);
  if (status) return status;
  const uint64_t reserve = (m4.Flags & kMpi2ManPage4MetadataSizeMask) == 0
                               ? kDefaultMetadata
                               : static_cast<uint64_t>(ioc6.DefaultMetadataSize) << 20;
  // Every adapter discovery accepts is sized; a disk smaller than the
  // reserve has no room.
  *bytes = capacity > reserve ? capacity - reserve : 0;
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS CalculateMaximumDiskSizeForVolume(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                             ZOLLIB2_RAID_CREATE_REQUEST *request, uint64_t *bytes) {
  uint64_t smallest = UINT64_MAX;
  for (uint32_t i = 0; i < members(request); ++i) {
    uint64_t size = 0;
    QOV_STATUS status = CalculateMaximumDiskSize(state, adapter, &request->PhysDisk[i].PhysDiskHandle, request, &size);
    if (status) {
      *bytes = 0;
      return status;
    }
    smallest = std::min(smallest, size);
  }
  *bytes = members(request) ? smallest : 0;
  return QOV_STATUS_SUCCESS;
}

QOV_STATUS CalculateVolumeSize(ZOLLIB2_LIBRARY_EXTENSION *state, ZOLLIB2_RAID_CREATE_REQUEST *request,
                               uint64_t diskSize, uint64_t *bytes) {
  (void)state;
  uint64_t size = static_cast<uint64_t>(request->NumPhysDisks) * diskSize;
  if (ZolIsMirroredVolumeType(request->VolumeType)) size >>= 1;
  ZOLTRACE(DBG_INFO, "Volume size %llu", static_cast<unsigned long long>(size));
  *bytes = size;
  return QOV_STATUS_SUCCESS;
}

QOV_STATUS DoDiskCoercion(ZOLLIB2_LIBRARY_EXTENSION *state, uint64_t bytes, uint64_t *coerced) {
  (void)state;
  constexpr uint64_t kGigabyte = 1000000000ull;
  if (bytes >= kGigabyte) {
    *coerced = bytes - bytes % kGigabyte;
  } else {
    const uint64_t mib = bytes >> 20, k = mib / 128;
    uint64_t t = ((k + 1) * 128 / 10) * 10;
    if (mib < t) t = (k * 128 / 10) * 10;
    // Below 120 MiB no size is left.
    *coerced = t >= 2 ? (t - 2) << 20 : 0;
  }
  ZOLTRACE(DBG_INFO, "Coerced capacity %llu", static_cast<unsigned long long>(*coerced));
  return QOV_STATUS_SUCCESS;
}

// ---- commit ----

[[nodiscard]] QOV_STATUS CommitRaidVolumeCreation(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                    PTR_ZOLLIB2_HANDLE volumeOut, ZOLLIB2_RAID_CREATE_REQUEST *r,
                                    uint64_t maxCapacity) {
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, adapter, &a);
  if (status) return status;
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  if (!a->AdapterInfoValid) {
    ZOLLIB2_ADAPTER_INFO info{};
    status = GetAdapterInfo(state, 0, &ah, &info, sizeof info);
    if (status) return status;
  }
  const uint32_t n = members(r);
  std::vector<DEVICE_ENTRY *> disks(n, nullptr);
  for (uint32_t i = 0; i < n; ++i) {
    status = GetDeviceEntry(state, &r->PhysDisk[i].PhysDiskHandle, &disks[i], nullptr);
    if (status) return status;
  }
  const uint32_t length = static_cast<uint32_t>(sizeof(Mpi2RaidVolumeCreation) + 4 * n);
  uint8_t *data = static_cast<uint8_t *>(ZOL_ALLOC(state, length));
  if (!data) {
    ZOLTRACE(DBG_ERROR, "Memory alloc fail. No memory");
    return QOV_STATUS_NO_MEMORY;
  }
  Mpi2RaidVolumeCreation c{};
  c.NumPhysDisks = static_cast<uint8_t>(n);
  if (r->StartBackgroundInit) c.VolumeCreationFlags |= kMpi2RaidVolCreationBackgroundInit;
  if (r->LowLevelInit) c.VolumeCreationFlags |= kMpi2RaidVolCreationLowLevelInit;
  if (r->MigrateData) c.VolumeCreationFlags |= kMpi2RaidVolCreationMigrateData;
  if (r->UseDefaultSettings) c.VolumeCreationFlags |= kMpi2RaidVolCreationUseDefaults;
  switch (r->VolumeType) {
    case ZolLib2RaidVolumeTypeRaid0:
    case ZolLib2RaidVolumeTypeRaid1E:
    case ZolLib2RaidVolumeTypeRaid1:
    case ZolLib2RaidVolumeTypeRaid10: c.VolumeType = static_cast<uint8_t>(r->VolumeType); break;
    default:
      ZOL_FREE(state, data);
      ZOLTRACE(DBG_OUTPUT, "Commit RAID Volume creation: Status 0x%x", QOV_STATUS_RAID_UNKNOWN_VOL_TYPE);
      return QOV_STATUS_RAID_UNKNOWN_VOL_TYPE;
  }
  if (!r->UseDefaultSettings) {
    uint16_t settings = 0;
    if (r->ProductIdSuffixEnable) settings |= 0x08;
    if (!r->AutoConfigHotSwap) settings |= 0x04;
    settings |= r->WriteCachingEnable ? kMpi2RaidVolSettingsWriteCacheEnable : kMpi2RaidVolSettingsWriteCacheDisable;
    c.VolumeSettings = settings;
    c.HotSparePool = r->HotSparePool;
    c.ResyncRate = r->ResyncRate;
    c.DataScrubDuration = r->DataScrubDuration;
  }
  const uint32_t blockSize = n ? disks[0]->DeviceInfo.DriverDeviceInfo.BytesPerBlock : 0;
  c.VolumeMaxLBA = blockSize ? maxCapacity / blockSize : 0;
  c.StripeSize = r->StripeSize;
  std::memcpy(c.Name, r->VolumeName, sizeof c.Name);
  std::memcpy(data, &c, sizeof c);
  for (uint32_t i = 0; i < n; ++i) {
    Mpi2RaidVolumeCreationMember m{};
    m.RAIDSetNum = 0;
    m.PhysDiskMap = r->VolumeType == ZolLib2RaidVolumeTypeRaid1 ? (i == 0 ? 1 : 2) : static_cast<uint8_t>(i);
    m.PhysDiskDevHandle = disks[i]->DeviceInfo.DriverDeviceInfo.InternalDevHandle;
    std::memcpy(data + sizeof c + 4 * i, &m, sizeof m);
  }
  uint8_t reply[24] = {};
  uint32_t size = length;
  status = SendRaidActionRequest(state, &ah, kMpi2RaidActionCreateVolume,
                                 r->EnablePI ? kMpi2RaidActionAdataCreatePi : 0, reply, data, &size);
  ZOL_FREE(state, data);
  if (status == QOV_STATUS_SUCCESS) {
    uint16_t firmwareHandle = 0;
    std::memcpy(&firmwareHandle, reply, sizeof firmwareHandle);
    RAID_VOLUME *v = nullptr;
    status = ZolLib2DeviceListAddRaidVolume(state, &v, &ah);
    uint32_t bus = 0xFFFFFFFFu, target = 0xFFFFFFFFu;
    if (status == QOV_STATUS_SUCCESS) {
      v->VolDevHandle = firmwareHandle;
      v->VolumeType = c.VolumeType;
      uint16_t dev = firmwareHandle;
      status = GetBusTargetDevHandle(state, &ah, &bus, &target, &dev);
      ZolLib2CreateEntryHeaderWithLun1(state, &v->Header, kZolTypeRaidVolume, a->Header.IntDeviceHandle.AdapterIndex,
                                       bus, target, 0);
    }
    ZOLLIB2_RAID_VOLUME_CONFIG config{};
    ZOLLIB2_HANDLE vh = v ? v->Header.HandleNumber : 0;
    if (status == QOV_STATUS_SUCCESS) status = GetRaidVolumeConfig(state, &vh, &config, sizeof config);
    if (status == QOV_STATUS_SUCCESS && volumeOut) *volumeOut = vh;
    for (uint32_t i = 0; i < n && status == QOV_STATUS_SUCCESS; ++i) {
      RAID_PHYS_DISK *d = nullptr;
      status = ZolLib2DeviceListAddRaidPhysDisk(state, &d, &vh);
      if (status) break;
      ZolLib2CreateEntryHeaderWithLun1(state, &d->Header, kZolTypeRaidPhysDisk, a->Header.IntDeviceHandle.AdapterIndex,
                                       disks[i]->Bus, disks[i]->TargetId, 0);
      ZOLLIB2_RAID_PHYSDISK_CONFIG &own = d->PhysDiskInfo.RaidPhysDiskConfig;
      own.DevHandle = disks[i]->DeviceInfo.DriverDeviceInfo.InternalDevHandle;
      own.PhysDiskNum = i < ZOLLIB2_MAX_PHYS_DISKS ? config.PhysDisk[i].PhysDiskNum : 0;
      own.PhysDiskMap = config.PhysDisk[i].PhysDiskMap;
      ZOLLIB2_RAID_PHYSDISK_INFO info{};
      uint32_t infoSize = sizeof info;
      // The entry needs the disk's configuration and place, not its
      // identity pages.
      status = ZolStatusBeyondIdentity(GetRaidPhysDiskInfo(state, nullptr, i, &vh, 1, &info, &infoSize),
                                       info);
      if (status) break;
      info.DriverDeviceInfo.BusNumber = info.RaidPhysDiskConfig.PhysDiskBus;
      info.DriverDeviceInfo.TargetId = info.RaidPhysDiskConfig.PhysDiskTargetId;
      d->PhysDiskInfo = info;
      d->Header.IntDeviceHandle.BusIndex = info.RaidPhysDiskConfig.PhysDiskBus;
      d->Header.IntDeviceHandle.DeviceIndex = info.RaidPhysDiskConfig.PhysDiskTargetId;
    }
  }
  ZOLTRACE(DBG_OUTPUT, "Commit RAID Volume creation: Status 0x%x", status);
  return status;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2CreateRaidVolume(PTR_ZOLLIB2_HANDLE adapter, PTR_ZOLLIB2_HANDLE volume,
                                              ZOLLIB2_RAID_CREATE_REQUEST *request) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  QOV_STATUS status = CreateRaidVolume(gPtrLibraryExtension, adapter, volume, request);
  ZOLTRACE(DBG_OUTPUT, "Status 0x%x", status);
  return status;
}
