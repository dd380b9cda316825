// What an enclosure scan makes of a fresh status read against the kept
// one: the events of its changes, compared only on elements both reads
// took from their pages, and the status it keeps for the next scan.
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ambrisol/AbEnclTopoRecords.h"
#include "hba/common/MptEnclMonitor.h"

namespace {

using hba::EnclChange;
using hba::EnclStatusHeld;
using hba::KeptEnclStatus;

constexpr uint8_t kPsu = 2, kFan = 3, kTemp = 4, kPort = 0x11;

// An enclosure as a read gives it: byte 3 of each element by type, and how
// many elements of a type the page held (all, unless given).
struct Read {
  Read(std::map<uint8_t, std::vector<uint8_t>> elements = {}, std::map<uint8_t, uint8_t> heldCounts = {})
      : byte3(std::move(elements)), held(std::move(heldCounts)) {}
  std::map<uint8_t, std::vector<uint8_t>> byte3;
  std::map<uint8_t, uint8_t> held;
};

// The extended status record of a read: counts by type, entries in type
// order.
std::vector<uint8_t> recordOf(const Read &r) {
  std::vector<uint8_t> b(hba::kMptEnclStatusRecord, 0);
  auto *h = reinterpret_cast<AB_ENCL_STATUS_EX_S *>(b.data());
  size_t at = AB_ENCL_STATUS_EX_HDR_SIZE;
  for (uint8_t type = 1; type <= sizeof h->typeCount; ++type) {
    auto it = r.byte3.find(type);
    if (it == r.byte3.end()) continue;
    h->typeCount[type - 1] = static_cast<uint8_t>(it->second.size());
    for (uint8_t v : it->second) {
      b[at] = 0x01;  // OK
      b[at + 3] = v;
      b[at + 4] = 0x01;
      at += sizeof(AB_ENCL_ELEMENT_S);
    }
  }
  h->Size = static_cast<uint32_t>(at);
  return b;
}

EnclStatusHeld heldOf(const Read &r) {
  EnclStatusHeld held{};
  for (const auto &[type, v] : r.byte3) held.count[type - 1] = static_cast<uint8_t>(v.size());
  for (const auto &[type, n] : r.held) held.count[type - 1] = n;
  return held;
}

void keep(KeptEnclStatus *kept, const Read &r) {
  const std::vector<uint8_t> record = recordOf(r);
  std::memcpy(kept->record, record.data(), sizeof kept->record);
  kept->held = heldOf(r);
  kept->known = true;
}

std::vector<EnclChange> scan(KeptEnclStatus *kept, const Read &r) {
  return hba::TakeEnclosureStatus(kept, recordOf(r).data(), heldOf(r));
}

std::vector<std::pair<uint32_t, uint32_t>> codes(const std::vector<EnclChange> &changes) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (const EnclChange &c : changes) out.emplace_back(c.code, c.element);
  return out;
}

TEST(MptEnclMonitor, ChangesAreTakenOnlyFromElementsBothReadsHeld) {
  struct Case {
    const char *name;
    bool known;
    Read before, now;
    std::vector<std::pair<uint32_t, uint32_t>> events;  // code, element
  } cases[] = {
      {"a power supply fails", true, {{{kPsu, {0, 0}}}}, {{{kPsu, {0, 0x40}}}}, {{171, 1}}},
      {"a supply switched off and back on",
       true,
       {{{kPsu, {0x10, 0x12}}}},
       {{{kPsu, {0x10, 0}}}},
       {{205, 1}, {207, 1}}},
      {"the page now ends before the second supply",
       true,
       {{{kPsu, {0x10, 0x12}}}},
       {{{kPsu, {0x10, 0}}}, {{kPsu, 1}}},
       {}},
      {"the kept page ended before it", true, {{{kPsu, {0, 0}}}, {{kPsu, 1}}}, {{{kPsu, {0, 0x40}}}}, {}},
      {"a fan's speed, the page holding it", true, {{{kFan, {1, 1}}}}, {{{kFan, {1, 5}}}}, {{243, 1}}},
      {"a fan's speed, the page ending before it", true, {{{kFan, {1, 1}}}}, {{{kFan, {1, 0}}}, {{kFan, 1}}}, {}},
      {"a sensor back to normal", true, {{{kTemp, {0x04}}}}, {{{kTemp, {0}}}}, {{233, 0}}},
      {"a sensor the kept page did not hold", true, {{{kTemp, {0x04}}}, {{kTemp, 0}}}, {{{kTemp, {0}}}}, {}},
      {"a sensor over its warning, the page ending before it",
       true,
       {{{kTemp, {0x04}}}},
       {{{kTemp, {0x04}}}, {{kTemp, 0}}},
       {}},
      {"a port lost", true, {{{kPort, {0, 0}}}}, {{{kPort, {0, 1}}}}, {{166, 1}}},
      {"a port the page ends before", true, {{{kPort, {1, 1}}}}, {{{kPort, {1, 0}}}, {{kPort, 1}}}, {}},
      {"counts alone: compared on counts",
       true,
       {{{kFan, {0x10, 0x10}}}, {{kFan, 0}}},
       {{{kFan, {0, 0, 0}}}, {{kFan, 0}}},
       {{169, 2}}},
      {"counts alone, the same", true, {{{kFan, {0x10, 0x10}}}, {{kFan, 0}}}, {{{kFan, {0, 0}}}, {{kFan, 0}}}, {}},
      {"a supply more and a fan fewer", true, {{{kPsu, {0}}, {kFan, {0, 0}}}}, {{{kPsu, {0, 0}}, {kFan, {0}}}},
       {{172, 1}, {170, 1}}},
      {"nothing known yet: no element is new", false, {}, {{{kPsu, {0, 0}}, {kFan, {0x10, 0}}, {kPort, {1}}}}, {}},
      {"nothing known yet: a sensor over its warning", false, {}, {{{kTemp, {0x04}}}}, {{179, 0}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    KeptEnclStatus kept{};
    if (c.known) keep(&kept, c.before);
    EXPECT_EQ(codes(scan(&kept, c.now)), c.events);
    EXPECT_TRUE(kept.known) << "the read is kept";
  }
}

// An element the read did not hold keeps its earlier status, so the next
// full read reports what changed since it was last seen, and only that; a
// count that changed makes them other elements, which keep nothing.
TEST(MptEnclMonitor, AnElementNotHeldKeepsItsEarlierStatus) {
  struct Case {
    const char *name;
    Read first, partial, full;
    std::vector<std::pair<uint32_t, uint32_t>> events;
  } cases[] = {
      {"unchanged since", {{{kPsu, {0x10, 0x10}}}}, {{{kPsu, {0x10, 0}}}, {{kPsu, 1}}}, {{{kPsu, {0x10, 0x10}}}}, {}},
      {"switched on since", {{{kPsu, {0x10, 0x10}}}}, {{{kPsu, {0x10, 0}}}, {{kPsu, 1}}}, {{{kPsu, {0x10, 0}}}},
       {{205, 1}}},
      {"a sensor held by neither of the last two",
       {{{kTemp, {0x04}}, {kPort, {1}}}},
       {{{kTemp, {0}}, {kPort, {0}}}, {{kTemp, 0}, {kPort, 0}}},
       {{{kTemp, {0}}, {kPort, {0}}}},
       {{233, 0}, {167, 0}}},
      {"a supply fewer in between", {{{kPsu, {0x10, 0x10}}}}, {{{kPsu, {0}}}, {{kPsu, 0}}}, {{{kPsu, {0}}}}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    KeptEnclStatus kept{};
    keep(&kept, c.first);
    scan(&kept, c.partial);
    EXPECT_EQ(codes(scan(&kept, c.full)), c.events);
  }
}

}  // namespace
