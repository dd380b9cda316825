// The device-node seam: paths under /proc, /sys, /dev, /etc and /var/log resolve
// under the platform root; nodes of simulated drivers are descriptors that
// the driver's notifications make readable (so poll(2), F_SETOWN and
// O_ASYNC behave as on a character device) whose ioctls reach the
// simulated driver. Host commands run from their argument vector, the
// host tools the simulator models answered by it.
#include "qov_platform_io.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/ioctl.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include "hwsim/SimBackend.h"

namespace {

// Descriptors of served nodes: a classic driver node (by family) or a disk
// of the simulated host (by its key).
struct Node {
  bool disk = false;
  uint32_t family = 0;
  std::string key;
  int qz = -1;              // a second-family controller's node
  std::string hostFile;     // a file of the host's SCSI layer opened for writing
  std::string msgzol;       // a control node of the message-passing driver
};

std::mutex gNodesMutex;
std::map<int, Node> &nodes() {
  static auto *m = new std::map<int, Node>;
  return *m;
}

bool underRoot(const char *path) {
  static const char *const prefixes[] = {"/proc", "/sys", "/dev", "/etc", "/var/log"};
  for (const char *p : prefixes) {
    size_t n = std::strlen(p);
    if (std::strncmp(path, p, n) == 0 && (path[n] == '\0' || path[n] == '/')) return true;
  }
  return false;
}

std::string platformRoot() {
  const char *env = std::getenv("QOV_PLATFORM_ROOT");
  if (env && *env) return env;
  return hwsim::rootDir();
}

// Consumes the notifications pending on a node descriptor.
void drain(int fd) {
  char buf[4096];
  while (read(fd, buf, sizeof buf) > 0) {
  }
}

}  // namespace

extern "C" [[nodiscard]] char *qov_host_path(const char *path, char *out, size_t size) {
  if (!path || !out || size == 0) {
    errno = EFAULT;
    return nullptr;
  }
  std::string result = path;
  if (path[0] == '/' && underRoot(path)) {
    std::string root = platformRoot();
    // A host whose state cannot be loaded has no tree to serve: the path is
    // not taken for one that is not there.
    if (root.empty()) {
      errno = EIO;
      return nullptr;
    }
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (root != "/") result = root + path;
  }
  if (result.size() + 1 > size) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  std::memcpy(out, result.c_str(), result.size() + 1);
  return out;
}

extern "C" [[nodiscard]] int qov_open(const char *path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = static_cast<mode_t>(va_arg(ap, int));
    va_end(ap);
  }
  if (!path) {
    errno = EFAULT;
    return -1;
  }
  uint32_t family = 0;
  if (hwsim::classicNode(path, &family)) {
    int fd = hwsim::notifyListen(hwsim::classicNotifyKey(family), (flags & O_CLOEXEC) != 0);
    if (fd < 0) {
      errno = -fd;
      return -1;
    }
    std::lock_guard<std::mutex> guard(gNodesMutex);
    nodes()[fd] = Node{false, family, {}, -1, {}, {}};
    return fd;
  }
  if (hwsim::msgzolNode(path)) {
    int fd = hwsim::notifyListen(hwsim::msgzolNodeNotifyKey(path), (flags & O_CLOEXEC) != 0);
    if (fd < 0) {
      errno = -fd;
      return -1;
    }
    std::lock_guard<std::mutex> guard(gNodesMutex);
    nodes()[fd] = Node{false, 0, {}, -1, {}, path};
    return fd;
  }
  bool handled = false;
  int qz = -1;
  int rc = hwsim::qzNodeOpen(path, &qz, &handled);
  if (handled) {
    if (rc < 0) {
      errno = -rc;
      return -1;
    }
    // A regular file where a node belongs opens like an empty file.
    if (qz < 0) return open("/dev/null", (flags & O_CLOEXEC) | O_RDWR);
    int fd = hwsim::notifyListen(hwsim::qzNotifyKey(qz), (flags & O_CLOEXEC) != 0);
    if (fd < 0) {
      errno = -fd;
      return -1;
    }
    std::lock_guard<std::mutex> guard(gNodesMutex);
    nodes()[fd] = Node{false, 0, {}, qz, {}, {}};
    return fd;
  }
  std::string key, image;
  if (hwsim::scsiDiskNode(path, &key, &image)) {
    int fd = open(image.c_str(), (flags & ~(O_CREAT | O_TRUNC | O_WRONLY | O_RDWR)) | O_RDONLY);
    if (fd < 0) return -1;
    std::lock_guard<std::mutex> guard(gNodesMutex);
    nodes()[fd] = Node{true, 0, key, -1, {}, {}};
    return fd;
  }
  char host[PATH_MAX];
  if (!qov_host_path(path, host, sizeof host)) return -1;
  int fd = open(host, flags, mode);
  if (fd >= 0 && (flags & O_ACCMODE) != O_RDONLY && hwsim::hostControlFile(path)) {
    std::lock_guard<std::mutex> guard(gNodesMutex);
    Node n;
    n.hostFile = path;
    nodes()[fd] = n;
  }
  return fd;
}

extern "C" [[nodiscard]] int qov_uname(struct utsname *names) {
  if (!names) {
    errno = EFAULT;
    return -1;
  }
  if (uname(names) != 0) return -1;
  std::string node, system, release;
  // The names are the simulated host's. A host whose state cannot be read
  // has none to give: the names of the machine running the simulator would
  // let a tool report a broken host as a working one without controllers.
  if (int rc = hwsim::hostNames(&node, &system, &release)) {
    errno = -rc;
    return -1;
  }
  auto put = [](char *field, size_t size, const std::string &text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
  };
  put(names->nodename, sizeof names->nodename, node);
  put(names->sysname, sizeof names->sysname, system);
  put(names->release, sizeof names->release, release);
  return 0;
}

extern "C" [[nodiscard]] int qov_ioctl(int fd, unsigned long request, void *arg) {
  Node node;
  bool served = false;
  {
    std::lock_guard<std::mutex> guard(gNodesMutex);
    auto it = nodes().find(fd);
    if (it != nodes().end()) {
      served = true;
      node = it->second;
    }
  }
  if (!served || !node.hostFile.empty()) return ioctl(fd, request, arg);
  int rc = 0;
  if (node.qz >= 0) {
    drain(fd);
    rc = hwsim::qzIoctl(node.qz, request, arg);
  } else if (node.disk) {
    rc = hwsim::scsiDiskIoctl(node.key, request, arg);
  } else if (!node.msgzol.empty()) {
    // Readable while an event is pending: until the events are read.
    if (hwsim::msgzolNodeConsumesNotifications(request)) drain(fd);
    rc = hwsim::msgzolNodeIoctl(node.msgzol, request, arg);
  } else {
    drain(fd);
    rc = hwsim::classicIoctl(node.family, request, arg);
  }
  if (rc < 0) {
    errno = -rc;
    return -1;
  }
  return rc;
}

extern "C" [[nodiscard]] int qov_fcntl(int fd, int cmd, long arg) { return fcntl(fd, cmd, arg); }

extern "C" [[nodiscard]] ssize_t qov_write(int fd, const void *buf, size_t count) {
  std::string path;
  {
    std::lock_guard<std::mutex> guard(gNodesMutex);
    auto it = nodes().find(fd);
    if (it != nodes().end()) path = it->second.hostFile;
  }
  if (!path.empty() && buf) {
    bool handled = false;
    long rc = hwsim::hostControlWrite(path, std::string(static_cast<const char *>(buf), count), &handled);
    if (handled) {
      if (rc < 0) {
        errno = static_cast<int>(-rc);
        return -1;
      }
      return static_cast<ssize_t>(rc);
    }
  }
  return write(fd, buf, count);
}

namespace {

template <class F>
[[nodiscard]] int underRootCall(const char *path, F call) {
  if (!path) {
    errno = EFAULT;
    return -1;
  }
  char host[PATH_MAX];
  if (!qov_host_path(path, host, sizeof host)) return -1;
  return call(host);
}

[[nodiscard]] int answer(int rc) {
  if (rc < 0) {
    errno = -rc;
    return -1;
  }
  return rc;
}

[[nodiscard]] int statOf(const char *path, struct stat *st, bool follow) {
  bool handled = false;
  if (path && st) {
    int rc = hwsim::qzNodeStat(path, follow, st, &handled);
    if (handled) return answer(rc);
  }
  return underRootCall(path, [&](const char *host) { return follow ? stat(host, st) : lstat(host, st); });
}

}  // namespace

extern "C" [[nodiscard]] int qov_stat(const char *path, struct stat *st) { return statOf(path, st, true); }
extern "C" [[nodiscard]] int qov_lstat(const char *path, struct stat *st) { return statOf(path, st, false); }

extern "C" [[nodiscard]] int qov_mknod(const char *path, mode_t mode, dev_t dev) {
  bool handled = false;
  if (path) {
    int rc = hwsim::qzNodeMknod(path, mode, dev, &handled);
    if (handled) return answer(rc);
  }
  return underRootCall(path, [&](const char *host) { return mknod(host, mode, dev); });
}

extern "C" [[nodiscard]] int qov_unlink(const char *path) {
  bool handled = false;
  if (path) {
    int rc = hwsim::qzNodeUnlink(path, &handled);
    if (handled) return answer(rc);
  }
  return underRootCall(path, [&](const char *host) { return unlink(host); });
}

extern "C" [[nodiscard]] int qov_close(int fd) {
  {
    std::lock_guard<std::mutex> guard(gNodesMutex);
    nodes().erase(fd);
  }
  return close(fd);
}

extern "C" [[nodiscard]] int qov_host_command_start(char *const argv[], int *output, pid_t *pid) {
  if (!argv || !argv[0] || !output || !pid) {
    errno = EINVAL;
    return -1;
  }
  std::vector<std::string> words;
  for (char *const *a = argv; *a; ++a) words.emplace_back(*a);
  bool known = false;
  std::string answer;
  int exitStatus = 0;
  if (int rc = hwsim::hostTool(words, &known, &answer, &exitStatus)) {
    errno = -rc;
    return -1;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    close(fds[0]);
    close(fds[1]);
    errno = error;
    return -1;
  }
  if (child == 0) {
    if (known) {
      size_t done = 0;
      while (done < answer.size()) {
        const ssize_t n = write(fds[1], answer.data() + done, answer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) _exit(1);
        done += static_cast<size_t>(n);
      }
      _exit(exitStatus);
    }
    if (dup2(fds[1], STDOUT_FILENO) < 0) _exit(127);
    execvp(argv[0], argv);
    _exit(127);
  }
  close(fds[1]);
  *output = fds[0];
  *pid = child;
  return 0;
}

extern "C" [[nodiscard]] int qov_host_command_end(int output, pid_t pid, int *exitStatus) {
  close(output);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (exitStatus) *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return 0;
}
