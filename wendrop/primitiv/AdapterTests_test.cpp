#include "wendrop/primitiv/AdapterTests.h"

#include <gtest/gtest.h>

#include <string>

#include "wendrop/tests/WendropTestSupport.h"

namespace {

using wdtest::Bytes;
using wdtest::WendropFixture;

// SAS IO unit page 0 with one PHY per logical rate given.
Bytes ioUnit0(const std::vector<U8>& rates) {
    Bytes page = wdtest::MakePage(0x0F, 0, 16 + 20 * rates.size(), 0x10);
    page[12] = static_cast<U8>(rates.size());
    for (std::size_t i = 0; i < rates.size(); ++i) page[16 + 20 * i + 3] = static_cast<U8>(rates[i] << 4);
    return page;
}

struct TestRun {
    explicit TestRun(const std::vector<U8>& rates = {1, 2, 9, 3}) {
        fixture.addAdapter();
        wdtest::SetPage(fixture.adapter, ioUnit0(rates), 0x0F, 0, 0x10);
        wdtest::FirmwareSpec imageParams;
        imageParams.fwVersion = 0x0F000000;
        fixture.adapter.regions[0x01] = wdtest::BuildFirmwareImage(imageParams);
    }
    bool has(const std::string& text) const { return fixture.output().find(text) != std::string::npos; }
    WendropFixture fixture;
};

TEST(TestLinkState, CodeZeroPassesOnlyForRatesZeroAndOne) {
    TestRun rateOne;
    EXPECT_TRUE(rateOne.fixture.run({"-o", "-testls", "0", "0"}));
    EXPECT_TRUE(rateOne.has("\tTest Link State PASSED!\n\n"));
    TestRun rateTwo;
    EXPECT_FALSE(rateTwo.fixture.run({"-o", "-testls", "1", "0"}));
    EXPECT_TRUE(rateTwo.has("\tTest Link State FAILED!\n\n"));
}

TEST(TestLinkState, APhyOrCodeOutOfRangeFails) {
    TestRun phy;
    EXPECT_FALSE(phy.fixture.run({"-o", "-testls", "4", "0"}));
    EXPECT_TRUE(phy.has("\tERROR: PHY specified is not valid!\n\n\tTest Link State FAILED!\n\n"));
    TestRun code;
    EXPECT_FALSE(code.fixture.run({"-o", "-testls", "0", "4"}));
    EXPECT_TRUE(code.has("\tERROR: Link Rate code specified is not valid!\n\n"));
}

TEST(TestLinkStateAll, NamesEveryPhysRate) {
    TestRun run({1, 2, 9, 3, 11});
    ASSERT_TRUE(run.fixture.run({"-o", "-testlsall"}));
#if WENDROP_GEN2
    EXPECT_TRUE(run.has("\tPhy 0: Link Down\n\tPhy 1: Link Down\n\tPhy 2: 3.0 Gbps\n\tPhy 3: Unknown!\n"
                        "\tPhy 4: Unknown!\n\n\tTest Link State All PASSED!\n\n"));
#else
    EXPECT_TRUE(run.has("\tPhy 0: Link Down\n\tPhy 1: Link Down\n\tPhy 2: 3.0 Gbps\n\tPhy 3: Unknown!\n"
                        "\tPhy 4: 12.0 Gbps\n\n\tTest Link State All PASSED!\n\n"));
#endif
}

TEST(TestFirmware, TheVersionTextIsCheckedBeforeTheAdapterIsRead) {
    TestRun three;
    EXPECT_FALSE(three.fixture.run({"-o", "-testfw", "15.00.00"}));
    EXPECT_TRUE(three.has("\tERROR: Format of Firmware Version specified is not correct!\n\n"
                          "\tFirmware Version check FAILED!\n\n"));
    EXPECT_TRUE(three.fixture.adapter.journal.empty());
    for (const char* text : {"15.00.00.00", "15.0.0.0"}) {
        SCOPED_TRACE(text);
        TestRun run;
        EXPECT_TRUE(run.fixture.run({"-o", "-testfw", text}));
        EXPECT_TRUE(run.has("\tFirmware Version check SUCCESSFUL!\n\n"));
    }
}

TEST(TestProductId, ReportsTheIdFound) {
    TestRun pass;
    EXPECT_TRUE(pass.fixture.run({"-o", "-testprodid", "2221"}));
    EXPECT_TRUE(pass.has("\tTest Product ID PASSED!\n\n"));
    TestRun fail;
    EXPECT_FALSE(fail.fixture.run({"-o", "-testprodid", "2721"}));
    EXPECT_TRUE(fail.has("\tTest Product ID FAILED! (Prod Id = 0x2221)\n\n"));
}

// Called with no command line behind them (no arguments to be had), the
// tests do not take zeros for the PHY, the code or the wanted id: PHY 0 at
// code 0 and a product id of 0 would pass.
TEST(AdapterTests, ArgumentsThatCannotBeHadFailTheTest) {
    TestRun link;
    U16 status = 0;
    U32 logInfo = 0;
    EXPECT_FALSE(TestLinkState(0x01000000, &status, &logInfo));
    EXPECT_TRUE(link.has("\tERROR: PHY specified is not valid!\n\n\tTest Link State FAILED!\n\n"));
    EXPECT_FALSE(link.has("PASSED"));
    TestRun product;
    wdtest::FirmwareSpec noId;
    noId.productId = 0;
    product.fixture.adapter.regions[0x01] = wdtest::BuildFirmwareImage(noId);
    EXPECT_FALSE(TestProductId(0x01000000, &status, &logInfo));
    EXPECT_TRUE(product.has("\tTest Product ID FAILED! (Prod Id = 0x0)\n\n"));
    EXPECT_FALSE(product.has("PASSED"));
    // A firmware image that cannot be uploaded shows no id.
    TestRun unread;
    unread.fixture.adapter.uploadIocStatus = 4;
    EXPECT_FALSE(TestProductId(0x01000000, &status, &logInfo));
    EXPECT_TRUE(unread.has("\tTest Product ID FAILED! (Prod Id = Unread)\n\n"));
    EXPECT_FALSE(unread.has("Prod Id = 0x"));
}

}  // namespace
