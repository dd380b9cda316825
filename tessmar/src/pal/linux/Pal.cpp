#include "tessmar/src/pal/common/Pal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>

#include "cli/services/ReplacementFile.h"
#include "tessmar/src/command/DriveList.h"
#include "tessmar/src/command/TessmarBuild.h"

U32 gDebugLevel = 0;

namespace {
void realSleep(U32 seconds) {
  while (seconds > 0) seconds = sleep(seconds);
}

PAL_FILE *gConsoleCopy = nullptr;

void printToFile(PAL_FILE *file, const CHAR *fmt, va_list ap) {
  if (file->output != nullptr) {
    file->output->vprintf(fmt, ap);
  } else if (file->file != nullptr) {
    std::vfprintf(file->file, fmt, ap);
  }
}
}  // namespace

void (*gPalSleep)(U32 seconds) = realSleep;

BOOLEAN PalInit() { return ZolLib2Init() == QOV_STATUS_SUCCESS ? TRUE : FALSE; }

BOOLEAN PalExit() {
  FreeGlobalDeviceLists();
  return TRUE;
}

QOV_STATUS PalMpiGetAdapterCount(U32 *count) { return ZolLib2GetAdapterCount(count, TESSMAR_DISCOVERY_FLAGS); }

[[nodiscard]] QOV_STATUS PalMpiGetAdapterInfo(U32 index, ZOLLIB2_HANDLE *handleOut, ZOLLIB2_ADAPTER_INFO *info, U32 *size) {
  return ZolLib2GetAdapterInfo(index, handleOut, info, size);
}

QOV_STATUS PalMpiSetIocOperational(void *) { return QOV_STATUS_SUCCESS; }
QOV_STATUS PalMpiSendAndReceiveDiagResetIoctl(ZOLLIB2_HANDLE *) { return QOV_STATUS_SUCCESS; }
QOV_STATUS PalMpiGetZOLLibFacts(ZOLLIB2_LIBFACTS_REPLY *reply) { return ZolLib2Facts(reply); }
QOV_STATUS PalMpiGetDeviceCount(ZOLLIB2_HANDLE *adapter, U32 *count) { return ZolLib2GetDeviceCount(adapter, count); }
[[nodiscard]] QOV_STATUS PalMpiGetRaidVolumeCount(ZOLLIB2_HANDLE *adapter, U32 *count) {
  return ZolLib2GetRaidVolumeCount(adapter, count);
}
[[nodiscard]] QOV_STATUS PalMpiGetRaidPhysDiskCount(ZOLLIB2_HANDLE *volume, U32 *count) {
  return ZolLib2GetRaidPhysDiskCount(volume, count);
}
[[nodiscard]] QOV_STATUS PalMpiGetRaidHotSpareCount(ZOLLIB2_HANDLE *adapter, U32 *count) {
  return ZolLib2GetRaidHotSpareCount(adapter, count);
}
QOV_STATUS PalMpiMpiPassThrough(ZOLLIB2_IOCTL_REQUEST *request) { return ZolLib2MpiPassThrough(request); }
QOV_STATUS PalMpiGetLastError(ZOLLIB2_IOC_STATUS *status) { return ZolLib2GetLastError(status); }
void PalMpiGetFailedRead(ZOLLIB2_FAILED_READ *read) { ZolLib2GetFailedRead(read); }
U32 PalMpiGetFurtherFailedReads(ZOLLIB2_FAILED_READ *reads, U32 room) {
  return ZolLib2GetFurtherFailedReads(reads, room);
}
[[nodiscard]] QOV_STATUS PalMpiGetIocFacts(ZOLLIB2_HANDLE *adapter, void *reply, U32 *length, ZOLLIB2_IOC_STATUS *status) {
  return ZolLib2GetIocFacts(adapter, reply, length, status);
}
[[nodiscard]] QOV_STATUS PalMpiGetPortFacts(ZOLLIB2_HANDLE *adapter, U8 port, void *reply, U32 *length, ZOLLIB2_IOC_STATUS *status) {
  return ZolLib2GetPortFacts(adapter, port, reply, length, status);
}
[[nodiscard]] QOV_STATUS PalMpiPhysDiskSetOfflineOnline(ZOLLIB2_HANDLE *disk, U8 action) {
  return ZolLib2PhysDiskSetOfflineOnline(disk, action);
}
[[nodiscard]] QOV_STATUS PalMpiGetNextFirmwareLogEntry(ZOLLIB2_HANDLE *adapter, ZOLLIB2_FIRMWARE_LOG_ITEM *item) {
  return ZolLib2GetNextFirmwareLogEntry(adapter, item);
}
[[nodiscard]] QOV_STATUS PalMpiGetDeviceInfo(ZOLLIB2_HANDLE *adapter, U32 deviceIndex, ZOLLIB2_HANDLE *handleOut,
                               ZOLLIB2_DEVICE_INFO *info, U32 *size) {
  return ZolLib2GetDeviceInfo(deviceIndex, adapter, handleOut, info, size);
}
[[nodiscard]] QOV_STATUS PalMpiGetRaidVolumeInfo(ZOLLIB2_HANDLE *volume, U32 index, ZOLLIB2_HANDLE *adapter, BOOLEAN useIndex,
                                   ZOLLIB2_RAID_VOLUME_INFO *info, U32 *size) {
  return ZolLib2GetRaidVolumeInfo(volume, index, adapter, useIndex, info, size);
}
[[nodiscard]] QOV_STATUS PalMpiGetRaidPhysDiskInfo(ZOLLIB2_HANDLE *disk, U32 index, ZOLLIB2_HANDLE *volume, BOOLEAN useIndex,
                                     ZOLLIB2_RAID_PHYSDISK_INFO *info, U32 *size) {
  return ZolLib2GetRaidPhysDiskInfo(disk, index, volume, useIndex, info, size);
}
[[nodiscard]] QOV_STATUS PalMpiGetRaidHotSpareInfo(ZOLLIB2_HANDLE *disk, U32 index, ZOLLIB2_HANDLE *adapter, BOOLEAN useIndex,
                                     ZOLLIB2_RAID_PHYSDISK_INFO *info, U32 *size) {
  return ZolLib2GetRaidHotSpareInfo(disk, index, adapter, useIndex, info, size);
}
[[nodiscard]] QOV_STATUS PalMpiScsiPassthru(ZOLLIB2_HANDLE *device, ZOLLIB2_SCSI_PASSTHRU *request) {
  return ZolLib2ScsiPassthru(device, request);
}
[[nodiscard]] QOV_STATUS PalMpiSendSmpPassthrough(ZOLLIB2_HANDLE *adapter, ZOLLIB2_SMP_PASSTHRU *request) {
  return ZolLib2SendSmpPassthrough(adapter, request);
}
QOV_STATUS PalMpiSendSataPassthrough(ZOLLIB2_HANDLE *, ZOLLIB2_SATA_PASSTHRU *) { return QOV_STATUS_FAILED; }
[[nodiscard]] QOV_STATUS PalMpiGetRaidVolumeStatus(ZOLLIB2_HANDLE *volume, ZOLLIB2_RAID_VOLUME_STATUS *status, U32 size) {
  return ZolLib2GetRaidVolumeStatus(volume, status, size);
}
QOV_STATUS PalMpiSetRaidVolumeConfig(ZOLLIB2_HANDLE *, ZOLLIB2_RAID_VOLUME_CONFIG *, U32) { return QOV_STATUS_FAILED; }
[[nodiscard]] QOV_STATUS PalMpiCreateRaidVolume(ZOLLIB2_HANDLE *adapter, ZOLLIB2_HANDLE **, ZOLLIB2_HANDLE *volumeOut,
                                  ZOLLIB2_RAID_CREATE_REQUEST *request) {
  return ZolLib2CreateRaidVolume(adapter, volumeOut, request);
}
[[nodiscard]] QOV_STATUS PalMpiCheckRaidCompatibility(ZOLLIB2_HANDLE *adapter, ZOLLIB2_RAID_COMPATIBILITY_REQUEST *request,
                                        ZOLLIB2_RAID_COMPATIBILITY_REPLY *reply) {
  return ZolLib2CheckRaidCompatibility(adapter, request, reply);
}
[[nodiscard]] QOV_STATUS PalMpiAddHotSpare(ZOLLIB2_HANDLE *device, ZOLLIB2_RAID_COMMAND_STATUS *status, BOOLEAN commit) {
  return ZolLib2CreateHotSpare(device, status, commit);
}
[[nodiscard]] QOV_STATUS PalMpiDeleteRaidVolume(ZOLLIB2_HANDLE *volume, BOOLEAN clearLbaZero) {
  return ZolLib2DeleteRaidVolume(volume, clearLbaZero);
}
QOV_STATUS PalMpiDeleteHotSpare(ZOLLIB2_HANDLE *device) { return ZolLib2DeleteHotSpare(device); }
[[nodiscard]] QOV_STATUS PalMpiSendSasIoUnitControl(ZOLLIB2_HANDLE *adapter, ZOLLIB2_HANDLE *device, U8 operation, U8 phy,
                                      ZOLLIB2_IOC_STATUS *status) {
  return ZolLib2SendSasIoUnitControl(adapter, device, operation, phy, status);
}
[[nodiscard]] QOV_STATUS PalMpiStartRaidFunction(ZOLLIB2_HANDLE *volume, ZOLLIB2_RAID_FUNCTION_TYPE function,
                                   ZOLLIB2_RAID_FUNCTION_FLAGS flags, void *data, U32 size) {
  return ZolLib2StartRaidFunction(volume, function, flags, data, size);
}
[[nodiscard]] QOV_STATUS PalMpiStopRaidFunction(ZOLLIB2_HANDLE *volume, ZOLLIB2_RAID_FUNCTION_TYPE function,
                                  ZOLLIB2_RAID_FUNCTION_FLAGS flags) {
  return ZolLib2StopRaidFunction(volume, function, flags);
}
[[nodiscard]] QOV_STATUS PalMpiConfigGetPage(ZOLLIB2_HANDLE *adapter, U32 pageAddress, U8 pageType, U8 pageNumber, U8 extPageType,
                               ZOLLIB2_CONFIG_ACTION action, U8 *buffer, U32 *length) {
  return ZolLib2ConfigGetPage(adapter, pageAddress, pageType, pageNumber, extPageType, action, buffer, length);
}
[[nodiscard]] QOV_STATUS PalMpiConfigSetPage(ZOLLIB2_HANDLE *adapter, U32 pageAddress, U8 pageType, U8 pageNumber, U8 extPageType,
                               ZOLLIB2_CONFIG_ACTION action, U8 *buffer, U32 *length) {
  return ZolLib2ConfigSetPage(adapter, pageAddress, pageType, pageNumber, extPageType, action, buffer, length);
}
void PalQSort(void *base, U32 count, U32 width, int (*compare)(const void *, const void *)) {
  if (base != nullptr && count > 1) std::qsort(base, count, width, compare);
}

void PalPrintToConsole(const CHAR *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  if (gConsoleCopy != nullptr) {
    va_list copy;
    va_copy(copy, ap);
    printToFile(gConsoleCopy, fmt, copy);
    va_end(copy);
  }
  std::vprintf(fmt, ap);
  va_end(ap);
}

void PalCopyConsoleTo(PAL_FILE *file) { gConsoleCopy = file; }

PAL_FILE *PalConsoleCopy() { return gConsoleCopy; }

void PalPrintToBuffer(CHAR *buffer, const CHAR *fmt, ...) {
  if (buffer == nullptr) return;
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buffer, PAL_LINE_SIZE, fmt, ap);
  va_end(ap);
}

void PalPrintToFile(PAL_FILE *file, const CHAR *fmt, ...) {
  if (file == nullptr) return;
  va_list ap;
  va_start(ap, fmt);
  printToFile(file, fmt, ap);
  va_end(ap);
}

void PalDebugPrint(U32 level, const CHAR *fmt, ...) {
  if (gDebugLevel < level) return;
  va_list ap;
  va_start(ap, fmt);
  std::vprintf(fmt, ap);
  va_end(ap);
}

PAL_FILE *PalFileOpen(const CHAR *name, const CHAR *mode, U32 *) {
  if (name == nullptr || mode == nullptr) return nullptr;
  if (mode[0] == 'w') {
    auto *output = new (std::nothrow) ReplacementFile;
    if (output == nullptr) return nullptr;
    if (!output->open(name)) {
      errno = output->error();
      delete output;
      return nullptr;
    }
    auto *file = static_cast<PAL_FILE *>(PalZeroAlloc(sizeof(PAL_FILE)));
    if (file == nullptr) {
      delete output;
      return nullptr;
    }
    file->output = output;
    return file;
  }
  // Opened as named, never blocking on a special file, never written
  // through a symbolic link; only a regular file is taken.
  const bool writing = mode[0] == 'w' || mode[0] == 'a';
  int flags = O_NONBLOCK | O_CLOEXEC;
  if (writing) {
    flags |= O_WRONLY | O_CREAT | O_NOFOLLOW | (mode[0] == 'a' ? O_APPEND : 0);
  } else {
    flags |= O_RDONLY;
  }
  const int fd = open(name, flags, 0644);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (mode[0] == 'w' && ftruncate(fd, 0) != 0)) {
    close(fd);
    return nullptr;
  }
  const int back = fcntl(fd, F_GETFL);
  if (back >= 0) fcntl(fd, F_SETFL, back & ~O_NONBLOCK);
  FILE *stream = fdopen(fd, mode);
  if (stream == nullptr) {
    close(fd);
    return nullptr;
  }
  auto *file = static_cast<PAL_FILE *>(PalZeroAlloc(sizeof(PAL_FILE)));
  if (file == nullptr) {
    std::fclose(stream);
    return nullptr;
  }
  file->file = stream;
  return file;
}

void PalFileClose(PAL_FILE *file) {
  if (file == nullptr) return;
  if (file->file != nullptr) std::fclose(file->file);
  delete file->output;
  PalMemFree(file);
}

[[nodiscard]] BOOLEAN PalFileCommit(PAL_FILE *file, int *error) {
  int ownError = 0;
  if (error == nullptr) error = &ownError;
  *error = EBADF;
  if (file == nullptr || file->output == nullptr) return FALSE;
  const bool done = file->output->commit();
  *error = file->output->error();
  return done ? TRUE : FALSE;
}

const CHAR *PalErrorText(int error) { return std::strerror(error); }

[[nodiscard]] BOOLEAN PalFileEmpty(PAL_FILE *file) {
  if (file == nullptr || file->file == nullptr) return FALSE;
  std::fflush(file->file);
  if (ftruncate(fileno(file->file), 0) != 0) return FALSE;
  std::rewind(file->file);
  return TRUE;
}

[[nodiscard]] U32 PalFileRead(PAL_FILE *file, U32 size, U8 *buffer) {
  if (file == nullptr || file->file == nullptr) return 0xFFFFFFFFu;
  std::rewind(file->file);
  const size_t n = std::fread(buffer, 1, size, file->file);
  std::rewind(file->file);
  return static_cast<U32>(n);
}

[[nodiscard]] U32 PalFileWrite(PAL_FILE *file, U32 size, const U8 *buffer) {
  if (file != nullptr && file->output != nullptr) return file->output->write(buffer, size) ? size : 0xFFFFFFFFu;
  if (file == nullptr || file->file == nullptr) return 0xFFFFFFFFu;
  return std::fwrite(buffer, 1, size, file->file) == size ? size : 0xFFFFFFFFu;
}

void *PalZeroAlloc(U32 size) { return std::calloc(1, size == 0 ? 1 : size); }
void *PalMemAlloc(U32 size) { return std::malloc(size == 0 ? 1 : size); }
void PalMemFree(void *p) { std::free(p); }
void PalMemSet(void *p, U8 value, U32 size) { std::memset(p, value, size); }
void PalMemCpy(void *dest, const void *source, U32 size) { std::memcpy(dest, source, size); }
[[nodiscard]] BOOLEAN PalMemCmp(const void *a, const void *b, U32 size) {
  return size == 0 || std::memcmp(a, b, size) == 0 ? TRUE : FALSE;
}

BOOLEAN PalStrcmp(const CHAR *a, const CHAR *b) { return std::strcmp(a, b) == 0 ? TRUE : FALSE; }
[[nodiscard]] BOOLEAN PalStricmp(const CHAR *a, const CHAR *b) {
  for (;; ++a, ++b) {
    if (PalTolower(*a) != PalTolower(*b)) return FALSE;
    if (*a == '\0') return TRUE;
  }
}
BOOLEAN PalStrncmp(const CHAR *a, const CHAR *b, U32 n) { return std::strncmp(a, b, n) == 0 ? TRUE : FALSE; }
CHAR *PalStrcpy(CHAR *dest, const CHAR *source) { return std::strcpy(dest, source); }
CHAR *PalStrncpy(CHAR *dest, const CHAR *source, U32 n) { return std::strncpy(dest, source, n); }
CHAR *PalStrcat(CHAR *dest, const CHAR *source) { return std::strcat(dest, source); }
CHAR *PalStrncat(CHAR *dest, const CHAR *source, U32 n) { return std::strncat(dest, source, n); }
U32 PalStrlen(const CHAR *s) { return static_cast<U32>(std::strlen(s)); }
BOOLEAN PalIsAlpha(CHAR c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? TRUE : FALSE; }
BOOLEAN PalIsDigit(CHAR c) { return c >= '0' && c <= '9' ? TRUE : FALSE; }
BOOLEAN PalIsAlphaNum(CHAR c) { return PalIsAlpha(c) || PalIsDigit(c) ? TRUE : FALSE; }
BOOLEAN PalIsAscii(CHAR c) { return static_cast<unsigned char>(c) < 0x80 ? TRUE : FALSE; }
CHAR PalTolower(CHAR c) { return c >= 'A' && c <= 'Z' ? static_cast<CHAR>(c - 'A' + 'a') : c; }

[[nodiscard]] BOOLEAN PalStrtoU32(const CHAR *text, U32 *value) {
  // A number the user typed is taken whole or not at all: it begins with
  // a digit (no blank, no sign that would wrap it), fits in 32 bits and
  // has nothing after it.
  *value = 0;
  CHAR *end = nullptr;
  unsigned long long v = 0;
  bool whole = PalIsDigit(text[0]);
  if (whole) {
    errno = 0;
    v = std::strtoull(text, &end, 0);
    whole = errno == 0 && v <= 0xFFFFFFFFull && end != text && *end == '\0';
  }
  if (whole) {
    *value = static_cast<U32>(v);
    return TRUE;
  }
  PalDebugPrint(3, "The string is %s %s and %d\n", text, end != nullptr ? end : "", 0);
  return FALSE;
}

CHAR *PalGetInputString(CHAR *input, U32 sizeOfInput) {
  PalMemSet(input, 0, sizeOfInput);
  if (sizeOfInput == 0) return input;
  U32 n = 0;
  while (n + 1 < sizeOfInput) {
    const int c = std::getchar();
    if (c == EOF) break;
    if (c == '\n') {
      break;
    }
    input[n++] = static_cast<CHAR>(c);
  }
  return input;
}

CHAR PalGetAnyKey() {
  const int c = std::getchar();
  return c == EOF ? '\0' : static_cast<CHAR>(c);
}

CHAR PalGetInputChar() {
  char word[33] = {};
  if (std::scanf("%32s", word) != 1) return '\0';
  return word[0];
}

CHAR *PalGetEnv(const CHAR *name) { return std::getenv(name); }

void PalDelay(U32 seconds) { gPalSleep(seconds); }
