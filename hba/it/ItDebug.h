// The IT library's debug channel: the debug object gABDebugIT, the 26 keys
// of "zadivadazeda.ini", DebugLog (which takes a level mask and writes
// nothing) and DebugHexDump (whose name line alone reaches the system log).
#ifndef HBA_IT_IT_DEBUG_H
#define HBA_IT_IT_DEBUG_H

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>

namespace it {

struct CABDebug {
  FILE *fp;  // never opened
  uint8_t level;
  uint8_t append;
  uint8_t fwDownloadTimeout;
  uint16_t fwDownloadSize;
  uint32_t level2Mask;
  uint32_t rotateLogSize;
  char debugDir[1024];
  char debugFilePath[1024];
  uint16_t i2cMaxWriteSize;
  uint16_t i2cMaxReadSize;
  uint16_t i2cMaxReadWriteSize;
  uint16_t i2cRetryCount;
  uint8_t scsiCommandRetryCount;
  uint16_t i2cDelayBetweenPackets;
  uint16_t i2cDelayForConfig;
  uint16_t i2cDelayForDrive;
  uint16_t i2cFwEventsPollInterval;
  uint16_t bmcI2cAddress;
  char i2cDriverName[1024];
};

extern CABDebug gABDebugIT;
// Manufacturing pages the save and restore handle (ini MAXMANPAGECOUNT).
extern uint8_t gMaxManPageIT;

// Level masks of the library's messages.
inline constexpr uint32_t kItLogStep = 0x1;
inline constexpr uint32_t kItLogFail = 0x2;
inline constexpr uint32_t kItLogDevice = 0x4;
inline constexpr uint32_t kItLogIni = 0x800;
inline constexpr uint32_t kItLogTopology = 0x1000;
inline constexpr uint32_t kItLogPages = 0x4000;
inline constexpr uint32_t kItLogEvents = 0x8000;
inline constexpr uint32_t kItLogFlash = 0x10000;
inline constexpr uint32_t kItLogProgress = 0x40000;

// InitLib's reset and defaults, then the ini file.
void CABDebug_Initialize();
void CABDebug_ReadIniFile();
[[nodiscard]] uint32_t CABDebug_SetLevel(uint8_t value);
[[nodiscard]] uint32_t CABDebug_SetAppend(uint8_t overwrite);
[[nodiscard]] uint32_t CABDebug_SetDebugFileName(const char *directory);
void CABDebug_CleanUp();

// Takes a message with its level mask and writes nothing.
void DebugLog(uint32_t level, const char *format, ...) __attribute__((format(printf, 2, 3)));
void DebugLogV(uint32_t level, const char *format, va_list ap);
// At level 2, when `level` shares no bit with the level-2 mask, the line
// "Name: %s; Length: %d\n" to the system log at debug priority; 0.
// Always 0.
uint32_t DebugHexDump(uint32_t level, const char *name, const void *data, uint32_t length);

}  // namespace it

#endif
