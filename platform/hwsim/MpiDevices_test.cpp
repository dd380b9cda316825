// Requests that reach an adapter's devices: SCSI IO to drives, SES devices
// and volumes (underruns, NOT READY on demand, 4096-byte blocks), RAID
// SCSI IO as the only way to member disks, SMP in both forms, SATA
// pass-through, the enclosure processor's slot status and task management.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>

#include <gtest/gtest.h>
#include "hwsim/Json.h"

#include "hwsim/SimControl.h"
#include "mpi2/Mpi2Messages.h"
#include "platform/tests/MpiTestSupport.h"
#include "qov_platform_io.h"

using nlohmann::json;
using simtest::MpiChannel;
using simtest::MpiExchange;

namespace {

class MpiDevicesTest : public simtest::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    h_ = simtest::openMsgzol(0, kMsgzolVersionIr);
    ASSERT_NE(h_, nullptr);
  }
  void TearDown() override {
    if (h_) {
      EXPECT_EQ(vmk_MgmtUserDestroy(h_), 0);
    }
    SimTest::TearDown();
  }
  MpiExchange scsi(uint16_t handle, std::vector<uint8_t> cdb, uint32_t inLength, uint8_t function = 0,
                   vmk_MgmtUserHandle h = nullptr) {
    Mpi2ScsiIoRequest q{};
    q.DevHandle = handle;
    q.Function = function;
    q.SenseBufferLength = 252;
    q.SGLOffset0 = 24;
    q.DataLength = inLength;
    q.IoFlags = static_cast<uint16_t>(cdb.size());
    q.Control = inLength ? kMpi2ScsiIoControlRead : 0;
    std::memcpy(q.CDB, cdb.data(), cdb.size());
    return MpiChannel::mgmt(h ? h : h_).mpi(q, {}, inLength, 52, 252);
  }
  vmk_MgmtUserHandle h_ = nullptr;
};

TEST_F(MpiDevicesTest, ScsiIoReachesExposedDrivesAndVolumes) {
  MpiExchange x = scsi(25, {0x12, 0, 0, 0, 255, 0}, 255);
  ASSERT_EQ(x.rc, 0);
  auto r = x.replyAs<Mpi2ScsiIoReply>();
  // The inquiry data are shorter than asked: an underrun with the count.
  EXPECT_EQ(r.IOCStatus, kMpi2IocStatusScsiDataUnderrun);
  EXPECT_EQ(r.TransferCount, 96u);
  EXPECT_EQ(r.SCSIStatus, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&x.dataIn[16]), 12), "QS1000MM0012");
  // READ CAPACITY(16) of a 4096-byte drive on the IT adapter.
  vmk_MgmtUserHandle it = simtest::openMsgzol(2, kMsgzolVersionIt);
  ASSERT_NE(it, nullptr);
  x = scsi(32, {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0}, 32, 0, it);
  ASSERT_EQ(x.iocStatus(), 0);
  EXPECT_EQ(x.dataIn[7], 0x15);  // 488378646 - 1 = 0x1D1C1115
  EXPECT_EQ(x.dataIn[10], 0x10);  // 4096
  // The NVMe device answers INQUIRY too.
  x = scsi(40, {0x12, 0, 0, 0, 96, 0}, 96, 0, it);
  EXPECT_EQ(x.iocStatus(), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&x.dataIn[8]), 4), "NVMe");
  EXPECT_EQ(vmk_MgmtUserDestroy(it), 0);
  // The volume: its NAA-6 identifier holds the WWID, its capacity its size.
  x = scsi(0x1FF, {0x12, 1, 0x83, 0, 64, 0}, 64);
  ASSERT_EQ(x.replyAs<Mpi2ScsiIoReply>().SCSIStatus, 0);
  EXPECT_EQ(x.dataIn[8] >> 4, 6);
  EXPECT_EQ(x.dataIn[15], 0xFF);  // the WWID's handle byte
  EXPECT_EQ(x.dataIn[16], 0xFF);  // and the WWID as the volume's page holds it
  EXPECT_EQ(x.dataIn[17], 0x01);
  EXPECT_EQ(x.dataIn[23] >> 4, 6);
  x = scsi(0x1FF, {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8);
  EXPECT_EQ(x.iocStatus(), 0);
  uint32_t last = static_cast<uint32_t>(x.dataIn[0] << 24 | x.dataIn[1] << 16 | x.dataIn[2] << 8 | x.dataIn[3]);
  const uint32_t usable = 1172123568u - 1048576;
  EXPECT_EQ(last, usable - usable % 262144 - 1);
  // The SES device: its configuration page.
  x = scsi(20, {0x1C, 1, 0x01, 0x04, 0x00, 0}, 1024);
  EXPECT_EQ(x.replyAs<Mpi2ScsiIoReply>().SCSIStatus, 0);
  EXPECT_EQ(x.dataIn[0], 0x01);
}

// A status hook may name an INQUIRY's VPD page: only that page's INQUIRY
// is answered so, through either function; one without a page answers
// every INQUIRY as before.
TEST_F(MpiDevicesTest, HooksNameAnInquirysVpdPage) {
  std::string error;
  ASSERT_TRUE(hwsim::control::addStatusHook(
      {{"adapter", 0}, {"function", "0x16"}, {"command", "0x12"}, {"page", "vpd.0x83"}, {"iocStatus", "0x0004"}}, &error))
      << error;
  const uint8_t raid = kMpi2FunctionRaidScsiIoPassthrough;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(scsi(21, {0x12, 1, 0x83, 0, 64, 0}, 64, raid).iocStatus(), 0x0004);
    EXPECT_EQ(scsi(22, {0x12, 1, 0x83, 0, 64, 0}, 64, raid).iocStatus(), 0x0004);
    EXPECT_EQ(scsi(21, {0x12, 1, 0x80, 0, 64, 0}, 64, raid).iocStatus(), kMpi2IocStatusScsiDataUnderrun);
    EXPECT_EQ(scsi(21, {0x12, 0, 0, 0, 96, 0}, 96, raid).iocStatus(), 0);
    // Page 0x83 of the standard INQUIRY's CDB is no VPD page.
    EXPECT_EQ(scsi(21, {0x12, 0, 0x83, 0, 96, 0}, 96, raid).iocStatus(), 0);
    // The hook names the RAID pass-through: an exposed drive's page answers.
    EXPECT_EQ(scsi(25, {0x12, 1, 0x83, 0, 64, 0}, 64).replyAs<Mpi2ScsiIoReply>().SCSIStatus, 0);
  }
  ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  ASSERT_TRUE(hwsim::control::addStatusHook(
      {{"adapter", 0}, {"function", "0x00"}, {"command", "0x12"}, {"iocStatus", "0x0004"}, {"count", 2}}, &error))
      << error;
  EXPECT_EQ(scsi(25, {0x12, 1, 0x83, 0, 64, 0}, 64).iocStatus(), 0x0004);
  EXPECT_EQ(scsi(25, {0x12, 0, 0, 0, 96, 0}, 96).iocStatus(), 0x0004);
  EXPECT_NE(scsi(25, {0x12, 0, 0, 0, 96, 0}, 96).iocStatus(), 0x0004);
}

TEST_F(MpiDevicesTest, MemberDisksOnlyThroughRaidScsiIo) {
  EXPECT_EQ(scsi(21, {0x12, 0, 0, 0, 96, 0}, 96).iocStatus(), kMpi2IocStatusScsiDeviceNotThere);
  MpiExchange x = scsi(21, {0x12, 0, 0, 0, 96, 0}, 96, kMpi2FunctionRaidScsiIoPassthrough);
  EXPECT_EQ(x.iocStatus(), 0);
  EXPECT_EQ(x.reply[3], kMpi2FunctionRaidScsiIoPassthrough);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&x.dataIn[32]), 4), "N004");
  // The hot spare is hidden too; an exposed drive is not a RAID target.
  EXPECT_EQ(scsi(23, {0x00, 0, 0, 0, 0, 0}, 0, kMpi2FunctionRaidScsiIoPassthrough).iocStatus(), 0);
  EXPECT_EQ(scsi(25, {0x00, 0, 0, 0, 0, 0}, 0, kMpi2FunctionRaidScsiIoPassthrough).iocStatus(),
            kMpi2IocStatusScsiDeviceNotThere);
  EXPECT_EQ(scsi(99, {0x00, 0, 0, 0, 0, 0}, 0).iocStatus(), kMpi2IocStatusScsiDeviceNotThere);
}

TEST_F(MpiDevicesTest, NotReadyOnDemand) {
  std::string error;
  ASSERT_TRUE(hwsim::control::editState(
      [](json &s) {
        s["adapters"][0]["drives"][4]["notReady"] = 2;  // drive 25
        return true;
      },
      &error))
      << error;
  for (int i = 0; i < 2; ++i) {
    MpiExchange x = scsi(25, {0x00, 0, 0, 0, 0, 0}, 0);
    auto r = x.replyAs<Mpi2ScsiIoReply>();
    EXPECT_EQ(r.IOCStatus, 0);
    ASSERT_EQ(r.SCSIStatus, 2);
    EXPECT_EQ(r.SCSIState & kMpi2ScsiStateAutosenseValid, kMpi2ScsiStateAutosenseValid);
    EXPECT_EQ(x.sense[2], 0x02);
    EXPECT_EQ(x.sense[12], 0x04);
    EXPECT_EQ(x.sense[13], 0x01);
    // INQUIRY still answers.
    EXPECT_EQ(scsi(25, {0x12, 0, 0, 0, 96, 0}, 96).replyAs<Mpi2ScsiIoReply>().SCSIStatus, 0);
  }
  EXPECT_EQ(scsi(25, {0x00, 0, 0, 0, 0, 0}, 0).replyAs<Mpi2ScsiIoReply>().SCSIStatus, 0);
}

TEST_F(MpiDevicesTest, SmpInBothForms) {
  json s = state();
  uint64_t expander = std::stoull(s["adapters"][0]["enclosures"][0]["sasAddress"].get<std::string>(), nullptr, 0) + 1;
  // The message-passing library's form: the request as data, CRC left off.
  Mpi2SmpPassthroughRequest q{};
  q.PhysicalPort = 0xFF;
  q.Function = kMpi2FunctionSmpPassthrough;
  q.SASAddress = expander;
  MpiExchange x = MpiChannel::mgmt(h_).mpi(q, {0x40, 0x00, 0x00, 0x00}, 64, 28);
  auto r = x.replyAs<Mpi2SmpPassthroughReply>();
  ASSERT_EQ(r.IOCStatus, 0);
  EXPECT_EQ(r.ResponseDataLength, 36);
  EXPECT_EQ(x.dataIn[0], 0x41);
  EXPECT_EQ(x.dataIn[9], 4 + 12 + 4 + 1);  // the expander's PHYs
  // The IR library's immediate form: the request behind the frame, the
  // response in the reply.
  std::vector<uint8_t> frame(sizeof q + 12, 0);
  q.PassthroughFlags = kMpi2SmpPassthroughImmediate;
  q.RequestDataLength = 12;
  std::memcpy(frame.data(), &q, sizeof q);
  frame[sizeof q] = 0x40;
  frame[sizeof q + 1] = 0x10;  // DISCOVER
  frame[sizeof q + 9] = 4;     // the PHY of slot 0
  x = MpiChannel::mgmt(h_).mpi(frame.data(), frame.size(), {}, 0, 24 + 1032);
  ASSERT_EQ(x.iocStatus(), 0);
  EXPECT_EQ(x.reply[24], 0x41);
  EXPECT_EQ(x.reply[24 + 1], 0x10);
  EXPECT_EQ(x.reply[24 + 15], 0x08);  // an SSP target
  // Too little room: an overrun; an unknown address: no destination.
  x = MpiChannel::mgmt(h_).mpi(frame.data(), frame.size(), {}, 0, 24 + 16);
  EXPECT_EQ(x.iocStatus(), kMpi2IocStatusSasSmpDataOverrun);
  q.PassthroughFlags = 0;
  q.SASAddress = 0x1234;
  x = MpiChannel::mgmt(h_).mpi(q, {0x40, 0x00, 0x00, 0x00}, 64, 28);
  EXPECT_EQ(x.iocStatus(), kMpi2IocStatusSasSmpRequestFailed);
  EXPECT_EQ(x.replyAs<Mpi2SmpPassthroughReply>().SASStatus, kMpi2SasStatusNoDestination);
}

TEST_F(MpiDevicesTest, SataPassthroughAndTheEnclosureProcessor) {
  Mpi2SataPassthroughRequest s{};
  s.DevHandle = 24;
  s.Function = kMpi2FunctionSataPassthrough;
  s.PassthroughFlags = kMpi2SataPtFlagsRead | kMpi2SataPtFlagsPio;
  s.DataLength = 512;
  s.CommandFIS[0] = 0x27;
  s.CommandFIS[1] = 0x80;
  s.CommandFIS[2] = 0xEC;  // IDENTIFY DEVICE
  MpiExchange x = MpiChannel::mgmt(h_).mpi(s, {}, 512, 48);
  auto r = x.replyAs<Mpi2SataPassthroughReply>();
  ASSERT_EQ(r.IOCStatus, 0);
  EXPECT_EQ(r.TransferCount, 512u);
  EXPECT_EQ(r.StatusFIS[2], 0x50);
  EXPECT_EQ(x.dataIn[510], 0xA5);
  s.DevHandle = 25;  // a SAS drive
  EXPECT_EQ(MpiChannel::mgmt(h_).mpi(s, {}, 512, 48).iocStatus(), kMpi2IocStatusInvalidField);
  // A frame that is no register FIS to the drive (here a drive's own FIS).
  s.DevHandle = 24;
  s.CommandFIS[0] = 0x34;
  EXPECT_EQ(MpiChannel::mgmt(h_).mpi(s, {}, 512, 48).iocStatus(), kMpi2IocStatusInvalidField);

  Mpi2SepRequest q{};
  q.Function = kMpi2FunctionScsiEnclosureProcessor;
  q.Flags = kMpi2SepFlagsEnclosureSlotAddress;
  q.EnclosureHandle = 2;
  q.Slot = 4;
  q.Action = kMpi2SepActionReadStatus;
  x = MpiChannel::mgmt(h_).mpi(q, {}, 0, 32);
  ASSERT_EQ(x.iocStatus(), 0);
  EXPECT_EQ(x.replyAs<Mpi2SepReply>().SlotStatus, kMpi2SlotStatusNoError);
  q.Action = kMpi2SepActionWriteStatus;
  q.SlotStatus = kMpi2SlotStatusNoError | kMpi2SlotStatusIdentifyRequest | kMpi2SlotStatusHotSpare;
  ASSERT_EQ(MpiChannel::mgmt(h_).mpi(q, {}, 0, 32).iocStatus(), 0);
  EXPECT_EQ(state()["adapters"][0]["drives"][4]["locate"], true);
  // The same slot by the drive's handle, every bit as written.
  q.Flags = kMpi2SepFlagsDevHandleAddress;
  q.DevHandle = 25;
  q.Action = kMpi2SepActionReadStatus;
  x = MpiChannel::mgmt(h_).mpi(q, {}, 0, 32);
  EXPECT_EQ(x.replyAs<Mpi2SepReply>().SlotStatus,
            kMpi2SlotStatusNoError | kMpi2SlotStatusIdentifyRequest | kMpi2SlotStatusHotSpare);
  EXPECT_EQ(x.replyAs<Mpi2SepReply>().Slot, 4);
  // A slot the enclosure does not have.
  q.Flags = kMpi2SepFlagsEnclosureSlotAddress;
  q.Slot = 12;
  EXPECT_EQ(MpiChannel::mgmt(h_).mpi(q, {}, 0, 32).iocStatus(), kMpi2IocStatusInvalidField);

  Mpi2ScsiTaskManageRequest t{};
  t.Function = kMpi2FunctionScsiTaskMgmt;
  t.DevHandle = 25;
  t.TaskType = kMpi2TaskTargetReset;
  x = MpiChannel::mgmt(h_).mpi(t, {}, 0, 28);
  EXPECT_EQ(x.iocStatus(), 0);
  EXPECT_EQ(x.replyAs<Mpi2ScsiTaskManageReply>().ResponseCode, kMpi2TaskResponseComplete);
  t.TaskType = 0x04;
  EXPECT_EQ(MpiChannel::mgmt(h_).mpi(t, {}, 0, 28).replyAs<Mpi2ScsiTaskManageReply>().ResponseCode,
            kMpi2TaskResponseNotSupported);
}

}  // namespace

namespace {

// The journal entries of adapter requests, as `qov-sim journal show`
// prints them (one JSON document a line).
std::vector<json> journalShown() {
  std::vector<json> v;
  FILE *p = popen(QOV_SIM_TOOL " journal show", "r");
  if (!p) return v;
  std::string text;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) text.append(buf, n);
  EXPECT_EQ(pclose(p), 0);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (end > at) v.push_back(json::parse(text.substr(at, end - at)));
    at = end + 1;
  }
  return v;
}

}  // namespace

TEST_F(MpiDevicesTest, TheJournalNamesWhatAnAdapterReceived) {
  std::string error;
  ASSERT_TRUE(hwsim::control::setJournal(true, &error)) << error;
  std::vector<uint8_t> f = simtest::configFrame(kMpi2ConfigActionPageHeader, kMpi2PageTypeManufacturing, 2, 0, 0);
  ASSERT_EQ(MpiChannel::mgmt(h_).mpi(f.data(), f.size(), {}, 0, sizeof(Mpi2ConfigReply)).iocStatus(), 0);
  Mpi2RaidActionRequest ra{};
  ra.Function = kMpi2FunctionRaidAction;
  ra.Action = kMpi2RaidActionDeleteVolume;
  ra.VolDevHandle = 0x1234;  // no such volume: refused, and still journalled
  EXPECT_NE(MpiChannel::mgmt(h_).mpi(ra, {}, 0, 64).iocStatus(), 0);
  ASSERT_EQ(scsi(25, {0x12, 0, 0, 0, 36, 0}, 36).iocStatus(), 0);
  json s = state();
  Mpi2SmpPassthroughRequest q{};
  q.PhysicalPort = 0xFF;
  q.Function = kMpi2FunctionSmpPassthrough;
  q.SASAddress = std::stoull(s["adapters"][0]["enclosures"][0]["sasAddress"].get<std::string>(), nullptr, 0) + 1;
  ASSERT_EQ(MpiChannel::mgmt(h_).mpi(q, {0x40, 0x00, 0x00, 0x00}, 64, 28).iocStatus(), 0);
  const std::vector<json> entries = journalShown();
  ASSERT_EQ(entries.size(), 4u);
  for (const json &e : entries) {
    EXPECT_EQ(e["kind"], "mpi") << e;
    EXPECT_EQ(e["adapter"], 0) << e;
  }
  EXPECT_EQ(entries[0]["function"], "0x04");
  EXPECT_EQ(entries[0]["page"], "manufacturing.2");
  EXPECT_EQ(entries[0]["action"], 0);
  EXPECT_EQ(entries[1]["raidAction"], "0x03");
  EXPECT_EQ(entries[2]["cdb"], "120000002400");
  EXPECT_EQ(entries[2]["devHandle"], 25);
  EXPECT_EQ(entries[3]["smpFunction"], 0);
}

// A request a hook answers is journalled with what it asked for, as the
// firmware's own answer is: the page and its address, the RAID action, the
// device and CDB; a hook's errno as well.
TEST_F(MpiDevicesTest, TheJournalNamesWhatAHookAnswered) {
  std::string error;
  for (const char *hook : {R"({"adapter":0,"function":"0x04","iocStatus":"0x0004"})",
                           R"({"adapter":0,"function":"0x15","iocStatus":"0x0004"})",
                           R"({"adapter":0,"function":"0x00","command":"0x12","errno":"EIO"})"})
    ASSERT_TRUE(hwsim::control::addStatusHook(json::parse(hook), &error)) << error;
  ASSERT_TRUE(hwsim::control::setJournal(true, &error)) << error;
  std::vector<uint8_t> f = simtest::configFrame(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeManufacturing, 2, 0, 7);
  EXPECT_EQ(MpiChannel::mgmt(h_).mpi(f.data(), f.size(), {}, 0, sizeof(Mpi2ConfigReply)).iocStatus(), 4);
  Mpi2RaidActionRequest ra{};
  ra.Function = kMpi2FunctionRaidAction;
  ra.Action = kMpi2RaidActionDeleteVolume;
  ra.ActionDataWord = 1;
  EXPECT_EQ(MpiChannel::mgmt(h_).mpi(ra, {}, 0, 64).iocStatus(), 4);
  EXPECT_NE(scsi(25, {0x12, 0, 0, 0, 36, 0}, 36).rc, 0);
  const std::vector<json> entries = journalShown();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0]["page"], "manufacturing.2") << entries[0];
  EXPECT_EQ(entries[0]["action"], kMpi2ConfigActionPageReadCurrent) << entries[0];
  EXPECT_EQ(entries[0]["address"], "0x00000007") << entries[0];
  EXPECT_EQ(entries[0]["hooked"], true) << entries[0];
  EXPECT_EQ(entries[1]["raidAction"], "0x03") << entries[1];
  EXPECT_EQ(entries[1]["actionData"], "0x00000001") << entries[1];
  EXPECT_EQ(entries[2]["cdb"], "120000002400") << entries[2];
  EXPECT_EQ(entries[2]["devHandle"], 25) << entries[2];
  EXPECT_EQ(entries[2]["errno"], 5) << entries[2];
}

// A firmware upload and a device's host mapping that a hook answers name
// the image piece and the device asked for, as the firmware's and the
// driver's own answers do: a counted hook that meets another piece or
// another device's mapping than it did shows so.
TEST_F(MpiDevicesTest, TheJournalNamesTheImagePieceAndTheMappingAHookAnswered) {
  std::string error;
  Mpi25FwDownloadRequest up{};
  up.Function = kMpi2FunctionFwUpload;
  up.ImageType = kMpi2FwImageTypeFirmware;
  up.ImageOffset = 512;
  up.ImageSize = 256;
  std::vector<uint8_t> f(sizeof up);
  std::memcpy(f.data(), &up, sizeof up);
  MpiChannel ch = MpiChannel::mgmt(h_);
  auto map = [&](uint16_t handle) {
    simtest::LowBuffer b(24);
    zol2_ioctl_btdh_mapping m{{0, 0, 24}, 0xFFFFFFFF, 0xFFFFFFFF, handle, 0};
    std::memcpy(b.data(), &m, sizeof m);
    int err = 0;
    return ch.driver(MSGZOL_BTDHMAPPING, ZOL2BTDHMAPPING, &b, &err) ? err : 0;
  };
  // A download's last segment: its piece, the image's total and the mark.
  Mpi25FwDownloadRequest down{};
  down.Function = kMpi2FunctionFwDownload;
  down.ImageType = kMpi2FwImageTypeFirmware;
  down.MsgFlags = kMpi2FwDownloadLastSegment;
  down.TotalImageSize = 1024;
  down.ImageOffset = 768;
  down.ImageSize = 256;
  std::vector<uint8_t> d(sizeof down);
  std::memcpy(d.data(), &down, sizeof down);
  ASSERT_TRUE(hwsim::control::setJournal(true, &error)) << error;
  ASSERT_EQ(ch.mpi(f.data(), f.size(), {}, 256, 24).iocStatus(), 0);
  ASSERT_EQ(map(25), 0);
  // Refused by the firmware (no session), journalled all the same.
  EXPECT_NE(ch.mpi(d.data(), d.size(), std::vector<uint8_t>(256, 0), 0, 24).iocStatus(), 0);
  for (const char *hook : {R"({"adapter":0,"function":"0x12","iocStatus":"0x0004","count":1})",
                           R"({"adapter":0,"callback":23,"errno":"EIO","count":1})",
                           R"({"adapter":0,"function":"0x09","iocStatus":"0x0004","count":1})"})
    ASSERT_TRUE(hwsim::control::addStatusHook(json::parse(hook), &error)) << error;
  EXPECT_EQ(ch.mpi(f.data(), f.size(), {}, 256, 24).iocStatus(), 4);
  EXPECT_EQ(map(25), EIO);
  EXPECT_EQ(ch.mpi(d.data(), d.size(), std::vector<uint8_t>(256, 0), 0, 24).iocStatus(), 4);
  std::vector<json> entries = journalShown();
  ASSERT_EQ(entries.size(), 6u);
  for (std::size_t i : {2u, 5u}) {
    EXPECT_EQ(entries[i].value("function", json()), json("0x09")) << entries[i];
    EXPECT_EQ(entries[i].value("imageType", json()), json(kMpi2FwImageTypeFirmware)) << entries[i];
    EXPECT_EQ(entries[i].value("offset", json()), json(768)) << entries[i];
    EXPECT_EQ(entries[i].value("size", json()), json(256)) << entries[i];
    EXPECT_EQ(entries[i].value("total", json()), json(1024)) << entries[i];
    EXPECT_EQ(entries[i].value("last", json()), json(true)) << entries[i];
  }
  EXPECT_EQ(entries[5].value("hooked", json()), json(true)) << entries[5];
  // The upload and mapping entries, in the order asked.
  entries = {entries[0], entries[1], entries[3], entries[4]};
  for (std::size_t i : {0u, 2u}) {
    EXPECT_EQ(entries[i].value("function", json()), json("0x12")) << entries[i];
    EXPECT_EQ(entries[i].value("imageType", json()), json(kMpi2FwImageTypeFirmware)) << entries[i];
    EXPECT_EQ(entries[i].value("offset", json()), json(512)) << entries[i];
    EXPECT_EQ(entries[i].value("size", json()), json(256)) << entries[i];
  }
  EXPECT_EQ(entries[2].value("hooked", json()), json(true)) << entries[2];
  for (std::size_t i : {1u, 3u}) {
    EXPECT_EQ(entries[i].value("callback", json()), json(23)) << entries[i];
    EXPECT_EQ(entries[i].value("handle", json()), json(25)) << entries[i];
    EXPECT_EQ(entries[i].value("bus", json()), json(0xFFFFFFFFu)) << entries[i];
  }
  EXPECT_EQ(entries[3].value("errno", json()), json(5)) << entries[3];
}

// A mapping ioctl on the adapter's node that a hook answers is journalled
// with the handle, bus and target it asked for, as the callback is; a hook
// naming a handle answers that device's mapping only, and a SCSI IO hook
// naming a handle that device's commands only.
TEST_F(MpiDevicesTest, HooksNamingADeviceAnswerItsRequestsOnly) {
  std::string error;
  int fd = qov_open("/dev/zol3ctl", O_RDWR);
  ASSERT_GE(fd, 0);
  const MpiChannel node = MpiChannel::node(fd, 2);
  auto map = [&](uint16_t handle) {
    simtest::LowBuffer b(24);
    zol2_ioctl_btdh_mapping m{{0, 0, 24}, 0xFFFFFFFF, 0xFFFFFFFF, handle, 0};
    std::memcpy(b.data(), &m, sizeof m);
    int err = 0;
    return node.driver(0, ZOL2BTDHMAPPING, &b, &err) ? err : 0;
  };
  char request[16];
  std::snprintf(request, sizeof request, "0x%08lX", ZOL2BTDHMAPPING);
  ASSERT_TRUE(hwsim::control::addStatusHook(
      {{"adapter", 2}, {"ioctl", request}, {"devHandle", 32}, {"errno", "EIO"}, {"count", 1}, {"label", "mine"}}, &error))
      << error;
  ASSERT_TRUE(hwsim::control::addStatusHook(
      {{"adapter", 0}, {"function", "0x00"}, {"command", "0x12"}, {"devHandle", 26}, {"iocStatus", "0x0004"}},
      &error))
      << error;
  ASSERT_TRUE(hwsim::control::setJournal(true, &error)) << error;
  EXPECT_EQ(map(31), 0);
  EXPECT_EQ(map(32), EIO);
  EXPECT_EQ(map(32), 0);  // the hook answered once
  EXPECT_EQ(scsi(25, {0x12, 0, 0, 0, 36, 0}, 36).iocStatus(), 0);
  EXPECT_EQ(scsi(26, {0x12, 0, 0, 0, 36, 0}, 36).iocStatus(), 4);
  EXPECT_EQ(qov_close(fd), 0);
  const std::vector<json> entries = journalShown();
  ASSERT_EQ(entries.size(), 5u);
  for (std::size_t i : {0u, 1u, 2u}) {
    EXPECT_EQ(entries[i].value("kind", json()), json("ioctl")) << entries[i];
    EXPECT_EQ(entries[i].value("adapter", json()), json(2)) << entries[i];
    EXPECT_EQ(entries[i].value("request", json()), json(request)) << entries[i];
  }
  EXPECT_EQ(entries[0].value("handle", json()), json(31)) << entries[0];
  EXPECT_FALSE(entries[0].contains("hook")) << entries[0];
  // The hooked call: what it asked for, the hook's label and its errno.
  EXPECT_EQ(entries[1].value("handle", json()), json(32)) << entries[1];
  EXPECT_EQ(entries[1].value("bus", json()), json(0xFFFFFFFFu)) << entries[1];
  EXPECT_EQ(entries[1].value("target", json()), json(0xFFFFFFFFu)) << entries[1];
  EXPECT_EQ(entries[1].value("hook", json()), json("mine")) << entries[1];
  EXPECT_EQ(entries[1].value("errno", json()), json(EIO)) << entries[1];
  EXPECT_EQ(entries[2].value("handle", json()), json(32)) << entries[2];
  EXPECT_FALSE(entries[2].contains("hook")) << entries[2];
  EXPECT_EQ(entries[3].value("devHandle", json()), json(25)) << entries[3];
  EXPECT_FALSE(entries[3].contains("hooked")) << entries[3];
  EXPECT_EQ(entries[4].value("devHandle", json()), json(26)) << entries[4];
  EXPECT_EQ(entries[4].value("hooked", json()), json(true)) << entries[4];
}

// A hook naming a firmware upload's image type and piece answers that
// piece only.
TEST_F(MpiDevicesTest, AnUploadHookNamingAPieceAnswersThatPiece) {
  std::string error;
  auto upload = [&](uint32_t offset) {
    Mpi25FwDownloadRequest up{};
    up.Function = kMpi2FunctionFwUpload;
    up.ImageType = kMpi2FwImageTypeFirmware;
    up.ImageOffset = offset;
    up.ImageSize = 256;
    std::vector<uint8_t> f(sizeof up);
    std::memcpy(f.data(), &up, sizeof up);
    return MpiChannel::mgmt(h_).mpi(f.data(), f.size(), {}, 256, 24).iocStatus();
  };
  ASSERT_TRUE(hwsim::control::addStatusHook({{"adapter", 0},
                                             {"function", "0x12"},
                                             {"imageType", kMpi2FwImageTypeFirmware},
                                             {"imageOffset", 512},
                                             {"iocStatus", "0x0004"},
                                             {"count", 1}},
                                            &error))
      << error;
  EXPECT_EQ(upload(0), 0);
  EXPECT_EQ(upload(256), 0);
  EXPECT_EQ(upload(512), 4);
  EXPECT_EQ(upload(512), 0);
}
