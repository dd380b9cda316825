#include "ombrix/mgmt/os/CmlOsPort.h"

#include <unistd.h>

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
