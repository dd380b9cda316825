#include "hba/ir/IrRaidPages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ambrisol/AbLibCommand.h"
#include "hba/ir/IrCtrlInfo.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrStatus.h"
#include "hba/ir/IrSystem.h"
#include "mpi2/Mpi2Messages.h"

namespace ir {
namespace {

// A page read into a buffer that frees itself.
struct RaidPage {
  void *data = nullptr;
  uint32_t length = 0;
  uint32_t rc;
  RaidPage(uint32_t ctrlId, uint8_t type, uint8_t ext, uint32_t address, uint32_t size) {
    rc = ReadConfigPage(ctrlId, type, ext, 0, address, size, &data, &length);
  }
  ~RaidPage() { std::free(data); }
  RaidPage(const RaidPage &) = delete;
  RaidPage &operator=(const RaidPage &) = delete;
  template <class T>
  const T &as() const {
    return *static_cast<const T *>(data);
  }
};

[[nodiscard]] uint32_t elementsIn(const RaidPage &p) {
  return ConfigElementCount(static_cast<const Mpi2RaidConfigPage0 *>(p.data), p.length);
}

[[nodiscard]] uint32_t membersIn(const RaidPage &p) {
  const uint32_t room =
      p.length > kMpi2RaidVolPage0Head ? (p.length - kMpi2RaidVolPage0Head) / sizeof(Mpi2RaidVol0PhysDisk) : 0;
  return std::min<uint32_t>(p.as<Mpi2RaidVolPage0>().NumPhysDisks, room);
}

}  // namespace

[[nodiscard]] uint32_t ConfigElementCount(const Mpi2RaidConfigPage0 *page, uint32_t length) {
  constexpr size_t head = offsetof(Mpi2RaidConfigPage0, ConfigElement);
  const uint32_t room = length > head ? static_cast<uint32_t>((length - head) / sizeof(Mpi2RaidConfig0Element)) : 0;
  return std::min<uint32_t>(page->NumElements, room);
}

[[nodiscard]] uint32_t GetRaidConfigPage(uint32_t ctrlId, uint32_t pageAddress, void **buffer, uint32_t *length) {
  if (IsITController(ctrlId)) return kIrErrNoRaidSupport;
  std::memset(*buffer, 0, sizeof(Mpi2RaidConfigPage0));
  AB_CONFIG_PAGE_S icp{};
  icp.ctrlId = ctrlId;
  icp.pData = *buffer;
  icp.dataLen = *length < sizeof(Mpi2RaidConfigPage0) ? static_cast<uint32_t>(sizeof(Mpi2RaidConfigPage0)) : *length;
  icp.request.Header.PageType = kMpi2PageTypeExtended;
  icp.request.ExtPageType = kMpi2ExtPageTypeRaidConfig;
  icp.request.PageAddress = pageAddress;
  uint32_t rc = GetConfigPage(&icp, kMpi2ConfigActionPageReadCurrent);
  *buffer = icp.pData;
  *length = icp.dataLen;
  if (hba::IsInvalidPage(rc)) rc = AB_SUCCESS;
  return rc;
}

RaidConfigPage::RaidConfigPage(uint32_t ctrlId, uint32_t pageAddress) {
  data = std::calloc(1, length);
  rc = data ? GetRaidConfigPage(ctrlId, pageAddress, &data, &length) : AB_ERR_NO_MEMORY;
}

RaidConfigPage::~RaidConfigPage() { std::free(data); }

[[nodiscard]] uint32_t CompatibilityCheck(uint32_t ctrlId, uint16_t volDevHandle, uint8_t physDiskNum,
                            const Mpi2RaidCompatibilityInput &in, Mpi2RaidCompatibilityResult *out) {
  Mpi2RaidCompatibilityInput data = in;
  AB_RAID_ACTION_S ra{};
  ra.ctrlId = ctrlId;
  ra.pData = &data;
  ra.dataSize = sizeof data;
  ra.direction = 1;
  ra.request.Action = kMpi2RaidActionCompatibilityCheck;
  ra.request.VolDevHandle = volDevHandle;
  ra.request.PhysDiskNum = physDiskNum;
  uint32_t rc = RaidActionRequest(&ra);
  if (rc == AB_SUCCESS) std::memcpy(out, ra.reply.ActionData, sizeof *out);
  return rc;
}

[[nodiscard]] uint32_t GetVolDevHandleByTargetId(uint32_t ctrlId, uint8_t, uint16_t id, uint16_t *handle, uint8_t convert) {
  const CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  *handle = convert == 1 ? static_cast<uint16_t>(ctrl->m_iocFactsReply.MaxDevHandle - id) : id;
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetTargetIdByVolDevHandle(uint32_t ctrlId, uint32_t *bus, uint32_t *targetId, uint16_t handle,
                                   uint8_t convert) {
  *bus = 0xFFFFFFFF;
  *targetId = 0xFFFFFFFF;
  const CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  *bus = 0;
  *targetId = convert == 1 ? static_cast<uint16_t>(ctrl->m_iocFactsReply.MaxDevHandle - handle) : handle;
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t IsPdInVol(uint32_t ctrlId, uint16_t devHandle, AB_PD_VOL_INFO_T *out) {
  std::memset(out, 0, sizeof *out);
  out->volumeTargetId = 0xFFFF;
  out->volumeType = 0xFF;
  Mpi2IocPage6 ioc6{};
  uint32_t rc = GetIOCPage6(ctrlId, &ioc6);
  if (rc != AB_SUCCESS || ioc6.MaxVolumes == 0) {
    DebugLog("GetPDVolumeInfo: GetIOCPage6 failed rval %x\n", rc);
    // A controller without integrated RAID has no volume to hold the disk.
    return rc == kIrErrNoRaidSupport ? AB_SUCCESS : rc;
  }
  // The walk ends with the page after the last volume, which the adapter
  // answers as an invalid page; any other failure leaves the answer
  // unknown, as does a member whose page cannot be read (unless the disk is
  // found in another).
  uint32_t unread = AB_SUCCESS;
  uint16_t previous = 0xFFFF;
  for (;;) {
    RaidPage vol(ctrlId, kMpi2PageTypeRaidVolume, 0, kMpi2PgadFormGetNext | previous, sizeof(Mpi2RaidVolPage0));
    if (hba::IsInvalidPage(vol.rc)) return unread;
    if (vol.rc != AB_SUCCESS) return vol.rc;
    const auto &v = vol.as<Mpi2RaidVolPage0>();
    previous = v.DevHandle;
    const uint32_t members = membersIn(vol);
    for (uint32_t i = 0; i < members; ++i) {
      RaidPage pd(ctrlId, kMpi2PageTypeRaidPhysDisk, 0, kMpi2PgadForm1 | v.PhysDisk[i].PhysDiskNum,
                  sizeof(Mpi2RaidPhysDiskPage0));
      if (pd.rc != AB_SUCCESS) {
        if (unread == AB_SUCCESS) unread = pd.rc;
        continue;
      }
      const auto &p = pd.as<Mpi2RaidPhysDiskPage0>();
      if (p.DevHandle != devHandle || p.OfflineReason == kOfflineReasonMissing) continue;
      out->physDiskPage0 = p;
      out->reservedMb = ((p.DeviceMaxLBA - p.HostMaxLBA) * v.BlockSize) >> 20;
      out->badBlockTableFull = (v.VolumeStatusFlags & kVolumeStatusBadBlockTableFull) ? 1 : 0;
      out->configKind = (v.VolumeStatusFlags & kVolumeStatusInactive) ? 2 : 1;
      out->volumeMaxLba = v.MaxLBA;
      uint32_t bus = 0, target = 0;
      rc = GetTargetIdByVolDevHandle(ctrlId, &bus, &target, v.DevHandle, 1);
      if (rc == AB_SUCCESS) out->volumeTargetId = static_cast<uint16_t>(target);
      out->volumeState = v.VolumeState;
      out->volumeType = v.VolumeType;
      return rc;
    }
    if (previous == 0xFFFF) return unread;
  }
}

[[nodiscard]] uint32_t IsPdHSPByTargetId(uint32_t ctrlId, uint16_t targetId, uint16_t *out) {
  *out = 0xFF;
  if (targetId == 0xFFFF) return AB_ERR_INVALID_PARAM;
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  // As for volume membership: the walk ends with the configuration after
  // the last, which the adapter answers as an invalid page; any other
  // failure leaves the answer unknown, as does a spare whose page cannot be
  // read (unless the disk is found as another spare). Unknown is not "no
  // spare": the disk would be taken for a free one.
  uint32_t unread = AB_SUCCESS;
  if (!IsITController(ctrlId)) {
    uint8_t configNum = 0xFF;
    for (int guard = 0; guard < 256; ++guard) {
      RaidPage config(ctrlId, kMpi2PageTypeExtended, kMpi2ExtPageTypeRaidConfig, kMpi2PgadFormGetNext | configNum,
                      sizeof(Mpi2RaidConfigPage0));
      if (hba::IsInvalidPage(config.rc)) break;
      if (config.rc != AB_SUCCESS) {
        DebugLog("IsPdHSPByTargetId: GetRaidConfigPage failed rval %x\n", config.rc);
        return config.rc;
      }
      const auto &c = config.as<Mpi2RaidConfigPage0>();
      const uint32_t elements = elementsIn(config);
      for (uint32_t e = 0; e < elements; ++e) {
        const Mpi2RaidConfig0Element &el = c.ConfigElement[e];
        if ((el.ElementFlags & kMpi2RaidConfig0ElementTypeMask) != kMpi2RaidConfig0ElementHotSpare) continue;
        RaidPage pd(ctrlId, kMpi2PageTypeRaidPhysDisk, 0, kMpi2PgadForm1 | el.PhysDiskNum,
                    sizeof(Mpi2RaidPhysDiskPage0));
        if (pd.rc == AB_ERR_NO_MEMORY) {
          DebugLog("IsPdHSPByTargetId: Memory alloc failed\n");
          return AB_ERR_NO_MEMORY;
        }
        if (pd.rc != AB_SUCCESS) {
          if (unread == AB_SUCCESS) unread = pd.rc;
          continue;
        }
        if (pd.as<Mpi2RaidPhysDiskPage0>().DevHandle == targetId) {
          *out = pd.as<Mpi2RaidPhysDiskPage0>().PhysDiskNum;
          return 1;
        }
      }
      if (c.ConfigNum == configNum) break;  // the adapter went no further
      configNum = c.ConfigNum;
    }
  }
  if (unread != AB_SUCCESS) {
    DebugLog("IsPdHSPByTargetId: a hot spare's page could not be read, rval %x\n", unread);
    return unread;
  }
  // The cache may be owned by the rebuild that asks.
  if (const AB_IR_PD_INFO_S *pd = GetPdInfoByTargetId(&ctrl->pdInfo, targetId, 1)) *out = pd->devHandle;
  return 0;
}

}  // namespace ir
