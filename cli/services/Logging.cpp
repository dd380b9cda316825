#include "cli/services/Logging.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/services/CtPrint.h"
#include "cli/services/FileIO.h"

namespace {

constexpr std::size_t kLogBufferSize = 1024;
constexpr std::uint32_t kTextGroups = 8;
constexpr std::uint32_t kTextsPerGroup = 32;

std::time_t systemClock() { return std::time(nullptr); }

LogClock logClock = systemClock;
std::uint8_t appLogMode = kLogModeOn;
std::uint8_t debugLogMode = kLogModeOn;

const char* findLogText(const LogTextRow* rows, unsigned count, std::uint32_t id) {
    if ((id >> 8) >= kTextGroups || (id & 0xFF) >= kTextsPerGroup)
        return "";
    for (unsigned i = 0; i < count; ++i)
        if (rows[i].id == id)
            return rows[i].text;
    return "";
}

// Size of the log, -1 when it cannot be opened or examined (a symbolic link
// or anything but a regular file included).
long logFileSize(const std::string& fileName) {
    FileIO* io = FileIO::getInstance();
    FileHandle* handle = io->openNoFollow(fileName.c_str(), "r");
    if (handle == nullptr)
        return -1;
    long size = io->seek(handle, 0, -1) == 0 ? io->tell(handle) : -1;
    (void)io->close(handle);  // opened for reading only
    return size;
}

void setLogMode(std::uint8_t* target, FileLogger& logger, std::uint8_t mode) {
    if (mode > kLogModeOff)
        mode = kLogModeOff;
    *target = mode;
    if (mode == kLogModeNewFile)
        logger.setNewFile(1);
}

}  // namespace

// ---- names

KembrelLog* KembrelLog::getInstance() {
    static KembrelLog instance;
    return &instance;
}

KembrelLog::KembrelLog()
    : modules_{"Kembrel Monitor", "Controller Mgmt", "Zivivez Wrapper", "Command Tool",
               "Kembrel Log",     "Popup Log",       "Email Log",       "Unknown Module"},
      levels_{"Debug", "Info", "Warning", "Error", "Fatal"} {}

const std::string& KembrelLog::moduleName(std::uint8_t module) const {
    return modules_[module < 8 ? module : 7];
}

const std::string& KembrelLog::levelName(std::uint8_t level) const {
    return levels_[level < 5 ? level : 4];
}

// ---- loggers

Logger::Logger(std::uint8_t module) : module_(module), names_(KembrelLog::getInstance()) {}

// The file-access object is reached first so that it outlives the logger.
FileLogger::FileLogger(const std::string& fileName, std::uint8_t module)
    : Logger(module), fileName_(fileName) {
    FileIO::getInstance();
}

// At most one backup generation. A backup that cannot be removed, or a log
// that cannot be moved, makes the log start afresh instead.
void FileLogger::rotateIfDue() {
    if (logFileSize(fileName_) <= kLogRotateSize)
        return;
    FileIO* io = FileIO::getInstance();
    std::string backup = fileName_ + ".1";
    // A log that cannot be removed either is simply appended to; the log
    // decides no command's result.
    if (io->remove(backup.c_str()) != 0 && errno != ENOENT) {
        (void)io->remove(fileName_.c_str());
        return;
    }
    if (io->rename(fileName_.c_str(), backup.c_str()) != 0)
        (void)io->remove(fileName_.c_str());
}

int FileLogger::log(const char* file, std::int32_t line, std::uint8_t module, std::uint8_t level,
                    const char* text) {
    if (level < threshold_ || text == nullptr || *text == '\0')
        return 0;
    std::time_t now = logClock();
    struct tm local;
    if (::localtime_r(&now, &local) == nullptr)
        return 0;
    char stamp[64];
    std::snprintf(stamp, sizeof(stamp), "%02d/%02d/%04d %2.2d:%2.2d:%2.2d ", local.tm_mon + 1,
                  local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);

    rotateIfDue();
    FileIO* io = FileIO::getInstance();
    FileHandle* handle = io->openNoFollow(fileName_.c_str(), newFile_ == 1 ? "w" : "a");
    if (handle == nullptr) {
        if (!skipReported_) {
            skipReported_ = true;
            reportSkippedLog(fileName_.c_str(), errno);
        }
        return 0;
    }
    io->printf(handle, "%s (%s)(%s) %s %d : %s\n", stamp, names_->moduleName(module).c_str(),
               names_->levelName(level).c_str(), file != nullptr ? file : "", line, text);
    return io->close(handle);
}

FileLogger& appLogger() {
    static FileLogger logger("./DavUruv.log", kLogModuleCommandTool);
    return logger;
}

FileLogger& debugLogger() {
    static FileLogger logger("./CtDbg.log", kLogModuleCommandTool);
    return logger;
}

// ---- entry points

void appLogText(const char* file, std::int32_t line, std::uint8_t module, std::uint8_t level,
                const char* text) {
    if (appLogMode == kLogModeOff || level < appLogger().getThreshold())
        return;
    (void)appLogger().log(file, line, module, level, text);  // a lost log line fails no command
}

void appLogMessage(const char* file, std::int32_t line, std::uint8_t module, std::uint8_t level,
                   std::uint32_t id, ...) {
    const char* text = CtAppLogDebugStrings::getText(id);
    if (*text == '\0')
        return;
    char buffer[kLogBufferSize] = {};
    va_list args;
    va_start(args, id);
    std::vsnprintf(buffer, sizeof(buffer), text, args);
    va_end(args);
    appLogText(file, line, module, level, buffer);
}

void appLogAndPrint(const char* file, std::int32_t line, std::uint8_t module, std::uint8_t level,
                    const char* text) {
    appLogText(file, line, module, level, text);
    // A failed copy-file write sets the output's failure flag, which the
    // report reads.
    (void)ctPrintText(text);
}

void debugLogMessage(const char* file, std::int32_t line, std::uint8_t module, std::uint8_t level,
                     std::uint32_t id, ...) {
    if (debugLogMode == kLogModeOff || level < debugLogger().getThreshold())
        return;
    const char* text = DavUruvDebugStrings::getText(id);
    if (*text == '\0')
        return;
    char buffer[kLogBufferSize] = {};
    va_list args;
    va_start(args, id);
    std::vsnprintf(buffer, sizeof(buffer), text, args);
    va_end(args);
    (void)debugLogger().log(file, line, module, level, buffer);  // a lost log line fails no command
}

void setAppLogMode(std::uint8_t mode) { setLogMode(&appLogMode, appLogger(), mode); }
void setDebugLogMode(std::uint8_t mode) { setLogMode(&debugLogMode, debugLogger(), mode); }
std::uint8_t getAppLogMode() { return appLogMode; }
std::uint8_t getDebugLogMode() { return debugLogMode; }

void setDebugLogLevel(std::uint8_t level) {
    debugLogger().setThreshold(level > kLogFatal ? static_cast<std::uint8_t>(kLogFatal) : level);
}

const char* CtAppLogDebugStrings::getText(std::uint32_t id) {
    return findLogText(kAppLogTextRows, kAppLogTextRowCount, id);
}

const char* DavUruvDebugStrings::getText(std::uint32_t id) {
    return findLogText(kDebugLogTextRows, kDebugLogTextRowCount, id);
}

void setLogClock(LogClock clock) { logClock = clock != nullptr ? clock : systemClock; }
