// Battery and cache-protection queries through the real path: state, fault
// and health codes by battery type and status flags, presence, and the
// capacity, design and learn records.
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "data/AdapterDataTestSupport.h"
#include "hwsim/Json.h"

namespace {

using datatest::AdapterDataTest;
using datatest::Bytes;

// The opcode that reads the battery status record.
constexpr std::uint32_t kStatus = 0x05010000;

// Status flag byte.bit as a bit of the u32 at byte 8.
constexpr std::uint32_t flag(unsigned byte, unsigned bit) { return 1u << (8 * (byte - 8) + bit); }

TEST_F(AdapterDataTest, BatteryStateFaultAndHealthCodesByTypeAndFlags) {
  struct Case {
    const char* what;
    std::uint8_t type;
    std::uint32_t flags;
    std::uint32_t state;
    std::uint8_t fault;    // 0xEE: left as the caller set it
    std::uint8_t health;   // 0xEE: left as the caller set it
  };
  // Capacity low on type 1 shows how a row is worked out: flag(9, 3) is 0x800, which lies in the
  // mask 0xC73, so the state is failed (2) and the fault code 2. Health stays at 0xEE because
  // types with a mask only ever have 0 written for them at that step.
  const Case cases[] = {
      {"type 1, no flag", 1, 0, 1, 0xEE, 0},
      {"type 1, capacity low", 1, flag(9, 3), 2, 2, 0xEE},
      {"type 2, voltage low (not in its mask)", 2, flag(8, 1), 1, 0xEE, 0},
      {"type 6, no space to offload", 6, flag(9, 6), 2, 5, 0xEE},
      {"type 1, learning and charging", 1, flag(8, 6) | flag(8, 4), 3, 3, 0xEE},
      {"type 5, replacement during a requested learn", 5, flag(9, 2) | flag(8, 5) | flag(10, 1), 6, 1, 0xEE},
      {"type 5, replacement outside a learn", 5, flag(9, 2), 2, 1, 0xEE},
      {"type 6, attention", 6, flag(10, 0), 5, 4, 0xEE},
      {"type 4, about to fail (not in its mask)", 4, flag(9, 7), 1, 0xEE, 0},
      {"type 1, pack missing", 1, flag(8, 0), 0, 0xEE, 1},
      {"no battery type", 0, 0, 0, 0, 1},
      {"type 2, replacement", 2, flag(9, 2), 2, 1, 0xEE},
      {"type 2, capacity low", 2, flag(9, 3), 2, 2, 0xEE},
      {"type 1, I2C errors", 1, flag(9, 1) | flag(8, 5), 4, 3, 0xEE},
      // A type without a mask of its own is judged by every flag.
      {"type 3, no flag", 3, 0, 1, 0xEE, 5},
      {"type 3, learn requested", 3, flag(8, 5), 4, 3, 0xEE},
      {"type 3, learn requested and about to fail", 3, flag(8, 5) | flag(9, 7), 7, 3, 4},
      {"type 7, learning", 7, flag(8, 6), 3, 3, 3},
  };
  journalOff();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char hex[9];
    // The flags go out lowest byte first, as the record holds them: 0x800 becomes "00080000".
    std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", c.flags & 0xFF, (c.flags >> 8) & 0xFF, (c.flags >> 16) & 0xFF,
                  c.flags >> 24);
    char type[3];
    std::snprintf(type, sizeof type, "%02x", c.type);
    // Byte 0 of the status answer is the battery type, and bytes 8 to 11 are the flags.
    setPatches({{{"opcode", "0x05010000"}, {"offset", 0}, {"hex", type}},
                {{"opcode", "0x05010000"}, {"offset", 8}, {"hex", hex}}});
    // Taken anew for each case, after the patches: a data object keeps the first status record it
    // reads and would answer later cases from it.
    auto data = fresh();
    // A value that is no battery state, so a missing write shows up.
    std::uint32_t state = 0xEEEE;
    EXPECT_EQ(data->getBatteryState(&state), 0);
    EXPECT_EQ(state, c.state);
    std::uint8_t fault = 0xEE, health = 0xEE;
    EXPECT_EQ(data->getBatteryFaultCode(&fault), 0);
    EXPECT_EQ(fault, c.fault);
    EXPECT_EQ(data->getBatteryHealthCode(&health), 0);
    EXPECT_EQ(health, c.health);
  }
}

TEST_F(AdapterDataTest, AControllerWithoutBattery) {
  useClassicController();
  auto data = fresh();
  std::uint32_t state = 0xEEEE;
  // Absence is an answer here, not an error: the state is 0 and the call succeeds.
  EXPECT_EQ(data->getBatteryState(&state), 0);
  EXPECT_EQ(state, 0u);
  std::uint8_t fault = 0xEE, health = 0xEE, presence = 0xEE;
  // The status is not checked: the call passes on that of the battery status read, even though the
  // code itself is validly 0.
  data->getBatteryFaultCode(&fault);
  EXPECT_EQ(fault, 0);
  // Succeeds because the health query returns as soon as the controller information lists no
  // battery, before it reads any status.
  EXPECT_EQ(data->getBatteryHealthCode(&health), 0);
  EXPECT_EQ(health, 1);
  // Unlike the state query, this one returns the failed read's status together with the answer 0.
  EXPECT_EQ(data->getBbuPresence(&presence), 0x22);
  EXPECT_EQ(presence, 0);
  std::uint8_t hardware = 0xEE;
  EXPECT_EQ(data->isBbuPresent(&hardware), 0);
  EXPECT_EQ(hardware, 0);
  // Temperature outputs are written only with a battery present.
  std::uint8_t degrees = 0xEE;
  std::uint32_t high = 0xEE;
  EXPECT_EQ(data->getBbuTemperature(&degrees), 0x22);
  EXPECT_EQ(degrees, 0xEE);
  EXPECT_EQ(data->isBbuTemperatureHigh(&high), 0x22);
  EXPECT_EQ(high, 0xEEu);
  std::uint8_t type = 0xEE;
  EXPECT_EQ(data->getBatteryType(&type), 0x22);
  EXPECT_EQ(type, 0xEE);
}

TEST_F(AdapterDataTest, ABatteryReportedPresentWithoutStatusRecord) {
  // The controller information still lists a battery, so this failure must not be taken for
  // absence.
  failWith(kStatus, 0x0B, 0);
  auto data = fresh();
  std::uint32_t state = 0xEEEE;
  // The status read's own status, not -1: the caller names it.
  EXPECT_EQ(data->getBatteryState(&state), 0x0B);
  // The unknown state is written before the read is tried.
  EXPECT_EQ(state, 255u);
  std::uint8_t fault = 0xEE, presence = 0xEE;
  EXPECT_EQ(data->getBatteryFaultCode(&fault), 0x0B);
  EXPECT_EQ(fault, 0xEE);
  // 0x0B means neither present nor absent, so the output is not touched.
  EXPECT_EQ(data->getBbuPresence(&presence), 0x0B);
  EXPECT_EQ(presence, 0xEE);
}

TEST_F(AdapterDataTest, BatteryRecordsFields) {
  // Byte 0 is the type and byte 1 the second type byte, which getBbuStatusByte1 returns.
  patchAnswer(kStatus, 0, "0507");
  // The temperature at byte 6, lowest byte first: 0x002A is 42.
  patchAnswer(kStatus, 6, "2a00");
  patchAnswer(kStatus, 8, "0422");   // 8.2 temperature high, 9.1 I2C errors, 9.5 transparent learn
  // Words lie at bytes 0, 4, 6 and 10, lowest byte first, so "2c01" at byte 4 reads as 0x012C.
  patchAnswer(0x05020000, 0, "5a0000002c0137020000a50b");
  patchAnswer(0x05030000, 26, "4d4f44554c452d4100");   // "MODULE-A"
  // The application data byte; zero makes isBbuAppDataSet answer 0.
  patchAnswer(0x05030000, 48, "00");
  // Bytes 0 to 3 are the learn period, 4 to 7 the next learn time and byte 9 the mode.
  patchAnswer(0x05050100, 0, "00e12400123456780003");
  auto data = fresh();
  std::uint8_t u8 = 0;
  std::uint16_t u16 = 0;
  std::uint32_t u32 = 0;
  ASSERT_EQ(data->getBatteryType(&u8), 0);
  EXPECT_EQ(u8, 5);
  ASSERT_EQ(data->getBbuStatusByte1(&u8), 0);
  EXPECT_EQ(u8, 7);
  ASSERT_EQ(data->getBbuTemperature(&u8), 0);
  EXPECT_EQ(u8, 42);
  ASSERT_EQ(data->isBbuTemperatureHigh(&u32), 0);
  EXPECT_EQ(u32, 1u);
  ASSERT_EQ(data->hasBbuI2cErrors(&u8), 0);
  EXPECT_EQ(u8, 1);
  ASSERT_EQ(data->isTransparentLearnEnabled(&u8), 0);
  EXPECT_EQ(u8, 1);
  ASSERT_EQ(data->getBbuStatusWord(&u32), 0);
  // "0422" as a little-endian word is 0x2204, which has bits 2, 9 and 13 set.
  EXPECT_EQ(u32, 0x2204u);
  ASSERT_EQ(data->getRelativeStateOfCharge(&u16), 0);
  EXPECT_EQ(u16, 0x5A);
  ASSERT_EQ(data->getRemainingCapacity(&u16), 0);
  EXPECT_EQ(u16, 0x012C);
  ASSERT_EQ(data->getFullChargeCapacity(&u16), 0);
  EXPECT_EQ(u16, 0x0237);
  ASSERT_EQ(data->getBbuCapacityWord10(&u16), 0);
  EXPECT_EQ(u16, 0x0BA5);
  ASSERT_EQ(data->isBbuAppDataSet(&u8), 0);
  EXPECT_EQ(u8, 0);
  const char* name = nullptr;
  ASSERT_EQ(data->getBbuDeviceName(&name), 0);
  EXPECT_STREQ(name, "MODULE-A");
  ASSERT_EQ(data->getAutoLearnPeriod(&u32), 0);
  EXPECT_EQ(u32, 0x0024E100u);
  ASSERT_EQ(data->getNextLearnTime(&u32), 0);
  EXPECT_EQ(u32, 0x78563412u);
  ASSERT_EQ(data->getAutoLearnMode(&u8), 0);
  EXPECT_EQ(u8, 3);
  std::uint8_t present = 0;
  EXPECT_EQ(data->getBbuPresence(&present), 0);
  EXPECT_EQ(present, 1);
  std::uint8_t hardware = 0xEE;
  EXPECT_EQ(data->isBbuPresent(&hardware), 0);
  EXPECT_EQ(hardware, 1);
  // Each kept record was read once; the presence and status-word reads go
  // to the controller every time.
  EXPECT_EQ(sentCount(0x05020000), 1u);
  EXPECT_EQ(sentCount(0x05030000), 1u);
  EXPECT_EQ(sentCount(0x05050100), 1u);
  // One read fills the kept record that the type, temperature and flag getters share; the status
  // word and the presence query add one each.
  EXPECT_EQ(sentCount(kStatus), 3u);
}

TEST_F(AdapterDataTest, ADeviceNameFillingItsFieldStaysInsideTheRecord) {
  // The design record's last 38 bytes without any zero.
  patchAnswer(0x05030000, 26, std::string(76, 'a'));
  auto data = fresh();
  const char* name = nullptr;
  ASSERT_EQ(data->getBbuDeviceName(&name), 0);
  // The 76 hex digits are 38 bytes, filling the 64-byte record from byte 26 to its end. Only the
  // extra zero kept after the record ends the text.
  EXPECT_EQ(std::strlen(name), 38u);
}

TEST_F(AdapterDataTest, LearnModeIsWrittenAtOnce) {
  auto data = fresh();
  // The record as it stands before the change, so the comparison below proves that the write
  // alters byte 9 and nothing else.
  Bytes before = read(0x05050100, 32);
  std::uint8_t mode = 1;
  ASSERT_EQ(data->setBbuProperties(&mode), 0);
  auto writes = sent(0x05050200);
  ASSERT_EQ(writes.size(), 1u);
  Bytes written = dataOf(writes[0]);
  Bytes expected = before;
  expected[9] = 1;
  EXPECT_EQ(written, expected);
  // Read back from the controller, not from the kept record.
  EXPECT_EQ(read(0x05050100, 32)[9], 1);
  // A failed write is reported; the kept record keeps the new mode.
  mode = 0;
  // Only the properties write is made to fail, so the learn command below still succeeds.
  failWith(0x05050200, 0x0B);
  EXPECT_EQ(data->setBbuProperties(&mode), 0x0B);
  std::uint8_t kept = 9;
  ASSERT_EQ(data->getAutoLearnMode(&kept), 0);
  EXPECT_EQ(kept, 0);
  EXPECT_EQ(data->startBbuLearn(), 0);
  EXPECT_EQ(sentCount(0x05040000), 1u);
}

}  // namespace
