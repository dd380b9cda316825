/*
 * Runs each status through both functions, whose results differ only for 0: as a result it is
 * success, as a failure it exits 255.
 */
#include "cli/services/ProcessExit.h"

#include <climits>

#include <gtest/gtest.h>

namespace {

struct ExitRow {
  long long status;
  int exitOfResult;   // processExitStatus
  int exitOfFailure;  // failureExitStatus
};

TEST(ProcessExit, StatusesThatDoNotFitAByteExit255) {
  // 255 is the last status kept; 256 and -256, whose low byte is 0, must give 255 and not read as
  // success.
  const ExitRow rows[] = {
      {0, 0, 255},
      {1, 1, 1},
      {3, 3, 3},
      {0x17, 0x17, 0x17},
      {254, 254, 254},
      {255, 255, 255},
      {256, 255, 255},
      {0x100, 255, 255},
      {0x101, 255, 255},
      {0x4004, 255, 255},
      {0x8000, 255, 255},
      {0x8017, 255, 255},
      {0x10000, 255, 255},
      {INT_MAX, 255, 255},
      {0xFFFFFFFFLL, 255, 255},
      {-1, 255, 255},
      {-255, 255, 255},
      {-256, 255, 255},
      {INT_MIN, 255, 255},
  };
  for (const ExitRow& row : rows) {
    EXPECT_EQ(processExitStatus(row.status), row.exitOfResult) << row.status;
    EXPECT_EQ(failureExitStatus(row.status), row.exitOfFailure) << row.status;
  }
}

}  // namespace
