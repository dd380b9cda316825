#include "tessmar/src/command/DriveList.h"

#include "tessmar/src/command/ControllerInfo.h"
#include "tessmar/src/command/EnclBay.h"
#include "tessmar/src/command/IrSteps.h"

ZOLLIB2_DEVICE_INFO *gDeviceInfoList[MAX_SAS_TARGETS] = {};
U32 gDeviceCount = 0;
ZOLLIB2_RAID_PHYSDISK_INFO *gPhysDiskInfoList[MAX_SAS_TARGETS] = {};
U32 gPhysDiskCount = 0;
ZOLLIB2_RAID_PHYSDISK_INFO *gHotSpareInfoList[MAX_GLOBAL_HOTSPARES] = {};
U32 gHotSpareCount = 0;

namespace {

ZOLLIB2_HANDLE *adapterOf(CONTROLLER_INFO *info) { return &info->ZolLibAdapterInfo.Handle; }

// The reads of a population, each named by its row when a lookup's answer
// depends on it.
enum class ListStep : U8 { DeviceCount, Device, VolumeCount, Volume, MemberCount, Member, SpareCount, Spare };
struct ListStepText {
  ListStep step;
  bool withIndex;  // the text names the record's index before the status
  const CHAR *text;
};
constexpr ListStepText kListStepTexts[] = {
    {ListStep::DeviceCount, false, "%s: failure getting adapter device count; ZOLLIB Status = %#010x \n"},
    {ListStep::Device, true, "%s: failure getting device info; dev Index = %d, ZOLLIB Status = %#010x \n"},
    {ListStep::VolumeCount, false, "%s: failure getting RAID volume count; ZOLLIB Status = %#010x \n"},
    {ListStep::Volume, false, "%s: failure getting RAID volume info; ZOLLIB Status = %#010x \n"},
    {ListStep::MemberCount, false, "%s: failure getting RAID Phys Disk count; ZOLLIB Status = %#010x \n"},
    {ListStep::Member, false, "%s: failure getting RAID Phys Disk Info; ZOLLIB Status = %#010x \n"},
    {ListStep::SpareCount, false, "%s: failure getting hotspare drive count; ZOLLIB Status = %#010x \n"},
    {ListStep::Spare, false, "%s: failure getting hotspare info; ZOLLIB Status = %#010x \n"},
};

// One failed read: its step, the index it read and what the call left of
// its failure (status 0: none failed).
struct ListRead {
  ListStep step;
  U32 index;
  CallFailureReads failure;
};

ListRead failedRead(ListStep step, U32 index, QOV_STATUS status) {
  ListRead read{step, index, KeepCallFailureReads(status)};
  PalDebugPrint(4, "%s: list read %d failed; ZOLLIB Status = %#010x, IocStatus = %x\n", TESSMAR_PROGRAM_NAME_ERR,
                static_cast<int>(step), status, static_cast<unsigned>(read.failure.ioc.IocStatus));
  return read;
}

// The step's own line names the failure whether or not the read the step
// ended on can be named after it.
void nameRead(const ListRead &read) {
  for (const ListStepText &row : kListStepTexts) {
    if (row.step != read.step) continue;
    if (row.withIndex) {
      PalPrintToConsole(row.text, TESSMAR_PROGRAM_NAME_ERR, static_cast<int>(read.index), read.failure.status);
    } else {
      PalPrintToConsole(row.text, TESSMAR_PROGRAM_NAME_ERR, read.failure.status);
    }
  }
  PrintCallFailureReads(read.failure);
}

// What a population could not read: per record kept, the failure of its
// identity pages (status 0 when whole); per record not kept whose place was
// read, its place and read, which answer for that place alone; and the
// first read whose record is not kept and whose place is not known, so
// that any drive may be the one it would have given (status 0 when none).
struct PlacedRead {
  U16 encl;
  U16 bay;
  ListRead read;
};
template <U32 N>
struct ListReads {
  ListRead kept[N];
  PlacedRead placed[N];
  U32 placedCount = 0;
  ListRead lost;
  void clear() {
    for (ListRead &r : kept) r = ListRead{};
    placedCount = 0;
    lost = ListRead{};
  }
  void lose(const ListRead &read) {
    if (lost.failure.status == QOV_STATUS_SUCCESS) lost = read;
  }
};
ListReads<MAX_SAS_TARGETS> gDeviceReads;
ListReads<MAX_SAS_TARGETS> gPhysDiskReads;
ListReads<MAX_GLOBAL_HOTSPARES> gHotSpareReads;
// The reads the lookups of one place answered kDriveUnread for, one a
// list, since the last that found its drive: a drive looked for in several
// lists is unknown by each of them.
ListRead gUnreadAnswers[3];
U32 gUnreadAnswerCount = 0;
U32 gUnreadEncl = 0, gUnreadBay = 0;

void noteUnread(const ListRead &read, U32 encl, U32 bay) {
  if (encl != gUnreadEncl || bay != gUnreadBay) gUnreadAnswerCount = 0;
  gUnreadEncl = encl;
  gUnreadBay = bay;
  if (gUnreadAnswerCount < sizeof gUnreadAnswers / sizeof gUnreadAnswers[0])
    gUnreadAnswers[gUnreadAnswerCount++] = read;
}

// A record read in part that a lookup can take: its place known, what
// could not be read of it marked (its identity pages, its host address and
// all that goes through it, a member's paths). A record whose place is
// unread could be at any place. A member's or hot spare's state is its own
// disk page's too.
bool placeRead(const ZOLLIB2_DRIVER_DEVICE_INFO &d) { return (d.IdentityUnread & ZOLLIB2_IDENTITY_ADDRESS_UNREAD) == 0; }
bool usableInPart(const ZOLLIB2_DEVICE_INFO &record) {
  return record.DriverDeviceInfo.IdentityUnread != 0 && placeRead(record.DriverDeviceInfo);
}
bool usableInPart(const ZOLLIB2_RAID_PHYSDISK_INFO &record) { return PhysDiskUsableInPart(record); }
// A device whose record is not taken has no place it is known to be at.
bool placedInPart(const ZOLLIB2_DEVICE_INFO &) { return false; }
bool placedInPart(const ZOLLIB2_RAID_PHYSDISK_INFO &record) { return PhysDiskPlaceRead(record); }

// Puts a record just read into its list, with the failure of its identity
// pages; a record whose read failed otherwise is freed, its read kept with
// its place when that was read, else as one whose record could be at any
// place. `result` becomes 0 on a failure.
template <class Record, U32 N>
void keepRead(Record **list, U32 *count, ListReads<N> *reads, Record *record, QOV_STATUS status, ListStep step,
              U32 index, U32 *result) {
  if (status != QOV_STATUS_SUCCESS) {
    *result = 0;
    const ListRead read = failedRead(step, index, status);
    if (!usableInPart(*record)) {
      // A record whose place is unread could be at any place.
      if (placedInPart(*record) && reads->placedCount < N) {
        reads->placed[reads->placedCount++] = {record->DriverDeviceInfo.EnclosureNum, record->DriverDeviceInfo.SlotNum,
                                               read};
      } else {
        reads->lose(read);
      }
      PalMemFree(record);
      return;
    }
    reads->kept[*count] = read;
  }
  list[(*count)++] = record;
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

// The first record at the place that `takes`, else kDriveNotFound; a record
// there whose identity pages failed, when `needsIdentity`, or a read whose
// record is not kept makes the answer kDriveUnread, its read kept for
// PrintDriveUnread.
template <class Record, U32 N, class Takes>
[[nodiscard]] U32 lookUp(Record *const *list, U32 count, const ListReads<N> &reads, U32 encl, U32 bay,
                         bool needsIdentity, Takes takes, Record *out, U32 size) {
  for (U32 i = 0; i < count; ++i) {
    const ZOLLIB2_DRIVER_DEVICE_INFO &d = list[i]->DriverDeviceInfo;
    if (!atPlace(d, encl, bay)) continue;
    // A device of unread kind may be the drive; one known to be of another
    // kind is passed over.
    const bool kindUnread = (d.IdentityUnread & ZOLLIB2_IDENTITY_INQUIRY_UNREAD) != 0;
    if (needsIdentity && reads.kept[i].failure.status != QOV_STATUS_SUCCESS && (kindUnread || takes(d))) {
      noteUnread(reads.kept[i], encl, bay);
      return kDriveUnread;
    }
    if (takes(d)) {
      copyOut(out, list[i], size);
      gUnreadAnswerCount = 0;
      return kDriveFound;
    }
  }
  // The drive at the place is one whose read failed: its own read answers.
  for (U32 i = 0; i < reads.placedCount; ++i) {
    if (reads.placed[i].encl != static_cast<U16>(encl) || reads.placed[i].bay != static_cast<U16>(bay)) continue;
    noteUnread(reads.placed[i].read, encl, bay);
    return kDriveUnread;
  }
  if (reads.lost.failure.status != QOV_STATUS_SUCCESS) {
    noteUnread(reads.lost, encl, bay);
    return kDriveUnread;
  }
  return kDriveNotFound;
}

}  // namespace

bool PhysDiskPlaceRead(const ZOLLIB2_RAID_PHYSDISK_INFO &record) {
  return (record.DriverDeviceInfo.IdentityUnread != 0 || record.RaidPhysDiskConfig.Unread != 0) &&
         placeRead(record.DriverDeviceInfo);
}

// A member or hot spare whose capacity could not be read is not taken: the
// commands that look a disk up weigh its size against the others'.
bool PhysDiskUsableInPart(const ZOLLIB2_RAID_PHYSDISK_INFO &record) {
  return PhysDiskPlaceRead(record) && (record.RaidPhysDiskConfig.Unread & ZOLLIB2_PHYSDISK_PAGE_UNREAD) == 0 &&
         (record.DriverDeviceInfo.IdentityUnread & ZOLLIB2_IDENTITY_CAPACITY_UNREAD) == 0;
}

[[nodiscard]] U32 PopulateDeviceInfoList(CONTROLLER_INFO *PtrControllerInfo) {
  FreeDeviceInfoList();
  U32 count = 0;
  QOV_STATUS status = PalMpiGetDeviceCount(adapterOf(PtrControllerInfo), &count);
  if (status != QOV_STATUS_SUCCESS) {
    gDeviceReads.lose(failedRead(ListStep::DeviceCount, 0, status));
    return 0;
  }
  U32 result = 1;
  for (U32 i = 0; i < count && gDeviceCount < MAX_SAS_TARGETS; ++i) {
    auto *record = static_cast<ZOLLIB2_DEVICE_INFO *>(PalZeroAlloc(sizeof(ZOLLIB2_DEVICE_INFO)));
    if (record == nullptr) return result;
    U32 size = sizeof(ZOLLIB2_DEVICE_INFO);
    status = PalMpiGetDeviceInfo(adapterOf(PtrControllerInfo), i, nullptr, record, &size);
    keepRead(gDeviceInfoList, &gDeviceCount, &gDeviceReads, record, status, ListStep::Device, i, &result);
  }
  return result;
}

[[nodiscard]] U32 PopulateHotSpareInfoList(CONTROLLER_INFO *PtrControllerInfo) {
  FreeHotSpareInfoList();
  U32 count = 0;
  QOV_STATUS status = PalMpiGetRaidHotSpareCount(adapterOf(PtrControllerInfo), &count);
  if (status != QOV_STATUS_SUCCESS) {
    gHotSpareReads.lose(failedRead(ListStep::SpareCount, 0, status));
    return 0;
  }
  U32 result = 1;
  for (U32 i = 0; i < count && gHotSpareCount < MAX_GLOBAL_HOTSPARES; ++i) {
    auto *record = static_cast<ZOLLIB2_RAID_PHYSDISK_INFO *>(PalZeroAlloc(sizeof(ZOLLIB2_RAID_PHYSDISK_INFO)));
    if (record == nullptr) return result;
    U32 size = sizeof(ZOLLIB2_RAID_PHYSDISK_INFO);
    status = PalMpiGetRaidHotSpareInfo(nullptr, i, adapterOf(PtrControllerInfo), TRUE, record, &size);
    keepRead(gHotSpareInfoList, &gHotSpareCount, &gHotSpareReads, record, status, ListStep::Spare, i, &result);
  }
  return result;
}

[[nodiscard]] U32 PopulatePhysDiskInfoList(CONTROLLER_INFO *PtrControllerInfo) {
  FreePhysDiskInfoList();
  U32 volumes = 0;
  QOV_STATUS status = PalMpiGetRaidVolumeCount(adapterOf(PtrControllerInfo), &volumes);
  if (status != QOV_STATUS_SUCCESS) {
    gPhysDiskReads.lose(failedRead(ListStep::VolumeCount, 0, status));
    return 0;
  }
  // A volume, count or member that cannot be read leaves out members that
  // may be the one looked for; the others are still listed.
  U32 result = 1;
  for (U32 v = 0; v < volumes; ++v) {
    ZOLLIB2_RAID_VOLUME_INFO volume{};
    U32 size = sizeof volume;
    status = PalMpiGetRaidVolumeInfo(nullptr, v, adapterOf(PtrControllerInfo), TRUE, &volume, &size);
    // The members need neither the names nor the host address.
    if (status != QOV_STATUS_SUCCESS && !VolumeReadInPart(status, volume)) {
      gPhysDiskReads.lose(failedRead(ListStep::Volume, v, status));
      result = 0;
      continue;
    }
    if (!volume.RaidStatus.VolumeEnabled) continue;
    U32 members = 0;
    status = PalMpiGetRaidPhysDiskCount(&volume.Handle, &members);
    if (status != QOV_STATUS_SUCCESS) {
      gPhysDiskReads.lose(failedRead(ListStep::MemberCount, v, status));
      result = 0;
      continue;
    }
    for (U32 m = 0; m < members; ++m) {
      if (gPhysDiskCount >= MAX_SAS_TARGETS) return result;
      auto *record = static_cast<ZOLLIB2_RAID_PHYSDISK_INFO *>(PalZeroAlloc(sizeof(ZOLLIB2_RAID_PHYSDISK_INFO)));
      if (record == nullptr) return result;
      size = sizeof(ZOLLIB2_RAID_PHYSDISK_INFO);
      status = PalMpiGetRaidPhysDiskInfo(nullptr, m, &volume.Handle, TRUE, record, &size);
      keepRead(gPhysDiskInfoList, &gPhysDiskCount, &gPhysDiskReads, record, status, ListStep::Member, m, &result);
    }
  }
  return result;
}

// A drive looked up among the devices is one to configure: its kind and
// identity must be known. A member's or hot spare's configuration and place
// are read before its identity pages, and are what its lookups use.
[[nodiscard]] U32 GetDeviceInfoFromEncBayNum(CONTROLLER_INFO *PtrControllerInfo, const CHAR *arg, ZOLLIB2_DEVICE_INFO *ptrDeviceInfo,
                               U32 deviceInfoSize) {
  U32 encl = 0, bay = 0;
  if (!lookupPlace(PtrControllerInfo, arg, &encl, &bay)) return kDriveNotFound;
  (void)PopulateDeviceInfoList(PtrControllerInfo);  // what it could not read is in gDeviceReads
  return lookUp(gDeviceInfoList, gDeviceCount, gDeviceReads, encl, bay, true, isLookupDisk, ptrDeviceInfo,
                deviceInfoSize);
}

[[nodiscard]] U32 GetPhysDiskInfoFromEncBayNum(CONTROLLER_INFO *PtrControllerInfo, const CHAR *arg,
                                 ZOLLIB2_RAID_PHYSDISK_INFO *ptrPhysDiskInfo, U32 physDiskInfoSize) {
  U32 encl = 0, bay = 0;
  if (!lookupPlace(PtrControllerInfo, arg, &encl, &bay)) return kDriveNotFound;
  (void)PopulatePhysDiskInfoList(PtrControllerInfo);  // what it could not read is in gPhysDiskReads
  return lookUp(gPhysDiskInfoList, gPhysDiskCount, gPhysDiskReads, encl, bay, false,
                [](const ZOLLIB2_DRIVER_DEVICE_INFO &) { return true; }, ptrPhysDiskInfo, physDiskInfoSize);
}

[[nodiscard]] U32 GetHotSpareInfoFromEncBayNum(CONTROLLER_INFO *PtrControllerInfo, const CHAR *arg,
                                 ZOLLIB2_RAID_PHYSDISK_INFO *ptrPhysDiskInfo, U32 deviceInfoSize) {
  U32 encl = 0, bay = 0;
  if (!lookupPlace(PtrControllerInfo, arg, &encl, &bay)) return kDriveNotFound;
  (void)PopulateHotSpareInfoList(PtrControllerInfo);  // what it could not read is in gHotSpareReads
  return lookUp(gHotSpareInfoList, gHotSpareCount, gHotSpareReads, encl, bay, false,
                [](const ZOLLIB2_DRIVER_DEVICE_INFO &) { return true; }, ptrPhysDiskInfo, deviceInfoSize);
}

void PrintDriveUnread(const CHAR *arg) {
  for (U32 i = 0; i < gUnreadAnswerCount; ++i) nameRead(gUnreadAnswers[i]);
  gUnreadAnswerCount = 0;
  PrintDriveCouldNotBeRead(arg);
}

bool PrintDeviceListUnread() {
  const ListRead *first = gDeviceReads.lost.failure.status != QOV_STATUS_SUCCESS ? &gDeviceReads.lost : nullptr;
  for (U32 i = 0; i < gDeviceCount; ++i) {
    const ListRead &kept = gDeviceReads.kept[i];
    if (kept.failure.status != QOV_STATUS_SUCCESS && (first == nullptr || kept.index < first->index)) first = &kept;
  }
  if (first == nullptr) return false;
  nameRead(*first);
  return true;
}

void PrintDriveCouldNotBeRead(const CHAR *arg) {
  PalPrintToConsole("%s: Drive specified by %s could not be read.\n", TESSMAR_PROGRAM_NAME_ERR, arg);
}

void PrintMemberReadUnread(QOV_STATUS status, const CHAR *arg) {
  nameRead(failedRead(ListStep::Member, 0, status));
  PrintDriveCouldNotBeRead(arg);
}

void FreeDeviceInfoList() {
  freeList(gDeviceInfoList, MAX_SAS_TARGETS, &gDeviceCount);
  gDeviceReads.clear();
}
void FreePhysDiskInfoList() {
  freeList(gPhysDiskInfoList, MAX_SAS_TARGETS, &gPhysDiskCount);
  gPhysDiskReads.clear();
}
void FreeHotSpareInfoList() {
  freeList(gHotSpareInfoList, MAX_GLOBAL_HOTSPARES, &gHotSpareCount);
  gHotSpareReads.clear();
}

void FreeGlobalDeviceLists() {
  FreeDeviceInfoList();
  FreeHotSpareInfoList();
  FreePhysDiskInfoList();
}
