// Event registration and delivery: the registration table gAenReg, one
// CAenProcessor per registration with its delivery thread, the look for
// new events after a driver signal, and the EVENT commands.
#ifndef AMBRISOL_AB_EVENTS_H
#define AMBRISOL_AB_EVENTS_H

#include <pthread.h>
#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"

struct CAenProcessor {
  uint32_t m_newEventFound;       // events signalled since the current pass began
  uint32_t inProgress;            // 1 while a delivery thread exists
  AB_REG_AEN_INPUT_S m_regAenInput;  // registered controllers, next sequence numbers, callback
  pthread_mutex_t m_mutex;
  uint32_t mutexFailed;
  uint32_t regId;
};

// What the library has noticed of one controller's events.
struct AB_PROC_SEQ_INFO {
  uint32_t procSeqNum;            // newest sequence number taken notice of
  uint32_t registered;            // 1 once any registration named the controller
  uint32_t classLocale;           // smallest class, OR of the locales
};

struct CAenRegistration {
  uint32_t count;
  CAenProcessor *proc[AB_MAX_AEN_REGISTRATIONS];
  AB_PROC_SEQ_INFO m_psi[AB_MAX_CONTROLLERS];
  uint32_t nextRegId;
  pthread_mutex_t m_mutex;
  uint32_t started;               // the driver signal path runs for the registrations
};

extern "C" {

extern CAenRegistration gAenReg;

void CAenRegistration_ctor(CAenRegistration *t);
void CAenRegistration_dtor(CAenRegistration *t);
pthread_mutex_t *CAenRegistration_GetMutex(CAenRegistration *t);
[[nodiscard]] uint32_t CAenRegistration_InitAEN(CAenRegistration *t);
[[nodiscard]] uint32_t CAenRegistration_Register(CAenRegistration *t, AB_REG_AEN_INPUT_S *in, AB_REG_AEN_OUTPUT_S *out);
[[nodiscard]] uint32_t CAenRegistration_UnRegister(CAenRegistration *t, uint32_t regId);
void CAenRegistration_CleanUp(CAenRegistration *t);
[[nodiscard]] uint32_t CAenRegistration_WaitForNextEventAll(CAenRegistration *t, uint32_t *counts, uint32_t all);
uint32_t IsEventMaskValid(uint32_t classLocale);
[[nodiscard]] uint32_t IsEventValid(uint32_t eventClassLocale, uint32_t registeredClassLocale);

void CAenProcessor_ctor(CAenProcessor *p);
void CAenProcessor_dtor(CAenProcessor *p);
void CAenProcessor_SetRegId(CAenProcessor *p, uint32_t id);
[[nodiscard]] uint32_t CAenProcessor_GetRegId(CAenProcessor *p);
pthread_mutex_t *CAenProcessor_GetMutex(CAenProcessor *p);
void CAenProcessor_CleanUp(CAenProcessor *p);
// Body of the delivery thread: passes until nothing new is pending.
void CAenProcessor_GetEventsCallback(CAenProcessor *p);

void RetrieveNewAens();
[[nodiscard]] int32_t GetEvtCount(uint32_t newest, uint32_t start);
[[nodiscard]] uint32_t GetEvents(uint32_t ctrlId, uint32_t start, uint32_t classLocale, uint32_t size, void *buf);
[[nodiscard]] uint32_t GetEventSequenceInfoFunc(uint32_t ctrlId, void *buf);
[[nodiscard]] uint32_t GetEventSequenceInfo(AB_LIB_CMD_PARAM_S *p);  // 7/0
[[nodiscard]] uint32_t GetEventDetails(AB_LIB_CMD_PARAM_S *p);       // 7/1
[[nodiscard]] uint32_t ClearEvents(AB_LIB_CMD_PARAM_S *p);           // 7/2
}

// Returns the registration table to its load state (library tear-down).
void ABAenResetToLoadState();

#endif
