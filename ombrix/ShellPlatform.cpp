#include "ombrix/ShellPlatform.h"

#include <cerrno>

#include <sys/utsname.h>
#include <unistd.h>

namespace {

class PosixShellPlatform : public ShellPlatform {
 public:
  unsigned realUserId() override { return getuid(); }

  int hostName(char* buffer, size_t size) override {
    if (gethostname(buffer, size) != 0) return errno;
    buffer[size - 1] = '\0';  // a truncated name need not be terminated
    return 0;
  }

  bool kernelRelease(std::string* release) override {
    struct utsname names {};
    if (uname(&names) != 0) return false;
    *release = names.release;
    return true;
  }
};

}  // namespace

ShellPlatform& ShellPlatform::system() {
  static PosixShellPlatform platform;
  return platform;
}
