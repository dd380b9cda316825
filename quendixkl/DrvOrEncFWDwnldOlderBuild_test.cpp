// quendixkl's parallel drive update on drives whose reads the test decides,
// against a controller whose firmware the test answers: a drive whose
// device id cannot be read stops the update before anything is sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/framework/CpController.h"
#include "cli/services/ArrayList.h"
#include "commands/drive/DrvOrEncFWDwnldCp.h"
#include "data/drive/PdDataQdx.h"
#include "data/drive/PdIdQdx.h"
#include "model/controller/ControllerClasses.h"
#include "model/controller/ControllerId.h"
#include "model/controller/DataProvider.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/request/DcmdQdxDpParams.h"
#include "qdx/QdxPdRecords.h"

namespace {

constexpr std::uint32_t kOpCtrlInfo = 0x01010000;
constexpr std::uint32_t kOpPdInfo = 0x02020000;
constexpr std::uint32_t kOpPrepare = 0x01130200;
constexpr std::size_t kParallelByte = 1518;  // bit 1: parallel drive updates

// The firmware: controller information with parallel drive updates, each
// drive's information record (enclosure 252, slot = device id - 8), zeros
// to any other command. Every command is kept; anything but a firmware
// command is refused.
class Firmware : public DataProvider {
 public:
  [[nodiscard]] int execute(DpParams* request) override {
    auto* dcmd = dynamic_cast<DcmdQdxDpParams*>(request);
    if (dcmd == nullptr) {
      others++;
      return 1;
    }
    opcodes.push_back(dcmd->getOpcode());
    auto* data = static_cast<std::uint8_t*>(dcmd->getData());
    const std::uint32_t size = dcmd->getTransferLength();
    if (data == nullptr) return 0;
    std::memset(data, 0, size);
    if (dcmd->getOpcode() == kOpCtrlInfo && size > kParallelByte) data[kParallelByte] = 0x02;
    if (dcmd->getOpcode() == kOpPdInfo && size >= sizeof(VZ_PD_INFO)) {
      VZ_PD_INFO info{};
      info.deviceId = static_cast<std::uint16_t>(dcmd->getMailboxWord0());
      info.enclosureDeviceId = 252;
      info.slotNumber = static_cast<std::uint8_t>(info.deviceId - 8);
      std::memcpy(data, &info, sizeof info);
    }
    return 0;
  }
  bool canHandle(std::uint16_t) override { return true; }

  std::vector<std::uint32_t> opcodes;
  int others = 0;  // pass-through commands (the image itself)
};

// A drive whose device id cannot be read; its other reads are its record's.
class UnreadDeviceId : public PdDataQdx {
 public:
  using PdDataQdx::PdDataQdx;
  [[nodiscard]] int getDeviceId(std::uint16_t*) override { return 3; }
};

class ParallelUpdate : public DrvOrEncFWDwnldCp {
 public:
  using DrvOrEncFWDwnldCp::downloadParallel;
};

PhysicalDevice* drive(Controller* controller, std::uint16_t deviceId, bool idUnread) {
  auto* id = new PdIdQdx(0, static_cast<std::uint8_t>(deviceId - 8), deviceId, 252);
  PdDataQdx* data = idUnread ? new UnreadDeviceId(controller, id) : new PdDataQdx(controller, id);
  return new PhysicalDevice(data, controller);
}

TEST(ParallelDriveUpdate, ADriveWhoseDeviceIdCannotBeReadStopsTheUpdateBeforeAnythingIsSent) {
  // An image the update would send, so that only the unread id stops it.
  const std::filesystem::path image = std::filesystem::path(testing::TempDir()) / "parallel-update-fw.bin";
  {
    std::ofstream out(image, std::ios::binary);
    out << std::string(40000, '\x5A');
  }
  Firmware firmware;
  AbCtrlId id(0x33, 0);
  VorUriHwrController controller(&id);
  controller.addDataProvider(&firmware);
  RaidManager* manager = RaidManager::getInstance(&controller);
  ASSERT_NE(manager, nullptr);
  RVCliRootCp::currentRaidManager = manager;
  CpController processor(&controller, nullptr);
  ArrayList<PhysicalDevice*> drives(2);
  drives.add(drive(&controller, 8, false));
  drives.add(drive(&controller, 9, true));

  ParallelUpdate update;
  testing::internal::CaptureStdout();
  const int status = update.downloadParallel(&processor, &drives, image.string());
  const std::string out = testing::internal::GetCapturedStdout();

  EXPECT_EQ(status, 3);  // the failed read's
  EXPECT_EQ(std::count(firmware.opcodes.begin(), firmware.opcodes.end(), kOpPrepare), 0);
  EXPECT_EQ(firmware.others, 0);
  EXPECT_NE(out.find("/c0/e252/s1 Failure     3 Failed to get device ID."), std::string::npos) << out;
  EXPECT_EQ(out.find("/c0/e252/s0"), std::string::npos) << out;

  RVCliRootCp::currentRaidManager = nullptr;
  for (std::uint16_t i = 0; i < drives.getCount(); ++i) delete drives.get(i);
  RaidManager::releaseAll();
  std::filesystem::remove(image);
}

}  // namespace
