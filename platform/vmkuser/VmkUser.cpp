// User-space support library stand-in: host version, console-OS test,
// host commands (split into words and run by the platform's host-command
// seam, which answers the host tools it models), adapter and device
// identifiers and rescans of the simulated host.
#include "vmkuser.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hwsim/SimBackend.h"
#include "qov_platform_io.h"

namespace {

// Failure statuses carry the errno value in their low 16 bits.
constexpr VMK_ReturnStatus kStatusBase = 0x5A000000;

[[nodiscard]] VMK_ReturnStatus statusOf(int negErrno) { return negErrno ? kStatusBase | (-negErrno & 0xFFFF) : VMK_OK; }

void copyText(char *dst, size_t size, const std::string &s) {
  std::snprintf(dst, size, "%s", s.c_str());
}

// Splits a host command into words; no shell is involved.
std::vector<std::string> words(const char *command) {
  std::vector<std::string> out;
  std::string cur;
  for (const char *p = command; *p; ++p) {
    if (*p == ' ' || *p == '\t' || *p == '\n') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(*p);
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

}  // namespace

extern "C" [[nodiscard]] VMK_ReturnStatus VmkuserVersion_GetSystemVersion(VmkuserVersion_SystemVersion *version) {
  if (!version) return statusOf(-EINVAL);
  hwsim::HostVersionInfo info;
  if (int rc = hwsim::hostVersion(&info)) return statusOf(rc);
  std::memset(version, 0, sizeof *version);
  copyText(version->productName, sizeof version->productName, info.productName);
  copyText(version->productVersion, sizeof version->productVersion, info.productVersion);
  copyText(version->buildVersion, sizeof version->buildVersion, info.buildVersion);
  copyText(version->buildDate, sizeof version->buildDate, info.buildDate);
  copyText(version->buildTime, sizeof version->buildTime, info.buildTime);
  version->vmkernelBuild = info.vmkernelBuild;
  version->vmnixBuild = info.vmnixBuild;
  return VMK_OK;
}

extern "C" [[nodiscard]] VMK_ReturnStatus VmkuserCompat_InCOS(int *inCOS) {
  if (!inCOS) return statusOf(-EINVAL);
  hwsim::HostVersionInfo info;
  if (int rc = hwsim::hostVersion(&info)) return statusOf(rc);
  *inCOS = info.inConsoleOs ? 1 : 0;
  return VMK_OK;
}

extern "C" [[nodiscard]] VMK_ReturnStatus VmkuserCompat_POpen(const char *command, const char *mode,
                                                              VmkuserCompat_ProcHandle *handle) {
  if (!command || !mode || !handle || std::strcmp(mode, "r") != 0) return statusOf(-EINVAL);
  std::vector<std::string> argv = words(command);
  if (argv.empty()) return statusOf(-EINVAL);
  std::vector<char *> args;
  for (std::string &a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  int output = -1;
  pid_t pid = -1;
  if (qov_host_command_start(args.data(), &output, &pid) != 0) return statusOf(-errno);
  handle->fd = output;
  handle->pid = pid;
  return VMK_OK;
}

extern "C" [[nodiscard]] VMK_ReturnStatus VmkuserCompat_PClose(VmkuserCompat_ProcHandle *handle, int *exitStatus) {
  if (!handle) return statusOf(-EINVAL);
  const int output = handle->fd;
  handle->fd = -1;
  if (qov_host_command_end(output, handle->pid, exitStatus) != 0) return statusOf(-errno);
  return VMK_OK;
}

extern "C" [[nodiscard]] VMK_ReturnStatus VmkuserCompat_RescanVmkernelHba(const char *adapterName) {
  if (!adapterName) return statusOf(-EINVAL);
  return statusOf(hwsim::rescanAdapter(adapterName));
}

extern "C" [[nodiscard]] VMK_ReturnStatus VmkuserStatus_CodeToErrno(VMK_ReturnStatus status, int *err) {
  if (!err) return statusOf(-EINVAL);
  *err = status == VMK_OK ? 0 : ((status & 0xFFFF0000) == kStatusBase ? (status & 0xFFFF) : EIO);
  return VMK_OK;
}

extern "C" [[nodiscard]] VMK_ReturnStatus VmkuserStatus_CodeToString(VMK_ReturnStatus status, char *text, int size) {
  if (!text || size <= 0) return statusOf(-EINVAL);
  int e = 0;
  (void)VmkuserStatus_CodeToErrno(status, &e);  // fails only for a null out
  std::snprintf(text, static_cast<size_t>(size), "%s", e ? std::strerror(e) : "Success");
  return VMK_OK;
}

extern "C" [[nodiscard]] VMK_ReturnStatus VmkuserStorage_MapBusSlotFuncToVmkernelAdapterIdentifier(
                  int bus, int slot, int func, char *adapterName, int size) {
  if (!adapterName || size <= 0) return statusOf(-EINVAL);
  std::string name;
  if (int rc = hwsim::adapterForPci(bus, slot, func, &name)) return statusOf(rc);
  if (name.size() + 1 > static_cast<size_t>(size)) return statusOf(-ENAMETOOLONG);
  copyText(adapterName, static_cast<size_t>(size), name);
  return VMK_OK;
}

extern "C" [[nodiscard]] VMK_ReturnStatus VmkuserStorage_GetActiveDeviceUIDsFromVmkernelAdapterIdentifier(
                  const char *adapterName, char **uids, int *count) {
  if (!adapterName || !uids || !count || *count < 0) return statusOf(-EINVAL);
  std::vector<std::string> list;
  if (int rc = hwsim::adapterDevices(adapterName, &list)) return statusOf(rc);
  int n = 0;
  for (const std::string &uid : list) {
    if (n >= *count) break;
    uids[n++] = strdup(uid.c_str());
  }
  *count = n;
  return VMK_OK;
}

extern "C" [[nodiscard]] VMK_ReturnStatus VmkuserStorage_GetAllChannelsTargetsLunsForVmkernelDeviceUID(
                  const char *adapterName, const char *uid, char **paths, int *channels, int *targets, int *luns,
                  int maxPaths, int *pathCount) {
  if (!adapterName || !uid || !paths || !channels || !targets || !luns || !pathCount || maxPaths < 0)
    return statusOf(-EINVAL);
  std::vector<hwsim::DevicePath> list;
  if (int rc = hwsim::devicePaths(adapterName, uid, &list)) return statusOf(rc);
  int n = 0;
  for (const hwsim::DevicePath &p : list) {
    if (n >= maxPaths) break;
    paths[n] = strdup(p.name.c_str());
    channels[n] = p.channel;
    targets[n] = p.target;
    luns[n] = p.lun;
    ++n;
  }
  *pathCount = n;
  return VMK_OK;
}

extern "C" [[nodiscard]] VMK_ReturnStatus VmkuserStorage_GetVPD83ForVmkernelDeviceUID(const char *uid, uint8_t *page,
                                                                                     int size) {
  if (!uid || !page || size < 0) return statusOf(-EINVAL);
  std::vector<uint8_t> data;
  if (int rc = hwsim::deviceVpd83(uid, &data)) return statusOf(rc);
  std::memset(page, 0, static_cast<size_t>(size));
  std::memcpy(page, data.data(), std::min(data.size(), static_cast<size_t>(size)));
  return VMK_OK;
}
