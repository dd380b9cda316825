#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <cstring>
#include <string>

#include "cli/services/FileIO.h"
#include "cli/services/ServicesTestSupport.h"

namespace {

class FileIOTest : public TempDirTest {};

class ForeignHandle : public FileHandle {};

TEST_F(FileIOTest, SeekTellAndEndOfFile) {
    writeFile("data.bin", "0123456789");
    FileIO* io = FileIO::getInstance();
    FileHandle* f = io->open("data.bin", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(io->seek(f, 0, -1), 0);
    EXPECT_EQ(io->tell(f), 10);
    EXPECT_EQ(io->seek(f, 0, -2), 0);
    EXPECT_EQ(io->tell(f), 0);
    EXPECT_EQ(io->seek(f, 4, 0), 0);
    EXPECT_EQ(io->seek(f, 2, 1), 0);
    char buffer[8] = {};
    EXPECT_EQ(io->read(buffer, 1, sizeof(buffer), f), 4U);
    EXPECT_STREQ(buffer, "6789");
    EXPECT_NE(io->eof(f), 0);
    EXPECT_EQ(io->error(f), 0);
    EXPECT_EQ(io->close(f), 0);
}

TEST_F(FileIOTest, WritePrintfGetsAndScanf) {
    FileIO* io = FileIO::getInstance();
    FileHandle* f = io->open("text.txt", "w+");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(io->printf(f, "%s", "50% done\n"), 9);
    EXPECT_EQ(io->write("12 34\n", 1, 6, f), 6U);
    EXPECT_EQ(io->seek(f, 0, -2), 0);
    char line[32];
    ASSERT_NE(io->gets(line, sizeof(line), f), nullptr);
    EXPECT_STREQ(line, "50% done\n");
    int a = 0, b = 0;
    EXPECT_EQ(io->scanf(f, "%d %d", &a, &b), 2);
    EXPECT_EQ(a + b, 46);
    ASSERT_NE(io->gets(line, sizeof(line), f), nullptr);  // the line end after the numbers
    EXPECT_STREQ(line, "\n");
    EXPECT_EQ(io->gets(line, sizeof(line), f), nullptr);
    EXPECT_EQ(io->close(f), 0);
}

TEST_F(FileIOTest, UnknownHandlesDoNothing) {
    FileIO* io = FileIO::getInstance();
    ForeignHandle foreign;
    char buffer[4];
    for (FileHandle* h : {static_cast<FileHandle*>(nullptr), static_cast<FileHandle*>(&foreign)}) {
        EXPECT_EQ(io->close(h), 0);
        EXPECT_EQ(io->read(buffer, 1, 4, h), 0U);
        EXPECT_EQ(io->write("x", 1, 1, h), 0U);
        EXPECT_EQ(io->seek(h, 0, -1), 0);
        EXPECT_EQ(io->tell(h), 0);
        EXPECT_EQ(io->printf(h, "%d", 1), 0);
        EXPECT_EQ(io->gets(buffer, 4, h), nullptr);
        EXPECT_EQ(io->error(h), 0);
        EXPECT_EQ(io->scanf(h, "%s", buffer), 0);
        EXPECT_EQ(io->eof(h), 0);
        EXPECT_EQ(io->flush(h), 0);
    }
}

TEST_F(FileIOTest, OpenFailuresAndFileOperations) {
    FileIO* io = FileIO::getInstance();
    EXPECT_EQ(io->open("no/such/dir/file", "w"), nullptr);
    EXPECT_EQ(io->openNoFollow("no/such/dir/file", "a"), nullptr);
    EXPECT_EQ(io->openNoFollow("x", "q"), nullptr);
    writeFile("old", "content");
    EXPECT_EQ(io->rename("old", "new"), 0);
    EXPECT_EQ(readFile("new"), "content");
    EXPECT_EQ(io->remove("new"), 0);
    EXPECT_EQ(io->remove("new"), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(FileIOTest, OpenNoFollowRefusesSymlinksOnly) {
    FileIO* io = FileIO::getInstance();
    writeFile("real", "abc");
    std::filesystem::create_symlink("real", "link");
    EXPECT_EQ(io->openNoFollow("link", "a"), nullptr);
    EXPECT_EQ(io->openNoFollow("link", "w"), nullptr);
    EXPECT_EQ(readFile("real"), "abc");

    struct Case {
        const char* mode;
        const char* write;
        const char* after;
    };
    const Case cases[] = {{"a", "d", "abcd"}, {"a+", "e", "abcde"}, {"w", "new", "new"}};
    for (const Case& c : cases) {
        FileHandle* f = io->openNoFollow("real", c.mode);
        ASSERT_NE(f, nullptr) << c.mode;
        io->printf(f, "%s", c.write);
        EXPECT_EQ(io->close(f), 0);
        EXPECT_EQ(readFile("real"), c.after) << c.mode;
    }
    FileHandle* created = io->openNoFollow("created", "a");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(io->close(created), 0);
    EXPECT_TRUE(exists("created"));
}

// A file the user names may be a pipe, a device or a directory: every open,
// read or write, answers at once and refuses it; writes never go through a
// symbolic link, reads may.
TEST_F(FileIOTest, OnlyRegularFilesOpenAndNothingBlocks) {
    FileIO* io = FileIO::getInstance();
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    std::filesystem::create_directory("dir");
    std::filesystem::create_symlink("/dev/null", "device");
    const char* modes[] = {"r", "rb", "r+", "w", "wb", "wb+", "a", "a+"};
    for (const char* path : {"pipe", "dir", "device", "/dev/null"}) {
        for (const char* mode : modes) {
            errno = 0;
            EXPECT_EQ(io->open(path, mode), nullptr) << path << " " << mode;
            EXPECT_NE(errno, 0) << path << " " << mode;
            EXPECT_EQ(io->openNoFollow(path, mode), nullptr) << path << " " << mode;
        }
    }
    EXPECT_STREQ(fileOpenFailureText(EINVAL), "not a regular file");
    EXPECT_STREQ(fileOpenFailureText(ELOOP), "a symbolic link");
    EXPECT_STREQ(fileOpenFailureText(ENOENT), std::strerror(ENOENT));

    writeFile("real", "abc");
    std::filesystem::create_symlink("real", "link");
    for (const char* mode : {"w", "wb", "a", "a+", "r+"}) {
        EXPECT_EQ(io->open("link", mode), nullptr) << mode;
    }
    EXPECT_EQ(readFile("real"), "abc");
    FileHandle* read = io->open("link", "r");
    ASSERT_NE(read, nullptr);
    char text[4] = {};
    EXPECT_EQ(io->read(text, 1, 3, read), 3u);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(io->close(read), 0);
}

}  // namespace
