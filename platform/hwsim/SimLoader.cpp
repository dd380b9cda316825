#include "platform/hwsim/SimLoader.h"

#include <cstring>
#include <exception>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "platform/hwsim/DiskImage.h"
#include "platform/hwsim/FwCore.h"
#include "platform/hwsim/FwLimits.h"
#include "platform/hwsim/RaidFirmware.h"
#include "platform/hwsim/SasTopology.h"
#include "platform/hwsim/SesEnclosure.h"
#include "platform/hwsim/SimAdapterJson.h"
#include "platform/hwsim/StateJson.h"

namespace hwsim {

using nlohmann::json;
using statejson::plainMessage;

namespace {

// The deepest nesting of arrays and objects in a JSON text, counted up to
// `limit` + 1 (strings are skipped with their escapes).
size_t nestingOf(const std::string &text, size_t limit) {
  size_t depth = 0, deepest = 0;
  const char *const begin = text.data(), *const end = begin + text.size();
  for (const char *p = begin; p < end; ++p) {
    const char ch = *p;
    if (ch == '"') {
      // To the closing quote: the first one after an even run of
      // backslashes (the opening quote ends any run looked back on).
      for (;;) {
        const void *q = std::memchr(p + 1, '"', static_cast<size_t>(end - p - 1));
        if (!q) return deepest;  // unterminated: the parser says so
        p = static_cast<const char *>(q);
        size_t slashes = 0;
        for (const char *b = p - 1; *b == '\\'; --b) ++slashes;
        if (slashes % 2 == 0) break;
      }
    } else if (ch == '[' || ch == '{') {
      if (++depth > deepest) deepest = depth;
      if (deepest > limit) return deepest;
    } else if ((ch == ']' || ch == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

bool realBlockSize(uint16_t bs) { return bs == 512 || bs == 4096; }

[[nodiscard]] bool refuse(std::string *error, std::string text) {
  *error = std::move(text);
  return false;
}

// Partition layouts are built when the state is normalised; a layout whose
// members have the wrong kinds is refused here with its place.
[[nodiscard]] bool layoutBuilds(const SimDisk &disk, uint64_t blocks, uint16_t blockSize, const std::string &where,
                                std::string *error) {
  if (disk.layout.is_null()) return true;
  if (!disk.layout.is_object()) return refuse(error, where + ": the partition layout must be an object");
  try {
    SimDisk scratch;
    buildPartitionLayoutAt(where, disk.layout, blocks, blockSize, &scratch);
  } catch (const std::exception &e) {
    return refuse(error, e.what());
  }
  return true;
}

[[nodiscard]] bool layoutsBuild(const SimSystemState &s, std::string *error) {
  for (size_t i = 0; i < s.controllers.size(); ++i) {
    const SimController &c = s.controllers[i];
    const std::string ctl = "controller " + std::to_string(i);
    for (const SimDrive &d : c.drives) {
      // The layout is written in blocks of the drive's size.
      if (!realBlockSize(d.blockSize))
        return refuse(error, ctl + ", drive " + std::to_string(d.deviceId) + ": block size " +
                                 std::to_string(d.blockSize) + " is not one a drive has (512 or 4096)");
      if (!layoutBuilds(d.disk, d.rawBlocks, d.blockSize, ctl + ", drive " + std::to_string(d.deviceId), error))
        return false;
    }
    auto lds = [&](const std::vector<SimLd> &list) {
      for (const SimLd &l : list)
        // Spans may still be sized from their arrays: any size above the
        // smallest a layout is built on shows the layout's own faults.
        if (!layoutBuilds(l.disk, uint64_t{1} << 24, 512,
                          ctl + ", virtual drive " + std::to_string(l.props.targetId), error))
          return false;
      return true;
    };
    if (!lds(c.lds)) return false;
    for (const SimForeignConfig &f : c.foreign)
      if (!lds(f.lds)) return false;
  }
  return true;
}

// Arrays, virtual drives and spares of one configuration (the controller's
// own or a foreign one) against the controller's drives. A foreign
// configuration may name drives that are not attached (an incomplete one).
[[nodiscard]] bool configConsistent(const SimController &c, const std::vector<SimArray> &arrays, const std::vector<SimLd> &lds,
                                    const std::vector<SimSpare> &spares, bool foreign, const std::string &where,
                                    std::string *error) {
  std::set<uint16_t> refs, members;
  for (const SimArray &a : arrays) {
    const std::string arr = where + "array " + std::to_string(a.ref);
    if (!refs.insert(a.ref).second) return refuse(error, arr + ": two arrays have that reference");
    if (a.members.size() > kFwMaxArrayMembers)
      return refuse(error, arr + ": " + std::to_string(a.members.size()) + " drives, an array record holds " +
                               std::to_string(kFwMaxArrayMembers));
    for (uint16_t id : a.members) {
      if (id == 0xFFFF) continue;  // a missing member
      const SimDrive *d = findDrive(c, id);
      if (!d && !foreign) return refuse(error, arr + ": drive " + std::to_string(id) + " does not exist");
      if (!members.insert(id).second)
        return refuse(error, arr + ": drive " + std::to_string(id) + " is a member twice");
      if (d && a.size > nonCoercedBlocks(*d))
        return refuse(error, arr + ": " + std::to_string(a.size) + " blocks per drive, drive " + std::to_string(id) +
                                 " holds " + std::to_string(nonCoercedBlocks(*d)));
    }
  }
  std::set<uint8_t> targets;
  for (const SimLd &l : lds) {
    const std::string vd = where + "virtual drive " + std::to_string(l.props.targetId);
    if (!targets.insert(l.props.targetId).second) return refuse(error, vd + ": two virtual drives have that target id");
    if (l.spans.empty()) return refuse(error, vd + ": no spans");
    if (l.spans.size() > kFwMaxSpans)
      return refuse(error, vd + ": " + std::to_string(l.spans.size()) + " spans, a virtual-drive record holds " +
                               std::to_string(kFwMaxSpans));
    std::set<uint16_t> used;
    for (const SimSpan &s : l.spans) {
      const SimArray *a = nullptr;
      for (const SimArray &x : arrays)
        if (x.ref == s.arrayRef) a = &x;
      if (!a) return refuse(error, vd + ": span on array " + std::to_string(s.arrayRef) + ", which does not exist");
      if (!used.insert(s.arrayRef).second)
        return refuse(error, vd + ": two spans on array " + std::to_string(s.arrayRef));
      if (s.start > a->size || s.blocks > a->size - s.start)
        return refuse(error, vd + ": span beyond the " + std::to_string(a->size) + " blocks of array " +
                                 std::to_string(a->ref));
    }
  }
  std::set<uint16_t> spareIds;
  for (const SimSpare &s : spares) {
    const std::string sp = where + "spare " + std::to_string(s.deviceId);
    if (!foreign && !findDrive(c, s.deviceId)) return refuse(error, sp + ": the drive does not exist");
    if (!spareIds.insert(s.deviceId).second) return refuse(error, sp + ": listed twice");
    if (members.count(s.deviceId)) return refuse(error, sp + ": the drive is an array member");
    if (s.arrays.size() > kFwMaxSpareArrays)
      return refuse(error, sp + ": " + std::to_string(s.arrays.size()) + " arrays, a spare record names at most " +
                               std::to_string(kFwMaxSpareArrays));
    for (uint16_t ref : s.arrays)
      if (!refs.count(ref)) return refuse(error, sp + ": array " + std::to_string(ref) + " does not exist");
  }
  return true;
}

// The drive's slot is one its enclosure has.
[[nodiscard]] bool slotExists(const SimController &c, int enclosure, const SimDrive &d, const std::string &drv, std::string *error) {
  const SimEnclosure &e = c.enclosures[static_cast<size_t>(enclosure)];
  if (d.slot < e.slots) return true;
  return refuse(error, drv + ": no slot " + std::to_string(d.slot) + " in enclosure " + std::to_string(e.deviceId) +
                           " (it has " + std::to_string(e.slots) + ")");
}

// Every enclosure's SES pages can be built whole.
[[nodiscard]] bool enclosuresDescribed(const SimController &c, const std::string &where, std::string *error) {
  for (const SimEnclosure &e : c.enclosures) {
    const std::string why = sesPagesFault(e);
    if (!why.empty()) return refuse(error, where + "enclosure " + std::to_string(e.deviceId) + ": " + why);
  }
  return true;
}

[[nodiscard]] bool controllerConsistent(const SimController &c, const std::string &where, std::string *error) {
  std::set<uint16_t> ids;
  for (const SimEnclosure &e : c.enclosures)
    if (!ids.insert(e.deviceId).second)
      return refuse(error, where + "enclosure " + std::to_string(e.deviceId) + ": device id used twice");
  if (!enclosuresDescribed(c, where, error)) return false;
  std::map<std::pair<uint16_t, uint8_t>, uint16_t> slots;  // enclosure and slot: the drive in it
  std::set<uint64_t> addresses;
  uint64_t reusedByDevice = 0;
  if (std::string holder; !claimDeviceAddresses(c, &addresses, &reusedByDevice, &holder))
    return refuse(error, where + holder + ": SAS address " + statejson::hex64(reusedByDevice) + " used twice");
  auto addressesUnique = [&](const SimDrive &d, const std::string &drv) {
    uint64_t reused = 0;
    if (claimSasAddresses(c, d, &addresses, &reused)) return true;
    return refuse(error, drv + ": SAS address " + statejson::hex64(reused) + " used twice");
  };
  for (const SimDrive &d : c.drives) {
    const std::string drv = where + "drive " + std::to_string(d.deviceId);
    if (d.deviceId == 0xFFFF) return refuse(error, drv + ": 0xFFFF is no device id (it marks a missing drive)");
    if (!ids.insert(d.deviceId).second) return refuse(error, drv + ": device id used twice");
    if (!addressesUnique(d, drv)) return false;
    // A drive without an enclosure is attached to the controller's own
    // slot of that number, which holds one drive as an enclosure's does.
    const bool direct = d.enclosureDeviceId == 0xFFFF;
    if (!direct) {
      const int enclosure = enclosureIndex(c, d.enclosureDeviceId);
      if (enclosure < 0)
        return refuse(error, drv + ": enclosure " + std::to_string(d.enclosureDeviceId) + " does not exist");
      if (!slotExists(c, enclosure, d, drv, error)) return false;
    }
    const auto [in, added] = slots.emplace(std::make_pair(d.enclosureDeviceId, d.slot), d.deviceId);
    if (!added)
      return refuse(error, drv + ": slot " + std::to_string(d.slot) +
                               (direct ? " of the controller" : " of enclosure " + std::to_string(d.enclosureDeviceId)) +
                               " holds drive " + std::to_string(in->second) + " already");
  }
  // A pulled drive keeps its id for when it is put back; arrays and spares
  // cannot name it (its array row is missing).
  for (const SimPulledDrive &p : c.pulled) {
    const std::string drv = where + "pulled drive " + std::to_string(p.drive.deviceId);
    if (p.drive.deviceId == 0xFFFF) return refuse(error, drv + ": 0xFFFF is no device id (it marks a missing drive)");
    if (!ids.insert(p.drive.deviceId).second) return refuse(error, drv + ": device id used twice");
    // It takes its address back with its slot.
    if (!addressesUnique(p.drive, drv)) return false;
    if (inAnyArray(c, p.drive.deviceId) || findSpare(c, p.drive.deviceId))
      return refuse(error, drv + ": a drive out of its slot cannot be in an array or a spare");
    // Its enclosure may have gone meanwhile; if it is there, so is the slot
    // the drive goes back to.
    const int enclosure = p.drive.enclosureDeviceId == 0xFFFF ? -1 : enclosureIndex(c, p.drive.enclosureDeviceId);
    if (enclosure >= 0 && !slotExists(c, enclosure, p.drive, drv, error)) return false;
  }
  if (!configConsistent(c, c.arrays, c.lds, c.spares, false, where, error)) return false;
  // A virtual drive cannot be optimal when one of its drives has failed or
  // is missing. (A drive edited into a rebuild or offline is taken as the
  // firmware's business of the moment.)
  for (const SimLd &l : c.lds) {
    if (l.params.state != kQdxLdOptimal) continue;
    const std::string vd = where + "virtual drive " + std::to_string(l.props.targetId) + " is " +
                           ldStateText(l.params.state) + " while ";
    for (const SimSpan &s : l.spans) {
      const SimArray *a = findArray(c, s.arrayRef);
      for (uint16_t id : a ? a->members : std::vector<uint16_t>{}) {
        if (id == kQdxMissingDrive)
          return refuse(error, vd + "a drive of its array " + std::to_string(s.arrayRef) + " is missing");
        const SimDrive *d = findDrive(c, id);
        if (d && d->state == kQdxPdFailed)
          return refuse(error, vd + "its drive " + std::to_string(id) + " is " + pdStateText(d->state));
      }
    }
  }
  for (size_t k = 0; k < c.foreign.size(); ++k) {
    const SimForeignConfig &f = c.foreign[k];
    if (!configConsistent(c, f.arrays, f.lds, f.spares, true,
                          where + "foreign configuration " + std::to_string(k) + ", ", error))
      return false;
  }
  FwLimitFault fault;
  if (!fwConfigWithinLimits(c, &fault)) return refuse(error, where + fault.reason);
  return true;
}

}  // namespace

[[nodiscard]] bool validateState(const SimSystemState &s, std::string *error) {
  std::set<uint32_t> instances;
  std::set<uint16_t> hosts;
  for (size_t i = 0; i < s.controllers.size(); ++i) {
    const SimController &c = s.controllers[i];
    const std::string where = "controller " + std::to_string(i) + ": ";
    if (c.path.mgmt && !instances.insert(c.path.instance).second)
      return refuse(error, where + "management instance " + std::to_string(c.path.instance) + " is used twice");
    if (!hosts.insert(c.hostNo).second)
      return refuse(error, where + "SCSI host " + std::to_string(c.hostNo) + " is used twice");
    if (!controllerConsistent(c, where, error)) return false;
  }
  if (!mpiValidate(s, error)) return false;
  for (size_t i = 0; i < s.adapters.size(); ++i)
    if (!enclosuresDescribed(s.adapters[i], "adapter " + std::to_string(i) + ": ", error)) return false;
  for (const SimAdapter &a : s.adapters) hosts.insert(a.hostNo);
  return qzValidate(s.qzControllers, std::vector<uint16_t>(hosts.begin(), hosts.end()), error);
}

[[nodiscard]] bool finishState(SimSystemState *state, std::string *error) {
  if (!layoutsBuild(*state, error)) return false;
  try {
    fwNormalize(*state);
    qzNormalize(&state->qzControllers);
    mpiNormalize(*state);
  } catch (const std::exception &e) {
    return refuse(error, plainMessage(e));
  }
  return validateState(*state, error);
}

[[nodiscard]] bool loadStateText(const std::string &text, SimSystemState *state, std::string *error) {
  SimSystemState s;
  std::string parseError;
  if (!stateFromText(text, &s, &parseError, error, kMaxStateNesting)) {
    if (parseError.empty()) {
      *error = plainMessage(std::runtime_error(*error));
      return false;
    }
    // Too deep a text is refused as such wherever its syntax fails: the
    // parser stops at the limit, and a text it did not take is counted
    // whole. (A text it took is no deeper: it is one value.)
    if (nestingOf(text, kMaxStateNesting) > kMaxStateNesting)
      return refuse(error, "nested deeper than " + std::to_string(kMaxStateNesting) + " levels");
    return refuse(error, "not valid JSON: " + plainMessage(std::runtime_error(parseError)));
  }
  if (!finishState(&s, error)) return false;
  *state = std::move(s);
  return true;
}

}  // namespace hwsim
