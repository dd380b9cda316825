// The drive-cache lookups, the read-access handshake with a rebuild, the
// configuration walks and the small shared routines.
#include <cstring>
#include <memory>
#include <thread>

#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrTestSupport.h"

namespace irtest {
namespace {

// A cache with: 0 a disk of volume 5 (disk number 1), 1 an empty record,
// 2 an enclosure, 3 a rebuilding disk of volume 5 (disk number 2).
std::unique_ptr<ir::CABIRPDInfo> sampleCache() {
  auto c = std::make_unique<ir::CABIRPDInfo>();
  c->Reset();
  // Returns the record so that the caller can go on to set the fields particular to it.
  auto set = [&](uint32_t i, uint16_t dev, uint16_t handle, uint16_t target) {
    ir::AB_IR_PD_INFO_S &r = c->m_irPdInfo[i];
    r.deviceId = dev;
    r.devHandle = handle;
    r.targetId = target;
    return &r;
  };
  ir::AB_IR_PD_INFO_S *a = set(0, 10, 0x11, 1);
  a->volumeTargetId = 5;
  a->physDiskNum = 1;
  a->enclIndex = 2;
  a->slot = 4;
  // Only the handle 0xFFFF makes this record empty. Its ids and place are filled in on purpose, so
  // a lookup that forgot the device check would find it.
  ir::AB_IR_PD_INFO_S *empty = set(1, 11, 0xFFFF, 7);
  empty->enclDeviceId = 12;
  empty->slot = 9;
  empty->sepBus = 3;
  empty->sepTarget = 4;
  ir::AB_IR_PD_INFO_S *encl = set(2, 12, 0x13, 3);
  encl->enclDeviceId = 12;
  encl->enclIndex = 2;
  encl->deviceType = 0x0D;
  ir::AB_IR_PD_INFO_S *reb = set(3, 13, 0x14, 4);
  reb->volumeTargetId = 5;
  reb->physDiskNum = 2;
  reb->physDiskState = 6;
  reb->partnerTargetId = 40;
  c->m_count = 4;
  c->m_removed_pdInfo[0].targetId = 77;
  // The handle shows that lookups among removed records do not ask for a present device.
  c->m_removed_pdInfo[0].devHandle = 0xFFFF;
  c->m_pdRmvdCount = 1;
  return c;
}

TEST(IrPdCache, LookupsSkipRecordsWithoutADeviceUnlessTheyLookUpPlaces) {
  auto c = sampleCache();
  // All lookups run while the table is being built, on the same unchanged cache. Pointers are
  // compared, so each result must be the cache's own record and not an equal one.
  struct Row {
    const char *what;
    ir::AB_IR_PD_INFO_S *got;
    int expected;  // record position, -1 none
  } rows[] = {
      {"device id", ir::GetPdInfoByDeviceId(c.get(), 13), 3},
      {"device id of an empty record", ir::GetPdInfoByDeviceId(c.get(), 11), -1},
      {"target id", ir::GetPdInfoByTargetId(c.get(), 3, 0), 2},
      {"partner target", ir::GetPdInfoByPartnerTargetId(c.get(), 40), 3},
      {"volume", ir::GetPdInfoByVolume(c.get(), 5), 0},
      {"rebuilding", ir::GetRebuildingPdByVolume(c.get(), 5), 3},
      {"disk number", ir::GetPdInfoByPhysDiskNum(c.get(), 2), 3},
      {"disk number and volume", ir::GetPdInfoByPhysDiskNumVolume(c.get(), 1, 6), -1},
      {"enclosure index and slot", ir::GetPdInfoByEnclIndexSlot(c.get(), 2, 4), 0},
      {"enclosure device and slot", ir::GetPdInfoByEnclDeviceIdSlot(c.get(), 12, 9), 1},
      {"SEP bus and target", ir::GetPdInfoBySepBusTarget(c.get(), 3, 4), 1},
      {"beyond m_count", ir::GetPdInfoByDeviceId(c.get(), 0xFFFF), -1},
  };
  for (const Row &r : rows) {
    ir::AB_IR_PD_INFO_S *want = r.expected < 0 ? nullptr : &c->m_irPdInfo[r.expected];
    EXPECT_EQ(r.got, want) << r.what;
  }
  EXPECT_EQ(ir::GetRemovedPdByTargetId(c.get(), 77), &c->m_removed_pdInfo[0]);
  // Records 0, 2 and 3 hold devices; leaving out the enclosure at 2, whose type is 0x0D, makes two
  // disks.
  EXPECT_EQ(ir::GetValidPdCount(c.get()), 3u);
  EXPECT_EQ(ir::GetDiskCount(c.get()), 2u);
  ir::AB_IR_PD_INFO_S *first = ir::GetFirstPd(c.get(), 0);
  ASSERT_EQ(first, &c->m_irPdInfo[0]);
  EXPECT_EQ(ir::GetNextPd(c.get(), first, 0), &c->m_irPdInfo[2]) << "the empty record is passed over";
  EXPECT_EQ(ir::GetNextPd(c.get(), &c->m_irPdInfo[3], 0), nullptr);
  // Its id is in no record, so GetNextPd finds no position to go on from.
  ir::AB_IR_PD_INFO_S stranger{};
  stranger.deviceId = 99;
  EXPECT_EQ(ir::GetNextPd(c.get(), &stranger, 0), nullptr);
  // Covers misses as well as hits: a path that returned without its release would leave the count
  // above 0.
  EXPECT_EQ(ir::gABCacheInfo.readerCount.load(), 0u) << "every lookup gives its access back";

  // Comes after the lookups because it sets m_count to 0, after which they would find nothing.
  ir::ResetPdInfo(c.get());
  EXPECT_EQ(c->m_count, 0u);
  EXPECT_EQ(c->m_irPdInfo[3].devHandle, 0xFFFF);
  EXPECT_EQ(c->m_irPdInfo[3].deviceId, 13) << "the device id stays";
  // The state is not among the fields a reset touches, so the 6 from sampleCache remains.
  EXPECT_EQ(c->m_irPdInfo[3].physDiskState, 6);
  EXPECT_EQ(c->m_irPdInfo[3].enclosureLogicalId, 0x00000000FFFFFFFFull);
}

// Plays the rebuild by writing the counter directly and replaces the sleep routine, so the waiting
// is counted without any real delay.
TEST(IrPdCache, ReadersWaitWholeSecondsWhileARebuildOwnsTheRecords) {
  ir::gABCacheInfo.readerCount = ir::kIrRebuildOwns;
  // Static, so the lambda below can use it without a capture.
  static std::atomic<int> sleeps{0};
  ir::IR_OS_PORT port = ir::kIrRealOsPort;
  port.sleepMs = [](uint32_t ms) {
    EXPECT_EQ(ms, 1000u);
    // The first two sleeps leave the count at 0xFFFF and the reader waits again; the third sets it
    // to 0, and the reader then raises it to 1.
    if (++sleeps == 3) ir::gABCacheInfo.readerCount = 0;  // the rebuild ends
  };
  ir::IrSetOsPort(&port);
  ir::WaitAndGetReadAccess(0);
  EXPECT_EQ(sleeps.load(), 3);
  EXPECT_EQ(ir::gABCacheInfo.readerCount.load(), 1u);
  ir::ReleaseReadAccess();
  // The rebuild's own reads pass while it owns the records.
  ir::gABCacheInfo.readerCount = ir::kIrRebuildOwns;
  // With noWait set, the count goes straight from 0xFFFF to 0x10000. The sleep count checked below
  // must still be 3.
  ir::WaitAndGetReadAccess(1);
  EXPECT_EQ(ir::gABCacheInfo.readerCount.load(), ir::kIrRebuildOwns + 1);
  ir::ReleaseReadAccess();
  // The counter is global, so a value left at 0xFFFF would make the next test's readers wait.
  ir::gABCacheInfo.readerCount = 0;
  EXPECT_EQ(sleeps.load(), 3);
  ir::IrSetOsPort(nullptr);
}

TEST(IrPdCache, ConfigurationWalksCountSpansPerArray) {
  // Two arrays (refs 4 and 9), two logical drives: target 1 spans array 9
  // twice, target 2 uses array 4.
  std::vector<uint8_t> buf(sizeof(QdxConfig) + 2 * sizeof(QdxArray) + 2 * sizeof(QdxLdConfig));
  // Built by hand in the order the walks expect: header, arrays, logical drives. The vector is
  // zero-filled, so fields not set here are 0.
  auto *config = reinterpret_cast<QdxConfig *>(buf.data());
  config->arrayCount = 2;
  config->ldCount = 2;
  auto *arrays = reinterpret_cast<QdxArray *>(buf.data() + sizeof(QdxConfig));
  arrays[0].arrayRef = 4;
  arrays[0].numDrives = 2;
  arrays[0].drives[0].deviceId = 20;
  arrays[0].drives[1].deviceId = 21;
  arrays[1].arrayRef = 9;
  arrays[1].numDrives = 1;
  arrays[1].drives[0].deviceId = 22;
  // The offset spans two arrays and must agree with arrayCount, from which the walks work out
  // where the logical drives start.
  auto *lds = reinterpret_cast<QdxLdConfig *>(buf.data() + sizeof(QdxConfig) + 2 * sizeof(QdxArray));
  lds[0].properties.targetId = 1;
  lds[0].parameters.spanDepth = 2;
  lds[0].spans[0].arrayRef = 9;
  lds[0].spans[1].arrayRef = 9;
  lds[1].properties.targetId = 2;
  lds[1].parameters.spanDepth = 1;
  lds[1].spans[0].arrayRef = 4;
  EXPECT_EQ(ir::GetArrayRefForPD(21, arrays, 2), 4);
  EXPECT_EQ(ir::GetArrayRefForPD(22, arrays, 2), 9);
  EXPECT_EQ(ir::GetArrayRefForPD(23, arrays, 2), 0xFFFF);
  uint16_t ref = 0;
  EXPECT_EQ(ir::GetArrayFromTargetId(config, 2, &ref), 0u);
  EXPECT_EQ(ref, 4);
  // 0x8019 is the AB_ERR_INVALID_PARAM given when no logical drive has the target; 0x800B below is
  // AB_ERR_NULL_POINTER.
  EXPECT_EQ(ir::GetArrayFromTargetId(config, 3, &ref), 0x8019u);
  EXPECT_EQ(ir::GetArrayFromTargetId(nullptr, 2, &ref), 0x800Bu);
  uint8_t n = 0;
  EXPECT_EQ(ir::GetNumLdInArray(config, 9, &n), 0u);
  EXPECT_EQ(n, 2) << "a logical drive with two spans on the array counts twice";
  EXPECT_EQ(ir::GetNumLdInArray(config, 4, &n), 0u);
  EXPECT_EQ(n, 1);
}

TEST(IrPdCache, SmallRoutines) {
  char text[17];
  ir::FormatSasAddress(0x0e4d1c00, 0x500605b0, text);
  EXPECT_STREQ(text, "500605b00e4d1c00");
  // This 7 is the fallback for an empty map, while the next one is the real position of the bit in
  // 0x80.
  EXPECT_EQ(ir::GetCodedStripe(0), 7);
  EXPECT_EQ(ir::GetCodedStripe(0x80), 7);
  // Bits 12 and 9 are set, and the lower one wins.
  EXPECT_EQ(ir::GetCodedStripe(0x1000 | 0x200), 9);
  const uint8_t be[2] = {0x12, 0x34};
  uint8_t le[2];
  ir::SwapBytes(be, le, 2);
  EXPECT_EQ(le[0], 0x34);
  EXPECT_EQ(le[1], 0x12);
  EXPECT_EQ(ir::GetDefaultBlockSize(), 512u);

  uint8_t sector[512] = {};
  auto entry = [&](int i, uint8_t boot, uint8_t type, uint32_t sectors) {
    // Uses the same offsets as ProcessMBRPartition: boot flag at byte 0, type at byte 4, sector
    // count at byte 12.
    uint8_t *e = sector + 446 + 16 * i;
    e[0] = boot;
    e[4] = type;
    std::memcpy(e + 12, &sectors, 4);
  };
  entry(0, 0x80, 0x83, 4096);
  // Table entry 1 stays zero, so the used entries have a gap between them: the count is 2, and the
  // list holds table entries 0 and 1.
  entry(2, 0, 0x07, 0xFFFFFFFFu);
  // Sized for the 8-byte header and two 112-byte entries. The 0xEE fill makes bytes that were
  // never written stand out.
  std::vector<uint8_t> out(8 + 2 * 112, 0xEE);
  auto *info = reinterpret_cast<AB_PARTITION_INFO_T *>(out.data());
  EXPECT_EQ(ir::ProcessMBRPartition(sector, info, static_cast<uint32_t>(out.size())), 0u);
  EXPECT_EQ(info->style, 0u);
  EXPECT_EQ(info->count, 2u);
  auto *e = reinterpret_cast<AB_PARTITION_ENTRY_S *>(out.data() + 8);
  EXPECT_EQ(e[0].bootable, 1);
  EXPECT_EQ(e[0].type, 0x83);
  EXPECT_EQ(e[0].blocks, 4096u);
  EXPECT_EQ(e[0].sizeMiB, 2u);
  EXPECT_EQ(e[1].type, 0) << "the table's second entry, as the count gives it";
  // Room for one entry only: the second is not written.
  std::vector<uint8_t> small(8 + 112 + 4, 0xEE);
  // The size is 124, so one entry fits and 4 bytes are left over, too few for a second.
  EXPECT_EQ(ir::ProcessMBRPartition(sector, reinterpret_cast<AB_PARTITION_INFO_T *>(small.data()),
                                    static_cast<uint32_t>(small.size())),
            0u);
  // Byte 120 is the first one after entry 0 and must keep its fill.
  EXPECT_EQ(small[8 + 112], 0xEE);
  // The null check comes before the size is looked at, so the 0 plays no part.
  EXPECT_EQ(ir::ProcessMBRPartition(nullptr, nullptr, 0), 0x800Bu);
}

}  // namespace
}  // namespace irtest
