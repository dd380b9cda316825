#include "wendrop/primitiv/Vpd.h"

#include <numeric>
#include <string>

#include <gtest/gtest.h>

#include "wendrop/pal/linux/Pal.h"
#include "wendrop/primitiv/PageLayout.h"
#include "wendrop/tests/WendropTestSupport.h"

namespace {

using wdtest::Bytes;
using wdtest::ScratchDir;
using wdtest::WendropFixture;

const std::string kIdentifier =
    "; identifier string\n"
    "LR_ID_STRING_TAG = 0x82\n"
    "LR_ID_STRING_LENGTH = 0x0C\n"
    "LR_ID_STRING = \"Brimo Adaptr\"\n";

const std::string kGoodFile = kIdentifier +
                              "LR_VPD_TAG = 0x90\n"
                              "LR_VPD_LENGTH = 0x001C\n"
                              "VPD_KEYWORD = PN\n"
                              "VPD_LENGTH = 0x08\n"
                              "VPD_DATA = \"H3-25573\"\n"
                              "; the serial number\n"
                              "VPD_KEYWORD = SN\n"
                              "VPD_LENGTH = 0x0A\n"
                              "VPD_DATA = SV12345678\n"
                              "VPD_KEYWORD = RV\n"
                              "VPD_LENGTH = 0x01\n"
                              "VPD_DATA = CHECKSUM\n"
                              "SR_END_TAG\n";

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes expectedGoodImage() {
    Bytes image = {0x82, 0x0C, 0x00};
    for (char c : std::string("Brimo Adaptr")) image.push_back(static_cast<U8>(c));
    image.insert(image.end(), {0x90, 0x1C, 0x00, 'P', 'N', 0x08});
    for (char c : std::string("H3-25573")) image.push_back(static_cast<U8>(c));
    image.insert(image.end(), {'S', 'N', 0x0A});
    for (char c : std::string("SV12345678")) image.push_back(static_cast<U8>(c));
    image.insert(image.end(), {'R', 'V', 0x01});
    U8 sum = static_cast<U8>(std::accumulate(image.begin(), image.end(), 0u));
    image.push_back(static_cast<U8>(0x100 - sum));
    image.push_back(0x78);
    return image;
}

struct Parsed {
    bool ok;
    Bytes image;
    std::string output;
};

Parsed parse(const std::string& file) {
    WendropFixture fixture;
    Bytes data = text(file);
    U8* image = nullptr;
    U32 size = 0;
    Parsed parsed;
    parsed.ok = parseVpd(data.data(), static_cast<U32>(data.size()), &image, &size) != 0;
    if (parsed.ok) parsed.image.assign(image, image + size);
    MemFree(image);
    parsed.output = fixture.output();
    return parsed;
}

TEST(parseVpd, BuildsTheImageTheFileDescribes) {
    Parsed parsed = parse(kGoodFile);
    ASSERT_TRUE(parsed.ok) << parsed.output;
    EXPECT_EQ(parsed.image, expectedGoodImage());
    EXPECT_EQ(parsed.output, "\t\tFile Successfully Parsed\n");
    // The checksum byte makes everything up to it sum to 0.
    EXPECT_EQ(static_cast<U8>(std::accumulate(parsed.image.begin(), parsed.image.end() - 1, 0u)), 0);
}

TEST(parseVpd, ReservedFieldsAreZerosOfTheirLength) {
    Parsed parsed = parse(kIdentifier +
                          "VPD_KEYWORD = V1 VPD_LENGTH = 0x04 VPD_DATA = RESERVED\nSR_END_TAG\n");
    ASSERT_TRUE(parsed.ok) << parsed.output;
    Bytes tail(parsed.image.end() - 8, parsed.image.end());
    EXPECT_EQ(tail, (Bytes{'V', '1', 4, 0, 0, 0, 0, 0x78}));
}

TEST(parseVpd, AnUnknownWordEndsTheDescription) {
    Parsed parsed = parse(kIdentifier + "VPD_KEYWORD = PN VPD_LENGTH = 0x02 VPD_DATA = ab\n"
                                        "SOMETHING_ELSE\nSR_END_TAG\n");
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.image.back(), 'b');  // no end tag: the image is incomplete
}

struct Refusal {
    const char* name;
    std::string file;
    std::string output;
};

TEST(parseVpd, EachRefusal) {
    const std::string keywordError = "\t\tERROR parsing VPD keyword information! ";
    const Refusal cases[] = {
        {"identifier out of order",
         "LR_ID_STRING_LENGTH = 0x0C\nLR_ID_STRING_TAG = 0x82\nLR_ID_STRING = x\n",
         "\t\tERROR parsing VPD ID_STRING not found!\n"},
        {"tag without a value", "LR_ID_STRING_TAG",
         "\t\tFailed find value after ID_STR_TAG\n\t\tERROR parsing VPD ID_STRING not found!\n"},
        {"tag not a number", "LR_ID_STRING_TAG = 0xZZ\n",
         "\tERROR: String ZZ is not a valid number\n\t\tFailed to convert to a number ZZ\n"
         "\t\tERROR parsing VPD ID_STRING not found!\n"},
        {"tag past a byte", "LR_ID_STRING_TAG = 0x182\n",
         "\t\tFailed to convert to a number 182\n\t\tERROR parsing VPD ID_STRING not found!\n"},
        {"data of the wrong length",
         kIdentifier + "VPD_KEYWORD = PN VPD_LENGTH = 0x08 VPD_DATA = \"H3-255734\"\n",
         "\t\tERROR: VPD Value \"H3-255734\"\n\t\tExpected Length 8 Actual Length 9.\n" + keywordError +
             "H3-255734\n"},
        {"keyword of three characters", kIdentifier + "VPD_KEYWORD = PNX VPD_LENGTH = 0x01\n",
         "\t\tERROR: Invalid VPD_KEYWORD - Value pair.\n\n" + keywordError + "PNX\n"},
        {"field length past a byte",
         kIdentifier + "VPD_KEYWORD = V1 VPD_LENGTH = 0x100 VPD_DATA = RESERVED\n",
         "\t\tERROR: Invalid VPD_LENGTH - Value pair.\n\n" + keywordError + "0x100\n"},
        {"resource tag without its length", kIdentifier + "LR_VPD_TAG = 0x90 SR_END_TAG\n",
         "\t\tFailed to match String 1.\n\t\tERROR parsing VPD tag info not found! SR_END_TAG\n"},
        {"image past 256 bytes",
         kIdentifier + "VPD_KEYWORD = V1 VPD_LENGTH = 0xFF VPD_DATA = RESERVED\n",
         "\t\tERROR: VPD image larger than 256 bytes.\n"},
        {"token past 254 characters", kIdentifier + "VPD_KEYWORD = " + std::string(255, 'k') + "\n",
         "\t\tERROR: Token too long or quote not closed in VPD file.\n"},
        {"quote not closed", kIdentifier + "VPD_KEYWORD = PN VPD_LENGTH = 0x02 VPD_DATA = \"ab\n",
         "\t\tERROR: Token too long or quote not closed in VPD file.\n"},
        {"identifier string shorter than its length",
         "LR_ID_STRING_TAG = 0x82 LR_ID_STRING_LENGTH = 0x0D LR_ID_STRING = \"Brimo Adaptr\"\n",
         "\t\tERROR: VPD Value \"Brimo Adaptr\"\n\t\tExpected Length D Actual Length C.\n"},
        {"identifier string longer than its length",
         "LR_ID_STRING_TAG = 0x82 LR_ID_STRING_LENGTH = 0x0B LR_ID_STRING = \"Brimo Adaptr\"\n",
         "\t\tERROR: VPD Value \"Brimo Adaptr\"\n\t\tExpected Length B Actual Length C.\n"},
        {"resource longer than its fields, closed by the end tag",
         kIdentifier + "LR_VPD_TAG = 0x90 LR_VPD_LENGTH = 0x001D\n"
                       "VPD_KEYWORD = PN VPD_LENGTH = 0x08 VPD_DATA = H3-25573\n"
                       "VPD_KEYWORD = SN VPD_LENGTH = 0x0A VPD_DATA = SV12345678\n"
                       "VPD_KEYWORD = RV VPD_LENGTH = 0x01 VPD_DATA = CHECKSUM\nSR_END_TAG\n",
         "\t\tERROR: VPD Tag 90\n\t\tExpected Length 1D Actual Length 1C.\n"},
        {"resource shorter than its fields, closed by the next resource",
         kIdentifier + "LR_VPD_TAG = 0x90 LR_VPD_LENGTH = 0x0004\n"
                       "VPD_KEYWORD = PN VPD_LENGTH = 0x02 VPD_DATA = H3\n"
                       "LR_VPD_TAG = 0x91 LR_VPD_LENGTH = 0x0000\nSR_END_TAG\n",
         "\t\tERROR: VPD Tag 90\n\t\tExpected Length 4 Actual Length 5.\n"},
        {"resource ended by the data",
         kIdentifier + "LR_VPD_TAG = 0x91 LR_VPD_LENGTH = 0x0006\n"
                       "VPD_KEYWORD = V1 VPD_LENGTH = 0x02 VPD_DATA = RESERVED\n",
         "\t\tERROR: VPD Tag 91\n\t\tExpected Length 6 Actual Length 5.\n"},
        {"resource past the page",
         kIdentifier + "LR_VPD_TAG = 0x90 LR_VPD_LENGTH = 0xFFFF\n"
                       "VPD_KEYWORD = PN VPD_LENGTH = 0x02 VPD_DATA = H3\nSR_END_TAG\n",
         "\t\tERROR: VPD Tag 90\n\t\tExpected Length FFFF Actual Length 5.\n"},
        {"checksum of more than one byte",
         kIdentifier + "LR_VPD_TAG = 0x90 LR_VPD_LENGTH = 0x0008\n"
                       "VPD_KEYWORD = RV VPD_LENGTH = 0x05 VPD_DATA = CHECKSUM\nSR_END_TAG\n",
         "\t\tERROR: VPD Value \"CHECKSUM\"\n\t\tExpected Length 5 Actual Length 1.\n" + keywordError +
             "CHECKSUM\n"},
        {"identifier string past 256 bytes",
         "LR_ID_STRING_TAG = 0x82 LR_ID_STRING_LENGTH = 0xFE LR_ID_STRING = " + std::string(254, 'a') +
             "\n",
         "\t\tERROR: VPD image larger than 256 bytes.\n"},
    };
    for (const Refusal& c : cases) {
        Parsed parsed = parse(c.file);
        EXPECT_FALSE(parsed.ok) << c.name;
        EXPECT_EQ(parsed.output, c.output) << c.name;
    }
}

TEST(parseVpd, ResourcesWhoseLengthsAgreeAreKept) {
    // Two resources, the second empty, then the end tag.
    Parsed parsed = parse(kIdentifier + "LR_VPD_TAG = 0x90 LR_VPD_LENGTH = 0x0005\n"
                                        "VPD_KEYWORD = PN VPD_LENGTH = 0x02 VPD_DATA = H3\n"
                                        "LR_VPD_TAG = 0x91 LR_VPD_LENGTH = 0x0000\nSR_END_TAG\n");
    ASSERT_TRUE(parsed.ok) << parsed.output;
    Bytes tail(parsed.image.begin() + 15, parsed.image.end());
    EXPECT_EQ(tail, (Bytes{0x90, 5, 0, 'P', 'N', 2, 'H', '3', 0x91, 0, 0, 0x78}));
    // A resource the data ends in, holding what it declares.
    parsed = parse(kIdentifier + "LR_VPD_TAG = 0x91 LR_VPD_LENGTH = 0x0005\n"
                                 "VPD_KEYWORD = V1 VPD_LENGTH = 0x02 VPD_DATA = RESERVED\n");
    ASSERT_TRUE(parsed.ok) << parsed.output;
    EXPECT_EQ(parsed.image.size(), 15u + 8u);
}

TEST(parseVpd, ATokenOf254CharactersIsKept) {
    Parsed parsed = parse(std::string(254, 'k') + "\n" + kIdentifier + "SR_END_TAG\n");
    ASSERT_TRUE(parsed.ok) << parsed.output;
    EXPECT_EQ(parsed.image.size(), 16u);
    // An identifier string that fills the area exactly.
    parsed = parse("LR_ID_STRING_TAG = 0x82 LR_ID_STRING_LENGTH = 0xFD LR_ID_STRING = " +
                   std::string(253, 'n') + "\n");
    ASSERT_TRUE(parsed.ok) << parsed.output;
    EXPECT_EQ(parsed.image.size(), 256u);
}

wdimage::MPI2_CONFIG_PAGE_MAN_1 pageWith(const Bytes& vpd) {
    wdimage::MPI2_CONFIG_PAGE_MAN_1 page{};
    std::copy(vpd.begin(), vpd.end(), page.VPD);
    return page;
}

const std::string kRule = "\n===============================================================================";

TEST(PrintVpd, ShowsTheNameAndEveryField) {
    WendropFixture fixture;
    auto page = pageWith(expectedGoodImage());
    EXPECT_TRUE(PrintVpd(&page));
    U8 checksum = expectedGoodImage()[expectedGoodImage().size() - 2];
    char rv[64];
    std::snprintf(rv, sizeof rv, "\n RV             : 0x%02x ", checksum);
    EXPECT_EQ(fixture.output(), kRule + "\nVITAL PRODUCT DATA \n================== \n Product Name   : Brimo Adaptr"
                                        "\n PN             : H3-25573"
                                        "\n SN             : SV12345678" +
                                    std::string(rv) + kRule + "\n");
}

TEST(PrintVpd, NotProgrammedOrIncomplete) {
    {
        WendropFixture fixture;
        auto page = pageWith({0x00});
        EXPECT_TRUE(PrintVpd(&page));
        EXPECT_TRUE(PrintVpd(nullptr));
        EXPECT_EQ(fixture.output(),
                  "\n VPD information is not programmed on this controller \n"
                  "\n VPD information is not programmed on this controller \n");
    }
    {
        // A name that runs past the area: shown up to its end, incomplete.
        WendropFixture fixture;
        Bytes vpd(256, 'n');
        vpd[0] = 0x82;
        vpd[1] = 0xFF;
        vpd[2] = 0xFF;
        auto page = pageWith(vpd);
        EXPECT_FALSE(PrintVpd(&page));
        EXPECT_EQ(fixture.output(), kRule + "\nVITAL PRODUCT DATA \n================== \n Product Name   : " +
                                        std::string(253, 'n') + kRule + "\n\n VPD information incomplete \n");
    }
    {
        // A resource whose length runs past the area is not followed.
        WendropFixture fixture;
        Bytes vpd = {0x82, 0x01, 0x00, 'A', 0x90, 0xF0, 0xFF, 'S', 'N', 0xFF, 'x'};
        auto page = pageWith(vpd);
        EXPECT_FALSE(PrintVpd(&page));
        EXPECT_NE(fixture.output().find("\n SN             : x"), std::string::npos);
        EXPECT_NE(fixture.output().find("\n VPD information incomplete \n"), std::string::npos);
    }
}

// Manufacturing page 1 of the adapter: header, then 256 VPD bytes of 0xAB.
Bytes manPage1() {
    Bytes page(260, 0xAB);
    page[0] = 0x01;
    page[1] = 65;  // words
    page[2] = 1;
    page[3] = 0x09;
    return page;
}

TEST(ProgramVpd, WritesTheImageOverTheStartOfTheArea) {
    WendropFixture fixture;
    ScratchDir dir;
    fixture.addAdapter();
    fixture.adapter.page(9, 1).nvram = manPage1();
    std::string file = dir.write("vpd.txt", kGoodFile);
    ASSERT_TRUE(fixture.run({"-o", "-vpd", file, "-showvpd"}));
    const Bytes& written = fixture.adapter.page(9, 1).nvram;
    Bytes image = expectedGoodImage();
    ASSERT_EQ(written.size(), 260u);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), written.begin() + 4));
    EXPECT_EQ(written[4 + image.size()], 0xAB);  // the rest keeps its bytes
    std::string out = fixture.output();
    EXPECT_NE(out.find("\tExecuting Operation: Parse VPD\n\n\t\tFile Successfully Parsed\n"
                       "\t\tManufacturing Page 1 Read Successfully\n"
                       "\t\tManufacturing Page 1 Written Successfully\n"),
              std::string::npos);
    EXPECT_NE(out.find(" Product Name   : Brimo Adaptr"), std::string::npos);
}

TEST(ProgramVpd, NothingIsWrittenForARefusedFileOrAPageThatCannotBeRead) {
    const std::string failed = "\t\tERROR:  VPD programming failed!\n\n";
    {
        WendropFixture fixture;
        ScratchDir dir;
        fixture.addAdapter();
        fixture.adapter.page(9, 1).nvram = manPage1();
        std::string file = dir.write("vpd.txt", std::string("LR_ID_STRING\n"));
        EXPECT_FALSE(fixture.run({"-o", "-vpd", file}));
        EXPECT_NE(fixture.output().find("\t\tERROR parsing VPD ID_STRING not found!\n" + failed),
                  std::string::npos);
        EXPECT_TRUE(fixture.adapter.journal.empty());
    }
    {
        WendropFixture fixture;
        ScratchDir dir;
        fixture.addAdapter();
        std::string file = dir.write("vpd.txt", kGoodFile);
        EXPECT_FALSE(fixture.run({"-o", "-vpd", file}));
        EXPECT_NE(fixture.output().find("\t\tFile Successfully Parsed\n" + failed), std::string::npos);
    }
    {
        WendropFixture fixture;
        ScratchDir dir;
        fixture.addAdapter();
        fixture.adapter.page(9, 1).nvram = manPage1();
        fixture.adapter.writeIocStatus = 0x0020;
        std::string file = dir.write("vpd.txt", kGoodFile);
        EXPECT_FALSE(fixture.run({"-o", "-vpd", file}));
        EXPECT_NE(fixture.output().find("\t\tManufacturing Page 1 Read Successfully\n"
                                        "\t\tProgramming VPD is not supported on this platform!\n" +
                                        failed),
                  std::string::npos);
    }
    {
        // A header claiming more than the 260 bytes read: the write would
        // send bytes that were never read.
        WendropFixture fixture;
        ScratchDir dir;
        fixture.addAdapter();
        Bytes page = manPage1();
        page[1] = 66;
        fixture.adapter.page(9, 1).nvram = page;
        std::string file = dir.write("vpd.txt", kGoodFile);
        EXPECT_FALSE(fixture.run({"-o", "-vpd", file}));
        EXPECT_NE(fixture.output().find("\t\tFile Successfully Parsed\n" + failed), std::string::npos);
        for (const std::string& entry : fixture.adapter.journal)
            EXPECT_EQ(entry.rfind("write", 0), std::string::npos) << entry;
    }
}

}  // namespace
