#include "ambrisol/src/common/source/AbDebug.h"

#include <cctype>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "ambrisol/src/common/source/AbOsServices.h"
#include "ambrisol/src/common/source/AbSystem.h"
#include "ambrisol/AbLibCommand.h"
#include "cli/services/RegularFile.h"
#include "cli/services/TypedNumber.h"

extern "C" {
CABDebug gABDebug;
uint32_t gABReceiveTimeout = 1;
uint32_t gABReceiveSleep = 1;
uint32_t gABFwDownloadSize = 32768;
}

namespace {

constexpr size_t kMaxWord = 1023;

// The ini file's numbers are read whole as every typed number is: digits
// only, no sign, nothing after them, and within the field they set, never
// cut to its low bits. A value that is no such number sets nothing, and the
// setting keeps the value it had.
template <typename T>
bool decimalValue(const char *text, T *value) {
  return readTypedNumberAs<T>(text, std::numeric_limits<T>::max(), value);
}

// A vendor or device identifier, written as C writes its constants (0x
// hexadecimal, a leading 0 octal): 16 bits at most. False for anything
// else, which each key answers as it answers an invalid identifier.
bool identifierValue(const char *text, uint32_t *value) {
  uint64_t v = 0;
  if (!readTypedPrefixed(text, 0xFFFF, &v)) return false;
  *value = static_cast<uint32_t>(v);
  return true;
}

void copyText(char *dst, size_t size, const char *src) {
  std::memset(dst, 0, size);
  std::strncpy(dst, src, size - 1);
}

void readDeviceIds(CABDebug *d, const char *value) {
  d->MCTPDeviceIDCount = 0;
  std::string list = value;
  size_t pos = 0;
  while (pos <= list.size() && d->MCTPDeviceIDCount < 10) {
    size_t comma = list.find(',', pos);
    std::string item = list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    uint32_t id = 0;
    if (!identifierValue(item.c_str(), &id)) {
      DebugLog("%s Invalid DeviceID:\"%s\"\n", "CABDebug_ReadIniFile", item.c_str());
      break;
    }
    d->MCTPDeviceIDArray[d->MCTPDeviceIDCount++] = id;
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  DebugLog("%s Found %d device ids\n", "CABDebug_ReadIniFile", static_cast<int>(d->MCTPDeviceIDCount));
}

void applyKey(CABDebug *d, const char *key, const char *value) {
  auto is = [&](const char *name) { return std::strcmp(key, name) == 0; };
  uint8_t byte = 0;
  // A value out of range leaves the setting as it was: the file only tunes.
  if (is("DEBUGLEVEL")) {
    if (decimalValue(value, &byte)) (void)CABDebug_SetLevel(d, byte);
  } else if (is("OVERWRITE")) {
    if (decimalValue(value, &byte)) (void)CABDebug_SetAppend(d, byte);
  } else if (is("DEBUGDIR")) {
    // accepted, not used
  } else if (is("LIBPATH")) {
    CABSystem_SetLibPath(&gABSystem, value);
  } else if (is("OOB")) {
    if (decimalValue(value, &byte)) CABSystem_SetOobFlag(&gABSystem, byte);
  } else if (is("OOBPOLLINTERVAL")) {
    decimalValue(value, &d->OobPollInterval);
  } else if (is("OOBMAXWRITESIZE")) {
    decimalValue(value, &d->OobMaxWriteSize);
  } else if (is("OOBMAXREADSIZE")) {
    decimalValue(value, &d->OobMaxReadSize);
  } else if (is("OOBMAXREADWRITESIZE")) {
    decimalValue(value, &d->OobMaxReadWriteSize);
  } else if (is("OOB_DRIVER_NAME")) {
    copyText(d->OobDriverName, sizeof d->OobDriverName, value);
  } else if (is("OOBAPPMSGTAGMISMATCHRETRYCOUNT")) {
    decimalValue(value, &d->OobAppMsgTagMismatchRetryCount);
  } else if (is("OOBSEQNOMISMATCHRETRYCOUNT")) {
    decimalValue(value, &d->OobSeqNoMismatchRetryCount);
  } else if (is("OOBCRCMISMATCHRETRYCOUNT")) {
    decimalValue(value, &d->OobCrcMismatchRetryCount);
  } else if (is("OOBI2CERRRETRYCOUNT")) {
    decimalValue(value, &d->OobI2cErrRetryCount);
  } else if (is("OOBCOMMANDRETRYCOUNT")) {
    decimalValue(value, &d->OobCommandRetryCount);
  } else if (CABSystem_GetInterfaceType(&gABSystem) == 1) {
    if (is("MAXDRVRBUFSIZE")) {
      decimalValue(value, &d->MCTPMaxDrvrBufSize);
    } else if (is("VENDORID")) {
      uint32_t v = 0;
      d->MCTPVendorID = identifierValue(value, &v) ? v : 0;
    } else if (is("DEVICEIDS")) {
      readDeviceIds(d, value);
    } else if (is("RECVTIMEOUT")) {
      decimalValue(value, &gABReceiveTimeout);
    } else if (is("RECVSLEEP")) {
      decimalValue(value, &gABReceiveSleep);
    } else if (is("FWDOWNLOADSIZE")) {
      decimalValue(value, &gABFwDownloadSize);
    }
  }
}

// Next white-space separated word; false at the end of the file. Words
// longer than kMaxWord characters are dropped whole.
bool nextWord(FILE *f, std::string *word) {
  int ch;
  do {
    ch = std::fgetc(f);
  } while (ch != EOF && std::isspace(ch));
  if (ch == EOF) return false;
  word->clear();
  bool tooLong = false;
  while (ch != EOF && !std::isspace(ch)) {
    if (word->size() < kMaxWord) word->push_back(static_cast<char>(ch));
    else tooLong = true;
    ch = std::fgetc(f);
  }
  if (tooLong) word->clear();
  return true;
}

}  // namespace

extern "C" void CABDebug_ctor(CABDebug *d) {
  d->fp = nullptr;
  d->level = 0;
  d->append = 1;
}

extern "C" void CABDebug_dtor(CABDebug *) {}

extern "C" uint32_t CABDebug_Initialize(CABDebug *d) {
  CABDebug_ctor(d);
  CABDebug_ReadIniFile(d);
  return AB_SUCCESS;
}

extern "C" uint32_t CABDebug_Open(CABDebug *) { return AB_SUCCESS; }
extern "C" void CABDebug_Close(CABDebug *) {}
extern "C" uint32_t RotateLog(CABDebug *) { return AB_SUCCESS; }
extern "C" void CABDebug_FormatCurrentTime(CABDebug *) {}
extern "C" void CABDebug_CleanUp(CABDebug *) {}

extern "C" uint32_t CABDebug_Write(CABDebug *d, const char *text) {
  if (d->level != 0) ABOsPort().syslog(text);
  return AB_SUCCESS;
}

extern "C" uint32_t CABDebug_HexDump(CABDebug *d, const char *, const void *, uint32_t) {
  (void)d->level;
  return AB_SUCCESS;
}

extern "C" uint32_t DebugHexDump(const char *label, const void *data, uint32_t length) {
  return CABDebug_HexDump(&gABDebug, label, data, length);
}

extern "C" uint8_t CABDebug_GetLevel(CABDebug *d) { return d->level; }

extern "C" [[nodiscard]] uint32_t CABDebug_SetLevel(CABDebug *d, uint8_t level) {
  if (level > 2) return AB_ERR_INVALID_PARAM;
  d->level = level;
  return AB_SUCCESS;
}

extern "C" uint8_t CABDebug_IsAppend(CABDebug *d) { return d->append; }

extern "C" [[nodiscard]] uint32_t CABDebug_SetAppend(CABDebug *d, uint8_t overwrite) {
  if (overwrite > 1) return AB_ERR_INVALID_PARAM;
  d->append = overwrite ? 0 : 1;
  return AB_SUCCESS;
}

extern "C" const char *CABDebug_GetDebugDirPath(CABDebug *d) { return d->debugDirPath; }
extern "C" uint32_t CABDebug_SetDebugFileName(CABDebug *, const char *) { return AB_SUCCESS; }
extern "C" FILE *CABDebug_GetFp(CABDebug *d) { return d->fp; }
extern "C" pthread_mutex_t *CABDebug_GetMutex(CABDebug *d) { return &d->mutex; }

#define AB_DEBUG_FIELD(Type, Name)                                                   \
  extern "C" Type CABDebug_Get##Name(CABDebug *d) { return d->Name; }               \
  extern "C" void CABDebug_Set##Name(CABDebug *d, Type v) { d->Name = v; }
AB_DEBUG_FIELD(uint8_t, OobPollInterval)
AB_DEBUG_FIELD(uint8_t, OobMaxWriteSize)
AB_DEBUG_FIELD(uint8_t, OobMaxReadSize)
AB_DEBUG_FIELD(uint8_t, OobMaxReadWriteSize)
AB_DEBUG_FIELD(uint8_t, OobAppMsgTagMismatchRetryCount)
AB_DEBUG_FIELD(uint8_t, OobSeqNoMismatchRetryCount)
AB_DEBUG_FIELD(uint8_t, OobCrcMismatchRetryCount)
AB_DEBUG_FIELD(uint8_t, OobI2cErrRetryCount)
AB_DEBUG_FIELD(uint16_t, OobCommandRetryCount)
AB_DEBUG_FIELD(uint32_t, MCTPMaxDrvrBufSize)
AB_DEBUG_FIELD(uint32_t, MCTPVendorID)
AB_DEBUG_FIELD(uint32_t, MCTPDeviceIDCount)
#undef AB_DEBUG_FIELD

extern "C" const char *CABDebug_GetOobDriverName(CABDebug *d) { return d->OobDriverName; }
extern "C" uint32_t *CABDebug_GetMCTPDeviceIDArray(CABDebug *d) { return d->MCTPDeviceIDArray; }

extern "C" void CABDebug_SetMCTPDeviceIDArray(CABDebug *d, uint32_t n, const uint32_t *source) {
  for (uint32_t i = 0; i <= n && i < 10; ++i) d->MCTPDeviceIDArray[i] = source[i];
}

extern "C" void CABDebug_ReadIniFile(CABDebug *d) {
  d->append = 1;
  char path[256];
  GetDebugFileName(path, sizeof path);
  // Without waiting, and only a regular file: a pipe or a device there
  // counts as no file, as one that cannot be opened does.
  int fd = ABOsPort().open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  if (!keepRegularFile(fd)) {
    // The ini file is only read: a failed close loses nothing.
    (void)ABOsPort().close(fd);
    return;
  }
  FILE *f = fdopen(fd, "r");
  if (!f) {
    (void)ABOsPort().close(fd);
    return;
  }
  std::string word;
  while (nextWord(f, &word)) {
    if (word.empty()) continue;
    size_t start = word.find_first_not_of('=');
    if (start == std::string::npos) break;  // nothing but '='
    size_t eq = word.find('=', start);
    if (eq == std::string::npos || eq + 1 >= word.size()) continue;  // no value
    std::string key = word.substr(start, eq - start);
    std::string value = word.substr(eq + 1);
    applyKey(d, key.c_str(), value.c_str());
  }
  std::fclose(f);
}

extern "C" void DebugLog(const char *format, ...) {
  if (gABDebug.level == 0) return;
  char buf[1024];
  std::memset(buf, 0, sizeof buf);
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  CABDebug_Write(&gABDebug, buf);
}
