#include "cli/frontend/GlobalOptions.h"

#include <gtest/gtest.h>

#include <string>

#include "cli/services/CtPrint.h"
#include "cli/frontend/DavUruvManager.h"
#include "cli/frontend/KeywordScanner.h"
#include "cli/services/Logging.h"

namespace {

// The token list of a line as the scanner fills it for a grammar.
TokenList* scan(const char* line, ScanMode mode) {
  KeywordScanner scanner(line, mode);
  while (scanner.next().code != 0) {
  }
  return scanner.releaseTokens();
}

std::string consumedMarks(const TokenList& tokens) {
  std::string marks;
  for (const Token* t : tokens) marks += t->isConsumed() ? 'x' : '.';
  return marks;
}

struct OptionCase {
  const char* line;
  ScanMode mode;
  int result;
  int pageLines;
  int printerMode;  // console bit 1, copy-file bit 2
  const char* copyFile;
  int debugLevel;
  int appLogMode;
  int debugLogMode;
  const char* consumed;
};

class GlobalOptions : public testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    CtPrint* printer = CtPrint::getInstance();
    printer->setMode(CtPrint::kModeConsole | CtPrint::kModeCopyFile);
    printer->setPageLines(0);
    printer->setCopyFileName("VelmSAS.log");
    setAppLogMode(kLogModeOn);
    setDebugLogMode(kLogModeOn);
    appLogger().setNewFile(0);
    debugLogger().setNewFile(0);
    setDebugLogLevel(0);
  }
};

constexpr ScanMode L = ScanMode::Legacy;
constexpr ScanMode O = ScanMode::Object;

TEST_F(GlobalOptions, AppliesEveryOptionOfTheScannedLine) {
  const OptionCase cases[] = {
      // Older syntax: every option, at the end of the line.
      {"-AdpAllInfo -aALL ", L, 0, 0, 3, "VelmSAS.log", 0, 0, 0, ".."},
      {"-AdpAllInfo -aALL PAGE ", L, 0, 24, 3, "VelmSAS.log", 0, 0, 0, "..x"},
      {"-AdpAllInfo -aALL PAGE 30 ", L, 0, 30, 3, "VelmSAS.log", 0, 0, 0, "..xx"},
      {"-AdpAllInfo -aALL PAGE=30 ", L, 0, 30, 3, "VelmSAS.log", 0, 0, 0, "..xxx"},
      {"-AdpAllInfo -aALL PAGE=255 ", L, 0, 255, 3, "VelmSAS.log", 0, 0, 0, "..xxx"},
      {"-AdpAllInfo -aALL SILENT ", L, 0, 0, 2, "VelmSAS.log", 0, 0, 0, "..x"},
      {"-AdpAllInfo -aALL SETDBGLEVEL 3 ", L, 0, 0, 3, "VelmSAS.log", 3, 0, 0, "..xx"},
      {"-AdpAllInfo -aALL SETDBGLEVEL 9 ", L, 0, 0, 3, "VelmSAS.log", 4, 0, 0, "..xx"},
      {"-AdpAllInfo -aALL SETDBGLEVEL 255 ", L, 0, 0, 3, "VelmSAS.log", 4, 0, 0, "..xx"},
      {"-AdpAllInfo -aALL LOGFILE out.txt ", L, 0, 0, 2, "out.txt", 0, 0, 0, "..xx"},
      {"-AdpAllInfo -aALL APPLOGFILE out.txt ", L, 0, 0, 2, "out.txt", 0, 0, 0, "..xx"},
      {"-AdpAllInfo -aALL NOLOG ", L, 0, 0, 1, "VelmSAS.log", 0, 2, 2, "..x"},
      {"-AdpAllInfo -aALL NEWFILE ", L, 0, 0, 3, "VelmSAS.log", 0, 1, 1, "..x"},
      {"-AdpAllInfo -aALL SILENT APPLOGFILE a.txt SETDBGLEVEL 2 LOGFILE b.txt NOLOG NEWFILE "
       "PAGE=12 ",
       L, 0, 12, 0, "b.txt", 2, 1, 1, "..xxxxxxxxxxxx"},
      // Operands of the wrong kind: the option changes nothing, the walk
      // goes on after the operand (which is not applied itself).
      {"-AdpAllInfo -aALL PAGE SILENT ", L, -1, 0, 3, "VelmSAS.log", 0, 0, 0, "..xx"},
      {"-AdpAllInfo -aALL SETDBGLEVEL NOLOG ", L, -1, 0, 3, "VelmSAS.log", 0, 0, 0, "..xx"},
      {"-AdpAllInfo -aALL SETDBGLEVEL ", L, -1, 0, 3, "VelmSAS.log", 0, 0, 0, "..x"},
      {"-AdpAllInfo -aALL PAGE= ", L, -1, 0, 3, "VelmSAS.log", 0, 0, 0, "..xx"},
      // A number beyond the byte the setting is kept in is refused, not cut
      // to its low byte; the other options still apply.
      {"-AdpAllInfo -aALL PAGE=300 ", L, -2, 0, 3, "VelmSAS.log", 0, 0, 0, "..xxx"},
      {"-AdpAllInfo -aALL PAGE 256 SILENT ", L, -2, 0, 2, "VelmSAS.log", 0, 0, 0, "..xxx"},
      {"-AdpAllInfo -aALL SETDBGLEVEL 256 ", L, -2, 0, 3, "VelmSAS.log", 0, 0, 0, "..xx"},
      {"-AdpAllInfo -aALL PAGE SILENT SETDBGLEVEL 256 ", L, -2, 0, 3, "VelmSAS.log", 0, 0, 0, "..xxxx"},
      // Object syntax: PAGE and LOGFILE among the output options.
      {"/ c 0 show J ", O, 0, 0, 3, "VelmSAS.log", 0, 0, 0, "....."},
      {"/ c 0 show PAGE ", O, 0, 24, 3, "VelmSAS.log", 0, 0, 0, "....x"},
      {"/ c 0 show PAGE=45 ", O, 0, 45, 3, "VelmSAS.log", 0, 0, 0, "....xxx"},
      {"/ c 0 show PAGE=300 ", O, -2, 0, 3, "VelmSAS.log", 0, 0, 0, "....xxx"},
      {"/ c 0 show LOGFILE ", O, 0, 0, 2, "VelmSAS.log", 0, 0, 0, "....x"},
      // The file name comes from the command's option bag instead.
      {"/ c 0 show LOGFILE=run.log ", O, -1, 0, 3, "VelmSAS.log", 0, 0, 0, "....xx."},
  };
  for (const OptionCase& c : cases) {
    reset();
    TokenList* tokens = scan(c.line, c.mode);
    ASSERT_NE(tokens, nullptr);
    const int result = DavUruvManager::getInstance()->applyGlobalOptions(*tokens);
    CtPrint* printer = CtPrint::getInstance();
    EXPECT_EQ(result, c.result) << c.line;
    EXPECT_EQ(printer->getPageLines(), c.pageLines) << c.line;
    EXPECT_EQ(printer->getMode(), c.printerMode) << c.line;
    EXPECT_EQ(printer->getCopyFileName(), c.copyFile) << c.line;
    EXPECT_EQ(debugLogger().getThreshold(), c.debugLevel) << c.line;
    EXPECT_EQ(getAppLogMode(), c.appLogMode) << c.line;
    EXPECT_EQ(getDebugLogMode(), c.debugLogMode) << c.line;
    EXPECT_EQ(appLogger().getNewFile(), c.appLogMode == 1 ? 1 : 0) << c.line;
    EXPECT_EQ(consumedMarks(*tokens), c.consumed) << c.line;
    deleteTokenList(tokens);
  }
}

TEST_F(GlobalOptions, RefusalNamesTheFirstNumberBeyondItsField) {
  const struct {
    const char* line;
    ScanMode mode;
    const char* refusal;
  } cases[] = {
      {"-AdpAllInfo -aALL PAGE 300 ", L, "Invalid value 300 for PAGE"},
      {"-AdpAllInfo -aALL -page=256 SETDBGLEVEL 999 ", L, "Invalid value 256 for -page"},
      {"-AdpAllInfo -aALL SETDBGLEVEL 256 ", L, "Invalid value 256 for SETDBGLEVEL"},
      {"/ c 0 show page=2147483646 ", O, "Invalid value 2147483646 for page"},
      {"-AdpAllInfo -aALL PAGE 255 SETDBGLEVEL 255 ", L, ""},
  };
  for (const auto& c : cases) {
    reset();
    TokenList* tokens = scan(c.line, c.mode);
    ASSERT_NE(tokens, nullptr);
    std::string refusal;
    const int result = DavUruvManager::getInstance()->applyGlobalOptions(*tokens, &refusal);
    EXPECT_EQ(refusal, c.refusal) << c.line;
    EXPECT_EQ(result, *c.refusal != '\0' ? DavUruvManager::kGlobalOptionRefused : 0) << c.line;
    deleteTokenList(tokens);
  }
}

TEST_F(GlobalOptions, OutputBitSwitches) {
  CtPrint* printer = CtPrint::getInstance();
  disableCopyFile();
  EXPECT_EQ(printer->getMode(), CtPrint::kModeConsole);
  enableCopyFile();
  EXPECT_EQ(printer->getMode(), CtPrint::kModeConsole | CtPrint::kModeCopyFile);
  disableConsoleOutput();
  EXPECT_EQ(printer->getMode(), CtPrint::kModeCopyFile);
  disableCopyFile();
  EXPECT_EQ(printer->getMode(), 0);
}

}  // namespace
