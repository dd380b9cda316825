/*
 * The IR configuration utility's only way to the operating system and to
 * the message-passing library: console, file and debug output, files,
 * memory, strings, keyboard input, the environment, sleeping, sorting and
 * one forwarder per library operation it uses.
 */
#ifndef TESSMAR_PAL_H
#define TESSMAR_PAL_H

#include <cstdint>
#include <cstdio>

#include "zollib/ZolLib2.h"

typedef char CHAR;
typedef uint8_t U8;
typedef uint16_t U16;
typedef uint32_t U32;
typedef uint64_t U64;
inline constexpr BOOLEAN TRUE = 1;
inline constexpr BOOLEAN FALSE = 0;

class ReplacementFile;

struct PAL_FILE {
  U32 handle;  // always 0
  FILE *file;  // null when closed
  // A file opened with mode "w": written beside its name and put in place
  // by PalFileCommit (file is then null).
  ReplacementFile *output;
};

extern U32 gDebugLevel;

// Library start and end, adapter control.
[[nodiscard]] BOOLEAN PalInit();
BOOLEAN PalExit();
[[nodiscard]] QOV_STATUS PalMpiGetAdapterCount(U32 *count);
[[nodiscard]] QOV_STATUS PalMpiGetAdapterInfo(U32 index, ZOLLIB2_HANDLE *handleOut, ZOLLIB2_ADAPTER_INFO *info, U32 *size);
[[nodiscard]] QOV_STATUS PalMpiSetIocOperational(void *context);
[[nodiscard]] QOV_STATUS PalMpiSendAndReceiveDiagResetIoctl(ZOLLIB2_HANDLE *adapter);
[[nodiscard]] QOV_STATUS PalMpiGetZOLLibFacts(ZOLLIB2_LIBFACTS_REPLY *reply);
[[nodiscard]] QOV_STATUS PalMpiGetDeviceCount(ZOLLIB2_HANDLE *adapter, U32 *count);
[[nodiscard]] QOV_STATUS PalMpiGetRaidVolumeCount(ZOLLIB2_HANDLE *adapter, U32 *count);
[[nodiscard]] QOV_STATUS PalMpiGetRaidPhysDiskCount(ZOLLIB2_HANDLE *volume, U32 *count);
[[nodiscard]] QOV_STATUS PalMpiGetRaidHotSpareCount(ZOLLIB2_HANDLE *adapter, U32 *count);
[[nodiscard]] QOV_STATUS PalMpiMpiPassThrough(ZOLLIB2_IOCTL_REQUEST *request);
QOV_STATUS PalMpiGetLastError(ZOLLIB2_IOC_STATUS *status);
void PalMpiGetFailedRead(ZOLLIB2_FAILED_READ *read);
U32 PalMpiGetFurtherFailedReads(ZOLLIB2_FAILED_READ *reads, U32 room);
[[nodiscard]] QOV_STATUS PalMpiGetIocFacts(ZOLLIB2_HANDLE *adapter, void *reply, U32 *length, ZOLLIB2_IOC_STATUS *status);
[[nodiscard]] QOV_STATUS PalMpiGetPortFacts(ZOLLIB2_HANDLE *adapter, U8 port, void *reply, U32 *length, ZOLLIB2_IOC_STATUS *status);
[[nodiscard]] QOV_STATUS PalMpiPhysDiskSetOfflineOnline(ZOLLIB2_HANDLE *disk, U8 action);
[[nodiscard]] QOV_STATUS PalMpiGetNextFirmwareLogEntry(ZOLLIB2_HANDLE *adapter, ZOLLIB2_FIRMWARE_LOG_ITEM *item);
[[nodiscard]] QOV_STATUS PalMpiGetDeviceInfo(ZOLLIB2_HANDLE *adapter, U32 deviceIndex, ZOLLIB2_HANDLE *handleOut,
                               ZOLLIB2_DEVICE_INFO *info, U32 *size);
[[nodiscard]] QOV_STATUS PalMpiGetRaidVolumeInfo(ZOLLIB2_HANDLE *volume, U32 index, ZOLLIB2_HANDLE *adapter, BOOLEAN useIndex,
                                   ZOLLIB2_RAID_VOLUME_INFO *info, U32 *size);
[[nodiscard]] QOV_STATUS PalMpiGetRaidPhysDiskInfo(ZOLLIB2_HANDLE *disk, U32 index, ZOLLIB2_HANDLE *volume, BOOLEAN useIndex,
                                     ZOLLIB2_RAID_PHYSDISK_INFO *info, U32 *size);
[[nodiscard]] QOV_STATUS PalMpiGetRaidHotSpareInfo(ZOLLIB2_HANDLE *disk, U32 index, ZOLLIB2_HANDLE *adapter, BOOLEAN useIndex,
                                     ZOLLIB2_RAID_PHYSDISK_INFO *info, U32 *size);
[[nodiscard]] QOV_STATUS PalMpiScsiPassthru(ZOLLIB2_HANDLE *device, ZOLLIB2_SCSI_PASSTHRU *request);
[[nodiscard]] QOV_STATUS PalMpiSendSmpPassthrough(ZOLLIB2_HANDLE *adapter, ZOLLIB2_SMP_PASSTHRU *request);
// Stub: sends nothing, QOV_STATUS_FAILED.
[[nodiscard]] QOV_STATUS PalMpiSendSataPassthrough(ZOLLIB2_HANDLE *adapter, ZOLLIB2_SATA_PASSTHRU *request);
[[nodiscard]] QOV_STATUS PalMpiGetRaidVolumeStatus(ZOLLIB2_HANDLE *volume, ZOLLIB2_RAID_VOLUME_STATUS *status, U32 size);
// Stub: sends nothing, QOV_STATUS_FAILED.
[[nodiscard]] QOV_STATUS PalMpiSetRaidVolumeConfig(ZOLLIB2_HANDLE *volume, ZOLLIB2_RAID_VOLUME_CONFIG *config, U32 size);
// The device-handle list is not passed on: the request carries the members.
[[nodiscard]] QOV_STATUS PalMpiCreateRaidVolume(ZOLLIB2_HANDLE *adapter, ZOLLIB2_HANDLE **deviceHandleList,
                                  ZOLLIB2_HANDLE *volumeOut, ZOLLIB2_RAID_CREATE_REQUEST *request);
[[nodiscard]] QOV_STATUS PalMpiCheckRaidCompatibility(ZOLLIB2_HANDLE *adapter, ZOLLIB2_RAID_COMPATIBILITY_REQUEST *request,
                                        ZOLLIB2_RAID_COMPATIBILITY_REPLY *reply);
[[nodiscard]] QOV_STATUS PalMpiAddHotSpare(ZOLLIB2_HANDLE *device, ZOLLIB2_RAID_COMMAND_STATUS *status, BOOLEAN commit);
[[nodiscard]] QOV_STATUS PalMpiDeleteRaidVolume(ZOLLIB2_HANDLE *volume, BOOLEAN clearLbaZero);
[[nodiscard]] QOV_STATUS PalMpiDeleteHotSpare(ZOLLIB2_HANDLE *device);
[[nodiscard]] QOV_STATUS PalMpiSendSasIoUnitControl(ZOLLIB2_HANDLE *adapter, ZOLLIB2_HANDLE *device, U8 operation, U8 phy,
                                      ZOLLIB2_IOC_STATUS *status);
[[nodiscard]] QOV_STATUS PalMpiStartRaidFunction(ZOLLIB2_HANDLE *volume, ZOLLIB2_RAID_FUNCTION_TYPE function,
                                   ZOLLIB2_RAID_FUNCTION_FLAGS flags, void *data, U32 size);
[[nodiscard]] QOV_STATUS PalMpiStopRaidFunction(ZOLLIB2_HANDLE *volume, ZOLLIB2_RAID_FUNCTION_TYPE function,
                                  ZOLLIB2_RAID_FUNCTION_FLAGS flags);
[[nodiscard]] QOV_STATUS PalMpiConfigGetPage(ZOLLIB2_HANDLE *adapter, U32 pageAddress, U8 pageType, U8 pageNumber, U8 extPageType,
                               ZOLLIB2_CONFIG_ACTION action, U8 *buffer, U32 *length);
[[nodiscard]] QOV_STATUS PalMpiConfigSetPage(ZOLLIB2_HANDLE *adapter, U32 pageAddress, U8 pageType, U8 pageNumber, U8 extPageType,
                               ZOLLIB2_CONFIG_ACTION action, U8 *buffer, U32 *length);
void PalQSort(void *base, U32 count, U32 width, int (*compare)(const void *, const void *));

// Output.
void PalPrintToConsole(const CHAR *fmt, ...) __attribute__((format(printf, 1, 2)));
// Formats into a caller's line buffer of PAL_LINE_SIZE bytes; the text is
// cut at the buffer's end.
inline constexpr U32 PAL_LINE_SIZE = 256;
void PalPrintToBuffer(CHAR *buffer, const CHAR *fmt, ...) __attribute__((format(printf, 2, 3)));
void PalPrintToFile(PAL_FILE *file, const CHAR *fmt, ...) __attribute__((format(printf, 2, 3)));
// While a file is set, what PalPrintToConsole prints goes into it too (a
// report file then holds the lines that name what could not be read, as
// the console does); debug messages stay on the console. Null stops it.
void PalCopyConsoleTo(PAL_FILE *file);
[[nodiscard]] PAL_FILE *PalConsoleCopy();
void PalDebugPrint(U32 level, const CHAR *fmt, ...) __attribute__((format(printf, 2, 3)));

// Files. Mode "w" starts a new file beside the name that replaces it only
// at PalFileCommit; closed without that, nothing of it is left.
PAL_FILE *PalFileOpen(const CHAR *name, const CHAR *mode, U32 *size);
void PalFileClose(PAL_FILE *file);
// Puts a file opened with mode "w" in place once all of it is written.
// FALSE, with the error in *error and nothing left behind, when a write,
// the close or the rename failed.
[[nodiscard]] BOOLEAN PalFileCommit(PAL_FILE *file, int *error);
// The system's text of an error.
const CHAR *PalErrorText(int error);
// Cuts an open file to nothing; TRUE on success.
[[nodiscard]] BOOLEAN PalFileEmpty(PAL_FILE *file);
[[nodiscard]] U32 PalFileRead(PAL_FILE *file, U32 size, U8 *buffer);
[[nodiscard]] U32 PalFileWrite(PAL_FILE *file, U32 size, const U8 *buffer);

// Memory.
void *PalZeroAlloc(U32 size);
void *PalMemAlloc(U32 size);
void PalMemFree(void *p);
void PalMemSet(void *p, U8 value, U32 size);
void PalMemCpy(void *dest, const void *source, U32 size);
[[nodiscard]] BOOLEAN PalMemCmp(const void *a, const void *b, U32 size);

// Strings and characters; the comparisons are TRUE when equal.
[[nodiscard]] BOOLEAN PalStrcmp(const CHAR *a, const CHAR *b);
[[nodiscard]] BOOLEAN PalStricmp(const CHAR *a, const CHAR *b);
[[nodiscard]] BOOLEAN PalStrncmp(const CHAR *a, const CHAR *b, U32 n);
CHAR *PalStrcpy(CHAR *dest, const CHAR *source);
CHAR *PalStrncpy(CHAR *dest, const CHAR *source, U32 n);
CHAR *PalStrcat(CHAR *dest, const CHAR *source);
CHAR *PalStrncat(CHAR *dest, const CHAR *source, U32 n);
[[nodiscard]] U32 PalStrlen(const CHAR *s);
[[nodiscard]] BOOLEAN PalIsAlpha(CHAR c);
[[nodiscard]] BOOLEAN PalIsDigit(CHAR c);
[[nodiscard]] BOOLEAN PalIsAlphaNum(CHAR c);
[[nodiscard]] BOOLEAN PalIsAscii(CHAR c);
CHAR PalTolower(CHAR c);
// Unsigned number with base 0 (decimal, 0x hexadecimal, leading-0 octal):
// TRUE only for a text that begins with a digit, is a number to its end
// and fits in 32 bits; otherwise FALSE and the value 0. Every number the
// utility reads goes through it.
[[nodiscard]] BOOLEAN PalStrtoU32(const CHAR *text, U32 *value);

// Input, environment, time.
CHAR *PalGetInputString(CHAR *input, U32 sizeOfInput);
CHAR PalGetAnyKey();
CHAR PalGetInputChar();
CHAR *PalGetEnv(const CHAR *name);
void PalDelay(U32 seconds);
// The sleep behind PalDelay; tests shorten it.
extern void (*gPalSleep)(U32 seconds);

#endif
