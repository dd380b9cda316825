// The helpers every controller property branch uses: numbers read whole
// and range-checked, words checked against their choices, dates against
// the calendar, the two row forms and the result of a failed report.
#include <gtest/gtest.h>

#include "commands/controller/CtrlCommand.h"
#include "cli/services/CalendarDate.h"

namespace {

// Gives a row's cell as text: the visitor passed to accept leaves the element's string form in its
// text member, so Ctrl and ErrCd can be compared with strings just like the worded cells.
std::string text(const json::UnknownElement& e) {
  json::UnknownElement::const_toStringVisitor v;
  e.accept(v);
  return v.text;
}

// The long inputs probe the 64-bit edges. 9223372036854775807 is the largest value and is taken,
// while -9223372036854775809, one below the smallest, must be refused and not clamped. 4294967297
// is 2^32 + 1 and would come out as 1 if it passed through 32 bits. 030 is decimal 30, not octal
// 24.
TEST(CtrlCommandTest, WholeNumbersOnly) {
  struct Case {
    const char* in;
    bool ok;
    long long value;
  } cases[] = {{"30", true, 30},   {"-1", true, -1},      {"+7", false, 0}, {"030", true, 30},
               {"30x", false, 0},  {"abc", false, 0},     {"", false, 0},  {"-", false, 0},
               {" 30", false, 0},  {"4294967297", true, 4294967297LL}, {"99999999999999999999", false, 0},
               {"9223372036854775807", true, 9223372036854775807LL}, {"-9223372036854775809", false, 0}};
  for (const Case& c : cases) {
    long long v = 0;
    EXPECT_EQ(ctrlcmd::parseWhole(c.in, &v), c.ok) << c.in;
    // The output is compared for accepted texts only; this test does not fix what a refused text
    // leaves in it.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.in;
    }
  }
}

// 2000 is a leap year because it divides by 400, while 2100 divides by 100 but not by 400. Month
// 0, month 13 and day 0 check that both ends of the ranges are tested, not just the upper one.
TEST(CtrlCommandTest, DatesFollowTheCalendar) {
  EXPECT_TRUE(isCalendarDate(2024, 2, 29));
  EXPECT_TRUE(isCalendarDate(2000, 2, 29));
  EXPECT_FALSE(isCalendarDate(2100, 2, 29)) << "2100 is no leap year";
  EXPECT_FALSE(isCalendarDate(2023, 2, 29));
  EXPECT_FALSE(isCalendarDate(2024, 4, 31));
  EXPECT_FALSE(isCalendarDate(2024, 13, 1));
  EXPECT_FALSE(isCalendarDate(2024, 0, 1));
  EXPECT_FALSE(isCalendarDate(2024, 1, 0));
  EXPECT_TRUE(isCalendarDate(2024, 12, 31));
}

TEST(CtrlCommandTest, RefusalsAddTheirRowAndNothingElse) {
  CtrlCommand run;
  run.isSet = true;
  run.ctrlIndex = 2;
  // Starts outside the range asked for, so that a value written despite the refusal would show.
  long long v = -5;
  run.typed = "abc";
  EXPECT_FALSE(run.number("Rebuildrate", 0, 100, "range 0<=val<=100", &v));
  EXPECT_EQ(v, -5) << "nothing taken from a text that is no number";
  // 256 is one above the range, and its low byte is 0, which would pass if the value were narrowed
  // before the check.
  run.typed = "256";
  EXPECT_FALSE(run.number("EccBucketSize", 0, 255, "too big", &v)) << "not cut to its low byte";
  run.typed = "off";
  // The result is the position in the list, so OFF gives 0 and a caller must test for a negative
  // result, not for zero. An accepted word adds no row, which is why four inputs leave three
  // failures below.
  EXPECT_EQ(run.choice("JBOD", {"OFF", "ON"}), 0);
  run.typed = "maybe";
  EXPECT_EQ(run.choice("JBOD", {"OFF", "ON"}), -1) << "an unknown word chooses nothing";
  ASSERT_EQ(run.failures.size(), 3);
  const json::Object& first = run.failures[0];
  EXPECT_EQ(text(first["Ctrl"]), "2");
  EXPECT_EQ(text(first["Ctrl_Prop"]), "Rebuildrate");
  EXPECT_EQ(text(first["Value"]), "-");
  EXPECT_EQ(text(first["ErrMsg"]), "range 0<=val<=100");
  const json::Object& third = run.failures[2];
  EXPECT_EQ(text(third["ErrMsg"]), "Invalid value maybe, valid values are OFF|ON");
  EXPECT_TRUE(run.properties.isEmpty());
  EXPECT_TRUE(run.failed);
  EXPECT_EQ(run.result(0), -1) << "a failed report never ends with 0";
}

// Follows one run through a success, a refusal, a success and a failed request, since result
// depends on both the last status and the first failure kept from earlier rows.
TEST(CtrlCommandTest, RowFormsAndResults) {
  CtrlCommand show;
  show.addResult("Rebuildrate", 0, "30%", "getRebuildRate failed");
  EXPECT_EQ(show.result(show.status), 0);
  ASSERT_EQ(show.properties.size(), 1);
  const json::Object& row = show.properties[0];
  EXPECT_EQ(row.size(), 2);
  EXPECT_EQ(text(row["Value"]), "30%");
  show.unsupported("JBOD", "Controller does not support JBOD");
  EXPECT_EQ(show.status, 255) << "the show command's statuses are one byte";
  show.addResult("Alarm", 0, "ON", "");
  EXPECT_EQ(show.result(show.status), 255) << "the first failure when the last call succeeded";
  show.addResult("Time", 3, "", "CTRL_TIME_GET failed");
  // A last status other than 0 wins over the earlier 255: result falls back to the first failure
  // only when the last call succeeded.
  EXPECT_EQ(show.result(show.status), 3);
  CtrlCommand set;
  set.isSet = true;
  set.unsupported("JBOD", "Controller does not support JBOD");
  EXPECT_EQ(set.status, -1);
}

TEST(CtrlCommandTest, FailedRequestRowsNameTheirStatus) {
  struct Case {
    bool isSet;
    int status;
    bool ownFault;
    const char* value;
    const char* message;
    long code;
  };
  // A failed read shows no value; a write's row keeps "-"; a fault the
  // command found itself is not given a status no request answered.
  const Case kCases[] = {
      {false, 3, false, "Unread", "Bios failed (status 0x3)", 3},
      // The status whole in a show's row too: 0x8017 is no status 0x17.
      {false, 0x8017, false, "Unread", "Bios failed (status 0x8017)", 0x8017},
      {true, 3, false, "-", "Bios failed (status 0x3)", 3},
      {true, 0x8017, false, "-", "Bios failed (status 0x8017)", 0x8017},
      {false, 255, true, "-", "Bios failed", 255},
      // (a negative code is shown as 255)
      {true, -1, true, "-", "Bios failed", 255},
      {true, -1, false, "-", "Bios failed", 255},
  };
  // Each case gets a run of its own, because result reports the first failure and a shared run
  // would keep the status of case one.
  for (const Case& c : kCases) {
    CtrlCommand run;
    run.isSet = c.isSet;
    if (c.ownFault) {
      run.addOwnFailure("BIOS", c.status, "Bios failed");
    } else {
      run.addResult("BIOS", c.status, "ON", "Bios failed");
    }
    ASSERT_EQ(run.failures.size(), 1);
    const json::Object& row = run.failures[0];
    EXPECT_EQ(text(row["Value"]), c.value) << c.status;
    EXPECT_EQ(text(row["ErrMsg"]), c.message) << c.status;
    // ErrCd and the returned status differ for negative codes: -1 is written as 255 in the row,
    // while result still hands back -1.
    EXPECT_EQ(text(row["ErrCd"]), std::to_string(c.code)) << c.status;
    EXPECT_EQ(run.result(0), c.status) << "the first failure is the command's";
  }
}

}  // namespace
