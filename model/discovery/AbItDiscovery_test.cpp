// The IR/IT back end against record-level stand-ins of the two libraries:
// which adapters are listed and in what order, the tolerance of the reset
// failure status, the detector's printed texts, the empty list. The
// providers are built once per process with the stand-ins in place; each
// case sets the answers the stand-ins give.
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"
#include "model/controller/ControllerClasses.h"
#include "model/controller/ControllerId.h"
#include "model/discovery/AbItControllerMgmt.h"
#include "model/discovery/ControllerMgmt.h"
#include "model/provider/AmbrisolItDp.h"
#include "model/testsupport/FakeAdapterLibraries.h"
#include "model/provider/LibraryRecords.h"

namespace {

FakeAdapterLibrary &gIr = fakeIrLibrary();
FakeAdapterLibrary &gIt = fakeItLibrary();

class AbItDiscovery : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    useFakeAdapterLibraries();
  }
  void SetUp() override {
    gIr = FakeAdapterLibrary{};
    gIt = FakeAdapterLibrary{};
    downloadCommandSeen = eraseCommandSeen = setOrGetCommandSeen = adapterCountCommandSeen = false;
  }
  // The explorer's list; the ids are the test's.
  std::vector<std::unique_ptr<AbItCtrlId>> explore(bool *isNull = nullptr) {
    ArrayList<ControllerId *> *ids = AbItControllerExplorer::getInstance()->explore(nullptr);
    if (isNull) *isNull = ids == nullptr;
    std::vector<std::unique_ptr<AbItCtrlId>> out;
    if (!ids) return out;
    for (uint16_t i = 0; i < ids->getCount(); ++i) out.emplace_back(dynamic_cast<AbItCtrlId *>(ids->get(i)));
    delete ids;
    return out;
  }
};

TEST_F(AbItDiscovery, ItAdaptersFirstThenIrAdaptersWithoutVolumeSupport) {
  gIr.ids = {0x04000000, 0x04000001, 0x04000002};
  gIr.maxVirtualDrives[0x04000000] = 3;  // volumes: not an adapter
  gIr.infoStatus[0x04000002] = 0x4022;   // information not readable: kept in its place, unread
  gIr.bus[0x04000001] = 7;
  gIt.ids = {0x05000000, 0x05000001};
  gIt.maxVirtualDrives[0x05000001] = 3;  // not consulted for the IT library
  gIt.bus[0x05000000] = 8;
  gIt.bus[0x05000001] = 9;
  auto ids = explore();
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_EQ(ids[0]->getLibCtrlId(), 0x05000000u);
  EXPECT_EQ(ids[0]->getType(), 15);
  EXPECT_EQ(ids[0]->getPciBus(), 8u);
  EXPECT_EQ(ids[0]->getAnswered(), 1u);
  EXPECT_EQ(ids[0]->getIndex(), ControllerId::kUnnumbered);
  EXPECT_EQ(ids[1]->getLibCtrlId(), 0x05000001u);
  EXPECT_EQ(ids[1]->getPciBus(), 9u);
  EXPECT_EQ(ids[2]->getLibCtrlId(), 0x04000001u);
  EXPECT_EQ(ids[2]->getType(), 16);
  EXPECT_EQ(ids[2]->getPciBus(), 7u);
  EXPECT_EQ(ids[3]->getLibCtrlId(), 0x04000002u);
  EXPECT_EQ(ids[3]->getType(), 16);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ids[i]->getReadStatus(), 0) << i;
  EXPECT_EQ(ids[3]->getReadStatus(), 0x4022);
  EXPECT_EQ(AmbrisolItDp::create(16)->getCtrlId(), 0x04000000u) << "the provider keeps the first listed id";
  EXPECT_EQ(AmbrisolItDp::create(15)->getCtrlId(), 0x05000000u);
}

TEST_F(AbItDiscovery, OnlyIrAdapters) {
  gIr.ids = {0x04000000};
  auto ids = explore();
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(ids[0]->getType(), 16);
}

TEST_F(AbItDiscovery, ResetFailureIsToleratedOnlyForTolerantCommands) {
  struct Row {
    bool *flag;
    uint32_t answered;
    uint32_t bus;
  } rows[] = {
      {nullptr, 0, 0},
      {&downloadCommandSeen, 1, 6},
      {&eraseCommandSeen, 1, 6},
      {&setOrGetCommandSeen, 1, 6},
      {&adapterCountCommandSeen, 1, 6},
  };
  for (const Row &r : rows) {
    SetUp();
    if (r.flag) *r.flag = true;
    gIr.ids = {0x04000000};
    gIr.maxVirtualDrives[0x04000000] = 2;  // not a candidate, still listed under 0x8135
    gIr.pciStatus[0x04000000] = 0x8135;
    gIr.bus[0x04000000] = 6;
    gIt.ids = {0x05000000};
    gIt.pciStatus[0x05000000] = 0x8135;
    gIt.bus[0x05000000] = 6;
    auto ids = explore();
    ASSERT_EQ(ids.size(), 2u);
    for (const auto &id : ids) {
      EXPECT_EQ(id->getAnswered(), r.answered);
      EXPECT_EQ(id->getPciBus(), r.bus);
    }
    // The detector: the reset failure gives a controller only when
    // tolerated, and prints nothing.
    gIt.infoStatus[0x05000000] = 0x8135;
    testing::internal::CaptureStdout();
    std::unique_ptr<CddpData> data(AbItCddp::getInstance()->detect(ids[0].get()));
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(data != nullptr, r.flag != nullptr);
    // Not tolerated, the adapter keeps its number, unread.
    EXPECT_EQ(ids[0]->getReadStatus(), r.flag != nullptr ? 0 : 0x8135);
  }
}

TEST_F(AbItDiscovery, OtherPciFailuresKeepTheAdapterUnreadAnUnknownIdIsSkipped) {
  // Only "no such controller" leaves an adapter out: one whose read fails
  // otherwise keeps its place, so that the adapters after it keep theirs.
  gIr.ids = {0x04000000};
  gIr.pciStatus[0x04000000] = 0x800E;
  gIt.ids = {0x05000000, 0x05000001};
  gIt.pciStatus[0x05000000] = 0x800A;
  gIt.pciStatus[0x05000001] = 0x8017;
  bool isNull = true;
  auto ids = explore(&isNull);
  EXPECT_FALSE(isNull);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0]->getLibCtrlId(), 0x05000001u);
  EXPECT_EQ(ids[0]->getReadStatus(), 0x8017);
  EXPECT_EQ(ids[1]->getLibCtrlId(), 0x04000000u);
  EXPECT_EQ(ids[1]->getReadStatus(), 0x800E);
  for (const auto &id : ids) EXPECT_EQ(id->getPciBus(), 0u);
  // Made into controllers without asking their library again.
  for (const auto &id : ids) {
    std::unique_ptr<Controller> made(AbItControllerMgmt::getInstance()->createController(id.get()));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getControllerId(), id.get());
  }
}

TEST_F(AbItDiscovery, AnEmptyListIsNotNull) {
  gIt.ids = {0x05000000};
  gIt.pciStatus[0x05000000] = 0x800A;
  bool isNull = true;
  auto ids = explore(&isNull);
  EXPECT_FALSE(isNull);
  EXPECT_TRUE(ids.empty());
}

TEST_F(AbItDiscovery, NoAdapterAnywhereGivesNull) {
  gIr.listStatus = 0x801A;  // a library that did not initialise
  bool isNull = false;
  auto ids = explore(&isNull);
  EXPECT_TRUE(isNull);
}

// A library that refuses its controller list leaves its adapters unknown,
// unless its initialisation found no adapter; the other library's adapters
// are still listed.
TEST_F(AbItDiscovery, ARefusedListIsAFailureUnlessTheLibraryFoundNoAdapter) {
  auto initialise = [](std::uint8_t type, int status) {
    FakeAdapterLibrary &lib = type == 16 ? gIr : gIt;
    lib.initStatus = status;
    AB_CTRL_LIST_S list{};
    AB_LIB_CMD_PARAM_S record = systemRecord(AB_SYSTEM_INIT_LIB, &list, sizeof list);
    EXPECT_EQ(AmbrisolItDp::create(type)->processCommand(&record), status);
    EXPECT_EQ(AmbrisolItDp::create(type)->getInitStatus(), status);
  };
  struct Row {
    int irInit, irList, itInit, itList;
    std::size_t adapters;  // of the IT library's one
    int status;
  } rows[] = {
      {0, 0, 0, 0, 1, 0},
      {0x8002, 0x801A, 0, 0, 1, 0},       // the IR library found no adapter
      {0x8023, 0x801A, 0, 0, 1, 0x8023},  // its drivers could not be asked
      {0, 0x8017, 0, 0, 1, 0x8017},       // initialised, and refuses its list
      {0, 0, 0x8002, 0x801A, 0, 0},
      {0, 0, 0x8023, 0x801A, 0, 0x8023},
      {0x8023, 0x801A, 0x8015, 0x801A, 0, 0x8023},  // the first failure
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(::testing::Message() << std::hex << r.irInit << " " << r.irList << " " << r.itInit << " "
                                      << r.itList);
    SetUp();
    initialise(16, r.irInit);
    initialise(15, r.itInit);
    gIr.listStatus = r.irList;
    gIt.listStatus = r.itList;
    gIt.ids = {0x05000000};
    auto ids = explore();
    EXPECT_EQ(ids.size(), r.adapters);
    EXPECT_EQ(AbItControllerExplorer::getInstance()->getListingStatus(), r.status);
  }
  // Later cases find libraries that initialised.
  initialise(16, 0);
  initialise(15, 0);
}

TEST_F(AbItDiscovery, DetectorTexts) {
  struct Row {
    int status;
    const char *printed;
    bool built;
    int readStatus;  // kept for the command that reaches the adapter
  } rows[] = {
      {0, "", true, 0},
      {0x800A, "Invalid controller\n", false, 0},
      {0x800E, "", false, 0x800E},
      {0x4022, "", false, 0x4022},
  };
  for (const Row &r : rows) {
    gIt.infoStatus[0x05000003] = r.status;
    AbItCtrlId id(0x05000003, 0, 0, 0, 1, ControllerId::kUnnumbered);
    id.setType(15);
    testing::internal::CaptureStdout();
    std::unique_ptr<CddpData> data(AbItCddp::getInstance()->detect(&id));
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), r.printed) << std::hex << r.status;
    EXPECT_EQ(data != nullptr, r.built);
    EXPECT_EQ(id.getReadStatus(), r.readStatus) << std::hex << r.status;
    if (data) {
      EXPECT_EQ(data->deviceId, 0x03);
    }
  }
  std::uint8_t record[8] = {};
  AbItCtrlId id(0x05000003, 0, 0, 0, 1, ControllerId::kUnnumbered);
  EXPECT_EQ(AbItCddp::getInstance()->readPciInfo(&id, record), 0);
}

TEST_F(AbItDiscovery, BackEndForTheAdapterIdTypes) {
  ControllerMgmt::getInstance();
  EXPECT_EQ(ControllerMgmt::getBackEndForIdType(15), AbItControllerMgmt::getInstance());
  EXPECT_EQ(ControllerMgmt::getBackEndForIdType(16), AbItControllerMgmt::getInstance());
  EXPECT_NE(ControllerMgmt::getBackEndForIdType(0), AbItControllerMgmt::getInstance());
  gIt.ids = {0x05000000};
  AbItCtrlId id(0x05000000, 8, 0, 0, 1, ControllerId::kUnnumbered);
  id.setType(15);
  std::unique_ptr<Controller> c(AbItControllerMgmt::getInstance()->createController(&id));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->getType(), 15);
}

}  // namespace

// The libraries enable each adapter's driver events at their start-up: an
// adapter one could not arm, or whose arming it cannot tell, is noted once
// with that status for the run to name; an armed one is not.
TEST_F(AbItDiscovery, AnAdapterItsLibraryCouldNotArmIsNotedOnce) {
  gIr.ids = {0x04000031, 0x04000032};
  gIr.armStatus[0x04000032] = 0x8017;
  gIt.ids = {0x05000031};
  gIt.armingAskStatus = 0x800B;
  (void)ControllerMgmt::takeArmingFailures();  // what earlier cases left
  auto ids = explore();
  EXPECT_EQ(ids.size(), 3u);
  const std::vector<ControllerMgmt::ArmingFailure> noted = ControllerMgmt::takeArmingFailures();
  ASSERT_EQ(noted.size(), 2u);
  EXPECT_EQ(noted[0].ctrlId, 0x04000032u);
  EXPECT_EQ(noted[0].status, 0x8017);
  EXPECT_EQ(noted[1].ctrlId, 0x05000031u);
  EXPECT_EQ(noted[1].status, 0x800B);
  ids = explore();
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_TRUE(ControllerMgmt::takeArmingFailures().empty()) << "each adapter is named once";
}
