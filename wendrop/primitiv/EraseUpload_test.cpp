#include "wendrop/primitiv/EraseUpload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "wendrop/manager/AdapterSelect.h"
#include "wendrop/tests/WendropTestSupport.h"

namespace {

using wdtest::Bytes;
using wdtest::ScratchDir;
using wdtest::WendropFixture;

long count(const WendropFixture& fixture, const std::string& entry) {
    return std::count(fixture.adapter.journal.begin(), fixture.adapter.journal.end(), entry);
}

bool has(const WendropFixture& fixture, const std::string& text) {
    return fixture.output().find(text) != std::string::npos;
}

TEST(EraseFlash, RegionsSendTheirFlagsAndResetAsTheyShould) {
    struct Case {
        const char* region;
        unsigned flags;
        const char* message;
        long resets;
    };
    const Case cases[] = {
        {"3", 1u << 29, "\tErasing Persistent Configuration Pages Region...\n\n", 0},
        {"7", (1u << 2) | (1u << 30) | (1u << 31), "\tErasing Entire Flash Region (including MPB)...\n\n", 1},
        {"1", 1u << 0, "\tErasing NVSRAM Region...\n\n", 1},
        {"8", 1u << 25, "\tErasing Velmaraz Firmware Region...\n\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        WendropFixture fixture;
        fixture.addAdapter();
        ASSERT_TRUE(fixture.run({"-o", "-e", c.region}));
        EXPECT_EQ(count(fixture, "clean " + std::to_string(c.flags)), 1);
        EXPECT_EQ(count(fixture, "reset"), c.resets);
        EXPECT_TRUE(has(fixture, std::string("\tExecuting Operation: Erase Flash\n\n") + c.message +
                                     "\tErase Flash Operation Successful!\n\n"));
    }
}

TEST(EraseFlash, RegionsThatAreNoneSendNothing) {
    // 9 is no region; neither is 259, whose low byte is 3 (never cut).
    for (const char* region : {"9", "0", "259"}) {
        SCOPED_TRACE(region);
        WendropFixture fixture;
        fixture.addAdapter();
        EXPECT_FALSE(fixture.run({"-o", "-e", region}));
        EXPECT_TRUE(has(fixture, "\tERROR: Invalid Erase Option Specified!\n\n"
                                 "\tERROR: Erase Flash Operation Failed!\n\n"));
        EXPECT_EQ(count(fixture, "reset"), 0);
        for (const std::string& entry : fixture.adapter.journal)
            EXPECT_EQ(entry.rfind("clean", 0), std::string::npos) << entry;
    }
}

TEST(EraseFlash, AnEraseTheFirmwareRefusesFailsAndNothingFollows) {
    struct Case {
        U16 status;
        const char* reason;
    };
    const Case cases[] = {
        {4, "\tERROR: Erase Flash Operation Failed!\n\n"},
        {7, "\tERROR: Erase Flash Operation Failed!\n\n"},
        {1, "\t\tErase Flash Command not Supported on this platform.\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        WendropFixture fixture;
        fixture.addAdapter();
        fixture.adapter.cleanIocStatus = c.status;
        EXPECT_FALSE(fixture.run({"-o", "-e", "1", "-listsasadd"}));
        EXPECT_TRUE(has(fixture, std::string("\tErasing NVSRAM Region...\n\n") + c.reason));
        EXPECT_FALSE(has(fixture, "Successful"));
        EXPECT_EQ(count(fixture, "reset"), 0);
        EXPECT_FALSE(has(fixture, "The SAS Address for the controller"));
    }
}

TEST(EraseFlash, NoResetIsReportedInsteadOfTheReset) {
    WendropFixture fixture;
    fixture.addAdapter();
    ASSERT_TRUE(fixture.run({"-o", "-noreset", "-e", "1"}));
    EXPECT_EQ(count(fixture, "reset"), 0);
    EXPECT_TRUE(has(fixture, "\tErase Flash Operation Successful!\n\n\tAdapter Not Reset on User Request.\n\n"));
}

TEST(EraseFlash, AnAdapterWithoutFirmwareIsRefused) {
    const std::string refusal =
        "\tERROR: Selected Adapter does not have valid firmware!\n\tPlease run utility again and flash firmware.\n";
    const std::string prompt =
        "\tController is not operational. A firmware Hostboot is required.\nEnter firmware file name or quit to exit: ";
    {
        WendropFixture fixture;
        ASSERT_TRUE(CreateAdapter(0x01000042, 0, 0x1000, 0x0097, 0x1000, 0x3090, 1, 0, 0, 3, 0));
        EXPECT_FALSE(fixture.run({"-o", "-s", "-e", "3"}));
        EXPECT_FALSE(has(fixture, prompt));
        EXPECT_TRUE(has(fixture, refusal));
    }
    {
        WendropFixture fixture("quit\n");
        ASSERT_TRUE(CreateAdapter(0x01000042, 0, 0x1000, 0x0097, 0x1000, 0x3090, 1, 0, 0, 3, 0));
        EXPECT_FALSE(fixture.run({"-o", "-e", "3"}));
        EXPECT_TRUE(has(fixture, prompt + refusal));
        EXPECT_TRUE(fixture.adapter.journal.empty());
    }
}

TEST(Uploads, EachRegionGoesToItsFile) {
    ScratchDir dir;
    WendropFixture fixture;
    fixture.addAdapter();
    wdtest::FirmwareSpec imageParams;
    wdtest::FirmwareLayout layout = wdtest::BuildFirmwareLayout(imageParams);
    const Bytes& firmware = layout.image;
    fixture.adapter.regions[0x01] = firmware;
    fixture.adapter.regions[0x02] = Bytes(1024, 0x22);
    fixture.adapter.regions[0x06] = Bytes(300, 0x66);
    ASSERT_TRUE(fixture.run({"-o", "-ufirmware", dir.path("fw"), "-ubios", dir.path("bios"),
                             "-umpb", dir.path("mpb"), "-unvdata", dir.path("nvdata")}));
    EXPECT_EQ(dir.read("fw"), std::string(firmware.begin(), firmware.end()));
    EXPECT_EQ(dir.read("bios"), std::string(1024, 0x22));
    EXPECT_EQ(dir.read("mpb"), std::string(300, 0x66));
    // The NVDATA extended image, its 64-byte header first, as long as it says.
    auto type = std::find(layout.extTypes.begin(), layout.extTypes.end(), 0x03);
    ASSERT_NE(type, layout.extTypes.end());
    std::uint32_t at = layout.extOffsets[static_cast<std::size_t>(type - layout.extTypes.begin())];
    std::uint32_t size = firmware[at + 8] | firmware[at + 9] << 8 | firmware[at + 10] << 16 |
                         static_cast<std::uint32_t>(firmware[at + 11]) << 24;
    std::string nvdata = dir.read("nvdata");
    EXPECT_EQ(nvdata.size(), size);
    EXPECT_EQ(nvdata, std::string(firmware.begin() + at, firmware.begin() + at + std::min<std::size_t>(size, firmware.size() - at)));
}

TEST(Uploads, AnEmptyOrMissingRegionFails) {
    ScratchDir dir;
    WendropFixture fixture;
    fixture.addAdapter();
    fixture.adapter.regions[0x0A] = Bytes();
    EXPECT_FALSE(fixture.run({"-o", "-uflash", dir.path("flash")}));
    EXPECT_TRUE(has(fixture, "\tExecuting Operation: Upload Full Flash\n\n"));
    EXPECT_TRUE(has(fixture, "\tUpload Failed!\n\n"));
    WendropFixture second;
    second.addAdapter();
    EXPECT_FALSE(second.run({"-o", "-unvdata", dir.path("nvdata")}));
    EXPECT_TRUE(has(second, "\t\tERROR: Uploading Firmware Image from Flash Failed!\n\n"));
}

TEST(TestNVRAM, ThePlatformCannotRunIt) {
    WendropFixture fixture;
    fixture.addAdapter();
    EXPECT_FALSE(fixture.run({"-o", "-testnvram", "0"}));
    EXPECT_TRUE(has(fixture, "\t\tInvalid size specified!\n\n"));
    WendropFixture second;
    second.addAdapter();
    EXPECT_FALSE(second.run({"-o", "-testnvram", "100"}));
    EXPECT_TRUE(has(second, "\t\tNVRAM Test Command not Supported on this platform.\n\n"));
}

}  // namespace
