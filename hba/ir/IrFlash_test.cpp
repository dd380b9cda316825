// CTRL/3, CTRL/44 and CTRL/26 against the simulated adapter's flash.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "hba/ir/IrFlash.h"
#include "hba/ir/IrImage.h"
#include "hba/ir/IrTestSupport.h"
#include "hwsim/MpiImage.h"
#include "hwsim/SimControl.h"
#include "mpi2/Mpi2FirmwareImage.h"

namespace irtest {
namespace {

constexpr uint32_t kIr = 0x04000000;

std::vector<uint8_t> upload(uint8_t type, int *status = nullptr) {
  Cmd size(AB_CTRL_CMD_TYPE, 44, kIr, 0);
  size.rec.cmdParam[4] = type;
  EXPECT_EQ(size.send(), 0);
  Cmd c(AB_CTRL_CMD_TYPE, 44, kIr, size.rec.dataSize);
  c.rec.cmdParam[4] = type;
  int rc = c.send();
  if (status)
    *status = rc;
  else
    EXPECT_EQ(rc, 0);
  return c.data;
}

int flash(uint8_t kind, std::vector<uint8_t> image, uint8_t downgrade = 0) {
  Cmd c(AB_CTRL_CMD_TYPE, 3, kIr, image.size());
  std::memcpy(c.data.data(), image.data(), image.size());
  c.rec.cmdParam[4] = kind;
  c.rec.cmdParam[5] = downgrade;
  return c.send();
}

// The firmware image builder's NVDATA carries another signature than the
// one this library checks; the image is made to carry ours.
std::vector<uint8_t> firmware(uint32_t fwVersion, uint32_t bodyBytes = 4096, uint16_t product = 0) {
  hwsim::MpiFirmwareImageSpec spec;
  spec.fwVersion = fwVersion;
  spec.bodyBytes = bodyBytes;
  if (product) spec.productId = product;
  std::vector<uint8_t> img = hwsim::mpiBuildFirmwareImage(spec);
  MPI2_FW_IMAGE_HEADER h;
  std::memcpy(&h, img.data(), sizeof h);
  for (uint32_t off = h.NextImageHeaderOffset; off && off + 64 <= img.size();) {
    MPI2_EXT_IMAGE_HEADER e;
    std::memcpy(&e, &img[off], sizeof e);
    if (e.ImageType == kMpi2ExtImageNvdata) {
      uint32_t sig = ir::kIrNvdataSignature;
      std::memcpy(&img[off + 64], &sig, 4);
      // This adapter's PCI revision in the product identity.
      uint16_t prod;
      std::memcpy(&prod, &img[off + 64 + 0x1C], 2);
      img[off + 64 + 4u * prod + 0x30] = 2;
    }
    off = e.NextImageHeaderOffset;
  }
  uint32_t sum = 0;
  for (size_t i = 0; i < img.size(); i += 4) {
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

std::vector<nlohmann::json> journalOf(const nlohmann::json &j, const std::string &function) {
  std::vector<nlohmann::json> out;
  for (const nlohmann::json &e : j)
    if (e.contains("function") && e["function"] == function) out.push_back(e);
  return out;
}

using IrFlash = IrLibTest;

TEST_F(IrFlash, UploadsOfEveryTypeAndTheReset) {
  fresh([&] {
    init();
    journalOn();
    Cmd bad(AB_CTRL_CMD_TYPE, 44, kIr, 16);
    bad.rec.cmdParam[4] = 4;
    EXPECT_EQ(bad.send(), 0x8019);
    EXPECT_TRUE(journal().empty()) << "a refused type sends nothing";

    std::vector<uint8_t> fw = upload(1);
    ASSERT_GE(fw.size(), 256u);
    uint32_t sig0;
    std::memcpy(&sig0, &fw[4], 4);
    EXPECT_EQ(sig0, kMpi2FwHeaderSignature0);
    std::vector<uint8_t> rom = upload(2);
    ASSERT_GE(rom.size(), 512u);
    EXPECT_EQ(rom[0] | rom[1] << 8, 0xAA55);
    // The flash's NVDATA names another board revision: not this adapter's.
    Cmd nv(AB_CTRL_CMD_TYPE, 44, kIr, 0);
    nv.rec.cmdParam[4] = 3;
    EXPECT_EQ(nv.send(), 0x8128);
    // A smaller buffer gets the image's first bytes.
    Cmd part(AB_CTRL_CMD_TYPE, 44, kIr, 100);
    part.rec.cmdParam[4] = 1;
    ASSERT_EQ(part.send(), 0);
    EXPECT_EQ(std::memcmp(part.data.data(), fw.data(), 100), 0);
    EXPECT_EQ(part.rec.dataSize, 100u);

    nlohmann::json state;
    std::string error;
    ASSERT_TRUE(hwsim::control::readState(&state, &error)) << error;
    const uint32_t before = state["adapters"][0].value("resetCount", 0u);
    Cmd reset(AB_CTRL_CMD_TYPE, 26, kIr, 0);
    ASSERT_EQ(reset.send(), 0);
    ASSERT_TRUE(hwsim::control::readState(&state, &error)) << error;
    EXPECT_EQ(state["adapters"][0].value("resetCount", 0u), before + 1);
  });
}

TEST_F(IrFlash, FirmwareIsCheckedThenDownloadedInChunks) {
  fresh([&] {
    init();
    std::vector<uint8_t> current = upload(1);
    MPI2_FW_IMAGE_HEADER now;
    std::memcpy(&now, current.data(), sizeof now);
    const uint32_t newer = now.FWVersion + 0x01000000;
    std::vector<uint8_t> img = firmware(newer, 36000);
    ASSERT_GT(img.size(), 32768u);

    journalOn();
    // Refusals before anything is sent.
    std::vector<uint8_t> corrupt = img;
    corrupt[300] ^= 0x40;
    EXPECT_EQ(flash(0, corrupt), 0x8109);
    EXPECT_EQ(flash(7, img), 0x8019);
    EXPECT_EQ(flash(0, firmware(newer, 4096, static_cast<uint16_t>(now.ProductID + 1))), 0x810A);
    EXPECT_EQ(flash(0, firmware(now.FWVersion - 0x01000000)), 0x8113);
    EXPECT_EQ(flash(0, firmware(now.FWVersion), 1), 0x8113) << "a downgrade to the same phase";
    EXPECT_TRUE(journalOf(journal(), "0x09").empty()) << "no download was started";

    ASSERT_EQ(flash(0, img), 0);
    std::vector<nlohmann::json> chunks = journalOf(journal(), "0x09");
    ASSERT_EQ(chunks.size(), (img.size() + 16383) / 16384);
    for (size_t i = 0; i < chunks.size(); ++i) {
      EXPECT_EQ(chunks[i]["offset"], i * 16384);
      EXPECT_EQ(chunks[i]["size"], std::min<size_t>(16384, img.size() - i * 16384));
      EXPECT_EQ(chunks[i]["total"], img.size());
      EXPECT_EQ(chunks[i].value("last", false), i + 1 == chunks.size());
    }
    EXPECT_EQ(upload(1), img) << "the flash holds the new image";
    // Its NVDATA is this adapter's: CTRL/44 type 3 returns it, header first.
    std::vector<uint8_t> nv = upload(3);
    ASSERT_GE(nv.size(), 64u);
    EXPECT_EQ(nv[0], kMpi2ExtImageNvdata);
    EXPECT_NE(std::search(img.begin(), img.end(), nv.begin(), nv.end()), img.end());
  });
}

TEST_F(IrFlash, AnFcodeFlashKeepsTheOtherOptionRomImages) {
  fresh([&] {
    init();
    std::vector<uint8_t> before = upload(2);
    hwsim::MpiRomPieceSpec fc;
    fc.codeType = 1;
    fc.deviceId = 0x0090;  // of the family
    fc.blocks = 2;
    fc.versionText = "@(#) QOV FCode Version 4.12.05.07 ";
    std::vector<uint8_t> image = hwsim::mpiBuildOptionRom({fc});
    std::vector<uint8_t> wrongType = image;
    EXPECT_EQ(flash(1, wrongType), 0x810E) << "an FCode image offered as x86 BIOS";
    ASSERT_EQ(flash(2, image), 0);
    std::vector<uint8_t> region = upload(2);
    ir::RomPiece x86, efi, fcode, extra;
    ir::GetCoreImage(region.data(), static_cast<int32_t>(region.size()), &x86, &efi, &fcode, &extra);
    ASSERT_NE(x86.data, nullptr);
    ASSERT_NE(fcode.data, nullptr);
    std::vector<const ir::RomPiece *> pieces = {&x86};
    if (efi.data) pieces.push_back(&efi);
    pieces.push_back(&fcode);
    for (const ir::RomPiece *p : pieces) {
      uint16_t pcir = static_cast<uint16_t>(p->data[0x18] | p->data[0x19] << 8);
      EXPECT_EQ((p->data[pcir + 0x15] & 0x80) != 0, p == &fcode) << "the last-image bit on the last piece only";
      EXPECT_EQ(p->data[pcir + 6] | p->data[pcir + 7] << 8, 0x97) << "the controller's device id";
      uint8_t sum = 0;
      for (uint32_t i = 0; i < p->length; ++i) sum = static_cast<uint8_t>(sum + p->data[i]);
      EXPECT_EQ(sum, 0);
    }
    // The x86 image is the one the flash held.
    EXPECT_EQ(std::memcmp(x86.data + 0x20, before.data() + 0x20, 0x100), 0);
    for (ir::RomPiece *p : {&x86, &efi, &fcode, &extra}) std::free(p->data);
  });
}

}  // namespace
}  // namespace irtest
