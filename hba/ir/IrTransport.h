// The IR library's road to the message-passing driver: its own transport
// state, and the shared transport (hba/common/MptTransport.h) run on it.
#ifndef HBA_IR_IR_TRANSPORT_H
#define HBA_IR_IR_TRANSPORT_H

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include "hba/common/MptTransport.h"
#include "vmkmgmt.h"

namespace ir {

using AB_MPI_IOCTL_S = hba::AB_MPI_IOCTL_S;

inline constexpr uint32_t kIrMinTimeout = hba::kMptMinTimeout;
inline constexpr uint32_t kIrBusyTries = hba::kMptBusyTries;
inline constexpr uint32_t kIrBusyWaitMs = hba::kMptBusyWaitMs;
inline constexpr uint32_t kIrMaxInstances = hba::kMptMaxInstances;

extern uint32_t VMWARE_NATIVE_DRV_SUPPORT;
extern vmk_MgmtUserHandle mgmtHandle[kIrMaxInstances];
extern int ghVelmDev;
extern pid_t gParentPid;

// The IR library's state and controller table as the shared transport
// sees them.
const hba::MptLib &IrMptLib();

[[nodiscard]] int SendMpiIoctl(AB_MPI_IOCTL_S *mpi);
[[nodiscard]] int SendMsgzolIoctl(AB_MPI_IOCTL_S *mpi);
// Releases every buffer of the descriptor.
using hba::FreeMpiIoctl;

// A header-prefixed driver request (callback id on the native path, the
// control-node request code otherwise); `out` is set to 0.
[[nodiscard]] uint32_t DriverPassThru(uint32_t ctrlId, unsigned long request, void *buffer, uint32_t length, uint32_t *out);
[[nodiscard]] uint32_t vmwareDriverPassThru(int descriptor, uint32_t ctrlId, unsigned long request, void *buffer,
                              uint32_t length, uint32_t *out);
[[nodiscard]] int ResetControllerFunc(uint32_t ctrlId);
// The driver's diagnostic-buffer request (sub-command 1 register, 2
// unregister, 3 query, 4 read, 5 release): not offered on this platform,
// it answers 0x800E.
[[nodiscard]] uint32_t DiagBufferRequest(uint32_t ctrlId, uint8_t subCommand, uint32_t uniqueId);

[[nodiscard]] uint32_t vmwareNativeDriverDiscovery();
[[nodiscard]] uint32_t OsSpecificInit();
[[nodiscard]] uint32_t init_ioctl_handler();
[[nodiscard]] uint32_t OSSpecificDiscoverCtrl();
[[nodiscard]] uint32_t ab_proc_get_host_no(uint32_t ctrlId, uint32_t *hostNo);
[[nodiscard]] uint32_t OSSpecificInitialize();

// The user-side row 24 of the callback table: the driver's event
// notification.
void RetrieveNewAens(vmk_uint64 cookie, vmk_uint64 instanceId, ...);

}  // namespace ir

#endif
