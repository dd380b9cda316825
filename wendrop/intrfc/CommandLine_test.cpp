#include "wendrop/intrfc/CommandLine.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "wendrop/intrfc/Help.h"
#include "wendrop/intrfc/OptionTable.h"
#include "wendrop/manager/AdapterSelect.h"
#include "wendrop/manager/CommandManager.h"
#include "wendrop/pal/linux/Pal.h"
#include "wendrop/tests/WendropTestSupport.h"

namespace {

using wdtest::ScratchDir;
using wdtest::WendropFixture;

const std::string kExitProgram = "\tExiting Program.\n";
const std::string kSyntax = "\tSyntax Error see Command Usage below:\n\n";

std::string usage(U32 opcode) { return kSyntax + GetHelpString(opcode) + "\n" + kExitProgram; }

// Writes "new" into the command's first file.
BOOLEAN writeNew(U32, U16* status, U32* logInfo) {
    *status = 0;
    *logInfo = 0;
    U32 file = 0;
    return GetFileOne(&file) && FileWrite(file, 3, reinterpret_cast<const U8*>("new")) &&
           FileCommit(file, nullptr);
}

const OP_FUNCTION_MAP* const basicTable = opMapping;

struct Refusal {
    std::vector<std::string> words;
    std::string output;
};

TEST(CommandLineEntry, EveryRefusalStopsTheParseBeforeAnythingRuns) {
    ScratchDir dir;
    std::string image = dir.write("fw.bin", std::string("firmware"));
    std::string fifty(50, 'L');
    const Refusal cases[] = {
        {{"-x"}, "\tERROR:  Invalid command -x\n\n" + kExitProgram},
        {{"-list", "LIST"}, "\tERROR:  Invalid command LIST\n\n" + kExitProgram},
        {{"-h", "-help"},
         "\tERROR: Couldn't Create Command -help:\n\tDuplicate commands are not allowed.\n" +
             kExitProgram},
        {{"-list", "-list"},
         "\tERROR: Couldn't Create Command -list:\n\tDuplicate commands are not allowed.\n" +
             kExitProgram},
        {{"-c", "1", "-cpci", "3:0:0"},
         "\tERROR: Couldn't Create Command -cpci:\n\tOnly one adapter choice allowed.\n" +
             kExitProgram},
        {{"-c", "0", "-c", "1"},
         "\tERROR: Couldn't Create Command -c:\n\tOnly one adapter choice allowed.\n" + kExitProgram},
        {{"-reset", "-f", image},
         "\tERROR: Couldn't Create Command -f:\n\tDuplicate commands are not allowed.\n" +
             kExitProgram},
        {{"-f", image, "-f", image},
         "\tERROR: Couldn't Create Command -f:\n\tDuplicate commands are not allowed.\n" +
             kExitProgram},
        {{"-f"}, "\tERROR: Insufficient arguments specified\n" + usage(OP_CODE_FW_FLASH)},
        {{"-testls", "1"}, "\tERROR: Insufficient arguments specified\n" + usage(OP_CODE_TEST_LINK_STATE)},
        {{"-e", "3x"},
         "\tERROR: Input string is not a valid integer: 3x\n" + usage(OP_CODE_ERASE_FLASH)},
        {{"-c", "zz"},
         "\tERROR: String zz is not a valid number\n"
         "\tERROR: Input string is not a valid integer: zz\n" +
             usage(OP_CODE_CHOOSE_ADAP_NUM)},
        {{"-f", dir.path("missing")},
         "\tERROR: Could not open file: " + dir.path("missing") + ": No such file or directory\n" +
             usage(OP_CODE_FW_FLASH)},
        {{"-b", dir.root},
         "\tERROR: Could not open file: " + dir.root + ": it is a directory\n" + usage(OP_CODE_BIOS_FLASH)},
        // A string argument longer than its 49-character slot is refused,
        // never cut.
        {{"-l", fifty}, usage(OP_CODE_LOGGING_BUILD)},
        {{"-cpci", fifty}, usage(OP_CODE_CHOOSE_ADAP_PCI_INFO)},
#if WENDROP_GEN2
        {{"-nossid"}, "\tERROR:  Invalid command -nossid\n\n" + kExitProgram},
#else
        {{"-listallboards"}, "\tERROR:  Invalid command -listallboards\n\n" + kExitProgram},
#endif
    };
    for (const Refusal& c : cases) {
        WendropFixture fixture;
        fixture.addAdapter();
        EXPECT_FALSE(fixture.run(c.words)) << c.words[0];
        EXPECT_EQ(fixture.output(), c.output) << c.words[0];
        // Nothing was selected, nothing ran.
        EXPECT_TRUE(fixture.adapter.journal.empty());
    }
}

TEST(CommandLineEntry, EveryNumberIsReadWholeOrStopsTheLine) {
    struct Option {
        std::vector<std::string> before;  // the words in front of the number
        U32 opcode;
        bool decimal;
    };
    const Option options[] = {
        {{"-c"}, OP_CODE_CHOOSE_ADAP_NUM, false},   {{"-e"}, OP_CODE_ERASE_FLASH, true},
        {{"-testls"}, OP_CODE_TEST_LINK_STATE, false}, {{"-testls", "1"}, OP_CODE_TEST_LINK_STATE, false},
        {{"-testprodid"}, OP_CODE_TEST_PRODUCTID, false}, {{"-testnvram"}, OP_CODE_TEST_NVRAM, false},
    };
    const std::string words[] = {"-1", "-4294967295", "+1", " 1", "1 ", "12x", "", "18446744073709551616",
                                 "10000000000000000"};
    for (const Option& option : options) {
        for (const std::string& word : words) {
            WendropFixture fixture;
            fixture.addAdapter();
            std::vector<std::string> line = option.before;
            line.push_back(word);
            if (option.opcode == OP_CODE_TEST_LINK_STATE && line.size() == 2) line.push_back("1");
            EXPECT_FALSE(fixture.run(line)) << option.before[0] << " '" << word << "'";
            const std::string notANumber = option.decimal ? "" : "\tERROR: String " + word + " is not a valid number\n";
            EXPECT_EQ(fixture.output(), notANumber + "\tERROR: Input string is not a valid integer: " + word + "\n" +
                                            usage(option.opcode))
                << option.before[0] << " '" << word << "'";
            EXPECT_TRUE(fixture.adapter.journal.empty());
        }
    }
}

TEST(CommandLineEntry, AStringOf49CharactersIsKept) {
    WendropFixture fixture;
    fixture.addAdapter();
    std::string name(49, 'n');
    std::vector<CHAR*> argv;
    std::string program = "wendrop", option = "-cpci";
    argv = {program.data(), option.data(), name.data(), nullptr};
    // The choice fails (no such address) but the word reached the command.
    EXPECT_FALSE(CommandLineEntry(3, argv.data()));
    EXPECT_EQ(fixture.output().find(kSyntax), std::string::npos);
}

TEST(CommandLineEntry, AWordIsTakenAsTheArgumentWhateverItLooksLike) {
    WendropFixture fixture;
    fixture.addAdapter();
    ScratchDir dir;
    std::string cwd = dir.write("-list", std::string("not an image"));
    // "-f" followed by "-list" names a file called "-list"; run from the
    // directory that holds it.
    std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.root);
    bool ok = fixture.run({"-f", "-list"});
    std::filesystem::current_path(previous);
    EXPECT_FALSE(ok);
    // Parsed, so the flash ran on the file's contents and refused them.
    EXPECT_NE(fixture.output().find("\tExecuting Operation: Flash Firmware Image\n\n"
                                    "\t\tERROR: Firmware Image does not have a Valid Signature.\n\n"),
              std::string::npos);
}

TEST(CommandLineEntry, NumbersAreHexadecimalUnlessTheOptionSaysDecimal) {
    WendropFixture fixture;
    std::string program = "wendrop";
    std::vector<std::string> words = {"-testls", "10", "0x1F", "-e", "12"};
    std::vector<CHAR*> argv = {program.data()};
    for (auto& w : words) argv.push_back(w.data());
    argNum = static_cast<U32>(argv.size());
    argList = argv.data();
    currentArg = 1;
    ASSERT_TRUE(GetNextArgs());
    ASSERT_EQ(CreateCommand(OP_CODE_TEST_LINK_STATE), QOV_CRT_COMMAND_SUCCESS);
    ASSERT_TRUE(ParseComArgs(PARAM_TWO_INT));
    U32 value = 0;
    ASSERT_TRUE(GetIntOneLow(&value));
    EXPECT_EQ(value, 16u);
    ASSERT_TRUE(GetIntTwoLow(&value));
    EXPECT_EQ(value, 31u);
    ASSERT_TRUE(GetNextArgs());
    ASSERT_EQ(CreateCommand(OP_CODE_ERASE_FLASH), QOV_CRT_COMMAND_SUCCESS);
    ASSERT_TRUE(ParseComArgs(PARAM_ONE_INT_DEC));
    ASSERT_TRUE(GetIntOneLow(&value));
    EXPECT_EQ(value, 12u);
}

// The names in the directory (what a run left there).
std::vector<std::string> namesIn(const std::string& root) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CommandLineEntry, AFileNamedForWritingIsStartedWhileParsingAndNamedOnceWritten) {
    ScratchDir dir;
    std::string image = dir.write("fw.bin", std::string("firmware"));
    std::string out = dir.path("upload.bin");
    {
        // One that cannot be made stops the line before anything runs,
        // the flash before it included.
        WendropFixture fixture;
        fixture.addAdapter();
        std::string missing = dir.path("missing/up.bin");
        EXPECT_FALSE(fixture.run({"-f", image, "-ufirmware", missing}));
        EXPECT_EQ(fixture.output(), "\tERROR: Could not open file: " + missing +
                                        ": No such file or directory\n" + usage(OP_CODE_UPLOAD_FW));
        EXPECT_TRUE(fixture.adapter.journal.empty());
    }
    {
        // Refused later on the line: never created, nothing left beside it.
        WendropFixture fixture;
        fixture.addAdapter();
        EXPECT_FALSE(fixture.run({"-ufirmware", out, "-bogus"}));
        EXPECT_EQ(namesIn(dir.root), std::vector<std::string>{"fw.bin"});
    }
    dir.write("upload.bin", std::string("previous upload"));
    {
        // A failing command before it: left as it was.
        WendropFixture fixture;
        fixture.addAdapter();
        EXPECT_FALSE(fixture.run({"-ufirmware", out, "-c", "7"}));
        EXPECT_EQ(dir.read("upload.bin"), "previous upload");
        EXPECT_EQ(namesIn(dir.root), (std::vector<std::string>{"fw.bin", "upload.bin"}));
    }
    {
        // Its command runs: it writes the file begun while parsing, which
        // then takes the name.
        WendropFixture fixture;
        fixture.addAdapter();
        const OP_FUNCTION_MAP table[] = {{OP_CODE_CHOOSE_ADAP_NUM, ChooseAdapterByNum},
                                         {OP_CODE_UPLOAD_FW, writeNew},
                                         {OP_CODE_INVALID, nullptr}};
        opMapping = table;
        EXPECT_TRUE(fixture.run({"-ufirmware", out}));
        EXPECT_EQ(dir.read("upload.bin"), "new");
        EXPECT_EQ(namesIn(dir.root), (std::vector<std::string>{"fw.bin", "upload.bin"}));
        opMapping = basicTable;
    }
}

TEST(CommandFile, WordsAreCutAtBlanksAndLineEnds) {
    WendropFixture fixture;
    ScratchDir dir;
    std::string file = dir.write("cmds", std::string("-list\r\n  -c\t0\n# -ver\n\t#x\ty z\n"));
    ASSERT_TRUE(ParseCommArg(file.c_str()));
    const std::vector<std::string> expected = {"", "-list", "-c\t0", "-ver", "x\ty", "z"};
    EXPECT_EQ(parseList, expected);
    EXPECT_EQ(fixture.output(), "");
}

TEST(CommandFile, RunsItsWordsAsACommandLine) {
    WendropFixture fixture;
    fixture.addAdapter();
    ScratchDir dir;
    std::string file = dir.write("cmds", std::string("-ver\n-s\n"));
    EXPECT_TRUE(fixture.run({"@" + file}));
    EXPECT_NE(fixture.output().find("Version is:"), std::string::npos);
    EXPECT_NE(fixture.output().find("\tFinished Processing Commands Successfully.\n"),
              std::string::npos);
}

TEST(CommandFile, AnEmptyFileRunsNothingAndSucceeds) {
    WendropFixture fixture;
    fixture.addAdapter();
    ScratchDir dir;
    std::string file = dir.write("empty", std::string());
    EXPECT_TRUE(fixture.run({"@" + file}));
    EXPECT_EQ(fixture.output(), "\tFinished Processing Commands Successfully.\n\tExiting " +
                                    std::string(WENDROP_GEN2 ? "Wendrop2" : "Wendrop3") + ".\n");
}

TEST(CommandFile, AFileThatCannotBeOpenedIsAnInvalidEmptyCommand) {
    WendropFixture fixture;
    fixture.addAdapter();
    ScratchDir dir;
    const std::string missing = dir.path("none");
    EXPECT_FALSE(fixture.run({"@" + missing}));
    EXPECT_EQ(fixture.output(),
              "ERROR: Could not open file " + missing + "\n\tERROR:  Invalid command \n\n" + kExitProgram);
}

TEST(CommandFile, AfterAnotherOptionTheWordIsAnInvalidCommand) {
    WendropFixture fixture;
    fixture.addAdapter();
    EXPECT_FALSE(fixture.run({"-ver", "@cmds"}));
    EXPECT_EQ(fixture.output(), "\tERROR:  Invalid command @cmds\n\n" + kExitProgram);
}

}  // namespace
