#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/mgmt/besk/CmlBeskUnitSearch.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

struct Rec {
  uint8_t children, kind, port = 0xFF, status = 0xFF;
  uint16_t progress = 0;
  uint8_t parity = 0;
};

// A descriptor of the records, 0xFF past them.
CmlUnitDescriptor descriptor(const std::vector<Rec> &recs) {
  CmlUnitDescriptor d;
  std::memset(&d, 0xFF, sizeof d);
  for (size_t i = 0; i < recs.size(); ++i) {
    CmlUnitRecord &r = d.record[i];
    std::memset(&r, 0, sizeof r);
    r.childCount = recs[i].children;
    r.kind = recs[i].kind;
    r.port = recs[i].port;
    r.status = recs[i].status;
    r.progress = recs[i].progress;
    r.parityCount = recs[i].parity;
  }
  return d;
}

CmlAddress unitAddress(int unit, int l1 = 255, int l2 = 255) {
  CmlAddress a;
  EXPECT_EQ(CmlMakeUnitAddress(0, 255, static_cast<uint32_t>(unit), static_cast<uint32_t>(l1),
                               static_cast<uint32_t>(l2), &a),
            0);
  return a;
}

CmlAddress driveAddress(int port, int unit) {
  CmlAddress a;
  EXPECT_EQ(CmlMakeDriveAddress(0, static_cast<uint32_t>(port), &a), 0);
  a.b[4] = static_cast<uint8_t>(unit);
  return a;
}

using cmltest::hexOf;

const std::vector<Rec> kRaid10 = {{2, 0}, {2, 2}, {0, 12, 0}, {0, 12, 1}, {2, 2}, {0, 12, 2}, {0, 12, 3}};
const std::vector<Rec> kRaid6 = {{4, 7, 0xFF, 0xFF, 0, 1}, {0, 0x30, 2, 0xDF, 0x8200}, {0, 12, 0}, {0, 12, 1},
                                 {0, 12, 2}, {0, 12, 3}};

TEST(CmlBeskUnitSearch, FindsRecordsAndTheirPaths) {
  struct Case {
    const char *what;
    std::vector<Rec> recs;
    CmlAddress address;
    int rc;
    int index;            // of the record found
    std::string path;     // its unit address
  } cases[] = {
      {"drive of a single-drive unit", {{0, 13, 5}}, driveAddress(5, 3), 0, 0, "02 00 FF 01 03 FF FF FF"},
      {"the unit header", kRaid10, unitAddress(3), 0, 0, "02 00 FF 01 03 FF FF FF"},
      {"second sub-unit", kRaid10, unitAddress(3, 1), 0, 4, "02 00 FF 02 03 01 FF FF"},
      {"first drive of the second sub-unit", kRaid10, driveAddress(2, 3), 0, 5, "02 00 FF 03 03 01 00 FF"},
      {"member by its path", kRaid10, unitAddress(3, 0, 1), 0, 3, "02 00 FF 03 03 00 01 FF"},
      {"parity records are stepped over", kRaid6, driveAddress(0, 3), 0, 2, "02 00 FF 02 03 00 FF FF"},
      {"last member of RAID 6", kRaid6, unitAddress(3, 3), 0, 5, "02 00 FF 02 03 03 FF FF"},
      {"a drive not in the unit", kRaid10, driveAddress(9, 3), -1, -1, ""},
      {"a path beyond the members", kRaid10, unitAddress(3, 2), -1, -1, ""},
      {"a child count past the last record", {{5, 5}, {0, 12, 0}, {0, 12, 1}}, driveAddress(4, 3), -1, -2, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    CmlUnitDescriptor d = descriptor(c.recs);
    const CmlUnitRecord sentinel{};
    const CmlUnitRecord *found = &sentinel;
    CmlAddress path;
    std::memset(path.b, 0xAA, sizeof path.b);
    EXPECT_EQ(CmlBeskFindRecordPath(nullptr, c.address, &d, &found, &path), c.rc);
    if (c.rc == 0) {
      EXPECT_EQ(found - d.record, c.index);
      EXPECT_EQ(hexOf(path), c.path);
    } else if (c.index == -2) {
      EXPECT_EQ(found, nullptr) << "the walk met the end of the records";
    } else {
      EXPECT_EQ(found, &sentinel) << "every subtree walked, the pointer untouched";
    }
  }
}

TEST(CmlBeskUnitSearch, StaysWithinTheDescriptor) {
  // Every record a parent of one more: the walk must stop at the end.
  std::vector<Rec> chain(kCmlUnitRecords, Rec{1, 0});
  CmlUnitDescriptor d = descriptor(chain);
  const CmlUnitRecord *found = nullptr;
  EXPECT_EQ(CmlBeskFindUnitRecord(nullptr, driveAddress(1, 0), &d, &found), -1);
  // Records side by side up to the last one, without an end mark.
  std::vector<Rec> flat(kCmlUnitRecords, Rec{0, 12, 7});
  flat[0] = Rec{200, 0};
  flat[194].port = 9;
  d = descriptor(flat);
  EXPECT_EQ(CmlBeskFindUnitRecord(nullptr, driveAddress(8, 0), &d, &found), -1);
  const CmlUnitRecord *next = nullptr;
  ASSERT_EQ(CmlBeskFindUnitRecordPair(nullptr, driveAddress(9, 0), &d, &found, &next), 0);
  EXPECT_EQ(found - d.record, 194);
  EXPECT_EQ(next, nullptr);
  // Only unit and drive addresses can be searched for.
  CmlAddress parity = unitAddress(0);
  parity.b[0] = kCmlAddrParity;
  CmlClearLastError();
  EXPECT_EQ(CmlBeskFindUnitRecord(nullptr, parity, &d, &found), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiUnitIdFailed);
}

TEST(CmlBeskUnitSearch, HeaderBlockLookups) {
  CmlUnitDescriptor d = descriptor(kRaid6);
  const CmlUnitRecord *r = nullptr;
  CmlAddress p = unitAddress(3);
  ASSERT_EQ(CmlBeskMakeParityAddress(nullptr, p, 1, &p), 0);
  EXPECT_EQ(hexOf(p), "0B 00 01 01 03 FF FF FF");
  ASSERT_EQ(CmlBeskGetHeaderRecord(nullptr, p, &d.record[0], &r), 0);
  EXPECT_EQ(r, &d.record[1]);
  p.b[2] = 2;
  EXPECT_EQ(CmlBeskGetHeaderRecord(nullptr, p, &d.record[0], &r), -1);
  EXPECT_EQ(r, nullptr);
  ASSERT_EQ(CmlBeskGetIndexedRecord(nullptr, p, 4, &d.record[0], &r), 0);
  EXPECT_EQ(r, &d.record[2]);

  // Member 2 of the RAID 6 unit is rebuilding: 0x8200 is running, 50 %.
  struct Case {
    int member;
    uint8_t status;
    int runningRc;
    uint8_t running;
    int percentRc;
    uint32_t percent;
    uint32_t api;
  } cases[] = {{2, 0xEF, 0, 1, 0, 50, 0}, {1, 0xFF, -1, 0, -1, 0, kCmlApiNotRebuilding}};
  for (const Case &c : cases) {
    CmlAddress m = unitAddress(3, c.member);
    uint8_t status = 0, running = 9;
    uint32_t percent = 999;
    EXPECT_EQ(CmlBeskGetRaid6MemberStatus(nullptr, m, &status, &d.record[0]), 0);
    EXPECT_EQ(status, c.status);
    CmlClearLastError();
    EXPECT_EQ(CmlBeskGetRecordTaskRunning(nullptr, m, &running, &d.record[0]), c.runningRc);
    if (c.runningRc == 0) {
      EXPECT_EQ(running, c.running);
    } else {
      EXPECT_EQ(CmlGetLastApiError(), kCmlApiPercentFailed);
    }
    CmlClearLastError();
    EXPECT_EQ(CmlBeskGetRecordRebuildPercent(nullptr, m, &percent, &d.record[0]), c.percentRc);
    if (c.percentRc == 0) {
      EXPECT_EQ(percent, c.percent);
    } else {
      EXPECT_EQ(CmlGetLastApiError(), c.api);
    }
  }
  d.record[1].progress = 0x0401;
  uint32_t percent = 0;
  CmlClearLastError();
  EXPECT_EQ(CmlBeskGetRecordRebuildPercent(nullptr, unitAddress(3, 2), &percent, &d.record[0]), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiPercentFailed);
}

}  // namespace
