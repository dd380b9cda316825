/*
 * Provides the library's operating-system layer: a replaceable table of calls, recursive mutexes,
 * detached threads and a small pool of memory below 4 GiB. gPort points to the table in use, so a
 * substitute installed there serves the calls that follow. Low blocks carry their mapping size in
 * a 16-byte prefix; freeing offers them to the pool, and allocating looks there before it maps new
 * memory. The pool has its own mutex and holds only free blocks. Mutex and thread failures come
 * back as library status codes, a failed allocation as null.
 */
#include "ambrisol/src/common/source/AbOsServices.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/mman.h>
#include <syslog.h>
#include <unistd.h>

#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/common/source/AbEvents.h"
#include "ambrisol/src/vmware/source/AbRescan.h"
#include "ambrisol/AbLibCommand.h"
#include "cli/services/TypedNumber.h"
#include "qov_platform_io.h"

namespace {

int realOpen(const char *path, int flags) { return qov_open(path, flags); }
int realClose(int fd) { return qov_close(fd); }
int realIoctl(int fd, unsigned long request, void *arg) { return qov_ioctl(fd, request, arg); }
int realFcntl(int fd, int cmd, long arg) { return qov_fcntl(fd, cmd, arg); }
ssize_t realRead(int fd, void *buf, size_t len) { return ::read(fd, buf, len); }
ssize_t realPread(int fd, void *buf, size_t len, off_t offset) { return ::pread(fd, buf, len, offset); }
[[nodiscard]] int realMgmtInvoke(vmk_MgmtUserHandle handle, uint64_t callbackId, void *param) {
  return vmk_MgmtUserCallbackInvokeInt(handle, 0, callbackId, 1, param);
}
void realSleep(uint32_t ms) { usleep(static_cast<useconds_t>(ms) * 1000u); }
// Sent as a message, never as a format.
void realSyslog(const char *text) { ::syslog(LOG_INFO, "%s", text); }

// Not null as long as it is changed through ABSetOsPort, which turns null into the real table;
// ABOsPort dereferences it unchecked.
const AB_OS_PORT *gPort = &kABRealOsPort;

// Low allocations keep their mapping size in front of the block.
constexpr size_t kLowHeader = 16;

// Freed low blocks are kept for the next packets: mapping low memory for
// every command and unmapping it afterwards built and tore down page tables
// each time, and every unmap flushed the address caches of all the
// library's threads, which cost most of a run. A few blocks up to a bound
// are kept; the library's end releases them.
constexpr size_t kLowKept = 8;
// Compared with the whole mapping, prefix and page rounding included.
constexpr size_t kLowKeptLargest = size_t{1} << 20;

// Slots 0 to count - 1 are in use, in no particular order, and size holds the full mapping length.
// The fields are read and changed only under mutex.
struct LowBlocks {
  std::mutex mutex;
  void *base[kLowKept] = {};
  size_t size[kLowKept] = {};
  size_t count = 0;
};

LowBlocks &lowBlocks() {
  static LowBlocks blocks;
  return blocks;
}

// With 4096-byte pages, 116 bytes (100 plus the prefix) become 4096, and 4097 become 8192.
size_t pageRounded(size_t n) {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return (n + page - 1) / page * page;
}

// The smallest kept block that holds total bytes, taken out of the pool.
void *takeKeptBlock(size_t total) {
  LowBlocks &kept = lowBlocks();
  std::lock_guard<std::mutex> hold(kept.mutex);
  // count is no valid slot, so it stands for "nothing found yet".
  size_t best = kept.count;
  for (size_t i = 0; i < kept.count; ++i)
    if (kept.size[i] >= total && (best == kept.count || kept.size[i] < kept.size[best])) best = i;
  if (best == kept.count) return nullptr;
  void *p = kept.base[best];
  --kept.count;
  // The last slot fills the gap, which keeps the used slots contiguous. If the taken block was the
  // last one, it is copied onto itself.
  kept.base[best] = kept.base[kept.count];
  kept.size[best] = kept.size[kept.count];
  return p;
}

// False means the pool did not take the block: it still belongs to the caller, who has to unmap
// it.
bool keepBlock(void *base, size_t total) {
  if (total > kLowKeptLargest) return false;
  LowBlocks &kept = lowBlocks();
  std::lock_guard<std::mutex> hold(kept.mutex);
  if (kept.count == kLowKept) return false;
  kept.base[kept.count] = base;
  kept.size[kept.count] = total;
  ++kept.count;
  return true;
}

}  // namespace

// Filled by position, so the order must follow the fields of AB_OS_PORT.
const AB_OS_PORT kABRealOsPort = {realOpen,  realClose,      realIoctl, realFcntl,  realRead,
                                  realPread, realMgmtInvoke, realSleep, realSyslog, vmk_MgmtUserInit};

const AB_OS_PORT &ABOsPort() { return *gPort; }
// Only the pointer is stored, so the table must outlive its use.
extern "C" void ABSetOsPort(const AB_OS_PORT *port) { gPort = port ? port : &kABRealOsPort; }
extern "C" const AB_OS_PORT *ABGetOsPort(void) { return gPort; }

void *ABAllocLow(size_t size) {
  // Refused before the additions, so that adding the prefix and rounding up cannot wrap to a small
  // mapping.
  if (size > SIZE_MAX / 2) return nullptr;
  const size_t want = pageRounded(size + kLowHeader);
  void *p = takeKeptBlock(want);
  size_t total = 0;
  if (p) {
    // The prefix keeps the block's true size, which may exceed want and is needed for munmap. A
    // reused block still holds old data, so the requested bytes are cleared; a fresh anonymous
    // mapping is zero already.
    std::memcpy(&total, p, sizeof total);
    std::memset(static_cast<uint8_t *>(p) + kLowHeader, 0, size);
  } else {
    total = want;
    // MAP_32BIT places the mapping in the low 2 GiB, so its address fits a 32-bit packet field.
    p = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    std::memcpy(p, &total, sizeof total);
  }
  return static_cast<uint8_t *>(p) + kLowHeader;
}

// p must be null or come from ABAllocLow, since the size is read from the 16 bytes before it.
void ABFreeLow(void *p) {
  if (!p) return;
  uint8_t *base = static_cast<uint8_t *>(p) - kLowHeader;
  size_t total = 0;
  std::memcpy(&total, base, sizeof total);
  if (!keepBlock(base, total)) munmap(base, total);
}

size_t ABKeptLowBlocks() {
  LowBlocks &kept = lowBlocks();
  std::lock_guard<std::mutex> hold(kept.mutex);
  return kept.count;
}

// Blocks still handed out are not touched; freeing one later simply starts the pool again.
void ABReleaseLowBlocks() {
  LowBlocks &kept = lowBlocks();
  std::lock_guard<std::mutex> hold(kept.mutex);
  for (size_t i = 0; i < kept.count; ++i) munmap(kept.base[i], kept.size[i]);
  kept.count = 0;
}

// Recursive: a thread that holds the mutex may lock it again and must unlock it as many times
// before another thread gets it.
extern "C" [[nodiscard]] uint32_t ABInitMutex(pthread_mutex_t *mutex) {
  pthread_mutexattr_t attr;
  if (pthread_mutexattr_init(&attr) != 0) return AB_ERR_MUTEX_INIT;
  uint32_t rc = AB_SUCCESS;
  if (pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) != 0 ||
      pthread_mutex_init(mutex, &attr) != 0)
    rc = AB_ERR_MUTEX_INIT;
  pthread_mutexattr_destroy(&attr);
  return rc;
}

extern "C" [[nodiscard]] uint32_t ABAcquireMutex(pthread_mutex_t *mutex) {
  return pthread_mutex_lock(mutex) == 0 ? AB_SUCCESS : AB_ERR_MUTEX_ACQUIRE;
}

// An unlock by a thread that does not hold the recursive mutex fails and gives the release error.
extern "C" [[nodiscard]] uint32_t ABReleaseMutex(pthread_mutex_t *mutex) {
  return pthread_mutex_unlock(mutex) == 0 ? AB_SUCCESS : AB_ERR_MUTEX_RELEASE;
}

extern "C" [[nodiscard]] uint32_t ABDestroyMutex(pthread_mutex_t *mutex) {
  return pthread_mutex_destroy(mutex) == 0 ? AB_SUCCESS : AB_ERR_MUTEX_DESTROY;
}

extern "C" void Sleep(uint32_t milliseconds) { ABOsPort().sleepMs(milliseconds); }

// Only -1 counts as an error, so a short read and end of file both return success.
extern "C" [[nodiscard]] uint32_t ABOsRead(int fd, void *buffer, uint32_t length) {
  if (ABOsPort().read(fd, buffer, length) == -1) {
    DebugLog("ABOsRead: read failed with errno %d", errno);
    return AB_ERR_IOCTL_FAILED;
  }
  return AB_SUCCESS;
}

extern "C" void ABCloseHandle(uint32_t) {}

extern "C" int GetDebugFileName(char *buffer, uint32_t size) {
  std::memset(buffer, 0, size);
  std::snprintf(buffer, size, "%s/%s", "/etc/qov", "zadivadazeda.ini");
  return 1;
}

namespace {

void *ScanThreadEntry(void *arg) {
  ScanThreadProc(static_cast<AB_SCAN_THREAD_ARGS_T *>(arg));
  return nullptr;
}

void *EventThreadProc(void *arg) {
  CAenProcessor_GetEventsCallback(static_cast<CAenProcessor *>(arg));
  return nullptr;
}

// The thread is never joined; its resources are freed when it ends, and arg must stay valid for as
// long as fn uses it. The pthread calls return their error code, which is logged as ret.
[[nodiscard]] uint32_t createDetached(const char *who, void *(*fn)(void *), void *arg) {
  pthread_attr_t attr;
  int ret = pthread_attr_init(&attr);
  if (ret != 0) {
    DebugLog("%s:pthread_attr_init failed, ret %d, errno %d\n", who, ret, errno);
    return AB_ERR_THREAD_CREATE;
  }
  ret = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (ret != 0) {
    DebugLog("%s:pthread_attr_setdetachstate failed, ret %d, errno %d\n", who, ret, errno);
    pthread_attr_destroy(&attr);
    return AB_ERR_THREAD_CREATE;
  }
  pthread_t thread;
  ret = pthread_create(&thread, &attr, fn, arg);
  if (ret != 0) {
    DebugLog("%s:pthread_create failed, ret %d, errno %d\n", who, ret, errno);
    pthread_attr_destroy(&attr);
    return AB_ERR_THREAD_CREATE;
  }
  // The thread has already been created here, so a failure is only logged; an error result would
  // tell the caller that no thread has arg.
  if (int d = pthread_attr_destroy(&attr); d != 0)
    DebugLog("%s:pthread_attr_destroy failed, ret %d, errno %d\n", who, d, errno);
  return AB_SUCCESS;
}

}  // namespace

extern "C" [[nodiscard]] uint32_t ABCreateScanThread(void *arg) {
  return createDetached("ABCreateScanThread", ScanThreadEntry, arg);
}

extern "C" [[nodiscard]] uint32_t ABCreateEventThread(void *arg) {
  return createDetached("ABCreateThread", EventThreadProc, arg);
}

bool ABHostNumber(std::string_view text, uint64_t max, uint64_t *value) {
  // Removes at most one line end, and only from the local view: 11 with one line end is read as
  // 11, with two it is refused.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return readTypedNumber(text, max, value);
}
