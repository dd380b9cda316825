// The IR library's road to the message-passing driver: MPI requests and
// driver requests through the driver's management instances or its control
// node, the hard reset, the two discovery passes that create the controller
// objects and the start-up check for the ESXi host.
#ifndef HBA_IR_IR_TRANSPORT_H
#define HBA_IR_IR_TRANSPORT_H

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include "vmkmgmt.h"

namespace ir {

// One MPI request with its buffers (all from IrAllocLow, so that their
// addresses fit the driver's 32-bit fields).
struct AB_MPI_IOCTL_S {
  void *pDataWrite;
  void *pMessageFrame;
  void *pReplyFrame;
  void *pDataRead;
  void *pSenseData;
  uint32_t ctrlId;
  uint16_t dataDirection;  // 0 read or none, 1 write
  uint16_t reserved1;
  uint32_t reserved2;
  uint32_t timeout;  // seconds; raised to 180 by the transport
  uint32_t reserved3;
  uint32_t dataWriteSize;
  uint32_t messageFrameSize;
  uint32_t replyFrameSize;
  uint32_t dataReadSize;
  uint32_t senseDataSize;
  uint32_t reserved4;
};

inline constexpr uint32_t kIrMinTimeout = 180;
inline constexpr uint32_t kIrBusyTries = 181;
inline constexpr uint32_t kIrBusyWaitMs = 2000;
inline constexpr uint32_t kIrMaxInstances = 1024;

extern uint32_t VMWARE_NATIVE_DRV_SUPPORT;
extern vmk_MgmtUserHandle mgmtHandle[kIrMaxInstances];
extern int ghVelmDev;
extern pid_t gParentPid;

int SendMpiIoctl(AB_MPI_IOCTL_S *mpi);
int SendMsgzolIoctl(AB_MPI_IOCTL_S *mpi);
// Releases every buffer of the descriptor.
void FreeMpiIoctl(AB_MPI_IOCTL_S *mpi);

// A header-prefixed driver request (callback id on the native path, the
// control-node request code otherwise); `out` is set to 0.
uint32_t DriverPassThru(uint32_t ctrlId, unsigned long request, void *buffer, uint32_t length, uint32_t *out);
uint32_t vmwareDriverPassThru(int descriptor, uint32_t ctrlId, unsigned long request, void *buffer,
                              uint32_t length, uint32_t *out);
int ResetControllerFunc(uint32_t ctrlId);
// The driver's diagnostic-buffer request (sub-command 1 register, 2
// unregister, 3 query, 4 read, 5 release): not offered on this platform,
// it answers 0x800E.
uint32_t DiagBufferRequest(uint32_t ctrlId, uint8_t subCommand, uint32_t uniqueId);

uint32_t vmwareNativeDriverDiscovery();
uint32_t OsSpecificInit();
uint32_t init_ioctl_handler();
uint32_t OSSpecificDiscoverCtrl();
uint32_t ab_proc_get_host_no(uint32_t ctrlId, uint32_t *hostNo);
uint32_t OSSpecificInitialize();

// The user-side row 24 of the callback table: the driver's event
// notification.
void RetrieveNewAens(vmk_uint64 cookie, vmk_uint64 instanceId, ...);

}  // namespace ir

#endif
