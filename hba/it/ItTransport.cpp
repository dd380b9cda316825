#include "hba/it/ItTransport.h"

#include "hba/it/ItEvents.h"

#include <cstring>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/HbaSync.h"
#include "hba/it/ItDebug.h"
#include "hba/it/ItSystem.h"

namespace it {

uint32_t VMWARE_NATIVE_DRV_SUPPORT = 0;
vmk_MgmtUserHandle mgmtHandle[hba::kMptMaxInstances] = {};
int ghVelmDev = -1;
pid_t gParentPid = 0;

namespace {

vmk_MgmtCallbackInfo gCallbacks[kMsgzolCallbackCountWithNotify];

bool findCtrl(uint32_t id, hba::MptCtrlView *out) {
  const CABCtrl *c = CABSystem_GetCtrl(id);
  if (!c) return false;
  *out = {c->ctrlId, c->m_handle, c->iocNumber, c->adapterType, c->bus, c->device, c->function,
          c->m_iocFactsReply.ReplyFrameSize, c->readStatus, c->armStatus, c->locationStatus};
  return true;
}

uint32_t countCtrls() { return CABSystem_GetCount(); }

[[nodiscard]] uint32_t addCtrl(const hba::MptNewCtrl &n, uint32_t *id);

void removeCtrl(uint32_t id) { CABSystem_RemoveCtrl(id); }

void setAdapterType(uint32_t id, uint8_t type) {
  if (CABCtrl *c = CABSystem_GetCtrl(id)) c->adapterType = type;
}

void setPortNum(uint32_t id, uint32_t port) {
  if (CABCtrl *c = CABSystem_GetCtrl(id)) c->m_portNum = port;
}

const hba::MptLib kLib = {
    kItCtrlIdBase, kMsgzolVersionIt, static_cast<uint8_t>(kMsgzolAdapterTypeIt), true, true, false,
    &VMWARE_NATIVE_DRV_SUPPORT, mgmtHandle, &ghVelmDev, &gParentPid, gCallbacks, RetrieveNewAensIT,
    findCtrl, countCtrls, addCtrl, removeCtrl, setAdapterType, setPortNum, &gABSystemIT.flags,
    DebugLogV, DebugHexDump, nullptr,
};

[[nodiscard]] uint32_t addCtrl(const hba::MptNewCtrl &n, uint32_t *id) {
  const uint32_t index = CABSystem_GetCount();
  const uint32_t ctrlId = index | kItCtrlIdBase;
  uint32_t m = CABSystem_AddCtrl([&](CABCtrl &ctrl) -> uint32_t {
    ctrl.m_handle = n.handle;
    CABCtrl_SetId(&ctrl, index);
    uint32_t rc = hba::ABInitMutex(kLib, &ctrl.mutex);
    if (rc != 0) return rc;
    ctrl.mutexCreated = true;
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

}  // namespace

const hba::MptLib &ItMptLib() { return kLib; }

int SendMpiIoctl(AB_MPI_IOCTL_S *mpi) { return hba::SendMpiIoctl(kLib, mpi); }

[[nodiscard]] uint32_t DriverPassThru(uint32_t ctrlId, uint32_t callbackId, void *buffer, uint32_t length) {
  return hba::DriverPassThru(kLib, ctrlId, hba::DriverRequest(kLib, callbackId), buffer, length, nullptr);
}

int ResetControllerFunc(uint32_t ctrlId) { return hba::ResetControllerFunc(kLib, ctrlId); }
uint32_t vmwareNativeDriverDiscovery() { return hba::vmwareNativeDriverDiscovery(kLib); }
uint32_t OsSpecificInit() { return hba::OsSpecificInit(kLib); }
uint32_t OSSpecificDiscoverCtrl() { return hba::OSSpecificDiscoverCtrl(kLib); }
uint32_t OSSpecificInitialize() { return hba::OSSpecificInitialize(kLib); }
uint32_t ABInitMutex(pthread_mutex_t *mutex) { return hba::ABInitMutex(kLib, mutex); }

// The driver's notification: what is new goes to the registrations.
void RetrieveNewAensIT(vmk_uint64, vmk_uint64, ...) { hba::RetrieveNewAens(ItAenLib()); }

}  // namespace it
