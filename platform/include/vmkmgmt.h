/*
 * ESXi driver-management library (libvmkmgmt): the calls the controller
 * libraries make to reach a driver's management-interface instance.
 */
#ifndef VMKMGMT_H
#define VMKMGMT_H

#include <stdint.h>

#include "qov_nodiscard.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8_t vmk_uint8;
typedef uint16_t vmk_uint16;
typedef uint32_t vmk_uint32;
typedef uint64_t vmk_uint64;
typedef int vmk_ReturnStatus; /* 0: success */

#define VMK_OK 0
#define VMK_MISC_NAME_MAX 32
#define VMK_MGMT_MAX_CALLBACK_PARMS 4

typedef struct vmk_Name {
  char string[VMK_MISC_NAME_MAX];
} vmk_Name;

/* Where a callback runs. */
#define VMK_MGMT_CALLBACK_KERNEL 1 /* the driver implements it */
#define VMK_MGMT_CALLBACK_USER 2   /* the library implements it */

/* Parameter direction of a callback parameter. */
#define VMK_MGMT_PARMTYPE_IN 0
#define VMK_MGMT_PARMTYPE_OUT 1
#define VMK_MGMT_PARMTYPE_INOUT 2

/*
 * A user-side callback, run by the platform in the library's process when the
 * driver posts a notification: cookie of the handle, instance id, then
 * numParms parameter pointers (none for the event notifications).
 */
typedef void (*vmk_MgmtCallback)(vmk_uint64 cookie, vmk_uint64 instanceId, ...);

typedef struct vmk_MgmtCallbackInfo {
  vmk_uint32 location;     /* VMK_MGMT_CALLBACK_KERNEL or _USER */
  vmk_MgmtCallback callback; /* user side only; null for kernel callbacks */
  vmk_uint32 synchronous;  /* 1: the invocation returns after the driver ran it */
  vmk_uint32 numParms;
  vmk_uint32 parmSizes[VMK_MGMT_MAX_CALLBACK_PARMS];
  vmk_uint32 parmTypes[VMK_MGMT_MAX_CALLBACK_PARMS];
  vmk_uint64 callbackId;
} vmk_MgmtCallbackInfo;

/* Names one management-interface instance: version, name and vendor must
 * match the instance a driver registered. */
typedef struct vmk_MgmtApiSignature {
  vmk_uint32 version;
  vmk_Name name;
  vmk_Name vendor;
  vmk_uint32 numCallbacks;
  vmk_MgmtCallbackInfo *callbacks;
} vmk_MgmtApiSignature;

typedef struct vmk_MgmtUserHandleInt *vmk_MgmtUserHandle;

/* Fills a name from a text (truncated to the name's size). */
QOV_NODISCARD vmk_ReturnStatus vmk_NameInitialize(vmk_Name *name, const char *text);
/* printf-style fill of a name. */
QOV_NODISCARD vmk_ReturnStatus vmk_NameFormat(vmk_Name *name, const char *format, ...);

/* Opens the instance the signature names. 0 when it exists; nonzero and
 * *handle untouched otherwise. */
QOV_NODISCARD int vmk_MgmtUserInit(vmk_MgmtApiSignature *signature, vmk_uint64 cookie,
                                   vmk_MgmtUserHandle *handle);
/* Starts the use of an opened instance; from here on the platform runs the
 * signature's user-side callbacks when the driver posts them. 0 on success. */
QOV_NODISCARD int vmk_MgmtUserBegin(vmk_MgmtUserHandle handle);
/* Invokes kernel callback callbackId of the instance with numParams in/out
 * buffers (the sizes come from the signature's callback table). 0 on
 * success; otherwise nonzero with errno set (EAGAIN: the driver is busy). */
QOV_NODISCARD int vmk_MgmtUserCallbackInvokeInt(vmk_MgmtUserHandle handle,
                                                vmk_uint64 instanceId, vmk_uint64 callbackId,
                                                vmk_uint32 numParams, ...);
/* Closes a handle. */
QOV_NODISCARD int vmk_MgmtUserDestroy(vmk_MgmtUserHandle handle);

#ifdef __cplusplus
}
#endif

#endif
