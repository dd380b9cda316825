// The library's frame: its state, version, tracked allocator, trace output,
// byte-order helpers, list cleaning and the event-notification set-up.
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "qov_platform_io.h"
#include "zollib/src/ZolLib2Internal.h"

ZOLLIB2_LIBRARY_EXTENSION *gPtrLibraryExtension = nullptr;
uint32_t gCurrentDebugLevel = 0;
int runOnce = 1;
static size_t AllocatedMemory = 0;
static int driver_hndl = -1;

// ---- trace ----

extern "C" void ZolLib2DebugPrint(int flag, const char *format, ...) {
#if defined(ZOLLIB2_STATIC)
  (void)flag;
  (void)format;
#else
  if ((static_cast<uint32_t>(flag) & gCurrentDebugLevel) == 0) return;
  ZOLLIB2_IOC_STATUS last{};
  ZolLib2GetLastError(&last);
  char line[2048];
  int n = std::snprintf(line, sizeof line, "ZOLLIB2: [%3d,%3d]", last.IocStatus, last.IocLogInfo);
  if (n < 0) n = 0;
  if (static_cast<size_t>(n) < sizeof line) {
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(line + n, sizeof line - static_cast<size_t>(n), format, ap);
    va_end(ap);
  }
  if (runOnce) {
    std::fputs("Debug Print format is:\n", stdout);
    std::fputs("ZOLLIB2: [ IOCStattus, IOCLogInfo ] File name: Function name: Line number: Description\n", stdout);
    runOnce = 0;
  }
  // The formatted line is written as text, never used as a format again.
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
#endif
}

// ---- memory ----

void MemDebug_AddEntry(const char *file, int line, ZOLLIB2_LIBRARY_EXTENSION *state, void *block, size_t size) {
  if (!state) return;
  MEM_TRACKER *t = static_cast<MEM_TRACKER *>(std::calloc(1, sizeof(MEM_TRACKER)));
  if (!t) return;
  t->Size = size;
  t->MemoryAddress = block;
  std::snprintf(t->File, sizeof t->File, "%s", file ? file : "");
  t->Line = line;
  if (state->PtrMemDebugTail) state->PtrMemDebugTail->PtrNext = t;
  else state->PtrMemDebugHead = t;
  state->PtrMemDebugTail = t;
}

void MemDebug_RemoveEntry(ZOLLIB2_LIBRARY_EXTENSION *state, void *block) {
  if (!state) return;
  MEM_TRACKER *prev = nullptr;
  for (MEM_TRACKER *t = state->PtrMemDebugHead; t; prev = t, t = t->PtrNext) {
    if (t->MemoryAddress != block) continue;
    ZOLTRACE(DBG_MEMORY, "Freed %d bytes at address 0x%08x", static_cast<int>(t->Size),
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(block)));
    AllocatedMemory -= t->Size;
    ZOLTRACE(DBG_MEMORY, "Free - Allocated memory = %d", static_cast<int>(AllocatedMemory));
    if (prev) prev->PtrNext = t->PtrNext;
    else state->PtrMemDebugHead = t->PtrNext;
    if (state->PtrMemDebugTail == t) state->PtrMemDebugTail = prev;
    std::free(t);
    return;
  }
}

void MemDebug_CountEntries(ZOLLIB2_LIBRARY_EXTENSION *state, uint32_t *count) {
  uint32_t n = 0;
  if (state)
    for (MEM_TRACKER *t = state->PtrMemDebugHead; t; t = t->PtrNext) ++n;
  if (count) *count = n;
}

void MemDebug_DumpEntries(ZOLLIB2_LIBRARY_EXTENSION *state) {
  if (!state) return;
  for (MEM_TRACKER *t = state->PtrMemDebugHead; t; t = t->PtrNext)
    ZOLTRACE(DBG_MEMORY, "%s: %d: %d bytes", t->File, t->Line, static_cast<int>(t->Size));
}

void *Portable_ZolLib2Alloc(const char *file, int line, ZOLLIB2_LIBRARY_EXTENSION *state, BOOLEAN zeroFill,
                            size_t size) {
  void *block = std::malloc(size ? size : 1);
  if (!block) return nullptr;
  if (zeroFill) std::memset(block, 0, size ? size : 1);
#if defined(ZOLLIB2_STATIC)
  (void)file;
  (void)line;
  (void)state;
#else
  ZOLTRACE(DBG_MEMORY, "Allocated %d bytes at address 0x%08x", static_cast<int>(size),
           static_cast<unsigned>(reinterpret_cast<uintptr_t>(block)));
  AllocatedMemory += size;
  ZOLTRACE(DBG_MEMORY, "Alloc - Allocated memory = %d", static_cast<int>(AllocatedMemory));
  MemDebug_AddEntry(file, line, state, block, size);
#endif
  return block;
}

void Portable_ZolLib2Free(const char *file, int line, ZOLLIB2_LIBRARY_EXTENSION *state, void *block) {
  (void)file;
  (void)line;
  if (!block) return;
#if defined(ZOLLIB2_STATIC)
  (void)state;
#else
  MemDebug_RemoveEntry(state, block);
#endif
  std::free(block);
}

extern "C" void ZolLib2Debug_CheckMemoryLeaks(void) {
#if !defined(ZOLLIB2_STATIC)
  uint32_t n = 0;
  MemDebug_CountEntries(gPtrLibraryExtension, &n);
  if (n == 0) return;
  ZOLTRACE(DBG_OUTPUT, "Memory leaks detected");
  MemDebug_DumpEntries(gPtrLibraryExtension);
#endif
}

// ---- byte order ----

QOV_UINT64 U64ToQOV_UINT64(uint32_t low, uint32_t high) { return (static_cast<QOV_UINT64>(high) << 32) | low; }

U64 QOV_U64ToU64(QOV_UINT64 value) {
  return U64{static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32)};
}

[[nodiscard]] uint32_t SWAB4(uint32_t v) {
  return ((v & 0xFFu) << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24);
}

// ---- lifecycle ----

[[nodiscard]] QOV_STATUS InitializeLibrary(ZOLLIB2_LIBRARY_EXTENSION **state) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  // A second initialisation discards the record only; its lists stay.
  std::free(*state);
  *state = static_cast<ZOLLIB2_LIBRARY_EXTENSION *>(std::calloc(1, sizeof(ZOLLIB2_LIBRARY_EXTENSION)));
  if (!*state) {
    ZOLTRACE(DBG_ERROR, "Memory alloc fail. No memory");
    return QOV_STATUS_NO_MEMORY;
  }
  (*state)->CurrentHandle = 1;
  return QOV_STATUS_SUCCESS;
}

QOV_STATUS ExitLibrary(ZOLLIB2_LIBRARY_EXTENSION *state) {
  (void)state;
  ZOLTRACE(DBG_OUTPUT, "Exit ZOLLIB2: Status 0x%x", 0u);
  return QOV_STATUS_SUCCESS;
}

extern "C" QOV_STATUS ZolLib2Init(void) { return InitializeLibrary(&gPtrLibraryExtension); }

extern "C" QOV_STATUS ZolLib2Exit(void) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  return ExitLibrary(gPtrLibraryExtension);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2Facts(ZOLLIB2_LIBFACTS_REPLY *reply) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  if (!reply) return QOV_STATUS_FAILED;
  if (reply->Size >= ZOLLIB2_SIZEOF_LIBFACTS_REPLY_VER2) {
    reply->LibraryVersionMajor = ZOLLIB2_LIBRARY_VERSION_MAJOR;
    reply->LibraryVersionMinor = ZOLLIB2_LIBRARY_VERSION_MINOR;
    reply->LibraryVersionBuild = ZOLLIB2_LIBRARY_VERSION_BUILD;
  }
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS CleanAdapterDeviceLists(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle) {
  ADAPTER_ENTRY *adapter = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, adapterHandle, &adapter);
  if (status) return status;
  while (adapter->PtrDeviceList) {
    ZOLLIB2_HANDLE h = adapter->PtrDeviceList->Header.HandleNumber;
    status = ZolLib2DeviceListRemoveDeviceEntry(state, &h);
    if (status) return status;
  }
  adapter->PtrDeviceList = nullptr;
  while (adapter->PtrRaidVolumeList) {
    ZOLLIB2_HANDLE h = adapter->PtrRaidVolumeList->Header.HandleNumber;
    status = ZolLib2DeviceListRemoveRaidVolume(state, &h);
    if (status) return status;
  }
  adapter->PtrRaidVolumeList = nullptr;
  while (adapter->PtrHotSpareList) {
    ZOLLIB2_HANDLE h = adapter->PtrHotSpareList->Header.HandleNumber;
    status = ZolLib2DeviceListRemoveHotSpare(state, adapterHandle, &h);
    if (status) return status;
  }
  adapter->PtrHotSpareList = nullptr;
  return QOV_STATUS_SUCCESS;
}

// ---- event notification ----

namespace {
void GeneralSignalHandler(int) {}
void InitiateProcessNewEvents(int) {}

void SetSignal() {
  static const int kSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGKILL, SIGABRT, SIGFPE,
                                 SIGPIPE, SIGXCPU, SIGXFSZ, SIGUSR1, SIGUSR2};
  struct sigaction sa {};
  sa.sa_handler = GeneralSignalHandler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : kSignals) sigaction(sig, &sa, nullptr);  // SIGKILL is refused by the system
}
}  // namespace

[[nodiscard]] int InitializeAen(ZOLLIB2_LIBRARY_EXTENSION *state) {
  (void)state;
  SetSignal();
  driver_hndl = qov_open("/dev/zol2ctl", O_RDONLY);
  if (driver_hndl < 0) return errno;
  struct sigaction sa {};
  sa.sa_handler = InitiateProcessNewEvents;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGIO, &sa, nullptr);
  long flags = 0;
  if (qov_fcntl(driver_hndl, F_SETOWN, static_cast<long>(getpid())) < 0 ||
      (flags = qov_fcntl(driver_hndl, F_GETFL, 0)) < 0 || qov_fcntl(driver_hndl, F_SETFL, flags | O_ASYNC) < 0) {
    (void)qov_close(driver_hndl);  // given up: the failure is the fcntl's, already taken
    driver_hndl = -1;
  }
  return 0;
}

extern "C" int ZolLib2InitializeAen(void) { return InitializeAen(gPtrLibraryExtension); }
