/*
 * The drive lists of the IR configuration utility and the lookups of a
 * drive named by its Encl:Bay word: the adapter's devices that are not RAID
 * member disks, the member disks of the enabled volumes and the global hot
 * spares. Every lookup reads its list again from the adapter; the records
 * of the last reading stay until FreeGlobalDeviceLists (run by PalExit).
 */
#ifndef TESSMAR_DRIVELIST_H
#define TESSMAR_DRIVELIST_H

#include "tessmar/src/pal/common/Pal.h"
#include "tessmar/src/command/TessmarBuild.h"

struct CONTROLLER_INFO;

// The lists: record pointers and the number of records held. A list never
// holds more than its capacity; devices, members or hot spares beyond it
// are left out.
extern ZOLLIB2_DEVICE_INFO *gDeviceInfoList[MAX_SAS_TARGETS];
extern U32 gDeviceCount;
extern ZOLLIB2_RAID_PHYSDISK_INFO *gPhysDiskInfoList[MAX_SAS_TARGETS];
extern U32 gPhysDiskCount;
extern ZOLLIB2_RAID_PHYSDISK_INFO *gHotSpareInfoList[MAX_GLOBAL_HOTSPARES];
extern U32 gHotSpareCount;

// SCSI peripheral device types of the lookups.
inline constexpr U8 TESSMAR_PERIPHERAL_DISK = 0x00;
inline constexpr U8 TESSMAR_PERIPHERAL_ZONED_DISK = 0x14;

// Fill one list afresh from the adapter of the context: 1 when it was read
// whole (or up to an allocation failure), 0 when a read failed. A record
// whose identity pages alone failed is kept with its marks; what was not
// read is kept for the lookups to name.
[[nodiscard]] U32 PopulateDeviceInfoList(CONTROLLER_INFO *PtrControllerInfo);
[[nodiscard]] U32 PopulatePhysDiskInfoList(CONTROLLER_INFO *PtrControllerInfo);
[[nodiscard]] U32 PopulateHotSpareInfoList(CONTROLLER_INFO *PtrControllerInfo);

// A member or hot spare record whose read failed: whether its place was
// read (then it is the drive at that place, and no other), and whether a
// lookup takes it all the same (its place, own disk page and capacity
// read; only its identity pages or paths missing).
[[nodiscard]] bool PhysDiskPlaceRead(const ZOLLIB2_RAID_PHYSDISK_INFO &record);
[[nodiscard]] bool PhysDiskUsableInPart(const ZOLLIB2_RAID_PHYSDISK_INFO &record);

// How a lookup by Encl:Bay ended.
inline constexpr U32 kDriveNotFound = 0;
inline constexpr U32 kDriveFound = 1;
// The list could not be read where the drive would be (a device there
// whose identity is unread, a record at the place not kept, or a read whose
// record is not kept and could be at any place): the failed read is named,
// and the drive is neither found nor absent.
inline constexpr U32 kDriveUnread = 2;

// kDriveFound and a copy of the record (at most `size` bytes) when a drive
// sits at the Encl:Bay of `arg`; kDriveNotFound when none does (also for a
// word that names no place: a word without ':' prints the "Only
// Enclosure:Bay" text, an invalid word the invalid-value text);
// kDriveUnread as above. The device lookup takes only disks (peripheral
// type 0x00, and in tessmar3 also the zoned type 0x14) whose identity was
// read; the member and hot-spare lookups take a disk whose identity pages
// alone failed, its configuration and place being read.
[[nodiscard]] U32 GetDeviceInfoFromEncBayNum(CONTROLLER_INFO *PtrControllerInfo, const CHAR *arg, ZOLLIB2_DEVICE_INFO *ptrDeviceInfo,
                               U32 deviceInfoSize);
[[nodiscard]] U32 GetPhysDiskInfoFromEncBayNum(CONTROLLER_INFO *PtrControllerInfo, const CHAR *arg,
                                 ZOLLIB2_RAID_PHYSDISK_INFO *ptrPhysDiskInfo, U32 physDiskInfoSize);
[[nodiscard]] U32 GetHotSpareInfoFromEncBayNum(CONTROLLER_INFO *PtrControllerInfo, const CHAR *arg,
                                 ZOLLIB2_RAID_PHYSDISK_INFO *ptrPhysDiskInfo, U32 deviceInfoSize);

// After kDriveUnread: the read that failed, then that the drive named by
// `arg` could not be read.
void PrintDriveUnread(const CHAR *arg);
// After PopulateDeviceInfoList: names the first device read that failed
// (a record kept with its marks or one lost); false when the list was read
// whole.
[[nodiscard]] bool PrintDeviceListUnread();
// That line alone, after a walk of its own that named the read it lost.
void PrintDriveCouldNotBeRead(const CHAR *arg);
// Right after a member read of a walk of its own failed with `status`:
// names it as the member lookup does (the read, the one the library ended
// on with its IOC status, the further reads), then that the drive named by
// `arg` could not be read.
void PrintMemberReadUnread(QOV_STATUS status, const CHAR *arg);

void FreeDeviceInfoList();
void FreePhysDiskInfoList();
void FreeHotSpareInfoList();
// All three: devices, hot spares, members.
void FreeGlobalDeviceLists();

#endif
