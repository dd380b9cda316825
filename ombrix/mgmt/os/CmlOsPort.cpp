#include "ombrix/mgmt/os/CmlOsPort.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "qov_platform_io.h"

namespace {

int realOpen(const char *path, int flags, mode_t mode) { return qov_open(path, flags, mode); }
ssize_t realRead(int fd, void *buffer, size_t length) { return ::read(fd, buffer, length); }
void realSleep(unsigned microseconds) { usleep(microseconds); }
int realUname(struct utsname *name) { return ::uname(name); }

const CmlOsPort kRealPort = {realOpen,  qov_close,  qov_ioctl,   realRead,  qov_write, qov_stat,
                             qov_lstat, qov_mknod, qov_unlink, realSleep, realUname};

const CmlOsPort *gPort = &kRealPort;

}  // namespace

const CmlOsPort &CmlOsGetPort() { return *gPort; }
void CmlOsSetPort(const CmlOsPort *port) { gPort = port ? port : &kRealPort; }
const CmlOsPort &CmlOsRealPort() { return kRealPort; }

uint8_t *CmlOsReadWholeFile(const char *path, uint32_t *size, int *reason) {
  const CmlOsPort &os = CmlOsGetPort();
  const int fd = os.open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) {
    *reason = errno != 0 ? errno : EIO;
    return nullptr;
  }
  struct stat st;
  int why = 0;
  if (fstat(fd, &st) != 0)
    why = errno != 0 ? errno : EIO;
  else if (S_ISDIR(st.st_mode))
    why = EISDIR;
  else if (!S_ISREG(st.st_mode))
    why = EINVAL;
  else if (st.st_size <= 0)
    why = ENODATA;
  else if (st.st_size > 0x7FFFFFFF)
    why = EFBIG;
  if (why != 0) {
    // Only read from: a failed close loses nothing.
    (void)os.close(fd);
    *reason = why;
    return nullptr;
  }
  const uint32_t n = static_cast<uint32_t>(st.st_size);
  auto *buffer = static_cast<uint8_t *>(std::calloc(1, n));
  if (!buffer) {
    (void)os.close(fd);
    *reason = ENOMEM;
    return nullptr;
  }
  uint32_t got = 0;
  while (got < n) {
    const ssize_t r = os.read(fd, buffer + got, n - got);
    if (r < 0) why = errno != 0 ? errno : EIO;
    if (r <= 0) break;
    got += static_cast<uint32_t>(r);
  }
  (void)os.close(fd);
  if (got != n) {
    std::free(buffer);
    *reason = why != 0 ? why : EIO;
    return nullptr;
  }
  *size = n;
  return buffer;
}
