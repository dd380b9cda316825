#include "hba/ir/IrSes.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "hba/common/MptSes.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrPdList.h"
#include "hba/ir/IrRaidPages.h"
#include "hba/ir/IrScsi.h"
#include "hba/ir/IrSystem.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Messages.h"
#include "qdx/QdxPdRecords.h"

namespace ir {

bool CopyPdByDeviceId(uint32_t ctrlId, uint16_t deviceId, AB_IR_PD_INFO_S *out) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return false;
  // Read access held across the lookup and the copy, so that a rebuild
  // cannot change the record in between.
  WaitAndGetReadAccess(0);
  const AB_IR_PD_INFO_S *pd = GetPdInfoByDeviceId(&ctrl->pdInfo, deviceId);
  if (pd) *out = *pd;
  ReleaseReadAccess();
  return pd != nullptr;
}

namespace {

constexpr uint32_t kPdListSize = hba::kMptPdListSize;

bool sesDevice(uint32_t ctrlId, uint16_t deviceId, hba::SesDevice *out) {
  AB_IR_PD_INFO_S pd;
  if (!CopyPdByDeviceId(ctrlId, deviceId, &pd)) return false;
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  *out = hba::SesDevice{pd.deviceId,  pd.enclDeviceId, pd.targetId,
                        pd.devHandle, pd.enclIndex,    pd.enclosureManagement,
                        ctrl ? GetPdEnclosureReadStatus(&ctrl->pdInfo, deviceId) : AB_SUCCESS};
  return true;
}

// A member of a volume is asked through the RAID pass-through by its
// physical disk number.
bool sesInquiry(uint32_t ctrlId, const hba::SesDevice &device, uint8_t out[96]) {
  AB_IR_PD_INFO_S pd;
  if (!CopyPdByDeviceId(ctrlId, device.deviceId, &pd)) return false;
  AB_PD_VOL_INFO_T vol{};
  // Without the answer the INQUIRY could go the wrong way.
  if (IsPdInVol(ctrlId, pd.devHandle, &vol) != AB_SUCCESS) return false;
  const uint8_t number = vol.configKind ? vol.physDiskPage0.PhysDiskNum : pd.physDiskNum;
  const AB_SCSI_ADDRESS_S address{ctrlId, pd.targetId, pd.devHandle, number};
  return FireSCSIInquiry(address, 96, out, 0, vol.configKind != 0) == AB_SUCCESS;
}

const hba::SesLib kSes = {&IrConfigOps(), sesDevice, ReadDriveList, sesInquiry, kIrSesExPageBuffer, true, 0};

}  // namespace

const hba::SesLib &IrSesLib() { return kSes; }

[[nodiscard]] uint32_t GetEnclosurePages(uint32_t ctrlId, uint16_t deviceId, uint8_t pageCode, uint32_t length, void *out,
                           uint32_t *received) {
  return hba::GetEnclosurePages(kSes, ctrlId, deviceId, pageCode, length, out, received);
}

[[nodiscard]] uint32_t SetEnclosurePages(uint32_t ctrlId, uint16_t deviceId, uint32_t length, const void *page) {
  return hba::SetEnclosurePages(kSes, ctrlId, deviceId, length, page);
}

[[nodiscard]] uint32_t GetEnclConfig(uint32_t ctrlId, uint16_t deviceId, AB_ENCL_CONFIG_S *config, uint32_t *received) {
  return hba::GetEnclConfig(kSes, ctrlId, deviceId, config, received);
}

[[nodiscard]] uint32_t SESEnclGetElemOffset(const AB_ENCL_CONFIG_S *config, uint8_t type, uint32_t index) {
  return hba::SESEnclGetElemOffset(kSes, config, type, index);
}

[[nodiscard]] uint32_t GetEnclStatusFunc(uint32_t ctrlId, uint16_t deviceId, uint32_t size, void *record) {
  return hba::GetEnclStatusFunc(kSes, ctrlId, deviceId, size, record);
}

[[nodiscard]] uint32_t GetEnclStatusExFunc(uint32_t ctrlId, uint16_t deviceId, uint32_t size, void *record) {
  return hba::GetEnclStatusExFunc(kSes, ctrlId, deviceId, size, record);
}

uint32_t ShutdownEncl(uint32_t ctrlId, uint16_t deviceId) { return hba::ShutdownEncl(kSes, ctrlId, deviceId); }

[[nodiscard]] uint32_t ReadDriveList(uint32_t ctrlId, std::vector<QdxPdAddress> *out) {
  out->clear();
  auto *raw = static_cast<uint8_t *>(std::calloc(1, kPdListSize));
  if (!raw) return AB_ERR_NO_MEMORY;
  uint32_t rc = GetPDListIR(ctrlId, raw, kPdListSize);
  if (rc == AB_SUCCESS) {
    uint32_t count = 0;
    std::memcpy(&count, raw + offsetof(QdxPdList, count), 4);
    count = std::min<uint32_t>(count, (kPdListSize - offsetof(QdxPdList, addr)) / sizeof(QdxPdAddress));
    try {
      out->resize(count);
    } catch (const std::bad_alloc &) {
      rc = AB_ERR_NO_MEMORY;
      count = 0;
    }
    if (count) std::memcpy(out->data(), raw + offsetof(QdxPdList, addr), count * sizeof(QdxPdAddress));
  }
  std::free(raw);
  return rc;
}

uint32_t GetEnclListFunc(uint32_t ctrlId, QdxEnclList *list) { return hba::GetEnclListFunc(kSes, ctrlId, list); }

// ---- command handlers ----

[[nodiscard]] uint32_t GetEnclConfiguration(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < AB_ENCL_CONFIG_HDR_LEN) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  auto *config = new (std::nothrow) AB_ENCL_CONFIG_S;
  if (!config) return AB_ERR_NO_MEMORY;
  uint32_t rc = GetEnclConfig(rec->ctrlId, rec->pdDeviceId, config);
  if (rc == AB_SUCCESS)
    std::memcpy(rec->pData, config, rec->dataSize < sizeof *config ? AB_ENCL_CONFIG_HDR_LEN : sizeof *config);
  delete config;
  return rc;
}

[[nodiscard]] uint32_t GetEnclStatus(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < AB_ENCL_STATUS_HDR_SIZE) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  uint32_t rc = GetEnclStatusFunc(rec->ctrlId, rec->pdDeviceId, rec->dataSize, rec->pData);
  if (rc == AB_SUCCESS) {
    rec->dataSize = static_cast<AB_ENCL_STATUS_S *>(rec->pData)->Size;
    DebugLog("GetEnclStatus: data size %d\n", rec->dataSize);
  }
  return rc;
}

[[nodiscard]] uint32_t GetEnclStatusEx(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < AB_ENCL_STATUS_HDR_SIZE) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  uint32_t rc = hba::GetEnclStatusExInto(kSes, rec);
  if (rc != AB_SUCCESS) return rc;
  DebugLog("GetEnclStatusEx: data size %d\n", rec->dataSize);
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t SetEnclElement(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(AB_ENCL_SET_ELEM_DATA_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  const uint8_t type = rec->cmdParam[4];  // record byte 16
  if (type != AB_SES_ELMT_TEMP_SENSOR) {
    DebugLog("SetEnclElement: invalid element type %d\n", type);
    return AB_ERR_INVALID_PARAM;
  }
  AB_ENCL_SET_ELEM_DATA_S in;
  std::memcpy(&in, rec->pData, sizeof in);
  return hba::SetEnclThresholds(kSes, rec->ctrlId, rec->pdDeviceId, in);
}

uint32_t ShutdownEnclosure(AB_LIB_CMD_PARAM_S *rec) { return ShutdownEncl(rec->ctrlId, rec->pdDeviceId); }

[[nodiscard]] uint32_t GetEnclList(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < kIrEnclListSize) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  if (!gABSystemIR.GetCtrl(rec->ctrlId)) return AB_ERR_INVALID_CTRL;
  return hba::GetEnclListInto(kSes, rec);
}

}  // namespace ir
