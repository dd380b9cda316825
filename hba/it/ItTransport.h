// The IT library's own operating-system state (handles, control-node
// descriptor, flags) and the shared transport run on it, with the IT
// differences: signature versions 0xFC, adapter type 7 on both discovery
// paths, ids ORed with 0x05000000, requests named by callback id.
#ifndef HBA_IT_IT_TRANSPORT_H
#define HBA_IT_IT_TRANSPORT_H

#include <stdint.h>
#include <sys/types.h>

#include "hba/common/MptTransport.h"
#include "msgzol/MsgzolIoctl.h"
#include "vmkmgmt.h"

namespace it {

using AB_MPI_IOCTL_S = hba::AB_MPI_IOCTL_S;

extern uint32_t VMWARE_NATIVE_DRV_SUPPORT;
extern vmk_MgmtUserHandle mgmtHandle[hba::kMptMaxInstances];
extern int ghVelmDev;
extern pid_t gParentPid;

const hba::MptLib &ItMptLib();

[[nodiscard]] int SendMpiIoctl(AB_MPI_IOCTL_S *mpi);
// A driver request by its callback id (16, 17, 19, 20, 21); the control
// node gets the matching request code.
[[nodiscard]] uint32_t DriverPassThru(uint32_t ctrlId, uint32_t callbackId, void *buffer, uint32_t length);
[[nodiscard]] int ResetControllerFunc(uint32_t ctrlId);
[[nodiscard]] uint32_t vmwareNativeDriverDiscovery();
[[nodiscard]] uint32_t OsSpecificInit();
[[nodiscard]] uint32_t OSSpecificDiscoverCtrl();
[[nodiscard]] uint32_t OSSpecificInitialize();

// The user-side row 24 of the IT callback table.
void RetrieveNewAensIT(vmk_uint64 cookie, vmk_uint64 instanceId, ...);

// 0x8018 or 0.
[[nodiscard]] uint32_t ABInitMutex(pthread_mutex_t *mutex);

}  // namespace it

#endif
