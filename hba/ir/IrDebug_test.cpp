// The debug channel: the ini file's words and where it is read from, the
// level gate, messages as data, hex dumps.
#include <chrono>
#include <cstring>
#include <future>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hba/ir/IrDebug.h"
#include "hba/ir/IrTestSupport.h"

namespace irtest {
namespace {

using IrDebug = IrLibTest;

TEST_F(IrDebug, IniWordsSetTheDebugSettings) {
  struct Row {
    const char *text;
    uint8_t level, append, maxManPage;
  } rows[] = {
      {"", 0, 1, 11},
      {"DEBUGLEVEL=1", 1, 1, 11},
      {"DEBUGLEVEL=2 OVERWRITE=1", 2, 0, 11},
      // Numbers read whole, never cut to their low byte: 258 is no level, 257
      // no overwrite flag, 256 pages are the most there are (64), not none;
      // a sign or characters after the digits make no number.
      {"DEBUGLEVEL=258", 0, 1, 11},
      {"DEBUGLEVEL=+1", 0, 1, 11},
      {"OVERWRITE=257", 0, 1, 11},
      {"MAXMANPAGECOUNT=256", 0, 1, 64},
      {"MAXMANPAGECOUNT=12x", 0, 1, 11},
      {"MAXMANPAGECOUNT=-0", 0, 1, 11},
      {"DEBUGLEVEL=3", 0, 1, 11},
      {"OVERWRITE=2 MAXMANPAGECOUNT=100", 0, 1, 64},
      {"MAXMANPAGECOUNT=0 SIMULATION=1 DEBUGDIR=/tmp", 0, 1, 0},
      // Three words: a key without value, a lone "=" that ends the reading.
      {"DEBUGLEVEL = 1 OVERWRITE=1", 0, 1, 11},
      {"debuglevel=1 DEBUGLEVEL=", 0, 1, 11},
      // A word longer than the reader's buffer does not overrun it.
      {"LIBPATH=/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa DEBUGLEVEL=1",
       1, 1, 11},
  };
  for (const Row &r : rows) {
    writeCwdFile("zadivadazeda.ini", r.text, 0644);
    fresh([&] {
      ir::gABDebugIR.Initialize();
      EXPECT_EQ(ir::gABDebugIR.level, r.level) << r.text;
      EXPECT_EQ(ir::gABDebugIR.append, r.append) << r.text;
      EXPECT_EQ(ir::gMaxManPage, r.maxManPage) << r.text;
    });
  }
}

TEST_F(IrDebug, AnUntrustedCopyInTheCurrentDirectoryIsPassedOver) {
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=2", 0666);
  std::string varLog = dir_ + "/varlog";
  ASSERT_EQ(mkdir(varLog.c_str(), 0755), 0);
  fresh([&] {
    ir::gABDebugIR.Initialize();
    EXPECT_EQ(ir::gABDebugIR.level, 0) << "a group- or world-writable file is not read";
    seen().varLogDir = varLog;
    FILE *f = std::fopen((varLog + "/zadivadazeda.ini").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("DEBUGLEVEL=1", f);
    std::fclose(f);
    ir::gABDebugIR.Initialize();
    EXPECT_EQ(ir::gABDebugIR.level, 1) << "the copy in /var/log is";
  });
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=2", 0600);
  fresh([&] {
    ir::gABDebugIR.Initialize();
    EXPECT_EQ(ir::gABDebugIR.level, 2);
  });
}

// A named pipe where the ini file is looked for (the current directory's
// copy, or the one in /var/log) is no ini file: it is neither waited on nor
// read, though a writer holds it open with a setting in it.
TEST_F(IrDebug, ANamedPipeIsNoIniFile) {
  const std::string varLog = dir_ + "/varlog";
  ASSERT_EQ(mkdir(varLog.c_str(), 0755), 0);
  for (const std::string &path : {cwd_ + "/zadivadazeda.ini", varLog + "/zadivadazeda.ini"}) {
    SCOPED_TRACE(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    fresh([&] {
      seen().varLogDir = varLog;
      const int writer = open(path.c_str(), O_RDWR | O_NONBLOCK);
      ASSERT_GE(writer, 0);
      ASSERT_EQ(write(writer, "DEBUGLEVEL=2\n", 13), 13);
      auto reading = std::async(std::launch::async, [] { ir::gABDebugIR.Initialize(); });
      const bool returned = reading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
      close(writer);  // ends a reader's wait
      reading.wait();
      EXPECT_TRUE(returned) << "the pipe was waited on";
      EXPECT_EQ(ir::gABDebugIR.level, 0);
    });
    EXPECT_EQ(unlink(path.c_str()), 0);
  }
}

TEST_F(IrDebug, MessagesReachTheSystemLogAsDataAndOnlyWhenEnabled) {
  fresh([&] {
    ir::DebugLog("quiet %d\n", 1);
    EXPECT_TRUE(seen().log.empty());
    ir::gABDebugIR.level = 1;
    ir::DebugLog("%s", "100% of %n and %s\n");
    ASSERT_EQ(seen().log.size(), 1u);
    EXPECT_EQ(seen().log[0], "100% of %n and %s\n");
    std::string longText(3000, 'x');
    ir::DebugLog("%s", longText.c_str());
    EXPECT_EQ(seen().log.back().size(), 1023u);
    const uint8_t bytes[] = {0x0A, 0xFF};
    ir::DebugHexDump("buf", bytes, 2);
    EXPECT_EQ(seen().log.size(), 2u) << "no dump below level 2";
    ir::gABDebugIR.level = 2;
    ir::DebugHexDump("buf", bytes, 2);
    ASSERT_EQ(seen().log.size(), 4u);
    EXPECT_EQ(seen().log[2], "Name: buf; Length: 2\n");
    EXPECT_EQ(seen().log[3], "\na ff ");
    ir::DebugHexDump("none", bytes, 0);
    EXPECT_EQ(seen().log.back(), "");
  });
}

}  // namespace
}  // namespace irtest
