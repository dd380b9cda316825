// A fixture for tests that run command lines through the command driver:
// every run-wide setting back to its start value, the doubles installed, a
// fresh working directory for the files a run writes.
#pragma once

#include "cli/frontend/DriverTestDoubles.h"
#include "cli/services/ServicesTestSupport.h"

class DriverTest : public TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes out what the console printer still collects for its copy file.
  static void flushCopyFile();
};
