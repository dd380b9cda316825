// Firmware transfer, toolbox and diagnostic buffers against the simulated
// adapters, and the BIOS version taken from an option-ROM image.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "hwsim/SimControl.h"
#include "hwsim/Json.h"
#include "msgzol/MsgzolIoctl.h"
#include "zollib/src/ZolLibTestSupport.h"

namespace {

using nlohmann::json;

class ZolFirmwareTest : public zoltest::ZolTest {
 protected:
  void SetUp() override {
    ZolTest::SetUp();
    uint32_t count = 0;
    ASSERT_EQ(ZolLib2GetAdapterCount(&count, 0x86000000), QOV_STATUS_SUCCESS);
    // Node adapters first: the second generation (MPI 2.0 form) on
    // /dev/zol2ctl, the MPI 2.6 one on /dev/zol3ctl; then instance 0.
    ASSERT_EQ(count, 4u);
    gen2 = 0x01000001;
    mpi26 = 0x01000002;
    ir = 0x01000003;
    ASSERT_EQ(entry(gen2)->Address.DeviceId, 0x0087);
    ASSERT_EQ(entry(mpi26)->Address.DeviceId, 0x00C4);
  }
  ZOLLIB2_HANDLE gen2 = 0, mpi26 = 0, ir = 0;
};

TEST_F(ZolFirmwareTest, UploadInTheAdaptersFormFillsTheImage) {
  for (ZOLLIB2_HANDLE h : {gen2, mpi26}) {
    startJournal();
    Mpi2FwUploadReply reply{};
    uint32_t len = 50;
    ZOLLIB2_IOC_STATUS st{};
    ASSERT_EQ(ZolLib2FirmwareUpload(&h, nullptr, 0, 0, kMpi2FwImageTypeFirmware, &reply, &len, &st),
              QOV_STATUS_SUCCESS);
    EXPECT_EQ(len, 24u);
    EXPECT_EQ(st.Flags, 0u);
    ASSERT_GT(reply.ActualImageSize, 64u);
    std::vector<uint8_t> head(64);
    len = sizeof reply;
    ASSERT_EQ(ZolLib2FirmwareUpload(&h, head.data(), 64, 0, kMpi2FwImageTypeFirmware, &reply, &len, &st),
              QOV_STATUS_SUCCESS);
    EXPECT_EQ(st.Flags, 0u) << std::hex << st.IocStatus;
    EXPECT_NE(std::vector<uint8_t>(64, 0), head);
    auto reqs = mpiRequests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[1]["size"], 64);
    EXPECT_EQ(reqs[1]["offset"], 0);
  }
}

TEST_F(ZolFirmwareTest, DownloadSegmentsMarkTheLastOne) {
  // A segment the firmware takes as a whole image of the wrong kind comes
  // back as an IOC status with a successful result.
  std::vector<uint8_t> image(1024, 0x5A);
  for (ZOLLIB2_HANDLE h : {gen2, mpi26}) {
    startJournal();
    uint8_t reply[50];
    uint32_t len = sizeof reply;
    ZOLLIB2_IOC_STATUS st{};
    ASSERT_EQ(ZolLib2FirmwareDownload(&h, image.data(), 512, 0, kMpi2FwImageTypeFirmware, 0, reply, &len, &st),
              QOV_STATUS_SUCCESS);
    EXPECT_EQ(len, 20u);
    len = sizeof reply;
    ASSERT_EQ(ZolLib2FirmwareDownload(&h, image.data() + 512, 512, 512, kMpi2FwImageTypeFirmware, 1, reply, &len, &st),
              QOV_STATUS_SUCCESS);
    EXPECT_EQ(st.Flags & 1u, 1u);  // not a sound image
    auto reqs = mpiRequests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_FALSE(reqs[0].contains("last"));
    EXPECT_EQ(reqs[1]["last"], true);
    EXPECT_EQ(reqs[1]["offset"], 512);
    EXPECT_EQ(reqs[1]["size"], 512);
    EXPECT_EQ(reqs[1]["total"], 512);
  }
}

TEST_F(ZolFirmwareTest, OldMessageVersionsAndForeignFlagsAreRefusedUnsent) {
  uint16_t old = 0x0105;
  std::memcpy(entry(ir)->IocFactsReply, &old, 2);
  startJournal();
  uint8_t reply[24];
  uint32_t len = sizeof reply;
  EXPECT_EQ(ZolLib2FirmwareDownload(&ir, reply, 4, 0, 1, 1, reply, &len, nullptr), QOV_STATUS_MPI_VERSION_TOO_OLD);
  EXPECT_EQ(ZolLib2FirmwareUpload(&ir, reply, 4, 0, 1, reply, &len, nullptr), QOV_STATUS_MPI_VERSION_TOO_OLD);
  EXPECT_EQ(ZolLib2ToolBoxClean(&ir, 0x20000000, reply, nullptr), QOV_STATUS_MPI_VERSION_TOO_OLD);
  ZOLLIB2_ISTWI_REQUEST istwi{};
  EXPECT_EQ(ZolLib2SendIstwiToolRequest(&ir, &istwi, reply), QOV_STATUS_MPI_VERSION_TOO_OLD);
  BOOLEAN answer = 1;
  EXPECT_EQ(IsRaidFirmware(state(), &ir, &answer), QOV_STATUS_MPI_VERSION_TOO_OLD);
  EXPECT_EQ(answer, 0u);
  EXPECT_EQ(ZolLib2ToolBoxClean(&gen2, 0x24000000, reply, nullptr), QOV_STATUS_MPI_OP_NOT_SUPPORTED);
  EXPECT_EQ(ZolLib2FirmwareDownloadBoot(&gen2, reply, 4), QOV_STATUS_FAILED);
  EXPECT_TRUE(journal().empty());
}

TEST_F(ZolFirmwareTest, ToolboxCleanHandsBackReplyAndStatusEvenOnFailure) {
  startJournal();
  Mpi2ToolboxReply reply;
  std::memset(&reply, 0xEE, sizeof reply);
  ZOLLIB2_IOC_STATUS st{};
  ASSERT_EQ(ZolLib2ToolBoxClean(&gen2, 0x20000000, &reply, &st), QOV_STATUS_SUCCESS);
  EXPECT_EQ(reply.Function, kMpi2FunctionToolbox);
  auto reqs = mpiRequests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0]["flags"], "0x20000000");
  // The driver call fails: a zeroed reply and a status record of size 16.
  hook({{"adapter", 3}, {"ioctl", "0xC0384C14"}, {"errno", "EIO"}, {"count", 1}});
  std::memset(&reply, 0xEE, sizeof reply);
  st = ZOLLIB2_IOC_STATUS{};
  EXPECT_EQ(ZolLib2ToolBoxClean(&gen2, 0x04000000, &reply, &st), QOV_STATUS_IOCTL_ERROR);
  EXPECT_EQ(reply.Function, 0);
  EXPECT_EQ(st.Size, 16u);
}

TEST_F(ZolFirmwareTest, ToolboxCleanSendsTheSetsOfTheEraseRegionsAlone) {
  // Each erase region of the flash utility, and the product region, is
  // sent as it is; a set that is none of them is refused unsent.
  const uint32_t sent[] = {0x00000001, 0x08000000, 0x20000000, 0x40000000, 0x80000000,
                           0x00000004, 0xC0000004, 0x02000000, 0x04000000};
  const uint32_t refused[] = {0x24000000, 0x10000000, 0x00000002, 0xC0000000, 0x00000000};
  startJournal();
  for (uint32_t flags : sent) {
    ZOLLIB2_IOC_STATUS st{};
    EXPECT_EQ(ZolLib2ToolBoxClean(&gen2, flags, nullptr, &st), QOV_STATUS_SUCCESS) << flags;
  }
  for (uint32_t flags : refused)
    EXPECT_EQ(ZolLib2ToolBoxClean(&gen2, flags, nullptr, nullptr), QOV_STATUS_MPI_OP_NOT_SUPPORTED) << flags;
  auto reqs = mpiRequests();
  ASSERT_EQ(reqs.size(), std::size(sent));
  for (size_t i = 0; i < std::size(sent); ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", sent[i]);
    EXPECT_EQ(reqs[i]["flags"], text);
  }
}

TEST_F(ZolFirmwareTest, DiagnosticBuffersThroughTheNode) {
  EXPECT_EQ(ZolLib2DiagnosticBufferRegister(nullptr, 0, 0, 32768, 0, nullptr), QOV_STATUS_INVALID_HANDLE);
  EXPECT_EQ(ZolLib2DiagnosticBufferRegister(&mpi26, 0, 0, 16384, 0, nullptr), QOV_STATUS_DIAG_BUFFER_INVALID_PARAM);
  EXPECT_EQ(ZolLib2DiagnosticBufferRegister(&mpi26, 0, 0, 16390, 0, nullptr), QOV_STATUS_DIAG_BUFFER_INVALID_PARAM);
  uint32_t specific[23] = {7};
  ASSERT_EQ(ZolLib2DiagnosticBufferRegister(&mpi26, 0, 0, 150000, 0, specific), QOV_STATUS_SUCCESS);
  // A second registration of the same type: the driver's EFAULT.
  EXPECT_EQ(ZolLib2DiagnosticBufferRegister(&mpi26, 0, 0, 150000, 0, specific), QOV_STATUS_DIAG_BUFFER_POST_FAILED);
  uint16_t flags = 0;
  uint32_t size = 0;
  ASSERT_EQ(ZolLib2DiagnosticBufferQuery(&mpi26, 0, &flags, &size), QOV_STATUS_SUCCESS);
  EXPECT_EQ(size, 150000u);
  EXPECT_EQ(ZolLib2DiagnosticBufferQuery(&mpi26, 1, &flags, &size), QOV_STATUS_DIAG_BUFFER_INVALID_PARAM);
  startJournal();
  std::vector<uint32_t> data(150000 / 4);
  size = 150000;
  ASSERT_EQ(ZolLib2DiagnosticBufferRead(&mpi26, 0, &size, data.data()), QOV_STATUS_SUCCESS);
  std::vector<int> chunks;
  for (const json &e : journal())
    if (e.contains("bytes")) chunks.push_back(e["bytes"].get<int>());
  EXPECT_EQ(chunks, (std::vector<int>{65536, 65536, 18928}));
  size = 0;
  EXPECT_EQ(ZolLib2DiagnosticBufferRead(&mpi26, 0, &size, data.data()), QOV_STATUS_DIAG_BUFFER_INVALID_PARAM);
  EXPECT_EQ(ZolLib2DiagnosticBufferRelease(&mpi26, 0), QOV_STATUS_SUCCESS);
  EXPECT_EQ(ZolLib2DiagnosticBufferUnRegister(&mpi26, 0), QOV_STATUS_SUCCESS);
  // The management path has no diagnostic form.
  EXPECT_EQ(ZolLib2DiagnosticBufferQuery(&ir, 0, &flags, &size), QOV_STATUS_DISCOVERY_FAILURE);
}

// The BIOS image's size, as the firmware reports it, is bounded before it
// sizes the buffer: an image is read in chunks of 64 KiB, one larger than
// an expansion ROM maps (16 MiB) is refused after the size query alone.
TEST_F(ZolFirmwareTest, BiosImagesBeyondAnExpansionRomAreNotRead) {
  const struct Row {
    uint32_t size;
    QOV_STATUS answer;
    size_t uploads;
  } rows[] = {
      {98304, QOV_STATUS_SUCCESS, 1 + 2},
      {(16u << 20) + 512, QOV_STATUS_FAILED, 1},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.size);
    std::vector<uint8_t> image(r.size, 0);
    image[0] = 0x55;
    image[1] = 0xAA;
    uint8_t reply[24];
    uint32_t len = sizeof reply;
    ZOLLIB2_IOC_STATUS st{};
    ASSERT_EQ(ZolLib2FirmwareDownload(&mpi26, image.data(), r.size, 0, kMpi2FwImageTypeBios, 1, reply, &len, &st),
              QOV_STATUS_SUCCESS);
    ASSERT_EQ(st.IocStatus, 0);
    startJournal();
    uint32_t version = 7;
    EXPECT_EQ(GetFlashBiosVersion(state(), &mpi26, &version), r.answer);
    size_t uploads = 0;
    for (const json &e : mpiRequests()) uploads += e["function"] == "0x12";
    EXPECT_EQ(uploads, r.uploads);
  }
}

TEST(ZolBiosVersion, TakenFromTheOptionRomsDataStructure) {
  auto rom = [](uint8_t revision, uint8_t codeType, uint16_t level, uint8_t v1, uint8_t v2) {
    std::vector<uint8_t> b(128, 0);
    b[0] = 0x55;
    b[1] = 0xAA;
    b[24] = 0x40;  // data structure at 0x40
    b[0x40 + 0x0C] = revision;
    b[0x40 + 0x12] = static_cast<uint8_t>(level);
    b[0x40 + 0x13] = static_cast<uint8_t>(level >> 8);
    b[0x40 + 0x14] = codeType;
    const size_t after = 0x40 + (revision < 3 ? 24 : 28);
    b[after] = v1;
    b[after + 1] = v2;
    return b;
  };
  auto v = rom(3, 0, 0x0825, 0x00, 0x12);
  EXPECT_EQ(ExtractBiosVersion(v.data(), v.size()), 0x08250012u);
  v = rom(2, 0, 0x0701, 0x03, 0x04);
  EXPECT_EQ(ExtractBiosVersion(v.data(), v.size()), 0x07010304u);
  v = rom(3, 3, 0x0825, 0, 1);  // not x86 code
  EXPECT_EQ(ExtractBiosVersion(v.data(), v.size()), 0u);
  v = rom(3, 0, 0x0825, 0, 1);
  v[0] = 0;
  EXPECT_EQ(ExtractBiosVersion(v.data(), v.size()), 0u);
  // A data-structure offset beyond the image is not followed.
  v = rom(3, 0, 0x0825, 0, 1);
  v[24] = 0xF0;
  EXPECT_EQ(ExtractBiosVersion(v.data(), v.size()), 0u);
}

}  // namespace
