// Physical-drive commands, the drive list, the system-drive OS
// distribution and the allowed operations of a drive.
#ifndef AMBRISOL_AB_PD_COMMANDS_H
#define AMBRISOL_AB_PD_COMMANDS_H

#include <stdint.h>

#include "ambrisol/AbConfigRecords.h"
#include "ambrisol/AbLibCommand.h"
#include "qdx/QdxPdRecords.h"

extern "C" {

[[nodiscard]] uint32_t GetPDInfoFunc(uint32_t ctrlId, uint16_t deviceId, VZ_PD_INFO *out);
[[nodiscard]] uint32_t GetPDListFunc(uint32_t ctrlId, uint32_t size, QdxPdList *out);
[[nodiscard]] uint32_t GetUnconfigPds(uint32_t ctrlId, AB_PD_ID_LIST_S *out);
[[nodiscard]] uint32_t GetPdVpd83(uint32_t ctrlId, uint32_t deviceId, uint8_t out[64]);
[[nodiscard]] uint32_t GetAllPdVpd83(uint32_t ctrlId, AB_VPD83_MAP_S *out);
[[nodiscard]] uint32_t GetPDDistributionFunc(uint32_t ctrlId, void *out);
[[nodiscard]] uint32_t GetExtPDDistributionFunc(uint32_t ctrlId, void *out);
[[nodiscard]] uint32_t GetPDAllowedOpFunc(AB_LIB_CMD_PARAM_S *p);

[[nodiscard]] uint32_t GetPDInfo(AB_LIB_CMD_PARAM_S *p);                // 2/0
[[nodiscard]] uint32_t SetPDState(AB_LIB_CMD_PARAM_S *p);               // 2/1, 2/2, 2/19
[[nodiscard]] uint32_t ReplaceMissingPD(AB_LIB_CMD_PARAM_S *p);         // 2/3
[[nodiscard]] uint32_t MarkPDMissing(AB_LIB_CMD_PARAM_S *p);            // 2/4
[[nodiscard]] uint32_t StartRebuild(AB_LIB_CMD_PARAM_S *p);             // 2/5
[[nodiscard]] uint32_t CancelRebuild(AB_LIB_CMD_PARAM_S *p);            // 2/6
[[nodiscard]] uint32_t GetPDProgress(AB_LIB_CMD_PARAM_S *p);            // 2/7
[[nodiscard]] uint32_t StartLocatePD(AB_LIB_CMD_PARAM_S *p);            // 2/8
[[nodiscard]] uint32_t StopLocatePD(AB_LIB_CMD_PARAM_S *p);             // 2/9
[[nodiscard]] uint32_t MakeGlobalHotspare(AB_LIB_CMD_PARAM_S *p);       // 2/10
[[nodiscard]] uint32_t MakeDedicatedHotspare(AB_LIB_CMD_PARAM_S *p);    // 2/11
[[nodiscard]] uint32_t RemoveHotspare(AB_LIB_CMD_PARAM_S *p);           // 2/13
[[nodiscard]] uint32_t PreparePDForRemoval(AB_LIB_CMD_PARAM_S *p);      // 2/14
[[nodiscard]] uint32_t UndoPreparePDForRemoval(AB_LIB_CMD_PARAM_S *p);  // 2/15
[[nodiscard]] uint32_t FormatPD(AB_LIB_CMD_PARAM_S *p);                 // 2/17
[[nodiscard]] uint32_t AbortFormatPD(AB_LIB_CMD_PARAM_S *p);            // 2/18
[[nodiscard]] uint32_t GetPDAllowedOperation(AB_LIB_CMD_PARAM_S *p);    // 2/20
[[nodiscard]] uint32_t MakeHotspare(AB_LIB_CMD_PARAM_S *p);             // 2/21
[[nodiscard]] uint32_t GetPDList(AB_LIB_CMD_PARAM_S *p);                // 1/4
[[nodiscard]] uint32_t GetPDDistribution(AB_LIB_CMD_PARAM_S *p);        // 1/21
[[nodiscard]] uint32_t GetExtPDDistribution(AB_LIB_CMD_PARAM_S *p);     // 1/25
}

#endif
