#include "ambrisol/src/vmware/source/AbPciInfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/vmware/source/AbMgmtInterface.h"
#include "ambrisol/src/common/source/AbOsServices.h"
#include "ambrisol/src/common/source/AbSystem.h"
#include "ambrisol/src/common/source/AbDiscovery.h"
#include "ambrisol/AbLibRecords.h"
#include "qdx/QdxDriverIoctl.h"
#include "qov_platform_io.h"
#include "vmkuser.h"

namespace {

constexpr const char *kPciInfoTool = "/usr/libexec/pci-info";

// Runs the tool with numeric arguments only and reads up to `max` bytes of
// its output; false when it could not be run. In the console OS too it runs
// from its argument vector through the platform, never through a shell.
bool runTool(const char *who, char mode, uint32_t bus, uint32_t dev, uint32_t func, char *out, size_t max,
             size_t *got) {
  std::string b = std::to_string(bus), d = std::to_string(dev), f = std::to_string(func);
  std::string tool = kPciInfoTool, flagB = "-b", flagS = "-s", flagF = "-f", flagMode = std::string("-") + mode;
  *got = 0;
  int inConsole = 0;
  if (VmkuserCompat_InCOS(&inConsole) != VMK_OK) {
    DebugLog("%s: VmkuserCompat_InCOS failed!%s", who, mode == 'i' ? "\n" : "");
    return false;
  }
  int output = -1;
  pid_t pid = -1;
  VmkuserCompat_ProcHandle h{};
  if (inConsole) {
    char *argv[] = {tool.data(), flagB.data(), b.data(), flagS.data(), d.data(), flagF.data(), f.data(),
                    flagMode.data(), nullptr};
    if (qov_host_command_start(argv, &output, &pid) != 0) {
      DebugLog("%s: popen call failed\n", who);
      return false;
    }
  } else {
    const std::string command = tool + " -b " + b + " -s " + d + " -f " + f + " " + flagMode;
    if (VmkuserCompat_POpen(command.c_str(), "r", &h) != VMK_OK) {
      DebugLog("%s: popen call failed\n", who);
      return false;
    }
    output = h.fd;
  }
  ssize_t n = read(output, out, max);
  if (n <= 0)
    DebugLog("%s: Failed to read from %s", who, kPciInfoTool);
  else
    *got = static_cast<size_t>(n);
  // A close that fails is logged as a failing exit is (pclose answers -1).
  int st = 0;
  const bool closed = inConsole ? qov_host_command_end(output, pid, &st) == 0 : VmkuserCompat_PClose(&h, &st) == VMK_OK;
  if (!closed) st = -1;
  if (st != 0) DebugLog("%s: Failed to close %s (%d)\n", who, kPciInfoTool, st);
  return true;
}

}  // namespace

extern "C" [[nodiscard]] uint32_t GetPCIInfo(AB_LIB_CMD_PARAM_S *p) {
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
  // An answer that is no interrupt line counts as none read: the line
  // stays 0, as for a tool that cannot be run.
  char irq[5] = {};
  size_t got = 0;
  uint64_t line = 0;
  out->interruptLine = 0;
  if (runTool("GetIRQFromBSF", 'i', bus, dev, func, irq, 4, &got) && got) {
    if (ABHostNumber(std::string_view(irq, got), 0xFF, &line))
      out->interruptLine = static_cast<uint8_t>(line);
    else
      DebugLog("GetIRQFromBSF: %s gave no interrupt line\n", kPciInfoTool);
  }
  char space[256] = {};
  runTool("GetConfigSpaceFromBSF", 'c', bus, dev, func, space, sizeof space, &got);
  std::memcpy(out->configSpace, space, sizeof out->configSpace);
  return AB_SUCCESS;
}
