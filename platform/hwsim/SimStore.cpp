#include "SimStore.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DiskImage.h"
#include "HostDisks.h"
#include "RaidFirmware.h"
#include "qdx/QdxDriverIoctl.h"

namespace hwsim {
namespace {

std::string dirName(const std::string &path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool makeDirs(const std::string &dir) {
  if (dir.empty()) return true;
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (!makeDirs(dirName(dir))) return false;
  return mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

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

bool writeAll(int fd, const std::string &text) {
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

bool writeFile(const std::string &path, const std::string &text) {
  makeDirs(dirName(path));
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = writeAll(fd, text);
  return close(fd) == 0 && ok;
}

bool readFile(const std::string &path, std::string *text) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  text->clear();
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      return n == 0;
    }
    text->append(buf, static_cast<size_t>(n));
  }
}

// Holds the lock file of a state path for the life of the object.
class FileLock {
 public:
  explicit FileLock(const std::string &path) {
    fd_ = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0) {
      while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_);  // releases the lock
  }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace

SimStore &SimStore::instance() {
  static SimStore *store = new SimStore;  // lives until the process ends
  return *store;
}

std::string SimStore::statePath() const {
  const char *env = std::getenv("QOV_SIM_STATE");
  if (env && *env) return env;
  std::string base;
  if (const char *xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char *home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.local/state";
  } else {
    base = "/tmp/qov-sim-" + std::to_string(getuid());
  }
  return base + "/qov-sim/system.json";
}

std::string SimStore::runtimeDir() const { return statePath() + ".d"; }
std::string SimStore::rootDir() const { return runtimeDir() + "/root"; }

std::string SimStore::notifyDir(const std::string &key) const {
  std::string dir = runtimeDir() + "/notify/" + key;
  makeDirs(dir);
  return dir;
}

void SimStore::queueNotify(const std::string &key) {
  if (inRun_) pending_.push_back(key);
}

void SimStore::post(const std::string &key) {
  static std::atomic<unsigned> counter{0};
  std::string file = notifyDir(key) + "/" + std::to_string(getpid()) + "-" +
                     std::to_string(counter.fetch_add(1));
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) {
    close(fd);
    unlink(file.c_str());
  }
}

bool SimStore::saveLocked(const std::string &path, const SimSystemState &state,
                          std::string *error) {
  nlohmann::json doc;
  stateToJson(state, &doc);
  std::string text = doc.dump(1) + "\n";
  std::string tmp = path + ".tmp." + std::to_string(getpid());
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || !writeAll(fd, text) || fsync(fd) != 0) {
    *error = "cannot write " + tmp + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    unlink(tmp.c_str());
    return false;
  }
  close(fd);
  // Test hook: a run killed between writing and renaming must leave the
  // previous state in place.
  if (const char *crash = std::getenv("QOV_SIM_CRASH_POINT"); crash && !std::strcmp(crash, "before-rename"))
    std::raise(SIGKILL);
  if (rename(tmp.c_str(), path.c_str()) != 0) {
    *error = "cannot replace " + path + ": " + std::strerror(errno);
    unlink(tmp.c_str());
    return false;
  }
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    size_ = st.st_size;
    mtimeNs_ = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  }
  return true;
}

bool SimStore::loadLocked(const std::string &path, std::string *error) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      *error = "cannot read " + path + ": " + std::strerror(errno);
      return false;
    }
    // First use: the state starts as the bundled default system.
    nlohmann::json doc = nlohmann::json::parse(defaultFixture(), nullptr, false);
    SimSystemState fresh;
    if (doc.is_discarded() || !stateFromJson(doc, &fresh, error)) {
      *error = "bundled default system: " + *error;
      return false;
    }
    if (!saveLocked(path, fresh, error)) return false;
    fwNormalize(fresh);
    state_ = std::move(fresh);
    loadedPath_ = path;
    generateRoot(path);
    return true;
  }
  long long mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  if (loadedPath_ == path && st.st_dev == dev_ && st.st_ino == ino_ && st.st_size == size_ &&
      mtime == mtimeNs_)
    return true;
  std::string text;
  if (!readFile(path, &text)) {
    *error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    *error = path + " is not valid JSON";
    return false;
  }
  SimSystemState s;
  if (!stateFromJson(doc, &s, error)) {
    *error = path + ": " + *error;
    return false;
  }
  fwNormalize(s);
  state_ = std::move(s);
  loadedPath_ = path;
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  size_ = st.st_size;
  mtimeNs_ = mtime;
  generateRoot(path);
  return true;
}

bool SimStore::run(const std::function<bool(SimSystemState &)> &fn, std::string *error) {
  std::vector<std::string> posts;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    std::string path = statePath();
    if (!makeDirs(dirName(path))) {
      *error = "cannot create the directory of " + path;
      return false;
    }
    FileLock lock(path);
    if (!lock.ok()) {
      *error = "cannot lock " + path + ".lock: " + std::strerror(errno);
      return false;
    }
    if (!loadLocked(path, error)) return false;
    inRun_ = true;
    pending_.clear();
    // Background operations catch up with the clock before anything looks.
    bool changed = fwCatchUp(state_);
    changed = fn(state_) || changed;
    inRun_ = false;
    if (changed) {
      if (!saveLocked(path, state_, error)) {
        loadedPath_.clear();  // reread what is on disk next time
        return false;
      }
      generateRoot(path);
    }
    posts.swap(pending_);
  }
  for (const std::string &key : posts) post(key);
  return true;
}

bool SimStore::reset(const std::string &fixtureText, std::string *error) {
  std::string text = fixtureText.empty() ? defaultFixture() : fixtureText;
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  SimSystemState s;
  if (doc.is_discarded()) {
    *error = "the fixture is not valid JSON";
    return false;
  }
  if (!stateFromJson(doc, &s, error)) return false;
  std::lock_guard<std::mutex> guard(mutex_);
  std::string path = statePath();
  if (!makeDirs(dirName(path))) {
    *error = "cannot create the directory of " + path;
    return false;
  }
  FileLock lock(path);
  if (!saveLocked(path, s, error)) return false;
  fwNormalize(s);
  state_ = std::move(s);
  loadedPath_ = path;
  generateRoot(path);
  return true;
}

void SimStore::generateRoot(const std::string &path) {
  std::string root = path + ".d/root";
  removeTree(root + "/proc");
  removeTree(root + "/sys");
  removeTree(root + "/dev");
  makeDirs(root + "/etc/qov");
  makeDirs(root + "/dev/disks");
  const SimHost &h = state_.host;
  writeFile(root + "/proc/vmware/version",
            h.productName + " " + h.productVersion + " build-" + std::to_string(h.vmkernelBuild) +
                "\n");
  writeFile(root + "/proc/version",
            !h.procVersion.empty() ? h.procVersion
                                   : h.osName + " version " + h.osRelease + " (build-" +
                                         std::to_string(h.vmkernelBuild) + ") #1 SMP\n");
  // The RAID driver's version, as the first controller's driver gives it.
  if (!state_.controllers.empty())
    writeFile(root + "/sys/bus/pci/drivers/velmaraz_sas/version", state_.controllers[0].driverVersion + "\n");
  // The host's SCSI disks: their /proc/scsi/scsi lines, sd nodes and the
  // device files by identifier, which hold the disks' contents.
  std::string scsi = "Attached devices:\n";
  for (const HostDisk &d : hostDisks(state_)) {
    char line[160];
    std::snprintf(line, sizeof line, "Host: scsi%d Channel: %02d Id: %02d Lun: %02d\n", d.host, d.channel,
                  d.target, d.lun);
    scsi += line;
    const SimController &c = state_.controllers[d.controller];
    std::string vendor = "QOV", model = "Virtual Disk", rev = "5.10";
    if (!d.virtualDrive) {
      const SimDrive &drv = c.drives[d.index];
      vendor = drv.interface == 3 ? "ATA" : drv.vendor;
      model = drv.product;
      rev = drv.revision;
    }
    std::snprintf(line, sizeof line, "  Vendor: %-8.8s Model: %-16.16s Rev: %-4.4s\n", vendor.c_str(), model.c_str(),
                  rev.c_str());
    scsi += line;
    scsi += "  Type:   Direct-Access                    ANSI  SCSI revision: 05\n";
    const SimDisk &disk = hostDiskContents(state_, d);
    writeDiskFile(root + "/dev/sd" + d.sdName, disk, d.blocks, d.blockSize);
    if (d.virtualDrive) writeDiskFile(root + "/dev/disks/" + d.uid, disk, d.blocks, d.blockSize);
  }
  writeFile(root + "/proc/scsi/scsi", scsi);
  bool families[3] = {false, false, false};
  for (const SimController &c : state_.controllers) {
    // The driver's /proc directory has one entry per SCSI host it drives
    // (the native driver of management controllers is the hardware-RAID one).
    const QdxDriverFamilyNames &driver = kQdxDriverFamilies[c.path.mgmt ? 0 : c.path.family];
    writeFile(root + driver.procDirectory + "/" + std::to_string(c.hostNo), "");
    if (c.path.mgmt) continue;
    const QdxDriverFamilyNames &f = kQdxDriverFamilies[c.path.family];
    families[c.path.family] = true;
    unsigned v = (static_cast<unsigned>(c.bus) << 16) | (static_cast<unsigned>(c.device) << 8) |
                 c.function;
    writeFile(root + f.procDirectory + "/hba_map/" + std::to_string(c.hostNo) + "/bus_devfn",
              std::to_string(v) + "\n");
  }
  for (int i = 0; i < 3; ++i) {
    if (!families[i]) continue;
    const QdxDriverFamilyNames &f = kQdxDriverFamilies[i];
    makeDirs(root + f.sysfsPath);
    writeFile(root + f.deviceNode, "");
  }
  if (families[0]) writeFile(root + "/proc/bus/pci/drivers/velmraid_sas/support_poll_for_event", "1\n");
}

}  // namespace hwsim
