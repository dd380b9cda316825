#include "hba/ir/IrOsServices.h"

#include "hba/common/MptOsServices.h"
#include "hba/ir/IrTransport.h"

namespace ir {

uint32_t GetPCIInfo(AB_LIB_CMD_PARAM_S *rec) { return hba::GetPCIInfo(IrMptLib(), rec); }
uint32_t GetPCIInfoFunc(uint32_t ctrlId, uint8_t *buffer, uint32_t length) {
  return hba::GetPCIInfoFunc(IrMptLib(), ctrlId, buffer, length);
}
uint32_t GetDriverVersion(AB_LIB_CMD_PARAM_S *rec) { return hba::GetDriverVersion(IrMptLib(), rec); }
int GetOSVersion(AB_DRIVER_VERSION_S *record) { return hba::GetOSVersion(IrMptLib(), record); }
int ab_get_kernel_version(int *major, int *minor) { return hba::ab_get_kernel_version(IrMptLib(), major, minor); }

}  // namespace ir
