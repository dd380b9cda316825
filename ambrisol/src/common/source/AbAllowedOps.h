// Allowed operations of virtual drives and of the configuration, and the
// free space of arrays: asked of the firmware first, computed by the
// library when the firmware does not answer.
#ifndef AMBRISOL_AB_ALLOWED_OPS_H
#define AMBRISOL_AB_ALLOWED_OPS_H

#include <stdint.h>

#include "ambrisol/AbConfigRecords.h"
#include "ambrisol/AbLibCommand.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxLdRecords.h"

struct QdxCtrlInfo;

extern "C" {

[[nodiscard]] uint32_t GetLDAllowedOperation(AB_LIB_CMD_PARAM_S *p);       // 3/14
[[nodiscard]] uint32_t GetAllLDsAllowedOperation(AB_LIB_CMD_PARAM_S *p);   // 1/23
[[nodiscard]] uint32_t GetAllLDsAllowedOpFunc(AB_LIB_CMD_PARAM_S *p);
[[nodiscard]] uint32_t GetConfigAllowedOperation(AB_LIB_CMD_PARAM_S *p);   // 4/9
[[nodiscard]] uint32_t GetArrayInfo(AB_LIB_CMD_PARAM_S *p);                // 4/8

// Computes the low byte of VZ_LD_ALLOWED_OPS at out; cfg, list and info
// may be null and are then read inside.
[[nodiscard]] uint32_t GetLDAllowedOperFunc(uint32_t ctrlId, uint8_t target, uint8_t *out, QdxConfig *cfg, uint16_t *list,
                              QdxCtrlInfo *info);
[[nodiscard]] uint32_t GetArrayInfoFunc(uint32_t ctrlId, uint16_t arrayRef, AB_ARRAY_INFO_S *out);
[[nodiscard]] uint32_t IsSpaceAvailableInArrays(uint32_t ctrlId, uint32_t *found);
[[nodiscard]] uint32_t GetPDRbldList(QdxConfig *cfg, uint16_t *list, uint32_t len);
[[nodiscard]] uint32_t IsLdRebuildActive(uint8_t target, QdxConfig *cfg, uint16_t *list);
[[nodiscard]] uint32_t GetArrayFromTargetId(QdxConfig *cfg, uint8_t target, uint16_t *arrayRef);
uint32_t GetNumLdInArray(QdxConfig *cfg, uint16_t arrayRef, uint8_t *count);
// 1 when the virtual drive alone uses its array; 0 otherwise or when the
// configuration cannot tell (a failed read is never a yes).
[[nodiscard]] uint32_t IsReconPossible(uint32_t ctrlId, uint8_t target, QdxConfig *cfg);
// 1 when a reconstruction runs on the controller, or when that cannot be
// read (so nothing that needs it is allowed).
[[nodiscard]] uint32_t IsReconActiveInCtrl(uint32_t ctrlId, QdxLdList *list);
int compareSBlk(const void *a, const void *b);
}

#endif
