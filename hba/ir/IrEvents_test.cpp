// Event queues, the event commands over the firmware log, the mapping of
// driver events, and registrations whose callbacks receive the events of
// drives pulled and put back on the simulated adapter.
#include <algorithm>
#include <atomic>
#include <functional>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "hba/ir/IrAen.h"
#include "hwsim/Json.h"
#include "hba/ir/IrEventLog.h"
#include "hba/ir/IrEventText.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrTestSupport.h"
#include "hwsim/SimControl.h"
#include "mpi2/Mpi2Events.h"

namespace irtest {
namespace {

constexpr uint32_t kIr = 0x04000000;

// ---- queues ----

std::vector<uint8_t> logEntries(std::initializer_list<uint16_t> seqs) {
  std::vector<uint8_t> v(seqs.size() * 48);
  size_t i = 0;
  for (uint16_t s : seqs) std::memcpy(&v[i++ * 48 + 12], &s, 2);
  return v;
}

std::vector<uint8_t> driverEntries(std::initializer_list<uint32_t> contexts, size_t slots) {
  std::vector<uint8_t> v(slots * 200);
  size_t i = 0;
  for (uint32_t c : contexts) {
    uint32_t type = 0x0F;
    std::memcpy(&v[i * 200], &type, 4);
    std::memcpy(&v[i * 200 + 4], &c, 4);
    ++i;
  }
  return v;
}

TEST(IrEventQueue, NewestOldestAndLookupsAcrossTheWrap) {
  struct Case {
    std::initializer_list<uint16_t> seqs;
    uint32_t newest, oldest;
  };
  const Case cases[] = {
      {{5, 3, 4}, 5, 3},
      {{65534, 65535, 0, 1}, 1, 65534},
      {{9}, 9, 9},
      {{100, 101, 102, 65530, 65531}, 102, 65530},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> raw = logEntries(c.seqs);
    ir::CCircularQueue q(ir::kQueueFirmwareLog, raw.data(), static_cast<uint32_t>(c.seqs.size()));
    ASSERT_EQ(q.count(), c.seqs.size());
    EXPECT_EQ(q.seq(q.GetNewestElementIndex()), c.newest);
    EXPECT_EQ(q.seq(q.GetOldestElementIndex()), c.oldest);
    for (uint16_t s : c.seqs) EXPECT_EQ(q.seq(q.GetElementIndex(s)), s);
    EXPECT_EQ(q.GetElementIndex(40000), -1);
  }
  ir::CCircularQueue empty(ir::kQueueFirmwareLog, nullptr, 0);
  EXPECT_EQ(empty.GetNewestElementIndex(), -1);
  EXPECT_EQ(empty.GetElementIndex(1), -1);

  // Driver events are taken up to the first empty slot.
  std::vector<uint8_t> drv = driverEntries({7, 8, 9}, 5);
  ir::CCircularQueue dq(ir::kQueueDriverEvents, drv.data(), 5);
  EXPECT_EQ(dq.count(), 3);
  EXPECT_EQ(dq.seq(dq.GetNewestElementIndex()), 9u);
}

using IrEvents = IrLibTest;

TEST_F(IrEvents, CountsFromAStartAcrossTheWrapAndAfterLostEntries) {
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=1\n");
  fresh([&] {
    init();
    std::vector<uint8_t> raw = logEntries({65534, 65535, 0, 1});
    ir::CCircularQueue q(ir::kQueueFirmwareLog, raw.data(), 4);
    struct Case {
      uint32_t start, count, movedTo;
      bool rebuilds;
    };
    const Case cases[] = {
        {65535, 3, 65535, false},  // 65535, 0, 1
        {0, 2, 0, false},
        {2, 0, 2, false},          // nothing new yet
        {1, 1, 1, false},
        {65000, 4, 65534, true},   // lost entries: from the oldest
    };
    for (const Case &c : cases) {
      clearLog();
      uint32_t start = c.start;
      EXPECT_EQ(q.GetCount(&start, kIr), c.count) << c.start;
      EXPECT_EQ(start, c.movedTo) << c.start;
      EXPECT_EQ(logCount("GetCount: BUFFER OVERFLOW CASE hence updating cache\n"), c.rebuilds ? 1u : 0u) << c.start;
    }
    uint32_t start = 1;
    EXPECT_EQ(q.GetCount(&start, 0x04000033), 0u) << "unknown controller";
  });
}

// ---- event commands over the firmware log ----

std::string simError;

void pull(uint16_t device) {
  ASSERT_TRUE(hwsim::control::adapterDrive("pull", 0, device, &simError)) << simError;
}
void insert(uint16_t device) {
  ASSERT_TRUE(hwsim::control::adapterDrive("insert", 0, device, &simError)) << simError;
}

QdxEventLogInfo sequenceInfo(int *status = nullptr) {
  Cmd c(AB_EVENT_CMD_TYPE, AB_EVENT_GET_SEQUENCE_INFO, kIr, sizeof(QdxEventLogInfo));
  int rc = c.send();
  if (status)
    *status = rc;
  else
    EXPECT_EQ(rc, 0);
  return c.as<QdxEventLogInfo>();
}

Cmd details(uint32_t start, uint32_t classLocale, size_t size) {
  Cmd c(AB_EVENT_CMD_TYPE, AB_EVENT_GET_DETAILS, kIr, size);
  std::memcpy(reinterpret_cast<uint8_t *>(&c.rec) + 8, &start, 4);
  std::memcpy(reinterpret_cast<uint8_t *>(&c.rec) + 16, &classLocale, 4);
  return c;
}

const VZ_EVT_DETAIL &record(const Cmd &c, size_t i) {
  return *reinterpret_cast<const VZ_EVT_DETAIL *>(c.data.data() + 8 + i * 256);
}
uint32_t listCount(const Cmd &c) {
  uint32_t n;
  std::memcpy(&n, c.data.data(), 4);
  return n;
}

TEST_F(IrEvents, SequenceInfoAndDetailsComeFromTheFirmwareLog) {
  pull(21);
  insert(21);
  fresh([&] {
    init();
    QdxEventLogInfo info = sequenceInfo();
    nlohmann::json state;
    ASSERT_TRUE(hwsim::control::readState(&state, &simError)) << simError;
    const nlohmann::json &log = state["adapters"][0]["log"];
    const uint32_t newest = log["sequence"].get<uint32_t>();
    const uint32_t n = static_cast<uint32_t>(log["entries"].size());
    ASSERT_GE(n, 2u);
    EXPECT_EQ(info.newestSeqNum, newest);
    EXPECT_EQ(info.oldestSeqNum, newest - n + 1);
    EXPECT_EQ(info.clearSeqNum, info.oldestSeqNum);

    // All records, every class and locale: the removal and the insertion.
    Cmd all = details(info.oldestSeqNum, 0xFE00FFFF, 8 + 256 * 40);
    ASSERT_EQ(all.send(), 0);
    ASSERT_GE(listCount(all), 2u);
    // The pull logs the removal, the insertion follows; state changes of
    // the drive may sit between them.
    const VZ_EVT_DETAIL *removed = nullptr, *inserted = nullptr;
    for (uint32_t i = 0; i < listCount(all); ++i) {
      const VZ_EVT_DETAIL &r = record(all, i);
      if (r.code == 112) removed = &r;
      if (r.code == 91) inserted = &r;
      if (i) {
        EXPECT_GT(r.seqNum, record(all, i - 1).seqNum) << "in sequence order";
      }
    }
    ASSERT_NE(removed, nullptr);
    ASSERT_NE(inserted, nullptr);
    EXPECT_LT(removed->seqNum, inserted->seqNum);
    EXPECT_EQ(inserted->seqNum, newest);
    EXPECT_EQ(removed->locale, 0x0002);
    EXPECT_EQ(removed->eventClass, 1);
    EXPECT_EQ(removed->argType, 10);
    EXPECT_EQ(removed->args[3], 0) << "slot 0";
    EXPECT_EQ(std::string(removed->description).rfind("Removed: PD ", 0), 0u) << removed->description;
    EXPECT_EQ(std::string(inserted->description).rfind("Inserted: PD ", 0), 0u);
    // Log times are milliseconds since 1970: local seconds since 2000.
    EXPECT_NE(inserted->timeStamp, 0u);
    EXPECT_NE(inserted->timeStamp >> 24, 0xFFu);
    const uint32_t removedSeq = removed->seqNum;

    // Room for one record; an 8-byte buffer gets a count of 0.
    Cmd one = details(info.oldestSeqNum, 0xFE00FFFF, 264);
    ASSERT_EQ(one.send(), 0);
    EXPECT_EQ(listCount(one), 1u);
    Cmd none = details(info.oldestSeqNum, 0xFE00FFFF, 8);
    ASSERT_EQ(none.send(), 0);
    EXPECT_EQ(listCount(none), 0u);
    Cmd tiny = details(info.oldestSeqNum, 0xFE00FFFF, 4);
    EXPECT_EQ(tiny.send(), 0x800C);

    // Class and locale filter: warnings of drives leave the insertion out;
    // the virtual-drive locale alone leaves both out.
    Cmd warn = details(removedSeq, 0x01000002, 8 + 256 * 40);
    ASSERT_EQ(warn.send(), 0);
    ASSERT_GE(listCount(warn), 1u);
    EXPECT_EQ(record(warn, 0).code, 112u);
    for (uint32_t i = 0; i < listCount(warn); ++i) {
      EXPECT_GE(record(warn, i).eventClass, 1);
      EXPECT_NE(record(warn, i).code, 91u);
    }
    Cmd ld = details(removedSeq, 0xFE000001, 8 + 256 * 40);
    ASSERT_EQ(ld.send(), 0);
    for (uint32_t i = 0; i < listCount(ld); ++i) {
      EXPECT_NE(record(ld, i).locale & 0x0001, 0) << record(ld, i).code;
      EXPECT_NE(record(ld, i).code, 112u);
    }
    // A start beyond the newest entry: nothing yet.
    Cmd later = details(newest + 1, 0xFE00FFFF, 8 + 256 * 4);
    ASSERT_EQ(later.send(), 0);
    EXPECT_EQ(listCount(later), 0u);

    Cmd small(AB_EVENT_CMD_TYPE, AB_EVENT_GET_SEQUENCE_INFO, kIr, 19);
    EXPECT_EQ(small.send(), 0x800C);
  });
}

// The simulated log's 16-bit sequence numbers wrap while a drive is pulled
// and put back: the sequence information and the details run across the
// wrap in log order.
TEST_F(IrEvents, TheFirmwareLogAcrossItsSequenceWrap) {
  ASSERT_TRUE(hwsim::control::editState(
      [](nlohmann::json &s) {
        s["adapters"][0]["log"]["sequence"] = 65532;
        s["adapters"][0]["log"]["entries"] = nlohmann::json::array();
        return true;
      },
      &simError))
      << simError;
  pull(21);
  insert(21);
  fresh([&] {
    init();
    nlohmann::json state;
    ASSERT_TRUE(hwsim::control::readState(&state, &simError)) << simError;
    const nlohmann::json &log = state["adapters"][0]["log"];
    const uint32_t n = static_cast<uint32_t>(log["entries"].size());
    const uint32_t newest = log["sequence"].get<uint32_t>();
    ASSERT_GE(n, 2u);
    ASSERT_LT(newest, 65534u) << "the numbers wrapped";
    const QdxEventLogInfo info = sequenceInfo();
    EXPECT_EQ(info.newestSeqNum, newest);
    EXPECT_EQ(info.oldestSeqNum, 65533u) << "the first entry after 65532";
    Cmd all = details(info.oldestSeqNum, 0xFE00FFFF, 8 + 256 * 40);
    ASSERT_EQ(all.send(), 0);
    // Every record is an entry of the log, in log order across the wrap
    // (65533, 65534, 65535, 0, 1 ...); the removal first, the insertion last.
    ASSERT_GE(listCount(all), 2u);
    ASSERT_LE(listCount(all), n);
    auto place = [](uint32_t seq) { return (seq + 65536 - 65533) & 0xFFFF; };
    for (uint32_t i = 0; i < listCount(all); ++i) {
      EXPECT_LT(place(record(all, i).seqNum), n) << record(all, i).seqNum;
      if (i) {
        EXPECT_GT(place(record(all, i).seqNum), place(record(all, i - 1).seqNum)) << i;
      }
    }
    EXPECT_EQ(record(all, 0).seqNum, 65533u);
    EXPECT_EQ(record(all, 0).code, 112u) << "the removal first";
    EXPECT_EQ(record(all, listCount(all) - 1).seqNum, newest);
    EXPECT_EQ(record(all, listCount(all) - 1).code, 91u) << "the insertion last";
    // From a number past the wrap: only what follows it.
    Cmd tail = details(1, 0xFE00FFFF, 8 + 256 * 40);
    ASSERT_EQ(tail.send(), 0);
    ASSERT_GE(listCount(tail), 1u);
    for (uint32_t i = 0; i < listCount(tail); ++i) {
      EXPECT_GE(record(tail, i).seqNum, 1u);
      EXPECT_LE(record(tail, i).seqNum, newest);
    }
  });
}

TEST_F(IrEvents, ClearEmptiesAChangeableLogOnly) {
  pull(22);
  fresh([&] {
    init();
    QdxEventLogInfo before = sequenceInfo();
    ASSERT_NE(before.newestSeqNum, 0u);
    Cmd clear(AB_EVENT_CMD_TYPE, AB_EVENT_CLEAR, kIr, 0);
    ASSERT_EQ(clear.send(), 0);
    QdxEventLogInfo after = sequenceInfo();
    EXPECT_EQ(after.newestSeqNum, 0u);
    EXPECT_EQ(after.oldestSeqNum, 0u);
    Cmd list = details(0, 0xFE00FFFF, 8 + 256);
    ASSERT_EQ(list.send(), 0);
    EXPECT_EQ(listCount(list), 0u);
  });
  insert(22);
  ASSERT_TRUE(hwsim::control::editState(
      [](nlohmann::json &s) {
        s["adapters"][0]["log"]["changeable"] = 0;
        return true;
      },
      &simError))
      << simError;
  fresh([&] {
    init();
    QdxEventLogInfo before = sequenceInfo();
    ASSERT_NE(before.newestSeqNum, 0u);
    journalOn();
    Cmd clear(AB_EVENT_CMD_TYPE, AB_EVENT_CLEAR, kIr, 0);
    ASSERT_EQ(clear.send(), 0);
    QdxEventLogInfo after = sequenceInfo();
    EXPECT_EQ(after.newestSeqNum, before.newestSeqNum) << "a log without the changeable attribute stays";
  });
}

}  // namespace
}  // namespace irtest

namespace irtest {
namespace {

// ---- registrations and delivery ----

struct Got {
  AB_EVENT_DETAIL_S ed;
  std::thread::id thread;
};
std::mutex gGotMutex;
std::vector<Got> gGot;
std::atomic<bool> gHold{false};
std::atomic<int> gInCallback{0};

int collect(AB_EVENT_DETAIL_S *ed) {
  {
    std::lock_guard<std::mutex> lock(gGotMutex);
    gGot.push_back(Got{*ed, std::this_thread::get_id()});
  }
  ++gInCallback;
  while (gHold.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  --gInCallback;
  return 0;
}

const VZ_EVT_DETAIL &evt(const Got &g) { return *reinterpret_cast<const VZ_EVT_DETAIL *>(g.ed.evtDetail); }

// Waits (real time, at most 10 s) until `pred` holds for the records.
bool waitFor(const std::function<bool(const std::vector<Got> &)> &pred) {
  for (int i = 0; i < 2000; ++i) {
    {
      std::lock_guard<std::mutex> lock(gGotMutex);
      if (pred(gGot)) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

bool has(const std::vector<Got> &got, uint32_t code, uint8_t origin) {
  for (const Got &g : got)
    if (evt(g).code == code && g.ed.reserved2 == origin) return true;
  return false;
}

struct Registration {
  AB_REG_AEN_INPUT_S in{};
  Cmd cmd{AB_SYSTEM_CMD_TYPE, AB_SYSTEM_REGISTER_AEN, 0, sizeof(AB_REG_AEN_OUTPUT_S)};
  Registration(std::initializer_list<AB_REG_AEN_INFO_S> entries, AB_AEN_CALLBACK fn) {
    for (const AB_REG_AEN_INFO_S &e : entries) in.regAenInfo[in.count++] = e;
    in.pFunc = fn;
    AB_SetCmdParamPtr(&cmd.rec, &in);
  }
  int send() { return cmd.send(); }
  AB_REG_AEN_OUTPUT_S &out() { return cmd.as<AB_REG_AEN_OUTPUT_S>(); }
};

int unregister(uint32_t id) {
  Cmd c(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_UNREGISTER_AEN, 0, 0);
  std::memcpy(c.rec.cmdParam + 4, &id, 4);
  return c.send();
}

uint32_t newestLog() {
  Cmd c(AB_EVENT_CMD_TYPE, AB_EVENT_GET_SEQUENCE_INFO, kIr, sizeof(QdxEventLogInfo));
  EXPECT_EQ(c.send(), 0);
  return c.as<QdxEventLogInfo>().newestSeqNum;
}

using IrAen = IrLibTest;

TEST_F(IrAen, APulledAndReinsertedDriveReachesTheCallbackOnItsOwnThread) {
  fresh([&] {
    init();
    Registration reg({{kIr, 0x0000FFFF, newestLog() + 1}}, collect);
    ASSERT_EQ(reg.send(), 0);
    EXPECT_EQ(reg.out().regCtrlCount, 1u);
    EXPECT_EQ(reg.out().ctrlId[0], kIr);
    EXPECT_EQ(reg.out().regId, 0u);
    {
      std::lock_guard<std::mutex> lock(gGotMutex);
      EXPECT_TRUE(gGot.empty()) << "events from before the registration are not delivered";
    }
    pull(23);
    ASSERT_TRUE(waitFor([](const std::vector<Got> &g) { return has(g, 112, 1) && has(g, 112, 0); }));
    insert(23);
    ASSERT_TRUE(waitFor([](const std::vector<Got> &g) { return has(g, 91, 1) && has(g, 91, 0); }));
    std::lock_guard<std::mutex> lock(gGotMutex);
    for (const Got &g : gGot) {
      EXPECT_NE(g.thread, std::this_thread::get_id());
      EXPECT_EQ(g.ed.ctrlId, kIr);
      EXPECT_EQ(g.ed.regId, 0u);
      EXPECT_EQ(g.ed.status, 0);
    }
    // The driver's removal names the slot's enclosure; no device id.
    for (const Got &g : gGot)
      if (evt(g).code == 112 && g.ed.reserved2 == 1) {
        EXPECT_EQ(evt(g).args[0] | evt(g).args[1] << 8, 0xFFFF);
        EXPECT_EQ(std::string(evt(g).description).rfind("Removed: PD ffff(", 0), 0u) << evt(g).description;
      }
    // Each source entry is delivered once.
    std::vector<std::pair<uint32_t, uint8_t>> keys;
    for (const Got &g : gGot) keys.emplace_back(evt(g).seqNum * 4 + 0, g.ed.reserved2);
    std::sort(keys.begin(), keys.end());
    for (size_t i = 1; i < keys.size(); ++i)
      if (keys[i].second == 0) {
        EXPECT_NE(keys[i], keys[i - 1]) << "firmware-log entry delivered twice";
      }
  });
}

// Each controller's driver-event request goes out with a cleared payload,
// also when the controller before it in the same registration had events.
TEST_F(IrAen, EachRegisteredControllersEventRequestStartsCleared) {
  fresh([&] {
    init();
    pull(23);
    insert(23);
    // The library's own watching thread asks for events too: only this
    // thread's requests are the registration's.
    static std::atomic<int> requests{0}, dirty{0};
    static std::thread::id self;
    self = std::this_thread::get_id();
    // The fixture's port (its sleep seam) stays, with the invoke watched.
    static const ir::IR_OS_PORT *fixture;
    fixture = &ir::IrOsPort();
    ir::IR_OS_PORT port = *fixture;
    port.mgmtInvoke = [](vmk_MgmtUserHandle handle, uint64_t id, void *param) {
      if (id == MSGZOL_EVENTREPORT && std::this_thread::get_id() == self) {
        ++requests;
        const auto *bytes = static_cast<const uint8_t *>(param);
        const uint32_t payload = uint32_t{ir::gMaxDriverEvents} * hba::kMptDriverEventSize;
        for (uint32_t i = 0; i < payload; ++i)
          if (bytes[sizeof(zol2_ioctl_header) + i] != 0) {
            ++dirty;
            break;
          }
      }
      return fixture->mgmtInvoke(handle, id, param);
    };
    ir::IrSetOsPort(&port);
    Registration both({{kIr, 0x0000FFFF, 0}, {kIr | 1, 0x0000FFFF, 0}}, collect);
    const uint32_t rc = both.send();
    ir::IrSetOsPort(fixture);
    EXPECT_EQ(rc, 0u);
    EXPECT_EQ(both.out().regCtrlCount, 2u);
    EXPECT_EQ(requests.load(), 2);
    EXPECT_EQ(dirty.load(), 0);
  });
}

TEST_F(IrAen, RegistrationsRefuseUnusableEntriesAndReuseIds) {
  fresh([&] {
    init();
    Registration none({{0x04000033, 0x0000FFFF, 0}, {kIr, 0x05000002, 0}}, collect);
    EXPECT_EQ(none.send(), 0x800A);
    EXPECT_EQ(none.out().regCtrlCount, 0u);
    EXPECT_EQ(unregister(0), 0x8005) << "nothing was registered";

    Cmd small(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_REGISTER_AEN, 0, 263);
    EXPECT_EQ(small.send(), 0x800C);

    // One usable entry among unusable ones.
    Registration mixed({{0x04000033, 0x0000FFFF, 0}, {kIr, 0x0000FFFF, 0}}, collect);
    ASSERT_EQ(mixed.send(), 0);
    EXPECT_EQ(mixed.out().regCtrlCount, 1u);
    EXPECT_EQ(mixed.out().ctrlId[0], kIr);
    EXPECT_EQ(mixed.out().regId, 0u);
    // Wait for any delivery of old firmware-log entries to end.
    for (int i = 0; i < 2000 && unregister(0) == 0x8005; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));

    uint32_t next = newestLog() + 1;
    std::vector<uint32_t> ids;
    for (int i = 0; i < 3; ++i) {
      Registration r({{kIr, 0x0000FFFF, next}}, nullptr);
      ASSERT_EQ(r.send(), 0);
      ids.push_back(r.out().regId);
    }
    // Id 1 was computed while 0 was still in use; then 0 is free again.
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 0, 2}));
    ASSERT_EQ(unregister(0), 0);
    Registration a({{kIr, 0x0000FFFF, next}}, nullptr);
    ASSERT_EQ(a.send(), 0);
    EXPECT_EQ(a.out().regId, 3u) << "the id computed before the removal";
    Registration b({{kIr, 0x0000FFFF, next}}, nullptr);
    ASSERT_EQ(b.send(), 0);
    EXPECT_EQ(b.out().regId, 0u);
    EXPECT_EQ(unregister(77), 0x8005);

    Cmd exitLib(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB, 0, 0);
    EXPECT_EQ(exitLib.send(), 0);
    EXPECT_EQ(ir::gpEventPollThread, nullptr) << "the event-poll thread was stopped";
    EXPECT_EQ(ir::gAenRegIR.m_count, 0u);
  });
}

TEST_F(IrAen, UnRegisterDuringACallbackIsRefused) {
  fresh([&] {
    init();
    Registration reg({{kIr, 0x0000FFFF, newestLog() + 1}}, collect);
    ASSERT_EQ(reg.send(), 0);
    gHold = true;
    pull(24);
    for (int i = 0; i < 2000 && gInCallback.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(gInCallback.load(), 1);
    EXPECT_EQ(unregister(reg.out().regId), 0x8005);
    gHold = false;
    int rc = 0x8005;
    for (int i = 0; i < 2000 && rc == 0x8005; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      rc = unregister(reg.out().regId);
    }
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(unregister(reg.out().regId), 0x8005);
  });
}

}  // namespace
}  // namespace irtest

namespace irtest {
namespace {

void postEvent(uint32_t code, const std::vector<uint8_t> &data) {
  ASSERT_TRUE(hwsim::control::adapterEvent(0, code, data, &simError)) << simError;
}

template <class T>
std::vector<uint8_t> bytes(const T &v) {
  const auto *p = reinterpret_cast<const uint8_t *>(&v);
  return std::vector<uint8_t>(p, p + sizeof v);
}

std::vector<Got> driverRecords() {
  std::lock_guard<std::mutex> lock(gGotMutex);
  std::vector<Got> out;
  for (const Got &g : gGot)
    if (g.ed.reserved2 == 1) out.push_back(g);
  return out;
}

TEST_F(IrAen, DriverEventsAreMappedByType) {
  fresh([&] {
    init();
    {
      std::lock_guard<std::mutex> lock(gGotMutex);
      gGot.clear();
    }
    Registration reg({{kIr, 0xFE00FFFF, newestLog() + 1}}, collect);
    ASSERT_EQ(reg.send(), 0);

    // Discovery status 0x8 alone maps to nothing; 0x3 to the loop error.
    Mpi2EventDataSasDiscovery d{};
    d.DiscoveryStatus = 0x8;
    postEvent(kMpi2EventSasDiscovery, bytes(d));
    d.DiscoveryStatus = 0x3;
    postEvent(kMpi2EventSasDiscovery, bytes(d));
    // A consistency check at 50%, 90 seconds in.
    Mpi2EventDataIrOperationStatus op{};
    op.VolDevHandle = 0;
    op.RAIDOperation = 2;
    op.PercentComplete = 50;
    op.ElapsedSeconds = 90;
    postEvent(kMpi2EventIrOperationStatus, bytes(op));
    // SMART data of an unknown handle; another reason maps to nothing.
    Mpi2EventDataSasDeviceStatusChange smart{};
    smart.ReasonCode = kMpi2EventSasDevStatRcSmartData;
    smart.DevHandle = 0x7777;
    postEvent(kMpi2EventSasDeviceStatusChange, bytes(smart));
    smart.ReasonCode = 0x08;
    postEvent(kMpi2EventSasDeviceStatusChange, bytes(smart));
    // A topology list: an added device, an unchanged PHY and a lost link.
    std::vector<uint8_t> topo(24, 0);
    topo[0] = 0x05;  // enclosure handle 5
    topo[8] = 3;     // entries
    topo[9] = 4;     // start PHY
    topo[11] = 1;    // port
    topo[12] = 0x44; topo[14] = 0xA0; topo[15] = 1;  // added, handle 0x44
    topo[16] = 0x45; topo[18] = 0x99; topo[19] = 3;  // rates equal
    topo[20] = 0x46; topo[22] = 0x09; topo[23] = 3;  // 0x9 to 0x0
    postEvent(kMpi2EventSasTopologyChangeList, topo);
    // The diagnostic trigger.
    std::vector<uint8_t> diag(12, 0);
    diag[0] = 2;
    diag[4] = 0xAB;
    postEvent(kMpi2EventDiagnosticTriggerFired, diag);

    ASSERT_TRUE(waitFor([](const std::vector<Got> &g) { return has(g, 0xFFFF, 1); }));
    std::vector<Got> got = driverRecords();
    std::vector<uint32_t> codes;
    for (const Got &g : got) codes.push_back(evt(g).code);
    EXPECT_EQ(codes, (std::vector<uint32_t>{119, 65, 96, 91, 223, 0xFFFF}));
    ASSERT_EQ(got.size(), 6u);
    EXPECT_STREQ(evt(got[0]).description, "SAS topology error: Loop detected");
    EXPECT_EQ(evt(got[0]).eventClass, 2);
    // 50% of 0xFFFF, 90 s.
    uint32_t progress;
    std::memcpy(&progress, evt(got[1]).args + 4, 4);
    EXPECT_EQ(progress, 0x7FFFu | (90u << 16));
    EXPECT_EQ(std::string(evt(got[1]).description).find(" is 49.99%(90s)"), std::string(evt(got[1]).description).size() - 15)
        << evt(got[1]).description;
    EXPECT_STREQ(evt(got[2]).description, "Predictive failure: PD ffff(e255/s255)");
    EXPECT_STREQ(evt(got[3]).description, "Inserted: PD ffff(e5/s255)");
    EXPECT_STREQ(evt(got[4]).description, "SAS wide port 1 lost link on PHY 6");
    EXPECT_EQ(evt(got[4]).argType, 27);
    EXPECT_EQ(evt(got[5]).locale, 0x0020);
    EXPECT_EQ(evt(got[5]).eventClass, 2);
    EXPECT_STREQ(evt(got[5]).description, "Diagnostic trigger fired");
    EXPECT_EQ(evt(got[5]).args[0], 2);
    EXPECT_EQ(evt(got[5]).args[4], 0xAB);
  });
}

// Enclosure device status changes (0x1D): an added managed enclosure gives
// its record; a handle of the adapter itself, and an enclosure that stops
// responding without having been removed, give none.
TEST_F(IrAen, EnclosureStatusChangesAreMapped) {
  fresh([&] {
    init();
    {
      std::lock_guard<std::mutex> lock(gGotMutex);
      gGot.clear();
    }
    ir::CABCtrl *ctrl = ir::gABSystemIR.GetCtrl(kIr);
    ASSERT_NE(ctrl, nullptr);
    // The library's own thread may rebuild the drive cache at any time (the
    // events below make it do so): read the record as a reader and keep a
    // copy of what the case compares, never a pointer into the cache.
    bool found = false;
    ir::AB_IR_PD_INFO_S ses{};
    ir::UnderReadAccess([&] {
      for (uint32_t i = 0; i < ctrl->pdInfo.m_count; ++i) {
        const ir::AB_IR_PD_INFO_S &r = ctrl->pdInfo.m_irPdInfo[i];
        if (r.devHandle != 0xFFFF && r.deviceId == r.enclDeviceId) {
          ses = r;
          found = true;
        }
      }
      return 0;
    });
    ASSERT_TRUE(found);
    ASSERT_EQ(ses.enclosureManagement, 1) << "the backplane is managed through SES";
    const uint32_t sesIndex = ses.enclIndex, sesSlot = ses.slot, sesDevice = ses.deviceId;
    Registration reg({{kIr, 0xFE00FFFF, newestLog() + 1}}, collect);
    ASSERT_EQ(reg.send(), 0);
    std::vector<uint8_t> encl(12, 0);
    encl[0] = 1;  // the adapter's own handle
    encl[2] = kMpi2EventSasEnclRcAdded;
    postEvent(kMpi2EventSasEnclDeviceStatusChange, encl);
    encl[0] = static_cast<uint8_t>(sesIndex);
    encl[2] = kMpi2EventSasEnclRcNotResponding;
    postEvent(kMpi2EventSasEnclDeviceStatusChange, encl);
    encl[2] = kMpi2EventSasEnclRcAdded;
    postEvent(kMpi2EventSasEnclDeviceStatusChange, encl);
    std::vector<uint8_t> diag(12, 0);
    postEvent(kMpi2EventDiagnosticTriggerFired, diag);
    ASSERT_TRUE(waitFor([](const std::vector<Got> &g) { return has(g, 0xFFFF, 1); }));
    std::vector<Got> got = driverRecords();
    std::vector<uint32_t> codes;
    for (const Got &g : got) codes.push_back(evt(g).code);
    ASSERT_EQ(codes, (std::vector<uint32_t>{164, 0xFFFF}));
    char want[64];
    std::snprintf(want, sizeof want, "(e%u/s%u)", sesIndex, sesSlot);
    EXPECT_NE(std::string(evt(got[0]).description).find(want), std::string::npos) << evt(got[0]).description;
    EXPECT_EQ(static_cast<uint32_t>(evt(got[0]).args[0] | evt(got[0]).args[1] << 8), sesDevice);
  });
}

}  // namespace
}  // namespace irtest

namespace irtest {
namespace {

TEST_F(IrAen, InitLibRegistersItselfAndEnablesTheMappedDriverEvents) {
  fresh([&] {
    init();
    EXPECT_EQ(ir::gAenRegIR.m_count, 1u);
    ASSERT_NE(ir::gAenRegIR.m_proc[0], nullptr);
    EXPECT_EQ(ir::gAenRegIR.m_proc[0]->regId, ir::kIrInternalRegId);
    EXPECT_EQ(ir::gAenRegIR.m_proc[0]->m_regAenInput.pFunc, nullptr);
    EXPECT_NE(ir::gpEventPollThread, nullptr);
    nlohmann::json state;
    ASSERT_TRUE(hwsim::control::readState(&state, &simError)) << simError;
    const nlohmann::json mask = state["adapters"][0]["events"]["mask"];
    ASSERT_TRUE(mask.is_array()) << state["adapters"][0]["events"].dump();
    auto word = [](const nlohmann::json &w) {
      return w.is_string() ? static_cast<uint32_t>(std::stoul(w.get<std::string>(), nullptr, 16)) : w.get<uint32_t>();
    };
    EXPECT_EQ(word(mask[0]), 0x30508000u);
    EXPECT_EQ(word(mask[1]), 0u);
    EXPECT_EQ(word(mask[3]), 0x00004000u);
    Cmd exitLib(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB, 0, 0);
    EXPECT_EQ(exitLib.send(), 0);
    EXPECT_EQ(ir::gpEventPollThread, nullptr);
    EXPECT_EQ(ir::gAenRegIR.m_count, 0u);
  });
}

// One adapter's refused enable at InitLib costs the other adapter nothing;
// the one left unarmed is still served (its information is read as the
// other's is) and the failure marks its events alone: the event-arming
// question answers it with that status, the other with 0. A registration
// naming it later tries its arming again.
TEST_F(IrAen, AnAdapterWhoseEventsCannotBeEnabledIsMarkedUnarmedAndCostsTheOtherNothing) {
  hook({{"adapter", 0}, {"callback", 20}, {"errno", "EIO"}, {"count", 1}});
  fresh([&] {
    init();
    auto masks = [] {
      nlohmann::json state;
      EXPECT_TRUE(hwsim::control::readState(&state, &simError)) << simError;
      return std::make_pair(state["adapters"][0]["events"]["mask"][0], state["adapters"][1]["events"]["mask"][0]);
    };
    EXPECT_EQ(masks(), std::make_pair(nlohmann::json("0xFFFFFFFF"), nlohmann::json("0x30508000")));
    ASSERT_EQ(ir::gAenRegIR.m_count, 1u);
    ASSERT_NE(ir::gAenRegIR.m_proc[0], nullptr);
    EXPECT_EQ(ir::gAenRegIR.m_proc[0]->m_regAenInput.count, 1u);
    EXPECT_EQ(ir::gAenRegIR.m_proc[0]->m_regAenInput.regAenInfo[0].ctrlId, kIr | 1);
    Cmd info(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kIr, 2384);
    EXPECT_EQ(info.send(), 0);
    Cmd other(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kIr | 1, 2384);
    EXPECT_EQ(other.send(), 0);
    EXPECT_EQ(info.as<uint16_t>(), 0x1000) << "its vendor id read";
    auto arming = [](uint32_t ctrlId) {
      Cmd ask(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_EVENT_ARMING, ctrlId, sizeof(uint32_t));
      std::memset(ask.data.data(), 0xA5, ask.data.size());
      const int status = ask.send();
      return std::make_pair(status, ask.as<uint32_t>());
    };
    EXPECT_EQ(arming(kIr), std::make_pair(0, 0x8017u));
    EXPECT_EQ(arming(kIr | 1), std::make_pair(0, 0u));

    Registration later({{kIr, 0x0000FFFF, 0}}, collect);
    EXPECT_EQ(later.send(), 0);
    EXPECT_EQ(later.out().regCtrlCount, 1u);
    EXPECT_EQ(masks(), std::make_pair(nlohmann::json("0x30508000"), nlohmann::json("0x30508000")));
  });
}

TEST_F(IrAen, LibraryEventsAndTheClearOfTheFirmwareLog) {
  fresh([&] {
    init();
    {
      std::lock_guard<std::mutex> lock(gGotMutex);
      gGot.clear();
    }
    Registration reg({{kIr, 0xFE00FFFF, newestLog() + 1}}, collect);
    ASSERT_EQ(reg.send(), 0);
    // A library event of the enclosure monitor's kind reaches the callback
    // once, with origin 3.
    VZ_EVT_DETAIL libEvt;
    ir::BuildIndexEvent(0, 171, 2, 20, 1, &libEvt);
    ASSERT_TRUE(ir::QueueLibraryEvent(0, libEvt));
    ir::RetrieveNewAensNow();
    ASSERT_TRUE(waitFor([](const std::vector<Got> &g) { return has(g, 171, 3); }));
    ir::RetrieveNewAensNow();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
      std::lock_guard<std::mutex> lock(gGotMutex);
      size_t n = 0;
      for (const Got &g : gGot) n += evt(g).code == 171;
      EXPECT_EQ(n, 1u);
      const Got &g = gGot.back();
      EXPECT_EQ(evt(g).locale, 0x0004);
      EXPECT_EQ(evt(g).argType, 23);
    }
    // The queue holds at most 128 records; the excess is dropped.
    ir::ClearLibraryEvents(0);
    int accepted = 0;
    for (int i = 0; i < 200; ++i) accepted += ir::QueueLibraryEvent(0, libEvt);
    EXPECT_EQ(accepted, 128);
    ir::ClearLibraryEvents(0);

    // After the firmware log is cleared, new entries still reach the callback.
    for (int i = 0; i < 2000 && ir::gAenRegIR.m_proc[1]->threadRunning; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Cmd clear(AB_EVENT_CMD_TYPE, AB_EVENT_CLEAR, kIr, 0);
    ASSERT_EQ(clear.send(), 0);
    {
      std::lock_guard<std::mutex> lock(gGotMutex);
      gGot.clear();
    }
    pull(26);
    ASSERT_TRUE(waitFor([](const std::vector<Got> &g) { return has(g, 112, 0); }));
  });
}

}  // namespace
}  // namespace irtest
