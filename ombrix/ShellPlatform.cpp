/*
 * Answers the shell's questions about the user and the host from the running system, through one
 * shared object.
 */
#include "ombrix/ShellPlatform.h"

#include <cerrno>
#include <cstring>

#include <sys/utsname.h>
#include <unistd.h>

#include "qov_platform_io.h"

namespace {

class PosixShellPlatform : public ShellPlatform {
 public:
  unsigned realUserId() override { return getuid(); }

  // The host's names as the platform reports them (the node name is the
  // host name).
  [[nodiscard]] int hostName(char* buffer, size_t size) override {
    // With size 0, size - 1 below would wrap around.
    if (size == 0) return EINVAL;
    struct utsname names {};
    // EIO stands in for an unset errno, because 0 means success.
    if (qov_uname(&names) != 0) return errno != 0 ? errno : EIO;
    std::strncpy(buffer, names.nodename, size - 1);
    // strncpy adds no zero when it cuts.
    buffer[size - 1] = '\0';
    return 0;
  }

  bool kernelRelease(std::string* release) override {
    struct utsname names {};
    if (qov_uname(&names) != 0) return false;
    *release = names.release;
    return true;
  }
};

}  // namespace

ShellPlatform& ShellPlatform::system() {
  static PosixShellPlatform platform;
  return platform;
}
