/*
 * Builds the controller information and controller properties records of an IR adapter from its
 * configuration pages and from what the library already holds about the controller. GetCtrlInfo is
 * the command's entry: it has GetCtrlInfoFunc fill a private record and copies that to the caller.
 * GetCtrlInfoFunc reads IOC page 6 early, because the volume limit found there decides whether
 * volumes are counted and RAID abilities are filled in. It also runs GetCtrlProp to embed the
 * properties. Missing memory ends a build, while many other failed reads leave their values empty
 * and put the status into the record's readStatus table.
 */
#include "hba/ir/IrCtrlInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hba/common/MptCtrlInfo.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrImage.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrRaidPages.h"
#include "hba/ir/IrStatus.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTransport.h"
#include "mpi2/Mpi2ConfigPages.h"

namespace ir {
namespace {

// These bits are tested against two different sources: the kIocCap values against the capabilities
// in IOC page 6, the kMan4 disable values against the Flags of manufacturing page 4. A RAID level
// is offered when the first is set and the second is not.
constexpr uint32_t kIocCapRaid0 = 0x02, kIocCapRaid1E = 0x04, kIocCapRaid1 = 0x08;
constexpr uint32_t kMan4Raid0Disable = 0x08, kMan4Raid1Disable = 0x10, kMan4Raid1EDisable = 0x20;
// Tested in the RAID 1 and RAID 1E volume settings of manufacturing page 4, not in its Flags.
constexpr uint32_t kMan4AutoConfigHswapDisable = 0x4;
// Form 2 asks for the active configuration, so no configuration number has to be added to the
// address.
constexpr uint32_t kActiveConfig = kMpi2PgadForm2;

// A page read that frees itself.
struct Page {
  // Owned by the object and released with free(), so whatever is stored here must come from malloc
  // or calloc, or be null.
  void *data = nullptr;
  uint32_t length = 0;
  // Starts as a failure, so a Page built without a read is not ok() until someone sets the status.
  uint32_t rc = AB_ERR_NO_MEMORY;
  Page() = default;
  Page(uint32_t ctrlId, uint8_t type, uint8_t number, uint32_t size, uint8_t ext = 0, uint32_t address = 0) {
    rc = ReadConfigPage(ctrlId, type, ext, number, address, size, &data, &length);
  }
  ~Page() { std::free(data); }
  // A copy would free the same buffer a second time.
  Page(const Page &) = delete;
  Page &operator=(const Page &) = delete;
  bool ok() const { return rc == AB_SUCCESS; }
  template <class T>
  const T &as() const {
    return *static_cast<const T *>(data);
  }
  const uint8_t *bytes() const { return static_cast<const uint8_t *>(data); }
};

// Packs both limits into one value: the minimum in the low 4 bits, the maximum above them. A
// minimum of 2 and a maximum of 10 give 0xA2. GetCtrlInfoFunc takes the maximum back out with a
// shift by 4.
uint16_t driveCounts(uint8_t minimum, uint8_t maximum) {
  return static_cast<uint16_t>((minimum & 0x0F) | maximum << 4);
}

// Counts the volumes by state and the members that are not online.
[[nodiscard]] uint32_t countVolumes(uint32_t ctrlId, QdxCtrlInfo *info) {
  // Adds to the counters in `info` without resetting them, so the caller has to zero them first.
  // An unreadable configuration page fails the whole count, because without it no volume is known;
  // an unreadable volume page costs just that volume.
  Page config;
  config.length = sizeof(Mpi2RaidConfigPage0);
  config.data = std::calloc(1, config.length);
  if (!config.data) {
    DebugLog("GetCtrlInfoFunc: Memory alloc pRaidConfigPage0 failed\n");
    return AB_ERR_NO_MEMORY;
  }
  // Buffer and length are passed by address, so the call may change both. The destructor then
  // frees the buffer held at the end.
  config.rc = GetRaidConfigPage(ctrlId, kActiveConfig, &config.data, &config.length);
  if (!config.ok()) {
    DebugLog("GetCtrlInfoFunc: GetRaidConfigPage failed rval:%d\n", config.rc);
    return config.rc;
  }
  const auto &page = config.as<Mpi2RaidConfigPage0>();
  const uint32_t elements = ConfigElementCount(&page, config.length);
  for (uint32_t e = 0; e < elements; ++e) {
    const Mpi2RaidConfig0Element &el = page.ConfigElement[e];
    // The configuration lists other kinds of element besides volumes, and only a volume element
    // carries the handle used next.
    if ((el.ElementFlags & kMpi2RaidConfig0ElementTypeMask) != kMpi2RaidConfig0ElementVolume) continue;
    Page vol(ctrlId, kMpi2PageTypeRaidVolume, 0, sizeof(Mpi2RaidVolPage0), 0, kMpi2PgadForm1 | el.VolDevHandle);
    if (!vol.ok()) {
      DebugLog("GetCtrlInfoFunc: GetVolumePage0 failed rval %d\n", vol.rc);
      // As for every page buffer, missing memory ends the build.
      if (vol.rc == AB_ERR_NO_MEMORY) return vol.rc;
      // A volume the configuration lists but whose page cannot be read is
      // neither present, degraded nor offline, and its members are unknown:
      // the counts are short of it, so they are marked with the first such
      // read's status and the other volumes are still counted.
      if (info->readStatus[kQdxReadRaidVolumePages] == AB_SUCCESS) info->readStatus[kQdxReadRaidVolumePages] = vol.rc;
      continue;
    }
    const auto &v = vol.as<Mpi2RaidVolPage0>();
    // Degraded and failed volumes count as present too: one optimal, one degraded and one failed
    // volume give present 3, degraded 1, offline 1. A state not listed here is counted nowhere.
    switch (v.VolumeState) {
      case kMpi2RaidVolStateOptimal:
      case kMpi2RaidVolStateOnline:        // reported optimal, so present
      case kMpi2RaidVolStateInitializing:  // the same, with its progress
        ++info->ldPresent;
        break;
      case kMpi2RaidVolStateDegraded:
        ++info->ldPresent;
        ++info->ldDegraded;
        break;
      case kMpi2RaidVolStateFailed:
        ++info->ldPresent;
        ++info->ldOffline;
        break;
      default: break;
    }
    const uint32_t memberRoom =
        vol.length > kMpi2RaidVolPage0Head ? (vol.length - kMpi2RaidVolPage0Head) / sizeof(Mpi2RaidVol0PhysDisk) : 0;
    // The page's own member count is held to the entries that fit in the bytes received, so a
    // count that is too large cannot lead the loop past the buffer.
    const uint32_t members = std::min<uint32_t>(v.NumPhysDisks, memberRoom);
    for (uint32_t m = 0; m < members; ++m) {
      Page pd(ctrlId, kMpi2PageTypeRaidPhysDisk, 0, sizeof(Mpi2RaidPhysDiskPage0), 0,
              kMpi2PgadForm1 | v.PhysDisk[m].PhysDiskNum);
      // A member whose page cannot be read gets state 0, which is neither online nor optimal, so
      // it counts as failed. So does a member in any other state, for example one being rebuilt.
      const uint8_t state = pd.ok() ? pd.as<Mpi2RaidPhysDiskPage0>().PhysDiskState : 0;
      if (state != kMpi2PhysDiskStateOnline && state != kMpi2PhysDiskStateOptimal) ++info->pdDiskFailed;
    }
  }
  return AB_SUCCESS;
}

}  // namespace

uint8_t CelsiusOf(uint16_t reading, uint8_t units) { return hba::CelsiusOf(reading, units); }

// Writes exactly two characters and no terminator, so `out` needs room for two and the caller must
// not treat it as a finished string. A known device and revision give a stepping, such as 0x94
// with revision 1 giving "B0". Anything else gives X and the first hex digit of the revision, such
// as "X3". It cannot fail.
uint32_t GetChipName(uint16_t deviceId, uint8_t revision, char *out) {
  DebugLog("GetChipName: GetChipName Entry \n");
  const bool first = deviceId == 0x90 || deviceId == 0x91 || (deviceId >= 0x94 && deviceId <= 0x97);
  const bool second = deviceId >= 0xC0 && deviceId <= 0xC9;
  const char *name = nullptr;
  if (first && revision <= 2) name = revision == 0 ? "A0" : revision == 1 ? "B0" : "C0";
  if (second && revision <= 1) name = revision == 0 ? "A0" : "A1";
  if (name) {
    std::memcpy(out, name, 2);
    return AB_SUCCESS;
  }
  char hex[4];
  std::snprintf(hex, sizeof hex, "%x", revision);
  out[0] = 'X';
  out[1] = hex[0];
  return AB_SUCCESS;
}

// True for an adapter that runs without integrated RAID: either it has neither RAID capabilities
// nor room for volumes, or its personality says so. An unknown controller id answers false, so
// false does not prove that the adapter exists.
bool IsITController(uint32_t ctrlId) {
  const CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return false;
  if (ctrl->raidCapabilities == 0 && ctrl->maxVolumes == 0) return true;
  return ctrl->personality == kIrPersonalityIt;
}

// Fills the properties from manufacturing pages 4 and 10. The caller's buffer is cleared once its
// size has been checked, and values are written even when a page fails, so on an error status the
// record may be partly filled.
[[nodiscard]] uint32_t GetCtrlProp(AB_LIB_CMD_PARAM_S *rec) {
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  if (rec->dataSize < sizeof(VZ_CTLR_PROP)) return AB_ERR_BUFFER_TOO_SMALL;
  auto *prop = static_cast<VZ_CTLR_PROP *>(rec->pData);
  std::memset(prop, 0, sizeof *prop);
  // The rates, the coercion mode and auto rebuild come from manufacturing
  // page 4: one that cannot be read fails the properties (firmware without
  // the page keeps them at zero).
  uint32_t man4Status = AB_SUCCESS;
  {
    Page man4(rec->ctrlId, kMpi2PageTypeManufacturing, 4, sizeof(Mpi2ManufacturingPage4));
    if (man4.rc == AB_ERR_NO_MEMORY) {
      DebugLog("GetCtrlProp: Memory alloc pMnfPage4 failed\n");
      return AB_ERR_NO_MEMORY;
    }
    // A page the firmware does not have is no error. Other failures are remembered and not
    // returned at once, so that page 10 and the fixed values below still get in.
    if (!man4.ok() && !hba::IsInvalidPage(man4.rc)) {
      DebugLog("GetCtrlProp: GetManufacturingPage4 failed rval 0x%x\n", man4.rc);
      man4Status = man4.rc;
    }
    if (man4.ok()) {
      const auto &p = man4.as<Mpi2ManufacturingPage4>();
      // The page has a single resync rate, so rebuild, background initialisation and consistency
      // check all report the same number.
      prop->rebuildRate = prop->bgiRate = prop->ccRate = p.ResyncRate;
      // The coercion mode is the three bits from bit 10 up: Flags of 0x0800 give mode 2.
      prop->coercionMode = static_cast<uint8_t>(p.Flags >> 10 & 0x7);
      prop->disableAutoRebuild =
          ((p.RAID1VolumeSettings | p.RAID1EVolumeSettings) & kMan4AutoConfigHswapDisable) ? 1 : 0;
      // Has to follow the lines above, since it overrides them: without RAID there is nothing to
      // rebuild, so the rates go back to 0 and auto rebuild is reported as disabled.
      if (IsITController(rec->ctrlId)) {
        prop->disableAutoRebuild = 1;
        prop->rebuildRate = prop->bgiRate = prop->ccRate = 0;
      }
    }
  }
  Page man10(rec->ctrlId, kMpi2PageTypeManufacturing, 10, sizeof(Mpi2ManufacturingPage10));
  if (man10.rc == AB_ERR_NO_MEMORY) {
    DebugLog("GetCtrlProp: Memory alloc pMnfPage10 failed\n");
    return AB_ERR_NO_MEMORY;
  }
  if (man10.ok()) {
    if (man10.bytes()[13] & 1)
      prop->onOffProperties[2] |= 1;
    else
      prop->onOffProperties[2] &= static_cast<uint8_t>(~1u);
  }
  prop->loadBalanceMode = 1;
  prop->onOffProperties[0] |= 1;
  prop->disableBatteryWarning = 1;
  // The failure of page 4 wins over that of page 10; success needs page 10 to have been read.
  return man4Status != AB_SUCCESS ? man4Status : man10.rc;
}

// Fills `info`, which must have room for kIrCtrlInfoSize bytes. It stops with an error on an
// unknown controller, missing memory, a failure of CtrlInfoBoard or an unreadable RAID
// configuration page. Even on success some values may be missing, so a reader has to look at
// readStatus before taking a zero as a fact.
[[nodiscard]] uint32_t GetCtrlInfoFunc(uint32_t ctrlId, QdxCtrlInfo *info) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) {
    DebugLog("GetCtrlInfoFunc: pCtrl is NULL, ctrlId %d\n", ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  std::memset(info, 0, kIrCtrlInfoSize);
  DebugLog("GetCtrlInfoFunc: Entry\n");

  const hba::CtrlInfoSource src{IrMptLib(), gABSystemIR.pageSizeCache, ctrlId};
  hba::CtrlInfoIdentity(src, info, GetChipName);
  info->hostPortCount = 1;
  info->deviceInterface = 0x3E;
  info->devicePortCount = ctrl->sasConnectionCount;
  // The record has eight address places, while the count stored just above is the full one and may
  // be larger.
  for (uint32_t i = 0; i < ctrl->sasConnectionCount && i < 8; ++i) info->devicePortAddr[i] = ctrl->sasConnections[i];
  info->readStatus[kQdxReadSasConnections] = ctrl->sasConnectionStatus;

  Mpi2IocPage6 ioc6{};
  uint32_t rc = GetIOCPage6(ctrlId, &ioc6);
  if (rc != AB_SUCCESS) {
    DebugLog("GetCtrlInfoFunc: GetIOCPage6 failed rval %d\n", rc);
    // As for every page buffer, missing memory ends the build.
    if (rc == AB_ERR_NO_MEMORY) return rc;
    // Drops anything a failed read may have left behind. With MaxVolumes back at 0, the blocks
    // below that depend on volumes are skipped.
    ioc6 = Mpi2IocPage6{};
  }
  // Firmware without integrated RAID has no such page: no volumes. A page
  // that could not be read leaves unknown every value resting on it (the
  // volume limits and counts, the RAID levels, drive counts and strip size,
  // the operations they allow, and with them whether the adapter is ours or
  // the RAID tools'): those stay empty, marked with the read's status, and
  // the rest of the record is built.
  info->readStatus[kQdxReadIocPage6] = rc == kIrErrNoRaidSupport ? AB_SUCCESS : rc;
  const uint8_t maxVolumes = ioc6.MaxVolumes;
  info->maxLds = maxVolumes;
  info->maxLdsPerArray = 1;

  if ((rc = hba::CtrlInfoBoard(src, info)) != AB_SUCCESS) return rc;

  info->hwPresent = static_cast<uint8_t>(0x20 | (maxVolumes ? 0x04 : 0));
  info->currentFwTime = 0;
  info->maxConcurrentCmds = ctrl->m_iocFactsReply.RequestCredit;
  info->maxSgeCount = ctrl->m_iocFactsReply.MaxChainDepth;
  info->maxRequestSize = ctrl->m_iocFactsReply.IOCRequestFrameSize;
  // countVolumes only adds to these, so they must be zero before it runs.
  info->ldPresent = info->ldDegraded = info->ldOffline = 0;
  info->pdDiskPredFailure = 0;
  info->maxPds = 256;
  info->pdPresent = static_cast<uint16_t>(GetValidPdCount(&ctrl->pdInfo));
  info->pdDiskPresent = static_cast<uint16_t>(GetDiskCount(&ctrl->pdInfo));

  // Skipped when the limit is 0, be it because the firmware has no RAID or because page 6 could
  // not be read. The counts then stay at zero.
  if (maxVolumes && (rc = countVolumes(ctrlId, info)) != AB_SUCCESS) return rc;

  hba::CtrlInfoImages(src, info, GetFirmwareVersion, GetBiosVersions, ctrl->biosVersions);
  std::memcpy(info->packageVersion, ctrl->packageVersion, sizeof ctrl->packageVersion);
  info->readStatus[kQdxReadPackageVersion] = ctrl->packageVersionStatus;
  hba::CtrlInfoTemperatures(src, info);

  std::memset(&info->nvramSizeKb, 0, 12);
  hba::CtrlInfoDriveMix(src, info);

  // The value for a controller whose manufacturing page 4 is not available; it becomes 512 once
  // that page has been read.
  info->metadataSize = 64;
  // Stays 0 when the page cannot be read, so that no RAID level is taken as disabled further down.
  uint32_t man4Flags = 0;
  {
    Page man4(ctrlId, kMpi2PageTypeManufacturing, 4, sizeof(Mpi2ManufacturingPage4));
    if (man4.rc == AB_ERR_NO_MEMORY) {
      DebugLog("GetCtrlInfoFunc: Memory alloc pMnfPage4 failed\n");
      return AB_ERR_NO_MEMORY;
    }
    if (man4.ok()) {
      info->pdMixSupport[0] &= static_cast<uint8_t>(~0x08);
      // GetCtrlProp takes a command record, so one is made up here that points into `info`. The
      // size has to be that of the properties, or the call refuses it as too small.
      AB_LIB_CMD_PARAM_S prop{};
      prop.cmdType = AB_CTRL_CMD_TYPE;
      prop.cmd = AB_CTRL_GET_PROPERTIES;
      prop.ctrlId = ctrlId;
      prop.dataSize = sizeof(VZ_CTLR_PROP);
      prop.pData = &info->properties;
      // A property that cannot be read stays zero here, the copy marked
      // with the failure (the properties command itself answers it).
      const uint32_t propStatus = GetCtrlProp(&prop);
      if (propStatus == AB_ERR_NO_MEMORY) return propStatus;
      info->readStatus[kQdxReadCtrlProperties] = propStatus;
      info->metadataSize = 512;
      man4Flags = man4.as<Mpi2ManufacturingPage4>().Flags;
      DebugLog("ExtFlags: %x\n", man4Flags);
      if (man4Flags & (1u << 22)) info->pdMixSupport[0] |= 0x40;
      if (man4Flags & (1u << 23)) info->pdMixSupport[0] |= 0x20;
    }
    info->status[0] |= 0x01;
  }

  if (maxVolumes) {
    const uint32_t caps = ioc6.CapabilitiesFlags;
    // Each level needs its capability bit and must not be disabled in manufacturing page 4.
    // Capabilities of 0x0A offer RAID 0 and RAID 1; with a disable flag of 0x10 only RAID 0 is
    // left.
    if ((caps & kIocCapRaid0) && !(man4Flags & kMan4Raid0Disable)) info->raidLevels[0] |= kQdxRaid0;
    if ((caps & kIocCapRaid1) && !(man4Flags & kMan4Raid1Disable)) info->raidLevels[0] |= kQdxRaid1;
    if ((caps & kIocCapRaid1E) && !(man4Flags & kMan4Raid1EDisable)) {
      info->raidLevels[0] |= kQdxRaid1E;
      info->raidLevels[1] |= 0x04;  // bit 10: the even-drive form, RAID 10
    }
    info->adapterOperations[1] = 0x48;
    // Bits 0x02 and 0x10 are defaults that manufacturing page 10 may replace below; bit 0x01 stays
    // in either case.
    info->adapterOperations[3] = 0x13;
    Page man10(ctrlId, kMpi2PageTypeManufacturing, 10, sizeof(Mpi2ManufacturingPage10));
    if (man10.rc == AB_ERR_NO_MEMORY) {
      DebugLog("GetCtrlInfoFunc: Memory alloc pMnfPage10 failed\n");
      return AB_ERR_NO_MEMORY;
    }
    if (!man10.ok()) {
      // PI support and the expansion bits rest on the page: unread, they
      // are no "not supported" nor the defaults; they stay empty, marked
      // with the read's status.
      DebugLog("GetCtrlInfoFunc: GetManufacturingPage10 failed rval 0x%x\n", man10.rc);
      info->readStatus[kQdxReadManPage10] = man10.rc;
      info->adapterOperations[3] &= static_cast<uint8_t>(~0x12);
    } else {
      // A zero in this byte leaves the defaults as they are.
      if (man10.bytes()[4] != 0) {
        const uint32_t word = man10.as<Mpi2ManufacturingPage10>().GenericFlags0;
        // The page's bits are inverted: a set bit takes an operation away. A word of 0x1 clears
        // 0x10 and keeps 0x02, so 0x13 becomes 0x03.
        info->adapterOperations[3] = static_cast<uint8_t>((info->adapterOperations[3] & ~0x12) |
                                                          ((word & 0x2) ? 0 : 0x02) | ((word & 0x1) ? 0 : 0x10));
      }
      const int pi = man10.bytes()[13] & 1;
      info->adapterOperations2[0] = static_cast<uint8_t>((info->adapterOperations2[0] & ~1) | pi);
      // GetCtrlProp cleared and filled the properties earlier, so this has to come after it to
      // keep the copy in step with the controller's own bit.
      info->properties.onOffProperties[2] = static_cast<uint8_t>((info->properties.onOffProperties[2] & ~1) | pi);
      if (pi)
        DebugLog("GetCtrlInfoFunc: Controller is PI Supported, %d\n", pi);
      else
        DebugLog("GetCtrlInfoFunc: Controller is not PI Supported, %d\n", pi);
    }
    info->adapterOperations[0] &= static_cast<uint8_t>(~0x07);
    info->ldOperations[0] = 0x10;
    info->pdOperations[0] = 0x07;
  } else {
    info->adapterOperations[3] |= 0x01;
  }
  info->raidLevels[1] |= 0x02;  // bit 9
  info->pdMixSupport[0] &= static_cast<uint8_t>(~0x10);

  if (maxVolumes) {
    info->raidLevelDriveCounts[kQdxCountRaid0] = driveCounts(ioc6.MinDrivesRAID0, ioc6.MaxDrivesRAID0);
    info->raidLevelDriveCounts[kQdxCountRaid1] = driveCounts(ioc6.MinDrivesRAID1, ioc6.MaxDrivesRAID1);
    info->raidLevelDriveCounts[kQdxCountRaid1E] = driveCounts(ioc6.MinDrivesRAID1E, ioc6.MaxDrivesRAID1E);
    // RAID 10 is the even-drive form of RAID 1E here, so it shares the same drive limits.
    info->raidLevelDriveCounts[kQdxCountRaid10Alt] = driveCounts(ioc6.MinDrivesRAID1E, ioc6.MaxDrivesRAID1E);
    info->maxGlobalHotSpares = ioc6.MaxGlobalHotSpares;
    DebugLog("GetCtrlInfoFunc: SupportedStripeSizeMapRAID0 = 0x%x, SupportedStripeSizeMapRAID1E = 0x%x\n",
             ioc6.SupportedStripeSizeMapRAID0, ioc6.SupportedStripeSizeMapRAID1E);
    const uint8_t codedIs = GetCodedStripe(ioc6.SupportedStripeSizeMapRAID0);
    const uint8_t codedIme = GetCodedStripe(ioc6.SupportedStripeSizeMapRAID1E);
    DebugLog("GetCtrlInfoFunc: codedStripeIS = 0x%x, codedStripeIME = 0x%x\n", codedIs, codedIme);
    // Smallest and largest strip are the same value, taken from the RAID 0 map; the RAID 1E code
    // does not enter the record.
    info->minStripSize = info->maxStripSize = codedIs;
    // Takes the maximum back out of the packed limits: 0xA2 gives 10 drives.
    info->maxArms = static_cast<uint8_t>(info->raidLevelDriveCounts[kQdxCountRaid0] >> 4);
    info->maxSpans = 1;
    info->maxArrays = 2;
  }
  info->partitionsPerArray = info->maxLds;
  info->adapterOperations[2] |= kQdxAdpOpAllowedOps;

  hba::CtrlInfoReceptacles(src, info);
  DebugLog("GetCtrlInfoFunc: Exit \n");
  return AB_SUCCESS;
}

// Builds into a zeroed record of full size, so a caller with a smaller buffer gets the leading
// part and one with a larger buffer finds zeros after the end.
[[nodiscard]] uint32_t GetCtrlInfo(AB_LIB_CMD_PARAM_S *rec) {
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  std::memset(rec->pData, 0, rec->dataSize);
  auto *built = static_cast<QdxCtrlInfo *>(std::calloc(1, sizeof(QdxCtrlInfo)));
  if (!built) return AB_ERR_NO_MEMORY;
  const uint32_t rc = GetCtrlInfoFunc(rec->ctrlId, built);
  // Copied whatever the status, so after an error the caller holds the part that was built until
  // then.
  std::memcpy(rec->pData, built, std::min<uint32_t>(rec->dataSize, kIrCtrlInfoSize));
  std::free(built);
  return rc;
}

}  // namespace ir
