// Where the simulated system lives and how commands reach it: the state
// file named by QOV_SIM_STATE (or the per-user default), the lock that
// serialises processes, the atomic write-back, the generated root tree and
// the notification directories that make simulated device nodes readable.
#ifndef HWSIM_SIM_STORE_H
#define HWSIM_SIM_STORE_H

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <sys/types.h>

#include "SimModel.h"

namespace hwsim {

class SimStore {
 public:
  static SimStore &instance();

  // Runs fn on the current state while holding the process mutex and the
  // state file lock; fn returns true when it changed the state, which is
  // then written back atomically. False with *error when the state cannot
  // be read or written.
  bool run(const std::function<bool(SimSystemState &)> &fn, std::string *error);

  // Queues a notification of key (e.g. "family0", "mgmt2"); posted after
  // the state is written back. Only while run() executes.
  void queueNotify(const std::string &key);

  // Replaces the state by a fixture text (empty: the bundled default).
  bool reset(const std::string &fixtureText, std::string *error);

  std::string statePath() const;
  std::string runtimeDir() const;   // <state>.d
  std::string rootDir() const;      // generated /proc, /sys, /dev, /etc tree
  std::string notifyDir(const std::string &key) const;

 private:
  SimStore() = default;
  bool loadLocked(const std::string &path, std::string *error);
  bool saveLocked(const std::string &path, const SimSystemState &state, std::string *error);
  void generateRoot(const std::string &path);
  void post(const std::string &key);

  std::mutex mutex_;
  std::string loadedPath_;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  off_t size_ = 0;
  long long mtimeNs_ = -1;
  SimSystemState state_;
  bool inRun_ = false;
  std::vector<std::string> pending_;
};

// The bundled default system (JSON fixture text).
const char *defaultFixture();

}  // namespace hwsim

#endif
