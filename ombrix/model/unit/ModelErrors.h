// How the model turns a failure into the tool's exception: a CLI error of
// the catalogue, or the management library's last error.
#ifndef OMBRIX_MODEL_UNIT_MODEL_ERRORS_H
#define OMBRIX_MODEL_UNIT_MODEL_ERRORS_H

#include <cstdint>
#include <string>

#include "ombrix/model/unit/QZ_Exception.h"

// Throws QZ_Exception with the catalogue line of the code; the calling
// object is not looked at.
[[noreturn]] void raiseCliError(const void* caller, unsigned code);
// Throws QZ_Exception with the message text of the library's last-error
// record ("An Unknown Error Occurred." when the record holds none).
[[noreturn]] void raiseApiError();
// The exception raiseApiError throws, for a caller that reports the
// library's failure and goes on.
QZ_Exception lastApiError();
// The exception of the library's second failure kept apart from its last
// error (CmlGetPutBackError): a put-back that failed after a refusal, or the
// second of two failures one result stands for.
QZ_Exception lastPutBackError();
// The exception of the write-cache switch-on the older family's create
// could not do, kept apart when the create's result stands for two other
// failures (CmlGetCacheEnableError).
QZ_Exception lastCacheEnableError();
// The library's own API error code of its last failure; 0 for a failure of
// another kind (firmware, transport, system).
uint32_t lastApiCode();
// A failure's text as one line (for a table cell): its lines joined, each
// without the blanks it ends with.
std::string oneLine(const QZ_Exception& failure);
// A failure already named on standard error (what could not be read, with
// its message): whoever catches it to report it prints nothing more, and
// the run still fails. Thrown on with `throw;` so that it stays one.
class NamedFailure : public QZ_Exception {
 public:
  explicit NamedFailure(const QZ_Exception& failure) : QZ_Exception(failure) {}
};
// Whether a caught failure was named where it happened.
bool alreadyNamed(const QZ_Exception& failure);
// The code a failure's first line names ("(0x03:0x010C)"); the first line
// itself when it names none.
std::string failureCode(const QZ_Exception& failure);

#endif
