// Access to caller memory as a kernel driver has it: buffers named by an
// address in a request are copied in and out, and an address that is not
// mapped gives EFAULT instead of a crash.
#ifndef HWSIM_HOST_MEMORY_H
#define HWSIM_HOST_MEMORY_H

#include <cstddef>
#include <cstdint>

#include <sys/types.h>

namespace hwsim {

// 0 or -EFAULT.
int copyFromHost(void *dst, uintptr_t src, size_t n);
int copyToHost(uintptr_t dst, const void *src, size_t n);

// The id of this process, asked of the system once (and again in a child
// of fork): every request copies buffers through it.
pid_t selfPid();

}  // namespace hwsim

#endif
