// Requests to devices behind an adapter and to its SAS layer: SCSI
// commands through a library buffer, SMP frames, ATA commands, the
// enclosure processor's slot status and identify indicator, IO unit
// control and task management.
#include <algorithm>
#include <cstring>

#include "mpi2/Mpi2ConfigPages.h"
#include "zollib/src/ZolLib2Internal.h"

namespace {

inline constexpr uint32_t kSmpFrameData = 1028;

// The entry a device or member-disk handle names, with its firmware
// handle for the SEP and for ATA commands, and its locate state. A member
// disk's handle is its configuration's, known from the entry's making: its
// driver information, filled from the identity pages, may not have been
// read and then names no device.
struct Target {
  ADAPTER_ENTRY *adapter = nullptr;
  DEVICE_ENTRY *device = nullptr;
  RAID_PHYS_DISK *disk = nullptr;
  uint16_t sepHandle = 0, ataHandle = 0;
  BOOLEAN *locate = nullptr;
  uint32_t *previous = nullptr;
};

[[nodiscard]] QOV_STATUS findTarget(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, Target *t) {
  const uint32_t kind = handle ? *handle & ZOLLIB2_HANDLE_TYPE_MASK : 0;
  if (kind == ZOLLIB2_HANDLE_TYPE_DEVICE) {
    QOV_STATUS status = GetDeviceEntry(state, handle, &t->device, &t->adapter);
    if (status) return status;
    t->sepHandle = t->ataHandle = t->device->DeviceInfo.DriverDeviceInfo.InternalDevHandle;
    t->locate = &t->device->LocateEnabled;
    t->previous = &t->device->PreviousLedState;
    return QOV_STATUS_SUCCESS;
  }
  if (kind == ZOLLIB2_HANDLE_TYPE_RAID_PHYS_DISK) {
    QOV_STATUS status = GetRaidPhysDiskEntry(state, handle, &t->disk, nullptr, &t->adapter);
    if (status) return status;
    ZOLLIB2_RAID_PHYSDISK_CONFIG &c = t->disk->PhysDiskInfo.RaidPhysDiskConfig;
    t->sepHandle = t->ataHandle = c.DevHandle;
    t->locate = &c.LocateEnabled;
    t->previous = &c.PreviousLedState;
    return QOV_STATUS_SUCCESS;
  }
  ZOLTRACE(DBG_ERROR, "Invalid handle");
  return QOV_STATUS_INVALID_HANDLE;
}

// One SEP request for the slot of a firmware device handle. A read whose
// IOC status failed is no slot status.
[[nodiscard]] QOV_STATUS sendSepRequest(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint16_t devHandle, bool write,
                          uint32_t *slotStatus) {
  Mpi2SasDevicePage0 page{};
  QOV_STATUS status = ZolReadPage(state, adapter, kMpi2PgadForm2 | devHandle, kMpi2PageTypeExtended, 0,
                                  kMpi2ExtPageTypeSasDevice, &page, sizeof page);
  if (status) return status;
  Mpi2SepRequest frame{};
  frame.Function = kMpi2FunctionScsiEnclosureProcessor;
  frame.Action = write ? kMpi2SepActionWriteStatus : kMpi2SepActionReadStatus;
  frame.Flags = kMpi2SepFlagsEnclosureSlotAddress;
  frame.SlotStatus = write ? *slotStatus : 0;
  frame.Slot = page.Slot;
  frame.EnclosureHandle = page.EnclosureHandle;
  ZolRequestSpec call;
  call.frame = &frame;
  call.frameLength = sizeof frame;
  call.sglOffset = sizeof frame;
  call.replySize = sizeof(Mpi2SepReply);
  Mpi2SepReply reply{};
  uint32_t length = sizeof reply;
  status = ZolSendRequest(state, adapter, call, &reply, &length, nullptr);
  ZOLTRACE(DBG_OUTPUT, "Status 0x%x", status);
  if (status) return status;
  if (!write && (reply.IOCStatus & kMpi2IocStatusMask)) return QOV_STATUS_FAILED;
  *slotStatus = reply.SlotStatus;
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS enableLocate(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, BOOLEAN enable) {
  Target t;
  QOV_STATUS status = findTarget(state, handle, &t);
  if (status) return status;
  ZOLLIB2_HANDLE ah = t.adapter->Header.HandleNumber;
  uint32_t slot = 0;
  if (enable) {
    status = sendSepRequest(state, &ah, t.sepHandle, false, &slot);
    if (status) return status;
    *t.locate = 1;
    *t.previous = slot;
    slot |= kMpi2SlotStatusIdentifyRequest;
    return sendSepRequest(state, &ah, t.sepHandle, true, &slot);
  }
  if (*t.locate) {
    *t.locate = 0;
    slot = *t.previous;
    return sendSepRequest(state, &ah, t.sepHandle, true, &slot);
  }
  // Not switched on by this process: only the identify request goes.
  status = sendSepRequest(state, &ah, t.sepHandle, false, &slot);
  if (status) return status;
  slot &= ~kMpi2SlotStatusIdentifyRequest;
  return sendSepRequest(state, &ah, t.sepHandle, true, &slot);
}

#if !defined(ZOLLIB2_GEN2)
bool isMpi26(const ADAPTER_ENTRY *a) { return a->MPI26SupportedAdapter != 0; }
#endif

[[nodiscard]] QOV_STATUS ioUnitControl(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, PTR_ZOLLIB2_HANDLE device,
                         uint8_t operation, uint8_t phy, ZOLLIB2_IOC_STATUS *iocStatus, bool mpi26Form) {
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, adapter, &a);
  if (status) return status;
#if !defined(ZOLLIB2_GEN2)
  if (!mpi26Form && isMpi26(a)) {
    ZOLTRACE(DBG_ERROR, "MPI26 Controller is not supported");
    return QOV_STATUS_MPI_OP_NOT_SUPPORTED;
  }
  if (mpi26Form && !isMpi26(a)) {
    ZOLTRACE(DBG_ERROR, "Non MPI26 Controller is not supported");
    return QOV_STATUS_MPI_OP_NOT_SUPPORTED;
  }
#else
  (void)mpi26Form;
#endif
  DEVICE_ENTRY *d = nullptr;
  if (device) {
    status = GetDeviceEntry(state, device, &d, nullptr);
    if (status) return status;
  }
  Mpi2SasIoUnitControlRequest frame{};
  frame.Operation = operation;
  frame.Function = kMpi2FunctionSasIoUnitControl;
  switch (operation) {
    case 0x02:
    case 0x0B:
    case 0x12:
    case 0x13: break;
    case 0x0D:
    case 0x10:
    case 0x11:
      // These name one device.
      if (!d) return QOV_STATUS_ILLEGAL_REQUEST;
      frame.DevHandle = d->DeviceInfo.DriverDeviceInfo.InternalDevHandle;
      break;
    case 0x06:
    case 0x07:
    case 0x08: frame.PhyNum = phy; break;
    default:
      if (operation < 0x80) return QOV_STATUS_ILLEGAL_REQUEST;
  }
  ZolRequestSpec call;
  call.frame = &frame;
  call.frameLength = sizeof frame;
  call.sglOffset = sizeof frame;
  call.replySize = 20;
  uint8_t reply[20] = {};
  uint32_t length = sizeof reply;
  ZOLLIB2_IOC_STATUS got{};
  status = ZolSendRequest(state, adapter, call, reply, &length, &got);
  if (status == QOV_STATUS_SUCCESS && iocStatus) *iocStatus = got;
  return status;
}

}  // namespace

[[nodiscard]] QOV_STATUS DoSendScsiPassthru(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, ZOLLIB2_SCSI_PASSTHRU *r) {
  if (!r) return QOV_STATUS_INVALID_HANDLE;
  void *callers = r->PtrDataBuffer;
  const uint32_t length = r->DataBufferLength;
  // A command without data needs no buffer.
  void *bounce = nullptr;
  if (length) {
    if (!callers) return QOV_STATUS_INVALID_ADDRESS;
    bounce = ZOL_ALLOC(state, length);
    if (!bounce) {
      ZOLTRACE(DBG_ERROR, "Memory Allocation Failed");
      return QOV_STATUS_NO_MEMORY;
    }
    if (r->DataOut == 1) std::memcpy(bounce, callers, length);
  }
  r->PtrDataBuffer = bounce;
  ZOLTRACE(DBG_INFO, "Command to handle 0x%X", handle ? *handle : 0);
  QOV_STATUS status = SendScsiPassthru(state, handle, r);
  if (status == QOV_STATUS_SUCCESS && length) std::memcpy(callers, bounce, length);
  if (bounce) ZOL_FREE(state, bounce);
  r->PtrDataBuffer = callers;
  return status;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2ScsiPassthru(PTR_ZOLLIB2_HANDLE handle, ZOLLIB2_SCSI_PASSTHRU *record) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  return DoSendScsiPassthru(gPtrLibraryExtension, handle, record);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2SendSmpPassthrough(PTR_ZOLLIB2_HANDLE adapter, ZOLLIB2_SMP_PASSTHRU *r) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  ZOLLIB2_LIBRARY_EXTENSION *state = gPtrLibraryExtension;
  if (!r || r->Size != sizeof *r) return QOV_STATUS_INVALID_STRUCT_VERSION;
  Mpi2SmpPassthroughRequest frame{};
  frame.PhysicalPort = 0xFF;
  frame.Function = kMpi2FunctionSmpPassthrough;
  frame.SASAddress = r->SASAddress;
  // The request without its CRC, and the response, within their fields.
  const uint32_t out = r->RequestDataLength > 4 ? std::min<uint32_t>(r->RequestDataLength - 4u, kSmpFrameData) : 0;
  const uint32_t in = std::min<uint32_t>(r->ResponseDataLength, kSmpFrameData);
  // The frame's own length field stays 0: the request travels as data, and
  // its element gives the firmware the length.
  ZolRequestSpec call;
  call.frame = &frame;
  call.frameLength = sizeof frame;
  call.sglOffset = sizeof frame;
  call.replySize = 28;
  call.dataOut = r->RequestData;
  call.dataOutLength = out;
  call.dataIn = r->ResponseData;
  call.dataInLength = in;
  Mpi2SmpPassthroughReply reply{};
  uint32_t length = 28;
  ZOLLIB2_IOC_STATUS got{};
  QOV_STATUS status = ZolSendRequest(state, adapter, call, &reply, &length, &got);
  r->IocStatus = got;
  if (status == QOV_STATUS_SUCCESS) {
    r->ResponseDataLength = std::min<uint16_t>(reply.ResponseDataLength, static_cast<uint16_t>(in));
    r->SASStatus = reply.SASStatus;
  }
  return status;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2SendSataPassthrough(PTR_ZOLLIB2_HANDLE adapter, ZOLLIB2_SATA_PASSTHRU *r) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  ZOLLIB2_LIBRARY_EXTENSION *state = gPtrLibraryExtension;
  if (!r || r->Size != sizeof *r) return QOV_STATUS_INVALID_STRUCT_VERSION;
  Target t;
  ZOLLIB2_HANDLE h = r->Handle;
  QOV_STATUS status = findTarget(state, &h, &t);
  if (status) return status;
  Mpi2SataPassthroughRequest frame{};
  frame.DevHandle = t.ataHandle;
  frame.Function = kMpi2FunctionSataPassthrough;
  uint16_t flags = 0;
  if (r->ExeDiag) flags |= kMpi2SataPtFlagsExecuteDiag;
  if (r->DMA) flags |= kMpi2SataPtFlagsDma;
  if (r->PIO) flags |= kMpi2SataPtFlagsPio;
  if (r->DataDirectionKnown) {
    if (r->WriteDirection) flags |= kMpi2SataPtFlagsWrite;
    if (r->ReadDirection) flags |= kMpi2SataPtFlagsRead;
  } else {
    flags |= kMpi2SataPtFlagsUnspecifiedDirection;
  }
  frame.PassthroughFlags = flags;
  frame.DataLength = std::max(r->DataLength, r->ReplyDataLength);
  std::memcpy(frame.CommandFIS, r->CommandFIS, sizeof frame.CommandFIS);
  ZolRequestSpec call;
  call.frame = &frame;
  call.frameLength = sizeof frame;
  call.sglOffset = sizeof frame;
  call.replySize = sizeof(Mpi2SataPassthroughReply);
  call.timeout = r->Timeout;
  if (r->RequestDataBuffer) {
    call.dataOut = r->RequestDataBuffer;
    call.dataOutLength = r->DataLength;
  }
  if (r->ReplyDataBuffer) {
    call.dataIn = r->ReplyDataBuffer;
    call.dataInLength = r->ReplyDataLength;
  }
  Mpi2SataPassthroughReply reply{};
  uint32_t length = sizeof reply;
  ZOLLIB2_IOC_STATUS got{};
  status = ZolSendRequest(state, adapter, call, &reply, &length, &got);
  r->IocStatus = got;
  if (status == QOV_STATUS_SUCCESS) {
    r->SASStatus = reply.SASStatus;
    r->StatusControlReg = reply.StatusControlRegisters;
    std::memcpy(r->StatusFIS, reply.StatusFIS, sizeof reply.StatusFIS);
    r->DataLength = reply.TransferCount;
  }
  return status;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2EnableLocate(PTR_ZOLLIB2_HANDLE handle, BOOLEAN enable) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  QOV_STATUS status = enableLocate(gPtrLibraryExtension, handle, enable);
  ZOLTRACE(DBG_OUTPUT, "Status 0x%x", status);
  return status;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2SendSasIoUnitControl(PTR_ZOLLIB2_HANDLE adapter, PTR_ZOLLIB2_HANDLE device,
                                                  uint8_t operation, uint8_t phy, ZOLLIB2_IOC_STATUS *iocStatus) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  return ioUnitControl(gPtrLibraryExtension, adapter, device, operation, phy, iocStatus, false);
}

#if !defined(ZOLLIB2_GEN2)
extern "C" [[nodiscard]] QOV_STATUS ZolLib2SendIoUnitControl(PTR_ZOLLIB2_HANDLE adapter, PTR_ZOLLIB2_HANDLE device,
                                               uint8_t operation, uint8_t phy, ZOLLIB2_IOC_STATUS *iocStatus) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  return ioUnitControl(gPtrLibraryExtension, adapter, device, operation, phy, iocStatus, true);
}
#endif

extern "C" [[nodiscard]] QOV_STATUS ZolLib2SendTaskManagement(PTR_ZOLLIB2_HANDLE adapter, uint32_t targetId, uint8_t lun,
                                                PTR_ZOLLIB2_HANDLE device, uint8_t taskType, uint8_t msgFlags,
                                                uint8_t *responseCode, uint32_t *terminationCount,
                                                ZOLLIB2_IOC_STATUS *iocStatus) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  ZOLLIB2_LIBRARY_EXTENSION *state = gPtrLibraryExtension;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, adapter, &a);
  if (status) return status;
  DEVICE_ENTRY *d = nullptr;
  status = device ? GetDeviceEntry(state, device, &d, nullptr)
                  : GetDeviceEntryByBusAddress(state, adapter, &d, 0, targetId, lun);
  if (status) return status;
  Mpi2ScsiTaskManageRequest frame{};
  frame.DevHandle = d->DeviceInfo.DriverDeviceInfo.InternalDevHandle;
  frame.Function = kMpi2FunctionScsiTaskMgmt;
  frame.TaskType = taskType;
  frame.MsgFlags = msgFlags;
  switch (taskType) {
    case 0x01:
    case 0x02:
    case 0x05:
    case 0x06:
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x0A: frame.LUN[7] = lun; break;
    case 0x03: break;
    default: return QOV_STATUS_UNSUPPORTED_TM_TYPE;
  }
  ZolRequestSpec call;
  call.frame = &frame;
  call.frameLength = 52;
  call.sglOffset = 52;
  call.replySize = sizeof(Mpi2ScsiTaskManageReply);
  Mpi2ScsiTaskManageReply reply{};
  uint32_t length = sizeof reply;
  ZOLLIB2_IOC_STATUS got{};
  status = ZolSendRequest(state, adapter, call, &reply, &length, &got);
  if (status) return status;
  if (iocStatus) *iocStatus = got;
  if (responseCode) *responseCode = reply.ResponseCode;
  if (terminationCount) *terminationCount = reply.TerminationCount;
  return QOV_STATUS_SUCCESS;
}
