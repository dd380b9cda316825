// Discovery through the classic driver nodes and the management interface,
// host-version branches, and the driver's own answers (driver version,
// PCI information).
#include <algorithm>
#include <cerrno>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ambrisol/AbConfigRecords.h"
#include "ambrisol/src/common/source/AbDiscovery.h"
#include "ambrisol/src/common/source/AbOsServices.h"
#include "ambrisol/tests/LibSession.h"
#include "hwsim/Json.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxLdRecords.h"

using abtest::Command;
using nlohmann::json;

namespace {

class DiscoveryTest : public abtest::LibTest {
 protected:
  // The default system with a second classic controller: hosts 3 (bus 5)
  // and 4 (bus 2) in an older host's /proc map.
  static json twoClassicHosts() {
    json f = abtest::defaultFixture();
    json second = f["controllers"][1];
    second["pci"]["bus"] = 2;
    second["hostNo"] = 4;
    second["adapterName"] = "vmhba4";
    f["controllers"].push_back(second);
    return f;
  }
  uint32_t busOf(uint32_t id) {
    Command pci(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PCI_INFO, id, sizeof(AB_PCI_INFO_S));
    EXPECT_EQ(pci.send(), 0);
    return pci.as<AB_PCI_INFO_S>().bus;
  }
  std::string driverName(uint32_t id) {
    Command v(AB_CTRL_CMD_TYPE, AB_CTRL_GET_DRIVER_VERSION, id, sizeof(AB_DRIVER_VERSION_S));
    EXPECT_EQ(v.send(), 0);
    return v.as<AB_DRIVER_VERSION_S>().driverName;
  }
};

TEST_F(DiscoveryTest, ClassicControllersKeepTheirIdsAndAreListedInPciOrder) {
  json f = abtest::defaultFixture();
  json first = f["controllers"][1];   // bus 5, answers adapter index 0
  json second = f["controllers"][1];
  second["pci"]["bus"] = 3;
  second["hostNo"] = 4;
  second["adapterName"] = "vmhba4";
  f["controllers"] = json::array({first, second});
  resetTo(f.dump());
  ASSERT_EQ(init(), 0);
  ASSERT_EQ(list_.count, 2);
  EXPECT_EQ(list_.ctrlId[0], 1u);
  EXPECT_EQ(list_.ctrlId[1], 0u);
  EXPECT_EQ(busOf(0), 5u);
  EXPECT_EQ(busOf(1), 3u);
}

TEST_F(DiscoveryTest, ManagementInstancesWithGapsKeepHandleAdapterAndIdTogether) {
  json f = abtest::defaultFixture();
  json third = f["controllers"][0];
  third["path"]["instance"] = 2;
  third["pci"]["bus"] = 7;
  third["hostNo"] = 6;
  third["adapterName"] = "vmhba6";
  f["controllers"].push_back(third);
  resetTo(f.dump());
  ASSERT_EQ(init(), 0);
  ASSERT_EQ(list_.count, 3);
  EXPECT_EQ(busOf(0), 5u);  // classic first
  EXPECT_EQ(busOf(1), 3u);  // instance 0
  EXPECT_EQ(busOf(2), 7u);  // instance 2
  // Commands reach the controller of their id: each answers with its own host.
  journalOn();
  Command a(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ALARM, 2, 1);
  EXPECT_EQ(a.send(), 0);
  auto sent = dcmds(0x01030100);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["controller"], 2);
  EXPECT_EQ(sent[0]["path"], "mgmt2");
}

TEST_F(DiscoveryTest, AnInstanceWhoseAdapterCannotBeReadKeepsItsPlaceUnread) {
  // Only "no adapter there" frees the place: otherwise the controllers
  // after it would take its number. The management instance's adapter
  // information (callback 18), and the control node's adapter indexes.
  // An index that fails after the node's last adapter may have been the end
  // of its list: that place answers "no controller" (in doubt); one that
  // fails before an adapter is one.
  const json instance = {{"callback", 18}, {"count", 1}};
  const json node = {{"ioctl", "0xC0104D05"}, {"count", 1}};
  const json secondIndex = {{"ioctl", "0xC0104D05"}, {"after", 1}, {"count", 1}};
  const json fromSecondIndex = {{"ioctl", "0xC0104D05"}, {"after", 1}};
  struct Row {
    json fixture;
    json hook;
    const char *err;
    uint16_t count;
    uint32_t unread, readable;  // ids
    const char *driver;         // of the readable one
    uint32_t unreadStatus;
  } rows[] = {
      {abtest::defaultFixture(), instance, "EIO", 2, kMgmt, kClassic, "velmraid_sas", AB_ERR_IOCTL_FAILED},
      {abtest::defaultFixture(), instance, "EBUSY", 2, kMgmt, kClassic, "velmraid_sas", AB_ERR_IOCTL_FAILED},
      {abtest::defaultFixture(), instance, "ENODEV", 1, 0, kClassic, "velmraid_sas", 0},
      // index 0 fails and index 1 answers "no adapter": one adapter or none
      {abtest::defaultFixture(), node, "EIO", 2, kClassic, kMgmt, "qov-vz3", AB_ERR_NO_CONTROLLER},
      {abtest::defaultFixture(), node, "ENODEV", 1, 0, 0, "qov-vz3", 0},  // the instance's adapter takes the first id
      // index 1 fails past the only adapter, index 2 answers "no adapter"
      {abtest::defaultFixture(), secondIndex, "EIO", 3, 1, kClassic, "velmraid_sas", AB_ERR_NO_CONTROLLER},
      // every index from 1 on fails: no index ends the list, index 1 is in doubt
      {abtest::defaultFixture(), fromSecondIndex, "EIO", 3, 1, kClassic, "velmraid_sas", AB_ERR_NO_CONTROLLER},
      // index 0 fails before the adapter at index 1: a place
      {twoClassicHosts(), node, "EIO", 3, 0, 1, "velmraid_sas", AB_ERR_IOCTL_FAILED},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.hook.dump() + r.err + " " + std::to_string(r.fixture["controllers"].size()));
    resetTo(r.fixture.dump());
    json h = r.hook;
    h["errno"] = r.err;
    hook(h);
    ASSERT_EQ(init(), 0);
    ASSERT_EQ(list_.count, r.count);
    EXPECT_EQ(driverName(r.readable), r.driver);
    if (r.unreadStatus != 0) {
      // Every command naming it answers the read's status; none is sent.
      journalOn();
      for (uint8_t cmd : {AB_CTRL_GET_INFO, AB_CTRL_GET_PCI_INFO, AB_CTRL_GET_ALARM}) {
        Command c(AB_CTRL_CMD_TYPE, cmd, r.unread, 2384);
        EXPECT_EQ(c.send(), static_cast<int>(r.unreadStatus)) << int(cmd);
      }
      EXPECT_TRUE(journal().empty());
    }
    EXPECT_EQ(Command(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB).send(), 0);
    initialised_ = false;
  }
}

TEST_F(DiscoveryTest, HostVersionSelectsTheAdapterSource) {
  for (const char *version : {"6.7.0", "3.5.0"}) {
    setHostVersion(version);
    journalOn();
    ASSERT_EQ(init(), 0) << version;
    EXPECT_EQ(list_.count, 2);
    size_t adapterIoctls = 0;
    for (const json &e : journal())
      if (e.value("request", "") == "0xC0104D05") ++adapterIoctls;
    // 4.0 and later ask the driver (index 0 answers, index 1 does not);
    // older hosts read the /proc adapter map.
    EXPECT_EQ(adapterIoctls, std::string(version) == "6.7.0" ? 2u : 0u) << version;
    EXPECT_EQ(busOf(kClassic), 5u);
    EXPECT_EQ(Command(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB).send(), 0);
    initialised_ = false;
  }
}

TEST_F(DiscoveryTest, DriverVersionOfEachPath) {
  json f = abtest::defaultFixture();
  json swr = f["controllers"][1];
  swr["path"] = {{"kind", "classic"}, {"family", 1}};
  swr["pci"]["bus"] = 9;
  swr["hostNo"] = 8;
  swr["driver"]["version"] = "06.100.01.00";
  f["controllers"].push_back(swr);
  resetTo(f.dump());
  ASSERT_EQ(init(), 0);
  ASSERT_EQ(list_.count, 3);
  EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_GET_DRIVER_VERSION, kMgmt, 111).send(), 0x800C);
  Command classic(AB_CTRL_CMD_TYPE, AB_CTRL_GET_DRIVER_VERSION, kClassic, sizeof(AB_DRIVER_VERSION_S));
  ASSERT_EQ(classic.send(), 0);
  const auto &c = classic.as<AB_DRIVER_VERSION_S>();
  EXPECT_STREQ(c.signature, "QOVTERRA");
  EXPECT_STREQ(c.driverName, "velmraid_sas");
  EXPECT_STREQ(c.driverVersion, "07.706.03.00");
  EXPECT_STREQ(c.releaseDate, "2018/03/16");
  EXPECT_EQ(driverName(kMgmt), "qov-vz3");
  // The software-RAID driver fills the record itself.
  Command sw(AB_CTRL_CMD_TYPE, AB_CTRL_GET_DRIVER_VERSION, 2, sizeof(AB_DRIVER_VERSION_S));
  ASSERT_EQ(sw.send(), 0);
  EXPECT_STREQ(sw.as<AB_DRIVER_VERSION_S>().driverName, "velmsr");
  EXPECT_STREQ(sw.as<AB_DRIVER_VERSION_S>().osName, "VMkernel");
  EXPECT_STREQ(sw.as<AB_DRIVER_VERSION_S>().driverVersion, "06.100.01.00");
}

TEST_F(DiscoveryTest, PciInformationFromTheDriverOrTheHostTool) {
  ASSERT_EQ(init(), 0);
  EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PCI_INFO, kClassic, 111).send(), 0x800C);
  Command fromDriver(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PCI_INFO, kClassic, sizeof(AB_PCI_INFO_S));
  ASSERT_EQ(fromDriver.send(), 0);
  const auto &p = fromDriver.as<AB_PCI_INFO_S>();
  EXPECT_EQ(p.bus, 5u);
  EXPECT_EQ(p.device, 0);
  EXPECT_EQ(p.interruptLine, 10);
  EXPECT_EQ(p.configSpace[0x0A], 0x04);  // RAID bus controller
  Command mgmt(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PCI_INFO, kMgmt, sizeof(AB_PCI_INFO_S));
  ASSERT_EQ(mgmt.send(), 0);
  EXPECT_EQ(mgmt.as<AB_PCI_INFO_S>().interruptLine, 11);

  // The driver does not answer: the host tool does, with the same values,
  // run through the platform in the console OS as outside it (no shell).
  hook({{"ioctl", "0x80744D07"}, {"errno", "EIO"}});
  hook({{"callback", 17}, {"errno", "EIO"}});
  for (const bool console : {false, true}) {
    SCOPED_TRACE(console ? "console OS" : "VMkernel");
    edit([&](json &s) {
      s["host"]["inConsoleOs"] = console;
      return true;
    });
    Command *fromDriverRows[] = {&fromDriver, &mgmt};
    const uint32_t ids[] = {kClassic, kMgmt};
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(ids[i]);
      Command fromTool(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PCI_INFO, ids[i], sizeof(AB_PCI_INFO_S));
      ASSERT_EQ(fromTool.send(), 0);
      const auto &driver = fromDriverRows[i]->as<AB_PCI_INFO_S>();
      EXPECT_EQ(fromTool.as<AB_PCI_INFO_S>().interruptLine, driver.interruptLine);
      EXPECT_EQ(std::memcmp(fromTool.as<AB_PCI_INFO_S>().configSpace, driver.configSpace, 72), 0);
    }
  }
}

// The library's port with one fault: the open of one node or file, or the
// opening of the management instances from the n-th probe on, fails with
// an errno, or the driver's adapter information fails with EIO on every
// node for the adapter indexes from infoFailFrom on, or the reads of the
// file opened as node fail with readErr.
struct PortFault {
  std::string node;
  int openErr = 0;
  int mgmtErr = 0;
  int mgmtFrom = 0;
  int probes = 0;
  int infoFailFrom = -1;  // none
  int readErr = 0;
  int readFd = -1;  // the descriptor of node while readErr fails its reads
};
PortFault gFault;
const AB_OS_PORT *gPortBefore = nullptr;
AB_OS_PORT gFaultyPort;

using SetPortFn = void (*)(const AB_OS_PORT *);

// The library's function that puts a port in place; the library's own port
// is kept in gPortBefore and copied into gFaultyPort, whose calls a test
// replaces by the faulty ones it needs.
SetPortFn faultyPortSetter() {
  using GetPortFn = const AB_OS_PORT *(*)();
  auto get = reinterpret_cast<GetPortFn>(abtest::Library::instance().symbol("ABGetOsPort"));
  auto set = reinterpret_cast<SetPortFn>(abtest::Library::instance().symbol("ABSetOsPort"));
  if (get == nullptr || set == nullptr) return nullptr;
  gPortBefore = get();
  gFaultyPort = *gPortBefore;
  return set;
}

int faultyOpen(const char *path, int flags) {
  if (gFault.openErr != 0 && gFault.node == path) {
    errno = gFault.openErr;
    return -1;
  }
  const int fd = gPortBefore->open(path, flags);
  if (gFault.readErr != 0 && gFault.node == path) gFault.readFd = fd;
  return fd;
}

// The descriptor number may come back for another file.
int faultyClose(int fd) {
  if (fd == gFault.readFd) gFault.readFd = -1;
  return gPortBefore->close(fd);
}

ssize_t faultyRead(int fd, void *buf, size_t len) {
  if (gFault.readErr != 0 && fd >= 0 && fd == gFault.readFd) {
    errno = gFault.readErr;
    return -1;
  }
  return gPortBefore->read(fd, buf, len);
}

int faultyIoctl(int fd, unsigned long request, void *arg) {
  if (gFault.infoFailFrom >= 0 && request == kQdxIocGetDriverInfo &&
      static_cast<const QdxDriverAdapterInfo *>(arg)->adapterIndex >= gFault.infoFailFrom) {
    errno = EIO;
    return -1;
  }
  return gPortBefore->ioctl(fd, request, arg);
}

int faultyMgmtInit(vmk_MgmtApiSignature *sig, vmk_uint64 cookie, vmk_MgmtUserHandle *handle) {
  if (gFault.mgmtErr != 0 && gFault.probes++ >= gFault.mgmtFrom) {
    errno = gFault.mgmtErr;
    return -1;
  }
  return gPortBefore->mgmtInit(sig, cookie, handle);
}

TEST_F(DiscoveryTest, ADriverThatCannotBeAskedIsNotOneWithoutControllers) {
  const SetPortFn set = faultyPortSetter();
  ASSERT_NE(set, nullptr);
  gFaultyPort.open = faultyOpen;
  gFaultyPort.mgmtInit = faultyMgmtInit;
  gFaultyPort.ioctl = faultyIoctl;
  const char *node = "/dev/velmraid_sas_ioctl";
  // Only a node or instance that is not there is absent; any other failure
  // fails the initialisation, which keeps nothing of the attempt. An adapter
  // index that cannot be read keeps its place only before one the driver
  // answered: a driver failing every index past its controllers lists one
  // place in doubt after them (its end is not known; not 64 unread ones),
  // and one that answers no index at all cannot list its controllers.
  struct Row {
    PortFault fault;
    uint32_t status;
    uint16_t count;
  } rows[] = {
      {{node, ENOENT}, 0, 1},
      {{node, ENXIO}, 0, 1},
      {{node, ENODEV}, 0, 1},
      {{node, EACCES}, 0x8023, 0},
      {{node, EIO}, 0x8023, 0},
      {{"", 0, ENOENT}, 0, 1},
      {{"", 0, EIO}, 0x8023, 0},
      {{"", 0, EINVAL}, 0x8023, 0},
      {{"", 0, EIO, 1}, 0x8023, 0},  // after instance 0 was opened
      {{"", 0, 0, 0, 0, 1}, 0, 3},
      {{"", 0, 0, 0, 0, 0}, 0x8023, 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.fault.node + " " + std::to_string(r.fault.openErr) + " " + std::to_string(r.fault.mgmtErr) +
                 " from " + std::to_string(r.fault.mgmtFrom) + " info from " + std::to_string(r.fault.infoFailFrom));
    gFault = r.fault;
    set(&gFaultyPort);
    const int status = init();
    set(gPortBefore);
    EXPECT_EQ(static_cast<uint32_t>(status), r.status);
    EXPECT_EQ(list_.count, r.count);
    if (status == 0) {
      EXPECT_EQ(Command(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB).send(), 0);
      initialised_ = false;
    } else {
      EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ALARM, 0, 1).send(), 0x801A);
    }
    // Without the fault the next initialisation finds both controllers,
    // each once.
    ASSERT_EQ(init(), 0);
    ASSERT_EQ(list_.count, 2);
    EXPECT_EQ(busOf(kClassic), 5u);
    EXPECT_EQ(busOf(kMgmt), 3u);
    EXPECT_EQ(Command(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB).send(), 0);
    initialised_ = false;
  }
}

// The numbers of the /proc map are read whole: an entry whose host number or
// address is garbled, empty or beyond its field is one that cannot be read
// (it keeps its place, unread), never host or address 0; one line end after
// the number is what the driver writes.
TEST_F(DiscoveryTest, AnAdapterMapEntryWhoseNumberDoesNotReadKeepsItsPlace) {
  // Hosts 3 (bus 5) and 4 (bus 2), ids 0 and 1, as in the test below.
  const json f = twoClassicHosts();
  const std::string map = "/proc/scsi/velmraid_sas/hba_map/";
  struct Row {
    const char* what;
    std::string path, text;  // written over the generated map
    int unread;              // the id listed unread; -1: none
    std::vector<uint32_t> order;  // the list's ids: read ones by address
    uint32_t readable;  // a classic controller read, with its bus
    uint32_t readableBus;
  } rows[] = {
      {"address and line end", map + "3/bus_devfn", "327680\n", -1, {1, 0, 2}, 0, 5},
      {"address without line end", map + "3/bus_devfn", "327680", -1, {1, 0, 2}, 0, 5},
      {"garbled address", map + "3/bus_devfn", "garbage\n", 0, {0, 1, 2}, 1, 2},
      {"address followed by letters", map + "3/bus_devfn", "327680x\n", 0, {0, 1, 2}, 1, 2},
      {"address with a sign", map + "3/bus_devfn", "-327680\n", 0, {0, 1, 2}, 1, 2},
      {"address beyond 24 bits", map + "3/bus_devfn", "16777216\n", 0, {0, 1, 2}, 1, 2},
      {"two line ends", map + "3/bus_devfn", "327680\n\n", 0, {0, 1, 2}, 1, 2},
      {"empty address", map + "4/bus_devfn", "", 1, {0, 1, 2}, 0, 5},
      // Its name read as far as it goes would be host 3 again.
      {"entry that names no host", map + "3x/bus_devfn", "196608\n", 1, {2, 1, 0, 3}, 0, 5},
      // One past the largest host number: not host 0, which its low 16 bits name.
      {"entry beyond the host numbers", map + "65536/bus_devfn", "196608\n", 2, {1, 0, 2, 3}, 0, 5},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    resetTo(f.dump());
    setHostVersion("3.5.0");
    writeRootFile(r.path, r.text);
    ASSERT_EQ(init(), 0);
    const auto count = static_cast<uint32_t>(r.order.size());
    ASSERT_EQ(list_.count, count);
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(list_.ctrlId[i], r.order[i]);
    EXPECT_EQ(busOf(r.readable), r.readableBus);
    EXPECT_EQ(busOf(count - 1), 3u);  // the management instance's controller
    for (uint32_t id = 0; id + 1 < count; ++id) {
      Command c(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, id, 2384);
      EXPECT_EQ(c.send(), static_cast<int>(id) == r.unread ? static_cast<int>(AB_ERR_OS_DEVICE) : 0) << id;
    }
    EXPECT_EQ(Command(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB).send(), 0);
    initialised_ = false;
  }
}

TEST_F(DiscoveryTest, AnAdapterMapEntryThatCannotBeReadKeepsItsPlace) {
  const SetPortFn set = faultyPortSetter();
  ASSERT_NE(set, nullptr);
  gFaultyPort.open = faultyOpen;
  gFaultyPort.read = faultyRead;
  gFaultyPort.close = faultyClose;
  // An older host lists its hardware-RAID controllers from the /proc map:
  // hosts 3 (bus 5) and 4 (bus 2) there, ids 0 and 1, and the management
  // instance's controller (bus 3) after them.
  const json f = twoClassicHosts();
  const std::string host3 = "/proc/scsi/velmraid_sas/hba_map/3/bus_devfn";
  const std::string host4 = "/proc/scsi/velmraid_sas/hba_map/4/bus_devfn";
  // Whatever keeps the entry's file from being read, the entry keeps its
  // id: the controllers after it keep theirs.
  struct Row {
    PortFault fault;
    uint32_t unread, readable;  // ids of the two classic controllers
    uint32_t readableBus;
  } rows[] = {
      {{host3, EACCES}, 0, 1, 2},
      {{host3, EIO}, 0, 1, 2},
      {{host3, ENOENT}, 0, 1, 2},
      {{host3, 0, 0, 0, 0, -1, EIO}, 0, 1, 2},
      {{host4, EACCES}, 1, 0, 5},
      {{host4, 0, 0, 0, 0, -1, EISDIR}, 1, 0, 5},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.fault.node + " open " + std::to_string(r.fault.openErr) + " read " +
                 std::to_string(r.fault.readErr));
    resetTo(f.dump());
    setHostVersion("3.5.0");
    gFault = r.fault;
    set(&gFaultyPort);
    const int status = init();
    set(gPortBefore);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(list_.count, 3);
    // Listed in its place: the readable one has nothing to be ordered
    // against.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(list_.ctrlId[i], i);
    EXPECT_EQ(busOf(r.readable), r.readableBus);
    EXPECT_EQ(busOf(2), 3u);  // the management instance's controller
    // Every command naming it answers the read's status; none is sent.
    journalOn();
    for (uint8_t cmd : {AB_CTRL_GET_INFO, AB_CTRL_GET_PCI_INFO, AB_CTRL_GET_ALARM}) {
      Command c(AB_CTRL_CMD_TYPE, cmd, r.unread, 2384);
      EXPECT_EQ(c.send(), AB_ERR_OS_DEVICE) << int(cmd);
    }
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(Command(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB).send(), 0);
    initialised_ = false;
  }
}

TEST_F(DiscoveryTest, AnAdapterMapThatCannotBeReadIsNotAnEmptyOne) {
  using MapFn = uint32_t (*)(AB_ADAPTER_REC *, uint32_t *, uint32_t, uint32_t *);
  auto map = reinterpret_cast<MapFn>(abtest::Library::instance().symbol("ab_proc_get_adapter_map"));
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(init(), 0);  // the family records
  AB_ADAPTER_REC table[AB_MAX_CONTROLLERS] = {};
  uint32_t unread[AB_MAX_CONTROLLERS];
  std::fill(std::begin(unread), std::end(unread), 99u);
  uint32_t count = 99;
  EXPECT_EQ(map(table, &count, 0, unread), 0u);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(table[0].hostNo, 3u);
  EXPECT_EQ(table[0].bus, 5u);
  EXPECT_EQ(unread[0], 0u);
  count = 99;
  EXPECT_EQ(map(table, &count, 1, unread), 0u) << "no map of the family: no adapter";
  EXPECT_EQ(count, 0u);
  // A state that cannot be loaded has no host tree to read.
  replaceStateText("{ not json");
  count = 99;
  EXPECT_EQ(map(table, &count, 0, unread), 0x8023u);
  EXPECT_EQ(count, 0u);
}

TEST_F(DiscoveryTest, ExtendedVirtualDriveSupportRewritesTheMailbox) {
  for (uint8_t flag : {0, 1}) {
    ASSERT_EQ(init(flag), 0);
    journalOn();
    Command list(AB_CTRL_CMD_TYPE, AB_CTRL_GET_LD_LIST, kMgmt, sizeof(QdxLdList));
    EXPECT_EQ(list.send(), 0);
    auto sent = dcmds(0x03010000);
    ASSERT_EQ(sent.size(), 1u);
    // The management controller reports 256-virtual-drive support.
    EXPECT_EQ(sent[0]["mbox"], abtest::mbox({flag}));
    EXPECT_EQ(Command(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB).send(), 0);
    initialised_ = false;
  }
}

TEST_F(DiscoveryTest, SupportProbeThatFailsIsMadeAgainOnceWhenARequestNeedsIt) {
  // The management controller numbers 256 virtual drives; its controller
  // information read fails `failures` times in a row, from the one at
  // discovery on. The first request whose mailbox carries the support (with
  // the extended form asked for, the version report's own information read
  // at start; else the all-virtual-drive allowed operations) reads it again,
  // asked as at discovery, without the byte, and goes on with that answer;
  // when that read fails too, whether the byte is to be set is not known:
  // the request fails with the read's status and is not sent. That answer
  // stands for the run: the same command made again reads nothing again.
  // Requests that do not carry the byte, and the other controller, stand.
  constexpr uint32_t kInfo = 0x01010000;
  constexpr uint32_t kList = 0x03010000;
  constexpr uint32_t kAllOps = 0x030B0100;
  constexpr uint32_t kAlarm = 0x01030100;
  constexpr uint32_t kAllOpsSize = sizeof(AB_ALL_LD_ALLOWED_OPS_S);
  struct Sent {
    uint32_t opcode;
    uint8_t mboxByte0;
  };
  struct Row {
    int failures;      // of the controller information read, from discovery on
    uint8_t flag;      // the application handles 240 virtual drives
    uint32_t ctrl;
    uint8_t cmd;
    uint32_t size;
    uint32_t opcode;   // the request the command sends
    int status;        // of the command, made once and then again
    // Information reads and the command's request to its controller, in
    // order: from the library's start to the command, then the same
    // command made again.
    std::vector<Sent> sent;
    std::vector<Sent> again;
  } rows[] = {
      {1, 1, kMgmt, AB_CTRL_GET_LD_LIST, sizeof(QdxLdList), kList, 0,
       {{kInfo, 0}, {kInfo, 0}, {kInfo, 1}, {kList, 1}}, {{kList, 1}}},
      {2, 1, kMgmt, AB_CTRL_GET_LD_LIST, sizeof(QdxLdList), kList, 3, {{kInfo, 0}, {kInfo, 0}}, {}},
      // A third failure waits in vain: the read is made again only once.
      {3, 1, kMgmt, AB_CTRL_GET_LD_LIST, sizeof(QdxLdList), kList, 3, {{kInfo, 0}, {kInfo, 0}}, {}},
      {1, 1, kMgmt, AB_CTRL_GET_INFO, sizeof(QdxCtrlInfo), kInfo, 0,
       {{kInfo, 0}, {kInfo, 0}, {kInfo, 1}, {kInfo, 1}}, {{kInfo, 1}}},
      {2, 1, kMgmt, AB_CTRL_GET_INFO, sizeof(QdxCtrlInfo), kInfo, 3, {{kInfo, 0}, {kInfo, 0}}, {}},
      {1, 1, kMgmt, AB_CTRL_GET_ALL_LDS_ALLOWED_OPS, kAllOpsSize, kAllOps, 0,
       {{kInfo, 0}, {kInfo, 0}, {kInfo, 1}, {kAllOps, 1}}, {{kAllOps, 1}}},
      {2, 1, kMgmt, AB_CTRL_GET_ALL_LDS_ALLOWED_OPS, kAllOpsSize, kAllOps, 3, {{kInfo, 0}, {kInfo, 0}}, {}},
      // The all-virtual-drive allowed operations carry the support whatever
      // the application handles; the version report's read does not.
      {1, 0, kMgmt, AB_CTRL_GET_ALL_LDS_ALLOWED_OPS, kAllOpsSize, kAllOps, 0,
       {{kInfo, 0}, {kInfo, 0}, {kInfo, 0}, {kAllOps, 1}}, {{kAllOps, 1}}},
      {3, 0, kMgmt, AB_CTRL_GET_ALL_LDS_ALLOWED_OPS, kAllOpsSize, kAllOps, 3,
       {{kInfo, 0}, {kInfo, 0}, {kInfo, 0}}, {}},
      {2, 1, kMgmt, AB_CTRL_GET_ALARM, 1, kAlarm, 0, {{kInfo, 0}, {kInfo, 0}, {kAlarm, 0}}, {{kAlarm, 0}}},
      {2, 1, kClassic, AB_CTRL_GET_LD_LIST, sizeof(QdxLdList), kList, 0,
       {{kInfo, 0}, {kInfo, 0}, {kList, 0}}, {{kList, 0}}},
      {2, 0, kMgmt, AB_CTRL_GET_LD_LIST, sizeof(QdxLdList), kList, 0, {{kInfo, 0}, {kInfo, 0}, {kList, 0}}, {{kList, 0}}},
      {1, 0, kMgmt, AB_CTRL_GET_INFO, sizeof(QdxCtrlInfo), kInfo, 0, {{kInfo, 0}, {kInfo, 0}, {kInfo, 0}}, {{kInfo, 0}}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(std::to_string(r.failures) + " failures, flag " + std::to_string(r.flag) + " ctrl " +
                 std::to_string(r.ctrl) + " cmd " + std::to_string(r.cmd));
    resetTo(abtest::defaultFixture().dump());
    hook({{"opcode", "0x01010000"}, {"controller", 0}, {"status", 3}, {"count", r.failures}});
    journalOn();
    ASSERT_EQ(init(r.flag), 0);
    ASSERT_EQ(list_.count, 2);
    for (const std::vector<Sent> *want : {&r.sent, &r.again}) {
      SCOPED_TRACE(want == &r.sent ? "first" : "again");
      if (want == &r.again) journalOn();
      Command c(AB_CTRL_CMD_TYPE, r.cmd, r.ctrl, r.size);
      EXPECT_EQ(c.send(), r.status);
      // The simulator numbers the management controller 0.
      const int simCtrl = r.ctrl == kMgmt ? 0 : 1;
      std::vector<json> sent;
      for (const json &e : journal()) {
        const std::string op = e.value("opcode", "");
        if (e.value("kind", "") == "dcmd" && e.value("controller", -1) == simCtrl &&
            (op == abtest::opcodeText(kInfo) || op == abtest::opcodeText(r.opcode)))
          sent.push_back(e);
      }
      ASSERT_EQ(sent.size(), want->size()) << json(sent).dump();
      for (size_t i = 0; i < want->size(); ++i) {
        EXPECT_EQ(sent[i]["opcode"], abtest::opcodeText((*want)[i].opcode)) << i;
        EXPECT_EQ(sent[i]["mbox"], abtest::mbox({(*want)[i].mboxByte0})) << i;
      }
    }
    EXPECT_EQ(Command(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB).send(), 0);
    initialised_ = false;
  }
}

}  // namespace
