#include "platform/hwsim/SimDpm.h"

#include <cstdio>

namespace hwsim {
namespace {

using nlohmann::json;

struct Bad {
  std::string text;
};

uint64_t unsignedMember(const json &j, const char *key, uint64_t max) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return 0;
  if (!it->is_number_unsigned()) throw Bad{std::string("dpm: unsigned number expected for ") + key};
  const uint64_t v = it->get<uint64_t>();
  if (v > max) throw Bad{std::string("dpm: number out of range for ") + key};
  return v;
}

uint32_t u32Member(const json &j, const char *key) {
  return static_cast<uint32_t>(unsignedMember(j, key, UINT32_MAX));
}

const json &objectMember(const json &j, const char *key) {
  static const json &empty = *new json(json::object());  // kept until the process ends, as kEmptyObject
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return empty;
  if (!it->is_object()) throw Bad{std::string("dpm: object expected for ") + key};
  return *it;
}

const json &arrayMember(const json &j, const char *key, size_t most) {
  static const json &empty = *new json(json::array());  // kept until the process ends, as kEmptyArray
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return empty;
  if (!it->is_array()) throw Bad{std::string("dpm: list expected for ") + key};
  if (it->size() > most) throw Bad{std::string("dpm: too many entries in ") + key};
  return *it;
}

// Exactly 32 hex digits.
void readCdb(const json &j, uint8_t (&cdb)[16]) {
  auto it = j.find("cdb");
  if (it == j.end() || it->is_null()) return;
  if (!it->is_string()) throw Bad{"dpm: cdb must be a text of 32 hex digits"};
  const std::string s = it->get<std::string>();
  if (s.size() != 32) throw Bad{"dpm: cdb must be a text of 32 hex digits"};
  for (size_t i = 0; i < 16; ++i) {
    unsigned v = 0;
    for (size_t k = 0; k < 2; ++k) {
      const char c = s[2 * i + k];
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) throw Bad{"dpm: cdb must be a text of 32 hex digits"};
      v = v * 16 + static_cast<unsigned>(d);
    }
    cdb[i] = static_cast<uint8_t>(v);
  }
}

std::string cdbHex(const uint8_t (&cdb)[16]) {
  std::string s;
  char b[3];
  for (uint8_t v : cdb) {
    std::snprintf(b, sizeof b, "%02x", v);
    s += b;
  }
  return s;
}

}  // namespace

[[nodiscard]] bool readDpmStats(const json &drive, SimDpmStats *s, std::string *error) {
  try {
    const json &d = objectMember(drive, "dpm");
    SimDpmStats out;
    const json &ra = objectMember(d, "runningAverage");
    out.iops = u32Member(ra, "iops");
    out.rateKib = u32Member(ra, "rateKib");
    out.responseTime = u32Member(ra, "responseTime");
    out.queueDepth = u32Member(ra, "queueDepth");
    const json &n = objectMember(d, "counters");
    out.readSectors = unsignedMember(n, "readSectors", UINT64_MAX);
    out.writeSectors = unsignedMember(n, "writeSectors", UINT64_MAX);
    out.fuaSectors = unsignedMember(n, "fuaSectors", UINT64_MAX);
    out.readCommands = u32Member(n, "readCommands");
    out.writeCommands = u32Member(n, "writeCommands");
    out.fuaCommands = u32Member(n, "fuaCommands");
    out.flushCommands = u32Member(n, "flushCommands");
    const json &h = arrayMember(d, "histogram", kDpmHistogramBins);
    for (size_t i = 0; i < h.size(); ++i) {
      if (!h[i].is_number_unsigned() || h[i].get<uint64_t>() > UINT32_MAX) throw Bad{"dpm: bad entry in histogram"};
      out.histogram[i] = h[i].get<uint32_t>();
    }
    for (const json &c : arrayMember(d, "longestCommands", kDpmLongestCommands)) {
      if (!c.is_object()) throw Bad{"dpm: longestCommands entries must be objects"};
      SimDpmCommand cmd;
      cmd.start = u32Member(c, "start");
      cmd.end = u32Member(c, "end");
      cmd.timestamp = u32Member(c, "timestamp");
      readCdb(c, cmd.cdb);
      out.longest.push_back(cmd);
    }
    out.countedTo = u32Member(d, "countedTo");
    *s = std::move(out);
    return true;
  } catch (const Bad &b) {
    *error = b.text;
  } catch (const json::exception &e) {
    *error = e.what();
  }
  return false;
}

void writeDpmStats(const SimDpmStats &s, json *drive) {
  json d = json::object();
  if (s.iops || s.rateKib || s.responseTime || s.queueDepth)
    d["runningAverage"] = {{"iops", s.iops}, {"rateKib", s.rateKib}, {"responseTime", s.responseTime},
                           {"queueDepth", s.queueDepth}};
  if (s.readSectors || s.writeSectors || s.fuaSectors || s.readCommands || s.writeCommands || s.fuaCommands ||
      s.flushCommands)
    d["counters"] = {{"readSectors", s.readSectors},     {"writeSectors", s.writeSectors},
                     {"fuaSectors", s.fuaSectors},       {"readCommands", s.readCommands},
                     {"writeCommands", s.writeCommands}, {"fuaCommands", s.fuaCommands},
                     {"flushCommands", s.flushCommands}};
  bool anyBin = false;
  for (uint32_t v : s.histogram) anyBin = anyBin || v != 0;
  if (anyBin) d["histogram"] = s.histogram;
  if (!s.longest.empty()) {
    json list = json::array();
    for (const SimDpmCommand &c : s.longest)
      list.push_back({{"start", c.start}, {"end", c.end}, {"timestamp", c.timestamp}, {"cdb", cdbHex(c.cdb)}});
    d["longestCommands"] = list;
  }
  if (s.countedTo) d["countedTo"] = s.countedTo;
  if (!d.empty()) (*drive)["dpm"] = d;
}

}  // namespace hwsim
