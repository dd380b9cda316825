// The configuration display's cache-group test against a simulated system
// whose drive records cannot be read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cli/services/ServicesTestSupport.h"
#include "CpMgmt/CmdPro/CfgDsplyCp.h"
#include "data/config/VdDataQdx.h"
#include "hwsim/Json.h"
#include "model/manager/RaidManager.h"
#include "model/element/RaidElementFactory.h"
#include "model/element/VirtualDisk.h"
#include "model/testsupport/RaidModelFixture.h"

namespace {

using modeltest::RaidModelTest;

class LegacyConfigDisplayTest : public RaidModelTest {};

// A drive whose record cannot be read is no answer that the group holds no
// SSD-cache drive: the read is named with its status and is the answer.
TEST_F(LegacyConfigDisplayTest, AGroupWhoseDriveCannotBeReadIsNotTakenForACacheGroupOrNot) {
  ASSERT_EQ(manager(mgmt())->refresh(), 0);
  hook({{"opcode", "0x03020000"}, {"status", 3}});
  auto* vd = static_cast<VirtualDisk*>(RaidElementFactory::getInstance()->create(
      kElementVirtualDrive, new VdDataQdx(mgmt(), new VdIdQdx(0, VdIdQdx::kUnresolvedSequence)), mgmt()));
  ASSERT_NE(vd, nullptr);
  ArrayList<VirtualDisk*> vds(1);
  vds.add(vd);
  bool cached = true;
  StdoutCapture capture;
  const int status = CfgDsplyCp::hasSsdCacheVd(&vds, &cached);
  std::fflush(stdout);
  const std::string out = capture.finish();
  delete vd;
  EXPECT_EQ(status, 3);
  EXPECT_EQ(out, "Failed to get VD (status 0x3)\n");
}

}  // namespace
