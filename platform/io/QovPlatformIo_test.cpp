#include <atomic>
#include <csignal>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/tests/SimTestSupport.h"
#include "hwsim/SimControl.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxStatus.h"
#include "qov_platform_io.h"

using simtest::LowBuffer;

namespace {

class NodeTest : public simtest::SimTest {};

TEST_F(NodeTest, HostPathsResolveUnderTheRoot) {
  char out[512];
  std::string root = hwsim::control::rootDir();
  ASSERT_NE(qov_host_path("/proc/vmware/version", out, sizeof out), nullptr);
  EXPECT_EQ(std::string(out), root + "/proc/vmware/version");
  ASSERT_NE(qov_host_path("/etc/qov/zadivadazeda.ini", out, sizeof out), nullptr);
  EXPECT_EQ(std::string(out), root + "/etc/qov/zadivadazeda.ini");
  ASSERT_NE(qov_host_path("/var/log/qz_mgmt.log", out, sizeof out), nullptr);
  EXPECT_EQ(std::string(out), root + "/var/log/qz_mgmt.log");
  ASSERT_NE(qov_host_path("/var/lib/x", out, sizeof out), nullptr);
  EXPECT_STREQ(out, "/var/lib/x");
  ASSERT_NE(qov_host_path("/procfs/x", out, sizeof out), nullptr);
  EXPECT_STREQ(out, "/procfs/x");
  ASSERT_NE(qov_host_path("relative/proc", out, sizeof out), nullptr);
  EXPECT_STREQ(out, "relative/proc");
  EXPECT_EQ(qov_host_path("/proc/vmware/version", out, 8), nullptr);
  setenv("QOV_PLATFORM_ROOT", "/srv/fixture/", 1);
  ASSERT_NE(qov_host_path("/sys/bus/pci", out, sizeof out), nullptr);
  EXPECT_STREQ(out, "/srv/fixture/sys/bus/pci");
  setenv("QOV_PLATFORM_ROOT", "/", 1);
  ASSERT_NE(qov_host_path("/sys/bus/pci", out, sizeof out), nullptr);
  EXPECT_STREQ(out, "/sys/bus/pci");
  unsetenv("QOV_PLATFORM_ROOT");
  // The generated tree holds what the library reads.
  int fd = qov_open("/proc/vmware/version", O_RDONLY);
  ASSERT_GE(fd, 0);
  char text[64] = {};
  EXPECT_GT(read(fd, text, sizeof text - 1), 0);
  EXPECT_EQ(std::string(text).rfind("VMware ESXi 6.7.0", 0), 0u);
  EXPECT_EQ(qov_close(fd), 0);
  fd = qov_open("/proc/scsi/velmraid_sas/hba_map/3/bus_devfn", O_RDONLY);
  ASSERT_GE(fd, 0);
  std::memset(text, 0, sizeof text);
  EXPECT_GT(read(fd, text, sizeof text - 1), 0);
  EXPECT_EQ(std::atoi(text), 5 << 16);
  EXPECT_EQ(qov_close(fd), 0);
  // The tools' logs have their directory in the tree.
  EXPECT_EQ(access((root + "/var/log").c_str(), W_OK), 0);
  // A state that cannot be loaded has no tree: the one left beside it from
  // the state before is not served (its adapter map would count that
  // state's controllers), and nothing under the root is taken for absent.
  ASSERT_EQ(truncate(hwsim::control::statePath().c_str(), 40), 0);
  errno = 0;
  EXPECT_EQ(qov_host_path("/proc/scsi/velmraid_sas/hba_map/3/bus_devfn", out, sizeof out), nullptr);
  EXPECT_EQ(errno, EIO);
  errno = 0;
  EXPECT_EQ(qov_open("/proc/scsi/velmraid_sas/hba_map/3/bus_devfn", O_RDONLY), -1);
  EXPECT_EQ(errno, EIO);
  struct stat st;
  errno = 0;
  EXPECT_EQ(qov_stat("/proc/scsi/velmraid_sas/hba_map", &st), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(access((root + "/proc/scsi/velmraid_sas/hba_map/3/bus_devfn").c_str(), R_OK), 0) << "left as it was";
  // Paths outside the root, and a fixture tree the platform is given, are
  // no files of the state.
  ASSERT_NE(qov_host_path("/var/lib/x", out, sizeof out), nullptr);
  EXPECT_STREQ(out, "/var/lib/x");
  setenv("QOV_PLATFORM_ROOT", "/srv/fixture/", 1);
  ASSERT_NE(qov_host_path("/sys/bus/pci", out, sizeof out), nullptr);
  EXPECT_STREQ(out, "/srv/fixture/sys/bus/pci");
  unsetenv("QOV_PLATFORM_ROOT");
  resetTo("");
  ASSERT_NE(qov_host_path("/proc/vmware/version", out, sizeof out), nullptr);
  EXPECT_EQ(std::string(out), root + "/proc/vmware/version");
}

TEST_F(NodeTest, ClassicNodeAnswersDiscoveryAndPackets) {
  // Only the hardware-RAID family has a controller in the default system.
  errno = 0;
  EXPECT_LT(qov_open("/dev/velmraid_swr_ioctl_node", O_RDONLY), 0);
  EXPECT_EQ(errno, ENOENT);
  int fd = qov_open("/dev/velmraid_sas_ioctl", O_RDONLY);
  ASSERT_GE(fd, 0);

  QdxDriverAdapterInfo info{};
  info.adapterIndex = 0;
  ASSERT_EQ(qov_ioctl(fd, kQdxIocGetDriverInfo, &info), 0);
  EXPECT_EQ(info.hostNo, 3);
  EXPECT_EQ(info.pciBus, 5);
  info = {};
  info.adapterIndex = 1;
  EXPECT_EQ(qov_ioctl(fd, kQdxIocGetDriverInfo, &info), -1);
  EXPECT_EQ(errno, ENODEV);

  QdxDriverVersionReply ver{};
  ASSERT_EQ(qov_ioctl(fd, kQdxIocGetDriverVersion, &ver), 0);
  EXPECT_STREQ(ver.version, "07.706.03.00");
  QdxDriverPciInfo pci{};
  pci.hostNo = 3;
  ASSERT_EQ(qov_ioctl(fd, kQdxIocGetPciInfo, &pci), 0);
  EXPECT_EQ(pci.interruptLine, 10);

  LowBuffer buf(sizeof(QdxCtrlInfo));
  simtest::DcmdResult r = simtest::classicDcmd(fd, 3, 0x01010000, {}, kQdxDirFromController, &buf, 2384);
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.status, kQdxStatOk);
  EXPECT_STREQ(reinterpret_cast<const QdxCtrlInfo *>(buf.data())->productName, "Velmaraz 9341-4i");

  // A host number no controller of the family has; the software-RAID
  // request codes on this family.
  EXPECT_EQ(simtest::classicDcmd(fd, 9, 0x01010000, {}, kQdxDirFromController, &buf, 2384).rc, -1);
  QdxDriverEventRequest ev{3, 0, 1, 0};
  EXPECT_EQ(qov_ioctl(fd, kQdxIocArmEvent, &ev), -1);
  EXPECT_EQ(errno, ENOTTY);
  EXPECT_EQ(qov_close(fd), 0);
}

TEST_F(NodeTest, DriverAnswersItsOwnRequests) {
  // A system with one software-RAID controller: packets use 0xC1145201 and
  // the event request 0x400C5203 is taken.
  resetTo(R"({"controllers": [{"path": {"kind": "classic", "family": 1}, "hostNo": 4,
             "pci": {"bus": 9}, "driver": {"version": "17.01.2014.0529"},
             "records": {"ctrlInfo": {"productName": "Velmaraz SWR"}}}]})");
  int fd = qov_open("/dev/velmraid_swr_ioctl_node", O_RDONLY);
  ASSERT_GE(fd, 0);
  LowBuffer packet(sizeof(AB_IOC_PACKET));
  LowBuffer buf(112);
  uint8_t mbox[12] = {};
  simtest::buildDcmd(reinterpret_cast<AB_IOC_PACKET *>(packet.data()), 4, kQdxDriverOpVersion, mbox,
                     kQdxDirFromController, &buf, 112);
  EXPECT_EQ(qov_ioctl(fd, kQdxIocFirePacket, packet.data()), -1);
  ASSERT_EQ(qov_ioctl(fd, kQdxIocFirePacketSwr, packet.data()), 0);
  EXPECT_EQ(reinterpret_cast<AB_IOC_PACKET *>(packet.data())->frame.cmdStatus, 0);
  const auto *v = reinterpret_cast<const QdxDriverVersionRecord *>(buf.data());
  EXPECT_STREQ(v->signature, "QOVTERRA");
  EXPECT_STREQ(v->driverName, "velmsr");
  EXPECT_STREQ(v->driverVersion, "17.01.2014.0529");
  simtest::buildDcmd(reinterpret_cast<AB_IOC_PACKET *>(packet.data()), 4, kQdxDriverOpParameters, mbox,
                     kQdxDirFromController, &buf, 8);
  ASSERT_EQ(qov_ioctl(fd, kQdxIocFirePacketSwr, packet.data()), 0);
  EXPECT_EQ(buf.data()[0], 1);  // poll for events
  EXPECT_EQ(buf.data()[1], 1);  // scan
  QdxDriverEventRequest ev{4, 0, 1, 0xFFFF};
  EXPECT_EQ(qov_ioctl(fd, kQdxIocArmEvent, &ev), 0);
  EXPECT_EQ(qov_close(fd), 0);
}

std::atomic<int> gSigio{0};
void onSigio(int) { ++gSigio; }

TEST_F(NodeTest, PostedEventMakesTheNodeReadableAndSignals) {
  int fd = qov_open("/dev/velmraid_sas_ioctl", O_RDONLY);
  ASSERT_GE(fd, 0);
  pollfd p{fd, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 0), 0);

  struct sigaction sa {}, old{};
  sa.sa_handler = onSigio;
  sigaction(SIGIO, &sa, &old);
  gSigio = 0;
  ASSERT_EQ(qov_fcntl(fd, F_SETOWN, getpid()), 0);
  int flags = qov_fcntl(fd, F_GETFL, 0);
  ASSERT_EQ(qov_fcntl(fd, F_SETFL, flags | O_ASYNC), 0);

  // Clearing the event log posts an event on the controller behind this node.
  simtest::DcmdResult r = simtest::classicDcmd(fd, 3, 0x01040200, {}, 0, nullptr, 0);
  ASSERT_EQ(r.status, kQdxStatOk);
  ASSERT_EQ(poll(&p, 1, 1000), 1);
  EXPECT_TRUE(p.revents & POLLIN);
  for (int i = 0; i < 100 && gSigio == 0; ++i) usleep(10000);
  EXPECT_GE(gSigio.load(), 1);

  // The next request through the node consumes the notification.
  LowBuffer info(20);
  ASSERT_EQ(simtest::classicDcmd(fd, 3, 0x01040100, {}, kQdxDirFromController, &info, 20).status, 0);
  p.revents = 0;
  EXPECT_EQ(poll(&p, 1, 0), 0);
  sigaction(SIGIO, &old, nullptr);
  EXPECT_EQ(qov_close(fd), 0);
}

}  // namespace
