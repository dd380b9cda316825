#include "wendrop/intrfc/Output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/services/ReplacementFile.h"
#include "wendrop/intrfc/CommandLine.h"
#include "wendrop/manager/CommandManager.h"
#include "wendrop/pal/linux/Pal.h"

U8 outputFlags = OUTPUT_NORMAL;

namespace {

std::string gPrintBuffer;
bool loggingEnabled = false;
std::string logFileName;

std::string formatted(const CHAR* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    return text;
}

// The log is written beside its name and takes its place when the run
// finishes: a log that could not be written whole leaves no file.
ReplacementFile gLog;

void appendToLog(const std::string& text) {
    if (!gLog.isOpen() || gLog.failed()) return;  // kept for the report at the end
    gLog.write(text.data(), text.size());
    gLog.flush();
}

}  // namespace

VOID PrintOutput(const CHAR* format, ...) {
    va_list args;
    va_start(args, format);
    gPrintBuffer = formatted(format, args);
    va_end(args);
}

VOID PrintBuffer(BOOLEAN DoPrint) {
    if (DoPrint && !gPrintBuffer.empty()) {
        PalGetConsole().write(gPrintBuffer.data(), gPrintBuffer.size());
        if (loggingEnabled) appendToLog(gPrintBuffer);
    }
    gPrintBuffer.clear();
}

VOID SignalOutput(U8 flags, U16 /*errorCode*/) {
    bool show;
    if (flags == OUTPUT_ERROR || flags == OUTPUT_SILENT)
        show = true;
    else if (outputFlags == OUTPUT_SILENT)
        show = false;
    else if (flags == OUTPUT_DEBUG)
        show = outputFlags == OUTPUT_DEBUG;
    else
        show = flags == OUTPUT_NORMAL;
    PrintBuffer(show ? TRUE : FALSE);
}

[[nodiscard]] U32 PalPrintToBuffer(CHAR* buffer, U32 size, const CHAR* fmt, ...) {
    if (buffer == nullptr || size == 0) return 0;
    va_list args;
    va_start(args, fmt);
    int length = std::vsnprintf(buffer, size, fmt, args);
    va_end(args);
    return length > 0 ? static_cast<U32>(length) : 0;
}

VOID PrintClass(U8 flags, const CHAR* format, ...) {
    va_list args;
    va_start(args, format);
    gPrintBuffer = formatted(format, args);
    va_end(args);
    SignalOutput(flags, 0);
}

VOID PrintNow(const CHAR* format, ...) {
    va_list args;
    va_start(args, format);
    gPrintBuffer = formatted(format, args);
    va_end(args);
    PrintBuffer(TRUE);
}

[[nodiscard]] BOOLEAN EnableLogging(const CHAR* fname) {
    if (fname == nullptr || fname[0] == '\0') return FALSE;
    logFileName = fname;
    loggingEnabled = false;
    if (!gLog.open(logFileName)) {
        PrintNow("\tERROR: Could not open log file: %s: %s\n", fname, std::strerror(gLog.error()));
        logFileName.clear();
        return FALSE;
    }
    std::string line;
    for (U32 i = 0; i < argNum; ++i) {
        if (argList != nullptr && argList[i] != nullptr) line += argList[i];
        line += ' ';
    }
    line += '\n';
    if (!gLog.write(line.data(), line.size()) || !gLog.flush()) {
        PrintNow("\tERROR: Could not write log file: %s: %s\n", fname, std::strerror(gLog.error()));
        gLog.discard();
        logFileName.clear();
        return FALSE;
    }
    loggingEnabled = true;
    return TRUE;
}

[[nodiscard]] BOOLEAN FinishLogging() {
    if (!loggingEnabled) return TRUE;
    loggingEnabled = false;
    const bool done = gLog.commit();
    if (!done)
        PrintNow("\tERROR: Could not write log file: %s: %s\n", logFileName.c_str(),
                 std::strerror(gLog.error()));
    logFileName.clear();
    return done ? TRUE : FALSE;
}

VOID DisableLogging() {
    loggingEnabled = false;
    gLog.discard();
    logFileName.clear();
}

BOOLEAN IsLoggingEnabled() { return loggingEnabled ? TRUE : FALSE; }

namespace {

void clearStatus(U16* status, U32* logInfo) {
    *status = 0;
    *logInfo = 0;
}

}  // namespace

BOOLEAN SetSilentOutput(U32, U16* status, U32* logInfo) {
    clearStatus(status, logInfo);
    outputFlags = OUTPUT_SILENT;
    return TRUE;
}

BOOLEAN SetDebugOutput(U32, U16* status, U32* logInfo) {
    clearStatus(status, logInfo);
    outputFlags = OUTPUT_DEBUG;
    return TRUE;
}

[[nodiscard]] BOOLEAN SetLogging(U32, U16* status, U32* logInfo) {
    clearStatus(status, logInfo);
    CHAR* name = nullptr;
    if (!GetString(&name)) return FALSE;
    return EnableLogging(name);
}

BOOLEAN SetAdvancedMode(U32, U16* status, U32* logInfo) {
    clearStatus(status, logInfo);
    FunctionMap = opAdvancedMapping;
    PrintClass(OUTPUT_SILENT, "\tAdvanced Mode Set\n\n");
    return TRUE;
}

BOOLEAN IsAdvancedMode() { return FunctionMap == opAdvancedMapping ? TRUE : FALSE; }
