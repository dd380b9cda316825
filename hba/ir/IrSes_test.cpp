// The enclosure commands of the IR library against the simulated adapter's
// SES enclosure: configuration, element status records, thresholds,
// shutdown and the enclosure list.
#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "ambrisol/AbEnclTopoRecords.h"
#include "hwsim/Json.h"
#include "ambrisol/AbLibRecords.h"
#include "hba/ir/IrSes.h"
#include "hba/ir/IrTestSupport.h"
#include "hwsim/SimControl.h"
#include "qdx/QdxEnclosure.h"
#include "qdx/QdxPdRecords.h"

namespace irtest {
namespace {

constexpr uint32_t kIr = 0x04000000;
// The default adapter's enclosure (its handle): 12 slots, 2 PSUs, 2 fans,
// 1 sensor, 1 alarm, 1 ESC; drives in slots 0-5.
constexpr uint16_t kEncl = 20;

std::string simError;

void element(const char *kind, size_t index, const char *what, long value = 0) {
  ASSERT_TRUE(hwsim::control::adapterEnclosureElement(0, kEncl, kind, index, what, value, &simError)) << simError;
}

nlohmann::json enclosureState() {
  nlohmann::json s;
  EXPECT_TRUE(hwsim::control::readState(&s, &simError)) << simError;
  for (const nlohmann::json &e : s["adapters"][0]["enclosures"])
    if (e["deviceId"] == kEncl) return e;
  ADD_FAILURE() << "no enclosure";
  return {};
}


// The library's drive list (device ids are positions in its drive cache).
std::vector<QdxPdAddress> driveList() {
  Cmd list(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PD_LIST, kIr, 6152);
  EXPECT_EQ(list.send(), 0);
  const auto &l = list.as<QdxPdList>();
  return std::vector<QdxPdAddress>(l.addr, l.addr + l.count);
}
// The library's device id of the enclosure, and of the drive in a slot.
QdxPdAddress enclosureEntry() {
  for (const QdxPdAddress &a : driveList())
    if (a.deviceId == a.enclosureDeviceId) return a;
  ADD_FAILURE() << "no enclosure listed";
  return {};
}
QdxPdAddress driveInSlot(uint8_t slot) {
  for (const QdxPdAddress &a : driveList())
    if (a.deviceId != a.enclosureDeviceId && a.slotNumber == slot) return a;
  ADD_FAILURE() << "no drive in slot " << int(slot);
  return {};
}

Cmd encl(uint8_t cmd, size_t size, int device = -1) {
  Cmd c(AB_ENCL_CMD_TYPE, cmd, kIr, size);
  c.rec.pdDeviceId = device < 0 ? enclosureEntry().deviceId : static_cast<uint16_t>(device);
  return c;
}

// SCSI commands sent to the enclosure device, by CDB, in order.
std::vector<std::string> sesCdbs(const nlohmann::json &journal) {
  std::vector<std::string> out;
  for (const nlohmann::json &e : journal)
    if (e.contains("cdb") && e.value("devHandle", 0) == kEncl) out.push_back(e["cdb"].get<std::string>());
  return out;
}

AB_ENCL_ELEMENT_S entryAt(const Cmd &c, size_t head, size_t position) {
  AB_ENCL_ELEMENT_S e;
  std::memcpy(&e, c.data.data() + head + 8 * position, sizeof e);
  return e;
}
uint8_t byteOf(const AB_ENCL_ELEMENT_S &e, int i) { return reinterpret_cast<const uint8_t *>(&e.raw)[i]; }

// Edits the enclosure in the state.
void enclosureEdit(const std::function<void(nlohmann::json &)> &fn) {
  ASSERT_TRUE(hwsim::control::editState(
      [&](nlohmann::json &s) {
        for (nlohmann::json &e : s["adapters"][0]["enclosures"])
          if (e["deviceId"] == kEncl) fn(e);
        return true;
      },
      &simError))
      << simError;
}


// A configuration record built by hand: page header, enclosure descriptor
// of `descLength` bytes after its own 4, then the type headers.
AB_ENCL_CONFIG_S configWith(std::initializer_list<std::pair<uint8_t, uint8_t>> types, uint8_t descLength = 36) {
  AB_ENCL_CONFIG_S c{};
  uint8_t *p = c.page;
  p[0] = 1;
  p[10] = static_cast<uint8_t>(types.size());
  p[11] = descLength;
  const uint32_t start = 12u + descLength;
  uint32_t at = start;
  for (const auto &t : types) {
    p[at] = t.first;
    p[at + 1] = t.second;
    at += 4;
  }
  const uint32_t length = at - 4;
  p[2] = static_cast<uint8_t>(length >> 8);
  p[3] = static_cast<uint8_t>(length);
  return c;
}

TEST(IrSesOffsets, ElementOffsetsFromTheTypeHeaders) {
  const AB_ENCL_CONFIG_S c = configWith({{0x01, 12}, {0x02, 2}, {0x03, 4}});
  struct Case {
    uint8_t type;
    uint32_t index, offset;
  };
  const Case cases[] = {
      {0x01, 0, 12},                   // slot 0: after the overall slot element
      {0x01, 11, 12 + 4 * 11},
      {0x02, 0, 12 + 4 * (12 + 1)},    // 12 slots, one overall element each type before
      {0x03, 3, 12 + 4 * (14 + 2 + 3)},
      {0x04, 0, 0},                    // not listed: no element of it in any page
  };
  for (const Case &k : cases) EXPECT_EQ(ir::SESEnclGetElemOffset(&c, k.type, k.index), k.offset) << int(k.type);

  // Counts add up past 255 without wrapping.
  const AB_ENCL_CONFIG_S big = configWith({{0x0A, 250}, {0x0B, 250}, {0x12, 1}});
  EXPECT_EQ(ir::SESEnclGetElemOffset(&big, 0x12, 0), 12u + 4 * (500 + 2));
  // A descriptor shorter than its fixed part: the headers are read where
  // its length places them, not at a wrapped or a made-up position.
  const AB_ENCL_CONFIG_S shortDesc = configWith({{0x01, 3}, {0x02, 2}}, 20);
  EXPECT_EQ(ir::SESEnclGetElemOffset(&shortDesc, 0x02, 1), 12u + 4 * (3 + 1 + 1));
  // A record holding no configuration page.
  AB_ENCL_CONFIG_S other = c;
  other.page[0] = 2;
  EXPECT_EQ(ir::SESEnclGetElemOffset(&other, 0x01, 0), 0u);
  // More headers announced than the page holds: those past its length are
  // not read, so the type behind them is not listed.
  AB_ENCL_CONFIG_S claims = configWith({{0x01, 12}});
  claims.page[10] = 200;
  claims.page[52] = 0x02;  // beyond the page length
  claims.page[53] = 9;
  EXPECT_EQ(ir::SESEnclGetElemOffset(&claims, 0x02, 0), 0u);
  EXPECT_EQ(ir::SESEnclGetElemOffset(&claims, 0x01, 11), 12u + 4 * 11);
}

using IrSes = IrLibTest;

TEST_F(IrSes, ConfigurationHeadAndPage) {
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=1\n");
  fresh([&] {
    init();
    Cmd full = encl(AB_ENCL_GET_CONFIG, 2048);
    ASSERT_EQ(full.send(), 0);
    const auto &c = full.as<AB_ENCL_CONFIG_S>();
    EXPECT_EQ(c.page[0], 1);
    const uint32_t pageLength = static_cast<uint32_t>(c.page[2] << 8 | c.page[3]);
    EXPECT_GT(pageLength, 40u);
    EXPECT_EQ(c.pageLength, pageLength + 19) << "the page length is big-endian";
    EXPECT_EQ(c.enclDescLength, 0u);
    EXPECT_EQ(c.typeHeaderBytes, 4u * 6);
    // "Drive Slot", "Power Supply", "Cooling", "Temperature", "Audible Alarm", "Enclosure Services"
    EXPECT_EQ(c.typeTextLength, 10u + 12 + 7 + 11 + 13 + 18);
    EXPECT_EQ(c.page[48], 0x01);
    EXPECT_EQ(c.page[49], 12) << "twelve slots";

    // A buffer under 2048 bytes gets the head only.
    Cmd small = encl(AB_ENCL_GET_CONFIG, 100);
    std::fill(small.data.begin(), small.data.end(), 0xAA);
    ASSERT_EQ(small.send(), 0);
    EXPECT_EQ(std::memcmp(small.data.data(), full.data.data(), 16), 0);
    EXPECT_EQ(small.data[16], 0xAA);

    EXPECT_EQ(encl(AB_ENCL_GET_CONFIG, 15).send(), 0x800C);
    Cmd null = encl(AB_ENCL_GET_CONFIG, 0);
    null.rec.dataSize = 2048;
    EXPECT_EQ(null.send(), 0x800B);
    EXPECT_EQ(encl(AB_ENCL_GET_CONFIG, 2048, driveInSlot(3).deviceId).send(), 0x800E)
        << "a drive is no enclosure device";
    EXPECT_EQ(encl(AB_ENCL_GET_CONFIG, 2048, 999).send(), 0x820C);
    Cmd locate = encl(AB_ENCL_LOCATE, 32);
    EXPECT_EQ(locate.send(), 0x800E);
    EXPECT_TRUE(logged("Locate Encl: Command not supported\n"));
  });
}

TEST_F(IrSes, StatusRecordsPlaceEveryElement) {
  element("psu", 1, "fail");
  element("temp", 0, "set", 30);
  fresh([&] {
    init();
    // ENCL/1: slots, power supplies, fans, sensors, alarms, controller electronics.
    Cmd st = encl(AB_ENCL_GET_STATUS, 1024);
    ASSERT_EQ(st.send(), 0);
    const auto &h = st.as<AB_ENCL_STATUS_S>();
    const uint32_t counts[6] = {h.slotCount, h.powerSupplyCount, h.fanCount, h.tempSensorCount, h.alarmCount,
                                h.simCount};
    EXPECT_EQ(std::vector<uint32_t>(counts, counts + 6), (std::vector<uint32_t>{12, 2, 2, 1, 1, 1}));
    EXPECT_EQ(h.Size, 28u + 8 * 19);
    EXPECT_EQ(st.rec.dataSize, h.Size) << "the data size tells the record's size";
    for (int slot = 0; slot < 12; ++slot) {
      EXPECT_EQ(byteOf(entryAt(st, 28, slot), 1), slot) << "slot element " << slot;
      EXPECT_EQ(entryAt(st, 28, slot).statusCode, slot < 6 ? 1u : 5u) << "slots 0-5 hold drives";
    }
    EXPECT_EQ(entryAt(st, 28, 12).statusCode, 1u);
    EXPECT_EQ(entryAt(st, 28, 13).statusCode, 2u) << "power supply 1 failed";
    EXPECT_EQ(byteOf(entryAt(st, 28, 13), 3) & 0x40, 0x40);
    EXPECT_EQ(byteOf(entryAt(st, 28, 16), 2), 50) << "the sensor reads 30 degrees";

    // ENCL/5: every type at its own place.
    Cmd ex = encl(AB_ENCL_GET_STATUS_EX, 4096);
    ASSERT_EQ(ex.send(), 0);
    const auto &x = ex.as<AB_ENCL_STATUS_EX_S>();
    EXPECT_EQ(x.Size, 132u + 8 * 19);
    EXPECT_EQ(ex.rec.dataSize, x.Size);
    EXPECT_EQ(ex.data[6], 12);
    EXPECT_EQ(ex.data[7], 2);
    EXPECT_EQ(ex.data[8], 2);
    EXPECT_EQ(ex.data[9], 1);
    EXPECT_EQ(ex.data[10], 0) << "no door locks";
    EXPECT_EQ(ex.data[11], 1);
    EXPECT_EQ(ex.data[12], 1);
    for (int slot = 0; slot < 12; ++slot) EXPECT_EQ(byteOf(entryAt(ex, 132, slot), 1), slot);
    for (int i = 12; i < 19; ++i) {
      const AB_ENCL_ELEMENT_S a = entryAt(ex, 132, i), b = entryAt(st, 28, i);
      EXPECT_EQ(a.raw, b.raw) << "position " << i;
      EXPECT_EQ(a.statusCode, b.statusCode) << "position " << i;
    }

    // Too small for the entries: size and counts, as far as the buffer goes.
    for (size_t size : {28u, 131u, 132u, 200u}) {
      Cmd small = encl(AB_ENCL_GET_STATUS_EX, size);
      ASSERT_EQ(small.send(), 0) << size;
      EXPECT_EQ(small.rec.dataSize, 132u + 8 * 19) << size;
      EXPECT_EQ(small.data[6], 12) << size;
      EXPECT_EQ(small.data[7], 2) << size;
    }
    Cmd small1 = encl(AB_ENCL_GET_STATUS, 28);
    ASSERT_EQ(small1.send(), 0);
    EXPECT_EQ(small1.rec.dataSize, 28u + 8 * 19);
    EXPECT_EQ(small1.as<AB_ENCL_STATUS_S>().slotCount, 12u);
    EXPECT_EQ(encl(AB_ENCL_GET_STATUS, 27).send(), 0x800C);
    EXPECT_EQ(encl(AB_ENCL_GET_STATUS_EX, 27).send(), 0x800C);
  });
}

TEST_F(IrSes, TemperatureWarningThresholds) {
  // The simulated sensor: high critical 80, high warning 70, low warning
  // 25, low critical 20 (SES units, degrees + 20).
  struct Case {
    uint8_t high, low;
    int status;
  };
  const Case cases[] = {{60, 25, 0}, {79, 21, 0}, {80, 25, 0x8019}, {60, 20, 0x8019}, {90, 10, 0x8019}};
  for (const Case &k : cases) {
    resetTo("");
    fresh([&] {
      init();
      journalOn();
      Cmd set = encl(AB_ENCL_SET_ELEMENT, 32);
      set.rec.cmdParam[4] = 4;  // record byte 16: temperature sensors
      set.data[0] = k.high;
      set.data[1] = k.low;
      EXPECT_EQ(set.send(), k.status) << int(k.high) << "/" << int(k.low);
      std::vector<std::string> cdbs = sesCdbs(journal());
      const nlohmann::json e = enclosureState();
      const std::string thresholds = e["tempSensorElements"][0]["threshold"].get<std::string>();
      if (k.status == 0) {
        ASSERT_FALSE(cdbs.empty());
        EXPECT_EQ(cdbs.back().substr(0, 4), "1d10") << "SEND DIAGNOSTIC with PF";
        char want[9];
        std::snprintf(want, sizeof want, "50%02x%02x14", k.high, k.low);
        EXPECT_EQ(thresholds, want);
      } else {
        for (const std::string &c : cdbs) EXPECT_NE(c.substr(0, 2), "1d") << "nothing written";
        EXPECT_EQ(thresholds, "50461914");
      }
    });
  }
  fresh([&] {
    init();
    Cmd fan = encl(AB_ENCL_SET_ELEMENT, 32);
    fan.rec.cmdParam[4] = 3;
    EXPECT_EQ(fan.send(), 0x8019) << "only temperature sensors";
    Cmd small = encl(AB_ENCL_SET_ELEMENT, 31);
    small.rec.cmdParam[4] = 4;
    EXPECT_EQ(small.send(), 0x800C);
  });
}

TEST_F(IrSes, ShutdownSwitchesThePowerSuppliesOff) {
  fresh([&] {
    init();
    Cmd off = encl(AB_ENCL_SHUTDOWN, 0);
    ASSERT_EQ(off.send(), 0);
    const nlohmann::json e = enclosureState();
    EXPECT_TRUE(e["shutdown"].get<bool>());
    for (const nlohmann::json &ps : e["powerSupplyElements"]) {
      uint32_t status = std::stoul(ps["status"].get<std::string>(), nullptr, 16);
      EXPECT_EQ(status & 0x10, 0x10u) << "switched off";
    }
    Cmd st = encl(AB_ENCL_GET_STATUS, 1024);
    ASSERT_EQ(st.send(), 0);
    EXPECT_EQ(entryAt(st, 28, 12).statusCode, 2u);
    EXPECT_EQ(entryAt(st, 28, 13).statusCode, 2u);
  });
}

TEST_F(IrSes, EnclosureListWithSlotsAndDrives) {
  enclosureEdit([](nlohmann::json &e) {
    e["position"] = 3;
    e["port"] = 1;
  });
  fresh([&] {
    init();
    Cmd list(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ENCL_LIST, kIr, sizeof(QdxEnclList));
    ASSERT_EQ(list.send(), 0);
    const auto &l = list.as<QdxEnclList>();
    ASSERT_EQ(l.count, 1u);
    const QdxEnclEntry &e = l.encl[0];
    EXPECT_EQ(e.deviceId, enclosureEntry().deviceId);
    EXPECT_EQ(e.numSlots, 12);
    EXPECT_EQ(e.numPowerSupplies, 2);
    EXPECT_EQ(e.numFans, 2);
    EXPECT_EQ(e.numTempSensors, 1);
    EXPECT_EQ(e.numAlarms, 1);
    EXPECT_EQ(e.numSims, 1);
    EXPECT_EQ(e.fault, 0);
    EXPECT_EQ(e.numPds, 6);
    EXPECT_EQ(e.enclType, 2) << "SES";
    EXPECT_EQ(e.port, 2) << "enclosure level";
    EXPECT_EQ(e.connectorIndex, 0) << "PHYs 0-3, receptacle 1";
    std::vector<uint16_t> slots(64);
    std::memcpy(slots.data(), e.reserved16, 128);
    for (int s = 0; s < 64; ++s)
      EXPECT_EQ(slots[s], s < 6 ? driveInSlot(static_cast<uint8_t>(s)).deviceId : 0xFFFF) << "slot " << s;
    EXPECT_EQ(list.rec.dataSize, sizeof(QdxEnclList));

    Cmd small(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ENCL_LIST, kIr, sizeof(QdxEnclList) - 1);
    EXPECT_EQ(small.send(), 0x800C);
  });
  // SES pages that cannot be read (configuration and status) leave the
  // enclosure's row with the values resting on them marked unread; the
  // list answers the first read's status, naming it.
  hook({{"adapter", 0}, {"function", "0x00"}, {"command", "0x1c"}, {"iocStatus", "0x43"}});
  fresh([&] {
    init();
    Cmd list(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ENCL_LIST, kIr, sizeof(QdxEnclList));
    EXPECT_EQ(list.send(), 0x4043);
    EXPECT_EQ(*AB_CmdParamAt(&list.rec, AB_CMD_PARAM_FAILED_READ), AB_FAILED_READ_ENCLOSURE_CONFIG);
    const auto &l = list.as<QdxEnclList>();
    ASSERT_EQ(l.count, 1u);
    EXPECT_EQ(l.encl[0].unread, kQdxEnclConfigUnread | kQdxEnclStatusUnread);
    EXPECT_EQ(l.encl[0].numPds, 6) << "resting on the drive list alone";
  });
}


nlohmann::json elements(size_t n, const std::string &status) {
  nlohmann::json a = nlohmann::json::array();
  for (size_t i = 0; i < n; ++i) a.push_back({{"status", status}});
  return a;
}

TEST_F(IrSes, FurtherElementTypesKeepTheirPlaces) {
  enclosureEdit([](nlohmann::json &e) {
    e["extraElements"] = {{{"type", 13}, {"elements", elements(1, "01000000")}},
                          {{"type", 10}, {"elements", elements(3, "01000a00")}},
                          {{"type", 18}, {"elements", elements(1, "010004b0")}}};
  });
  fresh([&] {
    init();
    Cmd ex = encl(AB_ENCL_GET_STATUS_EX, 4096);
    ASSERT_EQ(ex.send(), 0);
    EXPECT_EQ(ex.data[6], 12) << "the key pad leaves the slot count alone";
    EXPECT_EQ(ex.data[5 + 13], 1) << "key pad";
    EXPECT_EQ(ex.data[5 + 10], 3) << "invalid operation reasons";
    EXPECT_EQ(ex.data[5 + 9], 0) << "no nonvolatile cache";
    EXPECT_EQ(ex.data[5 + 18], 1) << "voltage sensor";
    const uint32_t total = 19 + 1 + 3 + 1;
    EXPECT_EQ(ex.as<AB_ENCL_STATUS_EX_S>().Size, 132 + 8 * total);
    // Positions: types 1-9 (19 standard elements), 10 (3), 13 (1), 18 (1).
    for (int i = 0; i < 3; ++i) EXPECT_EQ(byteOf(entryAt(ex, 132, 19 + i), 2), 0x0A) << "invalid operation " << i;
    EXPECT_EQ(entryAt(ex, 132, 22).statusCode, 1u) << "key pad";
    const AB_ENCL_ELEMENT_S volt = entryAt(ex, 132, 23);
    EXPECT_EQ(byteOf(volt, 2), 0xB0) << "the voltage little-endian";
    EXPECT_EQ(byteOf(volt, 3), 0x04);
  });
}

TEST_F(IrSes, ArrayDeviceSlotsAndLongElementLists) {
  // 250 invalid-operation elements before one voltage sensor: more than 255
  // elements lie before the sensor.
  enclosureEdit([](nlohmann::json &e) {
    e["arraySlots"] = true;
    e["extraElements"] = {{{"type", 10}, {"elements", elements(250, "01000a00")}},
                          {{"type", 18}, {"elements", elements(1, "010004b0")}}};
  });
  fresh([&] {
    init();
    Cmd st = encl(AB_ENCL_GET_STATUS, 1024);
    ASSERT_EQ(st.send(), 0);
    EXPECT_EQ(st.as<AB_ENCL_STATUS_S>().slotCount, 12u) << "array device slots are the slots";
    for (int slot = 0; slot < 12; ++slot) EXPECT_EQ(byteOf(entryAt(st, 28, slot), 1), slot);
    EXPECT_EQ(entryAt(st, 28, 0).statusCode, 1u);

    Cmd ex = encl(AB_ENCL_GET_STATUS_EX, 4096);
    ASSERT_EQ(ex.send(), 0);
    EXPECT_EQ(ex.data[6], 0) << "no device slots";
    EXPECT_EQ(ex.data[5 + 23], 12) << "array device slots";
    EXPECT_EQ(ex.data[5 + 10], 250);
    const uint32_t before = 7 + 250;  // types 2-7 and 10 precede the sensor
    const AB_ENCL_ELEMENT_S volt = entryAt(ex, 132, before);
    EXPECT_EQ(byteOf(volt, 0), 0x01);
    EXPECT_EQ(byteOf(volt, 2), 0xB0) << "the sensor's own element";
    EXPECT_EQ(byteOf(volt, 3), 0x04);
  });
}


TEST_F(IrSes, ADriveBeyondSlot63IsCountedButNotEntered) {
  ASSERT_TRUE(hwsim::control::editState(
      [](nlohmann::json &s) {
        nlohmann::json &a = s["adapters"][0];
        for (nlohmann::json &e : a["enclosures"])
          if (e["deviceId"] == kEncl) e["slots"] = 80;
        nlohmann::json d = a["drives"][5];
        d["deviceId"] = 27;
        d["slot"] = 70;
        d["serial"] = "ZC1A2C00";
        d["sasAddress"] = "0x4433221146000000";
        a["drives"].push_back(d);
        return true;
      },
      &simError))
      << simError;
  fresh([&] {
    init();
    Cmd list(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ENCL_LIST, kIr, sizeof(QdxEnclList));
    ASSERT_EQ(list.send(), 0);
    const QdxEnclEntry &e = list.as<QdxEnclList>().encl[0];
    EXPECT_EQ(e.numSlots, 80);
    EXPECT_EQ(e.numPds, 7) << "the drive in slot 70 is counted";
    std::vector<uint16_t> slots(64);
    std::memcpy(slots.data(), e.reserved16, 128);
    EXPECT_EQ(std::count(slots.begin(), slots.end(), 0xFFFF), 64 - 6) << "and entered in no slot";
  });
}


TEST_F(IrSes, SimulatedElementChangesRefuseWhatTheEnclosureLacks) {
  struct Case {
    uint16_t enclosure;
    const char *kind;
    size_t index;
    const char *what;
    long value;
  };
  const Case refused[] = {
      {21, "psu", 0, "fail", 0},    {kEncl, "door", 0, "fail", 0}, {kEncl, "psu", 2, "fail", 0},
      {kEncl, "psu", 0, "speed", 3}, {kEncl, "fan", 0, "speed", 8}, {kEncl, "fan", 0, "speed", 0},
      {kEncl, "temp", 0, "set", 236}, {kEncl, "temp", 0, "set", -21}, {kEncl, "port", 0, "disable", 0},
      {kEncl, "fan", 5, "remove", 0},
  };
  const nlohmann::json before = enclosureState();
  for (const Case &c : refused) {
    std::string error;
    EXPECT_FALSE(hwsim::control::adapterEnclosureElement(0, c.enclosure, c.kind, c.index, c.what, c.value, &error))
        << c.kind << " " << c.what;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(enclosureState(), before) << "nothing changed";
  std::string error;
  EXPECT_FALSE(hwsim::control::adapterEnclosureElement(9, kEncl, "psu", 0, "fail", 0, &error)) << "no adapter 9";
  // Accepted changes move the generation on.
  element("fan", 1, "speed", 7);
  const nlohmann::json after = enclosureState();
  EXPECT_EQ(after["generation"].get<uint32_t>(), before["generation"].get<uint32_t>() + 1);
  EXPECT_EQ(std::stoul(after["fanElements"][1]["status"].get<std::string>(), nullptr, 16) & 0x07, 7u);
}


TEST_F(IrSes, ASecondEnclosureBehindTheNextConnector) {
  ASSERT_TRUE(hwsim::control::editState(
      [](nlohmann::json &s) {
        nlohmann::json &a = s["adapters"][0];
        nlohmann::json e = a["enclosures"][0];
        e["deviceId"] = 40;
        e["slots"] = 4;
        e["sasAddress"] = "0x500605b00e4d2c3e";
        for (const char *k : {"expanderSasAddress", "enclosureHandle", "expanderHandle", "generation"}) e.erase(k);
        a["enclosures"].push_back(e);
        return true;
      },
      &simError))
      << simError;
  fresh([&] {
    init();
    Cmd list(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ENCL_LIST, kIr, sizeof(QdxEnclList));
    ASSERT_EQ(list.send(), 0);
    const auto &l = list.as<QdxEnclList>();
    ASSERT_EQ(l.count, 2u);
    EXPECT_EQ(l.encl[0].connectorIndex, 0);
    EXPECT_EQ(l.encl[1].connectorIndex, 1) << "PHYs 4-7, receptacle 2";
    EXPECT_EQ(l.encl[1].numSlots, 4);
    EXPECT_EQ(l.encl[1].numPds, 0);
    Cmd health(AB_CTRL_CMD_TYPE, AB_CTRL_GET_HEALTH, kIr, sizeof(AB_CTRL_HEALTH_S));
    ASSERT_EQ(health.send(), 0);
    EXPECT_EQ(health.as<AB_CTRL_HEALTH_S>().enclCount, 2);
    EXPECT_EQ(health.as<AB_CTRL_HEALTH_S>().encl[1].fans.counter[0], 2);
  });
  // The first enclosure's configuration page failing once: the list and
  // the health keep both enclosures, the second's counts as read, and
  // answer the page's status.
  for (const bool healthFirst : {false, true}) {
    fresh([&] {
      init();
      hookOnce({{"adapter", 0}, {"function", "0x00"}, {"command", "0x1c"}, {"iocStatus", "0x43"}});
      Cmd list(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ENCL_LIST, kIr, sizeof(QdxEnclList));
      Cmd health(AB_CTRL_CMD_TYPE, AB_CTRL_GET_HEALTH, kIr, sizeof(AB_CTRL_HEALTH_S));
      Cmd &first = healthFirst ? health : list;
      EXPECT_EQ(first.send(), 0x4043) << healthFirst;
      EXPECT_EQ((healthFirst ? list : health).send(), 0) << healthFirst;
      const auto &l = list.as<QdxEnclList>();
      ASSERT_EQ(l.count, 2u) << healthFirst;
      EXPECT_EQ(l.encl[0].unread, healthFirst ? 0 : kQdxEnclConfigUnread) << healthFirst;
      EXPECT_EQ(l.encl[1].numSlots, 4) << healthFirst;
      const auto &hr = health.as<AB_CTRL_HEALTH_S>();
      ASSERT_EQ(hr.enclCount, 2) << healthFirst;
      EXPECT_EQ(hr.encl[1].fans.counter[0], 2) << healthFirst;
    });
  }
}

// An enclosure whose element states cannot be read is counted in the
// controller health as of an unknown state (never as none of them), and the
// health answers the read's status; read, its elements are counted by state.
// A status page longer than the buffer it is read into: the elements past
// the bytes received are not taken as unsupported (status code 0) but
// marked unread, and the record answers that the page was cut; the
// elements the bytes hold are read.
TEST_F(IrSes, StatusElementsPastThePageReceivedAreMarkedUnread) {
  enclosureEdit([](nlohmann::json &e) {
    e["slots"] = 255;
    e["powerSupplies"] = 255;
    e["powerSupplyElements"] = std::vector<nlohmann::json>(255, {{"code", 1}});
  });
  fresh([&] {
    init();
    Cmd st = encl(AB_ENCL_GET_STATUS, 8192);
    EXPECT_EQ(static_cast<uint32_t>(st.send()), 0x800Cu);
    const auto &h = st.as<AB_ENCL_STATUS_S>();
    ASSERT_EQ(h.slotCount, 255u);
    ASSERT_EQ(h.powerSupplyCount, 255u);
    const uint32_t total = h.slotCount + h.powerSupplyCount + h.fanCount + h.tempSensorCount + h.alarmCount + h.simCount;
    // The page: an 8-byte head, then per type its overall element and its
    // elements, 4 bytes each, in the order of the record; 2048 bytes came.
    uint32_t at = 8, unread = 0;
    const uint32_t counts[6] = {h.slotCount, h.powerSupplyCount, h.fanCount, h.tempSensorCount, h.alarmCount, h.simCount};
    uint32_t position = 0;
    for (uint32_t count : counts) {
      at += 4;
      for (uint32_t i = 0; i < count; ++i, ++position, at += 4) {
        const AB_ENCL_ELEMENT_S e = entryAt(st, 28, position);
        if (at + 4 <= 2048) {
          EXPECT_NE(e.statusCode, AB_ENCL_ELEMENT_UNREAD) << "position " << position;
          EXPECT_LE(e.statusCode, 0x0Fu) << "position " << position;
        } else {
          ++unread;
          EXPECT_EQ(e.statusCode, AB_ENCL_ELEMENT_UNREAD) << "position " << position;
        }
      }
    }
    EXPECT_EQ(position, total);
    EXPECT_GT(unread, 0u) << "the page is longer than the bytes read";
    EXPECT_EQ(entryAt(st, 28, 255).statusCode, 1u) << "the first power supply is read";
  });
}

// The same page read for the extended record: the elements of each type
// from the first the bytes received do not hold on are marked not
// received, never left zero entries (an unsupported element); the
// elements before them are read.
TEST_F(IrSes, ExtendedStatusElementsPastThePageReceivedAreMarkedUnread) {
  enclosureEdit([](nlohmann::json &e) {
    e["slots"] = 255;
    e["powerSupplies"] = 255;
    e["powerSupplyElements"] = std::vector<nlohmann::json>(255, {{"code", 1}});
    // More than the 4096 bytes the extended read takes.
    e["extraElements"] = {{{"type", 10}, {"elements", elements(255, "01000a00")}},
                          {{"type", 12}, {"elements", elements(255, "01000000")}}};
  });
  fresh([&] {
    init();
    Cmd ex = encl(AB_ENCL_GET_STATUS_EX, 16384);
    ASSERT_EQ(ex.send(), 0);
    const auto &x = ex.as<AB_ENCL_STATUS_EX_S>();
    ASSERT_EQ(x.typeCount[0], 255);
    ASSERT_EQ(x.typeCount[1], 255);
    uint32_t total = 0;
    for (uint8_t c : x.typeCount) total += c;
    ASSERT_EQ(x.Size, 132u + 8 * total);
    // The extended record's entries lie by type; the page by the
    // configuration's order, which here is the same: slots first.
    EXPECT_EQ(byteOf(entryAt(ex, 132, 0), 1), 0) << "slot 0 is read";
    EXPECT_NE(entryAt(ex, 132, 0).statusCode, AB_ENCL_ELEMENT_UNREAD);
    uint32_t unread = 0;
    bool past = false;
    for (uint32_t position = 0; position < total; ++position) {
      const AB_ENCL_ELEMENT_S e = entryAt(ex, 132, position);
      if (e.statusCode == AB_ENCL_ELEMENT_UNREAD) {
        ++unread;
        past = true;
        continue;
      }
      EXPECT_LE(e.statusCode, 0x0Fu) << "position " << position;
      if (position < 255) {
        EXPECT_FALSE(past) << "a slot read after one not received, position " << position;
      }
    }
    EXPECT_GT(unread, 0u) << "the page is longer than the bytes read";
    EXPECT_EQ(entryAt(ex, 132, total - 1).statusCode, AB_ENCL_ELEMENT_UNREAD) << "the last element is past the bytes";
  });
}

TEST_F(IrSes, HealthCountsUnreadElementsAsUnknown) {
  struct Row {
    const char *what;
    int slots;           // the enclosure's slots (the default's when 0)
    int after;           // the SES page read that fails (none when < 0)
    uint32_t status;
  } rows[] = {
      {"read", 0, -1, 0},
      // After the enclosure list's reads of both pages.
      {"the health's configuration page", 0, 2, 0x4043},
      {"the health's status page", 0, 3, 0x4043},
      {"a status record larger than the health's buffer", 255, -1, AB_ERR_BUFFER_TOO_SMALL},
  };
  for (const Row &r : rows) {
    if (r.slots != 0) {
      ASSERT_TRUE(hwsim::control::editState(
          [&](nlohmann::json &s) {
            s["adapters"][0]["enclosures"][0]["slots"] = r.slots;
            return true;
          },
          &simError))
          << simError;
    }
    fresh([&] {
      init();
      if (r.after >= 0)
        hookOnce({{"adapter", 0}, {"function", "0x00"}, {"command", "0x1c"}, {"iocStatus", "0x43"}, {"after", r.after}});
      Cmd health(AB_CTRL_CMD_TYPE, AB_CTRL_GET_HEALTH, kIr, sizeof(AB_CTRL_HEALTH_S));
      EXPECT_EQ(static_cast<uint32_t>(health.send()), r.status) << r.what;
      const auto &hr = health.as<AB_CTRL_HEALTH_S>();
      ASSERT_EQ(hr.enclCount, 1) << r.what;
      const bool unread = r.status != 0;
      // Two power supplies and two fans, all in order when read.
      for (const AB_ENCL_HEALTH_BLOCK_S *block : {&hr.encl[0].powerSupplies, &hr.encl[0].fans}) {
        EXPECT_EQ(block->counter[0], unread ? 0 : 2) << r.what << ": in order";
        EXPECT_EQ(block->counter[5], unread ? 2 : 0) << r.what << ": unknown";
      }
    });
  }
}

}  // namespace
}  // namespace irtest
