#include "hba/ir/IrTestSupport.h"
#include "hwsim/Json.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <atomic>
#include <mutex>
#include <thread>


#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "hba/ir/IrLibEntry.h"
#include "hwsim/SimControl.h"

namespace irtest {

namespace {

Seen gSeen;
// The library's own threads log and send beside the case's thread.
std::mutex gSeenMutex;
std::thread::id gCaseThread;
// The enclosure monitor's ticks (3000 ms, from a thread other than the
// case's own) wait for permits: a case sees no scan unless it asks for one.
std::atomic<uint64_t> gMonitorPermits{0};
std::atomic<uint64_t> gMonitorSleeps{0};

bool wakeRaised(int wakeFd) {
  pollfd entry{wakeFd, POLLIN, 0};
  return wakeFd >= 0 && poll(&entry, 1, 0) > 0;
}

// The case's thread records its waits and goes on at once (yielding, so
// that a wait for another thread's work lets that work run); the library's
// other threads are not recorded and pause for a millisecond, so that none
// of them spins while the case runs. A pause of the library's own threads
// also ends once its wake descriptor is readable (a stop request).
void recPause(uint32_t ms, int wakeFd) {
  if (std::this_thread::get_id() != gCaseThread) {
    if (ms == 3000) {
      ++gMonitorSleeps;
      for (;;) {
        uint64_t p = gMonitorPermits.load();
        if (p > 0 && gMonitorPermits.compare_exchange_weak(p, p - 1)) return;
        if (wakeRaised(wakeFd)) return;
        usleep(200);
      }
    }
    if (ms) usleep(1000);
    return;
  }
  size_t count;
  {
    std::lock_guard<std::mutex> lock(gSeenMutex);
    gSeen.waits.push_back(ms);
    count = gSeen.waits.size();
  }
  if (gSeen.onWait) gSeen.onWait(count);
  std::this_thread::yield();
}
void recSleep(uint32_t ms) { recPause(ms, -1); }
void recSyslog(int, const char *text) {
  std::lock_guard<std::mutex> lock(gSeenMutex);
  gSeen.log.emplace_back(text);
}
int recInvoke(vmk_MgmtUserHandle h, uint64_t id, void *param) {
  if (id == MSGZOL_COMMAND && param) {
    msgzol_ioctl_command c;
    std::memcpy(&c, param, sizeof c);
    std::lock_guard<std::mutex> lock(gSeenMutex);
    gSeen.commands.push_back(c);
  }
  return ir::kIrRealOsPort.mgmtInvoke(h, id, param);
}
std::string redirect(const char *path) {
  std::string p = path;
  const std::string var = "/var/log/";
  if (!gSeen.varLogDir.empty() && p.compare(0, var.size(), var) == 0) return gSeen.varLogDir + "/" + p.substr(var.size());
  return p;
}
int recStat(const char *path, struct stat *st) { return ir::kIrRealOsPort.stat(redirect(path).c_str(), st); }
FILE *recFopen(const char *path, const char *mode) { return ir::kIrRealOsPort.fopen(redirect(path).c_str(), mode); }
int recUname(struct utsname *u) {
  if (gSeen.failUname) {
    errno = EFAULT;
    return -1;
  }
  return ir::kIrRealOsPort.uname(u);
}

int recInCos(int *inCos) { return gSeen.failInCos ? -1 : ir::kIrRealOsPort.inCOS(inCos); }

ir::IR_OS_PORT gPort;

}  // namespace

Seen &seen() { return gSeen; }

bool monitorScans(int scans) {
  auto waitFor = [](uint64_t sleeps) {
    for (int i = 0; i < 20000; ++i) {
      if (gMonitorSleeps.load() >= sleeps) return true;
      usleep(500);
    }
    return false;
  };
  if (!waitFor(1)) return false;
  for (int k = 0; k < scans; ++k) {
    const uint64_t at = gMonitorSleeps.load();
    const uint64_t scanPass = (at / 101 + 1) * 101;
    gMonitorPermits += scanPass - at;
    if (!waitFor(scanPass)) return false;
  }
  return true;
}

void recordOs() {
  gPort = ir::kIrRealOsPort;
  gPort.sleepMs = recSleep;
  gPort.pauseMs = recPause;
  gPort.syslog = recSyslog;
  gPort.mgmtInvoke = recInvoke;
  gPort.stat = recStat;
  gPort.fopen = recFopen;
  gPort.uname = recUname;
  gPort.inCOS = recInCos;
  ir::IrSetOsPort(&gPort);
}

Cmd::Cmd(uint8_t type, uint8_t cmd, uint32_t ctrlId, size_t size) : data(size) {
  rec.cmdType = type;
  rec.cmd = cmd;
  rec.ctrlId = ctrlId;
  rec.dataSize = static_cast<uint32_t>(size);
  rec.pData = size ? data.data() : nullptr;
}

int Cmd::send() { return ProcessLibCommandIR3(&rec); }

void clearLog() {
  std::lock_guard<std::mutex> lock(gSeenMutex);
  gSeen.log.clear();
}

size_t logCount(const std::string &text) {
  std::lock_guard<std::mutex> lock(gSeenMutex);
  size_t n = 0;
  for (const std::string &l : gSeen.log)
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

bool logged(const std::string &exact) {
  std::lock_guard<std::mutex> lock(gSeenMutex);
  for (const std::string &l : gSeen.log)
    if (l == exact) return true;
  return false;
}

void IrLibTest::SetUp() {
  SimTest::SetUp();
  char buf[4096];
  ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
  oldCwd_ = buf;
  cwd_ = dir_ + "/cwd";
  ASSERT_EQ(mkdir(cwd_.c_str(), 0755), 0);
  ASSERT_EQ(chdir(cwd_.c_str()), 0);
}

void IrLibTest::TearDown() {
  ASSERT_EQ(chdir(oldCwd_.c_str()), 0);
  SimTest::TearDown();
}

void IrLibTest::fresh(const std::function<void()> &body) {
  std::fflush(stdout);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    gSeen = Seen{};
    gCaseThread = std::this_thread::get_id();
    gMonitorPermits = 0;
    gMonitorSleeps = 0;
    recordOs();
    // The child must never return into the test runner.
    try {
      body();
    } catch (const std::exception &e) {
      ADD_FAILURE() << "exception: " << e.what();
    } catch (...) {
      ADD_FAILURE() << "exception";
    }
    std::fflush(stdout);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child reported failures (above)";
}

AB_CTRL_LIST_S IrLibTest::init(int *status) {
  Cmd c(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_INIT_LIB, 0, sizeof(AB_CTRL_LIST_S));
  int rc = c.send();
  if (status)
    *status = rc;
  else
    EXPECT_EQ(rc, 0);
  return c.as<AB_CTRL_LIST_S>();
}

void IrLibTest::useFixture(const nlohmann::json &fixture) { resetTo(fixture.dump()); }

nlohmann::json IrLibTest::journal() {
  nlohmann::json j;
  std::string error;
  EXPECT_TRUE(hwsim::control::journal(&j, &error)) << error;
  return j;
}

void IrLibTest::journalOn() {
  std::string error;
  ASSERT_TRUE(hwsim::control::setJournal(true, &error)) << error;
}

void IrLibTest::hook(const nlohmann::json &h) {
  std::string error;
  ASSERT_TRUE(hwsim::control::addStatusHook(h, &error)) << error;
}

void IrLibTest::hookOnce(const nlohmann::json &h) {
  nlohmann::json once = h;
  once["count"] = 1;
  hook(once);
}

void IrLibTest::writeCwdFile(const std::string &name, const std::string &text, int mode) {
  std::string path = cwd_ + "/" + name;
  {
    std::ofstream f(path);
    f << text;
  }
  ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
}

nlohmann::json defaultFixture() { return nlohmann::json::parse(hwsim::control::defaultFixtureText()); }

}  // namespace irtest
