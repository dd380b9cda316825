// The management library's contact with the system: files and device
// nodes (through the platform's device-node seam), the machine name and
// the pauses between retries. Tests put their own port in place.
#ifndef OMBRIX_MGMT_OS_CML_OS_PORT_H
#define OMBRIX_MGMT_OS_CML_OS_PORT_H

#include <cstddef>
#include <cstdint>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/utsname.h>

#include "cli/services/ResultFunction.h"

struct CmlOsPort {
  ResultFunction<int(const char *path, int flags, mode_t mode)> open;
  ResultFunction<int(int fd)> close;
  ResultFunction<int(int fd, unsigned long request, void *arg)> ioctl;
  ResultFunction<ssize_t(int fd, void *buffer, size_t length)> read;
  ResultFunction<ssize_t(int fd, const void *buffer, size_t length)> write;
  ResultFunction<int(const char *path, struct stat *st)> stat;
  ResultFunction<int(const char *path, struct stat *st)> lstat;
  ResultFunction<int(const char *path, mode_t mode, dev_t dev)> mknod;
  ResultFunction<int(const char *path)> unlink;
  void (*sleepMicroseconds)(unsigned microseconds);
  ResultFunction<int(struct utsname *name)> uname;
};

// The port in use; the real one unless a test set another.
const CmlOsPort &CmlOsGetPort();
// Null puts the real port back.
void CmlOsSetPort(const CmlOsPort *port);
const CmlOsPort &CmlOsRealPort();

// The whole of a regular file read through the port, opened without
// waiting; the buffer (malloc'ed, the caller frees it) or null with the
// reason as an errno value: the open's, EISDIR or EINVAL for a directory or
// another non-regular file, ENODATA for an empty one, EFBIG past 2 GiB, the
// read's (EIO for a file that ended early).
uint8_t *CmlOsReadWholeFile(const char *path, uint32_t *size, int *reason);

#endif
