// Output of the flash utility: one message at a time is formatted into the
// print buffer and then shown or discarded by its class; what is shown is
// also appended to the log file while "-l" is in force.
#pragma once

#include "wendrop/util/WdTypes.h"

// Output modes (outputFlags) and message classes.
inline constexpr U8 OUTPUT_NORMAL = 0;  // class: shown unless the mode is silent
inline constexpr U8 OUTPUT_ERROR = 1;   // class: always shown
inline constexpr U8 OUTPUT_SILENT = 2;  // mode "-s"; class: always shown
inline constexpr U8 OUTPUT_DEBUG = 4;   // mode "-debug"; class: debug mode only

extern U8 outputFlags;

// Formats (printf rules) into the print buffer, replacing what it held. The
// buffer grows to the message; nothing is cut.
__attribute__((format(printf, 1, 2))) VOID PrintOutput(const CHAR* format, ...);
// Shows or discards the print buffer by the message's class.
VOID SignalOutput(U8 flags, U16 errorCode);
// TRUE: writes the buffer's text (never as a format) and logs it; either
// way the buffer is emptied.
VOID PrintBuffer(BOOLEAN DoPrint);
// Formats into a caller's buffer of size bytes; nothing for a null buffer.
__attribute__((format(printf, 3, 4))) U32 PalPrintToBuffer(CHAR* buffer, U32 size,
                                                           const CHAR* fmt, ...);

// Shorthands for the usual pairs.
__attribute__((format(printf, 2, 3))) VOID PrintClass(U8 flags, const CHAR* format, ...);
__attribute__((format(printf, 1, 2))) VOID PrintNow(const CHAR* format, ...);

// The log file of "-l": created (emptied) with the command-line words as
// its first line, then every shown message is appended. FALSE when it
// cannot be created.
[[nodiscard]] BOOLEAN EnableLogging(const CHAR* fname);
// Puts the log in place when the run is over; FALSE, with a line on the
// console and no log left, when it could not be written whole.
[[nodiscard]] BOOLEAN FinishLogging();
// Stops logging; a log not finished is removed.
VOID DisableLogging();
[[nodiscard]] BOOLEAN IsLoggingEnabled();

// Option handlers.
BOOLEAN SetSilentOutput(U32 pciHandle, U16* status, U32* logInfo);
BOOLEAN SetDebugOutput(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN SetLogging(U32 pciHandle, U16* status, U32* logInfo);
BOOLEAN SetAdvancedMode(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN IsAdvancedMode();
