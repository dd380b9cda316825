/*
 * Runs the Besk operations against simulated controllers and checks both ends: what a call
 * returns, and what reached the driver or was left in the controller's state. The schedule tests
 * pick a driver version and a time zone, write through the Besk entry points, then compare the raw
 * stored parameters with what the getters give back. The pass-through tests mostly enter through
 * the public calls and inspect the packets that PortSpy recorded. PortSpy is one shared instance,
 * so its ioctl log is cleared before a test claims that nothing, or just one command, was sent.
 * Hooks inject the failures, and the tests then check that the caller's output was not touched.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/mgmt/besk/CmlBeskPassThrough.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/besk/CmlBeskSchedule.h"
#include "ombrix/mgmt/besk/CmlBeskTransport.h"
#include "ombrix/mgmt/core/CmlControllerLimits.h"
#include "ombrix/mgmt/core/CmlDriveOps.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::PortSpy;
using cmltest::SentIoctl;
using cmltest::ZoneGuard;
using nlohmann::json;

// Fixture for the schedule tests: one generation-8 controller whose driver version each test
// chooses, because the version text decides whether start times are converted to UTC.
class CmlBeskSchedule : public CmlSimTest {
 protected:
  // Call this first in a test, before any schedule operation. The two versions used here differ in
  // a single character, "v40" against "-40", and that is enough to switch the conversion on or
  // off.
  void use(const char *driverVersion) {
    json b = besk(0, 8);
    b["driver"]["version"] = driverVersion;
    useControllers(json::array({b}));
  }
  // The stored slot parameter as another process reads it.
  static json slotParam(const json &s, int slot, int param) {
    // Slot n is kept in parameter table 0x8410 + n, so slot 3's rebuild window has the key
    // "0x8413/3". Parameter 2 holds the self-test start, 3 the rebuild window and 4 the verify
    // window.
    char key[16];
    std::snprintf(key, sizeof key, "0x%X/%d", 0x8410 + slot, param);
    // A parameter that was never written comes back as a null value instead of throwing; the lock
    // test relies on this to show that slot 0 was not stored.
    return s["qzControllers"][0].value("params", json::object()).value(key, json());
  }
  // Gives every slot different start times, so that slots mixed up on the way would show in the
  // comparison. Slot i starts at minute i * 1440 of the week: slot 6 has 8640 and 8700, still
  // below the week's 10080 minutes. The missing starts check that "none" survives next to real
  // times.
  static CmlSchedule sample() {
    CmlSchedule s;
    for (uint16_t i = 0; i < 7; ++i)
      s.slot[i] = {static_cast<uint16_t>(i * 1440), static_cast<uint16_t>(i * 1440 + 60), 120, kCmlNoStart, 30};
    s.slot[6].selftestStart = kCmlNoStart;
    return s;
  }
  CmlBeskContext ctx_{};
};

// A VMware driver build keeps starts in UTC; 0xFFFF stays 0xFFFF.
TEST_F(CmlBeskSchedule, SlotsUnderTwoZonesOnAVmwareBuild) {
  // Times are minutes from Sunday 00:00 and wrap at 10080. In POSIX zone names the sign is
  // reversed: UTC-2 lies two hours east, so local 0 becomes -120 and wraps to 9960, while 200
  // becomes 80. EST5 lies five hours west, so 10079 + 300 = 10379 wraps to 299.
  struct Case {
    const char *zone;
    uint16_t local, utc;
  } cases[] = {{"UTC-2", 0, 9960}, {"UTC-2", 200, 80}, {"EST5", 10079, 299}, {"EST5", kCmlNoStart, kCmlNoStart}};
  use("2.26.08.036v40");
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.local));
    // The guard covers one pass of the loop, so the setters and getters of a case run under the
    // same zone. Reading back under another zone would yield a different local start from the same
    // stored value.
    ZoneGuard zone(c.zone);
    ASSERT_EQ(CmlBeskSetSelftestStart(&ctx_, ctrl(0), 3, c.local), 0) << cmltest::lastErrorText();
    ASSERT_EQ(CmlBeskSetRebuildWindow(&ctx_, ctrl(0), 3, c.local, 90), 0);
    const json s = cmltest::stateSeenByAnotherProcess();
    EXPECT_EQ(slotParam(s, 3, 2), c.utc);
    // A window is one 32-bit value with the start in the low 16 bits and the duration in the high
    // 16. Only the start is converted; the 90 minutes are stored as given.
    EXPECT_EQ(slotParam(s, 3, 3), c.utc | 90 << 16);
    // Both begin at 1, a value no case expects, so a getter that returned 0 without writing would
    // be noticed.
    uint16_t start = 1, duration = 1;
    ASSERT_EQ(CmlBeskGetSelftestStart(&ctx_, ctrl(0), 3, &start), 0);
    EXPECT_EQ(start, c.local);
    ASSERT_EQ(CmlBeskGetRebuildWindow(&ctx_, ctrl(0), 3, &start, &duration), 0);
    EXPECT_EQ(start, c.local);
    EXPECT_EQ(duration, 90);
  }
  // The whole schedule round trip, under a zone east of UTC.
  ZoneGuard zone("UTC-2");
  const CmlSchedule want = sample();
  ASSERT_EQ(CmlBeskSetTaskSchedule(&ctx_, ctrl(0), &want), 0) << cmltest::lastErrorText();
  const json s = cmltest::stateSeenByAnotherProcess();
  EXPECT_EQ(slotParam(s, 0, 2), 9960);                 // Sunday 00:00 local
  EXPECT_EQ(slotParam(s, 6, 2), kCmlNoStart);
  EXPECT_EQ(slotParam(s, 2, 4), kCmlNoStart | 30 << 16);
  CmlSchedule got;
  std::memset(&got, 0, sizeof got);
  ASSERT_EQ(CmlBeskGetTaskSchedule(&ctx_, ctrl(0), &got), 0);
  EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);
}

TEST_F(CmlBeskSchedule, OtherDriverBuildsPassStartsUnchanged) {
  use("2.26.08.036-40");
  ZoneGuard zone("UTC-2");
  ASSERT_EQ(CmlBeskSetVerifyWindow(&ctx_, ctrl(0), 1, 100, 45), 0);
  ASSERT_EQ(CmlBeskSetVerifyPreferredStart(&ctx_, ctrl(0), 300), 0);
  const json s = cmltest::stateSeenByAnotherProcess();
  // The same zone would turn 100 into 10060 on a converting build; here the stored start is still
  // 100.
  EXPECT_EQ(slotParam(s, 1, 4), 100 | 45 << 16);
  uint16_t start = 0;
  ASSERT_EQ(CmlBeskGetVerifyPreferredStart(&ctx_, ctrl(0), &start), 0);
  EXPECT_EQ(start, 300);
}

TEST_F(CmlBeskSchedule, PreferredStartIsConvertedEvenWhenNone) {
  use("2.26.08.036v40");
  ZoneGuard zone("UTC-2");
  ASSERT_EQ(CmlBeskSetVerifyPreferredStart(&ctx_, ctrl(0), kCmlNoStart), 0);
  uint16_t raw = 0;
  // Reads the stored value itself, since the getter would convert it back. Unlike the slot starts,
  // the preferred start has no exception for 0xFFFF: 65535 - 120 = 65415, and taking off six weeks
  // of 10080 leaves 4935.
  ASSERT_EQ(CmlBeskGetParam(&ctx_, ctrl(0), &raw, sizeof raw, 0x840C, 11, 2), 0);
  EXPECT_EQ(raw, 4935);  // 65535 minutes less two hours, wrapped into one week
}

TEST_F(CmlBeskSchedule, ALockNotTakenLeavesEverySlotAlone) {
  use("2.26.08.036-40");
  // Makes the driver refuse control 0x106, so that the lock is not obtained. The schedule must
  // then be given up as a whole, before the first parameter write, or the controller would be left
  // with a mix of old and new slots.
  addHook({{"qzControl", "0x106"}, {"driverStatus", "0x1002"}});
  PortSpy::instance().ioctls.clear();
  const CmlSchedule s = sample();
  EXPECT_EQ(CmlBeskSetTaskSchedule(&ctx_, ctrl(0), &s), -1);
  for (const SentIoctl &x : PortSpy::instance().ioctls) EXPECT_NE(x.packet.opcode, kCmlOpSetParam);
  // The number of waits before the call gives up. It changes with the retry limit, so the two have
  // to be kept in step.
  EXPECT_EQ(PortSpy::instance().sleeps, 9u);
  EXPECT_TRUE(slotParam(cmltest::stateSeenByAnotherProcess(), 0, 2).is_null());
}

TEST_F(CmlBeskSchedule, AFailedSlotReadLeavesTheCallersScheduleAlone) {
  use("2.26.08.036-40");
  // Fails the rebuild window of slot 3, in the middle of the seven slots. Values already read by
  // then must not reach the caller, which the 0xA5 fill makes visible byte by byte.
  addHook({{"qzParam", "0x8413/3"}, {"fwError", "0x010C"}});
  CmlSchedule got;
  std::memset(&got, 0xA5, sizeof got);
  EXPECT_EQ(CmlBeskGetTaskSchedule(&ctx_, ctrl(0), &got), -1);
  for (size_t i = 0; i < sizeof got; ++i) ASSERT_EQ(reinterpret_cast<uint8_t *>(&got)[i], 0xA5) << i;
}

// Generation 8 with SAS drives on ports 0-3 (drive 2 carries two
// connections), a RAID 1 of 0 and 1 and a single disk on 3.
class CmlDrivePassThrough : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    json b = besk(0, 8);
    for (int p = 0; p < 4; ++p) {
      json d = drive(p, 976773168);
      d["params"] = {{"connections", p == 2 ? 2 : 1}};
      b["drives"].push_back(d);
    }
    b["units"] = {unitOf(0, 2, {member(0), member(1)}),
                  {{"number", 1}, {"kind", 11}, {"port", 3}, {"capacity", 1000}, {"unitCapacity", 1000}}};
    json g10 = besk(1, 10);
    json g9 = besk(2, 9);
    useControllers(json::array({b, g10, g9}));
  }
  // Needs at least one recorded ioctl, and the reference must not be used after the log is
  // cleared.
  static const SentIoctl &lastSent() { return PortSpy::instance().ioctls.back(); }
  CmlBeskContext ctx_{};
};

TEST_F(CmlDrivePassThrough, NoDataCommandPacket) {
  // The timeout travels in tens of seconds in the high four bits of byte 5. 9 seconds rounds down
  // to 0, 149 gives 14 and so 0xE0, and 200 would give 20, which does not fit and is held at 15,
  // 0xF0.
  struct Case {
    uint32_t timeout;
    uint8_t code;
  } cases[] = {{0, 0}, {9, 0}, {10, 0x10}, {149, 0xE0}, {200, 0xF0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.timeout);
    const uint8_t tur[6] = {};
    // Starts at a value the drive does not return here, so the 0 checked below must have been
    // written by the call.
    uint8_t status = 9;
    PortSpy::instance().ioctls.clear();
    ASSERT_EQ(CmlBeskScsiPassThrough(&ctx_, port(0, 2), 0, 0x80, tur, 6, &status, nullptr, 0, nullptr, 0, c.timeout),
              0)
        << cmltest::lastErrorText();
    EXPECT_EQ(status, 0);
    ASSERT_EQ(PortSpy::instance().ioctls.size(), 1u);
    const SentIoctl &s = lastSent();
    const uint8_t *cmd = &s.packet.opcode;
    EXPECT_EQ(cmd[0], 0x11);
    EXPECT_EQ(cmd[1], 0x43);
    EXPECT_EQ(cmd[2], 0xFF);
    EXPECT_EQ(cmd[3], 2);
    EXPECT_EQ(cmd[5], c.code);
    EXPECT_EQ(cmd[6], 0x80);
    EXPECT_EQ(cmd[10], 0x40);
    EXPECT_EQ(s.header.dataLength, 0u);
  }
}

TEST_F(CmlDrivePassThrough, PublicCommandsReachTheDrive) {
  uint8_t status = 9;
  // READ CAPACITY (16): the last block.
  const uint8_t rc16[16] = {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0};
  uint8_t data[64] = {};
  ASSERT_EQ(CmlSendDriveScsiCommand(port(0, 1), 0, 0x81, rc16, 16, &status, nullptr, 0, data, 32, 0), 0)
      << cmltest::lastErrorText();
  uint64_t last = 0;
  // SCSI numbers are big-endian, so the first byte is the most significant. The drive reports its
  // last block, one less than the 976773168 blocks it was given.
  for (int i = 0; i < 8; ++i) last = last << 8 | data[i];
  EXPECT_EQ(last, 976773167u);
  // With a data buffer the low five bits of the opcode are still 0x11, as in the no-data packet,
  // but the upper bits are set and the command size grows by 3. The CDB begins four bytes into the
  // command area.
  EXPECT_EQ(lastSent().packet.opcode, 0xF1);
  EXPECT_EQ(lastSent().packet.commandSize, 0x43 + 3);
  EXPECT_EQ(std::memcmp(lastSent().packet.command + 4, rc16, 16), 0);
  // INQUIRY: the drive's identity.
  const uint8_t inq[6] = {0x12, 0, 0, 0, 36, 0};
  std::memset(data, 0, sizeof data);
  ASSERT_EQ(CmlSendDriveScsiCommand(port(0, 1), 0, 0x81, inq, 6, &status, nullptr, 0, data, 36, 0), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(data) + 8, 8), "QOV     ");
  // A command the drive does not know: status 2, sense cut at 18 bytes.
  const uint8_t diag[6] = {0x1C, 1, 0, 0, 16, 0};
  // The buffer is larger than the 18 bytes of sense that are copied, and its 0xEE fill shows that
  // byte 18 onwards is left alone even though the caller offered 32.
  uint8_t sense[32];
  std::memset(sense, 0xEE, sizeof sense);
  // The command passes the allow-list and is refused by the drive itself. A nonzero SCSI status
  // makes the call return -1, yet status and sense are still filled in: key 5 is illegal request,
  // and code 0x20 an invalid operation code.
  EXPECT_EQ(CmlSendDriveScsiCommand(port(0, 1), 0, 0x81, diag, 6, &status, sense, sizeof sense, data, 16, 0), -1);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(sense[0], 0x70);
  EXPECT_EQ(sense[2], 5);
  EXPECT_EQ(sense[12], 0x20);
  EXPECT_EQ(sense[18], 0xEE);
  // A read past the end of the drive.
  const uint8_t past[10] = {0x28, 0, 0x3A, 0x38, 0x60, 0x30, 0, 0, 1, 0};  // block 976773168
  EXPECT_EQ(CmlSendDriveScsiCommand(port(0, 1), 0, 0x81, past, 10, &status, sense, 18, data, 64, 0), -1);
  EXPECT_EQ(sense[12], 0x21);
  // The last block reads.
  const uint8_t lastBlock[10] = {0x28, 0, 0x3A, 0x38, 0x60, 0x2F, 0, 0, 1, 0};
  uint8_t block[512];
  EXPECT_EQ(CmlSendDriveScsiCommand(port(0, 1), 0, 0x81, lastBlock, 10, &status, sense, 18, block, 512, 0), 0);
  EXPECT_EQ(status, 0);
}

TEST_F(CmlDrivePassThrough, RefusedRequestsSendNothing) {
  uint8_t data[16];
  uint8_t status = 0;
  const uint8_t tur[6] = {};
  // The expected API error tells two stages apart. 122 means the request is malformed: no CDB, a
  // length outside 1 to 256, a direction outside 0x80 to 0x83, or a data direction without a
  // buffer or length. 123 means it is well formed but its operation code or service action is not
  // admitted.
  struct Case {
    const char *name;
    std::vector<uint8_t> cdb;
    bool nullCdb;
    int32_t length;
    uint8_t direction;
    bool nullData;
    int32_t dataLength;
    uint32_t api;
  } cases[] = {
      {"null CDB", {}, true, 6, 0x80, true, 0, 122},
      {"CDB length 0", {0}, false, 0, 0x80, true, 0, 122},
      {"CDB length 257", {0}, false, 257, 0x80, true, 0, 122},
      {"direction 0x7F", {0}, false, 6, 0x7F, true, 0, 122},
      {"direction 0x84", {0}, false, 6, 0x84, false, 16, 122},
      {"data direction without buffer", {0x12, 0, 0, 0, 16, 0}, false, 6, 0x81, true, 16, 122},
      {"data direction with length 0", {0x12, 0, 0, 0, 16, 0}, false, 6, 0x81, false, 0, 122},
      {"WRITE(10)", {0x2A, 0, 0, 0, 0, 0, 0, 0, 1, 0}, false, 10, 0x82, false, 16, 123},
      {"SERVICE ACTION IN 0x11", {0x9E, 0x11}, false, 16, 0x81, false, 16, 123},
      {"MAINTENANCE IN 0x06", {0xA3, 0x06}, false, 12, 0x81, false, 16, 123},
      {"0xAB action 2", {0xAB, 0x02}, false, 16, 0x81, false, 16, 123},
      {"FORMAT UNIT", {0x04}, false, 6, 0x80, true, 0, 123},
      // One byte long: the byte after it, an admitted action, is not the
      // command's.
      {"SERVICE ACTION IN of one byte", {0x9E, 0x10}, false, 1, 0x81, false, 16, 123},
      {"MAINTENANCE IN of one byte", {0xA3, 0x05}, false, 1, 0x81, false, 16, 123},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> cdb = c.cdb;
    // Padding to 300 bytes keeps memory readable behind the CDB, so the 257-byte case is refused
    // for its length without the test itself handing over a short buffer.
    cdb.resize(300, 0);
    PortSpy::instance().ioctls.clear();
    // Without this, the error left by the previous row could satisfy the check of this one.
    CmlClearLastError();
    EXPECT_EQ(CmlSendDriveScsiCommand(port(0, 1), 0, c.direction, c.nullCdb ? nullptr : cdb.data(), c.length, &status,
                                      nullptr, 0, c.nullData ? nullptr : data, c.dataLength, 0),
              -1);
    EXPECT_EQ(CmlGetLastApiError(), c.api);
    EXPECT_TRUE(PortSpy::instance().ioctls.empty());
  }
  // The allow-list's service actions that pass.
  EXPECT_TRUE(CmlScsiCommandAllowed(std::vector<uint8_t>{0xA3, 0x05}.data(), 2));
  EXPECT_TRUE(CmlScsiCommandAllowed(std::vector<uint8_t>{0xA3, 0x0F}.data(), 2));
  // 0x21 masked with 0x1F is action 1, which is admitted, while the table above has 0xAB with
  // action 2 refused.
  EXPECT_TRUE(CmlScsiCommandAllowed(std::vector<uint8_t>{0xAB, 0x21}.data(), 2));  // service action in the low 5 bits
  EXPECT_FALSE(CmlScsiCommandAllowed(std::vector<uint8_t>{0xA3, 0x09}.data(), 2));
  EXPECT_TRUE(CmlScsiCommandAllowed(std::vector<uint8_t>{0x9E, 0x10}.data(), 2)) << "the action byte is the command's";
  EXPECT_TRUE(CmlScsiCommandAllowed(std::vector<uint8_t>{0x12}.data(), 1)) << "admitted by its operation code";
  // Not a drive address: API error 10 before anything.
  PortSpy::instance().ioctls.clear();
  EXPECT_EQ(CmlSendDriveScsiCommand(unit(0, 0), 0, 0x80, tur, 6, &status, nullptr, 0, nullptr, 0, 0), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadDrive);
  EXPECT_TRUE(PortSpy::instance().ioctls.empty());
}

TEST_F(CmlDrivePassThrough, AtaCommandTable) {
  // The command alone decides except for SMART, 0xB0, where the features value picks the transfer:
  // 0xD0 reads data and gets 13, 0xD6 writes a log and gets 15, 0xDA moves no data and gets 8.
  // Error 83 is a command that is not admitted, 84 a SMART subcommand that is not. The last row
  // has 0xD0 in its low byte but is refused, so all 16 bits of features count.
  struct Case {
    uint8_t command;
    uint16_t features;
    uint16_t transfer;  // 0: refused
    uint32_t api;
  } cases[] = {{0xEC, 0, 13, 0},     {0x25, 0, 9, 0},     {0xE7, 0, 8, 0},     {0xE8, 0, 15, 0},
               {0x30, 0, 0, 83},     {0xCA, 0, 0, 83},    {0xB0, 0xD0, 13, 0}, {0xB0, 0xD6, 15, 0},
               {0xB0, 0xDA, 8, 0},   {0xB0, 0xD3, 0, 84}, {0xB0, 0xD7, 0, 84}, {0xB0, 0xDB, 0, 84},
               {0xB0, 0x1D0, 0, 84}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + "/" + std::to_string(c.features));
    // Admitted rows expect error 0, so the error of an earlier refused row has to be gone first.
    CmlClearLastError();
    EXPECT_EQ(CmlAtaTransferOf(c.command, c.features), c.transfer);
    EXPECT_EQ(CmlGetLastApiError(), c.api);
  }
  // A refused command sends nothing and leaves the registers alone.
  uint16_t features = 0, count = 1, low = 0, mid = 0, high = 0;
  uint8_t device = 0, command = 0x30;
  uint8_t page[512];
  PortSpy::instance().ioctls.clear();
  EXPECT_EQ(CmlSendAtaCommand(port(0, 1), 1, &features, &count, &low, &mid, &high, &device, &command, page,
                              sizeof page),
            -1);
  EXPECT_EQ(CmlGetLastApiError(), 83u);
  EXPECT_TRUE(PortSpy::instance().ioctls.empty());
  EXPECT_EQ(command, 0x30);
  // IDENTIFY through the public operation: PIO data-in, the drive's page.
  command = 0xEC;
  ASSERT_EQ(CmlSendAtaCommand(port(0, 1), 1, &features, &count, &low, &mid, &high, &device, &command, page,
                              sizeof page),
            0)
      << cmltest::lastErrorText();
  // The transfer value from the table above is carried in the packet's count field.
  EXPECT_EQ(lastSent().packet.count, 13);
  EXPECT_EQ(command, 0x50) << "the status register comes back";
  uint8_t identify[512];
  ASSERT_EQ(CmlGetDriveIdentifyData(port(0, 1), identify), 0);
  EXPECT_EQ(std::memcmp(page, identify, sizeof page), 0);
  // SMART READ DATA through the drive reader.
  uint8_t smart[512];
  ASSERT_EQ(CmlGetDriveSmartData(port(0, 1), smart), 0);
  EXPECT_EQ(lastSent().packet.command[0], 0xD0);
  EXPECT_EQ(lastSent().packet.command[11], 0xB0);
  // A transfer the buffer cannot hold: two sectors into 512 bytes.
  count = 2;
  command = 0xEC;
  PortSpy::instance().ioctls.clear();
  EXPECT_EQ(CmlSendAtaCommand(port(0, 1), 1, &features, &count, &low, &mid, &high, &device, &command, page,
                              sizeof page),
            -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument);
  EXPECT_TRUE(PortSpy::instance().ioctls.empty());
}

TEST_F(CmlDrivePassThrough, ConnectionAndActiveDriveCounts) {
  uint32_t n = 0;
  ASSERT_EQ(CmlGetConnectionCount(ctrl(0), &n), 0) << cmltest::lastErrorText();
  // The connections of all four drives, whether or not they belong to a unit: 1 + 1 + 2 + 1.
  EXPECT_EQ(n, 5u);
  ASSERT_EQ(CmlGetActiveDriveCount(ctrl(0), &n), 0);
  // Only drives held by a unit count: ports 0 and 1 in the mirror and port 3 as a single disk.
  // Port 2 has a drive but no unit.
  EXPECT_EQ(n, 3u);
  // A drive whose count cannot be read, or a unit whose drives cannot be
  // listed, leaves the sum unknown: it fails with the read's error rather
  // than adding nothing.
  const struct {
    const char *what;
    int (*op)(CmlAddress, uint32_t *);
    json hook;
  } unread[] = {
      {"a drive's connections", CmlGetConnectionCount, {{"qzParam", "0x202/26"}, {"fwError", "0x010C"}, {"count", 1}}},
      {"a unit's drives", CmlGetActiveDriveCount,
       {{"qzParam", "0x300/9"}, {"fwError", "0x010C"}, {"after", 1}, {"count", 1}}}};
  for (const auto &c : unread) {
    SCOPED_TRACE(c.what);
    addHook(c.hook);
    // 99 is neither a partial sum nor zero, so any write before the failure would show.
    n = 99;
    EXPECT_EQ(c.op(ctrl(0), &n), -1);
    EXPECT_EQ(n, 99u) << "nothing written";
    CmlErrorRecord error;
    CmlGetLastError(&error);
    EXPECT_EQ(error.firmwareCode, 0x10Cu);
  }
  // A controller with no drives: 0 and success.
  ASSERT_EQ(CmlGetConnectionCount(ctrl(1), &n), 0);
  EXPECT_EQ(n, 0u);
}

TEST_F(CmlDrivePassThrough, GenerationNineAndTenCommands) {
  // Has to be on before the commands are sent, because the last check reads the generation-10
  // command back from the journal.
  journalOn();
  ASSERT_EQ(CmlCoreSendGeneration9Command(&gCmlApi, ctrl(2), 0x12345), 0) << cmltest::lastErrorText();
  const SentIoctl &s = lastSent();
  const uint8_t *cmd = &s.packet.opcode;
  EXPECT_EQ(cmd[0], 0x1F);
  EXPECT_EQ(cmd[1], 5);
  EXPECT_EQ(cmd[6] | cmd[7] << 8, 47);
  EXPECT_EQ(cmd[12], 1);
  // Only the low 16 bits of 0x12345 are sent, low byte first: 0x45 and then 0x23. Bytes 6 and 7
  // carry table 47, which is 0x2F, and byte 12 parameter 1; together they form the key "0x2F/1"
  // under which the value is found in the state.
  EXPECT_EQ(cmd[16] | cmd[17] << 8, 0x2345);
  const json s2 = cmltest::stateSeenByAnotherProcess();
  EXPECT_EQ(s2["qzControllers"][2]["params"].value("0x2F/1", -1), 0x2345);
  ASSERT_EQ(CmlSendControllerCommand200(ctrl(1)), 0) << cmltest::lastErrorText();
  std::vector<std::string> controls;
  for (const json &j : journalEntries()) controls.push_back(j.value("control", ""));
  // Stops the test here if the journal is empty, since back() on an empty vector is undefined.
  ASSERT_FALSE(controls.empty());
  EXPECT_EQ(controls.back(), "0x200");
  // Sent to a generation-8 controller the commands are not reached.
  EXPECT_EQ(CmlSendControllerCommand200(ctrl(0)), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
}

}  // namespace
