/*
 * Driver interface of the Velmaraz RAID drivers: classic device nodes and
 * their ioctl request codes, the management-interface instances and their
 * callbacks, the 276-byte driver packet and the small exchange records.
 * Shared by libambrisol and the simulated drivers.
 */
#ifndef QDX_DRIVER_IOCTL_H
#define QDX_DRIVER_IOCTL_H

#include <cstddef>
#include <cstdint>

// Driver families of the classic device nodes.
enum QdxDriverFamily : uint32_t {
  kQdxFamilyHardwareRaid = 0,
  kQdxFamilySoftwareRaid = 1,
  kQdxFamilyOem = 2,
};

struct QdxDriverFamilyNames {
  uint32_t family;
  const char *ioctlName;
  const char *deviceNode;
  const char *procDirectory;
  const char *driverName;
  const char *sysfsPath;
};

inline constexpr QdxDriverFamilyNames kQdxDriverFamilies[3] = {
    {kQdxFamilyHardwareRaid, "velmraid_sas_ioctl", "/dev/velmraid_sas_ioctl",
     "/proc/scsi/velmraid_sas", "velmraid_sas", "/sys/bus/pci/drivers/velmraid_sas/"},
    {kQdxFamilySoftwareRaid, "velmraid_swr_ioctl", "/dev/velmraid_swr_ioctl_node",
     "/proc/scsi/velmsr", "velmsr", "/sys/bus/pci/drivers/velmsr/"},
    {kQdxFamilyOem, "velmraid_yuda9_ioctl", "/dev/velmraid_yuda9_ioctl",
     "/proc/scsi/velmraid_yuda9", "velmraid_yuda9", "/sys/bus/pci/drivers/velmraid_yuda9/"},
};

// Classic ioctl requests on a family node.
inline constexpr unsigned long kQdxIocGetDriverInfo = 0xC0104D05UL;  // 16 bytes, both ways
inline constexpr unsigned long kQdxIocGetDriverVersion = 0x80604D07UL;  // 96 bytes read
inline constexpr unsigned long kQdxIocGetPciInfo = 0x80744D07UL;  // 116 bytes read
inline constexpr unsigned long kQdxIocFirePacket = 0xC1144D01UL;  // hardware-RAID and OEM families
inline constexpr unsigned long kQdxIocFirePacketSwr = 0xC1145201UL;  // software-RAID family
inline constexpr unsigned long kQdxIocArmEvent = 0x400C5203UL;  // software-RAID event request
inline constexpr unsigned long kQdxIocArmEventHwr = 0x400C4D03UL;  // named by the library log only

// Management interface: instance N is "qdxIoctlInterface" followed by N.
inline constexpr const char *kQdxMgmtInterfaceName = "qdxIoctlInterface";
inline constexpr const char *kQdxMgmtVendorName = "QOV";
inline constexpr uint32_t kQdxMgmtCallbackCount = 5;
inline constexpr uint32_t qdxMgmtSignatureVersion(uint32_t instance) {
  return 0xFE000000u + ((instance & 0xFFu) << 16);
}

// Callback ids of the management interface.
enum QdxMgmtCallback : uint64_t {
  kQdxCbDriverVersion = 16,  // driver, 96-byte parameter
  kQdxCbPciInfo = 17,        // driver, 116-byte parameter
  kQdxCbAdapterInfo = 18,    // driver, 16-byte parameter
  kQdxCbFirePacket = 20,     // driver, 276-byte AB_IOC_PACKET
  kQdxCbEventNotify = 21,    // library side, no parameter
};

// Requests the driver answers itself (frame command 5 with these opcodes).
inline constexpr uint32_t kQdxDriverOpParameters = 0xF0040500u;  // 8 bytes
inline constexpr uint32_t kQdxDriverOpVersion = 0xF0010100u;     // 112 bytes
inline constexpr uint32_t kQdxDriverOpVersionControl = 0xF0010000u;

// Frame commands (byte 0 of a Qdx frame).
enum QdxFrameCommand : uint8_t {
  kQdxFrameLdScsi = 3,
  kQdxFramePdScsi = 4,
  kQdxFrameDcmd = 5,
  kQdxFrameSmp = 7,
  kQdxFrameStp = 8,
};

// SGL offset inside the frame by frame command 0..8.
inline constexpr uint32_t kQdxCmdOffset[9] = {0, 40, 40, 48, 48, 40, 0, 32, 48};

#pragma pack(push, 1)

// One scatter-gather entry: 32-bit buffer address and length.
struct QdxSge32 {
  uint32_t address;
  uint32_t length;
};
static_assert(sizeof(QdxSge32) == 8);

// The 128-byte frame area of a packet (the first 64 bytes are the frame).
struct QdxFrameArea {
  uint8_t command;        // 0
  uint8_t senseLength;    // 1
  uint8_t cmdStatus;      // 2: written by the firmware
  uint8_t scsiStatus;     // 3: SCSI / connection / STP status
  uint8_t targetId;       // 4
  uint8_t lun;            // 5
  uint8_t cdbLength;      // 6
  uint8_t sgeCount;       // 7
  uint32_t context;       // 8
  uint32_t reserved12;    // 12
  uint16_t flags;         // 16: direction << 3
  uint16_t timeout;       // 18
  uint32_t transferLength;  // 20
  uint8_t body[104];      // 24: opcode + mailbox (DCMD), sense address + CDB (SCSI) ...
};
static_assert(sizeof(QdxFrameArea) == 128);
static_assert(offsetof(QdxFrameArea, cmdStatus) == 2);
static_assert(offsetof(QdxFrameArea, sgeCount) == 7);
static_assert(offsetof(QdxFrameArea, flags) == 16);
static_assert(offsetof(QdxFrameArea, transferLength) == 20);
static_assert(offsetof(QdxFrameArea, body) == 24);

// Frame-relative offsets of the DCMD fields.
inline constexpr size_t kQdxFrameOpcodeOffset = 24;
inline constexpr size_t kQdxFrameMailboxOffset = 28;
inline constexpr size_t kQdxFrameMailboxSize = 12;
// SCSI pass-through: 32-bit sense address at 24, CDB at 32.
inline constexpr size_t kQdxFrameSenseAddrOffset = 24;
inline constexpr size_t kQdxFrameCdbOffset = 32;
// SMP: SAS address at 24; STP: FIS at 24 (20 bytes), STP flags at 44.
inline constexpr size_t kQdxFrameSasAddrOffset = 24;
inline constexpr size_t kQdxFrameFisOffset = 24;
inline constexpr size_t kQdxFrameStpFlagsOffset = 44;

// Direction bits (flags >> 3).
inline constexpr uint32_t kQdxDirToController = 1;
inline constexpr uint32_t kQdxDirFromController = 2;

// Driver packet of ioctl 0xC1144D01 / 0xC1145201 and of callback 20.
struct AB_IOC_PACKET {
  uint16_t hostNo;        // 0
  uint16_t reserved2;     // 2
  uint32_t sglOffset;     // 4
  uint32_t sgeCount;      // 8
  uint32_t senseOffset;   // 12: 24 for SCSI pass-through
  uint32_t senseLength;   // 16
  QdxFrameArea frame;     // 20
  QdxSge32 sgl[16];       // 148
};
static_assert(sizeof(AB_IOC_PACKET) == 276);
static_assert(offsetof(AB_IOC_PACKET, sglOffset) == 4);
static_assert(offsetof(AB_IOC_PACKET, sgeCount) == 8);
static_assert(offsetof(AB_IOC_PACKET, senseOffset) == 12);
static_assert(offsetof(AB_IOC_PACKET, senseLength) == 16);
static_assert(offsetof(AB_IOC_PACKET, frame) == 20);
static_assert(offsetof(AB_IOC_PACKET, sgl) == 148);

// Adapter information of ioctl 0xC0104D05 and callback 18.
struct QdxDriverAdapterInfo {
  uint8_t adapterIndex;   // 0: request
  uint8_t reserved1[3];
  uint8_t pciBus;         // 4
  uint8_t pciDevice;      // 5
  uint8_t pciFunction;    // 6
  uint8_t reserved7;
  uint16_t hostNo;        // 8
  uint8_t reserved10[6];
};
static_assert(sizeof(QdxDriverAdapterInfo) == 16);
static_assert(offsetof(QdxDriverAdapterInfo, pciBus) == 4);
static_assert(offsetof(QdxDriverAdapterInfo, hostNo) == 8);

// Driver version reply of ioctl 0x80604D07 and callback 16.
struct QdxDriverVersionReply {
  char releaseDate[32];   // 0
  char version[64];       // 32
};
static_assert(sizeof(QdxDriverVersionReply) == 96);
static_assert(offsetof(QdxDriverVersionReply, version) == 32);

// PCI information exchange of ioctl 0x80744D07 and callback 17.
struct QdxDriverPciInfo {
  uint16_t hostNo;        // 0: request
  uint8_t reserved2[8];
  uint8_t interruptLine;  // 10
  uint8_t reserved11;
  uint8_t configSpace[72];  // 12: first 72 bytes of the PCI configuration space
  uint8_t reserved84[32];
};
static_assert(sizeof(QdxDriverPciInfo) == 116);
static_assert(offsetof(QdxDriverPciInfo, interruptLine) == 10);
static_assert(offsetof(QdxDriverPciInfo, configSpace) == 12);

// Driver parameters, opcode 0xF0040500.
struct QdxDriverParameters {
  uint8_t supportPollForEvent;  // 0
  uint8_t supportScan;          // 1
  uint8_t reserved[6];
};
static_assert(sizeof(QdxDriverParameters) == 8);

// Driver version record (AB_DRIVER_VERSION_S), opcode 0xF0010100.
struct QdxDriverVersionRecord {
  char signature[12];     // 0: "QOVTERRA"
  char osName[16];        // 12
  char osVersion[12];     // 28
  char driverName[20];    // 40
  char driverVersion[32]; // 60
  char releaseDate[20];   // 92
};
static_assert(sizeof(QdxDriverVersionRecord) == 112);
static_assert(offsetof(QdxDriverVersionRecord, driverName) == 40);
static_assert(offsetof(QdxDriverVersionRecord, driverVersion) == 60);
static_assert(offsetof(QdxDriverVersionRecord, releaseDate) == 92);

// Event request of ioctl 0x400C5203.
struct QdxDriverEventRequest {
  uint16_t hostNo;        // 0
  uint16_t reserved2;
  uint32_t sequenceNumber;  // 4: first sequence number wanted
  uint32_t classLocale;     // 8
};
static_assert(sizeof(QdxDriverEventRequest) == 12);

#pragma pack(pop)

#endif
