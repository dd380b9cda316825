// The small rules of the virtual-drive processors: time left and progress
// rows, the result setters and their rows, the status map of the new-array
// check, the delete's bound on target ids.
#include <gtest/gtest.h>

#include <string>

#include "commands/vd/AddVDCp.h"
#include "cli/services/ProcessExit.h"
#include "commands/vd/CpDelVD.h"
#include "commands/vd/CpShowFreeSpc.h"
#include "commands/vd/ForeignCp.h"
#include "commands/vd/STFSHintingCp.h"
#include "commands/vd/SetVdPropCp.h"
#include "commands/vd/VdCommandSupport.h"
#include "commands/vd/VdOperationCp.h"
#include "cli/services/DocumentTree.h"
#include "model/element/ReportValues.h"
#include "commands/vd/ShowVdInfoCp.h"

namespace {

using report::memberText;

std::string timeLeft(std::uint16_t progress, std::uint32_t elapsed, std::uint8_t pointInTime) {
  char text[128] = {};
  ShowVdInfoCp::formatTimeLeft(progress, elapsed, text, pointInTime);
  return text;
}

TEST(ShowVdInfoCpTest, TimeLeftForms) {
  struct Case {
    std::uint16_t progress;
    std::uint32_t elapsed;
    std::uint8_t pointInTime;
    const char* expected;
  } cases[] = {
      {32768, 600, 0, "9 Minutes"},            // 599.98 s truncated
      {16384, 3600, 0, "2 Hours 59 Minutes"},
      {32768, 30, 1, "24 Minutes"},
      {0xFFFE, 30000, 0, "0 Seconds"},
      {0, 120, 0, "-"},                         // nothing done: nothing to extrapolate from
      {0, 30, 1, "50 Minutes"},
      // An estimate past 32 bits (4294770688 s) is shown whole, not negative.
      {1, 65535, 0, "49707 Days 23 Hours 51 Minutes"},
  };
  for (const Case& c : cases) EXPECT_EQ(timeLeft(c.progress, c.elapsed, c.pointInTime), c.expected) << c.progress;
  // Exactly one hour and one day, from point-in-time figures.
  EXPECT_EQ(timeLeft(0, 36, 1), "1 Hours 0 Minutes");
  EXPECT_EQ(timeLeft(0, 864, 1), "1 Days 0 Hours 0 Minutes");
}

TEST(ShowVdInfoCpTest, ProgressRows) {
  QdxVdProgress progress{};
  json::Object row;
  progress.activeOperations = kQdxLdOpInit;
  progress.init.progress = 0xFFFF;
  ShowVdInfoCp::fillVdProgressRow(3, progress, 0, row, 0);
  EXPECT_EQ(memberText(row, "VD"), "3");
  EXPECT_EQ(memberText(row, "Operation"), "INIT");
  EXPECT_EQ(memberText(row, "Progress%"), "100");
  EXPECT_EQ(memberText(row, "Status"), "Completed");
  EXPECT_EQ(memberText(row, "Estimated Time Left"), "-");

  progress = {};
  progress.pausedOperations = kQdxLdOpCc;
  json::Object paused;
  ShowVdInfoCp::fillVdProgressRow(1, progress, 1, paused, 0);
  EXPECT_EQ(memberText(paused, "Status"), "Paused");
  json::Object init;
  progress.pausedOperations = kQdxLdOpCc | kQdxLdOpInit;
  ShowVdInfoCp::fillVdProgressRow(1, progress, 0, init, 0);
  EXPECT_EQ(memberText(init, "Status"), "Not in progress");  // initialization cannot pause

  // Erase reads the consistency check's entry, but only when it runs itself.
  progress = {};
  progress.activeOperations = kQdxLdOpCc;
  progress.cc.progress = 32768;
  json::Object erase;
  ShowVdInfoCp::fillVdProgressRow(2, progress, 5, erase, 0);
  EXPECT_EQ(memberText(erase, "Operation"), "ERASE");
  EXPECT_EQ(memberText(erase, "Status"), "Not in progress");
  progress.activeOperations = kQdxLdOpErase;
  ShowVdInfoCp::fillVdProgressRow(2, progress, 5, erase, 0);
  EXPECT_EQ(memberText(erase, "Progress%"), "50");
  EXPECT_EQ(memberText(erase, "Status"), "In progress");

  json::Object unknown;
  ShowVdInfoCp::fillVdProgressRow(4, progress, 3, unknown, 0);
  EXPECT_EQ(unknown.size(), 1);
}

TEST(AddVDCpTest, NewArrayStatusMapAndRows) {
  const int expected[14] = {0, 11, 38, 3, 3, 11, 3, 3, 3, 3, 9, 3, 3, 3};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(AddVDCp::mapNewArrayStatus(i), expected[i]) << i;
  EXPECT_EQ(AddVDCp::mapNewArrayStatus(40), 3);
  EXPECT_EQ(AddVDCp::mapNewArrayStatus(-1), 3);
  EXPECT_EQ(AddVDCp::formatPdId(__pdId(7, 252)), "252:7");
  json::Object row;
  AddVDCp::fillPropertyRow(260 & 0xFF, "", "", 0, "ignored", row);
  EXPECT_EQ(memberText(row, "VD"), "4");
  EXPECT_EQ(memberText(row, "Property"), "-");
  EXPECT_EQ(memberText(row, "Value"), "-");
  EXPECT_EQ(memberText(row, "Status"), "Success");
  EXPECT_EQ(memberText(row, "ErrMsg"), "-");
  AddVDCp::fillPropertyRow(4, "SSDCaching", "On", -1, "SSD Caching is already enabled", row);
  EXPECT_EQ(row.size(), 6);
  EXPECT_EQ(memberText(row, "Status"), "Failed");
  EXPECT_EQ(memberText(row, "ErrMsg"), "SSD Caching is already enabled");
}

// Processors that show the description they recorded.
template <class Processor>
struct Described : Processor {
  std::string description() const { return *this->statusText; }
};

// The delete's own bound on the numbers it sends: the parser and the
// existence check refuse a larger one first, and this holds where they
// would not.
TEST(CpDelVDTest, OnlyTargetIdsNameADrive) {
  const struct {
    int number;
    bool names;
  } cases[] = {{-1, false}, {0, true}, {254, true}, {255, true}, {256, false}, {257, false}, {65536, false}};
  for (const auto& c : cases) EXPECT_EQ(CpDelVD::namesTargetId(c.number), c.names) << c.number;
}

TEST(ResultTextsTest, SettersWordTheirDescriptions) {
  Described<AddVDCp> add;
  add.setStatus(0, "");
  EXPECT_EQ(add.setResult(0, ""), 0);
  EXPECT_EQ(add.description(), "Add VD Succeeded");
  EXPECT_EQ(add.setResult(-1, "Array size mismatch"), -1);
  EXPECT_EQ(add.description(), "Array size mismatch");
  // A later failure without a text keeps the description of the first.
  EXPECT_EQ(add.setResult(3, ""), 3);
  EXPECT_EQ(add.description(), "Array size mismatch");
  add.setStatus(0, "");
  EXPECT_EQ(add.setResult(-7, ""), -7);
  EXPECT_EQ(add.description(), "Add VD Failed");
  add.setStatus(0, "");
  EXPECT_EQ(add.setResult(1, "Could not associate VD to cache pool"), 1);
  EXPECT_EQ(add.description(), "command is not supported, Could not associate VD to cache pool");

  Described<CpDelVD> del;
  EXPECT_EQ(del.setCommandStatus(0, "", 1), 0);
  EXPECT_EQ(del.description(),
            "Disassociation of the Tervalune virtual drive is in progress and can take a few minutes to complete.\n"
            "The Tervalune virtual drive is deleted after the disassociation is complete.");
  EXPECT_EQ(del.setCommandStatus(0, "", 0), 0);
  EXPECT_EQ(del.description(), "Delete VD succeeded");
  EXPECT_EQ(del.setCommandStatus(-1, "", 0), -1);
  EXPECT_EQ(del.description(), "Delete VD failed");
  EXPECT_EQ(del.setCommandStatus(102, "", 0), 102);
  EXPECT_EQ(del.description(), "LD Cached data is present on a (this) SSCD (status 0x66)");
  EXPECT_EQ(del.setCommandStatus(-1, "Controller has no VD", 0), -1);
  EXPECT_EQ(del.description(), "Controller has no VD");

  Described<CpShowFreeSpc> freeSpace;
  EXPECT_EQ(freeSpace.setCommandStatus(255, ""), 255);
  EXPECT_EQ(freeSpace.description(), "Show Freespace Failed (status 0xFF)");
  EXPECT_EQ(CpShowFreeSpc::getFreeSpaceLegend(), "ID-Index|DG-Drive Group|AftrVD-Identify Freespace After VD \n");
}

TEST(ResultTextsTest, ForeignAndHintingDescriptions) {
  Described<ForeignCp> foreign;
  foreign.setStatus(0, "");
  std::string text;
  EXPECT_EQ(foreign.setResult(0, text), 0);
  EXPECT_EQ(text, "Operation on foreign configuration Succeeded");
  EXPECT_EQ(foreign.setResult(0, "Successfully deleted foreign configuration"), 0);
  EXPECT_EQ(foreign.description(), "Successfully deleted foreign configuration");
  // What failed is named with the status; a refused change shows the
  // controller's text of the status, with the status.
  EXPECT_EQ(foreign.setResult(1, "Foreign import failed"), 1);
  EXPECT_EQ(foreign.description(), "Foreign import failed (status 0x1)");
  EXPECT_EQ(foreign.changeResult(1, "Foreign import failed"), 1);
  EXPECT_EQ(foreign.description(), "command is not supported (status 0x1)");
  EXPECT_EQ(foreign.changeResult(-1, "Foreign import failed"), -1);
  EXPECT_EQ(foreign.description(), "Foreign import failed");
  EXPECT_EQ(foreign.setResult(-1, "Could not set escrow key"), -1);
  EXPECT_EQ(foreign.description(), "Could not set escrow key");
  // A failure without a text keeps the failure already described.
  EXPECT_EQ(foreign.setResult(-1, ""), -1);
  EXPECT_EQ(foreign.description(), "Could not set escrow key");
  foreign.setStatus(0, "");
  EXPECT_EQ(foreign.setResult(-1, ""), -1);
  EXPECT_EQ(foreign.description(), "Operation on foreign configuration failed");

  Described<STFSHintingCp> hinting;
  EXPECT_EQ(hinting.setHintingStatus(-1, ""), -1);
  EXPECT_EQ(hinting.description(), "Set FSHinting failed");
  EXPECT_EQ(hinting.setHintingStatus(-1, "Invalid VD"), -1);
  EXPECT_EQ(hinting.description(), "Invalid VD");
  EXPECT_EQ(hinting.setHintingStatus(1, "Invalid VD"), 1);
  EXPECT_EQ(hinting.description(), "Invalid VD (status 0x1)");
  EXPECT_EQ(hinting.setHintingStatus(1, ""), 1);
  EXPECT_EQ(hinting.description(), "command is not supported (status 0x1)");
}

TEST(VdOperationCpTest, ErasePatternsAreEightBinaryDigits) {
  struct Case {
    const char* text;
    bool accepted;
    std::uint8_t value;
  } cases[] = {
      {"01001101", true, 0x4D}, {"11111111", true, 0xFF}, {"00000000", true, 0x00}, {"1", true, 0x01},
      {"", true, 0x00},         {"010011010", false, 0},  {"0102", false, 0},       {"2", false, 0},
      {"1a", false, 0},
  };
  for (const Case& c : cases) {
    std::uint8_t value = 0xEE;
    EXPECT_EQ(StartVdOpCp::parseErasePattern(c.text, &value), c.accepted) << c.text;
    EXPECT_EQ(value, c.accepted ? c.value : 0xEE) << c.text;
  }
}

// The sizes of a new virtual drive are the block counts the grammar wrote,
// read whole: nothing but digits within 64 bits is a size.
TEST(VdCommandSupportTest, SizesAreBlockCountsReadWhole) {
  struct Case {
    const char* text;
    bool ok;
    std::uint64_t blocks;
  } cases[] = {
      {"0", true, 0},           {"2048", true, 2048},         {"18446744073709551615", true, UINT64_MAX},
      {"18446744073709551616", false, 0}, {"-1", false, 0},   {"+1", false, 0},
      {" 1", false, 0},         {"1 ", false, 0},            {"12x", false, 0},
      {"REMAINING", false, 0},  {"", false, 0},
  };
  for (const Case& c : cases) {
    OptionBag bag{makeKeyValue(TOKEN_SIZE, "1"), makeKeyValue(TOKEN_SIZE, c.text)};
    const KeyValueLookup options(&bag);
    std::uint64_t blocks = 7;
    EXPECT_EQ(vdcmd::blocksValue(options, TOKEN_SIZE, 1, &blocks), c.ok) << c.text;
    EXPECT_EQ(blocks, c.ok ? c.blocks : 7u) << c.text;
    EXPECT_EQ(vdcmd::shownBlocks(options, TOKEN_SIZE, 1), c.blocks) << c.text;
    EXPECT_FALSE(vdcmd::blocksValue(options, TOKEN_SIZE, 2, &blocks)) << "absent";
  }
}

TEST(VdOperationCpTest, ExitStatusFollowsTheStatus) {
  EXPECT_EQ(processExitStatus(0), 0);
  EXPECT_EQ(processExitStatus(-1), 255);
  EXPECT_EQ(processExitStatus(-2), 255);
  EXPECT_EQ(processExitStatus(12), 12);
  // A library status whose low byte is 0 still fails the run, and one
  // whose low byte is another status is not taken for it.
  EXPECT_EQ(processExitStatus(0x8000), 255);
  EXPECT_EQ(processExitStatus(0x800A), 255);
}

TEST(SetVdPropCpTest, PropertyRows) {
  json::Object row;
  SetVdPropCp::fillPropertyRow(3, "wrCache", "WB", 0, "", row);
  EXPECT_EQ(memberText(row, "VD"), "3");
  EXPECT_EQ(memberText(row, "Property"), "wrCache");
  EXPECT_EQ(memberText(row, "Value"), "WB");
  EXPECT_EQ(memberText(row, "Status"), "Success");
  EXPECT_EQ(memberText(row, "ErrCd"), "0");
  EXPECT_EQ(memberText(row, "ErrMsg"), "-");
  // Refilled, the members keep their order; an empty error text stays empty.
  SetVdPropCp::fillPropertyRow(3, "", "", 12, "", row);
  EXPECT_EQ(row.size(), 6);
  EXPECT_EQ(memberText(row, "Property"), "-");
  EXPECT_EQ(memberText(row, "Value"), "-");
  EXPECT_EQ(memberText(row, "Status"), "Failed");
  EXPECT_EQ(memberText(row, "ErrCd"), "12");
  EXPECT_EQ(memberText(row, "ErrMsg"), "");
  EXPECT_EQ((*row.begin()).name, "VD");
}

}  // namespace
