#include "ambrisol/src/common/source/AbEvents.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/vmware/source/AbEventSignal.h"
#include "ambrisol/src/common/source/AbOsServices.h"
#include "ambrisol/src/vmware/source/AbOsSpecific.h"
#include "ambrisol/src/common/source/AbPacket.h"
#include "ambrisol/src/common/source/AbSystem.h"
#include "qdx/QdxEvents.h"
#include "qdx/QdxStatus.h"
#include "vmkuser.h"

extern "C" {
CAenRegistration gAenReg;
}

// A mutex is released here only by the thread holding it, and the library's
// mutexes are recursive: such a release cannot fail, so its status is
// dropped.

namespace {

constexpr uint32_t kEventRecordSize = 256;
constexpr int kMaxTimedOutFetches = 20;
constexpr uint32_t kTimeoutWaitMs = 500;

bool oobMode() { return CABSystem_GetOobFlag(&gABSystem) != 0; }

int8_t classOf(uint32_t classLocale) { return static_cast<int8_t>(classLocale >> 24); }

[[nodiscard]] uint32_t mergeClassLocale(uint32_t kept, uint32_t entry) {
  if (kept == 0) return entry;
  int8_t cls = classOf(kept) < classOf(entry) ? classOf(kept) : classOf(entry);
  return (static_cast<uint32_t>(static_cast<uint8_t>(cls)) << 24) | (kept & 0x00FF0000u) |
         ((kept | entry) & 0xFFFFu);
}

void freeProcessor(CAenProcessor *p) {
  if (!p) return;
  if (!p->mutexFailed) CAenProcessor_CleanUp(p);
  delete p;
}

// Clears the flag also when the mutex cannot be taken: a delivery thread
// that ended with it set would keep its registration from being removed.
void clearInProgress(CAenProcessor *p) {
  const bool held = ABAcquireMutex(&p->m_mutex) == AB_SUCCESS;
  p->inProgress = 0;
  if (held) (void)ABReleaseMutex(&p->m_mutex);
}

// Takes the processor's mutex for the delivery thread; false (the thread
// ends, its flag cleared) when it cannot be had.
[[nodiscard]] bool lockForDelivery(CAenProcessor *p) {
  if (uint32_t rc = ABAcquireMutex(&p->m_mutex)) {
    DebugLog("GetEventsCallback: ABAcquireMutex Failed %d\n", rc);
    clearInProgress(p);
    return false;
  }
  return true;
}

[[nodiscard]] uint32_t newestSeqOf(uint32_t ctrlId, uint32_t *newest) {
  VZ_EVT_LOG_INFO info{};
  uint32_t rc = GetEventSequenceInfoFunc(ctrlId, &info);
  if (rc == AB_SUCCESS) *newest = info.newestSeqNum;
  return rc;
}

// The smallest non-negative id no registration holds.
[[nodiscard]] uint32_t freeRegId(const CAenRegistration *t) {
  for (uint32_t id = 0;; ++id) {
    bool used = false;
    for (uint32_t i = 0; i < t->count; ++i)
      if (t->proc[i]->regId == id) used = true;
    if (!used) return id;
  }
}

// One delivery pass over one registered controller.
void deliverController(CAenProcessor *p, AB_REG_AEN_INFO_S &e, bool *morePending, bool *abort) {
  const uint32_t ctrlId = e.ctrlId;
  if (ctrlId >= AB_MAX_CONTROLLERS) return;
  uint32_t newest = gAenReg.m_psi[ctrlId].procSeqNum;
  int32_t k = GetEvtCount(newest, e.evtSeqNum);
  if (k <= 0) return;
  // At most one backlog's worth per fetch; the rest follows in another pass.
  const bool capped = static_cast<uint32_t>(k) > AB_MAX_EVENTS_TO_RETRIEVE;
  if (capped) k = AB_MAX_EVENTS_TO_RETRIEVE;
  const uint32_t size = k == 1 ? 264 : static_cast<uint32_t>(k) * kEventRecordSize + 8;
  auto *list = static_cast<uint8_t *>(std::calloc(1, size));
  if (!list) {
    DebugLog("GetEventsCallback: pEvtList alloc failed\n");
    *abort = true;
    return;
  }
  const uint32_t kk = static_cast<uint32_t>(k);
  std::memcpy(list, &kk, 4);
  CABCtrl *c = CABSystem_GetCtrl(&gABSystem, ctrlId);
  uint32_t rc = c ? ABAcquireMutex(CABCtrl_GetMutex(c)) : AB_ERR_NOT_INITIALIZED;
  if (rc) {
    DebugLog("GetEventsCallback: ABAcquireMutex Failed. Error Code %d\n", rc);
    std::free(list);
    *abort = true;
    return;
  }
  uint32_t start = e.evtSeqNum;
  int timeouts = 0;
  uint32_t notFound = 0;
  for (;;) {
    rc = GetEvents(ctrlId, start, e.classLocale, size, list);
    if (rc == AB_ERR_CMD_TIMEDOUT && ++timeouts < kMaxTimedOutFetches) {
      Sleep(kTimeoutWaitMs);
      continue;
    }
    if (rc == kQdxStatNotFound && notFound < kk) {
      ++notFound;
      ++start;
      continue;
    }
    break;
  }
  (void)ABReleaseMutex(CABCtrl_GetMutex(c));
  AB_EVENT_DETAIL_S detail;
  if (rc == kQdxStatNotFound) {
    DebugLog("GetEventsCallback: GetEvents retuned QDX_STAT_NOT_FOUND (0x23). Start Seq Num %d\n", start);
  } else if (rc != AB_SUCCESS) {
    std::memset(&detail, 0, sizeof detail);
    detail.status = static_cast<uint16_t>(rc & 0xFFFF);
    detail.ctrlId = ctrlId;
    detail.regId = p->regId;
    int cret = p->m_regAenInput.pFunc(&detail);
    DebugLog("GetEventsCallback: GetEvents failed!! nResult %X, App callback cRet %d\n", rc, cret);
  } else {
    uint32_t count;
    std::memcpy(&count, list, 4);
    if (count > kk) count = kk;
    for (uint32_t i = 0; i < count; ++i) {
      std::memset(&detail, 0, sizeof detail);
      std::memcpy(detail.evtDetail, list + 8 + i * kEventRecordSize, kEventRecordSize);
      detail.ctrlId = ctrlId;
      detail.regId = p->regId;
      int cret = p->m_regAenInput.pFunc(&detail);
      uint32_t seq;
      std::memcpy(&seq, detail.evtDetail, 4);
      DebugLog("GetEventsCallback: Sent event seq # %d to App. App callback cRet %d\n", seq, cret);
      DebugHexDump("AB_EVENT_DETAIL_S", &detail, sizeof detail);
    }
    if (count) {
      uint32_t last;
      std::memcpy(&last, list + 8 + (count - 1) * kEventRecordSize, 4);
      if (capped && count == kk) {
        // The list was full: continue after the last delivered event.
        newest = last;
        *morePending = true;
      } else if (last > newest) {
        newest = last;
      }
    }
  }
  e.evtSeqNum = newest + 1;
  std::free(list);
}

}  // namespace

// ---- CAenProcessor ----

extern "C" void CAenProcessor_ctor(CAenProcessor *p) {
  std::memset(p, 0, sizeof *p);
  if (ABInitMutex(&p->m_mutex) != AB_SUCCESS) {
    DebugLog("CAenProcessor: ABInitMutex Failed\n");
    p->mutexFailed = 1;
  }
}

extern "C" void CAenProcessor_dtor(CAenProcessor *) {}
extern "C" void CAenProcessor_SetRegId(CAenProcessor *p, uint32_t id) { p->regId = id; }
extern "C" uint32_t CAenProcessor_GetRegId(CAenProcessor *p) { return p->regId; }
extern "C" pthread_mutex_t *CAenProcessor_GetMutex(CAenProcessor *p) { return &p->m_mutex; }
// The processor is freed next whatever the mutex answers.
extern "C" void CAenProcessor_CleanUp(CAenProcessor *p) { (void)ABDestroyMutex(&p->m_mutex); }

extern "C" void CAenProcessor_GetEventsCallback(CAenProcessor *p) {
  for (;;) {
    if (!lockForDelivery(p)) return;
    p->m_newEventFound = 0;
    (void)ABReleaseMutex(&p->m_mutex);
    bool more = false, abort = false;
    uint32_t n = p->m_regAenInput.count > AB_MAX_CONTROLLERS ? AB_MAX_CONTROLLERS : p->m_regAenInput.count;
    for (uint32_t i = 0; i < n && !abort; ++i) deliverController(p, p->m_regAenInput.regAenInfo[i], &more, &abort);
    if (abort) {
      clearInProgress(p);
      return;
    }
    if (!lockForDelivery(p)) return;
    if (more) p->m_newEventFound = 1;
    if (p->m_newEventFound == 0) {
      p->inProgress = 0;
      (void)ABReleaseMutex(&p->m_mutex);
      DebugLog("GetEventsCallback: m_newEventFound is zero\n");
      return;
    }
    (void)ABReleaseMutex(&p->m_mutex);
  }
}

// ---- CAenRegistration ----

extern "C" void CAenRegistration_ctor(CAenRegistration *t) {
  t->count = 0;
  std::memset(t->proc, 0, sizeof t->proc);
  t->nextRegId = 0;
  t->started = 0;
}

extern "C" void CAenRegistration_dtor(CAenRegistration *) {}
extern "C" pthread_mutex_t *CAenRegistration_GetMutex(CAenRegistration *t) { return &t->m_mutex; }
extern "C" uint32_t CAenRegistration_InitAEN(CAenRegistration *) { return SetupAenHandler(); }

extern "C" [[nodiscard]] uint32_t IsEventMaskValid(uint32_t classLocale) {
  uint32_t locale = classLocale & 0xFFFF;
  return locale == 0xFFFF || locale <= 0x00FF ? 1 : 0;
}

extern "C" [[nodiscard]] uint32_t IsEventValid(uint32_t eventClassLocale, uint32_t registeredClassLocale) {
  return classOf(eventClassLocale) >= classOf(registeredClassLocale) &&
                 (eventClassLocale & registeredClassLocale & 0xFFFF) != 0
             ? 1
             : 0;
}

extern "C" [[nodiscard]] int32_t GetEvtCount(uint32_t newest, uint32_t start) {
  uint32_t r = newest - start + 1;
  if (newest >= 0x80000000u && start < 0x10000000u) r = newest - start;
  return static_cast<int32_t>(r);
}

extern "C" [[nodiscard]] uint32_t CAenRegistration_Register(CAenRegistration *t, AB_REG_AEN_INPUT_S *in, AB_REG_AEN_OUTPUT_S *out) {
  if (!out) return AB_ERR_INVALID_PARAM;
  std::memset(out, 0, sizeof *out);
  if (!CABSystem_IsInitDone(&gABSystem)) {
    DebugLog("Ambrisol not yet initialized\n");
    return AB_ERR_AEN_NOT_INITIALIZED;
  }
  if (!in || !in->pFunc) return AB_ERR_NULL_POINTER;
  if (in->count > AB_MAX_CONTROLLERS) return AB_ERR_INVALID_PARAM;
  if (uint32_t rc = ABAcquireMutex(&t->m_mutex)) return rc;
  auto fail = [&](uint32_t rc) {
    (void)ABReleaseMutex(&t->m_mutex);
    return rc;
  };
  if (t->count >= AB_MAX_AEN_REGISTRATIONS) {
    DebugLog("Register: Max. registration reached\n");
    return fail(AB_ERR_AEN_LIMIT);
  }
  if (!oobMode() && !t->started) {
    if (uint32_t rc = CAenRegistration_InitAEN(t)) return fail(rc);
    t->started = 1;
  }
  auto *p = new (std::nothrow) CAenProcessor;
  if (p) CAenProcessor_ctor(p);
  if (!p || p->mutexFailed) {
    DebugLog("Memory allocation of sink object failed\n");
    freeProcessor(p);
    return fail(AB_ERR_NO_MEMORY);
  }
  int64_t pending = 0;
  for (uint32_t i = 0; i < in->count; ++i) {
    const AB_REG_AEN_INFO_S &e = in->regAenInfo[i];
    CABCtrl *c = CABSystem_GetCtrl(&gABSystem, e.ctrlId);
    if (!c || e.ctrlId >= AB_MAX_CONTROLLERS) continue;
    if (uint32_t rc = ABAcquireMutex(CABCtrl_GetMutex(c))) {
      freeProcessor(p);
      return fail(rc);
    }
    if (!IsEventMaskValid(e.classLocale)) {
      (void)ABReleaseMutex(CABCtrl_GetMutex(c));
      continue;
    }
    uint32_t newest = 0;
    if (uint32_t rc = newestSeqOf(e.ctrlId, &newest)) {
      DebugLog("CAenRegistration: GetEventSequenceInfo failed nReturn %X\n", rc);
      freeProcessor(p);
      (void)ABReleaseMutex(CABCtrl_GetMutex(c));
      return fail(rc);
    }
    int32_t k = GetEvtCount(newest, e.evtSeqNum);
    if (k > static_cast<int32_t>(AB_MAX_EVENTS_TO_RETRIEVE)) {
      DebugLog("Register: max events to retrieve exceeded!! count %d, AB_MAX_EVENTS_TO_RETRIEVE %d", k,
               AB_MAX_EVENTS_TO_RETRIEVE);
      freeProcessor(p);
      (void)ABReleaseMutex(CABCtrl_GetMutex(c));
      return fail(AB_ERR_EVENT_BACKLOG);
    }
    AB_PROC_SEQ_INFO &psi = t->m_psi[e.ctrlId];
    psi.procSeqNum = newest;
    psi.registered = 1;
    psi.classLocale = mergeClassLocale(psi.classLocale, e.classLocale);
    if (k > 0) pending += k;
    out->ctrlId[out->regCtrlCount] = e.ctrlId;
    p->m_regAenInput.regAenInfo[out->regCtrlCount] = e;
    ++out->regCtrlCount;
    (void)ABReleaseMutex(CABCtrl_GetMutex(c));
  }
  if (out->regCtrlCount == 0) {
    freeProcessor(p);
    return fail(AB_ERR_INVALID_CTRL);
  }
  p->m_regAenInput.count = out->regCtrlCount;
  p->m_regAenInput.pFunc = in->pFunc;
  CAenProcessor_SetRegId(p, t->nextRegId);
  out->regId = t->nextRegId;
  if (pending > 0) {
    p->m_newEventFound = 1;
    p->inProgress = 1;
    if (uint32_t rc = ABCreateEventThread(p)) {
      p->inProgress = 0;
      DebugLog("CAenRegistration::Register: CreateThread failed, ret %d\n", rc);
      out->regCtrlCount = 0;
      freeProcessor(p);
      return fail(AB_ERR_AEN_LIMIT);
    }
  }
  if (!oobMode()) {
    for (uint32_t i = 0; i < p->m_regAenInput.count; ++i) {
      const AB_REG_AEN_INFO_S &e = p->m_regAenInput.regAenInfo[i];
      CABCtrl *c = CABSystem_GetCtrl(&gABSystem, e.ctrlId);
      // The processor is already in use by its thread: a controller that
      // cannot be locked is only not armed.
      if (!c || ABAcquireMutex(CABCtrl_GetMutex(c)) != AB_SUCCESS) continue;
      if (uint32_t rc = WaitForNextEvent(e.ctrlId, t->m_psi[e.ctrlId].procSeqNum + 1, e.classLocale))
        DebugLog("Register: WaitForNextEvent failed! rval %X\n", rc);
      (void)ABReleaseMutex(CABCtrl_GetMutex(c));
    }
  }
  t->proc[t->count++] = p;
  t->nextRegId = freeRegId(t);
  (void)ABReleaseMutex(&t->m_mutex);
  return AB_SUCCESS;
}

extern "C" [[nodiscard]] uint32_t CAenRegistration_UnRegister(CAenRegistration *t, uint32_t regId) {
  if (uint32_t rc = ABAcquireMutex(&t->m_mutex)) return rc;
  uint32_t index = t->count;
  for (uint32_t i = 0; i < t->count; ++i)
    if (t->proc[i]->regId == regId) {
      index = i;
      break;
    }
  if (index == t->count) {
    DebugLog("UnRegister: Could not find the registration id 0x%x\n", regId);
    (void)ABReleaseMutex(&t->m_mutex);
    return AB_ERR_AEN_ID;
  }
  CAenProcessor *p = t->proc[index];
  // Whether its delivery runs cannot be told without its mutex: nothing is
  // removed then.
  if (uint32_t rc = ABAcquireMutex(&p->m_mutex)) {
    (void)ABReleaseMutex(&t->m_mutex);
    return rc;
  }
  const bool busy = p->inProgress != 0;
  (void)ABReleaseMutex(&p->m_mutex);
  if (busy) {
    DebugLog("UnRegister: Event callback is in progress. Aborting unregister command\n");
    (void)ABReleaseMutex(&t->m_mutex);
    return AB_ERR_AEN_ID;
  }
  freeProcessor(p);
  for (uint32_t i = index; i + 1 < t->count; ++i) t->proc[i] = t->proc[i + 1];
  t->proc[--t->count] = nullptr;
  if (t->count == 0 && !oobMode()) {
    (void)ABReleaseMutex(&t->m_mutex);
    CleanupAenHandler();
    if (uint32_t rc = ABAcquireMutex(&t->m_mutex)) return rc;
    t->started = 0;
  }
  (void)ABReleaseMutex(&t->m_mutex);
  return AB_SUCCESS;
}

extern "C" void CAenRegistration_CleanUp(CAenRegistration *t) {
  if (t->started || oobMode()) {
    int failures = 0;
    while (t->count > 0) {
      uint32_t id = t->proc[0]->regId;
      uint32_t rc = CAenRegistration_UnRegister(t, id);
      if (rc == AB_SUCCESS) {
        failures = 0;
        continue;
      }
      DebugLog("CAenRegistration::CleanUp():CAenRegistration_UnRegister failed rval = 0x%x for regId = %d. Sleeping "
               "for %d sec(s) and retrying...",
               rc, id, 1);
      if (++failures >= 16) break;
      Sleep(1000);
    }
  }
  if (ABDestroyMutex(&t->m_mutex)) DebugLog("CAenRegistration_CleanUp : ABDestroyMutex failed\n");
}

extern "C" [[nodiscard]] uint32_t CAenRegistration_WaitForNextEventAll(CAenRegistration *t, uint32_t *counts, uint32_t all) {
  uint32_t result = AB_SUCCESS;
  uint32_t n = CABSystem_GetCount(&gABSystem);
  for (uint32_t pos = 0; pos < n && pos < AB_MAX_CONTROLLERS; ++pos) {
    CABCtrl *c = CABSystem_GetCtrlByPosition(&gABSystem, pos);
    if (!c || CABCtrl_GetId(c) < 0 || CABCtrl_GetId(c) >= static_cast<int32_t>(AB_MAX_CONTROLLERS)) continue;
    const uint32_t id = static_cast<uint32_t>(CABCtrl_GetId(c));
    if (all == 0 && counts[id] == 0) continue;
    if (uint32_t rc = ABAcquireMutex(CABCtrl_GetMutex(c))) return rc;
    if (uint32_t rc = WaitForNextEvent(id, t->m_psi[id].procSeqNum + 1, t->m_psi[id].classLocale))
      DebugLog("Register: WaitForNextEvent failed! rval %X\n", rc);
    result = ABReleaseMutex(CABCtrl_GetMutex(c));
  }
  return result;
}

extern "C" void RetrieveNewAens() {
  CAenRegistration *t = &gAenReg;
  uint32_t counts[AB_MAX_CONTROLLERS] = {};
  if (uint32_t rc = ABAcquireMutex(&t->m_mutex)) {
    DebugLog("RetrieveNewAens:ABAcquireMutex() failed. rval = %d\n", rc);
  } else {
    uint32_t n = CABSystem_GetCount(&gABSystem);
    for (uint32_t pos = 0; pos < n && pos < AB_MAX_CONTROLLERS; ++pos) {
      CABCtrl *c = CABSystem_GetCtrlByPosition(&gABSystem, pos);
      if (!c || CABCtrl_GetId(c) < 0 || CABCtrl_GetId(c) >= static_cast<int32_t>(AB_MAX_CONTROLLERS)) continue;
      const uint32_t id = static_cast<uint32_t>(CABCtrl_GetId(c));
      AB_PROC_SEQ_INFO &psi = t->m_psi[id];
      if (!psi.registered) continue;
      if (uint32_t rc = ABAcquireMutex(CABCtrl_GetMutex(c))) {
        DebugLog("RetrieveNewAens: ABAcquireMutex Failed. Error Code %d\n", rc);
        continue;
      }
      uint32_t newest = 0;
      uint32_t rc = newestSeqOf(id, &newest);
      (void)ABReleaseMutex(CABCtrl_GetMutex(c));
      if (rc) {
        DebugLog("RetrieveNewAens: GetEventSequenceInfo failed nResult %X\n", rc);
        continue;
      }
      int32_t k = GetEvtCount(newest, psi.procSeqNum) - 1;
      if (k > 0) {
        counts[id] = static_cast<uint32_t>(k);
        psi.procSeqNum = newest;
      }
    }
    for (uint32_t i = 0; i < t->count; ++i) {
      CAenProcessor *p = t->proc[i];
      if (uint32_t rc = ABAcquireMutex(&p->m_mutex)) {
        DebugLog("RetrieveNewAens: ABAcquireMutex Failed. Error Code %d\n", rc);
        break;
      }
      for (uint32_t k = 0; k < p->m_regAenInput.count && k < AB_MAX_CONTROLLERS; ++k) {
        uint32_t id = p->m_regAenInput.regAenInfo[k].ctrlId;
        if (id < AB_MAX_CONTROLLERS) p->m_newEventFound += counts[id];
      }
      bool stop = false;
      if (p->m_newEventFound && !p->inProgress) {
        p->inProgress = 1;
        if (ABCreateEventThread(p) != AB_SUCCESS) {
          p->inProgress = 0;
          DebugLog("AENSignalHandler::CreateThread failed, err %d\n", AB_ERR_THREAD_CREATE);
          stop = true;
        }
      }
      (void)ABReleaseMutex(&p->m_mutex);
      if (stop) break;
    }
    (void)ABReleaseMutex(&t->m_mutex);
  }
  int inConsole = 0;
  if (VmkuserCompat_InCOS(&inConsole) != VMK_OK) return;
  if (vmw_isEsx40Plus() || !inConsole) return;
  if (uint32_t rc = CAenRegistration_WaitForNextEventAll(t, counts, 1))
    DebugLog("RetrieveNewAens: WaitForNextEventAll failed rval %d\n", rc);
}

void ABAenResetToLoadState() {
  gAenReg.count = 0;
  std::memset(gAenReg.proc, 0, sizeof gAenReg.proc);
  std::memset(gAenReg.m_psi, 0, sizeof gAenReg.m_psi);
  gAenReg.nextRegId = 0;
  gAenReg.started = 0;
}

// ---- EVENT commands ----

extern "C" [[nodiscard]] uint32_t GetEvents(uint32_t ctrlId, uint32_t start, uint32_t classLocale, uint32_t size, void *buf) {
  AB_DCMD_INPUT_S d = ABDcmd(0x01040300, AB_DIR_FROM_CTRL, size, buf);
  ABDcmdMbox32(&d, 0, start);
  ABDcmdMbox32(&d, 4, classLocale);
  return SendDCMD(ctrlId, &d);
}

extern "C" [[nodiscard]] uint32_t GetEventSequenceInfoFunc(uint32_t ctrlId, void *buf) {
  if (!buf) return AB_ERR_NULL_POINTER;
  AB_DCMD_INPUT_S d = ABDcmd(0x01040100, AB_DIR_FROM_CTRL, sizeof(VZ_EVT_LOG_INFO), buf);
  return SendDCMD(ctrlId, &d);
}

extern "C" [[nodiscard]] uint32_t GetEventSequenceInfo(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(VZ_EVT_LOG_INFO)) return AB_ERR_BUFFER_TOO_SMALL;
  return GetEventSequenceInfoFunc(p->ctrlId, p->pData);
}

extern "C" [[nodiscard]] uint32_t GetEventDetails(AB_LIB_CMD_PARAM_S *p) {
  uint32_t start;
  std::memcpy(&start, reinterpret_cast<const uint8_t *>(p) + 8, sizeof start);  // record bytes 8..11
  return GetEvents(p->ctrlId, start, AB_CmdParamU32(p), p->dataSize, p->pData);
}

extern "C" [[nodiscard]] uint32_t ClearEvents(AB_LIB_CMD_PARAM_S *p) {
  AB_DCMD_INPUT_S d = ABDcmd(0x01040200, 0, p->dataSize, p->pData);
  return SendDCMD(p->ctrlId, &d);
}
