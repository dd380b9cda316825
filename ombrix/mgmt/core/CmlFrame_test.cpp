#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "ombrix/mgmt/core/CmlFrame.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

#include <vector>

namespace {

using cmltest::hexOf;

TEST(CmlAddressCodec, MakersCheckTheirNumbersAndFillUnusedBytes) {
  struct Case {
    const char *what;
    int (*make)(CmlAddress *);
    int rc;
    const char *bytes;   // on success
    uint32_t apiCode;    // on failure
  } cases[] = {
      {"unit without levels", [](CmlAddress *a) { return CmlMakeUnitAddress(2, 255, 5, 255, 255, a); }, 0,
       "02 02 FF 01 05 FF FF FF", 0},
      {"unit with three levels", [](CmlAddress *a) { return CmlMakeUnitAddress(2, 3, 5, 1, 2, a); }, 0,
       "02 02 FF 04 05 01 02 03", 0},
      {"a level of 64 ends the path", [](CmlAddress *a) { return CmlMakeUnitAddress(1, 7, 9, 3, 64, a); }, 0,
       "02 01 FF 02 09 03 FF FF", 0},
      {"unit 255 means none", [](CmlAddress *a) { return CmlMakeUnitAddress(0, 255, 255, 255, 255, a); }, 0,
       "02 00 FF 01 FF FF FF FF", 0},
      {"unit 64", [](CmlAddress *a) { return CmlMakeUnitAddress(0, 255, 64, 255, 255, a); }, -1, "", 9},
      {"unit on controller 16", [](CmlAddress *a) { return CmlMakeUnitAddress(16, 255, 1, 255, 255, a); }, -1, "", 9},
      {"port 255 means none", [](CmlAddress *a) { return CmlMakePortAddress(0, 255, a); }, 0,
       "03 00 FF FF FF FF FF FF", 0},
      {"port 127", [](CmlAddress *a) { return CmlMakePortAddress(3, 127, a); }, 0, "03 03 7F FF FF FF FF FF", 0},
      {"port 128", [](CmlAddress *a) { return CmlMakePortAddress(0, 128, a); }, -1, "", 11},
      {"port 254", [](CmlAddress *a) { return CmlMakePortAddress(0, 254, a); }, -1, "", 11},
      {"drive 128", [](CmlAddress *a) { return CmlMakeDriveAddress(0, 128, a); }, -1, "", 10},
      {"drive on controller 16", [](CmlAddress *a) { return CmlMakeDriveAddress(16, 1, a); }, -1, "", 10},
      {"phy 7", [](CmlAddress *a) { return CmlMakePhyAddress(1, 7, a); }, 0, "0E 01 07 FF FF FF FF FF", 0},
      {"phy 200", [](CmlAddress *a) { return CmlMakePhyAddress(1, 200, a); }, -1, "", 11},
      {"controller 16 passes", [](CmlAddress *a) { return CmlMakeControllerAddress(16, a); }, 0,
       "01 10 FF FF FF FF FF FF", 0},
      {"controller 17", [](CmlAddress *a) { return CmlMakeControllerAddress(17, a); }, -1, "", 8},
  };
  for (const Case &c : cases) {
    CmlAddress a;
    std::memset(a.b, 0xAA, sizeof a.b);
    CmlClearLastError();
    EXPECT_EQ(c.make(&a), c.rc) << c.what;
    if (c.rc == 0) {
      EXPECT_EQ(hexOf(a), c.bytes) << c.what;
      EXPECT_EQ(CmlGetLastApiError(), 0u) << c.what;
    } else {
      EXPECT_EQ(hexOf(a), "AA AA AA AA AA AA AA AA") << c.what << ": written on failure";
      EXPECT_EQ(CmlGetLastApiError(), c.apiCode) << c.what;
    }
  }
}

TEST(CmlAddressCodec, ReadersCheckTheAddressType) {
  CmlAddress unit, port, phy, encl;
  ASSERT_EQ(CmlMakeUnitAddress(3, 6, 40, 4, 5, &unit), 0);
  ASSERT_EQ(CmlMakePortAddress(2, 17, &port), 0);
  ASSERT_EQ(CmlMakePhyAddress(2, 5, &phy), 0);
  uint32_t c = 0, l3 = 0, u = 0, l1 = 0, l2 = 0, p = 0;
  ASSERT_EQ(CmlAddressGetUnit(unit, &c, &l3, &u, &l1, &l2), 0);
  EXPECT_EQ(std::vector<uint32_t>({c, l3, u, l1, l2}), std::vector<uint32_t>({3, 6, 40, 4, 5}));
  ASSERT_EQ(CmlAddressGetUnitNumber(unit, &u), 0);
  EXPECT_EQ(u, 40u);
  ASSERT_EQ(CmlAddressGetPort(port, &c, &p), 0);
  EXPECT_EQ(c * 1000 + p, 2017u);
  ASSERT_EQ(CmlAddressGetDrive(port, &c, &p), 0);
  ASSERT_EQ(CmlAddressGetPhy(phy, &c, &p), 0);
  EXPECT_EQ(p, 5u);
  CmlAddress only;
  ASSERT_EQ(CmlGetPortAddressOnly(port, &only), 0);
  EXPECT_EQ(hexOf(only), "03 02 11 FF FF FF FF FF");

  // Each reader refuses another address type with its own API error.
  struct Wrong {
    const char *what;
    int (*read)(CmlAddress);
    CmlAddress address;
    uint32_t api;
  } wrong[] = {
      {"unit from a port", [](CmlAddress a) { uint32_t x; return CmlAddressGetUnit(a, &x, &x, &x, &x, &x); }, port, 9},
      {"port from a unit", [](CmlAddress a) { uint32_t x; return CmlAddressGetPort(a, &x, &x); }, unit, 11},
      {"drive from a phy", [](CmlAddress a) { uint32_t x; return CmlAddressGetDrive(a, &x, &x); }, phy, 10},
      {"phy from a port", [](CmlAddress a) { uint32_t x; return CmlAddressGetPhy(a, &x, &x); }, port, 11},
      {"controller from a port", [](CmlAddress a) { uint32_t x; return CmlAddressGetController(a, &x); }, port, 8},
      {"port only from a phy", [](CmlAddress a) { CmlAddress x; return CmlGetPortAddressOnly(a, &x); }, phy, 11},
      {"enclosure from a unit", [](CmlAddress a) { uint32_t x; return CmlAddressGetEnclosure(a, &x, &x); }, unit, 92},
      {"fan", [](CmlAddress a) { uint32_t x; return CmlAddressGetFan(a, &x, &x, &x); }, unit, 93},
      {"power supply", [](CmlAddress a) { uint32_t x; return CmlAddressGetPowerSupply(a, &x, &x, &x); }, unit, 117},
      {"door", [](CmlAddress a) { uint32_t x; return CmlAddressGetDoor(a, &x, &x, &x); }, unit, 94},
      {"alarm", [](CmlAddress a) { uint32_t x; return CmlAddressGetAlarm(a, &x, &x, &x); }, unit, 95},
      {"slot", [](CmlAddress a) { uint32_t x; return CmlAddressGetSlot(a, &x, &x, &x); }, unit, 96},
      {"sensor", [](CmlAddress a) { uint32_t x; return CmlAddressGetTempSensor(a, &x, &x, &x); }, unit, 110},
  };
  for (const Wrong &w : wrong) {
    CmlClearLastError();
    EXPECT_EQ(w.read(w.address), -1) << w.what;
    EXPECT_EQ(CmlGetLastApiError(), w.api) << w.what;
  }

  // Enclosures and their elements keep the enclosure number + 64; 255 is none.
  ASSERT_EQ(CmlAddressToEnclosure(port, &encl), 0);
  encl.b[4] = 0xFF;
  ASSERT_EQ(CmlAddressGetEnclosure(encl, &c, &p), 0);
  EXPECT_EQ(c * 1000 + p, 255255u);
  encl.b[4] = 64 + 3;
  ASSERT_EQ(CmlAddressGetEnclosure(encl, &c, &p), 0);
  EXPECT_EQ(c * 1000 + p, 2003u);
  CmlAddress fan = encl;
  fan.b[0] = kCmlAddrFan;
  fan.b[2] = 6;
  ASSERT_EQ(CmlAddressGetFan(fan, &c, &p, &u), 0);
  EXPECT_EQ(std::vector<uint32_t>({c, p, u}), std::vector<uint32_t>({2, 3, 6}));
}

// Recording a failure: one line per source, in the order API, OS, driver,
// firmware; the older family's and the Besk family's tables and not-found
// lines.
TEST(CmlLastError, LinesOfEverySourceAndFamily) {
  struct Case {
    const char *what;
    uint32_t flags, api, os, driver, fw;
    const char *fwText, *fwErrorText;
    std::string text;
  } cases[] = {
      {"API code 8", 1, 8, 0, 0, 0, nullptr, nullptr, "(0x0B:0x0008): Invalid controller ID"},
      {"API code 4 has no text", 1, 4, 0, 0, 0, nullptr, nullptr, "(0x0B:0x0004): API message not found"},
      {"API code past the table", 1, 141, 0, 0, 0, nullptr, nullptr, "(0x0B:0x008D): API message not found"},
      {"OS errno", 2, 0, EBUSY, 0, 0, nullptr, nullptr,
       std::string("(0x09:0x0010): ") + std::strerror(EBUSY)},
      {"Besk driver status", 0x20004, 0, 0, 0x1002, 0, nullptr, nullptr, "(0x06:0x1002): Already locked"},
      {"unknown Besk driver status", 0x20004, 0, 0, 0x2000, 0, nullptr, nullptr,
       "(0x06:0x2000): Beskxxx driver message not found"},
      {"Besk firmware error with the firmware's texts", 0x20008, 0, 0, 0, 0x0104, "table 0x8402",
       "SGL trouble", "SGL trouble table 0x8402"},
      {"Besk firmware error without an error text", 0x20008, 0, 0, 0, 0x0104, "table 0x8402", "",
       "(0x03:0x0104): SGL entry has illegal length table 0x8402"},
      {"unknown Besk firmware code", 0x20008, 0, 0, 0, 0x0117, "detail", "",
       "(0x03:0x0117): Beskxxx controller message not found detail"},
      {"older family firmware", 0x10008, 0, 0, 0, 0x02C6, nullptr, nullptr,
       "(0x0E:0x02C6): Firmware command queue full"},
      {"unknown older family firmware code", 0x10008, 0, 0, 0, 0x0231, nullptr, nullptr,
       "(0x0E:0x0231): Arvo controller message not found"},
      {"older family driver status (no texts)", 0x10004, 0, 0, 7, 0, nullptr, nullptr,
       "(0x11:0x0007): Arvo driver message not found"},
  };
  for (const Case &c : cases) {
    CmlClearLastError();
    CmlSetLastError(c.flags, c.api, c.os, c.driver, c.fw, c.fwText, c.fwErrorText);
    CmlErrorRecord r;
    ASSERT_EQ(CmlGetLastError(&r), 0);
    EXPECT_EQ(r.text, c.text) << c.what;
    EXPECT_EQ(r.textLength, std::strlen(r.text)) << c.what;
    EXPECT_EQ(r.flags, c.flags) << c.what;
  }
}

TEST(CmlLastError, FirmwareTextIsKeptCutAndTheRecordHoldsTheLatestFailureOnly) {
  CmlClearLastError();
  CmlSetLastError(1, 9, 0, 0, 0, nullptr, nullptr);
  std::string longText(300, 'x');
  CmlClearLastError();
  CmlSetLastError(0x20008, 0, 0, 0, 0x010A, longText.c_str(), "");
  CmlErrorRecord r;
  CmlGetLastError(&r);
  EXPECT_EQ(r.apiCode, 0u);
  EXPECT_EQ(std::strlen(r.firmwareText), 127u);
  EXPECT_EQ(r.firmwareCode, 0x010Au);
  // Long lines stop at the end of the text field, which stays terminated.
  for (int i = 0; i < 6; ++i) CmlSetLastError(0x20008, 0, 0, 0, 0x010A, longText.c_str(), "");
  CmlGetLastError(&r);
  EXPECT_EQ(r.textLength, 1023u);
  EXPECT_EQ(r.text[1023], '\0');
  EXPECT_GT(r.textLength, 255u);
}

// An operation that goes on past a failure ends with the first one, even
// when later steps recorded failures of their own or cleared the record.
TEST(CmlLastError, FirstFailureGivesBackTheFirstRecord) {
  CmlFirstFailure none;
  CmlRecordApiError(20);
  EXPECT_FALSE(none.failed());
  EXPECT_EQ(none.result(), 0);
  EXPECT_EQ(CmlGetLastApiError(), 20u) << "a run without a failure leaves the record alone";

  CmlFirstFailure failure;
  CmlClearLastError();
  CmlSetLastError(0x20008, 0, 0, 0, 0x010C, "first", "");
  failure.note();
  CmlRecordApiError(46);
  failure.note();
  CmlClearLastError();
  EXPECT_TRUE(failure.failed());
  EXPECT_EQ(failure.result(), -1);
  CmlErrorRecord r;
  CmlGetLastError(&r);
  EXPECT_EQ(r.firmwareCode, 0x010Cu);
  EXPECT_EQ(r.apiCode, 0u);
  EXPECT_STREQ(r.firmwareText, "first");
}

// A put-back after a failure: the failure stays the last error; one that
// fails is kept with what it was for, and marks that failure left set.
TEST(CmlLastError, PutBackAfterFailureKeepsTheFailureAndNamesWhatIsLeft) {
  CmlAddress drive{};
  ASSERT_EQ(CmlMakeDriveAddress(0, 10, &drive), 0);
  CmlAddress object{};
  CmlErrorRecord r;

  CmlRecordApiError(46);
  CmlPutBackAfterFailure([] { return 0; }, &drive);
  CmlGetLastError(&r);
  EXPECT_EQ(r.apiCode, 46u);
  EXPECT_EQ(r.flags & kCmlErrLeftSet, 0u) << "a put-back that worked leaves nothing";

  CmlRecordApiError(46);
  CmlPutBackAfterFailure([] {
    CmlRecordApiError(59);
    return -1;
  }, &drive);
  CmlGetLastError(&r);
  EXPECT_EQ(r.apiCode, 46u);
  EXPECT_NE(r.flags & kCmlErrLeftSet, 0u);
  CmlGetPutBackError(&r);
  EXPECT_EQ(r.apiCode, 59u);
  CmlGetPutBackObject(&object);
  EXPECT_EQ(hexOf(object), hexOf(drive));

  // The next failed put-back that names nothing forgets that drive.
  CmlRecordApiError(46);
  CmlPutBackAfterFailure([] {
    CmlRecordApiError(70);
    return -1;
  });
  CmlGetPutBackObject(&object);
  EXPECT_EQ(hexOf(object), "FF FF FF FF FF FF FF FF");
  CmlGetPutBackError(&r);
  EXPECT_EQ(r.apiCode, 70u);
}

TEST(CmlFrame, VersionAndFeatureStubs) {
  EXPECT_STREQ(CmlGetApiVersion(), "2.08.00.017");
  EXPECT_GT(std::strlen(CmlGetLegalNotice()), 0u);
  EXPECT_EQ(CmlInitBbu(), 0);
  CmlAddress door;
  std::memset(door.b, 0xFF, sizeof door.b);
  EXPECT_EQ(CmlLockDoor(door), -1);
  EXPECT_EQ(CmlGetLastApiError(), 2u);
  EXPECT_EQ(CmlUnlockDoor(door), -1);
  CmlAddress out;
  std::memset(out.b, 0xAA, sizeof out.b);
  EXPECT_EQ(CmlGetUnitAddressOfOsDevice("/dev/sda", &out), -1);
  EXPECT_EQ(CmlGetLastApiError(), 2u);
  EXPECT_EQ(out.b[0], 0xAA);
  uint8_t a[4] = {1, 2, 3, 4}, b[4] = {};
  CmlCopyBytes(b, a, 3);
  EXPECT_EQ(b[2], 3);
  EXPECT_EQ(b[3], 0);
  CmlFillBytes(b, 7, 2);
  EXPECT_EQ(b[1], 7);
  EXPECT_EQ(b[2], 3);
}

}  // namespace
