#include "platform/hwsim/HostMemory.h"

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>

#include <pthread.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

// The fault check needs the faulting instruction's address from the signal
// context; elsewhere the copies keep to the system calls.
#if defined(__x86_64__) || defined(__aarch64__)
#define HWSIM_FAULT_GUARD 1
#else
#define HWSIM_FAULT_GUARD 0
#endif

#if defined(__clang__)
#define HWSIM_OPAQUE __attribute__((noinline))
#else
#define HWSIM_OPAQUE __attribute__((noinline, noipa))
#endif

// The copy loop lives in a section of its own: a fault is the copy's only
// when it happens between these two addresses (the linker provides them).
extern "C" {
extern const char __start_hwsim_hostcopy[] __attribute__((visibility("hidden")));
extern const char __stop_hwsim_hostcopy[] __attribute__((visibility("hidden")));
}

namespace hwsim {
namespace {

std::atomic<pid_t> gSelf{0};

// process_vm_readv/writev on the own process check every page and answer
// EFAULT for a bad address; a process may be denied them.
bool vmCallsUsable() {
  static const bool usable = [] {
    char a = 1, b = 0;
    iovec local{&b, 1}, remote{&a, 1};
    return process_vm_readv(selfPid(), &local, 1, &remote, 1, 0) == 1;
  }();
  return usable;
}

// A range that wraps past the end of the address space is never mapped.
bool plausible(uintptr_t a, size_t n) { return a != 0 && n - 1 <= UINTPTR_MAX - a; }

#if HWSIM_FAULT_GUARD

// Where the copy running on this thread returns to when it faults; null
// outside a copy. Static TLS: the fault handler reads it without a call
// that could allocate.
__thread sigjmp_buf *volatile tCopyEnv __attribute__((tls_model("initial-exec"))) = nullptr;

struct sigaction gPrevSegv, gPrevBus;

// Word- and block-sized unaligned accesses that the compiler neither checks
// nor turns into a library call.
typedef uintptr_t __attribute__((may_alias, aligned(1))) LooseWord;
typedef unsigned char __attribute__((vector_size(16), may_alias, aligned(1))) LooseBlock;

// Copies forward in address order, accesses aligned on the caller's side to
// their own size so that none straddles its page boundary: a fault leaves
// exactly the bytes before the first bad page copied. Bytes up to a word
// boundary, a word up to a block boundary, blocks (two at a time), then a
// word and bytes for the rest. No instrumentation (a sanitizer would look
// up its bookkeeping for the caller's addresses) and no memcpy (an
// intercepted one checks the same); the empty asm between accesses keeps
// them in order and the loops from being made into memcpy.
__attribute__((no_sanitize("address", "undefined"), section("hwsim_hostcopy"))) HWSIM_OPAQUE void copyLoop(
    unsigned char *dst, const unsigned char *src, size_t n, uintptr_t callerSide) {
  size_t head = (0 - callerSide) & (sizeof(LooseWord) - 1);
  if (head > n) head = n;
  n -= head;
  for (; head; --head) {
    *dst++ = *src++;
    asm volatile("" ::: "memory");
  }
  callerSide += (0 - callerSide) & (sizeof(LooseWord) - 1);
  if ((callerSide & (sizeof(LooseBlock) - 1)) && n >= sizeof(LooseWord)) {
    *reinterpret_cast<LooseWord *>(dst) = *reinterpret_cast<const LooseWord *>(src);
    dst += sizeof(LooseWord);
    src += sizeof(LooseWord);
    n -= sizeof(LooseWord);
    asm volatile("" ::: "memory");
  }
  for (; n >= 2 * sizeof(LooseBlock); n -= 2 * sizeof(LooseBlock)) {
    reinterpret_cast<LooseBlock *>(dst)[0] = reinterpret_cast<const LooseBlock *>(src)[0];
    asm volatile("" ::: "memory");
    reinterpret_cast<LooseBlock *>(dst)[1] = reinterpret_cast<const LooseBlock *>(src)[1];
    asm volatile("" ::: "memory");
    dst += 2 * sizeof(LooseBlock);
    src += 2 * sizeof(LooseBlock);
  }
  if (n >= sizeof(LooseBlock)) {
    *reinterpret_cast<LooseBlock *>(dst) = *reinterpret_cast<const LooseBlock *>(src);
    dst += sizeof(LooseBlock);
    src += sizeof(LooseBlock);
    n -= sizeof(LooseBlock);
    asm volatile("" ::: "memory");
  }
  if (n >= sizeof(LooseWord)) {
    *reinterpret_cast<LooseWord *>(dst) = *reinterpret_cast<const LooseWord *>(src);
    dst += sizeof(LooseWord);
    src += sizeof(LooseWord);
    n -= sizeof(LooseWord);
    asm volatile("" ::: "memory");
  }
  for (; n; --n) {
    *dst++ = *src++;
    asm volatile("" ::: "memory");
  }
}

// sigsetjmp without the signal mask: no system call. The handler runs with
// SA_NODEFER and an empty mask, so leaving it by the jump leaves the
// thread's mask as it was.
__attribute__((no_sanitize("address", "undefined"))) HWSIM_OPAQUE int guardedCopy(void *dst, const void *src,
                                                                                    size_t n, uintptr_t callerSide) {
  sigjmp_buf env;
  sigjmp_buf *outer = tCopyEnv;  // a copy made by a signal handler during another
  if (sigsetjmp(env, 0) != 0) {
    tCopyEnv = outer;
    return -EFAULT;
  }
  tCopyEnv = &env;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  copyLoop(static_cast<unsigned char *>(dst), static_cast<const unsigned char *>(src), n, callerSide);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  tCopyEnv = outer;
  return 0;
}

uintptr_t faultingInstruction(void *context) {
  const auto *uc = static_cast<const ucontext_t *>(context);
#if defined(__x86_64__)
  return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#else
  return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#endif
}

void restoreDefault(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
}

// Everything that is not a fault of a copy goes where it went before.
void handOn(int sig, siginfo_t *info, void *context) {
  const struct sigaction &prev = sig == SIGBUS ? gPrevBus : gPrevSegv;
  const bool sent = info->si_code <= 0;  // kill, tgkill, sigqueue
  if (prev.sa_flags & SA_RESETHAND) restoreDefault(sig);
  if (prev.sa_flags & SA_SIGINFO) {
    prev.sa_sigaction(sig, info, context);
    return;
  }
  if (prev.sa_handler == SIG_IGN && sent) return;
  if (prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN) {
    prev.sa_handler(sig);
    return;
  }
  // The default action (a fault cannot be ignored): the faulting
  // instruction runs again and kills the process; a sent signal is sent
  // again.
  restoreDefault(sig);
  if (sent) raise(sig);
}

void onFault(int sig, siginfo_t *info, void *context) {
  sigjmp_buf *env = tCopyEnv;
  if (env && info->si_code > 0) {
    const uintptr_t at = faultingInstruction(context);
    if (at >= reinterpret_cast<uintptr_t>(__start_hwsim_hostcopy) &&
        at < reinterpret_cast<uintptr_t>(__stop_hwsim_hostcopy))
      siglongjmp(*env, 1);
  }
  handOn(sig, info, context);
}

bool ours(int sig) {
  struct sigaction now;
  return sigaction(sig, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) && now.sa_sigaction == onFault;
}

// Installs the handler for both signals, or neither. A sanitizer that keeps
// a signal to itself accepts the call without installing: read back.
[[nodiscard]] bool installFaultHandler() {
  struct sigaction act {};
  act.sa_sigaction = onFault;
  sigemptyset(&act.sa_mask);
  act.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  // The previous handlers are kept before ours can run.
  if (sigaction(SIGSEGV, nullptr, &gPrevSegv) != 0 || sigaction(SIGBUS, nullptr, &gPrevBus) != 0) return false;
  if (sigaction(SIGSEGV, &act, nullptr) == 0 && sigaction(SIGBUS, &act, nullptr) == 0 && ours(SIGSEGV) &&
      ours(SIGBUS))
    return true;
  sigaction(SIGSEGV, &gPrevSegv, nullptr);
  sigaction(SIGBUS, &gPrevBus, nullptr);
  return false;
}

bool faultGuardUsable() {
  static const bool usable = installFaultHandler();
  return usable;
}

#else

bool faultGuardUsable() { return false; }
int guardedCopy(void *, const void *, size_t, uintptr_t) { return -EFAULT; }

#endif

HostCopyWay firstWay() {
  if (faultGuardUsable()) return HostCopyWay::FaultGuard;
  return vmCallsUsable() ? HostCopyWay::SystemCalls : HostCopyWay::Unchecked;
}

// Set once the first copy has chosen; tests may choose again.
std::atomic<int> gWay{-1};

HostCopyWay way() {
  int w = gWay.load(std::memory_order_relaxed);
  if (w < 0) {
    static const HostCopyWay first = firstWay();
    int unset = -1;
    gWay.compare_exchange_strong(unset, static_cast<int>(first));
    w = gWay.load(std::memory_order_relaxed);
  }
  return static_cast<HostCopyWay>(w);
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

HostCopyWay hostCopyWay() { return way(); }

bool useHostCopyWay(HostCopyWay w) {
  way();
  bool usable = w == HostCopyWay::Unchecked || (w == HostCopyWay::FaultGuard && faultGuardUsable()) ||
                (w == HostCopyWay::SystemCalls && vmCallsUsable());
  if (usable) gWay.store(static_cast<int>(w), std::memory_order_relaxed);
  return usable;
}

[[nodiscard]] int copyFromHost(void *dst, uintptr_t src, size_t n) {
  if (n == 0) return 0;
  if (!plausible(src, n)) return -EFAULT;
  switch (way()) {
    case HostCopyWay::FaultGuard:
      return guardedCopy(dst, reinterpret_cast<const void *>(src), n, src);
    case HostCopyWay::SystemCalls: {
      iovec local{dst, n}, remote{reinterpret_cast<void *>(src), n};
      ssize_t got = process_vm_readv(selfPid(), &local, 1, &remote, 1, 0);
      return got == static_cast<ssize_t>(n) ? 0 : -EFAULT;
    }
    case HostCopyWay::Unchecked:
      break;
  }
  std::memcpy(dst, reinterpret_cast<const void *>(src), n);
  return 0;
}

[[nodiscard]] int copyToHost(uintptr_t dst, const void *src, size_t n) {
  if (n == 0) return 0;
  if (!plausible(dst, n)) return -EFAULT;
  switch (way()) {
    case HostCopyWay::FaultGuard:
      return guardedCopy(reinterpret_cast<void *>(dst), src, n, dst);
    case HostCopyWay::SystemCalls: {
      iovec local{const_cast<void *>(src), n}, remote{reinterpret_cast<void *>(dst), n};
      ssize_t put = process_vm_writev(selfPid(), &local, 1, &remote, 1, 0);
      return put == static_cast<ssize_t>(n) ? 0 : -EFAULT;
    }
    case HostCopyWay::Unchecked:
      break;
  }
  std::memcpy(reinterpret_cast<void *>(dst), src, n);
  return 0;
}

void HostWrites::add(uintptr_t dst, const void *src, size_t n) {
  if (n == 0) return;
  if (parts_ < kLocalParts)
    localParts_[parts_] = Part{dst, n};
  else
    moreParts_.push_back(Part{dst, n});
  ++parts_;
  const auto *p = static_cast<const uint8_t *>(src);
  if (heapBytes_.empty() && n <= kLocalBytes - used_) {
    std::memcpy(localBytes_ + used_, p, n);
  } else {
    if (heapBytes_.empty()) heapBytes_.assign(localBytes_, localBytes_ + used_);
    heapBytes_.insert(heapBytes_.end(), p, p + n);
  }
  used_ += n;
}

[[nodiscard]] int HostWrites::flush() {
  int rc = 0;
  for (size_t i = 0; i < parts_; ++i)
    if (part(i).dst == 0) rc = -EFAULT;
  if (rc == 0 && parts_ != 0) {
    if (way() == HostCopyWay::SystemCalls) {
      iovec few[kLocalParts];
      std::vector<iovec> many(parts_ > kLocalParts ? parts_ : 0);
      iovec *remote = many.empty() ? few : many.data();
      for (size_t i = 0; i < parts_; ++i) remote[i] = iovec{reinterpret_cast<void *>(part(i).dst), part(i).size};
      // A request writes a few parts, far below the system's limit of parts per call.
      iovec local{const_cast<uint8_t *>(bytes()), used_};
      ssize_t put = process_vm_writev(selfPid(), &local, 1, remote, parts_, 0);
      if (put != static_cast<ssize_t>(used_)) rc = -EFAULT;
    } else {
      size_t at = 0;
      for (size_t i = 0; i < parts_ && rc == 0; at += part(i).size, ++i)
        rc = copyToHost(part(i).dst, bytes() + at, part(i).size);
    }
  }
  parts_ = 0;
  moreParts_.clear();
  used_ = 0;
  heapBytes_.clear();
  return rc;
}

}  // namespace hwsim
