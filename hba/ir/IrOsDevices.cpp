#include "hba/ir/IrOsDevices.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>

#include "hba/common/MptDriveMap.h"
#include "hba/ir/IrCtrlInfo.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrLdCommands.h"
#include "hba/ir/IrLdRecords.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrOs.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrRaidPages.h"
#include "hba/ir/IrScsi.h"
#include "hba/ir/IrSync.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTransport.h"
#include "qdx/QdxCtrlInfo.h"
#include "vmkuser.h"

namespace ir {
namespace {

constexpr uint32_t kMaxGptEntries = 1024;  // what a header may ask to be read
constexpr uint32_t kPartitionRecordSize = 14344;

using Uids = hba::HostUids;

hba::HostLocation locationOf(uint32_t ctrlId) {
  const CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return hba::HostLocation{false, 0, 0, 0, 0};
  return hba::HostLocation{true, ctrl->bus, ctrl->device, ctrl->function, ctrl->m_portNum};
}

[[nodiscard]] int adapterUids(uint32_t ctrlId, const char *who, Uids *out) {
  return hba::AdapterUids(IrMptLib(), locationOf(ctrlId), ctrlId, who, out);
}

using hba::FirstPath;
using hba::UidTail;

// A UID names an entry of its directory: no '/', not "." or "..".
bool safeName(const char *uid) {
  return *uid && !std::strchr(uid, '/') && std::strcmp(uid, ".") != 0 && std::strcmp(uid, "..") != 0;
}

AB_PARTITION_ENTRY_S *entryAt(AB_PARTITION_INFO_T *out, uint32_t i) {
  return reinterpret_cast<AB_PARTITION_ENTRY_S *>(reinterpret_cast<uint8_t *>(out) + sizeof *out) + i;
}

[[nodiscard]] uint32_t roomFor(uint32_t size) {
  return size >= sizeof(AB_PARTITION_INFO_T)
             ? static_cast<uint32_t>((size - sizeof(AB_PARTITION_INFO_T)) / sizeof(AB_PARTITION_ENTRY_S))
             : 0;
}

}  // namespace

[[nodiscard]] int get_vm_os_device_name_from_device_number(uint32_t ctrlId, uint32_t n, char *uid) {
  Uids u;
  if (adapterUids(ctrlId, "", &u) != 0 || u.list.empty()) return -1;
  for (size_t i = 0; i < u.list.size(); ++i) {
    int channel = 0, target = 0;
    if (!FirstPath(u.adapter, u.list[i], &channel, &target) || i != n) continue;
    const size_t len = std::strlen(u.list[i]);
    if (len > 255) {
      DebugLog("get_vm_os_device_name_from_device_number: deviceUIDs length %d is greater than 256 bytes returning",
               static_cast<int>(len));
      return -1;
    }
    std::memcpy(uid, u.list[i], len + 1);
    return 0;
  }
  return -1;
}

[[nodiscard]] uint32_t ABOsRead(int fd, void *buffer, uint32_t size) {
  if (IrOsPort().read(fd, buffer, size) < 0) {
    DebugLog("ABOsRead: read failed with errno %d", errno);
    return AB_ERR_IOCTL_FAILED;
  }
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t ProcessGPTPartition(int fd, AB_PARTITION_INFO_T *out, uint32_t size) {
  out->style = 1;
  out->count = 0;
  uint8_t header[512] = {};
  const ssize_t got = IrOsPort().read(fd, header, sizeof header);
  if (got != static_cast<ssize_t>(sizeof header)) {
    DebugLog("ProcessGPTPartition: Failed to read GPT Header");
    return AB_ERR_OS_DEVICE;
  }
  DebugHexDump("GUID Partition Table Header", header, sizeof header);
  uint32_t entries = 0, entrySize = 0;
  std::memcpy(&entries, header + 80, 4);
  std::memcpy(&entrySize, header + 84, 4);
  entries = std::min(entries, kMaxGptEntries);
  const uint32_t room = roomFor(size);
  uint32_t status = AB_SUCCESS;
  for (uint32_t s = 0; s < entries / 4; ++s) {
    uint8_t sector[512] = {};
    status = IrOsPort().read(fd, sector, sizeof sector) == static_cast<ssize_t>(sizeof sector) ? AB_SUCCESS
                                                                                             : AB_ERR_OS_DEVICE;
    if (status != AB_SUCCESS) {
      DebugLog("ProcessGPTPartition: Failed to read GPT Entry... block read #%d", s);
      continue;
    }
    for (uint32_t i = 0; i < 4; ++i) {
      // Entries are read only where a whole 128-byte entry lies in the sector.
      const uint64_t at = uint64_t{i} * entrySize;
      if (at + 128 > sizeof sector) break;
      const uint8_t *e = sector + at;
      if (e[0] == 0) continue;
      if (out->count < room) {
        AB_PARTITION_ENTRY_S *pe = entryAt(out, out->count);
        std::memset(pe, 0, sizeof *pe);
        static const uint8_t kEfiSystem[16] = {0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11,
                                               0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B};
        pe->bootable = std::memcmp(e, kEfiSystem, 16) == 0 ? 1 : 0;
        pe->type = 0xEE;
        uint64_t first = 0, last = 0;
        std::memcpy(&first, e + 32, 8);
        std::memcpy(&last, e + 40, 8);
        pe->blocks = last >= first ? last - first + 1 : 0;
        pe->sizeMiB = pe->blocks / 2048;
        std::memcpy(pe->typeGuid, e, 16);
        std::memcpy(pe->path, e + 56, 72);
      }
      ++out->count;
    }
  }
  return status;
}

[[nodiscard]] uint32_t GetPartitionInfoFunc(uint32_t ctrlId, uint32_t n, AB_PARTITION_INFO_T *out, uint32_t size) {
  DebugLog("GetPartitionInfoFunc Entry: ctrlId %d, dev_num %d", ctrlId, n);
  if (!out) {
    DebugLog("GetPartitionInfoFunc: AB_PARTITION_INFO_T passed in as NULL");
    return AB_ERR_NULL_POINTER;
  }
  if (size < sizeof(AB_PARTITION_INFO_T)) return AB_ERR_BUFFER_TOO_SMALL;
  int inConsole = 0;
  if (VmkuserCompat_InCOS(&inConsole) != VMK_OK) {
    DebugLog("\n Vmkuser status failed");
    return static_cast<uint32_t>(-1);
  }
  char uid[256] = {};
  int rc = get_vm_os_device_name_from_device_number(ctrlId, n, uid);
  if (rc != 0) {
    DebugLog("GetPartitionInfoFunc::get_vm_os_device_name_from_device_number dev_num %d failed!! rval %X\n", n, rc);
    return static_cast<uint32_t>(rc);
  }
  // The console OS names its disks through links this port cannot read:
  // only the vmkernel's own device names are served.
  if (inConsole || !safeName(uid)) {
    DebugLog("GetPartitionInfoFunc::map_deviceUID_to_device_node returned rval %d", -1);
    return AB_ERR_OS_DEVICE;
  }
  const std::string path = std::string("/dev/disks/") + uid;
  const int fd = IrOsPort().open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    DebugLog("GetPartitionInfoFunc: failed to open handle to device errno %d devname %s\n", errno, path.c_str());
    return AB_ERR_OS_DEVICE;
  }
  uint8_t sector[512] = {};
  const ssize_t got = IrOsPort().read(fd, sector, sizeof sector);
  uint32_t status;
  if (got != static_cast<ssize_t>(sizeof sector)) {
    DebugLog("GetPartitionInfoFunc: failed to read from device %s", path.c_str());
    status = AB_ERR_OS_DEVICE;
  } else if (sector[450] == 0xEE) {
    status = ProcessGPTPartition(fd, out, size);
  } else {
    status = ProcessMBRPartition(sector, out, size);
  }
  // The disk is only read: a failed close loses nothing.
  (void)IrOsPort().close(fd);
  return status;
}

namespace {

[[nodiscard]] uint32_t partitionInfo(AB_LIB_CMD_PARAM_S *rec, uint32_t n) {
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  std::memset(rec->pData, 0, rec->dataSize);
  uint32_t rc = GetPartitionInfoFunc(rec->ctrlId, n, static_cast<AB_PARTITION_INFO_T *>(rec->pData), rec->dataSize);
  if (rc != AB_SUCCESS) DebugLog("GetPartitionInfo: GetPartitionInfoFunc failed rval = 0x%x\n", rc);
  return rc;
}

}  // namespace

uint32_t GetPartitionInfo8(AB_LIB_CMD_PARAM_S *rec) { return partitionInfo(rec, rec->cmdParam[4]); }

[[nodiscard]] uint32_t GetPartitionInfo11(AB_LIB_CMD_PARAM_S *rec) {
  uint32_t n = 0;
  std::memcpy(&n, rec->cmdParam + 4, 4);
  return partitionInfo(rec, n);
}

[[nodiscard]] uint32_t GetDriveMapInfoFunc(uint32_t ctrlId, AB_OS_DRIVE_DIST_S *map) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  std::memset(map, 0, sizeof *map);
  using Drive = hba::DriveVpd;
  std::vector<Drive> drives;
  // The drives outside volumes, copied as one reader. A drive the cache
  // kept without its membership (its volume or spare pages, or what they
  // are read by, could not be read) is not known to be outside every
  // volume: it is named and not mapped, and the map fails with its status.
  // An enclosure's own device is no volume's member whatever could not be
  // read of it, and stays in.
  struct Unread {
    uint16_t deviceId;
    uint32_t status;
  };
  std::vector<Unread> membershipUnread;
  std::vector<AB_IR_PD_INFO_S> cached = UnderReadAccess([&] {
    std::vector<AB_IR_PD_INFO_S> v;
    const CABIRPDInfo &c = ctrl->pdInfo;
    for (uint32_t i = 0; i < c.m_count && i < kIrMaxPds; ++i) {
      const AB_IR_PD_INFO_S &r = c.m_irPdInfo[i];
      if (r.devHandle == 0xFFFF || r.physDiskNum != 0xFF || r.volumeTargetId != 0xFFFF) continue;
      const uint32_t status = c.m_readStatus[i];
      if (status != AB_SUCCESS && r.enclDeviceId != r.deviceId) {
        membershipUnread.push_back({r.deviceId, status});
        continue;
      }
      v.push_back(r);
    }
    return v;
  });
  uint32_t unread = AB_SUCCESS;
  for (const Unread &u : membershipUnread) {
    hba::MptLog(IrMptLib(), hba::kMptLogFail,
                "GetDriveMapInfoFunc:the volume membership of device %d could not be read: 0x%x\n",
                static_cast<int>(u.deviceId), u.status);
    if (unread == AB_SUCCESS) unread = u.status;
  }
  // A drive whose page cannot be read is no drive without an OS device: it
  // is named, the others are mapped, and the map fails with the first such
  // read's status.
  for (const AB_IR_PD_INFO_S &r : cached) {
    Drive d{};
    AB_SCSI_ADDRESS_S address{ctrlId, r.targetId, r.devHandle, 0xFF};
    if (const uint32_t read = FireSCSIInquiry(address, sizeof d.vpd, d.vpd, 0x83, false); read != AB_SUCCESS) {
      hba::MptLog(IrMptLib(), hba::kMptLogFail, "GetDriveMapInfoFunc:VPD page 0x83 of device %d could not be read: 0x%x\n",
                  static_cast<int>(r.deviceId), read);
      if (unread == AB_SUCCESS) unread = read;
      continue;
    }
    d.deviceId = r.deviceId;
    drives.push_back(d);
  }
  const uint32_t mapped = hba::MatchDriveMap(IrMptLib(), locationOf(ctrlId), ctrlId, drives, map);
  return mapped != AB_SUCCESS ? mapped : unread;
}

[[nodiscard]] uint32_t GetPDDistribution(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(AB_OS_DRIVE_DIST_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  // A map that could not be gathered is reported, never shown as a map
  // without drives.
  return GetDriveMapInfoFunc(rec->ctrlId, static_cast<AB_OS_DRIVE_DIST_S *>(rec->pData));
}

[[nodiscard]] uint32_t IsDiskBootable(uint32_t ctrlId, uint16_t deviceId, bool *bootable) {
  *bootable = false;
  auto map = std::make_unique<AB_OS_DRIVE_DIST_S>();
  // A map with a drive left out (its page unread) still answers for the
  // drives in it; a drive not in a map that failed is not known to have no
  // OS device.
  const uint32_t mapped = GetDriveMapInfoFunc(ctrlId, map.get());
  for (uint32_t i = 0; i < map->count && i < 300; ++i) {
    if (map->entry[i].id != deviceId) continue;
    std::vector<uint8_t> record(kPartitionRecordSize, 0);
    auto *info = reinterpret_cast<AB_PARTITION_INFO_T *>(record.data());
    const uint32_t read = GetPartitionInfoFunc(ctrlId, map->entry[i].index, info, kPartitionRecordSize);
    if (read != AB_SUCCESS) {
      DebugLog("IsDiskBootable: partition table of device %d could not be read: 0x%x\n", static_cast<int>(deviceId),
               read);
      return read;
    }
    const uint32_t written = std::min(info->count, roomFor(kPartitionRecordSize));
    for (uint32_t k = 0; k < written; ++k)
      if (entryAt(info, k)->bootable) *bootable = true;
    return AB_SUCCESS;
  }
  return mapped;
}

[[nodiscard]] uint32_t IsSpareAllowed(uint32_t ctrlId, const VZ_PD_INFO &info, uint32_t deviceInfo, bool *allowed) {
  *allowed = false;
  Mpi2IocPage6 ioc6{};
  uint32_t rc = GetIOCPage6(ctrlId, &ioc6);
  if (rc != AB_SUCCESS) {
    DebugLog("IsSpareAllowed: GetIOCPage6 failed rval %d\n", rc);
    return rc;
  }
  if (ioc6.MaxVolumes == 0) return AB_SUCCESS;
  RaidConfigPage active(ctrlId, kMpi2PgadForm2);
  if (active.rc != AB_SUCCESS) {
    if (active.rc == AB_ERR_NO_MEMORY) DebugLog("IsSpareAllowed: Memory alloc failed\n");
    DebugLog("IsSpareAllowed: GetRaidConfigPage failed rval %d\n", active.rc);
    return active.rc;
  }
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  std::unique_ptr<QdxCtrlInfo> ctrlInfo;
  bool passed = false;
  // A volume that cannot be read may be the one the drive would serve: when
  // no other passes, the answer is not known.
  uint32_t unread = AB_SUCCESS;
  auto keep = [&unread](uint32_t status) {
    if (unread == AB_SUCCESS) unread = status;
  };
  for (uint32_t e = 0; e < active.elements() && !passed; ++e) {
    const Mpi2RaidConfig0Element &el = active.element(e);
    if ((el.ElementFlags & kMpi2RaidConfig0ElementTypeMask) != kMpi2RaidConfig0ElementVolume) continue;
    std::vector<uint8_t> whole;
    rc = GetVolumePage0Whole(ctrlId, el.VolDevHandle, &whole);
    if (rc != AB_SUCCESS) {
      DebugLog("IsSpareAllowed: GetVolumePage0 failed rval %d\n", rc);
      keep(rc);
      continue;
    }
    const auto &v = *reinterpret_cast<const Mpi2RaidVolPage0 *>(whole.data());
    const uint64_t size = v.MaxLBA ? v.MaxLBA + 1 : 0;
    const uint32_t members = MembersOf(whole);
    if (v.VolumeType == kMpi2RaidVolTypeRaid0 || size == 0 || members == 0) continue;
    if (size > UINT64_MAX / 2 || 2 * size / members > info.coercedSize) continue;
    uint32_t bus = 0, target = 0;
    // A conversion that fails (an unknown controller) finds no member
    // below: the volume does not pass.
    (void)GetTargetIdByVolDevHandle(ctrlId, &bus, &target, v.DevHandle, 1);
    const uint8_t firstNum = v.PhysDisk[0].PhysDiskNum;
    AB_IR_PD_INFO_S member{};
    const bool found = UnderReadAccess([&] {
      const AB_IR_PD_INFO_S *m = GetPdInfoByPhysDiskNumVolume(&ctrl->pdInfo, firstNum, static_cast<uint16_t>(target));
      if (m) member = *m;
      return m != nullptr;
    });
    if (!found) continue;
    PageRead<Mpi2SasDevicePage0> dev(ctrlId, kMpi2PageTypeExtended, kMpi2ExtPageTypeSasDevice, 0,
                                     kMpi2PgadForm2 | member.devHandle);
    if (!dev.ok()) {
      DebugLog("IsSpareAllowed: GetSASDevicePage0 failed, devSel.TargetID: %d, rval: %x\n", member.targetId, dev.rc);
      keep(dev.rc);
      continue;
    }
    if (!ctrlInfo) {
      auto read = std::make_unique<QdxCtrlInfo>();
      rc = GetCtrlInfoFunc(ctrlId, read.get());
      if (rc != AB_SUCCESS) {
        DebugLog("IsSpareAllowed: GetCtrlInfoFunc failed rval %x\n", rc);
        keep(rc);
        continue;
      }
      ctrlInfo = std::move(read);
    }
    const uint8_t mix = ctrlInfo->pdMixSupport[0];
    constexpr uint32_t kProtocols = 0x680;
    if (!(mix & 0x08) && !(dev.page().DeviceInfo & deviceInfo & kProtocols)) continue;
    if (!(mix & 0x40)) {
      uint8_t memberMedia = 0;
      AB_SCSI_ADDRESS_S address{ctrlId, member.targetId, member.devHandle, member.physDiskNum};
      rc = GetPDMediaType(address, &memberMedia, true);
      if (rc != AB_SUCCESS) {
        DebugLog("IsSpareAllowed: GetPDMediaType of a member failed rval %x\n", rc);
        keep(rc);
        continue;
      }
      if (memberMedia != info.mediaType) continue;
    }
    DebugLog("IsSpareAllowed: Check if the drive can be allowed to be a Hot Spare !!!\n");
    const uint32_t driveBlock = info.userDataBlockSize ? info.userDataBlockSize : 512;
    if (driveBlock == 4096 && v.BlockSize == 4096) {
      DebugLog("IsSpareAllowed: Its a 4K drive and volume is 4K. Hot Spare creation allowed");
    } else if (driveBlock == 512 && v.BlockSize == 512) {
      DebugLog("IsSpareAllowed: Its a 512K drive and volume is 512K. Hot Spare creation allowed");
    } else {
      DebugLog("IsSpareAllowed: Hot Spare creation failed !!! PD sector mismatch");
      continue;
    }
    passed = true;
  }
  if (!passed) return unread;
  uint32_t maxSpares = 1, maxDisks = 0;
  if (IsIntegratedRaidCapable(ctrl->m_iocFactsReply)) {
    Mpi2IocPage6 limits{};
    rc = GetIOCPage6(ctrlId, &limits);
    if (rc != AB_SUCCESS) {
      DebugLog("IsSpareAllowed: GetIOCPage6() failed. rval = %d\n", rc);
      return rc;
    }
    maxSpares = limits.MaxGlobalHotSpares;
    maxDisks = limits.MaxPhysDisks;
  }
  RaidConfigPage now(ctrlId, kMpi2PgadForm2);
  if (now.rc != AB_SUCCESS) {
    DebugLog("IsSpareAllowed: GetRaidConfigPage() failed. rval = %d\n", now.rc);
    return now.rc;
  }
  const auto &pg = now.page();
  if (pg.NumHotSpares >= maxSpares || uint32_t{pg.NumHotSpares} + pg.NumPhysDisks >= maxDisks) return AB_SUCCESS;
  bool bootable = false;
  rc = IsDiskBootable(ctrlId, info.deviceId, &bootable);
  if (rc != AB_SUCCESS) {
    DebugLog("IsSpareAllowed: IsDiskBootable() failed. rval = %d\n", rc);
    return rc;
  }
  *allowed = !bootable;
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetAllLdVpd83(uint32_t ctrlId, AB_LD_WWID_LIST_S *list) {
  std::memset(list, 0, sizeof *list);
  auto lds = std::make_unique<QdxLdList>();
  // A list read in part gives the names of the volumes it holds; the
  // answer fails with its status.
  const uint32_t listed = GetLDListFunc(ctrlId, lds.get());
  if (listed != AB_SUCCESS && lds->count == 0) return listed;
  if (lds->count == 0) {
    DebugLog("GetAllLdVpd83: No config present\n");
    return AB_ERR_INVALID_PARAM;
  }
  // Every listed volume keeps its place, in the list's order. One whose
  // target id the list could not read (kIrTargetUnread), or whose handle or
  // RAID Volume Page 1 cannot be read, is marked (kLdWwidUnread) and the
  // answer fails with the first failure's status: the list's, else the
  // first volume's.
  uint32_t failed = listed;
  const uint32_t count = std::min<uint32_t>(lds->count, 256);
  for (uint32_t i = 0; i < count; ++i) {
    AB_LD_WWID_S &e = list->entry[list->count++];
    if (!LdListTargetKnown(lds->ld[i])) {
      e.targetId = kIrTargetUnread;
      e.unread = kLdWwidUnread;
      continue;
    }
    const uint8_t target = lds->ld[i].targetId;
    e.targetId = target;
    uint16_t handle = 0;
    uint32_t rc = GetVolDevHandleByTargetId(ctrlId, 1, target, &handle, 1);
    if (rc == AB_SUCCESS) {
      PageRead<Mpi2RaidVolPage1> p1(ctrlId, kMpi2PageTypeRaidVolume, 0, 1, kMpi2PgadForm1 | handle);
      rc = p1.rc;
      if (p1.ok()) {
        e.wwid = p1.page().WWID;
        DebugLog("\nVol Page 1 dump VolId %d\n", target);
        DebugHexDump("Raid Voume page 1 dump:", p1.data, sizeof(Mpi2RaidVolPage1));
        DebugLog("GetAllLdVpd83: ctrlId %d, targetId %d\n", ctrlId, target);
        continue;
      }
    }
    DebugLog("GetAllLdVpd83: the WWID of target id %d could not be read, rval 0x%x\n", static_cast<int>(target), rc);
    e.unread = kLdWwidUnread;
    if (failed == AB_SUCCESS) failed = rc;
  }
  return failed;
}

[[nodiscard]] uint32_t vmware_GetOSDriveFunc(uint32_t ctrlId, const AB_LD_WWID_LIST_S *list, AB_OS_DRIVE_DIST_S *map) {
  std::memset(map, 0, sizeof *map);
  DebugLog("vmware_GetOSDriveFunc entry");
  Uids u;
  if (adapterUids(ctrlId, "", &u) != 0) return static_cast<uint32_t>(-1);
  const uint32_t count = std::min<uint32_t>(list->count, 256);
  // A volume whose handle or RAID Volume Page 1 cannot be read keeps its
  // place in the map, marked (kOsDriveUnread, no OS device), and the map
  // fails with the first such read's status: it is no volume the OS does
  // not show yet.
  uint32_t failed = AB_SUCCESS;
  uint32_t mapped = 0;
  for (uint32_t j = 0; j < count; ++j) {
    // The volume of the entry's own target id.
    const uint8_t target = static_cast<uint8_t>(list->entry[j].targetId);
    uint16_t handle = 0;
    uint32_t rc = GetVolDevHandleByTargetId(ctrlId, 1, target, &handle, 1);
    uint64_t wwid = 0;
    if (rc == AB_SUCCESS) {
      PageRead<Mpi2RaidVolPage1> p1(ctrlId, kMpi2PageTypeRaidVolume, 0, 1, kMpi2PgadForm1 | handle);
      rc = p1.rc;
      if (p1.ok()) wwid = p1.page().WWID;
    }
    if (rc != AB_SUCCESS) {
      DebugLog("vmware_GetOSDriveFunc:GetRaidVolume Failed %d\n", rc);
      if (failed == AB_SUCCESS) failed = rc;
      if (map->count < 300) {
        AB_OS_DRIVE_ENTRY_S &e = map->entry[map->count++];
        e.id = list->entry[j].targetId;
        e.index = kOsDriveNone;
        e.channel = kOsDriveNone;
        e.target = kOsDriveNone;
        e.reserved32[0] = kOsDriveUnread;
      }
      continue;
    }
    for (size_t k = 0; k < u.list.size(); ++k) {
      uint8_t page[256] = {};
      if (VmkuserStorage_GetVPD83ForVmkernelDeviceUID(u.list[k], page, static_cast<int>(sizeof page)) != VMK_OK) {
        DebugLog("Problem gathering vpd83 info for path: %s\n", u.list[k]);
        return static_cast<uint32_t>(-1);
      }
      if ((page[5] & 0x0F) != 3 || (page[8] >> 4) != 6 || std::memcmp(page + 16, &wwid, 8) != 0) continue;
      int channel = 0, path = 0;
      if (!FirstPath(u.adapter, u.list[k], &channel, &path)) continue;
      if (map->count < 300) {
        AB_OS_DRIVE_ENTRY_S &e = map->entry[map->count++];
        e.id = list->entry[j].targetId;
        e.index = static_cast<uint32_t>(k);
        e.channel = static_cast<uint32_t>(channel);
        e.target = static_cast<uint32_t>(path);
        UidTail(u.list[k], e.name);
        ++mapped;
      }
      break;
    }
  }
  DebugLog("vmware_GetOsDriveFunc: mappedDevicesCount %d, ld count %d\n", mapped, count);
  if (failed != AB_SUCCESS) return failed;
  if (mapped != count) {
    DebugLog("vmware_GetOSDriveFunc: OS drive count less than # ld present OS drv cnt %d, num ld %d\n", mapped,
             count);
    return kIrErrOsMap;
  }
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetLDDistribution(AB_LIB_CMD_PARAM_S *rec) {
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  if (IsITController(rec->ctrlId)) return AB_ERR_INVALID_CMD;
  // The map is written whole: a smaller buffer is refused.
  if (rec->dataSize < sizeof(AB_OS_DRIVE_DIST_S)) return AB_ERR_BUFFER_TOO_SMALL;
  auto *map = static_cast<AB_OS_DRIVE_DIST_S *>(rec->pData);
  std::memset(map, 0, sizeof *map);
  auto list = std::make_unique<AB_LD_WWID_LIST_S>();
  const uint32_t listed = GetAllLdVpd83(rec->ctrlId, list.get());
  // No volume: the map is empty. Volumes that cannot be listed are no
  // empty map: the answer is the list's failure.
  if (list->count == 0) return listed == AB_ERR_INVALID_PARAM ? AB_SUCCESS : listed;
  // A list read in part maps the volumes it names; the map fails with the
  // list's status all the same.
  auto named = std::make_unique<AB_LD_WWID_LIST_S>();
  std::memset(named.get(), 0, sizeof *named);
  for (uint32_t i = 0; i < list->count && i < 256; ++i)
    if (!(list->entry[i].unread & kLdWwidUnread)) named->entry[named->count++] = list->entry[i];
  if (named->count == 0) return listed;
  uint32_t rc = vmware_GetOSDriveFunc(rec->ctrlId, named.get(), map);
  if (rc == kIrErrOsMap) {
    Sleep(1000);
    rc = vmware_GetOSDriveFunc(rec->ctrlId, named.get(), map);
  }
  return listed != AB_SUCCESS ? listed : rc;
}

}  // namespace ir
