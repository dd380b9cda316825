#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ombrix/mgmt/core/CmlAdapterPolicies.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using nlohmann::json;

class CmlAdapterPolicies : public CmlSimTest {};

// Each setter writes its parameter and its getter reads it back, on the
// generations that serve it; the others refuse with "Feature not
// supported" and send nothing.
TEST_F(CmlAdapterPolicies, SettersWriteWhatGettersReadOnTheirGenerations) {
  // 0: generation 4, 1: generation 6, 2: generation 7, 3: generation 8.
  useControllers(json::array({besk(0, 4), besk(1, 6), besk(2, 6, {{"archWord", 0x100}}), besk(3, 8)}));
  struct Row {
    const char* name;
    std::function<int(CmlAddress)> set;
    std::function<int(CmlAddress, uint32_t*)> get;
    uint32_t expected;
    bool served[4];
  };
  auto byte = [](int (*get)(CmlAddress, uint8_t*)) {
    return [get](CmlAddress a, uint32_t* out) {
      uint8_t v = 0xEE;
      const int r = get(a, &v);
      *out = v;
      return r;
    };
  };
  auto word = [](int (*get)(CmlAddress, uint16_t*)) {
    return [get](CmlAddress a, uint32_t* out) {
      uint16_t v = 0xEEEE;
      const int r = get(a, &v);
      *out = v;
      return r;
    };
  };
  const Row rows[] = {
      {"force drive cache on", CmlEnableForceDriveCacheOn, byte(CmlGetForceDriveCacheOn), 1, {true, true, true, true}},
      {"force drive cache off", CmlDisableForceDriveCacheOn, byte(CmlGetForceDriveCacheOn), 0, {true, true, true, true}},
      {"ignore fua on", CmlEnableIgnoreFuaWrite, byte(CmlGetIgnoreFuaWrite), 1, {true, false, false, false}},
      {"ignore fua off", CmlDisableIgnoreFuaWrite, byte(CmlGetIgnoreFuaWrite), 0, {true, false, false, false}},
      {"pci reset soft", [](CmlAddress a) { return CmlSetPciResetPolicy(a, 1); }, word(CmlGetPciResetPolicy), 1,
       {false, false, true, true}},
      {"pci reset default", [](CmlAddress a) { return CmlSetPciResetPolicy(a, 255); }, word(CmlGetPciResetPolicy),
       255, {false, false, true, true}},
      {"peer read on", CmlSetForcePeerReadOn, byte(CmlGetForcePeerRead), 1, {false, false, true, true}},
      {"peer read off", CmlSetForcePeerReadOff, byte(CmlGetForcePeerRead), 0, {false, false, true, true}},
  };
  for (const Row& row : rows) {
    for (int id = 0; id < 4; ++id) {
      SCOPED_TRACE(std::string(row.name) + " controller " + std::to_string(id));
      cmltest::SpyPort spy;
      CmlClearLastError();
      uint32_t value = 0;
      if (row.served[id]) {
        EXPECT_EQ(0, row.set(ctrl(id))) << cmltest::lastErrorText();
        EXPECT_EQ(0, row.get(ctrl(id), &value)) << cmltest::lastErrorText();
        EXPECT_EQ(row.expected, value);
      } else {
        EXPECT_EQ(-1, row.set(ctrl(id)));
        EXPECT_EQ(2u, CmlGetLastApiError());
        EXPECT_EQ(-1, row.get(ctrl(id), &value));
        EXPECT_EQ(2u, CmlGetLastApiError());
        EXPECT_TRUE(cmltest::PortSpy::instance().nothingSent());
      }
    }
  }
  // The default policy is kept by the firmware as 256.
  EXPECT_EQ(json(256), controller(3)["params"]["0x403/58"]);
}

TEST_F(CmlAdapterPolicies, ReadsOfTheHaltTimerAndTheLinkLimits) {
  useControllers(json::array({besk(0, 8, {{"0x403/56", 30}, {"0x403/37", 1}, {"0x403/38", 2}}),
                              besk(1, 8, {{"0x403/56", 0xFFFF}}), besk(2, 6, {{"archWord", 0x100}})}));
  uint16_t seconds = 0;
  ASSERT_EQ(0, CmlGetForceHaltTimer(ctrl(0), &seconds));
  EXPECT_EQ(30, seconds);
  ASSERT_EQ(0, CmlGetForceHaltTimer(ctrl(1), &seconds));
  EXPECT_EQ(0xFFFF, seconds);
  uint8_t limit = 9;
  ASSERT_EQ(0, CmlGetSataEnclosureLinkLimit(ctrl(0), &limit));
  EXPECT_EQ(1, limit);
  ASSERT_EQ(0, CmlGetSasEnclosureLinkLimit(ctrl(0), &limit));
  EXPECT_EQ(2, limit);
  // Generation 7 has no enclosure link limits.
  limit = 9;
  EXPECT_EQ(-1, CmlGetSasEnclosureLinkLimit(ctrl(2), &limit));
  EXPECT_EQ(2u, CmlGetLastApiError());
  EXPECT_EQ(-1, CmlGetSataEnclosureLinkLimit(ctrl(2), &limit));
  EXPECT_EQ(2u, CmlGetLastApiError());
  EXPECT_EQ(9, limit);
}

}  // namespace
