#include "wendrop/pal/linux/Pal.h"

#include <new>

#include "cli/services/ReplacementFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- memory ----

VOID* MemAlloc(U32 size) {
    // One byte at least, so that an empty file still has a buffer.
    return std::calloc(size != 0 ? size : 1, 1);
}

VOID MemFree(VOID* mem) { std::free(mem); }

VOID MemSet(VOID* mem, U8 fillChar, U32 size) {
    if (mem != nullptr) std::memset(mem, fillChar, size);
}

VOID MemCopy(const VOID* src, VOID* dest, U32 size) {
    if (src != nullptr && dest != nullptr && size != 0) std::memmove(dest, src, size);
}

[[nodiscard]] BOOLEAN MemCompare(const CHAR* first, const CHAR* second, U32 size) {
    if (size == 0) return TRUE;
    return first != nullptr && second != nullptr && std::memcmp(first, second, size) == 0;
}

[[nodiscard]] BOOLEAN StrCompare(const CHAR* first, const CHAR* second) {
    return first != nullptr && second != nullptr && std::strcmp(first, second) == 0;
}

// ---- files ----

namespace {

PAL_FILE_HANDLE gFileHandles[MAX_OPEN_FILES] = {};
bool gFilesNumbered = false;

void numberFiles() {
    if (gFilesNumbered) return;
    for (U32 i = 0; i < MAX_OPEN_FILES; ++i) gFileHandles[i] = {i + 1, nullptr};
    gFilesNumbered = true;
}

std::FILE* streamOf(U32 handle) {
    PTR_PAL_FILE_HANDLE slot = getFileHandle(handle);
    return slot != nullptr && !slot->Replacing ? static_cast<std::FILE*>(slot->FilePtr) : nullptr;
}

ReplacementFile* replacementOf(U32 handle) {
    PTR_PAL_FILE_HANDLE slot = getFileHandle(handle);
    return slot != nullptr && slot->Replacing ? static_cast<ReplacementFile*>(slot->FilePtr) : nullptr;
}

void freeSlot(PAL_FILE_HANDLE& slot) {
    if (slot.FilePtr == nullptr) return;
    if (slot.Replacing)
        delete static_cast<ReplacementFile*>(slot.FilePtr);
    else
        std::fclose(static_cast<std::FILE*>(slot.FilePtr));
    slot.FilePtr = nullptr;
    slot.Replacing = false;
}

// open(2) of a file the user named, as the mode asks; -1 unless it is a
// regular file.
[[nodiscard]] int openUserFile(const CHAR* fileName, bool forWriting) {
    int flags = O_CLOEXEC | O_NONBLOCK;
    flags |= forWriting ? (O_WRONLY | O_CREAT | O_NOFOLLOW) : O_RDONLY;
    int fd = ::open(fileName, flags, 0666);
    if (fd < 0) return -1;
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0 || (forWriting && ::ftruncate(fd, 0) != 0))
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    else if (!forWriting && static_cast<unsigned long long>(st.st_size) > 0xFFFFFFFFull)
        error = EFBIG;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    // Reads and writes of a regular file block as usual from here on.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

VOID PalResetFiles() {
    numberFiles();
    for (auto& slot : gFileHandles) freeSlot(slot);
}

PTR_PAL_FILE_HANDLE getFileHandle(U32 handle) {
    numberFiles();
    for (auto& slot : gFileHandles)
        if (slot.Handle == handle) return &slot;
    return nullptr;
}

[[nodiscard]] U32 FileOpen(const CHAR* fileName, const CHAR* mode, U32* size) {
    numberFiles();
    if (fileName == nullptr || mode == nullptr) return INVALID_FILE;
    bool forWriting = mode[0] == 'w';
    if (!forWriting && mode[0] != 'r') return INVALID_FILE;
    PTR_PAL_FILE_HANDLE slot = nullptr;
    for (auto& candidate : gFileHandles) {
        if (candidate.FilePtr == nullptr) {
            slot = &candidate;
            break;
        }
    }
    if (slot == nullptr) {
        errno = EMFILE;
        return INVALID_FILE;
    }
    if (forWriting) {
        auto* output = new (std::nothrow) ReplacementFile;
        if (output == nullptr) return INVALID_FILE;
        if (!output->open(fileName)) {
            errno = output->error();
            delete output;
            return INVALID_FILE;
        }
        slot->FilePtr = output;
        slot->Replacing = true;
        if (size != nullptr) *size = 0;
        return slot->Handle;
    }
    int fd = openUserFile(fileName, forWriting);
    if (fd < 0) return INVALID_FILE;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return INVALID_FILE;
    }
    std::FILE* stream = ::fdopen(fd, mode);
    if (stream == nullptr) {
        ::close(fd);
        return INVALID_FILE;
    }
    slot->FilePtr = stream;
    if (size != nullptr) *size = forWriting ? 0 : static_cast<U32>(st.st_size);
    return slot->Handle;
}

std::string PalOpenFailure(const CHAR* fileName, bool forWriting, int error) {
    // What the name holds when it is no regular file: an output file is
    // never written through a link, an input file is read through one.
    struct stat st {};
    const int found = forWriting ? ::lstat(fileName, &st) : ::stat(fileName, &st);
    if (found == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
        if (S_ISDIR(st.st_mode)) return "it is a directory";
        return "it is not a regular file";
    }
    return std::strerror(error != 0 ? error : EIO);
}

VOID FileClose(U32 handle) {
    PTR_PAL_FILE_HANDLE slot = getFileHandle(handle);
    if (slot != nullptr) freeSlot(*slot);
}

[[nodiscard]] BOOLEAN FileCommit(U32 handle, int* error) {
    int ownError = 0;
    if (error == nullptr) error = &ownError;
    ReplacementFile* output = replacementOf(handle);
    if (output == nullptr) {
        *error = EBADF;
        return FALSE;
    }
    const bool done = output->commit();
    *error = output->error();
    return done ? TRUE : FALSE;
}

U8 FileRead(U32 handle, U32 length, U8* buffer) {
    std::FILE* stream = streamOf(handle);
    if (stream == nullptr) return FILE_INVALID_HANDLE;
    if (std::fseek(stream, 0, SEEK_SET) != 0) return FILE_INVALID_LENGTH;
    if (length == 0) return FILE_SUCCESS;
    if (buffer == nullptr) return FILE_INVALID_LENGTH;
    return std::fread(buffer, 1, length, stream) == length ? FILE_SUCCESS : FILE_INVALID_LENGTH;
}

[[nodiscard]] BOOLEAN FileWrite(U32 handle, U32 length, const U8* buffer) {
    if (ReplacementFile* output = replacementOf(handle)) {
        if (length == 0) return TRUE;
        return buffer != nullptr && output->write(buffer, length) ? TRUE : FALSE;
    }
    std::FILE* stream = streamOf(handle);
    if (stream == nullptr) return FALSE;
    if (length == 0) return TRUE;
    if (buffer == nullptr) return FALSE;
    return std::fwrite(buffer, 1, length, stream) == length && std::fflush(stream) == 0;
}

// ---- console ----

namespace {

class StandardConsole : public PalConsole {
public:
    void write(const char* text, std::size_t length) override {
        std::fwrite(text, 1, length, stdout);
        std::fflush(stdout);
    }
    [[nodiscard]] int getChar() override {
        int c = std::getchar();
        return c == EOF ? -1 : c;
    }
};

StandardConsole gStandardConsole;
PalConsole* gConsole = &gStandardConsole;

}  // namespace

VOID PalSetConsole(PalConsole* console) {
    gConsole = console != nullptr ? console : &gStandardConsole;
}

PalConsole& PalGetConsole() { return *gConsole; }

int GetChar() { return gConsole->getChar(); }

[[nodiscard]] BOOLEAN GetInputString(CHAR* buffer, U32 size) {
    if (buffer == nullptr || size == 0) return FALSE;
    U32 length = 0;
    bool any = false;
    bool tooLong = false;
    for (;;) {
        int c = gConsole->getChar();
        if (c < 0) break;
        any = true;
        if (c == '\n' || c == '\r') break;
        if (length + 1 < size)
            buffer[length++] = static_cast<CHAR>(c);
        else
            tooLong = true;
    }
    buffer[tooLong ? 0 : length] = '\0';
    return any && !tooLong;
}

VOID ClearScreen() {
    static const char kClear[] = "\x1b[H\x1b[2J";
    gConsole->write(kClear, sizeof kClear - 1);
}

// ---- emulated IOC state ----

namespace {

U32 gFakeIocState[MAX_CONTROLLERS][2] = {};
U32 gIocStateRows = 0;  // rows filled by discovery

U32* iocStateOf(U32 handle) {
    for (U32 i = 0; i < gIocStateRows; ++i)
        if (gFakeIocState[i][0] == handle) return &gFakeIocState[i][1];
    return nullptr;
}

}  // namespace

VOID PalClearIocStates() {
    std::memset(gFakeIocState, 0, sizeof gFakeIocState);
    gIocStateRows = 0;
}

VOID PalRecordAdapter(U32 index, U32 handle) {
    if (index >= MAX_CONTROLLERS) return;
    gFakeIocState[index][0] = handle;
    gFakeIocState[index][1] = MPI2_IOC_STATE_OPERATIONAL;
    if (index >= gIocStateRows) gIocStateRows = index + 1;
}

[[nodiscard]] U32 GetIOCState(U32 handle) {
    U32* state = iocStateOf(handle);
    return state != nullptr ? *state : MPI2_IOC_STATE_FAULT;
}

[[nodiscard]] BOOLEAN SendIOCInit(U32 handle, U16* iocStatus, U32* iocLogInfo) {
    if (iocStatus != nullptr) *iocStatus = 0;
    if (iocLogInfo != nullptr) *iocLogInfo = 0;
    U32* state = iocStateOf(handle);
    if (state == nullptr) return FALSE;
    *state = MPI2_IOC_STATE_OPERATIONAL;
    return TRUE;
}

// ---- adapter requests ----

namespace {

PalAdapterRequests* gRequests = nullptr;

void clearStatus(U16* iocStatus, U32* iocLogInfo) {
    if (iocStatus != nullptr) *iocStatus = 0;
    if (iocLogInfo != nullptr) *iocLogInfo = 0;
}

// Status and log info always have a place to go.
struct StatusSink {
    StatusSink(U16* status, U32* logInfo)
        : status(status != nullptr ? status : &ownStatus),
          logInfo(logInfo != nullptr ? logInfo : &ownLogInfo) {
        *this->status = 0;
        *this->logInfo = 0;
    }
    U16 ownStatus = 0;
    U32 ownLogInfo = 0;
    U16* status;
    U32* logInfo;
};

}  // namespace

VOID PalSetAdapterRequests(PalAdapterRequests* requests) { gRequests = requests; }

namespace {
PalFailedRequest gFailedRequest{};
bool gRequestFailed = false;
}  // namespace

VOID PalNoteFailedRequest(const CHAR* what, U32 libraryStatus, U16 iocStatus, U32 iocLogInfo) {
    if (gRequestFailed) return;
    gFailedRequest = PalFailedRequest{};
    std::snprintf(gFailedRequest.what, sizeof gFailedRequest.what, "%s", what != nullptr ? what : "");
    gFailedRequest.libraryStatus = libraryStatus;
    gFailedRequest.iocStatus = iocStatus;
    gFailedRequest.iocLogInfo = iocLogInfo;
    gRequestFailed = true;
}

VOID PalClearFailedRequest() { gRequestFailed = false; }

[[nodiscard]] BOOLEAN PalFirstFailedRequest(PalFailedRequest* out) {
    if (!gRequestFailed) return FALSE;
    *out = gFailedRequest;
    return TRUE;
}

[[nodiscard]] BOOLEAN SendDiagReset(U32 handle, BOOLEAN /*waitForReady: the driver's reset waits*/) {
    if (U32* state = iocStateOf(handle)) *state = MPI2_IOC_STATE_READY;
    return gRequests != nullptr && gRequests->DiagReset(handle);
}

[[nodiscard]] BOOLEAN SendFirmwareDownload(U32 handle, U8 imageType, const VOID* address, U32 length, U32 offset,
                             BOOLEAN lastSegment, U16* iocStatus, U32* iocLogInfo) {
    StatusSink sink(iocStatus, iocLogInfo);
    return gRequests != nullptr &&
           gRequests->FirmwareDownload(handle, imageType, address, length, offset, lastSegment,
                                       sink.status, sink.logInfo);
}

[[nodiscard]] BOOLEAN SendFirmwareUpload(U32 handle, U8 imageType, VOID* address, U32 length, U32 offset,
                           U32* replyLength, U16* iocStatus, U32* iocLogInfo) {
    StatusSink sink(iocStatus, iocLogInfo);
    U32 ownReplyLength = 0;
    if (replyLength == nullptr) replyLength = &ownReplyLength;
    *replyLength = 0;
    return gRequests != nullptr &&
           gRequests->FirmwareUpload(handle, imageType, address, length, offset, replyLength,
                                     sink.status, sink.logInfo);
}

[[nodiscard]] BOOLEAN SendToolBoxClean(U32 handle, U32 flags, U16* iocStatus, U32* iocLogInfo) {
    StatusSink sink(iocStatus, iocLogInfo);
    return gRequests != nullptr &&
           gRequests->ToolBoxClean(handle, flags, sink.status, sink.logInfo);
}

[[nodiscard]] BOOLEAN ConfigReadHeader(U32 handle, U8 pageType, U8 pageNum, U8* pageVer, U8 extPageType,
                         U32 pageAddress, U16* pageLength, U16* iocStatus, U32* iocLogInfo) {
    StatusSink sink(iocStatus, iocLogInfo);
    U16 length = 0;
    if (gRequests == nullptr ||
        !gRequests->ConfigReadHeader(handle, pageType, pageNum, extPageType, pageAddress, &length,
                                     sink.status, sink.logInfo))
        return FALSE;
    if (pageLength != nullptr) *pageLength = length;
    if (pageVer != nullptr) *pageVer = 0;
    return TRUE;
}

[[nodiscard]] BOOLEAN ConfigReadPage(U32 handle, U8 pageType, U8 pageNum, U8 /*pageVer*/, U8 extPageType,
                       U16 pageLength, U8 action, VOID* cfgPage, U32 pageAddress, U16* iocStatus,
                       U32* iocLogInfo) {
    StatusSink sink(iocStatus, iocLogInfo);
    if (action != 1 && action != 5 && action != 6) return FALSE;
    if (cfgPage == nullptr || gRequests == nullptr) return FALSE;
    return gRequests->ConfigReadPage(handle, pageType, pageNum, extPageType, pageLength, action,
                                     cfgPage, pageAddress, sink.status, sink.logInfo);
}

[[nodiscard]] BOOLEAN ConfigWritePage(U32 handle, U8 action, U32 pageAddress, VOID* cfgPage, U16* iocStatus,
                        U32* iocLogInfo) {
    StatusSink sink(iocStatus, iocLogInfo);
    if (action != 2 && action != 4) return FALSE;
    if (cfgPage == nullptr || gRequests == nullptr) return FALSE;
    return gRequests->ConfigWritePage(handle, action, pageAddress, cfgPage, sink.status,
                                      sink.logInfo);
}

BOOLEAN SendPortEnable(U32, U8, U16* iocStatus, U32* iocLogInfo) {
    clearStatus(iocStatus, iocLogInfo);
    if (iocStatus != nullptr) *iocStatus = 1;
    return TRUE;
}

BOOLEAN SendFirmwareHostBoot(U32, const U8*, U32, U16* iocStatus, U32* iocLogInfo) {
    clearStatus(iocStatus, iocLogInfo);
    if (iocStatus != nullptr) *iocStatus = 1;
    return TRUE;
}

BOOLEAN RunDiagNVRAMTest(U32, U32, U32, U16* iocStatus) {
    if (iocStatus != nullptr) *iocStatus = 1;
    return TRUE;
}

BOOLEAN ResetBootDevSel(U32) { return TRUE; }
namespace {

// The adapter stays with its driver on this platform.
class StayingBinding : public PalDriverBinding {
public:
    [[nodiscard]] BOOLEAN Reconnect(U32) override { return TRUE; }
    [[nodiscard]] BOOLEAN Disconnect(U32) override { return TRUE; }
};

StayingBinding gStayingBinding;
PalDriverBinding* gBinding = &gStayingBinding;

}  // namespace

VOID PalSetDriverBinding(PalDriverBinding* binding) {
    gBinding = binding != nullptr ? binding : &gStayingBinding;
}

BOOLEAN ReconnectController(U32 handle) { return gBinding->Reconnect(handle); }
BOOLEAN DisconnectController(U32 handle) { return gBinding->Disconnect(handle); }
