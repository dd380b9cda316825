// Images between host and flash, the toolbox, the driver's diagnostic
// buffers, and what discovery learns from the flash: whether the adapter
// runs integrated-RAID firmware, its BIOS version, the flash-card filter.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "msgzol/MsgzolIoctl.h"
#include "zollib/src/ZolLib2Internal.h"

namespace {

inline constexpr uint32_t kTransferTimeout = 60;
inline constexpr uint32_t kToolboxTimeout = 512;
inline constexpr uint32_t kChunk = 65536;
inline constexpr uint32_t kDiagIdBase = 0xABCDEF00u;
inline constexpr uint32_t kIoUnit1IntegratedRaidDisabled = 0x00000040u;
// The largest BIOS image an adapter can hold: an expansion ROM maps at
// most 16 MiB. A larger size the firmware reports sizes no allocation.
inline constexpr uint32_t kMaxBiosImage = 16u << 20;

// The adapter entry, refused when its firmware speaks an MPI older than 2.0.
[[nodiscard]] QOV_STATUS mpi2Adapter(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, ADAPTER_ENTRY **a) {
  QOV_STATUS status = GetAdapterEntry(state, handle, a);
  if (status) return status;
  uint16_t msgVersion = 0;
  std::memcpy(&msgVersion, (*a)->IocFactsReply + offsetof(Mpi2IocFactsReply, MsgVersion), 2);
  return msgVersion < kMpi2MsgVersion20 ? QOV_STATUS_MPI_VERSION_TOO_OLD : QOV_STATUS_SUCCESS;
}

// One segment of an image, either direction, in the adapter's form.
[[nodiscard]] QOV_STATUS transfer(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, bool download, void *buffer,
                    uint32_t length, uint32_t offset, uint8_t imageType, BOOLEAN last, void *reply,
                    uint32_t *replyLength, ZOLLIB2_IOC_STATUS *status) {
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS result = mpi2Adapter(state, handle, &a);
  if (result) return result;
  const uint8_t function = download ? kMpi2FunctionFwDownload : kMpi2FunctionFwUpload;
  Mpi2FwDownloadRequest v20{};
  Mpi25FwDownloadRequest v25{};
  ZolRequestSpec call;
  if (a->MPI25SupportedAdapter) {
    v25.ImageType = imageType;
    v25.Function = function;
    v25.MsgFlags = download && last ? kMpi2FwDownloadLastSegment : 0;
    v25.TotalImageSize = download ? length : 0;
    v25.ImageOffset = offset;
    v25.ImageSize = length;
    call.frame = &v25;
    call.frameLength = sizeof v25;
  } else {
    v20.ImageType = imageType;
    v20.Function = function;
    v20.MsgFlags = download && last ? kMpi2FwDownloadLastSegment : 0;
    v20.TotalImageSize = download ? length : 0;
    v20.Transaction.DetailsLength = kMpi2FwTransactionDetailsLength;
    v20.Transaction.ImageOffset = offset;
    v20.Transaction.ImageSize = length;
    call.frame = &v20;
    call.frameLength = sizeof v20;
  }
  call.sglOffset = call.frameLength;
  call.replySize = download ? sizeof(Mpi2FwDownloadReply) : sizeof(Mpi2FwUploadReply);
  call.timeout = kTransferTimeout;
  if (download) {
    call.dataOut = buffer;
    call.dataOutLength = buffer ? length : 0;
  } else {
    call.dataIn = buffer;
    call.dataInLength = buffer ? length : 0;
  }
  return ZolSendRequest(state, handle, call, reply, replyLength, status);
}

[[nodiscard]] QOV_STATUS sendDiag(PTR_ZOLLIB2_HANDLE handle, uint8_t operation, void *body, uint32_t length) {
  if (!handle) return QOV_STATUS_INVALID_HANDLE;
  return SendDiagnosticIoctl(gPtrLibraryExtension, handle, operation, body, length);
}

}  // namespace

[[nodiscard]] QOV_STATUS IsRaidFirmware(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, BOOLEAN *answer) {
  *answer = 0;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = mpi2Adapter(state, handle, &a);
  if (status) return status;
  uint32_t caps = 0;
  std::memcpy(&caps, a->IocFactsReply + offsetof(Mpi2IocFactsReply, IOCCapabilities), 4);
  if (!(caps & kMpi2IocCapIntegratedRaid)) return QOV_STATUS_SUCCESS;
  uint8_t page[8] = {};
  uint32_t length = sizeof page;
  status = ReadConfigPage(state, handle, 0, kMpi2PageTypeIoUnit, 1, 0, ZolLib2ConfigActionCurrent, page, &length);
  if (status) return status;
  uint32_t flags = 0;
  std::memcpy(&flags, page + 4, 4);
  *answer = (flags & kIoUnit1IntegratedRaidDisabled) ? 0 : 1;
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] uint32_t ExtractBiosVersion(const uint8_t *image, size_t length) {
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(image[at] | (image[at + 1] << 8)); };
  // Every offset is checked against the bytes uploaded.
  if (!image || length < 26 || u16(0) != 0xAA55) return 0;
  const size_t pcir = u16(24);
  if (pcir + 0x16 > length) return 0;
  if (image[pcir + 0x14] != 0) return 0;  // not an x86 code image
  const size_t structLength = image[pcir + 0x0C] < 3 ? 24 : 28;
  if (pcir + structLength + 2 > length) return 0;
  return (u16(pcir + 0x12) << 16) | (static_cast<uint32_t>(image[pcir + structLength]) << 8) |
         image[pcir + structLength + 1];
}

[[nodiscard]] QOV_STATUS GetFlashBiosVersion(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, uint32_t *version) {
  if (!version || !handle) return QOV_STATUS_FAILED;
  Mpi2FwUploadReply reply{};
  uint32_t replyLength = sizeof reply;
  ZOLLIB2_IOC_STATUS ioc{};
  QOV_STATUS status = transfer(state, handle, false, nullptr, 0, 0, kMpi2FwImageTypeBios, 0, &reply, &replyLength,
                               &ioc);
  // The firmware's refusal is a size not learnt, not an empty region.
  if (status || ioc.IocStatus || replyLength < sizeof reply || reply.ActualImageSize > kMaxBiosImage)
    return QOV_STATUS_FAILED;
  // An empty region holds no BIOS: its version is 0.
  if (reply.ActualImageSize == 0) {
    *version = 0;
    return QOV_STATUS_SUCCESS;
  }
  const uint32_t size = reply.ActualImageSize;
  uint8_t *image = static_cast<uint8_t *>(ZOL_ALLOC(state, size));
  if (!image) return QOV_STATUS_NO_MEMORY;
  for (uint32_t offset = 0; offset < size;) {
    const uint32_t chunk = std::min(kChunk, size - offset);
    replyLength = sizeof reply;
    status = transfer(state, handle, false, image + offset, chunk, offset, kMpi2FwImageTypeBios, 0, &reply,
                      &replyLength, &ioc);
    if (status || ioc.IocStatus) {
      ZOL_FREE(state, image);
      return QOV_STATUS_FAILED;
    }
    offset += chunk;
  }
  *version = ExtractBiosVersion(image, size);
  ZOL_FREE(state, image);
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS DravonellFilterAdapter(ZOLLIB2_LIBRARY_EXTENSION *state) {
  QOV_STATUS status = QOV_STATUS_SUCCESS;
  for (ADAPTER_ENTRY *a = state->PtrAdapterList; a;) {
    ADAPTER_ENTRY *next = a->PtrNext;
    ZOLLIB2_HANDLE h = a->Header.HandleNumber;
    uint32_t length = 0;
    status = ReadConfigPage(state, &h, 0, kMpi2PageTypeManufacturing, 0, 0, ZolLib2ConfigActionHeader, nullptr,
                            &length);
    uint8_t *page = nullptr;
    if (status == QOV_STATUS_SUCCESS) {
      page = static_cast<uint8_t *>(ZOL_ALLOC(state, length ? length : 1));
      if (!page) {
        ZOLTRACE(DBG_ERROR, "Memory alloc fail. No memory");
        return QOV_STATUS_NO_MEMORY;
      }
      status = ReadConfigPage(state, &h, 0, kMpi2PageTypeManufacturing, 0, 0, ZolLib2ConfigActionNVRAM, page,
                              &length);
      // The chip name lies in bytes 4-7 of what was read.
      if (status == QOV_STATUS_SUCCESS && a->Address.DeviceId == 0x0072 && length >= 8 &&
          std::memcmp(page + 4, "6202", 4) != 0)
        status = ZolLib2RemoveAdapterEntry(state, h);
      ZOL_FREE(state, page);
    }
    a = next;
  }
  return status;
}

// ---- public forms ----

extern "C" [[nodiscard]] QOV_STATUS ZolLib2FirmwareDownload(PTR_ZOLLIB2_HANDLE handle, void *buffer, uint32_t length,
                                              uint32_t offset, uint8_t imageType, BOOLEAN last, void *reply,
                                              uint32_t *replyLength, ZOLLIB2_IOC_STATUS *status) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  QOV_STATUS result =
      transfer(gPtrLibraryExtension, handle, true, buffer, length, offset, imageType, last, reply, replyLength, status);
  ZOLTRACE(DBG_OUTPUT, "Status 0x%x", result);
  return result;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2FirmwareUpload(PTR_ZOLLIB2_HANDLE handle, void *buffer, uint32_t length, uint32_t offset,
                                            uint8_t imageType, void *reply, uint32_t *replyLength,
                                            ZOLLIB2_IOC_STATUS *status) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  QOV_STATUS result =
      transfer(gPtrLibraryExtension, handle, false, buffer, length, offset, imageType, 0, reply, replyLength, status);
  ZOLTRACE(DBG_OUTPUT, "Status 0x%x", result);
  return result;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2FirmwareDownloadBoot(PTR_ZOLLIB2_HANDLE handle, void *buffer, uint32_t length) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  return LinuxFWDownloadBoot(gPtrLibraryExtension, handle, buffer, length);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2ToolBoxClean(PTR_ZOLLIB2_HANDLE handle, uint32_t flags, void *reply,
                                          ZOLLIB2_IOC_STATUS *status) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  ZOLLIB2_LIBRARY_EXTENSION *state = gPtrLibraryExtension;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS result = mpi2Adapter(state, handle, &a);
  if (result) return result;
  // The regions a clean may name: each erase region of the flash utility,
  // and the product-specific region. Any other set is refused unsent.
  static constexpr uint32_t kCleanable[] = {
      kMpi2ToolCleanNvsram,
      kMpi2ToolCleanFwBackup,
      kMpi2ToolCleanOtherPersistPages,
      kMpi2ToolCleanManufacturing,
      kMpi2ToolCleanBootServices,
      kMpi2ToolCleanFlash,
      kMpi2ToolCleanFlash | kMpi2ToolCleanManufacturing | kMpi2ToolCleanBootServices,
      kMpi2ToolCleanVelmaraz,
      kMpi2ToolCleanProductRegion,
  };
  if (std::find(std::begin(kCleanable), std::end(kCleanable), flags) == std::end(kCleanable))
    return QOV_STATUS_MPI_OP_NOT_SUPPORTED;
  Mpi2ToolboxCleanRequest frame{};
  frame.Tool = kMpi2ToolClean;
  frame.Function = kMpi2FunctionToolbox;
  frame.Flags = flags;
  ZolRequestSpec call;
  call.frame = &frame;
  call.frameLength = sizeof frame;
  call.sglOffset = sizeof frame;
  call.replySize = sizeof(Mpi2ToolboxReply);
  call.timeout = kToolboxTimeout;
  // The reply and status come back whatever the send gave.
  Mpi2ToolboxReply answer{};
  uint32_t answerLength = sizeof answer;
  ZOLLIB2_IOC_STATUS st{};
  st.Size = sizeof st;
  result = ZolSendRequest(state, handle, call, &answer, &answerLength, &st);
  if (reply) std::memcpy(reply, &answer, sizeof answer);
  if (status) *status = st;
  return result;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2SendIstwiToolRequest(PTR_ZOLLIB2_HANDLE handle, ZOLLIB2_ISTWI_REQUEST *request,
                                                  void *reply) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  ZOLLIB2_LIBRARY_EXTENSION *state = gPtrLibraryExtension;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS result = mpi2Adapter(state, handle, &a);
  if (result) return result;
  if (!request) return QOV_STATUS_ILLEGAL_REQUEST;
  // TOOLBOX ISTWI READ/WRITE: tool, function, device index and action,
  // transmit and receive lengths.
  uint8_t frame[60] = {};
  frame[0] = kMpi2ToolIstwiReadWrite;
  frame[3] = kMpi2FunctionToolbox;
  frame[20] = request->DevIndex;
  frame[21] = request->Action;
  std::memcpy(frame + 24, &request->TxDataLength, 2);
  std::memcpy(frame + 26, &request->RxDataLength, 2);
  ZolRequestSpec call;
  call.frame = frame;
  call.frameLength = sizeof frame;
  call.sglOffset = 48;
  call.replySize = 28;
  call.timeout = kToolboxTimeout;
  call.dataOut = request->TxDataBuffer;
  call.dataOutLength = request->TxDataBuffer ? request->TxDataLength : 0;
  call.dataIn = request->RxDataBuffer;
  call.dataInLength = request->RxDataBuffer ? request->RxDataLength : 0;
  uint8_t answer[28] = {};
  uint32_t answerLength = sizeof answer;
  result = ZolSendRequest(state, handle, call, answer, &answerLength, nullptr);
  if (reply) std::memcpy(reply, answer, sizeof answer);
  return result;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2DiagnosticBufferRegister(PTR_ZOLLIB2_HANDLE handle, uint8_t bufferType,
                                                      uint8_t extendedType, uint32_t bufferSize, uint32_t diagFlags,
                                                      uint32_t *productSpecific) {
  if (!handle) return QOV_STATUS_INVALID_HANDLE;
  if (bufferSize <= 16384 || bufferSize % 4) return QOV_STATUS_DIAG_BUFFER_INVALID_PARAM;
  MPI_FW_DIAG_REGISTER r{};
  r.ExtendedType = extendedType;
  r.BufferType = bufferType;
  r.DiagFlags = diagFlags;
  if (productSpecific) std::memcpy(r.ProductSpecific, productSpecific, sizeof r.ProductSpecific);
  r.RequestedBufferSize = bufferSize;
  r.UniqueId = kDiagIdBase | bufferType;
  return sendDiag(handle, 1, &r, sizeof r);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2DiagnosticBufferQuery(PTR_ZOLLIB2_HANDLE handle, uint8_t bufferType, uint16_t *flags,
                                                   uint32_t *bufferSize) {
  if (!handle) return QOV_STATUS_INVALID_HANDLE;
  MPI_FW_DIAG_QUERY q{};
  q.BufferType = bufferType;
  q.UniqueId = kDiagIdBase | bufferType;
  QOV_STATUS status = sendDiag(handle, 3, &q, sizeof q);
  if (status == QOV_STATUS_SUCCESS) {
    if (flags) *flags = q.AppFlags;
    if (bufferSize) *bufferSize = q.TotalBufferSize;
  }
  return status;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2DiagnosticBufferUnRegister(PTR_ZOLLIB2_HANDLE handle, uint8_t bufferType) {
  uint32_t id = kDiagIdBase | bufferType;
  return sendDiag(handle, 2, &id, sizeof id);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2DiagnosticBufferRelease(PTR_ZOLLIB2_HANDLE handle, uint8_t bufferType) {
  uint32_t id = kDiagIdBase | bufferType;
  return sendDiag(handle, 5, &id, sizeof id);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2DiagnosticBufferRead(PTR_ZOLLIB2_HANDLE handle, uint8_t bufferType, uint32_t *bufferSize,
                                                  uint32_t *data) {
  if (!handle) return QOV_STATUS_INVALID_HANDLE;
  if (!data || !bufferSize || *bufferSize == 0) return QOV_STATUS_DIAG_BUFFER_INVALID_PARAM;
  ZOLLIB2_LIBRARY_EXTENSION *state = gPtrLibraryExtension;
  uint8_t *work = static_cast<uint8_t *>(ZOL_ALLOC(state, sizeof(MPI_FW_DIAG_READ_BUFFER) + kChunk));
  if (!work) return QOV_STATUS_NO_MEMORY;
  QOV_STATUS status = QOV_STATUS_SUCCESS;
  for (uint32_t done = 0; done < *bufferSize && status == QOV_STATUS_SUCCESS;) {
    const uint32_t chunk = std::min(kChunk, *bufferSize - done);
    MPI_FW_DIAG_READ_BUFFER r{};
    r.StartingOffset = done;
    r.BytesToRead = chunk;
    r.UniqueId = kDiagIdBase | bufferType;
    std::memcpy(work, &r, sizeof r);
    status = sendDiag(handle, 4, work, chunk + sizeof r);
    if (status == QOV_STATUS_SUCCESS) std::memcpy(reinterpret_cast<uint8_t *>(data) + done, work + sizeof r, chunk);
    done += chunk;
  }
  ZOL_FREE(state, work);
  return status;
}
