#include "cli/services/ReplacementFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/services/RegularFile.h"

namespace {

// The new file keeps who may use the old one: its owner and group where the
// process may give them, and its permission bits. The permissions asked
// for only narrow who may read or write it (a file written for its owner
// alone stays so whatever the old one allowed); set-id bits never pass to
// new content. When the old group cannot be given, the group the file
// gets is, to the old file, "others": it is allowed no more than they were.
void takeOwnerAndMode(int fd, const struct stat& old, unsigned permissions) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    mode_t mode = old.st_mode & 0777 & static_cast<mode_t>(permissions | 0111);
    struct stat made {};
    if (::fstat(fd, &made) != 0 || made.st_gid != old.st_gid)
        mode = (mode & ~static_cast<mode_t>(S_IRWXG)) | (mode & S_IRWXG & ((mode & S_IRWXO) << 3));
    ::fchmod(fd, mode);
}

}  // namespace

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
    const bool replacing = ::lstat(path.c_str(), &existing) == 0;
    if (replacing && !S_ISREG(existing.st_mode)) {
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
    if (replacing) {
        takeOwnerAndMode(fd, existing, permissions);
    } else {
        // The permissions a plain creation would give the file.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, static_cast<mode_t>(permissions & 0777) & ~mask);
    }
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
    if (!keepRegularFile(fd)) {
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
    // The old text is known to be in the new file before anything is
    // added: what the buffer still holds goes out now.
    return flush();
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
