// Two wendrop3 runs flash two firmware images into the same adapter at the
// same time, round after round. A run that reports a successful flash must
// have had its image flashed: no other process's download lands between
// its download and the reset that runs it, and the firmware the adapter
// runs at the end is the image of the last successful download. A run that
// lost the adapter to the other reports a failed download and exits
// non-zero; in every round one of the two flashes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "hwsim/Json.h"
#include "hwsim/MpiImage.h"
#include "hwsim/SimControl.h"
#include "msgzol/MsgzolIoctl.h"
#include "tests/StressSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 12;
constexpr uint32_t kVersions[2] = {0x12000000, 0x13000000};

using stress::readFile;

struct FlashRun {
  pid_t pid = -1;
  int code = -1;
  std::string out;
};

class ConcurrentFlashes : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = stress::makeScratch("/tmp/qov-flashes-");
    ASSERT_FALSE(scratch_.empty());
    // Images for the bundled system's third-generation adapter.
    for (int i = 0; i < 2; ++i) {
      hwsim::MpiFirmwareImageSpec s;
      s.fwVersion = s.packageVersion = kVersions[i];
      s.deviceId = 0x00C4;
      s.productId = 0x2221;
      s.iocCapabilities = 0;
      s.bodyBytes = 1500000;  // its read-back spans many requests
      const std::vector<uint8_t> image = hwsim::mpiBuildFirmwareImage(s);
      std::ofstream out(scratch_ / image_[i], std::ios::binary);
      out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
      ASSERT_TRUE(out.good());
    }
  }
  void TearDown() override { stress::removeScratch(scratch_); }

  pid_t start(int i, int round) {
    const fs::path out = scratch_ / ("run" + std::to_string(i) + "-" + std::to_string(round) + ".out");
    return stress::startProgram({QOV_WENDROP3, "-c", "0", "-f", image_[i]}, scratch_, out);
  }

  fs::path scratch_;
  const std::string image_[2] = {"fw-a.bin", "fw-b.bin"};
};

bool isDownload(const nlohmann::json& e) { return e.value("function", std::string()) == "0x09"; }
bool isReset(const nlohmann::json& e) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", ZOL2HARDRESET);
  return e.value("kind", std::string()) == "ioctl" && e.value("request", std::string()) == code;
}

TEST_F(ConcurrentFlashes, NoRunReportsAFlashThatTheOtherOverwrote) {
  int bothFlashed = 0, failedRuns = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    std::string error;
    ASSERT_TRUE(hwsim::control::reset("", &error)) << error;
    ASSERT_TRUE(hwsim::control::setJournal(true, &error)) << error;
    FlashRun runs[2];
    for (int i = 0; i < 2; ++i) ASSERT_GT(runs[i].pid = start(i, round), 0);
    for (FlashRun& run : runs) {
      int status = 0;
      ASSERT_EQ(waitpid(run.pid, &status, 0), run.pid);
      run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    for (int i = 0; i < 2; ++i)
      runs[i].out = readFile(scratch_ / ("run" + std::to_string(i) + "-" + std::to_string(round) + ".out"));
    nlohmann::json journal;
    ASSERT_TRUE(hwsim::control::journal(&journal, &error)) << error;
    ASSERT_TRUE(hwsim::control::setJournal(false, &error)) << error;

    // Per run: where its accepted download and its reset lie in the journal.
    int succeeded = 0;
    long lastDownload = -1;
    int lastWriter = -1;
    for (int i = 0; i < 2; ++i) {
      const bool reported = runs[i].code == 0 && runs[i].out.find("Firmware Flash Successful.") != std::string::npos;
      long download = -1, reset = -1;
      for (size_t k = 0; k < journal.size(); ++k) {
        const nlohmann::json& e = journal[k];
        if (e.value("caller", 0) != runs[i].pid) continue;
        if (isDownload(e) && e.value("iocStatus", -1) == 0) download = static_cast<long>(k);
        if (isReset(e) && download >= 0 && reset < 0) reset = static_cast<long>(k);
      }
      if (download > lastDownload) lastDownload = download, lastWriter = i;
      if (!reported) {
        // The loser: a refused download, or a check of the flash that the
        // other's download left mid-way, reported, and a failing exit.
        EXPECT_NE(runs[i].code, 0) << runs[i].out;
        EXPECT_TRUE(runs[i].out.find("Firmware Download Failed!") != std::string::npos ||
                    runs[i].out.find("Firmware Image Validation Failed!") != std::string::npos)
            << runs[i].out;
        EXPECT_EQ(download, -1) << "no download of a failed run was taken";
        ++failedRuns;
        continue;
      }
      ++succeeded;
      ASSERT_GE(download, 0) << runs[i].out;
      ASSERT_GT(reset, download) << runs[i].out;
      for (long k = download + 1; k < reset; ++k) {
        const nlohmann::json& e = journal[static_cast<size_t>(k)];
        EXPECT_FALSE(isDownload(e) && e.value("caller", 0) == runs[1 - i].pid && e.value("iocStatus", -1) == 0)
            << "run " << i << " reported its flash while the other's image replaced it: " << e.dump();
      }
    }
    EXPECT_GE(succeeded, 1) << runs[0].out << runs[1].out;
    if (succeeded == 2) ++bothFlashed;
    // The adapter runs the image of the last download it took.
    nlohmann::json state;
    ASSERT_TRUE(hwsim::control::readState(&state, &error)) << error;
    ASSERT_GE(lastWriter, 0);
    char version[16];
    std::snprintf(version, sizeof version, "0x%08X", kVersions[lastWriter]);
    EXPECT_EQ(state["adapters"][2]["facts"]["fwVersion"], version);
  }
  std::printf("%d rounds: %d with both flashes taken in turn, %d runs refused\n", kRounds, bothFlashed,
              failedRuns);
}

}  // namespace
