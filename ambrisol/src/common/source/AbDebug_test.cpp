/*
 * Checks how ini text becomes settings, when trace lines reach the system log, and how a few
 * operating-system helpers answer. The ini tests share one path: text goes into an ini file under
 * a temporary platform root, CABDebug_Initialize reads it, and getters or globals show the result.
 * Those settings live in process-wide objects, so the fixture resets them around each test. The
 * log and mutex tests do not use the fixture and set up their own state.
 */
#include "ambrisol/src/common/source/AbDebug.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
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
  // mkdtemp replaces the X's in place, so the template is a writable array and not a string
  // literal. The folders are made parent first, because mkdir makes one level at a time.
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
  // gABSystem and the receive and download values lie outside gABDebug, so clearing that object
  // does not restore them; they are put back by hand to the values that the tests start from, such
  // as a timeout of 1.
  void TearDown() override {
    unsetenv("QOV_PLATFORM_ROOT");
    std::system(("rm -rf '" + root_ + "'").c_str());
    gABDebug = CABDebug{};
    CABSystem_SetInterfaceType(&gABSystem, 0);
    CABSystem_SetOobFlag(&gABSystem, 0);
    gABReceiveTimeout = 1;
    gABReceiveSleep = 1;
    gABFwDownloadSize = 32768;
  }
  // Replaces the whole file. The temporary stream closes at the end of the statement, so the text
  // is in the file before the next call reads it.
  void ini(const std::string &text) {
    std::ofstream(root_ + "/etc/qov/zadivadazeda.ini") << text;
  }
  std::string root_;
};

TEST_F(IniTest, DebugLevelAndOverwriteWords) {
  // A null text stands for no ini file at all. Where a row sets one key twice with valid values,
  // the later one wins.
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
      {"DEBUGLEVEL==2", 0, 1},        // the value "=2" is no number: the level stays 0
      {"OVERWRITE=1", 0, 0},
      {"OVERWRITE=5", 0, 1},
      {"DEBUGLEVEL=1\tDEBUGLEVEL=2", 2, 1},
      {"# DEBUGLEVEL=2 comments=none", 2, 1},  // no comment syntax
      {"==DEBUGLEVEL=1", 1, 1},                // leading '=' skipped
  };
  // gABDebug is not cleared between rows: a row that expects level 0 right after one that gave 2
  // shows that CABDebug_Initialize starts from its own defaults, level 0 and append 1.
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
  // No blank separates the X's from DEBUGLEVEL=2, so they form one word of 1112 characters. The
  // reading goes on after it, and the separate DEBUGLEVEL=1 gives the level.
  ini(std::string(1100, 'X') + "DEBUGLEVEL=2 DEBUGLEVEL=1");
  CABDebug_Initialize(&gABDebug);
  EXPECT_EQ(CABDebug_GetLevel(&gABDebug), 1);
}

// Something other than a regular file at the ini path is no ini file: a
// named pipe is neither waited on nor read, though a writer holds it open
// with a setting in it, and a folder is passed over.
TEST_F(IniTest, OnlyARegularFileIsRead) {
  const std::string path = root_ + "/etc/qov/zadivadazeda.ini";
  for (const bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "a named pipe" : "a folder");
    gABDebug = CABDebug{};
    ASSERT_EQ(pipe ? mkfifo(path.c_str(), 0600) : mkdir(path.c_str(), 0700), 0);
    // Opening the pipe for both reading and writing does not wait for a reader on Linux, and it
    // keeps the 13 bytes in the pipe. The folder case has no writer, hence -1.
    const int writer = pipe ? open(path.c_str(), O_RDWR | O_NONBLOCK) : -1;
    ASSERT_EQ(writer >= 0, pipe);
    if (pipe) {
      ASSERT_EQ(write(writer, "DEBUGLEVEL=2\n", 13), 13);
    }
    // Reading on another thread lets a reader that blocks on the pipe show up as a failed
    // expectation after 10 seconds instead of hanging the test run.
    auto reading = std::async(std::launch::async, [] { CABDebug_Initialize(&gABDebug); });
    const bool returned = reading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (writer >= 0) close(writer);  // ends a reader's wait
    reading.wait();
    EXPECT_TRUE(returned) << "the ini path was waited on";
    EXPECT_EQ(CABDebug_GetLevel(&gABDebug), 0);
    // The path must be free for the next round, which makes a folder where the pipe was.
    EXPECT_EQ(pipe ? unlink(path.c_str()) : rmdir(path.c_str()), 0);
  }
}

TEST_F(IniTest, OutOfBandKeysAndTheSystemObject) {
  ini("OOB=1 LIBPATH=/opt/qov OOBPOLLINTERVAL=7 OOBCOMMANDRETRYCOUNT=70000 OOB_DRIVER_NAME=qovoob RECVTIMEOUT=5");
  CABDebug_Initialize(&gABDebug);
  EXPECT_EQ(CABSystem_GetOobFlag(&gABSystem), 1);
  EXPECT_STREQ(CABSystem_GetLibPath(&gABSystem), "/opt/qov");
  EXPECT_EQ(CABDebug_GetOobPollInterval(&gABDebug), 7);
  EXPECT_EQ(CABDebug_GetOobCommandRetryCount(&gABDebug), 0);  // beyond 16 bits: not cut to 4464
  EXPECT_STREQ(CABDebug_GetOobDriverName(&gABDebug), "qovoob");
  EXPECT_EQ(gABReceiveTimeout, 1u);  // interface type 0: the transport keys are ignored
}

TEST_F(IniTest, TransportKeysWithInterfaceTypeOne) {
  // The reader takes the transport keys with interface type 1 and skips them with 0, so the type
  // is set before CABDebug_Initialize runs.
  CABSystem_SetInterfaceType(&gABSystem, 1);
  ini("RECVTIMEOUT=5 VENDORID=0x1E27 DEVICEIDS=0x10,0x11");
  CABDebug_Initialize(&gABDebug);
  EXPECT_EQ(gABReceiveTimeout, 5u);
  EXPECT_EQ(CABDebug_GetMCTPVendorID(&gABDebug), 0x1E27u);
  EXPECT_EQ(CABDebug_GetMCTPDeviceIDCount(&gABDebug), 2u);
  EXPECT_EQ(CABDebug_GetMCTPDeviceIDArray(&gABDebug)[1], 0x11u);
  // Eleven identifiers meet an array of ten: the first ten are kept. In the list after this one
  // the unreadable second entry ends the list, so 0x12 is not taken and the count is 1.
  ini("DEVICEIDS=1,2,3,4,5,6,7,8,9,10,11 VENDORID=zz");
  CABDebug_Initialize(&gABDebug);
  EXPECT_EQ(CABDebug_GetMCTPDeviceIDCount(&gABDebug), 10u);
  EXPECT_EQ(CABDebug_GetMCTPVendorID(&gABDebug), 0u);
  ini("DEVICEIDS=0x10,zz,0x12");
  CABDebug_Initialize(&gABDebug);
  EXPECT_EQ(CABDebug_GetMCTPDeviceIDCount(&gABDebug), 1u);
}

// Each number is read whole within its field, never cut to its low bits: a
// value beyond the field, with a sign or with characters after its digits
// sets nothing, and the setting keeps its value (an identifier takes the
// answer of an invalid one).
TEST_F(IniTest, NumbersAreReadWholeWithinTheirField) {
  struct Row {
    const char *text;
    uint8_t interfaceType;
    uint32_t (*field)();
    uint32_t want;
  };
  const auto level = [] { return uint32_t{CABDebug_GetLevel(&gABDebug)}; };
  const auto append = [] { return uint32_t{CABDebug_IsAppend(&gABDebug)}; };
  const auto oob = [] { return uint32_t{CABSystem_GetOobFlag(&gABSystem)}; };
  const auto poll = [] { return uint32_t{CABDebug_GetOobPollInterval(&gABDebug)}; };
  const auto i2cRetries = [] { return uint32_t{CABDebug_GetOobI2cErrRetryCount(&gABDebug)}; };
  const auto commandRetries = [] { return uint32_t{CABDebug_GetOobCommandRetryCount(&gABDebug)}; };
  const auto bufSize = [] { return CABDebug_GetMCTPMaxDrvrBufSize(&gABDebug); };
  const auto vendor = [] { return CABDebug_GetMCTPVendorID(&gABDebug); };
  const auto ids = [] { return CABDebug_GetMCTPDeviceIDCount(&gABDebug); };
  // 0xEEEE answers for an empty list. No row expects it, so a lost list cannot pass for an
  // identifier.
  const auto lastId = [] {
    const uint32_t n = CABDebug_GetMCTPDeviceIDCount(&gABDebug);
    return n == 0 ? 0xEEEEu : CABDebug_GetMCTPDeviceIDArray(&gABDebug)[n - 1];
  };
  const auto timeout = [] { return gABReceiveTimeout; };
  const auto sleep = [] { return gABReceiveSleep; };
  const auto download = [] { return gABFwDownloadSize; };
  // Many values are chosen so that a cut would show: 257 cut to 8 bits is 1, 4294967301 cut to 32
  // bits is 5, and 0x11E27 cut to 16 bits is 0x1E27. Rows that give a key twice store a good value
  // first, then check that the bad one leaves it in place. 017 is octal and gives 15, while 08 is
  // no octal number.
  const Row rows[] = {
      {"DEBUGLEVEL=2", 0, level, 2},
      {"DEBUGLEVEL=257", 0, level, 0},
      {"DEBUGLEVEL=258", 0, level, 0},
      {"DEBUGLEVEL=+1", 0, level, 0},
      {"DEBUGLEVEL=1x", 0, level, 0},
      {"DEBUGLEVEL=2 DEBUGLEVEL=-1", 0, level, 2},
      {"OVERWRITE=257", 0, append, 1},
      {"OVERWRITE=1 OVERWRITE=1x", 0, append, 0},
      {"OOB=1 OOB=256", 0, oob, 1},
      {"OOB=1 OOB=+0", 0, oob, 1},
      {"OOBPOLLINTERVAL=255", 0, poll, 255},
      {"OOBPOLLINTERVAL=7 OOBPOLLINTERVAL=263", 0, poll, 7},
      {"OOBPOLLINTERVAL=7 OOBPOLLINTERVAL=-1", 0, poll, 7},
      {"OOBI2CERRRETRYCOUNT=3 OOBI2CERRRETRYCOUNT=3x", 0, i2cRetries, 3},
      {"OOBCOMMANDRETRYCOUNT=65535", 0, commandRetries, 65535},
      {"OOBCOMMANDRETRYCOUNT=9 OOBCOMMANDRETRYCOUNT=65536", 0, commandRetries, 9},
      {"OOBCOMMANDRETRYCOUNT=9 OOBCOMMANDRETRYCOUNT=18446744073709551625", 0, commandRetries, 9},
      {"MAXDRVRBUFSIZE=4294967295", 1, bufSize, 4294967295u},
      {"MAXDRVRBUFSIZE=4294967296", 1, bufSize, 0},
      {"MAXDRVRBUFSIZE=4096x", 1, bufSize, 0},
      {"RECVTIMEOUT=4294967301", 1, timeout, 1},
      {"RECVTIMEOUT=-1", 1, timeout, 1},
      {"RECVSLEEP=3", 1, sleep, 3},
      {"RECVSLEEP=+3", 1, sleep, 1},
      {"FWDOWNLOADSIZE=4294967296", 1, download, 32768},
      {"FWDOWNLOADSIZE=0", 1, download, 0},
      {"VENDORID=0xFFFF", 1, vendor, 0xFFFF},
      {"VENDORID=017", 1, vendor, 15},
      {"VENDORID=0x11E27", 1, vendor, 0},
      {"VENDORID=65536", 1, vendor, 0},
      {"VENDORID=0x1E27zz", 1, vendor, 0},
      {"VENDORID=08", 1, vendor, 0},
      {"VENDORID=-1", 1, vendor, 0},
      {"DEVICEIDS=0x10,0xFFFF", 1, ids, 2},
      {"DEVICEIDS=0x10,0xFFFF", 1, lastId, 0xFFFF},
      {"DEVICEIDS=0x10,0x10011,0x12", 1, ids, 1},
      {"DEVICEIDS=0x10,0x11x,0x12", 1, ids, 1},
      {"DEVICEIDS=0x10,+0x11", 1, lastId, 0x10},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.text);
    // The fixture resets once per test, not per row, and a rejected value keeps what was there, so
    // each row needs its own fresh start.
    gABDebug = CABDebug{};
    CABSystem_SetOobFlag(&gABSystem, 0);
    gABReceiveTimeout = 1;
    gABReceiveSleep = 1;
    gABFwDownloadSize = 32768;
    CABSystem_SetInterfaceType(&gABSystem, r.interfaceType);
    ini(r.text);
    CABDebug_Initialize(&gABDebug);
    EXPECT_EQ(r.field(), r.want);
  }
}

TEST(DebugLogTest, MessagesGoToTheSystemLogOnlyWhileTheLevelIsSet) {
  abfake::FakeDriver driver;
  gABDebug.level = 0;
  DebugLog("hidden %d\n", 1);
  EXPECT_TRUE(driver.syslog.empty());
  gABDebug.level = 2;
  // The argument "%s" must come out as written: the finished text is not used as a format again.
  // The 2000 characters of the next message are cut to 1023.
  DebugLog("shown %d %s\n", 2, "%s");
  DebugLog("%s", std::string(2000, 'y').c_str());
  ASSERT_EQ(driver.syslog.size(), 2u);
  EXPECT_EQ(driver.syslog[0], "shown 2 %s\n");
  EXPECT_EQ(driver.syslog[1].size(), 1023u);
  // A refused level leaves the stored 2 in place.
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
  // A read of 0 bytes succeeds without waiting on the empty pipe; after the close the descriptor
  // is invalid and a read gives an error status.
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
  // Success is 1 here, unlike the mutex calls above, which return 0.
  EXPECT_EQ(GetDebugFileName(path, sizeof path), 1);
  EXPECT_STREQ(path, "/etc/qov/zadivadazeda.ini");
}

}  // namespace
