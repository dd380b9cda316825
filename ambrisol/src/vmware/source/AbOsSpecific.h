// Start-up hooks of the OS layer and the host checks (ESX version, vmkernel).
#ifndef AMBRISOL_AB_OS_SPECIFIC_H
#define AMBRISOL_AB_OS_SPECIFIC_H

#include <stdint.h>
#include <sys/types.h>

extern "C" {

// Pid of the process that initialised the library.
extern pid_t gParentPid;

[[nodiscard]] uint32_t OSSpecificInitialize();
void OSSpecificUninitialize();
uint32_t SetupDevNode(uint32_t family);
uint32_t ab_set_sysfs_present();

// Asked of the platform on every call (never cached).
[[nodiscard]] int vmw_isEsx40Plus();
int vmw_isEsx50Plus();
// 1 when "/proc/vmware/version" exists.
[[nodiscard]] int isVmKernel();
}

#endif
