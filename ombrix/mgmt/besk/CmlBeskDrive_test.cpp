/*
 * Runs the drive queries and the ATA pass-through against a simulated controller and checks both
 * ends: the values a caller gets back and the bytes that went out in the ioctl. The fixture
 * describes the controller and its drives as JSON and can replace them in the middle of a test,
 * hooks make a chosen firmware call fail, and the port spy records the ioctls so that a test can
 * look at the last one. The error record outlives a call, so tests that look at an error clear it
 * first.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/mgmt/besk/CmlBeskDrive.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::PortSpy;
using cmltest::SentIoctl;
using nlohmann::json;

// An ATA string of the IDENTIFY data: the bytes of each word swapped back.
std::string ataString(const uint8_t *page, size_t word, size_t words) {
  std::string s;
  // IDENTIFY strings keep the first character in the high byte of each little-endian word, so i ^
  // 1 reads bytes 1, 0, 3, 2 and so on: for word 27 these are page bytes 55, 54, 57, 56.
  for (size_t i = 0; i < words * 2; ++i) s += static_cast<char>(page[word * 2 + (i ^ 1)]);
  // Blanks are cut at the end only, so leading blanks and a trailing tab stay visible to the
  // tests. For a string of blanks alone find_last_not_of gives npos, and npos + 1 is 0, which
  // leaves an empty string.
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

uint64_t le(const uint8_t *p, size_t n) {
  uint64_t v = 0;
  // The byte is widened to 64 bits before the shift, because an int could not be shifted by 32 or
  // more. n must not exceed 8.
  for (size_t i = 0; i < n; ++i) v |= uint64_t{p[i]} << (8 * i);
  return v;
}

// A SATA drive on port 3 with padded identity texts and counters, a SAS
// drive on port 5, an empty port 6, and two phys.
class CmlBeskDrives : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    use(8, 37);
  }
  // Replaces the simulated controllers by one with this arch and level. A test may call it again
  // to read the same drives under another level.
  void use(int arch, int level) {
    json b = besk(0, arch, {{"compatLevel", level}});
    // This is 7814037168 sectors, so the four-byte and the eight-byte capacity parameters give
    // different answers and a wrong choice shows.
    json sata = drive(3, 0x1D1C0BEB0ull);   // above 32 bits
    // Blanks stand in front and a tab and a blank behind, so trimming has to take tabs too, at
    // both ends, and leave the blanks inside the name.
    sata["model"] = "  QOV SATA 2000\t ";
    sata["serial"] = " QS-0003";
    sata["firmware"] = "FW12 ";
    sata["reallocated"] = 7;
    sata["powerOnHours"] = 12345;
    sata["temperature"] = 38;
    sata["rpm"] = 7200;
    sata["connection"] = 5;
    sata["drivePorts"] = 1;
    sata["connections"] = 1;
    sata["enclosure"] = 2;
    sata["slot"] = 9;
    json sas = drive(5, 585937500);
    sas["connection"] = 7;
    b["drives"] = {sata, sas};
    b["phys"] = json::array({{{"device", 1}}, {{"device", 2}}});
    useControllers(json::array({b}));
  }
  // The last ioctl sent. When none was sent the test fails here, and the static empty record gives
  // the reference something to refer to instead of reading an empty list. Use the reference before
  // the next command or reset changes the list.
  const SentIoctl &last() {
    static SentIoctl none;
    EXPECT_FALSE(PortSpy::instance().ioctls.empty());
    return PortSpy::instance().ioctls.empty() ? none : PortSpy::instance().ioctls.back();
  }
  CmlBeskContext ctx_{};
};

TEST_F(CmlBeskDrives, CountersConnectionAndLocationOfTheDriveOnAPort) {
  struct Case {
    const char *what;
    int (*read)(CmlBeskContext *, CmlAddress, uint32_t *);
    uint32_t want;
  } words[] = {
      {"reallocated", CmlBeskGetDriveReallocatedSectors, 7},
      {"power-on hours", CmlBeskGetDrivePowerOnHours, 12345},
      {"temperature", CmlBeskGetDriveTemperature, 38},
      {"spindle speed", CmlBeskGetDriveSpindleSpeed, 7200},
  };
  for (const Case &c : words) {
    SCOPED_TRACE(c.what);
    // A preset no drive reports, so a call that returns 0 without writing its output cannot pass.
    uint32_t v = 0xDEADBEEF;
    ASSERT_EQ(c.read(&ctx_, port(0, 3), &v), 0) << cmltest::lastErrorText();
    EXPECT_EQ(v, c.want);
    // The port table of the drive's port, read through the controller.
    const SentIoctl &s = last();
    // The request starts with the table number: 0x200 + port 3 = 0x203, with bit 15 set.
    EXPECT_EQ(le(s.data.data(), 2), 0x8203u);
  }
  struct ByteCase {
    const char *what;
    int (*read)(CmlBeskContext *, CmlAddress, uint8_t *);
    CmlAddress a;
    uint8_t want;
  } bytes[] = {
      {"connection", CmlBeskGetDriveConnection, port(0, 3), 5},
      {"SAS connection", CmlBeskGetDriveConnection, port(0, 5), 7},
      {"drive ports", CmlBeskGetDrivePortCount, port(0, 3), 1},
      {"connections", CmlBeskGetDriveConnectionCount, port(0, 3), 1},
      {"enclosure", CmlBeskGetPortParam30, port(0, 3), 2},
      {"slot", CmlBeskGetPortParam31, port(0, 3), 9},
      {"phy 0 device", CmlBeskGetPhyDeviceType, phy(0, 0), 1},
      {"phy 1 device", CmlBeskGetPhyDeviceType, phy(0, 1), 2},
  };
  for (const ByteCase &c : bytes) {
    SCOPED_TRACE(c.what);
    uint8_t v = 0xEE;
    ASSERT_EQ(c.read(&ctx_, c.a, &v), 0) << cmltest::lastErrorText();
    EXPECT_EQ(v, c.want);
  }
  // An empty port is the firmware's failure, the value left alone.
  uint32_t v = 99;
  // Cleared so that the text checked below can only come from this call.
  CmlClearLastError();
  EXPECT_EQ(CmlBeskGetDriveTemperature(&ctx_, port(0, 6), &v), -1);
  EXPECT_EQ(v, 99u);
  EXPECT_NE(cmltest::lastErrorText().find("Invalid operation for specified port"), std::string::npos)
      << cmltest::lastErrorText();
}

TEST_F(CmlBeskDrives, IdentityTextsAreTrimmedAndTheRestZero) {
  struct Case {
    const char *what;
    int (*read)(CmlBeskContext *, CmlAddress, char *);
    size_t size;
    const char *want;
  } cases[] = {
      {"model", CmlBeskGetDriveModel, 64, "QOV SATA 2000"},
      {"serial", CmlBeskGetDriveSerialNumber, 32, "QS-0003"},
      {"firmware", CmlBeskGetDriveFirmwareVersion, 32, "FW12"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    char buf[80];
    // The buffer is 80 bytes, larger than the 64 or 32 the functions may write, so both missing
    // zeros and writes past the end leave a trace.
    std::memset(buf, 'x', sizeof buf);
    ASSERT_EQ(c.read(&ctx_, port(0, 3), buf), 0) << cmltest::lastErrorText();
    EXPECT_STREQ(buf, c.want);
    // Starts at the terminating NUL, so the terminator and the whole remainder up to the
    // documented size must be zero.
    for (size_t i = std::strlen(c.want); i < c.size; ++i) EXPECT_EQ(buf[i], 0) << i;
    // Nothing beyond the caller's buffer is written.
    for (size_t i = c.size; i < sizeof buf; ++i) EXPECT_EQ(buf[i], 'x') << i;
  }
}

// The level chooses the parameter; a level that cannot be read chooses
// none: the capacity fails with the level's error, where the four-byte
// parameter would show a large drive's capacity cut.
TEST_F(CmlBeskDrives, CapacityFollowsTheCompatibilityLevel) {
  struct Case {
    const char *what;
    int level;
    bool levelFails;
    int rc;
    uint64_t want;
    uint16_t param;  // the last parameter read
  } cases[] = {
      {"level above 32: eight bytes", 37, false, 0, 0x1D1C0BEB0ull, 23},
      {"level 33", 33, false, 0, 0x1D1C0BEB0ull, 23},
      // The four-byte parameter stops at its largest value.
      {"level 32: four bytes", 32, false, 0, 0xFFFFFFFFull, 2},
      {"level unreadable", 37, true, -1, 0, 11},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    use(8, c.level);
    // The hook makes the read of parameter 11 in table 0x402, the compatibility level, fail with
    // firmware error 0x10C.
    if (c.levelFails) addHook({{"qzParam", "0x402/11"}, {"fwError", "0x010C"}});
    CmlClearLastError();
    uint64_t sectors = 0;
    EXPECT_EQ(CmlBeskGetDriveCapacity(&ctx_, port(0, 3), &sectors), c.rc) << cmltest::lastErrorText();
    CmlErrorRecord error;
    CmlGetLastError(&error);
    EXPECT_EQ(error.firmwareCode, c.levelFails ? 0x10Cu : 0u);
    EXPECT_EQ(sectors, c.want);
    const SentIoctl &s = last();
    // The parameter number follows the table number in the request. Seeing 11 last in the failing
    // case proves that no capacity parameter was asked for after the level failed.
    EXPECT_EQ(le(s.data.data() + 2, 2), c.param);
  }
}

TEST_F(CmlBeskDrives, IdentifyAndSmartThroughAtaPassThrough) {
  // The size of a scatter-gather entry depends on the machine name, so the command is checked for
  // a 64-bit and a 32-bit host.
  for (const char *machine : {"x86_64", "i686"}) {
    SCOPED_TRACE(machine);
    PortSpy::instance().reset();
    PortSpy::instance().machine = machine;
    uint8_t page[512];
    std::memset(page, 0xAA, sizeof page);
    ASSERT_EQ(CmlBeskGetDriveIdentifyData(&ctx_, port(0, 3), page), 0) << cmltest::lastErrorText();
    // The page is the drive's raw answer: the padding is still there, unlike in
    // CmlBeskGetDriveModel. Words 27 to 46 are the model, 10 to 19 the serial number.
    EXPECT_EQ(ataString(page, 27, 20), "  QOV SATA 2000\t");
    EXPECT_EQ(ataString(page, 10, 10), " QS-0003");
    // Byte 200 is word 100, the 48-bit sector count; byte 434 is word 217, the rotation rate.
    EXPECT_EQ(le(page + 200, 8), 0x1D1C0BEB0ull);
    EXPECT_EQ(le(page + 434, 2), 7200u);
    const SentIoctl &s = last();
    const uint8_t *cmd = &s.packet.opcode;
    EXPECT_EQ(cmd[0], 0xB1);
    // Five words of command, as in the case without data below, plus the scatter-gather entry: 3
    // words on x86_64 make 8, 2 words on i686 make 7.
    EXPECT_EQ(cmd[1], std::string(machine) == "x86_64" ? 8 : 7);
    EXPECT_EQ(cmd[2], 0xFF);
    EXPECT_EQ(cmd[3], 3);
    EXPECT_EQ(cmd[5], 1);              // timeout code 0, protocol 1
    EXPECT_EQ(le(cmd + 6, 2), 13u);    // transfer code
    EXPECT_EQ(le(cmd + 10, 2), 1u);    // sector count
    EXPECT_EQ(cmd[19], 0xEC);
    EXPECT_EQ(s.header.dataLength, 512u);
  }
  uint8_t smart[512] = {};
  ASSERT_EQ(CmlBeskGetDriveSmartData(&ctx_, port(0, 3), smart), 0) << cmltest::lastErrorText();
  const uint8_t *cmd = &last().packet.opcode;
  // SMART READ DATA is subcommand 0xD0 in the features register of command 0xB0, and the drive
  // accepts it only with the signature 0x4F, 0xC2 in LBA mid and high.
  EXPECT_EQ(le(cmd + 8, 2), 0xD0u);
  EXPECT_EQ(le(cmd + 14, 2), 0x4Fu);
  EXPECT_EQ(le(cmd + 16, 2), 0xC2u);
  EXPECT_EQ(cmd[19], 0xB0);
  // The drive's counters as SMART attributes: id and raw value.
  struct Attr {
    uint8_t id;
    uint64_t raw;
  } attrs[] = {{5, 7}, {9, 12345}, {194, 38}};
  for (const Attr &a : attrs) {
    bool found = false;
    for (size_t i = 0; i < 30; ++i) {
      // The attribute table starts at byte 2 with 30 entries of 12 bytes: the id is byte 0 of an
      // entry, the raw value the six bytes from 5.
      const uint8_t *e = smart + 2 + 12 * i;
      if (e[0] != a.id) continue;
      found = true;
      EXPECT_EQ(le(e + 5, 6), a.raw) << int(a.id);
    }
    EXPECT_TRUE(found) << int(a.id);
  }
  uint8_t sum = 0;
  // The last byte of the page is chosen so that all 512 bytes add up to 0 modulo 256.
  for (uint8_t b : smart) sum = static_cast<uint8_t>(sum + b);
  EXPECT_EQ(sum, 0);
}

TEST_F(CmlBeskDrives, AtaCommandWireFormAndRegistersWrittenBack) {
  struct Case {
    const char *what;
    uint8_t command;
    uint16_t features, count, lbaLow, lbaMid, lbaHigh;
    bool withData;
    uint32_t capacity;
    uint32_t timeout;
    int rc;
    uint32_t apiError;      // a refusal: nothing sent
    uint8_t timeoutCode;
    // The transfer length in the ioctl header, which follows the registers even when no data is
    // passed: a count of 0 means 256 blocks, 131072 bytes. Download microcode takes the high byte
    // of its count from LBA low, so 0x02 and 0x10 make 0x210 = 528 blocks, 270336 bytes.
    uint32_t length;
    uint8_t status;         // the command register afterwards
    uint16_t errorReg;      // the features register afterwards
  } cases[] = {
      {"SMART return status, no data", 0xB0, 0xDA, 0, 0, 0x4F, 0xC2, false, 0, 0, 0, 0, 0, 131072, 0x50, 0},
      {"timeout 9", 0xB0, 0xDA, 1, 0, 0x4F, 0xC2, false, 0, 9, 0, 0, 0, 512, 0x50, 0},
      {"timeout 10", 0xB0, 0xDA, 1, 0, 0x4F, 0xC2, false, 0, 10, 0, 0, 1, 512, 0x50, 0},
      {"timeout 200", 0xB0, 0xDA, 1, 0, 0x4F, 0xC2, false, 0, 200, 0, 0, 15, 512, 0x50, 0},
      {"download microcode counts blocks in LBA low", 0x92, 0, 0x10, 0x02, 0, 0, true, 270336, 0, -1, 0, 0, 270336,
       0x51, 4},
      {"unknown command aborted", 0xE5, 0, 1, 0, 0, 0, false, 0, 0, -1, 0, 0, 512, 0x51, 4},
      {"a count of 0 is 131072 bytes: too much for one block", 0xEC, 0, 0, 0, 0, 0, true, 512, 0, -1, 122, 0, 0,
       0xEC, 0},
      {"microcode beyond the buffer", 0x92, 0, 0x10, 0x02, 0, 0, true, 270335, 0, -1, 122, 0, 0, 0x92, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PortSpy::instance().reset();
    CmlClearLastError();
    uint16_t features = c.features, count = c.count, lbaLow = c.lbaLow, lbaMid = c.lbaMid, lbaHigh = c.lbaHigh;
    uint8_t device = 0x40, command = c.command;
    // The structure holds pointers, so the call changes the local variables checked below.
    const CmlAtaRegisters regs{&features, &count, &lbaLow, &lbaMid, &lbaHigh, &device, &command};
    std::vector<uint8_t> data(c.withData ? c.capacity : 0);
    int rc = CmlBeskSendAtaCommand(&ctx_, port(0, 3), 2, 13, regs, c.withData ? data.data() : nullptr,
                                   static_cast<uint32_t>(data.size()), c.timeout);
    EXPECT_EQ(rc, c.rc) << cmltest::lastErrorText();
    // Registers come back from a failed command too: status 0x51 has the error bit set, and the
    // features register then holds the error value 4, command aborted. After a refusal both still
    // hold what was passed in.
    EXPECT_EQ(command, c.status);
    EXPECT_EQ(features, c.errorReg);
    if (c.apiError) {
      EXPECT_EQ(CmlGetLastApiError(), c.apiError);
      EXPECT_TRUE(PortSpy::instance().ioctls.empty());
      continue;
    }
    const SentIoctl &s = last();
    const uint8_t *cmd = &s.packet.opcode;
    EXPECT_EQ(cmd[0], c.withData ? 0xB1 : 0x11);
    EXPECT_EQ(cmd[1], c.withData ? 8 : 5);
    // Transfer code 13 is passed in each case, but a command without data goes out with 8.
    EXPECT_EQ(le(cmd + 6, 2), c.withData ? 13u : 8u);
    // The high half of the byte is the timeout code, the low half protocol 2: a timeout of 10
    // gives 1 * 16 + 2 = 18, one of 200 gives 242.
    EXPECT_EQ(cmd[5], c.timeoutCode * 16 + 2);
    EXPECT_EQ(cmd[18], 0x40);
    EXPECT_EQ(s.header.dataLength, c.length);
    EXPECT_EQ(lbaMid, c.lbaMid);
    EXPECT_EQ(lbaHigh, c.lbaHigh);
  }
}

TEST_F(CmlBeskDrives, AtaToASasDriveOrAnEmptyPortFails) {
  // Port 5 holds the SAS drive and port 6 nothing; the firmware answers both in the same way.
  for (int p : {5, 6}) {
    SCOPED_TRACE(p);
    uint8_t page[512] = {};
    CmlClearLastError();
    EXPECT_EQ(CmlBeskGetDriveIdentifyData(&ctx_, port(0, p), page), -1);
    EXPECT_NE(cmltest::lastErrorText().find("Invalid operation for specified port"), std::string::npos)
        << cmltest::lastErrorText();
  }
}

TEST_F(CmlBeskDrives, TheJournalShowsTheAtaCommandsSent) {
  journalOn();
  uint8_t page[512] = {};
  ASSERT_EQ(CmlBeskGetDriveIdentifyData(&ctx_, port(0, 3), page), 0);
  ASSERT_EQ(CmlBeskGetDriveSmartData(&ctx_, port(0, 3), page), 0);
  // Added after the two good commands, so the third one alone fails and its journal entry carries
  // the error as well.
  addHook({{"qzAta", "0xEC"}, {"fwError", "0x0109"}});
  EXPECT_EQ(CmlBeskGetDriveIdentifyData(&ctx_, port(0, 3), page), -1);
  std::vector<std::string> seen;
  for (const json &e : journalEntries())
    if (e.contains("ata"))
      seen.push_back(e["opcode"].get<std::string>() + " " + e["ata"].get<std::string>() +
                     (e.contains("fwError") ? " " + e["fwError"].get<std::string>() : ""));
  EXPECT_EQ(seen, (std::vector<std::string>{"0xB1 0xEC", "0xB1 0xB0", "0xB1 0xEC 0x109"}));
}

}  // namespace
