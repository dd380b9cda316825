#include "hba/ir/IrLdRecords.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ambrisol/AbLibCommand.h"
#include "hba/ir/IrCtrlInfo.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrRaidPages.h"
#include "hba/ir/IrStatus.h"
#include "hba/ir/IrSystem.h"
#include "mpi2/Mpi2Messages.h"

namespace ir {
namespace {

[[nodiscard]] uint32_t readVolumePage(uint32_t ctrlId, uint8_t number, uint16_t handle, void *out, uint32_t size) {
  if (IsITController(ctrlId)) return kIrErrNoRaidSupport;
  void *raw = nullptr;
  uint32_t rc = ReadConfigPage(ctrlId, kMpi2PageTypeRaidVolume, 0, number, kMpi2PgadForm1 | handle, size, &raw, nullptr);
  if (rc == AB_SUCCESS) {
    std::memcpy(out, raw, size);
    std::free(raw);
  }
  return rc;
}

uint8_t prlOf(uint8_t volumeType) {
  switch (volumeType) {
    case kMpi2RaidVolTypeRaid1: return 1;
    case kMpi2RaidVolTypeRaid1E: return 0x11;
    default: return 0;
  }
}

// 2 when the volume carries protection information, else 0.
[[nodiscard]] uint32_t protectionInfo(uint32_t ctrlId, const Mpi2RaidVolPage0 &page, uint8_t *piType) {
  *piType = 0;
  void *raw = nullptr;
  uint32_t rc = ReadConfigPage(ctrlId, kMpi2PageTypeManufacturing, 0, 10, 0, sizeof(Mpi2ManufacturingPage10), &raw,
                               nullptr);
  if (rc == AB_ERR_NO_MEMORY) return rc;
  if (rc != AB_SUCCESS) {
    DebugLog("GetLdInfoFunc: GetManufacturingPage10 failed : 0x%x!!!\n", rc);
    return AB_SUCCESS;
  }
  const auto *m10 = static_cast<const uint8_t *>(raw);
  const bool oem = m10[4] != 0, pi = m10[13] & 1;
  std::free(raw);
  if (!oem) {
    DebugLog("GetLdInfoFunc: OEM identifier not found.\n");
    return AB_SUCCESS;
  }
  if (!pi || !(page.VolumeStatusFlags & kMpi2RaidVolFlagsEnabled) ||
      (page.VolumeStatusFlags & kMpi2RaidVolFlagsInactive)) {
    DebugLog("GetLDInfoFunc: LD is Inactive Defaulting to Type None\n");
    return AB_SUCCESS;
  }
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  uint32_t bus = 0, target = 0;
  rc = GetTargetIdByVolDevHandle(ctrlId, &bus, &target, page.DevHandle, 1);
  if (rc != AB_SUCCESS) return rc;
  const AB_IR_PD_INFO_S *member =
      ctrl ? GetPdInfoByPhysDiskNumVolume(&ctrl->pdInfo, page.PhysDisk[0].PhysDiskNum, static_cast<uint16_t>(target))
           : nullptr;
  if (!member) return AB_SUCCESS;
  Mpi2RaidCompatibilityInput in{};
  in.SourceDevHandle = page.DevHandle;
  in.CandidateDevHandle = member->devHandle;
  in.Flags = kMpi2RaidCompatSourceIsVolume;
  Mpi2RaidCompatibilityResult result;
  rc = CompatibilityCheck(ctrlId, page.DevHandle, page.PhysDisk[0].PhysDiskNum, in, &result);
  if (rc != AB_SUCCESS) {
    DebugLog("GetLDInfoFunc: RAID Compatibility Action Failed: 0x%x!!!\n", rc);
    return AB_SUCCESS;
  }
  DebugLog("GetLDInfoFunc: RAID Compatibility Action Success!!!\n");
  const uint32_t both = kMpi2RaidCompatOemPiSupported | kMpi2RaidCompatOemPiEnabled;
  if ((result.OEMSpecificAttributes & both) == both) {
    *piType = 2;
    DebugLog("GetLDInfoFunc: LD is PI Supported, %d\n", 1);
  } else {
    DebugLog("GetLDInfoFunc: LD is not PI Supported, %d\n", 0);
  }
  return AB_SUCCESS;
}

}  // namespace

[[nodiscard]] uint32_t GetVolumePage0(uint32_t ctrlId, uint16_t volDevHandle, Mpi2RaidVolPage0 *page) {
  return readVolumePage(ctrlId, 0, volDevHandle, page, sizeof *page);
}

[[nodiscard]] uint32_t GetVolumePage0Whole(uint32_t ctrlId, uint16_t volDevHandle, std::vector<uint8_t> *page) {
  if (IsITController(ctrlId)) return kIrErrNoRaidSupport;
  void *raw = nullptr;
  uint32_t length = 0;
  uint32_t rc = ReadConfigPage(ctrlId, kMpi2PageTypeRaidVolume, 0, 0, kMpi2PgadForm1 | volDevHandle,
                               sizeof(Mpi2RaidVolPage0), &raw, &length);
  if (rc == AB_SUCCESS) {
    const auto *b = static_cast<const uint8_t *>(raw);
    page->assign(b, b + std::max<uint32_t>(length, sizeof(Mpi2RaidVolPage0)));
    std::free(raw);
  }
  return rc;
}

[[nodiscard]] uint32_t MembersOf(const std::vector<uint8_t> &page) {
  if (page.size() < sizeof(Mpi2RaidVolPage0)) return 0;
  const uint32_t room = static_cast<uint32_t>((page.size() - kMpi2RaidVolPage0Head) / sizeof(Mpi2RaidVol0PhysDisk));
  const uint8_t listed = reinterpret_cast<const Mpi2RaidVolPage0 *>(page.data())->NumPhysDisks;
  return listed < room ? listed : room;
}

[[nodiscard]] uint32_t GetActiveVolumePage0(uint32_t ctrlId, uint16_t volDevHandle, Mpi2RaidVolPage0 *page) {
  uint32_t rc = GetVolumePage0(ctrlId, volDevHandle, page);
  if (rc == AB_SUCCESS && (page->VolumeStatusFlags & kMpi2RaidVolFlagsInactive)) return kIrErrVolumeActivity;
  return rc;
}

[[nodiscard]] uint32_t GetInactiveVolumePage0(uint32_t ctrlId, uint16_t volDevHandle, Mpi2RaidVolPage0 *page) {
  uint32_t rc = GetVolumePage0(ctrlId, volDevHandle, page);
  if (rc == AB_SUCCESS && !(page->VolumeStatusFlags & kMpi2RaidVolFlagsInactive)) return kIrErrVolumeActivity;
  return rc;
}

uint64_t GetVolumeSize(const Mpi2RaidVolPage0 &page) { return page.MaxLBA ? page.MaxLBA + 1 : 0; }

uint8_t MapVolumeState(uint8_t volumeState) {
  switch (volumeState) {
    case kMpi2RaidVolStateDegraded: return 2;
    case kMpi2RaidVolStateOptimal:
    case kMpi2RaidVolStateOnline:
    case kMpi2RaidVolStateInitializing: return 3;
    default: return 0;
  }
}

[[nodiscard]] uint32_t FillLdProperties(uint32_t ctrlId, QdxVdProperties *out, const Mpi2RaidVolPage0 &page, char *vpdText) {
  std::memset(out, 0, sizeof *out);
  uint32_t bus = 0, target = 0;
  uint32_t rc = GetTargetIdByVolDevHandle(ctrlId, &bus, &target, page.DevHandle, 1);
  if (rc != AB_SUCCESS) return rc;
  out->targetId = static_cast<uint8_t>(target);
  const uint16_t caching = page.VolumeSettings & 0x3;
  out->diskCachePolicy = caching == 1 ? 2 : caching == 2 ? 1 : 0;
  out->noBackgroundInit = page.VolumeType == kMpi2RaidVolTypeRaid0 ? 1 : 0;
  Mpi2RaidVolPage1 p1{};
  uint16_t handle = 0;
  rc = GetVolDevHandleByTargetId(ctrlId, 1, static_cast<uint16_t>(target), &handle, 1);
  if (rc == AB_SUCCESS) rc = readVolumePage(ctrlId, 1, handle, &p1, sizeof p1);
  if (rc != AB_SUCCESS) return rc;
  std::memcpy(out->name, p1.Name, sizeof out->name);
  if (vpdText) {
    const auto *w = reinterpret_cast<const uint8_t *>(&p1.WWID);
    std::snprintf(vpdText, 17, "%.2x%.2x%.2x%.2x%.2x%.2x%.2x%.2x", w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
  }
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t FillLdProgressInfo(uint32_t ctrlId, uint8_t targetId, QdxLdProgress *out) {
  std::memset(out, 0, sizeof *out);
  uint16_t handle = 0;
  uint32_t rc = GetVolDevHandleByTargetId(ctrlId, 1, targetId, &handle, 1);
  if (rc != AB_SUCCESS) return rc;
  AB_RAID_ACTION_S ra{};
  ra.ctrlId = ctrlId;
  ra.request.Action = kMpi2RaidActionIndicatorStruct;
  ra.request.VolDevHandle = handle;
  rc = RaidActionRequest(&ra);
  if (rc != AB_SUCCESS) {
    DebugLog("FillLdProgressInfo: pRaidVolIndicator is NULL\n");
    return rc;
  }
  Mpi2RaidVolIndicator ind;
  std::memcpy(&ind, ra.reply.ActionData, sizeof ind);
  uint16_t progress = 0;
  if (ind.TotalBlocks) {
    const long double done = static_cast<long double>(ind.TotalBlocks - ind.BlocksRemaining);
    progress = static_cast<uint16_t>(done * 65535.0L / static_cast<long double>(ind.TotalBlocks));
  }
  switch (ind.Flags & kMpi2RaidVolIndicatorOperationMask) {
    case kMpi2RaidOpConsistencyCheck:
    case kMpi2RaidOpMakeDataConsistent:
      out->activeOperations |= 0x01;
      out->cc.progress = progress;
      break;
    case kMpi2RaidOpBackgroundInit:
      out->activeOperations |= 0x02;
      out->bgi.progress = progress;
      break;
    case kMpi2RaidOpOnlineCapacityExpansion:
    case kMpi2RaidOpResync:
      out->activeOperations |= 0x08;
      out->recon.progress = progress;
      out->recon.seconds = (ind.Flags & kMpi2RaidVolIndicatorElapsedValid)
                               ? static_cast<uint16_t>(ind.ElapsedSeconds > 0xFFFF ? 0xFFFF : ind.ElapsedSeconds)
                               : 0;
      break;
    default: break;
  }
  return AB_SUCCESS;
}

namespace {

// Whether the volume itself bars a consistency check (RAID 0, not optimal,
// an expansion or background initialisation running).
bool volumeBarsCc(const Mpi2RaidVolPage0 &page) {
  if (page.VolumeType == kMpi2RaidVolTypeRaid0) {
    DebugLog("GetLDAllowedOperation: PRL is raid 0\n");
    return true;
  }
  if (page.VolumeState != kMpi2RaidVolStateOptimal) {
    DebugLog("GetLDAllowedOperation: State is not optimal: %d\n", page.VolumeState);
    return true;
  }
  if (page.VolumeStatusFlags & kMpi2RaidVolFlagsCapacityExpansion) {
    DebugLog("GetLDAllowedOperation: Recon in progress \n");
    return true;
  }
  if (page.VolumeStatusFlags & kMpi2RaidVolFlagsBackgroundInit) {
    DebugLog("GetLDAllowedOperation: BGI in progress\n");
    return true;
  }
  return false;
}

}  // namespace

[[nodiscard]] uint32_t IsCcAllowed(const Mpi2RaidVolPage0 &page, uint32_t ctrlId, bool *allowed) {
  *allowed = false;
  if (page.VolumeStatusFlags & kMpi2RaidVolFlagsConsistencyCheck) {
    DebugLog("GetLDAllowedOperation: CC already in progress\n");
    return AB_SUCCESS;
  }
  // One consistency check at a time on the whole controller: every volume
  // of the configuration is asked. The configuration, or a volume, that
  // cannot be read leaves the answer unknown unless another volume or this
  // one says no all the same.
  void *buffer = std::calloc(1, sizeof(Mpi2RaidConfigPage0));
  uint32_t length = sizeof(Mpi2RaidConfigPage0);
  uint32_t failed = buffer ? GetRaidConfigPage(ctrlId, kMpi2PgadForm2, &buffer, &length) : AB_ERR_NO_MEMORY;
  bool running = false;
  if (failed != AB_SUCCESS) {
    DebugLog("IsCcAllowed: Memory alloc failed\n");
  } else {
    const auto *config = static_cast<const Mpi2RaidConfigPage0 *>(buffer);
    const uint32_t elements = ConfigElementCount(config, length);
    for (uint32_t e = 0; e < elements && !running; ++e) {
      const Mpi2RaidConfig0Element &el = config->ConfigElement[e];
      if ((el.ElementFlags & kMpi2RaidConfig0ElementTypeMask) != kMpi2RaidConfig0ElementVolume) continue;
      Mpi2RaidVolPage0 other{};
      uint32_t bus = 0, target = 0;
      uint32_t rc = GetTargetIdByVolDevHandle(ctrlId, &bus, &target, el.VolDevHandle, 1);
      if (rc == AB_SUCCESS) rc = GetActiveVolumePage0(ctrlId, el.VolDevHandle, &other);
      if (rc != AB_SUCCESS) {
        DebugLog("IsCcAllowed: volume handle 0x%x could not be read, rval 0x%x\n", el.VolDevHandle, rc);
        if (failed == AB_SUCCESS) failed = rc;
      } else if (other.VolumeStatusFlags & kMpi2RaidVolFlagsConsistencyCheck) {
        DebugLog("IsCcAllowed: CC already in progress\n");
        running = true;
      }
    }
  }
  std::free(buffer);
  if (running) return AB_SUCCESS;
  if (volumeBarsCc(page)) return AB_SUCCESS;
  if (failed != AB_SUCCESS) return failed;
  *allowed = true;
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetLDInfoFunc(uint32_t ctrlId, QdxLdInfo *out, const Mpi2RaidVolPage0 &page, uint16_t nLogDrvIndex,
                                     uint32_t *ccRead) {
  std::memset(out, 0, sizeof *out);
  *ccRead = AB_SUCCESS;
  char vpd[17] = {};
  QdxLdConfig &ld = out->config;
  uint32_t rc = FillLdProperties(ctrlId, &ld.properties, page, vpd);
  if (rc == AB_SUCCESS) {
    out->reserved368[0] = 0x20;
    bool cc = false;
    *ccRead = IsCcAllowed(page, ctrlId, &cc);
    if (*ccRead != AB_SUCCESS) {
      DebugLog("GetLDInfoFunc: whether a consistency check may start could not be read, rval 0x%x\n", *ccRead);
      out->reserved368[0] |= kLdInfoCcUnread;
    } else if (cc) {
      out->reserved368[0] |= 0x04;
    }
    if (page.VolumeStatusFlags & kMpi2RaidVolFlagsConsistencyCheck) out->reserved368[0] |= 0x08;
    if (IsReconAllowed(&page)) out->reserved368[0] |= 0x10;
    const uint64_t size = GetVolumeSize(page);
    if (size != 0 && page.NumPhysDisks != 0) {
      out->sizeInBlocks = size;
      ld.spans[0].startBlock = 0;
      uint64_t perDisk;
      switch (page.VolumeType) {
        case kMpi2RaidVolTypeRaid0: perDisk = size / page.NumPhysDisks; break;
        case kMpi2RaidVolTypeRaid1E:
        case kMpi2RaidVolTypeRaid1: perDisk = size * 2 / page.NumPhysDisks; break;
        default:
          DebugLog("GetLDInfoFunc: Invalid RAID Vol Type: %d", page.VolumeType);
          return kIrErrBadRaidType;
      }
      ld.spans[0].numBlocks = perDisk;
      ld.spans[0].arrayRef = nLogDrvIndex;
      std::memcpy(out->vpd83, vpd, sizeof vpd);
      DebugLog("GetLDInfoFunc: logicalVPDPage83: %s", vpd);
      QdxVdParameters &p = ld.parameters;
      p.raidLevelQualifier = 0;
      p.primaryRaidLevel = prlOf(page.VolumeType);
      if (page.VolumeType == kMpi2RaidVolTypeRaid1E)
        p.raidLevelQualifier = (page.VolumeStatusFlags & kMpi2RaidVolFlags1eAdjacentMirror) ? 0 : 1;
      rc = protectionInfo(ctrlId, page, &p.piType);
      if (rc != AB_SUCCESS) return rc;
      p.secondaryRaidLevel = 0;
      p.stripSizeCode = 7;
      p.drivesPerSpan = page.NumPhysDisks;
      p.spanDepth = 1;
      p.state = MapVolumeState(page.VolumeState);
      p.initState = 0;
    }
  }
  const uint32_t progress = FillLdProgressInfo(ctrlId, ld.properties.targetId, &out->progress);
  if (progress != AB_SUCCESS) DebugLog("GetLDInfoFunc: FillLdProgressInfo returned rval: %d\n", progress);
  return progress;
}

}  // namespace ir
