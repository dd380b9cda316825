// The second family on the simulated host: the device nodes under /dev as
// the node table of the state holds them (stat, lstat, mknod, unlink and
// open answered from it, no privileges needed), the drivers' files under
// /proc and /sys, and the host's SCSI view of the controllers' units with
// the files through which a program asks the SCSI layer to attach or
// detach a unit ("/proc/scsi/scsi", ".../scan", ".../delete").
#ifndef HWSIM_QZ_HOST_H
#define HWSIM_QZ_HOST_H

#include <string>

#include <sys/stat.h>
#include <sys/types.h>

#include "platform/hwsim/SimModel.h"

namespace hwsim {

class HostTreeWriter;

// The controller (index into qzControllers) whose node is `path`, or -1.
int qzNodeIndex(const SimSystemState &s, const std::string &path);

// 0 or -errno, as the system calls answer.
[[nodiscard]] int qzNodeStat(const SimSystemState &s, size_t index, bool followLink, struct stat *st);
[[nodiscard]] int qzNodeMknod(SimSystemState &s, size_t index, mode_t mode, dev_t dev, bool *changed);
[[nodiscard]] int qzNodeUnlink(SimSystemState &s, size_t index, bool *changed);
// Opening the node: 0 with *reaches true when it reaches the controller,
// false for a regular file at the path; -errno when nothing opens.
[[nodiscard]] int qzNodeOpen(const SimSystemState &s, size_t index, bool *reaches);

// Adds the second family's files to the generated root and its units'
// lines to the host's SCSI list.
void qzGenerateRoot(const std::string &root, const SimSystemState &s, std::string *scsiList, HostTreeWriter *out);

// A file through which the host's SCSI layer takes requests.
bool qzHostControlPath(const std::string &path);
// A write to such a file. *handled false when it names no controller of
// the second family (the text then goes to the file as it is); otherwise
// the number of bytes taken or -errno (also a status hook's errno, of a
// hook naming "hostCall": "write").
[[nodiscard]] long qzHostControlWrite(SimSystemState &s, const std::string &path, const std::string &text, bool *handled,
                                      bool *changed);

}  // namespace hwsim

#endif
