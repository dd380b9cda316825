/*
 * ZolLib2: the message-passing library of the IR configuration utility and
 * the flash utility. Plain functions that find the host's MPI2 adapters,
 * keep them, their devices, volumes, member disks and hot spares behind
 * 32-bit handles, and send MPI2 requests to them. Every function returns a
 * QOV_STATUS (0 success).
 *
 * Variants of one source set, chosen by switches:
 *   (none)            third-generation library, version 13.250.2
 *   ZOLLIB2_STATIC    its statically linked form: no management interface,
 *                     no trace output, no leak tracker
 *   ZOLLIB2_GEN2      second-generation library (20.1.5 for the IR utility,
 *                     20.1.12 with ZOLLIB2_GEN2_FLASH for the flash utility)
 * A program compiles against the header with the switches of the variant
 * it links.
 *
 * Records returned to callers keep their fixed layouts. Records that pass
 * only between the library and its callers and carry buffers
 * (ZOLLIB2_IOCTL_REQUEST) hold native pointers.
 */
#ifndef ZOLLIB_ZOLLIB2_H
#define ZOLLIB_ZOLLIB2_H

#include <cstddef>
#include <cstdint>

typedef uint32_t BOOLEAN;
typedef uint64_t QOV_UINT64;

// ---- results ----

typedef uint32_t QOV_STATUS;
enum : uint32_t {
  QOV_STATUS_SUCCESS = 0,
  QOV_STATUS_FAILED = 1,
  QOV_STATUS_NO_MEMORY = 16,
  QOV_STATUS_INSUFFICIENT_BUFFER = 17,
  QOV_STATUS_ILLEGAL_REQUEST = 18,
  QOV_STATUS_IOCFACTS_FAILURE = 19,
  QOV_STATUS_BUFFER_FULL = 20,
  QOV_STATUS_INVALID_STRUCT_VERSION = 21,
  QOV_STATUS_PREVIOUSLY_ADDED = 22,
  QOV_STATUS_MPI_OP_NOT_SUPPORTED = 23,
  QOV_STATUS_DISCOVERY_FAILURE = 32,
  QOV_STATUS_NO_MORE_ITEMS = 33,
  QOV_STATUS_UNKNOWN_DEVICE_TYPE = 34,
  QOV_STATUS_NON_QOV_DEVICE = 35,
  QOV_STATUS_UNSUPPORTED_QOV_DEVICE = 36,
  QOV_STATUS_FILTERED_DEVICE = 37,
  QOV_STATUS_INVALID_HANDLE = 48,
  QOV_STATUS_INVALID_ADDRESS = 49,
  QOV_STATUS_ADAPTER_OUT_OF_RANGE = 50,
  QOV_STATUS_HANDLE_VERSION_UNKNOWN = 51,
  QOV_STATUS_IOCTL_ERROR = 52,
  QOV_STATUS_ADAPTER_NOT_EXIST = 53,
  QOV_STATUS_ADAPTER_NOT_FOUND = 54,
  QOV_STATUS_ADAPTER_DISABLED = 55,
  QOV_STATUS_ADAPTER_INIT_FAILED = 56,
  QOV_STATUS_ADAPTER_INVALID_STATE = 57,
  QOV_STATUS_LUN64_NOT_SUPPORTED = 58,
  QOV_STATUS_IOCTL_TIMEOUT = 59,
  QOV_STATUS_CANNOT_REMOVE_DEVICE = 64,
  QOV_STATUS_DEVICE_HAS_PARTITIONS = 65,
  QOV_STATUS_UNKNOWN_RAID_ACTION = 80,
  QOV_STATUS_MPI_VERSION_TOO_OLD = 96,
  QOV_STATUS_UNSUPPORTED_TM_TYPE = 112,
  QOV_STATUS_CONFIG_INVALID_ACTION = 256,
  QOV_STATUS_CONFIG_INVALID_TYPE = 257,
  QOV_STATUS_CONFIG_INVALID_PAGE = 258,
  QOV_STATUS_CONFIG_INVALID_ADDRESS_FORM = 259,
  QOV_STATUS_CSMI_INVALID_PARAMETER = 513,
  QOV_STATUS_RAID_CREATE_FAILED = 768,
  QOV_STATUS_RAID_UNKNOWN_VOL_TYPE = 769,
  QOV_STATUS_RAID_ACTION_FAILED = 770,
  QOV_STATUS_RAID_ACTIVATING_AN_ACTIVE_VOLUME = 771,
  QOV_STATUS_WMI_INIT_FAILED = 1024,
  QOV_STATUS_WMI_ALREADY_INIT = 1025,
  QOV_STATUS_DIAG_BUFFER_INVALID_PARAM = 1280,
  QOV_STATUS_DIAG_BUFFER_RELEASE_FAILED = 1281,
  QOV_STATUS_DIAG_BUFFER_POST_FAILED = 1282,
  QOV_STATUS_DIAG_BUFFER_QUERY_FAILED = 1283,
  QOV_STATUS_LAST_ERROR = 0x7FFFFFFF,
};

// ---- handles ----

typedef uint32_t ZOLLIB2_HANDLE;
typedef ZOLLIB2_HANDLE *PTR_ZOLLIB2_HANDLE;
inline constexpr uint32_t ZOLLIB2_HANDLE_TYPE_MASK = 0xFF000000u;
inline constexpr uint32_t ZOLLIB2_HANDLE_TYPE_ADAPTER = 0x01000000u;
inline constexpr uint32_t ZOLLIB2_HANDLE_TYPE_DEVICE = 0x02000000u;
inline constexpr uint32_t ZOLLIB2_HANDLE_TYPE_RAID_PHYS_DISK = 0x08000000u;
inline constexpr uint32_t ZOLLIB2_HANDLE_TYPE_RAID_VOLUME = 0x10000000u;

// ---- version ----

struct ZOLLIB2_LIBFACTS_REPLY {
  uint32_t Size;  // set by the caller, at least ZOLLIB2_SIZEOF_LIBFACTS_REPLY_VER2
  uint8_t LibraryVersionMajor;
  uint8_t LibraryVersionMinor;
  uint8_t LibraryVersionBuild;
  uint8_t Reserved;
};
static_assert(sizeof(ZOLLIB2_LIBFACTS_REPLY) == 8);
inline constexpr uint32_t ZOLLIB2_SIZEOF_LIBFACTS_REPLY_VER2 = 8;

#if defined(ZOLLIB2_GEN2)
inline constexpr uint8_t ZOLLIB2_LIBRARY_VERSION_MAJOR = 20;
inline constexpr uint8_t ZOLLIB2_LIBRARY_VERSION_MINOR = 1;
#if defined(ZOLLIB2_GEN2_FLASH)
inline constexpr uint8_t ZOLLIB2_LIBRARY_VERSION_BUILD = 12;
#else
inline constexpr uint8_t ZOLLIB2_LIBRARY_VERSION_BUILD = 5;
#endif
#else
inline constexpr uint8_t ZOLLIB2_LIBRARY_VERSION_MAJOR = 13;
inline constexpr uint8_t ZOLLIB2_LIBRARY_VERSION_MINOR = 250;
inline constexpr uint8_t ZOLLIB2_LIBRARY_VERSION_BUILD = 2;
#endif

// ---- status of one MPI request ----

struct ZOLLIB2_IOC_STATUS {
  uint32_t Size;
  uint32_t Flags;  // ZOLLIB2_IOC_STATUS_FLAG_*
  uint16_t IocStatus;
  uint16_t Reserved;
  uint32_t IocLogInfo;
};
static_assert(sizeof(ZOLLIB2_IOC_STATUS) == 16);
static_assert(offsetof(ZOLLIB2_IOC_STATUS, IocStatus) == 8);
static_assert(offsetof(ZOLLIB2_IOC_STATUS, IocLogInfo) == 12);
inline constexpr uint32_t ZOLLIB2_IOC_STATUS_FLAG_STATUS_VALID = 0x1;
inline constexpr uint32_t ZOLLIB2_IOC_STATUS_FLAG_LOGINFO_VALID = 0x2;

// The last request the library sent, when it was a configuration page read
// (or a write's header request) that failed: the page by type, number and
// address, the library's status and the IOC status it left. A call that
// ended on a read the adapter did not answer tells by it what could not be
// read, apart from a refused change. Kind is ZOLLIB2_FAILED_READ_NONE when
// the last request was no failed read.
struct ZOLLIB2_FAILED_READ {
  uint32_t Size;
  uint8_t Kind;  // ZOLLIB2_FAILED_READ_*
  uint8_t PageType;
  uint8_t PageNumber;
  uint8_t ExtPageType;
  uint32_t PageAddress;
  QOV_STATUS Status;
  ZOLLIB2_IOC_STATUS IocStatus;
};
static_assert(sizeof(ZOLLIB2_FAILED_READ) == 32);
static_assert(offsetof(ZOLLIB2_FAILED_READ, Kind) == 4);
static_assert(offsetof(ZOLLIB2_FAILED_READ, PageType) == 5);
static_assert(offsetof(ZOLLIB2_FAILED_READ, PageNumber) == 6);
static_assert(offsetof(ZOLLIB2_FAILED_READ, ExtPageType) == 7);
static_assert(offsetof(ZOLLIB2_FAILED_READ, PageAddress) == 8);
static_assert(offsetof(ZOLLIB2_FAILED_READ, Status) == 12);
static_assert(offsetof(ZOLLIB2_FAILED_READ, IocStatus) == 16);
inline constexpr uint8_t ZOLLIB2_FAILED_READ_NONE = 0;
inline constexpr uint8_t ZOLLIB2_FAILED_READ_CONFIG_PAGE = 1;
// A volume's progress indicator, read by a RAID action (no page fields).
inline constexpr uint8_t ZOLLIB2_FAILED_READ_RAID_INDICATOR = 2;
// A host bus and target asked of the driver for a firmware handle, which
// PageAddress holds (no page, no IOC status).
inline constexpr uint8_t ZOLLIB2_FAILED_READ_HOST_ADDRESS = 3;
// A drive's capacity (READ CAPACITY): PageNumber holds the command's
// operation code, PageAddress the drive's place as far as it was read
// (enclosure handle in bits 31-16, slot in bits 15-0).
inline constexpr uint8_t ZOLLIB2_FAILED_READ_DRIVE_CAPACITY = 4;
// A RAID compatibility check (RAID action 0x23) the adapter did not answer:
// PageNumber holds the action, PageAddress the firmware handle of the device
// asked about (the candidate, or the source when its own attributes were
// asked).
inline constexpr uint8_t ZOLLIB2_FAILED_READ_RAID_COMPATIBILITY = 5;
// A drive's standard INQUIRY data: PageNumber holds the command's operation
// code, PageAddress the drive as for its capacity (its place, or its
// firmware handle under ZOLLIB2_CAPACITY_PLACE_UNREAD).
inline constexpr uint8_t ZOLLIB2_FAILED_READ_DRIVE_INQUIRY = 6;
// The adapter's IOC FACTS (no page fields; the IOC status its reply left,
// if any).
inline constexpr uint8_t ZOLLIB2_FAILED_READ_IOC_FACTS = 7;
// The adapter's IOC information asked of the driver (no page fields, no IOC
// status).
inline constexpr uint8_t ZOLLIB2_FAILED_READ_DRIVER_IOC_INFO = 8;

typedef uint32_t ZOLLIB2_IOCTL_COMMAND;
inline constexpr uint32_t ZolLib2IoctlCommandNone = 0;
inline constexpr uint32_t ZolLib2IoctlCommandMpiPassthrough = 0x392A8C9Fu;

// One MPI request: the frame, its reply buffer and data buffers. The
// transport places the data element directly after RequestMessageLength
// bytes of frame.
struct ZOLLIB2_IOCTL_REQUEST {
  uint32_t Size;  // sizeof(ZOLLIB2_IOCTL_REQUEST); smaller is refused
  ZOLLIB2_HANDLE Handle;
  ZOLLIB2_IOCTL_COMMAND Command;
  ZOLLIB2_IOC_STATUS IocStatus;
  uint32_t RequestMessageLength;
  void *PtrRequestMessage;
  uint32_t RequestDataBufferLength;
  void *PtrRequestDataBuffer;
  uint32_t ReplyMessageLength;
  void *PtrReplyMessage;
  uint32_t ReplyDataBufferLength;
  void *PtrReplyDataBuffer;
  uint32_t RequestSenseBufferLength;
  void *PtrRequestSenseBuffer;
  struct {
    uint32_t MaxIoTimeout;  // seconds; 0: the transport's 10 seconds
  } Parameters;
  uint32_t SglOffset;
};
// Field order and widths as the 32-bit record; only the pointers grow.
static_assert(offsetof(ZOLLIB2_IOCTL_REQUEST, Handle) == 4);
static_assert(offsetof(ZOLLIB2_IOCTL_REQUEST, Command) == 8);
static_assert(offsetof(ZOLLIB2_IOCTL_REQUEST, IocStatus) == 12);
static_assert(offsetof(ZOLLIB2_IOCTL_REQUEST, RequestMessageLength) == 28);
static_assert(offsetof(ZOLLIB2_IOCTL_REQUEST, PtrRequestMessage) == 32);
static_assert(offsetof(ZOLLIB2_IOCTL_REQUEST, RequestDataBufferLength) == 40);
static_assert(offsetof(ZOLLIB2_IOCTL_REQUEST, PtrRequestDataBuffer) == 48);
static_assert(offsetof(ZOLLIB2_IOCTL_REQUEST, ReplyMessageLength) == 56);
static_assert(offsetof(ZOLLIB2_IOCTL_REQUEST, PtrReplyMessage) == 64);
static_assert(offsetof(ZOLLIB2_IOCTL_REQUEST, ReplyDataBufferLength) == 72);
static_assert(offsetof(ZOLLIB2_IOCTL_REQUEST, PtrReplyDataBuffer) == 80);
static_assert(offsetof(ZOLLIB2_IOCTL_REQUEST, RequestSenseBufferLength) == 88);
static_assert(offsetof(ZOLLIB2_IOCTL_REQUEST, PtrRequestSenseBuffer) == 96);
static_assert(offsetof(ZOLLIB2_IOCTL_REQUEST, Parameters) == 104);
static_assert(offsetof(ZOLLIB2_IOCTL_REQUEST, SglOffset) == 108);
static_assert(sizeof(ZOLLIB2_IOCTL_REQUEST) == 112);

// ---- discovery ----

inline constexpr uint32_t ZOLLIB2_DISC_FLAG_EXCLUDE_DEVICES = 0x00000001u;
inline constexpr uint32_t ZOLLIB2_DISC_FLAG_EXCLUDE_NO_CLASS_DEVS = 0x00000002u;
inline constexpr uint32_t ZOLLIB2_DISC_FLAG_EXCLUDE_INT_RAID = 0x00000004u;
inline constexpr uint32_t ZOLLIB2_DISC_FLAG_EXCLUDE_VOLUME_MAP = 0x00000008u;
inline constexpr uint32_t ZOLLIB2_DISC_FLAG_SUPPRESS_DEV_RESCAN = 0x00000100u;
inline constexpr uint32_t ZOLLIB2_DISC_FLAG_WINPE_SCAN = 0x00000200u;
inline constexpr uint32_t ZOLLIB2_DISC_FLAG_FAMILY_SCSI = 0x00001000u;
inline constexpr uint32_t ZOLLIB2_DISC_FLAG_FAMILY_FC1 = 0x00002000u;
inline constexpr uint32_t ZOLLIB2_DISC_FLAG_FAMILY_FC2 = 0x00004000u;
inline constexpr uint32_t ZOLLIB2_DISC_FLAG_FAMILY_FC3 = 0x00008000u;
inline constexpr uint32_t ZOLLIB2_DISC_FLAG_FAMILY_SAS1 = 0x01000000u;
inline constexpr uint32_t ZOLLIB2_DISC_FLAG_FAMILY_SAS2 = 0x02000000u;
inline constexpr uint32_t ZOLLIB2_DISC_FLAG_FAMILY_SAS3 = 0x04000000u;
inline constexpr uint32_t ZOLLIB2_DISC_FLAG_FAMILY_OEM_RAIDMODE = 0x10000000u;
inline constexpr uint32_t ZOLLIB2_DISC_FLAG_PCIESSD = 0x20000000u;
inline constexpr uint32_t ZOLLIB2_DISC_FLAG_FAMILY_EXCLUDE = 0x40000000u;
inline constexpr uint32_t ZOLLIB2_DISC_FLAG_USE_FAMILY_FILTER = 0x80000000u;
inline constexpr uint32_t ZOLLIB2_DISC_FLAG_ALL_SAS = ZOLLIB2_DISC_FLAG_USE_FAMILY_FILTER | ZOLLIB2_DISC_FLAG_FAMILY_SAS2;
inline constexpr uint32_t ZOLLIB2_DISC_FLAG_PCIESSD_SAS = ZOLLIB2_DISC_FLAG_PCIESSD | ZOLLIB2_DISC_FLAG_FAMILY_SAS2;

// The adapter record (624 bytes): the driver's part, then the system's.
struct ZOLLIB2_PCI_ADDRESS {
  uint32_t Location;  // bits 0-4 device, 5-7 function, 8-31 bus
  uint32_t SegmentNumber;
};
struct ZOLLIB2_DRIVER_ADAPTER_INFO {
  uint32_t Size;
  uint32_t AdapterType;
  uint32_t MpiPortNumber;
  uint32_t PciDeviceId;
  uint32_t PciDeviceHwRev;
  uint32_t PciSSDeviceId;
  uint32_t PciSSVendorId;
  uint32_t NumDevicesAttached;
  uint32_t MpiVersion;
  uint32_t BiosVersion;
  char DriverVersion[32];
  uint8_t HostScsiId;
  // 1 when this request could not read the flash's BIOS version (BiosVersion
  // then holds the last one read, or 0).
  uint8_t BiosVersionUnread;
  uint8_t Reserved1[2];
  ZOLLIB2_PCI_ADDRESS PciAddress;
  uint8_t PCIeWidth;
  uint8_t PCIeSpeed;
  uint8_t Reserved2[2];
  uint32_t ProcessorState;
  uint16_t IOCTemperature;
  uint8_t IOCTemperatureUnits;
  uint8_t IOCSpeed;
  BOOLEAN IsIRFirmware;
};
static_assert(sizeof(ZOLLIB2_DRIVER_ADAPTER_INFO) == 100);
struct ZOLLIB2_SYSTEM_ADAPTER_INFO {
  uint32_t Size;
  char FriendlyName[256];
  BOOLEAN ReturnsAdapterNotExist;
  char DeviceDescription[256];
};
static_assert(sizeof(ZOLLIB2_SYSTEM_ADAPTER_INFO) == 520);
struct ZOLLIB2_ADAPTER_INFO {
  ZOLLIB2_HANDLE Handle;
  ZOLLIB2_DRIVER_ADAPTER_INFO DriverAdapterInfo;
  ZOLLIB2_SYSTEM_ADAPTER_INFO SystemAdapterInfo;
};
static_assert(sizeof(ZOLLIB2_ADAPTER_INFO) == 624);
static_assert(offsetof(ZOLLIB2_ADAPTER_INFO, DriverAdapterInfo.AdapterType) == 8);
static_assert(offsetof(ZOLLIB2_ADAPTER_INFO, DriverAdapterInfo.NumDevicesAttached) == 32);
static_assert(offsetof(ZOLLIB2_ADAPTER_INFO, DriverAdapterInfo.BiosVersion) == 40);
static_assert(offsetof(ZOLLIB2_ADAPTER_INFO, DriverAdapterInfo.DriverVersion) == 44);
static_assert(offsetof(ZOLLIB2_ADAPTER_INFO, DriverAdapterInfo.HostScsiId) == 76);
static_assert(offsetof(ZOLLIB2_ADAPTER_INFO, DriverAdapterInfo.BiosVersionUnread) == 77);
static_assert(offsetof(ZOLLIB2_ADAPTER_INFO, DriverAdapterInfo.PciAddress) == 80);
static_assert(offsetof(ZOLLIB2_ADAPTER_INFO, DriverAdapterInfo.PCIeWidth) == 88);
static_assert(offsetof(ZOLLIB2_ADAPTER_INFO, DriverAdapterInfo.PCIeSpeed) == 89);
static_assert(offsetof(ZOLLIB2_ADAPTER_INFO, DriverAdapterInfo.ProcessorState) == 92);
static_assert(offsetof(ZOLLIB2_ADAPTER_INFO, DriverAdapterInfo.IOCTemperature) == 96);
static_assert(offsetof(ZOLLIB2_ADAPTER_INFO, DriverAdapterInfo.IOCTemperatureUnits) == 98);
static_assert(offsetof(ZOLLIB2_ADAPTER_INFO, DriverAdapterInfo.IOCSpeed) == 99);
static_assert(offsetof(ZOLLIB2_ADAPTER_INFO, DriverAdapterInfo.IsIRFirmware) == 100);
static_assert(offsetof(ZOLLIB2_ADAPTER_INFO, SystemAdapterInfo) == 104);
static_assert(offsetof(ZOLLIB2_ADAPTER_INFO, SystemAdapterInfo.FriendlyName) == 108);
static_assert(offsetof(ZOLLIB2_ADAPTER_INFO, SystemAdapterInfo.ReturnsAdapterNotExist) == 364);
static_assert(offsetof(ZOLLIB2_ADAPTER_INFO, SystemAdapterInfo.DeviceDescription) == 368);

// ---- devices ----

typedef uint32_t ZOLLIB2_DEVICE_TYPE;
inline constexpr uint32_t ZolLib2DeviceTypeDisk = 0;
inline constexpr uint32_t ZolLib2DeviceTypeSmrDisk = 20;
inline constexpr uint32_t ZolLib2DeviceTypeOther = 29;
inline constexpr uint32_t ZolLib2DeviceTypeUnknown = 31;

// 64-bit fields lie at 4-byte offsets in these records.
#pragma pack(push, 4)
struct ZOLLIB2_DRIVER_DEVICE_INFO {
  uint32_t Size;
  uint32_t BusNumber;
  uint32_t TargetId;
  union {
    uint8_t Lun8;
    uint64_t Lun64;
  } lun;
  BOOLEAN UseLun64;
  uint64_t SASAddress;
  uint16_t EnclosureNum;
  uint16_t SlotNum;
  uint16_t InternalDevHandle;
  uint8_t inquiryData[255];
#if !defined(ZOLLIB2_GEN2)
  char UnitSerialNumber[129];
  uint32_t UnitSerialNumberLength;
#endif
  uint64_t NumBlocks;
  uint32_t BytesPerBlock;
  uint64_t Capacity;
  BOOLEAN SolidStateDevice;
  uint8_t ScsiPort;
  // What this request could not read of the device's identity
  // (ZOLLIB2_IDENTITY_*_UNREAD); 0 when the rest of the record is whole.
  uint8_t IdentityUnread;
  uint16_t MediumRotationRate;
  uint8_t NominalFormFactor;
  // 1 when whether the drive can use the link power states could not be
  // read (a page of its power-management reading failed): PMInfoValid 0
  // then says nothing of the drive, and a setter reads it again.
  uint8_t PMInfoUnread;
  // 1 when the link's power condition could not be read (SAS device page 0
  // or the SAS phy page of its reading failed): CurrentPowerCondition then
  // holds what an earlier reading left, not the link's state.
  uint8_t PowerConditionUnread;
  uint8_t Reserved2;
  BOOLEAN PMInfoValid;
  BOOLEAN SlumberModeCapable;
  BOOLEAN PartialModeCapable;
  uint32_t CurrentPowerCondition;
  uint8_t GloballyUniqueId[32];
  uint32_t GuidLength;
  uint8_t CodeSet;
  uint8_t Reserved3[3];
};
// Marks of IdentityUnread. With the INQUIRY data unread nothing read after
// it is known either (device type, unit serial number, identifier,
// capacity of a device that is no member, rotation rate). The identifier
// is the device's GUID (VPD page 0x83); the medium its rotation rate, form
// factor and whether it is solid state (VPD pages 0x00 and 0xB1).
inline constexpr uint8_t ZOLLIB2_IDENTITY_INQUIRY_UNREAD = 0x01;
inline constexpr uint8_t ZOLLIB2_IDENTITY_SERIAL_UNREAD = 0x02;
inline constexpr uint8_t ZOLLIB2_IDENTITY_IDENTIFIER_UNREAD = 0x04;
inline constexpr uint8_t ZOLLIB2_IDENTITY_MEDIUM_UNREAD = 0x08;
// The capacity of a disk that is no member (READ CAPACITY): its size and
// block length are not known.
inline constexpr uint8_t ZOLLIB2_IDENTITY_CAPACITY_UNREAD = 0x10;
// Whether the device is a RAID member (one of a disk's paths) could not be
// read: the rest of the record is known, its state (free or member) is not,
// and the request's status is that read's.
inline constexpr uint8_t ZOLLIB2_IDENTITY_MEMBERSHIP_UNREAD = 0x20;
// The device's SAS device page could not be read: its SAS address,
// enclosure and slot are not known (they read as zeros), the rest of the
// record is, and the request's status is that read's.
inline constexpr uint8_t ZOLLIB2_IDENTITY_ADDRESS_UNREAD = 0x40;
// The enclosure number of a failed capacity read's drive (the high half of
// its page address) when the drive's place could not be read: the low half
// is then the drive's firmware handle.
inline constexpr uint32_t ZOLLIB2_CAPACITY_PLACE_UNREAD = 0xFFFF;
// The driver could not be asked for the device's host bus and target (both
// 0xFFFFFFFF): the device is known by its firmware handle and place (the
// SAS device page), and what goes to it through the host (its INQUIRY data
// and all read after it) is not known either; the request's status is the
// mapping's.
inline constexpr uint8_t ZOLLIB2_IDENTITY_HOST_ADDRESS_UNREAD = 0x80;
struct ZOLLIB2_SYSTEM_DEVICE_INFO {
  uint32_t Size;
  ZOLLIB2_DEVICE_TYPE DeviceType;
  BOOLEAN NoClassDevice;
  ZOLLIB2_HANDLE RaidVolumeHandle;
  char FriendlyName[256];
  char DeviceDescription[256];
};
struct ZOLLIB2_DEVICE_INFO {
  ZOLLIB2_HANDLE Handle;
  ZOLLIB2_DRIVER_DEVICE_INFO DriverDeviceInfo;
  ZOLLIB2_SYSTEM_DEVICE_INFO SystemDeviceInfo;
};
#pragma pack(pop)
static_assert(sizeof(ZOLLIB2_SYSTEM_DEVICE_INFO) == 528);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.BusNumber) == 8);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.lun) == 16);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.UseLun64) == 24);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.SASAddress) == 28);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.EnclosureNum) == 36);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.InternalDevHandle) == 40);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.inquiryData) == 42);
#if !defined(ZOLLIB2_GEN2)
static_assert(sizeof(ZOLLIB2_DRIVER_DEVICE_INFO) == 516);
static_assert(sizeof(ZOLLIB2_DEVICE_INFO) == 1048);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.UnitSerialNumber) == 297);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.UnitSerialNumberLength) == 428);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.NumBlocks) == 432);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.BytesPerBlock) == 440);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.Capacity) == 444);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.SolidStateDevice) == 452);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.ScsiPort) == 456);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.IdentityUnread) == 457);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.MediumRotationRate) == 458);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.NominalFormFactor) == 460);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.PMInfoUnread) == 461);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.PowerConditionUnread) == 462);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.PMInfoValid) == 464);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.CurrentPowerCondition) == 476);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.GloballyUniqueId) == 480);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.GuidLength) == 512);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.CodeSet) == 516);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, SystemDeviceInfo) == 520);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, SystemDeviceInfo.RaidVolumeHandle) == 532);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, SystemDeviceInfo.FriendlyName) == 536);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, SystemDeviceInfo.DeviceDescription) == 792);
#else
static_assert(sizeof(ZOLLIB2_DRIVER_DEVICE_INFO) == 384);
static_assert(sizeof(ZOLLIB2_DEVICE_INFO) == 916);
static_assert(offsetof(ZOLLIB2_DEVICE_INFO, DriverDeviceInfo.IdentityUnread) == 325);
#endif

// ---- RAID member disks and hot spares ----

#pragma pack(push, 4)
struct ZOLLIB2_RAID_PHYSDISK_CONFIG {
  uint32_t Size;
  uint16_t DevHandle;
  uint8_t PhysDiskNum;
  uint8_t PhysDiskMap;
  uint8_t RAIDSetNum;
  uint8_t HotSparePool;
  // What this request could not read of the disk's configuration
  // (ZOLLIB2_PHYSDISK_*_UNREAD); 0 when the record is whole.
  uint8_t Unread;
  uint8_t Reserved1;
  BOOLEAN HotSpareActive;
  BOOLEAN LocateEnabled;
  uint32_t PreviousLedState;
  uint8_t InquiryData[60];
  uint8_t SerialNum[32];
  uint32_t PhysDiskBus;
  uint32_t PhysDiskTargetId;
  uint64_t DeviceMaxLBA;
  uint64_t HostMaxLBA;
  uint64_t CoercedMaxLBA;
  uint16_t BlockSize;
  uint8_t NumPhysDiskPaths;
  uint8_t PhysDiskAttributes;
};
#pragma pack(pop)
static_assert(sizeof(ZOLLIB2_RAID_PHYSDISK_CONFIG) == 152);
static_assert(offsetof(ZOLLIB2_RAID_PHYSDISK_CONFIG, Unread) == 10);
// Marks of a disk configuration's Unread. The host address: the driver
// could not be asked for the disk's bus and target (both 0xFFFFFFFF). The
// paths: physical disk page 1 could not be read (NumPhysDiskPaths 0). The
// rest of the record is read, and the request answers the first failure.
inline constexpr uint8_t ZOLLIB2_PHYSDISK_HOST_ADDRESS_UNREAD = 0x01;
inline constexpr uint8_t ZOLLIB2_PHYSDISK_PATHS_UNREAD = 0x02;
// The disk's own page (its state, sizes and inquiry names) could not be
// read: the handle is the one discovery found (0xFFFF when it found none,
// and then nothing of the disk is known: its driver record is marked
// unread whole), the state reads as zeros, and the request answers that
// page's failure.
inline constexpr uint8_t ZOLLIB2_PHYSDISK_PAGE_UNREAD = 0x04;
static_assert(offsetof(ZOLLIB2_RAID_PHYSDISK_CONFIG, HotSpareActive) == 12);
static_assert(offsetof(ZOLLIB2_RAID_PHYSDISK_CONFIG, InquiryData) == 24);
static_assert(offsetof(ZOLLIB2_RAID_PHYSDISK_CONFIG, PhysDiskBus) == 116);
static_assert(offsetof(ZOLLIB2_RAID_PHYSDISK_CONFIG, DeviceMaxLBA) == 124);
static_assert(offsetof(ZOLLIB2_RAID_PHYSDISK_CONFIG, CoercedMaxLBA) == 140);
static_assert(offsetof(ZOLLIB2_RAID_PHYSDISK_CONFIG, BlockSize) == 148);
static_assert(offsetof(ZOLLIB2_RAID_PHYSDISK_CONFIG, PhysDiskAttributes) == 151);

struct ZOLLIB2_RAID_PHYSDISK_STATUS {
  uint32_t Size;
  uint32_t PhysDiskState;
  uint32_t PhysDiskOfflineReason;
  uint32_t PhysDiskIncompatibleReason;
  BOOLEAN OCETarget;
  BOOLEAN WriteCacheEnabled;
  BOOLEAN PreviousStateOptimal;
  BOOLEAN InactiveVolMember;
  BOOLEAN DiskQuiesced;
  BOOLEAN OutOfSync;
  BOOLEAN NotCertified;
};
static_assert(sizeof(ZOLLIB2_RAID_PHYSDISK_STATUS) == 44);

#pragma pack(push, 4)
struct ZOLLIB2_RAID_PHYSDISK_INFO {
  ZOLLIB2_HANDLE Handle;
  ZOLLIB2_DRIVER_DEVICE_INFO DriverDeviceInfo;
  ZOLLIB2_RAID_PHYSDISK_CONFIG RaidPhysDiskConfig;
  ZOLLIB2_RAID_PHYSDISK_STATUS RaidPhysDiskStatus;
};
#pragma pack(pop)
#if !defined(ZOLLIB2_GEN2)
static_assert(sizeof(ZOLLIB2_RAID_PHYSDISK_INFO) == 716);
static_assert(offsetof(ZOLLIB2_RAID_PHYSDISK_INFO, RaidPhysDiskConfig) == 520);
static_assert(offsetof(ZOLLIB2_RAID_PHYSDISK_INFO, RaidPhysDiskStatus) == 672);
#else
static_assert(sizeof(ZOLLIB2_RAID_PHYSDISK_INFO) == 584);
#endif

// ---- RAID volumes ----

typedef uint32_t ZOLLIB2_RAID_VOLUME_TYPE;
inline constexpr uint32_t ZolLib2RaidVolumeTypeRaid0 = 0;
inline constexpr uint32_t ZolLib2RaidVolumeTypeRaid1E = 1;
inline constexpr uint32_t ZolLib2RaidVolumeTypeRaid1 = 2;
inline constexpr uint32_t ZolLib2RaidVolumeTypeRaid1E10 = 3;
inline constexpr uint32_t ZolLib2RaidVolumeTypeRaid10 = 5;
inline constexpr uint32_t ZolLib2RaidVolumeTypeUnknown = 6;

// Volume states, as the firmware numbers them.
typedef uint32_t ZOLLIB2_RAID_VOLUME_STATE;
inline constexpr uint32_t ZolLib2RaidVolStateMissing = 0;
inline constexpr uint32_t ZolLib2RaidVolStateFailed = 1;
inline constexpr uint32_t ZolLib2RaidVolStateInitializing = 2;
inline constexpr uint32_t ZolLib2RaidVolStateOnline = 3;
inline constexpr uint32_t ZolLib2RaidVolStateDegraded = 4;
inline constexpr uint32_t ZolLib2RaidVolStateOptimal = 5;

// Why a volume is inactive (0: active or unknown).
typedef uint32_t ZOLLIB2_RAIDVOL_INACTIVE_STATUS;

// Member-disk states, offline and incompatibility reasons: the firmware's
// numbers.
typedef uint32_t ZOLLIB2_PHYSDISK_STATE;
inline constexpr uint32_t ZolLib2PhysDiskStateNotConfigured = 0;
inline constexpr uint32_t ZolLib2PhysDiskStateNotCompatible = 1;
inline constexpr uint32_t ZolLib2PhysDiskStateOffline = 2;
inline constexpr uint32_t ZolLib2PhysDiskStateOnline = 3;
inline constexpr uint32_t ZolLib2PhysDiskStateHotSpare = 4;
inline constexpr uint32_t ZolLib2PhysDiskStateDegraded = 5;
inline constexpr uint32_t ZolLib2PhysDiskStateRebuilding = 6;
inline constexpr uint32_t ZolLib2PhysDiskStateOptimal = 7;
typedef uint32_t ZOLLIB2_PHYSDISK_OFFLINE;
inline constexpr uint32_t ZolLib2PhysDiskOnline = 0;
inline constexpr uint32_t ZolLib2PhysDiskOfflineMissing = 1;
inline constexpr uint32_t ZolLib2PhysDiskOfflineFailed = 3;
inline constexpr uint32_t ZolLib2PhysDiskOfflineInitializing = 4;
inline constexpr uint32_t ZolLib2PhysDiskOfflineRequested = 5;
inline constexpr uint32_t ZolLib2PhysDiskOfflineFailedRequested = 6;
inline constexpr uint32_t ZolLib2PhysDiskOfflineOther = 255;
typedef uint32_t ZOLLIB2_PHYSDISK_COMPATIBLE;
inline constexpr uint32_t ZolLib2PhysDiskCompatible = 0;
inline constexpr uint32_t ZolLib2PhysDiskIncompatibleProtocol = 1;
inline constexpr uint32_t ZolLib2PhysDiskIncompatibleBlockSize = 2;
inline constexpr uint32_t ZolLib2PhysDiskIncompatibleMaxLba = 3;
inline constexpr uint32_t ZolLib2PhysDiskIncompatibleSataExtendedCmd = 4;
inline constexpr uint32_t ZolLib2PhysDiskIncompatibleRemovableMedia = 5;
inline constexpr uint32_t ZolLib2PhysDiskIncompatibleMediaType = 6;
inline constexpr uint32_t ZolLib2PhysDiskIncompatibleOther = 255;

inline constexpr uint32_t ZOLLIB2_MAX_PHYS_DISKS = 10;

struct ZOLLIB2_PHYS_DISK_ENTRY {
  uint32_t Size;  // 12
  ZOLLIB2_HANDLE PhysDiskHandle;
  uint8_t PhysDiskNum;
  uint8_t PhysDiskMap;
  uint8_t RAIDSetNum;
  uint8_t Reserved;
};
static_assert(sizeof(ZOLLIB2_PHYS_DISK_ENTRY) == 12);

#pragma pack(push, 4)
struct ZOLLIB2_RAID_VOLUME_CONFIG {
  uint32_t Size;  // 224
  uint16_t DevHandle;
  uint16_t Reserved1;
  uint32_t VolumeBus;
  uint32_t VolumeId;
  ZOLLIB2_RAID_VOLUME_TYPE VolumeType;
  uint8_t HotsparePool;
  // 1 when the volume's state (its RAID volume page 0, read again) could
  // not be read: the status record is zero and not known, the rest of the
  // record is, and the request answers that read's status. A reader that
  // needs the state takes the volume as not read.
  uint8_t StatusUnread;
  uint16_t VolumeSettings;
  uint64_t MaxLBA;
  uint32_t StripeSize;
  uint8_t NumPhysDisks;
  uint8_t Reserved3;
  uint16_t DataScrubDuration;
  uint8_t ResyncRate;
  uint8_t Reserved4[3];
  ZOLLIB2_RAIDVOL_INACTIVE_STATUS InactiveStatus;
  ZOLLIB2_PHYS_DISK_ENTRY PhysDisk[ZOLLIB2_MAX_PHYS_DISKS];
  uint8_t VolumeGuid[24];
  uint8_t VolumeName[16];
  uint64_t VolumeWWID;
  BOOLEAN SimulatedRaid10;
  uint8_t SupportedPhysDisks;
  // 1 when manufacturing page 10, which tells a RAID1E volume shown as
  // RAID10, could not be read: SimulatedRaid10 is then not known (the rest
  // of the record is).
  uint8_t SimulatedRaid10Unread;
  // 1 when RAID volume page 1 could not be read: VolumeGuid, VolumeName and
  // VolumeWWID are not known (the rest of the record is), and the request
  // answers that read's status.
  uint8_t NamesUnread;
  // 1 when the driver could not be asked for the volume's host address at
  // discovery: VolumeBus and VolumeId are not known (the rest of the record
  // is), and the request answers that request's status.
  uint8_t HostAddressUnread;
};
struct ZOLLIB2_RAID_VOLUME_STATUS {
  uint32_t Size;  // 100
  ZOLLIB2_RAID_VOLUME_STATE VolumeState;
  BOOLEAN DataScrubAllowed;
  BOOLEAN ConsistencyCheckInProgress;
  BOOLEAN OnlineCapacityExpansionInProgress;
  BOOLEAN BackgroundInitInProgress;
  BOOLEAN BadBlockTableFull;
  BOOLEAN RAID1EAdjacentMirroring;
  BOOLEAN RAID1EOffsetMirroring;
  BOOLEAN VolumeInactive;
  BOOLEAN ResyncInProgress;
  BOOLEAN VolumeQuiesced;
  BOOLEAN VolumeEnabled;
  uint64_t TotalBlocks;
  uint64_t BlocksRemaining;
  BOOLEAN ResyncPending;
  BOOLEAN BackgroundInitPending;
  BOOLEAN MakeDataConsistentPending;
  BOOLEAN UserConsistentPending;
  BOOLEAN MakeDataConsistentInProgress;
  BOOLEAN OnlineCapacityExpansionAllowed;
  BOOLEAN BackgroundInitComplete;
  BOOLEAN VolumeNotConsistent;
};
struct ZOLLIB2_RAID_VOLUME_INFO {
  ZOLLIB2_HANDLE Handle;
  ZOLLIB2_RAID_VOLUME_CONFIG RaidConfig;
  ZOLLIB2_RAID_VOLUME_STATUS RaidStatus;
};
#pragma pack(pop)
static_assert(sizeof(ZOLLIB2_RAID_VOLUME_CONFIG) == 224);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_CONFIG, VolumeBus) == 8);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_CONFIG, VolumeType) == 16);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_CONFIG, HotsparePool) == 20);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_CONFIG, StatusUnread) == 21);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_CONFIG, VolumeSettings) == 22);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_CONFIG, MaxLBA) == 24);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_CONFIG, StripeSize) == 32);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_CONFIG, NumPhysDisks) == 36);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_CONFIG, DataScrubDuration) == 38);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_CONFIG, ResyncRate) == 40);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_CONFIG, InactiveStatus) == 44);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_CONFIG, PhysDisk) == 48);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_CONFIG, VolumeGuid) == 168);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_CONFIG, VolumeName) == 192);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_CONFIG, VolumeWWID) == 208);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_CONFIG, SimulatedRaid10) == 216);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_CONFIG, SupportedPhysDisks) == 220);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_CONFIG, SimulatedRaid10Unread) == 221);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_CONFIG, NamesUnread) == 222);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_CONFIG, HostAddressUnread) == 223);
static_assert(sizeof(ZOLLIB2_RAID_VOLUME_STATUS) == 100);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_STATUS, VolumeEnabled) == 48);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_STATUS, TotalBlocks) == 52);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_STATUS, BlocksRemaining) == 60);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_STATUS, ResyncPending) == 68);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_STATUS, VolumeNotConsistent) == 96);
static_assert(sizeof(ZOLLIB2_RAID_VOLUME_INFO) == 328);
static_assert(offsetof(ZOLLIB2_RAID_VOLUME_INFO, RaidStatus) == 228);

// Background functions of a volume.
typedef uint32_t ZOLLIB2_RAID_FUNCTION_TYPE;
inline constexpr uint32_t ZolLib2RaidFunctionBackgroundInit = 1;
inline constexpr uint32_t ZolLib2RaidFunctionOCE = 2;
inline constexpr uint32_t ZolLib2RaidFunctionConsistencyCheck = 3;
typedef uint32_t ZOLLIB2_RAID_FUNCTION_FLAGS;
inline constexpr uint32_t ZolLib2RaidFunctionFlagsStartNew = 1;
inline constexpr uint32_t ZolLib2RaidFunctionFlagsStartResume = 2;
inline constexpr uint32_t ZolLib2RaidFunctionFlagsStopAbort = 3;
inline constexpr uint32_t ZolLib2RaidFunctionFlagsStopPause = 4;

// ---- volume and hot-spare creation ----

// Reasons a creation or hot-spare request is refused.
typedef uint32_t ZOLLIB2_RAID_COMSTATUS_VAL;
inline constexpr uint32_t ZolLib2RCSNone = 0;
inline constexpr uint32_t ZolLib2RCSInvalidDiskFound = 1;
inline constexpr uint32_t ZolLib2RCSSasSataMismatch = 2;
inline constexpr uint32_t ZolLib2RCSSolidStateHDDMismatch = 3;
inline constexpr uint32_t ZolLib2RCSMultiPortedDriveUnsupported = 4;
inline constexpr uint32_t ZolLib2RCSExceedsMaxVolumeCount = 5;
inline constexpr uint32_t ZolLib2RCSExceedsMaxDiskCount = 6;
inline constexpr uint32_t ZolLib2RCSWillExceedMaxDiskCount = 7;
inline constexpr uint32_t ZolLib2RCSNotEnoughDisks = 8;
inline constexpr uint32_t ZolLib2RCSMigrationSecondaryTooSmall = 9;
inline constexpr uint32_t ZolLib2RCSMigrationPrimaryPartitionTooBig = 10;
inline constexpr uint32_t ZolLib2RCSMigrationInvalidParameter = 11;
inline constexpr uint32_t ZolLib2RCSMaxCapacityOutOfRange = 12;
inline constexpr uint32_t ZolLib2RCSAdapterDoesNotSupport64BitAddressing = 13;
inline constexpr uint32_t ZolLib2RCSAdapterDoesNotSupportRaid = 14;
inline constexpr uint32_t ZolLib2RCSRequestedVolumeTypeNotAvailable = 15;
inline constexpr uint32_t ZolLib2RCSHSNotOnSameAdapter = 16;
inline constexpr uint32_t ZolLib2RCSHSTooSmall = 17;
inline constexpr uint32_t ZolLib2RCSHSNoVolumePresent = 18;
inline constexpr uint32_t ZolLib2RCSHSNoMirroringVolumePresent = 19;
inline constexpr uint32_t ZolLib2RCSHSMaxGlobalHotSparesLimit = 20;
inline constexpr uint32_t ZolLib2RCSEvenDrivesRequiredForSRaid10 = 21;
inline constexpr uint32_t ZolLib2RCSOddDrivesRequiredForRaid1E = 22;
inline constexpr uint32_t ZolLib2RCSEvenDrivesRequiredForRaid1E = 23;
inline constexpr uint32_t ZolLib2RCSAdapterDoesNotSupportSRaid10 = 24;
inline constexpr uint32_t ZolLib2RCSMultiplePathsToSameDriveFound = 25;
inline constexpr uint32_t ZolLib2RCSIncompatibleDriveFound = 26;
inline constexpr uint32_t ZolLib2RCSAdapterDoesNotSupportPI = 27;
inline constexpr uint32_t ZolLib2RCSExceedsMaxConfigurableDiskCount = 28;

// Sub-status of ZolLib2RCSInvalidDiskFound: a disk code, bus and target.
inline constexpr uint32_t ZOLLIB2_RCS_SUB_IDF_CODE_MASK = 0xFF000000u;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_IDF_BUS_MASK = 0x0000FF00u;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_IDF_BUS_SHIFT = 8;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_IDF_TARGET_MASK = 0x000000FFu;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_IDF_TARGET_SHIFT = 0;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_IDF_CODE_NON_DISK_DEVICE = 0x01000000u;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_IDF_CODE_NON_512_BLOCK_SIZE = 0x02000000u;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_IDF_CODE_NOT_LUN0 = 0x03000000u;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_IDF_CODE_REMOVABLE_MEDIA = 0x04000000u;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_IDF_CODE_UNKNOWN_DEVICE_TYPE = 0x05000000u;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_IDF_CODE_DISK_HAS_PARTITIONS = 0x06000000u;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_IDF_CODE_DISK_NOT_MATCH_ADAPTER = 0x07000000u;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_IDF_CODE_DISK_NOT_FOUND = 0x08000000u;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_IDF_CODE_INVALID_BLOCK_SIZE = 0x09000000u;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_IDF_CODE_4K_BLOCK_SIZE_NOT_SUPPORTED = 0x0A000000u;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_IDF_CODE_INVALID_DISK_TYPE = 0x0B000000u;
// Other sub-statuses.
inline constexpr uint32_t ZOLLIB2_RCS_SUB_MIP_CODE_MUST_SYNCHRONIZE = 1;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_MIP_CODE_MUST_USE_RAID1 = 2;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_MCOOR_CALC_MAXLBA_MASK = 0xFFFFFFFFu;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_ADNSR_PRODUCT_ID_MASK = 0x0000FFFFu;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_MPD_ENCLHANDLE_MASK = 0xFFFF0000u;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_MPD_SLOT_MASK = 0x0000FFFFu;
// Sub-status of ZolLib2RCSIncompatibleDriveFound.
inline constexpr uint32_t ZOLLIB2_RCS_SUB_IDF_SAS_SATA_INCOMPATIBILITY = 0x01;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_IDF_HDD_SSD_INCOMPATIBILITY = 0x02;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_IDF_4K_SECTOR_INCOMPATIBILITY = 0x04;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_IDF_PI_INCOMPATIBILITY = 0x08;
inline constexpr uint32_t ZOLLIB2_RCS_SUB_IDF_PI_ENABLED_INCOMPATIBILITY = 0x10;

inline constexpr uint32_t ZOLLIB2_RAID_COMMAND_STATUS_MAX = 8;
struct ZOLLIB2_RAID_COMMAND_STATUS_ENTRY {
  ZOLLIB2_RAID_COMSTATUS_VAL StatusValue;
  uint32_t SubStatus;
};
// The reasons of a refusal; the caller sets Size 72 and NumValidEntries 0.
struct ZOLLIB2_RAID_COMMAND_STATUS {
  uint32_t Size;
  uint32_t NumValidEntries;
  ZOLLIB2_RAID_COMMAND_STATUS_ENTRY StatusArray[ZOLLIB2_RAID_COMMAND_STATUS_MAX];
};
static_assert(sizeof(ZOLLIB2_RAID_COMMAND_STATUS) == 72);

#pragma pack(push, 4)
struct ZOLLIB2_RAID_CREATE_REQUEST {
  uint32_t Size;  // 280
  BOOLEAN CommitAction;  // 0: check only
  ZOLLIB2_RAID_VOLUME_TYPE VolumeType;
  uint8_t NumPhysDisks;
  uint8_t Reserved1[3];
  BOOLEAN StartBackgroundInit;
  BOOLEAN LowLevelInit;
  BOOLEAN MigrateData;
  uint8_t HotSparePool;
  uint8_t Reserved2[3];
  BOOLEAN ProductIdSuffixEnable;
  BOOLEAN AutoConfigHotSwap;
  BOOLEAN WriteCachingEnable;
  BOOLEAN UseDefaultSettings;
  uint16_t DataScrubDuration;
  uint8_t ResyncRate;
  uint8_t Reserved3;
  uint64_t VolumeMaxLba;  // bytes; 0: the largest size
  uint32_t StripeSize;
  uint8_t VolumeName[16];
  BOOLEAN SimulatedRaid10;
  BOOLEAN EnablePI;
  ZOLLIB2_PHYS_DISK_ENTRY PhysDisk[ZOLLIB2_MAX_PHYS_DISKS];
  ZOLLIB2_RAID_COMMAND_STATUS CommandStatus;
};
#pragma pack(pop)
static_assert(sizeof(ZOLLIB2_RAID_CREATE_REQUEST) == 280);
static_assert(offsetof(ZOLLIB2_RAID_CREATE_REQUEST, NumPhysDisks) == 12);
static_assert(offsetof(ZOLLIB2_RAID_CREATE_REQUEST, StartBackgroundInit) == 16);
static_assert(offsetof(ZOLLIB2_RAID_CREATE_REQUEST, HotSparePool) == 28);
static_assert(offsetof(ZOLLIB2_RAID_CREATE_REQUEST, ProductIdSuffixEnable) == 32);
static_assert(offsetof(ZOLLIB2_RAID_CREATE_REQUEST, UseDefaultSettings) == 44);
static_assert(offsetof(ZOLLIB2_RAID_CREATE_REQUEST, DataScrubDuration) == 48);
static_assert(offsetof(ZOLLIB2_RAID_CREATE_REQUEST, ResyncRate) == 50);
static_assert(offsetof(ZOLLIB2_RAID_CREATE_REQUEST, VolumeMaxLba) == 52);
static_assert(offsetof(ZOLLIB2_RAID_CREATE_REQUEST, StripeSize) == 60);
static_assert(offsetof(ZOLLIB2_RAID_CREATE_REQUEST, VolumeName) == 64);
static_assert(offsetof(ZOLLIB2_RAID_CREATE_REQUEST, SimulatedRaid10) == 80);
static_assert(offsetof(ZOLLIB2_RAID_CREATE_REQUEST, EnablePI) == 84);
static_assert(offsetof(ZOLLIB2_RAID_CREATE_REQUEST, PhysDisk) == 88);
static_assert(offsetof(ZOLLIB2_RAID_CREATE_REQUEST, CommandStatus) == 208);

// The firmware's compatibility check of a candidate disk against a source
// (disk or volume). The handles by native pointer; field order and widths
// otherwise as the 12-byte record.
struct ZOLLIB2_RAID_COMPATIBILITY_REQUEST {
  PTR_ZOLLIB2_HANDLE PtrSourceDeviceHandle;
  PTR_ZOLLIB2_HANDLE PtrCandidateDeviceHandle;  // unused with ReportSourceInfo
  BOOLEAN ReportSourceInfo;                     // 1: the source's own attributes
};
static_assert(offsetof(ZOLLIB2_RAID_COMPATIBILITY_REQUEST, PtrCandidateDeviceHandle) == sizeof(void *));
static_assert(offsetof(ZOLLIB2_RAID_COMPATIBILITY_REQUEST, ReportSourceInfo) == 2 * sizeof(void *));
struct ZOLLIB2_RAID_COMPATIBILITY_REPLY {
  uint8_t State;  // 0 compatible, 1 not compatible
  uint8_t Reserved[3];
  uint32_t GenericAttributes;
  uint32_t OEMSpecificAttributes;
};
static_assert(sizeof(ZOLLIB2_RAID_COMPATIBILITY_REPLY) == 12);
static_assert(offsetof(ZOLLIB2_RAID_COMPATIBILITY_REPLY, GenericAttributes) == 4);
static_assert(offsetof(ZOLLIB2_RAID_COMPATIBILITY_REPLY, OEMSpecificAttributes) == 8);
inline constexpr uint32_t ZOLLIB2_RAID_COMPAT_GENATTRIB_PROTOCOL_MASK = 0x03;
inline constexpr uint32_t ZOLLIB2_RAID_COMPAT_GENATTRIB_SATA_PROTOCOL = 0x01;
inline constexpr uint32_t ZOLLIB2_RAID_COMPAT_GENATTRIB_SAS_PROTOCOL = 0x02;
inline constexpr uint32_t ZOLLIB2_RAID_COMPAT_GENATTRIB_MEDIA_MASK = 0x0C;
inline constexpr uint32_t ZOLLIB2_RAID_COMPAT_GENATTRIB_HARD_DISK_DRIVE = 0x04;
inline constexpr uint32_t ZOLLIB2_RAID_COMPAT_GENATTRIB_SOLID_STATE_DRIVE = 0x08;
inline constexpr uint32_t ZOLLIB2_RAID_COMPAT_GENATTRIB_4K_SECTOR = 0x10;
inline constexpr uint32_t ZOLLIB2_RAID_COMPAT_OEMATTRIB_PI_SUPPORTED = 0x01;
inline constexpr uint32_t ZOLLIB2_RAID_COMPAT_OEMATTRIB_PI_ENABLED = 0x02;

// ---- configuration pages ----

typedef uint32_t ZOLLIB2_CONFIG_ACTION;
inline constexpr uint32_t ZolLib2ConfigActionHeader = 0;
inline constexpr uint32_t ZolLib2ConfigActionCurrent = 1;
inline constexpr uint32_t ZolLib2ConfigActionDefault = 2;
inline constexpr uint32_t ZolLib2ConfigActionNVRAM = 3;

typedef uint32_t ZOLLIB2_CONFIG_SAS_DP_ADD_FORM;
inline constexpr uint32_t ZolLib2ConfigSasDPFormGetNextHandle = 0;
inline constexpr uint32_t ZolLib2ConfigSasDPFormBusTargetID = 1;
inline constexpr uint32_t ZolLib2ConfigSasDPFormHandle = 2;

// ---- firmware transfer and toolbox ----

// A read or write on the adapter's two-wire bus.
struct ZOLLIB2_ISTWI_REQUEST {
  uint8_t DevIndex;
  uint8_t Action;
  uint8_t Reserved[2];
  uint16_t RxDataLength;
  uint16_t TxDataLength;
  void *RxDataBuffer;
  void *TxDataBuffer;
};
static_assert(offsetof(ZOLLIB2_ISTWI_REQUEST, RxDataLength) == 4);
static_assert(offsetof(ZOLLIB2_ISTWI_REQUEST, TxDataLength) == 6);
static_assert(offsetof(ZOLLIB2_ISTWI_REQUEST, RxDataBuffer) == 8);

// ---- SCSI commands ----

// A SCSI command to a device or member disk; the data buffer by native
// pointer, every other field in the order and width of the 336-byte record.
struct ZOLLIB2_SCSI_PASSTHRU {
  uint32_t Size;
  uint8_t BusNumber;
  uint8_t TargetId;
  uint8_t Reserved[2];
  union {
    uint8_t Lun8;
    uint64_t Lun64;
  } lun;
  BOOLEAN UseLun64;
  uint8_t CdbLength;
  uint8_t Cdb[32];
  uint8_t SenseInfoBuffer[252];
  BOOLEAN DataOut;
  uint32_t DataBufferLength;
  void *PtrDataBuffer;
  uint8_t ScsiStatus;
  struct {
    uint32_t MaxIoTimeout;
  } Parameters;
  uint16_t IocStatus;
  uint32_t IocLogInfo;
};
static_assert(offsetof(ZOLLIB2_SCSI_PASSTHRU, lun) == 8);
static_assert(offsetof(ZOLLIB2_SCSI_PASSTHRU, CdbLength) == 20);
static_assert(offsetof(ZOLLIB2_SCSI_PASSTHRU, Cdb) == 21);
static_assert(offsetof(ZOLLIB2_SCSI_PASSTHRU, SenseInfoBuffer) == 53);
static_assert(offsetof(ZOLLIB2_SCSI_PASSTHRU, DataOut) == 308);
static_assert(offsetof(ZOLLIB2_SCSI_PASSTHRU, DataBufferLength) == 312);
static_assert(offsetof(ZOLLIB2_SCSI_PASSTHRU, PtrDataBuffer) == 320);
static_assert(offsetof(ZOLLIB2_SCSI_PASSTHRU, ScsiStatus) == 328);
static_assert(offsetof(ZOLLIB2_SCSI_PASSTHRU, Parameters) == 332);
static_assert(offsetof(ZOLLIB2_SCSI_PASSTHRU, IocStatus) == 336);
static_assert(offsetof(ZOLLIB2_SCSI_PASSTHRU, IocLogInfo) == 340);
static_assert(sizeof(ZOLLIB2_SCSI_PASSTHRU) == 344);

// ---- drive power states ----

typedef uint32_t ZOLLIB2_DEVICE_POWER_STATE;
inline constexpr uint32_t ZolLib2DevicePowerStateActive = 0;
inline constexpr uint32_t ZolLib2DevicePowerStatePartial = 1;
inline constexpr uint32_t ZolLib2DevicePowerStateSlumber = 2;
inline constexpr uint32_t ZolLib2DevicePowerStateUnknown = 3;
// The unit of an inactivity timeout.
typedef uint32_t ZOLLIB2_TIMER_EXPONENT;
inline constexpr uint32_t ZolLib2TimerExponentOneMicroSecond = 0;
inline constexpr uint32_t ZolLib2TimerExponentTenMicroSeconds = 1;
inline constexpr uint32_t ZolLib2TimerExponentHundredMicroSeconds = 2;
inline constexpr uint32_t ZolLib2TimerExponentOneMilliSecond = 3;
inline constexpr uint32_t ZolLib2TimerExponentTenMilliSecond = 4;
inline constexpr uint32_t ZolLib2TimerExponentHundredMilliSeconds = 5;
inline constexpr uint32_t ZolLib2TimerExponentOneSecond = 6;
inline constexpr uint32_t ZolLib2TimerExponentTenSecond = 7;

// ---- SMP, SATA ----

// An SMP frame to the expander of SASAddress (2092 bytes, no pointers).
#pragma pack(push, 4)
struct ZOLLIB2_SMP_PASSTHRU {
  uint32_t Size;               // 2092
  uint16_t RequestDataLength;  // with the 4-byte CRC, which is not sent
  uint16_t Reserved1;
  uint64_t SASAddress;
  ZOLLIB2_IOC_STATUS IocStatus;
  uint8_t SASStatus;
  uint8_t Reserved2;
  uint16_t ResponseDataLength;  // in: room in ResponseData; out: bytes returned
  uint8_t RequestData[1028];
  uint8_t ResponseData[1028];
};
#pragma pack(pop)
static_assert(sizeof(ZOLLIB2_SMP_PASSTHRU) == 2092);
static_assert(offsetof(ZOLLIB2_SMP_PASSTHRU, SASAddress) == 8);
static_assert(offsetof(ZOLLIB2_SMP_PASSTHRU, IocStatus) == 16);
static_assert(offsetof(ZOLLIB2_SMP_PASSTHRU, SASStatus) == 32);
static_assert(offsetof(ZOLLIB2_SMP_PASSTHRU, ResponseDataLength) == 34);
static_assert(offsetof(ZOLLIB2_SMP_PASSTHRU, RequestData) == 36);
static_assert(offsetof(ZOLLIB2_SMP_PASSTHRU, ResponseData) == 1064);

// An ATA command to a SATA device or member disk; the buffers by native
// pointer, every other field in the order and width of the 400-byte record.
struct ZOLLIB2_SATA_PASSTHRU {
  uint32_t Size;  // sizeof(ZOLLIB2_SATA_PASSTHRU)
  ZOLLIB2_HANDLE Handle;
  BOOLEAN ExeDiag;
  BOOLEAN DMA;
  BOOLEAN PIO;
  BOOLEAN DataDirectionKnown;
  BOOLEAN WriteDirection;
  BOOLEAN ReadDirection;
  uint32_t DataLength;  // in: bytes to send; out: bytes transferred
  uint32_t ReplyDataLength;
  ZOLLIB2_IOC_STATUS IocStatus;
  uint8_t SASStatus;
  uint8_t Reserved[3];
  uint32_t StatusControlReg;
  uint32_t TransferLength;
  void *RequestDataBuffer;
  void *ReplyDataBuffer;
  uint32_t Timeout;  // seconds
  uint8_t CommandFIS[160];
  uint8_t StatusFIS[160];
};
static_assert(offsetof(ZOLLIB2_SATA_PASSTHRU, DataLength) == 32);
static_assert(offsetof(ZOLLIB2_SATA_PASSTHRU, IocStatus) == 40);
static_assert(offsetof(ZOLLIB2_SATA_PASSTHRU, SASStatus) == 56);
static_assert(offsetof(ZOLLIB2_SATA_PASSTHRU, StatusControlReg) == 60);
static_assert(offsetof(ZOLLIB2_SATA_PASSTHRU, RequestDataBuffer) == 72);

// ---- events and firmware log ----

// One slot of the driver's event log.
struct ZOLLIB2_EVENT_ENTRY {
  uint32_t EventType;
  uint32_t EventNumber;  // the driver's growing context; 0: an empty slot
  uint32_t EventData[48];
};
static_assert(sizeof(ZOLLIB2_EVENT_ENTRY) == 200);

struct ZOLLIB2_EVENT_ITEM {
  uint32_t Size;       // 208
  uint32_t EventTime;  // host time when queued
  uint32_t EventType;
  uint32_t EventNumber;
  uint32_t EventData[48];
};
static_assert(sizeof(ZOLLIB2_EVENT_ITEM) == 208);
static_assert(offsetof(ZOLLIB2_EVENT_ITEM, EventData) == 16);

// One entry of the firmware's log page 0.
#pragma pack(push, 4)
struct ZOLLIB2_LOG_ENTRY {
  uint64_t TimeStamp;
  uint32_t Reserved1;
  uint16_t LogSequence;
  uint16_t LogEntryQualifier;  // 0: an empty slot
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved2;
  uint8_t LogData[28];
};
struct ZOLLIB2_FIRMWARE_LOG_ITEM {
  uint32_t Size;     // 56
  uint32_t LogTime;  // host time when queued
  ZOLLIB2_LOG_ENTRY LogEntry;
};
#pragma pack(pop)
static_assert(sizeof(ZOLLIB2_LOG_ENTRY) == 48);
static_assert(offsetof(ZOLLIB2_LOG_ENTRY, LogSequence) == 12);
static_assert(offsetof(ZOLLIB2_LOG_ENTRY, LogData) == 20);
static_assert(sizeof(ZOLLIB2_FIRMWARE_LOG_ITEM) == 56);

// ---- programming interface ----

extern "C" {

// Library frame.
[[nodiscard]] QOV_STATUS ZolLib2Init(void);
QOV_STATUS ZolLib2Exit(void);
[[nodiscard]] QOV_STATUS ZolLib2Facts(ZOLLIB2_LIBFACTS_REPLY *PtrLibFactsReply);
void ZolLib2Debug_CheckMemoryLeaks(void);
[[nodiscard]] int ZolLib2InitializeAen(void);
// One trace line when `flag` is a level of the library's trace mask.
void ZolLib2DebugPrint(int flag, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Adapters.
[[nodiscard]] QOV_STATUS ZolLib2GetAdapterCount(uint32_t *PtrAdapterCount, uint32_t DiscoveryFlags);
[[nodiscard]] QOV_STATUS ZolLib2GetAdapterInfo(uint32_t AdapterIndex, PTR_ZOLLIB2_HANDLE PtrHandle, ZOLLIB2_ADAPTER_INFO *PtrAdapterInfo,
                                 uint32_t *PtrAdapterInfoSize);

// Lists, mapping and reset.
[[nodiscard]] QOV_STATUS ZolLib2GetDeviceCount(PTR_ZOLLIB2_HANDLE PtrHandle, uint32_t *PtrDeviceCount);
// A device whose identity pages alone failed (IdentityUnread not 0) is
// copied too, with what was read, beside the failure's status.
[[nodiscard]] QOV_STATUS ZolLib2GetDeviceInfo(uint32_t DeviceIndex, PTR_ZOLLIB2_HANDLE PtrAdapterHandle, PTR_ZOLLIB2_HANDLE PtrHandle,
                                ZOLLIB2_DEVICE_INFO *PtrDeviceInfo, uint32_t *PtrDeviceInfoSize);
// Empties one adapter's device, volume and hot-spare lists and discovers
// them again: new handles.
[[nodiscard]] QOV_STATUS ZolLib2ReDiscoverDevices(PTR_ZOLLIB2_HANDLE PtrAdapterHandle);
[[nodiscard]] QOV_STATUS ZolLib2GetRaidVolumeCount(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, uint32_t *PtrRaidVolumeCount);
[[nodiscard]] QOV_STATUS ZolLib2GetRaidPhysDiskCount(PTR_ZOLLIB2_HANDLE PtrRaidVolumeHandle, uint32_t *PtrRaidPhysDiskCount);
[[nodiscard]] QOV_STATUS ZolLib2GetRaidHotSpareCount(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, uint32_t *PtrRaidHotSpareCount);
[[nodiscard]] QOV_STATUS ZolLib2GetDeviceHandle(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, uint16_t *PtrDevHandle, uint32_t Bus,
                                  uint32_t Target);
[[nodiscard]] QOV_STATUS ZolLib2GetBusTarget(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, uint16_t *PtrDevHandle, uint32_t *PtrBus,
                               uint32_t *PtrTarget);
// The driver's hard reset of the adapter: the driver call's own result.
[[nodiscard]] int ZolLib2SendAndReceiveDiagResetIoctl(PTR_ZOLLIB2_HANDLE PtrHandle);

// Requests.
QOV_STATUS ZolLib2GetLastError(ZOLLIB2_IOC_STATUS *PtrIocStatus);
// The failed read of the last request (ZOLLIB2_FAILED_READ above).
void ZolLib2GetFailedRead(ZOLLIB2_FAILED_READ *PtrFailedRead);
// The reads the last call failed after the one ZolLib2GetFailedRead gives, in
// the order they failed, to be named after it: how many were copied into the
// `Room` records at PtrFailedReads.
uint32_t ZolLib2GetFurtherFailedReads(ZOLLIB2_FAILED_READ *PtrFailedReads, uint32_t Room);
[[nodiscard]] QOV_STATUS ZolLib2MpiPassThrough(ZOLLIB2_IOCTL_REQUEST *PtrIoctlRequest);
[[nodiscard]] QOV_STATUS ZolLib2GetIocFacts(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, void *PtrIocFactsReply, uint32_t *PtrIocFactsLength,
                              ZOLLIB2_IOC_STATUS *PtrIocStatus);
[[nodiscard]] QOV_STATUS ZolLib2GetPortFacts(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, uint8_t PortNumber, void *PtrPortFactsReply,
                               uint32_t *PtrPortFactsLength, ZOLLIB2_IOC_STATUS *PtrIocStatus);

// Configuration pages.
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetPage(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, uint32_t PageAddress, uint8_t PageType,
                                uint8_t PageNumber, uint8_t ExtPageType, ZOLLIB2_CONFIG_ACTION ConfigAction,
                                uint8_t *PtrPageBuffer, uint32_t *PtrPageBufferLength);
[[nodiscard]] QOV_STATUS ZolLib2ConfigSetPage(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, uint32_t PageAddress, uint8_t PageType,
                                uint8_t PageNumber, uint8_t ExtPageType, ZOLLIB2_CONFIG_ACTION ConfigAction,
                                uint8_t *PtrPageBuffer, uint32_t *PtrPageBufferLength);
[[nodiscard]] QOV_STATUS ZolLib2ConfigSetSasIOUnitPage1(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, void *PtrSasIOUnitPage1,
                                          uint32_t *PtrSasIOUnitPage1Size, ZOLLIB2_CONFIG_ACTION ConfigAction);

// Typed page getters: the page buffer, its length (in: size, out: bytes
// delivered or needed) and the action, plus the page's address arguments.
#define ZOLLIB2_PAGE_ARGS PTR_ZOLLIB2_HANDLE PtrAdapterHandle, void *PtrPage, uint32_t *PtrPageSize, ZOLLIB2_CONFIG_ACTION ConfigAction
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetManufacturingPage0(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetManufacturingPage1(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetManufacturingPage2(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetManufacturingPage3(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetManufacturingPage4(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetManufacturingPage5(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetManufacturingPage6(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetManufacturingPage7(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetManufacturingPagePS(ZOLLIB2_PAGE_ARGS, uint8_t ManPageNumber);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetIoUnitPage0(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetIoUnitPage1(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetIoUnitPage3(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetIoUnitPage7(ZOLLIB2_PAGE_ARGS);
#if !defined(ZOLLIB2_GEN2)
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetIoUnitPage11(ZOLLIB2_PAGE_ARGS);
#endif
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetIocPage0(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetIocPage1(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetIocPage6(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetIocPage7(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetIocPage8(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetBiosPage1(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetBiosPage2(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetBiosPage3(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetBiosPage4(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetRaidVolumePage0(ZOLLIB2_PAGE_ARGS, BOOLEAN UseHandleForm,
                                           PTR_ZOLLIB2_HANDLE PtrRaidVolumeHandle, uint16_t *PtrVolDevHandle);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetRaidVolumePage1(ZOLLIB2_PAGE_ARGS, BOOLEAN UseHandleForm,
                                           PTR_ZOLLIB2_HANDLE PtrRaidVolumeHandle, uint16_t *PtrVolDevHandle);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetRaidPhysDiskPage0(ZOLLIB2_PAGE_ARGS, BOOLEAN UseRaidPhysDiskHandle,
                                             PTR_ZOLLIB2_HANDLE PtrRaidPhysDiskHandle, BOOLEAN UseGetNextPhysDiskNum,
                                             uint8_t PhysDiskNum);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetRaidPhysDiskPage1(ZOLLIB2_PAGE_ARGS, BOOLEAN UseRaidPhysDiskHandle,
                                             PTR_ZOLLIB2_HANDLE PtrRaidPhysDiskHandle, BOOLEAN UseGetNextPhysDiskNum,
                                             uint8_t PhysDiskNum);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetSasIOUnitPage0(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetSasIOUnitPage1(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetSasIOUnitPage4(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetSasIOUnitPage5(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetSasExpanderPage0(ZOLLIB2_PAGE_ARGS, BOOLEAN GetNextHandleForm, uint16_t DeviceHandle);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetSasExpanderPage1(ZOLLIB2_PAGE_ARGS, uint8_t PhyNumber, uint16_t DeviceHandle);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetSasDevicePage0(ZOLLIB2_PAGE_ARGS, ZOLLIB2_CONFIG_SAS_DP_ADD_FORM AddressForm,
                                          uint16_t Handle);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetSasDevicePage1(ZOLLIB2_PAGE_ARGS, ZOLLIB2_CONFIG_SAS_DP_ADD_FORM AddressForm,
                                          uint16_t Handle, uint32_t Bus, uint32_t Target);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetSasPhyPage0(ZOLLIB2_PAGE_ARGS, BOOLEAN UsePhyTableIndex, uint16_t PhyTableIndex,
                                       uint8_t PhyNumber);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetSasPhyPage1(ZOLLIB2_PAGE_ARGS, BOOLEAN UsePhyTableIndex, uint16_t PhyTableIndex,
                                       uint8_t PhyNumber);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetSasEnclosurePage0(ZOLLIB2_PAGE_ARGS, BOOLEAN GetNextHandleForm, uint16_t EnclosureHandle);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetLogPage0(ZOLLIB2_PAGE_ARGS);
[[nodiscard]] QOV_STATUS ZolLib2ConfigGetRaidConfigPage0(ZOLLIB2_PAGE_ARGS, uint32_t PageAddress);
#undef ZOLLIB2_PAGE_ARGS

// Firmware transfer, toolbox and diagnostic buffers.
[[nodiscard]] QOV_STATUS ZolLib2FirmwareDownload(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, void *PtrFirmwareBuffer,
                                   uint32_t FirmwareBufferLength, uint32_t ImageOffset, uint8_t ImageType,
                                   BOOLEAN LastSegment, void *PtrFirmwareDownloadReply,
                                   uint32_t *PtrFirmwareDownloadReplyLength, ZOLLIB2_IOC_STATUS *PtrIocStatus);
[[nodiscard]] QOV_STATUS ZolLib2FirmwareUpload(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, void *PtrFirmwareBuffer,
                                 uint32_t FirmwareBufferLength, uint32_t ImageOffset, uint8_t ImageType,
                                 void *PtrFirmwareUploadReply, uint32_t *PtrFirmwareUploadReplyLength,
                                 ZOLLIB2_IOC_STATUS *PtrIocStatus);
[[nodiscard]] QOV_STATUS ZolLib2FirmwareDownloadBoot(PTR_ZOLLIB2_HANDLE PtrHandle, void *PtrFirmwareBuffer, uint32_t BufferLength);
[[nodiscard]] QOV_STATUS ZolLib2ToolBoxClean(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, uint32_t Flags, void *PtrToolBoxReply,
                               ZOLLIB2_IOC_STATUS *PtrIocStatus);
[[nodiscard]] QOV_STATUS ZolLib2SendIstwiToolRequest(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, ZOLLIB2_ISTWI_REQUEST *PtrIstwiRequest,
                                       void *PtrIstwiReply);
[[nodiscard]] QOV_STATUS ZolLib2DiagnosticBufferRegister(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, uint8_t BufferType,
                                           uint8_t ExtendedType, uint32_t BufferSize, uint32_t DiagnosticFlags,
                                           uint32_t *ProductSpecific);
[[nodiscard]] QOV_STATUS ZolLib2DiagnosticBufferQuery(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, uint8_t BufferType, uint16_t *PtrFlags,
                                        uint32_t *PtrBufferSize);
[[nodiscard]] QOV_STATUS ZolLib2DiagnosticBufferUnRegister(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, uint8_t BufferType);
[[nodiscard]] QOV_STATUS ZolLib2DiagnosticBufferRelease(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, uint8_t BufferType);
[[nodiscard]] QOV_STATUS ZolLib2DiagnosticBufferRead(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, uint8_t BufferType,
                                       uint32_t *PtrBufferSize, uint32_t *PtrDataBuffer);

// RAID actions.
[[nodiscard]] QOV_STATUS ZolLib2SendRaidAction(PTR_ZOLLIB2_HANDLE PtrHandle, uint8_t Action, uint32_t RaidActionData,
                                 void *PtrActionReplyData, void *PtrDataBuffer, uint32_t *PtrDataSize);
[[nodiscard]] QOV_STATUS ZolLib2PhysDiskSetOfflineOnline(PTR_ZOLLIB2_HANDLE PtrRaidPhysDiskHandle, uint8_t Action);
[[nodiscard]] QOV_STATUS ZolLib2StartRaidFunction(PTR_ZOLLIB2_HANDLE PtrVolumeHandle, ZOLLIB2_RAID_FUNCTION_TYPE RaidFunction,
                                    ZOLLIB2_RAID_FUNCTION_FLAGS RaidFunctionFlags, void *PtrRaidFunctionData,
                                    uint32_t RaidFunctionDataSize);
[[nodiscard]] QOV_STATUS ZolLib2StopRaidFunction(PTR_ZOLLIB2_HANDLE PtrVolumeHandle, ZOLLIB2_RAID_FUNCTION_TYPE RaidFunction,
                                   ZOLLIB2_RAID_FUNCTION_FLAGS RaidFunctionFlags);
[[nodiscard]] QOV_STATUS ZolLib2ActivateRaidVolume(PTR_ZOLLIB2_HANDLE PtrVolumeHandle);

// RAID information: records copied up to the caller's size.
[[nodiscard]] QOV_STATUS ZolLib2GetRaidVolumeInfo(PTR_ZOLLIB2_HANDLE PtrRaidVolumeHandle, uint32_t RaidVolumeIndex,
                                    PTR_ZOLLIB2_HANDLE PtrAdapterHandle, BOOLEAN UseVolumeIndex,
                                    ZOLLIB2_RAID_VOLUME_INFO *PtrRaidVolumeInfo, uint32_t *PtrRaidVolumeInfoSize);
[[nodiscard]] QOV_STATUS ZolLib2GetRaidVolumeStatus(PTR_ZOLLIB2_HANDLE PtrRaidVolumeHandle,
                                      ZOLLIB2_RAID_VOLUME_STATUS *PtrRaidVolumeStatus, uint32_t RaidVolumeStatusSize);
// A member disk or hot spare whose identity pages alone failed
// (DriverDeviceInfo.IdentityUnread not 0) is copied too, with what was
// read, beside the failure's status.
[[nodiscard]] QOV_STATUS ZolLib2GetRaidPhysDiskInfo(PTR_ZOLLIB2_HANDLE PtrRaidPhysDiskHandle, uint32_t RaidPhysDiskIndex,
                                      PTR_ZOLLIB2_HANDLE PtrRaidVolumeHandle, BOOLEAN UsePhysDiskIndex,
                                      ZOLLIB2_RAID_PHYSDISK_INFO *PtrRaidPhysDiskInfo,
                                      uint32_t *PtrRaidPhysDiskInfoSize);
[[nodiscard]] QOV_STATUS ZolLib2GetRaidHotSpareInfo(PTR_ZOLLIB2_HANDLE PtrRaidPhysDiskHandle, uint32_t HotSpareIndex,
                                      PTR_ZOLLIB2_HANDLE PtrAdapterHandle, BOOLEAN UseHotSpareIndex,
                                      ZOLLIB2_RAID_PHYSDISK_INFO *PtrRaidPhysDiskInfo,
                                      uint32_t *PtrRaidPhysDiskInfoSize);

// Volume and hot-spare configuration.
[[nodiscard]] QOV_STATUS ZolLib2CreateRaidVolume(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, PTR_ZOLLIB2_HANDLE PtrRaidVolumeHandle,
                                   ZOLLIB2_RAID_CREATE_REQUEST *PtrRaidCreateRequest);
[[nodiscard]] QOV_STATUS ZolLib2CreateHotSpare(PTR_ZOLLIB2_HANDLE PtrDeviceHandle, ZOLLIB2_RAID_COMMAND_STATUS *PtrRaidCommandStatus,
                                 BOOLEAN CommitAction);
[[nodiscard]] QOV_STATUS ZolLib2DeleteHotSpare(PTR_ZOLLIB2_HANDLE PtrDeviceHandle);
[[nodiscard]] QOV_STATUS ZolLib2DeleteRaidVolume(PTR_ZOLLIB2_HANDLE PtrVolumeHandle, BOOLEAN ClearLbaZero);
[[nodiscard]] QOV_STATUS ZolLib2CheckRaidCompatibility(PTR_ZOLLIB2_HANDLE PtrAdapterHandle,
                                         ZOLLIB2_RAID_COMPATIBILITY_REQUEST *PtrRaidCompatRequest,
                                         ZOLLIB2_RAID_COMPATIBILITY_REPLY *PtrRaidCompatReply);

// SAS requests.
[[nodiscard]] QOV_STATUS ZolLib2ScsiPassthru(PTR_ZOLLIB2_HANDLE PtrHandle, ZOLLIB2_SCSI_PASSTHRU *PtrScsiPassthru);
[[nodiscard]] QOV_STATUS ZolLib2SendSmpPassthrough(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, ZOLLIB2_SMP_PASSTHRU *PtrSmpPassthru);
[[nodiscard]] QOV_STATUS ZolLib2SendSataPassthrough(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, ZOLLIB2_SATA_PASSTHRU *PtrSataPassthru);
[[nodiscard]] QOV_STATUS ZolLib2SendSasIoUnitControl(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, PTR_ZOLLIB2_HANDLE PtrDeviceHandle,
                                       uint8_t Operation, uint8_t Phy, ZOLLIB2_IOC_STATUS *PtrIocStatus);
#if !defined(ZOLLIB2_GEN2)
[[nodiscard]] QOV_STATUS ZolLib2SendIoUnitControl(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, PTR_ZOLLIB2_HANDLE PtrDeviceHandle,
                                    uint8_t Operation, uint8_t Phy, ZOLLIB2_IOC_STATUS *PtrIocStatus);
#endif
[[nodiscard]] QOV_STATUS ZolLib2SendTaskManagement(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, uint32_t TargetID, uint8_t Lun,
                                     PTR_ZOLLIB2_HANDLE PtrDeviceHandle, uint8_t TaskType, uint8_t MsgFlags,
                                     uint8_t *PtrResponseCode, uint32_t *PtrTerminationCount,
                                     ZOLLIB2_IOC_STATUS *PtrIocStatus);
// The identify indicator of a device's or member disk's slot on, or back
// to what it was.
[[nodiscard]] QOV_STATUS ZolLib2EnableLocate(PTR_ZOLLIB2_HANDLE PtrHandle, BOOLEAN Enable);

// Drive power states: a drive's (or every drive's) slumber or partial
// setting of its adapter.
[[nodiscard]] QOV_STATUS ZolLib2SetDeviceSlumber(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, BOOLEAN UseDeviceHandle,
                                   PTR_ZOLLIB2_HANDLE PtrDeviceHandle, ZOLLIB2_TIMER_EXPONENT InactivityTimeoutExponent,
                                   uint8_t TimeOutValue, BOOLEAN SlumberDisable);
[[nodiscard]] QOV_STATUS ZolLib2SetDevicePartial(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, BOOLEAN UseDeviceHandle,
                                   PTR_ZOLLIB2_HANDLE PtrDeviceHandle, ZOLLIB2_TIMER_EXPONENT InactivityTimeoutExponent,
                                   uint8_t TimeOutValue, BOOLEAN DisablePartial);

// Events and the firmware log.
[[nodiscard]] QOV_STATUS ZolLib2ReadRegisteredEventTypes(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, uint32_t RegisteredEvents[4],
                                           uint16_t *PtrNumEventEntries);
[[nodiscard]] QOV_STATUS ZolLib2ReadModifyWriteEventTypes(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, uint32_t ModifiedEvents[4],
                                            uint32_t RegisteredEvents[4]);
[[nodiscard]] QOV_STATUS ZolLib2ClearAllEventTypes(PTR_ZOLLIB2_HANDLE PtrAdapterHandle);
[[nodiscard]] QOV_STATUS ZolLib2ReadEventsBuffer(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, ZOLLIB2_EVENT_ENTRY *PtrEventList,
                                   uint16_t *PtrNumEventEntries);
[[nodiscard]] QOV_STATUS ZolLib2GetNextEvent(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, ZOLLIB2_EVENT_ITEM *PtrEventItem);
[[nodiscard]] QOV_STATUS ZolLib2GetNextFirmwareLogEntry(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, ZOLLIB2_FIRMWARE_LOG_ITEM *PtrLogItem);
[[nodiscard]] QOV_STATUS ZolLib2SetAenEventMask(PTR_ZOLLIB2_HANDLE PtrAdapterHandle, uint32_t NewEventMask[4]);
[[nodiscard]] QOV_STATUS ZolLib2ProcessNewEvents(PTR_ZOLLIB2_HANDLE PtrAdapterHandle);
[[nodiscard]] QOV_STATUS ZolLib2ProcessNewFirmwareLogs(PTR_ZOLLIB2_HANDLE PtrAdapterHandle);

}  // extern "C"

#endif
