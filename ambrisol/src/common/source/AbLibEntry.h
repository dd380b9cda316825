// The entry ProcessLibCommand with its gates and dispatch, and the
// library-level commands: initialisation, re-discovery, tear-down, version
// and parameter commands, event-registration forwarders.
#ifndef AMBRISOL_AB_LIB_ENTRY_H
#define AMBRISOL_AB_LIB_ENTRY_H

#include <stdint.h>

#include "ambrisol/src/common/source/AbOsServices.h"
#include "ambrisol/src/common/source/AbSystem.h"
#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"

extern "C" {

extern uint8_t gExitLib;
extern void *dllInstance;

[[nodiscard]] uint32_t ValidateInput(AB_LIB_CMD_PARAM_S *p);
[[nodiscard]] uint32_t InitLib(void *ctrlList);
[[nodiscard]] uint32_t ReDiscoverControllers(void *ctrlList);
uint32_t CleanLibrary();
uint32_t ExitLib();
[[nodiscard]] uint32_t RegisterForAEN(AB_LIB_CMD_PARAM_S *p);
[[nodiscard]] uint32_t RegisterAEN(AB_REG_AEN_INPUT_S *in, AB_REG_AEN_OUTPUT_S *out);
[[nodiscard]] uint32_t UnRegisterAEN(uint32_t regId);
[[nodiscard]] uint32_t SetLibParameters(AB_LIB_CMD_PARAM_S *p);
[[nodiscard]] uint32_t GetLibVersion(AB_LIB_CMD_PARAM_S *p);
[[nodiscard]] uint32_t GetExtLibVersion(AB_LIB_CMD_PARAM_S *p);
[[nodiscard]] uint32_t GetLibVersionFunc(AB_LIB_VER_S *ver);
[[nodiscard]] uint32_t GetExtLibVersionFunc(AB_EXT_LIB_VER_S *ver);
void _Ambrisol_init();
void _Ambrisol_fini();
}

// Runs fn while holding the controller's mutex; 0x800A when no controller
// has the id, the mutex failure, or fn's status.
template <class Fn>
[[nodiscard]] uint32_t ABWithCtrlLock(uint32_t ctrlId, Fn fn) {
  CABCtrl *c = CABSystem_GetCtrl(&gABSystem, ctrlId);
  if (!c) return AB_ERR_INVALID_CTRL;
  if (uint32_t rc = ABAcquireMutex(CABCtrl_GetMutex(c))) return rc;
  uint32_t rc = fn();
  // Held by this thread: the release cannot fail.
  (void)ABReleaseMutex(CABCtrl_GetMutex(c));
  return rc;
}

#endif
