#include "hba/common/MptOsServices.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/utsname.h>
#include <unistd.h>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/HbaOs.h"
#include "msgzol/MsgzolIoctl.h"
#include "qov_platform_io.h"
#include "vmkuser.h"

namespace hba {

namespace {

constexpr const char *kPciInfoTool = "/usr/libexec/pci-info";

// Runs the host utility by its argument vector (no shell, no PATH lookup;
// in the console OS through the platform's host-command seam) and reads
// once up to 256 bytes of its output into `out`; false when it could not be
// run.
bool runPciInfo(const MptLib &lib, uint32_t bus, uint32_t device, uint32_t function, uint8_t *out, size_t *got) {
  std::string b = std::to_string(bus), d = std::to_string(device), f = std::to_string(function);
  *got = 0;
  int inConsole = 0;
  if (VmkuserCompat_InCOS(&inConsole) != VMK_OK) {
    MptLog(lib, kMptLogStep, "GetConfigSpaceFromBSF: VmkuserCompat_InCOS failed!");
    return false;
  }
  if (!inConsole) {
    std::string command = std::string(kPciInfoTool) + " -b " + b + " -s " + d + " -f " + f + " -c";
    VmkuserCompat_ProcHandle h{};
    if (VmkuserCompat_POpen(command.c_str(), "r", &h) != VMK_OK) {
      MptLog(lib, kMptLogStep, "Failed to execute %s\n", kPciInfoTool);
      return false;
    }
    ssize_t n = read(h.fd, out, 256);
    if (n <= 0)
      MptLog(lib, kMptLogStep, "GetConfigSpaceFromBSF: Failed to read from %s", kPciInfoTool);
    else
      *got = static_cast<size_t>(n);
    int status = 0;
    if (VmkuserCompat_PClose(&h, &status) != VMK_OK && status != 0)
      MptLog(lib, kMptLogStep, "GetConfigSpaceFromBSF: Failed to close %s (%d)\n", kPciInfoTool, status);
    return true;
  }
  std::string tool = kPciInfoTool;
  std::string flagB = "-b", flagS = "-s", flagF = "-f", flagC = "-c";
  char *argv[] = {tool.data(), flagB.data(), b.data(), flagS.data(), d.data(), flagF.data(), f.data(), flagC.data(),
                  nullptr};
  int output = -1;
  pid_t pid = -1;
  if (qov_host_command_start(argv, &output, &pid) != 0) {
    MptLog(lib, kMptLogStep, "GetConfigSpaceFromBSF: popen call failed\n");
    return false;
  }
  ssize_t n = read(output, out, 256);
  if (n <= 0)
    MptLog(lib, kMptLogStep, "GetConfigSpaceFromBSF: Failed to read from %s", kPciInfoTool);
  else
    *got = static_cast<size_t>(n);
  int status = 0;
  if (qov_host_command_end(output, pid, &status) == 0 && status != 0)
    MptLog(lib, kMptLogStep, "GetConfigSpaceFromBSF: Failed to close %s (%d)\n", kPciInfoTool, status);
  return true;
}

}  // namespace

[[nodiscard]] uint32_t GetPCIInfoFunc(const MptLib &lib, uint32_t ctrlId, uint8_t *buffer, uint32_t length) {
  if (!buffer) return AB_ERR_NULL_POINTER;
  MptCtrlView view{};
  // The host utility is asked by the controller's PCI address.
  if (!lib.find(ctrlId, &view)) return AB_ERR_INVALID_CTRL;
  if (length > 256) length = 256;
  uint8_t payload[sizeof(zol2_ioctl_pciconfig) - sizeof(zol2_ioctl_header)] = {};
  unsigned long request = DriverRequest(lib, MSGZOL_PCICONFIG);
  if (DriverPassThru(lib, ctrlId, request, payload, sizeof payload, nullptr) == AB_SUCCESS) {
    std::memcpy(buffer, payload + 12, length);
    MptLog(lib, kMptLogStep, "GetPCIInfoFunc: Obtained pPciConfigSpace successfuly \n");
    return AB_SUCCESS;
  }
  MptLog(lib, kMptLogStep, "GetPCIInfoFunc: PCI_CONFIG_SPACE Page is not supported by driver \n");
  uint8_t space[256] = {};
  size_t got = 0;
  if (!runPciInfo(lib, view.bus, view.device, view.function, space, &got) || got == 0) {
    MptLog(lib, kMptLogStep, "GetPCIInfoFunc: Getting ConfigSpace From BSF failed \n");
    return AB_ERR_IOCTL_FAILED;
  }
  std::memcpy(buffer, space, length);
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetPCIInfo(const MptLib &lib, AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(AB_PCI_INFO_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  MptCtrlView view{};
  if (!lib.find(rec->ctrlId, &view)) return AB_ERR_INVALID_CTRL;
  if (view.locationStatus != AB_SUCCESS) return view.locationStatus;
  uint8_t space[256] = {};
  uint32_t rc = GetPCIInfoFunc(lib, rec->ctrlId, space, sizeof space);
  if (rc != AB_SUCCESS) return rc;
  auto *out = static_cast<AB_PCI_INFO_S *>(rec->pData);
  out->bus = view.bus;
  out->device = view.device;
  out->function = view.function;
  out->interruptLine = space[60];
  std::memcpy(out->configSpace, space, 64);
  return AB_SUCCESS;
}

[[nodiscard]] int ab_get_kernel_version(const MptLib &lib, int *major, int *minor) {
  struct utsname u;
  if (OsPort().uname(&u) != 0) {
    std::perror("ab_get_kernel_version: uname failed\n");
    return -1;
  }
  const char *dot = std::strchr(u.release, '.');
  if (!dot) {
    MptLog(lib, kMptLogStep, "ab_get_kernel_version: kernel version has no dots!!\n");
    return -1;
  }
  *major = static_cast<int>(std::strtol(u.release, nullptr, 10));
  *minor = static_cast<int>(std::strtol(dot + 1, nullptr, 10));
  MptLog(lib, kMptLogStep, "ab_get_kernel_version: %s, major: %i,  minor: %i\n", u.release, *major, *minor);
  return 0;
}

int GetOSVersion(const MptLib &lib, AB_DRIVER_VERSION_S *record) {
  struct utsname u;
  if (OsPort().uname(&u) != 0) {
    MptLog(lib, kMptLogStep, "GetDriverVersion: uname failed, errno %d\n", errno);
  } else {
    // A field of fixed width, NUL-padded: a name of its full width has no
    // terminator.
    std::memset(record->osName, 0, sizeof record->osName);
    std::memcpy(record->osName, u.sysname, strnlen(u.sysname, sizeof record->osName));
  }
  int major = 0, minor = 0;
  if (ab_get_kernel_version(lib, &major, &minor) == 0)
    std::snprintf(record->osVersion, sizeof record->osVersion, "%d.%d", major, minor);
  MptLog(lib, kMptLogStep, "GetOSVersion: osname %.16s, osver %.12s", record->osName, record->osVersion);
  return 1;
}

[[nodiscard]] uint32_t GetDriverVersion(const MptLib &lib, AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(AB_DRIVER_VERSION_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  auto *record = static_cast<AB_DRIVER_VERSION_S *>(rec->pData);
  std::memset(record, 0, sizeof *record);
  zol2_adapter_info info;
  uint32_t rc = GetAdapterInfoCommon(lib, rec->ctrlId, &info);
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
  GetOSVersion(lib, record);
  return rc;
}

}  // namespace hba
