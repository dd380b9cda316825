#include "hba/ir/IrDebug.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include <syslog.h>
#include <unistd.h>

#include "ambrisol/AbLibCommand.h"
#include "hba/ir/IrOs.h"
#include "hba/ir/IrSync.h"
#include "hba/ir/IrSystem.h"

namespace ir {

CABDebug gABDebugIR;
uint8_t gMaxManPage = 11;

namespace {

constexpr const char *kDebugFileName = "ambrisoldebugir-3.txt";

// A copy in the current directory is trusted only when it is a regular
// file owned by root or by the user and not writable by group or others.
bool trustedHere(const struct stat &st) {
  if (!S_ISREG(st.st_mode)) return false;
  if (st.st_uid != 0 && st.st_uid != getuid()) return false;
  return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

unsigned long decimal(const char *text) { return std::strtoul(text, nullptr, 10); }

}  // namespace

uint32_t CABDebug::Initialize() {
  ReadIniFile();
  return AB_SUCCESS;
}

uint32_t CABDebug::Write(const char *text) const {
  if (level != 0) IrOsPort().syslog(LOG_INFO, text);
  return AB_SUCCESS;
}

uint32_t CABDebug::HexDump(const char *name, const void *data, uint32_t length) const {
  if (level != 2) return AB_SUCCESS;
  std::string dump;
  dump.reserve(static_cast<size_t>(length) * 3 + length / 16 + 1);
  const uint8_t *p = static_cast<const uint8_t *>(data);
  for (uint32_t i = 0; i < length && p; ++i) {
    if (i % 16 == 0) dump += '\n';
    char hex[4];
    std::snprintf(hex, sizeof hex, "%x ", p[i]);
    dump += hex;
  }
  char head[1024];
  std::snprintf(head, sizeof head, "Name: %s; Length: %d\n", name ? name : "", static_cast<int>(length));
  IrOsPort().syslog(LOG_DEBUG, head);
  IrOsPort().syslog(LOG_DEBUG, dump.c_str());
  return AB_SUCCESS;
}

uint32_t CABDebug::SetLevel(uint8_t value) {
  if (value > 2) return AB_ERR_INVALID_PARAM;
  level = value;
  return AB_SUCCESS;
}

uint32_t CABDebug::SetAppend(uint8_t overwrite) {
  if (overwrite > 1) return AB_ERR_INVALID_PARAM;
  append = overwrite == 0 ? 1 : 0;
  return AB_SUCCESS;
}

uint32_t CABDebug::SetDebugFileName(const char *directory) {
  if (!directory) return AB_ERR_INVALID_PARAM;
  size_t n = strnlen(directory, sizeof debugDir);
  // A directory the object cannot hold whole is refused, not cut.
  if (n >= sizeof debugDir) return AB_ERR_INVALID_PARAM;
  struct stat st;
  if (IrOsPort().stat(directory, &st) != 0) return AB_ERR_INVALID_PARAM;
  const char *slash = (n > 0 && directory[n - 1] == '/') ? "" : "/";
  char path[sizeof debugFilePath];
  if (std::snprintf(path, sizeof path, "%s%s%s", directory, slash, kDebugFileName) >= static_cast<int>(sizeof path))
    return AB_ERR_INVALID_PARAM;
  std::memcpy(debugDir, directory, n + 1);
  std::memcpy(debugFilePath, path, sizeof path);
  return AB_SUCCESS;
}

void CABDebug::ReadIniFile() {
  level = 0;
  append = 1;
  gABSystemIR.simulation = 0;
  const IR_OS_PORT &os = IrOsPort();
  FILE *file = nullptr;
  struct stat st;
  if (os.stat(kIrIniFileName, &st) == 0 && trustedHere(st)) {
    file = os.fopen(kIrIniFileName, "r");
    if (!file) {
      DebugLog("ReadIniFile : can't open zadivadazeda.ini file from current dir\n");
      return;
    }
  } else {
    DebugLog("ReadIniFile : couldn't find zadivadazeda.ini file from current dir\n");
    char path[1024];
    std::snprintf(path, sizeof path, "%s/%s", kIrIniFallbackDir, kIrIniFileName);
    if (os.stat(path, &st) != 0) {
      DebugLog("ReadIniFile : couldn't find zadivadazeda.ini file from /var/log\n");
      return;
    }
    file = os.fopen(path, "r");
    if (!file) {
      DebugLog("ReadIniFile : can't open zadivadazeda.ini file from /var/log\n");
      return;
    }
  }
  char word[100];
  // Words longer than 99 characters are read in 99-character pieces.
  while (std::fscanf(file, "%99s", word) == 1) {
    char *eq = std::strchr(word, '=');
    char *key = word;
    char *value = nullptr;
    if (eq) {
      *eq = '\0';
      value = eq + 1;
    }
    if (*key == '\0') {
      // Only "=" characters: no key, the reading ends.
      bool onlyEquals = true;
      for (char *c = eq ? eq + 1 : word; *c; ++c)
        if (*c != '=') onlyEquals = false;
      if (onlyEquals) break;
      continue;
    }
    if (!value || *value == '\0') continue;
    if (std::strcmp(key, "DEBUGLEVEL") == 0) {
      SetLevel(static_cast<uint8_t>(decimal(value)));
    } else if (std::strcmp(key, "OVERWRITE") == 0) {
      SetAppend(static_cast<uint8_t>(decimal(value)));
    } else if (std::strcmp(key, "LIBPATH") == 0) {
      std::snprintf(gABSystemIR.libPath, sizeof gABSystemIR.libPath, "%s", value);
    } else if (std::strcmp(key, "MAXMANPAGECOUNT") == 0) {
      uint8_t v = static_cast<uint8_t>(decimal(value));
      gMaxManPage = v > 64 ? 64 : v;
    }
  }
  std::fclose(file);
}

void CABDebug::CleanUp() {
  if (mutexCreated) {
    ABAcquireMutex(&mutex);
    fp = nullptr;
    ABReleaseMutex(&mutex);
    ABDestroyMutex(&mutex);
    mutexCreated = false;
  } else {
    fp = nullptr;
  }
}

void DebugLog(const char *format, ...) {
  if (gABDebugIR.level == 0) return;
  char text[1024];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  gABDebugIR.Write(text);
}

uint32_t DebugHexDump(const char *name, const void *data, uint32_t length) {
  return gABDebugIR.HexDump(name, data, length);
}

}  // namespace ir
