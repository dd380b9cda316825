// Controllers reached through the ESXi driver-management interface:
// discovery over the "qdxIoctlInterface"+N instances, the signature and
// callback table, and the handle kept per controller id.
#ifndef AMBRISOL_AB_MGMT_INTERFACE_H
#define AMBRISOL_AB_MGMT_INTERFACE_H

#include <stdint.h>

#include "ambrisol/AbLibRecords.h"
#include "vmkmgmt.h"

extern "C" {

// Management handles by controller id.
extern vmk_MgmtUserHandle mgmtNativeDriverHandle[AB_MAX_CONTROLLERS];

[[nodiscard]] uint32_t DiscoverCtrlViaNativeDriver(AB_CTRL_LIST_S *list, uint32_t family);
}

// Fills the signature of instance N; its callbacks are the library's table
// `qdxIoctl`.
void ABFillQdxSignature(uint32_t instance, vmk_MgmtApiSignature *sig);
vmk_MgmtUserHandle ABGetMgmtHandle(uint32_t ctrlId);
// Closes every management handle (library tear-down).
void ABDestroyMgmtHandles();

#endif
