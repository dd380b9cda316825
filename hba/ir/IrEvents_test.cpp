// Event queues, the event commands over the firmware log, the mapping of
// driver events, and registrations whose callbacks receive the events of
// drives pulled and put back on the simulated adapter.
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "hba/ir/IrAen.h"
#include "hba/ir/IrEventLog.h"
#include "hba/ir/IrEventText.h"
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
      seen().log.clear();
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
      if (i) EXPECT_GT(r.seqNum, record(all, i - 1).seqNum) << "in sequence order";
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
