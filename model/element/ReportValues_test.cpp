#include "model/element/ReportValues.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportValuesTest, FailureTextCarriesItsStatusWithoutTheFirmwaresTrailingBlank) {
  struct Case {
    const char* text;
    int status;
    const char* line;
  } const kCases[] = {
      {"invalid arguments ", 3, "invalid arguments (status 0x3)"},
      {"Add VD Failed", 0x8017, "Add VD Failed (status 0x8017)"},
      {"Show Vd failed   ", 0xFF, "Show Vd failed (status 0xFF)"},
      {"", 12, " (status 0xC)"},
      {"   ", 12, " (status 0xC)"},
      // The tool's own -1 reads as the messages write it, not as a code.
      {"Get X failed", -1, "Get X failed (status -1)"},
      {"Get X failed", 0x7FFFFFFF, "Get X failed (status 0x7FFFFFFF)"},
  };
  for (const Case& c : kCases) EXPECT_EQ(report::withStatus(c.text, c.status), c.line) << c.text;
  EXPECT_EQ(report::failedWith("Get X failed ", -1), "Get X failed ");
  EXPECT_EQ(report::failedWith("Get X failed ", 0x32), "Get X failed (status 0x32)");
}

}  // namespace
