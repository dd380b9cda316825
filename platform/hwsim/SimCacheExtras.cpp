/*
 * Moves the optional cache members of a virtual drive or controller between the state's JSON and
 * their structs. The readers go through three typed helpers that supply defaults for absent
 * members and throw Bad for a wrong kind or range; each reader catches it and returns false with
 * the text. The writers leave out a group that holds nothing but defaults, so reading their output
 * gives the same values back, except for a mirror level kept without drives.
 */
#include "platform/hwsim/SimCacheExtras.h"

namespace hwsim {
namespace {

using nlohmann::json;

// Carries a message from a helper to its reader and is caught there, so it does not leave this
// code.
struct Bad {
  std::string text;
};

// An unsigned member no larger than max; def when absent.
uint64_t unsignedMember(const json &j, const char *key, uint64_t def, uint64_t max) {
  // null counts as absent. true and false pass as 1 and 0, which lets "enabled" be written either
  // way. A negative number or a fraction is not an unsigned JSON number and is refused, not
  // converted.
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return def;
  if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
  if (!it->is_number_unsigned()) throw Bad{std::string("unsigned number expected for ") + key};
  const uint64_t v = it->get<uint64_t>();
  if (v > max) throw Bad{std::string("number out of range for ") + key};
  return v;
}

const json &objectMember(const json &j, const char *key) {
  // The result is a reference into j or to this shared empty object, so j must outlive it. An
  // empty object makes each member read from it take its default.
  static const json &empty = *new json(json::object());  // kept until the process ends, as kEmptyObject
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return empty;
  if (!it->is_object()) throw Bad{std::string("object expected for ") + key};
  return *it;
}

template <class T>
std::vector<T> listMember(const json &j, const char *key, uint64_t max) {
  std::vector<T> out;
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return out;
  if (!it->is_array()) throw Bad{std::string("list expected for ") + key};
  for (const json &v : *it) {
    // max must fit T, or the cast below would cut the value. One bad entry refuses the whole list;
    // duplicates and the order are kept.
    if (!v.is_number_unsigned() || v.get<uint64_t>() > max) throw Bad{std::string("bad entry in ") + key};
    out.push_back(static_cast<T>(v.get<uint64_t>()));
  }
  return out;
}

}  // namespace

// Fields are filled one after another, so after false *x may be half new and should be dropped.
// With "corrected" 3 and "readLatencyUs" 70000, badBlocksCorrected is already 3 when the latency
// is refused for exceeding 65535.
[[nodiscard]] bool readLdCacheExtras(const json &j, SimLdCacheExtras *x, std::string *error) {
  try {
    const json &bb = objectMember(j, "badBlocks");
    x->badBlocksCorrected = unsignedMember(bb, "corrected", 0, UINT64_MAX);
    x->badBlocksUncorrected = unsignedMember(bb, "uncorrected", 0, UINT64_MAX);
    const json &mirror = objectMember(j, "splitMirror");
    x->mirrorDrives = listMember<uint16_t>(mirror, "drives", 0xFFFE);
    if (x->mirrorDrives.size() > 32) throw Bad{"splitMirror holds more than 32 drives"};
    x->mirrorLevel = static_cast<uint8_t>(unsignedMember(mirror, "raidLevel", 1, 0xFF));
    const json &io = objectMember(j, "io");
    x->io.readIops = static_cast<uint32_t>(unsignedMember(io, "readIops", 0, UINT32_MAX));
    x->io.writeIops = static_cast<uint32_t>(unsignedMember(io, "writeIops", 0, UINT32_MAX));
    x->io.readMibPerSec = static_cast<uint32_t>(unsignedMember(io, "readMibPerSec", 0, UINT32_MAX));
    x->io.writeMibPerSec = static_cast<uint32_t>(unsignedMember(io, "writeMibPerSec", 0, UINT32_MAX));
    x->io.readLatencyUs = static_cast<uint16_t>(unsignedMember(io, "readLatencyUs", 0, 0xFFFF));
    x->io.writeLatencyUs = static_cast<uint16_t>(unsignedMember(io, "writeLatencyUs", 0, 0xFFFF));
    return true;
  } catch (const Bad &b) {
    *error = b.text;
  } catch (const json::exception &e) {
    *error = e.what();
  }
  return false;
}

// A group is written whole as soon as one of its values is not the default. Nothing is removed
// from *j, so a group it already holds stays when the struct has only defaults.
void writeLdCacheExtras(const SimLdCacheExtras &x, json *j) {
  if (x.badBlocksCorrected != 0 || x.badBlocksUncorrected != 0)
    (*j)["badBlocks"] = {{"corrected", x.badBlocksCorrected}, {"uncorrected", x.badBlocksUncorrected}};
  if (!x.mirrorDrives.empty()) (*j)["splitMirror"] = {{"drives", x.mirrorDrives}, {"raidLevel", x.mirrorLevel}};
  const SimLdIoRates &r = x.io;
  if (r.readIops || r.writeIops || r.readMibPerSec || r.writeMibPerSec || r.readLatencyUs || r.writeLatencyUs)
    (*j)["io"] = {{"readIops", r.readIops},         {"writeIops", r.writeIops},
                  {"readMibPerSec", r.readMibPerSec}, {"writeMibPerSec", r.writeMibPerSec},
                  {"readLatencyUs", r.readLatencyUs}, {"writeLatencyUs", r.writeLatencyUs}};
}

[[nodiscard]] bool readCtrlCacheExtras(const json &j, SimCtrlCacheExtras *x, std::string *error) {
  try {
    x->missingPreserved = listMember<uint8_t>(j, "preservedCacheOfMissingLds", 0xFF);
    const json &st = objectMember(j, "cacheStats");
    // The limit of 1 makes a number other than 0 or 1 an error instead of a plain "on".
    x->statsEnabled = unsignedMember(st, "enabled", 0, 1) != 0;
    x->statsInterval = static_cast<uint16_t>(unsignedMember(st, "interval", 0, 0xFFFF));
    x->statsSince = static_cast<uint32_t>(unsignedMember(st, "since", 0, UINT32_MAX));
    x->readHitPercent = static_cast<uint8_t>(unsignedMember(st, "readHitPercent", 0, 100));
    x->writeHitPercent = static_cast<uint8_t>(unsignedMember(st, "writeHitPercent", 0, 100));
    x->queueDepth = static_cast<uint32_t>(unsignedMember(st, "queueDepth", 0, UINT32_MAX));
    return true;
  } catch (const Bad &b) {
    *error = b.text;
  } catch (const json::exception &e) {
    *error = e.what();
  }
  return false;
}

void writeCtrlCacheExtras(const SimCtrlCacheExtras &x, json *j) {
  if (!x.missingPreserved.empty()) (*j)["preservedCacheOfMissingLds"] = x.missingPreserved;
  // Any value set keeps the group, not just the switch: with collection off and readHitPercent 80,
  // the 80 is still saved.
  if (x.statsEnabled || x.statsInterval || x.statsSince || x.readHitPercent || x.writeHitPercent || x.queueDepth)
    (*j)["cacheStats"] = {{"enabled", x.statsEnabled},       {"interval", x.statsInterval},
                          {"since", x.statsSince},           {"readHitPercent", x.readHitPercent},
                          {"writeHitPercent", x.writeHitPercent}, {"queueDepth", x.queueDepth}};
}

}  // namespace hwsim
