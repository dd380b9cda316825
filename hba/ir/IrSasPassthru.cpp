#include "hba/ir/IrSasPassthru.h"

#include <algorithm>
#include <cstring>

#include "hba/common/MptSasPassthru.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrOs.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrScsi.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTransport.h"
#include "mpi2/Mpi2Messages.h"

namespace ir {
namespace {

constexpr uint32_t kStpHead = sizeof(AB_STP_PASSTHRU_S);

}  // namespace

[[nodiscard]] uint32_t FireSMPCmd(uint32_t ctrlId, AB_SMP_PASSTHRU_S *smp, uint32_t room) {
  return hba::FireSMPCmd(IrMptLib(), ctrlId, smp, room);
}

[[nodiscard]] uint32_t FireSATACmd(uint32_t ctrlId, AB_STP_PASSTHRU_S *stp, uint32_t room) {
  return hba::FireSATACmd(IrMptLib(), ctrlId, stp, room);
}

[[nodiscard]] uint32_t SendSMPPassthru(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(AB_SMP_PASSTHRU_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  return FireSMPCmd(rec->ctrlId, static_cast<AB_SMP_PASSTHRU_S *>(rec->pData),
                    rec->dataSize - static_cast<uint32_t>(sizeof(AB_SMP_PASSTHRU_S)));
}

[[nodiscard]] uint32_t SendSTPPassthru(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < 24) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  CABCtrl *ctrl = gABSystemIR.GetCtrl(rec->ctrlId);
  if (!ctrl) {
    DebugLog("SendSTPPassthru: pCtrl is NULL, ctrlId %d\n", rec->ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  // The block's fixed part is read and written whole.
  if (rec->dataSize < kStpHead) return AB_ERR_BUFFER_TOO_SMALL;
  auto *stp = static_cast<AB_STP_PASSTHRU_S *>(rec->pData);
  const AB_IR_PD_INFO_S *pd = GetPdInfoByDeviceId(&ctrl->pdInfo, stp->targetId);
  if (!pd) return kIrErrNoSuchDevice;
  stp->targetId = static_cast<uint8_t>(pd->targetId);
  return FireSATACmd(rec->ctrlId, stp, rec->dataSize - kStpHead);
}

}  // namespace ir
