#include "wendrop/manager/AdapterSelect.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "wendrop/intrfc/OptionTable.h"
#include "wendrop/manager/CommandManager.h"
#include "wendrop/tests/WendropTestSupport.h"

namespace {

using wdtest::ScratchDir;
using wdtest::WendropFixture;

#if WENDROP_GEN2
const std::string kMaker = "Qov";
const std::string kExit = "\tExiting Wendrop2.\n";
#else
const std::string kMaker = "Brimo";
const std::string kExit = "\tExiting Wendrop3.\n";
#endif
const std::string kDone = "\tFinished Processing Commands Successfully.\n" + kExit;
const std::string kFailed = "\tUnable to Process Commands.\n" + kExit;
const std::string kStop = "\tDue to error remaining commands will not be executed.\n";

std::string selected(const std::string& chip) {
    return "\tAdapter Selected is a " + kMaker + " SAS: " + chip + "\n\n";
}

// The chip name of an adapter whose revision tells it from the others.
std::string chipOfRevision(U8 revision) {
#if WENDROP_GEN2
    return "QV2072(Rev " + std::to_string(revision) + ")";
#else
    return "BRM3097(Rev " + std::to_string(revision) + ")";
#endif
}

constexpr U16 kDevice = WENDROP_GEN2 ? 0x0072 : 0x0097;

TEST(ChooseAdapterByNum, TheNumberIsHexadecimal) {
    WendropFixture fixture;
    for (int i = 0; i < 17; ++i) fixture.addAdapter(kDevice, static_cast<U8>(10 + i));
    ASSERT_TRUE(fixture.run({"-c", "10"}));
    EXPECT_EQ(fixture.output(), selected(chipOfRevision(26)) + kDone);
}

TEST(ChooseAdapterByNum, ANumberNamingNoAdapterFailsNamingTheNumber) {
    // The number as typed (hexadecimal); one past 32 bits names none.
    const std::pair<const char*, std::string> cases[] = {
        {"2", "\tERROR: No adapter number 2 found.\n"},
        {"10", "\tERROR: No adapter number 10 found.\n"},
        {"100000000", "\tERROR: No adapter has a number of more than 8 digits.\n"},
        {"100000001", "\tERROR: No adapter has a number of more than 8 digits.\n"}};
    for (const auto& [number, line] : cases) {
        WendropFixture fixture;
        fixture.addAdapter();
        fixture.addAdapter();
        EXPECT_FALSE(fixture.run({"-c", number})) << number;
        EXPECT_EQ(adapterSelected, nullptr) << number;
        EXPECT_EQ(fixture.output(), line + kStop + kFailed) << number;
    }
}

// Without a command line there is no number: adapter 0 is not taken for it.
TEST(ChooseAdapterByNum, ANumberThatCannotBeHadSelectsNothing) {
    WendropFixture fixture;
    fixture.addAdapter();
    U16 status = 0;
    U32 logInfo = 0;
    EXPECT_FALSE(ChooseAdapterByNum(0, &status, &logInfo));
    EXPECT_EQ(adapterSelected, nullptr);
    EXPECT_EQ(fixture.output(), "");
}

struct PciCase {
    const char* address;
    int adapter;        // -1: none selected
    const char* field;  // the field refused (null: the form, or no adapter)
    unsigned digits;    // that field's limit
    bool form;          // refused for the number of its fields
};

TEST(ChooseAdapterByPci, BusDeviceFunctionWithAnOptionalSegment) {
    const PciCase cases[] = {
        {"3:0:0", 0, nullptr, 0, false},
        {"03:00:0", 0, nullptr, 0, false},
        {"0:03:00:0", 0, nullptr, 0, false},  // four fields: the limit
        {"4:1:2", 1, nullptr, 0, false},
        {"04:01:0002", 1, nullptr, 0, false},  // a function of four digits: its limit
        {"0:4:1:2", 1, nullptr, 0, false},
        {"1:03:00:0", -1, nullptr, 0, false},
        {"4:1:12", -1, nullptr, 0, false},
        {"4:1:102", -1, nullptr, 0, false},
        {"3:0", -1, nullptr, 0, true},        // two fields: one short
        {"3:0:0:0:0", -1, nullptr, 0, true},  // five: one past
        {"3", -1, nullptr, 0, true},
        {"", -1, nullptr, 0, true},
        {"0000:03:00:0", -1, "0000", 2, false},
        {"4:1:00002", -1, "00002", 4, false},  // a function of five digits
        {"003:0:0", -1, "003", 2, false},
        {"3:0:g", -1, "g", 4, false},
        {"3::0", -1, "", 2, false},
        {"3:0:0 ", -1, "0 ", 4, false},
        {"3:0:-0", -1, "-0", 4, false},
        {"3:+0:0", -1, "+0", 2, false},
    };
    for (const PciCase& c : cases) {
        WendropFixture fixture;
        fixture.addAdapter(kDevice, 10, 0x1000, 0x3090, 3, 0, 0);
        fixture.addAdapter(kDevice, 11, 0x1000, 0x3090, 4, 1, 2);
        bool ok = fixture.run({"-cpci", c.address});
        EXPECT_EQ(ok, c.adapter >= 0) << c.address;
        std::string expected;
        if (c.adapter >= 0)
            expected = selected(chipOfRevision(static_cast<U8>(10 + c.adapter))) + kDone;
        else if (c.form)
            expected = std::string("\tERROR: PCI address ") + c.address +
                       " is not bus:dev:func or segment:bus:dev:func.\n" + kStop + kFailed;
        else if (c.field != nullptr)
            expected = std::string("\tERROR: PCI address ") + c.address + ": field \"" + c.field +
                       "\" is not 1 to " + std::to_string(c.digits) + " hexadecimal digits.\n" + kStop +
                       kFailed;
        else
            expected = std::string("\tERROR: No adapter at PCI address ") + c.address + " found.\n" +
                       kStop + kFailed;
        EXPECT_EQ(fixture.output(), expected) << c.address;
        if (c.adapter < 0) {
            EXPECT_EQ(adapterSelected, nullptr) << c.address;
        }
    }
}

struct SsidCase {
    const char* text;
    bool ok;
    std::string output;
};

TEST(CheckAdapterBySsid, FourDigitsColonFourDigits) {
    const std::string failedCheck = "\tFailed SSVID:SSDID check\n";
    const SsidCase cases[] = {
        {"1000:3090", true, "\tCurrent adapter verified for SSVID:SSDID (1000:3090)\n\n"},
        {"1000:3091", false,
         failedCheck + "\t\tSSVID to check: 1000 - SSVID found: 1000\n"
                       "\t\tSSDID to check: 3091 - SSDID found: 3090\n"},
        {"100:3090", false, "\tIllegal SSVID value found (0100)\n"},
#if WENDROP_GEN2
        {"1000:309", false, "\tIllegal SSDID value found (0309)\n"},
#else
        {"1000:309", false, "\tIllegal SSDID value found (309)\n"},
#endif
        {"1000:30G0", false, "\tIllegal Character \"G\" found in command line\n"},
        {"10x0:3090", false, "\tIllegal Character \"x\" found in command line\n"},
        {"3090", false,
         failedCheck + "\t\tSSVID to check: ffff - SSVID found: 1000\n"
                       "\t\tSSDID to check: 3090 - SSDID found: 3090\n"},
        {"12345", false, "\tIllegal SSDID value found (12345)\n"},
    };
    for (const SsidCase& c : cases) {
        WendropFixture fixture;
        fixture.addAdapter();
        fixture.select(0);
        EXPECT_EQ(fixture.run({"-o", "-testssid", c.text}), c.ok) << c.text;
        std::string expected = "\tAdvanced Mode Set\n\n" + c.output + (c.ok ? kDone : kStop + kFailed);
        EXPECT_EQ(fixture.output(), expected) << c.text;
    }
}

TEST(GetChipName, RevisionNamesThenTheBaseNameWithTheRevision) {
    WendropFixture fixture;
#if WENDROP_GEN2
    fixture.addAdapter(0x0072, 2);
    fixture.addAdapter(0x0072, 5);
    const char* named = "QV2072 B0";
    const char* higher = "QV2072(Rev 5)";
#else
    fixture.addAdapter(0x00C5, 3);
    fixture.addAdapter(0x00C5, 5);
    const char* named = "BRM35C5 C0";
    const char* higher = "BRM35C5(Rev 5)";
#endif
    fixture.addAdapter(0x0055, 2);
    fixture.select(0);
    EXPECT_STREQ(GetChipName(), named);
    fixture.select(1);
    EXPECT_STREQ(GetChipName(), higher);
    fixture.select(2);
    EXPECT_STREQ(GetChipName(), "Unknown Chip(Device 0x55 Rev 2)");
}

TEST(EnsureIOCOperational, AnAdapterWithoutFirmwareAsksForAnImage) {
    ScratchDir dir;
    std::string image = dir.write("fw.bin", std::string("firmware"));
    const std::string prompt =
        "\tController is not operational. A firmware download is required.\n"
        "Enter firmware file name or quit to exit: ";
    {
        // "quit": the choice fails.
        WendropFixture fixture("quit\n");
        ASSERT_TRUE(CreateAdapter(0x01000042, 0, 0x1000, 0x97, 0x1000, 0x3090, 1, 0, 0, 3, 0));
        EXPECT_FALSE(fixture.run({"-c", "0"}));
        EXPECT_EQ(fixture.output(), selected(WENDROP_GEN2 ? "Unknown Chip(Device 0x97 Rev 1)" : "BRM3097 A1") +
                                        prompt + "\tFirmware fault occurred. Fault code: 00\n" + kStop +
                                        kFailed);
    }
    {
        // Silent output: refused without a prompt.
        WendropFixture fixture("fw.bin\n");
        ASSERT_TRUE(CreateAdapter(0x01000042, 0, 0x1000, 0x97, 0x1000, 0x3090, 1, 0, 0, 3, 0));
        EXPECT_FALSE(fixture.run({"-s", "-c", "0"}));
        EXPECT_NE(fixture.output().find("\tERROR: Selected Adapter does not have valid firmware!\n"
                                        "\tPlease run utility again and flash firmware.\n"),
                  std::string::npos);
        EXPECT_EQ(fixture.output().find(prompt), std::string::npos);
    }
    {
        // A file name: a firmware flash of that file is queued in its place.
        WendropFixture fixture(image + "\n");
        ASSERT_TRUE(CreateAdapter(0x01000042, 0, 0x1000, 0x97, 0x1000, 0x3090, 1, 0, 0, 3, 0));
        EXPECT_FALSE(fixture.run({"-c", "0"}));
        EXPECT_NE(fixture.output().find(prompt + "\tExecuting Operation: Flash Firmware Image\n\n"),
                  std::string::npos);
    }
    {
        // A queued BIOS flash deals with the adapter: no prompt.
        WendropFixture fixture;
        ASSERT_TRUE(CreateAdapter(0x01000042, 0, 0x1000, 0x97, 0x1000, 0x3090, 1, 0, 0, 3, 0));
        EXPECT_FALSE(fixture.run({"-c", "0", "-b", image}));
        EXPECT_EQ(fixture.output().find(prompt), std::string::npos);
        EXPECT_NE(fixture.output().find("\t\tValidating BIOS Image...\n\n"), std::string::npos);
    }
}

TEST(EnsureIOCOperational, AReadyAdapterIsInitialised) {
    WendropFixture fixture;
    fixture.addAdapter();
    fixture.select(0);
    ASSERT_TRUE(SendDiagReset(0x01000000, TRUE));
    EXPECT_EQ(GetIOCState(0x01000000), MPI2_IOC_STATE_READY);
    EXPECT_TRUE(EnsureIOCOperational(FALSE));
    EXPECT_EQ(GetIOCState(0x01000000), MPI2_IOC_STATE_OPERATIONAL);
}

}  // namespace
