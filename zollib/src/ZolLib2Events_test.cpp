// Driver events and firmware-log entries turned into queues: the filter,
// the wrapped driver log read in sequence order, duplicates suppressed,
// the item sizes checked, the driver's recorded types changed.
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "hwsim/SimControl.h"
#include "hwsim/Json.h"
#include "zollib/src/ZolLibTestSupport.h"

namespace {

using nlohmann::json;

class ZolEventsTest : public zoltest::ZolTest {
 protected:
  // The IR adapter (management instance 0) with `edit` applied, discovered.
  void discover(const std::function<void(json &)> &edit) {
    json s = json::parse(hwsim::control::defaultFixtureText());
    s["controllers"] = json::array();
    edit(s["adapters"][0]);
    resetTo(s.dump());
    fresh();
  }
  void fresh() {
    zoltest::releaseLibrary();
    ASSERT_EQ(ZolLib2Init(), QOV_STATUS_SUCCESS);
    uint32_t count = 0;
    ASSERT_EQ(ZolLib2GetAdapterCount(&count, 0x84000202), QOV_STATUS_SUCCESS);
    ir = 0;
    for (ADAPTER_ENTRY *a = state()->PtrAdapterList; a; a = a->PtrNext)
      if (a->NativeDriverCall && a->minorNumer == 0) ir = a->Header.HandleNumber;
    ASSERT_NE(ir, 0u);
  }
  std::vector<uint32_t> drainEvents(std::vector<uint32_t> *types = nullptr) {
    std::vector<uint32_t> numbers;
    ZOLLIB2_EVENT_ITEM item{};
    item.Size = sizeof item;
    while (ZolLib2GetNextEvent(&ir, &item) == QOV_STATUS_SUCCESS) {
      EXPECT_EQ(item.Size, 208u);
      EXPECT_NE(item.EventTime, 0u);
      numbers.push_back(item.EventNumber);
      if (types) types->push_back(item.EventType);
    }
    return numbers;
  }
  std::vector<uint16_t> drainLog() {
    std::vector<uint16_t> seqs;
    ZOLLIB2_FIRMWARE_LOG_ITEM item{};
    item.Size = sizeof item;
    while (ZolLib2GetNextFirmwareLogEntry(&ir, &item) == QOV_STATUS_SUCCESS) seqs.push_back(item.LogEntry.LogSequence);
    return seqs;
  }
  ZOLLIB2_HANDLE ir = 0;
};

// 50 slots holding contexts 120-169: 151-169 in slots 0-18, 120-150 in
// slots 19-49. Context 130 carries type 0x200, 140 type 0x7F, the rest 0x0F.
void wrappedLog(json &adapter) {
  json entries = json::array();
  for (uint32_t k = 120; k <= 169; ++k) {
    uint32_t code = k == 130 ? 0x200 : k == 140 ? 0x7F : 0x0F;
    entries.push_back({{"code", code}, {"context", k}, {"data", "0102"}});
  }
  adapter["events"] = {{"slots", 50}, {"context", 169}, {"entries", entries}};
}

TEST_F(ZolEventsTest, NewEventsComeOutInSequenceOrderThroughTheFilter) {
  discover(wrappedLog);
  // Mask 0: only types of 128 and above pass.
  ASSERT_EQ(ZolLib2ProcessNewEvents(&ir), QOV_STATUS_SUCCESS);
  std::vector<uint32_t> types;
  EXPECT_EQ(drainEvents(&types), std::vector<uint32_t>{130});
  EXPECT_EQ(types, std::vector<uint32_t>{0x200});
  ZOLLIB2_EVENT_ITEM item{};
  item.Size = sizeof item;
  EXPECT_EQ(ZolLib2GetNextEvent(&ir, &item), QOV_STATUS_NO_MORE_ITEMS);

  // A fresh library with types 0x0F and 0x7F let through sees all fifty.
  fresh();
  uint32_t mask[4] = {1u << 0x0F, 0, 0, 1u << 31};
  ASSERT_EQ(ZolLib2SetAenEventMask(&ir, mask), QOV_STATUS_SUCCESS);
  ASSERT_EQ(ZolLib2ProcessNewEvents(&ir), QOV_STATUS_SUCCESS);
  // Take one with a wrong size: refused, nothing taken.
  item.Size = 212;
  EXPECT_EQ(ZolLib2GetNextEvent(&ir, &item), QOV_STATUS_INVALID_STRUCT_VERSION);
  std::vector<uint32_t> expected;
  for (uint32_t k = 120; k <= 169; ++k) expected.push_back(k);
  types.clear();
  EXPECT_EQ(drainEvents(&types), expected);
  EXPECT_EQ(types[20], 0x7Fu);
  // Nothing new: nothing queued.
  ASSERT_EQ(ZolLib2ProcessNewEvents(&ir), QOV_STATUS_SUCCESS);
  EXPECT_TRUE(drainEvents().empty());
  // The raw driver log, in slot order, cut to the caller's count.
  std::vector<ZOLLIB2_EVENT_ENTRY> raw(10);
  uint16_t n = 10;
  ASSERT_EQ(ZolLib2ReadEventsBuffer(&ir, raw.data(), &n), QOV_STATUS_SUCCESS);
  EXPECT_EQ(n, 10);
  EXPECT_EQ(raw[0].EventNumber, 151u);
  EXPECT_EQ(raw[0].EventData[0], 0x0201u);
}

TEST_F(ZolEventsTest, RecordedTypesAreReadWidenedAndCleared) {
  discover([](json &) {});
  uint32_t mask[4] = {};
  uint16_t entries = 0;
  ASSERT_EQ(ZolLib2ClearAllEventTypes(&ir), QOV_STATUS_SUCCESS);
  ASSERT_EQ(ZolLib2ReadRegisteredEventTypes(&ir, mask, &entries), QOV_STATUS_SUCCESS);
  EXPECT_EQ(mask[0] | mask[1] | mask[2] | mask[3], 0u);
  EXPECT_GT(entries, 0);
  uint32_t add[4] = {0x8000, 0, 0x4, 0};
  uint32_t registered[4] = {};
  ASSERT_EQ(ZolLib2ReadModifyWriteEventTypes(&ir, add, registered), QOV_STATUS_SUCCESS);
  uint32_t more[4] = {0x1, 0, 0, 0};
  ASSERT_EQ(ZolLib2ReadModifyWriteEventTypes(&ir, more, registered), QOV_STATUS_SUCCESS);
  EXPECT_EQ(registered[0], 0x8001u);
  EXPECT_EQ(registered[2], 0x4u);
  json st = SimTest::state();
  EXPECT_EQ(st["adapters"][0]["events"]["mask"][0], "0x00008001");
  ZOLLIB2_HANDLE device = 0x02000001;
  EXPECT_EQ(ZolLib2ClearAllEventTypes(&device), QOV_STATUS_INVALID_HANDLE);
}

TEST_F(ZolEventsTest, FirmwareLogQueuesOnlyNewerEntries) {
  // Slots 0-4 hold sequences 5..1.
  discover([](json &a) {
    json entries = json::array();
    for (int seq = 5; seq >= 1; --seq) entries.push_back({{"seq", seq}, {"time", 1000 + seq}, {"code", 0x10 + seq}});
    a["log"] = {{"capacity", 16}, {"sequence", 5}, {"entries", entries}};
  });
  ASSERT_EQ(ZolLib2ProcessNewFirmwareLogs(&ir), QOV_STATUS_SUCCESS);
  EXPECT_EQ(drainLog(), (std::vector<uint16_t>{1, 2, 3, 4, 5}));
  ASSERT_EQ(ZolLib2ProcessNewFirmwareLogs(&ir), QOV_STATUS_SUCCESS);
  EXPECT_TRUE(drainLog().empty());
  ZOLLIB2_FIRMWARE_LOG_ITEM item{};
  item.Size = 56;
  EXPECT_EQ(ZolLib2GetNextFirmwareLogEntry(&ir, &item), QOV_STATUS_NO_MORE_ITEMS);

  // The sequence wraps after 0xFFFF.
  ADAPTER_ENTRY *a = entry(ir);
  a->LastLogSequence = 0xFFFF;
  ZOLLIB2_LOG_ENTRY e{};
  e.LogEntryQualifier = 1;
  e.LogSequence = 0;
  EXPECT_EQ(InsertFirmwareLogEntry(state(), &ir, &e), QOV_STATUS_SUCCESS);
  EXPECT_EQ(a->LastLogSequence, 0);
  e.LogSequence = 0;
  EXPECT_EQ(InsertFirmwareLogEntry(state(), &ir, &e), QOV_STATUS_PREVIOUSLY_ADDED);
  item.Size = 52;
  EXPECT_EQ(ZolLib2GetNextFirmwareLogEntry(&ir, &item), QOV_STATUS_INVALID_STRUCT_VERSION);
  EXPECT_EQ(drainLog(), std::vector<uint16_t>{0});

  // An adapter speaking an MPI older than 2.0 has no log page.
  uint16_t old = 0x0105;
  std::memcpy(a->IocFactsReply, &old, 2);
  EXPECT_EQ(ZolLib2ProcessNewFirmwareLogs(&ir), QOV_STATUS_MPI_OP_NOT_SUPPORTED);
}

TEST_F(ZolEventsTest, AscendingLogQueuesOnlyItsFirstWalkedEntry) {
  discover([](json &a) {
    json entries = json::array();
    for (int seq = 1; seq <= 3; ++seq) entries.push_back({{"seq", seq}, {"time", 1000 + seq}, {"code", 1}});
    a["log"] = {{"capacity", 16}, {"sequence", 3}, {"entries", entries}};
  });
  ASSERT_EQ(ZolLib2ProcessNewFirmwareLogs(&ir), QOV_STATUS_SUCCESS);
  EXPECT_EQ(drainLog(), std::vector<uint16_t>{3});
}

}  // namespace
