// The request engine: every MPI request of the library goes through
// StartIoctlRequest, which keeps its IOC status per request and as the
// library's last error. The facts requests and the raw pass-through.
#include <algorithm>
#include <cstring>

#include "zollib/src/ZolLib2Internal.h"

[[nodiscard]] QOV_STATUS StartIoctlRequest(ZOLLIB2_LIBRARY_EXTENSION *state, ZOLLIB2_IOCTL_REQUEST *req) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  QOV_STATUS status = LinuxDoIoctlRequest(state, req);
  ZOLTRACE(DBG_EXTRA, "IOCTL Request status 0x%x", status);
  req->IocStatus = ZOLLIB2_IOC_STATUS{};
  req->IocStatus.Size = sizeof(ZOLLIB2_IOC_STATUS);
  if (state) {
    state->LastError = ZOLLIB2_IOC_STATUS{};
    state->FailedRead = ZOLLIB2_FAILED_READ{};
    state->FurtherFailedReadCount = 0;
  }
  if (status == QOV_STATUS_SUCCESS && req->Command == ZolLib2IoctlCommandMpiPassthrough &&
      req->ReplyMessageLength >= 20 && req->PtrReplyMessage) {
    const uint8_t *reply = static_cast<const uint8_t *>(req->PtrReplyMessage);
    uint16_t ioc = 0;
    std::memcpy(&ioc, reply + 14, 2);
    if (ioc) {
      req->IocStatus.Flags = ZOLLIB2_IOC_STATUS_FLAG_STATUS_VALID;
      req->IocStatus.IocStatus = ioc & kMpi2IocStatusMask;
      if (ioc & kMpi2IocStatusLogInfoAvailable) {
        req->IocStatus.Flags |= ZOLLIB2_IOC_STATUS_FLAG_LOGINFO_VALID;
        std::memcpy(&req->IocStatus.IocLogInfo, reply + 16, 4);
      }
      if (state) state->LastError = req->IocStatus;
    }
  }
  ZOLTRACE(DBG_EXTRA, "Status 0x%x", status);
  return status;
}

[[nodiscard]] QOV_STATUS ZolSendRequest(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle, const ZolRequestSpec &call,
                          void *replyOut, uint32_t *replyLength, ZOLLIB2_IOC_STATUS *status) {
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS result = GetAdapterEntry(state, adapterHandle, &a);
  if (result) return result;
  uint8_t frame[128] = {};
  uint8_t reply[128] = {};
  if (call.frameLength > sizeof frame || call.replySize > sizeof reply) return QOV_STATUS_INSUFFICIENT_BUFFER;
  std::memcpy(frame, call.frame, call.frameLength);
  ZOLLIB2_IOCTL_REQUEST req{};
  req.Size = sizeof req;
  req.Handle = *adapterHandle;
  req.Command = ZolLib2IoctlCommandMpiPassthrough;
  req.RequestMessageLength = call.frameLength;
  req.PtrRequestMessage = frame;
  req.ReplyMessageLength = call.replySize;
  req.PtrReplyMessage = reply;
  if (call.dataOutLength) {
    req.RequestDataBufferLength = call.dataOutLength;
    req.PtrRequestDataBuffer = call.dataOut;
  }
  if (call.dataInLength) {
    req.ReplyDataBufferLength = call.dataInLength;
    req.PtrReplyDataBuffer = call.dataIn;
  }
  if (call.senseLength) {
    req.RequestSenseBufferLength = call.senseLength;
    req.PtrRequestSenseBuffer = call.sense;
  }
  req.Parameters.MaxIoTimeout = call.timeout;
  req.SglOffset = call.sglOffset;
  result = StartIoctlRequest(state, &req);
  if (result) {
    if (replyLength) *replyLength = 0;
    return result;
  }
  if (replyLength) {
    uint32_t n = std::min(*replyLength, call.replySize);
    if (replyOut && n) std::memcpy(replyOut, reply, n);
    *replyLength = replyOut ? n : 0;
  }
  if (status) *status = req.IocStatus;
  return result;
}

[[nodiscard]] QOV_STATUS GetIocFacts(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, void *reply, uint32_t *length,
                       ZOLLIB2_IOC_STATUS *status) {
  Mpi2IocFactsRequest frame{};
  frame.Function = kMpi2FunctionIocFacts;
  ZolRequestSpec call;
  call.frame = &frame;
  call.frameLength = sizeof frame;
  call.replySize = sizeof(Mpi2IocFactsReply);
  return ZolSendRequest(state, adapter, call, reply, length, status);
}

[[nodiscard]] QOV_STATUS GetPortFacts(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint8_t port, void *reply,
                        uint32_t *length, ZOLLIB2_IOC_STATUS *status) {
  Mpi2PortFactsRequest frame{};
  frame.Function = kMpi2FunctionPortFacts;
  frame.PortNumber = port;
  ZolRequestSpec call;
  call.frame = &frame;
  call.frameLength = sizeof frame;
  call.replySize = sizeof(Mpi2PortFactsReply);
  return ZolSendRequest(state, adapter, call, reply, length, status);
}

extern "C" QOV_STATUS ZolLib2GetLastError(ZOLLIB2_IOC_STATUS *out) {
  if (gPtrLibraryExtension && out) *out = gPtrLibraryExtension->LastError;
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] ZOLLIB2_FAILED_READ ZolTailOf(const ZOLLIB2_LIBRARY_EXTENSION *state, QOV_STATUS status) {
  ZOLLIB2_FAILED_READ tail{};
  if (state && state->FailedRead.Kind != ZOLLIB2_FAILED_READ_NONE && state->FailedRead.Status == status)
    tail = state->FailedRead;
  tail.Size = sizeof tail;
  tail.Status = status;
  return tail;
}

[[nodiscard]] QOV_STATUS ZolAnswerUnreadTail(ZOLLIB2_LIBRARY_EXTENSION *state, const ZOLLIB2_FAILED_READ &tail) {
  ZolFailedReads reads;
  reads.Add(tail);
  return ZolAnswerFailedReads(state, reads);
}

[[nodiscard]] QOV_STATUS ZolAnswerUnreadableAdapter(ZOLLIB2_LIBRARY_EXTENSION *state, const ADAPTER_ENTRY *a) {
  if (a->UnreadableRead.Kind == ZOLLIB2_FAILED_READ_NONE || a->UnreadableRead.Status != a->UnreadableStatus)
    return a->UnreadableStatus;
  return ZolAnswerUnreadTail(state, a->UnreadableRead);
}

[[nodiscard]] ZOLLIB2_FAILED_READ ZolHostAddressUnread(QOV_STATUS status, uint16_t devHandle) {
  ZOLLIB2_FAILED_READ mapping{};
  mapping.Size = sizeof mapping;
  mapping.Kind = ZOLLIB2_FAILED_READ_HOST_ADDRESS;
  mapping.PageAddress = devHandle;
  mapping.Status = status;
  mapping.IocStatus.Size = sizeof mapping.IocStatus;
  return mapping;
}

ZOLLIB2_FAILED_READ &ZolNoteFailedRead(ZOLLIB2_LIBRARY_EXTENSION *state, uint8_t kind, QOV_STATUS status,
                                       uint32_t address, uint8_t number) {
  ZOLLIB2_FAILED_READ &failed = state->FailedRead;
  failed = ZOLLIB2_FAILED_READ{};
  failed.Size = sizeof failed;
  failed.Kind = kind;
  failed.PageNumber = number;
  failed.PageAddress = address;
  failed.Status = status;
  failed.IocStatus = state->LastError;
  failed.IocStatus.Size = sizeof failed.IocStatus;
  state->FurtherFailedReadCount = 0;
  return failed;
}

[[nodiscard]] ZolFailedReads ZolFailedReadsOf(const ZOLLIB2_LIBRARY_EXTENSION *state, QOV_STATUS status) {
  ZolFailedReads reads;
  reads.Add(ZolTailOf(state, status));
  // The further reads belong to the first: a status that is not its own has none.
  if (state && reads.read[0].Kind != ZOLLIB2_FAILED_READ_NONE)
    for (uint32_t i = 0; i < state->FurtherFailedReadCount && i < kZolFurtherFailedReads; ++i)
      reads.Add(state->FurtherFailedRead[i]);
  return reads;
}

[[nodiscard]] QOV_STATUS ZolAnswerFailedReads(ZOLLIB2_LIBRARY_EXTENSION *state, const ZolFailedReads &reads) {
  if (reads.count == 0) return QOV_STATUS_SUCCESS;
  const ZOLLIB2_FAILED_READ &first = reads.read[0];
  if (state) {
    state->FailedRead = first.Kind != ZOLLIB2_FAILED_READ_NONE ? first : ZOLLIB2_FAILED_READ{};
    state->LastError = first.IocStatus;
    state->FurtherFailedReadCount = 0;
    for (uint32_t i = 1; i < reads.count && state->FurtherFailedReadCount < kZolFurtherFailedReads; ++i)
      state->FurtherFailedRead[state->FurtherFailedReadCount++] = reads.read[i];
  }
  ZOLTRACE(DBG_ERROR, "An unread place answers its failed read: page address 0x%x, status 0x%x", first.PageAddress,
           first.Status);
  return first.Status;
}

[[nodiscard]] ZolLastFailure ZolKeepLastFailure(const ZOLLIB2_LIBRARY_EXTENSION *state) {
  ZolLastFailure kept;
  if (!state) return kept;
  kept.LastError = state->LastError;
  kept.FailedRead = state->FailedRead;
  kept.FurtherFailedReadCount = std::min(state->FurtherFailedReadCount, kZolFurtherFailedReads);
  std::copy_n(state->FurtherFailedRead, kept.FurtherFailedReadCount, kept.FurtherFailedRead);
  return kept;
}

void ZolPutBackLastFailure(ZOLLIB2_LIBRARY_EXTENSION *state, const ZolLastFailure &kept) {
  if (!state) return;
  state->LastError = kept.LastError;
  state->FailedRead = kept.FailedRead;
  state->FurtherFailedReadCount = kept.FurtherFailedReadCount;
  std::copy_n(kept.FurtherFailedRead, kept.FurtherFailedReadCount, state->FurtherFailedRead);
}

extern "C" void ZolLib2GetFailedRead(ZOLLIB2_FAILED_READ *out) {
  if (!out) return;
  *out = gPtrLibraryExtension ? gPtrLibraryExtension->FailedRead : ZOLLIB2_FAILED_READ{};
  out->Size = sizeof *out;
}

extern "C" uint32_t ZolLib2GetFurtherFailedReads(ZOLLIB2_FAILED_READ *out, uint32_t room) {
  if (!out || !gPtrLibraryExtension) return 0;
  uint32_t count = 0;
  for (; count < room && count < gPtrLibraryExtension->FurtherFailedReadCount; ++count) {
    out[count] = gPtrLibraryExtension->FurtherFailedRead[count];
    out[count].Size = sizeof out[count];
  }
  return count;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2MpiPassThrough(ZOLLIB2_IOCTL_REQUEST *req) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  if (!req) return QOV_STATUS_INVALID_HANDLE;
  QOV_STATUS status = StartIoctlRequest(gPtrLibraryExtension, req);
  ZOLTRACE(DBG_INFO, "Status 0x%x", status);
  return status;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2GetIocFacts(PTR_ZOLLIB2_HANDLE adapter, void *reply, uint32_t *length,
                                         ZOLLIB2_IOC_STATUS *status) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  return GetIocFacts(gPtrLibraryExtension, adapter, reply, length, status);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2GetPortFacts(PTR_ZOLLIB2_HANDLE adapter, uint8_t port, void *reply, uint32_t *length,
                                          ZOLLIB2_IOC_STATUS *status) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  return GetPortFacts(gPtrLibraryExtension, adapter, port, reply, length, status);
}
