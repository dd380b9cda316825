#include "platform/hwsim/SimStore.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/hwsim/DiskImage.h"
#include "platform/hwsim/HostMemory.h"
#include "platform/hwsim/HostDisks.h"
#include "platform/hwsim/MpiModel.h"
#include "platform/hwsim/QzHost.h"
#include "platform/hwsim/RaidFirmware.h"
#include "platform/hwsim/SimHooks.h"
#include "platform/hwsim/SimLoader.h"
#include "platform/hwsim/StateJson.h"
#include "qdx/QdxDriverIoctl.h"

namespace hwsim {
namespace {

using nlohmann::json;

std::string dirName(const std::string &path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseName(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool makeDirs(const std::string &dir) {
  if (dir.empty()) return true;
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  if (!makeDirs(dirName(dir))) return false;
  return mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

namespace {

void removeTree(const std::string &path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    if (DIR *d = opendir(path.c_str())) {
      while (dirent *e = readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        removeTree(path + "/" + e->d_name);
      }
      closedir(d);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

[[nodiscard]] bool writeAll(int fd, const std::string &text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

[[nodiscard]] bool writeFile(const std::string &path, const std::string &text) {
  if (!makeDirs(dirName(path))) return false;
  int fd = openBeside(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = writeAll(fd, text);
  return close(fd) == 0 && ok;
}

}  // namespace

// `sizeHint` (the file's size when known) sizes the text at once, one byte
// over so that the end is seen by the next read; a file that turns out
// longer, or one of unknown size, is read on in growing steps.
[[nodiscard]] bool readAll(int fd, std::string *text, size_t sizeHint) {
  size_t used = 0;
  text->resize(sizeHint ? sizeHint + 1 : 4096);
  for (;;) {
    if (used == text->size()) text->resize(text->size() * 2);
    ssize_t n = read(fd, text->data() + used, text->size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      text->resize(used);
      return n == 0;
    }
    used += static_cast<size_t>(n);
  }
}

[[nodiscard]] int openBeside(const std::string &path, int flags, mode_t mode) {
  // O_NONBLOCK keeps the open from waiting for a pipe's other end; it
  // changes nothing for the regular file that is kept.
  const int fd = open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat st;
  const int e = fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
  if (e == 0) return fd;
  close(fd);
  errno = e;
  return -1;
}

const char *fileKind(mode_t mode) {
  switch (mode & S_IFMT) {
    case S_IFREG: return "a regular file";
    case S_IFDIR: return "a directory";
    case S_IFLNK: return "a symbolic link";
    case S_IFIFO: return "a named pipe";
    case S_IFSOCK: return "a socket";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    default: return "no regular file";
  }
}

const char *nonRegularKind(const std::string &path, int error) {
  struct stat st;
  if ((error == ELOOP || error == EINVAL || error == EISDIR || error == ENXIO) && lstat(path.c_str(), &st) == 0 &&
      !S_ISREG(st.st_mode))
    return fileKind(st.st_mode);
  return nullptr;
}

void HostTreeWriter::failed(const std::string &path) {
  if (error_.empty()) error_ = "cannot write " + path + ": " + std::strerror(errno);
}

void HostTreeWriter::dirs(const std::string &dir) {
  if (error_.empty() && !makeDirs(dir)) failed(dir);
}

void HostTreeWriter::file(const std::string &path, const std::string &text) {
  if (error_.empty() && !writeFile(path, text)) failed(path);
}

void HostTreeWriter::disk(const std::string &path, const SimDisk &disk, uint64_t blocks, uint16_t blockSize) {
  if (error_.empty() && !writeDiskFile(path, disk, blocks, blockSize)) failed(path);
}

void HostTreeWriter::link(const std::string &target, const std::string &path) {
  if (error_.empty() && symlink(target.c_str(), path.c_str()) != 0 && errno != EEXIST) failed(path);
}

namespace {

// The refusal of a state path that names no regular file.
std::string notAState(const std::string &path, const char *kind) {
  return "simulated system state " + path + ": it is " + kind + ", not a regular file";
}

[[nodiscard]] bool readFile(const std::string &path, std::string *text) {
  int fd = openBeside(path, O_RDONLY);
  if (fd < 0) return false;
  bool ok = readAll(fd, text);
  int saved = errno;
  close(fd);
  errno = saved;
  return ok;
}

// The file written beside and renamed into place: a reader finds the old
// text or the new one, never a part.
[[nodiscard]] bool replaceFile(const std::string &path, const std::string &text) {
  const std::string tmp = path + ".tmp." + std::to_string(getpid());
  if (!writeFile(tmp, text) || rename(tmp.c_str(), path.c_str()) != 0) {
    unlink(tmp.c_str());
    return false;
  }
  return true;
}

long long nsOf(const timespec &t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

std::string hashText(uint64_t h) {
  char b[24];
  std::snprintf(b, sizeof b, "%016llx\n", static_cast<unsigned long long>(h));
  return b;
}

// Bytes the journal keeps in each of its two files; when the newer grows
// past it, it replaces the older (the oldest entries are dropped).
size_t journalLimit() {
  if (const char *v = std::getenv("QOV_SIM_JOURNAL_LIMIT"); v && *v) {
    char *end = nullptr;
    unsigned long long n = std::strtoull(v, &end, 10);
    if (*end == '\0' && n > 0) return static_cast<size_t>(n);
  }
  return 8u << 20;
}

std::string journalPath(const std::string &statePath) { return statePath + ".d/journal"; }
std::string oldJournalPath(const std::string &statePath) { return statePath + ".d/journal.old"; }

void readJournalFile(const std::string &path, json *entries) {
  std::string text;
  if (!readFile(path, &text)) return;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) break;  // an entry still being written
    json e = json::parse(text.begin() + static_cast<long>(at), text.begin() + static_cast<long>(end), nullptr, false);
    if (!e.is_discarded()) entries->push_back(std::move(e));
    at = end + 1;
  }
}

// Journal entries that a command appended to the state (SimHooks), past
// those the state already held; they go to the journal file instead.
size_t stateJournalCount(const SimSystemState &s) {
  if (s.hooks.empty()) return 0;  // the hooks of most states: asked twice per request
  auto j = s.hooks.find("journal");
  if (j == s.hooks.end() || !j->is_object()) return 0;
  auto e = j->find("entries");
  return e != j->end() && e->is_array() ? e->size() : 0;
}

std::vector<json> takeStateJournal(SimSystemState &s, size_t keep) {
  std::vector<json> out;
  if (s.hooks.empty()) return out;
  auto j = s.hooks.find("journal");
  if (j == s.hooks.end() || !j->is_object()) return out;
  auto e = j->find("entries");
  if (e == j->end() || !e->is_array() || e->size() <= keep) return out;
  for (size_t i = keep; i < e->size(); ++i) out.push_back(std::move((*e)[i]));
  e->erase(e->begin() + static_cast<long>(keep), e->end());
  if (e->empty()) j->erase("entries");
  return out;
}

// Temporary files of writers that were killed before their rename; only
// called with the lock held, when no other writer can be at work.
void removeStaleTemporaries(const std::string &path) {
  const std::string prefix = baseName(path) + ".tmp.";
  DIR *d = opendir(dirName(path).c_str());
  if (!d) return;
  std::vector<std::string> stale;
  while (dirent *e = readdir(d))
    if (!std::strncmp(e->d_name, prefix.c_str(), prefix.size())) stale.push_back(e->d_name);
  closedir(d);
  for (const std::string &name : stale) unlink((dirName(path) + "/" + name).c_str());
}

}  // namespace

// The byte-wise FNV-1a of a text: socket names are made of it, so that
// processes of every build meet on them.
uint64_t stateTextHash(std::string_view text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char ch : text) {
    h ^= ch;
    h *= 1099511628211ull;
  }
  return h ^ text.size();
}

// The stamp of a state text that decides whether the generated tree is
// rebuilt. It takes eight bytes a step: a byte at a time, a whole state waits
// on one multiplication per byte. Each step (xor, odd multiplier, xor with the
// high half shifted down) can be undone, so a text that differs from another
// in any one word, or in length, gets another stamp; the shift carries the
// high bytes down, which a multiplication alone never does. A build that
// stamps otherwise regenerates the tree of a state it shares with this one
// once each time they take turns.
uint64_t stateStamp(std::string_view text) {
  constexpr uint64_t kPrime = 1099511628211ull;
  uint64_t h = 1469598103934665603ull;
  const char *p = text.data();
  const size_t n = text.size();
  size_t at = 0;
  for (; at + 8 <= n; at += 8) {
    uint64_t word;
    std::memcpy(&word, p + at, sizeof word);
    h = (h ^ word) * kPrime;
    h ^= h >> 29;
  }
  for (; at < n; ++at) h = (h ^ static_cast<unsigned char>(p[at])) * kPrime;
  return h ^ n;
}

SimStore::FileId SimStore::idOf(const struct stat &st) {
  return FileId{st.st_dev, st.st_ino, st.st_size, nsOf(st.st_mtim), nsOf(st.st_ctim)};
}

SimStore &SimStore::instance() {
  static SimStore *store = new SimStore;  // lives until the process ends
  return *store;
}

namespace {

// The directory under which the state file lies when QOV_SIM_STATE names
// none, and the rest of its path; `fallback` holds the directory when the
// environment names none either.
std::pair<std::string_view, std::string_view> defaultPathParts(std::string *fallback) {
  if (const char *xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg) return {xdg, "/qov-sim/system.json"};
  if (const char *home = std::getenv("HOME"); home && *home) return {home, "/.local/state/qov-sim/system.json"};
  *fallback = "/tmp/qov-sim-" + std::to_string(getuid());
  return {*fallback, "/qov-sim/system.json"};
}

// The state file's path as a directory from the environment and the rest,
// so that it can be compared without being built.
std::pair<std::string_view, std::string_view> statePathParts(std::string *fallback) {
  const char *env = std::getenv("QOV_SIM_STATE");
  if (env && *env) return {env, ""};
  return defaultPathParts(fallback);
}

}  // namespace

std::string SimStore::statePath() const {
  std::string fallback;
  const auto [dir, rest] = statePathParts(&fallback);
  std::string path;
  path.reserve(dir.size() + rest.size());
  path.append(dir).append(rest);
  return path;
}

std::string SimStore::runtimeDir() const { return statePath() + ".d"; }
std::string SimStore::rootDir() const { return runtimeDir() + "/root"; }

bool SimStore::notifyDir(const std::string &key, std::string *dir) const {
  *dir = runtimeDir() + "/notify/" + key;
  return makeDirs(*dir);
}

void SimStore::queueNotify(const std::string &key) {
  if (inRun_) pending_.push_back(key);
}

void SimStore::created(const std::string &path) {
  if (inRun_) created_.push_back(path);
}

void SimStore::removeCreated() {
  for (const std::string &path : created_) unlink(path.c_str());
  created_.clear();
}

void simKillPoint() {
  static long steps = 0;
  const char *at = std::getenv("QOV_SIM_KILL_AT_STEP");
  if (at && *at && ++steps == std::strtol(at, nullptr, 10)) std::raise(SIGKILL);
}

namespace {

// Listeners of a notification key are datagram sockets in the abstract
// name space, named after the simulated system and the key; a poster finds
// them in the kernel's list of Unix sockets.
std::string listenerPrefix(const std::string &runtimeDir, const std::string &key) {
  return "qov-sim:" + hashText(stateTextHash(runtimeDir)).substr(0, 16) + ":" + key + ":";
}

sockaddr_un abstractAddress(const std::string &name, socklen_t *length) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  size_t n = std::min(name.size(), sizeof a.sun_path - 1);
  std::memcpy(a.sun_path + 1, name.data(), n);
  *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
  return a;
}

}  // namespace

[[nodiscard]] int SimStore::listen(const std::string &key, bool closeOnExec) const {
  static std::atomic<unsigned> counter{0};
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | (closeOnExec ? SOCK_CLOEXEC : 0), 0);
  if (fd < 0) return -errno;
  socklen_t length = 0;
  sockaddr_un a = abstractAddress(listenerPrefix(runtimeDir(), key) + std::to_string(selfPid()) + "-" +
                                      std::to_string(counter.fetch_add(1)),
                                  &length);
  if (bind(fd, reinterpret_cast<const sockaddr *>(&a), length) != 0) {
    int e = errno;
    close(fd);
    return -e;
  }
  return fd;
}

void SimStore::post(const std::string &key) {
  const std::string prefix = '@' + listenerPrefix(runtimeDir(), key);
  std::string sockets;
  if (readFile("/proc/net/unix", &sockets)) {
    int out = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    size_t at = 0;
    while (out >= 0 && at < sockets.size()) {
      size_t end = sockets.find('\n', at);
      if (end == std::string::npos) end = sockets.size();
      size_t name = sockets.rfind(' ', end);
      if (name != std::string::npos && name >= at && sockets.compare(name + 1, prefix.size(), prefix) == 0) {
        socklen_t length = 0;
        sockaddr_un a = abstractAddress(sockets.substr(name + 2, end - name - 2), &length);
        // A full queue already holds a notification the listener will see.
        sendto(out, "n", 1, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr *>(&a), length);
      }
      at = end + 1;
    }
    if (out >= 0) close(out);
  }
  // Watchers of the notification directory, where one was made.
  static std::atomic<unsigned> counter{0};
  std::string dir = runtimeDir() + "/notify/" + key;
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return;
  std::string file = dir + "/" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1));
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) {
    close(fd);
    unlink(file.c_str());
  }
}

[[nodiscard]] bool SimStore::lockFile(const std::string &path, std::string *error) {
  const std::string lockPath = path + ".lock";
  // A child of fork() shares the parent's open lock file, and with it the
  // lock itself: it opens its own.
  const pid_t self = selfPid();
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (lockFd_ >= 0 && (lockPath_ != lockPath || lockOwner_ != self)) {
      close(lockFd_);
      lockFd_ = -1;
    }
    if (lockFd_ < 0) {
      lockFd_ = openBeside(lockPath, O_RDWR | O_CREAT, 0644);
      if (lockFd_ < 0 && errno == ENOENT && makeDirs(dirName(path))) lockFd_ = openBeside(lockPath, O_RDWR | O_CREAT, 0644);
      if (lockFd_ < 0) {
        const int e = errno;
        const char *kind = nonRegularKind(lockPath, e);
        *error = "cannot lock " + lockPath + ": " +
                 (kind ? std::string("it is ") + kind + ", not a regular file" : std::string(std::strerror(e)));
        return false;
      }
      lockPath_ = lockPath;
      lockOwner_ = self;
    }
    while (flock(lockFd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        *error = "cannot lock " + lockPath + ": " + std::strerror(errno);
        return false;
      }
    }
    // The kept descriptor must still name the lock file others open: a
    // removed or replaced lock file would lock nobody out.
    struct stat held, named;
    if (fstat(lockFd_, &held) == 0 && stat(lockPath.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
      return true;
    close(lockFd_);
    lockFd_ = -1;
  }
  *error = "cannot lock " + lockPath + ": the lock file keeps changing";
  return false;
}

void SimStore::unlockFile() {
  if (lockFd_ >= 0) flock(lockFd_, LOCK_UN);
}

[[nodiscard]] bool SimStore::saveLocked(const std::string &path, const SimSystemState &state, std::string *error) {
  removeStaleTemporaries(path);
  nlohmann::json doc;
  stateToJson(state, &doc);
  std::string text, why;
  if (!statejson::dumpText(doc, &text, &why)) {
    // A text kept as it was sent that is not UTF-8 cannot be written as
    // such (every text a tool writes is kept as its bytes where need be):
    // the change is refused whole, the state stays as it was.
    *error = "cannot write " + path + ": " + why;
    return false;
  }
  text += "\n";
  std::string tmp = path + ".tmp." + std::to_string(getpid());
  // The state and the journal may hold what the tools sent: their owner
  // alone reads them.
  int fd = openBeside(tmp, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || !writeAll(fd, text)) {
    // Named by the state's own file: the one written beside it bears the
    // writer's process id, which tells the reader nothing and differs from
    // run to run.
    *error = "cannot write " + path + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    unlink(tmp.c_str());
    return false;
  }
  // No fsync: the rename alone keeps a killed run from leaving a partial
  // state, and a sync under the lock stalls every other process.
  // The generated tree follows the new state before the state can be seen:
  // a reader that finds the new state never waits for the tree.
  const uint64_t hash = stateStamp(text);
  const std::string stamp = path + ".d/root/.state", want = hashText(hash);
  std::string have;
  if ((!readFile(stamp, &have) || have != want) && !generateRoot(path, state, want, error)) {
    // As a state that cannot be written: the change is refused whole.
    close(fd);
    unlink(tmp.c_str());
    return false;
  }
  // Test hook: a run killed between writing and renaming must leave the
  // previous state in place.
  if (const char *crash = std::getenv("QOV_SIM_CRASH_POINT"); crash && !std::strcmp(crash, "before-rename"))
    std::raise(SIGKILL);
  simKillPoint();
  if (rename(tmp.c_str(), path.c_str()) != 0) {
    *error = "cannot replace " + path + ": " + std::strerror(errno);
    close(fd);
    unlink(tmp.c_str());
    return false;
  }
  simKillPoint();
  // The files beside the state are those it names: what a request that
  // failed or was killed left there goes now.
  mpiRemoveUnnamedFlashFiles(path + ".d", state);
  fwRemoveUnnamedImageFiles(path + ".d", state);
  // The written file is the version now kept.
  keepFile(fd);
  struct stat st;
  known_ = fstat(fd, &st) == 0;
  if (known_) fileId_ = idOf(st);
  loadedPath_ = path;
  hash_ = hash;
  loadError_.clear();
  return true;
}

[[nodiscard]] bool SimStore::createDefault(const std::string &path, std::string *error) {
  SimSystemState fresh;
  if (!loadStateText(defaultFixture(), &fresh, error)) {
    *error = "bundled default system: " + *error;
    return false;
  }
  if (!saveLocked(path, fresh, error)) return false;
  state_ = std::move(fresh);
  loaded_ = true;
  newVersion();
  return true;
}

void SimStore::keepFile(int fd) {
  if (keptFd_ >= 0 && keptFd_ != fd) close(keptFd_);
  keptFd_ = fd;
}

[[nodiscard]] bool SimStore::current(const std::string &path, bool locked, std::string *error) {
  if (path != loadedPath_) {
    loadedPath_ = path;
    known_ = loaded_ = false;
    loadError_.clear();
    keepFile(-1);
  }
  if (keptIsCurrent()) {
    if (!loaded_) *error = loadError_;
    return loaded_;
  }
  // Writers replace the file by a rename, so what one open reads is one
  // whole version, and its identity is that of the descriptor. Only a
  // regular file is a state: a link, a folder or a pipe named instead is
  // refused, and nothing is written over it.
  int fd = openBeside(path, O_RDONLY);
  if (const int opening = errno; fd < 0) {
    if (const char *kind = nonRegularKind(path, opening)) {
      *error = notAState(path, kind);
      return false;
    }
    errno = opening;
  }
  if (fd < 0 && errno == ENOENT) {
    // First use: the state starts as the bundled default system.
    if (locked) return createDefault(path, error);
    if (!lockFile(path, error)) return false;
    bool ok = current(path, true, error);
    unlockFile();
    return ok;
  }
  std::string text;
  struct stat opened;
  if (fd < 0 || fstat(fd, &opened) != 0 ||
      !readAll(fd, &text, S_ISREG(opened.st_mode) ? static_cast<size_t>(opened.st_size) : 0)) {
    *error = "cannot read " + path + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  keepFile(fd);
  const FileId id = idOf(opened);
  if (known_ && id == fileId_) {
    // The same version under a new link: nothing to read again.
    if (!loaded_) *error = loadError_;
    return loaded_;
  }
  known_ = true;
  fileId_ = id;
  hash_ = stateStamp(text);
  SimSystemState s;
  std::string why;
  if (!loadStateText(text, &s, &why)) {
    loaded_ = false;
    loadError_ = "simulated system state " + path + ": " + why;
    *error = loadError_;
    return false;
  }
  // Background operations catch up with the clock before anything looks;
  // states the simulator wrote are caught up already, so this changes only
  // a state written by hand, and only in memory.
  (void)fwCatchUp(s);
  state_ = std::move(s);
  loaded_ = true;
  newVersion();
  loadError_.clear();
  if (!syncRoot(path, locked, error)) {
    // Read again by the next request, which builds the tree again.
    known_ = false;
    return false;
  }
  return true;
}

// A writer's rename or a removal leaves the kept file without links.
bool SimStore::keptIsCurrent() const {
  struct stat st;
  return known_ && keptFd_ >= 0 && fstat(keptFd_, &st) == 0 && st.st_nlink > 0 && idOf(st) == fileId_;
}

bool SimStore::syncRoot(const std::string &path, bool locked, std::string *error) {
  const std::string stamp = path + ".d/root/.state";
  const std::string want = hashText(hash_);
  std::string have;
  if (readFile(stamp, &have) && have == want) return true;
  // A reader that may not take the lock (another user's state) reads the
  // tree as it is.
  std::string ignored;
  if (!locked && !lockFile(path, &ignored)) return true;
  bool ok = true;
  // Another process may have generated it meanwhile.
  if (locked || !readFile(stamp, &have) || have != want) ok = generateRoot(path, state_, want, error);
  if (!locked) unlockFile();
  return ok;
}

void SimStore::appendJournal(const std::string &path, const std::vector<json> &entries) {
  if (entries.empty()) return;
  std::string text;
  for (const json &e : entries) text += statejson::dumpKeepingBytes(e) + "\n";
  const std::string file = journalPath(path);
  int fd = openBeside(file, O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0 && errno == ENOENT && makeDirs(dirName(file))) fd = openBeside(file, O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0) return;
  // A journal an older simulator made for everyone to read is closed now.
  fchmod(fd, 0600);
  // The journal is the tests' record of the requests: one that cannot be
  // written loses its entries, never the command's own result.
  (void)writeAll(fd, text);
  struct stat st;
  bool full = fstat(fd, &st) == 0 && static_cast<size_t>(st.st_size) > journalLimit();
  close(fd);
  if (full) rename(file.c_str(), oldJournalPath(path).c_str());
}

[[nodiscard]] bool SimStore::runOnce(const std::function<bool(SimSystemState &)> &fn, std::vector<json> *entries) {
  inRun_ = true;
  pending_.clear();
  const size_t journalled = stateJournalCount(state_);
  const bool changed = fn(state_);
  inRun_ = false;
  *entries = takeStateJournal(state_, journalled);
  return changed;
}

bool SimStore::exclusive() {
  if (!inRun_ || lost_) return !lost_;
  if (held_) return true;
  std::string ignored;
  if (lockFile(loadedPath_, &ignored)) {
    held_ = true;
    if (keptIsCurrent()) return true;
  }
  lost_ = true;
  return false;
}

[[nodiscard]] bool SimStore::run(const std::function<bool(SimSystemState &)> &fn, std::string *error) {
  std::vector<std::string> posts;
  {
    std::lock_guard<StoreLock> guard(mutex_);
    // The path is built only when it is not the kept state's.
    std::string named;
    const bool keptNamed = keptPathNamed();
    if (!keptNamed) named = statePath();
    const std::string &path = keptNamed ? loadedPath_ : named;
    held_ = lost_ = false;
    created_.clear();
    // Without the lock only on a kept state that is still the file's; with
    // the journal on, every request is recorded and so takes the lock.
    const bool onKept = loaded_ && keptNamed && !journalEnabled(state_) && keptIsCurrent();
    if (!onKept) {
      if (!lockFile(path, error)) return false;
      held_ = true;
      if (!current(path, true, error)) {
        unlockFile();
        held_ = false;
        return false;
      }
    }
    std::vector<json> entries;
    bool changed = runOnce(fn, &entries);
    if (!held_ && !lost_ && (changed || !entries.empty())) {
      // Written back only when nobody wrote since the state was looked at.
      if (lockFile(path, error)) {
        held_ = true;
        lost_ = !keptIsCurrent();
      } else {
        known_ = loaded_ = false;  // the change in memory is not the file's
        return false;
      }
    }
    if (lost_) {
      // Another process wrote the state while this request ran on the one
      // before: what it did is dropped and it runs again on the newer state,
      // now under the lock.
      if (!held_) {
        if (!lockFile(path, error)) {
          known_ = loaded_ = false;
          return false;
        }
        held_ = true;
      }
      known_ = loaded_ = false;
      lost_ = false;
      removeCreated();
      if (!current(path, true, error)) {
        unlockFile();
        held_ = false;
        return false;
      }
      changed = runOnce(fn, &entries);
    }
    appendJournal(path, entries);
    if (changed) {
      // A command that moved the clock leaves its operations caught up; the
      // state is written whether or not one moved.
      (void)fwCatchUp(state_);
      if (!saveLocked(path, state_, error)) {
        known_ = loaded_ = false;  // reread what is on disk next time
        removeCreated();
        unlockFile();
        held_ = false;
        return false;
      }
      newVersion();
    }
    if (!changed) removeCreated();
    created_.clear();
    if (held_) unlockFile();
    held_ = false;
    posts.swap(pending_);
  }
  for (const std::string &key : posts) post(key);
  return true;
}

void SimStore::newVersion() {
  static std::atomic<uint64_t> last{0};
  version_ = ++last;
}

// Asked once per request and once per discovery probe. The environment is
// looked at every time: setenv, putenv (and a change of a string put there),
// unsetenv, clearenv or a new environ can change it between any two calls,
// and nothing short of the look tells. The path is compared with the kept
// one rather than built; the kept path holds no NUL (it was built from the
// environment's strings), so one strcmp compares the whole of both.
bool SimStore::keptPathNamed() const {
  if (const char *env = std::getenv("QOV_SIM_STATE"); env && *env)
    return std::strcmp(env, loadedPath_.c_str()) == 0;
  std::string fallback;
  const auto [dir, rest] = defaultPathParts(&fallback);
  const std::string_view kept = loadedPath_;
  return kept.size() == dir.size() + rest.size() && kept.starts_with(dir) && kept.ends_with(rest);
}

uint64_t SimStore::keptVersion() { return keptVersion(nullptr, nullptr); }

uint64_t SimStore::keptVersion(KeptVisit visit, void *context) {
  std::lock_guard<StoreLock> guard(mutex_);
  if (!loaded_ || !keptPathNamed()) return 0;
  if (visit) visit(context, version_, state_);
  return version_;
}

[[nodiscard]] bool SimStore::read(const std::function<void(const SimSystemState &)> &fn, std::string *error) {
  std::lock_guard<StoreLock> guard(mutex_);
  if (!current(statePath(), false, error)) return false;
  fn(state_);
  return true;
}

[[nodiscard]] bool SimStore::reset(const std::string &fixtureText, const std::string &source, std::string *error) {
  SimSystemState s;
  std::string why;
  if (!loadStateText(fixtureText.empty() ? std::string(defaultFixture()) : fixtureText, &s, &why)) {
    *error = source + ": " + why;
    return false;
  }
  std::lock_guard<StoreLock> guard(mutex_);
  std::string path = statePath();
  if (!lockFile(path, error)) return false;
  // What is named there and is no state file is left as it is.
  struct stat there;
  if (lstat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) {
    *error = notAState(path, fileKind(there.st_mode));
    unlockFile();
    return false;
  }
  bool ok = saveLocked(path, s, error);
  if (ok) {
    state_ = std::move(s);
    loaded_ = true;
    newVersion();
    // The adapters' flash regions belong to the system replaced.
    removeTree(path + ".d/flash");
    unlink(journalPath(path).c_str());
    unlink(oldJournalPath(path).c_str());
  } else {
    known_ = loaded_ = false;
  }
  unlockFile();
  return ok;
}

[[nodiscard]] bool SimStore::journal(json *entries, std::string *error) {
  std::lock_guard<StoreLock> guard(mutex_);
  std::string path = statePath();
  if (!lockFile(path, error)) return false;
  bool ok = current(path, true, error);
  if (ok) {
    *entries = json::array();
    // Entries an older simulator kept in the state come first.
    auto j = state_.hooks.find("journal");
    if (j != state_.hooks.end() && j->is_object() && j->contains("entries") && (*j)["entries"].is_array())
      for (const json &e : (*j)["entries"]) entries->push_back(e);
    readJournalFile(oldJournalPath(path), entries);
    readJournalFile(journalPath(path), entries);
  }
  unlockFile();
  return ok;
}

[[nodiscard]] bool SimStore::clearJournal(std::string *error) {
  std::lock_guard<StoreLock> guard(mutex_);
  std::string path = statePath();
  if (!lockFile(path, error)) return false;
  unlink(journalPath(path).c_str());
  unlink(oldJournalPath(path).c_str());
  unlockFile();
  return true;
}

// The generated /proc, /sys and /dev are read by other processes without
// the lock, at any moment: they are built beside the trees in use and each
// takes the place of the one before in one rename, so a reader finds the
// old tree or the new one, whole, and never a missing or half-written file.
// The replaced trees stay until the next generation, for a reader still on
// its way through one. The stamp names the state of the trees in use: it
// goes before they change and comes back once they all did.
bool SimStore::generateRoot(const std::string &path, const SimSystemState &state, const std::string &stamp,
                            std::string *error) {
  const std::string root = path + ".d/root";
  const std::string next = root + "/.next", replaced = root + "/.replaced", stampFile = root + "/.state";
  removeTree(next);
  HostTreeWriter out;
  buildRoot(next, state, &out);
  out.dirs(root + "/etc/qov");
  out.dirs(root + "/var/log");
  if (state.host.etcVmware) out.dirs(root + "/etc/vmware");
  if (!out.error().empty()) {
    // The trees in use stay, with the stamp of the state they were built
    // from.
    removeTree(next);
    *error = out.error();
    return false;
  }
  removeTree(replaced);
  if (unlink(stampFile.c_str()) != 0 && errno != ENOENT) {
    *error = "cannot replace " + stampFile + ": " + std::strerror(errno);
    removeTree(next);
    return false;
  }
  for (const char *top : {"/proc", "/sys", "/dev"}) {
    const std::string built = next + top, inUse = root + top;
    if (renameat2(AT_FDCWD, built.c_str(), AT_FDCWD, inUse.c_str(), RENAME_EXCHANGE) == 0) continue;
    // Nothing in use yet (ENOENT), or a file system that cannot exchange:
    // then the tree is replaced the slow way.
    if (errno != ENOENT) removeTree(inUse);
    if (rename(built.c_str(), inUse.c_str()) != 0) {
      *error = "cannot replace " + inUse + ": " + std::strerror(errno);
      return false;
    }
  }
  if (!state.host.etcVmware) removeTree(root + "/etc/vmware");
  // What this leaves of the replaced trees goes with the next generation.
  rename(next.c_str(), replaced.c_str());
  if (!replaceFile(stampFile, stamp)) {
    *error = "cannot write " + stampFile + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void SimStore::buildRoot(const std::string &root, const SimSystemState &state, HostTreeWriter *out) {
  // Each of the three trees is built, empty where the state has nothing
  // for it, so that it takes the place of the one in use.
  out->dirs(root + "/proc");
  out->dirs(root + "/sys");
  out->dirs(root + "/dev/disks");
  const SimHost &h = state.host;
  out->file(root + "/proc/vmware/version",
            h.productName + " " + h.productVersion + " build-" + std::to_string(h.vmkernelBuild) +
                "\n");
  out->file(root + "/proc/version",
            !h.procVersion.empty() ? h.procVersion
                                   : h.osName + " version " + h.osRelease + " (build-" +
                                         std::to_string(h.vmkernelBuild) + ") #1 SMP\n");
  out->file(root + "/proc/meminfo", "MemTotal:       " + std::to_string(h.memTotalKb) + " kB\nMemFree:        " +
                                        std::to_string(h.memTotalKb / 2) + " kB\n");
  out->file(root + "/proc/cpuinfo", "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: " + h.cpuModel +
                                        "\n\nprocessor\t: 1\nmodel name\t: " + h.cpuModel + "\n");
  // The RAID driver's version, as the first controller's driver gives it.
  if (!state.controllers.empty())
    out->file(root + "/sys/bus/pci/drivers/velmaraz_sas/version", state.controllers[0].driverVersion + "\n");
  // The host's SCSI disks: their /proc/scsi/scsi lines, sd nodes and the
  // device files by identifier, which hold the disks' contents.
  std::string scsi = "Attached devices:\n";
  for (const HostDisk &d : hostDisks(state)) {
    char line[160];
    std::snprintf(line, sizeof line, "Host: scsi%d Channel: %02d Id: %02d Lun: %02d\n", d.host, d.channel,
                  d.target, d.lun);
    scsi += line;
    std::string vendor, model, rev;
    hostDiskInquiry(state, d, &vendor, &model, &rev);
    std::snprintf(line, sizeof line, "  Vendor: %-8.8s Model: %-16.16s Rev: %-4.4s\n", vendor.c_str(), model.c_str(),
                  rev.c_str());
    scsi += line;
    scsi += "  Type:   Direct-Access                    ANSI  SCSI revision: 05\n";
    const SimDisk &disk = hostDiskContents(state, d);
    out->disk(root + "/dev/sd" + d.sdName, disk, d.blocks, d.blockSize);
    if (d.virtualDrive || d.adapter) out->disk(root + "/dev/disks/" + d.uid, disk, d.blocks, d.blockSize);
    // The console's links by identifier name the sd node.
    out->dirs(root + "/dev/disk/by-id");
    // A second disk of the same identifier keeps the first one's link.
    out->link("../../sd" + d.sdName, root + "/dev/disk/by-id/scsi-" + d.uid);
  }
  qzGenerateRoot(root, state, &scsi, out);
  out->file(root + "/proc/scsi/scsi", scsi);
  // The message-passing driver: one text per SCSI host it drives, naming
  // the adapter's number, and the control nodes its adapters sit on.
  for (const SimAdapter &a : state.adapters) {
    const MpiPath &p = a.mpi.paths.front();
    uint32_t number = p.mgmt ? p.instance : p.iocNumber;
    for (const MpiPath &q : a.mpi.paths)
      if (q.mgmt) number = q.instance;
    out->file(root + "/proc/scsi/zolscsih/" + std::to_string(a.hostNo),
              "ioc" + std::to_string(number) + ": VORURI SAS host adapter " + a.mpi.label + ", driver " +
                  a.driverVersion + "\n");
    for (const MpiPath &q : a.mpi.paths)
      if (!q.mgmt) out->file(root + q.node, "");
  }
  bool families[3] = {false, false, false};
  for (const SimController &c : state.controllers) {
    // The driver's /proc directory has one entry per SCSI host it drives
    // (the native driver of management controllers is the hardware-RAID one).
    const QdxDriverFamilyNames &driver = kQdxDriverFamilies[c.path.mgmt ? 0 : c.path.family];
    out->file(root + driver.procDirectory + "/" + std::to_string(c.hostNo), "");
    if (c.path.mgmt) continue;
    const QdxDriverFamilyNames &f = kQdxDriverFamilies[c.path.family];
    families[c.path.family] = true;
    unsigned v = (static_cast<unsigned>(c.bus) << 16) | (static_cast<unsigned>(c.device) << 8) |
                 c.function;
    out->file(root + f.procDirectory + "/hba_map/" + std::to_string(c.hostNo) + "/bus_devfn",
              std::to_string(v) + "\n");
  }
  for (int i = 0; i < 3; ++i) {
    if (!families[i]) continue;
    const QdxDriverFamilyNames &f = kQdxDriverFamilies[i];
    out->dirs(root + f.sysfsPath);
    out->file(root + f.deviceNode, "");
  }
  if (families[0]) out->file(root + "/proc/bus/pci/drivers/velmraid_sas/support_poll_for_event", "1\n");
}

}  // namespace hwsim
