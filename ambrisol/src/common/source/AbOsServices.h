// OS services of the library: recursive mutexes, sleep, read, detached
// worker threads, the ini-file path, and the one seam through which the
// library reaches device nodes, driver-management callbacks, the clock and
// the system log (a test substitutes it).
#ifndef AMBRISOL_AB_OS_SERVICES_H
#define AMBRISOL_AB_OS_SERVICES_H

#include <pthread.h>
#include <stdint.h>
#include <sys/types.h>

#include <string_view>

#include "cli/services/ResultFunction.h"
#include "vmkmgmt.h"

extern "C" {

[[nodiscard]] uint32_t ABInitMutex(pthread_mutex_t *mutex);
[[nodiscard]] uint32_t ABAcquireMutex(pthread_mutex_t *mutex);
[[nodiscard]] uint32_t ABReleaseMutex(pthread_mutex_t *mutex);
[[nodiscard]] uint32_t ABDestroyMutex(pthread_mutex_t *mutex);

// Suspends the calling thread for the given milliseconds.
void Sleep(uint32_t milliseconds);
// One read; 0 or 0x8017 (the number of bytes is not reported).
[[nodiscard]] uint32_t ABOsRead(int fd, void *buffer, uint32_t length);
// Hook of the controller clean-up; no effect.
void ABCloseHandle(uint32_t handle);
// Writes the ini-file path ("/etc/qov/zadivadazeda.ini") into buffer; 1.
int GetDebugFileName(char *buffer, uint32_t size);

// Detached threads running ScanThreadProc / the event delivery pass.
[[nodiscard]] uint32_t ABCreateScanThread(void *arg);
[[nodiscard]] uint32_t ABCreateEventThread(void *arg);
}

// The library's contact with the outside world.
struct AB_OS_PORT {
  ResultFunction<int(const char *path, int flags)> open;   // device nodes and files under the platform root
  ResultFunction<int(int fd)> close;
  ResultFunction<int(int fd, unsigned long request, void *arg)> ioctl;
  ResultFunction<int(int fd, int cmd, long arg)> fcntl;
  ResultFunction<ssize_t(int fd, void *buf, size_t len)> read;
  ResultFunction<ssize_t(int fd, void *buf, size_t len, off_t offset)> pread;
  // Kernel callback of a management instance with one in/out parameter.
  ResultFunction<int(vmk_MgmtUserHandle handle, uint64_t callbackId, void *param)> mgmtInvoke;
  void (*sleepMs)(uint32_t milliseconds);
  void (*syslog)(const char *text);  // informational priority
  // Opens a management instance (-1 with errno when it cannot be had).
  ResultFunction<int(vmk_MgmtApiSignature *signature, vmk_uint64 cookie, vmk_MgmtUserHandle *handle)> mgmtInit;
};

// The real implementation.
extern const AB_OS_PORT kABRealOsPort;
// The port in use (the real one unless a test installed another).
const AB_OS_PORT &ABOsPort();

extern "C" {
// Installs a port (null: the real one again) and tells the one in use.
// Tests only; unmangled so that a test that loads the shared library can
// reach them (e.g. to take the rescan waits off the clock).
void ABSetOsPort(const AB_OS_PORT *port);
const AB_OS_PORT *ABGetOsPort(void);
}

// A number the host gives in a small /proc or /sys file, a directory name
// or a tool's output: the whole text in decimal digits, at most max, one
// line end after them allowed. False, value untouched, for anything else,
// which the caller answers as a text it could not read.
[[nodiscard]] bool ABHostNumber(std::string_view text, uint64_t max, uint64_t *value);

// Buffers whose addresses travel in 32-bit driver packet fields: zeroed,
// below 4 GiB; null on failure. Freed blocks are kept for reuse until
// ABReleaseLowBlocks (the library's end) unmaps them.
void *ABAllocLow(size_t size);
void ABFreeLow(void *p);
size_t ABKeptLowBlocks();
void ABReleaseLowBlocks();

#endif
