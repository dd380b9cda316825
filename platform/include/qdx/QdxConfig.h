/*
 * QdxConfig: the configuration of opcodes 0x04010000 (read) and 0x04020000
 * (add): a 32-byte header, then arrays, virtual-drive entries (QdxLdConfig)
 * and spares. Arrays come in a standard (288-byte) and an extended
 * (544-byte) layout; the header gives the entry sizes in use.
 */
#ifndef QDX_CONFIG_H
#define QDX_CONFIG_H

#include <cstddef>
#include <cstdint>

#include "qdx/QdxLdRecords.h"

#pragma pack(push, 1)

struct QdxConfig {
  uint32_t size;                // 0: total size in bytes
  uint16_t arrayCount;          // 4
  uint16_t arraySize;           // 6: 288 or 544
  uint16_t ldCount;             // 8
  uint16_t ldSize;              // 10: 256
  uint16_t spareCount;          // 12
  uint16_t spareSize;           // 14: 40
  uint8_t reserved16[16];       // 16
  // arrays from 32, then ldCount QdxLdConfig, then spareCount QdxSpare
};

// A member row of a standard array entry.
struct QdxArrayDrive {
  uint16_t deviceId;            // 0: 0xFFFF missing
  uint16_t sequenceNumber;      // 2
  uint16_t state;               // 4: QdxPdState
  uint8_t reserved6[2];
};

struct QdxArray {
  uint64_t size;                // 0: per-drive size in blocks
  uint8_t numDrives;            // 8
  uint8_t reserved9;            // 9
  uint16_t arrayRef;            // 10
  uint8_t reserved12[20];       // 12
  QdxArrayDrive drives[32];     // 32
};

// A member row of an extended array entry.
struct QdxArrayDriveExt {
  uint16_t deviceId;            // 0
  uint16_t sequenceNumber;      // 2
  uint16_t state;               // 4
  uint8_t reserved6[10];
};

struct QdxArrayExt {
  uint64_t size;                // 0
  uint16_t numDrives;           // 8
  uint16_t reserved10;          // 10
  uint16_t arrayRef;            // 12
  uint8_t reserved14[18];       // 14
  QdxArrayDriveExt drives[32];  // 32
};

// Spare entry (also the data of 0x04040000).
struct QdxSpare {
  uint16_t deviceId;            // 0
  uint16_t sequenceNumber;      // 2
  uint8_t spareType;            // 4: bit 0 dedicated, 1 revertible, 2 enclosure affinity
  uint8_t reserved5[2];         // 5
  uint8_t arrayCount;           // 7
  uint16_t arrayRef[16];        // 8
};

// Answer of the foreign-configuration scan (0x04060100; 196 bytes).
struct QdxForeignScan {
  uint32_t count;               // 0: foreign configurations found
  uint8_t reserved4[192];       // 4
};

#pragma pack(pop)

inline constexpr uint16_t kQdxMissingDrive = 0xFFFF;
inline constexpr uint8_t kQdxSpareDedicated = 0x01;
inline constexpr uint8_t kQdxSpareRevertible = 0x02;
inline constexpr uint8_t kQdxSpareEnclAffinity = 0x04;

static_assert(sizeof(QdxConfig) == 32);
static_assert(offsetof(QdxConfig, arrayCount) == 4);
static_assert(offsetof(QdxConfig, ldCount) == 8);
static_assert(offsetof(QdxConfig, spareCount) == 12);
static_assert(offsetof(QdxConfig, spareSize) == 14);
static_assert(sizeof(QdxArrayDrive) == 8);
static_assert(offsetof(QdxArrayDrive, state) == 4);
static_assert(sizeof(QdxArray) == 288);
static_assert(offsetof(QdxArray, numDrives) == 8);
static_assert(offsetof(QdxArray, arrayRef) == 10);
static_assert(offsetof(QdxArray, drives) == 32);
static_assert(sizeof(QdxArrayDriveExt) == 16);
static_assert(sizeof(QdxArrayExt) == 544);
static_assert(offsetof(QdxArrayExt, arrayRef) == 12);
static_assert(offsetof(QdxArrayExt, drives) == 32);
static_assert(sizeof(QdxForeignScan) == 196);
static_assert(sizeof(QdxSpare) == 40);
static_assert(offsetof(QdxSpare, spareType) == 4);
static_assert(offsetof(QdxSpare, arrayCount) == 7);
static_assert(offsetof(QdxSpare, arrayRef) == 8);

#endif
