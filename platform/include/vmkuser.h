/*
 * ESXi user-space support library (libvmkuser): host version, console-OS
 * test, host commands, adapter and device identifiers, rescans.
 */
#ifndef VMKUSER_H
#define VMKUSER_H

#include <stdint.h>
#include <sys/types.h>

#include "qov_nodiscard.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int VMK_ReturnStatus; /* 0: success */
#ifndef VMK_OK
#define VMK_OK 0
#endif

typedef struct VmkuserVersion_SystemVersion {
  char productName[32];
  char productVersion[32]; /* e.g. "6.7.0" */
  char buildVersion[32];
  char buildDate[32];
  char buildTime[32];
  int32_t vmkernelBuild;
  int32_t vmnixBuild;
} VmkuserVersion_SystemVersion;

typedef struct VmkuserCompat_ProcHandle {
  int fd;    /* the command's standard output, open for reading */
  pid_t pid; /* the running command */
} VmkuserCompat_ProcHandle;

QOV_NODISCARD VMK_ReturnStatus VmkuserVersion_GetSystemVersion(VmkuserVersion_SystemVersion *version);

/* *inCOS := 1 when the process runs in the host's console OS. */
QOV_NODISCARD VMK_ReturnStatus VmkuserCompat_InCOS(int *inCOS);
/* Runs a host command; handle->fd reads its standard output. */
QOV_NODISCARD VMK_ReturnStatus VmkuserCompat_POpen(const char *command, const char *mode,
                                                   VmkuserCompat_ProcHandle *handle);
/* Ends the command and closes its output; *exitStatus its exit status. */
QOV_NODISCARD VMK_ReturnStatus VmkuserCompat_PClose(VmkuserCompat_ProcHandle *handle, int *exitStatus);
/* Rescans the named vmkernel adapter (e.g. "vmhba2") or host number text. */
QOV_NODISCARD VMK_ReturnStatus VmkuserCompat_RescanVmkernelHba(const char *adapterName);

QOV_NODISCARD VMK_ReturnStatus VmkuserStatus_CodeToErrno(VMK_ReturnStatus status, int *err);
QOV_NODISCARD VMK_ReturnStatus VmkuserStatus_CodeToString(VMK_ReturnStatus status, char *text, int size);

/* The vmkernel adapter identifier of a PCI location. */
QOV_NODISCARD VMK_ReturnStatus VmkuserStorage_MapBusSlotFuncToVmkernelAdapterIdentifier(
                  int bus, int slot, int func, char *adapterName, int size);
/* The adapter's active device UIDs: each a heap text (malloc) the caller frees.
 * *count: on entry the number of entries uids can hold, on return the number
 * written. */
QOV_NODISCARD VMK_ReturnStatus VmkuserStorage_GetActiveDeviceUIDsFromVmkernelAdapterIdentifier(
                  const char *adapterName, char **uids, int *count);
/* The paths of a device: up to maxPaths entries; each path name is a heap
 * text the caller frees. */
QOV_NODISCARD VMK_ReturnStatus VmkuserStorage_GetAllChannelsTargetsLunsForVmkernelDeviceUID(
                  const char *adapterName, const char *uid, char **paths, int *channels,
                  int *targets, int *luns, int maxPaths, int *pathCount);
/* VPD page 0x83 of a device, at most size bytes. */
QOV_NODISCARD VMK_ReturnStatus VmkuserStorage_GetVPD83ForVmkernelDeviceUID(
                  const char *uid, uint8_t *page, int size);

#ifdef __cplusplus
}
#endif

#endif
