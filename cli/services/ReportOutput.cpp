/*
 * Batches report text in one fixed buffer for the console or the log file, and collects JSON
 * documents in a string that is printed inside a wrapper. The functions share the single state
 * object behind path(), so the order of calls matters. writeOutputText fills the buffer or the
 * string according to the mode at that moment, flushControllerOutput sends the document on, and
 * endOutputRun closes the wrapper, drains the buffer and closes the file. There is no locking, so
 * the calls belong on one thread.
 */
#include "cli/services/ReportOutput.h"

#include <cstdio>
#include <cstring>

#include "cli/services/FileIO.h"
#include "cli/services/Keyboard.h"

namespace {

constexpr std::size_t kBufferSize = 2048;
// One byte stays free for the terminating zero, because the buffer is printed as a C string: at
// most 2047 of the 2048 bytes hold text.
constexpr std::size_t kBufferFillMax = kBufferSize - 1;

const char kJsonRunOpening[] = "{\n\"Controllers\":[\n";
const char kJsonSeparator[] = ",\n";
const char kJsonRunClosing[] = "\n]\n}\n";
// The closing of a run without documents: the opening already ended its line.
const char kJsonEmptyRunClosing[] = "]\n}\n";

struct OutputPath {
    int mode = kOutputModeText;
    char buffer[kBufferSize] = {};
    std::uint32_t fill = 0;
    std::uint32_t pageLines = 0;
    std::uint32_t lineCount = 0;
    std::string collectedJsonText;
    std::string fileName;
    bool toFile = false;
    FileHandle* file = nullptr;
    bool writeFailed = false;
    bool runOpen = false;
    // True once the run's opening was printed, which waits for the first document that is not
    // blank; until then the run owes no closing for it.
    bool wrapperOpen = false;
};

OutputPath& path() {
    static OutputPath state;
    return state;
}

void pageBreak() {
    Keyboard::getInstance()->waitForKey();
    path().lineCount = 0;
}

// JSON text goes to standard output only, paged when a page length is set.
void emitJson(const char* text, std::size_t length) {
    OutputPath& p = path();
    if (p.pageLines == 0) {
        std::fwrite(text, 1, length, stdout);
        return;
    }
    for (std::size_t i = 0; i < length; ++i) {
        std::fputc(text[i], stdout);
        if (text[i] == '\n' && ++p.lineCount >= p.pageLines) {
            // The page has to be on the screen before the key wait stops the output.
            std::fflush(stdout);
            pageBreak();
        }
    }
}

void emitJson(const char* text) { emitJson(text, std::strlen(text)); }

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The caller makes sure that fill plus length is at most kBufferFillMax; the copy has no bound of
// its own.
void appendToBuffer(const char* text, std::size_t length) {
    OutputPath& p = path();
    std::memcpy(p.buffer + p.fill, text, length);
    p.fill += static_cast<std::uint32_t>(length);
}

}  // namespace

int getOutputMode() { return path().mode; }
std::FILE* consoleTextStream() { return path().mode == kOutputModeJson ? stderr : stdout; }
void setOutputMode(int mode) { path().mode = mode; }

void beginOutputRun() {
    OutputPath& p = path();
    if (p.runOpen)
        endOutputRun();
    // Text left from before the run belongs to no document of it.
    p.collectedJsonText.clear();
    p.runOpen = true;
    p.wrapperOpen = false;
}

void endOutputRun() {
    OutputPath& p = path();
    if (p.runOpen) {
        // The wrapper flag is asked before the mode, so an opened wrapper is closed even if the
        // mode changed during the run.
        if (p.wrapperOpen) {
            emitJson(kJsonRunClosing);
        } else if (p.mode == kOutputModeJson) {
            emitJson(kJsonRunOpening);
            emitJson(kJsonEmptyRunClosing);
        }
        p.runOpen = false;
        p.wrapperOpen = false;
    }
    // Flushing comes before closing: a flush after it could open the file again and leave it open.
    flushOutputBuffer();
    (void)closeOutputFile();  // a failed close sets the failure flag the run reads
    std::fflush(stdout);
}

bool isOutputRunOpen() { return path().runOpen; }

void writeOutputText(const char* text) {
    if (text == nullptr)
        return;
    writeOutputText(text, std::strlen(text));
}

void writeOutputText(const char* text, std::size_t length) {
    if (text == nullptr)
        return;
    OutputPath& p = path();
    // JSON is collected whole, also with paging on, so that every document
    // comes out complete and in order; it is paged when printed.
    if (p.mode == kOutputModeJson) {
        p.collectedJsonText.append(text, length);
        return;
    }
    if (p.pageLines != 0) {
        for (std::size_t i = 0; i < length; ++i) {
            p.buffer[p.fill++] = text[i];
            if (text[i] == '\n')
                ++p.lineCount;
            // A full buffer is flushed without a key wait; only a full page waits, after its text
            // was written.
            if (p.fill >= kBufferFillMax || p.lineCount >= p.pageLines) {
                flushOutputBuffer();
                if (p.lineCount >= p.pageLines)
                    pageBreak();
            }
        }
        return;
    }
    if (p.fill + length <= kBufferFillMax) {
        appendToBuffer(text, length);
        return;
    }
    // Each pass ends in a flush, so the buffer is empty afterwards, even behind a short last
    // piece: with 2000 bytes held, 100 new ones go out as 47 and 53. With 2047 held, the first
    // chunk is 0 long and that pass just makes room.
    while (length > 0) {
        std::size_t chunk = kBufferFillMax - p.fill;
        if (chunk > length)
            chunk = length;
        appendToBuffer(text, chunk);
        text += chunk;
        length -= chunk;
        flushOutputBuffer();
    }
}

void flushOutputBuffer() {
    OutputPath& p = path();
    if (p.fill == 0)
        return;
    if (p.toFile) {
        FileIO* io = FileIO::getInstance();
        if (p.file == nullptr && io != nullptr)
            p.file = io->openNoFollow(p.fileName.c_str(), "a+");
        if (p.file != nullptr) {
            // The flush makes a full device show here, not only at close.
            if (io->printf(p.file, "%s", p.buffer) < 0 || io->flush(p.file) != 0)
                p.writeFailed = true;
        } else {
            // The text is lost like a failed write: the report says so.
            p.writeFailed = true;
        }
    } else {
        std::fputs(p.buffer, stdout);
    }
    // The text is dropped whether or not it could be written. Zeroing the whole buffer keeps a
    // zero behind whatever is appended next.
    std::memset(p.buffer, 0, sizeof(p.buffer));
    p.fill = 0;
}

void flushControllerOutput() {
    OutputPath& p = path();
    if (p.mode != kOutputModeJson) {
        flushOutputBuffer();
        return;
    }
    bool ownRun = !p.runOpen;
    // The run is opened by hand, since beginOutputRun would clear the collected text that is about
    // to be printed. A blank document here still yields an empty wrapper from endOutputRun.
    if (ownRun) {
        p.runOpen = true;
        p.wrapperOpen = false;
    }
    // A controller that printed nothing adds no element.
    if (!isBlank(p.collectedJsonText)) {
        emitJson(p.wrapperOpen ? kJsonSeparator : kJsonRunOpening);
        p.wrapperOpen = true;
        emitJson(p.collectedJsonText.data(), p.collectedJsonText.size());
    }
    if (ownRun)
        endOutputRun();
}

std::string& collectedJsonText() { return path().collectedJsonText; }

void resetOutputBuffer() {
    OutputPath& p = path();
    std::memset(p.buffer, 0, sizeof(p.buffer));
    p.fill = 0;
}

std::uint32_t getOutputBufferFill() { return path().fill; }

void setOutputPageLines(std::uint32_t lines) { path().pageLines = lines; }
std::uint32_t getOutputPageLines() { return path().pageLines; }
void setOutputLineCount(std::uint32_t count) { path().lineCount = count; }
std::uint32_t getOutputLineCount() { return path().lineCount; }

void setOutputFileName(const std::string& name) { path().fileName = name; }
const std::string& getOutputFileName() { return path().fileName; }
void setOutputToFile(bool on) { path().toFile = on; }
bool isOutputToFile() { return path().toFile; }

[[nodiscard]] int closeOutputFile() {
    OutputPath& p = path();
    if (p.file == nullptr)
        return 0;
    int result = FileIO::getInstance()->close(p.file);
    // The handle is forgotten even after a failed close, so it is not closed twice and the next
    // flush opens the file anew.
    p.file = nullptr;
    if (result != 0)
        p.writeFailed = true;
    return result;
}

bool openOutputFile() {
    OutputPath& p = path();
    FileIO* io = FileIO::getInstance();
    if (p.file == nullptr && io != nullptr)
        p.file = io->openNoFollow(p.fileName.c_str(), "a+");
    return p.file != nullptr;
}

bool getOutputWriteFailed() { return path().writeFailed; }
void setOutputWriteFailed(bool failed) { path().writeFailed = failed; }
