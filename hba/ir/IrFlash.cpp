#include "hba/ir/IrFlash.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "hba/common/MptFlash.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrImage.h"
#include "hba/ir/IrManPages.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrOs.h"
#include "hba/ir/IrStatus.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTransport.h"
#include "mpi2/Mpi2FirmwareImage.h"
#include "mpi2/Mpi2Messages.h"

namespace ir {

namespace {


uint16_t rd16(const uint8_t *p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
[[nodiscard]] uint32_t rd32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}


}  // namespace

[[nodiscard]] uint32_t GetIOCPage0(uint32_t ctrlId, Mpi2IocPage0 *page) {
  AB_CONFIG_PAGE_S icp{};
  icp.ctrlId = ctrlId;
  icp.dataLen = sizeof *page;
  icp.pData = std::calloc(1, sizeof *page);
  if (!icp.pData) return AB_ERR_NO_MEMORY;
  icp.request.Header.PageType = kMpi2PageTypeIoc;
  icp.request.Header.PageNumber = 0;
  uint32_t rc = GetConfigPage(&icp, kMpi2ConfigActionPageReadCurrent);
  if (rc == AB_SUCCESS) std::memcpy(page, icp.pData, std::min<size_t>(sizeof *page, icp.dataLen));
  std::free(icp.pData);
  return rc;
}

[[nodiscard]] uint32_t UploadImage(uint32_t ctrlId, uint8_t type, void *buffer, uint32_t size, uint32_t offset, uint32_t *actual) {
  return hba::UploadImage(IrMptLib(), ctrlId, type, buffer, size, offset, actual, kIrFlashChunk);
}

[[nodiscard]] uint32_t doFwDownload(uint32_t ctrlId, uint8_t type, const uint8_t *image, int32_t size, uint32_t offset) {
  return hba::doFwDownload(IrMptLib(), ctrlId, type, image, size, offset, 0, 256);
}

[[nodiscard]] uint32_t UseToolBoxToClean(uint32_t ctrlId, uint32_t flags) {
  return hba::UseToolBoxToClean(IrMptLib(), ctrlId, flags);
}

[[nodiscard]] uint32_t GetFirmwareExtendedImage(uint32_t ctrlId, const uint8_t *image, uint32_t length, const uint8_t **header,
                                  uint32_t *size, uint8_t wanted) {
  *header = nullptr;
  if (!gABSystemIR.GetCtrl(ctrlId)) {
    DebugLog("GetFirmwareExtendedImage: pCtrl is Null, ctrlId %d\n", ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  DebugLog("GetFirmwareExtendedImage: ctrlId %d\n", ctrlId);
  Mpi2IocPage0 ioc{};
  uint32_t rc = GetIOCPage0(ctrlId, &ioc);
  if (rc != AB_SUCCESS) {
    DebugLog("GetFirmwareExtendedImage: GetIOCPage0 Failed, ctrlId %d, rval %x\n", ctrlId, rc);
    return rc;
  }
  hba::FindExtendedImage(IrMptLib(), image, length, 0, wanted, ioc, false, header, size);
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t DownloadFirmware(uint32_t ctrlId, const uint8_t *image, int32_t size) {
  return hba::DownloadFirmware(IrManPageLib(), ctrlId, image, size);
}

namespace {

// The flash's piece of `codeType` with the maker extension pieces that
// belong to it; null when the flash holds none.
[[nodiscard]] uint32_t doBiosFcodeUpload(const RomFlashDef &def, uint32_t ctrlId, uint8_t **out, uint32_t *outLength,
                           uint8_t codeType) {
  *out = nullptr;
  *outLength = 0;
  uint32_t region = 0;
  uint32_t rc = def.upload(ctrlId, kMpi2FwImageTypeBios, nullptr, 0, 0, &region);
  if (rc != AB_SUCCESS) {
    DebugLog("doBiosFcodeUpload: Upload failed, retVal = 0x%x\n", rc);
    return rc;
  }
  std::vector<uint8_t> result;
  bool found = false;
  uint32_t offset = 0;
  while (offset < region) {
    std::vector<uint8_t> buf(std::min<uint32_t>(64 * 1024, region - offset));
    if ((rc = def.upload(ctrlId, kMpi2FwImageTypeBios, buf.data(), static_cast<uint32_t>(buf.size()), offset,
                          nullptr)) != AB_SUCCESS) {
      DebugLog("doBiosFcodeUpload: Upload failed, retVal = 0x%x\n", rc);
      return rc;
    }
    const uint16_t sig = buf.size() >= 2 ? rd16(buf.data()) : 0;
    if (sig != 0xAA55 && sig != 0xBB55) {
      DebugLog("doBiosFcodeUpload: Image's ROM signature %04x is invalid, retVal = 0x%x\n", sig, kIrErrImageSignature);
      return kIrErrImageSignature;
    }
    auto invalid = [&] {
      DebugLog("doBiosFcodeUpload: Image's PCIR signature is invalid, retVal = 0x%x\n", kIrErrImageSignature);
      return kIrErrImageSignature;
    };
    auto reload = [&](uint32_t size) {
      buf.resize(size);
      uint32_t r = def.upload(ctrlId, kMpi2FwImageTypeBios, buf.data(), size, offset, nullptr);
      if (r != AB_SUCCESS) DebugLog("doBiosFcodeUpload: Upload failed, retVal = 0x%x\n", r);
      return r;
    };
    if (buf.size() < 0x1A) return invalid();
    // The structure and the piece must lie inside the region.
    const uint32_t pcir = rd16(buf.data() + 0x18);
    if (pcir + 24 > region - offset) return invalid();
    if (pcir + 24 > buf.size() && (rc = reload(pcir + 24)) != AB_SUCCESS) return rc;
    if (std::memcmp(buf.data() + pcir, "PCIR", 4) != 0) return invalid();
    const uint32_t piece = rd16(buf.data() + pcir + 0x10) * 512u;
    if (piece == 0 || piece > region - offset) return invalid();
    if (buf.size() < piece && (rc = reload(piece)) != AB_SUCCESS) return rc;
    const uint8_t type = buf[pcir + 0x14];
    const bool extension = type == 0xFF && piece > 0x3B && std::memcmp(buf.data() + 4, "RUDE", 4) == 0 && buf[0x34] == 2;
    const uint8_t owner = extension ? buf[0x3B] >> 4 : 0;
    if (type == codeType) {
      result.assign(buf.begin(), buf.begin() + piece);
      found = true;
    } else if (extension && ((codeType == kRomCodeX86 && owner == 1) || (codeType == kRomCodeEfi && owner == 3))) {
      result.insert(result.end(), buf.begin(), buf.begin() + piece);
    }
    offset += piece;
  }
  if (!found) return AB_SUCCESS;
  *out = static_cast<uint8_t *>(std::malloc(result.size()));
  if (!*out) {
    DebugLog("doBiosFcodeUpload: Memory alloc failed\n");
    return AB_ERR_NO_MEMORY;
  }
  std::memcpy(*out, result.data(), result.size());
  *outLength = static_cast<uint32_t>(result.size());
  return AB_SUCCESS;
}

}  // namespace

[[nodiscard]] uint32_t doBiosFcodeDownload(const RomFlashDef &def, AB_LIB_CMD_PARAM_S *rec, const Mpi2IocPage0 &ioc) {
  const auto *image = static_cast<const uint8_t *>(rec->pData);
  const int32_t length = static_cast<int32_t>(std::min<uint32_t>(rec->dataSize, 0x7FFFFFFF));
  DebugLog("DoBiosFcodeDownload : Full length of the image = %x\n", length);
  const uint8_t kind = rec->cmdParam[4];
  const uint8_t wanted = kind == 1 ? kRomCodeX86 : kind == 2 ? kRomCodeFcode : kRomCodeEfi;
  DebugLog("doBiosFcodeDownload: Flash Type = 0x%x\n", wanted);
  uint32_t rc = verifyBiosFcodeImage(ioc.DeviceID, image, length, wanted, def.family);
  if (rc != AB_SUCCESS) return rc;
  RomPiece mine[3], extra;  // x86, EFI, FCode
  rc = GetCoreImage(image, length, &mine[0], &mine[1], &mine[2], &extra);
  if (rc != AB_SUCCESS) {
    DebugLog("doBiosFcodeDownload: Memory alloc failed\n");
    for (RomPiece &p : mine) std::free(p.data);
    std::free(extra.data);
    return rc;
  }
  static constexpr uint8_t types[3] = {kRomCodeX86, kRomCodeEfi, kRomCodeFcode};
  static constexpr const char *labels[3] = {"x86 BIOS", "EFI BIOS", "FCODE"};
  static constexpr const char *missing[3] = {
      "doBiosFcodeDownload:No x86 BIOS image exists in FLASH, and image won't be downloaded\n",
      "doBiosFcodeDownload:No EFI BIOS image exists in FLASH, and image won't be downloaded\n",
      "doBiosFcodeDownload:No FCODE image exists in FLASH, and image won't be downloaded\n"};
  std::vector<uint8_t> pieces[3], tails[2];
  for (int t = 0; t < 3 && rc == AB_SUCCESS; ++t) {
    if (mine[t].data) {
      pieces[t].assign(mine[t].data, mine[t].data + mine[t].length);
      PrintImageVersion(labels[t], pieces[t].data(), static_cast<int32_t>(pieces[t].size()));
      if (types[t] == wanted)
        rc = verifyBiosFcodeImage(ioc.DeviceID, pieces[t].data(), static_cast<int32_t>(pieces[t].size()), types[t],
                                  def.family);
      continue;
    }
    if (types[t] == wanted) continue;
    uint8_t *flash = nullptr;
    uint32_t flashLength = 0;
    rc = doBiosFcodeUpload(def, rec->ctrlId, &flash, &flashLength, types[t]);
    // The other kinds' pieces are read from the flash to be kept: one that
    // cannot be read is no piece that is absent.
    if (rc != AB_SUCCESS && rc != AB_ERR_NO_MEMORY && rc != kIrErrImageSignature)
      (void)AB_NoteFailedRead(rec, AB_FAILED_READ_FLASH_IMAGE, rc);  // rc ends the loop below
    if (rc != AB_SUCCESS) break;
    if (!flash) {
      DebugLog("%s", missing[t]);
      continue;
    }
    int32_t len = static_cast<int32_t>(flashLength);
    if (t < 2) {
      uint8_t *tail = nullptr;
      int32_t tailLength = 0;
      if (!SplitRomImageTail(&flash, &len, &tail, &tailLength)) rc = AB_ERR_NO_MEMORY;
      if (tail) tails[t].assign(tail, tail + tailLength);
      std::free(tail);
    }
    pieces[t].assign(flash, flash + len);
    std::free(flash);
    PrintImageVersion(labels[t], pieces[t].data(), static_cast<int32_t>(pieces[t].size()));
  }
  for (RomPiece &p : mine) std::free(p.data);
  std::vector<uint8_t> extraBytes(extra.data, extra.data + extra.length);
  std::free(extra.data);
  if (rc != AB_SUCCESS) return rc;
  const bool hasEfi = !pieces[1].empty(), hasFcode = !pieces[2].empty();
  const bool last[3] = {!hasEfi && !hasFcode, !hasFcode, true};
  for (int t = 0; t < 3; ++t)
    if (!pieces[t].empty())
      fixupBiosFcodeImage(ioc.DeviceID, pieces[t].data(), static_cast<int32_t>(pieces[t].size()), last[t]);
  std::vector<uint8_t> region;
  for (const auto *part : {&pieces[0], &pieces[1], &pieces[2], &extraBytes, &tails[0], &tails[1]})
    region.insert(region.end(), part->begin(), part->end());
  DebugLog("image1Len = %x, image2Len = %x, image3Len = %x extraSize = %x image4Len = %x image5Len = %x",
           static_cast<unsigned>(pieces[0].size()), static_cast<unsigned>(pieces[1].size()),
           static_cast<unsigned>(pieces[2].size()), static_cast<unsigned>(extraBytes.size()),
           static_cast<unsigned>(tails[0].size()), static_cast<unsigned>(tails[1].size()));
  return def.download(rec->ctrlId, kMpi2FwImageTypeBios, region.data(), static_cast<int32_t>(region.size()), 0);
}

[[nodiscard]] uint32_t DecideFlashCommand(AB_LIB_CMD_PARAM_S *rec) {
  DebugLog("DecideFlashCommand:CommandParam received:%d", rec->cmdParam[4]);
  // Only the four listed kinds are flashed; any other is refused before a
  // request is sent.
  if (rec->cmdParam[4] > 3) return AB_ERR_INVALID_PARAM;
  return FlashCtrlFirmware(rec);
}

[[nodiscard]] uint32_t FlashCtrlFirmware(AB_LIB_CMD_PARAM_S *rec) {
  DebugLog("Entered flash ctrl firmware\n");
  CABCtrl *ctrl = gABSystemIR.GetCtrl(rec->ctrlId);
  if (!ctrl) {
    DebugLog("FlashCtrlFirmware: pCtrl is Null, ctrlId %d\n", rec->ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  Mpi2IocPage0 ioc{};
  uint32_t rc = GetIOCPage0(rec->ctrlId, &ioc);
  if (rc != AB_SUCCESS) {
    DebugLog("FlashCtrlFirmware: GetIOCPage0 Failed, ctrlId %d, rval %x\n", rec->ctrlId, rc);
    return AB_NoteFailedRead(rec, AB_FAILED_READ_IOC_PAGE0, rc);
  }
  if (rec->cmdParam[4] != 0) {
    static constexpr RomFlashDef def{UploadImage, doFwDownload, IrSameFamily};
    rc = doBiosFcodeDownload(def, rec, ioc);
    if (rc == AB_SUCCESS) {
      ctrl->biosVersions[0] = 0;
      std::memset(ctrl->packageVersion, 0, sizeof ctrl->packageVersion);
    }
    return rc;
  }
  const auto *image = static_cast<const uint8_t *>(rec->pData);
  const uint32_t length = rec->dataSize;
  std::vector<uint8_t> current(512);
  const IrCtrlIdentity id{ioc.VendorID, ioc.DeviceID, ioc.RevisionID};
  const bool downgrade = rec->cmdParam[5] == 1;
  // The checksum comes first; the current header is read only for a sound image.
  uint32_t sum = 0;
  for (uint32_t i = 0; i + 4 <= length; i += 4) sum += rd32(image + i);
  if (sum != 0) {
    DebugLog("FlashCtrlFirmware: Image's checksum is invalid!\n");
    return kIrErrFwChecksum;
  }
  rc = UploadImage(rec->ctrlId, kMpi2FwImageTypeFirmware, current.data(), 512, 0, nullptr);
  if (rc != AB_SUCCESS) {
    DebugLog("FlashCtrlFirmware: UploadImage failed, retVal = 0x%x", rc);
    return AB_NoteFailedRead(rec, AB_FAILED_READ_FLASH_IMAGE, rc);
  }
  rc = CheckFirmwareImage(image, length, current.data(), 512, id, downgrade);
  if (downgrade) {
    if (rc == kIrErrFwDowngrade) {
      DebugLog("FlashCtrlFirmware : Downgrading is not possible. Invalid firmware image\n");
      return rc;
    }
    if (rc != AB_SUCCESS) return rc;
    DebugLog("FlashCtrlFirmware: Downgrading to older phase !!!");
    rc = DownloadFirmware(rec->ctrlId, image, static_cast<int32_t>(length));
    if (rc != AB_SUCCESS) {
      DebugLog("FlashCtrlFirmware Failed\n");
      return rc;
    }
    DebugLog("FlashCtrlFirmware : Firmware Downgrade is Successful\n");
    hba::DeleteSaveFile(IrManPageLib());
    return rc;
  }
  if (rc != AB_SUCCESS) return rc;
  DebugLog("FlashCtrlFirmware: Flashing the firmware.");
  return doFwDownload(rec->ctrlId, kMpi2FwImageTypeFirmware, image, static_cast<int32_t>(length), 0);
}

[[nodiscard]] uint32_t UploadCtrlImage(AB_LIB_CMD_PARAM_S *rec) {
  static constexpr hba::MptCtrlImageDef def{kIrFlashChunk,
                                            [](uint8_t t) { return t <= 3 || t == 5 || t == 6 || t == 10; },
                                            GetFirmwareExtendedImage};
  return hba::UploadCtrlImage(IrMptLib(), rec, def);
}

[[nodiscard]] uint32_t ResetController(AB_LIB_CMD_PARAM_S *rec) {
  DebugLog("ResetController: Entry");
  uint32_t rc = static_cast<uint32_t>(ResetControllerFunc(rec->ctrlId));
  if (rc != AB_SUCCESS) DebugLog("ResetController: retVal = 0x%x ", rc);
  return rc;
}

}  // namespace ir
