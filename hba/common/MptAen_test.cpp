// The shared delivery thread body on a library of stand-ins: what a
// failed read of the driver's events or of the firmware log gives the
// callback in the IT library's way and in the IR library's; what a driver
// signal counts as new for each registration. And how a stop
// reaches the watching threads (event poll, enclosure monitor): at once
// while they wait, after their work while they work.
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "hba/common/HbaOs.h"
#include "hba/common/MptAen.h"
#include "hba/common/MptEnclMonitor.h"
#include "hba/it/ItEvents.h"
#include "hba/it/ItMpi.h"

namespace {

std::vector<AB_EVENT_DETAIL_S> gCalls;
std::vector<const char *> gReads;
uint32_t gDriverStatus = 0, gLogStatus = 0;

int collect(AB_EVENT_DETAIL_S *ed) {
  gCalls.push_back(*ed);
  return 7;
}

hba::CAenRegistration gTable{nullptr};
hba::AB_LIB_EVENT_QUEUE_S gQueues[AB_MAX_CONTROLLERS];
uint32_t gSeq[AB_MAX_CONTROLLERS];
pthread_mutex_t gMutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
std::atomic<uint32_t> gClears[AB_MAX_CONTROLLERS];
uint16_t gMaxEvents = 4;
pthread_t *gPoll = nullptr, *gMonitor = nullptr;
volatile uint32_t gQuit = 0;
volatile uint8_t gExit = 0;
int gFd = -1;
hba::WatchGate gGate;

uint32_t position(uint32_t ctrlId) { return ctrlId & 0xFF; }
bool initialised() { return true; }
uint32_t query(uint32_t, uint16_t *, uint32_t *) { return 0; }
uint32_t enable(uint32_t, const uint32_t *) { return 0; }
uint32_t driverEvents(uint32_t, void *, uint32_t) {
  gReads.push_back("driver");
  return gDriverStatus;
}
uint32_t firmwareLog(uint32_t, void **, uint32_t *length) {
  gReads.push_back("log");
  *length = 0;  // an empty log
  return gLogStatus;
}
uint32_t map(uint32_t, const hba::EventQueue &, uint32_t, uint32_t, uint16_t, VZ_EVT_DETAIL *, uint16_t *n) {
  *n = 0;
  return 0;
}
uint32_t seqInfo(uint32_t, QdxEventLogInfo *) { return 0; }
void noSleep(uint32_t) {}

hba::AenLib makeLib(bool itWays) {
  return hba::AenLib{it::ItEventLogLib, &gTable, gQueues, gSeq,    &gMutex,  gClears, &gMaxEvents,
                     position,          initialised, query, enable, driverEvents, firmwareLog, map,
                     map,               seqInfo,     nullptr, &gPoll, &gMonitor, &gQuit, &gExit,
                     &gFd,              &gGate,      noSleep,     itWays, nullptr};
}

TEST(MptAenDelivery, AFailedReadReachesAnItCallbackOnce) {
  struct Case {
    const char *name;
    bool it;
    uint32_t driver, log;
    std::vector<uint16_t> statuses;  // of the callbacks, in order
  };
  const Case cases[] = {
      {"IT, driver read fails", true, 0x8003, 0, {0x8003}},
      {"IT, log read fails", true, 0, 0x4022, {0x4022}},
      {"IT, both fail", true, 0x8003, 0x4022, {0x8003, 0x4022}},
      {"IT, an empty log", true, 0, 0, {}},
      {"IR, driver read fails", false, 0x8003, 0x4022, {}},
  };
  for (const Case &k : cases) {
    const hba::AenLib lib = makeLib(k.it);
    gCalls.clear();
    gReads.clear();
    gDriverStatus = k.driver;
    gLogStatus = k.log;
    hba::CAenProcessor proc;
    proc.lib = &lib;
    ASSERT_EQ(pthread_mutex_init(&proc.m_mutex, nullptr), 0);
    proc.regId = 5;
    proc.threadRunning = 1;
    proc.m_regAenInput.count = 1;
    proc.m_regAenInput.regAenInfo[0] = {0x05000003, 0x0000FFFF, 0};
    proc.m_regAenInput.pFunc = collect;
    hba::GetEventsCallback(&proc);
    EXPECT_EQ(proc.threadRunning, 0u) << k.name;
    EXPECT_EQ(gReads, (std::vector<const char *>{"driver", "log"})) << k.name << ": the log is read after a failure";
    std::vector<uint16_t> statuses;
    for (const AB_EVENT_DETAIL_S &c : gCalls) {
      statuses.push_back(c.status);
      EXPECT_EQ(c.ctrlId, 0x05000003u) << k.name;
      EXPECT_EQ(c.regId, 5u) << k.name;
    }
    EXPECT_EQ(statuses, k.statuses) << k.name;
    pthread_mutex_destroy(&proc.m_mutex);
  }
}

// A registration's mutex that cannot be taken (here: one that reports a
// second take by its holder as a failure, held by this thread): the pass
// ends with the thread no longer marked running, and nothing releases a
// mutex the thread never had.
TEST(MptAenDelivery, AMutexThatCannotBeTakenEndsThePassUnmarkedAndUntouched) {
  const hba::AenLib lib = makeLib(true);
  gCalls.clear();
  gReads.clear();
  gDriverStatus = 0;
  gLogStatus = 0;
  hba::CAenProcessor proc;
  proc.lib = &lib;
  pthread_mutexattr_t attr;
  ASSERT_EQ(pthread_mutexattr_init(&attr), 0);
  ASSERT_EQ(pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK), 0);
  ASSERT_EQ(pthread_mutex_init(&proc.m_mutex, &attr), 0);
  pthread_mutexattr_destroy(&attr);
  ASSERT_EQ(pthread_mutex_lock(&proc.m_mutex), 0);
  proc.regId = 5;
  proc.threadRunning = 1;
  proc.m_regAenInput.count = 1;
  proc.m_regAenInput.regAenInfo[0] = {0x05000003, 0x0000FFFF, 0};
  proc.m_regAenInput.pFunc = collect;
  hba::GetEventsCallback(&proc);
  EXPECT_EQ(proc.threadRunning, 0u);
  EXPECT_TRUE(gCalls.empty());
  // Still this thread's: 0 from the release.
  EXPECT_EQ(pthread_mutex_unlock(&proc.m_mutex), 0);
  pthread_mutex_destroy(&proc.m_mutex);
}

// ---- counting news at a driver signal ----

// The driver's queue holds events numbered `gDriverSeqs` (discovery events,
// 200 bytes each: type, then number).
std::vector<uint32_t> gDriverSeqs;
uint32_t numberedEvents(uint32_t, void *buffer, uint32_t length) {
  auto *out = static_cast<uint8_t *>(buffer);
  for (size_t i = 0; i < gDriverSeqs.size() && (i + 1) * hba::kMptDriverEventSize <= length; ++i) {
    const uint32_t type = 0x16;
    std::memcpy(out + i * hba::kMptDriverEventSize, &type, 4);
    std::memcpy(out + i * hba::kMptDriverEventSize + 4, &gDriverSeqs[i], 4);
  }
  return 0;
}
// One record per event from `start`, carrying the event's number.
uint32_t mapNumbered(uint32_t, const hba::EventQueue &q, uint32_t, uint32_t start, uint16_t room, VZ_EVT_DETAIL *out,
                     uint16_t *n) {
  *n = 0;
  for (int i = 0; i < q.count() && *n < room; ++i)
    if (q.seq(i) >= start) {
      std::memset(&out[*n], 0, sizeof out[*n]);
      out[(*n)++].seqNum = q.seq(i);
    }
  return 0;
}
bool anyCtrl(uint32_t) { return true; }
void noRefresh(uint32_t) {}
const hba::EventLogLib &standInEvents() {
  static const hba::EventLogLib lib{it::ItConfigOps, anyCtrl, noRefresh, it::MapFirmwareLog, nullptr, true};
  return lib;
}

// Two registrations of one controller whose delivery threads are both in
// a pass: one has already handed out every event, the other read the
// driver's queue before its newest event came. The signal of that event
// counts it for the registration that has not seen it, whichever comes
// first in the table, and its next pass hands it out once, in order. A
// registration without driver news has the firmware log read: when that
// read fails, what was counted before still reaches its registration.
TEST(MptAenSignal, EachRegistrationCountsNewsFromItsOwnPosition) {
  struct Case {
    const char *name;
    uint32_t positions[2];  // of the registrations, in table order
    uint32_t log;           // status of the firmware-log read at the signal
    uint32_t news[2];
    std::vector<uint32_t> delivered[2];
  };
  const Case cases[] = {
      {"the one ahead first", {4, 3}, 0, {0, 1}, {{}, {3}}},
      {"the one behind first", {3, 4}, 0, {1, 0}, {{3}, {}}},
      {"two behind", {4, 2}, 0, {0, 2}, {{}, {2, 3}}},
      {"the log read fails after a count", {2, 4}, 0x4022, {2, 0}, {{2, 3}, {}}},
  };
  hba::AenLib lib = makeLib(true);
  lib.events = standInEvents;
  lib.driverEvents = numberedEvents;
  lib.mapDriver = mapNumbered;
  hba::CAenRegistration table{};
  ASSERT_EQ(pthread_mutex_init(&table.m_mutex, nullptr), 0);
  table.mutexCreated = true;
  lib.table = &table;
  gDriverSeqs = {1, 2, 3};
  gDriverStatus = 0;
  for (const Case &k : cases) {
    hba::CAenProcessor procs[2];
    table.m_count = 2;
    for (uint32_t r = 0; r < 2; ++r) {
      hba::CAenProcessor &p = procs[r];
      p.lib = &lib;
      ASSERT_EQ(pthread_mutex_init(&p.m_mutex, nullptr), 0);
      p.regId = r;
      p.threadRunning = 1;  // in a pass: the signal starts no thread
      p.m_regAenInput.count = 1;
      p.m_regAenInput.regAenInfo[0] = {0x05000003, 0x0000FFFF, 0};
      p.m_regAenInput.pFunc = collect;
      p.m_drvEvtSeqNum[0] = k.positions[r];
      table.m_proc[r] = &p;
    }
    gLogStatus = k.log;
    hba::RetrieveNewAens(lib);
    gLogStatus = 0;
    for (uint32_t r = 0; r < 2; ++r) {
      EXPECT_EQ(procs[r].m_newEventFound, k.news[r]) << k.name << ", registration " << r;
      gCalls.clear();
      hba::GetEventsCallback(&procs[r]);
      std::vector<uint32_t> seqs;
      for (const AB_EVENT_DETAIL_S &c : gCalls) {
        EXPECT_EQ(c.regId, r) << k.name;
        seqs.push_back(reinterpret_cast<const VZ_EVT_DETAIL *>(c.evtDetail)->seqNum);
      }
      EXPECT_EQ(seqs, k.delivered[r]) << k.name << ", registration " << r;
      EXPECT_EQ(procs[r].m_drvEvtSeqNum[0], 4u) << k.name << ", registration " << r;
      EXPECT_EQ(procs[r].threadRunning, 0u) << k.name << ", registration " << r;
      pthread_mutex_destroy(&procs[r].m_mutex);
    }
  }
  table.m_count = 0;
  for (hba::CAenProcessor *&p : table.m_proc) p = nullptr;
  pthread_mutex_destroy(&table.m_mutex);
}

// ---- stopping the watching threads ----

// The threads of this process other than the caller: the system call each
// is blocked in (-1 while it runs).
std::vector<long> otherTasksCalls() {
  std::vector<long> calls;
  const long self = syscall(SYS_gettid);
  DIR *dir = opendir("/proc/self/task");
  if (!dir) return calls;
  while (dirent *e = readdir(dir)) {
    if (e->d_name[0] == '.' || std::stol(e->d_name) == self) continue;
    std::ifstream in(std::string("/proc/self/task/") + e->d_name + "/syscall");
    std::string first;
    if (!(in >> first)) continue;  // ended meanwhile
    calls.push_back(first == "running" ? -1 : std::stol(first));
  }
  closedir(dir);
  return calls;
}

size_t taskCount() { return otherTasksCalls().size() + 1; }

bool waitFor(const std::function<bool()> &done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    usleep(200);
  }
  return true;
}

// Pauses go to the real seam (3000 ms unless woken) or, for a case that
// needs the monitor's 101st pass, return at once.
std::atomic<bool> gFastPauses{false};
void testPause(uint32_t ms, int wakeFd) {
  if (!gFastPauses) hba::kRealOsPort.pauseMs(ms, wakeFd);
}

// The monitor's controller count holds a scan until the case lets it go.
std::atomic<int> gCounts{0};
std::atomic<bool> gHoldScan{false};
uint32_t heldCount() {
  ++gCounts;
  while (gHoldScan) usleep(200);
  return 0;
}

hba::AenLib gLib = makeLib(true);
const hba::AenLib &standInAen() { return gLib; }
const hba::EnclMonitorLib kMonitor{standInAen, nullptr, nullptr, heldCount, nullptr, nullptr, nullptr, nullptr, nullptr};

template <typename T>
T underGate(T hba::WatchGate::*field) {
  pthread_mutex_lock(&gGate.mutex);
  T v = gGate.*field;
  pthread_mutex_unlock(&gGate.mutex);
  return v;
}

class MptWatchThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = hba::kRealOsPort;
    port_.pauseMs = testPause;
    // Not run in the host's console OS; no simulated host is asked.
    port_.inCOS = [](int *inCos) {
      *inCos = 0;
      return 0;
    };
    hba::SetOsPort(&port_);
    gLib = makeLib(true);
    gQuit = 0;
    gExit = 0;
    gFd = -1;  // a driver node that never signals
    gFastPauses = false;
    gCounts = 0;
    gHoldScan = false;
    base_ = taskCount();
  }
  void TearDown() override {
    if (gFd >= 0) close(gFd);
    gFd = -1;
    // Joins what the case stopped, unless a thread was seen not to end.
    if (waitFor([&] { return taskCount() == base_; }, 2000)) hba::PrepareWatchThread(gLib);
    EXPECT_EQ(taskCount(), base_);
    hba::SetOsPort(nullptr);
  }
  hba::HBA_OS_PORT port_;
  size_t base_ = 0;
};

TEST_F(MptWatchThreads, WaitingThreadsAreStoppedAtOnceAndEndPromptly) {
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(hba::RegisterMonitorSignal(gLib), 0u) << round;
    ASSERT_EQ(hba::SetupEnclosureFaultMonitor(kMonitor), 0u) << round;
    EXPECT_EQ(underGate(&hba::WatchGate::parkedCount), 0u) << round << ": the start joined the stopped threads";
    // Both wait: the event poll in poll(), the monitor in its pause.
    ASSERT_TRUE(waitFor(
        [] {
          std::multiset<long> calls;
          for (long c : otherTasksCalls()) calls.insert(c);
          return calls == std::multiset<long>{SYS_poll, SYS_ppoll};
        },
        5000))
        << round;
    const auto start = std::chrono::steady_clock::now();
    hba::CleanupAenHandler(gLib);
    EXPECT_EQ(gPoll, nullptr);
    EXPECT_EQ(gMonitor, nullptr);
    EXPECT_EQ(gQuit, 0u);
    EXPECT_EQ(gExit, 1u);
    ASSERT_TRUE(waitFor([&] { return taskCount() == base_; }, 2000))
        << round << ": the woken threads ended, the monitor well within its 3-second pause";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << round;
  }
}

TEST_F(MptWatchThreads, AThreadAtWorkWhenTheStopComesIsWaitedFor) {
  struct Case {
    const char *name;
    std::function<void()> start;    // starts the thread and puts it to work
    std::function<void()> release;  // lets the work end
  };
  const Case cases[] = {
      {"the event poll retrieving news",
       [] {
         // The retrieval waits for the registration table's mutex.
         gTable.m_mutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
         gTable.mutexCreated = true;
         ASSERT_EQ(pthread_mutex_lock(&gTable.m_mutex), 0);
         gFd = eventfd(0, EFD_CLOEXEC);
         ASSERT_GE(gFd, 0);
         ASSERT_EQ(hba::RegisterMonitorSignal(gLib), 0u);
         const uint64_t one = 1;
         ASSERT_EQ(write(gFd, &one, sizeof one), static_cast<ssize_t>(sizeof one));
       },
       [] {
         pthread_mutex_unlock(&gTable.m_mutex);
       }},
      {"the monitor scanning",
       [] {
         gFastPauses = true;
         gHoldScan = true;
         ASSERT_EQ(hba::SetupEnclosureFaultMonitor(kMonitor), 0u);
         ASSERT_TRUE(waitFor([] { return gCounts.load() == 1; }, 5000));
       },
       [] { gHoldScan = false; }},
  };
  for (const Case &k : cases) {
    SetUp();
    k.start();
    ASSERT_TRUE(waitFor([] { return underGate(&hba::WatchGate::busy) == 1u; }, 5000)) << k.name;
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
      hba::CleanupAenHandler(gLib);
      stopped = true;
    });
    ASSERT_TRUE(waitFor([] { return underGate(&hba::WatchGate::stopped); }, 5000)) << k.name;
    EXPECT_FALSE(waitFor([&] { return stopped.load(); }, 100)) << k.name << ": the stop returned during the work";
    const size_t during = taskCount();
    k.release();
    stopper.join();
    EXPECT_TRUE(stopped) << k.name;
    EXPECT_EQ(underGate(&hba::WatchGate::busy), 0u) << k.name;
    EXPECT_EQ(underGate(&hba::WatchGate::parkedCount), 0u) << k.name << ": joined, not left";
    EXPECT_TRUE(waitFor([&] { return taskCount() == base_; }, 2000)) << k.name << " (" << during << " tasks during)";
    EXPECT_LE(gCounts.load(), 1) << k.name << ": no scan after the stop";
    gTable.mutexCreated = false;
    TearDown();
  }
}

// A child of the process starts its own watching threads: it neither
// waits for the parent's stopped threads nor empties the wake they share.
TEST_F(MptWatchThreads, AForkedChildLeavesTheParentsWakeAlone) {
  ASSERT_EQ(hba::RegisterMonitorSignal(gLib), 0u);
  hba::CleanupAenHandler(gLib);
  const int wake = gGate.wakeFd;
  ASSERT_GE(wake, 0);
  auto raised = [wake] {
    pollfd entry{wake, POLLIN, 0};
    return poll(&entry, 1, 0) == 1;
  };
  ASSERT_TRUE(raised());
  std::fflush(stdout);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const bool ready = hba::PrepareWatchThread(gLib);
    _exit(ready && gGate.parkedCount == 0 && !gGate.stopped ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's start found a clean gate";
  EXPECT_TRUE(raised()) << "the parent's stopped threads can still see their wake";
}

}  // namespace
