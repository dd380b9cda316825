/*
 * Opens management handles on simulated message-passing adapters and sends MPI2 and driver
 * requests to them. A signature object is filled and handed to the open call; the handle that
 * comes back, or a node descriptor, goes into a channel that picks its transport by whether the
 * handle is null. Buffers are low mappings that last for one exchange, so results are copied into
 * vectors before the mappings go.
 */
#include "platform/tests/MpiTestSupport.h"

#include <cerrno>

#include "mpi2/Mpi2Messages.h"
#include "qov_platform_io.h"

namespace simtest {

// Kernel rows come first in table order, then the optional user row. `sig` points into this same
// object, so it must stay in place while the signature is in use.
MsgzolSignature::MsgzolSignature(uint32_t instance, uint32_t base, vmk_MgmtCallback notify) {
  std::memset(this, 0, sizeof *this);
  int i = 0;
  for (const MsgzolCallbackRow &row : kMsgzolKernelRows) {
    vmk_MgmtCallbackInfo &cb = callbacks[i++];
    cb.location = VMK_MGMT_CALLBACK_KERNEL;
    cb.synchronous = 1;
    cb.numParms = 1;
    // The alternative size applies only without `notify`; a row whose altParmSize is zero has one
    // size for both tables.
    cb.parmSizes[0] = notify || !row.altParmSize ? row.parmSize : row.altParmSize;
    cb.parmTypes[0] = VMK_MGMT_PARMTYPE_INOUT;
    cb.callbackId = row.id;
  }
  if (notify) {
    vmk_MgmtCallbackInfo &cb = callbacks[i++];
    cb.location = VMK_MGMT_CALLBACK_USER;
    cb.callback = notify;
    cb.callbackId = MSGZOL_EVENTNOTIFY;
  }
  sig.version = msgzolSignatureVersion(base, instance);
  // Our own names, never null: the only failure there is.
  (void)vmk_NameFormat(&sig.name, "%s%d", kMsgzolInterfaceName, static_cast<int>(instance));
  (void)vmk_NameInitialize(&sig.vendor, kMsgzolVendorName);
  // The count of rows filled, not the array's size: the last slot stays unused without `notify`.
  sig.numCallbacks = static_cast<vmk_uint32>(i);
  sig.callbacks = callbacks;
}

vmk_MgmtUserHandle openMsgzol(uint32_t instance, uint32_t base, vmk_MgmtCallback notify, uint64_t cookie) {
  MsgzolSignature s(instance, base, notify);
  vmk_MgmtUserHandle h = nullptr;
  if (vmk_MgmtUserInit(&s.sig, cookie, &h) != 0) return nullptr;
  // A handle that was initialised but not begun is destroyed here, so a null result leaves the
  // caller nothing to release.
  if (vmk_MgmtUserBegin(h) != 0) {
    (void)vmk_MgmtUserDestroy(h);  // given up: the failure is the begin's
    return nullptr;
  }
  return h;
}

MpiExchange MpiChannel::mpi(const void *frame, size_t frameSize, const std::vector<uint8_t> &dataOut,
                            uint32_t dataInSize, uint32_t replySize, uint32_t senseSize) const {
  MpiExchange x;
  LowBuffer reply(replySize), in(dataInSize), out(dataOut.size()), sense(senseSize);
  LowBuffer cmd(sizeof(zol2_ioctl_command) + frameSize);
  LowBuffer mf(frameSize);
  std::memset(reply.data(), 0, replySize);
  std::memset(in.data(), 0, dataInSize);
  std::memset(sense.data(), 0, senseSize);
  if (!dataOut.empty()) std::memcpy(out.data(), dataOut.data(), dataOut.size());
  msgzol_ioctl_command c{};
  c.hdr.ioc_number = ioc_;
  c.timeout = 180;
  // An absent buffer is passed as address 0, because LowBuffer maps one byte even for size zero
  // and would give a real address.
  c.reply_frame_buf_ptr = replySize ? reply.address() : 0;
  c.data_in_buf_ptr = dataInSize ? in.address() : 0;
  c.data_out_buf_ptr = dataOut.empty() ? 0 : out.address();
  c.sense_data_ptr = senseSize ? sense.address() : 0;
  c.max_reply_bytes = replySize;
  c.data_in_size = dataInSize;
  c.data_out_size = static_cast<uint32_t>(dataOut.size());
  c.max_sense_bytes = senseSize;
  // The offset counts 32-bit words: a 28-byte frame gives 7.
  c.data_sge_offset = static_cast<uint32_t>(frameSize / 4);
  // A management handle gets the frame by address in its own mapping; the node gets it inline,
  // right after the command head.
  if (h_) {
    std::memcpy(mf.data(), frame, frameSize);
    c.mf_ptr = mf.address();
    std::memcpy(cmd.data(), &c, sizeof c);
    x.rc = vmk_MgmtUserCallbackInvokeInt(h_, 0, MSGZOL_COMMAND, 1, cmd.data());
  } else {
    std::memcpy(cmd.data(), &c, kZol2CommandHead);
    std::memcpy(cmd.data() + kZol2CommandHead, frame, frameSize);
    x.rc = qov_ioctl(fd_, ZOL2COMMAND, cmd.data());
  }
  // errno is read only after a failure, since a successful call need not clear it.
  x.err = x.rc ? errno : 0;
  // The whole room is copied, whatever was filled; the rest stays zero.
  x.reply.assign(reply.data(), reply.data() + replySize);
  x.dataIn.assign(in.data(), in.data() + dataInSize);
  x.sense.assign(sense.data(), sense.data() + senseSize);
  return x;
}

int MpiChannel::driver(uint64_t callbackId, unsigned long code, LowBuffer *buf, int *err) const {
  int rc = 0;
  if (h_) {
    rc = vmk_MgmtUserCallbackInvokeInt(h_, 0, callbackId, 1, buf->data());
  } else {
    // The node finds its adapter by this number, so `buf` must hold at least four bytes.
    std::memcpy(buf->data(), &ioc_, 4);
    rc = qov_ioctl(fd_, code, buf->data());
  }
  if (err) *err = rc ? errno : 0;
  return rc;
}

std::vector<uint8_t> configFrame(uint8_t action, uint8_t type, uint8_t number, uint8_t extType, uint32_t address,
                                 uint8_t pageLength, uint16_t extPageLength) {
  // Value-initialised, so fields without a parameter are sent as zero.
  Mpi2ConfigRequest q{};
  q.Action = action;
  q.Function = kMpi2FunctionConfig;
  q.ExtPageType = extType;
  q.ExtPageLength = extPageLength;
  q.Header.PageType = type;
  q.Header.PageNumber = number;
  q.Header.PageLength = pageLength;
  q.PageAddress = address;
  std::vector<uint8_t> f(sizeof q);
  std::memcpy(f.data(), &q, sizeof q);
  return f;
}

}  // namespace simtest
