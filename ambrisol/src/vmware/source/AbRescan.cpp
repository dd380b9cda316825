/*
 * Rescans storage in one of two ways, chosen by host version. From version 4 on, the controller's
 * PCI address is mapped to one vmkernel adapter, which is rescanned with waits and retries; older
 * hosts rescan the host numbers listed in the driver family's proc directory. ExposeLdsToOs
 * decides whether a rescan is needed at all, while ScanThreadProc hands its drive count to the
 * proc-based scan instead. The calls block, for a minute or more when an adapter keeps failing.
 */
#include "ambrisol/src/vmware/source/AbRescan.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/common/source/AbOsServices.h"
#include "ambrisol/src/vmware/source/AbOsSpecific.h"
#include "ambrisol/src/linux/source/AbProcFs.h"
#include "ambrisol/src/common/source/AbSystem.h"
#include "ambrisol/src/common/source/AbDiscovery.h"
#include "ambrisol/AbLibCommand.h"
#include "vmkuser.h"

namespace {

constexpr int kRescanTries = 20;
constexpr uint32_t kRescanWaitMs = 3000;
constexpr uint32_t kExposeAdd = 1;

// The address is mapped before the loop, so a controller without an adapter fails at once rather
// than after all the waits. The worst case is 20 tries with 3000 ms before each: 60 seconds plus
// the rescans themselves.
[[nodiscard]] uint32_t rescanByAdapter(uint32_t ctrlId) {
  int inConsole = 0;
  if (VmkuserCompat_InCOS(&inConsole) != VMK_OK) return 0xFFFFFFFFu;
  uint32_t bus = GetCtrlBus(ctrlId), dev = GetCtrlDev(ctrlId), func = GetCtrlFunc(ctrlId);
  char adapter[32] = {};
  VMK_ReturnStatus st = VmkuserStorage_MapBusSlotFuncToVmkernelAdapterIdentifier(
      static_cast<int>(bus), static_cast<int>(dev), static_cast<int>(func), adapter, sizeof adapter);
  if (st != VMK_OK) {
    // Fails only for a null out.
    int err = 0;
    (void)VmkuserStatus_CodeToErrno(st, &err);
    DebugLog("%s: Failed to map %u:%u:%u to vmkernel adapter\n", "ab_vmware_rescan", bus, dev, func);
    return AB_ERR_INVALID_PARAM;
  }
  for (int attempt = 0; attempt < kRescanTries; ++attempt) {
    // The wait comes before the first try too, so even a rescan that succeeds at once takes three
    // seconds.
    Sleep(kRescanWaitMs);
    st = VmkuserCompat_RescanVmkernelHba(adapter);
    if (st == VMK_OK) return AB_SUCCESS;
    int err = 0;
    (void)VmkuserStatus_CodeToErrno(st, &err);  // for the log lines; fails only for a null out
    char text[32] = {};
    (void)VmkuserStatus_CodeToString(st, text, sizeof text);
    DebugLog("ab_vmware_rescan: VmkuserCompat_RescanVmkernelHba failed; %s\n", adapter);
    DebugLog("%s: Failed  on %u:%u:%u vmkernel adapter\n", "ab_vmware_rescan", bus, dev, func);
    DebugLog("ab_vmware_rescan: %s: Failed to scan child status=%d errno=%d str=%s\n", adapter, st, err, text);
    DebugLog("ab_vmware_rescan: VmkuserCompat_RescanVmkernelHba failed Retrying %d\n", attempt);
  }
  return AB_ERR_INVALID_PARAM;
}

// The controller serves only to find the directory, so every host listed there is rescanned, not
// just its own. A host that fails is logged and the answer stays success; only a missing family or
// an unreadable directory is an error.
[[nodiscard]] uint32_t rescanByHost(uint32_t ctrlId) {
  CABCtrl *c = CABSystem_GetCtrl(&gABSystem, ctrlId);
  if (!c || !c->family) return AB_ERR_INVALID_PARAM;
  struct dirent **list = nullptr;
  int n = ABScanDir(c->family->procDirectory, &list, is_int_value);
  if (n < 0) {
    DebugLog("ab_vmware_rescan: scandir failed, errno %d\n", errno);
    return AB_ERR_INVALID_PARAM;
  }
  for (int i = 0; i < n; ++i) {
    // A name of digits beyond a host number names no host to rescan; the
    // walk goes on, as after a rescan that fails.
    uint64_t number = 0;
    if (!ABHostNumber(list[i]->d_name, 0xFFFF, &number)) {
      DebugLog("ab_vmware_rescan: entry %s is no host number\n", list[i]->d_name);
      continue;
    }
    const auto hostNo = static_cast<int>(number);
    DebugLog("ab_vmware_rescan: hostNo %d\n", hostNo);
    char text[8];
    // The limit checked above keeps the number at 65535 or less, so five digits and the NUL fit in
    // the eight bytes.
    std::snprintf(text, sizeof text, "%d", hostNo);
    VMK_ReturnStatus st = VmkuserCompat_RescanVmkernelHba(text);
    if (st != VMK_OK)
      DebugLog("ab_vmware_rescan: VmkuserCompat_RescanVmkernelHba failed; hostno = %d, sc = %d\n", hostNo, st);
  }
  for (int i = 0; i < n; ++i) free(list[i]);
  free(list);
  return AB_SUCCESS;
}

}  // namespace

// Filter for the directory scan. It judges the form only: "10" passes, "1a" and the empty name do
// not. The range is left to rescanByHost, since a name such as "99999" passes here.
extern "C" [[nodiscard]] int is_int_value(const struct dirent *entry) {
  const char *name = entry->d_name;
  bool digits = *name != 0;
  for (const char *p = name; *p; ++p)
    if (*p < '0' || *p > '9') digits = false;
  if (!digits) DebugLog("is_int_value: Invalid controller ID\n");
  return digits ? 1 : 0;
}

extern "C" [[nodiscard]] uint32_t ab_vmware_rescan(uint32_t ctrlId) {
  return vmw_isEsx40Plus() ? rescanByAdapter(ctrlId) : rescanByHost(ctrlId);
}

// From version 4 on, an added drive is answered with success and no rescan. The other modes still
// rescan there, and older hosts rescan for every mode.
extern "C" [[nodiscard]] uint32_t ExposeLdsToOs(uint32_t ctrlId, uint32_t, uint32_t mode) {
  if (mode == kExposeAdd && vmw_isEsx40Plus()) return AB_SUCCESS;
  return ab_vmware_rescan(ctrlId);
}

extern "C" uint32_t ScanThreadProc(AB_SCAN_THREAD_ARGS_T *args) {
  DebugLog("ScanThreadProc: AB_SCAN_THREAD_ARGS_T ctlrId: %d, ldCount: %d \n", args->ctrlId, args->ldCount);
  DebugLog("ScanThreadProc: Going to scan \n");
  // A detached thread: nobody waits for the answer, and the scan logs its own
  // failures.
  (void)ab_proc_add_new_ld(args->ctrlId, args->ldCount);
  DebugLog("ScanThreadProc: Done scan \n");
  return 0;
}
