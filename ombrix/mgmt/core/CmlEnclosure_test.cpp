// Enclosures behind simulated Besk controllers through the public
// operations: discovery of SES (one and several sub-enclosures) and SAF-TE
// enclosures, element lists and addresses, states, temperatures, controls
// read back by a second look at the simulated system, and the mappings of
// slots, ports and phys.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/mgmt/besk/CmlBeskEnclosure.h"
#include "hwsim/Json.h"
#include "hwsim/SimControl.h"
#include "ombrix/mgmt/core/CmlAdapterForward.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlIdentify.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::hexOf;
using cmltest::PortSpy;
using cmltest::SentIoctl;
using nlohmann::json;

json element(const char *status) { return {{"status", status}}; }

// The fixture builders of the library's simulated systems.
struct Build : CmlSimTest {
  using CmlSimTest::besk;
  using CmlSimTest::drive;
  using CmlSimTest::member;
  using CmlSimTest::unitOf;
};

// Controller 0 (generation 8, SES): enclosure 0 attached by code 1 with two
// sub-enclosures (LUN 0: 4 slots, fans 3000 rpm and not installed, a
// supply on and a failed one, sensors of 25 degrees and of an invalid
// reading, an alarm; LUN 1: 3 slots, a fan, a sensor of 30 degrees),
// enclosure 3 attached by code 2 with one sub-enclosure and a help text.
// Port 0 sits in slot 1, port 1 in slot 5 (LUN 1's slot 1), port 2 on phy 3.
json sesController(int id = 0, int archId = 8) {
  json b = Build::besk(id, archId,
                            {{"enclosureProtocol", 1},
                             {"attachmentCodes", {{"hex", "01000002"}}}});
  json d0 = Build::drive(0), d1 = Build::drive(1), d2 = Build::drive(2);
  d0["enclosure"] = 0;
  d0["slot"] = 1;
  d1["enclosure"] = 0;
  d1["slot"] = 5;
  d2["enclosure"] = 255;
  d2["phy"] = 3;
  b["drives"] = {d0, d1, d2};
  b["phys"] = json::array({json::object(), json::object(), json::object(), json::object()});
  b["enclosures"] = {
      {{"position", 0},
       {"product", "QZ-EXP-12"},
       {"serial", "SER-0001"},
       {"logicalId", "0x5000C50012345678"},
       {"slots", 4},
       {"fans", {element("01012C23"), element("05000000")}},
       {"powerSupplies", {element("01000020"), element("02004E50")}},
       {"tempSensors", {element("01002D00"), element("01000000")}},
       {"alarms", {element("01000000")}}},
      {{"position", 0},
       {"lun", 1},
       {"product", "QZ-EXP-12"},
       {"slots", 3},
       {"fans", {element("0100C823")}},
       {"tempSensors", {element("01003200")}}},
      {{"position", 3},
       {"product", "QZ-JBOD-2"},
       {"slots", 2},
       {"helpText", "Press the button."},
       {"powerSupplies", {element("01000020")}}}};
  return b;
}

// Controller 1 (generation 8, SAF-TE): enclosure 2 in degrees Fahrenheit,
// 4 slots, port 1 in slot 1.
json safteController(int id = 1) {
  json b = Build::besk(id, 8, {{"enclosureProtocol", 0}});
  json d = Build::drive(1);
  d["enclosure"] = 2;
  d["slot"] = 1;
  b["drives"] = {Build::drive(0), d};
  b["enclosures"] = {{{"position", 2},
                      {"protocol", "safte"},
                      {"product", "QZ-SAFTE-4"},
                      {"slots", 4},
                      {"fans", {element("00000000"), element("01000000")}},
                      {"powerSupplies", {element("00000000")}},
                      {"tempSensors", {element("00005700"), element("00000A00")}},
                      {"alarms", {element("00000000")}},
                      {"door", true},
                      {"celsius", false}}};
  return b;
}

class CmlEnclosures : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    CmlBeskInitContext(&gCmlBesk1);
    useControllers(json::array({sesController(), safteController()}));
  }
  void TearDown() override {
    CmlBeskInitContext(&gCmlBesk1);
    CmlSimTest::TearDown();
  }
  CmlAddressList16 enclosures(int controller) {
    CmlAddressList16 l;
    EXPECT_EQ(CmlGetEnclosureList(ctrl(controller), &l, nullptr), 0) << cmltest::lastErrorText();
    return l;
  }
  // The SCSI commands sent (first CDB byte, page or buffer id) since the
  // spy was last reset.
  std::vector<std::string> scsi() {
    std::vector<std::string> out;
    for (const SentIoctl &s : PortSpy::instance().ioctls) {
      if (s.packet.opcode != kCmlOpScsi) continue;
      const uint8_t *area = &s.packet.opcode;
      char b[32];
      std::snprintf(b, sizeof b, "%02X/%02X u%d", area[8], area[10], area[1]);
      out.push_back(b);
    }
    return out;
  }
  json enclosureState(int controller, size_t index) { return controller_(controller)["enclosures"][index]; }
  json controller_(int id) { return CmlSimTest::controller(id); }
};

TEST_F(CmlEnclosures, SesDiscoveryFillsTheTable) {
  CmlAddressList16 l = enclosures(0);
  ASSERT_EQ(l.count, 2u);
  // Enclosure 0 read LUNs 0 and 1 (byte 5 the last), enclosure 3 LUN 0.
  EXPECT_EQ(hexOf(l.entry[0]), "04 00 FF FF 40 01 01 01");
  EXPECT_EQ(hexOf(l.entry[1]), "04 00 FF FF 43 00 02 01");
  for (int i = 2; i < 16; ++i) EXPECT_EQ(hexOf(l.entry[i]), "FF FF FF FF FF FF FF FF");
  const uint8_t *r = gCmlBesk1.enclosures[0];
  EXPECT_EQ(r[4] & 1, 1);
  EXPECT_EQ(r[7], 2) << "two sub-enclosures";
  char vendor[9], product[17], revision[5];
  ASSERT_EQ(CmlGetEnclosureVendor(l.entry[0], vendor), 0);
  EXPECT_STREQ(vendor, "QOV     ");
  ASSERT_EQ(CmlGetEnclosureProductId(l.entry[1], product), 0);
  EXPECT_STREQ(product, "QZ-JBOD-2       ");
  ASSERT_EQ(CmlGetEnclosureRevision(l.entry[0], revision), 0);
  EXPECT_STREQ(revision, "0100");
  uint8_t id[8];
  ASSERT_EQ(CmlGetEnclosureLogicalId(l.entry[0], id), 0);
  EXPECT_EQ(id[0], 0x50);
  EXPECT_EQ(id[7], 0x78);
  uint8_t serial[128] = {};
  ASSERT_EQ(CmlGetEnclosureSerialNumber(l.entry[0], serial), 0);
  EXPECT_STREQ(reinterpret_cast<char *>(serial), "SER-0001");
  uint32_t count = 0;
  ASSERT_EQ(CmlGetEnclosureCount(ctrl(0), &count), 0);
  EXPECT_EQ(count, 2u);
}

TEST_F(CmlEnclosures, ElementCountsOverSubEnclosures) {
  CmlAddressList16 l = enclosures(0);
  struct Case {
    const char *what;
    int (*op)(CmlAddress, uint32_t *);
    uint32_t first, second;
  };
  const Case cases[] = {{"slots", CmlGetSlotCount, 7, 2},       {"fans", CmlGetFanCount, 3, 0},
                        {"sensors", CmlGetTempSensorCount, 3, 0}, {"supplies", CmlGetPowerSupplyCount, 2, 1},
                        {"alarms", CmlGetAlarmCount, 1, 0},      {"doors", CmlGetDoorCount, 0, 0}};
  for (const Case &c : cases) {
    uint32_t n = 99;
    ASSERT_EQ(c.op(l.entry[0], &n), 0) << c.what << cmltest::lastErrorText();
    EXPECT_EQ(n, c.first) << c.what;
    ASSERT_EQ(c.op(l.entry[1], &n), 0) << c.what;
    EXPECT_EQ(n, c.second) << c.what;
  }
}

// A sub-enclosure whose configuration page cannot be read (LUN 1's, the
// second page read) leaves the enclosure's record unfilled: the enclosure
// keeps its place as unread and the list fails with the read's error, where
// its counts would be refused as "Enclosure does not exist" (or given as
// LUN 0's alone). The next listing reads it again and fills it.
TEST_F(CmlEnclosures, ASubEnclosureThatCannotBeReadLeavesTheRecordToBeReadAgain) {
  addHook({{"qzScsi", "0x1C"}, {"after", 1}, {"fwError", "0x010C"}, {"count", 1}});
  CmlAddressList16 l, unread;
  ASSERT_EQ(CmlGetEnclosureList(ctrl(0), &l, &unread), -1);
  CmlErrorRecord error;
  CmlGetLastError(&error);
  EXPECT_EQ(error.firmwareCode, 0x10Cu);
  ASSERT_EQ(unread.count, 1u);
  EXPECT_EQ(unread.entry[0].b[4], 64) << "enclosure 0 unread";
  ASSERT_EQ(l.count, 1u) << "the other enclosure stands";
  uint32_t n = 99;
  ASSERT_EQ(CmlGetSlotCount(l.entry[0], &n), 0) << cmltest::lastErrorText();
  EXPECT_EQ(n, 2u);
  l = enclosures(0);
  ASSERT_EQ(l.count, 2u);
  ASSERT_EQ(CmlGetSlotCount(l.entry[0], &n), 0) << cmltest::lastErrorText();
  EXPECT_EQ(n, 7u);
  ASSERT_EQ(CmlGetFanCount(l.entry[0], &n), 0);
  EXPECT_EQ(n, 3u);
}

// A position whose enclosure cannot be probed is no empty position: it
// keeps its place in the unread list and the list fails with the first
// failure. Without the attachment codes no position can be probed, and the
// list fails whole. Only the firmware's "nothing there" (0x010A) leaves a
// position out. Enclosure 0 asks LUNs 0, 1 and 2, then enclosure 3 LUN 0.
// An enclosure that answers but whose configuration page cannot be read
// (enclosure 0 reads two, then enclosure 3 one) is unread too.
TEST_F(CmlEnclosures, AnEnclosureThatCannotBeProbedKeepsItsPlace) {
  const struct {
    const char *what;
    json hook;
    int rc;
    uint32_t firmwareCode, osErrno;
    std::vector<int> found, unread;
  } cases[] = {
      {"no failure", nullptr, 0, 0, 0, {0, 3}, {}},
      {"attachment codes", {{"qzParam", "0x8/4"}, {"fwError", "0x010C"}}, -1, 0x10C, 0, {}, {}},
      {"every INQUIRY", {{"qzScsi", "0x12"}, {"errno", "EIO"}}, -1, 0, 5, {}, {0, 3}},
      {"enclosure 0's second LUN", {{"qzScsi", "0x12"}, {"fwError", "0x010C"}, {"after", 1}, {"count", 1}}, -1,
       0x10C, 0, {3}, {0}},
      {"enclosure 3", {{"qzScsi", "0x12"}, {"fwError", "0x010C"}, {"after", 3}, {"count", 1}}, -1, 0x10C, 0, {0},
       {3}},
      {"nothing at enclosure 3", {{"qzScsi", "0x12"}, {"fwError", "0x010A"}, {"after", 3}, {"count", 1}}, 0, 0x10A,
       0, {0}, {}},
      {"enclosure 0's configuration", {{"qzScsi", "0x1C"}, {"fwError", "0x010C"}, {"count", 1}}, -1, 0x10C, 0, {3},
       {0}},
      {"enclosure 3's configuration", {{"qzScsi", "0x1C"}, {"errno", "EIO"}, {"after", 2}, {"count", 1}}, -1, 0, 5,
       {0}, {3}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    useControllers(json::array({sesController(), safteController()}));
    CmlBeskInitContext(&gCmlBesk1);
    if (!c.hook.is_null()) addHook(c.hook);
    CmlClearLastError();
    CmlAddressList16 found, unread;
    EXPECT_EQ(CmlGetEnclosureList(ctrl(0), &found, &unread), c.rc) << cmltest::lastErrorText();
    CmlErrorRecord error;
    CmlGetLastError(&error);
    EXPECT_EQ(error.firmwareCode, c.firmwareCode);
    EXPECT_EQ(error.osErrno, c.osErrno);
    auto positions = [](const CmlAddressList16 &l) {
      std::vector<int> out;
      for (uint32_t i = 0; i < l.count && i < 16; ++i) out.push_back(l.entry[i].b[4] - 64);
      return out;
    };
    EXPECT_EQ(positions(found), c.found);
    EXPECT_EQ(positions(unread), c.unread);
  }
}

// The slot of a drive whose enclosure has no record yet is found by probing
// it: codes or a probe that cannot be read fail with their error, where "not
// in a slot" (101) would say the drive is in none; so does a configuration
// page that cannot be read, where the slot would be refused as "Enclosure
// does not exist" (130).
TEST_F(CmlEnclosures, ASlotWhoseEnclosureCannotBeProbedFailsWithTheRead) {
  const struct {
    const char *what;
    json hook;
    uint32_t firmwareCode, api;
  } cases[] = {
      {"attachment codes", {{"qzParam", "0x8/4"}, {"fwError", "0x010C"}}, 0x10C, 0},
      {"the INQUIRY", {{"qzScsi", "0x12"}, {"fwError", "0x010C"}}, 0x10C, 0},
      {"nothing there", {{"qzScsi", "0x12"}, {"fwError", "0x010A"}}, 0, kCmlApiPortNotInSlot},
      {"the configuration page", {{"qzScsi", "0x1C"}, {"fwError", "0x010C"}}, 0x10C, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    useControllers(json::array({sesController(), safteController()}));
    CmlBeskInitContext(&gCmlBesk1);
    addHook(c.hook);
    CmlClearLastError();
    CmlAddress slot;
    EXPECT_EQ(CmlBeskGetDriveSlot(&gCmlBesk1, port(0, 1), &slot), -1);
    CmlErrorRecord error;
    CmlGetLastError(&error);
    EXPECT_EQ(error.firmwareCode, c.firmwareCode);
    EXPECT_EQ(error.apiCode, c.api);
  }
}

TEST_F(CmlEnclosures, ElementListsCarryTheSubEnclosure) {
  CmlAddressList16 l = enclosures(0);
  CmlAddressList128 slots;
  ASSERT_EQ(CmlGetSlotList(l.entry[0], &slots), 0);
  ASSERT_EQ(slots.count, 7u);
  EXPECT_EQ(hexOf(slots.entry[3]), "09 00 03 03 40 00 01 01");
  EXPECT_EQ(hexOf(slots.entry[5]), "09 00 05 01 40 01 01 01");
  EXPECT_EQ(hexOf(slots.entry[7]), "FF FF FF FF FF FF FF FF");
  CmlAddressList16 fans;
  ASSERT_EQ(CmlGetFanList(l.entry[0], &fans), 0);
  ASSERT_EQ(fans.count, 3u);
  EXPECT_EQ(hexOf(fans.entry[2]), "05 00 02 00 40 01 01 01");
  // A single sub-enclosure leaves bytes 3 and 5 as the enclosure has them.
  CmlAddressList16 supplies;
  ASSERT_EQ(CmlGetPowerSupplyList(l.entry[1], &supplies), 0);
  ASSERT_EQ(supplies.count, 1u);
  EXPECT_EQ(hexOf(supplies.entry[0]), "06 00 00 FF 43 00 02 01");
  // A list asked of a controller address is refused.
  EXPECT_EQ(CmlGetSlotList(ctrl(0), &slots), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadEnclosure);
}

TEST_F(CmlEnclosures, SesElementStates) {
  CmlAddressList16 l = enclosures(0);
  CmlAddress fan0, fan1, fan2, psu0, psu1, t0, t1, t2, alarm, slot1;
  ASSERT_EQ(CmlMakeFanAddress(l.entry[0], 0, &fan0), 0);
  ASSERT_EQ(CmlMakeFanAddress(l.entry[0], 1, &fan1), 0);
  ASSERT_EQ(CmlMakeFanAddress(l.entry[0], 2, &fan2), 0);
  ASSERT_EQ(CmlMakePowerSupplyAddress(l.entry[0], 0, &psu0), 0);
  ASSERT_EQ(CmlMakePowerSupplyAddress(l.entry[0], 1, &psu1), 0);
  ASSERT_EQ(CmlMakeTempSensorAddress(l.entry[0], 0, &t0), 0);
  ASSERT_EQ(CmlMakeTempSensorAddress(l.entry[0], 1, &t1), 0);
  ASSERT_EQ(CmlMakeTempSensorAddress(l.entry[0], 2, &t2), 0);
  ASSERT_EQ(CmlMakeAlarmAddress(l.entry[0], 0, &alarm), 0);
  ASSERT_EQ(CmlMakeSlotAddress(l.entry[0], 1, &slot1), 0);
  uint8_t b = 0;
  uint32_t w = 0;
  int32_t t = 0;
  ASSERT_EQ(CmlGetFanSpeed(fan0, &w), 0);
  EXPECT_EQ(w, 3000u);
  ASSERT_EQ(CmlGetFanSpeed(fan2, &w), 0);
  EXPECT_EQ(w, 2000u) << "the fan of LUN 1";
  EXPECT_EQ(CmlGetFanSpeed(fan1, &w), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiFanMissing);
  ASSERT_EQ(CmlGetFanStatus(fan1, &b), 0);
  EXPECT_EQ(b, 2);
  ASSERT_EQ(CmlGetFanSpeedCode(fan0, &b), 0);
  EXPECT_EQ(b, 3);
  ASSERT_EQ(CmlGetPowerSupplyStatus(psu0, &b), 0);
  EXPECT_EQ(b, 0);
  ASSERT_EQ(CmlGetPowerSupplyStatus(psu1, &b), 0);
  EXPECT_EQ(b, 1) << "fail and off: failed";
  ASSERT_EQ(CmlGetPowerSupplyVoltage(psu1, &b), 0);
  EXPECT_EQ(b, 0x0E);
  ASSERT_EQ(CmlGetTemperature(t0, &t), 0);
  EXPECT_EQ(t, 25);
  ASSERT_EQ(CmlGetTemperature(t2, &t), 0);
  EXPECT_EQ(t, 30);
  EXPECT_EQ(CmlGetTemperature(t1, &t), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiInvalidTemperature);
  ASSERT_EQ(CmlGetTempSensorStatus(t0, &b), 0);
  EXPECT_EQ(b, 0);
  ASSERT_EQ(CmlGetAlarmStatus(alarm, &w), 0);
  EXPECT_EQ(w, 0u);
  ASSERT_EQ(CmlGetSlotStatus(slot1, &w), 0);
  EXPECT_EQ(w, 9u) << "a drive in the slot";
  CmlAddress slot0;
  ASSERT_EQ(CmlMakeSlotAddress(l.entry[0], 0, &slot0), 0);
  ASSERT_EQ(CmlGetSlotStatus(slot0, &w), 0);
  EXPECT_EQ(w, 0u) << "an empty slot";
  // The simulated enclosures list no enclosure element: status 0.
  ASSERT_EQ(CmlGetEnclosureStatus(l.entry[0], &w), 0);
  EXPECT_EQ(w, 0u);
  // A type mismatch is refused before anything is sent.
  PortSpy::instance().ioctls.clear();
  EXPECT_EQ(CmlGetFanStatus(slot1, &b), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadFan);
  EXPECT_EQ(CmlGetTemperature(psu0, &t), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadTempSensor);
  EXPECT_TRUE(PortSpy::instance().ioctls.empty());
}

TEST_F(CmlEnclosures, BulkReadsReadEachSubEnclosureOnce) {
  CmlAddressList16 l = enclosures(0);
  CmlAddressList16 fans;
  ASSERT_EQ(CmlGetFanList(l.entry[0], &fans), 0);
  PortSpy::instance().ioctls.clear();
  uint8_t codes[16];
  uint32_t rpm[16];
  ASSERT_EQ(CmlGetFanSpeeds(fans, codes, sizeof codes, rpm, sizeof rpm), 0);
  EXPECT_EQ(scsi(), (std::vector<std::string>{"1C/02 u64", "1C/02 u64"})) << "page 2 of LUN 0, then of LUN 1";
  EXPECT_EQ(codes[0], 3);
  EXPECT_EQ(codes[1], 128) << "not installed";
  EXPECT_EQ(rpm[0], 3000u);
  EXPECT_EQ(rpm[1], 0u);
  EXPECT_EQ(rpm[2], 2000u);
  // Temperatures: the invalid reading fails the call, the others arrive.
  CmlAddressList32 sensors;
  ASSERT_EQ(CmlGetTempSensorList(l.entry[0], &sensors), 0);
  int32_t temps[32];
  std::memset(temps, 0x55, sizeof temps);
  EXPECT_EQ(CmlGetTemperatures(sensors, temps, sizeof temps), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiInvalidTemperature);
  EXPECT_EQ(temps[0], 25);
  EXPECT_EQ(temps[1], 0);
  EXPECT_EQ(temps[2], 30);
  // Buffers one short of the list are refused with nothing sent.
  CmlAddressList128 slots;
  ASSERT_EQ(CmlGetSlotList(l.entry[0], &slots), 0);
  PortSpy::instance().ioctls.clear();
  uint32_t states[128];
  EXPECT_EQ(CmlGetSlotStates(slots, states, 4 * slots.count - 1), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument);
  uint8_t status[16];
  EXPECT_EQ(CmlGetPowerSupplyStates(CmlAddressList16{}, status, sizeof status, nullptr, 16), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument);
  EXPECT_TRUE(PortSpy::instance().ioctls.empty());
  ASSERT_EQ(CmlGetSlotStates(slots, states, sizeof states), 0);
  EXPECT_EQ(states[1], 9u);
  EXPECT_EQ(states[5], 9u);
  EXPECT_EQ(states[6], 0u);
}

TEST_F(CmlEnclosures, ControlsAreReadBack) {
  CmlAddressList16 l = enclosures(0);
  CmlAddress alarm, psu0, t2, slot5;
  ASSERT_EQ(CmlMakeAlarmAddress(l.entry[0], 0, &alarm), 0);
  ASSERT_EQ(CmlMakePowerSupplyAddress(l.entry[0], 0, &psu0), 0);
  ASSERT_EQ(CmlMakeTempSensorAddress(l.entry[0], 2, &t2), 0);
  ASSERT_EQ(CmlMakeSlotAddress(l.entry[0], 5, &slot5), 0);
  uint8_t b = 0;
  uint32_t w = 0;
  // Alarm: on with tone 2, muted, audible again, off.
  ASSERT_EQ(CmlSetAlarmOn(alarm, 2), 0) << cmltest::lastErrorText();
  EXPECT_EQ(enclosureState(0, 0)["alarms"][0]["status"], "01000002");
  ASSERT_EQ(CmlGetAlarmTone(alarm, &b), 0);
  EXPECT_EQ(b, 1);
  ASSERT_EQ(CmlMuteAlarm(alarm), 0);
  ASSERT_EQ(CmlGetAlarmStatus(alarm, &w), 0);
  EXPECT_EQ(w, 5u) << "muted while sounding";
  ASSERT_EQ(CmlUnmuteAlarm(alarm), 0);
  ASSERT_EQ(CmlGetAlarmMute(alarm, &b), 0);
  EXPECT_EQ(b, 0);
  ASSERT_EQ(CmlSetAlarmOff(alarm), 0);
  EXPECT_EQ(enclosureState(0, 0)["alarms"][0]["status"], "01000000");
  EXPECT_EQ(CmlSetAlarmOn(alarm, 0x12), -1) << "a tone beyond four bits";
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument);
  // Power supply off and on again.
  ASSERT_EQ(CmlSetPowerSupplyOff(psu0), 0) << cmltest::lastErrorText();
  ASSERT_EQ(CmlGetPowerSupplyStatus(psu0, &b), 0);
  EXPECT_EQ(b, 3);
  ASSERT_EQ(CmlSetPowerSupplyOn(psu0), 0);
  ASSERT_EQ(CmlGetPowerSupplyStatus(psu0, &b), 0);
  EXPECT_EQ(b, 0);
  // Identify of a sensor on LUN 1 and of a slot on LUN 1.
  ASSERT_EQ(CmlSetTempSensorIdentify(t2, 1), 0);
  EXPECT_EQ(enclosureState(0, 1)["tempSensors"][0]["status"], "01803200");
  ASSERT_EQ(CmlGetTempSensorIdentify(t2, &b), 0);
  EXPECT_EQ(b, 1);
  ASSERT_EQ(CmlBeskSetSlotIdentify(&gCmlBesk1, slot5, 1), 0);
  EXPECT_EQ(enclosureState(0, 1)["slotControl"][1], 2);
  EXPECT_EQ(enclosureState(0, 0)["slotControl"], nullptr) << "LUN 0's slots untouched";
  CmlAddressList128 slots;
  ASSERT_EQ(CmlGetSlotList(l.entry[0], &slots), 0);
  uint8_t ident[128];
  ASSERT_EQ(CmlGetSlotIdentifyStates(slots, ident, sizeof ident), 0);
  EXPECT_EQ(std::vector<uint8_t>(ident, ident + 7), (std::vector<uint8_t>{0, 0, 0, 0, 0, 1, 0}));
}

// The control page selects only the element being changed, whatever the
// status bits of the others.
TEST_F(CmlEnclosures, ControlPageSelectsOneElement) {
  json c = sesController();
  c["enclosures"][0]["fans"][0]["status"] = "81012C23";  // status byte 0 with bit 7
  useControllers(json::array({c}));
  CmlAddressList16 l = enclosures(0);
  CmlAddress alarm;
  ASSERT_EQ(CmlMakeAlarmAddress(l.entry[0], 0, &alarm), 0);
  CmlAddress slot1;
  ASSERT_EQ(CmlMakeSlotAddress(l.entry[0], 1, &slot1), 0);
  for (int change = 0; change < 2; ++change) {
    PortSpy::instance().ioctls.clear();
    ASSERT_EQ(change == 0 ? CmlSetAlarmOn(alarm, 1) : CmlBeskSetSlotIdentify(&gCmlBesk1, slot1, 1), 0);
    const SentIoctl *sent = nullptr;
    for (const SentIoctl &s : PortSpy::instance().ioctls)
      if (s.packet.opcode == kCmlOpScsi && s.packet.command[0] == 0x1D) sent = &s;
    ASSERT_NE(sent, nullptr);
    std::vector<size_t> selected;
    for (size_t at = 8; at + 4 <= sent->data.size(); at += 4)
      if (sent->data[at] & 0x80) selected.push_back(at);
    EXPECT_EQ(selected.size(), 1u) << "change " << change;
  }
  EXPECT_EQ(enclosureState(0, 0)["fans"][0]["status"], "81012c23") << "the fan was not touched";
}

// The adapter's folded states: OK stays 0, "off" (3) becomes 1, failed
// (1) and not installed (2) become 128, for fans and power supplies alike;
// another element type is refused with its own error.
TEST_F(CmlEnclosures, AdapterFoldsFanAndPowerSupplyStates) {
  json c = sesController();
  const json states = {element("01000000"), element("01000010"), element("01000040"), element("05000000")};
  c["enclosures"][0]["fans"] = states;
  c["enclosures"][0]["powerSupplies"] = states;
  useControllers(json::array({c}));
  CmlAddressList16 l = enclosures(0);
  const struct {
    uint8_t raw;
    uint32_t folded;
  } rows[] = {{0, 0}, {3, 1}, {1, 128}, {2, 128}};
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    CmlAddress fan, psu;
    ASSERT_EQ(CmlMakeFanAddress(l.entry[0], i, &fan), 0);
    ASSERT_EQ(CmlMakePowerSupplyAddress(l.entry[0], i, &psu), 0);
    uint8_t raw = 0xEE;
    ASSERT_EQ(CmlGetFanStatus(fan, &raw), 0);
    EXPECT_EQ(raw, rows[i].raw) << "the fixture's fan status";
    ASSERT_EQ(CmlGetPowerSupplyStatus(psu, &raw), 0);
    EXPECT_EQ(raw, rows[i].raw) << "the fixture's supply status";
    uint32_t state = 77;
    ASSERT_EQ(CmlGetFanState(fan, &state), 0);
    EXPECT_EQ(state, rows[i].folded);
    state = 77;
    ASSERT_EQ(CmlGetPowerSupplyState(psu, &state), 0);
    EXPECT_EQ(state, rows[i].folded);
  }
  CmlAddress fan0;
  ASSERT_EQ(CmlMakeFanAddress(l.entry[0], 0, &fan0), 0);
  uint32_t state = 77;
  EXPECT_EQ(CmlGetPowerSupplyState(fan0, &state), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadPowerSupply);
  EXPECT_EQ(CmlGetFanState(l.entry[0], &state), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadFan);
  EXPECT_EQ(state, 77u) << "a refused read leaves the answer";
}

// The adapter's enclosure protocol and map: what is written is read back,
// by the library and in the simulated controller.
TEST_F(CmlEnclosures, AdapterEnclosureProtocolAndMapRoundTrip) {
  uint8_t protocol = 0xEE;
  ASSERT_EQ(CmlAdapterGetEnclosureProtocol(ctrl(0), &protocol), 0);
  EXPECT_EQ(protocol, 1);
  ASSERT_EQ(CmlAdapterSetEnclosureProtocol(ctrl(0), 0), 0) << cmltest::lastErrorText();
  ASSERT_EQ(CmlAdapterGetEnclosureProtocol(ctrl(0), &protocol), 0);
  EXPECT_EQ(protocol, 0);
  EXPECT_EQ(controller_(0)["params"]["enclosureProtocol"], 0) << controller_(0)["params"].dump();
  uint8_t map[1024];
  for (size_t i = 0; i < sizeof map; ++i) map[i] = static_cast<uint8_t>(i * 7);
  ASSERT_EQ(CmlAdapterSetEnclosureMap(ctrl(0), map), 0) << cmltest::lastErrorText();
  uint8_t back[1024];
  std::memset(back, 0, sizeof back);
  ASSERT_EQ(CmlAdapterGetEnclosureMap(ctrl(0), back), 0);
  EXPECT_EQ(std::memcmp(map, back, sizeof map), 0);
  // A controller that is not there.
  EXPECT_EQ(CmlAdapterGetEnclosureProtocol(ctrl(9), &protocol), -1);
  EXPECT_EQ(protocol, 0);
}

TEST_F(CmlEnclosures, HelpTextWithShortAndExactBuffers) {
  CmlAddressList16 l = enclosures(0);
  const std::string text = "Press the button.";
  char buffer[64] = {};
  uint32_t size = static_cast<uint32_t>(text.size()) - 1;
  EXPECT_EQ(CmlGetEnclosureHelpText(l.entry[1], buffer, &size), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBufferTooSmall);
  EXPECT_EQ(size, text.size());
  EXPECT_EQ(buffer[0], 0) << "nothing copied";
  ASSERT_EQ(CmlGetEnclosureHelpText(l.entry[1], buffer, &size), 0);
  EXPECT_EQ(std::string(buffer, size), text);
  // Enclosure 0 has no help page.
  size = sizeof buffer;
  EXPECT_EQ(CmlGetEnclosureHelpText(l.entry[0], buffer, &size), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
}

TEST_F(CmlEnclosures, SafteEnclosure) {
  CmlAddressList16 l = enclosures(1);
  ASSERT_EQ(l.count, 1u);
  EXPECT_EQ(hexOf(l.entry[0]), "04 01 FF FF 42 FF 00 00");
  uint32_t n = 0;
  ASSERT_EQ(CmlGetFanCount(l.entry[0], &n), 0);
  EXPECT_EQ(n, 2u);
  ASSERT_EQ(CmlGetAlarmCount(l.entry[0], &n), 0);
  EXPECT_EQ(n, 1u);
  ASSERT_EQ(CmlGetDoorCount(l.entry[0], &n), 0);
  EXPECT_EQ(n, 1u);
  CmlAddressList32 sensors;
  ASSERT_EQ(CmlGetTempSensorList(l.entry[0], &sensors), 0);
  ASSERT_EQ(sensors.count, 2u);
  int32_t t = 0;
  ASSERT_EQ(CmlGetTemperature(sensors.entry[0], &t), 0);
  EXPECT_EQ(t, 25) << "77 degrees Fahrenheit";
  ASSERT_EQ(CmlGetTemperature(sensors.entry[1], &t), 0);
  EXPECT_EQ(t, -17) << "0 degrees Fahrenheit, truncated toward zero";
  uint8_t b = 0;
  ASSERT_EQ(CmlGetTempSensorStatus(sensors.entry[0], &b), 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(CmlGetTempSensorFlags(sensors.entry[0], &b), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  CmlAddress fan1, alarm, door, slot1;
  ASSERT_EQ(CmlMakeFanAddress(l.entry[0], 1, &fan1), 0);
  ASSERT_EQ(CmlGetFanStatus(fan1, &b), 0);
  EXPECT_EQ(b, 1);
  ASSERT_EQ(CmlMakeAlarmAddress(l.entry[0], 0, &alarm), 0);
  EXPECT_EQ(CmlSetAlarmOn(alarm, 1), -1) << "SES only";
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  // Alarm and door through the enclosure's control bytes, under the lock.
  PortSpy::instance().ioctls.clear();
  ASSERT_EQ(CmlUnmuteAlarm(alarm), 0) << cmltest::lastErrorText();
  ASSERT_EQ(CmlMakeDoorAddress(l.entry[0], 0, &door), 0);
  ASSERT_EQ(CmlCoreSetDoorLock(&gCmlApi, door, 1), 0);
  EXPECT_EQ(controller_(1)["enclosures"][0]["enclosureBytes"], "010400");
  uint32_t w = 0;
  ASSERT_EQ(CmlGetDoorStatus(door, &w), 0);
  EXPECT_EQ(w, 1u);
  ASSERT_EQ(CmlGetAlarmStatus(alarm, &w), 0);
  EXPECT_EQ(w, 1u);
  size_t locks = 0, unlocks = 0;
  for (const SentIoctl &s : PortSpy::instance().ioctls) {
    locks += s.request == kCmlCtlLock;
    unlocks += s.request == kCmlCtlUnlock;
  }
  EXPECT_EQ(locks, 2u);
  EXPECT_EQ(unlocks, 2u);
  CmlAddress alarm1 = alarm;
  alarm1.b[2] = 1;
  EXPECT_EQ(CmlBeskSetAlarmAudible(&gCmlBesk1, alarm1, 1), -1) << "alarm number equal to the count";
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiAlarmMissing);
  // Slot identify: the slot status moved into byte 2, identify added.
  ASSERT_EQ(CmlMakeSlotAddress(l.entry[0], 1, &slot1), 0);
  PortSpy::instance().ioctls.clear();
  ASSERT_EQ(CmlBeskSetSlotIdentify(&gCmlBesk1, slot1, 1), 0);
  const SentIoctl *write = nullptr;
  for (const SentIoctl &s : PortSpy::instance().ioctls)
    if (s.packet.opcode == kCmlOpScsi && s.packet.command[0] == 0x3B) write = &s;
  ASSERT_NE(write, nullptr);
  ASSERT_EQ(write->data.size(), 64u);
  EXPECT_EQ(write->data[0], 0x12);
  EXPECT_EQ(write->data[1], 1);
  EXPECT_EQ(write->data[2], 4) << "slot status 1 has neither bit 1 nor 2";
  ASSERT_EQ(CmlBeskGetSlotIdentify(&gCmlBesk1, slot1, &b), 0);
  EXPECT_EQ(b, 1);
}

TEST_F(CmlEnclosures, SafteCelsius) {
  json c = safteController(0);
  c["enclosures"][0]["celsius"] = true;
  c["enclosures"][0]["tempSensors"] = {element("00002300"), element("00000A00")};
  useControllers(json::array({c}));
  CmlAddressList16 l = enclosures(0);
  CmlAddressList32 sensors;
  ASSERT_EQ(CmlGetTempSensorList(l.entry[0], &sensors), 0);
  int32_t t = 99;
  ASSERT_EQ(CmlGetTemperature(sensors.entry[0], &t), 0);
  EXPECT_EQ(t, 25) << "35 less the offset of 10";
  ASSERT_EQ(CmlGetTemperature(sensors.entry[1], &t), 0);
  EXPECT_EQ(t, 0);
  CmlAddress third = sensors.entry[1];
  third.b[2] = 2;
  EXPECT_EQ(CmlGetTemperature(third, &t), -1) << "beyond the enclosure's sensors";
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiTempSensorMissing);
}

// A drive whose enclosure position reads 16 is in no slot: the controller
// has sixteen enclosure records, and the next one is the next controller's
// (here filled, as its enclosure at position 0 was looked up).
TEST_F(CmlEnclosures, APositionPastTheSixteenthIsInNoSlot) {
  useControllers(json::array({sesController(0), sesController(1)}));
  enclosures(1);
  std::string error;
  ASSERT_TRUE(hwsim::control::addPatch({{"qz", 0}, {"qzParam", "0x201/30"}, {"offset", 0}, {"hex", "10"}}, &error))
      << error;
  CmlClearLastError();
  CmlAddress slot;
  EXPECT_EQ(CmlBeskGetDriveSlot(&gCmlBesk1, port(0, 1), &slot), -1) << hexOf(slot);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiPortNotInSlot);
}

TEST_F(CmlEnclosures, SlotsPortsAndPhys) {
  enclosures(0);
  CmlAddress slot;
  ASSERT_EQ(CmlBeskGetDriveSlot(&gCmlBesk1, port(0, 1), &slot), 0) << cmltest::lastErrorText();
  EXPECT_EQ(hexOf(slot), "09 00 05 01 40 01 01 01");
  CmlAddress p;
  ASSERT_EQ(CmlBeskGetSesSlotPort(&gCmlBesk1, slot, &p), 0);
  EXPECT_EQ(hexOf(p), hexOf(port(0, 1)));
  ASSERT_EQ(CmlBeskGetPortSlot(&gCmlBesk1, port(0, 0), &slot), 0);
  EXPECT_EQ(slot.b[2], 1);
  EXPECT_EQ(CmlBeskGetDriveSlot(&gCmlBesk1, port(0, 2), &slot), -1) << "on a phy, in no enclosure";
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiPortNotInSlot);
  CmlAddress ph;
  ASSERT_EQ(CmlBeskGetPortPhy(&gCmlBesk1, port(0, 2), &ph), 0);
  EXPECT_EQ(hexOf(ph), hexOf(phy(0, 3)));
  ASSERT_EQ(CmlBeskGetPhyPort(&gCmlBesk1, phy(0, 3), &p), 0);
  EXPECT_EQ(hexOf(p), hexOf(port(0, 2)));
  EXPECT_EQ(CmlBeskGetPhyPort(&gCmlBesk1, phy(0, 4), &p), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadPhy);
  CmlAddressList128 phys;
  ASSERT_EQ(CmlBeskGetPhyList(&gCmlBesk1, ctrl(0), &phys), 0);
  EXPECT_EQ(phys.count, 4u);
  // SAF-TE: the slot holding port 1, and a port no enclosure holds.
  ASSERT_EQ(CmlBeskGetPortSlot(&gCmlBesk1, port(1, 1), &slot), 0) << cmltest::lastErrorText();
  EXPECT_EQ(hexOf(slot), "09 01 01 FF 42 FF 00 00");
  ASSERT_EQ(CmlBeskGetPortSlot(&gCmlBesk1, port(1, 0), &slot), 0);
  EXPECT_EQ(hexOf(slot), "09 01 FF FF FF FF FF FF");
  ASSERT_EQ(CmlBeskGetSlotPort(&gCmlBesk1, slot.b[2] == 0xFF ? CmlAddress{{9, 1, 1, 0xFF, 66, 0xFF, 0, 0}} : slot,
                               &p),
            0);
  EXPECT_EQ(hexOf(p), hexOf(port(1, 1)));
}

TEST_F(CmlEnclosures, GenerationsAndAddresses) {
  // Generation 4 refuses, generation 9 is silent.
  useControllers(json::array({besk(0, 4), sesController(1, 9), sesController(2, 7)}));
  CmlAddressList16 l;
  CmlClearLastError();
  EXPECT_EQ(CmlGetEnclosureList(ctrl(0), &l, nullptr), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  CmlClearLastError();
  EXPECT_EQ(CmlGetEnclosureList(ctrl(1), &l, nullptr), -1);
  EXPECT_EQ(CmlGetLastApiError(), 0u);
  EXPECT_EQ(CmlGetSystemEnclosureList(&l), -1) << "the generation-9 controller's list is refused";
  EXPECT_EQ(CmlGetLastApiError(), 0u);
  // The enclosure SCSI command: generations 8 and 10 only.
  ASSERT_EQ(CmlGetEnclosureList(ctrl(2), &l, nullptr), 0);
  const uint8_t inquiry[6] = {0x12, 0, 0, 0, 96, 0};
  uint8_t data[96];
  uint32_t status = 7;
  uint8_t sense[18];
  EXPECT_EQ(CmlSendEnclosureScsiCommand(l.entry[0], inquiry, 6, &status, sense, 18, data, 96), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  CmlAddress e;
  ASSERT_EQ(CmlMakeEnclosureAddress(3, 255, &e), 0);
  EXPECT_EQ(hexOf(e), "04 03 FF FF FF FF FF FF");
  EXPECT_EQ(CmlMakeEnclosureAddress(16, 0, &e), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadEnclosure);
  struct Maker {
    int (*make)(CmlAddress, uint32_t, CmlAddress *);
    uint32_t ok, bad, api;
  };
  const Maker makers[] = {{CmlMakeFanAddress, 15, 16, kCmlApiBadFan},
                          {CmlMakePowerSupplyAddress, 15, 16, kCmlApiBadPowerSupply},
                          {CmlMakeDoorAddress, 15, 16, kCmlApiBadDoor},
                          {CmlMakeAlarmAddress, 15, 16, kCmlApiBadAlarm},
                          {CmlMakeSlotAddress, 127, 128, kCmlApiBadSlot},
                          {CmlMakeTempSensorAddress, 31, 32, kCmlApiBadTempSensor}};
  CmlAddress safte = {{4, 0, 0xFF, 0xFF, 64, 0xFF, 0, 0}};
  for (const Maker &m : makers) {
    CmlAddress out;
    EXPECT_EQ(m.make(safte, m.ok, &out), 0);
    EXPECT_EQ(m.make(safte, 255, &out), 0);
    EXPECT_EQ(m.make(safte, m.bad, &out), -1);
    EXPECT_EQ(CmlGetLastApiError(), m.api);
    EXPECT_EQ(m.make(safte, m.ok + 256, &out), -1) << "never cut to the low byte";
    CmlAddress noEnclosure = safte;
    noEnclosure.b[4] = 0xFF;
    EXPECT_EQ(m.make(noEnclosure, 0, &out), -1);
    EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadEnclosure);
  }
}

TEST_F(CmlEnclosures, EnclosureScsiCommand) {
  CmlAddressList16 l = enclosures(0);
  uint8_t data[96] = {};
  uint32_t status = 7;
  uint8_t sense[18] = {};
  const uint8_t inquiry[6] = {0x12, 0, 0, 0, 96, 0};
  ASSERT_EQ(CmlSendEnclosureScsiCommand(l.entry[0], inquiry, 6, &status, sense, 18, data, 96), 0);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(data[0] & 0x1F, 13);
  PortSpy::instance().ioctls.clear();
  const uint8_t modeSense[6] = {0x1A, 0, 0, 0, 96, 0};
  EXPECT_EQ(CmlSendEnclosureScsiCommand(l.entry[0], modeSense, 6, &status, sense, 18, data, 96), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiScsiNotSupported);
  uint8_t long17[17] = {0x12};
  EXPECT_EQ(CmlSendEnclosureScsiCommand(l.entry[0], long17, 17, &status, sense, 18, data, 96), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument);
  EXPECT_EQ(CmlSendEnclosureScsiCommand(l.entry[0], inquiry, 6, &status, sense, 18, nullptr, 96), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument);
  EXPECT_TRUE(PortSpy::instance().ioctls.empty());
  // A page the enclosure does not have: status and sense reach the caller.
  const uint8_t receive[6] = {0x1C, 1, 0x44, 0, 96, 0};
  status = 0;
  EXPECT_EQ(CmlSendEnclosureScsiCommand(l.entry[0], receive, 6, &status, sense, 18, data, 96), -1);
  EXPECT_NE(status, 0u);
  EXPECT_EQ(sense[2], 5) << "illegal request";
}

TEST_F(CmlEnclosures, IdentifySupport) {
  CmlAddressList16 l = enclosures(0);
  CmlAddress slot;
  ASSERT_EQ(CmlMakeSlotAddress(l.entry[0], 1, &slot), 0);
  PortSpy::instance().ioctls.clear();
  uint32_t answer = 9;
  ASSERT_EQ(CmlCoreGetIdentifySupport(&gCmlApi, slot, &answer), 0);
  EXPECT_EQ(answer, 1u);
  CmlAddress fan;
  ASSERT_EQ(CmlMakeFanAddress(l.entry[0], 0, &fan), 0);
  ASSERT_EQ(CmlCoreGetIdentifySupport(&gCmlApi, fan, &answer), 0);
  EXPECT_EQ(answer, 0u);
  // Only the generation lookup reached the controller: no SCSI command.
  EXPECT_TRUE(scsi().empty());
  CmlAddressList16 s = enclosures(1);
  ASSERT_EQ(CmlCoreGetIdentifySupport(&gCmlApi, s.entry[0], &answer), 0);
  EXPECT_EQ(answer, 0u) << "SAF-TE enclosure";
  EXPECT_EQ(CmlCoreGetIdentifySupport(&gCmlApi, ctrl(0), &answer), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadElement);
}

// Every controller id has its own sixteen records.
TEST_F(CmlEnclosures, ControllerIdsBeyondThreeHaveTheirRecords) {
  useControllers(json::array({sesController(5), sesController(15)}));
  CmlAddressList16 l;
  ASSERT_EQ(CmlGetEnclosureList(ctrl(15), &l, nullptr), 0);
  ASSERT_EQ(l.count, 2u);
  ASSERT_EQ(CmlGetEnclosureList(ctrl(5), &l, nullptr), 0);
  EXPECT_EQ(gCmlBesk1.enclosures[15 * 16 + 3][4] & 1, 1);
  EXPECT_EQ(gCmlBesk1.enclosures[5 * 16 + 0][7], 2);
  uint32_t n = 0;
  ASSERT_EQ(CmlGetSlotCount(l.entry[0], &n), 0);
  EXPECT_EQ(n, 7u);
}

TEST_F(CmlEnclosures, SystemListStopsAtSixteen) {
  json a = sesController(0), b = sesController(1);
  json more = json::array();
  // The first holds the slots of the controllers' drives (1 and 5).
  for (int p = 0; p < 9; ++p) more.push_back({{"position", p}, {"product", "QZ-JBOD-2"}, {"slots", p == 0 ? 6 : 1}});
  a["enclosures"] = more;
  b["enclosures"] = more;
  a["params"]["attachmentCodes"] = {{"hex", "020202020202020202"}};
  b["params"]["attachmentCodes"] = {{"hex", "020202020202020202"}};
  useControllers(json::array({a, b}));
  CmlAddressList16 l;
  ASSERT_EQ(CmlGetSystemEnclosureList(&l), 0) << cmltest::lastErrorText();
  EXPECT_EQ(l.count, 16u);
  EXPECT_EQ(hexOf(l.entry[15]), "04 01 FF FF 46 00 02 01");
  uint32_t n = 0;
  ASSERT_EQ(CmlGetSystemEnclosureCount(&n), 0);
  EXPECT_EQ(n, 16u);
}

// The alarms and door locks of an "AMI     " enclosure are those of its
// first sub-enclosure; another vendor's add up.
TEST_F(CmlEnclosures, AmiEnclosuresCountAlarmsOnce) {
  for (const char *vendor : {"AMI", "QOV"}) {
    json c = sesController();
    c["enclosures"][0]["vendor"] = vendor;
    c["enclosures"][1]["vendor"] = vendor;
    c["enclosures"][1]["alarms"] = {element("01000000")};
    useControllers(json::array({c}));
    CmlAddressList16 l = enclosures(0);
    uint32_t n = 0;
    ASSERT_EQ(CmlGetAlarmCount(l.entry[0], &n), 0);
    EXPECT_EQ(n, std::string(vendor) == "AMI" ? 1u : 2u) << vendor;
  }
}

// Identify indicators of slots, ports and units: ports 0, 1 and 3 in
// slots 1, 5 and 2 of enclosure 0, port 4 in slot 3, port 2 on a phy;
// unit 0 on 0, 1, 3, unit 1 on 4 and 2.
class CmlIdentifyIndicators : public CmlEnclosures {
 protected:
  void SetUp() override {
    CmlEnclosures::SetUp();
    json c = sesController();
    json d3 = Build::drive(3);
    d3["enclosure"] = 0;
    d3["slot"] = 2;
    json d4 = Build::drive(4);
    d4["enclosure"] = 0;
    d4["slot"] = 3;
    c["drives"].push_back(d3);
    c["drives"].push_back(d4);
    c["units"] = {Build::unitOf(0, 5, {Build::member(0), Build::member(1), Build::member(3)}),
                  Build::unitOf(1, 1, {Build::member(4), Build::member(2)})};
    useControllers(json::array({c}));
    enclosures(0);
  }
};

TEST_F(CmlIdentifyIndicators, SlotsPortsAndUnits) {
  ASSERT_EQ(CmlSetUnitIdentify(unit(0, 0), 1), 0) << cmltest::lastErrorText();
  EXPECT_EQ(enclosureState(0, 0)["slotControl"], json::array({0, 2, 2, 0}));
  EXPECT_EQ(enclosureState(0, 1)["slotControl"][1], 2);
  uint8_t b = 9;
  ASSERT_EQ(CmlGetUnitIdentify(unit(0, 0), &b), 0);
  EXPECT_EQ(b, 1);
  ASSERT_EQ(CmlSetPortIdentify(port(0, 1), 0), 0);
  PortSpy::instance().ioctls.clear();
  ASSERT_EQ(CmlGetUnitIdentify(unit(0, 0), &b), 0);
  EXPECT_EQ(b, 0) << "one drive's slot is off";
  size_t pages = 0;
  for (const SentIoctl &s : PortSpy::instance().ioctls)
    pages += s.packet.opcode == kCmlOpScsi && s.packet.command[0] == 0x1C;
  EXPECT_EQ(pages, 3u) << "every drive asked";
  ASSERT_EQ(CmlGetPortIdentify(port(0, 3), &b), 0);
  EXPECT_EQ(b, 1);
  // Unit 1: the first drive is switched, the second has no slot.
  ASSERT_EQ(CmlGetPortIdentify(port(0, 4), &b), 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(CmlSetUnitIdentify(unit(0, 1), 1), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiPortNotInSlot);
  ASSERT_EQ(CmlGetPortIdentify(port(0, 4), &b), 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(CmlSetSlotIdentify(port(0, 0), 1), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadSlot);
  EXPECT_EQ(CmlGetPortIdentify(unit(0, 0), &b), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadPort);
}

}  // namespace

namespace {

// An SES enclosure that lists its own enclosure element (type 0x0E): the
// status codes decoded from it, and identify set and read back through it
// without touching the other elements.
TEST_F(CmlEnclosures, EnclosureElementStatusAndIdentify) {
  struct Case {
    const char *status;
    uint32_t code;
  } cases[] = {{"01000000", 1}, {"01000200", 2}, {"01000100", 3}, {"02000000", 3}, {"03000000", 3},
               {"04000000", 2}, {"05000000", 5}, {"00000000", 0}, {"07000000", 0}, {"06000000", 6}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.status);
    json b = sesController();
    b["enclosures"][2]["enclosureElements"] = {element(c.status)};
    useControllers(json::array({b}));
    CmlBeskInitContext(&gCmlBesk1);
    CmlAddressList16 l = enclosures(0);
    ASSERT_EQ(l.count, 2u);
    uint32_t w = 99;
    ASSERT_EQ(CmlGetEnclosureStatus(l.entry[1], &w), 0) << cmltest::lastErrorText();
    EXPECT_EQ(w, c.code);
  }
  json b = sesController();
  b["enclosures"][2]["enclosureElements"] = {element("01000000")};
  useControllers(json::array({b}));
  CmlBeskInitContext(&gCmlBesk1);
  CmlAddressList16 l = enclosures(0);
  ASSERT_EQ(l.count, 2u);
  uint8_t on = 9;
  ASSERT_EQ(CmlGetEnclosureIdentify(l.entry[1], &on), 0) << cmltest::lastErrorText();
  EXPECT_EQ(on, 0);
  ASSERT_EQ(CmlSetEnclosureIdentify(l.entry[1], 1), 0) << cmltest::lastErrorText();
  ASSERT_EQ(CmlGetEnclosureIdentify(l.entry[1], &on), 0);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(enclosureState(0, 2)["enclosureElements"][0]["status"], "01800000") << "identify bit in byte 1";
  CmlAddress psu;
  ASSERT_EQ(CmlMakePowerSupplyAddress(l.entry[1], 0, &psu), 0);
  uint8_t psuOn = 9;
  ASSERT_EQ(CmlGetPowerSupplyIdentify(psu, &psuOn), 0);
  EXPECT_EQ(psuOn, 0) << "only the enclosure element changed";
  ASSERT_EQ(CmlSetEnclosureIdentify(l.entry[1], 0), 0);
  ASSERT_EQ(CmlGetEnclosureIdentify(l.entry[1], &on), 0);
  EXPECT_EQ(on, 0);
}

}  // namespace
