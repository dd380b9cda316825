// An output file written under a temporary name beside the file it
// replaces and renamed over it only when everything was written: a failed
// write, flush or close leaves no file and no partial file behind.
#ifndef QOV_CLI_SERVICES_REPLACEMENTFILE_H
#define QOV_CLI_SERVICES_REPLACEMENTFILE_H

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>

class ReplacementFile {
public:
    ReplacementFile() = default;
    ~ReplacementFile();  // an uncommitted file is removed
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Starts the file that is to become path. A new file gets the
    // permissions given, less the process's umask, as a creation would
    // give them; a file replaced passes on its owner and group (where the
    // process may give them) and its permission bits, the read and write
    // bits narrowed to those given. False, with error() saying why, when
    // path names something other than a regular file (a symbolic link:
    // ELOOP, a directory: EISDIR, anything else: EINVAL) or no temporary
    // file can be made beside it.
    bool open(const std::string& path, unsigned permissions = 0666);
    // The same for a file that grows: the temporary file starts as a copy
    // of what path holds (nothing when there is no file yet), so the text
    // written is added behind the old one, which stays as it was until the
    // commit. False, as open, also when the old file cannot be read whole.
    bool openAppending(const std::string& path);
    bool isOpen() const { return stream_ != nullptr; }

    // False once any write has failed; the first failure's error is kept.
    bool write(const void* data, std::size_t length);
    __attribute__((format(printf, 2, 0))) bool vprintf(const char* format, std::va_list args);
    __attribute__((format(printf, 2, 3))) bool printf(const char* format, ...);

    // Pushes what is buffered to the temporary file; false once a write
    // has failed.
    bool flush();
    // Flushes, syncs and closes the file and renames it over the target.
    // False, with nothing left behind, when that or an earlier write
    // failed.
    bool commit();
    // Closes and removes the temporary file.
    void discard();

    bool failed() const { return error_ != 0; }
    int error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    void fail(int error);
    bool copyExisting();

    std::string path_;
    std::string temp_;
    std::FILE* stream_ = nullptr;
    int error_ = 0;
};

#endif
