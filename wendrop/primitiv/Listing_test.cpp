#include "wendrop/primitiv/Listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "wendrop/manager/AdapterSelect.h"
#include "wendrop/tests/WendropTestSupport.h"

namespace {

using wdtest::Bytes;
using wdtest::ScratchDir;
using wdtest::WendropFixture;

bool has(const WendropFixture& fixture, const std::string& text) {
    return fixture.output().find(text) != std::string::npos;
}

TEST(FlashFwAllAdapters, GoesThroughEveryAdapterAndFailsWhenOneFailed) {
    ScratchDir dir;
    WendropFixture fixture;
    fixture.addAdapter(0x0097);
    fixture.addAdapter(0x00C4);
    wdtest::FirmwareSpec imageParams;
    fixture.adapter.regions[0x01] = wdtest::BuildFirmwareImage(imageParams);
    imageParams.fwVersion = 0x0F000000;
    std::string file = dir.write("fw.bin", wdtest::BuildFirmwareImage(imageParams));
    EXPECT_FALSE(fixture.run({"-fwall", file}));
    const std::string out = fixture.output();
    std::size_t first = out.find("\n\tAttempting to flash firmware to ");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(out.find("\n\tAttempting to flash firmware to ", first + 1), std::string::npos);
    // The first adapter took the image, the second refused it.
    EXPECT_EQ(std::count(fixture.adapter.journal.begin(), fixture.adapter.journal.end(), "download 1"), 1);
    EXPECT_TRUE(has(fixture, "\tUnable to Process Commands.\n"));
}

TEST(ResetAllAdapters, ResetsEveryAdapterEvenAfterAFailure) {
    WendropFixture fixture;
    fixture.addAdapter();
    fixture.addAdapter();
    fixture.adapter.resetFails = true;
    EXPECT_FALSE(fixture.run({"-o", "-resetall"}));
    EXPECT_EQ(std::count(fixture.adapter.journal.begin(), fixture.adapter.journal.end(), "reset"), 2);
    EXPECT_TRUE(has(fixture, "\t\tAdapter reset Failed!.\n\n"));
}

TEST(ListAllAdapters, OneKxAdapterSwitchesTheTableToBoardNames) {
    WendropFixture fixture;
    fixture.addAdapter();
    fixture.addAdapter(0x0097, 1, 0x1590, 0x3090);
    Bytes man0 = wdtest::MakePage(0x09, 0, 76);
    std::memcpy(&man0[28], "BOARD\0NAME", 10);
    wdtest::SetPage(fixture.adapter, man0, 0x09, 0);
    wdtest::FirmwareSpec imageParams;
    fixture.adapter.regions[0x01] = wdtest::BuildFirmwareImage(imageParams);
    fixture.adapter.regions[0x02] = wdtest::BuildBiosRegion({wdtest::RomSpec{}});
    ASSERT_TRUE(fixture.run({"-listall"}));
    EXPECT_TRUE(has(fixture, "Num   Board Name        FW Ver        NVDATA        x86-BIOS\n"
                             "-----------------------------------------------------------------\n\n"));
    // A zero byte of the name shows as a blank; 13-character columns.
    EXPECT_TRUE(has(fixture, "0  BOARD NAME       14.00.00.00    0e.00.00.00    08.01.02.03    \n"
                             "1  BOARD NAME       14.00.00.00    0e.00.00.00    08.01.02.03    \n\n"))
        << fixture.output();
}

#if WENDROP_GEN2
// Manufacturing page 1 with the VPD given from its start.
Bytes vpdPage(const Bytes& vpd) {
    Bytes page = wdtest::MakePage(0x09, 1, 260);
    std::copy(vpd.begin(), vpd.end(), page.begin() + 4);
    return page;
}

std::string serialOf(const Bytes& vpd) {
    WendropFixture fixture;
    fixture.addAdapter();
    wdtest::SetPage(fixture.adapter, vpdPage(vpd), 0x09, 1);
    CHAR serial[32];
    std::memset(serial, ' ', sizeof serial);
    U16 status = 0;
    U32 logInfo = 0;
    // Every page here was read: its answer is the serial number or "N/A".
    EXPECT_TRUE(GetSerialNumber(0x01000000, &status, &logInfo, serial));
    return serial;
}

TEST(GetSerialNumber, CopiesTheKeywordsOwnDataAtMostNineCharacters) {
    const Bytes identifier = {0x82, 0x02, 0x00, 'I', 'D'};
    Bytes shortSerial = identifier;
    for (U8 b : std::initializer_list<U8>{0x90, 0x0C, 0x00, 'S', 'N', 0x03, 'X', 'Y', 'Z', 'P', 'N', 0x01, 'Q', 0x78}) shortSerial.push_back(b);
    EXPECT_EQ(serialOf(shortSerial), "XYZ");
    Bytes longSerial = identifier;
    for (U8 b : std::initializer_list<U8>{0x90, 0x0D, 0x00, 'S', 'N', 0x0A}) longSerial.push_back(b);
    for (char c : std::string("0123456789")) longSerial.push_back(static_cast<U8>(c));
    EXPECT_EQ(serialOf(longSerial), "012345678");
    EXPECT_EQ(serialOf({0x90, 0x00}), "N/A");
    Bytes noSerial = identifier;
    for (U8 b : std::initializer_list<U8>{0x90, 0x04, 0x00, 'P', 'N', 0x01, 'Q', 0x78}) noSerial.push_back(b);
    EXPECT_EQ(serialOf(noSerial), "N/A");
}

TEST(GetSerialNumber, NeverReadsPastTheVpd) {
    // The serial's data would run past byte 256: only what lies inside is
    // taken.
    Bytes vpd(256, 0);
    vpd[0] = 0x82;
    vpd[1] = 0xF5;  // the identifier fills up to byte 248
    vpd[248] = 0x90;
    vpd[249] = 0x20;
    vpd[251] = 'S';
    vpd[252] = 'N';
    vpd[253] = 0x09;
    vpd[254] = 'A';
    vpd[255] = 'B';
    EXPECT_EQ(serialOf(vpd), "AB");
}
#endif

}  // namespace
