#include "ambrisol/src/vmware/source/AbPciInfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/vmware/source/AbMgmtInterface.h"
#include "ambrisol/src/common/source/AbOsServices.h"
#include "ambrisol/src/common/source/AbSystem.h"
#include "ambrisol/src/common/source/AbDiscovery.h"
#include "ambrisol/AbLibRecords.h"
#include "qdx/QdxDriverIoctl.h"
#include "vmkuser.h"

namespace {

constexpr const char *kPciInfoTool = "/usr/libexec/pci-info";

// Runs the tool with numeric arguments only and reads up to `max` bytes of
// its output; false when it could not be run.
bool runTool(const char *who, char mode, uint32_t bus, uint32_t dev, uint32_t func, char *out, size_t max,
             size_t *got) {
  char cmd[1024];
  std::snprintf(cmd, sizeof cmd, "%s -b %d -s %d -f %d -%c", kPciInfoTool, bus, dev, func, mode);
  *got = 0;
  int inConsole = 0;
  if (VmkuserCompat_InCOS(&inConsole) != VMK_OK) {
    DebugLog("%s: VmkuserCompat_InCOS failed!%s", who, mode == 'i' ? "\n" : "");
    return false;
  }
  if (inConsole) {
    FILE *f = popen(cmd, "r");
    if (!f) {
      DebugLog("%s: popen call failed\n", who);
      return false;
    }
    ssize_t n = read(fileno(f), out, max);
    if (n <= 0)
      DebugLog("%s: Failed to read from %s", who, kPciInfoTool);
    else
      *got = static_cast<size_t>(n);
    int st = pclose(f);
    if (st != 0) DebugLog("%s: Failed to close %s (%d)\n", who, kPciInfoTool, st);
    return true;
  }
  VmkuserCompat_ProcHandle h{};
  if (VmkuserCompat_POpen(cmd, "r", &h) != VMK_OK) {
    DebugLog("%s: popen call failed\n", who);
    return false;
  }
  ssize_t n = read(h.fd, out, max);
  if (n <= 0)
    DebugLog("%s: Failed to read from %s", who, kPciInfoTool);
  else
    *got = static_cast<size_t>(n);
  int st = 0;
  VmkuserCompat_PClose(&h, &st);
  if (st != 0) DebugLog("%s: Failed to close %s (%d)\n", who, kPciInfoTool, st);
  return true;
}

}  // namespace

extern "C" uint32_t GetPCIInfo(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(AB_PCI_INFO_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  auto *out = static_cast<AB_PCI_INFO_S *>(p->pData);
  const uint32_t bus = GetCtrlBus(p->ctrlId), dev = GetCtrlDev(p->ctrlId), func = GetCtrlFunc(p->ctrlId);
  out->bus = bus;
  out->device = static_cast<uint8_t>(dev);
  out->function = static_cast<uint8_t>(func);
  QdxDriverPciInfo x;
  std::memset(&x, 0, sizeof x);
  x.hostNo = static_cast<uint16_t>(GetCtrlHandle(p->ctrlId));
  CABCtrl *c = CABSystem_GetCtrl(&gABSystem, p->ctrlId);
  int rc = -1;
  bool native = c && CABCtrl_GetNativeDriverSupportFlag(c) == 1;
  if (native)
    rc = ABOsPort().mgmtInvoke(ABGetMgmtHandle(p->ctrlId), kQdxCbPciInfo, &x);
  else if (c && c->family)
    rc = ABOsPort().ioctl(*c->family->handle, kQdxIocGetPciInfo, &x);
  if (rc == 0) {
    DebugLog(native ? "GetPCIInfo : vmk_MgmtUserCallbackInvoke Ioctl call successful\n"
                    : "GetPCIInfo : Ioctl call successful\n");
    out->interruptLine = x.interruptLine;
    std::memcpy(out->configSpace, x.configSpace, sizeof out->configSpace);
    return AB_SUCCESS;
  }
  // The driver did not answer: ask the host tool; this never fails the command.
  char irq[5] = {};
  size_t got = 0;
  out->interruptLine = 0;
  if (runTool("GetIRQFromBSF", 'i', bus, dev, func, irq, 4, &got) && got)
    out->interruptLine = static_cast<uint8_t>(std::atoi(irq));
  char space[256] = {};
  runTool("GetConfigSpaceFromBSF", 'c', bus, dev, func, space, sizeof space, &got);
  std::memcpy(out->configSpace, space, sizeof out->configSpace);
  return AB_SUCCESS;
}
