/*
 * Writes log entries and reads the files back to check layout, names, rotation, filtering and the
 * message tables. The fixture fixes both clock and time zone, so expected lines can hold a literal
 * timestamp. Modes, the debug threshold and the new-file flags are process-wide state, reached
 * through free functions and the two shared loggers, so the fixture resets them before and after
 * each test. Local FileLogger objects test layout and rotation alone; the app and debug helpers
 * add the switches and text tables on top.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "cli/services/CtPrint.h"
#include "cli/services/Logging.h"
#include "cli/services/ServicesTestSupport.h"

namespace {

// 2026-03-05 09:07:03 UTC.
std::time_t fixedClock() { return 1772701623; }

class LoggingTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The value is copied because setenv may invalidate the pointer getenv returned. An unset
        // TZ and an empty one both give "", so hadTz_ tells them apart.
        savedTz_ = std::getenv("TZ") != nullptr ? std::getenv("TZ") : "";
        hadTz_ = std::getenv("TZ") != nullptr;
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
        setLogClock(fixedClock);
        restoreDefaults();
    }
    void TearDown() override {
        restoreDefaults();
        setLogClock(nullptr);
        // A TZ that was unset is removed again, as an empty value would be a different setting;
        // tzset then makes the C library reread it.
        if (hadTz_)
            ::setenv("TZ", savedTz_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
        TempDirTest::TearDown();
    }
    static void restoreDefaults() {
        setAppLogMode(kLogModeOn);
        setDebugLogMode(kLogModeOn);
        setDebugLogLevel(kLogDebug);
        // Cleared explicitly because kLogModeNewFile turns this flag on in the shared logger,
        // where it would outlive the test.
        appLogger().setNewFile(0);
        debugLogger().setNewFile(0);
    }

    std::string savedTz_;
    bool hadTz_ = false;
};

TEST_F(LoggingTest, EntryLayout) {
    FileLogger logger("./entry.log", kLogModuleCommandTool);
    EXPECT_EQ(logger.log("a", 12, 3, kLogInfo, "x"), 0);
    EXPECT_EQ(readFile("entry.log"), "03/05/2026 09:07:03  (Command Tool)(Info) a 12 : x\n");
}

TEST_F(LoggingTest, ModuleAndLevelNames) {
    struct Case {
        std::uint8_t module, level;
        const char* names;
    };
    // A module without a name reads "Unknown Module", while a level above 4 is capped: level 7
    // comes out as Fatal.
    const Case cases[] = {
        {0, 0, "(Kembrel Monitor)(Debug)"}, {1, 2, "(Controller Mgmt)(Warning)"},
        {2, 3, "(Zivivez Wrapper)(Error)"}, {6, 4, "(Email Log)(Fatal)"},
        {7, 1, "(Unknown Module)(Info)"},   {9, 7, "(Unknown Module)(Fatal)"},
    };
    for (const Case& c : cases) {
        FileLogger logger("./names.log", kLogModuleCommandTool);
        // Starts the file afresh in each pass; otherwise the exact comparison would also meet the
        // entries of earlier rows.
        logger.setNewFile(1);
        EXPECT_EQ(logger.log("f.cpp", 1, c.module, c.level, "t"), 0);
        EXPECT_EQ(readFile("names.log"), std::string("03/05/2026 09:07:03  ") + c.names + " f.cpp 1 : t\n");
    }
}

TEST_F(LoggingTest, RotatesAboveTheLimit) {
    struct Case {
        std::size_t size;
        bool rotated;
    };
    // The limit is 524288 bytes, tested against the size before the entry is added: 524287 still
    // takes the entry and grows past the limit, 524288 rotates first.
    const Case cases[] = {{524287, false}, {524288, true}, {600000, true}};
    const std::string entry = "03/05/2026 09:07:03  (Command Tool)(Error) r.cpp 5 : next\n";
    for (const Case& c : cases) {
        std::string old(c.size, 'o');
        writeFile("rot.log", old);
        // A backup already in place shows both outcomes: rotation replaces it with the old log,
        // and without rotation it stays untouched.
        writeFile("rot.log.1", "older backup");
        FileLogger logger("rot.log", kLogModuleCommandTool);
        EXPECT_EQ(logger.log("r.cpp", 5, 3, kLogError, "next"), 0) << c.size;
        if (c.rotated) {
            EXPECT_EQ(readFile("rot.log"), entry) << c.size;
            EXPECT_EQ(readFile("rot.log.1"), old) << c.size;
        } else {
            EXPECT_EQ(readFile("rot.log"), old + entry) << c.size;
            EXPECT_EQ(readFile("rot.log.1"), "older backup") << c.size;
        }
    }
}

TEST_F(LoggingTest, BackupThatCannotBeRemovedStartsAFreshLog) {
    writeFile("busy.log", std::string(600000, 'o'));
    // A directory with something in it can be neither unlinked nor replaced by renaming a file
    // over it, so the old log cannot become the backup.
    std::filesystem::create_directory("busy.log.1");
    writeFile("busy.log.1/inside", "x");
    FileLogger logger("busy.log", kLogModuleCommandTool);
    EXPECT_EQ(logger.log("b.cpp", 1, 3, kLogInfo, "fresh"), 0);
    // The 600000 old bytes are gone: when no backup can be made, the log still starts again
    // instead of growing further.
    EXPECT_EQ(readFile("busy.log"), "03/05/2026 09:07:03  (Command Tool)(Info) b.cpp 1 : fresh\n");
}

TEST_F(LoggingTest, LogIsNotWrittenThroughASymlink) {
    writeFile("victim", "keep");
    // The link leads to an existing regular file, so an ordinary open for appending would follow
    // it and change victim.
    std::filesystem::create_symlink("victim", "DavUruv.log");
    appLogText("s.cpp", 1, 3, kLogInfo, "entry");
    EXPECT_EQ(readFile("victim"), "keep");
    EXPECT_TRUE(std::filesystem::is_symlink("DavUruv.log"));
}

TEST_F(LoggingTest, ThresholdsAndModes) {
    setDebugLogLevel(3);
    // The level doubles as the line number, so "d.cpp 3" and "d.cpp 4" tie each line found to its
    // call. With the threshold at 3, levels 0 to 2 are dropped.
    for (std::uint8_t level = 0; level <= 4; ++level)
        debugLogMessage("d.cpp", level, 3, level, 0x0001);
    std::string log = readFile("CtDbg.log");
    EXPECT_EQ(log.find("(Debug)"), std::string::npos);
    EXPECT_EQ(log.find("(Warning)"), std::string::npos);
    EXPECT_NE(log.find("(Error) d.cpp 3 : CTM instance created successfully\n"), std::string::npos);
    EXPECT_NE(log.find("(Fatal) d.cpp 4 : CTM instance created successfully\n"), std::string::npos);

    // Values out of range are not refused: threshold 9 is capped at Fatal, and mode 7 reads back
    // as off, where even a Fatal entry creates no file.
    setDebugLogLevel(9);
    EXPECT_EQ(debugLogger().getThreshold(), kLogFatal);
    setAppLogMode(7);
    EXPECT_EQ(getAppLogMode(), kLogModeOff);
    appLogText("a.cpp", 1, 3, kLogFatal, "off");
    EXPECT_FALSE(exists("DavUruv.log"));
}

TEST_F(LoggingTest, NewFileModeKeepsTheLatestEntryOnly) {
    setAppLogMode(kLogModeNewFile);
    EXPECT_EQ(appLogger().getNewFile(), 1);
    appLogMessage("n.cpp", 1, 3, kLogInfo, 0x0300);
    appLogMessage("n.cpp", 2, 3, kLogInfo, 0x0301);
    EXPECT_EQ(readFile("DavUruv.log"),
              "03/05/2026 09:07:03  (Command Tool)(Info) n.cpp 2 : AdpAllInfo option execution "
              "completed successfully\n");
}

TEST_F(LoggingTest, TextTables) {
    struct Case {
        std::uint32_t id;
        const char* app;
        const char* debug;
    };
    // The two tables are independent: 0x0300 is a start notice in one and a failure in the other.
    // An id without text gives "", which EXPECT_STREQ tells apart from null.
    const Case cases[] = {
        {0x0300, "AdpAllInfo option execution started", "Fatal error - failed to open file %s"},
        {0x0307, "LdAdd option execution completed successfully", ""},
        {0x0005, "", "Get Instance of CpCtMgmt successfull"},
        {0x0302, "AdpAlarm option execution started",
         "Event Opcode: 0x%.8x, seqNum: %d, retCode: %d, Event Count: %d"},
        {0x0500, "", ""},
        {0x0320, "", ""},
        {0x0800, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(CtAppLogDebugStrings::getText(c.id), c.app) << std::hex << c.id;
        EXPECT_STREQ(DavUruvDebugStrings::getText(c.id), c.debug) << std::hex << c.id;
    }
    // Each id lacks text in the table its call uses, so no entry is written and neither file is
    // created.
    debugLogMessage("t.cpp", 1, 3, kLogInfo, 0x0500);
    appLogMessage("t.cpp", 1, 3, kLogInfo, 0x0320);
    EXPECT_FALSE(exists("CtDbg.log"));
    EXPECT_FALSE(exists("DavUruv.log"));
}

TEST_F(LoggingTest, FormattedDebugEntry) {
    // The row's text is itself a format: the two trailing arguments come out as eight hex digits,
    // 3 as 0x00000003.
    debugLogMessage("q.cpp", 77, 3, kLogError, 0x0301, 0x01010000U, 0x3U);
    EXPECT_EQ(readFile("CtDbg.log"), "03/05/2026 09:07:03  (Command Tool)(Error) q.cpp 77 : QDX opcode "
                                     "0x01010000 returned with error code 0x00000003\n");
}

TEST_F(LoggingTest, LogAndPrint) {
    CtPrint* printer = CtPrint::getInstance();
    // The printer is shared by the whole process, so its mode is saved here and put back below.
    std::uint8_t mode = printer->getMode();
    printer->setMode(CtPrint::kModeConsole);
    StdoutCapture out;
    appLogAndPrint("p.cpp", 3, 3, kLogWarning, "both places\n");
    EXPECT_EQ(out.finish(), "both places\n");
    printer->setMode(mode);
    // The log adds its own line end after the one in the message, hence two.
    EXPECT_EQ(readFile("DavUruv.log"), "03/05/2026 09:07:03  (Command Tool)(Warning) p.cpp 3 : both places\n\n");
}

}  // namespace
