// Configuration pages against the simulated adapters: the size probe,
// short buffers, the header action, refused forms, writes and the IOC
// status mapping, and the typed getters' address forms.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "zollib/src/ZolLibTestSupport.h"
#include "hwsim/Json.h"

namespace {

using nlohmann::json;

// The fixture sets up two adapters, and the tests pass their handles by address. Nearly every call
// goes to ir; mpi26 serves only the check in RefusedFormsSendNothing that SAS IO unit page 4 is
// refused.
class ZolConfigTest : public zoltest::ZolTest {
 protected:
  void SetUp() override {
    ZolTest::SetUp();
    ir = addMgmtAdapter(0);
    mpi26 = addNodeAdapter("/dev/zol3ctl", 2);
    // The flag is written straight into the library's own entry for the adapter, so it has to
    // follow addNodeAdapter, which makes the handle that entry() looks up.
    entry(mpi26)->MPI26SupportedAdapter = 1;
  }
  ZOLLIB2_HANDLE ir = 0, mpi26 = 0;
};

TEST_F(ZolConfigTest, ReadProbesTheSizeThenDeliversThePage) {
  // The journal starts before the first call because the action list at the end accounts for each
  // request of this test, in order.
  startJournal();
  // Size probe: no buffer.
  uint32_t len = 0;
  EXPECT_EQ(ZolLib2ConfigGetPage(&ir, 0, kMpi2PageTypeIoc, 6, 0, ZolLib2ConfigActionCurrent, nullptr, &len),
            QOV_STATUS_INSUFFICIENT_BUFFER);
  const uint32_t pageBytes = len;
  // The page must be longer than 8 bytes, or the 8-byte head buffer further down would hold it
  // whole and the short read would prove nothing.
  ASSERT_GT(pageBytes, 8u);
  // The whole page.
  std::vector<uint8_t> page(pageBytes, 0xEE);
  // The length goes in as the buffer's room and comes back as the page's length, so it is set
  // again before each call here.
  len = pageBytes;
  ASSERT_EQ(ZolLib2ConfigGetPage(&ir, 0, kMpi2PageTypeIoc, 6, 0, ZolLib2ConfigActionCurrent, page.data(), &len),
            QOV_STATUS_SUCCESS);
  EXPECT_EQ(len, pageBytes);
  EXPECT_EQ(page[2], 6);                                       // PageNumber
  // The length byte counts 4-byte words and includes the header: a value of 7 would mean a page of
  // 28 bytes.
  EXPECT_EQ(page[1] * 4u, pageBytes);                          // PageLength in words
  // The type byte can carry other bits beside the type, so it is masked before the comparison.
  EXPECT_EQ(page[3] & kMpi2PageTypeMask, kMpi2PageTypeIoc);
  // A short buffer gets the page's first bytes and learns its length.
  uint8_t head[8] = {};
  len = sizeof head;
  // A short buffer is a success, unlike the null buffer of the size probe, which answers
  // QOV_STATUS_INSUFFICIENT_BUFFER.
  ASSERT_EQ(ZolLib2ConfigGetPage(&ir, 0, kMpi2PageTypeIoc, 6, 0, ZolLib2ConfigActionCurrent, head, &len),
            QOV_STATUS_SUCCESS);
  // The length that comes back is larger than the 8 bytes delivered, so a caller must not take it
  // for the number of valid bytes in its buffer.
  EXPECT_EQ(len, pageBytes);
  EXPECT_EQ(std::memcmp(head, page.data(), sizeof head), 0);
  // The header action never touches the buffer, even a null one.
  len = 0;
  EXPECT_EQ(ZolLib2ConfigGetPage(&ir, 0, kMpi2PageTypeIoc, 6, 0, ZolLib2ConfigActionHeader, nullptr, &len),
            QOV_STATUS_SUCCESS);
  EXPECT_EQ(len, pageBytes);
  // An unknown action goes out as a header request, then is refused.
  len = sizeof head;
  EXPECT_EQ(ZolLib2ConfigGetPage(&ir, 0, kMpi2PageTypeIoc, 6, 0, 7, head, &len), QOV_STATUS_ILLEGAL_REQUEST);

  auto reqs = mpiRequests();
  std::vector<int> actions;
  for (const auto &r : reqs) {
    EXPECT_EQ(r["page"], "ioc.6");
    actions.push_back(r["action"].get<int>());
  }
  // Each call first asks for the header (action 0), and a read that has a buffer then asks for the
  // page (action 1). In order: probe 0, whole page 0 1, short buffer 0 1, header action 0, unknown
  // action 0.
  EXPECT_EQ(actions, (std::vector<int>{0, 0, 1, 0, 1, 0, 0}));
}

TEST_F(ZolConfigTest, ExtendedPagesUseTheExtendedLength) {
  uint32_t len = 0;
  EXPECT_EQ(ZolLib2ConfigGetSasIOUnitPage0(&ir, nullptr, &len, ZolLib2ConfigActionCurrent),
            QOV_STATUS_INSUFFICIENT_BUFFER);
  ASSERT_GT(len, 8u);
  std::vector<uint8_t> page(len);
  ASSERT_EQ(ZolLib2ConfigGetSasIOUnitPage0(&ir, page.data(), &len, ZolLib2ConfigActionCurrent), QOV_STATUS_SUCCESS);
  uint16_t extWords = 0;
  // In an extended page the 16-bit length lies at byte 4 and the extended type at byte 6. The copy
  // avoids reading a uint16_t through a byte pointer.
  std::memcpy(&extWords, &page[4], 2);
  EXPECT_EQ(extWords * 4u, len);
  EXPECT_EQ(page[6], kMpi2ExtPageTypeSasIoUnit);
  // An extended page type without its extended type is refused unsent.
  startJournal();
  len = 0;
  EXPECT_EQ(ZolLib2ConfigGetPage(&ir, 0, kMpi2PageTypeExtended, 0, 0, ZolLib2ConfigActionCurrent, nullptr, &len),
            QOV_STATUS_ILLEGAL_REQUEST);
  // An empty journal shows that the refusal comes before even the header request, unlike an
  // unknown action, which is refused only after its header has gone out.
  EXPECT_TRUE(journal().empty());
}

// One page buffer and one length serve all these calls without being reset. That works only
// because a refusal leaves the length alone, which the check near the end confirms for the whole
// series.
TEST_F(ZolConfigTest, RefusedFormsSendNothing) {
  startJournal();
  uint8_t page[64];
  uint32_t len = sizeof page;
  EXPECT_EQ(ZolLib2ConfigGetSasDevicePage0(&ir, page, &len, ZolLib2ConfigActionCurrent,
                                           ZolLib2ConfigSasDPFormBusTargetID, 5),
            QOV_STATUS_CONFIG_INVALID_ADDRESS_FORM);
  EXPECT_EQ(ZolLib2ConfigGetSasDevicePage1(&ir, page, &len, ZolLib2ConfigActionCurrent, 7, 5, 0, 0),
            QOV_STATUS_CONFIG_INVALID_ADDRESS_FORM);
  EXPECT_EQ(ZolLib2ConfigGetIoUnitPage11(&ir, page, &len, ZolLib2ConfigActionCurrent),
            QOV_STATUS_MPI_OP_NOT_SUPPORTED);
  EXPECT_EQ(ZolLib2ConfigGetSasIOUnitPage4(&mpi26, page, &len, ZolLib2ConfigActionCurrent),
            QOV_STATUS_MPI_OP_NOT_SUPPORTED);
  // These handles stand for no volume or disk of the adapter. A handle that is given has to be
  // resolved before a page address can be built, so the call fails with nothing sent.
  ZOLLIB2_HANDLE noVolume = 0x10000077, noDisk = 0x08000077;
  EXPECT_EQ(ZolLib2ConfigGetRaidVolumePage0(&ir, page, &len, ZolLib2ConfigActionCurrent, 1, &noVolume, nullptr),
            QOV_STATUS_INVALID_HANDLE);
  EXPECT_EQ(ZolLib2ConfigGetRaidPhysDiskPage0(&ir, page, &len, ZolLib2ConfigActionCurrent, 1, &noDisk, 0, 0),
            QOV_STATUS_INVALID_HANDLE);
  ZOLLIB2_HANDLE device = 0x02000001;
  // With an adapter handle the same getter answered QOV_STATUS_MPI_OP_NOT_SUPPORTED; a handle that
  // is no adapter's is reported as such instead.
  EXPECT_EQ(ZolLib2ConfigGetIoUnitPage11(&device, page, &len, ZolLib2ConfigActionCurrent), QOV_STATUS_INVALID_HANDLE);
  EXPECT_EQ(len, sizeof page);
  EXPECT_TRUE(journal().empty());
}

TEST_F(ZolConfigTest, IocStatusOfAConfigReplyBecomesAResult) {
  // The top bit of an IOC status is a flag beside the code: 0x8022 without it is 0x0022 and must
  // give the same result as the plain 0x0022 used further down. A code with no result of its own,
  // such as 0x0023, becomes QOV_STATUS_FAILED.
  const struct {
    const char *ioc;
    QOV_STATUS status;
  } cases[] = {{"0x0020", QOV_STATUS_CONFIG_INVALID_ACTION}, {"0x0021", QOV_STATUS_CONFIG_INVALID_TYPE},
               {"0x8022", QOV_STATUS_CONFIG_INVALID_PAGE},   {"0x0001", QOV_STATUS_CONFIG_INVALID_PAGE},
               {"0x0023", QOV_STATUS_FAILED}};
  for (const auto &c : cases) {
    // The hook matches only the header request (action 0) and fires once, so each round meets its
    // own status and nothing is left over for the next.
    hook({{"adapter", 0}, {"function", "0x04"}, {"page", "ioc.6"}, {"action", 0}, {"iocStatus", c.ioc}, {"count", 1}});
    // Only the first byte is set to 0x5A, the others are zero; it is the marker that shows whether
    // a failed read wrote to the buffer.
    uint8_t page[8] = {0x5A};
    uint32_t len = sizeof page;
    EXPECT_EQ(ZolLib2ConfigGetIocPage6(&ir, page, &len, ZolLib2ConfigActionCurrent), c.status) << c.ioc;
    EXPECT_EQ(len, sizeof page) << c.ioc;  // untouched on failure
    EXPECT_EQ(page[0], 0x5A);
  }
  ZOLLIB2_IOC_STATUS last{};
  ZolLib2GetLastError(&last);
  // The last error keeps the raw code of the latest request, here the 0x0023 of the final row.
  // Reordering the rows changes this expectation.
  EXPECT_EQ(last.IocStatus, 0x23);
  // The page request can fail as well: the caller's buffer stays.
  hook({{"adapter", 0}, {"function", "0x04"}, {"page", "ioc.6"}, {"action", 1}, {"iocStatus", "0x0022"}, {"count", 1}});
  uint8_t page[8] = {0x5A};
  uint32_t len = sizeof page;
  // Here the header request succeeds, so the library already knows the page's length when the page
  // request fails, and still it must not hand that length back.
  EXPECT_EQ(ZolLib2ConfigGetIocPage6(&ir, page, &len, ZolLib2ConfigActionCurrent), QOV_STATUS_CONFIG_INVALID_PAGE);
  EXPECT_EQ(page[0], 0x5A);
  EXPECT_EQ(len, sizeof page);
}

TEST_F(ZolConfigTest, TheLastRequestKeepsTheReadItCouldNotMake) {
  // Each row fails one request of a page read or write; the failed read is
  // what the last request left.
  const struct {
    const char *name;
    // A row holds only what differs between the cases; the loop adds the adapter, function, page
    // and count.
    json hook;
    bool write;
    QOV_STATUS status;
    uint8_t kind;
    // Zero for the requests that fail with an errno: no reply came, so there is no IOC status to
    // keep.
    uint16_t ioc;
  } rows[] = {
      {"header refused", {{"action", 0}, {"iocStatus", "0x0004"}}, false, QOV_STATUS_FAILED,
       ZOLLIB2_FAILED_READ_CONFIG_PAGE, 0x0004},
      {"page unsent", {{"action", 1}, {"errno", "EIO"}}, false, QOV_STATUS_IOCTL_ERROR,
       ZOLLIB2_FAILED_READ_CONFIG_PAGE, 0},
      {"write's header unsent", {{"action", 0}, {"errno", "EIO"}}, true, QOV_STATUS_IOCTL_ERROR,
       ZOLLIB2_FAILED_READ_CONFIG_PAGE, 0},
      {"write refused", {{"action", 2}, {"iocStatus", "0x0023"}}, true, QOV_STATUS_FAILED, ZOLLIB2_FAILED_READ_NONE,
       0x0023},
  };
  for (const auto &row : rows) {
    // The rows are const, so the hook is completed in a copy.
    json h = row.hook;
    h["adapter"] = 0;
    h["function"] = "0x04";
    h["page"] = "ioc.6";
    h["count"] = 1;
    hook(h);
    uint8_t page[64] = {};
    uint32_t len = sizeof page;
    // A write reads the page's header first, which is why a write whose header request fails still
    // leaves a failed read. A write that is itself refused leaves none, though its IOC status is
    // kept as the last error.
    const QOV_STATUS status =
        row.write ? ZolLib2ConfigSetPage(&ir, 0, kMpi2PageTypeIoc, 6, 0, ZolLib2ConfigActionCurrent, page, &len)
                  : ZolLib2ConfigGetPage(&ir, 0, kMpi2PageTypeIoc, 6, 0, ZolLib2ConfigActionCurrent, page, &len);
    EXPECT_EQ(status, row.status) << row.name;
    ZOLLIB2_FAILED_READ read{};
    ZolLib2GetFailedRead(&read);
    EXPECT_EQ(read.Size, sizeof read) << row.name;
    EXPECT_EQ(read.Kind, row.kind) << row.name;
    ZOLLIB2_IOC_STATUS last{};
    ZolLib2GetLastError(&last);
    EXPECT_EQ(last.IocStatus, row.ioc) << row.name;
    // The remaining fields describe the page that could not be read, so they have no meaning when
    // no read failed.
    if (row.kind == ZOLLIB2_FAILED_READ_NONE) continue;
    EXPECT_EQ(read.PageType, kMpi2PageTypeIoc) << row.name;
    EXPECT_EQ(read.PageNumber, 6) << row.name;
    EXPECT_EQ(read.ExtPageType, 0) << row.name;
    EXPECT_EQ(read.PageAddress, 0u) << row.name;
    EXPECT_EQ(read.Status, row.status) << row.name;
    EXPECT_EQ(read.IocStatus.IocStatus, row.ioc) << row.name;
  }
  // An extended page keeps its type and address; the next request that
  // goes through leaves no failed read.
  hook({{"adapter", 0}, {"function", "0x04"}, {"page", "raidConfig.0"}, {"action", 0}, {"errno", "EIO"}, {"count", 1}});
  uint8_t page[64] = {};
  uint32_t len = sizeof page;
  EXPECT_EQ(ZolLib2ConfigGetPage(&ir, 0x20000000u, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeRaidConfig,
                                 ZolLib2ConfigActionCurrent, page, &len),
            QOV_STATUS_IOCTL_ERROR);
  ZOLLIB2_FAILED_READ read{};
  ZolLib2GetFailedRead(&read);
  EXPECT_EQ(read.Kind, ZOLLIB2_FAILED_READ_CONFIG_PAGE);
  EXPECT_EQ(read.PageType, kMpi2PageTypeExtended);
  EXPECT_EQ(read.ExtPageType, kMpi2ExtPageTypeRaidConfig);
  EXPECT_EQ(read.PageAddress, 0x20000000u);
  len = sizeof page;
  ASSERT_EQ(ZolLib2ConfigGetPage(&ir, 0, kMpi2PageTypeIoc, 6, 0, ZolLib2ConfigActionCurrent, page, &len),
            QOV_STATUS_SUCCESS);
  ZolLib2GetFailedRead(&read);
  EXPECT_EQ(read.Kind, ZOLLIB2_FAILED_READ_NONE);
}

TEST_F(ZolConfigTest, WritesSendTheCallersPageInTheTranslatedAction) {
  uint32_t len = 0;
  ASSERT_EQ(ZolLib2ConfigGetSasIOUnitPage1(&ir, nullptr, &len, ZolLib2ConfigActionCurrent),
            QOV_STATUS_INSUFFICIENT_BUFFER);
  std::vector<uint8_t> page(len);
  ASSERT_EQ(ZolLib2ConfigGetSasIOUnitPage1(&ir, page.data(), &len, ZolLib2ConfigActionNVRAM), QOV_STATUS_SUCCESS);
  // Starting the journal only now keeps the requests of the size probe and the read above out of
  // the list checked below.
  startJournal();
  // Write NVRAM, then back to the defaults; a header action is no write.
  EXPECT_EQ(ZolLib2ConfigSetSasIOUnitPage1(&ir, page.data(), &len, ZolLib2ConfigActionNVRAM), QOV_STATUS_SUCCESS);
  EXPECT_EQ(ZolLib2ConfigSetPage(&ir, 0, kMpi2PageTypeExtended, 1, kMpi2ExtPageTypeSasIoUnit,
                                 ZolLib2ConfigActionDefault, page.data(), &len),
            QOV_STATUS_SUCCESS);
  EXPECT_EQ(ZolLib2ConfigSetPage(&ir, 0, kMpi2PageTypeExtended, 1, kMpi2ExtPageTypeSasIoUnit,
                                 ZolLib2ConfigActionHeader, page.data(), &len),
            QOV_STATUS_ILLEGAL_REQUEST);
  std::vector<int> actions;
  for (const auto &r : mpiRequests()) {
    EXPECT_EQ(r["page"], "sasIoUnit.1");
    actions.push_back(r["action"].get<int>());
  }
  // Each write sends a header request and then its own action: NVRAM gives 0 4, the defaults give
  // 0 3. The refused header action stops after its header request, the final 0.
  EXPECT_EQ(actions, (std::vector<int>{0, 4, 0, 3, 0}));
}

TEST_F(ZolConfigTest, GettersAddressTheirPages) {
  // Each getter is asked for a page of a form the adapter may not hold:
  // the journal shows the page and address it sent.
  startJournal();
  uint8_t page[8];
  uint32_t len = 0;
  // The length comes back as the page's; each call starts from the buffer's.
  auto n = [&] {
    len = sizeof page;
    return &len;
  };
  // Pages the adapter lacks (no expander, no volume after 0x140, no
  // physical disk 4) answer as invalid pages; the others are read.
  constexpr QOV_STATUS kRead = QOV_STATUS_SUCCESS, kNone = QOV_STATUS_CONFIG_INVALID_PAGE;
  EXPECT_EQ(kNone, ZolLib2ConfigGetSasExpanderPage0(&ir, page, n(), ZolLib2ConfigActionCurrent, 0, 0x11));
  // The phy number goes into bits 16 to 23 above the handle: form 0x10000000, phy 3 and handle
  // 0x11 give 0x10030011.
  EXPECT_EQ(kNone, ZolLib2ConfigGetSasExpanderPage1(&ir, page, n(), ZolLib2ConfigActionCurrent, 3, 0x11));
  EXPECT_EQ(kRead, ZolLib2ConfigGetSasDevicePage0(&ir, page, n(), ZolLib2ConfigActionCurrent,
                                                  ZolLib2ConfigSasDPFormHandle, 0x15));
  // Handle 0xFFFF starts the walk, so the answer is the adapter's first device.
  EXPECT_EQ(kRead, ZolLib2ConfigGetSasDevicePage0(&ir, page, n(), ZolLib2ConfigActionCurrent,
                                                  ZolLib2ConfigSasDPFormGetNextHandle, 0xFFFF));
  EXPECT_EQ(kRead, ZolLib2ConfigGetSasPhyPage0(&ir, page, n(), ZolLib2ConfigActionCurrent, 1, 2, 0));
  // The form decides which of the last two arguments is used: form 1 above took the 2, form 0
  // takes the 5.
  EXPECT_EQ(kRead, ZolLib2ConfigGetSasPhyPage1(&ir, page, n(), ZolLib2ConfigActionCurrent, 0, 0, 5));
  EXPECT_EQ(kRead, ZolLib2ConfigGetSasEnclosurePage0(&ir, page, n(), ZolLib2ConfigActionCurrent, 0, 1));
  uint16_t volDev = 0x140;
  EXPECT_EQ(kNone, ZolLib2ConfigGetRaidVolumePage0(&ir, page, n(), ZolLib2ConfigActionCurrent, 1, nullptr, &volDev));
  EXPECT_EQ(kRead, ZolLib2ConfigGetRaidVolumePage1(&ir, page, n(), ZolLib2ConfigActionCurrent, 0, nullptr, &volDev));
  EXPECT_EQ(kNone,
            ZolLib2ConfigGetRaidPhysDiskPage0(&ir, page, n(), ZolLib2ConfigActionCurrent, 0, nullptr, 1, 4));
  EXPECT_EQ(kNone,
            ZolLib2ConfigGetRaidPhysDiskPage1(&ir, page, n(), ZolLib2ConfigActionCurrent, 0, nullptr, 0, 4));
  // This getter takes the whole page address, form bits included, and sends it unchanged.
  EXPECT_EQ(kRead, ZolLib2ConfigGetRaidConfigPage0(&ir, page, n(), ZolLib2ConfigActionCurrent, 0x20000000));
  EXPECT_EQ(kRead, ZolLib2ConfigGetManufacturingPagePS(&ir, page, n(), ZolLib2ConfigActionCurrent, 10));
  EXPECT_EQ(kRead, ZolLib2ConfigGetLogPage0(&ir, page, n(), ZolLib2ConfigActionCurrent));
  // The rows stand in the order of the calls above; a getter added there needs its row at the same
  // place.
  const struct {
    const char *page, *address;
  } expected[] = {{"sasExpander.0", "0x20000011"}, {"sasExpander.1", "0x10030011"}, {"sasDevice.0", "0x20000015"},
                  {"sasDevice.0", "0x0000FFFF"},   {"sasPhy.0", "0x10000002"},    {"sasPhy.1", "0x00000005"},
                  {"enclosure.0", "0x10000001"},   {"raidVolume.0", "0x10000140"}, {"raidVolume.1", "0x00000140"},
                  {"raidPhysDisk.0", "0x00000004"}, {"raidPhysDisk.1", "0x10000004"}, {"raidConfig.0", "0x20000000"},
                  {"manufacturing.10", "0x00000000"}, {"log.0", "0x00000000"}};
  std::vector<json> headers;
  // Only the header requests are compared: there is one for each call, while a page request
  // follows only where the page exists.
  for (const auto &r : mpiRequests())
    if (r["action"] == 0) headers.push_back(r);
  // This must stop the test on a mismatch, since the loop below uses the same index for both
  // lists.
  ASSERT_EQ(headers.size(), std::size(expected));
  for (size_t i = 0; i < headers.size(); ++i) {
    EXPECT_EQ(headers[i]["page"], expected[i].page) << i;
    EXPECT_EQ(headers[i]["address"], expected[i].address) << i;
  }
}

}  // namespace
