/*
 * Turns adapters into JSON state text and back, and completes and checks the model that comes out
 * of it. readAdapter fills a SimAdapter, taking fallbacks for absent keys and throwing Error on
 * malformed values; writeAdapter is its mirror and leaves out many values that the reader would
 * supply anyway. mpiNormalize then derives what the JSON left at zero or absent, such as handles,
 * addresses and kept pages, and mpiValidate reports the first broken rule as text. The order is
 * read, normalize, validate, since the checks refuse handles that are still zero.
 */
#include "platform/hwsim/SimAdapterJson.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string_view>

#include "mpi2/Mpi2ConfigPages.h"
#include "msgzol/MsgzolIoctl.h"
#include "platform/hwsim/MpiModel.h"
#include "platform/hwsim/DiskImage.h"
#include "platform/hwsim/MpiPages.h"
#include "platform/hwsim/RaidFirmware.h"
#include "platform/hwsim/SasTopology.h"
#include "platform/hwsim/SimModelJson.h"

namespace hwsim {

using nlohmann::json;
using namespace modeljson;

namespace {

// The name tables serve both directions: choice() takes them when reading and nameOf() when
// writing, so a name changed here also changes which saved states can be read.
constexpr Named kVolumeTypes[] = {{"RAID0", 0}, {"RAID1E", 1}, {"RAID1", 2}, {"RAID10", 5}};
constexpr Named kVolumeStates[] = {{"Missing", 0}, {"Failed", 1}, {"Initializing", 2},
                                   {"Online", 3},  {"Degraded", 4}, {"Optimal", 5}};
constexpr Named kDiskStates[] = {{"NotConfigured", 0}, {"NotCompatible", 1}, {"Offline", 2}, {"Online", 3},
                                 {"HotSpare", 4},      {"Degraded", 5},      {"Rebuilding", 6}, {"Optimal", 7}};
constexpr Named kOps[] = {{"bgi", 0}, {"oce", 1}, {"cc", 2}, {"resync", 3}, {"mdc", 4}};
// What the driver reports an adapter as: one of the integrated-RAID or of
// the initiator-target library.
constexpr Named kAdapterTypes[] = {{"IR", kMsgzolAdapterTypeIr}, {"IT", kMsgzolAdapterTypeIt}};

// The first entry with the value gives its name; a value without an entry is written as the plain
// number, so it is not lost. For kVolumeTypes, 5 gives "RAID10" while 3 has no entry and gives the
// number 3.
template <size_t N>
json nameOf(unsigned v, const Named (&table)[N]) {
  for (const Named &n : table)
    if (n.value == v) return n.name;
  return v;
}

// JSON has no hexadecimal numbers, so these values are written as text: 0x10000000 becomes
// "0x10000000" with its leading zeros kept to eight digits. Ten characters and the terminator fit
// the 16-byte buffer.
std::string hex32(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%08X", v);
  return b;
}
std::string hex16(uint16_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%04X", v);
  return b;
}

// The driver instances' defaults by what the adapter is.
void applyKindDefaults(SimMpi &m, bool deviceGiven) {
  // Only generation 2 needs changes, because the initial values of SimMpi serve generation 3. This
  // must run before the pci and facts sections are read, as those reads use the current field
  // values as their fallbacks; run later, it would overwrite what the JSON gave.
  if (m.generation == 2) {
    m.msgVersion = kMpi2MsgVersion20;
    m.headerVersion = 0x1E00;
    if (!deviceGiven) m.deviceId = 0x0087;
    m.subDeviceId = 0x3050;
  }
}

// The kind decides which fields count. The other kind's fields are read as well, but writePath
// drops them, so they do not survive a save.
void readPath(const json &p, MpiPath *out) {
  std::string kind = str(p, "kind", "mgmt");
  if (kind != "mgmt" && kind != "node") throw Error{"adapter path kind must be mgmt or node"};
  out->mgmt = kind == "mgmt";
  out->instance = numOf<uint32_t>(p, "adapter path", "instance", 0);
  // A node path without a name takes the fourth entry of kMsgzolNodes. A name outside that table
  // passes here and is refused by mpiValidate.
  out->node = str(p, "node", out->mgmt ? "" : kMsgzolNodes[3]);
  out->iocNumber = numOf<uint32_t>(p, "adapter path", "ioc", 0);
}

// Lists of pairs whose first part is a text become a JSON object in nlohmann::json, which is why
// plain braces suffice here and in the other writers.
json writePath(const MpiPath &p) {
  if (p.mgmt) return {{"kind", "mgmt"}, {"instance", p.instance}};
  return {{"kind", "node"}, {"node", p.node}, {"ioc", p.iocNumber}};
}

// One copy of a kept page: a whole page in hex, or patches of the
// default ({"offset": 12, "hex": "04000000"} or a list of them).
Bytes readPageCopy(const json &v, const Bytes &base, const std::string &where) {
  // Starting from a copy of the base means that bytes no patch touches keep the base's content.
  Bytes out = base;
  // Patches are applied in the order of the list, so where two overlap the later one wins.
  auto patch = [&](const json &p) {
    const uint64_t offset = numOf<uint32_t>(p, where.c_str(), "offset", 0);
    std::string hex = str(p, "hex", "");
    // Two digits make one byte; the extra byte keeps the buffer from being empty when the text is.
    // "04000000" has 8 digits, so the buffer holds 5 bytes and n becomes 4.
    Bytes b(hex.size() / 2 + 1);
    size_t n = 0;
    if (!fromHex(hex, b.data(), b.size(), &n)) throw Error{where + ": bad hex"};
    // The offset is compared first, so that the subtraction cannot wrap below zero. On a 16-byte
    // page, 4 bytes at offset 12 fit exactly (4 is not more than 16 - 12), while at offset 13 only
    // 3 bytes are left and the patch is refused.
    if (offset > out.size() || n > out.size() - offset) throw Error{where + ": patch beyond the page"};
    std::memcpy(out.data() + offset, b.data(), n);
  };
  if (v.is_string()) {
    const std::string &hex = v.get_ref<const std::string &>();
    Bytes b(hex.size() / 2 + 1);
    size_t n = 0;
    if (!fromHex(hex, b.data(), b.size(), &n)) throw Error{where + ": bad hex"};
    // A whole copy must have the length of the base, so a page cannot grow or shrink through the
    // state; patches keep the length by the bounds check above.
    if (n != base.size())
      throw Error{where + ": " + std::to_string(n) + " bytes, the page holds " + std::to_string(base.size())};
    // Only the n decoded bytes are taken, without the spare byte at the end of the buffer.
    out.assign(b.begin(), b.begin() + static_cast<long>(n));
  } else if (v.is_object()) {
    patch(v);
  } else if (v.is_array()) {
    for (const json &p : v) patch(p);
  } else {
    throw Error{where + ": a hex text or patches expected"};
  }
  return out;
}

// Absent keys describe a healthy volume: RAID1, Optimal, enabled, consistent and with its
// initialization complete. A handle, WWID or maxLba left at 0 is filled in by mpiNormalize.
void readVolume(const json &j, MpiVolume *v) {
  v->handle = numOf<uint16_t>(j, "volume", "handle", 0);
  v->type = static_cast<uint8_t>(choice(j, "volume", "type", kVolumeTypes, 2));
  v->name = keptText(j, "name", "");
  v->maxLba = numOf<uint64_t>(j, "volume", "maxLba", 0);
  // The fallback depends on the type, which therefore has to be read first: RAID1 (2) has no
  // stripe and gets 0, the other types get 128 blocks.
  v->stripeSize = numOf<uint32_t>(j, "volume", "stripeSize", v->type == 2 ? 0 : 128);
  v->blockSize = numOf<uint16_t>(j, "volume", "blockSize", 512);
  v->state = static_cast<uint8_t>(choice(j, "volume", "state", kVolumeStates, 5));
  v->settings = numOf<uint16_t>(j, "volume", "settings", 0);
  v->hotSparePool = numOf<uint8_t>(j, "volume", "hotSparePool", 0);
  v->resyncRate = numOf<uint8_t>(j, "volume", "resyncRate", 0);
  v->dataScrubDuration = numOf<uint16_t>(j, "volume", "dataScrubDuration", 0);
  v->enabled = flagOrBit(j, "volume", "enabled", true);
  v->inactive = flagOrBit(j, "volume", "inactive", false);
  v->inactiveStatus = numOf<uint8_t>(j, "volume", "inactiveStatus", 0);
  v->consistent = flagOrBit(j, "volume", "consistent", true);
  v->bgiComplete = flagOrBit(j, "volume", "bgiComplete", true);
  v->ccPending = flagOrBit(j, "volume", "ccPending", false);
  v->pi = flagOrBit(j, "volume", "pi", false);
  v->wwid = numOf<uint64_t>(j, "volume", "wwid", 0);
  v->createdAt = numOf<uint32_t>(j, "volume", "createdAt", 0);
  readDisk(member(j, "disk", kEmptyObject), &v->disk);
  // The numbers are read as 16 bits wide so that one such as 300 reaches the check below and gets
  // its message, instead of being cut to a byte. The order is kept, since mpiNormalize derives
  // PhysDiskMap from a member's position.
  for (uint16_t m : numList<uint16_t>(j, "volume", "members")) {
    if (m > 0xFF) throw Error{"volume members are physical disk numbers (0-255)"};
    v->members.push_back(static_cast<uint8_t>(m));
  }
  // Without "op" the operation keeps its initial kind 0xFF, which means none; writeVolume leaves
  // the key out in that same case.
  if (j.contains("op")) {
    const json &o = j["op"];
    v->op.kind = static_cast<uint8_t>(choice(o, "volume op", "kind", kOps, 0xFF));
    v->op.paused = flagOrBit(o, "volume op", "paused", false);
    // The total comes before the blocks done because it is the upper limit of that read.
    v->op.total = numOf<uint64_t>(o, "volume op", "total", 0);
    // Blocks done of the operation: never more than it has.
    v->op.done = numUpTo(o, "volume op", "done", 0, v->op.total);
    v->op.started = numOf<uint32_t>(o, "volume op", "started", 0);
    // An absent lastTick takes the start time just read, so the two agree instead of the tick
    // staying at 0.
    v->op.lastTick = numOf<uint32_t>(o, "volume op", "lastTick", v->op.started);
    // The member being rebuilt, a physical disk number (255: none).
    v->op.rebuildingDisk = numOf<uint8_t>(o, "volume op", "rebuildingDisk", 0xFF);
  }
}

// Types and states go out by name and the handle as hexadecimal text. Protection information, the
// disk and the operation are written only when there is something to tell, as readVolume supplies
// the same values for absent keys.
json writeVolume(const MpiVolume &v) {
  json j = {{"handle", hex16(v.handle)},  {"type", nameOf(v.type, kVolumeTypes)},
            {"name", textValue(v.name)},  {"maxLba", v.maxLba},
            {"stripeSize", v.stripeSize}, {"blockSize", v.blockSize},
            {"state", nameOf(v.state, kVolumeStates)},
            {"settings", v.settings},     {"hotSparePool", v.hotSparePool},
            {"resyncRate", v.resyncRate}, {"dataScrubDuration", v.dataScrubDuration},
            {"enabled", v.enabled},       {"inactive", v.inactive},
            {"inactiveStatus", v.inactiveStatus},
            {"consistent", v.consistent}, {"bgiComplete", v.bgiComplete},
            {"ccPending", v.ccPending},    {"wwid", hex64(v.wwid)},
            {"createdAt", v.createdAt},   {"members", v.members}};
  if (v.pi) j["pi"] = true;
  // The disk is built as an object of its own first, so that one without content leaves no "disk"
  // key behind.
  json disk = json::object();
  writeDisk(v.disk, &disk);
  if (!disk.empty()) j["disk"] = disk;
  if (v.op.kind != 0xFF) {
    j["op"] = {{"kind", nameOf(v.op.kind, kOps)}, {"paused", v.op.paused}, {"done", v.op.done},
               {"total", v.op.total},            {"started", v.op.started}, {"lastTick", v.op.lastTick}};
    // 0xFF stands for no member and is what the reader falls back to, so it needs no key.
    if (v.op.rebuildingDisk != 0xFF) j["op"]["rebuildingDisk"] = v.op.rebuildingDisk;
  }
  return j;
}

// The JSON key "drive" holds the device handle of the drive, not the disk's own number. A volume
// of 0 makes the disk a hot spare, unless a volume lists it as a member: mpiNormalize then sets
// the volume and, where it is 0, the map.
void readPhysDisk(const json &j, MpiPhysDisk *d) {
  d->num = numOf<uint8_t>(j, "physical disk", "num", 0);
  d->deviceId = numOf<uint16_t>(j, "physical disk", "drive", 0);
  d->state = static_cast<uint8_t>(choice(j, "physical disk", "state", kDiskStates, 7));
  d->offlineReason = numOf<uint8_t>(j, "physical disk", "offlineReason", 0);
  d->incompatibleReason = numOf<uint8_t>(j, "physical disk", "incompatibleReason", 0);
  d->flags = numOf<uint32_t>(j, "physical disk", "flags", 0);
  d->hotSparePool = numOf<uint8_t>(j, "physical disk", "hotSparePool", 0);
  d->volume = numOf<uint16_t>(j, "physical disk", "volume", 0);
  d->map = numOf<uint8_t>(j, "physical disk", "map", 0);
  d->fwUpdateMode = flagOrBit(j, "physical disk", "fwUpdateMode", false);
}

// The volume's handle is written even when it is 0, which reads back as a hot spare. Only
// fwUpdateMode is left out when it is off.
json writePhysDisk(const MpiPhysDisk &d) {
  json j = {{"num", d.num},
            {"drive", d.deviceId},
            {"state", nameOf(d.state, kDiskStates)},
            {"offlineReason", d.offlineReason},
            {"incompatibleReason", d.incompatibleReason},
            {"flags", d.flags},
            {"hotSparePool", d.hotSparePool},
            {"volume", hex16(d.volume)},
            {"map", d.map}};
  if (d.fwUpdateMode) j["fwUpdateMode"] = true;
  return j;
}

// Takes the same JSON object as readDrive and must run after it, since the drive's device handle
// is the key of the entry.
void readDriveExtra(const json &j, uint16_t id, SimMpi *m) {
  // A drive with none of these keys gets no entry, because operator[] below would create one.
  // driveExtras thus holds just the drives that have something to add.
  if (!j.contains("notReady") && !j.contains("piCapable") && !j.contains("removable") && !j.contains("accessStatus") &&
      !j.contains("secondSasAddress") && !j.contains("secondHandle") && !j.contains("brokenPath"))
    return;
  MpiDriveExtra &x = m->driveExtras[id];
  x.notReady = numOf<uint32_t>(j, "drive", "notReady", 0);
  x.piCapable = flagOrBit(j, "drive", "piCapable", false);
  x.removable = flagOrBit(j, "drive", "removable", false);
  x.accessStatus = numOf<uint8_t>(j, "drive", "accessStatus", 0);
  x.secondSasAddress = numOf<uint64_t>(j, "drive", "secondSasAddress", 0);
  x.secondHandle = numOf<uint16_t>(j, "drive", "secondHandle", 0);
  // The second port needs both its address and its handle: an address with handle 0 compares false
  // with true and is refused. The second clause keeps the port from sharing the drive's own
  // handle; clashes with other devices show up in mpiNormalize, once all drives are known.
  if ((x.secondSasAddress == 0) != (x.secondHandle == 0) || x.secondHandle == id)
    throw Error{"secondSasAddress and secondHandle: both or neither, a handle of its own up to 0xFFFF"};
  x.brokenPath = numOf<uint64_t>(j, "drive", "brokenPath", 0);
}

// Looks the drive up with find, as a missing entry is normal and the model is const here. A drive
// without an entry adds no keys.
void writeDriveExtra(const SimMpi &m, uint16_t id, json *j) {
  auto it = m.driveExtras.find(id);
  if (it == m.driveExtras.end()) return;
  if (it->second.notReady) (*j)["notReady"] = it->second.notReady;
  if (it->second.piCapable) (*j)["piCapable"] = true;
  if (it->second.removable) (*j)["removable"] = true;
  if (it->second.accessStatus) (*j)["accessStatus"] = it->second.accessStatus;
  // One test covers both keys, since readDriveExtra accepts the address and the handle only
  // together.
  if (it->second.secondSasAddress) {
    (*j)["secondSasAddress"] = hex64(it->second.secondSasAddress);
    (*j)["secondHandle"] = it->second.secondHandle;
  }
  if (it->second.brokenPath) (*j)["brokenPath"] = hex64(it->second.brokenPath);
}

void readEvents(const json &j, SimMpi *m) {
  // readAdapter passes a null value when the state has no "events"; the slots and the mask then
  // keep their initial values and the list stays empty.
  if (j.is_null()) return;
  m->eventSlots = numOf<uint16_t>(j, "adapter events", "slots", m->eventSlots);
  m->eventContext = numOf<uint32_t>(j, "adapter events", "context", 0);
  if (j.contains("mask")) {
    const json &mask = j["mask"];
    if (!mask.is_array() || mask.size() != 4) throw Error{"events.mask: four words"};
    for (size_t i = 0; i < 4; ++i) {
      m->eventMask[i] = numValueOf<uint32_t>(mask[i], "adapter events", "mask", 0);
    }
  }
  for (const json &e : member(j, "entries", kEmptyArray)) {
    MpiEvent ev;
    // The event is a 16-bit code in the driver's notification.
    ev.code = numOf<uint16_t>(e, "adapter event", "code", 0);
    ev.context = numOf<uint32_t>(e, "adapter event", "context", 0);
    std::string hex = str(e, "data", "");
    // The buffer offers the 192 bytes an event can hold, and fromHex is told that room; afterwards
    // the data is cut to the n bytes decoded.
    ev.data.assign(192, 0);
    size_t n = 0;
    if (!fromHex(hex, ev.data.data(), ev.data.size(), &n)) throw Error{"events: bad data hex"};
    ev.data.resize(n);
    m->events.push_back(std::move(ev));
  }
}

// Entries keep their order, oldest first, which the trimming in mpiNormalize relies on.
json writeEvents(const SimMpi &m) {
  json entries = json::array();
  for (const MpiEvent &e : m.events) {
    // Trailing zero bytes are not written: 01 00 00 00 becomes "01" and reads back as one byte, so
    // the stored length may be shorter than the one the event had.
    size_t n = e.data.size();
    while (n > 0 && e.data[n - 1] == 0) --n;
    entries.push_back({{"code", hex16(static_cast<uint16_t>(e.code))}, {"context", e.context},
                       {"data", toHex(e.data.data(), n)}});
  }
  return {{"slots", m.eventSlots},
          {"context", m.eventContext},
          {"mask", {hex32(m.eventMask[0]), hex32(m.eventMask[1]), hex32(m.eventMask[2]), hex32(m.eventMask[3])}},
          {"entries", entries}};
}

// A null value means that the state has no log: capacity and sequence keep their initial values.
// Entries are appended in file order, which is newest first.
void readLog(const json &j, SimMpi *m) {
  if (j.is_null()) return;
  m->logCapacity = numOf<uint16_t>(j, "log", "capacity", m->logCapacity);
  m->logSequence = numOf<uint16_t>(j, "log", "sequence", 0);
  m->logChangeable = flagOrBit(j, "log", "changeable", true);
  for (const json &e : member(j, "entries", kEmptyArray)) {
    MpiLogEntry le;
    le.timeStamp = numOf<uint64_t>(e, "log entry", "time", 0);
    le.sequence = numOf<uint16_t>(e, "log entry", "seq", 0);
    le.qualifier = numOf<uint16_t>(e, "log entry", "qualifier", 1);
    const uint32_t code = numOf<uint32_t>(e, "log entry", "code", 0);
    // The log code fills the first 4 of the 28 data bytes in the host's byte order; writeLog takes
    // it out with the same copy, so the value comes back unchanged on the same kind of host.
    std::memcpy(le.data, &code, 4);
    std::string hex = str(e, "data", "");
    size_t n = 0;
    // Up to 24 bytes follow the code. The entry starts zeroed, so shorter data leaves zeros behind
    // it.
    if (!fromHex(hex, le.data + 4, sizeof le.data - 4, &n)) throw Error{"log: bad data hex"};
    m->log.push_back(le);
  }
}

json writeLog(const SimMpi &m) {
  json entries = json::array();
  for (const MpiLogEntry &e : m.log) {
    uint32_t code = 0;
    std::memcpy(&code, e.data, 4);
    // n counts the data bytes after the code, starting at 24, and drops the zeros at the end. Here
    // nothing is lost, as the reader fills a zeroed array of fixed size: data 05 00 07 followed by
    // zeros is written as "050007".
    size_t n = sizeof e.data - 4;
    while (n > 0 && e.data[4 + n - 1] == 0) --n;
    json x = {{"seq", e.sequence}, {"time", e.timeStamp}, {"code", code}};
    // The reader assumes qualifier 1, so only other values need a key.
    if (e.qualifier != 1) x["qualifier"] = e.qualifier;
    if (n) x["data"] = toHex(e.data + 4, n);
    entries.push_back(x);
  }
  return {{"capacity", m.logCapacity}, {"sequence", m.logSequence}, {"changeable", m.logChangeable},
          {"entries", entries}};
}

// Takes the whole adapter object and looks for its "diagBuffers" list itself, unlike readEvents
// and readLog, which get their own section.
void readDiag(const json &j, SimMpi *m) {
  for (const json &d : member(j, "diagBuffers", kEmptyArray)) {
    MpiDiagBuffer b;
    b.type = numOf<uint8_t>(d, "diagBuffers", "type", 0);
    b.uniqueId = numOf<uint32_t>(d, "diagBuffers", "uniqueId", 0);
    // The firmware registers a buffer of whole words, no larger than one
    // transfer carries.
    b.size = numOf<uint32_t>(d, "diagBuffers", "size", 0);
    // Zero is tested on its own because it would pass as a multiple of 4. So 4 and 67108864 (64
    // MiB) are accepted, while 0, 6 and 67108868 are refused.
    if (!b.size || b.size % 4 || b.size > kMpiMaxDataBytes)
      throw Error{"diagBuffers size must be a multiple of 4 from 4 to " + std::to_string(kMpiMaxDataBytes)};
    b.diagFlags = numOf<uint32_t>(d, "diagBuffers", "diagFlags", 0);
    b.released = flagOrBit(d, "diagBuffers", "released", false);
    // The map holds one buffer per type, and emplace leaves an existing one alone; its false
    // result tells of the duplicate, which would otherwise be dropped silently.
    if (!m->diagBuffers.emplace(b.type, b).second)
      throw Error{"diagBuffers type " + std::to_string(b.type) + " is given twice"};
  }
}

json writeDiag(const SimMpi &m) {
  json a = json::array();
  for (const auto &[type, b] : m.diagBuffers)
    a.push_back({{"type", type}, {"uniqueId", hex32(b.uniqueId)}, {"size", b.size}, {"diagFlags", b.diagFlags},
                 {"released", b.released}});
  return a;
}

}  // namespace

// Gives a path as readable text: for a management path the interface name with the instance number
// right behind it, for a node path a text such as "/dev/zol3ctl ioc 0".
std::string mpiPathText(const MpiPath &p) {
  if (p.mgmt) return std::string(kMsgzolInterfaceName) + std::to_string(p.instance);
  return p.node + " ioc " + std::to_string(p.iocNumber);
}

// The files beside the state that hold the flash regions written or
// erased, by the image type's two hexadecimal digits, and the segments of
// a download under way: content names, never paths.
void readFlashFiles(const json &j, const json &download, SimMpi *m) {
  // A value that is not a text is replaced by "-", which is no content name, so it ends in the
  // same error as a malformed one. An empty name passes only where the caller allows it: it marks
  // an erased region, but a download's part must name a file.
  auto contentName = [](const json &v, const std::string &what, bool emptyAllowed) {
    const std::string name = v.is_string() ? statejson::textOf(v) : std::string("-");
    if (!mpiFlashContentName(name) && !(emptyAllowed && name.empty()))
      throw Error{what + ": a file is named by 64 lower-case hexadecimal digits"};
    return name;
  };
  const json &regions = member(j, "flashRegions", kEmptyObject);
  // The loop below asks the iterator for its key, which nlohmann::json allows on objects only.
  if (!regions.is_object()) throw Error{"flashRegions: an object of regions by image type"};
  for (auto it = regions.begin(); it != regions.end(); ++it) {
    const std::string &key = it.key();
    // Upper-case digits are refused so that an image type has one spelling only: "0a" is accepted,
    // "0A" is not. Otherwise two keys could name the same region.
    auto digit = [](char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'); };
    if (key.size() != 2 || !digit(key[0]) || !digit(key[1]))
      throw Error{"flashRegions: keys are image types of two lower-case hexadecimal digits"};
    // After the check for two digits the conversion cannot fail, and its result fits a byte: "0a"
    // gives 10 and "ff" gives 255.
    const auto type = static_cast<uint8_t>(std::stoul(key, nullptr, 16));
    m->flashRegions[type] = contentName(it.value(), "flashRegions " + key, true);
  }
  // The part belongs to the download's section and stays empty when the key is absent.
  if (const json *part = statejson::find(download, "part"))
    m->download.part = contentName(*part, "adapter download part", false);
}

// The order of the sections matters: the generation sets fallbacks for pci, driver and facts, the
// firmware sets those of the RAID limits, and the kept pages come after the devices because their
// defaults are built from the adapter read so far. Lists are appended to, so the adapter must be a
// fresh one. An Error thrown on the way leaves it partly filled.
void readAdapter(const json &j, SimAdapter *a) {
  SimMpi &m = a->mpi;
  m.label = str(j, "label", "");
  m.generation = numOf<uint8_t>(j, "adapter", "generation", 3);
  if (m.generation != 2 && m.generation != 3) throw Error{"adapter generation must be 2 or 3"};
  m.adapterType = choice(j, "adapter", "adapterType", kAdapterTypes, kMsgzolAdapterTypeIr);
  // The firmware follows the adapter type unless it is given. An adapter of type IT without
  // "firmware" therefore runs IT firmware, and its RAID limits below fall back to 0.
  std::string fw = str(j, "firmware", m.adapterType == kMsgzolAdapterTypeIt ? "IT" : "IR");
  if (fw != "IR" && fw != "IT") throw Error{"adapter firmware must be IR or IT"};
  m.irFirmware = fw == "IR";
  m.irDisabled = flagOrBit(j, "adapter", "irDisabled", false);
  const json &pci = member(j, "pci", kEmptyObject);
  // Must stand before the pci and facts reads, which fall back to the values it sets.
  applyKindDefaults(m, pci.contains("deviceId"));
  for (const json &p : member(j, "paths", kEmptyArray)) {
    MpiPath path;
    readPath(p, &path);
    m.paths.push_back(std::move(path));
  }
  m.signatureBases = numList<uint32_t>(j, "adapter", "signatureBases");
  for (const json &v : member(j, "receptacleIds", kEmptyArray)) {
    m.receptacleIds.push_back(numValueOf<uint8_t>(v, "adapter", "receptacleIds", 0));
  }
  a->hostNo = numOf<uint16_t>(j, "adapter", "hostNo", 0);
  a->adapterName = str(j, "adapterName", "");
  a->bus = numOf<uint8_t>(pci, "adapter pci", "bus", 0);
  a->device = numOf<uint8_t>(pci, "adapter pci", "device", 0);
  a->function = numOf<uint8_t>(pci, "adapter pci", "function", 0);
  // The physical slot the board sits in: the device number unless given.
  m.pciSlot = numOf<uint8_t>(pci, "adapter pci", "slot", a->device);
  a->irq = numOf<uint8_t>(pci, "adapter pci", "irq", 0);
  a->pcieLanes = numOf<uint8_t>(pci, "adapter pci", "lanes", 8);
  m.segment = numOf<uint32_t>(pci, "adapter pci", "segment", 0);
  m.vendorId = numOf<uint16_t>(pci, "adapter pci", "vendorId", m.vendorId);
  m.deviceId = numOf<uint16_t>(pci, "adapter pci", "deviceId", m.deviceId);
  m.revision = numOf<uint8_t>(pci, "adapter pci", "revision", m.revision);
  m.subVendorId = numOf<uint16_t>(pci, "adapter pci", "subVendorId", m.subVendorId);
  m.subDeviceId = numOf<uint16_t>(pci, "adapter pci", "subDeviceId", m.subDeviceId);
  const json &drv = member(j, "driver", kEmptyObject);
  a->driverVersion = str(drv, "version", m.generation == 2 ? "20.00.01.00-vmw" : "15.00.00.00-vmw");
  a->driverReleaseDate = str(drv, "releaseDate", "2018/05/04");
  // An address of 0 is replaced in mpiNormalize by one derived from the SCSI host number.
  a->sasAddress = numOf<uint64_t>(j, "adapter", "sasAddress", 0);
  const json &f = member(j, "facts", kEmptyObject);
  m.msgVersion = numOf<uint16_t>(f, "adapter facts", "msgVersion", m.msgVersion);
  m.headerVersion = numOf<uint16_t>(f, "adapter facts", "headerVersion", m.headerVersion);
  m.iocNumber = numOf<uint8_t>(f, "adapter facts", "iocNumber", 0);
  m.productId = numOf<uint16_t>(f, "adapter facts", "productId", 0);
  m.fwVersion = numOf<uint32_t>(f, "adapter facts", "fwVersion", m.fwVersion);
  m.nvdataVersion = numOf<uint32_t>(f, "adapter facts", "nvdataVersion", m.nvdataVersion);
  m.biosVersion = numOf<uint32_t>(f, "adapter facts", "biosVersion", m.biosVersion);
  m.maxDevHandle = numOf<uint16_t>(f, "adapter facts", "maxDevHandle", m.maxDevHandle);
  m.maxTargets = numOf<uint16_t>(f, "adapter facts", "maxTargets", m.maxTargets);
  m.maxSasExpanders = numOf<uint16_t>(f, "adapter facts", "maxSasExpanders", m.maxSasExpanders);
  m.maxEnclosures = numOf<uint16_t>(f, "adapter facts", "maxEnclosures", m.maxEnclosures);
  m.requestCredit = numOf<uint16_t>(f, "adapter facts", "requestCredit", m.requestCredit);
  m.replyFrameSize = numOf<uint8_t>(f, "adapter facts", "replyFrameSize", m.replyFrameSize);
  m.factsFail = flagOrBit(f, "adapter facts", "fail", false);
  // The running image's body: at most the largest image the tools make.
  m.firmwareBodyBytes = static_cast<uint32_t>(numUpTo(j, "adapter", "firmwareBodyBytes", m.firmwareBodyBytes, 16u << 20));
  m.bootBlockBytes = numOf<uint32_t>(j, "adapter", "bootBlockBytes", 0);
  if (m.bootBlockBytes != 0 && (m.bootBlockBytes < 256 || m.bootBlockBytes > (1u << 20)))
    throw Error{"bootBlockBytes: 0, or 256 to 1 MiB"};
  const json &raid = member(j, "raid", kEmptyObject);
  // Without integrated-RAID firmware the limits and capabilities fall back to 0, which also leaves
  // the top of the handle range to other devices in mpiValidate. A limit given in the state holds
  // for either firmware.
  m.maxVolumes = numOf<uint8_t>(raid, "adapter raid", "maxVolumes", m.irFirmware ? m.maxVolumes : 0);
  m.maxPhysDisks = numOf<uint8_t>(raid, "adapter raid", "maxPhysDisks", m.irFirmware ? m.maxPhysDisks : 0);
  m.maxGlobalHotSpares = numOf<uint8_t>(raid, "adapter raid", "maxGlobalHotSpares", m.irFirmware ? m.maxGlobalHotSpares : 0);
  m.raidCapabilities = numOf<uint32_t>(raid, "adapter raid", "capabilities", m.irFirmware ? m.raidCapabilities : 0);
  m.opBlocksPerSecond = numOf<uint64_t>(raid, "adapter raid", "blocksPerSecond", m.opBlocksPerSecond);
  m.metadataMb = numOf<uint16_t>(raid, "adapter raid", "metadataMb", m.metadataMb);
  m.phys = numOf<uint8_t>(j, "adapter", "phys", 8);
  for (const json &e : member(j, "enclosures", kEmptyArray)) {
    SimEnclosure en;
    readEnclosure(e, &en);
    // An entry is made only when the state names one of these identities; mpiNormalize creates the
    // others and fills handles left at 0. The key is the enclosure's device handle, so
    // readEnclosure has to come first.
    if (e.contains("enclosureHandle") || e.contains("expanderHandle") || e.contains("secondExpanderSasAddress")) {
      MpiEnclosureIds &ids = m.enclosureIds[en.deviceId];
      ids.enclosureHandle = numOf<uint16_t>(e, "enclosure", "enclosureHandle", 0);
      ids.expanderHandle = numOf<uint16_t>(e, "enclosure", "expanderHandle", 0);
      ids.secondExpanderAddress = numOf<uint64_t>(e, "enclosure", "secondExpanderSasAddress", 0);
      ids.secondExpanderHandle = numOf<uint16_t>(e, "enclosure", "secondExpanderHandle", 0);
    }
    a->enclosures.push_back(std::move(en));
  }
  const json &drives = member(j, "drives", kEmptyArray);
  a->drives.reserve(a->drives.size() + drives.size());  // no drive moved as the list grows
  for (const json &d : drives) {
    SimDrive dr;
    readDrive(d, &dr);
    readDriveExtra(d, dr.deviceId, &m);
    a->drives.push_back(std::move(dr));
  }
  // Pulled drives share the driveExtras map with the drives in place, keyed by device handle. That
  // works because mpiValidate refuses a handle used by both.
  for (const json &d : member(j, "pulledDrives", kEmptyArray)) {
    SimDrive dr;
    readDrive(d, &dr);
    readDriveExtra(d, dr.deviceId, &m);
    a->pulled.push_back(std::move(dr));
  }
  for (const json &v : member(j, "volumes", kEmptyArray)) {
    MpiVolume vol;
    readVolume(v, &vol);
    m.volumes.push_back(std::move(vol));
  }
  for (const json &d : member(j, "physDisks", kEmptyArray)) {
    MpiPhysDisk pd;
    readPhysDisk(d, &pd);
    m.physDisks.push_back(std::move(pd));
  }
  const json &pages = member(j, "pages", kEmptyObject);
  if (!pages.is_object()) throw Error{"adapter pages must be an object"};
  for (auto it = pages.begin(); it != pages.end(); ++it) {
    // The key is the page's name. Both a name without a specification and a page that is not kept
    // are refused, so a misspelled page does not pass unnoticed.
    const MpiPageSpec *desc = mpiPageSpecByName(it.key());
    if (!desc || !desc->kept) throw Error{"adapter pages: " + it.key() + " is no page the adapter keeps"};
    // The copies are completed once the PHYs are known (mpiNormalize); a
    // patch applies to the default, so the default comes first.
    const json &copies = it.value();
    if (!copies.is_object()) throw Error{"adapter pages: " + it.key() + " must be an object"};
    MpiPageCopies &c = m.pages[pageKey(desc->type, desc->extType, desc->number)];
    Bytes base = mpiDefaultPage(*a, *desc);
    const std::string where = "page " + it.key();
    // The copies form a chain: the default starts from the built page, NVRAM from the default, the
    // current copy from NVRAM. A state that patches only "nvram" therefore changes the current
    // copy too; to let them differ, give "current" as well. Its patches apply to the NVRAM copy,
    // not to the default.
    c.defaults = copies.contains("default") ? readPageCopy(copies["default"], base, where) : base;
    c.nvram = copies.contains("nvram") ? readPageCopy(copies["nvram"], c.defaults, where) : c.defaults;
    c.current = copies.contains("current") ? readPageCopy(copies["current"], c.nvram, where) : c.nvram;
  }
  // The value is null, which readEvents and readLog take as an absent section. A static reference
  // avoids binding to a temporary.
  static const json &kAbsent = *new json;  // kept until the process ends, as kEmptyObject
  // find is used because operator[] on a const object requires the key to exist.
  const auto events = j.find("events"), log = j.find("log");
  readEvents(events == j.end() ? kAbsent : *events, &m);
  readLog(log == j.end() ? kAbsent : *log, &m);
  readDiag(j, &m);
  const json &slots = member(j, "slotStatus", kEmptyObject);
  for (auto it = slots.begin(); it != slots.end(); ++it) {
    unsigned encl = 0, slot = 0;
    char tail = 0;
    // The trailing %c catches anything behind the slot number: "2:5" converts two fields and
    // passes, "2:5x" converts three and is refused. The limits keep both numbers within 16 bits
    // for the key.
    if (std::sscanf(it.key().c_str(), "%u:%u%c", &encl, &slot, &tail) != 2 || encl > 0xFFFF || slot > 0xFFFF)
      throw Error{"slotStatus: keys are enclosure handle:slot"};
    // The handle goes into the high half and the slot into the low half: "2:5" becomes 0x00020005.
    m.slotStatus[encl << 16 | slot] = numValueOf<uint32_t>(it.value(), "adapter", "slotStatus", 0);
  }
  const json &dl = member(j, "download", kEmptyObject);
  m.download.active = flagOrBit(dl, "adapter download", "active", false);
  m.download.imageType = numOf<uint8_t>(dl, "adapter download", "imageType", 0);
  // Read before the bytes received, which may not exceed it.
  m.download.totalSize = numOf<uint32_t>(dl, "adapter download", "totalSize", 0);
  // Bytes received of the image: never more than it holds.
  m.download.received =
      static_cast<uint32_t>(numUpTo(dl, "adapter download", "received", 0, m.download.totalSize));
  // The owner is a process id (0: none).
  m.download.owner = static_cast<int32_t>(numUpTo(dl, "adapter download", "owner", 0, INT32_MAX));
  readFlashFiles(j, dl, &m);
  m.resetCount = numOf<uint32_t>(j, "adapter", "resetCount", 0);
  m.flashId = numOf<uint64_t>(j, "adapter", "flashId", 0);
  m.toolboxCleanRefused = flagOrBit(j, "adapter", "toolboxCleanRefused", false);
  m.dropSparesWithLastVolume = flagOrBit(j, "adapter", "dropSparesWithLastVolume", false);
}

// Writes the keys readAdapter takes. A key left out must be one whose fallback in the reader
// equals the value omitted, so a changed fallback there also changes the meaning of states saved
// earlier.
json writeAdapter(const SimAdapter &a) {
  const SimMpi &m = a.mpi;
  json j;
  if (!m.label.empty()) j["label"] = m.label;
  j["generation"] = m.generation;
  j["adapterType"] = m.adapterType;
  j["firmware"] = m.irFirmware ? "IR" : "IT";
  if (m.irDisabled) j["irDisabled"] = true;
  j["paths"] = json::array();
  for (const MpiPath &p : m.paths) j["paths"].push_back(writePath(p));
  if (!m.signatureBases.empty()) {
    j["signatureBases"] = json::array();
    for (uint32_t b : m.signatureBases) j["signatureBases"].push_back(hex32(b));
  }
  if (!m.receptacleIds.empty()) j["receptacleIds"] = m.receptacleIds;
  j["hostNo"] = a.hostNo;
  j["adapterName"] = a.adapterName;
  j["pci"] = {{"bus", a.bus},           {"device", a.device},        {"function", a.function},
              {"segment", m.segment},   {"irq", a.irq},              {"lanes", a.pcieLanes},
              {"vendorId", hex16(m.vendorId)}, {"deviceId", hex16(m.deviceId)}, {"revision", m.revision},
              {"subVendorId", hex16(m.subVendorId)}, {"subDeviceId", hex16(m.subDeviceId)}};
  // The reader falls back to the device number, so the slot is written only when it differs from
  // that.
  if (m.pciSlot != a.device) j["pci"]["slot"] = m.pciSlot;
  j["driver"] = {{"version", a.driverVersion}, {"releaseDate", a.driverReleaseDate}};
  j["sasAddress"] = hex64(a.sasAddress);
  j["phys"] = m.phys;
  j["facts"] = {{"msgVersion", hex16(m.msgVersion)},  {"headerVersion", hex16(m.headerVersion)},
                {"iocNumber", m.iocNumber},           {"productId", hex16(m.productId)},
                {"fwVersion", hex32(m.fwVersion)},    {"nvdataVersion", hex32(m.nvdataVersion)},
                {"biosVersion", hex32(m.biosVersion)}, {"maxDevHandle", hex16(m.maxDevHandle)},
                {"maxTargets", m.maxTargets},         {"maxSasExpanders", m.maxSasExpanders},
                {"maxEnclosures", m.maxEnclosures},   {"requestCredit", m.requestCredit},
                {"replyFrameSize", m.replyFrameSize}};
  if (m.factsFail) j["facts"]["fail"] = true;
  // A freshly made SimMpi supplies the initial value to compare with, so the number is not
  // repeated here and cannot drift from the one the reader falls back to.
  if (m.firmwareBodyBytes != SimMpi{}.firmwareBodyBytes) j["firmwareBodyBytes"] = m.firmwareBodyBytes;
  if (m.bootBlockBytes) j["bootBlockBytes"] = m.bootBlockBytes;
  j["raid"] = {{"maxVolumes", m.maxVolumes},         {"maxPhysDisks", m.maxPhysDisks},
               {"maxGlobalHotSpares", m.maxGlobalHotSpares}, {"capabilities", hex32(m.raidCapabilities)},
               {"blocksPerSecond", m.opBlocksPerSecond}, {"metadataMb", m.metadataMb}};
  j["enclosures"] = json::array();
  for (const SimEnclosure &e : a.enclosures) {
    json x = writeEnclosure(e);
    // The handles are saved even when mpiNormalize assigned them. On the next load they are no
    // longer 0 and stay as they are, so an enclosure added later does not shift the others.
    MpiEnclosureIds ids = mpiEnclosureIds(a, e.deviceId);
    x["enclosureHandle"] = ids.enclosureHandle;
    x["expanderHandle"] = ids.expanderHandle;
    if (ids.secondExpanderAddress) {
      x["secondExpanderSasAddress"] = hex64(ids.secondExpanderAddress);
      x["secondExpanderHandle"] = ids.secondExpanderHandle;
    }
    j["enclosures"].push_back(x);
  }
  j["drives"] = json::array();
  for (const SimDrive &d : a.drives) {
    json x = writeDrive(d);
    writeDriveExtra(m, d.deviceId, &x);
    j["drives"].push_back(x);
  }
  if (!a.pulled.empty()) {
    j["pulledDrives"] = json::array();
    // The extras are written with pulled drives too, so a drive keeps its second port and other
    // extras while it is out.
    for (const SimDrive &d : a.pulled) {
      json x = writeDrive(d);
      writeDriveExtra(m, d.deviceId, &x);
      j["pulledDrives"].push_back(x);
    }
  }
  j["volumes"] = json::array();
  for (const MpiVolume &v : m.volumes) j["volumes"].push_back(writeVolume(v));
  j["physDisks"] = json::array();
  for (const MpiPhysDisk &d : m.physDisks) j["physDisks"].push_back(writePhysDisk(d));
  // Kept pages: only the copies that differ from what they come from.
  json pages = json::object();
  // The walk goes over the page specifications instead of the stored map, as the map's key does
  // not tell the name to write.
  for (const MpiPageSpec *desc : mpiKeptPages()) {
    auto it = m.pages.find(pageKey(desc->type, desc->extType, desc->number));
    if (it == m.pages.end()) continue;
    const MpiPageCopies &c = it->second;
    json x = json::object();
    // A copy is left out when it equals the one readAdapter would derive it from: the default from
    // the built page, NVRAM from the default, current from NVRAM. If only NVRAM was changed, both
    // "nvram" and "current" are written, because the current copy, still at the default, now
    // differs from NVRAM.
    if (c.defaults != mpiDefaultPage(a, *desc)) x["default"] = toHex(c.defaults.data(), c.defaults.size());
    if (c.nvram != c.defaults) x["nvram"] = toHex(c.nvram.data(), c.nvram.size());
    if (c.current != c.nvram) x["current"] = toHex(c.current.data(), c.current.size());
    // A page with nothing to tell gets no key; mpiNormalize rebuilds it from its default.
    if (!x.empty()) pages[mpiPageName(*desc)] = x;
  }
  j["pages"] = pages;
  j["events"] = writeEvents(m);
  j["log"] = writeLog(m);
  if (!m.slotStatus.empty()) {
    json slots = json::object();
    // The reverse of the key made in readAdapter: 0x00020005 becomes "2:5".
    for (const auto &[key, status] : m.slotStatus)
      slots[std::to_string(key >> 16) + ":" + std::to_string(key & 0xFFFF)] = hex32(status);
    j["slotStatus"] = slots;
  }
  json diag = writeDiag(m);
  if (!diag.empty()) j["diagBuffers"] = diag;
  // The owner keeps its session after the image is complete, until the reset, so a download that
  // is no longer active still has to be saved while it has an owner.
  if (m.download.active || m.download.owner) {
    j["download"] = {{"active", m.download.active}, {"imageType", m.download.imageType},
                     {"totalSize", m.download.totalSize}, {"received", m.download.received},
                     {"owner", m.download.owner}};
    if (!m.download.part.empty()) j["download"]["part"] = m.download.part;
  }
  if (!m.flashRegions.empty()) {
    json regions = json::object();
    for (const auto &[type, name] : m.flashRegions) {
      char key[4];
      // Two lower-case digits are the only form readFlashFiles accepts: type 10 becomes "0a".
      std::snprintf(key, sizeof key, "%02x", type);
      regions[key] = name;
    }
    j["flashRegions"] = regions;
  }
  j["resetCount"] = m.resetCount;
  j["flashId"] = hex64(m.flashId);
  if (m.toolboxCleanRefused) j["toolboxCleanRefused"] = true;
  if (m.dropSparesWithLastVolume) j["dropSparesWithLastVolume"] = true;
  return j;
}

// Fills in values that are zero, empty or absent and mostly keeps those that are given, so running
// it on a completed state assigns no new handles. It also drops stale enclosure entries and
// surplus events and log entries. A second port's handle that is already in use ends it with a
// runtime_error, not with a text as in mpiValidate.
void mpiNormalize(SimSystemState &sys) {
  for (size_t ai = 0; ai < sys.adapters.size(); ++ai) {
    SimAdapter &a = sys.adapters[ai];
    SimMpi &m = a.mpi;
    // The product id combines the SAS type, the firmware's personality and a value by generation.
    // A product id given in the state is kept, even if it does not match the firmware.
    if (!m.productId) {
      uint16_t family = m.generation == 2 ? 0x13 : 0x21;
      m.productId = static_cast<uint16_t>(kMpi2ProductTypeSas | (m.irFirmware ? kMpi2ProductPersonalityIr : kMpi2ProductPersonalityIt) | family);
    }
    // The host number goes above the low 16 bits: host 2 gets 0x500605B000020000. Different hosts
    // thus get different addresses, and the low bits stay free.
    if (!a.sasAddress) a.sasAddress = 0x500605B000000000ull | (static_cast<uint64_t>(a.hostNo) << 16);
    // Stands after the address is settled, because it takes that address as its fallback.
    if (!m.flashId) m.flashId = a.sasAddress;
    if (a.adapterName.empty()) a.adapterName = "vmhba" + std::to_string(a.hostNo);
    for (SimEnclosure &e : a.enclosures) fwNormalizeEnclosure(e);
    const std::string where = "adapter " + std::to_string(ai);
    for (std::vector<SimDrive> *list : {&a.drives, &a.pulled})
      for (SimDrive &d : *list) {
        // Blocks already present win over the layout, which is only a description to build them
        // from. It is dropped afterwards so that it is not applied a second time.
        if (!d.disk.layout.is_null() && d.disk.blocks.empty())
          buildPartitionLayoutAt(where + ", drive " + std::to_string(d.deviceId), d.disk.layout, d.rawBlocks,
                                 d.blockSize, &d.disk);
        d.disk.layout = nullptr;
      }
    // Enclosure handles from 2 (1 is the adapter's own), expander handles
    // above every device handle in use.
    std::set<uint16_t> encl, used;
    // All handles the state gives are collected before the first one is assigned; otherwise an
    // assigned handle could take one that a later device already names.
    for (const SimDrive &d : a.drives) used.insert(d.deviceId);
    for (const SimDrive &d : a.pulled) used.insert(d.deviceId);
    for (const SimEnclosure &e : a.enclosures) used.insert(e.deviceId);
    for (const auto &[id, x] : m.driveExtras)
      if (x.secondHandle) {
        // A failed insert means that a drive, an enclosure or another second port holds this
        // handle already.
        if (!used.insert(x.secondHandle).second) throw std::runtime_error("secondHandle: a handle in use");
      }
    for (const auto &[id, ids] : m.enclosureIds) {
      if (ids.enclosureHandle) encl.insert(ids.enclosureHandle);
      if (ids.expanderHandle) used.insert(ids.expanderHandle);
      if (ids.secondExpanderHandle) used.insert(ids.secondExpanderHandle);
    }
    uint16_t nextEncl = 2;
    for (const SimEnclosure &e : a.enclosures) {
      // operator[] creates the entry of an enclosure the state gave no identities for, so after
      // this loop no enclosure of the adapter is without one.
      MpiEnclosureIds &ids = m.enclosureIds[e.deviceId];
      if (!ids.enclosureHandle) {
        while (encl.count(nextEncl)) ++nextEncl;
        // Example: with handle 3 given by the state, the first enclosure without a handle gets 2
        // and the next one 4.
        ids.enclosureHandle = nextEncl;
        encl.insert(nextEncl);
      }
      if (!ids.expanderHandle) {
        // The lowest handle free above the adapter's own PHYs.
        uint16_t h = static_cast<uint16_t>(a.mpi.phys + 1);
        while (used.count(h)) ++h;
        // With 8 PHYs the search starts at 9; if 9 and 10 are taken, the expander gets 11.
        // Recording it at once keeps the next search from finding it again.
        ids.expanderHandle = h;
        used.insert(h);
      }
      // A second expander gets a handle only if it has an address, since address 0 means that
      // there is none.
      if (ids.secondExpanderAddress && !ids.secondExpanderHandle) {
        uint16_t h = static_cast<uint16_t>(a.mpi.phys + 1);
        while (used.count(h)) ++h;
        ids.secondExpanderHandle = h;
        used.insert(h);
      }
    }
    // Entries whose enclosure is gone are removed. Their handles still counted as used above, so
    // they are not handed out again in this run. The iterator comes from erase, as the erased one
    // is no longer valid.
    for (auto it = m.enclosureIds.begin(); it != m.enclosureIds.end();) {
      bool present = false;
      for (const SimEnclosure &e : a.enclosures) present = present || e.deviceId == it->first;
      it = present ? std::next(it) : m.enclosureIds.erase(it);
    }
    // Volumes: handles from MaxDevHandle down, sizes from their members.
    std::set<uint16_t> handles;
    for (const MpiVolume &v : m.volumes)
      if (v.handle) handles.insert(v.handle);
    for (MpiVolume &v : m.volumes) {
      if (!v.handle) {
        // With MaxDevHandle 511 the first volume gets 511 and the second 510, within the range at
        // the top that mpiValidate demands of volumes.
        uint16_t h = m.maxDevHandle;
        while (handles.count(h)) --h;
        v.handle = h;
        handles.insert(h);
      }
      // The adapter's top digit is replaced by 6 and its low 16 bits by the volume's handle, which
      // must be settled before: address 0x500605B000020000 and handle 0x01FF give
      // 0x600605B0000201FF.
      if (!v.wwid) v.wwid = (a.sasAddress & 0x0FFFFFFFFFFF0000ull) | 0x6000000000000000ull | v.handle;
      // A volume without members has nothing to derive a size from and keeps 0; mpiValidate
      // refuses it.
      if (!v.maxLba && !v.members.empty()) v.maxLba = mpiLargestMaxLba(a, v);
      // Comes after maxLba is filled in, since the layout is built for the size mpiVolumeBlocks
      // gives for this volume.
      if (!v.disk.layout.is_null() && v.disk.blocks.empty())
        buildPartitionLayoutAt(where + ", volume " + std::to_string(v.handle), v.disk.layout, mpiVolumeBlocks(v),
                               v.blockSize, &v.disk);
      v.disk.layout = nullptr;
      for (size_t i = 0; i < v.members.size(); ++i)
        if (MpiPhysDisk *pd = mpiPhysDisk(a, v.members[i])) {
          // The volume's member list decides and replaces the volume named by the disk itself. If
          // two volumes list the same disk, the later one gets it, and mpiValidate then finds that
          // it does not belong to the earlier one.
          pd->volume = v.handle;
          // RAID1 marks its first member 1 and its second 2; the other types use the position, so
          // three members get 0, 1 and 2. A map that is not 0 is kept.
          if (!pd->map) pd->map = v.type == 2 ? static_cast<uint8_t>(i == 0 ? 1 : 2) : static_cast<uint8_t>(i);
        }
    }
    // Kept pages the state does not give come from their defaults.
    for (const MpiPageSpec *desc : mpiKeptPages()) {
      uint32_t key = pageKey(desc->type, desc->extType, desc->number);
      // Pages read from the state already have their three copies. The others are built here,
      // after product id, addresses, handles and volumes are settled, and start with all copies
      // alike.
      if (m.pages.count(key)) continue;
      MpiPageCopies &c = m.pages[key];
      c.defaults = mpiDefaultPage(a, *desc);
      c.nvram = c.current = c.defaults;
    }
    // Both lists lose their oldest entries, but from opposite ends: events run oldest first and
    // are cut at the front, the log runs newest first and is cut at the back. With 50 slots and 53
    // events the first three go.
    if (m.events.size() > m.eventSlots)
      m.events.erase(m.events.begin(), m.events.begin() + static_cast<long>(m.events.size() - m.eventSlots));
    while (m.log.size() > m.logCapacity) m.log.pop_back();
    (void)ai;
  }
}

namespace {

// Sets the text and returns false in one expression, so that a check can end with a single return.
// The error pointer must not be null.
[[nodiscard]] bool refuse(std::string *error, std::string text) {
  *error = std::move(text);
  return false;
}

}  // namespace

// Expects a state completed by mpiNormalize and stops at the first broken rule, with the adapter's
// index in the text. The three sets declared here span all adapters; those inside the loop start
// empty for the next one.
[[nodiscard]] bool mpiValidate(const SimSystemState &sys, std::string *error) {
  std::set<uint32_t> instances;
  std::set<std::pair<std::string, uint32_t>> nodeIocs;
  std::set<uint16_t> hosts;
  // RAID controllers and adapters share the SCSI host numbers, so the controllers' numbers are
  // entered before the adapters claim theirs.
  for (const SimController &c : sys.controllers) hosts.insert(c.hostNo);
  for (size_t ai = 0; ai < sys.adapters.size(); ++ai) {
    const SimAdapter &a = sys.adapters[ai];
    const SimMpi &m = a.mpi;
    const std::string where = "adapter " + std::to_string(ai) + ": ";
    if (m.paths.empty()) return refuse(error, where + "no path: a management instance or a control node");
    for (const MpiPath &p : m.paths) {
      if (p.mgmt) {
        if (p.instance > 1022)
          return refuse(error, where + "management instance " + std::to_string(p.instance) + " beyond 1022");
        if (!instances.insert(p.instance).second)
          return refuse(error, where + "management instance " + std::to_string(p.instance) + " is used twice");
      } else {
        bool known = false;
        for (const char *n : kMsgzolNodes) known = known || p.node == n;
        if (!known) return refuse(error, where + "control node " + p.node + " is none of the driver's nodes");
        if (p.iocNumber > kMsgzolMaxIocNumber)
          return refuse(error, where + "IOC number " + std::to_string(p.iocNumber) + " beyond 254");
        // The pair of node and number must be unique: two adapters may both be IOC 0 if they are
        // on different nodes.
        if (!nodeIocs.insert({p.node, p.iocNumber}).second)
          return refuse(error, where + p.node + " IOC number " + std::to_string(p.iocNumber) + " is used twice");
      }
    }
    if (!hosts.insert(a.hostNo).second)
      return refuse(error, where + "SCSI host " + std::to_string(a.hostNo) + " is used twice");
    if (a.mpi.phys < 1 || a.mpi.phys > 24) return refuse(error, where + "phys must be 1 to 24");
    if (m.eventSlots < 1 || m.eventSlots > 1024) return refuse(error, where + "event slots must be 1 to 1024");
    if (m.logCapacity > 1024) return refuse(error, where + "log capacity beyond 1024 entries");
    // Device handles: the adapter's PHYs take 1 .. phys, volumes the top
    // MaxVolumes handles up to MaxDevHandle.
    const unsigned lowest = a.mpi.phys + 1u;
    // With 8 PHYs, MaxDevHandle 511 and 2 volumes, other devices may use 9 to 509 and volumes 510
    // and 511. The comparison keeps the difference from wrapping when MaxVolumes is larger; the
    // base is then 0 and no device handle is accepted.
    const unsigned volumeBase = m.maxDevHandle >= m.maxVolumes ? m.maxDevHandle - m.maxVolumes : 0u;
    std::set<uint16_t> handles;
    // Checks the range and then records the handle in a set shared by enclosures, expanders,
    // drives and pulled drives, so a clash between different kinds of device is found as well.
    auto claim = [&](uint16_t h, const std::string &what) {
      if (h < lowest || h > volumeBase)
        return refuse(error, where + what + ": handle " + std::to_string(h) + " outside " + std::to_string(lowest) +
                                 " to " + std::to_string(volumeBase));
      if (!handles.insert(h).second) return refuse(error, where + what + ": handle " + std::to_string(h) + " used twice");
      return true;
    };
    for (const SimEnclosure &e : a.enclosures) {
      if (!claim(e.deviceId, "enclosure " + std::to_string(e.deviceId))) return false;
      MpiEnclosureIds ids = mpiEnclosureIds(a, e.deviceId);
      if (!claim(ids.expanderHandle, "expander of enclosure " + std::to_string(e.deviceId))) return false;
    }
    std::set<uint16_t> enclHandles;
    for (const SimEnclosure &e : a.enclosures)
      if (!enclHandles.insert(mpiEnclosureIds(a, e.deviceId).enclosureHandle).second || mpiEnclosureIds(a, e.deviceId).enclosureHandle < 2)
        return refuse(error, where + "enclosure " + std::to_string(e.deviceId) + ": enclosure handle used twice or below 2");
    std::set<uint64_t> addresses;
    std::string holder;
    // The same set goes on to claimSasAddresses for the drives below, so an address claimed here
    // cannot be used by a drive again.
    if (uint64_t reused = 0; !claimDeviceAddresses(a, &addresses, &reused, &holder))
      return refuse(error, where + holder + ": SAS address " + hex64(reused) + " used twice");
    // Serves drives in place and pulled ones alike: a pulled drive keeps its claim on its handle
    // and addresses.
    auto checkDrive = [&](const SimDrive &d, const char *what) {
      const std::string drv = std::string(what) + " " + std::to_string(d.deviceId);
      if (!claim(d.deviceId, drv)) return false;
      if (uint64_t reused = 0; !claimSasAddresses(a, d, &addresses, &reused))
        return refuse(error, where + drv + ": SAS address " + hex64(reused) + " used twice");
      if (d.blockSize != 512 && d.blockSize != 520 && d.blockSize != 4096)
        return refuse(error, where + drv + ": block size " + std::to_string(d.blockSize) + " is not 512, 520 or 4096");
      // 0xFFFF means that the drive sits in no enclosure, so there is no slot to check.
      if (d.enclosureDeviceId != 0xFFFF) {
        bool found = false;
        // Slots count from 0: with 24 slots, 23 is the last one accepted. An enclosure that is not
        // found leaves the result false, so it gives the same error.
        for (const SimEnclosure &e : a.enclosures)
          if (e.deviceId == d.enclosureDeviceId) found = d.slot < e.slots;
        if (!found)
          return refuse(error, where + drv + ": no slot " + std::to_string(d.slot) + " in enclosure " +
                                   std::to_string(d.enclosureDeviceId));
      }
      return true;
    };
    // Only drives in place compete for a slot. A pulled drive may name one that another drive has
    // taken since, so the loop over pulled drives leaves this check out.
    std::set<std::pair<uint16_t, uint8_t>> slots;
    for (const SimDrive &d : a.drives) {
      if (!checkDrive(d, "drive")) return false;
      if (d.enclosureDeviceId != 0xFFFF && !slots.insert({d.enclosureDeviceId, d.slot}).second)
        return refuse(error, where + "drive " + std::to_string(d.deviceId) + ": slot taken twice");
    }
    for (const SimDrive &d : a.pulled)
      if (!checkDrive(d, "pulled drive")) return false;
    // Integrated RAID.
    if (!m.irFirmware && (!m.volumes.empty() || !m.physDisks.empty()))
      return refuse(error, where + "volumes and physical disks need integrated-RAID firmware");
    if (m.volumes.size() > m.maxVolumes)
      return refuse(error, where + std::to_string(m.volumes.size()) + " volumes, IOC page 6 allows " +
                               std::to_string(m.maxVolumes));
    if (m.physDisks.size() > m.maxPhysDisks)
      return refuse(error, where + std::to_string(m.physDisks.size()) + " physical disks, IOC page 6 allows " +
                               std::to_string(m.maxPhysDisks));
    std::set<uint8_t> nums;
    std::set<uint16_t> diskDrives;
    size_t spares = 0;
    for (const MpiPhysDisk &pd : m.physDisks) {
      const std::string disk = "physical disk " + std::to_string(pd.num);
      // 255 is refused because it stands for no disk in a volume's operation.
      if (!nums.insert(pd.num).second || pd.num == 0xFF)
        return refuse(error, where + disk + ": number used twice (or 255)");
      bool isDrive = false;
      // An NVMe drive in place cannot be a physical disk. A pulled drive counts as present here,
      // so a physical disk may remain configured while its drive is out.
      for (const SimDrive &d : a.drives) isDrive = isDrive || (d.deviceId == pd.deviceId && !mpiIsNvme(d));
      for (const SimDrive &d : a.pulled) isDrive = isDrive || d.deviceId == pd.deviceId;
      if (!isDrive) return refuse(error, where + disk + ": " + std::to_string(pd.deviceId) + " is no drive");
      if (!diskDrives.insert(pd.deviceId).second)
        return refuse(error, where + disk + ": drive " + std::to_string(pd.deviceId) + " is a physical disk twice");
      // A disk without a volume is a hot spare and counts toward the limit checked after the loop.
      if (!pd.volume) ++spares;
    }
    if (spares > m.maxGlobalHotSpares)
      return refuse(error, where + std::to_string(spares) + " hot spares, IOC page 6 allows " +
                               std::to_string(m.maxGlobalHotSpares));
    std::set<uint16_t> volHandles;
    std::set<uint8_t> members;
    for (const MpiVolume &v : m.volumes) {
      const std::string vol = "volume " + std::to_string(v.handle);
      // The complement of the range claim() allows, so a volume's handle cannot meet that of
      // another device and needs only its own set.
      if (v.handle <= volumeBase || v.handle > m.maxDevHandle)
        return refuse(error, where + vol + ": handle outside the volumes' " + std::to_string(volumeBase + 1) + " to " +
                                 std::to_string(m.maxDevHandle));
      if (!volHandles.insert(v.handle).second) return refuse(error, where + vol + ": handle used twice");
      if (v.type != 0 && v.type != 1 && v.type != 2 && v.type != 5)
        return refuse(error, where + vol + ": volume type " + std::to_string(v.type) + " unknown");
      if (v.members.empty() || v.members.size() > 10)
        return refuse(error, where + vol + ": 1 to 10 members");
      if (v.type == 2 && v.members.size() != 2) return refuse(error, where + vol + ": RAID1 has two members");
      for (uint8_t n : v.members) {
        const MpiPhysDisk *pd = mpiPhysDisk(a, n);
        if (!pd) return refuse(error, where + vol + ": member " + std::to_string(n) + " is no physical disk");
        // The link is kept on both sides, in the member list and in the disk; here the two must
        // agree.
        if (pd->volume != v.handle)
          return refuse(error, where + vol + ": physical disk " + std::to_string(n) + " belongs elsewhere");
        // The set covers all volumes of the adapter, so it also catches a number listed twice
        // within one volume, which the check above lets through.
        if (!members.insert(n).second)
          return refuse(error, where + vol + ": physical disk " + std::to_string(n) + " is a member twice");
      }
    }
    // Runs after the volumes' loop because only then does volHandles hold all their handles.
    for (const MpiPhysDisk &pd : m.physDisks)
      if (pd.volume && !volHandles.count(pd.volume))
        return refuse(error, where + "physical disk " + std::to_string(pd.num) + ": volume " +
                                 std::to_string(pd.volume) + " does not exist");
  }
  return true;
}

}  // namespace hwsim
