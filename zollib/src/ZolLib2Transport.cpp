// The two ways to an adapter's driver: an ioctl on a control node, or a
// callback of the driver's management-interface instance. One channel is
// opened per request and closed again whatever the outcome.
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>

#include "msgzol/MsgzolIoctl.h"
#include "qov_platform_io.h"
#include "zollib/src/ZolLib2Internal.h"
#if !defined(ZOLLIB2_STATIC)
#include "vmkmgmt.h"
#endif

namespace {

inline constexpr uint32_t kDefaultTimeout = 10;

// Buffers whose addresses travel in 32-bit driver fields live below 4 GiB.
class LowArea {
 public:
  explicit LowArea(size_t size) : size_(size ? size : 1) {
    void *p = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    base_ = p == MAP_FAILED ? nullptr : static_cast<uint8_t *>(p);
  }
  ~LowArea() {
    if (base_) munmap(base_, size_);
  }
  LowArea(const LowArea &) = delete;
  LowArea &operator=(const LowArea &) = delete;
  uint8_t *base() const { return base_; }

 private:
  size_t size_;
  uint8_t *base_ = nullptr;
};

uint32_t low32(const void *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
size_t round8(size_t n) { return (n + 7) & ~static_cast<size_t>(7); }

// The adapter's channel, open for one request.
class Channel {
 public:
  // The static build reaches every adapter through its device node, so
  // it keeps no library state.
#if !defined(ZOLLIB2_STATIC)
  Channel(ZOLLIB2_LIBRARY_EXTENSION *state, ADAPTER_ENTRY *adapter) : state_(state), adapter_(adapter) {}
#else
  Channel(ZOLLIB2_LIBRARY_EXTENSION *, ADAPTER_ENTRY *adapter) : adapter_(adapter) {}
#endif
  ~Channel() { close(); }
  Channel(const Channel &) = delete;
  Channel &operator=(const Channel &) = delete;

  QOV_STATUS open() {
#if !defined(ZOLLIB2_STATIC)
    if (adapter_->NativeDriverCall) {
      mgmt_ = ZolOpenManagementInstance(state_, adapter_->minorNumer);
      return mgmt_ ? QOV_STATUS_SUCCESS : QOV_STATUS_DISCOVERY_FAILURE;
    }
#endif
    fd_ = qov_open(adapter_->ioctlDeviceNode, O_RDWR);
    return fd_ < 0 ? QOV_STATUS_DISCOVERY_FAILURE : QOV_STATUS_SUCCESS;
  }
  // ioctl code or callback id, by the adapter's channel; the driver's raw
  // result.
  int send(unsigned long request, void *buffer) {
#if !defined(ZOLLIB2_STATIC)
    if (mgmt_) return ZolInvokeManagement(mgmt_, request, buffer);
#endif
    return qov_ioctl(fd_, request, buffer);
  }
  void close() {
#if !defined(ZOLLIB2_STATIC)
    if (mgmt_) ZolCloseManagementInstance(mgmt_);
    mgmt_ = nullptr;
#endif
    // The control node is only asked through ioctls: a failed close loses nothing.
    if (fd_ >= 0) (void)qov_close(fd_);
    fd_ = -1;
  }

 private:
#if !defined(ZOLLIB2_STATIC)
  ZOLLIB2_LIBRARY_EXTENSION *state_;
  void *mgmt_ = nullptr;  // a native driver's management instance
#endif
  ADAPTER_ENTRY *adapter_;
  int fd_ = -1;
};

[[nodiscard]] QOV_STATUS ioctlResult(int rc) {
  if (rc >= 0) return QOV_STATUS_SUCCESS;
  ZOLTRACE(DBG_ERROR, "DoIoctlToAdapter status = %d(0x%x)", QOV_STATUS_IOCTL_ERROR, QOV_STATUS_IOCTL_ERROR);
  return QOV_STATUS_IOCTL_ERROR;
}

bool native(const ADAPTER_ENTRY *a) { return kZolHasManagementInterface && a->NativeDriverCall; }

}  // namespace

#if !defined(ZOLLIB2_STATIC)
namespace {
vmk_MgmtCallbackInfo msgzolIoctl[8];
vmk_MgmtApiSignature qdxIoctlSig;
const vmk_uint64 myCookie = kMsgzolLibraryCookie;

// The signature version: the third generation always takes its own base;
// the second generation's depends on the families the caller asked for.
[[nodiscard]] uint32_t signatureBase(const ZOLLIB2_LIBRARY_EXTENSION *state) {
#if defined(ZOLLIB2_GEN2)
  uint32_t flags = state ? state->DiscoveryFlags : 0;
  if (flags & ZOLLIB2_DISC_FLAG_USE_FAMILY_FILTER) {
    if (flags & ZOLLIB2_DISC_FLAG_FAMILY_SAS3) return kMsgzolVersionIr;
    if (flags & ZOLLIB2_DISC_FLAG_FAMILY_SAS2) return kMsgzolVersionGen2;
  }
  return kMsgzolVersionGen2;
#else
  (void)state;
  return kMsgzolVersionIr;
#endif
}
}  // namespace

void *ZolOpenManagementInstance(ZOLLIB2_LIBRARY_EXTENSION *state, uint32_t instance) {
  std::memset(&qdxIoctlSig, 0, sizeof qdxIoctlSig);
  std::memset(msgzolIoctl, 0, sizeof msgzolIoctl);
  int i = 0;
  for (const MsgzolCallbackRow &row : kMsgzolKernelRows) {
    vmk_MgmtCallbackInfo &cb = msgzolIoctl[i++];
    cb.location = VMK_MGMT_CALLBACK_KERNEL;
    cb.synchronous = 1;
    cb.numParms = 1;
    cb.parmSizes[0] = row.altParmSize ? row.altParmSize : row.parmSize;
    cb.parmTypes[0] = VMK_MGMT_PARMTYPE_INOUT;
    cb.callbackId = row.id;
  }
  qdxIoctlSig.version = msgzolSignatureVersion(signatureBase(state), instance);
  // Our own names, never null: the only failure there is.
  (void)vmk_NameFormat(&qdxIoctlSig.name, "%s%d", kMsgzolInterfaceName, static_cast<int>(instance));
  (void)vmk_NameInitialize(&qdxIoctlSig.vendor, kMsgzolVendorName);
  qdxIoctlSig.numCallbacks = 8;
  qdxIoctlSig.callbacks = msgzolIoctl;
  vmk_MgmtUserHandle h = nullptr;
  if (vmk_MgmtUserInit(&qdxIoctlSig, myCookie, &h) != 0) return nullptr;
  return h;
}

void ZolCloseManagementInstance(void *handle) {
  // The handle is given up either way: a failed destroy leaves nothing to undo.
  if (handle) (void)vmk_MgmtUserDestroy(static_cast<vmk_MgmtUserHandle>(handle));
}

[[nodiscard]] int ZolInvokeManagement(void *handle, uint64_t callbackId, void *buffer) {
  return vmk_MgmtUserCallbackInvokeInt(static_cast<vmk_MgmtUserHandle>(handle), 0, callbackId, 1, buffer);
}

[[nodiscard]] QOV_STATUS OpenAdapterHandleForVMnative(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle,
                                        void **handle) {
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, adapterHandle, &a);
  if (status) return status;
  *handle = ZolOpenManagementInstance(state, a->minorNumer);
  return *handle ? QOV_STATUS_SUCCESS : QOV_STATUS_DISCOVERY_FAILURE;
}
#endif

[[nodiscard]] QOV_STATUS OpenAdapterHandle(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle, int *fd) {
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, adapterHandle, &a);
  if (status) return status;
  *fd = qov_open(a->ioctlDeviceNode, O_RDWR);
  return *fd < 0 ? QOV_STATUS_DISCOVERY_FAILURE : QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS DoIoctlToAdapter(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle, void *buffer,
                            uint32_t size, unsigned long request) {
  (void)size;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, adapterHandle, &a);
  if (status) return status;
  Channel channel(state, a);
  status = channel.open();
  if (status) return status;
  return ioctlResult(channel.send(request, buffer));
}

[[nodiscard]] QOV_STATUS SendAndReceiveDriverIoctl(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle, uint32_t flag,
                                     void *buffer, uint32_t size, unsigned long request) {
  (void)flag;
  return DoIoctlToAdapter(state, adapterHandle, buffer, size, request);
}

[[nodiscard]] QOV_STATUS SendAndReceiveEventIoctl(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle, void *buffer,
                                    uint32_t size, uint32_t *status, unsigned long request) {
  (void)status;
  return DoIoctlToAdapter(state, adapterHandle, buffer, size, request);
}

[[nodiscard]] QOV_STATUS LinuxDoIoctlRequest(ZOLLIB2_LIBRARY_EXTENSION *state, ZOLLIB2_IOCTL_REQUEST *req) {
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, &req->Handle, &a);
  if (status) return status;
  if (req->Size < sizeof(ZOLLIB2_IOCTL_REQUEST)) {
    if (native(a))
      ZOLTRACE(DBG_ERROR, "PtrIoctlRequest->Size = %d , sizeof(ZOLLIB2_IOCTL_REQUEST)=%d...", req->Size,
               static_cast<int>(sizeof(ZOLLIB2_IOCTL_REQUEST)));
    return QOV_STATUS_INSUFFICIENT_BUFFER;
  }
  const uint32_t frameLen = req->PtrRequestMessage ? req->RequestMessageLength : 0;
  const uint32_t replyLen = req->PtrReplyMessage ? req->ReplyMessageLength : 0;
  const uint32_t outLen = req->PtrRequestDataBuffer ? req->RequestDataBufferLength : 0;
  const uint32_t inLen = req->PtrReplyDataBuffer ? req->ReplyDataBufferLength : 0;
  const uint32_t senseLen = req->PtrRequestSenseBuffer ? req->RequestSenseBufferLength : 0;

  // The buffers the driver reaches by 32-bit address: frame (management
  // interface), reply, data out, data in and sense, one low area.
  const size_t offReply = round8(frameLen), offOut = offReply + round8(replyLen), offIn = offOut + round8(outLen),
               offSense = offIn + round8(inLen), total = offSense + round8(senseLen);
  LowArea low(total);
  if (!low.base()) {
    ZOLTRACE(DBG_ERROR, "Memory alloc fail. No memory");
    return QOV_STATUS_NO_MEMORY;
  }
  if (frameLen) std::memcpy(low.base(), req->PtrRequestMessage, frameLen);
  if (outLen) std::memcpy(low.base() + offOut, req->PtrRequestDataBuffer, outLen);

  msgzol_ioctl_command head{};
  head.hdr.ioc_number = a->Header.IntDeviceHandle.AdapterIndex;
  head.hdr.max_data_size = sizeof(msgzol_ioctl_command);
  head.timeout = req->Parameters.MaxIoTimeout ? req->Parameters.MaxIoTimeout : kDefaultTimeout;
  head.reply_frame_buf_ptr = low32(low.base() + offReply);
  head.max_reply_bytes = replyLen;
  if (req->RequestDataBufferLength) {
    head.data_out_buf_ptr = low32(low.base() + offOut);
    head.data_out_size = outLen;
  }
  if (req->ReplyDataBufferLength) {
    head.data_in_buf_ptr = low32(low.base() + offIn);
    head.data_in_size = inLen;
  }
  if (req->RequestSenseBufferLength) {
    head.sense_data_ptr = low32(low.base() + offSense);
    head.max_sense_bytes = senseLen;
  }
  head.data_sge_offset = req->RequestMessageLength / 4;

  if (native(a)) {
    head.mf_ptr = low32(low.base());
    status = DoIoctlToAdapter(state, &req->Handle, &head, sizeof head, MSGZOL_COMMAND);
  } else {
    uint8_t *buffer = static_cast<uint8_t *>(ZOL_ALLOC(state, frameLen + sizeof(zol2_ioctl_command)));
    if (!buffer) {
      ZOLTRACE(DBG_ERROR, "Memory alloc fail. No memory");
      return QOV_STATUS_NO_MEMORY;
    }
    std::memcpy(buffer, &head, kZol2CommandHead);
    if (frameLen) std::memcpy(buffer + kZol2CommandHead, low.base(), frameLen);
    status = DoIoctlToAdapter(state, &req->Handle, buffer, frameLen + sizeof(zol2_ioctl_command), ZOL2COMMAND);
    ZOL_FREE(state, buffer);
  }

  if (replyLen) std::memcpy(req->PtrReplyMessage, low.base() + offReply, replyLen);
  if (inLen) std::memcpy(req->PtrReplyDataBuffer, low.base() + offIn, inLen);
  if (senseLen) std::memcpy(req->PtrRequestSenseBuffer, low.base() + offSense, senseLen);

  if (req->ReplyMessageLength > 20 && req->PtrReplyMessage) {
    const uint8_t *reply = static_cast<const uint8_t *>(req->PtrReplyMessage);
    uint16_t ioc = 0;
    uint32_t logInfo = 0;
    std::memcpy(&ioc, reply + 14, 2);
    std::memcpy(&logInfo, reply + 16, 4);
    req->IocStatus.Flags = 0;
    if (ioc) {
      req->IocStatus.IocStatus = ioc;
      req->IocStatus.Flags |= ZOLLIB2_IOC_STATUS_FLAG_STATUS_VALID;
    }
    if (logInfo) {
      req->IocStatus.IocLogInfo = logInfo;
      req->IocStatus.Flags |= ZOLLIB2_IOC_STATUS_FLAG_LOGINFO_VALID;
    }
  }
  return status;
}

[[nodiscard]] int LinuxResetAdapter(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle) {
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, adapterHandle, &a);
  if (status) return static_cast<int>(status);
  Channel channel(state, a);
  status = channel.open();
  if (status) return static_cast<int>(status);
  zol2_ioctl_diag_reset reset{};
  reset.hdr.ioc_number = a->Header.IntDeviceHandle.AdapterIndex;
  return channel.send(native(a) ? MSGZOL_HARDRESET : ZOL2HARDRESET, &reset);
}

[[nodiscard]] QOV_STATUS LinuxFWDownloadBoot(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle, void *image,
                               uint32_t length) {
  (void)state;
  (void)adapterHandle;
  (void)image;
  (void)length;
  return QOV_STATUS_FAILED;
}

[[nodiscard]] QOV_STATUS GetBusTargetDevHandle(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle, uint32_t *bus,
                                 uint32_t *target, uint16_t *devHandle) {
  return MapHostAddress(state, adapterHandle, bus, target, devHandle, nullptr);
}

[[nodiscard]] QOV_STATUS MapHostAddress(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle, uint32_t *bus,
                                        uint32_t *target, uint16_t *devHandle, bool *unseen) {
  if (unseen) *unseen = false;
  const bool toBusTarget = *bus == 0xFFFFFFFFu && *target == 0xFFFFFFFFu && *devHandle < 0xFFFF;
  const bool toHandle = *devHandle == 0xFFFF && *bus < 0xFFFFFFFFu && *target < 0xFFFFFFFFu;
  if (!toBusTarget && !toHandle) {
    ZOLTRACE(DBG_INFO, "Illegal request");
    return QOV_STATUS_ILLEGAL_REQUEST;
  }
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, adapterHandle, &a);
  if (status) return status;
  zol2_ioctl_btdh_mapping map{};
  map.hdr.ioc_number = a->Header.IntDeviceHandle.AdapterIndex;
  map.hdr.max_data_size = sizeof map;
  map.TargetID = *target;
  map.Bus = *bus;
  map.DevHandle = *devHandle;
  Channel channel(state, a);
  status = channel.open();
  if (status) return status;
  if (channel.send(native(a) ? MSGZOL_BTDHMAPPING : ZOL2BTDHMAPPING, &map) < 0) {
    // The driver's own answer that it maps no such device, told apart from
    // a request that failed.
    if (unseen && errno == ENODEV) *unseen = true;
    status = ioctlResult(-1);
  }
  if (status == QOV_STATUS_SUCCESS) {
    if (toBusTarget) {
      *bus = map.Bus;
      *target = map.TargetID;
    } else {
      *devHandle = map.DevHandle;
    }
  }
  ZOLTRACE(DBG_INFO, "GetBusTargetDevHandle status 0x%x", status);
  return status;
}

[[nodiscard]] QOV_STATUS SendDiagnosticIoctl(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle, uint8_t operation,
                               void *body, uint32_t bodyLength) {
  static const unsigned long kCodes[] = {0, ZOL2DIAGREGISTER, ZOL2DIAGUNREGISTER, ZOL2DIAGQUERY, ZOL2DIAGREADBUFFER,
                                         ZOL2DIAGRELEASE};
  if (operation < 1 || operation > 5) return QOV_STATUS_ILLEGAL_REQUEST;
  int fd = -1;
  QOV_STATUS status = OpenAdapterHandle(state, adapterHandle, &fd);
  if (status) return status;
  ADAPTER_ENTRY *a = nullptr;
  status = GetAdapterEntry(state, adapterHandle, &a);
  if (status) {
    (void)qov_close(fd);  // a control node, as in close(): its close decides nothing
    return status;
  }
  uint8_t *buffer = static_cast<uint8_t *>(ZOL_ALLOC(state, bodyLength + sizeof(zol2_ioctl_header)));
  if (!buffer) {
    (void)qov_close(fd);  // as above
    return QOV_STATUS_NO_MEMORY;
  }
  zol2_ioctl_header hdr{};
  hdr.ioc_number = a->Header.IntDeviceHandle.AdapterIndex;
  hdr.max_data_size = bodyLength + kZol2DiagEnvelopeSlack;
  std::memcpy(buffer, &hdr, sizeof hdr);
  std::memcpy(buffer + sizeof hdr, body, bodyLength);
  int rc = qov_ioctl(fd, kCodes[operation], buffer);
  if (rc >= 0) {
    std::memcpy(body, buffer + sizeof hdr, bodyLength);
    status = QOV_STATUS_SUCCESS;
  } else {
    int err = -errno;
    if (err == -EINVAL || err == -ENOMEM) status = QOV_STATUS_DIAG_BUFFER_INVALID_PARAM;
    else if (err == -EFAULT)
      status = operation == 1   ? QOV_STATUS_DIAG_BUFFER_POST_FAILED
               : operation == 5 ? QOV_STATUS_DIAG_BUFFER_RELEASE_FAILED
                                : QOV_STATUS_IOCTL_ERROR;
    else if (err == -EPERM) status = QOV_STATUS_DIAG_BUFFER_RELEASE_FAILED;
    else status = QOV_STATUS_IOCTL_ERROR;
  }
  ZOL_FREE(state, buffer);
  (void)qov_close(fd);  // as above
  return status;
}
