// The IT library's event commands over the simulated IT adapter's firmware
// log: the record checks of EVENT/0 and EVENT/1, the firmware-log codes the
// library maps (and those it drops), the drive address of a log entry, the
// clear of EVENT/2, and the IT style of the shared catalogue and texts.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "hba/common/MptEventLog.h"
#include "hwsim/Json.h"
#include "hba/common/MptEventText.h"
#include "hba/ir/IrEventText.h"
#include "hba/it/ItEvents.h"
#include "hba/it/ItSystem.h"
#include "hba/it/ItTestSupport.h"
#include "hwsim/SimControl.h"
#include "qdx/QdxEvents.h"

namespace ittest {
namespace {

// Controller id of the IT adapter. The tests add 7 or 9 to it to get an id that no controller has.
constexpr uint32_t kIt = 0x05000000;
// The calls into the simulator put their error text here, and the failing assertion prints it.
std::string simError;

// The IT adapter's place in the simulated state.
size_t itIndex(const nlohmann::json &state) {
  // Searched by type, because the state can hold adapters of other types at any place. Without a
  // match the test is marked failed and index 0 is returned.
  for (size_t i = 0; i < state["adapters"].size(); ++i)
    if (state["adapters"][i]["adapterType"] == 7) return i;
  ADD_FAILURE() << "no IT adapter";
  return 0;
}

// Two lower-case digits for each byte, so {0x0b, 0xad} becomes "0bad". The buffer has room for the
// two digits and the terminating zero.
std::string hex(const std::vector<uint8_t> &bytes) {
  std::string s;
  char b[3];
  for (uint8_t v : bytes) {
    std::snprintf(b, sizeof b, "%02x", v);
    s += b;
  }
  return s;
}

// Index 0 of data is byte 4 of the log data, because the code takes bytes 0 to 3. What the mapper
// reads at log data 8 therefore stands at index 4.
struct LogEntry {
  uint16_t seq;
  uint32_t code;
  std::vector<uint8_t> data;  // log data from byte 4
};

// The IT adapter's firmware log becomes `entries` (time: milliseconds
// since 1970).
void setLog(const std::vector<LogEntry> &entries, bool changeable = true) {
  // A fatal assertion here leaves setLog alone and not the calling test, which goes on with the
  // old log.
  ASSERT_TRUE(hwsim::control::editState(
      [&](nlohmann::json &s) {
        nlohmann::json &log = s["adapters"][itIndex(s)]["log"];
        log["entries"] = nlohmann::json::array();
        // The last entry's number becomes the log's sequence, so entries are to be listed in
        // rising order. An empty list leaves it at 0.
        uint16_t newest = 0;
        for (const LogEntry &e : entries) {
          nlohmann::json x = {{"seq", e.seq}, {"code", e.code}, {"time", 1700000000000ull}};
          // An entry without data gets no data field at all, rather than an empty one.
          if (!e.data.empty()) x["data"] = hex(e.data);
          log["entries"].push_back(x);
          newest = e.seq;
        }
        log["sequence"] = newest;
        log["changeable"] = changeable ? 1 : 0;
        return true;
      },
      &simError))
      << simError;
}

// Log data from byte 4 with a device address (handle, enclosure index,
// slot) at log data 8.
std::vector<uint8_t> address(uint16_t handle, uint8_t encl, uint8_t slot) {
  // The four zeros cover log data 4 to 7, and the handle follows low byte first. address(0x0BAD,
  // 2, 6) gives 00 00 00 00 AD 0B 02 06.
  return {0, 0, 0, 0, static_cast<uint8_t>(handle), static_cast<uint8_t>(handle >> 8), encl, slot};
}

// The start number goes to byte 8 of the command record and the class and locale filter to byte
// 16. size is the answer buffer: 8 bytes of head plus 256 for each record wanted.
Cmd details(uint32_t start, uint32_t classLocale, size_t size) {
  Cmd c(AB_EVENT_CMD_TYPE, AB_EVENT_GET_DETAILS, kIt, size);
  std::memcpy(reinterpret_cast<uint8_t *>(&c.rec) + 8, &start, 4);
  std::memcpy(reinterpret_cast<uint8_t *>(&c.rec) + 16, &classLocale, 4);
  return c;
}
uint32_t listCount(const Cmd &c) {
  uint32_t n;
  std::memcpy(&n, c.data.data(), 4);
  return n;
}
// The reference points into the command's own buffer, so it is good only while c lives, and i has
// to be below listCount.
const VZ_EVT_DETAIL &record(const Cmd &c, size_t i) {
  return *reinterpret_cast<const VZ_EVT_DETAIL *>(c.data.data() + 8 + i * 256);
}

// A drive of the IT drive cache (not the NVMe device, not the SEP).
it::AB_IT_PD_INFO_S aDrive() {
  const it::CABCtrl *c = it::CABSystem_GetCtrl(kIt);
  EXPECT_NE(c, nullptr);
  if (c)
    for (uint32_t i = 0; i < c->pdInfo.m_count; ++i) {
      // The conditions pick a connected drive that sits in an enclosure and is not the enclosure
      // itself. The enclosure index must not be 0, so that a test can tell the drive's place from
      // the 0 written for an unknown enclosure.
      const it::AB_IT_PD_INFO_S &r = c->pdInfo.m_itPdInfo[i];
      if (r.devHandle != 0xFFFF && r.deviceType == 0 && r.enclDeviceId != 0xFFFF && r.deviceId != r.enclDeviceId &&
          r.enclIndex != 0)
        return r;
    }
  ADD_FAILURE() << "no drive in an enclosure";
  return {};
}

using ItEvents = ItLibTest;

TEST_F(ItEvents, RecordChecksOfTheEventCommands) {
  setLog({{1, 2, {}}});
  fresh([&] {
    initIt();
    struct Case {
      const char *name;
      uint8_t cmd;
      size_t size;
      bool data;
      int status;
    };
    // The rows pair up around each limit: 19 bytes fail and 20 pass for the sequence information,
    // 4 fail and 8 pass for the details. The first row shows that a missing buffer is reported
    // before a size that is too small.
    const Case cases[] = {
        {"sequence info, no buffer, small size", AB_EVENT_GET_SEQUENCE_INFO, 10, false, 0x800B},
        {"sequence info, no buffer", AB_EVENT_GET_SEQUENCE_INFO, 20, false, 0x800B},
        {"sequence info, 19 bytes", AB_EVENT_GET_SEQUENCE_INFO, 19, true, 0x800C},
        {"sequence info, 20 bytes", AB_EVENT_GET_SEQUENCE_INFO, 20, true, 0},
        {"details, no buffer", AB_EVENT_GET_DETAILS, 264, false, 0x800B},
        {"details, 4 bytes", AB_EVENT_GET_DETAILS, 4, true, 0x800C},
        {"details, head only", AB_EVENT_GET_DETAILS, 8, true, 0},
        {"unknown event command", 3, 64, true, 0x800E},
    };
    for (const Case &k : cases) {
      Cmd c(AB_EVENT_CMD_TYPE, k.cmd, kIt, k.size);
      if (!k.data) c.rec.pData = nullptr;
      EXPECT_EQ(send(c), k.status) << k.name;
    }
    // The record itself is sound here, so the status comes from the controller id alone.
    Cmd unknown(AB_EVENT_CMD_TYPE, AB_EVENT_GET_SEQUENCE_INFO, kIt + 7, 20);
    EXPECT_EQ(send(unknown), 0x800A);
  });
}

// Only log codes 1, 2, 3, 4, 27, 30, 93 and 94 give records; the others
// (a drive state change among them) are dropped.
TEST_F(ItEvents, FirmwareLogCodesTheLibraryMaps) {
  fresh([&] { initIt(); });  // the drive handles of the default system
  struct Case {
    uint32_t logCode;
    int code;  // -1: dropped
  };
  // The first row holds the codes that catalogueCode maps, the second those that must vanish
  // without leaving a gap in the list.
  const Case cases[] = {
      {1, 0},    {2, 20},   {3, 21},   {4, 22},  {27, 189}, {30, 222}, {93, 299}, {94, 300},
      {21, -1},  {36, -1},  {37, -1},  {5, -1},  {14, -1},  {0, -1},   {95, -1},
  };
  std::vector<LogEntry> entries;
  uint16_t seq = 10;
  // Each entry carries a drive address, though only codes 27, 93 and 94 read it as one. The
  // sequence numbers run from 10 to 24.
  for (const Case &k : cases) entries.push_back({seq++, k.logCode, address(0x7777, 0, 0)});
  setLog(entries);
  fresh([&] {
    initIt();
    // The start is the oldest entry and there is room for 40 records against 15 entries, so a
    // missing record can only have been dropped by the mapping or the filter.
    Cmd all = details(10, 0xFE00FFFF, 8 + 256 * 40);
    ASSERT_EQ(send(all), 0);
    std::vector<int> got;
    for (uint32_t i = 0; i < listCount(all); ++i) got.push_back(static_cast<int>(record(all, i).code));
    // want keeps the order of the log, so the comparison also checks that the records come out in
    // log order.
    std::vector<int> want;
    for (const Case &k : cases)
      if (k.code >= 0) want.push_back(k.code);
    EXPECT_EQ(got, want);
    for (uint32_t i = 0; i < listCount(all); ++i) {
      const VZ_EVT_DETAIL &r = record(all, i);
      // Locale, class and argument type are compared with the catalogue row, which shows that the
      // record was filled from the row of its own code.
      const hba::AB_EVT_DESCRIPTION *row = hba::EventDescription(it::ItEventTextStyle(), r.code);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(r.locale, row->locale) << r.code;
      EXPECT_EQ(r.eventClass, row->eventclass) << r.code;
      EXPECT_EQ(r.argType, row->argtype) << r.code;
      EXPECT_NE(r.timeStamp, 0u);
      EXPECT_NE(r.timeStamp >> 24, 0xFFu) << "a time since 1970";
    }
    // The class filter: warnings and above only.
    Cmd warn = details(10, 0x0100FFFF, 8 + 256 * 40);
    ASSERT_EQ(send(warn), 0);
    std::vector<int> warned;
    for (uint32_t i = 0; i < listCount(warn); ++i) warned.push_back(static_cast<int>(record(warn, i).code));
    // The top byte of the filter is now 01 in place of FE. Of the eight mapped codes these three
    // remain; the locale half is unchanged and takes no part in the difference.
    EXPECT_EQ(warned, (std::vector<int>{20, 189, 222}));
  });
}

TEST_F(ItEvents, TextsAndDriveAddressesOfLogEntries) {
  fresh([&] {
    initIt();
    // The drive is read before the log is written, because the entries need a handle and an
    // enclosure index that the cache really holds.
    const it::AB_IT_PD_INFO_S drive = aDrive();
    ASSERT_NE(drive.devHandle, 0xFFFF);
    // The log is written while the library runs: the adapter's log is read
    // at every request.
    std::vector<uint8_t> pci = {0, 0, 0, 0, 0x00, 0x10, 0x97, 0x00, 0x00, 0x30, 0x00, 0x10};
    // Four bytes up to log data 8, then the 20-byte name field. The name fills 14 of them, and the
    // zeros behind it end the string.
    std::vector<uint8_t> image(4 + 20, 0);  // the image name at log data 8
    std::memcpy(image.data() + 4, "fw_image_2.rom", 14);
    setLog({
        {20, 1, pci},
        {21, 3, image},
        {22, 93, address(drive.devHandle, static_cast<uint8_t>(drive.enclIndex), 5)},
        {23, 94, address(0x0BAD, static_cast<uint8_t>(drive.enclIndex), 6)},
        {24, 27, address(drive.devHandle, 0xEE, 7)},
    });
    Cmd all = details(20, 0xFE00FFFF, 8 + 256 * 8);
    ASSERT_EQ(send(all), 0);
    ASSERT_EQ(listCount(all), 5u);
    EXPECT_STREQ(record(all, 0).description, "Firmware initialization started (PCI ID 0097/1000/1000/3000)");
    EXPECT_STREQ(record(all, 1).description, "Flashing image: fw_image_2.rom");
    struct Want {
      uint16_t deviceId;
      uint8_t encl, slot;
    };
    // Each row belongs to one of the entries 22, 23 and 24 and has a slot of its own, so records
    // in the wrong order would show. Id and enclosure are looked up separately: each can be
    // unknown while the other is right.
    const Want want[] = {
        {drive.deviceId, static_cast<uint8_t>(drive.enclIndex), 5},  // known handle and enclosure
        {0xFFFF, static_cast<uint8_t>(drive.enclIndex), 6},          // a handle the cache does not hold
        {drive.deviceId, 0, 7},                                      // an enclosure index the cache does not hold
    };
    for (size_t i = 0; i < 3; ++i) {
      // The first two records are the start of the firmware and the image name, so the drive
      // records begin at 2.
      const VZ_EVT_DETAIL &r = record(all, 2 + i);
      uint16_t id;
      std::memcpy(&id, r.args, 2);
      EXPECT_EQ(id, want[i].deviceId) << i;
      EXPECT_EQ(r.args[2], want[i].encl) << i;
      EXPECT_EQ(r.args[3], want[i].slot) << i;
      char pd[48];
      // %02x sets a minimum width, so the unknown id is written in full as ffff and not cut to two
      // digits.
      std::snprintf(pd, sizeof pd, "PD %02x(e%d/s%d)", want[i].deviceId, want[i].encl, want[i].slot);
      const std::string text = r.description;
      EXPECT_NE(text.find(pd), std::string::npos) << text;
    }
    // rfind with position 0 can match only at the start of the text, so this is a test for a
    // prefix.
    EXPECT_EQ(std::string(record(all, 2).description).rfind("Microcode update started on PD ", 0), 0u);

    // Sequence information of the same log; a start after the newest gives
    // nothing, a start inside the log only what follows.
    Cmd info(AB_EVENT_CMD_TYPE, AB_EVENT_GET_SEQUENCE_INFO, kIt, sizeof(QdxEventLogInfo));
    ASSERT_EQ(send(info), 0);
    EXPECT_EQ(info.as<QdxEventLogInfo>().newestSeqNum, 24u);
    EXPECT_EQ(info.as<QdxEventLogInfo>().oldestSeqNum, 20u);
    Cmd later = details(25, 0xFE00FFFF, 8 + 256 * 8);
    ASSERT_EQ(send(later), 0);
    EXPECT_EQ(listCount(later), 0u);
    // The start number is inclusive: from 23 the records 23 and 24 come back.
    Cmd tail = details(23, 0xFE00FFFF, 8 + 256 * 8);
    ASSERT_EQ(send(tail), 0);
    ASSERT_EQ(listCount(tail), 2u);
    EXPECT_EQ(record(tail, 0).seqNum, 23u);
    // Room for one record.
    Cmd one = details(20, 0xFE00FFFF, 264);
    ASSERT_EQ(send(one), 0);
    // 264 bytes are the 8-byte head and a single record, so the list stops after one although five
    // entries match.
    EXPECT_EQ(listCount(one), 1u);
  });
}

TEST_F(ItEvents, ClearEmptiesAChangeableLogOnly) {
  // The clear answers 0 in both turns. Whether it did anything shows only in the sequence
  // information and in the list read afterwards.
  for (bool changeable : {true, false}) {
    setLog({{5, 2, {}}, {6, 4, {}}}, changeable);
    fresh([&] {
      initIt();
      Cmd clear(AB_EVENT_CMD_TYPE, AB_EVENT_CLEAR, kIt, 0);
      ASSERT_EQ(send(clear), 0);
      Cmd info(AB_EVENT_CMD_TYPE, AB_EVENT_GET_SEQUENCE_INFO, kIt, sizeof(QdxEventLogInfo));
      ASSERT_EQ(send(info), 0);
      // An emptied log reports 0 as its newest number, while the log that cannot be changed still
      // reports 6.
      EXPECT_EQ(info.as<QdxEventLogInfo>().newestSeqNum, changeable ? 0u : 6u) << changeable;
      Cmd list = details(5, 0xFE00FFFF, 8 + 256 * 4);
      ASSERT_EQ(send(list), 0);
      EXPECT_EQ(listCount(list), changeable ? 0u : 2u) << changeable;
    });
  }
}

// ---- driver events ----

struct DriverEvent {
  uint32_t type;
  std::vector<uint8_t> data;  // event data
};

// A queue of driver events numbered from `first`.
hba::EventQueue driverQueue(const std::vector<DriverEvent> &events, uint32_t first, std::vector<uint8_t> *raw) {
  // A record takes 200 bytes: type, sequence number and 192 bytes of event data. The buffer
  // belongs to the caller, which has to keep it alive while the queue is in use, and unset bytes
  // are zero.
  raw->assign(events.size() * 200, 0);
  for (size_t i = 0; i < events.size(); ++i) {
    uint8_t *e = raw->data() + i * 200;
    uint32_t seq = first + static_cast<uint32_t>(i);
    std::memcpy(e, &events[i].type, 4);
    std::memcpy(e + 4, &seq, 4);
    // Longer event data is cut at 192 bytes so that it cannot run into the next record.
    std::memcpy(e + 8, events[i].data.data(), std::min<size_t>(events[i].data.size(), 192));
  }
  return hba::EventQueue(hba::kQueueDriverEvents, raw->data(), static_cast<uint32_t>(events.size()));
}

// The data is lengthened with zeros as needed: u32At(4, 0x10) gives 8 bytes with the value in the
// last four. Longer data passed as d keeps its length.
std::vector<uint8_t> u32At(size_t at, uint32_t v, std::vector<uint8_t> d = {}) {
  if (d.size() < at + 4) d.resize(at + 4);
  std::memcpy(d.data() + at, &v, 4);
  return d;
}

// The events after one already seen (a PCIe link counter, which maps to
// nothing), so that the start is in the queue and nothing counts as lost.
std::vector<VZ_EVT_DETAIL> mapDriver(const std::vector<DriverEvent> &events, uint32_t first) {
  std::vector<uint8_t> raw;
  std::vector<DriverEvent> all = {{0x33, std::vector<uint8_t>(12, 0)}};
  all.insert(all.end(), events.begin(), events.end());
  // The extra event in front takes number first - 1, so the events under test begin exactly at
  // first.
  hba::EventQueue q = driverQueue(all, first - 1, &raw);
  std::vector<VZ_EVT_DETAIL> out(64);
  uint16_t n = it::MapDriverEvents(q, kIt, 0xFE00FFFF, first, 64, out.data());
  out.resize(n);
  return out;
}

// A topology change list of one PHY entry.
std::vector<uint8_t> topology(uint16_t handle, uint8_t rate, uint8_t reason) {
  // Twelve bytes of head and one entry of four. The handle stands at 12, the link rate at 14 and
  // the reason at 15; with start PHY 4 the single entry is about PHY 4.
  std::vector<uint8_t> d(16, 0);
  d[8] = 1;    // entries
  d[9] = 4;    // start PHY
  d[11] = 2;   // port
  std::memcpy(d.data() + 12, &handle, 2);
  d[14] = rate;
  d[15] = reason;
  return d;
}

TEST_F(ItEvents, DriverEventsByType) {
  fresh([&] {
    initIt();
    const it::AB_IT_PD_INFO_S drive = aDrive();
    struct Case {
      const char *name;
      DriverEvent event;
      std::vector<uint32_t> codes;
      // A constructor, not member-wise building: GCC 12 at -O3 takes the table's
      // cleanup after a failed row to read events that were never built.
      Case(const char *n, DriverEvent e, std::vector<uint32_t> c) : name(n), event(std::move(e)), codes(std::move(c)) {}
    };
    std::vector<uint8_t> smart(8, 0), reset(8, 0);
    // Byte 2 is the reason: 5 is the SMART data reason that gives a record, 8 is one that the
    // mapper only logs. Both name the same drive at byte 6, so the reason is the sole difference.
    smart[2] = 5;
    reset[2] = 8;
    std::memcpy(smart.data() + 6, &drive.devHandle, 2);
    std::memcpy(reset.data() + 6, &drive.devHandle, 2);
    std::vector<uint8_t> enclAdded(4, 0);
    // The mapper compares the event's enclosure handle with the enclosure index in the cache, so
    // the drive's index serves as the handle here. Byte 2 with 1 means added.
    std::memcpy(enclAdded.data(), &drive.enclIndex, 2);
    enclAdded[2] = 1;
    // An empty list of codes means that the event must give no record.
    const Case cases[] = {
        {"IR operation status", {0x14, std::vector<uint8_t>(12, 0)}, {}},
        {"PCIe enumeration 0x30000000", {0x31, u32At(4, 0x30000000)}, {120}},
        {"PCIe enumeration 0x10000000", {0x31, u32At(4, 0x10000000)}, {120}},
        {"PCIe enumeration 0x40000000", {0x31, u32At(4, 0x40000000)}, {119}},
        {"PCIe enumeration without a status bit", {0x31, u32At(4, 0x00000001)}, {}},
        {"PCIe device status change", {0x30, smart}, {}},
        {"PCIe topology change list", {0x32, std::vector<uint8_t>(12, 0)}, {}},
        {"PCIe link counter", {0x33, std::vector<uint8_t>(12, 0)}, {}},
        {"SAS discovery, status bit 0x10", {0x16, u32At(4, 0x10)}, {123}},
        {"SAS discovery without a status bit", {0x16, u32At(4, 0)}, {}},
        {"SMART data of a drive", {0x0F, smart}, {96}},
        {"other device status change", {0x0F, reset}, {}},
        {"PHY link lost", {0x1C, topology(0, 0x09, 3)}, {223}},
        {"PHY link restored", {0x1C, topology(0, 0x90, 3)}, {224}},
        {"PHY rate unchanged", {0x1C, topology(0, 0x99, 3)}, {}},
        {"enclosure added", {0x1D, enclAdded}, {164}},
        {"diagnostic trigger", {0x6E, std::vector<uint8_t>(12, 7)}, {0xFFFF}},
        {"unknown event", {0x99, std::vector<uint8_t>(12, 0)}, {}},
    };
    // Every case gets new sequence numbers. A repeated one would match the number in the topology
    // slot, and the cache would not be rebuilt for that event.
    uint32_t first = 100;
    for (const Case &k : cases) {
      std::vector<VZ_EVT_DETAIL> got = mapDriver({k.event}, first);
      std::vector<uint32_t> codes;
      for (const VZ_EVT_DETAIL &e : got) {
        codes.push_back(e.code);
        // This also shows that the link counter placed in front left no record, since its number
        // is first - 1.
        EXPECT_EQ(e.seqNum, first) << k.name;
      }
      EXPECT_EQ(codes, k.codes) << k.name;
      if (!got.empty() && got[0].code == 96) {
        uint16_t id;
        std::memcpy(&id, got[0].args, 2);
        EXPECT_EQ(id, drive.deviceId);
        EXPECT_EQ(got[0].args[3], drive.slot);
      }
      if (!got.empty() && got[0].code == 120) {
        // Events of this kind take the row's text as it stands, without arguments put in.
        EXPECT_STREQ(got[0].description, hba::EventDescription(it::ItEventTextStyle(), 120)->description);
      }
      if (!got.empty() && got[0].code == 223) {
        // Port and PHY come from the head of the change list: port 2, and start PHY 4 plus entry
        // 0.
        EXPECT_STREQ(got[0].description, "SAS wide port 2 lost link on PHY 4");
      }
      first += 10;
    }
  });
}

// An added device rebuilds the cache once and marks the controller; a
// second one while the mark is set does not rebuild; the discovery that
// completes rebuilds and clears the mark, one that starts clears it.
TEST_F(ItEvents, TopologyChangesAndTheControllerMark) {
  fresh([&] {
    initIt();
    const it::AB_IT_PD_INFO_S drive = aDrive();
    it::CABCtrl *c = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(c, nullptr);
    // refreshAndForget sets this count to 0, so a 3 planted beforehand tells whether that kind of
    // rebuild ran.
    auto forgotten = [&] { return c->sasConnectionCount == 0; };
    c->sasConnectionCount = 3;
    ASSERT_EQ(c->topologyChanged, 0);

    // Reason 1 is an added device. The mark is clear and 200 is a new number, so both conditions
    // for the rebuild hold.
    std::vector<VZ_EVT_DETAIL> added = mapDriver({{0x1C, topology(drive.devHandle, 0x99, 1)}}, 200);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].code, 91u);
    uint16_t id;
    std::memcpy(&id, added[0].args, 2);
    EXPECT_EQ(id, drive.deviceId);
    EXPECT_EQ(added[0].args[2], static_cast<uint8_t>(drive.enclIndex));
    EXPECT_EQ(added[0].args[3], drive.slot);
    EXPECT_TRUE(forgotten()) << "rebuilt with the mark clear";
    EXPECT_EQ(c->topologyChanged, 1);

    c->sasConnectionCount = 3;
    // 300 is a new number as well, so the topology slot would let the rebuild through; the mark
    // alone holds it back.
    ASSERT_EQ(mapDriver({{0x1C, topology(drive.devHandle, 0x99, 1)}}, 300).size(), 1u);
    EXPECT_FALSE(forgotten()) << "no rebuild while the mark is set";
    EXPECT_EQ(c->topologyChanged, 1);

    std::vector<uint8_t> completed = u32At(4, 0);
    // Byte 1 holds the discovery's reason bits: 2 for completed, 1 for started. The status word
    // stays 0, so the event gives no record of its own.
    completed[1] = 2;
    EXPECT_TRUE(mapDriver({{0x16, completed}}, 400).empty());
    EXPECT_TRUE(forgotten()) << "the completed discovery rebuilds";
    EXPECT_EQ(c->topologyChanged, 0);

    // The same with a discovery that starts in between: the mark goes.
    c->sasConnectionCount = 3;
    // The mark is set by hand here, which keeps this part free of a further device event.
    c->topologyChanged = 1;
    std::vector<uint8_t> started = u32At(4, 0);
    started[1] = 1;
    EXPECT_TRUE(mapDriver({{0x16, started}}, 500).empty());
    EXPECT_EQ(c->topologyChanged, 0);
    EXPECT_TRUE(mapDriver({{0x16, completed}}, 600).empty());
    EXPECT_FALSE(forgotten()) << "nothing marked, nothing rebuilt";

    // A device that stops responding: no device id, its place from the cache.
    std::vector<VZ_EVT_DETAIL> gone = mapDriver({{0x1C, topology(drive.devHandle, 0x99, 2)}}, 700);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].code, 112u);
    std::memcpy(&id, gone[0].args, 2);
    EXPECT_EQ(id, 0xFFFF);
    EXPECT_EQ(gone[0].args[2], static_cast<uint8_t>(drive.enclIndex));
    EXPECT_EQ(gone[0].args[3], drive.slot);
    EXPECT_EQ(c->topologyChanged, 1);
  });
}

// The shared catalogue and text builder in the IT library's style: the IT
// row 561, a few argument types formatted, two drive states named.
TEST(ItEventText, TheItStyleOfTheSharedCatalogue) {
  // A plain test without the library fixture, because catalogue and text builder need no
  // controller.
  const hba::EventTextStyle &style = it::ItEventTextStyle();
  const hba::AB_EVT_DESCRIPTION *row = hba::EventDescription(style, 561);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->code, 561u);
  EXPECT_EQ(row->locale, 0x0002);
  EXPECT_EQ(row->eventclass, 0);
  EXPECT_EQ(row->argtype, 57u);
  EXPECT_STREQ(row->description, "%s driveErrorCounter %d slotErrorCounter %d Pd failed due to %s issue");
  EXPECT_EQ(hba::EventDescription(style, 562), nullptr);
  EXPECT_EQ(ir::EventDescription(561), nullptr) << "the IR library knows codes up to 560";
  // This code lies far outside the run that ends at 561 and still has a row.
  EXPECT_EQ(hba::EventDescription(style, 0xFFFF)->description, std::string("Diagnostic trigger fired"));

  struct Case {
    uint8_t type;
    const char *format;
    std::vector<uint64_t> args;
    const char *want;  // null: the text is left alone
  };
  // The first argument packs a drive: 0x00010003 is device id 3 in enclosure 1, slot 0. Types 2,
  // 14 and 22 have no bit in the style's set, so the builder must leave the text alone.
  const Case cases[] = {
      {10, "Removed: %s", {0x05020011}, "Removed: PD 11(e2/s5)"},
      {12, "Error on %s at %lx", {0x00010003, 0x1234}, "Error on PD 03(e1/s0) at 1234"},
      {15, "State change on %s from %s to %s", {0x0003, 0x00, 0x01},
       "State change on PD 03(e0/s0) from UNCONFIGURED_GOOD(0) to UNCONFIGURED_BAD(1)"},
      {15, "State change on %s from %s to %s", {0x0003, 0x18, 0x11},
       "State change on PD 03(e0/s0) from UNKNOWN(18) to UNKNOWN(11)"},
      {23, "Enclosure %s element %d", {0x1f, 4}, "Enclosure 1f element 4"},
      {26, "Error on %s at %lx to %lx", {0x3, 0x10, 0x20}, "Error on PD 03(e0/s0) at 10 to 20"},
      {2, "Created %s", {0x4}, nullptr},
      {14, "Rebuild progress on %s is %s", {0x3, 0x8000}, nullptr},
      {22, "Global Hot Spare created on %s (%s)", {0x3}, nullptr},
  };
  for (const Case &k : cases) {
    std::vector<hba::EvtDescArg> args;
    for (uint64_t v : k.args) args.push_back(hba::EvtNum(v));
    // A mark in the buffer, so a builder that writes an empty text can be told from one that
    // writes nothing.
    char out[hba::kMptDescOutSize] = "untouched";
    hba::GenerateDescStr(style, out, k.type, k.format, static_cast<uint8_t>(args.size()), args.data());
    EXPECT_STREQ(out, k.want ? k.want : "untouched") << int(k.type);
  }
  // The IR style formats the types the IT one leaves alone, and names
  // every drive state.
  char out[hba::kMptDescOutSize] = "untouched";
  const hba::EvtDescArg ld = hba::EvtNum(4);
  ir::GenerateDescStr(out, 2, "Created %s", 1, &ld);
  EXPECT_STREQ(out, "Created LD 04");
  // The same state numbers, 0x18 and 0x11, that the IT style names UNKNOWN above.
  const hba::EvtDescArg states[] = {hba::EvtNum(3), hba::EvtNum(0x18), hba::EvtNum(0x11)};
  ir::GenerateDescStr(out, 15, "%s from %s to %s", 3, states);
  EXPECT_STREQ(out, "PD 03(e0/s0) from ONLINE(18) to FAILED(11)");
}

}  // namespace
}  // namespace ittest

// ---- registrations and delivery ----

namespace ittest {
namespace {

// One delivery to the callback: a copy of the record and the thread it came on.
struct Got {
  AB_EVENT_DETAIL_S ed;
  std::thread::id thread;
};
// Guards gGot, which the library's threads fill while the test's thread reads it.
std::mutex gGotMutex;
std::vector<Got> gGot;

// Copies the whole record, so the test does not depend on how long the caller keeps its own.
int collect(AB_EVENT_DETAIL_S *ed) {
  std::lock_guard<std::mutex> lock(gGotMutex);
  gGot.push_back(Got{*ed, std::this_thread::get_id()});
  return 0;
}

const VZ_EVT_DETAIL &evt(const Got &g) { return *reinterpret_cast<const VZ_EVT_DETAIL *>(g.ed.evtDetail); }

// Waits (real time, at most 10 s) until `pred` holds for the records.
bool waitFor(const std::function<bool(const std::vector<Got> &)> &pred) {
  // 2000 turns of 5 ms make the 10 seconds. The lock is given up before each sleep; otherwise
  // collect could not add the record being waited for.
  for (int i = 0; i < 2000; ++i) {
    {
      std::lock_guard<std::mutex> lock(gGotMutex);
      if (pred(gGot)) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// origin is compared with reserved2. The tests look for 1 on records from driver events and 3 on
// those from the enclosure monitor.
bool has(const std::vector<Got> &got, uint32_t code, uint8_t origin) {
  for (const Got &g : got)
    if (evt(g).code == code && g.ed.reserved2 == origin) return true;
  return false;
}

// The command keeps a pointer to in, so an instance has to stay where it was built: a copy would
// still point at the first one's request.
struct Registration {
  AB_REG_AEN_INPUT_S in{};
  Cmd cmd{AB_SYSTEM_CMD_TYPE, AB_SYSTEM_REGISTER_AEN, 0, sizeof(AB_REG_AEN_OUTPUT_S)};
  Registration(std::initializer_list<AB_REG_AEN_INFO_S> entries, AB_AEN_CALLBACK fn) {
    for (const AB_REG_AEN_INFO_S &e : entries) in.regAenInfo[in.count++] = e;
    in.pFunc = fn;
    AB_SetCmdParamPtr(&cmd.rec, &in);
  }
  int send() { return ProcessLibCommandIT(&cmd.rec); }
  AB_REG_AEN_OUTPUT_S &out() { return cmd.as<AB_REG_AEN_OUTPUT_S>(); }
};

int unregister(uint32_t id) {
  Cmd c(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_UNREGISTER_AEN, 0, 0);
  // The registration id goes to byte 4 of the command parameter.
  std::memcpy(c.rec.cmdParam + 4, &id, 4);
  return send(c);
}

// The tests register from this number plus one, so entries already in the log are not asked for.
uint32_t newestLog() {
  Cmd c(AB_EVENT_CMD_TYPE, AB_EVENT_GET_SEQUENCE_INFO, kIt, sizeof(QdxEventLogInfo));
  EXPECT_EQ(send(c), 0);
  return c.as<QdxEventLogInfo>().newestSeqNum;
}

int exitLib() {
  Cmd c(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB, 0, 0);
  return send(c);
}

// Reads the state afresh and gives the index by which the simulator's control calls name the
// adapter.
size_t itAdapterIndex() {
  nlohmann::json state;
  EXPECT_TRUE(hwsim::control::readState(&state, &simError)) << simError;
  return itIndex(state);
}

using ItAen = ItLibTest;

TEST_F(ItAen, InitLibRegistersItselfAndTheChecksOfARegistration) {
  fresh([&] {
    initIt();
    // InitLib has already made one registration without a callback, so the counts below start at 1
    // and not at 0.
    ASSERT_EQ(it::gAenRegIT.m_count, 1u) << "the library's own registration";
    ASSERT_NE(it::gAenRegIT.m_proc[0], nullptr);
    EXPECT_EQ(it::gAenRegIT.m_proc[0]->regId, hba::kMptInternalRegId);
    EXPECT_EQ(it::gAenRegIT.m_proc[0]->m_regAenInput.pFunc, nullptr);
    EXPECT_EQ(it::gAenRegIT.m_proc[0]->m_regAenInput.count, 1u);
    EXPECT_NE(it::gpEventPollThreadIT, nullptr) << "the event-poll thread runs";

    struct Case {
      const char *name;
      bool data;
      size_t size;
      bool request;
      bool callback;
      int status;
    };
    // A good registration needs 264 bytes, and 263 is the largest size that fails. Each row breaks
    // one thing, apart from the second, which breaks two to show that the missing buffer is
    // reported first.
    const Case cases[] = {
        {"no data buffer", false, 264, true, true, 0x800B},
        {"no data buffer, small size", false, 10, true, true, 0x800B},
        {"263 bytes", true, 263, true, true, 0x800C},
        {"no request", true, 264, false, true, 0x800B},
        {"no callback", true, 264, true, false, 0x800B},
    };
    for (const Case &k : cases) {
      Registration r({{kIt, 0x0000FFFF, newestLog() + 1}}, k.callback ? collect : nullptr);
      // Only the size stated in the record changes; the buffer behind it stays as it was
      // allocated.
      r.cmd.rec.dataSize = static_cast<uint32_t>(k.size);
      if (!k.data) r.cmd.rec.pData = nullptr;
      if (!k.request) AB_SetCmdParamPtr(&r.cmd.rec, nullptr);
      EXPECT_EQ(r.send(), k.status) << k.name;
      EXPECT_EQ(it::gAenRegIT.m_count, 1u) << k.name << ": nothing registered";
    }
    Registration unknown({{kIt + 9, 0x0000FFFF, 0}}, collect);
    EXPECT_EQ(unknown.send(), 0x800A);

    Registration good({{kIt, 0x0000FFFF, newestLog() + 1}}, collect);
    ASSERT_EQ(good.send(), 0);
    EXPECT_EQ(good.out().regCtrlCount, 1u);
    EXPECT_EQ(good.out().ctrlId[0], kIt);
    // The first registration by a caller gets id 0; the library's own uses a separate id.
    EXPECT_EQ(good.out().regId, 0u);
    EXPECT_EQ(it::gAenRegIT.m_count, 2u);
    // No registration has id 77, so nothing may be removed for it.
    EXPECT_EQ(unregister(77), 0x8005);

    // ExitLib removes every registration and stops the threads.
    EXPECT_EQ(exitLib(), 0);
    EXPECT_EQ(it::gAenRegIT.m_count, 0u);
    EXPECT_EQ(it::gpEventPollThreadIT, nullptr);
    EXPECT_EQ(exitLib(), 0) << "a second ExitLib";
  });
}

// The host's console-OS query fails: InitLib still initialises the library
// and answers 0 (its own registration is missing), and a caller's
// registration is refused with 0x8003 until the query answers again.
TEST_F(ItAen, AFailedHostQueryLeavesTheLibraryWithoutItsOwnRegistration) {
  fresh([&] {
    // Set before InitLib runs, because the query is part of the library's own registration.
    seen().failInCos = true;
    int status = -1;
    AB_CTRL_LIST_S list = initIt(&status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(it::gAenRegIT.m_count, 0u);
    EXPECT_EQ(it::gpEventPollThreadIT, nullptr);
    Registration refused({{kIt, 0x0000FFFF, newestLog() + 1}}, collect);
    EXPECT_EQ(refused.send(), 0x8003);
    // A refused registration must leave no entry behind, or the one tried below would not be the
    // first.
    EXPECT_EQ(it::gAenRegIT.m_count, 0u);
    seen().failInCos = false;
    Registration good({{kIt, 0x0000FFFF, newestLog() + 1}}, collect);
    EXPECT_EQ(good.send(), 0);
    // The poll thread was not started by InitLib here, so the caller's registration has to start
    // it.
    EXPECT_NE(it::gpEventPollThreadIT, nullptr);
    EXPECT_EQ(exitLib(), 0);
  });
}

TEST_F(ItAen, DriverEventsReachTheCallbackOnItsOwnThread) {
  fresh([&] {
    initIt();
    const it::AB_IT_PD_INFO_S drive = aDrive();
    const size_t adapter = itAdapterIndex();
    Registration reg({{kIt, 0x0000FFFF, newestLog() + 1}}, collect);
    ASSERT_EQ(reg.send(), 0);
    // A discovery event whose status names a SAS address conflict (123).
    ASSERT_TRUE(hwsim::control::adapterEvent(adapter, 0x16, u32At(4, 0x10), &simError)) << simError;
    // Each event is awaited before the next one is caused. Without that the drive could be back
    // before its removal was mapped, and the cache would no longer match the event.
    ASSERT_TRUE(waitFor([](const std::vector<Got> &g) { return has(g, 123, 1); }));
    ASSERT_TRUE(hwsim::control::adapterDrive("pull", adapter, drive.devHandle, &simError)) << simError;
    ASSERT_TRUE(waitFor([](const std::vector<Got> &g) { return has(g, 112, 1); }));
    ASSERT_TRUE(hwsim::control::adapterDrive("insert", adapter, drive.devHandle, &simError)) << simError;
    ASSERT_TRUE(waitFor([](const std::vector<Got> &g) { return has(g, 91, 1); }));
    // Held for the whole loop, since further deliveries may still be added to the vector.
    std::lock_guard<std::mutex> lock(gGotMutex);
    size_t discoveries = 0;
    for (const Got &g : gGot) {
      EXPECT_NE(g.thread, std::this_thread::get_id());
      EXPECT_EQ(g.ed.ctrlId, kIt);
      EXPECT_EQ(g.ed.regId, 0u);
      EXPECT_EQ(g.ed.status, 0);
      // The comparison adds 1 for a match, which counts the records with code 123.
      discoveries += evt(g).code == 123;
      if (evt(g).code == 112) {
        uint16_t id;
        std::memcpy(&id, evt(g).args, 2);
        EXPECT_EQ(id, 0xFFFF) << "a removed device has no id";
        EXPECT_EQ(evt(g).args[3], drive.slot) << "its slot from the cache";
      }
      if (evt(g).code == 91) {
        uint16_t id;
        std::memcpy(&id, evt(g).args, 2);
        EXPECT_NE(id, 0xFFFF) << "the inserted drive is in the rebuilt cache";
      }
    }
    EXPECT_EQ(discoveries, 1u) << "each driver event is delivered once";
  });
}

}  // namespace
}  // namespace ittest

// ---- the enclosure monitor ----

namespace ittest {
namespace {

// The default IT adapter's enclosure (its handle).
constexpr uint16_t kItEncl = 30;

// Waits until no registration has a delivery running, for at most 10 seconds. Without this wait an
// empty list could simply mean that a record had not arrived yet.
void settleIt() {
  for (int i = 0; i < 2000; ++i) {
    bool busy = false;
    for (uint32_t r = 0; r < it::gAenRegIT.m_count; ++r) busy = busy || it::gAenRegIT.m_proc[r]->threadRunning;
    if (!busy) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << "delivery still running";
}

// The library events delivered so far, emptied.
std::vector<Got> takeLibraryEvents() {
  // Returns the records of origin 3 and drops all others too, so the next call sees only what came
  // after this one.
  std::lock_guard<std::mutex> lock(gGotMutex);
  std::vector<Got> out;
  for (const Got &g : gGot)
    if (g.ed.reserved2 == 3) out.push_back(g);
  gGot.clear();
  return out;
}

std::vector<uint32_t> codesOf(const std::vector<Got> &got) {
  std::vector<uint32_t> out;
  for (const Got &g : got) out.push_back(evt(g).code);
  return out;
}

using ItEnclMonitor = ItLibTest;

TEST_F(ItEnclMonitor, AChangedEnclosureReachesTheListenersAfterAScan) {
  fresh([&] {
    initIt();
    ASSERT_NE(it::gpEnclosureMonitorThreadIT, nullptr) << "the library's own registration started the monitor";
    const it::CABCtrl *c = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(c, nullptr);
    const size_t adapter = itAdapterIndex();
    // FE in the top byte lets the lower classes through as well, so an unexpected event would show
    // up too.
    Registration reg({{kIt, 0xFE00FFFF, newestLog() + 1}}, collect);
    ASSERT_EQ(reg.send(), 0);
    // A first scan with nothing changed: the state kept at discovery must be enough for the
    // monitor to stay silent.
    ASSERT_TRUE(irtest::monitorScans(1));
    settleIt();
    EXPECT_TRUE(takeLibraryEvents().empty()) << "nothing changed since discovery";

    ASSERT_TRUE(hwsim::control::adapterEnclosureElement(adapter, kItEncl, "psu", 1, "fail", 0, &simError)) << simError;
    ASSERT_TRUE(irtest::monitorScans(1));
    ASSERT_TRUE(waitFor([](const std::vector<Got> &g) { return has(g, 171, 3); }));
    // The awaited event has arrived by now; this gives a surplus one time to arrive as well, so
    // the next check can demand exactly one.
    settleIt();
    std::vector<Got> got = takeLibraryEvents();
    ASSERT_EQ(codesOf(got), std::vector<uint32_t>{171});
    const VZ_EVT_DETAIL &e = evt(got[0]);
    EXPECT_NE(got[0].thread, std::this_thread::get_id());
    EXPECT_EQ(got[0].ed.ctrlId, kIt);
    EXPECT_EQ(e.locale, 0x0004);
    EXPECT_EQ(e.eventClass, 2);
    EXPECT_EQ(e.argType, 23);
    uint32_t element;
    // Byte 2 of the arguments is the enclosure as it appears in the text, and the element number
    // is a 32-bit value from byte 4.
    std::memcpy(&element, e.args + 4, 4);
    EXPECT_EQ(element, 1u);
    char want[64];
    std::snprintf(want, sizeof want, "Enclosure %x power supply 1 failed", e.args[2]);
    EXPECT_STREQ(e.description, want);

    // Still failed at the next scan: no event.
    ASSERT_TRUE(irtest::monitorScans(1));
    settleIt();
    // The event belongs to the change and not to the state: a power supply that is still failed is
    // not reported again.
    EXPECT_TRUE(takeLibraryEvents().empty());

    EXPECT_EQ(exitLib(), 0);
    EXPECT_EQ(it::gpEnclosureMonitorThreadIT, nullptr) << "ExitLib stopped the monitor";
  });
}

// Discovery keeps each drive's firmware revision and each enclosure's
// status.
TEST_F(ItEnclMonitor, DiscoveryPrimesTheWatch) {
  // Every SAS drive its own revision, so each kept one names its drive.
  nlohmann::json f = irtest::defaultFixture();
  // SAS address to expected revision, for the drives of all adapters, whether or not their
  // revision is replaced below.
  std::map<uint64_t, std::string> revisionOf;
  int n = 0;
  for (nlohmann::json &a : f["adapters"])
    for (nlohmann::json &d : a["drives"]) {
      if (d["interface"] == "SAS") {
        const int k = n++;
        // Pads the number to two digits, so drive 7 gets "R07X". The check at the end compares
        // four characters, which this form fills exactly for up to 100 drives.
        d["revision"] = 'R' + std::string(k < 10 ? "0" : "") + std::to_string(k) + "X";
      }
      // The address is written in hexadecimal, hence base 16; it becomes the number under which
      // the cache keeps the revision.
      revisionOf[std::stoull(d["sasAddress"].get<std::string>(), nullptr, 16)] = d["revision"];
    }
  // The fixture has to be in place before InitLib, because discovery is what reads the revisions.
  useFixture(f);
  fresh([&] {
    initIt();
    const it::CABCtrl *c = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(c, nullptr);
    uint32_t disks = 0, enclosures = 0, kept = 0;
    for (uint32_t i = 0; i < c->pdInfo.m_count; ++i) {
      const it::AB_IT_PD_INFO_S &r = c->pdInfo.m_itPdInfo[i];
      if (r.devHandle == 0xFFFF) continue;
      // Counts disks other than the enclosure's own record; the comparison adds 1 or 0.
      disks += r.deviceType == 0 && r.deviceId != r.enclDeviceId;
      // The bound of 32 keeps the index within what this test reads from enclosureStatus.
      if (r.deviceId == r.enclDeviceId && r.enclIndex < 32) {
        ++enclosures;
        kept += c->pdInfo.enclosureStatus[r.enclIndex] != nullptr;
      }
    }
    // With no enclosure at all the comparison below would hold as 0 = 0 and prove nothing.
    ASSERT_GT(enclosures, 0u);
    EXPECT_EQ(kept, enclosures);
    EXPECT_EQ(c->pdInfo.fwRevisionCount, disks);
    for (uint32_t i = 0; i < c->pdInfo.fwRevisionCount; ++i) {
      const it::AB_IT_PD_FW_REV_S &kept = c->pdInfo.fwRevisions[i];
      // Checked before the lookup, because operator[] on a map inserts an empty entry for a key it
      // does not hold.
      ASSERT_EQ(revisionOf.count(kept.sasAddress), 1u) << std::hex << kept.sasAddress;
      EXPECT_EQ(std::string(kept.revision, 4), revisionOf[kept.sasAddress]) << std::hex << kept.sasAddress;
    }
  });
}

}  // namespace
}  // namespace ittest
