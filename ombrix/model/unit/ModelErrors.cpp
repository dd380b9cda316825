/*
 * Builds QZ_Exception objects from the management library's error records or from a CLI code, and
 * takes the text of such an exception apart again. The record readers share errorOf, which copies
 * one record and wraps its text; the result is thrown or handed back. oneLine and failureCode
 * start from getMessage, so they split the text into lines and drop the line end it adds.
 */
#include "ombrix/model/unit/ModelErrors.h"

#include <cstring>
#include <sstream>
#include <string>

#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/model/unit/QZ_Exception.h"

void raiseCliError(const void*, unsigned code) { throw QZ_Exception(code); }

void raiseApiError() { throw lastApiError(); }

namespace {

QZ_Exception errorOf(int (*read)(CmlErrorRecord*)) {
  CmlErrorRecord record;
  // A zeroed record holds an empty text, which the const char* constructor below turns into "An
  // Unknown Error Occurred."; the std::string constructor would keep it empty.
  std::memset(&record, 0, sizeof record);
  (void)read(&record);  // every reader copies a record kept in memory: none can fail
  // The text is read only up to the end of its field.
  record.text[sizeof record.text - 1] = '\0';
  return QZ_Exception(static_cast<const char*>(record.text));
}

}  // namespace

QZ_Exception lastApiError() { return errorOf(CmlGetLastError); }

QZ_Exception lastPutBackError() { return errorOf(CmlGetPutBackError); }

QZ_Exception lastCacheEnableError() { return errorOf(CmlGetCacheEnableError); }

uint32_t lastApiCode() {
  CmlErrorRecord record;
  std::memset(&record, 0, sizeof record);
  CmlGetLastError(&record);
  return (record.flags & kCmlErrApi) != 0 ? record.apiCode : 0;
}

std::string oneLine(const QZ_Exception& failure) {
  std::istringstream lines(failure.getMessage());
  std::string text;
  for (std::string line; std::getline(lines, line);) {
    // For a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased and then skipped.
    line.erase(line.find_last_not_of(" \t\r") + 1);
    if (line.empty()) continue;
    text += (text.empty() ? "" : " ") + line;
  }
  return text;
}

std::string failureCode(const QZ_Exception& failure) {
  std::istringstream lines(failure.getMessage());
  std::string first;
  std::getline(lines, first);
  first.erase(first.find_last_not_of(" \t\r") + 1);
  // In "(0x03:0x010C): Parameter" the match is at index 12, so 13 characters are returned, closing
  // bracket included.
  const size_t close = first.find("):");
  if (!first.empty() && first[0] == '(' && close != std::string::npos) return first.substr(0, close + 1);
  return first;
}

// Works on a reference to the thrown object; a copy into a plain QZ_Exception loses the
// NamedFailure type and gives false.
bool alreadyNamed(const QZ_Exception& failure) { return dynamic_cast<const NamedFailure*>(&failure) != nullptr; }
