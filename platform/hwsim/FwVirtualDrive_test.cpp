// Virtual-drive commands against controller 0 of the default system:
// virtual drive 0 "os" (RAID 1 on drives 8 and 9, array 0), virtual drive
// 1 "data" (RAID 5 on drives 12-14, array 1), global spare 10.
#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/tests/SimTestSupport.h"
#include "hwsim/Json.h"
#include "hwsim/SimBackend.h"
#include "hwsim/SimControl.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxLdRecords.h"
#include "qdx/QdxPdRecords.h"
#include "qdx/QdxStatus.h"

namespace {

using simtest::FwTest;

// Each helper puts the target id in the first mailbox byte and decodes the reply as one record, so
// the tests observe a virtual drive through the same command path that they use to change it.
class VirtualDriveTest : public FwTest {
 protected:
  QdxLdInfo info(uint8_t t) { return record<QdxLdInfo>(0x03020000, {t}); }
  QdxLdProgress progress(uint8_t t) { return record<QdxLdProgress>(0x03080000, {t}); }
  uint32_t allowed(uint8_t t) { return record<uint32_t>(0x030B0000, {t}); }
  // A command whose data goes to the controller and comes back.
  Answer transfer(uint32_t opcode, const std::vector<uint8_t> &data) {
    // One buffer serves both directions: the request is copied in and the reply is read from the
    // same bytes, so a reply can be no longer than the request that was sent.
    simtest::LowBuffer buf(data.size());
    std::memcpy(buf.data(), data.data(), data.size());
    const auto length = static_cast<uint32_t>(data.size());
    simtest::DcmdResult r =
        simtest::mgmtDcmd(h_, opcode, {}, kQdxDirToController | kQdxDirFromController, &buf, length);
    Answer a;
    a.status = r.status;
    // Data is taken over only on success. After a refusal a.data stays empty, so a caller has to
    // assert the status before it indexes the answer.
    if (r.status == 0) a.data.assign(buf.data(), buf.data() + length);
    return a;
  }
  // Mailbox of a virtual-drive command: target id, then byte 4.
  static std::vector<uint8_t> ld(uint8_t t, uint8_t byte4 = 0) { return {t, 0, 0, 0, byte4}; }
  // Byte 0 of the mailbox selects which drives are listed and byte 2 asks for the extended
  // numbering. EXPECT is used here because gtest's ASSERT macros can only leave a function that
  // returns void.
  std::vector<uint8_t> targets(uint8_t mode, uint8_t flag = 0) {
    Answer a = read(0x03010100, 512, {mode, 0, flag});
    EXPECT_EQ(a.status, 0);
    uint32_t count = 0;
    // The count sits at offset 4 and the ids start at offset 11, one byte each. With a count of 3
    // the result is bytes 11, 12 and 13.
    std::memcpy(&count, a.data.data() + 4, 4);
    return std::vector<uint8_t>(a.data.begin() + 11, a.data.begin() + 11 + count);
  }
  // A configuration record adding a RAID 1 of two free drives as target t.
  std::vector<uint8_t> raid1(uint16_t a, uint16_t b, uint8_t t, uint16_t ref) {
    // The record is laid out as a 32-byte header, then one array, then one virtual drive. Tests
    // that patch a finished record rely on the array starting at 32 and the virtual drive at 32 +
    // sizeof(QdxArray).
    std::vector<uint8_t> rec(32 + sizeof(QdxArray) + sizeof(QdxLdConfig));
    QdxConfig h{};
    h.size = static_cast<uint32_t>(rec.size());
    h.arrayCount = 1;
    h.arraySize = sizeof(QdxArray);
    h.ldCount = 1;
    h.ldSize = sizeof(QdxLdConfig);
    // The spare size is filled in although the record carries no spare; the spare count stays zero
    // from the initialiser above.
    h.spareSize = sizeof(QdxSpare);
    QdxArray arr{};
    arr.size = 1000000;
    arr.numDrives = 2;
    // This reference ties the record together: the span below names the same value, which is how
    // the virtual drive finds its array. Callers pass 2 because the default system already uses 0
    // and 1.
    arr.arrayRef = ref;
    arr.drives[0].deviceId = a;
    arr.drives[1].deviceId = b;
    QdxLdConfig l{};
    l.properties.targetId = t;
    std::strcpy(l.properties.name, "new");
    l.parameters.primaryRaidLevel = 1;
    l.parameters.spanDepth = 1;
    l.parameters.drivesPerSpan = 2;
    l.parameters.stripSizeCode = 7;
    // The span length equals the array size set above, so the new virtual drive takes up the whole
    // array.
    l.spans[0].numBlocks = 1000000;
    l.spans[0].arrayRef = ref;
    std::memcpy(rec.data(), &h, sizeof h);
    std::memcpy(rec.data() + 32, &arr, sizeof arr);
    std::memcpy(rec.data() + 32 + sizeof arr, &l, sizeof l);
    return rec;
  }
};

// Follows one check through start, pause, resume and completion. Time passes only through
// advance(), so progress can be compared exactly.
TEST_F(VirtualDriveTest, ConsistencyCheckRunsOnTheClockAndCanBePaused) {
  uint32_t seq = newestEvent();
  ASSERT_EQ(run(0x03050100, ld(1)), kQdxStatOk);
  // The check started just above is still active because the clock has not moved, so a second
  // start is refused with the same status as an initialisation.
  EXPECT_EQ(run(0x03050100, ld(1)), kQdxStatLdCcInProgress);
  EXPECT_EQ(run(0x03060100, ld(1)), kQdxStatLdCcInProgress) << "no initialisation during a check";
  QdxLdProgress p = progress(1);
  EXPECT_EQ(p.activeOperations, kQdxLdOpCc);
  EXPECT_EQ(info(1).progress.activeOperations, kQdxLdOpCc);
  EXPECT_TRUE(allowed(1) & kQdxLdAllowStopCc);
  EXPECT_TRUE(allowed(1) & kQdxLdAllowSuspendCcBgi);
  EXPECT_FALSE(allowed(1) & kQdxLdAllowCc);
  advance(600);
  // This snapshot is compared again after the pause. It has to be above zero, or an unchanged
  // value later would not show that progress had been kept.
  uint16_t at = progress(1).cc.progress;
  EXPECT_GT(at, 0);
  EXPECT_EQ(progress(1).cc.seconds, 600);
  // Byte 4 of the mailbox chooses the direction: 0 pauses and 1 resumes.
  ASSERT_EQ(run(0x03120200, ld(1, 0)), kQdxStatOk);
  EXPECT_EQ(progress(1).pausedOperations, kQdxLdOpCc);
  EXPECT_TRUE(allowed(1) & kQdxLdAllowResumeCcBgi);
  // An hour on the clock must not move a paused check, so progress still equals the snapshot.
  advance(3600);
  EXPECT_EQ(progress(1).cc.progress, at);
  ASSERT_EQ(run(0x03120200, ld(1, 1)), kQdxStatOk);
  advance(24 * 3600);
  EXPECT_EQ(progress(1).activeOperations, 0u);
  EXPECT_EQ(info(1).config.parameters.isConsistent, 1);
  // Reading from seq + 1 skips the newest event that existed before the start. The exact list also
  // shows that the two refused commands logged nothing: the four codes belong to start, pause,
  // resume and completion, in that order.
  EXPECT_EQ(eventCodesSince(seq + 1), (std::vector<uint32_t>{66, 407, 408, 58}));
}

// Puts drive 0 in a degraded state, leaves drive 1 idle, and then runs a table of commands that do
// not fit those states. The last row is the exception: asking for reconstruction information
// succeeds even when none is running.
TEST_F(VirtualDriveTest, RefusalsOfBackgroundOperations) {
  // The spare has to go before drive 9 does, since a spare still in place could step in for the
  // failed member and the drive might not stay degraded.
  ASSERT_EQ(run(0x04050000, {10, 0}), kQdxStatOk);       // no spare
  ASSERT_EQ(run(0x02030100, {9, 0, 0, 0, 0x10, 0}), kQdxStatOk);  // drive 9 offline: os degraded
  struct Case {
    const char *what;
    uint32_t opcode;
    std::vector<uint8_t> mbox;
    uint8_t status;
  } cases[] = {
      {"unknown target", 0x03050100, ld(9), kQdxStatDeviceNotFound},
      {"check of a degraded RAID 1", 0x03050100, ld(0), kQdxStatLdNotOptimal},
      {"stop without a check", 0x03050200, ld(1), kQdxStatWrongState},
      {"stop without an initialisation", 0x03060200, ld(1), kQdxStatWrongState},
      {"resume without a pause", 0x03120200, ld(1, 1), kQdxStatWrongState},
      {"stop erase without erase", 0x03130200, ld(1), kQdxStatWrongState},
      {"reconstruction information", 0x03070200, ld(1), kQdxStatOk},
  };
  for (const Case &c : cases) {
    // The reconstruction query returns a record and so needs a read with a buffer of 136 bytes;
    // the other rows carry no data and go through run().
    uint8_t st = c.opcode == 0x03070200 ? read(c.opcode, 136, c.mbox).status : run(c.opcode, c.mbox);
    EXPECT_EQ(st, c.status) << c.what;
  }
}

// Byte 4 of the start command selects the kind: 0 is fast and 1 is full. The fast one is done
// after 2 seconds on the clock, while the full one is still active after 60 and has to be stopped.
TEST_F(VirtualDriveTest, InitialisationClearsTheDataFastOrFull) {
  // The "os" drive holds a GUID partition table until initialised.
  ScsiAnswer block0 = scsi(3, 0, {0x28, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 512);
  ASSERT_EQ(block0.status, kQdxStatOk);
  // The command read one block at address 0. A disk with a GUID partition table keeps a protective
  // boot record there, whose signature starts with 0x55 at byte 510, so this byte shows whether
  // the contents survive.
  EXPECT_EQ(block0.data[510], 0x55);
  uint32_t seq = newestEvent();
  ASSERT_EQ(run(0x03060100, ld(0, 0)), kQdxStatOk);
  EXPECT_EQ(progress(0).activeOperations, kQdxLdOpInit);
  EXPECT_TRUE(allowed(0) & kQdxLdAllowStopInit);
  advance(2);
  EXPECT_EQ(progress(0).activeOperations, 0u);
  // The same read is repeated once the operation has ended; a zero in place of the signature shows
  // that the contents themselves were cleared, not just the state.
  block0 = scsi(3, 0, {0x28, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 512);
  EXPECT_EQ(block0.data[510], 0);
  ASSERT_EQ(run(0x03060100, ld(1, 1)), kQdxStatOk);  // full
  advance(60);
  EXPECT_EQ(progress(1).activeOperations, kQdxLdOpInit);
  ASSERT_EQ(run(0x03060200, ld(1)), kQdxStatOk);
  // The codes come in pairs: start and completion of the fast run on drive 0, then start and stop
  // of the full run on drive 1.
  EXPECT_EQ(eventCodesSince(seq + 1), (std::vector<uint32_t>{70, 72, 71, 67}));
}

// Reads the properties, changes several fields and writes the whole record back. The mailbox, not
// the record, decides which drive is changed, so the target id of 7 inside the record must have no
// effect.
TEST_F(VirtualDriveTest, PropertiesWriteKeepsWhatTheFirmwareOwns) {
  QdxVdProperties p = record<QdxVdProperties>(0x03030000, {1});
  EXPECT_EQ(p.targetId, 1);
  std::strcpy(p.name, "renamed");
  p.defaultCachePolicy = 0x0D;  // write back, adaptive read ahead
  p.diskCachePolicy = 1;
  p.targetId = 7;               // not the firmware's to change
  std::vector<uint8_t> data(sizeof p);
  std::memcpy(data.data(), &p, sizeof p);
  // Taken just before the write, so that the list below holds the events of this one change.
  uint32_t seq = newestEvent();
  ASSERT_EQ(write(0x03040000, data, ld(1)), kQdxStatOk);
  QdxVdProperties back = record<QdxVdProperties>(0x03030000, {1});
  EXPECT_STREQ(back.name, "renamed");
  EXPECT_EQ(back.targetId, 1);
  EXPECT_EQ(back.defaultCachePolicy, 0x0D);
  EXPECT_EQ(back.currentCachePolicy, 0x0D) << "the battery is good";
  EXPECT_EQ(back.diskCachePolicy, 1);
  EXPECT_EQ(eventCodesSince(seq + 1), (std::vector<uint32_t>{73}));
  // The raw bytes of the record that was just accepted are patched, so the refusal can be put down
  // to the policy byte.
  data[21] = 7;  // no such access policy
  EXPECT_EQ(write(0x03040000, data, ld(1)), kQdxStatInvalidParameter);
  // A record shorter than QdxVdProperties is refused as a whole.
  EXPECT_EQ(write(0x03040000, std::vector<uint8_t>(16), ld(1)), kQdxStatInvalidParameter) << "short";
}

// Mode 1 of the target list gives the drives that the host can see, while mode 0 also gives the
// ones taken away from it. Comparing both shows that hiding removes a drive from view without
// deleting it.
TEST_F(VirtualDriveTest, HiddenAndTransportReadyDrivesLeaveTheHost) {
  EXPECT_EQ(targets(1), (std::vector<uint8_t>{0, 1}));
  ASSERT_EQ(run(0x03040020, ld(1)), kQdxStatOk);
  EXPECT_EQ(info(1).config.properties.accessPolicy, 15);
  EXPECT_EQ(targets(1), (std::vector<uint8_t>{0}));
  EXPECT_EQ(targets(0), (std::vector<uint8_t>{0, 1}));
  std::vector<std::string> uids;
  // The host side has to agree with the controller's list: with drive 1 hidden, only the device of
  // drive 0 is left on the adapter.
  ASSERT_EQ(hwsim::adapterDevices("vmhba2", &uids), 0);
  EXPECT_EQ(uids.size(), 1u);
  EXPECT_TRUE(allowed(1) & kQdxLdAllowUnhide);
  ASSERT_EQ(run(0x03040030, ld(1)), kQdxStatOk);
  EXPECT_EQ(targets(1), (std::vector<uint8_t>{0, 1}));
  // Taken after drive 1 is visible again, so the events of hiding and unhiding it stay out of the
  // list checked below.
  uint32_t seq = newestEvent();
  ASSERT_EQ(run(0x03040070, ld(0)), kQdxStatOk);
  EXPECT_EQ(info(0).config.properties.accessPolicy, 14);
  // Drive 1 is visible but was not made transport ready, so there is nothing to undo and the
  // command is refused. The event list below shows that this refusal logs nothing.
  EXPECT_EQ(run(0x03040080, ld(1)), kQdxStatWrongState);
  ASSERT_EQ(run(0x03040080, ld(0)), kQdxStatOk);
  // Each of the two accepted changes logs code 73 followed by a code of its own, 548 on entering
  // the state and 549 on leaving it.
  EXPECT_EQ(eventCodesSince(seq + 1), (std::vector<uint32_t>{73, 548, 73, 549}));
  EXPECT_EQ(targets(2), std::vector<uint8_t>{}) << "a single controller shares no target ids";
  // Modes 0 to 2 are accepted above; 3 is the first value out of range.
  EXPECT_EQ(read(0x03010100, 16, {3}).status, kQdxStatInvalidParameter);
}

// Gives array 1 a spare of its own before deleting the drive on it, so that the release of member
// drives, the release of the dedicated spare and the survival of the global spare can all be
// checked at once.
TEST_F(VirtualDriveTest, DeleteFreesTheArrayAndItsDedicatedSpare) {
  QdxSpare s{};
  s.deviceId = 11;
  s.spareType = 1;
  // One array reference with the value 1 binds drive 11 to the array under virtual drive 1.
  s.arrayCount = 1;
  s.arrayRef[0] = 1;
  std::vector<uint8_t> data(sizeof s);
  std::memcpy(data.data(), &s, sizeof s);
  ASSERT_EQ(write(0x04040000, data), kQdxStatOk);
  uint32_t seq = newestEvent();
  EXPECT_EQ(run(0x03090000, {7, 0, 0, 0, 0, 1}), kQdxStatDeviceNotFound);
  ASSERT_EQ(run(0x03090000, {1, 0, 0, 0, 0, 1}), kQdxStatOk);
  QdxLdList list = record<QdxLdList>(0x03010000, {1});
  EXPECT_EQ(list.count, 1u);
  EXPECT_EQ(record<QdxCtrlInfo>(0x01010000).ldPresent, 1);
  // Drives 12 to 14 were the members and 11 the dedicated spare; all four must be free for a new
  // configuration.
  for (uint16_t id : {12, 13, 14, 11})
    EXPECT_EQ(record<VZ_PD_INFO>(0x02020000, {static_cast<uint8_t>(id), 0}).firmwareState, kQdxPdUnconfiguredGood)
        << id;
  EXPECT_EQ(record<VZ_PD_INFO>(0x02020000, {10, 0}).firmwareState, kQdxPdHotSpare) << "global spares stay";
  std::vector<uint32_t> codes = eventCodesSince(seq + 1);
  ASSERT_FALSE(codes.empty());
  // Only the first code and the presence of 118 are checked, so the number and order of the
  // remaining events are left open.
  EXPECT_EQ(codes.front(), 139u);
  EXPECT_NE(std::find(codes.begin(), codes.end(), 118u), codes.end());
  QdxConfig h = record<QdxConfig>(0x04010000);
  // What remains is array 0 under drive 0 and global spare 10, which gives one of each.
  EXPECT_EQ(h.arrayCount, 1);
  EXPECT_EQ(h.spareCount, 1);
}

// Turns the RAID 1 pair of drive 0 into a RAID 5 over three drives. Both refused requests come
// first, because once the reconstruction runs, a further request is answered with the in-progress
// status.
TEST_F(VirtualDriveTest, ReconstructionAddsADriveAndChangesTheLevel) {
  uint64_t before = info(0).sizeInBlocks;
  QdxVdReconRecord r{};
  r.reference = 0;
  r.mode = 1;
  r.newRaidLevel = 5;
  r.driveCount = 1;
  r.drives[0].deviceId = 11;
  auto bytes = [](const QdxVdReconRecord &x) {
    std::vector<uint8_t> v(sizeof x);
    std::memcpy(v.data(), &x, sizeof x);
    return v;
  };
  // Works on a copy and changes just the drive id, so that the two refusals come from the drive
  // chosen and r stays usable for the real request.
  QdxVdReconRecord bad = r;
  bad.drives[0].deviceId = 9;  // already a member
  EXPECT_EQ(write(0x03070100, bytes(bad), ld(0)), kQdxStatPdWrongAttributes);
  bad.drives[0].deviceId = 17;  // too small
  EXPECT_EQ(write(0x03070100, bytes(bad), ld(0)), kQdxStatCapacityTooSmall);
  EXPECT_TRUE(allowed(0) & kQdxLdAllowExpansion);
  ASSERT_EQ(write(0x03070100, bytes(r), ld(0)), kQdxStatOk);
  EXPECT_EQ(progress(0).activeOperations, kQdxLdOpRecon);
  // The added drive counts as online as soon as the command is accepted, not only when the
  // reconstruction ends.
  EXPECT_EQ(record<VZ_PD_INFO>(0x02020000, {11, 0}).firmwareState, kQdxPdOnline);
  QdxVdReconRecord running = record<QdxVdReconRecord>(0x03070200, {0});
  EXPECT_EQ(running.newRaidLevel, 5);
  EXPECT_EQ(running.drives[0].deviceId, 11);
  // The request names the other virtual drive and is still refused, so one reconstruction holds up
  // the whole controller. The allowed operations of drive 1 have to say the same.
  EXPECT_EQ(write(0x03070100, bytes(r), ld(1)), kQdxStatLdReconInProgress);
  EXPECT_FALSE(allowed(1) & kQdxLdAllowExpansion);
  EXPECT_EQ(record<uint32_t>(0x04070000) & 1u, 0u) << "no new configuration while reconstructing";
  // Taken after the start, so the first event to follow is expected to be the completion.
  uint32_t seq = newestEvent();
  advance(3 * 24 * 3600);
  QdxLdInfo after = info(0);
  EXPECT_EQ(after.config.parameters.primaryRaidLevel, 5);
  EXPECT_EQ(after.config.parameters.raidLevelQualifier, 3);
  EXPECT_EQ(after.config.parameters.drivesPerSpan, 3);
  // A RAID 1 pair holds one drive's worth of data, while RAID 5 over three drives holds 3 - 1 = 2,
  // so the size doubles.
  EXPECT_EQ(after.sizeInBlocks, 2 * before);
  // Three days also reach the patrol-read schedule of the fixture.
  std::vector<uint32_t> codes = eventCodesSince(seq + 1);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), 74u);
  // The completion must be logged exactly once, however many other events the long advance brings.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 74u), 1);
}

// Adds a third virtual drive with target id 70 and checks that each list shows it only when the
// extended numbering is asked for. The plain list still succeeds and simply leaves the drive out.
TEST_F(VirtualDriveTest, ExtendedNumberingShowsTargetsAbove63) {
  ASSERT_EQ(write(0x04020000, raid1(15, 16, 70, 2)), kQdxStatOk);
  EXPECT_EQ(record<QdxLdList>(0x03010000, {0}).count, 2u) << "without the flag byte";
  QdxLdList all = record<QdxLdList>(0x03010000, {1});
  EXPECT_EQ(all.count, 3u);
  EXPECT_EQ(all.ld[2].targetId, 70);
  // The flag is byte 2 of the mailbox here, but byte 0 for the two other list commands.
  EXPECT_EQ(targets(0, 1), (std::vector<uint8_t>{0, 1, 70}));
  EXPECT_EQ(targets(0, 0), (std::vector<uint8_t>{0, 1}));
  // The list with identifiers: 32-byte entries after an 8-byte header.
  Answer idents = read(0x03010200, 8 + 3 * 32, {1});
  ASSERT_EQ(idents.status, kQdxStatOk);
  // Entry 2 starts at 8 + 2 * 32 = 72, and its first byte is the target id.
  EXPECT_EQ(idents.data[8 + 2 * 32], 70);
}

// The combined answer has an 8-byte header and then one 32-bit word per target id: 1032 = 8 + 256
// * 4. Each word must match what the command for a single drive returns.
TEST_F(VirtualDriveTest, AllAllowedOperationsAndLocate) {
  Answer all = read(0x030B0100, 1032, {1});
  ASSERT_EQ(all.status, kQdxStatOk);
  uint32_t w0, w1;
  std::memcpy(&w0, all.data.data() + 8, 4);
  std::memcpy(&w1, all.data.data() + 12, 4);
  EXPECT_EQ(w0, allowed(0));
  EXPECT_EQ(w1, allowed(1));
  EXPECT_EQ(read(0x030B0100, 1032, {2}).status, kQdxStatInvalidParameter) << "no extended form";
  uint32_t seq = newestEvent();
  ASSERT_EQ(run(0x030A0100, ld(1)), kQdxStatOk);
  // A single locate command logs the same code three times.
  EXPECT_EQ(eventCodesSince(seq + 1), (std::vector<uint32_t>{540, 540, 540}));
}

TEST_F(VirtualDriveTest, SsdCacheAssociationsAreKept) {
  // The first byte is the length of the record, 12, and byte 4 is the number of associations. Byte
  // 11 is the value that has to come back at the same offset when read.
  std::vector<uint8_t> rec = {12, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
  ASSERT_EQ(write(0x03100100, rec, {0xFF}), kQdxStatOk);
  Answer a = read(0x03100200, 16, {0xFF});
  ASSERT_EQ(a.status, kQdxStatOk);
  uint32_t count = 0;
  std::memcpy(&count, a.data.data() + 4, 4);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(a.data[11], 1);
  // Changing this one byte is enough to have the otherwise accepted record refused.
  rec[11] = 9;
  EXPECT_EQ(write(0x03100100, rec, {0xFF}), kQdxStatInvalidParameter);
}

TEST_F(VirtualDriveTest, DriveGroupingAnswersTheDrivesSent) {
  // Four drives: one group of four, in the order sent.
  std::vector<uint8_t> request(2 * 4 + 26, 0);
  // The lengths must add up: the block starts at offset 16 and takes 10 bytes plus two per drive,
  // 18 for four drives, so the total is 16 + 18 = 34. The drive ids therefore start at 16 + 10 =
  // 26.
  const uint32_t length = static_cast<uint32_t>(request.size()), block = 2 * 4 + 10, n = 4;
  std::memcpy(request.data(), &length, 4);
  std::memcpy(request.data() + 16, &block, 4);
  std::memcpy(request.data() + 20, &n, 4);
  const uint16_t ids[4] = {11, 15, 16, 17};
  std::memcpy(request.data() + 26, ids, sizeof ids);
  Answer a = transfer(0x03020200, request);
  ASSERT_EQ(a.status, kQdxStatOk);
  uint32_t groups = 0;
  std::memcpy(&groups, a.data.data() + 4, 4);
  EXPECT_EQ(groups, 1u);
  EXPECT_EQ(a.data[8], 4);
  // The reply keeps the ids at the offset they had in the request, so both can be compared
  // directly.
  EXPECT_EQ(std::memcmp(a.data.data() + 26, ids, sizeof ids), 0);
  // A drive the controller does not have, or a length that does not add
  // up, is refused.
  const uint16_t unknown = 99;
  std::memcpy(request.data() + 26, &unknown, 2);
  EXPECT_EQ(transfer(0x03020200, request).status, kQdxStatDeviceNotFound);
  // The length field now says 20 while 34 bytes are sent. The unknown drive is still in the
  // request, yet the answer is the parameter error, so the length is checked before the ids.
  request[0] = 20;
  EXPECT_EQ(transfer(0x03020200, request).status, kQdxStatInvalidParameter);
}

TEST_F(VirtualDriveTest, NewParityDrivesInitializeInTheBackgroundWithinTheLevelsLimits) {
  // RAID 1 over three drives exceeds the level's two drives per array.
  std::vector<uint8_t> mirror = raid1(11, 15, 2, 2);
  QdxArray arr{};
  // The finished record is patched in place: the array is copied out, given a third member and
  // copied back to offset 32.
  std::memcpy(&arr, mirror.data() + 32, sizeof arr);
  arr.numDrives = 3;
  arr.drives[2].deviceId = 16;
  std::memcpy(mirror.data() + 32, &arr, sizeof arr);
  EXPECT_EQ(write(0x04020000, mirror), kQdxStatWrongRaidLevel);
  // RAID 5 over the same three drives: accepted, and its background
  // initialization starts.
  std::vector<uint8_t> rec = mirror;
  QdxLdConfig l{};
  std::memcpy(&l, rec.data() + 32 + sizeof(QdxArray), sizeof l);
  l.parameters.primaryRaidLevel = 5;
  // The count in the virtual drive has to follow the three members already in the array; raid1()
  // had set it to 2.
  l.parameters.drivesPerSpan = 3;
  std::memcpy(rec.data() + 32 + sizeof(QdxArray), &l, sizeof l);
  ASSERT_EQ(write(0x04020000, rec), kQdxStatOk);
  // Masking with the one bit lets the test pass even if another operation is active as well.
  EXPECT_EQ(progress(2).activeOperations & kQdxLdOpBgi, kQdxLdOpBgi);
}

TEST_F(VirtualDriveTest, TrimCountersByTargetId) {
  Answer a = read(0x01170400, 65544, {});
  ASSERT_EQ(a.status, kQdxStatOk);
  // Room is needed for the 8-byte header and 256 counters of 8 bytes, one for each possible target
  // id.
  ASSERT_GE(a.data.size(), 8u + 8 * 256);
  // Starts at 1 so that the zero expected below can only come from the answer. The counter of
  // target 1 is at 8 + 8 * 1 = 16.
  uint64_t counter = 1;
  std::memcpy(&counter, a.data.data() + 8 + 8 * 1, 8);
  EXPECT_EQ(counter, 0u);
}

// A write names its drive twice, in the mailbox and at the head of the data, and both carry the
// sequence number from the drive's properties. This lets the controller refuse a request based on
// outdated properties.
TEST_F(VirtualDriveTest, FileSystemHintingIsSetPerDriveAndListed) {
  const uint16_t sequence = info(1).config.properties.sequenceNumber;
  // Target id, a zero byte, then the sequence number with its low byte first. A sequence of 0x0102
  // would give {1, 0, 2, 1}.
  const std::vector<uint8_t> reference = {1, 0, static_cast<uint8_t>(sequence), static_cast<uint8_t>(sequence >> 8)};
  std::vector<uint8_t> request(16, 0);
  std::copy(reference.begin(), reference.end(), request.begin());
  request[4] = 1;
  ASSERT_EQ(write(0x03100400, request, reference), kQdxStatOk);
  Answer list = read(0x03100300, 2068, {0xFF});
  ASSERT_EQ(list.status, kQdxStatOk);
  uint32_t count = 0;
  std::memcpy(&count, list.data.data() + 4, 4);
  ASSERT_EQ(count, 2u);
  // Entries of 8 bytes follow from offset 12, with the target id first and the state 4 bytes
  // later: drive 0 is at 12 and 16, drive 1 at 20 and 24.
  EXPECT_EQ(list.data[12], 0);
  EXPECT_EQ(list.data[16], 0);
  EXPECT_EQ(list.data[20], 1);
  EXPECT_EQ(list.data[24], 1);
  // Refused: a state other than 0 or 1, a stale sequence value, an entry
  // that names another drive, an unknown drive.
  request[4] = 2;
  EXPECT_EQ(write(0x03100400, request, reference), kQdxStatInvalidParameter);
  // Back to a valid state, so that the next refusal is due to the sequence value alone.
  request[4] = 0;
  std::vector<uint8_t> stale = reference;
  // Flipping the lowest bit gives a different number whatever the sequence currently is.
  stale[2] ^= 0x01;
  EXPECT_EQ(write(0x03100400, request, stale), kQdxStatInvalidParameter);
  request[0] = 0;
  EXPECT_EQ(write(0x03100400, request, reference), kQdxStatInvalidParameter);
  // The data still names drive 0, but the unknown drive in the mailbox decides the status.
  EXPECT_EQ(write(0x03100400, request, {7, 0, 1, 0}), kQdxStatDeviceNotFound);
  list = read(0x03100300, 2068, {0xFF});
  EXPECT_EQ(list.data[24], 1) << "a refused write changes nothing";
}

// The function map (which PCI functions reach each virtual drive): only on
// a controller with SR-IOV; kept per drive; a written map is checked whole
// before any drive changes; reads fill no more than the host's buffer.
TEST_F(VirtualDriveTest, FunctionMapIsKeptPerDriveAndWrittenWholeOrNotAtAll) {
  EXPECT_EQ(read(0x03150200, 96).status, kQdxStatNotSupportedNow) << "no SR-IOV";
  std::string error;
  ASSERT_TRUE(hwsim::control::editState(
      [](nlohmann::json &s) {
        // SR-IOV (byte 2027 bit 5) and five functions (byte 2021).
        nlohmann::json &info = s["controllers"][0]["records"]["ctrlInfo"];
        // The controller record may be stored either as one hex string or as named fields, and
        // both forms need the same change. In the string a byte takes two digits, so byte 2021
        // starts at digit 4042.
        if (info.contains("hex")) {
          std::string hex = info["hex"].get<std::string>();
          if (hex.size() < 2 * 2028) return false;
          hex.replace(2 * 2021, 2, "05");
          hex.replace(2 * 2027, 2, "20");
          info["hex"] = hex;
        } else {
          nlohmann::json &f = info["fields"];
          f["adapterOperations3"] = {0, 0, 0, 0x20};
          f["vfMapFunctions"] = 5;
        }
        return true;
      },
      &error))
      << error;
  // Header: bytes used, entries at 4, functions at 5; entries of 20 bytes
  // (size, target id at 4, function count at 8, codes from 15).
  Answer all = read(0x03150200, 96);
  // The buffer of 96 bytes has room to spare: a 16-byte header and two entries of 20 bytes end at
  // 56. Entry 0 starts at 16 and entry 1 at 36.
  ASSERT_EQ(all.status, 0);
  EXPECT_EQ(all.data[4], 2);
  EXPECT_EQ(all.data[5], 5);
  EXPECT_EQ(all.data[16], 20);
  EXPECT_EQ(all.data[20], 0);
  EXPECT_EQ(all.data[36 + 4], 1);
  EXPECT_EQ(all.data[36 + 8], 5);
  // 36 bytes hold the header and exactly one entry.
  Answer one = read(0x03150200, 36);
  ASSERT_EQ(one.status, 0);
  EXPECT_EQ(one.data[4], 1) << "as many entries as the buffer holds";

  std::vector<uint8_t> entry(21, 0);
  entry[0] = 21;
  entry[4] = 1;
  entry[8] = 5;
  const uint8_t codes[] = {15, 2, 0, 3, 0};
  // Five codes, one for each function, fill bytes 15 to 19 of the entry.
  std::memcpy(entry.data() + 15, codes, 5);
  ASSERT_EQ(write(0x03150300, entry, ld(1)), 0);
  Answer back = read(0x03150100, 21, ld(1));
  ASSERT_EQ(back.status, 0);
  EXPECT_EQ(std::vector<uint8_t>(back.data.begin() + 15, back.data.begin() + 20), std::vector<uint8_t>(codes, codes + 5));
  EXPECT_EQ(write(0x03150300, entry, ld(7)), kQdxStatDeviceNotFound);
  entry[16] = 7;
  EXPECT_EQ(write(0x03150300, entry, ld(1)), kQdxStatInvalidParameter) << "not an access code";

  // The whole map: a bad second entry refuses the first entry's change too.
  std::vector<uint8_t> map = read(0x03150200, 96).data;
  // Entry 0 gets a valid new code at 16 + 15 = 31, while entry 1 gets an invalid one. Checking and
  // applying entry by entry would let the first change through.
  map[15 + 16] = 2;
  map[36 + 15] = 9;
  EXPECT_EQ(write(0x03150400, map), kQdxStatInvalidParameter);
  // The code goes back to the value stored by the single write above, so that only the entry's
  // size is wrong in the next two attempts.
  map[36 + 15] = 15;
  map[36] = 0;
  EXPECT_EQ(write(0x03150400, map), kQdxStatInvalidParameter) << "an entry of size 0";
  // Entry 1 starts at 36, so a size of 100 would end at 136, beyond the 96 bytes sent.
  map[36] = 100;
  EXPECT_EQ(write(0x03150400, map), kQdxStatInvalidParameter) << "an entry past the end";
  // One read after the three refusals is enough, since each of them carried the same change for
  // entry 0.
  EXPECT_EQ(read(0x03150100, 21, ld(0)).data[15], 0) << "nothing changed";
  map[36] = 20;
  // With the size put right the same map is accepted, which shows that the refusals were not
  // caused by the change to entry 0.
  ASSERT_EQ(write(0x03150400, map), 0);
  EXPECT_EQ(read(0x03150100, 21, ld(0)).data[15], 2);
}

}  // namespace
