// The last-error record: one line per recorded source, each with its
// message text (or the source's not-found line), appended in the order
// API, OS, driver, firmware.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ombrix/mgmt/core/CmlFrame.h"

CmlErrorRecord gCmlLastError;

namespace {
CmlErrorRecord gPutBackError;
// What the failed put-back was for, when its caller names it; all 0xFF
// when it does not.
CmlAddress gPutBackObject = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
}  // namespace

namespace {

// Appends one line to the record's text, cut at the end of the field.
void appendLine(CmlErrorRecord &r, const char *line) {
  size_t length = strnlen(r.text, sizeof r.text);
  if (length < sizeof r.text - 1)
    std::snprintf(r.text + length, sizeof r.text - length, length ? "\n%s" : "%s", line);
  r.textLength = static_cast<uint32_t>(strnlen(r.text, sizeof r.text));
}

// A line is found when its message has a text and it formats to 1..1023
// characters.
template <class... Args>
bool formatLine(char (&line)[1024], const char *message, const char *format, Args... args) {
  if (!message || !*message) return false;
  int n = std::snprintf(line, sizeof line, format, args...);
  return n >= 1 && n <= 1023;
}

const char *orEmpty(const char *s) { return s ? s : ""; }

// The line of one source: its message text, else its not-found line.
void sourceLine(CmlErrorRecord &r, uint32_t source, uint32_t code, const char *missing, const char *directory,
                uint32_t language) {
  char line[1024];
  const char *text = CmlMsgGetText(&gCmlMsgRing, source, code, directory, language);
  if (!formatLine(line, text, "%s", text))
    std::snprintf(line, sizeof line, "(0x%02X:0x%04X): %s", source, code, missing);
  appendLine(r, line);
}

void apiLine(CmlErrorRecord &r, const char *d, uint32_t l) {
  sourceLine(r, kCmlSrcApi, r.apiCode, "API message not found", d, l);
}
void osLine(CmlErrorRecord &r, const char *d, uint32_t l) {
  sourceLine(r, kCmlSrcOs, r.osErrno, "OS message not found", d, l);
}
void arvoDriverLine(CmlErrorRecord &r, const char *d, uint32_t l) {
  sourceLine(r, kCmlSrcArvoDriver, r.driverStatus, "Arvo driver message not found", d, l);
}
void arvoFirmwareLine(CmlErrorRecord &r, const char *d, uint32_t l) {
  sourceLine(r, kCmlSrcArvoFirmware, r.firmwareCode, "Arvo controller message not found", d, l);
}

void beskFirmwareNotFound(char (&line)[1024], uint32_t code, const char *firmwareText) {
  std::snprintf(line, sizeof line, "(0x%02X:0x%04X): Beskxxx controller message not found %s", kCmlSrcBeskFirmware,
                code, firmwareText);
}

}  // namespace

void CmlCopyBytes(void *destination, const void *source, size_t count) {
  auto *d = static_cast<uint8_t *>(destination);
  const auto *s = static_cast<const uint8_t *>(source);
  for (size_t i = 0; i < count; ++i) d[i] = s[i];
}

void CmlFillBytes(void *destination, uint8_t value, size_t count) {
  auto *d = static_cast<uint8_t *>(destination);
  for (size_t i = 0; i < count; ++i) d[i] = value;
}

void CmlClearLastError() { CmlFillBytes(&gCmlLastError, 0, sizeof gCmlLastError); }

void CmlSetLastError(uint32_t flags, uint32_t apiCode, uint32_t osErrno, uint32_t driverStatus,
                     uint32_t firmwareCode, const char *firmwareText, const char *firmwareErrorText) {
  CmlErrorRecord &r = gCmlLastError;
  r.flags |= flags;
  const bool arvo = (r.flags & kCmlErrArvo) != 0;
  if (flags & kCmlErrApi) {
    r.apiCode = apiCode;
    apiLine(r, "", 0);
  }
  if (flags & kCmlErrOs) {
    r.osErrno = osErrno;
    osLine(r, "", 0);
  }
  if (flags & kCmlErrDriver) {
    r.driverStatus = driverStatus;
    if (flags & kCmlErrArvo)
      arvoDriverLine(r, "", 0);
    else
      sourceLine(r, kCmlSrcBeskDriver, driverStatus, "Beskxxx driver message not found", "", 0);
  }
  if (flags & kCmlErrFirmware) {
    r.firmwareCode = firmwareCode;
    if (arvo) {
      arvoFirmwareLine(r, "", 0);
    } else {
      // The firmware's own error text names the error when it gave one; an
      // empty one is no text, and the catalogue's text is used instead.
      char line[1024];
      bool found = false;
      if (firmwareErrorText && *firmwareErrorText) {
        found = formatLine(line, firmwareErrorText, "%s %s", firmwareErrorText, orEmpty(firmwareText));
      } else {
        const char *text = CmlMsgGetText(&gCmlMsgRing, kCmlSrcBeskFirmware, firmwareCode, "", 0);
        found = formatLine(line, text, "%s %s", text, orEmpty(firmwareText));
      }
      if (!found) beskFirmwareNotFound(line, firmwareCode, orEmpty(firmwareText));
      appendLine(r, line);
    }
  }
  if (firmwareText) {
    size_t n = strnlen(firmwareText, sizeof r.firmwareText - 1);
    CmlCopyBytes(r.firmwareText, firmwareText, n);
    r.firmwareText[n] = '\0';
  }
}

void CmlRecordApiError(uint32_t apiCode) {
  CmlClearLastError();
  CmlSetLastError(kCmlErrApi, apiCode, 0, 0, 0, nullptr, nullptr);
}

void CmlRecordOsError(int osErrno) {
  CmlClearLastError();
  CmlSetLastError(kCmlErrOs, 0, static_cast<uint32_t>(osErrno), 0, 0, nullptr, nullptr);
}

int CmlGetLastError(CmlErrorRecord *out) {
  CmlCopyBytes(out, &gCmlLastError, sizeof *out);
  return 0;
}

void CmlKeepPutBackError() {
  CmlCopyBytes(&gPutBackError, &gCmlLastError, sizeof gPutBackError);
  CmlFillBytes(gPutBackObject.b, 0xFF, sizeof gPutBackObject.b);
}

void CmlKeepPutBackObject(const CmlAddress &object) { gPutBackObject = object; }

int CmlGetPutBackObject(CmlAddress *out) {
  *out = gPutBackObject;
  return 0;
}

int CmlGetPutBackError(CmlErrorRecord *out) {
  CmlCopyBytes(out, &gPutBackError, sizeof *out);
  return 0;
}

namespace {

// Rebuilds the text from the kept codes in the language: a part for each
// nonzero code.
void renderLastError(const char *directory, uint32_t language) {
  CmlErrorRecord &r = gCmlLastError;
  CmlFillBytes(r.text, 0, sizeof r.text);
  r.textLength = 0;
  const bool arvo = (r.flags & kCmlErrArvo) != 0;
  const char *kept = r.firmwareText;
  if (r.apiCode) apiLine(r, directory, language);
  if (r.osErrno) osLine(r, directory, language);
  if (r.driverStatus) {
    if (arvo) {
      arvoDriverLine(r, directory, language);
    } else {
      char line[1024];
      const char *text = CmlMsgGetText(&gCmlMsgRing, kCmlSrcBeskDriver, r.driverStatus, directory, language);
      if (!formatLine(line, text, "%s %s", text, kept))
        std::snprintf(line, sizeof line, "(0x%02X:0x%04X): Beskxxx driver message not found %s", kCmlSrcBeskDriver,
                      r.driverStatus, kept);
      appendLine(r, line);
    }
  }
  if (r.firmwareCode) {
    if (arvo) {
      arvoFirmwareLine(r, directory, language);
    } else {
      char line[1024];
      const char *text = CmlMsgGetText(&gCmlMsgRing, kCmlSrcBeskFirmware, r.firmwareCode, directory, language);
      if (!formatLine(line, text, "%s %s", text, kept)) beskFirmwareNotFound(line, r.firmwareCode, kept);
      appendLine(r, line);
    }
  }
}

}  // namespace

int CmlGetLastErrorText(CmlErrorRecord *out, uint32_t language, const char *directory) {
  if (language & 0xFF) renderLastError(directory ? directory : "", language & 0xFF);
  return CmlGetLastError(out);
}

uint32_t CmlGetLastApiError() { return gCmlLastError.apiCode; }

void CmlFirstFailure::note() {
  if (failed_) return;
  kept_ = gCmlLastError;
  failed_ = true;
}

CmlRescanFailureLog::CmlRescanFailureLog(CmlRescanFailures *list) : list_(list) {
  if (list_ == nullptr) return;
  list_->count = 0;
  list_->missed = 0;
}

void CmlRescanFailureLog::note(uint32_t what, const CmlAddress &object) {
  first_.note();
  if (list_ == nullptr) return;
  if (list_->count >= kCmlRescanFailureRoom) {
    ++list_->missed;
    return;
  }
  CmlRescanFailure &entry = list_->failure[list_->count++];
  entry.object = object;
  entry.what = what;
  entry.record = gCmlLastError;
}

int CmlFirstFailure::result() const {
  if (!failed_) return 0;
  gCmlLastError = kept_;
  return -1;
}
