/*
 * Virtual-drive records: properties and parameters, the 256-byte
 * configuration entry QdxLdConfig, the 384-byte information QdxLdInfo
 * (0x03020000), the progress record (0x03080000) and the list QdxLdList
 * (0x03010000), the reconstruction request (0x03070100) and the
 * allowed-operations bits.
 */
#ifndef QDX_LD_RECORDS_H
#define QDX_LD_RECORDS_H

#include <cstddef>
#include <cstdint>

// Virtual-drive states (parameters byte 6).
enum QdxLdState : uint8_t {
  kQdxLdOffline = 0,
  kQdxLdPartiallyDegraded = 1,
  kQdxLdDegraded = 2,
  kQdxLdOptimal = 3,
};

#pragma pack(push, 1)

// Properties (0x03030000 read, 0x03040000 write; bytes 0-31 of the entry).
struct QdxVdProperties {
  uint8_t targetId;             // 0
  uint8_t reserved1;            // 1
  uint16_t sequenceNumber;      // 2
  char name[16];                // 4
  uint8_t defaultCachePolicy;   // 20: bit 0 WB, bits 2-3 read, bit 4 WB on bad BBU, bits 5-6 cached IO
  uint8_t accessPolicy;         // 21: 0 RW, 2 RO, 3 blocked, 14 transport ready, 15 hidden
  uint8_t diskCachePolicy;      // 22
  uint8_t currentCachePolicy;   // 23
  uint8_t noBackgroundInit;     // 24
  uint8_t hostAccess;           // 25
  uint8_t defaultPowerSaving;   // 26
  uint8_t currentPowerSaving;   // 27
  uint8_t cacheBypass;          // 28
  uint8_t reserved29[3];        // 29
};

// Parameters (bytes 32-63 of the entry).
struct QdxVdParameters {
  uint8_t primaryRaidLevel;     // 0
  uint8_t raidLevelQualifier;   // 1
  uint8_t secondaryRaidLevel;   // 2
  uint8_t stripSizeCode;        // 3
  uint8_t drivesPerSpan;        // 4
  uint8_t spanDepth;            // 5
  uint8_t state;                // 6: QdxLdState
  uint8_t initState;            // 7
  uint8_t isConsistent;         // 8
  uint8_t reserved9;            // 9
  uint8_t encryptionType;       // 10
  uint8_t preservedCachePresent;  // 11
  uint8_t badBlocksExist;       // 12
  uint8_t snapshotEnabled;      // 13
  uint8_t notReadyForOs;        // 14
  uint8_t ssdCacheType;         // 15
  uint8_t powerFlags;           // 16
  uint8_t piType;               // 17
  uint8_t blockedByCacheVd;     // 18
  uint8_t currentAccess;        // 19
  uint8_t typeFlags;            // 20
  uint8_t reserved21[11];       // 21
};

// One span of a virtual drive.
struct QdxSpan {
  uint64_t startBlock;          // 0, per drive
  uint64_t numBlocks;           // 8, per drive
  uint16_t arrayRef;            // 16
  uint8_t reserved18[6];
};

// Virtual-drive entry of the configuration (256 bytes).
struct QdxLdConfig {
  QdxVdProperties properties;   // 0
  QdxVdParameters parameters;   // 32
  QdxSpan spans[8];             // 64
};

// Progress of the background operations (0x03080000; 36 bytes).
// The seconds after a progress value mean, on a controller that reports
// point-in-time progress (controller information byte 1958 bit 5), the time
// the last 1 % took; on any other controller, the time since the operation
// started. The drive progress record (QdxPdProgress) uses the same rule.
struct QdxProgressValue {
  uint16_t progress;            // 0..0xFFFF for 0..100 %
  uint16_t seconds;
};
// An erase has no entry of its own: it reports in the consistency-check
// entry (a virtual drive never runs both at once).
struct QdxLdProgress {
  uint32_t activeOperations;    // 0: bit 0 CC, 1 BGI, 2 init, 3 reconstruction, 4 erase
  QdxProgressValue cc;          // 4: consistency check or erase
  QdxProgressValue bgi;         // 8
  QdxProgressValue init;        // 12
  QdxProgressValue recon;       // 16
  uint8_t reserved20[4];        // 20
  uint32_t pausedOperations;    // 24
  uint8_t reserved28[8];        // 28
};
using QdxVdProgress = QdxLdProgress;

// Virtual-drive information (0x03020000; 384 bytes).
struct QdxLdInfo {
  QdxLdConfig config;           // 0
  uint64_t sizeInBlocks;        // 256
  QdxLdProgress progress;       // 264
  uint8_t reserved300[3];       // 300
  uint8_t peerFlags;            // 303: bit 0 recovery virtual drive
  uint8_t vpd83[64];            // 304: VPD page 0x83 the drive presents (NAA id at 8..23)
  uint8_t reserved368[16];      // 368
};
using QdxVdInfo = QdxLdInfo;

// Virtual-drive list (0x03010000; 4104 bytes).
struct QdxLdListEntry {
  uint8_t targetId;             // 0
  uint8_t reserved1;            // 1
  uint16_t sequenceNumber;      // 2
  uint8_t state;                // 4
  uint8_t reserved5[3];         // 5
  uint64_t sizeInBlocks;        // 8
};
struct QdxLdList {
  uint32_t count;               // 0
  uint32_t reserved4;           // 4
  QdxLdListEntry ld[256];       // 8
};

// Target-id list header (0x03010100); one target-id byte per entry from 11.
struct QdxLdTargetIdList {
  uint32_t size;                // 0
  uint32_t count;               // 4
  uint8_t pad[3];               // 8
  uint8_t targetId[1];          // 11
};

// Reconstruction request (0x03070100 write, 0x03070200 read; 136 bytes).
struct QdxVdReconDrive {
  uint16_t deviceId;
  uint16_t sequenceNumber;
};
struct QdxVdReconRecord {
  uint32_t reference;           // 0: target id, 0, sequence number
  uint8_t mode;                 // 4: 1 drives added, 2 drives removed, 0 otherwise
  uint8_t newRaidLevel;         // 5
  uint8_t driveCount;           // 6
  uint8_t option;               // 7
  QdxVdReconDrive drives[32];   // 8
};

// Virtual-drive list with identifiers (0x03010200): header, then entries.
struct QdxLdIdentEntry {
  uint8_t targetId;             // 0
  uint8_t reserved1[3];         // 1
  uint8_t identifier[24];       // 4
  uint8_t reserved28[4];        // 28
};

#pragma pack(pop)

// Bits of QdxLdProgress.activeOperations / pausedOperations.
// Seconds an operation has run, from the entry of a progress record (virtual
// drive or drive): with point-in-time progress the entry's seconds are the
// time the last 1 % took, and the progress so far took that many per cent
// of it; otherwise they are the time since the start.
inline uint32_t qdxProgressElapsedSeconds(uint16_t progress, uint16_t seconds, bool pointInTime) {
  return pointInTime ? static_cast<uint32_t>(uint64_t{progress} * 100u * seconds / 65535u) : seconds;
}

inline constexpr uint32_t kQdxLdOpCc = 0x01;
inline constexpr uint32_t kQdxLdOpBgi = 0x02;
inline constexpr uint32_t kQdxLdOpInit = 0x04;
inline constexpr uint32_t kQdxLdOpRecon = 0x08;
inline constexpr uint32_t kQdxLdOpErase = 0x10;

// Allowed-operations word of one virtual drive (0x030B0000).
enum QdxLdAllowedOpBits : uint32_t {
  kQdxLdAllowInit = 1u << 0,
  kQdxLdAllowStopInit = 1u << 1,
  kQdxLdAllowCc = 1u << 2,
  kQdxLdAllowStopCc = 1u << 3,
  kQdxLdAllowExpansion = 1u << 4,
  kQdxLdAllowSecure = 1u << 6,
  kQdxLdAllowSsdCaching = 1u << 14,
  kQdxLdAllowJoinMirror = 1u << 16,
  kQdxLdAllowSuspendCcBgi = 1u << 17,
  kQdxLdAllowResumeCcBgi = 1u << 18,
  kQdxLdAllowSuspendRecon = 1u << 19,
  kQdxLdAllowResumeRecon = 1u << 20,
  kQdxLdAllowErase = 1u << 21,
  kQdxLdAllowStopErase = 1u << 22,
  kQdxLdFullInitRefused = 1u << 24,
  kQdxLdAllowHide = 1u << 29,
  kQdxLdAllowUnhide = 1u << 30,
};

inline constexpr uint32_t kQdxMaxLds = 256;

static_assert(sizeof(QdxVdProperties) == 32);
static_assert(offsetof(QdxVdProperties, sequenceNumber) == 2);
static_assert(offsetof(QdxVdProperties, name) == 4);
static_assert(offsetof(QdxVdProperties, defaultCachePolicy) == 20);
static_assert(offsetof(QdxVdProperties, accessPolicy) == 21);
static_assert(offsetof(QdxVdProperties, currentCachePolicy) == 23);
static_assert(offsetof(QdxVdProperties, cacheBypass) == 28);
static_assert(sizeof(QdxVdParameters) == 32);
static_assert(offsetof(QdxVdParameters, stripSizeCode) == 3);
static_assert(offsetof(QdxVdParameters, spanDepth) == 5);
static_assert(offsetof(QdxVdParameters, state) == 6);
static_assert(offsetof(QdxVdParameters, encryptionType) == 10);
static_assert(offsetof(QdxVdParameters, ssdCacheType) == 15);
static_assert(offsetof(QdxVdParameters, piType) == 17);
static_assert(offsetof(QdxVdParameters, currentAccess) == 19);
static_assert(sizeof(QdxSpan) == 24);
static_assert(offsetof(QdxSpan, arrayRef) == 16);
static_assert(sizeof(QdxLdConfig) == 256);
static_assert(offsetof(QdxLdConfig, parameters) == 32);
static_assert(offsetof(QdxLdConfig, spans) == 64);
static_assert(sizeof(QdxLdProgress) == 36);
static_assert(offsetof(QdxLdProgress, cc) == 4);
static_assert(offsetof(QdxLdProgress, bgi) == 8);
static_assert(offsetof(QdxLdProgress, init) == 12);
static_assert(offsetof(QdxLdProgress, recon) == 16);
static_assert(offsetof(QdxLdProgress, pausedOperations) == 24);
static_assert(sizeof(QdxLdInfo) == 384);
static_assert(offsetof(QdxLdInfo, sizeInBlocks) == 256);
static_assert(offsetof(QdxLdInfo, progress) == 264);
static_assert(offsetof(QdxLdInfo, peerFlags) == 303);
static_assert(offsetof(QdxLdInfo, vpd83) == 304);
static_assert(sizeof(QdxLdListEntry) == 16);
static_assert(offsetof(QdxLdListEntry, state) == 4);
static_assert(offsetof(QdxLdListEntry, sizeInBlocks) == 8);
static_assert(sizeof(QdxLdList) == 4104);
static_assert(offsetof(QdxLdTargetIdList, targetId) == 11);
static_assert(sizeof(QdxVdReconRecord) == 136);
static_assert(offsetof(QdxVdReconRecord, mode) == 4);
static_assert(offsetof(QdxVdReconRecord, driveCount) == 6);
static_assert(offsetof(QdxVdReconRecord, drives) == 8);
static_assert(sizeof(QdxLdIdentEntry) == 32);
static_assert(offsetof(QdxLdIdentEntry, identifier) == 4);

#endif
