// CTRL/0 of an IT adapter: identity, chip revision, versions, the drive
// counts of the IT cache and the capability bytes of an adapter without
// integrated RAID.
#include <cstring>

#include "hba/it/ItCtrlInfo.h"
#include "hwsim/Json.h"
#include "hba/it/ItSystem.h"
#include "hba/it/ItTestSupport.h"
#include "qdx/QdxPdRecords.h"

namespace ittest {
namespace {

constexpr uint32_t kIt = 0x05000000;

using ItCtrlInfo = ItLibTest;

uint8_t byteAt(const Cmd &c, size_t offset) { return c.data[offset]; }

TEST_F(ItCtrlInfo, ChipNames) {
  struct Row {
    uint16_t device;
    uint8_t revision;
    const char *name;
  } rows[] = {
      {0x00AB, 1, "B0"}, {0x00AB, 0, "A0"}, {0x00AB, 2, "X2"}, {0x00AA, 1, "B0"}, {0x00AF, 0, "A0"},
      {0x00D0, 1, "B0"}, {0x00D2, 0, "A0"}, {0x00D3, 0, "X0"}, {0x00A9, 1, "X1"}, {0x0055, 0x10, "X1"},
      {0x00C4, 1, "X1"}, {0x00D1, 0xAB, "Xa"},
  };
  for (const Row &r : rows) {
    char out[2] = {0, 0};
    EXPECT_EQ(it::GetChipName(r.device, r.revision, out), 0u);
    EXPECT_EQ(std::string(out, 2), r.name) << std::hex << r.device << " rev " << int(r.revision);
  }
}

TEST_F(ItCtrlInfo, RecordOfTheDefaultTypeSevenAdapter) {
  fresh([&] {
    initIt();
    Cmd c(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kIt, 2384);
    std::memset(c.data.data(), 0xEE, c.data.size());
    ASSERT_EQ(send(c), 0);
    const QdxCtrlInfo &i = c.as<QdxCtrlInfo>();
    EXPECT_EQ(i.pciVendorId, 0x1000);
    EXPECT_EQ(i.pciDeviceId, 0x00C4);
    EXPECT_EQ(i.pciSubDeviceId, 0x3010);
    EXPECT_EQ(std::string(i.chipRevision, 2), "X1");
    EXPECT_EQ(i.maxLds, 0) << "no volume support: the tool lists it as an adapter";
    EXPECT_EQ(i.hwPresent, 0x20);
    EXPECT_EQ(i.pdPresent, 5) << "NVMe device, three drives, the SEP";
    EXPECT_EQ(i.pdDiskPresent, 4);
    EXPECT_EQ(i.maxPds, 256);
    EXPECT_EQ(i.raidLevels[0], 0);
    EXPECT_EQ(i.raidLevels[1], 0x02);
    EXPECT_EQ(i.adapterOperations[0], 0);
    EXPECT_EQ(i.adapterOperations[1], 0);
    EXPECT_EQ(i.adapterOperations[3], 0x01);
    EXPECT_TRUE(i.adapterOperations[2] & 0x40);
    EXPECT_EQ(i.metadataSize, 0);
    EXPECT_EQ(i.partitionsPerArray, 0);
    EXPECT_EQ(i.maxLdsPerArray, 0);
    EXPECT_EQ(i.pdMixSupport[0] & ~0x03, 0) << "only the SAS and SATA bits";
    EXPECT_EQ(byteAt(c, 1555), 1);
    EXPECT_EQ(byteAt(c, 1556), 1);
    EXPECT_EQ(byteAt(c, 1565), 1);
    EXPECT_EQ(byteAt(c, 1568) & 1, 1);
    EXPECT_EQ(byteAt(c, 1569) & 0x20, 0x20);
    EXPECT_EQ(byteAt(c, 1528) & 1, 1);
    EXPECT_EQ(byteAt(c, 2383), 0) << "the whole record is cleared";
    const it::CABCtrl *ctrl = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_STREQ(i.packageVersion, ctrl->packageVersion);
    EXPECT_STRNE(i.productName, "");
    EXPECT_EQ(std::string(ctrl->productName), std::string(i.productName));
    ASSERT_GE(i.imageComponentCount, 1u);
    EXPECT_STREQ(i.imageComponents[0].name, "APP ");
    EXPECT_STREQ(i.imageComponents[0].version, "17.00.00.00");
    char serial[17];
    std::snprintf(serial, sizeof serial, "%.8x%.8x", 0x500605b0u, 0x0e4d3b00u);
    EXPECT_EQ(i.hostPortAddr[0] >> 32, 0x500605b0u);
    EXPECT_STREQ(i.serialNumber, serial);

    Cmd small(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kIt, 12);
    ASSERT_EQ(send(small), 0);
    EXPECT_EQ(std::memcmp(small.data.data(), c.data.data(), 12), 0);
    Cmd null(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kIt, 0);
    null.rec.dataSize = 2384;
    EXPECT_EQ(send(null), 0x800B);
  });
}

TEST_F(ItCtrlInfo, DriveListFromTheCache) {
  fresh([&] {
    initIt();
    Cmd c(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PD_LIST, kIt, 32 + 24 * 5);
    ASSERT_EQ(send(c), 0);
    const QdxPdList &l = c.as<QdxPdList>();
    EXPECT_EQ(l.size, 32u + 24 * 5);
    ASSERT_EQ(l.count, 5u);
    EXPECT_EQ(l.addr[0].deviceId, 0);
    EXPECT_EQ(l.addr[0].sasAddress[0], 0x00a07501abcdef01ull) << "the NVMe device first";
    const it::CABCtrl *ctrl = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(ctrl, nullptr);
    for (uint32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(l.addr[i].deviceId, ctrl->pdInfo.m_itPdInfo[i].deviceId);
      EXPECT_EQ(l.addr[i].slotNumber, ctrl->pdInfo.m_itPdInfo[i].slot);
      EXPECT_EQ(l.addr[i].enclosureDeviceId, ctrl->pdInfo.m_itPdInfo[i].enclDeviceId);
    }
    Cmd small(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PD_LIST, kIt, 8);
    ASSERT_EQ(send(small), 0);
    EXPECT_EQ(small.as<QdxPdList>().count, 5u);
    Cmd tiny(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PD_LIST, kIt, 3);
    EXPECT_EQ(send(tiny), 0x800C);
  });
}

TEST_F(ItCtrlInfo, DriveInformationForSasAndNvmeDevices) {
  fresh([&] {
    initIt();
    const it::CABCtrl *ctrl = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(ctrl, nullptr);
    // The NVMe device (first in the cache).
    Cmd nvme(AB_PD_CMD_TYPE, AB_PD_GET_INFO, kIt, sizeof(VZ_PD_INFO));
    nvme.rec.pdDeviceId = 0;
    ASSERT_EQ(send(nvme), 0);
    const VZ_PD_INFO &n = nvme.as<VZ_PD_INFO>();
    EXPECT_EQ(n.deviceId, 0);
    EXPECT_EQ(n.firmwareState, 0);
    EXPECT_EQ(n.ddfInterface >> 4, 5) << "PCIe";
    EXPECT_EQ(n.linkSpeed, 0);
    EXPECT_EQ(n.connectedPorts, 0);
    EXPECT_EQ(n.scsiDeviceType, 0);
    EXPECT_EQ(n.sasAddress[0], 0x00a07501abcdef01ull);
    EXPECT_EQ(n.mediaType, 1) << "a solid-state device";
    EXPECT_EQ(n.connectorIndex[0], 0xFF);
    EXPECT_EQ(n.connectorIndex[1], 0xFF);
    EXPECT_GT(n.rawSize, 0u);
    EXPECT_EQ(n.rawSize, n.coercedSize);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(n.inquiryData + 16), 9), "QOV NV960");
    // A SAS drive in the enclosure.
    uint16_t sasId = 0xFFFF;
    for (uint32_t i = 0; i < ctrl->pdInfo.m_count; ++i)
      if (ctrl->pdInfo.m_itPdInfo[i].sasAddress[0] == 0x5000c500a1b2e505ull) sasId = ctrl->pdInfo.m_itPdInfo[i].deviceId;
    ASSERT_NE(sasId, 0xFFFF);
    Cmd sas(AB_PD_CMD_TYPE, AB_PD_GET_INFO, kIt, sizeof(VZ_PD_INFO));
    sas.rec.pdDeviceId = sasId;
    ASSERT_EQ(send(sas), 0);
    const VZ_PD_INFO &d = sas.as<VZ_PD_INFO>();
    EXPECT_EQ(d.ddfInterface >> 4, 2) << "SAS";
    EXPECT_EQ(d.interfaceType, 2);
    EXPECT_EQ(d.slotNumber, 1);
    EXPECT_NE(d.enclosureDeviceId, 0xFFFF);
    EXPECT_EQ(d.userDataBlockSize, 4096) << "the 4K drive";
    EXPECT_EQ(d.rawSize, 488378646u - 1);
    EXPECT_EQ(d.allowedOps, (1u << 13) | (1u << 11)) << "locatable in its SES enclosure";
    EXPECT_EQ(d.mediaType, 0);
    EXPECT_GT(d.linkSpeed, 0);
    // Refusals.
    Cmd missing(AB_PD_CMD_TYPE, AB_PD_GET_INFO, kIt, sizeof(VZ_PD_INFO));
    missing.rec.pdDeviceId = 77;
    EXPECT_EQ(send(missing), 0x820C);
    Cmd small(AB_PD_CMD_TYPE, AB_PD_GET_INFO, kIt, 511);
    EXPECT_EQ(send(small), 0x800C);
    Cmd null(AB_PD_CMD_TYPE, AB_PD_GET_INFO, kIt, 0);
    null.rec.dataSize = 512;
    EXPECT_EQ(send(null), 0x800B);
  });
}

TEST_F(ItCtrlInfo, PropertiesAllowedOperationsAndPartitions) {
  fresh([&] {
    initIt();
    Cmd prop(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PROPERTIES, kIt, 64);
    std::memset(prop.data.data(), 0xEE, 64);
    ASSERT_EQ(send(prop), 0);
    for (size_t i = 0; i < 64; ++i) {
      uint8_t want = 0;
      if (i == 19 || i == 20 || i == 29 || i == 32 || i == 34) want = 1;
      if (i == 33) want = 0x20;
      EXPECT_EQ(prop.data[i], want) << i;
    }
    Cmd small(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PROPERTIES, kIt, 63);
    EXPECT_EQ(send(small), 0x800C);
    Cmd nullProp(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PROPERTIES, kIt, 0);
    EXPECT_EQ(send(nullProp), 0x800B) << "the null check comes first";

    const it::CABCtrl *ctrl = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(ctrl, nullptr);
    uint16_t sep = 0xFFFF, nvme = 0;
    for (uint32_t i = 0; i < ctrl->pdInfo.m_count; ++i)
      if (ctrl->pdInfo.m_itPdInfo[i].deviceType == 0x0D) sep = ctrl->pdInfo.m_itPdInfo[i].deviceId;
    ASSERT_NE(sep, 0xFFFF);
    Cmd ops(AB_PD_CMD_TYPE, 20, kIt, 4);
    ops.rec.pdDeviceId = nvme;
    ASSERT_EQ(send(ops), 0);
    EXPECT_EQ(ops.as<uint32_t>() & (1u << 13), 1u << 13);
    Cmd enclosure(AB_PD_CMD_TYPE, 20, kIt, 4);
    enclosure.rec.pdDeviceId = sep;
    EXPECT_EQ(send(enclosure), 0x8019);
    Cmd opsNull(AB_PD_CMD_TYPE, 20, kIt, 0);
    EXPECT_EQ(send(opsNull), 0x800B);

    Cmd part(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_PARTITION_INFO, kIt, 32);
    std::memset(part.data.data(), 0xEE, 32);
    EXPECT_EQ(send(part), 0x800E);
    for (uint8_t b : part.data) EXPECT_EQ(b, 0);
  });
}

TEST_F(ItCtrlInfo, NoDrivesNoCounts) {
  nlohmann::json f = irtest::defaultFixture();
  for (auto &a : f["adapters"])
    if (a["adapterType"] == 7) {
      a["drives"] = nlohmann::json::array();
      a["enclosures"] = nlohmann::json::array();
    }
  useFixture(f);
  fresh([&] {
    initIt();
    Cmd c(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kIt, 2384);
    ASSERT_EQ(send(c), 0);
    EXPECT_EQ(c.as<QdxCtrlInfo>().pdPresent, 0);
    EXPECT_EQ(c.as<QdxCtrlInfo>().pdDiskPresent, 0);
    // An empty cache: the list writes nothing into the caller's buffer.
    Cmd list(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PD_LIST, kIt, 64);
    std::memset(list.data.data(), 0xAB, list.data.size());
    ASSERT_EQ(send(list), 0);
    for (uint8_t b : list.data) ASSERT_EQ(b, 0xAB);
  });
}

}  // namespace
}  // namespace ittest
