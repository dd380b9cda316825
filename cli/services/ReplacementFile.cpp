#include "cli/services/ReplacementFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ReplacementFile::~ReplacementFile() { discard(); }

void ReplacementFile::fail(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
}

bool ReplacementFile::open(const std::string& path, unsigned permissions) {
    discard();
    error_ = 0;
    path_ = path;
    if (path.empty()) {
        fail(ENOENT);
        return false;
    }
    // What is there already must be a regular file: a symbolic link is
    // replaced by nothing, it is left as it is.
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        fail(S_ISLNK(existing.st_mode) ? ELOOP : S_ISDIR(existing.st_mode) ? EISDIR : EINVAL);
        return false;
    }
    temp_ = path + ".XXXXXX";
    const int fd = ::mkostemp(temp_.data(), O_CLOEXEC);
    if (fd < 0) {
        fail(errno);
        temp_.clear();
        return false;
    }
    // The permissions a plain creation would give the file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, static_cast<mode_t>(permissions & 0777) & ~mask);
    stream_ = ::fdopen(fd, "w");
    if (stream_ == nullptr) {
        fail(errno);
        ::close(fd);
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    return true;
}

bool ReplacementFile::openAppending(const std::string& path) {
    if (!open(path))
        return false;
    if (!copyExisting()) {
        discard();
        return false;
    }
    return true;
}

bool ReplacementFile::copyExisting() {
    // Opened as open() judged it: never through a symbolic link, never
    // waiting on something that is no regular file.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        fail(errno);
        return false;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        fail(EINVAL);
        ::close(fd);
        return false;
    }
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            fail(errno);
            break;
        }
        if (n == 0 || !write(chunk, static_cast<std::size_t>(n)))
            break;
    }
    ::close(fd);
    return !failed();
}

bool ReplacementFile::write(const void* data, std::size_t length) {
    if (stream_ == nullptr) {
        fail(EBADF);
        return false;
    }
    if (length != 0 && std::fwrite(data, 1, length, stream_) != length) fail(errno);
    return !failed();
}

bool ReplacementFile::vprintf(const char* format, std::va_list args) {
    if (stream_ == nullptr) {
        fail(EBADF);
        return false;
    }
    if (std::vfprintf(stream_, format, args) < 0) fail(errno);
    return !failed();
}

bool ReplacementFile::printf(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const bool ok = vprintf(format, args);
    va_end(args);
    return ok;
}

bool ReplacementFile::flush() {
    if (stream_ == nullptr) {
        fail(EBADF);
        return false;
    }
    if (!failed() && std::fflush(stream_) != 0) fail(errno);
    return !failed();
}

bool ReplacementFile::commit() {
    if (stream_ == nullptr) {
        fail(EBADF);
        return false;
    }
    if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) fail(errno);
    if (!failed() && ::fsync(::fileno(stream_)) != 0) fail(errno);
    std::FILE* stream = stream_;
    stream_ = nullptr;
    if (std::fclose(stream) != 0) fail(errno);
    if (!failed() && ::rename(temp_.c_str(), path_.c_str()) != 0) fail(errno);
    if (failed()) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    temp_.clear();
    return true;
}

void ReplacementFile::discard() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}
