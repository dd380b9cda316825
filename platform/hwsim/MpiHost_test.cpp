// The host's side of the simulated MPI2 adapters: the driver's /proc
// texts naming each SCSI host's IOC number, the control nodes in /dev, the
// adapters' disks in /proc/scsi/scsi, /dev/disks and /dev/disk/by-id, the
// storage services of libvmkuser (adapter by PCI location, its devices,
// their paths and VPD page 0x83) and the pci-info tool.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <scsi/scsi_ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "hwsim/SimBackend.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Messages.h"
#include "platform/tests/MpiTestSupport.h"
#include "qov_platform_io.h"

using simtest::configFrame;
using simtest::MpiChannel;

namespace {

// The first `limit` bytes of a file of the platform root.
std::string rootText(const std::string &path, size_t limit = 65536) {
  char host[4096];
  if (!qov_host_path(path.c_str(), host, sizeof host)) return "";
  std::ifstream f(host, std::ios::binary);
  std::string s(limit, '\0');
  f.read(&s[0], static_cast<std::streamsize>(limit));
  s.resize(static_cast<size_t>(f.gcount()));
  return s;
}

bool rootExists(const std::string &path) {
  char host[4096];
  struct stat st;
  return qov_host_path(path.c_str(), host, sizeof host) && lstat(host, &st) == 0;
}

std::string linkOf(const std::string &path) {
  char host[4096], text[256] = {};
  if (!qov_host_path(path.c_str(), host, sizeof host)) return "";
  if (readlink(host, text, sizeof text - 1) <= 0) return "";
  return text;
}

class MpiHostTest : public simtest::SimTest {};

TEST_F(MpiHostTest, TheDriversProcTextsAndNodes) {
  EXPECT_TRUE(rootExists("/etc/vmware"));
  // Hosts 4-7: the IR adapter (instance 0), the IT-firmware one (instance
  // 1), the type-7 one (instance 2, IOC 2 on its node), the second
  // generation's (IOC 3 on its node).
  const char *numbers[] = {"ioc0", "ioc1", "ioc2", "ioc3"};
  for (int host = 4; host <= 7; ++host) {
    std::string text = rootText("/proc/scsi/zolscsih/" + std::to_string(host));
    EXPECT_EQ(text.compare(0, 4, numbers[host - 4]), 0) << text;
    EXPECT_NE(text.find("VORURI"), std::string::npos) << text;
  }
  EXPECT_FALSE(rootExists("/proc/scsi/zolscsih/3"));
  EXPECT_TRUE(rootExists("/dev/zol3ctl"));
  EXPECT_TRUE(rootExists("/dev/zol2ctl"));
  EXPECT_FALSE(rootExists("/dev/kxvsactl"));
}

TEST_F(MpiHostTest, TheAdaptersDisksAndTheirServices) {
  std::string name;
  ASSERT_EQ(hwsim::adapterForPci(6, 0, 0, &name), 0);
  EXPECT_EQ(name, "vmhba4");
  // The volume first, then the drives that are no member nor spare.
  std::vector<std::string> uids;
  ASSERT_EQ(hwsim::adapterDevices("vmhba4", &uids), 0);
  ASSERT_EQ(uids.size(), 4u);
  EXPECT_EQ(uids[1], "naa.4433221103000000");  // SATA drive 24
  EXPECT_EQ(uids[2], "naa.5000c500a1b2c311");  // drive 25
  // The volume's identifier holds its WWID as RAID volume page 1 gives it.
  vmk_MgmtUserHandle h = simtest::openMsgzol(0, kMsgzolVersionIr);
  ASSERT_NE(h, nullptr);
  MpiChannel ch = MpiChannel::mgmt(h);
  std::vector<uint8_t> f = configFrame(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeRaidVolume, 1, 0,
                                       kMpi2PgadForm1 | 0x1FF);
  simtest::MpiExchange x = ch.mpi(f.data(), f.size(), {}, 64, 24);
  ASSERT_EQ(x.iocStatus(), 0);
  std::vector<uint8_t> vpd;
  ASSERT_EQ(hwsim::deviceVpd83(uids[0], &vpd), 0);
  ASSERT_GE(vpd.size(), 24u);
  EXPECT_EQ(vpd[5] & 0x0F, 3);
  EXPECT_EQ(vpd[8] >> 4, 6);
  EXPECT_EQ(std::memcmp(&vpd[16], &x.dataIn[48], 8), 0);
  std::vector<hwsim::DevicePath> paths;
  ASSERT_EQ(hwsim::devicePaths("vmhba4", uids[0], &paths), 0);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].channel, 1);
  EXPECT_EQ(paths[0].target, 0);  // MaxDevHandle less the handle
  EXPECT_EQ(paths[0].name, "vmhba4:C1:T0:L0");
  // A drive's page is the one its INQUIRY gives through the firmware.
  ASSERT_EQ(hwsim::deviceVpd83(uids[2], &vpd), 0);
  Mpi2ScsiIoRequest q{};
  q.DevHandle = 25;
  q.SenseBufferLength = 252;
  q.SGLOffset0 = 24;
  q.DataLength = 96;
  q.IoFlags = 6;
  q.Control = kMpi2ScsiIoControlRead;
  const uint8_t cdb[6] = {0x12, 0x01, 0x83, 0, 96, 0};
  std::memcpy(q.CDB, cdb, 6);
  x = ch.mpi(q, {}, 96, 52, 252);
  ASSERT_EQ(x.rc, 0);
  EXPECT_EQ(x.replyAs<Mpi2ScsiIoReply>().SCSIStatus, 0);
  ASSERT_GE(x.dataIn.size(), vpd.size());
  EXPECT_EQ(std::memcmp(x.dataIn.data(), vpd.data(), vpd.size()), 0);
  ASSERT_EQ(hwsim::devicePaths("vmhba4", uids[2], &paths), 0);
  EXPECT_EQ(paths[0].name, "vmhba4:C0:T25:L0");
  // The NVMe device of the type-7 adapter is on bus 2.
  ASSERT_EQ(hwsim::adapterDevices("vmhba6", &uids), 0);
  ASSERT_EQ(uids.size(), 4u);
  ASSERT_EQ(hwsim::devicePaths("vmhba6", uids[3], &paths), 0);
  EXPECT_EQ(paths[0].channel, 2);
  EXPECT_EQ(paths[0].target, 40);
  EXPECT_EQ(hwsim::adapterDevices("vmhba9", &uids), -ENOENT);
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
}

TEST_F(MpiHostTest, TheVolumeIsADiskOfTheHost) {
  std::vector<std::string> uids;
  ASSERT_EQ(hwsim::adapterDevices("vmhba4", &uids), 0);
  const std::string volume = uids[0];
  // Its line in /proc/scsi/scsi, its file in /dev/disks with the fixture's
  // partition table, its link by identifier to its sd node.
  std::string scsi = rootText("/proc/scsi/scsi");
  EXPECT_NE(scsi.find("Host: scsi4 Channel: 01 Id: 00 Lun: 00\n  Vendor: QOV      Model: Logical Volume"),
            std::string::npos)
      << scsi;
  EXPECT_NE(scsi.find("Host: scsi6 Channel: 02 Id: 40 Lun: 00"), std::string::npos);
  std::string image = rootText("/dev/disks/" + volume, 512);
  ASSERT_GE(image.size(), 512u);
  EXPECT_EQ(static_cast<uint8_t>(image[450]), 0xFB);
  EXPECT_EQ(static_cast<uint8_t>(image[510]), 0x55);
  std::string link = linkOf("/dev/disk/by-id/scsi-" + volume);
  ASSERT_EQ(link.compare(0, 8, "../../sd"), 0) << link;
  // The sd node answers through the adapter: INQUIRY, and the first block
  // of the volume.
  int fd = qov_open(("/dev/" + link.substr(6)).c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  struct {
    uint32_t inlen, outlen;
    uint8_t data[600];
  } cmd{};
  cmd.outlen = 96;
  const uint8_t inquiry[6] = {0x12, 0, 0, 0, 96, 0};
  std::memcpy(cmd.data, inquiry, 6);
  ASSERT_EQ(qov_ioctl(fd, SCSI_IOCTL_SEND_COMMAND, &cmd), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(&cmd.data[16]), 14), "Logical Volume");
  cmd.outlen = 512;
  const uint8_t read10[10] = {0x28, 0, 0, 0, 0, 0, 0, 0, 1, 0};
  std::memcpy(cmd.data, read10, 10);
  ASSERT_EQ(qov_ioctl(fd, SCSI_IOCTL_SEND_COMMAND, &cmd), 0);
  EXPECT_EQ(cmd.data[450], 0xFB);
  EXPECT_EQ(qov_close(fd), 0);
}

TEST_F(MpiHostTest, PciInfoCoversAdapters) {
  bool known = false;
  std::string out;
  int status = -1;
  ASSERT_EQ(hwsim::hostTool({"/usr/libexec/pci-info", "-b", "6", "-s", "0", "-f", "0", "-i"}, &known, &out, &status),
            0);
  EXPECT_TRUE(known);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "12\n");
  ASSERT_EQ(hwsim::hostTool({"/usr/libexec/pci-info", "-b", "6", "-s", "0", "-f", "0", "-c"}, &known, &out, &status),
            0);
  ASSERT_EQ(out.size(), 256u);
  EXPECT_EQ(static_cast<uint8_t>(out[0]), 0x00);
  EXPECT_EQ(static_cast<uint8_t>(out[1]), 0x10);
  EXPECT_EQ(static_cast<uint8_t>(out[2]), 0x97);
}

}  // namespace
