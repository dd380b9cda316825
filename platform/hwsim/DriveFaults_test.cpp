// Drives failing, leaving their slots and going back, on the model of the
// default system's first controller: enclosure 252, a RAID 1 of hard disks
// 8 and 9 (array 0), a RAID 5 of solid-state drives 12-14 (array 1), the
// global hot spare 10 (a hard disk), unconfigured drives 11 and 15-19.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/hwsim/DriveFaults.h"
#include "platform/hwsim/EventCatalogue.h"
#include "platform/hwsim/FwCore.h"
#include "platform/hwsim/SasTopology.h"
#include "platform/hwsim/SesEnclosure.h"
#include "platform/hwsim/SimLoader.h"
#include "platform/hwsim/SimStore.h"

namespace hwsim {
namespace {

class DriveFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(loadStateText(defaultFixture(), &s_, &error)) << error;
    seq_ = c().eventLog.nextSeq;
  }
  SimController &c() { return s_.controllers[0]; }
  uint16_t stateOf(uint16_t id) {
    const SimDrive *d = findDrive(c(), id);
    return d ? d->state : 0xFFFF;
  }
  uint8_t ldState(uint8_t target) { return findLd(c(), target)->params.state; }
  // Event codes logged since the last call.
  std::vector<uint32_t> events() {
    std::vector<uint32_t> codes;
    for (const VZ_EVT_DETAIL &e : c().eventLog.events)
      if (e.seqNum >= seq_) codes.push_back(e.code);
    seq_ = c().eventLog.nextSeq;
    return codes;
  }
  // The state as a file would hold it, loaded again.
  bool reloads(std::string *error) {
    nlohmann::json doc;
    stateToJson(s_, &doc);
    SimSystemState again;
    return loadStateText(doc.dump(), &again, error);
  }

  SimSystemState s_;
  uint32_t seq_ = 0;
  std::string error_;
};

TEST_F(DriveFaultsTest, AFailedMemberIsReplacedByTheHotSpare) {
  ASSERT_TRUE(fwFailDrive(s_, c(), 9, &error_)) << error_;
  EXPECT_EQ(ldState(0), kQdxLdDegraded);
  EXPECT_EQ(stateOf(9), kQdxPdUnconfiguredBad);
  EXPECT_EQ(stateOf(10), kQdxPdRebuild);
  EXPECT_EQ(findArray(c(), 0)->members, (std::vector<uint16_t>{8, 10}));
  EXPECT_TRUE(c().spares.empty());
  // Failed, virtual drive degraded, failed drive unconfigured bad, spare
  // rebuilding, rebuild started.
  EXPECT_EQ(events(), (std::vector<uint32_t>{114, 81, 114, 114, 106}));
  EXPECT_TRUE(reloads(&error_)) << error_;
  // The drive rebuilding fails in turn: its rebuild fails, no spare is left.
  ASSERT_TRUE(fwFailDrive(s_, c(), 10, &error_)) << error_;
  EXPECT_EQ(events(), (std::vector<uint32_t>{102, 114}));
  EXPECT_EQ(stateOf(10), kQdxPdFailed);
  EXPECT_FALSE(c().drives[2].ops[kPdOpRebuild].active);
  EXPECT_FALSE(fwFailDrive(s_, c(), 10, &error_));
  EXPECT_EQ(error_, "drive 10 has failed already");
  EXPECT_FALSE(fwFailDrive(s_, c(), 77, &error_));
  EXPECT_EQ(error_, "drive 77 is not attached");
  EXPECT_TRUE(events().empty());
}

// The firmware takes each event's class, locale, argument type and format
// from the one Qdx catalogue that the controller libraries read too.
TEST_F(DriveFaultsTest, EventsCarryTheirCatalogueRows) {
  for (uint32_t code = 0; code < kQdxEventCodes; ++code) {
    const QdxEventDescription *d = eventDesc(code);
    if (code >= kQdxFirmwareEventCodes) {
      EXPECT_EQ(d, nullptr) << code;
      continue;
    }
    ASSERT_NE(d, nullptr) << code;
    const QdxEventDescription &row = kQdxEventCatalogue[code];
    EXPECT_EQ(d->code, code);
    EXPECT_EQ(d->locale, row.locale) << code;
    EXPECT_EQ(d->eventclass, row.eventclass) << code;
    EXPECT_EQ(d->argtype, row.argtype) << code;
    EXPECT_STREQ(d->description, row.description) << code;
  }
  EXPECT_EQ(eventDesc(0xFFFF), nullptr);
  ASSERT_TRUE(fwFailDrive(s_, c(), 9, &error_)) << error_;
  size_t seen = 0;
  for (const VZ_EVT_DETAIL &e : c().eventLog.events) {
    if (e.seqNum < seq_) continue;
    ++seen;
    ASSERT_LT(e.code, kQdxFirmwareEventCodes);
    const QdxEventDescription &row = kQdxEventCatalogue[e.code];
    EXPECT_EQ(e.locale, row.locale) << e.code;
    EXPECT_EQ(e.eventClass, row.eventclass) << e.code;
    EXPECT_EQ(e.argType, row.argtype) << e.code;
    // The text is the format up to its first conversion, then the
    // arguments' texts.
    const std::string format = row.description;
    const size_t fixed = std::min(format.find('%'), format.size());
    EXPECT_EQ(std::string(e.description).substr(0, fixed), format.substr(0, fixed)) << e.code;
  }
  EXPECT_EQ(seen, 5u);
}

TEST_F(DriveFaultsTest, DrivesOutsideArraysFailUnconfiguredBad) {
  ASSERT_TRUE(fwFailDrive(s_, c(), 10, &error_)) << error_;
  EXPECT_EQ(stateOf(10), kQdxPdUnconfiguredBad);
  EXPECT_TRUE(c().spares.empty());
  EXPECT_EQ(events(), (std::vector<uint32_t>{136, 114}));  // spare disabled, state change
  ASSERT_TRUE(fwFailDrive(s_, c(), 11, &error_)) << error_;
  EXPECT_EQ(stateOf(11), kQdxPdUnconfiguredBad);
  EXPECT_EQ(events(), (std::vector<uint32_t>{114}));
  // With no spare left a failed member leaves the virtual drive degraded.
  ASSERT_TRUE(fwFailDrive(s_, c(), 8, &error_)) << error_;
  EXPECT_EQ(stateOf(8), kQdxPdFailed);
  EXPECT_EQ(ldState(0), kQdxLdDegraded);
}

TEST_F(DriveFaultsTest, APulledMemberLeavesAMissingRowAndTakesItBack) {
  ASSERT_TRUE(fwPullDrive(s_, c(), 13, &error_)) << error_;
  EXPECT_EQ(findDrive(c(), 13), nullptr);
  ASSERT_EQ(c().pulled.size(), 1u);
  EXPECT_EQ(c().pulled[0].arrayRef, 1);
  EXPECT_EQ(c().pulled[0].row, 1);
  EXPECT_EQ(findArray(c(), 1)->members, (std::vector<uint16_t>{12, kQdxMissingDrive, 14}));
  EXPECT_EQ(ldState(1), kQdxLdDegraded);
  // The hard-disk spare does not take a row of solid-state drives.
  EXPECT_EQ(stateOf(10), kQdxPdHotSpare);
  EXPECT_EQ(events(), (std::vector<uint32_t>{112, 114, 81}));
  EXPECT_TRUE(reloads(&error_)) << error_;
  EXPECT_FALSE(fwPullDrive(s_, c(), 13, &error_));
  EXPECT_EQ(error_, "drive 13 is not attached");
  EXPECT_FALSE(fwInsertDrive(s_, c(), 12, &error_));
  EXPECT_EQ(error_, "drive 12 is not out of its slot");

  ASSERT_TRUE(fwInsertDrive(s_, c(), 13, &error_)) << error_;
  EXPECT_TRUE(c().pulled.empty());
  EXPECT_EQ(findArray(c(), 1)->members, (std::vector<uint16_t>{12, 13, 14}));
  EXPECT_EQ(stateOf(13), kQdxPdRebuild);
  // Back in the list in device-id order.
  EXPECT_EQ(c().drives[5].deviceId, 13);
  EXPECT_EQ(events(), (std::vector<uint32_t>{91, 114, 114, 106}));
  EXPECT_EQ(ldState(1), kQdxLdDegraded);
}

TEST_F(DriveFaultsTest, ADriveWhoseRowWasTakenComesBackUnconfigured) {
  ASSERT_TRUE(fwPullDrive(s_, c(), 9, &error_)) << error_;
  EXPECT_EQ(findArray(c(), 0)->members, (std::vector<uint16_t>{8, 10}));
  events();
  ASSERT_TRUE(fwInsertDrive(s_, c(), 9, &error_)) << error_;
  EXPECT_EQ(stateOf(9), kQdxPdUnconfiguredBad);
  EXPECT_EQ(events(), (std::vector<uint32_t>{91, 114}));
  // A pulled spare is a spare no more; pulled unconfigured drives come back
  // as they were.
  SetUp();
  ASSERT_EQ(stateOf(10), kQdxPdHotSpare);
  ASSERT_TRUE(fwPullDrive(s_, c(), 10, &error_)) << error_;
  EXPECT_TRUE(c().spares.empty());
  ASSERT_TRUE(fwPullDrive(s_, c(), 11, &error_)) << error_;
  ASSERT_TRUE(fwInsertDrive(s_, c(), 11, &error_)) << error_;
  EXPECT_EQ(stateOf(11), kQdxPdUnconfiguredGood);
  // A drive that took the slot meanwhile keeps it.
  findDrive(c(), 11)->slot = 2;  // drive 11 into the slot drive 10 left
  EXPECT_FALSE(fwInsertDrive(s_, c(), 10, &error_));
  EXPECT_EQ(error_, "slot 252:2 holds drive 11");
  findDrive(c(), 11)->slot = 3;
  ASSERT_TRUE(fwInsertDrive(s_, c(), 10, &error_)) << error_;
  EXPECT_EQ(stateOf(10), kQdxPdUnconfiguredGood);
}

// Further SES element types of an enclosure: `full` types of 255 elements
// and one of `last`, with codes none of the standard types has.
std::vector<SimSesExtra> sesExtras(size_t full, size_t last) {
  std::vector<SimSesExtra> extras;
  uint8_t type = 0x10;
  for (size_t i = 0; i <= full; ++i)
    extras.push_back(SimSesExtra{type++, std::vector<SesElement>(i < full ? 255 : last)});
  return extras;
}

// Every element type no standard one has, once (with the six standard
// ones, the 255 types a configuration page lists).
std::vector<SimSesExtra> everySesType() {
  std::vector<SimSesExtra> extras;
  for (unsigned type = 0; type < 256; ++type)
    if (type != 1 && type != 2 && type != 3 && type != 4 && type != 6 && type != 7 && type != 0x0E)
      extras.push_back(SimSesExtra{static_cast<uint8_t>(type), {}});
  return extras;
}

TEST_F(DriveFaultsTest, ContradictoryStatesAreRefusedWhenLoaded) {
  struct Case {
    const char *what;
    std::function<void(SimController &)> spoil;
    const char *error;
  };
  const Case cases[] = {
      // SES pages the enclosure services could not build whole: the
      // standard types of enclosure 252 take 112 bytes of its status page,
      // 63 further types of 255 elements and one of 228 four bytes more
      // than its 16-bit length field tells.
      {"an SES page past its length field", [](SimController &c) { c.enclosures[0].extras = sesExtras(63, 228); },
       "controller 0: enclosure 252: a page of 65540 bytes, a page holds at most 65539"},
      {"an SES element type twice",
       [](SimController &c) {
         c.enclosures[0].extras = everySesType();
         c.enclosures[0].extras.push_back(SimSesExtra{0x80, {}});
       },
       "controller 0: enclosure 252: element type 0x80 is listed twice"},
      {"a standard SES element type among the further ones",
       [](SimController &c) { c.enclosures[0].extras = {SimSesExtra{0x02, std::vector<SesElement>(1)}}; },
       "controller 0: enclosure 252: element type 0x02 is listed among the standard ones"},
      {"failed member of an optimal virtual drive", [](SimController &c) { findDrive(c, 9)->state = kQdxPdFailed; },
       "controller 0: virtual drive 0 is OPTIMAL(3) while its drive 9 is FAILED(11)"},
      {"missing row of an optimal virtual drive",
       [](SimController &c) { findArray(c, 1)->members[2] = kQdxMissingDrive; },
       "controller 0: virtual drive 1 is OPTIMAL(3) while a drive of its array 1 is missing"},
      {"pulled drive whose id a drive has",
       [](SimController &c) { c.pulled.push_back(SimPulledDrive{*findDrive(c, 11), 0xFFFF, 0}); },
       "controller 0: pulled drive 11: device id used twice"},
      {"pulled drive still a member",
       [](SimController &c) {
         SimPulledDrive p{*findDrive(c, 12), 1, 0};
         c.drives.erase(c.drives.begin() + 4);
         c.pulled.push_back(p);
       },
       "controller 0: pulled drive 12: a drive out of its slot cannot be in an array or a spare"},
      {"two drives at one SAS address",
       [](SimController &c) { findDrive(c, 19)->sasAddress = findDrive(c, 8)->sasAddress; },
       "controller 0: drive 19: SAS address 0x5000c5009e6a1f01 used twice"},
      {"two direct-attached drives at one SAS address",
       [](SimController &c) {
         findDrive(c, 18)->enclosureDeviceId = 0xFFFF;
         findDrive(c, 19)->enclosureDeviceId = 0xFFFF;
         findDrive(c, 19)->sasAddress = findDrive(c, 18)->sasAddress;
       },
       "controller 0: drive 19: SAS address 0x5000c5009e6a2001 used twice"},
      // One SAS domain has one device at each address, whatever kind of
      // device holds it (enclosure 252's SES device is at 0x500605b00d0c7e3f,
      // its expander at the address after it).
      {"a drive at its enclosure's expander's address",
       [](SimController &c) { findDrive(c, 19)->sasAddress = 0x500605b00d0c7e40; },
       "controller 0: drive 19: SAS address 0x500605b00d0c7e40 used twice"},
      {"a drive at the enclosure's SES device's address",
       [](SimController &c) { findDrive(c, 19)->sasAddress = c.enclosures[0].sasAddress; },
       "controller 0: drive 19: SAS address 0x500605b00d0c7e3f used twice"},
      {"a drive at the controller's own address",
       [](SimController &c) { findDrive(c, 19)->sasAddress = controllerSasAddress(c); },
       "controller 0: drive 19: SAS address 0x500605b00d0c7e20 used twice"},
      {"an enclosure's SES device at the controller's address",
       [](SimController &c) { c.enclosures[0].sasAddress = controllerSasAddress(c); },
       "controller 0: enclosure 252's SES device: SAS address 0x500605b00d0c7e20 used twice"},
      {"an expander named at the SES device's address",
       [](SimController &c) { c.enclosures[0].expanderSasAddress = c.enclosures[0].sasAddress; },
       "controller 0: enclosure 252's expander: SAS address 0x500605b00d0c7e3f used twice"},
      {"pulled drive at a drive's SAS address",
       [](SimController &c) {
         SimPulledDrive p{*findDrive(c, 19), 0xFFFF, 0};
         p.drive.sasAddress = findDrive(c, 8)->sasAddress;
         c.drives.pop_back();
         c.pulled.push_back(p);
       },
       "controller 0: pulled drive 19: SAS address 0x5000c5009e6a1f01 used twice"},
      {"two drives in one slot", [](SimController &c) { findDrive(c, 19)->slot = 9; },
       "controller 0: drive 19: slot 9 of enclosure 252 holds drive 17 already"},
      {"two direct-attached drives in one slot",
       [](SimController &c) {
         findDrive(c, 18)->enclosureDeviceId = 0xFFFF;
         findDrive(c, 19)->enclosureDeviceId = 0xFFFF;
         findDrive(c, 19)->slot = 10;
       },
       "controller 0: drive 19: slot 10 of the controller holds drive 18 already"},
      {"a slot beyond the enclosure's", [](SimController &c) { findDrive(c, 19)->slot = 12; },
       "controller 0: drive 19: no slot 12 in enclosure 252 (it has 12)"},
      {"an enclosure of fewer slots than its drives take", [](SimController &c) { c.enclosures[0].slots = 10; },
       "controller 0: drive 18: no slot 10 in enclosure 252 (it has 10)"},
      {"a pulled drive whose slot the enclosure does not have",
       [](SimController &c) {
         SimPulledDrive p{*findDrive(c, 19), 0xFFFF, 0};
         p.drive.slot = 200;
         c.drives.pop_back();
         c.pulled.push_back(p);
       },
       "controller 0: pulled drive 19: no slot 200 in enclosure 252 (it has 12)"},
      // A partition layout is written as a table of its style: one that
      // cannot be is refused.
      {"five MBR partitions",
       [](SimController &c) {
         nlohmann::json entries = nlohmann::json::array();
         for (int i = 0; i < 5; ++i) entries.push_back({{"start", 2048 + 4096 * i}, {"blocks", 4096}});
         findDrive(c, 8)->disk.layout = {{"style", "mbr"}, {"entries", entries}};
       },
       "controller 0, drive 8: partition layout: 5 partitions, an MBR holds 4"},
      {"a style not listed",
       [](SimController &c) { findDrive(c, 8)->disk.layout = {{"style", "apm"}, {"entries", nlohmann::json::array()}}; },
       "controller 0, drive 8: partition layout: style must be mbr or gpt"},
      {"a GPT type neither named nor a GUID",
       [](SimController &c) {
         findDrive(c, 8)->disk.layout = {{"style", "gpt"}, {"entries", {{{"type", "ntfs"}, {"start", 2048}, {"blocks", 8}}}}};
       },
       "controller 0, drive 8: partition layout: partition entry type must be efi, msr, vmfs, vmkcore, linux, basic or "
       "a GUID"},
      {"129 GPT partitions",
       [](SimController &c) {
         c.lds[0].disk.layout = {{"style", "gpt"}, {"entries", nlohmann::json::array()}};
         for (int i = 0; i < 129; ++i) c.lds[0].disk.layout["entries"].push_back({{"start", 2048 + i}, {"blocks", 1}});
       },
       "controller 0, virtual drive 0: partition layout: 129 partitions, a GPT holds 128"},
      // Numbers of a partition layout are those of the partition table's fields.
      {"MBR partition type beyond its byte",
       [](SimController &c) {
         findDrive(c, 8)->disk.layout = {{"style", "mbr"}, {"entries", {{{"type", 256 + 0x83}}}}};
       },
       "controller 0, drive 8: partition layout: partition entry type must be 0 to 255"},
      {"MBR partition start beyond 32 bits",
       [](SimController &c) {
         findDrive(c, 8)->disk.layout = {{"style", "mbr"}, {"entries", {{{"start", 4294967296ull + 2048}}}}};
       },
       "controller 0, drive 8: partition layout: partition entry start must be 0 to 4294967295"},
      {"negative GPT partition start",
       [](SimController &c) {
         c.lds[0].disk.layout = {{"style", "gpt"}, {"entries", {{{"start", -1}}}}};
       },
       "controller 0, virtual drive 0: partition layout: partition entry start must be 0 to 18446744073709551615"},
  };
  for (const Case &k : cases) {
    SetUp();
    k.spoil(c());
    EXPECT_FALSE(reloads(&error_)) << k.what;
    EXPECT_EQ(error_, k.error) << k.what;
  }
  // SES pages at their limits: the longest page its length field tells,
  // and all 255 types.
  // Their pages are built whole: each length field tells the page's size.
  auto length = [](const Bytes &page) { return page.size() < 4 ? 0u : 4u + (page[2] << 8 | page[3]); };
  SetUp();
  c().enclosures[0].extras = sesExtras(63, 227);
  EXPECT_TRUE(reloads(&error_)) << error_;
  for (uint8_t code : {0x02, 0x05}) {
    Bytes page;
    ASSERT_TRUE(sesReadPage(c(), c().enclosures[0], code, &page));
    EXPECT_EQ(page.size(), 65536u) << int{code};
    EXPECT_EQ(length(page), page.size()) << int{code};
  }
  SetUp();
  c().enclosures[0].extras = everySesType();
  EXPECT_TRUE(reloads(&error_)) << error_;
  Bytes configuration;
  ASSERT_TRUE(sesReadPage(c(), c().enclosures[0], 0x01, &configuration));
  ASSERT_GT(configuration.size(), 10u);
  EXPECT_EQ(configuration[10], 255);  // types listed
  EXPECT_EQ(length(configuration), configuration.size());
  // A member offline or rebuilding under an optimal virtual drive is the
  // firmware's business of the moment, not a contradiction.
  SetUp();
  findDrive(c(), 9)->state = kQdxPdRebuild;
  EXPECT_TRUE(reloads(&error_)) << error_;
  // Direct-attached drives in slots of their own, one of them the number
  // an enclosure's drive has.
  SetUp();
  findDrive(c(), 18)->enclosureDeviceId = 0xFFFF;
  findDrive(c(), 19)->enclosureDeviceId = 0xFFFF;
  findDrive(c(), 19)->slot = 0;
  EXPECT_TRUE(reloads(&error_)) << error_;
}

}  // namespace
}  // namespace hwsim
