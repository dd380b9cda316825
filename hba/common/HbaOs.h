// The contact of the IR and IT libraries with the outside world: one seam for device
// nodes and host files under the platform root, the driver-management
// calls, the clock, sleeps and the system log, so that a test can stand in
// for any of them. Both libraries run on the one port; their threads are
// real.
#ifndef HBA_COMMON_HBA_OS_H
#define HBA_COMMON_HBA_OS_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <dirent.h>
#include <sys/utsname.h>

#include "cli/services/ResultFunction.h"
#include "vmkmgmt.h"

namespace hba {

struct HBA_OS_PORT {
  // Nodes and files: absolute paths resolve under the platform root,
  // relative ones against the current directory.
  ResultFunction<int(const char *path, int flags)> open;
  ResultFunction<int(int fd)> close;
  ResultFunction<int(int fd, unsigned long request, void *arg)> ioctl;
  ResultFunction<int(const char *path, struct stat *st)> stat;
  // A file for reading ("r" or "r+"): opened without waiting, and null
  // unless it is a regular file.
  ResultFunction<FILE *(const char *path, const char *mode)> fopen;
  ResultFunction<ssize_t(int fd, void *buf, size_t len)> read;
  // The names in a directory in alphabetical order ("." and ".." left
  // out); the count, or -1 with errno. The list is released with free().
  ResultFunction<int(const char *path, struct dirent ***list)> scandir;
  // Driver-management interface.
  ResultFunction<int(vmk_MgmtApiSignature *signature, uint64_t cookie, vmk_MgmtUserHandle *handle)> mgmtInit;
  ResultFunction<int(vmk_MgmtUserHandle handle)> mgmtBegin;
  // Kernel callback with one in/out buffer; nonzero with errno on failure.
  ResultFunction<int(vmk_MgmtUserHandle handle, uint64_t callbackId, void *param)> mgmtInvoke;
  void (*sleepMs)(uint32_t milliseconds);
  // A pause like sleepMs that ends early once wakeFd (-1: none) is
  // readable; the library's watching threads pause here so that a stop
  // request reaches them at once.
  void (*pauseMs)(uint32_t milliseconds, int wakeFd);
  // One message (never a format) at a syslog priority.
  void (*syslog)(int priority, const char *text);
  ResultFunction<pid_t()> getpid;
  ResultFunction<int(struct utsname *name)> uname;
  // Whether the process runs in the host's console OS; the host's status
  // (0: the answer is in *inCOS).
  ResultFunction<int(int *inCOS)> inCOS;
};

extern const HBA_OS_PORT kRealOsPort;
// The port in use.
const HBA_OS_PORT &OsPort();
// Installs a port (null: the real one again); tests only.
void SetOsPort(const HBA_OS_PORT *port);

// Buffers whose addresses travel in 32-bit driver fields: zeroed, below
// 4 GiB; null on failure.
void *AllocLow(size_t size);
void FreeLow(void *p);
// The 32-bit address of a low buffer (0 for null).
[[nodiscard]] uint32_t LowAddress(const void *p);

}  // namespace hba

#endif
