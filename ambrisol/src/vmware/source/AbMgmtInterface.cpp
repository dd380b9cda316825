#include "ambrisol/src/vmware/source/AbMgmtInterface.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/common/source/AbDiscovery.h"
#include "ambrisol/src/common/source/AbEvents.h"
#include "ambrisol/src/common/source/AbOsServices.h"
#include "ambrisol/src/common/source/AbSystem.h"
#include "qdx/QdxDriverIoctl.h"
#include "qov_driver_errno.h"

extern "C" {
vmk_MgmtUserHandle mgmtNativeDriverHandle[AB_MAX_CONTROLLERS];
}

namespace {

constexpr uint32_t kMaxInstances = 1024;

// Event callbacks run on the platform's thread; tear-down waits for a
// running one before the state it uses goes away.
std::atomic<bool> gCallbacksEnabled{false};
std::atomic<int> gCallbacksRunning{0};

// Callback 21: the driver has new events.
void RetrieveNewAensCallback(vmk_uint64, vmk_uint64, ...) {
  gCallbacksRunning.fetch_add(1);
  if (gCallbacksEnabled.load()) RetrieveNewAens();
  gCallbacksRunning.fetch_sub(1);
}

struct Found {
  vmk_MgmtUserHandle handle;
  AB_ADAPTER_REC adapter;
  uint32_t readStatus;  // not 0: the adapter could not be read
};

// The library's callback table `qdxIoctl`: the same rows for every
// instance, so it is laid down once rather than for each of the thousand
// probes. The platform reads it only (it copies the rows it keeps).
vmk_MgmtCallbackInfo qdxIoctl[kQdxMgmtCallbackCount] = {
    {VMK_MGMT_CALLBACK_KERNEL, nullptr, 1, 1, {96}, {VMK_MGMT_PARMTYPE_INOUT}, kQdxCbDriverVersion},
    {VMK_MGMT_CALLBACK_KERNEL, nullptr, 1, 1, {16}, {VMK_MGMT_PARMTYPE_INOUT}, kQdxCbAdapterInfo},
    {VMK_MGMT_CALLBACK_KERNEL, nullptr, 1, 1, {276}, {VMK_MGMT_PARMTYPE_INOUT}, kQdxCbFirePacket},
    {VMK_MGMT_CALLBACK_KERNEL, nullptr, 1, 1, {116}, {VMK_MGMT_PARMTYPE_INOUT}, kQdxCbPciInfo},
    {VMK_MGMT_CALLBACK_USER, RetrieveNewAensCallback, 0, 0, {}, {}, kQdxCbEventNotify},
};

}  // namespace

void ABFillQdxSignature(uint32_t instance, vmk_MgmtApiSignature *sig) {
  std::memset(sig, 0, sizeof *sig);
  sig->version = qdxMgmtSignatureVersion(instance);
  // Our own names, never null: the only failure there is.
  (void)vmk_NameFormat(&sig->name, "%s%d", kQdxMgmtInterfaceName, static_cast<int>(instance));
  (void)vmk_NameInitialize(&sig->vendor, kQdxMgmtVendorName);
  sig->numCallbacks = kQdxMgmtCallbackCount;
  sig->callbacks = qdxIoctl;
}

vmk_MgmtUserHandle ABGetMgmtHandle(uint32_t ctrlId) {
  return ctrlId < AB_MAX_CONTROLLERS ? mgmtNativeDriverHandle[ctrlId] : nullptr;
}

void ABDestroyMgmtHandles() {
  gCallbacksEnabled.store(false);
  // A handle is given up either way: a failed destroy leaves nothing to undo.
  for (vmk_MgmtUserHandle &h : mgmtNativeDriverHandle) {
    if (h) (void)vmk_MgmtUserDestroy(h);
    h = nullptr;
  }
  while (gCallbacksRunning.load() != 0) Sleep(1);
}

extern "C" [[nodiscard]] uint32_t DiscoverCtrlViaNativeDriver(AB_CTRL_LIST_S *list, uint32_t family) {
  DebugLog("DiscoverCtrlViaNativeDriver entry\n");
  gCallbacksEnabled.store(true);
  // Never more adapters than the controller table still holds.
  uint32_t room = AB_MAX_CONTROLLERS - CABSystem_GetCount(&gABSystem);
  if (list->count < AB_MAX_CONTROLLERS && AB_MAX_CONTROLLERS - list->count < room)
    room = AB_MAX_CONTROLLERS - list->count;
  Found found[AB_MAX_CONTROLLERS];
  uint32_t n = 0;
  for (uint32_t inst = 0; inst < kMaxInstances && n < room; ++inst) {
    vmk_MgmtApiSignature sig;
    ABFillQdxSignature(inst, &sig);
    vmk_MgmtUserHandle h = nullptr;
    if (ABOsPort().mgmtInit(&sig, 0, &h) != 0) {
      const int err = errno;
      // Only "no such instance" leaves the number free; a management
      // library that cannot be asked leaves the controllers unknown.
      if (err == ENOENT) continue;
      DebugLog("DiscoverCtrlViaNativeDriver: instance %u could not be opened, errno %d\n", inst, err);
      // Handles given up on the way out: a failed destroy leaves nothing to undo.
      for (uint32_t k = 0; k < n; ++k) (void)vmk_MgmtUserDestroy(found[k].handle);
      return AB_ERR_OS_DEVICE;
    }
    // An instance that cannot be started keeps its place, unread, as one
    // whose adapter information cannot be read.
    if (vmk_MgmtUserBegin(h) != 0) {
      DebugLog("DiscoverCtrlViaNativeDriver: instance %u could not be started, errno %d\n", inst, errno);
      found[n].handle = h;
      found[n].adapter = {};
      found[n].readStatus = AB_ERR_IOCTL_FAILED;
      ++n;
      continue;
    }
    QdxDriverAdapterInfo info;
    std::memset(&info, 0, sizeof info);
    info.adapterIndex = static_cast<uint8_t>(inst);
    if (ABOsPort().mgmtInvoke(h, kQdxCbAdapterInfo, &info) != 0) {
      const int err = errno;
      // An instance whose adapter could not be read keeps its place,
      // unread; only "no adapter" frees it.
      if (qovNoAdapterThere(err)) {
        (void)vmk_MgmtUserDestroy(h);  // given up either way
        continue;
      }
      found[n].handle = h;
      found[n].adapter = {};
      found[n].readStatus = AB_ERR_IOCTL_FAILED;
      ++n;
      continue;
    }
    found[n].handle = h;
    found[n].adapter = {info.hostNo, info.pciFunction, info.pciDevice, info.pciBus, 0};
    found[n].readStatus = 0;
    ++n;
  }
  if (n == 0) {
    DebugLog("DiscoverCtrlViaNativeDriver: No controller found\n");
    return AB_ERR_NO_CONTROLLER;
  }
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t id = list->count + i;
    mgmtNativeDriverHandle[id] = found[i].handle;
    if (uint32_t rc = ABAddDiscoveredCtrl("DiscoverCtrlViaNativeDriver", id, family, found[i].adapter, true,
                                          found[i].readStatus)) {
      for (uint32_t k = i; k < n; ++k) {
        (void)vmk_MgmtUserDestroy(found[k].handle);  // given up either way
        mgmtNativeDriverHandle[list->count + k] = nullptr;
      }
      return rc;
    }
  }
  SortCtrlListBasedOnBDF(list);
  return AB_SUCCESS;
}
