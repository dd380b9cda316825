#include "hba/ir/IrTransport.h"

#include <cstdarg>
#include <cstdio>

#include "ambrisol/AbLibCommand.h"
#include "hba/ir/IrAen.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrImage.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrSync.h"
#include "hba/ir/IrSystem.h"
#include "msgzol/MsgzolIoctl.h"

namespace ir {

uint32_t VMWARE_NATIVE_DRV_SUPPORT = 0;
vmk_MgmtUserHandle mgmtHandle[kIrMaxInstances] = {};
int ghVelmDev = -1;
pid_t gParentPid = 0;

namespace {

// The library's callback table: the eight kernel rows and the user row 24.
vmk_MgmtCallbackInfo gCallbacks[kMsgzolCallbackCountWithNotify];

bool findCtrl(uint32_t id, hba::MptCtrlView *out) {
  const CABCtrl *c = gABSystemIR.GetCtrl(id);
  if (!c) return false;
  *out = {c->ctrlId, c->m_handle, c->iocNumber, c->adapterType, c->bus, c->device, c->function,
          c->m_iocFactsReply.ReplyFrameSize, c->readStatus, c->armStatus, c->locationStatus};
  return true;
}

uint32_t countCtrls() { return gABSystemIR.m_count; }

[[nodiscard]] uint32_t addCtrl(const hba::MptNewCtrl &n, uint32_t *id) {
  const uint32_t ctrlId = gABSystemIR.m_count | kIrCtrlIdBase;
  uint32_t m = gABSystemIR.AddCtrl([&](CABCtrl &ctrl) -> uint32_t {
    ctrl.m_handle = n.handle;
    ctrl.ctrlId = ctrlId;
    uint32_t rc = ABInitMutex(&ctrl.mutex);
    if (rc != 0) return rc;
    ctrl.adapterType = n.adapterType;
    ctrl.m_portNum = n.portNum;
    ctrl.iocNumber = n.iocNumber;
    ctrl.readStatus = n.readStatus;
    return AB_SUCCESS;
  });
  if (m != 0) return m;
  *id = ctrlId;
  return AB_SUCCESS;
}

void removeCtrl(uint32_t id) { gABSystemIR.RemoveCtrl(id); }

void setAdapterType(uint32_t id, uint8_t type) {
  if (CABCtrl *c = gABSystemIR.GetCtrl(id)) c->adapterType = type;
}

void setPortNum(uint32_t id, uint32_t port) {
  if (CABCtrl *c = gABSystemIR.GetCtrl(id)) c->m_portNum = port;
}

void vlog(uint32_t, const char *format, va_list ap) {
  if (gABDebugIR.level == 0) return;
  char text[1024];
  std::vsnprintf(text, sizeof text, format, ap);
  gABDebugIR.Write(text);
}

[[nodiscard]] uint32_t hexDump(uint32_t, const char *name, const void *data, uint32_t length) {
  return DebugHexDump(name, data, length);
}

const hba::MptLib kLib = {
    kIrCtrlIdBase, kMsgzolVersionIr, static_cast<uint8_t>(kMsgzolAdapterTypeIr), false, false, true,
    &VMWARE_NATIVE_DRV_SUPPORT, mgmtHandle, &ghVelmDev, &gParentPid, gCallbacks, RetrieveNewAens,
    findCtrl, countCtrls, addCtrl, removeCtrl, setAdapterType, setPortNum, &gABSystemIR.flags,
    vlog, hexDump, GetIocStatusString,
};

}  // namespace

const hba::MptLib &IrMptLib() { return kLib; }

void RetrieveNewAens(vmk_uint64, vmk_uint64, ...) { RetrieveNewAensNow(); }

int SendMpiIoctl(AB_MPI_IOCTL_S *mpi) { return hba::SendMpiIoctl(kLib, mpi); }
int SendMsgzolIoctl(AB_MPI_IOCTL_S *mpi) { return hba::SendMsgzolIoctl(kLib, mpi); }

[[nodiscard]] uint32_t DriverPassThru(uint32_t ctrlId, unsigned long request, void *buffer, uint32_t length, uint32_t *out) {
  return hba::DriverPassThru(kLib, ctrlId, request, buffer, length, out);
}

[[nodiscard]] uint32_t vmwareDriverPassThru(int descriptor, uint32_t ctrlId, unsigned long request, void *buffer,
                              uint32_t length, uint32_t *out) {
  return hba::vmwareDriverPassThru(kLib, descriptor, ctrlId, request, buffer, length, out);
}

int ResetControllerFunc(uint32_t ctrlId) { return hba::ResetControllerFunc(kLib, ctrlId); }
uint32_t vmwareNativeDriverDiscovery() { return hba::vmwareNativeDriverDiscovery(kLib); }
uint32_t OsSpecificInit() { return hba::OsSpecificInit(kLib); }
uint32_t init_ioctl_handler() { return hba::init_ioctl_handler(kLib); }
uint32_t OSSpecificDiscoverCtrl() { return hba::OSSpecificDiscoverCtrl(kLib); }
uint32_t ab_proc_get_host_no(uint32_t ctrlId, uint32_t *hostNo) { return hba::ab_proc_get_host_no(kLib, ctrlId, hostNo); }
uint32_t OSSpecificInitialize() { return hba::OSSpecificInitialize(kLib); }

uint32_t DiagBufferRequest(uint32_t, uint8_t, uint32_t) { return AB_ERR_INVALID_CMD; }

}  // namespace ir
