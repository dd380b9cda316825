// The road to the message-passing driver that the IR and IT libraries
// share: MPI requests and driver requests through the driver's management
// instances or its control node, the hard reset, the two discovery passes
// and the start-up check for the ESXi host. Each library hands in an
// MptLib naming its own state (handles, control-node descriptor, flags),
// its controller table and its debug channel; nothing here is shared
// between the two libraries at run time.
#ifndef HBA_COMMON_MPT_TRANSPORT_H
#define HBA_COMMON_MPT_TRANSPORT_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include "cli/services/ResultFunction.h"
#include "msgzol/MsgzolIoctl.h"
#include "vmkmgmt.h"

namespace hba {

// One MPI request with its buffers (all from AllocLow, so that their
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

inline constexpr uint32_t kMptMinTimeout = 180;
inline constexpr uint32_t kMptBusyTries = 181;
inline constexpr uint32_t kMptBusyWaitMs = 2000;
inline constexpr uint32_t kMptMaxInstances = 1024;

// What the transport needs to know of a controller.
struct MptCtrlView {
  uint32_t ctrlId;
  uint32_t handle;     // the driver's adapter number
  uint32_t iocNumber;  // reported by the management interface
  uint8_t adapterType;
  uint8_t bus, device, function;  // PCI location
  uint8_t replyFrameSize;         // IOC facts, in 32-bit words
  uint32_t readStatus;            // not 0: could not be read at discovery
  uint32_t armStatus;             // not 0: its events could not be enabled at start-up
  uint32_t locationStatus;        // not 0: its PCI location could not be read at discovery
};

// A controller found by a discovery pass.
struct MptNewCtrl {
  uint32_t handle;
  uint32_t portNum;
  uint32_t iocNumber;
  uint8_t adapterType;
  // Not 0: the driver could not tell of the adapter (the status every
  // request naming it then answers); it keeps its place in the list.
  uint32_t readStatus = 0;
};

// One library's view of its own state.
struct MptLib {
  uint32_t idBase;           // 0x04000000 or 0x05000000
  uint32_t signatureBase;    // management signature version base
  uint8_t adapterType;       // the adapter type the library serves
  bool nativeStopsAtOther;   // the native pass ends at an adapter of another type
  bool dumpsPayload;         // a management request's payload goes to the hex dump
  // Both libraries ask every IOC number of the control node and keep the
  // adapters of their type; one whose information cannot be read is of no
  // known type, and only the library with this flag lists it (unread), so
  // that it is listed once. One the other library's pass has read is of
  // that type, and its library lists it unread.
  bool listsUnreadOnNode;
  // The library's own transport state.
  uint32_t *nativeSupport;
  vmk_MgmtUserHandle *mgmtHandle;  // kMptMaxInstances entries
  int *ghVelmDev;
  pid_t *parentPid;
  vmk_MgmtCallbackInfo *callbacks;  // kMsgzolCallbackCountWithNotify rows
  vmk_MgmtCallback eventCallback;   // the user row 24
  // The controller table.
  ResultFunction<bool(uint32_t ctrlId, MptCtrlView *out)> find;
  ResultFunction<uint32_t()> count;
  // Builds the controller at the next position (with its mutex); its id
  // into `id`; 0 or the mutex status.
  ResultFunction<uint32_t(const MptNewCtrl &ctrl, uint32_t *id)> add;
  void (*remove)(uint32_t ctrlId);
  void (*setAdapterType)(uint32_t ctrlId, uint8_t type);
  void (*setPortNum)(uint32_t ctrlId, uint32_t port);
  uint8_t *sysFlags;  // bit 0: sysfs present
  // The debug channel: a level mask and a printf-style message.
  void (*vlog)(uint32_t level, const char *format, va_list ap);
  ResultFunction<uint32_t(uint32_t level, const char *name, const void *data, uint32_t length)> hexDump;
  // The name of a masked IOC status for log lines (may be null).
  ResultFunction<const char *(uint16_t status)> iocStatusName;
};

void MptLog(const MptLib &lib, uint32_t level, const char *format, ...) __attribute__((format(printf, 3, 4)));

// Level masks of the messages (the IR library writes every level alike).
inline constexpr uint32_t kMptLogStep = 0x1;
inline constexpr uint32_t kMptLogFail = 0x2;
inline constexpr uint32_t kMptLogEvents = 0x8000;
inline constexpr uint32_t kMptLogProgress = 0x40000;

[[nodiscard]] int SendMpiIoctl(const MptLib &lib, AB_MPI_IOCTL_S *mpi);
[[nodiscard]] int SendMsgzolIoctl(const MptLib &lib, AB_MPI_IOCTL_S *mpi);
void FreeMpiIoctl(AB_MPI_IOCTL_S *mpi);
// A zeroed descriptor with a request frame, a reply and optional sense
// buffer; false when one could not be allocated.
bool PrepareMpiIoctl(AB_MPI_IOCTL_S *mpi, uint32_t ctrlId, uint32_t frame, uint32_t reply, uint32_t sense);

// Whether the controller could not be read at discovery: the library then
// sends it nothing but the arming of its driver events.
bool UnreadAtDiscovery(const MptLib &lib, uint32_t ctrlId);

// A header-prefixed driver request (callback id on the native path, the
// control-node request code otherwise); `out` is set to 0.
[[nodiscard]] uint32_t DriverPassThru(const MptLib &lib, uint32_t ctrlId, unsigned long request, void *buffer, uint32_t length,
                        uint32_t *out);
[[nodiscard]] uint32_t vmwareDriverPassThru(const MptLib &lib, int descriptor, uint32_t ctrlId, unsigned long request, void *buffer,
                              uint32_t length, uint32_t *out);
// The request a library names by its callback id, on the path in use:
// the id itself on the native path, the control-node code otherwise.
unsigned long DriverRequest(const MptLib &lib, uint32_t callbackId);
[[nodiscard]] int ResetControllerFunc(const MptLib &lib, uint32_t ctrlId);

[[nodiscard]] uint32_t vmwareNativeDriverDiscovery(const MptLib &lib);
[[nodiscard]] uint32_t OsSpecificInit(const MptLib &lib);
[[nodiscard]] uint32_t init_ioctl_handler(const MptLib &lib);
[[nodiscard]] uint32_t OSSpecificDiscoverCtrl(const MptLib &lib);
[[nodiscard]] uint32_t ab_proc_get_host_no(const MptLib &lib, uint32_t ctrlId, uint32_t *hostNo);
[[nodiscard]] uint32_t OSSpecificInitialize(const MptLib &lib);

// The driver's adapter information (80 bytes, zeroed first), logged as the
// adapter information page.
[[nodiscard]] uint32_t GetAdapterInfoCommon(const MptLib &lib, uint32_t ctrlId, zol2_adapter_info *out);

}  // namespace hba

#endif
