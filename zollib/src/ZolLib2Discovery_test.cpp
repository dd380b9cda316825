// Adapter discovery against simulated systems: node order and family
// filter, management instances, handle numbering, refreshed records, the
// flash-card filter.
#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "hwsim/SimControl.h"
#include "hwsim/Json.h"
#include "zollib/src/ZolLibTestSupport.h"

namespace {

using nlohmann::json;

class ZolDiscoveryTest : public zoltest::ZolTest {
 protected:
  // The adapters-only system with `edit` applied.
  void system(const std::function<void(json &)> &edit) {
    json s = json::parse(hwsim::control::defaultFixtureText());
    s["controllers"] = json::array();
    edit(s);
    resetTo(s.dump());
  }
  std::vector<ZOLLIB2_ADAPTER_INFO> infos(uint32_t count) {
    std::vector<ZOLLIB2_ADAPTER_INFO> out(count);
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t size = sizeof out[i];
      EXPECT_EQ(ZolLib2GetAdapterInfo(i, nullptr, &out[i], &size), QOV_STATUS_SUCCESS) << i;
    }
    return out;
  }
};

TEST_F(ZolDiscoveryTest, FlagsChooseNodesFamiliesAndInstances) {
  struct Case {
    const char *what;
    uint32_t flags;
    std::vector<std::pair<uint32_t, bool>> adapters;  // PCI device id, reached by management instance
  } cases[] = {
      {"IR utility", 0x84000202, {{0x00C4, false}, {0x0097, true}, {0x0097, true}}},
      {"flash utility", 0x8400000F, {{0x00C4, false}, {0x0097, true}, {0x0097, true}}},
      {"second generation only", 0x82000000, {{0x0087, false}}},
      {"no filter, no third-generation bit", 0x00000001, {{0x0087, false}, {0x00C4, false}}},
  };
  for (const Case &c : cases) {
    zoltest::releaseLibrary();
    ASSERT_EQ(ZolLib2Init(), QOV_STATUS_SUCCESS);
    uint32_t count = 99;
    ASSERT_EQ(ZolLib2GetAdapterCount(&count, c.flags), QOV_STATUS_SUCCESS) << c.what;
    ASSERT_EQ(count, c.adapters.size()) << c.what;
    auto got = infos(count);
    for (uint32_t i = 0; i < count; ++i) {
      EXPECT_EQ(got[i].Handle, 0x01000001u + i) << c.what;
      EXPECT_EQ(got[i].DriverAdapterInfo.PciDeviceId, c.adapters[i].first) << c.what << " " << i;
      EXPECT_EQ(entry(got[i].Handle)->NativeDriverCall, c.adapters[i].second ? 1u : 0u) << c.what << " " << i;
    }
  }
}

TEST_F(ZolDiscoveryTest, AdaptersAreDescribedFromDriverFactsAndFlash) {
  uint32_t count = 0;
  ASSERT_EQ(ZolLib2GetAdapterCount(&count, 0x84000202), QOV_STATUS_SUCCESS);
  ASSERT_EQ(count, 3u);
  startJournal();
  auto got = infos(count);
  // Node adapter: IOC number 2 of /dev/zol3ctl, an MPI 2.6 chip.
  ADAPTER_ENTRY *node = entry(got[0].Handle);
  EXPECT_STREQ(node->ioctlDeviceNode, "/dev/zol3ctl");
  EXPECT_EQ(node->Header.IntDeviceHandle.AdapterIndex, 2u);
  EXPECT_STREQ(got[0].SystemAdapterInfo.DeviceDescription, "SAS Host 2");
  EXPECT_STREQ(got[0].SystemAdapterInfo.FriendlyName, "QOV SAS3.5 00C4");
  EXPECT_EQ(node->MPI26SupportedAdapter, 1u);
  EXPECT_EQ(node->MPI25SupportedAdapter, 1u);
  EXPECT_EQ(node->Address.VendorId, 0x1000);
  EXPECT_EQ(got[0].DriverAdapterInfo.PciAddress.Location, 8u << 8);  // bus 8, device 0, function 0
  // Management instances 0 (IR firmware) and 1 (IT firmware).
  EXPECT_STREQ(got[1].SystemAdapterInfo.DeviceDescription, "SAS Host 0");
  EXPECT_STREQ(got[1].SystemAdapterInfo.FriendlyName, "QOV SAS3 0097");
  EXPECT_EQ(got[1].DriverAdapterInfo.IsIRFirmware, 1u);
  EXPECT_EQ(got[2].DriverAdapterInfo.IsIRFirmware, 0u);
  EXPECT_EQ(entry(got[1].Handle)->minorNumer, 0);
  EXPECT_EQ(entry(got[2].Handle)->minorNumer, 1);
  EXPECT_EQ(got[1].DriverAdapterInfo.NumDevicesAttached, 0u);  // not copied on the management path
  EXPECT_EQ(std::string(got[1].DriverAdapterInfo.DriverVersion).empty(), false);
  // The BIOS version comes from the image in flash, on every request.
  EXPECT_NE(got[1].DriverAdapterInfo.BiosVersion, 0u);
  size_t uploads = 0;
  for (const json &r : mpiRequests()) uploads += r["function"] == "0x12";
  EXPECT_GE(uploads, 2u * count);  // size, then the image, per adapter
  // A short record gets only its first bytes.
  ZOLLIB2_ADAPTER_INFO part;
  std::memset(&part, 0xEE, sizeof part);
  uint32_t size = 100;
  ASSERT_EQ(ZolLib2GetAdapterInfo(0, nullptr, &part, &size), QOV_STATUS_SUCCESS);
  EXPECT_EQ(std::memcmp(&part, &got[0], 100), 0);
  EXPECT_EQ(reinterpret_cast<uint8_t *>(&part)[100], 0xEE);
  // By handle; a handle of another kind.
  ZOLLIB2_HANDLE h = got[2].Handle, device = 0x02000009;
  size = sizeof part;
  ASSERT_EQ(ZolLib2GetAdapterInfo(0, &h, &part, &size), QOV_STATUS_SUCCESS);
  EXPECT_EQ(part.Handle, h);
  EXPECT_EQ(ZolLib2GetAdapterInfo(0, &device, &part, &size), QOV_STATUS_INVALID_HANDLE);
  EXPECT_EQ(ZolLib2GetAdapterInfo(3, nullptr, &part, &size), QOV_STATUS_ADAPTER_OUT_OF_RANGE);
  // A later count reports the first discovery and sends nothing.
  startJournal();
  EXPECT_EQ(ZolLib2GetAdapterCount(&count, 0x82000000), QOV_STATUS_SUCCESS);
  EXPECT_EQ(count, 3u);
  EXPECT_TRUE(journal().empty());
}

TEST_F(ZolDiscoveryTest, NoAdapterIsAFailureWithCountZero) {
  system([](json &s) { s["adapters"] = json::array(); });
  uint32_t count = 7;
  EXPECT_EQ(ZolLib2GetAdapterCount(&count, 0x84000202), QOV_STATUS_FAILED);
  EXPECT_EQ(count, 0u);
}

TEST_F(ZolDiscoveryTest, FailedIocFactsKeepTheAdapterAndItsRecordIsRefreshedLater) {
  // The first MPI request to the node adapter (its IOC FACTS) fails in the
  // driver.
  hook({{"adapter", 2}, {"ioctl", "0xC0384C14"}, {"errno", "EIO"}, {"count", 1}});
  uint32_t count = 0;
  ASSERT_EQ(ZolLib2GetAdapterCount(&count, 0x84000202), QOV_STATUS_SUCCESS);
  ASSERT_EQ(count, 3u);
  ADAPTER_ENTRY *a = state()->PtrAdapterList;
  EXPECT_EQ(a->AdapterInfoValid, 0u);
  EXPECT_EQ(a->MPI26SupportedAdapter, 0u);
  EXPECT_EQ(a->MPI25SupportedAdapter, 0u);
  startJournal();
  ZOLLIB2_ADAPTER_INFO info{};
  uint32_t size = sizeof info;
  ASSERT_EQ(ZolLib2GetAdapterInfo(0, nullptr, &info, &size), QOV_STATUS_SUCCESS);
  EXPECT_EQ(a->AdapterInfoValid, 1u);
  EXPECT_EQ(info.DriverAdapterInfo.PciDeviceId, 0x00C4u);
  EXPECT_NE(info.DriverAdapterInfo.PCIeWidth, 0);  // readings of IO unit page 7 on the refresh
  bool askedInfo = false, readPage7 = false;
  for (const json &e : journal()) {
    askedInfo = askedInfo || e.value("request", "") == "0xC05C4C11";
    readPage7 = readPage7 || e.value("page", "") == "ioUnit.7";
  }
  EXPECT_TRUE(askedInfo);
  EXPECT_TRUE(readPage7);
}

TEST_F(ZolDiscoveryTest, FlashCardFilterDropsForeignFlashControllers) {
  // Two second-generation flash controllers 0x0072 on the node; the second
  // one's NVRAM chip name says 6202 and keeps it.
  system([](json &s) {
    json gen2 = s["adapters"][3];
    gen2["pci"]["deviceId"] = "0x0072";
    json other = gen2;
    other["paths"] = json::array({{{"kind", "node"}, {"node", "/dev/zol2ctl"}, {"ioc", 4}}});
    other["pci"]["bus"] = 10;
    other["hostNo"] = 8;
    other["adapterName"] = "vmhba8";
    other["sasAddress"] = "0x500605b00e4d5d00";
    s["adapters"] = json::array({gen2, other});
  });
  {
    ZOLLIB2_HANDLE h = addNodeAdapter("/dev/zol2ctl", 4);
    uint32_t len = 0;
    ASSERT_EQ(ZolLib2ConfigGetManufacturingPage0(&h, nullptr, &len, ZolLib2ConfigActionNVRAM),
              QOV_STATUS_INSUFFICIENT_BUFFER);
    std::vector<uint8_t> page(len);
    ASSERT_EQ(ZolLib2ConfigGetManufacturingPage0(&h, page.data(), &len, ZolLib2ConfigActionNVRAM), QOV_STATUS_SUCCESS);
    std::memcpy(&page[4], "6202", 4);
    ASSERT_EQ(ZolLib2ConfigSetPage(&h, 0, kMpi2PageTypeManufacturing, 0, 0, ZolLib2ConfigActionNVRAM, page.data(),
                                   &len),
              QOV_STATUS_SUCCESS);
    zoltest::releaseLibrary();
    ASSERT_EQ(ZolLib2Init(), QOV_STATUS_SUCCESS);
  }
  uint32_t count = 0;
  // Without the flash-card bit both stay.
  ASSERT_EQ(ZolLib2GetAdapterCount(&count, 0x82000000), QOV_STATUS_SUCCESS);
  EXPECT_EQ(count, 2u);
  zoltest::releaseLibrary();
  ASSERT_EQ(ZolLib2Init(), QOV_STATUS_SUCCESS);
  ASSERT_EQ(ZolLib2GetAdapterCount(&count, 0xA0000000), QOV_STATUS_SUCCESS);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(state()->PtrAdapterList->Header.IntDeviceHandle.AdapterIndex, 4u);
  EXPECT_EQ(state()->PtrAdapterList->Header.HandleNumber, 0x01000002u);  // numbers are not reused
}

}  // namespace

TEST_F(ZolDiscoveryTest, AnAdapterThatCannotBeReadKeepsItsPlace) {
  // Only "no adapter there" frees a number; any other failure of the IOC
  // information request leaves the adapter in its place, unreadable.
  struct Case {
    const char *what;
    nlohmann::json hook;
    std::vector<uint32_t> devices;  // PCI device ids in list order; 0: unreadable
    uint32_t flags = 0x84000202;
  } cases[] = {
      {"node, EIO", {{"adapter", 2}, {"ioctl", "0xC05C4C11"}, {"errno", "EIO"}, {"count", 1}}, {0, 0x0097, 0x0097}},
      {"node, EBUSY", {{"adapter", 2}, {"ioctl", "0xC05C4C11"}, {"errno", "EBUSY"}, {"count", 1}}, {0, 0x0097, 0x0097}},
      {"node, no adapter", {{"adapter", 2}, {"ioctl", "0xC05C4C11"}, {"errno", "ENODEV"}, {"count", 1}}, {0x0097, 0x0097}},
      {"node, request not taken", {{"adapter", 2}, {"ioctl", "0xC05C4C11"}, {"errno", "ENOTTY"}, {"count", 1}},
       {0x0097, 0x0097}},
      {"instance, EIO", {{"adapter", 0}, {"callback", 16}, {"errno", "EIO"}, {"count", 1}}, {0x00C4, 0, 0x0097}},
      {"instance, no adapter", {{"adapter", 0}, {"callback", 16}, {"errno", "ENODEV"}, {"count", 1}}, {0x00C4, 0x0097}},
      // The last adapter, and the only one the second generation's flags
      // reach: a list of unreadable adapters alone is no "no adapter".
      {"last instance, EIO", {{"adapter", 1}, {"callback", 16}, {"errno", "EIO"}, {"count", 1}}, {0x00C4, 0x0097, 0}},
      {"only adapter, EIO", {{"adapter", 3}, {"ioctl", "0xC05C4C11"}, {"errno", "EIO"}, {"count", 1}}, {0}, 0x82000000},
      {"only adapter, flash-card filter on",
       {{"adapter", 3}, {"ioctl", "0xC05C4C11"}, {"errno", "EBUSY"}, {"count", 1}},
       {0},
       0xA2000000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    resetTo(hwsim::control::defaultFixtureText());
    zoltest::releaseLibrary();
    ASSERT_EQ(ZolLib2Init(), QOV_STATUS_SUCCESS);
    hook(c.hook);
    uint32_t count = 0;
    ASSERT_EQ(ZolLib2GetAdapterCount(&count, c.flags), QOV_STATUS_SUCCESS);
    ASSERT_EQ(count, c.devices.size());
    startJournal();
    for (uint32_t i = 0; i < count; ++i) {
      ZOLLIB2_ADAPTER_INFO info{};
      uint32_t size = sizeof info;
      const QOV_STATUS read = ZolLib2GetAdapterInfo(i, nullptr, &info, &size);
      if (c.devices[i] == 0) {
        EXPECT_EQ(read, QOV_STATUS_IOCTL_ERROR) << i;
        // By its handle too, and no request reaches its driver.
        ZOLLIB2_HANDLE h = 0x01000001u + i;
        EXPECT_EQ(ZolLib2GetAdapterInfo(0, &h, &info, &size), QOV_STATUS_IOCTL_ERROR) << i;
        uint8_t facts[sizeof(Mpi2IocFactsReply)] = {};
        uint32_t length = sizeof facts;
        EXPECT_EQ(ZolLib2GetIocFacts(&h, facts, &length, nullptr), QOV_STATUS_IOCTL_ERROR) << i;
      } else {
        EXPECT_EQ(read, QOV_STATUS_SUCCESS) << i;
        EXPECT_EQ(info.DriverAdapterInfo.PciDeviceId, c.devices[i]) << i;
      }
    }
    const bool unreadable = std::find(c.devices.begin(), c.devices.end(), 0u) != c.devices.end();
    size_t reached = 0;
    for (const json &e : journal()) reached += e.value("adapter", -1) == c.hook["adapter"].get<int>();
    // The adapter freed by "no adapter there" is not asked either.
    EXPECT_EQ(reached, 0u) << unreadable;
  }
}
