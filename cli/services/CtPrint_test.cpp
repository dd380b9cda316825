#include <gtest/gtest.h>

#include <string>

#include "cli/services/CtPrint.h"
#include "cli/services/ReportOutput.h"
#include "cli/services/ServicesTestSupport.h"

namespace {

class CtPrintTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        setOutputWriteFailed(false);
    }
    void TearDown() override {
        setOutputWriteFailed(false);
        TempDirTest::TearDown();
    }
};

TEST_F(CtPrintTest, PagerPromptsAfterEachPage) {
    struct Case {
        std::uint8_t pageLines;
        std::uint16_t lineCountBefore;
        std::string text;
        std::string console;
        std::uint16_t lineCountAfter;
    };
    const std::string prompt = "Press <ENTER> to continue....\n";
    const Case cases[] = {
        {2, 0, "one\ntwo\nthree\n", "one\ntwo\n" + prompt + "three\n", 1},
        {2, 1, "one\ntwo", "one\n" + prompt + "two", 0},
        {2, 0, "no line end", "no line end", 0},
        {0, 0, "a\nb\nc\n", "a\nb\nc\n", 0},
        {1, 0, "x\n\ny", "x\n" + prompt + "\n" + prompt + "y", 0},
    };
    for (const Case& c : cases) {
        OsCtPrint printer;
        printer.setMode(CtPrint::kModeConsole);
        printer.setPageLines(c.pageLines);
        printer.setLineCount(c.lineCountBefore);
        StdinFeed keys("\n\n\n");
        StdoutCapture out;
        EXPECT_EQ(printer.print(c.text.c_str(), false), 0) << c.text;  // no copy file: 0
        EXPECT_EQ(out.finish(), c.console) << c.text;
        EXPECT_EQ(printer.getLineCount(), c.lineCountAfter) << c.text;
    }
}

TEST_F(CtPrintTest, FailedWriteDropsTheRestOfAPagedText) {
    OsCtPrint printer;
    printer.setMode(CtPrint::kModeConsole);
    printer.setPageLines(10);
    setOutputWriteFailed(true);
    StdoutCapture out;
    EXPECT_EQ(printer.print("one\ntwo\n", false), 0);
    EXPECT_EQ(out.finish(), "");
}

TEST_F(CtPrintTest, CopyOnlyModeFillsTheCopyFileAtTheFlush) {
    OsCtPrint printer;
    printer.setMode(CtPrint::kModeCopyFile);
    StdoutCapture out;
    EXPECT_EQ(printer.print("first\n", false), 6);
    EXPECT_EQ(readFile("VelmSAS.log"), "");
    EXPECT_EQ(printer.print("", true), 0);
    EXPECT_EQ(out.finish(), "");
    EXPECT_EQ(readFile("VelmSAS.log"), "first\n");
    EXPECT_EQ(printer.bufferedBytes(), 0U);
}

TEST_F(CtPrintTest, BufferHolds2047BytesThenSpills) {
    OsCtPrint printer;
    printer.setMode(CtPrint::kModeCopyFile);
    std::string a(2000, 'a');
    std::string b(47, 'b');
    EXPECT_EQ(printer.print(a.c_str(), false), 2000);
    EXPECT_EQ(printer.print(b.c_str(), false), 2047);
    EXPECT_EQ(readFile("VelmSAS.log"), "");
    EXPECT_EQ(printer.print("c", false), 1);
    EXPECT_EQ(readFile("VelmSAS.log"), a + b);
    EXPECT_EQ(printer.print("", true), 0);
    EXPECT_EQ(readFile("VelmSAS.log"), a + b + "c");
}

TEST_F(CtPrintTest, FinalTextIsWrittenOnce) {
    OsCtPrint printer;
    printer.setMode(CtPrint::kModeCopyFile);
    EXPECT_EQ(printer.print("body\n", false), 5);
    EXPECT_EQ(printer.print("\nExit Code: 0x00\n", true), 0);
    EXPECT_EQ(printer.print("later\n", false), 6);
    EXPECT_EQ(printer.print("", true), 0);
    EXPECT_EQ(readFile("VelmSAS.log"), "body\n\nExit Code: 0x00\nlater\n");
}

TEST_F(CtPrintTest, CollectedTextIsWrittenAtExit) {
    {
        OsCtPrint printer;
        printer.setMode(CtPrint::kModeCopyFile);
        printer.setCopyFileName("copy.log");
        EXPECT_EQ(printer.print("never flushed\n", false), 14);
    }
    EXPECT_EQ(readFile("copy.log"), "never flushed\n");
}

TEST_F(CtPrintTest, TextsLongerThanTheBufferReachTheFileWhole) {
    OsCtPrint printer;
    printer.setMode(CtPrint::kModeCopyFile);
    std::string big(5000, 'z');
    EXPECT_EQ(printer.print("head ", false), 5);
    EXPECT_EQ(printer.print(big.c_str(), false), 0);  // too long to collect: written at once
    EXPECT_EQ(printer.print("tail", true), 0);
    EXPECT_EQ(readFile("VelmSAS.log"), "head " + big + "tail");
}

TEST_F(CtPrintTest, CopyFileIsNotOpenedThroughASymlink) {
    writeFile("elsewhere", "keep");
    std::filesystem::create_symlink("elsewhere", "VelmSAS.log");
    {
        OsCtPrint printer;
        printer.setMode(CtPrint::kModeCopyFile);
        // The text is not collected; the failure is the flag's to tell.
        EXPECT_EQ(printer.print("text\n", true), 0);
        // The console is off: the text reached nowhere, a failed write.
        EXPECT_TRUE(getOutputWriteFailed());
    }
    EXPECT_EQ(readFile("elsewhere"), "keep");
}

// A copy file that cannot be opened loses its text; with the console off
// (LOGFILE, SILENT) nothing shows it, which counts as a failed write. With the
// console on the text was shown, and a copy that cannot be made is no failure.
TEST_F(CtPrintTest, ACopyFileThatCannotBeOpenedFailsOnlyWithTheConsoleOff) {
    const struct {
        std::uint8_t mode;
        bool final;
        bool failed;
        const char* console;
        int collected;  // what print answers: the bytes it holds back
    } cases[] = {
        {CtPrint::kModeCopyFile, true, true, "", 0},
        {CtPrint::kModeCopyFile, false, true, "", 5},  // lost when the printer ends
        {CtPrint::kModeCopyFile | CtPrint::kModeConsole, true, false, "text\n", 0},
    };
    for (const auto& c : cases) {
        setOutputWriteFailed(false);
        StdoutCapture out;
        {
            OsCtPrint printer;
            printer.setMode(c.mode);
            printer.setCopyFileName("missing/dir/copy.log");
            EXPECT_EQ(printer.print("text\n", c.final), c.collected) << int(c.mode) << c.final;
        }
        EXPECT_EQ(out.finish(), c.console);
        EXPECT_EQ(getOutputWriteFailed(), c.failed) << int(c.mode) << c.final;
    }
}

// In JSON mode standard output carries the document alone: the console
// printer's text, its pager prompts included, goes to standard error.
TEST_F(CtPrintTest, ConsoleTextGoesToStandardErrorInJsonMode) {
    OsCtPrint printer;
    printer.setMode(CtPrint::kModeConsole);
    printer.setPageLines(1);
    StdinFeed keys("\n\n");
    setOutputMode(kOutputModeJson);
    StderrCapture err;
    StdoutCapture out;
    EXPECT_EQ(printer.print("Adapter #0: Please Update Application.\n", false), 0);
    const std::string printed = out.finish();
    const std::string diverted = err.finish();
    setOutputMode(kOutputModeText);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(diverted, "Adapter #0: Please Update Application.\nPress <ENTER> to continue....\n");
}

TEST_F(CtPrintTest, FullDeviceSetsTheWriteFailure) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    OsCtPrint printer;
    printer.setMode(CtPrint::kModeCopyFile);
    printer.setCopyFileName("/dev/full");
    // The write is buffered; the close is where the full device fails.
    EXPECT_EQ(printer.print("text\n", true), 0);
    EXPECT_TRUE(getOutputWriteFailed());
}

TEST_F(CtPrintTest, ProcessWidePrinterStartsWithItsDefaults) {
    CtPrint* printer = CtPrint::getInstance();
    EXPECT_EQ(printer, CtPrint::getInstance());
    EXPECT_EQ(printer->getMode(), 3);
    EXPECT_EQ(printer->getPageLines(), 0);
    EXPECT_EQ(printer->getCopyFileName(), "VelmSAS.log");
}

}  // namespace
