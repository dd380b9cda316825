// The drive firmware download of the older syntax against a simulated
// system: a download that sends no image is no download.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cli/framework/CpController.h"
#include "hwsim/Json.h"
#include "commands/drive/DriveMicrocode.h"
#include "model/element/EnclSlotId.h"
#include "CpMgmt/CmdPro/PdFwDwnLdCp.h"
#include "model/testsupport/RaidModelFixture.h"
#include "cli/services/ServicesTestSupport.h"
#include "hwsim/SimControl.h"

namespace {

using modeltest::RaidModelTest;

class LegacyDriveFirmwareTest : public RaidModelTest {
 protected:
  void SetUp() override {
    RaidModelTest::SetUp();
    drivefw::setPauseFunction([](std::uint32_t) {});
    file_ = "legacy-fw-" + std::to_string(getpid()) + ".bin";
    std::vector<char> bytes(1000, 0);
    const std::string magic = "QOVDRVFW";
    const std::string product = "QS1200MM0009    N007";
    std::copy(magic.begin(), magic.end(), bytes.begin());
    std::copy(product.begin(), product.end(), bytes.begin() + 16);
    std::ofstream(file_, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void TearDown() override {
    std::remove(file_.c_str());
    drivefw::setPauseFunction(nullptr);
    RaidModelTest::TearDown();
  }
  int scsiTransfers() {
    int count = 0;
    for (const auto& e : journal()) count += e.value("kind", "") == "scsi" ? 1 : 0;
    return count;
  }
  std::string file_;
};

std::size_t occurrences(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST_F(LegacyDriveFirmwareTest, AnnouncementsAnswerWithTheOlderSyntaxTexts) {
  CpController controller(mgmt(), nullptr);
  PdRawFwDwnLdCp processor;
  const std::string wait = "\nMicroCode Update is already in progress. Please wait...";
  // Busy twice, then taken.
  hook({{"opcode", "0x01130200"}, {"status", 50}, {"controller", kMgmtSimIndex}, {"count", 2}});
  {
    StdoutCapture capture;
    EXPECT_EQ(processor.prepareDownload(&controller, 11, file_, 7, 0), 0);
    const std::string out = capture.finish();
    EXPECT_EQ(occurrences(out, wait), 2u) << out;
  }
  // Busy every time: given up after the seventh announcement.
  hook({{"opcode", "0x01130200"}, {"status", 50}, {"controller", kMgmtSimIndex}});
  {
    StdoutCapture capture;
    EXPECT_EQ(processor.prepareDownload(&controller, 11, file_, 7, 0), 50);
    const std::string out = capture.finish();
    EXPECT_EQ(occurrences(out, wait), static_cast<std::size_t>(drivefw::kAnnounceAttempts - 1)) << out;
    EXPECT_NE(out.find("\nMicroCode Update is already in progress. try again later"), std::string::npos) << out;
  }
  struct Refusal {
    int status;
    int result;
    const char* text;
  } refusals[] = {{12, 12, "\ninvalid device ID\n"},
                  {64, 64, "\nOnly one PD can be updated within an array, at one time\n"},
                  {99, 99, "\nExecution of VZ_DCMD_CTRL_PD_FW_DOWNLOAD_PREPARE command failed\n "}};
  for (const Refusal& r : refusals) {
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
    hook({{"opcode", "0x01130200"}, {"status", r.status}, {"controller", kMgmtSimIndex}});
    StdoutCapture capture;
    EXPECT_EQ(processor.prepareDownload(&controller, 11, file_, 7, 0), r.result);
    const std::string out = capture.finish();
    EXPECT_NE(out.find(r.text), std::string::npos) << out;
  }
}

TEST_F(LegacyDriveFirmwareTest, WholeImageModeWithDeferredActivationSendsNothingAndFails) {
  CpController controller(mgmt(), nullptr);
  EnclSlotList drives(1);
  drives.add(new EnclSlotId(252, 3));
  PdRawFwDwnLdCp processor;
  journalOn();
  EXPECT_EQ(processor.downloadFirmware(&controller, file_, &drives, 0, 0, 5, 1), -1);
  EXPECT_EQ(scsiTransfers(), 0);
  // Without deferred activation the same image is sent whole.
  EXPECT_EQ(processor.downloadFirmware(&controller, file_, &drives, 0, 0, 5, 0), 0);
  EXPECT_EQ(scsiTransfers(), 1);
  delete drives.get(0);
}

}  // namespace
