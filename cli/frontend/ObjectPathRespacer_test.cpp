#include "cli/frontend/ObjectPathRespacer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct RespaceCase {
  const char* line;
  bool helpMode;
  const char* expected;
};

void PrintTo(const RespaceCase& c, std::ostream* os) {
  *os << '"' << c.line << '"' << (c.helpMode ? " (help)" : "");
}

class Respacing : public testing::TestWithParam<RespaceCase> {};

TEST_P(Respacing, Output) {
  const RespaceCase& c = GetParam();
  std::string out = "stale";
  EXPECT_EQ(respaceObjectPaths(c.line, c.helpMode, out), 0);
  EXPECT_EQ(out, c.expected);
}

// Every word followed by one blank, as the joined line has it.
const RespaceCase kCases[] = {
    {"/c0/v1 show ", false, "/ c 0/ v 1 show "},
    {"/c0/e252/s3 show ", false, "/ c 0/ e 252/ s 3 show "},
    {"/call show ", false, "/ call show "},
    {"/c10/fall show ", false, "/ c 10/ fall show "},
    {"/c0/v12 show help ", true, "/ cx/ vx show help "},
    {"/cx show help ", true, "/ cx show help "},
    {"/c0/e12/s3 show h ", true, "/ cx/ ex/ sx show h "},
    {"\\c0 show ", false, "\\ c 0 show "},
    {"/C0/V1 SHOW ", false, "/ C 0/ V 1 SHOW "},
    {"/c0/d1/p2/f3 show ", false, "/ c 0/ d 1/ p 2/ f 3 show "},
    {"-AdpAllInfo -aALL ", false, "-AdpAllInfo -aALL "},
    {"-AdpFwFlash -f /tmp/fw.rom -a0 ", false, "-AdpFwFlash -f /tmp/fw.rom -a0 "},
    {"/c0 download file=/tmp/fw.rom ", false, "/ c 0 download file=/tmp/fw.rom "},
    // Letters and digits only change in the first word; separators get their
    // blank until the first '='.
    {"/c0 show /c1 ", false, "/ c 0 show / c1 "},
    {"/c0 set a=b /x ", false, "/ c 0 set a=b /x "},
    {"/c0=/v1 ", false, "/ c 0=/v 1 "},
    {"c0/v1 ", false, "c0/ v 1 "},
    {"h ", false, "h "},
    {"pleh ? ", false, "pleh ? "},
    {"/c0 show ", true, "/ cx show "},
    {"/c12a3 show help ", true, "/ cxax show help "},
    {"", false, ""},
    // The word after LOGFILE (and APPLOGFILE, which acts alike) is a file
    // name and keeps its separators; the rest of the line is re-spaced.
    {"-AdpAllInfo -aALL LOGFILE /tmp/a.log ", false, "-AdpAllInfo -aALL LOGFILE /tmp/a.log "},
    {"-AdpAllInfo -aALL logfile /tmp/c0/a.log NOLOG ", false,
     "-AdpAllInfo -aALL logfile /tmp/c0/a.log NOLOG "},
    {"-AdpAllInfo -aALL APPLOGFILE d/e.log ", false, "-AdpAllInfo -aALL APPLOGFILE d/e.log "},
    {"-AdpAllInfo -aALL LOGFILE LOGFILE /x ", false, "-AdpAllInfo -aALL LOGFILE LOGFILE / x "},
    {"-AdpAllInfo -aALL MYLOGFILE /x ", false, "-AdpAllInfo -aALL MYLOGFILE / x "},
    {"/c0/v1 show LOGFILE /t/v1 ", false, "/ c 0/ v 1 show LOGFILE /t/v1 "},
};

INSTANTIATE_TEST_SUITE_P(Lines, Respacing, testing::ValuesIn(kCases));

TEST(Respacing, LineOfSeparatorsDoublesWithoutLoss) {
  std::string line(199, '/');
  std::string out;
  respaceObjectPaths(line.c_str(), false, out);
  std::string expected;
  for (int i = 0; i < 199; ++i) expected += "/ ";
  EXPECT_EQ(out, expected);
}

}  // namespace
