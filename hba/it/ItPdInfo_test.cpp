// An IT adapter's drives seen from outside the drive records: the identify
// indication of a drive's slot (PD/8, PD/9), checked against the simulated
// adapter's slot status, and the host's OS devices of the drives (CTRL/21).
#include <iterator>
#include <string>

#include "ambrisol/AbConfigRecords.h"
#include "hwsim/Json.h"
#include "hba/it/ItSystem.h"
#include "hba/it/ItTestSupport.h"
#include "hwsim/SimControl.h"

namespace ittest {
namespace {

constexpr uint32_t kIt = 0x05000000;
constexpr uint64_t kSlot0 = 0x5000c500a1b2e501ull;

using ItPdLocate = ItLibTest;

bool bySas(uint64_t sas, it::AB_IT_PD_INFO_S *out) {
  const it::CABCtrl *c = it::CABSystem_GetCtrl(kIt);
  if (!c) return false;
  for (uint32_t i = 0; i < c->pdInfo.m_count; ++i)
    if (c->pdInfo.m_itPdInfo[i].sasAddress[0] == sas) {
      *out = c->pdInfo.m_itPdInfo[i];
      return true;
    }
  return false;
}

std::string slotStatus(const it::AB_IT_PD_INFO_S &pd) {
  nlohmann::json s;
  std::string error;
  EXPECT_TRUE(hwsim::control::readState(&s, &error)) << error;
  for (const nlohmann::json &a : s["adapters"]) {
    if (a["adapterType"] != 7) continue;
    const std::string key = std::to_string(pd.enclIndex) + ":" + std::to_string(pd.slot);
    const nlohmann::json &slots = a.value("slotStatus", nlohmann::json::object());
    return slots.contains(key) ? slots[key].get<std::string>() : "none";
  }
  return "no adapter";
}

int send(uint8_t cmd, uint16_t deviceId) {
  Cmd c(AB_PD_CMD_TYPE, cmd, kIt, 0);
  c.rec.pdDeviceId = deviceId;
  return ittest::send(c);
}

TEST_F(ItPdLocate, StartAndStopSetAndClearTheIdentifyBit) {
  fresh([&] {
    initIt();
    it::AB_IT_PD_INFO_S pd{};
    ASSERT_TRUE(bySas(kSlot0, &pd));
    ASSERT_EQ(pd.enclosureManagement, 1) << "an SES enclosure";
    const std::string before = slotStatus(pd);
    EXPECT_EQ(send(8, pd.deviceId), 0);
    EXPECT_EQ(slotStatus(pd), "0x00020001");
    EXPECT_EQ(send(9, pd.deviceId), 0);
    EXPECT_EQ(slotStatus(pd), "0x00000001");
    EXPECT_EQ(send(9, pd.deviceId), 0) << "stopping again writes the status back unchanged";
    EXPECT_EQ(slotStatus(pd), "0x00000001");
    EXPECT_EQ(send(8, 99), 0x820C);
  });
}

// The write sets every bit of the slot, and there is no RAID page to tell
// the status the read could not: a failed read is the answer and nothing
// is written, for start and stop alike.
TEST_F(ItPdLocate, AnUnreadableSlotStatusIsNotWritten) {
  for (uint8_t cmd : {uint8_t{8}, uint8_t{9}}) {
    SCOPED_TRACE(int(cmd));
    fresh([&] {
      initIt();
      it::AB_IT_PD_INFO_S pd{};
      ASSERT_TRUE(bySas(kSlot0, &pd));
      const std::string before = slotStatus(pd);
      hook({{"adapter", 2}, {"function", "0x18"}, {"iocStatus", "0x0004"}, {"count", 1}});
      EXPECT_EQ(send(cmd, pd.deviceId), 0x4004);
      EXPECT_EQ(slotStatus(pd), before);
      EXPECT_EQ(send(cmd, pd.deviceId), 0) << "read again, the slot is written";
      EXPECT_EQ(slotStatus(pd), cmd == 8 ? "0x00020001" : "0x00000001");
    });
  }
}

TEST_F(ItPdLocate, AFailedWriteIsTheCommandsStatus) {
  fresh([&] {
    initIt();
    it::AB_IT_PD_INFO_S pd{};
    ASSERT_TRUE(bySas(kSlot0, &pd));
    hook({{"adapter", 2}, {"function", "0x18"}, {"iocStatus", "0x0004"}, {"after", 1}, {"count", 1}});
    EXPECT_EQ(send(8, pd.deviceId), 0x4004);
    EXPECT_NE(slotStatus(pd), "0x00020001");
  });
}

TEST_F(ItPdLocate, TheNvmeDeviceOutsideAnyEnclosureIsNotLocatable) {
  fresh([&] {
    initIt();
    const it::CABCtrl *c = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(c, nullptr);
    const it::AB_IT_PD_INFO_S nvme = c->pdInfo.m_itPdInfo[0];
    ASSERT_EQ(nvme.sasAddressCount, 1);
    ASSERT_EQ(nvme.enclDeviceId, 0xFFFF);
    journalOn();
    const size_t before = journal().size();
    EXPECT_EQ(send(8, nvme.deviceId), 0x8107);
    EXPECT_EQ(send(9, nvme.deviceId), 0x8107);
    nlohmann::json j = journal();
    for (size_t k = before; k < j.size(); ++k) EXPECT_NE(j[k].value("function", std::string()), "0x18");
  });
}

using ItDriveMap = ItLibTest;

// Every SAS drive and the NVMe device has an OS device named after its
// address; the enclosure's SES device is no disk of the host.
// The drive information takes a SAS drive's place and speeds from its own
// device page and its enclosure's level from the enclosure page: either
// read failing fails the record instead of leaving those fields zero.
TEST_F(ItPdLocate, DriveInformationFailsWhenItsOwnPagesCannotBeRead) {
  struct Row {
    const char *what;
    const char *page;
  } rows[] = {{"the enclosure page", "enclosure.0"}, {"the drive's device page", "sasDevice.0"}};
  for (const Row &r : rows) {
    fresh([&] {
      initIt();
      it::AB_IT_PD_INFO_S pd{};
      ASSERT_TRUE(bySas(kSlot0, &pd));
      hook({{"adapter", 2}, {"function", "0x04"}, {"page", r.page}, {"action", 1}, {"iocStatus", "0x0004"},
            {"count", 1}});
      Cmd c(AB_PD_CMD_TYPE, 0, kIt, 512);
      c.rec.pdDeviceId = pd.deviceId;
      EXPECT_EQ(ittest::send(c), 0x4004) << r.what;
      Cmd again(AB_PD_CMD_TYPE, 0, kIt, 512);
      again.rec.pdDeviceId = pd.deviceId;
      EXPECT_EQ(ittest::send(again), 0) << r.what;
    });
  }
}

TEST_F(ItDriveMap, EveryDriveWithTheHostsDeviceForIt) {
  fresh([&] {
    initIt();
    Cmd c(AB_CTRL_CMD_TYPE, 21, kIt, sizeof(AB_OS_DRIVE_DIST_S));
    ASSERT_EQ(ittest::send(c), 0);
    const AB_OS_DRIVE_DIST_S &m = c.as<AB_OS_DRIVE_DIST_S>();
    const it::CABCtrl *ctrl = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(ctrl, nullptr);
    struct Row {
      uint64_t sas;
      const char *tail;
    } rows[] = {{0x5000c500a1b2e501ull, "5000c500a1b2e501"},
                {0x5000c500a1b2e505ull, "5000c500a1b2e505"},
                {0x5000c500a1b2e509ull, "5000c500a1b2e509"},
                {0x00a07501abcdef01ull, "00a07501abcdef01"}};
    ASSERT_EQ(m.count, std::size(rows));
    for (const Row &r : rows) {
      SCOPED_TRACE(r.tail);
      it::AB_IT_PD_INFO_S pd{};
      ASSERT_TRUE(bySas(r.sas, &pd));
      size_t found = 0;
      for (uint32_t i = 0; i < m.count; ++i) {
        if (m.entry[i].id != pd.deviceId) continue;
        ++found;
        EXPECT_EQ(std::string(m.entry[i].name, 16), r.tail);
      }
      EXPECT_EQ(found, 1u);
    }
    Cmd small(AB_CTRL_CMD_TYPE, 21, kIt, sizeof(AB_OS_DRIVE_DIST_S) - 1);
    EXPECT_EQ(ittest::send(small), 0x800C);
    Cmd null(AB_CTRL_CMD_TYPE, 21, kIt, 0);
    null.rec.dataSize = sizeof(AB_OS_DRIVE_DIST_S);
    EXPECT_EQ(ittest::send(null), 0x800B);
  });
}

// A drive whose VPD page 0x83 cannot be read is no drive without an OS
// device: the other drives are mapped and the map fails with the read's
// status; read again, every drive is there.
TEST_F(ItDriveMap, ADriveWhosePageCannotBeReadFailsTheMap) {
  fresh([&] {
    initIt();
    hook({{"adapter", 2}, {"command", "0x12"}, {"function", "0x00"}, {"iocStatus", "0x0004"}, {"count", 1}});
    Cmd c(AB_CTRL_CMD_TYPE, 21, kIt, sizeof(AB_OS_DRIVE_DIST_S));
    EXPECT_EQ(ittest::send(c), 0x4004);
    EXPECT_EQ(c.as<AB_OS_DRIVE_DIST_S>().count, 3u);
    Cmd again(AB_CTRL_CMD_TYPE, 21, kIt, sizeof(AB_OS_DRIVE_DIST_S));
    ASSERT_EQ(ittest::send(again), 0);
    EXPECT_EQ(again.as<AB_OS_DRIVE_DIST_S>().count, 4u);
  });
}

// An adapter the host cannot name (PCI 0:0.0): the map fails instead of
// answering one without drives.
TEST_F(ItDriveMap, AMapThatCannotBeGatheredFails) {
  useFixture(withAdapters(nlohmann::json::array({itAdapter(0, -1, 7, 0)})));
  fresh([&] {
    initIt();
    Cmd c(AB_CTRL_CMD_TYPE, 21, kIt, sizeof(AB_OS_DRIVE_DIST_S));
    EXPECT_EQ(ittest::send(c), -1);
  });
}

}  // namespace
}  // namespace ittest
