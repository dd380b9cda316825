/*
 * Keeps the library's one debug object, sets it from the ini file and sends messages and hex dumps
 * to the system log. Initialize resets the settings, then the ini reader hands each key to iniKey,
 * which changes them through the object's setters or writes the two settings kept elsewhere.
 * DebugLog and DebugHexDump are the entry points for other code; the level in the shared object
 * decides whether their text reaches the log port.
 */
#include "hba/ir/IrDebug.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include <syslog.h>
#include <unistd.h>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/HbaIni.h"
#include "hba/ir/IrOs.h"
#include "hba/ir/IrSync.h"
#include "hba/ir/IrSystem.h"

namespace ir {

CABDebug gABDebugIR;
uint8_t gMaxManPage = 11;

namespace {

constexpr const char *kDebugFileName = "ambrisoldebugir-3.txt";

}  // namespace

uint32_t CABDebug::Initialize() {
  ReadIniFile();
  return AB_SUCCESS;
}

uint32_t CABDebug::Write(const char *text) const {
  if (level != 0) IrOsPort().syslog(LOG_INFO, text);
  return AB_SUCCESS;
}

// A null data pointer gives an empty dump, though the head still states the length. Bytes are
// printed without a leading zero, so 0A FF becomes "a ff " after the line break that starts each
// group of 16.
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
  return hba::SetDebugFilePath(directory, kDebugFileName, debugDir, debugFilePath);
}

namespace {

// Passes the text as an argument, so a percent sign in it is not taken as a format. Until a
// DEBUGLEVEL word raises the level, these messages are dropped.
void iniLog(const char *text) { DebugLog("%s", text); }

void iniKey(const char *key, const char *value) {
  if (*value == '\0') return;
  uint8_t v = 0;
  // A value out of range is refused and the default stays.
  if (std::strcmp(key, "DEBUGLEVEL") == 0) {
    if (hba::IniByte(value, &v)) (void)gABDebugIR.SetLevel(v);
  } else if (std::strcmp(key, "OVERWRITE") == 0) {
    if (hba::IniByte(value, &v)) (void)gABDebugIR.SetAppend(v);
  } else if (std::strcmp(key, "LIBPATH") == 0) {
    std::snprintf(gABSystemIR.libPath, sizeof gABSystemIR.libPath, "%s", value);
  } else if (std::strcmp(key, "MAXMANPAGECOUNT") == 0) {
    // Capped at 64: a value of 100 becomes 64, and 0 is accepted.
    if (hba::IniByte(value, &v)) gMaxManPage = v > 64 ? 64 : v;
  }
}

}  // namespace

void CABDebug::ReadIniFile() {
  // The reset comes before the reading, so a second Initialize does not keep a level the file no
  // longer sets.
  level = 0;
  append = 1;
  gABSystemIR.simulation = 0;
  hba::ReadIniWords({iniLog, iniKey});
}

void CABDebug::CleanUp() {
  if (mutexCreated) {
    // The end of the library: a lock, release or destroy that fails leaves
    // nothing to undo, and the pointer is cleared either way.
    const bool locked = ABAcquireMutex(&mutex) == AB_SUCCESS;
    fp = nullptr;
    if (locked) (void)ABReleaseMutex(&mutex);
    (void)ABDestroyMutex(&mutex);
    // A further call then takes the other branch and leaves the destroyed mutex alone.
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
