#include "hba/ir/IrTransport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>

#include "ambrisol/AbLibCommand.h"
#include "hba/ir/IrAen.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrOs.h"
#include "hba/ir/IrSync.h"
#include "hba/ir/IrSystem.h"
#include "msgzol/MsgzolIoctl.h"

namespace ir {

uint32_t VMWARE_NATIVE_DRV_SUPPORT = 0;
vmk_MgmtUserHandle mgmtHandle[kIrMaxInstances] = {};
int ghVelmDev = -1;
pid_t gParentPid = 0;

namespace {

constexpr const char *kControlNode = "/dev/zol3ctl";
constexpr const char *kHostDir = "/proc/scsi/zolscsih";
constexpr uint32_t kControlNodeIocs = 128;

// The library's callback table: the eight kernel rows and the user row 24.
vmk_MgmtCallbackInfo gCallbacks[kMsgzolCallbackCountWithNotify];

void fillCallbacks() {
  std::memset(gCallbacks, 0, sizeof gCallbacks);
  for (uint32_t i = 0; i < 8; ++i) {
    vmk_MgmtCallbackInfo &c = gCallbacks[i];
    c.location = VMK_MGMT_CALLBACK_KERNEL;
    c.synchronous = 1;
    c.numParms = 1;
    c.parmSizes[0] = kMsgzolKernelRows[i].parmSize;
    c.parmTypes[0] = VMK_MGMT_PARMTYPE_INOUT;
    c.callbackId = kMsgzolKernelRows[i].id;
  }
  vmk_MgmtCallbackInfo &u = gCallbacks[8];
  u.location = VMK_MGMT_CALLBACK_USER;
  u.callback = RetrieveNewAens;
  u.synchronous = 0;
  u.numParms = 0;
  u.parmTypes[0] = VMK_MGMT_PARMTYPE_INOUT;
  u.callbackId = MSGZOL_EVENTNOTIFY;
}

void fillSignature(vmk_MgmtApiSignature *sig, uint32_t instance) {
  std::memset(sig, 0, sizeof *sig);
  sig->version = msgzolSignatureVersion(kMsgzolVersionIr, instance);
  vmk_NameFormat(&sig->name, "%s%d", kMsgzolInterfaceName, static_cast<int>(instance));
  vmk_NameInitialize(&sig->vendor, kMsgzolVendorName);
  sig->numCallbacks = kMsgzolCallbackCountWithNotify;
  sig->callbacks = gCallbacks;
}

uint32_t raisedTimeout(uint32_t t) { return t < kIrMinTimeout ? kIrMinTimeout : t; }

// The fields both forms of the MPI command share (the control node's with
// the frame inline, the management interface's with its address).
template <class Command>
void fillCommand(Command *cmd, const AB_MPI_IOCTL_S &mpi, uint32_t ioc) {
  cmd->hdr.ioc_number = ioc;
  cmd->timeout = raisedTimeout(mpi.timeout);
  cmd->reply_frame_buf_ptr = IrLowAddress(mpi.pReplyFrame);
  cmd->data_in_buf_ptr = IrLowAddress(mpi.pDataRead);
  cmd->data_out_buf_ptr = IrLowAddress(mpi.pDataWrite);
  cmd->sense_data_ptr = IrLowAddress(mpi.pSenseData);
  cmd->max_reply_bytes = mpi.replyFrameSize;
  cmd->data_in_size = mpi.dataReadSize;
  cmd->data_out_size = mpi.dataWriteSize;
  cmd->max_sense_bytes = mpi.senseDataSize;
  cmd->data_sge_offset = mpi.messageFrameSize / 4;
}

// A position of the controller table (the low 16 bits of the id) that can
// index the handle table.
uint32_t position(uint32_t ctrlId) { return (ctrlId & 0xFFFFu) % kIrMaxInstances; }

}  // namespace

void RetrieveNewAens(vmk_uint64, vmk_uint64, ...) { RetrieveNewAensNow(); }

void FreeMpiIoctl(AB_MPI_IOCTL_S *mpi) {
  IrFreeLow(mpi->pDataWrite);
  IrFreeLow(mpi->pMessageFrame);
  IrFreeLow(mpi->pReplyFrame);
  IrFreeLow(mpi->pDataRead);
  IrFreeLow(mpi->pSenseData);
  mpi->pDataWrite = mpi->pMessageFrame = mpi->pReplyFrame = mpi->pDataRead = mpi->pSenseData = nullptr;
}

int SendMpiIoctl(AB_MPI_IOCTL_S *mpi) {
  if (VMWARE_NATIVE_DRV_SUPPORT) return SendMsgzolIoctl(mpi);
  CABCtrl *ctrl = gABSystemIR.GetCtrl(mpi->ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  int rc = 0;
  for (uint32_t tries = 0;;) {
    size_t size = mpi->messageFrameSize + 55;
    auto *cmd = static_cast<zol2_ioctl_command *>(IrAllocLow(size));
    if (!cmd) {
      DebugLog("SendMpiIoctl: Memory Alloc failed\n");
      return AB_ERR_NO_MEMORY;
    }
    fillCommand(cmd, *mpi, ctrl->m_handle);
    if (mpi->pMessageFrame)
      std::memcpy(reinterpret_cast<uint8_t *>(cmd) + kZol2CommandHead, mpi->pMessageFrame, mpi->messageFrameSize);
    rc = IrOsPort().ioctl(ghVelmDev, ZOL2COMMAND, cmd);
    int err = errno;
    IrFreeLow(cmd);
    if (rc == 0) return 0;
    if (err != EAGAIN) {
      DebugLog("SendMpiIoctl: Linux IOCTL Failed, rval = %d, errno = %d\n", rc, err);
      return AB_ERR_IOCTL_FAILED;
    }
    Sleep(kIrBusyWaitMs);
    if (++tries >= kIrBusyTries) return rc;
  }
}

int SendMsgzolIoctl(AB_MPI_IOCTL_S *mpi) {
  DebugLog("SendMsgzolIoctl Entry\n");
  CABCtrl *ctrl = gABSystemIR.GetCtrl(mpi->ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  // The command travels by address: it lives in low memory like its buffers.
  auto *cmd = static_cast<msgzol_ioctl_command *>(IrAllocLow(sizeof(msgzol_ioctl_command)));
  if (!cmd) return AB_ERR_NO_MEMORY;
  int rc = 0;
  for (uint32_t tries = 0;;) {
    std::memset(cmd, 0, sizeof *cmd);
    fillCommand(cmd, *mpi, ctrl->iocNumber);
    cmd->mf_ptr = IrLowAddress(mpi->pMessageFrame);
    rc = IrOsPort().mgmtInvoke(mgmtHandle[position(ctrl->ctrlId)], MSGZOL_COMMAND, cmd);
    int err = errno;
    if (rc == 0) break;
    if (err != EAGAIN) {
      DebugLog("SendMpiIoctl: Vmware Native Driver IOCTL Failed, rval = %d, errno = %d\n", rc, err);
      rc = AB_ERR_IOCTL_FAILED;
      break;
    }
    Sleep(kIrBusyWaitMs);
    if (++tries >= kIrBusyTries) break;
  }
  IrFreeLow(cmd);
  return rc;
}

uint32_t DriverPassThru(uint32_t ctrlId, unsigned long request, void *buffer, uint32_t length, uint32_t *out) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  unsigned long infoRequest = VMWARE_NATIVE_DRV_SUPPORT ? MSGZOL_IOCINFO : ZOL2IOCINFO;
  if (ctrl->adapterType == 0 && request == infoRequest && ghVelmDev == -1) {
    DebugLog("DriverPassThru: Invalid device handle for Gen2 controller scan.\n");
    return AB_ERR_INVALID_CTRL;
  }
  return vmwareDriverPassThru(ghVelmDev, ctrlId, request, buffer, length, out);
}

uint32_t vmwareDriverPassThru(int descriptor, uint32_t ctrlId, unsigned long request, void *buffer,
                              uint32_t length, uint32_t *out) {
  if (out) *out = 0;
  auto *packet = static_cast<uint8_t *>(IrAllocLow(static_cast<size_t>(length) + sizeof(zol2_ioctl_header)));
  if (!packet) {
    DebugLog("vmwareDriverPassThru: Memory Alloc failed\n");
    return AB_ERR_NO_MEMORY;
  }
  zol2_ioctl_header hdr{};
  hdr.ioc_number = GetCtrlHandle(ctrlId);
  hdr.port_number = 0;
  hdr.max_data_size = length + sizeof(zol2_ioctl_header);
  std::memcpy(packet, &hdr, sizeof hdr);
  if (length) std::memcpy(packet + sizeof hdr, buffer, length);
  int rc;
  if (VMWARE_NATIVE_DRV_SUPPORT) {
    uint64_t id = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(request)));
    rc = IrOsPort().mgmtInvoke(mgmtHandle[position(ctrlId)], id, packet);
  } else {
    rc = IrOsPort().ioctl(descriptor, request, packet);
  }
  uint32_t status = AB_SUCCESS;
  if (rc != 0) {
    DebugLog("vmwareDriverPassThru: IOCTL Failed, rval = %d, errno = %d\n", rc, errno);
    status = AB_ERR_IOCTL_FAILED;
  } else if (length) {
    std::memcpy(buffer, packet + sizeof hdr, length);
  }
  IrFreeLow(packet);
  return status;
}

int ResetControllerFunc(uint32_t ctrlId) {
  DebugLog("ResetControllerFunc Entry\n");
  auto *hdr = static_cast<zol2_ioctl_header *>(IrAllocLow(sizeof(zol2_ioctl_header)));
  if (!hdr) return AB_ERR_NO_MEMORY;
  int rc;
  if (VMWARE_NATIVE_DRV_SUPPORT) {
    rc = IrOsPort().mgmtInvoke(mgmtHandle[position(ctrlId)], MSGZOL_HARDRESET, hdr);
    if (rc != 0)
      DebugLog("ResetControllerFunc: Vmware Native Driver ioctl for ZOL3HARDRESET failed. Return value = 0x%x", rc);
  } else {
    hdr->ioc_number = GetCtrlHandle(ctrlId);
    rc = IrOsPort().ioctl(ghVelmDev, ZOL2HARDRESET, hdr);
    if (rc != 0) DebugLog("ResetControllerFunc: ioctl for ZOL3HARDRESET failed. Return value = 0x%x", rc);
  }
  IrFreeLow(hdr);
  DebugLog("ResetControllerFunc Exit\n");
  return rc;
}

uint32_t vmwareNativeDriverDiscovery() {
  DebugLog("vmwareNativeDriverDiscovery: Entry");
  fillCallbacks();
  auto *info = static_cast<msgzol_ioctl_iocinfo *>(IrAllocLow(sizeof(msgzol_ioctl_iocinfo)));
  if (!info) return AB_ERR_NO_MEMORY;
  const IR_OS_PORT &os = IrOsPort();
  uint32_t status = AB_SUCCESS;
  for (uint32_t n = 0; n < kIrMaxInstances; ++n) {
    vmk_MgmtApiSignature sig;
    fillSignature(&sig, n);
    vmk_MgmtUserHandle handle = nullptr;
    int rc = os.mgmtInit(&sig, 0, &handle);
    if (rc != 0) {
      DebugLog("nativeDriverDiscovery: No Adapter with minor version %d rc %d\n", static_cast<int>(n), rc);
      continue;
    }
    rc = os.mgmtBegin(handle);
    if (rc != 0) {
      DebugLog("vmwareNativeDriverDiscovery: vmk_MgmtUserBegin failed rc = %d\n", rc);
      continue;
    }
    DebugLog("vmwareNativeDriverDiscovery: vmk_MgmtUserInit sucessfull");
    VMWARE_NATIVE_DRV_SUPPORT = 1;
    std::memset(info, 0, sizeof *info);
    if (os.mgmtInvoke(handle, MSGZOL_IOCINFO, info) != 0) continue;
    DebugLog("vmwareNativeDriverDiscovery: vmk_MgmtUserCallbackInvoke sucessfull");
    DebugLog("hdr_ioc num = %x, hdr_port num = %x, hdr_max data size = %x\n", info->hdr.ioc_number,
             info->hdr.port_number, info->hdr.max_data_size);
    DebugLog("adapter type = %x, port number = %x, pci id = %x, hw rev = %x\n", info->adapter_type, info->port_number,
             info->pci_id, info->hw_rev);
    DebugLog("subsystem device = %x, subsystem vendor = %x, firmware version = %x, bios version = %x\n",
             info->subsystem_device, info->subsystem_vendor, info->firmware_version, info->bios_version);
    DebugLog("driver version = %.32s\n", info->driver_version);
    DebugLog("pci bus = %x, pci device = %x, pci function = %x, pci segment = %x\n",
             msgzolPciBus(info->pci_information) & 0xFFu, msgzolPciDevice(info->pci_information),
             msgzolPciFunction(info->pci_information), info->segment_id);
    CABSystem &sys = gABSystemIR;
    if (sys.m_count >= AB_MAX_CONTROLLERS) {
      DebugLog("vmwareNativeDriverDiscovery: controller count has reached AB_MAX_CONTROLLERS");
      break;
    }
    CABCtrl ctrl;
    ctrl.Construct();
    ctrl.m_handle = n;
    ctrl.ctrlId = sys.m_count | kIrCtrlIdBase;
    mgmtHandle[sys.m_count] = handle;
    uint32_t m = ABInitMutex(&ctrl.mutex);
    if (m != 0) {
      DebugLog("DiscoverCtrl: InitMutex Failed Return Value 0x%x!! \n", m);
      status = m;
      break;
    }
    ctrl.adapterType = static_cast<uint8_t>(info->adapter_type);
    ctrl.m_portNum = info->port_number;
    ctrl.iocNumber = info->hdr.ioc_number;
    DebugLog("vmwareNativeDriverDiscovery: GetPortNo = %d, id = 0x%X, handle = 0x%x\n", ctrl.m_portNum, ctrl.ctrlId,
             ctrl.m_handle);
    sys.AddCtrl(&ctrl);
  }
  IrFreeLow(info);
  if (status == AB_SUCCESS) DebugLog("vmwareNativeDriverDiscovery: EXIT");
  return status;
}

uint32_t OsSpecificInit() {
  gABSystemIR.flags &= static_cast<uint8_t>(~1u);
  DebugLog("OsSpecificInit: ab_check_kernel_version returned %d\n", 0);
  DebugLog("OsSpecificInit: sysfs is not present\n");
  uint32_t rc = init_ioctl_handler();
  DebugLog("OsSpecificInit: init_ioctl_handler returned %d\n", rc);
  return rc;
}

uint32_t init_ioctl_handler() {
  DebugLog("init_ioctl_handler: in vmware\n");
  struct stat st;
  if (IrOsPort().stat(kControlNode, &st) != 0) {
    DebugLog("init_ioctl_handler: %s does not exist, errno %d\n", kControlNode, errno);
    return AB_SUCCESS;
  }
  ghVelmDev = IrOsPort().open(kControlNode, O_RDWR);
  if (ghVelmDev == -1) DebugLog("init_ioctl_handler: Couldn't open or create /dev/zolctl! errno: %d\n", errno);
  return ghVelmDev == -1 ? AB_ERR_NO_CONTROLLER : AB_SUCCESS;
}

uint32_t OSSpecificDiscoverCtrl() {
  CABSystem &sys = gABSystemIR;
  for (uint32_t i = 0; i < kControlNodeIocs; ++i) {
    if (sys.m_count >= AB_MAX_CONTROLLERS) {
      DebugLog("OSSpecificDiscoverCtrl: controller count has reached AB_MAX_CONTROLLERS");
      break;
    }
    CABCtrl ctrl;
    ctrl.Construct();
    ctrl.m_handle = i;
    ctrl.ctrlId = sys.m_count | kIrCtrlIdBase;
    uint32_t m = ABInitMutex(&ctrl.mutex);
    if (m != 0) {
      DebugLog("DiscoverCtrl: InitMutex Failed Return Value 0x%x!! \n", m);
      return m;
    }
    sys.AddCtrl(&ctrl);
    CABCtrl *added = sys.GetCtrl(ctrl.ctrlId);
    zol2_adapter_info info{};
    uint32_t rc = GetAdapterInfoCommon(ctrl.ctrlId, &info);
    if (rc == AB_SUCCESS && added) added->adapterType = static_cast<uint8_t>(info.AdapterType);
    if (rc != AB_SUCCESS || !added || added->adapterType != kMsgzolAdapterTypeIr) {
      sys.RemoveCtrl(ctrl.ctrlId);
      DebugLog("OSSpecificDiscoverCtrl: GetAdapterInfo failed for scsi port %d. rval 0x%x\n", static_cast<int>(i), rc);
      continue;
    }
    uint32_t host = 0;
    if (ab_proc_get_host_no(added->ctrlId, &host) == AB_SUCCESS) added->m_portNum = host;
    DebugLog("OSSpecificDiscoverCtrl: GetPortNo = %d, id = 0x%X, handle = %d\n", added->m_portNum, added->ctrlId,
             added->m_handle);
  }
  DebugLog("OSSpecificDiscoverCtrl: Controller count = %d\n", sys.m_count);
  return AB_SUCCESS;
}

uint32_t ab_proc_get_host_no(uint32_t ctrlId, uint32_t *hostNo) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  const IR_OS_PORT &os = IrOsPort();
  struct dirent **list = nullptr;
  int n = os.scandir(kHostDir, &list);
  if (n < 0) {
    DebugLog("ab_proc_add_new_ld: scandir failed, errno %d\n", errno);
    return AB_ERR_INVALID_PARAM;
  }
  uint32_t status = n == 0 ? AB_ERR_INVALID_PARAM : AB_ERR_OS_PROCESS;
  for (int i = 0; i < n && status == AB_ERR_OS_PROCESS; ++i) {
    char path[512];
    std::snprintf(path, sizeof path, "%s/%s", kHostDir, list[i]->d_name);
    DebugLog("ab_proc_get_host_no: path %s\n", path);
    int fd = os.open(path, O_RDONLY);
    if (fd < 0) continue;
    char text[257] = {};
    ssize_t got = os.read(fd, text, 256);
    os.close(fd);
    if (got < 0) continue;
    DebugLog("ab_proc_get_host_no: contents file %s\n", text);
    if (std::strstr(text, "ioc") && std::strstr(text, "VORURI")) {
      // The IOC number starts at the text's fourth character.
      uint32_t id = static_cast<uint32_t>(std::strtoul(got > 3 ? text + 3 : "", nullptr, 10));
      DebugLog("ab_proc_get_host_no: ctrlId = 0x%X, id = %d, handle = %d\n", ctrlId, id, ctrl->m_handle);
      if (id == ctrl->m_handle) {
        *hostNo = static_cast<uint32_t>(std::strtoul(list[i]->d_name, nullptr, 10));
        DebugLog("ab_proc_get_host_no: hostno %d\n", *hostNo);
        status = AB_SUCCESS;
      } else {
        DebugLog("ab_proc_get_host_no: pCtrl->m_handle match failed");
      }
    } else {
      DebugLog("ab_proc_get_host_no: strstr failed");
    }
  }
  for (int i = 0; i < n; ++i) std::free(list[i]);
  std::free(list);
  return status;
}

uint32_t OSSpecificInitialize() {
  gParentPid = IrOsPort().getpid();
  struct stat st;
  if (IrOsPort().stat("/etc/vmware", &st) != 0) {
    DebugLog("\n VmWare Library on Non VmWare System Exiting..");
    return AB_ERR_NO_CONTROLLER;
  }
  return AB_SUCCESS;
}

uint32_t DiagBufferRequest(uint32_t, uint8_t, uint32_t) { return AB_ERR_INVALID_CMD; }

}  // namespace ir
