// CTRL/3, CTRL/44 and CTRL/26 against the simulated adapter's flash.
#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "hba/ir/IrFlash.h"
#include "hwsim/Json.h"
#include "hba/ir/IrImage.h"
#include "hba/ir/IrManPages.h"
#include "hba/ir/IrMpi.h"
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
// (An image whose NVDATA keeps the builder's signature: ourSignature false.)
std::vector<uint8_t> firmwareOf(const hwsim::MpiFirmwareImageSpec &imageParams, bool ourSignature = true) {
  std::vector<uint8_t> img = hwsim::mpiBuildFirmwareImage(imageParams);
  MPI2_FW_IMAGE_HEADER h;
  std::memcpy(&h, img.data(), sizeof h);
  for (uint32_t off = h.NextImageHeaderOffset; off && off + 64 <= img.size();) {
    MPI2_EXT_IMAGE_HEADER e;
    std::memcpy(&e, &img[off], sizeof e);
    if (e.ImageType == kMpi2ExtImageNvdata) {
      uint32_t sig = ir::kIrNvdataSignature;
      if (ourSignature) std::memcpy(&img[off + 64], &sig, 4);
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

std::vector<uint8_t> firmware(uint32_t fwVersion, uint32_t bodyBytes = 4096, uint16_t product = 0) {
  hwsim::MpiFirmwareImageSpec imageParams;
  imageParams.fwVersion = fwVersion;
  imageParams.bodyBytes = bodyBytes;
  if (product) imageParams.productId = product;
  return firmwareOf(imageParams);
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
    // The flash's NVDATA is this adapter's: a size query learns its size.
    Cmd nv(AB_CTRL_CMD_TYPE, 44, kIr, 0);
    nv.rec.cmdParam[4] = 3;
    EXPECT_EQ(nv.send(), 0);
    EXPECT_EQ(nv.rec.dataSize, 192u);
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

// The firmware image's contents refused before any download: an older
// NVDATA under the same firmware phase, a supported-device list without
// this adapter, an NVDATA of another signature or board.
TEST_F(IrFlash, FirmwareImagesForAnotherAdapterOrOlderNvdataAreRefused) {
  fresh([&] {
    init();
    const std::vector<uint8_t> current = upload(1);
    MPI2_FW_IMAGE_HEADER now;
    std::memcpy(&now, current.data(), sizeof now);
    auto sameAsNow = [&] {
      hwsim::MpiFirmwareImageSpec p;
      p.fwVersion = now.FWVersion;
      p.nvdataVersion = now.NVDATAVersion;
      return p;
    };
    hwsim::MpiFirmwareImageSpec olderNv = sameAsNow();
    olderNv.nvdataVersion = now.NVDATAVersion - 0x01000000;
    hwsim::MpiFirmwareImageSpec otherDevice = sameAsNow();
    otherDevice.deviceId = 0x1234;
    hwsim::MpiFirmwareImageSpec otherRevision = sameAsNow();
    otherRevision.lowRevision = 3;
    otherRevision.highRevision = 9;
    struct Case {
      const char *what;
      std::vector<uint8_t> image;
    } cases[] = {
        {"older NVDATA, same phase", firmwareOf(olderNv)},
        {"another device", firmwareOf(otherDevice)},
        {"another board revision", firmwareOf(otherRevision)},
        {"another NVDATA signature", firmwareOf(sameAsNow(), false)},
    };
    journalOn();
    for (const Case &c : cases) EXPECT_EQ(flash(0, c.image), 0x810B) << c.what;
    EXPECT_TRUE(journalOf(journal(), "0x09").empty()) << "no download was started";
    EXPECT_EQ(upload(1), current);
    // The same phase with this adapter's identity is taken.
    EXPECT_EQ(flash(0, firmwareOf(sameAsNow())), 0);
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
    ASSERT_EQ(ir::GetCoreImage(region.data(), static_cast<int32_t>(region.size()), &x86, &efi, &fcode, &extra), 0u);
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

namespace irtest {
namespace {

// The one ".dat" file in the current directory ("" when none).
std::string saveFile(const std::string &dir) {
  std::string found;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > 4 && n.compare(n.size() - 4, 4, ".dat") == 0) found = n;
    }
    closedir(d);
  }
  return found;
}

std::string slurp(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Changes byte `at` of manufacturing page `page` in NVRAM.
void changeNvram(uint8_t page, uint32_t at, uint8_t value) {
  ir::AB_CONFIG_PAGE_S icp{};
  icp.ctrlId = kIr;
  icp.request.Header.PageType = kMpi2PageTypeManufacturing;
  icp.request.Header.PageNumber = page;
  ASSERT_EQ(ir::GetConfigPage(&icp, kMpi2ConfigActionPageReadNvram), 0u);
  ASSERT_GT(icp.dataLen, at);
  static_cast<uint8_t *>(icp.pData)[at] = value;
  ASSERT_EQ(ir::WriteConfigPage(&icp, kMpi2ConfigActionPageWriteNvram), 0u);
  std::free(icp.pData);
}

std::vector<uint8_t> readNvram(uint8_t page) {
  ir::AB_CONFIG_PAGE_S icp{};
  icp.ctrlId = kIr;
  icp.request.Header.PageType = kMpi2PageTypeManufacturing;
  icp.request.Header.PageNumber = page;
  EXPECT_EQ(ir::GetConfigPage(&icp, kMpi2ConfigActionPageReadNvram), 0u);
  std::vector<uint8_t> out(static_cast<uint8_t *>(icp.pData), static_cast<uint8_t *>(icp.pData) + icp.dataLen);
  std::free(icp.pData);
  return out;
}

TEST_F(IrFlash, ManufacturingPagesAreSavedToAFileAndRestored) {
  fresh([&] {
    init();
    changeNvram(2, 8, 0x5C);
    std::vector<uint8_t> changed = readNvram(2);
    ir::ResetSaveState();
    ASSERT_EQ(ir::StoreOrRestoreConfigPage(kIr, 1), 1);
    std::string name = saveFile(cwd_);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(name.size(), 20u) << name;
    struct stat st;
    ASSERT_EQ(stat((cwd_ + "/" + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Start marker, one record for page 2 with its NVRAM copy, end marker.
    std::string text = slurp(cwd_ + "/" + name);
    char head[40];
    std::snprintf(head, sizeof head, "<$#ST#$><$#PS#$>%08d%08zu", 2, changed.size());
    ASSERT_EQ(text.size(), 8 + 32 + changed.size() + 8);
    EXPECT_EQ(text.compare(0, 32, head), 0) << text.substr(0, 32);
    EXPECT_EQ(std::memcmp(text.data() + 32, changed.data(), changed.size()), 0);
    EXPECT_EQ(text.substr(32 + changed.size()), "<$#PE#$><$#ED#$>");

    // The page changes again; the restore writes the saved copy back.
    changeNvram(2, 8, 0x11);
    EXPECT_NE(readNvram(2), changed);
    ASSERT_EQ(ir::StoreOrRestoreConfigPage(kIr, 2), 1);
    EXPECT_EQ(readNvram(2), changed);
    EXPECT_EQ(ir::gConfigImage, nullptr);
  });
}

TEST_F(IrFlash, ADowngradeSavesCleansDownloadsResetsAndRestores) {
  fresh([&] {
    init();
    changeNvram(2, 8, 0x5D);
    std::vector<uint8_t> changed = readNvram(2);
    std::vector<uint8_t> current = upload(1);
    MPI2_FW_IMAGE_HEADER now;
    std::memcpy(&now, current.data(), sizeof now);
    std::vector<uint8_t> older = firmware(now.FWVersion - 0x01000000);
    journalOn();
    ASSERT_EQ(flash(0, older, 1), 0);
    nlohmann::json j = journal();
    size_t clean = 0, lastDownload = 0, writeBack = 0;
    for (size_t i = 0; i < j.size(); ++i) {
      const std::string f = j[i].value("function", "");
      if (f == "0x17") clean = i + 1;
      if (f == "0x09") lastDownload = i + 1;
      if (f == "0x04" && j[i].value("action", -1) == 4) writeBack = i + 1;
    }
    EXPECT_GT(clean, 0u);
    EXPECT_GT(lastDownload, clean);
    EXPECT_GT(writeBack, lastDownload);
    EXPECT_EQ(upload(1), older);
    EXPECT_EQ(readNvram(2), changed) << "the page came back";
    EXPECT_EQ(saveFile(cwd_), "") << "the save file is deleted after a successful downgrade";
  });
}

TEST_F(IrFlash, ADowngradeStopsBeforeTheEraseWithoutASavedCopy) {
  fresh([&] {
    init();
    std::vector<uint8_t> current = upload(1);
    MPI2_FW_IMAGE_HEADER now;
    std::memcpy(&now, current.data(), sizeof now);
    std::vector<uint8_t> older = firmware(now.FWVersion - 0x01000000);
    // The save file's name is taken by a link: nothing is written through it.
    ir::ResetSaveState();
    ir::GenerateSaveFileName(kIr);
    std::string name = ir::gsaveFileName;
    ASSERT_FALSE(name.empty());
    std::string target = cwd_ + "/elsewhere";
    ASSERT_EQ(symlink(target.c_str(), (cwd_ + "/" + name).c_str()), 0);
    journalOn();
    EXPECT_NE(flash(0, older, 1), 0);
    struct stat st;
    EXPECT_NE(lstat(target.c_str(), &st), 0) << "nothing was created through the link";
    for (const nlohmann::json &e : journal()) {
      EXPECT_NE(e.value("function", ""), "0x17") << "no erase";
      EXPECT_NE(e.value("function", ""), "0x09") << "no download";
    }
    EXPECT_EQ(upload(1), current);
  });
}

TEST_F(IrFlash, ASaveFileThatCannotBeWrittenWholeLeavesTheOldOne) {
  fresh([&] {
    init();
    changeNvram(2, 8, 0x5E);
    const std::vector<uint8_t> changed = readNvram(2);
    const std::vector<uint8_t> current = upload(1);
    MPI2_FW_IMAGE_HEADER now;
    std::memcpy(&now, current.data(), sizeof now);
    const std::vector<uint8_t> older = firmware(now.FWVersion - 0x01000000);
    // The save file of an earlier downgrade is there.
    ir::ResetSaveState();
    ir::GenerateSaveFileName(kIr);
    const std::string name = ir::gsaveFileName;
    ASSERT_FALSE(name.empty());
    std::ofstream(cwd_ + "/" + name, std::ios::binary) << "earlier save";
    // A full disk: no file grows past 16 bytes while the downgrade runs.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const rlimit full{16, saved.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    const int rc = flash(0, older, 1);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_NE(rc, 0);
    EXPECT_EQ(slurp(cwd_ + "/" + name), "earlier save") << "the old save file stays as it was";
    std::vector<std::string> others;
    if (DIR *d = opendir(cwd_.c_str())) {
      while (dirent *e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != ".." && n != name) others.push_back(n);
      }
      closedir(d);
    }
    EXPECT_TRUE(others.empty()) << "no part of the new save file is left: " << (others.empty() ? "" : others[0]);
    EXPECT_EQ(upload(1), current) << "nothing was downloaded";
    EXPECT_EQ(readNvram(2), changed) << "nothing was erased";
  });
}

// Without the SAS address the save file takes the dummy name. One run
// writes it once: a second save under that name (another adapter's, or
// the same one's again) is refused and the file keeps the first save.
TEST_F(IrFlash, TheDummyNamedSaveFileIsWrittenOncePerRun) {
  fresh([&] {
    init();
    hook({{"adapter", 0}, {"function", "0x04"}, {"page", "manufacturing.5"}, {"iocStatus", "0x0004"}});
    changeNvram(2, 8, 0x5E);
    ir::ResetSaveState();
    ASSERT_EQ(ir::SaveManPages(kIr), 1);
    ASSERT_STREQ(ir::gsaveFileName, ir::kIrDummySaveFile);
    const std::string path = cwd_ + "/" + ir::kIrDummySaveFile;
    const std::string first = slurp(path);
    ASSERT_FALSE(first.empty());
    changeNvram(2, 8, 0x6F);
    ir::ResetSaveState();
    EXPECT_EQ(ir::SaveManPages(kIr), 0);
    EXPECT_EQ(slurp(path), first) << "the first save stays";
  });
}

TEST_F(IrFlash, AFailedDowngradeKeepsTheSaveFile) {
  std::string error;
  ASSERT_TRUE(hwsim::control::editState(
      [](nlohmann::json &s) {
        s["adapters"][0]["toolboxCleanRefused"] = 1;
        return true;
      },
      &error))
      << error;
  fresh([&] {
    init();
    std::vector<uint8_t> current = upload(1);
    MPI2_FW_IMAGE_HEADER now;
    std::memcpy(&now, current.data(), sizeof now);
    changeNvram(2, 8, 0x5F);
    const std::vector<uint8_t> page2 = readNvram(2);
    EXPECT_EQ(flash(0, firmware(now.FWVersion - 0x01000000), 1), 0x4007);
    const std::string name = saveFile(cwd_);
    ASSERT_FALSE(name.empty());
    // The kept file holds the pages as they were, page 2 with its change.
    const std::string text = slurp(cwd_ + "/" + name);
    char head[40];
    std::snprintf(head, sizeof head, "<$#PS#$>%08d%08zu", 2, page2.size());
    const size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos);
    ASSERT_LE(at + 24 + page2.size(), text.size());
    EXPECT_EQ(std::memcmp(text.data() + at + 24, page2.data(), page2.size()), 0);
    EXPECT_EQ(text.compare(0, 8, "<$#ST#$>"), 0);
    EXPECT_EQ(text.substr(text.size() - 8), "<$#ED#$>");
    EXPECT_EQ(upload(1), current);
    EXPECT_EQ(readNvram(2), page2) << "nothing was erased";
  });
}

// The other upload types: the firmware the adapter runs (type 0, the
// flash's firmware only after a reset), the backup (5), the manufacturing
// pages as NVRAM keeps them (6) and the complete flash (10).
TEST_F(IrFlash, UploadsOfTheRunningFirmwareBackupManufacturingAndComplete) {
  fresh([&] {
    init();
    changeNvram(2, 8, 0x5E);
    const std::vector<uint8_t> page2 = readNvram(2);
    const std::vector<uint8_t> flashFw = upload(1);
    EXPECT_EQ(upload(0), flashFw) << "the adapter runs the firmware it came with";
    EXPECT_EQ(upload(5), flashFw);
    const std::vector<uint8_t> man = upload(6);
    EXPECT_NE(std::search(man.begin(), man.end(), page2.begin(), page2.end()), man.end())
        << "the changed page 2 as NVRAM holds it";
    std::vector<uint8_t> complete = flashFw;
    const std::vector<uint8_t> rom = upload(2);
    complete.insert(complete.end(), rom.begin(), rom.end());
    complete.insert(complete.end(), man.begin(), man.end());
    EXPECT_EQ(upload(10), complete);

    MPI2_FW_IMAGE_HEADER now;
    std::memcpy(&now, flashFw.data(), sizeof now);
    const std::vector<uint8_t> img = firmware(now.FWVersion + 0x01000000);
    ASSERT_EQ(flash(0, img), 0);
    EXPECT_EQ(upload(1), img);
    EXPECT_EQ(upload(0), flashFw) << "still running the old firmware";
    Cmd reset(AB_CTRL_CMD_TYPE, 26, kIr, 0);
    ASSERT_EQ(reset.send(), 0);
    EXPECT_EQ(upload(0), img) << "the flashed firmware runs after the reset";
  });
}

// CTRL/3 with each option-ROM kind (1 x86 BIOS, 2 FCode, 3 EFI): good
// images replace their piece; every refusal of the image checks comes
// before any transfer to or from the flash.
TEST_F(IrFlash, OptionRomImagesOfEveryKindGoodAndBad) {
  auto piece = [](uint8_t codeType, uint16_t deviceId, const char *text) {
    hwsim::MpiRomPieceSpec p;
    p.codeType = codeType;
    p.deviceId = deviceId;
    p.blocks = 2;
    p.versionText = text;
    return hwsim::mpiBuildOptionRom({p});
  };
  const std::vector<uint8_t> x86 = piece(0, 0x0097, "@(#) QOV BIOS 9.01.02.03 ");
  const std::vector<uint8_t> efi = piece(3, 0x1234, "");
  const std::vector<uint8_t> fcode = piece(1, 0x0090, "@(#) QOV FCode Version 4.12.05.08 ");
  auto pcirOf = [](const std::vector<uint8_t> &b) { return static_cast<size_t>(b[0x18] | b[0x19] << 8); };
  // The 8-bit sum made 0 again through the last byte, so that a later check fails.
  auto summed = [](std::vector<uint8_t> b) {
    uint8_t sum = 0;
    for (uint8_t v : b) sum = static_cast<uint8_t>(sum + v);
    b.back() = static_cast<uint8_t>(b.back() - sum);
    return b;
  };
  struct Bad {
    const char *what;
    uint8_t kind;
    std::vector<uint8_t> image;
    int status;
  };
  std::vector<Bad> bad;
  {
    std::vector<uint8_t> b = x86;
    b[0] = 0x00;
    bad.push_back({"ROM signature", 1, b, 0x810C});
    b = x86;
    b[pcirOf(b)] = 'X';
    bad.push_back({"PCIR signature", 1, summed(b), 0x810C});
    b = x86;
    b[0x100] ^= 0x01;
    bad.push_back({"x86 checksum", 1, b, 0x810D});
    b = fcode;
    b[0x100] ^= 0x01;
    bad.push_back({"FCode checksum with its version text", 2, b, 0x810D});
    b = x86;
    b[0x18] = static_cast<uint8_t>(b.size() - 24);
    b[0x19] = static_cast<uint8_t>((b.size() - 24) >> 8);
    bad.push_back({"PCIR pointer 24 bytes before the end", 1, summed(b), 0x810E});
    bad.push_back({"FCode of another family", 2, piece(1, 0x1234, ""), 0x810E});
    bad.push_back({"EFI offered as x86", 1, efi, 0x810E});
    bad.push_back({"x86 offered as EFI", 3, x86, 0x810E});
    bad.push_back({"a kind above 3", 4, x86, 0x8019});
  }
  fresh([&] {
    init();
    journalOn();
    for (const Bad &b : bad) EXPECT_EQ(flash(b.kind, b.image), b.status) << b.what;
    for (const nlohmann::json &e : journal()) {
      EXPECT_NE(e.value("function", ""), "0x12") << "no upload";
      EXPECT_NE(e.value("function", ""), "0x09") << "no download";
    }
    // Good images of each kind, each replacing its own piece.
    const std::vector<std::pair<uint8_t, const std::vector<uint8_t> *>> good = {{1, &x86}, {3, &efi}, {2, &fcode}};
    for (const auto &[kind, image] : good) {
      SCOPED_TRACE(static_cast<int>(kind));
      ASSERT_EQ(flash(kind, *image), 0);
      std::vector<uint8_t> region = upload(2);
      ir::RomPiece pieces[4];
      ASSERT_EQ(ir::GetCoreImage(region.data(), static_cast<int32_t>(region.size()), &pieces[0], &pieces[1],
                                 &pieces[2], &pieces[3]),
                0u);
      const ir::RomPiece &mine = pieces[kind == 1 ? 0 : kind == 3 ? 1 : 2];
      ASSERT_NE(mine.data, nullptr);
      // The piece's body is the image's (the header and checksum may be patched).
      EXPECT_EQ(std::memcmp(mine.data + 0x20, image->data() + 0x20, pcirOf(*image) - 0x20), 0);
      for (ir::RomPiece &p : pieces) std::free(p.data);
    }
    const std::vector<uint8_t> region = upload(2);
    for (const char *text : {"QOV BIOS 9.01.02.03", "QOV FCode Version 4.12.05.08"})
      EXPECT_NE(std::search(region.begin(), region.end(), text, text + std::strlen(text)), region.end()) << text;
  });
}

// The adapter answers the clean of a downgrade with other IOC statuses:
// 0x0022 counts as done and the downgrade goes on; any other refusal
// fails the downgrade before the download, with the save file kept.
TEST_F(IrFlash, ACleanRefusedWithAnotherStatusFailsTheDowngrade) {
  struct Case {
    const char *iocStatus;
    int status;
  } cases[] = {{"0x0004", 0x4004}, {"0x0002", 0x4002}, {"0x0022", 0}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.iocStatus);
    resetTo(hwsim::control::defaultFixtureText());
    for (std::string left = saveFile(cwd_); !left.empty(); left = saveFile(cwd_))
      ASSERT_EQ(unlink((cwd_ + "/" + left).c_str()), 0);
    fresh([&] {
      init();
      std::vector<uint8_t> current = upload(1);
      MPI2_FW_IMAGE_HEADER now;
      std::memcpy(&now, current.data(), sizeof now);
      std::vector<uint8_t> older = firmware(now.FWVersion - 0x01000000);
      hook({{"adapter", 0}, {"function", "0x17"}, {"iocStatus", k.iocStatus}, {"count", 1}});
      journalOn();
      EXPECT_EQ(flash(0, older, 1), k.status);
      const bool downloaded = !journalOf(journal(), "0x09").empty();
      EXPECT_EQ(downloaded, k.status == 0);
      EXPECT_EQ(upload(1), k.status == 0 ? older : current);
      EXPECT_EQ(saveFile(cwd_).empty(), k.status == 0) << "kept after a failure, deleted after success";
    });
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace irtest
