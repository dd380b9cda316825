// The IT entry point's gates and tables, InitLib with the discovery of
// type-7 adapters on both driver paths, and the library-level commands.
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

#include "hba/common/HbaOs.h"
#include "hba/common/MptCtrlInfo.h"
#include "hba/it/ItDebug.h"
#include "hba/it/ItEvents.h"
#include "hwsim/Json.h"
#include "hba/it/ItMpi.h"
#include "hba/it/ItSystem.h"
#include "hba/it/ItTestSupport.h"
#include "hba/it/ItTransport.h"

namespace ittest {
namespace {

constexpr uint32_t kIt = 0x05000000;  // the default system's type-7 adapter

using ItLib = ItLibTest;

// The controller table: a controller is built in its slot, zeroed with an
// empty drive cache; a slot filled before comes back zeroed too; a set-up
// that fails counts nothing.
TEST_F(ItLib, ControllerSlotsAreBuiltInPlaceAndRefilledAsNew) {
  fresh([&] {
    auto add = [&](uint32_t handle, uint32_t status) {
      const uint32_t index = it::CABSystem_GetCount();
      return it::CABSystem_AddCtrl([&](it::CABCtrl &c) -> uint32_t {
        EXPECT_EQ(c.ctrlId, 0u) << "zeroed before the set-up";
        EXPECT_EQ(c.productName[0], 0);
        EXPECT_EQ(c.pdInfo.m_pdRmvdCount, 0u);
        it::CABCtrl_SetId(&c, index);
        c.m_handle = handle;
        return status;
      });
    };
    ASSERT_EQ(add(20, AB_SUCCESS), AB_SUCCESS);
    ASSERT_EQ(add(21, AB_SUCCESS), AB_SUCCESS);
    EXPECT_EQ(it::CABSystem_GetCount(), 2u);
    it::CABCtrl *b = it::CABSystem_GetCtrl(kIt + 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_handle, 21u);
    EXPECT_EQ(it::CABSystem_GetCtrl(kIt + 2), nullptr);

    // Slot 1 with data, then freed and filled again.
    b->pdInfo.m_count = 1;
    b->pdInfo.m_itPdInfo[0].devHandle = 9;
    b->pdInfo.m_pdRmvdCount = 3;
    b->pdInfo.m_removed_pdInfo[2].deviceId = 7;
    b->pdInfo.fwRevisionCount = 1;
    std::strcpy(b->productName, "old");
    b->topologyChanged = 1;
    it::CABSystem_RemoveCtrl(kIt + 1);
    EXPECT_EQ(it::CABSystem_GetCount(), 1u);
    EXPECT_EQ(it::CABSystem_GetCtrl(kIt + 1), nullptr);
    ASSERT_EQ(add(22, AB_SUCCESS), AB_SUCCESS);
    b = it::CABSystem_GetCtrl(kIt + 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_handle, 22u);
    EXPECT_EQ(b->pdInfo.m_count, 0u);
    EXPECT_EQ(b->pdInfo.m_pdRmvdCount, 0u);
    EXPECT_EQ(b->pdInfo.m_removed_pdInfo[2].deviceId, 0);
    EXPECT_EQ(b->pdInfo.fwRevisionCount, 0u);
    EXPECT_EQ(b->productName[0], 0);
    EXPECT_EQ(b->topologyChanged, 0);

    // A failed set-up counts nothing and is not found.
    EXPECT_EQ(add(23, AB_ERR_MUTEX_INIT), static_cast<uint32_t>(AB_ERR_MUTEX_INIT));
    EXPECT_EQ(it::CABSystem_GetCount(), 2u);
    EXPECT_EQ(it::CABSystem_GetCtrl(kIt + 2), nullptr);
    AB_CTRL_LIST_S list{};
    it::FillCtrlList(&list);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.ctrlId[0], kIt);
    EXPECT_EQ(list.ctrlId[1], kIt + 1);
    it::CABSystem_ReleaseAll();
    EXPECT_EQ(it::CABSystem_GetCtrl(kIt), nullptr);
  });
}

TEST_F(ItLib, BeforeInitLibOnlyInitAndExtendedVersionAreAnswered) {
  fresh([&] {
    EXPECT_EQ(ProcessLibCommandIT(nullptr), 0x800B);
    struct Row {
      uint8_t type, cmd;
      size_t size;
    } rows[] = {
        {AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_LIB_VERSION, 15},
        {AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_CTRL_LIST, 260},
        {AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_LIB_PARAMETERS, 2569},
        {AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB, 0},
        {AB_CTRL_CMD_TYPE, 0, 2384},
        {AB_CTRL_CMD_TYPE, 46, 0},
    };
    for (const Row &r : rows) {
      Cmd c(r.type, r.cmd, kIt, r.size);
      EXPECT_EQ(send(c), 0x801A) << int(r.type) << "/" << int(r.cmd);
    }
    Cmd v(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_EXT_LIB_VERSION, 0, 28);
    ASSERT_EQ(send(v), 0);
    const char *want[7] = {"07.", "02", "02.", "02", "00.", "00", "00"};
    for (int i = 0; i < 7; ++i) EXPECT_STREQ(v.as<AB_EXT_LIB_VER_S>().field[i], want[i]) << i;
    Cmd small(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_EXT_LIB_VERSION, 0, 27);
    EXPECT_EQ(send(small), 0x800C);
    Cmd null(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_EXT_LIB_VERSION, 0, 0);
    null.rec.dataSize = 28;
    EXPECT_EQ(send(null), 0x800B);
    EXPECT_TRUE(seen().log.empty());
  });
}

TEST_F(ItLib, InitLibListsTheTypeSevenAdapterOnceAndRefillsTheListLater) {
  fresh([&] {
    journalOn();
    AB_CTRL_LIST_S list = initIt();
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.ctrlId[0], kIt);
    EXPECT_EQ(list.ctrlId[1], 0u);
    size_t requests = journal().size();
    EXPECT_GT(requests, 0u);

    AB_CTRL_LIST_S again = initIt();
    EXPECT_EQ(std::memcmp(&again, &list, sizeof list), 0);
    EXPECT_EQ(journal().size(), requests) << "a second InitLib rediscovers nothing";

    Cmd get(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_CTRL_LIST, 0, 260);
    ASSERT_EQ(send(get), 0);
    EXPECT_EQ(std::memcmp(get.data.data(), &list, sizeof list), 0);
    Cmd small(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_CTRL_LIST, 0, 259);
    EXPECT_EQ(send(small), 0x800C);
    Cmd initNull(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_INIT_LIB, 0, 0);
    EXPECT_EQ(send(initNull), 0x800B);

    Cmd v(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_LIB_VERSION, 0, 15);
    ASSERT_EQ(send(v), 0);
    EXPECT_STREQ(v.as<AB_LIB_VER_S>().first, "02-");
    EXPECT_STREQ(v.as<AB_LIB_VER_S>().second, "07");

    // The adapter's identity as discovery kept it.
    const it::CABCtrl *c = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->protocolType, 2);
    EXPECT_EQ(c->bus, 8);
    EXPECT_EQ(c->pciDeviceId, 0x00C4u);
    EXPECT_EQ(c->pciRevision, 1u);
    EXPECT_EQ(c->adapterType, 7);
    EXPECT_STRNE(c->packageVersion, "");
    EXPECT_EQ(it::IsCtrlIT(kIt), 1u);
    EXPECT_EQ(it::IsCtrlIT(kIt + 7), 1u) << "an unknown id counts as IT";
  });
}

TEST_F(ItLib, DispatcherGatesTablesAndTheControllerMutex) {
  fresh([&] {
    initIt();
    struct Row {
      uint8_t type, cmd;
      uint32_t ctrl;
      int status;
    } rows[] = {
        {AB_LD_CMD_TYPE, 0, kIt, 0x800E},
        {AB_CONFIG_CMD_TYPE, 0, kIt, 0x800E},
        {AB_BBU_CMD_TYPE, 0, kIt, 0x800E},
        {9, 0, kIt, 0x800E},
        {AB_CTRL_CMD_TYPE, 46, kIt, 0x800D},
        {AB_CTRL_CMD_TYPE, 47, kIt, 0x800D},
        {AB_CTRL_CMD_TYPE, 32, kIt, 0x800E},
        {AB_CTRL_CMD_TYPE, 12, kIt, 0x800E},
        {AB_ENCL_CMD_TYPE, AB_ENCL_LOCATE, kIt, 0x800E},
        {AB_SYSTEM_CMD_TYPE, 10, 0, 0x800E},
        {AB_SYSTEM_CMD_TYPE, 11, 0, 0x800E},
        {AB_CTRL_CMD_TYPE, 11, kIt + 1, 0x800A},
        {AB_CTRL_CMD_TYPE, 11, 0x04000000, 0x800A},
    };
    for (const Row &r : rows) {
      Cmd c(r.type, r.cmd, r.ctrl, 64);
      EXPECT_EQ(send(c), r.status) << int(r.type) << "/" << int(r.cmd);
      // The controller's mutex is free again: another thread gets it. A
      // thread that never gets it ends the case's process as a failure.
      auto answered = std::make_shared<std::promise<int>>();
      std::future<int> other = answered->get_future();
      std::thread([answered] {
        Cmd pci(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PCI_INFO, kIt, 112);
        answered->set_value(send(pci));
      }).detach();
      if (other.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "mutex kept after " << int(r.type) << "/" << int(r.cmd);
        std::fflush(stdout);
        std::_Exit(1);
      }
      EXPECT_EQ(other.get(), 0);
    }
    // DebugLog writes nothing, whatever the level.
    EXPECT_TRUE(seen().log.empty());
  });
}

TEST_F(ItLib, PciInformationAndDriverVersion) {
  fresh([&] {
    initIt();
    Cmd pci(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PCI_INFO, kIt, 112);
    ASSERT_EQ(send(pci), 0);
    const auto &p = pci.as<AB_PCI_INFO_S>();
    EXPECT_EQ(p.bus, 8u);
    EXPECT_EQ(p.device, 0);
    uint16_t vendor = 0, device = 0;
    std::memcpy(&vendor, p.configSpace, 2);
    std::memcpy(&device, p.configSpace + 2, 2);
    EXPECT_EQ(vendor, 0x1000);
    EXPECT_EQ(device, 0x00C4);
    Cmd small(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PCI_INFO, kIt, 111);
    EXPECT_EQ(send(small), 0x800C);
    Cmd drv(AB_CTRL_CMD_TYPE, AB_CTRL_GET_DRIVER_VERSION, kIt, 112);
    ASSERT_EQ(send(drv), 0);
    // The driver's "17.00.03.00-1vmw" split at the dash.
    EXPECT_STREQ(drv.as<AB_DRIVER_VERSION_S>().driverName, "17.00.03.00");
    EXPECT_STREQ(drv.as<AB_DRIVER_VERSION_S>().driverVersion, "1vmw");
  });
}

TEST_F(ItLib, NativePassStopsAtAnAdapterOfAnotherType) {
  useFixture(withAdapters(nlohmann::json::array({itAdapter(0, -1, 7, 20), itAdapter(1, -1, 6, 21), itAdapter(2, -1, 7, 22)})));
  fresh([&] {
    AB_CTRL_LIST_S list = initIt();
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.ctrlId[0], kIt);
    EXPECT_EQ(it::GetCtrlBus(kIt), 20u);
    EXPECT_EQ(it::GetCtrlHandle(kIt), 0u);
  });
}

// Only "no adapter there" frees an instance's place: an adapter whose
// information the driver fails to give keeps it, unread, so that the
// adapters after it keep their numbers, and every command naming it answers
// the read's status without reaching the driver.
TEST_F(ItLib, AnAdapterThatCannotBeReadKeepsItsPlace) {
  // By management instances (the adapter information callback), or on the
  // control node (its ioctl) when no instance answers. An IOC number of the
  // control node whose adapter cannot be read is of no known type: the IR
  // library lists it, this one leaves it out, so that it is listed once.
  const nlohmann::json instances = nlohmann::json::array({itAdapter(0, -1, 7, 20), itAdapter(1, -1, 7, 21)});
  const nlohmann::json node = nlohmann::json::array({itAdapter(-1, 0, 7, 20), itAdapter(-1, 1, 7, 21)});
  const nlohmann::json callback = {{"adapter", 0}, {"callback", 16}, {"count", 1}};
  const nlohmann::json ioctl = {{"adapter", 0}, {"ioctl", "0xC05C4C11"}, {"count", 1}};
  struct Row {
    const nlohmann::json &adapters, &hook;
    const char *err;
    uint16_t count;
  } rows[] = {{instances, callback, "EIO", 2}, {instances, callback, "EBUSY", 2}, {instances, callback, "ENODEV", 1},
              {node, ioctl, "EIO", 1},         {node, ioctl, "ENODEV", 1}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.hook.dump() + r.err);
    useFixture(withAdapters(r.adapters));
    fresh([&] {
      nlohmann::json h = r.hook;
      h["errno"] = r.err;
      hook(h);
      AB_CTRL_LIST_S list = initIt();
      ASSERT_EQ(list.count, r.count);
      const uint32_t readable = list.ctrlId[r.count - 1];
      EXPECT_EQ(it::GetCtrlBus(readable), 21u);
      if (r.count == 1) return;
      EXPECT_EQ(list.ctrlId[0], kIt);
      journalOn();
      for (uint8_t cmd : {AB_CTRL_GET_INFO, AB_CTRL_GET_PCI_INFO, AB_CTRL_GET_PD_LIST}) {
        Cmd c(AB_CTRL_CMD_TYPE, cmd, kIt, 2384);
        EXPECT_EQ(send(c), 0x8017) << int(cmd);
      }
      EXPECT_TRUE(journal().empty());
      Cmd pci(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PCI_INFO, readable, 112);
      ASSERT_EQ(send(pci), 0);
      EXPECT_EQ(pci.as<AB_PCI_INFO_S>().bus, 21u);
    });
  }
}

// A host whose drivers cannot be asked is not one without adapters: the
// library stays uninitialised and refuses its list.
TEST_F(ItLib, AHostWhoseStateCannotBeLoadedFailsInitLib) {
  replaceStateText("{ not json");
  fresh([&] {
    int status = 0;
    const AB_CTRL_LIST_S list = initIt(&status);
    EXPECT_EQ(status, 0x8023);
    EXPECT_EQ(list.count, 0);
    Cmd c(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_CTRL_LIST, 0, 260);
    EXPECT_EQ(send(c), 0x801A);
  });
}

// A management library that cannot be asked fails discovery: the control
// node is no stand-in for the instances it may have.
TEST_F(ItLib, AManagementLibraryThatCannotBeAskedFailsInitLib) {
  useFixture(withAdapters(nlohmann::json::array({itAdapter(-1, 1, 7, 31)})));
  for (int err : {ENOENT, EIO}) {
    SCOPED_TRACE(err);
    static int gErr;
    gErr = err;
    fresh([&] {
      const hba::HBA_OS_PORT *fixture = &hba::OsPort();
      static hba::HBA_OS_PORT port;
      port = *fixture;
      port.mgmtInit = [](vmk_MgmtApiSignature *, uint64_t, vmk_MgmtUserHandle *) {
        errno = gErr;
        return -1;
      };
      hba::SetOsPort(&port);
      int status = -1;
      const AB_CTRL_LIST_S list = initIt(&status);
      hba::SetOsPort(fixture);
      EXPECT_EQ(status, err == ENOENT ? 0 : 0x8023);
      EXPECT_EQ(list.count, err == ENOENT ? 1 : 0) << "the control node's adapter";
    });
  }
}

TEST_F(ItLib, ControlNodePathKeepsOnlyTypeSeven) {
  useFixture(withAdapters(nlohmann::json::array({itAdapter(-1, 0, 6, 30), itAdapter(-1, 1, 7, 31)})));
  fresh([&] {
    AB_CTRL_LIST_S list = initIt();
    EXPECT_EQ(it::VMWARE_NATIVE_DRV_SUPPORT, 0u);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.ctrlId[0], kIt);
    EXPECT_EQ(it::GetCtrlHandle(kIt), 1u) << "the type-7 adapter on IOC 1";
    EXPECT_EQ(it::GetCtrlBus(kIt), 31u);
    Cmd pci(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PCI_INFO, kIt, 112);
    ASSERT_EQ(send(pci), 0);
    EXPECT_EQ(pci.as<AB_PCI_INFO_S>().bus, 31u);
  });
}

TEST_F(ItLib, IntegratedRaidFirmwareIsListedButNotServed) {
  nlohmann::json ir = itAdapter(0, -1, 7, 40);
  ir["firmware"] = "IR";
  useFixture(withAdapters(nlohmann::json::array({ir})));
  fresh([&] {
    AB_CTRL_LIST_S list = initIt();
    ASSERT_EQ(list.count, 1);
    const it::CABCtrl *c = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->protocolType, 0);
    EXPECT_EQ(c->pdInfo.m_count, 0u);
  });
}

// The start-up reads each controller's information for its version
// lines (which also keeps the controller's product name) and takes the
// IOC state from the IOC facts reply. Facts the IOC refused carry none:
// the adapter keeps its place as unreadable, and a command naming it
// answers the refusal.
TEST_F(ItLib, StartUpReadsTheControllerInformationAndTheIocState) {
  fresh([&] {
    initIt();
    const it::CABCtrl *c = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(c, nullptr);
    EXPECT_STRNE(c->productName, "") << "the controller information was read";
    EXPECT_EQ(c->iocState, 0u);
    EXPECT_EQ(c->readStatus, 0u);
  });
  fresh([&] {
    hook({{"adapter", 2}, {"function", "0x03"}, {"iocStatus", "0x0004"}, {"count", 1}});
    AB_CTRL_LIST_S list = initIt();
    EXPECT_EQ(list.count, 1);
    const it::CABCtrl *c = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->readStatus, 0x4004u);
    EXPECT_EQ(c->protocolType, 0) << "not served";
    Cmd info(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kIt, sizeof(QdxCtrlInfo));
    EXPECT_EQ(send(info), 0x4004);
  });
}

// With no adapter to register for, InitLib has still made the registration
// table's mutex; after ExitLib the controller count agrees with the slots,
// which are all free.
TEST_F(ItLib, RegistrationMutexAtInitLibAndNoControllerAfterExitLib) {
  useFixture(withAdapters(nlohmann::json::array()));
  fresh([&] {
    EXPECT_EQ(initIt().count, 0);
    EXPECT_TRUE(it::gAenRegIT.mutexCreated);
  });
  useFixture(irtest::defaultFixture());
  fresh([&] {
    ASSERT_EQ(initIt().count, 1);
    Cmd exit(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB, 0, 0);
    ASSERT_EQ(send(exit), 0);
    EXPECT_EQ(it::CABSystem_GetCount(), 0u);
    Cmd get(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_CTRL_LIST, 0, 260);
    ASSERT_EQ(send(get), 0);
    EXPECT_EQ(get.as<AB_CTRL_LIST_S>().count, 0);
    EXPECT_EQ(get.as<AB_CTRL_LIST_S>().ctrlId[0], 0u);
  });
}

TEST_F(ItLib, NoEsxiHostLeavesTheLibraryUninitialised) {
  nlohmann::json f = irtest::defaultFixture();
  f["host"]["etcVmware"] = 0;
  useFixture(f);
  fresh([&] {
    int rc = 0;
    initIt(&rc);
    EXPECT_EQ(rc, 0x8002);
    Cmd get(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_CTRL_LIST, 0, 260);
    EXPECT_EQ(send(get), 0x801A);
  });
}

TEST_F(ItLib, LibraryParametersAndExit) {
  fresh([&] {
    initIt();
    Cmd get(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_LIB_PARAMETERS, 0, 2569);
    ASSERT_EQ(send(get), 0);
    AB_LIB_PARAM_S p = get.as<AB_LIB_PARAM_S>();
    EXPECT_EQ(p.debugLevel, 0);
    EXPECT_EQ(p.flags & 1, 0) << "append";
    p.debugLevel = 3;
    Cmd bad(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_SET_LIB_PARAMETERS, 0, 2569);
    bad.as<AB_LIB_PARAM_S>() = p;
    EXPECT_EQ(send(bad), 0x8019);
    p.debugLevel = 1;
    std::strcpy(p.debugDirPath, "/no/such/dir");
    Cmd badDir(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_SET_LIB_PARAMETERS, 0, 2569);
    badDir.as<AB_LIB_PARAM_S>() = p;
    EXPECT_EQ(send(badDir), 0x8019);
    EXPECT_EQ(it::gABDebugIT.level, 0) << "the level before the refused directory";
    std::strcpy(p.debugDirPath, cwd_.c_str());
    // The six ini fields are the caller's bytes afterwards.
    uint16_t vendor = 0x1234, polling = 77;
    std::memcpy(reinterpret_cast<uint8_t *>(&p) + 2059, &vendor, 2);
    std::memcpy(reinterpret_cast<uint8_t *>(&p) + 2085, &polling, 2);
    Cmd set(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_SET_LIB_PARAMETERS, 0, 2569);
    set.as<AB_LIB_PARAM_S>() = p;
    ASSERT_EQ(send(set), 0);
    EXPECT_EQ(it::gABDebugIT.level, 1);
    EXPECT_EQ(std::string(it::gABDebugIT.debugFilePath), cwd_ + "/ambrisoldebugit.txt");
    Cmd back(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_LIB_PARAMETERS, 0, 2569);
    ASSERT_EQ(send(back), 0);
    EXPECT_EQ(std::memcmp(back.data.data(), &p, sizeof p), 0);

    Cmd exit1(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB, 0, 0);
    EXPECT_EQ(send(exit1), 0);
    EXPECT_EQ(it::gExitLibIT, 1u);
    Cmd exit2(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB, 0, 0);
    EXPECT_EQ(send(exit2), 0);
  });
}

// Page sizes: a known page costs one request, a PCIe page and log page 0
// a header request every time.
TEST_F(ItLib, KnownPageSizesSpareTheHeaderRequest) {
  fresh([&] {
    initIt();
    journalOn();
    auto configActions = [&] {
      std::vector<int> actions;
      for (const auto &e : journal())
        if (e.value("function", "") == "0x04") actions.push_back(e.value("action", -1));
      return actions;
    };
    size_t before = journal().size();
    void *raw = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(it::ReadConfigPage(kIt, kMpi2PageTypeExtended, kMpi2ExtPageTypeSasDevice, 0,
                                 kMpi2PgadFormGetNext | 0xFFFF, 56, &raw, &length),
              0u);
    std::free(raw);
    EXPECT_EQ(length, 56u);
    auto a = configActions();
    ASSERT_EQ(journal().size() - before, 1u);
    EXPECT_EQ(a.back(), 1) << "read current, no header";
    for (int round = 0; round < 2; ++round) {
      before = journal().size();
      raw = nullptr;
      EXPECT_EQ(it::ReadConfigPage(kIt, kMpi2PageTypeExtended, kMpi2ExtPageTypePcieDevice, 0, kMpi2PgadFormGetNext | 0xFFFF,
                                   56, &raw, nullptr),
                0u);
      std::free(raw);
      EXPECT_EQ(journal().size() - before, 2u) << "PCIe device page 0, round " << round;
      before = journal().size();
      raw = nullptr;
      ASSERT_EQ(it::ReadConfigPage(kIt, kMpi2PageTypeExtended, 0x14, 0, 0, 68, &raw, nullptr), 0u);
      std::free(raw);
      EXPECT_EQ(journal().size() - before, 2u) << "log page 0, round " << round;
    }
  });
}

// The package version discovery keeps, from the firmware in flash: a byte
// over 99 keeps its three digits there and in the controller information.
TEST_F(ItLib, PackageVersionBytesOver99KeepTheirThreeDigits) {
  nlohmann::json f = irtest::defaultFixture();
  f["adapters"][2]["facts"]["fwVersion"] = "0x0A6409FF";
  useFixture(f);
  fresh([&] {
    initIt();
    const it::CABCtrl *c = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->packageVersion, "10.100.09.255");
    Cmd info(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kIt, sizeof(QdxCtrlInfo));
    ASSERT_EQ(send(info), 0);
    EXPECT_STREQ(info.as<QdxCtrlInfo>().packageVersion, "10.100.09.255");
  });
}

TEST_F(ItLib, FirmwareVersionComesFromTheFactsWord) {
  fresh([&] {
    initIt();
    it::CABCtrl *c = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(c, nullptr);
    c->m_iocFactsReply.FWVersion = 0x0E000300;  // Major 14, Minor 0, Unit 3, Dev 0
    char text[hba::kMptVersionTextRoom] = "untouched";
    EXPECT_EQ(it::GetFirmwareVersion(kIt, text), 0u);
    EXPECT_STREQ(text, "14.00.03.00");
    c->m_iocFactsReply.FWVersion = 0x0A6409FF;
    EXPECT_EQ(it::GetFirmwareVersion(kIt, text), 0u);
    EXPECT_STREQ(text, "10.100.09.255") << "a byte over 99 keeps its three digits";
    char other[hba::kMptVersionTextRoom] = "untouched";
    EXPECT_EQ(it::GetFirmwareVersion(kIt + 5, other), 0u);
    EXPECT_STREQ(other, "untouched");
  });
}

}  // namespace
}  // namespace ittest
