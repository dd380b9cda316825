// The event signal path: notices that a RAID driver has new events and
// runs RetrieveNewAens. Either a monitor thread polls a driver node, or
// (console OS of hosts before 4.0) a forked child turns the driver's SIGIO
// into bytes on a pipe that the monitor thread reads.
#ifndef AMBRISOL_AB_EVENT_SIGNAL_H
#define AMBRISOL_AB_EVENT_SIGNAL_H

#include <poll.h>
#include <pthread.h>
#include <stdint.h>
#include <sys/types.h>

// Thread arguments of the signal path (one per library).
struct AB_AEN_THREAD_ARGS {
  int pipeRead;             // child mode
  int pipeWrite;            // child mode
  struct pollfd entry[2];   // 0: the driver node or the pipe; 1: the stop request
  pid_t pid;                // child mode, 0 when none
  pthread_t thread;         // the monitor thread
  int wakeFd;               // written to stop the monitor
  int childMode;            // the mode chosen at set-up
  int threadStarted;
};

extern "C" {

extern AB_AEN_THREAD_ARGS *gpThreadArgs;
extern int gQuitAEN;  // stop request of the monitor thread (atomic access)

[[nodiscard]] uint32_t SetupAenHandler();
void CleanupAenHandler();
[[nodiscard]] uint32_t RegisterMonitorSignal();
[[nodiscard]] uint32_t WaitForNextEvent(uint32_t ctrlId, uint32_t sequenceNumber, uint32_t classLocale);
[[nodiscard]] uint32_t InitiateChildEventProcess(uint32_t index);
pid_t child(AB_AEN_THREAD_ARGS *args);
void *vm_monitor(void *args);
}

#endif
