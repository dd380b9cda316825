#include "platform/hwsim/SimDriveExtras.h"

#include "platform/hwsim/StateJson.h"

#include <cstdio>
#include <string_view>

namespace hwsim {
namespace {

using nlohmann::json;

std::string hex(const std::vector<uint8_t> &bytes) {
  std::string s;
  char b[3];
  for (uint8_t v : bytes) {
    std::snprintf(b, sizeof b, "%02x", v);
    s += b;
  }
  return s;
}

// The bytes of a hex member, empty when absent; a digit that is none, or
// a byte left with one digit, is refused as `what` `key`.
template <class Obj>
std::vector<uint8_t> unhex(const Obj &j, const char *what, const char *key) {
  const std::string s = statejson::str(j, key, "");
  std::vector<uint8_t> out(s.size() / 2);
  size_t n = 0;
  if (!statejson::fromHex(s, out.data(), out.size(), &n))
    throw statejson::Error{std::string(what) + " " + key + " must be hex digits, two a byte"};
  out.resize(n);
  return out;
}

template <class T>
T fieldAt(const json *v, T def) {
  if (!v || v->is_null()) return def;
  return v->get<T>();
}

template <class T>
T field(const json &j, const char *key, T def) {
  return fieldAt(statejson::find(j, key), def);
}

template <class T>
T field(const statejson::MemberIndex &j, const char *key, T def) {
  return fieldAt(j.find(key), def);
}

}  // namespace

void readDriveExtras(const statejson::MemberIndex &j, SimDriveExtras *x) {
  using statejson::numOf;
  if (j.find("deviceType")) {
    const std::string type = statejson::str(j, "deviceType", "");
    if (type != "tape" && type != "zoned") throw statejson::Error{"drive deviceType must be tape or zoned (a disk has none)"};
    x->scsiType = type == "tape" ? 1 : 0x14;
  }
  x->diagFamily = statejson::keptText(j, "diagFamily", "");
  if (const json *customer = j.find("customerIds")) {
    const json &c = *customer;
    x->customerMain = numOf<uint32_t>(c, "drive customerIds", "main", 0);
    x->customerSub = numOf<uint32_t>(c, "drive customerIds", "sub", 0);
    x->configId = statejson::keptText(c, "configId", "");
  }
  x->properties = numOf<uint8_t>(j, "drive", "properties", 0);
  x->ataModel = statejson::keptText(j, "ataModel", "");
  x->fru = statejson::keptText(j, "fru", "");
  if (const json *sct = j.find("sct")) {
    const json &s = *sct;
    x->sct.action = numOf<uint16_t>(s, "drive sct", "action", 0);
    x->sct.function = numOf<uint16_t>(s, "drive sct", "function", 0);
    x->sct.lastStatus = numOf<uint16_t>(s, "drive sct", "lastStatus", 0);
    x->sct.unlocked = statejson::flag(s, "drive sct", "unlocked", false);
    x->sct.challenges = numOf<uint32_t>(s, "drive sct", "challenges", 0);
    x->sct.challenge = unhex(s, "drive sct", "challenge");
    x->sct.reply = unhex(s, "drive sct", "reply");
    x->sct.replyOffset = numOf<uint32_t>(s, "drive sct", "replyOffset", 0);
    x->sct.unlockLevel = numOf<uint8_t>(s, "drive sct", "unlockLevel", 0);
    x->sct.failedUnlocks = numOf<uint32_t>(s, "drive sct", "failedUnlocks", 0);
  }
  x->diagKeyHex = field<std::string>(j, "diagKey", "");
  if (const json *defects = j.find("defects")) {
    x->primaryDefects = numOf<uint16_t>(*defects, "drive defects", "primary", 0);
    x->grownDefects = numOf<uint16_t>(*defects, "drive defects", "grown", 0);
  }
  x->panicTransactions = numOf<uint32_t>(j, "drive", "panicTransactions", 0);
  const json *logs = j.find("panicLogs");
  for (const json &p : logs ? *logs : statejson::kEmptyArray) {
    // The drive keeps four panic-log slots; an entry names one of them.
    const uint64_t slot = statejson::numUpTo(p, "drive panicLogs", "slot", 4, 3);
    if (slot > 3) throw statejson::Error{"drive panicLogs slot must be 0 to 3"};
    SimPanicSlot &s = x->panic[slot];
    s.valid = true;
    s.damaged = statejson::flag(p, "drive panicLogs", "damaged", false);
    s.transaction = numOf<uint32_t>(p, "drive panicLogs", "transaction", 0);
    s.dataSize = numOf<uint32_t>(p, "drive panicLogs", "dataSize", 0);
  }
  x->notConfigurable = statejson::flag(j, "drive", "notConfigurable", false);
  readDownload(j.object(), &x->download);
}

void readDownload(const json &j, SimDownload *x) {
  if (!j.contains("download")) return;
  const json &d = j["download"];
  x->active = true;
  x->mode = statejson::numOf<uint8_t>(d, "download", "mode", 0);
  x->size = statejson::numOf<uint32_t>(d, "download", "size", 0);
  x->received = statejson::numOf<uint32_t>(d, "download", "received", 0);
  x->header = unhex(d, "download", "header");
  x->pendingActivation = statejson::flag(d, "download", "pendingActivation", false);
}

void writeDownload(const SimDownload &d, json *j) {
  if (!d.active) return;
  (*j)["download"] = {{"mode", d.mode},
                      {"size", d.size},
                      {"received", d.received},
                      {"header", hex(d.header)},
                      {"pendingActivation", d.pendingActivation}};
}

void writeDriveExtras(const SimDriveExtras &x, json *j) {
  if (x.scsiType == 1) (*j)["deviceType"] = "tape";
  if (x.scsiType == 0x14) (*j)["deviceType"] = "zoned";
  if (!x.diagFamily.empty()) (*j)["diagFamily"] = statejson::textValue(x.diagFamily);
  if (x.customerMain || x.customerSub || !x.configId.empty())
    (*j)["customerIds"] = {{"main", x.customerMain}, {"sub", x.customerSub}, {"configId", statejson::textValue(x.configId)}};
  if (x.properties) (*j)["properties"] = x.properties;
  if (x.notConfigurable) (*j)["notConfigurable"] = true;
  if (!x.ataModel.empty()) (*j)["ataModel"] = statejson::textValue(x.ataModel);
  if (!x.fru.empty()) (*j)["fru"] = statejson::textValue(x.fru);
  const SimSctState &s = x.sct;
  if (s.action || s.unlocked || s.challenges || !s.reply.empty() || s.lastStatus || s.failedUnlocks)
    (*j)["sct"] = {{"action", s.action},         {"function", s.function},         {"lastStatus", s.lastStatus},
                   {"unlocked", s.unlocked},     {"challenges", s.challenges},     {"challenge", hex(s.challenge)},
                   {"reply", hex(s.reply)},      {"replyOffset", s.replyOffset},   {"unlockLevel", s.unlockLevel},
                   {"failedUnlocks", s.failedUnlocks}};
  if (!x.diagKeyHex.empty()) (*j)["diagKey"] = x.diagKeyHex;
  if (x.primaryDefects || x.grownDefects) (*j)["defects"] = {{"primary", x.primaryDefects}, {"grown", x.grownDefects}};
  if (x.panicTransactions) (*j)["panicTransactions"] = x.panicTransactions;
  json panic = json::array();
  for (uint32_t i = 0; i < 4; ++i) {
    const SimPanicSlot &p = x.panic[i];
    if (!p.valid) continue;
    panic.push_back({{"slot", i}, {"transaction", p.transaction}, {"dataSize", p.dataSize}, {"damaged", p.damaged}});
  }
  if (!panic.empty()) (*j)["panicLogs"] = panic;
  writeDownload(x.download, j);
}

void endMicrocodeTransfer(SimMicrocode *m) {
  SimMicrocode kept;
  kept.results = std::move(m->results);
  kept.offline = m->offline;
  *m = std::move(kept);
}

void readMicrocode(const json &j, SimMicrocode *m) {
  if (!j.contains("microcode")) return;
  const json &c = j["microcode"];
  if (!c.is_object()) throw statejson::Error{"bad microcode"};
  m->active = c.value("active", true);
  m->deviceId = statejson::numOf<uint16_t>(c, "microcode", "deviceId", 0xFFFF);
  m->transfers = statejson::numOf<uint8_t>(c, "microcode", "transfers", 0);
  m->size = statejson::numOf<uint32_t>(c, "microcode", "size", 0);
  m->announcedAt = statejson::numOf<uint32_t>(c, "microcode", "announcedAt", 0);
  m->force = c.value("force", false);
  m->offline = c.value("offline", false);
  const json parallel = c.value("parallel", json::array());
  const json results = c.value("results", json::object());
  if (!parallel.is_array() || !results.is_object()) throw statejson::Error{"bad microcode"};
  for (const json &id : parallel) {
    if (!id.is_number_unsigned() || id.get<uint64_t>() > 255) throw statejson::Error{"bad microcode parallel drive"};
    m->parallel.push_back(id.get<uint16_t>());
  }
  for (const auto &[id, code] : results.items()) {
    if (!code.is_number_unsigned() || code.get<uint64_t>() > 255 || id.empty() || id.size() > 3 ||
        id.find_first_not_of("0123456789") != std::string::npos || std::stoul(id) > 255)
      throw statejson::Error{"bad microcode result"};
    m->results[static_cast<uint16_t>(std::stoul(id))] = code.get<uint8_t>();
  }
}

void writeMicrocode(const SimMicrocode &m, json *j) {
  if (!m.active && !m.offline && m.results.empty()) return;
  json c = {{"active", m.active}};
  if (m.active) {
    c["deviceId"] = m.deviceId;
    c["transfers"] = m.transfers;
    c["size"] = m.size;
    c["announcedAt"] = m.announcedAt;
  }
  if (!m.parallel.empty()) {
    c["parallel"] = m.parallel;
    c["force"] = m.force;
  }
  if (!m.results.empty()) {
    json results = json::object();
    for (const auto &[id, code] : m.results) results[std::to_string(id)] = code;
    c["results"] = results;
  }
  if (m.offline) c["offline"] = true;
  (*j)["microcode"] = c;
}

}  // namespace hwsim
