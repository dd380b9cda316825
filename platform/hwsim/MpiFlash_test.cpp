// Flash and maintenance requests of the simulated MPI2 firmware: uploads
// that report the image size, downloads assembled from segments in the
// form of the adapter's generation, an image that the next process uploads
// and that a reset brings into IOC FACTS, refusals of broken images and
// segments, TOOLBOX clean and IO unit control.
#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include "hwsim/Json.h"

#include "hwsim/MpiImage.h"
#include "hwsim/SimControl.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2FirmwareImage.h"
#include "mpi2/Mpi2Messages.h"
#include "platform/tests/MpiTestSupport.h"
#include "qov_platform_io.h"

using nlohmann::json;
using simtest::configFrame;
using simtest::MpiChannel;
using simtest::MpiExchange;

namespace {

// Upload and download frames in the form of an adapter's generation.
std::vector<uint8_t> transferFrame(bool mpi25, uint8_t function, uint8_t type, uint32_t offset, uint32_t size,
                                   uint32_t total, bool last) {
  if (mpi25) {
    Mpi25FwDownloadRequest q{};
    q.ImageType = type;
    q.Function = function;
    q.MsgFlags = last ? kMpi2FwDownloadLastSegment : 0;
    q.TotalImageSize = total;
    q.ImageOffset = offset;
    q.ImageSize = size;
    std::vector<uint8_t> f(sizeof q);
    std::memcpy(f.data(), &q, sizeof q);
    return f;
  }
  Mpi2FwDownloadRequest q{};
  q.ImageType = type;
  q.Function = function;
  q.MsgFlags = last ? kMpi2FwDownloadLastSegment : 0;
  q.TotalImageSize = total;
  q.Transaction.DetailsLength = kMpi2FwTransactionDetailsLength;
  q.Transaction.ImageOffset = offset;
  q.Transaction.ImageSize = size;
  std::vector<uint8_t> f(sizeof q);
  std::memcpy(f.data(), &q, sizeof q);
  return f;
}

// A whole region uploaded in chunks; its size asked first.
std::vector<uint8_t> upload(const MpiChannel &ch, bool mpi25, uint8_t type) {
  std::vector<uint8_t> f = transferFrame(mpi25, kMpi2FunctionFwUpload, type, 0, 0, 0, false);
  MpiExchange x = ch.mpi(f.data(), f.size(), {}, 0, 24);
  EXPECT_EQ(x.iocStatus(), 0);
  uint32_t size = x.replyAs<Mpi2FwUploadReply>().ActualImageSize;
  std::vector<uint8_t> image;
  while (image.size() < size) {
    uint32_t chunk = std::min<uint32_t>(16384, size - static_cast<uint32_t>(image.size()));
    f = transferFrame(mpi25, kMpi2FunctionFwUpload, type, static_cast<uint32_t>(image.size()), chunk, 0, false);
    x = ch.mpi(f.data(), f.size(), {}, chunk, 24);
    EXPECT_EQ(x.iocStatus(), 0);
    if (x.iocStatus()) break;
    image.insert(image.end(), x.dataIn.begin(), x.dataIn.end());
  }
  return image;
}

uint16_t download(const MpiChannel &ch, bool mpi25, uint8_t type, const std::vector<uint8_t> &image, uint32_t chunk) {
  uint16_t status = 0;
  for (uint32_t at = 0; at < image.size() && !status; at += chunk) {
    uint32_t n = std::min<uint32_t>(chunk, static_cast<uint32_t>(image.size()) - at);
    std::vector<uint8_t> f = transferFrame(mpi25, kMpi2FunctionFwDownload, type, at, n,
                                           static_cast<uint32_t>(image.size()), at + n == image.size());
    status = ch.mpi(f.data(), f.size(), std::vector<uint8_t>(image.begin() + at, image.begin() + at + n), 0, 20)
                 .iocStatus();
  }
  return status;
}

uint32_t factsVersion(const MpiChannel &ch) {
  Mpi2IocFactsRequest q{};
  q.Function = kMpi2FunctionIocFacts;
  return ch.mpi(q, {}, 0, 68).replyAs<Mpi2IocFactsReply>().FWVersion;
}

// SAS IO unit page 1's ReportDeviceMissingDelay in NVRAM: a persistent
// setting a clean of the persistent pages puts back to its default.
uint8_t missingDelay(const MpiChannel &ch) {
  std::vector<uint8_t> f = configFrame(kMpi2ConfigActionPageReadNvram, kMpi2PageTypeExtended, 1,
                                       kMpi2ExtPageTypeSasIoUnit);
  return ch.mpi(f.data(), f.size(), {}, 116, 24).dataIn[offsetof(Mpi2SasIoUnitPage1, ReportDeviceMissingDelay)];
}

uint16_t setMissingDelay(const MpiChannel &ch, uint8_t delay) {
  std::vector<uint8_t> f = configFrame(kMpi2ConfigActionPageReadNvram, kMpi2PageTypeExtended, 1,
                                       kMpi2ExtPageTypeSasIoUnit);
  std::vector<uint8_t> page = ch.mpi(f.data(), f.size(), {}, 116, 24).dataIn;
  page[offsetof(Mpi2SasIoUnitPage1, ReportDeviceMissingDelay)] = delay;
  f = configFrame(kMpi2ConfigActionPageWriteNvram, kMpi2PageTypeExtended, 1, kMpi2ExtPageTypeSasIoUnit);
  return ch.mpi(f.data(), f.size(), page, 0, 24).iocStatus();
}

uint16_t clean(const MpiChannel &ch, uint32_t flags) {
  Mpi2ToolboxCleanRequest t{};
  t.Tool = kMpi2ToolClean;
  t.Function = kMpi2FunctionToolbox;
  t.Flags = flags;
  return ch.mpi(t, {}, 0, 20).iocStatus();
}

class MpiFlashTest : public simtest::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    h_ = simtest::openMsgzol(0, kMsgzolVersionIr);
    ASSERT_NE(h_, nullptr);
  }
  void TearDown() override {
    if (h_) {
      EXPECT_EQ(vmk_MgmtUserDestroy(h_), 0);
    }
    SimTest::TearDown();
  }
  MpiChannel ch() const { return MpiChannel::mgmt(h_); }
  vmk_MgmtUserHandle h_ = nullptr;
};

TEST_F(MpiFlashTest, ADownloadedImageIsUploadedByTheNextProcessAndRunsAfterReset) {
  std::vector<uint8_t> current = upload(ch(), true, kMpi2FwImageTypeFirmware);
  ASSERT_GE(current.size(), sizeof(MPI2_FW_IMAGE_HEADER));
  EXPECT_EQ(hwsim::mpiFirmwareImageVersion(current), factsVersion(ch()));
  hwsim::MpiFirmwareImageSpec imageParams;
  imageParams.fwVersion = 0x11020304;
  imageParams.nvdataVersion = 0x0F000000;
  imageParams.bodyBytes = 40000;
  std::vector<uint8_t> image = hwsim::mpiBuildFirmwareImage(imageParams);
  ASSERT_EQ(download(ch(), true, kMpi2FwImageTypeFirmware, image, 16384), 0);
  // Another process uploads what was flashed: the firmware and its backup.
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(pipefd[0]);
    vmk_MgmtUserHandle h = simtest::openMsgzol(0, kMsgzolVersionIr);
    uint32_t versions[2] = {0, 0};
    if (h) {
      versions[0] = hwsim::mpiFirmwareImageVersion(upload(MpiChannel::mgmt(h), true, kMpi2FwImageTypeFirmware));
      versions[1] = hwsim::mpiFirmwareImageVersion(upload(MpiChannel::mgmt(h), true, kMpi2FwImageTypeFwBackup));
    }
    ssize_t n = write(pipefd[1], versions, sizeof versions);
    _exit(n == sizeof versions ? 0 : 1);
  }
  close(pipefd[1]);
  uint32_t versions[2] = {};
  ASSERT_EQ(read(pipefd[0], versions, sizeof versions), static_cast<ssize_t>(sizeof versions));
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(versions[0], 0x11020304u);
  EXPECT_EQ(versions[1], 0x11020304u);
  // The region holds the image byte for byte.
  EXPECT_EQ(upload(ch(), true, kMpi2FwImageTypeFirmware), image);
  // The old firmware runs until a reset.
  EXPECT_EQ(factsVersion(ch()), 0x10000000u);
  simtest::LowBuffer reset(12);
  std::memset(reset.data(), 0, 12);
  ASSERT_EQ(ch().driver(MSGZOL_HARDRESET, ZOL2HARDRESET, &reset), 0);
  EXPECT_EQ(factsVersion(ch()), 0x11020304u);
  std::vector<uint8_t> f = configFrame(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeIoUnit, 0);
  MpiExchange x = ch().mpi(f.data(), f.size(), {}, 20, 24);
  Mpi2IoUnitPage0 p0;
  std::memcpy(&p0, x.dataIn.data(), sizeof p0);
  EXPECT_EQ(p0.NvdataVersionPersistent, 0x0F000000u);
}

// One download session at a time: while this process's download is open
// (and after it, until the reset that runs it), another process's download
// is refused with IOC Busy and changes nothing; the image flashed is this
// process's, whole. A session whose process ended is stale: the next
// download starts its own.
TEST_F(MpiFlashTest, ADownloadInterleavingWithAnotherProcesssIsRefused) {
  hwsim::MpiFirmwareImageSpec mine, theirs;
  mine.fwVersion = 0x11020304;
  mine.bodyBytes = 40000;
  theirs.fwVersion = 0x12000000;
  theirs.bodyBytes = 40000;
  const std::vector<uint8_t> image = hwsim::mpiBuildFirmwareImage(mine);
  const std::vector<uint8_t> other = hwsim::mpiBuildFirmwareImage(theirs);
  ASSERT_EQ(image.size(), other.size());
  // Another process downloads whole images (in one request, then in
  // segments) and reports the IOC status of each.
  auto otherProcess = [&](bool finish) {
    int pipefd[2];
    EXPECT_EQ(pipe(pipefd), 0);
    pid_t pid = fork();
    EXPECT_GE(pid, 0);
    if (pid == 0) {
      close(pipefd[0]);
      vmk_MgmtUserHandle h = simtest::openMsgzol(0, kMsgzolVersionIr);
      uint16_t statuses[2] = {0xFFFF, 0xFFFF};
      if (h && finish) {
        statuses[0] = download(MpiChannel::mgmt(h), true, kMpi2FwImageTypeFirmware, other,
                               static_cast<uint32_t>(other.size()));
        statuses[1] = download(MpiChannel::mgmt(h), true, kMpi2FwImageTypeFirmware, other, 16384);
      } else if (h) {
        // Only the first segment: the process ends with its session open.
        std::vector<uint8_t> f = transferFrame(true, kMpi2FunctionFwDownload, kMpi2FwImageTypeFirmware, 0, 16384,
                                               static_cast<uint32_t>(other.size()), false);
        statuses[0] = MpiChannel::mgmt(h)
                          .mpi(f.data(), f.size(), std::vector<uint8_t>(other.begin(), other.begin() + 16384), 0, 20)
                          .iocStatus();
      }
      ssize_t n = write(pipefd[1], statuses, sizeof statuses);
      _exit(n == sizeof statuses ? 0 : 1);
    }
    close(pipefd[1]);
    std::vector<uint16_t> statuses(2, 0);
    EXPECT_EQ(read(pipefd[0], statuses.data(), 4), 4);
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return statuses;
  };
  auto segment = [&](uint32_t at, uint32_t n) {
    std::vector<uint8_t> f = transferFrame(true, kMpi2FunctionFwDownload, kMpi2FwImageTypeFirmware, at, n,
                                           static_cast<uint32_t>(image.size()), at + n == image.size());
    return ch().mpi(f.data(), f.size(), std::vector<uint8_t>(image.begin() + at, image.begin() + at + n), 0, 20)
        .iocStatus();
  };
  const uint32_t half = static_cast<uint32_t>(image.size() / 2) & ~3u;
  ASSERT_EQ(segment(0, half), 0);
  EXPECT_EQ(otherProcess(true), (std::vector<uint16_t>{kMpi2IocStatusBusy, kMpi2IocStatusBusy}))
      << "refused while the segments come";
  ASSERT_EQ(segment(half, static_cast<uint32_t>(image.size()) - half), 0);
  EXPECT_EQ(upload(ch(), true, kMpi2FwImageTypeFirmware), image);
  EXPECT_EQ(otherProcess(true), (std::vector<uint16_t>{kMpi2IocStatusBusy, kMpi2IocStatusBusy}))
      << "refused while the flashed image waits for its reset";
  EXPECT_EQ(upload(ch(), true, kMpi2FwImageTypeFirmware), image);
  // The reset runs this process's image and ends its session.
  simtest::LowBuffer reset(12);
  std::memset(reset.data(), 0, 12);
  ASSERT_EQ(ch().driver(MSGZOL_HARDRESET, ZOL2HARDRESET, &reset), 0);
  EXPECT_EQ(factsVersion(ch()), 0x11020304u);
  // Another process's session that it left open when it ended is stale.
  EXPECT_EQ(otherProcess(false)[0], 0);
  EXPECT_EQ(download(ch(), true, kMpi2FwImageTypeFirmware, image, 16384), 0);
  EXPECT_EQ(upload(ch(), true, kMpi2FwImageTypeFirmware), image);
  // Once the reset ran it, the other process flashes its own.
  ASSERT_EQ(ch().driver(MSGZOL_HARDRESET, ZOL2HARDRESET, &reset), 0);
  EXPECT_EQ(otherProcess(true), (std::vector<uint16_t>{0, 0}));
  EXPECT_EQ(upload(ch(), true, kMpi2FwImageTypeFirmware), other);
}

// The images an adapter's flash holds before anything is flashed name
// its versions: the firmware header "%02u.%02u.%02u.%02u" of the firmware
// version, the BIOS piece of the option ROM "QOV BIOS " and the BIOS
// version; the same upload asked again gives the same bytes.
TEST_F(MpiFlashTest, UnflashedImagesNameTheAdaptersVersions) {
  nlohmann::json fixture = nlohmann::json::parse(hwsim::control::defaultFixtureText());
  fixture["adapters"][0]["facts"]["fwVersion"] = "0x0A6409FF";
  fixture["adapters"][0]["facts"]["biosVersion"] = "0x08FF6401";
  resetTo(fixture.dump());
  vmk_MgmtUserHandle h = simtest::openMsgzol(0, kMsgzolVersionIr);
  ASSERT_NE(h, nullptr);
  const MpiChannel ch = MpiChannel::mgmt(h);
  const std::vector<uint8_t> fw = upload(ch, true, kMpi2FwImageTypeFirmware);
  ASSERT_GE(fw.size(), sizeof(MPI2_FW_IMAGE_HEADER));
  MPI2_FW_IMAGE_HEADER header;
  std::memcpy(&header, fw.data(), sizeof header);
  EXPECT_EQ(std::string(header.FirmwareVersionName, strnlen(header.FirmwareVersionName, sizeof header.FirmwareVersionName)),
            "10.100.09.255");
  const std::vector<uint8_t> rom = upload(ch, true, kMpi2FwImageTypeBios);
  const std::string text = "QOV BIOS 08.255.100.01";
  EXPECT_NE(std::search(rom.begin(), rom.end(), text.begin(), text.end()), rom.end());
  EXPECT_EQ(hwsim::mpiOptionRomVersion(rom), 0x08FF6401u);
  EXPECT_EQ(upload(ch, true, kMpi2FwImageTypeFirmware), fw);
  EXPECT_EQ(upload(ch, true, kMpi2FwImageTypeBios), rom);
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
}

TEST_F(MpiFlashTest, SegmentsAndImagesThatAreRefused) {
  hwsim::MpiFirmwareImageSpec imageParams;
  imageParams.goodChecksum = false;
  std::vector<uint8_t> broken = hwsim::mpiBuildFirmwareImage(imageParams);
  EXPECT_EQ(download(ch(), true, kMpi2FwImageTypeFirmware, broken, 2048), kMpi2IocStatusInvalidField);
  EXPECT_EQ(hwsim::mpiFirmwareImageVersion(upload(ch(), true, kMpi2FwImageTypeFirmware)), 0x10000000u);
  // A segment beyond what arrived so far.
  imageParams.goodChecksum = true;
  std::vector<uint8_t> image = hwsim::mpiBuildFirmwareImage(imageParams);
  std::vector<uint8_t> f = transferFrame(true, kMpi2FunctionFwDownload, kMpi2FwImageTypeFirmware, 4096, 1024,
                                         static_cast<uint32_t>(image.size()), false);
  EXPECT_EQ(ch().mpi(f.data(), f.size(), std::vector<uint8_t>(1024, 0), 0, 20).iocStatus(), kMpi2IocStatusInvalidField);
  // After a first segment, one that starts where the received bytes end is
  // taken, one that leaves a gap of a byte is refused and changes nothing.
  auto segment = [&](uint32_t at, uint32_t n) {
    std::vector<uint8_t> q = transferFrame(true, kMpi2FunctionFwDownload, kMpi2FwImageTypeFirmware, at, n,
                                           static_cast<uint32_t>(image.size()), at + n == image.size());
    return ch().mpi(q.data(), q.size(), std::vector<uint8_t>(image.begin() + at, image.begin() + at + n), 0, 20)
        .iocStatus();
  };
  ASSERT_EQ(segment(0, 1024), 0);
  EXPECT_EQ(segment(1025, 1024), kMpi2IocStatusInvalidField);
  EXPECT_EQ(state()["adapters"][0]["download"]["received"], 1024);
  EXPECT_EQ(segment(1024, 1024), 0);
  EXPECT_EQ(segment(2048, static_cast<uint32_t>(image.size()) - 2048), 0);
  EXPECT_EQ(upload(ch(), true, kMpi2FwImageTypeFirmware), image);
  // The MPI 2.0 form on a third-generation adapter; an unknown region.
  f = transferFrame(false, kMpi2FunctionFwUpload, kMpi2FwImageTypeFirmware, 0, 0, 0, false);
  EXPECT_EQ(ch().mpi(f.data(), f.size(), {}, 0, 24).iocStatus(), kMpi2IocStatusInvalidSgl);
  f = transferFrame(true, kMpi2FunctionFwUpload, 0x0C, 0, 0, 0, false);
  EXPECT_EQ(ch().mpi(f.data(), f.size(), {}, 0, 24).iocStatus(), kMpi2IocStatusInvalidField);
  // The second generation takes the 2.0 form, on its node.
  int fd = qov_open("/dev/zol2ctl", O_RDWR);
  ASSERT_GE(fd, 0);
  MpiChannel gen2 = MpiChannel::node(fd, 3);
  std::vector<uint8_t> bios = upload(gen2, false, kMpi2FwImageTypeBios);
  EXPECT_EQ(hwsim::mpiOptionRomVersion(bios), 0x08250000u);
  hwsim::MpiRomPieceSpec x86;
  x86.deviceId = 0x0087;
  x86.codeRevision = 0x0826;
  x86.versionHigh = 0x01;
  x86.versionLow = 0x02;
  ASSERT_EQ(download(gen2, false, kMpi2FwImageTypeBios, hwsim::mpiBuildOptionRom({x86}), 1000), 0);
  EXPECT_EQ(hwsim::mpiOptionRomVersion(upload(gen2, false, kMpi2FwImageTypeBios)), 0x08260102u);
  EXPECT_EQ(qov_close(fd), 0);
}

// The NVDATA image the builder writes: the directory word the flash
// utility reads (or the word asked for), the product record behind it, and
// a word sum of zero either way; the adapter's own flash carries the
// directory word.
TEST_F(MpiFlashTest, NvdataWordsOfBuiltAndFlashedImages) {
  auto nvdataOf = [](const std::vector<uint8_t> &image) {
    MPI2_FW_IMAGE_HEADER h;
    std::memcpy(&h, image.data(), sizeof h);
    for (uint32_t off = h.NextImageHeaderOffset; off != 0 && off + 64 <= image.size();) {
      MPI2_EXT_IMAGE_HEADER e;
      std::memcpy(&e, &image[off], sizeof e);
      if (e.ImageType == kMpi2ExtImageNvdata) return std::vector<uint8_t>(image.begin() + off + 64, image.end());
      off = e.NextImageHeaderOffset;
    }
    return std::vector<uint8_t>();
  };
  auto word = [](const std::vector<uint8_t> &b, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= b.size()) std::memcpy(&v, &b[at], 4);
    return v;
  };
  struct Row {
    bool given;
    uint32_t word;
  } rows[] = {{false, 0x4461726Cu}, {true, 0x4E69636Bu}};
  for (const Row &r : rows) {
    hwsim::MpiFirmwareImageSpec imageParams;
    if (r.given) imageParams.nvdataSignature = r.word;
    std::vector<uint8_t> image = hwsim::mpiBuildFirmwareImage(imageParams);
    std::vector<uint8_t> nvdata = nvdataOf(image);
    ASSERT_GE(nvdata.size(), 64u + sizeof(CFGI_PROD_ID));
    EXPECT_EQ(word(nvdata, 0), r.word);
    uint16_t prodWords;
    std::memcpy(&prodWords, &nvdata[offsetof(CFGI_DIR_HEADER, ProductIdOffset)], 2);
    EXPECT_EQ(word(nvdata, 4u * prodWords), kCfgiProdIdSignature);
    uint32_t sum = 0;
    for (size_t i = 0; i < image.size(); i += 4) sum += word(image, i);
    EXPECT_EQ(sum, 0u);
  }
  std::vector<uint8_t> flashed = nvdataOf(upload(ch(), true, kMpi2FwImageTypeFirmware));
  EXPECT_EQ(word(flashed, 0), kCfgiDirSignature);
}

TEST_F(MpiFlashTest, ACleanEmptiesTheRegionsItNamesAndNoOther) {
  struct Case {
    uint32_t flags;
    bool firmware, backup, bios;  // emptied
    bool pages;                   // the other persistent pages back to their defaults
  };
  const Case cases[] = {
      {kMpi2ToolCleanNvsram, false, false, false, false},
      {kMpi2ToolCleanFwCurrent, true, false, false, false},
      {kMpi2ToolCleanFwBackup, false, true, false, false},
      {kMpi2ToolCleanBootServices, false, false, true, false},
      {kMpi2ToolCleanVelmaraz, false, false, false, false},
      {kMpi2ToolCleanOtherPersistPages, false, false, false, true},
      {kMpi2ToolCleanFlash, true, true, true, true},
      {kMpi2ToolCleanFlash | kMpi2ToolCleanManufacturing | kMpi2ToolCleanBootServices, true, true, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    std::string error;
    ASSERT_TRUE(hwsim::control::reset("", &error)) << error;
    ASSERT_EQ(setMissingDelay(ch(), 60), 0);
    ASSERT_EQ(clean(ch(), c.flags), 0);
    EXPECT_EQ(upload(ch(), true, kMpi2FwImageTypeFirmware).empty(), c.firmware);
    EXPECT_EQ(upload(ch(), true, kMpi2FwImageTypeFwBackup).empty(), c.backup);
    EXPECT_EQ(upload(ch(), true, kMpi2FwImageTypeBios).empty(), c.bios);
    EXPECT_EQ(missingDelay(ch()), c.pages ? 0 : 60);
    // The firmware that runs stays until a reset finds another.
    EXPECT_EQ(factsVersion(ch()), 0x10000000u);
    // A reset over an emptied firmware region finds nothing to run.
    simtest::LowBuffer reset(12);
    std::memset(reset.data(), 0, 12);
    ASSERT_EQ(ch().driver(MSGZOL_HARDRESET, ZOL2HARDRESET, &reset), 0);
    EXPECT_EQ(factsVersion(ch()), c.firmware ? 0u : 0x10000000u);
    EXPECT_EQ(upload(ch(), true, 0x00).empty(), c.firmware);
  }
}

// A segment before the last is taken only when the disk holds the image
// it leaves: with room for exactly that file it is, with a byte less it is
// answered with an internal error and no session is left.
TEST_F(MpiFlashTest, ASegmentIsTakenOnlyWhenItsImageFitsTheDisk) {
  hwsim::MpiFirmwareImageSpec imageParams;
  imageParams.bodyBytes = 200000;
  const std::vector<uint8_t> image = hwsim::mpiBuildFirmwareImage(imageParams);
  const long room = static_cast<long>(image.size());
  ASSERT_LT(static_cast<long>(std::filesystem::file_size(hwsim::control::statePath())), room);
  struct Row {
    long limit;
    uint16_t status;
  };
  for (const Row &r : {Row{room, 0}, Row{room - 1, kMpi2IocStatusInternalError}}) {
    SCOPED_TRACE(r.limit);
    resetTo("");
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(pipefd[0]);
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(r.limit), static_cast<rlim_t>(r.limit)};
      uint16_t status = 0xFFFF;
      vmk_MgmtUserHandle h = setrlimit(RLIMIT_FSIZE, &limit) == 0 ? simtest::openMsgzol(0, kMsgzolVersionIr) : nullptr;
      if (h) {
        std::vector<uint8_t> f = transferFrame(true, kMpi2FunctionFwDownload, kMpi2FwImageTypeFirmware, 0, 16384,
                                               static_cast<uint32_t>(image.size()), false);
        status = MpiChannel::mgmt(h)
                     .mpi(f.data(), f.size(), std::vector<uint8_t>(image.begin(), image.begin() + 16384), 0, 20)
                     .iocStatus();
      }
      const ssize_t n = write(pipefd[1], &status, sizeof status);
      _exit(n == sizeof status ? 0 : 1);
    }
    close(pipefd[1]);
    uint16_t status = 0xFFFF;
    EXPECT_EQ(read(pipefd[0], &status, sizeof status), static_cast<ssize_t>(sizeof status));
    close(pipefd[0]);
    int exitStatus = 0;
    waitpid(pid, &exitStatus, 0);
    EXPECT_EQ(status, r.status);
    const json a = state()["adapters"][0];
    if (r.status == 0) {
      EXPECT_EQ(a["download"]["received"], 16384);
    } else {
      EXPECT_FALSE(a.contains("download"));
    }
  }
}

// A region whose file is gone is no erased region: its upload fails, and
// a reset keeps the firmware that runs.
TEST_F(MpiFlashTest, ARegionThatCannotBeReadIsNeitherEmptyNorErased) {
  hwsim::MpiFirmwareImageSpec imageParams;
  imageParams.fwVersion = 0x11020304;
  const std::vector<uint8_t> image = hwsim::mpiBuildFirmwareImage(imageParams);
  ASSERT_EQ(download(ch(), true, kMpi2FwImageTypeFirmware, image, 16384), 0);
  simtest::LowBuffer reset(12);
  std::memset(reset.data(), 0, 12);
  ASSERT_EQ(ch().driver(MSGZOL_HARDRESET, ZOL2HARDRESET, &reset), 0);
  ASSERT_EQ(factsVersion(ch()), 0x11020304u);
  json state;
  std::string error;
  ASSERT_TRUE(hwsim::control::readState(&state, &error)) << error;
  const json &a = state["adapters"][0];
  const std::string file = hwsim::control::statePath() + ".d/flash/" + a["flashId"].get<std::string>().substr(2) +
                           "/" + a["flashRegions"]["01"].get<std::string>() + ".bin";
  ASSERT_EQ(unlink(file.c_str()), 0) << file;
  for (uint8_t type : {uint8_t{kMpi2FwImageTypeFirmware}, uint8_t{0x00}, uint8_t{kMpi2FwImageTypeComplete}}) {
    SCOPED_TRACE(static_cast<int>(type));
    std::vector<uint8_t> f = transferFrame(true, kMpi2FunctionFwUpload, type, 0, 0, 0, false);
    EXPECT_EQ(ch().mpi(f.data(), f.size(), {}, 0, 24).iocStatus(), kMpi2IocStatusInternalError);
  }
  ASSERT_EQ(ch().driver(MSGZOL_HARDRESET, ZOL2HARDRESET, &reset), 0);
  EXPECT_EQ(factsVersion(ch()), 0x11020304u);
}

TEST_F(MpiFlashTest, ToolboxCleanAndIoUnitControl) {
  // An NVRAM setting, cleaned back to its default.
  ASSERT_EQ(setMissingDelay(ch(), 60), 0);
  ASSERT_EQ(clean(ch(), kMpi2ToolCleanOtherPersistPages), 0);
  EXPECT_EQ(missingDelay(ch()), 0);
  EXPECT_EQ(clean(ch(), 0x00000100), kMpi2IocStatusInvalidField);
  std::string error;
  ASSERT_TRUE(hwsim::control::editState(
      [](json &s) {
        s["adapters"][0]["toolboxCleanRefused"] = true;
        return true;
      },
      &error));
  EXPECT_EQ(clean(ch(), kMpi2ToolCleanOtherPersistPages), kMpi2IocStatusInvalidField);

  Mpi2SasIoUnitControlRequest q{};
  q.Function = kMpi2FunctionSasIoUnitControl;
  q.Operation = kMpi2SasOpPhyHardReset;
  q.PhyNum = 7;
  EXPECT_EQ(ch().mpi(q, {}, 0, 20).iocStatus(), 0);
  q.PhyNum = 8;
  EXPECT_EQ(ch().mpi(q, {}, 0, 20).iocStatus(), kMpi2IocStatusInvalidField);
  q.Operation = kMpi2SasOpRemoveDevice;
  q.DevHandle = 25;
  EXPECT_EQ(ch().mpi(q, {}, 0, 20).iocStatus(), 0);
  q.Operation = kMpi2SasOpSendPrimitive;
  EXPECT_EQ(ch().mpi(q, {}, 0, 20).iocStatus(), kMpi2IocStatusInvalidField);
}

}  // namespace
