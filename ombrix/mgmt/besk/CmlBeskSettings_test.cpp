/*
 * Runs the settings calls against a simulated controller and checks the return code, the requests
 * that reached the controller, the simulated state left behind and the last-error record. Each
 * test sets up its controller with useController, which also turns on the journal that requests()
 * renders as short strings. Refusals come from a lock held by another process or from hooks that
 * make a chosen parameter request fail. Order matters within a test: hooks go in after
 * useController, and the last error is cleared before the call whose error is examined.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ombrix/mgmt/besk/CmlBeskSettings.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

extern char **environ;

namespace {

using cmltest::CmlSimTest;
using cmltest::PortSpy;
using nlohmann::json;

// Fixture with one controller, two drives and one unit over both; ctx_ is the context that the
// settings calls of a test share.
class CmlBeskSettings : public CmlSimTest {
 protected:
  // archId is the controller generation, which decides how the lock is taken. Both cache words
  // start at 0, so the values expected later are just the bits the calls set. A null lock leaves
  // the key out and the configuration lock free. Calling this again within a test gives a new
  // controller and a journal without the earlier requests.
  void useController(int archId, const json &params = json::object(), const json &lock = json()) {
    json b = besk(0, archId, params);
    b["drives"] = {drive(0), drive(1)};
    b["units"] = {unitOf(0, 1, {member(0), member(1)})};
    b["units"][0]["params"] = {{"cacheFlags", 0}, {"readCacheFlags", 0}};
    if (!lock.is_null()) b["lock"] = lock;
    useControllers(json::array({b}));
    journalOn();
  }
  // What reached the controller: "0x106", "get 0x403/3", "set 0x300/13" ...
  std::vector<std::string> requests() {
    std::vector<std::string> out;
    for (const json &e : journalEntries()) {
      if (e.value("kind", "") != "qz" || !e.contains("control")) continue;
      std::string r = e["control"];
      // A parameter request is named by its parameter instead of its control code. Opcode 0x52 is
      // the read and anything else counts as a write, so 0x53 on 0x300/13 becomes "set 0x300/13".
      if (e.contains("param")) r = (e["opcode"] == "0x52" ? "get " : "set ") + e["param"].get<std::string>();
      // A refusal is appended to its request, so one comparison covers both what was sent and how
      // it was answered, as in "0x106 -> 0x1002".
      if (e.contains("driverStatus")) r += " -> " + e["driverStatus"].get<std::string>();
      if (e.contains("fwError")) r += " -> " + e["fwError"].get<std::string>();
      out.push_back(r);
    }
    return out;
  }
  // Returns a copy of the state at the moment of the call, so values taken before and after a
  // change can be compared.
  json unitParams() { return controller(0)["units"][0]["params"]; }
  CmlBeskContext ctx_{};
};

TEST_F(CmlBeskSettings, LockedChangesTakeAndReleaseTheLock) {
  useController(8);
  ASSERT_EQ(CmlBeskEnableWriteCache(&ctx_, unit(0, 0)), 0);
  // The word is read after the lock is taken and written before it is released, so no other holder
  // of the lock can change it in between.
  EXPECT_EQ(requests(), (std::vector<std::string>{"0x106", "get 0x300/13", "set 0x300/13", "0x107"}));
  EXPECT_EQ(unitParams()["cacheFlags"], 4);
  EXPECT_FALSE(controller(0).contains("lock"));
  uint8_t state = 0;
  ASSERT_EQ(CmlBeskGetWriteCacheState(&ctx_, unit(0, 0), &state), 0);
  EXPECT_EQ(state, 1);
  // The lock buffer carries the timeout.
  const cmltest::SentIoctl &take = PortSpy::instance().ioctls.front();
  // The first ioctl must be the take before its bytes are read as a CmlLockBuffer.
  ASSERT_EQ(take.request, 0x106u);
  CmlLockBuffer lock;
  std::memcpy(&lock, take.data.data(), sizeof lock);
  EXPECT_EQ(lock.timeoutMs, 5000u);
  // A free lock is had at the first try, without the one-second wait.
  EXPECT_EQ(PortSpy::instance().sleeps, 0u);
}

TEST_F(CmlBeskSettings, LockHeldElsewhere) {
  // Process 1 holds the lock with no end on the simulated clock.
  useController(8, json::object(), {{"holder", 1}, {"until", 0}});
  CmlClearLastError();
  EXPECT_EQ(CmlBeskEnableWriteCache(&ctx_, unit(0, 0)), -1);
  // Without the lock neither the read nor the write of 0x300/13 is sent, and no release either.
  EXPECT_EQ(requests(), std::vector<std::string>(10, "0x106 -> 0x1002"));
  // Ten tries have nine waits between them and none after the last: 9 times 1000000 microseconds.
  EXPECT_EQ(PortSpy::instance().sleeps, 9u);
  EXPECT_EQ(PortSpy::instance().sleptUs, 9000000ull);
  EXPECT_EQ(cmltest::lastErrorText(), "(0x06:0x1002): Already locked");
  EXPECT_EQ(unitParams()["cacheFlags"], 0);
  // Our release of a lock we do not hold is refused.
  CmlClearLastError();
  EXPECT_EQ(CmlBeskReleaseConfigLock(&ctx_, ctrl(0)), -1);
  EXPECT_EQ(gCmlLastError.driverStatus, 0x1001u);
  EXPECT_EQ(controller(0)["lock"]["holder"], 1);
  // A lock past its time on the simulated clock is free again.
  useController(8, json::object(), {{"holder", 1}, {"until", 100}});
  // This lock ends at 100; moving the clock to 200 and loading the edited state back lets it lapse
  // without a release.
  json s = state();
  s["clock"]["now"] = 200;
  resetTo(s.dump());
  ASSERT_EQ(CmlBeskEnableWriteCache(&ctx_, unit(0, 0)), 0);
  EXPECT_EQ(unitParams()["cacheFlags"], 4);
}

TEST_F(CmlBeskSettings, GenerationTenLocksThroughTheFirmware) {
  useController(10);
  ASSERT_EQ(CmlBeskDisableReadCache(&ctx_, unit(0, 0)), 0);
  // On this generation one parameter both takes and gives back the lock. Both cache parameters are
  // read before the first is written, so one that cannot be read is found while nothing has
  // changed.
  EXPECT_EQ(requests(), (std::vector<std::string>{"set 0x403/61", "get 0x300/13", "get 0x300/29", "set 0x300/13",
                                                   "set 0x300/29", "set 0x403/61"}));
  const auto &sent = PortSpy::instance().ioctls;
  uint32_t first = 0, last = 0;
  // The parameter's value begins 8 bytes into the request data: the take carries 5000 ms / 10 =
  // 500, the release 0.
  std::memcpy(&first, sent.front().data.data() + 8, 4);
  std::memcpy(&last, sent.back().data.data() + 8, 4);
  EXPECT_EQ(first, 500u) << "the timeout in units of 10 ms";
  EXPECT_EQ(last, 0u);
  // Disabling the read cache sets 0x01 in the first word and 0x20 in the second.
  EXPECT_EQ(unitParams()["cacheFlags"], 1);
  EXPECT_EQ(unitParams()["readCacheFlags"], 0x20);
  // Held by another client: the firmware refuses ten times.
  useController(10, json::object(), {{"holder", 1}, {"until", 0}});
  CmlClearLastError();
  EXPECT_EQ(CmlBeskEnableIntelligentReadCache(&ctx_, unit(0, 0)), -1);
  // The ten tries hold here too, but the refusal arrives as a firmware code and not as a driver
  // status.
  EXPECT_EQ(requests(), std::vector<std::string>(10, "set 0x403/61 -> 0x133"));
  EXPECT_EQ(gCmlLastError.firmwareCode, 0x0133u);
}

TEST_F(CmlBeskSettings, CacheAndTriggerChanges) {
  useController(8, {{"diagTriggers", 0}});
  // The cases run in order on one controller, each starting from the value the one before left. In
  // cacheFlags the value 4 means write cache on but 1 means read cache off, hence 4, 5, 4, 0. In
  // diagTriggers 0x8000 is "once", 4 the drive error, 2 the firmware assert and 1 the controller
  // reset, so 0x8005 turned to continuous becomes 5.
  struct Case {
    int (*change)(CmlBeskContext *, CmlAddress);
    bool onUnit;
    const char *key;
    int value;
  } cases[] = {
      {CmlBeskEnableWriteCache, true, "cacheFlags", 4},
      {CmlBeskDisableReadCache, true, "cacheFlags", 5},
      {CmlBeskEnableBasicReadCache, true, "cacheFlags", 4},
      {CmlBeskDisableWriteCache, true, "cacheFlags", 0},
      {CmlBeskSetDiagTriggerOnce, false, "diagTriggers", 0x8000},
      {CmlBeskEnableDiagDriveErrTrigger, false, "diagTriggers", 0x8004},
      {CmlBeskEnableDiagFwAssertTrigger, false, "diagTriggers", 0x8006},
      {CmlBeskEnableDiagCtlResetTrigger, false, "diagTriggers", 0x8007},
      {CmlBeskDisableDiagFwAssertTrigger, false, "diagTriggers", 0x8005},
      {CmlBeskSetDiagTriggerContinuous, false, "diagTriggers", 5},
      {CmlBeskDisableDiagDriveErrTrigger, false, "diagTriggers", 1},
      {CmlBeskDisableDiagCtlResetTrigger, false, "diagTriggers", 0},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(c.change(&ctx_, c.onUnit ? unit(0, 0) : ctrl(0)), 0);
    json where = c.onUnit ? unitParams() : controller(0)["params"];
    EXPECT_EQ(where[c.key], c.value) << c.key;
  }
  struct Mode {
    int (*change)(CmlBeskContext *, CmlAddress);
    uint8_t mode;
  } modes[] = {{CmlBeskDisableReadCache, 0}, {CmlBeskEnableBasicReadCache, 1}, {CmlBeskEnableIntelligentReadCache, 2}};
  for (const Mode &m : modes) {
    // 9 is none of the modes, so a reader that leaves the output untouched cannot pass.
    uint8_t mode = 9;
    ASSERT_EQ(m.change(&ctx_, unit(0, 0)), 0);
    ASSERT_EQ(CmlBeskGetReadCacheMode(&ctx_, unit(0, 0), &mode), 0);
    EXPECT_EQ(mode, m.mode);
  }
  // A failed read of parameter 13 stops the read-cache change before anything is written.
  addHook({{"qzParam", "0x300/13"}, {"qzOpcode", "0x52"}, {"fwError", "0x010C"}});
  EXPECT_EQ(CmlBeskEnableBasicReadCache(&ctx_, unit(0, 0)), -1);
  // The intelligent mode, set last above, leaves this word at 0, and the refused change must not
  // touch it.
  EXPECT_EQ(unitParams()["readCacheFlags"], 0);
  EXPECT_FALSE(controller(0).contains("lock")) << "released after the failure";
}

// A read-cache mode takes two parameters: one that cannot be read or written
// at parameter 29 puts parameter 13 back, the error of the refusal stays.
TEST_F(CmlBeskSettings, AReadCacheModeRefusedHalfWayIsPutBack) {
  // 0x52 refuses the read of parameter 29, 0x53 its write.
  const struct {
    const char *opcode;
    uint32_t fwError;
  } refusals[] = {{"0x52", 0x010C}, {"0x53", 0x0114}};
  for (const auto &r : refusals) {
    SCOPED_TRACE(r.opcode);
    useController(8);
    ASSERT_EQ(CmlBeskEnableIntelligentReadCache(&ctx_, unit(0, 0)), 0);
    const json before = unitParams();
    // Marks where the setup's requests end; its own "set 0x300/13" would otherwise be taken for
    // one of the failing call.
    const size_t sentBefore = requests().size();
    addHook({{"qzParam", "0x300/29"}, {"qzOpcode", r.opcode}, {"fwError", r.fwError}});
    CmlClearLastError();
    EXPECT_EQ(CmlBeskDisableReadCache(&ctx_, unit(0, 0)), -1);
    EXPECT_EQ(gCmlLastError.firmwareCode, r.fwError);
    const json after = unitParams();
    EXPECT_EQ(after["cacheFlags"], before["cacheFlags"]);
    EXPECT_EQ(after["readCacheFlags"], before["readCacheFlags"]);
    EXPECT_FALSE(controller(0).contains("lock")) << "released after the failure";
    // Both parameters are read first: a refused read writes nothing.
    const std::vector<std::string> req = requests();
    const bool firstWritten = std::find(req.begin() + static_cast<std::ptrdiff_t>(sentBefore), req.end(),
                                        "set 0x300/13") != req.end();
    // Parameter 13 has been written just when the write of 29 is what fails, so that round is the
    // one that exercises the put-back.
    EXPECT_EQ(firstWritten, std::string(r.opcode) == "0x53");
  }
}

TEST_F(CmlBeskSettings, RatesSpinupsAndReaders) {
  // Rates 1, 3 and 5 are written as bytes 220, 120 and 20, which fits 270 - 50 * rate. Above level
  // 36 rate 1 moves mode 1 to 2 and rate 5 moves mode 2 to 1, while mode 0 stays 0. At level 36
  // the mode is not even read.
  struct Rate {
    int32_t rate;
    int level;
    int modeBefore;
    int rc;
    int byte;          // written rate byte (-1 nothing)
    int modeAfter;
    bool modeRead;
  } rates[] = {
      {1, 37, 1, 0, 220, 2, true}, {5, 37, 2, 0, 20, 1, true},  {3, 37, 0, 0, 120, 0, true},
      {1, 36, 1, 0, 220, 1, false}, {0, 37, 1, -1, -1, 1, false}, {6, 37, 1, -1, -1, 1, false},
  };
  for (const Rate &r : rates) {
    // 70 is none of the bytes a valid rate writes here, so a rate left alone can be told from one
    // written.
    useController(8, {{"compatLevel", r.level}, {"verifyMode", r.modeBefore}, {"verifyRate", 70}});
    CmlClearLastError();
    EXPECT_EQ(CmlBeskSetVerifyRate(&ctx_, ctrl(0), &r.rate), r.rc) << r.rate;
    json p = controller(0)["params"];
    EXPECT_EQ(p["verifyRate"], r.byte < 0 ? 70 : r.byte) << r.rate;
    EXPECT_EQ(p["verifyMode"], r.modeAfter) << r.rate << "/" << r.level;
    std::vector<std::string> req = requests();
    bool modeRead = std::find(req.begin(), req.end(), "get 0x840C/14") != req.end();
    EXPECT_EQ(modeRead, r.modeRead) << r.rate << "/" << r.level;
    if (r.rc) {
      EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadTaskRate);
      // The range check comes before any request, even the read of the compatibility level.
      EXPECT_TRUE(req.empty());
    }
  }
  // No compatLevel is given; it defaults to 37, as read further down, so the rebuild mode follows
  // its rate and goes from 2 to 1.
  useController(8, {{"rebuildRate", 220}, {"verifyRate", 20}, {"rebuildMode", 2}, {"coercion", 2000000000ull}});
  int32_t rate = 0;
  ASSERT_EQ(CmlBeskGetRebuildRate(&ctx_, ctrl(0), &rate), 0);
  EXPECT_EQ(rate, 1);
  ASSERT_EQ(CmlBeskGetVerifyRate(&ctx_, ctrl(0), &rate), 0);
  EXPECT_EQ(rate, 5);
  const int32_t three = 3;
  ASSERT_EQ(CmlBeskSetRebuildRate(&ctx_, ctrl(0), &three), 0);
  EXPECT_EQ(controller(0)["params"]["rebuildRate"], 120);
  EXPECT_EQ(controller(0)["params"]["rebuildMode"], 1);
  uint32_t v = 0;
  ASSERT_EQ(CmlBeskGetDriveCoercionFactor(&ctx_, ctrl(0), &v), 0);
  // The factor is in decimal gigabytes: 2000000000 / 1000000000 = 2.
  EXPECT_EQ(v, 2u);
  ASSERT_EQ(CmlBeskGetRebuildLowLatency(&ctx_, ctrl(0), &v), 0);
  EXPECT_EQ(v, 1u);

  // Both ends of the accepted range 1 to 16, with the first value outside each.
  struct Spinup {
    uint32_t drives;
    int rc;
  } spinups[] = {{0, -1}, {1, 0}, {16, 0}, {17, -1}};
  for (const Spinup &s : spinups) {
    CmlClearLastError();
    EXPECT_EQ(CmlBeskSetSpinupsAllowed(&ctx_, ctrl(0), s.drives), s.rc) << s.drives;
    EXPECT_EQ(CmlGetLastApiError(), s.rc ? kCmlApiBadSpinups : 0u);
  }
  ASSERT_EQ(CmlBeskGetSpinupPolicy(&ctx_, ctrl(0), &v), 0);
  // 16 was the last value accepted; the refused 17 after it changed nothing.
  EXPECT_EQ(v, 16u);
  ASSERT_EQ(CmlBeskGetPortCount(&ctx_, ctrl(0), &v), 0);
  EXPECT_EQ(v, 16u);
  ASSERT_EQ(CmlBeskGetCompatLevel(&ctx_, ctrl(0), &v), 0);
  EXPECT_EQ(v, 37u);
  ASSERT_EQ(CmlBeskGetDriveCount(&ctx_, ctrl(0), &v), 0);
  EXPECT_EQ(v, 2u);
  ASSERT_EQ(CmlBeskGetUnitTableWord(&ctx_, ctrl(0), &v), 0);
  EXPECT_EQ(v, 1u);
  uint8_t feature[8];
  ASSERT_EQ(CmlBeskGetCtrlParam402x21(&ctx_, ctrl(0), feature), 0);
  ASSERT_EQ(CmlBeskGetUnitVolumeCount(&ctx_, unit(0, 0), &v), 0);
  EXPECT_EQ(v, 1u);
}

// The rate decides the task's mode only above level 36: a level that cannot
// be read writes neither, for either task, and the read's error stays.
TEST_F(CmlBeskSettings, ATaskRateWithoutItsCompatibilityLevelWritesNothing) {
  using Setter = int (*)(CmlBeskContext *, CmlAddress, const int32_t *, bool *);
  const struct {
    const char *task;
    Setter set;
  } tasks[] = {{"verify", CmlBeskSetVerifyRate}, {"rebuild", CmlBeskSetRebuildRate}};
  for (const auto &t : tasks) {
    SCOPED_TRACE(t.task);
    // Rate 1 would write byte 220 and mode 2, so a write to either task would show against 70 and
    // 1.
    useController(8, {{"compatLevel", 37}, {"verifyMode", 1}, {"rebuildMode", 1}, {"verifyRate", 70},
                      {"rebuildRate", 70}});
    addHook({{"qzParam", "0x402/11"}, {"fwError", "0x010C"}});
    const int32_t one = 1;
    CmlClearLastError();
    // Default arguments do not carry over to a function pointer, so the last one is passed
    // outright.
    EXPECT_EQ(t.set(&ctx_, ctrl(0), &one, nullptr), -1);
    CmlErrorRecord error;
    CmlGetLastError(&error);
    EXPECT_EQ(error.firmwareCode, 0x010Cu);
    // The level is read first, and no lock is taken for a rate, so the refused read is the one
    // request sent.
    EXPECT_EQ(requests(), std::vector<std::string>{"get 0x402/11 -> 0x10C"});
    const json p = controller(0)["params"];
    EXPECT_EQ(p["verifyRate"], 70);
    EXPECT_EQ(p["rebuildRate"], 70);
    EXPECT_EQ(p["verifyMode"], 1);
    EXPECT_EQ(p["rebuildMode"], 1);
  }
}

// A rate whose task mode is to follow it is whole or absent: the mode that
// cannot be read writes nothing, a refused mode write puts the rate back
// (its error stays), and a rate that cannot be put back either is said to
// be left set.
TEST_F(CmlBeskSettings, ATaskRateWhoseModeIsRefusedIsPutBack) {
  using Setter = int (*)(CmlBeskContext *, CmlAddress, const int32_t *, bool *);
  const struct {
    const char *task;
    Setter set;
    const char *rateParam, *modeParam, *rateName, *modeName;
  } tasks[] = {{"verify", CmlBeskSetVerifyRate, "0x840C/6", "0x840C/14", "verifyRate", "verifyMode"},
               {"rebuild", CmlBeskSetRebuildRate, "0x840C/5", "0x840C/13", "rebuildRate", "rebuildMode"}};
  struct Hook {
    const char *opcode;
    bool mode;   // the task's mode parameter, else its rate
    int after;   // requests of it that pass first
    const char *fwError;
  };
  // In the last case the second hook lets one write of the rate pass: 220 goes in, the mode is
  // refused with 0x0114, and putting 70 back is refused with 0x010C. The byte stays 220 and the
  // error reported is still the first one.
  const struct {
    const char *what;
    std::vector<Hook> hooks;
    uint32_t fwError;  // the call's error afterwards
    int rate;          // the rate byte afterwards
    bool leftSet;
  } cases[] = {
      {"mode unread", {{"0x52", true, 0, "0x010C"}}, 0x010C, 70, false},
      {"rate unread", {{"0x52", false, 0, "0x010C"}}, 0x010C, 70, false},
      {"mode refused", {{"0x53", true, 0, "0x0114"}}, 0x0114, 70, false},
      {"mode refused, rate not put back", {{"0x53", true, 0, "0x0114"}, {"0x53", false, 1, "0x010C"}}, 0x0114, 220,
       true},
  };
  for (const auto &t : tasks) {
    for (const auto &k : cases) {
      SCOPED_TRACE(std::string(t.task) + ": " + k.what);
      useController(8, {{"compatLevel", 37}, {t.modeName, 1}, {t.rateName, 70}});
      for (const Hook &h : k.hooks)
        addHook({{"qzOpcode", h.opcode},
                 {"qzParam", h.mode ? t.modeParam : t.rateParam},
                 {"fwError", h.fwError},
                 {"after", h.after}});
      const int32_t one = 1;
      // Starts as the opposite of what is expected, so the setter has to write the flag in both
      // directions.
      bool leftSet = !k.leftSet;
      CmlClearLastError();
      EXPECT_EQ(t.set(&ctx_, ctrl(0), &one, &leftSet), -1);
      EXPECT_EQ(leftSet, k.leftSet);
      CmlErrorRecord error;
      CmlGetLastError(&error);
      EXPECT_EQ(error.firmwareCode, k.fwError);
      const json p = controller(0)["params"];
      EXPECT_EQ(p[t.rateName], k.rate);
      // Mode 2 would follow rate 1; it stays 1 in each case, even where the new rate is left
      // standing.
      EXPECT_EQ(p[t.modeName], 1);
    }
  }
}

// The next process sees a change: another program reads the state.
TEST_F(CmlBeskSettings, AChangeIsSeenByAnotherProcess) {
  useController(8);
  ASSERT_EQ(CmlBeskEnableWriteCache(&ctx_, unit(0, 0)), 0);
  const int32_t one = 1;
  ASSERT_EQ(CmlBeskSetVerifyRate(&ctx_, ctrl(0), &one), 0);
  // Read by a separate process after both calls have returned, so a value held just in this
  // process's memory would not show up.
  json s = cmltest::stateSeenByAnotherProcess();
  const json &c = s["qzControllers"][0];
  EXPECT_EQ(c["units"][0]["params"]["cacheFlags"], 4);
  EXPECT_EQ(c["params"]["verifyRate"], 220);
}

}  // namespace
