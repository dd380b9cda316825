#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/services/ReplacementFile.h"
#include "cli/services/ServicesTestSupport.h"

namespace {

class ReplacementFileTest : public TempDirTest {
protected:
    // Names in the working directory other than those given.
    static std::vector<std::string> othersThan(std::initializer_list<std::string> known) {
        std::vector<std::string> others;
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
            const std::string name = entry.path().filename().string();
            bool listed = false;
            for (const std::string& k : known) listed = listed || k == name;
            if (!listed) others.push_back(name);
        }
        return others;
    }
};

TEST_F(ReplacementFileTest, ReplacesTheOldFileOnlyWhenCommitted) {
    writeFile("out.bin", "old");
    {
        ReplacementFile file;
        ASSERT_TRUE(file.open("out.bin"));
        ASSERT_TRUE(file.printf("new %d", 1));
        EXPECT_EQ(readFile("out.bin"), "old") << "visible before the commit";
        ASSERT_TRUE(file.commit());
    }
    EXPECT_EQ(readFile("out.bin"), "new 1");
    EXPECT_TRUE(othersThan({"out.bin"}).empty());
    {
        ReplacementFile file;
        ASSERT_TRUE(file.open("out.bin"));
        ASSERT_TRUE(file.write("lost", 4));
    }  // never committed
    EXPECT_EQ(readFile("out.bin"), "new 1");
    EXPECT_TRUE(othersThan({"out.bin"}).empty());
}

// A file written for its owner alone is made so from its start: the
// temporary file already has the permissions given, less the umask.
TEST_F(ReplacementFileTest, TakesThePermissionsGiven) {
    const mode_t mask = ::umask(022);
    for (const unsigned permissions : {0600u, 0644u, 0666u}) {
        SCOPED_TRACE(permissions);
        ReplacementFile file;
        ASSERT_TRUE(permissions == 0666u ? file.open("owned.bin") : file.open("owned.bin", permissions));
        const std::vector<std::string> temporary = othersThan({"owned.bin"});
        ASSERT_EQ(temporary.size(), 1u);
        struct stat status {};
        ASSERT_EQ(::stat(temporary[0].c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, permissions & ~0022u);
        ASSERT_TRUE(file.commit());
        ASSERT_EQ(::stat("owned.bin", &status), 0);
        EXPECT_EQ(status.st_mode & 0777, permissions & ~0022u);
    }
    ::umask(mask);
}

// The last step of a commit is the rename over the target: with the target
// still a regular file (the limit) it succeeds; once the target has turned
// into a folder after the temporary file was made (past it), the rename
// fails, the commit says so and no temporary file is left.
TEST_F(ReplacementFileTest, FailedFinalRenameLeavesNoTemporaryFile) {
    struct Row {
        const char* what;
        int target;  // 0 none, 1 a regular file, 2 an empty folder, 3 a folder holding a file
        bool committed;
    };
    const Row rows[] = {
        {"no target", 0, true},
        {"a regular file", 1, true},
        {"an empty folder", 2, false},
        {"a folder with a file", 3, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::error_code ignored;
        std::filesystem::remove_all("target", ignored);
        ReplacementFile file;
        ASSERT_TRUE(file.open("target"));
        ASSERT_TRUE(file.write("data", 4));
        if (row.target == 1) writeFile("target", "other");
        if (row.target >= 2) {
            ASSERT_EQ(::mkdir("target", 0700), 0);
        }
        if (row.target == 3) writeFile("target/inside", "kept");
        EXPECT_EQ(file.commit(), row.committed);
        EXPECT_TRUE(othersThan({"target"}).empty()) << "a temporary file stays behind";
        if (row.committed) {
            EXPECT_EQ(readFile("target"), "data");
            EXPECT_EQ(file.error(), 0);
        } else {
            EXPECT_TRUE(std::filesystem::is_directory("target"));
            EXPECT_NE(file.error(), 0);
            if (row.target == 3) {
                EXPECT_EQ(readFile("target/inside"), "kept");
            }
        }
    }
}

TEST_F(ReplacementFileTest, AppendingKeepsTheOldTextAheadOfTheNew) {
    // Each run adds its text behind what the file held; the file shows the
    // text only once the run commits, and a run that never commits leaves
    // it as it was.
    struct Run {
        const char* text;
        bool committed;
        const char* after;
    };
    const Run runs[] = {{"one\n", true, "one\n"}, {"two\n", true, "one\ntwo\n"}, {"three\n", false, "one\ntwo\n"}};
    std::string before;
    for (const Run& run : runs) {
        SCOPED_TRACE(run.text);
        {
            ReplacementFile file;
            ASSERT_TRUE(file.openAppending("log.txt"));
            ASSERT_TRUE(file.printf("%s", run.text));
            EXPECT_EQ(readFile("log.txt"), before);
            if (run.committed) {
                ASSERT_TRUE(file.commit());
            }
        }
        EXPECT_EQ(readFile("log.txt"), run.after);
        EXPECT_TRUE(othersThan({"log.txt"}).empty());
        before = run.after;
    }
}

TEST_F(ReplacementFileTest, RefusesWhatIsNoRegularFile) {
    ASSERT_EQ(::mkdir("folder", 0700), 0);
    writeFile("real", "real");
    ASSERT_EQ(::symlink("real", "link"), 0);
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    struct Row {
        const char* path;
        int error;
    };
    for (const Row& row : {Row{"folder", EISDIR}, Row{"link", ELOOP}, Row{"pipe", EINVAL},
                           Row{"missing/out", ENOENT}}) {
        for (bool appending : {false, true}) {
            SCOPED_TRACE(std::string(row.path) + (appending ? " appending" : ""));
            ReplacementFile file;
            EXPECT_FALSE(appending ? file.openAppending(row.path) : file.open(row.path));
            EXPECT_EQ(file.error(), row.error);
            EXPECT_FALSE(file.isOpen());
        }
    }
    EXPECT_EQ(readFile("real"), "real");
    EXPECT_TRUE(othersThan({"folder", "real", "link", "pipe"}).empty());
}

}  // namespace
