#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/mgmt/besk/CmlBeskCreate.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/besk/CmlBeskMaintenance.h"
#include "ombrix/mgmt/besk/CmlBeskUnitQueries.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::PortSpy;
using cmltest::SentIoctl;
using nlohmann::json;

uint64_t le(const uint8_t *p, size_t n) {
  uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) v |= uint64_t{p[i]} << (8 * i);
  return v;
}

// A generation-8 controller with RAID 6: free SATA drives on ports 0 to
// 15, a SAS drive on 16, an unusable drive on 17, a CBOD (unit 1) on 18,
// a spare (unit 2) on 19 and a RAID 1 (unit 0) on 20 and 21.
class CmlBeskCreate : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    use(8, 2);
  }
  void use(int arch, int features, const std::string &driver = "2.26.08.036-40") {
    json b = besk(0, arch, {{"featureWord", features}, {"ports", 32}});
    b["driver"]["version"] = driver;
    for (int p = 0; p < 22; ++p) {
      json d = drive(p, 1000000 + p);
      d["connection"] = p == 16 ? 3 : 1;
      if (p == 17) d["usable"] = false;
      b["drives"].push_back(d);
    }
    b["units"] = {unitOf(0, 2, {member(20), member(21)}),
                  {{"number", 1}, {"kind", 12}, {"port", 18}, {"unitCapacity", 1000018}, {"statusFlags", 0}},
                  {{"number", 2}, {"kind", 13}, {"port", 19}, {"unitCapacity", 1000019}, {"statusFlags", 0}}};
    useControllers(json::array({b}));
  }
  static CmlAddressList128 list(std::initializer_list<int> ports, int controller = 0) {
    CmlAddressList128 l;
    std::memset(&l, 0xFF, sizeof l);
    l.count = 0;
    for (int p : ports) l.entry[l.count++] = port(controller, p);
    return l;
  }
  // The create commands the library sent.
  std::vector<SentIoctl> sent(uint8_t opcode) {
    std::vector<SentIoctl> out;
    for (const SentIoctl &s : PortSpy::instance().ioctls)
      if (s.request == kCmlCtlFirmware && s.packet.opcode == opcode) out.push_back(s);
    return out;
  }
  std::vector<int> unitNumbers() {
    std::vector<int> n;
    const json c = controller(0);
    for (const json &u : c["units"]) n.push_back(u["number"]);
    return n;
  }
  CmlBeskContext ctx_{};
};

TEST_F(CmlBeskCreate, UnitsOfEveryKind) {
  struct Case {
    const char *what;
    std::vector<int> ports;
    uint32_t type, stripe, group;
    uint32_t wantType;           // as the unit queries read it back
    uint32_t records;            // sent in the descriptor
    uint64_t capacity;           // of the new unit
    std::vector<uint32_t> groups;  // members of each sub-unit
  } cases[] = {
      {"RAID 0", {0, 1}, 0, 7, 0, 0, 3, 2000000, {}},
      {"RAID 1", {2, 3}, 2, 0, 0, 2, 3, 1000002, {}},
      {"RAID 5", {0, 1, 2}, 5, 9, 0, 5, 4, 2000000, {}},
      {"RAID 6", {0, 1, 2, 3, 4}, 7, 7, 0, 7, 7, 3000000, {}},
      {"RAID 10 of 6 drives", {0, 1, 2, 3, 4, 5}, 6, 7, 0, 6, 10, 3000000, {2, 2, 2}},
      {"RAID 50 of 12 in threes", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 8, 7, 3, 8, 17, 8000000, {3, 3, 3, 3}},
      {"RAID 50 of 12 in fours", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 8, 7, 4, 8, 16, 9000000, {4, 4, 4}},
      {"RAID 50 of 12 in sixes", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 8, 5, 6, 8, 15, 10000000, {6, 6}},
      {"RAID 50 of 6 ignores the request", {0, 1, 2, 3, 4, 5}, 8, 7, 99, 8, 9, 4000000, {3, 3}},
      {"RAID 50 of 8", {0, 1, 2, 3, 4, 5, 6, 7}, 8, 7, 2, 8, 11, 6000000, {4, 4}},
      {"single", {5}, 11, 0, 0, 11, 1, 1000005, {}},
      {"spare", {6}, 13, 0, 0, 13, 1, 1000006, {}},
      {"JBOD on a SATA drive", {7}, 15, 0, 0, 15, 1, 1000007, {}},
      {"CBOD", {8}, 12, 0, 0, 12, 1, 1000008, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    use(8, 2);
    CmlAddressList128 drives = list({});
    for (int p : c.ports) drives.entry[drives.count++] = port(0, p);
    CmlAddress made;
    std::memset(&made, 0, sizeof made);
    ASSERT_EQ(CmlBeskCreateUnit(&ctx_, &drives, c.type, c.stripe, 0, &made, c.group, 0, nullptr, 0), 0)
        << cmltest::lastErrorText();
    // The lowest free unit number.
    EXPECT_EQ(cmltest::hexOf(made), "02 00 FF 01 03 FF FF FF");
    const std::vector<SentIoctl> creates = sent(kCmlOpCreateUnit);
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0].header.dataLength, 20 * c.records);
    EXPECT_EQ(creates[0].packet.count, 20 * c.records);
    EXPECT_EQ(creates[0].packet.commandSize, 6);
    EXPECT_EQ(creates[0].packet.command[0], 1);
    uint32_t type = 0;
    ASSERT_EQ(CmlBeskGetUnitType(&ctx_, made, &type), 0) << cmltest::lastErrorText();
    EXPECT_EQ(type, c.wantType);
    const json u = controller(0)["units"][3];
    EXPECT_EQ(u["number"], 3);
    EXPECT_EQ(u["unitCapacity"].get<uint64_t>(), c.capacity);
    std::vector<uint32_t> groups;
    if (c.type == 6 || c.type == 8)
      for (const json &s : u["children"]) groups.push_back(static_cast<uint32_t>(s["children"].size()));
    EXPECT_EQ(groups, c.groups);
  }
}

TEST_F(CmlBeskCreate, RefusalsSendNothing) {
  struct Case {
    const char *what;
    CmlAddressList128 drives;
    uint32_t type, stripe, group;
    int features;
    uint32_t api;
  } cases[] = {
      {"no drives", list({}), 0, 7, 0, 2, 36},
      {"RAID 6 without the feature, before the count", list({0}), 7, 7, 0, 0, 2},
      {"RAID 6 with 16 KB stripes", list({0, 1, 2, 3, 4}), 7, 5, 0, 2, 27},
      {"RAID 6 of four", list({0, 1, 2, 3}), 7, 7, 0, 2, 26},
      {"RAID 1 of three", list({0, 1, 2}), 2, 0, 0, 2, 26},
      {"RAID 10 of five", list({0, 1, 2, 3, 4}), 6, 7, 0, 2, 26},
      {"RAID 50 of five", list({0, 1, 2, 3, 4}), 8, 7, 0, 2, 26},
      {"single of two", list({0, 1}), 11, 0, 0, 2, 26},
      {"type 1", list({0, 1}), 1, 0, 0, 2, 33},
      {"type 14", list({0, 1}), 14, 0, 0, 2, 33},
      {"stripe 32 KB", list({0, 1}), 0, 6, 0, 2, 27},
      {"no stripe", list({0, 1, 2}), 5, 0, 0, 2, 27},
      {"JBOD on a SAS drive", list({16}), 15, 0, 0, 2, 133},
      {"drive listed twice", list({0, 1, 0}), 5, 7, 0, 2, 29},
      {"drive listed twice, side by side", list({2, 2}), 0, 7, 0, 2, 29},
      {"drive listed twice around another", list({2, 3, 2}), 5, 7, 0, 2, 29},
      {"empty port", list({0, 30}), 0, 7, 0, 2, 30},
      {"unusable drive", list({0, 17}), 0, 7, 0, 2, 32},
      {"member of a RAID 1", list({0, 20}), 0, 7, 0, 2, 31},
      {"a spare", list({19, 0}), 0, 7, 0, 2, 31},
      {"RAID 50 of 12 in fives", list({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), 8, 7, 5, 2, 35},
      {"RAID 50 of 7", list({0, 1, 2, 3, 4, 5, 6}), 8, 7, 7, 2, 35},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.what);
    use(8, c.features);
    CmlAddressList128 drives = c.drives;
    if (std::string(c.what) == "empty port") drives.entry[1] = port(0, 30);
    CmlClearLastError();
    CmlAddress made;
    EXPECT_EQ(CmlBeskCreateUnit(&ctx_, &drives, c.type, c.stripe, 0, &made, c.group, 0, nullptr, 0), -1);
    EXPECT_EQ(CmlGetLastApiError(), c.api) << cmltest::lastErrorText();
    EXPECT_TRUE(sent(kCmlOpCreateUnit).empty());
    EXPECT_TRUE(sent(kCmlOpDeleteUnit).empty());
    EXPECT_EQ(unitNumbers(), (std::vector<int>{0, 1, 2}));
  }
  // Drives of two controllers.
  CmlAddressList128 two = list({0, 1});
  two.entry[1].b[1] = 1;
  CmlClearLastError();
  CmlAddress made;
  EXPECT_EQ(CmlBeskCreateUnit(&ctx_, &two, 0, 7, 0, &made, 0, 0, nullptr, 0), -1);
  EXPECT_EQ(CmlGetLastApiError(), 28u);
}

TEST_F(CmlBeskCreate, ACbodIsReleasedOnlyWhenTheRequestPasses) {
  // A later check fails: the CBOD stays.
  for (auto [drives, type, group, api] : {std::tuple{list({18, 20}), 0u, 0u, 31u},
                                          std::tuple{list({18, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 8u, 5u, 35u}}) {
    CmlClearLastError();
    CmlAddress made;
    EXPECT_EQ(CmlBeskCreateUnit(&ctx_, &drives, type, 7, 0, &made, group, 0, nullptr, 0), -1);
    EXPECT_EQ(CmlGetLastApiError(), api);
    EXPECT_EQ(unitNumbers(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(sent(kCmlOpDeleteUnit).empty());
  }
  // The request passes: the CBOD goes just before the create, and its
  // number is the lowest free one again.
  PortSpy::instance().reset();
  CmlAddressList128 drives = list({0, 18});
  CmlAddress made;
  ASSERT_EQ(CmlBeskCreateUnit(&ctx_, &drives, 2, 0, 0, &made, 0, 0, nullptr, 0), 0) << cmltest::lastErrorText();
  EXPECT_EQ(made.b[4], 1);
  std::vector<std::string> order;
  for (const SentIoctl &s : PortSpy::instance().ioctls)
    if (s.packet.opcode == kCmlOpDeleteUnit || s.packet.opcode == kCmlOpCreateUnit)
      order.push_back((s.packet.opcode == kCmlOpDeleteUnit ? "delete " : "create ") + std::to_string(s.packet.unit));
  EXPECT_EQ(order, (std::vector<std::string>{"delete 1", "create 0"}));
  json u = controller(0)["units"][1];
  EXPECT_EQ(u["kind"], 2);
  EXPECT_EQ(u["children"][1]["port"], 18);
}

// A CBOD that cannot be deleted still holds its drive: the create fails
// with the deletion's error and is not sent.
TEST_F(CmlBeskCreate, ACbodThatCannotBeDeletedEndsTheCreate) {
  addHook({{"qz", 0}, {"qzOpcode", "0x15"}, {"fwError", "0x010C"}, {"count", 1}});
  CmlAddressList128 drives = list({0, 18});
  CmlAddress made;
  EXPECT_EQ(CmlBeskCreateUnit(&ctx_, &drives, 2, 0, 0, &made, 0, 0, nullptr, 0), -1);
  EXPECT_NE(cmltest::lastErrorText().find("0x010C"), std::string::npos) << cmltest::lastErrorText();
  EXPECT_TRUE(sent(kCmlOpCreateUnit).empty());
  EXPECT_EQ(unitNumbers(), (std::vector<int>{0, 1, 2}));
}

TEST_F(CmlBeskCreate, VolumeRecords) {
  CmlAddressList128 drives = list({0, 1, 2});
  const uint64_t volumes[] = {10, 20};
  CmlAddress made;
  ASSERT_EQ(CmlBeskCreateUnit(&ctx_, &drives, 5, 7, 0, &made, 0, 0, volumes, 2), 0) << cmltest::lastErrorText();
  const std::vector<SentIoctl> creates = sent(kCmlOpCreateUnit);
  ASSERT_EQ(creates.size(), 1u);
  ASSERT_EQ(creates[0].data.size(), 6u * 20);
  const uint8_t *first = creates[0].data.data() + 4 * 20, *second = first + 20;
  EXPECT_EQ(first[1], 0x80);
  EXPECT_EQ(first[2], 0);
  EXPECT_EQ(le(first + 4, 8), 0u);
  EXPECT_EQ(le(first + 12, 8), 20u);
  EXPECT_EQ(second[1], 0x80);
  EXPECT_EQ(second[2], 1);
  EXPECT_EQ(le(second + 4, 8), 20u);
  EXPECT_EQ(le(second + 12, 8), 40u);
  json u = controller(0)["units"][3];
  EXPECT_EQ(u["luns"], json::parse(R"([{"start":0,"size":20},{"start":20,"size":40}])"));
  // Volumes larger than the unit are the firmware's refusal.
  const uint64_t huge[] = {10, 1u << 30};
  drives = list({3, 4, 5});
  CmlClearLastError();
  EXPECT_EQ(CmlBeskCreateUnit(&ctx_, &drives, 5, 7, 0, &made, 0, 0, huge, 2), -1);
  EXPECT_NE(cmltest::lastErrorText().find("Drive capacity too small"), std::string::npos) << cmltest::lastErrorText();
  EXPECT_EQ(unitNumbers(), (std::vector<int>{0, 1, 2, 3}));
}

// The descriptor holds 203 records: a RAID 10 of N drives takes 3N/2 + 1
// before its volumes. What does not fit is refused with nothing sent,
// also through the submit operation that builds without the checks.
TEST_F(CmlBeskCreate, ADescriptorHoldsWhatFitsAndRefusesTheRest) {
  json b = besk(0, 8, {{"featureWord", 2}, {"ports", 128}});
  for (int p = 0; p < 128; ++p) b["drives"].push_back(drive(p, 1000000));
  // A CBOD on the last drive: a refused request leaves it in place.
  b["units"] = {{{"number", 0}, {"kind", 12}, {"port", 127}, {"unitCapacity", 1000000}, {"statusFlags", 0}}};
  const std::vector<uint64_t> volumes(65, 8);
  struct Case {
    const char *what;
    uint32_t type, drives, volumes;
    bool cbod;
    uint32_t records;  // 0: refused
  } cases[] = {
      {"RAID 10 of 96 with 4 volumes", 6, 96, 4, false, 149},
      {"RAID 10 of 92 with 64 volumes fills it", 6, 92, 64, false, 203},
      {"RAID 10 of 96 with 64 volumes", 6, 96, 64, true, 0},
      {"RAID 10 of 94 with 64 volumes", 6, 94, 64, true, 0},
      {"RAID 10 of 128 with 10 volumes fills it", 6, 128, 10, true, 203},
      {"RAID 10 of 128 with 11 volumes", 6, 128, 11, true, 0},
      {"RAID 6 of 128 with 64 volumes", 7, 128, 64, true, 194},
      // A unit takes 64 volumes at most, however few records its drives use.
      {"RAID 0 of 2 with 64 volumes", 0, 2, 64, false, 67},
      {"RAID 0 of 2 with 65 volumes", 0, 2, 65, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    useControllers(json::array({b}));
    CmlAddressList128 drives = list({});
    for (uint32_t i = 0; i < c.drives; ++i) drives.entry[drives.count++] = port(0, c.cbod ? 127 - i : i);
    CmlClearLastError();
    CmlAddress made;
    std::memset(&made, 0, sizeof made);
    const int rc = CmlBeskCreateUnit(&ctx_, &drives, c.type, 7, 0, &made, 0, 0, volumes.data(), c.volumes);
    const std::vector<SentIoctl> creates = sent(kCmlOpCreateUnit);
    if (c.records) {
      ASSERT_EQ(rc, 0) << cmltest::lastErrorText();
      ASSERT_EQ(creates.size(), 1u);
      EXPECT_EQ(creates[0].header.dataLength, 20 * c.records);
      EXPECT_EQ(creates[0].packet.count, 20 * c.records);
      EXPECT_EQ(controller(0)["units"].back()["luns"].size(), c.volumes);
    } else {
      EXPECT_EQ(rc, -1);
      EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument) << cmltest::lastErrorText();
      EXPECT_TRUE(creates.empty());
      EXPECT_TRUE(sent(kCmlOpDeleteUnit).empty());
      EXPECT_EQ(unitNumbers(), (std::vector<int>{0}));
    }
  }
  useControllers(json::array({b}));
  CmlAddressList128 drives = list({});
  for (int i = 0; i < 96; ++i) drives.entry[drives.count++] = port(0, i);
  CmlClearLastError();
  CmlAddress made;
  EXPECT_EQ(CmlBeskSubmitTwoLevelUnit(&ctx_, &drives, 6, 7, &made, 0, volumes.data(), 64, 0), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument);
  EXPECT_TRUE(sent(kCmlOpCreateUnit).empty());
  EXPECT_EQ(unitNumbers(), (std::vector<int>{0}));
}

TEST_F(CmlBeskCreate, TheHostLearnsOfANewUnitAndAFailedNoticeUndoesIt) {
  // The host has unit 0 and attaches the new unit's LUN.
  CmlAddressList128 drives = list({0, 1});
  CmlAddress made;
  ASSERT_EQ(CmlBeskCreateUnit(&ctx_, &drives, 2, 0, 1, &made, 0, 0, nullptr, 0), 0) << cmltest::lastErrorText();
  EXPECT_EQ(controller(0)["hostView"], json::parse("[[0,0],[3,0]]"));
  // A spare is not announced.
  drives = list({2});
  ASSERT_EQ(CmlBeskCreateUnit(&ctx_, &drives, 13, 0, 1, &made, 0, 0, nullptr, 0), 0);
  EXPECT_EQ(controller(0)["hostView"], json::parse("[[0,0],[3,0]]"));
  // The host cannot be told: the unit is deleted again, the notice's error kept.
  PortSpy::instance().failOpen = {"/proc/scsi/scsi", "/sys/class/scsi_host/host0/scan"};
  drives = list({5, 6});
  CmlClearLastError();
  EXPECT_EQ(CmlBeskCreateUnit(&ctx_, &drives, 0, 7, 1, &made, 0, 0, nullptr, 0), -1);
  EXPECT_EQ(CmlGetLastApiError(), 21u) << cmltest::lastErrorText();
  EXPECT_EQ(sent(kCmlOpDeleteUnit).size(), 1u);
  EXPECT_EQ(unitNumbers(), (std::vector<int>{0, 1, 2, 3, 4}));
  // Nor can it be deleted again: it stays, named, the notice's error marked
  // as leaving it and the delete's kept apart.
  addHook({{"qz", 0}, {"qzOpcode", "0x15"}, {"fwError", "0x010C"}, {"count", 1}});
  CmlClearLastError();
  EXPECT_EQ(CmlBeskCreateUnit(&ctx_, &drives, 0, 7, 1, &made, 0, 0, nullptr, 0), kCmlCreateNotPutBack);
  EXPECT_EQ(CmlGetLastApiError(), 21u) << cmltest::lastErrorText();
  CmlErrorRecord notice{}, deletion{};
  CmlGetLastError(&notice);
  EXPECT_NE(notice.flags & kCmlErrLeftSet, 0u);
  ASSERT_EQ(CmlGetPutBackError(&deletion), 0);
  EXPECT_NE(std::string(deletion.text).find("0x010C"), std::string::npos) << deletion.text;
  EXPECT_EQ(made.b[4], 5);
  EXPECT_EQ(unitNumbers(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  ASSERT_EQ(CmlBeskDeleteUnit(&ctx_, made, 0, kCmlDeleteUnit), 0) << cmltest::lastErrorText();
  // The new unit's LUN count cannot be read: the host is told nothing and
  // the create fails with the reading's error, but the unit stays, named.
  PortSpy::instance().reset();
  addHook({{"qz", 0}, {"qzParam", "0x305/16"}, {"fwError", "0x010C"}, {"count", 1}});
  drives = list({5, 6});
  CmlClearLastError();
  EXPECT_EQ(CmlBeskCreateUnit(&ctx_, &drives, 0, 7, 1, &made, 0, 0, nullptr, 0), -1);
  EXPECT_NE(std::string(cmltest::lastErrorText()).find("0x010C"), std::string::npos) << cmltest::lastErrorText();
  EXPECT_EQ(made.b[4], 5);
  EXPECT_TRUE(sent(kCmlOpDeleteUnit).empty());
  EXPECT_EQ(unitNumbers(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(controller(0)["hostView"], json::parse("[[0,0],[3,0]]"));
  // A VMware driver build tells the host nothing.
  use(8, 2, "2.26.08.036v40");
  drives = list({0, 1});
  ASSERT_EQ(CmlBeskCreateUnit(&ctx_, &drives, 2, 0, 1, &made, 0, 0, nullptr, 0), 0) << cmltest::lastErrorText();
  EXPECT_EQ(controller(0)["hostView"], json::parse("[[0,0]]"));
}

TEST_F(CmlBeskCreate, DeleteTellsTheHostFirst) {
  CmlAddressList128 drives = list({0, 1});
  CmlAddress made;
  ASSERT_EQ(CmlBeskCreateUnit(&ctx_, &drives, 2, 0, 1, &made, 0, 0, nullptr, 0), 0);
  ASSERT_EQ(controller(0)["hostView"], json::parse("[[0,0],[3,0]]"));
  // The host cannot be told: nothing is sent and the unit stays.
  PortSpy::instance().reset();
  PortSpy::instance().failOpen = {"/proc/scsi/scsi", "/sys/class/scsi_host/host0/scan"};
  EXPECT_EQ(CmlBeskDeleteUnit(&ctx_, made, 1, kCmlDeleteUnit), -1);
  EXPECT_TRUE(sent(kCmlOpDeleteUnit).empty());
  EXPECT_EQ(unitNumbers(), (std::vector<int>{0, 1, 2, 3}));
  PortSpy::instance().failOpen.clear();
  ASSERT_EQ(CmlBeskDeleteUnit(&ctx_, made, 1, kCmlDeleteUnit), 0) << cmltest::lastErrorText();
  EXPECT_EQ(unitNumbers(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(controller(0)["hostView"], json::parse("[[0,0]]"));
  const std::vector<SentIoctl> deletes = sent(kCmlOpDeleteUnit);
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_EQ(deletes[0].packet.commandSize, 2);
  EXPECT_EQ(deletes[0].packet.unit, 3);
  EXPECT_EQ(deletes[0].packet.count >> 8, 0x80);
  // A unit that is not there.
  CmlClearLastError();
  EXPECT_EQ(CmlBeskDeleteUnit(&ctx_, made, 1, kCmlDeleteUnit), -1);
  EXPECT_EQ(CmlGetLastApiError(), 59u);
}

TEST_F(CmlBeskCreate, DriveUnitAddressesAndPortStatus) {
  json b = controller(0);
  struct Case {
    int port;
    int rc;
    const char *address;
  } cases[] = {
      {0, 0, "02 00 FF FF FF FF FF FF"},
      {18, 0, "02 00 FF 01 01 FF FF FF"},
      {21, 0, "02 00 FF 02 00 01 FF FF"},
      {30, -1, "02 00 FF FF FF FF FF FF"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.port);
    CmlAddress a;
    std::memset(&a, 0, sizeof a);
    EXPECT_EQ(CmlBeskGetDriveUnitAddress(&ctx_, port(0, c.port), &a), c.rc);
    EXPECT_EQ(cmltest::hexOf(a), c.address);
  }
  uint8_t status = 0;
  ASSERT_EQ(CmlBeskGetPortStatus(&ctx_, port(0, 17), &status), 0);
  EXPECT_EQ(status, 0xEC);  // an unusable drive is there (bit 7), not usable (bit 0 clear)
  ASSERT_EQ(CmlBeskGetPortStatus(&ctx_, port(0, 0), &status), 0);
  EXPECT_EQ(status, 0xFF);  // a usable drive reads OK
  PortSpy::instance().reset();
  ASSERT_EQ(CmlBeskGetPortStatus(&ctx_, port(0, 255), &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(PortSpy::instance().ioctls.empty());
  uint8_t flags = 0;
  ASSERT_EQ(CmlBeskGetUnitStatusFlags(&ctx_, unit(0, 0, 1), &flags), 0);
  EXPECT_EQ(flags, 127);
  ASSERT_EQ(CmlBeskGetUnitStatusFlags(&ctx_, unit(0, 0), &flags), 0);
  EXPECT_EQ(flags, 1);
}

}  // namespace
