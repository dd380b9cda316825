/*
 * The command interface of libambrisol, shared by the library and by the
 * main tool that loads it: the command record AB_LIB_CMD_PARAM_S with its
 * groups and command numbers, the library statuses, the four pass-through
 * blocks and the entry point.
 *
 * Records are little-endian. On the 64-bit build the data pointer of a
 * record is a native pointer, so records that end in a pointer are larger
 * than on the 32-bit platform; every field before the pointer keeps its
 * offset.
 */
#ifndef AMBRISOL_AB_LIB_COMMAND_H
#define AMBRISOL_AB_LIB_COMMAND_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

// Command groups (byte 0 of the record).
enum AB_CMD_TYPE : uint8_t {
  AB_SYSTEM_CMD_TYPE = 0,
  AB_CTRL_CMD_TYPE = 1,
  AB_PD_CMD_TYPE = 2,
  AB_LD_CMD_TYPE = 3,
  AB_CONFIG_CMD_TYPE = 4,
  AB_BBU_CMD_TYPE = 5,
  AB_PASSTHRU_CMD_TYPE = 6,
  AB_EVENT_CMD_TYPE = 7,
  AB_ENCL_CMD_TYPE = 8,
  AB_RESERVED9_CMD_TYPE = 9,  // recognised by the gates only
};

// Commands of each group (byte 1 of the record).
enum AB_SYSTEM_CMD : uint8_t {
  AB_SYSTEM_INIT_LIB = 0,
  AB_SYSTEM_REGISTER_AEN = 1,
  AB_SYSTEM_UNREGISTER_AEN = 2,
  AB_SYSTEM_GET_CTRL_LIST = 3,
  AB_SYSTEM_GET_LIB_VERSION = 4,
  AB_SYSTEM_GET_SYSTEM_HEALTH = 5,
  AB_SYSTEM_GET_LIB_PARAMETERS = 6,
  AB_SYSTEM_SET_LIB_PARAMETERS = 7,
  AB_SYSTEM_GET_PARTITION_INFO = 8,
  AB_SYSTEM_EXIT_LIB = 9,
  AB_SYSTEM_GET_EXT_LIB_VERSION = 12,
  // The IR and IT libraries: the status that kept an adapter's driver events
  // from being enabled at start-up (0 when they were), a u32 into the data.
  AB_SYSTEM_GET_EVENT_ARMING = 13,
};

enum AB_CTRL_CMD : uint8_t {
  AB_CTRL_GET_INFO = 0,
  AB_CTRL_GET_PROPERTIES = 1,
  AB_CTRL_SET_PROPERTIES = 2,
  AB_CTRL_FLASH_FIRMWARE = 3,
  AB_CTRL_GET_PD_LIST = 4,
  AB_CTRL_GET_ENCL_LIST = 5,
  AB_CTRL_GET_TOPOLOGY = 6,
  AB_CTRL_GET_ALARM = 7,
  AB_CTRL_ENABLE_ALARM = 8,
  AB_CTRL_DISABLE_ALARM = 9,
  AB_CTRL_SILENCE_ALARM = 10,
  AB_CTRL_GET_PCI_INFO = 11,
  AB_CTRL_GET_LD_DISTRIBUTION = 12,
  AB_CTRL_GET_LD_LIST = 13,
  AB_CTRL_GET_PR_STATUS = 14,
  AB_CTRL_GET_PR_PROPERTIES = 15,
  AB_CTRL_SET_PR_PROPERTIES = 16,
  AB_CTRL_START_PR = 17,
  AB_CTRL_STOP_PR = 18,
  AB_CTRL_GET_DRIVER_VERSION = 19,
  AB_CTRL_GET_HEALTH = 20,
  AB_CTRL_GET_PD_DISTRIBUTION = 21,
  AB_CTRL_SELF_CHECK_DIAGNOSTIC = 22,
  AB_CTRL_GET_ALL_LDS_ALLOWED_OPS = 23,
  AB_CTRL_GET_EXT_LD_DISTRIBUTION = 24,
  AB_CTRL_GET_EXT_PD_DISTRIBUTION = 25,
  AB_CTRL_RESET = 26,
};

enum AB_PD_CMD : uint8_t {
  AB_PD_GET_INFO = 0,
  AB_PD_SET_ONLINE = 1,
  AB_PD_SET_OFFLINE = 2,
  AB_PD_REPLACE_MISSING = 3,
  AB_PD_MARK_MISSING = 4,
  AB_PD_START_REBUILD = 5,
  AB_PD_CANCEL_REBUILD = 6,
  AB_PD_GET_PROGRESS = 7,
  AB_PD_START_LOCATE = 8,
  AB_PD_STOP_LOCATE = 9,
  AB_PD_MAKE_GLOBAL_HOTSPARE = 10,
  AB_PD_MAKE_DEDICATED_HOTSPARE = 11,
  AB_PD_GET_DEDICATED_HOTSPARE_INFO = 12,
  AB_PD_REMOVE_HOTSPARE = 13,
  AB_PD_PREPARE_FOR_REMOVAL = 14,
  AB_PD_UNDO_PREPARE_FOR_REMOVAL = 15,
  AB_PD_GET_LD_OF_PD = 16,
  AB_PD_FORMAT = 17,
  AB_PD_ABORT_FORMAT = 18,
  AB_PD_SET_STATE = 19,
  AB_PD_GET_ALLOWED_OPS = 20,
  AB_PD_MAKE_HOTSPARE = 21,
};

enum AB_LD_CMD : uint8_t {
  AB_LD_GET_INFO = 0,
  AB_LD_GET_PROPERTIES = 1,
  AB_LD_SET_PROPERTIES = 2,
  AB_LD_DELETE = 3,
  AB_LD_START_LOCATE = 4,
  AB_LD_STOP_LOCATE = 5,
  AB_LD_START_CC = 6,
  AB_LD_CANCEL_CC = 7,
  AB_LD_GET_PROGRESS = 8,
  AB_LD_START_INIT = 9,
  AB_LD_CANCEL_INIT = 10,
  AB_LD_GET_PD_IN_LD = 11,
  AB_LD_START_RECON = 12,
  AB_LD_GET_RECON_INFO = 13,
  AB_LD_GET_ALLOWED_OPS = 14,
};

enum AB_CONFIG_CMD : uint8_t {
  AB_CONFIG_READ = 0,
  AB_CONFIG_ADD = 1,
  AB_CONFIG_CLEAR = 2,
  AB_CONFIG_SCAN_FOREIGN = 3,
  AB_CONFIG_READ_FOREIGN = 4,
  AB_CONFIG_READ_AFTER_IMPORT = 5,
  AB_CONFIG_IMPORT_FOREIGN = 6,
  AB_CONFIG_CLEAR_FOREIGN = 7,
  AB_CONFIG_GET_ARRAY_INFO = 8,
  AB_CONFIG_GET_ALLOWED_OPS = 9,
  AB_CONFIG_RESIZE_ARRAY = 10,
};

enum AB_BBU_CMD : uint8_t {
  AB_BBU_GET_STATUS = 0,
  AB_BBU_GET_CAPACITY_INFO = 1,
  AB_BBU_GET_DESIGN_INFO = 2,
  AB_BBU_LEARN = 3,
  AB_BBU_GET_PROPERTIES = 4,
  AB_BBU_SET_PROPERTIES = 5,
  AB_BBU_SLEEP = 6,
};

enum AB_PASSTHRU_CMD : uint8_t {
  AB_PASSTHRU_SCSI = 0,
  AB_PASSTHRU_SMP = 1,
  AB_PASSTHRU_STP = 2,
  AB_PASSTHRU_DCMD = 3,
};

enum AB_EVENT_CMD : uint8_t {
  AB_EVENT_GET_SEQUENCE_INFO = 0,
  AB_EVENT_GET_DETAILS = 1,
  AB_EVENT_CLEAR = 2,
};

enum AB_ENCL_CMD : uint8_t {
  AB_ENCL_GET_CONFIG = 0,
  AB_ENCL_GET_STATUS = 1,
  AB_ENCL_SET_ELEMENT = 2,
  AB_ENCL_LOCATE = 3,
  AB_ENCL_SHUTDOWN = 4,
  AB_ENCL_GET_STATUS_EX = 5,
  AB_ENCL_GET_ELEMENT = 6,
};

// Results: 0, a firmware frame status (1..0xFF, e.g. 12 the device does
// not exist) or one of these library statuses.
enum AB_STATUS : uint32_t {
  AB_SUCCESS = 0,
  AB_ERR_AEN_NOT_INITIALIZED = 0x8001,   // event registration before InitLib
  AB_ERR_NO_CONTROLLER = 0x8002,
  AB_ERR_AEN_NOT_STARTED = 0x8003,       // event signal path failed to start
  AB_ERR_AEN_LIMIT = 0x8004,             // registration limit / delivery thread
  AB_ERR_AEN_ID = 0x8005,                // registration id unknown or busy
  AB_ERR_CMD_TIMEDOUT = 0x8009,
  AB_ERR_INVALID_CTRL = 0x800A,
  AB_ERR_NULL_POINTER = 0x800B,
  AB_ERR_BUFFER_TOO_SMALL = 0x800C,
  AB_ERR_INVALID_CMD = 0x800E,
  AB_ERR_IMAGE_TOO_SMALL = 0x800F,
  AB_ERR_NO_MEMORY = 0x8015,
  AB_ERR_IOCTL_FAILED = 0x8017,
  AB_ERR_MUTEX_INIT = 0x8018,
  AB_ERR_INVALID_PARAM = 0x8019,         // out of range, nothing found, rescan failed
  AB_ERR_NOT_INITIALIZED = 0x801A,       // library not initialised, controller gone
  AB_ERR_EVENT_BACKLOG = 0x801B,
  AB_ERR_THREAD_CREATE = 0x801D,
  AB_ERR_OS_DEVICE = 0x8023,
  AB_ERR_OS_PROCESS = 0x8024,            // pipe, child process or /proc write
  AB_ERR_MUTEX_DESTROY = 0x8025,
  AB_ERR_MUTEX_RELEASE = 0x8026,
  AB_ERR_MUTEX_ACQUIRE = 0x8027,
  AB_ERR_SUSPENDED = 0x8030,
  AB_ERR_SSCD = 0x8036,                  // refused for an SSD cache drive
  AB_ERR_NO_SUCH_DEVICE = 0x820C,        // device id not in the adapter's drive cache
};

// The command record. The caller owns it and the buffer pData points to.
struct AB_LIB_CMD_PARAM_S {
  uint8_t cmdType;        // 0: AB_CMD_TYPE
  uint8_t cmd;            // 1
  uint8_t flag;           // 2: SYSTEM/0: 1 = the caller handles 240/256 virtual drives
  uint8_t reserved;       // 3
  uint32_t ctrlId;        // 4: id from the controller list (groups 1..8)
  uint16_t pdDeviceId;    // 8: drive / enclosure device id, virtual-drive sequence number
  uint16_t ldTargetId;    // 10: drive sequence number, virtual-drive target id (byte 10)
  uint8_t cmdParam[16];   // 12: record bytes 12..27, per command
  uint32_t dataSize;      // 28: size of the buffer at pData
  void *pData;            // 32
};
static_assert(offsetof(AB_LIB_CMD_PARAM_S, cmd) == 1);
static_assert(offsetof(AB_LIB_CMD_PARAM_S, flag) == 2);
static_assert(offsetof(AB_LIB_CMD_PARAM_S, ctrlId) == 4);
static_assert(offsetof(AB_LIB_CMD_PARAM_S, pdDeviceId) == 8);
static_assert(offsetof(AB_LIB_CMD_PARAM_S, ldTargetId) == 10);
static_assert(offsetof(AB_LIB_CMD_PARAM_S, cmdParam) == 12);
static_assert(offsetof(AB_LIB_CMD_PARAM_S, dataSize) == 28);
static_assert(offsetof(AB_LIB_CMD_PARAM_S, pData) == 32);

// Record offset of cmdParam byte i is 12 + i. Named parameter positions
// (as record offsets):
inline constexpr size_t AB_CMD_PARAM_BYTE16 = 16;  // PD state, locate, init kind, mode ...
inline constexpr size_t AB_CMD_PARAM_BYTE17 = 17;  // target id / element index
inline constexpr size_t AB_CMD_PARAM_BYTE18 = 18;  // replace-missing position
inline constexpr size_t AB_CMD_PARAM_BYTE24 = 24;  // flash mode (CTRL/3)
// Set by the IR and IT libraries on a command that reads the adapter before
// it changes anything (CTRL/3 flash, PD/8 and PD/9 locate), when the
// command fails because one of those reads failed, and by the IT library's
// enclosure list (CTRL/5) that lacks one: which read (AB_FAILED_READ); the
// caller clears it. The command's status is the read's.
inline constexpr size_t AB_CMD_PARAM_FAILED_READ = 25;
// Set by the RAID library's CTRL/3 flash when the close that ends a failed
// download or flash fails as well: that close's status (a u32), so the
// caller can name it; the command's status stays the failed step's. 0 when
// the close succeeded or none was needed.
inline constexpr size_t AB_CMD_PARAM_FLASH_CLOSE_STATUS = 20;

enum AB_FAILED_READ : uint8_t {
  AB_FAILED_READ_NONE = 0,
  AB_FAILED_READ_IOC_PAGE0 = 1,      // the adapter's IOC page 0 (its identity)
  AB_FAILED_READ_FLASH_IMAGE = 2,    // the image of that kind in the adapter's flash
  AB_FAILED_READ_SLOT_STATUS = 3,    // the status of the drive's enclosure slot
  // An enclosure's SAS enclosure page (its management): PD/8 and PD/9 of a
  // drive of that enclosure; CTRL/5, whose list is then whole but for the
  // type of the enclosures whose page it was (0xFF).
  AB_FAILED_READ_ENCLOSURE_PAGE = 4,
  // CTRL/5: an enclosure's SES configuration page (its element counts) or
  // status page (its fault); the list is whole but for those values of the
  // enclosures whose page it was (their `unread` marks).
  AB_FAILED_READ_ENCLOSURE_CONFIG = 5,
  AB_FAILED_READ_ENCLOSURE_STATUS = 6,
  // PD/20 (IR): the RAID volume page of the drive's volume, on which its
  // volume bits rest (or the volume's handle, which addresses the page).
  AB_FAILED_READ_VOLUME_PAGE = 7,
  // PD/0 (IR and IT): the enclosure page of the drive's enclosure, read for the
  // drive's enclosure position: the record is whole but for that position.
  AB_FAILED_READ_ENCLOSURE_LEVEL = 8,
  // PD/0 (IR and IT): the enclosure page of the drive's enclosure, which the
  // drive cache could not read when it entered the drive: the record is
  // whole but for the values resting on that page (its enclosure id and
  // index, and its enclosure position).
  AB_FAILED_READ_DRIVE_ENCLOSURE = 9,
  // PD/0 (IR and IT): one or more of the drive's own pages or answers, read
  // for the record after the drive cache entered the drive, could not be
  // read: the record is whole but for the values resting on them. Which
  // reads failed is at AB_CMD_PARAM_DRIVE_PAGES (AB_DRIVE_PAGE bits), the
  // values left not known at AB_CMD_PARAM_DRIVE_UNREAD (AB_DRIVE_UNREAD
  // bits); the status is the first failed read's.
  AB_FAILED_READ_DRIVE_PAGE = 10,
};

// PD/0 with AB_FAILED_READ_DRIVE_PAGE: the drive's reads that failed (a
// byte) and the values of the record that rest on them (a u16).
inline constexpr size_t AB_CMD_PARAM_DRIVE_PAGES = 24;
inline constexpr size_t AB_CMD_PARAM_DRIVE_UNREAD = 26;
// With it too, the statuses the answer's own does not carry (a u32 each, 0
// for none): the first of the drive's own reads that failed, and the read
// of its enclosure page for its position.
inline constexpr size_t AB_CMD_PARAM_DRIVE_STATUS = 16;
inline constexpr size_t AB_CMD_PARAM_POSITION_STATUS = 20;

enum AB_DRIVE_PAGE : uint8_t {
  AB_DRIVE_PAGE_SAS_DEVICE = 0x01,     // its SAS device page 0
  AB_DRIVE_PAGE_SAS_PHY = 0x02,        // the SAS PHY page 0 of its PHY
  AB_DRIVE_PAGE_SAS_EXPANDER = 0x04,   // the SAS expander page 1 of its expander PHY
  AB_DRIVE_PAGE_PORTS = 0x08,          // the adapter's SAS IO unit and PHY pages (its ports)
  AB_DRIVE_PAGE_INQUIRY = 0x10,        // its standard INQUIRY data
  AB_DRIVE_PAGE_IDENTIFICATION = 0x20, // its INQUIRY VPD page 0x83
  AB_DRIVE_PAGE_MEDIUM = 0x40,         // its INQUIRY VPD page 0xB1
  AB_DRIVE_PAGE_CAPACITY = 0x80,       // its READ CAPACITY
};

enum AB_DRIVE_UNREAD : uint16_t {
  AB_DRIVE_UNREAD_LINK = 0x01,        // link speed
  AB_DRIVE_UNREAD_INTERFACE = 0x02,   // interface (and SCSI device type)
  AB_DRIVE_UNREAD_INQUIRY = 0x04,     // vendor, model, revision, INQUIRY bytes
  AB_DRIVE_UNREAD_NAME = 0x08,        // the world-wide name (VPD 0x83)
  AB_DRIVE_UNREAD_MEDIUM = 0x10,      // media type
  AB_DRIVE_UNREAD_SIZE = 0x20,        // block counts (raw, coerced, non-coerced)
  AB_DRIVE_UNREAD_BLOCK_SIZE = 0x40,  // sector size (and so every size in bytes)
  // With these pages, what rests on the drive's enclosure page too: its
  // enclosure position (AB_FAILED_READ_ENCLOSURE_LEVEL alone), or its
  // enclosure id and position (AB_FAILED_READ_DRIVE_ENCLOSURE alone).
  AB_DRIVE_UNREAD_POSITION = 0x80,
  AB_DRIVE_UNREAD_ENCLOSURE = 0x100,
  AB_DRIVE_UNREAD_PORTS = 0x200,  // connected ports
  // The drive's SCSI device type, which the drive cache could not read when
  // it entered the drive (its INQUIRY): the reads it decides (the drive's
  // sizes) are not asked, and the values resting on it are not known.
  // Named by this bit alone (no AB_DRIVE_PAGE bit).
  AB_DRIVE_UNREAD_TYPE = 0x400,
  // Named by their bit alone too: the drive's protection information (PI
  // bits), which rests on the adapter's manufacturing page 10 and the
  // drive's RAID compatibility answer; its physical sector size (READ
  // CAPACITY(16)); whether the adapter takes 4K-sector drives (its IOC
  // page 6), on which the way its block size is read rests.
  AB_DRIVE_UNREAD_PROTECTION = 0x800,
  AB_DRIVE_UNREAD_PHYSICAL_SECTOR = 0x1000,
  AB_DRIVE_UNREAD_SECTOR_SUPPORT = 0x2000,
  // Named by its bit alone too: whether the drive is a volume's member,
  // which rests on the adapter's IOC page 6 (whether it holds volumes)
  // and its RAID volume pages: the drive's state, its drive group, its
  // volume bits and what it may be made are not known.
  AB_DRIVE_UNREAD_MEMBERSHIP = 0x4000,
  // Named by its bit alone too (IR): a member's or spare's paths, which
  // rest on its RAID Physical Disk Page 1 that the drive cache could not
  // read as it entered the drive: which of them are broken and their
  // addresses (and so the ports shown by them) are not known.
  AB_DRIVE_UNREAD_PATHS = 0x8000,
};

// What a PD/0 record's reads left unread: the failed reads, the values
// resting on them, and the first failure's status.
struct AB_DRIVE_READS {
  uint8_t pages = 0;
  uint16_t unread = 0;
  uint32_t status = 0;
  // One failed read: `page` failed with `rc`, leaving `values` not known.
  void fail(uint8_t page, uint16_t values, uint32_t rc) {
    pages |= page;
    unread |= values;
    if (status == 0) status = rc;
  }
  // The drive cache kept the drive without its device type (`rc` the
  // status of its INQUIRY): the type, and what a type decides, not known.
  void typeUnread(uint32_t rc) {
    fail(0, AB_DRIVE_UNREAD_TYPE | AB_DRIVE_UNREAD_SIZE | AB_DRIVE_UNREAD_BLOCK_SIZE | AB_DRIVE_UNREAD_PHYSICAL_SECTOR,
         rc);
  }
};
// A read of a PD/0 record that no page bit names, leaving `values` not
// known: noted in `reads` when the caller keeps them; a caller that keeps
// none asks no value resting on it, and the record goes on.
inline void AB_NoteDriveRead(AB_DRIVE_READS *reads, uint16_t values, uint32_t rc) {
  if (reads != nullptr) reads->fail(0, values, rc);
}

inline uint8_t *AB_CmdParamAt(AB_LIB_CMD_PARAM_S *p, size_t recordOffset) {
  return p->cmdParam + (recordOffset - offsetof(AB_LIB_CMD_PARAM_S, cmdParam));
}
inline const uint8_t *AB_CmdParamAt(const AB_LIB_CMD_PARAM_S *p, size_t recordOffset) {
  return p->cmdParam + (recordOffset - offsetof(AB_LIB_CMD_PARAM_S, cmdParam));
}
// The u32 at record offset 16 (SYSTEM/2 registration id, EVENT/1 class/locale,
// CTRL/22 mailbox word).
[[nodiscard]] inline uint32_t AB_CmdParamU32(const AB_LIB_CMD_PARAM_S *p) {
  uint32_t v;
  memcpy(&v, AB_CmdParamAt(p, 16), sizeof v);
  return v;
}
inline void AB_SetCmdParamU32(AB_LIB_CMD_PARAM_S *p, uint32_t v) {
  memcpy(AB_CmdParamAt(p, 16), &v, sizeof v);
}
// A command that fails on a read it made before its change says which read
// (AB_CMD_PARAM_FAILED_READ) in the record, when there is one; answers the
// read's status.
[[nodiscard]] inline uint32_t AB_NoteFailedRead(AB_LIB_CMD_PARAM_S *p, AB_FAILED_READ what, uint32_t status) {
  if (p) *AB_CmdParamAt(p, AB_CMD_PARAM_FAILED_READ) = what;
  return status;
}
// PD/0's answer for a record whole but for what its reads left unread.
// With none of the drive's own reads failed: the enclosure page the drive
// cache could not read (`enclosurePage`, AB_FAILED_READ_DRIVE_ENCLOSURE),
// else the position's read of it (`position`,
// AB_FAILED_READ_ENCLOSURE_LEVEL), else AB_SUCCESS. With them:
// AB_FAILED_READ_DRIVE_PAGE, those reads and the values resting on them
// noted in the record with the enclosure values not read, and the status
// the enclosure page's, else the first failed read's; the first failed
// read's status and the position's are noted apart.
[[nodiscard]] inline uint32_t AB_AnswerDriveReads(AB_LIB_CMD_PARAM_S *p, AB_DRIVE_READS reads, uint32_t enclosurePage,
                                                  uint32_t position) {
  if (reads.pages == 0 && reads.unread == 0) {
    if (enclosurePage != 0) return AB_NoteFailedRead(p, AB_FAILED_READ_DRIVE_ENCLOSURE, enclosurePage);
    if (position != 0) return AB_NoteFailedRead(p, AB_FAILED_READ_ENCLOSURE_LEVEL, position);
    return 0;
  }
  const uint32_t own = reads.status;
  if (enclosurePage != 0) {
    reads.unread |= AB_DRIVE_UNREAD_ENCLOSURE | AB_DRIVE_UNREAD_POSITION;
    reads.status = enclosurePage;
    position = 0;  // it rests on the page the cache could not read
  } else if (position != 0) {
    reads.unread |= AB_DRIVE_UNREAD_POSITION;
  }
  if (p) {
    *AB_CmdParamAt(p, AB_CMD_PARAM_DRIVE_PAGES) = reads.pages;
    memcpy(AB_CmdParamAt(p, AB_CMD_PARAM_DRIVE_UNREAD), &reads.unread, sizeof reads.unread);
    memcpy(AB_CmdParamAt(p, AB_CMD_PARAM_DRIVE_STATUS), &own, sizeof own);
    memcpy(AB_CmdParamAt(p, AB_CMD_PARAM_POSITION_STATUS), &position, sizeof position);
  }
  return AB_NoteFailedRead(p, AB_FAILED_READ_DRIVE_PAGE, reads.status);
}
// SYSTEM/1: the event-registration input is a native pointer at record
// offsets 16..23.
inline void *AB_CmdParamPtr(const AB_LIB_CMD_PARAM_S *p) {
  void *v;
  memcpy(&v, AB_CmdParamAt(p, 16), sizeof v);
  return v;
}
inline void AB_SetCmdParamPtr(AB_LIB_CMD_PARAM_S *p, void *v) {
  memcpy(AB_CmdParamAt(p, 16), &v, sizeof v);
}
static_assert(16 + sizeof(void *) <= 28, "the pointer must fit in the parameter bytes");

// Direction bits of the pass-through blocks.
inline constexpr uint8_t AB_DIR_TO_CTRL = 1;
inline constexpr uint8_t AB_DIR_FROM_CTRL = 2;

// Firmware (or driver) command block of PASSTHRU/3; dataSize of the
// record: sizeof(AB_DCMD_INPUT_S).
struct AB_DCMD_INPUT_S {
  uint32_t dataTransferlength;  // 0: in/out, lowered to the length returned
  uint32_t opcode;              // 4
  uint32_t driverValue;         // 8: driver requests: the opcode's upper half; else 0
  uint8_t direction;            // 12: AB_DIR_* bits
  uint8_t reserved13[3];        // 13
  uint8_t mbox[12];             // 16: may be rewritten for 240/256 virtual drives
  uint8_t reserved28[4];        // 28: alignment of the native pointer
  void *pData;                  // 32
};
static_assert(offsetof(AB_DCMD_INPUT_S, opcode) == 4);
static_assert(offsetof(AB_DCMD_INPUT_S, driverValue) == 8);
static_assert(offsetof(AB_DCMD_INPUT_S, direction) == 12);
static_assert(offsetof(AB_DCMD_INPUT_S, mbox) == 16);
static_assert(offsetof(AB_DCMD_INPUT_S, pData) == 32);

// SCSI pass-through block of PASSTHRU/0: this 64-byte header, then
// dataSize bytes of data; the record's dataSize covers both.
struct AB_SCSI_PASSTHRU_S {
  uint16_t targetId;      // 0
  uint8_t isPd;           // 2: 1 physical drive (frame 4), else virtual drive (frame 3)
  uint8_t lun;            // 3
  uint8_t direction;      // 4
  uint8_t reserved5[3];   // 5
  uint16_t timeout;       // 8: seconds, 0 = 180
  uint8_t scsiStatus;     // 10: out
  uint8_t cdbLength;      // 11: at most 16
  uint8_t cdb[16];        // 12
  uint8_t sense[32];      // 28: out
  uint32_t dataSize;      // 60: in/out
};
static_assert(sizeof(AB_SCSI_PASSTHRU_S) == 64);
static_assert(offsetof(AB_SCSI_PASSTHRU_S, timeout) == 8);
static_assert(offsetof(AB_SCSI_PASSTHRU_S, scsiStatus) == 10);
static_assert(offsetof(AB_SCSI_PASSTHRU_S, cdb) == 12);
static_assert(offsetof(AB_SCSI_PASSTHRU_S, sense) == 28);
static_assert(offsetof(AB_SCSI_PASSTHRU_S, dataSize) == 60);
inline uint8_t *AB_ScsiPassthruData(AB_SCSI_PASSTHRU_S *p) {
  return reinterpret_cast<uint8_t *>(p) + sizeof(AB_SCSI_PASSTHRU_S);
}

// SMP pass-through block of PASSTHRU/1: this 24-byte header, then the
// response area (responseLen bytes), then the request (requestLen bytes).
struct AB_SMP_PASSTHRU_S {
  uint64_t sasAddress;    // 0
  uint8_t direction;      // 8
  uint8_t connStatus;     // 9: out
  uint16_t timeout;       // 10
  uint32_t reserved12;    // 12
  uint32_t responseLen;   // 16: in/out
  uint32_t requestLen;    // 20
};
static_assert(sizeof(AB_SMP_PASSTHRU_S) == 24);
static_assert(offsetof(AB_SMP_PASSTHRU_S, connStatus) == 9);
static_assert(offsetof(AB_SMP_PASSTHRU_S, responseLen) == 16);
inline uint8_t *AB_SmpResponse(AB_SMP_PASSTHRU_S *p) {
  return reinterpret_cast<uint8_t *>(p) + sizeof(AB_SMP_PASSTHRU_S);
}
inline uint8_t *AB_SmpRequest(AB_SMP_PASSTHRU_S *p) { return AB_SmpResponse(p) + p->responseLen; }

// STP pass-through block of PASSTHRU/2: this 40-byte header, then the
// first (returned FIS) buffer, then the data buffer.
struct AB_STP_PASSTHRU_S {
  uint8_t targetId;       // 0
  uint8_t direction;      // 1
  uint16_t timeout;       // 2
  uint32_t stpFlags;      // 4
  uint8_t fis[20];        // 8
  uint8_t status;         // 28: out
  uint8_t reserved29[3];  // 29
  uint32_t firstLen;      // 32: length of the first buffer
  uint32_t dataLen;       // 36: in/out
};
static_assert(sizeof(AB_STP_PASSTHRU_S) == 40);
static_assert(offsetof(AB_STP_PASSTHRU_S, fis) == 8);
static_assert(offsetof(AB_STP_PASSTHRU_S, status) == 28);
static_assert(offsetof(AB_STP_PASSTHRU_S, dataLen) == 36);
inline uint8_t *AB_StpFirstBuffer(AB_STP_PASSTHRU_S *p) {
  return reinterpret_cast<uint8_t *>(p) + sizeof(AB_STP_PASSTHRU_S);
}
inline uint8_t *AB_StpData(AB_STP_PASSTHRU_S *p) { return AB_StpFirstBuffer(p) + p->firstLen; }

// The entry point, looked up by name ("ProcessLibCommand").
typedef int (*AB_PROCESS_LIB_COMMAND_FN)(AB_LIB_CMD_PARAM_S *);
inline constexpr const char *AB_ENTRY_POINT_NAME = "ProcessLibCommand";

// Returns 0, a firmware status or a library status (AB_STATUS); -1 when an
// OS or platform step failed.
extern "C" [[nodiscard]] int ProcessLibCommand(AB_LIB_CMD_PARAM_S *record);

#endif
