// The entry point's gates and tables and the library-level commands,
// before and after InitLib, on the default system and on fixtures.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "hba/ir/IrAen.h"
#include "hba/ir/IrDebug.h"
#include "hwsim/Json.h"
#include "hba/ir/IrLibEntry.h"
#include "hba/ir/IrOsServices.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTestSupport.h"
#include "qdx/QdxCtrlInfo.h"

namespace irtest {
namespace {

constexpr uint32_t kIr = 0x04000000;      // instance 0: integrated RAID
constexpr uint32_t kItFw = 0x04000001;    // instance 1: type 6 with IT firmware
// Instance 2 (a type-7 adapter) answers only the IT library's signature.

using IrLib = IrLibTest;

// These records are sent before any init() call. The controller and physical-drive rows name kIr,
// which is valid later, and still get 0x801A; after InitLib an unknown id gets 0x800A. The check
// for an initialised library therefore comes before the controller lookup, and a change that swaps
// the two shows up here.
TEST_F(IrLib, BeforeInitLibOnlyInitAndVersionAreAnswered) {
  fresh([&] {
    struct Row {
      uint8_t type, cmd;
      size_t size;
      int status;
    } rows[] = {
        {AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_LIB_VERSION, 15, 0},
        {AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_CTRL_LIST, 260, 0x801A},
        {AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_LIB_PARAMETERS, 2569, 0x801A},
        {AB_SYSTEM_CMD_TYPE, AB_SYSTEM_SET_LIB_PARAMETERS, 2569, 0x801A},
        {AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_PARTITION_INFO, 14344, 0x801A},
        {AB_SYSTEM_CMD_TYPE, 11, 14344, 0x801A},
        {AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB, 0, 0x801A},
        {AB_CTRL_CMD_TYPE, 0, 2384, 0x801A},
        {AB_PD_CMD_TYPE, 0, 512, 0x801A},
    };
    for (const Row &r : rows) {
      Cmd c(r.type, r.cmd, kIr, r.size);
      EXPECT_EQ(c.send(), r.status) << int(r.type) << "/" << int(r.cmd);
    }
    // The version text comes back split over two fields, the tail "00-1" in first and the head
    // "14" in second. InitLib's debug line puts them together as 14.00-1.
    Cmd v(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_LIB_VERSION, 0, 15);
    ASSERT_EQ(v.send(), 0);
    EXPECT_STREQ(v.as<AB_LIB_VER_S>().first, "00-1");
    EXPECT_STREQ(v.as<AB_LIB_VER_S>().second, "14");
    // One byte less than the 15 accepted above, so the refusal is about the size: 0x800C, even
    // though this command needs no InitLib.
    Cmd small(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_LIB_VERSION, 0, 14);
    EXPECT_EQ(small.send(), 0x800C);
    EXPECT_TRUE(seen().log.empty());
  });
}

TEST_F(IrLib, InitLibListsTheAdaptersOnceAndRefillsTheListLater) {
  // The file is written before fresh(), so the library starts with debug level 1; the log lines
  // checked below depend on that level.
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=1\n");
  fresh([&] {
    journalOn();
    AB_CTRL_LIST_S list = init();
    // Two and not three, since the third adapter does not answer the IR library's signature. The
    // unused slot ctrlId[2] must read 0.
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.ctrlId[0], kIr);
    EXPECT_EQ(list.ctrlId[1], kItFw);
    EXPECT_EQ(list.ctrlId[2], 0u);
    EXPECT_EQ(logCount("Library version : 14.00-1\n"), 1u);
    EXPECT_EQ(logCount("Controller 1\n"), 1u);
    // The journal was switched on before init(), so this number is what discovery itself cost. The
    // second init() is held against it: any extra request would mean that the adapters were asked
    // again.
    size_t requests = journal().size();
    clearLog();

    AB_CTRL_LIST_S again = init();
    // The whole record is compared, so the unused id slots must match as well as the count and the
    // two ids.
    EXPECT_EQ(std::memcmp(&again, &list, sizeof list), 0);
    EXPECT_EQ(journal().size(), requests) << "a second InitLib rediscovers nothing";
    EXPECT_EQ(logCount("Library version"), 0u);

    Cmd get(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_CTRL_LIST, 0, 260);
    ASSERT_EQ(get.send(), 0);
    EXPECT_EQ(std::memcmp(get.data.data(), &list, sizeof list), 0);
    EXPECT_TRUE(logged("ProcessLibCommandIR3 Exit: cmdType = 0x0, cmd = 0x3, retVal = 0x0"));
    // 260 bytes were accepted just above, and 259 are one too few.
    Cmd small(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_CTRL_LIST, 0, 259);
    EXPECT_EQ(small.send(), 0x800C);
    // The command is built without a buffer and its record is then told 260 bytes. The size check
    // passes, so the missing buffer is what gets refused, with 0x800B in place of 0x800C.
    Cmd null(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_CTRL_LIST, 0, 0);
    null.rec.dataSize = 260;
    EXPECT_EQ(null.send(), 0x800B);
    // InitLib without a buffer is refused for the pointer too, although the library is already
    // initialised and would have nothing to discover.
    Cmd initNull(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_INIT_LIB, 0, 0);
    EXPECT_EQ(initNull.send(), 0x800B);
  });
}

// An adapter the driver could not tell of at discovery keeps its place; a
// command naming it answers the read's status before anything else is
// asked of it (its address and firmware were never read, so even what the
// library keeps of an adapter is not answered with the zeros it holds), an
// adapter command as a volume command, and nothing reaches the driver.
TEST_F(IrLib, ACommandNamingAnUnreadAdapterAnswersTheReadsStatus) {
  fresh([&] {
    // The fault hits one adapter-information request (callback 16) of adapter 1 and is used up
    // during init(). The 0x8017 answered below is thus the status kept from discovery, not a new
    // failure of the driver.
    hook({{"adapter", 1}, {"callback", 16}, {"errno", "EIO"}, {"count", 1}});
    AB_CTRL_LIST_S list = init();
    ASSERT_EQ(list.count, 2);
    ASSERT_EQ(list.ctrlId[1], kItFw);
    // Switched on after init(), so that discovery's own requests do not count and the journal can
    // be expected to stay empty over the four refused commands.
    journalOn();
    struct Row {
      uint8_t type, cmd;
      uint32_t size;
    } rows[] = {{AB_CTRL_CMD_TYPE, AB_CTRL_GET_PCI_INFO, sizeof(AB_PCI_INFO_S)},
                {AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, 2384},
                {AB_LD_CMD_TYPE, AB_LD_GET_INFO, 4096},
                {AB_CONFIG_CMD_TYPE, AB_CONFIG_READ, 8192}};
    for (const Row &r : rows) {
      Cmd c(r.type, r.cmd, kItFw, r.size);
      EXPECT_EQ(c.send(), 0x8017) << int(r.type) << "/" << int(r.cmd);
    }
    EXPECT_TRUE(journal().empty());
    // The neighbour is still served: the kept status belongs to one adapter, not to the library.
    Cmd pci(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PCI_INFO, kIr, sizeof(AB_PCI_INFO_S));
    ASSERT_EQ(pci.send(), 0);
    EXPECT_EQ(pci.as<AB_PCI_INFO_S>().bus, 6u);
  });
}

// Each row gives one record, its status, a line it must log and whether the exit line follows. An
// unknown number within a known type mostly logs "default hit" and returns without the exit line,
// as physical-drive command 3 on kIr does. An unknown type such as 9 acquires the mutex, gets the
// same 0x800E and does log the exit line. The physical-drive default on IT firmware also logs it,
// so the two defaults of that type differ.
TEST_F(IrLib, DispatcherGatesDefaultsAndExitLines) {
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=1\n");
  fresh([&] {
    init();
    struct Row {
      uint8_t type, cmd;
      uint32_t ctrl;
      int status;
      const char *line;  // a line the record must log, or null
      bool exitLine;     // whether the exit line follows
    } rows[] = {
        {AB_PD_CMD_TYPE, 3, kIr, 0x800E, "ProcessLibCommandIR3->AB_PD_CMD_TYPE: default hit!! cmd 0x3\n", false},
        {AB_CTRL_CMD_TYPE, 32, kIr, 0x8119, nullptr, true},
        {AB_CTRL_CMD_TYPE, 43, kItFw, 0x8119, nullptr, true},
        {AB_CTRL_CMD_TYPE, 45, kIr, 0x800E, "ProcessLibCommandIR3->AB_CTRL_CMD_TYPE: default hit!! cmd 0x2D\n", false},
        {AB_BBU_CMD_TYPE, 0, kIr, 0x800E, "ProcessLibCommandIR3: Ctrl Mutex Acquired\n", true},
        {9, 0, kIr, 0x800E, "ProcessLibCommandIR3: Ctrl Mutex Acquired\n", true},
        {AB_SYSTEM_CMD_TYPE, 10, 0, 0x800E, "ProcessLibCommandIR3->AB_SYSTEM_CMD_TYPE: default hit!! cmd 0xA\n", false},
        {AB_SYSTEM_CMD_TYPE, 12, 0, 0x800E, "ProcessLibCommandIR3->AB_SYSTEM_CMD_TYPE: default hit!! cmd 0xC\n", false},
        {AB_ENCL_CMD_TYPE, 3, kIr, 0x800E, "ProcessLibCommandIR3->AB_ENCL_CMD_TYPE: default hit!! cmdType 0x8, cmd 0x3\n",
         false},
        {AB_LD_CMD_TYPE, 0, kItFw, 0x800D, nullptr, false},
        {AB_CONFIG_CMD_TYPE, 0, kItFw, 0x800D, nullptr, false},
        {AB_PD_CMD_TYPE, 2, kItFw, 0x800E, "ProcessLibCommandIR3->AB_PD_CMD_TYPE: default hit (IT path)!! cmd 0x2\n",
         true},
        {AB_CTRL_CMD_TYPE, 0, 0x04000002, 0x800A, nullptr, false},
        {AB_CTRL_CMD_TYPE, 0, 255, 0x800A, nullptr, false},
    };
    for (const Row &r : rows) {
      // Cleared for each row, so that a line found, or found missing, belongs to this record and
      // not to an earlier one.
      clearLog();
      Cmd c(r.type, r.cmd, r.ctrl, 64);
      EXPECT_EQ(c.send(), r.status) << int(r.type) << "/" << int(r.cmd);
      if (r.line) {
        EXPECT_TRUE(logged(r.line)) << r.line;
      }
      char exit[128];
      // Type, number and status are printed in upper-case hex: command 43 on kItFw must log cmd =
      // 0x2B and retVal = 0x8119.
      std::snprintf(exit, sizeof exit, "ProcessLibCommandIR3 Exit: cmdType = 0x%X, cmd = 0x%X, retVal = 0x%X", r.type,
                    r.cmd, r.status);
      // Compared in both directions: a missing exit line fails the row, and so does one that
      // should not be there.
      EXPECT_EQ(logged(exit), r.exitLine) << exit;
      if (r.status == 0x800D || r.status == 0x800A) {
        EXPECT_EQ(logCount("Trying to get ctrl Mutex"), 0u) << "no lock before the IT and id gates";
      }
    }
    clearLog();
    Cmd locate(AB_ENCL_CMD_TYPE, 3, kIr, 64);
    // The status is not looked at, because the table above already checked 0x800E for this same
    // record; here only the extra log line matters.
    locate.send();
    EXPECT_TRUE(logged("Locate Encl: Command not supported\n"));
    // The mutex is free again after every path: another thread can take it.
    ir::CABCtrl *ctrl = ir::gABSystemIR.GetCtrl(kIr);
    ASSERT_NE(ctrl, nullptr);
    // The trylock has to come from a second thread. If the mutex were recursive and still held by
    // this thread, a trylock made here would succeed and hide the forgotten unlock. The second
    // thread gets an error in that case, and after a success it must release the lock itself.
    std::thread other([&] {
      EXPECT_EQ(pthread_mutex_trylock(&ctrl->mutex), 0);
      pthread_mutex_unlock(&ctrl->mutex);
    });
    other.join();
  });
}

// After ExitLib a controller command gets 0x800A and the list command succeeds with an empty list.
// Neither gets the 0x801A given before InitLib: the library still counts as initialised, and it is
// the controller table that has been emptied.
TEST_F(IrLib, ExitLibCleansUpOnceAndLaterRecordsFindNoController) {
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=1\n");
  fresh([&] {
    init();
    clearLog();
    Cmd exit(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB);
    EXPECT_EQ(exit.send(), 0);
    // ExitLib returns without the exit line that other successful commands log at this debug
    // level.
    EXPECT_EQ(logCount("ProcessLibCommandIR3 Exit"), 0u);
    EXPECT_EQ(ir::gExitLib, 1u);
    // The same record again: a second ExitLib answers 0 as well, so a caller may repeat it.
    EXPECT_EQ(exit.send(), 0);
    Cmd after(AB_CTRL_CMD_TYPE, AB_CTRL_GET_DRIVER_VERSION, kIr, 112);
    EXPECT_EQ(after.send(), 0x800A);
    Cmd list(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_CTRL_LIST, 0, 260);
    EXPECT_EQ(list.send(), 0);
    EXPECT_EQ(list.as<AB_CTRL_LIST_S>().ctrlId[0], 0u);
    EXPECT_EQ(list.as<AB_CTRL_LIST_S>().count, 0) << "the count agrees with the ids";
    EXPECT_EQ(ir::gABSystemIR.m_count, 0u);
  });
}

// The start-up's debug log: each controller's image components, read from
// its controller information, under its position after the version lines;
// the IOC state of the facts; the library's own registration, which starts
// the event poll.
TEST_F(IrLib, StartUpLogsEachControllersImagesAndItsOwnRegistration) {
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=1\n");
  fresh([&] {
    init();
    // A reference, not a copy, so lines logged by the commands below are appended to it. Positions
    // found earlier stay valid because the log is not cleared in this test.
    const std::vector<std::string> &log = seen().log;
    // Gives the position of the first equal line at or after `from`, or log.size() if there is
    // none. That is why a result is first tested against log.size() before it is used as a
    // position.
    auto at = [&](const std::string &line, size_t from = 0) {
      return static_cast<size_t>(std::find(log.begin() + static_cast<long>(from), log.end(), line) - log.begin());
    };
    // rfind with position 0 can match only at the start of the line, so this finds the first line
    // that begins with the text, whatever driver name follows it.
    const size_t driver = static_cast<size_t>(
        std::find_if(log.begin(), log.end(), [](const std::string &l) { return l.rfind("Driver Name : ", 0) == 0; }) -
        log.begin());
    ASSERT_LT(driver, log.size());
    const uint32_t ids[] = {kIr, kItFw};
    for (size_t pos = 0; pos < 2; ++pos) {
      Cmd info(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, ids[pos], sizeof(QdxCtrlInfo));
      ASSERT_EQ(info.send(), 0);
      const QdxCtrlInfo &ci = info.as<QdxCtrlInfo>();
      // With a count of 0 the loop below would check nothing and the test would pass without
      // having seen an image line.
      ASSERT_GT(ci.imageComponentCount, 0u) << pos;
      const size_t head = at("Controller " + std::to_string(pos) + "\n");
      ASSERT_LT(head, log.size()) << pos;
      EXPECT_GT(head, driver) << pos;
      // The count comes from the controller's answer, so k also stops at eight, whatever number is
      // reported.
      for (uint32_t k = 0; k < ci.imageComponentCount && k < 8; ++k) {
        const QdxImageComponent &c = ci.imageComponents[k];
        // The name and version fields may be filled to the last byte without a terminating zero;
        // strnlen keeps the text within the field.
        const std::string line = "ImageComponent[" + std::to_string(k) + "] => Name : " +
                                 std::string(c.name, strnlen(c.name, sizeof c.name)) + "   Version : " +
                                 std::string(c.version, strnlen(c.version, sizeof c.version)) + "\n";
        // The component lines must follow their heading directly and in order. If "Controller 0"
        // stands at position 20, ImageComponent[0] must be at 21 and ImageComponent[2] at 23; a
        // line logged in between fails the test.
        EXPECT_EQ(at(line, head), head + 1 + k) << line;
      }
    }
    EXPECT_EQ(logCount("DiscoverCtrl: pCtrl->iocState 0x0\n"), 2u);
    EXPECT_TRUE(logged("RegisterMonitorSignal: Register Hardware Dev"));
    EXPECT_EQ(logCount("InitLib: Failed to internally register"), 0u);
    EXPECT_NE(ir::gpEventPollThread, nullptr);
  });
}

// The host's console-OS query fails: the library's own registration does
// not start the event poll, InitLib says so in the debug log and still
// serves the adapters.
TEST_F(IrLib, AFailedHostQueryLeavesTheLibraryWithoutItsOwnRegistration) {
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=1\n");
  fresh([&] {
    // Set before init(), because the library registers itself for events within InitLib and makes
    // the host query there.
    seen().failInCos = true;
    int status = -1;
    AB_CTRL_LIST_S list = init(&status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(list.count, 2);
    // The entry line is logged and the "Register Hardware Dev" line is not, which places the
    // failure between these two points of the registration.
    EXPECT_TRUE(logged("RegisterMonitorSignal: Entry\n"));
    EXPECT_EQ(logCount("RegisterMonitorSignal: Register Hardware Dev"), 0u);
    EXPECT_TRUE(logged("InitLib: Failed to internally register for AEN!! rval 0x8003. Internal cache may not be "
                       "updated!!"));
    EXPECT_EQ(ir::gpEventPollThread, nullptr);
    Cmd info(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kIr, sizeof(QdxCtrlInfo));
    EXPECT_EQ(info.send(), 0);
  });
}

// A facts reply the IOC refused carries no facts: the adapter keeps its
// place as unreadable, and every command naming it answers the refusal;
// the one beside it is served as before.
TEST_F(IrLib, FactsRefusedByTheIocLeaveTheAdapterUnreadable) {
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=1\n");
  fresh([&] {
    // Function 0x03 is the IOC facts request. The refusal is sent once, to adapter 1; IOC status
    // 0x0004 comes back from the library as 0x4004 in the checks below.
    hook({{"adapter", 1}, {"function", "0x03"}, {"iocStatus", "0x0004"}, {"count", 1}});
    // Starts at -1, so that the 0 expected afterwards must have been stored by init().
    int status = -1;
    AB_CTRL_LIST_S list = init(&status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.ctrlId[1], kItFw);
    // GetCtrl finds the refused adapter too: it stays in the table with its failure in readStatus.
    // The pointers are asserted first because the checks below dereference them.
    ASSERT_NE(ir::gABSystemIR.GetCtrl(kIr), nullptr);
    ASSERT_NE(ir::gABSystemIR.GetCtrl(kItFw), nullptr);
    EXPECT_EQ(ir::gABSystemIR.GetCtrl(kIr)->readStatus, 0u);
    EXPECT_EQ(ir::gABSystemIR.GetCtrl(kIr)->iocState, 0u);
    EXPECT_EQ(ir::gABSystemIR.GetCtrl(kItFw)->readStatus, 0x4004u);
    EXPECT_EQ(logCount("DiscoverCtrl: GetIOCFacts failed rval 0x4004; pCtrl 1\n"), 1u);
    EXPECT_EQ(logCount("DiscoverCtrl: pCtrl->iocState"), 1u) << "only the adapter that was read";
    Cmd unread(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kItFw, sizeof(QdxCtrlInfo));
    EXPECT_EQ(unread.send(), 0x4004);
    Cmd read(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kIr, sizeof(QdxCtrlInfo));
    EXPECT_EQ(read.send(), 0);
  });
}

// Without IOC page 6 the volumes the firmware offers, and so the
// personality, are unknown: the adapter is unreadable as above.
TEST_F(IrLib, UnreadIocPage6LeavesTheAdapterUnreadable) {
  // A configuration page is read in two requests, action 0 for the header and action 1 for the
  // page. Each run refuses one of them, and both must end in the same unreadable adapter.
  for (int action : {0, 1}) {
    SCOPED_TRACE(action);
    fresh([&] {
      hook({{"adapter", 0}, {"function", "0x04"}, {"page", "ioc.6"}, {"action", action}, {"iocStatus", "0x0004"},
            {"count", 1}});
      int status = -1;
      AB_CTRL_LIST_S list = init(&status);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(list.count, 2);
      ASSERT_NE(ir::gABSystemIR.GetCtrl(kIr), nullptr);
      EXPECT_EQ(ir::gABSystemIR.GetCtrl(kIr)->readStatus, 0x4004u);
      Cmd unread(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kIr, sizeof(QdxCtrlInfo));
      EXPECT_EQ(unread.send(), 0x4004);
      // The refusal was aimed at adapter 0, so adapter 1 must have been read without error.
      ASSERT_NE(ir::gABSystemIR.GetCtrl(kItFw), nullptr);
      EXPECT_EQ(ir::gABSystemIR.GetCtrl(kItFw)->readStatus, 0u);
    });
  }
}

TEST_F(IrLib, HostWithoutEtcVmwareIsRefused) {
  nlohmann::json f = defaultFixture();
  f["host"]["etcVmware"] = false;
  useFixture(f);
  fresh([&] {
    // Starts at 0, the success value, so that 0x8002 can only come from the call.
    int status = 0;
    init(&status);
    EXPECT_EQ(status, 0x8002);
    // After a failed InitLib the library answers as it did before the call: the version is given,
    // while the list gets 0x801A.
    Cmd v(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_LIB_VERSION, 0, 15);
    EXPECT_EQ(v.send(), 0);
    Cmd list(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_CTRL_LIST, 0, 260);
    EXPECT_EQ(list.send(), 0x801A);
  });
}

TEST_F(IrLib, NoAdapterAtAllGivesAnEmptyList) {
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=1\n");
  nlohmann::json f = defaultFixture();
  f["adapters"] = nlohmann::json::array();
  useFixture(f);
  fresh([&] {
    AB_CTRL_LIST_S list = init();
    EXPECT_EQ(list.count, 0);
    EXPECT_TRUE(logged("InitLib: Skipping Internal AEN reg, pCtrlList->count = 0"));
    EXPECT_TRUE(ir::gAenRegIR.mutexCreated) << "InitLib made the registration table's mutex";
    // The control node does not exist: 128 candidates are made and removed.
    EXPECT_EQ(logCount("OSSpecificDiscoverCtrl: GetAdapterInfo failed for scsi port"), 128u);
    // 0x800A and not 0x801A: InitLib has succeeded on a host without adapters, and the id is
    // merely absent from an empty table.
    Cmd c(AB_CTRL_CMD_TYPE, 0, kIr, 64);
    EXPECT_EQ(c.send(), 0x800A);
  });
}

// A host whose drivers cannot be asked is not one without adapters: the
// library stays uninitialised and refuses its list.
TEST_F(IrLib, AHostWhoseStateCannotBeLoadedFailsInitLib) {
  replaceStateText("{ not json");
  fresh([&] {
    int status = 0;
    const AB_CTRL_LIST_S list = init(&status);
    // Compare the test above, where an empty adapter list gives success with count 0. Here the
    // count is 0 as well, so the status is what tells a caller the two cases apart.
    EXPECT_EQ(status, 0x8023);
    EXPECT_EQ(list.count, 0);
    Cmd c(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_CTRL_LIST, 0, 260);
    EXPECT_EQ(c.send(), 0x801A);
  });
}

TEST_F(IrLib, LibraryParametersAreCheckedBeforeTheyAreSaved) {
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=1 OVERWRITE=1\n");
  fresh([&] {
    init();
    Cmd get(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_LIB_PARAMETERS, 0, 2569);
    ASSERT_EQ(get.send(), 0);
    EXPECT_EQ(get.as<AB_LIB_PARAM_S>().debugLevel, 1);
    // Bit 0 of flags is the overwrite setting and is the opposite of gABDebugIR.append:
    // OVERWRITE=1 gives flag 1 and append 0, and saving flags 0 below gives append 1.
    EXPECT_EQ(get.as<AB_LIB_PARAM_S>().flags & 1, 1);

    AB_LIB_PARAM_S p = get.as<AB_LIB_PARAM_S>();
    // Each row has one bad value, level 3 with an existing directory or level 2 with a missing
    // one, so both checks are proved separately.
    struct Row {
      uint8_t level;
      const char *dir;
      int status;
    } rows[] = {{3, "/tmp", 0x8019}, {2, "/no/such/directory", 0x8019}};
    for (const Row &r : rows) {
      Cmd set(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_SET_LIB_PARAMETERS, 0, 2569);
      AB_LIB_PARAM_S q = p;
      q.debugLevel = r.level;
      // Differs from the current setting on purpose: if the flag were applied before the checks
      // had finished, append would turn to 1 and the check below would notice.
      q.flags = 0;
      std::snprintf(q.debugDirPath, sizeof q.debugDirPath, "%s", r.dir);
      std::memcpy(set.data.data(), &q, sizeof q);
      EXPECT_EQ(set.send(), r.status);
      EXPECT_EQ(ir::gABDebugIR.level, 1) << "the level stays";
      EXPECT_EQ(ir::gABDebugIR.append, 0) << "the overwrite setting stays";
      // The parameters are read back through the library, so the comparison covers what a caller
      // would see and not just the debug object.
      ASSERT_EQ(get.send(), 0);
      EXPECT_EQ(std::memcmp(get.data.data(), &p, sizeof p), 0) << "nothing saved";
    }
    Cmd set(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_SET_LIB_PARAMETERS, 0, 2569);
    AB_LIB_PARAM_S q = p;
    q.debugLevel = 2;
    q.flags = 0;
    q.oobPollInterval = 7;  // saved and returned unchanged
    std::snprintf(q.debugDirPath, sizeof q.debugDirPath, "%s", cwd_.c_str());
    std::memcpy(set.data.data(), &q, sizeof q);
    EXPECT_EQ(set.send(), 0);
    EXPECT_EQ(ir::gABDebugIR.level, 2);
    EXPECT_EQ(ir::gABDebugIR.append, 1);
    // The new directory takes effect at once: the debug file's path is the given directory
    // followed by the library's own file name.
    EXPECT_EQ(std::string(ir::gABDebugIR.debugFilePath), cwd_ + "/ambrisoldebugir-3.txt");
    ASSERT_EQ(get.send(), 0);
    EXPECT_EQ(std::memcmp(get.data.data(), &q, sizeof q), 0);
    // The set command wants the same 2569 bytes as the get command; one byte less is refused.
    Cmd small(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_SET_LIB_PARAMETERS, 0, 2568);
    EXPECT_EQ(small.send(), 0x800C);
  });
}

TEST_F(IrLib, DriverVersionSplitsTheDriverTextAndNamesTheKernel) {
  fresh([&] {
    init();
    Cmd c(AB_CTRL_CMD_TYPE, AB_CTRL_GET_DRIVER_VERSION, kIr, 112);
    // Filled with a value other than zero, so that a byte the library fails to clear can be seen
    // in the signature check below.
    std::memset(c.data.data(), 0xEE, 112);
    ASSERT_EQ(c.send(), 0);
    const auto &d = c.as<AB_DRIVER_VERSION_S>();
    // The driver text is split in two, and driverName carries its first part, not a name.
    EXPECT_STREQ(d.driverName, "15.10.00.00");
    EXPECT_STREQ(d.driverVersion, "1vmw");
    struct utsname u;
    ASSERT_EQ(uname(&u), 0);
    // osName is a 16-byte field that a long system name could fill without a terminating zero, so
    // both sides are cut to 16 characters.
    EXPECT_EQ(std::string(d.osName, strnlen(d.osName, 16)), std::string(u.sysname).substr(0, 16));
    // atoi stops at the first character that is not a digit: a release of "6.5.0-1" gives 6, and 5
    // after the first dot, so osVersion must be "6.5".
    int major = std::atoi(u.release);
    int minor = std::atoi(std::strchr(u.release, '.') + 1);
    EXPECT_EQ(std::string(d.osVersion), std::to_string(major) + "." + std::to_string(minor));
    EXPECT_EQ(d.signature[0], 0) << "the record is zeroed first";
    Cmd small(AB_CTRL_CMD_TYPE, AB_CTRL_GET_DRIVER_VERSION, kIr, 111);
    EXPECT_EQ(small.send(), 0x800C);
    // A failing adapter-information request is returned; the OS part is
    // filled all the same.
    hook({{"adapter", 0}, {"callback", 16}, {"errno", "EIO"}});
    Cmd failed(AB_CTRL_CMD_TYPE, AB_CTRL_GET_DRIVER_VERSION, kIr, 112);
    EXPECT_EQ(failed.send(), 0x8017);
    EXPECT_EQ(failed.as<AB_DRIVER_VERSION_S>().driverName[0], 0);
    EXPECT_NE(failed.as<AB_DRIVER_VERSION_S>().osName[0], 0);
  });
}

TEST_F(IrLib, PciInformationFromTheDriverOrElseFromTheHostUtility) {
  fresh([&] {
    init();
    Cmd driver(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PCI_INFO, kIr, 112);
    // The fill pattern shows which bytes the library writes; the checks on configSpace[64] and
    // reserved7 need it.
    std::memset(driver.data.data(), 0xEE, 112);
    ASSERT_EQ(driver.send(), 0);
    const auto &p = driver.as<AB_PCI_INFO_S>();
    EXPECT_EQ(p.bus, 6u);
    EXPECT_EQ(p.device, 0);
    EXPECT_EQ(p.function, 0);
    uint16_t vendor, device;
    // Configuration space starts with the vendor id at offset 0 and the device id at offset 2,
    // both little-endian: the bytes 00 10 read as 0x1000. memcpy avoids an unaligned access into
    // the byte array.
    std::memcpy(&vendor, p.configSpace, 2);
    std::memcpy(&device, p.configSpace + 2, 2);
    EXPECT_EQ(vendor, 0x1000);
    EXPECT_EQ(device, 0x0097);
    // Offset 60 (0x3C) is the interrupt line register of a PCI configuration header, so the
    // separate field must agree with the raw space.
    EXPECT_EQ(p.interruptLine, p.configSpace[60]);
    EXPECT_EQ(p.configSpace[64], 0xEE) << "only 64 bytes of the space are written";
    EXPECT_EQ(p.reserved7, 0xEE);

    // A driver that cannot give the space: the host utility answers.
    hook({{"adapter", 0}, {"callback", 17}, {"errno", "EIO"}});
    clearLog();
    Cmd tool(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PCI_INFO, kIr, 112);
    std::memset(tool.data.data(), 0xEE, 112);
    ASSERT_EQ(tool.send(), 0);
    // All 112 bytes are compared, including those that still hold the fill. The host utility's
    // path must therefore give the same values and also leave the same bytes alone as the driver's
    // path.
    EXPECT_EQ(std::memcmp(tool.data.data(), driver.data.data(), 112), 0);

    Cmd small(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PCI_INFO, kIr, 111);
    EXPECT_EQ(small.send(), 0x800C);

    // A controller the table does not hold has no PCI address to ask the
    // host utility by: not the space of the device at 0:0:0.
    uint8_t space[256];
    std::memset(space, 0xEE, sizeof space);
    // The id 0x04000007 is in no table entry. The call must fail before it writes, which the
    // untouched first byte of the buffer shows.
    EXPECT_EQ(ir::GetPCIInfoFunc(kIr + 7, space, sizeof space), 0x800Au);
    EXPECT_EQ(space[0], 0xEE);
  });
}

}  // namespace
}  // namespace irtest
