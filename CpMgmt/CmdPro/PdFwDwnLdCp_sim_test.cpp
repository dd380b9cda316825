// The drive firmware download of the older syntax against a simulated
// system: a download that sends no image is no download.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "CpController.h"
#include "drive/DriveMicrocode.h"
#include "EnclSlotId.h"
#include "PdFwDwnLdCp.h"
#include "RaidModelFixture.h"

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
