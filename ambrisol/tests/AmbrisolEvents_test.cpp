// Event registration and delivery: the EVENT commands, registration
// statuses and ids, delivery threads, and events injected into the
// simulated controllers reaching the callback through the management
// interface, the polled driver node and the forked signal child.
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ambrisol/tests/LibSession.h"
#include "hwsim/Json.h"
#include "qdx/QdxEvents.h"
#include "qov_platform_io.h"

using abtest::Command;
using nlohmann::json;

namespace {

constexpr uint32_t kAll = 0x0000FFFF;  // class 0 and up, every locale

// What the callbacks received.
struct Delivered {
  uint16_t status;
  uint32_t ctrlId, regId, seq, code;
};
// Guards gEvents and gUnregisterResult, which callbacks write on the library's threads while the
// test body reads them.
std::mutex gMutex;
std::condition_variable gCv;
std::vector<Delivered> gEvents;
// -1 means unregisterSelf has not stored a result since the last SetUp.
int gUnregisterResult = -1;

// Copies the record out of the detail and keeps plain values, so nothing in gEvents points into
// the library's buffer after the callback returns. A callback that reports a failure is recorded
// like any other, with its status.
int recordEvent(AB_EVENT_DETAIL_S *d) {
  VZ_EVT_DETAIL e;
  std::memcpy(&e, d->evtDetail, sizeof e);
  std::lock_guard<std::mutex> lock(gMutex);
  gEvents.push_back({d->status, d->ctrlId, d->regId, e.seqNum, e.code});
  gCv.notify_all();
  return 0;
}

// Unregisters its own registration from inside the callback.
int unregisterSelf(AB_EVENT_DETAIL_S *d) {
  Command un(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_UNREGISTER_AEN);
  un.param32(16, d->regId);
  int rc = un.send();
  {
    // The lock is taken only after the command has returned and is dropped before recordEvent,
    // which locks the same non-recursive mutex. Holding it across that call would deadlock.
    std::lock_guard<std::mutex> lock(gMutex);
    gUnregisterResult = rc;
  }
  // Recording comes last: a test woken by the new entry in gEvents can then rely on
  // gUnregisterResult being set.
  return recordEvent(d);
}

// Each thread of the process has one numeric directory under /proc/self/task; the dot check drops
// "." and "..". The result is 0 if the directory cannot be opened.
int threadCount() {
  int n = 0;
  if (DIR *d = opendir("/proc/self/task")) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

// Processes whose parent is this test.
int childCount() {
  int n = 0;
  std::string me = std::to_string(getpid());
  if (DIR *d = opendir("/proc")) {
    while (dirent *e = readdir(d)) {
      if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
      FILE *f = std::fopen(("/proc/" + std::string(e->d_name) + "/stat").c_str(), "r");
      // A process may end between the directory read and this open, so a missing file is skipped.
      if (!f) continue;
      char buf[512] = {};
      size_t got = std::fread(buf, 1, sizeof buf - 1, f);
      std::fclose(f);
      std::string stat(buf, got);
      // The command name stands in parentheses and may itself hold spaces or ")", so parsing
      // starts after the last one: "41 (a) b) S 7 ..." gives state S and parent 7.
      size_t close = stat.rfind(')');
      if (close == std::string::npos) continue;
      char state = 0;
      int ppid = 0;
      // The state is read only to get past it. A zombie therefore still counts as a child, and the
      // count drops only once the child has been reaped.
      if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && std::to_string(ppid) == me) ++n;
    }
    closedir(d);
  }
  return n;
}

class EventTest : public abtest::LibTest {
 protected:
  // The recorded events are globals that outlive a fixture, so each test starts by emptying them.
  void SetUp() override {
    LibTest::SetUp();
    std::lock_guard<std::mutex> lock(gMutex);
    gEvents.clear();
    gUnregisterResult = -1;
  }

  // Callers register from this value plus one to get future events only, or from the value itself
  // to have the newest logged event delivered at once.
  uint32_t newest(uint32_t ctrl) {
    Command c(AB_EVENT_CMD_TYPE, AB_EVENT_GET_SEQUENCE_INFO, ctrl, sizeof(VZ_EVT_LOG_INFO));
    EXPECT_EQ(c.send(), 0);
    return c.as<VZ_EVT_LOG_INFO>().newestSeqNum;
  }

  // SYSTEM/1 for the given {ctrl, classLocale, start} entries.
  int registerFor(std::vector<AB_REG_AEN_INFO_S> entries, AB_REG_AEN_OUTPUT_S *out,
                  AB_AEN_CALLBACK fn = recordEvent) {
    // The command carries only a pointer to this block, so it is a member that outlives the call.
    // Resetting it removes entries of an earlier registration.
    input_ = AB_REG_AEN_INPUT_S{};
    input_.count = static_cast<uint32_t>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) input_.regAenInfo[i] = entries[i];
    input_.pFunc = fn;
    Command c(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_REGISTER_AEN, 0, sizeof(AB_REG_AEN_OUTPUT_S));
    AB_SetCmdParamPtr(&c.rec, &input_);
    int rc = c.send();
    // Copied whatever the status is, so check the return value before using the ids in it.
    if (out) std::memcpy(out, c.data.data(), sizeof *out);
    return rc;
  }
  int unregister(uint32_t id) {
    Command c(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_UNREGISTER_AEN);
    c.param32(16, id);
    return c.send();
  }
  // Unregisters once the delivery thread has ended.
  void unregisterWhenIdle(uint32_t id) {
    // Tries for about 4 seconds (200 times 20 ms). An id that is not registered gives 0x8005 as
    // well, so calling this for an id already released runs the full time and fails the test.
    for (int i = 0; i < 200; ++i) {
      if (unregister(id) != 0x8005) return;
      usleep(20000);
    }
    ADD_FAILURE() << "registration " << id << " stays busy";
  }
  // The count is the total since SetUp, not since this call: after one earlier event, waiting for
  // five more takes n = 6.
  bool waitForEvents(size_t n, int seconds = 10) {
    std::unique_lock<std::mutex> lock(gMutex);
    return gCv.wait_for(lock, std::chrono::seconds(seconds), [&] { return gEvents.size() >= n; });
  }
  // Returns a copy, which the caller can index without the lock while callbacks go on appending.
  std::vector<Delivered> events() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gEvents;
  }
  // Clears the controller's event log through a handle of the test's own:
  // the firmware posts event 30, as a controller posts an event.
  void injectViaManagement() {
    vmk_MgmtUserHandle h = simtest::openInstance(0);
    ASSERT_NE(h, nullptr);
    simtest::DcmdResult r = simtest::mgmtDcmd(h, 0x01040200, {}, 0, nullptr, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
  }
  void injectViaClassicNode() {
    int fd = qov_open("/dev/velmraid_sas_ioctl", O_RDWR);
    ASSERT_GE(fd, 0);
    simtest::DcmdResult r = simtest::classicDcmd(fd, 3, 0x01040200, {}, 0, nullptr, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(qov_close(fd), 0);
  }

  AB_REG_AEN_INPUT_S input_{};
};

TEST_F(EventTest, EventLogCommands) {
  ASSERT_EQ(init(), 0);
  EXPECT_EQ(Command(AB_EVENT_CMD_TYPE, AB_EVENT_GET_SEQUENCE_INFO, kMgmt, 19).send(), 0x800C);
  Command info(AB_EVENT_CMD_TYPE, AB_EVENT_GET_SEQUENCE_INFO, kMgmt, sizeof(VZ_EVT_LOG_INFO));
  ASSERT_EQ(info.send(), 0);
  // The default log: 4096 to 4100, the last one the foreign configuration.
  EXPECT_EQ(info.as<VZ_EVT_LOG_INFO>().newestSeqNum, 4100u);
  EXPECT_EQ(info.as<VZ_EVT_LOG_INFO>().oldestSeqNum, 4096u);
  EXPECT_EQ(info.as<VZ_EVT_LOG_INFO>().bootSeqNum, 4096u);

  // The answer is an 8-byte header and 256-byte records. There is room for five, but starting at
  // 4097 leaves four, the last at 8 + 3 * 256 = 776.
  Command read(AB_EVENT_CMD_TYPE, AB_EVENT_GET_DETAILS, kMgmt, 8 + 5 * 256);
  read.param32(8, 4097).param32(16, kAll);
  ASSERT_EQ(read.send(), 0);
  EXPECT_EQ(read.u32(0), 4u);
  EXPECT_EQ(read.u32(8), 4097u);
  EXPECT_EQ(read.u32(8 + 3 * 256), 4100u);
  VZ_EVT_DETAIL last;
  std::memcpy(&last, read.data.data() + 8 + 3 * 256, sizeof last);
  EXPECT_EQ(last.code, 218u);
  EXPECT_EQ(std::string(last.description), "Foreign Configuration Detected");
  // Four records would fit and five events are in range, so a count of 1 comes from the locale
  // filter, not from the buffer size.
  Command battery(AB_EVENT_CMD_TYPE, AB_EVENT_GET_DETAILS, kMgmt, 8 + 4 * 256);
  battery.param32(8, 4096).param32(16, qdxClassLocale(0, kQdxLocaleBattery));
  ASSERT_EQ(battery.send(), 0);
  EXPECT_EQ(battery.u32(0), 1u);

  EXPECT_EQ(Command(AB_EVENT_CMD_TYPE, AB_EVENT_CLEAR, kMgmt).send(), 0);
  ASSERT_EQ(info.send(), 0);
  // Clearing logs an event of its own: 4100 was the newest before it, and the clear event becomes
  // 4101.
  EXPECT_EQ(info.as<VZ_EVT_LOG_INFO>().newestSeqNum, 4101u);
  EXPECT_EQ(info.as<VZ_EVT_LOG_INFO>().clearSeqNum, 4100u);
}

TEST_F(EventTest, RegistrationStatusesAndIds) {
  Command early(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_REGISTER_AEN, 0, sizeof(AB_REG_AEN_OUTPUT_S));
  EXPECT_EQ(early.send(), 0x801A);  // before InitLib
  ASSERT_EQ(init(), 0);
  const uint32_t n = newest(kMgmt);
  AB_REG_AEN_OUTPUT_S out{};
  Command noInput(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_REGISTER_AEN, 0, sizeof(AB_REG_AEN_OUTPUT_S));
  EXPECT_EQ(noInput.send(), 0x800B);
  Command shortOut(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_REGISTER_AEN, 0, 263);
  AB_SetCmdParamPtr(&shortOut.rec, &input_);
  EXPECT_EQ(shortOut.send(), 0x800C);
  EXPECT_EQ(registerFor({{kMgmt, 0x0100, n + 1}}, &out), 0x800A);  // invalid locale: nothing registered
  EXPECT_EQ(registerFor({{7, kAll, n + 1}}, &out), 0x800A);        // no such controller
  // With n = 4100 the next event is 4101 and the start is 3588, a distance of 513.
  EXPECT_EQ(registerFor({{kMgmt, kAll, n - 512}}, &out), 0x801B);  // 513 events behind

  // The unknown controller 7 is skipped here because other entries are valid; as the sole entry
  // above it failed the call. The refused attempts used up no id, so this one gets 0.
  EXPECT_EQ(registerFor({{kMgmt, kAll, n + 1}, {7, kAll, 0}, {kClassic, 0x00FF, newest(kClassic) + 1}}, &out), 0);
  EXPECT_EQ(out.regId, 0u);
  EXPECT_EQ(out.regCtrlCount, 2u);
  EXPECT_EQ(out.ctrlId[0], kMgmt);
  EXPECT_EQ(out.ctrlId[1], kClassic);
  EXPECT_EQ(registerFor({{kMgmt, kAll, n + 1}}, &out), 0);
  EXPECT_EQ(out.regId, 1u);
  EXPECT_EQ(unregister(0), 0);
  EXPECT_EQ(unregister(0), 0x8005);
  // Id 0 is free again, yet the next id is 2; only the registration after that goes back to 0,
  // while 1 and 2 are still held.
  EXPECT_EQ(registerFor({{kMgmt, kAll, n + 1}}, &out), 0);
  EXPECT_EQ(out.regId, 2u);
  EXPECT_EQ(registerFor({{kMgmt, 0xFFFF, n + 1}}, &out), 0);
  EXPECT_EQ(out.regId, 0u);
  for (uint32_t id : {0u, 1u, 2u}) EXPECT_EQ(unregister(id), 0);
  EXPECT_TRUE(events().empty());
}

TEST_F(EventTest, ABacklogIsDeliveredByOneThreadInSequenceOrder) {
  ASSERT_EQ(init(), 0);
  const uint32_t n = newest(kMgmt);
  AB_REG_AEN_OUTPUT_S out{};
  ASSERT_EQ(registerFor({{kMgmt, kAll, n}}, &out), 0);  // exactly the newest event
  ASSERT_TRUE(waitForEvents(1));
  // Once this succeeds the delivery thread has ended, so the exact count below cannot be upset by
  // a late callback.
  unregisterWhenIdle(out.regId);
  std::vector<Delivered> got = events();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].seq, n);
  EXPECT_EQ(got[0].ctrlId, kMgmt);
  EXPECT_EQ(got[0].regId, out.regId);
  EXPECT_EQ(got[0].status, 0);

  // 512 behind is accepted; the log holds the five events from 4096 on.
  ASSERT_EQ(registerFor({{kMgmt, kAll, n - 511}}, &out), 0);
  ASSERT_TRUE(waitForEvents(6));
  unregisterWhenIdle(out.regId);
  got = events();
  ASSERT_EQ(got.size(), 6u);
  // Entry 0 is left from the first registration, so entry 1 is event 4096 and entry 5 is event
  // 4100.
  for (uint32_t i = 1; i < 6; ++i) EXPECT_EQ(got[i].seq, 4096 + i - 1);
}

TEST_F(EventTest, FetchFailuresReachTheCallbackAsAStatus) {
  ASSERT_EQ(init(), 0);
  const uint32_t n = newest(kMgmt);
  hook({{"opcode", "0x01040300"}, {"status", 3}, {"count", 1}});
  AB_REG_AEN_OUTPUT_S out{};
  // Two events are pending, n - 1 and n, but the failed read produces a single callback.
  ASSERT_EQ(registerFor({{kMgmt, kAll, n - 1}}, &out), 0);
  ASSERT_TRUE(waitForEvents(1));
  unregisterWhenIdle(out.regId);
  std::vector<Delivered> got = events();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].status, 3);
  EXPECT_EQ(got[0].seq, 0u);  // no event record

  // Sequence numbers the firmware does not find: no callback at all.
  hook({{"opcode", "0x01040300"}, {"status", 0x23}});
  ASSERT_EQ(registerFor({{kMgmt, kAll, n - 1}}, &out), 0);
  // There is no event to wait for, so a fixed pause gives an unwanted callback time to show up.
  usleep(300000);
  unregisterWhenIdle(out.regId);
  EXPECT_EQ(events().size(), 1u);
}

TEST_F(EventTest, AnEventOfAManagementControllerReachesTheCallback) {
  ASSERT_EQ(init(), 0);
  const uint32_t n = newest(kMgmt);
  AB_REG_AEN_OUTPUT_S out{};
  ASSERT_EQ(registerFor({{kMgmt, kAll, n + 1}}, &out), 0);
  usleep(100000);
  EXPECT_TRUE(events().empty());
  injectViaManagement();
  ASSERT_TRUE(waitForEvents(1));
  std::vector<Delivered> got = events();
  EXPECT_EQ(got[0].code, static_cast<uint32_t>(kQdxEvtLogCleared));
  EXPECT_EQ(got[0].seq, n + 1);
  EXPECT_EQ(got[0].ctrlId, kMgmt);
  unregisterWhenIdle(out.regId);
}

TEST_F(EventTest, AnEventOfAClassicControllerWakesTheMonitor) {
  ASSERT_EQ(init(), 0);
  // Taken after init, so threads started there are not mistaken for the monitor.
  const int baseline = threadCount();
  const uint32_t n = newest(kClassic);
  AB_REG_AEN_OUTPUT_S out{};
  // The second round shows that a monitor can be started again after the first one has ended.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    AB_REG_AEN_OUTPUT_S other{};
    ASSERT_EQ(registerFor({{kMgmt, kAll, newest(kMgmt) + 1}}, &other), 0);
    ASSERT_EQ(registerFor({{kClassic, kAll, newest(kClassic) + 1}}, &out), 0);
    EXPECT_EQ(threadCount(), baseline + 1);  // one monitor for both registrations
    // Removing one registration must leave the monitor running for the other, which the event
    // injected next proves.
    EXPECT_EQ(unregister(other.regId), 0);
    size_t before = events().size();
    injectViaClassicNode();
    ASSERT_TRUE(waitForEvents(before + 1));
    EXPECT_EQ(events().back().ctrlId, kClassic);
    EXPECT_EQ(events().back().code, static_cast<uint32_t>(kQdxEvtLogCleared));
    unregisterWhenIdle(out.regId);
    // The last registration gone, the monitor has ended.
    for (int i = 0; i < 100 && threadCount() > baseline; ++i) usleep(10000);
    EXPECT_EQ(threadCount(), baseline);
  }
  EXPECT_EQ(events().size(), 2u);
  EXPECT_EQ(events()[0].seq, n + 1);
}

TEST_F(EventTest, ACallbackCannotUnregisterItsOwnRegistration) {
  ASSERT_EQ(init(), 0);
  AB_REG_AEN_OUTPUT_S out{};
  // Starting at the newest logged event triggers the callback without injecting anything.
  ASSERT_EQ(registerFor({{kMgmt, kAll, newest(kMgmt)}}, &out, unregisterSelf), 0);
  ASSERT_TRUE(waitForEvents(1));
  {
    std::lock_guard<std::mutex> lock(gMutex);
    EXPECT_EQ(gUnregisterResult, 0x8005);
  }
  // From outside, the same id can be released once the callback has returned, so the refused
  // attempt left the registration in place.
  unregisterWhenIdle(out.regId);
}

TEST_F(EventTest, OlderConsoleHostsUseTheSignalChildAndItsPipe) {
  // Set before init, so that the library already meets this host version when it initializes.
  setHostVersion("3.5.0", true);
  ASSERT_EQ(init(), 0);
  const int children = childCount();
  AB_REG_AEN_OUTPUT_S out{};
  ASSERT_EQ(registerFor({{kClassic, kAll, newest(kClassic) + 1}}, &out), 0);
  // Checked without polling: the child must exist by the time the registration returns.
  EXPECT_EQ(childCount(), children + 1);
  injectViaClassicNode();
  ASSERT_TRUE(waitForEvents(1));
  EXPECT_EQ(events()[0].ctrlId, kClassic);
  EXPECT_EQ(events()[0].code, static_cast<uint32_t>(kQdxEvtLogCleared));
  unregisterWhenIdle(out.regId);
  EXPECT_EQ(childCount(), children);  // terminated and reaped
}

}  // namespace
