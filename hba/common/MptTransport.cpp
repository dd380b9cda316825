#include "hba/common/MptTransport.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>

#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"
#include "hba/common/HbaOs.h"
#include "qov_driver_errno.h"

namespace hba {

namespace {

constexpr const char *kControlNode = "/dev/zol3ctl";
constexpr const char *kHostDir = "/proc/scsi/zolscsih";
constexpr uint32_t kControlNodeIocs = 128;

// The errno of this thread's last failed driver request: discovery tells
// "no adapter there" from an adapter that could not be read by it.
thread_local int gLastDriverErrno = 0;

// The adapter type each IOC number of the control node last answered to
// either library's pass, plus one (0, as every entry starts: none read). An
// adapter one library has read and the other then cannot read is of a known
// type: the library of that type lists it unread, whichever library lists
// adapters of no known type.
std::atomic<int64_t> gNodeTypeRead[kControlNodeIocs] = {};

// The library (by the adapter type it serves, plus one) that listed the
// adapter on each IOC number unread while no pass had read its type; 0:
// none. The other library, reading that adapter afterwards, leaves it to
// that entry, so that it is listed once, with the read that failed.
std::atomic<int64_t> gNodeListedUnknown[kControlNodeIocs] = {};

// Whether this library lists the adapter on IOC number ioc that it could
// not read.
bool listsUnreadIoc(const MptLib &lib, uint32_t ioc) {
  const int64_t typeRead = gNodeTypeRead[ioc].load();
  if (typeRead == 0) return lib.listsUnreadOnNode;
  return typeRead - 1 == lib.adapterType;
}

// Whether another library's pass listed the adapter on IOC number ioc
// unread, of no known type.
bool listedUnreadByOther(const MptLib &lib, uint32_t ioc) {
  const int64_t by = gNodeListedUnknown[ioc].load();
  return by != 0 && by - 1 != lib.adapterType;
}

void fillCallbacks(const MptLib &lib) {
  vmk_MgmtCallbackInfo *callbacks = lib.callbacks;
  std::memset(callbacks, 0, sizeof(vmk_MgmtCallbackInfo) * kMsgzolCallbackCountWithNotify);
  for (uint32_t i = 0; i < 8; ++i) {
    vmk_MgmtCallbackInfo &c = callbacks[i];
    c.location = VMK_MGMT_CALLBACK_KERNEL;
    c.synchronous = 1;
    c.numParms = 1;
    c.parmSizes[0] = kMsgzolKernelRows[i].parmSize;
    c.parmTypes[0] = VMK_MGMT_PARMTYPE_INOUT;
    c.callbackId = kMsgzolKernelRows[i].id;
  }
  vmk_MgmtCallbackInfo &u = callbacks[8];
  u.location = VMK_MGMT_CALLBACK_USER;
  u.callback = lib.eventCallback;
  u.synchronous = 0;
  u.numParms = 0;
  u.parmTypes[0] = VMK_MGMT_PARMTYPE_INOUT;
  u.callbackId = MSGZOL_EVENTNOTIFY;
}

// The signature's parts every instance shares: zero but for the vendor and
// the callback table.
void fillSignatureCommon(const MptLib &lib, vmk_MgmtApiSignature *sig) {
  std::memset(sig, 0, sizeof *sig);
  // Our own names, never null: the only failure there is.
  (void)vmk_NameInitialize(&sig->vendor, kMsgzolVendorName);
  sig->numCallbacks = kMsgzolCallbackCountWithNotify;
  sig->callbacks = lib.callbacks;
}

// The signature for one instance: its version and its name (the name as
// zeroed first, so no byte of the last instance's name is left).
void fillSignatureInstance(const MptLib &lib, vmk_MgmtApiSignature *sig, uint32_t instance) {
  sig->version = msgzolSignatureVersion(lib.signatureBase, instance);
  std::memset(&sig->name, 0, sizeof sig->name);
  (void)vmk_NameFormat(&sig->name, "%s%d", kMsgzolInterfaceName, static_cast<int>(instance));  // as above
}

uint32_t raisedTimeout(uint32_t t) { return t < kMptMinTimeout ? kMptMinTimeout : t; }

// The fields both forms of the MPI command share (the control node's with
// the frame inline, the management interface's with its address).
template <class Command>
void fillCommand(Command *cmd, const AB_MPI_IOCTL_S &mpi, uint32_t ioc) {
  cmd->hdr.ioc_number = ioc;
  cmd->timeout = raisedTimeout(mpi.timeout);
  cmd->reply_frame_buf_ptr = LowAddress(mpi.pReplyFrame);
  cmd->data_in_buf_ptr = LowAddress(mpi.pDataRead);
  cmd->data_out_buf_ptr = LowAddress(mpi.pDataWrite);
  cmd->sense_data_ptr = LowAddress(mpi.pSenseData);
  cmd->max_reply_bytes = mpi.replyFrameSize;
  cmd->data_in_size = mpi.dataReadSize;
  cmd->data_out_size = mpi.dataWriteSize;
  cmd->max_sense_bytes = mpi.senseDataSize;
  cmd->data_sge_offset = mpi.messageFrameSize / 4;
}

// A position of the controller table (the low 16 bits of the id) that can
// index the handle table.
uint32_t position(uint32_t ctrlId) { return (ctrlId & 0xFFFFu) % kMptMaxInstances; }

[[nodiscard]] uint32_t handleOf(const MptLib &lib, uint32_t ctrlId) {
  MptCtrlView v{};
  return lib.find(ctrlId, &v) ? v.handle : 0;
}

}  // namespace

void MptLog(const MptLib &lib, uint32_t level, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  lib.vlog(level, format, ap);
  va_end(ap);
}

void FreeMpiIoctl(AB_MPI_IOCTL_S *mpi) {
  FreeLow(mpi->pDataWrite);
  FreeLow(mpi->pMessageFrame);
  FreeLow(mpi->pReplyFrame);
  FreeLow(mpi->pDataRead);
  FreeLow(mpi->pSenseData);
  mpi->pDataWrite = mpi->pMessageFrame = mpi->pReplyFrame = mpi->pDataRead = mpi->pSenseData = nullptr;
}

bool PrepareMpiIoctl(AB_MPI_IOCTL_S *mpi, uint32_t ctrlId, uint32_t frame, uint32_t reply, uint32_t sense) {
  *mpi = AB_MPI_IOCTL_S{};
  mpi->ctrlId = ctrlId;
  mpi->messageFrameSize = frame;
  mpi->replyFrameSize = reply;
  mpi->senseDataSize = sense;
  mpi->pMessageFrame = AllocLow(frame);
  mpi->pReplyFrame = AllocLow(reply);
  mpi->pSenseData = sense ? AllocLow(sense) : nullptr;
  return mpi->pMessageFrame && mpi->pReplyFrame && (!sense || mpi->pSenseData);
}

[[nodiscard]] int SendMpiIoctl(const MptLib &lib, AB_MPI_IOCTL_S *mpi) {
  if (*lib.nativeSupport) return SendMsgzolIoctl(lib, mpi);
  MptCtrlView ctrl{};
  if (!lib.find(mpi->ctrlId, &ctrl)) return AB_ERR_INVALID_CTRL;
  if (ctrl.readStatus) return static_cast<int>(ctrl.readStatus);
  int rc = 0;
  for (uint32_t tries = 0;;) {
    size_t size = mpi->messageFrameSize + 55;
    auto *cmd = static_cast<zol2_ioctl_command *>(AllocLow(size));
    if (!cmd) {
      MptLog(lib, kMptLogFail, "SendMpiIoctl: Memory Alloc failed\n");
      return AB_ERR_NO_MEMORY;
    }
    fillCommand(cmd, *mpi, ctrl.handle);
    if (mpi->pMessageFrame)
      std::memcpy(reinterpret_cast<uint8_t *>(cmd) + kZol2CommandHead, mpi->pMessageFrame, mpi->messageFrameSize);
    rc = OsPort().ioctl(*lib.ghVelmDev, ZOL2COMMAND, cmd);
    int err = errno;
    FreeLow(cmd);
    if (rc == 0) return 0;
    if (err != EAGAIN) {
      MptLog(lib, kMptLogFail, "SendMpiIoctl: Linux IOCTL Failed, rval = %d, errno = %d\n", rc, err);
      return AB_ERR_IOCTL_FAILED;
    }
    OsPort().sleepMs(kMptBusyWaitMs);
    if (++tries >= kMptBusyTries) return rc;
  }
}

[[nodiscard]] int SendMsgzolIoctl(const MptLib &lib, AB_MPI_IOCTL_S *mpi) {
  MptLog(lib, kMptLogStep, "SendMsgzolIoctl Entry\n");
  MptCtrlView ctrl{};
  if (!lib.find(mpi->ctrlId, &ctrl)) return AB_ERR_INVALID_CTRL;
  if (ctrl.readStatus) return static_cast<int>(ctrl.readStatus);
  // The command itself is handed over by pointer: only the buffers it names
  // need the low addresses.
  msgzol_ioctl_command cmd;
  int rc = 0;
  for (uint32_t tries = 0;;) {
    std::memset(&cmd, 0, sizeof cmd);
    fillCommand(&cmd, *mpi, ctrl.iocNumber);
    cmd.mf_ptr = LowAddress(mpi->pMessageFrame);
    rc = OsPort().mgmtInvoke(lib.mgmtHandle[position(ctrl.ctrlId)], MSGZOL_COMMAND, &cmd);
    int err = errno;
    if (rc == 0) break;
    if (err != EAGAIN) {
      MptLog(lib, kMptLogFail, "SendMpiIoctl: Vmware Native Driver IOCTL Failed, rval = %d, errno = %d\n", rc, err);
      rc = AB_ERR_IOCTL_FAILED;
      break;
    }
    OsPort().sleepMs(kMptBusyWaitMs);
    if (++tries >= kMptBusyTries) break;
  }
  return rc;
}

unsigned long DriverRequest(const MptLib &lib, uint32_t callbackId) {
  if (*lib.nativeSupport) return callbackId;
  switch (callbackId) {
    case MSGZOL_IOCINFO: return ZOL2IOCINFO;
    case MSGZOL_PCICONFIG: return ZOL2PCICONFIG;
    case MSGZOL_EVENTQUERY: return ZOL2EVENTQUERY;
    case MSGZOL_EVENTENABLE: return ZOL2EVENTENABLE;
    case MSGZOL_EVENTREPORT: return ZOL2EVENTREPORT;
    case MSGZOL_HARDRESET: return ZOL2HARDRESET;
    case MSGZOL_BTDHMAPPING: return ZOL2BTDHMAPPING;
    default: return 0;
  }
}

bool UnreadAtDiscovery(const MptLib &lib, uint32_t ctrlId) {
  MptCtrlView ctrl{};
  return lib.find(ctrlId, &ctrl) && ctrl.readStatus != 0;
}

[[nodiscard]] uint32_t DriverPassThru(const MptLib &lib, uint32_t ctrlId, unsigned long request, void *buffer, uint32_t length,
                        uint32_t *out) {
  MptCtrlView ctrl{};
  if (!lib.find(ctrlId, &ctrl)) return AB_ERR_INVALID_CTRL;
  // An adapter that could not be read at discovery is never asked, but for
  // the arming of its driver events: those need only the driver's handle,
  // and an adapter left unarmed would see no event. One whose arming
  // failed already is not asked again.
  const bool arming = request == DriverRequest(lib, MSGZOL_EVENTQUERY) || request == DriverRequest(lib, MSGZOL_EVENTENABLE);
  if (ctrl.readStatus && (ctrl.armStatus || !arming)) return ctrl.readStatus;
  unsigned long infoRequest = *lib.nativeSupport ? MSGZOL_IOCINFO : ZOL2IOCINFO;
  if (ctrl.adapterType == 0 && request == infoRequest && *lib.ghVelmDev == -1) {
    MptLog(lib, kMptLogFail, "DriverPassThru: Invalid device handle for Gen2 controller scan.\n");
    return AB_ERR_INVALID_CTRL;
  }
  return vmwareDriverPassThru(lib, *lib.ghVelmDev, ctrlId, request, buffer, length, out);
}

[[nodiscard]] uint32_t vmwareDriverPassThru(const MptLib &lib, int descriptor, uint32_t ctrlId, unsigned long request, void *buffer,
                              uint32_t length, uint32_t *out) {
  if (out) *out = 0;
  auto *packet = static_cast<uint8_t *>(AllocLow(static_cast<size_t>(length) + sizeof(zol2_ioctl_header)));
  if (!packet) {
    MptLog(lib, kMptLogFail, "vmwareDriverPassThru: Memory Alloc failed\n");
    return AB_ERR_NO_MEMORY;
  }
  zol2_ioctl_header hdr{};
  hdr.ioc_number = handleOf(lib, ctrlId);
  hdr.port_number = 0;
  hdr.max_data_size = length + sizeof(zol2_ioctl_header);
  std::memcpy(packet, &hdr, sizeof hdr);
  if (length) std::memcpy(packet + sizeof hdr, buffer, length);
  int rc;
  const bool native = *lib.nativeSupport != 0;
  if (native) {
    if (lib.dumpsPayload) MptLog(lib, kMptLogStep, "native driver support driver call vmk_mgmtusercallbackinvoke\n");
    uint64_t id = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(request)));
    rc = OsPort().mgmtInvoke(lib.mgmtHandle[position(ctrlId)], id, packet);
  } else {
    rc = OsPort().ioctl(descriptor, request, packet);
  }
  uint32_t status = AB_SUCCESS;
  if (rc != 0) {
    gLastDriverErrno = errno;
    MptLog(lib, kMptLogFail, "vmwareDriverPassThru: IOCTL Failed, rval = %d, errno = %d\n", rc, gLastDriverErrno);
    status = AB_ERR_IOCTL_FAILED;
  } else {
    if (length) std::memcpy(buffer, packet + sizeof hdr, length);
    if (native && lib.dumpsPayload) {
      // A debug dump, whose status is always success.
      (void)lib.hexDump(kMptLogFail, "vmwareDriverPassThru payload", buffer, length);
      MptLog(lib, kMptLogStep, "rval of vmwareDriverPassthru = %d\n", 0);
    }
  }
  FreeLow(packet);
  return status;
}

[[nodiscard]] int ResetControllerFunc(const MptLib &lib, uint32_t ctrlId) {
  MptLog(lib, kMptLogStep, "ResetControllerFunc Entry\n");
  auto *hdr = static_cast<zol2_ioctl_header *>(AllocLow(sizeof(zol2_ioctl_header)));
  if (!hdr) return AB_ERR_NO_MEMORY;
  int rc;
  if (*lib.nativeSupport) {
    rc = OsPort().mgmtInvoke(lib.mgmtHandle[position(ctrlId)], MSGZOL_HARDRESET, hdr);
    if (rc != 0)
      MptLog(lib, kMptLogFail,
             "ResetControllerFunc: Vmware Native Driver ioctl for ZOL3HARDRESET failed. Return value = 0x%x", rc);
  } else {
    hdr->ioc_number = handleOf(lib, ctrlId);
    rc = OsPort().ioctl(*lib.ghVelmDev, ZOL2HARDRESET, hdr);
    if (rc != 0) MptLog(lib, kMptLogFail, "ResetControllerFunc: ioctl for ZOL3HARDRESET failed. Return value = 0x%x", rc);
  }
  FreeLow(hdr);
  MptLog(lib, kMptLogStep, "ResetControllerFunc Exit\n");
  return rc;
}

namespace {

// The table holds no further controller: discovery ends, not a failure.
constexpr uint32_t kMptTableFull = 0xFFFFFFFFu;

// Records an adapter of a management instance in the next place: 0,
// kMptTableFull when the table is full, or the mutex status.
[[nodiscard]] uint32_t addNativeCtrl(const MptLib &lib, vmk_MgmtUserHandle handle, const MptNewCtrl &ctrl) {
  uint32_t count = lib.count();
  if (count >= AB_MAX_CONTROLLERS) {
    MptLog(lib, kMptLogFail, "vmwareNativeDriverDiscovery: controller count has reached AB_MAX_CONTROLLERS");
    return kMptTableFull;
  }
  lib.mgmtHandle[count] = handle;
  uint32_t id = 0;
  uint32_t m = lib.add(ctrl, &id);
  if (m != 0) {
    MptLog(lib, kMptLogFail, "DiscoverCtrl: InitMutex Failed Return Value 0x%x!! \n", m);
    return m;
  }
  MptLog(lib, kMptLogStep, "vmwareNativeDriverDiscovery: GetPortNo = %d, id = 0x%X, handle = 0x%x\n", ctrl.portNum,
         id, ctrl.handle);
  return AB_SUCCESS;
}

}  // namespace

[[nodiscard]] uint32_t vmwareNativeDriverDiscovery(const MptLib &lib) {
  MptLog(lib, kMptLogStep, "vmwareNativeDriverDiscovery: Entry");
  fillCallbacks(lib);
  auto *info = static_cast<msgzol_ioctl_iocinfo *>(AllocLow(sizeof(msgzol_ioctl_iocinfo)));
  if (!info) return AB_ERR_NO_MEMORY;
  const HBA_OS_PORT &os = OsPort();
  uint32_t status = AB_SUCCESS;
  vmk_MgmtApiSignature sig;
  fillSignatureCommon(lib, &sig);
  for (uint32_t n = 0; n < kMptMaxInstances; ++n) {
    fillSignatureInstance(lib, &sig, n);
    vmk_MgmtUserHandle handle = nullptr;
    int rc = os.mgmtInit(&sig, 0, &handle);
    if (rc != 0) {
      const int err = errno;
      // Only "no such instance" leaves the number free: a management
      // library that cannot be asked leaves the adapters unknown.
      if (err != ENOENT) {
        MptLog(lib, kMptLogFail, "vmwareNativeDriverDiscovery: instance %d could not be opened, errno = %d\n",
               static_cast<int>(n), err);
        status = AB_ERR_OS_DEVICE;
        break;
      }
      MptLog(lib, kMptLogStep, "nativeDriverDiscovery: No Adapter with minor version %d rc %d\n", static_cast<int>(n),
             rc);
      continue;
    }
    rc = os.mgmtBegin(handle);
    if (rc != 0) {
      MptLog(lib, kMptLogFail, "vmwareNativeDriverDiscovery: vmk_MgmtUserBegin failed rc = %d\n", rc);
      continue;
    }
    MptLog(lib, kMptLogStep, "vmwareNativeDriverDiscovery: vmk_MgmtUserInit sucessfull");
    *lib.nativeSupport = 1;
    std::memset(info, 0, sizeof *info);
    if (os.mgmtInvoke(handle, MSGZOL_IOCINFO, info) != 0) {
      const int err = errno;
      // Only an instance without an adapter frees its place; an adapter
      // whose driver fails to tell of it keeps it, unreadable, so that the
      // adapters after it keep their numbers.
      if (qovNoAdapterThere(err)) continue;
      MptLog(lib, kMptLogFail, "vmwareNativeDriverDiscovery: adapter of instance %d could not be read, errno = %d\n",
             static_cast<int>(n), err);
      MptNewCtrl unreadable{n, 0, 0, lib.adapterType, AB_ERR_IOCTL_FAILED};
      status = addNativeCtrl(lib, handle, unreadable);
      if (status != AB_SUCCESS) break;
      continue;
    }
    MptLog(lib, kMptLogStep, "vmwareNativeDriverDiscovery: vmk_MgmtUserCallbackInvoke sucessfull");
    MptLog(lib, kMptLogStep, "hdr_ioc num = %x, hdr_port num = %x, hdr_max data size = %x\n", info->hdr.ioc_number,
           info->hdr.port_number, info->hdr.max_data_size);
    MptLog(lib, kMptLogStep, "adapter type = %x, port number = %x, pci id = %x, hw rev = %x\n", info->adapter_type,
           info->port_number, info->pci_id, info->hw_rev);
    MptLog(lib, kMptLogStep, "subsystem device = %x, subsystem vendor = %x, firmware version = %x, bios version = %x\n",
           info->subsystem_device, info->subsystem_vendor, info->firmware_version, info->bios_version);
    MptLog(lib, kMptLogStep, "driver version = %.32s\n", info->driver_version);
    MptLog(lib, kMptLogStep, "pci bus = %x, pci device = %x, pci function = %x, pci segment = %x\n",
           msgzolPciBus(info->pci_information) & 0xFFu, msgzolPciDevice(info->pci_information),
           msgzolPciFunction(info->pci_information), info->segment_id);
    if (lib.nativeStopsAtOther && info->adapter_type != lib.adapterType) {
      MptLog(lib, kMptLogFail, "vmwareNativeDriverDiscovery: UNMANAGED controller");
      break;
    }
    MptNewCtrl ctrl{n, info->port_number, info->hdr.ioc_number, static_cast<uint8_t>(info->adapter_type)};
    status = addNativeCtrl(lib, handle, ctrl);
    if (status != AB_SUCCESS) break;
  }
  if (status == kMptTableFull) status = AB_SUCCESS;
  FreeLow(info);
  if (status == AB_SUCCESS) MptLog(lib, kMptLogStep, "vmwareNativeDriverDiscovery: EXIT");
  return status;
}

[[nodiscard]] uint32_t OsSpecificInit(const MptLib &lib) {
  *lib.sysFlags &= static_cast<uint8_t>(~1u);
  MptLog(lib, kMptLogStep, "OsSpecificInit: ab_check_kernel_version returned %d\n", 0);
  MptLog(lib, kMptLogStep, "OsSpecificInit: sysfs is not present\n");
  uint32_t rc = init_ioctl_handler(lib);
  MptLog(lib, kMptLogStep, "OsSpecificInit: init_ioctl_handler returned %d\n", rc);
  return rc;
}

[[nodiscard]] uint32_t init_ioctl_handler(const MptLib &lib) {
  MptLog(lib, kMptLogStep, "init_ioctl_handler: in vmware\n");
  struct stat st;
  if (OsPort().stat(kControlNode, &st) != 0) {
    const int err = errno;
    MptLog(lib, kMptLogFail, "init_ioctl_handler: %s does not exist, errno %d\n", kControlNode, err);
    // A node that is not there serves no adapter; one that cannot be looked
    // at may serve some.
    return err == ENOENT ? AB_SUCCESS : AB_ERR_OS_DEVICE;
  }
  *lib.ghVelmDev = OsPort().open(kControlNode, O_RDWR);
  if (*lib.ghVelmDev != -1) return AB_SUCCESS;
  const int err = errno;
  MptLog(lib, kMptLogFail, "init_ioctl_handler: Couldn't open or create /dev/zolctl! errno: %d\n", err);
  return qovNoNodeThere(err) ? AB_ERR_NO_CONTROLLER : AB_ERR_OS_DEVICE;
}

[[nodiscard]] uint32_t OSSpecificDiscoverCtrl(const MptLib &lib) {
  // The unread adapters added since the last IOC number the driver
  // answered (an adapter, or none there): failures past the last answer
  // bound nothing and are dropped again at the end (a driver failing every
  // request would otherwise make 64 adapters), and a node that answers no
  // IOC number at all cannot list its adapters.
  uint32_t trailing[AB_MAX_CONTROLLERS];
  uint32_t trailingIoc[AB_MAX_CONTROLLERS];
  uint32_t trailingCount = 0;
  bool answered = false;
  for (uint32_t i = 0; i < kControlNodeIocs; ++i) {
    if (lib.count() >= AB_MAX_CONTROLLERS) {
      MptLog(lib, kMptLogFail, "OSSpecificDiscoverCtrl: controller count has reached AB_MAX_CONTROLLERS");
      break;
    }
    MptNewCtrl fresh{i, 0, 0, 0};
    uint32_t id = 0;
    uint32_t m = lib.add(fresh, &id);
    if (m != 0) {
      MptLog(lib, kMptLogFail, "DiscoverCtrl: InitMutex Failed Return Value 0x%x!! \n", m);
      return m;
    }
    zol2_adapter_info info{};
    gLastDriverErrno = 0;
    uint32_t rc = GetAdapterInfoCommon(lib, id, &info);
    const int err = gLastDriverErrno;
    if (rc == AB_ERR_IOCTL_FAILED && err != 0 && !qovNoAdapterThere(err)) {
      // An adapter on this IOC number that the driver fails to tell of
      // keeps its place, unread, so that the adapters after it keep their
      // numbers. Its type is unknown: of the two libraries one lists it,
      // so that it is listed once.
      lib.remove(id);
      MptLog(lib, kMptLogFail, "OSSpecificDiscoverCtrl: adapter on IOC %d could not be read, errno = %d\n",
             static_cast<int>(i), err);
      if (!listsUnreadIoc(lib, i)) continue;
      MptNewCtrl unreadable{i, 0, 0, lib.adapterType, AB_ERR_IOCTL_FAILED};
      m = lib.add(unreadable, &id);
      if (m != 0) {
        MptLog(lib, kMptLogFail, "DiscoverCtrl: InitMutex Failed Return Value 0x%x!! \n", m);
        return m;
      }
      if (gNodeTypeRead[i].load() == 0) gNodeListedUnknown[i].store(int64_t{lib.adapterType} + 1);
      trailing[trailingCount] = id;
      trailingIoc[trailingCount++] = i;
      continue;
    }
    answered = true;
    trailingCount = 0;
    if (rc == AB_SUCCESS) {
      lib.setAdapterType(id, static_cast<uint8_t>(info.AdapterType));
      gNodeTypeRead[i].store(int64_t{info.AdapterType} + 1);
      if (!listedUnreadByOther(lib, i)) gNodeListedUnknown[i].store(0);
    }
    if (rc == AB_SUCCESS && info.AdapterType == lib.adapterType && listedUnreadByOther(lib, i)) {
      // The other library listed this adapter unread before any pass knew
      // its type: that entry keeps its place and names the failed read.
      lib.remove(id);
      MptLog(lib, kMptLogFail, "OSSpecificDiscoverCtrl: adapter on IOC %d is listed unread by the other library\n",
             static_cast<int>(i));
      continue;
    }
    if (rc != AB_SUCCESS || info.AdapterType != lib.adapterType) {
      lib.remove(id);
      MptLog(lib, kMptLogFail, "OSSpecificDiscoverCtrl: GetAdapterInfo failed for scsi port %d. rval 0x%x\n",
             static_cast<int>(i), rc);
      continue;
    }
    uint32_t host = 0;
    if (ab_proc_get_host_no(lib, id, &host) == AB_SUCCESS) lib.setPortNum(id, host);
    MptLog(lib, kMptLogStep, "OSSpecificDiscoverCtrl: GetPortNo = %d, id = 0x%X, handle = %d\n", host, id, i);
  }
  while (trailingCount > 0) {
    --trailingCount;
    lib.remove(trailing[trailingCount]);
    // Dropped, it stands for no adapter the other library should leave.
    const int64_t self = int64_t{lib.adapterType} + 1;
    int64_t listed = self;
    (void)gNodeListedUnknown[trailingIoc[trailingCount]].compare_exchange_strong(listed, 0);  // only its own mark
  }
  if (!answered) {
    MptLog(lib, kMptLogFail, "OSSpecificDiscoverCtrl: the control node answered no IOC number\n");
    return AB_ERR_OS_DEVICE;
  }
  MptLog(lib, kMptLogStep, "OSSpecificDiscoverCtrl: Controller count = %d\n", lib.count());
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t ab_proc_get_host_no(const MptLib &lib, uint32_t ctrlId, uint32_t *hostNo) {
  MptCtrlView ctrl{};
  if (!lib.find(ctrlId, &ctrl)) return AB_ERR_INVALID_CTRL;
  const HBA_OS_PORT &os = OsPort();
  struct dirent **list = nullptr;
  int n = os.scandir(kHostDir, &list);
  if (n < 0) {
    MptLog(lib, kMptLogFail, "ab_proc_add_new_ld: scandir failed, errno %d\n", errno);
    return AB_ERR_INVALID_PARAM;
  }
  uint32_t status = n == 0 ? AB_ERR_INVALID_PARAM : AB_ERR_OS_PROCESS;
  for (int i = 0; i < n && status == AB_ERR_OS_PROCESS; ++i) {
    char path[512];
    std::snprintf(path, sizeof path, "%s/%s", kHostDir, list[i]->d_name);
    MptLog(lib, kMptLogStep, "ab_proc_get_host_no: path %s\n", path);
    int fd = os.open(path, O_RDONLY);
    if (fd < 0) continue;
    char text[257] = {};
    ssize_t got = os.read(fd, text, 256);
    // Only read from: a failed close loses nothing; the read's result is what counts.
    (void)os.close(fd);
    if (got < 0) continue;
    MptLog(lib, kMptLogStep, "ab_proc_get_host_no: contents file %s\n", text);
    if (std::strstr(text, "ioc") && std::strstr(text, "VORURI")) {
      // The IOC number starts at the text's fourth character.
      uint32_t id = static_cast<uint32_t>(std::strtoul(got > 3 ? text + 3 : "", nullptr, 10));
      MptLog(lib, kMptLogStep, "ab_proc_get_host_no: ctrlId = 0x%X, id = %d, handle = %d\n", ctrlId, id, ctrl.handle);
      if (id == ctrl.handle) {
        *hostNo = static_cast<uint32_t>(std::strtoul(list[i]->d_name, nullptr, 10));
        MptLog(lib, kMptLogStep, "ab_proc_get_host_no: hostno %d\n", *hostNo);
        status = AB_SUCCESS;
      } else {
        MptLog(lib, kMptLogStep, "ab_proc_get_host_no: pCtrl->m_handle match failed");
      }
    } else {
      MptLog(lib, kMptLogStep, "ab_proc_get_host_no: strstr failed");
    }
  }
  for (int i = 0; i < n; ++i) std::free(list[i]);
  std::free(list);
  return status;
}

[[nodiscard]] uint32_t OSSpecificInitialize(const MptLib &lib) {
  *lib.parentPid = OsPort().getpid();
  struct stat st;
  if (OsPort().stat("/etc/vmware", &st) != 0) {
    const int err = errno;
    MptLog(lib, kMptLogFail, "\n VmWare Library on Non VmWare System Exiting..");
    // Only a host without it is no ESXi host; one that cannot be looked at
    // may be one, with adapters.
    return err == ENOENT ? AB_ERR_NO_CONTROLLER : AB_ERR_OS_DEVICE;
  }
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetAdapterInfoCommon(const MptLib &lib, uint32_t ctrlId, zol2_adapter_info *out) {
  std::memset(out, 0, sizeof *out);
  uint32_t rc = DriverPassThru(lib, ctrlId, DriverRequest(lib, MSGZOL_IOCINFO), out, sizeof *out, nullptr);
  if (lib.dumpsPayload) MptLog(lib, kMptLogStep, "GetAdapterInfoCommon: Entry in the DriverPassThru, rval = %d\n", rc);
  if (rc != AB_SUCCESS) return rc;
  MptLog(lib, kMptLogStep, "Adapter Information Page\n");
  switch (out->AdapterType) {
    case 1: MptLog(lib, kMptLogStep, "\t\tAdapter Type is SCSI OVER FC.\n"); break;
    case 0: MptLog(lib, kMptLogStep, "\t\tAdapter Type is SCSI.\n"); break;
    default:
      if (out->AdapterType == lib.adapterType)
        MptLog(lib, kMptLogStep, "\t\tAdapter Type is SAS3.\n");
      else
        MptLog(lib, kMptLogStep, "\t\tUnknown Adapter Type.\n");
      break;
  }
  auto v = [](uint32_t x, int shift) { return static_cast<int>((x >> shift) & 0xFFu); };
  MptLog(lib, kMptLogStep, "\t\tPort Number: %d\n", out->MpiPortNumber);
  MptLog(lib, kMptLogStep, "\t\tPCI Device Id: 0x%x  Revision: 0x%x\n", out->PciDeviceId, out->PciDeviceHwRev);
  MptLog(lib, kMptLogStep, "\t\tSubsystem Id: 0x%x  Vendor: 0x%x\n", out->SubSystem, out->SubSystemVendorId);
  MptLog(lib, kMptLogStep, "\t\tFirmware Version: %02d.%02d.%02d.%02d\n", v(out->MpiFirmwareVersion, 24),
         v(out->MpiFirmwareVersion, 16), v(out->MpiFirmwareVersion, 8), v(out->MpiFirmwareVersion, 0));
  MptLog(lib, kMptLogStep, "\t\tBIOS Version: %02d.%02d.%02d.%02d\n", v(out->BiosVersion, 24), v(out->BiosVersion, 16),
         v(out->BiosVersion, 8), v(out->BiosVersion, 0));
  MptLog(lib, kMptLogStep, "\t\tDriver Version: %.32s\n", out->DriverVersion);
  MptLog(lib, kMptLogStep, "\t\tPCI Device: %d  Function: %d  Bus: %d\n", msgzolPciDevice(out->PciInfo.location),
         msgzolPciFunction(out->PciInfo.location), v(out->PciInfo.location, 8));
  return AB_SUCCESS;
}

}  // namespace hba
