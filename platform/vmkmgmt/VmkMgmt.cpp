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
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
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
class NotificationWatcher {
 public:
  static NotificationWatcher &instance() {
    static auto *w = new NotificationWatcher;
    return *w;
  }

  int add(vmk_MgmtUserHandle h, vmk_MgmtCallback fn, const std::string &key) {
    int fd = hwsim::notifyListen(key, true);
    if (fd < 0) return fd;
    std::lock_guard<std::mutex> guard(mutex_);
    if (wake_ < 0) {
      wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
      std::thread([this] { run(); }).detach();
    }
    watches_.push_back({fd, h, fn, h->cookie});
    wakeUp();
    return 0;
  }

  void remove(vmk_MgmtUserHandle h) {
    std::lock_guard<std::mutex> guard(mutex_);
    for (size_t i = 0; i < watches_.size();) {
      if (watches_[i].handle == h) {
        close(watches_[i].fd);
        watches_.erase(watches_.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
    wakeUp();
  }

 private:
  struct Watch {
    int fd;
    vmk_MgmtUserHandle handle;
    vmk_MgmtCallback fn;
    vmk_uint64 cookie;
  };

  void wakeUp() {
    if (wake_ >= 0) {
      uint64_t one = 1;
      ssize_t n = write(wake_, &one, sizeof one);
      (void)n;
    }
  }

  void run() {
    for (;;) {
      std::vector<pollfd> fds;
      {
        std::lock_guard<std::mutex> guard(mutex_);
        fds.push_back({wake_, POLLIN, 0});
        for (const Watch &w : watches_) fds.push_back({w.fd, POLLIN, 0});
      }
      if (poll(fds.data(), fds.size(), -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      char buf[4096];
      if (fds[0].revents & POLLIN) {
        while (read(wake_, buf, sizeof buf) > 0) {
        }
      }
      std::vector<std::pair<vmk_MgmtCallback, vmk_uint64>> due;
      {
        std::lock_guard<std::mutex> guard(mutex_);
        for (size_t i = 1; i < fds.size(); ++i) {
          if (!(fds[i].revents & POLLIN)) continue;
          for (const Watch &w : watches_) {
            if (w.fd != fds[i].fd) continue;
            while (read(w.fd, buf, sizeof buf) > 0) {
            }
            due.emplace_back(w.fn, w.cookie);
          }
        }
      }
      // Callbacks run without the watcher's lock: they call back into the
      // driver and may destroy handles.
      for (auto &[fn, cookie] : due) fn(cookie, 0);
    }
  }

  std::mutex mutex_;
  int wake_ = -1;
  std::vector<Watch> watches_;
};

}  // namespace

extern "C" vmk_ReturnStatus vmk_NameInitialize(vmk_Name *name, const char *text) {
  if (!name || !text) return EINVAL;
  const size_t n = strnlen(text, sizeof name->string - 1);
  std::memcpy(name->string, text, n);
  name->string[n] = '\0';
  return VMK_OK;
}

namespace {

// Names are formatted by the thousand during discovery ("%s%d" and the
// like): text, %s, %d, %u and %% are put together here, as vsnprintf would
// (cut to the name's size); any other conversion is left to vsnprintf.
bool formatPlainName(char *out, size_t size, const char *format, va_list ap) {
  const size_t room = size - 1;  // the rest of the name before its terminator
  size_t at = 0;                 // the length of the whole text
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

extern "C" vmk_ReturnStatus vmk_NameFormat(vmk_Name *name, const char *format, ...) {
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

extern "C" int vmk_MgmtUserInit(vmk_MgmtApiSignature *signature, vmk_uint64 cookie,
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

extern "C" int vmk_MgmtUserBegin(vmk_MgmtUserHandle handle) {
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

extern "C" int vmk_MgmtUserCallbackInvokeInt(vmk_MgmtUserHandle handle, vmk_uint64 instanceId,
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

extern "C" int vmk_MgmtUserDestroy(vmk_MgmtUserHandle handle) {
  if (!validHandle(handle)) {
    errno = EINVAL;
    return -1;
  }
  NotificationWatcher::instance().remove(handle);
  handle->magic = 0;
  delete handle;
  return 0;
}
