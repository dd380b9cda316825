#include "wendrop/intrfc/Help.h"

#include <gtest/gtest.h>

#include "wendrop/intrfc/OptionTable.h"
#include "wendrop/tests/WendropTestSupport.h"

namespace {

using wdtest::WendropFixture;

const std::string kClear = "\x1b[H\x1b[2J";
const std::string kPrompt = "\nPress ENTER To Continue. Q to quit... ";
#if WENDROP_GEN2
const std::string kNotes;
const std::string kExit = "\tExiting Wendrop2.\n";
#else
const std::string kNotes =
    "\tNote: To prevent the Unix shell from interpreting a special character, we must \n"
    "\tescape it from the shell by starting it with a backslash (\\).\n\n";
const std::string kExit = "\tExiting Wendrop3.\n";
#endif
const std::string kDone = "\tFinished Processing Commands Successfully.\n" + kExit;

std::string rows(std::initializer_list<U32> opcodes) {
    std::string text;
    for (U32 opcode : opcodes) text += GetHelpString(opcode);
    return text;
}

#if !WENDROP_GEN2
TEST(Help, RowTextsAreTheUtilitysOwn) {
    EXPECT_STREQ(GetHelpString(OP_CODE_CHOOSE_ADAP_NUM),
                 "    -c x:    Choose adapter by index\n"
                 "             x = index of the adapter to choose (in hexadecimal)\n\n");
    EXPECT_STREQ(GetHelpString(OP_CODE_DEVICE_NAME_PROG),
                 "    -devicename:   Set the flag to program Device Name\n\n"
                 "                   This flag will be used in conjuction with sasadd/sasaddhi command\n\n");
    EXPECT_STREQ(GetHelpString(OP_CODE_NO_SSID),
                 "    -nossid:     Skip SSID check while flashing firmware\n\n");
    EXPECT_STREQ(GetHelpString(OP_CODE_INVALID), "");
    EXPECT_STREQ(GetHelpString(0x0900FFFF), "");
}
#else
TEST(Help, RowTextsAreTheSecondGenerationsOwn) {
    EXPECT_STREQ(GetHelpString(OP_CODE_CHOOSE_ADAP_NUM),
                 "\t-c x:    Choose adapter by index\n"
                 "\t         x = index of the adapter to choose (in hexadecimal)\n\n");
    EXPECT_STREQ(GetHelpString(OP_CODE_LIST_ALL_CNTRLS),
                 "\t-listall:    List information on all Qov SAS Controllers found\n\n");
    EXPECT_STREQ(GetHelpString(OP_CODE_SAS_ADDR_METHOD),
                 "\t-method:   Set SAS Address Programming Method.\n"
                 "\t           Supported Values are 'port'.Used in Conjunction with \n"
                 "\t           sasadd/sasaddhi commands \n\n");
    EXPECT_STREQ(GetHelpString(OP_CODE_LIST_ALL_BOARDS),
                 "\t-listallboards: Lists the board name and Serial number of all Qov\n"
                 "\t                SAS Controllers found \n\n");
    EXPECT_STREQ(GetHelpString(OP_CODE_NO_SSID), "");
}
#endif

TEST(Help, BasicRowsPauseOnceBeforeTheFirmwareToAllRow) {
    WendropFixture fixture("\n");
    ASSERT_TRUE(fixture.run({"-h"}));
    std::string firstPage =
        rows({OP_CODE_DISPLAY_HELP, OP_CODE_ADVANCED_OPS, OP_CODE_CHOOSE_ADAP_NUM,
              OP_CODE_CHOOSE_ADAP_PCI_INFO, OP_CODE_SILENT_OUTPUT, OP_CODE_LOGGING_BUILD,
              OP_CODE_FW_FLASH, OP_CODE_SET_SBR});
    std::string secondPage =
        rows({OP_CODE_FW_FLASH_ALL, OP_CODE_BIOS_FLASH, OP_CODE_BIOS_FLASH_ALL,
              OP_CODE_LIST_ALL_CNTRLS, OP_CODE_LIST_CONTROLLER, OP_CODE_DEBUG_OUTPUT,
              OP_CODE_UPLOAD_FW, OP_CODE_UPLOAD_BIOS, OP_CODE_WENDROP_VER});
#if WENDROP_GEN2
    secondPage += GetHelpString(OP_CODE_LIST_ALL_BOARDS);
#endif
    EXPECT_EQ(fixture.output(),
              kClear + firstPage + kPrompt + kClear + secondPage + kNotes + kDone);
}

TEST(Help, QuittingAtThePromptStillPrintsTheNotes) {
    for (const char* answer : {"q", "Q", ""}) {
        WendropFixture fixture(answer);
        ASSERT_TRUE(fixture.run({"-help"}));
        std::string out = fixture.output();
        EXPECT_EQ(out.find(GetHelpString(OP_CODE_FW_FLASH_ALL)), std::string::npos) << answer;
        size_t prompt = out.find(kPrompt);
        ASSERT_NE(prompt, std::string::npos) << answer;
        EXPECT_EQ(out.substr(prompt), kPrompt + kNotes + kDone) << answer;
    }
}

TEST(Help, AdvancedModeShowsEveryRowWithPagesOf22Lines) {
    WendropFixture fixture(std::string(10, '\n'));
    ASSERT_TRUE(fixture.run({"-o", "-?"}));
    std::string out = fixture.output();
    size_t rowCount = 0;
    size_t lines = 0;
    size_t pauses = 0;
    for (const HELP_DISPLAY_NODE* row = displayNodes; row->opcode != OP_CODE_INVALID; ++row) {
        ++rowCount;
        EXPECT_NE(out.find(helpStrings[row->helpStringIndex]), std::string::npos)
            << helpStrings[row->helpStringIndex];
        if (lines + row->numLines > SCREEN_HEIGHT) {
            ++pauses;
            lines = row->numLines;
        } else {
            lines += row->numLines;
        }
    }
    EXPECT_EQ(rowCount, 46u);
    size_t prompts = 0;
    for (size_t at = out.find(kPrompt); at != std::string::npos; at = out.find(kPrompt, at + 1))
        ++prompts;
    EXPECT_EQ(prompts, pauses);
    EXPECT_GE(pauses, 4u);
}

}  // namespace
