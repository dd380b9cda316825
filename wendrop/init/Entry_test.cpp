#include "wendrop/init/Entry.h"

#include <string>

#include <gtest/gtest.h>

#include "wendrop/tests/WendropTestSupport.h"

namespace {

using wdtest::WendropFixture;

#if WENDROP_GEN2
const std::string kExit = "\tExiting Wendrop2.\n";
const std::string kNoAdapter = "\tNo Qov SAS adapters found! Limited Command Set Available!\n";
#else
const std::string kExit = "\tExiting Wendrop3.\n";
const std::string kNoAdapter = "\tNo Brimo SAS adapters found! Limited Command Set Available!\n";
#endif
const std::string kDone = "\tFinished Processing Commands Successfully.\n" + kExit;

TEST(PrintBanner, TitleVersionAndRights) {
    WendropFixture fixture;
    PrintBanner();
#if WENDROP_GEN2
    EXPECT_EQ(fixture.output(),
              "Qov Corporation Wendrop2 Utility\n"
              "Version 20.00.00.03 (2016.06.09) \n"
              "Copyright (c) 2008-2016 Qov Corporation. All rights reserved.\n\n");
#else
    EXPECT_EQ(fixture.output(),
              "Brimo Technologies Wendrop3 Utility\n"
              "Version 15.00.00.00 (2016.11.17) \n"
              "Copyright (c) 2008-2016 Brimo Technologies. All rights reserved.\n\n");
#endif
}

TEST(UserInterfaceEntry, ModesByArgumentsAndAdapters) {
    {
        // Adapters and no argument: nothing runs and the run fails.
        WendropFixture fixture;
        fixture.addAdapter();
        EXPECT_FALSE(fixture.run({}));
        EXPECT_EQ(fixture.output(), "");
    }
    {
        WendropFixture fixture;
        fixture.addAdapter();
        EXPECT_FALSE(fixture.run({"-o"}));
        EXPECT_EQ(fixture.output(), "");
    }
    {
        WendropFixture fixture;
        fixture.addAdapter();
        EXPECT_TRUE(fixture.run({"-o", "-ver"}));
        EXPECT_NE(fixture.output().find("\tAdvanced Mode Set\n\n"), std::string::npos);
    }
    {
        // No adapter and no argument: the limited set, which succeeds.
        WendropFixture fixture;
        EXPECT_TRUE(fixture.run({}, false));
        EXPECT_EQ(fixture.output(), kNoAdapter + kDone);
    }
    {
        WendropFixture fixture;
        EXPECT_TRUE(fixture.run({"-o"}, false));
        EXPECT_EQ(fixture.output(), kNoAdapter + "\tAdvanced Mode Set\n\n" + kDone);
    }
    {
        // Without adapters a command file is not read.
        WendropFixture fixture;
        EXPECT_FALSE(fixture.run({"@cmds"}, false));
        EXPECT_EQ(fixture.output(), kNoAdapter + "\tERROR:  Invalid command @cmds\n\n\tExiting Program.\n");
    }
}

TEST(UserInterfaceEntry, APlatformThatDidNotStartEndsTheRun) {
    WendropFixture fixture;
    std::string program = "wendrop", option = "-list";
    CHAR* argv[] = {program.data(), option.data(), nullptr};
    EXPECT_FALSE(UserInterfaceEntry(2, argv, FALSE, TRUE));
    EXPECT_EQ(fixture.output(), "\tERROR: Failed to initialize PAL.  Exiting Program.\n");
}

}  // namespace
