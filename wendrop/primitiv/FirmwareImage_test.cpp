#include "wendrop/primitiv/FirmwareImage.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "wendrop/manager/AdapterSelect.h"
#include "wendrop/tests/WendropTestSupport.h"

namespace {

using wdtest::Bytes;
using wdtest::FirmwareLayout;
using wdtest::FirmwareSpec;
using wdtest::NvdataSpec;
using wdtest::WendropFixture;

constexpr U32 kHandle = 0x01000000;
const std::string kFailedLine = "\t\tFirmware Image Validation Failed! \n\n";

#if WENDROP_GEN2
constexpr U16 kDevice = 0x0072;
constexpr U16 kFamilyListed = 0x0065;
constexpr U16 kFamilyAdapter = 0x0064;
const std::string kNvdataLine = "\t\tNVDATA Version 0e.00.00.00 \n";
#else
constexpr U16 kDevice = 0x0097;
constexpr U16 kFamilyListed = 0x0091;
constexpr U16 kFamilyAdapter = 0x0094;
const std::string kNvdataLine = "\t\tNVDATA Major Version 0e.00 \n";
#endif

std::string hex8(U32 value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

FirmwareSpec baseFirmware() {
    FirmwareSpec s;
    s.devices = {{kDevice, 0, 0xFF}};
    s.nvdata[0].pciDeviceId = kDevice;
    return s;
}

// One adapter (selected) whose flash holds a firmware image of the given params.
struct Adapter {
    explicit Adapter(const FirmwareSpec& flash = baseFirmware(), U16 device = kDevice, U8 revision = 1,
                     U16 ssvid = 0x1000, U16 ssid = 0x3090) {
        fixture.addAdapter(device, revision, ssvid, ssid);
        fixture.select(0);
        fixture.adapter.regions[0x01] = wdtest::BuildFirmwareImage(flash);
    }
    bool validate(const Bytes& file, bool hostBoot = false) {
        U16 status = 0;
        U32 logInfo = 0;
        return ValidateFirmware(file.data(), static_cast<U32>(file.size()), kHandle,
                                hostBoot ? TRUE : FALSE, &status, &logInfo);
    }
    WendropFixture fixture;
};

TEST(ValidateFirmware, AGoodImagePassesEveryStep) {
    Adapter adapter;
    ASSERT_TRUE(adapter.validate(wdtest::BuildFirmwareImage(baseFirmware())));
    EXPECT_EQ(adapter.fixture.output(),
              "\t\tFirmware Image has a Valid Checksum. \n"
              "\t\tFirmware Version 14.00.00.00\n"
              "\t\tFirmware Image compatible with Controller. \n\n"
              "\t\tValid NVDATA Image found. \n" +
                  kNvdataLine +
                  "\t\tChecking for a compatible NVData image... \n\n"
                  "\t\tNVDATA Device ID and Chip Revision match verified.\n"
                  "\t\tNVDATA Versions Compatible.\n"
                  "\t\tValid Initialization Image verified.\n"
                  "\t\tValid BootLoader Image verified.\n\n");
    EXPECT_EQ(adapter.fixture.adapter.journal.size(), 2u);  // size, then the one piece
}

struct BadImage {
    const char* name;
    std::function<void(FirmwareLayout&)> spoil;
    std::string expected;  // the output from the first line that differs
};

TEST(ValidateFirmware, EachRefusal) {
    const std::string checksumOk =
        "\t\tFirmware Image has a Valid Checksum. \n\t\tFirmware Version 14.00.00.00\n";
    const std::string compatible = checksumOk + "\t\tFirmware Image compatible with Controller. \n\n";
    const std::string layoutError =
        checksumOk + "\t\tERROR: Firmware Image has an invalid Extended Image chain.\n\n";
    const BadImage cases[] = {
        {"signature",
         [](FirmwareLayout& l) { wdtest::Patch32(l.image, 4, 0x5AFAA55B); wdtest::FixFirmwareChecksum(l.image); },
         "\t\tERROR: Firmware Image does not have a Valid Signature.\n\n"},
        {"shorter than its header", [](FirmwareLayout& l) { l.image.resize(200); },
         "\t\tERROR: Firmware Image does not have a Valid Signature.\n\n"},
        {"checksum", [](FirmwareLayout& l) { l.image[300] ^= 0x01; },
         "\t\tERROR: Firmware Image Checksum Failed: "},
        {"chain loops",
         [](FirmwareLayout& l) {
             wdtest::Patch32(l.image, l.extOffsets[2] + 12, l.extOffsets[0]);
             wdtest::FixFirmwareChecksum(l.image);
         },
         layoutError},
        {"chain points past the end",
         [](FirmwareLayout& l) {
             wdtest::Patch32(l.image, l.extOffsets[1] + 12, static_cast<U32>(l.image.size()) + 64);
             wdtest::FixFirmwareChecksum(l.image);
         },
         layoutError},
        {"chain points into its last bytes",
         [](FirmwareLayout& l) {
             wdtest::Patch32(l.image, 48, static_cast<U32>(l.image.size()) - 32);
             wdtest::FixFirmwareChecksum(l.image);
         },
         layoutError},
        {"extended image longer than the file",
         [](FirmwareLayout& l) {
             wdtest::Patch32(l.image, l.extOffsets.back() + 8, 0x10000);
             wdtest::FixFirmwareChecksum(l.image);
         },
         layoutError},
        {"extended image shorter than its header",
         [](FirmwareLayout& l) {
             wdtest::Patch32(l.image, l.extOffsets[1] + 8, 16);
             wdtest::FixFirmwareChecksum(l.image);
         },
         layoutError},
        {"device count past its image",
         [](FirmwareLayout& l) {
             l.image[l.extOffsets[0] + 64 + 2] = 200;
             wdtest::FixFirmwareChecksum(l.image);
         },
         layoutError},
        // The one device fills the image's data to its last byte (the good
        // image); a second is past it, though within the image's size
        // counted with its header.
        {"device count one past its image",
         [](FirmwareLayout& l) {
             l.image[l.extOffsets[0] + 64 + 2] = 2;
             wdtest::FixFirmwareChecksum(l.image);
         },
         layoutError},
        {"header size far past the file",
         [](FirmwareLayout& l) {
             wdtest::Patch32(l.image, 44, 0xFFFFFFF0);
             wdtest::FixFirmwareChecksum(l.image);
         },
         checksumOk + "\t\tERROR: Firmware Image Size FFFFFFF0 does not match the file size " +
             hex8(static_cast<U32>(wdtest::BuildFirmwareImage(baseFirmware()).size())) + ".\n\n"},
        {"header size one word past the file",
         [](FirmwareLayout& l) {
             wdtest::Patch32(l.image, 44, static_cast<U32>(l.image.size()) + 4);
             wdtest::FixFirmwareChecksum(l.image);
         },
         checksumOk + "\t\tERROR: Firmware Image Size "},
        {"file longer than its header says",
         [](FirmwareLayout& l) {
             l.image.resize(l.image.size() + 4, 0);
         },
         checksumOk + "\t\tERROR: Firmware Image Size "},
        {"offset past 4 GiB wraps nowhere",
         [](FirmwareLayout& l) {
             wdtest::Patch32(l.image, 48, 0xFFFFFFF0);
             wdtest::FixFirmwareChecksum(l.image);
         },
         layoutError},
    };
    for (const BadImage& c : cases) {
        Adapter adapter;
        FirmwareLayout layout = wdtest::BuildFirmwareLayout(baseFirmware());
        c.spoil(layout);
        EXPECT_FALSE(adapter.validate(layout.image)) << c.name;
        std::string out = adapter.fixture.output();
        EXPECT_EQ(out.substr(0, c.expected.size()), c.expected) << c.name;
        EXPECT_EQ(out.substr(out.size() - kFailedLine.size()), kFailedLine) << c.name;
        // Nothing of the adapter was read for a broken image.
        EXPECT_TRUE(adapter.fixture.adapter.journal.empty()) << c.name;
    }
    (void)compatible;
}

TEST(ValidateFirmware, TheChecksumFailurePrintsTheSumAndStops) {
    Adapter adapter;
    Bytes image = wdtest::BuildFirmwareImage(baseFirmware());
    image[300] = static_cast<U8>(image[300] + 5);
    EXPECT_FALSE(adapter.validate(image));
    EXPECT_EQ(adapter.fixture.output(),
              "\t\tERROR: Firmware Image Checksum Failed: 00000005\n\n" + kFailedLine);
}

TEST(ValidateFirmware, MissingExtendedImages) {
    struct Case {
        const char* name;
        std::function<void(FirmwareSpec&)> change;
        std::string message;
    };
    const Case cases[] = {
        {"supported devices", [](FirmwareSpec& s) { s.supportedDevicesImage = false; },
         "\t\tERROR: Failed to find Supported Devices Extended Image \n\n"},
        {"NVDATA", [](FirmwareSpec& s) { s.nvdata.clear(); },
         "\t\tERROR: Firmware Image does not have a valid NVDATA image! \n\n"},
        {"initialization", [](FirmwareSpec& s) { s.initialization = false; },
         "\t\tNVDATA Versions Compatible.\n"
         "\t\tERROR: Firmware Image does not have a valid Initialization image.\n"},
        {"boot loader", [](FirmwareSpec& s) { s.bootloader = false; },
         "\t\tValid Initialization Image verified.\n"
         "\t\tERROR: Firmware Image does not have a valid BootLoader image.\n"},
    };
    for (const Case& c : cases) {
        Adapter adapter;
        FirmwareSpec s = baseFirmware();
        c.change(s);
        EXPECT_FALSE(adapter.validate(wdtest::BuildFirmwareImage(s))) << c.name;
        EXPECT_NE(adapter.fixture.output().find(c.message + kFailedLine), std::string::npos)
            << c.name << "\n" << adapter.fixture.output();
    }
}

TEST(DoesImageMatchController, DeviceFamiliesAndRevisionRanges) {
    {
        Adapter adapter(baseFirmware(), kFamilyAdapter);
        FirmwareSpec s = baseFirmware();
        s.devices = {{kFamilyListed, 0, 0xFF}};
        Bytes image = wdtest::BuildFirmwareImage(s);
        EXPECT_TRUE(DoesImageMatchController(image.data(), static_cast<U32>(image.size())));
    }
    {
        Adapter adapter;
        FirmwareSpec s = baseFirmware();
        s.devices = {{kFamilyListed, 0, 0xFF}, {0x0C0, 0, 0xFF}};
        Bytes image = wdtest::BuildFirmwareImage(s);
        EXPECT_FALSE(DoesImageMatchController(image.data(), static_cast<U32>(image.size())));
#if WENDROP_GEN2
        EXPECT_EQ(adapter.fixture.output(),
                  "\t\tERROR: Firmware image does not support Target Adapter Device ID (0x72)\n"
                  "\t\t       Firmware image Supported Family of Device ID's : 0x65 0xc0 \n\n");
#else
        EXPECT_EQ(adapter.fixture.output(),
                  "\t\tERROR: Firmware image does not support Target \n\t\tAdapter Device ID (97) \n\n"
                  "0x91 0xc0 \n\n");
#endif
    }
    {
        Adapter adapter(baseFirmware(), kDevice, 3);
        FirmwareSpec s = baseFirmware();
        s.devices = {{kDevice, 0, 2}, {kDevice, 0, 2}, {kDevice, 4, 5}};
        Bytes image = wdtest::BuildFirmwareImage(s);
        EXPECT_FALSE(DoesImageMatchController(image.data(), static_cast<U32>(image.size())));
        EXPECT_EQ(adapter.fixture.output(),
                  "\t\tERROR: Firmware image does not support Target Adapter Chip Revision (3)\n"
                  "\t\t       Firmware image Supported Range of Revision ID's :0 - 2  4 - 5  \n\n");
    }
}

TEST(DeviceIdMatch, FamiliesMatchOnlyWithinThemselves) {
#if WENDROP_GEN2
    EXPECT_TRUE(DeviceIdMatch(0x64, 0x65));
    EXPECT_TRUE(DeviceIdMatch(0x86, 0x6E));
    EXPECT_TRUE(DeviceIdMatch(0x6E, 0x80));
    EXPECT_TRUE(DeviceIdMatch(0x77, 0x74));
    EXPECT_FALSE(DeviceIdMatch(0x75, 0x74));
    EXPECT_FALSE(DeviceIdMatch(0x64, 0x6E));
    EXPECT_TRUE(DeviceIdMatch(0x72, 0x72));
    EXPECT_FALSE(DeviceIdMatch(0x70, 0x72));
#else
    EXPECT_TRUE(DeviceIdMatch(0x91, 0x94));
    EXPECT_FALSE(DeviceIdMatch(0x91, 0x97));
    EXPECT_FALSE(DeviceIdMatch(0x96, 0x95));
    EXPECT_TRUE(DeviceIdMatch(0xC3, 0xC0));
    EXPECT_FALSE(DeviceIdMatch(0xC4, 0xC3));
    EXPECT_TRUE(DeviceIdMatch(0xC8, 0xC5));
    EXPECT_TRUE(DeviceIdMatch(0xC9, 0xC9));
    EXPECT_FALSE(DeviceIdMatch(0xC8, 0xC9));
#endif
}

TEST(CheckNVDATACompatibility, TheFirstFittingImageIsChosen) {
    // Matched by subsystem id: two images, the second one fits.
    Adapter adapter(baseFirmware(), kDevice, 1, KX_SUB_SYSTEM_VENDOR_ID, 0x1234);
    FirmwareSpec s = baseFirmware();
    NvdataSpec other = s.nvdata[0];
    other.subsystemId = 0x4321;
    NvdataSpec mine = s.nvdata[0];
    mine.subsystemId = 0x1234;
    s.nvdata = {other, mine};
    Bytes image = wdtest::BuildFirmwareImage(s);
    EXPECT_TRUE(CheckNVDATACompatibility(image.data(), static_cast<U32>(image.size()), nullptr, 0));
    EXPECT_EQ(adapter.fixture.output(),
              "\t\tChecking for a compatible NVData image... \n\n"
              "\t\tNVDATA Device ID and Chip Revision match verified.\n"
              "\t\tNVDATA Device ID and Chip Revision match verified.\n"
              "\t\tNVDATA SubSystem Vendor and SubSystem Device ID match verified.\n");
    EXPECT_EQ(gNVDATAImageNumber, 0u);
}

TEST(CheckNVDATACompatibility, SubsystemIdsAreComparedOnlyForSomeBoards) {
    FirmwareSpec s = baseFirmware();
    s.nvdata[0].subsystemId = 0x9999;
    Bytes image = wdtest::BuildFirmwareImage(s);
    struct Case {
        U16 ssvid, ssid;
        bool tested;
    };
    const Case cases[] = {
        {0x1000, 0x3090, false},
        {KX_SUB_SYSTEM_VENDOR_ID, 0x3090, true},
        {0x1000, 0x30A0, !WENDROP_GEN2},
        {0x1000, 0x30E0, !WENDROP_GEN2},
    };
    for (const Case& c : cases) {
        Adapter adapter(baseFirmware(), kDevice, 1, c.ssvid, c.ssid);
        EXPECT_EQ(CheckNVDATACompatibility(image.data(), static_cast<U32>(image.size()), nullptr, 0) != 0,
                  !c.tested)
            << std::hex << c.ssvid << ":" << c.ssid;
    }
#if !WENDROP_GEN2
    Adapter adapter(baseFirmware(), kDevice, 1, 0x1000, 0x30A0);
    gNoSsidCheck = TRUE;
    EXPECT_TRUE(CheckNVDATACompatibility(image.data(), static_cast<U32>(image.size()), nullptr, 0));
    EXPECT_NE(adapter.fixture.output().find(
                  "\t\tNVDATA SubSystem Vendor and SubSystem ID check skipped. \n\n"),
              std::string::npos);
#endif
}

TEST(CheckNVDATACompatibility, EveryRejectionIsReported) {
    Adapter adapter(baseFirmware(), kDevice, 2, KX_SUB_SYSTEM_VENDOR_ID, 0x1234);
    FirmwareSpec s = baseFirmware();
    NvdataSpec base = s.nvdata[0];
    base.subsystemId = 0x1234;
    NvdataSpec badDir = base, badProd = base, device = base, revision = base, range = base,
               subsystem = base, badDir2 = base;
    badDir.dirSignature = false;
    badDir2.dirSignature = false;
    badProd.prodIdSignature = false;
    device.pciDeviceId = 0x00AA;
    revision.revision = 1;
    range.revision = 3;
    range.maxRevision = 5;
    subsystem.subsystemId = 0x4444;
    s.nvdata = {badDir, badProd, device, revision, range, subsystem, badDir2};
    Bytes image = wdtest::BuildFirmwareImage(s);
    EXPECT_FALSE(CheckNVDATACompatibility(image.data(), static_cast<U32>(image.size()), nullptr, 0));
    EXPECT_EQ(adapter.fixture.output(),
              "\t\tChecking for a compatible NVData image... \n\n"
              "\t\tNVDATA Device ID and Chip Revision match verified.\n"
              "\t\tERROR: Invalid NVDATA Signature in Firmware image from File \n\n"
              "\t\tERROR: Invalid NVDATA PROD_ID Signature in Firmware image from File \n\n"
              "\t\tERROR: NVDATA Image does not match Controller Device ID! \n"
              "\t\t       Device ID - NVDATA:0xaa Controller:0x" +
                  std::string(WENDROP_GEN2 ? "72" : "97") +
                  " \n\n"
                  "\t\tERROR: NVDATA Image does not match Controller Chip Revision! \n"
                  "\t\t       Chip Revision - NVDATA:0x1 Controller:0x2 \n\n"
                  "\t\tERROR: NVDATA Image does not match Controller Chip Revision! \n"
                  "\t\t       NVDATA Chip Revision Range: 0x3 to 0x5 \n"
                  "\t\t       Controller Chip Revision: 0x2 \n\n"
                  "\t\tERROR: NVDATA Image does not match Controller SubSystem ID! \n"
                  "\t\t       NVDATA Subsystem ID: 0x4444 \n"
                  "\t\t       Controller Subsystem ID: 0x1234 \n\n"
                  "\t\tERROR: No compatible NVDATA Image(s) found! \n\n");
}

TEST(CheckNVDATACompatibility, NoImageAtAllIsNotFoundInTheFile) {
    Adapter adapter;
    FirmwareSpec s = baseFirmware();
    s.nvdata.clear();
    Bytes image = wdtest::BuildFirmwareImage(s);
    EXPECT_FALSE(CheckNVDATACompatibility(image.data(), static_cast<U32>(image.size()), nullptr, 0));
    EXPECT_EQ(adapter.fixture.output(),
              "\t\tChecking for a compatible NVData image... \n\n"
              "\t\tERROR: Failed to get valid NVDATA image from File! \n\n");
}

TEST(CheckNVDATACompatibility, AProductRecordOutsideItsImageIsABadSignature) {
    Adapter adapter;
    FirmwareSpec s = baseFirmware();
    FirmwareLayout layout = wdtest::BuildFirmwareLayout(s);
    // The record's offset, in words from the directory, past the image.
    wdtest::Patch16(layout.image, layout.extOffsets[1] + 64 + 28, 0xFFF0);
    wdtest::FixFirmwareChecksum(layout.image);
    EXPECT_FALSE(CheckNVDATACompatibility(layout.image.data(), static_cast<U32>(layout.image.size()),
                                          nullptr, 0));
    EXPECT_NE(adapter.fixture.output().find(
                  "\t\tERROR: Invalid NVDATA PROD_ID Signature in Firmware image from File \n\n"),
              std::string::npos);
}

TEST(CheckNVDATACompatibility, DowngradesNeedForce) {
    FirmwareSpec flash = baseFirmware();
    flash.nvdata[0].version = 0x0F010203;
    FirmwareSpec file = baseFirmware();
    file.nvdata[0].version = 0x0E050607;
    Bytes flashImage = wdtest::BuildFirmwareImage(flash);
    Bytes fileImage = wdtest::BuildFirmwareImage(file);
    const std::string downgrade = "0f.01.02.03 \n\t\t       to 0e.05.06.07.\n\n";
    {
        Adapter adapter(flash);
        EXPECT_FALSE(CheckNVDATACompatibility(fileImage.data(), static_cast<U32>(fileImage.size()),
                                              flashImage.data(), static_cast<U32>(flashImage.size())));
        EXPECT_EQ(adapter.fixture.output(),
                  "\t\tChecking for a compatible NVData image... \n\n"
                  "\t\tNVDATA Device ID and Chip Revision match verified.\n"
                  "\t\tERROR: Cannot downgrade NVDATA version " +
                      downgrade + "\t\tERROR: Failed to get valid NVDATA image from File! \n\n");
    }
    {
        Adapter adapter(flash);
        gForceMode = TRUE;
        EXPECT_TRUE(CheckNVDATACompatibility(fileImage.data(), static_cast<U32>(fileImage.size()),
                                             flashImage.data(), static_cast<U32>(flashImage.size())));
        EXPECT_NE(adapter.fixture.output().find("\t\tNVDATA will be downgraded from version " + downgrade),
                  std::string::npos);
    }
    {
        // Only major and minor count.
        FirmwareSpec newer = baseFirmware();
        newer.nvdata[0].version = 0x0F01FFFF;
        FirmwareSpec older = baseFirmware();
        older.nvdata[0].version = 0x0F010000;
        Bytes a = wdtest::BuildFirmwareImage(newer), b = wdtest::BuildFirmwareImage(older);
        Adapter adapter(newer);
        EXPECT_TRUE(CheckNVDATACompatibility(b.data(), static_cast<U32>(b.size()), a.data(),
                                             static_cast<U32>(a.size())));
        EXPECT_TRUE(CheckNVDATACompatibility(a.data(), static_cast<U32>(a.size()), b.data(),
                                             static_cast<U32>(b.size())));
    }
}

TEST(CheckNVDATACompatibility, AFlashImageWithoutGoodNvdataFails) {
    Bytes file = wdtest::BuildFirmwareImage(baseFirmware());
    struct Case {
        std::function<void(FirmwareSpec&)> change;
        std::string message;
    };
    const Case cases[] = {
        {[](FirmwareSpec& s) { s.nvdata.clear(); },
         "\t\tERROR: Failed to get valid NVDATA image from Flash! \n\n"},
        {[](FirmwareSpec& s) { s.nvdata[0].dirSignature = false; },
         "\t\tERROR: Invalid NVDATA Signature in Firmware image from Flash \n\n"},
        {[](FirmwareSpec& s) { s.nvdata[0].prodIdSignature = false; },
         "\t\tERROR: Invalid NVDATA PROD_ID Signature in Firmware image from Flash \n\n"},
    };
    for (const Case& c : cases) {
        Adapter adapter;
        FirmwareSpec s = baseFirmware();
        c.change(s);
        Bytes flash = wdtest::BuildFirmwareImage(s);
        EXPECT_FALSE(CheckNVDATACompatibility(file.data(), static_cast<U32>(file.size()), flash.data(),
                                              static_cast<U32>(flash.size())));
        EXPECT_EQ(adapter.fixture.output(),
                  "\t\tChecking for a compatible NVData image... \n\n" + c.message);
    }
}

TEST(CheckFirmwareProductMatch, PersonalitiesAndVendors) {
    struct Case {
        U16 fileVendor, fileProduct, flashProduct;
        bool ok;
        std::string message;
    };
    const Case cases[] = {
        {0x1000, 0x2221, 0x2221, true, ""},
        {0x1000, 0x2721, 0x2721, true, ""},
        {0x1000, 0x2221, 0x2721, false, "\t\tERROR: Cannot Flash IT Firmware over IR Firmware!\n\n"},
        {0x1000, 0x2721, 0x2221, false, "\t\tERROR: Cannot Flash IR Firmware over IT Firmware!\n\n"},
        {0x1000, 0x2221, 0x0000, true, ""},
        {0x1001, 0x2221, 0x2221, false, "\t\tERROR: Product ID and Vendor ID match FAILED.\n\n"},
    };
    for (const Case& c : cases) {
        WendropFixture fixture;
        FirmwareSpec fileSpec = baseFirmware(), flashSpec = baseFirmware();
        fileSpec.vendorId = c.fileVendor;
        fileSpec.productId = c.fileProduct;
        flashSpec.productId = c.flashProduct;
        Bytes file = wdtest::BuildFirmwareImage(fileSpec), flash = wdtest::BuildFirmwareImage(flashSpec);
        EXPECT_EQ(CheckFirmwareProductMatch(file.data(), static_cast<U32>(file.size()), flash.data(),
                                            static_cast<U32>(flash.size())) != 0,
                  c.ok);
        EXPECT_EQ(fixture.output(), c.message);
    }
}

TEST(ValidateFirmware, ITOverIRIsRefusedAfterTheOtherChecks) {
    FirmwareSpec flash = baseFirmware();
    flash.productId = 0x2721;
    Adapter adapter(flash);
    EXPECT_FALSE(adapter.validate(wdtest::BuildFirmwareImage(baseFirmware())));
    EXPECT_NE(adapter.fixture.output().find("\t\tValid BootLoader Image verified.\n\n"
                                            "\t\tERROR: Cannot Flash IT Firmware over IR Firmware!\n\n" +
                                            kFailedLine),
              std::string::npos);
}

TEST(ValidateFirmware, WithoutWorkingFirmwareOnlyTheFileIsChecked) {
    // A faulted adapter and a host boot read nothing back.
    FirmwareSpec flash = baseFirmware();
    flash.productId = 0x2721;  // would refuse IT firmware
    {
        Adapter adapter(flash);
        PalClearIocStates();  // the handle now reads as fault
        EXPECT_TRUE(adapter.validate(wdtest::BuildFirmwareImage(baseFirmware())));
        EXPECT_TRUE(adapter.fixture.adapter.journal.empty());
    }
    {
        Adapter adapter(flash);
        EXPECT_TRUE(adapter.validate(wdtest::BuildFirmwareImage(baseFirmware()), true));
        EXPECT_TRUE(adapter.fixture.adapter.journal.empty());
        EXPECT_EQ(adapter.fixture.output().find("Checking for a compatible"), std::string::npos);
    }
}

TEST(ValidateFirmware, AFailedReadBackFailsTheValidation) {
    Adapter adapter;
    adapter.fixture.adapter.uploadIocStatus = 0x0004;
    U16 status = 0;
    U32 logInfo = 0;
    Bytes image = wdtest::BuildFirmwareImage(baseFirmware());
    EXPECT_FALSE(ValidateFirmware(image.data(), static_cast<U32>(image.size()), kHandle, FALSE,
                                  &status, &logInfo));
    EXPECT_EQ(status, 0x0004);
    EXPECT_NE(adapter.fixture.output().find("\tERROR: Failed to Upload Image!\n" + kFailedLine),
              std::string::npos);
}

TEST(HandleFirmwareUpload, ReadsTheRegionIn64KiBPieces) {
    WendropFixture fixture;
    Bytes region(200000);
    for (size_t i = 0; i < region.size(); ++i) region[i] = static_cast<U8>(i * 31 + 7);
    fixture.adapter.regions[0x0A] = region;
    U8* data = nullptr;
    U32 length = 0;
    U16 status = 0;
    U32 logInfo = 0;
    ASSERT_TRUE(HandleFirmwareUpload(kHandle, 0x0A, &data, &length, 0, &status, &logInfo));
    EXPECT_EQ(length, 200000u);
    EXPECT_EQ(Bytes(data, data + length), region);
    MemFree(data);
    EXPECT_EQ(fixture.adapter.journal.size(), 5u);  // the size, then four pieces
}

// Equal, different, or not read back: the last is told apart from a
// region that differs.
TEST(CheckJustFlashed, ComparesTheImageWithTheRegion) {
    WendropFixture fixture;
    Bytes image = {1, 2, 3, 4, 5};
    U16 status = 0;
    U32 logInfo = 0;
    struct Row {
        Bytes region;
        bool same;
    } rows[] = {{{1, 2, 3, 4, 5, 9, 9}, true}, {{1, 2, 3, 4, 6}, false}, {{1, 2, 3}, false}};
    for (const Row& r : rows) {
        fixture.adapter.regions[0x05] = r.region;
        BOOLEAN readBack = FALSE;
        EXPECT_EQ(CheckJustFlashed(image.data(), 5, kHandle, &status, &logInfo, 0x05, &readBack),
                  r.same ? TRUE : FALSE);
        EXPECT_TRUE(readBack);
    }
    EXPECT_EQ(fixture.output(), "");
    fixture.adapter.regions.clear();
    BOOLEAN readBack = TRUE;
    EXPECT_FALSE(CheckJustFlashed(image.data(), 5, kHandle, &status, &logInfo, 0x05, &readBack));
    EXPECT_FALSE(readBack);
    EXPECT_EQ(fixture.output(), "\tERROR: Failed to Upload Image!\n\tERROR: Image Upload Failed.\n");
}

TEST(GetValidFirmwareExtendedImage, TheNvdataImageThatFitsTheAdapter) {
    Adapter adapter(baseFirmware(), kDevice, 4);
    FirmwareSpec s = baseFirmware();
    NvdataSpec any = s.nvdata[0], exact = s.nvdata[0], range = s.nvdata[0];
    any.pciVendorId = 0xFFFF;
    exact.revision = 3;
    range.revision = 2;
    range.maxRevision = 5;
    range.productText = "the fitting one";
    s.nvdata = {any, exact, range};
    FirmwareLayout layout = wdtest::BuildFirmwareLayout(s);
    const U8* ext = nullptr;
    U32 size = 0;
    ASSERT_TRUE(GetValidFirmwareExtendedImage(layout.image.data(), static_cast<U32>(layout.image.size()),
                                              &ext, &size));
    EXPECT_EQ(ext, layout.image.data() + layout.extOffsets[3]);
    EXPECT_EQ(gNVDATAImageNumber, 0u);
}

#if !WENDROP_GEN2
TEST(NoSsidCheck, SetsTheFlag) {
    WendropFixture fixture;
    U16 status = 3;
    U32 logInfo = 3;
    EXPECT_TRUE(NoSsidCheck(0, &status, &logInfo));
    EXPECT_TRUE(gNoSsidCheck);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(logInfo, 0u);
}
#endif

}  // namespace
