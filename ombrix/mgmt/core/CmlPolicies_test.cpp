// Controller policies through the public and core operations on simulated
// controllers: values written and read back, the generations each row
// serves, and refusals with nothing sent.
#include <gtest/gtest.h>

#include "ombrix/mgmt/core/CmlFrame.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/core/CmlPolicies.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::PortSpy;
using nlohmann::json;

// Runs policy operations against four simulated controllers, so that one fixture covers both
// served and refused generations. Tests write a value, read it back through the matching getter,
// and in places look at the simulator's own parameters. Refusals are judged by the -1 result
// together with the last API error, and PortSpy's ioctl list shows whether anything was sent.
// Since the last error and that list persist between calls, tests clear them before a check that
// depends on them.
class CmlPolicies : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    // Controller 0 generation 8, 1 generation 4, 2 generation 7, 3 generation 10.
    useControllers(json::array({besk(0, 8), besk(1, 4), besk(2, 7, {{"archWord", 0x300}}), besk(3, 10)}));
  }
};

TEST_F(CmlPolicies, ValuesGoAndComeBack) {
  // Starts at a value that neither state of the switch uses, so a getter that left the output
  // untouched would fail the first comparison.
  uint8_t b = 9;
  uint64_t q = 0;
  ASSERT_EQ(CmlEnableJbodExport(ctrl(0)), 0) << cmltest::lastErrorText();
  ASSERT_EQ(CmlGetJbodExport(ctrl(0), &b), 0);
  EXPECT_EQ(b, 1);
  ASSERT_EQ(CmlDisableJbodExport(ctrl(0)), 0);
  ASSERT_EQ(CmlGetJbodExport(ctrl(0), &b), 0);
  EXPECT_EQ(b, 0);
  ASSERT_EQ(CmlSetMultiLunPolicyOn(ctrl(0)), 0);
  ASSERT_EQ(CmlGetMultiLunPolicy(ctrl(0), &b), 0);
  EXPECT_EQ(b, 1);
  // Needs more than 32 bits: a path that narrowed the size would give back 0x23456789.
  ASSERT_EQ(CmlSetLunSize(ctrl(0), 0x123456789ull), 0);
  ASSERT_EQ(CmlGetLunSize(ctrl(0), &q), 0);
  EXPECT_EQ(q, 0x123456789ull);
  ASSERT_EQ(CmlSetLbaReorderingOn(ctrl(0)), 0);
  ASSERT_EQ(CmlGetLbaReordering(ctrl(0), &b), 0);
  EXPECT_EQ(b, 1);
  ASSERT_EQ(CmlSetModePageControl(ctrl(0), 1), 0);
  ASSERT_EQ(CmlGetModePageControl(ctrl(0), &b), 0);
  EXPECT_EQ(b, 1);
  // Schedule states are 2 for off and 1 for on, not the 0 and 1 of the switches above.
  ASSERT_EQ(CmlDisableRebuildSchedule(ctrl(0)), 0);
  ASSERT_EQ(CmlGetRebuildScheduleState(ctrl(0), &b), 0);
  EXPECT_EQ(b, 2);
  ASSERT_EQ(CmlEnableRebuildSchedule(ctrl(0)), 0);
  ASSERT_EQ(CmlGetRebuildScheduleState(ctrl(0), &b), 0);
  EXPECT_EQ(b, 1);
  ASSERT_EQ(CmlDisableVerifySchedule(ctrl(0)), 0);
  ASSERT_EQ(CmlGetVerifyState(ctrl(0), &b), 0);
  EXPECT_EQ(b, 2);
  // Looks past the getters at the stored parameters. Rebuild was enabled again and holds 1, while
  // verify was left disabled and holds 2, which also shows that the two switches don't share a
  // value.
  EXPECT_EQ(controller(0)["params"]["rebuildSchedule"], 1);
  EXPECT_EQ(controller(0)["params"]["verifySchedule"], 2);
}

TEST_F(CmlPolicies, CoercionFactorRange) {
  uint64_t q = 0;
  // The accepted range is 1 to 100; 0 and 101 lie directly outside it, and 0xFFFFFFFF is what a
  // caller's -1 turns into.
  for (uint32_t bad : {0u, 101u, 0xFFFFFFFFu}) {
    // Cleared in each round so that the emptiness check below speaks for this call alone, not for
    // traffic from the fixture.
    PortSpy::instance().ioctls.clear();
    EXPECT_EQ(CmlSetDriveCoercionFactor(ctrl(0), bad), -1) << bad;
    EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument);
    EXPECT_TRUE(PortSpy::instance().ioctls.empty());
  }
  for (uint32_t good : {1u, 100u}) {
    ASSERT_EQ(CmlSetDriveCoercionFactor(ctrl(0), good), 0) << good;
    ASSERT_EQ(CmlGetDriveCoercionFactor(ctrl(0), &q), 0);
    EXPECT_EQ(q, uint64_t{good});
  }
}

TEST_F(CmlPolicies, GenerationsOfEachRow) {
  struct Case {
    const char *what;
    int (*op)(CmlAddress);
    // An index into the fixture's controllers, not a generation: 1 means the generation 4
    // controller.
    int controller;
    int result;
    uint32_t api;
  };
  const Case cases[] = {
      {"cache on degrade, generation 4", CmlSetCacheOnDegradeOff, 1, 0, 0},
      {"cache on degrade, generation 8", CmlSetCacheOnDegradeOff, 0, -1, kCmlApiNotSupported},
      {"jbod export, generation 10", CmlEnableJbodExport, 3, 0, 0},
  };
  for (const Case &c : cases) {
    // Without this the kCmlApiNotSupported left by the second row would still be there when the
    // third row expects 0.
    CmlClearLastError();
    EXPECT_EQ(c.op(ctrl(c.controller)), c.result) << c.what << " " << cmltest::lastErrorText();
    EXPECT_EQ(CmlGetLastApiError(), c.api) << c.what;
  }
  uint8_t b = 0;
  CmlClearLastError();
  EXPECT_EQ(CmlCoreSetSasEnclosureLinkLimit(&gCmlApi, ctrl(2), 1), -1) << "generation 7";
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  ASSERT_EQ(CmlCoreSetSasEnclosureLinkLimit(&gCmlApi, ctrl(0), 2), 0) << cmltest::lastErrorText();
  ASSERT_EQ(CmlCoreGetSasEnclosureLinkLimit(&gCmlApi, ctrl(0), &b), 0);
  EXPECT_EQ(b, 2);
  uint16_t w = 0;
  CmlClearLastError();
  EXPECT_EQ(CmlCoreGetCtrlParam402x22(&gCmlApi, ctrl(0), &w), -1) << "generation 10 only";
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  CmlClearLastError();
  // Index 9 has no controller behind it, yet the error equals that of an unserved generation, so
  // callers can't tell the two apart by the code.
  EXPECT_EQ(CmlCoreGetCtrlParam402x22(&gCmlApi, ctrl(9), &w), -1) << "no controller: refused too";
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  uint32_t v = 0;
  CmlClearLastError();
  // The -1 comes with the API error still at 0, which proves something only because the error was
  // cleared just before.
  EXPECT_EQ(CmlCoreGetCtrlParam403x47(&gCmlApi, ctrl(0), 0, &v), -1);
  EXPECT_EQ(CmlGetLastApiError(), 0u) << "selector 0: no record";
  ASSERT_EQ(CmlCoreSetCtrlParam403x47(&gCmlApi, ctrl(0), 0, 77), 0) << "selector 0 writes the second";
  ASSERT_EQ(CmlCoreGetCtrlParam403x47(&gCmlApi, ctrl(0), 2, &v), 0);
  EXPECT_EQ(v, 77u);
  // 257 is 0x101, whose low byte is 1. Reading selector 2 afterwards gives 5 in place of 77, so
  // the write landed on the second value.
  ASSERT_EQ(CmlCoreSetCtrlParam403x47(&gCmlApi, ctrl(0), 257, 5), 0) << "257 is not selector 1";
  ASSERT_EQ(CmlCoreGetCtrlParam403x47(&gCmlApi, ctrl(0), 2, &v), 0);
  EXPECT_EQ(v, 5u);
  PortSpy::instance().ioctls.clear();
  // 300 is 0x12C and would become 44 as a byte. The parameter type is 16 bits wide, so the range
  // check has to happen before any narrowing.
  EXPECT_EQ(CmlCoreSetPciResetPolicy(&gCmlApi, ctrl(0), 300), -1) << "never cut to a byte";
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument);
  EXPECT_TRUE(PortSpy::instance().ioctls.empty());
  ASSERT_EQ(CmlCoreSetForceHaltTimer(&gCmlApi, ctrl(0), 0xFFFF), 0);
  ASSERT_EQ(CmlCoreGetForceHaltTimer(&gCmlApi, ctrl(0), &w), 0);
  EXPECT_EQ(w, 0xFFFF);
  // All eight bytes differ, so a lost half or a byte order changed on one side only would show in
  // the value read back.
  ASSERT_EQ(CmlCoreSetCtrlParam403x43(&gCmlApi, ctrl(3), 0x0102030405060708ull), 0) << cmltest::lastErrorText();
  uint64_t q = 0;
  ASSERT_EQ(CmlCoreGetCtrlParam403x43(&gCmlApi, ctrl(3), &q), 0);
  EXPECT_EQ(q, 0x0102030405060708ull);
}

}  // namespace
