#include "hba/common/MptAen.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

#include "hba/common/HbaOs.h"
#include "hba/common/HbaSync.h"
#include "mpi2/Mpi2ConfigPages.h"

namespace hba {

namespace {

const MptLib &mptOf(const AenLib &L) { return *L.events().ops().lib; }

void DebugLogL(const AenLib &L, const char *format, ...) __attribute__((format(printf, 2, 3)));
void DebugLogL(const AenLib &L, const char *format, ...) {
  const MptLib &lib = mptOf(L);
  if (!lib.vlog) return;
  va_list ap;
  va_start(ap, format);
  lib.vlog(kMptLogEvents, format, ap);
  va_end(ap);
}

// Runs one step under a registration's mutex. It is a recursive mutex of a
// live registration, held once here; a lock that still fails is logged and
// the step runs all the same, as the library's lookups run without the
// system mutex: skipping it would lose an event position or leave the
// delivery thread marked running. A failed release leaves nothing to undo.
template <class Step>
void underMutex(const AenLib &L, pthread_mutex_t *mutex, const char *who, Step step) {
  const uint32_t rc = ABAcquireMutex(mutex);
  if (rc != AB_SUCCESS) DebugLogL(L, "%s: ABAcquireMutex Failed %d\n", who, rc);
  step();
  if (rc == AB_SUCCESS) (void)ABReleaseMutex(mutex);
}

// Entry k's firmware-log position, set back to 0 when the controller's log
// was cleared since the entry last looked. The delivery thread's own, under
// the processor's mutex.
uint32_t &fwPosition(CAenProcessor *p, uint32_t k) {
  const AenLib &L = *p->lib;
  AB_REG_AEN_INFO_S &e = p->m_regAenInput.regAenInfo[k];
  uint32_t pos = L.position(e.ctrlId);
  if (pos < AB_MAX_CONTROLLERS) {
    uint32_t clears = L.fwLogClears[pos].load();
    if (p->m_fwLogClears[k] != clears) {
      p->m_fwLogClears[k] = clears;
      e.evtSeqNum = 0;
    }
  }
  return e.evtSeqNum;
}

// Where entry k of a processor stands in each source, as its delivery
// thread last left it (read under the processor's mutex; the firmware-log
// position as fwPosition would give it, without setting it).
struct Positions {
  uint32_t driver;
  uint32_t log;
  uint32_t library;
};
Positions positionsOf(CAenProcessor *p, uint32_t k) {
  const AenLib &L = *p->lib;
  Positions at{};
  underMutex(L, &p->m_mutex, "RetrieveNewAens", [&] {
    const AB_REG_AEN_INFO_S &e = p->m_regAenInput.regAenInfo[k];
    const uint32_t pos = L.position(e.ctrlId);
    at = {p->m_drvEvtSeqNum[k], e.evtSeqNum, p->m_libEvtSeqNum[k]};
    if (pos < AB_MAX_CONTROLLERS && p->m_fwLogClears[k] != L.fwLogClears[pos].load()) at.log = 0;
  });
  return at;
}

constexpr uint32_t kEnabledWord0 = 0x30508000;  // 0Fh, 14h, 16h, 1Ch, 1Dh
constexpr uint32_t kEnabledWord3 = 0x00004000;  // 6Eh
constexpr uint32_t kDefaultDriverEvents = 50;

bool validPosition(uint32_t pos) { return pos < AB_MAX_CONTROLLERS; }

uint32_t driverBufferSize(const AenLib &L) { return static_cast<uint32_t>(*L.maxDriverEvents) * kMptDriverEventSize; }

uint16_t nextFwNumber(uint32_t newest) { return static_cast<uint16_t>((newest + 1) & 0xFFFF); }

// Reads a controller's firmware log into a queue-ready buffer; `entries`
// its entry count.
[[nodiscard]] uint32_t readFirmwareLog(const AenLib &L, uint32_t ctrlId, void **page, uint32_t *entries) {
  uint32_t length = 0;
  uint32_t rc = L.firmwareLog(ctrlId, page, &length);
  *entries = rc == AB_SUCCESS ? LogPageEntryCount(*page, length) : 0;
  return rc;
}

// Arms each controller of the request not armed yet for the driver events
// the library maps, each on its own: one whose query fails, or whose enable
// is refused, stays unarmed with that status in `t.armFailure` (its events
// are not enabled on a query that could not be read: they may be enabled
// already, with more) and keeps no other from its arming. The first
// failure.
[[nodiscard]] uint32_t EnableIRAEN(const AenLib &L, const AB_REG_AEN_INPUT_S *in, CAenRegistration &t) {
  uint32_t first = AB_SUCCESS;
  for (uint32_t k = 0; k < in->count && k < AB_MAX_CONTROLLERS; ++k) {
    uint32_t ctrlId = in->regAenInfo[k].ctrlId;
    const uint32_t pos = L.position(ctrlId);
    if (validPosition(pos) && t.armed[pos]) continue;
    auto unarmed = [&](uint32_t rc) {
      if (validPosition(pos)) t.armFailure[pos] = rc;
      if (first == AB_SUCCESS) first = rc;
    };
    uint16_t entries = 0;
    uint32_t types[4] = {};
    uint32_t rc = L.queryEvents(ctrlId, &entries, types);
    if (rc != AB_SUCCESS) {
      DebugLogL(L, "EnableIRAEN : GetEventQuery failed; regId = %d, rval = %x\n", k, rc);
      unarmed(rc);
      continue;
    }
    *L.maxDriverEvents = entries;
    if (!(types[0] == kEnabledWord0 && (types[3] & kEnabledWord3))) {
      const uint32_t enable[4] = {kEnabledWord0, 0, 0, kEnabledWord3};
      rc = L.enableEvents(ctrlId, enable);
      if (rc != AB_SUCCESS) {
        DebugLogL(L, "EnableIRAEN : EnableEvent failed; regId = %d, rval = %x\n", k, rc);
        unarmed(rc);
        continue;
      }
    }
    if (validPosition(pos)) {
      t.armed[pos] = true;
      t.armFailure[pos] = AB_SUCCESS;
    }
    if (*L.maxDriverEvents == 0) {
      // The count only sizes the driver-event reads: one that cannot be
      // had takes the default, as a count of 0 does.
      entries = 0;
      rc = L.queryEvents(ctrlId, &entries, types);
      if (rc != AB_SUCCESS) {
        DebugLogL(L, "EnableIRAEN : GetEventQuery failed; regId = %d, rval = %x\n", k, rc);
        entries = 0;
      }
      *L.maxDriverEvents = entries ? entries : kDefaultDriverEvents;
    }
  }
  return first;
}

void *EventThreadProc(void *arg) {
  GetEventsCallback(static_cast<CAenProcessor *>(arg));
  return nullptr;
}

void *vm_monitor(void *arg) {
  const AenLib &L = *static_cast<const AenLib *>(arg);
  if (!WatchEnter(L)) return nullptr;
  if (!*L.pollThread) {
    DebugLogL(L, "vm_monitor:gpThreadArgs is NULL, exiting...\n");
    WatchLeave(L);
    return nullptr;
  }
  // The driver's node, and the wake that a stop request makes readable.
  struct pollfd watched[2] = {{*L.pollFd, POLLIN, 0}, {L.gate->wakeFd, POLLIN, 0}};
  struct pollfd &entry = watched[0];
  while (*L.quit == 0) {
    DebugLogL(L, "vm_monitor: pending for poll ");
    watched[0].revents = watched[1].revents = 0;
    WatchLeave(L);
    int rc = ::poll(watched, 2, -1);
    const int error = errno;
    if (rc > 0 && watched[1].revents) return nullptr;  // told to stop
    if (!WatchEnter(L)) return nullptr;
    if (rc > 0) {
      if ((entry.revents & POLLIN) && !(entry.revents & POLLHUP)) {
        DebugLogL(L, "vm_monitor: child has signalled. Check for AEN\n");
        RetrieveNewAens(L);
        DebugLogL(L, "vm_monitor: After processing RetrieveNewAens()\n");
      }
      continue;
    }
    if (rc == 0) {
      DebugLogL(L, "vm_monitor: time out, halting thread ...\n");
      break;
    }
    if (error == EINTR) {
      DebugLogL(L, "vm_monitor: poll interrupted continuing to poll\n");
      continue;
    }
    if (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) {
      if (entry.revents & POLLERR)
        DebugLogL(L, "vm_monitor:  poll failed with return status of POLLERR");
      else if (entry.revents & POLLHUP)
        DebugLogL(L, "vm_monitor:  poll failed with return status of POLLHUP");
      else
        DebugLogL(L, "vm_monitor:  poll failed with return status of POLL");
      DebugLogL(L, "vm_monitor: poll error, halting thread...\n");
      break;
    }
  }
  WatchLeave(L);
  return nullptr;
}

// A thread found waiting is left to end by itself (it was woken and can
// start no more work) and joined at the next start; the log lines keep
// the names of the steps they stand for.
void stopThread(const AenLib &L, pthread_t **thread, bool join) {
  DebugLogL(L, "CleanupAenHandler: Calling pthread_cancel\n");
  DebugLogL(L, "CleanupAenHandler: Calling pthread_join\n");
  WatchGate &g = *L.gate;
  if (!join) {
    pthread_mutex_lock(&g.mutex);
    join = g.parkedCount == sizeof g.parked / sizeof g.parked[0];
    if (!join) g.parked[g.parkedCount++] = **thread;
    pthread_mutex_unlock(&g.mutex);
  }
  if (join && pthread_join(**thread, nullptr) != 0)
    DebugLogL(L, "CleanupAenHandler: pthread_join failed, thread may have already exited, errno = 0x%x\n", errno);
  DebugLogL(L, "CleanupAenHandler: After Join, freeing gpThreadArgs\n");
  delete *thread;
  *thread = nullptr;
}

// Delivers one record to the processor's callback.
void deliver(CAenProcessor *p, AB_EVENT_DETAIL_S *ed, uint8_t origin, const VZ_EVT_DETAIL &evt) {
  const AenLib &L = *p->lib;
  if (!p->m_regAenInput.pFunc) return;
  ed->reserved2 = origin;
  std::memcpy(ed->evtDetail, &evt, sizeof evt);
  DebugLogL(L, "GetEventsCallback: Calling Application ed.status = %x, ed.ctrlId = %x, ed.evtDetail.description = %s, "
           "ed.evtDetail.seqNum = %x \n",
           ed->status, ed->ctrlId, evt.description, evt.seqNum);
  int ret = p->m_regAenInput.pFunc(ed);
  DebugLogL(L, "GetEventsCallback: App callback cRet %d\n", ret);
}

// Library events of a controller from `start` up to the newest number.
[[nodiscard]] uint32_t libraryCount(const AenLib &L, uint32_t pos, uint32_t start) {
  pthread_mutex_lock(L.libMutex);
  const AB_LIB_EVENT_QUEUE_S &q = L.libEvents[pos];
  uint32_t n = 0;
  for (uint32_t i = 0; i < q.count; ++i)
    if (q.records[i].seqNum - start < 0x80000000u) ++n;
  pthread_mutex_unlock(L.libMutex);
  return n;
}

}  // namespace

// ---- the library's own events ----

namespace {
void buildCommon(const AenLib &L, uint32_t pos, uint32_t code, int8_t eventClass, VZ_EVT_DETAIL *evt) {
  std::memset(evt, 0, sizeof *evt);
  pthread_mutex_lock(L.libMutex);
  evt->seqNum = L.libSeq[pos % AB_MAX_CONTROLLERS]++;
  pthread_mutex_unlock(L.libMutex);
  evt->timeStamp = EventTimeFromUnix(static_cast<uint64_t>(std::time(nullptr)));
  evt->code = code;
  evt->eventClass = eventClass;
}
}  // namespace

void BuildPdEvent(const AenLib &L, uint32_t pos, uint32_t code, int8_t eventClass, uint16_t deviceId, uint8_t enclIndex, uint8_t slot,
                  VZ_EVT_DETAIL *evt) {
  buildCommon(L, pos, code, eventClass, evt);
  evt->locale = 0x0002;
  evt->argType = VZ_EVT_ARGS_PD;
  std::memcpy(evt->args, &deviceId, 2);
  evt->args[2] = enclIndex;
  evt->args[3] = slot;
}

void BuildIndexEvent(const AenLib &L, uint32_t pos, uint32_t code, int8_t eventClass, uint16_t deviceId, uint8_t index,
                     VZ_EVT_DETAIL *evt) {
  buildCommon(L, pos, code, eventClass, evt);
  evt->locale = 0x0004;
  evt->argType = VZ_EVT_ARGS_PD_INDEX;
  std::memcpy(evt->args, &deviceId, 2);
  evt->args[2] = index;
}

bool QueueLibraryEvent(const AenLib &L, uint32_t pos, const VZ_EVT_DETAIL &evt) {
  if (!validPosition(pos)) return false;
  pthread_mutex_lock(L.libMutex);
  AB_LIB_EVENT_QUEUE_S &q = L.libEvents[pos];
  bool room = q.count < kMptMaxLibEvents;
  if (room) q.records[q.count++] = evt;
  pthread_mutex_unlock(L.libMutex);
  return room;
}

void ClearLibraryEvents(const AenLib &L, uint32_t pos) {
  if (!validPosition(pos)) return;
  pthread_mutex_lock(L.libMutex);
  L.libEvents[pos].count = 0;
  pthread_mutex_unlock(L.libMutex);
}

// ---- registration ----

uint32_t CAenRegistration::Register(AB_REG_AEN_INPUT_S *in, AB_REG_AEN_OUTPUT_S *out, const bool *fromNewest) {
  const AenLib &L = lib();
  DebugLogL(L, "Entering Register function\n");
  if (!out) return AB_ERR_INVALID_PARAM;
  if (!in) return AB_ERR_NULL_POINTER;
  out->regCtrlCount = 0;
  std::memset(out->ctrlId, 0, sizeof out->ctrlId);
  AB_REG_AEN_INPUT_S request = *in;
  if (!L.initialised()) {
    DebugLogL(L, "AmbrisolIR not yet initialized\n");
    return AB_ERR_AEN_NOT_INITIALIZED;
  }
  // InitLib made the table's mutex; ExitLib destroyed it.
  if (!mutexCreated) return AB_ERR_AEN_NOT_INITIALIZED;
  uint32_t rc = ABAcquireMutex(&m_mutex);
  if (rc != AB_SUCCESS) {
    DebugLogL(L, "Register: ABAcquireMutex Failed %d\n", rc);
    return rc;
  }
  DebugLogL(L, "Register: m_mutex acquired\n");
  const bool internal = out->regId == kMptInternalRegId;
  auto finish = [&](uint32_t status) {
    uint32_t r = ABReleaseMutex(&m_mutex);
    if (r != AB_SUCCESS)
      DebugLogL(L, "Register: ABReleaseMutex Failed %d\n", r);
    else
      DebugLogL(L, "Register: Mutex released");
    DebugLogL(L, "Register exit nReturn %d\n", status);
    return status;
  };
  if (request.count > AB_MAX_CONTROLLERS) request.count = AB_MAX_CONTROLLERS;
  // The signal path is started once (a second start would leave the first
  // watching thread behind); each controller is armed on its own, and one
  // that could not be armed is tried again by the next registration naming
  // it.
  if (!signalPathStarted) {
    if ((rc = RegisterMonitorSignal(L)) != AB_SUCCESS) return finish(rc);
    signalPathStarted = 1;
  }
  // A controller that cannot be armed, or whose positions cannot be read,
  // is left out; the others are registered. The first such failure answers
  // a registration that is left with no controller.
  uint32_t failed = EnableIRAEN(L, &request, *this);
  auto keep = [&failed](uint32_t status) {
    if (failed == AB_SUCCESS) failed = status;
  };
  if (m_count >= kMptMaxRegistrations) return finish(AB_ERR_AEN_LIMIT);
  auto *proc = new (std::nothrow) CAenProcessor;
  if (proc) {
    proc->lib = &L;
    uint32_t mrc = ABInitMutex(mptOf(L), &proc->m_mutex);
    if (mrc != AB_SUCCESS) {
      DebugLogL(L, L.it ? "CAenRegistration_Register: ABInitMutex Failed\n" : "CAenProcessor: ABInitMutex Failed\n");
      delete proc;
      proc = nullptr;
      if (L.it) return finish(mrc);
    }
  }
  if (!proc) {
    DebugLogL(L, "Memory allocation of sink object failed\n");
    return finish(AB_ERR_NO_MEMORY);
  }
  auto drop = [&](uint32_t status) {
    // The processor is freed next: a mutex that cannot be destroyed leaves
    // nothing to undo.
    (void)ABDestroyMutex(&proc->m_mutex);
    delete proc;
    out->regCtrlCount = 0;
    return finish(status);
  };
  // Cleared for each controller before its request (the driver is sent it
  // as well), so not when it is made.
  const uint32_t eventBytes = driverBufferSize(L);
  std::unique_ptr<uint8_t[]> events(new uint8_t[eventBytes]);
  // A controller whose positions cannot be read is left out. Left out of
  // the library's own registration, no event keeps its cache: it is kept
  // unarmed with the read's status, as one whose events could not be
  // enabled, which the event-arming question answers. One that could not
  // be read at discovery is refused those reads and every command already,
  // with its own status.
  auto leftOut = [&](uint32_t ctrlId, uint32_t pos, uint32_t status) {
    keep(status);
    if (!internal || (L.unreadAtDiscovery && L.unreadAtDiscovery(ctrlId))) return;
    armed[pos] = false;
    armFailure[pos] = status;
  };
  uint32_t newCount = 0;
  uint32_t k = 0;
  for (uint32_t i = 0; i < request.count; ++i) {
    const AB_REG_AEN_INFO_S &entry = request.regAenInfo[i];
    if (!L.events().known(entry.ctrlId) || !IsEventMaskValid(entry.classLocale)) continue;
    const uint32_t pos = L.position(entry.ctrlId);
    if (!validPosition(pos) || !armed[pos]) continue;  // its failure is logged and kept
    proc->m_regAenInput.regAenInfo[k] = entry;
    proc->m_fwLogClears[k] = L.fwLogClears[pos].load();
    std::memset(events.get(), 0, eventBytes);
    rc = L.driverEvents(entry.ctrlId, events.get(), eventBytes);
    if (rc != AB_SUCCESS) {
      // Which of its events are new cannot be told.
      DebugLogL(L, "CAenRegistration: GetDriverEventsWithMutex failed nReturn %X\n", rc);
      leftOut(entry.ctrlId, pos, rc);
      continue;
    }
    EventQueue dq(kQueueDriverEvents, events.get(), *L.maxDriverEvents);
    int newest = dq.GetNewestElementIndex();
    proc->m_drvEvtSeqNum[k] = newest >= 0 ? dq.seq(newest) + 1 : 0;
    uint32_t news = dq.GetCount(L.events(), &proc->m_drvEvtSeqNum[k], entry.ctrlId);
    DebugLogL(L, "CAenRegistration: pRegAenOutput->regCtrlCount %d m_drvEvtSeqNum[cno] %d\n", out->regCtrlCount,
             proc->m_drvEvtSeqNum[k]);
    void *page = std::calloc(1, sizeof(Mpi2LogPage0));
    if (!page) {
      DebugLogL(L, "CAenRegistration::Register: pLogPage0 - Memory alloc failed\n");
      return drop(AB_ERR_NO_MEMORY);
    }
    uint32_t entries = 0;
    rc = readFirmwareLog(L, entry.ctrlId, &page, &entries);
    if (rc != AB_SUCCESS) {
      std::free(page);
      DebugLogL(L, "CAenRegistration: GetFirmwareLogWithMutex failed nReturn %X\n", rc);
      leftOut(entry.ctrlId, pos, rc);
      continue;
    }
    uint32_t &fwStart = proc->m_regAenInput.regAenInfo[k].evtSeqNum;
    if (fromNewest && fromNewest[i]) {
      // Events from now on: the log's newest entry as this read finds it.
      uint32_t newestFw = 0;
      if (entries) {
        EventQueue fq(kQueueFirmwareLog, static_cast<uint8_t *>(page) + kMptLogPageHead, entries);
        const int at = fq.GetNewestElementIndex();
        if (at >= 0) newestFw = fq.seq(at);
      }
      fwStart = nextFwNumber(newestFw);
    } else if (entries) {
      EventQueue fq(kQueueFirmwareLog, static_cast<uint8_t *>(page) + kMptLogPageHead, entries);
      news += fq.GetCount(L.events(), &fwStart, entry.ctrlId);
    }
    std::free(page);
    newCount += news;
    out->ctrlId[k] = entry.ctrlId;
    ++out->regCtrlCount;
    ++k;
  }
  if (k == 0) return drop(failed != AB_SUCCESS ? failed : AB_ERR_INVALID_CTRL);
  proc->m_regAenInput.count = k;
  proc->m_regAenInput.pFunc = request.pFunc;
  proc->regId = internal ? kMptInternalRegId : nextRegId;
  if (!internal) out->regId = nextRegId;
  if (newCount) {
    proc->m_newEventFound = 1;
    proc->threadRunning = 1;
    DebugLogL(L, "Register: Creating Thread...\n");
    if ((rc = ABCreateThread(proc)) != AB_SUCCESS) {
      proc->threadRunning = 0;
      DebugLogL(L, "CAenRegistration::Register: CreateThread failed, ret %d\n", rc);
      return drop(AB_ERR_AEN_LIMIT);
    }
  }
  m_proc[m_count++] = proc;
  rc = AB_SUCCESS;
  if (!internal) {
    uint32_t id = 0;
    for (;; ++id) {
      if (id == 0xFFFFFFFF) {
        DebugLogL(L, "Register: Max. registration reached\n");
        rc = AB_ERR_AEN_LIMIT;
        break;
      }
      bool used = false;
      for (uint32_t r = 0; r < m_count; ++r) used = used || m_proc[r]->regId == id;
      if (!used) break;
    }
    nextRegId = id;
  }
  DebugLogL(L, "Register: count %d, nextRegId %d\n", m_count, nextRegId);
  return finish(rc);
}

uint32_t CAenRegistration::CreateMutex() {
  if (mutexCreated) return AB_SUCCESS;
  const uint32_t rc = ABInitMutex(mptOf(lib()), &m_mutex);
  mutexCreated = rc == AB_SUCCESS;
  return rc;
}

uint32_t CAenRegistration::UnRegister(uint32_t id) {
  const AenLib &L = lib();
  DebugLogL(L, "Entering UnRegisterAEN function for event Id 0x%x\n", id);
  if (!mutexCreated) {
    DebugLogL(L, "Could not find the registration id 0x%x\n", id);
    return AB_ERR_AEN_ID;
  }
  uint32_t rc = ABAcquireMutex(&m_mutex);
  if (rc != AB_SUCCESS) {
    DebugLogL(L, "RegisterAEN: ABAcquireMutex Failed %d\n", rc);
    return rc;
  }
  uint32_t r = 0;
  while (r < m_count && m_proc[r]->regId != id) ++r;
  uint32_t status = AB_SUCCESS;
  if (r == m_count) {
    DebugLogL(L, "Could not find the registration id 0x%x\n", id);
    status = AB_ERR_AEN_ID;
  } else {
    CAenProcessor *p = m_proc[r];
    bool busy = false;
    underMutex(L, &p->m_mutex, "UnRegister", [&] { busy = p->threadRunning != 0; });
    if (busy) {
      DebugLogL(L, "UnRegister: Event callback is in progress. Aborting unregister command\n");
      status = AB_ERR_AEN_ID;
    } else {
      (void)ABDestroyMutex(&p->m_mutex);  // freed next: nothing to undo
      delete p;
      for (uint32_t i = r; i + 1 < m_count; ++i) m_proc[i] = m_proc[i + 1];
      m_proc[--m_count] = nullptr;
      if (m_count == 0) {
        DebugLogL(L, "UnRegister: Before CleanupAenHandler()\n");
        // A failed release leaves nothing to undo; the mutex is taken again
        // below.
        (void)ABReleaseMutex(&m_mutex);
        CleanupAenHandler(L);
        DebugLogL(L, "UnRegister: After CleanupAenHandler()\n");
        if ((rc = ABAcquireMutex(&m_mutex)) != AB_SUCCESS) return rc;
        signalPathStarted = 0;
        std::fill(std::begin(armed), std::end(armed), false);
        std::fill(std::begin(armFailure), std::end(armFailure), AB_SUCCESS);
      }
    }
  }
  (void)ABReleaseMutex(&m_mutex);  // nothing follows that it could decide
  DebugLogL(L, "UnRegister: m_mutex released\n");
  if (status == AB_SUCCESS) DebugLogL(L, "UnRegister exiting with Success\n");
  return status;
}

void CAenRegistration::CleanUp() {
  const AenLib &L = lib();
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
      DebugLogL(L, "CAenRegistration::CleanUp():UnRegister failed rval = 0x%x for regId = %d. Sleeping for %d sec(s) and "
               "retrying...",
               rc, id, 1);
      L.sleepMs(1000);
    }
  }
  if (mutexCreated) {
    if (ABDestroyMutex(&m_mutex) != AB_SUCCESS) DebugLogL(L, "CAenRegistration::CleanUp : ABDestroyMutex failed\n");
    mutexCreated = false;
  }
}

[[nodiscard]] uint32_t RegisterForAEN(const AenLib &L, AB_REG_AEN_INPUT_S *in, AB_REG_AEN_OUTPUT_S *out) {
  return L.table->Register(in, out);
}

[[nodiscard]] uint32_t UnRegisterAEN(const AenLib &L, AB_LIB_CMD_PARAM_S *rec) {
  uint32_t id = 0;
  std::memcpy(&id, reinterpret_cast<const uint8_t *>(rec) + 16, 4);
  return L.table->UnRegister(id);
}

[[nodiscard]] uint32_t AnswerEventArming(AB_LIB_CMD_PARAM_S *rec, bool known, uint32_t armStatus) {
  if (!known) return AB_ERR_INVALID_CTRL;
  if (rec->dataSize < sizeof armStatus) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  std::memcpy(rec->pData, &armStatus, sizeof armStatus);
  return AB_SUCCESS;
}

// A controller whose log position cannot be read is still armed and
// registered (the registration reads the log itself and starts after its
// newest entry). One that cannot be armed, or that the registration leaves
// out because its driver events or its log cannot be read there, costs the
// others nothing: its status is left in `unarmed` (by list entry; 0 for the
// others), for the library to refuse the commands that reach it. The first
// failure.
[[nodiscard]] uint32_t InternalRegisterForAEN(const AenLib &L, const AB_CTRL_LIST_S *list,
                                              uint32_t unarmed[AB_MAX_CONTROLLERS]) {
  std::fill(unarmed, unarmed + AB_MAX_CONTROLLERS, AB_SUCCESS);
  auto *in = new (std::nothrow) AB_REG_AEN_INPUT_S{};
  if (!in) return AB_ERR_NO_MEMORY;
  uint32_t n = std::min<uint32_t>(list->count, AB_MAX_CONTROLLERS);
  bool fromNewest[AB_MAX_CONTROLLERS] = {};
  uint32_t failed = AB_SUCCESS;
  auto keep = [&failed](uint32_t status) {
    if (failed == AB_SUCCESS) failed = status;
  };
  for (uint32_t i = 0; i < n; ++i) {
    QdxEventLogInfo info{};
    uint32_t rc = L.sequenceInfo(list->ctrlId[i], &info);
    if (rc != AB_SUCCESS) {
      DebugLogL(L, "InternalRegisterForAEN: GetEventSequenceInfoFunc failed, rval 0x%x", rc);
      keep(rc);
      fromNewest[i] = true;
    }
    in->regAenInfo[i] = {list->ctrlId[i], 0x0000FFFF, fromNewest[i] ? 0u : nextFwNumber(info.newestSeqNum)};
  }
  in->count = n;
  AB_REG_AEN_OUTPUT_S out{};
  out.regId = kMptInternalRegId;
  uint32_t rc = L.table->Register(in, &out, fromNewest);
  delete in;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t pos = L.position(list->ctrlId[i]);
    if (validPosition(pos) && !L.table->armed[pos]) unarmed[i] = L.table->armFailure[pos];
  }
  if (rc != AB_SUCCESS) {
    DebugLogL(L, "InternalRegisterForAEN: RegisterAENCall failed, rval 0x%x", rc);
    return rc;
  }
  uint32_t monitor = L.setupMonitor ? L.setupMonitor() : AB_SUCCESS;
  if (monitor != AB_SUCCESS)
    DebugLogL(L, "InternalRegisterForAEN: setupEnclosure Fault Monitor failed. retVal = %x", monitor);
  for (uint32_t i = 0; i < n; ++i)
    if (unarmed[i] != AB_SUCCESS) keep(unarmed[i]);
  return failed;
}

// EVENT/2 runs under the controller's mutex while the event retrieval
// holds the table's mutex and waits for controller mutexes, so the reset
// is marked per controller and every registration applies it before it
// next uses its firmware-log position.
void ResetFirmwareLogPositions(const AenLib &L, uint32_t ctrlId) {
  uint32_t pos = L.position(ctrlId);
  if (validPosition(pos)) L.fwLogClears[pos].fetch_add(1);
}

// ---- counting news and delivery ----

void RetrieveNewAens(const AenLib &L) {
  DebugLogL(L, "RetrieveNewAens: Entry\n");
  CAenRegistration &t = *L.table;
  if (!t.mutexCreated) return;
  // Each controller's driver events are read once for every registration
  // (its firmware log at most once, when a registration finds no driver
  // event); each registration counts what is new against its own
  // positions: the delivery thread of another may already have gone past
  // an event this one has not handed out.
  struct Sources {
    bool driverRead = false;
    std::optional<EventQueue> driver;  // none: the read failed
    bool logRead = false;
    uint32_t logResult = AB_SUCCESS;
    std::optional<EventQueue> log;  // none: failed or empty
  };
  std::vector<Sources> sources(AB_MAX_CONTROLLERS);
  uint32_t rc = ABAcquireMutex(&t.m_mutex);
  if (rc != AB_SUCCESS) {
    DebugLogL(L, "RetrieveNewAens:ABAcquireMutex() failed. rval = %d\n", rc);
    return;
  }
  std::vector<uint32_t> news(t.m_count, 0);
  // A failed read of a firmware log ends the count; what was counted
  // before it is still handed to the registrations.
  bool counting = true;
  for (uint32_t r = 0; r < t.m_count && counting; ++r) {
    CAenProcessor *p = t.m_proc[r];
    for (uint32_t k = 0; k < p->m_regAenInput.count && counting; ++k) {
      const uint32_t ctrlId = p->m_regAenInput.regAenInfo[k].ctrlId;
      const uint32_t pos = L.position(ctrlId);
      if (!validPosition(pos) || !L.events().known(ctrlId)) {
        if (validPosition(pos)) DebugLogL(L, "RetrieveNewAens: pCtrl for ctrlId %d is NULL\n", ctrlId);
        // The count ends here: a failed release leaves nothing to undo (as
        // every release of this function).
        (void)ABReleaseMutex(&t.m_mutex);
        return;
      }
      Sources &s = sources[pos];
      if (!s.driverRead) {
        DebugLogL(L, "RetrieveNewAens : retrieving driver events\n");
        L.sleepMs(2000);
        std::vector<uint8_t> events(driverBufferSize(L));
        if (L.driverEvents(ctrlId, events.data(), driverBufferSize(L)) == AB_SUCCESS)
          s.driver.emplace(kQueueDriverEvents, events.data(), *L.maxDriverEvents);
        s.driverRead = true;
      }
      const Positions at = positionsOf(p, k);
      uint32_t count = 0;
      if (s.driver) {
        uint32_t start = at.driver;
        count = s.driver->GetCount(L.events(), &start, ctrlId);
        DebugLogL(L, "RetrieveNewAens: seq# = %d, #new driver entries = %d\n", start, count);
      }
      if (count == 0) {
        DebugLogL(L, "RetrieveNewAens : retrieving fw events\n");
        if (!s.logRead) {
          void *page = std::calloc(1, sizeof(Mpi2LogPage0));
          if (!page) {
            DebugLogL(L, "RetrieveNewAens: pLogPage0 - Memory alloc failed\n");
            (void)ABReleaseMutex(&t.m_mutex);
            return;
          }
          uint32_t entries = 0;
          s.logResult = readFirmwareLog(L, ctrlId, &page, &entries);
          if (s.logResult == AB_SUCCESS && entries)
            s.log.emplace(kQueueFirmwareLog, static_cast<uint8_t *>(page) + kMptLogPageHead, entries);
          std::free(page);
          s.logRead = true;
        }
        if (s.logResult != AB_SUCCESS) {
          DebugLogL(L, "RetrieveNewAens: Get events from driver or firmware failed with nResult 0x%x on registration %d "
                   "with input %d\n",
                   s.logResult, r, k);
          counting = false;
          break;
        }
        if (s.log) {
          uint32_t fwStart = at.log;
          count += s.log->GetCount(L.events(), &fwStart, ctrlId);
          DebugLogL(L, "RetrieveNewAens: seq# = %d, #new fw entries = %d\n", fwStart, count);
        }
      }
      uint32_t lib = libraryCount(L, pos, at.library);
      DebugLogL(L, "RetrieveNewAens: seq# = %d, #new ambrisol event entries = %d\n", at.library, lib);
      news[r] += count + lib;
    }
  }
  for (uint32_t r = 0; r < t.m_count; ++r) {
    CAenProcessor *p = t.m_proc[r];
    if ((rc = ABAcquireMutex(&p->m_mutex)) != AB_SUCCESS) {
      DebugLogL(L, "RetrieveNewAens: ABAcquireMutex Failed. Error Code %d\n", rc);
      break;
    }
    DebugLogL(L, "RetrieveNewAens: pAenProcessor mutex acquired\n");
    p->m_newEventFound += news[r];
    if (p->m_newEventFound && !p->threadRunning) {
      p->threadRunning = 1;
      DebugLogL(L, "RetrieveNewAens: Creating Thread...\n");
      if (ABCreateThread(p) != AB_SUCCESS) {
        p->threadRunning = 0;
        DebugLogL(L, "AENSignalHandler::CreateThread failed, err %d\n", AB_ERR_THREAD_CREATE);
        (void)ABReleaseMutex(&p->m_mutex);
        break;
      }
    }
    (void)ABReleaseMutex(&p->m_mutex);
    DebugLogL(L, "RetrieveNewAens: pAenProcessor mutex released\n");
  }
  (void)ABReleaseMutex(&t.m_mutex);
  DebugLogL(L, "RetrieveNewAens: ABReleaseMutex released\n");
  DebugLogL(L, "RetrieveNewAens: Exit\n");
}

namespace {

// A failed read of the driver's events or of the firmware log: the IT
// library tells the callback once, with the status and the ids.
void reportFailure(CAenProcessor *p, AB_EVENT_DETAIL_S *ed, uint32_t status) {
  const AenLib &L = *p->lib;
  if (!L.it || !p->m_regAenInput.pFunc) return;
  AB_EVENT_DETAIL_S failed{};
  failed.status = static_cast<uint16_t>(status);
  failed.ctrlId = ed->ctrlId;
  failed.regId = ed->regId;
  int ret = p->m_regAenInput.pFunc(&failed);
  DebugLogL(L, "CAenProcessor_GetEventsCallback: GetEvents failed!! nResult %X, App callback cret %d\n", status, ret);
}

void endThread(CAenProcessor *p) {
  underMutex(*p->lib, &p->m_mutex, "GetEventsCallback", [&] { p->threadRunning = 0; });
}

}  // namespace

void GetEventsCallback(CAenProcessor *p) {
  const AenLib &L = *p->lib;
  DebugLogL(L, "GetEventsCallback: Entry\n");
  std::vector<uint8_t> events(driverBufferSize(L));
  for (;;) {
    underMutex(L, &p->m_mutex, "GetEventsCallback", [&] { p->m_newEventFound = 0; });
    for (uint32_t k = 0; k < p->m_regAenInput.count; ++k) {
      const AB_REG_AEN_INFO_S entry = p->m_regAenInput.regAenInfo[k];
      const uint32_t pos = L.position(entry.ctrlId);
      if (!validPosition(pos)) {
        endThread(p);
        return;
      }
      AB_EVENT_DETAIL_S ed{};
      ed.ctrlId = entry.ctrlId;
      ed.regId = p->regId;

      // Driver events.
      std::fill(events.begin(), events.end(), 0);
      uint32_t rc = L.driverEvents(entry.ctrlId, events.data(), driverBufferSize(L));
      ed.status = static_cast<uint16_t>(rc);
      if (rc != AB_SUCCESS) {
        reportFailure(p, &ed, rc);
      } else {
        EventQueue dq(kQueueDriverEvents, events.data(), *L.maxDriverEvents);
        uint32_t start = p->m_drvEvtSeqNum[k];
        uint32_t n = dq.GetCount(L.events(), &start, entry.ctrlId);
        DebugLogL(L, "GetEventsCallback: saved driver evt seq# = %d drvCount = %d\n", start, n);
        if (n > 0) {
          int index = dq.GetElementIndex(start);
          if (index < 0) index = (dq.GetNewestElementIndex() - static_cast<int>(n) + 1 + dq.count()) % dq.count();
          uint32_t records = 0;
          for (uint32_t i = 0; i < n; ++i) {
            const uint8_t *e = dq.record((index + static_cast<int>(i)) % dq.count());
            uint32_t type;
            std::memcpy(&type, e, 4);
            ++records;
            if (type == 0x1C && e[8 + 8] > 1) records += e[8 + 8] - 1u;
          }
          records = std::min<uint32_t>(records, 0xFFFF);
          std::vector<VZ_EVT_DETAIL> out(records);
          uint16_t mapped = 0;
          uint32_t mrc = L.mapDriver(entry.ctrlId, dq, entry.classLocale, p->m_drvEvtSeqNum[k],
                                     static_cast<uint16_t>(records), out.data(), &mapped);
          if (mrc != AB_SUCCESS) DebugLogL(L, "GetEventsCallback: MapDriverEventsWithMutex failed nResult %X\n", mrc);
          for (uint32_t i = 0; i < mapped && i < records; ++i) deliver(p, &ed, kOriginDriver, out[i]);
        }
        int newest = dq.GetNewestElementIndex();
        if (newest >= 0)
          underMutex(L, &p->m_mutex, "GetEventsCallback", [&] { p->m_drvEvtSeqNum[k] = dq.seq(newest) + 1; });
      }

      // Firmware log.
      void *page = std::calloc(1, sizeof(Mpi2LogPage0));
      if (!page) {
        DebugLogL(L, "GetEventsCallBack: pLogPage0 - Memory alloc failed\n");
        endThread(p);
        return;
      }
      uint32_t entries = 0;
      rc = readFirmwareLog(L, entry.ctrlId, &page, &entries);
      if (rc != AB_SUCCESS) {
        DebugLogL(L, "GetEventsCallback: GetFirmwareLogWithMutex failed nResult %X\n", rc);
        ed.status = static_cast<uint16_t>(rc);
        reportFailure(p, &ed, rc);
      } else if (entries) {
        ed.status = 0;
        EventQueue fq(kQueueFirmwareLog, static_cast<uint8_t *>(page) + kMptLogPageHead, entries);
        uint32_t fwStart = 0;
        underMutex(L, &p->m_mutex, "GetEventsCallback", [&] { fwStart = fwPosition(p, k); });
        uint32_t start = fwStart;
        uint32_t n = fq.GetCount(L.events(), &start, entry.ctrlId);
        if (n > 0) {
          std::vector<VZ_EVT_DETAIL> out(n);
          uint16_t mapped = 0;
          uint32_t mrc = L.mapFirmware(entry.ctrlId, fq, entry.classLocale, fwStart,
                                       static_cast<uint16_t>(std::min<uint32_t>(n, 0xFFFF)), out.data(), &mapped);
          if (mrc != AB_SUCCESS) DebugLogL(L, "GetEventsCallback: MapFirmwareLogWithMutex failed nResult %X\n", mrc);
          for (uint32_t i = 0; i < mapped && i < n; ++i) deliver(p, &ed, kOriginFirmwareLog, out[i]);
        }
        int newest = fq.GetNewestElementIndex();
        if (newest >= 0)
          underMutex(L, &p->m_mutex, "GetEventsCallback",
                     [&] { p->m_regAenInput.regAenInfo[k].evtSeqNum = nextFwNumber(fq.seq(newest)); });
      }
      std::free(page);

      // The library's own events.
      std::vector<VZ_EVT_DETAIL> lib;
      pthread_mutex_lock(L.libMutex);
      const AB_LIB_EVENT_QUEUE_S &q = L.libEvents[pos];
      for (uint32_t i = 0; i < q.count; ++i)
        if (q.records[i].seqNum - p->m_libEvtSeqNum[k] < 0x80000000u) lib.push_back(q.records[i]);
      uint32_t next = L.libSeq[pos];
      pthread_mutex_unlock(L.libMutex);
      ed.status = 0;
      for (const VZ_EVT_DETAIL &evt : lib) deliver(p, &ed, kOriginLibrary, evt);
      underMutex(L, &p->m_mutex, "GetEventsCallback", [&] { p->m_libEvtSeqNum[k] = next; });
    }
    const uint32_t locked = ABAcquireMutex(&p->m_mutex);
    if (locked != AB_SUCCESS) {
      // Whether new events came cannot be asked safely: the thread ends, and
      // is not left marked running (the registration could never be
      // removed); the next signal starts it again.
      DebugLogL(L, "GetEventsCallback: ABAcquireMutex Failed %d\n", locked);
      p->threadRunning = 0;
      return;
    }
    if (p->m_newEventFound) {
      DebugLogL(L, "GetEventsCallback: m_newEventFound = %d, continuing with next iteration\n", p->m_newEventFound);
      (void)ABReleaseMutex(&p->m_mutex);  // a failed release leaves nothing to undo
      continue;
    }
    p->threadRunning = 0;
    (void)ABReleaseMutex(&p->m_mutex);
    DebugLogL(L, "GetEventsCallback: exit\n");
    return;
  }
}

// ---- threads ----

[[nodiscard]] uint32_t RegisterMonitorSignal(const AenLib &L) {
  DebugLogL(L, "RegisterMonitorSignal: Entry\n");
  auto *thread = new (std::nothrow) pthread_t{};
  if (!thread) {
    DebugLogL(L, "RegisterMonitorSignal: memory alloc failed!!\n");
    return AB_ERR_NO_MEMORY;
  }
  *L.pollThread = thread;
  int inConsole = 0;
  if (OsPort().inCOS(&inConsole) != 0) {
    delete thread;
    *L.pollThread = nullptr;
    return AB_ERR_AEN_NOT_STARTED;
  }
  DebugLogL(L, "RegisterMonitorSignal: Register Hardware Dev");
  if (!PrepareWatchThread(L) || pthread_create(thread, nullptr, vm_monitor, const_cast<AenLib *>(&L)) != 0) {
    DebugLogL(L, "RegisterMonitorSignal: pthread_create failed\n");
    delete thread;
    *L.pollThread = nullptr;
    return AB_ERR_AEN_NOT_STARTED;
  }
  DebugLogL(L, "RegisterMonitorSignal: Exit\n");
  return AB_SUCCESS;
}

bool PrepareWatchThread(const AenLib &L) {
  WatchGate &g = *L.gate;
  const pid_t self = ::getpid();
  pthread_mutex_lock(&g.mutex);
  if (g.wakeFd >= 0 && g.owner != self) {
    // A child of the process that made them: the threads to join are not
    // its own, and the wake is shared with the parent, whose threads it
    // still has to reach.
    ::close(g.wakeFd);
    g.wakeFd = -1;
    g.parkedCount = 0;
    g.busy = 0;
    g.stopped = false;
  }
  pthread_t parked[sizeof g.parked / sizeof g.parked[0]];
  const uint32_t n = g.parkedCount;
  std::copy(g.parked, g.parked + n, parked);
  g.parkedCount = 0;
  pthread_mutex_unlock(&g.mutex);
  // Woken at their stop, they end as soon as they run.
  for (uint32_t i = 0; i < n; ++i) pthread_join(parked[i], nullptr);
  pthread_mutex_lock(&g.mutex);
  if (g.stopped) {
    uint64_t count = 0;
    ssize_t r = ::read(g.wakeFd, &count, sizeof count);
    (void)r;  // empties the wake; an empty one answers EAGAIN
    g.stopped = false;
  }
  if (g.wakeFd < 0) {
    g.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    g.owner = self;
  }
  const bool ready = g.wakeFd >= 0;
  pthread_mutex_unlock(&g.mutex);
  return ready;
}

bool WatchEnter(const AenLib &L) {
  WatchGate &g = *L.gate;
  pthread_mutex_lock(&g.mutex);
  const bool open = !g.stopped;
  if (open) ++g.busy;
  pthread_mutex_unlock(&g.mutex);
  return open;
}

void WatchLeave(const AenLib &L) {
  WatchGate &g = *L.gate;
  pthread_mutex_lock(&g.mutex);
  --g.busy;
  pthread_mutex_unlock(&g.mutex);
}

// The threads are woken and end by themselves instead of being cancelled:
// a cancelled thread unwinds through every frame it is in, one cancelled
// inside the event retrieval would keep the mutexes it holds, and a
// waiting thread need not be waited for.
void CleanupAenHandler(const AenLib &L) {
  *L.quit = 1;
  *L.exitMonitor = 1;
  DebugLogL(L, "CleanupAenHandler: Entry\n");
  if (!*L.pollThread && !*L.monitorThread) return;
  WatchGate &g = *L.gate;
  pthread_mutex_lock(&g.mutex);
  g.stopped = true;
  const bool busy = g.busy != 0;
  pthread_mutex_unlock(&g.mutex);
  if (g.wakeFd >= 0) {
    const uint64_t one = 1;
    ssize_t n = ::write(g.wakeFd, &one, sizeof one);
    (void)n;  // an eventfd below its limit takes the write
  }
  if (*L.pollThread) stopThread(L, L.pollThread, busy);
  if (*L.monitorThread) stopThread(L, L.monitorThread, busy);
  *L.quit = 0;
}

[[nodiscard]] uint32_t ABCreateThread(CAenProcessor *proc) {
  const AenLib &L = *proc->lib;
  pthread_attr_t attr;
  int rc = pthread_attr_init(&attr);
  if (rc != 0) {
    DebugLogL(L, "ABCreateThread:pthread_attr_init failed, ret %d, errno %d\n", rc, errno);
    return AB_ERR_THREAD_CREATE;
  }
  uint32_t status = AB_SUCCESS;
  if ((rc = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED)) != 0) {
    DebugLogL(L, "ABCreateThread:pthread_attr_setdetachstate failed, ret %d, errno %d\n", rc, errno);
    status = AB_ERR_THREAD_CREATE;
  } else {
    pthread_t thread;
    if ((rc = pthread_create(&thread, &attr, EventThreadProc, proc)) != 0) {
      DebugLogL(L, "ABCreateThread:pthread_create failed, ret %d, errno %d\n", rc, errno);
      status = AB_ERR_THREAD_CREATE;
    }
  }
  if ((rc = pthread_attr_destroy(&attr)) != 0)
    DebugLogL(L, "ABCreateThread:pthread_attr_destroy failed, ret %d, errno %d\n", rc, errno);
  if (L.it) DebugLogL(L, "ABCreateEventThread : nReturn = %d\n", status);
  return status;
}

void ResetRegistrations(const AenLib &L) {
  CAenRegistration &t = *L.table;
  t.m_count = 0;
  t.nextRegId = 0;
  t.signalPathStarted = 0;
  std::fill(std::begin(t.armed), std::end(t.armed), false);
  std::fill(std::begin(t.armFailure), std::end(t.armFailure), AB_SUCCESS);
  for (CAenProcessor *&p : t.m_proc) p = nullptr;
}

}  // namespace hba
