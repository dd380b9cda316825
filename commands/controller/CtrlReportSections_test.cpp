// The failure bookkeeping of the two controller reports and the strip-size
// texts of the full report.
#include <gtest/gtest.h>

#include "commands/controller/CtrlReportSections.h"
#include "commands/controller/SwCtAlCp.h"

namespace {

std::string text(const json::UnknownElement& e) {
  json::UnknownElement::const_toStringVisitor v;
  e.accept(v);
  return v.text;
}

// The rows of the list as "Ctrl|Status|ErrCd|ErrMsg" lines, members in
// their order.
std::vector<std::string> rows(const json::Array& list) {
  std::vector<std::string> out;
  for (const json::UnknownElement& element : list) {
    const json::Object& row = element;
    std::string line;
    for (const json::Object::Member& m : row) line += (line.empty() ? "" : "|") + m.name + "=" + text(m.element);
    out.push_back(line);
  }
  return out;
}

TEST(CtrlReportSectionsTest, EveryFailedSectionKeepsItsRow) {
  json::Array detailed;
  ctrlreport::SectionOutcome outcome(3, detailed);
  EXPECT_FALSE(outcome.check(0, "Failed to get A"));
  EXPECT_TRUE(detailed.isEmpty());
  EXPECT_FALSE(outcome.failed());

  // The section's text with the status, whether the firmware has a text of
  // its own for it (3) or none (150).
  EXPECT_TRUE(outcome.check(150, "Failed to get C"));
  EXPECT_EQ(rows(detailed), std::vector<std::string>{"Ctrl=3|Status=Failed|ErrCd=150|ErrMsg=Failed to get C (status 0x96)"});
  // The earlier row stays.
  EXPECT_TRUE(outcome.check(3, "Failed to get D"));
  EXPECT_EQ(rows(detailed),
            (std::vector<std::string>{"Ctrl=3|Status=Failed|ErrCd=150|ErrMsg=Failed to get C (status 0x96)",
                                      "Ctrl=3|Status=Failed|ErrCd=3|ErrMsg=Failed to get D (status 0x3)"}));
  // The same status and section again adds no second row; another section
  // failing with the same status has its own.
  EXPECT_TRUE(outcome.check(3, "Failed to get D"));
  EXPECT_EQ(detailed.size(), 2);
  EXPECT_TRUE(outcome.check(3, "Failed to get D2"));
  EXPECT_EQ(rows(detailed).back(), "Ctrl=3|Status=Failed|ErrCd=3|ErrMsg=Failed to get D2 (status 0x3)");
  // A driver status above a byte is no firmware status: neither the
  // firmware text of its low byte nor its low byte (23, "consistency
  // check/BGI is in progress") is shown, but 255 and its value.
  EXPECT_TRUE(outcome.check(0x8017, "Failed to get G"));
  EXPECT_EQ(rows(detailed).back(), "Ctrl=3|Status=Failed|ErrCd=255|ErrMsg=Failed to get G (status 0x8017)");
  // A status whose low byte is 0 is a failure all the same.
  EXPECT_TRUE(outcome.check(0x100, "Failed to get B"));
  EXPECT_EQ(rows(detailed).back(), "Ctrl=3|Status=Failed|ErrCd=255|ErrMsg=Failed to get B (status 0x100)");
  // -1 is shown as 255, which has no firmware text.
  EXPECT_TRUE(outcome.check(-1, "Failed to get E"));
  EXPECT_EQ(rows(detailed).back(), "Ctrl=3|Status=Failed|ErrCd=255|ErrMsg=Failed to get E");
  EXPECT_EQ(detailed.size(), 6);
  EXPECT_TRUE(outcome.failed());
  // The first failure decides the status.
  EXPECT_EQ(outcome.shownStatus(), 150);
  EXPECT_FALSE(outcome.check(0, "Failed to get F")) << "a later success keeps the failure";
  EXPECT_EQ(outcome.shownStatus(), 150);

  // After a failure no success row is added.
  outcome.finish();
  EXPECT_EQ(detailed.size(), 6);
}

TEST(CtrlReportSectionsTest, SuccessRowWhenNothingFailed) {
  json::Array detailed;
  ctrlreport::SectionOutcome outcome(0, detailed);
  outcome.check(0, "Failed to get A");
  outcome.finish();
  EXPECT_EQ(rows(detailed), std::vector<std::string>{"Ctrl=0|Status=Success|ErrCd=0|ErrMsg=-"});
  EXPECT_EQ(outcome.shownStatus(), 0);
}

TEST(CtrlReportSectionsTest, StripSizeTexts) {
  struct Case {
    std::uint8_t code;
    const char* text;
  } cases[] = {{0, "512Bytes"}, {1, "1 KB"}, {7, "64 KB"}, {11, "1.0 MB"}, {64, "8.0 ZB"},
               // No 64-bit count of KB holds these sizes.
               {65, "NA"}, {255, "NA"}};
  for (const Case& c : cases) EXPECT_EQ(SwCtAlCp::stripSizeText(c.code), c.text) << int(c.code);
}

}  // namespace
