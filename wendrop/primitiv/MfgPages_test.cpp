#include "wendrop/primitiv/MfgPages.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "wendrop/tests/WendropTestSupport.h"

namespace {

using wdtest::Bytes;
using wdtest::WendropFixture;

constexpr U8 kManufacturing = 0x09;

// Manufacturing page 5 with that many PHYs.
Bytes page5(U8 phys) {
    Bytes page = wdtest::MakePage(kManufacturing, 5, 16 + 16u * phys);
    page[4] = phys;
    return page;
}

U32 word(const Bytes& page, std::size_t at) {
    return page[at] | page[at + 1] << 8 | page[at + 2] << 16 | static_cast<U32>(page[at + 3]) << 24;
}

// The (high, low) WWID of every PHY as NVRAM now holds them.
std::vector<std::pair<U32, U32>> wwids(WendropFixture& fixture) {
    const Bytes& page = fixture.adapter.page(kManufacturing, 5).nvram;
    std::vector<std::pair<U32, U32>> result;
    for (U32 phy = 0; phy < page[4]; ++phy)
        result.push_back({word(page, 16 + 16 * phy + 4), word(page, 16 + 16 * phy)});
    return result;
}

bool has(const WendropFixture& fixture, const std::string& text) {
    return fixture.output().find(text) != std::string::npos;
}

TEST(ProgramSasAddr, SequentialAddressesCarryIntoTheHighWord) {
    WendropFixture fixture;
    fixture.addAdapter();
    wdtest::SetPage(fixture.adapter, page5(4), kManufacturing, 5);
    ASSERT_TRUE(fixture.run({"-o", "-sasadd", "5000000FFFFFFFFE"}));
    std::vector<std::pair<U32, U32>> expected = {
        {0x5000000F, 0xFFFFFFFE}, {0x5000000F, 0xFFFFFFFF}, {0x50000000, 0}, {0x50000000, 1}};
    EXPECT_EQ(wwids(fixture), expected);
    EXPECT_TRUE(has(fixture, "\tSAS Address Successfully Programmed!\n\n\tResetting Adapter...\n"
                             "\tAdapter Successfully Reset\n\n"));
}

TEST(ProgramSasAddr, ThePortMethodAddsEachPhysPort) {
    WendropFixture fixture;
    fixture.addAdapter();
    wdtest::SetPage(fixture.adapter, page5(3), kManufacturing, 5);
    // SAS IO unit page 1 knows two PHYs only: the third takes port 0.
    Bytes io1 = wdtest::MakePage(0x0F, 1, 20 + 12 * 2, 0x10);
    io1[16] = 2;
    io1[20] = 4;
    io1[32] = 1;
    wdtest::SetPage(fixture.adapter, io1, 0x0F, 1, 0x10);
    ASSERT_TRUE(fixture.run({"-o", "-method", "port", "-sasadd", "500605B000000010"}));
    std::vector<std::pair<U32, U32>> expected = {
        {0x500605B0, 0x14}, {0x500605B0, 0x11}, {0x500605B0, 0x10}};
    EXPECT_EQ(wwids(fixture), expected);
}

TEST(ProgramSasAddr, TheScanCharacterCutsTheLabelOff) {
    WendropFixture fixture;
    fixture.addAdapter();
    wdtest::SetPage(fixture.adapter, page5(1), kManufacturing, 5);
    ASSERT_TRUE(fixture.run({"-o", "-scanchar", ";", "-sasadd", "SAS;500605B00E4D3D00"}));
    std::vector<std::pair<U32, U32>> expected = {{0x500605B0, 0x0E4D3D00}};
    EXPECT_EQ(wwids(fixture), expected);
}

TEST(ProgramSasAddr, AnAddressOfFifteenDigitsWritesNothing) {
    for (const char* method : {"sequential", "port"}) {
        SCOPED_TRACE(method);
        WendropFixture fixture;
        fixture.addAdapter();
        wdtest::SetPage(fixture.adapter, page5(2), kManufacturing, 5);
        wdtest::SetPage(fixture.adapter, wdtest::MakePage(0x0F, 1, 20, 0x10), 0x0F, 1, 0x10);
        std::vector<std::string> words = {"-o", "-sasadd", "500605B00E4D3D0"};
        if (std::string(method) == "port") words = {"-o", "-method", "port", "-sasadd", "500605B00E4D3D0"};
        EXPECT_FALSE(fixture.run(words));
        EXPECT_TRUE(has(fixture, "\tERROR: SAS Address: 500605B00E4D3D0 is invalid!\n"
                                 "\tSAS Address must be 16 numbers (0-F)\n\n"
                                 "\tERROR:  Programming SAS Address Failed!\n\n"));
        for (const std::string& entry : fixture.adapter.journal)
            EXPECT_EQ(entry.rfind("write", 0), std::string::npos) << entry;
    }
}

TEST(ProgramSasAddrHi, TheRestComesFromTheConsole) {
    WendropFixture fixture("00E4D3D00\n");
    fixture.addAdapter();
    wdtest::SetPage(fixture.adapter, page5(1), kManufacturing, 5);
    ASSERT_TRUE(fixture.run({"-o", "-sasaddhi", "500605B"}));
    std::vector<std::pair<U32, U32>> expected = {{0x500605B0, 0x0E4D3D00}};
    EXPECT_EQ(wwids(fixture), expected);
    WendropFixture shortInput("00E4\n");
    shortInput.addAdapter();
    EXPECT_FALSE(shortInput.run({"-o", "-sasaddhi", "500605B"}));
    EXPECT_TRUE(has(shortInput, "\tEnter the remaining 9 digits for the SAS address: "
                                "Remaining SAS Address should be 9 hex digits only (found: 4)\n\n"));
}

TEST(ProgramAssembly, ALongTextIsCutToSixteenCharacters) {
    WendropFixture fixture;
    fixture.addAdapter();
    wdtest::SetPage(fixture.adapter, wdtest::MakePage(kManufacturing, 0, 76), kManufacturing, 0);
    ASSERT_TRUE(fixture.run({"-o", "-assem", "ABCDEFGHIJKLMNOPQRST", "-tracer", "T1"}));
    const Bytes& page = fixture.adapter.page(kManufacturing, 0).nvram;
    EXPECT_EQ(std::string(page.begin() + 44, page.begin() + 60), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(std::string(page.begin() + 60, page.begin() + 76), std::string("T1") + std::string(14, '\0'));
    EXPECT_TRUE(has(fixture, "\tInput String is longer than 16 characters and will be truncated.\n"
                             "\tAssembly Successfully Programmed!\n\n"));
}

TEST(SetSbr, StagesTheDefaultPageWhenItDiffers) {
    WendropFixture fixture;
    fixture.addAdapter();
    Bytes page = wdtest::MakePage(kManufacturing, 2, 16);
    wdtest::SetPage(fixture.adapter, page, kManufacturing, 2);
    ASSERT_TRUE(fixture.run({"-sbr"}));
    EXPECT_TRUE(has(fixture, "\t\tCurrent and NVDATA MFG Page 2 are matching.  Hence no SBR update required.\n"));
    WendropFixture second;
    second.addAdapter();
    wdtest::SetPage(second.adapter, page, kManufacturing, 2);
    second.adapter.page(kManufacturing, 2).defaults[8] = 0x77;
    ASSERT_TRUE(second.run({"-sbr"}));
    EXPECT_EQ(second.adapter.page(kManufacturing, 2).nvram[8], 0x77);
    EXPECT_TRUE(has(second, "\t\tMismatch detected between Current and NVDATA MFG Page 2.\n"
                            "\t\tInitiating the SBR update by writing Default Mfg Page2 data to NVRAM.\n"
                            "\t\tSBR update has been staged successfully. Please reset the adapter to allow the changes to take effect.\n"));
}

}  // namespace
