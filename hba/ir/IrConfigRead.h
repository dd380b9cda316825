// The RAID configuration of an IR adapter as the Qdx configuration record
// (CONFIG/0): one array and one logical drive per volume, and the hot
// spares, translated from the adapter's RAID pages on every call.
#ifndef HBA_IR_IR_CONFIG_READ_H
#define HBA_IR_IR_CONFIG_READ_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "ambrisol/AbConfigRecords.h"
#include "ambrisol/AbLibCommand.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxLdRecords.h"

namespace ir {

// `page` is a whole RAID volume page 0 (every member entry received).
[[nodiscard]] uint32_t FillArrayAndLd(uint32_t ctrlId, QdxArray *array, QdxLdConfig *ld, uint16_t nLogDrvIndex,
                        const std::vector<uint8_t> &page);
// Reads the configuration into `out` of `size` bytes (only the header when
// the whole record does not fit).
[[nodiscard]] uint32_t ReadConfigData(uint32_t ctrlId, uint32_t size, void *out);
[[nodiscard]] uint32_t GetConfigDataSize(uint32_t ctrlId, uint32_t *size);
[[nodiscard]] uint32_t ReadConfig(AB_LIB_CMD_PARAM_S *rec);

// Volumes of the active configuration (0 at once on an adapter without
// integrated RAID), and of every foreign configuration.
[[nodiscard]] uint32_t GetNumberOfNativeVolumes(uint32_t ctrlId, uint32_t *count);
[[nodiscard]] uint32_t GetNumberOfForeignVolumes(uint32_t ctrlId, uint32_t *count);

// Foreign volumes: the scan keeps the handles of at most eight inactive
// volumes in the controller object and writes each into the first two
// bytes of a 24-byte entry of the scan record; the other commands address
// them by their index (record byte 8).
[[nodiscard]] uint32_t ScanForeignConfigFunc(uint32_t ctrlId, QdxForeignScan *out);
[[nodiscard]] uint32_t ReadForeignConfigFunc(AB_LIB_CMD_PARAM_S *rec, uint16_t firstLdIndex);

[[nodiscard]] uint32_t ScanForeignConfig(AB_LIB_CMD_PARAM_S *rec);          // CONFIG/3
[[nodiscard]] uint32_t ReadForeignConfig(AB_LIB_CMD_PARAM_S *rec);          // CONFIG/4
[[nodiscard]] uint32_t ReadConfigAfterImport(AB_LIB_CMD_PARAM_S *rec);      // CONFIG/5
[[nodiscard]] uint32_t ImportForeignConfig(AB_LIB_CMD_PARAM_S *rec);        // CONFIG/6
[[nodiscard]] uint32_t ClearForeignConfig(AB_LIB_CMD_PARAM_S *rec);         // CONFIG/7
[[nodiscard]] uint32_t GetArrayInfo(AB_LIB_CMD_PARAM_S *rec);               // CONFIG/8

}  // namespace ir

#endif
