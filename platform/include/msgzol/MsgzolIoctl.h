/*
 * Driver interface of the message-passing adapters' drivers: the
 * management-interface instances "msgzolIoctlInterface"+N with their
 * callbacks, the control nodes with their ioctl request codes, and the
 * records both carry. Shared by the IR and IT controller libraries, the
 * message-passing library and the simulated drivers. Every record is a wire
 * format: little-endian, fixed offsets; buffer addresses inside records are
 * 32-bit addresses of the calling process.
 */
#ifndef MSGZOL_MSGZOL_IOCTL_H
#define MSGZOL_MSGZOL_IOCTL_H

#include <cstddef>
#include <cstdint>

// ---- management interface ----

inline constexpr const char *kMsgzolInterfaceName = "msgzolIoctlInterface";
inline constexpr const char *kMsgzolVendorName = "QOV";
inline constexpr uint32_t kMsgzolMaxInstance = 1023;

// Signature version bases: the instance number modulo 256 rides in bits
// 16-23 of the version.
inline constexpr uint32_t kMsgzolVersionIr = 0xFA000000u;    // IR library, message-passing library (third generation)
inline constexpr uint32_t kMsgzolVersionGen2 = 0xFB000000u;  // message-passing library of the second generation
inline constexpr uint32_t kMsgzolVersionIt = 0xFC000000u;    // IT library
inline constexpr uint32_t msgzolSignatureVersion(uint32_t base, uint32_t instance) {
  return base | ((instance & 0xFFu) << 16);
}

// The 64-bit cookie of the message-passing library's open.
inline constexpr uint64_t kMsgzolLibraryCookie = 401;

// Callback ids (kernel rows 16-23; row 24 is the user side's event
// notification of the IR and IT libraries).
enum MsgzolCallback : uint64_t {
  MSGZOL_IOCINFO = 16,
  MSGZOL_PCICONFIG = 17,
  MSGZOL_COMMAND = 18,
  MSGZOL_EVENTQUERY = 19,
  MSGZOL_EVENTENABLE = 20,
  MSGZOL_EVENTREPORT = 21,
  MSGZOL_HARDRESET = 22,
  MSGZOL_BTDHMAPPING = 23,
  MSGZOL_EVENTNOTIFY = 24,
};

// The declared first parameter size of each kernel row. The event report
// row is declared with 10012 bytes by the IR and IT libraries and with 212
// bytes by the message-passing library; both tables are valid.
struct MsgzolCallbackRow {
  uint64_t id;
  uint32_t parmSize;
  uint32_t altParmSize;  // another size a valid table may declare; 0 none
};
inline constexpr MsgzolCallbackRow kMsgzolKernelRows[8] = {
    {MSGZOL_IOCINFO, 92, 0},      {MSGZOL_PCICONFIG, 152, 0},  {MSGZOL_COMMAND, 56, 0},
    {MSGZOL_EVENTQUERY, 32, 0},   {MSGZOL_EVENTENABLE, 28, 0}, {MSGZOL_EVENTREPORT, 10012, 212},
    {MSGZOL_HARDRESET, 12, 0},    {MSGZOL_BTDHMAPPING, 24, 0},
};
// Callback tables: nine rows with the user row 24 (IR and IT libraries) or
// the eight kernel rows alone (message-passing library).
inline constexpr uint32_t kMsgzolCallbackCountWithNotify = 9;
inline constexpr uint32_t kMsgzolCallbackCountKernelOnly = 8;

// ---- control nodes ----

// In the order the message-passing library probes them.
inline constexpr const char *kMsgzolNodes[4] = {"/dev/zol2ctl_wd", "/dev/zol2ctl", "/dev/kxvsactl", "/dev/zol3ctl"};
inline constexpr uint32_t kMsgzolMaxIocNumber = 254;

// Read/write requests of type 'L' whose size field is the record size.
inline constexpr uint32_t msgzolIoctlCode(uint32_t number, uint32_t size) {
  return 0xC0000000u | (size << 16) | (0x4Cu << 8) | number;
}
inline constexpr unsigned long ZOL2IOCINFO = 0xC05C4C11UL;
inline constexpr unsigned long ZOL2PCICONFIG = 0xC1184C11UL;  // the IR and IT libraries' PCI configuration request
inline constexpr unsigned long ZOL2COMMAND = 0xC0384C14UL;
inline constexpr unsigned long ZOL2EVENTQUERY = 0xC0204C15UL;
inline constexpr unsigned long ZOL2EVENTENABLE = 0xC01C4C16UL;
inline constexpr unsigned long ZOL2EVENTREPORT = 0xC0D44C17UL;
inline constexpr unsigned long ZOL2HARDRESET = 0xC00C4C18UL;
inline constexpr unsigned long ZOL2DIAGREGISTER = 0xC0784C1AUL;
inline constexpr unsigned long ZOL2DIAGRELEASE = 0xC0104C1BUL;
inline constexpr unsigned long ZOL2DIAGUNREGISTER = 0xC0104C1CUL;
inline constexpr unsigned long ZOL2DIAGQUERY = 0xC07C4C1DUL;
inline constexpr unsigned long ZOL2DIAGREADBUFFER = 0xC0204C1EUL;
inline constexpr unsigned long ZOL2BTDHMAPPING = 0xC0184C1FUL;
static_assert(ZOL2IOCINFO == msgzolIoctlCode(17, 92));
static_assert(ZOL2PCICONFIG == msgzolIoctlCode(17, 280));
static_assert(ZOL2COMMAND == msgzolIoctlCode(20, 56));
static_assert(ZOL2EVENTQUERY == msgzolIoctlCode(21, 32));
static_assert(ZOL2EVENTENABLE == msgzolIoctlCode(22, 28));
static_assert(ZOL2EVENTREPORT == msgzolIoctlCode(23, 212));
static_assert(ZOL2HARDRESET == msgzolIoctlCode(24, 12));
static_assert(ZOL2DIAGREGISTER == msgzolIoctlCode(26, 120));
static_assert(ZOL2DIAGRELEASE == msgzolIoctlCode(27, 16));
static_assert(ZOL2DIAGUNREGISTER == msgzolIoctlCode(28, 16));
static_assert(ZOL2DIAGQUERY == msgzolIoctlCode(29, 124));
static_assert(ZOL2DIAGREADBUFFER == msgzolIoctlCode(30, 32));
static_assert(ZOL2BTDHMAPPING == msgzolIoctlCode(31, 24));

// ---- records ----

// At offset 0 of every buffer (the same layout on both paths).
struct zol2_ioctl_header {
  uint32_t ioc_number;
  uint32_t port_number;
  uint32_t max_data_size;
};
using msgzol_ioctl_header = zol2_ioctl_header;
static_assert(sizeof(zol2_ioctl_header) == 12);
static_assert(offsetof(zol2_ioctl_header, max_data_size) == 8);

// PCI location word: bits 0-4 device, 5-7 function, 8-31 bus.
struct zol2_ioctl_pci_info {
  uint32_t location;
  uint32_t segment_id;
};
static_assert(sizeof(zol2_ioctl_pci_info) == 8);
inline constexpr uint32_t msgzolPciLocation(uint32_t bus, uint32_t device, uint32_t function) {
  return (device & 0x1Fu) | ((function & 0x7u) << 5) | (bus << 8);
}
inline constexpr uint32_t msgzolPciBus(uint32_t location) { return location >> 8; }
inline constexpr uint32_t msgzolPciDevice(uint32_t location) { return location & 0x1Fu; }
inline constexpr uint32_t msgzolPciFunction(uint32_t location) { return (location >> 5) & 0x7u; }

// Adapter information, control node (ZOL2IOCINFO).
struct zol2_adapter_info {
  uint32_t AdapterType;
  uint32_t MpiPortNumber;
  uint32_t PciDeviceId;
  uint32_t PciDeviceHwRev;
  uint32_t SubSystem;
  uint32_t SubSystemVendorId;
  uint32_t NumDevicesAttached;
  uint32_t MpiFirmwareVersion;
  uint32_t BiosVersion;
  char DriverVersion[32];
  uint8_t BusChangeEvent;
  uint8_t HostId;
  uint16_t Reserved1;
  zol2_ioctl_pci_info PciInfo;
};
struct zol2_ioctl_iocinfo {
  zol2_ioctl_header hdr;
  zol2_adapter_info info;
};
static_assert(sizeof(zol2_ioctl_iocinfo) == 92);
static_assert(offsetof(zol2_ioctl_iocinfo, info.AdapterType) == 12);
static_assert(offsetof(zol2_ioctl_iocinfo, info.MpiPortNumber) == 16);
static_assert(offsetof(zol2_ioctl_iocinfo, info.PciDeviceId) == 20);
static_assert(offsetof(zol2_ioctl_iocinfo, info.PciDeviceHwRev) == 24);
static_assert(offsetof(zol2_ioctl_iocinfo, info.SubSystem) == 28);
static_assert(offsetof(zol2_ioctl_iocinfo, info.SubSystemVendorId) == 32);
static_assert(offsetof(zol2_ioctl_iocinfo, info.NumDevicesAttached) == 36);
static_assert(offsetof(zol2_ioctl_iocinfo, info.MpiFirmwareVersion) == 40);
static_assert(offsetof(zol2_ioctl_iocinfo, info.BiosVersion) == 44);
static_assert(offsetof(zol2_ioctl_iocinfo, info.DriverVersion) == 48);
static_assert(offsetof(zol2_ioctl_iocinfo, info.BusChangeEvent) == 80);
static_assert(offsetof(zol2_ioctl_iocinfo, info.HostId) == 81);
static_assert(offsetof(zol2_ioctl_iocinfo, info.PciInfo.location) == 84);
static_assert(offsetof(zol2_ioctl_iocinfo, info.PciInfo.segment_id) == 88);

// Adapter information, management interface (callback 16).
struct msgzol_ioctl_iocinfo {
  msgzol_ioctl_header hdr;
  uint32_t adapter_type;
  uint32_t port_number;
  uint32_t pci_id;
  uint32_t hw_rev;
  uint32_t subsystem_device;
  uint32_t subsystem_vendor;
  uint32_t rsvd0;
  uint32_t firmware_version;
  uint32_t bios_version;
  char driver_version[32];
  uint8_t rsvd1;
  uint8_t scsi_id;
  uint16_t rsvd2;
  uint32_t pci_information;
  uint32_t segment_id;
};
static_assert(sizeof(msgzol_ioctl_iocinfo) == 92);
static_assert(offsetof(msgzol_ioctl_iocinfo, adapter_type) == 12);
static_assert(offsetof(msgzol_ioctl_iocinfo, port_number) == 16);
static_assert(offsetof(msgzol_ioctl_iocinfo, pci_id) == 20);
static_assert(offsetof(msgzol_ioctl_iocinfo, hw_rev) == 24);
static_assert(offsetof(msgzol_ioctl_iocinfo, subsystem_device) == 28);
static_assert(offsetof(msgzol_ioctl_iocinfo, subsystem_vendor) == 32);
static_assert(offsetof(msgzol_ioctl_iocinfo, rsvd0) == 36);
static_assert(offsetof(msgzol_ioctl_iocinfo, firmware_version) == 40);
static_assert(offsetof(msgzol_ioctl_iocinfo, bios_version) == 44);
static_assert(offsetof(msgzol_ioctl_iocinfo, driver_version) == 48);
static_assert(offsetof(msgzol_ioctl_iocinfo, rsvd1) == 80);
static_assert(offsetof(msgzol_ioctl_iocinfo, scsi_id) == 81);
static_assert(offsetof(msgzol_ioctl_iocinfo, pci_information) == 84);
static_assert(offsetof(msgzol_ioctl_iocinfo, segment_id) == 88);

// Adapter types the driver reports.
inline constexpr uint32_t kMsgzolAdapterTypeIr = 6;
inline constexpr uint32_t kMsgzolAdapterTypeIt = 7;

// PCI configuration space (callback 17, ZOL2PCICONFIG): the header, 12
// bytes the driver neither reads nor fills, then the 256-byte space.
struct zol2_ioctl_pciconfig {
  zol2_ioctl_header hdr;
  uint8_t reserved[12];
  uint8_t config[256];
};
static_assert(sizeof(zol2_ioctl_pciconfig) == 280);
static_assert(offsetof(zol2_ioctl_pciconfig, config) == 24);

// MPI command, control node: the 52-byte head, then the request frame
// copied inline (data_sge_offset 32-bit words of it).
struct zol2_ioctl_command {
  zol2_ioctl_header hdr;
  uint32_t timeout;
  uint32_t reply_frame_buf_ptr;
  uint32_t data_in_buf_ptr;
  uint32_t data_out_buf_ptr;
  uint32_t sense_data_ptr;
  uint32_t max_reply_bytes;
  uint32_t data_in_size;
  uint32_t data_out_size;
  uint32_t max_sense_bytes;
  uint32_t data_sge_offset;
  uint8_t mf[4];  // the frame goes on past the record's declared size
};
static_assert(sizeof(zol2_ioctl_command) == 56);
static_assert(offsetof(zol2_ioctl_command, timeout) == 12);
static_assert(offsetof(zol2_ioctl_command, reply_frame_buf_ptr) == 16);
static_assert(offsetof(zol2_ioctl_command, data_in_buf_ptr) == 20);
static_assert(offsetof(zol2_ioctl_command, data_out_buf_ptr) == 24);
static_assert(offsetof(zol2_ioctl_command, sense_data_ptr) == 28);
static_assert(offsetof(zol2_ioctl_command, max_reply_bytes) == 32);
static_assert(offsetof(zol2_ioctl_command, data_in_size) == 36);
static_assert(offsetof(zol2_ioctl_command, data_out_size) == 40);
static_assert(offsetof(zol2_ioctl_command, max_sense_bytes) == 44);
static_assert(offsetof(zol2_ioctl_command, data_sge_offset) == 48);
static_assert(offsetof(zol2_ioctl_command, mf) == 52);
inline constexpr size_t kZol2CommandHead = 52;

// MPI command, management interface (callback 18): the frame by address.
struct msgzol_ioctl_command {
  msgzol_ioctl_header hdr;
  uint32_t timeout;
  uint32_t reply_frame_buf_ptr;
  uint32_t data_in_buf_ptr;
  uint32_t data_out_buf_ptr;
  uint32_t sense_data_ptr;
  uint32_t max_reply_bytes;
  uint32_t data_in_size;
  uint32_t data_out_size;
  uint32_t max_sense_bytes;
  uint32_t data_sge_offset;
  uint32_t mf_ptr;
};
static_assert(sizeof(msgzol_ioctl_command) == 56);
static_assert(offsetof(msgzol_ioctl_command, timeout) == 12);
static_assert(offsetof(msgzol_ioctl_command, reply_frame_buf_ptr) == 16);
static_assert(offsetof(msgzol_ioctl_command, data_in_buf_ptr) == 20);
static_assert(offsetof(msgzol_ioctl_command, data_out_buf_ptr) == 24);
static_assert(offsetof(msgzol_ioctl_command, sense_data_ptr) == 28);
static_assert(offsetof(msgzol_ioctl_command, max_reply_bytes) == 32);
static_assert(offsetof(msgzol_ioctl_command, data_in_size) == 36);
static_assert(offsetof(msgzol_ioctl_command, data_out_size) == 40);
static_assert(offsetof(msgzol_ioctl_command, max_sense_bytes) == 44);
static_assert(offsetof(msgzol_ioctl_command, data_sge_offset) == 48);
static_assert(offsetof(msgzol_ioctl_command, mf_ptr) == 52);

// Event query (callback 19, ZOL2EVENTQUERY).
struct zol2_ioctl_eventquery {
  zol2_ioctl_header hdr;
  uint16_t eventEntries;
  uint16_t rsvd;
  uint32_t eventTypes[4];
};
using msgzol_ioctl_eventquery = zol2_ioctl_eventquery;
static_assert(sizeof(zol2_ioctl_eventquery) == 32);
static_assert(offsetof(zol2_ioctl_eventquery, eventEntries) == 12);
static_assert(offsetof(zol2_ioctl_eventquery, eventTypes) == 16);

// Event enable (callback 20, ZOL2EVENTENABLE).
struct zol2_ioctl_eventenable {
  zol2_ioctl_header hdr;
  uint32_t eventTypes[4];
};
using msgzol_ioctl_eventenable = zol2_ioctl_eventenable;
static_assert(sizeof(zol2_ioctl_eventenable) == 28);
static_assert(offsetof(zol2_ioctl_eventenable, eventTypes) == 12);

// One entry of the driver's event log: MPI2 event code, the growing
// context (0 marks an empty slot) and the MPI2 event data.
struct zol2_ioctl_events {
  uint32_t event;
  uint32_t context;
  uint8_t data[192];
};
using msgzol_ioctl_events = zol2_ioctl_events;
static_assert(sizeof(zol2_ioctl_events) == 200);
static_assert(offsetof(zol2_ioctl_events, context) == 4);
static_assert(offsetof(zol2_ioctl_events, data) == 8);

// Event report (callback 21, ZOL2EVENTREPORT): the header, then as many
// whole entries as max_data_size leaves room for.
struct zol2_ioctl_eventreport {
  zol2_ioctl_header hdr;
  zol2_ioctl_events event_data[1];
};
using msgzol_ioctl_eventreport = zol2_ioctl_eventreport;
static_assert(sizeof(zol2_ioctl_eventreport) == 212);
static_assert(offsetof(zol2_ioctl_eventreport, event_data) == 12);

// Hard reset (callback 22, ZOL2HARDRESET): the header alone.
struct zol2_ioctl_diag_reset {
  zol2_ioctl_header hdr;
};
static_assert(sizeof(zol2_ioctl_diag_reset) == 12);

// Bus/target to firmware device-handle mapping (callback 23, ZOL2BTDHMAPPING).
struct zol2_ioctl_btdh_mapping {
  zol2_ioctl_header hdr;
  uint32_t TargetID;
  uint32_t Bus;
  uint16_t DevHandle;
  uint16_t rsvd;
};
static_assert(sizeof(zol2_ioctl_btdh_mapping) == 24);
static_assert(offsetof(zol2_ioctl_btdh_mapping, TargetID) == 12);
static_assert(offsetof(zol2_ioctl_btdh_mapping, Bus) == 16);
static_assert(offsetof(zol2_ioctl_btdh_mapping, DevHandle) == 20);
struct msgzol_ioctl_btdh_mapping {
  msgzol_ioctl_header hdr;
  uint32_t id;
  uint32_t bus;
  uint16_t handle;
  uint16_t rsvd;
};
static_assert(sizeof(msgzol_ioctl_btdh_mapping) == 24);
static_assert(offsetof(msgzol_ioctl_btdh_mapping, id) == 12);
static_assert(offsetof(msgzol_ioctl_btdh_mapping, bus) == 16);
static_assert(offsetof(msgzol_ioctl_btdh_mapping, handle) == 20);

// ---- firmware diagnostic buffers (control node only) ----

// The envelope: the header (max_data_size = body length + 15), then the
// body at offset 12; the buffer is body length + 12 bytes long.
inline constexpr uint32_t kZol2DiagEnvelopeSlack = 15;
struct zol2_diag_ioctl_cmd {
  zol2_ioctl_header hdr;
  uint8_t body[4];  // the body goes on past the record's declared size
};
static_assert(offsetof(zol2_diag_ioctl_cmd, body) == 12);

struct MPI_FW_DIAG_REGISTER {
  uint8_t ExtendedType;
  uint8_t BufferType;
  uint16_t AppFlags;
  uint32_t DiagFlags;
  uint32_t ProductSpecific[23];
  uint32_t RequestedBufferSize;
  uint32_t UniqueId;
};
static_assert(sizeof(MPI_FW_DIAG_REGISTER) == 108);
static_assert(offsetof(MPI_FW_DIAG_REGISTER, BufferType) == 1);
static_assert(offsetof(MPI_FW_DIAG_REGISTER, DiagFlags) == 4);
static_assert(offsetof(MPI_FW_DIAG_REGISTER, ProductSpecific) == 8);
static_assert(offsetof(MPI_FW_DIAG_REGISTER, RequestedBufferSize) == 100);
static_assert(offsetof(MPI_FW_DIAG_REGISTER, UniqueId) == 104);

struct MPI_FW_DIAG_QUERY {
  uint8_t ExtendedType;
  uint8_t BufferType;
  uint16_t AppFlags;
  uint32_t DiagFlags;
  uint32_t ProductSpecific[23];
  uint32_t TotalBufferSize;
  uint32_t DriverAddedBufferSize;
  uint32_t UniqueId;
};
static_assert(sizeof(MPI_FW_DIAG_QUERY) == 112);
static_assert(offsetof(MPI_FW_DIAG_QUERY, AppFlags) == 2);
static_assert(offsetof(MPI_FW_DIAG_QUERY, TotalBufferSize) == 100);
static_assert(offsetof(MPI_FW_DIAG_QUERY, DriverAddedBufferSize) == 104);
static_assert(offsetof(MPI_FW_DIAG_QUERY, UniqueId) == 108);

struct MPI_FW_DIAG_UNREGISTER {
  uint32_t UniqueId;
};
struct MPI_FW_DIAG_RELEASE {
  uint32_t UniqueId;
};
static_assert(sizeof(MPI_FW_DIAG_UNREGISTER) == 4);
static_assert(sizeof(MPI_FW_DIAG_RELEASE) == 4);

// The read record; the data follows it (BytesToRead bytes at most).
struct MPI_FW_DIAG_READ_BUFFER {
  uint8_t Status;
  uint8_t Reserved;
  uint16_t Flags;
  uint32_t StartingOffset;
  uint32_t BytesToRead;
  uint32_t UniqueId;
};
static_assert(sizeof(MPI_FW_DIAG_READ_BUFFER) == 16);
static_assert(offsetof(MPI_FW_DIAG_READ_BUFFER, StartingOffset) == 4);
static_assert(offsetof(MPI_FW_DIAG_READ_BUFFER, BytesToRead) == 8);
static_assert(offsetof(MPI_FW_DIAG_READ_BUFFER, UniqueId) == 12);

// Query AppFlags the driver answers.
inline constexpr uint16_t kMsgzolDiagAppOwned = 0x0001;    // registered by an application
inline constexpr uint16_t kMsgzolDiagValid = 0x0002;       // holds data the firmware wrote
inline constexpr uint16_t kMsgzolDiagReleased = 0x0004;    // the firmware no longer writes it

#endif
