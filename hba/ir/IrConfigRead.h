// The RAID configuration of an IR adapter as the Qdx configuration record
// (CONFIG/0): one array and one logical drive per volume, and the hot
// spares, translated from the adapter's RAID pages on every call.
#ifndef HBA_IR_IR_CONFIG_READ_H
#define HBA_IR_IR_CONFIG_READ_H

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

}  // namespace ir

#endif
