#include "ambrisol/src/common/source/AbDebug.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ambrisol/src/common/source/AbOsServices.h"
#include "ambrisol/src/common/source/AbSystem.h"
#include "ambrisol/tests/FakeDriver.h"

namespace {

// A platform root of its own holding /etc/qov.
class IniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ambrisol-ini-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    setenv("QOV_PLATFORM_ROOT", root_.c_str(), 1);
    setenv("QOV_SIM_STATE", (root_ + "/system.json").c_str(), 1);
    mkdir((root_ + "/etc").c_str(), 0755);
    mkdir((root_ + "/etc/qov").c_str(), 0755);
    gABDebug = CABDebug{};
  }
  void TearDown() override {
    unsetenv("QOV_PLATFORM_ROOT");
    std::system(("rm -rf '" + root_ + "'").c_str());
    gABDebug = CABDebug{};
    CABSystem_SetInterfaceType(&gABSystem, 0);
    CABSystem_SetOobFlag(&gABSystem, 0);
    gABReceiveTimeout = 1;
  }
  void ini(const std::string &text) {
    std::ofstream(root_ + "/etc/qov/zadivadazeda.ini") << text;
  }
  std::string root_;
};

TEST_F(IniTest, DebugLevelAndOverwriteWords) {
  struct Row {
    const char *text;
    uint8_t level, append;
  } rows[] = {
      {nullptr, 0, 1},
      {"DEBUGLEVEL=1", 1, 1},
      {"DEBUGLEVEL=2\n", 2, 1},
      {"DEBUGLEVEL=3", 0, 1},
      {"DEBUGLEVEL=256", 0, 1},
      {"debuglevel=1", 0, 1},
      {"DEBUGLEVEL = 1", 0, 1},       // the lone '=' ends the reading
      {"DEBUGLEVEL==2", 0, 1},        // the value "=2" reads as 0
      {"OVERWRITE=1", 0, 0},
      {"OVERWRITE=5", 0, 1},
      {"DEBUGLEVEL=1\tDEBUGLEVEL=2", 2, 1},
      {"# DEBUGLEVEL=2 comments=none", 2, 1},  // no comment syntax
      {"==DEBUGLEVEL=1", 1, 1},                // leading '=' skipped
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.text ? r.text : "(no file)");
    unlink((root_ + "/etc/qov/zadivadazeda.ini").c_str());
    if (r.text) ini(r.text);
    CABDebug_Initialize(&gABDebug);
    EXPECT_EQ(CABDebug_GetLevel(&gABDebug), r.level);
    EXPECT_EQ(CABDebug_IsAppend(&gABDebug), r.append);
  }
}

TEST_F(IniTest, OverlongWordsAreDroppedWhole) {
  ini(std::string(1100, 'X') + "DEBUGLEVEL=2 DEBUGLEVEL=1");
  CABDebug_Initialize(&gABDebug);
  EXPECT_EQ(CABDebug_GetLevel(&gABDebug), 1);
}

TEST_F(IniTest, OutOfBandKeysAndTheSystemObject) {
  ini("OOB=1 LIBPATH=/opt/qov OOBPOLLINTERVAL=7 OOBCOMMANDRETRYCOUNT=70000 OOB_DRIVER_NAME=qovoob RECVTIMEOUT=5");
  CABDebug_Initialize(&gABDebug);
  EXPECT_EQ(CABSystem_GetOobFlag(&gABSystem), 1);
  EXPECT_STREQ(CABSystem_GetLibPath(&gABSystem), "/opt/qov");
  EXPECT_EQ(CABDebug_GetOobPollInterval(&gABDebug), 7);
  EXPECT_EQ(CABDebug_GetOobCommandRetryCount(&gABDebug), 70000 & 0xFFFF);
  EXPECT_STREQ(CABDebug_GetOobDriverName(&gABDebug), "qovoob");
  EXPECT_EQ(gABReceiveTimeout, 1u);  // interface type 0: the transport keys are ignored
}

TEST_F(IniTest, TransportKeysWithInterfaceTypeOne) {
  CABSystem_SetInterfaceType(&gABSystem, 1);
  ini("RECVTIMEOUT=5 VENDORID=0x1E27 DEVICEIDS=0x10,0x11");
  CABDebug_Initialize(&gABDebug);
  EXPECT_EQ(gABReceiveTimeout, 5u);
  EXPECT_EQ(CABDebug_GetMCTPVendorID(&gABDebug), 0x1E27u);
  EXPECT_EQ(CABDebug_GetMCTPDeviceIDCount(&gABDebug), 2u);
  EXPECT_EQ(CABDebug_GetMCTPDeviceIDArray(&gABDebug)[1], 0x11u);
  ini("DEVICEIDS=1,2,3,4,5,6,7,8,9,10,11 VENDORID=zz");
  CABDebug_Initialize(&gABDebug);
  EXPECT_EQ(CABDebug_GetMCTPDeviceIDCount(&gABDebug), 10u);
  EXPECT_EQ(CABDebug_GetMCTPVendorID(&gABDebug), 0u);
  ini("DEVICEIDS=0x10,zz,0x12");
  CABDebug_Initialize(&gABDebug);
  EXPECT_EQ(CABDebug_GetMCTPDeviceIDCount(&gABDebug), 1u);
}

TEST(DebugLogTest, MessagesGoToTheSystemLogOnlyWhileTheLevelIsSet) {
  abfake::FakeDriver driver;
  gABDebug.level = 0;
  DebugLog("hidden %d\n", 1);
  EXPECT_TRUE(driver.syslog.empty());
  gABDebug.level = 2;
  DebugLog("shown %d %s\n", 2, "%s");
  DebugLog("%s", std::string(2000, 'y').c_str());
  ASSERT_EQ(driver.syslog.size(), 2u);
  EXPECT_EQ(driver.syslog[0], "shown 2 %s\n");
  EXPECT_EQ(driver.syslog[1].size(), 1023u);
  EXPECT_EQ(CABDebug_SetLevel(&gABDebug, 3), 0x8019u);
  EXPECT_EQ(CABDebug_GetLevel(&gABDebug), 2);
  EXPECT_EQ(CABDebug_SetAppend(&gABDebug, 2), 0x8019u);
  EXPECT_EQ(CABDebug_SetAppend(&gABDebug, 1), 0u);
  EXPECT_EQ(CABDebug_IsAppend(&gABDebug), 0);
}

TEST(OsServicesTest, ReadAndRecursiveMutexes) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  char buf[4];
  EXPECT_EQ(ABOsRead(fds[0], buf, 0), 0u);
  close(fds[0]);
  close(fds[1]);
  EXPECT_EQ(ABOsRead(fds[0], buf, 1), 0x8017u);
  pthread_mutex_t m;
  ASSERT_EQ(ABInitMutex(&m), 0u);
  EXPECT_EQ(ABAcquireMutex(&m), 0u);
  EXPECT_EQ(ABAcquireMutex(&m), 0u);  // the same thread may take it again
  EXPECT_EQ(ABReleaseMutex(&m), 0u);
  EXPECT_EQ(ABReleaseMutex(&m), 0u);
  EXPECT_EQ(ABDestroyMutex(&m), 0u);
  char path[64];
  EXPECT_EQ(GetDebugFileName(path, sizeof path), 1);
  EXPECT_STREQ(path, "/etc/qov/zadivadazeda.ini");
}

}  // namespace
