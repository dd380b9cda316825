// A process ends while a thread of its own still asks the simulated host
// (as libambrisol's event and monitor threads ask whether they run in the
// console OS) and another process keeps changing the system, so that the
// thread reads the state anew at every ask. Whatever the thread reaches
// must outlive it: each process exits cleanly, without a sanitizer report,
// however far its thread had got when the main thread left.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "hwsim/Json.h"
#include "hwsim/SimControl.h"
#include "tests/StressSupport.h"
#include "vmkuser.h"

namespace {

namespace fs = std::filesystem;

// Enough exits to land at many points of the thread's reading; counted,
// not timed, so that a busy machine runs as many as an idle one.
constexpr int kRuns = 24;
constexpr auto kReaderLimit = std::chrono::seconds(10);

std::atomic<bool> gAsked{false};

// The reading process: its thread asks the host over and over; the main
// thread leaves `delayUs` after the first answer.
[[noreturn]] void readAndExit(const fs::path& err, int delayUs) {
  const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (errFd < 0) _exit(120);
  dup2(errFd, 2);
  std::thread([] {
    for (;;) {
      // Only the asking matters: the process ends while it asks.
      int inCos = 0;
      (void)VmkuserCompat_InCOS(&inCos);
      gAsked = true;
    }
  }).detach();
  while (!gAsked) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
  std::exit(0);
}

// The changing process: the clock moves at every write.
[[noreturn]] void writeForever() {
  for (;;) {
    // Only the writing matters: the process is killed while it writes.
    std::string error;
    (void)hwsim::control::advanceClock(1, &error);
  }
}

class ExitBesideReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = stress::makeScratch("/tmp/qov-exit-readers-");
    ASSERT_FALSE(scratch_.empty());
    std::string error;
    ASSERT_TRUE(hwsim::control::reset("", &error)) << error;
  }
  void TearDown() override { stress::removeScratch(scratch_); }
  fs::path scratch_;
};

TEST_F(ExitBesideReaders, AProcessEndsCleanlyWhileItsThreadReadsTheChangingHost) {
  std::fflush(nullptr);
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) writeForever();
  int runs = 0, failed = 0;
  std::string first;
  while (runs < kRuns) {
    const fs::path err = scratch_ / ("reader-" + std::to_string(runs) + ".err");
    const int delayUs = (runs * 997) % 20000;
    std::fflush(nullptr);
    const pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) readAndExit(err, delayUs);
    // A process that hangs at its end (its thread and its main thread
    // waiting on each other) is ended and counted.
    int status = 0;
    const auto stop = std::chrono::steady_clock::now() + kReaderLimit;
    pid_t done = 0;
    while ((done = waitpid(reader, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < stop)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (done == 0) {
      kill(reader, SIGKILL);
      done = waitpid(reader, &status, 0);
    }
    ASSERT_EQ(done, reader);
    ++runs;
    const std::string text = stress::readFile(err);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !text.empty()) {
      if (failed++ == 0)
        first = "status " + std::to_string(status) + ", delay " + std::to_string(delayUs) + " us:\n" + text;
    }
  }
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  EXPECT_EQ(failed, 0) << failed << " of " << runs << " runs; first: " << first;
}

}  // namespace
