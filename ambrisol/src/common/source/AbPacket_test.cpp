#include "ambrisol/src/common/source/AbPacket.h"

#include <cstring>

#include <gtest/gtest.h>

#include "ambrisol/tests/FakeDriver.h"
#include "ambrisol/src/common/source/AbSystem.h"

namespace {

using abfake::Request;

class PacketTest : public ::testing::Test {
 protected:
  abfake::FakeDriver driver_;
  void SetUp() override {
    driver_.addController(0, false, 5, 0, 0, false, 3);
    driver_.addController(1, true, 3, 0, 0, true, 2);
  }
};

TEST_F(PacketTest, FirmwareCommandWithoutDataCarriesNoScatterGatherEntry) {
  AB_DCMD_INPUT_S d = ABDcmd(0x01050000, 0, 0, nullptr);
  d.mbox[1] = 1;
  EXPECT_EQ(SendDCMD(0, &d), 2u);
  ASSERT_EQ(driver_.sent.size(), 1u);
  const AB_IOC_PACKET &p = driver_.sent[0];
  EXPECT_EQ(p.hostNo, 3);
  EXPECT_EQ(p.sglOffset, 40u);
  EXPECT_EQ(p.sgeCount, 0u);
  EXPECT_EQ(p.frame.command, 5);
  EXPECT_EQ(p.frame.timeout, 180);
  EXPECT_EQ(p.frame.flags, 0);
  EXPECT_EQ(reinterpret_cast<const uint8_t *>(&p.frame)[29], 1);
  AB_DCMD_INPUT_S noBuffer = ABDcmd(0x02010000, 2, 8, nullptr);
  EXPECT_EQ(SendDCMD(0, &noBuffer), 0x800Bu);
  uint8_t buf[8];
  AB_DCMD_INPUT_S noLength = ABDcmd(0x02010000, 1, 0, buf);
  EXPECT_EQ(SendDCMD(0, &noLength), 0x800Cu);
  EXPECT_EQ(driver_.sent.size(), 1u);
}

TEST_F(PacketTest, ReadsComeBackWithTheLengthTheDriverMoved) {
  driver_.onRequest = [](Request &r) {
    const char answer[] = "answer";
    r.reply(answer, sizeof answer);
    if (r.opcode() == 0x01020100) r.frame().transferLength = 999;  // claims more than asked
  };
  uint8_t buf[64];
  std::memset(buf, 0xEE, sizeof buf);
  AB_DCMD_INPUT_S d = ABDcmd(0x02010000, 2, sizeof buf, buf);
  EXPECT_EQ(SendDCMD(0, &d), 0u);
  EXPECT_EQ(d.dataTransferlength, 7u);
  EXPECT_STREQ(reinterpret_cast<char *>(buf), "answer");
  EXPECT_EQ(buf[7], 0xEE);
  const AB_IOC_PACKET &p = driver_.sent[0];
  EXPECT_EQ(p.sgeCount, 1u);
  EXPECT_EQ(p.sgl[0].length, 64u);
  EXPECT_EQ(p.frame.flags, 0x10);
  AB_DCMD_INPUT_S more = ABDcmd(0x01020100, 2, sizeof buf, buf);
  EXPECT_EQ(SendDCMD(0, &more), 0u);
  EXPECT_EQ(more.dataTransferlength, 64u);
}

TEST_F(PacketTest, WritesCopyTheCallersDataIntoThePacket) {
  std::vector<uint8_t> seen;
  driver_.onRequest = [&](Request &r) {
    seen.assign(r.sge(0), r.sge(0) + r.sgeLength(0));
    r.frame().cmdStatus = 0;
  };
  uint8_t data[4] = {1, 2, 3, 4};
  AB_DCMD_INPUT_S d = ABDcmd(0x01020200, 1, 4, data);
  EXPECT_EQ(SendDCMD(0, &d), 0u);
  EXPECT_EQ(seen, (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(driver_.sent[0].frame.flags, 0x08);
}

TEST_F(PacketTest, ExtendedVirtualDriveSupportSetsTheOpcodesMailboxByte) {
  struct Row {
    uint32_t opcode;
    int byte;  // -1: untouched
  } rows[] = {{0x03010000, 0}, {0x04030000, 1}, {0x030D0100, 2}, {0x03070100, 4}, {0x03090000, 5}, {0x01020100, -1}};
  for (uint8_t flag : {0, 1})
    for (uint32_t ctrl : {0u, 1u})
      for (const Row &r : rows) {
        gAppsSupport240VDs = flag;
        AB_DCMD_INPUT_S d = ABDcmd(r.opcode, 0, 0, nullptr);
        // The fake serves none of these opcodes: only the packet it was
        // handed is looked at.
        (void)SendDCMD(ctrl, &d);
        // Only controller 1 reports 256-virtual-drive support.
        bool set = flag && ctrl == 1 && r.byte >= 0;
        uint8_t expect[12] = {};
        if (set) expect[r.byte] = 1;
        EXPECT_EQ(std::memcmp(d.mbox, expect, 12), 0) << std::hex << r.opcode << " " << int(flag) << " " << ctrl;
        EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t *>(&driver_.sent.back().frame) + 28, expect, 12), 0);
      }
}

TEST_F(PacketTest, ManagementControllersUseTheCallbackAndAnUnprocessedPacketIsStatusTen) {
  AB_DCMD_INPUT_S d = ABDcmd(0x01030200, 0, 0, nullptr);
  EXPECT_EQ(SendDCMD(1, &d), 0x0Au);  // the driver did not act on it
  ASSERT_EQ(driver_.sent.size(), 1u);
  EXPECT_EQ(driver_.sent[0].hostNo, 2);
  driver_.failIoctl = true;
  EXPECT_EQ(SendDCMD(0, &d), 0x8017u);
  EXPECT_EQ(SendDCMD(1, &d), 0x8017u);
  EXPECT_EQ(SendDCMD(9, &d), 0x800Au);
}

TEST_F(PacketTest, ScsiPassThroughReturnsSenseStatusAndLength) {
  driver_.onRequest = [](Request &r) {
    std::memset(r.sense(), 0x70, 32);
    r.frame().scsiStatus = 2;  // check condition
    const uint8_t data[3] = {9, 8, 7};
    r.reply(data, 3);
    r.frame().cmdStatus = 0x2D;
  };
  for (uint8_t isPd : {1, 0}) {
    std::vector<uint8_t> block(64 + 16, 0);
    auto *s = reinterpret_cast<AB_SCSI_PASSTHRU_S *>(block.data());
    s->targetId = 9;
    s->isPd = isPd;
    s->lun = 2;
    s->direction = 2;
    s->cdbLength = 6;
    s->cdb[0] = 0x12;
    s->dataSize = 16;
    EXPECT_EQ(SendDCDB(0, s), 0x2Du);
    EXPECT_EQ(s->scsiStatus, 2);
    EXPECT_EQ(s->sense[31], 0x70);
    EXPECT_EQ(s->dataSize, 3u);
    EXPECT_EQ(block[64 + 2], 7);
    const AB_IOC_PACKET &p = driver_.sent.back();
    EXPECT_EQ(p.frame.command, isPd ? 4 : 3);
    EXPECT_EQ(p.frame.senseLength, 32);
    EXPECT_EQ(p.senseOffset, 24u);
    EXPECT_EQ(p.senseLength, 32u);
    EXPECT_EQ(p.sglOffset, 48u);
    EXPECT_EQ(p.frame.targetId, 9);
    EXPECT_EQ(p.frame.lun, 2);
    EXPECT_EQ(p.frame.cdbLength, 6);
  }
  AB_SCSI_PASSTHRU_S bad{};
  bad.cdbLength = 17;
  EXPECT_EQ(SendDCDB(0, &bad), 0x8019u);
}

// The driver frame's target is one byte: an id that does not fit is
// refused before anything reaches the driver (it would otherwise address
// the device named by its low byte); every id that fits goes out whole.
TEST_F(PacketTest, ScsiTargetsWiderThanTheFrameByteAreRefused) {
  driver_.onRequest = [](Request &r) { r.frame().cmdStatus = 0; };
  struct Row {
    uint16_t targetId;
    uint32_t status;
  } rows[] = {{0, 0}, {44, 0}, {252, 0}, {0xFF, 0}, {0x100, 0x8019}, {300, 0x8019}, {0x0109, 0x8019}, {0xFFFE, 0x8019}};
  for (const Row &row : rows) {
    for (bool viaRecord : {false, true}) {
      SCOPED_TRACE(testing::Message() << "target " << row.targetId << (viaRecord ? " via PASSTHRU/0" : ""));
      const size_t before = driver_.sent.size();
      std::vector<uint8_t> block(64 + 8, 0);
      auto *s = reinterpret_cast<AB_SCSI_PASSTHRU_S *>(block.data());
      s->targetId = row.targetId;
      s->isPd = 1;
      s->direction = 1;
      s->cdbLength = 6;
      s->cdb[0] = 0x04;  // FORMAT UNIT
      s->dataSize = 8;
      uint32_t status;
      if (viaRecord) {
        AB_LIB_CMD_PARAM_S r{};
        r.cmdType = AB_PASSTHRU_CMD_TYPE;
        r.cmd = AB_PASSTHRU_SCSI;
        r.pdDeviceId = row.targetId;
        r.dataSize = static_cast<uint32_t>(block.size());
        r.pData = s;
        status = SendSCSIPassthru(&r);
      } else {
        status = SendDCDB(0, s);
      }
      EXPECT_EQ(status, row.status);
      if (row.status != 0) {
        EXPECT_EQ(driver_.sent.size(), before);
        EXPECT_EQ(s->dataSize, 8u);  // the block is left as it was
        continue;
      }
      ASSERT_EQ(driver_.sent.size(), before + 1);
      EXPECT_EQ(driver_.sent.back().frame.targetId, row.targetId);
      EXPECT_EQ(driver_.sent.back().frame.command, 4);
    }
  }
}

TEST_F(PacketTest, SmpAndStpFrames) {
  driver_.onRequest = [](Request &r) {
    r.frame().scsiStatus = 0x11;
    r.frame().cmdStatus = 0;
    if (r.command() == 8 && r.packet->sgeCount == 2) std::memset(r.sge(0), 0x34, r.sgeLength(0));
  };
  std::vector<uint8_t> smp(24 + 8 + 4, 0);
  auto *m = reinterpret_cast<AB_SMP_PASSTHRU_S *>(smp.data());
  m->sasAddress = 0x5000000000000001ULL;
  m->direction = 3;
  m->requestLen = 4;
  EXPECT_EQ(SendSMP(0, m), 0u);  // no response space: sent without entries
  EXPECT_EQ(driver_.sent.back().sgeCount, 0u);
  EXPECT_EQ(m->connStatus, 0x11);
  m->responseLen = 8;
  std::memcpy(smp.data() + 24 + 8, "\x40\x00\x00\x00", 4);
  EXPECT_EQ(SendSMP(0, m), 0u);
  const AB_IOC_PACKET &p = driver_.sent.back();
  EXPECT_EQ(p.sglOffset, 32u);
  EXPECT_EQ(p.sgeCount, 2u);
  EXPECT_EQ(p.sgl[0].length, 8u);
  EXPECT_EQ(p.sgl[1].length, 4u);
  EXPECT_EQ(p.sgl[1].address, p.sgl[0].address + 8);

  std::vector<uint8_t> stp(40 + 20 + 8, 0);
  auto *t = reinterpret_cast<AB_STP_PASSTHRU_S *>(stp.data());
  t->targetId = 4;
  t->direction = 2;
  t->stpFlags = 0xA5;
  t->fis[0] = 0x27;
  t->firstLen = 20;
  t->dataLen = 8;
  EXPECT_EQ(SendSTP(0, t), 0u);
  const AB_IOC_PACKET &q = driver_.sent.back();
  EXPECT_EQ(q.frame.command, 8);
  EXPECT_EQ(q.sglOffset, 48u);
  EXPECT_EQ(q.sgeCount, 2u);
  EXPECT_EQ(reinterpret_cast<const uint8_t *>(&q.frame)[24], 0x27);
  EXPECT_EQ(reinterpret_cast<const uint8_t *>(&q.frame)[44], 0xA5);
  EXPECT_EQ(t->status, 0x11);
  EXPECT_EQ(stp[40], 0x34);  // the returned FIS area comes back
}

TEST(MappingTest, UnknownFrameCommandsAreRefused) {
  QDX_IOCTL packet;
  std::memset(&packet, 0, sizeof packet);
  AB_IOC_PACKET ioc;
  std::memset(&ioc, 0, sizeof ioc);
  for (uint8_t cmd : {0, 1, 2, 6, 9}) {
    packet.frame.command = cmd;
    EXPECT_EQ(mapIOPacket(&packet, &ioc), 0x800Eu) << int(cmd);
    EXPECT_EQ(mapIOPacketNative(&packet, &ioc), 0x800Eu);
  }
  packet.frame.command = 5;
  packet.frame.sgeCount = 40;  // never more entries than the packets hold
  EXPECT_EQ(mapIOPacket(&packet, &ioc), 0u);
  EXPECT_EQ(ioc.sgeCount, 11u);
}

}  // namespace
