#include "wendrop/intrfc/OptionTable.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

TEST(OptionTable, FortyNineOptionsThenTheEndRow) {
    EXPECT_STREQ(OpCodeStrMap[0].opString, "-o");
    EXPECT_EQ(OpCodeStrMap[0].opcode, 0x01000001u);
    EXPECT_STREQ(OpCodeStrMap[2].opString, "-f");
    EXPECT_EQ(OpCodeStrMap[2].argClass, 0x00000091u);
    EXPECT_STREQ(OpCodeStrMap[23].opString, "-e");
    EXPECT_EQ(OpCodeStrMap[23].opcode, 0x04000014u);
    EXPECT_EQ(OpCodeStrMap[23].argClass, 0x00000081u);
    EXPECT_STREQ(OpCodeStrMap[45].opString, "-dflash");
    EXPECT_EQ(OpCodeStrMap[45].argClass, 0x00000992u);
#if WENDROP_GEN2
    EXPECT_STREQ(OpCodeStrMap[48].opString, "-listallboards");
    EXPECT_EQ(OpCodeStrMap[48].opcode, 0x06000045u);
#else
    EXPECT_STREQ(OpCodeStrMap[48].opString, "-nossid");
    EXPECT_EQ(OpCodeStrMap[48].opcode, 0x01000045u);
#endif
    EXPECT_EQ(OpCodeStrMap[48].argClass, PARAM_NONE);
    EXPECT_STREQ(OpCodeStrMap[49].opString, "INVALID");
    EXPECT_EQ(OpCodeStrMap[49].opcode, OP_CODE_INVALID);
    for (const auto& row : OpCodeStrMap) {
        EXPECT_LT(std::strlen(row.opString), MAX_OP_STRING_SIZE);
        EXPECT_LE(row.argClass & PARAM_NUM_MASK, 2u) << row.opString;
    }
}

TEST(OptionTable, LookupIsExact) {
    EXPECT_EQ(LookupOpcode("-h"), OP_CODE_DISPLAY_HELP);
    EXPECT_EQ(LookupOpcode("-help"), OP_CODE_DISPLAY_HELP);
    EXPECT_EQ(LookupOpcode("-?"), OP_CODE_DISPLAY_HELP);
    EXPECT_EQ(LookupOpcode("-listall"), 0x06000015u);
    EXPECT_EQ(LookupOpcode("-LIST"), OP_CODE_INVALID);
    EXPECT_EQ(LookupOpcode("-lis"), OP_CODE_INVALID);
    EXPECT_EQ(LookupOpcode("list"), OP_CODE_INVALID);
    EXPECT_EQ(LookupOpcode("INVALID"), OP_CODE_INVALID);
    EXPECT_EQ(LookupOpcode(""), OP_CODE_INVALID);
#if WENDROP_GEN2
    EXPECT_EQ(LookupOpcode("-nossid"), OP_CODE_INVALID);
#else
    EXPECT_EQ(LookupOpcode("-listallboards"), OP_CODE_INVALID);
#endif
    EXPECT_EQ(ArgClassOf(OP_CODE_TEST_LINK_STATE), PARAM_TWO_INT);
    EXPECT_EQ(ArgClassOf(OP_CODE_UPLOAD_FLASH), PARAM_ONE_FILE_W_B);
}

}  // namespace
