// The adapter layer's plain forwarders against a simulated system: what a
// setter writes its reader reads back, a generation the core refuses is
// refused through the forwarder too, and the error record classification.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ombrix/mgmt/core/CmlAdapter.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/core/CmlAdapterForward.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlIdentity.h"
#include "ombrix/mgmt/core/CmlPolicies.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using nlohmann::json;

class CmlAdapterForward : public CmlSimTest {
 protected:
  // Controller 0: generation 7 at level 37 with unit 0 on ports 0 and 1;
  // controller 1: generation 4 with unit 0 on ports 0 and 1.
  void useTwoControllers() {
    json newer = besk(0, 6, {{"archWord", 0x0100 | 0x0800}, {"compatLevel", 37}});
    json older = besk(1, 4);
    for (json* c : {&newer, &older}) {
      for (int p = 0; p < 2; ++p) (*c)["drives"].push_back(drive(p, 1000000));
      (*c)["units"] = {unitOf(0, 0, {member(0), member(1)})};
    }
    useControllers(json::array({newer, older}));
  }
};

TEST_F(CmlAdapterForward, ReadCachePoliciesAreReadBack) {
  useTwoControllers();
  const struct {
    const char* name;
    int (*set)(CmlAddress);
    uint8_t mode;
  } rows[] = {
      {"basic", CmlEnableBasicReadCache, 1},
      {"intelligent", CmlEnableIntelligentReadCache, 2},
      {"off", CmlDisableReadCache, 0},
      {"basic again", CmlEnableBasicReadCache, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(0, row.set(unit(0, 0))) << cmltest::lastErrorText();
    uint8_t mode = 0xEE;
    ASSERT_EQ(0, CmlAdapterGetReadCacheMode(unit(0, 0), &mode));
    EXPECT_EQ(row.mode, mode);
    // The facade's reader agrees.
    mode = 0xEE;
    ASSERT_EQ(0, CmlGetReadCacheMode(unit(0, 0), &mode));
    EXPECT_EQ(row.mode, mode);
  }
  // Generation 4 has no read-cache policies: refused, nothing sent.
  for (auto set : {CmlDisableReadCache, CmlEnableBasicReadCache, CmlEnableIntelligentReadCache}) {
    cmltest::SpyPort spy;
    CmlClearLastError();
    EXPECT_EQ(-1, set(unit(1, 0)));
    EXPECT_EQ(2u, CmlGetLastApiError());
  }
  uint8_t mode = 0xEE;
  EXPECT_EQ(-1, CmlAdapterGetReadCacheMode(unit(1, 0), &mode));
  EXPECT_EQ(0xEE, mode);
}

TEST_F(CmlAdapterForward, ControllerParameterSwitchIsReadBack) {
  useTwoControllers();
  for (int controller = 0; controller < 2; ++controller) {
    SCOPED_TRACE(controller);
    uint8_t value = 0xEE;
    ASSERT_EQ(0, CmlSetCtrlParam403x35On(ctrl(controller))) << cmltest::lastErrorText();
    ASSERT_EQ(0, CmlCoreGetCtrlParam403x35(&gCmlApi, ctrl(controller), &value));
    EXPECT_EQ(1, value);
    ASSERT_EQ(0, CmlSetCtrlParam403x35Off(ctrl(controller)));
    ASSERT_EQ(0, CmlCoreGetCtrlParam403x35(&gCmlApi, ctrl(controller), &value));
    EXPECT_EQ(0, value);
  }
  EXPECT_EQ(-1, CmlSetCtrlParam403x35On(ctrl(9)));
}

TEST_F(CmlAdapterForward, ModelAndSerialNumberAreWritten) {
  useTwoControllers();
  char model[64] = "QZ-9650-RENAMED";
  char serial[32] = "SN-REWRITTEN-01";
  ASSERT_EQ(0, CmlSetModel(ctrl(0), model)) << cmltest::lastErrorText();
  ASSERT_EQ(0, CmlSetSerialNumber(ctrl(0), serial)) << cmltest::lastErrorText();
  char back[64];
  std::memset(back, 0, sizeof back);
  ASSERT_EQ(0, CmlGetModel(ctrl(0), back));
  EXPECT_EQ(std::string(model), std::string(back));
  std::memset(back, 0, sizeof back);
  ASSERT_EQ(0, CmlGetSerialNumber(ctrl(0), back));
  EXPECT_EQ(std::string(serial), std::string(back));
  EXPECT_EQ(-1, CmlSetModel(ctrl(9), model));
}

// Each parameter forwarder writes what its reader reads back on the
// generations its core serves, and is refused (API error 2, nothing
// written) on the others.
TEST_F(CmlAdapterForward, ParameterForwardersOnTheirGenerations) {
  // 0: generation 4, 1: generation 7, 2: generation 8, 3: generation 10.
  useControllers(json::array({besk(0, 4), besk(1, 6, {{"archWord", 0x100}}), besk(2, 8), besk(3, 10)}));
  struct Row {
    const char* name;
    std::function<int(CmlAddress)> set;
    std::function<int(CmlAddress, uint64_t*)> get;
    uint64_t expected;
    bool served[4];
  };
  const uint64_t big = 0x0000000123456789ull;
  const Row rows[] = {
      {"403/35 on", CmlSetCtrlParam403x35On,
       [](CmlAddress a, uint64_t* o) { uint8_t v = 0; int r = CmlGetCtrlParam403x35(a, &v); *o = v; return r; }, 1,
       {true, true, true, true}},
      {"403/16", [](CmlAddress a) { return CmlSetCtrlParam403x16(a, 200); },
       [](CmlAddress a, uint64_t* o) { uint16_t v = 0; int r = CmlGetCtrlParam403x16(a, &v); *o = v; return r; },
       200, {false, true, true, true}},
      {"403/45", [](CmlAddress a) { return CmlSetCtrlParam403x45(a, 70000); },
       [](CmlAddress a, uint64_t* o) { uint32_t v = 0; int r = CmlGetCtrlParam403x45(a, &v); *o = v; return r; },
       70000, {false, true, true, true}},
      {"403/47 first", [](CmlAddress a) { return CmlSetCtrlParam403x47(a, 1, 12); },
       [](CmlAddress a, uint64_t* o) { uint32_t v = 0; int r = CmlGetCtrlParam403x47(a, 1, &v); *o = v; return r; },
       12, {false, false, true, true}},
      {"403/49 first", [](CmlAddress a) { return CmlSetCtrlParam403x49(a, 1, 34); },
       [](CmlAddress a, uint64_t* o) { uint32_t v = 0; int r = CmlGetCtrlParam403x49(a, 1, &v); *o = v; return r; },
       34, {false, false, true, true}},
      {"402/22", [](CmlAddress a) { return CmlSetCtrlParam402x22(a, 0x1234); },
       [](CmlAddress a, uint64_t* o) { uint16_t v = 0; int r = CmlGetCtrlParam402x22(a, &v); *o = v; return r; },
       0x1234, {false, false, false, true}},
      {"402/23", [](CmlAddress a) { return CmlSetCtrlParam402x23(a, 7); },
       [](CmlAddress a, uint64_t* o) { uint8_t v = 0; int r = CmlGetCtrlParam402x23(a, &v); *o = v; return r; },
       7, {false, false, false, true}},
      {"403/43", [&](CmlAddress a) { return CmlSetCtrlParam403x43(a, &big); },
       [](CmlAddress a, uint64_t* o) { return CmlGetCtrlParam403x43(a, o); }, big, {false, false, false, true}},
  };
  for (const Row& row : rows) {
    for (int id = 0; id < 4; ++id) {
      SCOPED_TRACE(std::string(row.name) + " on controller " + std::to_string(id));
      CmlClearLastError();
      if (row.served[id]) {
        ASSERT_EQ(0, row.set(ctrl(id))) << cmltest::lastErrorText();
        uint64_t back = 0xEEEE;
        ASSERT_EQ(0, row.get(ctrl(id), &back)) << cmltest::lastErrorText();
        EXPECT_EQ(row.expected, back);
      } else {
        cmltest::SpyPort spy;
        EXPECT_EQ(-1, row.set(ctrl(id)));
        EXPECT_EQ(2u, CmlGetLastApiError());
        EXPECT_TRUE(cmltest::PortSpy::instance().nothingSent());
      }
    }
  }
  // 0x403/63 has no reader: generation 10 keeps 1 whatever was given,
  // through the public operation and the core alike.
  for (int id = 0; id < 4; ++id) {
    SCOPED_TRACE("403/63 on controller " + std::to_string(id));
    CmlClearLastError();
    if (id == 3) {
      ASSERT_EQ(0, CmlSetCtrlParam403x63(ctrl(id), 0)) << cmltest::lastErrorText();
      EXPECT_EQ(controller(id)["params"]["0x403/63"], 1);
      ASSERT_EQ(0, CmlCoreSetCtrlParam403x63(&gCmlApi, ctrl(id), 1)) << cmltest::lastErrorText();
      EXPECT_EQ(controller(id)["params"]["0x403/63"], 1);
    } else {
      cmltest::SpyPort spy;
      EXPECT_EQ(-1, CmlSetCtrlParam403x63(ctrl(id), 1));
      EXPECT_EQ(2u, CmlGetLastApiError());
      EXPECT_EQ(-1, CmlCoreSetCtrlParam403x63(&gCmlApi, ctrl(id), 1));
      EXPECT_EQ(2u, CmlGetLastApiError());
      EXPECT_TRUE(cmltest::PortSpy::instance().nothingSent());
      EXPECT_FALSE(controller(id)["params"].contains("0x403/63"));
    }
  }
  // The enclosure link limits, read back through the policy readers.
  ASSERT_EQ(0, CmlSetSasEnclosureLinkLimit(ctrl(2), 2)) << cmltest::lastErrorText();
  ASSERT_EQ(0, CmlSetSataEnclosureLinkLimit(ctrl(2), 1));
  uint8_t limit = 0;
  ASSERT_EQ(0, CmlCoreGetSasEnclosureLinkLimit(&gCmlApi, ctrl(2), &limit));
  EXPECT_EQ(2, limit);
  ASSERT_EQ(0, CmlCoreGetSataEnclosureLinkLimit(&gCmlApi, ctrl(2), &limit));
  EXPECT_EQ(1, limit);
  EXPECT_EQ(-1, CmlSetSasEnclosureLinkLimit(ctrl(1), 2));
  EXPECT_EQ(2u, CmlGetLastApiError());
}

TEST(CmlAdapterForwardPlain, VendorName) { EXPECT_STREQ("Nubex", CmlGetVendorName()); }

// The first matching kind wins; the code of that kind fills the low half.
TEST(CmlAdapterForwardPlain, ErrorRecordCategories) {
  const struct {
    const char* name;
    uint32_t flags;
    uint64_t category;
  } rows[] = {
      {"Besk firmware", kCmlErrFirmware | kCmlErrBeskChannel | kCmlErrApi, (3ull << 32) | 0x51},
      {"older firmware", kCmlErrFirmware | kCmlErrArvo, (14ull << 32) | 0x51},
      {"Besk driver", kCmlErrDriver | kCmlErrBeskChannel, (6ull << 32) | 0x42},
      {"older driver", kCmlErrDriver | kCmlErrArvo | kCmlErrOs, (17ull << 32) | 0x42},
      {"firmware of no family falls to the OS", kCmlErrFirmware | kCmlErrOs, (9ull << 32) | 5},
      {"OS", kCmlErrOs | kCmlErrApi, (9ull << 32) | 5},
      {"API", kCmlErrApi, (11ull << 32) | 122},
      {"none", 0, 0},
      {"family alone", kCmlErrBeskChannel, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CmlErrorRecord record;
    std::memset(&record, 0, sizeof record);
    record.flags = row.flags;
    record.firmwareCode = 0x51;
    record.driverStatus = 0x42;
    record.osErrno = 5;
    record.apiCode = 122;
    uint64_t category = 0xDEAD;
    ASSERT_EQ(0, CmlGetErrorCategory(record, &category));
    EXPECT_EQ(row.category, category);
  }
  // A code with its top bit set stays in the low half.
  CmlErrorRecord record;
  std::memset(&record, 0, sizeof record);
  record.flags = kCmlErrFirmware | kCmlErrBeskChannel;
  record.firmwareCode = 0xFFFFFFF0u;
  uint64_t category = 0;
  ASSERT_EQ(0, CmlGetErrorCategory(record, &category));
  EXPECT_EQ((3ull << 32) | 0xFFFFFFF0ull, category);
}

}  // namespace
