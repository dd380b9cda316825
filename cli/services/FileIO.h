// File access: stream operations on opaque handles, with one implementation
// over the C library's buffered streams. One process-wide instance.
#ifndef QOV_CLI_SERVICES_FILEIO_H
#define QOV_CLI_SERVICES_FILEIO_H

#include <cstddef>
#include <string>

// An open file as callers see it; made by FileIO::open, destroyed by
// FileIO::close.
class FileHandle {
public:
    virtual ~FileHandle() = default;
};

// Every operation that takes a handle does nothing for a null handle or one
// of another implementation, and answers 0 (gets: null).
class FileIO {
public:
    static FileIO* getInstance();

    // As fopen, for regular files only and without blocking: a pipe, a
    // device or a directory is refused (errno EINVAL), and a file opened for
    // writing is never reached through a symbolic link. Null when the file
    // cannot be opened, errno saying why.
    virtual FileHandle* open(const char* path, const char* mode) = 0;
    [[nodiscard]] virtual int close(FileHandle* handle) = 0;
    virtual std::size_t read(void* buffer, std::size_t itemSize, std::size_t itemCount,
                             FileHandle* handle) = 0;
    virtual std::size_t write(const void* data, std::size_t itemSize, std::size_t itemCount,
                              FileHandle* handle) = 0;
    // whence: -2 from the start, -1 from the end; other values as fseek takes
    // them.
    [[nodiscard]] virtual int seek(FileHandle* handle, int offset, int whence) = 0;
    virtual long tell(FileHandle* handle) = 0;
    __attribute__((format(printf, 3, 4))) virtual int printf(FileHandle* handle,
                                                             const char* format, ...) = 0;
    virtual char* gets(char* buffer, int size, FileHandle* handle) = 0;
    [[nodiscard]] virtual int error(FileHandle* handle) = 0;
    __attribute__((format(scanf, 3, 4))) virtual int scanf(FileHandle* handle,
                                                           const char* format, ...) = 0;
    [[nodiscard]] virtual int eof(FileHandle* handle) = 0;
    [[nodiscard]] virtual int remove(const char* path) = 0;
    [[nodiscard]] virtual int rename(const char* oldPath, const char* newPath) = 0;
    // As open, but never through a symbolic link at the last path component,
    // for reading too: for the fixed-name files the tool keeps in the
    // working directory.
    virtual FileHandle* openNoFollow(const char* path, const char* mode) = 0;
    // Pushes buffered data to the file; non-zero when that write failed.
    [[nodiscard]] virtual int flush(FileHandle* handle) = 0;
    virtual ~FileIO() = default;
};

// Why an open failed, for messages: "not a regular file" for EINVAL (the
// refusal of open), "a symbolic link" for ELOOP, else the system's text of
// the error.
const char* fileOpenFailureText(int error);
// The file and why it could not be opened, "PATH: why", as the messages
// of either syntax name a file they cannot open.
std::string fileOpenFailureDetail(const std::string& path, int error);

// One line on standard error: a log of the tool's own that cannot be
// opened is skipped, and the command runs on without it.
void reportSkippedLog(const char* path, int error);

class FileIOLibStdC : public FileIO {
public:
    FileHandle* open(const char* path, const char* mode) override;
    [[nodiscard]] int close(FileHandle* handle) override;
    std::size_t read(void* buffer, std::size_t itemSize, std::size_t itemCount,
                     FileHandle* handle) override;
    std::size_t write(const void* data, std::size_t itemSize, std::size_t itemCount,
                      FileHandle* handle) override;
    [[nodiscard]] int seek(FileHandle* handle, int offset, int whence) override;
    long tell(FileHandle* handle) override;
    __attribute__((format(printf, 3, 4))) int printf(FileHandle* handle, const char* format,
                                                     ...) override;
    char* gets(char* buffer, int size, FileHandle* handle) override;
    [[nodiscard]] int error(FileHandle* handle) override;
    __attribute__((format(scanf, 3, 4))) int scanf(FileHandle* handle, const char* format,
                                                   ...) override;
    [[nodiscard]] int eof(FileHandle* handle) override;
    [[nodiscard]] int remove(const char* path) override;
    [[nodiscard]] int rename(const char* oldPath, const char* newPath) override;
    FileHandle* openNoFollow(const char* path, const char* mode) override;
    [[nodiscard]] int flush(FileHandle* handle) override;
};

#endif
