/*
 * Answers driver requests for simulated adapters that arrive either as management callbacks or as
 * ioctls on a control node. Both entry points find the adapter, build a Call and pass it to
 * dispatch, which consults the status hooks, runs the matching handler, and records the outcome in
 * the journal and the caller's changed flag. Handlers copy the caller's record in, work on the
 * adapter state held in SimSystemState, and copy the answer back. MPI commands go one step
 * further: they can meet a second hook keyed on the MPI request before reaching mpiExecute.
 * Results are 0 or a negative errno.
 */
#include "platform/hwsim/MpiDriver.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Messages.h"
#include "msgzol/MsgzolIoctl.h"
#include "platform/hwsim/HostMemory.h"
#include "platform/hwsim/MpiFirmware.h"
#include "platform/hwsim/MpiModel.h"
#include "platform/hwsim/SimAdapterJson.h"
#include "platform/hwsim/SimHooks.h"

namespace hwsim {

using nlohmann::json;

namespace {

// Requests carry frames and data of bounded size; larger ones are refused
// rather than copied.
constexpr uint32_t kMaxFrameBytes = 4096;
constexpr uint32_t kMaxDataBytes = kMpiMaxDataBytes;
constexpr uint32_t kMaxEventReportBytes = 12 + 200u * 4096;

// Pads to eight hex digits, so 42 gives 0x0000002A. A wider value prints in full, at most 18
// characters and the terminator, which fits the 24-byte buffer.
std::string hex32(uint64_t v) {
  char b[24];
  std::snprintf(b, sizeof b, "0x%08llX", static_cast<unsigned long long>(v));
  return b;
}

// Index of the adapter with a management path of this instance number, or -1. Callers test for the
// negative value before casting it to size_t for indexing.
int adapterByInstance(const SimSystemState &sys, uint32_t instance) {
  for (size_t i = 0; i < sys.adapters.size(); ++i)
    for (const MpiPath &p : sys.adapters[i].mpi.paths)
      if (p.mgmt && p.instance == instance) return static_cast<int>(i);
  return -1;
}

// Several adapters can share one node, so the node name alone does not pick one: the IOC number
// from the request has to match as well.
int adapterByNode(const SimSystemState &sys, const std::string &node, uint32_t ioc) {
  for (size_t i = 0; i < sys.adapters.size(); ++i)
    for (const MpiPath &p : sys.adapters[i].mpi.paths)
      if (!p.mgmt && p.node == node && p.iocNumber == ioc) return static_cast<int>(i);
  return -1;
}

// The signature versions an adapter's driver accepts.
std::vector<uint32_t> acceptedBases(const SimAdapter &a) {
  // A list set on the adapter replaces the defaults instead of adding to them. Without one,
  // generation 2 is tested before the adapter type, so the IT or IR choice applies just to the
  // other generations.
  if (!a.mpi.signatureBases.empty()) return a.mpi.signatureBases;
  if (a.mpi.generation == 2) return {kMsgzolVersionGen2};
  return {a.mpi.adapterType == kMsgzolAdapterTypeIt ? kMsgzolVersionIt : kMsgzolVersionIr};
}

// One driver request being answered.
struct Call {
  SimSystemState &sys;
  // Position in sys.adapters, already checked to be non-negative by the entry points; adapter()
  // indexes with it unchecked.
  int index;
  bool mgmt;
  // Address of the caller's record. It stays 0 when a management call brings no usable parameter,
  // which is why askedHandle and journalAskedCall test it before reading.
  uintptr_t arg;
  int32_t caller;
  // A null json value while the journal is off. Handlers add their fields under `journal`, and
  // dispatch moves the finished entry out at the end.
  json entry;
  // The store's flag: set by the hooks' bookkeeping and, when the request
  // is over, by what it changed.
  bool *changed;
  // The journal is on: the request's fields go into `entry` (looked at
  // once per request).
  bool journal;
  // The request changed the adapter's modelled state (its entry's "changed").
  bool requestChanged = false;

  SimAdapter &adapter() { return sys.adapters[static_cast<size_t>(index)]; }
};

// Volumes and enclosures count as devices, hidden drives do not: three drives of which one is
// hidden, one volume and one enclosure give 2 + 1 + 1 = 4.
uint32_t attachedDevices(const SimAdapter &a) {
  uint32_t n = 0;
  for (const SimDrive &d : a.drives)
    if (!mpiDriveHidden(a, d.deviceId)) ++n;
  return n + static_cast<uint32_t>(a.mpi.volumes.size() + a.enclosures.size());
}

[[nodiscard]] int iocInfo(Call &c) {
  // The whole record is read first because it is written back whole: the caller's header has to
  // survive, while the info part is zeroed and filled anew.
  zol2_ioctl_iocinfo r;
  if (int rc = copyFromHost(&r, c.arg, sizeof r)) return rc;
  const SimAdapter &a = c.adapter();
  const SimMpi &m = a.mpi;
  // The management interface names the IOC in the returned header; the
  // control node was asked by it.
  if (c.mgmt) r.hdr.ioc_number = m.iocNumber;
  // Clears fields that are not assigned below, so the caller gets zeros there and not what its
  // buffer held before.
  std::memset(&r.info, 0, sizeof r.info);
  r.info.AdapterType = m.adapterType;
  r.info.MpiPortNumber = 0;
  r.info.PciDeviceId = m.deviceId;
  r.info.PciDeviceHwRev = m.revision;
  r.info.SubSystem = m.subDeviceId;
  r.info.SubSystemVendorId = m.subVendorId;
  r.info.NumDevicesAttached = attachedDevices(a);
  r.info.MpiFirmwareVersion = m.fwVersion;
  r.info.BiosVersion = m.biosVersion;
  std::snprintf(r.info.DriverVersion, sizeof r.info.DriverVersion, "%s", a.driverVersion.c_str());
  r.info.HostId = 7;
  r.info.PciInfo.location = msgzolPciLocation(a.bus, a.device, a.function);
  r.info.PciInfo.segment_id = m.segment;
  return copyToHost(c.arg, &r, sizeof r);
}

// The buffer size a variable record names in its header: at least the
// header, at most what the driver takes.
[[nodiscard]] int namedSize(Call &c, uint32_t least, uint32_t most, uint32_t *size) {
  // Only the header is read here, since the size of the rest is not known until max_data_size has
  // passed the range check. Both limits are inclusive.
  zol2_ioctl_header h;
  if (int rc = copyFromHost(&h, c.arg, sizeof h)) return rc;
  if (h.max_data_size < least || h.max_data_size > most) return -EINVAL;
  *size = h.max_data_size;
  return 0;
}

[[nodiscard]] int pciConfig(Call &c) {
  uint32_t size = 0;
  // The lower limit is the offset of the config bytes, which keeps the unsigned subtraction below
  // from wrapping.
  if (int rc = namedSize(c, offsetof(zol2_ioctl_pciconfig, config), kMaxFrameBytes, &size)) return rc;
  uint8_t space[256];
  mpiPciConfigSpace(c.adapter(), space);
  // With the config bytes at offset 24, a header naming 280 bytes gets all 256, and one naming 28
  // gets the first 4; bytes past the named size stay untouched.
  uint32_t n = std::min<uint32_t>(256, size - offsetof(zol2_ioctl_pciconfig, config));
  return copyToHost(c.arg + offsetof(zol2_ioctl_pciconfig, config), space, n);
}

[[nodiscard]] int eventQuery(Call &c) {
  zol2_ioctl_eventquery q;
  if (int rc = copyFromHost(&q, c.arg, sizeof q)) return rc;
  // The mask reported here is the one eventEnable stores, and it belongs to the adapter, so a mask
  // set over one path is seen over the other.
  const SimMpi &m = c.adapter().mpi;
  q.eventEntries = m.eventSlots;
  q.rsvd = 0;
  std::memcpy(q.eventTypes, m.eventMask, sizeof q.eventTypes);
  return copyToHost(c.arg, &q, sizeof q);
}

[[nodiscard]] int eventEnable(Call &c) {
  zol2_ioctl_eventenable e;
  if (int rc = copyFromHost(&e, c.arg, sizeof e)) return rc;
  std::memcpy(c.adapter().mpi.eventMask, e.eventTypes, sizeof e.eventTypes);
  if (c.journal) c.entry["mask"] = {hex32(e.eventTypes[0]), hex32(e.eventTypes[1]), hex32(e.eventTypes[2]), hex32(e.eventTypes[3])};
  // Counts as a change even when the new mask equals the old one. Nothing is written back to the
  // caller.
  c.requestChanged = true;
  return 0;
}

// The event log in slot order: the event with context k sits in slot
// (k - 1) modulo the slot count; an empty slot reads zero.
[[nodiscard]] int eventReport(Call &c) {
  uint32_t size = 0;
  if (int rc = namedSize(c, sizeof(zol2_ioctl_header), kMaxEventReportBytes, &size)) return rc;
  const SimMpi &m = c.adapter().mpi;
  // Whole records only: a remainder too small for one event is dropped. The 12 bytes are the
  // header, which namedSize has made sure are there.
  const uint32_t room = (size - 12) / sizeof(zol2_ioctl_events);
  std::vector<zol2_ioctl_events> slots(std::min<uint32_t>(room, m.eventSlots));
  std::memset(slots.data(), 0, slots.size() * sizeof(zol2_ioctl_events));
  for (const MpiEvent &e : m.events) {
    // Contexts start at 1. With 50 slots, contexts 1 and 51 both map to slot 0, and the one later
    // in m.events overwrites the code and context.
    size_t slot = (e.context - 1) % m.eventSlots;
    // The caller may have room for fewer slots than the log has; events whose slot lies beyond
    // that room are left out, not moved forward.
    if (slot >= slots.size()) continue;
    slots[slot].event = e.code;
    slots[slot].context = e.context;
    if (!e.data.empty())
      std::memcpy(slots[slot].data, e.data.data(), std::min<size_t>(e.data.size(), sizeof slots[slot].data));
  }
  if (c.journal) c.entry["entries"] = slots.size();
  // A record with room for the header alone succeeds with nothing written.
  if (slots.empty()) return 0;
  return copyToHost(c.arg + 12, slots.data(), slots.size() * sizeof(zol2_ioctl_events));
}

[[nodiscard]] int hardReset(Call &c) {
  // The caller's record is not read at all, so a reset does not depend on its contents.
  mpiReset(c.sys, c.adapter());
  c.requestChanged = true;
  return 0;
}

// Firmware device handle to host bus and target, or back: the direction
// follows which half the caller left unknown.
[[nodiscard]] int btdhMapping(Call &c) {
  zol2_ioctl_btdh_mapping r;
  if (int rc = copyFromHost(&r, c.arg, sizeof r)) return rc;
  const SimAdapter &a = c.adapter();
  // The three inputs are journalled before the lookup, which overwrites the unknown half of the
  // same record.
  if (c.journal) c.entry["handle"] = r.DevHandle;
  if (c.journal) c.entry["bus"] = r.Bus;
  if (c.journal) c.entry["target"] = r.TargetID;
  // All ones marks an unknown field: 0xFFFFFFFF for bus and target, 0xFFFF for the handle. Handle
  // 24 with bus and target unknown may yield bus 0, target 24; bus 1, target 0 with the handle
  // unknown may yield 0x01FF. A half-known address, or both sides given, is -EINVAL, while a
  // well-formed question without a match is -ENODEV.
  if (r.Bus == 0xFFFFFFFF && r.TargetID == 0xFFFFFFFF && r.DevHandle != 0xFFFF) {
    if (!mpiHostAddress(a, r.DevHandle, &r.Bus, &r.TargetID)) return -ENODEV;
  } else if (r.DevHandle == 0xFFFF && r.Bus != 0xFFFFFFFF && r.TargetID != 0xFFFFFFFF) {
    if (!mpiHandleOfHostAddress(a, r.Bus, r.TargetID, &r.DevHandle)) return -ENODEV;
  } else {
    return -EINVAL;
  }
  return copyToHost(c.arg, &r, sizeof r);
}

// ---- MPI commands ----

// The buffers of the last command's request frame and reply frame (at most
// kMaxFrameBytes and a reply frame), handed to the next one of the thread:
// a run sends hundreds of commands. They carry nothing over: each command
// sizes its frame afresh and starts with an empty reply.
struct CommandBuffers {
  Bytes frame, reply;
};
thread_local CommandBuffers tCommandBuffers;

// Turns the caller's command record into an MpiRequest, lets a hook or mpiExecute fill an
// MpiReply, and writes the reply parts back. An IOC status that reports failure travels inside the
// reply frame, so the return value can be 0 for a command the firmware refused.
[[nodiscard]] int command(Call &c) {
  msgzol_ioctl_command h;
  if (int rc = copyFromHost(&h, c.arg, sizeof h)) return rc;
  MpiRequest req;
  // The offset of the data SGE counts 32-bit words and also tells where the request frame ends: an
  // offset of 3 means a 12-byte frame.
  uint32_t frameBytes = h.data_sge_offset * 4;
  // Sizes are checked before anything is allocated from them. The minimum of 4 bytes guarantees
  // the first word of the frame, which holds the function code in byte 3.
  if (frameBytes < 4 || frameBytes > kMaxFrameBytes || h.data_out_size > kMaxDataBytes || h.data_in_size > kMaxDataBytes)
    return -EINVAL;
  CommandBuffers &kept = tCommandBuffers;
  req.frame = std::move(kept.frame);
  // The reused buffer may still hold an earlier, longer frame. Resizing to the exact length and
  // then filling all of it from the caller leaves none of those bytes within reach.
  req.frame.resize(frameBytes);
  // The management record points to its frame, whereas on a control node the frame follows the
  // command head inline.
  uintptr_t frameAt = c.mgmt ? h.mf_ptr : c.arg + kZol2CommandHead;
  if (int rc = copyFromHost(req.frame.data(), frameAt, frameBytes)) return rc;
  // Outgoing data needs both a size and an address; with either one zero the request carries no
  // data, and that is no error.
  if (h.data_out_size && h.data_out_buf_ptr) {
    req.dataOut.resize(h.data_out_size);
    if (int rc = copyFromHost(req.dataOut.data(), h.data_out_buf_ptr, h.data_out_size)) return rc;
  }
  // A null address turns the size into 0, so the sizes in req alone tell below which parts the
  // caller can receive.
  req.dataInSize = h.data_in_buf_ptr ? h.data_in_size : 0;
  req.replySize = h.reply_frame_buf_ptr ? h.max_reply_bytes : 0;
  req.senseSize = h.sense_data_ptr ? h.max_sense_bytes : 0;
  req.caller = c.caller;
  MpiReply rep;
  rep.reply = std::move(kept.reply);
  // The moved-in buffer still has the last command's reply in it; clearing drops the contents and
  // keeps the allocation.
  rep.reply.clear();
  if (c.journal) c.entry["kind"] = "mpi";
  // The request's key (with a CONFIG page's name) is built only for the
  // hooks to match.
  HookAnswer hook;
  if (statusHooksPresent(c.sys)) {
    RequestKey key = mpiRequestKey(static_cast<size_t>(c.index), req, c.adapter().mpi.generation);
    hook = hookForRequest(c.sys, key, c.changed);
    // A hook with an errno ends the command before the firmware sees it, and no reply, data or
    // sense is written. The function is journalled here because the calls further down, which are
    // handed the entry, are not reached.
    if (hook.fire && hook.err) {
      if (c.journal) c.entry["function"] = key.code;
      if (c.journal) mpiJournalAsked(c.adapter(), req, c.entry);
      return -hook.err;
    }
  }
  // A hook without an errno still produces a reply, built around its IOC status; the plain status
  // is used when no IOC status was given.
  if (hook.fire) mpiHookedReply(c.adapter(), req, hook.hasIocStatus ? hook.iocStatus : hook.status, &rep, c.entry);
  else mpiExecute(c.sys, static_cast<size_t>(c.index), req, &rep, c.entry);
  if (rep.changed) c.requestChanged = true;
  // Reply frame, data and sense go back in that order, in one call.
  HostWrites out;
  // Each part is cut to the caller's buffer: a 64-byte reply for a caller with room for 16
  // delivers its first 16 bytes. Empty parts are skipped.
  if (req.replySize && !rep.reply.empty())
    out.add(h.reply_frame_buf_ptr, rep.reply.data(), std::min<size_t>(rep.reply.size(), req.replySize));
  if (req.dataInSize && !rep.dataIn.empty())
    out.add(h.data_in_buf_ptr, rep.dataIn.data(), std::min<size_t>(rep.dataIn.size(), req.dataInSize));
  if (req.senseSize && !rep.sense.empty())
    out.add(h.sense_data_ptr, rep.sense.data(), std::min<size_t>(rep.sense.size(), req.senseSize));
  const int rc = out.flush();
  // Returns the allocations for the thread's next command, after the flush has used the addresses
  // in rep. The early returns above skip this, which costs the next command a fresh allocation and
  // nothing else.
  kept.frame = std::move(req.frame);
  kept.reply = std::move(rep.reply);
  return rc;
}

// ---- diagnostic buffers (control node only) ----

// What the firmware has written into a trace buffer: lines of its recent
// events and log entries, then zeros.
Bytes traceContents(const SimAdapter &a, uint32_t size) {
  // Built from the adapter's current events and log at each call, so a registered buffer stores
  // its size and attributes but no contents. Text longer than the buffer is cut off, possibly in
  // the middle of a line.
  std::string text;
  char line[96];
  for (const MpiEvent &e : a.mpi.events) {
    std::snprintf(line, sizeof line, "event %u code 0x%04X\n", e.context, e.code);
    text += line;
  }
  // Log entries are walked from the back of the list, events above from the front.
  for (auto it = a.mpi.log.rbegin(); it != a.mpi.log.rend(); ++it) {
    uint32_t code = 0;
    std::memcpy(&code, it->data, 4);
    std::snprintf(line, sizeof line, "log %u code %u\n", it->sequence, code);
    text += line;
  }
  Bytes b(size, 0);
  std::memcpy(b.data(), text.data(), std::min<size_t>(text.size(), size));
  return b;
}

// Serves the five diagnostic requests, which share one envelope: a header, then a body whose
// layout depends on the request. Registering and querying address a buffer by its type, the other
// three by the unique id given at registration. At most one buffer exists per type.
[[nodiscard]] int diagnostic(Call &c, unsigned long request) {
  zol2_ioctl_header h;
  if (int rc = copyFromHost(&h, c.arg, sizeof h)) return rc;
  // Checked first, because the subtraction that follows is unsigned and would wrap for a smaller
  // size.
  if (h.max_data_size < kZol2DiagEnvelopeSlack) return -EINVAL;
  const uint32_t bodyLength = h.max_data_size - kZol2DiagEnvelopeSlack;
  const uintptr_t body = c.arg + offsetof(zol2_diag_ioctl_cmd, body);
  SimMpi &m = c.adapter().mpi;
  auto byId = [&](uint32_t id) -> MpiDiagBuffer * {
    for (auto &[type, b] : m.diagBuffers)
      if (b.uniqueId == id) return &b;
    return nullptr;
  };
  switch (request) {
    case ZOL2DIAGREGISTER: {
      MPI_FW_DIAG_REGISTER r;
      if (bodyLength < sizeof r) return -EINVAL;
      if (int rc = copyFromHost(&r, body, sizeof r)) return rc;
      if (c.journal) c.entry["bufferType"] = r.BufferType;
      if (c.journal) c.entry["size"] = r.RequestedBufferSize;
      auto it = m.diagBuffers.find(r.BufferType);
      // A released buffer of the same type does not block registration; its entry is replaced
      // further down.
      if (it != m.diagBuffers.end() && !it->second.released) return -EFAULT;  // the firmware holds one already
      // The size has to be a non-zero multiple of 4: 16388 passes, 16390 does not. This comes
      // after the check for a held buffer, so a bad size for a held type still answers -EFAULT.
      if (!r.RequestedBufferSize || r.RequestedBufferSize % 4 || r.RequestedBufferSize > kMaxDataBytes) return -EINVAL;
      MpiDiagBuffer b;
      b.type = r.BufferType;
      b.uniqueId = r.UniqueId;
      b.size = r.RequestedBufferSize;
      b.diagFlags = r.DiagFlags;
      std::memcpy(b.productSpecific, r.ProductSpecific, sizeof b.productSpecific);
      // Stored under its type and always with the default state of `released`, since b is a new
      // object and not the old entry changed.
      m.diagBuffers[r.BufferType] = b;
      c.requestChanged = true;
      return 0;
    }
    case ZOL2DIAGUNREGISTER:
    case ZOL2DIAGRELEASE: {
      MPI_FW_DIAG_RELEASE r;
      if (bodyLength < sizeof r) return -EINVAL;
      if (int rc = copyFromHost(&r, body, sizeof r)) return rc;
      if (c.journal) c.entry["uniqueId"] = hex32(r.UniqueId);
      MpiDiagBuffer *b = byId(r.UniqueId);
      if (!b) return -EINVAL;
      // Releasing keeps the entry, so the buffer can still be queried and read, and a second
      // release gets -EPERM. Unregistering removes it whether released or not; after that its id
      // is unknown and answers -EINVAL.
      if (request == ZOL2DIAGRELEASE) {
        if (b->released) return -EPERM;
        b->released = true;
      } else {
        m.diagBuffers.erase(b->type);
      }
      c.requestChanged = true;
      return 0;
    }
    case ZOL2DIAGQUERY: {
      MPI_FW_DIAG_QUERY q;
      if (bodyLength < sizeof q) return -EINVAL;
      if (int rc = copyFromHost(&q, body, sizeof q)) return rc;
      if (c.journal) c.entry["bufferType"] = q.BufferType;
      auto it = m.diagBuffers.find(q.BufferType);
      if (it == m.diagBuffers.end()) return -EINVAL;
      const MpiDiagBuffer &b = it->second;
      // The two fixed flags are set for any buffer found; the released flag is the part that tells
      // a caller about the buffer's state.
      q.AppFlags = static_cast<uint16_t>(kMsgzolDiagAppOwned | kMsgzolDiagValid | (b.released ? kMsgzolDiagReleased : 0));
      q.DiagFlags = b.diagFlags;
      std::memcpy(q.ProductSpecific, b.productSpecific, sizeof q.ProductSpecific);
      q.TotalBufferSize = b.size;
      q.DriverAddedBufferSize = 0;
      q.UniqueId = b.uniqueId;
      return copyToHost(body, &q, sizeof q);
    }
    case ZOL2DIAGREADBUFFER: {
      MPI_FW_DIAG_READ_BUFFER r;
      if (bodyLength < sizeof r) return -EINVAL;
      if (int rc = copyFromHost(&r, body, sizeof r)) return rc;
      if (c.journal) c.entry["offset"] = r.StartingOffset;
      if (c.journal) c.entry["bytes"] = r.BytesToRead;
      MpiDiagBuffer *b = byId(r.UniqueId);
      // The offset is compared first so that size minus offset cannot wrap. For a 16388-byte
      // buffer, offset 16380 leaves 8 bytes, and asking for 16 there is refused, not shortened.
      if (!b || r.StartingOffset > b->size || r.BytesToRead > b->size - r.StartingOffset) return -EINVAL;
      // Room in the envelope, unlike the end of the buffer, does shorten the read: 64 bytes asked
      // with 32 bytes of room after the record deliver 32.
      uint32_t n = std::min<uint32_t>(r.BytesToRead, bodyLength - sizeof r);
      Bytes all = traceContents(c.adapter(), b->size);
      r.Status = 0;
      if (int rc = copyToHost(body, &r, sizeof r)) return rc;
      return n ? copyToHost(body + sizeof r, all.data() + r.StartingOffset, n) : 0;
    }
    default:
      return -ENOTTY;
  }
}

struct ExpectedRow {
  uint64_t id;
  uint32_t size, altSize;
};

// A declared row has to agree in every attribute. The parameter size may be either of two where
// the table names an alternative; an altParmSize of 0 means there is none, and must not match a
// declared size of 0.
bool rowMatches(const MgmtCallbackDesc &cb, const MsgzolCallbackRow &row) {
  return cb.location == 1 && cb.synchronous == 1 && cb.numParms == 1 && cb.parmTypes[0] == 2 &&
         (cb.parmSizes[0] == row.parmSize || (row.altParmSize && cb.parmSizes[0] == row.altParmSize));
}

bool isMappingCall(uint64_t code, bool ioctl) {
  return code == (ioctl ? uint64_t{ZOL2BTDHMAPPING} : uint64_t{MSGZOL_BTDHMAPPING});
}

// The device handle a mapping call asks for (-1 for another call, or one
// whose record cannot be read: a hook naming a handle does not answer it).
int64_t askedHandle(const Call &c, uint64_t code, bool ioctl) {
  if (!c.arg || !isMappingCall(code, ioctl)) return -1;
  zol2_ioctl_btdh_mapping r;
  if (copyFromHost(&r, c.arg, sizeof r)) return -1;
  return r.DevHandle;
}

// What a driver call asks for, journalled when a hook answers it in the
// driver's place as when the driver does: a counted hook that meets
// another device's mapping shows so.
void journalAskedCall(Call &c, uint64_t code, bool ioctl) {
  if (!c.journal || !c.arg || !isMappingCall(code, ioctl)) return;
  zol2_ioctl_btdh_mapping r;
  if (copyFromHost(&r, c.arg, sizeof r)) return;
  c.entry["handle"] = r.DevHandle;
  c.entry["bus"] = r.Bus;
  c.entry["target"] = r.TargetID;
}

// The request of a driver call, with its hooks and journal entry.
template <class Run>
[[nodiscard]] int dispatch(Call &c, const char *kind, uint64_t code, const Run &run) {
  const bool ioctl = !std::strcmp(kind, "ioctl");
  HookAnswer hook;
  if (statusHooksPresent(c.sys)) {
    RequestKey key;
    key.kind = kind;
    key.code = code;
    key.adapter = c.index;
    // Reads the mapping record ahead of the handler, so a hook can be tied to one device handle.
    key.devHandle = askedHandle(c, code, ioctl);
    hook = hookForRequest(c.sys, key, c.changed);
  }
  // Written before the handler runs, because command() replaces this kind with "mpi" for requests
  // that get that far.
  if (c.journal) c.entry["kind"] = kind;
  if (c.journal) c.entry[ioctl ? "request" : "callback"] = ioctl ? json(hex32(code)) : json(code);
  int rc = 0;
  if (hook.fire && hook.err) {
    journalAskedCall(c, code, ioctl);
    rc = -hook.err;
  } else {
    rc = run();
  }
  if (c.journal && rc) c.entry["errno"] = -rc;
  // Set but never cleared here: hookForRequest may already have raised the flag for its own
  // bookkeeping, even when the request itself changed nothing.
  if (c.requestChanged) *c.changed = true;
  // Has to stay last, as it moves the entry away; errno and the handler's fields must be in it by
  // now.
  if (c.journal) journalRequest(c.sys, std::move(c.entry), c.requestChanged);
  return rc;
}

}  // namespace

std::vector<std::string> mpiMgmtInterfaceNames(const SimSystemState &sys) {
  std::vector<std::string> names;
  for (const SimAdapter &a : sys.adapters)
    for (const MpiPath &p : a.mpi.paths)
      if (p.mgmt) names.push_back(kMsgzolInterfaceName + std::to_string(p.instance));
  return names;
}

// Checks name, vendor and version first, which fail with -ENOENT, and then the callback table,
// which fails with -EINVAL. *instance is written on success only.
[[nodiscard]] int mpiMgmtOpen(const SimSystemState &sys, const MgmtSignatureDesc &sig, uint32_t *instance) {
  const std::string prefix = kMsgzolInterfaceName;
  // Between one and four characters may follow the prefix, which also keeps the number built below
  // far from overflowing.
  if (sig.name.compare(0, prefix.size(), prefix) != 0 || sig.name.size() == prefix.size() ||
      sig.name.size() > prefix.size() + 4)
    return -ENOENT;
  uint32_t n = 0;
  for (size_t i = prefix.size(); i < sig.name.size(); ++i) {
    char ch = sig.name[i];
    if (ch < '0' || ch > '9') return -ENOENT;
    n = n * 10 + static_cast<uint32_t>(ch - '0');
  }
  // Rebuilding the name rejects leading zeros: "007" parses to 7, whose name ends in "7", so each
  // instance has exactly one spelling.
  if (sig.name != prefix + std::to_string(n) || n > kMsgzolMaxInstance) return -ENOENT;
  if (sig.vendor != kMsgzolVendorName) return -ENOENT;
  int index = adapterByInstance(sys, n);
  if (index < 0) return -ENOENT;
  const SimAdapter &a = sys.adapters[static_cast<size_t>(index)];
  bool versionOk = false;
  // The version combines a base with the instance number but does not identify the instance: 256
  // gives the same version as 0. That is why the adapter is looked up by name before this test.
  for (uint32_t base : acceptedBases(a)) versionOk = versionOk || sig.version == msgzolSignatureVersion(base, n);
  if (!versionOk) return -ENOENT;
  // Either table: the eight kernel rows, or those and the user row 24.
  if (sig.callbacks.size() != kMsgzolCallbackCountKernelOnly && sig.callbacks.size() != kMsgzolCallbackCountWithNotify)
    return -EINVAL;
  // Every kernel row must appear exactly once, in any order. Together with the table size checked
  // above, this leaves no place for a foreign row in the short table and exactly one spare place
  // in the long one.
  for (const MsgzolCallbackRow &row : kMsgzolKernelRows) {
    size_t found = 0;
    for (const MgmtCallbackDesc &cb : sig.callbacks) {
      if (cb.id != row.id) continue;
      ++found;
      if (!rowMatches(cb, row)) return -EINVAL;
    }
    if (found != 1) return -EINVAL;
  }
  // The spare row of the long table has to be the notify row, declared with location 2 and no
  // parameters; anything else there leaves `notify` false.
  if (sig.callbacks.size() == kMsgzolCallbackCountWithNotify) {
    bool notify = false;
    for (const MgmtCallbackDesc &cb : sig.callbacks)
      if (cb.id == MSGZOL_EVENTNOTIFY) notify = cb.location == 2 && cb.numParms == 0;
    if (!notify) return -EINVAL;
  }
  *instance = n;
  return 0;
}

[[nodiscard]] int mpiMgmtInvoke(SimSystemState &sys, uint32_t instance, uint64_t callbackId, uint32_t numParams,
                                void *const *params, const uint32_t *paramSizes, int32_t caller, bool *changed) {
  int index = adapterByInstance(sys, instance);
  if (index < 0) return -ENODEV;
  const bool journal = journalEnabled(sys);
  // Initialised by position, so the values must follow the order of Call's fields; requestChanged
  // is left at its default of false.
  Call c{sys,
         index,
         true,
         0,
         caller,
         journal ? json{{"adapter", index}, {"path", mpiPathText(MpiPath{true, instance, "", 0})}, {"caller", caller}}
                 : json(),
         changed,
         journal};
  // Its one parameter is what the call asks for (read by the journal too
  // where a hook answers in the driver's place).
  if (numParams == 1 && params && params[0]) c.arg = reinterpret_cast<uintptr_t>(params[0]);
  // The parameter checks sit inside the handler, not before dispatch, so a hook can answer even a
  // malformed call and a refusal is journalled with its errno.
  return dispatch(c, "callback", callbackId, [&]() -> int {
    if (numParams != 1 || !params || !params[0]) return -EINVAL;
    const MsgzolCallbackRow *row = nullptr;
    for (const MsgzolCallbackRow &r : kMsgzolKernelRows)
      if (r.id == callbackId) row = &r;
    // A callback outside the kernel rows, such as the notify row, cannot be invoked. The passed
    // parameter sizes play no part: a PCI configuration record of 280 bytes is taken at the size
    // its own header names, although the table declares 152.
    if (!row) return -EINVAL;
    (void)paramSizes;
    c.arg = reinterpret_cast<uintptr_t>(params[0]);
    switch (callbackId) {
      case MSGZOL_IOCINFO: return iocInfo(c);
      case MSGZOL_PCICONFIG: return pciConfig(c);
      case MSGZOL_COMMAND: return command(c);
      case MSGZOL_EVENTQUERY: return eventQuery(c);
      case MSGZOL_EVENTENABLE: return eventEnable(c);
      case MSGZOL_EVENTREPORT: return eventReport(c);
      case MSGZOL_HARDRESET: return hardReset(c);
      case MSGZOL_BTDHMAPPING: return btdhMapping(c);
      default: return -EINVAL;
    }
  });
}

// Looks at the node name alone. A served node can therefore still answer -ENODEV to a request
// whose IOC number belongs to none of its adapters.
bool mpiNodeServed(const SimSystemState &sys, const std::string &node) {
  for (const SimAdapter &a : sys.adapters)
    for (const MpiPath &p : a.mpi.paths)
      if (!p.mgmt && p.node == node) return true;
  return false;
}

[[nodiscard]] int mpiNodeIoctl(SimSystemState &sys, const std::string &node, unsigned long request, void *arg, int32_t caller,
                               bool *changed) {
  uint32_t ioc = 0;
  // The first four bytes of a record on this path are the IOC number, needed to choose the adapter
  // before the request code is looked at. A null or unreadable record ends here, without hooks or
  // a journal entry.
  if (!arg || copyFromHost(&ioc, reinterpret_cast<uintptr_t>(arg), 4)) return -EFAULT;
  int index = adapterByNode(sys, node, ioc);
  if (index < 0) {
    // An IOC number no adapter of this node answers to.
    if (journalEnabled(sys))
      journalRequest(sys, {{"kind", "ioctl"}, {"node", node}, {"ioc", ioc}, {"request", hex32(request)}, {"errno", ENODEV}},
                     false);
    return -ENODEV;
  }
  const bool journal = journalEnabled(sys);
  Call c{sys,
         index,
         false,
         reinterpret_cast<uintptr_t>(arg),
         caller,
         journal ? json{{"adapter", index}, {"path", mpiPathText(MpiPath{false, 0, node, ioc})}, {"caller", caller}}
                 : json(),
         changed,
         journal};
  return dispatch(c, "ioctl", request, [&]() -> int {
    switch (request) {
      case ZOL2IOCINFO: return iocInfo(c);
      case ZOL2PCICONFIG: return pciConfig(c);
      case ZOL2COMMAND: return command(c);
      case ZOL2EVENTQUERY: return eventQuery(c);
      case ZOL2EVENTENABLE: return eventEnable(c);
      case ZOL2EVENTREPORT: return eventReport(c);
      case ZOL2HARDRESET: return hardReset(c);
      case ZOL2BTDHMAPPING: return btdhMapping(c);
      // The diagnostic requests are reachable from this switch only; the management callbacks have
      // no counterpart. An unknown request answers -ENOTTY here, where an unknown callback answers
      // -EINVAL.
      case ZOL2DIAGREGISTER:
      case ZOL2DIAGRELEASE:
      case ZOL2DIAGUNREGISTER:
      case ZOL2DIAGQUERY:
      case ZOL2DIAGREADBUFFER: return diagnostic(c, request);
      default: return -ENOTTY;
    }
  });
}

}  // namespace hwsim
