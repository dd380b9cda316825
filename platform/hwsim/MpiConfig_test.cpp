// Facts and configuration pages of the simulated MPI2 adapters, asked as
// the libraries ask: IOC and PORT FACTS, page headers with their true
// lengths, reads cut to the asked length, get-next walks that end in IOC
// status 0x0022, the current, default and NVRAM copies of kept pages with
// their attributes, and an NVRAM write that the next process sees and a
// reset brings into effect.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include "hwsim/Json.h"

#include "hwsim/SimControl.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Messages.h"
#include "platform/hwsim/MpiPages.h"
#include "platform/tests/MpiTestSupport.h"

using nlohmann::json;
using simtest::configFrame;
using simtest::LowBuffer;
using simtest::MpiChannel;
using simtest::MpiExchange;

namespace {

class MpiConfigTest : public simtest::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    h_ = simtest::openMsgzol(0, kMsgzolVersionIr);
    ASSERT_NE(h_, nullptr);
  }
  void TearDown() override {
    if (h_) {
      EXPECT_EQ(vmk_MgmtUserDestroy(h_), 0);
    }
    SimTest::TearDown();
  }
  MpiChannel ch() const { return MpiChannel::mgmt(h_); }
  MpiExchange page(uint8_t action, uint8_t type, uint8_t number, uint8_t ext, uint32_t address, uint32_t length,
                   const std::vector<uint8_t> &out = {}) const {
    std::vector<uint8_t> f = configFrame(action, type, number, ext, address);
    return ch().mpi(f.data(), f.size(), out, length, sizeof(Mpi2ConfigReply));
  }
  // The handles of a get-next walk of an extended page from 0xFFFF, until
  // the adapter answers that there is no further page.
  std::vector<uint16_t> walk(uint8_t ext, size_t handleOffset) {
    std::vector<uint16_t> handles;
    uint32_t address = 0xFFFF;
    for (int guard = 0; guard < 64; ++guard) {
      MpiExchange x = page(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeExtended, 0, ext, address, 128);
      if (x.iocStatus() == kMpi2IocStatusConfigInvalidPage) return handles;
      EXPECT_EQ(x.iocStatus(), 0);
      uint16_t h;
      std::memcpy(&h, &x.dataIn[handleOffset], 2);
      handles.push_back(h);
      address = h;
    }
    ADD_FAILURE() << "walk does not end";
    return handles;
  }
  vmk_MgmtUserHandle h_ = nullptr;
};

// The adapters' pages are told apart by type, number and (extended pages
// only) extended type; a page the adapters do not have is none.
TEST(MpiPageTable, PagesAreFoundByTypeNumberAndExtendedType) {
  const struct {
    uint8_t type, extType, number;
    bool found;
    uint8_t version;
  } cases[] = {
      {kMpi2PageTypeIoc, 0, 8, true, 2},
      {kMpi2PageTypeIoc, 0x12, 8, true, 2},  // a standard page's extended type is not looked at
      {kMpi2PageTypeIoc, 0, 2, false, 0},
      {kMpi2PageTypeManufacturing, 0, 4, true, 0x0A},
      {kMpi2PageTypeManufacturing, 0, 6, false, 0},
      {kMpi2PageTypeExtended, kMpi2ExtPageTypeSasDevice, 0, true, 9},
      {kMpi2PageTypeExtended, kMpi2ExtPageTypeSasDevice, 1, true, 1},
      {kMpi2PageTypeExtended, kMpi2ExtPageTypeSasDevice, 2, false, 0},
      {kMpi2PageTypeExtended, kMpi2ExtPageTypeEthernet, 1, true, 0},
      {kMpi2PageTypeExtended, 0, 0, false, 0},
      {kMpi2PageTypeExtended, 0x30, 0, false, 0},
      {0x0E, 0, 0, false, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.extType) + "/" + std::to_string(c.number));
    const hwsim::MpiPageSpec *s = hwsim::mpiPageSpec(c.type, c.extType, c.number);
    ASSERT_EQ(s != nullptr, c.found);
    if (!c.found) continue;
    EXPECT_EQ(s->type, c.type);
    EXPECT_EQ(s->number, c.number);
    EXPECT_EQ(s->version, c.version);
    if (c.type == kMpi2PageTypeExtended) {
      EXPECT_EQ(s->extType, c.extType);
    }
  }
  // Every kept page is found again under its own name and numbers.
  for (const hwsim::MpiPageSpec *s : hwsim::mpiKeptPages()) {
    EXPECT_EQ(hwsim::mpiPageSpec(s->type, s->extType, s->number), s) << hwsim::mpiPageName(*s);
    EXPECT_EQ(hwsim::mpiPageSpecByName(hwsim::mpiPageName(*s)), s) << hwsim::mpiPageName(*s);
  }
}

TEST_F(MpiConfigTest, FactsOfTheAdapterAndItsPort) {
  Mpi2PortFactsRequest q{};
  q.Function = kMpi2FunctionPortFacts;
  MpiExchange x = ch().mpi(q, {}, 0, 28);
  auto r = x.replyAs<Mpi2PortFactsReply>();
  EXPECT_EQ(r.IOCStatus, 0);
  EXPECT_EQ(r.PortType, kMpi2PortTypeSas);
  q.PortNumber = 1;
  EXPECT_EQ(ch().mpi(q, {}, 0, 28).iocStatus(), kMpi2IocStatusInvalidField);
}

TEST_F(MpiConfigTest, HeaderThenPageWithTheTrueLength) {
  MpiExchange h = page(kMpi2ConfigActionPageHeader, kMpi2PageTypeIoc, 6, 0, 0, 0);
  auto r = h.replyAs<Mpi2ConfigReply>();
  ASSERT_EQ(r.IOCStatus, 0);
  EXPECT_EQ(r.Header.PageLength, 15);  // 60 bytes
  EXPECT_EQ(r.Header.PageType, kMpi2PageTypeIoc | kMpi2PageAttrReadOnly);
  EXPECT_EQ(r.Header.PageNumber, 6);
  // A short buffer gets the page's first bytes; the header still says 60.
  MpiExchange s = page(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeIoc, 6, 0, 0, 8);
  EXPECT_EQ(s.replyAs<Mpi2ConfigReply>().Header.PageLength, 15);
  ASSERT_EQ(s.dataIn.size(), 8u);
  MpiExchange p = page(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeIoc, 6, 0, 0, 60);
  Mpi2IocPage6 p6;
  std::memcpy(&p6, p.dataIn.data(), sizeof p6);
  EXPECT_EQ(p6.MaxVolumes, 2);
  EXPECT_EQ(p6.MaxPhysDisks, 14);
  EXPECT_EQ(p6.MaxGlobalHotSpares, 2);
  EXPECT_EQ(p6.CapabilitiesFlags & kMpi2IocPage6CapRaid1, kMpi2IocPage6CapRaid1);
  EXPECT_EQ(p6.DefaultMetadataSize, 512);
  // Extended pages report their length in ExtPageLength: 16 + 20 per PHY.
  h = page(kMpi2ConfigActionPageHeader, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeSasIoUnit, 0, 0);
  r = h.replyAs<Mpi2ConfigReply>();
  EXPECT_EQ(r.ExtPageLength, (16 + 20 * 8) / 4);
  EXPECT_EQ(r.Header.PageType, kMpi2PageTypeExtended);
  // The IT firmware's IOC page 6 has no integrated RAID.
  vmk_MgmtUserHandle it = simtest::openMsgzol(1);
  ASSERT_NE(it, nullptr);
  std::vector<uint8_t> f = configFrame(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeIoc, 6);
  MpiExchange x = MpiChannel::mgmt(it).mpi(f.data(), f.size(), {}, 60, 24);
  EXPECT_EQ(x.iocStatus(), 0);
  EXPECT_EQ(x.dataIn[22], 0);  // MaxVolumes
  // ... and no RAID pages at all.
  f = configFrame(kMpi2ConfigActionPageHeader, kMpi2PageTypeRaidVolume, 0, 0, 0xFFFF);
  EXPECT_EQ(MpiChannel::mgmt(it).mpi(f.data(), f.size(), {}, 0, 24).iocStatus(), kMpi2IocStatusConfigInvalidPage);
  EXPECT_EQ(vmk_MgmtUserDestroy(it), 0);
}

// A PHY whose link is up reports its negotiated rate as the logical rate
// (bits 4-7) and the physical rate (bits 0-3) in SAS IO unit page 0, SAS
// PHY page 0 and expander page 1; a PHY without a link reports 0.
TEST_F(MpiConfigTest, NegotiatedLinkRatesCarryTheLogicalAndThePhysicalRate) {
  auto up = [](uint8_t rate) { return (rate >> 4) >= 0x8 && (rate >> 4) <= 0xB && (rate >> 4) == (rate & 0x0F); };
  // Adapter 1: two drives attached to PHYs 0 and 1 at 12 Gb/s.
  vmk_MgmtUserHandle it = simtest::openMsgzol(1);
  ASSERT_NE(it, nullptr);
  MpiChannel direct = MpiChannel::mgmt(it);
  std::vector<uint8_t> f = configFrame(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeExtended, 0,
                                       kMpi2ExtPageTypeSasIoUnit, 0);
  MpiExchange io = direct.mpi(f.data(), f.size(), {}, 16 + 20 * 8, sizeof(Mpi2ConfigReply));
  ASSERT_EQ(io.iocStatus(), 0);
  ASSERT_EQ(io.dataIn[12], 8);
  for (unsigned i = 0; i < 8; ++i) {
    Mpi2SasIoUnit0PhyData d;
    std::memcpy(&d, &io.dataIn[16 + sizeof d * i], sizeof d);
    EXPECT_EQ(d.NegotiatedLinkRate, i < 2 ? 0xBB : 0x00) << "PHY " << i;
    f = configFrame(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeSasPhy, i);
    MpiExchange phy = direct.mpi(f.data(), f.size(), {}, sizeof(Mpi2SasPhyPage0), sizeof(Mpi2ConfigReply));
    ASSERT_EQ(phy.iocStatus(), 0);
    EXPECT_EQ(phy.dataIn[offsetof(Mpi2SasPhyPage0, NegotiatedLinkRate)], i < 2 ? 0xBB : 0x00) << "PHY " << i;
  }
  EXPECT_EQ(vmk_MgmtUserDestroy(it), 0);
  // Adapter 0: the expander's PHYs, drives and the controller's wide port.
  MpiExchange e0 = page(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeSasExpander,
                        0xFFFF, sizeof(Mpi2SasExpanderPage0));
  ASSERT_EQ(e0.iocStatus(), 0);
  Mpi2SasExpanderPage0 exp;
  std::memcpy(&exp, e0.dataIn.data(), sizeof exp);
  ASSERT_GT(exp.NumPhys, 0);
  unsigned attached = 0;
  for (uint8_t i = 0; i < exp.NumPhys; ++i) {
    MpiExchange e1 = page(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeExtended, 1, kMpi2ExtPageTypeSasExpander,
                          kMpi2PgadForm1 | uint32_t{i} << 16 | exp.DevHandle, sizeof(Mpi2SasExpanderPage1));
    ASSERT_EQ(e1.iocStatus(), 0) << int(i);
    Mpi2SasExpanderPage1 p1;
    std::memcpy(&p1, e1.dataIn.data(), sizeof p1);
    if (p1.AttachedDevHandle) {
      ++attached;
      EXPECT_TRUE(up(p1.NegotiatedLinkRate)) << int(i) << " " << std::hex << int(p1.NegotiatedLinkRate);
    } else {
      EXPECT_EQ(p1.NegotiatedLinkRate, 0) << int(i);
    }
  }
  EXPECT_GT(attached, 0u);
}

TEST_F(MpiConfigTest, GetNextWalksEndInInvalidPage) {
  // The devices in handle order: the expander, the SES device, the drives.
  std::vector<uint16_t> devices = walk(kMpi2ExtPageTypeSasDevice, offsetof(Mpi2SasDevicePage0, DevHandle));
  EXPECT_EQ(devices, (std::vector<uint16_t>{9, 20, 21, 22, 23, 24, 25, 26}));
  EXPECT_EQ(walk(kMpi2ExtPageTypeSasExpander, offsetof(Mpi2SasExpanderPage0, DevHandle)), std::vector<uint16_t>{9});
  EXPECT_EQ(walk(kMpi2ExtPageTypeEnclosure, offsetof(Mpi2SasEnclosurePage0, EnclosureHandle)),
            (std::vector<uint16_t>{1, 2}));
  // A SATA drive behind the expander, by handle.
  MpiExchange x = page(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeSasDevice,
                       kMpi2PgadForm2 | 24, 56);
  Mpi2SasDevicePage0 d;
  std::memcpy(&d, x.dataIn.data(), sizeof d);
  EXPECT_EQ(d.DevHandle, 24);
  EXPECT_EQ(d.ParentDevHandle, 9);
  EXPECT_EQ(d.EnclosureHandle, 2);
  EXPECT_EQ(d.Slot, 3);
  EXPECT_EQ(uint64_t{d.SASAddress}, 0x4433221103000000ull);
  EXPECT_EQ(d.DeviceInfo & (kMpi2SasDeviceInfoSataDevice | kMpi2SasDeviceInfoStpTarget),
            kMpi2SasDeviceInfoSataDevice | kMpi2SasDeviceInfoStpTarget);
  // The RAID pages: physical disks by number from 0xFF, the volume by
  // handle, the active configuration.
  std::vector<uint8_t> nums;
  uint32_t address = 0xFF;
  for (;;) {
    x = page(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeRaidPhysDisk, 0, 0, address, 120);
    if (x.iocStatus() == kMpi2IocStatusConfigInvalidPage) break;
    ASSERT_EQ(x.iocStatus(), 0);
    nums.push_back(x.dataIn[offsetof(Mpi2RaidPhysDiskPage0, PhysDiskNum)]);
    address = nums.back();
  }
  EXPECT_EQ(nums, (std::vector<uint8_t>{0, 1, 2}));
  x = page(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeRaidVolume, 0, 0, kMpi2PgadForm1 | 0x1FF, 48);
  Mpi2RaidVolPage0 v;
  std::memcpy(&v, x.dataIn.data(), sizeof v);
  EXPECT_EQ(x.replyAs<Mpi2ConfigReply>().Header.PageLength, 12);  // 40 + 4 per member
  EXPECT_EQ(v.VolumeType, kMpi2RaidVolTypeRaid1);
  EXPECT_EQ(v.VolumeState, kMpi2RaidVolStateOptimal);
  EXPECT_EQ(v.NumPhysDisks, 2);
  // The firmware builds the mirror from its members' coerced space: the
  // drive less the 512 MiB of metadata, down to a 128 MiB boundary.
  const uint64_t usable = 1172123568ull - 1048576;
  EXPECT_EQ(uint64_t{v.MaxLBA}, usable - usable % 262144 - 1);
  for (uint8_t num : {0, 1}) {
    x = page(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeRaidPhysDisk, 0, 0, kMpi2PgadForm1 | num, 120);
    Mpi2RaidPhysDiskPage0 member;
    std::memcpy(&member, x.dataIn.data(), sizeof member);
    EXPECT_EQ(uint64_t{member.CoercedMaxLBA}, uint64_t{v.MaxLBA}) << int{num};
    EXPECT_EQ(uint64_t{member.HostMaxLBA}, usable - 1) << int{num};
  }
  x = page(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeRaidConfig, kMpi2PgadForm2, 128);
  Mpi2RaidConfigPage0 c;
  std::memcpy(&c, x.dataIn.data(), sizeof c);
  EXPECT_EQ(c.NumVolumes, 1);
  EXPECT_EQ(c.NumPhysDisks, 2);
  EXPECT_EQ(c.NumHotSpares, 1);
  EXPECT_EQ(c.NumElements, 4);
  // Its header answers whatever the page address asks (0: the configuration
  // after number 0, which is none): the length of the largest
  // configuration, here the active one with its four elements.
  for (uint32_t address : {0u, 0x000000FFu, kMpi2PgadForm2, kMpi2PgadForm1 | 7}) {
    MpiExchange h = page(kMpi2ConfigActionPageHeader, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeRaidConfig, address, 0);
    EXPECT_EQ(h.iocStatus(), 0) << address;
    EXPECT_EQ(h.replyAs<Mpi2ConfigReply>().ExtPageLength, (48 + 4 * 8) / 4) << address;
  }
  // The page itself still follows the address.
  EXPECT_EQ(page(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeRaidConfig, 0, 128)
                .iocStatus(),
            kMpi2IocStatusConfigInvalidPage);
}

TEST_F(MpiConfigTest, AnNvramWriteIsSeenByTheNextProcessAndTakesEffectAtReset) {
  MpiExchange cur = page(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeManufacturing, 2, 0, 0, 12);
  ASSERT_EQ(cur.iocStatus(), 0);
  EXPECT_EQ(cur.replyAs<Mpi2ConfigReply>().Header.PageType, kMpi2PageTypeManufacturing | kMpi2PageAttrPersistent);
  std::vector<uint8_t> changed = cur.dataIn;
  changed[8] = 0x5A;  // HwSettings
  ASSERT_EQ(page(kMpi2ConfigActionPageWriteNvram, kMpi2PageTypeManufacturing, 2, 0, 0, 0, changed).iocStatus(), 0);
  EXPECT_EQ(page(kMpi2ConfigActionPageReadNvram, kMpi2PageTypeManufacturing, 2, 0, 0, 12).dataIn[8], 0x5A);
  EXPECT_EQ(page(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeManufacturing, 2, 0, 0, 12).dataIn[8], 0x00);
  EXPECT_EQ(page(kMpi2ConfigActionPageReadDefault, kMpi2PageTypeManufacturing, 2, 0, 0, 12).dataIn[8], 0x00);
  // Another process sees the NVRAM copy.
  FILE *p = popen(QOV_SIM_TOOL " dump", "r");
  ASSERT_NE(p, nullptr);
  std::string text;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) text.append(buf, n);
  ASSERT_EQ(pclose(p), 0);
  json s = json::parse(text);
  std::string nvram = s["adapters"][0]["pages"]["manufacturing.2"]["nvram"];
  EXPECT_EQ(nvram.substr(16, 2), "5a");
  // A reset brings it into effect, and is counted.
  LowBuffer reset(12);
  std::memset(reset.data(), 0, 12);
  ASSERT_EQ(ch().driver(MSGZOL_HARDRESET, ZOL2HARDRESET, &reset), 0);
  EXPECT_EQ(page(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeManufacturing, 2, 0, 0, 12).dataIn[8], 0x5A);
  EXPECT_EQ(state()["adapters"][0]["resetCount"], 1);
  // Back to the defaults: current and NVRAM.
  ASSERT_EQ(page(kMpi2ConfigActionPageDefault, kMpi2PageTypeManufacturing, 2, 0, 0, 0, changed).iocStatus(), 0);
  EXPECT_EQ(page(kMpi2ConfigActionPageReadNvram, kMpi2PageTypeManufacturing, 2, 0, 0, 12).dataIn[8], 0x00);
  EXPECT_EQ(page(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeManufacturing, 2, 0, 0, 12).dataIn[8], 0x00);
}

TEST_F(MpiConfigTest, StoredBootDevicesOfBiosPage2TakeEffectAtOnce) {
  MpiExchange cur = page(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeBios, 2, 0, 0, sizeof(Mpi2BiosPage2));
  ASSERT_EQ(cur.iocStatus(), 0);
  std::vector<uint8_t> changed = cur.dataIn;
  changed[28] = 5;     // ReqBootDeviceForm: SAS WWID
  changed[32] = 0x42;  // its SAS address, lowest byte
  ASSERT_EQ(page(kMpi2ConfigActionPageWriteNvram, kMpi2PageTypeBios, 2, 0, 0, 0, changed).iocStatus(), 0);
  for (uint8_t action : {kMpi2ConfigActionPageReadNvram, kMpi2ConfigActionPageReadCurrent}) {
    MpiExchange x = page(action, kMpi2PageTypeBios, 2, 0, 0, sizeof(Mpi2BiosPage2));
    ASSERT_EQ(x.iocStatus(), 0);
    EXPECT_EQ(x.dataIn[28], 5) << int(action);
    EXPECT_EQ(x.dataIn[32], 0x42) << int(action);
  }
  // Other stored pages still wait for a reset.
  std::vector<uint8_t> man2 = page(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeManufacturing, 2, 0, 0, 12).dataIn;
  man2[8] = 0x33;
  ASSERT_EQ(page(kMpi2ConfigActionPageWriteNvram, kMpi2PageTypeManufacturing, 2, 0, 0, 0, man2).iocStatus(), 0);
  EXPECT_EQ(page(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeManufacturing, 2, 0, 0, 12).dataIn[8], 0x00);
}

TEST_F(MpiConfigTest, RefusalsAreIocStatuses) {
  std::vector<uint8_t> page6(60, 0);
  struct Case {
    const char *what;
    uint8_t action, type, number, ext;
    uint32_t address;
    std::vector<uint8_t> data;
    uint16_t status;
  };
  const Case cases[] = {
      {"write of a read-only page", kMpi2ConfigActionPageWriteCurrent, kMpi2PageTypeIoc, 6, 0, 0, page6,
       kMpi2IocStatusConfigInvalidAction},
      {"NVRAM read of a page without NVRAM", kMpi2ConfigActionPageReadNvram, kMpi2PageTypeIoc, 0, 0, 0, {},
       kMpi2IocStatusConfigInvalidAction},
      {"write shorter than the page", kMpi2ConfigActionPageWriteNvram, kMpi2PageTypeManufacturing, 0, 0, 0,
       std::vector<uint8_t>(40, 0), kMpi2IocStatusConfigInvalidData},
      {"page the adapter does not have", kMpi2ConfigActionPageHeader, kMpi2PageTypeIoc, 3, 0, 0, {},
       kMpi2IocStatusConfigInvalidPage},
      {"page type nobody has", kMpi2ConfigActionPageHeader, 0x05, 0, 0, 0, {}, kMpi2IocStatusConfigInvalidType},
      {"extended page without its type", kMpi2ConfigActionPageHeader, kMpi2PageTypeExtended, 0, 0, 0, {},
       kMpi2IocStatusConfigInvalidType},
      {"device handle nobody has", kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeExtended, 0,
       kMpi2ExtPageTypeSasDevice, kMpi2PgadForm2 | 100, {}, kMpi2IocStatusConfigInvalidPage},
      {"unknown action", 0x09, kMpi2PageTypeIoc, 1, 0, 0, {}, kMpi2IocStatusConfigInvalidAction},
  };
  for (const Case &c : cases)
    EXPECT_EQ(page(c.action, c.type, c.number, c.ext, c.address, 128, c.data).iocStatus(), c.status) << c.what;
}

TEST_F(MpiConfigTest, AWriteOfTheCurrentLogPageClearsIt) {
  std::string error;
  ASSERT_TRUE(hwsim::control::editState(
      [](json &s) {
        s["adapters"][0]["log"]["entries"] = json::array({{{"seq", 2}, {"code", 36}}, {{"seq", 1}, {"code", 9}}});
        s["adapters"][0]["log"]["sequence"] = 2;
        return true;
      },
      &error))
      << error;
  MpiExchange h = page(kMpi2ConfigActionPageHeader, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeLog, 0, 0);
  EXPECT_EQ(h.replyAs<Mpi2ConfigReply>().ExtPageLength, (20 + 2 * 48) / 4);
  EXPECT_EQ(h.replyAs<Mpi2ConfigReply>().Header.PageType, kMpi2PageTypeExtended | kMpi2PageAttrChangeable);
  MpiExchange p = page(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeLog, 0, 116);
  Mpi2LogPage0 log;
  std::memcpy(&log, p.dataIn.data(), sizeof log);
  EXPECT_EQ(log.NumLogEntries, 2);
  EXPECT_EQ(log.LogEntry[0].LogSequence, 2);  // newest first
  ASSERT_EQ(page(kMpi2ConfigActionPageWriteCurrent, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeLog, 0, 0, p.dataIn)
                .iocStatus(),
            0);
  h = page(kMpi2ConfigActionPageHeader, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeLog, 0, 0);
  EXPECT_EQ(h.replyAs<Mpi2ConfigReply>().ExtPageLength, 20 / 4);
  // Without the changeable attribute the page stays as it is.
  ASSERT_TRUE(hwsim::control::editState(
      [](json &s) {
        s["adapters"][0]["log"]["changeable"] = false;
        return true;
      },
      &error));
  EXPECT_EQ(page(kMpi2ConfigActionPageWriteCurrent, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeLog, 0, 0, p.dataIn)
                .iocStatus(),
            kMpi2IocStatusConfigInvalidAction);
}

}  // namespace

namespace {

// qov-sim with its arguments; its exit status.
int runTool(const std::string &args) {
  FILE *p = popen((std::string(QOV_SIM_TOOL) + " " + args + " 2>/dev/null").c_str(), "r");
  if (!p) return -1;
  char buf[256];
  while (fread(buf, 1, sizeof buf, p) > 0) {
  }
  return pclose(p);
}

}  // namespace

TEST_F(MpiConfigTest, QovSimSetsHooksAndPatchesOfOneAdapter) {
  // A status hook of one page and action, once.
  ASSERT_EQ(runTool("hook adapter 0 function=4 page=manufacturing.2 action=0 iocstatus=0x22 count=1"), 0);
  EXPECT_EQ(page(kMpi2ConfigActionPageHeader, kMpi2PageTypeManufacturing, 2, 0, 0, 0).iocStatus(), 0x22);
  EXPECT_EQ(page(kMpi2ConfigActionPageHeader, kMpi2PageTypeManufacturing, 2, 0, 0, 0).iocStatus(), 0);
  // A patch of the page's bytes, on every read of it.
  ASSERT_EQ(runTool("hook adapter 0 function=4 page=manufacturing.2 offset=8 hex=a5"), 0);
  EXPECT_EQ(page(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeManufacturing, 2, 0, 0, 12).dataIn[8], 0xA5);
  EXPECT_EQ(page(kMpi2ConfigActionPageReadDefault, kMpi2PageTypeManufacturing, 2, 0, 0, 12).dataIn[8], 0xA5);
  // EAGAIN twice on the MPI command callback; another adapter's hook does
  // not touch this one.
  ASSERT_EQ(runTool("hook adapter 1 callback=18 errno=EAGAIN"), 0);
  ASSERT_EQ(runTool("hook adapter 0 callback=18 errno=EAGAIN count=2"), 0);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(page(kMpi2ConfigActionPageHeader, kMpi2PageTypeIoc, 1, 0, 0, 0).err, EAGAIN);
  MpiExchange x = page(kMpi2ConfigActionPageHeader, kMpi2PageTypeIoc, 1, 0, 0, 0);
  EXPECT_EQ(x.rc, 0);
  EXPECT_EQ(x.iocStatus(), 0);
  const json before = state()["hooks"];
  // Terms out of range or that do not belong together are refused and
  // change nothing.
  const char *refused[] = {
      "hook adapter 9 callback=18 errno=EAGAIN",             // no such adapter
      "hook adapter 0 function=0x104 iocstatus=1",           // a function is one byte
      "hook adapter 0 function=4 iocstatus=0x10000",         // an IOC status two
      "hook adapter 0 callback=18 iocstatus=4",              // IOC statuses answer functions
      "hook adapter 0 callback=18 function=4 errno=EIO",     // one kind of request
      "hook adapter 0 function=4",                           // no answer
      "hook adapter 0 function=4 iocstatus=4 errno=EIO",     // two answers
      "hook adapter 0 function=3 offset=0 hex=00",           // patches change pages
      "hook adapter 0 function=4 offset=0 hex=0",            // whole bytes
      "hook adapter 0 function=4 offset=0 hex=00 mask=ffff", // a mask as long as the bytes
      "hook adapter 0 callback=18 errno=EAGAIN count=-1",
      "hook adapter 0 callback=18 errno=EAGAIN colour=red",
  };
  for (const char *args : refused) EXPECT_NE(runTool(args), 0) << args;
  EXPECT_EQ(state()["hooks"], before);
}
