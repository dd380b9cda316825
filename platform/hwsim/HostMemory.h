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

// 0 or -EFAULT. An address range that is not wholly readable (writable for
// copyToHost) gives -EFAULT: address 0, an unmapped or PROT_NONE page (a
// thread's stack guard), a read-only page written to, a range that wraps or
// runs from a good page into a bad one. A write that fails part-way has
// written the bytes before the first bad page, as the kernel's copies do.
[[nodiscard]] int copyFromHost(void *dst, uintptr_t src, size_t n);
[[nodiscard]] int copyToHost(uintptr_t dst, const void *src, size_t n);

// Writes to caller memory that one request makes at its end, kept (with a
// copy of their bytes) and then made by one call, in the order they were
// added; a part that cannot be written ends them there with -EFAULT, as
// separate copies would.
// A request writes a few small parts (a reply frame, its data, sense, the
// driver's packet): those are kept in the object itself, and only what goes
// beyond that room is kept on the heap.
class HostWrites {
 public:
  HostWrites() = default;
  HostWrites(const HostWrites &) = delete;
  HostWrites &operator=(const HostWrites &) = delete;

  void add(uintptr_t dst, const void *src, size_t n);
  [[nodiscard]] int flush();

 private:
  struct Part {
    uintptr_t dst;
    size_t size;
  };
  static constexpr size_t kLocalParts = 4;
  static constexpr size_t kLocalBytes = 2048;

  const Part &part(size_t i) const { return i < kLocalParts ? localParts_[i] : moreParts_[i - kLocalParts]; }
  const uint8_t *bytes() const { return heapBytes_.empty() ? localBytes_ : heapBytes_.data(); }

  size_t parts_ = 0;  // in localParts_, then in moreParts_
  Part localParts_[kLocalParts];
  std::vector<Part> moreParts_;
  size_t used_ = 0;   // bytes kept: in localBytes_ until they outgrow it, then all in heapBytes_
  uint8_t localBytes_[kLocalBytes];
  std::vector<uint8_t> heapBytes_;
};

// How the copies reach caller memory, chosen at the first copy of a process:
// - FaultGuard: a plain copy loop; a fault in it is caught by a SIGSEGV and
//   SIGBUS handler installed then, which returns EFAULT from the copy and
//   hands every other fault to the handler that was there before (or to the
//   default action, so the process still dies of the signal). No system call
//   per copy. A handler that someone installs later replaces ours: if it
//   hands on faults it does not own to the one it replaced, as ours does,
//   copies still give EFAULT; if not, a fault inside a copy reaches it like
//   any other fault. A thread that blocks SIGSEGV or SIGBUS cannot have a
//   fault handled at all: the system ends the process.
// - SystemCalls: process_vm_readv/writev on the own process, where the
//   handler could not be installed (a sanitizer that keeps the signal to
//   itself, an architecture the fault check does not know).
// - Unchecked: memcpy, where neither is possible; a bad address crashes.
enum class HostCopyWay { FaultGuard, SystemCalls, Unchecked };
HostCopyWay hostCopyWay();
// Tests select a way to check each; false if this process cannot use it.
bool useHostCopyWay(HostCopyWay way);

// The id of this process, asked of the system once (and again in a child
// of fork): the state file's lock and the system-call copies name it.
pid_t selfPid();

}  // namespace hwsim

#endif
