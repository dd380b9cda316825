// The IT pass-through commands on the default type-7 adapter: SCSI to a
// drive by its device id, the PCIe translation, the size and pointer
// checks in their order, the firmware commands of this library.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hba/common/MptDcmd.h"
#include "hwsim/Json.h"
#include "hba/it/ItMpi.h"
#include "hba/it/ItSystem.h"
#include "mpi2/Mpi2Messages.h"
#include "hba/it/ItTestSupport.h"
#include "hwsim/SimControl.h"

namespace ittest {
namespace {

constexpr uint32_t kIt = 0x05000000;

using ItPassthru = ItLibTest;

TEST_F(ItPassthru, ScsiInquiryToADriveByItsDeviceId) {
  fresh([&] {
    initIt();
    const it::CABCtrl *ctrl = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(ctrl, nullptr);
    const it::AB_IT_PD_INFO_S &nvme = ctrl->pdInfo.m_itPdInfo[0];
    Cmd c(AB_PASSTHRU_CMD_TYPE, 0, kIt, sizeof(AB_SCSI_PASSTHRU_S) + 96);
    auto &psp = c.as<AB_SCSI_PASSTHRU_S>();
    psp.targetId = nvme.deviceId;
    psp.isPd = 1;
    psp.direction = 2;
    psp.timeout = 10;
    psp.cdbLength = 6;
    psp.cdb[0] = 0x12;
    psp.cdb[4] = 96;
    psp.dataSize = 96;
    ASSERT_EQ(send(c), 0);
    EXPECT_EQ(psp.targetId, nvme.targetId) << "the record now names the target id";
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(c.data.data() + 64 + 16), 9), "QOV NV960");
    Cmd missing(AB_PASSTHRU_CMD_TYPE, 0, kIt, 64);
    missing.as<AB_SCSI_PASSTHRU_S>().targetId = 99;
    EXPECT_EQ(send(missing), 0x820C);
  });
}

TEST_F(ItPassthru, PcieTranslationSendsNothing) {
  fresh([&] {
    initIt();
    const it::CABCtrl *ctrl = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(ctrl, nullptr);
    journalOn();
    const size_t before = journal().size();
    Cmd c(AB_PASSTHRU_CMD_TYPE, 4, kIt, 64);
    const uint16_t id = ctrl->pdInfo.m_itPdInfo[0].deviceId;
    std::memcpy(c.data.data(), &id, 2);
    ASSERT_EQ(send(c), 0);
    uint16_t target = 0;
    std::memcpy(&target, c.data.data(), 2);
    EXPECT_EQ(target, ctrl->pdInfo.m_itPdInfo[0].targetId);
    EXPECT_EQ(journal().size(), before) << "no request reaches the adapter";
  });
}

TEST_F(ItPassthru, ChecksInTheirOrder) {
  fresh([&] {
    initIt();
    struct Row {
      uint8_t cmd;
      uint32_t size;
      bool data;
      int status;
    } rows[] = {
        {0, 63, true, 0x800C}, {0, 64, false, 0x800B},
        {1, 23, true, 0x800C}, {1, 24, false, 0x800B},
        {2, 24, true, 0x800C}, {2, 39, true, 0x800C}, {2, 40, false, 0x800B},
        {3, 0, false, 0x800B}, {3, 31, true, 0x800C},
        {4, 63, true, 0x800C}, {4, 64, false, 0x800B},
        {5, 64, true, 0x800E},
    };
    for (const Row &r : rows) {
      Cmd c(AB_PASSTHRU_CMD_TYPE, r.cmd, kIt, r.size ? r.size : 1);
      c.rec.dataSize = r.size;
      if (!r.data) c.rec.pData = nullptr;
      EXPECT_EQ(send(c), r.status) << int(r.cmd) << " size " << r.size;
    }
    Cmd wrongCtrl(AB_PASSTHRU_CMD_TYPE, 4, kIt + 3, 64);
    EXPECT_EQ(send(wrongCtrl), 0x800A);
  });
}

TEST_F(ItPassthru, ManufacturingDefaultsAreZeroedAndRefused) {
  fresh([&] {
    initIt();
    std::vector<uint8_t> out(76, 0xEE);
    Cmd c(AB_PASSTHRU_CMD_TYPE, 3, kIt, sizeof(AB_DCMD_INPUT_S));
    auto &b = c.as<AB_DCMD_INPUT_S>();
    b.opcode = 0x010E0201;
    b.dataTransferlength = 76;
    b.pData = out.data();
    EXPECT_EQ(send(c), 0x800E);
    for (uint8_t x : out) EXPECT_EQ(x, 0);
    b.dataTransferlength = 75;
    EXPECT_EQ(send(c), 0x800C);
    b.opcode = 0x01020304;
    EXPECT_EQ(send(c), 0x800E);
  });
}

TEST_F(ItPassthru, ConnectorsAndConfigurationPages) {
  fresh([&] {
    initIt();
    VZ_SAS_CONNECTORS connectors;
    std::memset(&connectors, 0xEE, sizeof connectors);
    Cmd c(AB_PASSTHRU_CMD_TYPE, 3, kIt, sizeof(AB_DCMD_INPUT_S));
    auto &b = c.as<AB_DCMD_INPUT_S>();
    b.opcode = 0x07030000;
    b.dataTransferlength = sizeof connectors;
    b.pData = &connectors;
    ASSERT_EQ(send(c), 0);
    uint32_t count = 0;
    std::memcpy(&count, &connectors, 4);
    EXPECT_GE(count, 1u) << "the adapter's receptacles";
    EXPECT_LE(count, 8u);
    b.dataTransferlength = 167;
    EXPECT_EQ(send(c), 0x800C);

    // IOC page 0 read through the caller's page address, whatever byte 16.
    for (uint8_t variant : {0, 1}) {
      std::vector<uint8_t> block(31 + 28, 0);
      auto *page = reinterpret_cast<hba::VZ_SAS_CONFIG_PAGE *>(block.data());
      page->action = 1;
      page->pageType = kMpi2PageTypeIoc;
      page->pageNumber = 0;
      Cmd r(AB_PASSTHRU_CMD_TYPE, 3, kIt, sizeof(AB_DCMD_INPUT_S));
      r.rec.cmdParam[4] = variant;
      auto &rb = r.as<AB_DCMD_INPUT_S>();
      rb.opcode = 0x07040000;
      rb.dataTransferlength = static_cast<uint32_t>(block.size());
      rb.pData = block.data();
      ASSERT_EQ(send(r), 0) << int(variant);
      uint16_t vendor = 0, device = 0;
      std::memcpy(&vendor, block.data() + 31 + 12, 2);
      std::memcpy(&device, block.data() + 31 + 14, 2);
      EXPECT_EQ(vendor, 0x1000);
      EXPECT_EQ(device, 0x00C4);
    }
  });
}

TEST_F(ItPassthru, PhyConnections) {
  fresh([&] {
    initIt();
    hba::AB_PHY_CONNECTIONS_S list;
    std::memset(&list, 0xEE, sizeof list);
    Cmd c(AB_PASSTHRU_CMD_TYPE, 3, kIt, sizeof(AB_DCMD_INPUT_S));
    auto &b = c.as<AB_DCMD_INPUT_S>();
    b.opcode = 0x07010000;
    b.dataTransferlength = sizeof list;
    b.pData = &list;
    ASSERT_EQ(send(c), 0);
    ASSERT_GT(list.count, 0u);
    ASSERT_LE(list.count, 24u);
    uint32_t attached = 0;
    for (uint32_t i = 0; i < list.count; ++i)
      if (list.phy[i].sasAddress != 0) ++attached;
    EXPECT_GT(attached, 0u) << "the enclosure's expander or drives";
    b.dataTransferlength = 391;
    EXPECT_EQ(send(c), 0x800C);
  });
}

TEST_F(ItPassthru, DriveFirmwareDownloadPreparationSetsMissingDelaysOnce) {
  auto writes = [&] {
    size_t n = 0;
    for (const auto &e : journal())
      if (e.value("function", "") == "0x04" && e.value("action", -1) == 2 && e.value("page", "") == "sasIoUnit.1") ++n;
    return n;
  };
  auto prepare = [&](uint16_t deviceId) {
    Cmd c(AB_PASSTHRU_CMD_TYPE, 3, kIt, sizeof(AB_DCMD_INPUT_S));
    auto &b = c.as<AB_DCMD_INPUT_S>();
    b.opcode = 0x01130200;
    std::memcpy(b.mbox, &deviceId, 2);
    return send(c);
  };
  fresh([&] {
    initIt();
    journalOn();
    // The default adapter has no delays yet: the page is written once
    // with 60 and 25, and then holds them.
    EXPECT_EQ(prepare(1), 0);
    EXPECT_EQ(writes(), 1u);
    void *raw = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(it::ReadConfigPage(kIt, kMpi2PageTypeExtended, kMpi2ExtPageTypeSasIoUnit, 1, 0, 32, &raw, &length), 0u);
    ASSERT_GE(length, 20u);
    EXPECT_EQ(static_cast<uint8_t *>(raw)[18], 60);
    EXPECT_EQ(static_cast<uint8_t *>(raw)[19], 25);
    std::free(raw);
    EXPECT_EQ(prepare(1), 0);
    EXPECT_EQ(writes(), 1u) << "both delays set: nothing is written";
    EXPECT_EQ(prepare(77), 0x820C);
    // Delays read as zero again: written again.
    std::string error;
    ASSERT_TRUE(hwsim::control::addPatch(
        {{"adapter", 2}, {"function", "0x04"}, {"page", "sasIoUnit.1"}, {"offset", 18}, {"hex", "0000"}}, &error))
        << error;
    EXPECT_EQ(prepare(1), 0);
    EXPECT_EQ(writes(), 2u);
  });
}

}  // namespace
}  // namespace ittest
