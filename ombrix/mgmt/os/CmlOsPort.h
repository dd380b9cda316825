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

struct CmlOsPort {
  int (*open)(const char *path, int flags, mode_t mode);
  int (*close)(int fd);
  int (*ioctl)(int fd, unsigned long request, void *arg);
  ssize_t (*read)(int fd, void *buffer, size_t length);
  ssize_t (*write)(int fd, const void *buffer, size_t length);
  int (*stat)(const char *path, struct stat *st);
  int (*lstat)(const char *path, struct stat *st);
  int (*mknod)(const char *path, mode_t mode, dev_t dev);
  int (*unlink)(const char *path);
  void (*sleepMicroseconds)(unsigned microseconds);
  int (*uname)(struct utsname *name);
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
