#include "hba/it/ItFlash.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>
#include <algorithm>

#include "hba/common/MptFlash.h"
#include "hba/ir/IrFlash.h"
#include "hba/it/ItSystem.h"
#include "hba/it/ItDebug.h"
#include "hba/it/ItManPages.h"
#include "hba/it/ItMpi.h"
#include "hba/it/ItTransport.h"
#include "mpi2/Mpi2FirmwareImage.h"

namespace it {
namespace {

// The running firmware's header lies within the flash's firmware region.
constexpr uint32_t kItMaxFirmwareBytes = 16u << 20;

bool sameFamily(uint16_t imageDeviceId, uint16_t ctrlDeviceId);

}  // namespace

[[nodiscard]] uint32_t GetFirmwareExtendedImage(uint32_t ctrlId, const uint8_t *image, uint32_t length, const uint8_t **header,
                                  uint32_t *size, uint8_t wanted) {
  *header = nullptr;
  if (!CABSystem_GetCtrl(ctrlId)) {
    DebugLog(kItLogFail, "GetFirmwareExtendedImage: pCtrl is Null, ctrlId %d\n", ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  DebugLog(kItLogFlash, "GetFirmwareExtendedImage: ctrlId %d\n", ctrlId);
  Mpi2IocPage0 ioc{};
  uint32_t rc = GetIOCPage0(ctrlId, &ioc);
  if (rc != AB_SUCCESS) {
    DebugLog(kItLogFail, "GetFirmwareExtendedImage: GetIOCPage0 Failed, ctrlId %d, rval %x\n", ctrlId, rc);
    return rc;
  }
  FindFirmwareExtendedImage(ioc, image, length, header, size, wanted);
  return AB_SUCCESS;
}

void FindFirmwareExtendedImage(const Mpi2IocPage0 &ioc, const uint8_t *image, uint32_t length, const uint8_t **header,
                               uint32_t *size, uint8_t wanted) {
  *header = nullptr;
  if (length < sizeof(MPI2_FW_IMAGE_HEADER)) return;
  // The boot block's size is where the firmware header starts. Firmware
  // flashed without a boot block carries its own header first, its
  // ImageSize the whole image's (as FlashCtrlFirmware reads the adapter's
  // current firmware).
  MPI2_FW_IMAGE_HEADER first;
  std::memcpy(&first, image, sizeof first);
  const bool plain = first.Signature == kMpi2FwHeaderSignature && first.Signature0 == kMpi2FwHeaderSignature0 &&
                     first.ImageSize > length - sizeof first;
  hba::FindExtendedImage(ItMptLib(), image, length, plain ? 0 : first.ImageSize, wanted, ioc, true, header, size);
}

[[nodiscard]] uint32_t UploadCtrlImage(AB_LIB_CMD_PARAM_S *rec) {
  static constexpr hba::MptCtrlImageDef def{
      kItUploadChunk,
      [](uint8_t t) { return t <= 3 || t == 5 || t == 6 || (t >= 9 && t <= 11) || (t >= 13 && t <= 15); },
      GetFirmwareExtendedImage};
  return hba::UploadCtrlImage(ItMptLib(), rec, def);
}

[[nodiscard]] uint32_t ResetController(AB_LIB_CMD_PARAM_S *rec) {
  DebugLog(kItLogStep, "ResetController: Entry");
  uint32_t rc = static_cast<uint32_t>(ResetControllerFunc(rec->ctrlId));
  if (rc != AB_SUCCESS) DebugLog(kItLogFail, "ResetController: retVal = 0x%x ", rc);
  return rc;
}

namespace {

bool inFamily(uint16_t id) { return (id >= 0xAA && id <= 0xAF) || (id >= 0xD0 && id <= 0xD2); }

bool sameFamily(uint16_t imageDeviceId, uint16_t ctrlDeviceId) {
  return inFamily(ctrlDeviceId) ? inFamily(imageDeviceId) : imageDeviceId == ctrlDeviceId;
}

}  // namespace

bool DeviceIdCompare(uint16_t imageDevice, uint16_t ctrlDevice) {
  DebugLog(kItLogFlash, "%s: HwDeviceId 0x%x FwDeviceID 0x%x", "DeviceIdCompare", ctrlDevice, imageDevice);
  if (inFamily(ctrlDevice)) DebugLog(kItLogFlash, "Match1\n");
  return sameFamily(imageDevice, ctrlDevice);
}

bool DoesImageMatchController(const uint8_t *image, uint32_t length, uint32_t ctrlId, const Mpi2IocPage0 &ioc) {
  const CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId);
  if (!ctrl) return false;
  const uint16_t device = static_cast<uint16_t>(ctrl->pciDeviceId);
  const uint8_t revision = static_cast<uint8_t>(ctrl->pciRevision);
  DebugLog(kItLogFlash, "DoesImageMatchController: device id = %x revision id = %x\n", device, revision);
  const uint8_t *ext = nullptr;
  uint32_t extSize = 0;
  FindFirmwareExtendedImage(ioc, image, length, &ext, &extSize, kMpi2ExtImageSupportedDevices);
  if (!ext) {
    DebugLog(kItLogFail, "DoesImageMatchController: ERROR: Failed to find Supported Devices Extended Image \n\n");
    return false;
  }
  // The entries must lie inside the extended image.
  const uint8_t *data = ext + sizeof(MPI2_EXT_IMAGE_HEADER);
  const uint32_t room = extSize - static_cast<uint32_t>(sizeof(MPI2_EXT_IMAGE_HEADER));
  if (room < offsetof(MPI2_SUPPORTED_DEVICES_DATA, SupportedDevice)) {
    DebugLog(kItLogFail, "DoesImageMatchController: ERROR: Failed to find Supported Devices Extended Image \n\n");
    return false;
  }
  const uint32_t listed = data[offsetof(MPI2_SUPPORTED_DEVICES_DATA, NumberOfDevices)];
  const uint32_t fits =
      (room - static_cast<uint32_t>(offsetof(MPI2_SUPPORTED_DEVICES_DATA, SupportedDevice))) / sizeof(MPI2_SUPPORTED_DEVICE);
  const uint32_t count = listed < fits ? listed : fits;
  bool idMatched = false, supported = false;
  MPI2_SUPPORTED_DEVICE dev{};
  for (uint32_t i = 0; i < count; ++i) {
    std::memcpy(&dev, data + offsetof(MPI2_SUPPORTED_DEVICES_DATA, SupportedDevice) + i * sizeof dev, sizeof dev);
    DebugLog(kItLogFlash, "DoesImageMatchController: fwExtSupportedDevice.DeviceID = %x \n", dev.DeviceID);
    if (!DeviceIdCompare(dev.DeviceID, device)) continue;
    idMatched = true;
    DebugLog(kItLogFlash,
             "DoesImageMatchController: Device is supported fwExtSupportedDevice.DeviceID = 0x%x deviceId 0x%x\n",
             dev.DeviceID, device);
    DebugLog(kItLogFlash,
             "DoesImageMatchController: Device is supported fwExtSupportedDevice.LowPCIRev = 0x%x "
             "fwExtSupportedDevice.HighPCIRev 0x%x\n",
             dev.LowPCIRev, dev.HighPCIRev);
    if (revision >= dev.LowPCIRev && revision <= dev.HighPCIRev) supported = true;
  }
  if (idMatched) {
    if (!supported)
      DebugLog(kItLogFail,
               "DoesImageMatchController: Firmware revision out of supported range HighPCIRev 0x%x LowPCIRev 0x%x \n",
               dev.HighPCIRev, dev.LowPCIRev);
    return supported;
  }
  DebugLog(kItLogFail, "DoesImageMatchController: ERROR: Firmware image does not support Target Adapter Device ID (%x) \n",
           device);
  for (uint32_t i = 0; i < count; ++i) {
    std::memcpy(&dev, data + offsetof(MPI2_SUPPORTED_DEVICES_DATA, SupportedDevice) + i * sizeof dev, sizeof dev);
    DebugLog(kItLogFail, "DoesImageMatchController: 0x%x ", dev.DeviceID);
  }
  return false;
}

[[nodiscard]] uint32_t ValidateFirmwareImage(const uint8_t *image, uint32_t length, uint32_t ctrlId, const Mpi2IocPage0 *read) {
  if (!CABSystem_GetCtrl(ctrlId)) {
    DebugLog(kItLogFail, "ValidateFirmwareImage: pCtrl is Null, ctrlId %d\n", ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  // Both headers must lie inside the image.
  MPI2_FW_IMAGE_HEADER first{};
  if (length < sizeof first) {
    DebugLog(kItLogFail, "ValidateFirmwareImage: Failed  0x%x", 0u);
    return kItErrSignature;
  }
  std::memcpy(&first, image, sizeof first);
  if (!hba::FwHeaderSignatureOk(first)) {
    DebugLog(kItLogFail, "ValidateFirmwareImage: Failed  0x%x", first.Signature0 & 0xA5155AFFu);
    return kItErrSignature;
  }
  DebugLog(kItLogFail, "ValidateFirmwareImage: CBB Signature verified sucessfully");
  DebugLog(kItLogFail, "ValidateFirmwareImage: STAGE 1: Check for Firmware header signature\n");
  MPI2_FW_IMAGE_HEADER fw{};
  if (first.ImageSize > length - sizeof fw) {
    DebugLog(kItLogFail, "ValidateFirmwareImage: Failed");
    return kItErrSignature;
  }
  std::memcpy(&fw, image + first.ImageSize, sizeof fw);
  if (!hba::FwHeaderSignatureOk(fw)) {
    DebugLog(kItLogFail, "ValidateFirmwareImage: Failed");
    return kItErrSignature;
  }
  DebugLog(kItLogFail, "ValidateFirmware: STAGE 2:  Validate Checksum field in Firmware header\n");
  if (length > 3) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i + 4 <= length; i += 4) {
      uint32_t w;
      std::memcpy(&w, image + i, 4);
      sum += w;
    }
    if (sum != 0) {
      DebugLog(kItLogFail, "ValidateFirmwareImage: Image's checksum is invalid!\n");
      return kItErrChecksum;
    }
  }
  DebugLog(kItLogFail, "ValidateFirmwareImage: Firmware Image has a Valid Checksum \n");
  if ((fw.ProductID & 0x0F00) == 0x0700) {
    DebugLog(kItLogFail, "ValidateFirmwareImage: IR FW flashing unsupported!!!");
    return kItErrIrFirmware;
  }
  DebugLog(kItLogFail, "ValidateFirmwareImage: Firmware Version %02d.%02d.%02d.%02d\n", fw.FWVersion >> 24,
           (fw.FWVersion >> 16) & 0xFF, (fw.FWVersion >> 8) & 0xFF, fw.FWVersion & 0xFF);
  DebugLog(kItLogFail,
           "ValidateFirmwareImage: STAGE 3: Check if FW image supports this Adapter based on Device Id and Chip "
           "Revision\n");
  // Both checks of the adapter take one IOC page 0: the caller's, else one
  // read here (a failed read is no image that does not match).
  Mpi2IocPage0 ioc{};
  if (read) {
    ioc = *read;
  } else if (const uint32_t rc = GetIOCPage0(ctrlId, &ioc); rc != AB_SUCCESS) {
    DebugLog(kItLogFail, "ValidateFirmwareImage: GetIOCPage0 Failed, ctrlId %d, rval %x\n", ctrlId, rc);
    return rc;
  }
  if (!DoesImageMatchController(image, length, ctrlId, ioc)) {
    DebugLog(kItLogFail, "ValidateFirmwareImage: Firmware Image not compatible with Controller.\n");
    return kItErrNotCompatible;
  }
  DebugLog(kItLogFail, "ValidateFirmwareImage: Firmware Image compatible with Controller.\n");
  DebugLog(kItLogFail, "ValidateFirmwareImage: STAGE 4: Check for valid NVDATA Image in Firmware Image");
  const uint8_t *nv = nullptr;
  FindFirmwareExtendedImage(ioc, image, length, &nv, nullptr, kMpi2ExtImageNvdata);
  if (!nv) {
    DebugLog(kItLogFail, "ValidateFirmwareImage: ERROR: Firmware Image does not have a valid NVDATA image! \n");
    return kItErrNoNvdata;
  }
  DebugLog(kItLogFail, "ValidateFirmwareImage: Valid NVDATA Image found. \n");
  DebugLog(kItLogFail, "ValidateFirmwareImage: NVDATA Version %02x.%02x.%02x.%02x \n", fw.NVDATAVersion >> 24,
           (fw.NVDATAVersion >> 16) & 0xFF, (fw.NVDATAVersion >> 8) & 0xFF, fw.NVDATAVersion & 0xFF);
  DebugLog(kItLogFail, "ValidateFirmwareImage: Exit retVal 0x%x\n", 0u);
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t ClearCtrlFlash(AB_LIB_CMD_PARAM_S *rec) {
  if (!CABSystem_GetCtrl(rec->ctrlId)) return AB_ERR_INVALID_CTRL;
  // The clean-tool flags each erase option stands for (options 1 to 10).
  static constexpr uint32_t kEraseFlags[] = {
      1u << 0, 1u << 27, 1u << 29, 1u << 30, 1u << 31, 1u << 2, (1u << 31) | (1u << 30) | (1u << 2),
      1u << 25, 1u << 4, 1u << 3,
  };
  const uint8_t option = rec->cmdParam[4];
  if (option == 0 || option > std::size(kEraseFlags)) {
    DebugLog(kItLogFail, "\tERROR: Invalid Erase Option!");
    DebugLog(kItLogFail, "%s: Erase option %d", "ClearCtrlFlash", 0);
    return kItErrEraseOption;
  }
  const uint32_t flags = kEraseFlags[option - 1];
  DebugLog(kItLogStep, "%s: Erase option %d", "ClearCtrlFlash", flags);
  const uint32_t rc = hba::UseToolBoxToClean(ItMptLib(), rec->ctrlId, flags);
  if (rc != AB_SUCCESS)
    DebugLog(kItLogFail, "%s: Clear Flash Failed 0x%x", "ClearCtrlFlash", rc);
  else
    DebugLog(kItLogProgress, "%s: Clear Flash Successful", "ClearCtrlFlash");
  return rc;
}

[[nodiscard]] uint32_t DecideFlashCommand(AB_LIB_CMD_PARAM_S *rec) {
  DebugLog(kItLogStep, "DecideFlashCommand:CommandParam received:%d", rec->cmdParam[4]);
  // Only the four listed kinds are flashed; any other is refused before a
  // request is sent.
  if (rec->cmdParam[4] > 3) return AB_ERR_INVALID_PARAM;
  return FlashCtrlFirmware(rec);
}

[[nodiscard]] uint32_t FlashCtrlFirmware(AB_LIB_CMD_PARAM_S *rec) {
  DebugLog(kItLogStep, "Entered flash ctrl firmware\n");
  CABCtrl *ctrl = CABSystem_GetCtrl(rec->ctrlId);
  if (!ctrl) {
    DebugLog(kItLogFail, "FlashCtrlFirmware: pCtrl is Null, ctrlId %d\n", rec->ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  Mpi2IocPage0 ioc{};
  uint32_t rc = GetIOCPage0(rec->ctrlId, &ioc);
  if (rc != AB_SUCCESS) {
    DebugLog(kItLogFail, "FlashCtrlFirmware: GetIOCPage0 Failed, ctrlId %d, retVal %x\n", rec->ctrlId, rc);
    return AB_NoteFailedRead(rec, AB_FAILED_READ_IOC_PAGE0, rc);
  }
  if (rec->cmdParam[4] != 0) {
    // The option-ROM flash of the IR library on this library's transfers
    // and device families.
    static constexpr ir::RomFlashDef def{UploadImage, doFwDownload, sameFamily};
    rc = ir::doBiosFcodeDownload(def, rec, ioc);
    if (rc == AB_SUCCESS) {
      ctrl->biosVersions[0] = 0;
      std::memset(ctrl->packageVersion, 0, sizeof ctrl->packageVersion);
    }
    return rc;
  }
  const auto *image = static_cast<const uint8_t *>(rec->pData);
  const uint32_t length = rec->dataSize;
  rc = ValidateFirmwareImage(image, length, rec->ctrlId, &ioc);
  if (rc != AB_SUCCESS) {
    DebugLog(kItLogFail, "FlashCtrlFirmware: ValidateFirmware failed, retVal = 0x%x", rc);
    return rc;
  }
  // The running firmware: its first header says where the firmware header
  // lies, then that much and the header are read.
  MPI2_FW_IMAGE_HEADER first{};
  rc = UploadImage(rec->ctrlId, kMpi2FwImageTypeFirmware, &first, sizeof first, 0, nullptr);
  if (rc != AB_SUCCESS) {
    DebugLog(kItLogFail, "FlashCtrlFirmware: UploadImage failed, retVal = 0x%x", rc);
    return AB_NoteFailedRead(rec, AB_FAILED_READ_FLASH_IMAGE, rc);
  }
  MPI2_FW_IMAGE_HEADER now = first, next, newFirst;
  // Firmware flashed without a boot block carries its own header first.
  const bool booted = !(first.Signature == kMpi2FwHeaderSignature && first.Signature0 == kMpi2FwHeaderSignature0);
  if (booted) {
    if (first.ImageSize > kItMaxFirmwareBytes) return AB_ERR_INVALID_PARAM;
    const uint32_t currentLength = first.ImageSize + static_cast<uint32_t>(sizeof first);
    std::vector<uint8_t> current;
    try {
      current.assign(currentLength, 0);
    } catch (const std::bad_alloc &) {
      return AB_ERR_NO_MEMORY;
    }
    rc = UploadImage(rec->ctrlId, kMpi2FwImageTypeFirmware, current.data(), currentLength, 0, nullptr);
    if (rc != AB_SUCCESS) {
      DebugLog(kItLogFail, "FlashCtrlFirmware: UploadImage failed, retVal = 0x%x", rc);
      return AB_NoteFailedRead(rec, AB_FAILED_READ_FLASH_IMAGE, rc);
    }
    std::memcpy(&now, current.data() + first.ImageSize, sizeof now);
  }
  // The validation found the new firmware header inside the image.
  std::memcpy(&newFirst, image, sizeof newFirst);
  std::memcpy(&next, image + newFirst.ImageSize, sizeof next);
  DebugLog(kItLogProgress, "FlashCtrlFirmware: Current FW img ver: %x, new FW img ver: %x\n", now.FWVersion,
           next.FWVersion);
  DebugLog(kItLogProgress, "FlashCtrlFirmware: Flashing the firmware.");
  const int32_t size = static_cast<int32_t>(std::min<uint32_t>(length, 0x7FFFFFFF));
  if (rec->cmdParam[5] == 1) {
    if ((next.FWVersion >> 24) >= (now.FWVersion >> 24)) {
      DebugLog(kItLogFail, "FlashCtrlFirmware : Downgrading is not possible. Invalid firmware image\n");
      return hba::kMptErrFwDowngrade;
    }
    DebugLog(kItLogProgress, "FlashCtrlFirmware: Downgrading to older phase !!!");
    rc = hba::DownloadFirmware(ItManPageLib(), rec->ctrlId, image, size);
    if (rc != AB_SUCCESS) {
      DebugLog(kItLogFail, "FlashCtrlFirmware Failed\n");
      return rc;
    }
    DebugLog(kItLogProgress, "FlashCtrlFirmware : Firmware Downgrade is Successful\n");
    hba::DeleteSaveFile(ItManPageLib());
    return rc;
  }
  rc = hba::FirmwareVersionRule(ItMptLib(), now, next);
  if (rc != AB_SUCCESS) return rc;
  rc = doFwDownload(rec->ctrlId, kMpi2FwImageTypeFirmware, image, size, 0);
  if (rc != AB_SUCCESS) DebugLog(kItLogFail, "FlashCtrlFirmware: Failed retVal = 0x%x ", rc);
  return rc;
}

[[nodiscard]] uint32_t doFwDownload(uint32_t ctrlId, uint8_t type, const uint8_t *image, int32_t size, uint32_t offset) {
  // The timeout is the ini file's setting (its low 8 bits); no sense buffer.
  return hba::doFwDownload(ItMptLib(), ctrlId, type, image, size, offset, gABDebugIT.fwDownloadTimeout & 0xFFu, 0);
}

}  // namespace it
