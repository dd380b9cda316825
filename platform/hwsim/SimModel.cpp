/*
 * Turns the state-file JSON into the simulated system's model and back, through pairs of read and
 * write functions for each piece. Reading enters either with a finished JSON document or with
 * text; for text, a parser handler turns the elements of the big lists into model objects as they
 * complete and drops their JSON. Both ways end in readState, which fills a local state and hands
 * it to the caller only when everything has been read. The readers report a bad value by throwing
 * Error, which readState turns into a line of text. The clock has to be read before the
 * controllers, since their events and drive statistics take the current time from it.
 */
#include "platform/hwsim/SimModel.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <iterator>

#include "platform/hwsim/RecordFields.h"
#include "platform/hwsim/StateJson.h"
#include "platform/hwsim/SimAdapterJson.h"
#include "platform/hwsim/SimHooks.h"
#include "platform/hwsim/SimModelJson.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxPdRecords.h"
#include "qdx/QdxSasRecords.h"

namespace hwsim {

using nlohmann::json;
using namespace statejson;

// The pieces of the state file that other readers (the adapters) share.
namespace modeljson {

// One kind of binary record a controller keeps: the name it goes by in the state file and its
// fixed length in bytes.
struct RecordKind {
  const char *name;
  size_t size;
};

// The single list of record kinds. readController makes a zeroed buffer of the given size for each
// entry before looking at the file, and a name that is not here is refused. The sizes have to stay
// large enough for the structures laid over the bytes: readRecord casts ctrlInfo to QdxCtrlInfo
// and connectors to VZ_SAS_CONNECTORS and writes through the cast.
constexpr RecordKind kRecordKinds[] = {
    {"ctrlInfo", 2384},      {"properties", 64},        {"biosData", 64},
    {"mfcDefaults", 76},     {"mfcData", 32},           {"oemInfo", 24},
    {"batteryFru", 32},      {"prProperties", 208},     {"prPropertiesCompact", 120},
    {"prStatus", 16},        {"ccSchedule", 168},       {"ccScheduleCompact", 120},
    {"ccStatus", 16},        {"bbuStatus", 64},         {"bbuCapacity", 48},
    {"bbuDesign", 64},       {"bbuProperties", 32},     {"connectorModes", 5},
    {"connectors", 168},     {"laneInfo", 392},         {"alarm", 1},
    {"cfgAllowedOps", 4},    {"aecSettings", 40},       {"dpmSettings", 16},
    {"personality", 24},     {"profiles", 528},         {"iovInfo", 32},
    {"haType", 1},           {"autoPdCache", 16},       {"flashInfo", 24},
    {"cacheFlushCounters", 24}, {"sbrData", 263},       {"selfCheck", 72},
    {"bbuGasGauge", 12},     {"bbuVpd", 64},
    {"termLog", 1},          {"defaultProperties", 64},
    {"linkConfig", 560},     {"phyLinkSpeeds", 24},     {"powerInfo", 44},
    {"fwDebug", 80},
    {"bbuModes", 252},       {"bbuModule1", 64},        {"bbuModule2", 64},
    {"gasGaugeEeprom", 256}, {"bbuControl", 4},
    {"settingTexts", 1024},  {"perfMonitor", 12},
    {"downgrade", 4},        {"scapVpd", 256},          {"ggVpd", 256},
    {"behaviorModes", 128},  {"behaviorPending", 17},  {"vfQueueDepth", 136},
};

// Names and codes of the drive states. The writer puts the name in the file if the code is listed
// and the bare number if not, but the reader refuses an unlisted number, so a state the simulator
// can put a drive into needs an entry here for its saved file to load again.
constexpr Named kPdStates[] = {{"UGood", 0x00},     {"UBad", 0x01},      {"HotSpare", 0x02},
                               {"Offline", 0x10},   {"Failed", 0x11},    {"Rebuild", 0x14},
                               {"Online", 0x18},    {"Copyback", 0x20},  {"JBOD", 0x40},
                               {"UShielded", 0x80}, {"HotSpareShielded", 0x82}, {"ConfiguredShielded", 0x90}};
// There is no entry for 0, so a file that gives interface 0 is refused; a drive that leaves the
// member out gets 2, SAS, from readDrive.
constexpr Named kInterfaces[] = {{"SCSI", 1}, {"SAS", 2}, {"SATA", 3}, {"FC", 4}, {"PCIe", 5}};
constexpr Named kMedia[] = {{"HDD", 0}, {"SSD", 1}, {"FLASH", 2}};
// A drive's device and link speed codes as the drive records carry them
// (0: none reported).
constexpr Named kSpeeds[] = {{"none", 0},       {"1.5Gb/s", 1},   {"3.0Gb/s", 2},   {"6.0Gb/s", 3},
                             {"12.0Gb/s", 4},   {"2.5GT/s", 128}, {"5.0GT/s", 129}, {"8.0GT/s", 130},
                             {"16.0GT/s", 131}};
// writeDrive stores the power state as its number, not its name. That reads back because choiceAt
// takes either: 255 and "Transition" give the same value.
constexpr Named kPowerStates[] = {{"SpunUp", 0}, {"SpunDown", 1}, {"Transition", 0xFF}};
// A virtual drive's primary levels (17: an SSD cache).
constexpr unsigned kRaidLevels[] = {0, 1, 5, 6, 17};

// Reads a member that must be one of a table's entries, given by name, by number or by a number
// written as text. Names are tried first and have to match exactly, case included. A missing or
// null member gives `def`, which is not itself checked against the table. Everything else, such as
// a boolean, a fraction or an unlisted number, falls through to the error that lists the choices.
unsigned choiceAt(const json *v, const char *what, const char *key, const Named *table, size_t count, unsigned def) {
  if (!v || v->is_null()) return def;
  if (v->is_string()) {
    const std::string &text = v->get_ref<const std::string &>();
    for (size_t i = 0; i < count; ++i)
      if (text == table[i].name) return table[i].value;
  }
  // A negative number skips the lookup and goes straight to the error below. Converted to an
  // unsigned value first, it would be compared as some huge number and the reason for refusing it
  // would be lost.
  if ((v->is_number_integer() || v->is_string()) && !isNegative(*v)) {
    uint64_t n = 0;
    try {
      // A text that is no name may still be a number: "24" for a drive's state gives 24, which is
      // 0x18, Online. The Error thrown for other texts is caught so that the user sees the list of
      // choices and not a complaint about a number.
      n = numValue(*v, key, def);
    } catch (const Error &) {
      n = UINT64_MAX;  // a text that is no name and no number
    }
    for (size_t i = 0; i < count; ++i)
      if (table[i].value == n) return table[i].value;
  }
  std::string choices;
  for (size_t i = 0; i < count; ++i) {
    // Joins the entries with commas and a final "or". For the drive interfaces the message reads:
    // drive interface must be SCSI (1), SAS (2), SATA (3), FC (4) or PCIe (5).
    choices += i == 0 ? "" : i + 1 == count ? " or " : ", ";
    choices += std::string(table[i].name) + " (" + std::to_string(table[i].value) + ")";
  }
  throw Error{std::string(what) + " " + key + " must be " + choices};
}

namespace {

// The same for a drive's members, looked up in their index.
template <size_t N>
unsigned named(const MemberIndex &obj, const char *what, const char *key, const Named (&table)[N], unsigned def) {
  return choiceAt(obj.find(key), what, key, table, N, def);
}

}  // namespace

// The way back from choiceAt: the name of a listed value, or the plain number for an unlisted one,
// so that saving never fails and never hides an odd value behind a wrong name.
template <size_t N>
json nameOf(unsigned v, const Named (&table)[N]) {
  for (const Named &n : table)
    if (n.value == v) return n.name;
  return v;
}

// The position in each of these tables is the operation's number, used to index the `ops` arrays,
// and the text is its member name in the state file. Both orders therefore have to agree with the
// operation constants: writeLd, for one, looks at ops[kLdOpRecon] and expects it to be the entry
// called "recon". Renaming an entry makes the operations in saved files go unread.
constexpr const char *kPdOpNames[kPdOpCount] = {"rebuild", "patrolRead", "clear", "copyback", "erase"};
constexpr const char *kLdOpNames[kLdOpCount] = {"cc", "bgi", "init", "recon", "erase"};

// The running operations of a drive or virtual drive (`owner`); a field
// that does not fit is refused as, say, "drive copyback peer".
void readOps(const json &j, const char *owner, const char *const *names, unsigned count, SimOp *ops) {
  const json &o = member(j, "ops", kEmptyObject);
  for (unsigned i = 0; i < count; ++i) {
    // An operation that is not named leaves ops[i] as it was; nothing is cleared here. The callers
    // in this file pass drives and virtual drives they have just created. The test also has to
    // come before the lookup below, because indexing a constant JSON object with a missing key is
    // undefined.
    if (!o.contains(names[i])) continue;
    const json &v = o[names[i]];
    const std::string what = std::string(owner) + " " + names[i];
    SimOp &op = ops[i];
    // Being present is what makes an operation active. An empty object under "rebuild" is a
    // running rebuild that has done 0 of 0 and has no peer.
    op.active = true;
    op.paused = v.value("paused", false);
    op.mode = numOf<uint8_t>(v, what.c_str(), "mode", 0);
    op.done = numOf<uint64_t>(v, what.c_str(), "done", 0);
    op.total = numOf<uint64_t>(v, what.c_str(), "total", 0);
    op.started = numOf<uint32_t>(v, what.c_str(), "started", 0);
    // `started` is read first because it is the default here: an operation that does not say when
    // it last advanced counts as last advanced when it started.
    op.lastTick = numOf<uint32_t>(v, what.c_str(), "lastTick", op.started);
    op.peer = numOf<uint16_t>(v, what.c_str(), "peer", 0xFFFF);
  }
}

// Writes the active operations alone, since readOps takes a present member as a running one. If
// none is active, no "ops" member is added at all.
void writeOps(const SimOp *ops, const char *const *names, unsigned count, json *j) {
  json o = json::object();
  for (unsigned i = 0; i < count; ++i) {
    const SimOp &op = ops[i];
    if (!op.active) continue;
    json v = {{"paused", op.paused}, {"mode", op.mode},         {"done", op.done},
              {"total", op.total},   {"started", op.started},   {"lastTick", op.lastTick}};
    // 0xFFFF means there is no peer and is also what readOps assumes when the member is missing,
    // so it is left out.
    if (op.peer != 0xFFFF) v["peer"] = op.peer;
    o[names[i]] = v;
  }
  if (!o.empty()) (*j)["ops"] = o;
}

// Reads what is stored of a disk: its partition layout, kept as the JSON it came in, and the
// blocks that have contents, keyed by block number. Something other than an object is passed over
// without an error, but a "blocks" member of the wrong type is refused.
void readDisk(const json &j, SimDisk *d) {
  if (!j.is_object()) return;
  if (auto p = j.find("partitions"); p != j.end()) d->layout = *p;
  auto blocks = j.find("blocks");
  if (blocks == j.end()) return;
  const json &b = *blocks;
  if (!b.is_object()) throw Error{"blocks must be an object of block number to hex"};
  for (auto it = b.begin(); it != b.end(); ++it) {
    // JSON keys are texts, so the key is wrapped in a JSON value to go through the same sign test
    // as other numbers. It is tested before numText so that a minus sign gets its own message.
    if (isNegative(json(it.key()))) throw Error{"disk blocks: a block number cannot be negative"};
    const uint64_t lba = numText(it.key(), "blocks");
    const std::string &hex = textOf(it.value());
    // Two hex digits make a byte, so half the text's length is the most it can hold: 1024 digits
    // give a buffer of 512 bytes. The buffer is then cut to the number of bytes fromHex reports.
    Bytes data(hex.size() / 2);
    size_t n = 0;
    if (!fromHex(hex, data.data(), data.size(), &n)) throw Error{"bad block hex"};
    data.resize(n);
    d->blocks[lba] = std::move(data);
  }
}

// Adds nothing for a disk without layout and blocks. The callers pass an empty object and leave
// out the "disk" member if it is still empty afterwards.
void writeDisk(const SimDisk &d, json *j) {
  if (!d.layout.is_null()) (*j)["partitions"] = d.layout;
  if (d.blocks.empty()) return;
  json b = json::object();
  // The keys are decimal texts and the JSON object sorts them as texts, so block 10 comes before
  // block 9 in the file. Reading goes by the number, so that order carries no meaning.
  for (const auto &[lba, data] : d.blocks) b[std::to_string(lba)] = toHex(data.data(), data.size());
  (*j)["blocks"] = b;
}

// Replaces the list with the elements under `key`; a missing member leaves it empty. `key` also
// goes into the error texts, so a bad element is reported under the name the file uses for its
// list.
void readElements(const json &j, const char *key, std::vector<SesElement> *out) {
  out->clear();
  for (const json &e : member(j, key, kEmptyArray)) {
    SesElement el;
    size_t n = 0;
    const auto none = e.end(), status = e.find("status"), threshold = e.find("threshold");
    // The four status bytes are read before "code", which then replaces only the low half of the
    // first one. With status 81000000 and code 2 the first byte becomes 0x82: the high half comes
    // from the hex, the low half from the code. In the other order the hex would wipe out the
    // code.
    if (status != none && !fromHex(textOf(*status), el.status, 4, &n)) throw Error{std::string("bad status of ") + key};
    // The element's status code is the low half of its first byte.
    if (e.contains("code")) el.status[0] = static_cast<uint8_t>((el.status[0] & 0xF0) | numUpTo(e, key, "code", 1, 0x0F));
    if (threshold != none && !fromHex(textOf(*threshold), el.threshold, 4, &n))
      throw Error{std::string("bad threshold of ") + key};
    out->push_back(el);
  }
}

// The element's code is not written separately, as it is part of the first status byte. The
// threshold is written only if one of its bytes is not zero.
json writeElements(const std::vector<SesElement> &v) {
  json a = json::array();
  for (const SesElement &e : v) {
    json o = {{"status", toHex(e.status, 4)}};
    bool t = false;
    for (uint8_t b : e.threshold) t = t || b;
    if (t) o["threshold"] = toHex(e.threshold, 4);
    a.push_back(o);
  }
  return a;
}

void readLd(const json &j, SimLd *ld);
json writeLd(const SimLd &ld);

// Appends to the list and does not clear it. The same function serves a controller and a foreign
// configuration, since both keep their arrays under the member "arrays" of the object passed in.
void readArrays(const json &j, std::vector<SimArray> *out) {
  for (const json &a : member(j, "arrays", kEmptyArray)) {
    SimArray ar;
    ar.ref = numOf<uint16_t>(a, "array", "ref", 0);
    ar.size = numOf<uint64_t>(a, "array", "size", 0);
    ar.members = numList<uint16_t>(a, "array", "drives");
    out->push_back(std::move(ar));
  }
}

void readSpares(const json &j, std::vector<SimSpare> *out) {
  for (const json &s : member(j, "spares", kEmptyArray)) {
    SimSpare sp;
    sp.deviceId = numOf<uint16_t>(s, "spare", "deviceId", 0);
    sp.type = numOf<uint8_t>(s, "spare", "type", 0);
    // "dedicated" is a readable way to set the lowest bit of the type: type 2 with dedicated true
    // is stored as 3. It can only set the bit, so false does not clear one already in the type.
    // writeSpares writes the type alone, which carries the bit.
    if (s.value("dedicated", false)) sp.type |= 1;
    sp.arrays = numList<uint16_t>(s, "spare", "arrays");
    out->push_back(std::move(sp));
  }
}

json writeSpares(const std::vector<SimSpare> &spares) {
  json a = json::array();
  for (const SimSpare &s : spares) a.push_back({{"deviceId", s.deviceId}, {"type", s.type}, {"arrays", s.arrays}});
  return a;
}

json writeArrays(const std::vector<SimArray> &arrays) {
  json a = json::array();
  for (const SimArray &x : arrays) a.push_back({{"ref", x.ref}, {"size", x.size}, {"drives", x.members}});
  return a;
}

// A kept record of `size` bytes (its kind's size) from its state-file form.
void readRecord(const std::string &name, size_t size, const json &v, Bytes *rec) {
  // The record has its full size and is zero before anything is read, so bytes the file does not
  // mention are zero and the length never depends on the input.
  rec->assign(size, 0);
  const json *fields = &v;
  const auto none = v.end(), hex = v.find("hex"), given = v.find("fields"), components = v.find("components"),
             names = v.find("names");
  // A record comes in two forms. If none of these four members is there, the object itself is the
  // set of fields. If one is, the object is a wrapper: fields are then taken only from its
  // "fields" member, and a field written beside "hex" is not looked at.
  if (hex != none || given != none || components != none || names != none) {
    fields = given != none ? &*given : nullptr;
    if (hex != none) {
      size_t n = 0;
      if (!hex->is_string() || !fromHex(hex->get_ref<const std::string &>(), rec->data(), size, &n))
        throw Error{"bad hex for record " + name};
    }
  }
  // The fields are laid over the hex, so a file can give the raw bytes and correct single values
  // in them. The components and connector names further down are applied later still and win over
  // both.
  if (fields && !fields->empty()) {
    std::string err;
    if (!applyRecordFields(name, *fields, rec->data(), size, &err)) throw Error{err};
  }
  if (name == "ctrlInfo" && components != none) {
    auto *ci = reinterpret_cast<QdxCtrlInfo *>(rec->data());
    const json &comps = *components;
    if (!comps.is_array() || comps.size() > 8) throw Error{"ctrlInfo.components: at most 8"};
    // The count follows the list and replaces what hex or fields put there. Entries past the end
    // of the list keep their earlier bytes; those within it are cleared before they are filled.
    ci->imageComponentCount = static_cast<uint32_t>(comps.size());
    for (size_t i = 0; i < comps.size(); ++i) {
      QdxImageComponent &c = ci->imageComponents[i];
      std::memset(&c, 0, sizeof c);
      std::string n = str(comps[i], "name", ""), ver = str(comps[i], "version", "");
      std::string d = str(comps[i], "buildDate", ""), t = str(comps[i], "buildTime", "");
      // Texts too long for their field are cut. The name may fill its whole field and then has no
      // closing zero, while version, date and time stop one byte short and keep the zero left by
      // the memset. Code that reads the name has to limit itself to the field's size.
      std::memcpy(c.name, n.data(), std::min(n.size(), sizeof c.name));
      std::memcpy(c.version, ver.data(), std::min(ver.size(), sizeof c.version - 1));
      std::memcpy(c.buildDate, d.data(), std::min(d.size(), sizeof c.buildDate - 1));
      std::memcpy(c.buildTime, t.data(), std::min(t.size(), sizeof c.buildTime - 1));
    }
  }
  if (name == "connectors" && names != none) {
    auto *cl = reinterpret_cast<VZ_SAS_CONNECTORS *>(rec->data());
    const json &list = *names;
    // The limit is checked before anything is written, because the loop below indexes the record's
    // connector entries directly and has no other bound.
    if (!list.is_array() || list.size() > 8) throw Error{"connectors.names: at most 8"};
    cl->count = static_cast<uint8_t>(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string &n = textOf(list[i]);
      std::memcpy(cl->connector[i].name, n.data(), std::min(n.size(), sizeof cl->connector[i].name - 1));
    }
  }
}

// Fills a drive from its JSON; a member that is missing gets the default given on its line. The
// drive should be newly made, as operations and error counters that the file leaves out are not
// reset here. An error is thrown as soon as it is met and leaves the drive partly filled, so the
// callers drop it.
void readDrive(const json &j, SimDrive *d) {
  const MemberIndex m(j);
  d->deviceId = numOf<uint16_t>(m, "drive", "deviceId", 0);
  d->sequence = numOf<uint16_t>(m, "drive", "sequence", 1);
  d->enclosureDeviceId = numOf<uint16_t>(m, "drive", "enclosure", 0xFFFF);
  d->slot = numOf<uint8_t>(m, "drive", "slot", 0xFF);
  d->state = static_cast<uint16_t>(named(m, "drive", "state", kPdStates, 0));
  d->interface = static_cast<uint8_t>(named(m, "drive", "interface", kInterfaces, 2));
  d->media = static_cast<uint8_t>(named(m, "drive", "media", kMedia, 0));
  // The drive's bytes are counted in 64 bits, signed where they are printed.
  d->blockSize = numOf<uint16_t>(m, "drive", "blockSize", 512);
  // The limit depends on the block size, which therefore has to be read first. With 512-byte
  // blocks at most 18014398509481983 blocks are taken, so that blocks times block size still fits
  // a signed 64-bit number. A block size of 0 counts as 1 here, which avoids a division by zero.
  d->rawBlocks = numUpTo(m, "drive", "sizeBlocks", 0, INT64_MAX / std::max<uint16_t>(d->blockSize, 1));
  d->vendor = keptText(m, "vendor", "");
  d->product = keptText(m, "product", "");
  d->revision = keptText(m, "revision", "");
  d->serial = keptText(m, "serial", "");
  d->sasAddress = numOf<uint64_t>(m, "drive", "sasAddress", 0);
  d->temperature = numOf<uint8_t>(m, "drive", "temperature", 30);
  d->deviceSpeed = static_cast<uint8_t>(named(m, "drive", "deviceSpeed", kSpeeds, 0));
  d->linkSpeed = static_cast<uint8_t>(named(m, "drive", "linkSpeed", kSpeeds, 0));
  d->powerState = static_cast<uint8_t>(named(m, "drive", "powerState", kPowerStates, 0));
  d->connectorIndex = numOf<uint8_t>(m, "drive", "connector", 0);
  d->mediaErrors = numOf<uint32_t>(m, "drive", "mediaErrors", 0);
  d->otherErrors = numOf<uint32_t>(m, "drive", "otherErrors", 0);
  d->predFailures = numOf<uint32_t>(m, "drive", "predFailures", 0);
  d->foreign = flagOrBit(m, "drive", "foreign", false);
  d->locate = flagOrBit(m, "drive", "locate", false);
  d->securityFlags = numOf<uint8_t>(m, "drive", "securityFlags", 0);
  d->foreignKeyDigest = str(m, "foreignKeyDigest", "");
  d->lifeLeft = numOf<uint8_t>(m, "drive", "lifeLeft", 100);
  if (const json *errors = m.find("phyErrors")) {
    const json &pe = *errors;
    // The four counters are the ones writeDrive puts out. A shorter list is accepted and sets only
    // the first ones.
    if (!pe.is_array() || pe.size() > 4) throw Error{"phyErrors: at most 4 counters"};
    for (size_t i = 0; i < pe.size(); ++i) {
      numValue(pe[i], "v", 0);  // a counter that is no number is refused as such first
      d->phyErrors[i] = numValueOf<uint32_t>(pe[i], "drive", "phyErrors", 0);
    }
  }
  readOps(j, "drive", kPdOpNames, kPdOpCount, d->ops);
  readDisk(member(j, "disk", kEmptyObject), &d->disk);
  readDriveExtras(m, &d->ext);
  std::string err;
  if (!readDpmStats(j, &d->dpm, &err)) throw Error{err};
}

// Writes a drive so that readDrive gives the same values back. State, interface and media go out
// as names, the speeds and the power state as numbers; the reader takes both. A member that is
// left out, such as an enclosure of 0xFFFF, is one whose default on reading is that same value.
json writeDrive(const SimDrive &d) {
  json j = {{"deviceId", d.deviceId},
            {"sequence", d.sequence},
            {"slot", d.slot},
            {"state", nameOf(d.state, kPdStates)},
            {"interface", nameOf(d.interface, kInterfaces)},
            {"media", nameOf(d.media, kMedia)},
            {"sizeBlocks", d.rawBlocks},
            {"blockSize", d.blockSize},
            {"vendor", textValue(d.vendor)},
            {"product", textValue(d.product)},
            {"revision", textValue(d.revision)},
            {"serial", textValue(d.serial)},
            {"sasAddress", hex64(d.sasAddress)},
            {"temperature", d.temperature},
            {"deviceSpeed", d.deviceSpeed},
            {"linkSpeed", d.linkSpeed},
            {"powerState", d.powerState},
            {"connector", d.connectorIndex},
            {"mediaErrors", d.mediaErrors},
            {"otherErrors", d.otherErrors},
            {"predFailures", d.predFailures},
            {"foreign", d.foreign},
            {"locate", d.locate},
            {"securityFlags", d.securityFlags},
            {"lifeLeft", d.lifeLeft},
            {"phyErrors", {d.phyErrors[0], d.phyErrors[1], d.phyErrors[2], d.phyErrors[3]}}};
  if (d.enclosureDeviceId != 0xFFFF) j["enclosure"] = d.enclosureDeviceId;
  if (!d.foreignKeyDigest.empty()) j["foreignKeyDigest"] = d.foreignKeyDigest;
  writeOps(d.ops, kPdOpNames, kPdOpCount, &j);
  // Built apart from the drive first, so that a disk nothing was stored on adds no empty "disk"
  // member.
  json disk = json::object();
  writeDisk(d.disk, &disk);
  if (!disk.empty()) j["disk"] = disk;
  writeDriveExtras(d.ext, &j);
  writeDpmStats(d.dpm, &j);
  return j;
}

// Fills an enclosure. The numbers have their defaults on each line, while vendor, product and
// revision fall back to what a newly made SimEnclosure holds. The element lists are independent of
// the counts such as `fans`: nothing here compares the two.
void readEnclosure(const json &j, SimEnclosure *e) {
  e->deviceId = numOf<uint16_t>(j, "enclosure", "deviceId", 252);
  e->slots = numOf<uint8_t>(j, "enclosure", "slots", 8);
  e->powerSupplies = numOf<uint8_t>(j, "enclosure", "powerSupplies", 2);
  e->fans = numOf<uint8_t>(j, "enclosure", "fans", 2);
  e->tempSensors = numOf<uint8_t>(j, "enclosure", "tempSensors", 1);
  e->alarms = numOf<uint8_t>(j, "enclosure", "alarms", 1);
  e->sims = numOf<uint8_t>(j, "enclosure", "sims", 1);
  e->type = numOf<uint8_t>(j, "enclosure", "type", 2);
  e->port = numOf<uint8_t>(j, "enclosure", "port", 0);
  e->position = numOf<uint8_t>(j, "enclosure", "position", 1);
  e->connectorIndex = numOf<uint8_t>(j, "enclosure", "connector", 0);
  e->sasAddress = numOf<uint64_t>(j, "enclosure", "sasAddress", 0);
  e->vendor = keptText(j, "vendor", e->vendor);
  e->product = keptText(j, "product", e->product);
  e->revision = keptText(j, "revision", e->revision);
  e->expanderSasAddress = numOf<uint64_t>(j, "enclosure", "expanderSasAddress", 0);
  e->logicalId = numOf<uint64_t>(j, "enclosure", "logicalId", 0);
  e->cabledTo = numOf<uint16_t>(j, "enclosure", "cabledTo", 0xFFFF);
  // Both ids have to be read by now. Only an enclosure cabled directly to itself is caught here;
  // whether the other id exists, or a longer chain closes into a loop, cannot be seen from one
  // enclosure.
  if (e->cabledTo == e->deviceId) throw Error{"cabledTo: an enclosure cannot be cabled to itself"};
  readElements(j, "powerSupplyElements", &e->psus);
  readElements(j, "fanElements", &e->fanElems);
  readElements(j, "tempSensorElements", &e->temps);
  readElements(j, "alarmElements", &e->alarmElems);
  readElements(j, "simElements", &e->simElems);
  e->slotControl = numList<uint8_t>(j, "enclosure", "slotControl");
  e->arraySlots = flagOrBit(j, "enclosure", "arraySlots", false);
  e->extras.clear();
  for (const json &x : member(j, "extraElements", kEmptyArray)) {
    SimSesExtra extra;
    extra.type = numOf<uint8_t>(x, "extraElements", "type", 0);
    readElements(x, "elements", &extra.elements);
    // Keeps the number of elements of one type within what a single byte can count.
    if (extra.elements.size() > 255) throw Error{"extraElements: at most 255 elements of a type"};
    e->extras.push_back(std::move(extra));
  }
  e->generation = numOf<uint32_t>(j, "enclosure", "generation", 0);
  e->shutdown = flagOrBit(j, "enclosure", "shutdown", false);
  readDownload(j, &e->download);
}

json writeEnclosure(const SimEnclosure &e) {
  json j = {{"deviceId", e.deviceId},      {"slots", e.slots},
          {"powerSupplies", e.powerSupplies}, {"fans", e.fans},
          {"tempSensors", e.tempSensors},  {"alarms", e.alarms},
          {"sims", e.sims},              {"type", e.type},
          {"port", e.port},              {"position", e.position},
          {"connector", e.connectorIndex}, {"sasAddress", hex64(e.sasAddress)},
          {"vendor", textValue(e.vendor)}, {"product", textValue(e.product)},
          {"revision", textValue(e.revision)},      {"expanderSasAddress", hex64(e.expanderSasAddress)},
          {"powerSupplyElements", writeElements(e.psus)},
          {"fanElements", writeElements(e.fanElems)},
          {"tempSensorElements", writeElements(e.temps)},
          {"alarmElements", writeElements(e.alarmElems)},
          {"simElements", writeElements(e.simElems)},
          {"slotControl", e.slotControl},
          {"generation", e.generation},
          {"shutdown", e.shutdown}};
  // Members that hold their default are left out from here on; reading gives the same value for a
  // missing one.
  if (e.arraySlots) j["arraySlots"] = true;
  if (e.cabledTo != 0xFFFF) j["cabledTo"] = e.cabledTo;
  if (e.logicalId) j["logicalId"] = hex64(e.logicalId);
  if (!e.extras.empty()) {
    json extras = json::array();
    for (const SimSesExtra &x : e.extras) extras.push_back({{"type", x.type}, {"elements", writeElements(x.elements)}});
    j["extraElements"] = extras;
  }
  writeDownload(e.download, &j);
  return j;
}

// Reads a virtual drive in layers, each overriding the one before: zeroed structures, then the raw
// hex, then the single members, then the field sets "properties" and "parameters". The order is
// what makes a saved file editable by hand. If propertiesHex holds target 3 and the member
// targetId says 5, the result is 5, because each single member uses the value from the hex only as
// its default.
void readLd(const json &j, SimLd *ld) {
  std::memset(&ld->props, 0, sizeof ld->props);
  std::memset(&ld->params, 0, sizeof ld->params);
  size_t n = 0;
  const auto none = j.end(), propertiesHex = j.find("propertiesHex"), parametersHex = j.find("parametersHex");
  if (propertiesHex != none &&
      !fromHex(textOf(*propertiesHex), reinterpret_cast<uint8_t *>(&ld->props), sizeof ld->props, &n))
    throw Error{"bad propertiesHex"};
  if (parametersHex != none &&
      !fromHex(textOf(*parametersHex), reinterpret_cast<uint8_t *>(&ld->params), sizeof ld->params, &n))
    throw Error{"bad parametersHex"};
  ld->props.targetId = numOf<uint8_t>(j, "virtual drive", "targetId", ld->props.targetId);
  ld->props.sequenceNumber = numOf<uint16_t>(j, "virtual drive", "sequence", ld->props.sequenceNumber);
  // Tested by presence, so that an empty name clears the one from the hex while a missing member
  // keeps it. The whole field is zeroed first; otherwise a shorter name would keep the tail of the
  // longer one. The copy stops one byte short and so leaves a closing zero.
  if (j.contains("name")) {
    std::string name = keptText(j, "name", "");
    std::memset(ld->props.name, 0, sizeof ld->props.name);
    std::memcpy(ld->props.name, name.data(), std::min(name.size(), sizeof ld->props.name - 1));
  }
  // null counts as not given and keeps the level from the hex. A negative level is turned into
  // UINT64_MAX, which is not in kRaidLevels, so it ends in the same message as any other wrong
  // level.
  if (const json *level = find(j, "raidLevel"); level && !level->is_null()) {
    const uint64_t n = isNegative(*level) ? UINT64_MAX : numValue(*level, "raidLevel", 0);
    if (std::find(std::begin(kRaidLevels), std::end(kRaidLevels), n) == std::end(kRaidLevels))
      throw Error{"virtual drive raidLevel must be 0, 1, 5, 6 or 17"};
    ld->params.primaryRaidLevel = static_cast<uint8_t>(n);
  }
  ld->params.raidLevelQualifier = numOf<uint8_t>(j, "virtual drive", "qualifier", ld->params.raidLevelQualifier);
  ld->params.stripSizeCode = numOf<uint8_t>(j, "virtual drive", "stripSizeCode", ld->params.stripSizeCode);
  // Offline, partially degraded, degraded or optimal.
  ld->params.state = static_cast<uint8_t>(numUpTo(j, "virtual drive", "state", ld->params.state, kQdxLdOptimal));
  ld->createdAt = numOf<uint32_t>(j, "virtual drive", "createdAt", 0);
  ld->trimCount = numOf<uint64_t>(j, "virtual drive", "trimCount", 0);
  ld->fsHinting = flagOrBit(j, "virtual drive", "fsHinting", false) ? 1 : 0;
  ld->vfAccess.clear();
  for (const json &code : member(j, "vfAccess", kEmptyArray)) {
    // The size is tested before the code is added, so 256 codes are accepted and the next one is
    // refused. The test for an unsigned number keeps negative values, fractions and texts away
    // from the conversion below.
    if (!code.is_number_unsigned() || ld->vfAccess.size() >= 256) throw Error{"bad vfAccess"};
    const uint64_t v = code.get<uint64_t>();
    if (v != 0 && v != 2 && v != 3 && v != 15) throw Error{"bad vfAccess code " + std::to_string(v)};
    ld->vfAccess.push_back(static_cast<uint8_t>(v));
  }
  std::string err;
  // Applied after the single members, so a value given in both places is taken from here.
  if (j.contains("properties") &&
      !applyRecordFields("ldProperties", j["properties"], reinterpret_cast<uint8_t *>(&ld->props),
                         sizeof ld->props, &err))
    throw Error{err};
  if (j.contains("parameters") &&
      !applyRecordFields("ldParameters", j["parameters"], reinterpret_cast<uint8_t *>(&ld->params),
                         sizeof ld->params, &err))
    throw Error{err};
  ld->spans.clear();
  if (j.contains("spans")) {
    for (const json &s : j["spans"]) {
      SimSpan sp;
      sp.arrayRef = numOf<uint16_t>(s, "virtual drive span", "array", 0);
      sp.start = numOf<uint64_t>(s, "virtual drive span", "start", 0);
      sp.blocks = numOf<uint64_t>(s, "virtual drive span", "blocks", 0);
      ld->spans.push_back(std::move(sp));
    }
  }
  // A file written by hand, with neither raw parameters nor a depth, gets the depth from its span
  // list: two spans give depth 2. With parametersHex the depth in the hex stays. An explicit depth
  // is checked against the list. Either way the spans must have been read already.
  if (parametersHex == none && !j.contains("spanDepth"))
    ld->params.spanDepth = static_cast<uint8_t>(ld->spans.size());
  // The spans the virtual drive is laid over: no more than it lists.
  if (j.contains("spanDepth"))
    ld->params.spanDepth = static_cast<uint8_t>(
        numUpTo(j, "virtual drive", "spanDepth", 1, std::min<size_t>(ld->spans.size(), UINT8_MAX)));
  ld->locate = flagOrBit(j, "virtual drive", "locate", false);
  if (!readLdCacheExtras(j, &ld->cache, &err)) throw Error{err};
  readOps(j, "virtual drive", kLdOpNames, kLdOpCount, ld->ops);
  // Zeroed even when there is no reconHex, since writeLd writes that member only while a
  // reconstruction is active.
  std::memset(&ld->recon, 0, sizeof ld->recon);
  if (auto recon = j.find("reconHex");
      recon != none && !fromHex(textOf(*recon), reinterpret_cast<uint8_t *>(&ld->recon), sizeof ld->recon, &n))
    throw Error{"bad reconHex"};
  readDisk(member(j, "disk", kEmptyObject), &ld->disk);
}

// The two structures are written in full as hex, and some of their values a second time as
// readable members. Reading lets the members win, so changing one in the file has an effect.
// Values written only within the hex, such as the sequence number and the level qualifier, survive
// through it.
json writeLd(const SimLd &ld) {
  json spans = json::array();
  for (const SimSpan &s : ld.spans)
    spans.push_back({{"array", s.arrayRef}, {"start", s.start}, {"blocks", s.blocks}});
  // The name ends at its first zero byte or at the end of the field, whichever comes first, so a
  // name that fills the field is not read past its end.
  size_t n = 0;
  while (n < sizeof ld.props.name && ld.props.name[n]) ++n;
  json j = {{"targetId", ld.props.targetId},
            {"name", textValue(std::string_view(ld.props.name, n))},
            {"raidLevel", ld.params.primaryRaidLevel},
            {"stripSizeCode", ld.params.stripSizeCode},
            {"state", ld.params.state},
            {"createdAt", ld.createdAt},
            {"locate", ld.locate},
            {"spans", spans},
            {"propertiesHex", toHex(reinterpret_cast<const uint8_t *>(&ld.props), sizeof ld.props)},
            {"parametersHex", toHex(reinterpret_cast<const uint8_t *>(&ld.params), sizeof ld.params)}};
  writeOps(ld.ops, kLdOpNames, kLdOpCount, &j);
  if (ld.trimCount != 0) j["trimCount"] = ld.trimCount;
  if (ld.fsHinting != 0) j["fsHinting"] = ld.fsHinting;
  if (!ld.vfAccess.empty()) j["vfAccess"] = ld.vfAccess;
  if (ld.ops[kLdOpRecon].active)
    j["reconHex"] = toHex(reinterpret_cast<const uint8_t *>(&ld.recon), sizeof ld.recon);
  json disk = json::object();
  writeDisk(ld.disk, &disk);
  if (!disk.empty()) j["disk"] = disk;
  writeLdCacheExtras(ld.cache, &j);
  return j;
}

// Appends one event to the log. An event without a sequence number takes the next free one, and
// one without a time gets `now`. The structure starts out zeroed, which gives a cut description
// its closing zero and fills up args given in shorter form.
void readEvent(const json &j, SimEventLog *log, uint32_t now) {
  VZ_EVT_DETAIL e{};
  e.seqNum = numOf<uint32_t>(j, "event", "seq", log->nextSeq);
  e.timeStamp = numOf<uint32_t>(j, "event", "time", now);
  e.code = numOf<uint32_t>(j, "event", "code", 0);
  e.locale = numOf<uint16_t>(j, "event", "locale", 0);
  e.eventClass = static_cast<int8_t>(intIn(j, "event", "class", 0, INT8_MIN, INT8_MAX));
  e.argType = numOf<uint8_t>(j, "event", "argType", 0);
  size_t n = 0;
  if (auto args = j.find("args"); args != j.end() && !fromHex(textOf(*args), e.args, sizeof e.args, &n))
    throw Error{"bad event args"};
  std::string d = keptText(j, "description", "");
  std::memcpy(e.description, d.data(), std::min(d.size(), sizeof e.description - 1));
  log->events.push_back(e);
  // Keeps the next number above those read so far. With nextSeq at 1, an event numbered 5 moves it
  // to 6, and a following event without a number becomes 6. A lower number leaves it alone, so a
  // log in any order is accepted.
  if (e.seqNum >= log->nextSeq) log->nextSeq = e.seqNum + 1;
}

json writeEvent(const VZ_EVT_DETAIL &e) {
  size_t n = 0;
  while (n < sizeof e.description && e.description[n]) ++n;
  // Zero bytes at the end of the arguments are not written, as readEvent starts from zeroed
  // arguments and restores them: 01 00 02 followed by zeros is stored as 010002. If all are zero,
  // the member is left out.
  size_t a = sizeof e.args;
  while (a > 0 && e.args[a - 1] == 0) --a;
  json j = {{"seq", e.seqNum},       {"time", e.timeStamp},       {"code", e.code},
            {"locale", e.locale},    {"class", e.eventClass},     {"argType", e.argType},
            {"description", textValue(std::string_view(e.description, n))}};
  if (a) j["args"] = toHex(e.args, a);
  return j;
}

// Reads a whole controller into `c`, which has to be newly made: the lists are appended to, not
// replaced. `now` is the state's clock and fills in times the file leaves out. An error is thrown
// from the middle with `c` half filled, and the caller has to discard it.
void readController(const json &j, uint32_t now, SimController *c) {
  const json &path = member(j, "path", kEmptyObject);
  std::string kind = str(path, "kind", "mgmt");
  if (kind != "mgmt" && kind != "classic") throw Error{"path.kind must be mgmt or classic"};
  c->path.mgmt = kind == "mgmt";
  c->path.instance = numOf<uint32_t>(path, "controller path", "instance", 0);
  // Instance and family are both read whatever the kind. The writer keeps only the one that goes
  // with the kind, so the other comes back as 0 after a save.
  c->path.family = static_cast<uint32_t>(numUpTo(path, "controller path", "family", 0, 2));
  c->hostNo = numOf<uint16_t>(j, "controller", "hostNo", 0);
  const json &pci = member(j, "pci", kEmptyObject);
  c->bus = numOf<uint8_t>(pci, "controller pci", "bus", 0);
  c->device = numOf<uint8_t>(pci, "controller pci", "device", 0);
  c->function = numOf<uint8_t>(pci, "controller pci", "function", 0);
  c->irq = numOf<uint8_t>(pci, "controller pci", "irq", 0);
  c->pcieLanes = numOf<uint8_t>(pci, "controller pci", "lanes", 8);
  readMicrocode(j, &c->microcode);
  c->adapterName = str(j, "adapterName", "");
  const json &drv = member(j, "driver", kEmptyObject);
  c->driverVersion = str(drv, "version", c->driverVersion);
  c->driverReleaseDate = str(drv, "releaseDate", c->driverReleaseDate);
  c->naaBase = numOf<uint64_t>(j, "controller", "naaBase", 0);
  // All kinds are created zeroed first, so the other code finds each record at its proper size
  // even if the file names none. It also lets the loop below recognise an unknown name simply by
  // its absence from the map.
  for (const RecordKind &k : kRecordKinds) c->records[k.name].assign(k.size, 0);
  if (auto records = j.find("records"); records != j.end()) {
    for (auto it = records->begin(); it != records->end(); ++it) {
      // Older states hold one shared drive-statistics record; the
      // statistics are kept per drive now.
      if (it.key() == "dpmHistory") continue;
      // Every kind of record is in the map already, at its size.
      auto rec = c->records.find(it.key());
      if (rec == c->records.end()) throw Error{"unknown record " + it.key()};
      readRecord(it.key(), rec->second.size(), it.value(), &rec->second);
    }
  }
  // The lists are sized first, so that no element is moved as they grow;
  // each element is read in its place (a controller that fails to read is
  // dropped whole).
  const json &enclosures = member(j, "enclosures", kEmptyArray), &drives = member(j, "drives", kEmptyArray);
  c->enclosures.reserve(c->enclosures.size() + enclosures.size());
  for (const json &e : enclosures) readEnclosure(e, &c->enclosures.emplace_back());
  c->drives.reserve(c->drives.size() + drives.size());
  for (const json &d : drives) readDrive(d, &c->drives.emplace_back());
  // With the monitor on, drives that do not say since when their host I/O
  // is counted count it from now.
  if (c->records["dpmSettings"][0] != 0)
    for (SimDrive &dr : c->drives)
      if (dr.dpm.countedTo == 0) dr.dpm.countedTo = now;
  // Each entry wraps a complete drive object, read as any other drive, with its array and row
  // beside it. 0xFFFF stands for no array.
  for (const json &p : member(j, "pulledDrives", kEmptyArray)) {
    SimPulledDrive pd;
    readDrive(member(p, "drive", kEmptyObject), &pd.drive);
    pd.arrayRef = numOf<uint16_t>(p, "pulled drive", "array", 0xFFFF);
    pd.row = numOf<uint16_t>(p, "pulled drive", "row", 0);
    c->pulled.push_back(std::move(pd));
  }
  // The controller's own object is passed, not its list, because readArrays looks up "arrays"
  // itself. The foreign configurations below use the same readers on their own objects.
  readArrays(j, &c->arrays);
  const json &lds = member(j, "lds", kEmptyArray);
  c->lds.reserve(c->lds.size() + lds.size());
  for (const json &l : lds) readLd(l, &c->lds.emplace_back());
  readSpares(j, &c->spares);
  for (const json &f : member(j, "foreignConfigs", kEmptyArray)) {
    SimForeignConfig fc;
    fc.name = keptText(f, "name", "");
    readArrays(f, &fc.arrays);
    for (const json &l : member(f, "lds", kEmptyArray)) {
      SimLd ld;
      readLd(l, &ld);
      fc.lds.push_back(std::move(ld));
    }
    readSpares(f, &fc.spares);
    c->foreign.push_back(std::move(fc));
  }
  // The target ids of the virtual drives associated with the SSD cache.
  c->sscAssociations = numList<uint8_t>(j, "controller", "sscAssociations");
  c->sasAddress = numOf<uint64_t>(j, "controller", "sasAddress", 0);
  c->timeOffset = static_cast<int32_t>(intIn(j, "controller", "timeOffset", 0, INT32_MIN, INT32_MAX));
  const json &fl = member(j, "flash", kEmptyObject);
  c->flash.open = flagOrBit(fl, "controller flash", "open", false);
  c->flash.size = numOf<uint32_t>(fl, "controller flash", "size", 0);
  // Bytes received of the image: never more than it holds.
  c->flash.received = static_cast<uint32_t>(numUpTo(fl, "controller flash", "received", 0, c->flash.size));
  const json &sec = member(j, "security", kEmptyObject);
  c->security.keyDigest = str(sec, "keyDigest", "");
  c->security.passphraseDigest = str(sec, "passphraseDigest", "");
  c->security.keyId = keptText(sec, "keyId", "");
  // 0: no key; 1 to 3: a key with a passphrase; 4: a key without.
  c->security.mode = static_cast<uint8_t>(numUpTo(sec, "controller security", "mode", 0, 4));
  c->security.escrowVerified = flagOrBit(sec, "controller security", "escrowVerified", false);
  c->security.pendingKeyDigest = str(sec, "pendingKeyDigest", "");
  c->security.pendingPassphraseDigest = str(sec, "pendingPassphraseDigest", "");
  c->security.pendingKeyId = keptText(sec, "pendingKeyId", "");
  c->security.pendingMode = static_cast<uint8_t>(numUpTo(sec, "controller security", "pendingMode", 0, 4));
  c->learnStarted = numOf<uint32_t>(j, "controller", "learnStarted", 0);
  c->prStarted = numOf<uint32_t>(j, "controller", "patrolReadStarted", 0);
  c->prPaused = flagOrBit(j, "controller", "patrolReadPaused", false);
  std::string cacheError;
  if (!readCtrlCacheExtras(j, &c->cache, &cacheError)) throw Error{cacheError};
  c->termLogText = keptText(j, "termLogText", "");
  const json &ev = member(j, "eventLog", kEmptyObject);
  // Read before the events, because it numbers those that carry no number, and readEvent then
  // raises it where needed. A stored value that is too low for the events is corrected that way.
  c->eventLog.nextSeq = numOf<uint32_t>(ev, "controller eventLog", "nextSeq", 1);
  c->eventLog.clearSeq = numOf<uint32_t>(ev, "controller eventLog", "clearSeq", 0);
  c->eventLog.shutdownSeq = numOf<uint32_t>(ev, "controller eventLog", "shutdownSeq", 0);
  c->eventLog.bootSeq = numOf<uint32_t>(ev, "controller eventLog", "bootSeq", 0);
  for (const json &e : member(ev, "events", kEmptyArray)) readEvent(e, &c->eventLog, now);
}

// Writes a controller in the form readController takes. The lists are set to an empty array before
// they are filled: a JSON value that nothing is ever pushed to would otherwise be written as null.
json writeController(const SimController &c) {
  json j;
  j["path"] = c.path.mgmt ? json{{"kind", "mgmt"}, {"instance", c.path.instance}}
                          : json{{"kind", "classic"}, {"family", c.path.family}};
  j["hostNo"] = c.hostNo;
  j["pci"] = {{"bus", c.bus}, {"device", c.device}, {"function", c.function},
              {"irq", c.irq}, {"lanes", c.pcieLanes}};
  j["adapterName"] = c.adapterName;
  writeMicrocode(c.microcode, &j);
  j["driver"] = {{"version", c.driverVersion}, {"releaseDate", c.driverReleaseDate}};
  j["naaBase"] = hex64(c.naaBase);
  json recs = json::object();
  // Records are written as plain hex, whatever form they were read from. Fields, components and
  // connector names given in a fixture are in the bytes by then and do not come back as readable
  // members after a save.
  for (const auto &[name, bytes] : c.records) recs[name] = {{"hex", toHex(bytes.data(), bytes.size())}};
  j["records"] = recs;
  j["enclosures"] = json::array();
  for (const SimEnclosure &e : c.enclosures) j["enclosures"].push_back(writeEnclosure(e));
  j["drives"] = json::array();
  for (const SimDrive &d : c.drives) j["drives"].push_back(writeDrive(d));
  // Written only when a drive is out, so that other states read as before.
  if (!c.pulled.empty()) {
    j["pulledDrives"] = json::array();
    for (const SimPulledDrive &p : c.pulled)
      j["pulledDrives"].push_back({{"drive", writeDrive(p.drive)}, {"array", p.arrayRef}, {"row", p.row}});
  }
  j["arrays"] = writeArrays(c.arrays);
  j["lds"] = json::array();
  for (const SimLd &l : c.lds) j["lds"].push_back(writeLd(l));
  j["spares"] = writeSpares(c.spares);
  j["foreignConfigs"] = json::array();
  for (const SimForeignConfig &f : c.foreign) {
    json fj = {{"name", textValue(f.name)}, {"arrays", writeArrays(f.arrays)}, {"lds", json::array()},
               {"spares", writeSpares(f.spares)}};
    for (const SimLd &l : f.lds) fj["lds"].push_back(writeLd(l));
    j["foreignConfigs"].push_back(fj);
  }
  j["sscAssociations"] = c.sscAssociations;
  j["sasAddress"] = hex64(c.sasAddress);
  j["timeOffset"] = c.timeOffset;
  j["flash"] = {{"open", c.flash.open}, {"size", c.flash.size}, {"received", c.flash.received}};
  j["security"] = {{"keyDigest", c.security.keyDigest},
                   {"passphraseDigest", c.security.passphraseDigest},
                   {"keyId", textValue(c.security.keyId)},
                   {"mode", c.security.mode},
                   {"escrowVerified", c.security.escrowVerified},
                   {"pendingKeyDigest", c.security.pendingKeyDigest},
                   {"pendingPassphraseDigest", c.security.pendingPassphraseDigest},
                   {"pendingKeyId", textValue(c.security.pendingKeyId)},
                   {"pendingMode", c.security.pendingMode}};
  j["learnStarted"] = c.learnStarted;
  j["patrolReadStarted"] = c.prStarted;
  j["patrolReadPaused"] = c.prPaused;
  if (!c.termLogText.empty()) j["termLogText"] = textValue(c.termLogText);
  json events = json::array();
  for (const VZ_EVT_DETAIL &e : c.eventLog.events) events.push_back(writeEvent(e));
  j["eventLog"] = {{"nextSeq", c.eventLog.nextSeq},
                   {"clearSeq", c.eventLog.clearSeq},
                   {"shutdownSeq", c.eventLog.shutdownSeq},
                   {"bootSeq", c.eventLog.bootSeq},
                   {"events", events}};
  writeCtrlCacheExtras(c.cache, &j);
  return j;
}

}  // namespace modeljson

using namespace modeljson;

// The name of an operation by its number, or "?" for a number outside the table, so it can be used
// in messages without a check before it.
const char *pdOpName(unsigned op) { return op < kPdOpCount ? kPdOpNames[op] : "?"; }
const char *ldOpName(unsigned op) { return op < kLdOpCount ? kLdOpNames[op] : "?"; }

// The size of a record kind in bytes, or 0 for a name that is not one. No kind has size 0, so
// callers can use that as the test.
size_t recordSize(const std::string &name) {
  for (const RecordKind &k : kRecordKinds)
    if (name == k.name) return k.size;
  return 0;
}

namespace {

// One of the big lists as read while the text was parsed: the elements read
// so far, or what the first one that failed threw (those after it are not
// read: the first failure is the one reported).
template <class T>
struct ReadList {
  // Tells a list that was read while parsing from one that was not. The number of items cannot,
  // since both an empty list and one left in the document have none here.
  bool streamed = false;
  // A deque adds at the end without moving what it already holds, so large elements are read in
  // place and stay there until moveInto.
  std::deque<T> items;
  std::exception_ptr failure;

  // Called when the list's opening bracket is met. Starting from nothing matters if the member
  // appears twice in a text: the first list is dropped, as it would be in a document.
  void restart() {
    streamed = true;
    items.clear();
    failure = nullptr;
  }
  template <class Read>
  void add(Read read) {
    if (failure) return;
    try {
      read(&items.emplace_back());
    } catch (...) {
      failure = std::current_exception();
      items.pop_back();
    }
  }
  // Into the state's list, or the failure thrown again where the reading
  // of the whole document would have thrown it.
  template <class Base>
  void moveInto(std::vector<Base> *out) {
    // Called inside readState's try block, so the stored failure takes the same way to the error
    // text as one thrown there. A fault in the host or clock members, read earlier, is therefore
    // still reported before one in a controller, although the controller was read first.
    if (failure) std::rethrow_exception(failure);
    out->reserve(items.size());  // a controller moves without throwing only by copy
    for (T &x : items) out->push_back(std::move(x));
    items.clear();
  }
};

struct ReadLists {
  ReadList<SimController> controllers;
  ReadList<QzController> qzControllers;
  ReadList<SimAdapter> adapters;
};

// The same lookup, with the same default of 0, as readState makes for the clock, so a controller
// gets the same time whether it is read during parsing or afterwards.
uint32_t clockNow(const json &doc) { return numOf<uint32_t>(member(doc, "clock", kEmptyObject), "clock", "now", 0); }

// The one version of the state this simulator writes and reads.
constexpr int kStateVersion = 1;

// The top-level members are those the simulator writes, and a note for
// whoever reads the file ("description", as the example fixtures carry).
// A misspelt member would otherwise be dropped unread and the system it
// meant replaced by an empty one, so one is refused, as is a state that
// holds no member of a system at all. A version this build does not write
// is refused rather than read as its own.
void checkTopLevel(const json &doc) {
  static const char *const kSystem[] = {"version", "host", "clock", "controllers", "qzControllers", "adapters",
                                        "hooks"};
  // Becomes true with the first member of a system, and "description" is not one. A state holding
  // only a description is refused, while one holding only version 1 is accepted and gives a system
  // of defaults.
  bool some = false;
  for (const auto &[name, value] : doc.items()) {
    bool known = false;
    for (const char *k : kSystem) known = known || name == k;
    some = some || known;
    if (name == "description") {
      if (!value.is_string()) throw Error{"the state's description must be a text"};
    } else if (!known) {
      throw Error{"the state has no member \"" + name +
                  "\" (version, host, clock, controllers, qzControllers, adapters, hooks or description)"};
    }
  }
  if (!some)
    throw Error{"the state holds no system: none of version, host, clock, controllers, qzControllers, adapters or "
                "hooks"};
  // A missing version is accepted. A given one has to be the integer 1: the text "1", the fraction
  // 1.0 and null are refused, and the message shows the value as it was written.
  if (const json *v = find(doc, "version"); v && !(v->is_number_integer() && v->get<int64_t>() == kStateVersion))
    throw Error{"version " + v->dump() + " is not one this simulator reads: it writes version " +
                std::to_string(kStateVersion)};
}

// The document into the state; the lists in `read` that were read while
// parsing are taken from there (their members in the document are empty).
[[nodiscard]] bool readState(const json &doc, ReadLists *read, SimSystemState *state, std::string *error) {
  try {
    if (!doc.is_object()) throw Error{"the state must be a JSON object"};
    // Done before anything is read, so a misspelt member is reported ahead of faults inside the
    // others.
    checkTopLevel(doc);
    // Everything is read into this local state, and the caller's is assigned in one step at the
    // end. After a failure the caller still has the state it had before.
    SimSystemState s;
    const json &host = member(doc, "host", kEmptyObject);
    s.host.productName = str(host, "productName", s.host.productName);
    s.host.productVersion = str(host, "productVersion", s.host.productVersion);
    s.host.buildVersion = str(host, "buildVersion", s.host.buildVersion);
    s.host.buildDate = str(host, "buildDate", s.host.buildDate);
    s.host.buildTime = str(host, "buildTime", s.host.buildTime);
    s.host.vmkernelBuild =
        static_cast<int32_t>(intIn(host, "host", "vmkernelBuild", s.host.vmkernelBuild, INT32_MIN, INT32_MAX));
    s.host.vmnixBuild = static_cast<int32_t>(intIn(host, "host", "vmnixBuild", s.host.vmnixBuild, INT32_MIN, INT32_MAX));
    s.host.inConsoleOs = flagOrBit(host, "host", "inConsoleOs", false);
    s.host.osName = str(host, "osName", s.host.osName);
    s.host.osRelease = str(host, "osRelease", s.host.osRelease);
    s.host.hostName = str(host, "hostName", s.host.hostName);
    s.host.procVersion = str(host, "procVersion", s.host.procVersion);
    s.host.memTotalKb = numOf<uint64_t>(host, "host", "memTotalKb", s.host.memTotalKb);
    s.host.cpuModel = str(host, "cpuModel", s.host.cpuModel);
    s.host.etcVmware = flagOrBit(host, "host", "etcVmware", true);
    const json &clock = member(doc, "clock", kEmptyObject);
    // Read ahead of the lists, because controllers left in the document are read against it below.
    // The power-on time defaults to now, that is, to a system that has just started.
    s.clock.now = numOf<uint32_t>(clock, "clock", "now", 0);
    s.clock.powerOn = numOf<uint32_t>(clock, "clock", "powerOn", s.clock.now);
    if (read && read->controllers.streamed) {
      read->controllers.moveInto(&s.controllers);
    } else {
      // Controllers move without throwing only by copy (their event logs):
      // the list is sized first, so that none is copied as it grows.
      const json &controllers = member(doc, "controllers", kEmptyArray);
      s.controllers.reserve(controllers.size());
      for (const json &c : controllers) {
        SimController ctrl;
        readController(c, s.clock.now, &ctrl);
        s.controllers.push_back(std::move(ctrl));
      }
    }
    if (read && read->qzControllers.streamed)
      read->qzControllers.moveInto(&s.qzControllers);
    else
      qzFromJson(member(doc, "qzControllers", kEmptyArray), &s.qzControllers);
    if (read && read->adapters.streamed) {
      read->adapters.moveInto(&s.adapters);
    } else {
      const json &adapters = member(doc, "adapters", kEmptyArray);
      s.adapters.reserve(adapters.size());
      for (const json &a : adapters) {
        SimAdapter adapter;
        readAdapter(a, &adapter);
        s.adapters.push_back(std::move(adapter));
      }
    }
    s.hooks = doc.value("hooks", json::object());
    // Hooks written into the state by hand serve as those qov-sim adds, or
    // the state is refused.
    if (std::string why; !storedHooksServe(s.hooks, &why)) throw Error{why};
    *state = std::move(s);
    return true;
  } catch (const Error &e) {
    *error = e.text;
  } catch (const json::exception &e) {
    *error = e.what();
  }
  return false;
}

// Builds the document as nlohmann's own DOM builder does, except that an
// element of one of the big lists of the top-level object is read into its
// ReadList as soon as it is complete and then dropped from the document.
// Controllers are read so only when the clock they are read against is
// known already (it is written before them); otherwise they stay in the
// document and are read from there. A member named twice in one object
// would leave only its last value, so the first one is noted, with the
// place of its object, for the state to be refused.
class StreamingReader {
 public:
  using string_t = json::string_t;

  explicit StreamingReader(size_t maxNesting) : maxNesting_(maxNesting) {}

  // What the parse leaves for stateFromText: the document without the elements already read, those
  // elements, and the texts of what went wrong. `parseError` belongs to a parse that stopped.
  // `namedTwice` does not stop it, so a syntax error later in the text is reported instead.
  json root;
  ReadLists lists;
  std::string parseError;
  std::string namedTwice;

  bool null() { return value(nullptr); }
  bool boolean(bool v) { return value(v); }
  bool number_integer(json::number_integer_t v) { return value(v); }
  bool number_unsigned(json::number_unsigned_t v) { return value(v); }
  bool number_float(json::number_float_t v, const string_t &) { return value(v); }
  bool string(string_t &v) { return value(v); }
  bool binary(json::binary_t &v) { return value(std::move(v)); }

  // The container is put into its parent first, then becomes the open one, and the depth is
  // checked last, so that the new container is counted. Returning false makes the library stop
  // parsing at once.
  bool start_object(std::size_t) {
    push(place(json::value_t::object));
    return shallow();
  }
  bool key(string_t &k) {
    // With one container open, a key can only belong to the top-level object. It is remembered so
    // that start_array knows which list is beginning.
    if (stack_.size() == 1) {
      topKey_ = k == "controllers"     ? List::kControllers
                : k == "qzControllers" ? List::kQz
                : k == "adapters"      ? List::kAdapters
                                       : List::kNone;
    }
    // As the library's own builder, but the file is written with its keys in
    // order: a key usually goes last, which the hint makes one comparison.
    json::object_t &obj = stack_.back()->get_ref<json::object_t &>();
    // Inserting a key that is there already changes nothing and returns the old member, so an
    // unchanged size shows the repetition. Parsing goes on with that member, whose value the next
    // one replaces. Only the first repetition is noted.
    const size_t before = obj.size();
    const auto member = obj.emplace_hint(obj.end(), k, nullptr);
    if (obj.size() == before && namedTwice.empty())
      namedTwice = placeOfTop() + " names member \"" + k + "\" twice";
    element_ = &member->second;
    // Points at the key stored in the map, not at `k`, which belongs to the parser. Map nodes do
    // not move when others are added, so the pointer stays good while the object is open.
    frames_.back().key = &member->first;
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) {
    // Only an array directly under a member of the top-level object can be one of the big lists.
    // If such a member holds something else, nothing is opened and readState deals with the value
    // in the document.
    if (stack_.size() == 1 && stack_.back()->is_object()) open_ = startList(topKey_);
    push(place(json::value_t::array));
    return shallow();
  }
  bool end_array() {
    // Two open containers and an open list mean that the list itself is ending, not one of its
    // elements. `open_` has to be cleared here; otherwise the values of a top-level object that
    // follows, which also sit at depth two, would be taken for list elements.
    if (stack_.size() == 2 && open_ != List::kNone) {
      open_ = List::kNone;
      pop();
      return true;
    }
    return close();
  }
  bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e) {
    parseError = e.what();
    return false;
  }

 private:
  // kNone covers the other top-level members and also a big list that is left in the document.
  enum class List { kNone, kControllers, kQz, kAdapters };

  // Where an open container stands in its parent: the member being read of
  // an object, the number of elements begun of an array (the elements of
  // the big lists are dropped, so their count is kept here).
  struct Frame {
    const std::string *key = nullptr;
    size_t elements = 0;
  };

  void push(json *container) {
    stack_.push_back(container);
    frames_.emplace_back();
  }
  void pop() {
    stack_.pop_back();
    frames_.pop_back();
  }

  // The innermost open container as a path from the top ("controllers[0].
  // drives[3]"), or "the state" for the top-level object.
  std::string placeOfTop() const {
    std::string at;
    // Stops before the innermost container, since its place is described by its parents. For a
    // member repeated in the fourth drive of the first controller, the parents give "controllers",
    // "[0]", ".drives" and "[3]".
    for (size_t i = 0; i + 1 < stack_.size(); ++i) {
      if (stack_[i]->is_array()) {
        // The count was raised when the element began, so the index of the element being read is
        // one less: 0 for the first.
        at += "[" + std::to_string(frames_[i].elements - 1) + "]";
      } else {
        if (!at.empty()) at += ".";
        at += *frames_[i].key;
      }
    }
    return at.empty() ? "the state" : at;
  }

  bool shallow() {
    // The top-level container counts as level one. With a limit of 64, sixty-four containers may
    // be open at once and the next one ends the parse, which also bounds how deep later copies and
    // reads of the document can recurse.
    if (stack_.size() <= maxNesting_) return true;
    parseError = "nested deeper than " + std::to_string(maxNesting_) + " levels";
    return false;
  }

  List startList(List which) {
    switch (which) {
      case List::kControllers: {
        // Once another top-level member has begun, a clock that is present is complete. Files
        // written by the simulator pass this test, because JSON object keys are stored sorted and
        // "clock" comes before "controllers".
        if (!root.contains("clock")) return List::kNone;
        try {
          now_ = clockNow(root);
        } catch (...) {
          return List::kNone;  // read with the document: the clock's fault is reported first
        }
        lists.controllers.restart();
        break;
      }
      case List::kQz: lists.qzControllers.restart(); break;
      case List::kAdapters: lists.adapters.restart(); break;
      case List::kNone: break;
    }
    return which;
  }

  // Puts a value where the parser stands and returns its address: as the root, as a new element at
  // the end of an open array, or into the member that key() has just prepared. Containers are
  // placed empty and filled through the returned pointer.
  template <class V>
  json *place(V &&v) {
    if (stack_.empty()) {
      root = json(std::forward<V>(v));
      return &root;
    }
    json *top = stack_.back();
    if (top->is_array()) {
      ++frames_.back().elements;
      top->emplace_back(std::forward<V>(v));
      return &top->back();
    }
    *element_ = json(std::forward<V>(v));
    return element_;
  }

  template <class V>
  bool value(V &&v) {
    place(std::forward<V>(v));
    // A plain value directly in an open list is an element too, for instance a number where a
    // controller belongs. It goes to the same reader, so it is refused in the same way as when the
    // list is read from the document.
    if (stack_.size() == 2 && open_ != List::kNone) readElement();
    return true;
  }

  bool close() {
    // Popped before the test: if two containers are left and a list is open, what has just closed
    // was a direct element of the list. Objects and arrays deeper inside an element leave more
    // than two and are not read by themselves.
    pop();
    if (stack_.size() == 2 && open_ != List::kNone) readElement();
    return true;
  }

  // The last element of the open list is complete: read it, drop it.
  void readElement() {
    // The open list holds exactly one element here, since each one is dropped when it has been
    // read. That keeps the document small however long the list is. After a failed element the
    // later ones are still parsed and dropped, so a syntax error further on is found.
    json &list = *stack_.back();
    const json &e = list.back();
    switch (open_) {
      case List::kControllers:
        lists.controllers.add([&](SimController *c) { readController(e, now_, c); });
        break;
      case List::kQz: lists.qzControllers.add([&](QzController *c) { qzControllerFromJson(e, c); }); break;
      case List::kAdapters: lists.adapters.add([&](SimAdapter *a) { readAdapter(e, a); }); break;
      case List::kNone: break;
    }
    // The readers above have finished with the element by now; they take it by reference, so it
    // cannot be emptied any earlier.
    drop(&list.get_ref<json::array_t &>().back(), kDropDepth);
    list.get_ref<json::array_t &>().pop_back();
  }

  // Empties a finished element from its leaves up. The library's own
  // teardown sets every container's members aside in a new list before
  // freeing them (it never recurses); here a container's members are
  // emptied first, so that each container is freed with nothing left in it.
  // Below `depth` levels the rest is left to the library.
  static constexpr unsigned kDropDepth = 32;
  // The recursion is bounded by `depth`, which falls by one with each level. Only objects and
  // arrays are entered, as plain values have no members to empty.
  static void drop(json *v, unsigned depth) {
    if (depth == 0) return;
    if (v->is_object()) {
      json::object_t &members = v->get_ref<json::object_t &>();
      for (auto &member : members)
        if (member.second.is_structured()) drop(&member.second, depth - 1);
      members.clear();
    } else if (v->is_array()) {
      json::array_t &items = v->get_ref<json::array_t &>();
      for (json &item : items)
        if (item.is_structured()) drop(&item, depth - 1);
      items.clear();
    }
  }

  const size_t maxNesting_;
  // The open containers from the top-level one inwards. The pointers stay valid although arrays
  // may move their elements when they grow: an array gets a new element only while it is innermost
  // itself, and by then the pointers into its earlier elements have been popped.
  std::vector<json *> stack_;
  std::vector<Frame> frames_;  // beside stack_, one for each open container
  // The member the next value goes into. It is used only while an object is innermost; the parser
  // reports a key before each value there, so a pointer left from a closed object is replaced
  // before it is used.
  json *element_ = nullptr;
  List topKey_ = List::kNone;
  List open_ = List::kNone;
  // The time the controllers are read against, set in startList before the controller list is
  // opened.
  uint32_t now_ = 0;
};

}  // namespace

// Reads an already parsed document, with all lists taken from it. A member named twice cannot be
// noticed this way, because the document has kept only one of the two.
[[nodiscard]] bool stateFromJson(const json &doc, SimSystemState *state, std::string *error) {
  return readState(doc, nullptr, state, error);
}

// Reads a state straight from its text. The two error texts keep the cases apart: `parseError` is
// set if the text is not valid JSON or is nested too deep, `error` if it parses but is not an
// acceptable state. Only one is set by a failure. The checks between the parts of the state are
// not made here.
[[nodiscard]] bool stateFromText(const std::string &text, SimSystemState *state, std::string *parseError, std::string *error,
                                 size_t maxNesting) {
  StreamingReader reader(maxNesting);
  bool parsed = false;
  try {
    parsed = json::sax_parse(text, &reader);
  } catch (const std::exception &e) {
    *parseError = e.what();  // what parsing throws rather than reports (running out of memory)
    return false;
  }
  if (!parsed) {
    *parseError = reader.parseError;
    return false;
  }
  // Looked at before the state is read, so a repeated member is reported ahead of any fault in the
  // values, including one that a list reader has already stored.
  if (!reader.namedTwice.empty()) {
    *error = reader.namedTwice;
    return false;
  }
  return readState(reader.root, &reader.lists, state, error);
}

// Writes the whole state in the form the readers above take. The document is built apart and moved
// to the caller at the end, so an exception on the way leaves the caller's document as it was.
void stateToJson(const SimSystemState &s, json *doc) {
  json j;
  j["version"] = kStateVersion;
  j["host"] = {{"productName", s.host.productName},   {"productVersion", s.host.productVersion},
               {"buildVersion", s.host.buildVersion}, {"buildDate", s.host.buildDate},
               {"buildTime", s.host.buildTime},       {"vmkernelBuild", s.host.vmkernelBuild},
               {"vmnixBuild", s.host.vmnixBuild},     {"inConsoleOs", s.host.inConsoleOs},
               {"osName", s.host.osName},             {"osRelease", s.host.osRelease},
               {"hostName", s.host.hostName},
               {"procVersion", s.host.procVersion},   {"memTotalKb", s.host.memTotalKb},
               {"cpuModel", s.host.cpuModel},         {"etcVmware", s.host.etcVmware}};
  j["clock"] = {{"now", s.clock.now}, {"powerOn", s.clock.powerOn}};
  j["controllers"] = json::array();
  for (const SimController &c : s.controllers) j["controllers"].push_back(writeController(c));
  // This list and the adapters are left out when empty, while "controllers" is written even then.
  // Reading treats a missing list as an empty one.
  if (!s.qzControllers.empty()) j["qzControllers"] = qzToJson(s.qzControllers);
  if (!s.adapters.empty()) {
    j["adapters"] = json::array();
    for (const SimAdapter &a : s.adapters) j["adapters"].push_back(writeAdapter(a));
  }
  j["hooks"] = s.hooks;
  *doc = std::move(j);
}

}  // namespace hwsim
