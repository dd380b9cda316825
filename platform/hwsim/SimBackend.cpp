/*
 * Answers the device, node and tool requests of the simulated host from one shared state that
 * SimStore holds. Requests go through withState when they may change that state and through
 * lookAtState when they just read it; both turn a state that cannot be loaded into -EIO. Inside
 * the visit a request finds its controller, adapter or disk and hands the work to the driver or
 * firmware model. Families, instances, controller ids and uids are plain values looked up afresh
 * at each call, so no handle points into the state between calls.
 */
#include "hwsim/SimBackend.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#include <unistd.h>

#include <scsi/scsi.h>
#include <scsi/scsi_ioctl.h>
#include <scsi/sg.h>

#include "platform/hwsim/HostDisks.h"
#include "platform/hwsim/HostMemory.h"
#include "platform/hwsim/QzDriver.h"
#include "platform/hwsim/QzHost.h"
#include "platform/hwsim/MpiDriver.h"
#include "platform/hwsim/MpiFirmware.h"
#include "platform/hwsim/MpiModel.h"
#include "platform/hwsim/RaidDriver.h"
#include "platform/hwsim/ScsiTarget.h"
#include "platform/hwsim/RaidFirmware.h"
#include "platform/hwsim/SimHooks.h"
#include "platform/hwsim/SimStore.h"
#include "msgzol/MsgzolIoctl.h"
#include "qdx/QdxDriverIoctl.h"

namespace hwsim {
namespace {

// A state that cannot be loaded is reported once per process, under the
// name of the program that was run, and turns every request into EIO.
void reportStateError(const std::string &error) {
  static std::mutex mutex;
  static std::string &reported = *new std::string;  // kept until the process ends: threads may report at exit
  std::lock_guard<std::mutex> guard(mutex);
  // Just the latest text is remembered: the same error from a thousand requests prints one line,
  // while errors A, B, A print three.
  if (error == reported) return;
  reported = error;
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, error.c_str());
}

// Runs fn on the state for a request that may change it.
template <class F>
[[nodiscard]] int withState(F fn) {
  std::string error;
  int rc = 0;
  bool ok = SimStore::instance().run(
      [&](SimSystemState &s) {
        // The result and the changed flag travel apart: a request may fail and still have changed
        // the state, or succeed and have changed nothing. The flag goes back to the store, rc to
        // the caller.
        bool changed = false;
        rc = fn(s, &changed);
        return changed;
      },
      &error);
  if (!ok) {
    reportStateError(error);
    return -EIO;
  }
  return rc;
}

// Runs fn on the state for a request that only looks.
template <class F>
[[nodiscard]] int lookAtState(F fn) {
  std::string error;
  int rc = 0;
  if (!SimStore::instance().read([&](const SimSystemState &s) { rc = fn(s); }, &error)) {
    reportStateError(error);
    return -EIO;
  }
  return rc;
}

// A controller without a name of its own gets one from its host number: hostNo 2 gives "vmhba2".
// The lookups compare this result and not the raw field, so such a controller is found by that
// name too.
std::string adapterNameOf(const SimController &c) {
  return c.adapterName.empty() ? "vmhba" + std::to_string(c.hostNo) : c.adapterName;
}

std::string uidOf(const SimController &c, const SimLd &ld) { return ldUid(c, ld); }
bool exposed(const SimLd &ld) { return ldExposed(ld); }

const SimController *controllerByAdapter(const SimSystemState &s, const std::string &name) {
  for (const SimController &c : s.controllers)
    if (adapterNameOf(c) == name) return &c;
  return nullptr;
}

// Takes the whole string as one number, or refuses it and leaves *out alone. Base 0 lets the
// prefix choose: "31" and "0x1f" both give 31, "010" gives 8. The empty string needs its own test,
// because strtol stops at its terminator and *end would look like a full match.
[[nodiscard]] bool parseInt(const std::string &s, int *out) {
  char *end = nullptr;
  long v = std::strtol(s.c_str(), &end, 0);
  if (s.empty() || *end) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

// A controller counts when its path is not a mgmt one and the device node of its family equals the
// path exactly. *family is written only on a match and is the number classicIoctl and
// classicNotifyKey take.
[[nodiscard]] bool classicNode(const std::string &path, uint32_t *family) {
  int found = -1;
  // A state that cannot be read makes the path none of ours: it is then
  // resolved under the platform root, which fails with EIO for the same
  // state.
  (void)lookAtState([&](const SimSystemState &s) {
    for (const SimController &c : s.controllers)
      if (!c.path.mgmt && path == kQdxDriverFamilies[c.path.family].deviceNode)
        found = static_cast<int>(c.path.family);
    return 0;
  });
  if (found < 0) return false;
  *family = static_cast<uint32_t>(found);
  return true;
}

[[nodiscard]] int classicIoctl(uint32_t family, unsigned long request, void *arg) {
  return withState([&](SimSystemState &s, bool *changed) {
    return raidClassicIoctl(s, family, request, arg, changed);
  });
}

std::string classicNotifyKey(uint32_t family) { return "family" + std::to_string(family); }
// Instances of the message-passing driver carry this bit: the handle of
// "msgzolIoctlInterface0" and that of "qdxIoctlInterface0" never meet.
constexpr uint32_t kMsgzolInstance = 0x80000000u;

// The marker bit picks the driver and is removed before the number is used: 0x80000001 asks
// mpiNotifyKey for instance 1, while plain 1 gives "mgmt1".
std::string mgmtNotifyKey(uint32_t instance) {
  if (instance & kMsgzolInstance) return mpiNotifyKey(MpiPath{true, instance & ~kMsgzolInstance, "", 0});
  return "mgmt" + std::to_string(instance);
}
[[nodiscard]] bool notifyDir(const std::string &key, std::string *dir) {
  return SimStore::instance().notifyDir(key, dir);
}
[[nodiscard]] int notifyListen(const std::string &key, bool closeOnExec) {
  return SimStore::instance().listen(key, closeOnExec);
}
// The read is made for its failure alone: a state that cannot be loaded is reported and gives an
// empty string instead of a directory.
std::string rootDir() {
  if (lookAtState([](const SimSystemState &) { return 0; }) != 0) return std::string();
  return SimStore::instance().rootDir();
}

[[nodiscard]] int mgmtOpen(const MgmtSignatureDesc &signature, uint32_t *instance) {
  return lookAtState([&](const SimSystemState &s) {
    // A prefix test: with position 0, rfind can match at the start only. The bit is added after a
    // successful open, and mgmtInvoke and mgmtNotifyKey later choose the driver by it.
    if (signature.name.rfind(kMsgzolInterfaceName, 0) == 0) {
      int rc = mpiMgmtOpen(s, signature, instance);
      if (rc == 0) *instance |= kMsgzolInstance;
      return rc;
    }
    return raidMgmtOpen(s, signature, instance);
  });
}

namespace {

// The interface names the drivers of one version of the state offer. Only
// looked at and filled in the store's visit of the kept state, so under the
// store's mutex; a version number is never given to another state, so the
// names stay right for as long as their version is the one kept.
struct OfferedNames {
  // 0 matches no kept state, since the store answers 0 when it keeps none; the first visit
  // therefore fills the names.
  uint64_t version = 0;
  std::vector<std::string> names;
  uint64_t lengths = 0;  // bit n: a name of n characters is offered (bit 63: of 63 or more)
};

// A shift by 64 or more is undefined, so long names share the top bit: 18 characters give bit 18,
// 70 give bit 63.
uint64_t lengthBit(size_t n) { return uint64_t{1} << std::min<size_t>(n, 63); }

struct OfferedNameQuery {
  OfferedNames *offered;
  std::string_view name;
  bool found;
};

void findOfferedName(void *context, uint64_t version, const SimSystemState &s) {
  auto *q = static_cast<OfferedNameQuery *>(context);
  OfferedNames &offered = *q->offered;
  if (offered.version != version) {
    offered.names = raidMgmtInterfaceNames(s);
    const std::vector<std::string> adapters = mpiMgmtInterfaceNames(s);
    offered.names.insert(offered.names.end(), adapters.begin(), adapters.end());
    offered.lengths = 0;
    // With "qdxIoctlInterface0" (18 characters) and "msgzolIoctlInterface0" (21) offered, lengths
    // becomes 0x240000. A name of 12 characters then finds bit 12 clear and is turned away without
    // a comparison.
    for (const std::string &n : offered.names) offered.lengths |= lengthBit(n.size());
    offered.version = version;
  }
  // Most of the thousand names probed are longer or shorter than any offered.
  if (!(offered.lengths & lengthBit(q->name.size()))) return;
  // A set bit proves no more than a fitting length, so the names are still compared in full.
  for (const std::string &n : offered.names)
    if (n == q->name) {
      q->found = true;
      return;
    }
}

}  // namespace

// Gives 1 for an offered name, 0 for one not offered, and -1 when no state is kept, which says
// nothing about the name.
int keptStateOffersName(std::string_view name) {
  static auto *offered = new OfferedNames;  // lives until the process ends
  OfferedNameQuery q{offered, name, false};
  if (SimStore::instance().keptVersion(findOfferedName, &q) == 0) return -1;
  return q.found ? 1 : 0;
}

uint64_t keptStateVersion() { return SimStore::instance().keptVersion(); }

[[nodiscard]] int mgmtInvoke(uint32_t instance, uint64_t callbackId, uint32_t numParams, void *const *params,
                             const uint32_t *paramSizes) {
  return withState([&](SimSystemState &s, bool *changed) {
    // mgmtOpen set this bit to mark the owner of the handle; it comes off here because
    // mpiMgmtInvoke takes the bare instance number. The process id is read at each call, so a
    // forked child passes its own.
    if (instance & kMsgzolInstance)
      return mpiMgmtInvoke(s, instance & ~kMsgzolInstance, callbackId, numParams, params, paramSizes,
                           static_cast<int32_t>(getpid()), changed);
    return raidMgmtInvoke(s, instance, callbackId, numParams, params, paramSizes, changed);
  });
}

// *handled separates a node of this family from any other path: 0 with *handled false means that
// the path has to be resolved elsewhere. An unreadable state gives -EIO, not 0.
[[nodiscard]] int qzNodeStat(const std::string &path, bool followLink, struct stat *st, bool *handled) {
  *handled = false;
  return lookAtState([&](const SimSystemState &s) {
    int i = hwsim::qzNodeIndex(s, path);
    if (i < 0) return 0;
    *handled = true;
    return hwsim::qzNodeStat(s, static_cast<size_t>(i), followLink, st);
  });
}

[[nodiscard]] int qzNodeMknod(const std::string &path, unsigned mode, unsigned long long dev, bool *handled) {
  *handled = false;
  // Most paths are not nodes of the family: look before taking the lock.
  bool known = false;
  // A state that cannot be read makes the path none of ours: it is then
  // resolved under the platform root, which fails with EIO for the same
  // state.
  (void)lookAtState([&](const SimSystemState &s) {
    known = hwsim::qzNodeIndex(s, path) >= 0;
    return 0;
  });
  if (!known) return 0;
  // The state may have changed between the look and this run, so the index is sought again instead
  // of being carried over. If the node is gone by now, *handled stays false and the path counts as
  // foreign.
  return withState([&](SimSystemState &s, bool *changed) {
    int i = hwsim::qzNodeIndex(s, path);
    if (i < 0) return 0;
    *handled = true;
    return hwsim::qzNodeMknod(s, static_cast<size_t>(i), static_cast<mode_t>(mode), static_cast<dev_t>(dev), changed);
  });
}

[[nodiscard]] int qzNodeUnlink(const std::string &path, bool *handled) {
  *handled = false;
  bool known = false;
  // A state that cannot be read makes the path none of ours: it is then
  // resolved under the platform root, which fails with EIO for the same
  // state.
  (void)lookAtState([&](const SimSystemState &s) {
    known = hwsim::qzNodeIndex(s, path) >= 0;
    return 0;
  });
  if (!known) return 0;
  // As in qzNodeMknod, the node is found a second time here, since the first look no longer
  // vouches for it.
  return withState([&](SimSystemState &s, bool *changed) {
    int i = hwsim::qzNodeIndex(s, path);
    if (i < 0) return 0;
    *handled = true;
    return hwsim::qzNodeUnlink(s, static_cast<size_t>(i), changed);
  });
}

[[nodiscard]] int qzNodeOpen(const std::string &path, int *controller, bool *handled) {
  *handled = false;
  return lookAtState([&](const SimSystemState &s) {
    int i = hwsim::qzNodeIndex(s, path);
    if (i < 0) return 0;
    *handled = true;
    // A node and its controller share the index i. The caller gets the controller's id, which
    // qzIoctl takes, or -1 when the node does not reach its controller.
    bool reaches = false;
    int rc = hwsim::qzNodeOpen(s, static_cast<size_t>(i), &reaches);
    *controller = reaches ? s.qzControllers[static_cast<size_t>(i)].id : -1;
    return rc;
  });
}

[[nodiscard]] int qzIoctl(int controller, unsigned long request, void *arg) {
  return withState([&](SimSystemState &s, bool *changed) {
    // Searched by id at each request, because a position in the list need not hold from one call
    // to the next. An id that is no longer there gives -ENODEV.
    for (size_t i = 0; i < s.qzControllers.size(); ++i)
      if (s.qzControllers[i].id == controller)
        return qzDriverIoctl(s, i, request, arg, static_cast<int32_t>(getpid()), changed);
    return -ENODEV;
  });
}

std::string qzNotifyKey(int controller) { return "qz" + std::to_string(controller); }

bool hostControlFile(const std::string &path) { return qzHostControlPath(path); }

[[nodiscard]] long hostControlWrite(const std::string &path, const std::string &text, bool *handled) {
  // The result is a long but withState returns an int, so it leaves through this variable; an
  // error of the state itself takes precedence.
  long result = 0;
  int rc = withState([&](SimSystemState &s, bool *changed) {
    result = qzHostControlWrite(s, path, text, handled, changed);
    return 0;
  });
  return rc ? rc : result;
}
bool msgzolNode(const std::string &path) {
  bool served = false;
  // A state that cannot be read makes the path none of ours: it is then
  // resolved under the platform root, which fails with EIO for the same
  // state.
  (void)lookAtState([&](const SimSystemState &s) {
    served = mpiNodeServed(s, path);
    return 0;
  });
  return served;
}

[[nodiscard]] int msgzolNodeIoctl(const std::string &path, unsigned long request, void *arg) {
  return withState([&](SimSystemState &s, bool *changed) {
    return mpiNodeIoctl(s, path, request, arg, static_cast<int32_t>(getpid()), changed);
  });
}

std::string msgzolNodeNotifyKey(const std::string &path) { return mpiNotifyKey(MpiPath{false, 0, path, 0}); }

bool msgzolNodeConsumesNotifications(unsigned long request) { return request == ZOL2EVENTREPORT; }

[[nodiscard]] int hostVersion(HostVersionInfo *info) {
  return lookAtState([&](const SimSystemState &s) {
    info->productName = s.host.productName;
    info->productVersion = s.host.productVersion;
    info->buildVersion = s.host.buildVersion;
    info->buildDate = s.host.buildDate;
    info->buildTime = s.host.buildTime;
    info->vmkernelBuild = s.host.vmkernelBuild;
    info->vmnixBuild = s.host.vmnixBuild;
    info->inConsoleOs = s.host.inConsoleOs;
    return 0;
  });
}

[[nodiscard]] int hostNames(std::string *nodeName, std::string *osName, std::string *osRelease) {
  return lookAtState([&](const SimSystemState &s) {
    *nodeName = s.host.hostName;
    *osName = s.host.osName;
    *osRelease = s.host.osRelease;
    return 0;
  });
}

// The MPI2 adapter of a storage adapter name; -1 when none.
int mpiAdapterByName(const SimSystemState &s, const std::string &name) {
  for (size_t i = 0; i < s.adapters.size(); ++i)
    if (adapterNameOf(s.adapters[i]) == name) return static_cast<int>(i);
  return -1;
}

// Bus, device and function must all match. Controllers are searched before adapters, so a
// controller wins an address that both lists hold, and *adapterName is written only on a match.
[[nodiscard]] int adapterForPci(int bus, int device, int function, std::string *adapterName) {
  return lookAtState([&](const SimSystemState &s) {
    for (const SimController &c : s.controllers)
      if (c.bus == bus && c.device == device && c.function == function) {
        *adapterName = adapterNameOf(c);
        return 0;
      }
    for (const SimAdapter &a : s.adapters)
      if (a.bus == bus && a.device == device && a.function == function) {
        *adapterName = adapterNameOf(a);
        return 0;
      }
    return -ENOENT;
  });
}

[[nodiscard]] int adapterDevices(const std::string &adapterName, std::vector<std::string> *uids) {
  return lookAtState([&](const SimSystemState &s) {
    const SimController *c = controllerByAdapter(s, adapterName);
    if (!c) {
      // An MPI2 adapter's devices: its volumes and exposed drives.
      int ai = mpiAdapterByName(s, adapterName);
      if (ai < 0) return -ENOENT;
      // Emptied only once the adapter is known: an unknown name gives -ENOENT and leaves the
      // caller's list alone.
      uids->clear();
      // HostDisk::controller is an index into adapters or into controllers, depending on the
      // adapter flag. Index 0 alone would be ambiguous, so both members are tested.
      for (const HostDisk &d : hostDisks(s))
        if (d.adapter && d.controller == static_cast<size_t>(ai)) uids->push_back(d.uid);
      return 0;
    }
    uids->clear();
    for (const SimLd &ld : c->lds)
      if (exposed(ld)) uids->push_back(uidOf(*c, ld));
    return 0;
  });
}

[[nodiscard]] int devicePaths(const std::string &adapterName, const std::string &uid, std::vector<DevicePath> *paths) {
  return lookAtState([&](const SimSystemState &s) {
    const SimController *c = controllerByAdapter(s, adapterName);
    if (!c) {
      int ai = mpiAdapterByName(s, adapterName);
      if (ai < 0) return -ENOENT;
      for (const HostDisk &d : hostDisks(s)) {
        if (!d.adapter || d.controller != static_cast<size_t>(ai) || d.uid != uid) continue;
        DevicePath p;
        p.channel = d.channel;
        p.target = d.target;
        p.lun = d.lun;
        p.name = adapterName + ":C" + std::to_string(p.channel) + ":T" + std::to_string(p.target) + ":L" +
                 std::to_string(p.lun);
        paths->assign(1, p);
        return 0;
      }
      return -ENOENT;
    }
    for (const SimLd &ld : c->lds) {
      if (!exposed(ld) || uidOf(*c, ld) != uid) continue;
      DevicePath p;
      // Channel 2 and LUN 0 are fixed for these drives and the target tells them apart: target 5
      // on "vmhba2" gives "vmhba2:C2:T5:L0".
      p.channel = 2;
      p.target = ld.props.targetId;
      p.lun = 0;
      p.name = adapterName + ":C2:T" + std::to_string(p.target) + ":L0";
      paths->assign(1, p);
      return 0;
    }
    return -ENOENT;
  });
}

[[nodiscard]] int deviceVpd83(const std::string &uid, std::vector<uint8_t> *page) {
  return lookAtState([&](const SimSystemState &s) {
    for (const SimController &c : s.controllers)
      for (const SimLd &ld : c.lds)
        if (exposed(ld) && uidOf(c, ld) == uid) {
          // fwLdVpd83 gets a bare pointer and no length: these 64 bytes are all the room it has,
          // and those it does not write stay 0.
          page->assign(64, 0);
          fwLdVpd83(c, ld, page->data());
          return 0;
        }
    for (const HostDisk &d : hostDisks(s))
      if (d.adapter && d.uid == uid) {
        *page = hostDiskVpd83(s, d);
        return 0;
      }
    return -ENOENT;
  });
}

[[nodiscard]] int rescanAdapter(const std::string &adapterOrHost) {
  return withState([&](SimSystemState &s, bool *changed) {
    int host = -1;
    // The argument may be a name or a host number: "vmhba3" is no number and matches by name only,
    // while "3" also matches hostNo 3. byHost keeps the initial -1 from being compared.
    bool byHost = parseInt(adapterOrHost, &host);
    for (size_t i = 0; i < s.controllers.size(); ++i) {
      const SimController &c = s.controllers[i];
      if (adapterNameOf(c) == adapterOrHost || (byHost && c.hostNo == host)) {
        journalRequest(s, {{"kind", "host"}, {"call", "rescan"}, {"adapter", adapterOrHost},
                           {"controller", i}},
                       false);
        return 0;
      }
    }
    for (size_t i = 0; i < s.adapters.size(); ++i) {
      const SimAdapter &a = s.adapters[i];
      if (adapterNameOf(a) == adapterOrHost || (byHost && a.hostNo == host)) {
        nlohmann::json entry = {{"kind", "host"}, {"call", "rescan"}, {"adapter", adapterOrHost}, {"adapterIndex", i}};
        // The key names the same call and adapter index as the journal entry, so a hook can answer
        // for this one adapter. The hook lookup is the only step of a rescan that is handed the
        // changed flag.
        RequestKey key;
        key.kind = "host";
        key.call = "rescan";
        key.adapter = static_cast<int>(i);
        HookAnswer h = hookForRequest(s, key, changed);
        // A hook counts as a failure when it fired with an error: err 5 is journaled as "errno" 5
        // and returned as -5. The entry is written before the return, so a failed rescan shows in
        // the journal too.
        if (h.fire && h.err) entry["errno"] = h.err;
        // A rescan changes nothing the simulation keeps.
        journalRequest(s, std::move(entry), false);
        return h.fire && h.err ? -h.err : 0;
      }
    }
    return -ENOENT;
  });
}

[[nodiscard]] bool scsiDiskNode(const std::string &path, std::string *key, std::string *hostPath) {
  const std::string prefix = "/dev/sd";
  if (path.compare(0, prefix.size(), prefix) != 0) return false;
  // "/dev/sdb" leaves "b", which must equal a disk's sdName in full; "/dev/sdb1" leaves "b1" and
  // does not match that disk.
  std::string name = path.substr(prefix.size());
  bool found = false;
  // A state that cannot be read makes the path none of ours: it is then
  // resolved under the platform root, which fails with EIO for the same
  // state.
  (void)lookAtState([&](const SimSystemState &s) {
    // The uid becomes the key by which scsiDiskIoctl finds the disk again. The store is asked for
    // its root directly, because rootDir() of this namespace would start a second read inside this
    // one.
    for (const HostDisk &d : hostDisks(s))
      if (d.sdName == name) {
        *key = d.uid;
        *hostPath = SimStore::instance().rootDir() + path;
        found = true;
      }
    return 0;
  });
  return found;
}

namespace {

// Driver byte of a command that returns sense data.
constexpr int kDriverSense = 0x08;

// The top three bits of a SCSI opcode are its group, which decides the length: 0x12 is in group 0
// and has 6 bytes, 0x28 in group 1 has 10, 0x88 in group 4 has 16, 0xA0 in group 5 has 12. Groups
// 3, 6 and 7 give 0, on which the caller refuses the command.
size_t cdbLengthOf(uint8_t opcode) {
  switch (opcode >> 5) {
    case 0: return 6;
    case 1:
    case 2: return 10;
    case 4: return 16;
    case 5: return 12;
    default: return 0;
  }
}

}  // namespace

[[nodiscard]] int scsiDiskIoctl(const std::string &key, unsigned long request, void *arg) {
  return withState([&](SimSystemState &s, bool *changed) -> int {
    const HostDisk *disk = nullptr;
    // disk points into this vector, so it must live until the request is done. A disk that has
    // gone gives -ENODEV before the request number is looked at.
    std::vector<HostDisk> disks = hostDisks(s);
    for (const HostDisk &d : disks)
      if (d.uid == key) disk = &d;
    if (!disk) return -ENODEV;
    SimController &c = hostDiskController(s, *disk);
    uintptr_t a = reinterpret_cast<uintptr_t>(arg);
    switch (request) {
      case SG_GET_SCSI_ID: {
        sg_scsi_id id{};
        id.host_no = disk->host;
        id.channel = disk->channel;
        id.scsi_id = disk->target;
        id.lun = disk->lun;
        id.scsi_type = 0;
        id.h_cmd_per_lun = 32;
        id.d_queue_depth = 32;
        return copyToHost(a, &id, sizeof id);
      }
      case SCSI_IOCTL_GET_IDLUN: {
        // The first word packs target, LUN, channel and host into one byte each, lowest first:
        // target 5, LUN 0, channel 2, host 1 give 0x01020005. The second word keeps the host
        // number whole, as it may not fit a byte.
        int32_t idlun[2] = {(disk->target & 0xFF) | ((disk->lun & 0xFF) << 8) | ((disk->channel & 0xFF) << 16) |
                                ((disk->host & 0xFF) << 24),
                            disk->host};
        return copyToHost(a, idlun, sizeof idlun);
      }
      case SCSI_IOCTL_SEND_COMMAND: {
        // The caller's block starts with two 32-bit lengths: the data sent to the device and the
        // room for the reply. The command follows at offset 8 and the outgoing data right behind
        // it; the reply or sense data overwrites the block from offset 8 on.
        uint32_t lens[2];
        if (int rc = copyFromHost(lens, a, sizeof lens)) return rc;
        // The opcode is read alone first, since it tells how long the command is and so where the
        // outgoing data starts: 0x12 has 6 bytes, which puts the data at offset 14.
        uint8_t opcode = 0;
        if (int rc = copyFromHost(&opcode, a + 8, 1)) return rc;
        size_t cdbLength = cdbLengthOf(opcode);
        if (!cdbLength) return -EINVAL;
        Bytes cdb(cdbLength), out(lens[0]);
        if (int rc = copyFromHost(cdb.data(), a + 8, cdbLength)) return rc;
        if (lens[0] && copyFromHost(out.data(), a + 8 + cdbLength, lens[0])) return -EFAULT;
        ScsiResult r;
        // Inside this branch a is the adapter and hides the address of the same name; after the
        // branch a is the address again.
        if (disk->adapter) {
          SimAdapter &a = s.adapters[disk->controller];
          const uint16_t handle = disk->virtualDrive ? a.mpi.volumes[disk->index].handle : a.drives[disk->index].deviceId;
          mpiHostScsi(s, a, handle, cdb.data(), cdbLength, out, lens[1], &r);
        } else {
          ScsiTargetRef t{disk->virtualDrive ? ScsiTargetRef::kVirtualDrive : ScsiTargetRef::kDrive, disk->index};
          scsiExecute(s, c, t, cdb.data(), cdbLength, out, lens[1], &r);
        }
        if (r.changed) *changed = true;
        journalRequest(s, {{"kind", "host"}, {"call", "scsi"}, {"device", "/dev/sd" + disk->sdName},
                           {"cdb", hexBytes(cdb.data(), cdb.size())}, {"status", r.status}},
                       r.changed);
        // A command that ends with a status returns a positive value made of driver byte and
        // status, not a negative errno: status 2 gives 0x08000002. The sense data takes the place
        // of the reply.
        if (r.status) {
          if (int rc = copyToHost(a + 8, r.sense.data(), r.sense.size())) return rc;
          return (kDriverSense << 24) | r.status;
        }
        // The shorter length counts: 96 bytes of data with room for 36 copy 36, and 4 bytes of
        // data leave the rest of the buffer as it was.
        return copyToHost(a + 8, r.data.data(), std::min<size_t>(r.data.size(), lens[1]));
      }
      default:
        return -ENOTTY;
    }
  });
}

namespace {

// The host's hardware report ("vim-cmd hostsvc/hosthardware"), the parts
// of it the tools read.
std::string hostHardwareReport(const SimHost &h) {
  return "(vim.host.HardwareInfo) {\n"
         "   systemInfo = (vim.host.SystemInfo) {\n"
         "      vendor = \"QOV\",\n"
         "      model = \"Simulated Server\",\n"
         "   },\n"
         "   cpuPkg = (vim.host.CpuPackage) [\n"
         "      (vim.host.CpuPackage) {\n"
         "         index = 0,\n"
         "         description = \"" + h.cpuModel + "\",\n"
         "      }\n"
         "   ],\n"
         "   memorySize = " + std::to_string(h.memTotalKb * 1024) + ",\n"
         "}\n";
}

}  // namespace

// 0 with *known false means that the command is not simulated. Once *known is true, a failure of
// the tool itself shows in *exitStatus, and the return value reports only a state that cannot be
// loaded.
[[nodiscard]] int hostTool(const std::vector<std::string> &argv, bool *known, std::string *output, int *exitStatus) {
  *known = false;
  if (argv.size() == 2 && argv[0] == "vim-cmd" && argv[1] == "hostsvc/hosthardware") {
    *known = true;
    *exitStatus = 0;
    return withState([&](SimSystemState &s, bool *) {
      *output = hostHardwareReport(s.host);
      return 0;
    });
  }
  if (argv.empty() || argv[0] != "/usr/libexec/pci-info") return 0;
  *known = true;
  // Failure is the default from here on: each return before a device is found leaves empty output
  // and exit status 1.
  output->clear();
  *exitStatus = 1;
  int bus = -1, dev = -1, fn = -1;
  char mode = 0;
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::string &a = argv[i];
    // Points at the variable the option fills, null for other words: "-b 3 -s 0 -f 0 -i" sets bus
    // 3, device 0 and function 0 and asks for the interrupt number.
    int *target = a == "-b" ? &bus : a == "-s" ? &dev : a == "-f" ? &fn : nullptr;
    if (target) {
      if (i + 1 >= argv.size() || !parseInt(argv[i + 1], target)) return 0;
      ++i;
    } else if (a == "-i" || a == "-c") {
      mode = a[1];
    } else {
      return 0;
    }
  }
  if (!mode || bus < 0 || dev < 0 || fn < 0) return 0;
  return lookAtState([&](const SimSystemState &s) {
    for (const SimController &c : s.controllers) {
      if (c.bus != bus || c.device != dev || c.function != fn) continue;
      if (mode == 'i') {
        *output = std::to_string(c.irq) + "\n";
      } else {
        uint8_t space[256];
        fwPciConfigSpace(c, space);
        // The length is given because the space is binary: taken as a C string it would end at the
        // first zero byte.
        output->assign(reinterpret_cast<char *>(space), sizeof space);
      }
      *exitStatus = 0;
      return 0;
    }
    for (const SimAdapter &a : s.adapters) {
      if (a.bus != bus || a.device != dev || a.function != fn) continue;
      if (mode == 'i') {
        *output = std::to_string(a.irq) + "\n";
      } else {
        uint8_t space[256];
        mpiPciConfigSpace(a, space);
        output->assign(reinterpret_cast<char *>(space), sizeof space);
      }
      *exitStatus = 0;
      return 0;
    }
    return 0;
  });
}

}  // namespace hwsim
