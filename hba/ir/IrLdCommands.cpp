#include "hba/ir/IrLdCommands.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <vector>

#include "hba/ir/IrConfigRead.h"
#include "hba/ir/IrCtrlInfo.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrLdRecords.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrPdInfo.h"
#include "hba/ir/IrPdList.h"
#include "hba/ir/IrPdOps.h"
#include "hba/ir/IrRaidPages.h"
#include "hba/ir/IrScsi.h"
#include "hba/ir/IrSystem.h"
#include "mpi2/Mpi2Messages.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxPdRecords.h"

namespace ir {
namespace {

constexpr uint32_t kRaidFunctionCc = 2;

// The whole configuration record of the controller.
[[nodiscard]] uint32_t wholeConfig(uint32_t ctrlId, std::vector<uint8_t> *out) {
  uint32_t size = 0;
  uint32_t rc = GetConfigDataSize(ctrlId, &size);
  if (rc != AB_SUCCESS) return rc;
  out->assign(size, 0);
  return ReadConfigData(ctrlId, size, out->data());
}

const QdxArray *arrayAt(const std::vector<uint8_t> &c, uint32_t i) {
  return reinterpret_cast<const QdxArray *>(c.data() + sizeof(QdxConfig) + i * sizeof(QdxArray));
}

const QdxLdConfig *ldAt(const std::vector<uint8_t> &c, uint32_t i) {
  const auto *head = reinterpret_cast<const QdxConfig *>(c.data());
  return reinterpret_cast<const QdxLdConfig *>(c.data() + sizeof(QdxConfig) + head->arrayCount * sizeof(QdxArray) +
                                               i * sizeof(QdxLdConfig));
}

[[nodiscard]] uint32_t volumeAction(uint32_t ctrlId, uint8_t targetId, uint8_t action, uint32_t word) {
  uint16_t handle = 0;
  uint32_t rc = GetVolDevHandleByTargetId(ctrlId, 1, targetId, &handle, 1);
  if (rc != AB_SUCCESS) return rc;
  AB_RAID_ACTION_S ra{};
  ra.ctrlId = ctrlId;
  ra.request.Action = action;
  ra.request.VolDevHandle = handle;
  ra.request.ActionDataWord = word;
  return RaidActionRequest(&ra);
}

[[nodiscard]] uint32_t checked(AB_LIB_CMD_PARAM_S *rec, uint32_t size) {
  if (rec->dataSize < size) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  return AB_SUCCESS;
}

// Offline or online in every volume holding the drive.
[[nodiscard]] uint32_t memberAction(uint32_t ctrlId, uint16_t deviceId, bool online) {
  const char *who = online ? "MakePDOnline" : "MakePDOffline";
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  const AB_IR_PD_INFO_S *pd = ctrl ? GetPdInfoByDeviceId(&ctrl->pdInfo, deviceId) : nullptr;
  if (!pd) return kIrErrNoSuchDevice;  // never sent as disk number 255
  const uint8_t physDiskNum = pd->physDiskNum;
  VZ_LD_OF_PD_LIST lds;
  uint32_t rc = GetLDOfPDFunc(ctrlId, deviceId, &lds);
  if (rc != AB_SUCCESS) {
    DebugLog("%s: GetLDofPD Failed with rval = %d\n", who, rc);
    return rc;
  }
  if (lds.count == 0) {
    DebugLog("%s: PD not in any LD\n", who);
    return kIrErrNotInVolume;
  }
  for (uint32_t i = 0; i < lds.count && i < 256; ++i) {
    uint16_t handle = 0;
    rc = GetVolDevHandleByTargetId(ctrlId, 1, lds.targetId[i], &handle, 1);
    if (rc != AB_SUCCESS) break;
    AB_RAID_ACTION_S ra{};
    ra.ctrlId = ctrlId;
    ra.request.Action = online ? kMpi2RaidActionPhysDiskOnline : kMpi2RaidActionPhysDiskOffline;
    // Both name the volume by its device handle, as the firmware expects.
    ra.request.VolDevHandle = handle;
    ra.request.PhysDiskNum = physDiskNum;
    rc = RaidActionRequest(&ra);
    if (rc != AB_SUCCESS)
      DebugLog("%s: RaidActionRequest failed on LD Target Id %d with rval %d", who, lds.targetId[i], rc);
  }
  return rc;
}

}  // namespace

[[nodiscard]] uint32_t GetLDListFunc(uint32_t ctrlId, QdxLdList *list) {
  std::memset(list, 0, sizeof *list);
  Mpi2IocPage6 ioc6{};
  uint32_t rc = GetIOCPage6(ctrlId, &ioc6);
  if (rc != AB_SUCCESS || ioc6.MaxVolumes == 0) {
    DebugLog("GetLDListFunc: GetIOCPage6 failed rval %d\n", rc);
    return rc;
  }
  void *buffer = std::calloc(1, sizeof(Mpi2RaidConfigPage0));
  if (!buffer) {
    DebugLog("GetLDListFunc: Memory alloc failed\n");
    return AB_ERR_NO_MEMORY;
  }
  uint32_t length = sizeof(Mpi2RaidConfigPage0);
  rc = GetRaidConfigPage(ctrlId, kMpi2PgadForm2, &buffer, &length);
  if (rc != AB_SUCCESS) {
    // The volumes are not known: no list, never an empty one.
    DebugLog("GetLDListFunc: GetRaidConfigPage failed rval: %d\n", rc);
    std::free(buffer);
    return rc;
  }
  const auto *config = static_cast<const Mpi2RaidConfigPage0 *>(buffer);
  const uint32_t elements = ConfigElementCount(config, length);
  // A volume that cannot be read keeps its place with what could not be
  // read marked; the list fails with the first such read's status.
  uint32_t unread = AB_SUCCESS;
  for (uint32_t e = 0; e < elements && list->count < 256; ++e) {
    const Mpi2RaidConfig0Element &el = config->ConfigElement[e];
    if ((el.ElementFlags & kMpi2RaidConfig0ElementTypeMask) != kMpi2RaidConfig0ElementVolume) continue;
    QdxLdListEntry &entry = list->ld[list->count++];
    Mpi2RaidVolPage0 page{};
    rc = GetVolumePage0(ctrlId, el.VolDevHandle, &page);
    if (rc != AB_SUCCESS) {
      DebugLog("GetLDListFunc: GetVolumePage0 failed rval %d\n", rc);
      entry.reserved1 |= kIrLdListValuesUnread;
      entry.state = kIrLdListStateUnread;
      if (unread == AB_SUCCESS) unread = rc;
    } else {
      entry.state = MapVolumeState(page.VolumeState);
      entry.sizeInBlocks = GetVolumeSize(page);
    }
    uint32_t bus = 0, target = 0;
    rc = GetTargetIdByVolDevHandle(ctrlId, &bus, &target, el.VolDevHandle, 1);
    if (rc != AB_SUCCESS) {
      DebugLog("GetLDListFunc: the target id of volume handle 0x%x could not be read: 0x%x\n",
               static_cast<unsigned>(el.VolDevHandle), rc);
      entry.reserved1 |= kIrLdListTargetUnread;
      if (unread == AB_SUCCESS) unread = rc;
    } else {
      entry.targetId = static_cast<uint8_t>(target);
    }
  }
  std::free(buffer);
  return unread;
}

[[nodiscard]] uint32_t GetPDInLDFunc(uint32_t ctrlId, uint8_t targetId, VZ_PD_IN_LD_LIST *out) {
  if (!out) return AB_ERR_NULL_POINTER;
  std::memset(out, 0, sizeof *out);
  std::vector<uint8_t> c;
  uint32_t rc = wholeConfig(ctrlId, &c);
  if (rc != AB_SUCCESS) return rc;
  const auto *head = reinterpret_cast<const QdxConfig *>(c.data());
  for (uint32_t l = 0; l < head->ldCount; ++l) {
    const QdxLdConfig *ld = ldAt(c, l);
    if (ld->properties.targetId != targetId) continue;
    for (uint32_t s = 0; s < ld->parameters.spanDepth && s < 8; ++s)
      for (uint32_t a = 0; a < head->arrayCount; ++a) {
        const QdxArray *array = arrayAt(c, a);
        if (array->arrayRef != ld->spans[s].arrayRef) continue;
        for (uint32_t d = 0; d < array->numDrives && d < 32 && out->count < 256; ++d)
          out->deviceId[out->count++] = array->drives[d].deviceId;
      }
  }
  return out->count ? AB_SUCCESS : AB_ERR_INVALID_PARAM;
}

[[nodiscard]] uint32_t GetLDOfPDFunc(uint32_t ctrlId, uint16_t deviceId, VZ_LD_OF_PD_LIST *out) {
  if (!out) return AB_ERR_NULL_POINTER;
  std::vector<uint8_t> c;
  uint32_t rc = wholeConfig(ctrlId, &c);
  if (rc != AB_SUCCESS) return rc;
  std::memset(out, 0, sizeof *out);
  const auto *head = reinterpret_cast<const QdxConfig *>(c.data());
  bool found = false;
  uint16_t arrayRef = 0;
  for (uint32_t a = 0; a < head->arrayCount && !found; ++a) {
    const QdxArray *array = arrayAt(c, a);
    for (uint32_t d = 0; d < array->numDrives && d < 32 && !found; ++d)
      if (array->drives[d].deviceId == deviceId) {
        found = true;
        arrayRef = array->arrayRef;
      }
  }
  if (!found) return AB_SUCCESS;
  for (uint32_t l = 0; l < head->ldCount; ++l) {
    const QdxLdConfig *ld = ldAt(c, l);
    for (uint32_t s = 0; s < ld->parameters.spanDepth && s < 8 && out->count < 256; ++s)
      if (ld->spans[s].arrayRef == arrayRef) out->targetId[out->count++] = ld->properties.targetId;
  }
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t IsPdOutOfSync(uint32_t ctrlId, uint8_t volumeTargetId, uint16_t driveTargetId, uint8_t *flag) {
  uint16_t handle = 0;
  uint32_t rc = GetVolDevHandleByTargetId(ctrlId, 1, volumeTargetId, &handle, 1);
  if (rc != AB_SUCCESS) return rc;
  if (flag) *flag = 0;
  std::vector<uint8_t> whole;
  rc = GetVolumePage0Whole(ctrlId, handle, &whole);
  if (rc == AB_SUCCESS &&
      (reinterpret_cast<const Mpi2RaidVolPage0 *>(whole.data())->VolumeStatusFlags & kMpi2RaidVolFlagsInactive))
    rc = kIrErrVolumeActivity;
  if (rc != AB_SUCCESS) {
    DebugLog("IsPdOutOfSync: GetActiveRaidVolumePage0 with ldTargetId %d failed with rval = %d", volumeTargetId, rc);
    return rc;
  }
  const auto &page = *reinterpret_cast<const Mpi2RaidVolPage0 *>(whole.data());
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  const uint32_t members = MembersOf(whole);
  for (uint32_t i = 0; i < members; ++i) {
    void *raw = nullptr;
    rc = ReadConfigPage(ctrlId, kMpi2PageTypeRaidPhysDisk, 0, 0, kMpi2PgadForm1 | page.PhysDisk[i].PhysDiskNum,
                        sizeof(Mpi2RaidPhysDiskPage0), &raw, nullptr);
    if (rc != AB_SUCCESS) {
      DebugLog("IsPdOutOfSync: GetPhysDiskPage0 with physdisknum %d failed with rval = %d",
               page.PhysDisk[i].PhysDiskNum, rc);
      continue;
    }
    Mpi2RaidPhysDiskPage0 disk;
    std::memcpy(&disk, raw, sizeof disk);
    std::free(raw);
    for (AB_IR_PD_INFO_S *r = ctrl ? GetFirstPd(&ctrl->pdInfo, 0) : nullptr; r; r = GetNextPd(&ctrl->pdInfo, r, 0)) {
      uint16_t volHandle = 0;
      if (r->targetId != disk.DevHandle || r->physDiskNum == disk.PhysDiskNum) continue;
      if (GetVolDevHandleByTargetId(ctrlId, 1, r->volumeTargetId, &volHandle, 1) != AB_SUCCESS || volHandle != handle)
        continue;
      DebugLog("IsPdOutOfSync: PhysDiskNum mismatch detected between cached and FW, pdTargetId %d, oldPhyDiskNum %d, "
               "newPhyDiskNum %d. Updating cache with FW's value.\n",
               r->targetId, r->physDiskNum, disk.PhysDiskNum);
      r->physDiskNum = disk.PhysDiskNum;
    }
    if (disk.DevHandle == driveTargetId && disk.PhysDiskState == kMpi2PhysDiskStateRebuilding) {
      DebugLog("IsPdOutOfSync: pd with physdisknum %d out of sync", disk.PhysDiskNum);
      if (flag) *flag = 1;
    }
  }
  return rc;
}

[[nodiscard]] uint32_t IsLdRebuildActive(uint32_t ctrlId, uint8_t targetId, uint8_t *out) {
  *out = 0;
  uint16_t handle = 0;
  uint32_t rc = GetVolDevHandleByTargetId(ctrlId, 1, targetId, &handle, 1);
  if (rc != AB_SUCCESS) return rc;
  Mpi2RaidVolPage0 page{};
  rc = GetActiveVolumePage0(ctrlId, handle, &page);
  if (rc != AB_SUCCESS) return rc;
  if (page.VolumeState != kMpi2RaidVolStateFailed && (page.VolumeStatusFlags & kMpi2RaidVolFlagsResyncInProgress))
    *out = 1;
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetPDProgressFunc(uint32_t ctrlId, uint16_t deviceId, uint8_t *record, uint8_t *pending) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  const AB_IR_PD_INFO_S *pd = ctrl ? GetPdInfoByDeviceId(&ctrl->pdInfo, deviceId) : nullptr;
  if (!pd) return kIrErrNoSuchDevice;
  const uint16_t driveTarget = pd->targetId;
  VZ_LD_OF_PD_LIST lds;
  uint32_t rc = GetLDOfPDFunc(ctrlId, deviceId, &lds);
  if (rc != AB_SUCCESS || lds.count == 0) return rc;
  const uint8_t volume = lds.targetId[0];
  uint8_t outOfSync = 0, active = 0;
  rc = IsPdOutOfSync(ctrlId, volume, driveTarget, &outOfSync);
  if (rc != AB_SUCCESS || !outOfSync) return rc;
  rc = IsLdRebuildActive(ctrlId, volume, &active);
  if (rc != AB_SUCCESS) return rc;
  if (!active) {
    if (pending) *pending = 1;
    return AB_SUCCESS;
  }
  uint32_t operations;
  std::memcpy(&operations, record, 4);
  operations |= 1;
  std::memcpy(record, &operations, 4);
  uint16_t handle = 0;
  rc = GetVolDevHandleByTargetId(ctrlId, 1, volume, &handle, 1);
  if (rc != AB_SUCCESS) return rc;
  AB_RAID_ACTION_S ra{};
  ra.ctrlId = ctrlId;
  ra.request.Action = kMpi2RaidActionIndicatorStruct;
  ra.request.VolDevHandle = handle;
  rc = RaidActionRequest(&ra);
  if (rc != AB_SUCCESS) return rc;
  Mpi2RaidVolIndicator ind;
  std::memcpy(&ind, ra.reply.ActionData, sizeof ind);
  const uint16_t progress =
      ind.TotalBlocks ? static_cast<uint16_t>((ind.TotalBlocks - ind.BlocksRemaining) * 0xFFFFull / ind.TotalBlocks) : 0;
  const uint16_t elapsed = (ind.Flags & kMpi2RaidVolIndicatorElapsedValid)
                               ? static_cast<uint16_t>(ind.ElapsedSeconds > 0xFFFF ? 0xFFFF : ind.ElapsedSeconds)
                               : 0;
  std::memcpy(record + 4, &progress, 2);
  std::memcpy(record + 6, &elapsed, 2);
  return AB_SUCCESS;
}

uint32_t MakePDOffline(uint32_t ctrlId, uint16_t deviceId) { return memberAction(ctrlId, deviceId, false); }
uint32_t MakePDOnline(uint32_t ctrlId, uint16_t deviceId) { return memberAction(ctrlId, deviceId, true); }

[[nodiscard]] uint32_t GetLDList(AB_LIB_CMD_PARAM_S *rec) {
  if (IsITController(rec->ctrlId)) return AB_ERR_INVALID_CMD;
  uint32_t rc = checked(rec, sizeof(QdxLdList));
  return rc ? rc : GetLDListFunc(rec->ctrlId, static_cast<QdxLdList *>(rec->pData));
}

[[nodiscard]] uint32_t GetLDInfo(AB_LIB_CMD_PARAM_S *rec) {
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  if (rec->dataSize < sizeof(QdxLdInfo)) return AB_ERR_BUFFER_TOO_SMALL;
  const uint8_t targetId = static_cast<uint8_t>(rec->ldTargetId);
  uint16_t handle = 0;
  uint32_t rc = GetVolDevHandleByTargetId(rec->ctrlId, 1, targetId, &handle, 1);
  if (rc != AB_SUCCESS) return rc;
  uint16_t index = 0xFFFF;
  void *buffer = std::calloc(1, sizeof(Mpi2RaidConfigPage0));
  if (!buffer) {
    DebugLog("GetLDInfo: Memory alloc failed\n");
    return AB_ERR_NO_MEMORY;
  }
  uint32_t length = sizeof(Mpi2RaidConfigPage0);
  if (GetRaidConfigPage(rec->ctrlId, kMpi2PgadForm2, &buffer, &length) == AB_SUCCESS) {
    const auto *config = static_cast<const Mpi2RaidConfigPage0 *>(buffer);
    const uint32_t elements = ConfigElementCount(config, length);
    uint16_t volumes = 0;
    for (uint32_t e = 0; e < elements; ++e) {
      const Mpi2RaidConfig0Element &el = config->ConfigElement[e];
      if ((el.ElementFlags & kMpi2RaidConfig0ElementTypeMask) != kMpi2RaidConfig0ElementVolume) continue;
      ++volumes;
      if (el.VolDevHandle == handle) {
        index = static_cast<uint16_t>(volumes - 1);
        break;
      }
    }
  }
  std::free(buffer);
  Mpi2RaidVolPage0 page{};
  rc = GetActiveVolumePage0(rec->ctrlId, handle, &page);
  if (rc != AB_SUCCESS) return rc;
  // Whether a consistency check may start was read before the reads after
  // it: its failure is the first.
  uint32_t ccRead = AB_SUCCESS;
  rc = GetLDInfoFunc(rec->ctrlId, static_cast<QdxLdInfo *>(rec->pData), page, index, &ccRead);
  return ccRead != AB_SUCCESS ? ccRead : rc;
}

[[nodiscard]] uint32_t GetLDProperties(AB_LIB_CMD_PARAM_S *rec) {
  uint32_t rc = checked(rec, sizeof(QdxVdProperties));
  if (rc != AB_SUCCESS) return rc;
  uint16_t handle = 0;
  rc = GetVolDevHandleByTargetId(rec->ctrlId, 1, static_cast<uint8_t>(rec->ldTargetId), &handle, 1);
  if (rc != AB_SUCCESS) return rc;
  Mpi2RaidVolPage0 page{};
  rc = GetActiveVolumePage0(rec->ctrlId, handle, &page);
  if (rc != AB_SUCCESS) return rc;
  return FillLdProperties(rec->ctrlId, static_cast<QdxVdProperties *>(rec->pData), page, nullptr);
}

[[nodiscard]] uint32_t StartLocateLD(AB_LIB_CMD_PARAM_S *rec) {
  VZ_PD_IN_LD_LIST drives;
  uint32_t rc = GetPDInLDFunc(rec->ctrlId, static_cast<uint8_t>(rec->ldTargetId), &drives);
  if (rc != AB_SUCCESS) {
    DebugLog("StartLocateLD: GetPDInLDFunc failed with rval = %d", rc);
    return rc;
  }
  bool located = false;
  for (uint32_t i = 0; i < drives.count; ++i) {
    if (drives.deviceId[i] == 0xFFFF) {
      DebugLog("StartLocateLD: PD not in Volume");
      continue;
    }
    rc = LocatePD(rec->ctrlId, drives.deviceId[i], false);
    located = true;
    if (rc != AB_SUCCESS)
      DebugLog("StartLocateLD: Locate failed on PD Device Id %d with rval %d", drives.deviceId[i], rc);
  }
  if (!located) {
    DebugLog("StartLocateLD: Locate LD failed. No Pds in volume ");
    return kIrErrNotInVolume;
  }
  return rc;
}

[[nodiscard]] uint32_t StopLocateLD(AB_LIB_CMD_PARAM_S *rec) {
  VZ_PD_IN_LD_LIST drives;
  uint32_t rc = GetPDInLDFunc(rec->ctrlId, static_cast<uint8_t>(rec->ldTargetId), &drives);
  if (rc != AB_SUCCESS) {
    DebugLog("StopLocateLD: GetPDInLDFunc failed with rval = %d", rc);
    return rc;
  }
  for (uint32_t i = 0; i < drives.count; ++i) {
    rc = LocatePD(rec->ctrlId, drives.deviceId[i], true);
    if (rc != AB_SUCCESS)
      DebugLog("StopLocateLD: Locate failed on PD Device Id %d with rval %d", drives.deviceId[i], rc);
  }
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t StartCC(AB_LIB_CMD_PARAM_S *rec) {
  return volumeAction(rec->ctrlId, static_cast<uint8_t>(rec->ldTargetId), kMpi2RaidActionStartRaidFunction,
                      kRaidFunctionCc);
}

[[nodiscard]] uint32_t CancelCC(AB_LIB_CMD_PARAM_S *rec) {
  return volumeAction(rec->ctrlId, static_cast<uint8_t>(rec->ldTargetId), kMpi2RaidActionStopRaidFunction,
                      kRaidFunctionCc);
}

[[nodiscard]] uint32_t GetLDProgress(AB_LIB_CMD_PARAM_S *rec) {
  uint32_t rc = checked(rec, sizeof(QdxLdProgress));
  return rc ? rc
            : FillLdProgressInfo(rec->ctrlId, static_cast<uint8_t>(rec->ldTargetId),
                                 static_cast<QdxLdProgress *>(rec->pData));
}

[[nodiscard]] uint32_t GetPDInLD(AB_LIB_CMD_PARAM_S *rec) {
  uint32_t rc = checked(rec, sizeof(VZ_PD_IN_LD_LIST));
  return rc ? rc
            : GetPDInLDFunc(rec->ctrlId, static_cast<uint8_t>(rec->ldTargetId),
                            static_cast<VZ_PD_IN_LD_LIST *>(rec->pData));
}

[[nodiscard]] uint32_t GetLDOfPD(AB_LIB_CMD_PARAM_S *rec) {
  uint32_t rc = checked(rec, sizeof(VZ_LD_OF_PD_LIST));
  return rc ? rc : GetLDOfPDFunc(rec->ctrlId, rec->pdDeviceId, static_cast<VZ_LD_OF_PD_LIST *>(rec->pData));
}

[[nodiscard]] uint32_t StartRebuild(AB_LIB_CMD_PARAM_S *rec) {
  uint32_t rc = MakePDOffline(rec->ctrlId, rec->pdDeviceId);
  if (rc != AB_SUCCESS) DebugLog("StartRebuild: MakePDOffline Failed with rval = %d", rc);
  rc = MakePDOnline(rec->ctrlId, rec->pdDeviceId);
  if (rc != AB_SUCCESS) DebugLog("StartRebuild: MakePDOnline Failed with rval = %d", rc);
  return rc;
}

uint32_t MakePDOfflineCmd(AB_LIB_CMD_PARAM_S *rec) { return MakePDOffline(rec->ctrlId, rec->pdDeviceId); }

[[nodiscard]] uint32_t GetPDProgress(AB_LIB_CMD_PARAM_S *rec) {
  uint32_t rc = checked(rec, 32);
  return rc ? rc : GetPDProgressFunc(rec->ctrlId, rec->pdDeviceId, static_cast<uint8_t *>(rec->pData), nullptr);
}

// ---- properties, reconstruction and the allowed-operation words ----

namespace {

constexpr uint32_t kRaidFunctionOce = 1;
constexpr uint8_t kCacheEnable = 2, kCacheDisable = 1;
constexpr uint32_t kIrNoReconRunning = 50;

}  // namespace

[[nodiscard]] uint32_t ChangeVolumeWriteCache(uint32_t ctrlId, uint8_t targetId, uint32_t setting) {
  return volumeAction(ctrlId, targetId, kMpi2RaidActionChangeVolWriteCache, setting);
}

[[nodiscard]] uint32_t SetVolumeName(uint32_t ctrlId, uint8_t targetId, const char *name, size_t room) {
  uint16_t handle = 0;
  uint32_t rc = GetVolDevHandleByTargetId(ctrlId, 1, targetId, &handle, 1);
  if (rc != AB_SUCCESS) return rc;
  // At most 16 characters; a name filling its field is sent with a NUL.
  char text[17] = {};
  std::memcpy(text, name, std::min<size_t>(room, 16));
  AB_RAID_ACTION_S ra{};
  ra.ctrlId = ctrlId;
  ra.pData = text;
  ra.dataSize = static_cast<uint32_t>(std::strlen(text) + 1);
  ra.direction = 1;
  ra.request.Action = kMpi2RaidActionSetVolumeName;
  ra.request.VolDevHandle = handle;
  return RaidActionRequest(&ra);
}

[[nodiscard]] uint32_t SetLDProperties(AB_LIB_CMD_PARAM_S *rec) {
  uint32_t rc = checked(rec, sizeof(QdxVdProperties));
  if (rc != AB_SUCCESS) return rc;
  const auto *props = static_cast<const QdxVdProperties *>(rec->pData);
  if (props->diskCachePolicy != 0) {
    rc = ChangeVolumeWriteCache(rec->ctrlId, props->targetId,
                                props->diskCachePolicy == 1 ? kCacheEnable : kCacheDisable);
    if (rc != AB_SUCCESS) return rc;
  }
  return SetVolumeName(rec->ctrlId, props->targetId, props->name, sizeof props->name);
}

uint8_t IsReconInProgress(uint32_t ctrlId, uint8_t targetId) {
  uint16_t handle = 0;
  if (GetVolDevHandleByTargetId(ctrlId, 1, targetId, &handle, 1) != AB_SUCCESS) return 0;
  Mpi2RaidVolPage0 page{};
  if (GetActiveVolumePage0(ctrlId, handle, &page) != AB_SUCCESS) return 0;
  return (page.VolumeStatusFlags & (kMpi2RaidVolFlagsCapacityExpansion | kMpi2RaidVolFlagsBackgroundInit)) ? 1 : 0;
}

[[nodiscard]] uint32_t StartRecon(AB_LIB_CMD_PARAM_S *rec) {
  // The library reads bytes 0 and 4 of the request.
  uint32_t rc = checked(rec, 5);
  if (rc != AB_SUCCESS) return rc;
  const auto *req = static_cast<const uint8_t *>(rec->pData);
  auto info = std::make_unique<QdxCtrlInfo>();
  rc = GetCtrlInfoFunc(rec->ctrlId, info.get());
  if (rc != AB_SUCCESS) return rc;
  // Whether expansion is allowed rests on IOC page 6: unread, it is no "not allowed".
  if ((rc = info->readStatus[kQdxReadIocPage6]) != AB_SUCCESS) return rc;
  // So it does on manufacturing page 10.
  if ((rc = info->readStatus[kQdxReadManPage10]) != AB_SUCCESS) return rc;
  if (!(info->adapterOperations[3] & 0x10)) {
    DebugLog("OCE is not allowed on the controller\n");
    return AB_ERR_INVALID_PARAM;
  }
  if (req[4] != 0) {
    DebugLog("StartRecon: operation specified is invalid %d\n", req[4]);
    return AB_ERR_INVALID_PARAM;
  }
  uint16_t handle = 0;
  if ((rc = GetVolDevHandleByTargetId(rec->ctrlId, 1, req[0], &handle, 1)) != AB_SUCCESS) return rc;
  Mpi2RaidVolPage0 page{};
  if ((rc = GetActiveVolumePage0(rec->ctrlId, handle, &page)) != AB_SUCCESS) return rc;
  if (!IsReconAllowed(&page)) {
    DebugLog("IsReconAllowed returned false\n");
    return AB_ERR_INVALID_PARAM;
  }
  return volumeAction(rec->ctrlId, req[0], kMpi2RaidActionStartRaidFunction, kRaidFunctionOce);
}

[[nodiscard]] uint32_t GetReconInfo(AB_LIB_CMD_PARAM_S *rec) {
  uint32_t rc = checked(rec, kIrReconSize);
  if (rc != AB_SUCCESS) return rc;
  auto *out = static_cast<uint8_t *>(rec->pData);
  std::memset(out, 0, kIrReconSize);
  const uint8_t target = static_cast<uint8_t>(rec->ldTargetId);
  if (IsReconInProgress(rec->ctrlId, target) != 1) return kIrNoReconRunning;
  out[0] = target;
  // The RAID level comes from the volume's information: unread, it would
  // read as RAID 0.
  uint16_t handle = 0;
  Mpi2RaidVolPage0 page{};
  QdxLdInfo info{};
  rc = GetVolDevHandleByTargetId(rec->ctrlId, 1, target, &handle, 1);
  if (rc == AB_SUCCESS) rc = GetActiveVolumePage0(rec->ctrlId, handle, &page);
  // Only the RAID level is taken: whether a consistency check may start is
  // not needed here.
  uint32_t ccRead = AB_SUCCESS;
  if (rc == AB_SUCCESS) rc = GetLDInfoFunc(rec->ctrlId, &info, page, 0xFFFF, &ccRead);
  if (rc != AB_SUCCESS) {
    DebugLog("GetReconInfo: the volume's information could not be read, rval = 0x%x\n", rc);
    std::memset(out, 0, kIrReconSize);
    return rc;
  }
  out[5] = info.config.parameters.primaryRaidLevel;
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetLDAllowedOperationFunc(uint32_t ctrlId, uint16_t targetId, uint32_t *out, uint32_t outSize,
                                   const QdxLdList *list) {
  if (outSize < 4) return AB_ERR_BUFFER_TOO_SMALL;
  if (!out) return AB_ERR_NULL_POINTER;
  *out = 0;
  std::unique_ptr<QdxLdList> own;
  uint32_t listed = AB_SUCCESS;
  if (!list) {
    own = std::make_unique<QdxLdList>();
    listed = GetLDListFunc(ctrlId, own.get());
    if (listed != AB_SUCCESS) DebugLog("GetLDAllowedOperation: GetLDListFunc failed! retVal = 0x%x", listed);
    list = own.get();
  }
  // A list read in part still lists the volumes whose target ids it holds;
  // one it does not list may be among those it could not read.
  for (uint32_t i = 0; i < list->count && i < 256; ++i)
    if (LdListTargetKnown(list->ld[i]) && list->ld[i].targetId == targetId) *out |= kLdAllowListed;
  if (listed != AB_SUCCESS && !(*out & kLdAllowListed)) return listed;
  uint16_t handle = 0;
  uint32_t rc = GetVolDevHandleByTargetId(ctrlId, 1, targetId, &handle, 1);
  if (rc != AB_SUCCESS) return rc;
  Mpi2RaidVolPage0 page{};
  if ((rc = GetActiveVolumePage0(ctrlId, handle, &page)) != AB_SUCCESS) return rc;
  if (page.VolumeStatusFlags & kMpi2RaidVolFlagsConsistencyCheck) *out |= kLdCcRunning;
  if (IsReconAllowed(&page)) *out |= kLdAllowRecon;
  // Whether a consistency check may start rests on every volume of the
  // configuration: one that cannot be read fails the answer with its status.
  bool cc = false;
  if ((rc = IsCcAllowed(page, ctrlId, &cc)) != AB_SUCCESS) {
    DebugLog("GetLDAllowedOperation: whether a consistency check may start could not be read, rval 0x%x\n", rc);
    return rc;
  }
  if (cc) *out |= kLdAllowCc;
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetLDAllowedOperation(AB_LIB_CMD_PARAM_S *rec) {
  return GetLDAllowedOperationFunc(rec->ctrlId, static_cast<uint8_t>(rec->ldTargetId),
                                   static_cast<uint32_t *>(rec->pData), rec->dataSize, nullptr);
}

[[nodiscard]] uint32_t GetAllLDsAllowedOperation(AB_LIB_CMD_PARAM_S *rec) {
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  if (IsITController(rec->ctrlId)) return AB_ERR_INVALID_CMD;
  if (rec->dataSize < sizeof(AB_ALL_LD_ALLOWED_OPS_S)) return AB_ERR_BUFFER_TOO_SMALL;
  auto *out = static_cast<AB_ALL_LD_ALLOWED_OPS_S *>(rec->pData);
  std::memset(out, 0, sizeof *out);
  auto list = std::make_unique<QdxLdList>();
  // A list read in part answers for the volumes it holds, and the answer
  // fails with its status.
  const uint32_t listed = GetLDListFunc(rec->ctrlId, list.get());
  if (listed != AB_SUCCESS) {
    DebugLog("GetAllLDsAllowedOperation: GetLDListFunc failed! retVal = 0x%x", listed);
    if (list->count == 0) return listed;
  }
  // Every listed volume keeps its place, in the list's order. One whose
  // target id the list could not read, or whose operations cannot be read,
  // is marked (kLdAllowedOpsUnread; its target id kIrTargetUnread when not
  // known) and the answer fails with the first failure's status: the list's,
  // else the first volume's.
  uint32_t failed = listed;
  const uint32_t count = std::min<uint32_t>(list->count, 256);
  for (uint32_t i = 0; i < count; ++i) {
    AB_LD_ALLOWED_OPS_ENTRY_S &e = out->entry[i];
    out->count = i + 1;
    if (!LdListTargetKnown(list->ld[i])) {
      e.targetId = kIrTargetUnread;
      e.allowedOps = kLdAllowedOpsUnread;
      continue;
    }
    e.targetId = list->ld[i].targetId;
    uint32_t allowed = 0;
    const uint32_t rc = GetLDAllowedOperationFunc(rec->ctrlId, list->ld[i].targetId, &allowed, sizeof allowed, list.get());
    if (rc == AB_SUCCESS) {
      e.allowedOps = allowed;
      continue;
    }
    DebugLog("GetAllLDsAllowedOperation: the allowed operations of target id %d could not be read, rval 0x%x\n",
             static_cast<int>(list->ld[i].targetId), rc);
    // The listed bit rests on the list alone.
    e.allowedOps = (allowed & kLdAllowListed) | kLdAllowedOpsUnread;
    if (failed == AB_SUCCESS) failed = rc;
  }
  return failed;
}

[[nodiscard]] uint32_t GetConfigAllowedOperation(AB_LIB_CMD_PARAM_S *rec) {
  uint32_t rc = checked(rec, 4);
  if (rc != AB_SUCCESS) return rc;
  auto *out = static_cast<uint32_t *>(rec->pData);
  *out = 0;
  if (IsITController(rec->ctrlId)) return AB_SUCCESS;
  auto list = std::make_unique<QdxLdList>();
  // A list read in part still holds every volume's place: its count is
  // known, which is all the answer rests on.
  if ((rc = GetLDListFunc(rec->ctrlId, list.get())) != AB_SUCCESS && list->count == 0) return rc;
  if (list->count) *out |= kConfigHasVolume;
  VZ_PD_IN_LD_LIST unconfigured;
  if ((rc = GetUnconfigPds(rec->ctrlId, &unconfigured)) != AB_SUCCESS) return rc;
  const CABCtrl *ctrl = gABSystemIR.GetCtrl(rec->ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  if (list->count < ctrl->maxVolumes && unconfigured.count > 1) *out |= kConfigMayAddVolume;
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetUnconfigPds(uint32_t ctrlId, VZ_PD_IN_LD_LIST *list) {
  if (!list) {
    DebugLog("GetUnconfigPds: NULL data passed.");
    return AB_ERR_NULL_POINTER;
  }
  std::memset(list, 0, sizeof *list);
  std::vector<uint8_t> drives(6152, 0);
  uint32_t rc = GetPDListIR(ctrlId, drives.data(), static_cast<uint32_t>(drives.size()));
  if (rc != AB_SUCCESS) {
    if (rc == AB_ERR_NO_MEMORY) DebugLog("GetUnconfigPds: Memory alloc failed\n");
    return rc;
  }
  const auto *pl = reinterpret_cast<const QdxPdList *>(drives.data());
  const uint32_t room = static_cast<uint32_t>((drives.size() - offsetof(QdxPdList, addr)) / sizeof(QdxPdAddress));
  const uint32_t count = std::min(pl->count, room);
  // A drive that cannot be read is not counted, and the first such failure
  // is the answer: a shorter list read as the whole would understate it.
  uint32_t first = AB_SUCCESS;
  for (uint32_t i = 0; i < count; ++i) {
    VZ_PD_INFO info;
    rc = GetPDInfoFunc(ctrlId, pl->addr[i].deviceId, &info);
    if (rc != AB_SUCCESS && first == AB_SUCCESS) first = rc;
    if (rc == AB_SUCCESS && info.scsiDeviceType == 0 && info.firmwareState == 0 && list->count < 256)
      list->deviceId[list->count++] = pl->addr[i].deviceId;
  }
  return first;
}

}  // namespace ir
