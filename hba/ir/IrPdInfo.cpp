#include "hba/ir/IrPdInfo.h"

#include <cstdlib>
#include <cstring>

#include "hba/ir/IrCtrlInfo.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrLdCommands.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrOsDevices.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrRaidPages.h"
#include "hba/ir/IrScsi.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTopology.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Messages.h"

namespace ir {
namespace {

constexpr uint16_t kPdUnconfiguredGood = 0, kPdHotSpare = 2, kPdOffline = 16, kPdFailed = 17, kPdRebuild = 20,
                   kPdOnline = 24;
constexpr uint32_t kAllowMakeOnline = 1u << 0, kAllowMakeOffline = 1u << 1, kAllowMakeSpare = 1u << 5,
                   kAllowRemoveSpare = 1u << 6,
                   kAllowReplaceMissing = 1u << 9, kAllowLocate = 1u << 11, kAllowNoVolumes = 1u << 13,
                   kAllowVolumeNotUsable = 1u << 16;

template <class T>
using Read = PageRead<T>;


uint8_t linkSpeedOf(uint8_t rate) { return rate >= 8 && rate <= 11 ? static_cast<uint8_t>(rate - 7) : 0; }

// A read of the record that failed: noted in `reads` when the caller keeps
// the drive's failed reads (the values resting on it left 0, not known,
// and the record goes on: AB_SUCCESS); else the record fails with it.
// The drive's reads the caller keeps apart, null when it keeps none.
AB_DRIVE_READS *keptReads(PdInfoReads *reads) { return reads != nullptr && reads->keepDrive ? &reads->drive : nullptr; }

[[nodiscard]] uint32_t failedRead(PdInfoReads *reads, uint8_t page, uint16_t values, uint32_t rc) {
  if (reads == nullptr || !reads->keepDrive) return rc;
  reads->drive.fail(page, values, rc);
  return AB_SUCCESS;
}

// The drive's link speed (0: not known to the PHY), or the status of the
// page that could not be read: an unread speed is no speed "Unknown".
// `*page` is the page read.
[[nodiscard]] uint32_t linkSpeed(uint32_t ctrlId, const Mpi2SasDevicePage0 &d, uint8_t *speed, uint8_t *page) {
  *speed = 0;
  if (d.EnclosureHandle == 1) {
    *page = AB_DRIVE_PAGE_SAS_PHY;
    Read<Mpi2SasPhyPage0> phy(ctrlId, kMpi2PageTypeExtended, kMpi2ExtPageTypeSasPhy, 0, d.PhyNum);
    if (!phy.ok()) {
      DebugLog("GetPDInfoFunc: GetSasPhyPage0 failed rval %x\n", phy.rc);
      return phy.rc != AB_SUCCESS ? phy.rc : AB_ERR_INVALID_PARAM;
    }
    *speed = linkSpeedOf(phy.page().NegotiatedLinkRate & 0x0F);
    return AB_SUCCESS;
  }
  *page = AB_DRIVE_PAGE_SAS_EXPANDER;
  Read<Mpi2SasExpanderPage1> exp(ctrlId, kMpi2PageTypeExtended, kMpi2ExtPageTypeSasExpander, 1,
                                 kMpi2PgadForm1 | static_cast<uint32_t>(d.PhyNum) << 16 | d.ParentDevHandle);
  if (!exp.ok()) {
    DebugLog("GetPDInfoFunc: GetSasExpanderPage1 failed rval %x\n", exp.rc);
    return exp.rc != AB_SUCCESS ? exp.rc : AB_ERR_INVALID_PARAM;
  }
  if (exp.page().AttachedDevHandle == d.DevHandle) *speed = linkSpeedOf(exp.page().NegotiatedLinkRate >> 4);
  return AB_SUCCESS;
}

// COMPATIBILITY_CHECK reporting the drive's own attributes.
[[nodiscard]] uint32_t driveAttributes(uint32_t ctrlId, uint16_t handle, uint8_t physDiskNum, Mpi2RaidCompatibilityResult *out) {
  Mpi2RaidCompatibilityInput in{};
  in.SourceDevHandle = handle;
  in.Flags = kMpi2RaidCompatReportSourceInfo;
  return CompatibilityCheck(ctrlId, handle, physDiskNum, in, out);
}

}  // namespace

uint16_t MapPhysDiskStateToPdState(uint8_t state, uint8_t offlineReason) {
  switch (state) {
    case kMpi2PhysDiskStateNotCompatible: return kPdFailed;
    case kMpi2PhysDiskStateOffline:
      return offlineReason == kMpi2PhysDiskOfflineMissing || offlineReason == kMpi2PhysDiskOfflineFailed ||
                     offlineReason == kMpi2PhysDiskOfflineFailedRequested
                 ? kPdFailed
                 : kPdOffline;
    case kMpi2PhysDiskStateOnline:
    case kMpi2PhysDiskStateOptimal: return kPdOnline;
    case kMpi2PhysDiskStateHotSpare: return kPdHotSpare;
    case kMpi2PhysDiskStateDegraded:
    case kMpi2PhysDiskStateRebuilding: return kPdRebuild;
    default: return kPdUnconfiguredGood;
  }
}

[[nodiscard]] uint32_t IsPdHSP(uint32_t ctrlId, uint16_t deviceId, uint16_t *out) {
  *out = 0xFF;
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  const AB_IR_PD_INFO_S *pd = GetPdInfoByDeviceId(&ctrl->pdInfo, deviceId);
  if (!pd) return AB_ERR_INVALID_PARAM;
  return IsPdHSPByTargetId(ctrlId, pd->targetId, out);
}

[[nodiscard]] uint32_t GetPDInfoFunc(uint32_t ctrlId, uint16_t deviceId, VZ_PD_INFO *info, PdInfoReads *reads) {
  DebugLog("GetPDInfoFunc: Start GetPDInfoFunc");
  if (reads) {
    const bool keepDrive = reads->keepDrive;
    *reads = PdInfoReads{};
    reads->keepDrive = keepDrive;
  }
  std::memset(info, 0, sizeof *info);
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  // A drive the cache keeps unread is not described from what was read of
  // it; but one whose membership alone it could not read is, as one whose
  // membership cannot be read here (below).
  const uint32_t cachedMembership = GetPdMembershipReadStatus(&ctrl->pdInfo, deviceId);
  if (const uint32_t unread = GetPdReadStatus(&ctrl->pdInfo, deviceId);
      unread != cachedMembership || (unread != AB_SUCCESS && PdKeptUnread(&ctrl->pdInfo, deviceId)))
    return unread;
  const AB_IR_PD_INFO_S *found = GetPdInfoByDeviceId(&ctrl->pdInfo, deviceId);
  if (!found) return kIrErrNoSuchDevice;
  const AB_IR_PD_INFO_S pd = *found;  // the cache may be rebuilt meanwhile
  info->deviceId = deviceId;
  const bool raid = !IsITController(ctrlId);

  // Configuration kind: 1 member of an active volume or spare, 2 of an
  // inactive (foreign) one, 0 none.
  AB_PD_VOL_INFO_T vol{};
  // A disk whose volume cannot be read is not shown as a free one (its
  // state would read unconfigured and invite a new volume on it).
  // When the caller keeps the drive's reads, the rest of the record is
  // still read (addressed as a drive outside volumes) with its state and
  // what rests on its membership marked not known.
  const uint32_t volRc = cachedMembership != AB_SUCCESS ? cachedMembership : IsPdInVol(ctrlId, pd.devHandle, &vol);
  const bool membershipRead = volRc == AB_SUCCESS;
  if (!membershipRead) {
    DebugLog("GetPDInfoFunc: GetPDVolumeInfo failed, deviceId %d, rval %x\n", deviceId, volRc);
    const uint32_t rc = failedRead(reads, 0, AB_DRIVE_UNREAD_MEMBERSHIP, volRc);
    if (rc != AB_SUCCESS) return rc;
  }
  uint32_t kind = membershipRead ? vol.configKind : 0;
  bool spare = false;
  Mpi2RaidPhysDiskPage0 disk{};
  uint8_t physDiskNum = 0xFF;
  if (!membershipRead) {
    // Neither a member nor a spare can be told apart from a free drive.
  } else if (kind) {
    disk = vol.physDiskPage0;
    physDiskNum = disk.PhysDiskNum;
  } else {
    uint16_t number = 0xFF;
    // A hot spare whose pages cannot be read is no more a free drive than
    // such a member: the information fails with the read's status.
    const uint32_t spareRc = IsPdHSP(ctrlId, deviceId, &number);
    if (spareRc == 1) {
      spare = true;
      physDiskNum = static_cast<uint8_t>(number);
      Read<Mpi2RaidPhysDiskPage0> p(ctrlId, kMpi2PageTypeRaidPhysDisk, 0, 0, kMpi2PgadForm1 | physDiskNum);
      if (!p.ok()) {
        DebugLog("GetPDInfoFunc: RaidPhysDiskPage0 of the hot spare failed, deviceId %d, rval %x\n", deviceId, p.rc);
        return p.rc;
      }
      disk = p.page();
      kind = (disk.PhysDiskStatusFlags & kMpi2PhysDiskFlagsInactiveVolume) ? 2 : 1;
    } else if (spareRc != AB_SUCCESS) {
      DebugLog("GetPDInfoFunc: IsPdHSP failed, deviceId %d, rval %x\n", deviceId, spareRc);
      return spareRc;
    } else if (raid) {
      Read<Mpi2RaidPhysDiskPage0> p(ctrlId, kMpi2PageTypeRaidPhysDisk, 0, 0, kMpi2PgadForm2 | pd.devHandle);
      if (p.ok()) disk = p.page();
    }
  }
  const bool byNumber = kind != 0;
  const AB_SCSI_ADDRESS_S address{ctrlId, pd.targetId, pd.devHandle, physDiskNum};
  const bool isDisk = pd.deviceType == 0;
  // A drive the cache holds without its device type: the reads a type
  // decides (its sizes) are not asked and what rests on it is not known;
  // unless the caller keeps the drive's reads apart, the record fails with
  // that INQUIRY's status.
  const uint32_t typeRead = GetPdTypeReadStatus(&ctrl->pdInfo, deviceId);
  if (typeRead != AB_SUCCESS) {
    if (reads == nullptr || !reads->keepDrive) return typeRead;
    reads->drive.typeUnread(typeRead);
  }

  if (isDisk) {
    Mpi2IocPage6 ioc6{};
    // Whether the adapter takes 4K-sector drives decides how the block
    // size is read: a page that cannot be read is no "it does not", and
    // the block size is not known.
    const uint32_t ioc6Read = raid ? GetIOCPage6(ctrlId, &ioc6) : static_cast<uint32_t>(AB_SUCCESS);
    if (ioc6Read != AB_SUCCESS) {
      DebugLog("GetPdInfoFunc: GetIOCPage6 failed : 0x%x!!!\n", ioc6Read);
      AB_NoteDriveRead(keptReads(reads), AB_DRIVE_UNREAD_SECTOR_SUPPORT | AB_DRIVE_UNREAD_BLOCK_SIZE, ioc6Read);
    } else if (raid && (ioc6.CapabilitiesFlags & kMpi2IocPage6Cap4kSectors)) {
      DebugLog("GetPdInfoFunc: RAID Compatibility Action Entry!!!\n");
      Mpi2RaidCompatibilityResult attr{};
      uint32_t rc = driveAttributes(ctrlId, pd.devHandle, physDiskNum, &attr);
      if (rc != AB_SUCCESS) {
        DebugLog("GetPdInfoFunc: RAID Compatibility Action Failed : 0x%x!!!\n", rc);
        return rc;
      }
      DebugLog("GetPdInfoFunc: RAID Compatibility Action Success!!!\n");
      if (attr.GenericAttributes & kMpi2RaidCompatGen4kSector) {
        info->userDataBlockSize = 4096;
        DebugLog("GetPdInfoFunc: PD is 4K Supported, %d\n", 4096);
      } else {
        info->userDataBlockSize = 512;
        DebugLog("GetPdInfoFunc: PD is 512 Supported, %x\n", 512);
      }
    } else {
      uint16_t size = 0;
      uint32_t rc = GetBlockSizeUsingReadCapacity(address, &size, byNumber);
      if (rc != AB_SUCCESS) {
        DebugLog("GetPdInfoFunc: GetBlockSizeUsingReadCapacity Failed !!!%d ", rc);
        rc = failedRead(reads, AB_DRIVE_PAGE_CAPACITY, AB_DRIVE_UNREAD_BLOCK_SIZE, rc);
        if (rc != AB_SUCCESS) return rc;
      } else {
        info->userDataBlockSize = size;
      }
    }
  } else {
    DebugLog("GetPdInfoFunc: This is not a hard disk. Getting various sizes does not make sense");
  }

  uint16_t state = kPdUnconfiguredGood;
  if (kind == 1) {
    if (spare && (disk.PhysDiskState == kMpi2PhysDiskStateOnline || disk.PhysDiskState == kMpi2PhysDiskStateOptimal))
      state = kPdHotSpare;
    else
      state = MapPhysDiskStateToPdState(disk.PhysDiskState, disk.OfflineReason);
  }
  info->firmwareState = state;
  DebugLog("GetPDInfoFunc: AB_PD_State = 0x%X\n", state);

  // The drive's answers give its model, vendor, names, size and medium: a
  // record without one of them is not shown with zeros in its stead (its
  // values marked not known when the caller keeps them, else it fails).
  uint32_t rc = FireSCSIInquiry(address, sizeof info->inquiryData, info->inquiryData, 0, byNumber);
  if (rc != AB_SUCCESS) {
    DebugLog("GetPDInfoFunc: FireSCSIInquiry failed!! pageCode 0, deviceId %d, rval %x\n", deviceId, rc);
    // Nothing half-read is kept; the type it would give is the cache's.
    std::memset(info->inquiryData, 0, sizeof info->inquiryData);
    info->inquiryData[0] = pd.deviceType == hba::kScsiTypeNotKnown ? 0 : pd.deviceType;
    rc = failedRead(reads, AB_DRIVE_PAGE_INQUIRY, AB_DRIVE_UNREAD_INQUIRY, rc);
    if (rc != AB_SUCCESS) return rc;
  }
  rc = FireSCSIInquiry(address, sizeof info->deviceIdentification, info->deviceIdentification, 0x83, byNumber);
  if (rc != AB_SUCCESS) {
    DebugLog("GetPDInfoFunc: FireSCSIInquiry failed!! pageCode 0x%x, deviceId %d, rval %x\n", 0x83, deviceId, rc);
    std::memset(info->deviceIdentification, 0, sizeof info->deviceIdentification);
    rc = failedRead(reads, AB_DRIVE_PAGE_IDENTIFICATION, AB_DRIVE_UNREAD_NAME, rc);
    if (rc != AB_SUCCESS) return rc;
  }
  info->progressArea[32] = static_cast<uint8_t>(vol.badBlockTableFull);  // byte 292
  info->notCertified = (disk.PhysDiskStatusFlags & kMpi2PhysDiskFlagsNotCertified) ? 1 : 0;

  // The drive's place comes from the cache, which holds it whatever its
  // pages answer now; its link and interface rest on its device page.
  Read<Mpi2SasDevicePage0> dev(ctrlId, kMpi2PageTypeExtended, kMpi2ExtPageTypeSasDevice, 0,
                               kMpi2PgadForm2 | pd.devHandle);
  const bool devRead = dev.ok();
  if (!devRead) {
    DebugLog("GetPDInfoFunc: GetSASDevicePage0 failed, devSel.TargetID: %d, rval %x\n", pd.targetId, dev.rc);
    rc = failedRead(reads, AB_DRIVE_PAGE_SAS_DEVICE, AB_DRIVE_UNREAD_LINK | AB_DRIVE_UNREAD_INTERFACE,
                    dev.rc != AB_SUCCESS ? dev.rc : AB_ERR_INVALID_PARAM);
    if (rc != AB_SUCCESS) return rc;
  } else {
    uint8_t page = 0;
    rc = linkSpeed(ctrlId, dev.page(), &info->linkSpeed, &page);
    if (rc != AB_SUCCESS) {
      rc = failedRead(reads, page, AB_DRIVE_UNREAD_LINK, rc);
      if (rc != AB_SUCCESS) return rc;
    }
  }
  info->enclosureDeviceId = pd.enclDeviceId;
  info->enclosureIndex = pd.enclIndex;
  info->slotNumber = pd.slot;
  info->mediaErrorCount = 0;
  info->scsiDeviceType = typeRead != AB_SUCCESS ? hba::kScsiTypeNotKnown : static_cast<uint8_t>(info->inquiryData[0] & 0x1F);
  // The ports come from the topology: one that cannot be walked leaves
  // them unknown, which is no port 0.
  rc = GetConnectedPortBitmap(ctrlId, deviceId, &info->connectedPorts);
  if (rc != AB_SUCCESS) {
    DebugLog("GetPDInfoFunc: GetConnectedPortBitmap failed, rval %x\n", rc);
    info->connectedPorts = 0;
    rc = failedRead(reads, AB_DRIVE_PAGE_PORTS, AB_DRIVE_UNREAD_PORTS, rc);
    if (rc != AB_SUCCESS) return rc;
  }

  // Only a disk is a volume's member or spare: one whose type was not read
  // keeps what its RAID pages say of it.
  if (isDisk || typeRead != AB_SUCCESS) {
    if (kind != 0 && !spare) info->ddfFlags |= 0x02;
    if (spare) info->ddfFlags |= 0x04;
    if (kind == 2) info->ddfFlags |= 0x10;
  }
  const uint32_t deviceInfo = devRead ? dev.page().DeviceInfo : 0;
  if (deviceInfo & (kMpi2SasDeviceInfoSataDevice | kMpi2SasDeviceInfoStpTarget))
    info->ddfInterface = 0x30;
  else if (deviceInfo & kMpi2SasDeviceInfoSspTarget)
    info->ddfInterface = 0x20;

  if (isDisk) {
    if (!raid) {
      uint64_t last = 0;
      rc = FireReadCapacity(address, &last, byNumber);
      if (rc != AB_SUCCESS) {
        DebugLog("GetPDInfoFunc: FireReadCapacity failed, deviceId %d, rval %x\n", deviceId, rc);
        rc = failedRead(reads, AB_DRIVE_PAGE_CAPACITY, AB_DRIVE_UNREAD_SIZE, rc);
        if (rc != AB_SUCCESS) return rc;
      } else {
        info->rawSize = info->nonCoercedSize = info->coercedSize = last;
      }
    } else {
      Read<Mpi2RaidPhysDiskPage0> p(ctrlId, kMpi2PageTypeRaidPhysDisk, 0, 0,
                                    byNumber ? kMpi2PgadForm1 | physDiskNum : kMpi2PgadForm2 | pd.devHandle);
      if (p.ok()) {
        info->coercedSize = p.page().CoercedMaxLBA;
        info->nonCoercedSize = p.page().HostMaxLBA;
        info->rawSize = p.page().DeviceMaxLBA;
      }
    }
  }
  info->pathCount = pd.sasAddressCount;
  info->pathFlags = pd.pathBits & 0x0F;
  info->sasAddress[0] = pd.sasAddress[0];
  info->sasAddress[1] = pd.sasAddress[1];
  // The paths of a member or spare whose page of them the cache could not
  // read are not known: no path is shown broken in their stead.
  if (const uint32_t paths = GetPdPathsReadStatus(&ctrl->pdInfo, deviceId); paths != AB_SUCCESS) {
    DebugLog("GetPDInfoFunc: the paths of deviceId %d could not be read, rval %x\n", deviceId, paths);
    info->pathFlags = 0;
    rc = failedRead(reads, 0, AB_DRIVE_UNREAD_PATHS, paths);
    if (rc != AB_SUCCESS) return rc;
  }

  // A progress that cannot be read is not shown as none.
  if (raid && state != kPdFailed) {
    const uint32_t progress = GetPDProgressFunc(ctrlId, deviceId, info->progressArea, nullptr);
    if (progress != AB_SUCCESS) {
      DebugLog("GetPDInfoFunc: GetPDProgressFunc failed, deviceId %d, rval %x\n", deviceId, progress);
      return progress;
    }
  }

  uint32_t allowed = 0;
  // A foreign drive gets only the volume's own bits: its answer ends before
  // the member and locate bits.
  const bool foreign = raid && (info->ddfFlags & 0x10);
  if (pd.volumeTargetId != 0xFFFF) {
    // The volume's bits rest on its page: one not read is no "not allowed",
    // its status is kept apart and the rest of the record is still read.
    uint16_t handle = 0;
    uint32_t volRead = GetVolDevHandleByTargetId(ctrlId, 1, pd.volumeTargetId, &handle, 1);
    if (volRead == AB_SUCCESS) {
      Read<Mpi2RaidVolPage0> v(ctrlId, kMpi2PageTypeRaidVolume, 0, 0, kMpi2PgadForm1 | handle);
      volRead = v.rc;
      if (v.ok()) {
        const Mpi2RaidVolPage0 &vp = v.page();
        if ((vp.VolumeState != kMpi2RaidVolStateDegraded && vp.VolumeState != kMpi2RaidVolStateOptimal) ||
            (vp.VolumeStatusFlags & (kMpi2RaidVolFlagsInactive | kMpi2RaidVolFlagsQuiesced)))
          allowed |= kAllowVolumeNotUsable;
        if (foreign && (vp.InactiveStatus & 0x05)) {
          allowed |= kAllowNoVolumes;
          DebugLog("GetPdInfoFunc: Drive with deviceId %d and targetId %d has volume with targetId %d that is not "
                   "importable since it has invalid metadata: VolumeStatusFlags: %d",
                   deviceId, pd.targetId, pd.volumeTargetId, vp.VolumeStatusFlags);
        }
        const bool member = raid && !foreign && (info->ddfFlags & 0x02);
        if (member && state == kPdOffline && vp.VolumeState == kMpi2RaidVolStateDegraded)
          allowed |= kAllowMakeOnline | kAllowReplaceMissing;
        if (member && vp.VolumeType != kMpi2RaidVolTypeRaid0 && vp.VolumeState == kMpi2RaidVolStateOptimal)
          allowed |= kAllowMakeOffline;
      }
    }
    if (volRead != AB_SUCCESS)
      DebugLog("GetPDInfoFunc: RaidVolumePage0 of the drive's volume failed, deviceId %d, rval %x\n", deviceId,
               volRead);
    if (reads) reads->volume = volRead;
  }
  if (!raid) allowed |= kAllowNoVolumes;
  const bool locatable = (pd.enclosureManagement != 0 && pd.enclDeviceId != 0xFFFF) || pd.enclosureManagement == 2;
  if (locatable && !foreign) allowed |= kAllowLocate;
  info->allowedOps = allowed;
  info->linkedEnclosureDeviceId = pd.partnerEnclDeviceId;
  if (foreign) {
    DebugLog("GetPDInfoFunc: End GetPDInfoFunc");
    return AB_SUCCESS;  // a foreign drive stops here
  }

  rc = GetPDMediaType(address, &info->mediaType, byNumber);
  if (rc != AB_SUCCESS) {
    DebugLog("GetPDInfoFunc: GetPDMediaType failed, deviceId %d, rval %x\n", deviceId, rc);
    info->mediaType = 0;
    rc = failedRead(reads, AB_DRIVE_PAGE_MEDIUM, AB_DRIVE_UNREAD_MEDIUM, rc);
    if (rc != AB_SUCCESS) return rc;
  }
  if (raid && kind == 0 && membershipRead && reads) {
    // A permission that cannot be found is no refusal: its status is kept
    // apart, the rest of the record is still read.
    // It rests on the device page too: one not read is its status.
    bool spare = false;
    reads->spare = devRead ? IsSpareAllowed(ctrlId, *info, deviceInfo, &spare)
                           : (dev.rc != AB_SUCCESS ? dev.rc : static_cast<uint32_t>(AB_ERR_INVALID_PARAM));
    if (reads->spare != AB_SUCCESS)
      DebugLog("GetPDInfoFunc: whether device %d may become a hot spare could not be read, rval %x\n", deviceId,
               reads->spare);
    if (spare) info->allowedOps |= kAllowMakeSpare;
  }
  if (raid && spare) info->allowedOps |= kAllowRemoveSpare;

  Read<Mpi2ManufacturingPage10> man10(ctrlId, kMpi2PageTypeManufacturing, 0, 10, 0);
  if (man10.rc == AB_ERR_NO_MEMORY) {
    DebugLog("GetPdInfoFunc: Memory alloc pMnfPage10 failed\n");
    return AB_ERR_NO_MEMORY;
  }
  const uint8_t *m10 = static_cast<const uint8_t *>(man10.data);
  // The PI bits rest on the page and on the drive's RAID compatibility
  // answer: one that cannot be read is no "not PI capable" (the bits are
  // left clear, not known).
  if (!man10.ok()) {
    DebugLog("GetPdInfoFunc: GetManufacturingPage10 failed : 0x%x!!!\n", man10.rc);
    info->properties &= 0xE0;
    AB_NoteDriveRead(keptReads(reads), AB_DRIVE_UNREAD_PROTECTION,
                     man10.rc != AB_SUCCESS ? man10.rc : static_cast<uint32_t>(AB_ERR_INVALID_PARAM));
  } else if (m10[4] == 0) {
    DebugLog("GetPdInfoFunc: OEM identifier not found.\n");
    info->properties &= 0xE0;
  } else if (m10[13] & 1) {
    Mpi2RaidCompatibilityResult attr{};
    const uint32_t attrRead = driveAttributes(ctrlId, pd.devHandle, physDiskNum, &attr);
    if (attrRead != AB_SUCCESS) {
      DebugLog("GetPdInfoFunc: RAID Compatibility Action Failed : 0x%x!!!\n", attrRead);
      info->properties &= 0xE0;
      AB_NoteDriveRead(keptReads(reads), AB_DRIVE_UNREAD_PROTECTION, attrRead);
    } else if (attr.OEMSpecificAttributes & kMpi2RaidCompatOemPiSupported) {
      info->properties = static_cast<uint8_t>((info->properties & 0xF8) | 0x1A);
      if (attr.OEMSpecificAttributes & kMpi2RaidCompatOemPiEnabled)
        DebugLog("GetPdInfoFunc: PD is PI Enabled, %d\n", 1);
      else
        DebugLog("GetPdInfoFunc: PD is PI Disabled, %d\n", 0);
    } else {
      info->properties &= 0xE0;
      DebugLog("GetPdInfoFunc: PD is not PI Supported, %d\n", 0);
    }
  }
  // A physical sector size that cannot be read is no "as the logical".
  if (isDisk) {
    rc = GetEmulatedBlockSizeUsingReadCap16(address, &info->physicalSectorExponent, byNumber);
    if (rc != AB_SUCCESS) {
      DebugLog("GetPdInfoFunc: GetEmulatedBlockSizeUsingReadCap16 Failed !!!%d ", 1);
      info->physicalSectorExponent = 0;
      AB_NoteDriveRead(keptReads(reads), AB_DRIVE_UNREAD_PHYSICAL_SECTOR, rc);
    }
  }
  Read<Mpi2SasEnclosurePage0> encl(ctrlId, kMpi2PageTypeExtended, kMpi2ExtPageTypeEnclosure, 0,
                                   kMpi2PgadForm1 | pd.enclIndex);
  // A position that cannot be read is no position 0: its status is kept
  // apart, the rest of the record stands.
  if (encl.ok())
    info->enclosurePosition = encl.page().EnclosureLevel;
  else
    DebugLog("GetEnclListFunc: GetSasEnclosurePage0 failed returned rval: %d\n", encl.rc);
  if (reads) reads->position = encl.rc;
  DebugLog("GetPDInfoFunc: End GetPDInfoFunc");
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetPDInfo(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(VZ_PD_INFO)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  PdInfoReads reads;
  reads.keepDrive = true;
  const uint32_t rc = GetPDInfoFunc(rec->ctrlId, rec->pdDeviceId, static_cast<VZ_PD_INFO *>(rec->pData), &reads);
  if (rc != AB_SUCCESS) return rc;
  if (reads.spare != AB_SUCCESS) return reads.spare;
  // The enclosure fields the cache could not read: the position rests on
  // the same page.
  CABCtrl *ctrl = gABSystemIR.GetCtrl(rec->ctrlId);
  const uint32_t page = ctrl != nullptr ? GetPdEnclosurePageStatus(&ctrl->pdInfo, rec->pdDeviceId) : AB_SUCCESS;
  return AB_AnswerDriveReads(rec, reads.drive, page, reads.position);
}

[[nodiscard]] uint32_t GetPDAllowedOperation(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < 4) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  auto *answer = static_cast<uint32_t *>(rec->pData);
  *answer = 0;
  VZ_PD_INFO info;
  PdInfoReads reads;
  uint32_t rc = GetPDInfoFunc(rec->ctrlId, rec->pdDeviceId, &info, &reads);
  if (rc != AB_SUCCESS) return rc;
  // Whether the drive may be brought online, taken offline or put in a
  // missing member's place rests on its volume's page, read first.
  if (reads.volume != AB_SUCCESS) return AB_NoteFailedRead(rec, AB_FAILED_READ_VOLUME_PAGE, reads.volume);
  if (reads.spare != AB_SUCCESS) return reads.spare;
  // Whether the drive can be located rests on its enclosure's management:
  // one not read is no "not allowed".
  if (CABCtrl *ctrl = gABSystemIR.GetCtrl(rec->ctrlId))
    if (const uint32_t unread = GetPdEnclosureReadStatus(&ctrl->pdInfo, rec->pdDeviceId))
      return AB_NoteFailedRead(rec, AB_FAILED_READ_ENCLOSURE_PAGE, unread);
  if (info.enclosureDeviceId == info.deviceId) {
    DebugLog("GetPDAllowedOperation: Device is an Enclosure enclId %d\n", info.enclosureDeviceId);
    return AB_ERR_INVALID_PARAM;
  }
  *answer = info.allowedOps;
  return AB_SUCCESS;
}

}  // namespace ir
