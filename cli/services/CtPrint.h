// Console printer: every catalogue message and the older syntax's output go
// through it. It writes to standard output (standard error in JSON mode,
// which keeps standard output for the document), optionally paged, and
// copies what it prints into a copy file, collected in a 2048-byte buffer.
// A copy file that cannot be opened while the console is off loses the text:
// that sets the write failure flag as a failed write does. With the console
// on, the copy is a log: it is skipped with one line on standard error.
#ifndef QOV_CLI_SERVICES_CTPRINT_H
#define QOV_CLI_SERVICES_CTPRINT_H

#include <cstddef>
#include <cstdint>
#include <string>

class FileHandle;
class FileIO;

class CtPrint {
public:
    static constexpr std::uint8_t kModeConsole = 0x01;
    static constexpr std::uint8_t kModeCopyFile = 0x02;

    static CtPrint* getInstance();

    // final: write out everything collected for the copy file, with text,
    // and close the file (the run's exit-code text is printed this way).
    [[nodiscard]] virtual int print(const char* text, bool final) = 0;
    virtual std::uint8_t getMode() const { return mode_; }
    virtual void setMode(std::uint8_t mode) { mode_ = mode; }
    virtual std::uint8_t getPageLines() const { return pageLines_; }
    virtual void setPageLines(std::uint8_t lines) { pageLines_ = lines; }
    virtual std::string getCopyFileName() const { return copyFileName_; }
    virtual void setCopyFileName(const std::string& name) { copyFileName_ = name; }
    virtual std::uint16_t getLineCount() const { return lineCount_; }
    virtual void setLineCount(std::uint16_t count) { lineCount_ = count; }
    virtual ~CtPrint() = default;

protected:
    std::uint8_t mode_ = kModeConsole | kModeCopyFile;
    std::uint8_t pageLines_ = 0;
    std::uint16_t lineCount_ = 0;
    std::string copyFileName_ = "VelmSAS.log";
};

class OsCtPrint : public CtPrint {
public:
    static constexpr std::size_t kBufferSize = 2048;

    OsCtPrint();
    // Writes out text still collected for the copy file.
    ~OsCtPrint() override;

    // Answers 0 when copying is off, a negative value when the copy-file
    // write failed, else the number of bytes now collected.
    [[nodiscard]] int print(const char* text, bool final) override;
    std::size_t bufferedBytes() const { return buffered_; }

private:
    void printToConsole(const char* text);
    void noteLostText();
    [[nodiscard]] int writeToCopyFile(const char* text, std::size_t length);

    char buffer_[kBufferSize];
    FileHandle* handle_ = nullptr;
    FileIO* fileIO_ = nullptr;
    std::size_t buffered_ = 0;
    int openError_ = 0;       // why the copy file last failed to open
    bool skipReported_ = false;
};

// CtPrint::print of the process-wide printer, not final.
[[nodiscard]] int ctPrintText(const char* text);

#endif
