// The driver interfaces of the second family's controllers: the Besk-family
// drivers (device nodes /dev/qzavmN and /dev/qzlvmN, control codes 0x101 to
// 0x108) and the older family's driver (/dev/qzevmN, requests 0x1F and
// 0x1C), with the records that travel through them. The management library
// and whatever stands in for the drivers both build on this header.
#ifndef CML_CML_DRIVER_H
#define CML_CML_DRIVER_H

#include <cstddef>
#include <cstdint>

// ---- drivers and their device nodes ----

// One driver of the family: the base name of its device nodes (followed by
// the controller id), its directory under /proc/scsi, and the letter after
// the two-letter family prefix that names the driver kind.
struct CmlDriverKind {
  const char *nodeBase;
  const char *procName;
  char letter;
};

inline constexpr CmlDriverKind kCmlBeskDriver = {"qzavm", "nb-beskxxx_vm40", 'a'};
inline constexpr CmlDriverKind kCmlSasDriver = {"qzlvm", "nb-sas_vm40", 'l'};
inline constexpr CmlDriverKind kCmlArvoDriver = {"qzevm", "nb-xxxx", 'e'};

// Index of the driver-kind letter in a node path ("/dev/qzavm0": 'a').
inline constexpr size_t kCmlNodeLetterIndex = 7;

// ---- Besk-family driver channel ----

enum : uint32_t {
  kCmlCtlCompatInfo = 0x101,
  kCmlCtlLastEvent = 0x102,
  kCmlCtlFirstEvent = 0x103,
  kCmlCtlNextEvent = 0x104,
  kCmlCtlPreviousEvent = 0x105,
  kCmlCtlLock = 0x106,
  kCmlCtlUnlock = 0x107,
  kCmlCtlFirmware = 0x108,
};

// Driver status values with a meaning of their own.
enum : uint32_t {
  kCmlDrvNotLocked = 0x1001,
  kCmlDrvAlreadyLocked = 0x1002,
  kCmlDrvNoMoreEvents = 0x1003,
  kCmlDrvEventsClobbered = 0x1004,
};

// Firmware command opcode bytes (opcode in the low 5 bits, the word offset
// of the scatter-gather list in the top 3).
enum : uint8_t {
  kCmlOpVerify = 0x05,
  kCmlOpPortScan = 0x06,
  kCmlOpImportPorts = 0x07,
  kCmlOpReplaceMember = 0x09,
  kCmlOpPortCommand = 0x0A,
  kCmlOpDeleteUnit = 0x15,
  kCmlOpRebuild = 0x17,
  kCmlOpBbuAction = 0x1E,  // a battery action; the action in the count word
  kCmlOpBbuControl = 0x1F,
  kCmlOpFlushCache = 0x0E,
  kCmlOpScsi = 0x10,
  kCmlOpAta = 0x11,        // ATA pass-through without data
  kCmlOpAtaData = 0xB1,    // the same with a data buffer
  kCmlOpGetParam = 0x52,
  kCmlOpSetParam = 0x53,
  kCmlOpDownload = 0x56,
  kCmlOpPostMessage = 0x5B,
  kCmlOpUnitCommand = 0x6F,
  kCmlOpCreateUnit = 0x74,
};

struct CmlDriverHeader {
  uint32_t controlCode;
  uint32_t driverStatus;
  uint8_t reserved[12];
  uint32_t dataLength;
};
static_assert(sizeof(CmlDriverHeader) == 24);
static_assert(offsetof(CmlDriverHeader, driverStatus) == 4);
static_assert(offsetof(CmlDriverHeader, dataLength) == 20);

// The firmware command packet: a 128-byte reply header, then the command.
// Execute-SCSI commands (opcode 0x10) lay out their command area
// differently (unit at 129, LUN words at 130 and 134, CDB at 136).
struct CmlFirmwarePacket {
  uint8_t sense[18];
  uint8_t reserved18[3];
  uint8_t scsiStatus;      // execute SCSI: a status that overrides the command status
  uint16_t errorCode;
  uint8_t errorFlags;
  uint8_t severity;
  char description[98];    // a description, then an error text, each NUL-terminated
  uint8_t headerSize;
  uint8_t reserved125[2];
  uint8_t senseSize;
  uint8_t opcode;
  uint8_t commandSize;     // in 32-bit words
  uint8_t requestId;
  uint8_t unit;
  uint8_t status;          // nonzero: the firmware failed the command
  uint8_t flags;
  uint16_t count;          // parameter count or data length
  uint8_t command[888];
};
static_assert(sizeof(CmlFirmwarePacket) == 1024);
static_assert(offsetof(CmlFirmwarePacket, scsiStatus) == 21);
static_assert(offsetof(CmlFirmwarePacket, errorCode) == 22);
static_assert(offsetof(CmlFirmwarePacket, errorFlags) == 24);
static_assert(offsetof(CmlFirmwarePacket, severity) == 25);
static_assert(offsetof(CmlFirmwarePacket, description) == 26);
static_assert(offsetof(CmlFirmwarePacket, headerSize) == 124);
static_assert(offsetof(CmlFirmwarePacket, senseSize) == 127);
static_assert(offsetof(CmlFirmwarePacket, opcode) == 128);
static_assert(offsetof(CmlFirmwarePacket, commandSize) == 129);
static_assert(offsetof(CmlFirmwarePacket, unit) == 131);
static_assert(offsetof(CmlFirmwarePacket, status) == 132);
static_assert(offsetof(CmlFirmwarePacket, count) == 134);
static_assert(offsetof(CmlFirmwarePacket, command) == 136);

// Offset of the command area (the opcode byte) within the packet.
inline constexpr size_t kCmlCommandOffset = 128;

// The one buffer handed to the driver: header, packet, then the data.
struct CmlIoctlBuffer {
  CmlDriverHeader header;
  uint8_t reserved[488];
  CmlFirmwarePacket packet;
};
static_assert(sizeof(CmlIoctlBuffer) == 1536);
static_assert(offsetof(CmlIoctlBuffer, packet) == 512);

// The data of the parameter commands; the value follows the 8 bytes.
struct CmlParamRecord {
  uint16_t table;          // table id OR 0x8000
  uint16_t param;
  uint16_t size;
  uint16_t reserved;
};
static_assert(sizeof(CmlParamRecord) == 8);
static_assert(offsetof(CmlParamRecord, size) == 4);

// The driver's compatibility information (control code 0x101).
struct CmlCompatInfo {
  char driverVersion[32];  // character 11 'v': a driver built for VMware
  uint8_t reserved32[6];
  uint16_t srlHigh;        // highest firmware SRL the driver supports
  uint8_t reserved40[4];
  uint16_t srlLow;         // lowest firmware SRL the driver supports
  uint8_t reserved46[4];
  uint16_t firmwareVersion[3];
};
static_assert(sizeof(CmlCompatInfo) == 56);
static_assert(offsetof(CmlCompatInfo, srlHigh) == 38);
static_assert(offsetof(CmlCompatInfo, srlLow) == 44);
static_assert(offsetof(CmlCompatInfo, firmwareVersion) == 50);

// One controller event (control codes 0x102 to 0x105).
struct CmlEvent {
  uint32_t sequence;       // nonzero for a real event
  uint32_t time;           // seconds since the epoch
  uint16_t code;
  uint8_t severity;
  uint8_t byte11;
  uint8_t byte12;
  uint8_t byte13;
  char text[98];           // the parameter text, then the description, each NUL-terminated
};
static_assert(sizeof(CmlEvent) == 112);
static_assert(offsetof(CmlEvent, code) == 8);
static_assert(offsetof(CmlEvent, severity) == 10);
static_assert(offsetof(CmlEvent, text) == 14);

// The data of control codes 0x106 (take the configuration lock) and 0x107
// (release it).
struct CmlLockBuffer {
  uint32_t timeoutMs;
  uint8_t reserved[8];
};
static_assert(sizeof(CmlLockBuffer) == 12);

// ---- older family ----

enum : unsigned long {
  kCmlArvoRequestCommand = 0x1F,
  kCmlArvoRequestEvent = 0x1C,
};

// The older family's 512-byte command packet.
struct CmlArvoPacket {
  uint8_t opcode;          // command code in bits 0-4, scatter-gather word offset in 5-7
  uint8_t size;            // packet size in 32-bit words
  uint8_t ata;             // 0xFF for the ATA pass-through
  uint8_t unit;            // unit or port; the create command returns the new unit here
  uint8_t status;          // written by the firmware: 0 success
  uint8_t flags;           // written by the firmware, reported with the status
  uint16_t count;          // parameter count, descriptor length or a command value
  uint8_t fields[504];
};
static_assert(sizeof(CmlArvoPacket) == 512);
static_assert(offsetof(CmlArvoPacket, status) == 4);
static_assert(offsetof(CmlArvoPacket, flags) == 5);
static_assert(offsetof(CmlArvoPacket, count) == 6);
static_assert(offsetof(CmlArvoPacket, fields) == 8);

// The one buffer handed to the older driver; the data follows at 1024.
struct CmlArvoIoctlBuffer {
  uint32_t dataLength;
  uint8_t reserved[508];
  CmlArvoPacket packet;
};
static_assert(sizeof(CmlArvoIoctlBuffer) == 1024);
static_assert(offsetof(CmlArvoIoctlBuffer, packet) == 512);

// The data of the older family's parameter commands; the value follows.
struct CmlArvoParamRecord {
  uint16_t table;
  uint8_t param;
  uint8_t size;
};
static_assert(sizeof(CmlArvoParamRecord) == 4);

// Older-family command codes (whole opcode bytes).
enum : uint8_t {
  kCmlArvoOpGetParam = 0x52,
  kCmlArvoOpSetParam = 0x53,
  kCmlArvoOpDownload = 0x56,
  kCmlArvoOpErrorLog = 0x59,
  kCmlArvoOpEvent = 0x5C,
};

#endif
