#include "hba/it/ItPdInfo.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "hba/common/MptDriveMap.h"
#include "hba/common/MptScsi.h"
#include "hba/common/MptSep.h"
#include "hba/it/ItCache.h"
#include "hba/it/ItDebug.h"
#include "hba/it/ItMpi.h"
#include "hba/it/ItTransport.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Messages.h"

namespace it {
namespace {

constexpr uint32_t kAllowLocate = 1u << 11, kAllowNoVolumes = 1u << 13;
constexpr uint32_t kNvmeDevice = 3;

template <class T>
struct Read {
  void *data = nullptr;
  uint32_t length = 0;
  uint32_t rc;
  Read(uint32_t ctrlId, uint8_t ext, uint8_t number, uint32_t address) {
    rc = ReadConfigPage(ctrlId, kMpi2PageTypeExtended, ext, number, address, sizeof(T), &data, &length);
  }
  ~Read() { std::free(data); }
  Read(const Read &) = delete;
  Read &operator=(const Read &) = delete;
  bool ok() const { return rc == AB_SUCCESS && length >= sizeof(T); }
  const T &page() const { return *static_cast<const T *>(data); }
};

// INQUIRY byte 0 as the record keeps it: five bits, a host-managed zoned
// disk counted as a disk.
uint8_t recordType(uint8_t byte0) {
  const uint8_t t = byte0 & 0x1F;
  return t == 0x14 ? 0 : t;
}

uint8_t linkSpeedOf(uint8_t rate) { return rate >= 8 && rate <= 11 ? static_cast<uint8_t>(rate - 7) : 0; }

// Peripheral type, the disk bits and, for SAS devices, the interface.
void typeAndInterface(VZ_PD_INFO *info, bool sata, bool ssp) {
  info->scsiDeviceType = recordType(info->inquiryData[0]);
  const bool disk = info->scsiDeviceType == 0;
  if (!disk) {
    if (sata) info->ddfInterface = static_cast<uint8_t>((info->ddfInterface & 0x0F) | 0x30);
  } else {
    info->ddfFlags &= static_cast<uint8_t>(~0x06);
    info->ddfInterface &= 0x0F;
    info->interfaceType = 0;
    if (sata) {
      info->ddfInterface = static_cast<uint8_t>((info->ddfInterface & 0x0F) | 0x30);
      info->interfaceType = 3;
    }
  }
  if (ssp) {
    info->ddfInterface = static_cast<uint8_t>((info->ddfInterface & 0x0F) | 0x20);
    info->interfaceType = 2;
  }
}

// A read of the record that failed: with `reads` it is noted there, the
// values resting on it left as they are (not known) and the record goes
// on (AB_SUCCESS); without, the record fails with its status.
[[nodiscard]] uint32_t failedRead(AB_DRIVE_READS *reads, uint8_t page, uint16_t values, uint32_t rc) {
  if (reads == nullptr) return rc;
  reads->fail(page, values, rc);
  return AB_SUCCESS;
}

}  // namespace

[[nodiscard]] uint32_t fillSasDeviceInfo(uint32_t ctrlId, VZ_PD_INFO *info, const AB_IT_PD_INFO_S &pd,
                                         uint32_t *positionRead, AB_DRIVE_READS *reads) {
  // The drive's place comes from the cache, which holds it whatever its
  // pages answer now.
  info->enclosureDeviceId = pd.enclDeviceId;
  info->enclosureIndex = static_cast<uint8_t>(pd.enclIndex);
  info->slotNumber = pd.slot;
  info->linkedEnclosureDeviceId = pd.partnerEnclDeviceId;
  std::memcpy(info->reserved216, &pd.enclosureLogicalId, sizeof pd.enclosureLogicalId);
  info->mediaErrorCount = 0;
  Read<Mpi2SasDevicePage0> dev(ctrlId, kMpi2ExtPageTypeSasDevice, 0, kMpi2PgadForm2 | pd.devHandle);
  if (!dev.ok()) {
    DebugLog(kItLogFail, "fillSasDeviceInfo: GetSASDevicePage0 failed, devSel.TargetID: %d, rval %x\n", pd.targetId,
             dev.rc);
    // Its link, its PHY (and so that PHY's page) and its interface rest on
    // the page; its type is still the INQUIRY's.
    const uint32_t rc =
        failedRead(reads, AB_DRIVE_PAGE_SAS_DEVICE, AB_DRIVE_UNREAD_LINK | AB_DRIVE_UNREAD_PORTS | AB_DRIVE_UNREAD_INTERFACE,
                   dev.rc != AB_SUCCESS ? dev.rc : AB_ERR_INVALID_PARAM);
    if (rc != AB_SUCCESS) return rc;
    info->scsiDeviceType = recordType(info->inquiryData[0]);
  } else {
    const Mpi2SasDevicePage0 &d = dev.page();
    if (d.EnclosureHandle == 1) {
      Read<Mpi2SasPhyPage0> phy(ctrlId, kMpi2ExtPageTypeSasPhy, 0, d.PhyNum);
      if (!phy.ok()) {
        DebugLog(kItLogFail, "fillSasDeviceInfo: GetSasPhyPage0 failed rval %x\n", phy.rc);
        const uint32_t rc = failedRead(reads, AB_DRIVE_PAGE_SAS_PHY, AB_DRIVE_UNREAD_LINK,
                                       phy.rc != AB_SUCCESS ? phy.rc : AB_ERR_INVALID_PARAM);
        if (rc != AB_SUCCESS) return rc;
      } else {
        info->linkSpeed = linkSpeedOf(phy.page().NegotiatedLinkRate & 0x0F);
      }
      info->deviceSpeed = 0;
      info->connectedPorts = static_cast<uint8_t>(d.PhyNum < 8 ? 1u << d.PhyNum : 0);
    } else {
      Read<Mpi2SasExpanderPage1> exp(ctrlId, kMpi2ExtPageTypeSasExpander, 1,
                                     kMpi2PgadForm1 | static_cast<uint32_t>(d.PhyNum) << 16 | d.ParentDevHandle);
      if (!exp.ok()) {
        DebugLog(kItLogFail, "fillSasDeviceInfo: GetSasExpanderPage1 failed rval %x\n", exp.rc);
        const uint32_t rc = failedRead(reads, AB_DRIVE_PAGE_SAS_EXPANDER, AB_DRIVE_UNREAD_LINK | AB_DRIVE_UNREAD_PORTS,
                                       exp.rc != AB_SUCCESS ? exp.rc : AB_ERR_INVALID_PARAM);
        if (rc != AB_SUCCESS) return rc;
      } else {
        if (exp.page().AttachedDevHandle == d.DevHandle)
          info->linkSpeed = linkSpeedOf(exp.page().NegotiatedLinkRate & 0x0F);
        info->connectedPorts = exp.page().PhysicalPort;
      }
    }
    typeAndInterface(info, (d.DeviceInfo & (kMpi2SasDeviceInfoSataDevice | kMpi2SasDeviceInfoStpTarget)) != 0,
                     (d.DeviceInfo & kMpi2SasDeviceInfoSspTarget) != 0);
  }
  // A position that cannot be read is no position 0: its status is kept
  // apart, the rest of the record stands.
  Read<Mpi2SasEnclosurePage0> encl(ctrlId, kMpi2ExtPageTypeEnclosure, 0, kMpi2PgadForm1 | pd.enclIndex);
  if (encl.ok()) {
    info->enclosurePosition = encl.page().EnclosureLevel;
  } else {
    DebugLog(kItLogFail, "fillSasDeviceInfo: GetSasEnclosurePage0 failed returned rval: %d\n", encl.rc);
    if (positionRead != nullptr) *positionRead = encl.rc != AB_SUCCESS ? encl.rc : AB_ERR_INVALID_PARAM;
  }
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t fillPcieDeviceInfo(uint32_t ctrlId, VZ_PD_INFO *info, const AB_IT_PD_INFO_S &pd,
                                          AB_DRIVE_READS *reads) {
  DebugLog(kItLogStep, "%s: Entry", "fillPcieDeviceInfo");
  info->enclosureDeviceId = pd.enclDeviceId;
  info->enclosureIndex = static_cast<uint8_t>(pd.enclIndex);
  info->slotNumber = pd.slot;
  info->linkedEnclosureDeviceId = pd.partnerEnclDeviceId;
  info->mediaErrorCount = 0;
  info->scsiDeviceType = recordType(info->inquiryData[0]);
  Read<Mpi26PcieDevicePage0> dev(ctrlId, kMpi2ExtPageTypePcieDevice, 0, kMpi2PgadForm2 | pd.devHandle);
  if (!dev.ok()) {
    DebugLog(kItLogFail, "GetPDInfoFunc: GetSASDevicePage0 failed, devSel.TargetID: %d, rval %x\n", pd.targetId,
             dev.rc);
    return failedRead(reads, AB_DRIVE_PAGE_SAS_DEVICE, AB_DRIVE_UNREAD_LINK | AB_DRIVE_UNREAD_INTERFACE,
                      dev.rc != AB_SUCCESS ? dev.rc : AB_ERR_INVALID_PARAM);
  }
  const Mpi26PcieDevicePage0 &d = dev.page();
  if (d.EnclosureHandle == 1) info->linkSpeed = info->deviceSpeed = 0;
  if (info->scsiDeviceType == 0) {
    info->ddfFlags &= static_cast<uint8_t>(~0x06);
    info->ddfInterface &= 0x0F;
    if ((d.DeviceInfo & 0x0F) == kNvmeDevice) info->ddfInterface = static_cast<uint8_t>(info->ddfInterface | 0x50);
  }
  DebugLog(kItLogStep, "%s: Exit", "fillPcieDeviceInfo");
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetPDInfoFunc(uint32_t ctrlId, uint16_t deviceId, VZ_PD_INFO *info, uint32_t *positionRead,
                                     AB_DRIVE_READS *reads) {
  DebugLog(kItLogStep, "GetPDInfoFunc: Start GetPDInfoFunc");
  if (positionRead != nullptr) *positionRead = AB_SUCCESS;
  if (reads != nullptr) *reads = AB_DRIVE_READS{};
  std::memset(info, 0, sizeof *info);
  info->connectorIndex[0] = info->connectorIndex[1] = 0xFF;
  info->linkedEnclosureDeviceId = 0xFFFF;
  CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  AB_IT_PD_INFO_S pd{};
  if (!GetPdInfoByDeviceId(&ctrl->pdInfo, deviceId, &pd)) return kItErrNoSuchDevice;
  info->deviceId = deviceId;
  info->slotNumber = pd.slot;
  const hba::AB_SCSI_ADDRESS_S address{ctrlId, pd.targetId, pd.devHandle, 0xFF};
  const hba::MptLib &lib = ItMptLib();
  const bool isDisk = pd.deviceType == 0;
  // A drive the cache holds without its device type: the reads a type
  // decides (its sizes) are not asked and what rests on it is not known;
  // without `reads` the record fails with that INQUIRY's status.
  const uint32_t typeRead = GetPdTypeReadStatus(&ctrl->pdInfo, deviceId);
  if (typeRead != AB_SUCCESS) {
    if (reads == nullptr) return typeRead;
    reads->typeUnread(typeRead);
  }
  // The drive's answers give its model, vendor, names, size and medium:
  // one that fails leaves the values resting on it not known (noted in
  // `reads`), never zeros shown as read; without `reads` it fails the
  // record.
  uint32_t rc = AB_SUCCESS;
  if (isDisk) {
    uint16_t size = 0;
    rc = hba::GetBlockSizeUsingReadCapacity(lib, address, &size, false);
    if (rc != AB_SUCCESS) {
      rc = failedRead(reads, AB_DRIVE_PAGE_CAPACITY, AB_DRIVE_UNREAD_BLOCK_SIZE, rc);
      if (rc != AB_SUCCESS) return rc;
    } else {
      info->userDataBlockSize = size;
    }
  }
  info->firmwareState = 0;
  rc = hba::FireSCSIInquiry(lib, address, sizeof info->inquiryData, info->inquiryData, 0, false);
  if (rc != AB_SUCCESS) {
    DebugLog(kItLogFail, "GetPDInfoFunc: FireSCSIInquiry failed!! pageCode 0, deviceId %d, rval %x\n", deviceId, rc);
    // Nothing half-read is kept; the type it would give is the cache's.
    std::memset(info->inquiryData, 0, sizeof info->inquiryData);
    info->inquiryData[0] = pd.deviceType == hba::kScsiTypeNotKnown ? 0 : pd.deviceType;
    rc = failedRead(reads, AB_DRIVE_PAGE_INQUIRY, AB_DRIVE_UNREAD_INQUIRY, rc);
    if (rc != AB_SUCCESS) return rc;
  }
  rc = hba::FireSCSIInquiry(lib, address, sizeof info->deviceIdentification, info->deviceIdentification, 0x83, false);
  if (rc != AB_SUCCESS) {
    DebugLog(kItLogFail, "GetPDInfoFunc: FireSCSIInquiry failed!! pageCode 0x83, deviceId %d, rval %x\n", deviceId, rc);
    std::memset(info->deviceIdentification, 0, sizeof info->deviceIdentification);
    rc = failedRead(reads, AB_DRIVE_PAGE_IDENTIFICATION, AB_DRIVE_UNREAD_NAME, rc);
    if (rc != AB_SUCCESS) return rc;
  }
  info->notCertified = 0;
  // The device's pages give its place, speeds and type: a record that
  // could not be filled is not shown with zeros in their stead.
  rc = pd.deviceInfo == kNvmeDevice ? fillPcieDeviceInfo(ctrlId, info, pd, reads)
                                      : fillSasDeviceInfo(ctrlId, info, pd, positionRead, reads);
  if (rc != AB_SUCCESS) return rc;
  if (typeRead != AB_SUCCESS) info->scsiDeviceType = hba::kScsiTypeNotKnown;
  if (isDisk) {
    uint64_t last = 0;
    rc = hba::FireReadCapacity(lib, address, &last, false);
    if (rc != AB_SUCCESS) {
      DebugLog(kItLogFail, "GetPDInfoFunc: FireReadCapacity failed, deviceId %d, rval %x\n", deviceId, rc);
      rc = failedRead(reads, AB_DRIVE_PAGE_CAPACITY, AB_DRIVE_UNREAD_SIZE, rc);
      if (rc != AB_SUCCESS) return rc;
    } else {
      info->rawSize = info->nonCoercedSize = info->coercedSize = last;
    }
  } else {
    DebugLog(kItLogStep, "GetPdInfoFunc: This is not a hard disk. Getting various sizes does not make sense");
  }
  info->pathCount = pd.sasAddressCount;
  info->pathFlags = pd.pathBits & 0x0F;
  info->sasAddress[0] = pd.sasAddress[0];
  info->sasAddress[1] = pd.sasAddress[1];
  uint32_t allowed = kAllowNoVolumes;
  if ((pd.enclosureManagement != 0 && pd.enclDeviceId != 0xFFFF) || pd.enclosureManagement == 2)
    allowed |= kAllowLocate;
  info->allowedOps = allowed;
  // Media type from the drive's VPD page 0xB1 at once.
  uint8_t b1[64];
  rc = hba::FireSCSIInquiry(lib, address, sizeof b1, b1, 0xB1, false);
  if (rc != AB_SUCCESS) {
    DebugLog(kItLogFail, "GetPDInfoFunc: FireSCSIInquiry failed!! pageCode 0xB1, deviceId %d, rval %x\n", deviceId, rc);
    rc = failedRead(reads, AB_DRIVE_PAGE_MEDIUM, AB_DRIVE_UNREAD_MEDIUM, rc);
    if (rc != AB_SUCCESS) return rc;
  } else {
    info->mediaType = (b1[4] << 8 | b1[5]) == 1 ? 1 : 0;
  }
  info->properties &= static_cast<uint8_t>(~0x1F);
  // A physical sector size that cannot be read is no "as the logical".
  if (isDisk) {
    rc = hba::GetEmulatedBlockSizeUsingReadCap16(lib, address, &info->physicalSectorExponent, false);
    if (rc != AB_SUCCESS) {
      DebugLog(kItLogFail, "GetPdInfoFunc: GetEmulatedBlockSizeUsingReadCap16 Failed !!!%d ", 1);
      info->physicalSectorExponent = 0;
      AB_NoteDriveRead(reads, AB_DRIVE_UNREAD_PHYSICAL_SECTOR, rc);
    }
  }
  DebugLog(kItLogStep, "GetPDInfoFunc: End GetPDInfoFunc");
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetPDInfo(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(VZ_PD_INFO)) {
    DebugLog(kItLogFail, "%s: dataSize (%d) < VZ_D_INFO (%d)", "GetPDInfo", rec->dataSize,
             static_cast<int>(sizeof(VZ_PD_INFO)));
    return AB_ERR_BUFFER_TOO_SMALL;
  }
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  uint32_t position = AB_SUCCESS;
  AB_DRIVE_READS reads;
  const uint32_t rc =
      GetPDInfoFunc(rec->ctrlId, rec->pdDeviceId, static_cast<VZ_PD_INFO *>(rec->pData), &position, &reads);
  if (rc != AB_SUCCESS) return rc;
  CABCtrl *ctrl = CABSystem_GetCtrl(rec->ctrlId);
  const uint32_t page = ctrl != nullptr ? GetPdEnclosurePageStatus(&ctrl->pdInfo, rec->pdDeviceId) : AB_SUCCESS;
  return AB_AnswerDriveReads(rec, reads, page, position);
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetPDAllowedOperation(AB_LIB_CMD_PARAM_S *rec) {
  if (!rec || !rec->pData) {
    DebugLog(kItLogFail, "%s: pclp OR pData NULL", "GetPDAllowedOperation");
    return AB_ERR_NULL_POINTER;
  }
  if (rec->dataSize < 4) return AB_ERR_BUFFER_TOO_SMALL;
  auto *answer = static_cast<uint32_t *>(rec->pData);
  *answer = 0;
  VZ_PD_INFO info;
  uint32_t rc = GetPDInfoFunc(rec->ctrlId, rec->pdDeviceId, &info);
  if (rc != AB_SUCCESS) return rc;
  // Whether the drive can be located rests on its enclosure's management:
  // one not read is no "not allowed".
  if (CABCtrl *ctrl = CABSystem_GetCtrl(rec->ctrlId))
    if (const uint32_t unread = GetPdEnclosureReadStatus(&ctrl->pdInfo, rec->pdDeviceId))
      return AB_NoteFailedRead(rec, AB_FAILED_READ_ENCLOSURE_PAGE, unread);
  if (info.enclosureDeviceId == info.deviceId) {
    DebugLog(kItLogFail, "%s: Device is an Enclosure enclId %d", "GetPDAllowedOperation", info.enclosureDeviceId);
    return AB_ERR_INVALID_PARAM;
  }
  *answer = info.allowedOps;
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetCtrlProp(AB_LIB_CMD_PARAM_S *rec) {
  constexpr uint32_t kPropSize = 64;
  if (!rec || !rec->pData) {
    DebugLog(kItLogFail, "%s: plcp or pData NULL", "GetCtrlProp");
    return AB_ERR_NULL_POINTER;
  }
  if (rec->dataSize < kPropSize) {
    DebugLog(kItLogFail, "%s: dataSize (%d) < VZ_CTLR_PROP (%d)", "GetCtrlProp", rec->dataSize, kPropSize);
    return AB_ERR_BUFFER_TOO_SMALL;
  }
  auto *p = static_cast<uint8_t *>(rec->pData);
  std::memset(p, 0, kPropSize);
  p[19] = 1;     // auto rebuild disabled
  p[20] = 1;     // battery warning disabled
  p[29] = 1;     // load balance
  p[32] = 1;     // copyback disabled
  p[33] = 0x20;
  p[34] = 1;     // protection information
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetPartitionInfo(AB_LIB_CMD_PARAM_S *rec) {
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  std::memset(rec->pData, 0, rec->dataSize);
  DebugLog(kItLogFail, "GetPartitionInfo: GetPartitionInfoFunc failed rval = 0x%x\n", AB_ERR_INVALID_CMD);
  return AB_ERR_INVALID_CMD;
}

[[nodiscard]] uint32_t LocatePD(uint32_t ctrlId, uint16_t deviceId, bool stop, AB_LIB_CMD_PARAM_S *rec) {
  CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  AB_IT_PD_INFO_S pd{};
  if (!GetPdInfoByDeviceId(&ctrl->pdInfo, deviceId, &pd)) return kItErrNoSuchDevice;
  // How the slot is reached rests on the enclosure's management: one not
  // read sends nothing.
  if (const uint32_t unread = GetPdEnclosureReadStatus(&ctrl->pdInfo, deviceId))
    return AB_NoteFailedRead(rec, AB_FAILED_READ_ENCLOSURE_PAGE, unread);
  const hba::LocateSlot slot{pd.enclDeviceId, pd.enclosureManagement, pd.sgpioEnclosure, pd.enclIndex, pd.slot};
  // Without RAID pages nothing can stand in for a slot status that cannot
  // be read.
  return hba::LocatePD(ItMptLib(), ctrlId, deviceId, slot, stop, nullptr, rec);
}

uint32_t StartLocatePD(AB_LIB_CMD_PARAM_S *rec) { return LocatePD(rec->ctrlId, rec->pdDeviceId, false, rec); }
uint32_t StopLocatePD(AB_LIB_CMD_PARAM_S *rec) { return LocatePD(rec->ctrlId, rec->pdDeviceId, true, rec); }

[[nodiscard]] uint32_t GetDriveMapInfoFunc(uint32_t ctrlId, AB_OS_DRIVE_DIST_S *map) {
  CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  std::memset(map, 0, sizeof *map);
  // The drives outside volumes, copied as one reader.
  std::vector<AB_IT_PD_INFO_S> cached;
  WaitAndGetReadAccess(0);
  for (uint32_t i = 0; i < ctrl->pdInfo.m_count && i < kItMaxPds; ++i) {
    const AB_IT_PD_INFO_S &r = ctrl->pdInfo.m_itPdInfo[i];
    if (r.devHandle != 0xFFFF && r.physDiskNum == 0xFF && r.volumeTargetId == 0xFFFF) cached.push_back(r);
  }
  ReleaseReadAccess();
  std::vector<hba::DriveVpd> drives;
  // A drive whose page cannot be read is no drive without an OS device: it
  // is named, the others are mapped, and the map fails with the first such
  // read's status.
  uint32_t unread = AB_SUCCESS;
  for (const AB_IT_PD_INFO_S &r : cached) {
    hba::DriveVpd d{};
    const hba::AB_SCSI_ADDRESS_S address{ctrlId, r.targetId, r.devHandle, 0xFF};
    if (const uint32_t read = hba::FireSCSIInquiry(ItMptLib(), address, sizeof d.vpd, d.vpd, 0x83, false);
        read != AB_SUCCESS) {
      hba::MptLog(ItMptLib(), hba::kMptLogFail, "GetDriveMapInfoFunc:VPD page 0x83 of device %d could not be read: 0x%x\n",
             static_cast<int>(r.deviceId), read);
      if (unread == AB_SUCCESS) unread = read;
      continue;
    }
    d.deviceId = r.deviceId;
    drives.push_back(d);
  }
  const hba::HostLocation at{true, ctrl->bus, ctrl->device, ctrl->function, ctrl->m_portNum};
  const uint32_t mapped = hba::MatchDriveMap(ItMptLib(), at, ctrlId, drives, map);
  return mapped != AB_SUCCESS ? mapped : unread;
}

[[nodiscard]] uint32_t GetPDDistribution(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(AB_OS_DRIVE_DIST_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  // A map that could not be gathered is reported, never shown as a map
  // without drives.
  return GetDriveMapInfoFunc(rec->ctrlId, static_cast<AB_OS_DRIVE_DIST_S *>(rec->pData));
}

}  // namespace it
