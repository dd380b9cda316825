/*
 * Battery (cache-protection module) records: status 0x05010000, capacity
 * 0x05020000, design 0x05030000, properties 0x05050100 / 0x05050200, the
 * battery mode list 0x05070100 and the module pages 0x05070200.
 */
#ifndef QDX_BATTERY_H
#define QDX_BATTERY_H

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct QdxBbuStatus {
  uint8_t batteryType;          // 0: 0 none
  uint8_t batteryType2;         // 1
  uint16_t voltageMv;           // 2
  uint16_t currentMa;           // 4
  uint16_t temperature;         // 6, degrees Celsius
  uint32_t fwStatus;            // 8: status flags
  uint8_t reserved12[20];       // 12
  // 32: by battery type. Types 1-5: u16 gas-gauge status, relative charge
  // (%), charger state, charger control (type 2: remaining capacity),
  // charging current (type 2: full charge capacity), absolute charge (%)
  // (type 2: u8 state of health good), max error (%). Type 6: u8 pack
  // energy low byte, u8 capacitance (%), u8 remaining reserve space, u8
  // pack energy high byte.
  uint8_t detail[14];           // 32
  uint8_t backupChargeHours;    // 46
  uint8_t reserved47[17];       // 47
};

struct QdxBbuCapacityInfo {
  uint16_t relativeStateOfCharge;   // 0, %
  uint16_t absoluteStateOfCharge;   // 2, %
  uint16_t remainingCapacity;       // 4, mAh
  uint16_t fullChargeCapacity;      // 6, mAh
  uint16_t runTimeToEmpty;          // 8, minutes (0xFFFF: not available)
  uint16_t word10;                  // 10: average time to empty, minutes
  uint16_t averageTimeToFull;       // 12, minutes
  uint16_t cycleCount;              // 14
  uint16_t maxError;                // 16, %
  uint16_t remainingCapacityAlarm;  // 18, mAh
  uint16_t remainingTimeAlarm;      // 20, minutes
  uint8_t reserved22[26];           // 22
};

struct QdxBbuDesignInfo {
  uint32_t mfgDate;             // 0: day bits 0-4, month 5-8, year 9-24
  uint16_t designCapacity;      // 4: mAh (module: joules)
  uint16_t designVoltage;       // 6: mV
  uint16_t specificationInfo;   // 8
  uint16_t serialNumber;        // 10
  uint16_t packStatConfig;      // 12
  char manufacturerName[12];    // 14
  char deviceName[8];           // 26
  char deviceChemistry[13];     // 34
  uint8_t batteryModeFlag;      // 47: battery modes supported
  uint8_t appData;              // 48: transparent learn cycles
  char moduleVersion[8];        // 49
  uint8_t applicationData;      // 57
  uint8_t reserved58[6];        // 58
};

struct QdxBbuProperties {
  uint32_t autoLearnPeriod;     // 0, seconds
  uint32_t nextLearnTime;       // 4, seconds since 2000-01-01
  uint8_t learnDelayInterval;   // 8, hours
  uint8_t autoLearnMode;        // 9: 0 enabled, 1 disabled, 2 warn via event
  uint8_t batteryMode;          // 10
  uint8_t reserved11[21];       // 11
};

// One entry of the battery mode list (u32 count, then the entries).
struct QdxBbuModeEntry {
  uint8_t mode;                 // 0
  uint8_t retentionHours;       // 1
  uint8_t serviceLife;          // 2: 3 balanced, 5 best, other moderate
  uint8_t reserved3;            // 3
  uint8_t flags;                // 4: bit 0 transparent learn
  uint8_t reserved5[3];         // 5
};

// A manufacturing page of the cache-protection module (page 1: the module,
// page 2: its energy pack).
struct QdxBbuModulePage {
  uint8_t reserved0[2];         // 0
  char pcbVersion[2];           // 2
  char batteryVersion[2];       // 4
  uint8_t serialNumber[2];      // 6
  uint16_t mfgDate;             // 8: day bits 0-4, month 5-8, years since 1980 9-15
  char pcbAssemblyNumber[11];   // 10
  char packAssemblyNumber[10];  // 21
  uint8_t reserved31[33];       // 31
};

#pragma pack(pop)

// fwStatus bits (byte 8 bit n is bit n, byte 9 bit n is bit 8 + n).
inline constexpr uint32_t kQdxBbuPackMissing = 1u << 0;
inline constexpr uint32_t kQdxBbuVoltageLow = 1u << 1;
inline constexpr uint32_t kQdxBbuTemperatureHigh = 1u << 2;
inline constexpr uint32_t kQdxBbuCharging = 1u << 4;
inline constexpr uint32_t kQdxBbuLearnRequested = 1u << 5;
inline constexpr uint32_t kQdxBbuLearnActive = 1u << 6;
inline constexpr uint32_t kQdxBbuLearnFailed = 1u << 7;
inline constexpr uint32_t kQdxBbuLearnTimeout = 1u << 8;
inline constexpr uint32_t kQdxBbuI2cErrors = 1u << 9;
inline constexpr uint32_t kQdxBbuReplacePack = 1u << 10;
inline constexpr uint32_t kQdxBbuCapacityLow = 1u << 11;
inline constexpr uint32_t kQdxBbuPeriodicLearnRequired = 1u << 12;
inline constexpr uint32_t kQdxBbuTransparentLearn = 1u << 13;

static_assert(sizeof(QdxBbuStatus) == 64);
static_assert(offsetof(QdxBbuStatus, detail) == 32);
static_assert(offsetof(QdxBbuStatus, backupChargeHours) == 46);
static_assert(offsetof(QdxBbuCapacityInfo, maxError) == 16);
static_assert(offsetof(QdxBbuCapacityInfo, remainingTimeAlarm) == 20);
static_assert(offsetof(QdxBbuDesignInfo, deviceChemistry) == 34);
static_assert(offsetof(QdxBbuDesignInfo, batteryModeFlag) == 47);
static_assert(offsetof(QdxBbuDesignInfo, moduleVersion) == 49);
static_assert(offsetof(QdxBbuDesignInfo, applicationData) == 57);
static_assert(offsetof(QdxBbuProperties, batteryMode) == 10);
static_assert(sizeof(QdxBbuModeEntry) == 8);
static_assert(offsetof(QdxBbuModeEntry, flags) == 4);
static_assert(sizeof(QdxBbuModulePage) == 64);
static_assert(offsetof(QdxBbuModulePage, mfgDate) == 8);
static_assert(offsetof(QdxBbuModulePage, pcbAssemblyNumber) == 10);
static_assert(offsetof(QdxBbuModulePage, packAssemblyNumber) == 21);
static_assert(offsetof(QdxBbuStatus, temperature) == 6);
static_assert(offsetof(QdxBbuStatus, fwStatus) == 8);
static_assert(sizeof(QdxBbuCapacityInfo) == 48);
static_assert(offsetof(QdxBbuCapacityInfo, fullChargeCapacity) == 6);
static_assert(offsetof(QdxBbuCapacityInfo, word10) == 10);
static_assert(offsetof(QdxBbuCapacityInfo, cycleCount) == 14);
static_assert(sizeof(QdxBbuDesignInfo) == 64);
static_assert(offsetof(QdxBbuDesignInfo, manufacturerName) == 14);
static_assert(offsetof(QdxBbuDesignInfo, deviceName) == 26);
static_assert(offsetof(QdxBbuDesignInfo, appData) == 48);
static_assert(sizeof(QdxBbuProperties) == 32);
static_assert(offsetof(QdxBbuProperties, nextLearnTime) == 4);
static_assert(offsetof(QdxBbuProperties, autoLearnMode) == 9);

#endif
