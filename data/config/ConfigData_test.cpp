// The configuration cache, the virtual-drive data object and the
// configuration manager's snapshot against the simulated default system,
// and the small rules beneath them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <string>
#include <vector>

#include "model/element/Array.h"
#include "cli/services/DocumentTree.h"
#include "model/element/ReportValues.h"
#include "model/element/VdIdQdx.h"
#include "model/element/RaidElementFactory.h"
#include "data/drive/PdIdQdx.h"
#include "data/AdapterDataTestSupport.h"
#include "data/ArrayDataQdx.h"
#include "hwsim/Json.h"
#include "hwsim/SimControl.h"
#include "model/element/ArraySpaceInfo.h"
#include "model/controller/ControllerClasses.h"
#include "data/config/ConfigRecordView.h"
#include "model/controller/ControllerId.h"
#include "model/element/DiskGroup.h"
#include "model/element/EnclSlotId.h"
#include "model/manager/DriveMixRules.h"
#include "model/element/PhysicalDevice.h"
#include "data/config/QdxData.h"
#include "data/config/RmDataQdx.h"
#include "model/manager/RaidManager.h"
#include "model/testsupport/RaidModelFixture.h"
#include "model/manager/RmCfg.h"
#include "model/element/Spare.h"
#include "data/config/QdxAddVdRequest.h"
#include "data/config/UnCfgdVdOnFreeSpOnPd.h"
#include "data/config/UnCfgdVdOnFreshPd.h"
#include "data/config/VdDataQdx.h"
#include "model/element/VirtualDisk.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxPdRecords.h"

namespace {

using modeltest::RaidModelTest;

// Counts in a configuration header are the firmware's word; the view walks
// only the entries the buffer holds, and rows, spans and spare references
// only up to what an entry has room for.
TEST(ConfigRecordViewTest, EveryWalkIsBoundedByTheRecord) {
  constexpr std::size_t kHeader = sizeof(QdxConfig);
  constexpr std::size_t kArray = sizeof(QdxArray);
  constexpr std::size_t kVd = sizeof(QdxLdConfig);
  constexpr std::size_t kSpare = sizeof(QdxSpare);
  struct Case {
    const char* what;
    std::size_t held;  // bytes of the buffer
    std::uint16_t arrays, vds, spares;  // announced
    std::uint16_t expectArrays, expectVds, expectSpares;
  } cases[] = {
      {"as announced", kHeader + 2 * kArray + kVd + kSpare, 2, 1, 1, 2, 1, 1},
      {"more arrays than held", kHeader + 2 * kArray, 255, 0, 0, 2, 0, 0},
      {"virtual drives start after the announced arrays", kHeader + 3 * kArray + kVd + 100, 3, 2, 0, 3, 1, 0},
      {"more virtual drives than held", kHeader + kArray + kVd + kSpare, 1, 4, 0, 1, 1, 0},
      {"more spares than held", kHeader + kArray + kVd + 2 * kSpare + 10, 1, 1, 300, 1, 1, 2},
      {"part of an array entry", kHeader + kArray - 1, 1, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> buffer(c.held, 0);
    auto* record = reinterpret_cast<QdxConfig*>(buffer.data());
    record->arrayCount = c.arrays;
    record->ldCount = c.vds;
    record->spareCount = c.spares;
    ConfigRecordView view(record, buffer.size(), false);
    ASSERT_TRUE(view.isValid());
    EXPECT_EQ(view.arrayCount(), c.expectArrays);
    EXPECT_EQ(view.vdCount(), c.expectVds);
    EXPECT_EQ(view.spareCount(), c.expectSpares);
    EXPECT_EQ(view.arrayEntry(c.expectArrays), nullptr);
    EXPECT_EQ(view.vdEntry(c.expectVds), nullptr);
    EXPECT_EQ(view.spareEntry(c.expectSpares), nullptr);
  }

  // Rows, spans and spare references beyond an entry's room.
  std::vector<std::uint8_t> buffer(kHeader + kArray + kVd + kSpare, 0);
  auto* record = reinterpret_cast<QdxConfig*>(buffer.data());
  record->arrayCount = 1;
  record->ldCount = 1;
  record->spareCount = 1;
  buffer[kHeader + 8] = 40;  // drives of the array
  auto* vd = reinterpret_cast<QdxLdConfig*>(buffer.data() + kHeader + kArray);
  vd->parameters.spanDepth = 9;
  auto* spare = reinterpret_cast<QdxSpare*>(buffer.data() + kHeader + kArray + kVd);
  spare->arrayCount = 20;
  ConfigRecordView view(record, buffer.size(), false);
  EXPECT_EQ(view.arrayDriveCount(0), 32);
  EXPECT_EQ(view.driveDeviceId(0, 32), 0xFFFF);
  EXPECT_EQ(view.vdSpanDepth(0), 8);
  EXPECT_EQ(view.spareArrayCount(0), 16);

  // A buffer shorter than the header is no record.
  EXPECT_FALSE(ConfigRecordView(record, kHeader - 1, false).isValid());
}

TEST(DriveMixRulesTest, MatrixFromTheThreeControllerFlags) {
  DriveMixRules empty;
  EXPECT_EQ(empty.isAllowed(0, 0), 0);
  EXPECT_EQ(empty.isAllowed(1, 2), 0);
  struct Case {
    std::uint8_t hddSsd, ssdSasSata, hddSasSata;
    std::uint8_t expected[4][4];
  } cases[] = {
      {0, 0, 0, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
      {1, 0, 0, {{1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 0}, {1, 1, 0, 1}}},
      {0, 1, 1, {{1, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 1}, {0, 0, 1, 1}}},
  };
  for (const Case& c : cases) {
    DriveMixRules rules;
    ASSERT_EQ(rules.fill(c.hddSsd, c.ssdSasSata, c.hddSasSata), 0);
    for (std::uint8_t a = 0; a < 4; ++a)
      for (std::uint8_t b = 0; b < 4; ++b) EXPECT_EQ(rules.isAllowed(a, b), c.expected[a][b]) << int(a) << int(b);
    EXPECT_EQ(rules.isAllowed(4, 0), 0);
    EXPECT_EQ(rules.isAllowed(0, 7), 0);
    EXPECT_EQ(rules.fill(1, 1, 1), 0);  // filled once: the rules stay
    EXPECT_EQ(rules.isHddSsdMixAllowed(), c.hddSsd);
  }
  EXPECT_EQ(DriveMixRules::driveKind(0, 2), 0);
  EXPECT_EQ(DriveMixRules::driveKind(0, 3), 1);
  EXPECT_EQ(DriveMixRules::driveKind(1, 2), 2);
  EXPECT_EQ(DriveMixRules::driveKind(2, 5), 3);
}

TEST(RaidElementTextTest, SegmentsAndControllerTimes) {
  ArraySpaceInfo segment(0, 4096, nullptr);
  EXPECT_EQ(segment.toString(), "Start: 0x0(0MB)\t Size: 0x1000(2MB) \n");
  ArraySpaceInfo other(0, 4096, reinterpret_cast<VirtualDisk*>(8));
  EXPECT_EQ(segment.equals(&other), 1);

  struct Case {
    std::uint32_t seconds;
    VdDateTime expected;
  } cases[] = {
      {0, {2000, 1, 1, 0, 0, 0}},
      {86399, {2000, 1, 1, 23, 59, 59}},
      {365u * 86400, {2000, 12, 31, 0, 0, 0}},
      {366u * 86400, {2001, 1, 1, 0, 0, 0}},
      {(366u + 31 + 28) * 86400 + 3661, {2001, 3, 1, 1, 1, 1}},
  };
  VdDataQdx vd(nullptr, new VdIdQdx(0, 0));
  for (const Case& c : cases) {
    VdDateTime t;
    EXPECT_EQ(vd.secondsToDateTime(c.seconds, &t), 0);
    EXPECT_EQ(t.year, c.expected.year) << c.seconds;
    EXPECT_EQ(t.month, c.expected.month) << c.seconds;
    EXPECT_EQ(t.day, c.expected.day) << c.seconds;
    EXPECT_EQ(t.hour, c.expected.hour) << c.seconds;
    EXPECT_EQ(t.minute, c.expected.minute) << c.seconds;
    EXPECT_EQ(t.second, c.expected.second) << c.seconds;
  }
}

TEST(QdxDataRegistryTest, NeverWritesPastItsSlots) {
  std::vector<AbCtrlId*> ids;
  std::vector<VorUriHwrController*> controllers;
  for (int i = 0; i <= QdxData::kMaxControllers; ++i) {
    ids.push_back(new AbCtrlId(static_cast<std::uint32_t>(i), 0));
    controllers.push_back(new VorUriHwrController(ids.back()));
  }
  for (int i = 0; i < QdxData::kMaxControllers; ++i) ASSERT_NE(QdxData::getInstance(controllers[i]), nullptr);
  EXPECT_EQ(QdxData::getInstance(controllers.back()), nullptr);
  EXPECT_EQ(QdxData::getInstance(controllers[3]), QdxData::getInstance(controllers[3]));
  EXPECT_EQ(QdxData::release(controllers[3]), 0);
  EXPECT_EQ(QdxData::release(controllers[3]), -1);
  EXPECT_NE(QdxData::getInstance(controllers.back()), nullptr);
  for (auto* controller : controllers) EXPECT_EQ(QdxData::release(controller), controller == controllers[3] ? -1 : 0);
  for (std::size_t i = 0; i < controllers.size(); ++i) {
    delete controllers[i];
    delete ids[i];
  }
}

// The number of foreign configurations as the scan answers it: every bit of
// the scan's status counts (one whose low byte is 0 is no success), and a
// count the answer cannot hold is no count. Clearing a named configuration
// needs the count: one that cannot be read is the clear's answer and no
// clear is sent; clearing all of them does not need it.
TEST(ForeignConfigCountTest, EveryStatusBitCountsAndTheCountIsNotCut) {
  constexpr std::uint32_t kScan = 0x04060100;
  constexpr std::uint32_t kClear = 0x04060500;
  const struct {
    const char* what;
    int status;
    std::uint32_t count;
    int result;
    int statusOut;
    int clearOne;   // clearForeignConfig(0)
    int clearsSent;
  } cases[] = {
      {"read", 0, 2, 2, 0, 0, 1},
      {"refused", 3, 2, -1, 3, 3, 0},
      {"a status whose low byte is 0", 0x100, 2, -1, 0x100, 0x100, 0},
      {"a count the answer cannot hold", 0, 0x80000000u, -1, -1, -1, 0},
      {"none", 0, 0, 0, 0, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    datatest::ScriptedController scripted;
    scripted.provider.scripts[kScan] = [&c](const datatest::ScriptedProvider::Request&, std::uint8_t* data,
                                            std::uint32_t size) {
      if (size >= 4) std::memcpy(data, &c.count, 4);
      return c.status;
    };
    scripted.provider.scripts[kClear] = [](const datatest::ScriptedProvider::Request&, std::uint8_t*, std::uint32_t) {
      return 0;
    };
    auto countClears = [&scripted] {
      int n = 0;
      for (const auto& r : scripted.provider.requests) n += r.opcode == kClear ? 1 : 0;
      return n;
    };
    {
      RmDataQdx data(&scripted.controller);
      int status = 0xEE;
      EXPECT_EQ(data.getForeignConfigCount(&status), c.result);
      EXPECT_EQ(status, c.statusOut);
      EXPECT_EQ(data.clearForeignConfig(0), c.clearOne);
      EXPECT_EQ(countClears(), c.clearsSent);
      EXPECT_EQ(data.clearForeignConfig(255), 0);
      EXPECT_EQ(countClears(), c.clearsSent + 1);
    }
  }
}

// The number of virtual drives is the list's, as far as the list holds
// them: 256 is not cut to its low byte (it read as none).
TEST(VdCountTest, TheListsCountIsNotCut) {
  constexpr std::uint32_t kLdList = 0x03010000;
  const struct {
    std::uint32_t listed;
    std::uint16_t count;
  } cases[] = {{0, 0}, {2, 2}, {255, 255}, {256, 256}, {300, 256}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listed);
    datatest::ScriptedController scripted;
    scripted.provider.scripts[kLdList] = [&c](const datatest::ScriptedProvider::Request&, std::uint8_t* data,
                                              std::uint32_t size) {
      if (size >= 4) std::memcpy(data, &c.listed, 4);
      return 0;
    };
    RmDataQdx data(&scripted.controller);
    std::uint16_t count = 0xEEEE;
    ASSERT_EQ(data.getVdCount(&count), 0);
    EXPECT_EQ(count, c.count);
  }
}

// A record's layout (the controller information's extended-array flags)
// decides how big it is and how it is taken apart: when the controller
// information cannot be read, a new record is not built and a foreign one
// is not read, each with that read's status, and no record is asked for
// in a guessed layout.
TEST(ConfigLayoutTest, RecordsThatRestOnTheLayoutFailWithTheControllerRead) {
  constexpr std::uint32_t kCtrlInfo = 0x01010000;
  datatest::ScriptedController scripted;
  scripted.provider.scripts[kCtrlInfo] = [](const datatest::ScriptedProvider::Request&, std::uint8_t*, std::uint32_t) {
    return 3;
  };
  RmDataQdx data(&scripted.controller);
  // The configuration records' requests (0x04......).
  const auto recordsAsked = [&scripted]() {
    int asked = 0;
    for (const auto& r : scripted.provider.requests) asked += (r.opcode >> 24) == 0x04 ? 1 : 0;
    return asked;
  };

  RmCfg* foreign = nullptr;
  EXPECT_EQ(data.readForeignConfig(&foreign, 0, 0), 3);
  EXPECT_EQ(foreign, nullptr);
  EXPECT_EQ(recordsAsked(), 0);

  UnCfgdVdOnFreshPd fresh(&scripted.controller, 0, 0, 0, 0, 0, 0);
  ArrayList<PhysicalDevice*> drives(4);
  UnCfgdVdOnFreshPd::DriveLists lists(4);
  lists.add(&drives);
  *fresh.getArrays() = &lists;
  QdxConfig* record = nullptr;
  EXPECT_EQ(data.buildFreshDrivesConfig(&fresh, &record), 3);
  EXPECT_EQ(record, nullptr);
  *fresh.getArrays() = nullptr;
  EXPECT_EQ(recordsAsked(), 0);

  DiskGroup group(nullptr, &scripted.controller);
  ArrayHmg array(nullptr, &scripted.controller);
  ASSERT_EQ(group.addArray(&array), 0);
  UnCfgdVdOnFreeSpOnPd onFreeSpace(&scripted.controller, 0, 0, 0, 0, 0, &group, 0);
  EXPECT_EQ(data.buildFreeSpaceConfig(&onFreeSpace, &record), 3);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(recordsAsked(), 0);

  // The direct creation from named drives reads the configuration's header
  // in that layout first.
  ArrayList<EnclSlotId*> named(4);
  QdxAddVdRequest request;
  request.size = 1000000;
  request.drives = &named;
  QdxData* cache = QdxData::getInstance(&scripted.controller);
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->addVdOnDriveList(&request), 3);
  EXPECT_EQ(request.newId, nullptr);
  EXPECT_EQ(recordsAsked(), 0);
}

class ConfigDataTest : public RaidModelTest {
 protected:
  QdxData* cache() { return QdxData::getInstance(mgmt()); }
};

TEST_F(ConfigDataTest, ListsAndConfigurationAreReadOnceUntilForgotten) {
  RaidManager* rm = manager(mgmt());
  ASSERT_NE(rm, nullptr);
  journalOn();
  QdxConfig* config = nullptr;
  ASSERT_EQ(cache()->readConfig(&config, 0), 0);
  EXPECT_EQ(config->ldCount, 2);
  ASSERT_EQ(cache()->readConfig(&config, 0), 0);
  auto reads = dcmds(0x04010000);
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0]["length"], 872);
  EXPECT_EQ(reads[1]["length"], 32 + 2 * 288 + 2 * 256 + 40);
  QdxPdList* list = nullptr;
  ASSERT_EQ(cache()->readPdList(&list), 0);
  EXPECT_EQ(cache()->pdListCount(list), 13u);  // twelve drives and the enclosure
  EXPECT_EQ(cache()->findDeviceIdBySlot(252, 4), 12);
  EXPECT_EQ(cache()->findDeviceIdBySlot(252, 40), -1);
  EXPECT_EQ(cache()->findArrayOfDrive(252, 4), 1);
  EXPECT_EQ(cache()->getFoundArrayIndex(), 1);
  EXPECT_EQ(cache()->isTargetIdInConfig(1), 1);
  EXPECT_EQ(cache()->isTargetIdInConfig(2), 0);
  std::uint8_t free = 0;
  EXPECT_EQ(cache()->findFreeTargetId(&free), 0);
  EXPECT_EQ(free, 2);
  cache()->clearCache();
  ASSERT_EQ(cache()->readConfig(&config, 0), 0);
  EXPECT_EQ(dcmds(0x04010000).size(), 4u);
}

// A refresh of the configuration that fails, at its first read or its
// second, answers the read's status and keeps the record read before.
TEST_F(ConfigDataTest, ARefreshThatFailsKeepsTheRecordReadBefore) {
  for (int after : {0, 1}) {
    SCOPED_TRACE(after);
    cache()->clearCache();
    QdxConfig* config = nullptr;
    ASSERT_EQ(cache()->readConfig(&config, 0), 0);
    ASSERT_NE(config, nullptr);
    hook({{"opcode", "0x04010000"}, {"controller", kMgmtSimIndex}, {"status", 3}, {"after", after}, {"count", 1}});
    QdxConfig* refreshed = nullptr;
    EXPECT_EQ(cache()->readConfig(&refreshed, 1), 3);
    EXPECT_EQ(refreshed, nullptr);
    QdxConfig* kept = nullptr;
    ASSERT_EQ(cache()->readConfig(&kept, 0), 0);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->ldCount, 2);
    EXPECT_EQ(cache()->configView().vdCount(), 2);
  }
}

// A new virtual drive's target id rests on every read that tells whether an
// id is taken: when one fails, both searches answer its status, whichever
// id they had come to, rather than taking the id or passing it over. The
// controller here has two nodes, exposes its drives to the host and takes
// snapshots, so that each list is asked for; ids 0 and 1 are configured.
TEST_F(ConfigDataTest, AFreeTargetIdRestsOnEveryReadOfItsUse) {
  patch({{"opcode", "0x01010000"}, {"controller", kMgmtSimIndex}, {"offset", 1496}, {"hex", "02"}});
  patch({{"opcode", "0x01010000"}, {"controller", kMgmtSimIndex}, {"offset", 1507}, {"hex", "40"}, {"mask", "40"}});
  // Every target-id list names one id (0): each is read in two steps.
  patch({{"opcode", "0x03010100"}, {"controller", kMgmtSimIndex}, {"offset", 0}, {"hex", "1000000001000000"}});
  ASSERT_NE(manager(mgmt()), nullptr);
  auto* data = dynamic_cast<RmDataQdx*>(manager(mgmt())->getData());
  ASSERT_NE(data, nullptr);
  enum Search { kCache, kManager };
  struct Case {
    const char* what;
    Search search;
    const char* opcode;  // nullptr: nothing fails
    int after;           // earlier requests of that opcode in the search
  } cases[] = {
      {"cache, nothing fails", kCache, nullptr, 0},
      {"cache, configuration", kCache, "0x04010000", 0},
      {"cache, size of the peer's list", kCache, "0x03010100", 0},
      {"cache, the peer's list", kCache, "0x03010100", 1},
      {"cache, size of the exposed list", kCache, "0x03010100", 2},
      {"cache, the exposed list", kCache, "0x03010100", 3},
      // The controller's properties (whether it takes snapshots) are read
      // once; first here.
      {"manager, the controller's properties", kManager, "0x01020100", 0},
      {"manager, nothing fails", kManager, nullptr, 0},
      {"manager, configuration", kManager, "0x04010000", 0},
      {"manager, size of the peer's list", kManager, "0x03010100", 0},
      {"manager, the peer's list", kManager, "0x03010100", 1},
      {"manager, size of the reserved list", kManager, "0x03010100", 2},
      {"manager, the reserved list", kManager, "0x03010100", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cache()->clearCache();
    if (c.opcode != nullptr)
      hook({{"opcode", c.opcode}, {"controller", kMgmtSimIndex}, {"status", 12}, {"after", c.after}, {"count", 1}});
    std::uint8_t free = 77;
    const int status = c.search == kCache ? cache()->findFreeTargetId(&free) : data->findFreeTargetId(&free);
    if (c.opcode == nullptr) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(free, 2);
    } else {
      EXPECT_EQ(status, 12);
      EXPECT_EQ(free, 77);
    }
  }
}

// A drive whose state cannot be read keeps its place among the unconfigured
// drives (every user of that list reads the drive again) and is then left
// out of the JBOD drives, so that it shows once; read, the JBOD drive
// (device 19) is a JBOD drive only.
TEST_F(ConfigDataTest, ADriveWhoseStateCannotBeReadShowsOnce) {
  nlohmann::json fixture = defaultFixture();
  fixture["controllers"][kMgmtSimIndex]["drives"][11]["state"] = "JBOD";
  resetTo(fixture.dump());
  discover();
  ASSERT_NE(manager(mgmt()), nullptr);
  auto* data = dynamic_cast<RmDataQdx*>(manager(mgmt())->getData());
  ASSERT_NE(data, nullptr);
  // The device each element was made for: a record whose read failed
  // answers that failure for the element's life.
  auto idsOf = [](ArrayList<PhysicalDevice*>* list) {
    std::vector<int> ids;
    for (std::uint16_t i = 0; i < list->getCount(); ++i) {
      const auto* made = dynamic_cast<const PdIdQdx*>(list->get(i)->getId());
      EXPECT_NE(made, nullptr);
      ids.push_back(made != nullptr ? made->getDeviceId() : -1);
    }
    return ids;
  };
  struct Case {
    const char* what;
    bool recordsFail;
    std::vector<int> unconfigured, jbod;
  } cases[] = {
      {"records cannot be read", true, {10, 11, 15, 16, 17, 18, 19}, {}},
      {"records read", false, {10, 11, 15, 16, 17, 18}, {19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(data->refresh(), 0);
    if (c.recordsFail) hook({{"opcode", "0x02020000"}, {"status", 12}, {"controller", kMgmtSimIndex}});
    ArrayList<PhysicalDevice*>* unconfigured = nullptr;
    ArrayList<PhysicalDevice*>* jbod = nullptr;
    ASSERT_EQ(data->getUnconfiguredPdList(&unconfigured), 0);
    ASSERT_EQ(data->getJbodPdList(&jbod), 0);
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
    EXPECT_EQ(idsOf(unconfigured), c.unconfigured);
    EXPECT_EQ(idsOf(jbod), c.jbod);
    delete unconfigured;
    delete jbod;
  }

  // A look-up whose walk stops at a record that cannot be read answers the
  // element made for the device rather than making a second one.
  ASSERT_EQ(data->refresh(), 0);
  PhysicalDevice* made = data->findCachedPdMadeFor(10);
  ASSERT_NE(made, nullptr);
  hook({{"opcode", "0x02020000"}, {"status", 12}, {"controller", kMgmtSimIndex}, {"count", 1}});
  EXPECT_EQ(data->findPdByDeviceId(10), made);
  EXPECT_EQ(data->findPdByDeviceId(10), made);
  // So does a look-up by slot whose drive's record cannot be read (device
  // 8 is in slot 0).
  ASSERT_EQ(data->refresh(), 0);
  made = data->findCachedPdMadeFor(8);
  ASSERT_NE(made, nullptr);
  hook({{"opcode", "0x02020000"}, {"status", 3}, {"controller", kMgmtSimIndex}, {"count", 1}});
  EnclSlotId first(252, 0);
  PhysicalDevice* found = nullptr;
  EXPECT_EQ(data->findPdBySlot(&first, &found), 0);
  EXPECT_EQ(found, made);
  found = nullptr;
  EXPECT_EQ(data->findPdBySlot(&first, &found), 0);
  EXPECT_EQ(found, made);
}

// Device ids of the drive-record reads the journal holds, in order.
std::vector<int> recordReads(const std::vector<nlohmann::json>& reads) {
  std::vector<int> ids;
  for (const nlohmann::json& r : reads) {
    const std::string mbox = r["mbox"].get<std::string>();
    ids.push_back(std::stoi(mbox.substr(0, 2), nullptr, 16) + 256 * std::stoi(mbox.substr(2, 2), nullptr, 16));
  }
  return ids;
}

// A look-up by device id reads each drive's record once, in list order: a
// drive late in the list has those before it read first, drives read
// before answer without a request, and a record that cannot be read ends
// the look-up, then and later: it is not asked for again. After a refresh
// the new drives are read afresh.
TEST_F(ConfigDataTest, DriveLookUpsReadEachRecordOnceInListOrder) {
  auto* data = dynamic_cast<RmDataQdx*>(manager(mgmt())->getData());
  ASSERT_NE(data, nullptr);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_EQ(data->refresh(), 0);
    QdxPdList* list = nullptr;
    ASSERT_EQ(cache()->readPdList(&list), 0);
    std::vector<int> order;
    for (std::uint32_t i = 0; i < cache()->pdListCount(list); ++i) order.push_back(list->addr[i].deviceId);
    ASSERT_EQ(order.size(), 13u);
    journalOn();
    auto idOf = [](PhysicalDevice* d) {
      std::uint16_t id = 0xFFFF;
      EXPECT_EQ(d->getDeviceId(&id), 0);
      return static_cast<int>(id);
    };
    PhysicalDevice* sixth = data->findCachedPd(static_cast<std::uint16_t>(order[5]));
    ASSERT_NE(sixth, nullptr);
    EXPECT_EQ(idOf(sixth), order[5]);
    EXPECT_EQ(recordReads(dcmds(0x02020000)), std::vector<int>(order.begin(), order.begin() + 6));
    PhysicalDevice* second = data->findCachedPd(static_cast<std::uint16_t>(order[1]));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(idOf(second), order[1]);
    EXPECT_EQ(data->findCachedPd(static_cast<std::uint16_t>(order[5])), sixth);
    EXPECT_EQ(dcmds(0x02020000).size(), 6u);

    hook({{"opcode", "0x02020000"}, {"status", 12}, {"controller", kMgmtSimIndex}, {"count", 1}});
    EXPECT_EQ(data->findCachedPd(static_cast<std::uint16_t>(order[9])), nullptr);
    EXPECT_EQ(data->findCachedPd(static_cast<std::uint16_t>(order[3])), data->findCachedPd(static_cast<std::uint16_t>(order[3])));
    EXPECT_EQ(data->findCachedPd(static_cast<std::uint16_t>(order[9])), nullptr);
    EXPECT_EQ(data->findCachedPd(0x7777), nullptr);
    EXPECT_EQ(recordReads(dcmds(0x02020000)), std::vector<int>(order.begin(), order.begin() + 7));
  }
}

// Once every drive was read, look-ups in any order answer each drive from
// the kept ids without a request, also after a look-up of an id no drive has
// added a drive at the list's end; a refresh forgets them all.
TEST_F(ConfigDataTest, KeptDriveIdsAnswerInAnyOrderWhileTheListGrows) {
  auto* data = dynamic_cast<RmDataQdx*>(manager(mgmt())->getData());
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->refresh(), 0);
  QdxPdList* list = nullptr;
  ASSERT_EQ(cache()->readPdList(&list), 0);
  std::vector<std::uint16_t> order;
  for (std::uint32_t i = 0; i < cache()->pdListCount(list); ++i) order.push_back(list->addr[i].deviceId);
  ASSERT_EQ(order.size(), 13u);
  journalOn();
  std::vector<PhysicalDevice*> drives(order.size(), nullptr);
  drives.back() = data->findCachedPd(order.back());
  ASSERT_NE(drives.back(), nullptr);
  for (std::size_t i = order.size(); i-- > 0;) {
    PhysicalDevice* drive = data->findCachedPd(order[i]);
    ASSERT_NE(drive, nullptr) << i;
    std::uint16_t id = 0;
    EXPECT_EQ(drive->getDeviceId(&id), 0);
    EXPECT_EQ(id, order[i]) << i;
    drives[i] = drive;
  }
  EXPECT_EQ(dcmds(0x02020000).size(), order.size());
  PhysicalDevice* added = data->findPdByDeviceId(0x7777);
  ASSERT_NE(added, nullptr);
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(data->findCachedPd(order[i]), drives[i]) << i;
  EXPECT_EQ(dcmds(0x02020000).size(), order.size());
  ASSERT_EQ(data->refresh(), 0);
  PhysicalDevice* fresh = data->findCachedPd(order[0]);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(dcmds(0x02020000).size(), order.size() + 1);
}

// The walks of the drive cache that stand for the whole drive list (the
// safe-mode judgement, the foreign drives outside the foreign arrays, the
// members of a virtual drive) read the list when the cache holds only
// drives looked up one by one, and answer the list read's status when it
// failed: kept from the refresh, it is not sent again, unless another
// reader has got the list since. Drive 15 is unusable and in no array, so
// the controller needs attention; VD 0's members are 8 and 9, of which only
// 8 is looked up.
TEST_F(ConfigDataTest, WalksOfADriveCacheThatIsNotTheWholeListSaySo) {
  nlohmann::json fixture = defaultFixture();
  fixture["controllers"][kMgmtSimIndex]["drives"][7]["state"] = "UBad";
  resetTo(fixture.dump());
  discover();
  struct Case {
    const char* what;
    bool listFails;
    bool refreshFirst;
    bool otherReader;  // the unconfigured drives' list read after the refresh
    int status;        // of each walk
    std::size_t listReadsByTheWalks;
  } cases[] = {
      {"whole list read at the refresh", false, true, false, 0, 0},
      {"list not read yet, one drive looked up", false, false, false, 0, 2},
      {"list failed at the refresh", true, true, false, 3, 0},
      {"list failed at the first walk", true, false, false, 3, 1},
      {"list failed at the refresh, read by another since", true, true, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
    release();
    discover();
    ASSERT_NE(manager(mgmt()), nullptr);
    auto* data = dynamic_cast<RmDataQdx*>(manager(mgmt())->getData());
    ASSERT_NE(data, nullptr);
    if (c.listFails) hook({{"opcode", "0x02010000"}, {"controller", kMgmtSimIndex}, {"status", 3}});
    if (c.refreshFirst) {
      EXPECT_EQ(data->refresh(), c.listFails ? 3 : 0);
    }
    if (c.otherReader) {
      ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
      ArrayList<PhysicalDevice*>* unconfigured = nullptr;
      ASSERT_EQ(data->getUnconfiguredPdList(&unconfigured), 0);
      delete unconfigured;
    }
    PhysicalDevice* looked = data->findPdByDeviceId(8);
    ASSERT_NE(looked, nullptr);
    journalOn();
    std::uint8_t code = 77;
    EXPECT_EQ(data->readSafeModeCode(&code), c.status);
    EXPECT_EQ(code, c.status == 0 ? 1 : 0);
    // Answered by the failure kept, not by a list read again.
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
    ArrayList<PhysicalDevice*> members(4);
    EXPECT_EQ(data->getPdsOfVd(&members, 0), c.status);
    if (c.status == 0) {
      ASSERT_EQ(members.getCount(), 2);
      EXPECT_EQ(members.get(0), looked);
      std::uint16_t id = 0;
      EXPECT_EQ(members.get(1)->getDeviceId(&id), 0);
      EXPECT_EQ(id, 9);
    }
    ArrayList<PhysicalDevice*> conflicts(4);
    ForeignPdScanUnread unread;
    EXPECT_EQ(data->scanForeignPds(&conflicts, &unread), c.status);
    EXPECT_EQ(conflicts.getCount(), 0);
    // A list that cannot be read is named as the list, not as a drive.
    EXPECT_FALSE(unread.configuration);
    EXPECT_TRUE(unread.drives.empty());
    EXPECT_EQ(dcmds(0x02010000).size(), c.listReadsByTheWalks);
  }
}

TEST_F(ConfigDataTest, VirtualDriveDataFromTheConfigurationEntry) {
  RaidManager* rm = manager(mgmt());
  ASSERT_EQ(rm->refresh(), 0);
  ArrayList<VirtualDisk*>* vds = nullptr;
  ASSERT_EQ(rm->getVirtualDisks(&vds), 0);
  VirtualDisk* os = vds->get(0);
  std::uint8_t value = 0;
  EXPECT_EQ(os->getState(&value), 0);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(os->getDrivesPerSpan(&value), 0);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(os->getSpanDepth(&value), 0);
  EXPECT_EQ(value, 1);
  std::uint64_t size = 0;
  std::uint64_t spanBlocks = 0;
  ASSERT_EQ(os->getSize(&size), 0);
  ASSERT_EQ(os->getSpanNumBlocks(&spanBlocks, 0), 0);
  EXPECT_EQ(size, spanBlocks);  // RAID 1 over two drives
  std::uint64_t data = 0;
  std::uint64_t redundancy = 0;
  EXPECT_EQ(os->getSizeRange(&data, &redundancy), 0);
  EXPECT_EQ(data, spanBlocks);
  EXPECT_EQ(redundancy, spanBlocks);
  std::uint16_t sector = 0;
  EXPECT_EQ(os->getSectorSize(&sector), 0);
  EXPECT_EQ(sector, 512);
  std::uint32_t severity = 9;
  std::uint32_t reason = 0;
  EXPECT_EQ(os->getHealthStatus(&severity, &reason), 0);
  EXPECT_EQ(severity, 0u);
  std::uint8_t foreign = 9;
  EXPECT_EQ(os->hasForeignDrive(&foreign), 0);
  EXPECT_EQ(foreign, 0);
  EXPECT_EQ(os->onConfigurationChanged(), 0);
  std::string date;
  std::string time;
  EXPECT_EQ(os->formatInfoTime(&date, &time), 0);
  EXPECT_EQ(date.size(), 10u);
  EXPECT_EQ(time.size(), 11u);
  ArrayList<PhysicalDevice*> members(32);
  EXPECT_EQ(rm->getPdsOfVd(&members, 1), 0);
  EXPECT_EQ(members.getCount(), 3);
}

TEST_F(ConfigDataTest, ASpareMarkedDedicatedWithoutArraysIsStillListed) {
  // The one spare entry follows two arrays and two virtual drives: type
  // byte at 1124 (dedicated), array count at 1127 (none).
  patch({{"opcode", "0x04010000"}, {"controller", kMgmtSimIndex}, {"offset", 1124}, {"hex", "01"}});
  RaidManager* rm = manager(mgmt());
  ASSERT_EQ(rm->refresh(), 0);
  ArrayList<Spare*>* spares = nullptr;
  ASSERT_EQ(rm->getSpares(&spares), 0);
  ASSERT_EQ(spares->getCount(), 1);
  ArrayList<Array*>* arrays = nullptr;
  EXPECT_EQ(spares->get(0)->getArrays(&arrays), -1);
  EXPECT_EQ(spares->get(0)->toString(), "Hotspare Information: \nType: Global\n\n");
}

// A drive group's capacity rests on its first virtual drive's RAID level:
// when that drive's information cannot be read the capacity is its read's
// status, never a count, and the topology shows the sizes unread. The group
// is one array of drives 252:0 and 252:1 (1000000 blocks each) and a virtual
// drive known by its target id alone (VD 0, RAID 1), whose record is read
// when asked. Made without its configuration entry it has no spans to lay
// out, so its free space cannot be worked out even when it is read (-1):
// that is no free space either, and is unread.
TEST_F(ConfigDataTest, GroupSizesOfAVirtualDriveThatCannotBeReadAreNoCounts) {
  const struct {
    const char* name;
    int failing;            // status of the virtual drive's information read
    int capacityStatus;
    std::uint64_t capacity;  // 7: left as it was
    int freeStatus;
    int topologyStatus;
    const char* sizeText;   // the group and array rows' size
  } cases[] = {
      {"the virtual drive read", 0, 0, 1000000, -1, -1, "488.281 MB"},
      {"the virtual drive unreadable", 3, 3, 7, 3, 3, report::kUnread},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RaidManager::releaseAll();
    RaidManager* rm = manager(mgmt());
    ASSERT_NE(rm, nullptr);
    auto* data = dynamic_cast<RmDataQdx*>(rm->getData());
    ASSERT_NE(data, nullptr);
    std::unique_ptr<PhysicalDevice> first(data->createPdElement(new PdIdQdx(0, 0, 8, 252)));
    std::unique_ptr<PhysicalDevice> second(data->createPdElement(new PdIdQdx(0, 1, 9, 252)));
    std::unique_ptr<RaidElement> vd(RaidElementFactory::getInstance()->create(
        kElementVirtualDrive, new VdDataQdx(mgmt(), new VdIdQdx(0, VdIdQdx::kUnresolvedSequence)), mgmt()));
    QdxArray record{};
    record.size = 1000000;
    record.numDrives = 2;
    auto* arrayData = new ArrayDataQdx(mgmt(), new ArrayIdQdx(0));
    arrayData->setStandardRecord(&record);
    std::unique_ptr<RaidElement> arrayElement(RaidElementFactory::getInstance()->create(kElementArray, arrayData, mgmt()));
    ASSERT_TRUE(first && second && vd && arrayElement);
    auto* array = static_cast<Array*>(arrayElement.get());
    ASSERT_EQ(array->addPhysicalDevice(first.get()), 0);
    ASSERT_EQ(array->addPhysicalDevice(second.get()), 0);
    ASSERT_EQ(array->addVirtualDisk(static_cast<VirtualDisk*>(vd.get())), 0);
    DiskGroup group(nullptr, mgmt());
    ASSERT_EQ(group.addArray(array), 0);
    if (c.failing != 0) hook({{"opcode", "0x03020000"}, {"controller", kMgmtSimIndex}, {"status", c.failing}});

    std::uint64_t blocks = 7;
    EXPECT_EQ(group.getArrayCapacity(0, &blocks), c.capacityStatus);
    EXPECT_EQ(blocks, c.capacity);
    blocks = 7;
    EXPECT_EQ(group.getCapacity(&blocks), c.capacityStatus);
    EXPECT_EQ(blocks, c.capacity);
    blocks = 7;
    EXPECT_EQ(group.getArrayFreeCapacity(0, &blocks), c.freeStatus);
    EXPECT_EQ(blocks, 7u);
    EXPECT_EQ(group.getFreeCapacity(&blocks), c.freeStatus);
    EXPECT_EQ(blocks, 7u);
    // The array's own size needs no virtual drive.
    EXPECT_EQ(group.getSmallestArraySize(&blocks), 0);
    EXPECT_EQ(blocks, 1000000u);

    json::Array rows;
    EXPECT_EQ(group.showTopology(rows, 0, 0, 0), c.topologyStatus);
    ASSERT_GE(rows.size(), 2);
    for (int r = 0; r < 2; ++r) {
      const auto& row = static_cast<const json::Object&>(rows[static_cast<std::size_t>(r)]);
      EXPECT_EQ(report::memberText(row, "Size"), c.sizeText) << r;
      EXPECT_EQ(report::memberText(row, "FSpace"), report::kUnread) << r;
    }
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  }
}

TEST_F(ConfigDataTest, SpaceMapGuardsItsDivisions) {
  // "data" claims one drive per span: RAID 5 then has no data drive.
  patch({{"opcode", "0x04010000"}, {"controller", kMgmtSimIndex}, {"offset", 900}, {"hex", "01"}});
  RaidManager* rm = manager(mgmt());
  ASSERT_EQ(rm->refresh(), 0);
  Array* array = nullptr;
  ASSERT_EQ(rm->getPdByDeviceId(12)->getArray(&array), 0);
  ASSERT_NE(array, nullptr);
  ArrayList<ArraySpaceInfo*>* map = nullptr;
  EXPECT_EQ(array->getSpaceMap(&map), -1);
  EXPECT_EQ(map, nullptr);
  DiskGroup* group = nullptr;
  ASSERT_EQ(array->getDiskGroup(&group), 0);
  // The free space of an array whose map cannot be worked out is no answer.
  std::uint64_t freeBlocks = 7;
  EXPECT_EQ(group->getFreeCapacity(&freeBlocks), -1);
  EXPECT_EQ(freeBlocks, 7u);
  ArrayList<ArraySpaceInfo*>* free = nullptr;
  EXPECT_EQ(array->getFreeSegments(&free), -1);
}

}  // namespace
