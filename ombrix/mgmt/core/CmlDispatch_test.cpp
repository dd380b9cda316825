#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/mgmt/core/CmlControllerLimits.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/core/CmlDriveOps.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::PortSpy;
using nlohmann::json;

// One controller of each generation: id i has generation kGens[i].
constexpr int kGens[] = {3, 4, 6, 7, 8, 9, 10};

class CmlDispatch : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    json a = arvo(0);
    for (int p = 0; p < 4; ++p) a["drives"].push_back(drive(p, 1000000));
    json r5 = unitOf(0, 5, {member(0), member(1), member(2)});
    r5["stripe"] = 7;
    a["units"] = {r5};
    json all = json::array({a});
    const int arch[] = {0, 4, 6, 6, 8, 9, 10};
    const int word[] = {0, 0x0100 | 0x0800, 0x0800, 0x0100 | 0x0800, 0x0200 | 0x2000, 0x0200 | 0x2000,
                        0x0200 | 0x2000};
    for (int id = 1; id < 7; ++id) {
      json b = besk(id, arch[id], {{"archWord", word[id]}, {"featureWord", 2}, {"compatLevel", 37}});
      for (int p = 0; p < 6; ++p) b["drives"].push_back(drive(p, 1000000));
      json u = unitOf(0, 7, {member(0), member(1), member(2), member(3)});
      u["stripe"] = 7;
      u["parity"] = {{{"status", 0xFF}}};
      b["units"] = {u};
      all.push_back(b);
    }
    useControllers(all);
  }
};

// What an operation does on each generation, in the order of kGens:
// S served (0 and something sent), E refused with API error 2 and nothing
// sent, - silent (-1, the last error untouched, nothing sent).
struct Row {
  const char *name;
  const char *expect;
  std::function<int(int id)> call;
};

TEST_F(CmlDispatch, EachOperationFollowsItsGenerationRule) {
  uint32_t u32 = 0;
  uint16_t u16 = 0;
  uint8_t u8 = 0;
  uint64_t u64 = 0;
  uint8_t bytes[512];
  char text[64];
  CmlAddressList128 list;
  CmlAddress addr;
  auto C = [](int id) { return ctrl(id); };
  auto U = [](int id) { return unit(id, 0); };
  auto D = [](int id) { return port(id, 1); };
  auto L = [](int id) {  // the first LUN of unit 0
    CmlAddress a = unit(id, 0);
    a.b[0] = kCmlAddrLun;
    a.b[2] = 0;
    return a;
  };
  auto P = [](int id) {  // the second parity record of unit 0
    CmlAddress a = unit(id, 0);
    a.b[0] = kCmlAddrParity;
    a.b[2] = 0;
    return a;
  };
  const uint8_t tur[6] = {};
  uint8_t status = 0;
  const std::vector<Row> rows = {
      // controller questions
      {"GetCompatLevel", "ESSSSSS", [&](int i) { return CmlGetCompatLevel(C(i), &u32); }},
      {"GetPortCount", "SSSSS-S", [&](int i) { return CmlGetPortCount(C(i), &u32); }},
      {"GetMaxDriveCount", "SSSSS-S", [&](int i) { return CmlGetMaxDriveCount(C(i), &u32); }},
      {"GetMaxCreateDriveCount", "SSSSS-S", [&](int i) { return CmlGetMaxCreateDriveCount(C(i), &u32); }},
      {"GetMaxUnitCount", "SSSSS-S", [&](int i) { return CmlGetMaxUnitCount(C(i), &u32); }},
      {"GetUnitLimitForDisplay", "SSSSS-S", [&](int i) { return CmlGetUnitLimitForDisplay(C(i), &u32); }},
      {"GetControllerPhyCount", "EEESS-S", [&](int i) { return CmlGetControllerPhyCount(C(i), &u32); }},
      {"GetConnectionCount", "ESSSS-S", [&](int i) { return CmlGetConnectionCount(C(i), &u32); }},
      {"GetActiveDriveCount", "ESSSS-S", [&](int i) { return CmlGetActiveDriveCount(C(i), &u32); }},
      {"GetControllerArchId", "EESSSSS", [&](int i) { return CmlGetControllerArchId(C(i), &u32); }},
      {"GetHostLinkBandwidth", "EEESS-S", [&](int i) { return CmlGetHostLinkBandwidth(C(i), &u32); }},
      {"GetCtrlParam402x21", "ESSSS-S", [&](int i) { return CmlGetCtrlParam402x21(C(i), bytes); }},
      // unit settings
      {"GetUnitPowerSaveStatus", "EEESEEE", [&](int i) { return CmlGetUnitPowerSaveStatus(U(i), &u8); }},
      {"SetUnitPowerSaveTimer", "EEESEEE", [&](int i) { return CmlSetUnitPowerSaveTimer(U(i), 30); }},
      {"SetUnitIgnoreBbuNotReady", "EEESSES", [&](int i) { return CmlSetUnitIgnoreBbuNotReady(U(i), 1); }},
      {"SetUnitWriteDpo", "EESSS-S", [&](int i) { return CmlSetUnitWriteDpo(U(i), 1); }},
      {"GetUnitRapidRecovery", "EESSS-S", [&](int i) { return CmlGetUnitRapidRecovery(U(i), &u8); }},
      {"SetUnitProfile22To2", "EESSS-S", [&](int i) { return CmlSetUnitProfile22To2(U(i)); }},
      {"GetUnitProfile23", "EESSS-S", [&](int i) { return CmlGetUnitProfile23(U(i), &u16); }},
      {"GetUnitSerialNumber", "ESSSS-S", [&](int i) { return CmlGetUnitSerialNumber(U(i), text); }},
      {"EnableUnitAutoVerify", "ESSSS-S", [&](int i) { return CmlEnableUnitAutoVerify(U(i)); }},
      {"SetUnitContinueOnEcc", "ESSSS-S", [&](int i) { return CmlSetUnitContinueOnEcc(U(i)); }},
      {"GetUnitInitialized", "ESSSS-S", [&](int i) { return CmlGetUnitInitialized(U(i), &u8); }},
      {"ReadUnitLunCount", "EESSS-S", [&](int i) { return CmlReadUnitLunCount(U(i), &u8); }},
      {"GetLunCapacity", "EESSS-S", [&](int i) { return CmlGetLunCapacity(L(i), &u64); }},
      {"GetUnitDriveList", "SSSSS-S", [&](int i) { return CmlGetUnitDriveList(U(i), &list); }},
      {"GetDriveUnitAddress", "SSSSS-S", [&](int i) { return CmlGetDriveUnitAddress(D(i), &addr); }},
      {"GetUnitStripeSize", "SSSSS-S", [&](int i) { return CmlGetUnitStripeSize(U(i), &u32); }},
      // unit queries
      {"GetUnitList", "SSSSS-S", [&](int i) { return CmlGetUnitList(C(i), &list); }},
      {"GetSubunitCount", "SSSSS-S", [&](int i) { return CmlGetSubunitCount(U(i), &u32); }},
      {"GetUnitType", "SSSSS-S", [&](int i) { return CmlGetUnitType(U(i), &u32); }},
      {"GetUnitStatus", "SSSSS-S", [&](int i) { return CmlGetUnitStatus(U(i), &u8); }},
      {"GetUnitStatus of parity", "SSSSS-S", [&](int i) { return CmlGetUnitStatus(P(i), &u8); }},
      {"GetUnitStatusFlags", "SSSSS-S", [&](int i) { return CmlGetUnitStatusFlags(U(i), &u8); }},
      {"GetUnitCapacity", "SSSSS-S", [&](int i) { return CmlGetUnitCapacity(U(i), &u64); }},
      {"GetUnitPercentComplete", "SSSSS-S", [&](int i) { return CmlGetUnitPercentComplete(U(i), &u32); }},
      {"GetParityCount", "EESSS-S", [&](int i) { return CmlGetParityCount(U(i), &u32); }},
      {"GetUnitLunCount", "ESSSS-S", [&](int i) { return CmlGetUnitLunCount(U(i), &u32); }},
      // maintenance and cache
      {"StartMediaScan", "SEEEEEE", [&](int i) { return CmlStartMediaScan(C(i)); }},
      {"StopMediaScan", "SEEEEEE", [&](int i) { return CmlStopMediaScan(C(i)); }},
      {"EnableWriteCache", "SSSSS-S", [&](int i) { return CmlEnableWriteCache(U(i)); }},
      {"GetWriteCacheState", "SSSSS-S", [&](int i) { return CmlGetWriteCacheState(U(i), &u8); }},
      {"FlushWriteCache", "SSSSS-S", [&](int i) { return CmlFlushWriteCache(U(i)); }},
      {"SetReadCacheMode", "EEESS-S", [&](int i) { return CmlSetReadCacheMode(U(i), 1); }},
      {"GetReadCacheMode", "EEESS-S", [&](int i) { return CmlGetReadCacheMode(U(i), &u8); }},
      {"EnableUnitQueuing", "ESSSS-S", [&](int i) { return CmlEnableUnitQueuing(U(i)); }},
      // drives
      {"GetDriveList", "SSSSS-S", [&](int i) { return CmlGetDriveList(C(i), &list); }},
      {"GetPortStatus", "SSSSS-S", [&](int i) { return CmlGetPortStatus(D(i), &u8); }},
      {"GetDriveFlags", "EESSS-S", [&](int i) { return CmlGetDriveFlags(D(i), &u8); }},
      {"GetDriveModel", "SSSSS-S", [&](int i) { return CmlGetDriveModel(D(i), text); }},
      {"GetDriveCapacity", "SSSSS-S", [&](int i) { return CmlGetDriveCapacity(D(i), &u64); }},
      {"GetDriveIdentifyData", "SSSSS-S", [&](int i) { return CmlGetDriveIdentifyData(D(i), bytes); }},
      {"SendDriveScsiCommand", "EEEES-S",
       [&](int i) { return CmlSendDriveScsiCommand(D(i), 0, 0x80, tur, 6, &status, nullptr, 0, nullptr, 0, 0); }},
      {"SendControllerCommand200", "EEEEEES", [&](int i) { return CmlSendControllerCommand200(C(i)); }},
      {"SendGeneration9Command", "EEEEESE",
       [&](int i) { return CmlCoreSendGeneration9Command(&gCmlApi, C(i), 7); }},
  };
  for (const Row &r : rows) {
    for (int id = 0; id < 7; ++id) {
      const char want = r.expect[id];
      SCOPED_TRACE(std::string(r.name) + " on generation " + std::to_string(kGens[id]) + " expects " + want);
      CmlRecordApiError(kCmlApiNoMemory);  // a sentinel a silent answer leaves alone
      PortSpy::instance().reset();
      const int rc = r.call(id);
      if (want == 'S') {
        EXPECT_EQ(rc, 0) << cmltest::lastErrorText();
        EXPECT_FALSE(PortSpy::instance().nothingSent());
        continue;
      }
      EXPECT_EQ(rc, -1);
      EXPECT_TRUE(PortSpy::instance().nothingSent());
      EXPECT_EQ(CmlGetLastApiError(), want == '-' ? kCmlApiNoMemory : kCmlApiNotSupported);
    }
  }
}

// The compatibility level gates: at or below the threshold the operation is
// refused with nothing sent but the level read; one above, it is served.
TEST_F(CmlDispatch, CompatibilityLevelGates) {
  struct Gate {
    const char *name;
    int threshold;
    std::function<int()> call;
  };
  uint32_t u32 = 0;
  uint8_t u8 = 0;
  const std::vector<Gate> gates = {
      {"WriteDpo", 35, [&] { return CmlSetUnitWriteDpo(unit(3, 0), 2); }},
      {"RapidRecovery", 35, [&] { return CmlSetUnitRapidRecovery(unit(3, 0), 1); }},
      {"ControllerPhyCount", 35, [&] { return CmlGetControllerPhyCount(ctrl(3), &u32); }},
      {"ReadCacheMode", 36, [&] { return CmlSetReadCacheMode(unit(3, 0), 2); }},
      {"GetReadCacheMode", 36, [&] { return CmlGetReadCacheMode(unit(3, 0), &u8); }},
  };
  for (const Gate &g : gates) {
    for (int level : {g.threshold, g.threshold + 1}) {
      SCOPED_TRACE(std::string(g.name) + " at level " + std::to_string(level));
      json c = controller(3);
      c["params"]["compatLevel"] = level;
      json all = state()["qzControllers"];
      for (json &x : all)
        if (x["id"] == 3) x = c;
      useControllers(all);
      PortSpy::instance().ioctls.clear();
      const int rc = g.call();
      std::vector<std::string> params;
      for (const cmltest::SentIoctl &s : PortSpy::instance().ioctls) {
        const auto *rec = reinterpret_cast<const CmlParamRecord *>(s.data.data());
        params.push_back(s.data.size() >= sizeof *rec && s.packet.opcode == kCmlOpGetParam &&
                                 (rec->table & 0x7FFF) == 0x402 && rec->param == 11
                             ? "level"
                             : "other");
      }
      if (level == g.threshold) {
        EXPECT_EQ(rc, -1);
        EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
        EXPECT_EQ(params, std::vector<std::string>{"level"});
      } else {
        EXPECT_EQ(rc, 0) << cmltest::lastErrorText();
        ASSERT_GE(params.size(), 2u);
        EXPECT_EQ(params[0], "level");
      }
    }
  }
  // A level that cannot be read fails with the read's own error.
  addHook({{"qzParam", "0x402/11"}, {"fwError", "0x010C"}});
  CmlClearLastError();
  EXPECT_EQ(CmlSetUnitWriteDpo(unit(3, 0), 1), -1);
  CmlErrorRecord e;
  CmlGetLastError(&e);
  EXPECT_TRUE(e.flags & kCmlErrFirmware);
  EXPECT_EQ(e.firmwareCode, 0x010Cu);
}

// The level questions answer for every code; generation 9 reads the
// level but is not asked whether it is above 35.
TEST_F(CmlDispatch, LevelQuestionsAnswerForEveryGeneration) {
  for (int id = 0; id < 7; ++id) {
    SCOPED_TRACE(kGens[id]);
    uint32_t above = 7, phy = 7, g810 = 7;
    PortSpy::instance().ioctls.clear();
    EXPECT_EQ(CmlCompatLevelAbove35ByGeneration(ctrl(id), &above), 0);
    const bool asked = kGens[id] == 6 || kGens[id] == 7 || kGens[id] == 8 || kGens[id] == 10;
    EXPECT_EQ(above, asked ? 1u : 0u);
    EXPECT_EQ(PortSpy::instance().ioctls.size(), asked ? 1u : 0u);
    EXPECT_EQ(CmlCoreHasPhyTables(&gCmlApi, ctrl(id), &phy), 0);
    EXPECT_EQ(phy, (kGens[id] >= 7 && kGens[id] != 9) ? 1u : 0u);
    EXPECT_EQ(CmlCoreIsGeneration8Or10(&gCmlApi, ctrl(id), &g810), 0);
    EXPECT_EQ(g810, (kGens[id] == 8 || kGens[id] == 10) ? 1u : 0u);
  }
  // A controller the OS layer does not know.
  uint32_t v = 7;
  EXPECT_EQ(CmlCompatLevelAbove35ByGeneration(ctrl(12), &v), 0);
  EXPECT_EQ(v, 0u);
  CmlRecordApiError(kCmlApiNoMemory);
  EXPECT_EQ(CmlGetPortCount(ctrl(12), &v), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNoMemory);
  EXPECT_EQ(CmlGetMaxDriveCount(ctrl(12), &v), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNoMemory);
  // The drive capacity is the port count on every generation.
  for (int id = 0; id < 7; ++id) {
    uint32_t ports = 0, drives = 0;
    CmlClearLastError();
    const int rp = CmlGetPortCount(ctrl(id), &ports);
    const uint32_t error = CmlGetLastApiError();
    CmlClearLastError();
    EXPECT_EQ(CmlGetMaxDriveCount(ctrl(id), &drives), rp) << id;
    EXPECT_EQ(CmlGetLastApiError(), error) << id;
    EXPECT_EQ(drives, ports) << id;
  }
  uint32_t code = 0;
  for (int id = 0; id < 7; ++id) {
    ASSERT_EQ(CmlCoreGetControllerGeneration(&gCmlApi, ctrl(id), &code), 0);
    EXPECT_EQ(code, static_cast<uint32_t>(kGens[id]));
  }
}

}  // namespace
