// Driver-management library stand-in: opens the management-interface
// instances that simulated drivers offer, invokes their kernel callbacks
// and runs the library's user callbacks when a driver posts a notification.
#include "vmkmgmt.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <new>
#include <vector>

#include <pthread.h>
#include <sys/epoll.h>
#include <unistd.h>

#include "hwsim/SimBackend.h"

struct vmk_MgmtUserHandleInt {
  uint32_t magic;
  uint32_t instance;
  vmk_uint64 cookie;
  std::vector<vmk_MgmtCallbackInfo> callbacks;
  bool begun;
};

namespace {

constexpr uint32_t kHandleMagic = 0x514F564D;  // "QOVM"

bool validHandle(vmk_MgmtUserHandle h) { return h && h->magic == kHandleMagic; }

// One thread per process watches the notifications of the
// instances whose user callbacks have begun and runs those callbacks.
// The instances watched are an epoll set: a watch is added to and taken
// from the set by the caller, so the thread is not woken for it. The
// thread itself allocates and frees nothing (a thread that does gets a
// heap arena of its own, a large mapping made and trimmed at its first
// allocation); only the callbacks it runs may.
class NotificationWatcher {
 public:
  static NotificationWatcher &instance() {
    static auto *w = [] {
      auto *made = new NotificationWatcher;
      // A child of fork() has no watching thread, and the set it inherits
      // is its parent's (an epoll set is shared, not copied): its first
      // watch makes its own. Its lock may have been held by a thread the
      // child does not have.
      pthread_atfork(nullptr, nullptr, [] {
        NotificationWatcher &me = instance();
        new (&me.mutex_) std::mutex;
        me.inherited_ = true;
      });
      return made;
    }();
    return *w;
  }

  [[nodiscard]] int add(vmk_MgmtUserHandle h, vmk_MgmtCallback fn, const std::string &key) {
    int fd = hwsim::notifyListen(key, true);
    if (fd < 0) return fd;
    std::lock_guard<std::mutex> guard(mutex_);
    if (int rc = startLocked()) {
      close(fd);
      return rc;
    }
    const vmk_uint64 id = ++lastId_;
    if (int rc = watchLocked(fd, id)) {
      close(fd);
      return rc;
    }
    watches_.push_back({fd, id, h, fn, h->cookie});
    return 0;
  }

  void remove(vmk_MgmtUserHandle h) {
    std::lock_guard<std::mutex> guard(mutex_);
    for (size_t i = 0; i < watches_.size();) {
      if (watches_[i].handle == h) {
        if (set_ >= 0 && !inherited_) epoll_ctl(set_, EPOLL_CTL_DEL, watches_[i].fd, nullptr);
        close(watches_[i].fd);
        watches_.erase(watches_.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
  }

 private:
  struct Watch {
    int fd;
    vmk_uint64 id;  // never reused: an event of a watch since removed finds none
    vmk_MgmtUserHandle handle;
    vmk_MgmtCallback fn;
    vmk_uint64 cookie;
  };

  [[nodiscard]] int watchLocked(int fd, vmk_uint64 id) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = id;
    return epoll_ctl(set_, EPOLL_CTL_ADD, fd, &ev) == 0 ? 0 : -errno;
  }

  // The set and its thread, made at the first watch of this process.
  [[nodiscard]] int startLocked() {
    if (set_ >= 0 && !inherited_) return 0;
    if (set_ >= 0) close(set_);  // the parent's
    set_ = -1;
    inherited_ = false;
    const int set = epoll_create1(EPOLL_CLOEXEC);
    if (set < 0) return -errno;
    // Watches inherited from a parent stay the parent's: their sockets
    // are shared, and a child that read them would take the parent's
    // notifications.
    set_ = set;
    pthread_attr_t attr;
    int rc = pthread_attr_init(&attr);
    if (rc == 0) {
      rc = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
      pthread_t thread;
      if (rc == 0) rc = pthread_create(&thread, &attr, &NotificationWatcher::runThread, this);
      pthread_attr_destroy(&attr);
    }
    if (rc != 0) {
      close(set_);
      set_ = -1;
      return -rc;
    }
    return 0;
  }

  static void *runThread(void *self) {
    static_cast<NotificationWatcher *>(self)->run(static_cast<NotificationWatcher *>(self)->set_);
    return nullptr;
  }

  void run(int set) {
    constexpr int kBatch = 16;  // more ready at once are seen at the next wait
    epoll_event ready[kBatch];
    struct Due {
      vmk_MgmtCallback fn;
      vmk_uint64 cookie;
    } due[kBatch];
    char buf[4096];
    for (;;) {
      const int n = epoll_wait(set, ready, kBatch, -1);
      if (n < 0) {
        if (errno == EINTR) continue;
        return;
      }
      int count = 0;
      {
        std::lock_guard<std::mutex> guard(mutex_);
        for (int i = 0; i < n; ++i) {
          for (const Watch &w : watches_) {
            if (w.id != ready[i].data.u64) continue;
            while (read(w.fd, buf, sizeof buf) > 0) {
            }
            due[count++] = {w.fn, w.cookie};
            break;
          }
        }
      }
      // Callbacks run without the watcher's lock: they call back into the
      // driver and may destroy handles.
      for (int i = 0; i < count; ++i) due[i].fn(due[i].cookie, 0);
    }
  }

  std::mutex mutex_;
  int set_ = -1;
  bool inherited_ = false;  // set_ and the thread are a parent's (after fork)
  vmk_uint64 lastId_ = 0;
  std::vector<Watch> watches_;
};

}  // namespace

extern "C" [[nodiscard]] vmk_ReturnStatus vmk_NameInitialize(vmk_Name *name, const char *text) {
  if (!name || !text) return EINVAL;
  // Every discovery probe names its vendor, a few letters: copied as they
  // are measured, cut to the name's size.
  size_t n = 0;
  while (n < sizeof name->string - 1 && text[n] != '\0') {
    name->string[n] = text[n];
    ++n;
  }
  name->string[n] = '\0';
  return VMK_OK;
}

namespace {

// Names are formatted by the thousand during discovery ("%s%d" and the
// like): text, %s, %d, %u and %% are put together here, as vsnprintf would
// (cut to the name's size); any other conversion is left to vsnprintf.
[[nodiscard]] bool formatPlainName(char *out, size_t size, const char *format, va_list ap) {
  const size_t room = size - 1;  // the rest of the name before its terminator
  // "%s%d", the drivers' interface names, without walking the format.
  if (format[0] == '%' && format[1] == 's' && format[2] == '%' && format[3] == 'd' && format[4] == '\0') {
    const char *text = va_arg(ap, const char *);
    if (!text) return false;
    const int v = va_arg(ap, int);
    const size_t n = std::strlen(text);
    if (n >= room) {
      std::memmove(out, text, room);  // text may be the name itself
      out[room] = '\0';
      return true;
    }
    std::memmove(out, text, n);
    // Two digits at a time, from the right.
    static const char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char digits[12];
    char *end = digits + sizeof digits, *d = end;
    unsigned magnitude = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
    while (magnitude >= 100) {
      d -= 2;
      std::memcpy(d, kPairs + 2 * (magnitude % 100), 2);
      magnitude /= 100;
    }
    if (magnitude >= 10) {
      d -= 2;
      std::memcpy(d, kPairs + 2 * magnitude, 2);
    } else {
      *--d = static_cast<char>('0' + magnitude);
    }
    if (v < 0) *--d = '-';
    const size_t k = std::min(static_cast<size_t>(end - d), room - n);
    std::memcpy(out + n, d, k);
    out[n + k] = '\0';
    return true;
  }
  size_t at = 0;  // the length of the whole text
  auto append = [&](const char *text, size_t n) {
    if (at < room) std::memmove(out + at, text, std::min(n, room - at));  // text may be the name itself
    at += n;
  };
  for (const char *f = format; *f; ++f) {
    if (*f != '%') {
      const char *next = std::strchr(f, '%');
      const size_t n = next ? static_cast<size_t>(next - f) : std::strlen(f);
      append(f, n);
      f += n - 1;
      continue;
    }
    ++f;
    if (*f == '%') {
      append("%", 1);
    } else if (*f == 's') {
      const char *text = va_arg(ap, const char *);
      if (!text) return false;
      append(text, std::strlen(text));
    } else if (*f == 'd' || *f == 'u') {
      char digits[12];
      int n = sizeof digits;
      unsigned magnitude;
      bool negative = false;
      if (*f == 'd') {
        const int v = va_arg(ap, int);
        negative = v < 0;
        magnitude = negative ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
      } else {
        magnitude = va_arg(ap, unsigned);
      }
      do {
        digits[--n] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
      } while (magnitude);
      if (negative) digits[--n] = '-';
      append(digits + n, sizeof digits - static_cast<size_t>(n));
    } else {
      return false;
    }
  }
  out[std::min(at, room)] = '\0';
  return true;
}

}  // namespace

extern "C" [[nodiscard]] vmk_ReturnStatus vmk_NameFormat(vmk_Name *name, const char *format, ...) {
  if (!name || !format) return EINVAL;
  va_list ap;
  va_start(ap, format);
  const bool plain = formatPlainName(name->string, sizeof name->string, format, ap);
  va_end(ap);
  if (!plain) {
    // The arguments are walked again from the first, rather than from a
    // copy made before every name: the copy's loads wait on the stores
    // that set up the list.
    va_start(ap, format);
    std::vsnprintf(name->string, sizeof name->string, format, ap);
    va_end(ap);
  }
  return VMK_OK;
}

extern "C" [[nodiscard]] int vmk_MgmtUserInit(vmk_MgmtApiSignature *signature, vmk_uint64 cookie,
                                              vmk_MgmtUserHandle *handle) {
  if (!signature || !handle || (signature->numCallbacks && !signature->callbacks)) {
    errno = EINVAL;
    return -1;
  }
  const std::string_view name(signature->name.string, strnlen(signature->name.string, VMK_MISC_NAME_MAX));
  // Discovery probes over a thousand interface names, of which the drivers
  // offer a few: a name no driver of the state held offers is refused
  // without a look at the state file and without describing the signature
  // to the drivers.
  if (hwsim::keptStateOffersName(name) == 0) {
    errno = ENOENT;
    return -1;
  }
  hwsim::MgmtSignatureDesc desc;
  desc.version = signature->version;
  desc.name.assign(name);
  desc.vendor.assign(signature->vendor.string, strnlen(signature->vendor.string, VMK_MISC_NAME_MAX));
  for (vmk_uint32 i = 0; i < signature->numCallbacks; ++i) {
    const vmk_MgmtCallbackInfo &cb = signature->callbacks[i];
    hwsim::MgmtCallbackDesc d;
    d.id = cb.callbackId;
    d.location = cb.location;
    d.synchronous = cb.synchronous;
    d.numParms = cb.numParms;
    if (cb.numParms > VMK_MGMT_MAX_CALLBACK_PARMS) {
      errno = EINVAL;
      return -1;
    }
    std::memcpy(d.parmSizes, cb.parmSizes, sizeof d.parmSizes);
    std::memcpy(d.parmTypes, cb.parmTypes, sizeof d.parmTypes);
    desc.callbacks.push_back(d);
  }
  uint32_t instance = 0;
  if (int rc = hwsim::mgmtOpen(desc, &instance)) {
    errno = -rc;
    return -1;
  }
  auto *h = new vmk_MgmtUserHandleInt{kHandleMagic, instance, cookie,
                                      std::vector<vmk_MgmtCallbackInfo>(signature->callbacks,
                                                                        signature->callbacks + signature->numCallbacks),
                                      false};
  *handle = h;
  return 0;
}

extern "C" [[nodiscard]] int vmk_MgmtUserBegin(vmk_MgmtUserHandle handle) {
  if (!validHandle(handle)) {
    errno = EINVAL;
    return -1;
  }
  if (handle->begun) return 0;
  handle->begun = true;
  for (const vmk_MgmtCallbackInfo &cb : handle->callbacks) {
    if (cb.location != VMK_MGMT_CALLBACK_USER || !cb.callback) continue;
    if (int rc = NotificationWatcher::instance().add(handle, cb.callback, hwsim::mgmtNotifyKey(handle->instance))) {
      errno = -rc;
      return -1;
    }
  }
  return 0;
}

extern "C" [[nodiscard]] int vmk_MgmtUserCallbackInvokeInt(vmk_MgmtUserHandle handle, vmk_uint64 instanceId,
                                                           vmk_uint64 callbackId, vmk_uint32 numParams, ...) {
  (void)instanceId;
  if (!validHandle(handle)) {
    errno = EINVAL;
    return -1;
  }
  const vmk_MgmtCallbackInfo *cb = nullptr;
  for (const vmk_MgmtCallbackInfo &c : handle->callbacks)
    if (c.callbackId == callbackId) cb = &c;
  if (!cb || cb->location != VMK_MGMT_CALLBACK_KERNEL || numParams != cb->numParms ||
      numParams > VMK_MGMT_MAX_CALLBACK_PARMS) {
    errno = EINVAL;
    return -1;
  }
  void *params[VMK_MGMT_MAX_CALLBACK_PARMS] = {};
  va_list ap;
  va_start(ap, numParams);
  for (vmk_uint32 i = 0; i < numParams; ++i) params[i] = va_arg(ap, void *);
  va_end(ap);
  if (int rc = hwsim::mgmtInvoke(handle->instance, callbackId, numParams, params, cb->parmSizes)) {
    errno = -rc;
    return -1;
  }
  return 0;
}

extern "C" [[nodiscard]] int vmk_MgmtUserDestroy(vmk_MgmtUserHandle handle) {
  if (!validHandle(handle)) {
    errno = EINVAL;
    return -1;
  }
  NotificationWatcher::instance().remove(handle);
  handle->magic = 0;
  delete handle;
  return 0;
}
