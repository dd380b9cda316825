// Requests of the simulated MPI2 firmware that reach devices: SCSI IO to
// exposed drives, SES devices, NVMe devices and volumes; RAID SCSI IO to
// member disks and hot spares (the only way to them); SMP to expanders;
// SATA pass-through; the enclosure processor's slot status; SCSI task
// management. Drives answer through the shared device models.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Messages.h"
#include "platform/hwsim/DiskImage.h"
#include "platform/hwsim/FwCore.h"
#include "platform/hwsim/MpiFirmwareParts.h"
#include "platform/hwsim/MpiModel.h"
#include "platform/hwsim/ScsiTarget.h"
#include "platform/hwsim/SesEnclosure.h"
#include "platform/hwsim/SimHooks.h"

namespace hwsim {

namespace {

// Carries out the requests that end at a device of the simulated adapter and builds the firmware's
// reply for each. The entry points taking an MpiCall read the request frame, resolve its device
// handle, SAS address or slot, run the command and finish by setting the IOC status. SCSI commands
// share one path: targetOf finds the device, then deviceCommand answers for it or passes the
// command to the shared models, with the outcome in a ScsiResult. State lives in the SimAdapter,
// so a handler that alters it also marks the reply as changed.
void putBe32(uint8_t *p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
void putBe64(uint8_t *p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (56 - 8 * i));
}
uint32_t be32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Builds 18 bytes of fixed-format sense data. Byte 7 counts the bytes that follow it, so 10 covers
// bytes 8 to 17 and has to move with the size.
Bytes fixedSense(uint8_t key, uint8_t asc, uint8_t ascq) {
  Bytes s(18, 0);
  s[0] = 0x70;
  s[2] = key;
  s[7] = 10;
  s[12] = asc;
  s[13] = ascq;
  return s;
}

// Turns the result into CHECK CONDITION (status 2). Data gathered earlier is dropped, so a failed
// command never carries a payload, while the changed flag is left as it was.
void checkCondition(ScsiResult *r, uint8_t key, uint8_t asc, uint8_t ascq = 0) {
  r->status = 2;
  r->data.clear();
  r->sense = fixedSense(key, asc, ascq);
}

// A volume as the host's SCSI device: INQUIRY with its VPD pages, READ
// CAPACITY, and reads of its contents.
void volumeCommand(const SimAdapter &a, const MpiVolume &v, const uint8_t *cdb, size_t len, uint32_t dataInLength,
                   ScsiResult *r) {
  // All range checks and capacities below derive from this count of blocks. The volume has no
  // write commands: an opcode without a case ends as ILLEGAL REQUEST, invalid opcode (05/20).
  const uint64_t blocks = mpiVolumeBlocks(v);
  switch (cdb[0]) {
    case 0x00:
      return;
    case 0x12: {
      // With the EVPD bit set, byte 2 of the CDB picks a vital product data page; without it the
      // standard INQUIRY data follows.
      if (cdb[1] & 1) {
        if (cdb[2] == 0x00) {
          // The list of supported pages. It has to name the same pages as the branches below, and
          // byte 3 is the number of entries: a new page needs both.
          r->data = {0x00, 0x00, 0x00, 0x03, 0x00, 0x80, 0x83};
        } else if (cdb[2] == 0x80) {
          char serial[24];
          // The serial number is the WWID as 16 upper-case hex digits with leading zeros, so 0x1F
          // ends in "1F" after 14 zeros. The terminating zero stays out of the page.
          std::snprintf(serial, sizeof serial, "%016llX", static_cast<unsigned long long>(v.wwid));
          r->data = {0x00, 0x80, 0x00, 16};
          r->data.insert(r->data.end(), serial, serial + 16);
        } else if (cdb[2] == 0x83) {
          r->data = mpiVolumeVpd83(v);
        } else {
          return checkCondition(r, 0x05, 0x24);
        }
        return;
      }
      // Filled with blanks because the text fields are padded with spaces: the 14 characters of
      // the product name leave two blanks in its 16-byte field.
      Bytes d(96, ' ');
      d[0] = 0x00;
      d[1] = 0x00;
      d[2] = 0x06;
      d[3] = 0x02;
      // Additional length: the 96 bytes less the five up to and including this one.
      d[4] = 91;
      d[5] = d[6] = 0;
      d[7] = 0x02;
      std::memcpy(&d[8], "QOV     ", 8);
      std::string product = "Logical Volume";
      std::memcpy(&d[16], product.data(), product.size());
      std::memcpy(&d[32], "3000", 4);
      std::fill(d.begin() + 56, d.end(), 0);
      r->data = d;
      return;
    }
    case 0x25:
      r->data.assign(8, 0);
      // READ CAPACITY(10) returns the last block's address, not the count. One that does not fit
      // in 32 bits becomes 0xFFFFFFFF, which tells the host to ask with READ CAPACITY(16).
      putBe32(&r->data[0], static_cast<uint32_t>(std::min<uint64_t>(blocks - 1, 0xFFFFFFFF)));
      putBe32(&r->data[4], v.blockSize);
      return;
    case 0x9E:
      // Opcode 0x9E is shared by several service actions, and only 0x10, READ CAPACITY(16), is
      // answered here. The CDB must have its full 16 bytes.
      if ((cdb[1] & 0x1F) != 0x10 || len < 16) return checkCondition(r, 0x05, 0x24);
      r->data.assign(32, 0);
      putBe64(&r->data[0], blocks - 1);
      putBe32(&r->data[8], v.blockSize);
      return;
    case 0x28:
    case 0x88: {
      const bool r16 = cdb[0] == 0x88;
      if (r16 && len < 16) return checkCondition(r, 0x05, 0x24);
      uint64_t lba = r16 ? static_cast<uint64_t>(be32(cdb + 2)) << 32 | be32(cdb + 6) : be32(cdb + 2);
      uint32_t count = r16 ? be32(cdb + 10) : static_cast<uint32_t>(cdb[7]) << 8 | cdb[8];
      // The start is tested first, so the subtraction cannot wrap, as lba + count could. With 1000
      // blocks, a read of 2 at 998 passes and one of 3 is refused with 05/21.
      if (lba >= blocks || count > blocks - lba) return checkCondition(r, 0x05, 0x21);
      // At most what the host takes, in whole blocks.
      count = std::min<uint32_t>(count, dataInLength / v.blockSize);
      // With 512-byte blocks and room for 1000 bytes, one block is returned. A count of zero
      // succeeds with no data and does not touch the image.
      r->data.assign(static_cast<size_t>(count) * v.blockSize, 0);
      if (count) readDiskBlocks(v.disk, lba, count, v.blockSize, r->data.data());
      return;
    }
    default:
      (void)a;
      return checkCondition(r, 0x05, 0x20);
  }
}

// Where a SCSI command goes.
struct Target {
  // The kind tells which list of the adapter the index belongs to: drives, enclosures or MPI
  // volumes. The index holds only while that list keeps its order.
  enum { kNone, kDrive, kEnclosure, kVolume } kind = kNone;
  size_t index = 0;
  uint16_t handle = 0;
};

// Looks through drives, then enclosures, then volumes, and the first match wins. An unknown handle
// gives kNone, which callers must test before they use the index. Hidden drives are found too;
// hiding them is left to the caller.
Target targetOf(const SimAdapter &a, uint16_t handle) {
  Target t;
  t.handle = handle;
  for (size_t i = 0; i < a.drives.size(); ++i)
    if (a.drives[i].deviceId == handle) return {Target::kDrive, i, handle};
  for (size_t i = 0; i < a.enclosures.size(); ++i)
    if (a.enclosures[i].deviceId == handle) return {Target::kEnclosure, i, handle};
  for (size_t i = 0; i < a.mpi.volumes.size(); ++i)
    if (a.mpi.volumes[i].handle == handle) return {Target::kVolume, i, handle};
  return t;
}

// A command to an adapter's device: a volume answers for itself, a failed
// drive refuses media commands, a drive told to be NOT READY says so, all
// else goes to the shared device models.
void deviceCommand(SimSystemState &sys, SimAdapter &a, const Target &t, const uint8_t *cdb, size_t cdbLength,
                   const Bytes &out, uint32_t inLength, ScsiResult *res) {
  // Volumes leave here, so the failed and not-ready states below apply to physical devices only.
  if (t.kind == Target::kVolume) return volumeCommand(a, a.mpi.volumes[t.index], cdb, cdbLength, inLength, res);
  const uint8_t op = cdb[0];
  const SimDrive *d = t.kind == Target::kDrive ? &a.drives[t.index] : nullptr;
  auto extra = a.mpi.driveExtras.find(t.handle);
  // INQUIRY (0x12) and REQUEST SENSE (0x03) still get through to a failed or not-ready drive, so
  // the host can identify it. All other opcodes count as media commands, TEST UNIT READY included.
  const bool mediaCommand = op != 0x12 && op != 0x03;
  if (d && d->state == kQdxPdFailed && mediaCommand) {
    checkCondition(res, 0x04, 0x44);
  } else if (extra != a.mpi.driveExtras.end() && extra->second.notReady && mediaCommand) {
    // Not ready, becoming ready: answers so a given number of times.
    checkCondition(res, 0x02, 0x04, 0x01);
    // 0xFFFFFFFF means not ready for good and is never counted down. A value of 2 refuses two
    // commands, and the third reaches the device model.
    if (extra->second.notReady != 0xFFFFFFFF) --extra->second.notReady;
    res->changed = true;
  } else {
    ScsiTargetRef ref{t.kind == Target::kDrive ? ScsiTargetRef::kDrive : ScsiTargetRef::kEnclosure, t.index};
    scsiExecute(sys, a, ref, cdb, cdbLength, out, inLength, res);
  }
}

}  // namespace

// Runs a host's SCSI command without an MPI frame. There is no IOC status to report a missing
// device with, so an unknown handle and a hidden drive both look like an unsupported logical unit
// (05/25).
void mpiHostScsi(SimSystemState &sys, SimAdapter &a, uint16_t handle, const uint8_t *cdb, size_t cdbLength,
                 const Bytes &out, uint32_t inLength, ScsiResult *res) {
  Target t = targetOf(a, handle);
  if (t.kind == Target::kNone || (t.kind == Target::kDrive && mpiDriveHidden(a, handle)))
    return checkCondition(res, 0x05, 0x25);
  deviceCommand(sys, a, t, cdb, cdbLength, out, inLength, res);
}

// Serves both plain SCSI IO and the RAID pass-through, told apart by the function code. Each way
// out goes through finish, which sends r as filled in up to then, so its fields must be set before
// that call.
void mpiScsiIo(MpiCall &c) {
  const auto q = c.frameAs<Mpi2ScsiIoRequest>();
  const bool raid = c.function() == kMpi2FunctionRaidScsiIoPassthrough;
  Mpi2ScsiIoReply r{};
  r.DevHandle = q.DevHandle;
  // The length comes from the request's flags and is capped at 32 bytes. The check below also
  // wants that many CDB bytes inside the frame, and at least 6, the shortest CDB.
  const size_t cdbLength = std::min<size_t>(q.IoFlags & kMpi2ScsiIoFlagsCdbLengthMask, 32);
  if (c.journal) mpiJournalAsked(c.a, c.req, c.entry);
  auto finish = [&](uint16_t status) {
    c.replyWith(r);
    c.iocStatus(status);
  };
  if (raid && !c.a.mpi.irFirmware) return finish(kMpi2IocStatusInvalidFunction);
  if (c.req.frame.size() < offsetof(Mpi2ScsiIoRequest, CDB) + cdbLength || cdbLength < 6)
    return finish(kMpi2IocStatusInvalidField);
  Target t = targetOf(c.a, q.DevHandle);
  // Member disks and hot spares answer only the RAID pass-through, and it
  // reaches nothing else.
  const bool hidden = t.kind == Target::kDrive && mpiDriveHidden(c.a, q.DevHandle);
  // Two cases fail as if the device were absent: a hidden drive asked by plain SCSI IO, and an
  // exposed drive, enclosure or volume asked by the RAID pass-through.
  if (t.kind == Target::kNone || hidden != raid) return finish(kMpi2IocStatusScsiDeviceNotThere);
  const uint32_t dir = q.Control & kMpi2ScsiIoControlDataDirectionMask;
  // The smaller of what the request asks and what the caller's buffer holds; zero unless the
  // command reads.
  const uint32_t inLength = dir == kMpi2ScsiIoControlRead ? std::min(q.DataLength, c.req.dataInSize) : 0;
  Bytes out;
  if (dir == kMpi2ScsiIoControlWrite)
    out.assign(c.req.dataOut.begin(), c.req.dataOut.begin() + std::min<size_t>(q.DataLength, c.req.dataOut.size()));
  ScsiResult res;
  // Devices have LUN 0 only. Another one is refused by sense data, as the device handle itself was
  // valid.
  if (q.LUN[1] != 0 || q.LUN[0] != 0)
    checkCondition(&res, 0x05, 0x25);
  else
    deviceCommand(c.sys, c.a, t, q.CDB, cdbLength, out, inLength, &res);
  if (res.changed) c.rep.changed = true;
  r.SCSIStatus = res.status;
  if (c.journal) c.entry["scsiStatus"] = res.status;
  // A SCSI error is still a delivered command: the IOC status is success, and the error travels in
  // the SCSI status and the sense data.
  if (res.status) {
    r.SCSIState = kMpi2ScsiStateAutosenseValid;
    r.SenseCount = static_cast<uint32_t>(res.sense.size());
    c.rep.sense = res.sense;
    return finish(kMpi2IocStatusSuccess);
  }
  if (dir == kMpi2ScsiIoControlRead) {
    // Asked for 96 bytes with a buffer of 64, the data is cut to 64, and the reply is an underrun
    // with a transfer count of 64.
    if (res.data.size() > inLength) res.data.resize(inLength);
    c.rep.dataIn = res.data;
    r.TransferCount = static_cast<uint32_t>(res.data.size());
    // Fewer bytes than asked: an underrun with the count moved.
    return finish(res.data.size() < q.DataLength ? kMpi2IocStatusScsiDataUnderrun : kMpi2IocStatusSuccess);
  }
  r.TransferCount = static_cast<uint32_t>(out.size());
  finish(kMpi2IocStatusSuccess);
}

// An SMP request comes in one of two forms. An immediate one follows the request structure in the
// frame and is answered inside the reply; otherwise request and response use the data buffers.
void mpiSmpPassthrough(MpiCall &c) {
  const auto q = c.frameAs<Mpi2SmpPassthroughRequest>();
  Mpi2SmpPassthroughReply r{};
  r.PassthroughFlags = q.PassthroughFlags;
  r.PhysicalPort = q.PhysicalPort;
  char addr[24];
  std::snprintf(addr, sizeof addr, "0x%016llx", static_cast<unsigned long long>(uint64_t{q.SASAddress}));
  if (c.journal) c.entry["sasAddress"] = addr;
  const bool immediate = q.PassthroughFlags & kMpi2SmpPassthroughImmediate;
  Bytes request;
  if (immediate) {
    size_t at = sizeof(Mpi2SmpPassthroughRequest);
    // The stated length is cut to the bytes the frame really has after the structure, down to zero
    // for a frame that ends there.
    size_t n = std::min<size_t>(q.RequestDataLength, c.req.frame.size() > at ? c.req.frame.size() - at : 0);
    request.assign(c.req.frame.begin() + static_cast<long>(at), c.req.frame.begin() + static_cast<long>(at + n));
  } else {
    request = c.req.dataOut;
  }
  if (c.journal && request.size() > 1) c.entry["smpFunction"] = request[1];
  if (request.size() > 9 && request[1] == 0x10) c.entry["smpPhy"] = request[9];  // DISCOVER's PHY identifier
  if (c.journal) c.entry["requestLength"] = request.size();
  if (c.journal) c.entry["requestDataLength"] = q.RequestDataLength;
  Bytes response;
  uint8_t st = smpExecute(c.a, q.SASAddress, request, &response);
  uint16_t status = kMpi2IocStatusSuccess;
  // A missing destination gets its own SAS status, any other failure the unknown error. Both drop
  // the response, so its length is reported as 0.
  if (st == kQdxStatDeviceNotFound) {
    r.SASStatus = kMpi2SasStatusNoDestination;
    status = kMpi2IocStatusSasSmpRequestFailed;
    response.clear();
  } else if (st != kQdxStatOk) {
    r.SASStatus = kMpi2SasStatusUnknownError;
    status = kMpi2IocStatusSasSmpRequestFailed;
    response.clear();
  }
  // The response: in the reply from byte 24, or as data; more than the
  // room is an overrun with the response's whole length reported.
  const size_t room = immediate ? (c.req.replySize > 24 ? c.req.replySize - 24 : 0) : c.req.dataInSize;
  // Taken before the cut below: a response of 60 bytes with room for 32 delivers 32, reports 60
  // and ends as an overrun.
  r.ResponseDataLength = static_cast<uint16_t>(response.size());
  if (response.size() > room) {
    response.resize(room);
    if (status == kMpi2IocStatusSuccess) status = kMpi2IocStatusSasSmpDataOverrun;
  }
  if (immediate) {
    c.reply(24 + response.size());
    // Skips the first four bytes of r, so the header bytes are set one by one: the length here,
    // flags and port further down.
    std::memcpy(c.rep.reply.data() + 4, reinterpret_cast<uint8_t *>(&r) + 4, 20);
    // The message length in 32-bit words, rounded up: 24 bytes plus a response of 10 gives 9.
    c.rep.reply[2] = static_cast<uint8_t>((24 + response.size() + 3) / 4);
    if (!response.empty()) std::memcpy(c.rep.reply.data() + 24, response.data(), response.size());
  } else {
    c.replyWith(r);
    c.rep.dataIn = response;
  }
  c.rep.reply[0] = r.PassthroughFlags;
  c.rep.reply[1] = r.PhysicalPort;
  c.iocStatus(status);
}

void mpiSataPassthrough(MpiCall &c) {
  const auto q = c.frameAs<Mpi2SataPassthroughRequest>();
  Mpi2SataPassthroughReply r{};
  r.DevHandle = q.DevHandle;
  r.PassthroughFlags = q.PassthroughFlags;
  if (c.journal) mpiJournalAsked(c.a, c.req, c.entry);
  auto finish = [&](uint16_t status) {
    c.replyWith(r);
    c.iocStatus(status);
  };
  SimDrive *d = mpiDrive(c.a, q.DevHandle);
  if (!d) return finish(kMpi2IocStatusScsiDeviceNotThere);
  // Only a drive whose interface is 3 takes this request; a known drive of another kind is an
  // invalid field, not a missing device.
  if (d->interface != 3) return finish(kMpi2IocStatusInvalidField);
  const bool write = q.PassthroughFlags & kMpi2SataPtFlagsWrite;
  Bytes out;
  if (write) out.assign(c.req.dataOut.begin(), c.req.dataOut.begin() + std::min<size_t>(q.DataLength, c.req.dataOut.size()));
  uint32_t inLength = write ? 0 : std::min(q.DataLength, c.req.dataInSize);
  Bytes data;
  bool changed = false;
  // The drive's answer, an ATA error too, travels in the status FIS; a
  // frame that is no register FIS to the drive never reaches it.
  if (stpExecute(c.sys, c.a, *d, q.CommandFIS, out, inLength, r.StatusFIS, &data, &changed) == kQdxStatInvalidParameter)
    return finish(kMpi2IocStatusInvalidField);
  if (changed) c.rep.changed = true;
  if (!write) {
    if (data.size() > inLength) data.resize(inLength);
    c.rep.dataIn = data;
    // Unlike in mpiScsiIo, fewer bytes than asked are no underrun here: the status stays success
    // and only this count shows it.
    r.TransferCount = static_cast<uint32_t>(data.size());
  } else {
    r.TransferCount = static_cast<uint32_t>(out.size());
  }
  finish(kMpi2IocStatusSuccess);
}

// Reads or writes the status of one enclosure slot. The address is first reduced to an enclosure
// handle and a slot number, and everything after that works on this pair.
void mpiSep(MpiCall &c) {
  const auto q = c.frameAs<Mpi2SepRequest>();
  Mpi2SepReply r{};
  r.DevHandle = q.DevHandle;
  r.Action = q.Action;
  r.Flags = q.Flags;
  auto finish = [&](uint16_t status) {
    c.replyWith(r);
    c.iocStatus(status);
  };
  if (c.journal) c.entry["sepAction"] = q.Action;
  // The slot: by enclosure handle and slot, or by the device in it.
  uint16_t enclHandle = q.EnclosureHandle, slot = q.Slot;
  if (q.Flags == kMpi2SepFlagsDevHandleAddress) {
    MpiDevice d;
    // Only a drive stands for a slot, so the handle of any other device is refused.
    if (!mpiFindDevice(c.a, q.DevHandle, &d) || d.drive < 0) return finish(kMpi2IocStatusInvalidField);
    enclHandle = d.enclosureHandle;
    slot = d.slot;
  } else if (q.Flags != kMpi2SepFlagsEnclosureSlotAddress) {
    return finish(kMpi2IocStatusInvalidField);
  }
  SimEnclosure *en = nullptr;
  for (SimEnclosure &e : c.a.enclosures)
    if (mpiEnclosureIds(c.a, e.deviceId).enclosureHandle == enclHandle) en = &e;
  // Handle 1 has one slot per PHY of the adapter when no enclosure object claims it, so 8 PHYs
  // give slots 0 to 7. Any other unknown handle has 0 slots, which makes the check below refuse
  // every slot.
  const unsigned slots = en ? en->slots : enclHandle == 1 ? mpiPhyCount(c.a) : 0;
  if (c.journal) c.entry["enclosureHandle"] = enclHandle;
  if (c.journal) c.entry["slot"] = slot;
  if (slot >= slots || q.Action > kMpi2SepActionReadStatus) return finish(kMpi2IocStatusInvalidField);
  r.Slot = slot;
  r.EnclosureHandle = enclHandle;
  // Enclosure 2, slot 3 becomes 0x00020003.
  const uint32_t key = static_cast<uint32_t>(enclHandle) << 16 | slot;
  SimDrive *drive = nullptr;
  for (SimDrive &d : c.a.drives) {
    MpiDevice dev;
    if (mpiFindDevice(c.a, d.deviceId, &dev) && dev.enclosureHandle == enclHandle && dev.slot == slot) drive = &d;
  }
  auto it = c.a.mpi.slotStatus.find(key);
  // A status written earlier wins over the drive's own state, even if that state has changed
  // since. Without one, a drive in state 0x11 reads as faulty, another drive as no error and an
  // empty slot as 0.
  uint32_t status = it != c.a.mpi.slotStatus.end() ? it->second
                    : drive                          ? (drive->state == 0x11 ? kMpi2SlotStatusDevFaulty : kMpi2SlotStatusNoError)
                                                     : 0;
  if (q.Action == kMpi2SepActionWriteStatus) {
    // The write replaces the whole stored status, so a request bit left out of it is cleared,
    // along with the drive's locate flag.
    status = q.SlotStatus;
    c.a.mpi.slotStatus[key] = status;
    // The enclosure shows the identify and fault requests.
    const bool ident = status & kMpi2SlotStatusIdentifyRequest, fault = status & kMpi2SlotStatusDevFaulty;
    if (en && slot < en->slotControl.size())
      en->slotControl[slot] = static_cast<uint8_t>((ident ? 0x02 : 0) | (fault ? 0x20 : 0));
    if (drive) drive->locate = ident;
    c.rep.changed = true;
  }
  r.SlotStatus = status;
  finish(kMpi2IocStatusSuccess);
}

// Commands finish within their own call, so there is never a task to abort or query: the known
// task types just report completion and change nothing. Hidden drives are accepted as well, since
// only an unknown handle is refused.
void mpiTaskManagement(MpiCall &c) {
  const auto q = c.frameAs<Mpi2ScsiTaskManageRequest>();
  Mpi2ScsiTaskManageReply r{};
  r.DevHandle = q.DevHandle;
  r.TaskType = q.TaskType;
  if (c.journal) mpiJournalAsked(c.a, c.req, c.entry);
  Target t = targetOf(c.a, q.DevHandle);
  if (t.kind == Target::kNone) {
    c.replyWith(r);
    return c.iocStatus(kMpi2IocStatusScsiDeviceNotThere);
  }
  switch (q.TaskType) {
    case kMpi2TaskAbortTask:
    case kMpi2TaskAbortTaskSet:
    case kMpi2TaskTargetReset:
    case kMpi2TaskLogicalUnitReset:
    case kMpi2TaskClearTaskSet:
    case kMpi2TaskClearAca:
      r.ResponseCode = kMpi2TaskResponseComplete;
      break;
    case kMpi2TaskQueryTask:
    case kMpi2TaskQueryTaskSet:
    case kMpi2TaskQueryAsyncEvent:
      r.ResponseCode = kMpi2TaskResponseComplete;  // nothing outstanding
      break;
    default:
      // An unknown task type is refused in the response code alone; the IOC status below is still
      // success.
      r.ResponseCode = kMpi2TaskResponseNotSupported;
      break;
  }
  r.TerminationCount = 0;
  c.replyWith(r);
  c.iocStatus(kMpi2IocStatusSuccess);
}

}  // namespace hwsim
