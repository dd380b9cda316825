/*
 * Records of libambrisol's drive, virtual-drive and configuration
 * commands: id lists, page-0x83 maps, OS-device distributions, the
 * partition summary, array free space and allowed operations.
 */
#ifndef AMBRISOL_AB_CONFIG_RECORDS_H
#define AMBRISOL_AB_CONFIG_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#include "qdx/QdxConfig.h"

#pragma pack(push, 1)

// Device ids (PD/… workers, LD/11).
struct AB_PD_ID_LIST_S {
  uint32_t count;
  uint16_t deviceId[256];
};
static_assert(sizeof(AB_PD_ID_LIST_S) == 516);

// Virtual-drive target ids (PD/16).
struct AB_LD_ID_LIST_S {
  uint32_t count;
  uint8_t targetId[256];
};
static_assert(sizeof(AB_LD_ID_LIST_S) == 260);

// Page 0x83 of drives or virtual drives, keyed by device or target id.
struct AB_VPD83_ENTRY_S {
  uint32_t id;
  uint8_t vpd83[64];
};
struct AB_VPD83_MAP_S {
  uint32_t count;
  AB_VPD83_ENTRY_S entry[256];
};
static_assert(sizeof(AB_VPD83_ENTRY_S) == 68);
static_assert(sizeof(AB_VPD83_MAP_S) == 17412);

// OS-device distribution of CTRL/12 (virtual drives) and CTRL/21 (system
// drives).
struct AB_OS_DRIVE_ENTRY_S {
  uint32_t id;            // 0: target id / device id
  uint32_t index;         // 4: map index / OS device number
  uint32_t channel;       // 8
  uint32_t target;        // 12
  char name[16];          // 16: identifier tail / "/dev/sdX"
  uint8_t reserved32[4];  // 32
};
struct AB_OS_DRIVE_DIST_S {
  uint32_t count;
  AB_OS_DRIVE_ENTRY_S entry[300];
};
static_assert(sizeof(AB_OS_DRIVE_ENTRY_S) == 36);
static_assert(sizeof(AB_OS_DRIVE_DIST_S) == 10804);

// Extended form of CTRL/24 and CTRL/25: the whole text.
struct AB_EXT_OS_DRIVE_ENTRY_S {
  uint32_t id;
  uint32_t index;
  uint32_t channel;
  uint32_t target;
  char name[260];         // at most 255 characters, NUL-terminated
};
struct AB_EXT_OS_DRIVE_DIST_S {
  uint32_t count;
  AB_EXT_OS_DRIVE_ENTRY_S entry[300];
};
static_assert(sizeof(AB_EXT_OS_DRIVE_ENTRY_S) == 276);
static_assert(sizeof(AB_EXT_OS_DRIVE_DIST_S) == 82804);

struct AB_SCSI_ADDRESS_S {
  uint8_t reserved[4];    // not written
  uint8_t hostNo;
  uint8_t channel;
  uint8_t targetId;
  uint8_t lun;
};
static_assert(sizeof(AB_SCSI_ADDRESS_S) == 8);

// Partition summary of SYSTEM/8: header, then (dataSize - 8) / 112 entries.
struct AB_PARTITION_ENTRY_S {
  uint8_t bootable;       // 0
  uint8_t type;           // 1: MBR type byte, 0xEE for GPT
  uint8_t reserved2[6];   // 2
  uint64_t blocks;        // 8
  uint64_t sizeMiB;       // 16
  uint8_t typeGuid[16];   // 24: GPT only
  char path[72];          // 40: GPT only
};
struct AB_PARTITION_INFO_T {
  uint32_t style;         // 0: 0 MBR, 1 GPT
  uint32_t count;         // 4
  // AB_PARTITION_ENTRY_S entries follow
};
static_assert(sizeof(AB_PARTITION_ENTRY_S) == 112);
static_assert(offsetof(AB_PARTITION_ENTRY_S, typeGuid) == 24);
static_assert(offsetof(AB_PARTITION_ENTRY_S, path) == 40);
static_assert(sizeof(AB_PARTITION_INFO_T) == 8);

// Free space of one array (CONFIG/8).
struct AB_FREE_SEGMENT_S {
  uint64_t startBlock;
  uint64_t numBlocks;
};
struct AB_USED_SEGMENT_S {
  uint8_t targetId;
  uint8_t raidLevel;
  uint8_t reserved2[6];
  uint64_t startBlock;
  uint64_t numBlocks;
};
struct AB_ARRAY_INFO_S {
  QdxArray array;                   // 0
  uint64_t rawCapacity;             // 288
  uint64_t usedCapacity;            // 296
  uint8_t reserved304[4];           // 304
  uint32_t freeCount;               // 308
  AB_FREE_SEGMENT_S freeSeg[32];    // 312
  uint8_t reserved824[4];           // 824
  uint32_t usedCount;               // 828
  AB_USED_SEGMENT_S usedSeg[256];   // 832
};
static_assert(sizeof(AB_FREE_SEGMENT_S) == 16);
static_assert(sizeof(AB_USED_SEGMENT_S) == 24);
static_assert(offsetof(AB_ARRAY_INFO_S, rawCapacity) == 288);
static_assert(offsetof(AB_ARRAY_INFO_S, freeCount) == 308);
static_assert(offsetof(AB_ARRAY_INFO_S, freeSeg) == 312);
static_assert(offsetof(AB_ARRAY_INFO_S, usedCount) == 828);
static_assert(offsetof(AB_ARRAY_INFO_S, usedSeg) == 832);
static_assert(sizeof(AB_ARRAY_INFO_S) == 6976);

// Allowed operations of every virtual drive (CTRL/23).
struct AB_LD_ALLOWED_OPS_ENTRY_S {
  uint32_t targetId;
  uint32_t allowedOps;    // VZ_LD_ALLOWED_OPS
};
struct AB_ALL_LD_ALLOWED_OPS_S {
  uint32_t count;
  AB_LD_ALLOWED_OPS_ENTRY_S entry[256];
};
static_assert(sizeof(AB_ALL_LD_ALLOWED_OPS_S) == 2052);

// Argument of the rescan thread.
struct AB_SCAN_THREAD_ARGS_T {
  uint32_t ctrlId;
  int32_t ldCount;
};

#pragma pack(pop)

// Bits of QdxConfigAllowedOps.
inline constexpr uint32_t AB_CFG_OP_ADD_CONFIG = 0x01, AB_CFG_OP_HAS_LDS = 0x02;

#endif
