#include "cli/services/FileIO.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/services/RegularFile.h"

namespace {

class FileHandleLibStdC : public FileHandle {
public:
    explicit FileHandleLibStdC(std::FILE* stream) : stream(stream) {}
    std::FILE* stream;
};

std::FILE* streamOf(FileHandle* handle) {
    auto* own = dynamic_cast<FileHandleLibStdC*>(handle);
    return own != nullptr ? own->stream : nullptr;
}

FileHandle* wrap(std::FILE* stream) {
    if (stream == nullptr)
        return nullptr;
    FileHandle* handle = new FileHandleLibStdC(stream);
    if (handle == nullptr)
        std::fclose(stream);
    return handle;
}

// open(2) flags for an fopen mode text.
bool flagsForMode(const char* mode, int* flags) {
    bool update = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
    case 'r':
        *flags = update ? O_RDWR : O_RDONLY;
        return true;
    case 'w':
        *flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        return true;
    case 'a':
        *flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        return true;
    default:
        return false;
    }
}

// The one way a file is opened: the open itself never waits (a pipe without
// a writer or reader, a device), only regular files are kept, and writing
// never follows a symbolic link.
FileHandle* openRegularFile(const char* path, const char* mode, bool neverFollow) {
    int flags = 0;
    if (path == nullptr || mode == nullptr || !flagsForMode(mode, &flags)) {
        errno = EINVAL;
        return nullptr;
    }
    const bool writing = (flags & (O_WRONLY | O_RDWR)) != 0;
    if (writing || neverFollow)
        flags |= O_NOFOLLOW;
    // Something that is there and no regular file is refused before it is
    // opened (a truncating open of it, or its open, could act on it).
    struct stat status {};
    const int known = (flags & O_NOFOLLOW) != 0 ? ::lstat(path, &status) : ::stat(path, &status);
    if (known == 0 && !S_ISREG(status.st_mode)) {
        errno = (flags & O_NOFOLLOW) != 0 && S_ISLNK(status.st_mode) ? ELOOP : EINVAL;
        return nullptr;
    }
    int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    // What was opened is judged, not what the name showed a moment before.
    if (!keepRegularFile(fd)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    std::FILE* stream = ::fdopen(fd, mode);
    if (stream == nullptr) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return nullptr;
    }
    return wrap(stream);
}

}  // namespace

const char* fileOpenFailureText(int error) {
    if (error == EINVAL)
        return "not a regular file";
    return error == ELOOP ? "a symbolic link" : std::strerror(error);
}

std::string fileOpenFailureDetail(const std::string& path, int error) {
    return path + ": " + fileOpenFailureText(error);
}

void reportSkippedLog(const char* path, int error) {
    std::fprintf(stderr, "%s: log file %s skipped: %s\n", program_invocation_short_name,
                 path != nullptr ? path : "", fileOpenFailureText(error));
}

FileIO* FileIO::getInstance() {
    static FileIOLibStdC instance;
    return &instance;
}

FileHandle* FileIOLibStdC::open(const char* path, const char* mode) {
    return openRegularFile(path, mode, false);
}

FileHandle* FileIOLibStdC::openNoFollow(const char* path, const char* mode) {
    return openRegularFile(path, mode, true);
}

int FileIOLibStdC::close(FileHandle* handle) {
    std::FILE* stream = streamOf(handle);
    if (stream == nullptr)
        return 0;
    int result = std::fclose(stream);
    delete handle;
    return result;
}

std::size_t FileIOLibStdC::read(void* buffer, std::size_t itemSize, std::size_t itemCount,
                                FileHandle* handle) {
    std::FILE* stream = streamOf(handle);
    return stream != nullptr ? std::fread(buffer, itemSize, itemCount, stream) : 0;
}

std::size_t FileIOLibStdC::write(const void* data, std::size_t itemSize, std::size_t itemCount,
                                 FileHandle* handle) {
    std::FILE* stream = streamOf(handle);
    return stream != nullptr ? std::fwrite(data, itemSize, itemCount, stream) : 0;
}

int FileIOLibStdC::seek(FileHandle* handle, int offset, int whence) {
    std::FILE* stream = streamOf(handle);
    if (stream == nullptr)
        return 0;
    if (whence == -2)
        whence = SEEK_SET;
    else if (whence == -1)
        whence = SEEK_END;
    return std::fseek(stream, offset, whence);
}

long FileIOLibStdC::tell(FileHandle* handle) {
    std::FILE* stream = streamOf(handle);
    return stream != nullptr ? std::ftell(stream) : 0;
}

int FileIOLibStdC::printf(FileHandle* handle, const char* format, ...) {
    std::FILE* stream = streamOf(handle);
    if (stream == nullptr || format == nullptr)
        return 0;
    va_list args;
    va_start(args, format);
    int result = std::vfprintf(stream, format, args);
    va_end(args);
    return result;
}

char* FileIOLibStdC::gets(char* buffer, int size, FileHandle* handle) {
    std::FILE* stream = streamOf(handle);
    return stream != nullptr ? std::fgets(buffer, size, stream) : nullptr;
}

int FileIOLibStdC::error(FileHandle* handle) {
    std::FILE* stream = streamOf(handle);
    return stream != nullptr ? std::ferror(stream) : 0;
}

int FileIOLibStdC::scanf(FileHandle* handle, const char* format, ...) {
    std::FILE* stream = streamOf(handle);
    if (stream == nullptr || format == nullptr)
        return 0;
    va_list args;
    va_start(args, format);
    int result = std::vfscanf(stream, format, args);
    va_end(args);
    return result;
}

int FileIOLibStdC::eof(FileHandle* handle) {
    std::FILE* stream = streamOf(handle);
    return stream != nullptr ? std::feof(stream) : 0;
}

int FileIOLibStdC::remove(const char* path) { return std::remove(path); }

int FileIOLibStdC::rename(const char* oldPath, const char* newPath) {
    return std::rename(oldPath, newPath);
}

int FileIOLibStdC::flush(FileHandle* handle) {
    std::FILE* stream = streamOf(handle);
    return stream != nullptr ? std::fflush(stream) : 0;
}
