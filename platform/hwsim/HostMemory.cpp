#include "platform/hwsim/HostMemory.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <pthread.h>
#include <sys/uio.h>
#include <unistd.h>

namespace hwsim {
namespace {

std::atomic<pid_t> gSelf{0};

// process_vm_readv/writev on the own process check every page and answer
// EFAULT for a bad address. Where they are not permitted, the copy falls
// back to memcpy.
bool vmCallsUsable() {
  static const bool usable = [] {
    char a = 1, b = 0;
    iovec local{&b, 1}, remote{&a, 1};
    return process_vm_readv(selfPid(), &local, 1, &remote, 1, 0) == 1;
  }();
  return usable;
}

}  // namespace

pid_t selfPid() {
  static std::once_flag once;
  std::call_once(once, [] {
    gSelf = getpid();
    pthread_atfork(nullptr, nullptr, [] { gSelf = getpid(); });
  });
  return gSelf;
}

int copyFromHost(void *dst, uintptr_t src, size_t n) {
  if (n == 0) return 0;
  if (src == 0) return -EFAULT;
  if (!vmCallsUsable()) {
    std::memcpy(dst, reinterpret_cast<const void *>(src), n);
    return 0;
  }
  iovec local{dst, n}, remote{reinterpret_cast<void *>(src), n};
  ssize_t got = process_vm_readv(selfPid(), &local, 1, &remote, 1, 0);
  return got == static_cast<ssize_t>(n) ? 0 : -EFAULT;
}

int copyToHost(uintptr_t dst, const void *src, size_t n) {
  if (n == 0) return 0;
  if (dst == 0) return -EFAULT;
  if (!vmCallsUsable()) {
    std::memcpy(reinterpret_cast<void *>(dst), src, n);
    return 0;
  }
  iovec local{const_cast<void *>(src), n}, remote{reinterpret_cast<void *>(dst), n};
  ssize_t put = process_vm_writev(selfPid(), &local, 1, &remote, 1, 0);
  return put == static_cast<ssize_t>(n) ? 0 : -EFAULT;
}

void HostWrites::add(uintptr_t dst, const void *src, size_t n) {
  if (n == 0) return;
  dst_.push_back(dst);
  size_.push_back(n);
  const auto *p = static_cast<const uint8_t *>(src);
  bytes_.insert(bytes_.end(), p, p + n);
}

int HostWrites::flush() {
  int rc = 0;
  for (uintptr_t d : dst_)
    if (d == 0) rc = -EFAULT;
  if (rc == 0 && !dst_.empty()) {
    if (!vmCallsUsable()) {
      size_t at = 0;
      for (size_t i = 0; i < dst_.size(); at += size_[i], ++i)
        std::memcpy(reinterpret_cast<void *>(dst_[i]), bytes_.data() + at, size_[i]);
    } else {
      std::vector<iovec> remote(dst_.size());
      for (size_t i = 0; i < dst_.size(); ++i) remote[i] = iovec{reinterpret_cast<void *>(dst_[i]), size_[i]};
      // A request writes a few parts, far below the system's limit of parts per call.
      iovec local{bytes_.data(), bytes_.size()};
      ssize_t put = process_vm_writev(selfPid(), &local, 1, remote.data(), remote.size(), 0);
      if (put != static_cast<ssize_t>(bytes_.size())) rc = -EFAULT;
    }
  }
  dst_.clear();
  size_.clear();
  bytes_.clear();
  return rc;
}

}  // namespace hwsim
