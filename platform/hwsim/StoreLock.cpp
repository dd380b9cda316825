#include "platform/hwsim/StoreLock.h"

#include <cerrno>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace hwsim {
namespace {

// The futex word is the atomic's int (same size and address).
static_assert(sizeof(std::atomic<int>) == sizeof(int));

int *word(std::atomic<int> *a) { return reinterpret_cast<int *>(a); }

}  // namespace

// Marks the lock contended and sleeps while it stays so; whoever leaves a
// contended lock wakes one sleeper, which marks it contended again when it
// takes it (there may be more sleepers).
void StoreLock::wait(int seen) {
  if (seen != kContended) seen = state_.exchange(kContended, std::memory_order_acquire);
  while (seen != kFree) {
    // Returns at once when the word is no longer kContended; a signal or a
    // spurious wake just looks again.
    syscall(SYS_futex, word(&state_), FUTEX_WAIT_PRIVATE, kContended, nullptr, nullptr, 0);
    seen = state_.exchange(kContended, std::memory_order_acquire);
  }
}

void StoreLock::wake() { syscall(SYS_futex, word(&state_), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0); }

}  // namespace hwsim
