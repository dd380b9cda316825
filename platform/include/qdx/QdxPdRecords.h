/*
 * Physical-drive records: the 512-byte drive information VZ_PD_INFO
 * (0x02020000), the secondary information (0x02020100), the drive list
 * QdxPdList (0x02010000), the drive states, the progress record
 * (0x02060000), the spin-up list and the allowed-operations bits.
 */
#ifndef QDX_PD_RECORDS_H
#define QDX_PD_RECORDS_H

#include <cstddef>
#include <cstdint>

// Firmware drive states.
enum QdxPdState : uint16_t {
  kQdxPdUnconfiguredGood = 0x00,
  kQdxPdUnconfiguredBad = 0x01,
  kQdxPdHotSpare = 0x02,
  kQdxPdOffline = 0x10,
  kQdxPdFailed = 0x11,
  kQdxPdRebuild = 0x14,
  kQdxPdOnline = 0x18,
  kQdxPdCopyback = 0x20,
  kQdxPdJbod = 0x40,
  kQdxPdUnconfiguredShielded = 0x80,
  kQdxPdHotSpareShielded = 0x82,
  kQdxPdConfiguredShielded = 0x90,
};

#pragma pack(push, 1)

struct VZ_PD_INFO {
  uint16_t deviceId;                  // 0
  uint16_t sequenceNumber;            // 2
  uint8_t inquiryData[96];            // 4: standard INQUIRY data
  uint8_t deviceIdentification[64];   // 100: VPD page 0x83, bytes 0-63
  uint8_t notSupported;               // 164
  uint8_t scsiDeviceType;             // 165
  uint8_t connectedPorts;             // 166
  uint8_t deviceSpeed;                // 167
  uint32_t mediaErrorCount;           // 168
  uint32_t otherErrorCount;           // 172
  uint32_t predictiveFailureCount;    // 176
  uint32_t lastPredictiveFailureSeq;  // 180
  uint16_t firmwareState;             // 184: QdxPdState
  uint8_t transportReady;             // 186
  uint8_t linkSpeed;                  // 187
  uint8_t ddfFlags;                   // 188: bit 1 member, 2 global spare, 3 dedicated spare, 4 foreign
  uint8_t ddfInterface;               // 189: bits 4-7 interface
  uint8_t reserved190[2];             // 190
  uint8_t pathCount;                  // 192
  uint8_t pathFlags;                  // 193: bits 0-3 path broken, bit 7 wide port
  uint8_t connectorIndex[2];          // 194
  uint8_t portNumber[2];              // 196
  uint8_t reserved198[2];             // 198
  uint64_t sasAddress[2];             // 200
  uint8_t reserved216[16];            // 216
  uint64_t rawSize;                   // 232, blocks
  uint64_t nonCoercedSize;            // 240
  uint64_t coercedSize;               // 248
  uint16_t enclosureDeviceId;         // 256: 0xFFFF none; own id for an enclosure
  uint8_t enclosureIndex;             // 258
  uint8_t slotNumber;                 // 259
  uint8_t progressArea[34];           // 260: bit 0 of byte 260 rebuild running
  uint8_t deviceIdentificationExt[64];  // 294: VPD page 0x83, bytes 64-127
  uint8_t powerState;                 // 358: 0 spun up
  uint8_t enclosurePosition;          // 359
  uint32_t allowedOps;                // 360
  uint16_t partnerDeviceId;           // 364
  uint16_t linkedEnclosureDeviceId;   // 366
  uint8_t securityFlags;              // 368
  uint8_t reserved369;                // 369
  uint8_t mediaType;                  // 370: 0 HDD, 1 SSD, 2 flash accelerator
  uint8_t notCertified;               // 371
  char bridgeVendor[8];               // 372
  char bridgeProduct[16];             // 380
  char bridgeRevision[4];             // 396
  uint8_t bridgePresent;              // 400
  uint8_t interfaceType;              // 401: 1 SCSI, 2 SAS, 3 SATA, 4 FC, 5 PCIe
  uint8_t temperature;                // 402
  uint8_t physicalSectorExponent;     // 403
  uint16_t userDataBlockSize;         // 404: 0 means 512
  uint8_t reserved406[2];             // 406
  uint8_t properties;                 // 408
  uint8_t properties2;                // 409
  uint8_t properties3;                // 410
  uint8_t reserved411;                // 411
  uint8_t shieldDiagTime[8];          // 412
  uint8_t shieldCounter;              // 420
  uint8_t otherLinkSpeed;             // 421
  uint8_t reserved422[2];             // 422
  uint32_t bbmErrors;                 // 424
  uint8_t reserved428[84];            // 428
};
using QdxPdInfo = VZ_PD_INFO;

// Secondary drive information (0x02020100).
struct QdxPdSecondaryInfo {
  uint8_t reserved0[8];               // 0
  uint8_t flashType;                  // 8
  uint8_t tempWarningThreshold;       // 9
  uint8_t tempCriticalThreshold;      // 10
  uint8_t wearCurve;                  // 11
  uint8_t lifeLeft;                   // 12
  uint8_t lifeLeftWarning;            // 13
  uint8_t lifeLeftError;              // 14
  uint8_t lifeLeftFraction;           // 15
  uint8_t ssdFlags;                   // 16
  uint8_t reserved17[15];
};

// One entry of the drive list.
struct QdxPdAddress {
  uint16_t deviceId;                  // 0
  uint16_t enclosureDeviceId;         // 2: 0xFFFF none
  uint8_t enclosureIndex;             // 4
  uint8_t slotNumber;                 // 5
  uint8_t scsiDeviceType;             // 6
  uint8_t connectedPorts;             // 7
  uint64_t sasAddress[2];             // 8
};

// Progress of the operations running on a drive (0x02060000; 32 bytes).
// Bits of `active` and `paused`: 0 rebuild, 1 patrol read, 2 clear,
// 3 copyback, 4 erase. Progress values run 0..0xFFFF. The seconds after a
// progress value follow the rule of QdxProgressValue (QdxLdRecords.h): the
// time the last 1 % took on a controller with point-in-time progress, else
// the time since the operation started.
struct QdxPdProgress {
  uint8_t active;                     // 0
  uint8_t reserved1[3];               // 1
  uint16_t rebuildProgress;           // 4: rebuild or copyback
  uint16_t rebuildSeconds;            // 6
  uint16_t patrolProgress;            // 8
  uint16_t patrolSeconds;             // 10
  uint16_t clearProgress;             // 12: clear or erase
  uint16_t clearSeconds;              // 14
  uint8_t paused;                     // 16
  uint8_t reserved17[15];             // 17
};

// Drive list of 0x020D0200 (spin up for configuration) and 0x020D0100.
struct QdxSpinUpList {
  uint32_t size;                      // 0: 10 + 2 x count
  uint32_t count;                     // 4
  uint16_t reserved8;                 // 8
  uint16_t deviceId[1];               // 10
};

// Drive list header; `count` QdxPdAddress entries follow (at most 256).
struct QdxPdList {
  uint32_t size;                      // 0: size of the whole answer
  uint32_t count;                     // 4
  QdxPdAddress addr[1];               // 8
};

#pragma pack(pop)

// Bits of QdxPdProgress.active / paused.
inline constexpr uint8_t kQdxPdOpRebuild = 0x01;
inline constexpr uint8_t kQdxPdOpPatrolRead = 0x02;
inline constexpr uint8_t kQdxPdOpClear = 0x04;
inline constexpr uint8_t kQdxPdOpCopyback = 0x08;
inline constexpr uint8_t kQdxPdOpErase = 0x10;

// Allowed-operations word of 0x020A0000.
enum QdxPdAllowedOpBits : uint32_t {
  kQdxPdAllowOnline = 1u << 0,
  kQdxPdAllowOffline = 1u << 1,
  kQdxPdAllowFailed = 1u << 2,
  kQdxPdAllowBad = 1u << 3,
  kQdxPdAllowGood = 1u << 4,
  kQdxPdAllowMakeSpare = 1u << 5,
  kQdxPdAllowRemoveSpare = 1u << 6,
  kQdxPdAllowReplaceMissing = 1u << 7,
  kQdxPdAllowMarkMissing = 1u << 8,
  kQdxPdAllowStartRebuild = 1u << 9,
  kQdxPdAllowStopRebuild = 1u << 10,
  kQdxPdAllowLocate = 1u << 11,
  kQdxPdAllowClear = 1u << 12,
  kQdxPdForeignImportRefused = 1u << 13,
  kQdxPdMicrocodeBlocked = 1u << 16,
  kQdxPdAllowStartErase = 1u << 24,
  kQdxPdAllowStopErase = 1u << 25,
  kQdxPdSsdHealthAvailable = 1u << 26,
};

// Allowed-operations word inside VZ_PD_INFO (offset 360).
enum QdxPdInfoAllowedOpBits : uint32_t {
  kQdxPdInfoAllowStartCopyback = 1u << 14,
  kQdxPdInfoAllowStopCopyback = 1u << 15,
  kQdxPdInfoEraseNeedsForce = 1u << 17,
  kQdxPdInfoAllowMakeJbod = 1u << 18,
  kQdxPdInfoAllowSuspendRebuild = 1u << 20,
  kQdxPdInfoAllowResumeRebuild = 1u << 21,
  kQdxPdInfoAllowSuspendCopyback = 1u << 22,
  kQdxPdInfoAllowResumeCopyback = 1u << 23,
  kQdxPdInfoAllowSecureJbod = 1u << 28,
};

// securityFlags of VZ_PD_INFO (offset 368).
inline constexpr uint8_t kQdxPdSecFdeCapable = 0x01;
inline constexpr uint8_t kQdxPdSecFdeEnabled = 0x02;
inline constexpr uint8_t kQdxPdSecSecured = 0x04;
inline constexpr uint8_t kQdxPdSecLocked = 0x08;
// Secured by another controller's lock key (a foreign drive).
inline constexpr uint8_t kQdxPdSecForeignKey = 0x10;

inline constexpr uint32_t kQdxMaxPds = 256;
inline constexpr uint32_t kQdxPdListMaxSize = 8 + kQdxMaxPds * 24;  // 6152

static_assert(sizeof(VZ_PD_INFO) == 512);
static_assert(offsetof(VZ_PD_INFO, inquiryData) == 4);
static_assert(offsetof(VZ_PD_INFO, deviceIdentification) == 100);
static_assert(offsetof(VZ_PD_INFO, notSupported) == 164);
static_assert(offsetof(VZ_PD_INFO, scsiDeviceType) == 165);
static_assert(offsetof(VZ_PD_INFO, mediaErrorCount) == 168);
static_assert(offsetof(VZ_PD_INFO, lastPredictiveFailureSeq) == 180);
static_assert(offsetof(VZ_PD_INFO, firmwareState) == 184);
static_assert(offsetof(VZ_PD_INFO, ddfFlags) == 188);
static_assert(offsetof(VZ_PD_INFO, ddfInterface) == 189);
static_assert(offsetof(VZ_PD_INFO, pathCount) == 192);
static_assert(offsetof(VZ_PD_INFO, connectorIndex) == 194);
static_assert(offsetof(VZ_PD_INFO, portNumber) == 196);
static_assert(offsetof(VZ_PD_INFO, sasAddress) == 200);
static_assert(offsetof(VZ_PD_INFO, rawSize) == 232);
static_assert(offsetof(VZ_PD_INFO, coercedSize) == 248);
static_assert(offsetof(VZ_PD_INFO, enclosureDeviceId) == 256);
static_assert(offsetof(VZ_PD_INFO, slotNumber) == 259);
static_assert(offsetof(VZ_PD_INFO, progressArea) == 260);
static_assert(offsetof(VZ_PD_INFO, deviceIdentificationExt) == 294);
static_assert(offsetof(VZ_PD_INFO, powerState) == 358);
static_assert(offsetof(VZ_PD_INFO, allowedOps) == 360);
static_assert(offsetof(VZ_PD_INFO, partnerDeviceId) == 364);
static_assert(offsetof(VZ_PD_INFO, securityFlags) == 368);
static_assert(offsetof(VZ_PD_INFO, mediaType) == 370);
static_assert(offsetof(VZ_PD_INFO, bridgeVendor) == 372);
static_assert(offsetof(VZ_PD_INFO, bridgeRevision) == 396);
static_assert(offsetof(VZ_PD_INFO, interfaceType) == 401);
static_assert(offsetof(VZ_PD_INFO, userDataBlockSize) == 404);
static_assert(offsetof(VZ_PD_INFO, properties) == 408);
static_assert(offsetof(VZ_PD_INFO, shieldDiagTime) == 412);
static_assert(offsetof(VZ_PD_INFO, otherLinkSpeed) == 421);
static_assert(offsetof(VZ_PD_INFO, bbmErrors) == 424);
static_assert(sizeof(QdxPdSecondaryInfo) == 32);
static_assert(offsetof(QdxPdSecondaryInfo, lifeLeft) == 12);
static_assert(offsetof(QdxPdSecondaryInfo, ssdFlags) == 16);
static_assert(sizeof(QdxPdProgress) == 32);
static_assert(offsetof(QdxPdProgress, rebuildProgress) == 4);
static_assert(offsetof(QdxPdProgress, rebuildSeconds) == 6);
static_assert(offsetof(QdxPdProgress, patrolProgress) == 8);
static_assert(offsetof(QdxPdProgress, clearProgress) == 12);
static_assert(offsetof(QdxPdProgress, clearSeconds) == 14);
static_assert(offsetof(QdxPdProgress, paused) == 16);
static_assert(offsetof(QdxSpinUpList, deviceId) == 10);
static_assert(sizeof(QdxPdAddress) == 24);
static_assert(offsetof(QdxPdAddress, scsiDeviceType) == 6);
static_assert(offsetof(QdxPdAddress, sasAddress) == 8);
static_assert(offsetof(QdxPdList, addr) == 8);

#endif
