#include "hba/ir/IrOsServices.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/utsname.h>

#include "hba/ir/IrDebug.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrOs.h"

namespace ir {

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

}  // namespace ir
