// Health summaries, the enclosure commands and the SAS topology against
// the simulated controllers, their SES enclosure and its expander (the
// unit tests parse scripted pages and answers the simulator does not give,
// such as malformed ones).
#include <cstring>

#include <gtest/gtest.h>

#include "ambrisol/tests/LibSession.h"
#include "hwsim/Json.h"
#include "ambrisol/AbEnclTopoRecords.h"

using abtest::Command;
using nlohmann::json;

namespace {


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
  EXPECT_EQ(c.pdGood, 11);  // twelve drives, one predicted to fail
  EXPECT_EQ(c.pdPredictiveFailure, 1);
  EXPECT_EQ(c.bbuPresent, 1);
  EXPECT_EQ(c.enclCount, 1);
  // The enclosure's elements by their SES status: all OK.
  const AB_ENCL_HEALTH_S &e = c.encl[0];
  EXPECT_EQ(e.powerSupplies.counter[0], 2);
  EXPECT_EQ(e.fans.counter[0], 3);
  EXPECT_EQ(e.tempSensors.counter[0], 1);
  EXPECT_EQ(e.sims.counter[0], 1);
  for (const AB_ENCL_HEALTH_BLOCK_S *b : {&e.powerSupplies, &e.fans, &e.tempSensors, &e.sims})
    for (int k = 1; k < 8; ++k) EXPECT_EQ(b->counter[k], 0) << k;

  // The enclosure list names a device that does not answer: its status
  // cannot be read and its elements count as unknown.
  patch({{"opcode", "0x09010000"}, {"offset", 8}, {"hex", "fe00"}});
  ASSERT_EQ(h.send(), 0);
  const AB_ENCL_HEALTH_S &u = h.as<AB_CTRL_HEALTH_S>().encl[0];
  EXPECT_EQ(h.as<AB_CTRL_HEALTH_S>().enclCount, 1);
  EXPECT_EQ(u.powerSupplies.counter[5], 2);
  EXPECT_EQ(u.fans.counter[5], 3);
  EXPECT_EQ(u.tempSensors.counter[5], 1);
  EXPECT_EQ(u.sims.counter[5], 1);
  EXPECT_EQ(u.fans.counter[0], 0);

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
  ASSERT_EQ(cfg.send(), 0);
  json j = journal();
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0]["kind"], "scsi");
  EXPECT_EQ(j[0]["frame"], 4);
  EXPECT_EQ(j[0]["target"], 252);
  EXPECT_EQ(j[0]["cdb"], "1c010107f000");  // page 1, 2032 bytes
  const auto &c = cfg.as<AB_ENCL_CONFIG_S>();
  EXPECT_EQ(c.page[0], 1);
  EXPECT_EQ(c.typeHeaderBytes, 4u * 6);  // slots, power supplies, fans, sensors, alarm, SIM
  EXPECT_EQ(c.typeHeaderBytes / 4, c.page[10]);
  // A 16-byte buffer gets the header only.
  Command head(AB_ENCL_CMD_TYPE, AB_ENCL_GET_CONFIG, kMgmt, 16);
  head.rec.pdDeviceId = 252;
  ASSERT_EQ(head.send(), 0);
  EXPECT_EQ(0, std::memcmp(head.data.data(), cfg.data.data(), 16));
  // A device that is no enclosure refuses the page.
  Command drive(AB_ENCL_CMD_TYPE, AB_ENCL_GET_CONFIG, kMgmt, 2048);
  drive.rec.pdDeviceId = 9;
  EXPECT_EQ(drive.send(), 0x2D);
}

class EnclosureTest : public abtest::LibTest {
 protected:
  Command status(uint32_t size, uint8_t cmd = AB_ENCL_GET_STATUS) {
    Command c(AB_ENCL_CMD_TYPE, cmd, kMgmt, size);
    c.rec.pdDeviceId = 252;
    EXPECT_EQ(c.send(), 0);
    return c;
  }
  const AB_ENCL_ELEMENT_S &element(Command &c, size_t i, size_t header = AB_ENCL_STATUS_HDR_SIZE) {
    return reinterpret_cast<const AB_ENCL_ELEMENT_S *>(c.data.data() + header)[i];
  }
  std::vector<uint8_t> thresholds() {
    Command c(AB_ENCL_CMD_TYPE, AB_ENCL_GET_ELEMENT, kMgmt, 32);
    c.rec.pdDeviceId = 252;
    c.param8(16, AB_SES_ELMT_TEMP_SENSOR).param8(17, 0);
    EXPECT_EQ(c.send(), 0);
    return std::vector<uint8_t>(c.data.begin(), c.data.begin() + 4);
  }
};

// Element counts and statuses of the simulated enclosure: 12 slots, 2
// power supplies, 3 fans, a temperature sensor, an alarm and a SIM.
TEST_F(EnclosureTest, StatusOfEveryElement) {
  ASSERT_EQ(init(), 0);
  Command small = status(AB_ENCL_STATUS_HDR_SIZE);
  const uint32_t size = AB_ENCL_STATUS_HDR_SIZE + 8 * (12 + 2 + 3 + 1 + 1 + 1);
  EXPECT_EQ(small.rec.dataSize, size);
  const auto &h = small.as<AB_ENCL_STATUS_S>();
  EXPECT_EQ(h.Size, size);
  EXPECT_EQ(h.slotCount, 12u);
  EXPECT_EQ(h.powerSupplyCount, 2u);
  EXPECT_EQ(h.fanCount, 3u);
  EXPECT_EQ(h.tempSensorCount, 1u);
  EXPECT_EQ(h.alarmCount, 1u);
  EXPECT_EQ(h.simCount, 1u);
  // Every slot holds a drive; drive 11 (slot 3) made bad shows critical.
  Command bad(AB_PD_CMD_TYPE, AB_PD_SET_STATE, kMgmt);
  bad.rec.pdDeviceId = 11;
  bad.param8(16, 0x01);
  ASSERT_EQ(bad.send(), 0);
  Command full = status(size);
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(element(full, i).statusCode, i == 3 ? 2u : 1u) << i;
  EXPECT_EQ(element(full, 3).raw & 0x0F, 2u);
  for (size_t i = 12; i < 20; ++i) EXPECT_EQ(element(full, i).statusCode, 1u) << i;

  // The extended record counts by element type.
  const uint32_t sizeEx = AB_ENCL_STATUS_EX_HDR_SIZE + 8 * 20;
  Command ex = status(sizeEx, AB_ENCL_GET_STATUS_EX);
  EXPECT_EQ(ex.rec.dataSize, sizeEx);
  const auto &x = ex.as<AB_ENCL_STATUS_EX_S>();
  EXPECT_EQ(x.Size, sizeEx);
  const uint8_t counts[25] = {12, 2, 3, 1, 0, 1, 1};
  EXPECT_EQ(0, std::memcmp(x.typeCount, counts, 25));
  EXPECT_EQ(element(ex, 3, AB_ENCL_STATUS_EX_HDR_SIZE).statusCode, 2u);
  EXPECT_EQ(element(ex, 12, AB_ENCL_STATUS_EX_HDR_SIZE).raw, element(full, 12).raw);
}

TEST_F(EnclosureTest, TemperatureThresholdsAreReadAndChanged) {
  ASSERT_EQ(init(), 0);
  // {high warning, low warning, high critical, low critical}
  std::vector<uint8_t> t = thresholds();
  ASSERT_GT(t[2], t[0]);
  ASSERT_GT(t[0], t[1]);
  ASSERT_GT(t[1], t[3]);
  Command set(AB_ENCL_CMD_TYPE, AB_ENCL_SET_ELEMENT, kMgmt, 32);
  set.rec.pdDeviceId = 252;
  set.param8(16, AB_SES_ELMT_TEMP_SENSOR);
  set.as<AB_ENCL_SET_ELEM_DATA_S>().highWarning = static_cast<uint8_t>(t[2] - 1);
  set.as<AB_ENCL_SET_ELEM_DATA_S>().lowWarning = static_cast<uint8_t>(t[3] + 1);
  ASSERT_EQ(set.send(), 0);
  EXPECT_EQ(thresholds(), (std::vector<uint8_t>{static_cast<uint8_t>(t[2] - 1), static_cast<uint8_t>(t[3] + 1),
                                                t[2], t[3]}));
  // A warning at the critical value is refused; nothing changes.
  set.as<AB_ENCL_SET_ELEM_DATA_S>().highWarning = t[2];
  EXPECT_EQ(set.send(), 0x8019);
  EXPECT_EQ(thresholds()[0], t[2] - 1);
  // There is one sensor only.
  Command second(AB_ENCL_CMD_TYPE, AB_ENCL_GET_ELEMENT, kMgmt, 32);
  second.rec.pdDeviceId = 252;
  second.param8(16, AB_SES_ELMT_TEMP_SENSOR).param8(17, 1);
  EXPECT_EQ(second.send(), 0x8019);
}

TEST_F(EnclosureTest, LocateAndShutdown) {
  ASSERT_EQ(init(), 0);
  const uint32_t size = AB_ENCL_STATUS_HDR_SIZE + 8 * 20;
  Command before = status(size);
  EXPECT_EQ(element(before, 19).raw & 0x8000, 0u);  // the SIM's identify bit (byte 1, bit 7)
  Command locate(AB_ENCL_CMD_TYPE, AB_ENCL_LOCATE, kMgmt);
  locate.rec.pdDeviceId = 252;
  ASSERT_EQ(locate.send(), 0);
  Command located = status(size);
  EXPECT_EQ(element(located, 19).raw & 0x8000, 0x8000u);
  locate.rec.pdDeviceId = 250;
  EXPECT_EQ(locate.send(), 0x0C);

  // Shutdown asks both power supplies off.
  Command off(AB_ENCL_CMD_TYPE, AB_ENCL_SHUTDOWN, kMgmt);
  off.rec.pdDeviceId = 252;
  ASSERT_EQ(off.send(), 0);
  EXPECT_EQ(state()["controllers"][0]["enclosures"][0]["shutdown"], true);
  Command after = status(size);
  EXPECT_EQ(element(after, 12).statusCode, 2u);
  EXPECT_EQ(element(after, 13).statusCode, 2u);
  EXPECT_EQ(element(after, 12).raw & 0x10000000u, 0x10000000u);  // byte 3 bit 4: off
  Command h(AB_CTRL_CMD_TYPE, AB_CTRL_GET_HEALTH, kMgmt, sizeof(AB_CTRL_HEALTH_S));
  ASSERT_EQ(h.send(), 0);
  EXPECT_EQ(h.as<AB_CTRL_HEALTH_S>().encl[0].powerSupplies.counter[1], 2);  // critical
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

// The management controller: a wide port of four PHYs to the enclosure's
// expander, which holds the twelve slots and the SES device.
TEST_F(TopologyTest, AWidePortToAnExpanderGivesOneRecordAndShortBuffersGetTheLength) {
  ASSERT_EQ(init(), 0);
  journalOn();
  Command t = topology(kMgmt, 4096);
  ASSERT_EQ(t.send(), 0);
  const auto &h = t.as<AB_TOPOLOGY_S>();
  EXPECT_EQ(h.numPhys, 8);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(h.phy[i].type, i < 4 ? AB_TOPO_EDGE_EXPANDER : AB_NO_DEVICE);
    EXPECT_EQ(h.phy[i].offset, i < 4 ? 200 : 0);
    if (i < 4) {
      EXPECT_EQ(h.phy[i].attachedPhyId, i);
    }
  }
  const auto *ex = reinterpret_cast<const AB_TOPO_EX_S *>(t.data.data() + 200);
  EXPECT_EQ(ex->type, AB_TOPO_EDGE_EXPANDER);
  EXPECT_EQ(ex->sasAddress, 0x500605b00d0c7e40ULL);
  EXPECT_EQ(ex->deviceBits, AB_TOPO_SMP_TARGET);
  ASSERT_EQ(ex->numPhys, 21);  // 4 towards the controller, 12 slots, 4 downstream, the SES device
  const auto *xp = reinterpret_cast<const AB_TOPO_EX_PHY_S *>(t.data.data() + 200 + sizeof(AB_TOPO_EX_S));
  const size_t firstEd = 200 + sizeof(AB_TOPO_EX_S) + 21 * sizeof(AB_TOPO_EX_PHY_S);
  for (int p = 0; p < 21; ++p) {
    SCOPED_TRACE(p);
    if (p < 4) {
      EXPECT_EQ(xp[p].type, AB_TOPO_CONTROLLER);
      EXPECT_EQ(xp[p].attachedPhyId, p);  // the controller's PHY
      EXPECT_EQ(xp[p].offset, 0);
    } else if (p < 16 || p == 20) {
      // Slots 0..11 hold drives 8..19; the SES device is the enclosure 252.
      size_t k = p == 20 ? 12 : static_cast<size_t>(p - 4);
      EXPECT_EQ(xp[p].type, AB_TOPO_END_DEVICE);
      ASSERT_EQ(xp[p].offset, firstEd + 44 * k);
      const auto *ed = reinterpret_cast<const AB_TOPO_ED_S *>(t.data.data() + xp[p].offset);
      EXPECT_EQ(ed->type, AB_TOPO_END_DEVICE);
      EXPECT_EQ(ed->numAddresses, 1);
      EXPECT_EQ(ed->deviceId, p == 20 ? 252 : 8 + k);
      const bool sata = k >= 4 && k <= 6;
      EXPECT_EQ(ed->deviceBits, sata ? AB_TOPO_STP_TARGET | AB_TOPO_SATA_DEVICE : AB_TOPO_SSP_TARGET);
    } else {
      EXPECT_EQ(xp[p].type, AB_NO_DEVICE);
      EXPECT_EQ(xp[p].offset, 0);
    }
  }
  const auto *first = reinterpret_cast<const AB_TOPO_ED_S *>(t.data.data() + firstEd);
  const uint64_t firstAddress = first->sasAddress0;  // a packed field: read by value
  EXPECT_EQ(firstAddress, 0x5000c5009e6a1f01ULL);     // drive 8
  EXPECT_EQ(h.length, firstEd + 13 * 44);
  EXPECT_EQ(t.rec.dataSize, h.length);
  size_t smp = 0;
  for (const json &e : journal())
    if (e.value("kind", "") == "smp") ++smp;
  EXPECT_EQ(smp, 1u + 17);  // REPORT GENERAL, then DISCOVER for each PHY not facing the controller

  Command small = topology(kClassic, 100);
  EXPECT_EQ(small.send(), 0x800C);
  EXPECT_EQ(small.rec.dataSize, 376u);
  Command full = topology(kClassic, 376);
  ASSERT_EQ(full.send(), 0);
  EXPECT_EQ(0, std::memcmp(small.data.data(), full.data.data(), 100));
}

}  // namespace
