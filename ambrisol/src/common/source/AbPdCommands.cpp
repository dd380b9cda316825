#include "ambrisol/src/common/source/AbPdCommands.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "ambrisol/src/common/source/AbCtrlCommands.h"
#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/common/source/AbLdCommands.h"
#include "ambrisol/src/common/source/AbOsDriveMap.h"
#include "ambrisol/src/vmware/source/AbOsSpecific.h"
#include "ambrisol/src/common/source/AbPacket.h"
#include "ambrisol/src/common/source/AbSingleCommand.h"
#include "ambrisol/src/common/source/AbSystem.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxLdRecords.h"

namespace {

constexpr ABMboxField kDev{0, 2, kMbU16At8};
constexpr ABMboxField kW10{2, 2, kMbU16At10};

constexpr ABSingleCommandRow kReplaceMissing{
    0x02080200, 0, {kDev, kW10, {4, 2, kMbU16At16}, {6, 1, kMbByte18}}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kMarkMissing{0x02080100, 0, {kDev, kW10}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kStartRebuild{0x02040100, 0, {kDev, kW10}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kCancelRebuild{0x02040200, 0, {kDev, kW10}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kPdProgress{0x02060000, 2, {kDev}, kDataCaller, 0, 32};
constexpr ABSingleCommandRow kStartLocate{0x02070100, 0, {kDev, {2, 2, kMbByte16}}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kStopLocate{0x02070200, 0, {kDev}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kRemoveHotspare{0x04050000, 0, {kDev, kW10}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kPrepareRemoval{0x02090100, 0, {kDev, kW10}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kUndoPrepareRemoval{0x02090200, 0, {kDev, kW10}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kFormat{0x02050100, 0, {kDev, kW10}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kAbortFormat{0x02050200, 0, {kDev, kW10}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kSetState{0x02030100, 0, {kDev, kW10, {4, 2, kMbByte16}}, kDataNone, 0, 0};

constexpr uint32_t kMakeSpareOpcode = 0x04040000;
constexpr uint32_t kPdAllowedOpsOpcode = 0x020A0000;
constexpr uint8_t kStatusDeviceNotFound = 12;

[[nodiscard]] uint32_t sendSpare(uint32_t ctrlId, QdxSpare *spare) {
  AB_DCMD_INPUT_S d = ABDcmd(kMakeSpareOpcode, AB_DIR_TO_CTRL, sizeof *spare, spare);
  return SendDCMD(ctrlId, &d);
}

[[nodiscard]] uint32_t distribution(AB_LIB_CMD_PARAM_S *p, uint32_t size, bool extended) {
  if (p->dataSize < size) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  return extended ? GetExtPDDistributionFunc(p->ctrlId, p->pData) : GetPDDistributionFunc(p->ctrlId, p->pData);
}

[[nodiscard]] uint32_t distributionFunc(uint32_t ctrlId, void *out, bool extended) {
  if (!vmw_isEsx40Plus()) return AB_SUCCESS;
  auto *map = new (std::nothrow) AB_VPD83_MAP_S;
  if (!map) return AB_ERR_NO_MEMORY;
  std::memset(map, 0, sizeof *map);
  std::memset(out, 0, extended ? sizeof(AB_EXT_OS_DRIVE_DIST_S) : sizeof(AB_OS_DRIVE_DIST_S));
  uint32_t rc = AB_SUCCESS;
  if (!CABSystem_GetCtrl(&gABSystem, ctrlId)) {
    DebugLog("GetPDDistributionFunc: Invalid controller ID %d", ctrlId);
    rc = AB_ERR_INVALID_CTRL;
  } else if ((rc = GetAllPdVpd83(ctrlId, map)) == AB_SUCCESS && map->count != 0) {
    rc = extended ? GetExtPdOSDriveFunc(map, static_cast<AB_EXT_OS_DRIVE_DIST_S *>(out))
                  : GetPdOSDriveFunc(map, static_cast<AB_OS_DRIVE_DIST_S *>(out));
  }
  delete map;
  return rc;
}

}  // namespace

// ---- workers ----

extern "C" [[nodiscard]] uint32_t GetPDInfoFunc(uint32_t ctrlId, uint16_t deviceId, VZ_PD_INFO *out) {
  std::memset(out, 0, sizeof *out);
  AB_DCMD_INPUT_S d = ABDcmd(0x02020000, AB_DIR_FROM_CTRL, sizeof *out, out);
  ABDcmdMbox16(&d, 0, deviceId);
  uint32_t rc = SendDCMD(ctrlId, &d);
  DebugLog("GetPDInfoFunc: mbox Device Id %d\n", deviceId);
  return rc;
}

extern "C" [[nodiscard]] uint32_t GetPDListFunc(uint32_t ctrlId, uint32_t size, QdxPdList *out) {
  AB_DCMD_INPUT_S d = ABDcmd(0x02010000, AB_DIR_FROM_CTRL, size, out);
  return SendDCMD(ctrlId, &d);
}

namespace {
// The drive list in a buffer of its maximum size; null on allocation failure.
QdxPdList *allocPdList(const char *failLine) {
  void *p = std::calloc(1, kQdxPdListMaxSize);
  if (!p) DebugLog("%s", failLine);
  return static_cast<QdxPdList *>(p);
}
uint32_t listedCount(const QdxPdList *list) { return list->count > kQdxMaxPds ? kQdxMaxPds : list->count; }
}  // namespace

extern "C" [[nodiscard]] uint32_t GetUnconfigPds(uint32_t ctrlId, AB_PD_ID_LIST_S *out) {
  std::memset(out, 0, sizeof *out);
  QdxPdList *list = allocPdList("GetUnconfigPds : Memory alloc failed\n");
  if (!list) return AB_ERR_NO_MEMORY;
  uint32_t rc = GetPDListFunc(ctrlId, kQdxPdListMaxSize, list);
  if (rc == AB_SUCCESS) {
    for (uint32_t i = 0; i < listedCount(list); ++i) {
      VZ_PD_INFO info;
      rc = GetPDInfoFunc(ctrlId, list->addr[i].deviceId, &info);
      if (rc == AB_SUCCESS && info.scsiDeviceType == 0 && info.firmwareState == kQdxPdUnconfiguredGood &&
          out->count < 256)
        out->deviceId[out->count++] = info.deviceId;
    }
  }
  std::free(list);
  return rc;
}

extern "C" [[nodiscard]] uint32_t GetPdVpd83(uint32_t ctrlId, uint32_t deviceId, uint8_t out[64]) {
  std::memset(out, 0, 64);
  if (deviceId > 255) return AB_ERR_INVALID_PARAM;
  VZ_PD_INFO info;
  if (uint32_t rc = GetPDInfoFunc(ctrlId, static_cast<uint16_t>(deviceId), &info)) return rc;
  // A spun-down drive is not woken and a non-disk device is not asked.
  if (info.powerState != 0 || info.scsiDeviceType != 0) return AB_SUCCESS;
  constexpr uint32_t kRequestSize = 128;
  auto *req = static_cast<AB_SCSI_PASSTHRU_S *>(std::calloc(1, kRequestSize));
  if (!req) {
    DebugLog("GetPdVpd83: Memory alloc failed\n");
    return AB_ERR_NO_MEMORY;
  }
  req->targetId = static_cast<uint16_t>(deviceId);
  req->isPd = 1;
  req->lun = 0;
  req->direction = AB_DIR_FROM_CTRL;
  req->timeout = 6;
  req->cdbLength = 6;
  const uint8_t cdb[6] = {0x12, 0x01, 0x83, 0x00, 0x40, 0x00};
  std::memcpy(req->cdb, cdb, sizeof cdb);
  req->dataSize = 64;
  AB_LIB_CMD_PARAM_S r;
  std::memset(&r, 0, sizeof r);
  r.cmdType = AB_PASSTHRU_CMD_TYPE;
  r.cmd = AB_PASSTHRU_SCSI;
  r.ctrlId = ctrlId;
  r.pdDeviceId = static_cast<uint16_t>(deviceId);
  r.dataSize = kRequestSize;
  r.pData = req;
  uint32_t rc = SendSCSIPassthru(&r);
  if (rc == AB_SUCCESS)
    std::memcpy(out, AB_ScsiPassthruData(req), 64);
  else
    DebugLog("SendSCSIPassthru: IOCTL_SCSI_PASS_THROUGH failed!! deviceId %d, rval %d\n", deviceId, rc);
  std::free(req);
  return AB_SUCCESS;
}

extern "C" [[nodiscard]] uint32_t GetAllPdVpd83(uint32_t ctrlId, AB_VPD83_MAP_S *out) {
  std::memset(out, 0, sizeof *out);
  QdxPdList *list = allocPdList("GetAllPdVpd83: Memory alloc failed\n");
  if (!list) return AB_ERR_NO_MEMORY;
  uint32_t rc = GetPDListFunc(ctrlId, kQdxPdListMaxSize, list);
  if (rc == AB_SUCCESS) {
    for (uint32_t i = 0; i < listedCount(list) && out->count < 256; ++i) {
      uint16_t id = list->addr[i].deviceId;
      rc = GetPdVpd83(ctrlId, id, out->entry[out->count].vpd83);
      if (rc != AB_SUCCESS) continue;
      out->entry[out->count].id = id;
      DebugLog("GetAllPdVpd83: ctrlId %d, deviceId %d\n", ctrlId, id);
      ++out->count;
    }
  }
  std::free(list);
  DebugLog("Inside pPdVpdMap->count = %d\n", out->count);
  return rc;
}

extern "C" uint32_t GetPDDistributionFunc(uint32_t ctrlId, void *out) { return distributionFunc(ctrlId, out, false); }
extern "C" uint32_t GetExtPDDistributionFunc(uint32_t ctrlId, void *out) { return distributionFunc(ctrlId, out, true); }

extern "C" [[nodiscard]] uint32_t GetPDAllowedOpFunc(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < 4) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  uint32_t word = 0;
  auto store = [&] { std::memcpy(p->pData, &word, sizeof word); };
  store();
  const uint16_t dev = p->pdDeviceId;
  VZ_PD_INFO pd;
  if (uint32_t rc = GetPDInfoFunc(p->ctrlId, dev, &pd)) return rc;
  if (pd.enclosureDeviceId == dev) {
    DebugLog("GetPDAllowedOpFunc: Device is an Enclosure enclId %d\n", pd.enclosureDeviceId);
    word = 1u << 11;
    store();
    return AB_SUCCESS;
  }
  AB_LD_ID_LIST_S lds;
  if (GetLDOfPDFunc(p->ctrlId, dev, &lds) != AB_SUCCESS) {
    DebugLog("GetPDAllowedOpFunc: GetLDOfPDFunc failed for %d\n", dev);
    lds.count = 0;
  }
  QdxLdInfo ld;
  std::memset(&ld, 0, sizeof ld);
  if (lds.count && GetLDInfoFunc(p->ctrlId, lds.targetId[0], &ld) != AB_SUCCESS) {
    DebugLog("GetPDAllowedOpFunc: GetLDInfo failed for %d\n", lds.targetId[0]);
    std::memset(&ld, 0, sizeof ld);
  }
  const bool redundant = lds.count && ld.config.parameters.primaryRaidLevel != 0;
  const uint16_t s = pd.firmwareState;
  const bool offOrFailed = s == kQdxPdOffline || s == kQdxPdFailed;
  if (offOrFailed) word |= 1u << 0;
  if ((s == kQdxPdOnline || s == kQdxPdFailed) && redundant) word |= 1u << 1;
  if ((s == kQdxPdOnline || s == kQdxPdOffline) && redundant) word |= 1u << 2;
  if (s == kQdxPdUnconfiguredBad) word |= 1u << 4;
  if (s == kQdxPdUnconfiguredGood) word |= 1u << 5;
  if (s == kQdxPdHotSpare) word |= 1u << 6;
  store();

  ABConfig cfg;
  uint32_t size = 0;
  if (uint32_t rc = GetConfigSize(p->ctrlId, &size)) {
    DebugLog("GetPDAllowedOpFunc: GetConfigSize failed for ctrlId %d\n", p->ctrlId);
    return rc;
  }
  if (size < sizeof(QdxConfig)) size = sizeof(QdxConfig);
  cfg.buf = static_cast<uint8_t *>(std::calloc(1, size));
  if (!cfg.buf) {
    DebugLog("GetPDAllowedOpFunc: Memory allocation failed, ctrlId = %d\n", p->ctrlId);
    return AB_ERR_NO_MEMORY;
  }
  cfg.size = size;
  if (uint32_t rc = GetConfig(p->ctrlId, size, cfg.buf)) {
    DebugLog("GetPDAllowedOpFunc: GetConfig failed for ctrlId %d\n", p->ctrlId);
    ABFreeConfig(&cfg);
    return rc;
  }
  if (uint32_t rc = ABPrepareConfig(cfg.buf, cfg.size)) {
    ABFreeConfig(&cfg);
    return rc;
  }
  auto *info = new (std::nothrow) QdxCtrlInfo;
  if (!info) {
    ABFreeConfig(&cfg);
    return AB_ERR_NO_MEMORY;
  }
  if (uint32_t rc = GetCtrlInfoFunc(p->ctrlId, info)) {
    DebugLog("GetPDAllowedOpFunc: GetCtrlInfoFunc failed for ctrlId %d, retVal 0x%x\n", p->ctrlId, rc);
    delete info;
    ABFreeConfig(&cfg);
    return rc;
  }
  const uint8_t denials = info->pdOperations[0];
  delete info;
  if (s == kQdxPdUnconfiguredGood && !(denials & kQdxPdOpDenyForceGoodBad)) word |= 1u << 3;
  const bool replaceAllowed = !(denials & kQdxPdOpDenyMissingReplace);
  if (replaceAllowed && s == kQdxPdUnconfiguredGood) {
    for (uint32_t a = 0; a < cfg.arrayCount() && !(word & (1u << 7)); ++a) {
      const QdxArray *arr = cfg.array(a);
      uint8_t n = arr->numDrives > 32 ? 32 : arr->numDrives;
      for (uint8_t m = 0; m < n; ++m)
        if (arr->drives[m].deviceId == kQdxMissingDrive && arr->drives[m].sequenceNumber == 0 &&
            arr->size <= pd.coercedSize) {
          word |= 1u << 7;
          break;
        }
    }
  }
  if (replaceAllowed && offOrFailed) word |= 1u << 8;
  const uint8_t ldState = ld.config.parameters.state;
  if (lds.count && offOrFailed && (ldState == 1 || ldState == 2)) {
    for (uint32_t a = 0; a < cfg.arrayCount(); ++a) {
      const QdxArray *arr = cfg.array(a);
      uint8_t n = arr->numDrives > 32 ? 32 : arr->numDrives;
      bool member = false;
      for (uint8_t m = 0; m < n; ++m)
        if (arr->drives[m].deviceId == dev) member = true;
      if (!member) continue;
      DebugLog("GetPDAllowedOpFunc: arrayDriveSize %llu, PD CoercedSize %llu\n",
               static_cast<unsigned long long>(arr->size), static_cast<unsigned long long>(pd.coercedSize));
      if (arr->size <= pd.coercedSize) word |= 1u << 9;
      break;
    }
  }
  if (s == kQdxPdRebuild) word |= 1u << 10;
  if (pd.enclosureDeviceId != 0xFFFF) word |= 1u << 11;
  store();
  ABFreeConfig(&cfg);
  return AB_SUCCESS;
}

// ---- commands ----

extern "C" [[nodiscard]] uint32_t GetPDInfo(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(VZ_PD_INFO)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  return GetPDInfoFunc(p->ctrlId, p->pdDeviceId, static_cast<VZ_PD_INFO *>(p->pData));
}

extern "C" uint32_t SetPDState(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kSetState); }
extern "C" uint32_t ReplaceMissingPD(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kReplaceMissing); }
extern "C" uint32_t MarkPDMissing(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kMarkMissing); }
extern "C" uint32_t StartRebuild(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kStartRebuild); }
extern "C" uint32_t CancelRebuild(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kCancelRebuild); }
extern "C" uint32_t GetPDProgress(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kPdProgress); }
extern "C" uint32_t StartLocatePD(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kStartLocate); }
extern "C" uint32_t StopLocatePD(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kStopLocate); }
extern "C" uint32_t RemoveHotspare(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kRemoveHotspare); }
extern "C" uint32_t PreparePDForRemoval(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kPrepareRemoval); }
extern "C" [[nodiscard]] uint32_t UndoPreparePDForRemoval(AB_LIB_CMD_PARAM_S *p) {
  return ABRunSingleCommand(p, kUndoPrepareRemoval);
}
extern "C" uint32_t FormatPD(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kFormat); }
extern "C" uint32_t AbortFormatPD(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kAbortFormat); }

extern "C" [[nodiscard]] uint32_t MakeGlobalHotspare(AB_LIB_CMD_PARAM_S *p) {
  QdxSpare spare;
  std::memset(&spare, 0, sizeof spare);
  spare.deviceId = p->pdDeviceId;
  spare.sequenceNumber = p->ldTargetId;
  return sendSpare(p->ctrlId, &spare);
}

extern "C" [[nodiscard]] uint32_t MakeDedicatedHotspare(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize <= 32) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  const auto *in = static_cast<const uint8_t *>(p->pData);
  QdxSpare spare;
  std::memset(&spare, 0, sizeof spare);
  spare.deviceId = p->pdDeviceId;
  spare.sequenceNumber = p->ldTargetId;
  spare.spareType = kQdxSpareDedicated;
  spare.arrayCount = in[0];
  std::memcpy(spare.arrayRef, in + 1, sizeof spare.arrayRef);
  return sendSpare(p->ctrlId, &spare);
}

extern "C" [[nodiscard]] uint32_t MakeHotspare(AB_LIB_CMD_PARAM_S *p) {
  if (!p->pData) return AB_ERR_NULL_POINTER;
  if (p->dataSize < sizeof(QdxSpare)) return AB_ERR_BUFFER_TOO_SMALL;
  auto *spare = static_cast<uint8_t *>(p->pData);
  std::memcpy(spare, &p->pdDeviceId, 2);
  std::memcpy(spare + 2, &p->ldTargetId, 2);
  AB_DCMD_INPUT_S d = ABDcmd(kMakeSpareOpcode, AB_DIR_TO_CTRL, sizeof(QdxSpare), spare);
  return SendDCMD(p->ctrlId, &d);
}

extern "C" [[nodiscard]] uint32_t GetPDAllowedOperation(AB_LIB_CMD_PARAM_S *p) {
  DebugLog("GetPDAllowedOperation: Entry, ctrlId = %d\n", p->ctrlId);
  if (p->dataSize < 4) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  std::memset(p->pData, 0, 4);
  AB_DCMD_INPUT_S d = ABDcmd(kPdAllowedOpsOpcode, AB_DIR_FROM_CTRL, 4, p->pData);
  ABDcmdMbox16(&d, 0, p->pdDeviceId);
  uint32_t rc = SendDCMD(p->ctrlId, &d);
  if (rc == AB_SUCCESS) {
    uint32_t word;
    std::memcpy(&word, p->pData, sizeof word);
    DebugLog("GetPDAllowedOperation: Exit, ctrlId = %d, PDAllowedOPFW = %X\n", p->ctrlId, word);
    return AB_SUCCESS;
  }
  if (rc == kStatusDeviceNotFound) return rc;
  DebugLog("GetPDAllowedOperation: FWAllowedOP Failed. generating info from ambrisol\n");
  return GetPDAllowedOpFunc(p);
}

extern "C" [[nodiscard]] uint32_t GetPDList(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < 4) return AB_ERR_BUFFER_TOO_SMALL;
  return GetPDListFunc(p->ctrlId, p->dataSize, static_cast<QdxPdList *>(p->pData));
}

extern "C" [[nodiscard]] uint32_t GetPDDistribution(AB_LIB_CMD_PARAM_S *p) {
  return distribution(p, sizeof(AB_OS_DRIVE_DIST_S), false);
}

extern "C" [[nodiscard]] uint32_t GetExtPDDistribution(AB_LIB_CMD_PARAM_S *p) {
  return distribution(p, sizeof(AB_EXT_OS_DRIVE_DIST_S), true);
}
