#include "hba/ir/IrConfigRead.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hba/ir/IrCacheUpdate.h"
#include "hba/ir/IrCtrlInfo.h"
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

[[nodiscard]] uint32_t readPhysDisk(uint32_t ctrlId, uint8_t number, uint8_t page, void *out, uint32_t size, uint32_t *length) {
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

// The spare entry of a hot-spare element: the device id of the drive whose
// target id is the disk's DevHandle.
[[nodiscard]] uint32_t spareOf(uint32_t ctrlId, const Mpi2RaidConfig0Element &el, QdxSpare *spare) {
  Mpi2RaidPhysDiskPage0 disk{};
  uint32_t rc = readPhysDisk(ctrlId, el.PhysDiskNum, 0, &disk, sizeof disk, nullptr);
  if (rc != AB_SUCCESS) return rc;
  *spare = QdxSpare{};
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  const AB_IR_PD_INFO_S *pd = ctrl ? GetPdInfoByTargetId(&ctrl->pdInfo, disk.DevHandle, 0) : nullptr;
  const uint16_t deviceId = pd ? pd->deviceId : 0xFFFF;
  if (!pd) DebugLog("GetDeviceIdByTargetId: Invalid TargetId: %d\n", disk.DevHandle);
  spare->deviceId = deviceId;
  DebugLog("ReadConfigFunc: HSP added nHotSpareCount = %d, physdiskstate = %d", disk.DevHandle & 0xFF,
           disk.PhysDiskState);
  return AB_SUCCESS;
}

// Walks every configuration page from number 0xFF (get-next by
// configuration number) until a page without elements; `visit` sees each
// page. A failed read ends the walk with its status. An adapter that
// answers the same number again ends it too.
template <class Visit>
[[nodiscard]] uint32_t walkConfigs(uint32_t ctrlId, Visit visit) {
  uint32_t configNum = 0xFF;
  for (uint32_t guard = 0; guard < 256; ++guard) {
    RaidConfigPage c(ctrlId, kMpi2PgadFormGetNext | configNum);
    if (c.rc != AB_SUCCESS) return c.rc;
    if (c.page().NumElements == 0) return AB_SUCCESS;
    visit(c);
    if (configNum != 0xFF && c.page().ConfigNum <= configNum) return AB_SUCCESS;
    configNum = c.page().ConfigNum;
  }
  return AB_SUCCESS;
}

void copyRecord(void *out, uint32_t size, const QdxConfig &head, const std::vector<QdxArray> &arrays,
                const std::vector<QdxLdConfig> &lds, const std::vector<QdxSpare> &spares) {
  std::memcpy(out, &head, std::min<uint32_t>(size, sizeof head));
  if (size < head.size) return;
  auto *at = static_cast<uint8_t *>(out) + sizeof(QdxConfig);
  for (const QdxArray &a : arrays) at = static_cast<uint8_t *>(std::memcpy(at, &a, sizeof a)) + sizeof a;
  for (const QdxLdConfig &l : lds) at = static_cast<uint8_t *>(std::memcpy(at, &l, sizeof l)) + sizeof l;
  for (const QdxSpare &sp : spares) at = static_cast<uint8_t *>(std::memcpy(at, &sp, sizeof sp)) + sizeof sp;
}

}  // namespace

[[nodiscard]] uint32_t FillArrayAndLd(uint32_t ctrlId, QdxArray *array, QdxLdConfig *ld, uint16_t nLogDrvIndex,
                        const std::vector<uint8_t> &whole) {
  const auto &page = *reinterpret_cast<const Mpi2RaidVolPage0 *>(whole.data());
  QdxLdInfo info;
  // The configuration keeps no operation bits: whether a consistency check
  // may start is not needed here.
  uint32_t ccRead = AB_SUCCESS;
  uint32_t rc = GetLDInfoFunc(ctrlId, &info, page, nLogDrvIndex, &ccRead);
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
      // Without the volume's id its members could not be named: not shown
      // as missing ones.
      rc = GetTargetIdByVolDevHandle(ctrlId, &bus, &target, page.DevHandle, 1);
      if (rc != AB_SUCCESS) return rc;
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

[[nodiscard]] uint32_t ReadConfigData(uint32_t ctrlId, uint32_t size, void *out) {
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
      QdxSpare spare{};
      rc = spareOf(ctrlId, el, &spare);
      if (rc != AB_SUCCESS) break;
      spares.push_back(spare);
    }
  }
  std::free(buffer);
  if (rc != AB_SUCCESS) return rc;
  QdxConfig h;
  header(&h, static_cast<uint16_t>(arrays.size()), static_cast<uint16_t>(spares.size()));
  copyRecord(out, size, h, arrays, lds, spares);
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetConfigDataSize(uint32_t ctrlId, uint32_t *size) {
  std::vector<uint8_t> buffer(sizeof(QdxConfig) + sizeof(QdxArray) + sizeof(QdxLdConfig) + sizeof(QdxSpare), 0);
  uint32_t rc = ReadConfigData(ctrlId, static_cast<uint32_t>(buffer.size()), buffer.data());
  if (rc == AB_SUCCESS) *size = reinterpret_cast<QdxConfig *>(buffer.data())->size;
  return rc;
}

[[nodiscard]] uint32_t ReadConfig(AB_LIB_CMD_PARAM_S *rec) {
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

[[nodiscard]] uint32_t GetNumberOfNativeVolumes(uint32_t ctrlId, uint32_t *count) {
  *count = 0;
  if (IsITController(ctrlId)) return AB_SUCCESS;
  RaidConfigPage c(ctrlId, kMpi2PgadForm2);
  if (c.rc == AB_ERR_NO_MEMORY) DebugLog("GetNumberOfNativeVolumes: Memory alloc failed\n");
  if (c.rc != AB_SUCCESS) return c.rc;
  *count = c.page().NumVolumes;
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetNumberOfForeignVolumes(uint32_t ctrlId, uint32_t *count) {
  *count = 0;
  uint32_t rc = walkConfigs(ctrlId, [&](const RaidConfigPage &c) {
    if (c.page().Flags & kMpi2RaidConfig0FlagForeign) *count += c.page().NumVolumes;
  });
  if (rc == AB_ERR_NO_MEMORY)
    DebugLog("GetNumberOfForeignVolumes: Memory alloc failed\n");
  else if (rc != AB_SUCCESS)
    DebugLog("GetNumberOfForeignVolumes returned %x\n", rc);
  return rc;
}

[[nodiscard]] uint32_t ScanForeignConfigFunc(uint32_t ctrlId, QdxForeignScan *out) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) {
    DebugLog("ScanForeignConfigFunc: pCtrl is NULL, ctrlId %d\n", ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  ctrl->foreignConfigCount = 0;
  std::memset(ctrl->foreignConfigs, 0, sizeof ctrl->foreignConfigs);
  std::memset(out, 0, sizeof *out);
  uint16_t previous = 0xFFFF;
  for (uint32_t guard = 0; guard < 0x10000; ++guard) {
    Mpi2RaidVolPage0 v{};
    void *raw = nullptr;
    if (ReadConfigPage(ctrlId, kMpi2PageTypeRaidVolume, 0, 0, kMpi2PgadFormGetNext | previous, sizeof v, &raw,
                       nullptr) != AB_SUCCESS)
      break;
    std::memcpy(&v, raw, sizeof v);
    std::free(raw);
    const bool foreign = (v.VolumeStatusFlags & kMpi2RaidVolFlagsInactive) && v.VolumeState != 0 &&
                         (v.InactiveStatus & 0x02);
    if (foreign && out->count < 8) {
      std::memcpy(out->reserved4 + 24 * out->count, &v.DevHandle, 2);
      ++out->count;
    }
    // Handles come in rising order; one that does not rise ends the walk.
    if (previous != 0xFFFF && v.DevHandle <= previous) break;
    previous = v.DevHandle;
  }
  if (out->count) {
    ctrl->foreignConfigCount = out->count;
    for (uint32_t i = 0; i < out->count; ++i) std::memcpy(&ctrl->foreignConfigs[i][0], out->reserved4 + 24 * i, 2);
  }
  return AB_SUCCESS;
}

namespace {

// The listed foreign volume of record byte 8, or a status.
[[nodiscard]] uint32_t foreignHandle(AB_LIB_CMD_PARAM_S *rec, const char *name, uint16_t *handle) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(rec->ctrlId);
  if (!ctrl) {
    if (name) DebugLog("%s: pCtrl is NULL, ctrlId %d\n", name, rec->ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  const uint8_t index = static_cast<uint8_t>(rec->pdDeviceId & 0xFF);
  if (index >= ctrl->foreignConfigCount || index >= 8) return AB_ERR_INVALID_PARAM;
  *handle = ctrl->foreignConfigs[index][0];
  return AB_SUCCESS;
}

}  // namespace

[[nodiscard]] uint32_t ReadForeignConfigFunc(AB_LIB_CMD_PARAM_S *rec, uint16_t firstLdIndex) {
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  uint16_t handle = 0;
  uint32_t rc = foreignHandle(rec, "ReadForeignConfigFunc", &handle);
  if (rc != AB_SUCCESS) return rc;
  Mpi2RaidVolPage0 probe{};
  rc = GetInactiveVolumePage0(rec->ctrlId, handle, &probe);
  if (rc != AB_SUCCESS) return rc;
  std::vector<uint8_t> page;
  rc = GetVolumePage0Whole(rec->ctrlId, handle, &page);
  if (rc != AB_SUCCESS) return rc;
  QdxArray array{};
  QdxLdConfig ld{};
  rc = FillArrayAndLd(rec->ctrlId, &array, &ld, firstLdIndex, page);
  if (rc != AB_SUCCESS) return rc;
  std::vector<QdxSpare> spares;
  uint32_t spareStatus = AB_SUCCESS;
  uint32_t walk = walkConfigs(rec->ctrlId, [&](const RaidConfigPage &c) {
    if (!(c.page().Flags & kMpi2RaidConfig0FlagForeign)) return;
    for (uint32_t e = 0; e < c.elements(); ++e) {
      const Mpi2RaidConfig0Element &el = c.element(e);
      if ((el.ElementFlags & kMpi2RaidConfig0ElementTypeMask) != kMpi2RaidConfig0ElementHotSpare) continue;
      // Only spares that could be read enter the record.
      QdxSpare spare{};
      uint32_t src = spareOf(rec->ctrlId, el, &spare);
      if (src == AB_SUCCESS && spares.size() < 0xFFFF)
        spares.push_back(spare);
      else if (spareStatus == AB_SUCCESS)
        spareStatus = src;
    }
  });
  if (walk != AB_SUCCESS) DebugLog("ReadForeignConfigFunc:GetRaidConfigPage returned %x\n", walk);
  QdxConfig h;
  header(&h, 1, static_cast<uint16_t>(spares.size()));
  copyRecord(rec->pData, rec->dataSize, h, {array}, {ld}, spares);
  return walk != AB_SUCCESS ? walk : spareStatus;
}

[[nodiscard]] uint32_t ScanForeignConfig(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(QdxForeignScan)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  return ScanForeignConfigFunc(rec->ctrlId, static_cast<QdxForeignScan *>(rec->pData));
}

[[nodiscard]] uint32_t ReadForeignConfig(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < 16) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  std::memset(rec->pData, 0, rec->dataSize);
  return ReadForeignConfigFunc(rec, 0);
}

[[nodiscard]] uint32_t ReadConfigAfterImport(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < 16) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  std::memset(rec->pData, 0, rec->dataSize);
  uint16_t handle = 0;
  uint32_t rc = foreignHandle(rec, nullptr, &handle);
  if (rc != AB_SUCCESS) return rc;
  // The native configuration and the foreign volume, each read whole.
  uint32_t nativeSize = 0;
  rc = GetConfigDataSize(rec->ctrlId, &nativeSize);
  if (rc != AB_SUCCESS) return rc;
  std::vector<uint8_t> native(std::max<uint32_t>(nativeSize, sizeof(QdxConfig)), 0);
  rc = ReadConfigData(rec->ctrlId, static_cast<uint32_t>(native.size()), native.data());
  if (rc != AB_SUCCESS) return rc;
  const QdxConfig nh = *reinterpret_cast<const QdxConfig *>(native.data());
  if (nh.size > native.size()) return AB_ERR_INVALID_PARAM;  // the configuration grew between the two reads
  AB_LIB_CMD_PARAM_S f = *rec;
  std::vector<uint8_t> foreign(sizeof(QdxConfig) + sizeof(QdxArray) + sizeof(QdxLdConfig) + sizeof(QdxSpare), 0);
  f.pData = foreign.data();
  f.dataSize = static_cast<uint32_t>(foreign.size());
  uint32_t frc = ReadForeignConfigFunc(&f, nh.ldCount);
  QdxConfig fh = *reinterpret_cast<const QdxConfig *>(foreign.data());
  if (fh.size > foreign.size()) {
    foreign.assign(fh.size, 0);
    f.pData = foreign.data();
    f.dataSize = fh.size;
    frc = ReadForeignConfigFunc(&f, nh.ldCount);
    fh = *reinterpret_cast<const QdxConfig *>(foreign.data());
    if (fh.size > foreign.size()) return AB_ERR_INVALID_PARAM;
  }
  if (fh.size < sizeof(QdxConfig)) return frc != AB_SUCCESS ? frc : AB_ERR_INVALID_PARAM;
  QdxConfig merged = nh;
  merged.size = nh.size + fh.size - static_cast<uint32_t>(sizeof(QdxConfig));
  merged.arrayCount = static_cast<uint16_t>(nh.arrayCount + fh.arrayCount);
  merged.ldCount = static_cast<uint16_t>(nh.ldCount + fh.ldCount);
  merged.spareCount = static_cast<uint16_t>(nh.spareCount + fh.spareCount);
  std::memcpy(rec->pData, &merged, std::min<uint32_t>(rec->dataSize, sizeof merged));
  if (rec->dataSize >= merged.size) {
    auto part = [](const std::vector<uint8_t> &b, const QdxConfig &h, int which, size_t *len) {
      size_t at = sizeof(QdxConfig);
      size_t arrays = size_t{h.arrayCount} * sizeof(QdxArray), lds = size_t{h.ldCount} * sizeof(QdxLdConfig);
      *len = which == 0 ? arrays : which == 1 ? lds : size_t{h.spareCount} * sizeof(QdxSpare);
      if (which >= 1) at += arrays;
      if (which >= 2) at += lds;
      return b.data() + at;
    };
    auto *at = static_cast<uint8_t *>(rec->pData) + sizeof(QdxConfig);
    for (int which = 0; which < 3; ++which) {
      size_t len = 0;
      const uint8_t *src = part(native, nh, which, &len);
      at = static_cast<uint8_t *>(std::memcpy(at, src, len)) + len;
      src = part(foreign, fh, which, &len);
      at = static_cast<uint8_t *>(std::memcpy(at, src, len)) + len;
    }
  }
  return frc;
}

[[nodiscard]] uint32_t ImportForeignConfig(AB_LIB_CMD_PARAM_S *rec) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(rec->ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  uint16_t handle = 0;
  uint32_t rc = foreignHandle(rec, nullptr, &handle);
  if (rc != AB_SUCCESS) return rc;
  Mpi2RaidVolPage0 v{};
  rc = GetInactiveVolumePage0(rec->ctrlId, handle, &v);
  if (rc != AB_SUCCESS) return rc;
  AB_RAID_ACTION_S ra{};
  ra.ctrlId = rec->ctrlId;
  ra.request.Action = kMpi2RaidActionActivateVolume;
  ra.request.VolDevHandle = handle;
  rc = RaidActionRequest(&ra);
  if (rc != AB_SUCCESS) return rc;
  rc = UpdateCtrlCache(ctrl);
  if (rc != AB_SUCCESS) DebugLog("ImportForeignConfig: UpdateCtrlCache failed. rval %x\n", rc);
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t ClearForeignConfig(AB_LIB_CMD_PARAM_S *rec) {
  uint16_t handle = 0;
  uint32_t rc = foreignHandle(rec, "ClearForeignConfigFunc", &handle);
  if (rc != AB_SUCCESS) return rc;
  Mpi2RaidVolPage0 v{};
  rc = GetInactiveVolumePage0(rec->ctrlId, handle, &v);
  if (rc != AB_SUCCESS) return rc;
  AB_RAID_ACTION_S ra{};
  ra.ctrlId = rec->ctrlId;
  ra.request.Action = kMpi2RaidActionDeleteVolume;
  ra.request.VolDevHandle = handle;
  ra.request.ActionDataWord = kMpi2RaidActionAdataZeroLba0;
  return RaidActionRequest(&ra);
}

[[nodiscard]] uint32_t GetArrayInfo(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(AB_ARRAY_INFO_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  auto *out = static_cast<AB_ARRAY_INFO_S *>(rec->pData);
  std::memset(out, 0, sizeof *out);
  uint32_t size = 0;
  uint32_t rc = GetConfigDataSize(rec->ctrlId, &size);
  if (rc != AB_SUCCESS) return rc;
  std::vector<uint8_t> whole(std::max<uint32_t>(size, sizeof(QdxConfig)), 0);
  rc = ReadConfigData(rec->ctrlId, static_cast<uint32_t>(whole.size()), whole.data());
  if (rc != AB_SUCCESS) return rc;
  const auto *head = reinterpret_cast<const QdxConfig *>(whole.data());
  if (head->size > whole.size()) return AB_ERR_INVALID_PARAM;  // changed between the two reads
  const auto *arrays = reinterpret_cast<const QdxArray *>(whole.data() + sizeof(QdxConfig));
  const auto *lds = reinterpret_cast<const QdxLdConfig *>(arrays + head->arrayCount);
  const uint16_t ref = static_cast<uint16_t>(rec->ldTargetId);
  for (uint32_t a = 0; a < head->arrayCount; ++a)
    if (arrays[a].arrayRef == ref) {
      out->array = arrays[a];
      break;
    }
  out->rawCapacity = out->array.size * out->array.numDrives;
  for (uint32_t l = 0; l < head->ldCount && out->usedCount < 256; ++l) {
    const QdxLdConfig &ld = lds[l];
    const uint32_t spans = std::min<uint32_t>(ld.parameters.spanDepth, 8);
    for (uint32_t sp = 0; sp < spans; ++sp) {
      if (ld.spans[sp].arrayRef != ref) continue;
      out->usedCapacity += uint64_t{ld.parameters.drivesPerSpan} * ld.spans[sp].numBlocks;
      AB_USED_SEGMENT_S &e = out->usedSeg[out->usedCount++];
      e.targetId = ld.properties.targetId;
      e.raidLevel = ld.parameters.primaryRaidLevel;
      e.startBlock = ld.spans[sp].startBlock;
      e.numBlocks = ld.spans[sp].numBlocks;
      break;
    }
  }
  return AB_SUCCESS;
}

}  // namespace ir
