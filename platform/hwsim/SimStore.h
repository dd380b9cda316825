// Where the simulated system lives and how commands reach it: the state
// file named by QOV_SIM_STATE (or the per-user default), the lock that
// serialises processes, the atomic write-back, the generated root tree,
// the journal and the notifications that make simulated device nodes
// readable.
//
// A process reads the state file once and keeps it; it reads it again only
// when the file changed (another process wrote it, or QOV_SIM_STATE names
// another file). A state that cannot be loaded is remembered the same way,
// so it is reported once and not parsed again for every request. Requests
// that only look (reads) take no lock. A request that may change the state
// runs on the kept state without the lock while that state is still the
// file's (one status call of the kept file); when it did change something
// it takes the lock and writes back only if nobody wrote meanwhile, and
// otherwise runs again on the newer state under the lock, so no change of
// another process is lost. Before it touches files beside the state (flash
// images) it takes the lock the same way (exclusive()). A request on a state
// that is not kept yet, or while the journal is on, holds the lock from
// before it looks until the state is written back. A run that changes
// nothing writes nothing: not the state, not the root tree.
#ifndef HWSIM_SIM_STORE_H
#define HWSIM_SIM_STORE_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

#include "platform/hwsim/SimModel.h"
#include "platform/hwsim/StoreLock.h"

namespace hwsim {

// The byte-wise FNV-1a of a text: equal texts give equal values in every
// process of every build.
uint64_t stateTextHash(std::string_view text);
// The stamp of a state text, kept with the tree generated from it.
uint64_t stateStamp(std::string_view text);

// Everything an open file holds from where it stands to its end; false
// (errno set) when a read fails.
[[nodiscard]] bool readAll(int fd, std::string *text, size_t sizeHint = 0);

// Opens the state file or a file beside it as open(2) does with `flags`
// (close-on-exec), but never through a symbolic link at its last component
// and never waiting on a pipe or a device: -1 with errno set when the open
// fails, ELOOP for a link, EINVAL for anything else that is not a regular
// file.
[[nodiscard]] int openBeside(const std::string &path, int flags, mode_t mode = 0);
// Makes the directory and those above it where missing; false (errno set)
// when one cannot be made or a name on the way is no directory.
[[nodiscard]] bool makeDirs(const std::string &dir);
// What a file of this mode is, for refusals: "a directory", "a named pipe" ...
const char *fileKind(mode_t mode);
// What is at `path` when openBeside() failed with `error` because it is
// no regular file ("a named pipe" ...); null when the open failed otherwise.
const char *nonRegularKind(const std::string &path, int error);

// Writes the files of a generated host tree, keeping the first failure:
// a tree that cannot be written whole is not to be used. After a failure
// nothing more is written.
class HostTreeWriter {
 public:
  // The directory and those above it, where missing.
  void dirs(const std::string &dir);
  // A file of that text, its directories made first.
  void file(const std::string &path, const std::string &text);
  // A disk's contents, as a file of the disk's size with holes for the
  // blocks never written.
  void disk(const std::string &path, const SimDisk &disk, uint64_t blocks, uint16_t blockSize);
  // A symbolic link; a link there already is kept.
  void link(const std::string &target, const std::string &path);
  // Empty while every write succeeded, else "cannot write PATH: REASON"
  // for the first one that failed.
  const std::string &error() const { return error_; }

 private:
  void failed(const std::string &path);
  std::string error_;
};

class SimStore {
 public:
  static SimStore &instance();

  // Runs fn on the current state while holding the process mutex and the
  // state file lock; fn returns true when it changed the state, which is
  // then written back atomically. False with *error when the state cannot
  // be read or written.
  [[nodiscard]] bool run(const std::function<bool(SimSystemState &)> &fn, std::string *error);

  // Runs fn on the current state for looking only (no file lock unless the
  // file must be read for the first time).
  [[nodiscard]] bool read(const std::function<void(const SimSystemState &)> &fn, std::string *error);

  // For a request in run() about to touch files beside the state: makes
  // sure it holds the file lock on the state it runs on. False when another
  // process wrote the state meanwhile: the request must stop at once and
  // change nothing; run() then runs it again on the newer state.
  bool exclusive();

  // Queues a notification of key (e.g. "family0", "mgmt2"); posted after
  // the state is written back. Only while run() executes.
  void queueNotify(const std::string &key);

  // For a request in run() that made a file beside the state (under
  // exclusive()) for the state to name: the file is removed again when
  // that state is not saved (the request failed or runs again).
  void created(const std::string &path);

  // Replaces the state by a fixture text (empty: the bundled default); a
  // text that does not load is refused as `source`'s.
  [[nodiscard]] bool reset(const std::string &fixtureText, const std::string &source, std::string *error);

  // The journal of received commands, oldest first, and its removal.
  [[nodiscard]] bool journal(nlohmann::json *entries, std::string *error);
  [[nodiscard]] bool clearJournal(std::string *error);

  // The version of the state this process holds: another number whenever
  // it loads or writes another state; 0 while it holds none or QOV_SIM_STATE
  // names another file. Looks at nothing but the process's memory (and the
  // environment).
  uint64_t keptVersion();
  // The same; when it is not 0, visit(context, version, state) runs on the
  // state of that version under the store's mutex, so that what it finds
  // belongs to that version (it must not call back into the store).
  using KeptVisit = void (*)(void *context, uint64_t version, const SimSystemState &state);
  uint64_t keptVersion(KeptVisit visit, void *context);

  std::string statePath() const;
  std::string runtimeDir() const;   // <state>.d
  std::string rootDir() const;      // generated /proc, /sys, /dev, /etc tree
  // The directory whose new entries also signal a notification of key,
  // made when missing; false (errno set) when it cannot be made.
  [[nodiscard]] bool notifyDir(const std::string &key, std::string *dir) const;
  // A descriptor that becomes readable with each notification of key.
  [[nodiscard]] int listen(const std::string &key, bool closeOnExec) const;

 private:
  // What identifies one version of the state file.
  struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    long long ctimeNs = 0;
    bool operator==(const FileId &) const = default;
  };
  static FileId idOf(const struct stat &st);

  SimStore() = default;
  [[nodiscard]] bool lockFile(const std::string &path, std::string *error);
  void unlockFile();
  // Brings the kept state in line with the file; `locked`: the caller
  // holds the file lock.
  [[nodiscard]] bool current(const std::string &path, bool locked, std::string *error);
  // The kept version is still the file's: it keeps its name and nobody
  // wrote it in place (one fstat, no walk of the path).
  bool keptIsCurrent() const;
  // QOV_SIM_STATE (or the default) still names the kept state's file.
  bool keptPathNamed() const;
  // Runs fn once on the kept state; the journal entries it made are taken
  // out of the state into *entries.
  [[nodiscard]] bool runOnce(const std::function<bool(SimSystemState &)> &fn, std::vector<nlohmann::json> *entries);
  [[nodiscard]] bool createDefault(const std::string &path, std::string *error);
  // Keeps fd (the file of the kept version) open in place of the last.
  void keepFile(int fd);
  [[nodiscard]] bool saveLocked(const std::string &path, const SimSystemState &state, std::string *error);
  // The generated tree brought in line with the kept state where its
  // stamp is another's; false with *error when it cannot be written whole.
  [[nodiscard]] bool syncRoot(const std::string &path, bool locked, std::string *error);
  // The tree of the state built and put in place of the one in use, with
  // `stamp` (the state's) beside it; false with *error when it cannot be
  // written whole (the tree in use stays, without a stamp where it was
  // replaced in part, so that the next run builds it again).
  [[nodiscard]] bool generateRoot(const std::string &path, const SimSystemState &state, const std::string &stamp,
                                  std::string *error);
  // The /proc, /sys and /dev trees of the state under root.
  void buildRoot(const std::string &root, const SimSystemState &state, HostTreeWriter *out);
  void appendJournal(const std::string &path, const std::vector<nlohmann::json> &entries);
  void post(const std::string &key);
  void newVersion();

  StoreLock mutex_;
  // The kept state: of which file and which version, and whether it loaded.
  std::string loadedPath_;
  bool known_ = false;       // fileId_ and hash_ describe a version read
  bool loaded_ = false;      // state_ holds that version
  FileId fileId_;
  uint64_t hash_ = 0;
  std::string loadError_;    // why that version could not be loaded
  int keptFd_ = -1;          // the file that version was read from
  SimSystemState state_;
  uint64_t version_ = 0;     // of state_; see keptVersion()
  // The lock file, kept open while the path stays the same.
  std::string lockPath_;
  int lockFd_ = -1;
  pid_t lockOwner_ = 0;      // the process that opened it
  bool inRun_ = false;
  bool held_ = false;        // run() holds the file lock
  bool lost_ = false;        // the request ran on a state written over meanwhile
  std::vector<std::string> pending_;
  std::vector<std::string> created_;  // files beside the state this request made
  void removeCreated();
};

// The bundled default system (JSON fixture text).
const char *defaultFixture();

// Each step that makes, renames or removes a file of the simulated system
// passes here. For the tests of what a killed process leaves behind,
// QOV_SIM_KILL_AT_STEP=N kills the process (SIGKILL) at its Nth step.
void simKillPoint();

}  // namespace hwsim

#endif
