// A simulated system discovered through the real path, with the RAID
// managers of its controllers released after each test.
#pragma once

#include "cli/services/ArrayList.h"
#include "model/testsupport/ModelTestSupport.h"

class Controller;
class ControllerId;
class RaidManager;

namespace modeltest {

class RaidModelTest : public RaidPathTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Discovers the system's controllers (again, after the test changed it).
  void discover();
  void release();
  // The management-path controller (12 drives, enclosure 252) and the
  // classic-node controller (4 direct drives, extended configuration).
  Controller* mgmt() const;
  Controller* classic() const;
  RaidManager* manager(Controller* controller) const;

  ArrayList<ControllerId*>* ids_ = nullptr;
  ArrayList<Controller*>* controllers_ = nullptr;
};

}  // namespace modeltest
