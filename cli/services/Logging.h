// The application log "./DavUruv.log" and the debug log "./CtDbg.log": one
// line per entry with time stamp, module and level names, source file, line
// and text. A log above 0x7ffff bytes is moved to the same name with ".1"
// before the next entry. Keys and secrets are never logged.
#ifndef QOV_CLI_SERVICES_LOGGING_H
#define QOV_CLI_SERVICES_LOGGING_H

#include <cstdint>
#include <ctime>
#include <string>

enum LogLevel : std::uint8_t {
    kLogDebug = 0,
    kLogInfo = 1,
    kLogWarning = 2,
    kLogError = 3,
    kLogFatal = 4,
};

// The module the main tool logs as.
inline constexpr std::uint8_t kLogModuleCommandTool = 3;

// Log modes: 0 on (appending), 1 on in new-file mode, 2 off.
inline constexpr std::uint8_t kLogModeOn = 0;
inline constexpr std::uint8_t kLogModeNewFile = 1;
inline constexpr std::uint8_t kLogModeOff = 2;

// Size above which a log is moved aside before the next entry.
inline constexpr long kLogRotateSize = 0x7ffff;

struct LogTextRow {
    std::uint32_t id;
    const char* text;
};
extern const LogTextRow kAppLogTextRows[];
extern const unsigned kAppLogTextRowCount;
extern const LogTextRow kDebugLogTextRows[];
extern const unsigned kDebugLogTextRowCount;

// Module and level names of the log line.
class KembrelLog {
public:
    static KembrelLog* getInstance();
    KembrelLog();
    virtual ~KembrelLog() = default;
    // Ids of 8 and more are "Unknown Module".
    const std::string& moduleName(std::uint8_t module) const;
    // Levels of 5 and more are "Fatal".
    const std::string& levelName(std::uint8_t level) const;

private:
    std::string modules_[8];
    std::string levels_[5];
};

class Logger {
public:
    explicit Logger(std::uint8_t module);
    [[nodiscard]] virtual int log(const char* file, std::int32_t line, std::uint8_t module, std::uint8_t level,
                    const char* text) = 0;
    virtual ~Logger() = default;

    std::uint8_t getThreshold() const { return threshold_; }
    void setThreshold(std::uint8_t level) { threshold_ = level; }

protected:
    std::uint8_t module_;
    std::uint8_t threshold_ = 0;
    KembrelLog* names_;
};

class FileLogger : public Logger {
public:
    FileLogger(const std::string& fileName, std::uint8_t module);
    // One entry: rotates the file when due, opens it ("w" in new-file mode,
    // else "a"), writes the line and closes it. Answers the close result, 0
    // when nothing was written.
    [[nodiscard]] int log(const char* file, std::int32_t line, std::uint8_t module, std::uint8_t level,
            const char* text) override;

    const std::string& getFileName() const { return fileName_; }
    std::int32_t getNewFile() const { return newFile_; }
    void setNewFile(std::int32_t newFile) { newFile_ = newFile; }

private:
    void rotateIfDue();

    std::string fileName_;
    std::int32_t newFile_ = 0;
    bool skipReported_ = false;  // the one line of a log that cannot be opened
};

FileLogger& appLogger();
FileLogger& debugLogger();

void appLogText(const char* file, std::int32_t line, std::uint8_t module, std::uint8_t level,
                const char* text);
void appLogMessage(const char* file, std::int32_t line, std::uint8_t module, std::uint8_t level,
                   std::uint32_t id, ...);
void appLogAndPrint(const char* file, std::int32_t line, std::uint8_t module, std::uint8_t level,
                    const char* text);
void debugLogMessage(const char* file, std::int32_t line, std::uint8_t module, std::uint8_t level,
                     std::uint32_t id, ...);

// Values above 2 count as 2 (off); mode 1 also puts the log into new-file
// mode for the rest of the run.
void setAppLogMode(std::uint8_t mode);
void setDebugLogMode(std::uint8_t mode);
std::uint8_t getAppLogMode();
std::uint8_t getDebugLogMode();
// Values above 4 count as 4.
void setDebugLogLevel(std::uint8_t level);

// Text tables by id (group in bits 8-15, index in bits 0-7); unknown ids
// give the empty text.
struct CtAppLogDebugStrings {
    static const char* getText(std::uint32_t id);
};
struct DavUruvDebugStrings {
    static const char* getText(std::uint32_t id);
};

// Source of the entries' time; the system clock unless a test sets another.
using LogClock = std::time_t (*)();
void setLogClock(LogClock clock);

#endif
