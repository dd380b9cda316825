/*
 * Tells what kind of host the library runs on and does the small start-up work this platform
 * needs. Initialising records the process id and then sets up the controller groups; the other
 * hooks do nothing. Both version checks go through one query that reads the leading number of the
 * product version, and a query that fails counts as an old host.
 */
#include "ambrisol/src/vmware/source/AbOsSpecific.h"

#include <climits>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/common/source/AbDiscovery.h"
#include "qov_platform_io.h"
#include "vmkuser.h"

extern "C" {
pid_t gParentPid = 0;
}

namespace {

// The product version read as a decimal number; -1 when the platform
// cannot tell.
[[nodiscard]] int productVersionNumber() {
  VmkuserVersion_SystemVersion v{};
  if (VmkuserVersion_GetSystemVersion(&v) != VMK_OK) return -1;
  DebugLog("vmw_isEsx40Plus:Product  %s", v.productName);
  DebugLog("vmw_isEsx40Plus:Product Version  %s", v.productVersion);
  DebugLog("vmw_isEsx40Plus:Build Version  %s", v.buildVersion);
  DebugLog("vmw_isEsx40Plus:Build Date  %s", v.buildDate);
  DebugLog("vmw_isEsx40Plus:Build Time  %s", v.buildTime);
  DebugLog("vmw_isEsx40Plus:vmkernel Build  %d", v.vmkernelBuild);
  DebugLog("vmw_isEsx40Plus:vmnixBuild  %d", v.vmnixBuild);
  // atoi stops at the first character that is no digit, so "6.7.0" gives 6. Text without a leading
  // number gives 0, which both checks take as an old host.
  return std::atoi(v.productVersion);
}

}  // namespace

extern "C" [[nodiscard]] uint32_t OSSpecificInitialize() {
  gParentPid = getpid();
  if (uint32_t rc = ab_set_sysfs_present()) return rc;
  InitCtrlGroups();
  return 0;
}

extern "C" void OSSpecificUninitialize() {}
extern "C" uint32_t SetupDevNode(uint32_t) { return 0; }
extern "C" uint32_t ab_set_sysfs_present() { return 0; }

extern "C" [[nodiscard]] int vmw_isEsx40Plus() {
  int n = productVersionNumber();
  if (n >= 4) {
    DebugLog("vmw_isEsx40Plus:Product Version greater than 3.5 %d", n);
    return 1;
  }
  return 0;
}

extern "C" int vmw_isEsx50Plus() { return productVersionNumber() > 4 ? 1 : 0; }

extern "C" [[nodiscard]] int isVmKernel() {
  char path[PATH_MAX];
  // A path that cannot be mapped to the host counts as an absent file.
  if (!qov_host_path("/proc/vmware/version", path, sizeof path)) return 0;
  struct stat st;
  return stat(path, &st) == 0 ? 1 : 0;
}
