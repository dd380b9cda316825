// What the shell asks of the operating system: the real user id, the host
// name and the kernel release. One real implementation; tests substitute.
#ifndef OMBRIX_SHELL_PLATFORM_H
#define OMBRIX_SHELL_PLATFORM_H

#include <cstddef>
#include <string>

class ShellPlatform {
 public:
  virtual ~ShellPlatform() = default;
  virtual unsigned realUserId() = 0;
  // The host name, zero-terminated, into the buffer; 0 or an errno value.
  [[nodiscard]] virtual int hostName(char* buffer, size_t size) = 0;
  // The kernel release as uname reports it; false when uname fails.
  virtual bool kernelRelease(std::string* release) = 0;

  // The running system.
  static ShellPlatform& system();
};

#endif
