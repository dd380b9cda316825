/*
 * Checks the shell's output helpers directly, mostly through tables of input and expected text.
 * The fixture supplies one shell on a fake platform and a recording backend. The buffers that the
 * helpers write to are first filled with 'x', so a missing terminating zero or an uncleared byte
 * shows up. The confirmation test differs: it feeds standard input, captures what is printed and
 * builds a new shell for each case.
 */
#include <climits>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "ombrix/Shell.h"
#include "ombrix/tests/FrontendTestSupport.h"

using fetest::CapturedStreams;

namespace {

class ShellOutput : public ::testing::Test {
 protected:
  fetest::FakePlatform platform;
  fetest::RecordingBackend backend;
  // Declared last because members are initialised in order of declaration and the shell is built
  // from the two above.
  Shell shell{backend, platform};
};

TEST_F(ShellOutput, PadsAndCutsColumns) {
  EXPECT_EQ(shell.padColumn(std::string("Controller"), 6), "Contr ");
  EXPECT_EQ(shell.padColumn(std::string("c0"), 6), "c0    ");
  EXPECT_EQ(shell.padColumn(std::string("abcdef"), 6), "abcdef");
  // Width 1 leaves no room for text beside the separating blank.
  EXPECT_EQ(shell.padColumn(std::string("ab"), 1), " ");
  EXPECT_EQ(shell.padColumn("Controller", 6), "Contr ");
  // The cast picks the overload for C strings; a null pointer counts as empty text and is padded
  // to the width.
  EXPECT_EQ(shell.padColumn(static_cast<const char*>(nullptr), 3), "   ");
  EXPECT_EQ(shell.padColumn(std::string("ab"), 0), "");
  // A negative width neither cuts nor pads.
  EXPECT_EQ(shell.padColumn(std::string("ab"), -1), "ab");
  // The suffixes ULL, UL and L choose the three number overloads in turn.
  EXPECT_EQ(shell.padColumn(1234567ULL, 3), "1234567");
  EXPECT_EQ(shell.padColumn(1234567UL, 3), "1234567");
  EXPECT_EQ(shell.padColumn(1234567L, 3), "1234567");
  EXPECT_EQ(shell.padColumn(-5L, 4), "-5  ");
  EXPECT_EQ(shell.padColumn(7UL, 3), "7  ");
  // Wide values are printed whole, never cut to their low bits.
  EXPECT_EQ(shell.padColumn(0x100000001UL, 1), "4294967297");
}

// A sector counts as 512 bytes, so 2048 of them are 1.00 MB and 2097152 are 1.00 GB. Sizes under
// one GB stay in MB, zero included.
TEST_F(ShellOutput, FormatsCapacities) {
  const struct {
    uint64_t sectors;
    const char* text;
  } cases[] = {
      {2097152, "1.00 GB"},    {2048, "1.00 MB"},       {0, "0.00 MB"},
      {1ULL << 31, "1.00 TB"}, {2359296, "1.13 GB"},     // 1.125 GB rounds up
      {4186112, "2.00 GB"},                              // 1.996 GB: .995 and up carries
      {2095104, "1023.00 MB"}, {1ULL << 55, "0.00 MB"},  // bytes past 64 bits are lost
  };
  for (const auto& c : cases) {
    char buffer[20];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(shell.formatCapacity(c.sectors, buffer), 0);
    EXPECT_STREQ(buffer, c.text) << c.sectors;
  }
  EXPECT_EQ(shell.formatCapacity(1, nullptr), -1);
}

TEST_F(ShellOutput, NamesUnitModesAndTypes) {
  // Exactly as large as the part that unitModeName clears.
  char mode[31];
  std::memset(mode, 'x', sizeof mode);
  EXPECT_EQ(shell.unitModeName(0xF7, mode), 0);
  EXPECT_STREQ(mode, "INITIALIZING");
  // The name takes bytes 0 to 11; all the bytes after it must have been cleared.
  for (size_t i = 12; i < sizeof mode; ++i) EXPECT_EQ(mode[i], 0);
  EXPECT_EQ(shell.unitModeName(0x12, mode), 0);
  EXPECT_STREQ(mode, "UNKNOWN MODE");
  EXPECT_EQ(shell.unitModeName(0xAF, mode), 0);
  // A shorter name over a longer one: without the clearing, the rest of "UNKNOWN MODE" would show
  // and give "MIGRATINGODE".
  EXPECT_STREQ(mode, "MIGRATING");
  EXPECT_EQ(shell.unitModeName(0, nullptr), -1);

  char type[63];
  std::memset(type, 'x', sizeof type);
  EXPECT_EQ(shell.unitTypeName(14, type), 0);
  EXPECT_STREQ(type, "RAID SUBUNIT");
  for (size_t i = 12; i < sizeof type; ++i) EXPECT_EQ(type[i], 0);
  const struct {
    unsigned code;
    const char* name;
  } types[] = {{0, "RAID 0"},       {1, "RAID 1"},  {2, "RAID 1"},        {6, "RAID 10"},
               {11, "Single Disk"}, {3, "UNKNOWN"}, {UINT_MAX, "UNKNOWN"}};
  // The rows reuse one buffer, so each call must also wipe the name before it.
  for (const auto& t : types) {
    EXPECT_EQ(shell.unitTypeName(t.code, type), 0) << t.code;
    EXPECT_STREQ(type, t.name) << t.code;
  }
  EXPECT_EQ(shell.unitTypeName(0, nullptr), -1);
}

// An aborted command did nothing the user asked for: the run fails, so a
// script that gave no answer does not take it for success.
TEST_F(ShellOutput, ConfirmsOnlyYesAndAbortsOnNo) {
  // The warning, a newline and the question. It is expected twice where the first answer was not
  // understood.
  const std::string kQuestion = "Delete it?\nDo you want to continue ? Y|N [N]: ";
  const std::string kAborted = "The command is aborted.\n";
  const struct {
    const char* name;
    std::string input;
    bool confirmed;
    std::string out;
  } cases[] = {
      {"asked again, then yes", "maybe\nYES\n", true, kQuestion + kQuestion},
      {"Y", "Y\n", true, kQuestion},
      {"empty answer", "\n", false, kQuestion + kAborted},
      {"no", "no\n", false, kQuestion + kAborted},
      {"end of the input", "", false, kQuestion + kAborted},
      // An answer longer than the buffer is asked again, never cut to "y".
      {"too long, then n", "y" + std::string(300, ' ') + "\nn\n", false, kQuestion + kQuestion + kAborted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new shell for each row, so that a failure noted in one row cannot count in the next.
    Shell asking{backend, platform};
    // Must exist before confirm is called, as it supplies the answers and collects the output.
    CapturedStreams streams(c.input);
    std::stringstream warning("Delete it?");
    EXPECT_EQ(asking.confirm(warning), c.confirmed);
    EXPECT_EQ(streams.out(), c.out);
    EXPECT_EQ(asking.hasFailed(), !c.confirmed);
  }
}

// The firmware exception needs two letters, so a lone "F" is lowered like any other word.
TEST_F(ShellOutput, LowerCasesWordsButFirmwareNames) {
  const struct {
    const char* word;
    const char* lowered;
  } cases[] = {{"FW=/Tmp/X", "fw=/Tmp/X"}, {"FwXY", "fwXY"}, {"SHOW", "show"}, {"F", "f"}, {"", ""},
               {"/C0/U1", "/c0/u1"}};
  for (const auto& c : cases) {
    std::string word = c.word;
    Shell::lowerCaseWord(word);
    EXPECT_EQ(word, c.lowered) << c.word;
  }
}

TEST_F(ShellOutput, DescribesTheOperatingSystem) {
  EXPECT_EQ(shell.osDescription(), "Linux 6.7.0");
  // Changed after the shell was built and after a first call: the release is asked for anew each
  // time, not remembered.
  platform.unameFails = true;
  EXPECT_EQ(shell.osDescription(), "Linux ");
}

TEST_F(ShellOutput, ReplacesACharacterWithBlanks) {
  std::string text = "/c0/u1";
  Shell::replaceWithBlank(text, '/');
  EXPECT_EQ(text, " c0 u1");
}

}  // namespace
