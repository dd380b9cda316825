// The system object gABSystem (controller list, initialised and suspended
// flags, library parameters, out-of-band fields) and the controller
// records CABCtrl, with their accessor functions.
#ifndef AMBRISOL_AB_SYSTEM_H
#define AMBRISOL_AB_SYSTEM_H

#include <pthread.h>
#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"

struct AB_CTRL_GROUP;

// One controller. Records are copied by value into the list and exchanged
// whole when sorted, so the mutexes live on the heap and the record only
// points to them.
struct CABCtrl {
  int32_t id;                       // -1: free record
  uint32_t portNum;
  uint8_t protocolType;
  uint32_t supportFor256LDs;
  // Not 0: the controller information read that tells the 256-virtual-drive
  // support failed with this status; the support is not known, and the
  // requests whose mailbox depends on it answer this status.
  uint32_t supportFor256LDsUnread;
  // 1: the read that failed at discovery has been made again (once, at the
  // first request that needed the support); its answer stands for the run.
  uint8_t supportFor256LDsProbedAgain;
  uint32_t supportExtLDAllowedOperations;
  uint32_t handle;                  // driver's number for the adapter (SCSI host number)
  uint8_t nativeDriverSupport;      // 1: reached through the management interface
  uint32_t pciLocation;             // bits 0-4 device, 5-7 function, 8-15 bus
  AB_CTRL_GROUP *family;
  pthread_mutex_t *mutex;           // held for every command on the controller
  pthread_mutex_t *oobMutex;        // never created in this library
  pthread_mutex_t *mctpMutex;
  uint8_t oobResetFlag;
  uint8_t eid;
  uint8_t currAppMsgTag;
  // Not 0: the driver could not tell of the controller at discovery (its
  // address and host number are unknown); every command naming it answers
  // this status and nothing is sent.
  uint32_t readStatus;
};

struct MCTPCTRLELEM {
  uint8_t eid;
  uint8_t state;  // 0, 1 or 2
};

struct MCTPCTRL {
  pthread_mutex_t mutex;
  uint32_t count;
  MCTPCTRLELEM elem[64];
};

struct CABSystem {
  pthread_mutex_t mutex;            // created by InitLib
  uint8_t oobFlag;                  // ini key OOB
  char libPath[1025];               // ini key LIBPATH
  uint32_t m_count;
  CABCtrl ctrl[AB_MAX_CONTROLLERS];
  uint32_t initDone;
  AB_LIB_PARAM_S libParam;
  uint32_t suspended;
  uint8_t interfaceType;
  MCTPCTRL mctpCtrl;
  uint32_t mctpRegisteredId;
  void *mctpReqBuf;
  void *mctpRspBuf;
  pthread_mutex_t mctpBufMutex;
};

extern "C" {

extern CABSystem gABSystem;

// ---- CABCtrl ----
void CABCtrl_ctor(CABCtrl *c);
void CABCtrl_dtor(CABCtrl *c);
CABCtrl *CABCtrl_Initialize(CABCtrl *c);
[[nodiscard]] int32_t CABCtrl_GetId(CABCtrl *c);
void CABCtrl_SetId(CABCtrl *c, int32_t id);
[[nodiscard]] uint32_t CABCtrl_GetBus(CABCtrl *c);
void CABCtrl_SetBus(CABCtrl *c, uint32_t bus);
[[nodiscard]] uint32_t CABCtrl_GetDev(CABCtrl *c);
void CABCtrl_SetDev(CABCtrl *c, uint32_t dev);
[[nodiscard]] uint32_t CABCtrl_GetFunc(CABCtrl *c);
void CABCtrl_SetFunc(CABCtrl *c, uint32_t func);
void CABCtrl_SetCtrlInfo(CABCtrl *c, const uint32_t *location);
[[nodiscard]] uint32_t CABCtrl_GetPortNum(CABCtrl *c);
void CABCtrl_SetPortNum(CABCtrl *c, uint32_t port);
uint8_t CABCtrl_GetProtocolType(CABCtrl *c);
void CABCtrl_SetProtocolType(CABCtrl *c, uint8_t type);
[[nodiscard]] uint32_t CABCtrl_GetHandle(CABCtrl *c);
void CABCtrl_SetHandle(CABCtrl *c, uint32_t handle);
[[nodiscard]] uint32_t CABCtrl_GetSupportFor256LDs(CABCtrl *c);
void CABCtrl_SetSupportFor256LDs(CABCtrl *c, uint32_t v);
[[nodiscard]] uint32_t CABCtrl_GetSupportFor256LDsUnread(CABCtrl *c);
void CABCtrl_SetSupportFor256LDsUnread(CABCtrl *c, uint32_t status);
[[nodiscard]] uint32_t CABCtrl_GetSupportExtLDAllowedOperations(CABCtrl *c);
void CABCtrl_SetSupportExtLDAllowedOperations(CABCtrl *c, uint32_t v);
uint8_t CABCtrl_GetNativeDriverSupportFlag(CABCtrl *c);
void CABCtrl_SetNativeDriverSupportFlag(CABCtrl *c, uint8_t v);
uint8_t CABCtrl_GetOobResetFlag(CABCtrl *c);
void CABCtrl_SetOobResetFlag(CABCtrl *c, uint8_t v);
uint8_t CABCtrl_GetEID(CABCtrl *c);
void CABCtrl_SetEID(CABCtrl *c, uint8_t v);
uint8_t CABCtrl_GetCurrAppMsgTag(CABCtrl *c);
void CABCtrl_SetCurrAppMsgTag(CABCtrl *c, uint8_t v);
pthread_mutex_t *CABCtrl_GetMutex(CABCtrl *c);
pthread_mutex_t *CABCtrl_GetOobMutex(CABCtrl *c);
pthread_mutex_t *CABCtrl_GetMCTPMutex(CABCtrl *c);
void CABCtrl_CleanUp(CABCtrl *c);

// ---- CABSystem ----
void CABSystem_ctor(CABSystem *s);
void CABSystem_dtor(CABSystem *s);
CABCtrl *CABSystem_GetCtrl(CABSystem *s, uint32_t ctrlId);
CABCtrl *CABSystem_GetCtrlByPosition(CABSystem *s, uint32_t position);
CABCtrl *CABSystem_GetCtrlByEID(CABSystem *s, uint32_t eid);
void CABSystem_AddCtrl(CABSystem *s, const CABCtrl *rec);
void CABSystem_RemoveCtrl(CABSystem *s, uint32_t ctrlId);
[[nodiscard]] uint32_t CABSystem_IsInitDone(CABSystem *s);
void CABSystem_SetInitDone(CABSystem *s, uint32_t v);
[[nodiscard]] uint32_t CABSystem_GetCount(CABSystem *s);
void CABSystem_SetCount(CABSystem *s, uint32_t v);
pthread_mutex_t *CABSystem_GetMutex(CABSystem *s);
CABCtrl *CABSystem_GetAllCtrls(CABSystem *s);
void CABSystem_GetLibParam(CABSystem *s, AB_LIB_PARAM_S *out);
void CABSystem_SetLibParam(CABSystem *s, const AB_LIB_PARAM_S *in);
uint8_t CABSystem_IsAmbrisolSuspended(CABSystem *s);
void CABSystem_SuspendAmbrisol(CABSystem *s, uint8_t suspend);
uint8_t CABSystem_GetInterfaceType(CABSystem *s);
void CABSystem_SetInterfaceType(CABSystem *s, uint8_t type);
uint8_t CABSystem_GetOobFlag(CABSystem *s);
void CABSystem_SetOobFlag(CABSystem *s, uint8_t v);
const char *CABSystem_GetLibPath(CABSystem *s);
void CABSystem_SetLibPath(CABSystem *s, const char *path);
void CABSystem_CleanUp(CABSystem *s);

[[nodiscard]] uint32_t CABSystem_GetMCTPRegisteredID(CABSystem *s);
void CABSystem_SetMCTPRegisteredID(CABSystem *s, uint32_t v);
void *CABSystem_GetMCTPPtrReqBuf(CABSystem *s);
void CABSystem_SetMCTPPtrReqBuf(CABSystem *s, void *p);
void *CABSystem_GetMCTPPtrRspBuf(CABSystem *s);
void CABSystem_SetMCTPPtrRspBuf(CABSystem *s, void *p);
pthread_mutex_t *CABSystem_GetMCTPBufMutex(CABSystem *s);
uint16_t CABSystem_GetLibParamMCTPMaxDrvrBufSize(CABSystem *s);
uint16_t CABSystem_GetLibParamMCTPVendorID(CABSystem *s);
[[nodiscard]] uint32_t CABSystem_GetLibParamMCTPDeviceIDCount(CABSystem *s);
uint8_t *CABSystem_GetLibParamMCTPDeviceIDArray(CABSystem *s);
[[nodiscard]] uint32_t CABSystem_GetMCTPCTRLCount(CABSystem *s);
[[nodiscard]] uint32_t CABSystem_SetMCTPCTRLCount(CABSystem *s, uint32_t count);
pthread_mutex_t *CABSystem_GetMCTPCTRLMutex(CABSystem *s);
MCTPCTRLELEM *CABSystem_GetMCTPCTRLElemByPos(CABSystem *s, uint32_t pos);
void CABSystem_SetMCTPCTRLElemByPos(CABSystem *s, uint32_t pos, const MCTPCTRLELEM *e);
[[nodiscard]] uint32_t MCTPCTRL_GetCount(MCTPCTRL *m);
[[nodiscard]] uint32_t MCTPCTRL_SetCount(MCTPCTRL *m, uint32_t count);
pthread_mutex_t *MCTPCTRL_GetMutex(MCTPCTRL *m);
MCTPCTRLELEM *MCTPCTRL_GetMCTPCtrlElemByPos(MCTPCTRL *m, uint32_t pos);
void MCTPCTRL_SetMCTPCtrlElemByPos(MCTPCTRL *m, uint32_t pos, const MCTPCTRLELEM *e);
uint8_t MCTPCTRLELEM_GetEID(MCTPCTRLELEM *e);
uint8_t MCTPCTRLELEM_GetState(MCTPCTRLELEM *e);
[[nodiscard]] uint32_t MCTPCTRLELEM_SetState(MCTPCTRLELEM *e, uint8_t state);

// ---- lookups by controller id (0 when no controller has the id) ----
[[nodiscard]] uint32_t GetCtrlBus(uint32_t ctrlId);
uint32_t GetCtrlDev(uint32_t ctrlId);
[[nodiscard]] uint32_t GetCtrlFunc(uint32_t ctrlId);
uint32_t GetCtrlHandle(uint32_t ctrlId);
uint32_t GetInterfaceType();

// ---- controller list ----
void FillCtrlList(AB_CTRL_LIST_S *list);
void SortCtrlListBasedOnBDF(AB_CTRL_LIST_S *list);
[[nodiscard]] uint32_t GetCtrlList(AB_LIB_CMD_PARAM_S *p);       // SYSTEM/3
[[nodiscard]] uint32_t GetLibParameters(AB_LIB_CMD_PARAM_S *p);  // SYSTEM/6
}

// CABSystem_AddCtrl that tells whether the record was added (false: the
// id is listed already or the list is full).
bool CABSystemAddCtrlChecked(CABSystem *s, const CABCtrl *rec);

// Returns the system object to its load state (all controllers gone,
// count 0, not initialised). Part of the library's tear-down.
void ABSystemResetToLoadState();

#endif
