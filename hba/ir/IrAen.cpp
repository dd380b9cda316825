#include "hba/ir/IrAen.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include "hba/ir/IrDebug.h"
#include "hba/ir/IrEnclMonitor.h"
#include "hba/ir/IrEventLog.h"
#include "hba/ir/IrEventText.h"
#include "hba/ir/IrSync.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTransport.h"

namespace ir {

CAenRegistration gAenRegIR;
AB_LIB_EVENT_QUEUE_S gABEvent[AB_MAX_CONTROLLERS];
uint32_t gMaxAbirEvents[AB_MAX_CONTROLLERS] = {};
pthread_mutex_t gABEventMutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
pthread_t *gpEventPollThread = nullptr;
pthread_t *gpEnclosureMonitorThread = nullptr;
volatile uint32_t gQuitAEN = 0;
volatile uint8_t gABExitEnclosureMonitor = 0;

namespace {

std::atomic<uint32_t> gFwLogClears[AB_MAX_CONTROLLERS];

// Entry k's firmware-log position, set back to 0 when the controller's log
// was cleared since the entry last looked.
uint32_t &fwPosition(CAenProcessor *p, uint32_t k) {
  AB_REG_AEN_INFO_S &e = p->m_regAenInput.regAenInfo[k];
  uint32_t pos = gABSystemIR.GetCtrlIndex(e.ctrlId);
  if (pos < AB_MAX_CONTROLLERS) {
    uint32_t clears = gFwLogClears[pos].load();
    if (p->m_fwLogClears[k] != clears) {
      p->m_fwLogClears[k] = clears;
      e.evtSeqNum = 0;
    }
  }
  return e.evtSeqNum;
}

constexpr uint32_t kEnabledWord0 = 0x30508000;  // 0Fh, 14h, 16h, 1Ch, 1Dh
constexpr uint32_t kEnabledWord3 = 0x00004000;  // 6Eh
constexpr uint32_t kDefaultDriverEvents = 50;

uint32_t position(uint32_t ctrlId) { return gABSystemIR.GetCtrlIndex(ctrlId); }
bool validPosition(uint32_t pos) { return pos < AB_MAX_CONTROLLERS; }

uint32_t driverBufferSize() { return static_cast<uint32_t>(gMaxDriverEvents) * kIrDriverEventSize; }

uint16_t nextFwNumber(uint32_t newest) { return static_cast<uint16_t>((newest + 1) & 0xFFFF); }

// Reads a controller's firmware log into a queue-ready buffer; `entries`
// its entry count.
uint32_t readFirmwareLog(uint32_t ctrlId, void **page, uint32_t *entries) {
  uint32_t length = 0;
  uint32_t rc = GetFirmwareLogWithMutex(ctrlId, page, &length);
  *entries = rc == AB_SUCCESS ? LogPageEntryCount(*page, length) : 0;
  return rc;
}

uint32_t EnableIRAEN(const AB_REG_AEN_INPUT_S *in) {
  uint32_t rc = AB_SUCCESS;
  for (uint32_t k = 0; k < in->count && k < AB_MAX_CONTROLLERS; ++k) {
    uint32_t ctrlId = in->regAenInfo[k].ctrlId;
    uint16_t entries = 0;
    uint32_t types[4] = {};
    rc = QueryDriverEvents(ctrlId, &entries, types);
    if (rc != AB_SUCCESS) {
      DebugLog("EnableIRAEN : GetEventQuery failed; regId = %d, rval = %x\n", k, rc);
      continue;
    }
    gMaxDriverEvents = entries;
    if (!(types[0] == kEnabledWord0 && (types[3] & kEnabledWord3))) {
      const uint32_t enable[4] = {kEnabledWord0, 0, 0, kEnabledWord3};
      rc = EnableDriverEvents(ctrlId, enable);
      if (rc != AB_SUCCESS) {
        DebugLog("EnableIRAEN : EnableEvent failed; regId = %d, rval = %x\n", k, rc);
        return rc;
      }
    }
    if (gMaxDriverEvents == 0) {
      rc = QueryDriverEvents(ctrlId, &entries, types);
      gMaxDriverEvents = entries ? entries : kDefaultDriverEvents;
    }
  }
  return rc;
}

void *EventThreadProc(void *arg) {
  GetEventsCallback(static_cast<CAenProcessor *>(arg));
  return nullptr;
}

void *vm_monitor(void *) {
  if (!gpEventPollThread) {
    DebugLog("vm_monitor:gpThreadArgs is NULL, exiting...\n");
    return nullptr;
  }
  struct pollfd entry{};
  entry.fd = ghVelmDev;
  entry.events = POLLIN;
  while (gQuitAEN == 0) {
    DebugLog("vm_monitor: pending for poll ");
    entry.revents = 0;
    int rc = ::poll(&entry, 1, -1);
    if (rc > 0) {
      if ((entry.revents & POLLIN) && !(entry.revents & POLLHUP)) {
        DebugLog("vm_monitor: child has signalled. Check for AEN\n");
        RetrieveNewAensNow();
        DebugLog("vm_monitor: After processing RetrieveNewAens()\n");
      }
      continue;
    }
    if (rc == 0) {
      DebugLog("vm_monitor: time out, halting thread ...\n");
      break;
    }
    if (errno == EINTR) {
      DebugLog("vm_monitor: poll interrupted continuing to poll\n");
      continue;
    }
    if (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) {
      if (entry.revents & POLLERR)
        DebugLog("vm_monitor:  poll failed with return status of POLLERR");
      else if (entry.revents & POLLHUP)
        DebugLog("vm_monitor:  poll failed with return status of POLLHUP");
      else
        DebugLog("vm_monitor:  poll failed with return status of POLL");
      DebugLog("vm_monitor: poll error, halting thread...\n");
      break;
    }
  }
  return nullptr;
}

void stopThread(pthread_t **thread) {
  DebugLog("CleanupAenHandler: Calling pthread_cancel\n");
  int rc = pthread_cancel(**thread);
  if (rc != 0) DebugLog("CleanupAenHandler: pthread_cancel failed with return value = 0x%x", rc);
  DebugLog("CleanupAenHandler: Calling pthread_join\n");
  if (pthread_join(**thread, nullptr) != 0)
    DebugLog("CleanupAenHandler: pthread_join failed, thread may have already exited, errno = 0x%x\n", errno);
  DebugLog("CleanupAenHandler: After Join, freeing gpThreadArgs\n");
  delete *thread;
  *thread = nullptr;
}

// Delivers one record to the processor's callback.
void deliver(CAenProcessor *p, AB_EVENT_DETAIL_S *ed, uint8_t origin, const VZ_EVT_DETAIL &evt) {
  if (!p->m_regAenInput.pFunc) return;
  ed->reserved2 = origin;
  std::memcpy(ed->evtDetail, &evt, sizeof evt);
  DebugLog("GetEventsCallback: Calling Application ed.status = %x, ed.ctrlId = %x, ed.evtDetail.description = %s, "
           "ed.evtDetail.seqNum = %x \n",
           ed->status, ed->ctrlId, evt.description, evt.seqNum);
  int ret = p->m_regAenInput.pFunc(ed);
  DebugLog("GetEventsCallback: App callback cRet %d\n", ret);
}

// Library events of a controller from `start` up to the newest number.
uint32_t libraryCount(uint32_t pos, uint32_t start) {
  pthread_mutex_lock(&gABEventMutex);
  const AB_LIB_EVENT_QUEUE_S &q = gABEvent[pos];
  uint32_t n = 0;
  for (uint32_t i = 0; i < q.count; ++i)
    if (q.records[i].seqNum - start < 0x80000000u) ++n;
  pthread_mutex_unlock(&gABEventMutex);
  return n;
}

}  // namespace

// ---- the library's own events ----

namespace {
void buildCommon(uint32_t pos, uint32_t code, int8_t eventClass, VZ_EVT_DETAIL *evt) {
  std::memset(evt, 0, sizeof *evt);
  pthread_mutex_lock(&gABEventMutex);
  evt->seqNum = gMaxAbirEvents[pos % AB_MAX_CONTROLLERS]++;
  pthread_mutex_unlock(&gABEventMutex);
  evt->timeStamp = EventTimeFromUnix(static_cast<uint64_t>(std::time(nullptr)));
  evt->code = code;
  evt->eventClass = eventClass;
}
}  // namespace

void BuildPdEvent(uint32_t pos, uint32_t code, int8_t eventClass, uint16_t deviceId, uint8_t enclIndex, uint8_t slot,
                  VZ_EVT_DETAIL *evt) {
  buildCommon(pos, code, eventClass, evt);
  evt->locale = 0x0002;
  evt->argType = VZ_EVT_ARGS_PD;
  std::memcpy(evt->args, &deviceId, 2);
  evt->args[2] = enclIndex;
  evt->args[3] = slot;
}

void BuildIndexEvent(uint32_t pos, uint32_t code, int8_t eventClass, uint16_t deviceId, uint8_t index,
                     VZ_EVT_DETAIL *evt) {
  buildCommon(pos, code, eventClass, evt);
  evt->locale = 0x0004;
  evt->argType = VZ_EVT_ARGS_PD_INDEX;
  std::memcpy(evt->args, &deviceId, 2);
  evt->args[2] = index;
}

bool QueueLibraryEvent(uint32_t pos, const VZ_EVT_DETAIL &evt) {
  if (!validPosition(pos)) return false;
  pthread_mutex_lock(&gABEventMutex);
  AB_LIB_EVENT_QUEUE_S &q = gABEvent[pos];
  bool room = q.count < kIrMaxLibEvents;
  if (room) q.records[q.count++] = evt;
  pthread_mutex_unlock(&gABEventMutex);
  return room;
}

void ClearLibraryEvents(uint32_t pos) {
  if (!validPosition(pos)) return;
  pthread_mutex_lock(&gABEventMutex);
  gABEvent[pos].count = 0;
  pthread_mutex_unlock(&gABEventMutex);
}

// ---- registration ----

uint32_t CAenRegistration::Register(AB_REG_AEN_INPUT_S *in, AB_REG_AEN_OUTPUT_S *out) {
  DebugLog("Entering Register function\n");
  if (!out) return AB_ERR_INVALID_PARAM;
  if (!in) return AB_ERR_NULL_POINTER;
  out->regCtrlCount = 0;
  std::memset(out->ctrlId, 0, sizeof out->ctrlId);
  AB_REG_AEN_INPUT_S request = *in;
  if (!gABSystemIR.initialised) {
    DebugLog("AmbrisolIR not yet initialized\n");
    return AB_ERR_AEN_NOT_INITIALIZED;
  }
  if (!mutexCreated) {
    uint32_t rc = ABInitMutex(&m_mutex);
    if (rc != AB_SUCCESS) return rc;
    mutexCreated = true;
  }
  uint32_t rc = ABAcquireMutex(&m_mutex);
  if (rc != AB_SUCCESS) {
    DebugLog("Register: ABAcquireMutex Failed %d\n", rc);
    return rc;
  }
  DebugLog("Register: m_mutex acquired\n");
  const bool internal = out->regId == kIrInternalRegId;
  auto finish = [&](uint32_t status) {
    uint32_t r = ABReleaseMutex(&m_mutex);
    if (r != AB_SUCCESS)
      DebugLog("Register: ABReleaseMutex Failed %d\n", r);
    else
      DebugLog("Register: Mutex released");
    DebugLog("Register exit nReturn %d\n", status);
    return status;
  };
  if (request.count > AB_MAX_CONTROLLERS) request.count = AB_MAX_CONTROLLERS;
  if (!signalPathStarted) {
    if ((rc = RegisterMonitorSignal()) != AB_SUCCESS) return finish(rc);
    if ((rc = EnableIRAEN(&request)) != AB_SUCCESS) return finish(rc);
    signalPathStarted = 1;
  }
  if (m_count >= kIrMaxRegistrations) return finish(AB_ERR_AEN_LIMIT);
  auto *proc = new (std::nothrow) CAenProcessor;
  if (proc && ABInitMutex(&proc->m_mutex) != AB_SUCCESS) {
    DebugLog("CAenProcessor: ABInitMutex Failed\n");
    delete proc;
    proc = nullptr;
  }
  if (!proc) {
    DebugLog("Memory allocation of sink object failed\n");
    return finish(AB_ERR_NO_MEMORY);
  }
  auto drop = [&](uint32_t status) {
    ABDestroyMutex(&proc->m_mutex);
    delete proc;
    out->regCtrlCount = 0;
    return finish(status);
  };
  std::vector<uint8_t> events(driverBufferSize());
  uint32_t newCount = 0;
  uint32_t k = 0;
  for (uint32_t i = 0; i < request.count; ++i) {
    const AB_REG_AEN_INFO_S &entry = request.regAenInfo[i];
    if (!gABSystemIR.GetCtrl(entry.ctrlId) || !IsEventMaskValid(entry.classLocale)) continue;
    out->ctrlId[k] = entry.ctrlId;
    proc->m_regAenInput.regAenInfo[k] = entry;
    proc->m_fwLogClears[k] = gFwLogClears[position(entry.ctrlId)].load();
    std::fill(events.begin(), events.end(), 0);
    rc = GetDriverEventsWithMutex(entry.ctrlId, events.data(), driverBufferSize());
    if (rc != AB_SUCCESS) {
      DebugLog("CAenRegistration: GetDriverEventsWithMutex failed nReturn %X\n", rc);
      return drop(rc);
    }
    CCircularQueue dq(kQueueDriverEvents, events.data(), gMaxDriverEvents);
    int newest = dq.GetNewestElementIndex();
    proc->m_drvEvtSeqNum[k] = newest >= 0 ? dq.seq(newest) + 1 : 0;
    newCount += dq.GetCount(&proc->m_drvEvtSeqNum[k], entry.ctrlId);
    DebugLog("CAenRegistration: pRegAenOutput->regCtrlCount %d m_drvEvtSeqNum[cno] %d\n", out->regCtrlCount,
             proc->m_drvEvtSeqNum[k]);
    void *page = std::calloc(1, sizeof(Mpi2LogPage0));
    if (!page) {
      DebugLog("CAenRegistration::Register: pLogPage0 - Memory alloc failed\n");
      return drop(AB_ERR_NO_MEMORY);
    }
    uint32_t entries = 0;
    rc = readFirmwareLog(entry.ctrlId, &page, &entries);
    if (rc != AB_SUCCESS) {
      std::free(page);
      DebugLog("CAenRegistration: GetFirmwareLogWithMutex failed nReturn %X\n", rc);
      return drop(rc);
    }
    if (entries) {
      CCircularQueue fq(kQueueFirmwareLog, static_cast<uint8_t *>(page) + kIrLogPageHead, entries);
      newCount += fq.GetCount(&proc->m_regAenInput.regAenInfo[k].evtSeqNum, entry.ctrlId);
    }
    std::free(page);
    ++out->regCtrlCount;
    ++k;
  }
  if (k == 0) return drop(AB_ERR_INVALID_CTRL);
  proc->m_regAenInput.count = k;
  proc->m_regAenInput.pFunc = request.pFunc;
  proc->regId = internal ? kIrInternalRegId : nextRegId;
  if (!internal) out->regId = nextRegId;
  if (newCount) {
    proc->m_newEventFound = 1;
    proc->threadRunning = 1;
    DebugLog("Register: Creating Thread...\n");
    if ((rc = ABCreateThread(proc)) != AB_SUCCESS) {
      proc->threadRunning = 0;
      DebugLog("CAenRegistration::Register: CreateThread failed, ret %d\n", rc);
      return drop(AB_ERR_AEN_LIMIT);
    }
  }
  m_proc[m_count++] = proc;
  rc = AB_SUCCESS;
  if (!internal) {
    uint32_t id = 0;
    for (;; ++id) {
      if (id == 0xFFFFFFFF) {
        DebugLog("Register: Max. registration reached\n");
        rc = AB_ERR_AEN_LIMIT;
        break;
      }
      bool used = false;
      for (uint32_t r = 0; r < m_count; ++r) used = used || m_proc[r]->regId == id;
      if (!used) break;
    }
    nextRegId = id;
  }
  DebugLog("Register: count %d, nextRegId %d\n", m_count, nextRegId);
  return finish(rc);
}

uint32_t CAenRegistration::UnRegister(uint32_t id) {
  DebugLog("Entering UnRegisterAEN function for event Id 0x%x\n", id);
  if (!mutexCreated) {
    DebugLog("Could not find the registration id 0x%x\n", id);
    return AB_ERR_AEN_ID;
  }
  uint32_t rc = ABAcquireMutex(&m_mutex);
  if (rc != AB_SUCCESS) {
    DebugLog("RegisterAEN: ABAcquireMutex Failed %d\n", rc);
    return rc;
  }
  uint32_t r = 0;
  while (r < m_count && m_proc[r]->regId != id) ++r;
  uint32_t status = AB_SUCCESS;
  if (r == m_count) {
    DebugLog("Could not find the registration id 0x%x\n", id);
    status = AB_ERR_AEN_ID;
  } else {
    CAenProcessor *p = m_proc[r];
    ABAcquireMutex(&p->m_mutex);
    bool busy = p->threadRunning != 0;
    ABReleaseMutex(&p->m_mutex);
    if (busy) {
      DebugLog("UnRegister: Event callback is in progress. Aborting unregister command\n");
      status = AB_ERR_AEN_ID;
    } else {
      ABDestroyMutex(&p->m_mutex);
      delete p;
      for (uint32_t i = r; i + 1 < m_count; ++i) m_proc[i] = m_proc[i + 1];
      m_proc[--m_count] = nullptr;
      if (m_count == 0) {
        DebugLog("UnRegister: Before CleanupAenHandler()\n");
        ABReleaseMutex(&m_mutex);
        CleanupAenHandler();
        DebugLog("UnRegister: After CleanupAenHandler()\n");
        if ((rc = ABAcquireMutex(&m_mutex)) != AB_SUCCESS) return rc;
        signalPathStarted = 0;
      }
    }
  }
  ABReleaseMutex(&m_mutex);
  DebugLog("UnRegister: m_mutex released\n");
  if (status == AB_SUCCESS) DebugLog("UnRegister exiting with Success\n");
  return status;
}

void CAenRegistration::CleanUp() {
  if (signalPathStarted) {
    int failures = 0;
    while (m_count > 0 && failures < 12) {
      uint32_t id = m_proc[0]->regId;
      uint32_t rc = UnRegister(id);
      if (rc == AB_SUCCESS) {
        failures = 0;
        continue;
      }
      ++failures;
      DebugLog("CAenRegistration::CleanUp():UnRegister failed rval = 0x%x for regId = %d. Sleeping for %d sec(s) and "
               "retrying...",
               rc, id, 1);
      Sleep(1000);
    }
  }
  if (mutexCreated) {
    if (ABDestroyMutex(&m_mutex) != AB_SUCCESS) DebugLog("CAenRegistration::CleanUp : ABDestroyMutex failed\n");
    mutexCreated = false;
  }
}

uint32_t RegisterForAEN(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(AB_REG_AEN_OUTPUT_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  auto *in = static_cast<AB_REG_AEN_INPUT_S *>(AB_CmdParamPtr(rec));
  return gAenRegIR.Register(in, static_cast<AB_REG_AEN_OUTPUT_S *>(rec->pData));
}

uint32_t UnRegisterAEN(AB_LIB_CMD_PARAM_S *rec) {
  uint32_t id = 0;
  std::memcpy(&id, reinterpret_cast<const uint8_t *>(rec) + 16, 4);
  return gAenRegIR.UnRegister(id);
}

uint32_t InternalRegisterForAEN(const AB_CTRL_LIST_S *list) {
  auto *in = new (std::nothrow) AB_REG_AEN_INPUT_S{};
  if (!in) return AB_ERR_NO_MEMORY;
  uint32_t n = std::min<uint32_t>(list->count, AB_MAX_CONTROLLERS);
  for (uint32_t i = 0; i < n; ++i) {
    QdxEventLogInfo info{};
    uint32_t rc = GetEventSequenceInfo(list->ctrlId[i], &info);
    if (rc != AB_SUCCESS) {
      DebugLog("InternalRegisterForAEN: GetEventSequenceInfoFunc failed, rval 0x%x", rc);
      delete in;
      return rc;
    }
    in->regAenInfo[i] = {list->ctrlId[i], 0x0000FFFF, nextFwNumber(info.newestSeqNum)};
  }
  in->count = n;
  AB_REG_AEN_OUTPUT_S out{};
  out.regId = kIrInternalRegId;
  uint32_t rc = gAenRegIR.Register(in, &out);
  delete in;
  if (rc != AB_SUCCESS) {
    DebugLog("InternalRegisterForAEN: RegisterAENCall failed, rval 0x%x", rc);
    return rc;
  }
  uint32_t monitor = setupEnclosureFaultMonitor();
  if (monitor != AB_SUCCESS)
    DebugLog("InternalRegisterForAEN: setupEnclosure Fault Monitor failed. retVal = %x", monitor);
  return rc;
}

// EVENT/2 runs under the controller's mutex while the event retrieval
// holds the table's mutex and waits for controller mutexes, so the reset
// is marked per controller and every registration applies it before it
// next uses its firmware-log position.
void ResetFirmwareLogPositions(uint32_t ctrlId) {
  uint32_t pos = position(ctrlId);
  if (validPosition(pos)) gFwLogClears[pos].fetch_add(1);
}

// ---- counting news and delivery ----

void RetrieveNewAensNow() {
  DebugLog("RetrieveNewAens: Entry\n");
  CAenRegistration &t = gAenRegIR;
  if (!t.mutexCreated) return;
  struct Tally {
    bool done;
    uint32_t count;
  };
  std::vector<Tally> tally(AB_MAX_CONTROLLERS, Tally{false, 0});
  uint32_t rc = ABAcquireMutex(&t.m_mutex);
  if (rc != AB_SUCCESS) {
    DebugLog("RetrieveNewAens:ABAcquireMutex() failed. rval = %d\n", rc);
    return;
  }
  std::vector<uint8_t> events(driverBufferSize());
  for (uint32_t r = 0; r < t.m_count; ++r) {
    CAenProcessor *p = t.m_proc[r];
    for (uint32_t k = 0; k < p->m_regAenInput.count; ++k) {
      const uint32_t ctrlId = p->m_regAenInput.regAenInfo[k].ctrlId;
      const uint32_t pos = position(ctrlId);
      if (!validPosition(pos) || !gABSystemIR.GetCtrl(ctrlId)) {
        if (validPosition(pos)) DebugLog("RetrieveNewAens: pCtrl for ctrlId %d is NULL\n", ctrlId);
        ABReleaseMutex(&t.m_mutex);
        return;
      }
      if (tally[pos].done) continue;
      DebugLog("RetrieveNewAens : retrieving driver events\n");
      Sleep(2000);
      std::fill(events.begin(), events.end(), 0);
      uint32_t count = 0;
      uint32_t start = p->m_drvEvtSeqNum[k];
      uint32_t result = GetDriverEventsWithMutex(ctrlId, events.data(), driverBufferSize());
      if (result == AB_SUCCESS) {
        CCircularQueue dq(kQueueDriverEvents, events.data(), gMaxDriverEvents);
        count = dq.GetCount(&start, ctrlId);
        DebugLog("RetrieveNewAens: seq# = %d, #new driver entries = %d\n", start, count);
      }
      if (count == 0) {
        DebugLog("RetrieveNewAens : retrieving fw events\n");
        void *page = std::calloc(1, sizeof(Mpi2LogPage0));
        if (!page) {
          DebugLog("RetrieveNewAens: pLogPage0 - Memory alloc failed\n");
          ABReleaseMutex(&t.m_mutex);
          return;
        }
        uint32_t entries = 0;
        result = readFirmwareLog(ctrlId, &page, &entries);
        if (result == AB_SUCCESS && entries) {
          CCircularQueue fq(kQueueFirmwareLog, static_cast<uint8_t *>(page) + kIrLogPageHead, entries);
          uint32_t fwStart = fwPosition(p, k);
          count += fq.GetCount(&fwStart, ctrlId);
          DebugLog("RetrieveNewAens: seq# = %d, #new fw entries = %d\n", fwStart, count);
        }
        std::free(page);
        if (result != AB_SUCCESS) {
          DebugLog("RetrieveNewAens: Get events from driver or firmware failed with nResult 0x%x on registration %d "
                   "with input %d\n",
                   result, r, k);
          ABReleaseMutex(&t.m_mutex);
          return;
        }
      }
      uint32_t lib = libraryCount(pos, p->m_libEvtSeqNum[k]);
      DebugLog("RetrieveNewAens: seq# = %d, #new ambrisol event entries = %d\n", p->m_libEvtSeqNum[k], lib);
      tally[pos] = Tally{true, count + lib};
    }
  }
  for (uint32_t r = 0; r < t.m_count; ++r) {
    CAenProcessor *p = t.m_proc[r];
    if ((rc = ABAcquireMutex(&p->m_mutex)) != AB_SUCCESS) {
      DebugLog("RetrieveNewAens: ABAcquireMutex Failed. Error Code %d\n", rc);
      break;
    }
    DebugLog("RetrieveNewAens: pAenProcessor mutex acquired\n");
    for (uint32_t k = 0; k < p->m_regAenInput.count; ++k) {
      uint32_t pos = position(p->m_regAenInput.regAenInfo[k].ctrlId);
      if (!validPosition(pos)) {
        DebugLog("RetrieveNewAens: Invalid ctrlIndex 0x%x\n", pos);
        ABReleaseMutex(&p->m_mutex);
        ABReleaseMutex(&t.m_mutex);
        return;
      }
      p->m_newEventFound += tally[pos].count;
    }
    if (p->m_newEventFound && !p->threadRunning) {
      p->threadRunning = 1;
      DebugLog("RetrieveNewAens: Creating Thread...\n");
      if (ABCreateThread(p) != AB_SUCCESS) {
        p->threadRunning = 0;
        DebugLog("AENSignalHandler::CreateThread failed, err %d\n", AB_ERR_THREAD_CREATE);
        ABReleaseMutex(&p->m_mutex);
        break;
      }
    }
    ABReleaseMutex(&p->m_mutex);
    DebugLog("RetrieveNewAens: pAenProcessor mutex released\n");
  }
  ABReleaseMutex(&t.m_mutex);
  DebugLog("RetrieveNewAens: ABReleaseMutex released\n");
  DebugLog("RetrieveNewAens: Exit\n");
}

void GetEventsCallback(CAenProcessor *p) {
  DebugLog("GetEventsCallback: Entry\n");
  std::vector<uint8_t> events(driverBufferSize());
  for (;;) {
    ABAcquireMutex(&p->m_mutex);
    p->m_newEventFound = 0;
    ABReleaseMutex(&p->m_mutex);
    for (uint32_t k = 0; k < p->m_regAenInput.count; ++k) {
      const AB_REG_AEN_INFO_S entry = p->m_regAenInput.regAenInfo[k];
      const uint32_t pos = position(entry.ctrlId);
      if (!validPosition(pos)) {
        ABAcquireMutex(&p->m_mutex);
        p->threadRunning = 0;
        ABReleaseMutex(&p->m_mutex);
        return;
      }
      AB_EVENT_DETAIL_S ed{};
      ed.ctrlId = entry.ctrlId;
      ed.regId = p->regId;

      // Driver events.
      std::fill(events.begin(), events.end(), 0);
      uint32_t rc = GetDriverEventsWithMutex(entry.ctrlId, events.data(), driverBufferSize());
      ed.status = static_cast<uint16_t>(rc);
      if (rc == AB_SUCCESS) {
        CCircularQueue dq(kQueueDriverEvents, events.data(), gMaxDriverEvents);
        uint32_t start = p->m_drvEvtSeqNum[k];
        uint32_t n = dq.GetCount(&start, entry.ctrlId);
        DebugLog("GetEventsCallback: saved driver evt seq# = %d drvCount = %d\n", start, n);
        if (n > 0) {
          int index = dq.GetElementIndex(start);
          if (index < 0) index = (dq.GetNewestElementIndex() - static_cast<int>(n) + 1 + dq.count()) % dq.count();
          uint32_t records = 0;
          for (uint32_t i = 0; i < n; ++i) {
            const uint8_t *e = dq.record((index + static_cast<int>(i)) % dq.count());
            uint32_t type;
            std::memcpy(&type, e, 4);
            DebugLog("GetEventsCallback: pInfo->EventType = %x\n", type);
            ++records;
            if (type == 0x1C && e[8 + 8] > 1) records += e[8 + 8] - 1u;
          }
          records = std::min<uint32_t>(records, 0xFFFF);
          std::vector<VZ_EVT_DETAIL> out(records);
          AB_MAP_EVT_PARAM req{&dq, entry.ctrlId, entry.classLocale, p->m_drvEvtSeqNum[k],
                               static_cast<uint16_t>(records)};
          uint32_t mrc = MapDriverEventsWithMutex(entry.ctrlId, &req, out.data());
          if (mrc != AB_SUCCESS) {
            DebugLog("GetEventsCallback: MapDriverEventsWithMutex failed nResult %X\n", mrc);
            req.numEntries = mrc == AB_ERR_INVALID_CTRL ? 0 : req.numEntries;
          }
          for (uint32_t i = 0; i < req.numEntries && i < records; ++i) deliver(p, &ed, kOriginDriver, out[i]);
        }
        int newest = dq.GetNewestElementIndex();
        if (newest >= 0) {
          p->m_drvEvtSeqNum[k] = dq.seq(newest) + 1;
          DebugLog("GetEventsCallback: incremented by one m_drvEvtSeqNum[cno] %d \n", p->m_drvEvtSeqNum[k]);
        }
      }

      // Firmware log.
      void *page = std::calloc(1, sizeof(Mpi2LogPage0));
      if (!page) {
        DebugLog("GetEventsCallBack: pLogPage0 - Memory alloc failed\n");
        ABAcquireMutex(&p->m_mutex);
        p->threadRunning = 0;
        ABReleaseMutex(&p->m_mutex);
        return;
      }
      DebugLog("GetEventsCallback: Retrieving fw events\n");
      uint32_t entries = 0;
      rc = readFirmwareLog(entry.ctrlId, &page, &entries);
      if (rc != AB_SUCCESS) {
        DebugLog("GetEventsCallback: GetFirmwareLogWithMutex failed nResult %X\n", rc);
        ed.status = static_cast<uint16_t>(rc);
      } else if (entries) {
        ed.status = 0;
        CCircularQueue fq(kQueueFirmwareLog, static_cast<uint8_t *>(page) + kIrLogPageHead, entries);
        uint32_t &fwStart = fwPosition(p, k);
        uint32_t start = fwStart;
        uint32_t n = fq.GetCount(&start, entry.ctrlId);
        if (n > 0) {
          std::vector<VZ_EVT_DETAIL> out(n);
          AB_MAP_EVT_PARAM req{&fq, entry.ctrlId, entry.classLocale, fwStart, static_cast<uint16_t>(std::min<uint32_t>(n, 0xFFFF))};
          uint32_t mrc = MapFirmwareLogWithMutex(entry.ctrlId, &req, out.data());
          if (mrc != AB_SUCCESS) {
            DebugLog("GetEventsCallback: MapFirmwareLogWithMutex failed nResult %X\n", mrc);
            req.numEntries = mrc == AB_ERR_INVALID_CTRL ? 0 : req.numEntries;
          }
          for (uint32_t i = 0; i < req.numEntries && i < n; ++i) deliver(p, &ed, kOriginFirmwareLog, out[i]);
        }
        int newest = fq.GetNewestElementIndex();
        if (newest >= 0) fwStart = nextFwNumber(fq.seq(newest));
      }
      std::free(page);

      // The library's own events.
      std::vector<VZ_EVT_DETAIL> lib;
      pthread_mutex_lock(&gABEventMutex);
      const AB_LIB_EVENT_QUEUE_S &q = gABEvent[pos];
      for (uint32_t i = 0; i < q.count; ++i)
        if (q.records[i].seqNum - p->m_libEvtSeqNum[k] < 0x80000000u) lib.push_back(q.records[i]);
      uint32_t next = gMaxAbirEvents[pos];
      pthread_mutex_unlock(&gABEventMutex);
      ed.status = 0;
      for (const VZ_EVT_DETAIL &evt : lib) deliver(p, &ed, kOriginLibrary, evt);
      p->m_libEvtSeqNum[k] = next;
    }
    ABAcquireMutex(&p->m_mutex);
    if (p->m_newEventFound) {
      DebugLog("GetEventsCallback: m_newEventFound = %d, continuing with next iteration\n", p->m_newEventFound);
      ABReleaseMutex(&p->m_mutex);
      continue;
    }
    p->threadRunning = 0;
    ABReleaseMutex(&p->m_mutex);
    DebugLog("GetEventsCallback: m_newEventFound is zero, breaking from loop\n");
    DebugLog("GetEventsCallback: exit\n");
    return;
  }
}

// ---- threads ----

uint32_t RegisterMonitorSignal() {
  DebugLog("RegisterMonitorSignal: Entry\n");
  auto *thread = new (std::nothrow) pthread_t{};
  if (!thread) {
    DebugLog("RegisterMonitorSignal: memory alloc failed!!\n");
    return AB_ERR_NO_MEMORY;
  }
  gpEventPollThread = thread;
  DebugLog("RegisterMonitorSignal: Register Hardware Dev");
  if (pthread_create(thread, nullptr, vm_monitor, nullptr) != 0) {
    DebugLog("RegisterMonitorSignal: pthread_create failed\n");
    delete thread;
    gpEventPollThread = nullptr;
    return AB_ERR_AEN_NOT_STARTED;
  }
  DebugLog("RegisterMonitorSignal: Exit\n");
  return AB_SUCCESS;
}

void CleanupAenHandler() {
  gQuitAEN = 1;
  gABExitEnclosureMonitor = 1;
  DebugLog("CleanupAenHandler: Entry\n");
  if (!gpEventPollThread && !gpEnclosureMonitorThread) return;
  if (gpEventPollThread) stopThread(&gpEventPollThread);
  if (gpEnclosureMonitorThread) stopThread(&gpEnclosureMonitorThread);
  gQuitAEN = 0;
}

uint32_t ABCreateThread(CAenProcessor *proc) {
  pthread_attr_t attr;
  int rc = pthread_attr_init(&attr);
  if (rc != 0) {
    DebugLog("ABCreateThread:pthread_attr_init failed, ret %d, errno %d\n", rc, errno);
    return AB_ERR_THREAD_CREATE;
  }
  uint32_t status = AB_SUCCESS;
  if ((rc = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED)) != 0) {
    DebugLog("ABCreateThread:pthread_attr_setdetachstate failed, ret %d, errno %d\n", rc, errno);
    status = AB_ERR_THREAD_CREATE;
  } else {
    pthread_t thread;
    if ((rc = pthread_create(&thread, &attr, EventThreadProc, proc)) != 0) {
      DebugLog("ABCreateThread:pthread_create failed, ret %d, errno %d\n", rc, errno);
      status = AB_ERR_THREAD_CREATE;
    }
  }
  if ((rc = pthread_attr_destroy(&attr)) != 0)
    DebugLog("ABCreateThread:pthread_attr_destroy failed, ret %d, errno %d\n", rc, errno);
  return status;
}

}  // namespace ir
