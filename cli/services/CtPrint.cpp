#include "cli/services/CtPrint.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/services/FileIO.h"
#include "cli/services/ReportOutput.h"

CtPrint* CtPrint::getInstance() {
    static OsCtPrint instance;
    return &instance;
}

// The file-access object and the shared failure flag are reached here first
// so that they outlive the printer, whose destructor still writes.
OsCtPrint::OsCtPrint() : fileIO_(FileIO::getInstance()) {
    std::memset(buffer_, 0, sizeof(buffer_));
    (void)getOutputWriteFailed();
}

OsCtPrint::~OsCtPrint() {
    if (buffered_ > 0 && handle_ == nullptr) {
        handle_ = fileIO_->openNoFollow(copyFileName_.c_str(), "a");
        if (handle_ == nullptr)
            openError_ = errno;
    }
    if (buffered_ > 0 && handle_ == nullptr)
        noteLostText();
    if (handle_ != nullptr) {
        // Past the run: a failed write has no report left to fail.
        if (buffered_ > 0)
            (void)writeToCopyFile(buffer_, buffered_);
        (void)fileIO_->close(handle_);
        handle_ = nullptr;
    }
}

void OsCtPrint::printToConsole(const char* text) {
    std::FILE* console = consoleTextStream();
    if (pageLines_ == 0) {
        std::fputs(text, console);
        return;
    }
    const char* chunk = text;
    while (*chunk != '\0') {
        const char* newline = std::strchr(chunk, '\n');
        std::size_t length = newline != nullptr ? static_cast<std::size_t>(newline - chunk + 1)
                                                : std::strlen(chunk);
        if (newline != nullptr)
            ++lineCount_;
        if (getOutputWriteFailed())
            return;
        std::fwrite(chunk, 1, length, console);
        if (lineCount_ == pageLines_) {
            std::fputs("Press <ENTER> to continue....\n", console);
            std::fflush(console);
            std::getchar();
            lineCount_ = 0;
        }
        chunk += length;
    }
}

// Text meant for a copy file that cannot be opened is lost; when the
// console does not show it either, that is a failed write.
void OsCtPrint::noteLostText() {
    if ((mode_ & kModeConsole) == 0) {
        setOutputWriteFailed(true);
    } else if (!skipReported_) {
        skipReported_ = true;
        reportSkippedLog(copyFileName_.c_str(), openError_);
    }
}

int OsCtPrint::writeToCopyFile(const char* text, std::size_t length) {
    if (fileIO_->write(text, 1, length, handle_) != length) {
        setOutputWriteFailed(true);
        return -1;
    }
    return 0;
}

int OsCtPrint::print(const char* text, bool final) {
    if (text == nullptr)
        text = "";
    if ((mode_ & kModeConsole) != 0)
        printToConsole(text);
    if ((mode_ & kModeCopyFile) == 0)
        return 0;

    if (handle_ == nullptr) {
        handle_ = fileIO_->openNoFollow(copyFileName_.c_str(), "a");
        if (handle_ == nullptr)
            openError_ = errno;
    }
    std::size_t length = std::strlen(text);
    if (!final && buffered_ + length <= kBufferSize - 1) {
        std::memcpy(buffer_ + buffered_, text, length);
        buffered_ += length;
        return static_cast<int>(buffered_);
    }

    // Flush: the collected text, then this text when it is final or too long
    // for the buffer, is written and the file closed.
    bool textGoesOut = final || length > kBufferSize - 1;
    if (handle_ != nullptr) {
        if (buffered_ > 0) {
            if (writeToCopyFile(buffer_, buffered_) != 0)
                return -1;
            // Written once: never again, whatever happens to the text.
            std::memset(buffer_, 0, sizeof(buffer_));
            buffered_ = 0;
        }
        if (textGoesOut && length > 0 && writeToCopyFile(text, length) != 0)
            return -1;
        // Buffered data of a full device fails only here.
        if (fileIO_->close(handle_) != 0)
            setOutputWriteFailed(true);
        handle_ = nullptr;
    } else if (buffered_ > 0 || (textGoesOut && length > 0)) {
        // With the console off the file was the only place the text went:
        // standard error shows it, so that no failure it names is lost.
        if ((mode_ & kModeConsole) == 0) {
            (void)std::fwrite(buffer_, 1, buffered_, stderr);
            if (textGoesOut)
                (void)std::fwrite(text, 1, length, stderr);
        }
        noteLostText();
    }
    std::memset(buffer_, 0, sizeof(buffer_));
    buffered_ = 0;
    if (!textGoesOut) {
        std::memcpy(buffer_, text, length);
        buffered_ = length;
    }
    return static_cast<int>(buffered_);
}

int ctPrintText(const char* text) { return CtPrint::getInstance()->print(text, false); }
