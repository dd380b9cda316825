#include "ambrisol/src/common/source/AbSystem.h"

#include <cstring>

#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/common/source/AbOsServices.h"

extern "C" {
CABSystem gABSystem;
}

// ---- CABCtrl ----

extern "C" void CABCtrl_ctor(CABCtrl *c) {
  c->id = -1;
  c->portNum = 0;
  c->protocolType = 0;
  c->handle = 0;
  c->family = nullptr;
  c->oobResetFlag = 0;
  c->pciLocation = 0;
  CABCtrl_Initialize(c);
}

extern "C" void CABCtrl_dtor(CABCtrl *) {}
// Nothing calls through operation tables, so records carry none.
extern "C" CABCtrl *CABCtrl_Initialize(CABCtrl *c) { return c; }

extern "C" int32_t CABCtrl_GetId(CABCtrl *c) { return c->id; }
extern "C" void CABCtrl_SetId(CABCtrl *c, int32_t id) { c->id = id; }
extern "C" uint32_t CABCtrl_GetBus(CABCtrl *c) { return c->pciLocation >> 8; }
extern "C" void CABCtrl_SetBus(CABCtrl *c, uint32_t bus) {
  c->pciLocation = (c->pciLocation & 0xFFu) | ((bus & 0xFFu) << 8);
}
extern "C" uint32_t CABCtrl_GetDev(CABCtrl *c) { return c->pciLocation & 0x1Fu; }
extern "C" void CABCtrl_SetDev(CABCtrl *c, uint32_t dev) {
  c->pciLocation = (c->pciLocation & ~0x1Fu) | (dev & 0x1Fu);
}
extern "C" uint32_t CABCtrl_GetFunc(CABCtrl *c) { return (c->pciLocation >> 5) & 0x7u; }
extern "C" void CABCtrl_SetFunc(CABCtrl *c, uint32_t func) {
  c->pciLocation = (c->pciLocation & ~0xE0u) | ((func & 0x7u) << 5);
}
extern "C" void CABCtrl_SetCtrlInfo(CABCtrl *c, const uint32_t *location) { c->pciLocation = *location; }
extern "C" uint32_t CABCtrl_GetPortNum(CABCtrl *c) { return c->portNum; }
extern "C" void CABCtrl_SetPortNum(CABCtrl *c, uint32_t port) { c->portNum = port; }
extern "C" uint8_t CABCtrl_GetProtocolType(CABCtrl *c) { return c->protocolType; }
extern "C" void CABCtrl_SetProtocolType(CABCtrl *c, uint8_t type) { c->protocolType = type; }
extern "C" uint32_t CABCtrl_GetHandle(CABCtrl *c) { return c->handle; }
extern "C" void CABCtrl_SetHandle(CABCtrl *c, uint32_t handle) { c->handle = handle; }
extern "C" uint32_t CABCtrl_GetSupportFor256LDs(CABCtrl *c) { return c->supportFor256LDs; }
extern "C" void CABCtrl_SetSupportFor256LDs(CABCtrl *c, uint32_t v) { c->supportFor256LDs = v; }
extern "C" [[nodiscard]] uint32_t CABCtrl_GetSupportFor256LDsUnread(CABCtrl *c) { return c->supportFor256LDsUnread; }
extern "C" void CABCtrl_SetSupportFor256LDsUnread(CABCtrl *c, uint32_t status) { c->supportFor256LDsUnread = status; }
extern "C" [[nodiscard]] uint32_t CABCtrl_GetSupportExtLDAllowedOperations(CABCtrl *c) {
  return c->supportExtLDAllowedOperations;
}
extern "C" void CABCtrl_SetSupportExtLDAllowedOperations(CABCtrl *c, uint32_t v) {
  c->supportExtLDAllowedOperations = v;
}
extern "C" uint8_t CABCtrl_GetNativeDriverSupportFlag(CABCtrl *c) { return c->nativeDriverSupport; }
extern "C" void CABCtrl_SetNativeDriverSupportFlag(CABCtrl *c, uint8_t v) { c->nativeDriverSupport = v; }
extern "C" uint8_t CABCtrl_GetOobResetFlag(CABCtrl *c) { return c->oobResetFlag; }
extern "C" void CABCtrl_SetOobResetFlag(CABCtrl *c, uint8_t v) { c->oobResetFlag = v; }
extern "C" uint8_t CABCtrl_GetEID(CABCtrl *c) { return c->eid; }
extern "C" void CABCtrl_SetEID(CABCtrl *c, uint8_t v) { c->eid = v; }
extern "C" uint8_t CABCtrl_GetCurrAppMsgTag(CABCtrl *c) { return c->currAppMsgTag; }
extern "C" void CABCtrl_SetCurrAppMsgTag(CABCtrl *c, uint8_t v) { c->currAppMsgTag = v; }
extern "C" pthread_mutex_t *CABCtrl_GetMutex(CABCtrl *c) { return c->mutex; }
extern "C" pthread_mutex_t *CABCtrl_GetOobMutex(CABCtrl *c) { return c->oobMutex; }
extern "C" pthread_mutex_t *CABCtrl_GetMCTPMutex(CABCtrl *c) { return c->mctpMutex; }

extern "C" void CABCtrl_CleanUp(CABCtrl *c) {
  c->id = -1;
  c->protocolType = 0;
  ABCloseHandle(c->handle);
  if (c->mutex) {
    if (uint32_t rc = ABDestroyMutex(c->mutex)) DebugLog("CleanUp: ABDestroyMutex Failed %d\n", rc);
    delete c->mutex;
    c->mutex = nullptr;
  }
  if (gABSystem.oobFlag && c->oobMutex) {
    if (uint32_t rc = ABDestroyMutex(c->oobMutex)) DebugLog("CleanUp: ABDestroyMutex Failed (oobMutex) %d\n", rc);
    delete c->oobMutex;
    c->oobMutex = nullptr;
  }
}

// ---- CABSystem ----

namespace {

void lockSystem(CABSystem *s, const char *who) {
  if (uint32_t rc = ABAcquireMutex(&s->mutex)) DebugLog("%s: ABAcquireMutex Failed %d\n", who, rc);
}
void unlockSystem(CABSystem *s, const char *who) {
  if (uint32_t rc = ABReleaseMutex(&s->mutex)) DebugLog("%s: ABReleaseMutex Failed %d\n", who, rc);
}

}  // namespace

extern "C" void CABSystem_ctor(CABSystem *s) {
  s->oobFlag = 0;
  s->libPath[0] = 0;
  s->m_count = 0;
  s->initDone = 0;
  s->suspended = 0;
  std::memset(&s->libParam, 0, sizeof s->libParam);
}

extern "C" void CABSystem_dtor(CABSystem *) {}

// The lookups release the system mutex they took: a recursive mutex held by
// the caller's thread is always released, so the status is dropped.
extern "C" CABCtrl *CABSystem_GetCtrl(CABSystem *s, uint32_t ctrlId) {
  if (uint32_t rc = ABAcquireMutex(&s->mutex)) {
    DebugLog("CABSystem::GetCtrl: ABAcquireMutex Failed %d\n", rc);
    return nullptr;
  }
  CABCtrl *found = nullptr;
  uint32_t differing = 0;
  for (uint32_t pos = 0; pos < AB_MAX_CONTROLLERS && differing < s->m_count; ++pos) {
    CABCtrl &c = s->ctrl[pos];
    if (c.id == -1) continue;
    if (static_cast<uint32_t>(c.id) == ctrlId) {
      found = &c;
      break;
    }
    ++differing;
  }
  (void)ABReleaseMutex(&s->mutex);
  return found;
}

extern "C" CABCtrl *CABSystem_GetCtrlByPosition(CABSystem *s, uint32_t position) {
  position &= 0xFF;
  if (uint32_t rc = ABAcquireMutex(&s->mutex)) {
    DebugLog("CABSystem::GetCtrlByPosition: ABAcquireMutex Failed %d\n", rc);
    return nullptr;
  }
  uint32_t count = s->m_count;
  (void)ABReleaseMutex(&s->mutex);
  return position < count && position < AB_MAX_CONTROLLERS ? &s->ctrl[position] : nullptr;
}

extern "C" CABCtrl *CABSystem_GetCtrlByEID(CABSystem *s, uint32_t eid) {
  if (ABAcquireMutex(&s->mutex)) {
    DebugLog("%s ABAcquireMutex Failed\n", "CABSystem_GetCtrlByEID");
    return nullptr;
  }
  CABCtrl *found = nullptr;
  for (uint32_t pos = 0; pos < s->m_count && pos < AB_MAX_CONTROLLERS; ++pos)
    if (s->ctrl[pos].id != -1 && s->ctrl[pos].eid == (eid & 0xFF)) found = &s->ctrl[pos];
  (void)ABReleaseMutex(&s->mutex);
  return found;
}

// Adds a copy of the record; false when its id is listed already or the
// list is full.
bool CABSystemAddCtrlChecked(CABSystem *s, const CABCtrl *rec) {
  lockSystem(s, "CABSystem::AddCtrl");
  bool dup = false;
  for (uint32_t pos = 0; pos < s->m_count && pos < AB_MAX_CONTROLLERS; ++pos)
    if (s->ctrl[pos].id == rec->id) dup = true;
  bool added = !dup && s->m_count < AB_MAX_CONTROLLERS;
  if (added) s->ctrl[s->m_count++] = *rec;
  unlockSystem(s, "CABSystem::AddCtrl");
  DebugLog("CABSystem::AddCtrl: m_count = %d\n", s->m_count);
  return added;
}

extern "C" void CABSystem_AddCtrl(CABSystem *s, const CABCtrl *rec) { CABSystemAddCtrlChecked(s, rec); }

extern "C" void CABSystem_RemoveCtrl(CABSystem *s, uint32_t ctrlId) {
  lockSystem(s, "CABSystem::RemoveCtrl");
  uint32_t differing = 0;
  for (uint32_t pos = 0; pos < AB_MAX_CONTROLLERS && differing < s->m_count; ++pos) {
    CABCtrl &c = s->ctrl[pos];
    if (c.id == -1) continue;
    if (static_cast<uint32_t>(c.id) == ctrlId) {
      CABCtrl_CleanUp(&c);
      --s->m_count;
      break;
    }
    ++differing;
  }
  unlockSystem(s, "CABSystem::RemoveCtrl");
}

extern "C" uint32_t CABSystem_IsInitDone(CABSystem *s) { return s->initDone; }
extern "C" void CABSystem_SetInitDone(CABSystem *s, uint32_t v) { s->initDone = v; }
extern "C" uint32_t CABSystem_GetCount(CABSystem *s) { return s->m_count; }
extern "C" void CABSystem_SetCount(CABSystem *s, uint32_t v) { s->m_count = v; }
extern "C" pthread_mutex_t *CABSystem_GetMutex(CABSystem *s) { return &s->mutex; }
extern "C" CABCtrl *CABSystem_GetAllCtrls(CABSystem *s) { return &s->ctrl[0]; }

extern "C" void CABSystem_GetLibParam(CABSystem *s, AB_LIB_PARAM_S *out) {
  std::memcpy(out, &s->libParam, sizeof *out);
}

extern "C" void CABSystem_SetLibParam(CABSystem *s, const AB_LIB_PARAM_S *in) {
  lockSystem(s, "CABSystem::SetLibParam");
  std::memcpy(&s->libParam, in, sizeof s->libParam);
  unlockSystem(s, "CABSystem::SetLibParam");
}

extern "C" uint8_t CABSystem_IsAmbrisolSuspended(CABSystem *s) { return static_cast<uint8_t>(s->suspended); }

extern "C" void CABSystem_SuspendAmbrisol(CABSystem *s, uint8_t suspend) {
  lockSystem(s, "CABSystem_SuspendAmbrisol");
  s->suspended = suspend;
  unlockSystem(s, "CABSystem_SuspendAmbrisol");
}

extern "C" uint8_t CABSystem_GetInterfaceType(CABSystem *s) { return s->interfaceType; }
extern "C" void CABSystem_SetInterfaceType(CABSystem *s, uint8_t type) { s->interfaceType = type; }
extern "C" uint8_t CABSystem_GetOobFlag(CABSystem *s) { return s->oobFlag; }
extern "C" void CABSystem_SetOobFlag(CABSystem *s, uint8_t v) { s->oobFlag = v; }
extern "C" const char *CABSystem_GetLibPath(CABSystem *s) { return s->libPath; }
extern "C" void CABSystem_SetLibPath(CABSystem *s, const char *path) {
  std::memset(s->libPath, 0, sizeof s->libPath);
  std::strncpy(s->libPath, path, sizeof s->libPath - 1);
}

extern "C" void CABSystem_CleanUp(CABSystem *s) {
  lockSystem(s, "CABSystem::CleanUp");
  uint32_t cleaned = 0;
  for (uint32_t pos = 0; pos < AB_MAX_CONTROLLERS && cleaned < s->m_count; ++pos) {
    if (s->ctrl[pos].id == -1) continue;
    CABCtrl_CleanUp(&s->ctrl[pos]);
    ++cleaned;
  }
  unlockSystem(s, "CABSystem::CleanUp");
  if (uint32_t rc = ABDestroyMutex(&s->mutex)) DebugLog("CABSystem::CleanUp: ABDestroyMutex Failed %d\n", rc);
}

void ABSystemResetToLoadState() {
  for (CABCtrl &c : gABSystem.ctrl) {
    delete c.mutex;
    delete c.oobMutex;
    delete c.mctpMutex;
  }
  std::memset(static_cast<void *>(&gABSystem.ctrl), 0, sizeof gABSystem.ctrl);
  gABSystem.m_count = 0;
  gABSystem.initDone = 0;
  gABSystem.suspended = 0;
  gABSystem.oobFlag = 0;
  std::memset(&gABSystem.libParam, 0, sizeof gABSystem.libParam);
}

// ---- out-of-band fields ----

extern "C" uint32_t CABSystem_GetMCTPRegisteredID(CABSystem *s) { return s->mctpRegisteredId; }
extern "C" void CABSystem_SetMCTPRegisteredID(CABSystem *s, uint32_t v) { s->mctpRegisteredId = v; }
extern "C" void *CABSystem_GetMCTPPtrReqBuf(CABSystem *s) { return s->mctpReqBuf; }
extern "C" void CABSystem_SetMCTPPtrReqBuf(CABSystem *s, void *p) { s->mctpReqBuf = p; }
extern "C" void *CABSystem_GetMCTPPtrRspBuf(CABSystem *s) { return s->mctpRspBuf; }
extern "C" void CABSystem_SetMCTPPtrRspBuf(CABSystem *s, void *p) { s->mctpRspBuf = p; }
extern "C" pthread_mutex_t *CABSystem_GetMCTPBufMutex(CABSystem *s) { return &s->mctpBufMutex; }
extern "C" uint16_t CABSystem_GetLibParamMCTPMaxDrvrBufSize(CABSystem *s) { return s->libParam.mctpMaxDrvrBufSize; }
extern "C" uint16_t CABSystem_GetLibParamMCTPVendorID(CABSystem *s) { return s->libParam.mctpVendorId; }
extern "C" uint32_t CABSystem_GetLibParamMCTPDeviceIDCount(CABSystem *s) { return s->libParam.mctpDeviceIdCount; }
extern "C" uint8_t *CABSystem_GetLibParamMCTPDeviceIDArray(CABSystem *s) { return s->libParam.mctpDeviceIdArray; }
extern "C" uint32_t CABSystem_GetMCTPCTRLCount(CABSystem *s) { return MCTPCTRL_GetCount(&s->mctpCtrl); }
extern "C" [[nodiscard]] uint32_t CABSystem_SetMCTPCTRLCount(CABSystem *s, uint32_t count) {
  return MCTPCTRL_SetCount(&s->mctpCtrl, count);
}
extern "C" pthread_mutex_t *CABSystem_GetMCTPCTRLMutex(CABSystem *s) { return MCTPCTRL_GetMutex(&s->mctpCtrl); }
extern "C" MCTPCTRLELEM *CABSystem_GetMCTPCTRLElemByPos(CABSystem *s, uint32_t pos) {
  return MCTPCTRL_GetMCTPCtrlElemByPos(&s->mctpCtrl, pos);
}
extern "C" void CABSystem_SetMCTPCTRLElemByPos(CABSystem *s, uint32_t pos, const MCTPCTRLELEM *e) {
  MCTPCTRL_SetMCTPCtrlElemByPos(&s->mctpCtrl, pos, e);
}
extern "C" uint32_t MCTPCTRL_GetCount(MCTPCTRL *m) { return m->count; }
extern "C" [[nodiscard]] uint32_t MCTPCTRL_SetCount(MCTPCTRL *m, uint32_t count) {
  if (count > 64) return AB_ERR_INVALID_PARAM;
  m->count = count;
  return AB_SUCCESS;
}
extern "C" pthread_mutex_t *MCTPCTRL_GetMutex(MCTPCTRL *m) { return &m->mutex; }
// Positions are the caller's to bound, as for the other out-of-band fields.
extern "C" MCTPCTRLELEM *MCTPCTRL_GetMCTPCtrlElemByPos(MCTPCTRL *m, uint32_t pos) { return &m->elem[pos]; }
extern "C" void MCTPCTRL_SetMCTPCtrlElemByPos(MCTPCTRL *m, uint32_t pos, const MCTPCTRLELEM *e) {
  m->elem[pos] = *e;
}
extern "C" uint8_t MCTPCTRLELEM_GetEID(MCTPCTRLELEM *e) { return e->eid; }
extern "C" uint8_t MCTPCTRLELEM_GetState(MCTPCTRLELEM *e) { return e->state; }
extern "C" [[nodiscard]] uint32_t MCTPCTRLELEM_SetState(MCTPCTRLELEM *e, uint8_t state) {
  if (state > 2) return AB_ERR_INVALID_PARAM;
  e->state = state;
  return AB_SUCCESS;
}

// ---- lookups ----

extern "C" [[nodiscard]] uint32_t GetCtrlBus(uint32_t ctrlId) {
  CABCtrl *c = CABSystem_GetCtrl(&gABSystem, ctrlId);
  return c ? CABCtrl_GetBus(c) : 0;
}
extern "C" [[nodiscard]] uint32_t GetCtrlDev(uint32_t ctrlId) {
  CABCtrl *c = CABSystem_GetCtrl(&gABSystem, ctrlId);
  return c ? CABCtrl_GetDev(c) : 0;
}
extern "C" [[nodiscard]] uint32_t GetCtrlFunc(uint32_t ctrlId) {
  CABCtrl *c = CABSystem_GetCtrl(&gABSystem, ctrlId);
  return c ? CABCtrl_GetFunc(c) : 0;
}
extern "C" [[nodiscard]] uint32_t GetCtrlHandle(uint32_t ctrlId) {
  CABCtrl *c = CABSystem_GetCtrl(&gABSystem, ctrlId);
  return c ? CABCtrl_GetHandle(c) : 0;
}
extern "C" uint32_t GetInterfaceType() { return 0; }

// ---- controller list ----

extern "C" void FillCtrlList(AB_CTRL_LIST_S *list) {
  std::memset(list, 0, sizeof *list);
  uint32_t count = CABSystem_GetCount(&gABSystem);
  DebugLog("FillCtrlList: total %d controllers\n", count);
  uint32_t written = 0;
  for (uint32_t pos = 0; pos < AB_MAX_CONTROLLERS && written < count; ++pos) {
    CABCtrl *c = CABSystem_GetCtrlByPosition(&gABSystem, pos);
    if (!c || c->id == -1) continue;
    list->ctrlId[written++] = static_cast<uint32_t>(c->id) & 0x00FFFFFFu;
  }
  list->count = static_cast<uint16_t>(written);
}

namespace {
bool greaterBdf(CABCtrl &a, CABCtrl &b) {
  uint8_t ab = static_cast<uint8_t>(CABCtrl_GetBus(&a)), bb = static_cast<uint8_t>(CABCtrl_GetBus(&b));
  if (ab != bb) return ab > bb;
  uint8_t ad = static_cast<uint8_t>(CABCtrl_GetDev(&a)), bd = static_cast<uint8_t>(CABCtrl_GetDev(&b));
  if (ad != bd) return ad > bd;
  return CABCtrl_GetFunc(&a) > CABCtrl_GetFunc(&b);
}
}  // namespace

extern "C" void SortCtrlListBasedOnBDF(AB_CTRL_LIST_S *list) {
  uint32_t start = list->count;
  uint32_t count = gABSystem.m_count;
  if (count > AB_MAX_CONTROLLERS) count = AB_MAX_CONTROLLERS;
  if (count > start + 1) {
    for (uint32_t a = start; a < count; ++a)
      for (uint32_t b = a + 1; b < count; ++b) {
        CABCtrl &x = gABSystem.ctrl[a], &y = gABSystem.ctrl[b];
        // A controller that could not be read has no address to be ordered
        // by: it stays where discovery found it, the others are ordered
        // around it.
        if (x.id != -1 && y.id != -1 && !x.readStatus && !y.readStatus && greaterBdf(x, y)) {
          CABCtrl t = x;
          x = y;
          y = t;
        }
      }
  }
  for (uint32_t p = start; p < count; ++p) {
    CABCtrl &c = gABSystem.ctrl[p];
    if (c.id == -1) continue;
    list->ctrlId[p] = static_cast<uint32_t>(c.id) & 0x00FFFFFFu;
    DebugLog("SortCtrlListBasedOnBDF: Ctrl id = %d, bus = %d, device = %d, function = %d\n", c.id,
             CABCtrl_GetBus(&c), CABCtrl_GetDev(&c), CABCtrl_GetFunc(&c));
  }
  list->count = static_cast<uint16_t>(count);
}

extern "C" [[nodiscard]] uint32_t GetCtrlList(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(AB_CTRL_LIST_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  FillCtrlList(static_cast<AB_CTRL_LIST_S *>(p->pData));
  return AB_SUCCESS;
}

extern "C" [[nodiscard]] uint32_t GetLibParameters(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(AB_LIB_PARAM_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  CABSystem_GetLibParam(&gABSystem, static_cast<AB_LIB_PARAM_S *>(p->pData));
  return AB_SUCCESS;
}
