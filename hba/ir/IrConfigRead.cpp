#include "hba/ir/IrConfigRead.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hba/ir/IrDebug.h"
#include "hba/ir/IrLdRecords.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrPdInfo.h"
#include "hba/ir/IrRaidPages.h"
#include "hba/ir/IrSystem.h"
#include "mpi2/Mpi2Messages.h"

namespace ir {
namespace {

void header(QdxConfig *c, uint16_t arrays, uint16_t spares) {
  std::memset(c, 0, sizeof *c);
  c->arrayCount = arrays;
  c->arraySize = sizeof(QdxArray);
  c->ldCount = arrays;
  c->ldSize = sizeof(QdxLdConfig);
  c->spareCount = spares;
  c->spareSize = sizeof(QdxSpare);
  c->size = static_cast<uint32_t>(sizeof(QdxConfig) + arrays * (sizeof(QdxArray) + sizeof(QdxLdConfig)) +
                                  spares * sizeof(QdxSpare));
}

uint32_t readPhysDisk(uint32_t ctrlId, uint8_t number, uint8_t page, void *out, uint32_t size, uint32_t *length) {
  void *raw = nullptr;
  uint32_t got = 0;
  uint32_t rc = ReadConfigPage(ctrlId, kMpi2PageTypeRaidPhysDisk, 0, page, kMpi2PgadForm1 | number, size, &raw, &got);
  if (rc == AB_SUCCESS) {
    std::memcpy(out, raw, size);
    if (length) *length = got;
    std::free(raw);
  }
  return rc;
}

}  // namespace

uint32_t FillArrayAndLd(uint32_t ctrlId, QdxArray *array, QdxLdConfig *ld, uint16_t nLogDrvIndex,
                        const std::vector<uint8_t> &whole) {
  const auto &page = *reinterpret_cast<const Mpi2RaidVolPage0 *>(whole.data());
  QdxLdInfo info;
  uint32_t rc = GetLDInfoFunc(ctrlId, &info, page, nLogDrvIndex);
  if (rc != AB_SUCCESS) {
    DebugLog("FillArrayAndLd: GetLDInfoFunc failed, nLogDrvIndex: %d, rval: 0x%x\n", nLogDrvIndex, rc);
    return rc;
  }
  std::memcpy(ld, &info.config, sizeof *ld);
  array->arrayRef = nLogDrvIndex;
  array->size = ld->spans[0].numBlocks;
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  const uint32_t members = std::min<uint32_t>(MembersOf(whole), 32);
  for (uint32_t i = 0; i < members; ++i) {
    Mpi2RaidPhysDiskPage0 disk{};
    rc = readPhysDisk(ctrlId, page.PhysDisk[i].PhysDiskNum, 0, &disk, sizeof disk, nullptr);
    if (rc != AB_SUCCESS) {
      DebugLog("FillArrayAndLd: GetPhysDiskPage0 failed, devSel.PhysDiskNum: %d, rval: 0x%x\n",
               page.PhysDisk[i].PhysDiskNum, rc);
      return rc;
    }
    QdxArrayDrive &entry = array->drives[array->numDrives];
    entry.deviceId = 0xFFFF;
    if (disk.OfflineReason != kMpi2PhysDiskOfflineMissing) {
      uint32_t bus = 0, target = 0;
      GetTargetIdByVolDevHandle(ctrlId, &bus, &target, page.DevHandle, 1);
      const AB_IR_PD_INFO_S *pd =
          ctrl ? GetPdInfoByPhysDiskNumVolume(&ctrl->pdInfo, disk.PhysDiskNum, static_cast<uint16_t>(target)) : nullptr;
      if (pd) {
        entry.deviceId = pd->deviceId;
        entry.reserved6[0] = static_cast<uint8_t>(pd->enclDeviceId);
        DebugLog("FillArrayAndLd: pArray->pd[pArray->numDrives].encl.pd 0x%x\n", entry.reserved6[0]);
      }
      DebugLog("FillArrayAndLd: target = %d,\n", target);
    }
    DebugLog("FillArrayAndLd: deviceId = %d, pRaidPhysPage0->PhysDiskState = 0x%X, pRaidPhysPage0->PhysDiskStatusFlags "
             "= 0x%X\n",
             entry.deviceId, disk.PhysDiskState, disk.PhysDiskStatusFlags);
    if (disk.PhysDiskState >= 1 && disk.PhysDiskState <= 7)
      entry.state = MapPhysDiskStateToPdState(disk.PhysDiskState, disk.OfflineReason);
    Mpi2RaidPhysDiskPage1 paths{};
    rc = readPhysDisk(ctrlId, page.PhysDisk[i].PhysDiskNum, 1, &paths, sizeof paths, nullptr);
    if (rc != AB_SUCCESS) return rc;
    if (paths.NumPhysDiskPaths != 0 && paths.PhysicalDiskPath[0].Flags != kMpi2PhysDisk1PathInvalid) {
      entry.reserved6[1] = paths.PhysicalDiskPath[0].OwnerIdentifier;
      DebugLog("FillArrayAndLd: pArray->pd[pArray->numDrives].encl.slot 0x%x\n", entry.reserved6[1]);
    } else {
      DebugLog("FillArrayAndLd: pRaidPhysPage1->NumPhysDiskPaths %d, pRaidPhysPage1->Path[0].Flags %d\n",
               paths.NumPhysDiskPaths, paths.PhysicalDiskPath[0].Flags);
    }
    ++array->numDrives;
  }
  return AB_SUCCESS;
}

uint32_t ReadConfigData(uint32_t ctrlId, uint32_t size, void *out) {
  auto *head = static_cast<QdxConfig *>(out);
  void *buffer = std::calloc(1, sizeof(Mpi2RaidConfigPage0));
  if (!buffer) return AB_ERR_NO_MEMORY;
  uint32_t length = sizeof(Mpi2RaidConfigPage0);
  uint32_t rc = GetRaidConfigPage(ctrlId, kMpi2PgadForm2, &buffer, &length);
  if (rc != AB_SUCCESS) {
    header(head, 0, 0);
    std::free(buffer);
    return rc;
  }
  const auto *config = static_cast<const Mpi2RaidConfigPage0 *>(buffer);
  const uint32_t elements = ConfigElementCount(config, length);
  std::vector<QdxArray> arrays;
  std::vector<QdxLdConfig> lds;
  std::vector<QdxSpare> spares;
  for (uint32_t e = 0; e < elements && rc == AB_SUCCESS; ++e) {
    const Mpi2RaidConfig0Element &el = config->ConfigElement[e];
    const uint16_t type = el.ElementFlags & kMpi2RaidConfig0ElementTypeMask;
    if (type == kMpi2RaidConfig0ElementVolume) {
      std::vector<uint8_t> page;
      rc = GetVolumePage0Whole(ctrlId, el.VolDevHandle, &page);
      QdxArray array{};
      QdxLdConfig ld{};
      if (rc == AB_SUCCESS) rc = FillArrayAndLd(ctrlId, &array, &ld, static_cast<uint16_t>(arrays.size()), page);
      arrays.push_back(array);
      lds.push_back(ld);
    } else if (type == kMpi2RaidConfig0ElementHotSpare) {
      Mpi2RaidPhysDiskPage0 disk{};
      rc = readPhysDisk(ctrlId, el.PhysDiskNum, 0, &disk, sizeof disk, nullptr);
      if (rc != AB_SUCCESS) break;
      QdxSpare spare{};
      CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
      const AB_IR_PD_INFO_S *pd = ctrl ? GetPdInfoByTargetId(&ctrl->pdInfo, disk.DevHandle, 0) : nullptr;
      const uint16_t deviceId = pd ? pd->deviceId : 0xFFFF;
      if (!pd) DebugLog("GetDeviceIdByTargetId: Invalid TargetId: %d\n", disk.DevHandle);
      std::memcpy(&spare, &deviceId, sizeof deviceId);
      spares.push_back(spare);
      DebugLog("ReadConfigFunc: HSP added nHotSpareCount = %d, physdiskstate = %d", disk.DevHandle & 0xFF,
               disk.PhysDiskState);
    }
  }
  std::free(buffer);
  if (rc != AB_SUCCESS) return rc;
  header(head, static_cast<uint16_t>(arrays.size()), static_cast<uint16_t>(spares.size()));
  if (size >= head->size) {
    auto *at = static_cast<uint8_t *>(out) + sizeof(QdxConfig);
    for (const QdxArray &a : arrays) at = static_cast<uint8_t *>(std::memcpy(at, &a, sizeof a)) + sizeof a;
    for (const QdxLdConfig &l : lds) at = static_cast<uint8_t *>(std::memcpy(at, &l, sizeof l)) + sizeof l;
    for (const QdxSpare &s : spares) at = static_cast<uint8_t *>(std::memcpy(at, &s, sizeof s)) + sizeof s;
  }
  return AB_SUCCESS;
}

uint32_t GetConfigDataSize(uint32_t ctrlId, uint32_t *size) {
  std::vector<uint8_t> buffer(sizeof(QdxConfig) + sizeof(QdxArray) + sizeof(QdxLdConfig) + sizeof(QdxSpare), 0);
  uint32_t rc = ReadConfigData(ctrlId, static_cast<uint32_t>(buffer.size()), buffer.data());
  if (rc == AB_SUCCESS) *size = reinterpret_cast<QdxConfig *>(buffer.data())->size;
  return rc;
}

uint32_t ReadConfig(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < 16) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  std::memset(rec->pData, 0, rec->dataSize);
  // The header is 32 bytes; a caller with less room learns the size only.
  if (rec->dataSize < sizeof(QdxConfig)) {
    QdxConfig head{};
    uint32_t rc = ReadConfigData(rec->ctrlId, sizeof head, &head);
    std::memcpy(rec->pData, &head, rec->dataSize);
    return rc;
  }
  return ReadConfigData(rec->ctrlId, rec->dataSize, rec->pData);
}

}  // namespace ir
