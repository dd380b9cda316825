// Test helpers: capture standard output, feed standard input, and run a
// test inside a fresh working directory.
#ifndef QOV_CLI_SERVICES_SERVICESTESTSUPPORT_H
#define QOV_CLI_SERVICES_SERVICESTESTSUPPORT_H

#include <gtest/gtest.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Everything written to file descriptor Fd (1 standard output, 2 standard
// error; stdio included) while alive.
template <int Fd>
class DescriptorCapture {
public:
    DescriptorCapture() {
        // Text already buffered in stdio must go to the old target first, or it would turn up in
        // the capture.
        std::fflush(stream());
        file_ = std::tmpfile();
        saved_ = ::dup(Fd);
        ::dup2(::fileno(file_), Fd);
    }
    ~DescriptorCapture() { finish(); }

    // Puts the descriptor back and returns the captured text. The first call clears file_, so
    // later calls, the destructor's included, skip the restore and return the same text_.
    std::string finish() {
        if (file_ != nullptr) {
            // Flushed while Fd still points at the file; after the dup2 below, buffered output
            // would go to the restored target and be lacking from the text.
            std::fflush(stream());
            ::dup2(saved_, Fd);
            ::close(saved_);
            // The descriptor and file_ share one offset, which the captured writes have left at
            // the end.
            std::rewind(file_);
            char chunk[4096];
            std::size_t n;
            // Reads by count, so zero bytes are kept: 5000 bytes arrive as 4096, then 904, then 0
            // ends the loop.
            while ((n = std::fread(chunk, 1, sizeof(chunk), file_)) > 0)
                text_.append(chunk, n);
            std::fclose(file_);
            file_ = nullptr;
        }
        return text_;
    }

private:
    static std::FILE* stream() { return Fd == 2 ? stderr : stdout; }

    std::FILE* file_ = nullptr;
    int saved_ = -1;
    std::string text_;
};

using StdoutCapture = DescriptorCapture<1>;
using StderrCapture = DescriptorCapture<2>;

// Standard input reads input while alive.
class StdinFeed {
public:
    explicit StdinFeed(const std::string& input) {
        file_ = std::tmpfile();
        std::fwrite(input.data(), 1, input.size(), file_);
        // Descriptor 0 will read the file itself, not this stream's buffer.
        std::fflush(file_);
        std::rewind(file_);
        // Drops what stdin had read ahead from its former source, and below an end-of-file mark
        // that could stop further reads.
        __fpurge(stdin);
        std::clearerr(stdin);
        saved_ = ::dup(0);
        ::dup2(::fileno(file_), 0);
        ::lseek(0, 0, SEEK_SET);
    }
    ~StdinFeed() {
        // Input the test left unread must not reach the next reader of stdin.
        __fpurge(stdin);
        ::dup2(saved_, 0);
        ::close(saved_);
        std::clearerr(stdin);
        std::fclose(file_);
    }

private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

// Runs each test in a new empty working directory.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "qov-services-XXXXXX").string();
        // mkdtemp replaces the X's in place and returns a pointer into pattern, hence the copy
        // into dir_.
        char* made = ::mkdtemp(pattern.data());
        ASSERT_NE(made, nullptr);
        dir_ = made;
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        // Leaves the directory before deleting it; the error_code overload below keeps a failed
        // removal from throwing.
        std::filesystem::current_path(old_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // A file that cannot be opened gives an empty string, just as an empty file does; exists()
    // tells them apart.
    static std::string readFile(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void writeFile(const std::string& name, const std::string& text) {
        std::ofstream out(name, std::ios::binary);
        out << text;
    }
    // Does not follow links, so a dangling symbolic link counts as existing.
    static bool exists(const std::string& name) {
        std::error_code ignored;
        return std::filesystem::exists(std::filesystem::symlink_status(name, ignored));
    }

    std::filesystem::path old_;
    std::filesystem::path dir_;
};

#endif
