/*
 * Builds driver packets, sends them and hands the results back. A sender such as SendDCMD checks
 * its arguments, takes one zeroed low block for packet and data, fills the frame and its
 * scatter-gather entries, and calls SendIoctl. That function translates the packet into the form
 * the driver takes, sends it by ioctl or by management callback, and copies the returned frame
 * into the packet. The sender then copies data, lengths and status to its caller and frees the
 * block. The passthrough entries stand in front of the senders and check the caller's buffer
 * sizes.
 */
#include "ambrisol/src/common/source/AbPacket.h"

#include <cerrno>
#include <cstring>

#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/common/source/AbDiscovery.h"
#include "ambrisol/src/vmware/source/AbMgmtInterface.h"
#include "ambrisol/src/common/source/AbOsServices.h"
#include "ambrisol/src/common/source/AbSystem.h"
#include "qdx/QdxStatus.h"

extern "C" {
// While nonzero, SendDCMD runs Fill_mbox_for_ext_support on each request before building its
// packet.
uint8_t gAppsSupport240VDs = 0;
}

namespace {

// Used by SendDCMD for its requests, and by the other senders when the caller's timeout is 0.
constexpr uint16_t kDefaultTimeout = 180;

// The kQdxFrame...Offset and kQdxCmdOffset values count from the start of the frame, not of the
// packet; this gives the base to add them to.
uint8_t *frameBytes(QDX_IOCTL *p) { return reinterpret_cast<uint8_t *>(&p->frame); }

// Drops the upper half of the address, so p must lie in a block from ABAllocLow. An ordinary heap
// or stack address could be cut to a different one.
uint32_t lowAddress(const void *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// Writes entry number index of the list that starts sglOffset bytes into the frame. memcpy is used
// because the position is a byte offset and need not suit the type's alignment.
void setSge(QDX_IOCTL *p, size_t sglOffset, uint32_t index, const void *addr, uint32_t length) {
  QdxSge32 sge{lowAddress(addr), length};
  std::memcpy(frameBytes(p) + sglOffset + index * sizeof sge, &sge, sizeof sge);
}

// Mailbox bytes set to 1 for 240/256-virtual-drive support.
struct ExtMboxRow {
  uint32_t opcode;
  uint8_t byte;
};
// Each opcode appears once, with the mailbox byte it uses: 0x04030000, for example, sets byte 1.
// An opcode that is not listed goes out with its mailbox unchanged.
constexpr ExtMboxRow kExtMbox[] = {
    {0x01010000, 0}, {0x01070200, 0}, {0x01070300, 0}, {0x01140200, 0}, {0x01140300, 0},
    {0x01170200, 0}, {0x03010000, 0}, {0x03010200, 0}, {0x030D0000, 0}, {0x03150200, 0},
    {0x03150400, 0}, {0x04010000, 0}, {0x04020000, 0}, {0x04070000, 0}, {0x04030000, 1},
    {0x04060200, 1}, {0x04060300, 1}, {0x04060400, 1}, {0x04060500, 1}, {0x03010100, 2},
    {0x030D0100, 2}, {0x03040010, 4}, {0x03070100, 4}, {0x03100200, 4}, {0x03100300, 4},
    {0x03090000, 5},
};

// Fills the driver's packet from the library's. ioc must arrive zeroed, because the sense fields
// are set only for SCSI commands. The entry list goes over twice, on its own in ioc->sgl and again
// inside the copied frame.
[[nodiscard]] uint32_t mapPacket(QDX_IOCTL *packet, AB_IOC_PACKET *ioc, const char *line) {
  ioc->hostNo = packet->hostNo;
  DebugLog(line, packet->hostNo);
  const uint8_t cmd = packet->frame.command;
  switch (cmd) {
    case kQdxFrameLdScsi:
    case kQdxFramePdScsi:
      ioc->senseOffset = kQdxFrameSenseAddrOffset;
      ioc->senseLength = packet->frame.senseLength;
      DebugLog("mapIOPacket: pIoc->senseoff %d, sense Cnt %d\n", ioc->senseOffset, ioc->senseLength);
      break;
    case kQdxFrameDcmd:
    case kQdxFrameSmp:
    case kQdxFrameStp:
      break;
    // Refusing unknown commands here also protects the next step, which uses cmd as an index into
    // kQdxCmdOffset.
    default:
      DebugLog("mapIOPacket: default hit!! Invalid cmd 0x%x\n", cmd);
      return AB_ERR_INVALID_CMD;
  }
  ioc->sglOffset = kQdxCmdOffset[cmd];
  // Never more entries than the driver packet and the frame area hold.
  uint32_t fit = static_cast<uint32_t>((sizeof(QdxFrameArea) - ioc->sglOffset) / sizeof(QdxSge32));
  // A count of 20 is first cut to 16, then to the number of entries that fit between sglOffset and
  // the end of the frame, so the copy below stays inside both areas.
  uint32_t n = packet->frame.sgeCount;
  if (n > 16) n = 16;
  if (n > fit) n = fit;
  ioc->sgeCount = n;
  std::memcpy(ioc->sgl, frameBytes(packet) + ioc->sglOffset, n * sizeof(QdxSge32));
  std::memcpy(&ioc->frame, &packet->frame, sizeof ioc->frame);
  return AB_SUCCESS;
}

// Packet and data share one block, so a single free releases both and both have 32-bit addresses.
// The block is zeroed, which is why the senders set only the fields that differ from zero.
uint8_t *allocPacket(size_t dataLength, const char *failLine) {
  void *p = ABAllocLow(sizeof(QDX_IOCTL) + dataLength);
  if (!p) DebugLog("%s", failLine);
  return static_cast<uint8_t *>(p);
}

}  // namespace

// The mailbox and the remaining fields start at zero. data is not copied: it must stay valid until
// the request has been sent, and for reads it receives the answer.
AB_DCMD_INPUT_S ABDcmd(uint32_t opcode, uint8_t direction, uint32_t length, void *data) {
  AB_DCMD_INPUT_S d;
  std::memset(&d, 0, sizeof d);
  d.opcode = opcode;
  d.direction = direction;
  d.dataTransferlength = length;
  d.pData = data;
  return d;
}

// at is a byte offset and is not checked: at plus the size of v must stay within mbox.
// ABDcmdMbox16 with at = 2 fills bytes 2 and 3 in the host's byte order.
void ABDcmdMbox16(AB_DCMD_INPUT_S *d, size_t at, uint16_t v) { std::memcpy(d->mbox + at, &v, sizeof v); }
void ABDcmdMbox32(AB_DCMD_INPUT_S *d, size_t at, uint32_t v) { std::memcpy(d->mbox + at, &v, sizeof v); }

extern "C" void InitializeQDXIoctlHeader(QDX_IOCTL *packet, uint32_t) {
  packet->reserved0 = 0;
  packet->zero12 = 0;
  std::memcpy(packet->signature, "QOVTERRA", sizeof packet->signature);
}

extern "C" [[nodiscard]] uint32_t mapIOPacket(QDX_IOCTL *packet, AB_IOC_PACKET *ioc) {
  return mapPacket(packet, ioc, "mapIOPacket: %d\n");
}

extern "C" [[nodiscard]] uint32_t mapIOPacketNative(QDX_IOCTL *packet, AB_IOC_PACKET *ioc) {
  return mapPacket(packet, ioc, "mapIOPacket Native: %d\n");
}

// Changes the caller's mailbox for listed opcodes when the controller supports 256 virtual drives.
// An unknown controller gives success here; SendIoctl reports it afterwards as an invalid
// controller.
extern "C" [[nodiscard]] uint32_t Fill_mbox_for_ext_support(uint32_t ctrlId, AB_DCMD_INPUT_S *dcmd) {
  CABCtrl *c = CABSystem_GetCtrl(&gABSystem, ctrlId);
  if (!c) return AB_SUCCESS;
  for (const ExtMboxRow &row : kExtMbox)
    if (row.opcode == dcmd->opcode) {
      // Whether the byte is to be set may not be known: only the requests
      // that carry it fail, with the status of the read that would have told.
      if (uint32_t rc = ABSupportFor256LDsKnown(c)) {
        DebugLog("fillMboxforExtSupport: exit retVal 0x%X\n", rc);
        return rc;
      }
      break;
    }
  if (CABCtrl_GetSupportFor256LDs(c)) {
    for (const ExtMboxRow &row : kExtMbox)
      if (row.opcode == dcmd->opcode) dcmd->mbox[row.byte] = 1;
    DebugLog("fillMboxforExtSupport: exit retVal 0x%X\n", 0);
  }
  return AB_SUCCESS;
}

// Returns either a library error, when the packet was not sent or the call failed, or the command
// status the driver put into the frame. In the first case packet->frame keeps the command as it
// was built. The last argument is not used.
extern "C" [[nodiscard]] uint32_t SendIoctl(uint32_t ctrlId, QDX_IOCTL *packet, uint32_t) {
  DebugLog("SendIoctl: Entry: ctrl %d, cmd %d\n", ctrlId, packet->frame.command);
  AB_IOC_PACKET classic, native;
  std::memset(&classic, 0, sizeof classic);
  std::memset(&native, 0, sizeof native);
  packet->hostNo = static_cast<uint16_t>(GetCtrlHandle(ctrlId));
  CABCtrl *c = CABSystem_GetCtrl(&gABSystem, ctrlId);
  if (!c || !c->family) return AB_ERR_INVALID_CTRL;
  // A controller with a stored read failure gets no commands; its stored status is returned
  // instead.
  if (c->readStatus) return c->readStatus;
  const bool viaMgmt = CABCtrl_GetNativeDriverSupportFlag(c) == 1;
  AB_IOC_PACKET *sent = viaMgmt ? &native : &classic;
  uint32_t rc = viaMgmt ? mapIOPacketNative(packet, &native) : mapIOPacket(packet, &classic);
  if (rc) return rc;
  // Must follow the mapping, which copies the caller's whole frame and would overwrite this start
  // value. If the driver leaves the field alone, the caller sees this status.
  native.frame.cmdStatus = kQdxStatPositionInUse;
  int result;
  if (viaMgmt) {
    result = ABOsPort().mgmtInvoke(ABGetMgmtHandle(ctrlId), kQdxCbFirePacket, &native);
  } else {
    // Software RAID controllers take the same packet under a different request code.
    unsigned long request = c->family->family == kQdxFamilySoftwareRaid ? kQdxIocFirePacketSwr : kQdxIocFirePacket;
    result = ABOsPort().ioctl(*c->family->handle, request, &classic);
  }
  // Only -1 is a failed call. With other results the frame's own status decides.
  if (result == -1) {
    DebugLog("SendIoctl: Exit: retVal 0x%X, errno 0x%X\n", AB_ERR_IOCTL_FAILED, errno);
    return AB_ERR_IOCTL_FAILED;
  }
  // The driver's frame comes back whole: status, SCSI / connection / STP
  // status and the transfer length it actually moved.
  std::memcpy(&packet->frame, &sent->frame, sizeof packet->frame);
  uint32_t status = packet->frame.cmdStatus;
  DebugLog("SendIoctl: Exit: retVal 0x%X\n", status);
  return status;
}

// Sends a direct command. On return dataTransferlength holds the length actually delivered if the
// direction includes reading, so a caller that repeats the request with the same structure has to
// set it again.
extern "C" [[nodiscard]] uint32_t SendDCMD(uint32_t ctrlId, AB_DCMD_INPUT_S *dcmd) {
  DebugLog("SendDCMD: Entry ctrlId %d, dcmd->opcode 0x%X\n", ctrlId, dcmd->opcode);
  const uint8_t dir = dcmd->direction & 3;
  uint32_t len = dcmd->dataTransferlength;
  // The low two bits give the direction. With a direction set, both a length and a buffer are
  // required; without one, a length still needs a buffer. All this is checked before memory is
  // taken.
  if (dir) {
    if (len == 0) {
      DebugLog("SendDCMD: Exit error 0x%X\n", AB_ERR_BUFFER_TOO_SMALL);
      return AB_ERR_BUFFER_TOO_SMALL;
    }
    if (!dcmd->pData) {
      DebugLog("SendDCMD: Exit error 0x%X\n", AB_ERR_NULL_POINTER);
      return AB_ERR_NULL_POINTER;
    }
  } else if (len && !dcmd->pData) {
    DebugLog("SendDCMD: Exit error 0x%X\n", AB_ERR_NULL_POINTER);
    return AB_ERR_NULL_POINTER;
  }
  if (gAppsSupport240VDs) {
    // Runs before the packet is built, because it changes dcmd->mbox, which is copied into the
    // frame below.
    if (uint32_t rc = Fill_mbox_for_ext_support(ctrlId, dcmd)) {
      DebugLog("SendDCMD: Exit error 0x%X\n", rc);
      return rc;
    }
  }
  auto *packet = reinterpret_cast<QDX_IOCTL *>(allocPacket(len, "SendDCMD: Memory alloc failed\n"));
  if (!packet) return AB_ERR_NO_MEMORY;
  packet->driverValue = dcmd->driverValue;
  InitializeQDXIoctlHeader(packet, sizeof(QDX_IOCTL) + len);
  packet->frame.command = kQdxFrameDcmd;
  std::memcpy(frameBytes(packet) + kQdxFrameOpcodeOffset, &dcmd->opcode, 4);
  // The direction goes into bits 3 and 4 of the flags: 1 becomes 0x08, 2 becomes 0x10 and 3
  // becomes 0x18.
  packet->frame.flags = static_cast<uint16_t>(packet->frame.flags | (dir << 3));
  packet->frame.timeout = kDefaultTimeout;
  packet->frame.transferLength = len;
  std::memcpy(frameBytes(packet) + kQdxFrameMailboxOffset, dcmd->mbox, kQdxFrameMailboxSize);
  uint8_t *data = QdxIoctlData(packet);
  // Without data the entry count stays 0 and the frame describes no buffer.
  if (len) {
    packet->frame.sgeCount = 1;
    setSge(packet, kQdxCmdOffset[kQdxFrameDcmd], 0, data, len);
    if (dir & AB_DIR_TO_CTRL) std::memcpy(data, dcmd->pData, len);
  }
  uint32_t status = SendIoctl(ctrlId, packet, static_cast<uint32_t>(sizeof(QDX_IOCTL) + len));
  // Done whatever the status is. If the packet was never sent, transferLength is still len and a
  // pure read fills the caller's buffer with the block's zeros.
  if (dir & AB_DIR_FROM_CTRL) {
    // The driver may shorten the transfer but not lengthen it: with len 512, a returned 96 copies
    // 96 bytes, while 600 is logged and 512 are copied, so pData is not overrun.
    uint32_t r = packet->frame.transferLength;
    if (r > len)
      DebugLog("SendDCMD: DCMD datatransferlength is greater than specified length. pDcmd->dataTransferlength %d, "
               "pdi->dataTransferlength %d",
               len, r);
    else
      len = r;
    dcmd->dataTransferlength = len;
    std::memcpy(dcmd->pData, data, len);
  }
  ABFreeLow(packet);
  DebugLog("SendDCMD: Exit cmdStatus 0x%X\n", status);
  return status;
}

// Sends a SCSI command whose data lies in the same buffer, reached through AB_ScsiPassthruData.
// Sense bytes and SCSI status are filled in on failure too, so the caller can look at them beside
// the returned status.
extern "C" [[nodiscard]] uint32_t SendDCDB(uint32_t ctrlId, AB_SCSI_PASSTHRU_S *p) {
  if (p->cdbLength > sizeof p->cdb) return AB_ERR_INVALID_PARAM;
  // The driver frame addresses its target with one byte. A wider id would
  // reach the device whose id is its low byte: refused, nothing is sent.
  if (p->targetId > 0xFF) {
    DebugLog("SendDCDB: target id %d does not fit the frame\n", p->targetId);
    return AB_ERR_INVALID_PARAM;
  }
  auto *packet = reinterpret_cast<QDX_IOCTL *>(allocPacket(p->dataSize, "SendDCDB: Memory alloc failed\n"));
  if (!packet) return AB_ERR_NO_MEMORY;
  const uint16_t timeout = p->timeout ? p->timeout : kDefaultTimeout;
  const uint8_t dir = p->direction & 3;
  InitializeQDXIoctlHeader(packet, static_cast<uint32_t>(sizeof(QDX_IOCTL) + p->dataSize));
  QdxFrameArea &f = packet->frame;
  // Only the value 1 selects a physical drive; any other value addresses a virtual drive.
  f.command = p->isPd == 1 ? kQdxFramePdScsi : kQdxFrameLdScsi;
  f.senseLength = sizeof packet->sense;
  f.flags = static_cast<uint16_t>(f.flags | (dir << 3));
  f.timeout = timeout;
  f.transferLength = p->dataSize;
  f.targetId = static_cast<uint8_t>(p->targetId);
  f.lun = p->lun;
  f.cdbLength = p->cdbLength;
  std::memcpy(frameBytes(packet) + kQdxFrameCdbOffset, p->cdb, p->cdbLength);
  uint8_t *data = QdxIoctlData(packet);
  if (p->dataSize) {
    f.sgeCount = 1;
    setSge(packet, kQdxCmdOffset[f.command], 0, data, p->dataSize);
  }
  // The sense buffer is part of the packet, so its address also fits 32 bits. It is written into
  // the frame because the driver is told only the offset of this field.
  uint32_t senseAddr = lowAddress(packet->sense);
  std::memcpy(frameBytes(packet) + kQdxFrameSenseAddrOffset, &senseAddr, sizeof senseAddr);
  if (dir & AB_DIR_TO_CTRL) std::memcpy(data, AB_ScsiPassthruData(p), p->dataSize);
  uint32_t status = SendIoctl(ctrlId, packet, static_cast<uint32_t>(sizeof(QDX_IOCTL) + p->dataSize));
  if (dir & AB_DIR_FROM_CTRL) {
    uint32_t r = packet->frame.transferLength;
    // A returned length of 0 or one above dataSize is logged and leaves dataSize as it was; only a
    // value from 1 to dataSize replaces it. The copy is thus never longer than the caller's data
    // area.
    if (r == 0)
      DebugLog("SendDCDB: DCDB data transfer length was returned as zero!!! length returned pScsi->length %d, "
               "length sent psp->dataSize %d",
               r, p->dataSize);
    else if (r > p->dataSize)
      DebugLog("SendDCDB: DCDB datatransferlength is greater than specified length. pScsi->length %d, "
               "psp->dataSize %d",
               r, p->dataSize);
    else
      p->dataSize = r;
    std::memcpy(AB_ScsiPassthruData(p), data, p->dataSize);
  }
  // Has to happen before the packet is freed. The block started zeroed, so the sense bytes are
  // zero if none were delivered.
  std::memcpy(p->sense, packet->sense, sizeof p->sense);
  p->scsiStatus = packet->frame.scsiStatus;
  ABFreeLow(packet);
  return status;
}

// Sends an SMP request and collects its response. Both share one data area, response first: with
// responseLen 1024 and requestLen 8, the request sits at offset 1024. transferLength counts the
// response only.
extern "C" [[nodiscard]] uint32_t SendSMP(uint32_t ctrlId, AB_SMP_PASSTHRU_S *p) {
  uint8_t iface = CABSystem_GetInterfaceType(&gABSystem);
  if (iface == 1 || iface == 2) {
    DebugLog("SendSMP: This operation is not supported in OOB Mode.\n");
    return AB_ERR_INVALID_CMD;
  }
  // Widened before adding, so two large 32-bit lengths cannot wrap to a small block.
  const size_t total = static_cast<size_t>(p->responseLen) + p->requestLen;
  auto *packet = reinterpret_cast<QDX_IOCTL *>(allocPacket(total, "SendSMP: Memory alloc failed\n"));
  if (!packet) return AB_ERR_NO_MEMORY;
  const uint8_t dir = p->direction & 3;
  InitializeQDXIoctlHeader(packet, static_cast<uint32_t>(sizeof(QDX_IOCTL) + total));
  QdxFrameArea &f = packet->frame;
  f.command = kQdxFrameSmp;
  f.flags = static_cast<uint16_t>(f.flags | (dir << 3));
  f.timeout = p->timeout ? p->timeout : kDefaultTimeout;
  f.transferLength = p->responseLen;
  std::memcpy(frameBytes(packet) + kQdxFrameSasAddrOffset, &p->sasAddress, sizeof p->sasAddress);
  uint8_t *data = QdxIoctlData(packet);
  // Copied whatever the direction says, since the request always goes to the controller.
  std::memcpy(data + p->responseLen, AB_SmpRequest(p), p->requestLen);
  if (p->responseLen && p->requestLen) {
    f.sgeCount = 2;
    // The order is fixed: entry 0 describes the response, entry 1 the request behind it.
    setSge(packet, kQdxCmdOffset[kQdxFrameSmp], 0, data, p->responseLen);
    setSge(packet, kQdxCmdOffset[kQdxFrameSmp], 1, data + p->responseLen, p->requestLen);
  }
  uint32_t status = SendIoctl(ctrlId, packet, static_cast<uint32_t>(sizeof(QDX_IOCTL) + total));
  if (dir & AB_DIR_FROM_CTRL) {
    uint32_t r = packet->frame.transferLength;
    if (r == 0)
      DebugLog("SendSMP: SMP data transfer length was returned as zero!!! length returned pSMP->dataTransferlength "
               "%d, length sent psmp->responseLen %d\n",
               r, p->responseLen);
    else if (r > p->responseLen)
      DebugLog("SendSMP: SMP datatransferlength is greater than specified length. pSMP->dataTransferlength %d, "
               "psmp->responseLen %d\n",
               r, p->responseLen);
    else
      p->responseLen = r;
    // responseLen is by now the shorter of what was asked for and what was returned, with a
    // returned 0 leaving it unchanged.
    std::memcpy(AB_SmpResponse(p), data, p->responseLen);
  }
  p->connStatus = packet->frame.scsiStatus;
  ABFreeLow(packet);
  return status;
}

// Sends an STP command with two data parts in one area: firstLen bytes that are filled for the
// caller, then dataLen bytes that go out, come in or both. transferLength and the returned length
// concern the second part only.
extern "C" [[nodiscard]] uint32_t SendSTP(uint32_t ctrlId, AB_STP_PASSTHRU_S *p) {
  const size_t total = static_cast<size_t>(p->firstLen) + p->dataLen;
  auto *packet = reinterpret_cast<QDX_IOCTL *>(allocPacket(total, "SendSTP: Memory alloc failed\n"));
  if (!packet) return AB_ERR_NO_MEMORY;
  const uint8_t dir = p->direction & 3;
  InitializeQDXIoctlHeader(packet, static_cast<uint32_t>(sizeof(QDX_IOCTL) + total));
  QdxFrameArea &f = packet->frame;
  f.command = kQdxFrameStp;
  f.targetId = p->targetId;
  f.flags = static_cast<uint16_t>(f.flags | (dir << 3));
  f.timeout = p->timeout ? p->timeout : kDefaultTimeout;
  f.transferLength = p->dataLen;
  std::memcpy(frameBytes(packet) + kQdxFrameStpFlagsOffset, &p->stpFlags, sizeof p->stpFlags);
  std::memcpy(frameBytes(packet) + kQdxFrameFisOffset, p->fis, sizeof p->fis);
  uint8_t *data = QdxIoctlData(packet);
  uint32_t firstLen = p->firstLen;
  // The second part starts behind the first: with firstLen 20, the caller's data is placed at
  // offset 20, and the second entry points there.
  if (dir & AB_DIR_TO_CTRL) std::memcpy(data + firstLen, AB_StpData(p), p->dataLen);
  if (firstLen && p->dataLen) {
    f.sgeCount = 2;
    setSge(packet, kQdxCmdOffset[kQdxFrameStp], 0, data, firstLen);
    setSge(packet, kQdxCmdOffset[kQdxFrameStp], 1, data + firstLen, p->dataLen);
  }
  uint32_t status = SendIoctl(ctrlId, packet, static_cast<uint32_t>(sizeof(QDX_IOCTL) + total));
  if (dir & AB_DIR_FROM_CTRL) {
    uint32_t r = packet->frame.transferLength;
    if (r == 0)
      DebugLog("SendSMP: STP data transfer length was returned as zero!!! length returned pSTP->dataTransferlength "
               "%d, length sent pstp->dataLen %d\n",
               r, p->dataLen);
    else if (r > p->dataLen)
      DebugLog("SendSMP: STP datatransferlength is greater than specified length. pSTP->dataTransferlength %d, "
               "pstp->dataLen %d\n",
               r, p->dataLen);
    else
      p->dataLen = r;
    std::memcpy(AB_StpData(p), data + firstLen, p->dataLen);
  }
  // Not tied to the direction: the first part is handed back even for a pure write. Its length
  // stays the one asked for, as the driver's returned length does not cover it.
  if (firstLen) std::memcpy(AB_StpFirstBuffer(p), data, firstLen);
  p->status = packet->frame.scsiStatus;
  ABFreeLow(packet);
  return status;
}

// Checks the caller's buffer in steps: the fixed structure must fit before its fields are read,
// then structure plus dataSize must fit. The sum is made in 64 bits, so a dataSize near 0xFFFFFFFF
// cannot wrap and pass.
extern "C" [[nodiscard]] uint32_t SendSCSIPassthru(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(AB_SCSI_PASSTHRU_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  auto *s = static_cast<AB_SCSI_PASSTHRU_S *>(p->pData);
  if (sizeof(AB_SCSI_PASSTHRU_S) + static_cast<uint64_t>(s->dataSize) > p->dataSize) return AB_ERR_BUFFER_TOO_SMALL;
  if (s->cdbLength > sizeof s->cdb) return AB_ERR_INVALID_PARAM;
  return SendDCDB(p->ctrlId, s);
}

// Same steps as SendSCSIPassthru, with both the response and the request length counted, since
// SendSMP copies to and from the caller's buffer by these lengths.
extern "C" [[nodiscard]] uint32_t SendSMPPassthru(AB_LIB_CMD_PARAM_S *p) {
  if (p->dataSize < sizeof(AB_SMP_PASSTHRU_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!p->pData) return AB_ERR_NULL_POINTER;
  auto *s = static_cast<AB_SMP_PASSTHRU_S *>(p->pData);
  if (sizeof(AB_SMP_PASSTHRU_S) + static_cast<uint64_t>(s->responseLen) + s->requestLen > p->dataSize)
    return AB_ERR_BUFFER_TOO_SMALL;
  return SendSMP(p->ctrlId, s);
}

// A null buffer is reported before a short one here, while the SCSI and SMP entries check the size
// first. Both data parts must fit behind the structure.
extern "C" [[nodiscard]] uint32_t SendSTPPassthru(AB_LIB_CMD_PARAM_S *p) {
  if (!p->pData) return AB_ERR_NULL_POINTER;
  if (p->dataSize < sizeof(AB_STP_PASSTHRU_S)) return AB_ERR_BUFFER_TOO_SMALL;
  auto *s = static_cast<AB_STP_PASSTHRU_S *>(p->pData);
  if (p->dataSize < sizeof(AB_STP_PASSTHRU_S) + static_cast<uint64_t>(s->firstLen) + s->dataLen)
    return AB_ERR_BUFFER_TOO_SMALL;
  return SendSTP(p->ctrlId, s);
}

// Only the structure itself is measured, as the data is reached through the pointer inside it;
// SendDCMD checks that pointer and its length.
extern "C" [[nodiscard]] uint32_t SendDirectCmd(AB_LIB_CMD_PARAM_S *p) {
  if (!p->pData) return AB_ERR_NULL_POINTER;
  if (p->dataSize < sizeof(AB_DCMD_INPUT_S)) return AB_ERR_BUFFER_TOO_SMALL;
  return SendDCMD(p->ctrlId, static_cast<AB_DCMD_INPUT_S *>(p->pData));
}
