// The IR library's enclosure monitor and firmware-revision watch: changes
// made to the simulated enclosure and drives between scans reach a
// registered caller as library events on its delivery thread; controller
// and system health.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ambrisol/AbLibRecords.h"
#include "hwsim/Json.h"
#include "hba/common/MptEnclMonitor.h"
#include "hba/ir/IrAen.h"
#include "hba/ir/IrCacheUpdate.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTestSupport.h"
#include "hwsim/SimControl.h"
#include "qdx/QdxEvents.h"
#include "qdx/QdxPdRecords.h"

namespace irtest {
namespace {

constexpr uint32_t kIr = 0x04000000;
constexpr uint16_t kEncl = 20;

std::string simError;

void element(const char *kind, size_t index, const char *what, long value = 0) {
  ASSERT_TRUE(hwsim::control::adapterEnclosureElement(0, kEncl, kind, index, what, value, &simError)) << simError;
}

void setRevision(uint16_t device, const std::string &revision) {
  ASSERT_TRUE(hwsim::control::editState(
      [&](nlohmann::json &s) {
        for (nlohmann::json &d : s["adapters"][0]["drives"])
          if (d["deviceId"] == device) d["revision"] = revision;
        return true;
      },
      &simError))
      << simError;
}

struct Got {
  VZ_EVT_DETAIL evt;
  uint8_t origin;
  std::thread::id thread;
};
std::mutex gMutex;
std::vector<Got> gGot;

int collect(AB_EVENT_DETAIL_S *ed) {
  Got g;
  std::memcpy(&g.evt, ed->evtDetail, sizeof g.evt);
  g.origin = static_cast<uint8_t>(ed->reserved2);
  g.thread = std::this_thread::get_id();
  std::lock_guard<std::mutex> lock(gMutex);
  gGot.push_back(g);
  return 0;
}

// The library events delivered so far, emptied.
std::vector<Got> take() {
  std::lock_guard<std::mutex> lock(gMutex);
  std::vector<Got> out;
  for (const Got &g : gGot)
    if (g.origin == 3) out.push_back(g);
  gGot.clear();
  return out;
}

// Waits (real time, at most 10 s) until `n` library events were delivered.
bool waitForLibraryEvents(size_t n) {
  for (int i = 0; i < 2000; ++i) {
    {
      std::lock_guard<std::mutex> lock(gMutex);
      size_t have = 0;
      for (const Got &g : gGot) have += g.origin == 3;
      if (have >= n) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Delivery threads have finished with the registration.
void settle() {
  for (int i = 0; i < 2000; ++i) {
    bool busy = false;
    for (uint32_t r = 0; r < ir::gAenRegIR.m_count; ++r) busy = busy || ir::gAenRegIR.m_proc[r]->threadRunning;
    if (!busy) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << "delivery still running";
}

std::vector<uint32_t> codes(const std::vector<Got> &got) {
  std::vector<uint32_t> out;
  for (const Got &g : got) out.push_back(g.evt.code);
  return out;
}

uint32_t elementIndex(const VZ_EVT_DETAIL &e) {
  uint32_t v;
  std::memcpy(&v, e.args + 4, 4);
  return v;
}


// The library's drive list (device ids are positions in its drive cache).
std::vector<QdxPdAddress> driveList() {
  Cmd list(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PD_LIST, kIr, 6152);
  EXPECT_EQ(list.send(), 0);
  const auto &l = list.as<QdxPdList>();
  return std::vector<QdxPdAddress>(l.addr, l.addr + l.count);
}
// The library's device id of the enclosure, and of the drive in a slot.
QdxPdAddress enclosureEntry() {
  for (const QdxPdAddress &a : driveList())
    if (a.deviceId == a.enclosureDeviceId) return a;
  ADD_FAILURE() << "no enclosure listed";
  return {};
}
QdxPdAddress driveInSlot(uint8_t slot) {
  for (const QdxPdAddress &a : driveList())
    if (a.deviceId != a.enclosureDeviceId && a.slotNumber == slot) return a;
  ADD_FAILURE() << "no drive in slot " << int(slot);
  return {};
}

void registerAll() {
  {
    std::lock_guard<std::mutex> lock(gMutex);
    gGot.clear();
  }
  static AB_REG_AEN_INPUT_S in{};
  in = AB_REG_AEN_INPUT_S{};
  in.count = 1;
  // From the newest firmware-log entry on; all classes and locales.
  Cmd seq(AB_EVENT_CMD_TYPE, AB_EVENT_GET_SEQUENCE_INFO, kIr, sizeof(QdxEventLogInfo));
  ASSERT_EQ(seq.send(), 0);
  in.regAenInfo[0] = {kIr, 0xFE00FFFF, seq.as<QdxEventLogInfo>().newestSeqNum + 1};
  in.pFunc = collect;
  Cmd reg(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_REGISTER_AEN, 0, sizeof(AB_REG_AEN_OUTPUT_S));
  AB_SetCmdParamPtr(&reg.rec, &in);
  ASSERT_EQ(reg.send(), 0);
  settle();
  take();
}

using IrEnclMonitor = IrLibTest;

TEST_F(IrEnclMonitor, AFailedPowerSupplyIsDeliveredOnceOnTheDeliveryThread) {
  fresh([&] {
    init();
    ASSERT_NE(ir::gpEnclosureMonitorThread, nullptr) << "InitLib started the monitor";
    registerAll();
    const QdxPdAddress enclosure = enclosureEntry();
    const uint8_t index = enclosure.enclosureIndex;
    ASSERT_TRUE(monitorScans(1));
    settle();
    EXPECT_TRUE(take().empty()) << "nothing changed since discovery";

    element("psu", 1, "fail");
    ASSERT_TRUE(monitorScans(1));
    ASSERT_TRUE(waitForLibraryEvents(1));
    settle();
    std::vector<Got> got = take();
    ASSERT_EQ(codes(got), std::vector<uint32_t>{171});
    const VZ_EVT_DETAIL &e = got[0].evt;
    EXPECT_NE(got[0].thread, std::this_thread::get_id());
    EXPECT_EQ(e.locale, 0x0004);
    EXPECT_EQ(e.eventClass, 2);
    EXPECT_EQ(e.argType, 23);
    EXPECT_EQ(e.args[0] | e.args[1] << 8, enclosure.deviceId);
    EXPECT_EQ(e.args[2], index);
    EXPECT_EQ(elementIndex(e), 1u);
    char want[64];
    std::snprintf(want, sizeof want, "Enclosure %x power supply 1 failed", index);
    EXPECT_STREQ(e.description, want);
    EXPECT_NE(e.timeStamp, 0u);

    // Still failed at the next scan: no event.
    ASSERT_TRUE(monitorScans(1));
    settle();
    EXPECT_TRUE(take().empty());

    // Switched off and its cable pulled, then all back.
    element("psu", 0, "off");
    element("psu", 0, "acfail");
    ASSERT_TRUE(monitorScans(1));
    ASSERT_TRUE(waitForLibraryEvents(2));
    settle();
    EXPECT_EQ(codes(take()), (std::vector<uint32_t>{204, 206}));
    element("psu", 0, "on");
    element("psu", 0, "acok");
    ASSERT_TRUE(monitorScans(1));
    ASSERT_TRUE(waitForLibraryEvents(2));
    settle();
    EXPECT_EQ(codes(take()), (std::vector<uint32_t>{205, 207}));

    Cmd exitLib(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB, 0, 0);
    EXPECT_EQ(exitLib.send(), 0);
    EXPECT_EQ(ir::gpEnclosureMonitorThread, nullptr) << "ExitLib stopped the monitor";
  });
}

TEST_F(IrEnclMonitor, TemperatureFansAndCounts) {
  element("fan", 0, "insert");
  element("fan", 0, "insert");  // four fans at discovery
  fresh([&] {
    init();
    registerAll();
    // Above the warning threshold: at every scan until it returns.
    element("temp", 0, "set", 55);
    for (int scan = 0; scan < 2; ++scan) {
      ASSERT_TRUE(monitorScans(1));
      ASSERT_TRUE(waitForLibraryEvents(1));
      settle();
      std::vector<Got> got = take();
      ASSERT_EQ(codes(got), std::vector<uint32_t>{179}) << "scan " << scan;
      EXPECT_EQ(got[0].evt.eventClass, 1);
    }
    element("temp", 0, "set", 25);
    ASSERT_TRUE(monitorScans(1));
    ASSERT_TRUE(waitForLibraryEvents(1));
    settle();
    EXPECT_EQ(codes(take()), std::vector<uint32_t>{233});

    // Four fans become two: two removals, no per-fan comparison.
    element("fan", 3, "remove");
    element("fan", 2, "remove");
    ASSERT_TRUE(monitorScans(1));
    ASSERT_TRUE(waitForLibraryEvents(2));
    settle();
    std::vector<Got> got = take();
    ASSERT_EQ(codes(got), (std::vector<uint32_t>{170, 170}));
    EXPECT_EQ(elementIndex(got[0].evt), 2u);
    EXPECT_EQ(elementIndex(got[1].evt), 3u);
    // Same count: a speed change and a fan's failure.
    element("fan", 0, "speed", 5);
    element("fan", 1, "fail");
    ASSERT_TRUE(monitorScans(1));
    ASSERT_TRUE(waitForLibraryEvents(2));
    settle();
    got = take();
    ASSERT_EQ(codes(got), (std::vector<uint32_t>{243, 168}));
    EXPECT_EQ(elementIndex(got[0].evt), 0u);
    EXPECT_EQ(elementIndex(got[1].evt), 1u);
    // A new power supply.
    element("psu", 0, "insert");
    ASSERT_TRUE(monitorScans(1));
    ASSERT_TRUE(waitForLibraryEvents(1));
    settle();
    got = take();
    ASSERT_EQ(codes(got), std::vector<uint32_t>{172});
    EXPECT_EQ(elementIndex(got[0].evt), 2u);
  });
}

// The kept status of the enclosure (index `index`) of the first adapter.
const hba::KeptEnclStatus *keptStatus(uint8_t index) {
  ir::CABCtrl *ctrl = ir::gABSystemIR.GetCtrl(kIr);
  return ctrl ? reinterpret_cast<const hba::KeptEnclStatus *>(ctrl->pdInfo.enclosureStatus[index]) : nullptr;
}

// A scan whose read fails keeps the status it had: the next good scan
// reports what changed meanwhile, and nothing else.
TEST_F(IrEnclMonitor, AnUnreadableEnclosureKeepsItsStatus) {
  fresh([&] {
    init();
    registerAll();
    // The scan's configuration read fails once; a power supply fails then.
    hook({{"adapter", 0}, {"function", "0x00"}, {"command", "0x1c"}, {"iocStatus", "0x43"}, {"count", 1}});
    element("psu", 1, "fail");
    ASSERT_TRUE(monitorScans(1));
    settle();
    EXPECT_TRUE(take().empty()) << "a failed read raises nothing";
    ASSERT_TRUE(monitorScans(1));
    ASSERT_TRUE(waitForLibraryEvents(1));
    settle();
    EXPECT_EQ(codes(take()), std::vector<uint32_t>{171}) << "only the failure";
  });
}

// Discovery that cannot read the enclosure keeps no status of it: the
// first good scan learns it and raises no event of elements found there.
TEST_F(IrEnclMonitor, AnEnclosureUnreadAtDiscoveryIsLearntWithoutEvents) {
  fresh([&] {
    hook({{"adapter", 0}, {"function", "0x00"}, {"command", "0x1c"}, {"iocStatus", "0x43"}, {"count", 1}});
    init();
    registerAll();
    const uint8_t index = enclosureEntry().enclosureIndex;
    const hba::KeptEnclStatus *kept = keptStatus(index);
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->known) << "the discovery's read failed";
    ASSERT_TRUE(monitorScans(1));
    settle();
    EXPECT_TRUE(take().empty()) << "power supplies and fans were there before";
    EXPECT_TRUE(kept->known);
    element("psu", 0, "fail");
    ASSERT_TRUE(monitorScans(1));
    ASSERT_TRUE(waitForLibraryEvents(1));
    settle();
    EXPECT_EQ(codes(take()), std::vector<uint32_t>{171});
  });
}

TEST_F(IrEnclMonitor, ADriveFirmwareRevisionChange) {
  fresh([&] {
    init();
    registerAll();
    // Five disks are watched; the hot spare (slot 2) does not answer a plain
    // INQUIRY: discovery gave it an empty entry, which the first scan drops.
    ir::CABCtrl *ctrl = ir::gABSystemIR.GetCtrl(kIr);
    ASSERT_NE(ctrl, nullptr);
    ASSERT_EQ(ctrl->pdInfo.fwRevisionCount, 6u);
    int empty = 0;
    for (uint32_t i = 0; i < 6; ++i) empty += ctrl->pdInfo.fwRevisions[i].sasAddress == 0;
    EXPECT_EQ(empty, 1);
    ASSERT_TRUE(monitorScans(1));
    settle();
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(ctrl->pdInfo.fwRevisionCount, 5u);
    const QdxPdAddress drive = driveInSlot(3);
    setRevision(24, "0205");  // an unconfigured drive
    setRevision(21, "0207");  // a volume member
    ASSERT_TRUE(monitorScans(1));
    ASSERT_TRUE(waitForLibraryEvents(1));
    settle();
    std::vector<Got> got = take();
    ASSERT_EQ(codes(got), std::vector<uint32_t>{300});
    const VZ_EVT_DETAIL &e = got[0].evt;
    EXPECT_EQ(e.locale, 0x0002);
    EXPECT_EQ(e.eventClass, 0);
    EXPECT_EQ(e.argType, 10);
    EXPECT_EQ(e.args[0] | e.args[1] << 8, drive.deviceId);
    EXPECT_EQ(e.args[2], drive.enclosureIndex);
    EXPECT_EQ(e.args[3], 3) << "slot 3";
    char want[64];
    std::snprintf(want, sizeof want, "Microcode update completed on PD %02x(e%d/s3)", drive.deviceId,
                  drive.enclosureIndex);
    EXPECT_STREQ(e.description, want);
    // The member's entry was updated without an event.
    std::vector<std::string> revisions;
    for (uint32_t i = 0; i < ctrl->pdInfo.fwRevisionCount; ++i)
      revisions.emplace_back(ctrl->pdInfo.fwRevisions[i].revision, 4);
    EXPECT_NE(std::find(revisions.begin(), revisions.end(), "0207"), revisions.end());
    EXPECT_NE(std::find(revisions.begin(), revisions.end(), "0205"), revisions.end());

    // The scan after raises none.
    ASSERT_TRUE(monitorScans(1));
    settle();
    EXPECT_TRUE(take().empty());

    // Pulled: it leaves the list; back with a new revision: entered again
    // without an event. (The drive cache is brought up to date as the
    // event mapping would.)
    ASSERT_TRUE(hwsim::control::adapterDrive("pull", 0, 25, &simError)) << simError;
    ASSERT_EQ(ir::UpdateCtrlCache(ctrl), 0u);
    ASSERT_TRUE(monitorScans(1));
    settle();
    take();
    const uint32_t withoutIt = ctrl->pdInfo.fwRevisionCount;
    EXPECT_EQ(withoutIt, 4u) << "five watched, one pulled";
    ASSERT_TRUE(hwsim::control::adapterDrive("insert", 0, 25, &simError)) << simError;
    setRevision(25, "9999");
    ASSERT_EQ(ir::UpdateCtrlCache(ctrl), 0u);
    ASSERT_TRUE(monitorScans(1));
    settle();
    for (const Got &g : take()) EXPECT_NE(g.evt.code, 300u);
    EXPECT_EQ(ctrl->pdInfo.fwRevisionCount, withoutIt + 1);
  });
}

TEST_F(IrEnclMonitor, ControllerAndSystemHealth) {
  element("psu", 1, "fail");
  fresh([&] {
    init();
    Cmd h(AB_CTRL_CMD_TYPE, AB_CTRL_GET_HEALTH, kIr, sizeof(AB_CTRL_HEALTH_S));
    ASSERT_EQ(h.send(), 0);
    const auto &r = h.as<AB_CTRL_HEALTH_S>();
    EXPECT_EQ(r.enclCount, 1);
    EXPECT_EQ(r.ldOptimal + r.ldDegraded + r.ldOffline, 1) << "one volume";
    EXPECT_EQ(r.pdGood, 6) << "six disks";
    EXPECT_EQ(r.encl[0].powerSupplies.counter[0], 1) << "one OK";
    EXPECT_EQ(r.encl[0].powerSupplies.counter[1], 1) << "one critical";
    EXPECT_EQ(r.encl[0].fans.counter[0], 2);
    EXPECT_EQ(r.encl[0].tempSensors.counter[0], 1);
    EXPECT_EQ(r.encl[0].sims.counter[0], 1);
    EXPECT_EQ(r.encl[1].powerSupplies.counter[0], 0);
    Cmd small(AB_CTRL_CMD_TYPE, AB_CTRL_GET_HEALTH, kIr, sizeof(AB_CTRL_HEALTH_S) - 1);
    EXPECT_EQ(small.send(), 0x800C);

    Cmd sys(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_SYSTEM_HEALTH, 0, sizeof(AB_SYSTEM_HEALTH_S));
    ASSERT_EQ(sys.send(), 0);
    const auto &s = sys.as<AB_SYSTEM_HEALTH_S>();
    EXPECT_EQ(s.count, ir::gABSystemIR.m_count);
    EXPECT_EQ(std::memcmp(&s.ctrl[0], &r, sizeof r), 0) << "the first controller's entry";
    Cmd sysSmall(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_SYSTEM_HEALTH, 0, sizeof(AB_SYSTEM_HEALTH_S) - 1);
    EXPECT_EQ(sysSmall.send(), 0x800C);

    // An enclosure whose status cannot be read: its counts go to "unknown",
    // and the read's status is the answer.
    // (The list reads the configuration and the status page first.)
    hook({{"adapter", 0}, {"function", "0x00"}, {"command", "0x1c"}, {"iocStatus", "0x43"}, {"after", 2}});
    ASSERT_EQ(h.send(), 0x4043);
    EXPECT_EQ(r.enclCount, 1);
    EXPECT_EQ(r.encl[0].powerSupplies.counter[5], 2);
    EXPECT_EQ(r.encl[0].fans.counter[5], 2);
    EXPECT_EQ(r.encl[0].tempSensors.counter[5], 1);
    EXPECT_EQ(r.encl[0].sims.counter[5], 1);
    EXPECT_EQ(r.encl[0].powerSupplies.counter[0], 0);
  });
}


// A drive whose device type the cache could not read (its INQUIRY at
// discovery) may be a good disk: the health counts the drives whose type
// was read, fills the rest, and answers that INQUIRY's status.
TEST_F(IrEnclMonitor, HealthWithADriveOfUnknownType) {
  const struct Row {
    const char *what;
    nlohmann::json hook;
  } rows[] = {
      // The members are asked through RAID pass-through: the first SCSI IO
      // INQUIRY after the enclosure's is a drive of no volume's.
      {"a drive's INQUIRY", {{"adapter", 0}, {"function", "0x00"}, {"command", "0x12"}, {"errno", "EIO"}, {"after", 1}}},
      {"the last device's INQUIRY",
       {{"adapter", 0}, {"function", "0x00"}, {"command", "0x12"}, {"errno", "EIO"}, {"after", 3}}},
  };
  for (const Row &r : rows) {
    hookOnce(r.hook);
    fresh([&] {
      init();
      Cmd h(AB_CTRL_CMD_TYPE, AB_CTRL_GET_HEALTH, kIr, sizeof(AB_CTRL_HEALTH_S));
      EXPECT_EQ(h.send(), 0x8017) << r.what;
      const auto &got = h.as<AB_CTRL_HEALTH_S>();
      EXPECT_EQ(got.pdGood, 5) << r.what << ": the disks whose type was read";
      EXPECT_EQ(got.ldOptimal + got.ldDegraded + got.ldOffline, 1) << r.what << ": the rest is filled";
      EXPECT_EQ(got.enclCount, 1) << r.what;
      Cmd sys(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_SYSTEM_HEALTH, 0, sizeof(AB_SYSTEM_HEALTH_S));
      EXPECT_EQ(sys.send(), 0x8017) << r.what;
      EXPECT_EQ(sys.as<AB_SYSTEM_HEALTH_S>().ctrl[0].pdGood, 5) << r.what;
    });
  }
}

// The volume counts rest on the RAID limits of IOC page 6: with the page
// unread they are no healthy zero; the rest is filled and the read's status
// is the answer.
TEST_F(IrEnclMonitor, HealthWithTheRaidLimitsUnread) {
  fresh([&] {
    init();
    hookOnce({{"adapter", 0}, {"function", "0x04"}, {"page", "ioc.6"}, {"action", 1}, {"iocStatus", "0x0004"}});
    Cmd h(AB_CTRL_CMD_TYPE, AB_CTRL_GET_HEALTH, kIr, sizeof(AB_CTRL_HEALTH_S));
    EXPECT_EQ(h.send(), 0x4004);
    const auto &got = h.as<AB_CTRL_HEALTH_S>();
    EXPECT_EQ(got.ldOptimal + got.ldDegraded + got.ldOffline, 0) << "no volume counted";
    EXPECT_EQ(got.pdGood, 6) << "six disks";
    EXPECT_EQ(got.enclCount, 1);
    ASSERT_EQ(h.send(), 0) << "read again";
    EXPECT_EQ(got.ldOptimal + got.ldDegraded + got.ldOffline, 1) << "one volume";
  });
}

// So do they on each volume's page: with the one volume's page unread the
// count is no healthy zero either.
TEST_F(IrEnclMonitor, HealthWithAVolumePageUnread) {
  fresh([&] {
    init();
    hookOnce({{"adapter", 0}, {"function", "0x04"}, {"page", "raidVolume.0"}, {"action", 1}, {"iocStatus", "0x0004"}});
    Cmd h(AB_CTRL_CMD_TYPE, AB_CTRL_GET_HEALTH, kIr, sizeof(AB_CTRL_HEALTH_S));
    EXPECT_EQ(h.send(), 0x4004);
    const auto &got = h.as<AB_CTRL_HEALTH_S>();
    EXPECT_EQ(got.ldOptimal + got.ldDegraded + got.ldOffline, 0) << "no volume counted";
    EXPECT_EQ(got.pdFailed, 0);
    EXPECT_EQ(got.pdGood, 6) << "six disks";
    EXPECT_EQ(got.enclCount, 1);
    ASSERT_EQ(h.send(), 0) << "read again";
    EXPECT_EQ(got.ldOptimal + got.ldDegraded + got.ldOffline, 1) << "one volume";
  });
}

TEST_F(IrEnclMonitor, CommunicationPortsLostAndRestored) {
  ASSERT_TRUE(hwsim::control::editState(
      [](nlohmann::json &s) {
        for (nlohmann::json &e : s["adapters"][0]["enclosures"])
          if (e["deviceId"] == kEncl)
            e["extraElements"] = {{{"type", 0x11}, {"elements", {{{"status", "01000000"}}, {{"status", "01000000"}}}}}};
        return true;
      },
      &simError))
      << simError;
  fresh([&] {
    init();
    registerAll();
    element("port", 1, "disable");
    ASSERT_TRUE(monitorScans(1));
    ASSERT_TRUE(waitForLibraryEvents(1));
    settle();
    std::vector<Got> got = take();
    ASSERT_EQ(codes(got), std::vector<uint32_t>{166});
    EXPECT_EQ(elementIndex(got[0].evt), 1u);
    EXPECT_EQ(got[0].evt.eventClass, 2);
    element("port", 1, "enable");
    ASSERT_TRUE(monitorScans(1));
    ASSERT_TRUE(waitForLibraryEvents(1));
    settle();
    got = take();
    ASSERT_EQ(codes(got), std::vector<uint32_t>{167});
    EXPECT_EQ(elementIndex(got[0].evt), 1u);
    EXPECT_EQ(got[0].evt.eventClass, 0);
  });
}

// The first adapter's RAID configuration cannot be read, so its controller
// information fails; the second controller, the last, is healthy. The
// system health keeps the first failure and both entries.
TEST_F(IrEnclMonitor, SystemHealthReportsTheFirstFailingController) {
  fresh([&] {
    init();
    ASSERT_EQ(ir::gABSystemIR.m_count, 2u);
    ir::CABCtrl *first = ir::gABSystemIR.GetCtrlByPosition(0), *last = ir::gABSystemIR.GetCtrlByPosition(1);
    ASSERT_TRUE(first && last);
    ASSERT_EQ(first->ctrlId, kIr);
    hook({{"adapter", 0}, {"function", "0x04"}, {"page", "raidConfig.0"}, {"iocStatus", "0x0004"}});

    Cmd one(AB_CTRL_CMD_TYPE, AB_CTRL_GET_HEALTH, kIr, sizeof(AB_CTRL_HEALTH_S));
    const int failed = one.send();
    EXPECT_NE(failed, 0) << "a controller whose information cannot be read is not reported healthy";
    const auto &r = one.as<AB_CTRL_HEALTH_S>();
    EXPECT_EQ(r.ldOptimal + r.ldDegraded + r.ldOffline, 0) << "left at 0";
    EXPECT_EQ(r.pdGood, 6) << "the drive cache still counted";
    EXPECT_EQ(r.enclCount, 1) << "the enclosures still read";
    EXPECT_EQ(r.encl[0].powerSupplies.counter[0], 2);
    Cmd other(AB_CTRL_CMD_TYPE, AB_CTRL_GET_HEALTH, last->ctrlId, sizeof(AB_CTRL_HEALTH_S));
    ASSERT_EQ(other.send(), 0);

    Cmd sys(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_SYSTEM_HEALTH, 0, sizeof(AB_SYSTEM_HEALTH_S));
    EXPECT_EQ(sys.send(), failed) << "the first failure, though the last controller succeeded";
    const auto &s = sys.as<AB_SYSTEM_HEALTH_S>();
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(std::memcmp(&s.ctrl[0], &r, sizeof r), 0) << "the failing controller keeps its entry";
    EXPECT_EQ(std::memcmp(&s.ctrl[1], other.data.data(), sizeof(AB_CTRL_HEALTH_S)), 0);
  });
}

}  // namespace
}  // namespace irtest
