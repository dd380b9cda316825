#include "hba/ir/IrPdList.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "hba/common/MptPdList.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrSystem.h"
#include "qdx/QdxPdRecords.h"

namespace ir {

[[nodiscard]] uint32_t GetPDListIR(uint32_t ctrlId, void *buffer, uint32_t size) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  std::vector<QdxPdAddress> entries;
  // The status and the records of one rebuild: a cache that could not be
  // read whole is not listed as the adapter's drives.
  const uint32_t rebuilt = UnderReadAccess([&] {
    if (ctrl->pdInfo.m_rebuildStatus != AB_SUCCESS) return ctrl->pdInfo.m_rebuildStatus;
    for (AB_IR_PD_INFO_S *pd = GetFirstPd(&ctrl->pdInfo, 0); pd; pd = GetNextPd(&ctrl->pdInfo, pd, 0)) {
      QdxPdAddress a{};
      a.deviceId = pd->deviceId;
      a.enclosureDeviceId = pd->enclDeviceId;
      a.enclosureIndex = pd->enclIndex;
      a.slotNumber = pd->slot;
      a.scsiDeviceType = pd->deviceType;
      a.sasAddress[0] = pd->sasAddress[0];
      a.sasAddress[1] = pd->sasAddress[1];
      entries.push_back(a);
    }
    return static_cast<uint32_t>(AB_SUCCESS);
  });
  if (rebuilt != AB_SUCCESS) {
    DebugLog("GetPDListIR: the drive cache could not be read whole, rval 0x%x\n", rebuilt);
    return rebuilt;
  }
  hba::WritePdList(entries, buffer, size);
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetPDList(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < 4) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  return GetPDListIR(rec->ctrlId, rec->pData, rec->dataSize);
}

}  // namespace ir
