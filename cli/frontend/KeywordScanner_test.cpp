/*
 * Checks the keyword scanner from two sides at once: the code and text that next() hands to a
 * grammar, and the token list that grows beside it. Two tables of sample lines, one per scan mode,
 * feed a shared parameterized test, which scans a row with a fresh scanner and compares both sides
 * as printed text. The separate tests further down cover what a row can't express: values held as
 * integers, pointer lifetime, the state between calls, independence of scans, standard output,
 * ownership, and empty or null lines. Rows spell token codes as plain numbers, so renumbering a
 * code used there breaks them.
 */
#include "cli/frontend/KeywordScanner.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/frontend/TokenCodes.h"

namespace {

using Pairs = std::vector<std::pair<int, std::string>>;

// Both columns hold copies as std::string, because the scanner that owns the texts and tokens is
// gone by the time a test compares them.
struct Scan {
  Pairs returned;  // code and text handed to the grammar
  Pairs tokens;    // code and value text of the token list
};

// Runs one line through its own scanner to the end and copies out both results. The scanner is
// local, so its texts and its tokens end with this call; a pointer kept in Scan would dangle.
Scan scanLine(const std::string& line, ScanMode mode) {
  KeywordScanner scanner(line.c_str(), mode);
  // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and so doesn't
  // compile in a function that returns Scan. The loop below still copes with a scanner that isn't
  // ready: next() gives code 0 at once and both columns stay empty.
  EXPECT_TRUE(scanner.isReady());
  Scan s;
  // The bound turns a scanner that stops advancing into a failed comparison instead of a hang. The
  // rows here expect at most nine tokens, so 200 leaves ample room; a longer sample line has to
  // stay below it.
  for (int guard = 0; guard < 200; ++guard) {
    ScannedToken t = scanner.next();
    if (t.code == 0) break;
    s.returned.emplace_back(t.code, t.text);
  }
  // Read only after the loop, since tokens are appended as next() works through the line. The
  // value text can differ from the returned text: a number is stored as an integer, so "01" on the
  // command line comes back from toString() as "1".
  for (const Token* token : scanner.tokens()) {
    s.tokens.emplace_back(token->getCode(), token->getValue()->toString());
  }
  return s;
}

// Flattens a column into one string, so that a failed comparison shows codes, names and texts side
// by side. The pair {352, "0"} becomes 352, its name in parentheses, then :'0'. The quotes make an
// empty or blank text visible, as in the row where a dash is dropped and the token's text is
// empty.
std::string show(const Pairs& pairs) {
  std::string out;
  for (const auto& [code, text] : pairs) {
    // tokenName() can give null for a code it has no name for; adding a null pointer to a
    // std::string is undefined, hence the "?" in its place.
    const char* name = tokenName(code);
    out += std::to_string(code) + "(" + (name ? name : "?") + "):'" + text + "' ";
  }
  return out;
}

// One table row. The two expected columns are separate because the scanner treats them
// differently: a word returned as unknown (532) either leaves no token or, for special characters
// in the object syntax, is listed under 808.
struct ScanCase {
  const char* what;
  ScanMode mode;
  const char* line;
  // Text as the grammar sees it, with the typed case and the leading dash kept. A bracketed list
  // keeps its opening bracket but loses the closing one: "[1,2] " is returned as "[1,2".
  Pairs returned;
  // In the older syntax a keyword loses its dash here, so "-a0" is returned as "-a" and "0" but
  // listed as "a" and "0". A word read in the free-word state keeps the dash in both columns, as
  // "-page" after "-Name" does. Lists lose both brackets: "[1,2" becomes "1,2".
  Pairs tokens;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScanCase. Without it, the parameter would be printed as raw bytes and a failing row would be
// hard to recognize.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.what; }

// Empty on purpose: TEST_P needs a fixture class that carries the parameter type, and the rows
// need no shared setup.
class ScanTable : public testing::TestWithParam<ScanCase> {};

// Scans the row once and checks both columns with EXPECT, so a wrong return value doesn't hide a
// wrong token list. The sample line is added to the failure message because whether blanks
// separate two words often decides the result.
TEST_P(ScanTable, ReturnsCodesAndFillsTokenList) {
  const ScanCase& c = GetParam();
  Scan s = scanLine(c.line, c.mode);
  EXPECT_EQ(show(s.returned), show(c.returned)) << c.line;
  EXPECT_EQ(show(s.tokens), show(c.tokens)) << c.line;
}

// Short names for the modes, so that a row stays readable as a table line.
constexpr ScanMode L = ScanMode::Legacy;
constexpr ScanMode O = ScanMode::Object;

// Lines as the joined command line has them: every word followed by a blank.
const ScanCase kLegacyScans[] = {
    {"command word and all adapters", L, "-AdpAllInfo -aALL ",
     {{2, "-AdpAllInfo"}, {351, "-aALL"}},
     {{2, "AdpAllInfo"}, {351, "aALL"}}},
    {"adapter letter then number", L, "-AdpAllInfo -a0 ",
     {{2, "-AdpAllInfo"}, {350, "-a"}, {352, "0"}},
     {{2, "AdpAllInfo"}, {350, "a"}, {352, "0"}}},
    {"case does not matter", L, "-ADPALLINFO -AALL ",
     {{2, "-ADPALLINFO"}, {351, "-AALL"}},
     {{2, "ADPALLINFO"}, {351, "AALL"}}},
    {"command word without dash", L, "adpallinfo aall ",
     {{2, "adpallinfo"}, {351, "aall"}},
     {{2, "adpallinfo"}, {351, "aall"}}},
    {"commas and slashes give no tokens", L, "-AdpAllInfo -a0,1/2 ",
     {{2, "-AdpAllInfo"}, {350, "-a"}, {352, "0"}, {352, "1"}, {352, "2"}},
     {{2, "AdpAllInfo"}, {350, "a"}, {352, "0"}, {352, "1"}, {352, "2"}}},
    {"special characters are skipped", L, "-AdpAllInfo %#! -aALL ",
     {{2, "-AdpAllInfo"}, {351, "-aALL"}},
     {{2, "AdpAllInfo"}, {351, "aALL"}}},
    {"unknown first word leaves the first-word state", L, "-Foo -AdpCount ",
     {{532, "-Foo"}, {3, "-AdpCount"}},
     {{3, "AdpCount"}}},
    {"command word not found after the first word", L, "-AdpCount -AdpAllInfo ",
     {{3, "-AdpCount"}, {532, "-AdpAllInfo"}},
     {{3, "AdpCount"}}},
    {"V only as first word", L, "V V ", {{1, "V"}, {532, "V"}}, {{1, "V"}}},
    {"PAGE yields PAGEBRK", L, "-AdpCount -page 20 ",
     {{3, "-AdpCount"}, {342, "-page"}, {352, "20"}},
     {{3, "AdpCount"}, {342, "page"}, {352, "20"}}},
    {"letters then digits are two words", L, "-PdInfo -PhysDrv PD0 ",
     {{33, "-PdInfo"}, {265, "-PhysDrv"}, {448, "PD"}, {352, "0"}},
     {{33, "PdInfo"}, {265, "PhysDrv"}, {448, "PD"}, {352, "0"}}},
    {"the older syntax reads digits glued to letters as a number and a word", L, "-AdpCount 0x1 ",
     {{3, "-AdpCount"}, {352, "0"}, {532, "x"}, {352, "1"}},
     {{3, "AdpCount"}, {352, "0"}, {352, "1"}}},
    {"largest accepted number", L, "-AdpCount 2147483646 ",
     {{3, "-AdpCount"}, {352, "2147483646"}},
     {{3, "AdpCount"}, {352, "2147483646"}}},
    {"numbers of 32 bits and more are unknown", L, "-AdpCount 2147483647 99999999999 7 ",
     {{3, "-AdpCount"}, {532, "2147483647"}, {532, "99999999999"}, {352, "7"}},
     {{3, "AdpCount"}, {352, "7"}}},
    {"drive list", L, "-PdInfo -PhysDrv [252:1, 252:2] ",
     {{33, "-PdInfo"}, {265, "-PhysDrv"}, {353, "[252:1, 252:2"}},
     {{33, "PdInfo"}, {265, "PhysDrv"}, {353, "252:1, 252:2"}}},
    {"drive list with blanks inside and open enclosures", L, "-PdInfo [ ?:3 , :4 ] ",
     {{33, "-PdInfo"}, {353, "[?:3 , :4"}},
     {{33, "PdInfo"}, {353, "?:3 , :4"}}},
    {"number list", L, "-PdInfo [1,2] ",
     {{33, "-PdInfo"}, {411, "[1,2"}},
     {{33, "PdInfo"}, {411, "1,2"}}},
    // No list: scanned piece by piece, and the brackets glued to its
    // numbers refuse them.
    {"mixed list is scanned piece by piece", L, "-PdInfo [1,2:3] ",
     {{33, "-PdInfo"}, {532, "1"}, {352, "2"}, {478, ":"}, {352, "3"}, {532, "]"}},
     {{33, "PdInfo"}, {352, "2"}, {478, ":"}, {352, "3"}}},
    // A special run glued to a number, before or after it, is an unknown
    // word: "-L+1" is not VD 1, "30%" not 30. Apart from numbers it is
    // still skipped. (Here the run is glued to the option word before it
    // too, and is refused itself.)
    {"special characters glued before a number", L, "-CfgLdDel -L+1 -Force -a#1 ",
     {{53, "-CfgLdDel"}, {331, "-L"}, {532, "+"}, {532, "1"}, {388, "-Force"}, {350, "-a"}, {532, "#"}, {532, "1"}},
     {{53, "CfgLdDel"}, {331, "L"}, {388, "Force"}, {350, "a"}}},
    {"special characters glued after a number", L, "-CfgLdDel -L1% -a0~ ",
     {{53, "-CfgLdDel"}, {331, "-L"}, {352, "1"}, {532, "%"}, {350, "-a"}, {352, "0"}, {532, "~"}},
     {{53, "CfgLdDel"}, {331, "L"}, {352, "1"}, {350, "a"}, {352, "0"}}},
    // The same for a word: "-aALL%" is not every adapter, "%-a1" not -a1.
    {"special characters glued after a word", L, "-AdpAllInfo -aALL% ",
     {{2, "-AdpAllInfo"}, {351, "-aALL"}, {532, "%"}},
     {{2, "AdpAllInfo"}, {351, "aALL"}}},
    {"special characters glued before a word", L, "-AdpAllInfo %-a1 ",
     {{2, "-AdpAllInfo"}, {532, "-a"}, {352, "1"}},
     {{2, "AdpAllInfo"}, {352, "1"}}},
    {"special characters apart from words are skipped", L, "-AdpAllInfo % -aALL ~ ",
     {{2, "-AdpAllInfo"}, {351, "-aALL"}},
     {{2, "AdpAllInfo"}, {351, "aALL"}}},
    {"special characters glued to a list's brackets", L, "-PdInfo -PhysDrv[252:1]% _[1,2] [3]~ ",
     {{33, "-PdInfo"}, {265, "-PhysDrv"}, {353, "[252:1"}, {532, "%"}, {532, "[1,2]"}, {411, "[3"},
      {532, "~"}},
     {{33, "PdInfo"}, {265, "PhysDrv"}, {353, "252:1"}, {411, "3"}}},
    {"glued to a range or a decimal", L, "-AdpSetProp RebuildRate ~1-3 1.5; ",
     {{8, "-AdpSetProp"}, {479, "RebuildRate"}, {532, "1-3"}, {354, "1.5"}, {532, ";"}},
     {{8, "AdpSetProp"}, {479, "RebuildRate"}, {354, "1.5"}}},
    {"special characters apart from numbers are skipped", L, "-AdpSetProp RebuildRate + 45 % -a1 ",
     {{8, "-AdpSetProp"}, {479, "RebuildRate"}, {352, "45"}, {350, "-a"}, {352, "1"}},
     {{8, "AdpSetProp"}, {479, "RebuildRate"}, {352, "45"}, {350, "a"}, {352, "1"}}},
    {"ranges, negative number", L, "-AdpCount 1-3 1-22-3 1-2-3 ",
     {{3, "-AdpCount"}, {644, "1-3"}, {644, "1-22-3"}, {644, "1-2"}, {808, "-3"}},
     {{3, "AdpCount"}, {644, "1-3"}, {644, "1-22-3"}, {644, "1-2"}, {808, "-3"}}},
    {"negative number with blank", L, "-AdpCount - 5 ",
     {{3, "-AdpCount"}, {808, "- 5"}},
     {{3, "AdpCount"}, {808, "- 5"}}},
    {"decimals keep at most three digits", L, "-AdpCount 1.2345 .5 ",
     {{3, "-AdpCount"}, {354, "1.234"}, {352, "5"}, {354, ".5"}},
     {{3, "AdpCount"}, {354, "1.234"}, {352, "5"}, {354, ".5"}}},
    {"quoted text keeps its blanks", L, "-AdpCount \"a b  c\" ",
     {{3, "-AdpCount"}, {341, "a b  c"}},
     {{3, "AdpCount"}, {341, "a b  c"}}},
    {"empty quotes are special characters", L, "-AdpCount \"\" -aALL ",
     {{3, "-AdpCount"}, {351, "-aALL"}},
     {{3, "AdpCount"}, {351, "aALL"}}},
    {"question mark, colon and equal sign", L, "-AdpCount ? : = ",
     {{3, "-AdpCount"}, {167, "?"}, {478, ":"}, {499, "="}},
     {{3, "AdpCount"}, {167, "?"}, {478, ":"}, {499, "="}}},
    {"a lone dash and a blank run", L, "-AdpCount 1- ",
     {{3, "-AdpCount"}, {352, "1"}},
     {{3, "AdpCount"}, {352, "1"}}},
    {"newline starts a new command", L, "-AdpAllInfo -aALL\n-AdpCount ",
     {{2, "-AdpAllInfo"}, {351, "-aALL"}, {3, "-AdpCount"}},
     {{2, "AdpAllInfo"}, {351, "aALL"}, {3, "AdpCount"}}},
    // A command taking free words: the keyword after it switches straight to
    // a free word; that word is text even when spelled like a keyword,
    // unless it is one of the global words.
    {"value word after NAME", L, "-LDSetProp -Name -aALL -L0 -a0 ",
     {{30, "-LDSetProp"}, {366, "-Name"}, {341, "-aALL"}, {331, "-L"}, {352, "0"},
      {350, "-a"}, {352, "0"}},
     {{30, "LDSetProp"}, {366, "Name"}, {341, "-aALL"}, {331, "L"}, {352, "0"}, {350, "a"},
      {352, "0"}}},
    {"global word after NAME", L, "-LDSetProp -Name -page ",
     {{30, "-LDSetProp"}, {366, "-Name"}, {342, "-page"}},
     {{30, "LDSetProp"}, {366, "Name"}, {342, "-page"}}},
    {"SILENT after NAME", L, "-LDSetProp -Name -silent ",
     {{30, "-LDSetProp"}, {366, "-Name"}, {343, "-silent"}},
     {{30, "LDSetProp"}, {366, "Name"}, {343, "-silent"}}},
    {"NOLOG after NAME", L, "-LDSetProp -Name NOLOG ",
     {{30, "-LDSetProp"}, {366, "-Name"}, {347, "NOLOG"}},
     {{30, "LDSetProp"}, {366, "Name"}, {347, "NOLOG"}}},
    {"a word that is no global word after NAME", L, "-LDSetProp -Name -NewFile ",
     {{30, "-LDSetProp"}, {366, "-Name"}, {341, "-NewFile"}},
     {{30, "LDSetProp"}, {366, "Name"}, {341, "-NewFile"}}},
    {"free word keeps digits and signs", L, "-LDSetProp -Name 0x1F=ab -a0 ",
     {{30, "-LDSetProp"}, {366, "-Name"}, {341, "0x1F=ab"}, {350, "-a"}, {352, "0"}},
     {{30, "LDSetProp"}, {366, "Name"}, {341, "0x1F=ab"}, {350, "a"}, {352, "0"}}},
    {"equal sign alone before a free word", L, "-LDSetProp -Name = -silent ",
     {{30, "-LDSetProp"}, {366, "-Name"}, {499, "="}, {341, "-silent"}},
     {{30, "LDSetProp"}, {366, "Name"}, {499, "="}, {341, "-silent"}}},
    {"help word after a value keyword", L, "-LDSetProp -Name ? ",
     {{30, "-LDSetProp"}, {366, "-Name"}, {167, "?"}},
     {{30, "LDSetProp"}, {366, "Name"}, {167, "?"}}},
    {"file keyword in the older syntax", L, "-AdpFwFlash -f fw.rom -a0 ",
     {{56, "-AdpFwFlash"}, {277, "-f"}, {341, "fw.rom"}, {350, "-a"}, {352, "0"}},
     {{56, "AdpFwFlash"}, {277, "f"}, {341, "fw.rom"}, {350, "a"}, {352, "0"}}},
    {"keyword with value after it in older mode", L, "-AdpSetProp -SecurityKey 12ab -a0 ",
     {{8, "-AdpSetProp"}, {398, "-SecurityKey"}, {341, "12ab"}, {350, "-a"}, {352, "0"}},
     {{8, "AdpSetProp"}, {398, "SecurityKey"}, {341, "12ab"}, {350, "a"}, {352, "0"}}},
    {"SAS address command takes a free word", L, "-AdpSetSasA 5000abc -a0 ",
     {{14, "-AdpSetSasA"}, {341, "5000abc"}, {350, "-a"}, {352, "0"}},
     {{14, "AdpSetSasA"}, {341, "5000abc"}, {350, "a"}, {352, "0"}}},
    {"help on the older syntax", L, "H LEGACY -AdpAllInfo ",
     {{158, "H"}, {194, "LEGACY"}, {341, "-AdpAllInfo"}},
     {{158, "H"}, {194, "LEGACY"}, {341, "-AdpAllInfo"}}},
    {"a help word after LEGACY is the page's name", L, "-h legacy Help ",
     {{158, "-h"}, {194, "legacy"}, {341, "Help"}},
     {{158, "h"}, {194, "legacy"}, {341, "Help"}}},
    {"the short help words after LEGACY", L, "? LEGACY -h ",
     {{167, "?"}, {194, "LEGACY"}, {341, "-h"}},
     {{167, "?"}, {194, "LEGACY"}, {341, "-h"}}},
    {"question mark after LEGACY", L, "-help legacy ? ",
     {{137, "-help"}, {194, "legacy"}, {341, "?"}},
     {{137, "help"}, {194, "legacy"}, {341, "?"}}},
    {"a global word after LEGACY keeps its meaning", L, "-h legacy -page ",
     {{158, "-h"}, {194, "legacy"}, {342, "-page"}},
     {{158, "h"}, {194, "legacy"}, {342, "-page"}}},
    {"application log file keeps the free-word state", L, "-LDSetProp -Name -AppLogFile x.log ",
     {{30, "-LDSetProp"}, {366, "-Name"}, {346, "-AppLogFile"}, {341, "x.log"}},
     {{30, "LDSetProp"}, {366, "Name"}, {346, "-AppLogFile"}, {341, "x.log"}}},
};

// The same kinds of input give different results here than in the older syntax. Separators are
// tokens: "/ c 0/ v 1 " yields 809 for each slash and "1,2" yields 553 for the comma, while
// "-a0,1/2" in the other table yields just the numbers. A leading dash is part of the word, so
// "-AdpAllInfo" is unknown. Position matters too: "v" is 123 as first word and 655 after "show".
const ScanCase kObjectScans[] = {
    {"re-spaced controller path", O, "/ c 0/ v 1 show ",
     {{809, "/"}, {538, "c"}, {352, "0"}, {809, "/"}, {655, "v"}, {352, "1"}, {134, "show"}},
     {{809, "/"}, {538, "c"}, {352, "0"}, {809, "/"}, {655, "v"}, {352, "1"}, {134, "show"}}},
    {"backslash is a separator too", O, "\\ c 0 show ",
     {{809, "\\"}, {538, "c"}, {352, "0"}, {134, "show"}},
     {{809, "\\"}, {538, "c"}, {352, "0"}, {134, "show"}}},
    {"V as first word is the version", O, "v ", {{123, "v"}}, {{123, "v"}}},
    {"V after a first word is a virtual drive", O, "show v ",
     {{134, "show"}, {655, "v"}},
     {{134, "show"}, {655, "v"}}},
    {"older command words only as first word", O, "PHYERRORCOUNTERS XD ",
     {{74, "PHYERRORCOUNTERS"}, {886, "XD"}},
     {{74, "PHYERRORCOUNTERS"}, {886, "XD"}}},
    {"later words", O, "/ c 0 show phyerrorcounters xd ",
     {{809, "/"}, {538, "c"}, {352, "0"}, {134, "show"}, {805, "phyerrorcounters"},
      {886, "xd"}},
     {{809, "/"}, {538, "c"}, {352, "0"}, {134, "show"}, {805, "phyerrorcounters"},
      {886, "xd"}}},
    {"XD as first word", O, "XD ", {{141, "XD"}}, {{141, "XD"}}},
    {"dash is kept in the object syntax", O, "-AdpAllInfo ", {{532, "-AdpAllInfo"}}, {}},
    {"older option word found by the object table", O, "show maximumwithoutcaching ",
     {{134, "show"}, {419, "maximumwithoutcaching"}},
     {{134, "show"}, {419, "maximumwithoutcaching"}}},
    {"case does not matter", O, "HeLp LIMITMAXRATESATA ",
     {{137, "HeLp"}, {481, "LIMITMAXRATESATA"}},
     {{137, "HeLp"}, {481, "LIMITMAXRATESATA"}}},
    {"value after equal sign", O, "/ c 0 set name=abc ",
     {{809, "/"}, {538, "c"}, {352, "0"}, {150, "set"}, {366, "name"}, {499, "="},
      {341, "abc"}},
     {{809, "/"}, {538, "c"}, {352, "0"}, {150, "set"}, {366, "name"}, {499, "="},
      {341, "abc"}}},
    {"free word takes any characters", O, "/ c 0 download file=/tmp/fw.rom ",
     {{809, "/"}, {538, "c"}, {352, "0"}, {156, "download"}, {677, "file"}, {499, "="},
      {341, "/tmp/fw.rom"}},
     {{809, "/"}, {538, "c"}, {352, "0"}, {156, "download"}, {677, "file"}, {499, "="},
      {341, "/tmp/fw.rom"}}},
    {"a sign without a value keyword stays a sign", O, "show all=abc ",
     {{134, "show"}, {298, "all"}, {499, "="}, {532, "abc"}},
     {{134, "show"}, {298, "all"}, {499, "="}}},
    {"SAS address takes its value only after a sign", O, "set sasaddress abc sasaddress=5000a ",
     {{150, "set"}, {578, "sasaddress"}, {532, "abc"}, {578, "sasaddress"}, {499, "="},
      {341, "5000a"}},
     {{150, "set"}, {578, "sasaddress"}, {578, "sasaddress"}, {499, "="}, {341, "5000a"}}},
    {"start time is scanned as numbers and separators", O, "set starttime=2024/01/02 10 ",
     {{150, "set"}, {475, "starttime"}, {499, "="}, {352, "2024"}, {809, "/"}, {352, "01"},
      {809, "/"}, {352, "02"}, {352, "10"}},
     {{150, "set"}, {475, "starttime"}, {499, "="}, {352, "2024"}, {809, "/"}, {352, "1"},
      {809, "/"}, {352, "2"}, {352, "10"}}},  // number tokens hold integers
    {"colon takes a value too", O, "set passphrase:Ab1! ",
     {{150, "set"}, {397, "passphrase"}, {478, ":"}, {341, "Ab1!"}},
     {{150, "set"}, {397, "passphrase"}, {478, ":"}, {341, "Ab1!"}}},
    {"SRC takes a value unless MIRROR came first", O, "add src=d1 mirror src=zz9 ",
     {{135, "add"}, {835, "src"}, {499, "="}, {341, "d1"}, {535, "mirror"}, {835, "src"},
      {499, "="}, {532, "zz"}, {352, "9"}},
     {{135, "add"}, {835, "src"}, {499, "="}, {341, "d1"}, {535, "mirror"}, {835, "src"},
      {499, "="}, {352, "9"}}},
    {"row with next context 2 makes a free word", O, "show pagetype 0x1F ",
     {{134, "show"}, {340, "pagetype"}, {341, "0x1F"}},
     {{134, "show"}, {340, "pagetype"}, {341, "0x1F"}}},
    {"commas and question mark", O, "show 1,2 ? ",
     {{134, "show"}, {352, "1"}, {553, ","}, {352, "2"}, {167, "?"}},
     {{134, "show"}, {352, "1"}, {553, ","}, {352, "2"}, {167, "?"}}},
    {"special characters are unknown words", O, "show * \"\" ",
     {{134, "show"}, {532, "*"}, {532, "\"\""}},
     {{134, "show"}, {808, "*"}, {808, "\"\""}}},
    {"special characters glued to numbers are unknown words alone", O, "show +1 30% ",
     {{134, "show"}, {532, "+"}, {352, "1"}, {352, "30"}, {532, "%"}},
     {{134, "show"}, {808, "+"}, {352, "1"}, {352, "30"}, {808, "%"}}},
    // Digits with letters glued to them are one word, no number: "0xFF" is
    // not 0 before a word (a list would take it for a repeat of 0); a
    // size's unit is a keyword where it stands, and stays a word of its own.
    {"digits with letters glued to them are no number", O, "show 0,0xFF 0x1 3x4 ",
     {{134, "show"}, {352, "0"}, {553, ","}, {532, "0xFF"}, {532, "0x1"}, {532, "3x4"}},
     {{134, "show"}, {352, "0"}, {553, ","}}},
    {"a size's unit glued to its number is the number and the unit", O, "add size=100GB ",
     {{135, "add"}, {403, "size"}, {499, "="}, {352, "100"}, {356, "GB"}},
     {{135, "add"}, {403, "size"}, {499, "="}, {352, "100"}, {356, "GB"}}},
    {"a lone dash is dropped, the blank run after it is unknown", O, "show 1- ",
     {{134, "show"}, {352, "1"}, {532, ""}},
     {{134, "show"}, {352, "1"}, {808, ""}}},
    {"general help line", O, "pleh ? ", {{747, "pleh"}, {167, "?"}}, {{747, "pleh"}, {167, "?"}}},
    {"newline starts a new command", O, "show\nv ",
     {{134, "show"}, {123, "v"}},
     {{134, "show"}, {123, "v"}}},
    // A first word whose code takes free words: a global word in the first
    // free word keeps its code, unless it follows a sign.
    {"global word as first free word", O, "logfile name page ",
     {{345, "logfile"}, {366, "name"}, {328, "page"}},
     {{345, "logfile"}, {366, "name"}, {328, "page"}}},
    {"J as first free word", O, "logfile name j ",
     {{345, "logfile"}, {366, "name"}, {566, "j"}},
     {{345, "logfile"}, {366, "name"}, {566, "j"}}},
    {"a value keyword of such a command reads the rest as one free word", O,
     "logfile name=page j ",
     {{345, "logfile"}, {366, "name"}, {341, "=page"}, {566, "j"}},
     {{345, "logfile"}, {366, "name"}, {341, "=page"}, {566, "j"}}},
    {"application log file stays in the free-word state", O, "logfile name applogfile a.log show ",
     {{345, "logfile"}, {366, "name"}, {346, "applogfile"}, {341, "a.log"}, {134, "show"}},
     {{345, "logfile"}, {366, "name"}, {346, "applogfile"}, {341, "a.log"}, {134, "show"}}},
};

// The prefixes Legacy and Object keep the two instantiations of one suite apart. GoogleTest
// numbers the cases by their position in the array, so a row inserted in the middle shifts the
// numbers after it; go by the row's description to find a failed case.
INSTANTIATE_TEST_SUITE_P(Legacy, ScanTable, testing::ValuesIn(kLegacyScans));
INSTANTIATE_TEST_SUITE_P(Object, ScanTable, testing::ValuesIn(kObjectScans));

// The grammar gets the digits as typed, "0042", while the token holds the integer 42. The leading
// zeros also show that the number is read as decimal: as octal, 0042 would be 34.
TEST(KeywordScanner, NumberTokensCarryIntegers) {
  KeywordScanner scanner("-AdpCount 0042 ", ScanMode::Legacy);
  ScannedToken t = scanner.next();
  EXPECT_EQ(t.code, 3);
  t = scanner.next();
  EXPECT_EQ(t.code, TOKEN_NUMBER);
  EXPECT_STREQ(t.text, "0042");
  // ASSERT here and for the cast below, because the next lines index the list and dereference the
  // pointer; going on after a failure would crash the test program instead of reporting it.
  ASSERT_EQ(scanner.tokens().size(), 2u);
  auto* value = dynamic_cast<TokenValueInt*>(scanner.tokens()[1]->getValue());
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->getValue(), 42);
  EXPECT_EQ(scanner.next().code, 0);
  // The second call past the end checks that the end is lasting: a caller may ask again and gets
  // code 0 again, without a new token or a restart of the line.
  EXPECT_EQ(scanner.next().code, 0);
}

// Keeps the raw pointers instead of copies and reads them only after the last next(). If the
// scanner reused one buffer for its texts, the earlier entries would show a later word, for
// example "all" where "/" is expected.
TEST(KeywordScanner, TextsStayValidUntilTheScannerEnds) {
  KeywordScanner scanner("/ c 0 show all ", ScanMode::Object);
  std::vector<const char*> texts;
  for (ScannedToken t = scanner.next(); t.code != 0; t = scanner.next()) texts.push_back(t.text);
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_STREQ(texts[0], "/");
  EXPECT_STREQ(texts[2], "0");
  EXPECT_STREQ(texts[4], "all");
}

// Follows the state and flags from call to call, which the tables can't show because they compare
// only what comes out.
TEST(KeywordScanner, StartStatesAndFlags) {
  struct Step {
    ScanState state;
    ScanFlags flags;
  };
  // Element 0 is the state before the first next(), and element n the state after the n-th token.
  // The closing call with code 0 isn't recorded, so a line of five tokens gives six steps. Flags
  // are copied into each Step, because flags() returns a reference to values that the next call
  // may change.
  auto stepThrough = [](const char* line, ScanMode mode) {
    KeywordScanner scanner(line, mode);
    std::vector<Step> steps{{scanner.state(), scanner.flags()}};
    while (scanner.next().code != 0) steps.push_back({scanner.state(), scanner.flags()});
    return steps;
  };

  // Older syntax: a command word that takes free words, then NAME.
  auto steps = stepThrough("-LDSetProp -Name abc -a0 ", ScanMode::Legacy);
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[0].state, ScanState::FirstWord);
  EXPECT_EQ(steps[0].flags.lookupContext, 0);
  EXPECT_EQ(steps[1].state, ScanState::Keyword);
  EXPECT_TRUE(steps[1].flags.valueWord);
  // A range rather than one value, so the test doesn't depend on which context this command has.
  // It excludes 0, which stands for an open first-word search, and also 0xFFFF, which the object
  // command further down gets.
  EXPECT_GE(steps[1].flags.lookupContext, 0xFF01);  // the command's own context
  EXPECT_LE(steps[1].flags.lookupContext, 0xFFEA);
  // The command set valueWord, so "-Name" goes straight to the free-word state without waiting for
  // a sign. That is why "abc" is taken as text.
  EXPECT_EQ(steps[2].state, ScanState::FreeWord);
  EXPECT_TRUE(steps[2].flags.valueAfterSign);
  // Reading "abc" uses up the command's free word: the scan is back among the keywords and
  // valueWord is cleared. Without this, "-a0" would be read as text instead of as 350 and 352.
  EXPECT_EQ(steps[3].state, ScanState::Keyword);
  EXPECT_FALSE(steps[3].flags.valueWord);

  // Object syntax: "=" after a value keyword sets the signed-value flag,
  // which only a value word clears.
  steps = stepThrough("set name=abc mirror ", ScanMode::Object);
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[1].flags.lookupContext, 0xFFFF);  // "SET" matched as first word
  EXPECT_TRUE(steps[2].flags.valueAfterSign);
  // Unlike "-Name" above, "name" alone doesn't change the state here, since "set" isn't a command
  // that takes free words. It only notes that a value may follow; the "=" then makes the switch.
  EXPECT_EQ(steps[2].state, ScanState::Keyword);
  EXPECT_EQ(steps[3].state, ScanState::FreeWord);
  EXPECT_TRUE(steps[3].flags.signedValue);
  // The sign uses up valueAfterSign, so another "=" starts a value only if another value keyword
  // comes before it. In the object table "all=abc" shows the case without one: "abc" is an unknown
  // word.
  EXPECT_FALSE(steps[3].flags.valueAfterSign);
  EXPECT_EQ(steps[4].state, ScanState::Keyword);
  // Still set although "abc" has been read and the state is Keyword again. The flag alone
  // therefore doesn't tell whether a free word is being read; code that depends on that has to
  // look at the state as well.
  EXPECT_TRUE(steps[4].flags.signedValue);
  EXPECT_TRUE(steps[5].flags.mirror);

  // An unknown first word changes nothing.
  steps = stepThrough("-Foo ", ScanMode::Legacy);
  // The search for a command word goes on after an unknown word. This is what lets the row "-Foo
  // -AdpCount " still find "-AdpCount" as a command.
  EXPECT_EQ(steps.back().state, ScanState::FirstWord);
  EXPECT_EQ(steps.back().flags.lookupContext, 0);

  // A newline clears the lookup context.
  steps = stepThrough("-AdpCount\nx ", ScanMode::Legacy);
  // The word after the newline is unknown on purpose. A known command word would set a new context
  // at once, and the reset by the newline couldn't be seen in the last step.
  EXPECT_EQ(steps.back().state, ScanState::FirstWord);
  EXPECT_EQ(steps.back().flags.lookupContext, 0);
}

// Every scan starts with a cleared lookup context: an older-syntax attempt
// that matched a command word must not hide the object table's first-word
// rows from the next attempt.
TEST(KeywordScanner, EachScanStartsCleared) {
  {
    KeywordScanner older("v j ", ScanMode::Legacy);
    EXPECT_EQ(older.next().code, TOKEN_APPVERSION);
    // Secures the premise of the test: the older scan really did leave the first-word context. If
    // it were still 0, the checks on the second scanner would pass even with a context carried
    // over.
    EXPECT_NE(older.flags().lookupContext, 0);
  }
  KeywordScanner object("v j ", ScanMode::Object);
  EXPECT_EQ(object.flags().lookupContext, 0);
  // With a context left over from the scan above, "v" would count as a later word and give the
  // virtual drive's code, as it does after "show", instead of the version.
  EXPECT_EQ(object.next().code, TOKEN_CLIVERSION);
  EXPECT_EQ(object.next().code, TOKEN_JSON);
}

// Standard output carries the program's results, so a character that fits no token must not be
// echoed into it. Each line is tried in both modes, because they treat dashes and special
// characters differently.
TEST(KeywordScanner, UnmatchedCharactersNeverReachStandardOutput) {
  // The samples mix control bytes, bytes above 0x7f, lone and double dashes, blanks only, and a
  // line that ends in a newline instead of a blank. Keep the blank after an escape such as \xfe: a
  // hex escape takes in all hex digits that follow it directly.
  const char* lines[] = {
      "show | \x01 \x7f \xff - x ",
      "-AdpCount | \x02 \xfe - ",
      "logfile name\n",
      "   ",
      "--x ",
  };
  for (const char* line : lines) {
    for (ScanMode mode : {ScanMode::Legacy, ScanMode::Object}) {
      // Capturing starts before the scanner is built, so output from its setup would be caught
      // too. Each capture has to be ended by GetCapturedStdout() before the next one starts, since
      // GoogleTest allows only one at a time; an early exit from the loop body would break that
      // pairing.
      testing::internal::CaptureStdout();
      KeywordScanner scanner(line, mode);
      while (scanner.next().code != 0) {
      }
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << line;
    }
  }
}

// The inner block ends the scanner while the list is still in use, which shows that released
// tokens outlive it. From releaseTokens() on, the caller has to free the list with
// deleteTokenList().
TEST(KeywordScanner, ReleasedTokensBelongToTheCaller) {
  TokenList* list = nullptr;
  {
    KeywordScanner scanner("-AdpAllInfo -aALL ", ScanMode::Legacy);
    while (scanner.next().code != 0) {
    }
    list = scanner.releaseTokens();
    // tokens() can still be called after the release and then gives an empty list, so the scanner
    // has nothing left to delete a second time.
    EXPECT_TRUE(scanner.tokens().empty());
  }
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[1]->getCode(), TOKEN_ALL_ADAPTER);
  EXPECT_FALSE((*list)[1]->isConsumed());
  (*list)[1]->setConsumed(true);
  (*list)[1]->setConsumed(true);
  // The mark was set twice before this check: setting it again leaves it set and doesn't toggle
  // it.
  EXPECT_TRUE((*list)[1]->isConsumed());
  deleteTokenList(list);
}

// A null line is accepted like an empty one: the scan ends at the first call and the list stays
// empty. isReady() isn't checked for either, so the test leaves open what it reports for them.
TEST(KeywordScanner, EmptyAndNullLines) {
  KeywordScanner empty("", ScanMode::Object);
  EXPECT_EQ(empty.next().code, 0);
  KeywordScanner none(nullptr, ScanMode::Legacy);
  EXPECT_EQ(none.next().code, 0);
  EXPECT_TRUE(none.tokens().empty());
}

// Covers the text forms that the tables rely on when they compare token values, including zero and
// a negative number, and two edge cases of the helpers: a list without tokens can be deleted, and
// matching a null template against null counts as a match.
TEST(TokenValues, Texts) {
  EXPECT_EQ(TokenValueInt(-5).toString(), "-5");
  EXPECT_EQ(TokenValueInt(0).toString(), "0");
  EXPECT_EQ(TokenValueStr("abc").toString(), "abc");
  TokenList* empty = new TokenList;
  deleteTokenList(empty);
  EXPECT_TRUE(matchSyntaxTemplate(nullptr, nullptr));
}

}  // namespace
