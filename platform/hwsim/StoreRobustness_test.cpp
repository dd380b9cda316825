// The state file under load and abuse: real concurrent processes lose no
// change, reads do not wait for a writer, a changed file or path is
// noticed, temporary files of killed writers are removed, the journal is
// bounded and does not rewrite the state; and the configuration-add
// command keeps to the limits the controller reports.
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/tests/SimTestSupport.h"
#include "hwsim/SimControl.h"
#include "platform/hwsim/SimStore.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxLdRecords.h"
#include "qdx/QdxStatus.h"

using nlohmann::json;
using simtest::LowBuffer;

namespace {

uint32_t clockNow() {
  json s;
  std::string error;
  EXPECT_TRUE(hwsim::control::readState(&s, &error)) << error;
  return s["clock"]["now"].get<uint32_t>();
}

std::vector<std::string> filesIn(const std::string &dir) {
  std::vector<std::string> names;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

// Runs fn in a child; its exit status, or 200 + signal.
template <class F>
int inChild(F fn) {
  pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
}

class StoreRobustnessTest : public simtest::SimTest {};

// Sends `count` commands 0x01020100 to instance 0, each with
// its number (low byte first) in its mailbox.
void sendNumberedCommands(int count) {
  vmk_MgmtUserHandle h = simtest::openInstance(0);
  ASSERT_NE(h, nullptr);
  LowBuffer b(64);
  for (int i = 0; i < count; ++i) {
    std::vector<uint8_t> mbox = {static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>(i >> 8)};
    ASSERT_EQ(simtest::mgmtDcmd(h, 0x01020100, mbox, kQdxDirFromController, &b, 64).status, 0);
  }
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
}

TEST_F(StoreRobustnessTest, ConcurrentProcessesLoseNoChange) {
  // Forty tool processes started at once, each moving the clock by one
  // second: every move must land (each reads, changes and writes the state
  // under the lock).
  constexpr int kProcesses = 40;
  const uint32_t before = clockNow();
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kProcesses; ++i) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(gate[1]);
      char c;
      while (read(gate[0], &c, 1) < 0 && errno == EINTR) {
      }
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      execl(QOV_SIM_TOOL, QOV_SIM_TOOL, "clock", "advance", "1", static_cast<char *>(nullptr));
      _exit(127);
    }
    children.push_back(pid);
  }
  close(gate[0]);
  close(gate[1]);  // all start together
  int failed = 0;
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
  }
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(clockNow(), before + kProcesses);
}

TEST_F(StoreRobustnessTest, ReadsDoNotWaitForAWriter) {
  // Another process holds the lock (as a writer does while it writes);
  // looking at the state still answers at once.
  const std::string lockPath = hwsim::control::statePath() + ".lock";
  int fd = open(lockPath.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  int rc = inChild([] {
    alarm(20);  // a read that waits for the lock is killed
    json s;
    std::string error;
    if (!hwsim::control::readState(&s, &error)) return 1;
    vmk_MgmtUserHandle h = simtest::openInstance(0);
    if (!h) return 2;
    return vmk_MgmtUserDestroy(h) == 0 ? 0 : 3;
  });
  close(fd);
  EXPECT_EQ(rc, 0);
}

TEST_F(StoreRobustnessTest, RequestsThatChangeNothingDoNotWaitForAWriter) {
  // Firmware requests that only read run on the state the process keeps,
  // without the lock another process holds while it writes.
  const std::string lockPath = hwsim::control::statePath() + ".lock";
  int fd = open(lockPath.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  int rc = inChild([] {
    alarm(20);  // a request that waits for the lock is killed
    vmk_MgmtUserHandle h = simtest::openInstance(0);
    if (!h) return 2;
    int failed = 0;
    for (int i = 0; i < 3; ++i) {
      LowBuffer b(sizeof(QdxCtrlInfo));
      simtest::DcmdResult r =
          simtest::mgmtDcmd(h, 0x01010000, {}, kQdxDirFromController, &b, sizeof(QdxCtrlInfo));
      if (r.rc || r.status) ++failed;
    }
    if (vmk_MgmtUserDestroy(h) != 0) return 4;
    return failed ? 3 : 0;
  });
  close(fd);
  EXPECT_EQ(rc, 0);
}

TEST_F(StoreRobustnessTest, ARequestThatRanOnAStateWrittenMeanwhileRunsAgainOnTheNewer) {
  // Another process moves the clock while a request of this one runs on
  // the state it kept: the request's change is made on the newer state, so
  // neither change is lost. It notices when it writes back, or earlier when
  // it is about to touch files beside the state.
  struct Case {
    const char *name;
    bool touchesFiles;
  };
  for (const Case &c : {Case{"written back", false}, Case{"files beside the state", true}}) {
    SCOPED_TRACE(c.name);
    hwsim::SimStore &store = hwsim::SimStore::instance();
    const uint32_t before = clockNow();  // this process now keeps the state
    std::vector<bool> exclusive;
    int runs = 0;
    std::string error;
    ASSERT_TRUE(store.run(
        [&](hwsim::SimSystemState &s) {
          if (runs++ == 0) {
            EXPECT_EQ(std::system((std::string(QOV_SIM_TOOL) + " clock advance 5 >/dev/null").c_str()), 0);
          }
          if (c.touchesFiles) {
            exclusive.push_back(store.exclusive());
            if (!exclusive.back()) return false;
          }
          s.clock.now += 1;
          return true;
        },
        &error))
        << error;
    EXPECT_EQ(runs, 2);
    if (c.touchesFiles) {
      EXPECT_EQ(exclusive, (std::vector<bool>{false, true}));
    }
    EXPECT_EQ(clockNow(), before + 6);
  }
}

TEST_F(StoreRobustnessTest, AChangedFileOrPathIsNoticed) {
  std::string error;
  const std::string first = hwsim::control::statePath();
  const uint32_t now = clockNow();
  // Written in place by another program, same path: noticed.
  json s = state();
  s["clock"]["now"] = now + 7;
  { std::ofstream(first) << s.dump(); }
  EXPECT_EQ(clockNow(), now + 7);
  // Another system named by the environment: noticed, and the first one is
  // left as it was.
  const std::string second = dir_ + "/other.json";
  ASSERT_EQ(setenv("QOV_SIM_STATE", second.c_str(), 1), 0);
  resetTo(R"({"clock": {"now": 1000}})");
  EXPECT_EQ(clockNow(), 1000u);
  ASSERT_TRUE(hwsim::control::advanceClock(5, &error)) << error;
  ASSERT_EQ(setenv("QOV_SIM_STATE", first.c_str(), 1), 0);
  EXPECT_EQ(clockNow(), now + 7);
  // Replaced by a file that does not load: the failure is reported (and
  // kept) until the file changes again.
  { std::ofstream(first) << "[1, 2"; }
  json ignored;
  EXPECT_FALSE(hwsim::control::readState(&ignored, &error));
  EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(hwsim::control::readState(&ignored, &error));
  EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
  { std::ofstream(first) << s.dump(); }
  EXPECT_EQ(clockNow(), now + 7);
}

// Each request runs on the state the environment names when it is made
// (a name that only starts like the kept one is another file), and on what
// was written last: by another process, or in place by hand.
TEST_F(StoreRobustnessTest, EachRequestRunsOnTheStateNamedAndWrittenLast) {
  hwsim::SimStore &store = hwsim::SimStore::instance();
  auto requestSees = [&store]() {
    uint32_t seen = 0;
    std::string error;
    EXPECT_TRUE(store.run(
        [&seen](hwsim::SimSystemState &s) {
          seen = s.clock.now;
          return false;
        },
        &error))
        << error;
    return seen;
  };
  const std::string first = hwsim::control::statePath(), longer = first + "x", other = dir_ + "/other.json";
  for (const auto &[path, now] : {std::pair{longer, 200}, std::pair{other, 300}, std::pair{first, 100}}) {
    ASSERT_EQ(setenv("QOV_SIM_STATE", path.c_str(), 1), 0);
    resetTo(R"({"clock": {"now": )" + std::to_string(now) + "}}");
  }
  struct Step {
    const char *what;
    std::string path;
    std::function<void()> before;
    uint32_t now;
  };
  const Step steps[] = {
      {"the first", first, nullptr, 100},
      {"a longer name", longer, nullptr, 200},
      {"back to the shorter name", first, nullptr, 100},
      {"the longer again", longer, nullptr, 200},
      {"another file", other, nullptr, 300},
      {"the first again", first, nullptr, 100},
      {"the same, twice", first, nullptr, 100},
      {"written by another process", first,
       [] { ASSERT_EQ(std::system((std::string(QOV_SIM_TOOL) + " clock advance 5 >/dev/null").c_str()), 0); }, 105},
      {"written in place", first,
       [&] {
         json s = state();
         s["clock"]["now"] = 1500;
         std::ofstream(first) << s.dump();
       },
       1500},
      {"the longer once more", longer, nullptr, 200},
  };
  for (const Step &st : steps) {
    SCOPED_TRACE(st.what);
    ASSERT_EQ(setenv("QOV_SIM_STATE", st.path.c_str(), 1), 0);
    if (st.before) st.before();
    EXPECT_EQ(requestSees(), st.now);
  }
  ASSERT_EQ(setenv("QOV_SIM_STATE", first.c_str(), 1), 0);
}

TEST_F(StoreRobustnessTest, TemporaryFilesOfAKilledWriterAreRemovedByTheNextWrite) {
  const std::string path = hwsim::control::statePath();
  std::string dir = path.substr(0, path.rfind('/'));
  int rc = inChild([] {
    setenv("QOV_SIM_CRASH_POINT", "before-rename", 1);
    std::string error;
    (void)hwsim::control::advanceClock(1, &error);  // the write is meant to die at its crash point
    return 0;
  });
  EXPECT_EQ(rc, 200 + SIGKILL);
  auto temporaries = [&] {
    int n = 0;
    for (const std::string &f : filesIn(dir)) n += f.find(".tmp.") != std::string::npos;
    return n;
  };
  EXPECT_EQ(temporaries(), 1) << "the killed writer left its temporary file";
  std::string error;
  ASSERT_TRUE(hwsim::control::advanceClock(1, &error)) << error;
  EXPECT_EQ(temporaries(), 0);
}

TEST_F(StoreRobustnessTest, JournalIsBoundedAndLeavesTheStateAlone) {
  std::string error;
  ASSERT_EQ(setenv("QOV_SIM_JOURNAL_LIMIT", "8192", 1), 0);
  ASSERT_TRUE(hwsim::control::setJournal(true, &error)) << error;
  struct stat before {};
  ASSERT_EQ(stat(hwsim::control::statePath().c_str(), &before), 0);
  constexpr int kCommands = 300;
  ASSERT_NO_FATAL_FAILURE(sendNumberedCommands(kCommands));
  struct stat after {};
  ASSERT_EQ(stat(hwsim::control::statePath().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "journal entries rewrote the state";
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  json entries;
  ASSERT_TRUE(hwsim::control::journal(&entries, &error)) << error;
  unsetenv("QOV_SIM_JOURNAL_LIMIT");
  // The oldest entries were dropped; the newest are kept in order.
  EXPECT_GT(entries.size(), 10u);
  EXPECT_LT(entries.size(), static_cast<size_t>(kCommands));
  size_t bytes = 0;
  for (const json &e : entries) bytes += e.dump().size() + 1;
  EXPECT_LE(bytes, 2u * 8192u + 1024u);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back()["opcode"], "0x01020100");
  EXPECT_EQ(entries.back()["mbox"].get<std::string>().substr(0, 4), "2b01");  // command 299
  // An edit that empties the entries (as when they were kept in the state)
  // empties the journal.
  ASSERT_TRUE(hwsim::control::editState(
      [](json &s) {
        s["hooks"]["journal"]["entries"] = json::array();
        return true;
      },
      &error))
      << error;
  ASSERT_TRUE(hwsim::control::journal(&entries, &error)) << error;
  EXPECT_TRUE(entries.empty());
}

// A journal of many kilobytes is read whole (the journal file's size is
// not known ahead: it is read in growing steps).
TEST_F(StoreRobustnessTest, LongJournalIsReadWhole) {
  std::string error;
  ASSERT_EQ(setenv("QOV_SIM_JOURNAL_LIMIT", "1048576", 1), 0);
  ASSERT_TRUE(hwsim::control::setJournal(true, &error)) << error;
  constexpr int kCommands = 200;
  ASSERT_NO_FATAL_FAILURE(sendNumberedCommands(kCommands));
  json entries;
  ASSERT_TRUE(hwsim::control::journal(&entries, &error)) << error;
  unsetenv("QOV_SIM_JOURNAL_LIMIT");
  size_t bytes = 0, ours = 0;
  for (const json &e : entries) {
    bytes += e.dump().size() + 1;
    ours += e["opcode"] == "0x01020100";
  }
  ASSERT_GT(bytes, 4u * 4096u) << "too short a journal to show anything";
  EXPECT_EQ(ours, static_cast<size_t>(kCommands));
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back()["mbox"].get<std::string>().substr(0, 4), "c700");  // command 199
}

// ---- configuration add within the controller's limits ----

class ConfigLimitsTest : public simtest::FwTest {
 protected:
  // A configuration record of one array of `drives` and one virtual drive
  // of `level` over `spans` such arrays (array references from 5 on, 8
  // more for each target id after 9).
  static std::vector<uint8_t> config(const std::vector<std::vector<uint16_t>> &arrays, uint8_t level,
                                     uint8_t target = 9) {
    const uint16_t firstRef = static_cast<uint16_t>(5 + 8 * (target - 9));
    std::vector<uint8_t> rec(32 + arrays.size() * sizeof(QdxArray) + sizeof(QdxLdConfig), 0);
    QdxConfig h{};
    h.size = static_cast<uint32_t>(rec.size());
    h.arrayCount = static_cast<uint16_t>(arrays.size());
    h.arraySize = sizeof(QdxArray);
    h.ldCount = 1;
    h.ldSize = sizeof(QdxLdConfig);
    std::memcpy(rec.data(), &h, sizeof h);
    QdxLdConfig l{};
    l.properties.targetId = target;
    l.parameters.primaryRaidLevel = level;
    l.parameters.spanDepth = static_cast<uint8_t>(arrays.size());
    l.parameters.drivesPerSpan = static_cast<uint8_t>(arrays[0].size());
    for (size_t i = 0; i < arrays.size(); ++i) {
      QdxArray a{};
      a.size = 1000000;
      a.numDrives = static_cast<uint8_t>(arrays[i].size());
      a.arrayRef = static_cast<uint16_t>(firstRef + i);
      for (size_t k = 0; k < arrays[i].size(); ++k) a.drives[k].deviceId = arrays[i][k];
      std::memcpy(rec.data() + 32 + i * sizeof a, &a, sizeof a);
      l.spans[i].arrayRef = a.arrayRef;
      l.spans[i].numBlocks = 1000000;
    }
    std::memcpy(rec.data() + 32 + arrays.size() * sizeof(QdxArray), &l, sizeof l);
    return rec;
  }
  uint16_t ldCount() { return record<QdxConfig>(0x04010000).ldCount; }
};

TEST_F(ConfigLimitsTest, DriveCountsPerRaidLevel) {
  // Free drives of controller 0: 11, 15, 16, 17. The count words of the
  // controller: RAID 0 1-32, RAID 1 2-2, RAID 5 3-32, RAID 10 4-16 in all.
  struct Case {
    const char *what;
    std::vector<std::vector<uint16_t>> arrays;
    uint8_t level;
    uint8_t status;
  } cases[] = {
      {"RAID 1 on three drives", {{11, 15, 16}}, 1, kQdxStatWrongRaidLevel},
      {"RAID 1 on one drive", {{11}}, 1, kQdxStatWrongRaidLevel},
      {"RAID 5 on two drives", {{11, 15}}, 5, kQdxStatWrongRaidLevel},
      {"RAID 10 of spans of one drive", {{11}, {15}}, 1, kQdxStatWrongRaidLevel},
      {"RAID 1E spanned", {{11, 15}, {16, 17}}, 17, kQdxStatWrongRaidLevel},
  };
  const uint16_t before = ldCount();
  for (const Case &c : cases) {
    EXPECT_EQ(write(0x04020000, config(c.arrays, c.level)), c.status) << c.what;
    EXPECT_EQ(ldCount(), before) << c.what << ": nothing changed";
  }
  EXPECT_EQ(write(0x04020000, config({{11, 15}}, 1)), kQdxStatOk) << "RAID 1 on two drives";
  EXPECT_EQ(write(0x04020000, config({{16, 17}}, 0, 10)), kQdxStatOk) << "RAID 0 on two drives";
  EXPECT_EQ(ldCount(), before + 2);
}

TEST_F(ConfigLimitsTest, SpannedTotalsAndTheVirtualDriveMaximum) {
  // A controller that allows RAID 10 on four drives at most, and three
  // virtual drives.
  std::string error;
  ASSERT_TRUE(hwsim::control::editState(
      [](json &s) {
        json &f = s["controllers"][0]["records"]["ctrlInfo"]["fields"];
        f["raidLevelDriveCounts"] = {513, 34, 515, 515, 515, (4 << 4) | 4, 4102, 4102, 0, 0};
        f["maxLds"] = 3;
        return true;
      },
      &error))
      << error;
  EXPECT_EQ(write(0x04020000, config({{11, 15}, {16, 17}}, 1)), kQdxStatOk) << "RAID 10 on four drives";
  ASSERT_EQ(run(0x04030000, {0, 1}), kQdxStatOk);  // clear the configuration
  EXPECT_EQ(write(0x04020000, config({{11, 15}, {16, 17}, {8, 9}}, 1)), kQdxStatWrongRaidLevel)
      << "RAID 10 on six drives";
  EXPECT_EQ(write(0x04020000, config({{11}}, 0, 9)), kQdxStatOk);
  EXPECT_EQ(write(0x04020000, config({{15}}, 0, 10)), kQdxStatOk);
  EXPECT_EQ(write(0x04020000, config({{16}}, 0, 2)), kQdxStatOk);
  EXPECT_EQ(write(0x04020000, config({{17}}, 0, 1)), kQdxStatMaxLdsConfigured) << "a fourth virtual drive";
  EXPECT_EQ(ldCount(), 3);
}

TEST_F(ConfigLimitsTest, VirtualDrivesPerArrayAndGlobalSparesOverTheirLimits) {
  // Two virtual drives per array and two global hot spares (drive 10 is
  // one already).
  std::string error;
  ASSERT_TRUE(hwsim::control::editState(
      [](json &s) {
        json &f = s["controllers"][0]["records"]["ctrlInfo"]["fields"];
        f["maxLdsPerArray"] = 2;
        f["maxGlobalHotSpares"] = 2;
        return true;
      },
      &error))
      << error;
  // A part of array 5 (drives 11 and 15) for virtual drive `target`.
  auto part = [](uint8_t target, uint64_t start) {
    std::vector<uint8_t> rec = config({{11, 15}}, 1, 9);
    QdxLdConfig l{};
    std::memcpy(&l, rec.data() + 32 + sizeof(QdxArray), sizeof l);
    l.properties.targetId = target;
    l.spans[0].startBlock = start;
    l.spans[0].numBlocks = 300000;
    std::memcpy(rec.data() + 32 + sizeof(QdxArray), &l, sizeof l);
    return rec;
  };
  auto spare = [](uint16_t id, uint8_t type, bool alone) {
    QdxSpare e{};
    e.deviceId = id;
    e.spareType = type;
    if (type & kQdxSpareDedicated) {
      e.arrayCount = 1;
      e.arrayRef[0] = 5;
    }
    std::vector<uint8_t> rec(alone ? sizeof e : 32 + sizeof e);
    if (!alone) {  // inside a configuration record
      QdxConfig h{};
      h.size = static_cast<uint32_t>(rec.size());
      h.spareCount = 1;
      h.spareSize = sizeof(QdxSpare);
      std::memcpy(rec.data(), &h, sizeof h);
    }
    std::memcpy(rec.data() + rec.size() - sizeof e, &e, sizeof e);
    return rec;
  };
  const uint16_t before = ldCount();
  EXPECT_EQ(write(0x04020000, part(9, 0)), kQdxStatOk);
  EXPECT_EQ(write(0x04020000, part(10, 300000)), kQdxStatOk) << "a second virtual drive on the array";
  EXPECT_EQ(write(0x04020000, part(2, 600000)), kQdxStatMaxLdsConfigured) << "a third";
  EXPECT_EQ(ldCount(), before + 2);

  EXPECT_EQ(write(0x04040000, spare(16, 0, true)), kQdxStatOk) << "the second global spare";
  EXPECT_EQ(write(0x04040000, spare(17, 0, true)), kQdxStatMaxSpares) << "a third, made alone";
  EXPECT_EQ(write(0x04020000, spare(17, 0, false)), kQdxStatMaxSpares) << "a third, in a configuration";
  EXPECT_EQ(record<QdxConfig>(0x04010000).spareCount, 2);
  // A dedicated spare does not count against the global ones.
  EXPECT_EQ(write(0x04040000, spare(17, kQdxSpareDedicated, true)), kQdxStatOk);
  EXPECT_EQ(record<QdxConfig>(0x04010000).spareCount, 3);

  // A system whose contents exceed its limits does not load.
  const json now = state();
  struct Case {
    const char *field;
    int value;
    const char *reason;
  } cases[] = {
      {"maxLdsPerArray", 1, "array 5: 2 virtual drives, the controller allows 1 per array"},
      {"maxGlobalHotSpares", 1, "2 global hot spares, the controller allows 1"},
  };
  for (const Case &c : cases) {
    json s = now;
    s["controllers"][0]["records"]["ctrlInfo"]["fields"][c.field] = c.value;
    error.clear();
    EXPECT_FALSE(hwsim::control::reset(s.dump(), &error)) << c.field;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  EXPECT_TRUE(hwsim::control::reset(now.dump(), &error)) << error;
}

// From here on every directory this process makes is refused as on a full
// disk (ENOSPC), while files are opened and written as ever; false when
// the filter cannot be installed.
bool refuseDirectoriesAsAFullDisk() {
  std::vector<sock_filter> filter = {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
  for (const long call : {
#ifdef SYS_mkdir
         long{SYS_mkdir},
#endif
         long{SYS_mkdirat}}) {
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(call), 0, 1));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSPC));
  }
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A directory the simulator needs and cannot make is reported with the
// reason it could not be made (a full disk says so), never as the missing
// directory that the next open then finds.
TEST_F(StoreRobustnessTest, ADirectoryThatCannotBeMadeIsReportedWithItsOwnReason) {
  const std::string file = dir_ + "/tree/etc/qov/settings.ini";
  struct Case {
    const char *what;
    std::function<std::string()> run;  // what the simulator reports
    std::string reported;
  } cases[] = {
      {"a file of the host tree in a directory not yet made",
       [&] {
         hwsim::HostTreeWriter out;
         out.file(file, "x\n");
         return out.error();
       },
       "cannot write " + file + ": No space left on device"},
      {"the notification directory of a key",
       [] {
         std::string made;
         errno = 0;
         const bool ok = hwsim::SimStore::instance().notifyDir("full-disk", &made);
         return std::string(ok ? "made " + made : std::strerror(errno));
       },
       "No space left on device"},
  };
  for (const Case &c : cases) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const int rc = inChild([&] {
      close(pipeFds[0]);
      const std::string reported = refuseDirectoriesAsAFullDisk() ? c.run() : "no filter";
      const bool sent = write(pipeFds[1], reported.data(), reported.size()) == static_cast<ssize_t>(reported.size());
      return sent ? 0 : 1;
    });
    close(pipeFds[1]);
    std::string reported;
    char chunk[256];
    for (ssize_t n; (n = read(pipeFds[0], chunk, sizeof chunk)) > 0;) reported.append(chunk, static_cast<size_t>(n));
    close(pipeFds[0]);
    EXPECT_EQ(rc, 0) << c.what;
    EXPECT_EQ(reported, c.reported) << c.what;
  }
}

}  // namespace
