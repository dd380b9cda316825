#include "wendrop/pal/linux/Pal.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "wendrop/tests/WendropTestSupport.h"

namespace {

using wdtest::ScratchDir;
using wdtest::WendropFixture;

TEST(PalFiles, ReadsAlwaysFromTheStartAndReportsTheSize) {
    WendropFixture fixture;
    ScratchDir dir;
    std::string name = dir.write("image.bin", std::string("abcdef"));
    U32 size = 0;
    U32 handle = FileOpen(name.c_str(), "rb", &size);
    ASSERT_NE(handle, INVALID_FILE);
    EXPECT_GE(handle, 1u);
    EXPECT_LE(handle, MAX_OPEN_FILES);
    EXPECT_EQ(size, 6u);
    U8 first[6] = {}, second[6] = {};
    EXPECT_EQ(FileRead(handle, 6, first), FILE_SUCCESS);
    EXPECT_EQ(FileRead(handle, 6, second), FILE_SUCCESS);
    EXPECT_EQ(std::memcmp(first, "abcdef", 6), 0);
    EXPECT_EQ(std::memcmp(second, "abcdef", 6), 0);
    EXPECT_EQ(FileRead(handle, 7, first), FILE_INVALID_LENGTH);
    FileClose(handle);
    EXPECT_EQ(FileRead(handle, 6, first), FILE_INVALID_HANDLE);
    EXPECT_EQ(FileRead(999, 6, first), FILE_INVALID_HANDLE);
    EXPECT_FALSE(FileWrite(999, 1, first));
}

TEST(PalFiles, WritingReplacesARegularFileWhenCommittedButNeverFollowsALink) {
    WendropFixture fixture;
    ScratchDir dir;
    std::string name = dir.write("out.bin", std::string("old contents"));
    U32 size = 99;
    // Closed without a commit: the old file stays and nothing else is left.
    U32 handle = FileOpen(name.c_str(), "wb", &size);
    ASSERT_NE(handle, INVALID_FILE);
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(FileWrite(handle, 3, reinterpret_cast<const U8*>("new")));
    FileClose(handle);
    EXPECT_EQ(dir.read("out.bin"), "old contents");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.root), {}), 1);

    handle = FileOpen(name.c_str(), "wb", &size);
    ASSERT_NE(handle, INVALID_FILE);
    EXPECT_TRUE(FileWrite(handle, 3, reinterpret_cast<const U8*>("new")));
    int error = -1;
    EXPECT_TRUE(FileCommit(handle, &error));
    EXPECT_EQ(error, 0);
    FileClose(handle);
    EXPECT_EQ(dir.read("out.bin"), "new");
    EXPECT_FALSE(FileCommit(handle, &error));
    EXPECT_EQ(error, EBADF);

    std::string target = dir.write("target.bin", std::string("keep"));
    ASSERT_EQ(symlink(target.c_str(), dir.path("link.bin").c_str()), 0);
    EXPECT_EQ(FileOpen(dir.path("link.bin").c_str(), "wb", &size), INVALID_FILE);
    EXPECT_EQ(dir.read("target.bin"), "keep");
}

TEST(PalFiles, OnlyRegularFilesOpenAndNothingBlocks) {
    WendropFixture fixture;
    ScratchDir dir;
    U32 size = 0;
    EXPECT_EQ(FileOpen(dir.root.c_str(), "rb", &size), INVALID_FILE);
    EXPECT_EQ(FileOpen(dir.path("missing").c_str(), "r", &size), INVALID_FILE);
    ASSERT_EQ(mkfifo(dir.path("fifo").c_str(), 0600), 0);
    // A pipe without a writer (or reader) would block an ordinary open.
    EXPECT_EQ(FileOpen(dir.path("fifo").c_str(), "rb", &size), INVALID_FILE);
    EXPECT_EQ(FileOpen(dir.path("fifo").c_str(), "wb", &size), INVALID_FILE);
    EXPECT_EQ(FileOpen(dir.path("x").c_str(), "a", &size), INVALID_FILE);
}

TEST(PalFiles, AFullTableFailsLikeAMissingFile) {
    WendropFixture fixture;
    ScratchDir dir;
    std::string name = dir.write("f", std::string("x"));
    U32 size = 0;
    std::vector<U32> handles;
    for (U32 i = 0; i < MAX_OPEN_FILES; ++i) handles.push_back(FileOpen(name.c_str(), "r", &size));
    for (U32 i = 0; i < MAX_OPEN_FILES; ++i) EXPECT_EQ(handles[i], i + 1);
    EXPECT_EQ(FileOpen(name.c_str(), "r", &size), INVALID_FILE);
    FileClose(7);
    EXPECT_EQ(FileOpen(name.c_str(), "r", &size), 7u);
}

TEST(PalIocState, DiscoveredAdaptersAreOperationalAndResetMakesThemReady) {
    WendropFixture fixture;
    PalRecordAdapter(0, 0x01000005);
    EXPECT_EQ(GetIOCState(0x01000005), MPI2_IOC_STATE_OPERATIONAL);
    EXPECT_EQ(GetIOCState(0x01000006), MPI2_IOC_STATE_FAULT);
    EXPECT_EQ(GetIOCState(0), MPI2_IOC_STATE_FAULT);
    EXPECT_TRUE(SendDiagReset(0x01000005, TRUE));
    EXPECT_EQ(GetIOCState(0x01000005), MPI2_IOC_STATE_READY);
    U16 status = 7;
    U32 logInfo = 7;
    EXPECT_TRUE(SendIOCInit(0x01000005, &status, &logInfo));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(GetIOCState(0x01000005), MPI2_IOC_STATE_OPERATIONAL);
    EXPECT_FALSE(SendIOCInit(0x01000006, &status, &logInfo));
    // Past the table's 128 rows an adapter stays unknown.
    PalRecordAdapter(MAX_CONTROLLERS, 0x01000099);
    EXPECT_EQ(GetIOCState(0x01000099), MPI2_IOC_STATE_FAULT);
}

TEST(PalRequests, WrappersClearStatusAndRefuseUnknownActionsWithoutARequest) {
    WendropFixture fixture;
    fixture.adapter.page(9, 1).current.assign(260, 0);
    U8 page[260];
    U16 status = 5;
    U32 logInfo = 5;
    EXPECT_FALSE(ConfigReadPage(1, 9, 1, 0, 0, 260, 2, page, 0, &status, &logInfo));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(logInfo, 0u);
    EXPECT_FALSE(ConfigWritePage(1, 6, 0, page, &status, &logInfo));
    EXPECT_TRUE(fixture.adapter.journal.empty());
    EXPECT_TRUE(ConfigReadPage(1, 9, 1, 0, 0, 260, 1, page, 0, &status, &logInfo));
    fixture.adapter.readIocStatus = 0x22;
    EXPECT_FALSE(ConfigReadPage(1, 9, 1, 0, 0, 260, 6, page, 0, &status, &logInfo));
    EXPECT_EQ(status, 0x22);
    PalSetAdapterRequests(nullptr);
    EXPECT_FALSE(ConfigReadPage(1, 9, 1, 0, 0, 260, 1, page, 0, &status, &logInfo));
    EXPECT_EQ(status, 0);
}

TEST(PalRequests, UnsupportedRequestsAnswerStatusOne) {
    WendropFixture fixture;
    U16 status = 0;
    U32 logInfo = 9;
    EXPECT_TRUE(SendPortEnable(1, 0, &status, &logInfo));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(logInfo, 0u);
    status = 0;
    EXPECT_TRUE(SendFirmwareHostBoot(1, nullptr, 0, &status, &logInfo));
    EXPECT_EQ(status, 1);
    status = 0;
    EXPECT_TRUE(RunDiagNVRAMTest(1, 0x97, 0x100, &status));
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(ResetBootDevSel(1));
    EXPECT_TRUE(ReconnectController(1));
    EXPECT_TRUE(DisconnectController(1));
}

TEST(PalRequests, TheFirstFailedRequestIsKeptUntilCleared) {
    PalClearFailedRequest();
    PalFailedRequest failed{};
    EXPECT_FALSE(PalFirstFailedRequest(&failed));
    PalNoteFailedRequest("read Manufacturing Page 0", 52, 0, 0);
    PalNoteFailedRequest("write Manufacturing Page 0", 1, 4, 7);
    ASSERT_TRUE(PalFirstFailedRequest(&failed));
    EXPECT_STREQ(failed.what, "read Manufacturing Page 0");
    EXPECT_EQ(failed.libraryStatus, 52u);
    EXPECT_EQ(failed.iocStatus, 0);
    PalClearFailedRequest();
    EXPECT_FALSE(PalFirstFailedRequest(&failed));
    PalNoteFailedRequest("write Manufacturing Page 0", 1, 4, 7);
    ASSERT_TRUE(PalFirstFailedRequest(&failed));
    EXPECT_STREQ(failed.what, "write Manufacturing Page 0");
    EXPECT_EQ(failed.iocStatus, 4);
    EXPECT_EQ(failed.iocLogInfo, 7u);
    PalClearFailedRequest();
}

TEST(PalConsole, LinesEndAtLineFeedOrReturnAndLongLinesAreRefused) {
    WendropFixture fixture("image.rom\nsecond\r" + std::string(300, 'x') + "\n");
    CHAR buffer[256];
    EXPECT_TRUE(GetInputString(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "image.rom");
    EXPECT_TRUE(GetInputString(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "second");
    EXPECT_FALSE(GetInputString(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(GetInputString(buffer, sizeof buffer));  // end of input
    ClearScreen();
    EXPECT_EQ(fixture.output(), "\x1b[H\x1b[2J");
}

}  // namespace
