/*
 * The MPI2 request and reply frames that this system's libraries send to
 * message-passing adapters and that the simulated firmware answers: the
 * fields by their standard names at their standard offsets. Shared by the
 * IR and IT controller libraries, the message-passing library and the
 * simulator. Little-endian wire formats.
 */
#ifndef MPI2_MPI2_MESSAGES_H
#define MPI2_MPI2_MESSAGES_H

#include <cstddef>
#include <cstdint>

// Wire formats: no padding between fields; the asserts pin every offset.
#pragma pack(push, 1)

// ---- functions (byte 3 of every request and reply) ----

enum Mpi2Function : uint8_t {
  // The codes are explicit because they go on the wire, and they have gaps, so a value within the
  // range is not necessarily a known function. Zero is a real function: a frame that was cleared
  // and never given a Function byte reads as a SCSI IO request.
  kMpi2FunctionScsiIoRequest = 0x00,
  kMpi2FunctionScsiTaskMgmt = 0x01,
  kMpi2FunctionIocInit = 0x02,
  kMpi2FunctionIocFacts = 0x03,
  kMpi2FunctionConfig = 0x04,
  kMpi2FunctionPortFacts = 0x05,
  kMpi2FunctionPortEnable = 0x06,
  kMpi2FunctionEventNotification = 0x07,
  kMpi2FunctionEventAck = 0x08,
  kMpi2FunctionFwDownload = 0x09,
  kMpi2FunctionTargetAssist = 0x0B,
  kMpi2FunctionFwUpload = 0x12,
  kMpi2FunctionRaidAction = 0x15,
  // Uses the same Mpi2ScsiIoRequest frame as function 0x00, so this byte is what tells the two
  // apart.
  kMpi2FunctionRaidScsiIoPassthrough = 0x16,
  kMpi2FunctionToolbox = 0x17,
  kMpi2FunctionScsiEnclosureProcessor = 0x18,
  kMpi2FunctionSmpPassthrough = 0x1A,
  kMpi2FunctionSasIoUnitControl = 0x1B,  // also the IO unit control of MPI 2.6 adapters
  kMpi2FunctionSataPassthrough = 0x1C,
  kMpi2FunctionDiagBufferPost = 0x1D,
  kMpi2FunctionDiagRelease = 0x1E,
};

// ---- IOC status (reply bytes 14-15; bit 15 says IOCLogInfo is valid) ----

inline constexpr uint16_t kMpi2IocStatusMask = 0x7FFF;
// This bit shares the 16-bit field with the code and has to be masked off before any comparison. A
// field of 0x8045 gives 0x0045, a data underrun, after kMpi2IocStatusMask, and its top bit says
// that the log word can be read. Compared unmasked, 0x8045 matches none of the codes below.
inline constexpr uint16_t kMpi2IocStatusLogInfoAvailable = 0x8000;
// Codes, not bits: test them for equality after masking. The list has gaps, so a switch over a
// received status needs a default branch.
enum Mpi2IocStatus : uint16_t {
  kMpi2IocStatusSuccess = 0x0000,
  kMpi2IocStatusInvalidFunction = 0x0001,
  kMpi2IocStatusBusy = 0x0002,
  kMpi2IocStatusInvalidSgl = 0x0003,
  kMpi2IocStatusInternalError = 0x0004,
  kMpi2IocStatusInsufficientResources = 0x0006,
  kMpi2IocStatusInvalidField = 0x0007,
  kMpi2IocStatusInvalidState = 0x0008,
  kMpi2IocStatusOpStateNotSupported = 0x0009,
  kMpi2IocStatusConfigInvalidAction = 0x0020,
  kMpi2IocStatusConfigInvalidType = 0x0021,
  // Besides marking a bad request, this is the normal end of a get-next walk over configuration
  // pages: there is no further handle or number to return.
  kMpi2IocStatusConfigInvalidPage = 0x0022,
  kMpi2IocStatusConfigInvalidData = 0x0023,
  kMpi2IocStatusConfigNoDefaults = 0x0024,
  kMpi2IocStatusConfigCantCommit = 0x0025,
  kMpi2IocStatusScsiRecoveredError = 0x0040,
  kMpi2IocStatusScsiInvalidDevHandle = 0x0042,
  kMpi2IocStatusScsiDeviceNotThere = 0x0043,
  kMpi2IocStatusScsiDataOverrun = 0x0044,
  // Fewer bytes moved than the request allowed. For many SCSI commands this is an ordinary
  // outcome, and TransferCount in the SCSI IO reply tells how much of the buffer holds data.
  kMpi2IocStatusScsiDataUnderrun = 0x0045,
  kMpi2IocStatusScsiIoDataError = 0x0046,
  kMpi2IocStatusScsiProtocolError = 0x0047,
  kMpi2IocStatusScsiTaskTerminated = 0x0048,
  kMpi2IocStatusScsiTaskMgmtFailed = 0x004A,
  kMpi2IocStatusSasSmpRequestFailed = 0x0090,
  kMpi2IocStatusSasSmpDataOverrun = 0x0091,
  kMpi2IocStatusDiagnosticReleased = 0x00A0,
};

// ---- IOC FACTS ----

struct Mpi2IocFactsRequest {
  // The first ten bytes follow a pattern that the other requests here keep: byte 2 is ChainOffset,
  // byte 3 Function, byte 7 MsgFlags, bytes 8 and 9 VP_ID and VF_ID. Bytes 0-1 and 4-6 vary with
  // the function.
  uint16_t Reserved1;
  uint8_t ChainOffset;
  uint8_t Function;
  uint16_t Reserved2;
  uint8_t Reserved3;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved4;
};
// A field added, removed or resized stops the build here instead of shifting what the adapter
// reads. The asserts check layout and not byte order: the members are plain integers, so using
// them directly gives the wire values on a little-endian host.
static_assert(sizeof(Mpi2IocFactsRequest) == 12);
static_assert(offsetof(Mpi2IocFactsRequest, Function) == 3);

// The reply as the third generation answers it (68 bytes); the second
// generation's 64 bytes are its start.
struct Mpi2IocFactsReply {
  uint16_t MsgVersion;
  // Length of the reply in 32-bit words, at the byte where requests have ChainOffset. The 68-byte
  // form counts 17 and the 64-byte form 16.
  uint8_t MsgLength;
  uint8_t Function;
  uint16_t HeaderVersion;
  uint8_t IOCNumber;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved1;
  uint16_t IOCExceptions;
  uint16_t IOCStatus;
  uint32_t IOCLogInfo;
  uint8_t MaxChainDepth;
  uint8_t WhoInit;
  uint8_t NumberOfPorts;
  uint8_t MaxMSIxVectors;
  // The number of requests the adapter can hold at one time, which bounds how many a host may
  // leave outstanding.
  uint16_t RequestCredit;
  uint16_t ProductID;
  uint32_t IOCCapabilities;
  uint32_t FWVersion;  // bytes Dev, Unit, Minor, Major
  // Counted in 32-bit words, not bytes. A value of 32 means 128-byte frames, so a 96-byte SCSI IO
  // request leaves 32 bytes in the frame for scatter-gather elements.
  uint16_t IOCRequestFrameSize;
  uint16_t IOCMaxChainSegmentSize;
  uint16_t MaxInitiators;
  uint16_t MaxTargets;
  uint16_t MaxSasExpanders;
  uint16_t MaxEnclosures;
  uint16_t ProtocolFlags;
  uint16_t HighPriorityCredit;
  uint16_t MaxReplyDescriptorPostQueueDepth;
  // Also in 32-bit words: 32 stands for 128-byte reply frames.
  uint8_t ReplyFrameSize;
  uint8_t MaxVolumes;
  uint16_t MaxDevHandle;
  uint16_t MaxPersistentEntries;
  uint16_t MinDevHandle;
  // An exponent of two, not a byte count: 12 means pages of 4096 bytes.
  uint8_t CurrentHostPageSize;
  uint8_t Reserved4;
  // Starts at byte 64, just past the end of the shorter reply. Code that received 64 bytes has no
  // data for this word.
  uint32_t Reserved5;
};
static_assert(sizeof(Mpi2IocFactsReply) == 68);
static_assert(offsetof(Mpi2IocFactsReply, HeaderVersion) == 4);
static_assert(offsetof(Mpi2IocFactsReply, IOCNumber) == 6);
static_assert(offsetof(Mpi2IocFactsReply, IOCStatus) == 14);
static_assert(offsetof(Mpi2IocFactsReply, IOCLogInfo) == 16);
static_assert(offsetof(Mpi2IocFactsReply, NumberOfPorts) == 22);
static_assert(offsetof(Mpi2IocFactsReply, RequestCredit) == 24);
static_assert(offsetof(Mpi2IocFactsReply, ProductID) == 26);
static_assert(offsetof(Mpi2IocFactsReply, IOCCapabilities) == 28);
static_assert(offsetof(Mpi2IocFactsReply, FWVersion) == 32);
static_assert(offsetof(Mpi2IocFactsReply, IOCRequestFrameSize) == 36);
static_assert(offsetof(Mpi2IocFactsReply, MaxInitiators) == 40);
static_assert(offsetof(Mpi2IocFactsReply, MaxTargets) == 42);
static_assert(offsetof(Mpi2IocFactsReply, MaxSasExpanders) == 44);
static_assert(offsetof(Mpi2IocFactsReply, MaxEnclosures) == 46);
static_assert(offsetof(Mpi2IocFactsReply, ProtocolFlags) == 48);
static_assert(offsetof(Mpi2IocFactsReply, ReplyFrameSize) == 54);
static_assert(offsetof(Mpi2IocFactsReply, MaxVolumes) == 55);
static_assert(offsetof(Mpi2IocFactsReply, MaxDevHandle) == 56);
static_assert(offsetof(Mpi2IocFactsReply, MaxPersistentEntries) == 58);
static_assert(offsetof(Mpi2IocFactsReply, MinDevHandle) == 60);
// The smaller length a valid reply can have. Checking a received length against
// sizeof(Mpi2IocFactsReply) would reject the second generation's answer.
inline constexpr uint32_t kMpi2IocFactsReplyGen2 = 64;

// Independent bits of IOCCapabilities, to be tested with a bitwise and. For example 0x00001048
// combines integrated RAID (0x1000), TLR (0x40) and the diagnostic trace buffer (0x08).
inline constexpr uint32_t kMpi2IocCapIntegratedRaid = 0x00001000;
inline constexpr uint32_t kMpi2IocCapEventReplay = 0x00002000;
inline constexpr uint32_t kMpi2IocCapSnapshotBuffer = 0x00000010;
inline constexpr uint32_t kMpi2IocCapDiagTraceBuffer = 0x00000008;
inline constexpr uint32_t kMpi2IocCapTlr = 0x00000040;
// ProductID packs several fields, so each is masked out before it is compared. 0x2713 gives 0x2000
// under 0xF000, which is SAS, and 0x0700 under 0x0F00, which is the IR personality.
inline constexpr uint16_t kMpi2ProductTypeSas = 0x2000;  // ProductID bits 12-15
// A value of the four-bit field, not a flag. 0x0700 contains the bit 0x0200, so a plain bitwise
// test for IT would also accept an IR adapter.
inline constexpr uint16_t kMpi2ProductPersonalityIt = 0x0200;  // ProductID bits 8-11
inline constexpr uint16_t kMpi2ProductPersonalityIr = 0x0700;
// The major version is the high byte and the minor the low byte, so 0x0205 is 2.5. The values rise
// with the version and can be compared by size.
inline constexpr uint16_t kMpi2MsgVersion20 = 0x0200;
inline constexpr uint16_t kMpi2MsgVersion25 = 0x0205;
inline constexpr uint16_t kMpi2MsgVersion26 = 0x0206;

// ---- PORT FACTS ----

struct Mpi2PortFactsRequest {
  uint16_t Reserved1;
  uint8_t ChainOffset;
  uint8_t Function;
  uint16_t Reserved2;
  // Ports count from 0, so the valid numbers run up to NumberOfPorts - 1 from the IOC facts reply.
  // Asking for the port count itself is one too many.
  uint8_t PortNumber;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved3;
};
static_assert(sizeof(Mpi2PortFactsRequest) == 12);
static_assert(offsetof(Mpi2PortFactsRequest, PortNumber) == 6);

// Keeps PortNumber at byte 6 as in the request, so an answer can be matched to the port that was
// asked about.
struct Mpi2PortFactsReply {
  uint16_t Reserved1;
  uint8_t MsgLength;
  uint8_t Function;
  uint16_t Reserved2;
  uint8_t PortNumber;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved3;
  uint16_t Reserved4;
  uint16_t IOCStatus;
  uint32_t IOCLogInfo;
  uint8_t Reserved5;
  // Holds one code, not a set of bits; compare the whole byte with kMpi2PortTypeSas.
  uint8_t PortType;
  uint16_t Reserved6;
  uint16_t MaxPostedCmdBuffers;
  uint16_t Reserved7;
};
static_assert(sizeof(Mpi2PortFactsReply) == 28);
static_assert(offsetof(Mpi2PortFactsReply, IOCStatus) == 14);
static_assert(offsetof(Mpi2PortFactsReply, PortType) == 21);
static_assert(offsetof(Mpi2PortFactsReply, MaxPostedCmdBuffers) == 24);
inline constexpr uint8_t kMpi2PortTypeSas = 0x30;

// ---- CONFIG ----

enum Mpi2ConfigAction : uint8_t {
  // The usual first step of a page access. It returns the page's version and length, which size
  // the buffer and fill the header of the read or write that follows.
  kMpi2ConfigActionPageHeader = 0x00,
  kMpi2ConfigActionPageReadCurrent = 0x01,
  kMpi2ConfigActionPageWriteCurrent = 0x02,
  // Resets a page to its defaults, a change to the adapter; reading the defaults without applying
  // them is action 0x05.
  kMpi2ConfigActionPageDefault = 0x03,
  // Writes the persistent copy. Action 0x02 changes the values in use, so a change that has to
  // survive a reset needs this action as well.
  kMpi2ConfigActionPageWriteNvram = 0x04,
  kMpi2ConfigActionPageReadDefault = 0x05,
  kMpi2ConfigActionPageReadNvram = 0x06,
  kMpi2ConfigActionPageGetChangeable = 0x07,
};

// With eight bits of length in words, a page reaches at most 255 * 4 = 1020 bytes, header
// included. Larger pages use the extended header with its 16-bit length.
struct Mpi2ConfigPageHeader {
  uint8_t PageVersion;
  uint8_t PageLength;  // 32-bit words
  uint8_t PageNumber;
  // Mask before comparing: 0x29 is type 0x09, a manufacturing page, with the attribute 0x20,
  // persistent. Compared whole, it matches no page type.
  uint8_t PageType;    // low nibble the type, high nibble the attributes
};
static_assert(sizeof(Mpi2ConfigPageHeader) == 4);

// The first four bytes line up with the plain header, so PageType can be read before knowing which
// of the two it is. When its low nibble is 0x0F the plain length byte is reserved here and
// ExtPageLength counts instead, up to 65535 words.
struct Mpi2ConfigExtendedPageHeader {
  uint8_t PageVersion;
  uint8_t Reserved1;
  uint8_t PageNumber;
  uint8_t PageType;    // 0x0F with the attributes
  uint16_t ExtPageLength;  // 32-bit words
  uint8_t ExtPageType;
  uint8_t Reserved2;
};
static_assert(sizeof(Mpi2ConfigExtendedPageHeader) == 8);
static_assert(offsetof(Mpi2ConfigExtendedPageHeader, ExtPageLength) == 4);
static_assert(offsetof(Mpi2ConfigExtendedPageHeader, ExtPageType) == 6);

inline constexpr uint8_t kMpi2PageTypeMask = 0x0F;
inline constexpr uint8_t kMpi2PageAttrMask = 0xF0;
// Zero, so a bitwise and with it is never true. Read-only shows as the masked attributes being
// equal to this value.
inline constexpr uint8_t kMpi2PageAttrReadOnly = 0x00;
inline constexpr uint8_t kMpi2PageAttrChangeable = 0x10;
inline constexpr uint8_t kMpi2PageAttrPersistent = 0x20;

enum Mpi2PageType : uint8_t {
  kMpi2PageTypeIoUnit = 0x00,
  kMpi2PageTypeIoc = 0x01,
  kMpi2PageTypeBios = 0x02,
  kMpi2PageTypeRaidVolume = 0x08,
  kMpi2PageTypeManufacturing = 0x09,
  kMpi2PageTypeRaidPhysDisk = 0x0A,
  // Not a page of its own but the mark that the real type is in ExtPageType.
  kMpi2PageTypeExtended = 0x0F,
};
// These fill a whole byte and must not go through kMpi2PageTypeMask: 0x10 would shrink to 0x00 and
// look like a plain IO unit page.
enum Mpi2ExtPageType : uint8_t {
  kMpi2ExtPageTypeSasIoUnit = 0x10,
  kMpi2ExtPageTypeSasExpander = 0x11,
  kMpi2ExtPageTypeSasDevice = 0x12,
  kMpi2ExtPageTypeSasPhy = 0x13,
  kMpi2ExtPageTypeLog = 0x14,
  kMpi2ExtPageTypeEnclosure = 0x15,
  kMpi2ExtPageTypeRaidConfig = 0x16,
  kMpi2ExtPageTypeDriverMapping = 0x17,
  kMpi2ExtPageTypeSasPort = 0x18,
  kMpi2ExtPageTypeEthernet = 0x19,
  kMpi2ExtPageTypeExtManufacturing = 0x1A,
  kMpi2ExtPageTypePcieIoUnit = 0x21,
  kMpi2ExtPageTypePcieSwitch = 0x22,
  kMpi2ExtPageTypePcieDevice = 0x23,
  kMpi2ExtPageTypePcieLink = 0x24,
};

// A fixed part of 28 bytes, after which comes the scatter-gather element for the page buffer. The
// page contents travel through that buffer in both directions, never in this struct.
struct Mpi2ConfigRequest {
  uint8_t Action;
  uint8_t SGLFlags;
  uint8_t ChainOffset;
  uint8_t Function;
  // Used together with ExtPageType when Header.PageType is the extended type. For plain pages the
  // length is in Header.PageLength.
  uint16_t ExtPageLength;
  uint8_t ExtPageType;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved1;
  uint32_t Reserved2;
  uint32_t Reserved3;
  // For a read or write this normally repeats the header returned by the page-header action, so
  // that version and length agree with what the adapter holds.
  Mpi2ConfigPageHeader Header;
  // The form is in the top four bits and its operand below. 0x20000009 on a SAS device page
  // selects the device with handle 9. Pages that exist once need no address.
  uint32_t PageAddress;
};
static_assert(sizeof(Mpi2ConfigRequest) == 28);
static_assert(offsetof(Mpi2ConfigRequest, ExtPageLength) == 4);
static_assert(offsetof(Mpi2ConfigRequest, ExtPageType) == 6);
static_assert(offsetof(Mpi2ConfigRequest, Header) == 20);
static_assert(offsetof(Mpi2ConfigRequest, PageAddress) == 24);

// ExtPageLength, ExtPageType and Header sit at the same offsets as in the request (4, 6 and 20),
// so the answer to the page-header action can be carried field by field into the next request.
struct Mpi2ConfigReply {
  uint8_t Action;
  uint8_t SGLFlags;
  uint8_t MsgLength;
  uint8_t Function;
  uint16_t ExtPageLength;
  uint8_t ExtPageType;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved1;
  uint16_t Reserved2;
  uint16_t IOCStatus;
  uint32_t IOCLogInfo;
  Mpi2ConfigPageHeader Header;
};
static_assert(sizeof(Mpi2ConfigReply) == 24);
static_assert(offsetof(Mpi2ConfigReply, ExtPageLength) == 4);
static_assert(offsetof(Mpi2ConfigReply, IOCStatus) == 14);
static_assert(offsetof(Mpi2ConfigReply, IOCLogInfo) == 16);
static_assert(offsetof(Mpi2ConfigReply, Header) == 20);

// Page address forms (the top four bits of PageAddress).
inline constexpr uint32_t kMpi2PgadFormMask = 0xF0000000;
// A walk over handles starts with 0xFFFF in the low bits and then passes the handle from each
// returned page. It ends when the adapter answers kMpi2IocStatusConfigInvalidPage.
inline constexpr uint32_t kMpi2PgadFormGetNext = 0x00000000;  // handle, disk number or configuration number
// What the form means depends on the page type it is sent with. For an expander PHY page it takes
// two operands, the PHY number from bit 16 and the handle below: 0x10030009 is PHY 3 of expander
// handle 9.
inline constexpr uint32_t kMpi2PgadForm1 = 0x10000000;       // by handle (volume, enclosure), disk number, PHY table index, configuration number, handle and PHY
// Devices are addressed by handle with this form while volumes use form 1. Mixing them up still
// builds a well-formed address, but one that names something else.
inline constexpr uint32_t kMpi2PgadForm2 = 0x20000000;       // by handle (device, expander, disk), active configuration

// ---- RAID ACTION ----

enum Mpi2RaidAction : uint8_t {
  kMpi2RaidActionIndicatorStruct = 0x01,
  kMpi2RaidActionCreateVolume = 0x02,
  kMpi2RaidActionDeleteVolume = 0x03,
  kMpi2RaidActionDisableAllVolumes = 0x04,
  kMpi2RaidActionEnableAllVolumes = 0x05,
  kMpi2RaidActionPhysDiskOffline = 0x0A,
  kMpi2RaidActionPhysDiskOnline = 0x0B,
  kMpi2RaidActionFailPhysDisk = 0x0F,
  kMpi2RaidActionActivateVolume = 0x11,
  kMpi2RaidActionDeviceFwUpdateMode = 0x15,
  kMpi2RaidActionChangeVolWriteCache = 0x17,
  kMpi2RaidActionSetVolumeName = 0x18,
  kMpi2RaidActionSetRaidFunctionRate = 0x19,
  kMpi2RaidActionEnableFailedVolume = 0x1C,
  kMpi2RaidActionCreateHotSpare = 0x1D,
  kMpi2RaidActionDeleteHotSpare = 0x1E,
  kMpi2RaidActionSystemShutdownInitiated = 0x20,
  kMpi2RaidActionStartRaidFunction = 0x21,
  kMpi2RaidActionStopRaidFunction = 0x22,
  kMpi2RaidActionCompatibilityCheck = 0x23,
  kMpi2RaidActionPhysDiskHidden = 0x24,
  // The lower bound of a range reserved for product-specific actions, not an action to send.
  kMpi2RaidActionMinProductSpecific = 0x80,
};

// One frame serves the whole list of actions, and Action decides which operands count: volume
// actions take VolDevHandle, physical disk actions PhysDiskNum. Larger inputs travel in a data
// buffer whose scatter-gather element follows these 20 bytes.
struct Mpi2RaidActionRequest {
  uint8_t Action;
  uint8_t Reserved1;
  uint8_t ChainOffset;
  uint8_t Function;
  uint16_t VolDevHandle;
  // The RAID firmware's own 8-bit disk number. It is not a device handle, which takes 16 bits, and
  // the two are not interchangeable.
  uint8_t PhysDiskNum;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved2;
  uint32_t Reserved3;
  // Four bytes of input whose meaning changes with Action.
  uint32_t ActionDataWord;
};
static_assert(sizeof(Mpi2RaidActionRequest) == 20);
static_assert(offsetof(Mpi2RaidActionRequest, VolDevHandle) == 4);
static_assert(offsetof(Mpi2RaidActionRequest, PhysDiskNum) == 6);
static_assert(offsetof(Mpi2RaidActionRequest, Reserved3) == 12);
static_assert(offsetof(Mpi2RaidActionRequest, ActionDataWord) == 16);

// The volume indicator of INDICATOR_STRUCT.
struct Mpi2RaidVolIndicator {
  // Progress comes from the two counters: with 1000 total and 250 remaining, 750 blocks or 75
  // percent are done. A total of 0 has to be ruled out before dividing. In a reply this struct
  // begins at byte 20, so its 64-bit members may be misaligned; copying it out avoids pointers to
  // them.
  uint64_t TotalBlocks;
  uint64_t BlocksRemaining;
  // Holds the running operation in the low four bits and validity in bit 31. 0x80000002 is a
  // consistency check with a usable elapsed time.
  uint32_t Flags;
  // Has meaning when kMpi2RaidVolIndicatorElapsedValid is set in Flags; otherwise a zero here does
  // not say that the operation has just begun.
  uint32_t ElapsedSeconds;
};
static_assert(sizeof(Mpi2RaidVolIndicator) == 24);
inline constexpr uint32_t kMpi2RaidVolIndicatorOperationMask = 0x0000000F;
inline constexpr uint32_t kMpi2RaidVolIndicatorElapsedValid = 0x80000000;
// Numbers, not bits, compared after kMpi2RaidVolIndicatorOperationMask. Background initialization
// is 0, so the operation field alone cannot express that nothing is running.
enum Mpi2RaidOperation : uint8_t {
  kMpi2RaidOpBackgroundInit = 0,
  kMpi2RaidOpOnlineCapacityExpansion = 1,
  kMpi2RaidOpConsistencyCheck = 2,
  kMpi2RaidOpResync = 3,
  kMpi2RaidOpMakeDataConsistent = 4,
};

// The result of COMPATIBILITY_CHECK.
struct Mpi2RaidCompatibilityResult {
  // The result takes 20 of the 24 ActionData bytes in the reply; the last four do not belong to
  // it.
  uint8_t State;
  uint8_t Reserved1;
  uint16_t Reserved2;
  uint32_t GenericAttributes;
  uint32_t OEMSpecificAttributes;
  uint32_t Reserved3;
  uint32_t Reserved4;
};
static_assert(sizeof(Mpi2RaidCompatibilityResult) == 20);
// Bits that can be set together, one for the interface and one for the medium: 0x1A is a SAS
// (0x02) solid-state drive (0x08) with 4K sectors (0x10).
inline constexpr uint32_t kMpi2RaidCompatGenSata = 0x01;
inline constexpr uint32_t kMpi2RaidCompatGenSas = 0x02;
inline constexpr uint32_t kMpi2RaidCompatGenHdd = 0x04;
inline constexpr uint32_t kMpi2RaidCompatGenSsd = 0x08;
inline constexpr uint32_t kMpi2RaidCompatGen4kSector = 0x10;
// These repeat the values 0x01 and 0x02 of the generic bits but belong to OEMSpecificAttributes.
// Tested against GenericAttributes they would report SATA and SAS instead.
inline constexpr uint32_t kMpi2RaidCompatOemPiSupported = 0x01;
inline constexpr uint32_t kMpi2RaidCompatOemPiEnabled = 0x02;

// The 16-byte input of COMPATIBILITY_CHECK.
struct Mpi2RaidCompatibilityInput {
  uint16_t SourceDevHandle;
  uint16_t CandidateDevHandle;
  uint32_t Flags;
  uint32_t Reserved1;
  uint32_t Reserved2;
};
static_assert(sizeof(Mpi2RaidCompatibilityInput) == 16);
inline constexpr uint32_t kMpi2RaidCompatReportSourceInfo = 0x01;
// Changes how SourceDevHandle is read: with the bit set it is the handle of a volume, without it
// that of a disk.
inline constexpr uint32_t kMpi2RaidCompatSourceIsVolume = 0x02;

// The data of CREATE_VOLUME: this head, then one 4-byte member per disk.
struct Mpi2RaidVolumeCreationMember {
  uint8_t RAIDSetNum;
  uint8_t PhysDiskMap;
  uint16_t PhysDiskDevHandle;
};
// The length of the data follows from NumPhysDisks: 44 + 4 * NumPhysDisks bytes, so 52 for two
// disks and 76 for eight. The count and the members actually appended have to agree, since nothing
// else in the block marks its end.
struct Mpi2RaidVolumeCreation {
  uint8_t NumPhysDisks;
  uint8_t VolumeType;
  uint16_t Reserved1;
  uint32_t VolumeCreationFlags;
  uint16_t VolumeSettings;
  uint8_t HotSparePool;
  uint8_t Reserved2;
  uint8_t Reserved3;
  uint8_t ResyncRate;
  uint16_t DataScrubDuration;
  // The last block address, not a block count: a volume of 1000 blocks has 999 here.
  uint64_t VolumeMaxLBA;
  uint32_t StripeSize;
  // A fixed 16-byte field. A name of 16 characters leaves no room for a terminating null, so
  // readers must stop at 16 bytes rather than search for one.
  uint8_t Name[16];
};
static_assert(sizeof(Mpi2RaidVolumeCreation) == 44);
static_assert(offsetof(Mpi2RaidVolumeCreation, VolumeCreationFlags) == 4);
static_assert(offsetof(Mpi2RaidVolumeCreation, VolumeSettings) == 8);
static_assert(offsetof(Mpi2RaidVolumeCreation, HotSparePool) == 10);
static_assert(offsetof(Mpi2RaidVolumeCreation, ResyncRate) == 13);
static_assert(offsetof(Mpi2RaidVolumeCreation, DataScrubDuration) == 14);
static_assert(offsetof(Mpi2RaidVolumeCreation, VolumeMaxLBA) == 16);
static_assert(offsetof(Mpi2RaidVolumeCreation, StripeSize) == 24);
static_assert(offsetof(Mpi2RaidVolumeCreation, Name) == 28);
static_assert(sizeof(Mpi2RaidVolumeCreationMember) == 4);
inline constexpr uint32_t kMpi2RaidVolCreationUseDefaults = 0x80000000;
inline constexpr uint32_t kMpi2RaidVolCreationBackgroundInit = 0x00000004;
inline constexpr uint32_t kMpi2RaidVolCreationLowLevelInit = 0x00000002;
inline constexpr uint32_t kMpi2RaidVolCreationMigrateData = 0x00000001;
// This and the next constant are for ActionDataWord, not VolumeCreationFlags. Their values equal
// kMpi2RaidVolCreationMigrateData and kMpi2RaidVolCreationUseDefaults, so the compiler cannot
// notice one used in place of the other.
inline constexpr uint32_t kMpi2RaidActionAdataZeroLba0 = 0x00000001;
inline constexpr uint32_t kMpi2RaidActionAdataCreatePi = 0x80000000;

struct Mpi2RaidActionReply {
  uint8_t Action;
  uint8_t Reserved1;
  uint8_t MsgLength;
  uint8_t Function;
  uint16_t VolDevHandle;
  uint8_t PhysDiskNum;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved2;
  uint16_t Reserved3;
  uint16_t IOCStatus;
  uint32_t IOCLogInfo;
  // Plain bytes because the layout depends on Action. The volume indicator fills all 24; the other
  // results are shorter, and the bytes after them carry nothing.
  uint8_t ActionData[24];  // volume indicator, compatibility result, new handle or disk number
};
static_assert(sizeof(Mpi2RaidActionReply) == 44);
static_assert(offsetof(Mpi2RaidActionReply, VolDevHandle) == 4);
static_assert(offsetof(Mpi2RaidActionReply, PhysDiskNum) == 6);
static_assert(offsetof(Mpi2RaidActionReply, IOCStatus) == 14);
static_assert(offsetof(Mpi2RaidActionReply, ActionData) == 20);

// ---- SCSI IO and RAID SCSI IO pass-through (the same frame) ----

struct Mpi2ScsiIoRequest {
  // The handle is at byte 0 in this frame, whereas RAID action and SAS IO unit control requests
  // have theirs at byte 4.
  uint16_t DevHandle;
  uint8_t ChainOffset;
  uint8_t Function;
  uint16_t Reserved1;
  uint8_t Reserved2;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved3;
  // Just the lower 32 bits. The upper half is given once at IOC INIT for the whole adapter, so all
  // sense buffers must lie in the same 4 GB region.
  uint32_t SenseBufferLowAddress;
  uint16_t SGLFlags;
  uint8_t SenseBufferLength;
  uint8_t Reserved4;
  // Distance from the start of the frame to the scatter-gather list, in 32-bit words. A list
  // directly behind this 96-byte struct has offset 24.
  uint8_t SGLOffset0;
  uint8_t SGLOffset1;
  uint8_t SGLOffset2;
  uint8_t SGLOffset3;
  uint32_t SkipCount;
  uint32_t DataLength;
  uint32_t BidirectionalDataLength;
  uint16_t IoFlags;  // low bits: the CDB length
  uint16_t EEDPFlags;
  uint32_t EEDPBlockSize;
  uint32_t SecondaryReferenceTag;
  uint16_t SecondaryApplicationTag;
  uint16_t ApplicationTagTranslationMask;
  // The 8-byte SCSI form, big-endian in its parts and not a 64-bit integer: LUN 5 in the simple
  // form is 00 05 followed by six zero bytes.
  uint8_t LUN[8];
  uint32_t Control;
  // Holds the command as SCSI defines it, with multi-byte fields big-endian, unlike the rest of
  // the frame.
  uint8_t CDB[32];
};
static_assert(sizeof(Mpi2ScsiIoRequest) == 96);
static_assert(offsetof(Mpi2ScsiIoRequest, SenseBufferLowAddress) == 12);
static_assert(offsetof(Mpi2ScsiIoRequest, SenseBufferLength) == 18);
static_assert(offsetof(Mpi2ScsiIoRequest, SGLOffset0) == 20);
static_assert(offsetof(Mpi2ScsiIoRequest, DataLength) == 28);
static_assert(offsetof(Mpi2ScsiIoRequest, IoFlags) == 36);
static_assert(offsetof(Mpi2ScsiIoRequest, LUN) == 52);
static_assert(offsetof(Mpi2ScsiIoRequest, Control) == 60);
static_assert(offsetof(Mpi2ScsiIoRequest, CDB) == 64);
inline constexpr uint16_t kMpi2ScsiIoFlagsCdbLengthMask = 0x001F;  // 32-byte CDBs and below
// The direction is a two-bit field, so mask first and then compare. Both bits clear means that the
// command moves no data, and DataLength is then expected to be 0.
inline constexpr uint32_t kMpi2ScsiIoControlDataDirectionMask = 0x03000000;
inline constexpr uint32_t kMpi2ScsiIoControlWrite = 0x01000000;
inline constexpr uint32_t kMpi2ScsiIoControlRead = 0x02000000;

// Has three layers of result: IOCStatus for the transport, SCSIStatus for the device's answer and
// SCSIState for which extra data is present. An adapter may report a command that simply succeeded
// through a short descriptor, without this frame.
struct Mpi2ScsiIoReply {
  uint16_t DevHandle;
  uint8_t MsgLength;
  uint8_t Function;
  uint16_t Reserved1;
  uint8_t Reserved2;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved3;
  uint8_t SCSIStatus;
  uint8_t SCSIState;
  uint16_t IOCStatus;
  uint32_t IOCLogInfo;
  // Bytes actually moved. If 4096 were requested and this says 512, the rest of the buffer was not
  // filled.
  uint32_t TransferCount;
  // The number of sense bytes obtained. The bytes themselves are not in this reply but in the
  // buffer named by the request, so a copy is limited by both this count and SenseBufferLength.
  uint32_t SenseCount;
  uint32_t ResponseInfo;
  uint16_t TaskTag;
  uint16_t SCSIStatusQualifier;
  uint32_t BidirectionalTransferCount;
  uint32_t EEDPErrorOffset;
  uint16_t EEDPObservedAppTag;
  uint16_t EEDPObservedGuard;
  uint32_t EEDPObservedRefTag;
};
static_assert(sizeof(Mpi2ScsiIoReply) == 52);
static_assert(offsetof(Mpi2ScsiIoReply, SCSIStatus) == 12);
static_assert(offsetof(Mpi2ScsiIoReply, SCSIState) == 13);
static_assert(offsetof(Mpi2ScsiIoReply, IOCStatus) == 14);
static_assert(offsetof(Mpi2ScsiIoReply, TransferCount) == 20);
static_assert(offsetof(Mpi2ScsiIoReply, SenseCount) == 24);
// A bit of SCSIState, which can have other bits set too. Without it the sense buffer holds nothing
// that belongs to this command.
inline constexpr uint8_t kMpi2ScsiStateAutosenseValid = 0x01;

// ---- SCSI TASK MANAGEMENT ----

struct Mpi2ScsiTaskManageRequest {
  uint16_t DevHandle;
  uint8_t ChainOffset;
  uint8_t Function;
  uint8_t Reserved1;
  uint8_t TaskType;
  uint8_t Reserved2;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved3;
  uint8_t LUN[8];
  // Seven reserved words, 28 bytes from offset 20, which bring TaskMID to offset 48.
  uint32_t Reserved4[7];
  // The message number of the outstanding request, used by the task types that name a single
  // command, such as abort task and query task. The reset types work from DevHandle and LUN.
  uint16_t TaskMID;
  uint16_t Reserved5;
};
static_assert(sizeof(Mpi2ScsiTaskManageRequest) == 52);
static_assert(offsetof(Mpi2ScsiTaskManageRequest, TaskType) == 5);
static_assert(offsetof(Mpi2ScsiTaskManageRequest, LUN) == 12);
static_assert(offsetof(Mpi2ScsiTaskManageRequest, TaskMID) == 48);

struct Mpi2ScsiTaskManageReply {
  uint16_t DevHandle;
  uint8_t MsgLength;
  uint8_t Function;
  // The target's answer to the task management function. IOCStatus can be success while this code
  // reports a refusal, so both have to be looked at.
  uint8_t ResponseCode;
  uint8_t TaskType;
  uint8_t Reserved1;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved2;
  uint16_t Reserved3;
  uint16_t IOCStatus;
  uint32_t IOCLogInfo;
  // How many outstanding commands the function ended; zero is possible when nothing was pending.
  uint32_t TerminationCount;
  uint32_t ResponseInfo;
};
static_assert(sizeof(Mpi2ScsiTaskManageReply) == 28);
static_assert(offsetof(Mpi2ScsiTaskManageReply, ResponseCode) == 4);
static_assert(offsetof(Mpi2ScsiTaskManageReply, IOCStatus) == 14);
static_assert(offsetof(Mpi2ScsiTaskManageReply, TerminationCount) == 20);
// The value 0x04 is missing from the sequence, so a check of lower and upper bound is not enough
// to validate a type.
enum Mpi2TaskType : uint8_t {
  kMpi2TaskAbortTask = 0x01,
  kMpi2TaskAbortTaskSet = 0x02,
  kMpi2TaskTargetReset = 0x03,
  kMpi2TaskLogicalUnitReset = 0x05,
  kMpi2TaskClearTaskSet = 0x06,
  kMpi2TaskQueryTask = 0x07,
  kMpi2TaskClearAca = 0x08,
  kMpi2TaskQueryTaskSet = 0x09,
  kMpi2TaskQueryAsyncEvent = 0x0A,
};
// Zero is not the sole good outcome: 0x08, succeeded, is one as well. Comparing with 0 alone would
// take a successful function for a failure.
inline constexpr uint8_t kMpi2TaskResponseComplete = 0x00;
inline constexpr uint8_t kMpi2TaskResponseInvalidFrame = 0x02;
inline constexpr uint8_t kMpi2TaskResponseNotSupported = 0x04;
inline constexpr uint8_t kMpi2TaskResponseSucceeded = 0x08;
inline constexpr uint8_t kMpi2TaskResponseInvalidLun = 0x09;

// ---- SMP PASSTHROUGH ----

struct Mpi2SmpPassthroughRequest {
  uint8_t PassthroughFlags;
  uint8_t PhysicalPort;
  uint8_t ChainOffset;
  uint8_t Function;
  uint16_t RequestDataLength;
  uint8_t SGLFlags;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved1;
  uint32_t Reserved2;
  // Stored as a little-endian 64-bit number, so memory shows it in reverse of the usual notation:
  // 0x5000000000000001 is 01, six zero bytes, then 50.
  uint64_t SASAddress;
  uint32_t Reserved3;
  uint32_t Reserved4;
};
static_assert(sizeof(Mpi2SmpPassthroughRequest) == 32);
static_assert(offsetof(Mpi2SmpPassthroughRequest, PhysicalPort) == 1);
static_assert(offsetof(Mpi2SmpPassthroughRequest, RequestDataLength) == 4);
static_assert(offsetof(Mpi2SmpPassthroughRequest, SASAddress) == 16);
// Immediate form: the request bytes follow the 32-byte frame and the
// response comes back in the reply from its byte 24.
inline constexpr uint8_t kMpi2SmpPassthroughImmediate = 0x80;

// The struct covers the 24-byte head and the first four response bytes. In the immediate form the
// reply is longer: a 32-byte response needs 24 + 32 = 56 bytes.
struct Mpi2SmpPassthroughReply {
  uint8_t PassthroughFlags;
  uint8_t PhysicalPort;
  uint8_t MsgLength;
  uint8_t Function;
  uint16_t ResponseDataLength;
  uint8_t SGLFlags;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved1;
  uint8_t Reserved2;
  // The outcome on the SAS link, separate from IOCStatus. Even when both report success, the
  // expander's own function result is still to be checked in byte 2 of the SMP response.
  uint8_t SASStatus;
  uint16_t IOCStatus;
  uint32_t IOCLogInfo;
  uint32_t Reserved3;
  // The start of the response and not its full size. The amount to read comes from
  // ResponseDataLength, limited by the reply bytes really received, not from sizeof this array.
  uint8_t ResponseData[4];
};
static_assert(sizeof(Mpi2SmpPassthroughReply) == 28);
static_assert(offsetof(Mpi2SmpPassthroughReply, ResponseDataLength) == 4);
static_assert(offsetof(Mpi2SmpPassthroughReply, SASStatus) == 13);
static_assert(offsetof(Mpi2SmpPassthroughReply, IOCStatus) == 14);
static_assert(offsetof(Mpi2SmpPassthroughReply, ResponseData) == 24);
inline constexpr uint8_t kMpi2SasStatusSuccess = 0x00;
inline constexpr uint8_t kMpi2SasStatusUnknownError = 0x01;
inline constexpr uint8_t kMpi2SasStatusNoDestination = 0x04;

// ---- SATA PASSTHROUGH ----

struct Mpi2SataPassthroughRequest {
  uint16_t DevHandle;
  uint8_t ChainOffset;
  uint8_t Function;
  // Joins one direction bit with one protocol bit: 0x0021 is a DMA read and 0x0012 a PIO write.
  uint16_t PassthroughFlags;
  uint8_t SGLFlags;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved1;
  uint32_t Reserved2;
  uint32_t Reserved3;
  uint32_t Reserved4;
  uint32_t DataLength;
  // A complete host-to-device register FIS of 20 bytes in SATA layout, beginning with the FIS type
  // 0x27; the adapter gets the ATA command and its registers from here.
  uint8_t CommandFIS[20];
};
static_assert(sizeof(Mpi2SataPassthroughRequest) == 48);
static_assert(offsetof(Mpi2SataPassthroughRequest, PassthroughFlags) == 4);
static_assert(offsetof(Mpi2SataPassthroughRequest, DataLength) == 24);
static_assert(offsetof(Mpi2SataPassthroughRequest, CommandFIS) == 28);
inline constexpr uint16_t kMpi2SataPtFlagsRead = 0x0001;
inline constexpr uint16_t kMpi2SataPtFlagsWrite = 0x0002;
inline constexpr uint16_t kMpi2SataPtFlagsUnspecifiedDirection = 0x0004;
inline constexpr uint16_t kMpi2SataPtFlagsPio = 0x0010;
inline constexpr uint16_t kMpi2SataPtFlagsDma = 0x0020;
inline constexpr uint16_t kMpi2SataPtFlagsExecuteDiag = 0x0100;

struct Mpi2SataPassthroughReply {
  uint16_t DevHandle;
  uint8_t MsgLength;
  uint8_t Function;
  uint16_t PassthroughFlags;
  uint8_t SGLFlags;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved1;
  uint8_t Reserved2;
  uint8_t SASStatus;
  uint16_t IOCStatus;
  uint32_t IOCLogInfo;
  // The FIS returned by the device. In a device-to-host register FIS, byte 2 is the ATA status and
  // byte 3 the ATA error, so a command the drive rejected shows up here.
  uint8_t StatusFIS[20];
  uint32_t StatusControlRegisters;
  uint32_t TransferCount;
};
static_assert(sizeof(Mpi2SataPassthroughReply) == 48);
static_assert(offsetof(Mpi2SataPassthroughReply, SASStatus) == 13);
static_assert(offsetof(Mpi2SataPassthroughReply, StatusFIS) == 20);
static_assert(offsetof(Mpi2SataPassthroughReply, StatusControlRegisters) == 40);
static_assert(offsetof(Mpi2SataPassthroughReply, TransferCount) == 44);

// ---- SCSI ENCLOSURE PROCESSOR ----

struct Mpi2SepRequest {
  uint16_t DevHandle;
  uint8_t ChainOffset;
  uint8_t Function;
  uint8_t Action;
  // Selects how the slot is named: by DevHandle, or by Slot and EnclosureHandle together. An empty
  // slot has no device handle and needs the second form.
  uint8_t Flags;
  uint8_t Reserved1;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved2;
  // Input for a write. The result of a read comes back in the reply, where the field is at offset
  // 20 instead of 12.
  uint32_t SlotStatus;
  uint32_t Reserved3;
  uint32_t Reserved4;
  uint32_t Reserved5;
  uint16_t Slot;
  uint16_t EnclosureHandle;
};
static_assert(sizeof(Mpi2SepRequest) == 32);
static_assert(offsetof(Mpi2SepRequest, Action) == 4);
static_assert(offsetof(Mpi2SepRequest, Flags) == 5);
static_assert(offsetof(Mpi2SepRequest, SlotStatus) == 12);
static_assert(offsetof(Mpi2SepRequest, Slot) == 28);
static_assert(offsetof(Mpi2SepRequest, EnclosureHandle) == 30);
// Writing is the zero value, so a request cleared and sent without setting Action asks for a write
// of an all-zero SlotStatus, not for a read.
inline constexpr uint8_t kMpi2SepActionWriteStatus = 0x00;
inline constexpr uint8_t kMpi2SepActionReadStatus = 0x01;
inline constexpr uint8_t kMpi2SepFlagsDevHandleAddress = 0x00;
inline constexpr uint8_t kMpi2SepFlagsEnclosureSlotAddress = 0x01;

struct Mpi2SepReply {
  uint16_t DevHandle;
  uint8_t MsgLength;
  uint8_t Function;
  uint8_t Action;
  uint8_t Flags;
  uint8_t Reserved1;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved2;
  uint16_t Reserved3;
  uint16_t IOCStatus;
  uint32_t IOCLogInfo;
  uint32_t SlotStatus;
  uint32_t Reserved4;
  uint16_t Slot;
  uint16_t EnclosureHandle;
};
static_assert(sizeof(Mpi2SepReply) == 32);
static_assert(offsetof(Mpi2SepReply, IOCStatus) == 14);
static_assert(offsetof(Mpi2SepReply, SlotStatus) == 20);

// Slot status bits.
inline constexpr uint32_t kMpi2SlotStatusNoError = 0x00000001;
// Bits that can be combined: 0x00020100 is a hot spare (0x100) with the identify request
// (0x20000).
inline constexpr uint32_t kMpi2SlotStatusDevFaulty = 0x00000002;
inline constexpr uint32_t kMpi2SlotStatusDevRebuilding = 0x00000004;
inline constexpr uint32_t kMpi2SlotStatusInFailedArray = 0x00000008;
inline constexpr uint32_t kMpi2SlotStatusInCriticalArray = 0x00000010;
inline constexpr uint32_t kMpi2SlotStatusPredictedFault = 0x00000040;
inline constexpr uint32_t kMpi2SlotStatusUnconfigured = 0x00000080;
inline constexpr uint32_t kMpi2SlotStatusHotSpare = 0x00000100;
inline constexpr uint32_t kMpi2SlotStatusRebuildStopped = 0x00000200;
// A write sends the complete SlotStatus word. To switch identification on or off and keep the rest
// of the slot's state, start from the status that was read and change this bit.
inline constexpr uint32_t kMpi2SlotStatusIdentifyRequest = 0x00020000;
inline constexpr uint32_t kMpi2SlotStatusRequestRemove = 0x00040000;

// ---- FW DOWNLOAD and FW UPLOAD ----

enum Mpi2FwImageType : uint8_t {
  kMpi2FwImageTypeFirmware = 0x01,
  kMpi2FwImageTypeBios = 0x02,
  kMpi2FwImageTypeNvdata = 0x03,
  kMpi2FwImageTypeFwBackup = 0x05,
  kMpi2FwImageTypeManufacturing = 0x06,
  kMpi2FwImageTypeComplete = 0x0A,
};

// MPI 2.0 form: a transaction context element at 20 carries the offset
// and size; the data follows at 36.
struct Mpi2FwTransactionElement {
  uint8_t Reserved1;
  uint8_t ContextSize;
  uint8_t DetailsLength;
  uint8_t Flags;
  uint32_t Reserved2;
  // Position of this segment within the image. An image of 100000 bytes sent in 32768-byte pieces
  // uses the offsets 0, 32768, 65536 and 98304, the last with an ImageSize of 1696.
  uint32_t ImageOffset;
  uint32_t ImageSize;
};
static_assert(sizeof(Mpi2FwTransactionElement) == 16);
// Counts the bytes behind the element's first four: Reserved2, ImageOffset and ImageSize, 3 * 4 =
// 12.
inline constexpr uint8_t kMpi2FwTransactionDetailsLength = 12;

struct Mpi2FwDownloadRequest {
  uint8_t ImageType;
  uint8_t Reserved1;
  uint8_t ChainOffset;
  uint8_t Function;
  uint16_t Reserved2;
  uint8_t Reserved3;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved4;
  // The size of the whole image, the same in each segment, while ImageSize in the transaction
  // element is that of the current piece.
  uint32_t TotalImageSize;
  uint32_t Reserved5;
  Mpi2FwTransactionElement Transaction;
};
static_assert(sizeof(Mpi2FwDownloadRequest) == 36);
static_assert(offsetof(Mpi2FwDownloadRequest, MsgFlags) == 7);
static_assert(offsetof(Mpi2FwDownloadRequest, TotalImageSize) == 12);
static_assert(offsetof(Mpi2FwDownloadRequest, Transaction) == 20);
// Offsets inside the element add to its start at 20: DetailsLength at 20 + 2, ImageOffset at 20 +
// 8, ImageSize at 20 + 12.
static_assert(offsetof(Mpi2FwDownloadRequest, Transaction.DetailsLength) == 22);
static_assert(offsetof(Mpi2FwDownloadRequest, Transaction.ImageOffset) == 28);
static_assert(offsetof(Mpi2FwDownloadRequest, Transaction.ImageSize) == 32);
// Goes into MsgFlags of the final piece. It tells the firmware that the image is complete; an
// image sent in one piece needs it too.
inline constexpr uint8_t kMpi2FwDownloadLastSegment = 0x01;

// MPI 2.5 form: offset and size in the request itself.
struct Mpi25FwDownloadRequest {
  // Equal to the MPI 2.0 form up to byte 19 and different after that: offset and size are at 24
  // and 28 instead of 28 and 32. A frame of the wrong form would have its size read as an offset,
  // so the form has to be chosen by the adapter's MPI version.
  uint8_t ImageType;
  uint8_t Reserved1;
  uint8_t ChainOffset;
  uint8_t Function;
  uint16_t Reserved2;
  uint8_t Reserved3;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved4;
  uint32_t TotalImageSize;
  uint32_t Reserved5;
  uint32_t Reserved6;
  uint32_t ImageOffset;
  uint32_t ImageSize;
};
static_assert(sizeof(Mpi25FwDownloadRequest) == 32);
static_assert(offsetof(Mpi25FwDownloadRequest, ImageOffset) == 24);
static_assert(offsetof(Mpi25FwDownloadRequest, ImageSize) == 28);

struct Mpi2FwDownloadReply {
  uint8_t ImageType;
  uint8_t Reserved1;
  uint8_t MsgLength;
  uint8_t Function;
  uint16_t Reserved2;
  uint8_t Reserved3;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved4;
  uint16_t Reserved5;
  uint16_t IOCStatus;
  uint32_t IOCLogInfo;
};
static_assert(sizeof(Mpi2FwDownloadReply) == 20);
static_assert(offsetof(Mpi2FwDownloadReply, IOCStatus) == 14);

// The counterpart of the download frame, with bytes 12-15 reserved because the host does not know
// the image size beforehand.
struct Mpi2FwUploadRequest {
  uint8_t ImageType;
  uint8_t Reserved1;
  uint8_t ChainOffset;
  uint8_t Function;
  uint16_t Reserved2;
  uint8_t Reserved3;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved4;
  uint32_t Reserved5;
  uint32_t Reserved6;
  Mpi2FwTransactionElement Transaction;
};
static_assert(sizeof(Mpi2FwUploadRequest) == 36);
static_assert(offsetof(Mpi2FwUploadRequest, Transaction.ImageOffset) == 28);
using Mpi25FwUploadRequest = Mpi25FwDownloadRequest;  // the same fields; TotalImageSize left 0

struct Mpi2FwUploadReply {
  uint8_t ImageType;
  uint8_t Reserved1;
  uint8_t MsgLength;
  uint8_t Function;
  uint16_t Reserved2;
  uint8_t Reserved3;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved4;
  uint16_t Reserved5;
  uint16_t IOCStatus;
  uint32_t IOCLogInfo;
  // The full size of the image on the adapter. A reader can learn it from the first reply and go
  // on asking for pieces until its offset reaches this size.
  uint32_t ActualImageSize;
};
static_assert(sizeof(Mpi2FwUploadReply) == 24);
static_assert(offsetof(Mpi2FwUploadReply, ActualImageSize) == 20);

// ---- TOOLBOX ----

enum Mpi2Tool : uint8_t {
  // The erasing tool is the zero value: a toolbox request whose Tool byte was never set is a clean
  // request, and what it erases depends on Flags alone.
  kMpi2ToolClean = 0x00,
  kMpi2ToolMemoryMove = 0x01,
  kMpi2ToolDiagData = 0x02,
  kMpi2ToolIstwiReadWrite = 0x03,
};
// One bit for each region to erase, which can be combined: 0x18000000 covers both the current and
// the backup firmware. The bits have no order of severity, so compare them by mask, not by size.
inline constexpr uint32_t kMpi2ToolCleanBootServices = 0x80000000;
inline constexpr uint32_t kMpi2ToolCleanManufacturing = 0x40000000;
inline constexpr uint32_t kMpi2ToolCleanOtherPersistPages = 0x20000000;
inline constexpr uint32_t kMpi2ToolCleanFwCurrent = 0x10000000;
inline constexpr uint32_t kMpi2ToolCleanFwBackup = 0x08000000;
inline constexpr uint32_t kMpi2ToolCleanProductRegion = 0x04000000;
inline constexpr uint32_t kMpi2ToolCleanVelmaraz = 0x02000000;
inline constexpr uint32_t kMpi2ToolCleanFlash = 0x00000004;
inline constexpr uint32_t kMpi2ToolCleanNvsram = 0x00000001;

// Flags takes the region bits above and follows the 12-byte head directly.
struct Mpi2ToolboxCleanRequest {
  uint8_t Tool;
  uint8_t Reserved1;
  uint8_t ChainOffset;
  uint8_t Function;
  uint16_t Reserved2;
  uint8_t Reserved3;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved4;
  uint32_t Flags;
};
static_assert(sizeof(Mpi2ToolboxCleanRequest) == 16);
static_assert(offsetof(Mpi2ToolboxCleanRequest, Flags) == 12);

struct Mpi2ToolboxReply {
  uint8_t Tool;
  uint8_t Reserved1;
  uint8_t MsgLength;
  uint8_t Function;
  uint16_t Reserved2;
  uint8_t Reserved3;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved4;
  uint16_t Reserved5;
  uint16_t IOCStatus;
  uint32_t IOCLogInfo;
};
static_assert(sizeof(Mpi2ToolboxReply) == 20);
static_assert(offsetof(Mpi2ToolboxReply, IOCStatus) == 14);

// ---- SAS IO UNIT CONTROL (and IO UNIT CONTROL) ----

struct Mpi2SasIoUnitControlRequest {
  // Chooses which operands below matter: PhyNum for the PHY operations, DevHandle for removing a
  // device, Primitive and PrimFlags for sending a primitive, the lookup fields for a mapping
  // query.
  uint8_t Operation;
  uint8_t Reserved1;
  uint8_t ChainOffset;
  uint8_t Function;
  uint16_t DevHandle;
  uint8_t IOCParameter;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved3;
  uint16_t Reserved4;
  // PHYs count from 0, so a zero here names the first PHY and cannot mean that none was given.
  uint8_t PhyNum;
  uint8_t PrimFlags;
  uint32_t Primitive;
  uint8_t LookupMethod;
  uint8_t Reserved5;
  uint16_t SlotNumber;
  uint64_t LookupAddress;
  uint32_t IOCParameterValue;
  uint32_t Reserved7;
  uint32_t Reserved8;
};
static_assert(sizeof(Mpi2SasIoUnitControlRequest) == 44);
static_assert(offsetof(Mpi2SasIoUnitControlRequest, DevHandle) == 4);
static_assert(offsetof(Mpi2SasIoUnitControlRequest, PhyNum) == 14);
static_assert(offsetof(Mpi2SasIoUnitControlRequest, LookupAddress) == 24);

// The first ten bytes mirror the request except for MsgLength at byte 2, so Operation and
// DevHandle can be matched with what was sent.
struct Mpi2SasIoUnitControlReply {
  uint8_t Operation;
  uint8_t Reserved1;
  uint8_t MsgLength;
  uint8_t Function;
  uint16_t DevHandle;
  uint8_t IOCParameter;
  uint8_t MsgFlags;
  uint8_t VP_ID;
  uint8_t VF_ID;
  uint16_t Reserved3;
  uint16_t Reserved4;
  uint16_t IOCStatus;
  uint32_t IOCLogInfo;
};
static_assert(sizeof(Mpi2SasIoUnitControlReply) == 20);
static_assert(offsetof(Mpi2SasIoUnitControlReply, IOCStatus) == 14);
enum Mpi2SasOperation : uint8_t {
  kMpi2SasOpClearAllPersistent = 0x02,
  // Brings the link up again by repeating the link reset sequence. The hard reset in the next line
  // also resets the attached device, which disturbs commands running there.
  kMpi2SasOpPhyLinkReset = 0x06,
  kMpi2SasOpPhyHardReset = 0x07,
  kMpi2SasOpPhyClearErrorLog = 0x08,
  kMpi2SasOpSendPrimitive = 0x0A,
  kMpi2SasOpForceFullDiscovery = 0x0B,
  kMpi2SasOpRemoveDevice = 0x0D,
  kMpi2SasOpLookupMapping = 0x0E,
  kMpi2SasOpEnableFpDevice = 0x10,
  kMpi2SasOpDisableFpDevice = 0x11,
  kMpi2SasOpEnableFpAll = 0x12,
  kMpi2SasOpDisableFpAll = 0x13,
  // Marks where product-specific operations begin and is not one itself.
  kMpi2SasOpProductSpecificMin = 0x80,
};

// ---- common reply head ----

// What every reply carries at these offsets.
inline constexpr size_t kMpi2ReplyMsgLength = 2;
// The same byte as in requests, so a raw reply can be matched to its request, and its struct
// chosen, before anything else is interpreted.
inline constexpr size_t kMpi2ReplyFunction = 3;
// A reader needs at least 16 bytes before using this offset, and 20 for the log word. The bytes 45
// 80 found here form 0x8045, still to be masked with kMpi2IocStatusMask.
inline constexpr size_t kMpi2ReplyIocStatus = 14;
inline constexpr size_t kMpi2ReplyIocLogInfo = 16;

#pragma pack(pop)

#endif
