#include "ambrisol/src/common/source/AbLdCommands.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "ambrisol/src/common/source/AbCtrlCommands.h"
#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/vmware/source/AbOsSpecific.h"
#include "ambrisol/src/common/source/AbPacket.h"
#include "ambrisol/src/common/source/AbPdCommands.h"
#include "ambrisol/src/vmware/source/AbRescan.h"
#include "ambrisol/src/common/source/AbSingleCommand.h"
#include "ambrisol/src/common/source/AbSystem.h"
#include "ambrisol/src/vmware/source/AbVmDisks.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxPdRecords.h"

namespace {

constexpr ABSingleCommandRow kGetLdProps{0x03030000, 2, {{0, 1, kMbByte10}}, kDataCaller, 0, 32};
constexpr ABSingleCommandRow kSetLdProps{0x03040000, 1, {{0, 1, kMbByte10}, {2, 2, kMbU16At8}}, kDataCaller, 0, 32};
constexpr ABSingleCommandRow kStartLocateLd{0x030A0100, 0, {{0, 1, kMbByte10}, {2, 2, kMbByte16}}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kStopLocateLd{0x030A0200, 0, {{0, 1, kMbByte10}}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kStartCc{0x03050100, 0, {{0, 1, kMbByte10}, {2, 2, kMbU16At8}}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kCancelCc{0x03050200, 0, {{0, 1, kMbByte10}, {2, 2, kMbU16At8}}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kStartInit{
    0x03060100, 0, {{0, 1, kMbByte10}, {2, 2, kMbU16At8}, {4, 1, kMbByte16}}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kCancelInit{0x03060200, 0, {{0, 1, kMbByte10}, {2, 2, kMbU16At8}}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kStartRecon{0x03070100, 1, {{0, 1, kMbByte10}, {2, 2, kMbU16At8}}, kDataCaller, 0, 0};
constexpr ABSingleCommandRow kGetReconInfo{0x03070200, 2, {{0, 1, kMbByte10}}, kDataCaller, 0, 0};
constexpr ABSingleCommandRow kReadConfig{0x04010000, 2, {}, kDataCaller, 0, 16};
constexpr ABSingleCommandRow kScanForeign{0x04060100, 2, {}, kDataCaller, 0, 196};
constexpr ABSingleCommandRow kReadForeign{0x04060200, 2, {{0, 1, kMbByte8}}, kDataCaller, 0, 16};
constexpr ABSingleCommandRow kReadAfterImport{0x04060300, 2, {{0, 1, kMbByte8}}, kDataCaller, 0, 16};
constexpr ABSingleCommandRow kClearForeign{0x04060500, 0, {{0, 1, kMbByte8}}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kResizeArray{0x04060000, 1, {}, kDataCaller, 0, 288};
constexpr ABSingleCommandRow kDeleteLd{0x03090000, 0, {{0, 1, kMbByte10}, {2, 2, kMbU16At8}}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kClearConfig{0x04030000, 0, {{0, 1, kMbByte16}}, kDataNone, 0, 0};
constexpr ABSingleCommandRow kAddConfig{0x04020000, 1, {}, kDataCaller, 0, 16};
constexpr ABSingleCommandRow kImportForeign{0x04060400, 0, {{0, 1, kMbByte8}}, kDataNone, 0, 0};

constexpr uint32_t kExposeAdd = 1, kExposeClear = 2, kExposeDelete = 3;
constexpr uint32_t kConfigProbeSize = 616;
// The largest configuration a controller can report: 255 arrays in the
// extended layout, 256 virtual drives and a spare entry for every drive
// it can address.
constexpr uint32_t kMaxConfigSize = sizeof(QdxConfig) + 255 * sizeof(QdxArrayExt) + 256 * sizeof(QdxLdConfig) +
                                    65535 * sizeof(QdxSpare);

uint8_t targetOf(const AB_LIB_CMD_PARAM_S *p) { return static_cast<uint8_t>(p->ldTargetId & 0xFF); }

AB_LIB_CMD_PARAM_S commandFor(uint32_t ctrlId, uint8_t group, uint8_t cmd, uint32_t size, void *data) {
  AB_LIB_CMD_PARAM_S r;
  std::memset(&r, 0, sizeof r);
  r.cmdType = group;
  r.cmd = cmd;
  r.ctrlId = ctrlId;
  r.dataSize = size;
  r.pData = data;
  return r;
}

// A configuration-changing command and the rescan the host needs after it.
[[nodiscard]] uint32_t changeWithRescan(AB_LIB_CMD_PARAM_S *p, const ABSingleCommandRow &row, uint32_t target, uint32_t mode) {
  if (!vmw_isEsx40Plus()) {
    // Older hosts rescan before the change, which it tells them nothing of:
    // the command does not depend on it.
    (void)ExposeLdsToOs(p->ctrlId, target, mode);
    return ABRunSingleCommand(p, row);
  }
  uint32_t rc = ABRunSingleCommand(p, row);
  if (rc != AB_SUCCESS || vmw_isEsx50Plus()) return rc;
  return ExposeLdsToOs(p->ctrlId, target, mode);
}

const QdxLdConfig *findLd(const ABConfig &cfg, uint8_t target) {
  for (uint32_t i = 0; i < cfg.ldCount(); ++i)
    if (cfg.ld(i)->properties.targetId == target) return cfg.ld(i);
  return nullptr;
}

uint8_t spanCount(const QdxLdConfig *ld) { return ld->parameters.spanDepth > 8 ? 8 : ld->parameters.spanDepth; }
uint8_t memberCount(const QdxArray *a) { return a->numDrives > 32 ? 32 : a->numDrives; }

}  // namespace

namespace {

// Rewrites the arrays and virtual-drive entries of a configuration whose
// header gives other entry sizes than the walks step by. Extended arrays
// (544 bytes) keep their size, drive count, reference and member rows;
// other sizes are read as standard arrays. Spares stay as they are.
void standardiseConfig(uint8_t *buf, uint32_t size) {
  QdxConfig h;
  std::memcpy(&h, buf, sizeof h);
  const uint32_t total = h.size < size ? h.size : size;
  if (total < sizeof(QdxConfig)) return;
  const uint32_t arrayStep = h.arraySize > sizeof(QdxArray) ? h.arraySize : sizeof(QdxArray);
  const uint32_t ldStep = h.ldSize > sizeof(QdxLdConfig) ? h.ldSize : sizeof(QdxLdConfig);
  if (arrayStep == sizeof(QdxArray) && ldStep == sizeof(QdxLdConfig)) return;
  const bool extended = h.arraySize == sizeof(QdxArrayExt);

  uint32_t room = total - static_cast<uint32_t>(sizeof(QdxConfig));
  const uint32_t arrays = h.arrayCount < room / arrayStep ? h.arrayCount : room / arrayStep;
  room -= arrays * arrayStep;
  const uint32_t lds = h.ldCount < room / ldStep ? h.ldCount : room / ldStep;
  room -= lds * ldStep;
  const uint32_t rest = room;  // the spare table and whatever follows it

  // Every entry moves towards the start, so each is read whole before
  // anything lands on it.
  uint8_t *at = buf + sizeof(QdxConfig);
  for (uint32_t i = 0; i < arrays; ++i) {
    const uint8_t *src = buf + sizeof(QdxConfig) + i * arrayStep;
    QdxArray a;
    std::memset(&a, 0, sizeof a);
    if (extended) {
      QdxArrayExt e;
      std::memcpy(&e, src, sizeof e);
      a.size = e.size;
      a.numDrives = static_cast<uint8_t>(e.numDrives > 32 ? 32 : e.numDrives);
      a.arrayRef = e.arrayRef;
      for (int m = 0; m < 32; ++m) {
        a.drives[m].deviceId = e.drives[m].deviceId;
        a.drives[m].sequenceNumber = e.drives[m].sequenceNumber;
        a.drives[m].state = e.drives[m].state;
      }
    } else {
      std::memcpy(&a, src, sizeof a);
    }
    std::memcpy(at, &a, sizeof a);
    at += sizeof a;
  }
  for (uint32_t i = 0; i < lds; ++i) {
    std::memmove(at, buf + sizeof(QdxConfig) + arrays * arrayStep + i * ldStep, sizeof(QdxLdConfig));
    at += sizeof(QdxLdConfig);
  }
  std::memmove(at, buf + total - rest, rest);
  at += rest;
  std::memset(at, 0, static_cast<size_t>(buf + total - at));

  h.size = static_cast<uint32_t>(at - buf);
  h.arrayCount = static_cast<uint16_t>(arrays);
  h.arraySize = sizeof(QdxArray);
  h.ldCount = static_cast<uint16_t>(lds);
  h.ldSize = sizeof(QdxLdConfig);
  std::memcpy(buf, &h, sizeof h);
}

}  // namespace

[[nodiscard]] uint32_t ABPrepareConfig(uint8_t *buf, uint32_t size) {
  if (size < sizeof(QdxConfig)) return AB_ERR_BUFFER_TOO_SMALL;
  // A size below the header's own would make the room for the entries wrap.
  if (reinterpret_cast<const QdxConfig *>(buf)->size < sizeof(QdxConfig)) return AB_ERR_INVALID_PARAM;
  standardiseConfig(buf, size);
  auto *h = reinterpret_cast<QdxConfig *>(buf);
  if (h->size > size) h->size = size;
  uint32_t room = h->size - static_cast<uint32_t>(sizeof(QdxConfig));
  if (h->arrayCount > room / sizeof(QdxArray)) h->arrayCount = static_cast<uint16_t>(room / sizeof(QdxArray));
  room -= h->arrayCount * static_cast<uint32_t>(sizeof(QdxArray));
  if (h->ldCount > room / sizeof(QdxLdConfig)) h->ldCount = static_cast<uint16_t>(room / sizeof(QdxLdConfig));
  uint64_t spareStart = sizeof(QdxConfig) + uint64_t(h->arrayCount) * h->arraySize + uint64_t(h->ldCount) * h->ldSize;
  if (h->spareSize == 0 || spareStart >= h->size)
    h->spareCount = 0;
  else if (spareStart + uint64_t(h->spareCount) * h->spareSize > h->size)
    h->spareCount = static_cast<uint16_t>((h->size - spareStart) / h->spareSize);
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t ABReadConfig(uint32_t ctrlId, ABConfig *cfg) {
  cfg->buf = nullptr;
  cfg->size = 0;
  uint32_t size = 0;
  if (uint32_t rc = GetConfigSize(ctrlId, &size)) return rc;
  if (size < sizeof(QdxConfig)) size = sizeof(QdxConfig);
  auto *buf = static_cast<uint8_t *>(std::calloc(1, size));
  if (!buf) return AB_ERR_NO_MEMORY;
  uint32_t rc = GetConfig(ctrlId, size, buf);
  if (rc == AB_SUCCESS) rc = ABPrepareConfig(buf, size);
  if (rc != AB_SUCCESS) {
    std::free(buf);
    return rc;
  }
  cfg->buf = buf;
  cfg->size = size;
  return AB_SUCCESS;
}

void ABFreeConfig(ABConfig *cfg) {
  std::free(cfg->buf);
  cfg->buf = nullptr;
  cfg->size = 0;
}

// ---- workers ----

extern "C" [[nodiscard]] uint32_t GetLDInfoFunc(uint32_t ctrlId, uint8_t target, QdxLdInfo *out) {
  std::memset(out, 0, sizeof *out);
  AB_DCMD_INPUT_S d = ABDcmd(0x03020000, AB_DIR_FROM_CTRL, sizeof(QdxLdInfo), out);
  d.mbox[0] = target;
  return SendDCMD(ctrlId, &d);
}

extern "C" [[nodiscard]] uint32_t GetLDProgressFunc(uint32_t ctrlId, uint8_t target, QdxLdProgress *out) {
  AB_DCMD_INPUT_S d = ABDcmd(0x03080000, AB_DIR_FROM_CTRL, sizeof(QdxLdProgress), out);
  d.mbox[0] = target;
  return SendDCMD(ctrlId, &d);
}

extern "C" [[nodiscard]] uint32_t GetLDListFunc(uint32_t ctrlId, QdxLdList *out) {
  std::memset(out, 0, sizeof *out);
  AB_DCMD_INPUT_S d = ABDcmd(0x03010000, AB_DIR_FROM_CTRL, sizeof(QdxLdList), out);
  return SendDCMD(ctrlId, &d);
}

extern "C" [[nodiscard]] uint32_t GetConfigSize(uint32_t ctrlId, uint32_t *size) {
  uint8_t probe[kConfigProbeSize] = {};
  AB_LIB_CMD_PARAM_S r = commandFor(ctrlId, AB_CONFIG_CMD_TYPE, AB_CONFIG_READ, sizeof probe, probe);
  uint32_t rc = ReadConfig(&r);
  if (rc != AB_SUCCESS) return rc;
  std::memcpy(size, probe, sizeof *size);
  // Larger than any configuration a controller can hold: a wrong answer,
  // not a size to allocate.
  return *size > kMaxConfigSize ? AB_ERR_INVALID_PARAM : AB_SUCCESS;
}

extern "C" [[nodiscard]] uint32_t GetConfig(uint32_t ctrlId, uint32_t size, void *buf) {
  AB_LIB_CMD_PARAM_S r = commandFor(ctrlId, AB_CONFIG_CMD_TYPE, AB_CONFIG_READ, size, buf);
  return ReadConfig(&r);
}

extern "C" [[nodiscard]] int32_t GetArrayRefForPD(uint16_t deviceId, QdxArray *arrays, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i)
    for (uint8_t m = 0; m < memberCount(&arrays[i]); ++m)
      if (arrays[i].drives[m].deviceId == deviceId) return arrays[i].arrayRef;
  return -1;
}

extern "C" [[nodiscard]] uint32_t GetLDOfPDFunc(uint32_t ctrlId, uint16_t deviceId, AB_LD_ID_LIST_S *out) {
  std::memset(out, 0, sizeof *out);
  ABConfig cfg;
  if (uint32_t rc = ABReadConfig(ctrlId, &cfg)) return rc;
  int32_t ref = cfg.arrayCount() ? GetArrayRefForPD(deviceId, cfg.array(0), cfg.arrayCount()) : -1;
  if (static_cast<uint16_t>(ref) != 0xFFFF) {
    for (uint32_t i = 0; i < cfg.ldCount(); ++i) {
      const QdxLdConfig *ld = cfg.ld(i);
      for (uint8_t s = 0; s < spanCount(ld); ++s)
        if (ld->spans[s].arrayRef == static_cast<uint16_t>(ref) && out->count < 256)
          out->targetId[out->count++] = ld->properties.targetId;
    }
  }
  ABFreeConfig(&cfg);
  return out->count ? AB_SUCCESS : AB_ERR_INVALID_PARAM;
}

extern "C" [[nodiscard]] uint32_t GetPDInLDFunc(uint32_t ctrlId, uint8_t target, AB_PD_ID_LIST_S *out) {
  std::memset(out, 0, sizeof *out);
  ABConfig cfg;
  if (uint32_t rc = ABReadConfig(ctrlId, &cfg)) return rc;
  const QdxLdConfig *ld = findLd(cfg, target);
  if (ld && spanCount(ld) > 0) {
    for (uint8_t s = 0; s < spanCount(ld); ++s)
      for (uint32_t a = 0; a < cfg.arrayCount(); ++a) {
        const QdxArray *arr = cfg.array(a);
        if (arr->arrayRef != ld->spans[s].arrayRef) continue;
        for (uint8_t m = 0; m < memberCount(arr) && out->count < 256; ++m)
          out->deviceId[out->count++] = arr->drives[m].deviceId;
      }
  }
  ABFreeConfig(&cfg);
  return out->count ? AB_SUCCESS : AB_ERR_INVALID_PARAM;
}

extern "C" [[nodiscard]] uint32_t iSSCDCheck(uint8_t target, uint32_t ctrlId) {
  uint32_t size = 0;
  if (uint32_t rc = GetConfigSize(ctrlId, &size)) return rc;
  if (size < sizeof(QdxConfig)) size = sizeof(QdxConfig);
  auto *buf = static_cast<uint8_t *>(std::calloc(1, size));
  if (!buf) return AB_ERR_NO_MEMORY;
  uint32_t result = 0;
  if (GetConfig(ctrlId, size, buf) == AB_SUCCESS && ABPrepareConfig(buf, size) == AB_SUCCESS) {
    ABConfig cfg;
    cfg.buf = buf;
    cfg.size = size;
    if (const QdxLdConfig *ld = findLd(cfg, target)) result = ld->parameters.ssdCacheType != 0 ? 1 : 0;
  }
  std::free(buf);
  return result;
}

extern "C" [[nodiscard]] uint32_t IsLdRebuildActiveFunc(uint32_t ctrlId, uint8_t target) {
  AB_PD_ID_LIST_S list;
  if (GetPDInLDFunc(ctrlId, target, &list) != AB_SUCCESS) return 0;
  for (uint32_t i = 0; i < list.count; ++i) {
    VZ_PD_INFO info;
    if (GetPDInfoFunc(ctrlId, list.deviceId[i], &info) != AB_SUCCESS) return 0;
    if (info.progressArea[0] & 0x01) return 1;
  }
  return 0;
}

extern "C" [[nodiscard]] uint32_t GetUserDataBlockSizeOfPDinLD(uint32_t ctrlId, uint8_t target) {
  AB_PD_ID_LIST_S list;
  AB_LIB_CMD_PARAM_S r = commandFor(ctrlId, AB_LD_CMD_TYPE, AB_LD_GET_PD_IN_LD, sizeof list, &list);
  r.ldTargetId = target;
  // A drive list or information that cannot be read leaves the usual 512.
  if (GetPDInLD(&r) != AB_SUCCESS || list.count == 0) return 512;
  VZ_PD_INFO info;
  AB_LIB_CMD_PARAM_S q = commandFor(ctrlId, AB_PD_CMD_TYPE, AB_PD_GET_INFO, sizeof info, &info);
  q.pdDeviceId = list.deviceId[0];
  if (GetPDInfo(&q) != AB_SUCCESS) return 512;
  return info.userDataBlockSize ? info.userDataBlockSize : 512;
}

extern "C" [[nodiscard]] uint32_t GetLdVpd83(uint32_t ctrlId, uint32_t target, uint8_t out[64]) {
  if (target >= 256) return AB_ERR_INVALID_PARAM;
  QdxLdInfo info;
  if (uint32_t rc = GetLDInfoFunc(ctrlId, static_cast<uint8_t>(target), &info)) {
    DebugLog("GetLdVpd83: GetLDInfo failed for ld #%d, rval 0x%X\n", target, rc);
    return rc;
  }
  char text[65] = {};
  std::memcpy(text, info.vpd83, 64);
  DebugLog("GetLdVpd83: ld %d, vpd83 %s\n", target, text);
  for (int i = 0; i < 64; ++i) DebugLog("GetLdVpd83: vpd83[%d]: %d\n", i, info.vpd83[i]);
  std::memcpy(out, info.vpd83, 64);
  return AB_SUCCESS;
}

namespace {
bool hiddenFromOs(const QdxLdInfo &info) {
  uint8_t access = info.config.properties.accessPolicy;
  return (info.peerFlags & 0x01) || access == 14 || access == 15;
}
}  // namespace

extern "C" [[nodiscard]] uint32_t GetAllLdVpd83(uint32_t ctrlId, AB_VPD83_MAP_S *map) {
  std::memset(map, 0, sizeof *map);
  auto *list = new (std::nothrow) QdxLdList;
  if (!list) return AB_ERR_NO_MEMORY;
  uint32_t rc = GetLDListFunc(ctrlId, list);
  if (rc != AB_SUCCESS || list->count == 0) {
    delete list;
    return rc;
  }
  uint32_t last = AB_SUCCESS;
  uint32_t n = list->count > 256 ? 256 : list->count;
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t t = list->ld[i].targetId;
    QdxLdInfo info;
    if (GetLDInfoFunc(ctrlId, t, &info) != AB_SUCCESS) continue;
    if (iSSCDCheck(t, ctrlId) != 0 || hiddenFromOs(info)) continue;
    last = GetLdVpd83(ctrlId, t, map->entry[map->count].vpd83);
    if (last == AB_SUCCESS) {
      map->entry[map->count].id = t;
      DebugLog("GetAllLdVpd83: ctrlId %d, targetId %d\n", ctrlId, t);
      ++map->count;
    }
  }
  delete list;
  return last;
}

extern "C" [[nodiscard]] uint32_t GetSpecificLdVpd83(uint32_t ctrlId, AB_VPD83_MAP_S *map, uint8_t target) {
  std::memset(map, 0, sizeof *map);
  QdxLdInfo info;
  if (GetLDInfoFunc(ctrlId, target, &info) != AB_SUCCESS) return AB_SUCCESS;
  if (iSSCDCheck(target, ctrlId) == 1) {
    DebugLog("GetSpecificLDVpd83: LD is SSCD");
    return AB_SUCCESS;
  }
  if (hiddenFromOs(info)) return AB_SUCCESS;
  if (uint32_t rc = GetLdVpd83(ctrlId, target, map->entry[0].vpd83)) return rc;
  map->entry[0].id = target;
  DebugLog("GetSpecificLdVpd83: ctrlId %d, targetId %d\n", ctrlId, target);
  map->count = 1;
  return AB_SUCCESS;
}

extern "C" [[nodiscard]] uint32_t GetLDDistributionFunc(uint32_t ctrlId, void *data, uint32_t size, uint8_t mode, uint8_t target) {
  if (!vmw_isEsx40Plus()) return AB_SUCCESS;
  auto *map = new (std::nothrow) AB_VPD83_MAP_S;
  auto *work = new (std::nothrow) AB_OS_DRIVE_DIST_S;
  auto *info = new (std::nothrow) QdxCtrlInfo;
  uint32_t rc = AB_SUCCESS;
  if (!map || !work || !info) {
    rc = AB_ERR_NO_MEMORY;
  } else {
    std::memset(map, 0, sizeof *map);
    std::memset(data, 0, size);
    std::memset(work, 0, sizeof *work);
    if (!CABSystem_GetCtrl(&gABSystem, ctrlId)) {
      DebugLog("GetLDDistributionFunc: Invalid controller ID %d", ctrlId);
      rc = AB_ERR_INVALID_CTRL;
    } else if ((rc = GetCtrlInfoFunc(ctrlId, info)) != AB_SUCCESS) {
      DebugLog("GetCtrlInfofunc: failed %x", rc);
    } else if (mode == 1 && iSSCDCheck(target, ctrlId) == 1) {
      DebugLog("GetLDDistributionFunc: This LD is a SSCD");
      rc = AB_ERR_SSCD;
    } else if ((rc = mode == 1 ? GetSpecificLdVpd83(ctrlId, map, target) : GetAllLdVpd83(ctrlId, map)) ==
                   AB_SUCCESS &&
               map->count != 0) {
      rc = GetOSDriveFunc(ctrlId, map, work);
      std::memcpy(data, work, size < sizeof *work ? size : sizeof *work);
    }
  }
  delete map;
  delete work;
  delete info;
  return rc;
}

extern "C" [[nodiscard]] uint32_t GetExtLDDistributionFunc(uint32_t ctrlId, void *data) {
  if (!vmw_isEsx40Plus()) return AB_SUCCESS;
  auto *map = new (std::nothrow) AB_VPD83_MAP_S;
  auto *info = new (std::nothrow) QdxCtrlInfo;
  uint32_t rc = AB_SUCCESS;
  if (!map || !info) {
    rc = AB_ERR_NO_MEMORY;
  } else {
    std::memset(map, 0, sizeof *map);
    std::memset(data, 0, sizeof(AB_EXT_OS_DRIVE_DIST_S));
    if (!CABSystem_GetCtrl(&gABSystem, ctrlId)) {
      DebugLog("GetLDDistributionFunc: Invalid controller ID %d", ctrlId);
      rc = AB_ERR_INVALID_CTRL;
    } else if ((rc = GetCtrlInfoFunc(ctrlId, info)) != AB_SUCCESS) {
      DebugLog("GetCtrlInfofunc: failed %x", rc);
    } else if ((rc = GetAllLdVpd83(ctrlId, map)) == AB_SUCCESS && map->count != 0) {
      rc = GetExtOSDriveFunc(ctrlId, map, static_cast<AB_EXT_OS_DRIVE_DIST_S *>(data));
    }
  }
  delete map;
  delete info;
  return rc;
}

// ---- commands ----

extern "C" [[nodiscard]] uint32_t GetLDInfo(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(QdxLdInfo)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  return GetLDInfoFunc(p->ctrlId, targetOf(p), static_cast<QdxLdInfo *>(p->pData));
}
extern "C" uint32_t GetLDProperties(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kGetLdProps); }
extern "C" uint32_t SetLDProperties(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kSetLdProps); }
extern "C" uint32_t StartLocateLD(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kStartLocateLd); }
extern "C" uint32_t StopLocateLD(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kStopLocateLd); }
extern "C" uint32_t StartCC(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kStartCc); }
extern "C" uint32_t CancelCC(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kCancelCc); }
extern "C" [[nodiscard]] uint32_t GetLDProgress(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(QdxLdProgress)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  return GetLDProgressFunc(p->ctrlId, targetOf(p), static_cast<QdxLdProgress *>(p->pData));
}
extern "C" uint32_t StartInit(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kStartInit); }
extern "C" uint32_t CancelInit(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kCancelInit); }
extern "C" uint32_t StartRecon(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kStartRecon); }
extern "C" uint32_t GetReconInfo(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kGetReconInfo); }
extern "C" uint32_t ReadConfig(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kReadConfig); }
extern "C" uint32_t ScanForeignConfig(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kScanForeign); }
extern "C" uint32_t ReadForeignConfig(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kReadForeign); }
extern "C" uint32_t ReadConfigAfterImport(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kReadAfterImport); }
extern "C" uint32_t ClearForeignConfig(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kClearForeign); }
extern "C" uint32_t ResizeArray(AB_LIB_CMD_PARAM_S *p) { return ABRunSingleCommand(p, kResizeArray); }

extern "C" [[nodiscard]] uint32_t DeleteLD(AB_LIB_CMD_PARAM_S *p) {
  return changeWithRescan(p, kDeleteLd, targetOf(p), kExposeDelete);
}

extern "C" uint32_t ClearConfig(AB_LIB_CMD_PARAM_S *p) { return changeWithRescan(p, kClearConfig, 0, kExposeClear); }

extern "C" [[nodiscard]] uint32_t AddConfig(AB_LIB_CMD_PARAM_S *p) {
  if (uint32_t rc = ABRunSingleCommand(p, kAddConfig)) return rc;
  return ExposeLdsToOs(p->ctrlId, 0, kExposeAdd);
}

extern "C" [[nodiscard]] uint32_t ImportForeignConfig(AB_LIB_CMD_PARAM_S *p) {
  if (uint32_t rc = ABRunSingleCommand(p, kImportForeign)) return rc;
  auto *list = new (std::nothrow) QdxLdList;
  if (!list) return AB_ERR_NO_MEMORY;
  uint32_t rc = GetLDListFunc(p->ctrlId, list);
  uint32_t count = list->count;
  delete list;
  if (rc) {
    DebugLog("ImportForeignConfig: GetLDListFunc failed!! rval 0x%X\n", rc);
    return rc;
  }
  if (count == 0) {
    DebugLog("ImportForeignConfig: No config exists!!\n");
    return AB_SUCCESS;
  }
  return ExposeLdsToOs(p->ctrlId, 0, kExposeAdd);
}

extern "C" [[nodiscard]] uint32_t GetPDInLD(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(AB_PD_ID_LIST_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  return GetPDInLDFunc(p->ctrlId, targetOf(p), static_cast<AB_PD_ID_LIST_S *>(p->pData));
}

extern "C" [[nodiscard]] uint32_t GetLDOfPD(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(AB_LD_ID_LIST_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  return GetLDOfPDFunc(p->ctrlId, p->pdDeviceId, static_cast<AB_LD_ID_LIST_S *>(p->pData));
}

extern "C" [[nodiscard]] uint32_t GetLDList(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(QdxLdList)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  return GetLDListFunc(p->ctrlId, static_cast<QdxLdList *>(p->pData));
}

extern "C" [[nodiscard]] uint32_t GetDedicatedHotspareInfo(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(QdxSpare)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  ABConfig cfg;
  if (uint32_t rc = ABReadConfig(p->ctrlId, &cfg)) return rc;
  std::memset(p->pData, 0, sizeof(QdxSpare));
  const QdxConfig *h = cfg.header();
  uint32_t rc = AB_ERR_INVALID_PARAM;
  if (h->spareCount && h->size) {
    uint64_t start = sizeof(QdxConfig) + uint64_t(h->arrayCount) * h->arraySize + uint64_t(h->ldCount) * h->ldSize;
    for (uint32_t i = 0; i < h->spareCount; ++i) {
      const uint8_t *e = cfg.buf + start + uint64_t(i) * sizeof(QdxSpare);
      if (e + sizeof(QdxSpare) > cfg.buf + cfg.size) break;
      QdxSpare s;
      std::memcpy(&s, e, sizeof s);
      if (!(s.spareType & kQdxSpareDedicated) || s.deviceId != p->pdDeviceId) continue;
      // Never more than the caller's buffer and the configuration hold.
      uint32_t n = h->spareSize;
      if (n > p->dataSize) {
        rc = AB_ERR_BUFFER_TOO_SMALL;
        break;
      }
      if (e + n > cfg.buf + cfg.size) n = static_cast<uint32_t>(cfg.buf + cfg.size - e);
      std::memcpy(p->pData, e, n);
      rc = AB_SUCCESS;
      break;
    }
  }
  ABFreeConfig(&cfg);
  return rc;
}

extern "C" [[nodiscard]] uint32_t GetLDDistribution(AB_LIB_CMD_PARAM_S *p) {
  if (!p->pData) return AB_ERR_NULL_POINTER;
  return GetLDDistributionFunc(p->ctrlId, p->pData, p->dataSize, *AB_CmdParamAt(p, 16), *AB_CmdParamAt(p, 17));
}

extern "C" [[nodiscard]] uint32_t GetExtLDDistribution(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(AB_EXT_OS_DRIVE_DIST_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  return GetExtLDDistributionFunc(p->ctrlId, p->pData);
}

extern "C" [[nodiscard]] uint32_t GetPartitionInfo(AB_LIB_CMD_PARAM_S *p) {
  if (!p->pData) return AB_ERR_NULL_POINTER;
  if (p->dataSize < sizeof(AB_PARTITION_INFO_T)) return AB_ERR_BUFFER_TOO_SMALL;
  const uint8_t devNum = *AB_CmdParamAt(p, 16);
  const uint8_t target = *AB_CmdParamAt(p, 17);
  if (iSSCDCheck(devNum, p->ctrlId) == 1) {
    DebugLog("GetPartitionInfo: This LD is a SSCD");
    return AB_ERR_SSCD;
  }
  std::memset(p->pData, 0, p->dataSize);
  QdxLdProgress progress;
  if (GetLDProgressFunc(p->ctrlId, target, &progress) == AB_SUCCESS && (progress.activeOperations & 0x04)) {
    DebugLog("GetPartitionInfo: Init is in progress, returning success with zero partitions!");
    return AB_SUCCESS;
  }
  uint32_t blockSize = GetUserDataBlockSizeOfPDinLD(p->ctrlId, target);
  uint32_t rc = GetPartitionInfoFunc(p->ctrlId, devNum, static_cast<AB_PARTITION_INFO_T *>(p->pData), p->dataSize,
                                     static_cast<uint16_t>(blockSize));
  if (rc) DebugLog("GetPartitionInfo: GetPartitionInfoFunc failed rval = 0x%x\n", rc);
  return rc;
}
