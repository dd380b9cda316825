#include "platform/hwsim/RaidDriver.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/utsname.h>

#include "platform/hwsim/HostMemory.h"
#include "platform/hwsim/RaidFirmware.h"
#include "platform/hwsim/ScsiTarget.h"
#include "platform/hwsim/SimHooks.h"
#include "qdx/QdxDriverIoctl.h"
#include "qdx/QdxSecurity.h"
#include "qdx/QdxStatus.h"

namespace hwsim {

using nlohmann::json;

namespace {

std::string hex32(uint64_t v) {
  char b[24];
  std::snprintf(b, sizeof b, "0x%08llX", static_cast<unsigned long long>(v));
  return b;
}

int controllerByHost(const SimSystemState &sys, uint32_t family, uint16_t hostNo) {
  for (size_t i = 0; i < sys.controllers.size(); ++i) {
    const SimController &c = sys.controllers[i];
    if (!c.path.mgmt && c.path.family == family && c.hostNo == hostNo) return static_cast<int>(i);
  }
  return -1;
}

int controllerByAdapterIndex(const SimSystemState &sys, uint32_t family, unsigned index) {
  unsigned seen = 0;
  for (size_t i = 0; i < sys.controllers.size(); ++i) {
    const SimController &c = sys.controllers[i];
    if (c.path.mgmt || c.path.family != family) continue;
    if (seen++ == index) return static_cast<int>(i);
  }
  return -1;
}

int controllerByInstance(const SimSystemState &sys, uint32_t instance) {
  for (size_t i = 0; i < sys.controllers.size(); ++i) {
    const SimController &c = sys.controllers[i];
    if (c.path.mgmt && c.path.instance == instance) return static_cast<int>(i);
  }
  return -1;
}

std::string pathName(const SimController &c) {
  return c.path.mgmt ? "mgmt" + std::to_string(c.path.instance)
                     : "family" + std::to_string(c.path.family);
}

void copyText(char *dst, size_t size, const std::string &s) {
  std::memset(dst, 0, size);
  std::memcpy(dst, s.data(), std::min(s.size(), size - 1));
}

void fillAdapterInfo(const SimController &c, QdxDriverAdapterInfo *info) {
  info->pciBus = c.bus;
  info->pciDevice = c.device;
  info->pciFunction = c.function;
  info->hostNo = c.hostNo;
}

void fillVersionReply(const SimController &c, QdxDriverVersionReply *r) {
  std::memset(r, 0, sizeof *r);
  copyText(r->releaseDate, sizeof r->releaseDate, c.driverReleaseDate);
  copyText(r->version, sizeof r->version, c.driverVersion);
}

void fillPciInfo(const SimController &c, QdxDriverPciInfo *p) {
  uint8_t space[256];
  fwPciConfigSpace(c, space);
  p->interruptLine = c.irq;
  std::memcpy(p->configSpace, space, sizeof p->configSpace);
}

// Requests the driver answers without the firmware.
[[nodiscard]] bool driverAnswer(const SimSystemState &sys, const SimController &c, uint32_t opcode, Bytes *out) {
  if (opcode == kQdxDriverOpParameters) {
    QdxDriverParameters p{};
    p.supportPollForEvent = 1;
    p.supportScan = 1;
    out->assign(reinterpret_cast<uint8_t *>(&p), reinterpret_cast<uint8_t *>(&p) + sizeof p);
    return true;
  }
  if (opcode == kQdxDriverOpVersion) {
    QdxDriverVersionRecord r{};
    copyText(r.signature, sizeof r.signature, "QOVTERRA");
    copyText(r.osName, sizeof r.osName, sys.host.osName);
    int major = 0, minor = 0;
    std::sscanf(sys.host.osRelease.c_str(), "%d.%d", &major, &minor);
    copyText(r.osVersion, sizeof r.osVersion, std::to_string(major) + "." + std::to_string(minor));
    copyText(r.driverName, sizeof r.driverName,
             c.path.mgmt ? "qov-vz3" : kQdxDriverFamilies[c.path.family].driverName);
    copyText(r.driverVersion, sizeof r.driverVersion, c.driverVersion);
    copyText(r.releaseDate, sizeof r.releaseDate, c.driverReleaseDate);
    out->assign(reinterpret_cast<uint8_t *>(&r), reinterpret_cast<uint8_t *>(&r) + sizeof r);
    return true;
  }
  return false;
}

// Reads up to `limit` bytes spread over the packet's SGEs.
[[nodiscard]] int gather(const AB_IOC_PACKET &pkt, uint32_t limit, Bytes *in) {
  in->clear();
  for (uint32_t i = 0; i < pkt.sgeCount && in->size() < limit; ++i) {
    uint32_t n = std::min<uint32_t>(pkt.sgl[i].length, limit - static_cast<uint32_t>(in->size()));
    size_t at = in->size();
    in->resize(at + n);
    if (int rc = copyFromHost(in->data() + at, pkt.sgl[i].address, n)) return rc;
  }
  return 0;
}

// Spreads up to `limit` bytes over the packet's SGEs, written with the
// packet itself at the end of the request.
void scatter(const AB_IOC_PACKET &pkt, const Bytes &out, uint32_t limit, HostWrites *writes, uint32_t *written) {
  size_t done = 0, total = std::min<size_t>(out.size(), limit);
  for (uint32_t i = 0; i < pkt.sgeCount && done < total; ++i) {
    size_t n = std::min<size_t>(pkt.sgl[i].length, total - done);
    writes->add(pkt.sgl[i].address, out.data() + done, n);
    done += n;
  }
  *written = static_cast<uint32_t>(done);
}

// Reads one SGE of the packet (at most `limit` bytes).
[[nodiscard]] int readSge(const AB_IOC_PACKET &pkt, uint32_t i, uint32_t limit, Bytes *in) {
  in->clear();
  if (i >= pkt.sgeCount) return 0;
  in->resize(std::min(pkt.sgl[i].length, limit));
  return copyFromHost(in->data(), pkt.sgl[i].address, in->size());
}

[[nodiscard]] int writeSge(const AB_IOC_PACKET &pkt, uint32_t i, const Bytes &out, uint32_t *written) {
  *written = 0;
  if (i >= pkt.sgeCount) return 0;
  uint32_t n = static_cast<uint32_t>(std::min<size_t>(pkt.sgl[i].length, out.size()));
  if (int rc = copyToHost(pkt.sgl[i].address, out.data(), n)) return rc;
  *written = n;
  return 0;
}

uint32_t frameU32(const QdxFrameArea &f, size_t at) {
  uint32_t v;
  std::memcpy(&v, reinterpret_cast<const uint8_t *>(&f) + at, 4);
  return v;
}

// Fields of the commands that carry keys and pass phrases: the journal
// keeps their lengths, never their bytes.
struct SecretField {
  uint32_t opcode;
  size_t offset, size;
  const char *name;
};
constexpr SecretField kSecretFields[] = {
    {0x01150100, offsetof(QdxLockKeyCreate, key), sizeof QdxLockKeyCreate::key, "key"},
    {0x01150100, offsetof(QdxLockKeyCreate, passphrase), sizeof QdxLockKeyCreate::passphrase, "passphrase"},
    {0x01150500, 0, sizeof(QdxLockKeyText), "key"},
    {0x01150700, 0, sizeof(QdxLockKeyText), "key"},
    {0x01150800, 0, sizeof(QdxLockKeyText), "key"},
};

// The data a command sends, as the journal keeps it: each secret field
// cleared, its text length noted under "secrets".
void journalData(uint32_t opcode, const Bytes &in, json &entry) {
  Bytes kept(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(in.size(), 4096)));
  for (const SecretField &f : kSecretFields) {
    if (f.opcode != opcode) continue;
    const size_t begin = std::min(f.offset, in.size()), end = std::min(f.offset + f.size, in.size());
    const auto *text = in.data() + begin;
    entry["secrets"][f.name] = static_cast<size_t>(std::find(text, in.data() + end, 0) - text);
    if (begin < kept.size()) std::fill(kept.begin() + static_cast<std::ptrdiff_t>(begin),
                                       kept.begin() + static_cast<std::ptrdiff_t>(std::min(end, kept.size())), 0);
  }
  entry["data"] = hexBytes(kept.data(), kept.size());
}

[[nodiscard]] uint8_t runDcmd(SimSystemState &sys, int index, AB_IOC_PACKET &pkt, json *entry, bool *changed, bool *hooksChanged,
                              int *err, HostWrites *writes) {
  QdxFrameArea &frame = pkt.frame;
  SimController &c = sys.controllers[static_cast<size_t>(index)];
  FwCommand cmd;
  std::memcpy(&cmd.opcode, reinterpret_cast<uint8_t *>(&frame) + kQdxFrameOpcodeOffset, 4);
  std::memcpy(cmd.mbox, reinterpret_cast<uint8_t *>(&frame) + kQdxFrameMailboxOffset, sizeof cmd.mbox);
  cmd.transferLength = frame.transferLength;
  cmd.direction = (frame.flags >> 3) & 3;
  // A command that only reads sends no data: its buffer is not read.
  if (cmd.direction != kQdxDirFromController)
    if ((*err = gather(pkt, frame.transferLength, &cmd.in))) return 0;
  RequestKey key{index, "dcmd", cmd.opcode};
  key.mbox = hexBytes(cmd.mbox, sizeof cmd.mbox);
  if (entry) {
    entry->update({{"kind", "dcmd"},
                   {"opcode", hex32(cmd.opcode)},
                   {"mbox", hexBytes(cmd.mbox, sizeof cmd.mbox)},
                   {"direction", cmd.direction},
                   {"length", frame.transferLength}});
    if (cmd.direction & kQdxDirToController)
      journalData(cmd.opcode, cmd.in, *entry);
  }
  HookAnswer hook = hookForRequest(sys, key, hooksChanged);
  if (hook.fire && hook.err) {
    *err = -hook.err;
    return 0;
  }
  FwAnswer ans;
  if (hook.fire) {
    ans.status = hook.status;
  } else if (!driverAnswer(sys, c, cmd.opcode, &ans.out)) {
    fwExecute(sys, static_cast<size_t>(index), cmd, &ans);
    if (ans.changed) *changed = true;
  }
  if (ans.status == kQdxStatOk && !ans.out.empty()) {
    applyPatches(sys, key, &ans.out);
    uint32_t written = 0;
    scatter(pkt, ans.out, frame.transferLength, writes, &written);
    frame.transferLength = written;
  }
  return ans.status;
}

// SCSI pass-through to a drive, enclosure (frame 4) or virtual drive (frame 3).
[[nodiscard]] uint8_t runScsi(SimSystemState &sys, int index, AB_IOC_PACKET &pkt, json *entry, bool *changed, bool *hooksChanged,
                              int *err) {
  QdxFrameArea &frame = pkt.frame;
  SimController &c = sys.controllers[static_cast<size_t>(index)];
  const uint8_t *cdb = reinterpret_cast<const uint8_t *>(&frame) + kQdxFrameCdbOffset;
  size_t cdbLength = std::min<size_t>(frame.cdbLength, 16);
  uint32_t dir = (frame.flags >> 3) & 3;
  if (entry)
    entry->update({{"kind", "scsi"},
                   {"frame", frame.command},
                   {"target", frame.targetId},
                   {"cdb", hexBytes(cdb, cdbLength)},
                   {"direction", dir},
                   {"length", frame.transferLength}});
  RequestKey key{index, "scsi", frame.command, cdbLength > 0 ? cdb[0] : -1};
  key.target = frame.targetId;
  HookAnswer hook = hookForRequest(sys, key, hooksChanged);
  if (hook.fire && hook.err) {
    *err = -hook.err;
    return 0;
  }
  if (hook.fire) return hook.status;
  ScsiTargetRef t = scsiTargetOf(c, frame.command, frame.targetId);
  if (t.kind == ScsiTargetRef::kNone) return kQdxStatDeviceNotFound;
  Bytes out;
  if (dir & kQdxDirToController)
    if ((*err = readSge(pkt, 0, frame.transferLength, &out))) return 0;
  ScsiResult r;
  if (frame.lun != 0) {
    r.status = 2;
    r.sense = {0x70, 0, 0x05, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x25, 0, 0, 0, 0, 0};
  } else {
    scsiExecute(sys, c, t, cdb, cdbLength, out, (dir & kQdxDirFromController) ? frame.transferLength : 0, &r);
  }
  if (r.changed) *changed = true;
  frame.scsiStatus = r.status;
  if (r.status != 0) {
    uint32_t senseAddr = frameU32(frame, kQdxFrameSenseAddrOffset);
    size_t n = std::min<size_t>(r.sense.size(), frame.senseLength ? frame.senseLength : 32);
    if (senseAddr && n && (*err = copyToHost(senseAddr, r.sense.data(), n))) return 0;
    frame.transferLength = 0;
    if (entry) (*entry)["sense"] = hexBytes(r.sense.data(), r.sense.size());
    return kQdxStatScsiDoneWithError;
  }
  if (dir & kQdxDirFromController) {
    uint32_t written = 0;
    if ((*err = writeSge(pkt, 0, r.data, &written))) return 0;
    frame.transferLength = written;
  }
  return kQdxStatOk;
}

// SMP pass-through: SGE 0 receives the response, SGE 1 holds the request.
// An SMP request changes nothing the simulation keeps.
[[nodiscard]] uint8_t runSmp(SimSystemState &sys, int index, AB_IOC_PACKET &pkt, json *entry, bool *hooksChanged, int *err) {
  QdxFrameArea &frame = pkt.frame;
  uint64_t address;
  std::memcpy(&address, reinterpret_cast<const uint8_t *>(&frame) + kQdxFrameSasAddrOffset, 8);
  Bytes request;
  if ((*err = readSge(pkt, 1, 0xFFFF, &request))) return 0;
  if (entry) {
    char addr[24];
    std::snprintf(addr, sizeof addr, "0x%016llx", static_cast<unsigned long long>(address));
    entry->update({{"kind", "smp"}, {"frame", frame.command}, {"sasAddress", addr},
                   {"request", hexBytes(request.data(), request.size())}});
  }
  RequestKey key{index, "smp", frame.command, request.size() > 1 ? request[1] : -1};
  HookAnswer hook = hookForRequest(sys, key, hooksChanged);
  if (hook.fire && hook.err) {
    *err = -hook.err;
    return 0;
  }
  if (hook.fire) return hook.status;
  Bytes response;
  uint8_t st = smpExecute(sys.controllers[static_cast<size_t>(index)], address, request, &response);
  frame.scsiStatus = 0;  // connection status
  if (st != kQdxStatOk) return st;
  if (response.size() > frame.transferLength) response.resize(frame.transferLength);
  uint32_t written = 0;
  if ((*err = writeSge(pkt, 0, response, &written))) return 0;
  frame.transferLength = written;
  return kQdxStatOk;
}

// STP: SGE 0 receives the device-to-host FIS, SGE 1 carries the data.
[[nodiscard]] uint8_t runStp(SimSystemState &sys, int index, AB_IOC_PACKET &pkt, json *entry, bool *changed, bool *hooksChanged,
                              int *err) {
  QdxFrameArea &frame = pkt.frame;
  SimController &c = sys.controllers[static_cast<size_t>(index)];
  const uint8_t *fis = reinterpret_cast<const uint8_t *>(&frame) + kQdxFrameFisOffset;
  if (entry)
    entry->update({{"kind", "stp"}, {"frame", frame.command}, {"target", frame.targetId},
                   {"fis", hexBytes(fis, 20)}, {"length", frame.transferLength}});
  RequestKey key{index, "stp", frame.command, fis[2]};
  HookAnswer hook = hookForRequest(sys, key, hooksChanged);
  if (hook.fire && hook.err) {
    *err = -hook.err;
    return 0;
  }
  if (hook.fire) return hook.status;
  ScsiTargetRef t = scsiTargetOf(c, kQdxFramePdScsi, frame.targetId);
  if (t.kind != ScsiTargetRef::kDrive) return kQdxStatDeviceNotFound;
  uint8_t response[20];
  Bytes data;
  uint8_t fisCopy[20];
  std::memcpy(fisCopy, fis, 20);
  Bytes out;
  const uint32_t dir = (frame.flags >> 3) & 3;
  if (dir & kQdxDirToController)
    if ((*err = readSge(pkt, 1, frame.transferLength, &out))) return 0;
  uint8_t st = stpExecute(sys, c, c.drives[t.index], fisCopy, out, (dir & kQdxDirFromController) ? frame.transferLength : 0,
                          response, &data, changed);
  frame.scsiStatus = response[2];
  uint32_t written = 0;
  if ((*err = writeSge(pkt, 0, Bytes(response, response + 20), &written))) return 0;
  if (st != kQdxStatOk) return st;
  if ((*err = writeSge(pkt, 1, data, &written))) return 0;
  frame.transferLength = written;
  return kQdxStatOk;
}

// Runs the frame of a driver packet at `addr` for controller `index`.
[[nodiscard]] int firePacket(SimSystemState &sys, int index, void *addr, bool *changed) {
  AB_IOC_PACKET pkt;
  if (int rc = copyFromHost(&pkt, reinterpret_cast<uintptr_t>(addr), sizeof pkt)) return rc;
  if (pkt.sgeCount > 16) return -EINVAL;
  SimController &c = sys.controllers[static_cast<size_t>(index)];
  // The journal's record of the packet is made only while the journal is on.
  json record;
  json *entry = nullptr;
  if (journalEnabled(sys)) {
    record = {{"controller", index}, {"path", pathName(c)}};
    entry = &record;
  }
  int err = 0;
  uint8_t status = kQdxStatOk;
  HostWrites writes;
  // What the frame itself changed, apart from the hooks' own bookkeeping.
  bool frameChanged = false;
  switch (pkt.frame.command) {
    case kQdxFrameDcmd: status = runDcmd(sys, index, pkt, entry, &frameChanged, changed, &err, &writes); break;
    case kQdxFrameLdScsi:
    case kQdxFramePdScsi: status = runScsi(sys, index, pkt, entry, &frameChanged, changed, &err); break;
    case kQdxFrameSmp: status = runSmp(sys, index, pkt, entry, changed, &err); break;
    case kQdxFrameStp: status = runStp(sys, index, pkt, entry, &frameChanged, changed, &err); break;
    default: return -EINVAL;
  }
  if (frameChanged) *changed = true;
  if (!err) {
    pkt.frame.cmdStatus = status;
    writes.add(reinterpret_cast<uintptr_t>(addr), &pkt, sizeof pkt);
    err = writes.flush();
  }
  if (entry) {
    if (err)
      record["errno"] = -err;
    else
      record["status"] = status;
    journalRequest(sys, record, frameChanged);
  }
  return err;
}

struct ExpectedCallback {
  uint64_t id;
  uint32_t location;
  uint32_t numParms;
  uint32_t size;
};
constexpr ExpectedCallback kQdxCallbacks[] = {{kQdxCbDriverVersion, 1, 1, 96},
                                              {kQdxCbAdapterInfo, 1, 1, 16},
                                              {kQdxCbFirePacket, 1, 1, 276},
                                              {kQdxCbPciInfo, 1, 1, 116},
                                              {kQdxCbEventNotify, 2, 0, 0}};

}  // namespace

[[nodiscard]] int raidClassicIoctl(SimSystemState &sys, uint32_t family, unsigned long request, void *arg,
                                   bool *changed) {
  if (family > 2) return -ENODEV;
  uintptr_t a = reinterpret_cast<uintptr_t>(arg);
  RequestKey key;
  key.kind = "ioctl";
  key.code = request;
  int index = -1;
  // Which controller the request addresses, for hooks and the journal.
  if (request == kQdxIocGetDriverInfo) {
    uint8_t adapter = 0;
    if (int rc = copyFromHost(&adapter, a, 1)) return rc;
    index = controllerByAdapterIndex(sys, family, adapter);
  } else if (request == kQdxIocGetPciInfo || request == kQdxIocFirePacket ||
             request == kQdxIocFirePacketSwr || request == kQdxIocArmEvent) {
    uint16_t host = 0;
    if (int rc = copyFromHost(&host, a, 2)) return rc;
    index = controllerByHost(sys, family, host);
  } else if (request == kQdxIocGetDriverVersion) {
    index = controllerByAdapterIndex(sys, family, 0);
  }
  key.controller = index;
  {
    HookAnswer hook = hookForRequest(sys, key, changed);
    // The packet's own record is made where it runs; the record of any
    // other request only while the journal is on.
    if (request != kQdxIocFirePacket && request != kQdxIocFirePacketSwr && journalEnabled(sys)) {
      json entry = {{"kind", "ioctl"}, {"request", hex32(request)}, {"family", family}, {"controller", index}};
      if (hook.fire && hook.err) entry["errno"] = hook.err;
      // What follows only reads the controller's driver records.
      journalRequest(sys, entry, false);
    }
    if (hook.fire && hook.err) return -hook.err;
  }
  if (index < 0) return -ENODEV;
  const SimController &c = sys.controllers[static_cast<size_t>(index)];
  switch (request) {
    case kQdxIocGetDriverInfo: {
      QdxDriverAdapterInfo info;
      if (int rc = copyFromHost(&info, a, sizeof info)) return rc;
      fillAdapterInfo(c, &info);
      return copyToHost(a, &info, sizeof info);
    }
    case kQdxIocGetDriverVersion: {
      QdxDriverVersionReply r;
      fillVersionReply(c, &r);
      return copyToHost(a, &r, sizeof r);
    }
    case kQdxIocGetPciInfo: {
      QdxDriverPciInfo p;
      if (int rc = copyFromHost(&p, a, sizeof p)) return rc;
      fillPciInfo(c, &p);
      return copyToHost(a, &p, sizeof p);
    }
    case kQdxIocFirePacket:
      if (family == kQdxFamilySoftwareRaid) return -ENOTTY;
      return firePacket(sys, index, arg, changed);
    case kQdxIocFirePacketSwr:
      if (family != kQdxFamilySoftwareRaid) return -ENOTTY;
      return firePacket(sys, index, arg, changed);
    case kQdxIocArmEvent: {
      if (family != kQdxFamilySoftwareRaid) return -ENOTTY;
      QdxDriverEventRequest r;
      return copyFromHost(&r, a, sizeof r);
    }
    default:
      return -ENOTTY;
  }
}

[[nodiscard]] int raidMgmtOpen(const SimSystemState &sys, const MgmtSignatureDesc &sig, uint32_t *instance) {
  const std::string prefix = kQdxMgmtInterfaceName;
  if (sig.name.compare(0, prefix.size(), prefix) != 0 || sig.name.size() == prefix.size() ||
      sig.name.size() > prefix.size() + 4)
    return -ENOENT;
  uint32_t n = 0;
  for (size_t i = prefix.size(); i < sig.name.size(); ++i) {
    char ch = sig.name[i];
    if (ch < '0' || ch > '9') return -ENOENT;
    n = n * 10 + static_cast<uint32_t>(ch - '0');
  }
  if (sig.name != prefix + std::to_string(n)) return -ENOENT;  // no leading zeros
  if (sig.vendor != kQdxMgmtVendorName || sig.version != qdxMgmtSignatureVersion(n) ||
      sig.callbacks.size() != kQdxMgmtCallbackCount)
    return -EINVAL;
  for (const ExpectedCallback &e : kQdxCallbacks) {
    size_t found = 0;
    for (const MgmtCallbackDesc &cb : sig.callbacks) {
      if (cb.id != e.id) continue;
      ++found;
      if (cb.location != e.location || cb.numParms != e.numParms ||
          (e.numParms && cb.parmSizes[0] != e.size))
        return -EINVAL;
    }
    if (found != 1) return -EINVAL;
  }
  if (controllerByInstance(sys, n) < 0) return -ENOENT;
  *instance = n;
  return 0;
}

std::vector<std::string> raidMgmtInterfaceNames(const SimSystemState &sys) {
  std::vector<std::string> names;
  for (const SimController &c : sys.controllers)
    if (c.path.mgmt) names.push_back(kQdxMgmtInterfaceName + std::to_string(c.path.instance));
  return names;
}

[[nodiscard]] int raidMgmtInvoke(SimSystemState &sys, uint32_t instance, uint64_t callbackId, uint32_t numParams,
                                 void *const *params, const uint32_t *paramSizes, bool *changed) {
  int index = controllerByInstance(sys, instance);
  RequestKey key;
  key.kind = "callback";
  key.code = callbackId;
  key.controller = index;
  HookAnswer hook = hookForRequest(sys, key, changed);
  if (callbackId != kQdxCbFirePacket && journalEnabled(sys)) {
    json entry = {{"kind", "callback"}, {"callback", callbackId}, {"instance", instance}, {"controller", index}};
    if (hook.fire && hook.err) entry["errno"] = hook.err;
    // What follows only reads the controller's driver records; a packet
    // makes its own entry.
    journalRequest(sys, entry, false);
  }
  if (hook.fire && hook.err) return -hook.err;
  if (index < 0) return -ENODEV;
  const ExpectedCallback *e = nullptr;
  for (const ExpectedCallback &x : kQdxCallbacks)
    if (x.id == callbackId && x.location == 1) e = &x;
  if (!e || numParams != 1 || !params || !params[0] || (paramSizes && paramSizes[0] < e->size))
    return -EINVAL;
  const SimController &c = sys.controllers[static_cast<size_t>(index)];
  uintptr_t a = reinterpret_cast<uintptr_t>(params[0]);
  switch (callbackId) {
    case kQdxCbAdapterInfo: {
      QdxDriverAdapterInfo info;
      if (int rc = copyFromHost(&info, a, sizeof info)) return rc;
      fillAdapterInfo(c, &info);
      return copyToHost(a, &info, sizeof info);
    }
    case kQdxCbDriverVersion: {
      QdxDriverVersionReply r;
      fillVersionReply(c, &r);
      return copyToHost(a, &r, sizeof r);
    }
    case kQdxCbPciInfo: {
      QdxDriverPciInfo p;
      if (int rc = copyFromHost(&p, a, sizeof p)) return rc;
      fillPciInfo(c, &p);
      return copyToHost(a, &p, sizeof p);
    }
    case kQdxCbFirePacket:
      return firePacket(sys, index, params[0], changed);
    default:
      return -EINVAL;
  }
}

}  // namespace hwsim
