#include "hba/ir/IrOsServices.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include "hba/ir/IrDebug.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrOs.h"
#include "hba/ir/IrSync.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTransport.h"
#include "msgzol/MsgzolIoctl.h"
#include "vmkuser.h"

namespace ir {

namespace {

constexpr const char *kPciInfoTool = "/usr/libexec/pci-info";

// Runs the host utility by its argument vector (no shell, no PATH lookup)
// and reads once up to 256 bytes of its output into `out`; false when it
// could not be run.
bool runPciInfo(uint32_t bus, uint32_t device, uint32_t function, uint8_t *out, size_t *got) {
  std::string b = std::to_string(bus), d = std::to_string(device), f = std::to_string(function);
  *got = 0;
  int inConsole = 0;
  if (VmkuserCompat_InCOS(&inConsole) != VMK_OK) {
    DebugLog("GetConfigSpaceFromBSF: VmkuserCompat_InCOS failed!");
    return false;
  }
  if (!inConsole) {
    std::string command = std::string(kPciInfoTool) + " -b " + b + " -s " + d + " -f " + f + " -c";
    VmkuserCompat_ProcHandle h{};
    if (VmkuserCompat_POpen(command.c_str(), "r", &h) != VMK_OK) {
      DebugLog("Failed to execute %s\n", kPciInfoTool);
      return false;
    }
    ssize_t n = read(h.fd, out, 256);
    if (n <= 0)
      DebugLog("GetConfigSpaceFromBSF: Failed to read from %s", kPciInfoTool);
    else
      *got = static_cast<size_t>(n);
    int status = 0;
    if (VmkuserCompat_PClose(&h, &status) != VMK_OK && status != 0)
      DebugLog("GetConfigSpaceFromBSF: Failed to close %s (%d)\n", kPciInfoTool, status);
    return true;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    DebugLog("GetConfigSpaceFromBSF: popen call failed\n");
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::string tool = kPciInfoTool;
  std::string flagB = "-b", flagS = "-s", flagF = "-f", flagC = "-c";
  char *argv[] = {tool.data(), flagB.data(), b.data(), flagS.data(), d.data(), flagF.data(), f.data(), flagC.data(),
                  nullptr};
  char *envp[] = {nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, kPciInfoTool, &actions, nullptr, argv, envp);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    DebugLog("GetConfigSpaceFromBSF: popen call failed\n");
    return false;
  }
  ssize_t n = read(fds[0], out, 256);
  if (n <= 0)
    DebugLog("GetConfigSpaceFromBSF: Failed to read from %s", kPciInfoTool);
  else
    *got = static_cast<size_t>(n);
  close(fds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && status != 0)
    DebugLog("GetConfigSpaceFromBSF: Failed to close %s (%d)\n", kPciInfoTool, status);
  return true;
}

}  // namespace

uint32_t GetPCIInfoFunc(uint32_t ctrlId, uint8_t *buffer, uint32_t length) {
  if (!buffer) return AB_ERR_NULL_POINTER;
  if (length > 256) length = 256;
  uint8_t payload[sizeof(zol2_ioctl_pciconfig) - sizeof(zol2_ioctl_header)] = {};
  unsigned long request = VMWARE_NATIVE_DRV_SUPPORT ? MSGZOL_PCICONFIG : ZOL2PCICONFIG;
  if (DriverPassThru(ctrlId, request, payload, sizeof payload, nullptr) == AB_SUCCESS) {
    std::memcpy(buffer, payload + 12, length);
    DebugLog("GetPCIInfoFunc: Obtained pPciConfigSpace successfuly \n");
    return AB_SUCCESS;
  }
  DebugLog("GetPCIInfoFunc: PCI_CONFIG_SPACE Page is not supported by driver \n");
  uint8_t space[256] = {};
  size_t got = 0;
  if (!runPciInfo(GetCtrlBus(ctrlId), GetCtrlDevice(ctrlId), GetCtrlFunction(ctrlId), space, &got) || got == 0) {
    DebugLog("GetPCIInfoFunc: Getting ConfigSpace From BSF failed \n");
    return AB_ERR_IOCTL_FAILED;
  }
  std::memcpy(buffer, space, length);
  return AB_SUCCESS;
}

uint32_t GetPCIInfo(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(AB_PCI_INFO_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  if (!gABSystemIR.GetCtrl(rec->ctrlId)) return AB_ERR_INVALID_CTRL;
  uint8_t space[256] = {};
  uint32_t rc = GetPCIInfoFunc(rec->ctrlId, space, sizeof space);
  if (rc != AB_SUCCESS) return rc;
  auto *out = static_cast<AB_PCI_INFO_S *>(rec->pData);
  out->bus = GetCtrlBus(rec->ctrlId);
  out->device = static_cast<uint8_t>(GetCtrlDevice(rec->ctrlId));
  out->function = static_cast<uint8_t>(GetCtrlFunction(rec->ctrlId));
  out->interruptLine = space[60];
  std::memcpy(out->configSpace, space, 64);
  return AB_SUCCESS;
}

int ab_get_kernel_version(int *major, int *minor) {
  struct utsname u;
  if (IrOsPort().uname(&u) != 0) {
    std::perror("ab_get_kernel_version: uname failed\n");
    return -1;
  }
  const char *dot = std::strchr(u.release, '.');
  if (!dot) {
    DebugLog("ab_get_kernel_version: kernel version has no dots!!\n");
    return -1;
  }
  *major = static_cast<int>(std::strtol(u.release, nullptr, 10));
  *minor = static_cast<int>(std::strtol(dot + 1, nullptr, 10));
  DebugLog("ab_get_kernel_version: %s, major: %i,  minor: %i\n", u.release, *major, *minor);
  return 0;
}

int GetOSVersion(AB_DRIVER_VERSION_S *record) {
  struct utsname u;
  if (IrOsPort().uname(&u) != 0)
    DebugLog("GetDriverVersion: uname failed, errno %d\n", errno);
  else
    std::strncpy(record->osName, u.sysname, sizeof record->osName);
  int major = 0, minor = 0;
  if (ab_get_kernel_version(&major, &minor) == 0)
    std::snprintf(record->osVersion, sizeof record->osVersion, "%d.%d", major, minor);
  DebugLog("GetOSVersion: osname %.16s, osver %.12s", record->osName, record->osVersion);
  return 1;
}

uint32_t GetDriverVersion(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(AB_DRIVER_VERSION_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  auto *record = static_cast<AB_DRIVER_VERSION_S *>(rec->pData);
  std::memset(record, 0, sizeof *record);
  zol2_adapter_info info;
  uint32_t rc = GetAdapterInfoCommon(rec->ctrlId, &info);
  if (rc == AB_SUCCESS) {
    char text[sizeof info.DriverVersion + 1] = {};
    std::memcpy(text, info.DriverVersion, sizeof info.DriverVersion);
    char *save = nullptr;
    if (const char *first = strtok_r(text, "-", &save)) {
      std::snprintf(record->driverName, sizeof record->driverName, "%s", first);
      if (const char *second = strtok_r(nullptr, "-", &save))
        std::snprintf(record->driverVersion, sizeof record->driverVersion, "%s", second);
    }
  }
  GetOSVersion(record);
  return rc;
}

int ab_vmware_rescan(uint32_t ctrlId) {
  int inConsole = 0;
  if (VmkuserCompat_InCOS(&inConsole) != VMK_OK) return -1;
  const CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  char adapter[64] = {};
  VMK_ReturnStatus st =
      VmkuserStorage_MapBusSlotFuncToVmkernelAdapterIdentifier(ctrl->bus, ctrl->device, ctrl->function, adapter,
                                                               static_cast<int>(sizeof adapter));
  if (st != VMK_OK) {
    int err = 0;
    VmkuserStatus_CodeToErrno(st, &err);
    DebugLog("%s: Failed to map %u:%u:%u to vmkernel adapter\n", "Rescan", ctrl->bus, ctrl->device, ctrl->function);
    return AB_ERR_INVALID_PARAM;
  }
  for (int attempt = 1; attempt <= 20; ++attempt) {
    Sleep(3000);
    st = VmkuserCompat_RescanVmkernelHba(adapter);
    if (st == VMK_OK) return 0;
    int err = 0;
    VmkuserStatus_CodeToErrno(st, &err);
    char text[128] = {};
    VmkuserStatus_CodeToString(st, text, static_cast<int>(sizeof text));
    DebugLog("ab_vmware_rescan: VmkuserCompat_RescanVmkernelHba failed; %s\n", adapter);
    DebugLog("%s: Failed  on %u:%u:%u vmkernel adapter\n", "Rescan", ctrl->bus, ctrl->device, ctrl->function);
    DebugLog("ab_vmware_rescan: %s: Failed to scan child status=%d errno=%d str=%s\n", adapter, static_cast<int>(st),
             err, text);
    DebugLog("ab_vmware_rescan: VmkuserCompat_RescanVmkernelHba failed Retrying %d\n", attempt);
  }
  return AB_ERR_INVALID_PARAM;
}

}  // namespace ir
