// Controller management and discovery: detect-method chains, the factory,
// and the RAID back end against simulated controllers through the real
// library.
#include <memory>

#include <gtest/gtest.h>

#include "model/discovery/AbControllerMgmt.h"
#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"
#include "hwsim/Json.h"
#include "model/provider/AmbrisolDp.h"
#include "model/controller/ControllerClasses.h"
#include "model/discovery/ControllerDetectMethodList.h"
#include "model/discovery/ControllerFactory.h"
#include "model/controller/ControllerId.h"
#include "model/discovery/ControllerMgmt.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/testsupport/ModelTestSupport.h"
#include "model/provider/LibraryRecords.h"

namespace {

unsigned short notMine(CddpData*) { return 255; }
unsigned short seven(CddpData*) { return 7; }
unsigned short twelve(CddpData*) { return 12; }

TEST(DetectMethodListTest, FirstAnswerOtherThan255WinsAndTheListHoldsThirtyTwo) {
  auto* type = static_cast<ControllerDetectMethod*>(nullptr);
  ControllerDetectMethodList list;
  CddpData data(0x14, 0x9461, 0x1E27, 0x1E27);
  EXPECT_EQ(list.detect(&data), 255);
  list.add(makeFunctor(type, &notMine));
  EXPECT_EQ(list.detect(&data), 255);
  list.add(makeFunctor(type, &seven));
  list.add(makeFunctor(type, &twelve));
  EXPECT_EQ(list.detect(&data), 7);
  for (int i = 3; i < 32; ++i) list.add(makeFunctor(type, &notMine));
  EXPECT_EQ(list.getCount(), 32);
  list.add(makeFunctor(type, &twelve));
  EXPECT_EQ(list.getCount(), 32);
}

TEST(ControllerFactoryTest, EmptySlotsBuildNothing) {
  ControllerMgmt::getInstance();   // registers the controller classes
  ControllerFactory* factory = ControllerFactory::getInstance();
  AbCtrlId id(0, ControllerId::kUnnumbered);
  EXPECT_EQ(factory->create(3, &id), nullptr);
  EXPECT_EQ(factory->create(40, &id), nullptr);
  std::unique_ptr<Controller> raid(factory->create(7, &id));
  ASSERT_NE(raid, nullptr);
  EXPECT_EQ(raid->getType(), 7);
}

TEST(ControllerClassRegistrationTest, DetectionChainsChooseTheConcreteClasses) {
  ControllerMgmt::getInstance();
  CddpData any(0, 0, 0, 0);
  // Controller's list holds QovController::detect, whose list holds
  // VorUriHwrController::detect; AbItController's list holds
  // ITSasHwrController::detect.
  EXPECT_EQ(Controller::detect(&any), 7);
  EXPECT_EQ(QovController::detect(&any), 7);
  EXPECT_EQ(VorUriHwrController::detect(&any), 7);
  EXPECT_EQ(AbItController::detect(&any), 15);
  ArrayList<CtVendorDeviceId*>* devices = ControllerMgmt::getVendorDeviceIds();
  ASSERT_NE(devices, nullptr);
  EXPECT_EQ(devices->getCount(), 17);
}

TEST(ControllerMgmtTest, BackEndsAreChosenByIdType) {
  EXPECT_EQ(ControllerMgmt::getBackEndForIdType(kIdTypeRaidLibrary), AbControllerMgmt::getInstance());
  EXPECT_EQ(ControllerMgmt::getBackEndForIdType(kIdTypeSecondKind), AbControllerMgmt::getInstance());
  EXPECT_EQ(AbControllerMgmt::getInstance(255), AbControllerMgmt::getInstance(0));
  testing::internal::CaptureStdout();
  EXPECT_EQ(AbControllerMgmt::getInstance(1), nullptr);
  EXPECT_EQ(AbControllerMgmt::getInstance(2), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error getting AbControllerMgmt instance\n");
  EXPECT_EQ(ControllerMgmt::getInstance()->createControllers(nullptr), nullptr);
  ArrayList<ControllerId*> none(0);
  EXPECT_EQ(ControllerMgmt::getInstance()->createControllers(&none), nullptr);
}

// Discovery through the real library.
class DiscoveryTest : public modeltest::RaidPathTest {
 protected:
  void SetUp() override {
    modeltest::RaidPathTest::SetUp();
    mgmt_ = ControllerMgmt::getInstance();
    // A test that listed nothing dropped the RAID back end; the others
    // start with it registered.
    if (ControllerMgmt::getBackEndCount() == 0) ControllerMgmt::addBackEnd(AbControllerMgmt::getInstance());
    ASSERT_EQ(ControllerMgmt::getBackEndCount(), 1);
  }
  void TearDown() override {
    release();
    modeltest::RaidPathTest::TearDown();
  }
  void discover() {
    ids_ = mgmt_->getControllerIds(0);
    if (ids_ != nullptr) controllers_ = mgmt_->createControllers(ids_);
  }
  void release() {
    if (controllers_ != nullptr) {
      for (std::uint16_t i = 0; i < controllers_->getCount(); ++i) controllers_->get(i)->release();
      delete controllers_;
      controllers_ = nullptr;
    }
    if (ids_ != nullptr) {
      for (std::uint16_t i = 0; i < ids_->getCount(); ++i) delete ids_->get(i);
      delete ids_;
      ids_ = nullptr;
    }
  }
  // SYSTEM/0 through the provider; its status.
  static int initialiseLibrary() {
    AB_CTRL_LIST_S list{};
    AB_LIB_CMD_PARAM_S record = initLibRecord(&list, sizeof list);
    return AmbrisolQdxDp::getInstance()->processCommand(&record);
  }
  std::uint32_t libId(std::uint16_t i) { return dynamic_cast<AbCtrlId*>(ids_->get(i))->getLibCtrlId(); }

  ControllerMgmt* mgmt_ = nullptr;
  ArrayList<ControllerId*>* ids_ = nullptr;
  ArrayList<Controller*>* controllers_ = nullptr;
};

TEST_F(DiscoveryTest, TheRaidBackEndListsAndBuildsTheLibrarysControllers) {
  testing::internal::CaptureStdout();
  discover();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_NE(ids_, nullptr);
  ASSERT_EQ(ids_->getCount(), 2);
  EXPECT_EQ(libId(0), kClassicLibId);
  EXPECT_EQ(libId(1), kMgmtLibId);
  for (std::uint16_t i = 0; i < 2; ++i) {
    EXPECT_EQ(ids_->get(i)->getIndex(), 255u);
    EXPECT_EQ(ids_->get(i)->getType(), kIdTypeRaidLibrary);
  }
  ASSERT_NE(controllers_, nullptr);
  ASSERT_EQ(controllers_->getCount(), 2);
  for (std::uint16_t i = 0; i < 2; ++i) {
    Controller* controller = controllers_->get(i);
    EXPECT_EQ(controller->getType(), 7);
    EXPECT_NE(dynamic_cast<VorUriHwrController*>(controller), nullptr);
    EXPECT_EQ(controller->getControllerId(), ids_->get(i));
  }

  // Each controller carries the library's provider: its information and
  // PCI location come from its own simulated controller.
  std::vector<std::uint8_t> info(2384, 0);
  DcmdQdxDpParams read(0x01010000, 0, 0, 0, info.data(), 0);
  ASSERT_EQ(controllers_->get(1)->execute(&read), 0);
  EXPECT_EQ(info[2] | info[3] << 8, 0x0014);   // the management-path controller

  const std::uint32_t buses[2] = {5, 3};
  for (std::uint16_t i = 0; i < 2; ++i) {
    std::uint8_t pci[112];
    std::memset(pci, 0xEE, sizeof pci);
    ASSERT_EQ(controllers_->get(i)->getPciInfo(pci), 0);
    std::uint32_t bus;
    std::memcpy(&bus, pci, 4);
    EXPECT_EQ(bus, buses[i]);
    EXPECT_EQ(pci[4], 0);
    EXPECT_EQ(pci[5], 0);
    for (int b = 6; b < 112; ++b) EXPECT_EQ(pci[b], 0) << b;
  }
}

TEST_F(DiscoveryTest, AControllerWhoseInformationFailsKeepsItsPlaceUnreadSilently) {
  // Dropping it would give its number to the controller after it; the
  // failed read is named by a command that reaches it, not at discovery.
  hook({{"opcode", "0x01010000"}, {"status", 3}, {"controller", kClassicSimIndex}, {"count", 1}});
  testing::internal::CaptureStdout();
  discover();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_NE(ids_, nullptr);
  EXPECT_EQ(ids_->getCount(), 2);
  ASSERT_NE(controllers_, nullptr);
  ASSERT_EQ(controllers_->getCount(), 2);
  for (std::uint16_t i = 0; i < 2; ++i) EXPECT_EQ(controllers_->get(i)->getControllerId(), ids_->get(i));
  EXPECT_EQ(ids_->get(0)->getReadStatus(), 3);
  EXPECT_EQ(ids_->get(1)->getReadStatus(), 0);
}

TEST_F(DiscoveryTest, AnIdTheLibraryDoesNotKnowIsAnInvalidController) {
  AbCtrlId unknown(42, ControllerId::kUnnumbered);
  testing::internal::CaptureStdout();
  EXPECT_EQ(mgmt_->createController(&unknown), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid controller\n");

  // The PCI location of such a controller: the whole library status, so
  // that it cannot be read as the firmware status 0x0A.
  VorUriHwrController controller(&unknown);
  std::uint8_t pci[112] = {};
  pci[0] = 0x77;
  testing::internal::CaptureStdout();
  EXPECT_EQ(controller.getPciInfo(pci), 0x800A);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid controller\n");
  EXPECT_EQ(pci[0], 0x77);
}

TEST_F(DiscoveryTest, WithoutControllersNoBackEndIsAskedTwice) {
  nlohmann::json fixture = defaultFixture();
  fixture["controllers"] = nlohmann::json::array();
  fixture.erase("adapters");
  resetTo(fixture.dump());
  // The library starts without controllers: its list answers status 0 and
  // count 0.
  EXPECT_EQ(reinitialiseLibrary(), 0);

  testing::internal::CaptureStdout();
  discover();
  EXPECT_EQ(ids_, nullptr);
  EXPECT_EQ(ControllerMgmt::getBackEndCount(), 0);
  EXPECT_EQ(mgmt_->getControllerIds(0), nullptr);
  // Registering the back ends brings the RAID and the IR/IT back ends back
  // for one more listing.
  ControllerMgmt::registerBackEnds();
  EXPECT_EQ(ControllerMgmt::getBackEndCount(), 2);
  EXPECT_EQ(mgmt_->getControllerIds(0), nullptr);
  EXPECT_EQ(ControllerMgmt::getBackEndCount(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // None is no failure.
  EXPECT_EQ(AbControllerExplorer::getInstance()->getListingStatus(), 0);
  EXPECT_EQ(ControllerMgmt::getListingFailure(), 0);
}

// A library that cannot list its controllers is a failure of the listing
// (the host's controllers are unknown), not a host without controllers;
// one whose drivers list no controller is none.
TEST_F(DiscoveryTest, ALibraryThatCannotListIsNotOneWithoutControllers) {
  // The library is initialised; the first row leaves it, each row
  // initialises it again through the provider, as the tool does.
  AB_LIB_CMD_PARAM_S exit{};
  exit.cmdType = AB_SYSTEM_CMD_TYPE;
  exit.cmd = AB_SYSTEM_EXIT_LIB;
  ASSERT_EQ(AmbrisolQdxDp::getInstance()->processCommand(&exit), 0);
  struct Row {
    const char* what;
    int init;
    int failure;
  } rows[] = {
      {"a state that cannot be loaded", 0x8023, 0x8023},
      {"driver nodes without adapters", 0x8002, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    if (ControllerMgmt::getBackEndCount() == 0) ControllerMgmt::addBackEnd(AbControllerMgmt::getInstance());
    EXPECT_EQ(ControllerMgmt::getListingFailure(), 0) << "a back end added again is asked again";
    if (r.init == 0x8023) {
      replaceStateText("{ not json");
    } else {
      nlohmann::json fixture = defaultFixture();
      nlohmann::json swr = fixture["controllers"][1];
      swr["path"] = {{"kind", "classic"}, {"family", 1}};
      swr["hostNo"] = 7;
      swr["pci"]["bus"] = 9;
      fixture["controllers"] = nlohmann::json::array({fixture["controllers"][1], swr});
      fixture["controllers"][0]["path"] = {{"kind", "classic"}, {"family", 0}};
      resetTo(fixture.dump());
      hook({{"ioctl", "0xC0104D05"}, {"errno", "ENODEV"}});
    }
    EXPECT_EQ(initialiseLibrary(), r.init);
    discover();
    EXPECT_EQ(ids_, nullptr);
    EXPECT_EQ(AbControllerExplorer::getInstance()->getListingStatus(), r.failure);
    EXPECT_EQ(ControllerMgmt::getListingFailure(), r.failure);
    EXPECT_EQ(ControllerMgmt::getBackEndCount(), 0);
  }
  // The case ends with the library initialised on the default system.
  resetTo(defaultFixture().dump());
  EXPECT_EQ(initialiseLibrary(), 0);
}

TEST_F(DiscoveryTest, AnIdOfTheAdapterLibrariesGoesToTheirBackEnd) {
  // An id the IT library does not list: its detector says so.
  AbItCtrlId adapter(0x05000009, 0, 0, 0, 1, ControllerId::kUnnumbered);
  adapter.setType(kIdTypeItLibrary);
  testing::internal::CaptureStdout();
  EXPECT_EQ(mgmt_->createController(&adapter), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid controller\n");
  // The adapter's PCI location is not read through the detector.
  AbItController controller(&adapter);
  std::uint8_t pci[112] = {};
  EXPECT_EQ(controller.getPciInfo(pci), 0);
}

}  // namespace
