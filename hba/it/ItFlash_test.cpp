// CTRL/44, CTRL/45 and CTRL/26 of an IT adapter against the simulated flash, and
// the NVDATA search behind a boot block.
#include <dirent.h>
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hba/it/ItFlash.h"
#include "hwsim/Json.h"
#include "hba/it/ItTestSupport.h"
#include "hba/it/ItMpi.h"
#include "hba/it/ItSystem.h"
#include "hwsim/MpiImage.h"
#include "hwsim/SimControl.h"
#include "mpi2/Mpi2FirmwareImage.h"

namespace ittest {
namespace {

constexpr uint32_t kIt = 0x05000000;

std::vector<nlohmann::json> uploadsIn(const nlohmann::json &j) {
  std::vector<nlohmann::json> out;
  for (const nlohmann::json &e : j)
    if (e.contains("function") && e["function"] == "0x12") out.push_back(e);
  return out;
}

std::vector<uint8_t> upload(uint8_t type) {
  Cmd size(AB_CTRL_CMD_TYPE, 44, kIt, 0);
  size.rec.cmdParam[4] = type;
  EXPECT_EQ(send(size), 0);
  Cmd c(AB_CTRL_CMD_TYPE, 44, kIt, size.rec.dataSize);
  c.rec.cmdParam[4] = type;
  EXPECT_EQ(send(c), 0);
  return c.data;
}

using ItFlash = ItLibTest;

TEST_F(ItFlash, UploadTypesOutsideTheListSendNothing) {
  fresh([&] {
    initIt();
    journalOn();
    for (uint8_t type : {4, 7, 8, 12, 16, 255}) {
      Cmd c(AB_CTRL_CMD_TYPE, 44, kIt, 16);
      c.rec.cmdParam[4] = type;
      EXPECT_EQ(send(c), 0x8019) << int(type);
    }
    EXPECT_TRUE(uploadsIn(journal()).empty());
    // Types the IR library refuses reach this adapter, which answers them:
    // the simulated flash holds no such region and refuses the length
    // query, which is no length 0.
    for (uint8_t type : {9, 11, 13, 14, 15}) {
      Cmd c(AB_CTRL_CMD_TYPE, 44, kIt, 0);
      c.rec.cmdParam[4] = type;
      c.rec.pData = nullptr;
      EXPECT_EQ(send(c), 0x4007) << int(type);
      EXPECT_EQ(c.rec.dataSize, 0u);
    }
    EXPECT_EQ(uploadsIn(journal()).size(), 5u);
  });
}

// CTRL/44 of the NVDATA extended image: found in the flash's firmware
// whether it was flashed on its own or behind a boot block, and it names
// this adapter.
TEST_F(ItFlash, TheNvdataOfTheFlashWithAndWithoutABootBlock) {
  for (uint32_t bootBlock : {0u, 1024u}) {
    SCOPED_TRACE(bootBlock);
    nlohmann::json f = irtest::defaultFixture();
    for (nlohmann::json &a : f["adapters"])
      if (a["adapterType"] == 7) a["bootBlockBytes"] = bootBlock;
    useFixture(f);
    fresh([&] {
      initIt();
      Mpi2IocPage0 ioc{};
      ASSERT_EQ(it::GetIOCPage0(kIt, &ioc), 0u);
      const std::vector<uint8_t> fw = upload(1);
      MPI2_FW_IMAGE_HEADER first;
      ASSERT_GE(fw.size(), sizeof first);
      std::memcpy(&first, fw.data(), sizeof first);
      EXPECT_EQ(first.Signature0 == kMpi2FwHeaderSignature0, bootBlock == 0) << "a boot block's header first";
      const std::vector<uint8_t> nv = upload(3);
      ASSERT_EQ(nv.size(), 192u);
      EXPECT_EQ(nv[0], kMpi2ExtImageNvdata);
      // The product identity behind the 64-byte header and the directory.
      CFGI_PROD_ID id;
      std::memcpy(&id, nv.data() + 64 + 64, sizeof id);
      EXPECT_EQ(id.PCIDeviceID, ioc.DeviceID);
      EXPECT_EQ(id.PCIRevisionID, ioc.RevisionID);
    });
  }
}

// The default system with an IT adapter whose flash firmware spans more
// than one 64 KiB chunk.
nlohmann::json bigFirmwareSystem() {
  nlohmann::json f = irtest::defaultFixture();
  for (nlohmann::json &a : f["adapters"])
    if (a["adapterType"] == 7) a["firmwareBodyBytes"] = 140000;
  return f;
}

TEST_F(ItFlash, TheFirmwareUploadsInChunksOf64KiB) {
  useFixture(bigFirmwareSystem());
  fresh([&] {
    initIt();
    Cmd size(AB_CTRL_CMD_TYPE, 44, kIt, 0);
    size.rec.cmdParam[4] = 1;
    size.rec.pData = nullptr;
    ASSERT_EQ(send(size), 0);
    const uint32_t total = size.rec.dataSize;
    ASSERT_GT(total, 2 * 65536u) << "the image spans three chunks";
    ASSERT_LT(total, 3 * 65536u);
    journalOn();
    Cmd c(AB_CTRL_CMD_TYPE, 44, kIt, total);
    c.rec.cmdParam[4] = 1;
    ASSERT_EQ(send(c), 0);
    const std::vector<nlohmann::json> ups = uploadsIn(journal());
    ASSERT_EQ(ups.size(), 4u) << "the size request, then three chunks";
    EXPECT_EQ(ups[0]["size"], 0u);
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(ups[1 + i]["offset"], i * 65536u);
      EXPECT_EQ(ups[1 + i]["size"], std::min(65536u, total - i * 65536u));
    }
    MPI2_FW_IMAGE_HEADER h;
    std::memcpy(&h, c.data.data(), sizeof h);
    EXPECT_EQ(h.Signature0, kMpi2FwHeaderSignature0);
    uint32_t sum = 0;
    for (uint32_t i = 0; i + 4 <= total; i += 4) {
      uint32_t w;
      std::memcpy(&w, &c.data[i], 4);
      sum += w;
    }
    EXPECT_EQ(sum, 0u) << "the chunks joined give the whole image back";

    // 65537 bytes: a full chunk and one byte.
    journalOn();
    std::vector<uint8_t> buf(65537);
    uint32_t actual = 0;
    ASSERT_EQ(it::UploadImage(kIt, 1, buf.data(), 65537, 0, &actual), 0u);
    EXPECT_EQ(actual, total);
    const std::vector<nlohmann::json> two = uploadsIn(journal());
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0]["size"], 65536u);
    EXPECT_EQ(two[1]["offset"], 65536u);
    EXPECT_EQ(two[1]["size"], 1u);
    EXPECT_EQ(std::memcmp(buf.data(), c.data.data(), 65537), 0);

    // A smaller buffer gets the image's first bytes and keeps its size.
    Cmd part(AB_CTRL_CMD_TYPE, 44, kIt, 100);
    part.rec.cmdParam[4] = 1;
    ASSERT_EQ(send(part), 0);
    EXPECT_EQ(std::memcmp(part.data.data(), c.data.data(), 100), 0);
    EXPECT_EQ(part.rec.dataSize, 100u);
  });
}

TEST_F(ItFlash, TheResetReachesTheAdapter) {
  fresh([&] {
    initIt();
    nlohmann::json state;
    std::string error;
    ASSERT_TRUE(hwsim::control::readState(&state, &error)) << error;
    nlohmann::json *adapter = nullptr;
    for (nlohmann::json &a : state["adapters"])
      if (a.value("adapterType", 0) == 7) adapter = &a;
    ASSERT_NE(adapter, nullptr);
    const uint32_t before = adapter->value("resetCount", 0u);
    journalOn();
    Cmd reset(AB_CTRL_CMD_TYPE, 26, kIt, 0);
    ASSERT_EQ(send(reset), 0);
    ASSERT_TRUE(hwsim::control::readState(&state, &error)) << error;
    uint32_t after = 0;
    for (const nlohmann::json &a : state["adapters"])
      if (a.value("adapterType", 0) == 7) after = a.value("resetCount", 0u);
    EXPECT_EQ(after, before + 1);
  });
}

// A firmware image for this adapter behind a 256-byte boot block; the
// NVDATA product identity's revision byte and highest-revision byte set.
struct BootedImage {
  std::vector<uint8_t> bytes;
  size_t identity = 0;  // offset of the NVDATA product identity
};

BootedImage bootedImage(const Mpi2IocPage0 &ioc) {
  hwsim::MpiFirmwareImageSpec def;
  def.deviceId = ioc.DeviceID;
  def.vendorId = ioc.VendorID;
  std::vector<uint8_t> fw = hwsim::mpiBuildFirmwareImage(def);
  BootedImage out;
  out.bytes.assign(256, 0);
  MPI2_FW_IMAGE_HEADER boot{};
  boot.Signature0 = 0x1;
  boot.ImageSize = 256;
  std::memcpy(out.bytes.data(), &boot, sizeof boot);
  out.bytes.insert(out.bytes.end(), fw.begin(), fw.end());
  MPI2_FW_IMAGE_HEADER h;
  std::memcpy(&h, fw.data(), sizeof h);
  for (uint32_t off = h.NextImageHeaderOffset; off && off + 64 <= fw.size();) {
    MPI2_EXT_IMAGE_HEADER e;
    std::memcpy(&e, &fw[off], sizeof e);
    if (e.ImageType == kMpi2ExtImageNvdata) {
      uint16_t prod;
      std::memcpy(&prod, &fw[off + 64 + 0x1C], 2);
      out.identity = 256 + off + 64 + 4u * prod;
    }
    off = e.NextImageHeaderOffset;
  }
  EXPECT_NE(out.identity, 0u);
  return out;
}

TEST_F(ItFlash, NvdataBehindABootBlockMatchesByRevisionRange) {
  fresh([&] {
    initIt();
    Mpi2IocPage0 ioc{};
    ASSERT_EQ(it::GetIOCPage0(kIt, &ioc), 0u);
    ASSERT_EQ(ioc.RevisionID, 1) << "the rows below assume revision 1";
    struct Row {
      uint8_t revision, highest;
      bool match;
    } rows[] = {
        {1, 0, true},  {0, 0, false}, {2, 0, false}, {0, 1, true},    {0, 5, true},
        {3, 1, true},  {0xFF, 5, false}, {0xFF, 0, false},
    };
    for (const Row &r : rows) {
      BootedImage img = bootedImage(ioc);
      img.bytes[img.identity + 0x30] = r.revision;
      img.bytes[img.identity + 0x32] = r.highest;
      const uint8_t *found = nullptr;
      uint32_t size = 0;
      EXPECT_EQ(it::GetFirmwareExtendedImage(kIt, img.bytes.data(), static_cast<uint32_t>(img.bytes.size()), &found,
                                             &size, kMpi2ExtImageNvdata),
                0u);
      EXPECT_EQ(found != nullptr, r.match) << "revision " << int(r.revision) << " highest " << int(r.highest);
      if (r.match) {
        EXPECT_GE(found, img.bytes.data() + 256);
        EXPECT_LE(found + size, img.bytes.data() + img.bytes.size());
      }
    }
  });
}

TEST_F(ItFlash, OffsetsOutsideTheImageFindNothing) {
  fresh([&] {
    initIt();
    Mpi2IocPage0 ioc{};
    ASSERT_EQ(it::GetIOCPage0(kIt, &ioc), 0u);
    const BootedImage good = bootedImage(ioc);
    std::vector<std::vector<uint8_t>> bad;
    // Without a boot block the firmware header's ImageSize lies at the end.
    bad.emplace_back(good.bytes.begin() + 256, good.bytes.end());
    // A boot block whose size points past the image, or into its last bytes.
    for (uint32_t at : {0xFFFFFFF0u, static_cast<uint32_t>(good.bytes.size()) - 8}) {
      std::vector<uint8_t> b = good.bytes;
      std::memcpy(&b[offsetof(MPI2_FW_IMAGE_HEADER, ImageSize)], &at, 4);
      bad.push_back(b);
    }
    // The first extended header's offset far beyond the image.
    {
      std::vector<uint8_t> b = good.bytes;
      const uint32_t far = 0xFFFFFF00u;
      std::memcpy(&b[256 + offsetof(MPI2_FW_IMAGE_HEADER, NextImageHeaderOffset)], &far, 4);
      bad.push_back(b);
    }
    // Cut short before the NVDATA image ends.
    bad.emplace_back(good.bytes.begin(), good.bytes.begin() + static_cast<long>(good.identity) + 8);
    for (size_t i = 0; i < bad.size(); ++i) {
      const uint8_t *found = reinterpret_cast<const uint8_t *>(1);
      EXPECT_EQ(it::GetFirmwareExtendedImage(kIt, bad[i].data(), static_cast<uint32_t>(bad[i].size()), &found, nullptr,
                                             kMpi2ExtImageNvdata),
                0u);
      EXPECT_EQ(found, nullptr) << "case " << i;
    }
    const uint8_t *found = nullptr;
    EXPECT_EQ(it::GetFirmwareExtendedImage(0x05000009, good.bytes.data(), static_cast<uint32_t>(good.bytes.size()),
                                           &found, nullptr, kMpi2ExtImageNvdata),
              0x800Au);
  });
}

TEST_F(ItFlash, DeviceIdFamilies) {
  struct Row {
    uint16_t image, ctrl;
    bool match;
  } rows[] = {
      {0xAC, 0xD1, true},   {0xD2, 0xAA, true},  {0xAF, 0xAF, true},   {0xAB, 0x1234, false}, {0x1234, 0x1234, true},
      {0xB0, 0xAA, false},  {0xD3, 0xD0, false}, {0xAA, 0xC4, false},  {0xC4, 0xC4, true},    {0xA9, 0xAB, false},
  };
  for (const Row &r : rows)
    EXPECT_EQ(it::DeviceIdCompare(r.image, r.ctrl), r.match) << std::hex << r.image << " " << r.ctrl;
}

// A firmware image for the test adapter behind a boot block, valid in
// every stage; `edit` changes it before the checksum is made whole.
std::vector<uint8_t> validImage(const Mpi2IocPage0 &ioc, uint8_t low, uint8_t high,
                                const std::function<void(std::vector<uint8_t> &, size_t)> &edit = {}) {
  hwsim::MpiFirmwareImageSpec def;
  def.deviceId = ioc.DeviceID;
  def.vendorId = ioc.VendorID;
  def.lowRevision = low;
  def.highRevision = high;
  def.productId = 0x2221;
  std::vector<uint8_t> fw = hwsim::mpiBuildFirmwareImage(def);
  BootedImage b = bootedImage(ioc);
  std::vector<uint8_t> img(256 + fw.size());
  std::copy(b.bytes.begin(), b.bytes.begin() + 256, img.begin());
  std::copy(fw.begin(), fw.end(), img.begin() + 256);
  img[b.identity + 0x30] = ioc.RevisionID;
  img[b.identity + 0x32] = 0;
  if (edit) edit(img, 256);
  uint32_t sum = 0;
  for (size_t i = 0; i + 4 <= img.size(); i += 4) {
    uint32_t w;
    std::memcpy(&w, &img[i], 4);
    sum += w;
  }
  uint32_t fix;
  std::memcpy(&fix, &img[52], 4);
  fix -= sum;
  std::memcpy(&img[52], &fix, 4);
  return img;
}

void put32(std::vector<uint8_t> &img, size_t at, uint32_t v) { std::memcpy(&img[at], &v, 4); }
void put16(std::vector<uint8_t> &img, size_t at, uint16_t v) { std::memcpy(&img[at], &v, 2); }

TEST_F(ItFlash, TheStagedValidationRefusesAtEachStage) {
  fresh([&] {
    initIt();
    Mpi2IocPage0 ioc{};
    ASSERT_EQ(it::GetIOCPage0(kIt, &ioc), 0u);
    const it::CABCtrl *ctrl = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(ctrl, nullptr);
    ASSERT_EQ(ctrl->pciDeviceId, ioc.DeviceID);
    const size_t sig0 = offsetof(MPI2_FW_IMAGE_HEADER, Signature0);
    struct Row {
      const char *what;
      uint8_t low, high;
      std::function<void(std::vector<uint8_t> &, size_t)> edit;
      bool breakSum;
      uint32_t status;
    } rows[] = {
        {"valid", 0, 0xFF, {}, false, 0},
        {"boot block sharing only bit 0 with the mask", 0, 0xFF, [&](auto &i, size_t) { put32(i, sig0, 0x00000001); },
         false, 0},
        {"boot block sharing bit 1 with the mask", 0, 0xFF, [&](auto &i, size_t) { put32(i, sig0, 0x00000002); }, false,
         0x8155},
        {"firmware header signature", 0, 0xFF, [&](auto &i, size_t fw) { put32(i, fw + sig0, 0xA5000000); }, false,
         0x8155},
        {"boot block size past the image", 0, 0xFF,
         [&](auto &i, size_t) { put32(i, offsetof(MPI2_FW_IMAGE_HEADER, ImageSize), 0xFFFFFF00u); }, false, 0x8155},
        {"checksum", 0, 0xFF, {}, true, 0x8109},
        {"integrated-RAID firmware", 0, 0xFF,
         [&](auto &i, size_t fw) { put16(i, fw + offsetof(MPI2_FW_IMAGE_HEADER, ProductID), 0x2713); }, false, 0x8149},
        {"revision at both ends of the range", 1, 1, {}, false, 0},
        {"revision above the supported range", 0, 0, {}, false, 0x810F},
        {"revision below the supported range", 2, 3, {}, false, 0x810F},
        {"no NVDATA for this adapter", 0, 0xFF,
         [&](auto &i, size_t) { i[bootedImage(ioc).identity + 0x30] = 0xFF; }, false, 0x810B},
    };
    for (const Row &r : rows) {
      std::vector<uint8_t> img = validImage(ioc, r.low, r.high, r.edit);
      if (r.breakSum) img[img.size() - 1] ^= 1;
      EXPECT_EQ(it::ValidateFirmwareImage(img.data(), static_cast<uint32_t>(img.size()), kIt), r.status) << r.what;
    }
    // The integrated-RAID refusal comes after the checksum stage.
    std::vector<uint8_t> ir = validImage(ioc, 0, 0xFF, [&](auto &i, size_t fw) {
      put16(i, fw + offsetof(MPI2_FW_IMAGE_HEADER, ProductID), 0x2713);
    });
    ir[ir.size() - 1] ^= 1;
    EXPECT_EQ(it::ValidateFirmwareImage(ir.data(), static_cast<uint32_t>(ir.size()), kIt), 0x8109u);
    std::vector<uint8_t> ok = validImage(ioc, 0, 0xFF);
    EXPECT_EQ(it::ValidateFirmwareImage(ok.data(), 100, kIt), 0x8155u) << "cut inside the firmware header";
    EXPECT_EQ(it::ValidateFirmwareImage(ok.data(), static_cast<uint32_t>(ok.size()), 0x05000009), 0x800Au);
  });
}

// CTRL/45: each erase option's clean-tool flags; only the one the clean
// tool sends reaches the adapter.
TEST_F(ItFlash, EraseOptionsAndTheRequestEachSends) {
  struct Row {
    uint8_t option;
    int status;
    const char *flags;  // of the toolbox request, null: none sent
  } rows[] = {
      {0, 0x8148, nullptr},  {1, 0x8146, nullptr}, {2, 0x8146, nullptr}, {3, 0, "0x20000000"},
      {4, 0x8146, nullptr},  {5, 0x8146, nullptr}, {6, 0x8146, nullptr}, {7, 0x8146, nullptr},
      {8, 0x8146, nullptr},  {9, 0x8146, nullptr}, {10, 0x8146, nullptr}, {11, 0x8148, nullptr},
      {255, 0x8148, nullptr},
  };
  fresh([&] {
    initIt();
    journalOn();
    for (const Row &r : rows) {
      SCOPED_TRACE(int(r.option));
      const size_t before = journal().size();
      Cmd c(AB_CTRL_CMD_TYPE, 45, kIt, 0);
      c.rec.cmdParam[4] = r.option;
      EXPECT_EQ(send(c), r.status);
      std::vector<std::string> sent;
      const nlohmann::json j = journal();
      for (size_t k = before; k < j.size(); ++k)
        if (j[k].value("function", std::string()) == "0x17") sent.push_back(j[k].value("flags", std::string()));
      if (r.flags)
        EXPECT_EQ(sent, std::vector<std::string>{r.flags});
      else
        EXPECT_TRUE(sent.empty());
    }
    // An adapter that refuses the clean: its status.
    hook({{"adapter", 2}, {"function", "0x17"}, {"iocStatus", "0x0004"}, {"count", 1}});
    Cmd refused(AB_CTRL_CMD_TYPE, 45, kIt, 0);
    refused.rec.cmdParam[4] = 3;
    EXPECT_EQ(send(refused), 0x4004);
  });
}

// A firmware image for the default IT adapter (running 17.00.00.00, NVDATA
// 14) behind a boot block, with the adapter's revision in its NVDATA.
std::vector<uint8_t> itImage(const Mpi2IocPage0 &ioc, uint32_t version, uint32_t nvdata,
                             const std::function<void(hwsim::MpiFirmwareImageSpec &)> &edit = nullptr) {
  hwsim::MpiFirmwareImageSpec def;
  def.deviceId = ioc.DeviceID;
  def.vendorId = ioc.VendorID;
  def.nvdataRevision = ioc.RevisionID;
  def.productId = 0x2221;
  def.iocCapabilities = 0;
  def.fwVersion = def.packageVersion = version;
  def.nvdataVersion = nvdata;
  def.bootBlockBytes = 256;
  if (edit) edit(def);
  return hwsim::mpiBuildFirmwareImage(def);
}

size_t downloadsIn(const nlohmann::json &j, size_t from) {
  size_t n = 0;
  for (size_t k = from; k < j.size(); ++k) n += j[k].contains("function") && j[k]["function"] == "0x09";
  return n;
}

// The running firmware with or without a boot block in front.
class ItFlashRunning : public ItLibTest, public ::testing::WithParamInterface<int> {};

TEST_P(ItFlashRunning, AFirmwareImageIsCheckedDownloadedAndRunsAfterTheReset) {
  nlohmann::json f = irtest::defaultFixture();
  for (nlohmann::json &a : f["adapters"])
    if (a["adapterType"] == 7 && GetParam()) a["bootBlockBytes"] = GetParam();
  useFixture(f);
  fresh([&] {
    initIt();
    Mpi2IocPage0 ioc{};
    ASSERT_EQ(it::GetIOCPage0(kIt, &ioc), 0u);
    std::vector<uint8_t> image = itImage(ioc, 0x12000000, 0x0E000000);
    journalOn();
    const size_t before = journal().size();
    Cmd c(AB_CTRL_CMD_TYPE, 3, kIt, image.size());
    std::memcpy(c.data.data(), image.data(), image.size());
    ASSERT_EQ(send(c), 0);
    const nlohmann::json j = journal();
    const size_t chunks = (image.size() + 0x3FFF) / 0x4000;
    EXPECT_EQ(downloadsIn(j, before), chunks) << "the whole image in 16 KiB chunks";
    Cmd reset(AB_CTRL_CMD_TYPE, 26, kIt, 0);
    ASSERT_EQ(send(reset), 0);
    Mpi2IocFactsReply facts{};
    ASSERT_EQ(it::GetIOCFacts(kIt, &facts), 0u);
    EXPECT_EQ(facts.FWVersion, 0x12000000u) << "the flashed firmware runs";
    // Flashing the same image again passes the version rules (equal versions).
    ASSERT_EQ(send(c), 0);
  });
}

INSTANTIATE_TEST_SUITE_P(BootBlock, ItFlashRunning, ::testing::Values(0, 512),
                         [](const ::testing::TestParamInfo<int> &i) { return i.param ? "Booted" : "Plain"; });

TEST_F(ItFlash, FirmwareImagesRefusedBeforeAnythingIsWritten) {
  struct Row {
    const char *name;
    uint8_t kind, downgrade;
    uint32_t version, nvdata;
    std::function<void(hwsim::MpiFirmwareImageSpec &)> edit;
    int status;
  } rows[] = {
      {"bad checksum", 0, 0, 0x12000000, 0x0E000000, [](hwsim::MpiFirmwareImageSpec &s) { s.goodChecksum = false; },
       0x8109},
      {"older firmware", 0, 0, 0x10000000, 0x0E000000, nullptr, 0x8113},
      {"same firmware, older NVDATA", 0, 0, 0x11000000, 0x0D000000, nullptr, 0x810B},
      {"another adapter", 0, 0, 0x12000000, 0x0E000000, [](hwsim::MpiFirmwareImageSpec &s) { s.deviceId = 0x0097; },
       0x810F},
      {"integrated RAID firmware", 0, 0, 0x12000000, 0x0E000000,
       [](hwsim::MpiFirmwareImageSpec &s) { s.productId = 0x2713; }, 0x8149},
      {"no boot block", 0, 0, 0x12000000, 0x0E000000, [](hwsim::MpiFirmwareImageSpec &s) { s.bootBlockBytes = 0; },
       0x8155},
      {"a firmware image given as an x86 BIOS", 1, 0, 0x12000000, 0x0E000000, nullptr, 0x810C},
      {"a downgrade to the running version", 0, 1, 0x11000000, 0x0E000000, nullptr, 0x8113},
      {"no such kind", 4, 0, 0x12000000, 0x0E000000, nullptr, 0x8019},
  };
  fresh([&] {
    initIt();
    Mpi2IocPage0 ioc{};
    ASSERT_EQ(it::GetIOCPage0(kIt, &ioc), 0u);
    journalOn();
    for (const Row &r : rows) {
      SCOPED_TRACE(r.name);
      std::vector<uint8_t> image = itImage(ioc, r.version, r.nvdata, r.edit);
      const size_t before = journal().size();
      Cmd c(AB_CTRL_CMD_TYPE, 3, kIt, image.size());
      std::memcpy(c.data.data(), image.data(), image.size());
      c.rec.cmdParam[4] = r.kind;
      c.rec.cmdParam[5] = r.downgrade;
      EXPECT_EQ(send(c), r.status);
      EXPECT_EQ(*AB_CmdParamAt(&c.rec, AB_CMD_PARAM_FAILED_READ), AB_FAILED_READ_NONE) << "a refusal is no failed read";
      EXPECT_EQ(downloadsIn(journal(), before), 0u);
    }
    Cmd null(AB_CTRL_CMD_TYPE, 3, kIt, 0);
    null.rec.dataSize = 4096;
    EXPECT_EQ(send(null), 0x800B);
  });
}

// A read the flash makes before it downloads anything (IOC page 0, the
// running firmware's header and image) that fails: its status, the record
// names the read, nothing is downloaded.
TEST_F(ItFlash, AFailedReadBeforeTheFlashIsNamedAndDownloadsNothing) {
  nlohmann::json f = irtest::defaultFixture();
  for (nlohmann::json &a : f["adapters"])
    if (a["adapterType"] == 7) a["bootBlockBytes"] = 512;
  useFixture(f);
  const nlohmann::json iocPage0 = {{"adapter", 2}, {"function", "0x04"}, {"page", "ioc.0"}, {"action", 1}};
  const nlohmann::json firmwareUpload = {{"adapter", 2}, {"function", "0x12"}};
  struct Row {
    const char *name;
    nlohmann::json hook;
    nlohmann::json answer;
    int status;
    uint8_t read;
  } rows[] = {
      {"IOC page 0", iocPage0, {{"iocStatus", "0x0004"}}, 0x4004, AB_FAILED_READ_IOC_PAGE0},
      {"IOC page 0, errno", iocPage0, {{"errno", "EIO"}}, 0x8017, AB_FAILED_READ_IOC_PAGE0},
      {"the running firmware's header", firmwareUpload, {{"iocStatus", "0x0004"}}, 0x4004, AB_FAILED_READ_FLASH_IMAGE},
      {"the running firmware behind its boot block", firmwareUpload,
       {{"iocStatus", "0x0004"}, {"after", 1}}, 0x4004, AB_FAILED_READ_FLASH_IMAGE},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    fresh([&] {
      initIt();
      Mpi2IocPage0 ioc{};
      ASSERT_EQ(it::GetIOCPage0(kIt, &ioc), 0u);
      std::vector<uint8_t> image = itImage(ioc, 0x12000000, 0x0E000000);
      nlohmann::json h = r.hook;
      h.update(r.answer);
      h["count"] = 1;
      hook(h);
      journalOn();
      Cmd c(AB_CTRL_CMD_TYPE, 3, kIt, image.size());
      std::memcpy(c.data.data(), image.data(), image.size());
      EXPECT_EQ(send(c), r.status);
      EXPECT_EQ(*AB_CmdParamAt(&c.rec, AB_CMD_PARAM_FAILED_READ), r.read);
      EXPECT_EQ(downloadsIn(journal(), 0), 0u);
    });
  }
  // The staged checks on their own read IOC page 0 once: its failure is no
  // image that does not fit the adapter.
  fresh([&] {
    initIt();
    Mpi2IocPage0 ioc{};
    ASSERT_EQ(it::GetIOCPage0(kIt, &ioc), 0u);
    std::vector<uint8_t> image = itImage(ioc, 0x12000000, 0x0E000000);
    nlohmann::json h = iocPage0;
    h["iocStatus"] = "0x0004";
    h["count"] = 1;
    hook(h);
    EXPECT_EQ(it::ValidateFirmwareImage(image.data(), static_cast<uint32_t>(image.size()), kIt), 0x4004u);
    EXPECT_EQ(it::ValidateFirmwareImage(image.data(), static_cast<uint32_t>(image.size()), kIt), 0u);
  });
}

// CTRL/3 kinds 1-3: an option-ROM piece checked against this adapter's
// device family, joined with what the flash holds and downloaded.
TEST_F(ItFlash, OptionRomPiecesOfThisAdaptersFamily) {
  fresh([&] {
    initIt();
    Mpi2IocPage0 ioc{};
    ASSERT_EQ(it::GetIOCPage0(kIt, &ioc), 0u);
    ASSERT_EQ(ioc.DeviceID, 0x00C4) << "an id outside the family of 0xAA-0xAF and 0xD0-0xD2";
    struct Row {
      const char *name;
      uint16_t device;
      uint8_t kind, codeType;
      int status;
      bool flashed;
    } rows[] = {
        {"x86 BIOS for this device", 0x00C4, 1, 0, 0, true},
        {"x86 BIOS of another device", 0x00AB, 1, 0, 0x810E, false},
        {"EFI BIOS of any device", 0x00AB, 3, 3, 0, true},
        {"an x86 piece given as EFI", 0x00C4, 3, 0, 0x810E, false},
    };
    journalOn();
    for (const Row &r : rows) {
      SCOPED_TRACE(r.name);
      hwsim::MpiRomPieceSpec piece;
      piece.deviceId = r.device;
      piece.codeType = r.codeType;
      piece.codeRevision = 0x0901;
      piece.versionHigh = 0x02;
      piece.versionLow = 0x03;
      const std::vector<uint8_t> rom = hwsim::mpiBuildOptionRom({piece});
      const size_t before = journal().size();
      Cmd c(AB_CTRL_CMD_TYPE, 3, kIt, rom.size());
      std::memcpy(c.data.data(), rom.data(), rom.size());
      c.rec.cmdParam[4] = r.kind;
      EXPECT_EQ(send(c), r.status);
      EXPECT_EQ(downloadsIn(journal(), before) > 0, r.flashed);
    }
    // The x86 BIOS flashed first runs after the reset.
    Cmd reset(AB_CTRL_CMD_TYPE, 26, kIt, 0);
    ASSERT_EQ(send(reset), 0);
    nlohmann::json state;
    std::string error;
    ASSERT_TRUE(hwsim::control::readState(&state, &error)) << error;
    for (const nlohmann::json &a : state["adapters"])
      if (a["adapterType"] == 7) {
        EXPECT_EQ(a["facts"]["biosVersion"], "0x09010203");
      }
  });
}

// Byte `at` of manufacturing page `page` in NVRAM set to `value`; the page
// as NVRAM then holds it.
std::vector<uint8_t> changeNvram(uint8_t page, uint32_t at, uint8_t value) {
  it::AB_CONFIG_PAGE_S icp{};
  icp.ctrlId = kIt;
  icp.request.Header.PageType = kMpi2PageTypeManufacturing;
  icp.request.Header.PageNumber = page;
  EXPECT_EQ(it::GetConfigPage(&icp, kMpi2ConfigActionPageReadNvram), 0u);
  std::vector<uint8_t> out;
  if (icp.pData && icp.dataLen > at) {
    static_cast<uint8_t *>(icp.pData)[at] = value;
    EXPECT_EQ(it::WriteConfigPage(&icp, kMpi2ConfigActionPageWriteNvram), 0u);
    out.assign(static_cast<uint8_t *>(icp.pData), static_cast<uint8_t *>(icp.pData) + icp.dataLen);
  }
  std::free(icp.pData);
  return out;
}

std::vector<uint8_t> readNvram(uint8_t page) {
  it::AB_CONFIG_PAGE_S icp{};
  icp.ctrlId = kIt;
  icp.request.Header.PageType = kMpi2PageTypeManufacturing;
  icp.request.Header.PageNumber = page;
  EXPECT_EQ(it::GetConfigPage(&icp, kMpi2ConfigActionPageReadNvram), 0u);
  std::vector<uint8_t> out(static_cast<uint8_t *>(icp.pData), static_cast<uint8_t *>(icp.pData) + icp.dataLen);
  std::free(icp.pData);
  return out;
}

bool anyDatFile(const std::string &dir) {
  bool found = false;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d)) {
      std::string n = e->d_name;
      found = found || (n.size() > 4 && n.compare(n.size() - 4, 4, ".dat") == 0);
    }
    closedir(d);
  }
  return found;
}

// CTRL/3 with the downgrade byte: the manufacturing pages saved, the
// persistent region cleaned, the older image downloaded, the adapter reset
// and the pages written back; a newer image is no downgrade.
TEST_F(ItFlash, ADowngradeSavesCleansDownloadsResetsAndRestores) {
  fresh([&] {
    initIt();
    Mpi2IocPage0 ioc{};
    ASSERT_EQ(it::GetIOCPage0(kIt, &ioc), 0u);
    const std::vector<uint8_t> changed = changeNvram(2, 8, 0x5D);
    ASSERT_FALSE(changed.empty());
    journalOn();
    const std::vector<uint8_t> newer = itImage(ioc, 0x12000000, 0x0E000000);
    Cmd refused(AB_CTRL_CMD_TYPE, 3, kIt, newer.size());
    std::memcpy(refused.data.data(), newer.data(), newer.size());
    refused.rec.cmdParam[5] = 1;
    EXPECT_EQ(send(refused), 0x8113);
    EXPECT_EQ(downloadsIn(journal(), 0), 0u);
    EXPECT_FALSE(anyDatFile(cwd_)) << "nothing saved for a refused downgrade";

    const std::vector<uint8_t> older = itImage(ioc, 0x10000000, 0x0E000000);
    Cmd c(AB_CTRL_CMD_TYPE, 3, kIt, older.size());
    std::memcpy(c.data.data(), older.data(), older.size());
    c.rec.cmdParam[5] = 1;
    const size_t before = journal().size();
    ASSERT_EQ(send(c), 0);
    const nlohmann::json j = journal();
    size_t clean = 0, lastDownload = 0, writeBack = 0;
    std::string flags;
    for (size_t k = before; k < j.size(); ++k) {
      const std::string f = j[k].value("function", "");
      if (f == "0x17") clean = k + 1, flags = j[k].value("flags", "");
      if (f == "0x09") lastDownload = k + 1;
      if (f == "0x04" && j[k].value("action", -1) == 4) writeBack = k + 1;
    }
    EXPECT_GT(clean, 0u);
    EXPECT_EQ(flags, "0x04000000") << "the persistent-configuration region";
    EXPECT_GT(lastDownload, clean);
    EXPECT_GT(writeBack, lastDownload);
    EXPECT_EQ(readNvram(2), changed) << "the page came back";
    EXPECT_FALSE(anyDatFile(cwd_)) << "the save file is deleted after a successful downgrade";
    Mpi2IocFactsReply facts{};
    ASSERT_EQ(it::GetIOCFacts(kIt, &facts), 0u);
    EXPECT_EQ(facts.FWVersion, 0x10000000u) << "the older firmware runs after the downgrade's reset";
  });
}

}  // namespace
}  // namespace ittest
