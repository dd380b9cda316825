#include "cli/frontend/ExitStatus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "cli/services/CtPrint.h"
#include "cli/services/KemError.h"
#include "cli/services/MessageCatalogue.h"
#include "cli/services/ReportOutput.h"
#include "cli/services/ServicesTestSupport.h"

namespace {

TEST(FwErrorDescriptions, BothTablesHoldTheSameCodesInTheSameOrder) {
  std::set<std::uint32_t> codes;
  for (std::size_t i = 0; i < kFwErrorDescriptionCount; ++i) {
    EXPECT_EQ(fwErrorDescriptions[i].code, fwErrorDescriptionsDrive[i].code) << i;
    EXPECT_TRUE(codes.insert(fwErrorDescriptions[i].code).second) << fwErrorDescriptions[i].code;
  }
  EXPECT_EQ(fwErrorDescriptions[0].code, 1u);
  EXPECT_EQ(fwErrorDescriptions[87].code, 88u);
  EXPECT_EQ(fwErrorDescriptions[88].code, 255u);  // between 88 and 89
  EXPECT_EQ(fwErrorDescriptions[89].code, 89u);
  EXPECT_EQ(fwErrorDescriptions[139].code, 143u);
  for (std::uint32_t missing : {0u, 91u, 92u, 93u, 94u, 144u}) EXPECT_EQ(codes.count(missing), 0u);
}

struct SampleRow {
  std::uint32_t code;
  const char* disk;
  const char* drive;
};

TEST(FwErrorDescriptions, SampleRowsReadAsWritten) {
  const SampleRow rows[] = {
      {2, "\n The requested command is invalid.  \n", "\n  The requested command is invalid.  \n"},
      {10,
       "\n Unable to add a physical disk to the disk group, as a physical disk exists in the "
       "specified position in the disk group.  \n",
       "\n  Unable to add a physical drive to the drive group, as a physical drive exists in the "
       "specified position in the drive group.  \n"},
      {45,
       "\n The requested operation could not be completed as device is busy or unexpected error "
       "occurred.  \n",
       "\n  The requested operation could not be completed as device is busy or unexpected error "
       "occurred.   \n"},
      {52, "\n  \n", "\n    \n"},
      {70, "\n The specified passphrase is not valid.  \n",
       "\n  The specified security key is not valid.  \n"},
      {78,
       "\n The physical disk\x92s security properties are not valid for the requested "
       "operation.  \n",
       "\n  The physical drive\x92s security properties are not valid for the requested "
       "operation.  \n"},
      {83, "\n    \n", "\n   \n"},
      {90, "\n No EKM boot agent detected ", "\n No EKM boot agent detected "},
      {96, "\n  IO metrics are not being collected. \n ",
       "\n  IO metrics are not being collected. \n"},
      {103, "\n  Config sequence number mismatch\n", "\n  Config sequence number mismatch \n"},
      {140, "\n Requested image not found \n ", "\n Requested image not found \n "},
      {255, "\n Invalid error status.  \n", "\n  Invalid error status.  \n"},
  };
  for (const SampleRow& row : rows) {
    gDriveWording = false;
    ASSERT_NE(findFwErrorDescription(row.code), nullptr) << row.code;
    EXPECT_STREQ(findFwErrorDescription(row.code), row.disk) << row.code;
    gDriveWording = true;
    EXPECT_STREQ(findFwErrorDescription(row.code), row.drive) << row.code;
  }
  gDriveWording = false;
  EXPECT_EQ(findFwErrorDescription(91), nullptr);
}

struct ExitCase {
  const char* what;
  bool objectSyntax;
  int status;
  std::int32_t lastError;
  bool driveWording;
  const char* printed;
  int exitStatus;
  bool lastErrorTaken;
  int wordingUnread = 0;  // the failed OEM id read, when the wording is not known
};

class FinishRun : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    CtPrint::getInstance()->setMode(CtPrint::kModeConsole);
    (void)KemError::takeLastError();
  }
  void TearDown() override {
    (void)KemError::takeLastError();
    gDriveWording = false;
    gDriveWordingUnread = 0;
    CtPrint::getInstance()->setMode(CtPrint::kModeConsole | CtPrint::kModeCopyFile);
    TempDirTest::TearDown();
  }
};

TEST_F(FinishRun, StatusAndExitCodeLine) {
  const std::string fw = "\nFW error description: ";
  const std::string vd26 =
      "\n Requested command cannot be completed as maximum supported virtual disks are already "
      "configured.  \n";
  const std::string drive26 =
      "\n  Requested command cannot be completed as maximum supported virtual drives are already "
      "configured.  \n";
  const std::string vd26Line = fw + vd26 + "\nExit Code: 0x1a\n";
  const std::string drive26Line = fw + drive26 + "\nExit Code: 0x1a\n";
  const std::string key70 = fw + "\n  The specified security key is not valid.  \n" + "\nExit Code: 0x46\n";
  const std::string unknown91 = fw + "\n  Unknown error \n" + "\nExit Code: 0x5b\n";
  const std::string withheld26 =
      "\nFW error description: not shown for firmware status 0x1a: failed to read the controller's OEM id "
      "(status 0x3)\n\nExit Code: 0x03\n";
  const ExitCase cases[] = {
      {"object syntax success", true, 0, 0, false, "", 0, false},
      {"object syntax failure keeps its status", true, 255, 0x0001001A, false, "", 255, false},
      {"object syntax -1", true, -1, 0, false, "", 255, false},
      {"object syntax driver status above a byte", true, 0x8017, 0, false, "", 255, false},
      {"object syntax status whose low byte is 0", true, 0x100, 0, false, "", 255, false},
      {"object syntax 255", true, 255, 0, false, "", 255, false},
      {"older success never reads the last error", false, 0, 0x0001001A, false,
       "\nExit Code: 0x00\n", 0, false},
      {"older failure without firmware status", false, -1, 0, false, "\nExit Code: 0x01\n", 1, true},
      {"older result passed on", false, 3, 0, false, "\nExit Code: 0x03\n", 3, true},
      {"firmware status explained, disk wording", false, 26, 0x0201001A, false, vd26Line.c_str(),
       26, true},
      {"firmware status explained, drive wording", false, 26, 0x0001001A, true,
       drive26Line.c_str(), 26, true},
      {"firmware status with -1", false, -1, 0x0001001A, false, "\nExit Code: 0x01\n", 1, true},
      {"older status above a byte printed whole", false, 0x8017, 0, false, "\nExit Code: 0x8017\n", 255,
       true},
      {"older status whose low byte is 0", false, 0x100, 0, false, "\nExit Code: 0x100\n", 255, true},
      {"other group ignored", false, 3, 0x0002001A, false, "\nExit Code: 0x03\n", 3, true},
      {"code 0 ignored", false, 3, 0x00010000, false, "\nExit Code: 0x03\n", 3, true},
      {"text of the code the exit line prints", false, 3, 0x00010046, true, key70.c_str(), 70,
       true},
      {"code without a row", false, 5, 0x0001005B, false, unknown91.c_str(), 91, true},
      {"wording unread: withheld, the read's status", false, 26, 0x0201001A, false, withheld26.c_str(), 3, true, 3},
      {"wording unread, nothing to explain", false, 3, 0, false, "\nExit Code: 0x03\n", 3, true, 4},
      {"wording unread, success", false, 0, 0, false, "\nExit Code: 0x00\n", 0, false, 4},
      {"wording unread, object syntax", true, 26, 0x0201001A, false, "", 26, false, 4},
  };
  for (const ExitCase& c : cases) {
    (void)KemError::takeLastError();
    KemError::setLastError(c.lastError);
    gDriveWording = c.driveWording;
    gDriveWordingUnread = c.wordingUnread;
    StdoutCapture out;
    const int exitStatus = finishRun(c.status, c.objectSyntax);
    EXPECT_EQ(out.finish(), c.printed) << c.what;
    EXPECT_EQ(exitStatus, c.exitStatus) << c.what;
    EXPECT_EQ(KemError::takeLastError(), c.lastErrorTaken ? 0 : c.lastError) << c.what;
  }
}

TEST_F(FinishRun, ExitCodeLineIsTheCopyFilesLastText) {
  CtPrint* printer = CtPrint::getInstance();
  printer->setMode(CtPrint::kModeCopyFile);
  printer->setCopyFileName("copy.log");
  printMessage(1, "report line\n");
  EXPECT_EQ(readFile("copy.log"), "");  // still collected
  EXPECT_EQ(finishRun(0, false), 0);
  EXPECT_EQ(readFile("copy.log"), "report line\n\nExit Code: 0x00\n");
  printer->setCopyFileName("VelmSAS.log");
}

// LOGFILE naming a file that cannot be opened: what the run printed is lost,
// so the exit line goes to the console and a successful run fails.
TEST_F(FinishRun, ACopyFileThatCannotBeOpenedFailsTheOlderSyntaxRun) {
  CtPrint* printer = CtPrint::getInstance();
  printer->setMode(CtPrint::kModeCopyFile);
  printer->setCopyFileName("missing/dir/copy.log");
  printMessage(1, "report line\n");
  StdoutCapture out;
  EXPECT_EQ(finishRun(0, false), 1);
  EXPECT_EQ(out.finish(), "\nExit Code: 0x01\n");
  EXPECT_FALSE(getOutputWriteFailed());
  EXPECT_EQ(printer->getMode(), CtPrint::kModeConsole);
  printer->setCopyFileName("VelmSAS.log");
}

}  // namespace
