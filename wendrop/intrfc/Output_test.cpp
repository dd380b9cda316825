#include "wendrop/intrfc/Output.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "wendrop/tests/WendropTestSupport.h"

namespace {

using wdtest::ScratchDir;
using wdtest::WendropFixture;

TEST(SignalOutput, ClassesAreShownOrDiscardedByTheMode) {
    struct Case {
        U8 mode;
        U8 messageClass;
        bool shown;
    };
    const Case cases[] = {
        {OUTPUT_NORMAL, OUTPUT_NORMAL, true},  {OUTPUT_NORMAL, OUTPUT_ERROR, true},
        {OUTPUT_NORMAL, OUTPUT_SILENT, true},  {OUTPUT_NORMAL, OUTPUT_DEBUG, false},
        {OUTPUT_NORMAL, 3, false},             {OUTPUT_SILENT, OUTPUT_NORMAL, false},
        {OUTPUT_SILENT, OUTPUT_ERROR, true},   {OUTPUT_SILENT, OUTPUT_SILENT, true},
        {OUTPUT_SILENT, OUTPUT_DEBUG, false},  {OUTPUT_DEBUG, OUTPUT_NORMAL, true},
        {OUTPUT_DEBUG, OUTPUT_ERROR, true},    {OUTPUT_DEBUG, OUTPUT_SILENT, true},
        {OUTPUT_DEBUG, OUTPUT_DEBUG, true},    {OUTPUT_DEBUG, 8, false},
    };
    for (const Case& c : cases) {
        WendropFixture fixture;
        outputFlags = c.mode;
        PrintOutput("m%d", 1);
        SignalOutput(c.messageClass, 0);
        EXPECT_EQ(fixture.output(), c.shown ? "m1" : "")
            << "mode " << int(c.mode) << " class " << int(c.messageClass);
        // The buffer is emptied either way.
        PrintBuffer(TRUE);
        EXPECT_EQ(fixture.output(), c.shown ? "m1" : "");
    }
}

TEST(PrintBuffer, TextIsNeverTakenAsAFormatAndIsNotCut) {
    WendropFixture fixture;
    std::string longText(2000, 'a');
    PrintOutput("%s|%s", "%n%s%d", longText.c_str());
    PrintBuffer(TRUE);
    EXPECT_EQ(fixture.output(), "%n%s%d|" + longText);
}

TEST(Logging, TheLogStartsWithTheWordsThenHoldsWhatIsShown) {
    WendropFixture fixture;
    ScratchDir dir;
    std::string log = dir.path("run.log");
    PrintClass(OUTPUT_SILENT, "before\n");
    ASSERT_TRUE(fixture.run({"-l", log, "-ver"}));
    PrintClass(OUTPUT_DEBUG, "discarded\n");
    // The log takes its name when the run finishes and holds nothing after.
    PrintClass(OUTPUT_SILENT, "after\n");
    EXPECT_TRUE(std::filesystem::exists(log));
    EXPECT_EQ(dir.read("run.log"),
              "wendrop -l " + log + " -ver \n"
              "\t" +
                  std::string(WENDROP_GEN2 ? "Wendrop2 Version is: 20.00.00.03 (2016.06.09) \n\n"
                                           : "Wendrop3 Version is: 15.00.00.00 (2016.11.17) \n\n") +
                  "\tFinished Processing Commands Successfully.\n"
                  "\tExiting " +
                  (WENDROP_GEN2 ? "Wendrop2" : "Wendrop3") + ".\n");
}

TEST(Logging, ALogThatCannotBeCreatedStopsTheRun) {
    WendropFixture fixture;
    ScratchDir dir;
    std::string target = dir.write("target", std::string("keep"));
    ASSERT_EQ(symlink(target.c_str(), dir.path("link.log").c_str()), 0);
    EXPECT_FALSE(fixture.run({"-l", dir.path("link.log"), "-ver"}));
    EXPECT_EQ(dir.read("target"), "keep");
    EXPECT_EQ(fixture.output(),
              "\tERROR: Could not open log file: " + dir.path("link.log") +
                  ": Too many levels of symbolic links\n"
                  "\tDue to error remaining commands will not be executed.\n"
              "\tUnable to Process Commands.\n"
              "\tExiting " +
                  std::string(WENDROP_GEN2 ? "Wendrop2" : "Wendrop3") + ".\n");
    EXPECT_FALSE(IsLoggingEnabled());
}

TEST(OutputModes, TheModeRunLastWins) {
    {
        WendropFixture fixture;
        ASSERT_TRUE(fixture.run({"-s", "-debug"}));
        EXPECT_EQ(outputFlags, OUTPUT_DEBUG);
    }
    {
        WendropFixture fixture;
        ASSERT_TRUE(fixture.run({"-debug", "-s"}));
        EXPECT_EQ(outputFlags, OUTPUT_SILENT);
    }
}

}  // namespace
