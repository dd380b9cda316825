// Records every layer of the management library shares: object addresses
// and their lists, the last-error record, generation codes, API error
// codes and the contexts passed down the layers.
#ifndef OMBRIX_MGMT_CORE_CML_TYPES_H
#define OMBRIX_MGMT_CORE_CML_TYPES_H

#include <cstddef>
#include <cstdint>

// The 8-byte address of one object (controller, unit, port, enclosure,
// element, parity record, LUN, phy). Bytes an address type does not use
// are 0xFF.
struct CmlAddress {
  uint8_t b[8];
};
static_assert(sizeof(CmlAddress) == 8);

// Address types (byte 0).
enum : uint8_t {
  kCmlAddrController = 1,
  kCmlAddrUnit = 2,
  kCmlAddrPort = 3,
  kCmlAddrEnclosure = 4,
  kCmlAddrFan = 5,
  kCmlAddrPowerSupply = 6,
  kCmlAddrDoor = 7,
  kCmlAddrAlarm = 8,
  kCmlAddrSlot = 9,
  kCmlAddrParity = 11,
  kCmlAddrLun = 12,
  kCmlAddrTempSensor = 13,
  kCmlAddrPhy = 14,
};

struct CmlAddressList16 {
  CmlAddress entry[16];
  uint32_t count;
};
static_assert(sizeof(CmlAddressList16) == 132);
static_assert(offsetof(CmlAddressList16, count) == 128);

struct CmlAddressList32 {
  CmlAddress entry[32];
  uint32_t count;
};
static_assert(sizeof(CmlAddressList32) == 260);
static_assert(offsetof(CmlAddressList32, count) == 256);

struct CmlAddressList128 {
  CmlAddress entry[128];
  uint32_t count;
};
static_assert(sizeof(CmlAddressList128) == 1028);
static_assert(offsetof(CmlAddressList128, count) == 1024);

// Source flags of the last-error record.
enum : uint32_t {
  kCmlErrApi = 0x1,
  kCmlErrOs = 0x2,
  kCmlErrDriver = 0x4,
  kCmlErrFirmware = 0x8,
  kCmlErrArvo = 0x10000,        // the driver or firmware error is the older family's
  kCmlErrBeskChannel = 0x20000, // it came through the Besk family's driver channel
  kCmlErrLeftSet = 0x40000,     // a part of the change the call made could not be (or cannot be) set back
};

// The last-error record; callers read the text at offset 152.
struct CmlErrorRecord {
  uint32_t flags;
  uint32_t apiCode;
  uint32_t osErrno;
  uint32_t driverStatus;
  uint32_t firmwareCode;
  char firmwareText[128];
  uint32_t textLength;
  char text[1024];
};
static_assert(sizeof(CmlErrorRecord) == 1176);
static_assert(offsetof(CmlErrorRecord, firmwareText) == 20);
static_assert(offsetof(CmlErrorRecord, textLength) == 148);
static_assert(offsetof(CmlErrorRecord, text) == 152);

// What a rescan could not do and went on past.
enum : uint32_t {
  kCmlRescanScan = 1,        // the scan of the present drives (the controller)
  kCmlRescanUnitRead = 2,    // a unit's status flags or drives (the unit)
  kCmlRescanUnitDrop = 3,    // a unit's drop (the unit)
  kCmlRescanDriveRemove = 4, // the removal of a dropped unit's drive (the drive)
  kCmlRescanPortRead = 5,    // a port's status, its drive's flags or unit (the port)
  kCmlRescanDriveAdd = 6,    // the adding of a port's new drive (the port)
  kCmlRescanImport = 7,      // the units of the new drives taken in (the controller)
  kCmlRescanNewUnits = 8,    // the drives of the units found (the controller)
  kCmlRescanLists = 9,       // the controller's unit or port list (the controller); the rescan ends
};

// One failure a rescan went on past: its object, what it was, and the
// last-error record it left.
struct CmlRescanFailure {
  CmlAddress object;
  uint32_t what;
  CmlErrorRecord record;
};
static_assert(sizeof(CmlRescanFailure) == 1188);
static_assert(offsetof(CmlRescanFailure, what) == 8);
static_assert(offsetof(CmlRescanFailure, record) == 12);

// Every failure of a rescan in the order met: at most one a unit, one a
// port and one a drive removal a port, and three of the controller's.
// `missed` counts those past the room (none on a controller of 128 units
// and 128 ports).
constexpr uint32_t kCmlRescanFailureRoom = 3 * 128 + 3;
struct CmlRescanFailures {
  uint32_t count;
  uint32_t missed;
  CmlRescanFailure failure[kCmlRescanFailureRoom];
};
static_assert(offsetof(CmlRescanFailures, failure) == 8);
static_assert(sizeof(CmlRescanFailures) == 8 + kCmlRescanFailureRoom * sizeof(CmlRescanFailure));

// Generation codes (-1: none known).
enum : int32_t {
  kCmlGenArvo = 3,
  kCmlGen4 = 4,
  kCmlGen6 = 6,
  kCmlGen7 = 7,
  kCmlGen8 = 8,
  kCmlGen9 = 9,
  kCmlGen10 = 10,
};

// API error codes (message source 11) the library records.
enum : uint32_t {
  kCmlApiNoController = 1,
  kCmlApiNotSupported = 2,
  kCmlApiNoMemory = 7,
  kCmlApiBadController = 8,
  kCmlApiBadUnit = 9,
  kCmlApiBadDrive = 10,
  kCmlApiBadPort = 11,
  kCmlApiDriverNotLoaded = 12,
  kCmlApiPercentFailed = 17,
  kCmlApiNotifyOs = 21,
  kCmlApiCapacityFailed = 22,
  kCmlApiUnitIdFailed = 34,
  kCmlApiBadTaskRate = 45,
  kCmlApiPercentConfig = 55,
  kCmlApiBadSpinups = 57,
  kCmlApiBadStagger = 58,
  kCmlApiBadStripeConfig = 60,
  kCmlApiPortEmpty = 62,
  kCmlApiNoUnit = 63,
  kCmlApiRemoveNode = 69,
  kCmlApiAddNode = 70,
  kCmlApiInitInfoFailed = 76,
  kCmlApiInitInfoConfig = 77,
  kCmlApiTaskInfoFailed = 78,
  kCmlApiTaskInfoConfig = 79,
  kCmlApiEccConfig = 82,
  kCmlApiBadImageSize = 102,
  kCmlApiBadEnclosure = 92,
  kCmlApiBadFan = 93,
  kCmlApiBadDoor = 94,
  kCmlApiBadAlarm = 95,
  kCmlApiBadSlot = 96,
  kCmlApiNoLuns = 107,
  kCmlApiBadLun = 108,
  kCmlApiBadTempSensor = 110,
  kCmlApiNotRebuilding = 112,
  kCmlApiUnitNotFound = 114,
  kCmlApiBadPowerSupply = 117,
  kCmlApiBadArgument = 122,
  kCmlApiBadCaptureSize = 129,
};

// API error codes of the enclosure support.
enum : uint32_t {
  kCmlApiFanMissing = 97,
  kCmlApiDoorMissing = 98,
  kCmlApiAlarmMissing = 99,
  kCmlApiSlotMissing = 100,
  kCmlApiPortNotInSlot = 101,
  kCmlApiBadMagic = 103,
  kCmlApiTempSensorMissing = 111,
  kCmlApiBufferTooSmall = 116,
  kCmlApiPowerSupplyMissing = 118,
  kCmlApiBadElement = 119,
  kCmlApiBadPhy = 120,
  kCmlApiInvalidTemperature = 121,
  kCmlApiScsiNotSupported = 123,
  kCmlApiTempStatusUnknown = 125,
  kCmlApiWrongPage = 126,
  kCmlApiNoElement = 127,
  kCmlApiNoEnclosure = 130,
  kCmlApiToneNotSupported = 132,
};

// The API context carries no data; it marks calls that come through the
// public operations.
struct CmlApiContext {};

// The library's own byte copy and fill.
void CmlCopyBytes(void *destination, const void *source, size_t count);
void CmlFillBytes(void *destination, uint8_t value, size_t count);

#endif
