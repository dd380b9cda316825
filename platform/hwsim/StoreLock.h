// The lock of the store's process-wide state. A run asks for it once per
// request and once per discovery probe (thousands of times), nearly always
// free: taking and leaving a free lock is one atomic instruction each way.
// A thread that finds it held sleeps in the kernel (a futex) until the
// holder leaves it, which may take long (the holder can be waiting for
// another process's file lock).
#ifndef HWSIM_STORE_LOCK_H
#define HWSIM_STORE_LOCK_H

#include <atomic>

namespace hwsim {

class StoreLock {
 public:
  StoreLock() = default;
  StoreLock(const StoreLock &) = delete;
  StoreLock &operator=(const StoreLock &) = delete;

  void lock() {
    int free = kFree;
    if (!state_.compare_exchange_strong(free, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
      wait(free);
  }
  void unlock() {
    if (state_.exchange(kFree, std::memory_order_release) == kContended) wake();
  }

 private:
  enum : int { kFree = 0, kHeld = 1, kContended = 2 };  // kContended: held, and others may sleep on it
  void wait(int seen);
  void wake();
  std::atomic<int> state_{kFree};
};

}  // namespace hwsim

#endif
