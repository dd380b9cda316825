/*
 * Checks the edition rules and the placeholder printing by installing small filter functions as
 * the edition in force and comparing names, visibility and captured output. The edition is
 * process-wide, so the fixture puts the build's settings back after each test; tests that install
 * nothing run against the build's own edition. Printed text is compared after passing through the
 * real output path in text mode.
 */
#include "commands/help/ToolName.h"

#include <gtest/gtest.h>

#include <string>

#include "cli/services/ReportOutput.h"
#include "cli/services/ReportWriters.h"
#include "cli/services/ServicesTestSupport.h"

namespace {

bool acceptAll(std::uint8_t) { return true; }
bool refuseOne(std::uint8_t id) { return id != 1; }           // OEM build
bool onlyTwo(std::uint8_t id) { return id == 2; }             // include list {2}
bool refuseTwo(std::uint8_t id) { return id != 2; }           // the delivered block

class ToolNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initOutput();
    setOutputMode(kOutputModeText);
  }
  // Without this, the filter of the last case in a table would stay installed and the tests that
  // expect "quendix" would depend on the order of execution.
  void TearDown() override { restoreBuildToolEdition(); }

  // The flush has to come before the capture ends, so that text still held in the output buffer is
  // part of the result.
  static std::string printed(const char* text) {
    StdoutCapture capture;
    printWithToolName(text);
    flushOutputBuffer();
    return capture.finish();
  }
};

// The rows with a switch set show that it beats the filter: F with a filter refusing 1 is still
// "QuendixF", and F wins when both switches are on.
TEST_F(ToolNameTest, NamesFollowTheEditionRulesInOrder) {
  struct Case {
    ToolEdition edition;
    const char* capitalised;
    const char* lower;
  } const cases[] = {
      {{false, false, &refuseTwo}, "Quendix", "quendix"},
      {{false, false, &refuseOne}, "Ostrind", "ostrind"},
      {{false, true, &refuseTwo}, "QuendixO", "quendixo"},
      {{true, true, &refuseOne}, "QuendixF", "quendixf"},
      {{true, false, &refuseTwo}, "QuendixF", "quendixf"},
  };
  for (const Case& c : cases) {
    setToolEdition(c.edition);
    EXPECT_STREQ(getToolName(1), c.capitalised);
    EXPECT_STREQ(getToolName(0), c.lower);
    EXPECT_STREQ(getToolName(2), c.lower) << "only 1 selects the capitalised name";
  }
}

// Entry 2 is hidden here because the filter accepts identifier 1, which rules out the OEM entries
// whatever it says about 2.
TEST_F(ToolNameTest, TheDeliveredBuildIsTheOwnBrandEdition) {
  EXPECT_STREQ(getToolName(1), "Quendix");
  EXPECT_STREQ(getToolName(0), "quendix");
  EXPECT_FALSE(isShownInEdition(2));
  EXPECT_TRUE(isShownInEdition(255));
  EXPECT_TRUE(isShownInEdition(0));
}

TEST_F(ToolNameTest, EditionValuesAgainstTheFilter) {
  struct Case {
    bool (*filter)(std::uint8_t);
    unsigned edition;
    bool shown;
  } const cases[] = {
      {&refuseTwo, 0, true},   {&refuseTwo, 2, false},  {&refuseTwo, 255, true},
      {&onlyTwo, 0, true},     {&onlyTwo, 2, true},     {&onlyTwo, 255, false},
      {&onlyTwo, 0x102, true},  // only the low 8 bits reach the filter
      {&acceptAll, 2, false},  {&acceptAll, 255, true},
      // An exclusion list that excludes id 1 accepts id 255: own-brand
      // entries show there too.
      {&refuseOne, 255, true}, {&refuseOne, 2, true},
  };
  for (const Case& c : cases) {
    setToolEdition({false, false, c.filter});
    EXPECT_EQ(isShownInEdition(c.edition), c.shown) << c.edition;
  }
}

TEST_F(ToolNameTest, PlaceholdersBecomeTheLowerCaseName) {
  EXPECT_EQ(printed("%s -v \n%s -h| -help| ? \n%s -h| -help| ? legacy\n"),
            "quendix -v \nquendix -h| -help| ? \nquendix -h| -help| ? legacy\n");
  EXPECT_EQ(printed("ends with %s"), "ends with quendix");
  EXPECT_EQ(printed("%s%s"), "quendixquendix");
  EXPECT_EQ(printed("no placeholder"), "no placeholder");
  EXPECT_EQ(printed(""), "");
  setToolEdition({false, false, &refuseOne});
  EXPECT_EQ(printed("E.g. '%s help'"), "E.g. 'ostrind help'");
}

// Conversions such as %n and %d would look for arguments that do not exist if the text ever
// reached a formatting call as its format.
TEST_F(ToolNameTest, TextIsNeverAFormat) {
  // Only "%s" means anything; other conversions are printed as typed.
  EXPECT_EQ(printed("100%d %n %x %% %s"), "100%d %n %x %% quendix");
  EXPECT_EQ(printed("trailing %"), "trailing %");
}

// A writable array is used so that a replacement made in place would show up in the comparison.
TEST_F(ToolNameTest, CallersTextIsLeftUntouched) {
  char text[] = "a %s b %s";
  printed(text);
  EXPECT_STREQ(text, "a %s b %s");
}

}  // namespace
