// Access to caller memory as a kernel driver has it: buffers named by an
// address in a request are copied in and out, and an address that is not
// mapped gives EFAULT instead of a crash.
#ifndef HWSIM_HOST_MEMORY_H
#define HWSIM_HOST_MEMORY_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include <sys/types.h>

namespace hwsim {

// 0 or -EFAULT.
int copyFromHost(void *dst, uintptr_t src, size_t n);
int copyToHost(uintptr_t dst, const void *src, size_t n);

// Writes to caller memory that one request makes at its end, kept (with a
// copy of their bytes) and then made by one call, in the order they were
// added; a part that cannot be written ends them there with -EFAULT, as
// separate copies would.
class HostWrites {
 public:
  void add(uintptr_t dst, const void *src, size_t n);
  int flush();

 private:
  std::vector<uintptr_t> dst_;
  std::vector<size_t> size_;
  std::vector<uint8_t> bytes_;
};

// The id of this process, asked of the system once (and again in a child
// of fork): every request copies buffers through it.
pid_t selfPid();

}  // namespace hwsim

#endif
