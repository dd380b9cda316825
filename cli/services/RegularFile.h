// The judgement of a file opened without waiting: whatever opened it (the
// main tool's file access, a library's port under the platform root), a
// name that turned out to be a pipe, a device or a folder is no file to
// read or copy, and the open itself must not have hung on it.
#ifndef QOV_CLI_SERVICES_REGULARFILE_H
#define QOV_CLI_SERVICES_REGULARFILE_H

// For a descriptor opened with O_NONBLOCK: true when it is a regular file,
// whose reads and writes then block as usual again. False, with errno
// EINVAL (or what fstat gave), for anything else; the caller closes it.
bool keepRegularFile(int fd);

#endif
