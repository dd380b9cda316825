/*
 * Patrol-read and consistency-check schedule records, in their standard and
 * compact (256-virtual-drive) forms, and their status records.
 * Times are seconds since 1 January 2000, local time.
 */
#ifndef QDX_SCHEDULES_H
#define QDX_SCHEDULES_H

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Patrol-read properties, standard form (0x01070200 / 0x01070300).
struct QdxPrProperties {
  uint8_t mode;                 // 0: 0 automatic, 1 manual, 2 disabled
  uint8_t maxConcurrentPds;     // 1
  uint8_t ssdMode;              // 2
  uint8_t reserved3[193];       // 3
  uint32_t nextStartTime;       // 196
  uint32_t execDelay;           // 200: reoccurrence, seconds
  uint8_t reserved204[4];       // 204
};

// Patrol-read properties, compact form (mailbox byte 0 = 1).
struct QdxPrPropertiesCompact {
  uint8_t mode;                 // 0
  uint8_t maxConcurrentPds;     // 1
  uint8_t ssdMode;              // 2
  uint8_t reserved3[101];       // 3
  uint32_t nextStartTime;       // 104
  uint32_t execDelay;           // 108
  uint8_t reserved112[8];       // 112
};

// Patrol-read status (0x01070100).
struct QdxPrStatus {
  uint32_t numIterations;       // 0
  uint8_t state;                // 4: 2 active
  uint8_t numPdsDone;           // 5
  uint8_t reserved6[10];
};

// Consistency-check schedule, standard form (0x01140200 / 0x01140300).
struct QdxCcSchedule {
  uint8_t mode;                 // 0: 0 off, 1 sequential, 2 concurrent
  uint8_t concurrentLds;        // 1
  uint8_t reserved2;            // 2
  uint8_t excludedCount;        // 3
  uint16_t excludedLds[64];     // 4
  uint8_t reserved132[20];      // 132
  uint32_t startTime;           // 152
  uint32_t execDelay;           // 156: 0xFFFFFFFF none
  uint8_t reserved160[8];       // 160
};

// Consistency-check schedule, compact form (mailbox byte 0 = 1).
struct QdxCcScheduleCompact {
  uint8_t mode;                 // 0
  uint8_t concurrentLds;        // 1
  uint8_t reserved2;            // 2
  uint8_t excludedCount;        // 3
  uint8_t reserved4[4];         // 4
  uint8_t excludedMap[32];      // 8: bit i%8 of byte i/8 excludes target id i
  uint8_t reserved40[64];       // 40
  uint32_t startTime;           // 104
  uint32_t execDelay;           // 108
  uint8_t reserved112[8];       // 112
};

// Consistency-check schedule status (0x01140100).
struct QdxCcStatus {
  uint32_t numIterations;       // 0
  uint8_t state;                // 4
  uint8_t numLdsDone;           // 5
  uint8_t reserved6[10];
};

#pragma pack(pop)

static_assert(sizeof(QdxPrProperties) == 208);
static_assert(offsetof(QdxPrProperties, nextStartTime) == 196);
static_assert(offsetof(QdxPrProperties, execDelay) == 200);
static_assert(sizeof(QdxPrPropertiesCompact) == 120);
static_assert(offsetof(QdxPrPropertiesCompact, nextStartTime) == 104);
static_assert(offsetof(QdxPrPropertiesCompact, execDelay) == 108);
static_assert(sizeof(QdxPrStatus) == 16);
static_assert(offsetof(QdxPrStatus, state) == 4);
static_assert(sizeof(QdxCcSchedule) == 168);
static_assert(offsetof(QdxCcSchedule, excludedCount) == 3);
static_assert(offsetof(QdxCcSchedule, excludedLds) == 4);
static_assert(offsetof(QdxCcSchedule, startTime) == 152);
static_assert(offsetof(QdxCcSchedule, execDelay) == 156);
static_assert(sizeof(QdxCcScheduleCompact) == 120);
static_assert(offsetof(QdxCcScheduleCompact, excludedMap) == 8);
static_assert(offsetof(QdxCcScheduleCompact, startTime) == 104);
static_assert(offsetof(QdxCcScheduleCompact, execDelay) == 108);
static_assert(sizeof(QdxCcStatus) == 16);
static_assert(offsetof(QdxCcStatus, numLdsDone) == 5);

#endif
