/*
 * The one seam through which the tools' OS layers reach device nodes, the
 * host's /proc, /sys, /dev and /etc trees, /var/log, and the host's tools.
 *
 * Paths are resolved under the platform root ("/" unless the platform is
 * configured otherwise). A node served by a driver of the platform answers
 * open, ioctl, poll and fcntl like a character device; the host's SCSI disk
 * nodes (/dev/sdX) of the platform answer read and the SCSI ioctls
 * (SG_GET_SCSI_ID, SCSI_IOCTL_GET_IDLUN, SCSI_IOCTL_SEND_COMMAND); every
 * other path goes straight to the system.
 */
#ifndef QOV_PLATFORM_IO_H
#define QOV_PLATFORM_IO_H

#include <stddef.h>
#include <sys/stat.h>
#include <sys/types.h>

#include "qov_nodiscard.h"

struct utsname;

#ifdef __cplusplus
extern "C" {
#endif

/* Writes the host path for an absolute path into out (size bytes);
 * returns out, or null with errno set: ENAMETOOLONG when it does not fit,
 * EIO for a path under the platform root when the platform cannot serve
 * its tree (the simulated host's state cannot be loaded). */
QOV_NODISCARD char *qov_host_path(const char *path, char *out, size_t size);

/* open(2) of a node or file under the platform root. */
QOV_NODISCARD int qov_open(const char *path, int flags, ...);
/* ioctl(2) on a descriptor from qov_open; on a disk node a positive result
 * reports a SCSI command that ended with a check condition (sense data in
 * the buffer). */
QOV_NODISCARD int qov_ioctl(int fd, unsigned long request, void *arg);
/* fcntl(2) with an int argument (F_SETOWN, F_GETFL, F_SETFL ...). */
QOV_NODISCARD int qov_fcntl(int fd, int cmd, long arg);
/* close(2) of a descriptor from qov_open. */
QOV_NODISCARD int qov_close(int fd);
/* uname(2) of the platform's host: its node name, system name and release
 * are those of the platform; -1 (errno EIO) when the platform cannot tell
 * them. */
QOV_NODISCARD int qov_uname(struct utsname *names);

/* write(2); a write to a file through which the host's SCSI layer takes
 * requests ("/proc/scsi/scsi", ".../scan", ".../delete") reaches the
 * platform's SCSI layer. */
QOV_NODISCARD ssize_t qov_write(int fd, const void *buf, size_t count);

/* stat(2), lstat(2), mknod(2) and unlink(2) under the platform root; the
 * device nodes of the platform's drivers are answered by the platform. */
QOV_NODISCARD int qov_stat(const char *path, struct stat *st);
QOV_NODISCARD int qov_lstat(const char *path, struct stat *st);
QOV_NODISCARD int qov_mknod(const char *path, mode_t mode, dev_t dev);
QOV_NODISCARD int qov_unlink(const char *path);

/* Descriptors from qov_open can be polled with poll(2) directly: a node of a
 * platform driver reports POLLIN while it has a notification pending. */

/* Starts a host command from its argument vector (the program first, a null
 * entry last); no shell is involved. A host tool of the platform answers as
 * that tool; any other program runs as named (looked for in PATH when the
 * name holds no "/"). *output reads the command's standard output; *pid
 * names it for qov_host_command_end. 0, or -1 with errno. */
QOV_NODISCARD int qov_host_command_start(char *const argv[], int *output, pid_t *pid);
/* Closes the command's output and waits for its end; *exitStatus (when not
 * null) its exit status, 128 + the signal's number after a signal. 0, or
 * -1 with errno. */
QOV_NODISCARD int qov_host_command_end(int output, pid_t pid, int *exitStatus);

#ifdef __cplusplus
}
#endif

#endif
