// Several tools change one simulated system at the same time: ombrix runs
// that set a controller rate and tessmar3 runs that set a boot device, each
// writer starting its next run as soon as its last one ended, for a few
// seconds. Every run must succeed: a tool that finds the system busy
// (another process saving it) waits for it, and never reports a controller
// absent.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "hwsim/SimControl.h"
#include "tests/StressSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr int kOmbrixWriters = 4;
constexpr int kTessmarWriters = 4;
constexpr auto kDuration = std::chrono::seconds(4);

using stress::readFile;

struct Writer {
  std::string program;
  // The runs take turns with these arguments, so every run changes the
  // state.
  std::vector<std::vector<std::string>> turns;
  size_t next = 0;
};

struct WriterRun {
  size_t writer;
  std::vector<std::string> args;
  fs::path out;
  fs::path err;
};

class ConcurrentWriters : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = stress::makeScratch("/tmp/qov-writers-");
    ASSERT_FALSE(scratch_.empty());
    std::string error;
    ASSERT_TRUE(hwsim::control::reset("", &error)) << error;
  }
  void TearDown() override { stress::removeScratch(scratch_); }

  // Starts one run of the writer; its output goes to files of its own.
  pid_t start(Writer& writer, size_t index, std::map<pid_t, WriterRun>& running) {
    WriterRun run{index, writer.turns[writer.next++ % writer.turns.size()], {}, {}};
    const std::string stem = std::to_string(index) + "-" + std::to_string(writer.next);
    run.out = scratch_ / (stem + ".out");
    run.err = scratch_ / (stem + ".err");
    std::vector<std::string> words{writer.program};
    words.insert(words.end(), run.args.begin(), run.args.end());
    const pid_t pid = stress::startProgram(words, scratch_, run.out, run.err);
    if (pid > 0) running[pid] = run;
    return pid;
  }

  fs::path scratch_;
};

TEST_F(ConcurrentWriters, NoRunFindsAControllerAbsentWhileOthersSave) {
  const std::string ombrix = QOV_OMBRIX;
  const std::string tessmar = QOV_TESSMAR3;
  std::vector<Writer> writers;
  for (int i = 0; i < kOmbrixWriters; ++i)
    writers.push_back({ombrix,
                       {{"/c0", "set", "rebuildrate=2"}, {"/c0", "set", "rebuildrate=4"}},
                       static_cast<size_t>(i)});
  for (int i = 0; i < kTessmarWriters; ++i)
    writers.push_back(
        {tessmar, {{"1", "bootir", "0x1FF"}, {"1", "bootencl", "2:3"}}, static_cast<size_t>(i)});

  std::map<pid_t, WriterRun> running;
  for (size_t i = 0; i < writers.size(); ++i) ASSERT_GT(start(writers[i], i, running), 0);
  const auto deadline = std::chrono::steady_clock::now() + kDuration;
  int runs = 0;
  std::vector<std::string> failures;
  while (!running.empty()) {
    int status = 0;
    const pid_t done = waitpid(-1, &status, 0);
    ASSERT_GT(done, 0);
    auto found = running.find(done);
    ASSERT_NE(found, running.end());
    const WriterRun run = found->second;
    running.erase(found);
    ++runs;
    const std::string out = readFile(run.out);
    const std::string err = readFile(run.err);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::string command = writers[run.writer].program;
    for (const std::string& arg : run.args) command += " " + arg;
    if (code != 0 || err.find("does not exist") != std::string::npos ||
        out.find("does not exist") != std::string::npos)
      failures.push_back(command + ": status " + std::to_string(code) + "\n" + out + err);
    if (std::chrono::steady_clock::now() < deadline) {
      ASSERT_GT(start(writers[run.writer], run.writer, running), 0);
    }
  }
  EXPECT_GE(runs, static_cast<int>(writers.size()));
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << runs << " runs failed; first:\n"
                                << failures.front();
}

}  // namespace
