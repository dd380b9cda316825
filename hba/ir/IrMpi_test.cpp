// Configuration-page reads through the page-size cache and the reply check.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "hba/ir/IrMpi.h"
#include "hwsim/Json.h"
#include "hba/ir/IrTestSupport.h"

namespace irtest {
namespace {

constexpr uint32_t kIr = 0x04000000;

using IrMpi = IrLibTest;

ir::AB_CONFIG_PAGE_S pageRequest(uint8_t type, uint8_t number, uint8_t ext = 0, uint32_t size = 8) {
  ir::AB_CONFIG_PAGE_S icp{};
  icp.ctrlId = kIr;
  icp.dataLen = size;
  icp.pData = std::calloc(1, size);
  icp.request.Header.PageType = type;
  icp.request.Header.PageNumber = number;
  icp.request.ExtPageType = ext;
  return icp;
}

size_t configRequests(const nlohmann::json &journal, size_t from) {
  size_t n = 0;
  for (size_t i = from; i < journal.size(); ++i)
    if (journal[i].value("kind", "") == "mpi" && journal[i].contains("page")) ++n;
  return n;
}

TEST_F(IrMpi, PageSizesAreAskedOnceExceptForTheLogPage) {
  fresh([&] {
    init();
    journalOn();
    size_t start = journal().size();
    // IOC page 1 was never read: header and page. A small buffer grows.
    ir::AB_CONFIG_PAGE_S icp = pageRequest(kMpi2PageTypeIoc, 1, 0, 8);
    EXPECT_EQ(ir::GetConfigPage(&icp, kMpi2ConfigActionPageReadCurrent), 0u);
    EXPECT_EQ(icp.dataLen, 24u);
    EXPECT_EQ(configRequests(journal(), start), 2u);
    auto *page = static_cast<Mpi2ConfigPageHeader *>(icp.pData);
    EXPECT_EQ(page->PageNumber, 1);
    EXPECT_EQ(page->PageType & kMpi2PageTypeMask, kMpi2PageTypeIoc);
    std::free(icp.pData);
    start = journal().size();
    icp = pageRequest(kMpi2PageTypeIoc, 1, 0, 24);
    EXPECT_EQ(ir::GetConfigPage(&icp, kMpi2ConfigActionPageReadCurrent), 0u);
    EXPECT_EQ(configRequests(journal(), start), 1u);
    // An action a read does not take sends nothing.
    start = journal().size();
    EXPECT_EQ(ir::GetConfigPage(&icp, kMpi2ConfigActionPageWriteCurrent), 0x8019u);
    EXPECT_EQ(configRequests(journal(), start), 0u);
    std::free(icp.pData);
    // Log page 0 changes its size with its contents: two requests each time.
    for (int round = 0; round < 2; ++round) {
      start = journal().size();
      icp = pageRequest(kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeLog, 8);
      EXPECT_EQ(ir::GetConfigPage(&icp, kMpi2ConfigActionPageReadCurrent), 0u);
      EXPECT_EQ(configRequests(journal(), start), 2u);
      EXPECT_GE(icp.dataLen, 8u);
      std::free(icp.pData);
    }
  });
}

// A page read into a fresh buffer: the page at its start, zeros past it up
// to the size asked for; a buffer smaller than the page grows to it.
TEST_F(IrMpi, AReadPageIsFollowedByZerosUpToTheSizeAskedFor) {
  fresh([&] {
    init();
    struct Case {
      uint32_t size;
      uint32_t length;  // what the read reports: IOC page 1 is 24 bytes
    };
    for (const Case &c : {Case{8, 24}, Case{24, 24}, Case{25, 24}, Case{4000, 24}}) {
      SCOPED_TRACE(c.size);
      void *raw = nullptr;
      uint32_t length = 0;
      ASSERT_EQ(ir::ReadConfigPage(kIr, kMpi2PageTypeIoc, 0, 1, 0, c.size, &raw, &length), 0u);
      ASSERT_NE(raw, nullptr);
      EXPECT_EQ(length, c.length);
      const auto *bytes = static_cast<const uint8_t *>(raw);
      const auto *page = static_cast<const Mpi2ConfigPageHeader *>(raw);
      EXPECT_EQ(page->PageNumber, 1);
      EXPECT_EQ(page->PageType & kMpi2PageTypeMask, kMpi2PageTypeIoc);
      EXPECT_EQ(page->PageLength * 4u, c.length);
      for (uint32_t i = c.length; i < c.size; ++i) ASSERT_EQ(bytes[i], 0) << i;
      std::free(raw);
    }
  });
}

TEST_F(IrMpi, FailedRepliesBecomeLibraryStatuses) {
  fresh([&] {
    init();
    // A page the adapter does not have.
    ir::AB_CONFIG_PAGE_S icp = pageRequest(kMpi2PageTypeIoc, 15);
    EXPECT_EQ(ir::GetConfigPage(&icp, kMpi2ConfigActionPageReadCurrent), 0x4022u);
    std::free(icp.pData);
    // The log-information bit of the IOC status is dropped.
    hook({{"adapter", 0}, {"function", "0x04"}, {"iocStatus", "0x8004"}, {"count", 1}});
    icp = pageRequest(kMpi2PageTypeIoc, 0);
    EXPECT_EQ(ir::GetConfigPage(&icp, kMpi2ConfigActionPageReadCurrent), 0x4004u);
    std::free(icp.pData);
    EXPECT_EQ(ir::getConfigurationPageSize(0x01, 6), 60u);
    EXPECT_EQ(ir::getConfigurationPageSize(0x1A, 31), 12u);
    EXPECT_EQ(ir::getConfigurationPageSize(0x09, 20), 8u);
    EXPECT_EQ(ir::getConfigurationPageSize(0x00, 2), 0u);
    Mpi2IocPage6 p6{};
    EXPECT_EQ(ir::GetIOCPage6(0x04000001, &p6), 0x8111u) << "no integrated RAID: no request";
    EXPECT_EQ(ir::GetIOCPage6(0x04000007, &p6), 0x800Au);
  });
}

}  // namespace
}  // namespace irtest
