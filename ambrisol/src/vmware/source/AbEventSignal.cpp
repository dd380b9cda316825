#include "ambrisol/src/vmware/source/AbEventSignal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/common/source/AbDiscovery.h"
#include "ambrisol/src/common/source/AbEvents.h"
#include "ambrisol/src/common/source/AbOsServices.h"
#include "ambrisol/src/vmware/source/AbOsSpecific.h"
#include "ambrisol/src/common/source/AbSystem.h"
#include "ambrisol/AbLibCommand.h"
#include "qdx/QdxDriverIoctl.h"
#include "vmkuser.h"

extern "C" {
AB_AEN_THREAD_ARGS *gpThreadArgs = nullptr;
int gQuitAEN = 0;
}

namespace {

constexpr uint8_t AB_ASYNC_SET = 0xFF;
constexpr uint8_t kSignalByte = 's';
constexpr int kMaxShortReads = 5;
constexpr int kMaxOtherBytes = 50;

bool quitRequested() { return __atomic_load_n(&gQuitAEN, __ATOMIC_SEQ_CST) != 0; }
void setQuit(int v) { __atomic_store_n(&gQuitAEN, v, __ATOMIC_SEQ_CST); }

// Poll mode: outside the console OS, or in it on a 4.0-or-later host.
bool pollMode(int inConsole) { return !inConsole || vmw_isEsx40Plus(); }

void drainPipe(int fd) {
  char buf[64];
  int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  while (read(fd, buf, sizeof buf) > 0) {
  }
  fcntl(fd, F_SETFL, flags);
}

[[nodiscard]] uint32_t startMonitor(AB_AEN_THREAD_ARGS *a) {
  a->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (a->wakeFd < 0) return AB_ERR_AEN_NOT_STARTED;
  a->entry[1].fd = a->wakeFd;
  a->entry[1].events = POLLIN;
  if (pthread_create(&a->thread, nullptr, vm_monitor, a) != 0) {
    close(a->wakeFd);
    a->wakeFd = -1;
    return AB_ERR_AEN_NOT_STARTED;
  }
  a->threadStarted = 1;
  return AB_SUCCESS;
}

// Wakes the monitor thread and waits for it to end.
void stopMonitor(AB_AEN_THREAD_ARGS *a) {
  if (!a->threadStarted) return;
  uint64_t one = 1;
  ssize_t n = write(a->wakeFd, &one, sizeof one);
  (void)n;
  pthread_join(a->thread, nullptr);
  a->threadStarted = 0;
  close(a->wakeFd);
  a->wakeFd = -1;
}

// One node's signals go to the child, with O_ASYNC set; false after the
// failure was logged.
bool ownSignals(int fd, const char *name) {
  if (fd < 0) return true;
  if (fcntl(fd, F_SETOWN, getpid()) < 0) {
    DebugLog("child.%s: registration, F_SETOWN errno = %s, exiting...", name, std::strerror(errno));
    return false;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0) {
    DebugLog("child.%s: fcntl F_GETFL errno = %s, exiting...\n", name, std::strerror(errno));
    return false;
  }
  if (fcntl(fd, F_SETFL, flags | O_ASYNC) < 0) {
    DebugLog("child.%s: Failed to set ASYNC flag errno = %s\n", name, std::strerror(errno));
    return false;
  }
  return true;
}

[[noreturn]] void childMain(AB_AEN_THREAD_ARGS *a) {
  if (ABInitMutex(CABDebug_GetMutex(&gABDebug)) != AB_SUCCESS) _exit(0);
  DebugLog("child: created successfully pid = %d\n", 0);
  if (close(a->pipeRead) != 0) {
    DebugLog("child: cannot fork, exiting...\n");
    _exit(0);
  }
  if (setsid() < 0) {
    DebugLog("child: setsid failed, exiting...\n");
    _exit(0);
  }
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGIO);
  sigaddset(&set, SIGTERM);
  if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0) {
    DebugLog("child: sigmask failed, errno = %s, exiting...\n", std::strerror(errno));
    _exit(0);
  }
  if (!ownSignals(ghVelmDev, "ghVelmDev") || !ownSignals(ghVelmDevYuda9, "ghVelmDevYuda9") ||
      !ownSignals(ghVelmDevSwr, "ghVelmDevSwr"))
    _exit(0);
  uint8_t byte = AB_ASYNC_SET;
  DebugLog("child: writing buf[0] = 0x%x to pipe[1]", byte);
  for (;;) {
    if (write(a->pipeWrite, &byte, 1) == 1) break;
    DebugLog("child: write AB_ASYNC_SET to pipe[1] failed, errno = %s\n", std::strerror(errno));
    if (errno == EINTR) {
      DebugLog("child: AB_ASYNC_SET retrying write... errno = %d", errno);
      continue;
    }
    DebugLog("child: exiting... write AB_ASYNC_SET on pipe failed, errno %d\n", errno);
    _exit(0);
  }
  for (;;) {
    int sig = 0;
    if (sigwait(&set, &sig) != 0) continue;
    if (sig == SIGTERM) {
      DebugLog("child: exiting...\n");
      _exit(0);
    }
    DebugLog("child: signal SIGIO received\n");
    byte = kSignalByte;
    for (;;) {
      if (write(a->pipeWrite, &byte, 1) == 1) break;
      DebugLog("child: write to pipe[1] failed, errno = %s\n", std::strerror(errno));
      if (errno == EINTR) {
        DebugLog("child: retrying write...\n");
        continue;
      }
      DebugLog("child: exiting...\n");
      _exit(0);
    }
  }
}

}  // namespace

extern "C" pid_t child(AB_AEN_THREAD_ARGS *args) {
  pid_t pid = fork();
  if (pid < 0) {
    DebugLog("child: cannot fork\n");
    return -1;
  }
  if (pid == 0) childMain(args);
  return pid;
}

extern "C" [[nodiscard]] uint32_t InitiateChildEventProcess(uint32_t index) {
  AB_AEN_THREAD_ARGS *a = gpThreadArgs;
  int fds[2];
  if (pipe(fds) != 0) {
    DebugLog("InitiateChildEventProcess: failed to create Pipe!!\n");
    return AB_ERR_OS_PROCESS;
  }
  a->pipeRead = fds[0];
  a->pipeWrite = fds[1];
  a->entry[index].fd = a->pipeRead;
  a->entry[index].events = POLLIN;
  a->pid = child(a);
  if (a->pid < 0) {
    DebugLog("InitiateChildEventProcess: child creation failed!! gpThreadArgs->pid %d\n", a->pid);
    a->pid = 0;
    return AB_ERR_OS_PROCESS;
  }
  DebugLog("InitiateChildEventProcess: after child waiting on pipe read, pid =  %d\n", a->pid);
  uint8_t buf = 0;
  int shortReads = 0, others = 0;
  for (;;) {
    ssize_t n = read(a->pipeRead, &buf, 1);
    if (n < 0) {
      if (errno == EINTR) {
        DebugLog("InitiateChildEventProcess: poll interrupted\n");
        continue;
      }
      DebugLog("InitiateChildEventProcess: read error");
      break;
    }
    if (n == 0) {
      DebugLog("InitiateChildEventProcess: short read\n");
      if (++shortReads > kMaxShortReads) break;
      continue;
    }
    DebugLog("InitiateChildEventProcess: Inside while buf[0] = 0x%x, numTry = %d", buf, others);
    if (buf == AB_ASYNC_SET) break;
    if (++others > kMaxOtherBytes) break;
    Sleep(100);
  }
  DebugLog("InitiateChildEventProcess: After read pipe buf[0] = 0x%x", buf);
  if (buf != AB_ASYNC_SET) {
    DebugLog("InitiateChildEventProcess: Did not get indication from child process that FASYNC was set on driver "
             "fd. Exiting...");
    return AB_ERR_OS_PROCESS;
  }
  if (close(a->pipeWrite) != 0) {
    DebugLog("InitiateChildEventProcess: close(pipe[1]) failed!!\n");
    return AB_ERR_OS_PROCESS;
  }
  a->pipeWrite = -1;
  return AB_SUCCESS;
}

extern "C" void *vm_monitor(void *) {
  DebugLog("New code\n");
  if (!gpThreadArgs) {
    DebugLog("monitor:gpThreadArgs is NULL, exiting...\n");
    return nullptr;
  }
  auto *copy = static_cast<AB_AEN_THREAD_ARGS *>(std::malloc(sizeof(AB_AEN_THREAD_ARGS)));
  if (!copy) {
    DebugLog("monitor: memory alloc failed!!\n");
    return nullptr;
  }
  std::memcpy(copy, gpThreadArgs, sizeof *copy);
  while (!quitRequested()) {
    DebugLog("monitor: pending for poll ");
    copy->entry[0].revents = copy->entry[1].revents = 0;
    int res = poll(copy->entry, 2, -1);
    DebugLog("Value of res=%d\n", res);
    if (res == -1) {
      if (errno == EINTR) continue;  // a signal is no reason to stop watching
      DebugLog("monitor: poll error, halting thread ...\n");
      break;
    }
    if (res == 0) {
      DebugLog("monitor: time out, halting thread ...\n");
      break;
    }
    if (copy->entry[1].revents || quitRequested()) break;
    const short ev = copy->entry[0].revents;
    if (ev & POLLIN) {
      DebugLog("monitor: child has signalled. Check for AEN\n");
      if (copy->childMode) drainPipe(copy->entry[0].fd);
      RetrieveNewAens();
      DebugLog("monitor: After processing RetrieveNewAens()\n");
    } else if (ev & (POLLHUP | POLLERR | POLLNVAL)) {
      // The pipe's child is gone or the node closed: nothing more will come.
      DebugLog("monitor: poll error, halting thread ...\n");
      break;
    } else {
      DebugLog("monitor: no POLLIN %d\n", ev);
    }
  }
  std::free(copy);
  return nullptr;
}

extern "C" [[nodiscard]] uint32_t RegisterMonitorSignal() {
  DebugLog("RegisterMonitorSignal: Entry\n");
  auto *a = static_cast<AB_AEN_THREAD_ARGS *>(std::calloc(1, sizeof(AB_AEN_THREAD_ARGS)));
  if (!a) {
    DebugLog("RegisterMonitorSignal: memory alloc failed!!\n");
    return AB_ERR_NO_MEMORY;
  }
  a->pipeRead = a->pipeWrite = a->wakeFd = -1;
  a->entry[0].fd = a->entry[1].fd = -1;
  gpThreadArgs = a;
  setQuit(0);  // a stop request of an earlier signal path does not stop this one
  int inConsole = 0;
  if (VmkuserCompat_InCOS(&inConsole) != VMK_OK) {
    std::free(a);
    gpThreadArgs = nullptr;
    return AB_ERR_AEN_NOT_STARTED;
  }
  if (pollMode(inConsole)) {
    DebugLog("RegisterMonitorSignal: HWR driver present and support poll\n");
    a->entry[0].fd = ghVelmDevYuda9 >= 0 ? ghVelmDevYuda9 : ghVelmDev;
    a->entry[0].events = POLLIN;
    if (startMonitor(a) != AB_SUCCESS) {
      DebugLog("RegisterMonitorSignal: pthread_create failed\n");
      std::free(a);
      gpThreadArgs = nullptr;
      return AB_ERR_AEN_NOT_STARTED;
    }
    DebugLog("RegisterMonitorSignal: Exit.\n");
    return AB_SUCCESS;
  }
  a->childMode = 1;
  uint32_t rc = InitiateChildEventProcess(0);
  if (rc == AB_SUCCESS) rc = startMonitor(a);
  if (rc != AB_SUCCESS) {
    if (a->pid > 0) {
      kill(a->pid, SIGTERM);
      while (waitpid(a->pid, nullptr, 0) < 0 && errno == EINTR) {
      }
      a->pid = 0;
    }
    if (a->pipeRead >= 0) close(a->pipeRead);
    if (a->pipeWrite >= 0) close(a->pipeWrite);
    std::free(a);
    gpThreadArgs = nullptr;
    return AB_ERR_AEN_NOT_STARTED;
  }
  DebugLog("RegisterMonitorSignal: InitiateChildEventProcess Success\n");
  DebugLog("RegisterMonitorSignal: Exit.\n");
  return AB_SUCCESS;
}

extern "C" uint32_t SetupAenHandler() { return RegisterMonitorSignal(); }

extern "C" void CleanupAenHandler() {
  setQuit(1);
  DebugLog("CleanupAenHandler: Entry\n");
  AB_AEN_THREAD_ARGS *a = gpThreadArgs;
  if (!a) return;
  int inConsole = 0;
  if (VmkuserCompat_InCOS(&inConsole) != VMK_OK) {
    DebugLog("CleanupAenHandler: VmkuserCompat_InCOS failed!");
    return;
  }
  if (!a->childMode) {
    DebugLog("CleanupAenHandler: Calling pthread_detach before\n");
    stopMonitor(a);
    DebugLog("CleanupAenHandler: Calling pthread_detach after\n");
  } else {
    if (a->pid > 0) {
      DebugLog("CleanupAenHandler: Trying to kill gpThreadArgs->pid = %d\n", a->pid);
      if (kill(a->pid, SIGTERM) != 0) {
        DebugLog("CleanupAenHandler: Killing the child process failed, child pid = %d, errno = %s", a->pid,
                 std::strerror(errno));
        a->pid = 0;
      } else {
        pid_t r;
        do {
          r = waitpid(a->pid, nullptr, 0);
          DebugLog("CleanupAenHandler: wait returns %d\n", r);
        } while (r < 0 && errno == EINTR);
      }
    }
    stopMonitor(a);
    if (a->pipeRead >= 0) close(a->pipeRead);
  }
  std::free(a);
  gpThreadArgs = nullptr;
  setQuit(0);
}

extern "C" [[nodiscard]] uint32_t WaitForNextEvent(uint32_t ctrlId, uint32_t sequenceNumber, uint32_t classLocale) {
  DebugLog("WaitForNextEvent: Entry ctrlId %d, seqNum %d\n", ctrlId, sequenceNumber);
  QdxDriverEventRequest req{};
  req.hostNo = static_cast<uint16_t>(GetCtrlHandle(ctrlId));
  req.sequenceNumber = sequenceNumber;
  req.classLocale = classLocale;
  DebugLog("aen: aen.host_no %d, aen.seq_num %d, VELMSAS_IOC_GET_AEN 0x%x\n", req.hostNo, req.sequenceNumber,
           static_cast<unsigned>(kQdxIocArmEventHwr));
  uint32_t rc = AB_ERR_IOCTL_FAILED;
  CABCtrl *c = CABSystem_GetCtrl(&gABSystem, ctrlId);
  if (c && c->family && c->family->family == kQdxFamilySoftwareRaid && !CABCtrl_GetNativeDriverSupportFlag(c) &&
      ABOsPort().ioctl(*c->family->handle, kQdxIocArmEvent, &req) == 0)
    rc = AB_SUCCESS;
  DebugLog("WaitForNextEvent: Exit: retVal 0x%X\n", rc);
  return rc;
}
