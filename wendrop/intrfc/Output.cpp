#include "wendrop/intrfc/Output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

bool writeAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// The log file, never through a symbolic link and only when regular.
int openLog(bool empty) {
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (empty ? 0 : O_APPEND);
    int fd = ::open(logFileName.c_str(), flags, 0666);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (empty && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void appendToLog(const std::string& text) {
    int fd = openLog(false);
    if (fd < 0) return;  // this message is lost to the log
    writeAll(fd, text.data(), text.size());
    ::close(fd);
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

U32 PalPrintToBuffer(CHAR* buffer, U32 size, const CHAR* fmt, ...) {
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

BOOLEAN EnableLogging(const CHAR* fname) {
    if (fname == nullptr || fname[0] == '\0') return FALSE;
    logFileName = fname;
    int fd = openLog(true);
    if (fd < 0) {
        logFileName.clear();
        return FALSE;
    }
    std::string line;
    for (U32 i = 0; i < argNum; ++i) {
        if (argList != nullptr && argList[i] != nullptr) line += argList[i];
        line += ' ';
    }
    line += '\n';
    bool written = writeAll(fd, line.data(), line.size());
    ::close(fd);
    if (!written) {
        logFileName.clear();
        return FALSE;
    }
    loggingEnabled = true;
    return TRUE;
}

VOID DisableLogging() {
    loggingEnabled = false;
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

BOOLEAN SetLogging(U32, U16* status, U32* logInfo) {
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
