// SCSI commands to attached devices (SCSI IO) and to member disks and hot
// spares (RAID SCSI IO pass-through), with the retries the devices ask
// for, and the identity pages read through them (unit serial number,
// device identifier).
#include <algorithm>
#include <cstring>

#include "zollib/src/ZolLib2Internal.h"

namespace {

inline constexpr uint32_t kSenseLength = 252;
inline constexpr uint32_t kScsiReplyLength = 52;
inline constexpr uint8_t kCheckCondition = 0x02;
inline constexpr uint8_t kUnitAttention = 0x06;
inline constexpr uint32_t kPassthruSize = 336;

uint8_t senseKey(const uint8_t *sense) {
  switch (sense[0] & 0x7F) {
    case 0x70:
    case 0x71: return sense[2] & 0x0F;
    case 0x72:
    case 0x73: return sense[1] & 0x0F;
    default: return 0;
  }
}

bool goodIoc(uint16_t ioc) {
  const uint16_t s = ioc & kMpi2IocStatusMask;
  return s == 0 || s == 0x0044 || s == 0x0045;
}

// The frame shared by SCSI IO and the RAID pass-through.
Mpi2ScsiIoRequest frameFor(const ZOLLIB2_SCSI_PASSTHRU *r, uint16_t devHandle, uint8_t function, uint8_t lun,
                           bool raid) {
  Mpi2ScsiIoRequest f{};
  f.DevHandle = devHandle;
  f.Function = function;
  f.SenseBufferLowAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(r->SenseInfoBuffer));
  f.SenseBufferLength = kSenseLength;
  f.SGLOffset0 = sizeof(Mpi2ScsiIoRequest) / 4;
  f.DataLength = r->DataBufferLength;
  f.IoFlags = r->CdbLength;
  f.LUN[0] = lun;
  if (r->DataOut && (raid || r->DataBufferLength)) f.Control = kMpi2ScsiIoControlWrite;
  else if (!r->DataOut && (raid || r->DataBufferLength)) f.Control = kMpi2ScsiIoControlRead;
  std::memcpy(f.CDB, r->Cdb, std::min<size_t>(r->CdbLength, sizeof f.CDB));
  return f;
}

// Sends the frame on the adapter; the raw reply comes back in `reply`.
[[nodiscard]] QOV_STATUS sendScsi(ZOLLIB2_LIBRARY_EXTENSION *state, ZOLLIB2_HANDLE adapter, const Mpi2ScsiIoRequest &frame,
                    ZOLLIB2_SCSI_PASSTHRU *r, uint32_t timeout, Mpi2ScsiIoReply *reply) {
  ZolRequestSpec call;
  call.frame = &frame;
  call.frameLength = sizeof frame;
  call.sglOffset = sizeof frame;
  call.replySize = kScsiReplyLength;
  if (r->DataBufferLength && r->PtrDataBuffer) {
    if (r->DataOut) {
      call.dataOut = r->PtrDataBuffer;
      call.dataOutLength = r->DataBufferLength;
    } else {
      call.dataIn = r->PtrDataBuffer;
      call.dataInLength = r->DataBufferLength;
    }
  }
  call.sense = r->SenseInfoBuffer;
  call.senseLength = kSenseLength;
  call.timeout = timeout;
  *reply = Mpi2ScsiIoReply{};
  uint32_t length = kScsiReplyLength;
  return ZolSendRequest(state, &adapter, call, reply, &length, nullptr);
}

}  // namespace

[[nodiscard]] QOV_STATUS SendLinuxScsiPassthru(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE device,
                                 ZOLLIB2_SCSI_PASSTHRU *r) {
  DEVICE_ENTRY *d = nullptr;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetDeviceEntry(state, device, &d, &a);
  if (status) return status;
  if (a->MPI25SupportedAdapter) return SendMpi25ScsiPassthru(state, device, r);
  Mpi2ScsiIoRequest frame = frameFor(r, d->DeviceInfo.DriverDeviceInfo.InternalDevHandle, kMpi2FunctionScsiIoRequest,
                                     d->Lun, false);
  Mpi2ScsiIoReply reply{};
  status = sendScsi(state, a->Header.HandleNumber, frame, r, r->Parameters.MaxIoTimeout, &reply);
  if (status) return status;
  r->IocStatus = reply.IOCStatus;
  r->IocLogInfo = reply.IOCLogInfo;
  r->ScsiStatus = reply.SCSIStatus;
  return goodIoc(reply.IOCStatus) ? QOV_STATUS_SUCCESS : QOV_STATUS_FAILED;
}

[[nodiscard]] QOV_STATUS SendMpi25ScsiPassthru(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE device,
                                 ZOLLIB2_SCSI_PASSTHRU *r) {
  DEVICE_ENTRY *d = nullptr;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetDeviceEntry(state, device, &d, &a);
  if (status) return status;
  Mpi2ScsiIoRequest frame = frameFor(r, d->DeviceInfo.DriverDeviceInfo.InternalDevHandle, kMpi2FunctionScsiIoRequest,
                                     d->Lun, false);
  Mpi2ScsiIoReply reply{};
  status = sendScsi(state, a->Header.HandleNumber, frame, r, 0, &reply);
  if (status) return status;
  if (!goodIoc(reply.IOCStatus)) return QOV_STATUS_FAILED;
  r->ScsiStatus = reply.SCSIStatus;
  return QOV_STATUS_SUCCESS;
}

namespace {
[[nodiscard]] QOV_STATUS raidPassthru(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE disk, ZOLLIB2_SCSI_PASSTHRU *r,
                        bool mpi25) {
  RAID_PHYS_DISK *d = nullptr;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetRaidPhysDiskEntry(state, disk, &d, nullptr, &a);
  if (status) return status;
  uint16_t dev = 0;
  status = ZolPhysDiskDevHandle(d, &dev);
  if (status) return status;
  std::memset(r->SenseInfoBuffer, 0, sizeof r->SenseInfoBuffer);
  Mpi2ScsiIoRequest frame = frameFor(r, dev,
                                     kMpi2FunctionRaidScsiIoPassthrough, 0, true);
  Mpi2ScsiIoReply reply{};
  status = sendScsi(state, a->Header.HandleNumber, frame, r, r->Parameters.MaxIoTimeout, &reply);
  if (status) return status;
  if (!goodIoc(reply.IOCStatus)) return QOV_STATUS_FAILED;
  if (!mpi25) {
    r->IocStatus = reply.IOCStatus;
    r->IocLogInfo = reply.IOCLogInfo;
  }
  if (reply.Function == kMpi2FunctionRaidScsiIoPassthrough) r->ScsiStatus = reply.SCSIStatus;
  return QOV_STATUS_SUCCESS;
}
}  // namespace

[[nodiscard]] QOV_STATUS SendMpiRaidScsiPassthru(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE disk,
                                   ZOLLIB2_SCSI_PASSTHRU *r) {
  RAID_PHYS_DISK *d = nullptr;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetRaidPhysDiskEntry(state, disk, &d, nullptr, &a);
  if (status) return status;
  if (a->MPI25SupportedAdapter) return SendMpi25RaidScsiPassthru(state, disk, r);
  return raidPassthru(state, disk, r, false);
}

[[nodiscard]] QOV_STATUS SendMpi25RaidScsiPassthru(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE disk,
                                     ZOLLIB2_SCSI_PASSTHRU *r) {
  return raidPassthru(state, disk, r, true);
}

[[nodiscard]] QOV_STATUS SendScsiPassthru(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, ZOLLIB2_SCSI_PASSTHRU *r) {
  if (!handle || !r) return QOV_STATUS_INVALID_HANDLE;
  QOV_STATUS status = QOV_STATUS_INVALID_HANDLE;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const uint32_t kind = *handle & ZOLLIB2_HANDLE_TYPE_MASK;
    if (kind == ZOLLIB2_HANDLE_TYPE_DEVICE) status = SendLinuxScsiPassthru(state, handle, r);
    else if (kind == ZOLLIB2_HANDLE_TYPE_RAID_PHYS_DISK) status = SendMpiRaidScsiPassthru(state, handle, r);
    else return QOV_STATUS_INVALID_HANDLE;
    if (r->ScsiStatus != kCheckCondition && senseKey(r->SenseInfoBuffer) != kUnitAttention) break;
  }
  return status;
}

// ---- identity pages ----

namespace {
// INQUIRY of a VPD page into `data` (255 bytes) through the pass-through.
[[nodiscard]] QOV_STATUS inquiryVpd(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, ZOLLIB2_SCSI_PASSTHRU *work,
                      uint8_t page, uint8_t *data) {
  std::memset(work, 0, sizeof *work);
  std::memset(data, 0, 255);
  work->Size = kPassthruSize;
  work->CdbLength = 6;
  const uint8_t cdb[6] = {0x12, 0x01, page, 0x00, 0xFF, 0x00};
  std::memcpy(work->Cdb, cdb, sizeof cdb);
  work->DataBufferLength = 255;
  work->PtrDataBuffer = data;
  work->DataOut = 0;
  return SendScsiPassthru(state, handle, work);
}
}  // namespace

[[nodiscard]] QOV_STATUS GetVpd80SerialNumber(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE device,
                                             ZOLLIB2_SCSI_PASSTHRU *work, char **text, uint32_t *length) {
  if (text) *text = nullptr;
  if (length) *length = 0;
  if (!device || !work || !text || !length) {
    ZOLTRACE(DBG_ERROR, "Insufficient data");
    return QOV_STATUS_FAILED;
  }
  // A device without the page answers the INQUIRY with a check condition:
  // no serial number. A request that failed is no answer at all.
  uint8_t data[255];
  const QOV_STATUS status = inquiryVpd(state, device, work, 0x80, data);
  ZOLTRACE(DBG_OUTPUT, "INQUIRY VPD 80h: status = %x", status);
  if (status) return status;
  if (data[1] != 0x80) return QOV_STATUS_SUCCESS;
  // The page's length, bounded by the serial-number field and the bytes read.
  uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(data[2] << 8 | data[3]), 128);
  n = std::min<uint32_t>(n, sizeof data - 4);
  char *s = static_cast<char *>(ZOL_ALLOC(state, n + 1));
  if (!s) return QOV_STATUS_NO_MEMORY;
  std::memcpy(s, data + 4, n);
  TrimString(s);
  *text = s;
  *length = static_cast<uint32_t>(std::strlen(s));
  return QOV_STATUS_SUCCESS;
}

ZolPagesRead ZolReadIdentityPages(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, ZOLLIB2_SCSI_PASSTHRU *work,
                                  ZOLLIB2_DRIVER_DEVICE_INFO *info) {
  ZolPagesRead read;
#if defined(ZOLLIB2_GEN2)
  // The second generation's record holds no unit serial number.
  (void)state;
  (void)handle;
  (void)work;
  (void)info;
#else
  char *serial = nullptr;
  uint32_t length = 0;
  read.status = GetVpd80SerialNumber(state, handle, work, &serial, &length);
  if (read.status) {
    read.error = state->LastError;
    info->IdentityUnread |= ZOLLIB2_IDENTITY_SERIAL_UNREAD;
    return read;
  }
  if (!serial) return read;
  length = std::min<uint32_t>(length, sizeof info->UnitSerialNumber - 1);
  std::memcpy(info->UnitSerialNumber, serial, length);
  info->UnitSerialNumber[length] = '\0';
  info->UnitSerialNumberLength = length;
  ZOL_FREE(state, serial);
#endif
  return read;
}

QOV_STATUS ZolIdentityAnswer(ZOLLIB2_LIBRARY_EXTENSION *state, ZOLLIB2_DRIVER_DEVICE_INFO *info,
                             const ZolPagesRead &pages, QOV_STATUS rest) {
  if (rest) {
    info->IdentityUnread = 0;
    return rest;
  }
  // The last error is the one of the page that failed, not of the requests
  // sent after it.
  if (pages.status) {
    state->LastError = pages.error;
    if (pages.read.Kind != ZOLLIB2_FAILED_READ_NONE && pages.read.Status == pages.status) {
      state->FailedRead = pages.read;
      state->FurtherFailedReadCount = 0;
    }
  }
  return pages.status;
}

void EncodeScsiPage83(ZOLLIB2_LIBRARY_EXTENSION *state, const uint8_t *page, uint32_t length, uint8_t **id,
                      uint32_t *idLength, uint8_t *codeSet) {
  *id = nullptr;
  *idLength = 0;
  if (!page || length < 4) return;
  const uint32_t pageLength = static_cast<uint32_t>(page[2] << 8 | page[3]);
  if (pageLength + 4 > length) return;
  const uint8_t *slot[4] = {};  // by designator type 1-3
  uint32_t at = 4;
  int32_t remaining = static_cast<int32_t>(pageLength);
  while (remaining > 0 && !slot[3]) {
    if (at + 4 > length) break;
    const uint8_t *d = page + at;
    const uint32_t size = d[3] + 4u;
    if (at + size > length) break;
    const uint8_t association = (d[1] >> 4) & 0x3, type = d[1] & 0x0F;
    if (association == 0 && type >= 1 && type <= 3) slot[type] = d;
    remaining -= static_cast<int32_t>(size);
    at += size;
  }
  const uint8_t *chosen = slot[3] ? slot[3] : slot[2] ? slot[2] : slot[1];
  if (!chosen) return;
  *codeSet = chosen[0] & 0x0F;
  const uint32_t n = chosen[3];
  if (n > 32) return;
  uint8_t *buffer = static_cast<uint8_t *>(ZOL_ALLOC(state, n ? n : 1));
  if (!buffer) return;
  std::memcpy(buffer, chosen + 4, n);
  *id = buffer;
  *idLength = n;
}

[[nodiscard]] QOV_STATUS GetGuidForConnectedDrives(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle,
                                                  ZOLLIB2_SCSI_PASSTHRU *work, uint8_t **id, uint32_t *length,
                                                  uint8_t *codeSet) {
  *id = nullptr;
  *length = 0;
  if (!state || !handle || !work) {
    ZOLTRACE(DBG_ERROR, "Insufficient data");
    return QOV_STATUS_FAILED;
  }
  // A device without the page answers the INQUIRY with a check condition:
  // no identifier. A request that failed is no answer at all.
  uint8_t data[255];
  const QOV_STATUS status = inquiryVpd(state, handle, work, 0x83, data);
  if (status) return status;
  EncodeScsiPage83(state, data, sizeof data, id, length, codeSet);
  return QOV_STATUS_SUCCESS;
}

// ---- drive identity ----

[[nodiscard]] QOV_STATUS ZolInquiry(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, ZOLLIB2_SCSI_PASSTHRU *work,
                      bool evpd, uint8_t page, uint8_t *data) {
  if (evpd) return inquiryVpd(state, handle, work, page, data);
  std::memset(work, 0, sizeof *work);
  std::memset(data, 0, 255);
  work->Size = kPassthruSize;
  work->CdbLength = 6;
  const uint8_t cdb[6] = {0x12, 0x00, 0x00, 0x00, 0xFF, 0x00};
  std::memcpy(work->Cdb, cdb, sizeof cdb);
  work->DataBufferLength = 255;
  work->PtrDataBuffer = data;
  return SendScsiPassthru(state, handle, work);
}

namespace {
[[nodiscard]] uint32_t be32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// A capacity that could not be read is kept as the last request's failed
// read, with the drive's place, so that the caller can name the drive; a
// drive whose place could not be read is kept by its firmware handle
// instead, under the enclosure number no enclosure has
// (ZOLLIB2_CAPACITY_PLACE_UNREAD).
[[nodiscard]] QOV_STATUS capacityUnread(ZOLLIB2_LIBRARY_EXTENSION *state, uint8_t opcode,
                                        const ZOLLIB2_DRIVER_DEVICE_INFO &info, QOV_STATUS status) {
  if (!state) return status;
  ZolNoteDriveReadFailed(state, ZOLLIB2_FAILED_READ_DRIVE_CAPACITY, opcode, info, status);
  return status;
}
}  // namespace

void ZolNoteDriveReadFailed(ZOLLIB2_LIBRARY_EXTENSION *state, uint8_t kind, uint8_t opcode,
                            const ZOLLIB2_DRIVER_DEVICE_INFO &info, QOV_STATUS status) {
  const uint32_t drive = (info.IdentityUnread & ZOLLIB2_IDENTITY_ADDRESS_UNREAD)
                             ? ZOLLIB2_CAPACITY_PLACE_UNREAD << 16 | info.InternalDevHandle
                             : static_cast<uint32_t>(info.EnclosureNum) << 16 | info.SlotNum;
  ZolNoteFailedRead(state, kind, status, drive, opcode);
}

[[nodiscard]] QOV_STATUS ZolReadCapacity(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, ZOLLIB2_SCSI_PASSTHRU *work,
                           ZOLLIB2_DRIVER_DEVICE_INFO *info) {
  uint8_t data[32] = {};
  std::memset(work, 0, sizeof *work);
  work->Size = kPassthruSize;
  work->CdbLength = 10;
  work->Cdb[0] = 0x25;
  work->DataBufferLength = 8;
  work->PtrDataBuffer = data;
  QOV_STATUS status = SendScsiPassthru(state, handle, work);
  if (status) return capacityUnread(state, 0x25, *info, status);
  uint64_t last = be32(data);
  uint32_t blockLength = be32(data + 4);
  if (last == 0xFFFFFFFFu) {
    std::memset(work, 0, sizeof *work);
    std::memset(data, 0, sizeof data);
    work->Size = kPassthruSize;
    work->CdbLength = 16;
    work->Cdb[0] = 0x9E;
    work->Cdb[1] = 0x10;
    work->Cdb[13] = sizeof data;
    work->DataBufferLength = sizeof data;
    work->PtrDataBuffer = data;
    status = SendScsiPassthru(state, handle, work);
    if (status) return capacityUnread(state, 0x9E, *info, status);
    last = static_cast<uint64_t>(be32(data)) << 32 | be32(data + 4);
    blockLength = be32(data + 8);
  }
  // The device answers its last block address; the record keeps the
  // number of blocks and the true size.
  info->NumBlocks = last + 1;
  info->BytesPerBlock = blockLength;
  info->Capacity = info->NumBlocks * blockLength;
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS ZolReadBlockCharacteristics(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle,
                                       ZOLLIB2_SCSI_PASSTHRU *work, ZOLLIB2_DRIVER_DEVICE_INFO *info) {
  uint8_t data[255];
  QOV_STATUS status = inquiryVpd(state, handle, work, 0x00, data);
  ZOLTRACE(DBG_OUTPUT, "INQUIRY VPD 00h: status = %x", status);
  if (status) return status;
  ZOLTRACE(DBG_OUTPUT, "InquiryData[3] = PageLength = %d", data[3]);
  // The page list as far as it was received.
  const uint32_t end = std::min<uint32_t>(4u + data[3], sizeof data);
  bool listed = false;
  for (uint32_t i = 4; i < end && !listed; ++i) {
    ZOLTRACE(DBG_OUTPUT, "InquiryData[%d] = %x", static_cast<int>(i), data[i]);
    listed = data[i] == 0xB1;
  }
  if (!listed) return status;
  ZOLTRACE(DBG_OUTPUT, "isBlockDeviceCharPageValid = TRUE");
  status = inquiryVpd(state, handle, work, 0xB1, data);
  ZOLTRACE(DBG_OUTPUT, "INQUIRY VPD B1h: status = %x", status);
  if (status) return status;
  info->MediumRotationRate = static_cast<uint16_t>(data[4] << 8 | data[5]);
  ZOLTRACE(DBG_OUTPUT, "InquiryData[4] = MediumRotationRate = %x", info->MediumRotationRate);
  if (info->MediumRotationRate == 1) {
    info->SolidStateDevice = 1;
    ZOLTRACE(DBG_OUTPUT, "ptrDeviceInfo->SolidStateDevice = TRUE");
  }
  info->NominalFormFactor = data[7] & 0x0F;
  return status;
}

namespace {
// An identity page that could not be read: its mark, and the first
// failure with the IOC status it left.
void notePageUnread(ZOLLIB2_LIBRARY_EXTENSION *state, ZOLLIB2_DRIVER_DEVICE_INFO *info, uint8_t mark, QOV_STATUS status,
                    ZolPagesRead *pages) {
  info->IdentityUnread |= mark;
  if (pages->status == QOV_STATUS_SUCCESS) {
    pages->status = status;
    pages->error = state->LastError;
  }
}
}  // namespace

void ZolFillMedium(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, ZOLLIB2_SCSI_PASSTHRU *work,
                   ZOLLIB2_DRIVER_DEVICE_INFO *info, ZolPagesRead *pages) {
  const QOV_STATUS status = ZolReadBlockCharacteristics(state, handle, work, info);
  if (status) notePageUnread(state, info, ZOLLIB2_IDENTITY_MEDIUM_UNREAD, status, pages);
}

void ZolFillIdentifier(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, ZOLLIB2_SCSI_PASSTHRU *work,
                       ZOLLIB2_DRIVER_DEVICE_INFO *info, ZolPagesRead *pages) {
  uint8_t *id = nullptr;
  uint32_t length = 0;
  uint8_t codeSet = 0;
  const QOV_STATUS status = GetGuidForConnectedDrives(state, handle, work, &id, &length, &codeSet);
  if (status) {
    notePageUnread(state, info, ZOLLIB2_IDENTITY_IDENTIFIER_UNREAD, status, pages);
    return;
  }
  if (!id) return;
  length = std::min<uint32_t>(length, sizeof info->GloballyUniqueId);
  std::memcpy(info->GloballyUniqueId, id, length);
  info->GuidLength = length;
  info->CodeSet = codeSet;
  ZOL_FREE(state, id);
}
