// Health summaries, the enclosure commands and the SAS topology against
// the simulated controllers (whose enclosures do not answer SES pages yet;
// the page parsing is tested with scripted pages in the unit tests).
#include <cstring>

#include <gtest/gtest.h>

#include "LibSession.h"
#include "ambrisol/AbEnclTopoRecords.h"

using abtest::Command;
using nlohmann::json;

namespace {

constexpr uint32_t kMgmt = abtest::LibTest::kMgmt;
constexpr uint32_t kClassic = abtest::LibTest::kClassic;

class HealthTest : public abtest::LibTest {};

TEST_F(HealthTest, ControllerHealthCountsAndUnreadableEnclosures) {
  ASSERT_EQ(init(), 0);
  EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_GET_HEALTH, kMgmt, 2069).send(), 0x800C);
  edit([](json &s) {
    s["controllers"][0]["lds"][1]["state"] = 2;
    s["controllers"][0]["drives"][9]["predFailures"] = 1;
    return true;
  });
  Command h(AB_CTRL_CMD_TYPE, AB_CTRL_GET_HEALTH, kMgmt, sizeof(AB_CTRL_HEALTH_S));
  ASSERT_EQ(h.send(), 0);
  const auto &c = h.as<AB_CTRL_HEALTH_S>();
  EXPECT_EQ(c.ldOptimal, 1);
  EXPECT_EQ(c.ldDegraded, 1);
  EXPECT_EQ(c.ldOffline, 0);
  EXPECT_EQ(c.pdGood, 9);
  EXPECT_EQ(c.pdPredictiveFailure, 1);
  EXPECT_EQ(c.bbuPresent, 1);
  EXPECT_EQ(c.enclCount, 1);
  // The enclosure's status cannot be read: its elements count as unknown.
  const AB_ENCL_HEALTH_S &e = c.encl[0];
  EXPECT_EQ(e.powerSupplies.counter[5], 2);
  EXPECT_EQ(e.fans.counter[5], 3);
  EXPECT_EQ(e.tempSensors.counter[5], 1);
  EXPECT_EQ(e.sims.counter[5], 1);
  EXPECT_EQ(e.fans.counter[0], 0);

  Command classic(AB_CTRL_CMD_TYPE, AB_CTRL_GET_HEALTH, kClassic, sizeof(AB_CTRL_HEALTH_S));
  ASSERT_EQ(classic.send(), 0);
  EXPECT_EQ(classic.as<AB_CTRL_HEALTH_S>().enclCount, 0);
  EXPECT_EQ(classic.as<AB_CTRL_HEALTH_S>().bbuPresent, 0);
  EXPECT_EQ(classic.as<AB_CTRL_HEALTH_S>().ldOptimal, 1);
}

TEST_F(HealthTest, AControllerWhoseInformationFailsStillReportsSuccess) {
  ASSERT_EQ(init(), 0);
  hook({{"opcode", "0x01010000"}, {"status", 3}});
  Command h(AB_CTRL_CMD_TYPE, AB_CTRL_GET_HEALTH, kMgmt, sizeof(AB_CTRL_HEALTH_S));
  ASSERT_EQ(h.send(), 0);
  EXPECT_EQ(h.as<AB_CTRL_HEALTH_S>().ldOptimal, 0);
  EXPECT_EQ(h.as<AB_CTRL_HEALTH_S>().bbuPresent, 0);
  EXPECT_EQ(h.as<AB_CTRL_HEALTH_S>().enclCount, 1);
}

TEST_F(HealthTest, SystemHealthOfEveryController) {
  ASSERT_EQ(init(), 0);
  EXPECT_EQ(Command(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_SYSTEM_HEALTH, 0, 132483).send(), 0x800C);
  Command s(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_SYSTEM_HEALTH, 0, sizeof(AB_SYSTEM_HEALTH_S));
  ASSERT_EQ(s.send(), 0);
  const auto &sys = s.as<AB_SYSTEM_HEALTH_S>();
  EXPECT_EQ(sys.count, 2);
  EXPECT_EQ(sys.ctrl[0].enclCount, 0);  // list order: the classic controller first
  EXPECT_EQ(sys.ctrl[1].enclCount, 1);
  EXPECT_EQ(std::vector<uint8_t>(s.data.begin() + 4 + 2 * 2070, s.data.end()),
            std::vector<uint8_t>(s.data.size() - 4 - 2 * 2070, 0));
}

TEST_F(HealthTest, EnclosureCommandsRefuseBadArgumentsBeforeSendingAnything) {
  ASSERT_EQ(init(), 0);
  journalOn();
  struct Row {
    uint8_t cmd;
    uint32_t size;
    uint8_t type;
    int status;
  } rows[] = {
      {AB_ENCL_GET_CONFIG, 15, 0, 0x800C},  {AB_ENCL_GET_STATUS, 27, 0, 0x800C},
      {AB_ENCL_GET_STATUS_EX, 27, 0, 0x800C}, {AB_ENCL_SET_ELEMENT, 31, 4, 0x800C},
      {AB_ENCL_SET_ELEMENT, 32, 3, 0x8019}, {AB_ENCL_GET_ELEMENT, 31, 4, 0x800C},
      {AB_ENCL_GET_ELEMENT, 32, 5, 0x8019},
  };
  for (const Row &r : rows) {
    Command c(AB_ENCL_CMD_TYPE, r.cmd, kMgmt, r.size);
    c.rec.pdDeviceId = 252;
    c.param8(16, r.type);
    EXPECT_EQ(c.send(), r.status) << int(r.cmd);
  }
  EXPECT_TRUE(journal().empty());
  // The enclosure's configuration page: a RECEIVE DIAGNOSTIC RESULTS to it.
  Command cfg(AB_ENCL_CMD_TYPE, AB_ENCL_GET_CONFIG, kMgmt, 2048);
  cfg.rec.pdDeviceId = 252;
  EXPECT_EQ(cfg.send(), 1);  // the simulated enclosure does not answer SES pages yet
  json j = journal();
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0]["kind"], "scsi");
  EXPECT_EQ(j[0]["frame"], 4);
  EXPECT_EQ(j[0]["target"], 252);
}

class TopologyTest : public abtest::LibTest {
 protected:
  Command topology(uint32_t ctrl, uint32_t size) {
    Command c(AB_CTRL_CMD_TYPE, AB_CTRL_GET_TOPOLOGY, ctrl, size);
    return c;
  }
};

TEST_F(TopologyTest, DirectAttachedDrivesAreEndDevicesWithTheirDeviceIds) {
  ASSERT_EQ(init(), 0);
  Command t = topology(kClassic, 4096);
  ASSERT_EQ(t.send(), 0);
  const auto &h = t.as<AB_TOPOLOGY_S>();
  EXPECT_EQ(h.type, AB_TOPO_CONTROLLER);
  EXPECT_EQ(h.numPhys, 8);
  ASSERT_EQ(h.length, 200 + 4 * 44);
  EXPECT_EQ(t.rec.dataSize, h.length);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(h.phy[i].type, AB_TOPO_END_DEVICE);
    ASSERT_EQ(h.phy[i].offset, 200 + 44 * i);
    const auto *ed = reinterpret_cast<const AB_TOPO_ED_S *>(t.data.data() + h.phy[i].offset);
    EXPECT_EQ(ed->type, AB_TOPO_END_DEVICE);
    EXPECT_EQ(ed->deviceId, i);
    EXPECT_EQ(ed->numAddresses, 1);
  }
  // Drives 0 and 1 are SATA, 2 and 3 SAS.
  const auto *sata = reinterpret_cast<const AB_TOPO_ED_S *>(t.data.data() + 200);
  const auto *sas = reinterpret_cast<const AB_TOPO_ED_S *>(t.data.data() + 200 + 88);
  EXPECT_EQ(sata->deviceBits, AB_TOPO_SATA_DEVICE | AB_TOPO_STP_TARGET);
  EXPECT_EQ(sas->deviceBits, AB_TOPO_SSP_TARGET);
  EXPECT_EQ(h.phy[4].type, AB_NO_DEVICE);
  EXPECT_EQ(h.phy[4].offset, 0);
}

TEST_F(TopologyTest, AWidePortToAnExpanderGivesOneRecordAndShortBuffersGetTheLength) {
  ASSERT_EQ(init(), 0);
  journalOn();
  Command t = topology(kMgmt, 4096);
  ASSERT_EQ(t.send(), 0);
  const auto &h = t.as<AB_TOPOLOGY_S>();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(h.phy[i].type, AB_TOPO_EDGE_EXPANDER);
    EXPECT_EQ(h.phy[i].offset, 200);
    EXPECT_EQ(h.phy[i].attachedPhyId, i);
  }
  const auto *ex = reinterpret_cast<const AB_TOPO_EX_S *>(t.data.data() + 200);
  EXPECT_EQ(ex->type, AB_TOPO_EDGE_EXPANDER);
  EXPECT_EQ(ex->sasAddress, 0x500605b00d0c7e3fULL);
  EXPECT_EQ(ex->numPhys, 0);  // the simulated expander does not answer SMP yet
  EXPECT_EQ(h.length, 216);
  size_t smp = 0;
  for (const json &e : journal())
    if (e.value("kind", "") == "smp") ++smp;
  EXPECT_EQ(smp, 1u);  // one REPORT GENERAL for the one expander

  Command small = topology(kClassic, 100);
  EXPECT_EQ(small.send(), 0x800C);
  EXPECT_EQ(small.rec.dataSize, 376u);
  Command full = topology(kClassic, 376);
  ASSERT_EQ(full.send(), 0);
  EXPECT_EQ(0, std::memcmp(small.data.data(), full.data.data(), 100));
}

}  // namespace
