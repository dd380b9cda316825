#include "hba/it/ItCtrlInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hba/common/MptCtrlInfo.h"
#include "hba/common/MptPdList.h"
#include "qdx/QdxPdRecords.h"
#include "hba/ir/IrImage.h"
#include "hba/it/ItDebug.h"
#include "hba/it/ItMpi.h"
#include "hba/it/ItSystem.h"
#include "hba/it/ItTransport.h"

namespace it {
namespace {

void setByte(QdxCtrlInfo *info, size_t offset, uint8_t value) { reinterpret_cast<uint8_t *>(info)[offset] = value; }
void orByte(QdxCtrlInfo *info, size_t offset, uint8_t bits) { reinterpret_cast<uint8_t *>(info)[offset] |= bits; }

// Devices with a handle and, of those, disks (peripheral type 0).
void driveCounts(const CABITPDInfo *c, QdxCtrlInfo *info) {
  WaitAndGetReadAccess(0);
  uint16_t present = 0, disks = 0;
  const uint32_t n = std::min<uint32_t>(c->m_count, kItMaxPds);
  for (uint32_t i = 0; i < n; ++i) {
    const AB_IT_PD_INFO_S &r = c->m_itPdInfo[i];
    if (r.devHandle == 0xFFFF) continue;
    ++present;
    if (r.deviceType == 0) ++disks;
  }
  ReleaseReadAccess();
  info->pdPresent = present;
  info->pdDiskPresent = disks;
}

}  // namespace

uint32_t GetChipName(uint16_t deviceId, uint8_t revision, char *out) {
  DebugLog(kItLogStep, "GetChipName: GetChipName Entry \n");
  const bool known = (deviceId >= 0x00AA && deviceId <= 0x00AF) || (deviceId >= 0x00D0 && deviceId <= 0x00D2);
  if (known && revision <= 1) {
    std::memcpy(out, revision == 0 ? "A0" : "B0", 2);
    return AB_SUCCESS;
  }
  char hex[4];
  std::snprintf(hex, sizeof hex, "%x", revision);
  out[0] = 'X';
  out[1] = hex[0];
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetBiosVersions(uint32_t ctrlId, uint32_t *x86, uint32_t *efi, uint32_t *fcode) {
  uint32_t a = 0, f = 0, e = 0;
  uint32_t rc = ir::GetAllBiosVersionsWith(UploadImage, ctrlId, &a, &f, &e);
  if (rc != AB_SUCCESS) return rc;
  *x86 = a;
  *efi = e;
  *fcode = f;
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetCtrlInfoFunc(uint32_t ctrlId, QdxCtrlInfo *info) {
  CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId);
  if (!ctrl) {
    DebugLog(kItLogFail, "%s: pCtrl is NULL, ctrlId %d", "GetCtrlInfoFunc", ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  std::memset(info, 0, kItCtrlInfoSize);
  DebugLog(kItLogStep, "GetCtrlInfoFunc: Entry\n");
  const hba::CtrlInfoSource src{ItMptLib(), gABSystemIT.pageSizeCache, ctrlId};
  hba::CtrlInfoIdentity(src, info, GetChipName);
  info->hostPortCount = 1;
  info->deviceInterface = 0x3E;
  info->devicePortCount = ctrl->sasConnectionCount;
  for (uint32_t i = 0; i < ctrl->sasConnectionCount && i < 8; ++i) info->devicePortAddr[i] = ctrl->sasConnections[i];
  uint32_t rc = hba::CtrlInfoBoard(src, info);
  if (rc != AB_SUCCESS) return rc;
  std::memcpy(ctrl->productName, info->productName, std::min(sizeof ctrl->productName, sizeof info->productName));

  info->hwPresent = 0x20;
  info->currentFwTime = 0;
  info->maxConcurrentCmds = ctrl->m_iocFactsReply.RequestCredit;
  info->maxSgeCount = ctrl->m_iocFactsReply.MaxChainDepth;
  info->maxRequestSize = ctrl->m_iocFactsReply.IOCRequestFrameSize;
  info->maxPds = 256;
  driveCounts(&ctrl->pdInfo, info);

  hba::CtrlInfoImages(src, info, GetFirmwareVersion, GetBiosVersions, ctrl->biosVersions);
  info->packageVersion[0] = '\0';
  std::memcpy(info->packageVersion, ctrl->packageVersion, sizeof ctrl->packageVersion);
  info->readStatus[kQdxReadPackageVersion] = ctrl->packageVersionStatus;
  hba::CtrlInfoTemperatures(src, info);
  std::memset(&info->nvramSizeKb, 0, 12);
  hba::CtrlInfoDriveMix(src, info);

  if (IsCtrlIT(ctrlId)) {
    // The properties of an adapter without RAID are not asked for.
    setByte(info, 1544, 0);
    setByte(info, 1546, 0);
    setByte(info, 1547, 0);
    setByte(info, 1553, 0);
    setByte(info, 1555, 1);
    setByte(info, 1556, 1);
    setByte(info, 1565, 1);
    orByte(info, 1568, 0x01);
    orByte(info, 1569, 0x20);
    orByte(info, 1570, 0x01);
    info->metadataSize = 0;
    info->pdMixSupport[0] &= static_cast<uint8_t>(~0x68);
  }
  info->status[0] |= 0x01;
  info->adapterOperations[3] = 0x01;
  info->raidLevels[1] |= 0x02;  // bit 9
  info->pdMixSupport[0] &= static_cast<uint8_t>(~0x10);
  info->partitionsPerArray = 0;
  info->adapterOperations[2] |= kQdxAdpOpAllowedOps;
  hba::CtrlInfoReceptacles(src, info);
  DebugLog(kItLogStep, "GetCtrlInfoFunc: Exit \n");
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetPDListIT(uint32_t ctrlId, void *buffer, uint32_t size) {
  CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  std::vector<QdxPdAddress> entries;
  WaitAndGetReadAccess(0);
  // The status and the records of one rebuild: a cache that could not be
  // read whole is not listed as the adapter's drives.
  const uint32_t rebuilt = ctrl->pdInfo.m_rebuildStatus;
  const uint32_t n = rebuilt == AB_SUCCESS ? std::min<uint32_t>(ctrl->pdInfo.m_count, kItMaxPds) : 0;
  for (uint32_t i = 0; i < n; ++i) {
    const AB_IT_PD_INFO_S &pd = ctrl->pdInfo.m_itPdInfo[i];
    if (pd.devHandle == 0xFFFF) continue;
    QdxPdAddress a{};
    a.deviceId = pd.deviceId;
    a.enclosureDeviceId = pd.enclDeviceId;
    a.enclosureIndex = static_cast<uint8_t>(pd.enclIndex);
    a.slotNumber = pd.slot;
    a.scsiDeviceType = pd.deviceType;
    a.sasAddress[0] = pd.sasAddress[0];
    a.sasAddress[1] = pd.sasAddress[1];
    entries.push_back(a);
  }
  ReleaseReadAccess();
  if (rebuilt != AB_SUCCESS) {
    DebugLog(kItLogFail, "GetPDListIT: the drive cache could not be read whole, rval 0x%x\n", rebuilt);
    return rebuilt;
  }
  if (entries.empty()) return AB_SUCCESS;
  hba::WritePdList(entries, buffer, size);
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetPDList(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < 4) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  return GetPDListIT(rec->ctrlId, rec->pData, rec->dataSize);
}

[[nodiscard]] uint32_t GetCtrlInfo(AB_LIB_CMD_PARAM_S *rec) {
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  std::memset(rec->pData, 0, rec->dataSize);
  auto *built = static_cast<QdxCtrlInfo *>(std::calloc(1, sizeof(QdxCtrlInfo)));
  if (!built) return AB_ERR_NO_MEMORY;
  const uint32_t rc = GetCtrlInfoFunc(rec->ctrlId, built);
  std::memcpy(rec->pData, built, std::min<uint32_t>(rec->dataSize, kItCtrlInfoSize));
  std::free(built);
  return rc;
}

}  // namespace it
