// Controller firmware images on simulated controllers: the verdict lines
// of the image check, the architecture check, the compatibility report and
// the download in pieces. Test images are built here from the header the
// library reads.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "hwsim/SimControl.h"
#include "hwsim/Json.h"

#include "ombrix/mgmt/besk/CmlBeskFirmware.h"
#include "ombrix/mgmt/core/CmlFirmware.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::PortSpy;
using cmltest::SentIoctl;
using nlohmann::json;

struct ImageFields {
  uint32_t size = 8192;
  uint32_t arch = 8;
  uint16_t srlA = 28, srlB = 40;      // at 24 and 26
  uint16_t v20 = 1, v22 = 1;
  uint32_t magic = 0xBADDECAF;
  const char *version = "FQ8X 4.12.00.001";
};

// A whole image: the 64-byte header, then a counting pattern.
std::vector<uint8_t> image(const ImageFields &s) {
  std::vector<uint8_t> b(s.size < 64 ? 64 : s.size);
  for (size_t i = 64; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7);
  std::memset(b.data(), 0, 64);
  std::memcpy(&b[4], &s.size, 4);
  std::memcpy(&b[12], &s.arch, 4);
  std::memcpy(&b[20], &s.v20, 2);
  std::memcpy(&b[22], &s.v22, 2);
  std::memcpy(&b[24], &s.srlA, 2);
  std::memcpy(&b[26], &s.srlB, 2);
  std::memcpy(&b[28], &s.magic, 4);
  std::memcpy(&b[48], s.version, std::min<size_t>(16, std::strlen(s.version)));
  return b;
}

class CmlBeskFirmware : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    json b = besk(0, 8);
    b["driver"]["firmwareVersion"] = {28, 1, 1};
    useControllers(json::array({b}));
  }
  std::string printed() {
    std::string out;
    for (const std::string &w : PortSpy::instance().writes) out += w;
    PortSpy::instance().writes.clear();
    return out;
  }
  std::vector<uint32_t> pieces() {
    std::vector<uint32_t> out;
    for (const SentIoctl &s : PortSpy::instance().ioctls)
      if (s.request == kCmlCtlFirmware && s.packet.opcode == kCmlOpDownload) out.push_back(s.header.dataLength);
    return out;
  }
  CmlBeskContext ctx_{};
};

TEST_F(CmlBeskFirmware, ImageCheckVerdictLines) {
  ImageFields s;
  ASSERT_EQ(image_check(&ctx_, ctrl(0), image(s).data(), 0), 0) << cmltest::lastErrorText();
  EXPECT_EQ(printed(),
            "cBesk: image_check: magic number is OK! (0xBADDECAF = 0xBADDECAF)\n"
            "cBesk: image_check: arch ID is OK! (0x00000008 = 0x00000008)\n"
            "cBesk: image_check: New image SRL is in range of driver's SRL!\n"
            "    (0x00000018 <= 0x00000028 <= 0x00000020)\n"
            "                          OR\n"
            "    (0x00000018 <= 0x0000001C <= 0x00000020)\n"
            "cBesk: image_check: New image SRL is in range of API's SRL!\n"
            "    (0x00000018 <= 0x00000028 <= 0x0000001D)\n"
            "                          OR\n"
            "    (0x00000018 <= 0x0000001C <= 0x0000001D)\n");
  s.magic = 0x12345678;
  s.arch = 9;
  s.srlA = 23;
  s.srlB = 33;
  ASSERT_EQ(image_check(&ctx_, ctrl(0), image(s).data(), 0), 0);
  EXPECT_EQ(printed(),
            "cBesk: image_check: magic number is 0x12345678, expected 0xBADDECAF\n"
            "cBesk: image_check: arch ID is 0x00000009, expected 0x00000008\n"
            "cBesk: image_check: New image SRL out of range of driver's SRL!\n"
            "    (0x00000021 < 0x00000018) OR (0x00000020 < 0x00000021)\n"
            "                              AND\n"
            "    (0x00000017 < 0x00000018) OR (0x00000020 < 0x00000017)\n"
            "cBesk: image_check: New image SRL out of range of API's SRL!\n"
            "    (0x00000021 < 0x00000018) OR (0x0000001D < 0x00000021)\n"
            "                              AND\n"
            "    (0x00000017 < 0x00000018) OR (0x0000001D < 0x00000017)\n");
}

TEST_F(CmlBeskFirmware, ArchitectureCheck) {
  ImageFields s;
  s.srlA = 35;
  ASSERT_EQ(CmlBeskCheckImageArch(&ctx_, ctrl(0), image(s).data()), 0);
  s.srlA = 36;
  EXPECT_EQ(CmlBeskCheckImageArch(&ctx_, ctrl(0), image(s).data()), -1) << "architecture word without 0x300";
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArch);
  json c = controller(0);
  c["params"]["archWord"] = 0x100;
  useControllers(json::array({c}));
  ASSERT_EQ(CmlBeskCheckImageArch(&ctx_, ctrl(0), image(s).data()), 0);
  s.arch = 7;
  EXPECT_EQ(CmlBeskCheckImageArch(&ctx_, ctrl(0), image(s).data()), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArch);
}

TEST_F(CmlBeskFirmware, CompatibilityReport) {
  struct Case {
    uint16_t srlA, srlB, v20, v22;
    uint8_t api, driver;
  };
  // Driver range 24..32, its version fields (28, 1, 1).
  const Case cases[] = {{30, 31, 1, 1, 0, 2}, {29, 40, 1, 1, 1, 2}, {28, 50, 1, 2, 1, 2},
                        {28, 50, 1, 1, 1, 1}, {23, 50, 9, 9, 0, 0}, {33, 33, 1, 1, 0, 2}};
  for (const Case &c : cases) {
    ImageFields s;
    s.srlA = c.srlA;
    s.srlB = c.srlB;
    s.v20 = c.v20;
    s.v22 = c.v22;
    std::vector<uint8_t> img = image(s);
    CmlImageCompatReport r;
    ASSERT_EQ(CmlBeskCheckImageCompat(&ctx_, ctrl(0), img.data(), s.size, 0, &r), 0) << cmltest::lastErrorText();
    EXPECT_EQ(r.bytes[kCmlReportApiCompatible], c.api) << c.srlA << "," << c.srlB;
    EXPECT_EQ(r.bytes[kCmlReportDriverCompat], c.driver) << c.srlA << "," << c.srlB << " v" << c.v20 << c.v22;
    EXPECT_STREQ(reinterpret_cast<const char *>(r.bytes + kCmlReportApiVersion), "2.08.00.017");
    EXPECT_STREQ(reinterpret_cast<const char *>(r.bytes + kCmlReportFirmware), "FQ8X 4.10.00.027");
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(r.bytes + kCmlReportNewFirmware), 16), "FQ8X 4.12.00.001");
    EXPECT_EQ(r.bytes[kCmlReportByte162], 1);
  }
  ImageFields s;
  std::vector<uint8_t> img = image(s);
  CmlImageCompatReport r;
  PortSpy::instance().ioctls.clear();
  EXPECT_EQ(CmlBeskCheckImageCompat(&ctx_, ctrl(0), img.data(), s.size + 1, 0, &r), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadImageSize);
  s.magic = 1;
  img = image(s);
  EXPECT_EQ(CmlBeskCheckImageCompat(&ctx_, ctrl(0), img.data(), s.size, 0, &r), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadMagic);
  for (const SentIoctl &x : PortSpy::instance().ioctls) EXPECT_NE(x.packet.opcode, kCmlOpDownload);
}

TEST_F(CmlBeskFirmware, DownloadInPieces) {
  struct Case {
    uint32_t size;
    std::vector<uint32_t> pieces;
    uint32_t timeoutMs;
  };
  const Case cases[] = {{8000, {8000}, 3000}, {16384, {8192, 8192}, 8000}, {16385, {8192, 8192, 1}, 8000}};
  for (const Case &c : cases) {
    ImageFields s;
    s.size = c.size;
    std::vector<uint8_t> img = image(s);
    PortSpy::instance().ioctls.clear();
    ASSERT_EQ(CmlBeskDownloadFirmware(&ctx_, ctrl(0), img.data(), c.size), 0) << c.size << cmltest::lastErrorText();
    EXPECT_EQ(pieces(), c.pieces) << c.size;
    size_t locks = 0, unlocks = 0;
    for (const SentIoctl &x : PortSpy::instance().ioctls) {
      if (x.request == kCmlCtlLock) {
        ++locks;
        CmlLockBuffer lb;
        std::memcpy(&lb, x.data.data(), sizeof lb);
        EXPECT_EQ(lb.timeoutMs, c.timeoutMs) << c.size;
      }
      unlocks += x.request == kCmlCtlUnlock;
    }
    EXPECT_EQ(locks, 1u);
    EXPECT_EQ(unlocks, 1u);
    json state = controller(0)["image"];
    EXPECT_EQ(state["received"], c.size);
    EXPECT_EQ(state["complete"], true);
  }
  // After a restart the image runs.
  std::string error;
  ASSERT_TRUE(hwsim::control::qzRestart(0, &error)) << error;
  char version[32];
  ASSERT_EQ(CmlBeskGetFirmwareVersion(&ctx_, ctrl(0), version), 0);
  EXPECT_STREQ(version, "FQ8X 4.12.00.001");
}

TEST_F(CmlBeskFirmware, RestartOnceAndLockHeldElsewhere) {
  ImageFields s;
  s.size = 16384;
  std::vector<uint8_t> img = image(s);
  addHook({{"qzOpcode", "0x56"}, {"fwError", "0x0234"}, {"count", 1}});
  PortSpy::instance().ioctls.clear();
  ASSERT_EQ(CmlBeskDownloadFirmware(&ctx_, ctrl(0), img.data(), s.size), 0) << cmltest::lastErrorText();
  EXPECT_EQ(pieces(), (std::vector<uint32_t>{8192, 8192, 8192})) << "the first piece again, then the rest";
  // Another failure stops it, the lock released.
  addHook({{"qzOpcode", "0x56"}, {"fwError", "0x0235"}, {"count", 1}});
  PortSpy::instance().ioctls.clear();
  EXPECT_EQ(CmlBeskDownloadFirmware(&ctx_, ctrl(0), img.data(), s.size), -1);
  CmlErrorRecord r;
  CmlGetLastError(&r);
  EXPECT_EQ(r.firmwareCode, 0x235u);
  EXPECT_EQ(pieces().size(), 1u);
  const json lock = controller(0)["lock"];
  EXPECT_TRUE(lock.is_null() || lock.value("holder", 0) == 0) << "released: " << lock;
  // The lock held by another live process: nothing is sent.
  json c = controller(0);
  c["lock"] = {{"holder", static_cast<int>(getppid())}, {"until", 4000000000u}};
  useControllers(json::array({c}));
  EXPECT_EQ(CmlBeskDownloadFirmware(&ctx_, ctrl(0), img.data(), s.size), -1);
  EXPECT_TRUE(pieces().empty());
}

TEST_F(CmlBeskFirmware, CoreOperations) {
  ImageFields s;
  std::vector<uint8_t> img = image(s);
  PortSpy::instance().ioctls.clear();
  EXPECT_EQ(CmlCoreCheckImage(&gCmlApi, ctrl(0), img.data(), 63), -1) << "shorter than a header";
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument);
  EXPECT_TRUE(PortSpy::instance().ioctls.empty());
  ASSERT_EQ(CmlCoreCheckImage(&gCmlApi, ctrl(0), img.data(), s.size), 0);
  EXPECT_NE(printed().find("arch ID is OK!"), std::string::npos);
  ASSERT_EQ(CmlCoreDownloadFirmware(&gCmlApi, ctrl(0), img.data(), s.size), 0) << cmltest::lastErrorText();
  EXPECT_EQ(controller(0)["image"]["complete"], true);
  uint8_t b = 9;
  PortSpy::instance().ioctls.clear();
  ASSERT_EQ(CmlGetReservedQuery(ctrl(0), 1, 2, &b), 0);
  EXPECT_EQ(b, 0);
  CmlAddress fan = {{kCmlAddrFan, 0, 0, 0xFF, 64, 0, 1, 1}}, slot = fan;
  slot.b[0] = kCmlAddrSlot;
  EXPECT_EQ(CmlSetFanSpeed(fan, 3), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  EXPECT_EQ(CmlSetFanSpeed(slot, 3), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadFan);
  CmlAddress psu = fan;
  psu.b[0] = kCmlAddrPowerSupply;
  EXPECT_EQ(CmlSetPowerSupplyIdentify(psu, 1), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  for (const SentIoctl &x : PortSpy::instance().ioctls) EXPECT_NE(x.request, kCmlCtlFirmware);
}

// Generation 3 checks, downloads and rescans through the older family's
// back end; the compatibility report has no older path.
TEST_F(CmlBeskFirmware, OlderGenerationPaths) {
  json a = arvo(1);
  a["drives"] = {drive(0), drive(2)};
  a["drives"][1]["present"] = false;
  useControllers(json::array({a}));
  PortSpy::instance().reset();
  const uint8_t few[3] = {1, 2, 3};
  ASSERT_EQ(CmlCoreCheckImage(&gCmlApi, ctrl(1), few, sizeof few), 0) << "any buffer";
  EXPECT_TRUE(PortSpy::instance().nothingSent());
  std::vector<uint8_t> img(128, 0x5A);
  ASSERT_EQ(CmlCoreDownloadFirmware(&gCmlApi, ctrl(1), img.data(), img.size()), 0) << cmltest::lastErrorText();
  ASSERT_FALSE(PortSpy::instance().arvo.empty());
  EXPECT_EQ(PortSpy::instance().arvo.back().packet.opcode & 0x1F, 0x56 & 0x1F);
  EXPECT_EQ(PortSpy::instance().arvo.back().data, img);
  CmlAddressList128 units, drives, dropped, unread;
  std::memset(&dropped, 0, sizeof dropped);
  dropped.count = 7;
  std::memset(&unread, 0, sizeof unread);
  unread.count = 7;
  ASSERT_EQ(CmlRescanController(ctrl(1), 0, &units, &drives, &dropped, &unread), 0) << cmltest::lastErrorText();
  EXPECT_EQ(units.count, 0u);
  EXPECT_EQ(dropped.count, 0u) << "the older family drops no unit";
  EXPECT_EQ(unread.count, 0u);
  ASSERT_EQ(drives.count, 1u);
  EXPECT_EQ(drives.entry[0].b[2], 2);
  uint8_t header[64] = {};
  CmlImageCompatReport report;
  CmlClearLastError();
  EXPECT_EQ(CmlCoreCheckImageCompat(&gCmlApi, ctrl(1), header, 64, 0, &report), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
}

// The element settings no generation supports, through their cores: the
// address type first, then "Feature not supported" on 3, 4, 6, 7, 8, 10
// and silence on 9; nothing reaches a controller.
TEST_F(CmlBeskFirmware, ElementSettingsNobodySupports) {
  useControllers(json::array({arvo(0), besk(1, 4), besk(2, 9), besk(3, 10)}));
  PortSpy::instance().reset();
  struct Op {
    const char *name;
    uint8_t type;
    uint32_t badType;
    int (*call)(CmlAddress);
  } ops[] = {
      {"fan off", kCmlAddrFan, kCmlApiBadFan, [](CmlAddress e) { return CmlSetFanSwitchOff(e); }},
      {"fan on", kCmlAddrFan, kCmlApiBadFan, [](CmlAddress e) { return CmlSetFanSwitchOn(e); }},
      {"fan identify", kCmlAddrFan, kCmlApiBadFan, [](CmlAddress e) { return CmlSetFanIdentify(e, 0x101); }},
      {"fan speed", kCmlAddrFan, kCmlApiBadFan, [](CmlAddress e) { return CmlSetFanSpeed(e, 0x105); }},
      {"psu identify", kCmlAddrPowerSupply, kCmlApiBadPowerSupply,
       [](CmlAddress e) { return CmlSetPowerSupplyIdentify(e, 1); }},
  };
  for (const Op &op : ops) {
    for (int id = 0; id < 4; ++id) {
      SCOPED_TRACE(std::string(op.name) + " on " + std::to_string(id));
      CmlAddress e = {{op.type, static_cast<uint8_t>(id), 0, 0xFF, 64, 0, 1, 1}};
      CmlClearLastError();
      EXPECT_EQ(op.call(e), -1);
      EXPECT_EQ(CmlGetLastApiError(), id == 2 ? 0u : kCmlApiNotSupported);
      e.b[0] = kCmlAddrSlot;
      CmlClearLastError();
      EXPECT_EQ(op.call(e), -1);
      EXPECT_EQ(CmlGetLastApiError(), op.badType);
    }
  }
  EXPECT_TRUE(PortSpy::instance().nothingSent());
}

}  // namespace
