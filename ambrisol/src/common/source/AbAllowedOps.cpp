#include "ambrisol/src/common/source/AbAllowedOps.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "ambrisol/src/common/source/AbCtrlCommands.h"
#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/common/source/AbDiscovery.h"
#include "ambrisol/src/common/source/AbLdCommands.h"
#include "ambrisol/src/common/source/AbPacket.h"
#include "ambrisol/src/common/source/AbPdCommands.h"
#include "ambrisol/src/common/source/AbSystem.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxPdRecords.h"

namespace {

constexpr uint32_t kLdAllowedOpsOpcode = 0x030B0000;
constexpr uint32_t kAllLdAllowedOpsOpcode = 0x030B0100;
constexpr uint32_t kConfigAllowedOpsOpcode = 0x04070000;
constexpr uint32_t kFwAllLdAnswerSize = 1032;
constexpr uint32_t kRebuildListBytes = 512;
constexpr uint8_t kStatusDeviceNotFound = 12;
constexpr uint32_t kMinFreeSegment = 2048;

ABConfig viewOf(QdxConfig *cfg) {
  ABConfig v;
  v.buf = reinterpret_cast<uint8_t *>(cfg);
  v.size = cfg->size;
  return v;
}

const QdxLdConfig *findLd(const ABConfig &cfg, uint8_t target) {
  for (uint32_t i = 0; i < cfg.ldCount(); ++i)
    if (cfg.ld(i)->properties.targetId == target) return cfg.ld(i);
  return nullptr;
}

uint8_t spanCount(const QdxLdConfig *ld) { return ld->parameters.spanDepth > 8 ? 8 : ld->parameters.spanDepth; }
uint8_t memberCount(const QdxArray *a) { return a->numDrives > 32 ? 32 : a->numDrives; }

bool inList(const uint16_t *list, uint16_t id) {
  for (uint32_t i = 0; i < kRebuildListBytes / 2 && list[i] != 0xFFFF; ++i)
    if (list[i] == id) return true;
  return false;
}

void storeWord(void *dst, uint32_t word) { std::memcpy(dst, &word, sizeof word); }

}  // namespace

extern "C" [[nodiscard]] int compareSBlk(const void *a, const void *b) {
  const auto *x = static_cast<const AB_USED_SEGMENT_S *>(a);
  const auto *y = static_cast<const AB_USED_SEGMENT_S *>(b);
  if (x->startBlock < y->startBlock) return -1;
  if (x->startBlock > y->startBlock) return 1;
  return 0;
}

extern "C" [[nodiscard]] uint32_t GetPDRbldList(QdxConfig *cfg, uint16_t *list, uint32_t len) {
  if (!cfg || !list) return AB_ERR_NULL_POINTER;
  std::memset(list, 0xFF, len);
  uint32_t max = len / 2 ? len / 2 - 1 : 0, n = 0;
  ABConfig v = viewOf(cfg);
  for (uint32_t a = 0; a < v.arrayCount(); ++a) {
    const QdxArray *arr = v.array(a);
    for (uint8_t m = 0; m < memberCount(arr) && n < max; ++m)
      if (arr->drives[m].state == kQdxPdRebuild) {
        list[n++] = arr->drives[m].deviceId;
        DebugLog("GetPDRbldList: pd %d rebuilding", arr->drives[m].deviceId);
      }
  }
  return AB_SUCCESS;
}

extern "C" [[nodiscard]] uint32_t IsLdRebuildActive(uint8_t target, QdxConfig *cfg, uint16_t *list) {
  if (!cfg || !list || list[0] == 0xFFFF) return 0;
  ABConfig v = viewOf(cfg);
  const QdxLdConfig *ld = findLd(v, target);
  if (!ld) return 0;
  for (uint8_t s = 0; s < spanCount(ld); ++s)
    for (uint32_t a = 0; a < v.arrayCount(); ++a) {
      const QdxArray *arr = v.array(a);
      if (arr->arrayRef != ld->spans[s].arrayRef) continue;
      for (uint8_t m = 0; m < memberCount(arr); ++m)
        if (inList(list, arr->drives[m].deviceId)) {
          DebugLog("IsLdRebuildActive: array %d, pd deviceId %d", arr->arrayRef, arr->drives[m].deviceId);
          return 1;
        }
    }
  return 0;
}

extern "C" [[nodiscard]] uint32_t GetArrayFromTargetId(QdxConfig *cfg, uint8_t target, uint16_t *arrayRef) {
  ABConfig v = viewOf(cfg);
  if (const QdxLdConfig *ld = findLd(v, target)) {
    for (uint8_t s = 0; s < spanCount(ld); ++s)
      for (uint32_t a = 0; a < v.arrayCount(); ++a)
        if (v.array(a)->arrayRef == ld->spans[s].arrayRef) {
          *arrayRef = v.array(a)->arrayRef;
          DebugLog("GetArrayFromTargetId: arrayref %d\n", *arrayRef);
          return AB_SUCCESS;
        }
  }
  DebugLog("No matching array found\n");
  return AB_ERR_INVALID_PARAM;
}

extern "C" uint32_t GetNumLdInArray(QdxConfig *cfg, uint16_t arrayRef, uint8_t *count) {
  ABConfig v = viewOf(cfg);
  uint32_t n = 0;
  for (uint32_t i = 0; i < v.ldCount(); ++i)
    for (uint8_t s = 0; s < spanCount(v.ld(i)); ++s)
      if (v.ld(i)->spans[s].arrayRef == arrayRef) ++n;
  *count = static_cast<uint8_t>(n > 255 ? 255 : n);
  DebugLog("GetNumLdInArray: NumLD %d\n", *count);
  return AB_SUCCESS;
}

extern "C" [[nodiscard]] uint32_t IsReconPossible(uint32_t ctrlId, uint8_t target, QdxConfig *cfg) {
  ABConfig owned;
  if (!cfg) {
    if (ABReadConfig(ctrlId, &owned) != AB_SUCCESS) {
      DebugLog("IsReconPossible: rval %d\n", 0);
      return 0;
    }
    cfg = owned.header();
  }
  uint32_t result = 0;
  if (cfg->ldCount < 256) {
    uint16_t ref = 0;
    uint8_t count = 0;
    if (GetArrayFromTargetId(cfg, target, &ref) == AB_SUCCESS && GetNumLdInArray(cfg, ref, &count) == AB_SUCCESS)
      result = count == 1 ? 1 : 0;
  }
  DebugLog("IsReconPossible: rval %d\n", result);
  ABFreeConfig(&owned);
  return result;
}

extern "C" [[nodiscard]] uint32_t IsReconActiveInCtrl(uint32_t ctrlId, QdxLdList *list) {
  QdxLdList *owned = nullptr;
  if (!list) {
    owned = new (std::nothrow) QdxLdList;
    if (!owned || GetLDListFunc(ctrlId, owned) != AB_SUCCESS) {
      delete owned;
      return 1;
    }
    list = owned;
  }
  uint32_t result = 0;
  uint32_t n = list->count > 256 ? 256 : list->count;
  for (uint32_t i = 0; i < n; ++i) {
    QdxLdInfo info;
    if (GetLDInfoFunc(ctrlId, list->ld[i].targetId, &info) != AB_SUCCESS) {
      result = 1;
      break;
    }
    if (info.progress.activeOperations & 0x08) {
      result = 1;
      break;
    }
  }
  delete owned;
  return result;
}

extern "C" [[nodiscard]] uint32_t GetLDAllowedOperFunc(uint32_t ctrlId, uint8_t target, uint8_t *out, QdxConfig *cfg,
                                         uint16_t *list, QdxCtrlInfo *info) {
  if (!out) return AB_ERR_NULL_POINTER;
  ABConfig ownedCfg;
  uint16_t ownedList[kRebuildListBytes / 2];
  QdxCtrlInfo *ownedInfo = nullptr;
  uint32_t rc = AB_SUCCESS;
  if (!cfg) {
    if ((rc = ABReadConfig(ctrlId, &ownedCfg)) != AB_SUCCESS) return rc;
    cfg = ownedCfg.header();
  }
  if (!list) {
    if ((rc = GetPDRbldList(cfg, ownedList, sizeof ownedList)) != AB_SUCCESS) return rc;
    list = ownedList;
  }
  if (!info) {
    ownedInfo = new (std::nothrow) QdxCtrlInfo;
    if (!ownedInfo) rc = AB_ERR_NO_MEMORY;
    else rc = GetCtrlInfoFunc(ctrlId, ownedInfo);
    info = ownedInfo;
  }
  if (rc == AB_SUCCESS) {
    const uint32_t rebuild = IsLdRebuildActive(target, cfg, list);
    QdxLdInfo ld;
    rc = GetLDInfoFunc(ctrlId, target, &ld);
    if (rc == AB_SUCCESS) {
      const uint8_t progress = static_cast<uint8_t>(ld.progress.activeOperations & 0xFF);
      const uint8_t st = ld.config.parameters.state;
      const uint8_t prl = ld.config.parameters.primaryRaidLevel;
      const uint8_t spans = ld.config.parameters.spanDepth;
      const bool busy = progress & 0x0F;
      uint8_t bits = *out & 0xC0;
      if (!busy && st == 3) bits |= 0x01;
      if (progress & 0x04) bits |= 0x02;
      if (!busy && (st == 3 || st == 1) && prl != 0) bits |= 0x04;
      if (progress & 0x03) bits |= 0x08;
      if (info->ldOperations[0] & kQdxLdOpReconstruction) {
        if (!busy && st != 0 && spans <= 1 && !rebuild && IsReconActiveInCtrl(ctrlId, nullptr) == 0 &&
            IsReconPossible(ctrlId, target, nullptr) == 1)
          bits |= 0x10;
      } else {
        bits |= *out & 0x10;
      }
      if (!(progress & 0x04)) bits |= 0x20;
      *out = bits;
    }
  }
  delete ownedInfo;
  ABFreeConfig(&ownedCfg);
  return rc;
}

extern "C" [[nodiscard]] uint32_t GetLDAllowedOperation(AB_LIB_CMD_PARAM_S *p) {
  DebugLog("GetLDAllowedOperation: Entry, ctrlId = %d\n", p->ctrlId);
  if (p->dataSize < 4) return AB_ERR_BUFFER_TOO_SMALL;
  const uint8_t target = static_cast<uint8_t>(p->ldTargetId & 0xFF);
  AB_DCMD_INPUT_S d = ABDcmd(kLdAllowedOpsOpcode, AB_DIR_FROM_CTRL, p->dataSize, p->pData);
  d.mbox[0] = target;
  CABCtrl *c = CABSystem_GetCtrl(&gABSystem, p->ctrlId);
  if (c && CABCtrl_GetSupportExtLDAllowedOperations(c)) {
    DebugLog("GetLDAllowedOperation: supports VZ_LD_ALLOWED_OPS_EXT structure\n");
    uint32_t rc = SendDCMD(p->ctrlId, &d);
    if (rc == AB_SUCCESS) {
      uint32_t word;
      std::memcpy(&word, p->pData, sizeof word);
      DebugLog("GetLDAllowedOperation: Exit (LDAllowedOpsFW), ctrlId = %d, AllowedOpsFWValue = %X\n", p->ctrlId, word);
    }
    return rc;
  }
  DebugLog("GetLDAllowedOperation: supports VZ_LD_ALLOWED_OPS structure\n");
  if (!p->pData) return AB_ERR_NULL_POINTER;
  storeWord(p->pData, 0);
  uint32_t rc = SendDCMD(p->ctrlId, &d);
  if (rc == AB_SUCCESS) {
    uint32_t word;
    std::memcpy(&word, p->pData, sizeof word);
    DebugLog("GetLDAllowedOperation: Exit (LDAllowedOpsFW), ctrlId = %d, AllowedOpsFWValue = %X\n", p->ctrlId, word);
    return AB_SUCCESS;
  }
  if (rc == kStatusDeviceNotFound) return rc;
  DebugLog("GetLDAllowedOperation: LDAllowedOpsFW Failed. Ambrisol generating allowed Ops.\n");
  return GetLDAllowedOperFunc(p->ctrlId, target, static_cast<uint8_t *>(p->pData), nullptr, nullptr, nullptr);
}

extern "C" [[nodiscard]] uint32_t GetAllLDsAllowedOpFunc(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(AB_ALL_LD_ALLOWED_OPS_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  auto *out = static_cast<AB_ALL_LD_ALLOWED_OPS_S *>(p->pData);
  std::memset(out, 0, sizeof *out);
  ABConfig cfg;
  if (uint32_t rc = ABReadConfig(p->ctrlId, &cfg)) return rc;
  auto *list = new (std::nothrow) QdxLdList;
  auto *info = new (std::nothrow) QdxCtrlInfo;
  uint16_t rebuild[kRebuildListBytes / 2];
  uint32_t rc = AB_SUCCESS;
  if (!list || !info) {
    rc = AB_ERR_NO_MEMORY;
  } else if ((rc = GetLDListFunc(p->ctrlId, list)) == AB_SUCCESS &&
             (rc = GetPDRbldList(cfg.header(), rebuild, sizeof rebuild)) == AB_SUCCESS &&
             (rc = GetCtrlInfoFunc(p->ctrlId, info)) == AB_SUCCESS) {
    uint32_t n = list->count > 256 ? 256 : list->count;
    for (uint32_t i = 0; i < n; ++i) {
      out->entry[i].targetId = list->ld[i].targetId;
      rc = GetLDAllowedOperFunc(p->ctrlId, list->ld[i].targetId, reinterpret_cast<uint8_t *>(&out->entry[i].allowedOps),
                                cfg.header(), rebuild, info);
      if (rc) {
        DebugLog("GetAllLDsAllowedOperation: GetLDAllowedOperFunc failed rval 0x%x", rc);
        break;
      }
    }
    if (rc == AB_SUCCESS) out->count = n;
  }
  delete list;
  delete info;
  ABFreeConfig(&cfg);
  return rc;
}

extern "C" [[nodiscard]] uint32_t GetAllLDsAllowedOperation(AB_LIB_CMD_PARAM_S *p) {
  DebugLog("GetAllLDsAllowedOperation: Entry\n");
  DebugLog("GetAllLDsAllowedOperation: Entry, ctrlId = %d\n", p->ctrlId);
  if (p->dataSize < 4) return AB_ERR_BUFFER_TOO_SMALL;
  CABCtrl *c = CABSystem_GetCtrl(&gABSystem, p->ctrlId);
  if (c && CABCtrl_GetSupportExtLDAllowedOperations(c)) {
    AB_DCMD_INPUT_S d = ABDcmd(kAllLdAllowedOpsOpcode, AB_DIR_FROM_CTRL, p->dataSize, p->pData);
    d.mbox[0] = 2;
    uint32_t rc = SendDCMD(p->ctrlId, &d);
    if (rc == AB_SUCCESS) DebugLog("GetAllLDsAllowedOperation: completed by FW \n");
    return rc;
  }
  if (p->dataSize < sizeof(AB_ALL_LD_ALLOWED_OPS_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  // The mailbox byte follows the 256-virtual-drive support: unknown, the
  // firmware's answer could not be read in the right form.
  if (c) {
    if (uint32_t rc = ABSupportFor256LDsKnown(c)) return rc;
  }
  auto *out = static_cast<AB_ALL_LD_ALLOWED_OPS_S *>(p->pData);
  std::memset(out, 0, sizeof *out);
  uint8_t answer[kFwAllLdAnswerSize] = {};
  AB_DCMD_INPUT_S d = ABDcmd(kAllLdAllowedOpsOpcode, AB_DIR_FROM_CTRL, sizeof answer, answer);
  d.mbox[0] = c && CABCtrl_GetSupportFor256LDs(c) ? 1 : 0;
  uint32_t rc = SendDCMD(p->ctrlId, &d);
  if (rc == AB_SUCCESS) {
    auto *list = new (std::nothrow) QdxLdList;
    if (!list) return AB_ERR_NO_MEMORY;
    rc = GetLDListFunc(p->ctrlId, list);
    if (rc == AB_SUCCESS) {
      uint32_t n = list->count > 256 ? 256 : list->count;
      for (uint32_t i = 0; i < n; ++i) {
        uint8_t t = list->ld[i].targetId;
        out->entry[i].targetId = t;
        std::memcpy(&out->entry[i].allowedOps, answer + 8 + 4 * t, 4);
      }
      out->count = n;
      DebugLog("GetAllLDsAllowedOperation: completed by FW \n");
    }
    delete list;
    return rc;
  }
  DebugLog("GetAllLDsAllowedOperation: Ambrisol is preparing allowed ops.\n");
  return GetAllLDsAllowedOpFunc(p);
}

extern "C" [[nodiscard]] uint32_t GetArrayInfoFunc(uint32_t ctrlId, uint16_t arrayRef, AB_ARRAY_INFO_S *out) {
  ABConfig cfg;
  uint32_t rc = ABReadConfig(ctrlId, &cfg);
  DebugLog("GetConfig : rval = %d\n", rc);
  if (rc) return rc;
  for (uint32_t a = 0; a < cfg.arrayCount(); ++a)
    if (cfg.array(a)->arrayRef == arrayRef) {
      std::memcpy(&out->array, cfg.array(a), sizeof out->array);
      break;
    }
  const uint8_t drives = out->array.numDrives;
  out->rawCapacity = out->array.size * drives;
  uint64_t stripe = 1;
  for (uint32_t i = 0; i < cfg.ldCount(); ++i) {
    const QdxLdConfig *ld = cfg.ld(i);
    for (uint8_t s = 0; s < spanCount(ld); ++s) {
      const QdxSpan &sp = ld->spans[s];
      if (sp.arrayRef != arrayRef) continue;
      out->usedCapacity += sp.numBlocks * drives;
      if (out->usedCount < 256) {
        AB_USED_SEGMENT_S &u = out->usedSeg[out->usedCount++];
        u.targetId = ld->properties.targetId;
        u.raidLevel = ld->parameters.primaryRaidLevel;
        u.startBlock = sp.startBlock;
        u.numBlocks = sp.numBlocks;
      }
      const uint8_t exp = ld->parameters.stripSizeCode;
      stripe = exp < 32 ? (uint64_t{1} << exp) : 1;
      break;
    }
  }
  // The free segments rest on how many virtual drives the array may carry:
  // when the controller information cannot be read that is not known (no
  // default stands for it), and the answer is the read's status; the used
  // segments stay in the record.
  auto *info = new (std::nothrow) QdxCtrlInfo;
  const uint32_t infoRead = info ? GetCtrlInfoFunc(ctrlId, info) : AB_ERR_NO_MEMORY;
  const uint32_t limit = infoRead == AB_SUCCESS ? info->maxLdsPerArray : 0;
  delete info;
  if (infoRead != AB_SUCCESS) {
    DebugLog("GetArrayInfoFunc: GetCtrlInfoFunc failed, rval 0x%x\n", infoRead);
    ABFreeConfig(&cfg);
    return infoRead;
  }
  if (out->rawCapacity > out->usedCapacity && out->usedCount < limit) {
    std::qsort(out->usedSeg, out->usedCount, sizeof out->usedSeg[0], compareSBlk);
    uint64_t pos = 0;
    for (uint32_t i = 0; i < out->usedCount && out->freeCount < 32; ++i) {
      const AB_USED_SEGMENT_S &u = out->usedSeg[i];
      if (u.startBlock > pos) {
        uint64_t gap = u.startBlock - pos;
        gap -= gap % stripe;
        if (gap >= kMinFreeSegment) out->freeSeg[out->freeCount++] = {pos, gap};
      }
      pos = u.startBlock + u.numBlocks;
    }
    if (out->array.size > pos && out->freeCount < 32) out->freeSeg[out->freeCount++] = {pos, out->array.size - pos};
  }
  ABFreeConfig(&cfg);
  return AB_SUCCESS;
}

extern "C" [[nodiscard]] uint32_t IsSpaceAvailableInArrays(uint32_t ctrlId, uint32_t *found) {
  DebugLog("IsSpaceAvailableInArrays: entry\n");
  *found = 0;
  ABConfig cfg;
  if (uint32_t rc = ABReadConfig(ctrlId, &cfg)) return rc;
  uint32_t rc = AB_SUCCESS;
  if (cfg.arrayCount() == 0) {
    ABFreeConfig(&cfg);
    return AB_SUCCESS;
  }
  auto *info = new (std::nothrow) AB_ARRAY_INFO_S;
  if (!info) {
    ABFreeConfig(&cfg);
    return AB_ERR_NO_MEMORY;
  }
  for (uint32_t a = 0; a < cfg.arrayCount(); ++a) {
    std::memset(info, 0, sizeof *info);
    rc = GetArrayInfoFunc(ctrlId, cfg.array(a)->arrayRef, info);
    if (rc == AB_SUCCESS && info->freeCount >= 1) {
      *found = 1;
      DebugLog("IsSpaceAvailableInArrays: free space found on array %d, *pRet %d\n", cfg.array(a)->arrayRef, *found);
      break;
    }
  }
  delete info;
  ABFreeConfig(&cfg);
  DebugLog("IsSpaceAvailableInArrays: exit retVal %x, *pRet %d\n", rc, *found);
  return rc;
}

extern "C" [[nodiscard]] uint32_t GetConfigAllowedOperation(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < 4) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  storeWord(p->pData, 0);
  AB_DCMD_INPUT_S d = ABDcmd(kConfigAllowedOpsOpcode, AB_DIR_FROM_CTRL, p->dataSize, p->pData);
  uint32_t rc = SendDCMD(p->ctrlId, &d);
  if (rc == AB_SUCCESS) {
    uint32_t word;
    std::memcpy(&word, p->pData, sizeof word);
    DebugLog("GetConfigAllowedOperation: ConfigAllowedOps : %X\n", word);
    return AB_SUCCESS;
  }
  DebugLog("GetConfigAllowedOperation: Not supported in FW, Ambrisol generating ConfigAllowedOps \n");
  storeWord(p->pData, 0);
  auto *list = new (std::nothrow) QdxLdList;
  if (!list) return AB_ERR_NO_MEMORY;
  rc = GetLDListFunc(p->ctrlId, list);
  const uint32_t ldCount = list->count;
  delete list;
  if (rc) return rc;
  const uint32_t recon = IsReconActiveInCtrl(p->ctrlId, nullptr);
  uint32_t word = ldCount >= 1 ? AB_CFG_OP_HAS_LDS : 0;
  if (ldCount < 256 && !recon) {
    AB_PD_ID_LIST_S unconfigured;
    rc = GetUnconfigPds(p->ctrlId, &unconfigured);
    if (rc == AB_SUCCESS) {
      if (unconfigured.count >= 1) {
        word |= AB_CFG_OP_ADD_CONFIG;
      } else {
        uint32_t found = 0;
        rc = IsSpaceAvailableInArrays(p->ctrlId, &found);
        if (rc == AB_SUCCESS && found) word |= AB_CFG_OP_ADD_CONFIG;
      }
    }
  }
  storeWord(p->pData, word);
  DebugLog("GetConfigAllowedOperation: pAllowedOp->addConfig %d\n", word & AB_CFG_OP_ADD_CONFIG);
  return rc;
}

extern "C" [[nodiscard]] uint32_t GetArrayInfo(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(AB_ARRAY_INFO_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  std::memset(p->pData, 0, sizeof(AB_ARRAY_INFO_S));
  return GetArrayInfoFunc(p->ctrlId, p->ldTargetId, static_cast<AB_ARRAY_INFO_S *>(p->pData));
}
