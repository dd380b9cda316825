/*
 * QdxCtrlInfo: the 2384-byte controller information of opcode 0x01010000
 * (identity, limits, counts, capability bits, a copy of the properties).
 */
#ifndef QDX_CTRL_INFO_H
#define QDX_CTRL_INFO_H

#include <cstddef>
#include <cstdint>

#include "qdx/QdxCtrlProperties.h"

#pragma pack(push, 1)

// One firmware image component of the controller information.
struct QdxImageComponent {
  char name[8];           // 0: "APP", "BIOS", "BTBL", "NVDT" ...
  char version[32];       // 8
  char buildDate[16];     // 40
  char buildTime[16];     // 56
};
static_assert(sizeof(QdxImageComponent) == 72);
static_assert(offsetof(QdxImageComponent, version) == 8);

struct QdxCtrlInfo {
  uint16_t pciVendorId;             // 0
  uint16_t pciDeviceId;             // 2
  uint16_t pciSubVendorId;          // 4
  uint16_t pciSubDeviceId;          // 6
  uint8_t reserved8[2];             // 8
  char chipRevision[2];             // 10
  uint8_t reserved12[20];           // 12
  uint8_t hostInterface;            // 32: host-interface bits
  uint8_t reserved33;               // 33
  uint8_t pcieLinkRate;             // 34
  uint8_t reserved35[4];            // 35
  uint8_t hostPortCount;            // 39
  uint64_t hostPortAddr[8];         // 40
  uint8_t deviceInterface;          // 104: device-interface bits
  uint8_t reserved105[6];           // 105
  uint8_t devicePortCount;          // 111
  uint64_t devicePortAddr[8];       // 112
  uint32_t imageCheckWord;          // 176: signature word of the running image
  uint32_t imageComponentCount;     // 180
  QdxImageComponent imageComponents[8];  // 184
  uint32_t pendingImageCount;       // 760: images flashed, active after the next restart
  QdxImageComponent pendingImages[8];    // 764
  uint8_t maxArms;                  // 1340: drives per span
  uint8_t maxSpans;                 // 1341
  uint8_t maxArrays;                // 1342
  uint8_t maxLds;                   // 1343
  char productName[80];             // 1344
  char serialNumber[32];            // 1424
  uint8_t hwPresent;                // 1456: bit 0 battery, 3 serial debugger, 6 TPM, 7 expander
  uint8_t hwPresent2;               // 1457: bit 2 ROC sensor, 3 ctrl sensor, 4 drive health, 6 CPLD
  uint8_t reserved1458[2];          // 1458
  uint32_t currentFwTime;           // 1460: seconds since 2000-01-01
  uint16_t maxConcurrentCmds;       // 1464
  uint16_t maxSgeCount;             // 1466
  uint32_t maxRequestSize;          // 1468, sectors
  uint16_t ldPresent;               // 1472
  uint16_t ldDegraded;              // 1474
  uint16_t ldOffline;               // 1476
  uint16_t pdPresent;               // 1478: devices
  uint16_t pdDiskPresent;           // 1480
  uint16_t pdDiskPredFailure;       // 1482
  uint16_t pdDiskFailed;            // 1484
  uint16_t nvramSizeKb;             // 1486
  uint16_t memorySizeMb;            // 1488
  uint16_t flashSizeMb;             // 1490
  uint16_t memCorrectableErrors;    // 1492
  uint16_t memUncorrectableErrors;  // 1494
  uint8_t maxControllerNodes;       // 1496: cluster permitted when non-zero
  uint8_t clusterActive;            // 1497
  uint16_t maxStripsPerIo;          // 1498
  uint8_t raidLevels[4];            // 1500: RAID levels offered, SSD-cache levels
  uint8_t adapterOperations[4];     // 1504
  uint8_t ldOperations[4];          // 1508
  uint8_t minStripSize;             // 1512
  uint8_t maxStripSize;             // 1513
  uint8_t reserved1514[2];          // 1514
  uint8_t pdOperations[4];          // 1516
  uint8_t pdMixSupport[4];          // 1520
  uint16_t eccBucketCount;          // 1524
  uint8_t reserved1526[2];          // 1526
  uint8_t status[2];                // 1528: security, safe-mode and maintenance status
  uint8_t reserved1530[2];          // 1530
  uint16_t fwForwardCompat;         // 1532
  uint16_t fwBackwardCompat;        // 1534
  VZ_CTLR_PROP properties;          // 1536
  char packageVersion[96];          // 1600
  uint32_t readStatus[48];          // 1696: the adapter libraries' reads, QdxCtrlInfoRead
  uint16_t raidLevelDriveCounts[10];  // 1888: RAID 0, 1, 5, 1E, 6, 10, 50, 60, PRL 11, RAID 10 (2nd)
  uint8_t reserved1908[12];         // 1908
  uint16_t maxPds;                  // 1920
  uint16_t limit1922;               // 1922
  uint16_t maxGlobalHotSpares;      // 1924
  uint16_t metadataSize;            // 1926
  uint8_t maxLdsPerArray;           // 1928: 0 means the extended limits are not filled
  uint8_t partitionsPerArray;       // 1929
  uint8_t securityKeyMode;          // 1930
  uint8_t reserved1931[5];          // 1931
  uint16_t maxSscSizeGb;            // 1936
  uint16_t currentSscSizeGb;        // 1938
  uint8_t reserved1940[14];         // 1940
  uint16_t currentFwCacheSizeMb;    // 1954
  uint8_t adapterOperations2[4];    // 1956
  uint8_t reserved1960[32];         // 1960
  uint8_t directSpinupCount;        // 1992: direct-attached drives spun up per minute
  uint8_t rocTemperature;           // 1993
  uint8_t ctrlTemperature;          // 1994
  uint8_t reserved1995;             // 1995
  uint16_t word1996;                // 1996
  uint8_t maxTransportableLds;      // 1998
  uint8_t reserved1999;             // 1999
  uint8_t peerStatus[2];            // 2000
  uint8_t reserved2002[2];          // 2002
  uint8_t domainId[16];             // 2004
  uint8_t reserved2020;             // 2020
  uint8_t vfMapFunctions;           // 2021: functions (PF and VFs) per virtual drive in the function map
  uint8_t reserved2022[2];          // 2022
  uint8_t adapterOperations3[4];    // 2024
  uint8_t reserved2028[4];          // 2028
  char cpldVersion[12];             // 2032
  uint8_t adapterOperations4[4];    // 2044
  uint8_t reserved2048[72];         // 2048
  uint8_t extendedCapabilities;     // 2120
  uint8_t reserved2121[263];        // 2121
};

#pragma pack(pop)

static_assert(sizeof(QdxCtrlInfo) == 2384);
static_assert(offsetof(QdxCtrlInfo, chipRevision) == 10);
static_assert(offsetof(QdxCtrlInfo, readStatus) == 1696);
static_assert(offsetof(QdxCtrlInfo, hostInterface) == 32);
static_assert(offsetof(QdxCtrlInfo, pcieLinkRate) == 34);
static_assert(offsetof(QdxCtrlInfo, hostPortCount) == 39);
static_assert(offsetof(QdxCtrlInfo, hostPortAddr) == 40);
static_assert(offsetof(QdxCtrlInfo, deviceInterface) == 104);
static_assert(offsetof(QdxCtrlInfo, devicePortCount) == 111);
static_assert(offsetof(QdxCtrlInfo, devicePortAddr) == 112);
static_assert(offsetof(QdxCtrlInfo, imageCheckWord) == 176);
static_assert(offsetof(QdxCtrlInfo, imageComponentCount) == 180);
static_assert(offsetof(QdxCtrlInfo, pendingImageCount) == 760);
static_assert(offsetof(QdxCtrlInfo, pendingImages) == 764);
static_assert(offsetof(QdxCtrlInfo, imageComponents) == 184);
static_assert(offsetof(QdxCtrlInfo, maxArms) == 1340);
static_assert(offsetof(QdxCtrlInfo, maxLds) == 1343);
static_assert(offsetof(QdxCtrlInfo, productName) == 1344);
static_assert(offsetof(QdxCtrlInfo, serialNumber) == 1424);
static_assert(offsetof(QdxCtrlInfo, hwPresent) == 1456);
static_assert(offsetof(QdxCtrlInfo, currentFwTime) == 1460);
static_assert(offsetof(QdxCtrlInfo, maxConcurrentCmds) == 1464);
static_assert(offsetof(QdxCtrlInfo, maxRequestSize) == 1468);
static_assert(offsetof(QdxCtrlInfo, ldPresent) == 1472);
static_assert(offsetof(QdxCtrlInfo, pdDiskPresent) == 1480);
static_assert(offsetof(QdxCtrlInfo, pdDiskFailed) == 1484);
static_assert(offsetof(QdxCtrlInfo, nvramSizeKb) == 1486);
static_assert(offsetof(QdxCtrlInfo, memUncorrectableErrors) == 1494);
static_assert(offsetof(QdxCtrlInfo, maxControllerNodes) == 1496);
static_assert(offsetof(QdxCtrlInfo, maxStripsPerIo) == 1498);
static_assert(offsetof(QdxCtrlInfo, raidLevels) == 1500);
static_assert(offsetof(QdxCtrlInfo, adapterOperations) == 1504);
static_assert(offsetof(QdxCtrlInfo, ldOperations) == 1508);
static_assert(offsetof(QdxCtrlInfo, minStripSize) == 1512);
static_assert(offsetof(QdxCtrlInfo, pdOperations) == 1516);
static_assert(offsetof(QdxCtrlInfo, pdMixSupport) == 1520);
static_assert(offsetof(QdxCtrlInfo, eccBucketCount) == 1524);
static_assert(offsetof(QdxCtrlInfo, status) == 1528);
static_assert(offsetof(QdxCtrlInfo, fwForwardCompat) == 1532);
static_assert(offsetof(QdxCtrlInfo, properties) == 1536);
static_assert(offsetof(QdxCtrlInfo, packageVersion) == 1600);
static_assert(offsetof(QdxCtrlInfo, raidLevelDriveCounts) == 1888);
static_assert(offsetof(QdxCtrlInfo, maxPds) == 1920);
static_assert(offsetof(QdxCtrlInfo, metadataSize) == 1926);
static_assert(offsetof(QdxCtrlInfo, maxLdsPerArray) == 1928);
static_assert(offsetof(QdxCtrlInfo, securityKeyMode) == 1930);
static_assert(offsetof(QdxCtrlInfo, maxSscSizeGb) == 1936);
static_assert(offsetof(QdxCtrlInfo, currentFwCacheSizeMb) == 1954);
static_assert(offsetof(QdxCtrlInfo, adapterOperations2) == 1956);
static_assert(offsetof(QdxCtrlInfo, directSpinupCount) == 1992);
static_assert(offsetof(QdxCtrlInfo, rocTemperature) == 1993);
static_assert(offsetof(QdxCtrlInfo, word1996) == 1996);
static_assert(offsetof(QdxCtrlInfo, maxTransportableLds) == 1998);
static_assert(offsetof(QdxCtrlInfo, peerStatus) == 2000);
static_assert(offsetof(QdxCtrlInfo, domainId) == 2004);
static_assert(offsetof(QdxCtrlInfo, vfMapFunctions) == 2021);
static_assert(offsetof(QdxCtrlInfo, adapterOperations3) == 2024);
static_assert(offsetof(QdxCtrlInfo, cpldVersion) == 2032);
static_assert(offsetof(QdxCtrlInfo, adapterOperations4) == 2044);
static_assert(offsetof(QdxCtrlInfo, extendedCapabilities) == 2120);

// Indexes into raidLevelDriveCounts (bits 0-3 minimum, bits 4-15 maximum).
enum QdxRaidLevelCountIndex : unsigned {
  kQdxCountRaid0 = 0, kQdxCountRaid1, kQdxCountRaid5, kQdxCountRaid1E, kQdxCountRaid6,
  kQdxCountRaid10, kQdxCountRaid50, kQdxCountRaid60, kQdxCountPrl11, kQdxCountRaid10Alt,
};

// hwPresent (byte 1456)
inline constexpr uint8_t kQdxHwBattery = 0x01;
inline constexpr uint8_t kQdxHwSerialDebugger = 0x08;
inline constexpr uint8_t kQdxHwTpm = 0x40;
inline constexpr uint8_t kQdxHwExpander = 0x80;
// hwPresent2 (byte 1457)
inline constexpr uint8_t kQdxHwRocSensor = 0x04;
inline constexpr uint8_t kQdxHwCtrlSensor = 0x08;
inline constexpr uint8_t kQdxHwDriveHealth = 0x10;
inline constexpr uint8_t kQdxHwCpld = 0x40;
// raidLevels[0] (byte 1500)
inline constexpr uint8_t kQdxRaid0 = 0x01, kQdxRaid1 = 0x02, kQdxRaid5 = 0x04, kQdxRaid1E = 0x08,
                         kQdxRaid6 = 0x10, kQdxRaid10 = 0x20, kQdxRaid50 = 0x40, kQdxRaid60 = 0x80;
// ldOperations[0] (byte 1508): bit 5 reconstruction supported
inline constexpr uint8_t kQdxLdOpReconstruction = 0x20;
// pdOperations[0] (byte 1516): denials
inline constexpr uint8_t kQdxPdOpDenyForceGoodBad = 0x10;
inline constexpr uint8_t kQdxPdOpDenyMissingReplace = 0x20;
// adapterOperations[2] (byte 1506): bit 6 allowed operations supported
inline constexpr uint8_t kQdxAdpOpAllowedOps = 0x40;
// adapterOperations3[0] (byte 2024): bits 0-1 personality, bit 5 256 virtual drives
inline constexpr uint8_t kQdxAdpOp3Support256Lds = 0x20;
// adapterOperations4[0] (byte 2044) bit 0 and extendedCapabilities (byte 2120) bit 0
// together: extended controller information (544-byte configuration arrays)
inline constexpr uint8_t kQdxAdpOp4CtrlInfoExtended = 0x01;
inline constexpr uint8_t kQdxExtCapCtrlInfoExtended = 0x01;
// status[0] (byte 1528): bit 1 drive-security key assigned
inline constexpr uint8_t kQdxStatusLockKeyAssigned = 0x02;
// adapterOperations[3] (byte 1507): bit 2 drive security supported
inline constexpr uint8_t kQdxAdpOpSecurity = 0x04;
// adapterOperations2[2] (byte 1958): bit 0 online firmware update
inline constexpr uint8_t kQdxAdpOp2OnlineFwUpdate = 0x01;

// The message-passing adapter libraries have no firmware that owns this
// record: they build it from many reads, and a read that fails leaves its
// fields empty. readStatus[read] is then that read's status (0: read), so
// that a reader never shows such a field as read. Firmware leaves the
// block zero.
enum QdxCtrlInfoRead : uint32_t {
  kQdxReadIocPage0,         // PCI ids, chip revision
  kQdxReadManPage0,         // product name
  kQdxReadManPage5,         // SAS address, serial number
  kQdxReadFirmwareVersion,  // the "APP" image component
  kQdxReadBiosVersions,     // the "BIOS" image component
  kQdxReadIoUnitPage0,      // the "NVDATA" image component
  kQdxReadPackageVersion,   // packageVersion
  kQdxReadIoUnitPage7,      // temperatures
  kQdxReadSasIoUnitPage1,   // drive-mix support
  kQdxReadManPage7,         // receptacles
  kQdxReadSasConnections,   // device ports (the adapter's PHYs, read at discovery)
  kQdxReadIocPage6,         // the RAID limits and counts, the RAID levels and the operations they allow
  kQdxReadRaidVolumePages,  // the volume counts by state and the failed members (RAID volume page 0 of each volume)
  kQdxReadManPage10,        // PI support and the expansion operations it allows
  kQdxReadCtrlProperties,   // the copy of the properties (manufacturing pages 4 and 10 read for them)
  kQdxCtrlInfoReads
};


#endif
