// Drive performance monitoring against controller 0 of the default system
// (virtual drive 0, RAID 1 on drives 8 and 9; virtual drive 1, RAID 5 on
// drives 12-14; drives 10 and 11 in no array), edited per test.
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "platform/tests/SimTestSupport.h"
#include "hwsim/Json.h"
#include "hwsim/SimControl.h"
#include "qdx/QdxStatus.h"

namespace {

using nlohmann::json;
using simtest::FwTest;

constexpr uint32_t kOpSettings = 0x0A010000, kOpStats = 0x0A020000, kOpSet = 0x0A030000;
// Averaging 64 commands, 10 latency commands kept, divisor 1000000.
const char *const kSettingsHex = "000040000a00000040420f0000000000";

// An answer too short to hold the field gives 0 and is not read past its end, so a zero means more
// once the status or size has been checked.
uint32_t u32(const std::vector<uint8_t> &b, size_t at) {
  uint32_t v = 0;
  if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
  return v;
}
uint64_t u64(const std::vector<uint8_t> &b, size_t at) {
  uint64_t v = 0;
  if (at + 8 <= b.size()) std::memcpy(&v, b.data() + at, 8);
  return v;
}

class DpmFwTest : public FwTest {
 protected:
  // The references that ctrl and drive return point into the JSON passed to the callback, so they
  // are good only until it returns. The restart comes after the change is complete.
  void edit(const std::function<void(json &)> &change) {
    json s = state();
    change(s);
    resetTo(s.dump());
  }
  json &ctrl(json &s) { return s["controllers"][0]; }
  // The drive is looked up by device id, not by position. A wrong id throws, where indexing would
  // let a test edit something that does not exist and still pass.
  json &drive(json &s, uint16_t id) {
    for (json &d : ctrl(s)["drives"])
      if (d["deviceId"] == id) return d;
    throw std::runtime_error("no drive");
  }
  // Statistics type `type` of a drive, `len` bytes.
  Answer stats(uint16_t id, uint8_t type, uint32_t len, uint8_t sequence = 1) {
    // The device id fills mailbox bytes 0-1, so these six bytes are 2-7: the sequence number in
    // 2-3 and the statistics type as the word at 4.
    return read(kOpStats, len, dev(id, {sequence, 0, type, 0, 0, 0}));
  }
  // The mode is word 0 and the value word 1. The value matters only to mode 2, where it is the
  // mask of statistics to clear.
  uint8_t setDpm(uint8_t mode, uint8_t value = 0) { return run(kOpSet, {mode, 0, 0, 0, value, 0, 0, 0}); }
  std::vector<uint8_t> settings() {
    Answer a = read(kOpSettings, 16);
    EXPECT_EQ(a.status, 0);
    return a.data;
  }
  // Virtual drive 0 (drives 8 and 9) carries host I/O.
  void busyMirror() {
    // The settings loaded here have 0 in byte 0, so the monitor is still off afterwards and a test
    // has to switch it on. Being a mirror of two drives, each one gets half of these rates.
    edit([&](json &s) {
      ctrl(s)["records"]["dpmSettings"] = {{"hex", kSettingsHex}};
      ctrl(s)["lds"][0]["io"] = {{"readIops", 1000},     {"writeIops", 500},      {"readMibPerSec", 4},
                                 {"writeMibPerSec", 2},  {"readLatencyUs", 15000}, {"writeLatencyUs", 4000}};
    });
  }
};

// This turns the settings text back into bytes for comparison with an answer. A single digit left
// at the end is dropped.
std::vector<uint8_t> unhex(const std::string &s) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < s.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoul(s.substr(i, 2), nullptr, 16)));
  return out;
}

TEST_F(DpmFwTest, ClearingEmptiesTheNamedStatisticsOfEveryDriveAndLeavesTheSettings) {
  edit([&](json &s) {
    ctrl(s)["records"]["dpmSettings"] = {{"hex", kSettingsHex}};
    // The two drives belong to different virtual drives and get different values, 78 and 82 IOPs,
    // so a clear that reached one drive or mixed them up would be noticed.
    for (uint16_t id : {8, 12})
      drive(s, id)["dpm"] = {{"runningAverage", {{"iops", 70u + id}}},
                             {"counters", {{"readCommands", 100u * id}, {"flushCommands", 3}}},
                             {"histogram", {1, 2, 3}},
                             {"longestCommands", {{{"start", 1}, {"end", 9}, {"timestamp", 5}}}}};
  });
  const std::vector<uint8_t> before = settings();
  ASSERT_EQ(before, unhex(kSettingsHex));

  // Each mask clears its own kind only, on every drive.
  ASSERT_EQ(setDpm(2, 16), 0);
  EXPECT_EQ(settings(), before);
  for (uint16_t id : {8, 12}) {
    Answer a = stats(id, 4, 56);
    ASSERT_EQ(a.status, 0);
    EXPECT_EQ(u32(a.data, 0), 70u + id);   // running average kept
    EXPECT_EQ(u32(a.data, 40), 0u);        // read commands cleared
    EXPECT_EQ(u32(a.data, 52), 0u);        // flush commands cleared
    // Offset 8 is the third histogram count, seeded with 3, which a clear of the counters must not
    // touch.
    EXPECT_EQ(u32(stats(id, 3, 152).data, 8), 3u);
  }
  // The masks 4, 2 and 8 follow one after another: histogram, longest commands, running averages.
  // After each step a kind that is not yet cleared is read as well, to show that it survived.
  ASSERT_EQ(setDpm(2, 4), 0);
  EXPECT_EQ(u32(stats(8, 3, 152).data, 8), 0u);
  // An entry keeps its end at byte 16, so this is the 9 seeded in the first entry.
  EXPECT_EQ(u32(stats(8, 2, 400).data, 16), 9u);
  ASSERT_EQ(setDpm(2, 2), 0);
  EXPECT_EQ(u32(stats(8, 2, 400).data, 16), 0u);
  EXPECT_EQ(u32(stats(12, 4, 56).data, 0), 82u);
  ASSERT_EQ(setDpm(2, 8), 0);
  EXPECT_EQ(u32(stats(12, 4, 56).data, 0), 0u);
  // The rates appear in types 1 and 4 alike, so both must show them cleared.
  EXPECT_EQ(u32(stats(12, 1, 16).data, 0), 0u);
  EXPECT_EQ(settings(), before);
  // Nothing is left to write back.
  EXPECT_FALSE(state()["controllers"][0]["drives"][0].contains("dpm"));
}

TEST_F(DpmFwTest, EachDriveAnswersItsOwnStatisticsOfTheTypeAsked) {
  edit([&](json &s) {
    drive(s, 8)["dpm"] = {
        {"runningAverage", {{"iops", 120}, {"rateKib", 2048}, {"responseTime", 30}, {"queueDepth", 4}}},
        {"counters",
         {{"readSectors", 5000000000ull}, {"writeSectors", 7}, {"fuaSectors", 8}, {"readCommands", 11},
          {"writeCommands", 12}, {"fuaCommands", 13}, {"flushCommands", 14}}},
        {"histogram", {0, 5}},
        {"longestCommands",
         {{{"start", 10}, {"end", 250}, {"timestamp", 86400}, {"cdb", "28000000100000000800000000000000"}},
          {{"start", 20}, {"end", 60}, {"timestamp", 90000}}}}};
    // Drive 9 is the mirror partner of drive 8 but gets other numbers, which shows that statistics
    // belong to the drive and not to the virtual drive.
    drive(s, 9)["dpm"] = {{"runningAverage", {{"iops", 45}}}, {"counters", {{"readCommands", 99}}}};
  });
  Answer rates = stats(8, 1, 16);
  ASSERT_EQ(rates.status, 0);
  EXPECT_EQ(u32(rates.data, 0), 120u);
  EXPECT_EQ(u32(rates.data, 4), 2048u);
  EXPECT_EQ(u32(rates.data, 8), 30u);
  EXPECT_EQ(u32(rates.data, 12), 4u);

  Answer full = stats(8, 4, 56);
  ASSERT_EQ(full.status, 0);
  ASSERT_EQ(full.data.size(), 56u);
  EXPECT_EQ(u32(full.data, 0), 120u);
  // 5000000000 does not fit in 32 bits, so this also checks that sector counts are stored and
  // answered in 64.
  EXPECT_EQ(u64(full.data, 16), 5000000000ull);
  EXPECT_EQ(u64(full.data, 24), 7u);
  EXPECT_EQ(u64(full.data, 32), 8u);
  EXPECT_EQ(u32(full.data, 40), 11u);
  EXPECT_EQ(u32(full.data, 44), 12u);
  EXPECT_EQ(u32(full.data, 48), 13u);
  EXPECT_EQ(u32(full.data, 52), 14u);
  Answer other = stats(9, 4, 56);
  ASSERT_EQ(other.status, 0);
  EXPECT_EQ(u32(other.data, 0), 45u);
  EXPECT_EQ(u32(other.data, 40), 99u);
  EXPECT_EQ(u64(other.data, 16), 0u);
  // A drive without statistics answers zeros; the sequence number does
  // not choose another drive.
  Answer none = stats(10, 4, 56, 7);
  ASSERT_EQ(none.status, 0);
  EXPECT_EQ(none.data, std::vector<uint8_t>(56, 0));

  Answer longest = stats(8, 2, 400);
  ASSERT_EQ(longest.status, 0);
  ASSERT_EQ(longest.data.size(), 400u);
  // Each entry is 40 bytes: start at 12, end at 16, timestamp at 20 and the command block from 24.
  // The second entry's end is therefore at 56, and the unused third entry is all zeros.
  EXPECT_EQ(u32(longest.data, 12), 10u);
  EXPECT_EQ(u32(longest.data, 16), 250u);
  EXPECT_EQ(u32(longest.data, 20), 86400u);
  EXPECT_EQ(longest.data[24], 0x28);
  EXPECT_EQ(longest.data[28], 0x10);
  EXPECT_EQ(u32(longest.data, 40 + 16), 60u);
  EXPECT_EQ(u32(longest.data, 80 + 20), 0u);

  Answer histogram = stats(8, 3, 152);
  ASSERT_EQ(histogram.status, 0);
  EXPECT_EQ(u32(histogram.data, 4), 5u);
  // Shorter and longer reads are cut or filled with zeros.
  Answer cut = stats(8, 4, 40);
  ASSERT_EQ(cut.status, 0);
  EXPECT_EQ(cut.data.size(), 40u);
  EXPECT_EQ(u32(cut.data, 0), 120u);
  // The histogram takes 38 x 4 = 152 bytes, so a read of 200 ends in 48 zero bytes.
  Answer filled = stats(8, 3, 200);
  ASSERT_EQ(filled.status, 0);
  EXPECT_EQ(filled.data.size(), 200u);
  EXPECT_EQ(u32(filled.data, 152), 0u);
}

TEST_F(DpmFwTest, UnknownDrivesTypesModesAndMasksAreRefused) {
  edit([&](json &s) { drive(s, 8)["dpm"] = {{"counters", {{"readCommands", 5}}}, {"histogram", {1}}}; });
  EXPECT_EQ(stats(77, 4, 56).status, kQdxStatDeviceNotFound);
  EXPECT_EQ(stats(252, 4, 56).status, kQdxStatDeviceNotFound);  // the enclosure
  for (uint8_t type : {0, 5, 255}) EXPECT_EQ(stats(8, type, 56).status, kQdxStatInvalidParameter) << int(type);
  EXPECT_EQ(setDpm(3), kQdxStatInvalidParameter);
  // The usable mask bits are 1 to 4. Zero names nothing, 1 and 32 lie outside, and 31 is refused
  // as a whole although four of its bits are known.
  for (uint8_t mask : {0, 1, 32, 31}) EXPECT_EQ(setDpm(2, mask), kQdxStatInvalidParameter) << int(mask);
  // The refused clears came with valid bits too, so the seeded counts must still be there.
  EXPECT_EQ(u32(stats(8, 4, 56).data, 40), 5u);
  EXPECT_EQ(u32(stats(8, 3, 152).data, 0), 1u);
  EXPECT_EQ(settings()[0], 0);
}

TEST_F(DpmFwTest, StatisticsGrowWithTheClockFromTheHostIoWhileTheMonitorIsOn) {
  busyMirror();
  advance(100);  // monitor off: nothing is counted
  EXPECT_EQ(stats(8, 4, 56).data, std::vector<uint8_t>(56, 0));
  // Switching on marks the present time as the start of counting, so the 100 seconds before it
  // never enter the statistics.
  ASSERT_EQ(setDpm(1), 0);
  EXPECT_EQ(settings()[0], 1);
  EXPECT_EQ(u32(settings(), 4), 10u);
  advance(10);
  // Each of the two drives takes half of the mirror's I/O.
  for (uint16_t id : {8, 9}) {
    Answer a = stats(id, 4, 56);
    ASSERT_EQ(a.status, 0);
    EXPECT_EQ(u32(a.data, 0), 750u);           // IOPs
    EXPECT_EQ(u32(a.data, 4), 3072u);          // KiB/s
    // The weight is (1000 x 15000 + 500 x 4000) / 2 = 8500000, and divided by 750 IOPs that is
    // 11333.
    EXPECT_EQ(u32(a.data, 8), 11333u);         // microseconds at a divisor of 1000000
    // The same weight in seconds is 8.5, which rounds up to 9.
    EXPECT_EQ(u32(a.data, 12), 9u);            // 750 IOPs x 11.3 ms
    EXPECT_EQ(u64(a.data, 16), 40960u);        // 4 MiB/s x 10 s / 2 in 512-byte sectors
    EXPECT_EQ(u64(a.data, 24), 20480u);
    EXPECT_EQ(u32(a.data, 40), 5000u);
    EXPECT_EQ(u32(a.data, 44), 2500u);
    EXPECT_EQ(u32(a.data, 52), 0u);            // flushes have no source
    Answer h = stats(id, 3, 152);
    EXPECT_EQ(u32(h.data, 4 * 10), 5000u);     // reads of 15 ms: the 20 ms bin
    EXPECT_EQ(u32(h.data, 4 * 3), 2500u);      // writes of 4 ms: the 4 ms bin
  }
  // Drives of the idle virtual drive and drives in no array count nothing.
  EXPECT_EQ(stats(12, 4, 56).data, std::vector<uint8_t>(56, 0));
  EXPECT_EQ(stats(10, 4, 56).data, std::vector<uint8_t>(56, 0));

  // Reads keep nothing; switching off keeps what was counted and stops.
  EXPECT_FALSE(state()["controllers"][0]["drives"][0]["dpm"].contains("counters"));
  ASSERT_EQ(setDpm(0), 0);
  EXPECT_EQ(state()["controllers"][0]["drives"][0]["dpm"]["counters"]["readCommands"], 5000);
  advance(10);
  EXPECT_EQ(u32(stats(8, 4, 56).data, 40), 5000u);

  // On again: a cleared running average comes back once time is counted.
  ASSERT_EQ(setDpm(1), 0);
  ASSERT_EQ(setDpm(2, 8), 0);
  EXPECT_EQ(u32(stats(8, 4, 56).data, 0), 0u);
  EXPECT_EQ(u32(stats(8, 4, 56).data, 40), 5000u);
  // Two seconds at 500 reads per second add 1000 to the 5000 already kept.
  advance(2);
  Answer a = stats(8, 4, 56);
  EXPECT_EQ(u32(a.data, 0), 750u);
  EXPECT_EQ(u32(a.data, 40), 6000u);
  // Switching on again does not restart the counting.
  ASSERT_EQ(setDpm(1), 0);
  EXPECT_EQ(u32(stats(8, 4, 56).data, 40), 6000u);
}

TEST_F(DpmFwTest, AStateWithTheMonitorOnCountsFromWhenItIsLoaded) {
  busyMirror();
  edit([&](json &s) {
    // The first two digits are the switch, so skipping them and putting 01 in front loads the same
    // settings with the monitor on.
    ctrl(s)["records"]["dpmSettings"] = {{"hex", "01" + std::string(kSettingsHex + 2)}};
    // The count starts 295 below the 32-bit limit and four seconds add 2000, so it would wrap to a
    // small number without the cap.
    drive(s, 9)["dpm"] = {{"counters", {{"readCommands", 4294967000u}}}};
  });
  advance(4);
  EXPECT_EQ(u32(stats(8, 4, 56).data, 40), 2000u);
  // Command counts stop at all ones.
  EXPECT_EQ(u32(stats(9, 4, 56).data, 40), 0xFFFFFFFFu);
}

TEST_F(DpmFwTest, TheLoaderRefusesBadStatisticsAndDropsTheOldSharedRecord) {
  struct Case {
    const char *what;
    json dpm;
  };
  // Several cases lie just past a limit: 4294967296 is one more than 32 bits hold, 39 bins one
  // more than the 38 kept, and eleven commands one more than ten. The command block ending in "g"
  // has the right length, so only its digit is wrong.
  const Case cases[] = {
      {"not an object", json::array()},
      {"negative count", {{"counters", {{"readCommands", -1}}}}},
      {"command count over 32 bits", {{"counters", {{"writeCommands", 4294967296ull}}}}},
      {"39 histogram bins", {{"histogram", json(std::vector<int>(39, 1))}}},
      {"histogram not a list", {{"histogram", 5}}},
      {"eleven longest commands", {{"longestCommands", json(std::vector<json>(11, json::object()))}}},
      {"short command block", {{"longestCommands", {{{"cdb", "2800"}}}}}},
      {"command block not hex", {{"longestCommands", {{{"cdb", std::string(31, '0') + "g"}}}}}},
      {"running average text", {{"runningAverage", {{"iops", "7"}}}}},
  };
  for (const Case &c : cases) {
    // Each case starts from a fresh copy of the state, so it contains one mistake and the refusal
    // can be put down to it.
    json s = state();
    s["controllers"][0]["drives"][0]["dpm"] = c.dpm;
    std::string error;
    EXPECT_FALSE(hwsim::control::reset(s.dump(), &error)) << c.what;
    EXPECT_NE(error.find("dpm"), std::string::npos) << c.what << ": " << error;
  }
  json s = state();
  s["controllers"][0]["records"]["dpmHistory"] = {{"hex", std::string(192, '1')}};
  // Exactly 38 bins are accepted, and the command block given in capitals comes back in lower
  // case.
  s["controllers"][0]["drives"][0]["dpm"] = {{"histogram", json(std::vector<int>(38, 2))},
                                             {"longestCommands", {{{"start", 3}, {"cdb", std::string(32, 'A')}}}}};
  std::string error;
  ASSERT_TRUE(hwsim::control::reset(s.dump(), &error)) << error;
  json back = state()["controllers"][0];
  EXPECT_FALSE(back["records"].contains("dpmHistory"));
  EXPECT_EQ(back["drives"][0]["dpm"]["histogram"].size(), 38u);
  EXPECT_EQ(back["drives"][0]["dpm"]["longestCommands"][0]["cdb"], std::string(32, 'a'));
  EXPECT_EQ(back["drives"][0]["dpm"]["longestCommands"][0]["start"], 3);
}

}  // namespace
