// Device discovery: the adapter's attached end devices and the devices
// through which the host sees its volumes, with their identity; the RAID
// map joins here, and member disks leave the device list. Also the
// device-information request and rediscovery of one adapter.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "mpi2/Mpi2ConfigPages.h"
#include "qov_platform_io.h"
#include "zollib/src/ZolLib2Internal.h"

namespace {

inline constexpr uint16_t kNoHandle = 0xFFFF;
inline constexpr uint8_t kNoDiskNumber = 0xFF;
inline constexpr uint32_t kListedDevices = kMpi2SasDeviceInfoSspTarget | kMpi2SasDeviceInfoStpTarget |
                                           kMpi2SasDeviceInfoSataDevice | kMpi2SasDeviceInfoAtapiDevice |
                                           kMpi2SasDeviceInfoSep;

[[nodiscard]] QOV_STATUS readPhysDisk(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint8_t after,
                        Mpi2RaidPhysDiskPage0 *page) {
  *page = Mpi2RaidPhysDiskPage0{};
  return ZolReadPage(state, adapter, kMpi2PgadFormGetNext | after, kMpi2PageTypeRaidPhysDisk, 0, 0, page,
                     sizeof *page);
}

// Whether the disk of `pd` is the device of `devHandle` or has it as one of
// its paths (page 1). A page-1 buffer that cannot be had answers 17, a
// page that cannot be read its own status.
[[nodiscard]] QOV_STATUS diskHolds(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                   const Mpi2RaidPhysDiskPage0 &pd, uint16_t devHandle, bool *found) {
  *found = pd.DevHandle == devHandle;
  if (*found) return QOV_STATUS_SUCCESS;
  uint8_t *page = nullptr;
  uint32_t length = 0;
  const QOV_STATUS st = ZolReadPageAlloc(state, adapter, kMpi2PgadForm1 | pd.PhysDiskNum, kMpi2PageTypeRaidPhysDisk,
                                         1, 0, &page, &length);
  if (st == QOV_STATUS_NO_MEMORY) return QOV_STATUS_INSUFFICIENT_BUFFER;
  if (st) return st;
  const uint32_t head = offsetof(Mpi2RaidPhysDiskPage1, PhysicalDiskPath);
  const uint32_t room = length > head ? (length - head) / sizeof(Mpi2RaidPhysDisk1Path) : 0;
  const uint32_t paths = std::min<uint32_t>(page[offsetof(Mpi2RaidPhysDiskPage1, NumPhysDiskPaths)], room);
  for (uint32_t i = 0; i < paths && !*found; ++i) {
    uint16_t h = 0;
    std::memcpy(&h, page + head + i * sizeof(Mpi2RaidPhysDisk1Path), sizeof h);
    *found = h == devHandle;
  }
  ZOL_FREE(state, page);
  return QOV_STATUS_SUCCESS;
}

// Whether a device is a RAID member, past a walk of the disks that broke
// off after disk `after` (kNoDiskNumber: at its first page) with `walk`:
// the disks are known by number from the configurations' pages, and each
// one past `after` is read by its number. When those pages cannot be read
// either, the walk's status; a disk that cannot be read, its own.
bool isMemberPast(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint16_t devHandle, uint8_t after,
                  QOV_STATUS walk, QOV_STATUS *status) {
  // The walk's own failure is the one named when the configurations
  // cannot be read either.
  const ZOLLIB2_FAILED_READ tail = ZolTailOf(state, walk);
  ZolDiskNumbers known{};
  if (ZolConfiguredDisks(state, adapter, &known)) {
    *status = ZolAnswerUnreadTail(state, tail);
    return true;
  }
  for (uint32_t n = after == kNoDiskNumber ? 0 : after + 1u; n < kNoDiskNumber; ++n) {
    if (!known.member[n] && !known.spare[n]) continue;
    Mpi2RaidPhysDiskPage0 pd{};
    const QOV_STATUS read = ZolReadPage(state, adapter, kMpi2PgadForm1 | n, kMpi2PageTypeRaidPhysDisk, 0, 0, &pd,
                                        sizeof pd);
    if (read == QOV_STATUS_CONFIG_INVALID_PAGE) continue;
    if (read) {
      *status = read;
      return true;
    }
    bool found = false;
    const QOV_STATUS st = diskHolds(state, adapter, pd, devHandle, &found);
    if (st) {
      *status = st;
      return true;
    }
    if (found) return true;
  }
  return false;
}

// Whether a firmware device handle is a RAID member (directly or as one
// of a disk's paths). A disk page that cannot be read, or a page-1 buffer
// that cannot be had (17), answers through `status`: the device might be a
// member, and a member listed as a device would be offered for a new
// volume. A walk that breaks off goes on by number (isMemberPast).
bool isMember(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint16_t devHandle, QOV_STATUS *status) {
  uint8_t num = kNoDiskNumber;
  for (;;) {
    Mpi2RaidPhysDiskPage0 pd{};
    const QOV_STATUS read = readPhysDisk(state, adapter, num, &pd);
    if (read == QOV_STATUS_CONFIG_INVALID_PAGE) return false;
    if (read) return isMemberPast(state, adapter, devHandle, num, read, status);
    if (num != kNoDiskNumber && pd.PhysDiskNum <= num) return false;
    num = pd.PhysDiskNum;
    bool found = false;
    const QOV_STATUS st = diskHolds(state, adapter, pd, devHandle, &found);
    if (st) {
      *status = st;
      return true;
    }
    if (found) return true;
    if (num == kNoDiskNumber) return false;
  }
}

// The entry for the devices past a device walk that broke off
// (ZolUnreadTail): no host address, no firmware handle, no known kind.
// One for volumes' devices (`ofVolumes`: a volume's page or the active
// configuration unread) is marked as a volume's, of unread identity, and
// has the volume's firmware handle when it stands for one volume alone:
// its record is handed over with its marks, so that a caller that leaves
// the volumes' devices out leaves it out too.
// A device whose host address could not be asked keeps its own place the
// same way, with its firmware handle, named by the mapping that failed.
[[nodiscard]] QOV_STATUS addUnreadTail(ZOLLIB2_LIBRARY_EXTENSION *state, ADAPTER_ENTRY *a,
                                       const ZOLLIB2_FAILED_READ &tail, bool ofVolumes = false,
                                       uint16_t devHandle = kNoHandle, DEVICE_ENTRY **added = nullptr) {
  const QOV_STATUS read = tail.Status;
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  DEVICE_ENTRY *d = nullptr;
  const QOV_STATUS status = ZolLib2DeviceListAddDeviceEntry(state, &d, &ah);
  if (status) return status;
  ZolLib2CreateEntryHeaderWithLun1(state, &d->Header, kZolTypeDevice, a->Header.IntDeviceHandle.AdapterIndex,
                                   0xFFFFFFFFu, 0xFFFFFFFFu, 0);
  d->Bus = d->TargetId = 0xFFFFFFFFu;
  d->DeviceType = ZolLib2DeviceTypeUnknown;
  d->DeviceInfo.Handle = d->Header.HandleNumber;
  d->DeviceInfo.DriverDeviceInfo.InternalDevHandle = devHandle;
  d->DeviceInfo.DriverDeviceInfo.BusNumber = d->DeviceInfo.DriverDeviceInfo.TargetId = 0xFFFFFFFFu;
  if (ofVolumes) {
    d->DeviceType = ZolLib2DeviceTypeOther;
    d->DeviceInfo.SystemDeviceInfo.RaidVolumeHandle = kZolUnlinkedVolume;
    d->DeviceInfo.DriverDeviceInfo.IdentityUnread = ZOLLIB2_IDENTITY_INQUIRY_UNREAD;
  }
  d->TailUnread = tail;
  if (added) *added = d;
  ZOLTRACE(DBG_ERROR, "Device walk broke off at page address 0x%x: status 0x%x", tail.PageAddress, read);
  return QOV_STATUS_SUCCESS;
}

void markMembershipUnread(DEVICE_ENTRY *d, QOV_STATUS status) {
  ZOLTRACE(DBG_ERROR, "Membership of device 0x%x unread: 0x%x", d->DeviceInfo.DriverDeviceInfo.InternalDevHandle,
           status);
  d->MembershipUnread = status;
}

// Adds a device entry for a mapped firmware handle and reads its identity.
// A device whose identity cannot be read stays listed, incomplete: each
// request for its information reads it again and answers the failure
// while it lasts, so that no caller takes the device for absent.
[[nodiscard]] QOV_STATUS addDevice(ZOLLIB2_LIBRARY_EXTENSION *state, ADAPTER_ENTRY *a, uint32_t bus, uint32_t target,
                     uint16_t devHandle, DEVICE_ENTRY **added = nullptr) {
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  DEVICE_ENTRY *d = nullptr;
  QOV_STATUS status = ZolLib2DeviceListAddDeviceEntry(state, &d, &ah);
  if (status) return status;
  if (added) *added = d;
  ZolLib2CreateEntryHeaderWithLun1(state, &d->Header, kZolTypeDevice, a->Header.IntDeviceHandle.AdapterIndex, bus,
                                   target, 0);
  d->Bus = bus;
  d->TargetId = target;
  d->Lun = 0;
  d->DeviceInfo.Handle = d->Header.HandleNumber;
  ZOLLIB2_DRIVER_DEVICE_INFO &info = d->DeviceInfo.DriverDeviceInfo;
  info.InternalDevHandle = devHandle;
  info.BusNumber = bus;
  info.TargetId = target;
  info.lun.Lun8 = 0;
  status = GetDeviceDriverInfo(state, d, a);
  if (status == QOV_STATUS_SUCCESS) {
    d->DeviceInfoValid = 1;
    return QOV_STATUS_SUCCESS;
  }
  ZOLTRACE(DBG_INFO, "Failed to GetDeviceDriverInfo 0x%x.", status);
  d->DeviceInfoValid = 0;
  return QOV_STATUS_SUCCESS;
}

// The devices through which the host sees the active configuration's
// volumes. A configuration or volume page, or a volume's host address, that
// cannot be read leaves out the devices it concerns, the other volumes' are
// listed, and the adapter keeps the first such status (VolumeDevicesUnread).
[[nodiscard]] QOV_STATUS mapVolumeDevices(ZOLLIB2_LIBRARY_EXTENSION *state, ADAPTER_ENTRY *a) {
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  uint8_t *page = nullptr;
  uint32_t length = 0;
  QOV_STATUS status = ZolReadPageAlloc(state, &ah, kMpi2PgadForm2, kMpi2PageTypeExtended, 0,
                                       kMpi2ExtPageTypeRaidConfig, &page, &length);
  if (status == QOV_STATUS_CONFIG_INVALID_PAGE) return QOV_STATUS_SUCCESS;
  if (status) {
    a->VolumeDevicesUnread = status;
    return addUnreadTail(state, a, ZolTailOf(state, status), true);
  }
  const uint32_t head = offsetof(Mpi2RaidConfigPage0, ConfigElement);
  const uint32_t room = length > head ? (length - head) / sizeof(Mpi2RaidConfig0Element) : 0;
  const uint32_t elements =
      length > offsetof(Mpi2RaidConfigPage0, NumElements) ? std::min<uint32_t>(page[offsetof(Mpi2RaidConfigPage0, NumElements)], room) : 0;
  ZOLTRACE(DBG_INFO, "The Number of Volumes %d",
           length > offsetof(Mpi2RaidConfigPage0, NumVolumes) ? page[offsetof(Mpi2RaidConfigPage0, NumVolumes)] : 0);
  for (uint32_t i = 0; i < elements && status == QOV_STATUS_SUCCESS; ++i) {
    Mpi2RaidConfig0Element e{};
    std::memcpy(&e, page + head + i * sizeof e, sizeof e);
    if ((e.ElementFlags & kMpi2RaidConfig0ElementTypeMask) != kMpi2RaidConfig0ElementVolume) continue;
    Mpi2RaidVolPage0 v{};
    QOV_STATUS st = ZolReadPage(state, &ah, kMpi2PgadForm1 | e.VolDevHandle, kMpi2PageTypeRaidVolume, 0, 0, &v,
                                sizeof v);
    if (st == QOV_STATUS_CONFIG_INVALID_PAGE) break;
    // A volume whose page cannot be read may be one the host sees: it
    // keeps a place, unread.
    if (st) {
      if (!a->VolumeDevicesUnread) a->VolumeDevicesUnread = st;
      status = addUnreadTail(state, a, ZolTailOf(state, st), true, e.VolDevHandle);
      continue;
    }
    if (v.VolumeState == kMpi2RaidVolStateMissing || v.VolumeState == kMpi2RaidVolStateFailed) continue;
    uint32_t bus = 0xFFFFFFFFu, target = 0xFFFFFFFFu;
    uint16_t dev = e.VolDevHandle;
    bool unseen = false;
    st = MapHostAddress(state, &ah, &bus, &target, &dev, &unseen);
    if (st) {
      ZOLTRACE(DBG_INFO, "Failed to GetBusTargetDevHandle 0x%x.", st);
      // A volume the host does not see (inactive, say) is left out; one
      // whose mapping could not be asked keeps a place, unread.
      if (unseen) continue;
      if (!a->VolumeDevicesUnread) a->VolumeDevicesUnread = st;
      status = addUnreadTail(state, a, ZolHostAddressUnread(st, e.VolDevHandle), true, e.VolDevHandle);
      continue;
    }
    status = addDevice(state, a, bus, target, e.VolDevHandle);
    if (status) ZOLTRACE(DBG_ERROR, "Failure to add device 0x%x.", status);
  }
  ZOL_FREE(state, page);
  return status;
}


// Asks again whether a device whose membership could not be read is a
// member: a member answers QOV_STATUS_FAILED from then on (none of the
// devices' list), one still unread that read's status.
[[nodiscard]] QOV_STATUS settleMembership(ZOLLIB2_LIBRARY_EXTENSION *state, DEVICE_ENTRY *device,
                                          const ADAPTER_ENTRY *owner) {
  if (!device->MembershipUnread) return QOV_STATUS_SUCCESS;
  ZOLLIB2_HANDLE ah = owner->Header.HandleNumber;
  QOV_STATUS status = QOV_STATUS_SUCCESS;
  const bool member = isMember(state, &ah, device->DeviceInfo.DriverDeviceInfo.InternalDevHandle, &status);
  if (status) return device->MembershipUnread = status;
  if (member) {
    device->SettledMember = 1;
    return device->MembershipUnread = QOV_STATUS_FAILED;
  }
  device->MembershipUnread = QOV_STATUS_SUCCESS;
  return QOV_STATUS_SUCCESS;
}
}  // namespace

[[nodiscard]] QOV_STATUS ZolSettleMembership(ZOLLIB2_LIBRARY_EXTENSION *state, DEVICE_ENTRY *device,
                                             const ADAPTER_ENTRY *owner) {
  if (ZolIsUnreadTail(device->TailUnread)) return ZolAnswerUnreadTail(state, device->TailUnread);
  return settleMembership(state, device, owner);
}

[[nodiscard]] QOV_STATUS DiscoverDeviceMap(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle) {
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, adapterHandle, &a);
  if (status) return status;
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  a->VolumeDevicesUnread = QOV_STATUS_SUCCESS;
  uint16_t next = kNoHandle;
  for (;;) {
    Mpi2SasDevicePage0 p{};
    status = ZolReadPage(state, &ah, kMpi2PgadFormGetNext | next, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeSasDevice,
                         &p, sizeof p);
    if (status == QOV_STATUS_CONFIG_INVALID_PAGE) {
      status = QOV_STATUS_SUCCESS;
      break;
    }
    // The next handle would come from the page that failed: the devices
    // read so far stay listed, one entry stands for the rest, and the
    // volumes' devices are still mapped.
    if (status) {
      status = addUnreadTail(state, a, ZolTailOf(state, status));
      if (status) return status;
      break;
    }
    if (next != kNoHandle && p.DevHandle <= next) break;
    next = p.DevHandle;
    if (!(p.DeviceInfo & kListedDevices) || p.AccessStatus == kMpi2SasDevice0AccessBlocked) continue;
    // A device whose membership cannot be read keeps its place, marked
    // with that read's status; the walk goes on with the others.
    QOV_STATUS memberStatus = QOV_STATUS_SUCCESS;
    if (a->IsIRFirmware && isMember(state, &ah, p.DevHandle, &memberStatus) && !memberStatus) continue;
    uint32_t bus = 0xFFFFFFFFu, target = 0xFFFFFFFFu;
    uint16_t dev = p.DevHandle;
    bool unseen = false;
    QOV_STATUS st = MapHostAddress(state, &ah, &bus, &target, &dev, &unseen);
    if (st) {
      ZOLTRACE(DBG_INFO, "Failed to GetBusTargetDevHandle 0x%x.", st);
      // A device the host does not see is left out; one whose mapping
      // could not be asked keeps its place, named; the later ones are listed.
      if (unseen) continue;
      // Its membership, when it could not be read either, is marked on the
      // same entry: unmarked, a member would be taken for a free device.
      DEVICE_ENTRY *unmapped = nullptr;
      status = addUnreadTail(state, a, ZolHostAddressUnread(st, p.DevHandle), false, p.DevHandle, &unmapped);
      if (status) return status;
      if (memberStatus) markMembershipUnread(unmapped, memberStatus);
      continue;
    }
    DEVICE_ENTRY *added = nullptr;
    status = addDevice(state, a, bus, target, p.DevHandle, &added);
    if (status) return status;
    if (memberStatus) markMembershipUnread(added, memberStatus);
  }
  if (a->IsIRFirmware) status = mapVolumeDevices(state, a);
  return status;
}

namespace {
// The SAS device page of a device by its firmware handle: its place and SAS
// address into `info` when read.
[[nodiscard]] QOV_STATUS readDevicePlace(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                         ZOLLIB2_DRIVER_DEVICE_INFO *info) {
  Mpi2SasDevicePage0 p{};
  const QOV_STATUS status = ZolReadPage(state, adapter, kMpi2PgadForm2 | info->InternalDevHandle,
                                        kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeSasDevice, &p, sizeof p);
  if (status) return status;
  info->SASAddress = p.SASAddress;
  info->EnclosureNum = p.EnclosureHandle;
  info->SlotNum = p.Slot;
  info->ScsiPort = p.PhysicalPort;
  return QOV_STATUS_SUCCESS;
}
}  // namespace

[[nodiscard]] QOV_STATUS GetDeviceDriverInfo(ZOLLIB2_LIBRARY_EXTENSION *state, DEVICE_ENTRY *d, ADAPTER_ENTRY *a) {
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  ZOLLIB2_HANDLE h = d->Header.HandleNumber;
  ZOLLIB2_DRIVER_DEVICE_INFO &info = d->DeviceInfo.DriverDeviceInfo;
  info.IdentityUnread = 0;
  QOV_STATUS status = QOV_STATUS_SUCCESS;
  // The SAS device page's failure, the first of the record when it failed.
  ZolPagesRead address;
  if (ZolIsSasProduct(a)) {
    status = readDevicePlace(state, &ah, &info);
    if (ZolMarkAddressUnread(state, &info, status, &address)) {
      // The INQUIRY and the VPD pages go to the device by its host
      // address: only its place depends on the page.
      status = QOV_STATUS_SUCCESS;
    } else if (status == QOV_STATUS_CONFIG_INVALID_PAGE) {
      // Not a SAS device: a volume, named by its WWID.
      Mpi2RaidVolPage1 v{};
      status = ZolReadPage(state, &ah, kMpi2PgadForm1 | info.InternalDevHandle, kMpi2PageTypeRaidVolume, 1, 0, &v,
                           sizeof v);
      if (status) return status;
      info.SASAddress = v.WWID;
    } else if (status) {
      return status;
    }
  }
  ZOLLIB2_SCSI_PASSTHRU work{};
  uint8_t data[255] = {};
  status = ZolInquiry(state, &h, &work, false, 0, data);
  if (status == QOV_STATUS_SUCCESS) {
    std::memcpy(info.inquiryData, data, sizeof info.inquiryData);
    d->DeviceType = data[0] & 0x1F;
  } else if (a->SSSDiscoveryFlag && (state->DiscoveryFlags & ZOLLIB2_DISC_FLAG_PCIESSD)) {
    return ZolIdentityAnswer(state, &info, address, QOV_STATUS_SUCCESS);
  } else {
    // Without the INQUIRY data the device's kind is not known, nor the
    // steps that depend on it: zeroed data would read as a disk.
    info.IdentityUnread |= ZOLLIB2_IDENTITY_INQUIRY_UNREAD;
    if (!address.status) return status;
    // The place's read stays the record's first failure; the INQUIRY that
    // failed besides is named after it (the drive by its firmware handle).
    ZolNoteDriveReadFailed(state, ZOLLIB2_FAILED_READ_DRIVE_INQUIRY, kZolScsiInquiry, info, status);
    ZolFailedReads reads;
    reads.Add(ZolPagesFailedRead(address));
    reads.Add(state->FailedRead);
    return ZolAnswerFailedReads(state, reads);
  }
  // A serial number, identifier or medium that cannot be read leaves the
  // rest to be read; the identity is incomplete all the same.
  ZolPagesRead pages = ZolReadIdentityPages(state, &h, &work, &info);
  ZolPagesRead capacityRead;
  if (d->DeviceType == ZolLib2DeviceTypeDisk || d->DeviceType == ZolLib2DeviceTypeSmrDisk) {
    // A disk whose capacity cannot be read has no size or block length to
    // show: it is marked so, and the rest of its identity is still read.
    ZolFillIdentifier(state, &h, &work, &info, &pages);
    const QOV_STATUS capacity = ZolReadCapacity(state, &h, &work, &info);
    if (capacity) {
      info.IdentityUnread |= ZOLLIB2_IDENTITY_CAPACITY_UNREAD;
      capacityRead = ZolPagesRead{capacity, state->LastError, state->FailedRead};
      if (pages.status == QOV_STATUS_SUCCESS) pages = capacityRead;
    }
  }
  if (status == QOV_STATUS_SUCCESS) ZolFillMedium(state, &h, &work, &info, &pages);
  if (status == QOV_STATUS_SUCCESS && address.status && capacityRead.status) {
    // The place's read stays the record's first failure; the capacity that
    // failed besides has a line of its own (the drive named by its firmware
    // handle), after the place's.
    ZolFailedReads reads;
    reads.Add(ZolPagesFailedRead(address));
    reads.Add(ZolPagesFailedRead(capacityRead));
    return ZolAnswerFailedReads(state, reads);
  }
  return ZolIdentityAnswer(state, &info, address.status ? address : pages, status);
}

namespace {
// An entry for a device whose host address the driver could not be asked
// for at discovery (not the walk's tail nor the volumes'): it has its
// firmware handle.
bool hostAddressTail(const DEVICE_ENTRY &d) {
  return d.DeviceInfo.DriverDeviceInfo.InternalDevHandle != kNoHandle && d.DeviceType == ZolLib2DeviceTypeUnknown &&
         d.DeviceInfo.SystemDeviceInfo.RaidVolumeHandle == 0;
}

// Such a device as far as it is read without the host: its place and SAS
// address from the SAS device page by its handle, marked (its host address
// and all that goes through it unread), beside the mapping's failure and,
// after it, the membership's and the page's. One found a member meanwhile
// is none of the devices.
[[nodiscard]] QOV_STATUS getUnmappedDeviceInfo(ZOLLIB2_LIBRARY_EXTENSION *state, DEVICE_ENTRY *d,
                                               ADAPTER_ENTRY *owner, ZOLLIB2_DEVICE_INFO *out, int64_t size) {
  ZOLLIB2_DEVICE_INFO record = d->DeviceInfo;
  ZOLLIB2_DRIVER_DEVICE_INFO &info = record.DriverDeviceInfo;
  info.Size = sizeof info;
  info.BusNumber = info.TargetId = 0xFFFFFFFFu;
  info.IdentityUnread = ZOLLIB2_IDENTITY_HOST_ADDRESS_UNREAD | ZOLLIB2_IDENTITY_INQUIRY_UNREAD;
  ZolFailedReads reads;
  reads.Add(d->TailUnread);
  const QOV_STATUS membership = settleMembership(state, d, owner);
  if (membership && d->SettledMember) return membership;
  if (membership) {
    info.IdentityUnread |= ZOLLIB2_IDENTITY_MEMBERSHIP_UNREAD;
    reads.Add(ZolTailOf(state, membership));
  }
  if (ZolIsSasProduct(owner)) {
    ZOLLIB2_HANDLE ah = owner->Header.HandleNumber;
    const QOV_STATUS page = readDevicePlace(state, &ah, &info);
    if (page) {
      info.IdentityUnread |= ZOLLIB2_IDENTITY_ADDRESS_UNREAD;
      reads.Add(ZolTailOf(state, page));
    }
  }
  if (out) {
    const int64_t whole = sizeof(ZOLLIB2_DEVICE_INFO);
    std::memcpy(out, &record, static_cast<size_t>(size < 0 || size > whole ? whole : size));
  }
  return ZolAnswerFailedReads(state, reads);
}
}  // namespace

[[nodiscard]] QOV_STATUS FilterPhysDisks(ZOLLIB2_LIBRARY_EXTENSION *state, ADAPTER_ENTRY *a) {
  if (!a->PtrDeviceList) {
    ZOLTRACE(DBG_INFO, "No devices to Filter.");
    return QOV_STATUS_SUCCESS;
  }
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  DEVICE_ENTRY *d = a->PtrDeviceList;
  while (d) {
    DEVICE_ENTRY *following = d->PtrNext;
    if (ZolIsUnreadTail(d->TailUnread)) {
      d = following;
      continue;
    }
    uint8_t num = kNoDiskNumber;
    for (;;) {
      Mpi2RaidPhysDiskPage0 pd{};
      // The end of the disks ends the walk; a disk that cannot be read may
      // be this member, which would stay listed as a free device: the
      // device keeps its place, marked, and the others are filtered.
      const QOV_STATUS read = readPhysDisk(state, &ah, num, &pd);
      if (read == QOV_STATUS_CONFIG_INVALID_PAGE) break;
      if (read) {
        // Past a walk that broke off, the disks are read by number.
        QOV_STATUS unread = QOV_STATUS_SUCCESS;
        const bool member = isMemberPast(state, &ah, d->DeviceInfo.DriverDeviceInfo.InternalDevHandle, num, read,
                                         &unread);
        if (unread) {
          markMembershipUnread(d, unread);
        } else if (member) {
          ZOLLIB2_HANDLE h = d->Header.HandleNumber;
          // d is in the list being walked: its removal cannot miss.
          (void)ZolLib2DeviceListRemoveDeviceEntry(state, &h);
        }
        break;
      }
      if (num != kNoDiskNumber && pd.PhysDiskNum <= num) break;
      num = pd.PhysDiskNum;
      if (pd.DevHandle == d->DeviceInfo.DriverDeviceInfo.InternalDevHandle) {
        ZOLTRACE(DBG_INFO, "Found Phys Disk to Remove");
        ZOLLIB2_HANDLE h = d->Header.HandleNumber;
        // d is in the list being walked: its removal cannot miss.
        (void)ZolLib2DeviceListRemoveDeviceEntry(state, &h);
        break;
      }
      if (num == kNoDiskNumber) break;
    }
    d = following;
  }
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS DiscoverDevices(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle) {
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, adapterHandle, &a);
  if (status) return status;
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  const uint32_t flags = state->DiscoveryFlags;
  if (!(flags & ZOLLIB2_DISC_FLAG_EXCLUDE_DEVICES)) status = DiscoverDeviceMap(state, &ah);
  if (status == QOV_STATUS_SUCCESS && !(flags & ZOLLIB2_DISC_FLAG_EXCLUDE_INT_RAID)) {
    if (a->IsIRFirmware) {
      ZOLTRACE(DBG_INFO, "Discover raid map");
      status = DiscoverRaidMap(state, &ah);
      ZOLTRACE(DBG_INFO, "Discover raid map Done 0x%x", status);
    } else {
      const uint32_t location = a->Address.Location;
      ZOLTRACE(DBG_INFO,
               "Skipping IR Discovery for Adapter PCI DID=0x%x at PCI address=0x%xh:0x%xh:0x%xh:0x%xh\n",
               a->Address.DeviceId, a->Address.SegmentNumber, location >> 8, location & 0x1F, (location >> 5) & 0x7);
    }
  }
  if (status == QOV_STATUS_SUCCESS && a->IsIRFirmware) {
    status = FilterPhysDisks(state, a);
    ZOLTRACE(DBG_INFO, "Filter devices Done 0x%x", status);
  }
  // Lists built while the firmware kind was unknown (the adapter's IOC
  // facts failed) lack its RAID map if it has one: they count as broken
  // off, to be built again once the kind is known.
  a->DeviceDiscoveryStatus = status == QOV_STATUS_SUCCESS && !a->AdapterInfoValid ? QOV_STATUS_FAILED : status;
  return status;
}

[[nodiscard]] QOV_STATUS GetDeviceOSInfo(ZOLLIB2_LIBRARY_EXTENSION *state, DEVICE_ENTRY *d) {
  (void)state;
  struct stat st {};
  if (qov_lstat("/proc/scsi/scsi", &st) != 0 || S_ISLNK(st.st_mode) || !S_ISREG(st.st_mode))
    return QOV_STATUS_FAILED;
  const int fd = qov_open("/proc/scsi/scsi", O_RDONLY | O_NONBLOCK);
  if (fd < 0) return QOV_STATUS_FAILED;
  char *text = d->DeviceInfo.SystemDeviceInfo.DeviceDescription;
  const size_t room = sizeof d->DeviceInfo.SystemDeviceInfo.DeviceDescription - 1;
  ssize_t n = read(fd, text, room);
  text[n > 0 ? static_cast<size_t>(n) : 0] = '\0';
  (void)qov_close(fd);  // only read from: a failed close loses nothing
  return QOV_STATUS_SUCCESS;
}

QOV_STATUS RemoveDeviceFromOS(ZOLLIB2_LIBRARY_EXTENSION *state, DEVICE_ENTRY *device) {
  (void)state;
  (void)device;
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS GetDeviceInfo(ZOLLIB2_LIBRARY_EXTENSION *state, uint32_t index, PTR_ZOLLIB2_HANDLE adapterHandle,
                         PTR_ZOLLIB2_HANDLE device, ZOLLIB2_DEVICE_INFO *out, int64_t size) {
  // A device named by its handle is read as it is; an index walks the
  // list, which its count makes whole first.
  if (!adapterHandle) return QOV_STATUS_INVALID_HANDLE;
  uint32_t count = 0;
  QOV_STATUS status = device ? QOV_STATUS_SUCCESS : GetDeviceCount(state, adapterHandle, &count);
  if (status) return status;
  ADAPTER_ENTRY *a = nullptr;
  status = GetAdapterEntry(state, adapterHandle, &a);
  if (status) return status;
  ZOLLIB2_HANDLE h = 0;
  if (device) {
    h = *device;
  } else if (index < count) {
    const DEVICE_ENTRY *e = a->PtrDeviceList;
    for (uint32_t i = 0; e && i < index; ++i) e = e->PtrNext;
    if (!e) return QOV_STATUS_FAILED;
    h = e->Header.HandleNumber;
  } else {
    ZOLTRACE(DBG_ERROR, "Invalid handle");
    return QOV_STATUS_INVALID_HANDLE;
  }
  DEVICE_ENTRY *d = nullptr;
  ADAPTER_ENTRY *owner = nullptr;
  status = GetDeviceEntry(state, &h, &d, &owner);
  if (status) return status;
  if (ZolIsUnreadTail(d->TailUnread) && hostAddressTail(*d)) return getUnmappedDeviceInfo(state, d, owner, out, size);
  if (ZolIsUnreadTail(d->TailUnread)) {
    status = ZolAnswerUnreadTail(state, d->TailUnread);
    if (d->DeviceInfo.DriverDeviceInfo.IdentityUnread && out) {
      const int64_t whole = sizeof(ZOLLIB2_DEVICE_INFO);
      std::memcpy(out, &d->DeviceInfo, static_cast<size_t>(size < 0 || size > whole ? whole : size));
    }
    return status;
  }
  // A member is none of this list's devices. A device whose membership
  // cannot be read is read all the same and handed over marked: its state
  // is what depends on that read.
  const QOV_STATUS membership = ZolSettleMembership(state, d, owner);
  if (membership && (d->SettledMember || !d->MembershipUnread)) return membership;
  const ZOLLIB2_FAILED_READ membershipRead = ZolTailOf(state, membership);
  if (!d->DeviceInfoValid) {
    ZOLLIB2_DEVICE_INFO &info = d->DeviceInfo;
    info.Handle = h;
    info.DriverDeviceInfo.Size = sizeof info.DriverDeviceInfo;
    info.DriverDeviceInfo.BusNumber = d->Bus;
    info.DriverDeviceInfo.TargetId = d->TargetId;
    info.DriverDeviceInfo.lun.Lun8 = d->Lun;
    ZOLLIB2_HANDLE oh = owner->Header.HandleNumber;
    GetDevicePMInfo(state, &oh, d);
    status = GetDeviceDriverInfo(state, d, owner);
    if (status == QOV_STATUS_SUCCESS) {
      info.SystemDeviceInfo.Size = sizeof info.SystemDeviceInfo;
      if (d->DeviceType != ZolLib2DeviceTypeUnknown) {
        info.SystemDeviceInfo.DeviceType = d->DeviceType;
        status = GetDeviceOSInfo(state, d);
      } else {
        info.SystemDeviceInfo.DeviceType = ZolLib2DeviceTypeUnknown;
        info.SystemDeviceInfo.NoClassDevice = 1;
        std::snprintf(info.SystemDeviceInfo.DeviceDescription, sizeof info.SystemDeviceInfo.DeviceDescription, "%s",
                      "Unknown device type");
      }
    }
    if (status == QOV_STATUS_SUCCESS) d->DeviceInfoValid = 1;
  }
  // A device whose identity pages alone failed is handed over as far as it
  // was read, its marks telling what is missing.
  ZOLLIB2_DEVICE_INFO record = d->DeviceInfo;
  const bool identityAlone = status == QOV_STATUS_SUCCESS || record.DriverDeviceInfo.IdentityUnread != 0;
  if (membership) record.DriverDeviceInfo.IdentityUnread |= ZOLLIB2_IDENTITY_MEMBERSHIP_UNREAD;
  if ((status == QOV_STATUS_SUCCESS || record.DriverDeviceInfo.IdentityUnread) && out) {
    const int64_t whole = sizeof(ZOLLIB2_DEVICE_INFO);
    std::memcpy(out, &record, static_cast<size_t>(size < 0 || size > whole ? whole : size));
  }
  // The membership's own read is the one the caller names, kept as the
  // last request's past the identity's reads: what the device is depends
  // on it, and a member the host does not see refuses its INQUIRY, so an
  // identity that failed too may be no fault of its own (its marks stay).
  if (identityAlone && membership) {
    ZolFailedReads reads;
    reads.Add(membershipRead);
    // A place that could not be read is no command the device refused:
    // its read is named after the membership's.
    if (status && (record.DriverDeviceInfo.IdentityUnread & ZOLLIB2_IDENTITY_ADDRESS_UNREAD)) {
      const ZolFailedReads place = ZolFailedReadsOf(state, status);
      for (uint32_t i = 0; i < place.count; ++i) reads.Add(place.read[i]);
    }
    status = ZolAnswerFailedReads(state, reads);
  }
  return status;
}

[[nodiscard]] QOV_STATUS GetDeviceAssociatedToVolume(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE volume,
                                       DEVICE_ENTRY **out) {
  if (!volume) return QOV_STATUS_INVALID_HANDLE;
  RAID_VOLUME *v = nullptr;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetRaidVolumeEntry(state, volume, &v, &a);
  if (status) return status;
  *out = nullptr;
  ZOLLIB2_HANDLE ah = a->Header.HandleNumber;
  for (DEVICE_ENTRY *d = a->PtrDeviceList; d; d = d->PtrNext) {
    // The device map adds no volume's device of its own, and the volumes'
    // devices are mapped apart from the walk that may have broken off.
    if (d->MembershipUnread || ZolIsUnreadTail(d->TailUnread)) continue;
    if (!d->DeviceInfoValid) {
      ZOLLIB2_HANDLE h = d->Header.HandleNumber;
      // The volume a device stands for is known without its identity.
      status = ZolStatusBeyondIdentity(GetDeviceInfo(state, 0, &ah, &h, nullptr, 0), d->DeviceInfo.DriverDeviceInfo);
      if (status) return status;
    }
    if (d->DeviceInfo.SystemDeviceInfo.RaidVolumeHandle == *volume) {
      *out = d;
      return QOV_STATUS_SUCCESS;
    }
  }
  // The volume's device may be one discovery could not list: the active
  // configuration unread, or a volume's page or host address. The read that
  // left it out is the answer, so that it is named: this volume's own, else
  // the first.
  if (!a->VolumeDevicesUnread) return QOV_STATUS_SUCCESS;
  const DEVICE_ENTRY *unread = nullptr;
  for (const DEVICE_ENTRY *d = a->PtrDeviceList; d; d = d->PtrNext) {
    if (!ZolIsUnreadTail(d->TailUnread) || d->DeviceInfo.SystemDeviceInfo.RaidVolumeHandle != kZolUnlinkedVolume)
      continue;
    const uint16_t h = d->DeviceInfo.DriverDeviceInfo.InternalDevHandle;
    if (h == kNoHandle || h == v->VolDevHandle) return ZolAnswerUnreadTail(state, d->TailUnread);
    if (!unread) unread = d;
  }
  return unread ? ZolAnswerUnreadTail(state, unread->TailUnread) : a->VolumeDevicesUnread;
}

[[nodiscard]] QOV_STATUS ReDiscoverDevices(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter) {
  QOV_STATUS status = CleanAdapterDeviceLists(state, adapter);
  if (status) {
    ADAPTER_ENTRY *a = nullptr;
    if (GetAdapterEntry(state, adapter, &a) == QOV_STATUS_SUCCESS) a->DeviceDiscoveryStatus = status;
    return status;
  }
  return DiscoverDevices(state, adapter);
}

// ---- public forms ----

extern "C" [[nodiscard]] QOV_STATUS ZolLib2GetDeviceInfo(uint32_t index, PTR_ZOLLIB2_HANDLE adapter, PTR_ZOLLIB2_HANDLE handle,
                                           ZOLLIB2_DEVICE_INFO *info, uint32_t *size) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  ZOLLIB2_LIBRARY_EXTENSION *state = gPtrLibraryExtension;
  ZOLLIB2_DEVICE_INFO record{};
  QOV_STATUS status = GetDeviceInfo(state, index, adapter, nullptr, &record, sizeof record);
  if (status && !record.DriverDeviceInfo.IdentityUnread) return status;
  if (handle) *handle = record.Handle;
  if (info && size) std::memcpy(info, &record, std::min<uint32_t>(*size, sizeof record));
  return status;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2ReDiscoverDevices(PTR_ZOLLIB2_HANDLE adapter) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  return ReDiscoverDevices(gPtrLibraryExtension, adapter);
}
