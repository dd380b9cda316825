#include "hba/ir/IrCtrlInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hba/ir/IrDebug.h"
#include "hba/ir/IrImage.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrRaidPages.h"
#include "hba/ir/IrSystem.h"
#include "mpi2/Mpi2ConfigPages.h"

namespace ir {
namespace {

constexpr uint32_t kIocCapRaid0 = 0x02, kIocCapRaid1E = 0x04, kIocCapRaid1 = 0x08;
constexpr uint32_t kMan4Raid0Disable = 0x08, kMan4Raid1Disable = 0x10, kMan4Raid1EDisable = 0x20;
constexpr uint32_t kMan4AutoConfigHswapDisable = 0x4;
constexpr uint32_t kActiveConfig = kMpi2PgadForm2;
constexpr uint8_t kMaxReceptacle = 8;

// A page read that frees itself.
struct Page {
  void *data = nullptr;
  uint32_t length = 0;
  uint32_t rc = AB_ERR_NO_MEMORY;
  Page() = default;
  Page(uint32_t ctrlId, uint8_t type, uint8_t number, uint32_t size, uint8_t ext = 0, uint32_t address = 0) {
    rc = ReadConfigPage(ctrlId, type, ext, number, address, size, &data, &length);
  }
  ~Page() { std::free(data); }
  Page(const Page &) = delete;
  Page &operator=(const Page &) = delete;
  bool ok() const { return rc == AB_SUCCESS; }
  template <class T>
  const T &as() const {
    return *static_cast<const T *>(data);
  }
  const uint8_t *bytes() const { return static_cast<const uint8_t *>(data); }
};

void versionText(uint32_t v, char *out, size_t room) {
  std::snprintf(out, room, "%.2d.%.2d.%.2d.%.2d", v >> 24 & 0xFF, v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
}

uint16_t driveCounts(uint8_t minimum, uint8_t maximum) {
  return static_cast<uint16_t>((minimum & 0x0F) | maximum << 4);
}

// Counts the volumes by state and the members that are not online.
uint32_t countVolumes(uint32_t ctrlId, QdxCtrlInfo *info) {
  Page config;
  config.length = sizeof(Mpi2RaidConfigPage0);
  config.data = std::calloc(1, config.length);
  if (!config.data) {
    DebugLog("GetCtrlInfoFunc: Memory alloc pRaidConfigPage0 failed\n");
    return AB_ERR_NO_MEMORY;
  }
  config.rc = GetRaidConfigPage(ctrlId, kActiveConfig, &config.data, &config.length);
  if (!config.ok()) {
    DebugLog("GetCtrlInfoFunc: GetRaidConfigPage failed rval:%d\n", config.rc);
    return config.rc;
  }
  const auto &page = config.as<Mpi2RaidConfigPage0>();
  const uint32_t elements = ConfigElementCount(&page, config.length);
  for (uint32_t e = 0; e < elements; ++e) {
    const Mpi2RaidConfig0Element &el = page.ConfigElement[e];
    if ((el.ElementFlags & kMpi2RaidConfig0ElementTypeMask) != kMpi2RaidConfig0ElementVolume) continue;
    Page vol(ctrlId, kMpi2PageTypeRaidVolume, 0, sizeof(Mpi2RaidVolPage0), 0, kMpi2PgadForm1 | el.VolDevHandle);
    if (!vol.ok()) {
      DebugLog("GetCtrlInfoFunc: GetVolumePage0 failed rval %d\n", vol.rc);
      continue;
    }
    const auto &v = vol.as<Mpi2RaidVolPage0>();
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
    const uint32_t members = std::min<uint32_t>(v.NumPhysDisks, memberRoom);
    for (uint32_t m = 0; m < members; ++m) {
      Page pd(ctrlId, kMpi2PageTypeRaidPhysDisk, 0, sizeof(Mpi2RaidPhysDiskPage0), 0,
              kMpi2PgadForm1 | v.PhysDisk[m].PhysDiskNum);
      const uint8_t state = pd.ok() ? pd.as<Mpi2RaidPhysDiskPage0>().PhysDiskState : 0;
      if (state != kMpi2PhysDiskStateOnline && state != kMpi2PhysDiskStateOptimal) ++info->pdDiskFailed;
    }
  }
  return AB_SUCCESS;
}

void addComponent(QdxCtrlInfo *info, uint32_t *n, const char *name, const char *version) {
  QdxImageComponent &c = info->imageComponents[*n];
  std::strncpy(c.name, name, sizeof c.name);
  std::strncpy(c.version, version, sizeof c.version - 1);
  ++*n;
}

void imageComponents(CABCtrl *ctrl, QdxCtrlInfo *info) {
  uint32_t n = 0;
  char text[32] = {};
  if (GetFirmwareVersion(ctrl->ctrlId, text) == AB_SUCCESS) {
    addComponent(info, &n, "APP ", text);
    int major = 0, minor = 0, unit = 0, dev = 0;
    std::sscanf(text, "%d.%d.%d.%d", &major, &minor, &unit, &dev);
    DebugLog("GetCtrlInfoFunc: fwVersionMajor %d \n", major);
    DebugLog("GetCtrlInfoFunc: fwVersionMinor %d \n", minor);
    DebugLog("GetCtrlInfoFunc: fwVersionUnit %d \n", unit);
    DebugLog("GetCtrlInfoFunc: fwVersionDev %d \n", dev);
  }
  bool haveBios = true;
  if (ctrl->biosVersions[0] == 0) {
    uint32_t x86 = 0, efi = 0, fcode = 0;
    haveBios = GetBiosVersions(ctrl->ctrlId, &x86, &efi, &fcode) == AB_SUCCESS;
    if (haveBios) {
      ctrl->biosVersions[0] = x86;
      ctrl->biosVersions[1] = efi;
      ctrl->biosVersions[2] = fcode;
    }
  }
  if (haveBios) {
    const uint32_t x86 = ctrl->biosVersions[0], efi = ctrl->biosVersions[1], fcode = ctrl->biosVersions[2];
    char bios[64] = {};
    size_t at = 0;
    auto add = [&](const char *s) { at += static_cast<size_t>(std::snprintf(bios + at, sizeof bios - at, "%s", s)); };
    char part[16];
    if (x86) {
      versionText(x86, part, sizeof part);
      add(part);
    }
    if (efi || fcode) add("_");
    if (efi) {
      versionText(efi, part, sizeof part);
      add(part);
    }
    if (fcode) {
      std::snprintf(part, sizeof part, "_%08X", fcode);
      add(part);
    }
    if (x86 || efi || fcode) addComponent(info, &n, "BIOS", bios);
  }
  Page io0(ctrl->ctrlId, kMpi2PageTypeIoUnit, 0, sizeof(Mpi2IoUnitPage0));
  if (io0.ok()) {
    const auto &p = io0.as<Mpi2IoUnitPage0>();
    char nv[64];
    char persistent[16];
    versionText(p.NvdataVersionDefault, nv, sizeof nv);
    if (p.NvdataVersionDefault != p.NvdataVersionPersistent) {
      versionText(p.NvdataVersionPersistent, persistent, sizeof persistent);
      const std::string both = std::string(nv) + " (default) " + persistent + " (persistent)";
      std::snprintf(nv, sizeof nv, "%s", both.c_str());
    }
    addComponent(info, &n, "NVDATA", nv);
  }
  info->imageComponentCount = n;
}

void temperatures(uint32_t ctrlId, QdxCtrlInfo *info) {
  info->rocTemperature = 0xFF;
  info->ctrlTemperature = 0xFF;
  info->hwPresent2 &= static_cast<uint8_t>(~(kQdxHwRocSensor | kQdxHwCtrlSensor));
  Page io7(ctrlId, kMpi2PageTypeIoUnit, 7, sizeof(Mpi2IoUnitPage7));
  if (!io7.ok()) {
    DebugLog("GetCtrlInfoFunc: GetSasIOUnitPage7 failed rval 0x%x", io7.rc);
    return;
  }
  const auto &p = io7.as<Mpi2IoUnitPage7>();
  if (p.IOCTemperatureUnits) {
    info->hwPresent2 |= kQdxHwRocSensor;
    info->rocTemperature = CelsiusOf(p.IOCTemperature, p.IOCTemperatureUnits);
  }
  if (p.BoardTemperatureUnits) {
    info->hwPresent2 |= kQdxHwCtrlSensor;
    info->ctrlTemperature = CelsiusOf(p.BoardTemperature, p.BoardTemperatureUnits);
  }
  DebugLog("GetCtrlInfoFunc: IOCTemperature = 0x%x Board Temperature = 0x%x", info->rocTemperature,
           info->ctrlTemperature);
}

}  // namespace

uint8_t CelsiusOf(uint16_t reading, uint8_t units) {
  if (units != 1) return static_cast<uint8_t>(reading & 0xFF);
  const double c = (static_cast<double>(reading) - 32.0) / 1.8;
  const long whole = static_cast<long>(c);  // toward zero
  return static_cast<uint8_t>(std::clamp(whole, 0L, 254L));
}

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

bool IsITController(uint32_t ctrlId) {
  const CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return false;
  if (ctrl->raidCapabilities == 0 && ctrl->maxVolumes == 0) return true;
  return ctrl->personality == kIrPersonalityIt;
}

uint32_t GetCtrlProp(AB_LIB_CMD_PARAM_S *rec) {
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  if (rec->dataSize < sizeof(VZ_CTLR_PROP)) return AB_ERR_BUFFER_TOO_SMALL;
  auto *prop = static_cast<VZ_CTLR_PROP *>(rec->pData);
  std::memset(prop, 0, sizeof *prop);
  {
    Page man4(rec->ctrlId, kMpi2PageTypeManufacturing, 4, sizeof(Mpi2ManufacturingPage4));
    if (man4.rc == AB_ERR_NO_MEMORY) {
      DebugLog("GetCtrlProp: Memory alloc pMnfPage4 failed\n");
      return AB_ERR_NO_MEMORY;
    }
    if (man4.ok()) {
      const auto &p = man4.as<Mpi2ManufacturingPage4>();
      prop->rebuildRate = prop->bgiRate = prop->ccRate = p.ResyncRate;
      prop->coercionMode = static_cast<uint8_t>(p.Flags >> 10 & 0x7);
      prop->disableAutoRebuild =
          ((p.RAID1VolumeSettings | p.RAID1EVolumeSettings) & kMan4AutoConfigHswapDisable) ? 1 : 0;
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
  return man10.rc;
}

uint32_t GetCtrlInfoFunc(uint32_t ctrlId, QdxCtrlInfo *info) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) {
    DebugLog("GetCtrlInfoFunc: pCtrl is NULL, ctrlId %d\n", ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  std::memset(info, 0, kIrCtrlInfoSize);
  DebugLog("GetCtrlInfoFunc: Entry\n");

  {
    Page ioc0(ctrlId, kMpi2PageTypeIoc, 0, sizeof(Mpi2IocPage0));
    if (ioc0.ok()) {
      const auto &p = ioc0.as<Mpi2IocPage0>();
      info->pciVendorId = p.VendorID;
      info->pciDeviceId = p.DeviceID;
      info->pciSubVendorId = p.SubsystemVendorID;
      info->pciSubDeviceId = p.SubsystemID;
      char chip[2];
      if (GetChipName(p.DeviceID, p.RevisionID, chip) == AB_SUCCESS) std::memcpy(info->chipRevision, chip, 2);
    } else {
      DebugLog("GetCtrlInfoFunc: GetIOCPage0 failed rval %d\n", ioc0.rc);
    }
  }
  info->hostPortCount = 1;
  info->deviceInterface = 0x3E;
  info->devicePortCount = ctrl->sasConnectionCount;
  for (uint32_t i = 0; i < ctrl->sasConnectionCount && i < 8; ++i) info->devicePortAddr[i] = ctrl->sasConnections[i];

  Mpi2IocPage6 ioc6{};
  uint32_t rc = GetIOCPage6(ctrlId, &ioc6);
  if (rc != AB_SUCCESS) {
    DebugLog("GetCtrlInfoFunc: GetIOCPage6 failed rval %d\n", rc);
    ioc6 = Mpi2IocPage6{};
  }
  const uint8_t maxVolumes = ioc6.MaxVolumes;
  info->maxLds = maxVolumes;
  info->maxLdsPerArray = 1;

  {
    Page man0(ctrlId, kMpi2PageTypeManufacturing, 0, sizeof(Mpi2ManufacturingPage0));
    if (man0.rc == AB_ERR_NO_MEMORY) {
      DebugLog("GetCtrlInfoFunc: Memory alloc pMnfPage0 failed\n");
      return AB_ERR_NO_MEMORY;
    }
    if (man0.ok()) {
      const auto &p = man0.as<Mpi2ManufacturingPage0>();
      DebugLog("size: %d\n", static_cast<int>(sizeof p.BoardName));
      std::memcpy(info->productName, p.BoardName, sizeof p.BoardName);
    }
    Page man5(ctrlId, kMpi2PageTypeManufacturing, 5, sizeof(Mpi2ManufacturingPage5));
    if (man5.rc == AB_ERR_NO_MEMORY) {
      DebugLog("GetCtrlInfoFunc: Memory alloc pMnfPage5 failed\n");
      return AB_ERR_NO_MEMORY;
    }
    if (man5.ok()) {
      const uint64_t sas = man5.as<Mpi2ManufacturingPage5>().Phy[0].WWID;
      info->hostPortAddr[0] = sas;
      FormatSasAddress(static_cast<uint32_t>(sas), static_cast<uint32_t>(sas >> 32), info->serialNumber);
    }
  }

  info->hwPresent = static_cast<uint8_t>(0x20 | (maxVolumes ? 0x04 : 0));
  info->currentFwTime = 0;
  info->maxConcurrentCmds = ctrl->m_iocFactsReply.RequestCredit;
  info->maxSgeCount = ctrl->m_iocFactsReply.MaxChainDepth;
  info->maxRequestSize = ctrl->m_iocFactsReply.IOCRequestFrameSize;
  info->ldPresent = info->ldDegraded = info->ldOffline = 0;
  info->pdDiskPredFailure = 0;
  info->maxPds = 256;
  info->pdPresent = static_cast<uint16_t>(GetValidPdCount(&ctrl->pdInfo));
  info->pdDiskPresent = static_cast<uint16_t>(GetDiskCount(&ctrl->pdInfo));

  if (maxVolumes && (rc = countVolumes(ctrlId, info)) != AB_SUCCESS) return rc;

  imageComponents(ctrl, info);
  std::memcpy(info->packageVersion, ctrl->packageVersion, sizeof ctrl->packageVersion);
  temperatures(ctrlId, info);

  std::memset(&info->nvramSizeKb, 0, 12);
  {
    Page sas1(ctrlId, kMpi2PageTypeExtended, 1, sizeof(Mpi2SasIoUnitPage1), kMpi2ExtPageTypeSasIoUnit);
    if (sas1.ok()) {
      const uint32_t support = sas1.as<Mpi2SasIoUnitPage1>().ControlFlags >> 9 & 0x3;
      if (support == 0)
        info->pdMixSupport[0] |= 0x03;
      else if (support & 1)
        info->pdMixSupport[0] = static_cast<uint8_t>((info->pdMixSupport[0] | 0x01) & ~0x02);
      else if (support == 2)
        info->pdMixSupport[0] = static_cast<uint8_t>((info->pdMixSupport[0] | 0x02) & ~0x01);
    }
  }

  info->metadataSize = 64;
  uint32_t man4Flags = 0;
  {
    Page man4(ctrlId, kMpi2PageTypeManufacturing, 4, sizeof(Mpi2ManufacturingPage4));
    if (man4.rc == AB_ERR_NO_MEMORY) {
      DebugLog("GetCtrlInfoFunc: Memory alloc pMnfPage4 failed\n");
      return AB_ERR_NO_MEMORY;
    }
    if (man4.ok()) {
      info->pdMixSupport[0] &= static_cast<uint8_t>(~0x08);
      AB_LIB_CMD_PARAM_S prop{};
      prop.cmdType = AB_CTRL_CMD_TYPE;
      prop.cmd = AB_CTRL_GET_PROPERTIES;
      prop.ctrlId = ctrlId;
      prop.dataSize = sizeof(VZ_CTLR_PROP);
      prop.pData = &info->properties;
      GetCtrlProp(&prop);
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
    if ((caps & kIocCapRaid0) && !(man4Flags & kMan4Raid0Disable)) info->raidLevels[0] |= kQdxRaid0;
    if ((caps & kIocCapRaid1) && !(man4Flags & kMan4Raid1Disable)) info->raidLevels[0] |= kQdxRaid1;
    if ((caps & kIocCapRaid1E) && !(man4Flags & kMan4Raid1EDisable)) {
      info->raidLevels[0] |= kQdxRaid1E;
      info->raidLevels[1] |= 0x04;  // bit 10: the even-drive form, RAID 10
    }
    info->adapterOperations[1] = 0x48;
    info->adapterOperations[3] = 0x13;
    Page man10(ctrlId, kMpi2PageTypeManufacturing, 10, sizeof(Mpi2ManufacturingPage10));
    if (man10.rc == AB_ERR_NO_MEMORY) {
      DebugLog("GetCtrlInfoFunc: Memory alloc pMnfPage10 failed\n");
      return AB_ERR_NO_MEMORY;
    }
    if (man10.ok()) {
      if (man10.bytes()[4] != 0) {
        const uint32_t word = man10.as<Mpi2ManufacturingPage10>().GenericFlags0;
        info->adapterOperations[3] = static_cast<uint8_t>((info->adapterOperations[3] & ~0x12) |
                                                          ((word & 0x2) ? 0 : 0x02) | ((word & 0x1) ? 0 : 0x10));
      }
      const int pi = man10.bytes()[13] & 1;
      info->adapterOperations2[0] = static_cast<uint8_t>((info->adapterOperations2[0] & ~1) | pi);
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
    info->raidLevelDriveCounts[kQdxCountRaid10Alt] = driveCounts(ioc6.MinDrivesRAID1E, ioc6.MaxDrivesRAID1E);
    info->maxGlobalHotSpares = ioc6.MaxGlobalHotSpares;
    DebugLog("GetCtrlInfoFunc: SupportedStripeSizeMapRAID0 = 0x%x, SupportedStripeSizeMapRAID1E = 0x%x\n",
             ioc6.SupportedStripeSizeMapRAID0, ioc6.SupportedStripeSizeMapRAID1E);
    const uint8_t codedIs = GetCodedStripe(ioc6.SupportedStripeSizeMapRAID0);
    const uint8_t codedIme = GetCodedStripe(ioc6.SupportedStripeSizeMapRAID1E);
    DebugLog("GetCtrlInfoFunc: codedStripeIS = 0x%x, codedStripeIME = 0x%x\n", codedIs, codedIme);
    info->minStripSize = info->maxStripSize = codedIs;
    info->maxArms = static_cast<uint8_t>(info->raidLevelDriveCounts[kQdxCountRaid0] >> 4);
    info->maxSpans = 1;
    info->maxArrays = 2;
  }
  info->partitionsPerArray = info->maxLds;
  info->adapterOperations[2] |= kQdxAdpOpAllowedOps;

  {
    Page man7(ctrlId, kMpi2PageTypeManufacturing, 7, sizeof(Mpi2ManufacturingPage7));
    if (man7.ok()) {
      const auto &p = man7.as<Mpi2ManufacturingPage7>();
      const uint32_t room = man7.length > offsetof(Mpi2ManufacturingPage7, ConnectorInfo)
                                ? (man7.length - offsetof(Mpi2ManufacturingPage7, ConnectorInfo)) /
                                      sizeof(Mpi2ManPage7ConnectorInfo)
                                : 0;
      const uint32_t phys = std::min<uint32_t>(p.NumPhys, room);
      for (uint32_t i = 0; i < phys; ++i) {
        const uint8_t id = p.ConnectorInfo[i].ReceptacleID;
        if (id >= 1 && id <= kMaxReceptacle)
          info->adapterOperations[2] |= 0x20;
        else
          DebugLog("GetCtrlInfoFunc: Error Invalid ReceptacleID 0x%x for Ph 0x%x in Man Page 7 must be between (1..%x)",
                   id, i, kMaxReceptacle);
      }
    } else {
      DebugLog("GetCtrlInfoFunc: Error getting Man page 7 0x%x", man7.rc);
    }
  }
  DebugLog("GetCtrlInfoFunc: Exit \n");
  return AB_SUCCESS;
}

uint32_t GetCtrlInfo(AB_LIB_CMD_PARAM_S *rec) {
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  std::memset(rec->pData, 0, rec->dataSize);
  auto *built = static_cast<QdxCtrlInfo *>(std::calloc(1, sizeof(QdxCtrlInfo)));
  if (!built) return AB_ERR_NO_MEMORY;
  const uint32_t rc = GetCtrlInfoFunc(rec->ctrlId, built);
  std::memcpy(rec->pData, built, std::min<uint32_t>(rec->dataSize, kIrCtrlInfoSize));
  std::free(built);
  return rc;
}

}  // namespace ir
