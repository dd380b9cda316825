/*
 * Adds discovered controller objects to the RAID path fixture, which has to initialise the library
 * first. Discovery asks for the ids, creates the controllers from them and expects two; release
 * undoes this and can be repeated, since it nulls both pointers.
 */
#include "model/testsupport/RaidModelFixture.h"

#include "model/discovery/AbControllerMgmt.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "model/discovery/ControllerMgmt.h"
#include "model/manager/RaidManager.h"

namespace modeltest {

void RaidModelTest::SetUp() {
  RaidPathTest::SetUp();
  // Back ends outlast a single test, so the count keeps a later set-up from adding this one again.
  if (ControllerMgmt::getBackEndCount() == 0) ControllerMgmt::addBackEnd(AbControllerMgmt::getInstance());
  discover();
}

void RaidModelTest::TearDown() {
  release();
  RaidPathTest::TearDown();
}

void RaidModelTest::discover() {
  // Dropping the old objects first lets a test discover again; it also leaves controllers_ null,
  // so a null id list fails the assertion below.
  release();
  ControllerMgmt* mgmt = ControllerMgmt::getInstance();
  ids_ = mgmt->getControllerIds(0);
  if (ids_ != nullptr) controllers_ = mgmt->createControllers(ids_);
  ASSERT_NE(controllers_, nullptr);
  ASSERT_EQ(controllers_->getCount(), 2);
}

void RaidModelTest::release() {
  // Managers are obtained from a controller, so they go before the controllers do.
  RaidManager::releaseAll();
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

// The positions follow discovery order and match kMgmtLibId 1 and kClassicLibId 0.
Controller* RaidModelTest::mgmt() const { return controllers_->get(1); }
Controller* RaidModelTest::classic() const { return controllers_->get(0); }

RaidManager* RaidModelTest::manager(Controller* controller) const { return RaidManager::getInstance(controller); }

}  // namespace modeltest
