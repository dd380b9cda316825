#include "zollib/src/ZolLibTestSupport.h"
#include "hwsim/Json.h"

#include <cstdlib>
#include <cstring>

#include "hwsim/SimControl.h"

namespace zoltest {

// The bundled system without its RAID controllers: the message-passing
// adapters alone keep every request of these tests quick.
std::string adaptersOnly() {
  nlohmann::json system = nlohmann::json::parse(hwsim::control::defaultFixtureText());
  system["controllers"] = nlohmann::json::array();
  return system.dump();
}

void ZolTest::SetUp() {
  simtest::SimTest::SetUp();
  static const std::string fixture = adaptersOnly();
  resetTo(fixture);
  gCurrentDebugLevel = 0;
  ASSERT_EQ(ZolLib2Init(), QOV_STATUS_SUCCESS);
}

void releaseLibrary() {
  ZOLLIB2_LIBRARY_EXTENSION *s = gPtrLibraryExtension;
  if (!s) return;
  while (s->PtrAdapterList) {
    ZOLLIB2_HANDLE h = s->PtrAdapterList->Header.HandleNumber;
    // An adapter that could not be read at discovery has no lists, and
    // refuses every request.
    if (s->PtrAdapterList->UnreadableStatus)
      EXPECT_EQ(s->PtrAdapterList->PtrDeviceList, nullptr);
    else
      EXPECT_EQ(CleanAdapterDeviceLists(s, &h), QOV_STATUS_SUCCESS);
    // Queued items stay with the adapter entry; take them.
    ZOLLIB2_EVENT_ITEM event{};
    event.Size = sizeof event;
    while (ZolLib2GetNextEvent(&h, &event) == QOV_STATUS_SUCCESS) {
    }
    ZOLLIB2_FIRMWARE_LOG_ITEM log{};
    log.Size = sizeof log;
    while (ZolLib2GetNextFirmwareLogEntry(&h, &log) == QOV_STATUS_SUCCESS) {
    }
    EXPECT_EQ(ZolLib2RemoveAdapterEntry(s, h), QOV_STATUS_SUCCESS);
  }
  uint32_t live = 0;
  MemDebug_CountEntries(s, &live);
  EXPECT_EQ(live, 0u) << "blocks of the library left behind";
  while (s->PtrMemDebugHead) Portable_ZolLib2Free(__FILE__, __LINE__, s, s->PtrMemDebugHead->MemoryAddress);
  std::free(s);
  gPtrLibraryExtension = nullptr;
}

void ZolTest::TearDown() {
  releaseLibrary();
  gCurrentDebugLevel = 0;
  simtest::SimTest::TearDown();
}

ZOLLIB2_HANDLE ZolTest::addNodeAdapter(const char *node, uint32_t ioc) {
  ADAPTER_ENTRY *a = nullptr;
  EXPECT_EQ(ZolLib2DeviceListAddAdapterEntry(state(), &a), QOV_STATUS_SUCCESS);
  if (!a) return 0;
  ZolLib2CreateEntryHeaderWithLun1(state(), &a->Header, kZolTypeAdapter, ioc, 0, 0, 0);
  std::snprintf(a->ioctlDeviceNode, sizeof a->ioctlDeviceNode, "%s", node);
  return a->Header.HandleNumber;
}

ZOLLIB2_HANDLE ZolTest::addMgmtAdapter(uint32_t instance) {
  ADAPTER_ENTRY *a = nullptr;
  EXPECT_EQ(ZolLib2DeviceListAddAdapterEntry(state(), &a), QOV_STATUS_SUCCESS);
  if (!a) return 0;
  ZolLib2CreateEntryHeaderWithLun1(state(), &a->Header, kZolTypeAdapter, instance, 0, 0, 0);
  a->minorNumer = static_cast<uint16_t>(instance);
  a->NativeDriverCall = 1;
  return a->Header.HandleNumber;
}

ADAPTER_ENTRY *ZolTest::entry(ZOLLIB2_HANDLE h) {
  ADAPTER_ENTRY *a = nullptr;
  // The entry is wanted also for an adapter that could not be read (its
  // status says so): the tests look at what it holds.
  (void)GetAdapterEntry(state(), &h, &a);
  return a;
}

void ZolTest::startJournal() {
  std::string error;
  ASSERT_TRUE(hwsim::control::setJournal(true, &error)) << error;
}

std::vector<nlohmann::json> ZolTest::journal() {
  nlohmann::json entries;
  std::string error;
  EXPECT_TRUE(hwsim::control::journal(&entries, &error)) << error;
  std::vector<nlohmann::json> out;
  for (const auto &e : entries) out.push_back(e);
  return out;
}

std::vector<nlohmann::json> ZolTest::mpiRequests() {
  std::vector<nlohmann::json> out;
  for (const auto &e : journal())
    if (e.contains("function")) out.push_back(e);
  return out;
}

void ZolTest::hook(const nlohmann::json &h) {
  std::string error;
  ASSERT_TRUE(hwsim::control::addStatusHook(h, &error)) << error;
}

}  // namespace zoltest
