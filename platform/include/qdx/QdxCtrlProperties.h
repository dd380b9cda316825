/*
 * VZ_CTLR_PROP: the 64-byte controller properties of opcodes 0x01020100
 * (read) and 0x01020200 (write). The controller information carries a copy
 * at its offset 1536.
 */
#ifndef QDX_CTRL_PROPERTIES_H
#define QDX_CTRL_PROPERTIES_H

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Fixes the 64-byte property record as packed fields at set offsets, so one buffer layout serves
// the read, the write and the copy inside QdxCtrlInfo. There 1536 + 64 = 1600 is where
// packageVersion starts, so a size change here would move every field behind the copy. Most
// settings own a byte or a 16-bit word in host byte order, while the on/off switches share five
// bytes. The constants after the struct are masks for those bytes, one group per byte. A mask
// carries no byte index, and 0x01 occurs in all five groups, so the caller must pair it with the
// right element.
struct VZ_CTLR_PROP {
  uint16_t seqNum;                   // 0
  uint16_t predFailPollInterval;     // 2, seconds
  uint16_t intrThrottleCount;        // 4
  uint16_t intrThrottleTimeUs;       // 6
  // The five rates in bytes 8 to 12 are percentages, but a byte holds up to 255, so the type
  // itself sets no limit at 100.
  uint8_t rebuildRate;               // 8, %
  uint8_t patrolReadRate;            // 9, %
  uint8_t bgiRate;                   // 10, %
  uint8_t ccRate;                    // 11, %
  uint8_t reconRate;                 // 12, %
  uint8_t cacheFlushInterval;        // 13, seconds
  uint8_t spinupDriveCount;          // 14
  uint8_t spinupDelay;               // 15, seconds
  uint8_t clusterEnable;             // 16
  // A code, not a size: 2 selects 1 GB.
  uint8_t coercionMode;              // 17: 0 none, 1 128 MB, 2 1 GB
  uint8_t alarmEnable;               // 18
  uint8_t disableAutoRebuild;        // 19
  uint8_t disableBatteryWarning;     // 20
  uint8_t eccBucketSize;             // 21
  uint16_t eccBucketLeakRate;        // 22, minutes
  uint8_t restoreHotSpareOnInsertion;  // 24
  uint8_t exposeEnclDevices;         // 25
  uint8_t maintainPdFailHistory;     // 26
  uint8_t disableHostReqReordering;  // 27
  uint8_t abortCcOnError;            // 28
  // Zero is the automatic mode, so a zero-filled record selects balancing.
  uint8_t loadBalanceMode;           // 29: 0 automatic, 1 none
  uint8_t disableAutoDetectBackplane;  // 30
  uint8_t byte31;                    // 31
  // Change one switch by read, mask and write back, since its neighbours share the byte. For
  // example, kQdxPropNcq is onOffProperties[0] & 0x10, bit 4 of byte 32.
  uint8_t onOffProperties[5];        // 32..36: bit switches, see below
  uint8_t reserved37;                // 37
  uint16_t spinDownTime;             // 38, minutes
  uint8_t ldPowerSavePolicy;         // 40
  uint8_t disableLdPsInterval;       // 41
  uint16_t disableLdPsTime;          // 42
  uint8_t spinUpEncDrvCnt;           // 44
  uint8_t spinUpEncDelay;            // 45
  uint8_t reserved46;                // 46
  uint8_t perfMode;                  // 47: bits 0-1
  // Four bytes at two per mode hold pairs for two modes, although the two bits of perfMode can
  // encode four values.
  uint8_t perfTunerValues[4];        // 48..51: two values per performance mode
  uint8_t reserved52[4];             // 52
  uint16_t hddThermalPollInterval;   // 56
  uint16_t ssdThermalPollInterval;   // 58
  uint8_t jbodWriteCache;            // 60
  // Example: 0x26 is type 2 (bits 0-1), action 1 (bit 2) and threshold 2 (bits 4-5).
  uint8_t pdDegradedDetection;       // 61: bits 0-1 type, bit 2 action, bits 4-5 threshold
  // Example: 0x07 has SR-IOV on and queue-depth mode (0x07 >> 1) & 0x0F = 3.
  uint8_t iovSettings;               // 62: bit 0 SR-IOV on, bits 1-4 the functions' queue-depth mode
  uint8_t reserved63;                // 63
};

#pragma pack(pop)

// Packing adds no padding, so a new field has to take its bytes from a reserved one.
static_assert(sizeof(VZ_CTLR_PROP) == 64);
static_assert(offsetof(VZ_CTLR_PROP, predFailPollInterval) == 2);
// The size check alone would miss fields that trade places; the offset checks catch this for the
// fields they name.
static_assert(offsetof(VZ_CTLR_PROP, rebuildRate) == 8);
static_assert(offsetof(VZ_CTLR_PROP, reconRate) == 12);
static_assert(offsetof(VZ_CTLR_PROP, coercionMode) == 17);
static_assert(offsetof(VZ_CTLR_PROP, alarmEnable) == 18);
static_assert(offsetof(VZ_CTLR_PROP, eccBucketLeakRate) == 22);
static_assert(offsetof(VZ_CTLR_PROP, disableAutoDetectBackplane) == 30);
static_assert(offsetof(VZ_CTLR_PROP, onOffProperties) == 32);
static_assert(offsetof(VZ_CTLR_PROP, spinDownTime) == 38);
static_assert(offsetof(VZ_CTLR_PROP, ldPowerSavePolicy) == 40);
static_assert(offsetof(VZ_CTLR_PROP, disableLdPsTime) == 42);
static_assert(offsetof(VZ_CTLR_PROP, spinUpEncDelay) == 45);
static_assert(offsetof(VZ_CTLR_PROP, perfMode) == 47);
static_assert(offsetof(VZ_CTLR_PROP, perfTunerValues) == 48);
static_assert(offsetof(VZ_CTLR_PROP, hddThermalPollInterval) == 56);
static_assert(offsetof(VZ_CTLR_PROP, ssdThermalPollInterval) == 58);
static_assert(offsetof(VZ_CTLR_PROP, jbodWriteCache) == 60);
static_assert(offsetof(VZ_CTLR_PROP, pdDegradedDetection) == 61);

// onOffProperties[0] (byte 32)
inline constexpr uint8_t kQdxPropCopyBackDisabled = 0x01;
inline constexpr uint8_t kQdxPropSmartCopyBack = 0x02;
inline constexpr uint8_t kQdxPropPrCorrectUnconfigured = 0x04;
inline constexpr uint8_t kQdxPropUseFdeOnly = 0x08;
inline constexpr uint8_t kQdxPropNcq = 0x10;
inline constexpr uint8_t kQdxPropSsdSmartCopyBack = 0x20;
inline constexpr uint8_t kQdxPropSsdPatrolRead = 0x40;
// With this bit all eight switches of byte 32 are taken.
inline constexpr uint8_t kQdxPropSpinDownUnconfigured = 0x80;
// onOffProperties[1] (byte 33)
inline constexpr uint8_t kQdxPropAutoEnhancedImport = 0x01;
// Bit 1 (0x02) has no name in this group.
inline constexpr uint8_t kQdxPropDisableOnlineCtrlReset = 0x04;
inline constexpr uint8_t kQdxPropBootWithPreservedCache = 0x08;
inline constexpr uint8_t kQdxPropDisableSpinDownHotSpares = 0x10;
// The same value as kQdxPropSsdSmartCopyBack in byte 32; only the index 1 tells them apart.
inline constexpr uint8_t kQdxPropJbod = 0x20;
inline constexpr uint8_t kQdxPropCacheBypass = 0x40;
inline constexpr uint8_t kQdxPropDriveActivityLocate = 0x80;
// onOffProperties[2] (byte 34)
inline constexpr uint8_t kQdxPropPreventEnablePi = 0x01;
inline constexpr uint8_t kQdxPropPreventPiImport = 0x02;
inline constexpr uint8_t kQdxPropGlobalSparesForEmergency = 0x04;
// Separate bits, so both spare sources can be on together: 0x04 | 0x08 = 0x0C.
inline constexpr uint8_t kQdxPropUnconfGoodForEmergency = 0x08;
inline constexpr uint8_t kQdxPropEmergencySparesForSmart = 0x10;
inline constexpr uint8_t kQdxPropForceSgpio = 0x20;
inline constexpr uint8_t kQdxPropConfigAutoBalance = 0x40;
inline constexpr uint8_t kQdxPropFailPdOnSmartError = 0x80;
// onOffProperties[3] (byte 35)
inline constexpr uint8_t kQdxPropFlushWriteVerify = 0x01;
inline constexpr uint8_t kQdxPropImmediateIo = 0x02;
// Bits 2 and 4 of byte 35 have no name here.
inline constexpr uint8_t kQdxPropMaxLdLimit = 0x08;
inline constexpr uint8_t kQdxPropSata3GLimit = 0x20;
inline constexpr uint8_t kQdxPropDriveActivityLed = 0x40;
inline constexpr uint8_t kQdxPropSesMonitoring = 0x80;
// onOffProperties[4] (byte 36)
inline constexpr uint8_t kQdxPropLargeIo = 0x01;
// Only bits 0 and 1 of byte 36 are named; a write-back should carry the other six over as read.
inline constexpr uint8_t kQdxPropLargeQueueDepth = 0x02;

#endif
