#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/mgmt/besk/CmlBeskDriver.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/besk/CmlBeskTransport.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::PortSpy;
using cmltest::SentIoctl;
using nlohmann::json;

std::string hex(const uint8_t *p, size_t n) {
  std::string s;
  char b[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02X ", p[i]);
    s += b;
  }
  if (!s.empty()) s.pop_back();
  return s;
}

class CmlBeskWire : public CmlSimTest {
 protected:
  CmlBeskContext ctx_{};
  const SentIoctl &only() {
    EXPECT_EQ(PortSpy::instance().ioctls.size(), 1u);
    static SentIoctl none;
    return PortSpy::instance().ioctls.empty() ? none : PortSpy::instance().ioctls.back();
  }
  const uint8_t *command(const SentIoctl &s) { return &s.packet.opcode; }
};

TEST_F(CmlBeskWire, ParameterCommandsForBothMachineNames) {
  struct Case {
    const char *machine;
    uint8_t sizeByte;
  } cases[] = {{"x86_64", 5}, {"ppc64", 5}, {"i686", 4}, {"ppc", 4}, {"", 4}};
  for (const Case &c : cases) {
    PortSpy::instance().reset();
    PortSpy::instance().machine = c.machine;
    EXPECT_EQ(CmlBeskHostSgWords(), c.sizeByte - 2) << c.machine;
    uint32_t arch = 0;
    ASSERT_EQ(CmlBeskGetParam(&ctx_, ctrl(0), &arch, sizeof arch, 0x402, 14, 4), 0) << c.machine;
    EXPECT_EQ(arch, 8u);
    const SentIoctl &s = only();
    EXPECT_EQ(s.request, 0x108u);
    EXPECT_EQ(s.header.controlCode, 0x108u);
    EXPECT_EQ(s.header.dataLength, 12u);
    EXPECT_EQ(s.packet.opcode, 0x52);
    EXPECT_EQ(s.packet.commandSize, c.sizeByte) << c.machine;
    EXPECT_EQ(s.packet.count, 1);
    EXPECT_EQ(s.packet.headerSize, 0x80);
    EXPECT_EQ(hex(s.data.data(), s.data.size()), "02 84 0E 00 04 00 00 00 00 00 00 00");
  }
  PortSpy::instance().reset();
  uint16_t value = 0x1234;
  ASSERT_EQ(CmlBeskSetParam(&ctx_, ctrl(0), &value, 0, 0x403, 56, 2), 0);
  const SentIoctl &s = only();
  EXPECT_EQ(s.packet.opcode, 0x53);
  EXPECT_EQ(s.packet.commandSize, 5);
  EXPECT_EQ(hex(s.data.data(), s.data.size()), "03 84 38 00 02 00 00 00 34 12");
}

TEST_F(CmlBeskWire, TableIdsOnTheWire) {
  json b = besk(0, 8);
  b["drives"] = {drive(127)};
  b["units"] = {{{"number", 40}, {"kind", 13}, {"port", 127}, {"unitCapacity", 5}}};
  b["phys"] = json::array({{{"supported", 7}}});
  useControllers(json::array({b}));
  struct Case {
    uint16_t table, param;
    uint32_t size;
    uint16_t wire;
  } cases[] = {{0x300 + 40, 12, 8, 0x8328}, {0x200 + 127, 2, 4, 0x827F}, {9, 4, 1, 0x8009},
               {0x840C, 5, 1, 0x840C},      {0x8006, 64, 1, 0x8006},    {0x80, 2, 1, 0x8080},
               {3, 3, 64, 0x8003}};
  for (const Case &c : cases) {
    PortSpy::instance().reset();
    uint8_t buf[64];
    EXPECT_EQ(CmlBeskGetParam(&ctx_, ctrl(0), buf, sizeof buf, c.table, c.param, c.size), 0) << std::hex << c.table;
    uint16_t wire = 0;
    std::memcpy(&wire, only().data.data(), 2);
    EXPECT_EQ(wire, c.wire);
  }
}

TEST_F(CmlBeskWire, SizeAboveTheCapacityIsRefusedBeforeSending) {
  uint8_t buf[4];
  std::memset(buf, 0xAA, sizeof buf);
  CmlClearLastError();
  EXPECT_EQ(CmlBeskGetParam(&ctx_, ctrl(0), buf, sizeof buf, 0x402, 21, 8), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument);
  EXPECT_TRUE(PortSpy::instance().ioctls.empty());
  EXPECT_EQ(buf[0], 0xAA);
  // The buffer is zeroed over its capacity, only the size is copied.
  uint8_t wide[16];
  std::memset(wide, 0xAA, sizeof wide);
  ASSERT_EQ(CmlBeskGetParam(&ctx_, ctrl(0), wide, sizeof wide, 0x402, 14, 4), 0);
  EXPECT_EQ(hex(wide, sizeof wide), "08 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
}

TEST_F(CmlBeskWire, FixedCommands) {
  struct Case {
    const char *what;
    int (*send)(CmlBeskContext *);
    uint8_t opcode, sizeByte, unit;
    std::string area;     // command bytes 134..139
    size_t dataLength;
  } cases[] = {
      {"split", [](CmlBeskContext *c) { return CmlBeskSplitUnit(c, unit(0, 3)); }, 0x6F, 6, 3,
       "00 00 01 00 02 00", 3900},
      {"join", [](CmlBeskContext *c) { return CmlBeskJoinUnits(c, unit(0, 3), unit(0, 9)); }, 0x6F, 6, 3,
       "00 00 01 00 08 09", 3900},
      {"descriptor",
       [](CmlBeskContext *c) {
         static const uint8_t d[40] = {2, 5};
         return CmlBeskSendUnitDescriptor(c, ctrl(0), d, sizeof d, unit(0, 7));
       },
       0x6F, 6, 7, "28 00 01 00 00 00", 40},
      {"port command", [](CmlBeskContext *c) { return CmlBeskSendPortCommand(c, ctrl(0), 0, 12, 0); }, 0x0A, 2, 0,
       "00 0C 00 00 00 00", 0},
      {"flush", [](CmlBeskContext *c) { return CmlBeskFlushUnitCache(c, unit(0, 5)); }, 0x0E, 2, 5,
       "00 00 00 00 00 00", 0},
      {"drive error counter", [](CmlBeskContext *c) { return CmlBeskSetDriveErrorEventCounter(c, ctrl(0), 0); }, 0x53,
       5, 0, "01 00 00 00 00 00", 10},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PortSpy::instance().reset();
    c.send(&ctx_);
    const SentIoctl &s = only();
    EXPECT_EQ(s.packet.opcode, c.opcode);
    EXPECT_EQ(s.packet.commandSize, c.sizeByte);
    EXPECT_EQ(s.packet.unit, c.unit);
    EXPECT_EQ(hex(reinterpret_cast<const uint8_t *>(&s.packet) + 134, 6), c.area);
    EXPECT_EQ(s.data.size(), c.dataLength);
    if (c.dataLength == 3900) {
      bool zero = true;
      for (uint8_t b : s.data) zero = zero && b == 0;
      EXPECT_TRUE(zero);
    }
  }
  // The counters are diagnostic table 0x800B, parameters 6, 5, 4 and 3.
  const uint16_t params[] = {5, 4, 3};
  int (*const writers[])(CmlBeskContext *, CmlAddress, uint16_t) = {
      CmlBeskSetAssertEventCounter, CmlBeskSetResetEventCounter, CmlBeskSetDiagTriggerCount};
  for (int i = 0; i < 3; ++i) {
    PortSpy::instance().reset();
    ASSERT_EQ(writers[i](&ctx_, ctrl(0), 7), 0);
    EXPECT_EQ(hex(only().data.data(), 10), "0B 80 0" + std::to_string(params[i]) + " 00 02 00 00 00 07 00");
  }
}

TEST_F(CmlBeskWire, PostMessageRecord) {
  uint8_t msg[400] = {};
  msg[0] = 0x29;                      // code
  msg[2] = 3;                         // severity
  msg[3] = 0x05;                      // kind
  msg[4] = 0x34;
  msg[5] = 0x12;
  std::memcpy(msg + 16, "first", 5);
  msg[114] = 5;
  std::memcpy(msg + 115, "second", 6);
  msg[371] = 6;
  msg[372 + 2] = 0x0B;
  msg[372 + 12] = 0x44;
  msg[372 + 13] = 0x55;
  ASSERT_EQ(CmlBeskPostMessage(&ctx_, ctrl(0), msg), 0) << cmltest::lastErrorText();
  const SentIoctl &s = only();
  EXPECT_EQ(s.packet.opcode, 0x5B);
  EXPECT_EQ(s.packet.commandSize, 5);
  ASSERT_EQ(s.data.size(), 128u);
  EXPECT_EQ(hex(s.data.data(), 26), "F1 00 0B 00 00 00 00 75 00 00 00 00 44 55 00 00 00 00 34 12 00 00 29 00 35 03");
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(s.data.data() + 26)), "first");
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(s.data.data() + 32)), "second");
  EXPECT_EQ(s.data[124], 0x80);
  EXPECT_EQ(s.data[127], 0x12);
  // A first text longer than 96 is cut at 96; byte 97 is always 0.
  PortSpy::instance().reset();
  std::memset(msg + 16, 'a', 98);
  msg[114] = 200;
  msg[3] = 0x80;
  ASSERT_EQ(CmlBeskPostMessage(&ctx_, ctrl(0), msg), 0) << cmltest::lastErrorText();
  const SentIoctl &t = only();
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(t.data.data() + 26)), std::string(96, 'a'));
  EXPECT_EQ(t.data[24], 0x40);
  EXPECT_EQ(t.data[2], 0x0B);
}

TEST_F(CmlBeskWire, RawPacketsAndCompatibilityInformation) {
  CmlFirmwarePacket p{};
  p.opcode = 0x52;
  p.commandSize = 5;
  p.count = 1;
  uint8_t data[9] = {0x03, 0x84, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0xAA};
  ASSERT_EQ(CmlBeskSendRawPacket(&ctx_, ctrl(0), 9, &p, data, sizeof data), 0);
  EXPECT_EQ(data[8], 16);
  PortSpy::instance().reset();
  uint8_t info[128];
  std::memset(info, 0xAA, sizeof info);
  ASSERT_EQ(CmlBeskGetCompatInfo(&ctx_, ctrl(0), info), 0);
  EXPECT_EQ(only().request, 0x101u);
  EXPECT_EQ(only().header.dataLength, 128u);
  EXPECT_STREQ(reinterpret_cast<char *>(info), "2.26.08.036-40");
  EXPECT_EQ(info[56], 0xAA) << "the driver fills 56 bytes";
}

class ImageFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/cml-image-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0); }
  std::string image(size_t size, uint32_t announced) {
    std::string bytes(size, '\x5A');
    if (size >= 8) std::memcpy(&bytes[4], &announced, 4);
    std::string path = dir_ + "/image.bin";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string dir_;
  CmlBeskContext ctx_{};
};

TEST_F(ImageFile, HeaderAndSizeChecks) {
  uint8_t header[64];
  std::string path = image(4096, 4096);
  ASSERT_EQ(CmlBeskReadImageFileHeader(&ctx_, header, path.c_str()), 0);
  EXPECT_EQ(CmlBeskCheckImageFileSize(&ctx_, header, path.c_str()), 0);
  path = image(4097, 4096);
  ASSERT_EQ(CmlBeskReadImageFileHeader(&ctx_, header, path.c_str()), 0);
  CmlClearLastError();
  EXPECT_EQ(CmlBeskCheckImageFileSize(&ctx_, header, path.c_str()), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadImageSize);
  // A short file is read as far as it goes.
  std::memset(header, 0xCC, sizeof header);
  path = image(10, 10);
  ASSERT_EQ(CmlBeskReadImageFileHeader(&ctx_, header, path.c_str()), 0);
  EXPECT_EQ(header[9], 0x5A);
  EXPECT_EQ(header[10], 0xCC);
  CmlClearLastError();
  EXPECT_EQ(CmlBeskReadImageFileHeader(&ctx_, header, (dir_ + "/none").c_str()), -1);
  EXPECT_EQ(gCmlLastError.osErrno, static_cast<uint32_t>(ENOENT));
  // Only a regular file is an image file.
  EXPECT_EQ(CmlBeskReadImageFileHeader(&ctx_, header, dir_.c_str()), -1);
  EXPECT_EQ(gCmlLastError.flags, 2u);
}

}  // namespace
