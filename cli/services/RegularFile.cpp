/*
 * Judges the open descriptor itself with fstat, then clears only O_NONBLOCK, keeping the other
 * status flags as they were.
 */
#include "cli/services/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

bool keepRegularFile(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return false;
    if (!S_ISREG(status.st_mode)) {
        errno = EINVAL;
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}
