// The drive information of an IR adapter (PD/0): the 512-byte record built
// from the drive cache, RAID pages, SAS pages and SCSI commands to the
// drive.
#ifndef HBA_IR_IR_PD_INFO_H
#define HBA_IR_IR_PD_INFO_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "qdx/QdxPdRecords.h"

namespace ir {

[[nodiscard]] uint32_t GetPDInfoFunc(uint32_t ctrlId, uint16_t deviceId, VZ_PD_INFO *info);
[[nodiscard]] uint32_t GetPDInfo(AB_LIB_CMD_PARAM_S *rec);
// PD/20: the allowed-operation word of the drive.
[[nodiscard]] uint32_t GetPDAllowedOperation(AB_LIB_CMD_PARAM_S *rec);
// The drive state of a RAID physical disk page 0 (state and offline reason).
uint16_t MapPhysDiskStateToPdState(uint8_t state, uint8_t offlineReason);
// 1 with the spare's physical disk number, 0, or a status.
[[nodiscard]] uint32_t IsPdHSP(uint32_t ctrlId, uint16_t deviceId, uint16_t *out);

}  // namespace ir

#endif
