// Drive operations of an IR adapter: the locate indication of a drive's
// slot (PD/8, PD/9) and the removal of a hot spare (PD/13), checked
// against the simulated adapter's state.
#include <string>

#include "hba/ir/IrCacheUpdate.h"
#include "hwsim/Json.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTestSupport.h"
#include "hwsim/SimControl.h"
#include "qdx/QdxPdRecords.h"

namespace irtest {
namespace {

constexpr uint32_t kIr = 0x04000000;
constexpr uint64_t kMember = 0x5000c500a1b2c321ull;  // slot 0, RAID 1 member
constexpr uint64_t kSpare = 0x5000c500a1b2c309ull;   // slot 2, hot spare

using IrPdOps = IrLibTest;

const ir::AB_IR_PD_INFO_S *bySas(uint64_t sas) {
  ir::CABCtrl *c = ir::gABSystemIR.GetCtrl(kIr);
  return c ? ir::GetPdInfoBySasAddress(&c->pdInfo, sas, 0) : nullptr;
}

std::string slotStatus(const ir::AB_IR_PD_INFO_S &pd) {
  nlohmann::json s;
  std::string error;
  EXPECT_TRUE(hwsim::control::readState(&s, &error)) << error;
  const std::string key = std::to_string(pd.enclIndex) + ":" + std::to_string(pd.slot);
  const nlohmann::json &slots = s["adapters"][0].value("slotStatus", nlohmann::json::object());
  return slots.contains(key) ? slots[key].get<std::string>() : "none";
}

int send(uint8_t cmd, uint16_t deviceId, size_t size = 0) {
  Cmd c(AB_PD_CMD_TYPE, cmd, kIr, size);
  c.rec.pdDeviceId = deviceId;
  return c.send();
}

TEST_F(IrPdOps, LocateSetsAndClearsTheIdentifyBitOfTheSlot) {
  fresh([&] {
    init();
    const ir::AB_IR_PD_INFO_S *pd = bySas(kMember);
    ASSERT_NE(pd, nullptr);
    EXPECT_EQ(send(8, pd->deviceId), 0);
    EXPECT_EQ(slotStatus(*pd), "0x00020001");
    EXPECT_EQ(send(9, pd->deviceId), 0);
    EXPECT_EQ(slotStatus(*pd), "0x00000001");
    // Stopping again writes the status back unchanged.
    EXPECT_EQ(send(9, pd->deviceId), 0);
    EXPECT_EQ(slotStatus(*pd), "0x00000001");
    EXPECT_EQ(send(8, 99), 0x820C);
  });
}

TEST_F(IrPdOps, LocateFallsBackOnTheDiskPageWhenTheSlotCannotBeRead) {
  fresh([&] {
    init();
    const ir::AB_IR_PD_INFO_S *pd = bySas(kMember);
    ASSERT_NE(pd, nullptr);
    // The first enclosure-processor request (the read) fails.
    hook({{"adapter", 0}, {"function", "0x18"}, {"iocStatus", "0x0004"}, {"count", 1}});
    EXPECT_EQ(send(8, pd->deviceId), 0);
    EXPECT_EQ(slotStatus(*pd), "0x00020001") << "an optimal member is NO_ERROR";
  });
}

// With the disk page unreadable too there is nothing to start from: the
// write sets every bit of the slot, so none is sent and the page's failure
// is the answer, for start and stop alike.
TEST_F(IrPdOps, LocateWritesNothingWhenNeitherTheSlotNorTheDiskPageCanBeRead) {
  for (uint8_t cmd : {uint8_t{8}, uint8_t{9}}) {
    SCOPED_TRACE(int(cmd));
    fresh([&] {
      init();
      const ir::AB_IR_PD_INFO_S *pd = bySas(kMember);
      ASSERT_NE(pd, nullptr);
      const std::string before = slotStatus(*pd);
      hook({{"adapter", 0}, {"function", "0x18"}, {"iocStatus", "0x0004"}, {"count", 1}});
      hook({{"adapter", 0}, {"function", "0x04"}, {"page", "raidPhysDisk.0"}, {"iocStatus", "0x0004"}, {"count", 1}});
      EXPECT_EQ(send(cmd, pd->deviceId), 0x4004);
      EXPECT_EQ(slotStatus(*pd), before);
    });
  }
}

TEST_F(IrPdOps, RemovingAHotSpareRebuildsTheCache) {
  fresh([&] {
    init();
    const ir::AB_IR_PD_INFO_S *pd = bySas(kSpare);
    ASSERT_NE(pd, nullptr);
    ASSERT_EQ(pd->physDiskNum, 2);
    const uint16_t id = pd->deviceId;
    journalOn();
    EXPECT_EQ(send(13, 99), 0x820C);
    size_t actions = 0;
    for (const auto &e : journal()) actions += e.value("function", std::string()) == "0x15";
    EXPECT_EQ(actions, 0u) << "nothing is sent for an unknown drive";
    EXPECT_EQ(send(13, id), 0);
    pd = bySas(kSpare);
    ASSERT_NE(pd, nullptr);
    EXPECT_EQ(pd->physDiskNum, 0xFF) << "the cache was rebuilt";
    nlohmann::json s;
    std::string error;
    ASSERT_TRUE(hwsim::control::readState(&s, &error)) << error;
    for (const auto &d : s["adapters"][0]["physDisks"]) EXPECT_NE(d.value("drive", 0), 23);
    Cmd info(AB_PD_CMD_TYPE, 0, kIr, 512);
    info.rec.pdDeviceId = pd->deviceId;
    ASSERT_EQ(info.send(), 0);
    EXPECT_EQ(info.as<VZ_PD_INFO>().firmwareState, 0);
    EXPECT_EQ(info.as<VZ_PD_INFO>().ddfFlags, 0);
    // Not a spare any more.
    EXPECT_NE(send(13, pd->deviceId), 0);
  });
}

}  // namespace
}  // namespace irtest
