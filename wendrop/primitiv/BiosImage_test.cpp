#include "wendrop/primitiv/BiosImage.h"

#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "wendrop/primitiv/ImageLayout.h"
#include "wendrop/tests/WendropTestSupport.h"

namespace {

using wdtest::AppSpec;
using wdtest::Bytes;
using wdtest::RomSpec;
using wdtest::ScratchDir;
using wdtest::WendropFixture;

constexpr U32 kHandle = 0x01000000;
#if WENDROP_GEN2
constexpr U16 kDevice = 0x0072;
#else
constexpr U16 kDevice = 0x0097;
#endif

RomSpec x86(U8 fill, U16 device = kDevice, U16 codeRevision = 0x0801, U8 high = 2, U8 low = 3) {
    RomSpec r;
    r.codeType = 0;
    r.deviceId = device;
    r.codeRevision = codeRevision;
    r.versionHigh = high;
    r.versionLow = low;
    r.fill = fill;
    return r;
}

RomSpec efi(U8 fill) {
    RomSpec r;
    r.codeType = 3;
    r.deviceId = kDevice;
    r.codeRevision = 0x0704;
    r.efiByte26 = 0x09;
    r.efiByte27 = 0x02;
    r.fill = fill;
    r.blocks = 2;
    return r;
}

RomSpec fcode(U8 fill, const std::string& text = "FCode Version 1.00.23.45") {
    RomSpec r;
    r.codeType = 1;
    r.deviceId = kDevice;
    r.fcodeText = text;
    r.fill = fill;
    return r;
}

AppSpec app(U8 codeClass, U16 type, U8 fill) { return AppSpec{codeClass, type, 256, fill}; }

U8 byteSum(const U8* data, size_t size) {
    return static_cast<U8>(std::accumulate(data, data + size, 0u));
}

// The pieces of a region: each ROM image and application image in order,
// as (first fill byte seen after the headers, size, indicator).
struct Piece {
    U8 fill;
    U32 size;
    U8 indicator;
};

std::vector<Piece> pieces(const Bytes& region) {
    std::vector<Piece> result;
    U32 offset = 0;
    bool roms = true;
    while (offset + 2 <= region.size() && region[offset] == 0x55 && region[offset + 1] == 0xAA) {
        if (roms) {
            U32 pcir = offset + wdtest::kPcirOffset;
            U32 size = (region[pcir + 16] | region[pcir + 17] << 8) * 512u;
            U8 indicator = region[pcir + 21];
            result.push_back({region[offset + 0x100], size, indicator});
            offset += size;
            roms = indicator == 0;
        } else {
            U32 size = region[offset + 96] | region[offset + 97] << 8;
            result.push_back({region[offset + 200], size, 0});
            offset += size;
        }
    }
    EXPECT_EQ(offset, region.size());
    return result;
}

struct Validation {
    const char* name;
    Bytes image;
    bool ok;
    std::string output;
};

Bytes withPatch(Bytes image, U32 at, U8 value) {
    image[at] = value;
    return image;
}

// Keeps the byte sum 0 after a change by changing the last byte too.
Bytes rebalanced(Bytes image, U32 at, U8 value) {
    U8 before = image[at];
    image[at] = value;
    image.back() = static_cast<U8>(image.back() + before - value);
    return image;
}

TEST(ValidateBios, EachStepAndItsRefusal) {
    const std::string head = "\t\tValidating BIOS Image...\n\n";
    const std::string sigOk = head + "\t\tBIOS Header Signature is Valid\n\n";
    const std::string sumOk = sigOk + "\t\tBIOS Image has a Valid Checksum. \n\n";
    const std::string pcirOk = sumOk + "\t\tBIOS PCI Structure Signature Valid.\n\n";
    const std::string good = pcirOk + "\t\tBIOS Image Compatible with the SAS Controller.\n\n";
    const std::string refused =
        pcirOk + "\t\tERROR: BIOS Image not compatible with the SAS Controller.\n\n";
    Bytes base = wdtest::BuildBiosRegion({x86(0x11)});
    const U32 deviceAt = wdtest::kPcirOffset + 6;
#if WENDROP_GEN2
    const U8 acceptedLow = 0x64, acceptedHigh = 0x87, refusedLow = 0x63, refusedHigh = 0x88;
#else
    const U8 acceptedLow = 0x90, acceptedHigh = 0xC9, refusedLow = 0x98, refusedHigh = 0xBF;
#endif
    const Validation cases[] = {
        {"good", base, true, good},
        {"lowest device", rebalanced(base, deviceAt, acceptedLow), true, good},
        {"highest device", rebalanced(base, deviceAt, acceptedHigh), true, good},
        {"device below", rebalanced(base, deviceAt, refusedLow), false, refused},
        {"device above", rebalanced(base, deviceAt, refusedHigh), false, refused},
        {"signature", rebalanced(base, 0, 0x56), false, head + "\t\tBIOS Header Signature is Invalid\n\n"},
        {"too short", Bytes{0x55}, false, head + "\t\tBIOS Header Signature is Invalid\n\n"},
        {"checksum", withPatch(base, 100, static_cast<U8>(base[100] + 1)), false,
         sigOk + "\t\tERROR: BIOS Image Checksum Failed: 00000001\n\n"},
        {"structure", rebalanced(base, wdtest::kPcirOffset + 3, 'X'), false,
         sumOk + "\t\tBIOS PCI Structure Signature Invalid!\n\n"},
        {"structure past the end", rebalanced(base, 25, 0x10), false,
         sumOk + "\t\tBIOS PCI Structure Signature Invalid!\n\n"},
    };
    for (const Validation& c : cases) {
        WendropFixture fixture;
        fixture.addAdapter(kDevice == 0x72 ? 0x0074 : 0x00C1);
        fixture.select(0);
        Bytes image = c.image;
        EXPECT_EQ(ValidateBios(image.data(), static_cast<U32>(image.size()), kHandle, nullptr, nullptr,
                               FALSE) != 0,
                  c.ok)
            << c.name;
        EXPECT_EQ(fixture.output(), c.output) << c.name;
        if (c.ok) {
            // The adapter's own device id replaces the file's.
            EXPECT_EQ(image[deviceAt], kDevice == 0x72 ? 0x74 : 0xC1) << c.name;
        }
    }
}

TEST(BiosImages, CoreImagesAreFoundByCodeType) {
    Bytes region = wdtest::BuildBiosRegion({x86(0x11), x86(0x12), efi(0x13), fcode(0x14)},
                                           {app(0x10, 0x0110, 0x21), app(0x30, 0x0110, 0x22)});
    U32 offset = 0, size = 0;
    const U32 total = static_cast<U32>(region.size());
    ASSERT_TRUE(GetCoreImage(region.data(), total, &offset, &size, 0));
    EXPECT_EQ(offset, 0u);
    ASSERT_TRUE(GetCoreImage(region.data(), total, &offset, &size, 0xAA));
    EXPECT_EQ(offset, 512u);
    ASSERT_TRUE(GetCoreImage(region.data(), total, &offset, &size, 3));
    EXPECT_EQ(offset, 1024u);
    EXPECT_EQ(size, 1024u);
    ASSERT_TRUE(GetCoreImage(region.data(), total, &offset, &size, 1));
    EXPECT_EQ(offset, 2048u);
    ASSERT_TRUE(GetExtendedImage(region.data(), total, &offset, &size, 0x30, 0x0110));
    EXPECT_EQ(offset, 2560u + 256u);
    EXPECT_EQ(size, 256u);
    EXPECT_FALSE(GetExtendedImage(region.data(), total, &offset, &size, 0x30, 0x0102));
    // Searched only in the bytes given.
    EXPECT_FALSE(GetExtendedImage(region.data(), 2560u + 256u, &offset, &size, 0x30, 0x0110));

    Bytes single = wdtest::BuildBiosRegion({x86(0x11)});
    EXPECT_FALSE(GetCoreImage(single.data(), 512, &offset, &size, 0xAA));
    EXPECT_FALSE(GetCoreImage(single.data(), 512, &offset, &size, 3));
}

TEST(BiosImages, WalksStopAtImagesThatPointOutside) {
    Bytes region = wdtest::BuildBiosRegion({x86(0x11), efi(0x13)});
    const U32 lengthAt = wdtest::kPcirOffset + 16;
    U32 offset = 0, size = 0;
    {
        Bytes zero = region;  // a length of 0 would never move on
        zero[lengthAt] = 0;
        EXPECT_FALSE(GetCoreImage(zero.data(), static_cast<U32>(zero.size()), &offset, &size, 3));
        EXPECT_EQ(GetBiosVersion(zero.data(), static_cast<U32>(zero.size()), 3), 0xFFFFFFFFu);
        EXPECT_FALSE(GetExtendedImage(zero.data(), static_cast<U32>(zero.size()), &offset, &size, 0x10, 0x0102));
    }
    {
        Bytes past = region;
        past[lengthAt] = 0x40;
        EXPECT_FALSE(GetCoreImage(past.data(), static_cast<U32>(past.size()), &offset, &size, 0));
    }
    {
        Bytes pcir = region;
        pcir[24] = 0xFF;
        pcir[25] = 0xFF;
        EXPECT_FALSE(GetCoreImage(pcir.data(), static_cast<U32>(pcir.size()), &offset, &size, 0));
    }
    {
        // The region is cut inside its second image.
        EXPECT_FALSE(GetCoreImage(region.data(), 700, &offset, &size, 3));
        EXPECT_EQ(GetBiosVersion(region.data(), 700, 3), 0xFFFFFFFFu);
    }
    {
        Bytes apps = wdtest::BuildBiosRegion({x86(0x11)}, {app(0x10, 0x0102, 0x21)});
        wdtest::Patch32(apps, 512 + 96, 0);  // an application image of size 0
        EXPECT_FALSE(GetExtendedImage(apps.data(), static_cast<U32>(apps.size()), &offset, &size, 0x10, 0x0102));
        wdtest::Patch32(apps, 512 + 96, 0x100000);
        EXPECT_FALSE(GetExtendedImage(apps.data(), static_cast<U32>(apps.size()), &offset, &size, 0x10, 0x0102));
    }
}

TEST(GetBiosVersion, EachCodeTypeHasItsOwnVersionWord) {
    RomSpec oldX86 = x86(0x11, kDevice, 0x0710, 0x05, 0x06);
    oldX86.pcirRevision = 2;
    Bytes region = wdtest::BuildBiosRegion({oldX86, efi(0x13), fcode(0x14)});
    const U32 size = static_cast<U32>(region.size());
    EXPECT_EQ(GetBiosVersion(region.data(), size, 0), 0x07100506u);
    EXPECT_EQ(GetBiosVersion(region.data(), size, 0xAA), 0x07100506u);
    EXPECT_EQ(GetBiosVersion(region.data(), size, 3), 0x07040209u);
    EXPECT_EQ(GetBiosVersion(region.data(), size, 1), 0x0100172Du);
    EXPECT_EQ(GetBiosVersion(region.data(), size, 255), 0x07100506u);

    Bytes x86Rev3 = wdtest::BuildBiosRegion({x86(0x11, kDevice, 0x0801, 0x02, 0x03)});
    EXPECT_EQ(GetBiosVersion(x86Rev3.data(), 512, 0), 0x08010203u);
    EXPECT_EQ(GetBiosVersion(x86Rev3.data(), 512, 3), 0xFFFFFFFFu);

    Bytes fcodeOnly = wdtest::BuildBiosRegion({fcode(0x14, "Version 2.03.04 (build 7)")});
    EXPECT_EQ(GetBiosVersion(fcodeOnly.data(), 512, 1), 0x02030400u);
    EXPECT_EQ(GetBiosVersion(fcodeOnly.data(), 512, 255), 0x02030400u);
    Bytes noText = wdtest::BuildBiosRegion({fcode(0x14, "FCode without a number")});
    EXPECT_EQ(GetBiosVersion(noText.data(), 512, 1), 0xFFFFFFFFu);
    Bytes shortText = wdtest::BuildBiosRegion({fcode(0x14, "Version 1.0")});
    EXPECT_EQ(GetBiosVersion(shortText.data(), 512, 1), 0xFFFFFFFFu);
}

TEST(CalcBootServiceChecksum, TheLastByteMakesTheSumZero) {
    Bytes image(512, 0x37);
    U8 last = CalcBootServiceChecksum(image.data(), 512);
    EXPECT_EQ(image[511], 0);
    image[511] = last;
    EXPECT_EQ(byteSum(image.data(), image.size()), 0);
}

// Assembles a region; every ROM image of it sums to 0.
Bytes assemble(const Bytes& file, const Bytes& flash, bool flashAll = false, BOOLEAN* skipped = nullptr) {
    std::vector<U8> region;
    BOOLEAN skip = FALSE;
    const BOOLEAN built = AssembleBiosRegion(file.data(), static_cast<U32>(file.size()), flash.data(),
                                             static_cast<U32>(flash.size()), flashAll ? TRUE : FALSE, &region,
                                             &skip);
    // Every region asked for here is built, unless the flash's version is
    // as new as the file's.
    EXPECT_EQ(built, skip ? FALSE : TRUE);
    if (skipped != nullptr) *skipped = skip;
    U32 offset = 0;
    while (offset < region.size()) {
        U32 size = (region[offset + wdtest::kPcirOffset + 16] |
                    region[offset + wdtest::kPcirOffset + 17] << 8) * 512u;
        EXPECT_EQ(byteSum(region.data() + offset, size), 0) << "ROM image at " << offset;
        if (region[offset + wdtest::kPcirOffset + 21] != 0) break;
        offset += size;
    }
    return region;
}

TEST(AssembleBiosRegion, AnX86FileKeepsTheAdaptersEfiPieces) {
    WendropFixture fixture;
    Bytes flash = wdtest::BuildBiosRegion({x86(0x11), efi(0x13)},
                                          {app(0x10, 0x0102, 0x21), app(0x30, 0x0102, 0x31)});
    Bytes file = wdtest::BuildBiosRegion({x86(0x41)}, {app(0x10, 0x0110, 0x52), app(0x10, 0x0102, 0x51)});
    std::vector<Piece> got = pieces(assemble(file, flash));
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].fill, 0x41);  // the file's x86 image
    EXPECT_EQ(got[0].indicator, 0x00);
    EXPECT_EQ(got[1].fill, 0x13);  // the adapter's EFI image, now last
    EXPECT_EQ(got[1].indicator, 0x80);
    EXPECT_EQ(got[2].fill, 0x51);  // x86 strings, then configuration utility, from the file
    EXPECT_EQ(got[3].fill, 0x52);
    EXPECT_EQ(got[4].fill, 0x31);  // the adapter's EFI strings
}

TEST(AssembleBiosRegion, AConcatenatedFileBringsEverythingItHolds) {
    WendropFixture fixture;
    Bytes flash = wdtest::BuildBiosRegion({x86(0x11), efi(0x13), fcode(0x14)},
                                          {app(0x10, 0x0102, 0x21), app(0x30, 0x0102, 0x31)});
    Bytes file = wdtest::BuildBiosRegion(
        {x86(0x41), efi(0x43)},
        {app(0x30, 0x0110, 0x62), app(0x30, 0x0112, 0x63), app(0x10, 0x0102, 0x51),
         app(0x30, 0x0120, 0x64), app(0x30, 0x0113, 0x65), app(0x30, 0x0102, 0x61)});
    std::vector<Piece> got = pieces(assemble(file, flash));
    std::vector<U8> fills;
    for (const Piece& p : got) fills.push_back(p.fill);
    // x86, EFI (no FCODE: the adapter's is dropped), x86 strings, then the
    // EFI strings, utility strings, utility, options and hash.
    EXPECT_EQ(fills, (std::vector<U8>{0x41, 0x43, 0x51, 0x61, 0x63, 0x62, 0x65, 0x64}));
    EXPECT_EQ(got[0].indicator, 0x00);
    EXPECT_EQ(got[1].indicator, 0x80);
}

TEST(AssembleBiosRegion, TheAdaptersOtherX86ImageBecomesTheAlternate) {
    WendropFixture fixture;
    // Both device ids differ: the file's x86 image and the adapter's as the
    // alternate.
    Bytes flash = wdtest::BuildBiosRegion({x86(0x11, 0x00C0)}, {app(0x10, 0x0102, 0x21)});
    Bytes file = wdtest::BuildBiosRegion({x86(0x41, kDevice)}, {app(0x10, 0x0102, 0x51)});
    std::vector<Piece> got = pieces(assemble(file, flash));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].fill, 0x41);
    EXPECT_EQ(got[1].fill, 0x11);
    EXPECT_EQ(got[1].indicator, 0x80);
    EXPECT_EQ(got[2].fill, 0x51);

    // The adapter's id plus one: its x86 image stays and the file follows.
    Bytes below = wdtest::BuildBiosRegion({x86(0x11, kDevice - 1)}, {app(0x10, 0x0102, 0x21)});
    Bytes fileOnly = wdtest::BuildBiosRegion({x86(0x41, kDevice)});
    got = pieces(assemble(fileOnly, below));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].fill, 0x11);
    EXPECT_EQ(got[1].fill, 0x41);
    EXPECT_EQ(got[1].size, static_cast<U32>(fileOnly.size()));
    EXPECT_EQ(got[2].fill, 0x21);  // the x86 pieces of the adapter stay with its image
}

TEST(AssembleBiosRegion, FlashToAllSkipsAFileThatIsNotNewer) {
    Bytes flash = wdtest::BuildBiosRegion({x86(0x11, kDevice, 0x0801, 2, 3)});
    {
        WendropFixture fixture;
        BOOLEAN skipped = FALSE;
        EXPECT_TRUE(assemble(wdtest::BuildBiosRegion({x86(0x41, kDevice, 0x0801, 2, 3)}), flash, true,
                             &skipped)
                        .empty());
        EXPECT_TRUE(skipped);
        EXPECT_EQ(fixture.output(),
                  "\t\tBIOS Version in flash\t : 08.01.02.03\n"
                  "\t\tBIOS Version from File  : 08.01.02.03\n");
    }
    {
        WendropFixture fixture;
        BOOLEAN skipped = TRUE;
        EXPECT_FALSE(assemble(wdtest::BuildBiosRegion({x86(0x41, kDevice, 0x0801, 2, 4)}), flash, true,
                              &skipped)
                         .empty());
        EXPECT_FALSE(skipped);
        EXPECT_EQ(fixture.output(), "");
    }
    {
        // Not in flash-to-all mode the same file is written.
        WendropFixture fixture;
        BOOLEAN skipped = TRUE;
        EXPECT_FALSE(assemble(wdtest::BuildBiosRegion({x86(0x41, kDevice, 0x0801, 2, 3)}), flash, false,
                              &skipped)
                         .empty());
        EXPECT_FALSE(skipped);
    }
    {
        WendropFixture fixture;
        Bytes withFcode = wdtest::BuildBiosRegion({x86(0x11), fcode(0x14, "Version 1.00.23.45")});
        BOOLEAN skipped = FALSE;
        assemble(wdtest::BuildBiosRegion({fcode(0x44, "Version 1.00.23.45")}), withFcode, true, &skipped);
        EXPECT_TRUE(skipped);
        EXPECT_EQ(fixture.output(),
                  "\t\tFCODE Version in flash: 0100172D\n"
                  "\t\tFCODE Version from file: 0100172D\n");
    }
}

// One adapter whose BIOS region is flash; "-b" of a file written first.
struct BiosRun {
    explicit BiosRun(const Bytes& flash) {
        fixture.addAdapter(kDevice);
        fixture.adapter.regions[0x02] = flash;
#if WENDROP_GEN2
        // BIOS page 3, which takes the flashed version.
        Bytes page3(32, 0);
        page3[1] = 8;  // eight words
        page3[2] = 3;
        page3[3] = 0x02;
        fixture.adapter.page(0x02, 3).nvram = page3;
        fixture.adapter.page(0x02, 3).current = page3;
#endif
    }
    bool run(const Bytes& file) { return fixture.run({"-c", "0", "-b", dir.write("bios.rom", file)}); }
    WendropFixture fixture;
    ScratchDir dir;
};

const std::string kValidated =
    "\tExecuting Operation: Flash BIOS Image\n\n"
    "\t\tValidating BIOS Image...\n\n"
    "\t\tBIOS Header Signature is Valid\n\n"
    "\t\tBIOS Image has a Valid Checksum. \n\n"
    "\t\tBIOS PCI Structure Signature Valid.\n\n"
    "\t\tBIOS Image Compatible with the SAS Controller.\n\n"
    "\t\tAttempting to Flash BIOS Image...\n\n";

std::string afterSelection(const std::string& out) {
    size_t at = out.find("\tExecuting Operation");
    return at == std::string::npos ? out : out.substr(at);
}

TEST(FlashBios, WritesTheAssembledRegionAndReadsItBack) {
    Bytes flash = wdtest::BuildBiosRegion({x86(0x11), efi(0x13)});
    Bytes file = wdtest::BuildBiosRegion({x86(0x41)});
    BiosRun run(flash);
#if WENDROP_GEN2
    Bytes page3(32, 0);
    page3[1] = 8;  // eight words
    page3[2] = 3;
    page3[3] = 0x02;
    run.fixture.adapter.page(0x02, 3).nvram = page3;
    run.fixture.adapter.page(0x02, 3).current = page3;
#endif
    ASSERT_TRUE(run.run(file));
    std::vector<Piece> written = pieces(run.fixture.adapter.regions[0x02]);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].fill, 0x41);
    EXPECT_EQ(written[1].fill, 0x13);
    std::string expected = kValidated +
                           "\t\tVerifying Download...\n\n"
                           "\t\tFlash BIOS Image Successful.\n\n";
#if WENDROP_GEN2
    expected += "\t\tUpdated BIOS Version in BIOS Page 3.\n\n";
    const Bytes& stored = run.fixture.adapter.page(0x02, 3).nvram;
    ASSERT_EQ(stored.size(), 32u);
    EXPECT_EQ(stored[8] | stored[9] << 8 | stored[10] << 16 | stored[11] << 24, 0x08010203);
#endif
    EXPECT_EQ(afterSelection(run.fixture.output()),
              expected + "\tFinished Processing Commands Successfully.\n\tExiting " +
                  (WENDROP_GEN2 ? "Wendrop2" : "Wendrop3") + ".\n");
}

TEST(FlashBios, FailuresOfTheTransfer) {
    Bytes flash = wdtest::BuildBiosRegion({x86(0x11)});
    Bytes file = wdtest::BuildBiosRegion({x86(0x41)});
    const std::string failed = "\t\tFlash BIOS Image Failed!\n\n";
    {
        BiosRun run(flash);
        run.fixture.adapter.downloadFails = true;
        EXPECT_FALSE(run.run(file));
        EXPECT_NE(run.fixture.output().find(kValidated + failed), std::string::npos);
    }
    {
        BiosRun run(flash);
        run.fixture.adapter.downloadCorrupts = true;
        EXPECT_FALSE(run.run(file));
        EXPECT_NE(run.fixture.output().find(kValidated + "\t\tVerifying Download...\n\n"
                                            "\t\tERROR: Downloaded Image Corrupt!\n" + failed),
                  std::string::npos);
    }
    {
        // A region that cannot be read back is not called corrupt.
        BiosRun run(flash);
        run.fixture.adapter.readBackFails = true;
        EXPECT_FALSE(run.run(file));
        EXPECT_NE(run.fixture.output().find(kValidated + "\t\tVerifying Download...\n\n"
                                            "\tERROR: Failed to Upload Image!\n\tERROR: Image Upload Failed.\n"
                                            "\t\tERROR: Downloaded Image could not be Verified!\n" + failed),
                  std::string::npos);
        EXPECT_EQ(run.fixture.output().find("Corrupt"), std::string::npos);
    }
    {
        // Without the adapter's region nothing is written.
        BiosRun run(flash);
        run.fixture.adapter.regions.clear();
        EXPECT_FALSE(run.run(file));
        EXPECT_NE(run.fixture.output().find(kValidated + "\tERROR: Failed to Upload Image!\n" + failed),
                  std::string::npos);
        EXPECT_EQ(run.fixture.adapter.regions.count(0x02), 0u);
    }
    {
        // A refused file writes nothing and reads nothing.
        BiosRun run(flash);
        Bytes bad = file;
        bad[10] ^= 1;
        EXPECT_FALSE(run.run(bad));
        EXPECT_TRUE(run.fixture.adapter.journal.empty());
    }
#if WENDROP_GEN2
    {
        // The version page cannot be read: it is read before the flash,
        // which is left as it was.
        BiosRun run(flash);
        run.fixture.adapter.pages.clear();
        EXPECT_FALSE(run.run(file));
        EXPECT_NE(run.fixture.output().find("\t\tBIOS Image Compatible with the SAS Controller.\n\n"
                                            "\t\tError: Failed reading BIOS Page 3.\n\n"),
                  std::string::npos);
        EXPECT_EQ(run.fixture.output().find("Attempting to Flash"), std::string::npos);
        EXPECT_EQ(run.fixture.adapter.regions[0x02], flash);
    }
    {
        // The version write is refused after the flash: the flashed image
        // stays (it was read back whole), and the run fails.
        BiosRun run(flash);
        run.fixture.adapter.writeIocStatus = 4;
        EXPECT_FALSE(run.run(file));
        EXPECT_NE(run.fixture.output().find("\t\tFlash BIOS Image Successful.\n\n"
                                            "\t\tError: Failed updating BIOS Version in BIOS Page 3.\n\n"),
                  std::string::npos);
        EXPECT_NE(run.fixture.adapter.regions[0x02], flash);
    }
#endif
}

TEST(FlashBios, TwoBiosFilesAreBothWrittenInTheirOrder) {
    Bytes flash = wdtest::BuildBiosRegion({x86(0x11)});
    BiosRun run(flash);
#if WENDROP_GEN2
    Bytes page3(32, 0);
    page3[1] = 8;
    page3[2] = 3;
    page3[3] = 0x02;
    // The page's header gives its length; NVRAM holds its copy.
    run.fixture.adapter.page(0x02, 3).current = page3;
    run.fixture.adapter.page(0x02, 3).nvram = page3;
#endif
    std::string first = run.dir.write("x86.rom", wdtest::BuildBiosRegion({x86(0x41)}));
    std::string second = run.dir.write("efi.rom", wdtest::BuildBiosRegion({efi(0x43)}));
    ASSERT_TRUE(run.fixture.run({"-b", first, "-b", second}));
    std::vector<Piece> written = pieces(run.fixture.adapter.regions[0x02]);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].fill, 0x41);
    EXPECT_EQ(written[1].fill, 0x43);
}

}  // namespace
