// Drive commands against controller 0 of the default system: enclosure
// 252 with drives 8 and 9 (RAID 1, array 0), 10 (global hot spare), 11
// (unconfigured), 12-14 (SATA SSDs, RAID 5, array 1), 15-17 unconfigured,
// 18 and 19 holding a foreign configuration.
#include <cstring>

#include <gtest/gtest.h>

#include "platform/hwsim/FwCore.h"
#include "platform/tests/SimTestSupport.h"
#include "hwsim/SimControl.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxEvents.h"
#include "qdx/QdxLdRecords.h"
#include "qdx/QdxPdRecords.h"
#include "qdx/QdxStatus.h"

namespace {

using simtest::FwTest;

// Sends drive commands to the simulated controller and reads its records back to see what each
// command changed: drive and volume state, array rows, operation progress and the event log. The
// helpers wrap single reads or commands, and the tests chain them, so most steps start from the
// state the previous step left behind. Long operations such as rebuild, copyback and clear are
// moved on with advance(). Refusals are checked next to successes, often on the same drive, to
// show that the drive's state decides the answer.
class DriveTest : public FwTest {
 protected:
  VZ_PD_INFO pd(uint16_t id) { return record<VZ_PD_INFO>(0x02020000, dev(id)); }
  uint16_t state(uint16_t id) { return pd(id).firmwareState; }
  uint8_t ldState(uint8_t target) { return record<QdxLdInfo>(0x03020000, {target}).config.parameters.state; }
  QdxPdProgress progress(uint16_t id) { return record<QdxPdProgress>(0x02060000, dev(id)); }
  // The drive id fills mailbox bytes 0-1 and the extra bytes follow from byte 2, so the wanted
  // state lands in byte 4 with byte 5 zero. The cast keeps only the low byte of the state.
  uint8_t setState(uint16_t id, uint16_t to) { return run(0x02030100, dev(id, {0, 0, static_cast<uint8_t>(to), 0})); }
  uint32_t allowed(uint16_t id) { return record<uint32_t>(0x020A0000, dev(id)); }
  // Returns the device ids of one array in row order, so a test can check which row a drive holds
  // as well as its membership. A row whose member was marked missing shows up as kQdxMissingDrive.
  std::vector<uint16_t> arrayMembers(uint16_t ref) {
    std::vector<uint8_t> cfg = read(0x04010000, 4096).data;
    QdxConfig h;
    std::memcpy(&h, cfg.data(), sizeof h);
    for (uint16_t i = 0; i < h.arrayCount; ++i) {
      QdxArray a;
      // The array records follow a 32-byte header back to back, so record 1 starts at 32 +
      // sizeof(QdxArray). Copying each one out avoids any alignment demand on the byte buffer.
      std::memcpy(&a, cfg.data() + 32 + i * sizeof a, sizeof a);
      if (a.arrayRef != ref) continue;
      std::vector<uint16_t> v;
      for (int k = 0; k < a.numDrives; ++k) v.push_back(a.drives[k].deviceId);
      return v;
    }
    // An unknown array reference gives an empty list, which makes a comparison with expected
    // members fail.
    return {};
  }
  // Builds the payload for the make-spare command 0x04040000. Type 0 with no arrays asks for a
  // global spare, type 1 with array references for a dedicated one. The list must fit the arrayRef
  // field of the record.
  std::vector<uint8_t> spareRecord(uint16_t id, uint8_t type, std::vector<uint16_t> arrays) {
    // Value initialization sends the unused array slots and remaining fields as zero.
    QdxSpare s{};
    s.deviceId = id;
    s.spareType = type;
    s.arrayCount = static_cast<uint8_t>(arrays.size());
    for (size_t i = 0; i < arrays.size(); ++i) s.arrayRef[i] = arrays[i];
    std::vector<uint8_t> v(sizeof s);
    std::memcpy(v.data(), &s, sizeof s);
    return v;
  }
};

// The identification page a drive's information carries: header, the NAA
// designator, then the SCSI name string "naa." and 16 lower-case digits,
// NUL-terminated, zeros to the end.
TEST(DriveIdentification, PageHoldsTheAddressAsDesignatorAndName) {
  // The zero address proves that leading zeros are kept in the name, and the mixed one that the
  // digits come in order and in lower case.
  const struct {
    uint64_t naa;
    const char *name;
  } cases[] = {{0x5000C500A1B2C3D4ull, "naa.5000c500a1b2c3d4"},
               {0, "naa.0000000000000000"},
               {0xFFFFFFFFFFFFFFFFull, "naa.ffffffffffffffff"},
               {0x0123456789ABCDEFull, "naa.0123456789abcdef"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t page[64];
    // A non-zero fill exposes bytes that pdVpd83 leaves unwritten; without it the zero check on
    // the tail could pass by luck.
    std::memset(page, 0xA5, sizeof page);
    hwsim::pdVpd83(c.naa, page);
    // The page length of 40 counts what follows the 4-byte header: 4 + 8 bytes for the binary NAA
    // designator and 4 + 24 for the name. The address is stored most significant byte first.
    const uint8_t head[20] = {0, 0x83, 0, 40, 0x01, 0x03, 0, 8,
                              static_cast<uint8_t>(c.naa >> 56), static_cast<uint8_t>(c.naa >> 48),
                              static_cast<uint8_t>(c.naa >> 40), static_cast<uint8_t>(c.naa >> 32),
                              static_cast<uint8_t>(c.naa >> 24), static_cast<uint8_t>(c.naa >> 16),
                              static_cast<uint8_t>(c.naa >> 8), static_cast<uint8_t>(c.naa),
                              0x03, 0x08, 0, 24};
    EXPECT_EQ(std::memcmp(page, head, sizeof head), 0);
    EXPECT_EQ(std::memcmp(page + 20, c.name, 20), 0);
    // Bytes 40-43 are the terminator and padding of the 24-byte name field; bytes 44-63 lie past
    // the declared page length and must be zero too.
    for (size_t i = 40; i < sizeof page; ++i) ASSERT_EQ(page[i], 0) << i;
  }
}

TEST_F(DriveTest, StateChangesAndTheirRefusals) {
  struct Case {
    const char *what;
    uint16_t id;
    uint16_t to;
    uint8_t status;
    uint16_t after;
  } cases[] = {
      {"unknown drive", 99, kQdxPdOnline, kQdxStatDeviceNotFound, 0},
      {"unconfigured drive cannot go online", 11, kQdxPdOnline, kQdxStatWrongState, kQdxPdUnconfiguredGood},
      {"JBOD is switched off on this controller", 11, kQdxPdJbod, kQdxStatNotSupportedNow, kQdxPdUnconfiguredGood},
      {"force bad", 11, kQdxPdUnconfiguredBad, kQdxStatOk, kQdxPdUnconfiguredBad},
      {"bad again is no change", 11, kQdxPdUnconfiguredBad, kQdxStatWrongState, kQdxPdUnconfiguredBad},
      {"force good", 11, kQdxPdUnconfiguredGood, kQdxStatOk, kQdxPdUnconfiguredGood},
      {"a spare is not made bad", 10, kQdxPdUnconfiguredBad, kQdxStatWrongState, kQdxPdHotSpare},
      {"unknown state", 11, 0x33, kQdxStatInvalidParameter, kQdxPdUnconfiguredGood},
  };
  // The rows share one controller, so their order matters: drive 11 is forced bad, refuses the
  // same change again, and is made good before the last row expects it good.
  for (const Case &c : cases) {
    EXPECT_EQ(setState(c.id, c.to), c.status) << c.what;
    // An unknown drive has no state to read back, so the 0 in its row is only a filler.
    if (c.status != kQdxStatDeviceNotFound) {
      EXPECT_EQ(state(c.id), c.after) << c.what;
    }
  }
}

TEST_F(DriveTest, OfflineMemberIsRebuiltOnTheHotSpare) {
  // Taken before the command, so that seq + 1 is the number of the first event the command causes.
  uint32_t seq = newestEvent();
  ASSERT_EQ(setState(8, kQdxPdOffline), kQdxStatOk);
  // The global spare took drive 8's place and rebuilds; drive 8 left the array.
  EXPECT_EQ(state(10), kQdxPdRebuild);
  EXPECT_EQ(state(8), kQdxPdUnconfiguredGood);
  // The spare takes row 0, the row drive 8 held, so the order {10, 9} is part of the check.
  EXPECT_EQ(arrayMembers(0), (std::vector<uint16_t>{10, 9}));
  EXPECT_EQ(ldState(0), kQdxLdDegraded);
  EXPECT_TRUE(pd(10).progressArea[0] & 0x01);
  std::vector<uint32_t> codes = eventCodesSince(seq + 1);
  EXPECT_EQ(codes, (std::vector<uint32_t>{115, 81, 114, 114, 106}));
  QdxCtrlInfo ci = record<QdxCtrlInfo>(0x01010000);
  EXPECT_EQ(ci.ldDegraded, 1);

  QdxPdProgress p = progress(10);
  EXPECT_EQ(p.active, kQdxPdOpRebuild);
  EXPECT_EQ(p.rebuildProgress, 0);
  advance(3600);
  // One hour must leave the rebuild part way, strictly between the ends of the 16-bit progress
  // range; the further 24 hours must finish it.
  uint16_t hour = progress(10).rebuildProgress;
  EXPECT_GT(hour, 0);
  EXPECT_LT(hour, 0xFFFF);
  advance(24 * 3600);
  EXPECT_EQ(state(10), kQdxPdOnline);
  EXPECT_EQ(progress(10).active, 0);
  EXPECT_EQ(ldState(0), kQdxLdOptimal);
  // The start of the rebuild logged five events, seq + 1 to seq + 5, so the events of its
  // completion begin at seq + 6.
  codes = eventCodesSince(seq + 6);
  EXPECT_EQ(codes, (std::vector<uint32_t>{114, 100, 99, 81}));
}

TEST_F(DriveTest, ManualRebuildSuspendsResumesAndStops) {
  ASSERT_EQ(run(0x04050000, dev(10)), kQdxStatOk);  // no spare: nothing rebuilds by itself
  // With no spare to take its row, the failed drive stays a member in state Failed and can be
  // rebuilt in place.
  ASSERT_EQ(setState(9, kQdxPdFailed), kQdxStatOk);
  EXPECT_EQ(state(9), kQdxPdFailed);
  EXPECT_EQ(ldState(0), kQdxLdDegraded);
  EXPECT_EQ(run(0x02040100, dev(8)), kQdxStatWrongState) << "an online drive is not rebuilt";
  EXPECT_EQ(run(0x02040100, dev(12)), kQdxStatWrongState);
  ASSERT_EQ(run(0x02040100, dev(9)), kQdxStatOk);
  EXPECT_EQ(state(9), kQdxPdRebuild);
  advance(600);
  // No time is advanced between this reading and the suspend, so it is the exact value at which
  // the progress must stand still.
  uint16_t before = progress(9).rebuildProgress;
  EXPECT_GT(before, 0);
  // Mailbox byte 4 selects the action of this opcode: 0 suspends and 1 resumes. A second suspend
  // is refused because the rebuild is already paused.
  ASSERT_EQ(run(0x020E0100, dev(9, {0, 0, 0})), kQdxStatOk);  // suspend
  EXPECT_EQ(run(0x020E0100, dev(9, {0, 0, 0})), kQdxStatWrongState);
  EXPECT_EQ(progress(9).paused, kQdxPdOpRebuild);
  EXPECT_TRUE(pd(9).allowedOps & kQdxPdInfoAllowResumeRebuild);
  advance(6000);
  EXPECT_EQ(progress(9).rebuildProgress, before);
  ASSERT_EQ(run(0x020E0100, dev(9, {0, 0, 1})), kQdxStatOk);  // resume
  // The first 600 seconds produced the saved value. A rebuild restarted from zero would only get
  // back to about that value in the same time, so a larger one shows that it went on from where it
  // paused.
  advance(600);
  EXPECT_GT(progress(9).rebuildProgress, before);
  // Stopping leaves the drive an offline member of its array, not a free drive, which is why it
  // can be forced online afterwards.
  ASSERT_EQ(run(0x02040200, dev(9)), kQdxStatOk);  // stop
  EXPECT_EQ(state(9), kQdxPdOffline);
  EXPECT_EQ(progress(9).active, 0);
  EXPECT_EQ(run(0x02040200, dev(9)), kQdxStatWrongState);
  // Forcing the member online makes the volume optimal at once, although the rebuild was stopped
  // before its end.
  ASSERT_EQ(setState(9, kQdxPdOnline), kQdxStatOk);  // forced online
  EXPECT_EQ(ldState(0), kQdxLdOptimal);
}

TEST_F(DriveTest, MissingDriveIsReplacedAndRebuilt) {
  // Spare 10 would otherwise take row 1 as soon as drive 9 goes offline, and there would be no
  // lost member to mark missing.
  ASSERT_EQ(run(0x04050000, dev(10)), kQdxStatOk);
  ASSERT_EQ(setState(9, kQdxPdOffline), kQdxStatOk);
  EXPECT_EQ(run(0x02080100, dev(8)), kQdxStatWrongState) << "only a lost member is marked missing";
  uint32_t seq = newestEvent();
  ASSERT_EQ(run(0x02080100, dev(9)), kQdxStatOk);
  // Marking the drive missing keeps row 1 as a hole and releases drive 9 as an unconfigured drive.
  EXPECT_EQ(arrayMembers(0), (std::vector<uint16_t>{8, kQdxMissingDrive}));
  EXPECT_EQ(state(9), kQdxPdUnconfiguredGood);
  EXPECT_EQ(eventCodesSince(seq + 1).front(), 231u);
  // This bit depends on the hole: AllowedOperationsFollowTheDriveState expects it clear for the
  // same drive 11 while the arrays are complete.
  EXPECT_TRUE(allowed(11) & kQdxPdAllowReplaceMissing);
  // Replace: array reference in bytes 4-5, row in byte 6.
  struct Case {
    uint16_t id;
    uint16_t array;
    uint8_t row;
    uint8_t status;
  } cases[] = {
      {11, 7, 1, kQdxStatInvalidArrayIndex},
      {11, 0, 5, kQdxStatInvalidRow},
      {11, 0, 0, kQdxStatPositionInUse},
      {12, 0, 1, kQdxStatPdWrongAttributes},
      {14, 0, 1, kQdxStatPdWrongAttributes},
      {11, 0, 1, kQdxStatOk},
  };
  // The accepted row has to come last, since it fills the only hole. Each refusal before it must
  // leave row 1 of array 0 open.
  for (const Case &c : cases)
    EXPECT_EQ(run(0x02080200, dev(c.id, {0, 0, static_cast<uint8_t>(c.array), 0, c.row})), c.status)
        << c.id << " " << c.array << "/" << int(c.row);
  EXPECT_EQ(arrayMembers(0), (std::vector<uint16_t>{8, 11}));
  // A replacement enters the array offline and its rebuild does not start by itself, hence the
  // explicit start command that follows.
  EXPECT_EQ(state(11), kQdxPdOffline);
  ASSERT_EQ(run(0x02040100, dev(11)), kQdxStatOk);
  advance(2 * 24 * 3600);
  EXPECT_EQ(state(11), kQdxPdOnline);
  EXPECT_EQ(ldState(0), kQdxLdOptimal);
}

TEST_F(DriveTest, CopybackMovesTheMemberToTheNewDrive) {
  // Mailbox word 0: the drive that receives the data, word 1: the source.
  EXPECT_EQ(run(0x020B0100, {17, 0, 0, 0, 8, 0, 0, 0}), kQdxStatCapacityTooSmall) << "a smaller target";
  // The same command is accepted further down, once the first copyback has released drive 8 from
  // the array.
  EXPECT_EQ(run(0x020B0100, {8, 0, 0, 0, 9, 0, 0, 0}), kQdxStatPdWrongAttributes) << "a member as target";
  EXPECT_EQ(run(0x020B0100, {15, 0, 0, 0, 11, 0, 0, 0}), kQdxStatWrongState) << "a source outside arrays";
  EXPECT_TRUE(pd(8).allowedOps & kQdxPdInfoAllowStartCopyback);
  ASSERT_EQ(run(0x020B0100, {15, 0, 0, 0, 8, 0, 0, 0}), kQdxStatOk);
  EXPECT_EQ(state(15), kQdxPdCopyback);
  EXPECT_EQ(progress(15).active, kQdxPdOpCopyback);
  EXPECT_TRUE(pd(15).allowedOps & kQdxPdInfoAllowStopCopyback);
  // When the copy ends, the target takes over the source's row and the source becomes a free
  // drive: 15 replaces 8 in row 0.
  advance(2 * 24 * 3600);
  EXPECT_EQ(state(15), kQdxPdOnline);
  EXPECT_EQ(state(8), kQdxPdUnconfiguredGood);
  EXPECT_EQ(arrayMembers(0), (std::vector<uint16_t>{15, 9}));
  EXPECT_EQ(ldState(0), kQdxLdOptimal);

  // Drive 8 is free now and can be a target. The stop command names this target, not the source,
  // and must leave the array as {15, 9}.
  ASSERT_EQ(run(0x020B0100, {8, 0, 0, 0, 9, 0, 0, 0}), kQdxStatOk);
  ASSERT_EQ(run(0x020B0200, dev(8)), kQdxStatOk);
  EXPECT_EQ(state(8), kQdxPdUnconfiguredGood);
  EXPECT_EQ(arrayMembers(0), (std::vector<uint16_t>{15, 9}));
}

TEST_F(DriveTest, ClearEraseAndSpinDownOnlyTouchFreeDrives) {
  // The start commands are aimed at members 8, 12 and 9 and at spare 10. Drive 11 is free, but the
  // stop commands fail on it because no operation is running.
  struct Case {
    uint32_t opcode;
    uint16_t id;
    uint8_t status;
  } refusals[] = {
      {0x02050100, 8, kQdxStatWrongState},  {0x020F0100, 12, kQdxStatWrongState},
      {0x02050100, 10, kQdxStatWrongState}, {0x02090100, 9, kQdxStatWrongState},
      {0x02050200, 11, kQdxStatWrongState}, {0x020F0200, 11, kQdxStatWrongState},
      {0x02050100, 77, kQdxStatDeviceNotFound},
  };
  for (const Case &c : refusals) EXPECT_EQ(run(c.opcode, dev(c.id)), c.status) << std::hex << c.opcode << " " << c.id;

  ASSERT_EQ(run(0x02050100, dev(11)), kQdxStatOk);
  // Drive 11 is a valid drive to erase, but a drive takes one such operation at a time and the
  // clear is still running.
  EXPECT_EQ(run(0x020F0100, dev(11)), kQdxStatResourceInUse);
  EXPECT_EQ(progress(11).active, kQdxPdOpClear);
  advance(60);
  EXPECT_GT(progress(11).clearProgress, 0);
  // Read after the clear has started, so that its start is not counted and only the event of its
  // end remains.
  uint32_t seq = newestEvent();
  advance(24 * 3600);
  EXPECT_EQ(progress(11).active, 0);
  EXPECT_EQ(eventCodesSince(seq + 1), (std::vector<uint32_t>{86}));

  ASSERT_EQ(run(0x020F0100, dev(15, {0, 0, 1})), kQdxStatOk);
  EXPECT_EQ(progress(15).active, kQdxPdOpErase);
  ASSERT_EQ(run(0x020F0200, dev(15)), kQdxStatOk);
  EXPECT_EQ(progress(15).active, 0);

  ASSERT_EQ(run(0x02090100, dev(16)), kQdxStatOk);
  EXPECT_NE(pd(16).powerState, 0);
  EXPECT_EQ(run(0x02090100, dev(16)), kQdxStatWrongState);
  // The spun-down list, then spin up for a configuration.
  simtest::FwTest::Answer list = read(0x020D0100, 32);
  ASSERT_EQ(list.status, kQdxStatOk);
  // The list holds its drive count in bytes 4-7; only drive 16 has been spun down.
  uint32_t count = 0;
  std::memcpy(&count, list.data.data() + 4, 4);
  EXPECT_EQ(count, 1u);
  // The record gives its own length of 12 in the first word, the drive count 1 in the second, and
  // drive id 16 in bytes 10-11.
  std::vector<uint8_t> up = {12, 0, 0, 0, 1, 0, 0, 0, 0, 0, 16, 0};
  EXPECT_EQ(write(0x020D0200, up), kQdxStatOk);
  EXPECT_EQ(pd(16).powerState, 0);
}

TEST_F(DriveTest, AllowedOperationsFollowTheDriveState) {
  // Bits in "set" must all be present and bits in "clear" all absent. A bit in neither mask is not
  // checked. Id 252 is the enclosure, which can be located but not cleared or made a spare.
  struct Case {
    uint16_t id;
    uint32_t set;
    uint32_t clear;
  } cases[] = {
      {8, kQdxPdAllowOffline | kQdxPdAllowFailed | kQdxPdAllowLocate,
       kQdxPdAllowOnline | kQdxPdAllowMakeSpare | kQdxPdAllowClear},
      {11, kQdxPdAllowBad | kQdxPdAllowMakeSpare | kQdxPdAllowClear | kQdxPdAllowStartErase | kQdxPdAllowLocate,
       kQdxPdAllowOffline | kQdxPdAllowRemoveSpare | kQdxPdAllowReplaceMissing},
      {10, kQdxPdAllowRemoveSpare, kQdxPdAllowMakeSpare | kQdxPdAllowClear},
      {252, kQdxPdAllowLocate, kQdxPdAllowClear | kQdxPdAllowMakeSpare},
      {12, kQdxPdAllowOffline | kQdxPdSsdHealthAvailable, kQdxPdAllowGood},
  };
  for (const Case &c : cases) {
    uint32_t w = allowed(c.id);
    EXPECT_EQ(w & c.set, c.set) << c.id;
    EXPECT_EQ(w & c.clear, 0u) << c.id;
  }
  // Uses read() instead of allowed() because the status is what matters here.
  EXPECT_EQ(read(0x020A0000, 4, dev(99)).status, kQdxStatDeviceNotFound);
}

TEST_F(DriveTest, HotSparesAreMadeAndRemoved) {
  uint32_t seq = newestEvent();
  struct Case {
    const char *what;
    uint16_t id;
    uint8_t type;
    std::vector<uint16_t> arrays;
    uint8_t status;
  } cases[] = {
      {"a member", 12, 0, {}, kQdxStatPdWrongAttributes},
      {"a foreign drive", 18, 0, {}, kQdxStatPdWrongAttributes},
      {"an array that does not exist", 11, 1, {5}, kQdxStatInvalidArrayIndex},
      {"too small for the array", 17, 1, {0}, kQdxStatCapacityTooSmall},
      {"dedicated to array 0", 11, 1, {0}, kQdxStatOk},
      {"global", 15, 0, {}, kQdxStatOk},
      {"already a spare", 15, 0, {}, kQdxStatPdWrongAttributes},
      {"unknown drive", 99, 0, {}, kQdxStatDeviceNotFound},
  };
  // Drive 15 has to become a global spare before the row that tries it again and expects a
  // refusal.
  for (const Case &c : cases) EXPECT_EQ(write(0x04040000, spareRecord(c.id, c.type, c.arrays)), c.status) << c.what;
  EXPECT_EQ(state(11), kQdxPdHotSpare);
  EXPECT_TRUE(pd(11).ddfFlags & 0x08);
  EXPECT_TRUE(pd(15).ddfFlags & 0x04);
  // The two accepted rows log two events each, and the six refused rows log none.
  EXPECT_EQ(eventCodesSince(seq + 1), (std::vector<uint32_t>{114, 132, 114, 135}));
  EXPECT_EQ(run(0x04050000, dev(12)), kQdxStatPdWrongAttributes);
  // With drive 15 released, the dedicated spare 11 and the global spare 10 are the ones left to
  // choose from when drive 9 fails.
  ASSERT_EQ(run(0x04050000, dev(15)), kQdxStatOk);
  EXPECT_EQ(state(15), kQdxPdUnconfiguredGood);
  // The dedicated spare serves array 0 before the global one.
  ASSERT_EQ(setState(9, kQdxPdFailed), kQdxStatOk);
  EXPECT_EQ(state(11), kQdxPdRebuild);
  EXPECT_EQ(state(10), kQdxPdHotSpare);
  // The spare took its row, so the failed drive leaves the array as unconfigured bad. A drive that
  // was only set offline, as in OfflineMemberIsRebuiltOnTheHotSpare, comes out good.
  EXPECT_EQ(state(9), kQdxPdUnconfiguredBad);
}

TEST_F(DriveTest, LocateAndSecureErase) {
  uint32_t seq = newestEvent();
  ASSERT_EQ(run(0x02070100, dev(12)), kQdxStatOk);
  ASSERT_EQ(run(0x02070200, dev(12)), kQdxStatOk);
  // Starting and stopping the locate signal log one event each, in that order.
  EXPECT_EQ(eventCodesSince(seq + 1), (std::vector<uint32_t>{540, 541}));
  EXPECT_EQ(run(0x020C0100, dev(17)), kQdxStatCryptoEraseNotAllowed) << "drive 17 is not secured";
  EXPECT_EQ(run(0x020C0100, dev(15)), kQdxStatCryptoEraseNotAllowed) << "drive 15 cannot encrypt";
  EXPECT_EQ(run(0x020C0300, dev(17)), kQdxStatOk);
  EXPECT_EQ(run(0x020C0500, dev(17)), kQdxStatSecurityDisabled) << "no key";
}

TEST_F(DriveTest, MicrocodePiecesAreTakenOnlyInOrder) {
  // An image of 1024 bytes for drive 11, announced to the controller, sent
  // in pieces through pass-through WRITE BUFFER (mode 7).
  std::vector<uint8_t> image(1024, 0x5A);
  // The image starts with a tag, carries the space-padded product name in bytes 16-31 and the new
  // revision in bytes 32-35. The revision is what the drive reports once the image is taken.
  std::memcpy(image.data(), "QOVDRVFW", 8);
  std::memset(&image[16], ' ', 16);
  std::memcpy(&image[16], "QS1200MM0009", 12);
  std::memcpy(&image[32], "N777", 4);
  std::vector<uint8_t> announce(8, 0);
  announce[0] = 2;
  const uint32_t size = static_cast<uint32_t>(image.size());
  // The total size goes into bytes 4-7 of the announcement, so the end of the image is known
  // before the first piece arrives.
  std::memcpy(&announce[4], &size, 4);
  ASSERT_EQ(write(0x01130200, announce, dev(11)), kQdxStatOk);
  // Offset and length are 24-bit fields, high byte first: offset 768 is sent as 00 03 00 and
  // length 256 as 00 01 00. The range must lie inside the image, since the data is cut out of it
  // by iterators.
  auto piece = [&](uint32_t offset, uint32_t length) {
    std::vector<uint8_t> cdb = {0x3B, 0x07, 0, uint8_t(offset >> 16), uint8_t(offset >> 8), uint8_t(offset),
                                uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length), 0};
    return scsi(4, 11, cdb, 0, std::vector<uint8_t>(image.begin() + offset, image.begin() + offset + length));
  };
  auto revision = [&] {
    ScsiAnswer inq = scsi(4, 11, {0x12, 0, 0, 0, 96, 0}, 96);
    EXPECT_EQ(inq.status, 0);
    // Standard INQUIRY data holds the product revision in bytes 32-35. A shorter answer gives an
    // empty string, so the comparison fails without reading past the data.
    return inq.data.size() >= 36 ? std::string(inq.data.begin() + 32, inq.data.begin() + 36) : std::string();
  };
  // A piece is taken only if it starts where the last accepted one ended. After bytes 0-511 are
  // in, 768 leaves a gap and 256 overlaps, while 512 fits. The refusals must not discard the
  // accepted half, or the last row could not complete the 1024 bytes.
  struct Case {
    const char *what;
    uint32_t offset, length;
    bool taken;
  } cases[] = {
      {"the second piece first", 512, 512, false},
      {"the first piece", 0, 512, true},
      {"a piece after a gap", 768, 256, false},
      {"a piece sent again, overlapping", 256, 512, false},
      {"the second piece", 512, 512, true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(revision(), "N003") << c.what << ": the image is not complete before it";
    ScsiAnswer a = piece(c.offset, c.length);
    EXPECT_EQ(a.scsiStatus == 0, c.taken) << c.what;
    if (!c.taken) {
      // Byte 12 of fixed-format sense data is the additional sense code, so at least 13 bytes must
      // be present before it is read.
      ASSERT_GE(a.sense.size(), 13u) << c.what;
      EXPECT_EQ(a.sense[12], 0x24) << c.what << ": invalid field in the command";
    }
  }
  EXPECT_EQ(revision(), "N777") << "the pieces in order make the image";
}

// Deferred pieces (WRITE BUFFER 0Eh) without an announcement are taken only
// while the controller's offline switch is on; the activation (0Fh) then
// makes the image, and the switch itself takes only 0 or 1.
TEST_F(DriveTest, UnannouncedDeferredMicrocodeNeedsTheOfflineSwitch) {
  std::vector<uint8_t> image(1024, 0);
  std::memcpy(image.data(), "QOVDRVFW", 8);
  std::memset(&image[16], ' ', 16);
  std::memcpy(&image[16], "QS1200MM0009", 12);
  std::memcpy(&image[32], "N778", 4);
  auto piece = [&](uint32_t offset, uint32_t length) {
    std::vector<uint8_t> cdb = {0x3B, 0x0E, 0, uint8_t(offset >> 16), uint8_t(offset >> 8), uint8_t(offset),
                                uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length), 0};
    return scsi(4, 11, cdb, 0, std::vector<uint8_t>(image.begin() + offset, image.begin() + offset + length));
  };
  // The activation carries no data and no offset; it acts on the pieces the drive already holds.
  auto activate = [&] { return scsi(4, 11, {0x3B, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0}, 0); };
  auto revision = [&] {
    ScsiAnswer inq = scsi(4, 11, {0x12, 0, 0, 0, 96, 0}, 96);
    return inq.data.size() >= 36 ? std::string(inq.data.begin() + 32, inq.data.begin() + 36) : std::string();
  };
  EXPECT_NE(piece(0, 512).scsiStatus, 0) << "offline switch off";
  // Tried before the switch is turned on, so the value 2 is refused as a value and not for the
  // state of the switch.
  EXPECT_EQ(run(0x01130100, {2}), kQdxStatInvalidParameter);
  ASSERT_EQ(run(0x01130100, {1}), kQdxStatOk);
  EXPECT_EQ(piece(0, 512).scsiStatus, 0);
  EXPECT_EQ(piece(512, 512).scsiStatus, 0);
  // All 1024 bytes have arrived, yet the old revision stays until the activation. With mode 7 the
  // last piece alone made the change.
  EXPECT_EQ(revision(), "N003") << "waiting for its activation";
  EXPECT_EQ(activate().scsiStatus, 0);
  EXPECT_EQ(revision(), "N778");
  // The first activation used up the stored pieces, so a second one must fail.
  EXPECT_NE(activate().scsiStatus, 0) << "nothing left to activate";
  ASSERT_EQ(run(0x01130100, {0}), kQdxStatOk);
  EXPECT_NE(piece(0, 512).scsiStatus, 0) << "switched off again";
}

// A parallel update: one announcement for a bitmap of drives (only on a
// controller with the capability), the image to any one of them, and a
// return code per drive on the status page.
TEST_F(DriveTest, ParallelMicrocodeUpdatesEveryDriveOfTheBitmap) {
  std::vector<uint8_t> image(1024, 0);
  std::memcpy(image.data(), "QOVDRVFW", 8);
  std::memset(&image[16], ' ', 16);
  std::memcpy(&image[16], "QS1200MM0009", 12);
  std::memcpy(&image[32], "N779", 4);
  std::vector<uint8_t> record(40, 0);
  record[0] = 1;
  const uint32_t size = static_cast<uint32_t>(image.size());
  std::memcpy(&record[4], &size, 4);
  // The bitmap starts at byte 8 of the record, one bit per device id. Ids 8, 11 and 15 all fall in
  // byte 9, as bits 0, 3 and 7, which gives 0x89.
  for (uint16_t id : {8, 11, 15}) record[8 + id / 8] |= static_cast<uint8_t>(1u << (id % 8));
  const std::vector<uint8_t> parallel = {1, 0, 1, 0};
  // The identical record is accepted later in the test, so this refusal comes from the absent
  // capability alone.
  EXPECT_EQ(write(0x01130200, record, parallel), kQdxStatNotSupportedNow) << "no capability";
  std::string error;
  ASSERT_TRUE(hwsim::control::editState(
      [](nlohmann::json &s) {
        // The controller information may be stored as a hex string or as named fields, and the
        // edit handles both. In hex, byte 1518 is the two characters from offset 3036, so the
        // string needs at least 3038 characters.
        nlohmann::json &info = s["controllers"][0]["records"]["ctrlInfo"];
        if (info.contains("hex")) {
          std::string hex = info["hex"].get<std::string>();
          if (hex.size() < 2 * 1519) return false;
          hex.replace(2 * 1518, 2, "02");
          info["hex"] = hex;
        } else {
          info["fields"]["pdOperations"][2] = 2;
        }
        return true;
      },
      &error))
      << error;
  EXPECT_EQ(read(0x01130300, 16928).data[0], 0) << "no results yet";
  // Same type and size as the good record but with no bit set, so the empty bitmap is the only
  // reason for the refusal.
  std::vector<uint8_t> empty(40, 0);
  empty[0] = 1;
  std::memcpy(&empty[4], &size, 4);
  EXPECT_EQ(write(0x01130200, empty, parallel), kQdxStatInvalidParameter) << "no drive";
  ASSERT_EQ(write(0x01130200, record, parallel), kQdxStatOk);
  // The length field 00 04 00 is 1024, so the whole image goes out in one command with offset 0.
  std::vector<uint8_t> cdb = {0x3B, 0x05, 0, 0, 0, 0, 0, 0x04, 0x00, 0};
  // This refusal must not use up the announcement, because the next command sends the same image
  // to drive 11 and succeeds.
  EXPECT_EQ(scsi(4, 9, cdb, 0, image).scsiStatus == 0, false) << "drive 9 is not in the bitmap";
  ASSERT_EQ(scsi(4, 11, cdb, 0, image).scsiStatus, 0);
  Answer page = read(0x01130300, 16928);
  ASSERT_EQ(page.status, 0);
  // The page opens with a bitmap of its drives; byte 1 covers ids 8-15 and repeats the announced
  // 0x89.
  EXPECT_EQ(page.data[1], 0x89) << "drives 8, 11 and 15";
  EXPECT_EQ(page.data[32 + 8], 0);
  EXPECT_EQ(page.data[32 + 11], 0);
  // The return codes begin at byte 32, one per id. Drive 15 fails here although the write itself
  // succeeded, so the result for each drive can only be learned from this page.
  EXPECT_EQ(page.data[32 + 15], kQdxStatNotSupportedByHw) << "an image for another product";
  // The bitmap is relative to the id the page starts from: 11 - 9 = 2, so the mask is 1 << 2 =
  // 0x04.
  EXPECT_EQ(read(0x01130300, 16928, {9}).data[0] & 0x04, 0x04) << "a page from id 9: id 11 is bit 2";
}

}  // namespace
