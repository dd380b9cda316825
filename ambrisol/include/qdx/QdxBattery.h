/*
 * Battery (cache-protection module) records: status 0x05010000, capacity
 * 0x05020000, design 0x05030000, properties 0x05050100 / 0x05050200.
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
  uint8_t reserved12[52];       // 12
};

struct QdxBbuCapacityInfo {
  uint16_t relativeStateOfCharge;   // 0, %
  uint16_t absoluteStateOfCharge;   // 2, %
  uint16_t remainingCapacity;       // 4, mAh
  uint16_t fullChargeCapacity;      // 6, mAh
  uint16_t reserved8;               // 8
  uint16_t word10;                  // 10
  uint16_t reserved12;              // 12
  uint16_t cycleCount;              // 14
  uint8_t reserved16[32];           // 16
};

struct QdxBbuDesignInfo {
  uint8_t reserved0[14];        // 0
  char manufacturerName[12];    // 14
  char deviceName[22];          // 26
  uint8_t appData;              // 48
  uint8_t reserved49[15];       // 49
};

struct QdxBbuProperties {
  uint32_t autoLearnPeriod;     // 0, seconds
  uint32_t nextLearnTime;       // 4, seconds since 2000-01-01
  uint8_t learnDelayInterval;   // 8, hours
  uint8_t autoLearnMode;        // 9
  uint8_t reserved10[22];       // 10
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
