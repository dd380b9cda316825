// Changes persist from process to process and the command-line tool's
// clock moves what another process started; several threads of one
// process (as the library's event monitor and delivery threads do) reach
// the simulated driver at the same time without losing or mixing changes.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/tests/SimTestSupport.h"
#include "qdx/QdxCtrlProperties.h"
#include "qdx/QdxEvents.h"
#include "qdx/QdxLdRecords.h"
#include "qdx/QdxPdRecords.h"
#include "qdx/QdxStatus.h"
#include "qov_platform_io.h"

namespace {

using simtest::FwTest;
using simtest::LowBuffer;

// Runs fn in a forked child and passes its result back through the exit status, so just the low
// eight bits survive. The lambdas return codes instead of using gtest assertions, because a
// failure recorded in the child's copy of gtest would vanish with _exit. A child ended by a signal
// gives 100, apart from the 97 to 99 the lambdas use.
int inChild(const std::function<int()> &fn) {
  pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// The result is the wait status from system(), so comparing it with 0 checks both that the tool
// ran and that it exited with 0.
int tool(const std::string &args) { return std::system((std::string(QOV_SIM_TOOL) + " " + args + " >/dev/null").c_str()); }

class ConcurrencyTest : public FwTest {
 protected:
  uint16_t state(uint16_t id) { return record<VZ_PD_INFO>(0x02020000, dev(id)).firmwareState; }
  QdxPdProgress progress(uint16_t id) { return record<QdxPdProgress>(0x02060000, dev(id)); }
};

TEST_F(ConcurrencyTest, RebuildStartedByOneProcessFinishesOnTheToolsClock) {
  int rc = inChild([] {
    vmk_MgmtUserHandle h = simtest::openInstance(0);
    if (!h) return 98;
    // The mailbox is little-endian: 8, 0 is the drive's id, two zero bytes follow, and byte 4
    // carries the new state.
    std::vector<uint8_t> mbox = {8, 0, 0, 0, kQdxPdOffline, 0};
    simtest::DcmdResult r = simtest::mgmtDcmd(h, 0x02030100, mbox, 0, nullptr, 0);
    if (vmk_MgmtUserDestroy(h) != 0) return 97;
    // 99 stands for a failed call; otherwise the firmware's own status becomes the exit code, and
    // 0 means the drive was set offline.
    return r.rc ? 99 : r.status;
  });
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(state(10), kQdxPdRebuild) << "the spare took the place in the other process";
  // The first step must be short enough to catch the rebuild midway and the second long enough to
  // end it. Progress still at 0 would mean that the tool's clock never reached a rebuild begun by
  // another process.
  ASSERT_EQ(tool("clock advance 3600"), 0);
  uint16_t p = progress(10).rebuildProgress;
  EXPECT_GT(p, 0);
  EXPECT_LT(p, 0xFFFF);
  ASSERT_EQ(tool("clock advance 172800"), 0);
  EXPECT_EQ(state(10), kQdxPdOnline);
  EXPECT_EQ(record<QdxLdInfo>(0x03020000, {0}).config.parameters.state, kQdxLdOptimal);
  // A third process sees the same outcome.
  EXPECT_EQ(inChild([] {
              vmk_MgmtUserHandle h = simtest::openInstance(0);
              if (!h) return 98;
              LowBuffer b(sizeof(VZ_PD_INFO));
              std::vector<uint8_t> mbox = {10, 0};
              simtest::DcmdResult r =
                  simtest::mgmtDcmd(h, 0x02020000, mbox, kQdxDirFromController, &b, sizeof(VZ_PD_INFO));
              if (vmk_MgmtUserDestroy(h) != 0) return 97;
              if (r.rc || r.status) return 99;
              // Returning 1 for a wrong state keeps that outcome apart from a failed command,
              // which is 99.
              return reinterpret_cast<const VZ_PD_INFO *>(b.data())->firmwareState == kQdxPdOnline ? 0 : 1;
            }),
            0);
}

TEST_F(ConcurrencyTest, EventSequenceContinuesAcrossProcesses) {
  uint32_t before = newestEvent();
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(inChild([] {
                vmk_MgmtUserHandle h = simtest::openInstance(0);
                if (!h) return 98;
                std::vector<uint8_t> mbox = {12, 0};
                simtest::DcmdResult r = simtest::mgmtDcmd(h, 0x02070100, mbox, 0, nullptr, 0);
                // The stop is sent only after a successful start, so r keeps the first failure of
                // the pair.
                if (!r.rc && !r.status) r = simtest::mgmtDcmd(h, 0x02070200, mbox, 0, nullptr, 0);
                if (vmk_MgmtUserDestroy(h) != 0) return 97;
                return r.rc ? 99 : r.status;
              }),
              0);
  // Three children with two events each give before + 6. Numbering that restarted in a new process
  // would break this check, and a lost or reordered event the next one.
  EXPECT_EQ(newestEvent(), before + 6);
  EXPECT_EQ(eventCodesSince(before + 1), (std::vector<uint32_t>{540, 541, 540, 541, 540, 541}));
}

// Six threads, each with its own handle and descriptor, run one of three workloads chosen by t %
// 3, so each workload runs in two threads. Threads count problems in an atomic, and the assertions
// run in the main thread after the join.
TEST_F(ConcurrencyTest, ThreadsOnBothPathsAreSerialised) {
  constexpr int kThreads = 6, kRounds = 15;
  uint32_t before = newestEvent();
  std::atomic<int> failures{0}, propertyWrites{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures, &propertyWrites] {
      vmk_MgmtUserHandle h = simtest::openInstance(0);
      int fd = qov_open("/dev/velmraid_sas_ioctl", O_RDONLY);
      if (!h || fd < 0) {
        ++failures;
        return;
      }
      // The locate threads are t = 0 and t = 3, which get drives 11 and 15, so they never switch
      // the same drive.
      uint16_t drive = static_cast<uint16_t>(11 + (t % 2) * 4);  // free drives 11 and 15
      for (int i = 0; i < kRounds; ++i) {
        switch (t % 3) {
          case 0: {  // locate on and off: two events each round
            std::vector<uint8_t> mbox = {static_cast<uint8_t>(drive), 0};
            simtest::DcmdResult r = simtest::mgmtDcmd(h, 0x02070100, mbox, 0, nullptr, 0);
            if (r.rc || r.status) ++failures;
            r = simtest::mgmtDcmd(h, 0x02070200, mbox, 0, nullptr, 0);
            if (r.rc || r.status) ++failures;
            break;
          }
          case 1: {  // read-modify-write of the properties; a lost race is refused, never mixed
            LowBuffer b(sizeof(VZ_CTLR_PROP));
            simtest::DcmdResult r =
                simtest::mgmtDcmd(h, 0x01020100, {}, kQdxDirFromController, &b, sizeof(VZ_CTLR_PROP));
            if (r.rc || r.status) {
              ++failures;
              break;
            }
            auto *p = reinterpret_cast<VZ_CTLR_PROP *>(b.data());
            p->rebuildRate = static_cast<uint8_t>(10 + i);
            r = simtest::mgmtDcmd(h, 0x01020200, {}, kQdxDirToController, &b, sizeof(VZ_CTLR_PROP));
            if (r.rc || (r.status && r.status != kQdxStatSequenceMismatch)) ++failures;
            // Only accepted writes are counted, since a refused one leaves no event. Threads 1 and
            // 4 can read the same sequence number, and then the later write gets the mismatch
            // status.
            if (!r.rc && !r.status) ++propertyWrites;
            break;
          }
          default: {  // the event log through the classic node of controller 1 and management of 0
            // These reads leave no event, so they don't enter the expected total.
            LowBuffer info(sizeof(VZ_EVT_LOG_INFO));
            int fd2 = fd;
            simtest::DcmdResult r =
                simtest::classicDcmd(fd2, 3, 0x01040100, {}, kQdxDirFromController, &info, sizeof(VZ_EVT_LOG_INFO));
            if (r.rc || r.status) ++failures;
            r = simtest::mgmtDcmd(h, 0x01040100, {}, kQdxDirFromController, &info, sizeof(VZ_EVT_LOG_INFO));
            if (r.rc || r.status) ++failures;
            break;
          }
        }
      }
      if (qov_close(fd) != 0) ++failures;
      if (vmk_MgmtUserDestroy(h) != 0) ++failures;
    });
  }
  for (std::thread &th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
  // Every change left exactly one event, numbered without gaps.
  int locateThreads = 0;
  for (int t = 0; t < kThreads; ++t) locateThreads += t % 3 == 0;
  // Two locate threads with 15 rounds of two events make 60; up to 30 accepted property writes
  // come on top.
  uint32_t expected = static_cast<uint32_t>(locateThreads * kRounds * 2 + propertyWrites.load());
  EXPECT_EQ(newestEvent(), before + expected);
  // The answer has an 8-byte header and 256 bytes per event. Room for one event more than expected
  // lets a surplus event show up in the count.
  Answer all = read(0x01040300, 8 + 256 * (expected + 1),
                    [&] {
                      std::vector<uint8_t> m(8);
                      uint32_t start = before + 1, filter = qdxClassLocale(-2, 0xFFFF);
                      std::memcpy(m.data(), &start, 4);
                      std::memcpy(m.data() + 4, &filter, 4);
                      return m;
                    }());
  ASSERT_EQ(all.status, kQdxStatOk);
  uint32_t count = 0;
  std::memcpy(&count, all.data.data(), 4);
  ASSERT_EQ(count, expected);
  for (uint32_t i = 0; i < count; ++i) {
    // Each record starts with its sequence number, so record i sits at 8 + 256 * i and must carry
    // before + 1 + i.
    uint32_t seq;
    std::memcpy(&seq, all.data.data() + 8 + 256 * i, 4);
    EXPECT_EQ(seq, before + 1 + i);
  }
  EXPECT_EQ(record<VZ_CTLR_PROP>(0x01020100).seqNum >= propertyWrites.load(), true);
}

}  // namespace
