/*
 * The library's state and entry lists, and the operations its parts share.
 * Everything here takes the one state record first.
 */
#ifndef ZOLLIB_SRC_ZOLLIB2_INTERNAL_H
#define ZOLLIB_SRC_ZOLLIB2_INTERNAL_H

#include <cstddef>
#include <cstdint>

#include "mpi2/Mpi2Messages.h"
#include "zollib/ZolLib2.h"

// ---- handles and entries ----

inline constexpr uint32_t ZOLLIB2_INT_HANDLE_VERSION_1 = 0x00000001u;
inline constexpr uint32_t ZOLLIB2_INT_HANDLE_VERSION_64 = 0x00000002u;
inline constexpr uint32_t ZOLLIB2_INT_HANDLE_LUN_AS_LONGLONG = 0x00000100u;
inline constexpr uint32_t ZOLLIB2_INT_HANDLE_ADAPTER_FLAG_NO_IOCTLS = 0x00010000u;

// Creation type words of the entries.
inline constexpr uint32_t kZolTypeAdapter = 0x01000001u;
inline constexpr uint32_t kZolTypeDevice = 0x02000001u;
inline constexpr uint32_t kZolTypeRaidVolume = 0x10000001u;
inline constexpr uint32_t kZolTypeRaidPhysDisk = 0x08000001u;

struct ZOLLIB2_INT_HANDLE {
  uint32_t HandleNumber;
  uint32_t HandleType;
  uint32_t AdapterIndex;  // IOC number on the node, or management instance
  uint32_t BusIndex;
  uint32_t DeviceIndex;
  union {
    uint64_t AsLonglong;
    uint8_t AsByte;
  } Lun;
};

struct ZOLLIB2_ENTRY_HEADER {
  ZOLLIB2_HANDLE HandleNumber;
  ZOLLIB2_INT_HANDLE IntDeviceHandle;
};

struct ZOLLIB2_PCI_INFO {
  uint16_t VendorId;
  uint16_t DeviceId;
  uint16_t SubSysVendorId;
  uint16_t SubSysDevId;
  uint8_t RevisionId;
  uint8_t Reserved[3];
  uint32_t Location;
  uint32_t SegmentNumber;
};

struct DEVICE_ENTRY;
struct RAID_VOLUME;
struct RAID_PHYS_DISK;
struct EVENT_LIST_ENTRY;
struct FIRMWARE_LOG_LIST_ENTRY;
struct ZOLLIB2_LIBRARY_EXTENSION;

// The IOC FACTS reply kept per adapter: 68 bytes, 64 in the second
// generation.
#if defined(ZOLLIB2_GEN2)
inline constexpr uint32_t kZolIocFactsKept = kMpi2IocFactsReplyGen2;
#else
inline constexpr uint32_t kZolIocFactsKept = sizeof(Mpi2IocFactsReply);
#endif

struct ADAPTER_ENTRY {
  ZOLLIB2_ENTRY_HEADER Header;
  ZOLLIB2_PCI_INFO Address;
  char ioctlDeviceNode[16];
  void *PDeviceInterfaceDetailData;
  uint16_t minorNumer;
  BOOLEAN NativeDriverCall;
  uint8_t IocFactsReply[kZolIocFactsKept];
  BOOLEAN DeviceInfoValid;
  DEVICE_ENTRY *PtrDeviceList;
  RAID_VOLUME *PtrRaidVolumeList;
  RAID_PHYS_DISK *PtrHotSpareList;
  BOOLEAN AdapterInfoValid;
  ZOLLIB2_ADAPTER_INFO AdapterInfo;
  uint32_t AenEventMask[4];
  uint32_t LastEventSequence;
  EVENT_LIST_ENTRY *PtrEventListHead, *PtrEventListTail;
  uint16_t LastLogSequence;
  FIRMWARE_LOG_LIST_ENTRY *PtrLogListHead, *PtrLogListTail;
  BOOLEAN IsIRFirmware;
  BOOLEAN MPI25SupportedAdapter;
#if !defined(ZOLLIB2_GEN2)
  BOOLEAN MPI26SupportedAdapter;
#endif
  BOOLEAN SSSDiscoveryFlag;
  // How the last discovery of the adapter's devices, volumes and hot spares
  // ended: not 0 when the lists may miss what the firmware holds.
  QOV_STATUS DeviceDiscoveryStatus;
  // Not 0 when the driver could not tell of the adapter at discovery: it
  // keeps its place in the list, so the adapters after it keep their
  // numbers, and every request naming it fails with this status.
  QOV_STATUS UnreadableStatus;
  // The read that made it unreadable, when the library kept one (its page,
  // address and IOC status): every request naming the adapter answers it.
  ZOLLIB2_FAILED_READ UnreadableRead;
  // The first failed read of the active configuration or of one of its
  // volumes at discovery: the devices of the volumes it concerns are not
  // listed, and a lookup of a volume's device that finds none answers it.
  QOV_STATUS VolumeDevicesUnread;
  // The status of a walk of the hot spares that could not go past a disk
  // page (its list ends in an unread tail; see ZolUnreadTail).
  QOV_STATUS SpareWalkUnread;
  // Whether lists holding places a walk could not read past were built
  // again at a count (GetListedAdapterEntry), which is done once.
  BOOLEAN TailsRetried;
  ADAPTER_ENTRY *PtrNext;
};

// The answer of a request naming an adapter that could not be read at
// discovery: its status, with the read it failed on restored as the
// library's last request when one was kept.
[[nodiscard]] QOV_STATUS ZolAnswerUnreadableAdapter(ZOLLIB2_LIBRARY_EXTENSION *state, const ADAPTER_ENTRY *a);

struct DEVICE_ENTRY {
  ZOLLIB2_ENTRY_HEADER Header;
  void *PDeviceInterfaceDetailData;
  ZOLLIB2_DEVICE_TYPE DeviceType;
  uint32_t Bus;
  uint32_t TargetId;
  uint8_t Lun;
  BOOLEAN DeviceInfoValid;
  ZOLLIB2_DEVICE_INFO DeviceInfo;
  BOOLEAN LocateEnabled;
  uint32_t PreviousLedState;
  void *PPartitionLayout;  // owned; released with the entry
  DEVICE_ENTRY *PtrNext;
  uint8_t ScsiPort;
  // Whether the device is a RAID member could not be read at discovery
  // (the disk page's status): it keeps its place in the list, and each
  // request for it asks again first (ZolSettleMembership), since a member
  // listed as a free device would be offered for a new volume.
  QOV_STATUS MembershipUnread;
  // Set once the device is known to be a member: no request takes it.
  BOOLEAN SettledMember;
  // Not NONE for the entry that stands for the devices a walk could not
  // read past (ZolUnreadTail).
  ZOLLIB2_FAILED_READ TailUnread;
};

struct RAID_VOLUME {
  ZOLLIB2_ENTRY_HEADER Header;
  uint8_t VolumeType;
  uint16_t VolDevHandle;
  RAID_PHYS_DISK *PtrPhysDiskList;
  uint8_t HotSparePool;
  RAID_VOLUME *PtrNext;
  // The driver could not be asked for the host address of an active
  // volume at discovery: the volume keeps its place, its members and its
  // device, and each request for its record answers that status.
  QOV_STATUS HostAddressUnread;
};

struct RAID_PHYS_DISK {
  ZOLLIB2_ENTRY_HEADER Header;
  ZOLLIB2_RAID_PHYSDISK_INFO PhysDiskInfo;
  RAID_PHYS_DISK *PtrNext;
  // A member whose disk page could not be read at discovery keeps its
  // number in the volume's list, without a firmware handle: the page's
  // status, answered by every request that would address the disk.
  QOV_STATUS Unread;
  // Not NONE for the entry that stands for the hot spares a walk could not
  // read past (ZolUnreadTail); Unread then holds its status.
  ZOLLIB2_FAILED_READ TailUnread;
};

// A walk by next handle or next disk number whose page fails cannot go on:
// the next handle comes from the page that failed. What was read is kept,
// and one entry at the end of what the walk listed stands for the rest:
// counted, so that no other entry takes its place and no list read as a
// whole lacks it unsaid, and answering every request for it with the
// failed read (page, address, status and IOC status), restored as the
// library's last request so that the caller can name it.
// The volume of an unread volume's device until the RAID map links it.
inline constexpr uint32_t kZolUnlinkedVolume = 0xFFFFFFFFu;
[[nodiscard]] inline bool ZolIsUnreadTail(const ZOLLIB2_FAILED_READ &tail) { return tail.Status != 0; }
// The failed read of the last request when it is the one `status` answers;
// a status without one (memory, say) is kept alone.
[[nodiscard]] ZOLLIB2_FAILED_READ ZolTailOf(const ZOLLIB2_LIBRARY_EXTENSION *state, QOV_STATUS status);
[[nodiscard]] QOV_STATUS ZolAnswerUnreadTail(ZOLLIB2_LIBRARY_EXTENSION *state, const ZOLLIB2_FAILED_READ &tail);
// The failed read of a host address the driver could not be asked for, of
// firmware handle `devHandle`. The mapping is a driver request: it has no
// page and no IOC status of its own, and the last request's would name
// another.
[[nodiscard]] ZOLLIB2_FAILED_READ ZolHostAddressUnread(QOV_STATUS status, uint16_t devHandle);
// Keeps `status` as the last request's failed read of `kind` at `address`
// (`number` the page or command), with the IOC status that request left; the
// record kept is returned for the fields of its kind.
ZOLLIB2_FAILED_READ &ZolNoteFailedRead(ZOLLIB2_LIBRARY_EXTENSION *state, uint8_t kind, QOV_STATUS status,
                                       uint32_t address, uint8_t number);
// The failed reads one call ended on, in the order they failed: the first is
// the call's answer, the others are named after it.
inline constexpr uint32_t kZolFurtherFailedReads = 3;
struct ZolFailedReads {
  ZOLLIB2_FAILED_READ read[1 + kZolFurtherFailedReads] = {};
  uint32_t count = 0;
  void Add(const ZOLLIB2_FAILED_READ &failed) {
    if (count < sizeof read / sizeof read[0]) read[count++] = failed;
  }
};
// The failed reads `status` answers, as the last call left them.
[[nodiscard]] ZolFailedReads ZolFailedReadsOf(const ZOLLIB2_LIBRARY_EXTENSION *state, QOV_STATUS status);
// Restores `reads` as the last call's failed reads and answers the first.
[[nodiscard]] QOV_STATUS ZolAnswerFailedReads(ZOLLIB2_LIBRARY_EXTENSION *state, const ZolFailedReads &reads);
// The last call's IOC status and failed reads, kept across requests that
// must not stand in for them (readings made after a failure whose outcome
// does not change the result).
struct ZolLastFailure {
  ZOLLIB2_IOC_STATUS LastError{};
  ZOLLIB2_FAILED_READ FailedRead{};
  ZOLLIB2_FAILED_READ FurtherFailedRead[kZolFurtherFailedReads] = {};
  uint32_t FurtherFailedReadCount = 0;
};
[[nodiscard]] ZolLastFailure ZolKeepLastFailure(const ZOLLIB2_LIBRARY_EXTENSION *state);
void ZolPutBackLastFailure(ZOLLIB2_LIBRARY_EXTENSION *state, const ZolLastFailure &kept);

struct MEM_TRACKER {
  size_t Size;
  void *MemoryAddress;
  char File[257];
  int Line;
  MEM_TRACKER *PtrNext;
};

struct ZOLLIB2_LIBRARY_EXTENSION {
  uint32_t AdapterCount;
  ADAPTER_ENTRY *PtrAdapterList;
  uint32_t DiscoveryFlags;
  uint32_t CurrentHandle;
  ZOLLIB2_IOC_STATUS LastError;
  // Kept beside LastError: the last request, when it was a failed read.
  ZOLLIB2_FAILED_READ FailedRead;
  // Reads the same call failed after FailedRead, named after it.
  ZOLLIB2_FAILED_READ FurtherFailedRead[kZolFurtherFailedReads];
  uint32_t FurtherFailedReadCount;
  int32_t Heap;
  MEM_TRACKER *PtrMemDebugHead, *PtrMemDebugTail;
};

extern ZOLLIB2_LIBRARY_EXTENSION *gPtrLibraryExtension;

// ---- tracing (levels of the mask) ----

inline constexpr uint32_t DBG_ERROR = 0x01;
inline constexpr uint32_t DBG_OUTPUT = 0x02;
inline constexpr uint32_t DBG_INFO = 0x04;
inline constexpr uint32_t DBG_EXTRA = 0x08;
inline constexpr uint32_t DBG_MEMORY = 0x10;

// The trace mask: 0 in every program; tests set it.
extern uint32_t gCurrentDebugLevel;
// The legend is printed before the first line of the process.
extern int runOnce;

// A trace line with the source columns in front of the message.
#define ZOLTRACE(level, fmt, ...) \
  ZolLib2DebugPrint((level), "%28s:%36s:%5d: " fmt, __FILE__, __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

// ---- memory ----

void *Portable_ZolLib2Alloc(const char *file, int line, ZOLLIB2_LIBRARY_EXTENSION *state, BOOLEAN zeroFill, size_t size);
void Portable_ZolLib2Free(const char *file, int line, ZOLLIB2_LIBRARY_EXTENSION *state, void *block);
void MemDebug_AddEntry(const char *file, int line, ZOLLIB2_LIBRARY_EXTENSION *state, void *block, size_t size);
void MemDebug_RemoveEntry(ZOLLIB2_LIBRARY_EXTENSION *state, void *block);
void MemDebug_CountEntries(ZOLLIB2_LIBRARY_EXTENSION *state, uint32_t *count);
void MemDebug_DumpEntries(ZOLLIB2_LIBRARY_EXTENSION *state);
#define ZOL_ALLOC(state, size) Portable_ZolLib2Alloc(__FILE__, __LINE__, (state), 1, (size))
#define ZOL_FREE(state, block) Portable_ZolLib2Free(__FILE__, __LINE__, (state), (block))

// Byte order.
QOV_UINT64 U64ToQOV_UINT64(uint32_t low, uint32_t high);
struct U64 {
  uint32_t Low;
  uint32_t High;
};
U64 QOV_U64ToU64(QOV_UINT64 value);
[[nodiscard]] uint32_t SWAB4(uint32_t value);

// ---- lifecycle ----

[[nodiscard]] QOV_STATUS InitializeLibrary(ZOLLIB2_LIBRARY_EXTENSION **state);
QOV_STATUS ExitLibrary(ZOLLIB2_LIBRARY_EXTENSION *state);
[[nodiscard]] QOV_STATUS CleanAdapterDeviceLists(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter);
[[nodiscard]] int InitializeAen(ZOLLIB2_LIBRARY_EXTENSION *state);

// ---- lists ----

[[nodiscard]] QOV_STATUS GetAdapterEntry(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, ADAPTER_ENTRY **out);
[[nodiscard]] QOV_STATUS GetDeviceEntry(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, DEVICE_ENTRY **out,
                          ADAPTER_ENTRY **owner);
[[nodiscard]] QOV_STATUS GetDeviceEntryByBusAddress(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, DEVICE_ENTRY **out,
                                      uint32_t bus, uint32_t target, uint8_t lun);
[[nodiscard]] QOV_STATUS GetDeviceEntryByDevHandle(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, DEVICE_ENTRY **out,
                                     uint16_t devHandle);
[[nodiscard]] QOV_STATUS GetRaidVolumeEntry(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, RAID_VOLUME **out,
                              ADAPTER_ENTRY **owner);
[[nodiscard]] QOV_STATUS GetRaidPhysDiskEntry(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, RAID_PHYS_DISK **out,
                                RAID_VOLUME **volume, ADAPTER_ENTRY **owner);

[[nodiscard]] QOV_STATUS ZolLib2DeviceListAddAdapterEntry(ZOLLIB2_LIBRARY_EXTENSION *state, ADAPTER_ENTRY **out);
[[nodiscard]] QOV_STATUS ZolLib2DeviceListAddDeviceEntry(ZOLLIB2_LIBRARY_EXTENSION *state, DEVICE_ENTRY **out,
                                           PTR_ZOLLIB2_HANDLE adapter);
[[nodiscard]] QOV_STATUS ZolLib2DeviceListAddRaidVolume(ZOLLIB2_LIBRARY_EXTENSION *state, RAID_VOLUME **out,
                                          PTR_ZOLLIB2_HANDLE adapter);
[[nodiscard]] QOV_STATUS ZolLib2DeviceListAddRaidPhysDisk(ZOLLIB2_LIBRARY_EXTENSION *state, RAID_PHYS_DISK **out,
                                            PTR_ZOLLIB2_HANDLE volume);
[[nodiscard]] QOV_STATUS ZolLib2DeviceListAddRaidHotSpare(ZOLLIB2_LIBRARY_EXTENSION *state, RAID_PHYS_DISK **out,
                                            PTR_ZOLLIB2_HANDLE adapter);
[[nodiscard]] QOV_STATUS ZolLib2DeviceListRemoveDeviceEntry(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE device);
[[nodiscard]] QOV_STATUS ZolLib2DeviceListRemoveRaidVolume(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE volume);
[[nodiscard]] QOV_STATUS ZolLib2DeviceListRemovePhysDisk(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE disk);
[[nodiscard]] QOV_STATUS ZolLib2DeviceListRemoveHotSpare(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                           PTR_ZOLLIB2_HANDLE hotSpare);
[[nodiscard]] QOV_STATUS ZolLib2RemoveAdapterEntry(ZOLLIB2_LIBRARY_EXTENSION *state, uint32_t adapterHandle);
QOV_STATUS ZolLib2CreateEntryHeaderWithLun1(ZOLLIB2_LIBRARY_EXTENSION *state, ZOLLIB2_ENTRY_HEADER *header,
                                            uint32_t typeWord, uint32_t adapterIndex, uint32_t busIndex,
                                            uint32_t deviceIndex, uint8_t lun);

// The adapter entry whose lists a count or an index walk reads: when its
// device discovery failed the lists are built again first, and a failure
// of that is the answer.
[[nodiscard]] QOV_STATUS GetListedAdapterEntry(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle,
                                             ADAPTER_ENTRY **out);
[[nodiscard]] QOV_STATUS GetDeviceCount(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint32_t *count);
[[nodiscard]] QOV_STATUS GetRaidVolumeCount(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint32_t *count);
[[nodiscard]] QOV_STATUS GetRaidPhysDiskCount(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE volume, uint32_t *count);
[[nodiscard]] QOV_STATUS GetHotSpareCount(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint32_t *count);

[[nodiscard]] QOV_STATUS ValidateDeviceHandle(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, PTR_ZOLLIB2_HANDLE handle,
                                uint16_t *devHandle);
[[nodiscard]] QOV_STATUS ValidateVolumeHandle(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, PTR_ZOLLIB2_HANDLE volume,
                                uint16_t *devHandle);
void TrimString(char *text);

// ---- transport ----

[[nodiscard]] QOV_STATUS OpenAdapterHandle(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, int *fd);
[[nodiscard]] QOV_STATUS DoIoctlToAdapter(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, void *buffer, uint32_t size,
                            unsigned long request);
[[nodiscard]] QOV_STATUS SendAndReceiveDriverIoctl(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint32_t flag,
                                     void *buffer, uint32_t size, unsigned long request);
[[nodiscard]] QOV_STATUS SendAndReceiveEventIoctl(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, void *buffer,
                                    uint32_t size, uint32_t *status, unsigned long request);
[[nodiscard]] QOV_STATUS LinuxDoIoctlRequest(ZOLLIB2_LIBRARY_EXTENSION *state, ZOLLIB2_IOCTL_REQUEST *request);
[[nodiscard]] int LinuxResetAdapter(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter);
[[nodiscard]] QOV_STATUS LinuxFWDownloadBoot(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, void *image,
                               uint32_t length);
[[nodiscard]] QOV_STATUS GetBusTargetDevHandle(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint32_t *bus,
                                 uint32_t *target, uint16_t *devHandle);
// The same, telling through `unseen` (when given) that the driver answered
// it maps no such device (the host does not see it), not that it failed.
[[nodiscard]] QOV_STATUS MapHostAddress(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint32_t *bus,
                                        uint32_t *target, uint16_t *devHandle, bool *unseen);
[[nodiscard]] QOV_STATUS SendDiagnosticIoctl(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint8_t operation,
                               void *body, uint32_t bodyLength);

// Whether the management interface is part of this build.
#if defined(ZOLLIB2_STATIC)
inline constexpr bool kZolHasManagementInterface = false;
#else
inline constexpr bool kZolHasManagementInterface = true;
[[nodiscard]] QOV_STATUS OpenAdapterHandleForVMnative(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, void **handle);
// Opens management instance N with the library's signature; null when it
// does not open.
void *ZolOpenManagementInstance(ZOLLIB2_LIBRARY_EXTENSION *state, uint32_t instance);
void ZolCloseManagementInstance(void *handle);
[[nodiscard]] int ZolInvokeManagement(void *handle, uint64_t callbackId, void *buffer);
#endif

// ---- requests ----

[[nodiscard]] QOV_STATUS StartIoctlRequest(ZOLLIB2_LIBRARY_EXTENSION *state, ZOLLIB2_IOCTL_REQUEST *request);
// One request by the builder recipe: frame, reply of `replySize` bytes,
// optional data in one direction. The reply is copied to the caller as
// the recipe says.
struct ZolRequestSpec {
  const void *frame = nullptr;
  uint32_t frameLength = 0;
  uint32_t replySize = 0;
  void *dataOut = nullptr;
  uint32_t dataOutLength = 0;
  void *dataIn = nullptr;
  uint32_t dataInLength = 0;
  void *sense = nullptr;
  uint32_t senseLength = 0;
  uint32_t timeout = 0;
  uint32_t sglOffset = 0;
};
[[nodiscard]] QOV_STATUS ZolSendRequest(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, const ZolRequestSpec &call,
                          void *replyOut, uint32_t *replyLength, ZOLLIB2_IOC_STATUS *status);
[[nodiscard]] QOV_STATUS GetIocFacts(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, void *reply, uint32_t *length,
                       ZOLLIB2_IOC_STATUS *status);
[[nodiscard]] QOV_STATUS GetPortFacts(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint8_t port, void *reply,
                        uint32_t *length, ZOLLIB2_IOC_STATUS *status);

// ---- configuration pages ----

[[nodiscard]] QOV_STATUS PerformConfigAction(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint8_t pageAction,
                               Mpi2ConfigPageHeader *header, uint32_t pageAddress, uint8_t extPageType,
                               uint16_t *extPageLength, uint8_t *buffer, uint32_t length);
[[nodiscard]] QOV_STATUS ReadConfigPage(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint32_t pageAddress,
                          uint8_t pageType, uint8_t pageNumber, uint8_t extPageType, ZOLLIB2_CONFIG_ACTION action,
                          uint8_t *buffer, uint32_t *length);
[[nodiscard]] QOV_STATUS WriteConfigPage(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint32_t pageAddress,
                           uint8_t pageType, uint8_t pageNumber, uint8_t extPageType, ZOLLIB2_CONFIG_ACTION action,
                           uint8_t *buffer, uint32_t *length);

// ---- firmware and flash ----

[[nodiscard]] QOV_STATUS IsRaidFirmware(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, BOOLEAN *answer);
[[nodiscard]] QOV_STATUS GetFlashBiosVersion(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint32_t *version);
[[nodiscard]] uint32_t ExtractBiosVersion(const uint8_t *image, size_t length);
[[nodiscard]] QOV_STATUS DravonellFilterAdapter(ZOLLIB2_LIBRARY_EXTENSION *state);

// ---- SCSI commands and RAID actions ----

// A SCSI command to a device (kind 0x02) or member disk (kind 0x08), sent
// at most three times while the device asks for it again.
[[nodiscard]] QOV_STATUS SendScsiPassthru(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, ZOLLIB2_SCSI_PASSTHRU *record);
// A caller's SCSI command through a library buffer.
[[nodiscard]] QOV_STATUS DoSendScsiPassthru(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, ZOLLIB2_SCSI_PASSTHRU *record);
[[nodiscard]] QOV_STATUS SendLinuxScsiPassthru(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE device,
                                 ZOLLIB2_SCSI_PASSTHRU *record);
[[nodiscard]] QOV_STATUS SendMpi25ScsiPassthru(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE device,
                                 ZOLLIB2_SCSI_PASSTHRU *record);
[[nodiscard]] QOV_STATUS SendMpiRaidScsiPassthru(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE disk,
                                   ZOLLIB2_SCSI_PASSTHRU *record);
[[nodiscard]] QOV_STATUS SendMpi25RaidScsiPassthru(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE disk,
                                     ZOLLIB2_SCSI_PASSTHRU *record);
// The serial number of VPD page 0x80 (trimmed, allocated; the caller
// releases it); none when the device has no such page, the request's
// failure when it could not be read.
[[nodiscard]] QOV_STATUS GetVpd80SerialNumber(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE device,
                                             ZOLLIB2_SCSI_PASSTHRU *work, char **text, uint32_t *length);
// The identity pages read beside the INQUIRY data, whose failure leaves
// the rest of a device's identity to be read: the unit serial number (none
// in the second generation) and, read by ZolFillIdentifier and
// ZolFillMedium, the device identifier and the medium. The record gets what was read, or the page's mark of
// IdentityUnread; the result keeps the first failure and the IOC status it
// left.
struct ZolPagesRead {
  QOV_STATUS status = QOV_STATUS_SUCCESS;
  ZOLLIB2_IOC_STATUS error{};
  // The failed read the library kept for it (a drive's capacity, with the
  // drive's place), which the requests sent after it clear.
  ZOLLIB2_FAILED_READ read{};
};
// The failed read `pages` keeps, as a call's failed reads hold it: one of
// no kind the library names, with its status and IOC status, when it kept
// none for that status.
[[nodiscard]] inline ZOLLIB2_FAILED_READ ZolPagesFailedRead(const ZolPagesRead &pages) {
  if (pages.read.Kind != ZOLLIB2_FAILED_READ_NONE && pages.read.Status == pages.status) return pages.read;
  ZOLLIB2_FAILED_READ read{};
  read.Size = sizeof read;
  read.Status = pages.status;
  read.IocStatus = pages.error;
  return read;
}
[[nodiscard]] ZolPagesRead ZolReadIdentityPages(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle,
                                                ZOLLIB2_SCSI_PASSTHRU *work, ZOLLIB2_DRIVER_DEVICE_INFO *info);
// The answer of an identity read: the failure of a step after the identity
// pages (`rest`) is not theirs alone, so the record's marks are cleared and
// it is the answer; otherwise the pages' own failure, with their IOC status
// as the last error and their kept failed read as the last request's.
// The operation code of the standard INQUIRY, as a failed read names it.
inline constexpr uint8_t kZolScsiInquiry = 0x12;
// Keeps a SCSI command to a drive that failed (ZOLLIB2_FAILED_READ_DRIVE_*)
// as the last request's failed read, the drive named by its place, or by
// its firmware handle when its place is marked unread in `info`.
void ZolNoteDriveReadFailed(ZOLLIB2_LIBRARY_EXTENSION *state, uint8_t kind, uint8_t opcode,
                            const ZOLLIB2_DRIVER_DEVICE_INFO &info, QOV_STATUS status);
[[nodiscard]] QOV_STATUS ZolIdentityAnswer(ZOLLIB2_LIBRARY_EXTENSION *state, ZOLLIB2_DRIVER_DEVICE_INFO *info,
                                           const ZolPagesRead &pages, QOV_STATUS rest);
// The firmware handle of a member or hot-spare entry; an entry whose disk
// page could not be read has none, and answers that read's status.
[[nodiscard]] inline QOV_STATUS ZolPhysDiskDevHandle(const RAID_PHYS_DISK *disk, uint16_t *devHandle) {
  if (disk->Unread) return disk->Unread;
  *devHandle = disk->PhysDiskInfo.RaidPhysDiskConfig.DevHandle;
  return QOV_STATUS_SUCCESS;
}
// A SAS device page that could not be read, for a handle the firmware
// knows, leaves the device's place unread: the record is marked, the
// failure kept in *address as the record's first, and the rest is still
// read. FALSE for a page read or one of a handle the firmware does not
// know (no SAS device).
[[nodiscard]] inline bool ZolMarkAddressUnread(ZOLLIB2_LIBRARY_EXTENSION *state, ZOLLIB2_DRIVER_DEVICE_INFO *info,
                                               QOV_STATUS status, ZolPagesRead *address) {
  if (status == QOV_STATUS_SUCCESS || status == QOV_STATUS_CONFIG_INVALID_PAGE) return false;
  info->IdentityUnread |= ZOLLIB2_IDENTITY_ADDRESS_UNREAD;
  *address = ZolPagesRead{status, state->LastError, state->FailedRead};
  return true;
}
// A record's read as a caller sees it that needs none of its identity
// pages: their failure alone (the record's marks) is none.
// A capacity or place that could not be read is no identity page: its
// failure stays.
[[nodiscard]] inline QOV_STATUS ZolStatusBeyondIdentity(QOV_STATUS status, const ZOLLIB2_DRIVER_DEVICE_INFO &info) {
  return info.IdentityUnread && !(info.IdentityUnread & (ZOLLIB2_IDENTITY_CAPACITY_UNREAD |
                                                         ZOLLIB2_IDENTITY_MEMBERSHIP_UNREAD |
                                                         ZOLLIB2_IDENTITY_ADDRESS_UNREAD |
                                                         ZOLLIB2_IDENTITY_HOST_ADDRESS_UNREAD))
             ? QOV_STATUS_SUCCESS
             : status;
}
// The same for a member or hot spare: a configuration read in part (its
// own page, host address or paths) is no identity page either.
[[nodiscard]] inline QOV_STATUS ZolStatusBeyondIdentity(QOV_STATUS status, const ZOLLIB2_RAID_PHYSDISK_INFO &disk) {
  return disk.RaidPhysDiskConfig.Unread ? status : ZolStatusBeyondIdentity(status, disk.DriverDeviceInfo);
}
// The identifier of VPD page 0x83; none when the device has no such page,
// the request's failure when it could not be read.
[[nodiscard]] QOV_STATUS GetGuidForConnectedDrives(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle,
                                                  ZOLLIB2_SCSI_PASSTHRU *work, uint8_t **id, uint32_t *length,
                                                  uint8_t *codeSet);
void EncodeScsiPage83(ZOLLIB2_LIBRARY_EXTENSION *state, const uint8_t *page, uint32_t length, uint8_t **id,
                      uint32_t *idLength, uint8_t *codeSet);
[[nodiscard]] QOV_STATUS SendRaidActionRequest(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, uint8_t action,
                                 uint32_t actionData, void *replyData, void *buffer, uint32_t *size);

// Reads a configuration page (current values) into a buffer from the
// tracked allocator sized by the page's header; the caller releases it.
[[nodiscard]] QOV_STATUS ZolReadPageAlloc(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint32_t pageAddress,
                            uint8_t pageType, uint8_t pageNumber, uint8_t extPageType, uint8_t **page,
                            uint32_t *length);
// The same with the header asked at its own page address.
[[nodiscard]] QOV_STATUS ZolReadPageAllocFrom(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint32_t headerAddress,
                                uint32_t pageAddress, uint8_t pageType, uint8_t pageNumber, uint8_t extPageType,
                                uint8_t **page, uint32_t *length);
// Counts of the active RAID configuration (RAID configuration page 0):
// all 0 where the adapter has no configuration.
struct ZolRaidConfigCounts {
  uint32_t hotSpares = 0, physDisks = 0, volumes = 0;
};
[[nodiscard]] QOV_STATUS ZolReadActiveConfigCounts(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                     ZolRaidConfigCounts *counts);
// Reads the first `length` bytes of a page (current values).
[[nodiscard]] QOV_STATUS ZolReadPage(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint32_t pageAddress,
                       uint8_t pageType, uint8_t pageNumber, uint8_t extPageType, void *page, uint32_t length);

// ---- RAID information and actions ----

[[nodiscard]] QOV_STATUS DiscoverRaidMap(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter);
// The disk numbers the adapter's configurations hold (active and foreign),
// as volume members and as hot spares: how the disks are known past a walk
// of them that broke off. Not 0 when a configuration page cannot be read.
struct ZolDiskNumbers {
  bool member[256];
  bool spare[256];
};
[[nodiscard]] QOV_STATUS ZolConfiguredDisks(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                            ZolDiskNumbers *out);
// Whether a volume record whose read answered `status` was handed over read
// in part: its names or its host address alone unread, the rest there (a
// volume whose state is unread is not).
[[nodiscard]] inline bool ZolVolumeReadInPart(QOV_STATUS status, const ZOLLIB2_RAID_VOLUME_INFO &info) {
  return status != QOV_STATUS_SUCCESS && !info.RaidConfig.StatusUnread &&
         (info.RaidConfig.NamesUnread || info.RaidConfig.HostAddressUnread);
}
// The status of a volume read for a step that needs neither the names nor
// the host address: a volume read in part is read.
[[nodiscard]] inline QOV_STATUS ZolStatusBeyondNames(QOV_STATUS status, const ZOLLIB2_RAID_VOLUME_INFO &info) {
  return ZolVolumeReadInPart(status, info) ? QOV_STATUS_SUCCESS : status;
}
// The same for a RAID action on the volume, which needs its progress: a
// volume read in part whose progress indicator could not be read either
// answers the first failure, as one whose progress alone was unread does.
[[nodiscard]] inline QOV_STATUS ZolStatusBeyondNamesWithProgress(const ZOLLIB2_LIBRARY_EXTENSION *state,
                                                                 QOV_STATUS status,
                                                                 const ZOLLIB2_RAID_VOLUME_INFO &info) {
  if (!ZolVolumeReadInPart(status, info)) return status;
  const ZolFailedReads reads = ZolFailedReadsOf(state, status);
  for (uint32_t i = 0; i < reads.count; ++i)
    if (reads.read[i].Kind == ZOLLIB2_FAILED_READ_RAID_INDICATOR) return status;
  return QOV_STATUS_SUCCESS;
}
[[nodiscard]] QOV_STATUS GetRaidVolumeInfo(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE volume, uint32_t index,
                             PTR_ZOLLIB2_HANDLE adapter, BOOLEAN useIndex, ZOLLIB2_RAID_VOLUME_INFO *out,
                             uint32_t *size);
[[nodiscard]] QOV_STATUS GetRaidVolumeConfig(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE volume,
                               ZOLLIB2_RAID_VOLUME_CONFIG *out, uint32_t size);
[[nodiscard]] QOV_STATUS GetRaidVolumeStatus(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE volume,
                               ZOLLIB2_RAID_VOLUME_STATUS *out, uint32_t size);
[[nodiscard]] QOV_STATUS GetRaidPhysDiskInfo(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE disk, uint32_t index,
                               PTR_ZOLLIB2_HANDLE volume, BOOLEAN useIndex, ZOLLIB2_RAID_PHYSDISK_INFO *out,
                               uint32_t *size);
// `knownHandle` is the disk's firmware handle as discovery found it
// (0xFFFF: none): a disk page that cannot be read leaves the configuration
// marked (ZOLLIB2_PHYSDISK_PAGE_UNREAD) with that handle, and what the
// handle reaches is still read.
[[nodiscard]] QOV_STATUS GetRaidPhysDiskConfig(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint8_t physDiskNum,
                                 uint16_t knownHandle, ZOLLIB2_RAID_PHYSDISK_CONFIG *out, uint32_t size);
[[nodiscard]] QOV_STATUS GetRaidPhysDiskStatus(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint8_t physDiskNum,
                                 ZOLLIB2_RAID_PHYSDISK_STATUS *out, uint32_t size);
[[nodiscard]] QOV_STATUS GetRaidPhysDiskDriverInfo(ZOLLIB2_LIBRARY_EXTENSION *state, ZOLLIB2_DRIVER_DEVICE_INFO *out,
                                     ZOLLIB2_RAID_PHYSDISK_INFO *disk, uint32_t size);
[[nodiscard]] QOV_STATUS GetRaidHotSpareInfo(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE disk, uint32_t index,
                               PTR_ZOLLIB2_HANDLE adapter, BOOLEAN useIndex, ZOLLIB2_RAID_PHYSDISK_INFO *out,
                               uint32_t *size);
[[nodiscard]] QOV_STATUS StartRaidFunction(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE volume,
                             ZOLLIB2_RAID_FUNCTION_TYPE function, ZOLLIB2_RAID_FUNCTION_FLAGS flags, void *data,
                             uint32_t size);
[[nodiscard]] QOV_STATUS StopRaidFunction(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE volume,
                            ZOLLIB2_RAID_FUNCTION_TYPE function, ZOLLIB2_RAID_FUNCTION_FLAGS flags);
[[nodiscard]] QOV_STATUS ActivateVolume(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE volume);
// Capacity of a disk from READ CAPACITY (16 when 10 cannot tell): the
// block count, the block length and their product.
[[nodiscard]] QOV_STATUS ZolReadCapacity(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, ZOLLIB2_SCSI_PASSTHRU *work,
                           ZOLLIB2_DRIVER_DEVICE_INFO *info);
// VPD page 0x00, then 0xB1 when listed: rotation rate and form factor.
[[nodiscard]] QOV_STATUS ZolReadBlockCharacteristics(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle,
                                       ZOLLIB2_SCSI_PASSTHRU *work, ZOLLIB2_DRIVER_DEVICE_INFO *info);
// INQUIRY (EVPD when `evpd`) of 255 bytes through the pass-through.
[[nodiscard]] QOV_STATUS ZolInquiry(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, ZOLLIB2_SCSI_PASSTHRU *work,
                      bool evpd, uint8_t page, uint8_t *data);
// The device identifier into the record (untouched when the device has
// none). A page that could not be read is an identity page's failure: the
// record is marked (ZOLLIB2_IDENTITY_IDENTIFIER_UNREAD) and the failure
// joins *pages, whose first failure stays.
void ZolFillIdentifier(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, ZOLLIB2_SCSI_PASSTHRU *work,
                       ZOLLIB2_DRIVER_DEVICE_INFO *info, ZolPagesRead *pages);
// The medium (ZolReadBlockCharacteristics) into the record, as an identity
// page: pages that could not be read mark the record
// (ZOLLIB2_IDENTITY_MEDIUM_UNREAD) and the failure joins *pages.
void ZolFillMedium(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, ZOLLIB2_SCSI_PASSTHRU *work,
                   ZOLLIB2_DRIVER_DEVICE_INFO *info, ZolPagesRead *pages);
// Whether the adapter's product id has the SAS product type.
bool ZolIsSasProduct(const ADAPTER_ENTRY *adapter);

// ---- devices ----

[[nodiscard]] QOV_STATUS DiscoverDevices(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter);
[[nodiscard]] QOV_STATUS DiscoverDeviceMap(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter);
[[nodiscard]] QOV_STATUS GetDeviceDriverInfo(ZOLLIB2_LIBRARY_EXTENSION *state, DEVICE_ENTRY *device, ADAPTER_ENTRY *adapter);
[[nodiscard]] QOV_STATUS GetDeviceInfo(ZOLLIB2_LIBRARY_EXTENSION *state, uint32_t index, PTR_ZOLLIB2_HANDLE adapter,
                         PTR_ZOLLIB2_HANDLE device, ZOLLIB2_DEVICE_INFO *out, int64_t size);
[[nodiscard]] QOV_STATUS GetDeviceOSInfo(ZOLLIB2_LIBRARY_EXTENSION *state, DEVICE_ENTRY *device);
[[nodiscard]] QOV_STATUS FilterPhysDisks(ZOLLIB2_LIBRARY_EXTENSION *state, ADAPTER_ENTRY *adapter);
QOV_STATUS RemoveDeviceFromOS(ZOLLIB2_LIBRARY_EXTENSION *state, DEVICE_ENTRY *device);
[[nodiscard]] QOV_STATUS GetDeviceAssociatedToVolume(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE volume,
                                       DEVICE_ENTRY **out);
// For a device whose membership discovery could not read: asks again;
// clears the mark and answers 0 when the device is no member, keeps it and
// answers the read's status while it fails, and 1 for a member (no device
// of the list). 0 for any other device.
[[nodiscard]] QOV_STATUS ZolSettleMembership(ZOLLIB2_LIBRARY_EXTENSION *state, DEVICE_ENTRY *device,
                                             const ADAPTER_ENTRY *owner);
[[nodiscard]] QOV_STATUS ReDiscoverDevices(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter);

// ---- volume and hot-spare configuration ----

[[nodiscard]] QOV_STATUS AddRaidCommandStatus(ZOLLIB2_LIBRARY_EXTENSION *state, ZOLLIB2_RAID_COMMAND_STATUS *list, uint32_t reason,
                                uint32_t subStatus);
[[nodiscard]] QOV_STATUS CheckIfRaidDevValid(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, PTR_ZOLLIB2_HANDLE device,
                               ZOLLIB2_RAID_CREATE_REQUEST *request);
[[nodiscard]] QOV_STATUS CreateRaidVolume(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, PTR_ZOLLIB2_HANDLE volume,
                            ZOLLIB2_RAID_CREATE_REQUEST *request);
[[nodiscard]] QOV_STATUS CalculateMaximumDiskSize(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                    PTR_ZOLLIB2_HANDLE disk, ZOLLIB2_RAID_CREATE_REQUEST *request, uint64_t *bytes);
[[nodiscard]] QOV_STATUS CalculateMaximumDiskSizeForVolume(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                             ZOLLIB2_RAID_CREATE_REQUEST *request, uint64_t *bytes);
// The volume types whose members each hold a mirrored half: RAID 1,
// RAID 1E and RAID 10.
inline bool ZolIsMirroredVolumeType(uint32_t type) {
  return type == ZolLib2RaidVolumeTypeRaid1 || type == ZolLib2RaidVolumeTypeRaid1E ||
         type == ZolLib2RaidVolumeTypeRaid10;
}
QOV_STATUS CalculateVolumeSize(ZOLLIB2_LIBRARY_EXTENSION *state, ZOLLIB2_RAID_CREATE_REQUEST *request,
                               uint64_t diskSize, uint64_t *bytes);
QOV_STATUS DoDiskCoercion(ZOLLIB2_LIBRARY_EXTENSION *state, uint64_t bytes, uint64_t *coerced);
[[nodiscard]] QOV_STATUS CommitRaidVolumeCreation(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                    PTR_ZOLLIB2_HANDLE volume, ZOLLIB2_RAID_CREATE_REQUEST *request,
                                    uint64_t maxCapacity);
[[nodiscard]] QOV_STATUS CheckRaidCompatibility(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                  ZOLLIB2_RAID_COMPATIBILITY_REQUEST *request, ZOLLIB2_RAID_COMPATIBILITY_REPLY *reply);
// Whether protection information must match, into `needed`; the status of
// the manufacturing page read.
[[nodiscard]] QOV_STATUS IsCompatibilityCheckNeeded(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                                  BOOLEAN *needed);
[[nodiscard]] QOV_STATUS CheckDisksInVolForRaidCompatibility(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                               ZOLLIB2_RAID_CREATE_REQUEST *request);
[[nodiscard]] QOV_STATUS CheckHotSpareForRaidCompatibility(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                             PTR_ZOLLIB2_HANDLE candidate, PTR_ZOLLIB2_HANDLE volume,
                                             ZOLLIB2_RAID_COMMAND_STATUS *list);
[[nodiscard]] QOV_STATUS AddRaidIncompatStatus(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                 const ZOLLIB2_RAID_COMPATIBILITY_REPLY *source,
                                 const ZOLLIB2_RAID_COMPATIBILITY_REPLY *candidate, ZOLLIB2_RAID_COMMAND_STATUS *list,
                                 BOOLEAN piCheckNeeded);
[[nodiscard]] QOV_STATUS CheckBlockSizeCompatible(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, DEVICE_ENTRY *device,
                                    ZOLLIB2_RAID_COMMAND_STATUS *list);
// The adapter's largest block size (512 or 4096) into `largest`; the
// status of the page reads that tell it.
[[nodiscard]] QOV_STATUS CheckMaxSupportedIOCBlockSize(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                                     uint32_t *largest);
[[nodiscard]] QOV_STATUS GetExistingHotSpareCount(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                    BOOLEAN includeInactive, uint32_t *count);
[[nodiscard]] QOV_STATUS CreateHotSpare(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE device,
                          ZOLLIB2_RAID_COMMAND_STATUS *list, BOOLEAN commit);
// `failure` is set when the answer is a failure (a read that could not be
// made, say) rather than a refusal: both may answer 1.
[[nodiscard]] QOV_STATUS IsHotSpareAppropriate(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE candidate,
                                 PTR_ZOLLIB2_HANDLE volume, ZOLLIB2_RAID_COMMAND_STATUS *list, BOOLEAN *appropriate,
                                 bool *failure);
[[nodiscard]] QOV_STATUS CreateRaidHotSpare(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE device, uint8_t pool,
                              uint8_t *physDiskNum);
[[nodiscard]] QOV_STATUS DeleteHotSpare(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE hotSpare);
[[nodiscard]] QOV_STATUS DeleteRaidVolume(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE volume, BOOLEAN clearLbaZero);

// ---- discovery ----

[[nodiscard]] QOV_STATUS DiscoverAdapters(ZOLLIB2_LIBRARY_EXTENSION *state);
[[nodiscard]] QOV_STATUS GetAdapterInfo(ZOLLIB2_LIBRARY_EXTENSION *state, uint32_t index, PTR_ZOLLIB2_HANDLE handle,
                          ZOLLIB2_ADAPTER_INFO *out, uint32_t size);

// ---- events and firmware log ----

struct EVENT_LIST_ENTRY {
  ZOLLIB2_EVENT_ITEM Item;
  EVENT_LIST_ENTRY *PtrNext;
};
struct FIRMWARE_LOG_LIST_ENTRY {
  ZOLLIB2_FIRMWARE_LOG_ITEM Item;
  FIRMWARE_LOG_LIST_ENTRY *PtrNext;
};
[[nodiscard]] QOV_STATUS AddEventItem(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, const ZOLLIB2_EVENT_ITEM *item);
[[nodiscard]] QOV_STATUS InsertFirmwareLogEntry(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                                  const ZOLLIB2_LOG_ENTRY *entry);

// ---- power ----

// The adapter's power and thermal readings into its adapter record.
void GetAdapterPMInfo(ZOLLIB2_LIBRARY_EXTENSION *state, ADAPTER_ENTRY *adapter);
// A drive's power-management capability and link state into its record.
void GetDevicePMInfo(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, DEVICE_ENTRY *device);
void GetPhysDevicePMInfo(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter,
                         ZOLLIB2_RAID_PHYSDISK_INFO *disk);

#endif
