// The library's frame and entry lists: version, handle numbering, lookups,
// insertion and removal, counts, handle checks, trimming, the tracked
// allocator and the trace writer.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "zollib/src/ZolLibTestSupport.h"

namespace {

// Builds small adapter trees through the list insertion calls, then compares handles, statuses and
// counts with exact values. Each test starts from a freshly initialised library whose global state
// is kept in s. The helpers add one entry each, stamp its header and return its handle, which the
// next helper takes as parent: devices, volumes and spares go under an adapter, members under a
// volume. Because one running number serves all kinds, the order of creation inside a test decides
// the handles it must expect. The last tests leave the tree and exercise string trimming, the
// allocation list, trace output and byte order.
class ZolListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With a mask of 0 even DBG_ERROR lines are suppressed, so initialisation adds nothing to
    // standard output.
    gCurrentDebugLevel = 0;
    ASSERT_EQ(ZolLib2Init(), QOV_STATUS_SUCCESS);
    s = gPtrLibraryExtension;
  }
  void TearDown() override {
    // ZolLib2Exit leaves the global state in place, as the version test checks, so teardown goes
    // through the support routine instead.
    zoltest::releaseLibrary();
    gCurrentDebugLevel = 0;
  }

  // The index ends up in IntDeviceHandle.AdapterIndex and plays no part in the handle number.
  // EXPECT is used here because gtest's ASSERT macros only work in functions returning void.
  ZOLLIB2_HANDLE adapter(uint32_t index) {
    ADAPTER_ENTRY *a = nullptr;
    EXPECT_EQ(ZolLib2DeviceListAddAdapterEntry(s, &a), QOV_STATUS_SUCCESS);
    ZolLib2CreateEntryHeaderWithLun1(s, &a->Header, kZolTypeAdapter, index, 0, 0, 0);
    return a->Header.HandleNumber;
  }
  ZOLLIB2_HANDLE device(ZOLLIB2_HANDLE adapterHandle, uint32_t bus, uint32_t target, uint16_t devHandle,
                        uint32_t type = ZolLib2DeviceTypeDisk) {
    DEVICE_ENTRY *d = nullptr;
    EXPECT_EQ(ZolLib2DeviceListAddDeviceEntry(s, &d, &adapterHandle), QOV_STATUS_SUCCESS);
    ZolLib2CreateEntryHeaderWithLun1(s, &d->Header, kZolTypeDevice, 0, 0, 0, 0);
    // The header is stamped with zeros, so the address and firmware handle that the lookups are
    // asked for have to be set on the entry itself.
    d->Bus = bus;
    d->TargetId = target;
    d->DeviceType = type;
    d->DeviceInfo.DriverDeviceInfo.InternalDevHandle = devHandle;
    return d->Header.HandleNumber;
  }
  ZOLLIB2_HANDLE volume(ZOLLIB2_HANDLE adapterHandle, uint16_t devHandle) {
    RAID_VOLUME *v = nullptr;
    EXPECT_EQ(ZolLib2DeviceListAddRaidVolume(s, &v, &adapterHandle), QOV_STATUS_SUCCESS);
    ZolLib2CreateEntryHeaderWithLun1(s, &v->Header, kZolTypeRaidVolume, 0, 0, 1, 0);
    // ValidateVolumeHandle hands this value back as the firmware handle.
    v->VolDevHandle = devHandle;
    return v->Header.HandleNumber;
  }
  // A member entry as discovery makes it: the firmware handle from the
  // disk's page, the driver information only when its identity was read.
  ZOLLIB2_HANDLE member(ZOLLIB2_HANDLE volumeHandle, uint16_t devHandle, bool identityRead = true) {
    RAID_PHYS_DISK *d = nullptr;
    EXPECT_EQ(ZolLib2DeviceListAddRaidPhysDisk(s, &d, &volumeHandle), QOV_STATUS_SUCCESS);
    ZolLib2CreateEntryHeaderWithLun1(s, &d->Header, kZolTypeRaidPhysDisk, 0, 0, 0, 0);
    d->PhysDiskInfo.RaidPhysDiskConfig.DevHandle = devHandle;
    // Without this the firmware handle stands only in RaidPhysDiskConfig, which is the case the
    // handle check has to cope with.
    if (identityRead) d->PhysDiskInfo.DriverDeviceInfo.InternalDevHandle = devHandle;
    return d->Header.HandleNumber;
  }
  // A spare has the same entry type and handle kind as a member but hangs directly on the adapter,
  // so only its list tells the two apart.
  ZOLLIB2_HANDLE spare(ZOLLIB2_HANDLE adapterHandle, uint16_t devHandle) {
    RAID_PHYS_DISK *d = nullptr;
    EXPECT_EQ(ZolLib2DeviceListAddRaidHotSpare(s, &d, &adapterHandle), QOV_STATUS_SUCCESS);
    ZolLib2CreateEntryHeaderWithLun1(s, &d->Header, kZolTypeRaidPhysDisk, 0, 0, 0, 0);
    d->PhysDiskInfo.RaidPhysDiskConfig.DevHandle = devHandle;
    d->PhysDiskInfo.DriverDeviceInfo.InternalDevHandle = devHandle;
    return d->Header.HandleNumber;
  }
  ZOLLIB2_LIBRARY_EXTENSION *s = nullptr;
};

TEST_F(ZolListsTest, VersionIsWrittenOnlyIntoARecordLargeEnough) {
  ZOLLIB2_LIBFACTS_REPLY r{};
  // Size is the caller's statement of how much room the record has. At 4 the call still succeeds
  // but the 0xEE marker must survive; at 8 the version fields are filled.
  r.Size = 4;
  r.LibraryVersionMajor = 0xEE;
  EXPECT_EQ(ZolLib2Facts(&r), QOV_STATUS_SUCCESS);
  EXPECT_EQ(r.LibraryVersionMajor, 0xEE);
  r.Size = 8;
  EXPECT_EQ(ZolLib2Facts(&r), QOV_STATUS_SUCCESS);
  EXPECT_EQ(r.LibraryVersionMajor, 13);
  EXPECT_EQ(r.LibraryVersionMinor, 250);
  EXPECT_EQ(r.LibraryVersionBuild, 2);
  EXPECT_EQ(ZolLib2Facts(nullptr), QOV_STATUS_FAILED);
  EXPECT_EQ(ZolLib2Exit(), QOV_STATUS_SUCCESS);
  EXPECT_EQ(gPtrLibraryExtension, s);  // the state stays
}

TEST_F(ZolListsTest, HandlesCountAcrossKindsInCreationOrder) {
  EXPECT_EQ(s->CurrentHandle, 1u);
  ZOLLIB2_HANDLE a1 = adapter(0), a2 = adapter(1);
  // A handle is the kind in the top byte plus the running number: 0x01000000 + 1 here, and
  // 0x02000000 + 3 for the first device.
  EXPECT_EQ(a1, 0x01000001u);
  EXPECT_EQ(a2, 0x01000002u);
  EXPECT_EQ(s->AdapterCount, 2u);
  EXPECT_EQ(device(a1, 0, 1, 9), 0x02000003u);
  EXPECT_EQ(device(a1, 0, 2, 10), 0x02000004u);
  EXPECT_EQ(device(a1, 0, 3, 11), 0x02000005u);
  // The volume goes under the second adapter and still gets 6, since the number runs across the
  // whole library and not per adapter.
  ZOLLIB2_HANDLE v = volume(a2, 0x140);
  EXPECT_EQ(v, 0x10000006u);
  EXPECT_EQ(member(v, 0x11), 0x08000007u);
  ADAPTER_ENTRY *e = nullptr;
  ASSERT_EQ(GetAdapterEntry(s, &a2, &e), QOV_STATUS_SUCCESS);
  EXPECT_EQ(e->Header.IntDeviceHandle.HandleNumber, a2);
  // The type word ends in 1 whatever the running number is: this adapter has number 2 but type
  // 0x01000001.
  EXPECT_EQ(e->Header.IntDeviceHandle.HandleType, 0x01000001u);
  EXPECT_EQ(e->Header.IntDeviceHandle.AdapterIndex, 1u);
  // The kind word is added, not ORed: a type word with low bits set still
  // makes the handle from the kind byte alone.
  ZOLLIB2_ENTRY_HEADER h{};
  // Seven entries exist, so this header takes number 8. From 0x10000101 only 0x10000000 is kept:
  // adding 8 gives 0x10000008, and the type word becomes 0x10000001. The header sits in no list,
  // yet it uses up a number.
  ZolLib2CreateEntryHeaderWithLun1(s, &h, 0x10000101u, 3, 4, 5, 0);
  EXPECT_EQ(h.HandleNumber, 0x10000008u);
  EXPECT_EQ(h.IntDeviceHandle.HandleType, 0x10000001u);
  EXPECT_EQ(h.IntDeviceHandle.BusIndex, 4u);
  EXPECT_EQ(h.IntDeviceHandle.DeviceIndex, 5u);
}

TEST_F(ZolListsTest, LookupsAnswerByKindAndList) {
  ZOLLIB2_HANDLE a1 = adapter(0), a2 = adapter(1);
  // Both devices share target 4 and firmware handle 0x20, so a lookup that ignored the adapter
  // could return the wrong one.
  ZOLLIB2_HANDLE d1 = device(a1, 0, 4, 0x20), d2 = device(a2, 1, 4, 0x20);
  ZOLLIB2_HANDLE v = volume(a1, 0x140);
  ZOLLIB2_HANDLE m1 = member(v, 0x21), m2 = member(v, 0x22);
  ZOLLIB2_HANDLE hs = spare(a1, 0x23);

  // A marker that is compared but never dereferenced, to tell an output left alone from one set to
  // null.
  ADAPTER_ENTRY *a = reinterpret_cast<ADAPTER_ENTRY *>(0x1);
  EXPECT_EQ(GetAdapterEntry(s, nullptr, &a), QOV_STATUS_ADAPTER_NOT_FOUND);
  EXPECT_EQ(GetAdapterEntry(s, &d1, &a), QOV_STATUS_INVALID_HANDLE);
  EXPECT_EQ(a, reinterpret_cast<ADAPTER_ENTRY *>(0x1));  // untouched on a handle of another kind
  // The kind byte is an adapter's but the number was never issued, so the kind check passes, the
  // search fails and the output is cleared.
  ZOLLIB2_HANDLE gone = 0x01000099;
  EXPECT_EQ(GetAdapterEntry(s, &gone, &a), QOV_STATUS_ADAPTER_NOT_FOUND);
  EXPECT_EQ(a, nullptr);

  DEVICE_ENTRY *d = nullptr;
  ADAPTER_ENTRY *owner = nullptr;
  ASSERT_EQ(GetDeviceEntry(s, &d2, &d, &owner), QOV_STATUS_SUCCESS);
  EXPECT_EQ(owner->Header.HandleNumber, a2);
  // The owner still points at the second adapter from the call before; a refused handle must reset
  // it.
  EXPECT_EQ(GetDeviceEntry(s, &a1, &d, &owner), QOV_STATUS_INVALID_HANDLE);
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(GetDeviceEntry(s, nullptr, &d, nullptr), QOV_STATUS_INVALID_HANDLE);

  ASSERT_EQ(GetDeviceEntryByBusAddress(s, &a2, &d, 1, 4, 0), QOV_STATUS_SUCCESS);
  EXPECT_EQ(d->Header.HandleNumber, d2);
  // Bus 0, target 4 does exist, but under the first adapter, so asking the second one must fail.
  EXPECT_EQ(GetDeviceEntryByBusAddress(s, &a2, &d, 0, 4, 0), QOV_STATUS_INVALID_ADDRESS);
  EXPECT_EQ(d, nullptr);
  ASSERT_EQ(GetDeviceEntryByDevHandle(s, &a1, &d, 0x20), QOV_STATUS_SUCCESS);
  EXPECT_EQ(d->Header.HandleNumber, d1);
  EXPECT_EQ(GetDeviceEntryByDevHandle(s, &a1, &d, 0x99), QOV_STATUS_INVALID_HANDLE);
  EXPECT_EQ(GetDeviceEntryByDevHandle(s, nullptr, &d, 0x20), QOV_STATUS_INVALID_HANDLE);

  RAID_PHYS_DISK *disk = nullptr;
  RAID_VOLUME *vol = nullptr;
  ASSERT_EQ(GetRaidPhysDiskEntry(s, &m2, &disk, &vol, &owner), QOV_STATUS_SUCCESS);
  EXPECT_EQ(vol->Header.HandleNumber, v);
  EXPECT_EQ(owner->Header.HandleNumber, a1);
  ASSERT_EQ(GetRaidPhysDiskEntry(s, &hs, &disk, &vol, &owner), QOV_STATUS_SUCCESS);
  EXPECT_EQ(vol, nullptr);  // a hot spare has no volume
  EXPECT_EQ(disk->PhysDiskInfo.DriverDeviceInfo.InternalDevHandle, 0x23);

  // Handle checks of the compatibility requests.
  uint16_t fw = 0;
  EXPECT_EQ(ValidateDeviceHandle(s, &a1, &d1, &fw), QOV_STATUS_SUCCESS);
  EXPECT_EQ(fw, 0x20);
  EXPECT_EQ(ValidateDeviceHandle(s, &a2, &d1, &fw), QOV_STATUS_FAILED);
  // Type 1 is not accepted as a disk, so the right adapter alone is not enough; the SMR type below
  // is accepted.
  ZOLLIB2_HANDLE tape = device(a1, 0, 9, 0x30, 1);
  EXPECT_EQ(ValidateDeviceHandle(s, &a1, &tape, &fw), QOV_STATUS_FAILED);
  ZOLLIB2_HANDLE smr = device(a1, 0, 10, 0x31, ZolLib2DeviceTypeSmrDisk);
  EXPECT_EQ(ValidateDeviceHandle(s, &a1, &smr, &fw), QOV_STATUS_SUCCESS);
  EXPECT_EQ(ValidateDeviceHandle(s, &a1, &m1, &fw), QOV_STATUS_SUCCESS);
  EXPECT_EQ(fw, 0x21);
  EXPECT_EQ(ValidateDeviceHandle(s, &a2, &m1, &fw), QOV_STATUS_FAILED);
  // A member whose identity could not be read at discovery is still
  // checked against its own disk.
  ZOLLIB2_HANDLE unreadMember = member(v, 0x24, false);
  EXPECT_EQ(ValidateDeviceHandle(s, &a1, &unreadMember, &fw), QOV_STATUS_SUCCESS);
  EXPECT_EQ(fw, 0x24);
  // A handle that names no drive answers INVALID_HANDLE, while a drive that is found but has the
  // wrong owner or type answers FAILED.
  EXPECT_EQ(ValidateDeviceHandle(s, &a1, &gone, &fw), QOV_STATUS_INVALID_HANDLE);
  EXPECT_EQ(ValidateVolumeHandle(s, &a1, &v, &fw), QOV_STATUS_SUCCESS);
  EXPECT_EQ(fw, 0x140);
  EXPECT_EQ(ValidateVolumeHandle(s, &a2, &v, &fw), QOV_STATUS_FAILED);
}

TEST_F(ZolListsTest, RemovalsAndCounts) {
  ZOLLIB2_HANDLE a1 = adapter(0), a2 = adapter(1);
  ZOLLIB2_HANDLE d1 = device(a1, 0, 1, 1);
  device(a1, 0, 2, 2);
  ZOLLIB2_HANDLE v = volume(a1, 0x140);
  ZOLLIB2_HANDLE m1 = member(v, 3), m2 = member(v, 4);
  ZOLLIB2_HANDLE hs = spare(a1, 5);

  uint32_t n = 77;
  EXPECT_EQ(GetDeviceCount(s, nullptr, &n), QOV_STATUS_INVALID_HANDLE);
  EXPECT_EQ(n, 77u);  // nothing written without a handle
  ZOLLIB2_HANDLE gone = 0x01000042;
  EXPECT_EQ(GetDeviceCount(s, &gone, &n), QOV_STATUS_ADAPTER_NOT_FOUND);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(GetDeviceCount(s, &a1, &n), QOV_STATUS_SUCCESS);
  // Members and spares are not counted as devices: five drives hang below this adapter, two of
  // them in its device list.
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(GetRaidVolumeCount(s, &a1, &n), QOV_STATUS_SUCCESS);
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(GetRaidPhysDiskCount(s, &v, &n), QOV_STATUS_SUCCESS);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(GetHotSpareCount(s, &a1, &n), QOV_STATUS_SUCCESS);
  EXPECT_EQ(n, 1u);

  // A hot spare is not removed as a member disk, nor from another adapter.
  EXPECT_EQ(ZolLib2DeviceListRemovePhysDisk(s, &hs), QOV_STATUS_INVALID_HANDLE);
  // The refusal must leave the spare in its list, or the removal through its own adapter on the
  // next line could not succeed.
  EXPECT_EQ(ZolLib2DeviceListRemoveHotSpare(s, &a2, &hs), QOV_STATUS_FAILED);
  EXPECT_EQ(ZolLib2DeviceListRemoveHotSpare(s, &a1, &hs), QOV_STATUS_SUCCESS);
  EXPECT_EQ(ZolLib2DeviceListRemoveHotSpare(s, &a1, &hs), QOV_STATUS_FAILED);

  // A volume goes with its members.
  EXPECT_EQ(ZolLib2DeviceListRemoveRaidVolume(s, &v), QOV_STATUS_SUCCESS);
  RAID_PHYS_DISK *disk = nullptr;
  EXPECT_EQ(GetRaidPhysDiskEntry(s, &m1, &disk, nullptr, nullptr), QOV_STATUS_INVALID_HANDLE);
  EXPECT_EQ(GetRaidPhysDiskEntry(s, &m2, &disk, nullptr, nullptr), QOV_STATUS_INVALID_HANDLE);
  EXPECT_EQ(GetRaidVolumeCount(s, &a1, &n), QOV_STATUS_SUCCESS);
  EXPECT_EQ(n, 0u);

  EXPECT_EQ(ZolLib2DeviceListRemoveDeviceEntry(s, &d1), QOV_STATUS_SUCCESS);
  EXPECT_EQ(ZolLib2DeviceListRemoveDeviceEntry(s, &d1), QOV_STATUS_INVALID_HANDLE);

  // Cleaning empties the lists; the adapter and the running number stay.
  device(a1, 0, 3, 6);
  spare(a1, 7);
  ZOLLIB2_HANDLE v2 = volume(a1, 0x141);
  member(v2, 8);
  // Twelve entries have been made by now, so this is 13 and the device added after cleaning must
  // be 0x0200000D. Restarting the count would give new entries handles already issued to old ones.
  uint32_t next = s->CurrentHandle;
  EXPECT_EQ(CleanAdapterDeviceLists(s, &a1), QOV_STATUS_SUCCESS);
  EXPECT_EQ(GetDeviceCount(s, &a1, &n), QOV_STATUS_SUCCESS);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(GetHotSpareCount(s, &a1, &n), QOV_STATUS_SUCCESS);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(device(a1, 0, 1, 1), 0x02000000u + next);

  EXPECT_EQ(ZolLib2RemoveAdapterEntry(s, a2), QOV_STATUS_SUCCESS);
  EXPECT_EQ(s->AdapterCount, 1u);
  EXPECT_EQ(ZolLib2RemoveAdapterEntry(s, a2), QOV_STATUS_ADAPTER_NOT_FOUND);
  ADAPTER_ENTRY *a = nullptr;
  EXPECT_EQ(GetAdapterEntry(s, &a2, &a), QOV_STATUS_ADAPTER_NOT_FOUND);
}

TEST_F(ZolListsTest, TrimStringCutsOnlyOuterBlanks) {
  const struct {
    const char *in, *out;
  } cases[] = {{"  word  ", "word"}, {"two words", "two words"}, {"    ", ""}, {"\tx ", "\tx"}, {"", ""}};
  for (const auto &c : cases) {
    // Trimming works in place, so each literal is copied into a writable buffer first.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s", c.in);
    TrimString(buf);
    EXPECT_STREQ(buf, c.out) << '"' << c.in << '"';
  }
  TrimString(nullptr);
}

TEST_F(ZolListsTest, TrackedAllocationsAreListedUntilReleased) {
  uint32_t n = 0;
  MemDebug_CountEntries(s, &n);
  EXPECT_EQ(n, 0u);
  // Both statements share one line so that lineA equals the line recorded with the allocation;
  // splitting them breaks the leak report check below.
  void *a = ZOL_ALLOC(s, 40); const int lineA = __LINE__;
  void *b = ZOL_ALLOC(s, 8);
  void *c = ZOL_ALLOC(s, 16);
  MemDebug_CountEntries(s, &n);
  EXPECT_EQ(n, 3u);
  // Removing the middle and then the tail leaves the first block as both head and tail, which
  // tests both ways of relinking.
  ZOL_FREE(s, b);  // middle
  ZOL_FREE(s, c);  // tail
  ZOL_FREE(s, nullptr);
  MemDebug_CountEntries(s, &n);
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(s->PtrMemDebugHead, s->PtrMemDebugTail);
  EXPECT_EQ(s->PtrMemDebugHead->Size, 40u);
  // Adding after the tail was removed shows that the tail pointer was moved back and new blocks
  // are appended there.
  void *d = ZOL_ALLOC(s, 24);
  EXPECT_EQ(s->PtrMemDebugTail->MemoryAddress, d);

  gCurrentDebugLevel = DBG_OUTPUT | DBG_MEMORY;
  // Arms the legend again, since an earlier trace in the same process may have used it up.
  runOnce = 1;
  testing::internal::CaptureStdout();
  ZolLib2Debug_CheckMemoryLeaks();
  std::string out = testing::internal::GetCapturedStdout();
  gCurrentDebugLevel = 0;
  EXPECT_NE(out.find("Debug Print format is:\n"), std::string::npos);
  EXPECT_NE(out.find("Memory leaks detected"), std::string::npos);
  EXPECT_NE(out.find("ZolLib2Lists_test.cpp: " + std::to_string(lineA) + ": 40 bytes"), std::string::npos) << out;
  EXPECT_NE(out.find(": 40 bytes"), std::string::npos);
  EXPECT_NE(out.find(": 24 bytes"), std::string::npos);
  ZOL_FREE(s, a);
  ZOL_FREE(s, d);
}

TEST_F(ZolListsTest, TraceLinesFollowTheMaskAndAreNeverFormatsAgain) {
  runOnce = 1;
  testing::internal::CaptureStdout();
  // A masked line prints nothing and must not use up the legend either: runOnce is not set again
  // before the legend is expected below.
  ZOLTRACE(DBG_ERROR, "not shown");
  std::string none = testing::internal::GetCapturedStdout();
  EXPECT_EQ(none, "");

  gCurrentDebugLevel = DBG_ERROR;
  testing::internal::CaptureStdout();
  ZOLTRACE(DBG_INFO, "info %d", 1);
  // The argument itself holds conversions. Formatting the finished text a second time would read
  // arguments that were never passed, and %n would write through one.
  ZOLTRACE(DBG_ERROR, "100%% sure %s", "%s%n%x");
  ZolLib2DebugPrint(DBG_ERROR, "%s", "second");
  std::string out = testing::internal::GetCapturedStdout();
  gCurrentDebugLevel = 0;
  const std::string legend =
      "Debug Print format is:\n"
      "ZOLLIB2: [ IOCStattus, IOCLogInfo ] File name: Function name: Line number: Description\n";
  ASSERT_EQ(out.compare(0, legend.size(), legend), 0) << out;
  EXPECT_EQ(out.find("info"), std::string::npos);
  EXPECT_NE(out.find("ZOLLIB2: [  0,  0]"), std::string::npos);
  // "TestBody" has 8 characters, so 28 spaces fill the 36 columns.
  EXPECT_NE(out.find(std::string(28, ' ') + "TestBody:"), std::string::npos) << out;  // right-aligned in 36
  EXPECT_NE(out.find("100% sure %s%n%x\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nZOLLIB2: [  0,  0]second\n"), std::string::npos) << out;
  // The search starts at offset 1 to step over the legend already matched at the start.
  EXPECT_EQ(out.find("Debug Print format is:", 1), std::string::npos);  // legend once per process
}

TEST_F(ZolListsTest, ByteOrderHelpers) {
  // The low half is the first argument, the high half the second.
  EXPECT_EQ(U64ToQOV_UINT64(0x89ABCDEF, 0x01234567), 0x0123456789ABCDEFull);
  U64 v = QOV_U64ToU64(0x0123456789ABCDEFull);
  EXPECT_EQ(v.Low, 0x89ABCDEFu);
  EXPECT_EQ(v.High, 0x01234567u);
  EXPECT_EQ(SWAB4(0x11223344u), 0x44332211u);
}

TEST_F(ZolListsTest, GetLastErrorBeforeInitLeavesTheRecord) {
  ZOLLIB2_LIBRARY_EXTENSION *saved = gPtrLibraryExtension;
  gPtrLibraryExtension = nullptr;
  ZOLLIB2_IOC_STATUS st{};
  st.Size = 99;
  EXPECT_EQ(ZolLib2GetLastError(&st), QOV_STATUS_SUCCESS);
  EXPECT_EQ(st.Size, 99u);
  // Must be put back before the test ends, because teardown releases the library's state.
  gPtrLibraryExtension = saved;
}

}  // namespace
