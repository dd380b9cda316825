// The event catalogue's rows, the class/locale filter and the texts that
// GenerateDescStr builds for each argument type.
#include "hba/ir/IrEventText.h"

#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace ir;

TEST(IrEventCatalogue, RowsAreIndexedByCodeWithTheirClassLocaleAndType) {
  for (uint32_t c = 0; c < kIrEventCodeCount; ++c) {
    ASSERT_EQ(abir3_EventDescription[c].code, c);
    ASSERT_NE(abir3_EventDescription[c].description, nullptr);
  }
  struct Row {
    uint32_t code;
    uint16_t locale;
    int8_t cls;
    uint8_t flags;
    uint32_t type;
    const char *text;
  };
  const Row rows[] = {
      {0, 0x0020, 0, 0, 16, "Firmware initialization started (PCI ID %04x/%04x/%04x/%04x)"},
      {1, 0x0020, 0, 0x01, 18, "Firmware version %s"},
      {15, 0x0020, 4, 0, 18, "Fatal firmware error: %s"},
      {52, 0x0001, -1, 0, 7, "Background Initialization progress on %s is %s"},
      {54, 0x0001, 0, 0x80, 21, "Policy change on %s to %s from %s"},
      {55, 0x0000, 0, 0, 0, "OBSOLETE"},
      {81, 0x0001, 0, 0x80, 8, "State change on %s from %s to %s"},
      {99, 0x0002, 0, 0x04, 2, "Rebuild complete on %s"},
      {100, 0x0002, 0, 0x04, 10, "Rebuild complete on %s"},
      {107, 0x0002, 2, 0, 10, "Rebuild stopped on %s due to loss of cluster ownerhsip"},
      {113, 0x0002, 0, 0, 1, "Unexpected sense: %s, CDB:%s, Sense:%s"},
      {114, 0x0002, 0, 0x80, 15, "State change on %s from %s to %s"},
      {168, 0x0004, 2, 0, 23, "Enclosure %s fan %d failed"},
      {189, 0x0006, 1, 0x02, 10, "SAS/SATA mixing not supported in enclosure; %s disabled"},
      {288, 0x0012, 0, 0x02, 34, "Redundant path restored for %s"},
      {382, 0x0020, -2, 0, 36, "Performance Metrics: collection command 0x%lx"},
      {504, 0x0020, -2, 0x80, 0, "Controller tunable parameter(s) changed"},
      {528, 0x0020, 0, 0, 18, "%s"},
      {529, 0x0001, 0, 0, 50, "%s"},
      {552, 0x0020, 0, 0, 54, "Auto configuration option is set to -  %s"},
      {560, 0x0020, 0, 0, 56, "Delete controller FRU State: FRU-ID 0x%lx"},
  };
  for (const Row &r : rows) {
    const AB_EVT_DESCRIPTION &d = abir3_EventDescription[r.code];
    SCOPED_TRACE(r.code);
    EXPECT_EQ(d.locale, r.locale);
    EXPECT_EQ(d.eventclass, r.cls);
    EXPECT_EQ(d.flags, r.flags);
    EXPECT_EQ(d.argtype, r.type);
    EXPECT_STREQ(d.description, r.text);
  }
  // Progress events are class -1, the three fatal-like rows class 4.
  for (uint32_t c : {52u, 65u, 69u, 77u, 84u, 94u, 103u, 279u, 356u, 422u, 427u, 438u})
    EXPECT_EQ(abir3_EventDescription[c].eventclass, -1) << c;
  for (uint32_t c : {15u, 32u, 34u}) EXPECT_EQ(abir3_EventDescription[c].eventclass, 4) << c;
}

TEST(IrEventCatalogue, DiagnosticTriggerAndOutOfRangeCodes) {
  const AB_EVT_DESCRIPTION *d = EventDescription(0xFFFF);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->code, 0xFFFFu);
  EXPECT_EQ(d->locale, 0x0020);
  EXPECT_EQ(d->eventclass, 2);
  EXPECT_EQ(d->argtype, 0u);
  EXPECT_STREQ(d->description, "Diagnostic trigger fired");
  EXPECT_EQ(EventDescription(560), &abir3_EventDescription[560]);
  EXPECT_EQ(abir3_EventDescription, kQdxEventCatalogue) << "the firmware's own catalogue";
  EXPECT_EQ(EventDescription(561), nullptr);
  EXPECT_EQ(EventDescription(0xFFFE), nullptr);

  VZ_EVT_DETAIL evt{};
  ASSERT_TRUE(FillEventHeader(&evt, 114));
  EXPECT_EQ(evt.code, 114u);
  EXPECT_EQ(evt.locale, 0x0002);
  EXPECT_EQ(evt.eventClass, 0);
  EXPECT_EQ(evt.argType, 15);
  EXPECT_FALSE(FillEventHeader(&evt, 600));
}

TEST(IrEventMask, ValidWordsAndFiltering) {
  struct Case {
    uint32_t word;
    bool valid;
  };
  const Case cases[] = {
      {0x0000FFFF, true},  {0xFE0000FF, true},  {0xFF000001, true}, {0x04000020, true},
      {0x05000020, false}, {0xFD000020, false}, {0x00000100, false}, {0x0000FFFE, false},
      {0x80000001, false}, {0x03000000, true},
  };
  for (const Case &c : cases) EXPECT_EQ(IsEventMaskValid(c.word), c.valid) << std::hex << c.word;

  struct Pass {
    uint32_t code;
    uint32_t word;
    bool passes;
  };
  const Pass passes[] = {
      {55, 0xFE00FFFF, false},   // locale 0 never passes
      {112, 0x00000002, true},   // warning, PD locale
      {112, 0x02000002, false},  // class 1 below minimum 2
      {112, 0x00000001, false},  // no shared locale bit
      {52, 0xFF000001, true},    // progress passes minimum -1
      {52, 0x00000001, false},   // but not minimum 0
      {382, 0xFE000020, true},
      {189, 0x00000004, true},   // two locale bits, one shared
  };
  for (const Pass &p : passes)
    EXPECT_EQ(EventPassesMask(abir3_EventDescription[p.code], p.word), p.passes) << p.code;
}

std::string Describe(uint8_t type, const char *format, std::initializer_list<EvtDescArg> args) {
  char out[kIrDescOutSize] = {};
  GenerateDescStr(out, type, format, static_cast<uint8_t>(args.size()), args.begin());
  return out;
}

TEST(IrEventText, TextsPerArgumentType) {
  uint8_t prop1[32] = {}, prop2[32] = {};
  prop1[0] = 0x05;
  prop1[23] = 0x11;
  prop1[21] = 2;
  prop2[22] = 1;
  struct Case {
    uint8_t type;
    const char *format;
    std::initializer_list<EvtDescArg> args;
    std::string text;
  };
  const Case cases[] = {
      {2, "Rebuild complete on %s", {EvtNum(0x1A)}, "Rebuild complete on LD 1a"},
      {10, "Removed: %s", {EvtNum(0x04030005)}, "Removed: PD 05(e3/s4)"},
      {10, "Removed: %s", {EvtNum(0xFFFFFFFF)}, "Removed: PD ffff(e255/s255)"},
      {7, "Initialization progress on %s is %s", {EvtNum(2), EvtNum((90u << 16) | 0xFFFF)},
       "Initialization progress on LD 02 is 100.00%(90s)"},
      {14, "Rebuild progress on %s is %s", {EvtNum(1), EvtNum(0x8000)}, "Rebuild progress on PD 01(e0/s0) is 50.00%(0s)"},
      {8, "State change on %s from %s to %s", {EvtNum(3), EvtNum(3), EvtNum(2)},
       "State change on LD 03 from OPTIMAL(3) to DEGRADED(2)"},
      {8, "State change on %s from %s to %s", {EvtNum(3), EvtNum(0), EvtNum(9)},
       "State change on LD 03 from OFFLINE(0) to UNKNOWN(9)"},
      {15, "State change on %s from %s to %s", {EvtNum(7), EvtNum(0x18), EvtNum(0x11)},
       "State change on PD 07(e0/s0) from ONLINE(18) to FAILED(11)"},
      {15, "State change on %s from %s to %s", {EvtNum(7), EvtNum(0x02), EvtNum(0x14)},
       "State change on PD 07(e0/s0) from HOT SPARE(2) to REBUILD(14)"},
      {15, "%s %s %s", {EvtNum(7), EvtNum(0x01), EvtNum(0x10)}, "PD 07(e0/s0) UNCONFIGURED_BAD(1) OFFLINE(10)"},
      {12, "Patrol Read corrected medium error on %s at %lx", {EvtNum(9), EvtNum(0x1234)},
       "Patrol Read corrected medium error on PD 09(e0/s0) at 1234"},
      // An LBA beyond 32 bits is printed in full.
      {12, "Puncturing bad block on %s at %lx", {EvtNum(9), EvtNum(0x123456789ull)},
       "Puncturing bad block on PD 09(e0/s0) at 123456789"},
      {13, "(%s at %lx on %s)", {EvtNum(1), EvtNum(2), EvtNum(0x77)}, "(PD 02(e0/s0) at 77 on LD 01)"},
      {6, "(%s at %lx, %s at %lx)", {EvtNum(1), EvtNum(2), EvtNum(0x10), EvtNum(0x20)},
       "(LD 01 at 10, PD 02(e0/s0) at 20)"},
      {26, "Bad block reassigned on %s at %lx to %lx", {EvtNum(4), EvtNum(0x100), EvtNum(0x200)},
       "Bad block reassigned on PD 04(e0/s0) at 100 to 200"},
      {21, "Policy change on %s to %s from %s", {EvtNum(5), EvtRecord(prop1, 32), EvtRecord(prop2, 32)},
       "Policy change on LD 05 to [ID=00,cp=00,ap=0,dc=1,dbgi=0] from [ID=05,cp=11,ap=2,dc=0,dbgi=0]"},
      {22, "Global Hot Spare created on %s (%s)", {EvtNum(3)}, "Global Hot Spare created on PD 03(e0/s0) (global)"},
      {23, "Enclosure %s fan %d failed", {EvtNum(0x2B), EvtNum(2)}, "Enclosure 2b fan 2 failed"},
      {23, "Enclosure %s element (SES code 0x%x) status changed", {EvtNum(0x2B), EvtNum(0x1F)},
       "Enclosure 2b element (SES code 0x1f) status changed"},
      {34, "Redundant path restored for %s", {EvtNum(6), EvtNum(1), EvtNum(0x5000C500AABBCCDDull)},
       "Redundant path restored for Path: 1 (PD: PD 06(e0/s0) SasAddr: 5000c500aabbccdd)"},
      {0, "Configuration cleared", {}, ""},
  };
  for (const Case &c : cases) EXPECT_EQ(Describe(c.type, c.format, c.args), c.text) << c.format;
}

TEST(IrEventText, CdbAndSenseBytesAreBoundedByTheirLimits) {
  uint8_t rec[88] = {};
  rec[4] = 16;
  rec[5] = 64;
  for (int i = 0; i < 16; ++i) rec[8 + i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 64; ++i) rec[24 + i] = static_cast<uint8_t>(0xA0 + i % 16);
  std::string full = Describe(1, "%s|%s|%s", {EvtNum(1), EvtRecord(rec, sizeof rec)});
  size_t a = full.find('|'), b = full.find('|', a + 1);
  ASSERT_NE(b, std::string::npos);
  EXPECT_EQ(full.substr(0, a), "PD 01(e0/s0)");
  EXPECT_EQ(full.substr(a + 1, b - a - 1).size(), 48u);
  EXPECT_EQ(full.substr(b + 1).size(), 192u);
  EXPECT_EQ(full.substr(a + 1, 9), " 00 01 02");

  rec[4] = 200;  // cut to 16 and 64
  rec[5] = 255;
  EXPECT_EQ(Describe(1, "%s|%s|%s", {EvtNum(1), EvtRecord(rec, sizeof rec)}), full);
  rec[4] = 0;
  rec[5] = 0;
  EXPECT_EQ(Describe(1, "Unexpected sense: %s, CDB:%s, Sense:%s", {EvtNum(1), EvtRecord(rec, sizeof rec)}),
            "Unexpected sense: PD 01(e0/s0), CDB:, Sense:");
  // A record shorter than the block is not read.
  EXPECT_EQ(Describe(1, "%s|%s|%s", {EvtNum(1), EvtRecord(rec, 40)}), "");
}

TEST(IrEventText, RefusedCallsLeaveTheTextAlone) {
  char out[kIrDescOutSize];
  std::strcpy(out, "untouched");
  EvtDescArg one[] = {EvtNum(1)};
  EvtDescArg two[] = {EvtNum(1), EvtNum(2)};
  GenerateDescStr(out, 10, nullptr, 1, one);  // null format
  GenerateDescStr(out, 35, "Power state change on %s from %s to %s", 1, one);  // beyond 34
  GenerateDescStr(out, 10, "Removed: %s", 2, two);  // wrong count
  GenerateDescStr(out, 12, "at %lx", 1, one);       // wrong count
  GenerateDescStr(out, 16, "%04x/%04x/%04x/%04x", 1, one);  // not formatted here
  GenerateDescStr(out, 27, "SAS wide port %d lost link on PHY %d", 2, two);
  // A format whose conversions do not take the type's texts is not used.
  GenerateDescStr(out, 2, "VD %d is not shared", 1, one);
  GenerateDescStr(out, 10, "%s %s", 1, one);
  GenerateDescStr(out, 10, "%n", 1, one);
  EXPECT_STREQ(out, "untouched");
}

// Every catalogue row of a formatted type takes its type's texts, so the
// event it describes gets a text; code 501 names a virtual drive with %d and
// is the one row that cannot.
TEST(IrEventText, EveryFormattedRowProducesItsText) {
  uint8_t rec[88] = {};
  const std::set<uint32_t> formatted = {1, 2, 6, 7, 8, 10, 12, 13, 14, 15, 21, 22, 23, 26, 34};
  for (uint32_t c = 0; c < kIrEventCodeCount; ++c) {
    const AB_EVT_DESCRIPTION &d = abir3_EventDescription[c];
    if (!formatted.count(d.argtype)) continue;
    std::string text;
    switch (d.argtype) {
      case 1: text = Describe(1, d.description, {EvtNum(1), EvtRecord(rec, 88)}); break;
      case 2: case 10: case 22: text = Describe(static_cast<uint8_t>(d.argtype), d.description, {EvtNum(1)}); break;
      case 6: text = Describe(6, d.description, {EvtNum(1), EvtNum(2), EvtNum(3), EvtNum(4)}); break;
      case 21: text = Describe(21, d.description, {EvtNum(1), EvtRecord(rec, 32), EvtRecord(rec, 32)}); break;
      case 7: case 12: case 14: case 23:
        text = Describe(static_cast<uint8_t>(d.argtype), d.description, {EvtNum(1), EvtNum(2)});
        break;
      default: text = Describe(static_cast<uint8_t>(d.argtype), d.description, {EvtNum(1), EvtNum(2), EvtNum(3)});
    }
    if (c == 501)
      EXPECT_EQ(text, "") << c;
    else
      EXPECT_FALSE(text.empty()) << c << " " << d.description;
  }
}

}  // namespace
