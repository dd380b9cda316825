// RAID ACTION requests and SCSI commands to devices and member disks
// against the simulated IR adapter, with entries made for its volume,
// members and hot spare; the identity pages read through them.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hwsim/SimControl.h"
#include "hwsim/Json.h"
#include "zollib/src/ZolLibTestSupport.h"

namespace {

using nlohmann::json;

class ZolRaidActionTest : public zoltest::ZolTest {
 protected:
  void SetUp() override {
    ZolTest::SetUp();
    setUpSystem([](json &) {});
  }
  // The adapters-only system (edited), the IR adapter on instance 0 with
  // entries for volume 0x01FF (members 0 and 1 on drives 21 and 22), the
  // hot spare 2 (drive 23) and drive 24 as an attached device; the
  // second-generation adapter on /dev/zol2ctl with drive 9.
  void setUpSystem(const std::function<void(json &)> &edit) {
    json s = json::parse(hwsim::control::defaultFixtureText());
    s["controllers"] = json::array();
    edit(s);
    resetTo(s.dump());
    zoltest::releaseLibrary();
    ASSERT_EQ(ZolLib2Init(), QOV_STATUS_SUCCESS);
    ir = addMgmtAdapter(0);
    gen2 = addNodeAdapter("/dev/zol2ctl", 3);
    Mpi2IocFactsReply facts{};
    uint32_t len = sizeof facts;
    ASSERT_EQ(GetIocFacts(state(), &ir, entry(ir)->IocFactsReply, &len, nullptr), QOV_STATUS_SUCCESS);
    entry(ir)->MPI25SupportedAdapter = 1;
    len = sizeof facts;
    ASSERT_EQ(GetIocFacts(state(), &gen2, entry(gen2)->IocFactsReply, &len, nullptr), QOV_STATUS_SUCCESS);
    RAID_VOLUME *v = nullptr;
    ASSERT_EQ(ZolLib2DeviceListAddRaidVolume(state(), &v, &ir), QOV_STATUS_SUCCESS);
    ZolLib2CreateEntryHeaderWithLun1(state(), &v->Header, kZolTypeRaidVolume, 0, 0, 0, 0);
    v->VolDevHandle = 0x01FF;
    volume = v->Header.HandleNumber;
    for (uint8_t num : {0, 1}) {
      RAID_PHYS_DISK *d = nullptr;
      ASSERT_EQ(ZolLib2DeviceListAddRaidPhysDisk(state(), &d, &volume), QOV_STATUS_SUCCESS);
      ZolLib2CreateEntryHeaderWithLun1(state(), &d->Header, kZolTypeRaidPhysDisk, 0, 0, 0, 0);
      d->PhysDiskInfo.RaidPhysDiskConfig.PhysDiskNum = num;
      d->PhysDiskInfo.RaidPhysDiskConfig.DevHandle = static_cast<uint16_t>(21 + num);
      members.push_back(d->Header.HandleNumber);
    }
    RAID_PHYS_DISK *hs = nullptr;
    ASSERT_EQ(ZolLib2DeviceListAddRaidHotSpare(state(), &hs, &ir), QOV_STATUS_SUCCESS);
    ZolLib2CreateEntryHeaderWithLun1(state(), &hs->Header, kZolTypeRaidPhysDisk, 0, 0, 0, 0);
    hs->PhysDiskInfo.RaidPhysDiskConfig.PhysDiskNum = 2;
    hs->PhysDiskInfo.RaidPhysDiskConfig.DevHandle = 23;
    spare = hs->Header.HandleNumber;
    device = addDevice(ir, 24);
    gen2Device = addDevice(gen2, 9);
  }
  ZOLLIB2_HANDLE addDevice(ZOLLIB2_HANDLE adapter, uint16_t fw) {
    DEVICE_ENTRY *d = nullptr;
    EXPECT_EQ(ZolLib2DeviceListAddDeviceEntry(state(), &d, &adapter), QOV_STATUS_SUCCESS);
    ZolLib2CreateEntryHeaderWithLun1(state(), &d->Header, kZolTypeDevice, 0, 0, 0, 0);
    d->DeviceInfo.DriverDeviceInfo.InternalDevHandle = fw;
    return d->Header.HandleNumber;
  }
  ZOLLIB2_SCSI_PASSTHRU inquiry(std::vector<uint8_t> *data, uint8_t op = 0x12) {
    ZOLLIB2_SCSI_PASSTHRU r{};
    r.Size = 336;
    r.CdbLength = 6;
    r.Cdb[0] = op;
    r.Cdb[4] = op == 0x12 ? 96 : 0;
    data->assign(op == 0x12 ? 96 : 0, 0);
    r.DataBufferLength = static_cast<uint32_t>(data->size());
    r.PtrDataBuffer = data->empty() ? nullptr : data->data();
    return r;
  }
  ZOLLIB2_HANDLE ir = 0, gen2 = 0, volume = 0, spare = 0, device = 0, gen2Device = 0;
  std::vector<ZOLLIB2_HANDLE> members;
};

TEST_F(ZolRaidActionTest, ActionsNameTheirObjectOrAreRefusedUnsent) {
  startJournal();
  const struct {
    uint8_t action;
    ZOLLIB2_HANDLE *handle;
    QOV_STATUS status;
  } refused[] = {{0x04, &ir, QOV_STATUS_UNKNOWN_RAID_ACTION},
                 {0x82, &ir, QOV_STATUS_UNKNOWN_RAID_ACTION},
                 {0x0A, &volume, QOV_STATUS_INVALID_HANDLE},
                 {0x03, &members[0], QOV_STATUS_INVALID_HANDLE},
                 {0x02, &volume, QOV_STATUS_INVALID_HANDLE}};
  for (const auto &c : refused)
    EXPECT_EQ(ZolLib2SendRaidAction(c.handle, c.action, 0, nullptr, nullptr, nullptr), c.status) << int(c.action);
  EXPECT_TRUE(journal().empty());

  // The volume indicator: the volume's handle in the frame, its indicator
  // in the reply data.
  uint8_t indicator[24] = {};
  ASSERT_EQ(ZolLib2SendRaidAction(&volume, 0x01, 0, indicator, nullptr, nullptr), QOV_STATUS_SUCCESS);
  // Member 1 offline and online again: the disk's number in the frame.
  ASSERT_EQ(ZolLib2PhysDiskSetOfflineOnline(&members[1], 0x0A), QOV_STATUS_SUCCESS);
  json st = SimTest::state();
  EXPECT_NE(st["adapters"][0]["physDisks"][1].value("state", ""), "");
  ASSERT_EQ(ZolLib2PhysDiskSetOfflineOnline(&members[1], 0x0B), QOV_STATUS_SUCCESS);
  auto reqs = mpiRequests();
  ASSERT_EQ(reqs.size(), 3u);
  EXPECT_EQ(reqs[0]["function"], "0x15");
  EXPECT_EQ(reqs[0]["raidAction"], "0x01");
  EXPECT_EQ(reqs[1]["raidAction"], "0x0A");
  EXPECT_EQ(reqs[2]["raidAction"], "0x0B");
}

TEST_F(ZolRaidActionTest, AnyIocStatusIsARefusalKeptAsLastError) {
  hook({{"adapter", 0}, {"function", "0x15"}, {"action", 1}, {"iocStatus", "0x8000"}, {"count", 1}});
  uint8_t data[24];
  EXPECT_EQ(ZolLib2SendRaidAction(&volume, 0x01, 0, data, nullptr, nullptr), QOV_STATUS_RAID_ACTION_FAILED);
  ZOLLIB2_IOC_STATUS last{};
  ZolLib2GetLastError(&last);
  EXPECT_EQ(last.Flags, 3u);  // a status word, log info announced
  EXPECT_EQ(last.IocStatus, 0u);
}

TEST_F(ZolRaidActionTest, ScsiCommandsReachDevicesAndMemberDisks) {
  struct Case {
    const char *what;
    ZOLLIB2_HANDLE *handle;
    const char *vendor;
  } cases[] = {{"member disk", &members[0], "QOVDISK"},
               {"hot spare", &spare, "QOVDISK"},
               {"device, MPI 2.5 adapter", &device, nullptr},
               {"device, MPI 2.0 adapter", &gen2Device, nullptr}};
  for (const Case &c : cases) {
    std::vector<uint8_t> data;
    ZOLLIB2_SCSI_PASSTHRU r = inquiry(&data);
    startJournal();
    ASSERT_EQ(SendScsiPassthru(state(), c.handle, &r), QOV_STATUS_SUCCESS) << c.what;
    EXPECT_EQ(r.ScsiStatus, 0) << c.what;
    EXPECT_EQ(data[0] & 0x1F, 0) << c.what;  // a disk
    if (c.vendor) {
      EXPECT_EQ(std::string(reinterpret_cast<char *>(&data[8]), 7), c.vendor) << c.what;
    }
    auto reqs = mpiRequests();
    ASSERT_EQ(reqs.size(), 1u) << c.what;
    EXPECT_EQ(reqs[0]["function"], *c.handle >> 24 == 0x08 ? "0x16" : "0x00") << c.what;
  }
}

TEST_F(ZolRaidActionTest, CheckConditionIsTriedThreeTimes) {
  setUpSystem([](json &s) { s["adapters"][0]["drives"][3]["notReady"] = 5; });  // drive 24
  std::vector<uint8_t> data;
  ZOLLIB2_SCSI_PASSTHRU r = inquiry(&data, 0x00);  // TEST UNIT READY, no data
  startJournal();
  EXPECT_EQ(SendScsiPassthru(state(), &device, &r), QOV_STATUS_SUCCESS);
  EXPECT_EQ(r.ScsiStatus, 2);
  EXPECT_EQ(r.SenseInfoBuffer[2] & 0x0F, 0x02);  // NOT READY
  EXPECT_EQ(mpiRequests().size(), 3u);
}

TEST_F(ZolRaidActionTest, IdentityPagesOfADrive) {
  ZOLLIB2_SCSI_PASSTHRU work{};
  char *serial = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(GetVpd80SerialNumber(state(), &device, &work, &serial, &length), QOV_STATUS_SUCCESS);
  ASSERT_NE(serial, nullptr);
  EXPECT_STREQ(serial, "S3F0NX0K4");
  EXPECT_EQ(length, 9u);
  ZOL_FREE(state(), serial);
  EXPECT_EQ(GetVpd80SerialNumber(state(), nullptr, &work, &serial, &length), QOV_STATUS_FAILED);
  EXPECT_EQ(serial, nullptr);
  EXPECT_EQ(length, 0u);
  // A page that cannot be read is a failure, not a device without a serial
  // number.
  hook({{"adapter", 0}, {"function", "0x00"}, {"command", "0x12"}, {"iocStatus", "0x0004"}, {"count", 1}});
  EXPECT_NE(GetVpd80SerialNumber(state(), &device, &work, &serial, &length), QOV_STATUS_SUCCESS);
  EXPECT_EQ(serial, nullptr);
  EXPECT_EQ(length, 0u);

  uint8_t *id = nullptr;
  uint8_t codeSet = 0;
  ASSERT_EQ(GetGuidForConnectedDrives(state(), &members[0], &work, &id, &length, &codeSet), QOV_STATUS_SUCCESS);
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(length, 8u);
  EXPECT_EQ(codeSet, 1);
  EXPECT_EQ(id[0] >> 4, 5);  // an NAA-5 name
  ZOL_FREE(state(), id);
}

// A device's identity read through the request for its record, one of its
// INQUIRY commands refused: the INQUIRY data, the serial-number page, the
// identifier page and the medium's pages (0x00, 0xB1) are marked unread,
// the record is handed over with what was read and the failure with the
// IOC status of the refused command is the answer.
TEST_F(ZolRaidActionTest, IdentityPagesThatCannotBeReadAreMarkedInTheRecord) {
  struct Case {
    const char *what;
    int after;  // INQUIRY commands of the read that pass first
    uint8_t marks;
    bool serial;    // the unit serial number read
    bool guid;      // the identifier read
    bool capacity;  // the capacity read
    bool medium;    // the rotation rate read
  };
  constexpr uint8_t kInquiry = ZOLLIB2_IDENTITY_INQUIRY_UNREAD;
  constexpr uint8_t kSerial = ZOLLIB2_IDENTITY_SERIAL_UNREAD;
  constexpr uint8_t kIdentifier = ZOLLIB2_IDENTITY_IDENTIFIER_UNREAD;
  constexpr uint8_t kMedium = ZOLLIB2_IDENTITY_MEDIUM_UNREAD;
  const Case deviceCases[] = {
      {"standard INQUIRY", 0, kInquiry, false, false, false, false},
      {"VPD page 0x80", 1, kSerial, false, true, true, true},
      {"VPD page 0x83", 2, kIdentifier, true, false, true, true},
      {"VPD page 0x00", 3, kMedium, true, true, true, false},
      {"VPD page 0xB1", 4, kMedium, true, true, true, false},
      {"nothing", -1, 0, true, true, true, true},
  };
  for (const Case &c : deviceCases) {
    SCOPED_TRACE(c.what);
    DEVICE_ENTRY *d = nullptr;
    ASSERT_EQ(GetDeviceEntry(state(), &device, &d, nullptr), QOV_STATUS_SUCCESS);
    d->DeviceInfoValid = 0;
    d->DeviceInfo.DriverDeviceInfo = ZOLLIB2_DRIVER_DEVICE_INFO{};
    d->DeviceInfo.DriverDeviceInfo.InternalDevHandle = 24;
    if (c.after >= 0)
      hook({{"adapter", 0}, {"function", "0x00"}, {"command", "0x12"}, {"after", c.after}, {"iocStatus", "0x0004"},
            {"count", 1}});
    ZOLLIB2_DEVICE_INFO out{};
    const QOV_STATUS status = GetDeviceInfo(state(), 0, &ir, &device, &out, sizeof out);
    const ZOLLIB2_DRIVER_DEVICE_INFO &info = out.DriverDeviceInfo;
    EXPECT_EQ(status != QOV_STATUS_SUCCESS, c.after >= 0);
    EXPECT_EQ(d->DeviceInfoValid, c.after < 0 ? 1 : 0) << "read again on the next request";
    EXPECT_EQ(info.IdentityUnread, c.marks);
    if (c.after >= 0 && c.marks == 0) {
      EXPECT_EQ(out.Handle, 0u) << "no record without marks";
      continue;
    }
    EXPECT_EQ(out.Handle, device);
    EXPECT_EQ(info.SlotNum, 3u);
    EXPECT_EQ(info.SASAddress != 0, true);
    const bool inquiry = !(c.marks & kInquiry);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(info.inquiryData + 8), 3) == "ATA", inquiry);
    EXPECT_EQ(info.UnitSerialNumberLength, c.serial ? 9u : 0u);
    EXPECT_EQ(info.GuidLength != 0, c.guid);
    EXPECT_EQ(info.BytesPerBlock != 0, c.capacity);
    EXPECT_EQ(info.MediumRotationRate != 0, c.medium);
    EXPECT_EQ(info.SolidStateDevice != 0, c.medium) << "the SATA SSD at 20:3";
    if (c.after >= 0) {
      ZOLLIB2_IOC_STATUS last{};
      ZolLib2GetLastError(&last);
      EXPECT_EQ(last.IocStatus, 0x0004u) << "the refused command's, not a later one's";
    }
  }

  // A member disk: its configuration, place and capacity are read before
  // the INQUIRY; the identifier follows the medium's pages.
  const Case memberCases[] = {
      {"standard INQUIRY", 0, kInquiry, false, false, true, false},
      {"VPD page 0x80", 1, kSerial, false, true, true, true},
      {"VPD page 0x00", 2, kMedium, true, true, true, false},
      {"VPD page 0xB1", 3, kMedium, true, true, true, false},
      {"VPD page 0x83", 4, kIdentifier, true, false, true, true},
      {"nothing", -1, 0, true, true, true, true},
  };
  for (const Case &c : memberCases) {
    SCOPED_TRACE(c.what);
    if (c.after >= 0)
      hook({{"adapter", 0}, {"function", "0x16"}, {"command", "0x12"}, {"after", c.after}, {"iocStatus", "0x0004"},
            {"count", 1}});
    ZOLLIB2_RAID_PHYSDISK_INFO out{};
    uint32_t size = sizeof out;
    const QOV_STATUS status = ZolLib2GetRaidPhysDiskInfo(&members[0], 0, nullptr, 0, &out, &size);
    const ZOLLIB2_DRIVER_DEVICE_INFO &info = out.DriverDeviceInfo;
    EXPECT_EQ(status != QOV_STATUS_SUCCESS, c.after >= 0);
    EXPECT_EQ(info.IdentityUnread, c.marks);
    if (c.after >= 0 && c.marks == 0) {
      EXPECT_EQ(out.Handle, 0u) << "no record without marks";
      continue;
    }
    EXPECT_EQ(out.Handle, members[0]);
    EXPECT_EQ(out.RaidPhysDiskConfig.PhysDiskNum, 0u);
    EXPECT_EQ(info.SlotNum, 0u);
    EXPECT_EQ(info.NumBlocks, c.capacity ? 1172123568u : 0u);
    EXPECT_EQ(info.inquiryData[8] != 0, !(c.marks & kInquiry));
    EXPECT_EQ(info.UnitSerialNumberLength, c.serial ? 8u : 0u);
    EXPECT_EQ(info.GuidLength != 0, c.guid);
    EXPECT_EQ(info.MediumRotationRate != 0, c.medium);
    if (c.after >= 0) {
      ZOLLIB2_IOC_STATUS last{};
      ZolLib2GetLastError(&last);
      EXPECT_EQ(last.IocStatus, 0x0004u) << "the refused command's, not a later one's";
    }
  }
}

TEST(ZolPage83, NaaWinsOnlyLogicalUnitDesignatorsCount) {
  ASSERT_EQ(ZolLib2Init(), QOV_STATUS_SUCCESS);
  auto page = [](std::vector<std::vector<uint8_t>> descriptors) {
    std::vector<uint8_t> p = {0, 0x83, 0, 0};
    for (auto &d : descriptors) p.insert(p.end(), d.begin(), d.end());
    p[3] = static_cast<uint8_t>(p.size() - 4);
    p.resize(255, 0);
    return p;
  };
  std::vector<uint8_t> t10 = {0x02, 0x01, 0, 4, 'Q', 'O', 'V', ' '};
  std::vector<uint8_t> naa = {0x01, 0x03, 0, 8, 0x50, 1, 2, 3, 4, 5, 6, 7};
  std::vector<uint8_t> port = {0x01, 0x13, 0, 8, 0x50, 9, 9, 9, 9, 9, 9, 9};
  // A designator of 33 bytes, its header then its bytes (made at its full
  // size: growing a four-byte vector misleads the optimiser's bounds check).
  std::vector<uint8_t> longOne(37, 0xAB);
  longOne[0] = 0x01;
  longOne[1] = 0x02;
  longOne[2] = 0;
  longOne[3] = 33;
  struct Case {
    const char *what;
    std::vector<uint8_t> page;
    uint32_t length;
    uint8_t first;
  } cases[] = {{"T10 then NAA", page({t10, naa}), 8, 0x50},
               {"T10 alone", page({t10}), 4, 'Q'},
               {"target port only", page({port}), 0, 0},
               {"designator of 33 bytes", page({longOne}), 0, 0}};
  for (const Case &c : cases) {
    uint8_t *id = nullptr;
    uint32_t length = 99;
    uint8_t codeSet = 0;
    EncodeScsiPage83(gPtrLibraryExtension, c.page.data(), static_cast<uint32_t>(c.page.size()), &id, &length,
                     &codeSet);
    EXPECT_EQ(length, c.length) << c.what;
    if (c.length) {
      ASSERT_NE(id, nullptr);
      EXPECT_EQ(id[0], c.first) << c.what;
    } else {
      EXPECT_EQ(id, nullptr) << c.what;
    }
    ZOL_FREE(gPtrLibraryExtension, id);
  }
  // A page claiming more than the buffer holds yields nothing.
  std::vector<uint8_t> p = page({naa});
  uint8_t *id = nullptr;
  uint32_t length = 0;
  uint8_t codeSet = 0;
  EncodeScsiPage83(gPtrLibraryExtension, p.data(), 10, &id, &length, &codeSet);
  EXPECT_EQ(id, nullptr);
  zoltest::releaseLibrary();
}

}  // namespace
