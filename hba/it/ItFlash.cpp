#include "hba/it/ItFlash.h"

#include <cstring>

#include "hba/common/MptFlash.h"
#include "hba/it/ItSystem.h"
#include "hba/it/ItDebug.h"
#include "hba/it/ItMpi.h"
#include "hba/it/ItTransport.h"
#include "mpi2/Mpi2FirmwareImage.h"

namespace it {

uint32_t GetFirmwareExtendedImage(uint32_t ctrlId, const uint8_t *image, uint32_t length, const uint8_t **header,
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
  if (length < sizeof(MPI2_FW_IMAGE_HEADER)) return AB_SUCCESS;
  // The boot block's size is where the firmware header starts.
  MPI2_FW_IMAGE_HEADER first;
  std::memcpy(&first, image, sizeof first);
  hba::FindExtendedImage(ItMptLib(), image, length, first.ImageSize, wanted, ioc, true, header, size);
  return AB_SUCCESS;
}

uint32_t UploadCtrlImage(AB_LIB_CMD_PARAM_S *rec) {
  static constexpr hba::MptCtrlImageDef def{
      kItUploadChunk,
      [](uint8_t t) { return t <= 3 || t == 5 || t == 6 || (t >= 9 && t <= 11) || (t >= 13 && t <= 15); },
      GetFirmwareExtendedImage};
  return hba::UploadCtrlImage(ItMptLib(), rec, def);
}

uint32_t ResetController(AB_LIB_CMD_PARAM_S *rec) {
  DebugLog(kItLogStep, "ResetController: Entry");
  uint32_t rc = static_cast<uint32_t>(ResetControllerFunc(rec->ctrlId));
  if (rc != AB_SUCCESS) DebugLog(kItLogFail, "ResetController: retVal = 0x%x ", rc);
  return rc;
}

}  // namespace it
