// The driver transport and the discovery passes: native instances, the
// control node, busy answers and their waits, and controller set-up.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "hba/ir/IrDiscovery.h"
#include "hba/ir/IrMpi.h"
#include "hwsim/Json.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTestSupport.h"
#include "hba/ir/IrTransport.h"
#include "hwsim/SimControl.h"

namespace irtest {
namespace {

constexpr uint32_t kIr = 0x04000000;
constexpr uint32_t kItFw = 0x04000001;

using IrTransport = IrLibTest;

// The IOC numbers the control-node discovery asks.
constexpr uint32_t kControlNodeIocsForTest = 128;

// Adapters 0 and 1 reachable on the control node only (IOC numbers 0 and
// 1); adapter 2, a type-7 adapter, keeps its IT-only instance and sits on
// the node at IOC 1 in the default system, so adapter 1 takes IOC 3.
nlohmann::json nodeOnly() {
  nlohmann::json f = defaultFixture();
  f["adapters"][0]["paths"] = {{{"kind", "node"}, {"node", "/dev/zol3ctl"}, {"ioc", 0}}};
  f["adapters"][1]["paths"] = {{{"kind", "node"}, {"node", "/dev/zol3ctl"}, {"ioc", 3}}};
  return f;
}

void writeRoot(const std::string &path, const std::string &text) {
  std::string full = hwsim::control::rootDir() + path;
  std::string dir = full.substr(0, full.rfind('/'));
  std::string cmd = "mkdir -p '" + dir + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ofstream(full) << text;
}

TEST_F(IrTransport, NativeDiscoverySetsUpEachAdapter) {
  fresh([&] {
    init();
    EXPECT_EQ(ir::VMWARE_NATIVE_DRV_SUPPORT, 1u);
    EXPECT_EQ(ir::ghVelmDev, -1) << "the control node is never opened";
    ir::CABCtrl *ir0 = ir::gABSystemIR.GetCtrl(kIr);
    ir::CABCtrl *it1 = ir::gABSystemIR.GetCtrl(kItFw);
    ASSERT_NE(ir0, nullptr);
    ASSERT_NE(it1, nullptr);
    EXPECT_EQ(ir0->m_handle, 0u);
    EXPECT_EQ(it1->m_handle, 1u);
    EXPECT_EQ(ir0->adapterType, 6);
    EXPECT_EQ(ir::GetCtrlBus(kIr), 6u);
    EXPECT_EQ(ir::GetCtrlBus(kItFw), 7u);
    EXPECT_EQ(ir::GetCtrlBus(0x04000005), 0u);
    EXPECT_EQ(ir0->personality, ir::kIrPersonalityIr);
    EXPECT_EQ(ir0->maxVolumes, 2);
    EXPECT_EQ(ir0->maxPhysDisks, 14);
    EXPECT_NE(ir0->raidCapabilities, 0u);
    EXPECT_NE(ir0->m_iocFactsReply.IOCCapabilities & kMpi2IocCapIntegratedRaid, 0u);
    EXPECT_EQ(it1->personality, ir::kIrPersonalityIt);
    EXPECT_EQ(it1->maxVolumes, 0);
    EXPECT_TRUE(it1->IsItType());
    EXPECT_FALSE(ir0->IsItType());
    // Every MPI command goes with the minimum time-out and the frame's
    // length in 32-bit words.
    ASSERT_FALSE(seen().commands.empty());
    for (const msgzol_ioctl_command &c : seen().commands) EXPECT_EQ(c.timeout, 180u);
    EXPECT_EQ(seen().commands.front().data_sge_offset, sizeof(Mpi2IocFactsRequest) / 4);
  });
}

// The controller table: a controller is built in its slot; a slot filled
// before comes back as a new controller (empty drive cache); a set-up that
// fails leaves the slot free; lookups and the list see filled slots only.
// Each instance is probed with a signature of its own: zero but for its
// version, its name, the vendor and the callback table, whatever the probe
// before it left in the name.
TEST_F(IrTransport, EachProbeCarriesTheSignatureOfItsInstance) {
  fresh([&] {
    static std::vector<vmk_MgmtApiSignature> probes;
    probes.clear();
    const ir::IR_OS_PORT *fixture = &ir::IrOsPort();
    ir::IR_OS_PORT port = *fixture;
    port.mgmtInit = [](vmk_MgmtApiSignature *sig, uint64_t, vmk_MgmtUserHandle *) {
      probes.push_back(*sig);
      // What a library may leave behind the name's end.
      const size_t end = strnlen(sig->name.string, sizeof sig->name.string);
      std::memset(sig->name.string + end, 0xEE, sizeof sig->name.string - end);
      errno = ENOENT;  // the management library's "no such instance"
      return -1;
    };
    ir::IrSetOsPort(&port);
    const uint32_t rc = ir::vmwareNativeDriverDiscovery();
    ir::IrSetOsPort(fixture);
    EXPECT_EQ(rc, 0u);
    ASSERT_EQ(probes.size(), size_t{1024});
    for (uint32_t n = 0; n < probes.size(); ++n) {
      vmk_MgmtApiSignature want;
      std::memset(&want, 0, sizeof want);
      want.version = msgzolSignatureVersion(kMsgzolVersionIr, n);
      std::snprintf(want.name.string, sizeof want.name.string, "msgzolIoctlInterface%u", n);
      std::strcpy(want.vendor.string, "QOV");
      want.numCallbacks = kMsgzolCallbackCountWithNotify;
      want.callbacks = probes[0].callbacks;
      ASSERT_EQ(std::memcmp(&probes[n], &want, sizeof want), 0) << n << " " << probes[n].name.string;
    }
    EXPECT_NE(probes[0].callbacks, nullptr);
  });
}

// The port in use, and a copy of it to put faults into (faultyPort()
// makes the copy afresh).
const ir::IR_OS_PORT *gRealPort = nullptr;
ir::IR_OS_PORT gFaultyPort;

ir::IR_OS_PORT &faultyPort() {
  gRealPort = &ir::IrOsPort();
  gFaultyPort = *gRealPort;
  return gFaultyPort;
}

// The port's faults: the opening of every management instance, the look at
// the control node and its open fail with these errnos (0: as the system
// answers).
int gMgmtErr = 0;
int gStatErr = 0;
int gOpenErr = 0;
size_t gProbes = 0;

// Only an instance or a node that is not there is absent; any other failure
// leaves the adapters unknown and fails discovery (0x8023).
TEST_F(IrTransport, AnInstanceOrNodeThatCannotBeAskedIsNotAbsent) {
  useFixture(nodeOnly());
  struct Row {
    int mgmtErr, statErr, openErr;
    uint32_t native;   // native discovery's status
    size_t probes;
    uint32_t node;     // the control node's set-up (OsSpecificInit)
    bool opened;
  } rows[] = {
      {ENOENT, 0, 0, 0, 1024, 0, true},
      {EIO, 0, 0, 0x8023, 1, 0, true},
      {EINVAL, 0, 0, 0x8023, 1, 0, true},
      {ENOENT, ENOENT, 0, 0, 1024, 0, false},
      {ENOENT, EIO, 0, 0, 1024, 0x8023, false},
      {ENOENT, EACCES, 0, 0, 1024, 0x8023, false},
      {ENOENT, 0, ENOENT, 0, 1024, 0x8002, false},
      {ENOENT, 0, ENXIO, 0, 1024, 0x8002, false},
      {ENOENT, 0, EACCES, 0, 1024, 0x8023, false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(std::to_string(r.mgmtErr) + " " + std::to_string(r.statErr) + " " + std::to_string(r.openErr));
    gMgmtErr = r.mgmtErr;
    gStatErr = r.statErr;
    gOpenErr = r.openErr;
    fresh([&] {
      const ir::IR_OS_PORT *fixture = &ir::IrOsPort();
      ir::IR_OS_PORT &port = faultyPort();
      gProbes = 0;
      port.mgmtInit = [](vmk_MgmtApiSignature *, uint64_t, vmk_MgmtUserHandle *) {
        ++gProbes;
        errno = gMgmtErr;
        return -1;
      };
      port.stat = [](const char *path, struct stat *st) {
        if (gStatErr == 0) return gRealPort->stat(path, st);
        errno = gStatErr;
        return -1;
      };
      port.open = [](const char *path, int flags) {
        if (gOpenErr == 0) return gRealPort->open(path, flags);
        errno = gOpenErr;
        return -1;
      };
      ir::IrSetOsPort(&port);
      const uint32_t native = ir::vmwareNativeDriverDiscovery();
      const size_t probes = gProbes;
      const uint32_t node = ir::OsSpecificInit();
      const bool opened = ir::ghVelmDev >= 0;
      // Discovery ends at the first of them that failed: the control node
      // stands in for no instance that could not be asked.
      AB_CTRL_LIST_S list{};
      const uint32_t discovery = ir::DiscoverCtrl(&list);
      ir::IrSetOsPort(fixture);
      EXPECT_EQ(native, r.native);
      EXPECT_EQ(probes, r.probes);
      EXPECT_EQ(node, r.node);
      EXPECT_EQ(opened, r.opened);
      EXPECT_EQ(discovery, r.native != 0 ? r.native : r.node);
    });
  }
}

// The IOC numbers of the control node whose information request fails with
// EIO: from gFailFrom on, and gFailOne (-1: none).
uint32_t gFailFrom = 0;
int gFailOne = -1;

// An IOC number whose adapter cannot be read keeps its place only before
// one the node answered (an adapter, or none there): a driver that fails
// every request past its adapters lists no further adapter, and one that
// answers no IOC number at all cannot list its adapters (0x8023). Of the
// two libraries the IR library lists such an IOC (its type is unknown).
TEST_F(IrTransport, UnreadIocNumbersCountOnlyBeforeTheNodesLastAnswer) {
  useFixture(nodeOnly());
  struct Row {
    const char *what;
    uint32_t failFrom;
    int failOne;
    uint32_t status;
    std::vector<uint32_t> handles;  // in list order
    std::vector<uint32_t> unread;   // the handles kept unread
  } rows[] = {
      {"every IOC number past the adapters fails", 4, -1, 0, {0, 3}, {}},
      {"every IOC number fails", 0, -1, 0x8023, {}, {}},
      {"an IOC number between adapters fails", kControlNodeIocsForTest, 2, 0, {0, 2, 3}, {2}},
      {"the IT library's adapter fails", kControlNodeIocsForTest, 1, 0, {0, 1, 3}, {1}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    gFailFrom = r.failFrom;
    gFailOne = r.failOne;
    fresh([&] {
      const ir::IR_OS_PORT *fixture = &ir::IrOsPort();
      ir::IR_OS_PORT &port = faultyPort();
      port.ioctl = [](int fd, unsigned long request, void *arg) {
        if (request == ZOL2IOCINFO) {
          const uint32_t ioc = static_cast<const zol2_ioctl_header *>(arg)->ioc_number;
          if (ioc >= gFailFrom || static_cast<int>(ioc) == gFailOne) {
            errno = EIO;
            return -1;
          }
        }
        return gRealPort->ioctl(fd, request, arg);
      };
      ir::IrSetOsPort(&port);
      AB_CTRL_LIST_S list{};
      const uint32_t status = ir::DiscoverCtrl(&list);
      ir::IrSetOsPort(fixture);
      EXPECT_EQ(status, r.status);
      std::vector<uint32_t> handles, unread;
      for (uint32_t i = 0; i < ir::gABSystemIR.m_count; ++i) {
        const ir::CABCtrl *c = ir::gABSystemIR.GetCtrlByPosition(static_cast<uint8_t>(i));
        ASSERT_NE(c, nullptr);
        handles.push_back(c->m_handle);
        if (c->readStatus != 0) {
          EXPECT_EQ(c->readStatus, 0x8017u);
          unread.push_back(c->m_handle);
        }
      }
      EXPECT_EQ(handles, r.handles);
      EXPECT_EQ(unread, r.unread);
    });
  }
}

TEST_F(IrTransport, ControllerSlotsAreBuiltInPlaceAndRefilledAsNew) {
  fresh([&] {
    ir::CABSystem &s = ir::gABSystemIR;
    auto add = [&](uint32_t handle, uint32_t status) {
      return s.AddCtrl([&](ir::CABCtrl &c) -> uint32_t {
        EXPECT_EQ(c.ctrlId, ir::kIrFreeSlot) << "built before the set-up";
        EXPECT_EQ(c.pdInfo.m_count, 0u);
        c.ctrlId = s.m_count | ir::kIrCtrlIdBase;
        c.m_handle = handle;
        return status;
      });
    };
    ASSERT_EQ(add(10, AB_SUCCESS), AB_SUCCESS);
    ASSERT_EQ(add(11, AB_SUCCESS), AB_SUCCESS);
    EXPECT_EQ(s.m_count, 2u);
    ir::CABCtrl *a = s.GetCtrl(kIr);
    ir::CABCtrl *b = s.GetCtrl(kItFw);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->m_handle, 10u);
    EXPECT_EQ(b->m_handle, 11u);
    EXPECT_EQ(b->personality, ir::kIrPersonalityIt);
    EXPECT_EQ(b->pdInfo.m_irPdInfo[ir::kIrMaxPds - 1].devHandle, 0xFFFF);
    EXPECT_EQ(b->pdInfo.m_removed_pdInfo[ir::kIrMaxPds - 1].physDiskNum, 0xFF);
    for (uint32_t id : {kIr + 2, kIr + 63, 0u, ir::kIrFreeSlot}) {
      EXPECT_EQ(s.GetCtrl(id), nullptr) << id;
      EXPECT_EQ(s.GetCtrlIndex(id), ir::kIrFreeSlot) << id;
    }
    EXPECT_EQ(s.GetCtrlIndex(kItFw), 1u);
    EXPECT_EQ(s.GetCtrlByPosition(2), nullptr);

    // Slot 1 with a drive cache, then freed and filled again.
    b->pdInfo.m_count = 1;
    b->pdInfo.m_irPdInfo[0].devHandle = 9;
    b->pdInfo.m_pdRmvdCount = 6;
    b->pdInfo.m_removed_pdInfo[5].deviceId = 4;
    b->pdInfo.fwRevisionCount = 2;
    b->maxVolumes = 2;
    s.RemoveCtrl(kItFw);
    EXPECT_EQ(s.m_count, 1u);
    EXPECT_EQ(s.GetCtrl(kItFw), nullptr);
    ASSERT_EQ(add(13, AB_SUCCESS), AB_SUCCESS);
    b = s.GetCtrl(kItFw);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_handle, 13u);
    EXPECT_EQ(b->pdInfo.m_count, 0u);
    EXPECT_EQ(b->pdInfo.m_irPdInfo[0].devHandle, 0xFFFF);
    EXPECT_EQ(b->pdInfo.m_pdRmvdCount, 0u);
    EXPECT_EQ(b->pdInfo.m_removed_pdInfo[5].deviceId, 0xFFFF);
    EXPECT_EQ(b->pdInfo.fwRevisionCount, 0u);
    EXPECT_EQ(b->maxVolumes, 0);

    // A failed set-up: nothing counted, the slot stays free.
    EXPECT_EQ(add(14, AB_ERR_MUTEX_INIT), static_cast<uint32_t>(AB_ERR_MUTEX_INIT));
    EXPECT_EQ(s.m_count, 2u);
    EXPECT_EQ(s.GetCtrl(kIr + 2), nullptr);
    EXPECT_EQ(s.GetCtrlIndex(kIr + 2), ir::kIrFreeSlot);
    AB_CTRL_LIST_S list{};
    ir::FillCtrlList(&list);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.ctrlId[0], kIr);
    EXPECT_EQ(list.ctrlId[1], kItFw);
    EXPECT_EQ(list.ctrlId[2], 0u);

    // Released: no slot is found any more.
    s.ReleaseAll();
    EXPECT_EQ(s.GetCtrl(kIr), nullptr);
    EXPECT_EQ(s.GetCtrl(kItFw), nullptr);
  });
}

TEST_F(IrTransport, DiscoveryListsTheAddressesAttachedToTheControllerPhys) {
  fresh([&] {
    init();
    ir::CABCtrl *c = ir::gABSystemIR.GetCtrl(kIr);
    ASSERT_NE(c, nullptr);
    // The controller's PHYs form one wide port to the enclosure's expander
    // (the enclosure's address + 1): listed once.
    nlohmann::json a = state()["adapters"][0];
    uint64_t enclosure = std::stoull(a["enclosures"][0]["sasAddress"].get<std::string>(), nullptr, 16);
    ASSERT_EQ(c->sasConnectionCount, 1);
    EXPECT_EQ(c->sasConnections[0], enclosure + 1);
    uint8_t before = c->sasConnectionCount;
    // A failed SAS IO unit page read leaves the list empty.
    hook({{"adapter", 0}, {"function", "0x04"}, {"iocStatus", "0x0022"}, {"count", 1}});
    EXPECT_EQ(ir::GetSASPhyConnection(c), 0x4022u);
    EXPECT_EQ(c->sasConnectionCount, 0);
    EXPECT_EQ(ir::GetSASPhyConnection(c), 0u);
    EXPECT_EQ(c->sasConnectionCount, before);
  });
}

TEST_F(IrTransport, ControlNodeServesWhenNoInstanceAnswers) {
  useFixture(nodeOnly());
  writeRoot("/proc/scsi/zolscsih/2", "ioc7: QOV VORURI\n");
  writeRoot("/proc/scsi/zolscsih/3", "ioc0: QOV VORURI\n");
  writeRoot("/proc/scsi/zolscsih/1", "no words here\n");
  fresh([&] {
    AB_CTRL_LIST_S list = init();
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(ir::VMWARE_NATIVE_DRV_SUPPORT, 0u);
    EXPECT_GE(ir::ghVelmDev, 0);
    ir::CABCtrl *a = ir::gABSystemIR.GetCtrl(list.ctrlId[0]);
    ir::CABCtrl *b = ir::gABSystemIR.GetCtrl(list.ctrlId[1]);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->m_handle, 0u);
    EXPECT_EQ(a->m_portNum, 3u) << "host number from the matching /proc entry";
    EXPECT_EQ(b->m_handle, 3u) << "the type-7 adapter's IOC was removed again";
    EXPECT_EQ(a->bus, 6);
    EXPECT_EQ(a->personality, ir::kIrPersonalityIr);
    // Busy answers on the node are retried every 2 s.
    hook({{"adapter", 0}, {"ioctl", "0xC0384C14"}, {"errno", "EAGAIN"}, {"count", 3}});
    seen().waits.clear();
    Mpi2IocFactsReply facts{};
    EXPECT_EQ(ir::GetIOCFacts(list.ctrlId[0], &facts), 0u);
    EXPECT_EQ(seen().waits, std::vector<uint32_t>(3, 2000));
    EXPECT_NE(facts.IOCCapabilities & kMpi2IocCapIntegratedRaid, 0u);
    hook({{"adapter", 0}, {"ioctl", "0xC0384C14"}, {"errno", "EIO"}, {"count", 1}});
    EXPECT_EQ(ir::GetIOCFacts(list.ctrlId[0], &facts), 0x8017u);
  });
}

TEST_F(IrTransport, BusyDriverIsGiven181TriesTwoSecondsApart) {
  fresh([&] {
    init();
    seen().waits.clear();
    hook({{"adapter", 0}, {"callback", 18}, {"errno", "EAGAIN"}});
    Mpi2IocFactsReply facts{};
    std::memset(&facts, 0x5A, sizeof facts);
    int rc = static_cast<int>(ir::GetIOCFacts(kIr, &facts));
    EXPECT_NE(rc, 0);
    EXPECT_NE(rc, 0x8017) << "the raw result, not a library status";
    EXPECT_EQ(seen().waits, std::vector<uint32_t>(181, 2000));
    EXPECT_EQ(reinterpret_cast<uint8_t *>(&facts)[0], 0x5A) << "a failed request leaves the buffer";
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
    seen().waits.clear();
    hook({{"adapter", 0}, {"callback", 18}, {"errno", "EAGAIN"}, {"count", 2}});
    EXPECT_EQ(ir::GetIOCFacts(kIr, &facts), 0u);
    EXPECT_EQ(seen().waits.size(), 2u);
    hook({{"adapter", 0}, {"callback", 18}, {"errno", "EIO"}, {"count", 1}});
    EXPECT_EQ(ir::GetIOCFacts(kIr, &facts), 0x8017u);
    EXPECT_EQ(ir::GetIOCFacts(0x04000009, &facts), 0x800Au);
  });
}

// A busy driver's second try gets the command built afresh: whatever the
// driver left in the first one is gone, and the two are the same bytes.
TEST_F(IrTransport, EachTryOfABusyCommandIsBuiltAfresh) {
  fresh([&] {
    init();
    static std::vector<msgzol_ioctl_command> tries;
    tries.clear();
    static const ir::IR_OS_PORT *fixture;
    fixture = &ir::IrOsPort();
    ir::IR_OS_PORT port = *fixture;
    port.mgmtInvoke = [](vmk_MgmtUserHandle handle, uint64_t id, void *param) {
      if (id != MSGZOL_COMMAND) return fixture->mgmtInvoke(handle, id, param);
      tries.push_back(*static_cast<const msgzol_ioctl_command *>(param));
      if (tries.size() == 1) {
        std::memset(param, 0xEE, sizeof(msgzol_ioctl_command));
        errno = EAGAIN;
        return -1;
      }
      return fixture->mgmtInvoke(handle, id, param);
    };
    seen().waits.clear();
    ir::IrSetOsPort(&port);
    Mpi2IocFactsReply facts{};
    const uint32_t rc = ir::GetIOCFacts(kIr, &facts);
    ir::IrSetOsPort(fixture);
    EXPECT_EQ(rc, 0u);
    EXPECT_EQ(seen().waits, std::vector<uint32_t>(1, 2000));
    ASSERT_EQ(tries.size(), 2u);
    EXPECT_EQ(std::memcmp(&tries[0], &tries[1], sizeof tries[0]), 0);
    EXPECT_EQ(tries[1].hdr.port_number, 0u);
    EXPECT_EQ(tries[1].hdr.max_data_size, 0u);
    EXPECT_EQ(tries[1].timeout, 180u);
    EXPECT_EQ(tries[1].data_sge_offset, sizeof(Mpi2IocFactsRequest) / 4);
    EXPECT_NE(tries[1].mf_ptr, 0u);
    EXPECT_EQ(tries[1].data_out_buf_ptr, 0u);
    EXPECT_EQ(tries[1].data_out_size, 0u);
  });
}

TEST_F(IrTransport, AdaptersThatAnswerBadlyStayListedAsInitiatorTarget) {
  nlohmann::json f = defaultFixture();
  f["adapters"][0]["raid"]["maxVolumes"] = 0;
  f["adapters"][0]["volumes"] = nlohmann::json::array();
  f["adapters"][0]["physDisks"] = nlohmann::json::array();
  useFixture(f);
  fresh([&] {
    AB_CTRL_LIST_S list = init();
    ASSERT_EQ(list.count, 2);
    ir::CABCtrl *c = ir::gABSystemIR.GetCtrl(kIr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->personality, ir::kIrPersonalityIt) << "integrated RAID without volumes";
    Cmd ld(AB_LD_CMD_TYPE, 0, kIr, 64);
    EXPECT_EQ(ld.send(), 0x800D);
  });
  useFixture(defaultFixture());
  hook({{"adapter", 0}, {"function", "0x03"}, {"errno", "EIO"}});
  fresh([&] {
    AB_CTRL_LIST_S list = init();
    ASSERT_EQ(list.count, 2) << "an adapter whose IOC facts fail is still listed";
    ir::CABCtrl *c = ir::gABSystemIR.GetCtrl(kIr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->personality, ir::kIrPersonalityIt);
    EXPECT_EQ(c->m_iocFactsReply.IOCCapabilities, 0u);
    EXPECT_EQ(c->bus, 6) << "the adapter information still gave the PCI location";
  });
}

}  // namespace
}  // namespace irtest
