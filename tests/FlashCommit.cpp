// A firmware flash of a simulated adapter is whole or absent after any
// failure or kill: wendrop3 flashes the bundled system's third-generation
// adapter while the simulator kills it at each step that makes, renames or
// removes a file of the simulated system in turn (QOV_SIM_KILL_AT_STEP),
// and while the disk cannot hold the flashed image or the state. After
// each, the saved state is the one before the flash, the one with the image
// flashed and waiting for its reset, or the one the reset left; the flash
// regions are the files that state names, each whole; a flash run next
// succeeds, and then nothing lies beside the state that it does not name.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "hwsim/Json.h"
#include "hwsim/MpiImage.h"
#include "hwsim/SimControl.h"
#include "platform/hwsim/Sha256.h"
#include "tests/StressSupport.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using stress::readFile;

// The bundled adapter wendrop3 numbers 0, as the state lists it.
constexpr int kAdapter = 2;
constexpr const char* kOldVersion = "0x11000000";
constexpr const char* kNewVersion = "0x12000000";

struct ToolRun {
  int code = -1;     // exit status; 128 + signal when killed
  std::string out;
};

class FlashCommit : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = stress::makeScratch("/tmp/qov-flash-commit-");
    ASSERT_FALSE(scratch_.empty());
  }
  void TearDown() override { stress::removeScratch(scratch_); }

  // An image of the new version for the adapter, of bodyBytes behind its
  // header; its content name.
  std::string writeImage(const std::string& name, uint32_t bodyBytes) {
    hwsim::MpiFirmwareImageSpec s;
    s.fwVersion = s.packageVersion = 0x12000000;
    s.deviceId = 0x00C4;
    s.productId = 0x2221;
    s.iocCapabilities = 0;
    s.bodyBytes = bodyBytes;
    const std::vector<uint8_t> image = hwsim::mpiBuildFirmwareImage(s);
    std::ofstream(scratch_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    return hwsim::sha256Hex(std::string(image.begin(), image.end()));
  }

  // wendrop3 with the arguments; killAt > 0 kills it at that step, a
  // fileSizeLimit >= 0 lets no file grow past it (writes fail with EFBIG).
  ToolRun wendrop3(const std::vector<std::string>& args, int killAt = 0, long fileSizeLimit = -1) {
    std::vector<std::string> words = {QOV_WENDROP3};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const fs::path out = scratch_ / "run.out";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      if (killAt > 0) setenv("QOV_SIM_KILL_AT_STEP", std::to_string(killAt).c_str(), 1);
      if (fileSizeLimit >= 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(123);
      }
      std::FILE* o = std::freopen(out.c_str(), "w", stdout);
      if (o == nullptr || chdir(scratch_.c_str()) != 0) _exit(120);
      dup2(fileno(stdout), 2);
      execv(argv[0], argv.data());
      _exit(121);
    }
    ToolRun run;
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = readFile(out);
    return run;
  }

  json adapter() {
    json state;
    std::string error;
    EXPECT_TRUE(hwsim::control::readState(&state, &error)) << error;
    return state["adapters"][kAdapter];
  }

  fs::path flashDir(const json& a) const {
    return fs::path(hwsim::control::statePath() + ".d") / "flash" / a["flashId"].get<std::string>().substr(2);
  }

  // The files in the adapter's flash directory.
  std::set<std::string> flashFiles(const json& a) const {
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(flashDir(a), ignored)) names.insert(entry.path().filename());
    return names;
  }

  // Every region the state names is its file, whole.
  void expectRegionsWhole(const json& a) {
    const json regions = a.value("flashRegions", json::object());
    for (const auto& [type, name] : regions.items()) {
      if (name.get<std::string>().empty()) continue;
      const fs::path file = flashDir(a) / (name.get<std::string>() + ".bin");
      ASSERT_TRUE(fs::exists(file)) << "region " << type << " names a missing file";
      EXPECT_EQ(hwsim::sha256Hex(readFile(file)), name) << "region " << type << " is not what it names";
    }
  }

  // Nothing lies beside the state that it does not name, no temporary
  // file of its own either.
  void expectOnlyNamedFiles(const json& a) {
    std::set<std::string> named;
    const json regions = a.value("flashRegions", json::object());
    for (const auto& [type, name] : regions.items())
      if (!name.get<std::string>().empty()) named.insert(name.get<std::string>() + ".bin");
    EXPECT_EQ(flashFiles(a), named);
    for (const auto& entry : fs::directory_iterator(scratch_))
      EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
  }

  // The firmware version "-list" finds in the adapter's flash.
  void expectListing(const char* version) {
    const ToolRun list = wendrop3({"-c", "0", "-list"});
    EXPECT_EQ(list.code, 0) << list.out;
    EXPECT_NE(list.out.find(std::string("\tFirmware Version               : ") + version + "\n"), std::string::npos)
        << list.out;
  }

  fs::path scratch_;
};

TEST_F(FlashCommit, AKillAtAnyStepLeavesTheStateBeforeOrAfterAndItsOwnFilesAlone) {
  const std::string image = writeImage("fw-new.bin", 200000);
  bool before = false, flashed = false, reset = false;
  int step = 1;
  for (;; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    ASSERT_LT(step, 200) << "the flash never ran to its end";
    std::string error;
    ASSERT_TRUE(hwsim::control::reset("", &error)) << error;
    const ToolRun killed = wendrop3({"-c", "0", "-f", "fw-new.bin"}, step);
    if (killed.code != 128 + SIGKILL) {
      // Past the last step: the flash ran whole.
      EXPECT_EQ(killed.code, 0) << killed.out;
      break;
    }
    const json a = adapter();
    ASSERT_NO_FATAL_FAILURE(expectRegionsWhole(a));
    const json regions = a.value("flashRegions", json::object());
    if (a["facts"]["fwVersion"] == kNewVersion) {
      // The reset was saved: it runs the flashed image, counted.
      reset = true;
      EXPECT_EQ(a["resetCount"], 1);
      EXPECT_EQ(regions.value("00", ""), image);
      EXPECT_EQ(regions.value("01", ""), image);
      EXPECT_EQ(regions.value("05", ""), image);
    } else {
      EXPECT_EQ(a["facts"]["fwVersion"], kOldVersion);
      EXPECT_EQ(a["resetCount"], 0);
      EXPECT_FALSE(regions.contains("00")) << "an image runs that no reset started";
      if (regions.contains("01")) {
        // Flashed, waiting for its reset.
        flashed = true;
        EXPECT_EQ(regions["01"], image);
        EXPECT_EQ(regions.value("05", ""), image);
      } else {
        before = true;
        EXPECT_TRUE(regions.empty());
      }
    }
    // The listing shows the firmware the flash holds.
    expectListing(regions.contains("01") ? "18.00.00.00" : "17.00.00.00");
    // The killed run's session holds nobody up; what it left that no
    // state names goes with the next save.
    const ToolRun again = wendrop3({"-c", "0", "-f", "fw-new.bin"});
    EXPECT_EQ(again.code, 0) << again.out;
    const json after = adapter();
    EXPECT_EQ(after["facts"]["fwVersion"], kNewVersion);
    EXPECT_EQ(after["resetCount"], a["resetCount"].get<int>() + 1);
    ASSERT_NO_FATAL_FAILURE(expectRegionsWhole(after));
    expectOnlyNamedFiles(after);
  }
  // Every step was reached, and each of the three states was left by some.
  EXPECT_GE(step, 6);
  EXPECT_TRUE(before);
  EXPECT_TRUE(flashed);
  EXPECT_TRUE(reset);
}

TEST_F(FlashCommit, AKillWhileAnEarlierKillsLeftoversGoLeavesAWholeState) {
  const std::string image = writeImage("fw-new.bin", 200000);
  for (int step = 1;; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    ASSERT_LT(step, 200) << "the flash never ran to its end";
    std::string error;
    ASSERT_TRUE(hwsim::control::reset("", &error)) << error;
    // Two flashes killed before any state named their files: one leaves
    // its image half renamed, the next the image whole but named by none.
    ASSERT_EQ(wendrop3({"-c", "0", "-f", "fw-new.bin"}, 1).code, 128 + SIGKILL);
    ASSERT_EQ(wendrop3({"-c", "0", "-f", "fw-new.bin"}, 2).code, 128 + SIGKILL);
    ASSERT_EQ(flashFiles(adapter()).size(), 2u);
    const ToolRun killed = wendrop3({"-c", "0", "-f", "fw-new.bin"}, step);
    const json a = adapter();
    ASSERT_NO_FATAL_FAILURE(expectRegionsWhole(a));
    if (killed.code != 128 + SIGKILL) {
      EXPECT_EQ(killed.code, 0) << killed.out;
      EXPECT_EQ(a["facts"]["fwVersion"], kNewVersion);
      expectOnlyNamedFiles(a);
      // The leftovers' removal was among the steps.
      EXPECT_GE(step, 6);
      break;
    }
    const ToolRun again = wendrop3({"-c", "0", "-f", "fw-new.bin"});
    EXPECT_EQ(again.code, 0) << again.out;
    expectOnlyNamedFiles(adapter());
  }
}

TEST_F(FlashCommit, AFullDiskFailsTheFlashAndChangesNothing) {
  // An image larger than the state: its region cannot be written.
  writeImage("fw-large.bin", 400000);
  // An image smaller than the state: its region is written, the state
  // that would name it is not.
  writeImage("fw-small.bin", 4096);
  std::string error;
  ASSERT_TRUE(hwsim::control::reset("", &error)) << error;
  const auto stateSize = static_cast<long>(fs::file_size(hwsim::control::statePath()));
  ASSERT_GT(stateSize, 40000);
  ASSERT_LT(stateSize, 300000);
  struct Case {
    const char* image;
    long limit;
  };
  for (const Case& c : {Case{"fw-large.bin", 300000}, Case{"fw-small.bin", 20000}}) {
    SCOPED_TRACE(c.image);
    const ToolRun full = wendrop3({"-c", "0", "-f", c.image}, 0, c.limit);
    EXPECT_EQ(full.code, 1) << full.out;
    EXPECT_NE(full.out.find("\t\tFirmware Download Failed!\n"), std::string::npos) << full.out;
    const json a = adapter();
    EXPECT_EQ(a["facts"]["fwVersion"], kOldVersion);
    EXPECT_EQ(a["resetCount"], 0);
    EXPECT_FALSE(a.contains("flashRegions"));
    EXPECT_FALSE(a.contains("download")) << "the failed download left a session";
    expectOnlyNamedFiles(a);
    expectListing("17.00.00.00");
  }
  // With room, the same flash is taken.
  const ToolRun room = wendrop3({"-c", "0", "-f", "fw-small.bin"});
  EXPECT_EQ(room.code, 0) << room.out;
  const json a = adapter();
  EXPECT_EQ(a["facts"]["fwVersion"], kNewVersion);
  expectOnlyNamedFiles(a);
  expectListing("18.00.00.00");
}

}  // namespace
