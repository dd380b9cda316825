#include "hba/common/MptFlash.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/HbaOs.h"
#include "hba/common/MptConfig.h"
#include "mpi2/Mpi2FirmwareImage.h"
#include "mpi2/Mpi2Messages.h"

namespace hba {
namespace {

constexpr uint32_t kFrameSize = 48;

uint16_t rd16(const uint8_t *p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

}  // namespace

[[nodiscard]] uint32_t UploadImage(const MptLib &lib, uint32_t ctrlId, uint8_t type, void *buffer, uint32_t size, uint32_t offset,
                     uint32_t *actual, uint32_t chunkSize) {
  MptCtrlView view{};
  if (!lib.find(ctrlId, &view)) {
    MptLog(lib, kMptLogFail, "UploadImage: pCtrl is Null, ctrlId %d\n", ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  MptLog(lib, kMptLogFlash, "\nUploading image...\n");
  auto *dest = static_cast<uint8_t *>(buffer);
  uint32_t remaining = size;
  do {
    const uint32_t chunk = std::min(remaining, chunkSize);
    MptLog(lib, kMptLogFlash, "UploadImage: fwUpload.ImageSize 0x%x\n", chunk);
    AB_MPI_IOCTL_S mpi;
    if (!PrepareMpiIoctl(&mpi, ctrlId, kFrameSize, sizeof(Mpi2FwUploadReply), 256) ||
        (chunk && !(mpi.pDataRead = AllocLow(chunk)))) {
      MptLog(lib, kMptLogFail, "UploadImage: Memory alloc failed\n");
      FreeMpiIoctl(&mpi);
      return AB_ERR_NO_MEMORY;
    }
    auto *q = static_cast<Mpi25FwUploadRequest *>(mpi.pMessageFrame);
    q->Function = kMpi2FunctionFwUpload;
    q->ImageType = type;
    q->ImageOffset = offset;
    q->ImageSize = chunk;
    mpi.dataReadSize = chunk;
    uint32_t rc = static_cast<uint32_t>(SendMpiIoctl(lib, &mpi));
    if (rc != AB_SUCCESS) {
      MptLog(lib, kMptLogFail, "UploadImage: SendMpiIoctl failed retVal %x\n", rc);
      FreeMpiIoctl(&mpi);
      return rc;
    }
    const auto *r = static_cast<const Mpi2FwUploadReply *>(mpi.pReplyFrame);
    const uint16_t s = static_cast<uint16_t>(r->IOCStatus & 0x7FFF);
    if (s != 0) {
      MptLog(lib, kMptLogFail, "Upload failed, maskedIOCStatus = %04x (%s)\n", s, lib.iocStatusName ? lib.iocStatusName(s) : "");
      uint32_t status = kMptStatusBase + s;
      if (size < r->ActualImageSize) {
        if (actual) *actual = r->ActualImageSize;
        status = AB_ERR_BUFFER_TOO_SMALL;
      }
      FreeMpiIoctl(&mpi);
      return status;
    }
    if (actual) *actual = r->ActualImageSize;
    if (chunk) std::memcpy(dest, mpi.pDataRead, chunk);
    FreeMpiIoctl(&mpi);
    offset += chunk;
    dest += chunk;
    remaining -= chunk;
  } while (remaining > 0);
  MptLog(lib, kMptLogFlash, "Upload succeeded\n");
  return AB_SUCCESS;
}

bool FwHeaderSignatureOk(const MPI2_FW_IMAGE_HEADER &h) {
  return (h.Signature == kMpi2FwHeaderSignature && h.Signature0 == kMpi2FwHeaderSignature0)
             ? (h.Signature1 == kMpi2FwHeaderSignature1 && h.Signature2 == kMpi2FwHeaderSignature2)
             : ((h.Signature0 & 0xA5155AFF) <= 1);
}

void FindExtendedImage(const MptLib &lib, const uint8_t *image, uint32_t length, uint32_t headerAt, uint8_t wanted,
                       const Mpi2IocPage0 &ioc, bool highestRevision, const uint8_t **header, uint32_t *size) {
  *header = nullptr;
  if (length < sizeof(MPI2_FW_IMAGE_HEADER) || headerAt > length - sizeof(MPI2_FW_IMAGE_HEADER)) return;
  MPI2_FW_IMAGE_HEADER h;
  std::memcpy(&h, image + headerAt, sizeof h);
  MptLog(lib, kMptLogFlash,
         "GetFirmwareExtendedImage: 1: Signature match fwImageHdr->Signature 0x%x fwImageHdr->ProductID 0x%x "
         "((MPI2_FW_IMAGE_HEADER*)fwImage)->ImageSize 0x%x\n",
         h.Signature0, h.ProductID, h.ImageSize);
  if (!FwHeaderSignatureOk(h) || h.NextImageHeaderOffset == 0) return;
  MptLog(lib, kMptLogFlash,
         "GetFirmwareExtendedImage: 2: Signature match fwImageHdr->Signature 0x%x, fwImageHdr->NextImageHeaderOffset "
         "0x%x\n",
         h.Signature, h.NextImageHeaderOffset);
  uint32_t next = h.NextImageHeaderOffset;
  for (uint32_t steps = 0; next != 0 && steps <= length / 64; ++steps) {
    const uint64_t at = uint64_t{headerAt} + next;
    if (length < 64 || at > length - 64u) break;
    const uint32_t offset = static_cast<uint32_t>(at);
    MPI2_EXT_IMAGE_HEADER ext;
    std::memcpy(&ext, image + offset, sizeof ext);
    MptLog(lib, kMptLogFlash, "GetFirmwareExtendedImage: fwExtImageHdr->ImageType 0x%x extImageType 0x%x\n",
           ext.ImageType, wanted);
    // The extended image must lie inside the image.
    const bool inside = ext.ImageSize >= 64 && ext.ImageSize <= length - offset;
    if (ext.ImageType == wanted && inside) {
      if (wanted == kMpi2ExtImageNvdata) {
        MptLog(lib, kMptLogFlash, "GetFirmwareExtendedImage: IOC OPERATIONAL\n");
        const uint8_t *data = image + offset + 64;
        const uint64_t room = ext.ImageSize - 64u;
        const uint64_t prod = room >= 0x1E ? 4ull * rd16(data + 0x1C) : room;
        if (prod + 0x33 <= room || (!highestRevision && prod + 0x31 <= room)) {
          const uint16_t vendor = rd16(data + prod + 0x28), device = rd16(data + prod + 0x2A);
          const uint8_t rev = data[prod + 0x30];
          MptLog(lib, kMptLogFlash, "GetFirmwareExtendedImage: cfgiProdIdFile->PCIDeviceID 0x%x\n", device);
          bool revOk = rev == ioc.RevisionID;
          if (highestRevision) {
            const uint8_t highest = data[prod + 0x32];
            revOk = rev != 0xFF && (highest == 0 ? rev == ioc.RevisionID : ioc.RevisionID <= highest);
          }
          if (device == ioc.DeviceID && vendor == ioc.VendorID && revOk) {
            MptLog(lib, kMptLogFlash, "GetFirmwareExtendedImage: Matching IDs\n");
            *header = image + offset;
            if (size) {
              *size = ext.ImageSize;
              MptLog(lib, kMptLogFlash, "GetFirmwareExtendedImage: *fwExtImageSize\n");
            }
            return;
          }
        }
      } else {
        MptLog(lib, kMptLogFlash, "GetFirmwareExtendedImage: case 2\n");
        *header = image + offset;
        if (size) *size = ext.ImageSize;
        return;
      }
    }
    next = ext.NextImageHeaderOffset;
    MptLog(lib, kMptLogFlash, "GetFirmwareExtendedImage: fwExtImageHdr->NextImageHeaderOffset 0x%x\n", next);
  }
}

[[nodiscard]] uint32_t UploadCtrlImage(const MptLib &lib, AB_LIB_CMD_PARAM_S *rec, const MptCtrlImageDef &def) {
  const uint8_t type = rec->cmdParam[4];
  MptLog(lib, kMptLogFlash, "UploadCtrlImage: Image type to be uploaded = %d\n", type);
  MptCtrlView view{};
  if (!lib.find(rec->ctrlId, &view)) return AB_ERR_INVALID_CTRL;
  if (!def.accepted(type)) {
    MptLog(lib, kMptLogFail, "UploadCtrlImage: ImageType entered is not Supported\n");
    return AB_ERR_INVALID_PARAM;
  }
  auto copyOut = [&](const uint8_t *src, uint32_t size) {
    if (size == rec->dataSize)
      MptLog(lib, kMptLogFlash, "UploadCtrlImage: Uploaded the image to buffer \n");
    else if (rec->dataSize > size)
      MptLog(lib, kMptLogFlash, "UploadCtrlImage: Buffer OverRun\n");
    else
      MptLog(lib, kMptLogFlash, "UploadCtrlImage: Buffer UnderRun\n");
    std::memcpy(rec->pData, src, std::min(size, rec->dataSize));
  };
  auto upload = [&](uint8_t t, void *buf, uint32_t size, uint32_t *actual) {
    return UploadImage(lib, rec->ctrlId, t, buf, size, 0, actual, def.chunkSize);
  };
  if (type != kMpi2ExtImageNvdata) {
    MptLog(lib, kMptLogFlash, "UploadCtrlImage: ELSE\n");
    uint32_t size = 0;
    uint32_t rc = upload(type, nullptr, 0, &size);
    MptLog(lib, kMptLogFlash, "UploadCtrlImage: imageType = 0x%x imageLen 0x%x actualImageLen 0x%x\n", type,
           rec->dataSize, size);
    if (!rec->pData) {
      rec->dataSize = size;
      MptLog(lib, kMptLogFlash, "UploadCtrlImage: pData is NULL: actualImageLen 0x%x retVal 0x%x\n", size, rc);
      // A length the adapter did not tell is no length: a caller would
      // take the image for an empty one. A buffer too small for the image
      // is how the length is told.
      return rc == AB_ERR_BUFFER_TOO_SMALL && size != 0 ? AB_SUCCESS : rc;
    }
    // A size query that failed tells nothing of the image: its status, not
    // "no such image".
    if (rc != AB_SUCCESS && !(rc == AB_ERR_BUFFER_TOO_SMALL && size != 0)) return rc;
    if (size == 0 || rec->dataSize == 0) {
      MptLog(lib, kMptLogFail, "UploadCtrlImage: Requested image does not exist\n");
      return kMptErrImageAbsent;
    }
    // Not cleared: a successful upload writes every byte of it.
    std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[size]);
    if (!buf) {
      MptLog(lib, kMptLogFail, "UploadCtrlImage: memory allocation failed\n");
      return AB_ERR_NO_MEMORY;
    }
    rc = upload(type, buf.get(), size, nullptr);
    MptLog(lib, kMptLogFlash, "UploadCtrlImage: retVal = 0x%x\n", rc);
    if (rc != AB_SUCCESS) return rc;
    copyOut(buf.get(), size);
    return AB_SUCCESS;
  }
  MptLog(lib, kMptLogFlash, "UploadCtrlImage: MPI2_EXT_IMAGE_TYPE_NVDATA\n");
  uint32_t size = 0;
  uint32_t rc = upload(kMpi2FwImageTypeFirmware, nullptr, 0, &size);
  if (rc == AB_ERR_BUFFER_TOO_SMALL && size != 0) rc = AB_SUCCESS;
  std::vector<uint8_t> fw;
  try {
    fw.resize(size);
  } catch (const std::bad_alloc &) {
    MptLog(lib, kMptLogFail, "UploadCtrlImage: memory allocation failed\n");
    return AB_ERR_NO_MEMORY;
  }
  if (rc == AB_SUCCESS && size) rc = upload(kMpi2FwImageTypeFirmware, fw.data(), size, nullptr);
  // Only a firmware of no size is absent: an upload that failed answers
  // its own status.
  if (rc != AB_SUCCESS) {
    MptLog(lib, kMptLogFail, "UploadCtrlImage: firmware upload failed, retVal = 0x%x\n", rc);
    return rc;
  }
  if (size == 0) {
    MptLog(lib, kMptLogFail, "UploadCtrlImage: Requested image does not exist\n");
    return kMptErrImageAbsent;
  }
  const uint8_t *ext = nullptr;
  uint32_t extSize = 0;
  rc = def.findExtended(rec->ctrlId, fw.data(), size, &ext, &extSize, kMpi2ExtImageNvdata);
  if (rc != AB_SUCCESS) return rc;
  if (!ext) {
    MptLog(lib, kMptLogFail, "UploadCtrlImage: GetFirmwareExtendedImage not present\n");
    return kMptErrImageAbsent;
  }
  if (rec->dataSize == 0 || !rec->pData) {
    MptLog(lib, kMptLogFlash, "UploadCtrlImage: GetFirmwareExtendedImage present\n");
    rec->dataSize = extSize;
    return AB_SUCCESS;
  }
  copyOut(ext, extSize);
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t UseToolBoxToClean(const MptLib &lib, uint32_t ctrlId, uint32_t flags) {
  MptLog(lib, kMptLogStep, "UseToolBoxToClean : flags = %x\n", flags);
  if (flags != kMptCleanOther && flags != kMptCleanPersistent) return kMptErrToolboxFlags;
  MptCtrlView view{};
  if (!lib.find(ctrlId, &view)) return AB_ERR_INVALID_CTRL;
  AB_MPI_IOCTL_S mpi;
  if (!PrepareMpiIoctl(&mpi, ctrlId, sizeof(Mpi2ToolboxCleanRequest), 20, 0)) {
    MptLog(lib, kMptLogFail, "UseToolBoxToClean : Memory alloc failed\n");
    FreeMpiIoctl(&mpi);
    return AB_ERR_NO_MEMORY;
  }
  auto *q = static_cast<Mpi2ToolboxCleanRequest *>(mpi.pMessageFrame);
  q->Function = kMpi2FunctionToolbox;
  q->Tool = 0;
  q->Flags = flags;
  mpi.dataDirection = 1;
  mpi.timeout = kMptMinTimeout;
  MptLog(lib, kMptLogStep, "UseToolBoxToClean : Sending MpiIoctl\n");
  uint32_t rc = static_cast<uint32_t>(SendMpiIoctl(lib, &mpi));
  MptLog(lib, kMptLogStep, "UseToolBoxToClean : Sending MpiIoctl rval = %d\n", rc);
  if (rc != AB_SUCCESS) {
    MptLog(lib, kMptLogFail, "UseToolBoxToClean : Failed to erase man pages in persistent region\n");
    FreeMpiIoctl(&mpi);
    return rc;
  }
  uint16_t s;
  std::memcpy(&s, static_cast<const uint8_t *>(mpi.pReplyFrame) + 14, 2);
  s &= 0x7FFF;
  FreeMpiIoctl(&mpi);
  MptLog(lib, kMptLogStep, "UseToolBoxToClean : IOCStatus = %d\n", s);
  if (s == 7) {
    MptLog(lib, kMptLogFail, "UseToolBoxToClean : Existing firmware does not support this operation\n");
    return kMptStatusBase + 7;
  }
  // Besides success only 0x0022 leaves the region clean; any other refusal
  // fails the command instead of passing for a clean region.
  if (s != 0 && s != 0x0022) {
    MptLog(lib, kMptLogFail, "UseToolBoxToClean : Failed to erase man pages in persistent region\n");
    return kMptStatusBase + s;
  }
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t doFwDownload(const MptLib &lib, uint32_t ctrlId, uint8_t type, const uint8_t *image, int32_t size,
                      uint32_t offset, uint32_t timeout, uint32_t senseBytes) {
  MptLog(lib, kMptLogStep, "Entered doFwDownload\n");
  MptCtrlView view{};
  if (!lib.find(ctrlId, &view)) {
    MptLog(lib, kMptLogFail, "doFwDownload: pCtrl is Null, ctrlId %d\n", ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  MptLog(lib, kMptLogStep, "\nDownloading image...\n");
  const uint32_t total = size > 0 ? static_cast<uint32_t>(size) : 0;
  uint32_t remaining = total;
  while (remaining > 0) {
    const uint32_t chunk = std::min(remaining, kMptDownloadChunk);
    AB_MPI_IOCTL_S mpi;
    if (!PrepareMpiIoctl(&mpi, ctrlId, 48, sizeof(Mpi2FwDownloadReply), senseBytes) ||
        !(mpi.pDataWrite = AllocLow(chunk))) {
      MptLog(lib, kMptLogFail, "doFwDownload: Memory alloc failed\n");
      FreeMpiIoctl(&mpi);
      return AB_ERR_NO_MEMORY;
    }
    auto *q = static_cast<Mpi25FwDownloadRequest *>(mpi.pMessageFrame);
    q->Function = kMpi2FunctionFwDownload;
    q->ImageType = type;
    q->MsgFlags = chunk == remaining ? kMpi2FwDownloadLastSegment : 0;
    q->TotalImageSize = total;
    q->ImageOffset = offset;
    q->ImageSize = chunk;
    std::memcpy(mpi.pDataWrite, image, chunk);
    mpi.dataWriteSize = chunk;
    mpi.dataDirection = 1;
    mpi.timeout = timeout;
    uint32_t rc = static_cast<uint32_t>(SendMpiIoctl(lib, &mpi));
    if (rc != AB_SUCCESS) {
      MptLog(lib, kMptLogFail, "doFWDownload: SendMpiIoctl failed retVal %x\n", rc);
      FreeMpiIoctl(&mpi);
      return rc;
    }
    uint16_t s;
    std::memcpy(&s, static_cast<const uint8_t *>(mpi.pReplyFrame) + offsetof(Mpi2FwDownloadReply, IOCStatus), 2);
    s &= 0x7FFF;
    FreeMpiIoctl(&mpi);
    if (s != 0) {
      MptLog(lib, kMptLogFail, "Download failed, maskedIOCStatus = %04x (%s)\n", s,
             lib.iocStatusName ? lib.iocStatusName(s) : "");
      return kMptStatusBase + s;
    }
    image += chunk;
    offset += chunk;
    remaining -= chunk;
  }
  MptLog(lib, kMptLogStep, "Download succeeded\n");
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t FirmwareVersionRule(const MptLib &lib, const MPI2_FW_IMAGE_HEADER &now, const MPI2_FW_IMAGE_HEADER &next) {
  const uint8_t nowMajor = static_cast<uint8_t>(now.FWVersion >> 24), newMajor = static_cast<uint8_t>(next.FWVersion >> 24);
  if (newMajor < nowMajor) {
    MptLog(lib, kMptLogFail, "FlashCtrlFirmware: Firmware downgrade is not supported !!!");
    return kMptErrFwDowngrade;
  }
  if (newMajor == nowMajor) {
    if ((next.NVDATAVersion >> 24) < (now.NVDATAVersion >> 24)) {
      MptLog(lib, kMptLogFail, "FlashCtrlFirmware: NVDATA version mismatch!!!");
      return kMptErrFwNvdata;
    }
    MptLog(lib, kMptLogStep, "FlashCtrlFirmware: NVDATA version is valid. Flashing the firmware.");
  } else {
    MptLog(lib, kMptLogStep, "FlashCtrlFirmware: Flashing the firmware ");
  }
  return AB_SUCCESS;
}

}  // namespace hba
