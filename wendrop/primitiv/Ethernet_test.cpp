#include "wendrop/primitiv/Ethernet.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "wendrop/primitiv/PageLayout.h"
#include "wendrop/tests/WendropTestSupport.h"

namespace {

using wdimage::MPI2_CONFIG_PAGE_ETHERNET_0;
using wdimage::MPI2_CONFIG_PAGE_ETHERNET_1;
using wdtest::Bytes;
using wdtest::ScratchDir;
using wdtest::WendropFixture;

struct Parsed {
    alignas(8) MPI2_CONFIG_PAGE_ETHERNET_1 page;  // its words read in place
    bool ok;
    std::string output;
};

Parsed parse(const std::string& file) {
    WendropFixture fixture;
    Parsed parsed{};
    std::memset(&parsed.page, 0xEE, sizeof parsed.page);
    parsed.ok = ParseEthernetSettings(reinterpret_cast<const U8*>(file.data()),
                                      static_cast<U32>(file.size()), &parsed.page) != 0;
    parsed.output = fixture.output();
    return parsed;
}

TEST(ParseEthernetSettings, SetsTheFieldsTheFileNames) {
    Parsed parsed = parse(
        "; management port\n"
        "\n"
        "EP_HOST_NAME = storage-a\n"
        "EP_FLAGS = 0x00000003\n"
        "EP_MEDIASTATE_FLAGS = 83\n"
        "EP_MAC_ADDRESS = 00:11:22:33:44:55\n"
        "EP_STATIC_IP_ADDRESS = 192.168.1.2\n"
        "EP_STATIC_SUBNET_MASK = 255.255.255.0\n"
        "EP_IPV6 = 1\n"
        "EP_STATIC_GATEWAY_ADDRESS = fe80:0:0:0:21b:21ff:fe3c:4d5e\n");
    ASSERT_TRUE(parsed.ok) << parsed.output;
    const MPI2_CONFIG_PAGE_ETHERNET_1& page = parsed.page;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(page.HostName), 10), std::string("storage-a\0", 10));
    for (size_t i = 9; i < 32; ++i) EXPECT_EQ(page.HostName[i], 0);
    EXPECT_EQ(page.Flags, 3u);
    EXPECT_EQ(page.MediaState, 0x83);
    const U8 mac[6] = {0x55, 0x44, 0x33, 0x22, 0x11, 0x00};
    EXPECT_EQ(std::memcmp(page.MacAddress, mac, 6), 0);
    EXPECT_EQ(page.StaticIpAddress.Word[0], 0xC0A80102u);
    EXPECT_EQ(page.StaticSubnetMask.Word[0], 0xFFFFFF00u);
    EXPECT_EQ(page.StaticGatewayIpAddress.Word[3], 0xFE800000u);
    EXPECT_EQ(page.StaticGatewayIpAddress.Word[2], 0x00000000u);
    EXPECT_EQ(page.StaticGatewayIpAddress.Word[1], 0x021B21FFu);
    EXPECT_EQ(page.StaticGatewayIpAddress.Word[0], 0xFE3C4D5Eu);
    // Fields the file does not name keep what the page held.
    EXPECT_EQ(page.StaticDNS1IpAddress.Word[0], 0xEEEEEEEEu);
    EXPECT_EQ(parsed.output, "");
}

TEST(ParseEthernetSettings, TheLastHostNameWinsAndLongNamesKeepTheirFirst32Bytes) {
    Parsed parsed = parse("EP_HOST_NAME first EP_HOST_NAME " + std::string(40, 'h'));
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(parsed.page.HostName), 32), std::string(32, 'h'));
}

TEST(ParseEthernetSettings, AnIpv6LineAppliesOnlyToTheAddressesAfterIt) {
    Parsed parsed = parse("EP_STATIC_IP_ADDRESS = 10.0.0.1\nEP_IPV6 = 1\n"
                          "EP_STATIC_DNS1_ADDRESS = 1:2:3:4:5:6:7:8\nEP_IPV6 = 0\n"
                          "EP_STATIC_DNS2_ADDRESS = 10.0.0.9\n");
    ASSERT_TRUE(parsed.ok) << parsed.output;
    EXPECT_EQ(parsed.page.StaticIpAddress.Word[0], 0x0A000001u);
    EXPECT_EQ(parsed.page.StaticDNS1IpAddress.Word[3], 0x00010002u);
    EXPECT_EQ(parsed.page.StaticDNS1IpAddress.Word[0], 0x00070008u);
    EXPECT_EQ(parsed.page.StaticDNS2IpAddress.Word[0], 0x0A000009u);
}

TEST(ParseEthernetSettings, AnUnknownWordEndsTheSettingsAndAKeywordAtTheEndSetsNothing) {
    Parsed parsed = parse("EP_FLAGS 5 OTHER_WORD EP_FLAGS 7");
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.page.Flags, 5u);
    parsed = parse("EP_FLAGS 5 EP_STATIC_IP_ADDRESS");
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.page.StaticIpAddress.Word[0], 0xEEEEEEEEu);
}

struct Refusal {
    const char* file;
    std::string output;
};

TEST(ParseEthernetSettings, EachRefusal) {
    const Refusal cases[] = {
        {"EP_FLAGS", "\t\tERROR: Unable to get flags value.\n"},
        {"EP_MEDIASTATE_FLAGS", "\t\tERROR: Unable to get media state flag value.\n"},
        {"EP_FLAGS 1234567890", "\t\tERROR: Invalid value 1234567890 for EP_FLAGS.\n"},
        {"EP_FLAGS 0xZ", "\tERROR: String 0xZ is not a valid number\n"
                         "\t\tERROR: Invalid value 0xZ for EP_FLAGS.\n"},
        {"EP_MEDIASTATE_FLAGS 0x100", "\t\tERROR: Invalid value 0x100 for EP_MEDIASTATE_FLAGS.\n"},
        {"EP_MAC_ADDRESS 00:11:22:33:44", "\t\tERROR: Invalid value 00:11:22:33:44 for EP_MAC_ADDRESS.\n"},
        {"EP_MAC_ADDRESS 00:11:22:33:44:55:66",
         "\t\tERROR: Invalid value 00:11:22:33:44:55:66 for EP_MAC_ADDRESS.\n"},
        {"EP_MAC_ADDRESS 00:11:22:33:44:155",
         "\t\tERROR: Invalid value 00:11:22:33:44:155 for EP_MAC_ADDRESS.\n"},
        {"EP_MAC_ADDRESS 00:11::33:44:55", "\t\tERROR: Invalid value 00:11::33:44:55 for EP_MAC_ADDRESS.\n"},
        {"EP_STATIC_IP_ADDRESS 192.168.1", "\t\tERROR: Invalid value 192.168.1 for EP_STATIC_IP_ADDRESS.\n"},
        {"EP_STATIC_IP_ADDRESS 192.168.1.256",
         "\t\tERROR: Invalid value 192.168.1.256 for EP_STATIC_IP_ADDRESS.\n"},
        {"EP_STATIC_IP_ADDRESS 192.168.x.2", "\t\tERROR: Invalid value 192.168.x.2 for EP_STATIC_IP_ADDRESS.\n"},
        {"EP_IPV6 1 EP_STATIC_SUBNET_MASK 1:2:3:4:5:6:7",
         "\t\tERROR: Invalid value 1:2:3:4:5:6:7 for EP_STATIC_SUBNET_MASK.\n"},
        {"EP_IPV6 1 EP_STATIC_SUBNET_MASK 1:2:3:4:5:6:7:10000",
         "\t\tERROR: Invalid value 1:2:3:4:5:6:7:10000 for EP_STATIC_SUBNET_MASK.\n"},
        {"EP_IPV6 yes", "\t\tERROR: Invalid value yes for EP_IPV6.\n"},
        {"EP_IPV6 2", "\t\tERROR: Invalid value 2 for EP_IPV6.\n"},
    };
    for (const Refusal& c : cases) {
        Parsed parsed = parse(c.file);
        EXPECT_FALSE(parsed.ok) << c.file;
        EXPECT_EQ(parsed.output, c.output) << c.file;
    }
    Parsed tooLong = parse("EP_HOST_NAME " + std::string(50, 'h'));
    EXPECT_FALSE(tooLong.ok);
    EXPECT_EQ(tooLong.output, "\t\tERROR: Token too long or quote not closed in Ethernet file.\n");
}

Bytes ethernetPage(U8 number) {
    Bytes page(156, 0);
    page[0] = 0x01;
    page[2] = number;
    page[3] = 0x0F | 0x20;  // extended, with attribute bits set
    page[4] = 156 / 4;
    page[6] = 0x19;
    return page;
}

TEST(ProgramETHPage, WritesPageOneToNvramThenResets) {
    WendropFixture fixture;
    ScratchDir dir;
    fixture.addAdapter();
    fixture.adapter.page(0x0F, 1, 0x19).current = ethernetPage(1);
    std::string file = dir.write("eth.txt", std::string("EP_FLAGS 0x1\nEP_STATIC_IP_ADDRESS 10.1.2.3\n"));
    ASSERT_TRUE(fixture.run({"-o", "-eth", file}));
    const Bytes& written = fixture.adapter.page(0x0F, 1, 0x19).nvram;
    ASSERT_EQ(written.size(), 156u);
    EXPECT_EQ(written[3], 0x0F);  // the attribute bits are cleared
    EXPECT_EQ(written[12], 0x01);
    EXPECT_EQ(written[28], 0x03);
    EXPECT_EQ(written[31], 0x0A);
    EXPECT_EQ(fixture.adapter.journal.back(), "reset");
    EXPECT_NE(fixture.output().find("\tExecuting Operation: Program Ethernet Interface\n\n"
                                    "\tResetting Adapter...\n\n\tAdapter Successfully Reset\n\n"),
              std::string::npos);
}

TEST(ProgramETHPage, AResetThatFailsAfterTheWriteSaysThePageIsWritten) {
    WendropFixture fixture;
    ScratchDir dir;
    fixture.addAdapter();
    fixture.adapter.page(0x0F, 1, 0x19).current = ethernetPage(1);
    fixture.adapter.resetFails = true;
    std::string file = dir.write("eth.txt", std::string("EP_FLAGS 0x1\n"));
    EXPECT_FALSE(fixture.run({"-o", "-eth", file}));
    EXPECT_EQ(fixture.adapter.page(0x0F, 1, 0x19).nvram.size(), 156u);
    EXPECT_EQ(fixture.adapter.journal.back(), "reset");
    const std::string out = fixture.output();
    EXPECT_NE(out.find("\tERROR: Adapter Reset Failed\n\n"
                       "\tEthernet page 1 was written to NVRAM: its settings take effect when the adapter "
                       "is next reset.\n\n"),
              std::string::npos)
        << out;
    // Written, so not called unprogrammed.
    EXPECT_EQ(out.find("Unable to program the ethernet page"), std::string::npos);
}

TEST(ProgramETHPage, AFailedWriteIsNotFollowedByAReset) {
    WendropFixture fixture;
    ScratchDir dir;
    fixture.addAdapter();
    fixture.adapter.page(0x0F, 1, 0x19).current = ethernetPage(1);
    fixture.adapter.writeIocStatus = 0x0020;
    std::string file = dir.write("eth.txt", std::string("EP_FLAGS 0x1\n"));
    EXPECT_FALSE(fixture.run({"-o", "-eth", file}));
    for (const std::string& entry : fixture.adapter.journal) EXPECT_NE(entry, "reset");
    EXPECT_NE(fixture.output().find("\tERROR: Failed to write the ethernet page 1.\n"
                                    "\t\tERROR: Unable to program the ethernet page.\n"),
              std::string::npos);
}

TEST(ProgramETHPage, NothingIsWrittenForARefusedFileOrAnUnreadablePage) {
    {
        WendropFixture fixture;
        ScratchDir dir;
        fixture.addAdapter();
        fixture.adapter.page(0x0F, 1, 0x19).current = ethernetPage(1);
        std::string file = dir.write("eth.txt", std::string("EP_MAC_ADDRESS 1:2\n"));
        EXPECT_FALSE(fixture.run({"-o", "-eth", file}));
        EXPECT_TRUE(fixture.adapter.page(0x0F, 1, 0x19).nvram.empty());
        EXPECT_NE(fixture.output().find("\t\tERROR: Unable to program the ethernet page.\n"),
                  std::string::npos);
    }
    {
        WendropFixture fixture;
        ScratchDir dir;
        fixture.addAdapter();
        std::string file = dir.write("eth.txt", std::string("EP_FLAGS 1\n"));
        EXPECT_FALSE(fixture.run({"-o", "-eth", file}));
        EXPECT_NE(fixture.output().find("\t\tERROR: Unable to read page 1.\n"
                                        "\t\tERROR: Unable to program the ethernet page.\n"),
                  std::string::npos);
    }
}

TEST(ShowEth, PrintsTheInterfaceState) {
    alignas(8) MPI2_CONFIG_PAGE_ETHERNET_0 page{};
    std::memcpy(page.HostName, "storage-a", 9);
    page.NumInterfaces = 1;
    page.Status = 0x1;
    page.MediaState = 0x83;
    const U8 mac[6] = {0x55, 0x44, 0x33, 0x22, 0x11, 0x00};
    std::memcpy(page.MacAddress, mac, 6);
    page.IpAddress.Word[0] = 0xC0A80102;
    page.SubnetMask.Word[0] = 0xFFFFFF00;
    page.DhcpIpAddress.Word[0] = 0x0A000001;
    {
        WendropFixture fixture;
        PrintEthernetPage0(&page);
        EXPECT_EQ(fixture.output(),
                  "\tHostName                           : storage-a\n"
                  "\tNumber of Ethernet interfaces      : 0x1\n"
                  "\tEthernet Status                    : Enabled\n"
                  "\tMedia State                        : Full Duplex, Connected at 1 Gb/s\n"
                  "\tMAC Address                        : 00:11:22:33:44:55\n"
                  "\tIP Address                         : 192.168.1.2\n"
                  "\tSubnet Mask                        : 255.255.255.0\n"
                  "\tGateway IP Address                 : 0.0.0.0\n"
                  "\tDNS1 Address                       : 0.0.0.0\n"
                  "\tDNS2 Address                       : 0.0.0.0\n"
                  "\tDHCP Address                       : 10.0.0.1\n"
                  "\n");
    }
    {
        WendropFixture fixture;
        page.Status = 0x3;
        page.MediaState = 0x02;
        page.IpAddress.Word[3] = 0xFE800000;
        page.IpAddress.Word[0] = 0xFE3C4D5E;
        page.DhcpIpAddress.Word[3] = 0x00010002;
        PrintEthernetPage0(&page);
        std::string out = fixture.output();
        EXPECT_NE(out.find("\tMedia State                        : Half Duplex, Connected at 100 Mb/s\n"),
                  std::string::npos);
        EXPECT_NE(out.find("\tIP Address                         : fe80:0000:0000:0000:0000:0000:fe3c:4d5e\n"),
                  std::string::npos);
        EXPECT_NE(out.find("\tDHCP Address                       :    1:   2:   0:   0:   0:   0: a00:   1\n"),
                  std::string::npos);
    }
    {
        WendropFixture fixture;
        page.Status = 0;
        PrintEthernetPage0(&page);
        EXPECT_EQ(fixture.output(),
                  "\tHostName                           : storage-a\n"
                  "\tNumber of Ethernet interfaces      : 0x1\n"
                  "\tEthernet Status                    : Disabled\n"
                  "\n");
    }
}

TEST(ShowEth, ReadsPageZeroAndFailsWhenItCannotBeRead) {
    WendropFixture fixture;
    fixture.addAdapter();
    fixture.select(0);
    Bytes page0 = ethernetPage(0);
    std::memcpy(page0.data() + 124, "eth-host", 8);
    fixture.adapter.page(0x0F, 0, 0x19).current = page0;
    U16 status = 0;
    U32 logInfo = 0;
    EXPECT_TRUE(ShowEth(0x01000000, &status, &logInfo));
    EXPECT_NE(fixture.output().find("\tHostName                           : eth-host\n"), std::string::npos);
    fixture.clearOutput();
    fixture.adapter.pages.clear();
    // The refused read shows nothing and fails the command (a driver
    // failure leaves no IOC status to fail it by).
    EXPECT_FALSE(ShowEth(0x01000000, &status, &logInfo));
    EXPECT_EQ(fixture.output(), "");
}

}  // namespace
