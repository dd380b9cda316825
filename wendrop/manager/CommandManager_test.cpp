#include "wendrop/manager/CommandManager.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "wendrop/intrfc/OptionTable.h"
#include "wendrop/intrfc/Output.h"
#include "wendrop/manager/AdapterSelect.h"
#include "wendrop/tests/WendropTestSupport.h"

namespace {

using wdtest::ScratchDir;
using wdtest::WendropFixture;

#if WENDROP_GEN2
const std::string kExit = "\tExiting Wendrop2.\n";
#else
const std::string kExit = "\tExiting Wendrop3.\n";
#endif
const std::string kDone = "\tFinished Processing Commands Successfully.\n" + kExit;
const std::string kFailed = "\tUnable to Process Commands.\n" + kExit;
const std::string kStop = "\tDue to error remaining commands will not be executed.\n";
// The choice of the fixture's first adapter.
const std::string kAdapterZeroSelected = "\tAdapter Selected is a " + std::string(WENDROP_GEN2 ? "Qov" : "Brimo") +
                                         " SAS: " +
                                         (WENDROP_GEN2 ? "Unknown Chip(Device 0x97 Rev 1)" : "BRM3097 A1") + "\n\n";

// What the recording handlers saw: the opcode of each command run, the
// adapter handle it got and the status it found.
struct Call {
    U32 opcode;
    U32 handle;
    U16 statusSeen;
};
std::vector<Call> calls;
U32 failOpcode = 0;
U32 throwOpcode = 0;
U32 exceptionOpcode = 0;  // returns TRUE with an IOC status
U32 refusedOpcode = 0;    // answers the IOC status of a request it notes refused
bool refusedSucceeds = false;

BOOLEAN record(U32 handle, U16* status, U32* logInfo) {
    U32 opcode = currentCommand->opcode;
    calls.push_back({opcode, handle, *status});
    if (opcode == throwOpcode) throw std::runtime_error("handler failed");
    if (opcode == refusedOpcode) {
        PalNoteFailedRequest("read Manufacturing Page 0", 1, 0x22, 0x31120101);
        *status = 0x22;
        *logInfo = 0x31120101;
        return refusedSucceeds ? TRUE : FALSE;
    }
    if (opcode == exceptionOpcode) {
        *status = 0x22;
        *logInfo = 0x31120101;
        return TRUE;
    }
    return opcode == failOpcode ? FALSE : TRUE;
}

const OP_FUNCTION_MAP kRecordingTable[] = {
    {OP_CODE_CHOOSE_ADAP_NUM, ChooseAdapterByNum},
    {OP_CODE_CHOOSE_ADAP_PCI_INFO, ChooseAdapterByPci},
    {OP_CODE_SILENT_OUTPUT, record},
    {OP_CODE_DEBUG_OUTPUT, record},
    {OP_CODE_WENDROP_VER, record},
    {OP_CODE_DISPLAY_HELP, record},
    {OP_CODE_ADVANCED_OPS, record},
    {OP_CODE_FW_FLASH, record},
    {OP_CODE_RESET, record},
    {OP_CODE_BIOS_FLASH, record},
    {OP_CODE_ERASE_FLASH, record},
    {OP_CODE_UPLOAD_FW, record},
    {OP_CODE_SHOW_VPD, record},
    {OP_CODE_LIST_CONTROLLER, record},
    {OP_CODE_LIST_ALL_CNTRLS, record},
    {OP_CODE_FW_FLASH_ALL, record},
    {OP_CODE_BIOS_FLASH_ALL, record},
    {OP_CODE_INVALID, nullptr},
};

// The recording table in both modes, for one test.
class RecordingTables {
public:
    RecordingTables() : basic(opMapping), advanced(opAdvancedMapping) {
        opMapping = opAdvancedMapping = kRecordingTable;
        calls.clear();
        failOpcode = throwOpcode = exceptionOpcode = refusedOpcode = 0;
        refusedSucceeds = false;
    }
    ~RecordingTables() {
        opMapping = basic;
        opAdvancedMapping = advanced;
    }

private:
    const OP_FUNCTION_MAP* basic;
    const OP_FUNCTION_MAP* advanced;
};

std::vector<U32> opcodesRun() {
    std::vector<U32> opcodes;
    for (const Call& call : calls) opcodes.push_back(call.opcode);
    return opcodes;
}

TEST(ExecuteCommand, ClassesRunInTheirFixedOrderAfterAnImplicitChoiceOfAdapterZero) {
    WendropFixture fixture;
    RecordingTables tables;
    fixture.addAdapter();
    fixture.addAdapter(0x00C0);
    ScratchDir dir;
    std::string fw = dir.write("fw", std::string("fw"));
    std::string bios1 = dir.write("b1", std::string("b1"));
    std::string bios2 = dir.write("b2", std::string("b2"));
    ASSERT_TRUE(fixture.run({"-list", "-ufirmware", dir.path("up"), "-b", bios1, "-e", "3", "-f", fw,
                             "-s", "-ver", "-b", bios2, "-debug"}));
    const std::vector<U32> expected = {OP_CODE_SILENT_OUTPUT, OP_CODE_DEBUG_OUTPUT,
                                       OP_CODE_WENDROP_VER,   OP_CODE_FW_FLASH,
                                       OP_CODE_BIOS_FLASH,    OP_CODE_ERASE_FLASH,
                                       OP_CODE_BIOS_FLASH,    OP_CODE_UPLOAD_FW,
                                       OP_CODE_LIST_CONTROLLER};
    EXPECT_EQ(opcodesRun(), expected);
    // Options and "-ver" run before any adapter is chosen; adapter 0 then.
    EXPECT_EQ(calls[0].handle, 0u);
    EXPECT_EQ(calls[3].handle, 0x01000000u);
    EXPECT_EQ(fixture.output(), kAdapterZeroSelected + kDone);
}

TEST(ExecuteCommand, AnExplicitChoiceRunsBeforeTheAdapterCommands) {
    WendropFixture fixture;
    RecordingTables tables;
    fixture.addAdapter();
    fixture.addAdapter();
    ASSERT_TRUE(fixture.run({"-listall", "-c", "1", "-s"}));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].opcode, OP_CODE_LIST_ALL_CNTRLS);
    EXPECT_EQ(calls[1].handle, 0x01000001u);
}

TEST(ExecuteCommand, AnAllAdapterCommandDropsEveryAdapterCommand) {
    WendropFixture fixture;
    RecordingTables tables;
    fixture.addAdapter();
    fixture.addAdapter();
    ScratchDir dir;
    std::string fw = dir.write("fw", std::string("fw"));
    ASSERT_TRUE(fixture.run({"-f", fw, "-c", "1", "-fwall", fw, "-list", "-biosall", fw, "-s",
                             "-ufirmware", dir.path("up")}));
    const std::vector<U32> expected = {OP_CODE_SILENT_OUTPUT, OP_CODE_FW_FLASH_ALL,
                                       OP_CODE_BIOS_FLASH_ALL};
    EXPECT_EQ(opcodesRun(), expected);
    EXPECT_EQ(calls[1].handle, 0x01000000u);  // the first adapter is selected for it
    EXPECT_EQ(fixture.output(), "\tIgnoring All other commands except for output flags\n" + kDone);
    EXPECT_FALSE(dir.exists("up"));
}

TEST(ExecuteCommand, AFailingHandlerStopsTheRun) {
    WendropFixture fixture;
    RecordingTables tables;
    fixture.addAdapter();
    failOpcode = OP_CODE_SHOW_VPD;
    EXPECT_FALSE(fixture.run({"-list", "-showvpd", "-s"}));
    const std::vector<U32> expected = {OP_CODE_SILENT_OUTPUT, OP_CODE_SHOW_VPD};
    EXPECT_EQ(opcodesRun(), expected);
    std::string out = fixture.output();
    ASSERT_NE(out.find(kStop), std::string::npos);
    EXPECT_EQ(out.substr(out.find(kStop)), kStop + kFailed);
}

TEST(ExecuteCommand, AHandlerThatThrowsFailsTheRun) {
    WendropFixture fixture;
    RecordingTables tables;
    fixture.addAdapter();
    throwOpcode = OP_CODE_UPLOAD_FW;
    ScratchDir dir;
    EXPECT_FALSE(fixture.run({"-ufirmware", dir.path("up"), "-list"}));
    EXPECT_EQ(opcodesRun(), std::vector<U32>{OP_CODE_UPLOAD_FW});
    EXPECT_NE(fixture.output().find(kStop + kFailed), std::string::npos);
    // Its file was opened for it and is closed again, leaving nothing.
    EXPECT_FALSE(dir.exists("up"));
    EXPECT_EQ(getFileHandle(1)->FilePtr, nullptr);
}

TEST(ExecuteCommand, ACommandWithoutAHandlerFailsTheRunButTheOthersRun) {
    WendropFixture fixture;
    fixture.addAdapter();
    // The basic table has no erase: reported, the rest goes on, the run fails.
    EXPECT_FALSE(fixture.run({"-e", "3", "-ver"}));
    std::string out = fixture.output();
    EXPECT_NE(out.find("\tOperation not found: 04000014.\n"), std::string::npos);
    EXPECT_NE(out.find("Version is:"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - kFailed.size()), kFailed);
}

TEST(ExecuteCommand, AnOptionOfTheAdvancedSetBeforeDashOIsNotFound) {
    WendropFixture fixture;
    fixture.addAdapter();
    EXPECT_FALSE(fixture.run({"-devicename", "-o"}));
    EXPECT_EQ(fixture.output(),
              "\tOperation not found: 01000043.\n\tAdvanced Mode Set\n\n" + kFailed);
}

TEST(ExecuteCommand, AStatusAfterSuccessIsReportedAndFailsTheRun) {
    WendropFixture fixture;
    RecordingTables tables;
    fixture.addAdapter();
    exceptionOpcode = OP_CODE_UPLOAD_FW;
    ScratchDir dir;
    EXPECT_FALSE(fixture.run({"-ufirmware", dir.path("up"), "-list"}));
    ASSERT_EQ(calls.size(), 2u);
    // Every handler starts from a clear status.
    EXPECT_EQ(calls[1].opcode, OP_CODE_LIST_CONTROLLER);
    EXPECT_EQ(calls[1].statusSeen, 0);
    std::string out = fixture.output();
    EXPECT_NE(out.find("\tDue to Exception Command not Executed. IOCStatus=0x22, "
                       "IOCLogInfo=0x31120101\n"),
              std::string::npos);
    EXPECT_EQ(out.substr(out.size() - kFailed.size()), kFailed);
}

TEST(ExecuteCommand, AnIocStatusIsReportedWithTheRequestThatWasRefused) {
    const std::string refused = "\tERROR: Failed to read Manufacturing Page 0. IOCStatus=0x22, IOCLogInfo=0x31120101\n";
    struct Row {
        bool succeeds;      // the command fails, or succeeds with the status
        std::string after;  // the line the refused request precedes
    };
    const Row rows[] = {
        {false, "\tFirmware Returned Exception. IOCStatus=0x22, IOCLogInfo=0x31120101\n" + kStop},
        {true, "\tDue to Exception Command not Executed. IOCStatus=0x22, IOCLogInfo=0x31120101\n"},
    };
    for (const Row& row : rows) {
        WendropFixture fixture;
        RecordingTables tables;
        fixture.addAdapter();
        refusedOpcode = OP_CODE_LIST_CONTROLLER;
        refusedSucceeds = row.succeeds;
        EXPECT_FALSE(fixture.run({"-list"}));
        const std::string out = fixture.output();
        EXPECT_NE(out.find(refused + row.after), std::string::npos) << out;
        EXPECT_EQ(out.substr(out.size() - kFailed.size()), kFailed);
    }
}

TEST(ExecuteCommand, AFailureOnAFaultedAdapterReportsTheFaultCode) {
    WendropFixture fixture;
    RecordingTables tables;
    // Known to the list but not to the state table: it reads as fault.
    ASSERT_TRUE(CreateAdapter(0x01000042, 0, 0x1000, 0x97, 0x1000, 0x3090, 1, 0, 0, 3, 0));
    fixture.select(0);
    failOpcode = OP_CODE_LIST_CONTROLLER;
    EXPECT_FALSE(fixture.run({"-list"}));
    EXPECT_EQ(fixture.output(), "\tFirmware fault occurred. Fault code: 00\n" + kStop + kFailed);
}

TEST(ExecuteCommand, AnUnreadableAdapterZeroIsChosenByNoListingOfEveryAdapter) {
    // Adapter 0 listed but not read (no handle), adapter 1 readable: a
    // listing of every adapter runs without the implicit choice and with
    // no adapter selected; a command of one adapter still fails on it.
    const std::string unreadable = "\tERROR: Adapter number 0 could not be read (library status 52).\n";
    const struct Case {
        std::vector<std::string> words;
        bool result;
        std::vector<U32> run;
        std::string output;
    } cases[] = {
        {{"-listall"}, true, {OP_CODE_LIST_ALL_CNTRLS}, kDone},
        {{"-list"}, false, {}, unreadable + kStop + kFailed},
        {{"-listall", "-list"}, false, {OP_CODE_LIST_ALL_CNTRLS}, unreadable + kStop + kFailed},
        {{"-list", "-listall"}, false, {}, unreadable + kStop + kFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0] + (c.words.size() > 1 ? " " + c.words[1] : ""));
        WendropFixture fixture;
        RecordingTables tables;
        ASSERT_TRUE(CreateAdapter(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 52));
        fixture.adapterCount = 1;
        fixture.addAdapter();
        EXPECT_EQ(fixture.run(c.words), c.result);
        EXPECT_EQ(opcodesRun(), c.run);
        for (const Call& call : calls) EXPECT_EQ(call.handle, 0u);
        EXPECT_EQ(fixture.output(), c.output);
    }
}

TEST(ExecuteCommand, AFailureOnAnUnreadableAdapterReportsNoFault) {
    // The all-adapter commands start from adapter 0, here one that could
    // not be read: it has no state, so no fault is told of it.
    WendropFixture fixture;
    RecordingTables tables;
    ASSERT_TRUE(CreateAdapter(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 52));
    ScratchDir dir;
    std::string fw = dir.write("fw", std::string("fw"));
    failOpcode = OP_CODE_FW_FLASH_ALL;
    EXPECT_FALSE(fixture.run({"-fwall", fw}));
    EXPECT_EQ(opcodesRun(), std::vector<U32>{OP_CODE_FW_FLASH_ALL});
    EXPECT_EQ(fixture.output(), "\tIgnoring All other commands except for output flags\n" + kStop + kFailed);
}

TEST(ExecuteCommand, WithoutAnAdapterOnlyTheNoAdapterCommandsAreTaken) {
    {
        WendropFixture fixture;
        RecordingTables tables;
        EXPECT_TRUE(fixture.run({"-ver", "-o", "-h"}, false));
        const std::vector<U32> expected = {OP_CODE_WENDROP_VER, OP_CODE_ADVANCED_OPS,
                                           OP_CODE_DISPLAY_HELP};
        EXPECT_EQ(opcodesRun(), expected);
    }
    {
        WendropFixture fixture;
        RecordingTables tables;
        EXPECT_FALSE(fixture.run({"-ver", "-list"}, false));
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(fixture.output(),
                  "\tNo " + std::string(WENDROP_GEN2 ? "Qov" : "Brimo") +
                      " SAS adapters found! Limited Command Set Available!\n"
                      "\tERROR: Command Not allowed without an adapter!\n"
                      "\tERROR: Couldn't Create Command -list\n"
                      "\tExiting Program.\n");
    }
    {
        WendropFixture fixture;
        RecordingTables tables;
        EXPECT_FALSE(fixture.run({"-ver", "-ver"}, false));
        EXPECT_NE(fixture.output().find("Duplicate commands are not allowed."), std::string::npos);
    }
}

TEST(ExecuteCommand, AnImplicitChoiceWithoutAHandlerEndsTheRun) {
    WendropFixture fixture;
    RecordingTables tables;
    fixture.addAdapter();
    const OP_FUNCTION_MAP table[] = {{OP_CODE_LIST_CONTROLLER, record}, {OP_CODE_INVALID, nullptr}};
    opMapping = table;
    EXPECT_FALSE(fixture.run({"-list"}));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(fixture.output(), "\tOperation not found: 02000005.\n" + kFailed);
}

// A driver that takes no adapter back.
class RefusingBinding : public PalDriverBinding {
public:
    BOOLEAN Reconnect(U32 handle) override {
        reattached.push_back(handle);
        return FALSE;
    }
    BOOLEAN Disconnect(U32 handle) override {
        detached.push_back(handle);
        return TRUE;
    }
    std::vector<U32> reattached;
    std::vector<U32> detached;
};

TEST(ExecuteCommand, AnAdapterTheDriverDoesNotTakeBackFailsTheRun) {
    WendropFixture fixture;
    RecordingTables tables;
    RefusingBinding binding;
    PalSetDriverBinding(&binding);
    fixture.addAdapter();
    EXPECT_FALSE(fixture.run({"-c", "0", "-list"}));
    EXPECT_EQ(opcodesRun(), std::vector<U32>{OP_CODE_LIST_CONTROLLER});
    EXPECT_EQ(binding.detached, std::vector<U32>{0x01000000u});
    EXPECT_EQ(binding.reattached, std::vector<U32>{0x01000000u});
    EXPECT_EQ(fixture.output(), kAdapterZeroSelected + "\tERROR: Failed to Reattach Adapter to its Driver!\n" + kFailed);
}

TEST(CreateCommand, TwoBiosFlashesAreAllowedButOneFlashOrReset) {
    WendropFixture fixture;
    fixture.addAdapter();
    EXPECT_EQ(CreateCommand(OP_CODE_BIOS_FLASH), QOV_CRT_COMMAND_SUCCESS);
    EXPECT_EQ(CreateCommand(OP_CODE_BIOS_FLASH), QOV_CRT_COMMAND_SUCCESS);
    EXPECT_EQ(CreateCommand(OP_CODE_RESET), QOV_CRT_COMMAND_SUCCESS);
    EXPECT_EQ(CreateCommand(OP_CODE_FW_FLASH), QOV_CRT_COMMAND_DUPLICATE);
    EXPECT_EQ(CreateCommand(OP_CODE_CHOOSE_ADAP_PCI_INFO), QOV_CRT_COMMAND_SUCCESS);
    EXPECT_EQ(CreateCommand(OP_CODE_CHOOSE_ADAP_PCI_INFO), QOV_CRT_COMMAND_ONE_ADAP);
    EXPECT_EQ(CreateCommand(OP_CODE_FW_FLASH_ALL), QOV_CRT_COMMAND_SUCCESS);
    EXPECT_EQ(CreateCommand(OP_CODE_FW_FLASH_ALL), QOV_CRT_COMMAND_DUPLICATE);
    EXPECT_TRUE(IsFlashAllMode());
    EXPECT_FALSE(IsClassQueued(OP_QUATERNARY));
    EXPECT_EQ(fixture.output(), "\tIgnoring All other commands except for output flags\n");
}

TEST(TrackMem, AllocationsAreZeroFilledAndFreedTogether) {
    WendropFixture fixture;
    auto* first = static_cast<U8*>(TrackMem(64));
    auto* second = static_cast<U8*>(RequestBuffer(0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(first[i], 0);
    CleanMemory();  // the sanitizer's leak check sees both released
    EXPECT_EQ(currentCommand, nullptr);
    EXPECT_EQ(adapterList, nullptr);
}

}  // namespace
