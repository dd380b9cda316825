#include "tessmar/src/command/DriveList.h"

#include "tessmar/src/command/ControllerInfo.h"
#include "tessmar/src/command/EnclBay.h"

ZOLLIB2_DEVICE_INFO *gDeviceInfoList[MAX_SAS_TARGETS] = {};
U32 gDeviceCount = 0;
ZOLLIB2_RAID_PHYSDISK_INFO *gPhysDiskInfoList[MAX_SAS_TARGETS] = {};
U32 gPhysDiskCount = 0;
ZOLLIB2_RAID_PHYSDISK_INFO *gHotSpareInfoList[MAX_GLOBAL_HOTSPARES] = {};
U32 gHotSpareCount = 0;

namespace {

ZOLLIB2_HANDLE *adapterOf(CONTROLLER_INFO *info) { return &info->ZolLibAdapterInfo.Handle; }

// The last IOC status after a refused request, as a trace.
void traceLastError(U32 level) {
  ZOLLIB2_IOC_STATUS last{};
  last.Size = sizeof last;
  PalMpiGetLastError(&last);
  PalDebugPrint(level, "%s: IocStatus = %x IocLogInfo = %x\n", TESSMAR_PROGRAM_NAME_ERR,
                static_cast<unsigned>(last.IocStatus), static_cast<unsigned>(last.IocLogInfo));
}

template <class Record>
void freeList(Record **list, U32 capacity, U32 *count) {
  for (U32 i = 0; i < capacity; ++i) {
    PalMemFree(list[i]);
    list[i] = nullptr;
  }
  *count = 0;
}

bool isLookupDisk(const ZOLLIB2_DRIVER_DEVICE_INFO &d) {
  const U8 type = d.inquiryData[0] & 0x1F;
#if defined(TESSMAR_GEN2)
  return type == TESSMAR_PERIPHERAL_DISK;
#else
  return type == TESSMAR_PERIPHERAL_DISK || type == TESSMAR_PERIPHERAL_ZONED_DISK;
#endif
}

// The Encl:Bay word of a lookup: 1 with both numbers when valid.
[[nodiscard]] U32 lookupPlace(CONTROLLER_INFO *info, const CHAR *arg, U32 *encl, U32 *bay) {
  bool colon = false;
  for (const CHAR *p = arg; *p != '\0'; ++p) colon = colon || *p == ':';
  if (!colon) {
    PalPrintToConsole("%s: Only Enclosure:Bay option type supported\n", TESSMAR_PROGRAM_NAME_ERR);
    return 0;
  }
  return GetEnclBayNum(info, arg, TRUE, encl, bay);
}

bool atPlace(const ZOLLIB2_DRIVER_DEVICE_INFO &d, U32 encl, U32 bay) {
  return d.EnclosureNum == static_cast<U16>(encl) && d.SlotNum == static_cast<U16>(bay);
}

template <class Record>
void copyOut(Record *to, const Record *from, U32 size) {
  PalMemCpy(to, from, size < sizeof(Record) ? size : static_cast<U32>(sizeof(Record)));
}

}  // namespace

[[nodiscard]] U32 PopulateDeviceInfoList(CONTROLLER_INFO *PtrControllerInfo) {
  FreeDeviceInfoList();
  U32 count = 0;
  QOV_STATUS status = PalMpiGetDeviceCount(adapterOf(PtrControllerInfo), &count);
  if (status != QOV_STATUS_SUCCESS) {
    PalDebugPrint(4, "%s: failure getting adapter device count; ZOLLIB Status = %#010x \n", TESSMAR_PROGRAM_NAME_ERR,
                  status);
    traceLastError(4);
    return 0;
  }
  for (U32 i = 0; i < count && gDeviceCount < MAX_SAS_TARGETS; ++i) {
    auto *record = static_cast<ZOLLIB2_DEVICE_INFO *>(PalZeroAlloc(sizeof(ZOLLIB2_DEVICE_INFO)));
    if (record == nullptr) return 1;
    U32 size = sizeof(ZOLLIB2_DEVICE_INFO);
    status = PalMpiGetDeviceInfo(adapterOf(PtrControllerInfo), i, nullptr, record, &size);
    if (status != QOV_STATUS_SUCCESS) {
      PalMemFree(record);
      PalDebugPrint(4, "%s: failure getting device info; dev Index = %d, ZOLLIB Status = %#010x \n",
                    TESSMAR_PROGRAM_NAME_ERR, static_cast<int>(i), status);
      traceLastError(4);
      return 0;
    }
    gDeviceInfoList[gDeviceCount++] = record;
  }
  return 1;
}

[[nodiscard]] U32 PopulateHotSpareInfoList(CONTROLLER_INFO *PtrControllerInfo) {
  FreeHotSpareInfoList();
  U32 count = 0;
  QOV_STATUS status = PalMpiGetRaidHotSpareCount(adapterOf(PtrControllerInfo), &count);
  if (status != QOV_STATUS_SUCCESS) {
    PalDebugPrint(4, "%s: failure getting hotspare drive count; ZOLLIB Status = %#010x \n", TESSMAR_PROGRAM_NAME_ERR,
                  status);
    traceLastError(4);
    return 0;
  }
  for (U32 i = 0; i < count && gHotSpareCount < MAX_GLOBAL_HOTSPARES; ++i) {
    auto *record = static_cast<ZOLLIB2_RAID_PHYSDISK_INFO *>(PalZeroAlloc(sizeof(ZOLLIB2_RAID_PHYSDISK_INFO)));
    if (record == nullptr) return 1;
    U32 size = sizeof(ZOLLIB2_RAID_PHYSDISK_INFO);
    status = PalMpiGetRaidHotSpareInfo(nullptr, i, adapterOf(PtrControllerInfo), TRUE, record, &size);
    if (status != QOV_STATUS_SUCCESS) {
      PalMemFree(record);
      PalDebugPrint(4, "%s: failure getting hotspare info; ZOLLIB Status = %#010x \n", TESSMAR_PROGRAM_NAME_ERR,
                    status);
      traceLastError(4);
      return 0;
    }
    gHotSpareInfoList[gHotSpareCount++] = record;
  }
  return 1;
}

[[nodiscard]] U32 PopulatePhysDiskInfoList(CONTROLLER_INFO *PtrControllerInfo) {
  FreePhysDiskInfoList();
  U32 volumes = 0;
  QOV_STATUS status = PalMpiGetRaidVolumeCount(adapterOf(PtrControllerInfo), &volumes);
  if (status != QOV_STATUS_SUCCESS) {
    PalDebugPrint(4, "%s: failure getting RAID volume count; ZOLLIB Status = %#010x \n", TESSMAR_PROGRAM_NAME_ERR,
                  status);
    traceLastError(4);
    return 0;
  }
  for (U32 v = 0; v < volumes; ++v) {
    ZOLLIB2_RAID_VOLUME_INFO volume{};
    U32 size = sizeof volume;
    status = PalMpiGetRaidVolumeInfo(nullptr, v, adapterOf(PtrControllerInfo), TRUE, &volume, &size);
    if (status != QOV_STATUS_SUCCESS) {
      PalDebugPrint(3, "%s: failure getting RAID volume info; ZOLLIB Status = %#010x \n", TESSMAR_PROGRAM_NAME_ERR,
                    status);
      traceLastError(3);
      return 1;
    }
    if (!volume.RaidStatus.VolumeEnabled) continue;
    U32 members = 0;
    status = PalMpiGetRaidPhysDiskCount(&volume.Handle, &members);
    if (status != QOV_STATUS_SUCCESS) {
      PalDebugPrint(3, "%s: failure getting RAID Phys Disk count; ZOLLIB Status = %#010x \n", TESSMAR_PROGRAM_NAME_ERR,
                    status);
      traceLastError(3);
      return 1;
    }
    for (U32 m = 0; m < members; ++m) {
      if (gPhysDiskCount >= MAX_SAS_TARGETS) return 1;
      auto *record = static_cast<ZOLLIB2_RAID_PHYSDISK_INFO *>(PalZeroAlloc(sizeof(ZOLLIB2_RAID_PHYSDISK_INFO)));
      if (record == nullptr) break;
      size = sizeof(ZOLLIB2_RAID_PHYSDISK_INFO);
      status = PalMpiGetRaidPhysDiskInfo(nullptr, m, &volume.Handle, TRUE, record, &size);
      if (status != QOV_STATUS_SUCCESS) {
        PalMemFree(record);
        PalDebugPrint(3, "%s: failure getting RAID Phys Disk Info; ZOLLIB Status = %#010x \n",
                      TESSMAR_PROGRAM_NAME_ERR, status);
        traceLastError(3);
        break;
      }
      gPhysDiskInfoList[gPhysDiskCount++] = record;
    }
  }
  return 1;
}

[[nodiscard]] U32 GetDeviceInfoFromEncBayNum(CONTROLLER_INFO *PtrControllerInfo, const CHAR *arg, ZOLLIB2_DEVICE_INFO *ptrDeviceInfo,
                               U32 deviceInfoSize) {
  U32 encl = 0, bay = 0;
  if (!lookupPlace(PtrControllerInfo, arg, &encl, &bay)) return 0;
  if (!PopulateDeviceInfoList(PtrControllerInfo)) return 0;
  for (U32 i = 0; i < gDeviceCount; ++i) {
    const ZOLLIB2_DRIVER_DEVICE_INFO &d = gDeviceInfoList[i]->DriverDeviceInfo;
    if (atPlace(d, encl, bay) && isLookupDisk(d)) {
      copyOut(ptrDeviceInfo, gDeviceInfoList[i], deviceInfoSize);
      return 1;
    }
  }
  return 0;
}

[[nodiscard]] U32 GetPhysDiskInfoFromEncBayNum(CONTROLLER_INFO *PtrControllerInfo, const CHAR *arg,
                                 ZOLLIB2_RAID_PHYSDISK_INFO *ptrPhysDiskInfo, U32 physDiskInfoSize) {
  U32 encl = 0, bay = 0;
  if (!lookupPlace(PtrControllerInfo, arg, &encl, &bay)) return 0;
  if (!PopulatePhysDiskInfoList(PtrControllerInfo)) return 0;
  for (U32 i = 0; i < gPhysDiskCount; ++i) {
    if (atPlace(gPhysDiskInfoList[i]->DriverDeviceInfo, encl, bay)) {
      copyOut(ptrPhysDiskInfo, gPhysDiskInfoList[i], physDiskInfoSize);
      return 1;
    }
  }
  return 0;
}

[[nodiscard]] U32 GetHotSpareInfoFromEncBayNum(CONTROLLER_INFO *PtrControllerInfo, const CHAR *arg,
                                 ZOLLIB2_RAID_PHYSDISK_INFO *ptrPhysDiskInfo, U32 deviceInfoSize) {
  U32 encl = 0, bay = 0;
  if (!lookupPlace(PtrControllerInfo, arg, &encl, &bay)) return 0;
  if (!PopulateHotSpareInfoList(PtrControllerInfo)) return 0;
  for (U32 i = 0; i < gHotSpareCount; ++i) {
    if (atPlace(gHotSpareInfoList[i]->DriverDeviceInfo, encl, bay)) {
      copyOut(ptrPhysDiskInfo, gHotSpareInfoList[i], deviceInfoSize);
      return 1;
    }
  }
  return 0;
}

void FreeDeviceInfoList() { freeList(gDeviceInfoList, MAX_SAS_TARGETS, &gDeviceCount); }
void FreePhysDiskInfoList() { freeList(gPhysDiskInfoList, MAX_SAS_TARGETS, &gPhysDiskCount); }
void FreeHotSpareInfoList() { freeList(gHotSpareInfoList, MAX_GLOBAL_HOTSPARES, &gHotSpareCount); }

void FreeGlobalDeviceLists() {
  FreeDeviceInfoList();
  FreeHotSpareInfoList();
  FreePhysDiskInfoList();
}
