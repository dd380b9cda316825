/*
 * Checks sample catalogue texts, their way through the console printer, its copy file and a
 * ReplacementFile, then the status object and the last error. The printer is one shared instance
 * that collects text for the copy file until a final print, so the printing fixture empties it and
 * turns both outputs on before and after each test. Tests that only look texts up or build objects
 * need no fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli/services/CtPrint.h"
#include "cli/services/DocumentTree.h"
#include "cli/services/FileIO.h"
#include "cli/services/KemError.h"
#include "cli/services/MessageCatalogue.h"
#include "cli/services/ReplacementFile.h"
#include "cli/services/ServicesTestSupport.h"

namespace {

using json::Object;
using Text = json::TrivialType_T<std::string>;

TEST(MessageCatalogueTest, SampleRows) {
    struct Case {
        std::uint32_t id;
        const char* text;
    };
    // Texts are compared as stored, before formatting, so "%d%%" still has both percent signs, and
    // padding and "\n\r" count as part of the text.
    const Case cases[] = {
        {0x00000, "Application Completed Successfully.\n"},
        {0x00001, "%s"},
        {0x0000A, "================\n"},
        {0x10001, "\n\rInvalid input at or near token %s                                           \n"},
        {0x3000A, "Failed sending command to Adapter %d\n"},
        {0x3110F, "Capabilities\n"},
        {0x31B2B, "Adapter %d: Failed to set scheduled CC start time.\n"},
        {0x32008, "Virtual Drive(Target ID %02d): Doesn't have Preserved Cache Data.\n"},
        {0x33008, "Enclosure ID could not be resolved. \nMultiple enclosures detected.\n"},
        {0x36005, "The controller is shutdown. Reboot is required for additional activities \non "
                  "controller %d.\n"},
        {0x36019, "Adapter #%d: Please Update Application.\nFirmware Forward Compatibility "
                  "Version:%d\nApplication Forward Compatibility Version:%d\n"},
        {0x3710C, "      Capacity Left: %d%%\n"},
        {0x3720E, "Advanced Event Capture : %s \n"},
        {0x80002, "\nExit Code: 0x%02x\n"},
        {0xFFFFFFFF, "Last Message String."},
    };
    for (const Case& c : cases) {
        CtMessage message(c.id);
        EXPECT_EQ(message.getText(), c.text) << std::hex << c.id;
    }
    // Pins the table's size, so a row lost or added by accident shows up; an intended change to
    // the table must change this number too.
    EXPECT_EQ(kCtMessageRowCount, 764U);
}

TEST(MessageCatalogueTest, MissingIdsHaveNoText) {
    // These are gaps in four different groups: 3, 0, 2 and 9 in the high 16 bits.
    for (std::uint32_t id : {0x3FFFFU, 0x00008U, 0x20000U, 0x90000U}) {
        CtMessage message(id);
        EXPECT_EQ(message.getText(), "") << std::hex << id;
        EXPECT_EQ(findMessageText(id), nullptr);
    }
}

class PrintMessageTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        (void)CtPrint::getInstance()->print("", true);  // only empties what an earlier test left
        CtPrint::getInstance()->setMode(CtPrint::kModeConsole | CtPrint::kModeCopyFile);
    }
    void TearDown() override {
        (void)CtPrint::getInstance()->print("", true);  // only empties what this test left
        // Hands the shared printer on with both outputs on, whatever mode the test left.
        CtPrint::getInstance()->setMode(CtPrint::kModeConsole | CtPrint::kModeCopyFile);
        TempDirTest::TearDown();
    }
};

TEST_F(PrintMessageTest, FormatsThroughTheConsolePrinter) {
    StdoutCapture out;
    // Row 0x00001 is just "%s", so the argument's own percent signs must come out unchanged; a
    // second formatting would look for an argument that is not there.
    printMessage(0x00001, "100% sure %s");
    printMessage(0x3000A, 3);
    printMessage(0x3FFFF, "ignored");
    printMessage(0x3710C, 40);
    EXPECT_EQ(out.finish(), "100% sure %sFailed sending command to Adapter 3\n      Capacity Left: 40%\n");
    // Not final: still collected for the copy file.
    EXPECT_EQ(readFile("VelmSAS.log"), "");
}

TEST_F(PrintMessageTest, ExitCodeIsTheFinalText) {
    StdoutCapture out;
    printMessage(0x00000);
    // This id is printed as final, which writes the collected text to the copy file, the earlier
    // message included.
    printMessage(kMsgExitCode, 1);
    EXPECT_EQ(out.finish(), "Application Completed Successfully.\n\nExit Code: 0x01\n");
    EXPECT_EQ(readFile("VelmSAS.log"), "Application Completed Successfully.\n\nExit Code: 0x01\n");
}

TEST_F(PrintMessageTest, FilePrintMessage) {
    {
        ReplacementFile file;
        ASSERT_TRUE(file.open("report.txt"));
        EXPECT_EQ(filePrintMessage(file, 0x3000A, 7), 0);
        EXPECT_EQ(filePrintMessage(file, 0x00001, "50%"), 0);
        // An id without text adds nothing and is no failure, so the report holds only the other
        // two texts.
        EXPECT_EQ(filePrintMessage(file, 0x3FFFF), 0);
        ASSERT_TRUE(file.commit());
    }
    EXPECT_EQ(readFile("report.txt"), "Failed sending command to Adapter 7\n50%");
    // A file that cannot be written says so.
    ReplacementFile unopened;
    // Without an open stream the write fails with EBADF, which comes back as -1.
    EXPECT_EQ(filePrintMessage(unopened, 0x3000A, 7), -1);
}

TEST(CtErrorTest, BuildStatus) {
    struct Case {
        std::int32_t code;
        std::string description;
        std::string status;
        std::string expectedDescription;
    };
    // The last two rows show the limits of the table: a given description overrides it, and a code
    // it does not list is still a failure but described as "None".
    const Case cases[] = {
        {0, "", "Success", "None"},
        {1, "", "Failure", "Unable to obtain the list of Drives."},
        {2, "", "Failure", "Unable to obtain the list of Virtual Drives."},
        {2, "abc", "Failure", "abc"},
        {-1, "", "Failure", "None"},
    };
    for (const Case& c : cases) {
        Object target;
        Object noInformation;
        EXPECT_EQ(CtError::getInstance()->buildStatus(c.code, c.description, noInformation, target), 0);
        // Stops the test on a wrong count, since the iterator steps below would otherwise run past
        // the end of a shorter object.
        ASSERT_EQ(target.size(), 3);
        auto it = target.begin();
        EXPECT_EQ(it->name, "Status Code");
        // The cast is unchecked, so it relies on buildStatus storing the code as a long and the
        // two texts as strings.
        EXPECT_EQ(static_cast<const json::TrivialType_T<long>&>(it->element).value(), c.code);
        ++it;
        EXPECT_EQ(it->name, "Status");
        EXPECT_EQ(static_cast<const Text&>(it->element).value(), c.status);
        ++it;
        EXPECT_EQ(it->name, "Description");
        EXPECT_EQ(static_cast<const Text&>(it->element).value(), c.expectedDescription);
    }

    Object target;
    // A member that already exists gets a new value but keeps its position, so Description stays
    // first and the other three follow, making four.
    target["Description"] = Text("old");
    Object information;
    information["VD"] = Text("0");
    CtError::getInstance()->buildStatus(0, "", information, target);
    ASSERT_EQ(target.size(), 4);
    EXPECT_EQ(target.begin()->name, "Description");  // kept its place
    EXPECT_EQ(static_cast<const Text&>(target["Object Information"]["VD"]).value(), "0");
}

TEST(KemErrorTest, LastErrorIsTakenOnce) {
    setLastError(0x0201001A);
    EXPECT_EQ(KemError::takeLastError(), 0x0201001A);
    // Taking the error also clears it, so a second take gives 0.
    EXPECT_EQ(KemError::takeLastError(), 0);
    KemError::setLastError(5);
    EXPECT_EQ(KemError::takeLastError(), 5);
}

}  // namespace
