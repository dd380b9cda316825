#include <cstring>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/tests/SimTestSupport.h"
#include "hwsim/Json.h"
#include "hwsim/SimControl.h"
#include "qdx/QdxLdRecords.h"
#include "vmkuser.h"

using simtest::LowBuffer;

namespace {

class HostTest : public simtest::SimTest {
 protected:
  std::string runTool(const char *command, int *exitStatus) {
    VmkuserCompat_ProcHandle h{};
    EXPECT_EQ(VmkuserCompat_POpen(command, "r", &h), VMK_OK);
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = read(h.fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    EXPECT_EQ(VmkuserCompat_PClose(&h, exitStatus), VMK_OK);
    return out;
  }
};

TEST_F(HostTest, SystemVersionIsConfigurable) {
  VmkuserVersion_SystemVersion v{};
  ASSERT_EQ(VmkuserVersion_GetSystemVersion(&v), VMK_OK);
  EXPECT_STREQ(v.productName, "VMware ESXi");
  EXPECT_STREQ(v.productVersion, "6.7.0");
  EXPECT_GT(v.vmkernelBuild, 0);
  int cos = -1;
  ASSERT_EQ(VmkuserCompat_InCOS(&cos), VMK_OK);
  EXPECT_EQ(cos, 0);
  std::string error;
  ASSERT_TRUE(hwsim::control::editState(
      [](nlohmann::json &s) {
        s["host"]["productVersion"] = "4.1.0";
        s["host"]["inConsoleOs"] = true;
        return true;
      },
      &error));
  ASSERT_EQ(VmkuserVersion_GetSystemVersion(&v), VMK_OK);
  EXPECT_STREQ(v.productVersion, "4.1.0");
  ASSERT_EQ(VmkuserCompat_InCOS(&cos), VMK_OK);
  EXPECT_EQ(cos, 1);
}

TEST_F(HostTest, PciInfoToolIsAnsweredFromTheSystem) {
  int status = -1;
  EXPECT_EQ(std::atoi(runTool("/usr/libexec/pci-info -b 3 -s 0 -f 0 -i", &status).c_str()), 11);
  EXPECT_EQ(status, 0);
  std::string space = runTool("/usr/libexec/pci-info -b 5 -s 0 -f 0 -c", &status);
  ASSERT_EQ(space.size(), 256u);
  EXPECT_EQ(static_cast<uint8_t>(space[0]) | static_cast<uint8_t>(space[1]) << 8, 0x1e27);
  EXPECT_EQ(static_cast<uint8_t>(space[0x3C]), 10);
  EXPECT_EQ(runTool("/usr/libexec/pci-info -b 12 -s 0 -f 0 -i", &status), "");
  EXPECT_EQ(status, 1);
  // Other commands run as an argument vector, without a shell.
  EXPECT_EQ(runTool("/bin/echo a;b $HOME", &status), "a;b $HOME\n");
  EXPECT_EQ(status, 0);
}

TEST_F(HostTest, AdaptersAndVirtualDriveDevices) {
  char name[32];
  ASSERT_EQ(VmkuserStorage_MapBusSlotFuncToVmkernelAdapterIdentifier(3, 0, 0, name, sizeof name), VMK_OK);
  EXPECT_STREQ(name, "vmhba2");
  VMK_ReturnStatus st = VmkuserStorage_MapBusSlotFuncToVmkernelAdapterIdentifier(12, 0, 0, name, sizeof name);
  EXPECT_NE(st, VMK_OK);
  int err = 0;
  ASSERT_EQ(VmkuserStatus_CodeToErrno(st, &err), VMK_OK);
  EXPECT_EQ(err, ENOENT);

  char *uids[4] = {};
  int count = 1;  // room for one only
  ASSERT_EQ(VmkuserStorage_GetActiveDeviceUIDsFromVmkernelAdapterIdentifier("vmhba2", uids, &count), VMK_OK);
  EXPECT_EQ(count, 1);
  std::free(uids[0]);
  count = 4;
  ASSERT_EQ(VmkuserStorage_GetActiveDeviceUIDsFromVmkernelAdapterIdentifier("vmhba2", uids, &count), VMK_OK);
  ASSERT_EQ(count, 2);

  // Page 0x83 of the host device equals what the controller reports for
  // the virtual drive, so the library can map one to the other.
  uint8_t page[256];
  ASSERT_EQ(VmkuserStorage_GetVPD83ForVmkernelDeviceUID(uids[1], page, sizeof page), VMK_OK);
  vmk_MgmtUserHandle h = simtest::openInstance(0);
  ASSERT_NE(h, nullptr);
  LowBuffer info(sizeof(QdxLdInfo));
  ASSERT_EQ(simtest::mgmtDcmd(h, 0x03020000, {1}, kQdxDirFromController, &info, sizeof(QdxLdInfo)).status, 0);
  EXPECT_EQ(std::memcmp(page, reinterpret_cast<const QdxLdInfo *>(info.data())->vpd83, 64), 0);
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);

  char *paths[16] = {};
  int channels[16], targets[16], luns[16], n = 0;
  ASSERT_EQ(VmkuserStorage_GetAllChannelsTargetsLunsForVmkernelDeviceUID("vmhba2", uids[1], paths, channels,
                                                                         targets, luns, 16, &n),
            VMK_OK);
  ASSERT_EQ(n, 1);
  EXPECT_STREQ(paths[0], "vmhba2:C2:T1:L0");
  EXPECT_EQ(channels[0], 2);
  EXPECT_EQ(targets[0], 1);
  std::free(paths[0]);
  for (int i = 0; i < 2; ++i) std::free(uids[i]);

  EXPECT_EQ(VmkuserCompat_RescanVmkernelHba("vmhba3"), VMK_OK);
  EXPECT_EQ(VmkuserCompat_RescanVmkernelHba("2"), VMK_OK);
  EXPECT_NE(VmkuserCompat_RescanVmkernelHba("vmhba9"), VMK_OK);
}

}  // namespace
