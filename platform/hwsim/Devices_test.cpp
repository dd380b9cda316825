// The devices behind controller 0 of the default system: drives and
// virtual drives as SCSI targets, the SES device of enclosure 252, its
// expander through SMP, SATA drives through STP, and the host's sd nodes.
#include <algorithm>
#include <cstring>
#include <set>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <scsi/scsi.h>
#include <scsi/scsi_ioctl.h>
#include <scsi/sg.h>
#include <unistd.h>

#include "platform/tests/SimTestSupport.h"
#include "qdx/QdxDriverIoctl.h"
#include "qdx/QdxEnclosure.h"
#include "qdx/QdxLdRecords.h"
#include "qdx/QdxPdRecords.h"
#include "qdx/QdxSasRecords.h"
#include "qdx/QdxStatus.h"
#include "qov_platform_io.h"

namespace {

using simtest::FwTest;

// The frame kind decides what a target number means: 8 under kPdFrame is drive 8, while 1 under
// kLdFrame is virtual drive 1.
constexpr uint8_t kPdFrame = 4, kLdFrame = 3;
constexpr uint8_t kSes = 252;
// The SES configuration page reports this address; the expander answers SMP at the next one, which
// ends in 7e40.
constexpr uint64_t kEnclosureAddress = 0x500605b00d0c7e3full;
constexpr uint64_t kExpanderAddress = kEnclosureAddress + 1;

// SCSI and SMP fields are big-endian. Each byte is widened before the shift, because a top byte of
// 0x80 or more shifted by 24 would not fit a signed int.
uint32_t be32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint64_t be64(const uint8_t *p) { return uint64_t(be32(p)) << 32 | be32(p + 4); }
uint16_t be16(const uint8_t *p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// Adds SES and SMP helpers to the firmware fixture. They read pages afresh on each call, so a test
// that changes the enclosure sees its new state by calling them again.
class DevicesTest : public FwTest {
 protected:
  VZ_PD_INFO pd(uint16_t id) { return record<VZ_PD_INFO>(0x02020000, dev(id)); }
  std::vector<uint8_t> receiveDiagnostic(uint8_t page) {
    // The allocation length 0x10, 0x00 is 4096 and matches the buffer size. EXPECT is used because
    // ASSERT cannot return from a function that yields a value.
    ScsiAnswer a = scsi(kPdFrame, kSes, {0x1C, 0x01, page, 0x10, 0x00, 0x00}, 4096);
    EXPECT_EQ(a.status, kQdxStatOk);
    EXPECT_EQ(a.scsiStatus, 0) << "page " << int(page);
    return a.data;
  }
  ScsiAnswer sendDiagnostic(const std::vector<uint8_t> &page) {
    // The page length goes into the CDB big-endian: 300 bytes become 0x01, 0x2C. The answer is
    // returned unchecked so that tests can also expect a refusal.
    uint16_t n = static_cast<uint16_t>(page.size());
    return scsi(kPdFrame, kSes, {0x1D, 0x10, 0x00, uint8_t(n >> 8), uint8_t(n), 0x00}, 0, page);
  }
  // An enclosure control page of the enclosure's frame with no element selected.
  std::vector<uint8_t> controlPage(uint8_t code) {
    // The status page supplies the right total size and length field. Clearing from byte 4 on
    // removes the generation code and every select bit, so a test sets just the elements it wants
    // to change.
    std::vector<uint8_t> p = receiveDiagnostic(0x02);
    p[0] = code;
    std::fill(p.begin() + 4, p.end(), 0);
    return p;
  }
  // Offset of individual element i of a type in the status/control page,
  // from the type headers of the configuration page.
  size_t elementAt(uint8_t type, size_t i) {
    std::vector<uint8_t> cfg = receiveDiagnostic(0x01);
    // The enclosure descriptor starts at byte 8, and cfg[11] gives its length after its first four
    // bytes. With a length of 36 the type headers start at 48.
    size_t typesAt = 8 + 4 + cfg[11];
    uint8_t types = cfg[10];
    // Each type takes 4 bytes for its overall element and 4 for each individual one. A first type
    // with 12 elements fills 8 to 59, so the next type's overall element is at 60.
    size_t at = 8;
    for (uint8_t k = 0; k < types; ++k) {
      const uint8_t *h = &cfg[typesAt + 4 * k];
      // The + 1 steps over the overall element: element 3 of a type starting at 8 is at 24. The
      // overall element itself is therefore 4 bytes before element 0.
      if (h[0] == type) return at + 4 * (i + 1);
      at += 4 * (h[1] + 1);
    }
    ADD_FAILURE() << "no element type " << int(type);
    return 0;
  }
  std::vector<uint8_t> smpRequest(uint8_t function, uint8_t phy = 0) {
    // Function 0 takes an 8-byte request without a phy; the others used here take 16 bytes with
    // the phy in byte 9.
    std::vector<uint8_t> r(function == 0 ? 8 : 16, 0);
    r[0] = 0x40;
    r[1] = function;
    if (function) r[9] = phy;
    return r;
  }
};

// ---- drives and virtual drives ----

TEST_F(DevicesTest, DriveInquiryAndIdentifiers) {
  ScsiAnswer inq = scsi(kPdFrame, 8, {0x12, 0, 0, 0, 96, 0}, 96);
  ASSERT_EQ(inq.status, kQdxStatOk);
  ASSERT_EQ(inq.data.size(), 96u);
  EXPECT_EQ(inq.data[0], 0x00) << "direct-access";
  VZ_PD_INFO info = pd(8);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(&inq.data[8]), 8).substr(0, 3),
            std::string(reinterpret_cast<const char *>(info.inquiryData) + 8, 3));
  // Byte 1 set to 1 asks for a vital product data page. The first designator starts at byte 4,
  // with its type in the low half of byte 5 and the identifier itself from byte 8.
  ScsiAnswer vpd = scsi(kPdFrame, 8, {0x12, 1, 0x83, 0, 64, 0}, 64);
  ASSERT_EQ(vpd.status, kQdxStatOk);
  ASSERT_GE(vpd.data.size(), 16u);
  EXPECT_EQ(vpd.data[1], 0x83);
  EXPECT_EQ(vpd.data[4 + 1] & 0x0F, 0x03) << "NAA designator";
  EXPECT_EQ(be64(&vpd.data[8]), 0x5000c5009e6a1f01ull) << "the drive's SAS address";
  ScsiAnswer pages = scsi(kPdFrame, 8, {0x12, 1, 0x00, 0, 16, 0}, 16);
  EXPECT_NE(std::find(pages.data.begin() + 4, pages.data.end(), 0x83), pages.data.end());
  // An unsupported page reaches the drive and comes back as a check condition with sense data. A
  // missing target, as with 99 below, already fails in the frame's own status.
  ScsiAnswer bad = scsi(kPdFrame, 8, {0x12, 1, 0x99, 0, 16, 0}, 16);
  EXPECT_EQ(bad.scsiStatus, 2);
  EXPECT_EQ(bad.sense[2] & 0x0F, 0x05) << "illegal request";
  EXPECT_EQ(scsi(kPdFrame, 99, {0x12, 0, 0, 0, 96, 0}, 96).status, kQdxStatDeviceNotFound);
}

TEST_F(DevicesTest, ReadCapacityMatchesTheRecords) {
  ScsiAnswer cap = scsi(kPdFrame, 8, {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8);
  ASSERT_EQ(cap.status, kQdxStatOk);
  VZ_PD_INFO info = pd(8);
  // The command returns the last block's address, hence the + 1. For a drive too large for 32 bits
  // it returns 0xFFFFFFFF, and the 64-bit sum 0x100000000 equals the capped size, where a 32-bit
  // sum would wrap to 0.
  EXPECT_EQ(be32(&cap.data[0]) + 1ull, std::min<uint64_t>(info.rawSize, 0x100000000ull));
  EXPECT_EQ(be32(&cap.data[4]), 512u);
  // The 16-byte form carries a 64-bit last address, so the size is compared without a cap.
  ScsiAnswer cap16 = scsi(kLdFrame, 1, {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0}, 32);
  ASSERT_EQ(cap16.status, kQdxStatOk);
  QdxLdInfo ld = record<QdxLdInfo>(0x03020000, {1});
  EXPECT_EQ(be64(&cap16.data[0]) + 1, ld.sizeInBlocks);
  EXPECT_EQ(scsi(kLdFrame, 9, {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8).status, kQdxStatDeviceNotFound);
}

TEST_F(DevicesTest, VirtualDriveHoldsAPartitionTable) {
  // Reads two blocks from address 0, so the MBR is at offset 0 of the answer and the GPT header at
  // 512.
  ScsiAnswer mbr = scsi(kLdFrame, 0, {0x28, 0, 0, 0, 0, 0, 0, 0, 2, 0}, 1024);
  ASSERT_EQ(mbr.status, kQdxStatOk);
  ASSERT_EQ(mbr.data.size(), 1024u);
  EXPECT_EQ(mbr.data[510], 0x55);
  EXPECT_EQ(mbr.data[511], 0xAA);
  EXPECT_EQ(mbr.data[446 + 4], 0xEE) << "protective MBR";
  EXPECT_EQ(std::string(reinterpret_cast<char *>(&mbr.data[512]), 8), "EFI PART");
  QdxLdInfo ld = record<QdxLdInfo>(0x03020000, {0});
  // Asks for one block at 0xFFFFFFF0, near the top of what this command can address. The size
  // assertion below is needed because on a larger virtual drive the read would be valid.
  ScsiAnswer beyond = scsi(kLdFrame, 0, {0x28, 0, 0xFF, 0xFF, 0xFF, 0xF0, 0, 0, 1, 0}, 512);
  // The default system's RAID 1 "os" (two drives of 2344225968 blocks) ends
  // below that block.
  ASSERT_LT(ld.sizeInBlocks, 0xFFFFFFF0ull);
  EXPECT_EQ(beyond.scsiStatus, 2);
  EXPECT_EQ(beyond.sense[12], 0x21) << "LBA out of range";
}

TEST_F(DevicesTest, JbodDriveOfTheSecondControllerHasAnMbr) {
  // Controller 1 answers on management instance 0 under host 3 through
  // the classic node; here its host disk is read instead.
  std::string key, path;
  bool found = false;
  for (const char *name : {"/dev/sda", "/dev/sdb", "/dev/sdc", "/dev/sdd", "/dev/sde"}) {
    int fd = qov_open(name, O_RDONLY);
    // Not every name has to exist; one that doesn't open is passed over, and the search goes on by
    // host number.
    if (fd < 0) continue;
    uint8_t block[512] = {};
    ASSERT_EQ(pread(fd, block, sizeof block, 0), 512) << name;
    sg_scsi_id id{};
    ASSERT_EQ(qov_ioctl(fd, SG_GET_SCSI_ID, &id), 0);
    // The signature alone is not enough, as a GPT disk's protective MBR has it too. Type 0xEE
    // rules that out, and type 0 is an empty entry.
    if (id.host_no == 3 && block[510] == 0x55 && block[446 + 4] != 0xEE && block[446 + 4] != 0) found = true;
    EXPECT_EQ(qov_close(fd), 0);
  }
  EXPECT_TRUE(found) << "a JBOD disk with an MBR partition on host 3";
}

TEST_F(DevicesTest, SpunDownDriveIsNotReady) {
  ASSERT_EQ(run(0x02090100, dev(15)), kQdxStatOk) << "spin down the free drive 15";
  // A CDB of zeros is TEST UNIT READY, which moves no data, so the drive's state shows just in the
  // status and the sense key.
  ScsiAnswer tur = scsi(kPdFrame, 15, {0x00, 0, 0, 0, 0, 0}, 0);
  EXPECT_EQ(tur.scsiStatus, 2);
  EXPECT_EQ(tur.sense[2] & 0x0F, 0x02) << "not ready";
}

// ---- SES ----

TEST_F(DevicesTest, SesPagesDescribeTheEnclosure) {
  ScsiAnswer inq = scsi(kPdFrame, kSes, {0x12, 0, 0, 0, 96, 0}, 96);
  ASSERT_EQ(inq.status, kQdxStatOk);
  EXPECT_EQ(inq.data[0] & 0x1F, 0x0D) << "enclosure services device";
  std::vector<uint8_t> supported = receiveDiagnostic(0x00);
  for (uint8_t p : {0x01, 0x02, 0x05}) EXPECT_NE(std::find(supported.begin() + 4, supported.end(), p), supported.end());
  std::vector<uint8_t> cfg = receiveDiagnostic(0x01);
  EXPECT_EQ(be64(&cfg[12]), kEnclosureAddress);
  std::vector<uint8_t> st = receiveDiagnostic(0x02);
  // The length field leaves out the page's own 4-byte header.
  EXPECT_EQ(be16(&st[2]) + 4u, st.size());
  // Every drive of the enclosure's slots is installed and OK.
  size_t installed = 0;
  for (size_t slot = 0; slot < 12; ++slot) {
    // Type 0x01 is the device slot, and the low four bits of an element's first byte are its
    // status code, where 1 means OK.
    uint8_t code = st[elementAt(0x01, slot)] & 0x0F;
    if (code == 1) ++installed;
  }
  EXPECT_EQ(installed, 12u);
  // The mask 0x0E covers the critical, non-critical and informational bits of the page header.
  EXPECT_EQ(st[1] & 0x0E, 0) << "no critical or non-critical condition";
}

TEST_F(DevicesTest, SesSlotIdentLocatesTheDrive) {
  std::vector<uint8_t> ctl = controlPage(0x02);
  // Slots count from 0 and the drives from id 8, so slot 3 holds drive 11, the one the firmware
  // command below stops locating.
  size_t at = elementAt(0x01, 3);
  ctl[at] = 0x80;       // select
  ctl[at + 2] = 0x02;   // request ident
  // Taken just before the page is sent, so the list of events that follows holds what this page
  // caused.
  uint32_t seq = newestEvent();
  ScsiAnswer a = sendDiagnostic(ctl);
  ASSERT_EQ(a.status, kQdxStatOk);
  ASSERT_EQ(a.scsiStatus, 0);
  EXPECT_EQ(eventCodesSince(seq + 1), (std::vector<uint32_t>{540}));
  EXPECT_EQ(receiveDiagnostic(0x02)[at + 2] & 0x02, 0x02);
  // The firmware's own locate command sees the same state: stopping it clears the ident bit.
  ASSERT_EQ(run(0x02070200, dev(11)), kQdxStatOk);
  EXPECT_EQ(receiveDiagnostic(0x02)[at + 2] & 0x02, 0x00);
}

TEST_F(DevicesTest, SesPowerSuppliesOffShutTheEnclosureDown) {
  std::vector<uint8_t> ctl = controlPage(0x02);
  // Element 0 of the power supply type; the overall element that addresses all supplies sits 4
  // bytes before it.
  size_t psu0 = elementAt(0x02, 0);
  ctl[psu0 - 4] = 0x80;  // overall element selected: applies to all supplies
  // A selected supply element without the 0x20 bit in its last byte asks for power off.
  ctl[psu0 - 4 + 3] = 0x00;
  uint32_t seq = newestEvent();
  ASSERT_EQ(sendDiagnostic(ctl).scsiStatus, 0);
  std::vector<uint8_t> st = receiveDiagnostic(0x02);
  EXPECT_EQ(st[psu0] & 0x0F, 2) << "critical";
  EXPECT_TRUE(st[1] & 0x02);
  std::vector<uint32_t> codes = eventCodesSince(seq + 1);
  // Two 204 events must appear, and 181 has to come last, after both of them.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 204u), 2);
  EXPECT_EQ(codes.back(), 181u);
  // The select bit is still set in ctl, so adding the power bit is enough to bring the supplies
  // back to OK.
  ctl[psu0 - 4 + 3] = 0x20;  // on again
  ASSERT_EQ(sendDiagnostic(ctl).scsiStatus, 0);
  EXPECT_EQ(receiveDiagnostic(0x02)[psu0] & 0x0F, 1);
}

TEST_F(DevicesTest, SesThresholdsTakeEffect) {
  std::vector<uint8_t> th = receiveDiagnostic(0x05);
  // The threshold page has the same layout as the status page, one 4-byte entry per element, so
  // the offset worked out from the configuration page holds in both.
  size_t t0 = elementAt(0x04, 0);
  std::vector<uint8_t> out = th;
  std::fill(out.begin() + 4, out.end(), 0);
  // The four bytes run from high critical through high warning and low warning to low critical,
  // and must descend.
  out[t0] = 20;  // high critical below the reading
  out[t0 + 1] = 10;
  out[t0 + 2] = 5;
  out[t0 + 3] = 1;
  std::vector<uint8_t> bad = out;
  // Makes the entry 20, 30, 5, 1, with the warning above the critical value. It is sent before the
  // valid page, and the read-back further down shows the valid values in place.
  bad[t0 + 1] = 30;  // not descending
  EXPECT_EQ(sendDiagnostic(bad).scsiStatus, 2);
  ASSERT_EQ(sendDiagnostic(out).scsiStatus, 0);
  std::vector<uint8_t> now = receiveDiagnostic(0x05);
  EXPECT_EQ(std::vector<uint8_t>(now.begin() + t0, now.begin() + t0 + 4), (std::vector<uint8_t>{20, 10, 5, 1}));
  std::vector<uint8_t> st = receiveDiagnostic(0x02);
  EXPECT_EQ(st[t0] & 0x0F, 2) << "the reading is above the critical threshold";
  // Bit 0x08 of the sensor's last byte reports the over-temperature failure itself, beside the
  // general critical code.
  EXPECT_TRUE(st[t0 + 3] & 0x08);
  std::vector<uint8_t> unknown = out;
  // The body is the one just accepted, so the refusal can come only from the page code.
  unknown[0] = 0x04;
  EXPECT_EQ(sendDiagnostic(unknown).scsiStatus, 2);
}

// ---- SMP and the PHY list ----

TEST_F(DevicesTest, ExpanderAnswersConsistentlyWithThePhyList) {
  EXPECT_EQ(smp(0x5000000000000001ull, smpRequest(0x00), 64).status, kQdxStatDeviceNotFound);
  Answer general = smp(kExpanderAddress, smpRequest(0x00), 64);
  ASSERT_EQ(general.status, kQdxStatOk);
  EXPECT_EQ(general.data[0], 0x41);
  uint8_t phys = general.data[9];
  // Twelve drives, ids 8 to 19, and at least one link towards the controller need 13 phys.
  ASSERT_GE(phys, 13);
  std::set<uint64_t> attached;
  bool controllerSeen = false;
  QdxPhyInfo ctrl = record<QdxPhyInfo>(0x07010000);
  for (uint8_t phy = 0; phy < phys; ++phy) {
    Answer d = smp(kExpanderAddress, smpRequest(0x10, phy), 128);
    ASSERT_EQ(d.status, kQdxStatOk);
    ASSERT_EQ(d.data[2], 0x00) << int(phy);
    EXPECT_EQ(d.data[9], phy);
    EXPECT_EQ(be64(&d.data[16]), kExpanderAddress);
    // Bits 4 to 6 of byte 12 give the attached device type: 0 is nothing attached and 1 an end
    // device. Only end devices enter the set that the drives are looked up in.
    uint8_t type = (d.data[12] >> 4) & 0x07;
    uint64_t addr = be64(&d.data[24]);
    if (type == 1) attached.insert(addr);
    // Both sides have to agree: the controller's PHY list must name the expander's address, and a
    // phy of the expander must report an attached SSP initiator, bit 0x08 of byte 14.
    for (uint32_t i = 0; i < ctrl.count; ++i)
      if (ctrl.phy[i].sasAddress == kExpanderAddress && type != 0 && (d.data[14] & 0x08)) controllerSeen = true;
  }
  for (uint16_t id = 8; id <= 19; ++id) {
    VZ_PD_INFO info = pd(id);
    EXPECT_TRUE(attached.count(info.sasAddress[0])) << "drive " << id;
  }
  EXPECT_TRUE(controllerSeen) << "the controller's PHYs reach the expander and it sees an SSP initiator";
  // The request is delivered, so the frame status is OK and the refusal stands in the function
  // result, byte 2 of the response. An unknown function is reported the same way.
  Answer none = smp(kExpanderAddress, smpRequest(0x10, 200), 128);
  ASSERT_EQ(none.status, kQdxStatOk);
  EXPECT_EQ(none.data[2], 0x10) << "phy does not exist";
  Answer unknown = smp(kExpanderAddress, smpRequest(0x7F), 16);
  EXPECT_EQ(unknown.data[2], 0x01) << "unknown SMP function";
}

// ---- STP ----

TEST_F(DevicesTest, SataDriveAnswersIdentifyThroughStp) {
  // A 20-byte register FIS from host to device: type 0x27, bit 0x80 marking it as a command, and
  // 0xEC for IDENTIFY DEVICE.
  std::vector<uint8_t> fis(20, 0);
  fis[0] = 0x27;
  fis[1] = 0x80;
  fis[2] = 0xEC;
  std::vector<uint8_t> resp;
  Answer id = stp(12, fis, 512, &resp);
  ASSERT_EQ(id.status, kQdxStatOk);
  ASSERT_EQ(id.data.size(), 512u);
  ASSERT_EQ(resp.size(), 20u);
  // 0x34 is the device's register FIS in reply, with the ATA status in byte 2 and the error
  // register in byte 3.
  EXPECT_EQ(resp[0], 0x34);
  EXPECT_EQ(resp[2] & 0x01, 0) << "no error";
  // Words 10-19 hold the serial number, byte-swapped in pairs.
  VZ_PD_INFO info = pd(12);
  std::string serial;
  // Each word holds its first character in the high byte, so "AB" is stored as B, A and byte 2 * w
  // + 1 is taken first.
  for (int w = 10; w < 20; ++w) {
    serial.push_back(static_cast<char>(id.data[2 * w + 1]));
    serial.push_back(static_cast<char>(id.data[2 * w]));
  }
  while (!serial.empty() && serial.back() == ' ') serial.pop_back();
  while (!serial.empty() && serial.front() == ' ') serial.erase(serial.begin());
  EXPECT_NE(std::string(reinterpret_cast<const char *>(info.inquiryData), sizeof info.inquiryData).find(serial),
            std::string::npos)
      << serial;
  EXPECT_EQ(stp(8, fis, 512, &resp).status, kQdxStatInvalidParameter) << "drive 8 is a SAS drive";
  // The frame now ends with an error status, yet the response FIS is still returned, and its error
  // register carries the abort bit.
  fis[2] = 0x01;  // no such ATA command
  EXPECT_EQ(stp(12, fis, 512, &resp).status, kQdxStatScsiDoneWithError);
  EXPECT_EQ(resp[3] & 0x04, 0x04) << "aborted";
}

// ---- host sd nodes ----

TEST_F(DevicesTest, HostDiskNodesAnswerTheirIoctls) {
  int fd = qov_open("/dev/sda", O_RDONLY);
  ASSERT_GE(fd, 0);
  uint8_t block[512];
  // Offset 512 is block 1, where the GPT header begins.
  ASSERT_EQ(pread(fd, block, sizeof block, 512), 512);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(block), 8), "EFI PART");
  sg_scsi_id id{};
  ASSERT_EQ(qov_ioctl(fd, SG_GET_SCSI_ID, &id), 0);
  EXPECT_EQ(id.host_no, 2);
  EXPECT_EQ(id.scsi_id, 0);
  // The first word packs the address: target in the low byte and host number in the top byte, here
  // 0 and 2.
  int32_t idlun[2] = {};
  ASSERT_EQ(qov_ioctl(fd, SCSI_IOCTL_GET_IDLUN, idlun), 0);
  EXPECT_EQ(idlun[0] & 0xFF, id.scsi_id);
  EXPECT_EQ((idlun[0] >> 24) & 0xFF, 2);
  // SCSI_IOCTL_SEND_COMMAND: in length, out length, then the CDB; the data comes back in place.
  struct {
    uint32_t inlen, outlen;
    uint8_t data[256];
  } cmd{};
  // No data goes to the device, and outlen matches the 64 bytes the CDB asks for. The answer
  // overwrites the CDB in data, which is why the next command has to be copied in again.
  cmd.inlen = 0;
  cmd.outlen = 64;
  const uint8_t cdb[6] = {0x12, 0x01, 0x83, 0, 64, 0};
  std::memcpy(cmd.data, cdb, 6);
  ASSERT_EQ(qov_ioctl(fd, SCSI_IOCTL_SEND_COMMAND, &cmd), 0);
  EXPECT_EQ(cmd.data[1], 0x83);
  uint8_t fromFrame[64];
  ScsiAnswer vpd = scsi(kLdFrame, 0, {0x12, 1, 0x83, 0, 64, 0}, 64);
  ASSERT_EQ(vpd.status, kQdxStatOk);
  std::memcpy(fromFrame, vpd.data.data(), std::min<size_t>(64, vpd.data.size()));
  EXPECT_EQ(std::memcmp(cmd.data, fromFrame, 24), 0) << "the same identifier as the controller's frame";
  const uint8_t badCdb[6] = {0x12, 0x01, 0x99, 0, 64, 0};
  std::memcpy(cmd.data, badCdb, 6);
  // A failed SCSI command is not a failed ioctl: the call returns the SCSI status in its low byte,
  // and the sense data takes the place of the answer.
  int rc = qov_ioctl(fd, SCSI_IOCTL_SEND_COMMAND, &cmd);
  EXPECT_EQ(rc & 0xFF, 2) << "check condition";
  EXPECT_EQ(cmd.data[2] & 0x0F, 0x05) << "sense in the buffer";
  EXPECT_LT(qov_ioctl(fd, 0x5399, nullptr), 0);
  EXPECT_EQ(qov_close(fd), 0);
  EXPECT_LT(qov_open("/dev/sdzz", O_RDONLY), 0);
}

TEST_F(DevicesTest, DeviceFilesByIdentifierFollowTheVirtualDrives) {
  char host[4096];
  // The path is translated into the file that stands for it, which plain fopen and fgets can then
  // read.
  ASSERT_NE(qov_host_path("/proc/scsi/scsi", host, sizeof host), nullptr);
  FILE *f = fopen(host, "r");
  ASSERT_NE(f, nullptr);
  char line[256];
  int disks = 0;
  while (fgets(line, sizeof line, f))
    if (std::strstr(line, "Direct-Access")) ++disks;
  fclose(f);
  EXPECT_GE(disks, 2);
  // Hiding virtual drive 1 removes its disk from the host.
  ASSERT_EQ(run(0x03040020, {1, 0, 0, 0}), kQdxStatOk);
  // Opened again under the same translated path, so the file there has to show the change. Exactly
  // one disk fewer proves that the other virtual drives stayed.
  f = fopen(host, "r");
  ASSERT_NE(f, nullptr);
  int after = 0;
  while (fgets(line, sizeof line, f))
    if (std::strstr(line, "Direct-Access")) ++after;
  fclose(f);
  EXPECT_EQ(after, disks - 1);
}

// The hardware-RAID driver's /proc directory names its SCSI hosts: host 2
// (management controller 0) and host 3 (classic controller 1).
TEST_F(DevicesTest, TheDriversProcDirectoryListsItsHosts) {
  char host[4096];
  for (const char *path : {"/proc/scsi/velmraid_sas/2", "/proc/scsi/velmraid_sas/3"}) {
    ASSERT_NE(qov_host_path(path, host, sizeof host), nullptr);
    EXPECT_EQ(access(host, F_OK), 0) << path;
  }
  // Translation succeeds for a path with nothing behind it, so only access() tells whether the
  // host entry exists.
  ASSERT_NE(qov_host_path("/proc/scsi/velmraid_sas/4", host, sizeof host), nullptr);
  EXPECT_NE(access(host, F_OK), 0);
}

}  // namespace
