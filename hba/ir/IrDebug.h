// The IR library's debug channel: the debug object gABDebugIR with its
// level and settings from the ini file "zadivadazeda.ini", and DebugLog and
// DebugHexDump, which write to the system log only (the library keeps no
// debug file).
#ifndef HBA_IR_IR_DEBUG_H
#define HBA_IR_IR_DEBUG_H

#include <pthread.h>
#include <stdint.h>
#include <stdio.h>

#include "hba/common/HbaIni.h"

namespace ir {

struct CABDebug {
  FILE *fp = nullptr;  // never opened
  pthread_mutex_t mutex{};
  bool mutexCreated = false;
  uint8_t level = 0;   // 0 off, 1 messages, 2 messages and hex dumps
  uint8_t append = 1;  // 1 append, 0 overwrite (kept for the library parameters)
  char debugDir[1024] = {};
  char debugFilePath[1024] = {};

  uint32_t Initialize();  // always 0
  void ReadIniFile();
  uint32_t Write(const char *text) const;  // always 0
  [[nodiscard]] uint32_t HexDump(const char *name, const void *data, uint32_t length) const;
  [[nodiscard]] uint32_t SetLevel(uint8_t value);
  // The argument means "overwrite": 0 gives append 1, 1 gives append 0.
  [[nodiscard]] uint32_t SetAppend(uint8_t overwrite);
  [[nodiscard]] uint32_t SetDebugFileName(const char *directory);
  void CleanUp();
};

extern CABDebug gABDebugIR;
// Manufacturing pages the save and restore handle (ini MAXMANPAGECOUNT).
extern uint8_t gMaxManPage;

// The ini file's name and the directory tried when the current directory
// has no trusted copy.
inline constexpr const char *kIrIniFileName = hba::kIniFileName;
inline constexpr const char *kIrIniFallbackDir = hba::kIniFallbackDir;

// printf-style message to the system log (information priority) while the
// level is not 0; cut at 1023 characters.
void DebugLog(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Always 0.
uint32_t DebugHexDump(const char *name, const void *data, uint32_t length);

}  // namespace ir

#endif
