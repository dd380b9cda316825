#include "hba/common/HbaOs.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <syslog.h>
#include <unistd.h>

#include "cli/services/RegularFile.h"
#include "qov_platform_io.h"
#include "vmkuser.h"

namespace hba {
namespace {

// Host path of a path the library names (platform root for absolute paths
// of the host trees, the path itself otherwise).
bool hostPath(const char *path, char *out, size_t size) { return qov_host_path(path, out, size) != nullptr; }

int realOpen(const char *path, int flags) { return qov_open(path, flags); }
int realClose(int fd) { return qov_close(fd); }
int realIoctl(int fd, unsigned long request, void *arg) { return qov_ioctl(fd, request, arg); }
[[nodiscard]] int realStat(const char *path, struct stat *st) {
  char host[4096];
  if (!hostPath(path, host, sizeof host)) return -1;
  return ::stat(host, st);
}
// Files are read only: opened without waiting, and kept only when they
// are regular files (a pipe or a device is no settings file).
FILE *realFopen(const char *path, const char *mode) {
  char host[4096];
  if (!hostPath(path, host, sizeof host)) return nullptr;
  if (mode[0] != 'r') {
    errno = EINVAL;
    return nullptr;
  }
  const int fd = ::open(host, (std::strchr(mode, '+') ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  FILE *file = keepRegularFile(fd) ? ::fdopen(fd, mode) : nullptr;
  if (!file) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
}
ssize_t realRead(int fd, void *buf, size_t len) { return ::read(fd, buf, len); }
int notDots(const struct dirent *e) { return std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0; }
[[nodiscard]] int realScandir(const char *path, struct dirent ***list) {
  char host[4096];
  if (!hostPath(path, host, sizeof host)) return -1;
  return ::scandir(host, list, notDots, alphasort);
}
[[nodiscard]] int realMgmtInit(vmk_MgmtApiSignature *signature, uint64_t cookie, vmk_MgmtUserHandle *handle) {
  return vmk_MgmtUserInit(signature, cookie, handle);
}
int realMgmtBegin(vmk_MgmtUserHandle handle) { return vmk_MgmtUserBegin(handle); }
[[nodiscard]] int realMgmtInvoke(vmk_MgmtUserHandle handle, uint64_t callbackId, void *param) {
  return vmk_MgmtUserCallbackInvokeInt(handle, 0, callbackId, 1, param);
}
void realSleep(uint32_t ms) { usleep(static_cast<useconds_t>(ms) * 1000u); }
void realPause(uint32_t ms, int wakeFd) {
  if (wakeFd < 0) {
    realSleep(ms);
    return;
  }
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const int64_t end = now.tv_sec * 1000000000LL + now.tv_nsec + static_cast<int64_t>(ms) * 1000000LL;
  for (;;) {
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t left = end - (now.tv_sec * 1000000000LL + now.tv_nsec);
    if (left <= 0) return;
    const timespec wait{static_cast<time_t>(left / 1000000000LL), static_cast<long>(left % 1000000000LL)};
    pollfd entry{wakeFd, POLLIN, 0};
    const int rc = ::ppoll(&entry, 1, &wait, nullptr);
    if (rc > 0 || (rc < 0 && errno != EINTR)) return;
  }
}
void realSyslog(int priority, const char *text) { ::syslog(priority, "%s", text); }
pid_t realGetpid() { return ::getpid(); }
int realUname(struct utsname *name) { return ::uname(name); }
int realInCos(int *inCos) { return VmkuserCompat_InCOS(inCos); }

const HBA_OS_PORT *gPort = &kRealOsPort;

constexpr size_t kLowHeader = 16;  // the mapping size sits in front of the block

}  // namespace

const HBA_OS_PORT kRealOsPort = {realOpen,     realClose,     realIoctl,      realStat,  realFopen,
                                  realRead,     realScandir,   realMgmtInit,   realMgmtBegin, realMgmtInvoke,
                                  realSleep,    realPause,     realSyslog,     realGetpid, realUname,
                                  realInCos};

const HBA_OS_PORT &OsPort() { return *gPort; }
void SetOsPort(const HBA_OS_PORT *port) { gPort = port ? port : &kRealOsPort; }

namespace {

// Freed low blocks of up to 64 KiB are kept for the next request of their
// size: a run sends hundreds of requests, each with a few small buffers.
constexpr size_t kPageSize = 4096;
constexpr size_t kKeptMaximum = 64 * 1024;
constexpr size_t kKeptBlocks = 32;
constexpr size_t kKeptSizes = kKeptMaximum / kPageSize;

// Blocks of up to 16 KiB never handed out before are cut from a larger low
// mapping, one mapping for several blocks instead of one each; the pages
// of a cut block are untouched, so zero, and a block cut from it can be
// unmapped on its own like any other.
constexpr size_t kCutMaximum = 16 * 1024;
constexpr size_t kCutMapping = 64 * 1024;

// The kept blocks and the cutting state are shared by every thread that
// sends requests; each use holds this lock for a few instructions only
// (never across a request), so a waiter spins, yielding, rather than
// sleeping in the kernel.
class LowLock {
 public:
  void lock() {
    while (held_.test_and_set(std::memory_order_acquire)) sched_yield();
  }
  void unlock() { held_.clear(std::memory_order_release); }

 private:
  std::atomic_flag held_ = ATOMIC_FLAG_INIT;
};

LowLock gKeptLock;
// The kept blocks by their mapped length in pages (row 0: one page), each
// row a stack of mapping starts; at most kKeptBlocks in all.
uint8_t *gKept[kKeptSizes][kKeptBlocks];
size_t gKeptCount[kKeptSizes];
size_t gKeptTotal = 0;
uint8_t *gUncut = nullptr;  // the part of the last cut mapping not handed out
size_t gUncutLength = 0;

size_t mappedLength(size_t size) { return (size + kLowHeader + kPageSize - 1) / kPageSize * kPageSize; }

uint8_t *mapLow(size_t length) {
  void *p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<uint8_t *>(p);
}

// A fresh block of `total` bytes (a multiple of the page size); under
// gKeptLock.
uint8_t *freshLow(size_t total) {
  if (total > kCutMaximum) return mapLow(total);
  if (gUncutLength < total) {
    uint8_t *mapping = mapLow(kCutMapping);
    if (!mapping) return mapLow(total);
    // What is left of the previous mapping stays mapped, never touched.
    gUncut = mapping;
    gUncutLength = kCutMapping;
  }
  uint8_t *block = gUncut;
  gUncut += total;
  gUncutLength -= total;
  return block;
}

}  // namespace

void *AllocLow(size_t size) {
  if (size > SIZE_MAX - kLowHeader - kPageSize) return nullptr;
  const size_t total = mappedLength(size);
  uint8_t *base = nullptr;
  {
    std::lock_guard<LowLock> hold(gKeptLock);
    if (total <= kKeptMaximum) {
      const size_t row = total / kPageSize - 1;
      if (gKeptCount[row] != 0) {
        base = gKept[row][--gKeptCount[row]];
        --gKeptTotal;
      }
    }
    if (!base) {
      base = freshLow(total);
      if (!base) return nullptr;
      std::memcpy(base, &total, sizeof total);
      return base + kLowHeader;
    }
  }
  // Only what the caller asked for is handed out, so only that is cleared.
  std::memset(base + kLowHeader, 0, size);
  return base + kLowHeader;
}

void FreeLow(void *p) {
  if (!p) return;
  uint8_t *base = static_cast<uint8_t *>(p) - kLowHeader;
  size_t total = 0;
  std::memcpy(&total, base, sizeof total);
  if (total <= kKeptMaximum) {
    std::lock_guard<LowLock> hold(gKeptLock);
    if (gKeptTotal < kKeptBlocks) {
      const size_t row = total / kPageSize - 1;
      gKept[row][gKeptCount[row]++] = base;
      ++gKeptTotal;
      return;
    }
  }
  munmap(base, total);
}

uint32_t LowAddress(const void *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace hba
