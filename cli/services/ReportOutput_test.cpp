/*
 * Checks report output from the outside, by capturing the standard streams, feeding key presses
 * and reading back the log file. The output state belongs to the whole process, so the fixture
 * resets it before and after each test. Most tests set the mode, paging or file first, then write
 * documents or plain text, and finally compare exact bytes, the parsed JSON or the failure flag. A
 * capture has to be finished before its text can be compared.
 */
#include <gtest/gtest.h>

#include "hwsim/Json.h"
#include <string>

#include "cli/services/ReportOutput.h"
#include "cli/services/ReportWriters.h"
#include "cli/services/ServicesTestSupport.h"

namespace {

using json::Object;
using Integer = json::TrivialType_T<long>;

class ReportOutputTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        reset();
    }
    // The reset runs while the base fixture is still set up, so the log file is closed before the
    // base tears down.
    void TearDown() override {
        reset();
        TempDirTest::TearDown();
    }
    static void reset() {
        // Ending a run that a test left open prints its closing; the capture keeps that out of the
        // test output.
        StdoutCapture discard;
        // This comes before the mode and file settings change, so leftovers still go where the
        // test had sent them.
        endOutputRun();
        setOutputMode(kOutputModeText);
        setOutputPageLines(0);
        setOutputLineCount(0);
        setOutputToFile(false);
        setOutputFileName("");
        (void)closeOutputFile();  // a test's failed close is cleared with the flag next
        collectedJsonText().clear();
        // The flag is cleared last, because the flush and the closes above can set it again.
        setOutputWriteFailed(false);
    }
    static Object document(long controller) {
        Object d;
        d["Controller"] = Integer(controller);
        return d;
    }
};

TEST_F(ReportOutputTest, TextIsBatchedInTheBuffer) {
    StdoutCapture out;
    std::string hundred(100, 'h');
    writeOutputText(hundred.c_str());
    EXPECT_EQ(getOutputBufferFill(), 100U);
    // This flushes the C library's stream only; the hundred bytes stay in the report buffer and go
    // out ahead of the next text.
    std::fflush(stdout);
    std::string five(5000, 'f');
    writeOutputText(five.c_str());
    // 1947 joined the 100 held; 2047 more; the last 906 were flushed too.
    EXPECT_EQ(getOutputBufferFill(), 0U);
    writeOutputText(nullptr);
    writeOutputText("tail");
    flushOutputBuffer();
    EXPECT_EQ(out.finish(), hundred + five + "tail");
}

// From an empty buffer the 5000 bytes leave in pieces of 2047, 2047 and 906, and the last one is
// flushed as well, so nothing is held back.
TEST_F(ReportOutputTest, TextChunksFromAnEmptyBuffer) {
    StdoutCapture out;
    std::string five(5000, 'x');
    writeOutputText(five.c_str());
    EXPECT_EQ(getOutputBufferFill(), 0U);
    EXPECT_EQ(out.finish(), five);
}

TEST_F(ReportOutputTest, PagingWaitsForAKeyAfterEachPage) {
    setOutputPageLines(20);
    std::string text;
    for (int i = 1; i <= 45; ++i)
        text += "line " + std::to_string(i) + "\n";
    StdinFeed keys("\n\n\n");
    StdoutCapture out;
    writeOutputText(text.c_str());
    flushOutputBuffer();
    std::string expected;
    for (int i = 1; i <= 45; ++i) {
        expected += "line " + std::to_string(i) + "\n";
        if (i % 20 == 0)
            expected += "Press Enter to continue\n";
    }
    EXPECT_EQ(out.finish(), expected);
    EXPECT_EQ(getOutputLineCount(), 5U);
}

// Text without line ends never completes a page, so no key is fed. The buffer is flushed once, at
// 2047 bytes, and holds the other 953.
TEST_F(ReportOutputTest, PagingFlushesAFullBufferWithoutWaiting) {
    setOutputPageLines(20);
    std::string text(3000, 'p');
    StdoutCapture out;
    writeOutputText(text.c_str());
    EXPECT_EQ(getOutputBufferFill(), 3000U - 2047U);
    flushOutputBuffer();
    EXPECT_EQ(out.finish(), text);
}

TEST_F(ReportOutputTest, JsonRunOfThreeDocuments) {
    setOutputMode(kOutputModeJson);
    StdoutCapture out;
    beginOutputRun();
    for (long c = 0; c < 3; ++c)
        writeDocument(document(c));
    endOutputRun();
    std::string run = out.finish();
    EXPECT_EQ(run,
              "{\n\"Controllers\":[\n"
              "{\n\t\"Controller\" : 0\n},\n"
              "{\n\t\"Controller\" : 1\n},\n"
              "{\n\t\"Controller\" : 2\n}\n]\n}\n");
    EXPECT_EQ(nlohmann::json::parse(run)["Controllers"].size(), 3U);
}

// However the run goes, the wrapper is opened once and closed once.
TEST_F(ReportOutputTest, JsonWrapperIsWholeWhateverTheRunPrints) {
    struct Case {
        const char* name;
        int documents;
        // Asks for one more flush with nothing collected, which must not add a separator or an
        // element.
        bool blankDocument;
        std::size_t elements;
    };
    const Case cases[] = {
        {"no document", 0, false, 0},
        {"one document", 1, false, 1},
        {"a controller that printed nothing", 2, true, 2},
        {"many documents", 300, false, 300},
    };
    for (const Case& c : cases) {
        setOutputMode(kOutputModeJson);
        StdoutCapture out;
        beginOutputRun();
        for (int i = 0; i < c.documents; ++i)
            writeDocument(document(i));
        if (c.blankDocument)
            flushControllerOutput();
        endOutputRun();
        // A second end finds the run closed and prints nothing; a second closing would make the
        // parse fail.
        endOutputRun();
        std::string run = out.finish();
        nlohmann::json parsed;
        ASSERT_NO_THROW(parsed = nlohmann::json::parse(run)) << c.name << ":\n" << run;
        EXPECT_EQ(parsed["Controllers"].size(), c.elements) << c.name;
    }
}

TEST_F(ReportOutputTest, BeginningARunEndsTheOpenOne) {
    setOutputMode(kOutputModeJson);
    StdoutCapture out;
    beginOutputRun();
    writeDocument(document(0));
    beginOutputRun();
    writeDocument(document(1));
    endOutputRun();
    std::string both = out.finish();
    // One run ends in a brace and a line end, and the next starts with a brace. Inside these runs
    // of one document that sequence does not occur, so it marks the border; the 2 keeps the first
    // run's last line end with it.
    std::size_t split = both.find("}\n{");
    ASSERT_NE(split, std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(both.substr(0, split + 2))["Controllers"][0]["Controller"], 0);
    EXPECT_EQ(nlohmann::json::parse(both.substr(split + 2))["Controllers"][0]["Controller"], 1);
}

TEST_F(ReportOutputTest, DocumentOutsideARunIsARunOfItsOwn) {
    setOutputMode(kOutputModeJson);
    StdoutCapture out;
    writeDocument(document(4));
    std::string run = out.finish();
    EXPECT_EQ(nlohmann::json::parse(run)["Controllers"][0]["Controller"], 4);
    // The run made for the single document must not stay open, or the next document would be
    // joined to it.
    EXPECT_FALSE(isOutputRunOpen());
}

// Paged JSON: standard output carries the document alone; the pager's
// prompts go to standard error.
TEST_F(ReportOutputTest, JsonWithPagingComesOutWholeAndInOrder) {
    setOutputMode(kOutputModeJson);
    // The two documents make ten line ends in all, wrapper included. With three to a page the
    // waits come after the third, sixth and ninth, which gives the three prompts expected below.
    setOutputPageLines(3);
    StdinFeed keys(std::string(20, '\n'));
    StderrCapture err;
    StdoutCapture out;
    beginOutputRun();
    writeDocument(document(0));
    writeDocument(document(1));
    endOutputRun();
    const std::string json = out.finish();
    EXPECT_EQ(err.finish(), "Press Enter to continue\nPress Enter to continue\nPress Enter to continue\n");
    nlohmann::json parsed = nlohmann::json::parse(json);
    EXPECT_EQ(parsed["Controllers"][1]["Controller"], 1);
}

// The exact bytes of a JSON run: the opening, the documents separated by
// "," and a line end, the closing; without documents the opening and the
// closing alone.
TEST_F(ReportOutputTest, JsonRunBytesForNoneOneTwoAndThreeDocuments) {
    // A document ends without a line end, so the separator or the closing has to supply it.
    const std::string d0 = "{\n\t\"Controller\" : 0\n}";
    const std::string d1 = "{\n\t\"Controller\" : 1\n}";
    const std::string d2 = "{\n\t\"Controller\" : 2\n}";
    const std::string open = "{\n\"Controllers\":[\n";
    const struct {
        int documents;
        std::string bytes;
    } cases[] = {
        {0, open + "]\n}\n"},
        {1, open + d0 + "\n]\n}\n"},
        {2, open + d0 + ",\n" + d1 + "\n]\n}\n"},
        {3, open + d0 + ",\n" + d1 + ",\n" + d2 + "\n]\n}\n"},
    };
    setOutputMode(kOutputModeJson);
    for (const auto& c : cases) {
        StdoutCapture out;
        beginOutputRun();
        for (int i = 0; i < c.documents; ++i)
            writeDocument(document(i));
        endOutputRun();
        const std::string run = out.finish();
        EXPECT_EQ(run, c.bytes) << c.documents;
        EXPECT_EQ(nlohmann::json::parse(run)["Controllers"].size(), static_cast<std::size_t>(c.documents));
    }
}

// Text printed outside the writers goes to standard error in JSON mode.
TEST_F(ReportOutputTest, ConsoleTextStreamFollowsTheOutputMode) {
    EXPECT_EQ(consoleTextStream(), stdout);
    setOutputMode(kOutputModeJson);
    EXPECT_EQ(consoleTextStream(), stderr);
    // A mode that is neither JSON nor text counts as not JSON here, so the stream is standard
    // output again.
    setOutputMode(3);
    EXPECT_EQ(consoleTextStream(), stdout);
}

TEST_F(ReportOutputTest, LogFileOptionAppendsTextReports) {
    writeFile("VevaVUV.log", "earlier\n");
    setOutputFileName("VevaVUV.log");
    setOutputToFile(true);
    StdoutCapture out;
    writeDocument(document(0));
    // Closing between the documents makes the second one open the file again; the earlier text
    // survives because the file is opened for appending.
    EXPECT_EQ(closeOutputFile(), 0);
    writeDocument(document(1));
    endOutputRun();
    EXPECT_EQ(out.finish(), "");
    EXPECT_EQ(readFile("VevaVUV.log"), "earlier\nController = 0\nController = 1\n");
    EXPECT_FALSE(getOutputWriteFailed());

    // JSON reports go to the console, never into the file.
    setOutputMode(kOutputModeJson);
    StdoutCapture json;
    writeDocument(document(2));
    EXPECT_EQ(nlohmann::json::parse(json.finish())["Controllers"][0]["Controller"], 2);
    EXPECT_EQ(readFile("VevaVUV.log"), "earlier\nController = 0\nController = 1\n");
}

TEST_F(ReportOutputTest, OutputFileIsNotOpenedThroughASymlink) {
    writeFile("target.txt", "keep\n");
    std::filesystem::create_symlink("target.txt", "VevaVUV.log");
    setOutputFileName("VevaVUV.log");
    setOutputToFile(true);
    StdoutCapture out;
    writeDocument(document(0));
    endOutputRun();
    // A report that cannot reach its file does not fall back to the console.
    EXPECT_EQ(out.finish(), "");
    EXPECT_EQ(readFile("target.txt"), "keep\n");
    // The report is lost: that is a failed write, which the report says.
    EXPECT_TRUE(getOutputWriteFailed());
}

TEST_F(ReportOutputTest, AnOutputFileThatCannotBeOpenedIsAFailedWrite) {
    setOutputFileName("missing/dir/out.log");
    setOutputToFile(true);
    StdoutCapture out;
    writeDocument(document(0));
    EXPECT_TRUE(getOutputWriteFailed());
    // The buffer is emptied although nothing was written, so the first document is lost for good
    // and cannot turn up ahead of the second one in the file.
    EXPECT_EQ(getOutputBufferFill(), 0U);
    // The next flush tries again: once the directory exists the text lands.
    setOutputWriteFailed(false);
    std::filesystem::create_directories("missing/dir");
    writeDocument(document(1));
    endOutputRun();
    EXPECT_EQ(out.finish(), "");
    EXPECT_FALSE(getOutputWriteFailed());
    EXPECT_EQ(readFile("missing/dir/out.log"), "Controller = 1\n");
}

TEST_F(ReportOutputTest, FullDeviceSetsTheWriteFailure) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // This device can be opened, but writes to it fail for lack of space. No run is ended and no
    // file closed before the check, so the flush after the write has to reveal the failure.
    setOutputFileName("/dev/full");
    setOutputToFile(true);
    writeDocument(document(0));
    EXPECT_TRUE(getOutputWriteFailed());
    EXPECT_EQ(getOutputBufferFill(), 0U);
}

TEST_F(ReportOutputTest, OtherModesStillPrintDirectText) {
    setOutputMode(3);
    StdoutCapture out;
    // In this mode the document writer prints nothing, while direct text still enters the buffer,
    // and flushControllerOutput flushes it as in text mode.
    writeDocument(document(0));
    writeOutputText("direct\n");
    flushControllerOutput();
    EXPECT_EQ(out.finish(), "direct\n");
}

}  // namespace
