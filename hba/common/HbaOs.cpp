#include "hba/common/HbaOs.h"

#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <syslog.h>
#include <unistd.h>

#include "qov_platform_io.h"

namespace hba {
namespace {

// Host path of a path the library names (platform root for absolute paths
// of the host trees, the path itself otherwise).
bool hostPath(const char *path, char *out, size_t size) { return qov_host_path(path, out, size) != nullptr; }

int realOpen(const char *path, int flags) { return qov_open(path, flags); }
int realClose(int fd) { return qov_close(fd); }
int realIoctl(int fd, unsigned long request, void *arg) { return qov_ioctl(fd, request, arg); }
int realStat(const char *path, struct stat *st) {
  char host[4096];
  if (!hostPath(path, host, sizeof host)) return -1;
  return ::stat(host, st);
}
FILE *realFopen(const char *path, const char *mode) {
  char host[4096];
  if (!hostPath(path, host, sizeof host)) return nullptr;
  return ::fopen(host, mode);
}
ssize_t realRead(int fd, void *buf, size_t len) { return ::read(fd, buf, len); }
int notDots(const struct dirent *e) { return std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0; }
int realScandir(const char *path, struct dirent ***list) {
  char host[4096];
  if (!hostPath(path, host, sizeof host)) return -1;
  return ::scandir(host, list, notDots, alphasort);
}
int realMgmtInit(vmk_MgmtApiSignature *signature, uint64_t cookie, vmk_MgmtUserHandle *handle) {
  return vmk_MgmtUserInit(signature, cookie, handle);
}
int realMgmtBegin(vmk_MgmtUserHandle handle) { return vmk_MgmtUserBegin(handle); }
int realMgmtInvoke(vmk_MgmtUserHandle handle, uint64_t callbackId, void *param) {
  return vmk_MgmtUserCallbackInvokeInt(handle, 0, callbackId, 1, param);
}
void realSleep(uint32_t ms) { usleep(static_cast<useconds_t>(ms) * 1000u); }
void realSyslog(int priority, const char *text) { ::syslog(priority, "%s", text); }
pid_t realGetpid() { return ::getpid(); }
int realUname(struct utsname *name) { return ::uname(name); }

const HBA_OS_PORT *gPort = &kRealOsPort;

constexpr size_t kLowHeader = 16;  // the mapping size sits in front of the block

}  // namespace

const HBA_OS_PORT kRealOsPort = {realOpen,     realClose,      realIoctl, realStat,   realFopen,  realRead, realScandir,
                                  realMgmtInit, realMgmtBegin, realMgmtInvoke, realSleep, realSyslog, realGetpid, realUname};

const HBA_OS_PORT &OsPort() { return *gPort; }
void SetOsPort(const HBA_OS_PORT *port) { gPort = port ? port : &kRealOsPort; }

void *AllocLow(size_t size) {
  size_t total = size + kLowHeader;
  void *p = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  std::memcpy(p, &total, sizeof total);
  return static_cast<uint8_t *>(p) + kLowHeader;
}

void FreeLow(void *p) {
  if (!p) return;
  uint8_t *base = static_cast<uint8_t *>(p) - kLowHeader;
  size_t total = 0;
  std::memcpy(&total, base, sizeof total);
  munmap(base, total);
}

uint32_t LowAddress(const void *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace hba
