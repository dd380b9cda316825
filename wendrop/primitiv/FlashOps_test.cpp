#include "wendrop/primitiv/FlashOps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "wendrop/manager/AdapterSelect.h"
#include "wendrop/tests/WendropTestSupport.h"

namespace {

using wdtest::Bytes;
using wdtest::ScratchDir;
using wdtest::WendropFixture;

// The adapter's firmware and the file's differ in version only.
struct FlashRun {
    explicit FlashRun(bool operational = true) {
        wdtest::FirmwareSpec imageParams;
        fixture.adapter.regions[0x01] = wdtest::BuildFirmwareImage(imageParams);
        imageParams.fwVersion = 0x0F000000;
        image = wdtest::BuildFirmwareImage(imageParams);
        file = dir.write("fw.bin", image);
        if (operational) {
            fixture.addAdapter();
        } else {
            // Not among the recorded adapters: its state reads as fault.
            EXPECT_TRUE(CreateAdapter(0x01000042, 0, 0x1000, 0x0097, 0x1000, 0x3090, 1, 0, 0, 3, 0));
        }
        Bytes ioUnit0 = wdtest::MakePage(0x00, 0, 20);
        ioUnit0[16] = 0x04;  // persistent NVDATA version 0e.01.02.04
        ioUnit0[17] = 0x02;
        ioUnit0[18] = 0x01;
        ioUnit0[19] = 0x0E;
        wdtest::SetPage(fixture.adapter, ioUnit0, 0x00, 0);
    }
    bool has(const std::string& text) const { return fixture.output().find(text) != std::string::npos; }
    long count(const std::string& entry) const {
        return std::count(fixture.adapter.journal.begin(), fixture.adapter.journal.end(), entry);
    }
    ScratchDir dir;
    WendropFixture fixture;
    Bytes image;
    std::string file;
};

TEST(FlashFirmware, AnOperationalAdapterIsWrittenVerifiedAndReset) {
    FlashRun run;
    ASSERT_TRUE(run.fixture.run({"-f", run.file}));
    EXPECT_EQ(run.fixture.adapter.regions[0x01], run.image);
    const std::vector<std::string>& journal = run.fixture.adapter.journal;
    auto download = std::find(journal.begin(), journal.end(), "download 1");
    ASSERT_NE(download, journal.end());
    // Read back from the backup region, then reset.
    auto readBack = std::find(download, journal.end(), "upload 5");
    ASSERT_NE(readBack, journal.end());
    EXPECT_NE(std::find(readBack, journal.end(), "reset"), journal.end());
    EXPECT_TRUE(run.has("\t\tBeginning Firmware Download...\n\t\tFirmware Download Successful.\n\n"
                        "\t\tVerifying Download...\n\n\t\tFirmware Flash Successful.\n\n"
                        "\t\tResetting Adapter...\n\t\tAdapter Successfully Reset.\n\n"));
#if !WENDROP_GEN2
    EXPECT_TRUE(run.has("\t\tAdapter Successfully Reset.\n\n\t\tNVDATA Version 0e.01.02.04\n"));
#else
    EXPECT_FALSE(run.has("NVDATA Version 0e.01.02.04"));
#endif
    EXPECT_FALSE(run.has("Host Boot"));
}

TEST(FlashFirmware, AFailedOrCorruptDownloadIsNotFollowedByAReset) {
    {
        FlashRun run;
        run.fixture.adapter.downloadFails = true;
        EXPECT_FALSE(run.fixture.run({"-f", run.file}));
        EXPECT_TRUE(run.has("\t\tFirmware Download Failed!\n\n"));
        EXPECT_EQ(run.count("reset"), 0);
    }
    {
        FlashRun run;
        run.fixture.adapter.downloadCorrupts = true;
        EXPECT_FALSE(run.fixture.run({"-f", run.file}));
        EXPECT_TRUE(run.has("\t\tERROR: Downloaded Image corrupt.\n\t\tFirmware Flash FAILED!\n\n"));
        EXPECT_EQ(run.count("reset"), 0);
    }
    {
        FlashRun run;
        run.fixture.adapter.resetFails = true;
        EXPECT_FALSE(run.fixture.run({"-f", run.file}));
        EXPECT_TRUE(run.has("\t\tResetting Adapter...\n\t\tAdapter Reset Failed!\n\n"));
    }
}

// A download whose read-back cannot be made is not called corrupt: the run
// says the image could not be verified and that the new firmware waits for
// a reset, and fails without resetting the adapter onto it.
TEST(FlashFirmware, ADownloadThatCannotBeReadBackIsNotCalledCorrupt) {
    FlashRun run;
    run.fixture.adapter.readBackFails = true;
    EXPECT_FALSE(run.fixture.run({"-f", run.file}));
    EXPECT_EQ(run.fixture.adapter.regions[0x01], run.image);
    EXPECT_TRUE(run.has("\t\tVerifying Download...\n\n\tERROR: Failed to Upload Image!\n"
                        "\tERROR: Image Upload Failed.\n"
                        "\t\tERROR: Downloaded Image could not be Verified.\n"
                        "\t\tNew Firmware Downloaded Will Not Run Until Adapter Reset or System Reboot.\n\n"));
    EXPECT_FALSE(run.has("corrupt"));
    EXPECT_FALSE(run.has("Firmware Flash Successful"));
    EXPECT_EQ(run.count("reset"), 0);
    EXPECT_TRUE(run.has("\tUnable to Process Commands.\n"));
}

// The NVDATA version the flash left that cannot be read fails the run; the
// lines before it say that the firmware was flashed and the adapter reset.
TEST(FlashFirmware, AnNvdataVersionThatCannotBeReadAfterTheFlashFailsTheRun) {
    FlashRun run;
    run.fixture.adapter.pages.erase({0x00, 0, 0});
    const bool passed = run.fixture.run({"-f", run.file});
    EXPECT_EQ(run.fixture.adapter.regions[0x01], run.image);
    EXPECT_EQ(run.count("reset"), 1);
#if !WENDROP_GEN2
    EXPECT_FALSE(passed);
    EXPECT_TRUE(run.has("\t\tFirmware Flash Successful.\n\n\t\tResetting Adapter...\n"
                        "\t\tAdapter Successfully Reset.\n\n\t\tERROR: NVDATA Version Undetermined\n"));
    EXPECT_TRUE(run.has("\tUnable to Process Commands.\n"));
#else
    // The second generation reads no NVDATA version after a flash.
    EXPECT_TRUE(passed);
    EXPECT_FALSE(run.has("NVDATA Version Undetermined"));
#endif
}

TEST(FlashFirmware, NoResetLeavesTheNewFirmwareWaiting) {
    FlashRun run;
    ASSERT_TRUE(run.fixture.run({"-noreset", "-f", run.file}));
    EXPECT_TRUE(run.has("\t\tFirmware Flash Successful.\n\n\t\tAdapter Not Reset on User Request.\n\n"
                        "\t\tNew Firmware Downloaded Will Not Run Until Adapter Reset or System Reboot.\n\n"));
    EXPECT_EQ(run.count("reset"), 0);
}

TEST(FlashFirmware, ForceCleansThePersistentPagesFirst) {
    FlashRun run;
    ASSERT_TRUE(run.fixture.run({"-force", "-f", run.file}));
    const std::vector<std::string>& journal = run.fixture.adapter.journal;
    auto clean = std::find(journal.begin(), journal.end(), "clean " + std::to_string(1u << 29));
    ASSERT_NE(clean, journal.end());
    EXPECT_NE(std::find(clean, journal.end(), "download 1"), journal.end());
    EXPECT_TRUE(run.has("\t\tErasing Persistent Configuration Pages Region...\n"
                        "\t\tErase Flash Operation Successful.\n\n"));
}

TEST(FlashFirmware, AForcedEraseTheFirmwareRefusesStopsTheFlash) {
    for (U16 status : {4, 7}) {
        SCOPED_TRACE(status);
        FlashRun run;
        run.fixture.adapter.cleanIocStatus = status;
        EXPECT_FALSE(run.fixture.run({"-force", "-f", run.file}));
        EXPECT_TRUE(run.has("\t\tErasing Persistent Configuration Pages Region...\n"
                            "\t\tERROR: Erase Flash Operation Failed!\n\n"));
        EXPECT_FALSE(run.has("Erase Flash Operation Successful"));
        EXPECT_EQ(run.count("download 1"), 0);
        EXPECT_EQ(run.count("reset"), 0);
    }
}

TEST(FlashOpEnter, AFileOfTwoBytesIsReadAndRefusedForItsContents) {
    // Two bytes: the size of the file, never taken for a missing one.
    FlashRun run;
    std::string two = run.dir.write("two.bin", std::string("ab"));
    EXPECT_FALSE(run.fixture.run({"-f", two}));
    EXPECT_TRUE(run.has("\t\tERROR: Firmware Image does not have a Valid Signature.\n"));
    EXPECT_EQ(run.count("download 1"), 0);
    FlashRun complete;
    std::string flash = complete.dir.write("two.bin", std::string("ab"));
    EXPECT_FALSE(complete.fixture.run({"-o", "-dflash", flash, complete.file}));
    EXPECT_TRUE(complete.has("\t\tAttempting Host Boot...\n"));
    FlashRun firmware;
    std::string small = firmware.dir.write("two.bin", std::string("ab"));
    EXPECT_FALSE(firmware.fixture.run({"-o", "-dflash", firmware.file, small}));
    EXPECT_TRUE(firmware.has("\t\tERROR: Firmware Image does not have a Valid Signature.\n"));
}

TEST(FlashFirmware, AHostBootThePlatformCannotMakeFailsTheFlash) {
    FlashRun run(false);
    EXPECT_FALSE(run.fixture.run({"-f", run.file}));
    EXPECT_TRUE(run.has("\t\tChip is in FAULT state. Attempting Host Boot...\n"
                        "\t\tFirmware Host Boot is not Supported on this platform.\n\n"));
    EXPECT_FALSE(run.has("Firmware Host Boot Successful"));
    EXPECT_EQ(run.count("download 1"), 0);
    EXPECT_EQ(HostBootLimitGet(0x01000042), 1);
}

TEST(HostBootLimit, CountsPerAdapterInTheFirstFreeRow) {
    WendropFixture fixture;
    EXPECT_EQ(HostBootLimitGet(7), 0);
    HostBootLimitInc(7);
    HostBootLimitInc(9);
    HostBootLimitInc(7);
    EXPECT_EQ(HostBootLimitGet(7), 2);
    EXPECT_EQ(HostBootLimitGet(9), 1);
    int index = -1;
    ASSERT_TRUE(HostBootLimitFind(9, &index));
    EXPECT_EQ(index, 1);
}

TEST(ResetAdapter, ResetsUnlessNoResetWasAsked) {
    {
        FlashRun run;
        ASSERT_TRUE(run.fixture.run({"-o", "-reset"}));
        EXPECT_EQ(run.count("reset"), 1);
        EXPECT_TRUE(run.has("\tExecuting Operation: Reset Adapter\n\n\t\tResetting Adapter...\n"
                            "\t\tAdapter Successfully Reset.\n\n"));
    }
    {
        FlashRun run;
        ASSERT_TRUE(run.fixture.run({"-o", "-noreset", "-reset"}));
        EXPECT_EQ(run.count("reset"), 0);
        EXPECT_TRUE(run.has("\tAdapter Not Reset on User Request.\n\n"));
    }
}

TEST(DownloadCompleteFlash, EndsWhereThePlatformCannotHostBoot) {
    FlashRun run;
    std::string flash = run.dir.write("flash.bin", Bytes(4096, 0x5A));
    EXPECT_FALSE(run.fixture.run({"-o", "-dflash", flash, run.file}));
    // Not supported is the whole reason: no failure line before it.
    EXPECT_TRUE(run.has("\t\tAttempting Host Boot...\n"
                        "\t\tFirmware Host Boot is not Supported on this platform.\n\n"));
    EXPECT_FALSE(run.has("Firmware Host Boot Failed"));
    EXPECT_EQ(run.count("download 10"), 0);
    // An empty second file performs nothing.
    FlashRun empty;
    std::string none = empty.dir.write("none.bin", std::string());
    EXPECT_FALSE(empty.fixture.run({"-o", "-dflash", flash, none}));
    EXPECT_FALSE(empty.has("Attempting Host Boot"));
}

}  // namespace
