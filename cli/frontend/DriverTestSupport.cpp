#include "cli/frontend/DriverTestSupport.h"

#include <cstdio>

#include "cli/services/CtPrint.h"
#include "cli/frontend/ExitStatus.h"
#include "cli/frontend/FrontEndState.h"
#include "cli/services/KemError.h"
#include "cli/frontend/LegacyCommandParsing.h"
#include "cli/services/Logging.h"
#include "cli/frontend/ProgramStart.h"
#include "cli/services/ReportOutput.h"
#include "cli/services/ReportWriters.h"
#include "cli/frontend/RunStatus.h"

namespace {

void resetRunState() {
  gObjectSyntaxMode = false;
  gCurrentCmdObject = nullptr;
  gAllControllers = false;
  gDownloadCommand = false;
  gEraseCommand = false;
  gSetGetCommand = false;
  gHelpMode = false;
  gDriveWording = false;
  gDriveWordingUnread = 0;
  (void)KemError::takeLastError();
  RunStatus::getInstance().begin();

  if (isOutputRunOpen()) endOutputRun();
  setOutputMode(kOutputModeText);
  setOutputToFile(false);
  setOutputFileName("");
  setOutputPageLines(0);
  setOutputLineCount(0);
  (void)closeOutputFile();  // the failure flag is cleared next
  setOutputWriteFailed(false);

  CtPrint* printer = CtPrint::getInstance();
  printer->setMode(CtPrint::kModeConsole | CtPrint::kModeCopyFile);
  printer->setPageLines(0);
  printer->setLineCount(0);
  printer->setCopyFileName("VelmSAS.log");
  setAppLogMode(kLogModeOn);
  setDebugLogMode(kLogModeOn);
  appLogger().setNewFile(0);
  debugLogger().setNewFile(0);
  setDebugLogLevel(0);
}

}  // namespace

void DriverTest::flushCopyFile() {
  CtPrint* printer = CtPrint::getInstance();
  const std::uint8_t mode = printer->getMode();
  printer->setMode(CtPrint::kModeCopyFile);
  (void)printer->print("", true);  // a failed write sets the failure flag
  printer->setMode(mode);
}

void DriverTest::SetUp() {
  TempDirTest::SetUp();
  initOutput();
  // Text an earlier test left in the printer's buffer is written here and
  // dropped.
  flushCopyFile();
  std::remove("VelmSAS.log");
  resetRunState();
  resetDoubles();
  setLegacyCommandParser(parseWithLegacyDouble);
  setVendorDeviceIdRelease(nullptr);
}

void DriverTest::TearDown() {
  flushCopyFile();
  resetRunState();
  setLegacyCommandParser(nullptr);
  TempDirTest::TearDown();
}
