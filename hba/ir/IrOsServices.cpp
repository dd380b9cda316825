/*
 * Answers host-level queries for the IR library. The PCI, driver version, OS version and kernel
 * version calls pass their arguments on to the shared hba routines, with IrMptLib() as the library
 * they work for. The rescan does its own work: it looks the controller up in gABSystemIR, turns
 * its PCI address into a vmkernel adapter name and then retries the rescan under that name.
 */
#include "hba/ir/IrOsServices.h"

#include "hba/common/MptOsServices.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrSync.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTransport.h"
#include "vmkuser.h"

namespace ir {

uint32_t GetPCIInfo(AB_LIB_CMD_PARAM_S *rec) { return hba::GetPCIInfo(IrMptLib(), rec); }
[[nodiscard]] uint32_t GetPCIInfoFunc(uint32_t ctrlId, uint8_t *buffer, uint32_t length) {
  return hba::GetPCIInfoFunc(IrMptLib(), ctrlId, buffer, length);
}
uint32_t GetDriverVersion(AB_LIB_CMD_PARAM_S *rec) { return hba::GetDriverVersion(IrMptLib(), rec); }
int GetOSVersion(AB_DRIVER_VERSION_S *record) { return hba::GetOSVersion(IrMptLib(), record); }
int ab_get_kernel_version(int *major, int *minor) { return hba::ab_get_kernel_version(IrMptLib(), major, minor); }

[[nodiscard]] int ab_vmware_rescan(uint32_t ctrlId) {
  int inConsole = 0;
  if (VmkuserCompat_InCOS(&inConsole) != VMK_OK) return -1;
  const CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  char adapter[64] = {};
  VMK_ReturnStatus st =
      VmkuserStorage_MapBusSlotFuncToVmkernelAdapterIdentifier(ctrl->bus, ctrl->device, ctrl->function, adapter,
                                                               static_cast<int>(sizeof adapter));
  if (st != VMK_OK) {
    // Fails only for a null out.
    int err = 0;
    (void)VmkuserStatus_CodeToErrno(st, &err);
    DebugLog("%s: Failed to map %u:%u:%u to vmkernel adapter\n", "Rescan", ctrl->bus, ctrl->device, ctrl->function);
    return AB_ERR_INVALID_PARAM;
  }
  for (int attempt = 1; attempt <= 20; ++attempt) {
    // The wait precedes every try, the first included, so even an immediate success takes 3
    // seconds, and twenty failures spend at least 60 seconds asleep.
    Sleep(3000);
    st = VmkuserCompat_RescanVmkernelHba(adapter);
    if (st == VMK_OK) return 0;
    int err = 0;
    (void)VmkuserStatus_CodeToErrno(st, &err);  // for the log lines; fails only for a null out
    char text[128] = {};
    (void)VmkuserStatus_CodeToString(st, text, static_cast<int>(sizeof text));
    DebugLog("ab_vmware_rescan: VmkuserCompat_RescanVmkernelHba failed; %s\n", adapter);
    DebugLog("%s: Failed  on %u:%u:%u vmkernel adapter\n", "Rescan", ctrl->bus, ctrl->device, ctrl->function);
    DebugLog("ab_vmware_rescan: %s: Failed to scan child status=%d errno=%d str=%s\n", adapter, static_cast<int>(st),
             err, text);
    DebugLog("ab_vmware_rescan: VmkuserCompat_RescanVmkernelHba failed Retrying %d\n", attempt);
  }
  // The last status is found only in the log; the caller gets the same code as for an adapter that
  // could not be mapped.
  return AB_ERR_INVALID_PARAM;
}

}  // namespace ir
