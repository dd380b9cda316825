/*
 * Sends firmware commands through the management interface, and in the last test also through a
 * classic device node, and checks the statuses, record layouts, state changes and logged events
 * that come back. The fixture opens one handle per test, and its helpers wrap the opcodes that
 * several tests need. Tests that change something note the newest event number or the
 * configuration first and compare afterwards. Many expected numbers, such as 13 devices or events
 * 4096 to 4100, belong to the default simulated system, so changing that system means changing
 * them here.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tests/SimTestSupport.h"
#include "hwsim/SimControl.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxEvents.h"
#include "qdx/QdxPdRecords.h"
#include "qdx/QdxSchedules.h"
#include "qdx/QdxStatus.h"
#include "qov_platform_io.h"

#include <fcntl.h>

using simtest::LowBuffer;

namespace {

// Firmware commands to controller 0 of the default system (management
// instance 0).
class FirmwareTest : public simtest::SimTest {
 protected:
  // The base set-up has to run first, since the handle is opened on the simulated system it
  // prepares. TearDown goes the other way round and destroys the handle before the base class
  // cleans up.
  void SetUp() override {
    SimTest::SetUp();
    h_ = simtest::openInstance(0);
    ASSERT_NE(h_, nullptr);
  }
  void TearDown() override {
    EXPECT_EQ(vmk_MgmtUserDestroy(h_), 0);
    SimTest::TearDown();
  }
  // Reads `len` bytes; returns the frame status.
  uint8_t read(uint32_t opcode, LowBuffer &buf, uint32_t len, std::vector<uint8_t> mbox = {}) {
    // Two results come back: rc tells whether the call itself went through and is expected to be 0
    // even for a refused command, while the firmware's verdict is in status, which the caller
    // checks.
    simtest::DcmdResult r = simtest::mgmtDcmd(h_, opcode, mbox, kQdxDirFromController, &buf, len);
    EXPECT_EQ(r.rc, 0);
    return r.status;
  }
  uint8_t write(uint32_t opcode, LowBuffer &buf, uint32_t len, std::vector<uint8_t> mbox = {}) {
    simtest::DcmdResult r = simtest::mgmtDcmd(h_, opcode, mbox, kQdxDirToController, &buf, len);
    EXPECT_EQ(r.rc, 0);
    return r.status;
  }
  // Returns a copy, because the LowBuffer ends with this function.
  QdxCtrlInfo ctrlInfo() {
    LowBuffer b(sizeof(QdxCtrlInfo));
    EXPECT_EQ(read(0x01010000, b, sizeof(QdxCtrlInfo)), kQdxStatOk);
    QdxCtrlInfo ci;
    std::memcpy(&ci, b.data(), sizeof ci);
    return ci;
  }
  // Reads twice, as the size is not known beforehand. The probe of 616 bytes is a header with one
  // array, one virtual drive and one spare (32 + 288 + 256 + 40); its first four bytes give the
  // full size for the second read.
  std::vector<uint8_t> config() {
    LowBuffer probe(616);
    EXPECT_EQ(read(0x04010000, probe, 616), kQdxStatOk);
    uint32_t size = 0;
    std::memcpy(&size, probe.data(), 4);
    LowBuffer all(size);
    EXPECT_EQ(read(0x04010000, all, size), kQdxStatOk);
    return std::vector<uint8_t>(all.data(), all.data() + size);
  }
  // The mailbox carries the first sequence number in bytes 0 to 3 and the class and locale filter
  // in bytes 4 to 7. The buffer holds 16 records, so a longer run of events is not returned whole.
  // Any status other than OK gives an empty list, so a caller cannot tell "no such events" from a
  // refusal.
  std::vector<VZ_EVT_DETAIL> eventsFrom(uint32_t seq, uint32_t classLocale = qdxClassLocale(-1, 0xFFFF)) {
    LowBuffer b(8 + 16 * sizeof(VZ_EVT_DETAIL));
    std::vector<uint8_t> mbox(8);
    std::memcpy(mbox.data(), &seq, 4);
    std::memcpy(mbox.data() + 4, &classLocale, 4);
    std::vector<VZ_EVT_DETAIL> out;
    if (read(0x01040300, b, static_cast<uint32_t>(b.size()), mbox) != kQdxStatOk) return out;
    uint32_t count = 0;
    std::memcpy(&count, b.data(), 4);
    // Records start after an 8-byte header whose first four bytes are the count.
    for (uint32_t i = 0; i < count; ++i) {
      VZ_EVT_DETAIL e;
      std::memcpy(&e, b.data() + 8 + i * sizeof e, sizeof e);
      out.push_back(e);
    }
    return out;
  }
  VZ_EVT_LOG_INFO eventInfo() {
    LowBuffer b(20);
    EXPECT_EQ(read(0x01040100, b, 20), kQdxStatOk);
    VZ_EVT_LOG_INFO i;
    std::memcpy(&i, b.data(), sizeof i);
    return i;
  }
  vmk_MgmtUserHandle h_ = nullptr;
};

TEST_F(FirmwareTest, ReadsAnswerAtMostTheTransferLength) {
  // The configuration size probe: the 616-byte read carries the full size
  // in the header and leaves the rest of a larger buffer alone.
  LowBuffer buf(4096);
  // The 0xA5 fill shows how far the answer was written: the first byte past the transfer length
  // must still hold it.
  std::memset(buf.data(), 0xA5, buf.size());
  simtest::DcmdResult r = simtest::mgmtDcmd(h_, 0x04010000, {1}, kQdxDirFromController, &buf, 616);
  ASSERT_EQ(r.status, kQdxStatOk);
  EXPECT_EQ(r.transferred, 616u);
  QdxConfig hdr;
  std::memcpy(&hdr, buf.data(), sizeof hdr);
  // Two arrays, two virtual drives and one spare make 1160 bytes, more than the 616 transferred,
  // so the header reports the full size and not the amount sent.
  EXPECT_EQ(hdr.size, 32u + 2 * 288 + 2 * 256 + 40);
  EXPECT_EQ(buf.data()[616], 0xA5);
  // The drive list with room for the header only reports its full size.
  std::memset(buf.data(), 0xA5, buf.size());
  ASSERT_EQ(read(0x02010000, buf, 8), kQdxStatOk);
  QdxPdList list;
  std::memcpy(&list, buf.data(), 8);
  EXPECT_EQ(list.count, 13u);
  // 13 entries of 24 bytes and the 8-byte header make 320, although only 8 bytes were asked for.
  EXPECT_EQ(list.size, 8u + 13 * 24);
  EXPECT_EQ(buf.data()[8], 0xA5);
}

TEST_F(FirmwareTest, UnknownOpcodeAndShortWriteAreRefused) {
  LowBuffer buf(64);
  EXPECT_EQ(read(0x01FF0000, buf, 64), kQdxStatInvalidCommand);
  // A read sent without a data direction is still answered.
  simtest::DcmdResult r = simtest::mgmtDcmd(h_, 0x01020100, {}, 0, &buf, 64);
  EXPECT_EQ(r.status, kQdxStatOk);
  EXPECT_EQ(buf.data()[8], 30);
  // The changed byte goes out in a write one byte too short. Reading 30 back afterwards proves
  // that the refused write stored nothing.
  buf.data()[8] = 77;
  EXPECT_EQ(write(0x01020200, buf, 63), kQdxStatInvalidParameter);
  LowBuffer back(64);
  ASSERT_EQ(read(0x01020100, back, 64), kQdxStatOk);
  EXPECT_EQ(back.data()[8], 30);
}

TEST_F(FirmwareTest, PropertiesWriteReadsBackAndIsLogged) {
  // Taken before the write, so that newest + 1 is the number the next logged event must get.
  uint32_t newest = eventInfo().newestSeqNum;
  LowBuffer props(64);
  ASSERT_EQ(read(0x01020100, props, 64), kQdxStatOk);
  props.data()[8] = 40;   // rebuild rate
  props.data()[9] = 20;   // patrol-read rate
  ASSERT_EQ(write(0x01020200, props, 64), kQdxStatOk);
  LowBuffer back(64);
  ASSERT_EQ(read(0x01020100, back, 64), kQdxStatOk);
  // The firmware counts the sequence number up with the change.
  EXPECT_EQ(std::memcmp(back.data() + 2, props.data() + 2, 62), 0);
  uint16_t before = 0, after = 0;
  std::memcpy(&before, props.data(), 2);
  std::memcpy(&after, back.data(), 2);
  EXPECT_EQ(after, before + 1);
  // A write that carries the old sequence number is refused.
  EXPECT_EQ(write(0x01020200, props, 64), kQdxStatSequenceMismatch);
  QdxCtrlInfo ci = ctrlInfo();
  EXPECT_EQ(ci.properties.rebuildRate, 40);
  std::vector<VZ_EVT_DETAIL> ev = eventsFrom(newest + 1);
  // Exactly one event for two writes: the refused one must not be logged.
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].seqNum, newest + 1);
  EXPECT_EQ(ev[0].code, kQdxEvtCtrlPropertiesChanged);
  EXPECT_STREQ(ev[0].description, "Controller properties changed");
}

TEST_F(FirmwareTest, DrivesAndVirtualDrivesComeFromTheModel) {
  LowBuffer pd(512);
  // The mailbox holds the device id, low byte first. p points into pd, so each later read into the
  // same buffer changes what p shows.
  ASSERT_EQ(read(0x02020000, pd, 512, {12, 0}), kQdxStatOk);
  const auto *p = reinterpret_cast<const VZ_PD_INFO *>(pd.data());
  EXPECT_EQ(p->deviceId, 12);
  EXPECT_EQ(p->firmwareState, kQdxPdOnline);
  EXPECT_EQ(p->interfaceType, 3);
  EXPECT_EQ(p->mediaType, 1);
  EXPECT_EQ(p->enclosureDeviceId, 252);
  EXPECT_EQ(p->slotNumber, 4);
  // Bit 0x02 is expected on a drive that belongs to an array and 0x04 on the hot spare.
  EXPECT_TRUE(p->ddfFlags & 0x02);
  EXPECT_LE(p->coercedSize, p->nonCoercedSize);
  ASSERT_EQ(read(0x02020000, pd, 512, {10, 0}), kQdxStatOk);
  EXPECT_EQ(p->firmwareState, kQdxPdHotSpare);
  EXPECT_TRUE(p->ddfFlags & 0x04);
  // Enclosures answer the same opcode as drives. Type 0x0D is the SCSI code for enclosure
  // services, and the enclosure names itself as its own enclosure.
  ASSERT_EQ(read(0x02020000, pd, 512, {252, 0}), kQdxStatOk);
  EXPECT_EQ(p->scsiDeviceType, 0x0D);
  EXPECT_EQ(p->enclosureDeviceId, 252);
  EXPECT_EQ(read(0x02020000, pd, 512, {99, 0}), kQdxStatDeviceNotFound);

  LowBuffer list(sizeof(QdxLdList));
  ASSERT_EQ(read(0x03010000, list, sizeof(QdxLdList), {1}), kQdxStatOk);
  const auto *l = reinterpret_cast<const QdxLdList *>(list.data());
  ASSERT_EQ(l->count, 2u);
  LowBuffer info(sizeof(QdxLdInfo));
  ASSERT_EQ(read(0x03020000, info, sizeof(QdxLdInfo), {1}), kQdxStatOk);
  const auto *li = reinterpret_cast<const QdxLdInfo *>(info.data());
  EXPECT_EQ(li->config.parameters.primaryRaidLevel, 5);
  EXPECT_STREQ(li->config.properties.name, "data");
  // RAID 5 loses one member to parity, so a factor of 2 means three drives in the span.
  EXPECT_EQ(li->sizeInBlocks, li->config.spans[0].numBlocks * 2);
  EXPECT_EQ(li->sizeInBlocks, l->ld[1].sizeInBlocks);
  EXPECT_EQ(li->vpd83[1], 0x83);
  EXPECT_EQ(li->vpd83[8] >> 4, 6);  // NAA 6
  EXPECT_EQ(read(0x03020000, info, sizeof(QdxLdInfo), {7}), kQdxStatDeviceNotFound);
}

// A configuration record adding one RAID 1 array on two drives and one
// virtual drive on it.
std::vector<uint8_t> raid1Record(uint16_t ref, uint16_t a, uint16_t b, uint64_t size, uint8_t target) {
  std::vector<uint8_t> rec(32 + 288 + 256, 0);
  QdxConfig hdr{};
  hdr.size = static_cast<uint32_t>(rec.size());
  hdr.arrayCount = 1;
  hdr.arraySize = 288;
  hdr.ldCount = 1;
  hdr.ldSize = 256;
  hdr.spareSize = 40;
  std::memcpy(rec.data(), &hdr, sizeof hdr);
  QdxArray arr{};
  arr.size = size;
  arr.numDrives = 2;
  arr.arrayRef = ref;
  arr.drives[0] = {a, 1, kQdxPdOnline, {}};
  arr.drives[1] = {b, 1, kQdxPdOnline, {}};
  std::memcpy(rec.data() + 32, &arr, sizeof arr);
  QdxLdConfig ld{};
  ld.properties.targetId = target;
  std::strcpy(ld.properties.name, "new");
  ld.properties.defaultCachePolicy = ld.properties.currentCachePolicy = 5;
  ld.parameters.primaryRaidLevel = 1;
  ld.parameters.stripSizeCode = 7;
  ld.parameters.drivesPerSpan = 2;
  ld.parameters.spanDepth = 1;
  ld.parameters.state = kQdxLdOptimal;
  ld.spans[0] = {0, size, ref, {}};
  std::memcpy(rec.data() + 32 + 288, &ld, sizeof ld);
  return rec;
}

TEST_F(FirmwareTest, AddedVirtualDriveAppearsEverywhere) {
  uint32_t newest = eventInfo().newestSeqNum;
  LowBuffer pd(512);
  ASSERT_EQ(read(0x02020000, pd, 512, {15, 0}), kQdxStatOk);
  // The array takes the whole coerced size of drive 15, so drive 16 must offer at least as much.
  uint64_t coerced = reinterpret_cast<const VZ_PD_INFO *>(pd.data())->coercedSize;
  std::vector<uint8_t> rec = raid1Record(2, 15, 16, coerced, 2);
  LowBuffer buf(rec.size());
  std::memcpy(buf.data(), rec.data(), rec.size());
  ASSERT_EQ(write(0x04020000, buf, static_cast<uint32_t>(rec.size()), {1}), kQdxStatOk);

  LowBuffer list(sizeof(QdxLdList));
  ASSERT_EQ(read(0x03010000, list, sizeof(QdxLdList)), kQdxStatOk);
  const auto *l = reinterpret_cast<const QdxLdList *>(list.data());
  ASSERT_EQ(l->count, 3u);
  EXPECT_EQ(l->ld[2].targetId, 2);
  // Two mirrored members give coerced * 2 / 2 blocks, the size of one drive.
  EXPECT_EQ(l->ld[2].sizeInBlocks, coerced);
  LowBuffer info(sizeof(QdxLdInfo));
  ASSERT_EQ(read(0x03020000, info, sizeof(QdxLdInfo), {2}), kQdxStatOk);
  EXPECT_STREQ(reinterpret_cast<const QdxLdInfo *>(info.data())->config.properties.name, "new");

  std::vector<uint8_t> cfg = config();
  QdxConfig hdr;
  std::memcpy(&hdr, cfg.data(), sizeof hdr);
  EXPECT_EQ(hdr.arrayCount, 3);
  EXPECT_EQ(hdr.ldCount, 3);
  // The record carries no spares, and adding it must leave the existing one in place.
  EXPECT_EQ(hdr.spareCount, 1);
  EXPECT_EQ(ctrlInfo().ldPresent, 3);
  ASSERT_EQ(read(0x02020000, pd, 512, {16, 0}), kQdxStatOk);
  EXPECT_EQ(reinterpret_cast<const VZ_PD_INFO *>(pd.data())->firmwareState, kQdxPdOnline);

  std::vector<VZ_EVT_DETAIL> ev = eventsFrom(newest + 1);
  ASSERT_EQ(ev.size(), 3u);  // two drive state changes, then the new virtual drive
  EXPECT_EQ(ev[0].code, kQdxEvtPdStateChange);
  // The event text is hexadecimal: device 15 appears as 0f and the online state as 18.
  EXPECT_STREQ(ev[0].description, "State change on PD 0f(e0/s7) from UNCONFIGURED_GOOD(0) to ONLINE(18)");
  EXPECT_EQ(ev[2].code, kQdxEvtLdCreated);
  EXPECT_EQ(ev[2].seqNum, newest + 3);
  EXPECT_EQ(ev[2].argType, kQdxArgsLd);
  EXPECT_EQ(ev[2].args[0], 2);
  EXPECT_STREQ(ev[2].description, "Created LD 02");
  // Only virtual-drive events pass a virtual-drive locale filter.
  EXPECT_EQ(eventsFrom(newest + 1, qdxClassLocale(0, kQdxLocaleLd)).size(), 1u);
}

// Each case breaks one thing in a record that would otherwise be accepted, so the status can be
// traced to that fault. Drives 11 and 15, target id 2 and the small size of 1000000 blocks are the
// valid values.
TEST_F(FirmwareTest, RefusedAddLeavesTheConfigurationAlone) {
  std::vector<uint8_t> before = config();
  struct Case {
    const char *what;
    std::vector<uint8_t> rec;
    // Kept apart from rec so that a case can declare fewer bytes than the record has, as the short
    // and header-only cases do.
    uint32_t len;
    uint8_t status;
  };
  std::vector<uint8_t> online = raid1Record(2, 8, 11, 1000000, 2);      // drive 8 is online
  std::vector<uint8_t> missing = raid1Record(2, 11, 99, 1000000, 2);    // no drive 99
  std::vector<uint8_t> tooBig = raid1Record(2, 11, 15, 1ull << 40, 2);  // beyond the drives
  std::vector<uint8_t> taken = raid1Record(2, 11, 15, 1000000, 1);      // target id 1 exists
  std::vector<uint8_t> good = raid1Record(2, 11, 15, 1000000, 2);
  std::vector<uint8_t> badLevel = good;
  // Offset 352 is the RAID level: 32 for the header, 288 for the array and 32 for the properties
  // at the start of the virtual drive.
  badLevel[32 + 288 + 32] = 9;
  const Case cases[] = {
      {"drive not unconfigured", online, static_cast<uint32_t>(online.size()), kQdxStatPdWrongAttributes},
      {"no such drive", missing, static_cast<uint32_t>(missing.size()), kQdxStatDeviceNotFound},
      {"too large", tooBig, static_cast<uint32_t>(tooBig.size()), kQdxStatCapacityTooSmall},
      {"target id in use", taken, static_cast<uint32_t>(taken.size()), kQdxStatResourceInUse},
      {"short record", good, static_cast<uint32_t>(good.size() - 1), kQdxStatInvalidParameter},
      {"header only", good, 16, kQdxStatInvalidParameter},
      {"unknown RAID level", badLevel, static_cast<uint32_t>(badLevel.size()), kQdxStatWrongRaidLevel},
  };
  for (const Case &c : cases) {
    LowBuffer buf(c.rec.size());
    std::memcpy(buf.data(), c.rec.data(), c.rec.size());
    EXPECT_EQ(write(0x04020000, buf, c.len), c.status) << c.what;
  }
  // Compares every byte after all the cases, so a record that was applied in part before its
  // refusal would show up here.
  EXPECT_EQ(config(), before);
}

TEST_F(FirmwareTest, EventReadFollowsSequenceNumbers) {
  VZ_EVT_LOG_INFO info = eventInfo();
  EXPECT_EQ(info.bootSeqNum, 4096u);
  EXPECT_EQ(info.oldestSeqNum, 4096u);
  EXPECT_EQ(info.newestSeqNum, 4100u);
  // 4096 to 4100 inclusive is five events.
  EXPECT_EQ(eventsFrom(4096).size(), 5u);
  EXPECT_EQ(eventsFrom(4100).size(), 1u);
  // One past the newest is not there yet.
  LowBuffer b(8 + 256);
  // Bytes 05 10 are 0x1005 = 4101, low byte first, and FF FF 00 00 selects class 0 with all
  // sixteen locale bits set.
  std::vector<uint8_t> mbox = {0x05, 0x10, 0, 0, 0xFF, 0xFF, 0, 0};
  EXPECT_EQ(read(0x01040300, b, 8 + 256, mbox), kQdxStatNotFound);
  // Room for one record: one record.
  mbox = {0x00, 0x10, 0, 0, 0xFF, 0xFF, 0, 0};
  ASSERT_EQ(read(0x01040300, b, 8 + 256, mbox), kQdxStatOk);
  EXPECT_EQ(b.data()[0], 1);
  // The battery locale holds one event.
  EXPECT_EQ(eventsFrom(4096, qdxClassLocale(0, kQdxLocaleBattery)).size(), 1u);
}

TEST_F(FirmwareTest, CompactScheduleFormsAndMissingHardware) {
  LowBuffer pr(208);
  // A first mailbox byte of 1 asks for the compact 120-byte form; the read below without it gets
  // the full 208 bytes.
  ASSERT_EQ(read(0x01070200, pr, 120, {1}), kQdxStatOk);
  const auto *c = reinterpret_cast<const QdxPrPropertiesCompact *>(pr.data());
  EXPECT_EQ(c->maxConcurrentPds, 32);
  EXPECT_NE(c->execDelay, 0u);
  ASSERT_EQ(read(0x01070200, pr, 208), kQdxStatOk);
  EXPECT_NE(reinterpret_cast<const QdxPrProperties *>(pr.data())->execDelay, 0u);
  LowBuffer bbu(64);
  // The battery read succeeds on controller 0, which gives the refusal on controller 1 below its
  // meaning.
  EXPECT_EQ(read(0x05010000, bbu, 64), kQdxStatOk);
  LowBuffer oem(24);
  ASSERT_EQ(read(0x010E8481, oem, 24), kQdxStatOk);
  EXPECT_EQ(oem.data()[0], 1);

  // Controller 1 (classic node) has neither battery nor alarm.
  int fd = qov_open("/dev/velmraid_sas_ioctl", O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(simtest::classicDcmd(fd, 3, 0x05010000, {}, kQdxDirFromController, &bbu, 64).status,
            kQdxStatComponentAbsent);
  LowBuffer alarm(1);
  EXPECT_EQ(simtest::classicDcmd(fd, 3, 0x01030100, {}, kQdxDirFromController, &alarm, 1).status,
            kQdxStatComponentAbsent);
  // A command that controller 1 does answer, showing that the two refusals come from the absent
  // parts and not from the path. The first byte is 3 here and 1 on controller 0, so the answer
  // really comes from the other controller.
  ASSERT_EQ(simtest::classicDcmd(fd, 3, 0x010E8481, {}, kQdxDirFromController, &oem, 24).status, 0);
  EXPECT_EQ(oem.data()[0], 3);
  EXPECT_EQ(qov_close(fd), 0);
}

}  // namespace
