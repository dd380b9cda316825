// The enclosure commands and health summaries of the IT library against
// the simulated IT adapter's SES enclosure: the record checks of each
// handler, the enclosure list with its connector, the status records, the
// thresholds, the shutdown, CTRL/20 and SYSTEM/5.
#include <cstring>
#include <string>
#include <vector>

#include "ambrisol/AbEnclTopoRecords.h"
#include "hwsim/Json.h"
#include "ambrisol/AbLibRecords.h"
#include "hba/it/ItSystem.h"
#include "hba/it/ItTestSupport.h"
#include "hwsim/SimControl.h"
#include "qdx/QdxEnclosure.h"
#include "qdx/QdxPdRecords.h"

namespace ittest {
namespace {

constexpr uint32_t kIt = 0x05000000;
// The default IT adapter's enclosure (its handle): 8 slots, 2 power
// supplies, 3 fans, 2 sensors; drives in slots 0-2.
constexpr uint16_t kEncl = 30;

// Asks the library through its own command, so the ids used by the tests are the ones it assigned.
// The entries are copied out because the command's buffer goes away on return.
std::vector<QdxPdAddress> driveList() {
  Cmd list(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PD_LIST, kIt, 6152);
  EXPECT_EQ(send(list), 0);
  const auto &l = list.as<QdxPdList>();
  return std::vector<QdxPdAddress>(l.addr, l.addr + l.count);
}
// Finds the enclosure as the entry that names itself as its enclosure; a drive inside carries the
// enclosure's id next to its own. If there is none, the test fails and a zeroed entry comes back.
QdxPdAddress enclosureEntry() {
  // The temporary vector lives until the loop ends, so returning a copy of an entry from inside it
  // is fine.
  for (const QdxPdAddress &a : driveList())
    if (a.deviceId == a.enclosureDeviceId) return a;
  ADD_FAILURE() << "no enclosure listed";
  return {};
}
// Passes over the enclosure's own entry, and over entries whose enclosure id is 0xFFFF even when
// their slot number matches.
QdxPdAddress driveInSlot(uint8_t slot) {
  for (const QdxPdAddress &a : driveList())
    if (a.deviceId != a.enclosureDeviceId && a.enclosureDeviceId != 0xFFFF && a.slotNumber == slot) return a;
  ADD_FAILURE() << "no drive in slot " << int(slot);
  return {};
}

// Without a device the enclosure is looked up, which sends a list command, so InitLib must have
// run. The parameter is an int so that -1 can stand for "not given" while all 16-bit ids stay
// usable.
Cmd encl(uint8_t cmd, size_t size, int device = -1) {
  Cmd c(AB_ENCL_CMD_TYPE, cmd, kIt, size);
  c.rec.pdDeviceId = device < 0 ? enclosureEntry().deviceId : static_cast<uint16_t>(device);
  return c;
}

// Returns a copy, so changing the result does not change the state. Without an adapter of type 7
// the result is a null value.
nlohmann::json itAdapterOf(nlohmann::json &state) {
  for (nlohmann::json &a : state["adapters"])
    if (a["adapterType"] == 7) return a;
  return {};
}

using ItEncl = ItLibTest;

// Each handler's checks of its record, in their order.
TEST_F(ItEncl, RecordChecksOfEachHandler) {
  fresh([&] {
    initIt();
    // Several rows are wrong in two ways at once, and the status shows which check comes first. A
    // status record of 10 bytes without data answers 0x800B, so null is tested before size; a
    // health record of 2069 bytes without data answers 0x800C, so there size is tested first.
    struct Row {
      const char *name;
      uint8_t type, cmd;
      uint32_t size;
      bool data;
      int status;
    } rows[] = {
        {"config null", AB_ENCL_CMD_TYPE, 0, 2048, false, 0x800B},
        {"config small", AB_ENCL_CMD_TYPE, 0, 15, true, 0x800C},
        {"status null before size", AB_ENCL_CMD_TYPE, 1, 10, false, 0x800B},
        {"status small", AB_ENCL_CMD_TYPE, 1, 27, true, 0x800C},
        {"thresholds small", AB_ENCL_CMD_TYPE, 2, 31, true, 0x800C},
        {"thresholds not a sensor", AB_ENCL_CMD_TYPE, 2, 32, true, 0x8019},
        {"thresholds without data", AB_ENCL_CMD_TYPE, 2, 32, false, 0x8019},
        {"locate", AB_ENCL_CMD_TYPE, 3, 64, true, 0x800E},
        {"extended status null", AB_ENCL_CMD_TYPE, 5, 10, false, 0x800B},
        {"extended status small", AB_ENCL_CMD_TYPE, 5, 27, true, 0x800C},
        {"unknown", AB_ENCL_CMD_TYPE, 6, 64, true, 0x800E},
        {"list small", AB_CTRL_CMD_TYPE, 5, 4615, true, 0x800C},
        {"list null", AB_CTRL_CMD_TYPE, 5, 4616, false, 0x800B},
        {"health small before null", AB_CTRL_CMD_TYPE, 20, 2069, false, 0x800C},
        {"health null", AB_CTRL_CMD_TYPE, 20, 2070, false, 0x800B},
    };
    for (const Row &r : rows) {
      SCOPED_TRACE(r.name);
      Cmd c = r.type == AB_ENCL_CMD_TYPE ? encl(r.cmd, r.data ? r.size : 0) : Cmd(r.type, r.cmd, kIt, r.data ? r.size : 0);
      // Set apart from the buffer, so a row without data still claims its size with nothing behind
      // it.
      c.rec.dataSize = r.size;
      // The 31-byte row also carries this wrong type and still answers 0x800C, which puts the size
      // check ahead of the type check.
      if (r.type == AB_ENCL_CMD_TYPE && r.cmd == 2) c.rec.cmdParam[4] = 3;  // a fan
      EXPECT_EQ(send(c), r.status);
    }
    // A sensor's thresholds with no buffer behind the record are refused.
    Cmd none = encl(2, 0);
    none.rec.dataSize = 32;
    // A temperature sensor passes the type check, so the missing buffer is what gets refused.
    none.rec.cmdParam[4] = 4;
    EXPECT_EQ(send(none), 0x800B);
    // A device the cache does not hold; a drive asked for an enclosure page.
    Cmd missing = encl(0, 2048, 99);
    EXPECT_EQ(send(missing), 0x820C);
    Cmd drive = encl(0, 2048, driveInSlot(0).deviceId);
    EXPECT_EQ(send(drive), 0x800E);
  });
}

TEST_F(ItEncl, EnclosureListWithSlotsDrivesAndConnector) {
  fresh([&] {
    initIt();
    Cmd list(AB_CTRL_CMD_TYPE, 5, kIt, sizeof(QdxEnclList));
    ASSERT_EQ(send(list), 0);
    const auto &l = list.as<QdxEnclList>();
    ASSERT_EQ(l.count, 1u);
    const QdxEnclEntry &e = l.encl[0];
    EXPECT_EQ(e.deviceId, enclosureEntry().deviceId);
    EXPECT_EQ(e.numSlots, 8);
    EXPECT_EQ(e.numPowerSupplies, 2);
    EXPECT_EQ(e.numFans, 3);
    EXPECT_EQ(e.numTempSensors, 2);
    EXPECT_EQ(e.numPds, 3);
    EXPECT_EQ(e.enclType, 2) << "SES";
    EXPECT_EQ(e.connectorIndex, 0) << "PHYs 0-3, receptacle 1";
    // The 128 bytes are read as 64 device ids, one per slot. Slots 0 to 2 name their drives; the
    // empty slots 3 to 7 and the positions past the enclosure's eight slots all read 0xFFFF.
    std::vector<uint16_t> slots(64);
    std::memcpy(slots.data(), e.reserved16, 128);
    for (int s = 0; s < 64; ++s)
      EXPECT_EQ(slots[s], s < 3 ? driveInSlot(static_cast<uint8_t>(s)).deviceId : 0xFFFF) << "slot " << s;
  });
}

// The connector's ReceptacleID from manufacturing page 7 names the
// connector only when it is one of the adapter's eight.
struct ReceptacleCase {
  const char *name;
  int id;
  uint8_t index;
};

// Each case runs on an adapter of its own, whose first receptacle id is replaced; the enclosure
// hangs on that connector.
class ItEnclConnector : public ItLibTest, public ::testing::WithParamInterface<ReceptacleCase> {};

TEST_P(ItEnclConnector, ConnectorIndexFromTheReceptacle) {
  nlohmann::json f = irtest::defaultFixture();
  for (nlohmann::json &a : f["adapters"])
    if (a["adapterType"] == 7) a["receptacleIds"] = {GetParam().id, 2, 3, 4};
  // Has to come before InitLib, so that the library starts on the changed adapter.
  useFixture(f);
  fresh([&] {
    initIt();
    Cmd list(AB_CTRL_CMD_TYPE, 5, kIt, sizeof(QdxEnclList));
    ASSERT_EQ(send(list), 0);
    ASSERT_EQ(list.as<QdxEnclList>().count, 1u);
    EXPECT_EQ(list.as<QdxEnclList>().encl[0].connectorIndex, GetParam().index);
  });
}

// The index is the id less one: 1 gives 0 and 8 gives 7. The ids just outside the range, 0 and 9,
// both give 0, the same answer as the first connector.
INSTANTIATE_TEST_SUITE_P(Receptacles, ItEnclConnector,
                         ::testing::Values(ReceptacleCase{"Zero", 0, 0}, ReceptacleCase{"One", 1, 0},
                                           ReceptacleCase{"Eight", 8, 7}, ReceptacleCase{"Nine", 9, 0}),
                         [](const ::testing::TestParamInfo<ReceptacleCase> &i) { return std::string(i.param.name); });

TEST_F(ItEncl, StatusRecordsAndTheirSizes) {
  fresh([&] {
    initIt();
    Cmd status = encl(1, 2048);
    ASSERT_EQ(send(status), 0);
    const auto &s = status.as<AB_ENCL_STATUS_S>();
    EXPECT_EQ(s.slotCount, 8u);
    EXPECT_EQ(s.powerSupplyCount, 2u);
    EXPECT_EQ(s.fanCount, 3u);
    EXPECT_EQ(s.tempSensorCount, 2u);
    EXPECT_EQ(status.rec.dataSize, s.Size);
    // Eight bytes per element after the head: 8 + 2 + 3 + 2 = 15 elements take 120 bytes, and
    // alarms and SIMs add 8 each.
    EXPECT_EQ(s.Size, AB_ENCL_STATUS_HDR_SIZE + 8 * (8 + 2 + 3 + 2 + s.alarmCount + s.simCount));
    // Every power supply, fan and sensor reports OK (status code 1).
    for (uint32_t i = 8; i < 8 + 2 + 3 + 2; ++i) {
      AB_ENCL_ELEMENT_S e;
      std::memcpy(&e, status.data.data() + AB_ENCL_STATUS_HDR_SIZE + 8 * i, sizeof e);
      EXPECT_EQ(e.statusCode, 1) << i;
    }
    // Too small for the elements: the size and counts only.
    Cmd head = encl(1, 40);
    ASSERT_EQ(send(head), 0);
    // The size reported is that of the whole record although only 40 bytes were offered, so a
    // caller can ask again with enough room.
    EXPECT_EQ(head.rec.dataSize, s.Size);
    EXPECT_EQ(head.as<AB_ENCL_STATUS_S>().slotCount, 8u);

    Cmd ex = encl(5, 4096);
    ASSERT_EQ(send(ex), 0);
    const auto &x = ex.as<AB_ENCL_STATUS_EX_S>();
    EXPECT_EQ(x.typeCount[0], 8);
    EXPECT_EQ(x.typeCount[1], 2);
    EXPECT_EQ(x.typeCount[2], 3);
    EXPECT_EQ(x.typeCount[3], 2);
    EXPECT_EQ(ex.rec.dataSize, x.Size);
  });
}

// Reads the simulator's state and not the library's answer, so the tests see what really arrived
// at the enclosure.
nlohmann::json enclosureState() {
  nlohmann::json s;
  std::string error;
  EXPECT_TRUE(hwsim::control::readState(&s, &error)) << error;
  // Kept in a named variable because the loop refers to its enclosures; taken straight from the
  // temporary, they would be gone before the first pass.
  const nlohmann::json adapter = itAdapterOf(s);
  for (const nlohmann::json &e : adapter["enclosures"])
    if (e["deviceId"] == kEncl) return e;
  ADD_FAILURE() << "no enclosure";
  return {};
}

// The simulated sensor: high critical 80, high warning 70, low warning 25,
// low critical 20 (SES units, degrees + 20).
TEST_F(ItEncl, ThresholdsAndShutdownReachTheEnclosure) {
  fresh([&] {
    initIt();
    // The text after each row is the sensor's four thresholds in hex: 503c1914 is 80, 60, 25 and
    // 20. A warning has to lie strictly between the critical values, so high 80 and low 20 are
    // refused while 79 and 21, 4f and 15 in hex, are accepted.
    struct Row {
      uint8_t high, low;
      int status;
      const char *after;
    } rows[] = {{60, 25, 0, "503c1914"}, {80, 25, 0x8019, "503c1914"}, {60, 20, 0x8019, "503c1914"},
                {79, 21, 0, "504f1514"}};
    // The rows share one library run and depend on their order: the two refused ones expect the
    // thresholds that the first row set.
    for (const Row &r : rows) {
      SCOPED_TRACE(int(r.high));
      Cmd set = encl(2, sizeof(AB_ENCL_SET_ELEM_DATA_S));
      set.rec.cmdParam[4] = 4;
      set.data[0] = r.high;
      set.data[1] = r.low;
      EXPECT_EQ(send(set), r.status);
      EXPECT_EQ(enclosureState()["tempSensorElements"][0]["threshold"], r.after);
    }
    // Sent without a buffer, since a shutdown needs only the ids.
    Cmd off = encl(4, 0);
    ASSERT_EQ(send(off), 0);
    const nlohmann::json e = enclosureState();
    EXPECT_TRUE(e["shutdown"].get<bool>());
    for (const nlohmann::json &ps : e["powerSupplyElements"])
      EXPECT_EQ(std::stoul(ps["status"].get<std::string>(), nullptr, 16) & 0x10, 0x10u) << "switched off";
  });
}

TEST_F(ItEncl, HealthOfTheAdapterAndOfTheLibrary) {
  fresh([&] {
    initIt();
    Cmd h(AB_CTRL_CMD_TYPE, 20, kIt, sizeof(AB_CTRL_HEALTH_S));
    ASSERT_EQ(send(h), 0);
    const auto &r = h.as<AB_CTRL_HEALTH_S>();
    EXPECT_EQ(r.pdGood, 4) << "three SAS disks and the NVMe disk";
    EXPECT_EQ(r.ldOptimal + r.ldDegraded + r.ldOffline, 0);
    ASSERT_EQ(r.enclCount, 1);
    // The first counter is the number of elements that report OK, so it equals the number fitted.
    EXPECT_EQ(r.encl[0].powerSupplies.counter[0], 2) << "both OK";
    EXPECT_EQ(r.encl[0].fans.counter[0], 3);
    EXPECT_EQ(r.encl[0].tempSensors.counter[0], 2);

    Cmd sys(AB_SYSTEM_CMD_TYPE, 5, 0, sizeof(AB_SYSTEM_HEALTH_S));
    ASSERT_EQ(send(sys), 0);
    const auto &all = sys.as<AB_SYSTEM_HEALTH_S>();
    ASSERT_EQ(all.count, 1);
    // Compares every byte, reserved ones included, so both summaries have to clear what they do
    // not fill.
    EXPECT_EQ(std::memcmp(&all.ctrl[0], &r, sizeof r), 0);
    // One byte short is refused outright; there is no partial answer as there is for the status
    // record.
    Cmd small(AB_SYSTEM_CMD_TYPE, 5, 0, sizeof(AB_SYSTEM_HEALTH_S) - 1);
    EXPECT_EQ(send(small), 0x800C);
  });
}

// A drive whose device type the cache could not read (its INQUIRY at
// discovery) may be a good disk: the health counts the drives whose type
// was read, fills the rest, and answers that INQUIRY's status.
TEST_F(ItEncl, HealthWithADriveOfUnknownType) {
  const struct Row {
    const char *what;
    nlohmann::json hook;
  } rows[] = {
      {"the NVMe disk's INQUIRY", {{"adapter", 2}, {"function", "0x00"}, {"command", "0x12"}, {"errno", "EIO"}}},
      {"the last SAS disk's INQUIRY",
       {{"adapter", 2}, {"function", "0x00"}, {"command", "0x12"}, {"errno", "EIO"}, {"after", 4}}},
  };
  for (const Row &r : rows) {
    // Set before InitLib, because the INQUIRY that has to fail is the one sent at discovery. The
    // health command later meets only the status the cache kept.
    hookOnce(r.hook);
    fresh([&] {
      initIt();
      Cmd h(AB_CTRL_CMD_TYPE, 20, kIt, sizeof(AB_CTRL_HEALTH_S));
      EXPECT_EQ(static_cast<uint32_t>(send(h)), 0x8017u) << r.what;
      const auto &got = h.as<AB_CTRL_HEALTH_S>();
      // One less than the four disks of the healthy adapter: the unread drive is left out, not
      // counted as bad.
      EXPECT_EQ(got.pdGood, 3) << r.what << ": the disks whose type was read";
      ASSERT_EQ(got.enclCount, 1) << r.what;
      EXPECT_EQ(got.encl[0].fans.counter[0], 3) << r.what << ": the rest is filled";
      Cmd sys(AB_SYSTEM_CMD_TYPE, 5, 0, sizeof(AB_SYSTEM_HEALTH_S));
      // The system summary passes on the same status and still fills the adapter's entry, so a
      // caller must not discard the record because of the status.
      EXPECT_EQ(static_cast<uint32_t>(send(sys)), 0x8017u) << r.what;
      EXPECT_EQ(sys.as<AB_SYSTEM_HEALTH_S>().ctrl[0].pdGood, 3) << r.what;
    });
  }
}

}  // namespace
}  // namespace ittest
