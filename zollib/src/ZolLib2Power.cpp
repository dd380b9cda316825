// Power and thermal readings: the adapter's own, from IO unit page 7.
#include <algorithm>
#include <cstring>

#include "mpi2/Mpi2ConfigPages.h"
#include "zollib/src/ZolLib2Internal.h"

void GetAdapterPMInfo(ZOLLIB2_LIBRARY_EXTENSION *state, ADAPTER_ENTRY *adapter) {
  ZOLLIB2_HANDLE h = adapter->Header.HandleNumber;
  uint32_t length = 0;
  if (ReadConfigPage(state, &h, 0, kMpi2PageTypeIoUnit, 7, 0, ZolLib2ConfigActionHeader, nullptr, &length)) return;
  uint8_t *page = static_cast<uint8_t *>(ZOL_ALLOC(state, length ? length : 1));
  if (!page) return;
  // The fields read lie within the first 20 bytes of the page.
  if (ReadConfigPage(state, &h, 0, kMpi2PageTypeIoUnit, 7, 0, ZolLib2ConfigActionCurrent, page, &length) ==
          QOV_STATUS_SUCCESS &&
      length >= 20) {
    ZOLLIB2_DRIVER_ADAPTER_INFO &info = adapter->AdapterInfo.DriverAdapterInfo;
    info.PCIeWidth = page[6];
    info.PCIeSpeed = page[7];
    std::memcpy(&info.ProcessorState, page + 8, 4);
    std::memcpy(&info.IOCTemperature, page + 16, 2);
    info.IOCTemperatureUnits = page[18];
    info.IOCSpeed = page[19];
  }
  ZOL_FREE(state, page);
}

// ---- drives ----

namespace {

inline constexpr uint32_t kPowerConditionMask = 0x18000000;
inline constexpr uint16_t kPartialCapable = 0x0800;
inline constexpr uint16_t kSlumberCapable = 0x1000;
inline constexpr uint32_t kDirectAttach = 0x00000800;
inline constexpr uint32_t kPowerManagedTargets = 0x00000400 | 0x00000200 | 0x00000080;
inline constexpr uint32_t kIoUnit5Phys = 16;
inline constexpr uint32_t kIoUnit5Record = 12;

[[nodiscard]] QOV_STATUS readHeaderLength(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint32_t address,
                            uint8_t number, uint8_t extType, uint32_t *length) {
  *length = 0;
  return ReadConfigPage(state, adapter, address, kMpi2PageTypeExtended, number, extType, ZolLib2ConfigActionHeader,
                        nullptr, length);
}

// Reads the drive's power-management capability and link state into its
// record; `member` marks a member disk or hot spare. The answer is the
// status of a read that left the capability unknown, the record then
// marked PMInfoUnread with PMInfoValid 0 (whatever the read answered, the
// drive is not thereby one that cannot use the states); 0 when it is known.
// A link state that could not be read is marked PowerConditionUnread, its
// value left as it was: it does not change the answer, which is about the
// capability alone.
[[nodiscard]] QOV_STATUS readDrivePM(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                     ZOLLIB2_DRIVER_DEVICE_INFO *info, bool member) {
  const uint32_t address = kMpi2PgadForm2 | info->InternalDevHandle;
  info->PMInfoUnread = 0;
  info->PowerConditionUnread = 0;
  uint32_t length = 0;
  Mpi2SasDevicePage0 device{};
  QOV_STATUS status = readHeaderLength(state, adapter, address, 0, kMpi2ExtPageTypeSasDevice, &length);
  if (status == QOV_STATUS_SUCCESS)
    status = ZolReadPage(state, adapter, address, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeSasDevice, &device,
                         sizeof device);
  if (status) {
    info->PMInfoValid = 0;
    info->PMInfoUnread = 1;
    // The phy to ask comes from the page that failed.
    info->PowerConditionUnread = 1;
    return status;
  }
  Mpi2SasPhyPage0 phy{};
  status = ZolReadPage(state, adapter, device.PhyNum, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeSasPhy, &phy,
                       sizeof phy);
  if (status == QOV_STATUS_SUCCESS) {
    switch (phy.PhyInfo & kPowerConditionMask) {
      case 0: info->CurrentPowerCondition = 0; break;
      case kMpi2SasPhyInfoPartial: info->CurrentPowerCondition = 1; break;
      case kMpi2SasPhyInfoSlumber: info->CurrentPowerCondition = 2; break;
      default: info->CurrentPowerCondition = 3; break;
    }
  } else {
    info->PMInfoValid = 0;
    info->PowerConditionUnread = 1;
  }
  QOV_STATUS unread = QOV_STATUS_SUCCESS;
  status = readHeaderLength(state, adapter, 0, 5, kMpi2ExtPageTypeSasIoUnit, &length);
  if (status) {
    info->PMInfoValid = 0;
    unread = status;
  } else {
    uint8_t *page = static_cast<uint8_t *>(ZOL_ALLOC(state, length ? length : 1));
    uint32_t n = length;
    status = page ? ReadConfigPage(state, adapter, 0, kMpi2PageTypeExtended, 5, kMpi2ExtPageTypeSasIoUnit,
                                   ZolLib2ConfigActionNVRAM, page, &n)
                  : QOV_STATUS_NO_MEMORY;
    if (page) ZOL_FREE(state, page);
    if (status == QOV_STATUS_CONFIG_INVALID_PAGE) {
      info->PMInfoValid = 0;
    } else if (member || status == QOV_STATUS_SUCCESS) {
      info->PMInfoValid = 1;
    } else {
      // An attached device's validity rests on the page that failed: what
      // an earlier reading left would stand in for it.
      info->PMInfoValid = 0;
      unread = status;
    }
  }
  if (info->PMInfoValid) {
    info->PartialModeCapable = (device.Flags & kPartialCapable) ? 1 : 0;
    info->SlumberModeCapable = (device.Flags & kSlumberCapable) ? 1 : 0;
  }
  if (unread) info->PMInfoUnread = 1;
  return unread;
}

// One drive's slumber or partial setting in SAS IO unit page 5, written
// to NVRAM and then to the current copy.
[[nodiscard]] QOV_STATUS updatePM(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint16_t devHandle,
                    uint32_t exponent, uint8_t timeout, BOOLEAN disable, bool slumber) {
  const uint32_t address = kMpi2PgadForm2 | devHandle;
  uint32_t length = 0;
  QOV_STATUS status = readHeaderLength(state, adapter, address, 0, kMpi2ExtPageTypeSasDevice, &length);
  if (status) return status;
  Mpi2SasDevicePage0 device{};
  // The page's own status, kept with its read for the caller to name: a
  // drive that could not be read is not answered as one refused.
  status = ZolReadPage(state, adapter, address, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeSasDevice, &device,
                       sizeof device);
  if (status) return status;
  if (!(device.DeviceInfo & kPowerManagedTargets) || !(device.DeviceInfo & kDirectAttach)) return QOV_STATUS_FAILED;
  const bool sas = device.DeviceInfo & kMpi2SasDeviceInfoSspTarget;
  status = readHeaderLength(state, adapter, 0, 5, kMpi2ExtPageTypeSasIoUnit, &length);
  if (status) return status;
  uint8_t *page = static_cast<uint8_t *>(ZOL_ALLOC(state, length ? length : 1));
  if (!page) {
    ZOLTRACE(DBG_ERROR, "Memory alloc fail. No memory");
    return QOV_STATUS_NO_MEMORY;
  }
  uint32_t n = length;
  status = ReadConfigPage(state, adapter, 0, kMpi2PageTypeExtended, 5, kMpi2ExtPageTypeSasIoUnit,
                          ZolLib2ConfigActionNVRAM, page, &n);
  // The phy's record must lie within the page as read.
  const uint32_t have = std::min(n, length);
  const uint32_t phys = have > 8 ? page[8] : 0;
  const uint32_t at = kIoUnit5Phys + kIoUnit5Record * device.PhyNum;
  if (status == QOV_STATUS_SUCCESS && (device.PhyNum >= phys || at + kIoUnit5Record > have)) status = QOV_STATUS_FAILED;
  if (status == QOV_STATUS_SUCCESS) {
    uint8_t *r = page + at;
    const uint32_t timeoutAt = slumber ? (sas ? 10 : 6) : (sas ? 8 : 4);
    const uint32_t shift = slumber ? (sas ? 12 : 4) : (sas ? 8 : 0);
    const uint8_t enable = slumber ? (sas ? 0x08 : 0x02) : (sas ? 0x04 : 0x01);
    r[timeoutAt] = timeout;
    if (exponent <= 7) {
      uint16_t word = 0;
      std::memcpy(&word, r + 2, 2);
      word = static_cast<uint16_t>((word & ~(0x7u << shift)) | exponent << shift);
      std::memcpy(r + 2, &word, 2);
    }
    r[0] = disable == 1 ? static_cast<uint8_t>(r[0] & ~enable) : static_cast<uint8_t>(r[0] | enable);
    uint32_t w = have;
    status = WriteConfigPage(state, adapter, 0, kMpi2PageTypeExtended, 5, kMpi2ExtPageTypeSasIoUnit,
                             ZolLib2ConfigActionNVRAM, page, &w);
    w = have;
    if (status == QOV_STATUS_SUCCESS)
      status = WriteConfigPage(state, adapter, 0, kMpi2PageTypeExtended, 5, kMpi2ExtPageTypeSasIoUnit,
                               ZolLib2ConfigActionCurrent, page, &w);
  }
  ZOL_FREE(state, page);
  return status;
}

// The gate of every drive: its record must say it can use the mode. A
// record whose capability could not be read is read again: a failure then
// is the answer, its read kept for the caller to name (not "not capable").
[[nodiscard]] QOV_STATUS gate(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                              const ZOLLIB2_DRIVER_DEVICE_INFO &recorded, bool member, uint32_t exponent,
                              uint8_t timeout, BOOLEAN disable, bool slumber) {
  ZOLLIB2_DRIVER_DEVICE_INFO info = recorded;
  if (info.PMInfoUnread) {
    const QOV_STATUS status = readDrivePM(state, adapter, &info, member);
    if (status) return status;
  }
  const BOOLEAN capable = slumber ? info.SlumberModeCapable : info.PartialModeCapable;
  if (info.PMInfoValid != 1 || capable != 1) return QOV_STATUS_FAILED;
  return updatePM(state, adapter, info.InternalDevHandle, exponent, timeout, disable, slumber);
}

[[nodiscard]] QOV_STATUS setDrives(PTR_ZOLLIB2_HANDLE adapter, BOOLEAN useHandle, PTR_ZOLLIB2_HANDLE handle, uint32_t exponent,
                     uint8_t timeout, BOOLEAN disable, bool slumber) {
  ZOLLIB2_LIBRARY_EXTENSION *state = gPtrLibraryExtension;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, adapter, &a);
  if (status) return status;
  if (!useHandle) {
    // The first drive refused or failed ends the walk with its status: a
    // drive that could not be read is not answered as one refused.
    for (DEVICE_ENTRY *d = a->PtrDeviceList; d; d = d->PtrNext)
      if (const QOV_STATUS s =
              gate(state, adapter, d->DeviceInfo.DriverDeviceInfo, false, exponent, timeout, disable, slumber))
        return s;
    for (RAID_VOLUME *v = a->PtrRaidVolumeList; v; v = v->PtrNext)
      for (RAID_PHYS_DISK *d = v->PtrPhysDiskList; d; d = d->PtrNext)
        if (const QOV_STATUS s =
                gate(state, adapter, d->PhysDiskInfo.DriverDeviceInfo, true, exponent, timeout, disable, slumber))
          return s;
    for (RAID_PHYS_DISK *d = a->PtrHotSpareList; d; d = d->PtrNext)
      if (const QOV_STATUS s =
              gate(state, adapter, d->PhysDiskInfo.DriverDeviceInfo, true, exponent, timeout, disable, slumber))
        return s;
    return QOV_STATUS_SUCCESS;
  }
  DEVICE_ENTRY *d = nullptr;
  ADAPTER_ENTRY *owner = nullptr;
  if (GetDeviceEntry(state, handle, &d, &owner) == QOV_STATUS_SUCCESS) {
    ZOLLIB2_HANDLE oh = owner->Header.HandleNumber;
    return gate(state, &oh, d->DeviceInfo.DriverDeviceInfo, false, exponent, timeout, disable, slumber);
  }
  RAID_PHYS_DISK *disk = nullptr;
  status = GetRaidPhysDiskEntry(state, handle, &disk, nullptr, &owner);
  if (status) return status;
  ZOLLIB2_HANDLE oh = owner->Header.HandleNumber;
  return gate(state, &oh, disk->PhysDiskInfo.DriverDeviceInfo, true, exponent, timeout, disable, slumber);
}

}  // namespace

void GetDevicePMInfo(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, DEVICE_ENTRY *device) {
  // The reading does not change the device's result: the record is marked.
  (void)readDrivePM(state, adapter, &device->DeviceInfo.DriverDeviceInfo, false);
}

void GetPhysDevicePMInfo(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                         ZOLLIB2_RAID_PHYSDISK_INFO *disk) {
  // The reading does not change the disk's result: the record is marked.
  (void)readDrivePM(state, adapter, &disk->DriverDeviceInfo, true);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2SetDeviceSlumber(PTR_ZOLLIB2_HANDLE adapter, BOOLEAN useHandle, PTR_ZOLLIB2_HANDLE device,
                                              ZOLLIB2_TIMER_EXPONENT exponent, uint8_t timeout, BOOLEAN disable) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  return setDrives(adapter, useHandle, device, exponent, timeout, disable, true);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2SetDevicePartial(PTR_ZOLLIB2_HANDLE adapter, BOOLEAN useHandle, PTR_ZOLLIB2_HANDLE device,
                                              ZOLLIB2_TIMER_EXPONENT exponent, uint8_t timeout, BOOLEAN disable) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  return setDrives(adapter, useHandle, device, exponent, timeout, disable, false);
}
