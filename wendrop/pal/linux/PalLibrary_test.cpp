// The platform layer on the message-passing library and the simulated
// adapters of the default system. The library is started once per process,
// as the programs start it, so one test runs every section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hwsim/SimControl.h"
#include "platform/tests/SimTestSupport.h"
#include "wendrop/pal/linux/Pal.h"
#include "wendrop/primitiv/PageLayout.h"

namespace {

struct Found {
    U32 handle;
    U16 deviceId;
    U8 bus;
};

// The adapter found first, by its number in the simulated system.
#if WENDROP_GEN2
constexpr int kFirstAdapter = 3;
#else
constexpr int kFirstAdapter = 2;
#endif

void enumeration(const std::vector<Found>& found) {
#if WENDROP_GEN2
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].deviceId, 0x0087);
#else
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].deviceId, 0x00C4);
    EXPECT_EQ(found[0].bus, 8);
#endif
    for (const Found& adapter : found)
        EXPECT_EQ(GetIOCState(adapter.handle) & MPI2_IOC_STATE_MASK, MPI2_IOC_STATE_OPERATIONAL);
    // A reset leaves the adapter ready until it is initialised again.
    EXPECT_TRUE(SendDiagReset(found[0].handle, TRUE));
    EXPECT_EQ(GetIOCState(found[0].handle), MPI2_IOC_STATE_READY);
    U16 status = 1;
    U32 logInfo = 1;
    EXPECT_TRUE(SendIOCInit(found[0].handle, &status, &logInfo));
    EXPECT_EQ(GetIOCState(found[0].handle), MPI2_IOC_STATE_OPERATIONAL);
    EXPECT_EQ(GetIOCState(0x12345678), MPI2_IOC_STATE_FAULT);
}

void pages(const std::vector<Found>& found) {
    U32 handle = found[0].handle;
    U8 version = 0xFF;
    U16 length = 0;
    U16 status = 0;
    U32 logInfo = 0;
    ASSERT_TRUE(ConfigReadHeader(handle, MPI2_CONFIG_PAGETYPE_MANUFACTURING, 0, &version, 0, 0,
                                 &length, &status, &logInfo));
    EXPECT_EQ(length, 76);
    EXPECT_EQ(version, 0);
    std::vector<U8> page(length);
    ASSERT_TRUE(ConfigReadPage(handle, MPI2_CONFIG_PAGETYPE_MANUFACTURING, 0, 0, 0, length,
                               MPI2_CONFIG_ACTION_PAGE_READ_NVRAM, page.data(), 0, &status, &logInfo));
    EXPECT_EQ(page[2], 0);
    EXPECT_EQ(page[3] & 0x0F, MPI2_CONFIG_PAGETYPE_MANUFACTURING);
    page[60] = 'Z';
    ASSERT_TRUE(ConfigWritePage(handle, MPI2_CONFIG_ACTION_PAGE_WRITE_NVRAM, 0, page.data(), &status,
                                &logInfo));
    std::vector<U8> again(length);
    ASSERT_TRUE(ConfigReadPage(handle, MPI2_CONFIG_PAGETYPE_MANUFACTURING, 0, 0, 0, length,
                               MPI2_CONFIG_ACTION_PAGE_READ_NVRAM, again.data(), 0, &status, &logInfo));
    EXPECT_EQ(again, page);
    // Actions that are no read are refused without a request.
    EXPECT_FALSE(ConfigReadPage(handle, MPI2_CONFIG_PAGETYPE_MANUFACTURING, 0, 0, 0, length,
                                MPI2_CONFIG_ACTION_PAGE_WRITE_NVRAM, again.data(), 0, &status,
                                &logInfo));
    // A page the adapter lacks: the read fails, named by the IOC's status.
    EXPECT_FALSE(ConfigReadHeader(handle, MPI2_CONFIG_PAGETYPE_MANUFACTURING, 6, &version, 0, 0,
                                  &length, &status, &logInfo));
    EXPECT_EQ(status, 0x0022);
    // A page the IOC refuses: the library fails the read, and the IOC's
    // status comes back with it; the next read answers again.
    std::string error;
    const int adapter = kFirstAdapter;
    ASSERT_TRUE(hwsim::control::addStatusHook({{"adapter", adapter}, {"function", "0x04"}, {"page", "ioUnit.0"},
                                               {"action", 1}, {"iocStatus", "0x0004"}, {"count", 1}},
                                              &error))
        << error;
    ASSERT_TRUE(ConfigReadHeader(handle, MPI2_CONFIG_PAGETYPE_IO_UNIT, 0, &version, 0, 0, &length, &status,
                                 &logInfo));
    std::vector<U8> ioUnit(length);
    EXPECT_FALSE(ConfigReadPage(handle, MPI2_CONFIG_PAGETYPE_IO_UNIT, 0, 0, 0, length,
                                MPI2_CONFIG_ACTION_PAGE_READ_CURRENT, ioUnit.data(), 0, &status, &logInfo));
    EXPECT_EQ(status, 0x0004);
    EXPECT_TRUE(ConfigReadPage(handle, MPI2_CONFIG_PAGETYPE_IO_UNIT, 0, 0, 0, length,
                               MPI2_CONFIG_ACTION_PAGE_READ_CURRENT, ioUnit.data(), 0, &status, &logInfo));
    EXPECT_EQ(status, 0);
}

void uploads(const std::vector<Found>& found) {
    U32 handle = found[0].handle;
    U32 size = 0;
    U16 status = 0;
    U32 logInfo = 0;
    ASSERT_TRUE(SendFirmwareUpload(handle, 0x01, nullptr, 0, 0, &size, &status, &logInfo));
    ASSERT_GT(size, 256u);
    std::vector<U8> image(size);
    U32 reply = 0;
    ASSERT_TRUE(SendFirmwareUpload(handle, 0x01, image.data(), size, 0, &reply, &status, &logInfo));
    EXPECT_EQ(reply, size);
    // The firmware header's signature word.
    EXPECT_EQ(image[3], 0xEA);
}

void cleaning(const std::vector<Found>& found) {
    U32 handle = found[0].handle;
    U16 status = 0;
    U32 logInfo = 0;
    // Every erase region's flags reach the adapter; a set that is none of
    // them is refused by the library.
    for (U32 flags : {1u << 29, 1u << 0, 1u << 27, 1u << 30, 1u << 31, 1u << 2,
                      (1u << 2) | (1u << 30) | (1u << 31), 1u << 25}) {
        EXPECT_TRUE(SendToolBoxClean(handle, flags, &status, &logInfo)) << flags;
        EXPECT_EQ(status, 0) << flags;
    }
    EXPECT_FALSE(SendToolBoxClean(handle, (1u << 29) | (1u << 0), &status, &logInfo));
}

void failedReset(const std::vector<Found>& found) {
    // The driver refuses the reset call: the request is named with the
    // library's status of a failed driver call, not the call's raw -1.
    std::string error;
    ASSERT_TRUE(hwsim::control::addStatusHook(
        {{"adapter", kFirstAdapter}, {"ioctl", "0xC00C4C18"}, {"errno", "EIO"}, {"count", 1}}, &error))
        << error;
    PalClearFailedRequest();
    EXPECT_FALSE(SendDiagReset(found[0].handle, TRUE));
    PalFailedRequest failed{};
    ASSERT_TRUE(PalFirstFailedRequest(&failed));
    EXPECT_STREQ(failed.what, "reset the adapter");
    EXPECT_EQ(failed.libraryStatus, 52u);  // QOV_STATUS_IOCTL_ERROR
    EXPECT_EQ(failed.iocStatus, 0);
    PalClearFailedRequest();
    EXPECT_TRUE(SendDiagReset(found[0].handle, TRUE));
    EXPECT_FALSE(PalFirstFailedRequest(&failed));
}

class PalLibraryTest : public simtest::SimTest {
protected:
    void SetUp() override {
        simtest::SimTest::SetUp();
        ASSERT_TRUE(PalInit());
        for (;;) {
            U32 handle = 0;
            U16 vendor = 0, device = 0, ssvid = 0, ssid = 0, segment = 0;
            U8 revision = 0, bus = 0, dev = 0, func = 0;
            U32 readStatus = 0;
            if (!FindNextPciChip(&handle, &vendor, &device, &ssvid, &ssid, &revision, &segment, &bus,
                                 &dev, &func, &readStatus))
                break;
            EXPECT_EQ(readStatus, 0u);
            EXPECT_EQ(vendor, 0x1000);
            EXPECT_EQ(segment, 0);
            found.push_back({handle, device, bus});
        }
        ASSERT_FALSE(found.empty());
    }
    void TearDown() override {
        PalSetAdapterRequests(nullptr);
        simtest::SimTest::TearDown();
    }
    std::vector<Found> found;
};

TEST_F(PalLibraryTest, RequestsReachTheSimulatedAdapters) {
    {
        SCOPED_TRACE("enumeration and IOC states");
        enumeration(found);
    }
    {
        SCOPED_TRACE("configuration pages");
        pages(found);
    }
    {
        SCOPED_TRACE("uploads");
        uploads(found);
    }
    {
        SCOPED_TRACE("toolbox clean");
        cleaning(found);
    }
    {
        SCOPED_TRACE("a reset the driver refuses");
        failedReset(found);
    }
}

}  // namespace
