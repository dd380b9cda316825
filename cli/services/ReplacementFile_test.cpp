#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// A new file written for its owner alone is made so from its start: the
// temporary file already has the permissions given, less the umask.
TEST_F(ReplacementFileTest, TakesThePermissionsGiven) {
    const mode_t mask = ::umask(022);
    for (const unsigned permissions : {0600u, 0644u, 0666u}) {
        SCOPED_TRACE(permissions);
        std::filesystem::remove("owned.bin");  // made, not replaced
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

// A file replaced keeps who may use it: its permission bits pass to the new
// file from its start, whatever the umask, the read and write bits narrowed
// to the permissions asked for; set-id bits do not pass to new content.
// An appending replacement keeps them the same way.
TEST_F(ReplacementFileTest, ReplacedFileKeepsItsMode) {
    struct Row {
        unsigned old;
        unsigned asked;  // 0: the default
        mode_t umask;
        unsigned made;
    };
    const Row rows[] = {
        {0600, 0, 022, 0600}, {0640, 0, 022, 0640}, {0604, 0, 022, 0604}, {0755, 0, 022, 0755},
        {0666, 0, 077, 0666}, {0644, 0600, 022, 0600}, {04755, 0, 022, 0755}, {02640, 0, 022, 0640},
    };
    for (const Row& row : rows) {
        for (const bool appending : {false, true}) {
            SCOPED_TRACE(std::to_string(row.old) + (appending ? " appending" : ""));
            writeFile("private.bin", "old");
            ASSERT_EQ(::chmod("private.bin", row.old), 0);
            const mode_t mask = ::umask(row.umask);
            ReplacementFile file;
            ASSERT_TRUE(appending ? file.openAppending("private.bin")
                                  : row.asked != 0 ? file.open("private.bin", row.asked) : file.open("private.bin"));
            ::umask(mask);
            const std::vector<std::string> temporary = othersThan({"private.bin"});
            ASSERT_EQ(temporary.size(), 1u);
            struct stat status {};
            ASSERT_EQ(::stat(temporary[0].c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, appending ? row.old & 0777 : row.made) << "while written";
            ASSERT_TRUE(file.printf("new"));
            ASSERT_TRUE(file.commit());
            ASSERT_EQ(::stat("private.bin", &status), 0);
            EXPECT_EQ(status.st_mode & 07777, appending ? row.old & 0777 : row.made);
            EXPECT_EQ(readFile("private.bin"), appending ? "oldnew" : "new");
        }
    }
}

// The owner and group pass too where the process may give them; where it
// may not give the group, the group the file gets is allowed no more than
// the old file allowed others. Changing owners takes the super-user.
TEST_F(ReplacementFileTest, ReplacedFileKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "owners can be given by the super-user only";
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chmod(".", 0777), 0);
    struct Row {
        const char* what;
        bool asNobody;  // replaced by a process of user and group 65534
        gid_t oldGroup;
        unsigned old;
        gid_t group;
        unsigned made;
    };
    const Row rows[] = {
        {"the super-user gives both", false, kNobody, 0640, kNobody, 0640},
        {"a group the process is no member of", true, 0, 0640, kNobody, 0600},
        {"the group narrowed to the others' bits", true, 0, 0664, kNobody, 0644},
        {"the process's own group", true, kNobody, 0660, kNobody, 0660},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        writeFile("owned.bin", "old");
        ASSERT_EQ(::chown("owned.bin", kNobody, row.oldGroup), 0);
        ASSERT_EQ(::chmod("owned.bin", row.old), 0);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (row.asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                ::_exit(2);
            ReplacementFile file;
            ::_exit(file.open("owned.bin") && file.write("new", 3) && file.commit() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        struct stat made {};
        ASSERT_EQ(::stat("owned.bin", &made), 0);
        EXPECT_EQ(made.st_uid, kNobody);
        EXPECT_EQ(made.st_gid, row.group);
        EXPECT_EQ(made.st_mode & 07777, row.made);
        EXPECT_EQ(readFile("owned.bin"), "new");
    }
}

// An appending replacement starts with a copy of the old text: at the
// largest file the process may write the copy is whole; one byte past it
// the copy fails, and so does the opening, with nothing left behind and
// the old file as it was.
TEST_F(ReplacementFileTest, FailedCopyOfTheOldTextFailsTheOpening) {
    constexpr rlim_t kLimit = 16384;
    struct Row {
        std::size_t old;
        bool opened;
    };
    for (const Row row : {Row{kLimit, true}, Row{kLimit + 1, false}}) {
        SCOPED_TRACE(row.old);
        const std::string text(row.old, 'x');
        writeFile("log.txt", text);
        rlimit saved {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        const rlimit limited{kLimit, saved.rlim_max};
        void (*const oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        ReplacementFile file;
        const bool opened = file.openAppending("log.txt");
        const bool committed = opened && file.commit();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(opened, row.opened);
        EXPECT_EQ(committed, row.opened);
        EXPECT_EQ(file.error(), row.opened ? 0 : EFBIG);
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(readFile("log.txt"), text);
        EXPECT_TRUE(othersThan({"log.txt"}).empty());
    }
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
