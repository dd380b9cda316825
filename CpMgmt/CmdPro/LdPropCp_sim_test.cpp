// Virtual-drive properties of the older syntax against a simulated system
// whose drive records cannot be read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cli/framework/CpController.h"
#include "cli/services/ServicesTestSupport.h"
#include "CpMgmt/CmdPro/LdPropCp.h"
#include "data/config/VdDataQdx.h"
#include "hwsim/Json.h"
#include "legacy/ParsedRecords.h"
#include "model/element/RaidElementFactory.h"
#include "model/element/VirtualDisk.h"
#include "model/manager/RaidManager.h"
#include "model/testsupport/RaidModelFixture.h"

namespace {

using modeltest::RaidModelTest;

class LegacyVdPropertyTest : public RaidModelTest {};

// A drive whose record cannot be read shows none of the property asked
// for: a line names the read with its status, and the run ends with it.
TEST_F(LegacyVdPropertyTest, APropertyThatCannotBeReadIsNamedWithItsStatus) {
  const struct {
    std::uint16_t property;
    const char* what;
  } cases[] = {
      {188, "the consistency"}, {257, "the cache policy"}, {364, "the access policy"},
      {365, "the disk cache policy"}, {366, "the name"}, {500, "the host access policy"},
  };
  CpController controller(mgmt(), nullptr);
  ASSERT_EQ(manager(mgmt())->refresh(), 0);
  hook({{"opcode", "0x03020000"}, {"status", 3}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A drive of its own, which reads its record when asked.
    auto* vd = static_cast<VirtualDisk*>(RaidElementFactory::getInstance()->create(
        kElementVirtualDrive, new VdDataQdx(mgmt(), new VdIdQdx(0, VdIdQdx::kUnresolvedSequence)), mgmt()));
    ASSERT_NE(vd, nullptr);
    ArrayList<std::uint8_t> lds(1);
    lds.add(0);
    LdPropParsedObject record(0, 1, lds);
    record.propertyId = c.property;
    LdPropertyCp processor;
    StdoutCapture capture;
    const int status = processor.show(&controller, &record, vd, 0);
    std::fflush(stdout);
    const std::string out = capture.finish();
    delete vd;
    EXPECT_EQ(status, 3);
    EXPECT_EQ(out, std::string("Adapter 1: Failed to get ") + c.what + " of Virtual Drive 0 (status 0x3).\n");
  }
}

}  // namespace
