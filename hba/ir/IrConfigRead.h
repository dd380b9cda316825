// The RAID configuration of an IR adapter as the Qdx configuration record
// (CONFIG/0): one array and one logical drive per volume, and the hot
// spares, translated from the adapter's RAID pages on every call.
#ifndef HBA_IR_IR_CONFIG_READ_H
#define HBA_IR_IR_CONFIG_READ_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "ambrisol/AbLibCommand.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxLdRecords.h"

namespace ir {

// `page` is a whole RAID volume page 0 (every member entry received).
uint32_t FillArrayAndLd(uint32_t ctrlId, QdxArray *array, QdxLdConfig *ld, uint16_t nLogDrvIndex,
                        const std::vector<uint8_t> &page);
// Reads the configuration into `out` of `size` bytes (only the header when
// the whole record does not fit).
uint32_t ReadConfigData(uint32_t ctrlId, uint32_t size, void *out);
uint32_t GetConfigDataSize(uint32_t ctrlId, uint32_t *size);
uint32_t ReadConfig(AB_LIB_CMD_PARAM_S *rec);

// Volumes of the active configuration (0 at once on an adapter without
// integrated RAID), and of every foreign configuration.
uint32_t GetNumberOfNativeVolumes(uint32_t ctrlId, uint32_t *count);
uint32_t GetNumberOfForeignVolumes(uint32_t ctrlId, uint32_t *count);

// Foreign volumes: the scan keeps the handles of at most eight inactive
// volumes in the controller object; the other commands address them by
// their index there (record byte 8).
struct VZ_FOREIGN_CONFIG_LIST {
  uint32_t count;
  uint8_t entries[8][24];  // VolDevHandle in the first two bytes
};
static_assert(sizeof(VZ_FOREIGN_CONFIG_LIST) == 196);
#pragma pack(push, 1)
// A logical drive using an array, in the array information.
struct VZ_ARRAY_INFO_LD {
  uint8_t targetId;
  uint8_t prl;
  uint8_t reserved2[6];
  uint64_t startBlock;
  uint64_t numBlocks;
};
// CONFIG/8: one array and the logical drives on it.
struct VZ_ARRAY_INFO {
  QdxArray array;
  uint64_t arrayBlocks;  // size × numDrives
  uint64_t usedBlocks;   // what the logical drives take of it
  uint8_t reserved304[524];
  uint32_t count;
  VZ_ARRAY_INFO_LD lds[256];
};
#pragma pack(pop)
static_assert(sizeof(VZ_ARRAY_INFO_LD) == 24);
static_assert(sizeof(VZ_ARRAY_INFO) == 6976);
static_assert(offsetof(VZ_ARRAY_INFO, arrayBlocks) == 288);
static_assert(offsetof(VZ_ARRAY_INFO, usedBlocks) == 296);
static_assert(offsetof(VZ_ARRAY_INFO, count) == 828);
static_assert(offsetof(VZ_ARRAY_INFO, lds) == 832);

uint32_t ScanForeignConfigFunc(uint32_t ctrlId, VZ_FOREIGN_CONFIG_LIST *out);
uint32_t ReadForeignConfigFunc(AB_LIB_CMD_PARAM_S *rec, uint16_t firstLdIndex);

uint32_t ScanForeignConfig(AB_LIB_CMD_PARAM_S *rec);          // CONFIG/3
uint32_t ReadForeignConfig(AB_LIB_CMD_PARAM_S *rec);          // CONFIG/4
uint32_t ReadConfigAfterImport(AB_LIB_CMD_PARAM_S *rec);      // CONFIG/5
uint32_t ImportForeignConfig(AB_LIB_CMD_PARAM_S *rec);        // CONFIG/6
uint32_t ClearForeignConfig(AB_LIB_CMD_PARAM_S *rec);         // CONFIG/7
uint32_t GetArrayInfo(AB_LIB_CMD_PARAM_S *rec);               // CONFIG/8

}  // namespace ir

#endif
