// The debug object gABDebug: the debug switch and tuning values read from
// the ini file, and DebugLog, which sends enabled messages to the system
// log. The library keeps no debug file: the file operations do nothing.
#ifndef AMBRISOL_AB_DEBUG_H
#define AMBRISOL_AB_DEBUG_H

#include <pthread.h>
#include <stdint.h>
#include <stdio.h>

struct CABDebug {
  FILE *fp;                     // always null
  pthread_mutex_t mutex;        // logging never takes it
  char debugDirPath[2048];      // nothing fills it
  uint8_t level;                // 0 off, 1 and 2 on
  uint8_t append;               // 1 append, 0 overwrite
  uint8_t OobPollInterval;
  uint8_t OobMaxWriteSize;
  uint8_t OobMaxReadSize;
  uint8_t OobMaxReadWriteSize;
  char OobDriverName[1024];
  uint8_t OobAppMsgTagMismatchRetryCount;
  uint8_t OobSeqNoMismatchRetryCount;
  uint8_t OobCrcMismatchRetryCount;
  uint8_t OobI2cErrRetryCount;
  uint16_t OobCommandRetryCount;
  uint32_t MCTPMaxDrvrBufSize;
  uint32_t MCTPVendorID;
  uint32_t MCTPDeviceIDCount;
  uint32_t MCTPDeviceIDArray[10];
};

extern "C" {

extern CABDebug gABDebug;
// Ini settings nothing else in the library reads.
extern uint32_t gABReceiveTimeout;
extern uint32_t gABReceiveSleep;
extern uint32_t gABFwDownloadSize;

void CABDebug_ctor(CABDebug *d);
void CABDebug_dtor(CABDebug *d);
uint32_t CABDebug_Initialize(CABDebug *d);
uint32_t CABDebug_Open(CABDebug *d);
void CABDebug_Close(CABDebug *d);
uint32_t CABDebug_Write(CABDebug *d, const char *text);
uint32_t CABDebug_HexDump(CABDebug *d, const char *label, const void *data, uint32_t length);
void CABDebug_FormatCurrentTime(CABDebug *d);
uint8_t CABDebug_GetLevel(CABDebug *d);
[[nodiscard]] uint32_t CABDebug_SetLevel(CABDebug *d, uint8_t level);
uint8_t CABDebug_IsAppend(CABDebug *d);
// The argument means "overwrite": 0 gives append 1, 1 gives append 0.
[[nodiscard]] uint32_t CABDebug_SetAppend(CABDebug *d, uint8_t overwrite);
const char *CABDebug_GetDebugDirPath(CABDebug *d);
uint32_t CABDebug_SetDebugFileName(CABDebug *d, const char *name);
FILE *CABDebug_GetFp(CABDebug *d);
void CABDebug_ReadIniFile(CABDebug *d);
void CABDebug_CleanUp(CABDebug *d);
pthread_mutex_t *CABDebug_GetMutex(CABDebug *d);
uint32_t RotateLog(CABDebug *d);

uint8_t CABDebug_GetOobPollInterval(CABDebug *d);
void CABDebug_SetOobPollInterval(CABDebug *d, uint8_t v);
uint8_t CABDebug_GetOobMaxWriteSize(CABDebug *d);
void CABDebug_SetOobMaxWriteSize(CABDebug *d, uint8_t v);
uint8_t CABDebug_GetOobMaxReadSize(CABDebug *d);
void CABDebug_SetOobMaxReadSize(CABDebug *d, uint8_t v);
uint8_t CABDebug_GetOobMaxReadWriteSize(CABDebug *d);
void CABDebug_SetOobMaxReadWriteSize(CABDebug *d, uint8_t v);
const char *CABDebug_GetOobDriverName(CABDebug *d);
uint8_t CABDebug_GetOobAppMsgTagMismatchRetryCount(CABDebug *d);
void CABDebug_SetOobAppMsgTagMismatchRetryCount(CABDebug *d, uint8_t v);
uint8_t CABDebug_GetOobSeqNoMismatchRetryCount(CABDebug *d);
void CABDebug_SetOobSeqNoMismatchRetryCount(CABDebug *d, uint8_t v);
uint8_t CABDebug_GetOobCrcMismatchRetryCount(CABDebug *d);
void CABDebug_SetOobCrcMismatchRetryCount(CABDebug *d, uint8_t v);
uint8_t CABDebug_GetOobI2cErrRetryCount(CABDebug *d);
void CABDebug_SetOobI2cErrRetryCount(CABDebug *d, uint8_t v);
uint16_t CABDebug_GetOobCommandRetryCount(CABDebug *d);
void CABDebug_SetOobCommandRetryCount(CABDebug *d, uint16_t v);
[[nodiscard]] uint32_t CABDebug_GetMCTPMaxDrvrBufSize(CABDebug *d);
void CABDebug_SetMCTPMaxDrvrBufSize(CABDebug *d, uint32_t v);
[[nodiscard]] uint32_t CABDebug_GetMCTPVendorID(CABDebug *d);
void CABDebug_SetMCTPVendorID(CABDebug *d, uint32_t v);
[[nodiscard]] uint32_t CABDebug_GetMCTPDeviceIDCount(CABDebug *d);
void CABDebug_SetMCTPDeviceIDCount(CABDebug *d, uint32_t v);
[[nodiscard]] uint32_t *CABDebug_GetMCTPDeviceIDArray(CABDebug *d);
// Copies source entries 0..n inclusive; n must be below 10.
void CABDebug_SetMCTPDeviceIDArray(CABDebug *d, uint32_t n, const uint32_t *source);

// printf-style trace line to the system log while the level is not 0.
void DebugLog(const char *format, ...) __attribute__((format(printf, 1, 2)));
uint32_t DebugHexDump(const char *label, const void *data, uint32_t length);
}

#endif
