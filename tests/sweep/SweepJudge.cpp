#include "tests/sweep/SweepJudge.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "cli/services/ProcessExit.h"
#include "platform/hwsim/QzDriver.h"
#include "platform/hwsim/QzParams.h"
#include "platform/hwsim/SimHooks.h"
#include "tests/sweep/SweepTexts.h"

namespace sweep {

namespace {

// A hook member or journal field as a number, as the simulator reads hooks.
bool number(const json& v, uint64_t* out) { return hwsim::hookNumber(v, out); }

// The entry's field as a number; `fallback` when it has none.
int64_t field(const json& entry, const char* name, int64_t fallback = -1) {
  uint64_t v = 0;
  if (!entry.contains(name) || !number(entry[name], &v)) return fallback;
  return static_cast<int64_t>(v);
}

// Byte `at` of a field of hex digits, -1 when the field is shorter.
int hexByte(const json& entry, const char* name, std::size_t at) {
  if (!entry.contains(name) || !entry[name].is_string()) return -1;
  const std::string& s = entry[name].get_ref<const std::string&>();
  if (s.size() < 2 * at + 2) return -1;
  return static_cast<int>(std::strtoul(s.substr(2 * at, 2).c_str(), nullptr, 16));
}

std::string hex(uint64_t v, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(v));
  return text;
}

// A request as a driver looks it up in the hooks: the simulator's own
// description of it (RAID controllers, MPI2 adapters, host calls; or the
// second family).
struct Request {
  bool qz = false;
  hwsim::RequestKey key;
  hwsim::QzRequest rq;
};

// Every lookup the request of the entry made: an MPI2 command is looked up
// as the driver call that carried it and as the command.
std::vector<Request> requestsOf(const json& entry) {
  std::vector<Request> found;
  const std::string kind = entry.value("kind", "");
  Request r;
  hwsim::RequestKey& k = r.key;
  k.kind = kind;
  k.controller = static_cast<int>(field(entry, "controller"));
  if (kind == "dcmd") {
    k.code = static_cast<uint64_t>(field(entry, "opcode", 0));
    k.mbox = entry.value("mbox", "");
    found.push_back(r);
  } else if (kind == "scsi" || kind == "smp" || kind == "stp") {
    k.code = static_cast<uint64_t>(field(entry, "frame", 0));
    if (kind == "scsi") k.command = hexByte(entry, "cdb", 0);
    if (kind == "scsi") k.target = static_cast<int>(field(entry, "target"));
    if (kind == "smp") k.command = hexByte(entry, "request", 1);
    if (kind == "stp") k.command = hexByte(entry, "fis", 2);
    found.push_back(r);
  } else if ((kind == "ioctl" || kind == "callback") && (entry.contains("adapter") || entry.contains("family") ||
                                                          entry.contains("instance"))) {
    k.code = static_cast<uint64_t>(field(entry, kind == "ioctl" ? "request" : "callback", 0));
    if (entry.contains("adapter")) {
      k.adapter = static_cast<int>(field(entry, "adapter"));
      k.controller = -1;
      // A mapping call names the device it asks for.
      k.devHandle = field(entry, "handle");
    }
    found.push_back(r);
  } else if (kind == "mpi") {
    Request call;
    call.key.adapter = static_cast<int>(field(entry, "adapter"));
    call.key.kind = entry.contains("request") ? "ioctl" : "callback";
    call.key.code = static_cast<uint64_t>(field(entry, call.key.kind == "ioctl" ? "request" : "callback", 0));
    found.push_back(call);
    Request command;
    hwsim::RequestKey& c = command.key;
    c.kind = "mpi";
    c.adapter = call.key.adapter;
    c.code = static_cast<uint64_t>(field(entry, "function", 0xFF));
    switch (c.code) {
      case 0x04:  // CONFIG
        c.page = entry.value("page", "");
        c.action = static_cast<int>(field(entry, "action"));
        c.address = field(entry, "address");
        break;
      case 0x15:  // RAID action
        c.action = static_cast<int>(field(entry, "raidAction"));
        break;
      case 0x00:  // SCSI IO
      case 0x16:  // RAID SCSI IO pass-through
        c.command = hexByte(entry, "cdb", 0);
        c.devHandle = field(entry, "devHandle");
        break;
      case 0x1A:  // SMP pass-through
        c.command = static_cast<int>(field(entry, "smpFunction"));
        break;
      case 0x01:  // task management
      case 0x1C:  // SATA pass-through
        c.devHandle = field(entry, "devHandle");
        break;
      case 0x09:  // firmware download
      case 0x12:  // firmware upload
        c.imageType = static_cast<int>(field(entry, "imageType"));
        c.imageOffset = field(entry, "offset");
        break;
      default:
        break;
    }
    found.push_back(command);
  } else if (kind == "qz" && (entry.contains("control") || entry.contains("request"))) {
    r.qz = true;
    r.rq.controller = static_cast<int>(field(entry, "controller"));
    r.rq.arvo = entry.contains("request");
    r.rq.code = static_cast<uint32_t>(field(entry, r.rq.arvo ? "request" : "control", 0));
    r.rq.opcode = static_cast<int>(field(entry, "opcode"));
    r.rq.param = entry.value("param", "");
    r.rq.scsi = static_cast<int>(field(entry, "scsi"));
    r.rq.ata = static_cast<int>(field(entry, "ata"));
    found.push_back(r);
  } else if (kind == "host" && entry.value("call", "") == "rescan" && entry.contains("adapterIndex")) {
    // Only an adapter's rescan looks for a hook.
    k.adapter = static_cast<int>(field(entry, "adapterIndex"));
    k.controller = -1;
    k.call = "rescan";
    found.push_back(r);
  } else if (kind == "host" && entry.value("call", "") == "write") {
    // The host's SCSI notices (/proc/scsi/scsi, a host's scan file, a
    // device's delete file).
    k.controller = -1;
    k.call = "write";
    found.push_back(r);
  }
  return found;
}

bool isQzKey(const json& key) {
  for (const char* k : {"qzControl", "qzRequest", "qzOpcode", "qzParam", "qzScsi", "qzAta"})
    if (key.contains(k)) return true;
  return false;
}

// The members of a hook that say how it answers and how often.
constexpr const char* kAnswerMembers[] = {"status", "iocStatus", "fwError", "errno", "driverStatus",
                                          "fwText", "fwErrorText", "after", "count"};

json keyOf(const json& hook) {
  json key = hook;
  for (const char* m : kAnswerMembers) key.erase(m);
  return key;
}

struct AnswerRow {
  const char* kind;
  bool changeOnly;
  Answer answer;
};
constexpr AnswerRow kAnswers[] = {
    {"dcmd", false, {"status", "3", "status 3"}},
    {"dcmd", true, {"status", "0x0C", "status 0x0C"}},
    {"dcmd", true, {"status", "0x32", "status 0x32"}},
    {"frame", false, {"status", "3", "frame status 3"}},
    {"mpi", false, {"iocStatus", "0x0004", "IOC status 0x0004"}},
    {"qz", false, {"fwError", "0x010C", "fwError 0x010C"}},
    {"qz", true, {"fwError", "0x0114", "fwError 0x0114"}},
    {"ioctl", false, {"errno", "EIO", "errno EIO"}},
    {"callback", false, {"errno", "EIO", "errno EIO"}},
    {"host", false, {"errno", "EIO", "errno EIO"}},
};
constexpr Answer kErrno{"errno", "EIO", "errno EIO"};
constexpr int kEio = 5;

// An answer's value as the hook takes it: a decimal text as a number.
json answerValue(const Answer& a) {
  const std::string text = a.value;
  if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::stoi(text);
  return text;
}

// Whether the entry shows the request answered so.
bool carries(const json& hook, const json& entry) {
  uint64_t want = 0, got = 0;
  if (hook.contains("errno")) return field(entry, "errno") == kEio;
  if (hook.contains("iocStatus")) {
    return entry.value("hooked", false) && number(hook["iocStatus"], &want) && entry.contains("iocStatus") &&
           number(entry["iocStatus"], &got) && got == want;
  }
  if (hook.contains("fwError")) {
    return number(hook["fwError"], &want) && entry.contains("fwError") && number(entry["fwError"], &got) &&
           got == want;
  }
  if (hook.contains("status")) {
    return number(hook["status"], &want) && entry.contains("status") && number(entry["status"], &got) &&
           got == want;
  }
  return false;
}

// An MPI2 command a hook answered keeps only its function in the journal
// (the page and the command bytes are recorded as the firmware reads
// them): it may be the one the key names.
bool answeredCommandOf(const json& key, const json& entry) {
  if (entry.value("kind", "") != "mpi" || !key.contains("function")) return false;
  if (!entry.value("hooked", false) && !entry.contains("errno")) return false;
  uint64_t want = 0;
  return number(key["function"], &want) && static_cast<uint64_t>(field(entry, "function", 0xFF)) == want &&
         field(entry, "adapter") == field(key, "adapter");
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string escapePointer(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

// A unit's stored firmware parameter ("/qzControllers/0/units/2/params/
// 0x300~121") that nothing was written to reads as zeros: one written 0
// (a put-back of what was read) is the same value.
bool zeroUnitParameter(const json& v, const std::string& at) {
  static const std::regex parameter(R"(^/qzControllers/\d+/units/\d+/params/0x[0-9a-fA-F]+~1\d+$)");
  return v.is_number_integer() && v.get<long long>() == 0 && at.find("/params/0x") != std::string::npos &&
         std::regex_match(at, parameter);
}

void flatten(const json& v, const std::string& at, const std::string& runDir, Observed* out) {
  if (zeroUnitParameter(v, at)) return;
  if (v.is_object() && !v.empty()) {
    for (const auto& [k, x] : v.items()) flatten(x, at + "/" + escapePointer(k), runDir, out);
  } else if (v.is_array() && !v.empty()) {
    out->arrays.insert(at);
    for (std::size_t i = 0; i < v.size(); ++i) flatten(v[i], at + "/" + std::to_string(i), runDir, out);
  } else {
    out->state[at] = replaceAll(v.dump(), runDir, "${RUN}");
  }
}

// The innermost array a pointer lies in, and the pointer of its element
// there; false for a pointer in no array.
bool elementOf(const std::string& at, const std::set<std::string>& arrays, std::string* array,
               std::string* element) {
  for (std::size_t end = at.size(); end != std::string::npos && end > 0; end = at.rfind('/', end - 1)) {
    const std::string prefix = at.substr(0, end);
    const std::size_t cut = prefix.rfind('/');
    if (cut == std::string::npos) return false;
    const std::string parent = prefix.substr(0, cut);
    if (arrays.count(parent)) {
      *array = parent;
      *element = prefix;
      return true;
    }
  }
  return false;
}

// An element's values, as one text: its pointers below it and their values,
// without a log entry's running number (an event logged in another place
// has another).
std::string elementText(const std::map<std::string, std::string>& state, const std::string& element) {
  std::string text;
  for (auto it = state.lower_bound(element); it != state.end() && it->first.compare(0, element.size(), element) == 0;
       ++it) {
    const std::string rest = it->first.substr(element.size());
    if (!rest.empty() && rest[0] != '/') continue;  // /events/10 is not below /events/1
    if (rest == "/sequence" || rest == "/seq") continue;
    text += rest + "=" + it->second + "\n";
  }
  return text;
}

// The object a state value belongs to, as one change makes or leaves it:
// the innermost array element holding it (a virtual drive, a controller),
// or, for an element that is the value itself, its array (the words of an
// event mask); "" for a value in no array.
std::string objectOf(const std::string& at, const std::set<std::string>& arrays) {
  std::string array, element;
  if (!elementOf(at, arrays, &array, &element)) return "";
  return element == at ? array : element;
}

// The texts of every element of an array.
std::multiset<std::string> elementTexts(const std::map<std::string, std::string>& state, const std::string& array) {
  std::multiset<std::string> texts;
  for (std::size_t i = 0;; ++i) {
    const std::string element = array + "/" + std::to_string(i);
    const std::string text = elementText(state, element);
    if (text.empty()) return texts;
    texts.insert(text);
  }
}

bool numberText(const std::string& text, long double* out) {
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-')) return false;
  char* end = nullptr;
  *out = std::strtold(text.c_str(), &end);
  return *end == '\0';
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.pop_back();
    std::size_t lead = line.find_first_not_of(" \t");
    if (lead != std::string::npos) lines.push_back(line);
    from = end + 1;
  }
  return lines;
}

// Every line as it is.
std::vector<std::string> rawLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// The words of a clock reading that change with the time as its digits
// do: its weekday and its half of the day.
struct ClockWord {
  const char* word;
  const char* shape;
};
constexpr ClockWord kClockWords[] = {
    {"Mon", "%a"},    {"Tue", "%a"},     {"Wed", "%a"},       {"Thu", "%a"},      {"Fri", "%a"},
    {"Sat", "%a"},    {"Sun", "%a"},     {"Monday", "%A"},    {"Tuesday", "%A"},  {"Wednesday", "%A"},
    {"Thursday", "%A"}, {"Friday", "%A"}, {"Saturday", "%A"}, {"Sunday", "%A"},   {"AM", "%p"},
    {"PM", "%p"},     {"am", "%p"},      {"pm", "%p"},
};

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A line with its digits as '#', and in a line holding a time of day
// ("#:##") its weekday and AM or PM as their strftime fields: two readings
// of a clock have one shape, on either side of noon and of midnight.
std::string shapeOf(std::string line) {
  for (char& c : line)
    if (c >= '0' && c <= '9') c = '#';
  if (line.find("#:##") == std::string::npos) return line;
  std::string shaped;
  for (std::size_t i = 0; i < line.size();) {
    if (!letter(line[i])) {
      shaped += line[i++];
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && letter(line[end])) ++end;
    const std::string word = line.substr(i, end - i);
    const auto clock = std::find_if(std::begin(kClockWords), std::end(kClockWords),
                                    [&](const ClockWord& w) { return word == w.word; });
    shaped += clock == std::end(kClockWords) ? word : clock->shape;
    i = end;
  }
  return shaped;
}

// A line-by-line diff of a and b, in their order: each line of a that b
// lacks (false) and each line of b that a lacks (true), with the number of
// lines both have before it. The common start and end are taken off
// first; what is between them is compared line by line when it is small,
// else listed as it is (a's, then b's).
struct DiffLine {
  bool added;
  std::size_t commonBefore;
  const std::string* line;
};
std::vector<DiffLine> diffLines(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  const std::size_t n = a.size() - head - tail, m = b.size() - head - tail;
  std::vector<DiffLine> out;
  std::size_t common = head;
  if (n * m > 4000000) {
    for (std::size_t i = 0; i < n; ++i) out.push_back({false, common, &a[head + i]});
    for (std::size_t i = 0; i < m; ++i) out.push_back({true, common, &b[head + i]});
    return out;
  }
  // The longest common subsequence, from the end.
  std::vector<std::vector<uint32_t>> l(n + 1, std::vector<uint32_t>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t k = m; k-- > 0;)
      l[i][k] = a[head + i] == b[head + k] ? l[i + 1][k + 1] + 1 : std::max(l[i + 1][k], l[i][k + 1]);
  std::size_t i = 0, k = 0;
  while (i < n || k < m) {
    if (i < n && k < m && a[head + i] == b[head + k]) {
      ++i, ++k, ++common;
    } else if (k < m && (i == n || l[i][k + 1] >= l[i + 1][k])) {
      out.push_back({true, common, &b[head + k++]});
    } else {
      out.push_back({false, common, &a[head + i++]});
    }
  }
  return out;
}

// The lines of `b` the diff has in place of those of `a`: "- " for a's,
// "+ " for b's, at most `most` each, in their order.
std::vector<std::string> lineDiff(const std::vector<std::string>& a, const std::vector<std::string>& b,
                                  std::size_t most) {
  std::vector<std::string> out;
  std::size_t minus = 0, plus = 0;
  for (const DiffLine& d : diffLines(a, b)) {
    std::size_t& count = d.added ? plus : minus;
    if (count++ < most) out.push_back((d.added ? "+ " : "- ") + *d.line);
  }
  if (minus > most) out.push_back("- ... " + std::to_string(minus - most) + " more");
  if (plus > most) out.push_back("+ ... " + std::to_string(plus - most) + " more");
  return out;
}

// The places where b differs from a: a's lines there and b's in their
// place, each place between two lines both have.
struct Hunk {
  std::vector<std::string> minus, plus;
  std::vector<std::size_t> plusAt;  // the place of each of b's lines in b
};
std::vector<Hunk> hunks(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<Hunk> out;
  std::size_t at = static_cast<std::size_t>(-1);
  for (const DiffLine& d : diffLines(a, b)) {
    if (out.empty() || d.commonBefore != at) out.emplace_back();
    at = d.commonBefore;
    (d.added ? out.back().plus : out.back().minus).push_back(*d.line);
    if (d.added) out.back().plusAt.push_back(static_cast<std::size_t>(d.line - b.data()));
  }
  return out;
}

std::string shorten(const std::string& text, std::size_t most = 160) {
  return text.size() <= most ? text : text.substr(0, most) + "...";
}

constexpr const char* kAbsent = "(absent)";

// A state value, or kAbsent where the state has none.
std::string valueAt(const std::map<std::string, std::string>& state, const std::string& at) {
  auto it = state.find(at);
  return it == state.end() ? std::string(kAbsent) : it->second;
}

// What a unit parameter write (a qz request setting "0x3NN/P": unit NN's
// parameter P) left in a state: the value at that unit's parameter, by the
// name the state file gives it (its short name, else "0x300/P"), found by
// the unit's number; kAbsent where the unit or the value is not there.
// False for a request that writes no unit parameter.
bool unitParameterLeft(const std::string& change, const std::map<std::string, std::string>& state,
                       std::string* value) {
  const json c = json::parse(change, nullptr, false);
  if (!c.is_object() || c.value("kind", "") != "qz" || c.value("opcode", "") != "0x53" || !c.contains("controller") ||
      !c["controller"].is_number_unsigned() || !c.value("param", json()).is_string())
    return false;
  static const std::regex named(R"(^0x([0-9a-fA-F]{3,4})/([0-9]{1,5})$)");
  std::smatch m;
  const std::string param = c["param"].get<std::string>();
  if (!std::regex_match(param, m, named)) return false;
  const unsigned long table = std::stoul(m[1].str(), nullptr, 16), index = std::stoul(m[2].str());
  if (table < 0x300 || table >= 0x340 || index > 0xFFFF) return false;
  const hwsim::QzParamAlias* alias =
      hwsim::qzAliasOf(hwsim::QzObject::kUnit, 0x300, static_cast<uint16_t>(index));
  const std::string key = alias != nullptr ? alias->name : "0x300/" + std::to_string(index);
  const std::string units = "/qzControllers/" + std::to_string(c["controller"].get<unsigned long>()) + "/units/";
  *value = kAbsent;
  for (auto it = state.lower_bound(units); it != state.end() && it->first.rfind(units, 0) == 0; ++it) {
    const std::size_t slash = it->first.find('/', units.size());
    if (slash == std::string::npos || it->first.compare(slash, std::string::npos, "/number") != 0 ||
        it->second != std::to_string(table - 0x300))
      continue;
    *value = valueAt(state, it->first.substr(0, slash) + "/params/" + escapePointer(key));
    break;
  }
  return true;
}

}  // namespace

json requestKey(const json& entry, std::string* kind) {
  const std::string entryKind = entry.value("kind", "");
  const std::vector<Request> requests = requestsOf(entry);
  if (requests.empty()) {
    *kind = entryKind + (entry.contains("call") ? " " + entry.value("call", "") : "");
    // A driver node's request for an IOC number no adapter has.
    if (entryKind == "ioctl" && entry.contains("node")) *kind = "ioctl of no adapter";
    return nullptr;
  }
  const Request& last = requests.back();
  json key = json::object();
  if (last.qz) {
    const hwsim::QzRequest& r = last.rq;
    *kind = "qz";
    key["qz"] = r.controller;
    key[r.arvo ? "qzRequest" : "qzControl"] = hex(r.code, 0);
    if (r.opcode >= 0) key["qzOpcode"] = hex(static_cast<uint64_t>(r.opcode), 2);
    if (!r.param.empty()) key["qzParam"] = r.param;
    if (r.scsi >= 0) key["qzScsi"] = hex(static_cast<uint64_t>(r.scsi), 2);
    if (r.ata >= 0) key["qzAta"] = hex(static_cast<uint64_t>(r.ata), 2);
    return key;
  }
  const hwsim::RequestKey& r = last.key;
  if (r.kind == "dcmd") {
    *kind = "dcmd";
    key["controller"] = r.controller;
    key["opcode"] = hex(r.code, 8);
  } else if (r.kind == "scsi" || r.kind == "smp" || r.kind == "stp") {
    *kind = "frame";
    key["controller"] = r.controller;
    key["frame"] = r.code;
    if (r.command >= 0) key["command"] = hex(static_cast<uint64_t>(r.command), 2);
  } else if (r.kind == "ioctl" || r.kind == "callback") {
    *kind = r.kind;
    if (r.adapter >= 0) key["adapter"] = r.adapter;
    // A request no controller was found for answers to a hook that names none.
    if (r.adapter < 0 && r.controller >= 0) key["controller"] = r.controller;
    if (r.kind == "ioctl")
      key["ioctl"] = hex(r.code, 8);
    else
      key["callback"] = r.code;
  } else if (r.kind == "mpi") {
    *kind = "mpi";
    key["adapter"] = r.adapter;
    key["function"] = hex(r.code, 2);
    if (!r.page.empty()) key["page"] = r.page;
    if (r.action >= 0) key["action"] = r.action;
    if (r.address >= 0) key["address"] = hex(static_cast<uint64_t>(r.address), 8);
    if (r.command >= 0) key["command"] = hex(static_cast<uint64_t>(r.command), 2);
  } else {
    *kind = "host";
    if (r.adapter >= 0) key["adapter"] = r.adapter;
    key["hostCall"] = r.call;
  }
  return key;
}

bool keyMatches(const json& key, const json& entry) {
  const bool qz = isQzKey(key);
  for (const Request& r : requestsOf(entry)) {
    if (r.qz != qz) continue;
    if (qz ? hwsim::qzHookMatches(key, r.rq) : hwsim::hookMatchesRequest(key, r.key)) return true;
  }
  return false;
}

std::vector<Answer> answersFor(const std::string& kind, bool change, bool withErrno) {
  std::vector<Answer> answers;
  bool errnoListed = false;
  for (const AnswerRow& row : kAnswers) {
    if (kind != row.kind || (row.changeOnly && !change)) continue;
    answers.push_back(row.answer);
    errnoListed = errnoListed || !std::strcmp(row.answer.member, "errno");
  }
  if (withErrno && !errnoListed) answers.push_back(kErrno);
  return answers;
}

Plan planRuns(const std::vector<json>& journal, bool withErrno) {
  Plan plan;
  struct Key {
    json key;
    std::string kind;
    std::vector<std::size_t> matching;  // entries a hook with this key matches, in order
    std::vector<std::size_t> reads;     // entries of this key that changed nothing
  };
  std::map<std::string, Key> keys;
  std::vector<std::string> keyOfEntry(journal.size());
  std::vector<std::size_t> changes;  // every change, failed or not
  for (std::size_t i = 0; i < journal.size(); ++i) {
    const bool changed = journal[i].value("changed", false);
    if (changed) changes.push_back(i);
    std::string kind;
    json key = requestKey(journal[i], &kind);
    if (key.is_null()) {
      ++plan.notSwept[kind];
      continue;
    }
    const std::string text = key.dump();
    keyOfEntry[i] = text;
    Key& k = keys[text];
    if (k.key.is_null()) {
      k.key = std::move(key);
      k.kind = kind;
    }
    if (!changed) k.reads.push_back(i);
  }
  for (auto& [text, k] : keys) {
    for (std::size_t i = 0; i < journal.size(); ++i)
      if (keyMatches(k.key, journal[i])) k.matching.push_back(i);
  }
  plan.changing = !changes.empty();
  std::set<std::string> planned;
  // The hook failing the entry's request from that occurrence on (or at it
  // alone), with each answer its kind takes.
  auto add = [&](const Key& k, std::size_t entry, bool once, bool change, const std::string& phase) {
    const auto at = std::lower_bound(k.matching.begin(), k.matching.end(), entry);
    const std::size_t after = static_cast<std::size_t>(at - k.matching.begin());
    bool first = true;
    for (const Answer& a : answersFor(k.kind, change, withErrno)) {
      json hook = k.key;
      hook[a.member] = answerValue(a);
      if (after > 0) hook["after"] = after;
      if (once) hook["count"] = 1;
      const bool firstAnswer = std::exchange(first, false);
      if (!planned.insert(hook.dump()).second) continue;
      PlannedRun run{hook, k.kind, a.label, phase, entry, after};
      run.putBackToo = change && firstAnswer;
      plan.runs.push_back(std::move(run));
    }
  };
  // The reads of `k` in [from, to): failed from the first on, and once at
  // the first, a middle and the last; read three times or more, failed
  // also from the second on (the first read answered, every later one
  // refused: a lookup across the other objects after the object's own).
  auto addReads = [&](const Key& k, std::size_t from, std::size_t to, const std::string& what) {
    auto begin = std::lower_bound(k.reads.begin(), k.reads.end(), from);
    auto end = std::lower_bound(k.reads.begin(), k.reads.end(), to);
    const std::size_t n = static_cast<std::size_t>(end - begin);
    if (n == 0) return;
    // A request sent once: failed from there on, it is failed once too
    // where the run sends it again.
    const bool once = k.matching.size() == 1;
    const std::size_t runsBefore = plan.runs.size();
    add(k, *begin, false, false, what + ", from its first");
    for (std::size_t i = runsBefore; once && i < plan.runs.size(); ++i) plan.runs[i].onceWhenSentAgain = true;
    if (!once) add(k, *begin, true, false, what + ", only its first");
    if (n >= 3) add(k, *(begin + 1), false, false, what + ", from its second");
    if (n >= 3) add(k, *(begin + static_cast<long>(n / 2)), true, false, what + ", only a middle one");
    if (n >= 2) add(k, *(end - 1), true, false, what + ", only its last");
  };
  if (!plan.changing) {
    for (const auto& [text, k] : keys) addReads(k, 0, journal.size(), "display read");
    return plan;
  }
  for (std::size_t change : changes) {
    for (const auto& [text, k] : keys) addReads(k, 0, change, "read before a change");
    if (!keyOfEntry[change].empty()) add(keys[keyOfEntry[change]], change, true, true, "change");
  }
  for (const auto& [text, k] : keys) addReads(k, changes.back() + 1, journal.size(), "read after the last change");
  return plan;
}

json firstFailureAnswered(const std::vector<json>& journal, bool sweepsRetried) {
  for (const json& e : journal) {
    if (!e.is_object() || !e.contains("hook") || (sweepsRetried && e.value("hook", "") == "sweep")) continue;
    for (const char* member : {"errno", "status", "iocStatus", "fwError"}) {
      const json v = e.value(member, json());
      uint64_t n = 0;
      if (v.is_null() || !hwsim::hookNumber(v, &n) || n == 0) continue;
      return {{member, v}};
    }
  }
  return nullptr;
}

json otherAnswer(const json& hook) {
  json other = hook;
  if (hook.contains("status")) {
    const json& v = hook["status"];
    if (v == 3) other["status"] = 4;
    else if (v == "0x0C" || v == "0x32") other["status"] = 3;
    else return nullptr;
  } else if (hook.contains("iocStatus")) {
    if (hook["iocStatus"] != "0x0004") return nullptr;
    other["iocStatus"] = "0x0007";
  } else if (hook.contains("fwError")) {
    if (hook["fwError"] == "0x010C") other["fwError"] = "0x0114";
    else if (hook["fwError"] == "0x0114") other["fwError"] = "0x010C";
    else return nullptr;
  } else {
    return nullptr;
  }
  return other;
}

std::size_t occurrences(const json& hook, const std::vector<json>& journal) {
  const json key = keyOf(hook);
  return static_cast<std::size_t>(
      std::count_if(journal.begin(), journal.end(), [&](const json& entry) { return keyMatches(key, entry); }));
}

namespace {

// What a request asks for: the object it reads, without how it was sent
// (the driver's path, the transfer's length: a record probed with a short
// buffer and read again is one object) or answered.
std::string askedFor(json entry) {
  for (const char* m : {"caller", "status", "iocStatus", "iocLogInfo", "scsiStatus", "fwError", "errno", "driverStatus",
                        "hooked", "changed", "hook", "path", "length", "direction"})
    entry.erase(m);
  return entry.dump();
}

// The object a read asks for: as askedFor, but a SCSI command sent to a
// device (an entry with its CDB and the device's handle) reads that device,
// whatever page its CDB asks: the pages of one drive or enclosure (its
// INQUIRY's data pages, an enclosure's configuration and status pages) are
// no other object's; a firmware upload reads its image type's image,
// whatever piece.
std::string objectAsked(json entry) {
  if (entry.contains("cdb") && entry.contains("devHandle")) entry.erase("cdb");
  // An MPI2 firmware upload reads the image of its type: its length asked
  // with no room, then its pieces, read one image.
  if (entry.value("kind", "") == "mpi" && entry.contains("imageType") && field(entry, "function", 0xFF) == 0x12) {
    entry.erase("offset");
    entry.erase("size");
  }
  return askedFor(std::move(entry));
}

}  // namespace

bool caseFailureMetAgain(const std::vector<json>& baseline, const std::vector<json>& run) {
  const auto first = std::find_if(baseline.begin(), baseline.end(), [](const json& e) { return e.value("hook", "") == "case"; });
  if (first == baseline.end()) return false;
  const std::string asked = askedFor(*first);
  // Which time it was asked for: a record read in two places (a member's
  // size, then its own section) is met again only where it was met.
  const auto sameAsked = [&](const json& e) { return askedFor(e) == asked; };
  const auto occurrence = std::count_if(baseline.begin(), first, sameAsked);
  // And, for a later occurrence, where: a walk read again sends one more
  // at another place.
  const std::string place = requestPlaces(baseline)[static_cast<std::size_t>(first - baseline.begin())];
  const std::vector<std::string> runPlaces = requestPlaces(run);
  std::ptrdiff_t seen = 0;
  for (std::size_t i = 0; i < run.size(); ++i) {
    if (!sameAsked(run[i])) continue;
    if (seen++ == occurrence) return run[i].value("hook", "") == "case" && (occurrence == 0 || runPlaces[i] == place);
  }
  return false;
}

OtherReads otherObjectsRead(const json& hook, const std::vector<json>& baseJournal, const std::vector<json>& runJournal) {
  OtherReads n;
  const json key = keyOf(hook);
  uint64_t after = 0;
  if (hook.contains("after") && !number(hook["after"], &after)) return n;
  std::string failed;
  std::vector<std::string> base;
  std::vector<bool> changes;
  for (const json& entry : baseJournal) {
    if (!keyMatches(key, entry)) continue;
    if (base.size() == after) failed = entry.value("hooked", false) ? std::string() : objectAsked(entry);
    base.push_back(entry.value("hooked", false) ? std::string() : objectAsked(entry));
    changes.push_back(entry.value("changed", false));
  }
  if (failed.empty()) return n;
  // The baseline's change by the same request (a record read, then
  // written back) is no read of another object: a run whose read failed
  // rightly withholds it.
  for (std::size_t i = 0; i < base.size(); ++i) n.base += !base[i].empty() && base[i] != failed && !changes[i];
  // A read the case's own hooks answered was sent all the same, as the
  // baseline's count has it.
  for (const json& entry : runJournal)
    if (keyMatches(key, entry) && !entry.value("hooked", false) && entry.value("hook", "") != "sweep" &&
        objectAsked(entry) != failed)
      ++n.run;
  return n;
}

json putBackHook(const std::vector<json>& journal) {
  bool refused = false;
  for (std::size_t i = 0; i < journal.size(); ++i) {
    const json& entry = journal[i];
    if (!refused) {
      refused = entry.value("hook", "") == "sweep";
      continue;
    }
    if (!entry.value("changed", false)) continue;
    std::string kind;
    json hook = requestKey(entry, &kind);
    if (hook.is_null()) return nullptr;
    const std::vector<Answer> answers = answersFor(kind, true, true);
    if (answers.empty()) return nullptr;
    std::size_t before = 0;
    for (std::size_t k = 0; k < i; ++k) before += keyMatches(hook, journal[k]) ? 1 : 0;
    hook[answers.front().member] = answerValue(answers.front());
    if (before > 0) hook["after"] = before;
    hook["count"] = 1;
    return hook;
  }
  return nullptr;
}

bool hookFired(const json& hook, const std::vector<json>& journal) {
  const json key = keyOf(hook);
  uint64_t after = 0;
  if (hook.contains("after") && !number(hook["after"], &after)) return false;
  uint64_t seen = 0;
  for (const json& entry : journal) {
    const bool matched = keyMatches(key, entry);
    if (seen >= after && carries(hook, entry) && (matched || answeredCommandOf(key, entry))) return true;
    if (matched) ++seen;
  }
  return false;
}

bool retriedAfterFailure(const json& hook, const std::vector<json>& journal) {
  const json key = keyOf(hook);
  bool failed = false;
  for (const json& entry : journal) {
    if (entry.value("hook", "") == "sweep") {
      failed = true;
    } else if (failed && !entry.contains("hook") && keyMatches(key, entry) && field(entry, "status", 0) == 0 &&
               field(entry, "iocStatus", 0) == 0 && field(entry, "fwError", 0) == 0 && !entry.contains("errno")) {
      return true;
    }
  }
  return false;
}

namespace {

// A request as caseFailureMoved groups it: its kind, controller or adapter
// and opcode, function or qz request (an MPI2 command a hook answered keeps
// no more in the journal).
std::string occurrenceKey(const json& entry) {
  std::string kind;
  json key = requestKey(entry, &kind);
  if (key.is_null()) return {};
  for (const char* m : {"page", "action", "address", "command"})
    if (kind == "mpi") key.erase(m);
  return kind + key.dump();
}

}  // namespace

bool caseFailureMoved(const std::vector<json>& baseline, const std::vector<json>& run) {
  // By request: each occurrence as it was sent (the drive or page it asks
  // for) and whether the case's hooks answered it; not how it was answered
  // otherwise (the sweep's own failure), nor the caller's process id.
  auto sequences = [](const std::vector<json>& journal) {
    std::map<std::string, std::vector<std::string>> byKey;
    std::set<std::string> hooked;
    for (const json& entry : journal) {
      const std::string key = occurrenceKey(entry);
      if (key.empty()) continue;
      json sent = entry;
      for (const char* m : {"caller", "status", "iocStatus", "iocLogInfo", "scsiStatus", "fwError", "errno",
                            "driverStatus", "hooked", "changed"})
        sent.erase(m);
      if (sent.value("hook", "") != "case") sent.erase("hook");
      byKey[key].push_back(sent.dump());
      if (entry.value("hook", "") == "case") hooked.insert(key);
    }
    return std::make_pair(byKey, hooked);
  };
  const auto [before, hookedBefore] = sequences(baseline);
  const auto [now, hookedNow] = sequences(run);
  std::set<std::string> hooked = hookedBefore;
  hooked.insert(hookedNow.begin(), hookedNow.end());
  for (const std::string& key : hooked) {
    const auto a = before.find(key), b = now.find(key);
    if (a == before.end() || b == now.end() || a->second != b->second) return true;
  }
  return false;
}

namespace {

// Whether `hook` matches one of the entry's lookups, as the driver looked
// for it.
bool lookupMatches(const json& hook, const Request& r) {
  return r.qz ? hwsim::qzHookMatches(hook, r.rq) : hwsim::hookMatchesRequest(hook, r.key);
}

// The hook naming exactly what the entry's request asked for, as far as
// the journal records it and the hooks can match it; null where none can.
json pinKeyOf(const json& entry) {
  std::string kind;
  json key = requestKey(entry, &kind);
  if (key.is_null()) return nullptr;
  const std::vector<Request> requests = requestsOf(entry);
  const hwsim::RequestKey& r = requests.back().key;
  if (!requests.back().qz) {
    if (r.devHandle >= 0) key["devHandle"] = r.devHandle;
    if (!r.mbox.empty()) key["mbox"] = r.mbox;
    if (r.target >= 0) key["target"] = r.target;
    if (r.imageType >= 0) key["imageType"] = r.imageType;
    if (r.imageOffset >= 0) key["imageOffset"] = r.imageOffset;
  }
  return key;
}

bool matchesEntry(const json& key, const json& entry) { return keyMatches(key, entry); }

// The label the sweep lays a case hook with: its own, else "case".
std::string caseLabelOf(const json& hook) {
  return hook.is_object() && hook.contains("label") && hook["label"].is_string() ? hook["label"].get<std::string>()
                                                                                 : "case";
}

}  // namespace

CasePins pinCaseHooks(const json& caseHooks, const std::vector<json>& baseline) {
  CasePins out;
  if (!caseHooks.is_array()) return out;
  const std::size_t n = caseHooks.size();
  // The hooks' bookkeeping as the simulator keeps it, request by request:
  // which hook answered each entry (-1: none).
  struct Left {
    uint64_t after = 0;
    bool counted = false;
    uint64_t count = 0;
    bool gone = false;
    bool overlay = false;
  };
  std::vector<Left> left(n);
  for (std::size_t i = 0; i < n; ++i) {
    const json& h = caseHooks[i];
    if (!h.is_object()) {
      left[i].gone = true;
      continue;
    }
    uint64_t v = 0;
    if (h.contains("after") && number(h["after"], &v)) left[i].after = v;
    if (h.contains("count") && number(h["count"], &v)) left[i].counted = true, left[i].count = v;
    left[i].overlay = h.contains("overlay") && number(h["overlay"], &v) && v == 1;
  }
  std::vector<long> answeredBy(baseline.size(), -1);
  bool agrees = true;
  for (std::size_t e = 0; e < baseline.size(); ++e) {
    for (const Request& r : requestsOf(baseline[e])) {
      long fired = -1;
      for (const bool overlay : {false, true}) {
        for (std::size_t i = 0; i < n; ++i) {
          Left& l = left[i];
          if (l.gone || l.overlay != overlay || !lookupMatches(caseHooks[i], r)) continue;
          if (l.after > 0) {
            --l.after;
            continue;
          }
          if (fired < 0) fired = static_cast<long>(i);
          if (l.counted && l.count <= 1) l.gone = true;
          else if (l.counted) --l.count;
          break;
        }
      }
      if (fired >= 0) answeredBy[e] = fired;
    }
    // The label the run gave the hook that answered (the case's, unless
    // it has its own).
    const std::string label = baseline[e].value("hook", "");
    agrees = agrees && (answeredBy[e] >= 0 ? label == caseLabelOf(caseHooks[static_cast<std::size_t>(answeredBy[e])])
                                           : label.empty());
  }
  if (!agrees) {
    out.hooks = caseHooks;
    out.unpinnedMet = std::any_of(baseline.begin(), baseline.end(), [](const json& e) { return e.contains("hook"); });
    return out;
  }
  out.pinned = true;
  for (std::size_t i = 0; i < n; ++i) {
    const json& h = caseHooks[i];
    std::vector<std::size_t> met;
    for (std::size_t e = 0; e < baseline.size(); ++e)
      if (answeredBy[e] == static_cast<long>(i)) met.push_back(e);
    if (met.empty()) {
      out.hooks.push_back(h);
      continue;
    }
    // The requests it answered, by what they asked for, in the order first met.
    std::vector<std::pair<json, std::vector<std::size_t>>> groups;
    bool expressible = true;
    for (std::size_t e : met) {
      const json key = pinKeyOf(baseline[e]);
      if (key.is_null()) {
        expressible = false;
        break;
      }
      auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& x) { return x.first == key; });
      if (g == groups.end()) groups.push_back({key, {e}});
      else g->second.push_back(e);
    }
    std::vector<json> pins;
    for (auto& [key, entries] : groups) {
      if (!expressible) break;
      // The identical requests this hook saw: those a hook before it in
      // the list answered it did not.
      std::vector<std::size_t> seen;
      for (std::size_t e = 0; e < baseline.size(); ++e)
        if (matchesEntry(key, baseline[e]) && !(answeredBy[e] >= 0 && answeredBy[e] < static_cast<long>(i)))
          seen.push_back(e);
      const auto first = std::find(seen.begin(), seen.end(), entries.front());
      const std::size_t after = static_cast<std::size_t>(first - seen.begin());
      // It answered a run of them: none let through between two it answered.
      if (first == seen.end() || static_cast<std::size_t>(seen.end() - first) < entries.size() ||
          !std::equal(entries.begin(), entries.end(), first)) {
        expressible = false;
        break;
      }
      const bool toTheEnd = static_cast<std::size_t>(seen.end() - first) == entries.size();
      json pin = key;
      for (const auto& [member, v] : h.items())
        if (std::find(std::begin(kAnswerMembers), std::end(kAnswerMembers), member) != std::end(kAnswerMembers) ||
            member == "overlay" || member == "label")
          pin[member] = v;
      pin.erase("after");
      pin.erase("count");
      if (after > 0) pin["after"] = after;
      // A hook of no count answers every identical request from there on.
      if (h.contains("count") || !toTheEnd) pin["count"] = entries.size();
      pins.push_back(std::move(pin));
    }
    if (!expressible) {
      out.hooks.push_back(h);
      out.unpinnedMet = true;
      continue;
    }
    for (json& p : pins) {
      out.hooks.push_back(p);
      out.pins.push_back(std::move(p));
    }
  }
  return out;
}

namespace {

// A request as a walk's step: what a pin names of it, else its kind (an
// entry no hook can answer); never how it was answered or when.
std::string walkStepOf(const json& entry) {
  std::string kind;
  const json asked = pinKeyOf(entry);
  if (!asked.is_null()) return asked.dump();
  (void)requestKey(entry, &kind);  // only its kind is wanted: no key names such an entry
  return kind;
}

// The walk up to each entry: every request sent before it, as walkStepOf
// gives it, folded into one 64-bit digest (FNV-1a), with their number.
struct WalkBefore {
  std::size_t requests = 0;
  uint64_t digest = 0;
};
std::vector<WalkBefore> walksBefore(const std::vector<std::string>& steps) {
  std::vector<WalkBefore> walks(steps.size());
  uint64_t digest = 0xcbf29ce484222325ULL;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    walks[i] = {i, digest};
    for (const char c : steps[i] + '\n') digest = (digest ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  }
  return walks;
}

std::vector<std::string> walkStepsOf(const std::vector<json>& journal) {
  std::vector<std::string> steps;
  steps.reserve(journal.size());
  for (const json& entry : journal) steps.push_back(walkStepOf(entry));
  return steps;
}

std::string placesText(const std::vector<std::string>& places) {
  std::string text;
  for (const std::string& p : places) text += (text.empty() ? "" : ", ") + p;
  return "[" + text + "]";
}

// Where the run's requests first left the baseline's, as a line's end
// ("" where one walk is the start of the other).
std::string walkLeft(const std::vector<std::string>& base, const std::vector<std::string>& run) {
  const std::size_t n = std::min(base.size(), run.size());
  for (std::size_t i = 0; i < n; ++i)
    if (base[i] != run[i])
      return "; the run's requests left the baseline's at its request " + std::to_string(i + 1) + ", " + run[i] +
             " where the baseline sent " + base[i];
  return "";
}

}  // namespace

std::vector<std::string> requestPlaces(const std::vector<json>& journal) {
  const std::vector<std::string> steps = walkStepsOf(journal);
  const std::vector<WalkBefore> walks = walksBefore(steps);
  std::vector<std::string> places(journal.size());
  for (std::size_t i = 0; i < journal.size(); ++i) {
    if (pinKeyOf(journal[i]).is_null()) continue;  // no hook answers it: no pin meets it there
    places[i] = "after " + std::to_string(walks[i].requests) + " requests (walk " + hex(walks[i].digest, 16) + ")";
  }
  return places;
}

bool pinsMet(const CasePins& pins, const std::vector<json>& baseline, const std::vector<json>& run, std::string* why) {
  const std::vector<std::string> basePlaces = requestPlaces(baseline), runPlaces = requestPlaces(run);
  // The places of the requests of the pin's key the case's hooks answered.
  auto answered = [](const json& key, const std::string& label, const std::vector<json>& journal,
                     const std::vector<std::string>& places) {
    std::vector<std::string> at;
    for (std::size_t i = 0; i < journal.size(); ++i)
      if (journal[i].value("hook", "") == label && matchesEntry(key, journal[i])) at.push_back(places[i]);
    return at;
  };
  for (std::size_t p = 0; p < pins.pins.size(); ++p) {
    const json& pin = pins.pins[p];
    const json key = keyOf(pin);
    const std::string label = caseLabelOf(pin);
    const std::vector<std::string> base = answered(key, label, baseline, basePlaces),
                                    now = answered(key, label, run, runPlaces);
    // A pin that lets identical requests through first says by its place
    // which of them it meets; one that meets the first is met wherever
    // that is sent. An identical pin before it in the list lets through
    // the requests it answers (its count): this one then meets a later
    // one, by its place, as one with "after" does. A pin of no count
    // answers every identical request from its first on: the baseline's
    // first, then more.
    std::size_t earlier = 0;
    for (std::size_t q = 0; q < p; ++q) {
      uint64_t count = 0;
      if (keyOf(pins.pins[q]) == key && caseLabelOf(pins.pins[q]) == label && pins.pins[q].contains("count") &&
          number(pins.pins[q]["count"], &count))
        earlier += static_cast<std::size_t>(count);
    }
    const bool placed = pin.contains("after") || earlier > 0;
    const std::size_t from = pin.contains("after") ? 0 : earlier;
    const auto same = [&](std::size_t n) {
      return !placed || n <= from ||
             std::equal(base.begin() + static_cast<std::ptrdiff_t>(from), base.begin() + static_cast<std::ptrdiff_t>(n),
                        now.begin() + static_cast<std::ptrdiff_t>(from));
    };
    const bool met = pin.contains("count") ? now.size() == base.size() && same(base.size())
                                           : now.size() >= base.size() && same(base.size());
    if (!met) {
      if (why)
        *why = "the case's hook " + pin.dump() + " answered its requests " + placesText(base) + " in the baseline, " +
               placesText(now) + " in the run" + (placed ? walkLeft(walkStepsOf(baseline), walkStepsOf(run)) : "");
      return false;
    }
  }
  // A hook laid as it is that answered nothing in the baseline answers
  // in the run.
  for (const json& e : run) {
    if (!e.contains("hook") || e.value("hook", "") == "sweep") continue;
    if (std::none_of(pins.pins.begin(), pins.pins.end(), [&](const json& p) { return matchesEntry(keyOf(p), e); }))
      return pins.unpinnedMet;
  }
  return true;
}

std::string filesWritten(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  constexpr std::uintmax_t kMost = 1u << 20;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return {};
  std::vector<fs::path> names;
  for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc) || it->is_symlink(fileEc)) continue;
    if (it->file_size(fileEc) > kMost || fileEc) continue;
    names.push_back(it->path());
  }
  std::sort(names.begin(), names.end());
  std::string text;
  for (const fs::path& name : names) {
    std::ifstream in(name, std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) continue;
    if (body.find('\0') != std::string::npos) continue;
    text += "--- file " + name.lexically_relative(dir).generic_string() + "\n" + body;
    if (!body.empty() && body.back() != '\n') text += '\n';
  }
  return text;
}

Observed observe(int status, int signal, bool timedOut, const std::string& out, const std::string& err,
                 const json& state, const std::vector<json>& journal, const std::string& runDir) {
  Observed o;
  o.status = status;
  o.signal = signal;
  o.timedOut = timedOut;
  o.out = replaceAll(out, runDir, "${RUN}");
  o.err = replaceAll(err, runDir, "${RUN}");
  json kept = state;
  if (kept.is_object()) kept.erase("hooks");
  flatten(kept, "", runDir, &o);
  for (json entry : journal) {
    entry.erase("caller");
    const std::string text = replaceAll(entry.dump(), runDir, "${RUN}");
    o.requests.push_back(text);
    if (entry.value("changed", false)) o.changes.push_back(text);
  }
  return o;
}

// `text` with each of its lines given by `each`, its line ends kept.
template <typename Each>
std::string eachLine(const std::string& text, Each each) {
  std::string out;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    const bool last = end == std::string::npos;
    if (last) end = text.size();
    out += each(text.substr(from, end - from));
    if (!last) out += '\n';
    from = end + 1;
  }
  return out;
}

std::string maskLines(const std::string& text, const Volatile& v) {
  if (v.lineShapes.empty()) return text;
  return eachLine(text, [&v](const std::string& line) {
    const std::string shape = shapeOf(line);
    return v.lineShapes.count(shape) ? shape : line;
  });
}

std::string maskRequest(const std::string& request, const Volatile& v) {
  if (v.requestMembers.empty()) return request;
  json entry = json::parse(request, nullptr, false);
  if (!entry.is_object()) return request;
  std::set<std::set<std::string>> memberSets;
  for (const auto& [identity, members] : v.requestMembers) memberSets.insert(members);
  for (const std::set<std::string>& members : memberSets) {
    json rest = entry;
    for (const std::string& m : members) rest.erase(m);
    auto it = v.requestMembers.find(rest.dump());
    if (it == v.requestMembers.end() || it->second != members) continue;
    for (const std::string& m : members)
      if (entry.contains(m)) entry[m] = "*";
    return entry.dump();
  }
  return request;
}

// The simulator's line for a state it could not write names its file by
// the writing process's id, which is no output of the product's and differs
// from run to run in its length too: it is kept as one form.
std::string simulatorLinesAsOne(const std::string& text) {
  if (text.find("system.json.tmp.") == std::string::npos) return text;
  static const std::regex tmp(R"((: cannot write \$\{RUN\}/system\.json\.tmp\.)[0-9#]+(: File too large)$)");
  return eachLine(text, [](const std::string& line) { return std::regex_replace(line, tmp, "$1#$2"); });
}

Observed masked(const Observed& o, const Volatile& v) {
  Observed m = o;
  m.out = maskLines(o.out, v);
  m.err = simulatorLinesAsOne(maskLines(o.err, v));
  for (std::string& r : m.requests) r = maskRequest(r, v);
  for (std::string& c : m.changes) c = maskRequest(c, v);
  return m;
}

bool stableBaseline(const Observed& first, const Observed& second, Volatile* changing, std::string* why) {
  *changing = Volatile{};
  for (const auto& [at, value] : first.state) {
    auto other = second.state.find(at);
    if (other == second.state.end() || other->second != value) changing->state.insert(at);
  }
  for (const auto& [at, value] : second.state)
    if (!first.state.count(at)) changing->state.insert(at);
  why->clear();
  // Lines that differ only in their digits, in the same places.
  auto lines = [&](const std::string& a, const std::string& b, const char* what) {
    if (a == b || !why->empty()) return;
    const std::vector<std::string> x = rawLines(a), y = rawLines(b);
    if (x.size() != y.size()) {
      *why = what;
      return;
    }
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (x[i] == y[i]) continue;
      if (shapeOf(x[i]) != shapeOf(y[i])) {
        *why = what;
        return;
      }
      changing->lineShapes.insert(shapeOf(x[i]));
    }
  };
  if (first.status != second.status || first.signal != second.signal || first.timedOut != second.timedOut)
    *why = "exit " + std::to_string(first.status) + " and " + std::to_string(second.status);
  lines(first.out, second.out, "standard output");
  lines(first.err, second.err, "standard error");
  // Requests that differ in some members, in the same places.
  if (why->empty() && first.requests != second.requests) {
    if (first.requests.size() != second.requests.size()) *why = "requests sent";
    for (std::size_t i = 0; why->empty() && i < first.requests.size(); ++i) {
      if (first.requests[i] == second.requests[i]) continue;
      json a = json::parse(first.requests[i], nullptr, false), b = json::parse(second.requests[i], nullptr, false);
      if (!a.is_object() || !b.is_object()) {
        *why = "requests sent";
        break;
      }
      std::set<std::string> members;
      for (const auto& [k, x] : a.items())
        if (!b.contains(k) || b[k] != x) members.insert(k);
      for (const auto& [k, x] : b.items())
        if (!a.contains(k)) members.insert(k);
      for (const std::string& m : members) {
        a.erase(m);
        b.erase(m);
      }
      // The same request, with other values in it: it names the same hook.
      std::string kindA, kindB;
      const json keyA = requestKey(json::parse(first.requests[i]), &kindA);
      const json keyB = requestKey(json::parse(second.requests[i]), &kindB);
      if (a != b || keyA != keyB || kindA != kindB) {
        *why = "requests sent";
        break;
      }
      changing->requestMembers[a.dump()] = members;
    }
  }
  return why->empty();
}

const char* outcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::kSame: return "same";
    case Outcome::kWithheld: return "withheld";
    case Outcome::kNamed: return "named";
    case Outcome::kRecovered: return "recovered";
    case Outcome::kNotReached: return "not reached";
    case Outcome::kNotJudged: return "not judged";
    case Outcome::kF1: return "F1";
    case Outcome::kF2: return "F2";
    case Outcome::kF3: return "F3";
    case Outcome::kF4: return "F4";
    case Outcome::kF5: return "F5";
    case Outcome::kF6: return "F6";
    case Outcome::kF7: return "F7";
    case Outcome::kF8: return "F8";
    case Outcome::kF9: return "F9";
  }
  return "?";
}

bool isFault(Outcome outcome) {
  switch (outcome) {
    case Outcome::kF1:
    case Outcome::kF2:
    case Outcome::kF3:
    case Outcome::kF4:
    case Outcome::kF5:
    case Outcome::kF6:
    case Outcome::kF7:
    case Outcome::kF8:
    case Outcome::kF9:
      return true;
    default:
      return false;
  }
}

void settle(Judgement* j) {
  if (isFault(j->outcome) || j->also.empty()) return;
  j->outcome = j->also.front();
  j->also.erase(j->also.begin());
}

namespace {

// Whether `run` is `base`, or `base` with one piece of text put in (a retry
// notice, maybe in the middle of a line the baseline prints) that names
// something: a letter or a digit in it.
bool insertedOnly(const std::string& base, const std::string& run) {
  if (run.size() <= base.size()) return run == base;
  std::size_t head = 0;
  while (head < base.size() && base[head] == run[head]) ++head;
  std::size_t tail = 0;
  while (tail < base.size() - head && base[base.size() - 1 - tail] == run[run.size() - 1 - tail]) ++tail;
  if (head + tail != base.size()) return false;
  const std::string piece = run.substr(head, run.size() - base.size());
  return std::any_of(piece.begin(), piece.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// The output split where each file the run wrote begins ("--- file NAME").
std::vector<std::string> fileSections(const std::string& out) {
  std::vector<std::string> sections;
  std::size_t from = 0;
  for (std::size_t at = out.find("--- file "); at != std::string::npos; at = out.find("--- file ", at + 1)) {
    if (at != 0 && out[at - 1] != '\n') continue;
    sections.push_back(out.substr(from, at - from));
    from = at;
  }
  sections.push_back(out.substr(from));
  return sections;
}

// Whether the run's output and each file it wrote are the baseline's with
// at most one piece put in (a retry notice goes to the screen and to the
// log file; with J to standard error alone).
bool insertedInEach(const std::string& base, const std::string& run) {
  const std::vector<std::string> a = fileSections(base), b = fileSections(run);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!insertedOnly(a[i], b[i])) return false;
  return true;
}

// A line of a report as a label and its value: the text before and after
// its first "=" or ":" ("Controller Status = Optimal", "\"State\" : \"Onln\","),
// or a sentence's "... is a" and what follows ("Device is a Hard disk").
// False for a line with no label with a letter in it (a table's row,
// "252:3 ...", a clock reading).
bool labelled(const std::string& line, std::string* label, std::string* value, bool* sentence = nullptr) {
  auto trim = [](std::string t) {
    const std::size_t from = t.find_first_not_of(" \t");
    if (from == std::string::npos) return std::string();
    t = t.substr(from);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == ',')) t.pop_back();
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    return t;
  };
  // A ':' ends a label only before a blank or the line's end ("EID:Slt"
  // and "12:00:00" are no labels).
  std::size_t sep = std::string::npos;
  for (std::size_t i = 0; i < line.size() && sep == std::string::npos; ++i)
    if (line[i] == '=' || (line[i] == ':' && (i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t')))
      sep = i;
  if (sep != std::string::npos) {
    *label = trim(line.substr(0, sep));
    *value = trim(line.substr(sep + 1));
  } else {
    static const std::regex sentence("^(.*\\bis an?) (.+)$");
    std::smatch m;
    if (!std::regex_match(line, m, sentence)) return false;
    *label = trim(m[1].str());
    *value = trim(m[2].str());
  }
  if (sentence != nullptr) *sentence = sep == std::string::npos;
  return label->size() <= 80 &&
         std::any_of(label->begin(), label->end(), [](unsigned char c) { return std::isalpha(c) != 0; });
}

// A line of the command's status ("Status = Failure", "Exit Code = 3"): a
// message's or the exit's label and one word, or a status label and an
// outcome's value.
bool statusLine(const std::string& line) {
  std::string label, value;
  if (!labelled(line, &label, &value) || value.find_first_of(" \t") != std::string::npos) return false;
  return texts().outcomeLabels.finds(label) || (texts().statusLabels.finds(label) && texts().outcomeValues.finds(value));
}

// Which lines of a JSON document (a member a line, as the tools print
// with J) are cells of a row marked as read-failed: a row is an object
// that is an element of a list and holds scalar members only (a drive of
// a drive list), and one of its members that a read-failure text finds
// ("State" : "Unread" beside "DG" : "-") marks all of them, as the row's
// table line in text is marked by the word it holds. Only that object:
// neither the objects around it nor an object of properties (a section,
// whose members are lines of their own in text). A section that is no
// JSON document (its first line, after a file's heading, opens none) has
// no such rows.
std::vector<bool> rowsMarked(const std::vector<std::string>& lines, const std::string& forms) {
  std::vector<bool> marked(lines.size(), false);
  const std::size_t first = !lines.empty() && lines[0].rfind("--- file ", 0) == 0 ? 1 : 0;
  if (first >= lines.size()) return marked;
  const std::size_t lead = lines[first].find_first_not_of(" \t");
  if (lead == std::string::npos || (lines[first][lead] != '{' && lines[first][lead] != '[')) return marked;
  struct Open {
    bool list;  // a list, else an object
    bool row;   // an object that is an element of a list
    bool flat;  // no list or object in it
    bool mark;  // a member a read-failure text finds
    std::vector<std::size_t> members;
  };
  std::vector<Open> open;
  for (std::size_t i = first; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (!open.empty()) {
      open.back().members.push_back(i);
      if (open.back().row && !open.back().mark && texts().readFailure.finds(line, forms)) open.back().mark = true;
    }
    bool quoted = false, escaped = false;
    for (char c : line) {
      if (escaped) {
        escaped = false;
      } else if (quoted) {
        escaped = c == '\\';
        quoted = c != '"';
      } else if (c == '"') {
        quoted = true;
      } else if (c == '{' || c == '[') {
        const bool row = c == '{' && !open.empty() && open.back().list;
        if (!open.empty()) open.back().flat = false;
        open.push_back({c == '[', row, true, false, {}});
      } else if ((c == '}' || c == ']') && !open.empty()) {
        const Open& closed = open.back();
        if (closed.row && closed.flat && closed.mark)
          for (std::size_t m : closed.members) marked[m] = true;
        open.pop_back();
      }
    }
  }
  return marked;
}

// A line of a table: cells set apart by runs of two blanks or more, at
// least two such runs ("252:0     8 Onln   0 558.406 GB ..."), its first
// cell the row's key with a digit in it (a slot, a unit, a port); the
// cells are its words. False for a sentence or a table's heading.
bool tableRow(const std::string& line, std::string* key, std::vector<std::string>* cells) {
  std::size_t gaps = 0;
  for (std::size_t at = line.find("  "); at != std::string::npos; at = line.find("  ", at)) {
    const std::size_t next = line.find_first_not_of(' ', at);
    if (next == std::string::npos) break;
    if (line.find_first_not_of(" \t") < at) ++gaps;  // not the indentation
    at = next;
  }
  if (gaps < 2) return false;
  cells->clear();
  std::size_t from = line.find_first_not_of(" \t");
  while (from != std::string::npos) {
    const std::size_t end = line.find_first_of(" \t", from);
    cells->push_back(line.substr(from, end == std::string::npos ? std::string::npos : end - from));
    from = end == std::string::npos ? end : line.find_first_not_of(" \t", end);
  }
  if (cells->size() < 3) return false;
  *key = cells->front();
  return std::any_of(key->begin(), key->end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The words of a line in sorted order: two lines with the same words in
// another order hold the same cells in other columns.
std::vector<std::string> sortedWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  std::sort(words.begin(), words.end());
  return words;
}

// Whether a table's heading of the baseline comes back in the run with the
// same words in another order (`removed` and `added`: the lines of each
// that the other lacks): the table's columns came in another order (its
// printer takes them in the order its rows first give them, so a row left
// with its number alone, or holding fewer of them, moves the others). A
// heading is a line of two words or more that does not start with a digit,
// or of three or more that is no table row.
bool columnsReordered(const std::vector<std::string>& removed, const std::vector<std::string>& added) {
  std::string key;
  std::vector<std::string> cells;
  for (const std::string& before : removed) {
    const std::vector<std::string> words = sortedWords(before);
    const std::size_t first = before.find_first_not_of(" \t");
    const bool heading = (words.size() >= 2 && std::isdigit(static_cast<unsigned char>(before[first])) == 0) ||
                         (words.size() >= 3 && !tableRow(before, &key, &cells));
    if (!heading) continue;
    for (const std::string& after : added)
      if (after != before && sortedWords(after) == words) return true;
  }
  return false;
}

// The lines of the run's records paired with the baseline's lines of the
// same records (the baseline's place, the run's), where a list sorted by a
// value (devices by their place) put a record whose value could not be
// read after the others: each pair is compared as it is, and the records
// are left out of the comparison place by place (the other lists' records
// and the lines between stay where they are). A record is a run of two lines or
// more that each give a property ("Slot # : 3"); records of one list have
// the same labels in the same order, and both runs list as many of them.
// Each of the run's records is paired with the baseline's whose values it
// shows the most of, its values marked unread left out (the likest pairs
// first, then in their order): the one that lost its place is paired by
// what it still shows (its serial number), or by being the one left. The
// run's order is taken as the baseline's only where its records whose
// partners are in another order are a tail of the list that each hold a
// value marked unread where the partner's was read, and each part keeps
// the baseline's order; any other order (a record dropped, moved without a
// value unread, or moved ahead) is compared place by place, as it stands:
// no pairs.
std::vector<std::pair<std::size_t, std::size_t>> recordsInBaselineOrder(const std::vector<std::string>& baseLines,
                                                                        const std::vector<std::string>& runLines,
                                                                        const std::string& forms) {
  struct Record {
    std::size_t at, size;
    std::vector<std::string> values;
  };
  const auto recordsOf = [](const std::vector<std::string>& lines) {
    std::map<std::vector<std::string>, std::vector<Record>> lists;  // by their labels
    for (std::size_t i = 0; i < lines.size();) {
      std::vector<std::string> labels, values;
      std::size_t end = i;
      for (std::string label, value; end < lines.size(); ++end) {
        bool sentence = false;
        if (!labelled(lines[end], &label, &value, &sentence) || sentence) break;
        labels.push_back(label);
        values.push_back(value);
      }
      if (labels.size() >= 2) lists[labels].push_back({i, end - i, values});
      i = std::max(end, i + 1);
    }
    return lists;
  };
  const auto baseLists = recordsOf(baseLines);
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (const auto& [labels, runs] : recordsOf(runLines)) {
    const auto found = baseLists.find(labels);
    if (found == baseLists.end() || found->second.size() != runs.size() || runs.size() < 2) continue;
    const std::vector<Record>& bases = found->second;
    const std::size_t n = runs.size();
    const auto unread = [&](const Record& r, std::size_t v) { return texts().readFailure.finds(runLines[r.at + v], forms); };
    std::vector<std::tuple<std::ptrdiff_t, std::size_t, std::size_t>> likeness;  // values unlike (negated alike), base, run
    for (std::size_t b = 0; b < n; ++b)
      for (std::size_t r = 0; r < n; ++r) {
        std::ptrdiff_t alike = 0;
        for (std::size_t v = 0; v < labels.size(); ++v) alike += !unread(runs[r], v) && runs[r].values[v] == bases[b].values[v];
        likeness.emplace_back(-alike, b, r);
      }
    std::stable_sort(likeness.begin(), likeness.end());
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> partner(n, kNone);  // by the run's record: the baseline's
    std::vector<bool> taken(n, false);
    for (const auto& [alike, b, r] : likeness)
      if (partner[r] == kNone && !taken[b]) partner[r] = b, taken[b] = true;
    std::size_t tail = n;  // the first record of the tail that lost a value
    while (tail > 0) {
      const Record& r = runs[tail - 1];
      bool lost = false;
      for (std::size_t v = 0; v < labels.size() && !lost; ++v)
        lost = unread(r, v) && !texts().readFailure.finds(baseLines[bases[partner[tail - 1]].at + v], forms);
      if (!lost) break;
      --tail;
    }
    bool inOrder = true, moved = false;
    for (std::size_t r = 0; r < n; ++r) {
      moved = moved || partner[r] != r;
      if (r > 0 && r != tail && partner[r] < partner[r - 1]) inOrder = false;
    }
    if (!moved || !inOrder) continue;
    for (std::size_t r = 0; r < n; ++r)
      for (std::size_t v = 0; v < labels.size(); ++v) pairs.emplace_back(bases[partner[r]].at + v, runs[r].at + v);
  }
  return pairs;
}

// The lines of the baseline's report that come back in the run with their
// label and another value, which no read-failure text marks as unread
// (each "LABEL: BASELINE -> RUN"), nor the row they are cells of (see
// rowsMarked), file by file; and the rows of a table that come back with
// the same key and other cells, the row not marked unread ("row KEY: CELL
// -> CELL"). Labels of a message (outcome-labels.txt) are left out, and a
// status label (status-labels.txt) where either value is an outcome's
// (outcome-values.txt): "Status = Failure" is the command's, "Status =
// Optimal" a value read.
bool namesAFailure(const std::string& line);

// A labelled line of the baseline's and the run's line of its label, as
// a value read otherwise ("LABEL: BASELINE -> RUN"), or empty: the same
// value, one marked unread, a message's label, the baseline's line naming
// its failure given way to the run's ("Adapter #1: Failed to Perform ...
// Operation."), a section's braces ("Policies" : { and {}), or a status
// label beside an outcome's value.
std::string valueReadOtherwise(const std::string& before, const std::string& label, const std::string& value,
                               const std::string& otherValue, bool markedUnread) {
  if (otherValue == value || markedUnread || texts().outcomeLabels.finds(label) || namesAFailure(before)) return {};
  const bool structure = !otherValue.empty() && otherValue.find_first_not_of("{}[] ") == std::string::npos;
  const bool outcome = texts().statusLabels.finds(label) &&
                       (texts().outcomeValues.finds(value) || texts().outcomeValues.finds(otherValue));
  if (structure || outcome) return {};
  return label + ": " + shorten(value, 60) + " -> " + shorten(otherValue, 60);
}

std::vector<std::string> changedValues(const std::string& base, const std::string& run, const std::string& forms) {
  std::vector<std::string> found;
  const std::vector<std::string> a = fileSections(base), b = fileSections(run);
  const bool byFile = a.size() == b.size();
  for (std::size_t s = 0; s < (byFile ? a.size() : 1); ++s) {
    std::vector<std::string> baseLines = linesOf(byFile ? a[s] : base), runLines = linesOf(byFile ? b[s] : run);
    std::vector<bool> inMarkedRow = rowsMarked(runLines, forms);
    // A record the run listed elsewhere compared with itself.
    const auto pairs = recordsInBaselineOrder(baseLines, runLines, forms);
    if (!pairs.empty()) {
      std::vector<bool> baseOut(baseLines.size(), false), runOut(runLines.size(), false);
      for (const auto& [i, k] : pairs) {
        baseOut[i] = runOut[k] = true;
        std::string label, value, otherLabel, otherValue;
        if (!labelled(baseLines[i], &label, &value) || !labelled(runLines[k], &otherLabel, &otherValue)) continue;
        if (const std::string v = valueReadOtherwise(baseLines[i], label, value, otherValue,
                                                     inMarkedRow[k] || texts().readFailure.finds(runLines[k], forms));
            !v.empty())
          found.push_back(v);
      }
      const auto kept = [](const std::vector<std::string>& lines, const std::vector<bool>& out) {
        std::vector<std::string> left;
        for (std::size_t i = 0; i < lines.size(); ++i)
          if (!out[i]) left.push_back(lines[i]);
        return left;
      };
      std::vector<bool> marked;
      for (std::size_t k = 0; k < runLines.size(); ++k)
        if (!runOut[k]) marked.push_back(inMarkedRow[k]);
      baseLines = kept(baseLines, baseOut);
      runLines = kept(runLines, runOut);
      inMarkedRow = std::move(marked);
    }
    const std::vector<Hunk> differ = hunks(baseLines, runLines);
    std::vector<std::string> removed, added;
    for (const Hunk& h : differ) {
      removed.insert(removed.end(), h.minus.begin(), h.minus.end());
      added.insert(added.end(), h.plus.begin(), h.plus.end());
    }
    const bool reordered = columnsReordered(removed, added);
    for (const Hunk& h : differ) {
      std::vector<bool> taken(h.plus.size(), false);
      auto marked = [&](std::size_t i) { return inMarkedRow[h.plusAt[i]] || texts().readFailure.finds(h.plus[i], forms); };
      // Rows are paired by their whole key and cells first: where a key
      // repeats (each row of one enclosure keyed by its id), a row the run
      // inserted or dropped does not shift the pairs after it. The rows
      // left are paired by the most cells alike, the likest pairs first.
      std::vector<std::vector<std::string>> plusCells(h.plus.size());
      std::vector<std::string> plusKeys(h.plus.size());
      std::vector<bool> plusRow(h.plus.size(), false);
      for (std::size_t i = 0; i < h.plus.size(); ++i)
        plusRow[i] = tableRow(h.plus[i], &plusKeys[i], &plusCells[i]);
      constexpr std::size_t kNone = static_cast<std::size_t>(-1);
      std::vector<std::size_t> partner(h.minus.size(), kNone);
      std::vector<bool> paired(h.minus.size(), false);  // alike: no value to compare
      std::vector<std::tuple<std::size_t, std::size_t, std::size_t>> likeness;  // cells unlike, minus, plus
      for (std::size_t m = 0; m < h.minus.size(); ++m) {
        std::string label, value, key;
        std::vector<std::string> cells;
        if (labelled(h.minus[m], &label, &value) || !tableRow(h.minus[m], &key, &cells)) continue;
        for (std::size_t i = 0; i < h.plus.size() && !paired[m]; ++i) {
          if (taken[i] || !plusRow[i] || plusKeys[i] != key) continue;
          if (plusCells[i] == cells || (reordered && sortedWords(h.minus[m]) == sortedWords(h.plus[i]))) {
            taken[i] = paired[m] = true;
            partner[m] = i;
          }
        }
      }
      for (std::size_t m = 0; m < h.minus.size(); ++m) {
        std::string label, value, key;
        std::vector<std::string> cells;
        if (paired[m] || labelled(h.minus[m], &label, &value) || !tableRow(h.minus[m], &key, &cells)) continue;
        for (std::size_t i = 0; i < h.plus.size(); ++i) {
          if (taken[i] || !plusRow[i] || plusKeys[i] != key) continue;
          std::size_t unlike = std::max(cells.size(), plusCells[i].size());
          for (std::size_t c = 0; c < cells.size() && c < plusCells[i].size(); ++c) unlike -= cells[c] == plusCells[i][c];
          likeness.emplace_back(unlike, m, i);
        }
      }
      std::stable_sort(likeness.begin(), likeness.end());
      for (const auto& [unlike, m, i] : likeness)
        if (partner[m] == kNone && !taken[i]) partner[m] = i, taken[i] = true;
      for (std::size_t m = 0; m < h.minus.size(); ++m) {
        if (paired[m]) continue;
        const std::string& before = h.minus[m];
        std::string label, value, key;
        std::vector<std::string> cells;
        if (labelled(before, &label, &value)) {
          if (texts().outcomeLabels.finds(label) || namesAFailure(before)) continue;
          for (std::size_t i = 0; i < h.plus.size(); ++i) {
            std::string otherLabel, otherValue;
            if (taken[i] || !labelled(h.plus[i], &otherLabel, &otherValue) || otherLabel != label) continue;
            taken[i] = true;
            if (const std::string v = valueReadOtherwise(before, label, value, otherValue, marked(i)); !v.empty())
              found.push_back(v);
            break;
          }
        } else if (tableRow(before, &key, &cells)) {
          if (partner[m] == kNone) continue;
          const std::size_t i = partner[m];
          const std::vector<std::string>& otherCells = plusCells[i];
          // A row of outcomes (each drive's Success or Failure) is no row read.
          const auto outcome = [](const std::string& c) { return texts().outcomeValues.finds(c); };
          if (marked(i) || std::any_of(cells.begin(), cells.end(), outcome) ||
              std::any_of(otherCells.begin(), otherCells.end(), outcome))
            continue;
          // The row's cells in the columns its heading moved them to.
          if (reordered && sortedWords(before) == sortedWords(h.plus[i])) continue;
          if (otherCells.size() != cells.size()) {
            found.push_back("row " + key + ": " + shorten(before, 60) + " -> " + shorten(h.plus[i], 60));
            continue;
          }
          for (std::size_t c = 1; c < cells.size(); ++c)
            if (cells[c] != otherCells[c]) found.push_back("row " + key + ": " + cells[c] + " -> " + otherCells[c]);
        }
      }
    }
  }
  return found;
}

// The simulator's line for a state of the run's it could not write (its
// file, or the host tree beside it): "quendix: cannot write
// ${RUN}/system.json.tmp.4242: File too large".
bool simulatorCouldNotWriteState(const std::string& line) {
  static const std::regex written(R"(^\S+: cannot write \$\{RUN\}/system\.json\S*: File too large$)");
  return std::regex_match(line, written);
}

// A state value the run left otherwise than the baseline; `asBefore`: as
// the snapshot has it.
struct LeftValue {
  std::string at;
  bool asBefore;
};

// Whether a change is an adapter's event registration: callback 20 of the
// management interface, or its twin on the control node, the event enable
// ioctl (ZOL2EVENTENABLE).
bool eventRegistration(const json& change) {
  if (change.value("kind", "") == "callback") return field(change, "callback") == 20;
  return change.value("kind", "") == "ioctl" && change.value("request", "") == "0xC01C4C16";
}

// Whether the run differs from the baseline only in the start-up arming
// of the events of the adapter the hook names: its exit and standard
// output are the baseline's, its standard error the baseline's with lines
// of the arming-failure table put in, every state value it left otherwise
// is one of that adapter's events ("/adapters/N/events/...") as the
// snapshot has it, it sent no change the baseline did not and withheld
// only that adapter's event registration (callback 20, or the event
// enable on the control node); and it sent that
// adapter no change after the last request the hook failed, so no command
// changed it (a command that reaches it is refused with the arming's
// status, and is judged as any other). Reads of it may follow: discovery
// reads every adapter, armed or not, to number the controllers. `withheldSent` are the baseline's changes the run did not
// send, `sentNew` whether it sent one the baseline did not.
bool armingWithheldOnly(const Observed& base, const Observed& run, const RunFacts& facts,
                        const std::vector<LeftValue>& left, const std::vector<std::string>& withheldSent, bool sentNew) {
  // The adapters the failures name: the hook's, and a put-back's (the next
  // adapter's arming, refused after the first's).
  std::set<int64_t> adapters;
  for (const json* h : {&facts.hook, &facts.putBack}) {
    uint64_t adapter = 0;
    if (h->is_null()) continue;
    if (!h->is_object() || !h->contains("adapter") || !number((*h)["adapter"], &adapter)) return false;
    adapters.insert(static_cast<int64_t>(adapter));
  }
  if (adapters.empty()) return false;
  if (sentNew || run.status != base.status || run.out != base.out || run.err == base.err) return false;
  // Standard error without the new arming lines is the baseline's.
  std::multiset<std::string> had;
  for (const std::string& l : rawLines(base.err)) had.insert(l);
  std::string rest;
  bool first = true;
  for (const std::string& l : rawLines(run.err)) {
    if (auto it = had.find(l); it != had.end()) {
      had.erase(it);
    } else if (texts().armingFailure.finds(l)) {
      continue;
    }
    rest += (first ? "" : "\n") + l;
    first = false;
  }
  if (rest != base.err) return false;
  for (const LeftValue& v : left) {
    const bool events = std::any_of(adapters.begin(), adapters.end(), [&](int64_t a) {
      const std::string prefix = "/adapters/" + std::to_string(a) + "/events/";
      return v.at.compare(0, prefix.size(), prefix) == 0;
    });
    if (!events || !v.asBefore) return false;
  }
  for (const std::string& c : withheldSent) {
    const json change = json::parse(c, nullptr, false);
    if (!change.is_object() || !eventRegistration(change) || !adapters.count(field(change, "adapter"))) return false;
  }
  // The arming may ask again what failed (the registration reads the log
  // position itself): what counts is that no change went to an adapter
  // whose arming failed after the last request a hook failed.
  bool failed = false;
  bool sentAfter = false;
  for (const std::string& r : run.requests) {
    const json entry = json::parse(r, nullptr, false);
    if (!entry.is_object()) continue;
    if (entry.value("hook", "") == "sweep") {
      failed = true;
      sentAfter = false;
    } else if (failed && adapters.count(field(entry, "adapter")) && entry.value("changed", false)) {
      sentAfter = true;
    }
  }
  return failed && !sentAfter;
}

// ---- a change as a whole: the state's objects by their numbers ----

// The members that number an element of a list as the firmware numbers the
// object (a virtual drive's target id, a drive group's reference, a drive's
// device id, a unit's number, a port, a volume's handle ...). Where every
// element of a list has a distinct scalar value of one of them (the first
// in this order), its elements are compared by it, not by their place: a
// list the failure left longer or shorter is read object by object.
constexpr const char* kNumberingMembers[] = {"targetId", "ref", "deviceId", "number", "port", "handle", "num", "id"};
// Members that name an element to the user besides its number (a drive's
// slot: "252:3").
constexpr const char* kNamingMembers[] = {"slot"};

// A state with its list elements named by their numbers: "/controllers/0/
// lds/[targetId=2]/state" for the pointer of the virtual drive numbered 2,
// wherever it lies in the list.
struct Objects {
  std::map<std::string, std::string> values;           // keyed pointer -> value
  std::map<std::string, std::string> raw;              // keyed pointer -> the state's pointer
  std::set<std::string> arrays;                        // keyed pointers of the lists
  std::set<std::string> byPlace;                       // the lists of elements numbered by their place
  std::set<std::string> numbered;                      // the lists of elements numbered by a member
  std::map<std::string, std::size_t> lengths;          // of each list
  std::map<std::string, std::set<std::string>> names;  // a numbered element -> the numbers naming it
};

std::string unquoted(const std::string& value) {
  return value.size() >= 2 && value.front() == '"' && value.back() == '"' ? value.substr(1, value.size() - 2) : value;
}

// The decimal text of a number written "0x..." (up to 16 digits); empty
// for any other text.
std::string decimalOfHex(const std::string& text) {
  if (text.size() < 3 || text.size() > 18 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return {};
  if (!std::all_of(text.begin() + 2, text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; })) return {};
  return std::to_string(std::stoull(text.substr(2), nullptr, 16));
}

Objects objectsOf(const std::map<std::string, std::string>& state, const std::set<std::string>& arrays) {
  // Each list's elements by their place, with their scalar members.
  std::map<std::string, std::map<std::size_t, std::map<std::string, std::string>>> elements;
  for (const auto& [at, v] : state) {
    for (std::size_t cut = at.find('/', 1); cut != std::string::npos; cut = at.find('/', cut + 1)) {
      const std::string prefix = at.substr(0, cut);
      if (!arrays.count(prefix)) continue;
      const std::size_t end = at.find('/', cut + 1);
      const std::size_t index = std::strtoul(at.substr(cut + 1, end - cut - 1).c_str(), nullptr, 10);
      auto& members = elements[prefix][index];
      if (end != std::string::npos && at.find('/', end + 1) == std::string::npos) members[at.substr(end + 1)] = v;
    }
  }
  for (const std::string& a : arrays) elements[a];  // an empty list keeps its place
  std::map<std::string, std::string> numberedBy;   // a list -> its numbering member ("": by place)
  for (const auto& [array, byIndex] : elements) {
    std::string& member = numberedBy[array];
    for (const char* m : kNumberingMembers) {
      std::set<std::string> seen;
      bool all = !byIndex.empty();
      for (const auto& [index, members] : byIndex) {
        const auto it = members.find(m);
        if (it == members.end() || !seen.insert(it->second).second) {
          all = false;
          break;
        }
      }
      if (all) {
        member = m;
        break;
      }
    }
  }
  Objects o;
  std::map<std::string, std::string> keyedOf;  // a raw prefix -> keyed
  auto keyed = [&](const std::string& at) {
    std::string out, prefix;
    for (std::size_t from = 1; from <= at.size();) {
      std::size_t end = at.find('/', from);
      if (end == std::string::npos) end = at.size();
      std::string segment = at.substr(from, end - from);
      const auto list = numberedBy.find(prefix);
      if (list != numberedBy.end() && !list->second.empty()) {
        const auto& members = elements[prefix][std::strtoul(segment.c_str(), nullptr, 10)];
        const auto value = members.find(list->second);
        if (value != members.end()) segment = "[" + list->second + "=" + escapePointer(unquoted(value->second)) + "]";
      }
      prefix += "/" + at.substr(from, end - from);
      out += "/" + segment;
      keyedOf.emplace(prefix, out);
      from = end + 1;
    }
    return out;
  };
  for (const auto& [at, v] : state) {
    const std::string k = keyed(at);
    o.values[k] = v;
    o.raw[k] = at;
  }
  for (const auto& [array, byIndex] : elements) {
    const std::string k = keyedOf.count(array) ? keyedOf[array] : keyed(array);
    o.arrays.insert(k);
    o.lengths[k] = byIndex.empty() ? 0 : byIndex.rbegin()->first + 1;
    const std::string& member = numberedBy[array];
    if (member.empty()) {
      if (!byIndex.empty()) o.byPlace.insert(k);  // an empty list is numbered neither way
      continue;
    }
    o.numbered.insert(k);
    for (const auto& [index, members] : byIndex) {
      std::set<std::string>& names = o.names[k + "/[" + member + "=" + escapePointer(unquoted(members.at(member))) + "]"];
      names.insert(unquoted(members.at(member)));
      // A number the state keeps in hexadecimal (a volume's handle
      // "0x01FF") is shown to the user in decimal ("Volume ID = 511").
      if (const std::string decimal = decimalOfHex(unquoted(members.at(member))); !decimal.empty()) names.insert(decimal);
      for (const char* n : kNamingMembers)
        if (const auto it = members.find(n); it != members.end()) names.insert(unquoted(it->second));
    }
  }
  return o;
}

// A drive group is named by each virtual drive on it (a span's "array"
// gives the group's number), and a drive the group holds (its "drives"
// give device ids) by the group's names as well: deleting a virtual drive
// deletes its group and frees the group's drives, so a line naming the
// virtual drive made names them.
void nameDrivesByTheirGroups(const Objects& o, std::map<std::string, std::set<std::string>>* names) {
  static const std::regex member(R"(^(.*)/arrays/\[ref=([^\]/]+)\]/drives/\d+$)");
  static const std::regex span(R"(^(.*)/lds/\[targetId=([^\]/]+)\]/spans/\d+/array$)");
  std::map<std::string, std::set<std::string>> onGroup;  // controller + group -> its virtual drives
  for (const auto& [at, v] : o.values) {
    std::smatch m;
    if (std::regex_match(at, m, span)) onGroup[m[1].str() + "/" + unquoted(v)].insert(m[2].str());
  }
  for (const auto& [at, v] : o.values) {
    std::smatch m;
    if (!std::regex_match(at, m, member)) continue;
    const auto vds = onGroup.find(m[1].str() + "/" + m[2].str());
    for (const std::string& held : {m[1].str() + "/arrays/[ref=" + m[2].str() + "]",
                                    m[1].str() + "/drives/[deviceId=" + escapePointer(unquoted(v)) + "]"}) {
      const auto it = names->find(held);
      if (it == names->end()) continue;
      it->second.insert(m[2].str());
      if (vds != onGroup.end()) it->second.insert(vds->second.begin(), vds->second.end());
    }
  }
}

// A spare's entry (the spare list numbered by device ids) is named by its
// drive's names as well (its slot): a line naming the drive a spare was
// made of, or taken off, names the entry.
void nameSparesByTheirDrives(std::map<std::string, std::set<std::string>>* names) {
  static const std::regex entry(R"(^(.*)/spares/\[deviceId=([^\]/]+)\]$)");
  for (auto& [object, n] : *names) {
    std::smatch m;
    if (!std::regex_match(object, m, entry)) continue;
    const auto drive = names->find(m[1].str() + "/drives/[deviceId=" + m[2].str() + "]");
    if (drive != names->end()) n.insert(drive->second.begin(), drive->second.end());
  }
}

// Whether a line names one of `names`: a number as a number of its own (not
// a part of a longer one: "u4", "VD 4", "252:4" name 4; "14" and "4.5" do
// not), any other text as it is, in any case.
// The member lines of the JSON object a line is a member of, joined by
// blanks: the lines between the nearest "{" above it and "}" below it,
// where none of them opens or closes another; the line alone otherwise.
std::string jsonRowOf(const std::vector<std::string>& lines, std::size_t at) {
  auto trimmed = [](const std::string& l) {
    const std::size_t from = l.find_first_not_of(" \t");
    const std::size_t to = l.find_last_not_of(" \t,");
    return from == std::string::npos ? std::string() : l.substr(from, to - from + 1);
  };
  const auto opensOrCloses = [](const std::string& t) {
    return !t.empty() && (t.back() == '{' || t.back() == '[' || t.front() == '}' || t.front() == ']');
  };
  if (at >= lines.size() || trimmed(lines[at]).rfind('"', 0) != 0 || opensOrCloses(trimmed(lines[at]))) return lines.at(at);
  std::size_t first = at, last = at;
  while (first > 0 && !opensOrCloses(trimmed(lines[first - 1]))) --first;
  while (last + 1 < lines.size() && !opensOrCloses(trimmed(lines[last + 1]))) ++last;
  if (first == 0 || last + 1 >= lines.size() || trimmed(lines[first - 1]) != "{" || trimmed(lines[last + 1])[0] != '}')
    return lines[at];
  std::string row;
  for (std::size_t i = first; i <= last; ++i) row += (row.empty() ? "" : " ") + trimmed(lines[i]);
  return row;
}

bool namesOne(const std::string& line, const std::set<std::string>& names) {
  for (const std::string& name : names) {
    if (name.empty()) continue;
    const bool digits = std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    if (!digits) {
      auto lower = [](std::string t) {
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
      };
      if (lower(line).find(lower(name)) != std::string::npos) return true;
      continue;
    }
    for (std::size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
      const bool before = at > 0 && (std::isdigit(static_cast<unsigned char>(line[at - 1])) || line[at - 1] == '.');
      const std::size_t end = at + name.size();
      const bool after = end < line.size() && (std::isdigit(static_cast<unsigned char>(line[end])) ||
                                               (line[end] == '.' && end + 1 < line.size() &&
                                                std::isdigit(static_cast<unsigned char>(line[end + 1]))));
      if (!before && !after) return true;
    }
  }
  return false;
}

// Whether a line names one of `names` by a number of its own, written
// with leading zeros or without ("Target ID 01" names 1): a run of digits
// that no letter, digit or point touches ("0x01", "u01" and "1.5" name
// nothing).
bool namesByNumber(const std::string& line, const std::set<std::string>& names) {
  const auto digit = [&](std::size_t i) { return std::isdigit(static_cast<unsigned char>(line[i])) != 0; };
  const auto touches = [&](std::size_t i) {
    return std::isalnum(static_cast<unsigned char>(line[i])) != 0 ||
           (line[i] == '.' && ((i > 0 && digit(i - 1)) || (i + 1 < line.size() && digit(i + 1))));
  };
  for (std::size_t at = 0; at < line.size();) {
    if (!digit(at)) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < line.size() && digit(end)) ++end;
    if ((at == 0 || !touches(at - 1)) && (end == line.size() || !touches(end))) {
      const std::size_t first = std::min(line.find_first_not_of('0', at), end - 1);
      if (names.count(line.substr(first, end - first))) return true;
    }
    at = end;
  }
  return false;
}

// The names of an object: those of each numbered element that holds it
// (a unit's member drive is named by its port and by the unit's number),
// below the system's own list (a controller's number names all of it
// otherwise in each tool, and so names nothing of it here) unless the
// object is that element itself; none for an object no other numbered
// element holds (a controller's own values).
std::set<std::string> namesOf(const std::string& object, const std::map<std::string, std::set<std::string>>& names) {
  std::set<std::string> found;
  std::string outermost;
  for (std::size_t end = object.size(); end != std::string::npos && end > 0; end = object.rfind('/', end - 1)) {
    const std::string holder = object.substr(0, end);
    if (names.count(holder)) outermost = holder;
  }
  for (std::size_t end = object.size(); end != std::string::npos && end > 0; end = object.rfind('/', end - 1)) {
    const std::string holder = object.substr(0, end);
    const auto it = names.find(holder);
    if (it != names.end() && (holder != outermost || holder == object)) found.insert(it->second.begin(), it->second.end());
  }
  return found;
}

// A question of a text answered once: a step's many runs ask the same of
// the baseline's lines and of the state's pointers, each a run of regular
// expressions. What is kept is dropped whole when it grows large.
template <typename Ask>
bool remembered(std::unordered_map<std::string, bool>& memo, const std::string& text, Ask ask) {
  if (const auto it = memo.find(text); it != memo.end()) return it->second;
  if (memo.size() > 500000) memo.clear();
  return memo.emplace(text, ask(text)).first->second;
}

// Whether a state value is one the firmware moves or notes by itself.
bool firmwareValue(const std::string& at) {
  static std::unordered_map<std::string, bool> memo;
  return remembered(memo, at, [](const std::string& t) { return texts().firmwareValues.finds(t); });
}

// Whether a state value lies in a record the simulator leaves out while
// all of its values are at their defaults.
bool inDefaultRecord(const std::string& at) {
  static std::unordered_map<std::string, bool> memo;
  return remembered(memo, at, [](const std::string& t) { return texts().defaultRecords.finds(t); });
}

// Whether a state value (as the state map holds it) is its type's default.
bool atDefault(const std::string& value) { return value == "false" || value == "0" || value == "\"\""; }

// Whether a baseline's line names its own failure: what could not be read,
// a change that failed, a reason of absence or refusal.
bool namesAFailure(const std::string& line) {
  static std::unordered_map<std::string, bool> memo;
  return remembered(memo, line, [](const std::string& l) {
    return texts().readFailure.finds(l) || (texts().changeFailure.finds(l) && !statusLine(l)) ||
           texts().absence.finds(l);
  });
}

// What a line naming a failure says of it, to be found in another line:
// a labelled line's value (a description may join it to another failure),
// its words apart by one blank (a table realigned by another row keeps its
// rows) and its statuses as '#' (the same object named with another
// failure's status is still named).
std::string failureSaid(const std::string& line) {
  static std::unordered_map<std::string, std::string> memo;
  if (const auto it = memo.find(line); it != memo.end()) return it->second;
  if (memo.size() > 500000) memo.clear();
  std::string label, said;
  if (!labelled(line, &label, &said) || said.empty()) said = line;
  std::string out;
  for (char c : said) {
    const bool blank = c == ' ' || c == '\t';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == ',')) out.pop_back();
  static const std::regex status(R"(\b(status|rval|errcd|error code)(\W{0,4})(0x)?[0-9a-f]+\b)", std::regex::icase);
  return memo.emplace(line, std::regex_replace(out, status, "$1$2#")).first->second;
}

// The first of `lines` that holds what `line` says of its failure, or
// lines.size().
std::size_t failureHeldAt(const std::vector<std::string>& lines, const std::string& line) {
  const std::string said = failureSaid(line);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (failureSaid(lines[i]).find(said) != std::string::npos) return i;
  return lines.size();
}

// A table's row as tableRow reads it, or one whose key is a word without
// a digit (an object the table holds once: ombrix's "bbu" row).
bool rowOfAnyKey(const std::string& line, std::string* key, std::vector<std::string>* cells) {
  key->clear();
  cells->clear();
  if (tableRow(line, key, cells)) return true;
  return cells->size() >= 3 && !key->empty();
}

// Whether a line of the run is `line` with more of its values marked
// unread: word by word the same, but for words whose letters and digits
// read "Unread" in the run ("CBOD:" as "Unread:"); what `line` marked
// stays marked.
bool markedInMoreValues(const std::vector<std::string>& runLines, const std::string& line) {
  static const std::regex core(R"([A-Za-z0-9]+)");
  const auto words = [](const std::string& l) {
    std::istringstream in(l);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    return w;
  };
  const std::vector<std::string> base = words(line);
  return std::any_of(runLines.begin(), runLines.end(), [&](const std::string& r) {
    const std::vector<std::string> run = words(r);
    if (run.size() != base.size() || r == line) return false;
    for (std::size_t i = 0; i < run.size(); ++i)
      if (run[i] != base[i] && std::regex_replace(base[i], core, "Unread") != run[i]) return false;
    return true;
  });
}

// Whether the run still names the failure a line of the baseline names
// with a read-failure text: a line holds what it says (failureHeldAt), or
// each failure a description joins, or the line with more of its values
// marked unread (markedInMoreValues), or,
// for a table's row, the row of the same key is still marked unread (the
// failure may mark more of its cells).
bool failureStillNamed(const std::vector<std::string>& runLines, const std::string& line) {
  if (failureHeldAt(runLines, line) < runLines.size() || markedInMoreValues(runLines, line)) return true;
  // A description joining several failures ("... . ...") still names
  // them where each is held, whatever the run named between them.
  const std::string said = failureSaid(line);
  if (said.find(". ") != std::string::npos) {
    bool each = true;
    for (std::size_t from = 0; each && from < said.size();) {
      const std::size_t end = said.find(". ", from);
      const std::string part = said.substr(from, end == std::string::npos ? std::string::npos : end - from);
      each = std::any_of(runLines.begin(), runLines.end(),
                         [&](const std::string& r) { return failureSaid(r).find(part) != std::string::npos; });
      from = end == std::string::npos ? said.size() : end + 2;
    }
    if (each) return true;
  }
  std::string key, other;
  std::vector<std::string> cells, otherCells;
  if (!rowOfAnyKey(line, &key, &cells)) return false;
  return std::any_of(runLines.begin(), runLines.end(), [&](const std::string& r) {
    return rowOfAnyKey(r, &other, &otherCells) && other == key && texts().readFailure.finds(r);
  });
}

// Whether a line of the run naming a failure is `line` but for its
// statuses (hexadecimal numbers and numbers of four digits or more, the
// bare code after the word "Failed" in a row of a table of failures, and
// a status pair with its text at the end of the line, "(0x03:0x010C):
// Parameter index does not exist"): the same object named failing, by the
// run's own failure met first.
bool sameFailingLine(const std::vector<std::string>& runLines, const std::string& line) {
  static const std::regex statuses(R"(\b(0x[0-9a-f]+|[0-9]{4,})\b)", std::regex::icase);
  static const std::regex rowCode(R"(\b(failed\s+)[0-9]+\b)", std::regex::icase);
  static const std::regex statusText(R"(\(0x[0-9a-f]+:0x[0-9a-f]+\):.*$)", std::regex::icase);
  const auto masked = [](const std::string& l) {
    return std::regex_replace(std::regex_replace(failureSaid(l), statuses, "#"), rowCode, "$1#");
  };
  const std::string said = masked(line);
  // The whole line, what it names before the status pair included.
  const bool pair = std::regex_search(line, statusText);
  const std::string named = std::regex_replace(line, statusText, "(#)");
  return std::any_of(runLines.begin(), runLines.end(), [&](const std::string& r) {
    return texts().readFailure.finds(r) &&
           (masked(r) == said || (pair && std::regex_replace(r, statusText, "(#)") == named));
  });
}

// The device handle whose place a failed request asks for: a device page
// read by handle (page address form 2) or a command sent to a device's
// handle; -1 for none.
long long handleAsked(const json& hook) {
  uint64_t v = 0;
  if (!hook.is_object()) return -1;
  if (hook.contains("devHandle") && number(hook["devHandle"], &v)) return static_cast<long long>(v & 0xFFFF);
  if (hook.contains("address") && number(hook["address"], &v) && (v >> 28) == 0x2)
    return static_cast<long long>(v & 0xFFFF);
  return -1;
}

// Whether the run names the failure a baseline's line names for the drive
// at a place ("... of the drive at Enclosure#/Slot# = 2:2; ZOLLIB Status =
// 0x00000001") for the drive of the device handle whose place the run's
// failed request could not read ("... of the drive of device handle 23,
// whose place could not be read; ZOLLIB Status = 0x00000001"): the same
// words before the place and, from it on, the same status; and as many
// such lines in the run as the baseline's of those words the run no longer
// prints (the handle stands for one place only).
bool placeUnreadNamed(const std::vector<std::string>& baseLines, const std::vector<std::string>& runLines,
                      const std::string& line, const json& hook) {
  const long long handle = handleAsked(hook);
  if (handle < 0) return false;
  static const std::regex placed(R"(^(.*) at Enclosure#/Slot# = \d+:\d+(;.*)$)");
  static const std::regex status(R"(\bstatus\W{0,4}(0x)?[0-9a-f]+\b)", std::regex::icase);
  std::smatch m;
  if (!std::regex_match(line, m, placed) || !std::regex_search(m[2].first, m[2].second, status)) return false;
  const std::string before = m[1].str(), rest = m[2].str();
  const std::string unplaced = before + " of device handle " + std::to_string(handle) + ", whose place could not be read" + rest;
  const auto named = std::count(runLines.begin(), runLines.end(), unplaced);
  if (named == 0) return false;
  const std::set<std::string> run(runLines.begin(), runLines.end());
  const auto gone = std::count_if(baseLines.begin(), baseLines.end(), [&](const std::string& b) {
    std::smatch o;
    return std::regex_match(b, o, placed) && o[1].str() == before && o[2].str() == rest && !run.count(b);
  });
  return gone == named;
}

// Whether a line of the run names a controller unread as a whole (the
// controller-unread table: "Controller 3 could not be read") that `line`
// names failing ("Failed to get the model of controller 3"), or whose row
// `line` is (its key the controller's number) where the run keeps that row
// with its number alone: nothing of it was read, the part the baseline
// could not read included.
bool controllerNamedUnread(const std::vector<std::string>& runLines, const std::string& line) {
  static const std::regex named(R"(\bcontroller (?:with index )?(\d+)\b)", std::regex::icase);
  std::set<std::string> failing;
  for (std::sregex_iterator it(line.begin(), line.end(), named), end; it != end; ++it) failing.insert((*it)[1].str());
  std::string key;
  std::vector<std::string> cells;
  if (tableRow(line, &key, &cells) && std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isdigit(c); }) &&
      std::any_of(runLines.begin(), runLines.end(), [&](const std::string& r) {
        const std::size_t from = r.find_first_not_of(" \t"), to = r.find_last_not_of(" \t");
        return from != std::string::npos && r.substr(from, to - from + 1) == key;
      }))
    failing.insert(key);
  if (failing.empty()) return false;
  return std::any_of(runLines.begin(), runLines.end(), [&](const std::string& r) {
    if (!texts().controllerUnread.finds(r)) return false;
    static const std::regex unread(R"(\bcontroller (?:with index )?(\d+) could not be read\b)", std::regex::icase);
    for (std::sregex_iterator it(r.begin(), r.end(), unread), end; it != end; ++it)
      if (failing.count((*it)[1].str())) return true;
    return false;
  });
}

// Whether the run names the object of a line of the baseline unread as a
// whole: a line of the run that begins with the object's name (the line's
// row key, or the last part of a path it names: "u0" of "/c0/u0") and gives
// the reason in place of the row's columns ("u0    Could not be read:
// ..."). What the baseline could not read of it is not asked for then.
bool objectUnreadWhole(const std::vector<std::string>& runLines, const std::string& line) {
  std::set<std::string> names;
  std::string key;
  std::vector<std::string> cells;
  if (rowOfAnyKey(line, &key, &cells)) names.insert(key);
  static const std::regex path(R"((?:/[a-z]+[0-9]+)+)", std::regex::icase);
  for (auto it = std::sregex_iterator(line.begin(), line.end(), path); it != std::sregex_iterator(); ++it) {
    const std::string p = it->str();
    names.insert(p.substr(p.rfind('/') + 1));
  }
  return std::any_of(runLines.begin(), runLines.end(), [&](const std::string& r) {
    std::string other;
    std::vector<std::string> otherCells;
    const std::size_t from = r.find_first_not_of(" \t");
    if (from == std::string::npos || rowOfAnyKey(r, &other, &otherCells) || !texts().readFailure.finds(r)) return false;
    const std::string first = r.substr(from, r.find_first_of(" \t", from) - from);
    return names.count(first) > 0;
  });
}

// Whether a labelled line shows a value marked unread ("Connector :
// Unread: Slot 0"), not a line saying what could not be read.
bool unreadValue(const std::string& line) {
  std::string label, value;
  if (!labelled(line, &label, &value)) return false;
  for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return value.rfind("unread", 0) == 0;
}

// Whether a run that exits as its baseline, which failed, did not meet the
// baseline's own failure first: the baseline names its failure, and no
// line of the run holds what those lines say of it, or a new line naming
// the run's own failure comes before the first that does in standard
// output (the first failure of a run is its exit). False where the
// baseline names nothing: which failure came first cannot be told.
// Where the run still names first the failures a line of the baseline
// joins ("A (status 0x3). B (status 0x3)"): the line holding the first of
// them with nothing said before it, the run's later failures joined
// between them; lines.size() where one of them is not named.
std::size_t joinedFailuresHeldAt(const std::vector<std::string>& lines, const std::string& line) {
  const std::string said = failureSaid(line);
  if (said.find(". ") == std::string::npos) return lines.size();
  std::size_t at = lines.size();
  for (std::size_t from = 0; from < said.size();) {
    const std::size_t end = said.find(". ", from);
    const std::string part = said.substr(from, end == std::string::npos ? std::string::npos : end - from);
    std::size_t i = 0;
    while (i < lines.size() && failureSaid(lines[i]).find(part) == std::string::npos) ++i;
    if (i == lines.size()) return lines.size();
    if (from == 0) {
      if (failureSaid(lines[i]).find(part) != 0) return lines.size();
      at = i;
    }
    from = end == std::string::npos ? said.size() : end + 2;
  }
  return at;
}

bool baselineFailureNotFirst(const Observed& base, const Observed& run, const std::vector<std::string>& newLines,
                             const std::string& forms) {
  if (base.status == 0) return false;
  std::vector<std::string> baseLines = linesOf(base.out), err = linesOf(base.err);
  baseLines.insert(baseLines.end(), err.begin(), err.end());
  std::vector<std::string> failureLines;
  for (const std::string& l : baseLines)
    if (namesAFailure(l)) failureLines.push_back(l);
  if (failureLines.empty()) return false;
  const std::vector<std::string> runOut = linesOf(run.out), runErr = linesOf(run.err);
  std::size_t first = runOut.size();
  bool met = false;
  for (const std::string& f : failureLines) {
    std::size_t at = failureHeldAt(runOut, f);
    if (at == runOut.size()) at = joinedFailuresHeldAt(runOut, f);
    first = std::min(first, at);
    met = met || at < runOut.size() || failureHeldAt(runErr, f) < runErr.size();
  }
  if (!met) return true;
  const std::set<std::string> added(newLines.begin(), newLines.end());
  for (std::size_t i = 0; i < first; ++i)
    // A value the run's failure left unread ("Status : Unread") may be
    // shown before the line naming that failure, where the report has it.
    if (added.count(runOut[i]) && texts().readFailure.finds(runOut[i], forms) && !unreadValue(runOut[i])) return true;
  return false;
}

// The statuses the lines of the run name a failure with ("(status 0x3)",
// "ErrCd 3" beside a failure's text), in their order, standard output
// first.
void statusesNamed(const Observed& run, std::vector<long long>* statuses) {
  static const std::regex given(R"(\b(?:status|rval|errcd)\W{0,4}(0x[0-9a-f]{1,8}|[0-9]{1,10})\b)", std::regex::icase);
  for (const std::string* text : {&run.out, &run.err})
    for (const std::string& l : linesOf(*text)) {
      if (!namesAFailure(l)) continue;
      for (std::sregex_iterator it(l.begin(), l.end(), given), end; it != end; ++it) {
        const std::string v = (*it)[1].str();
        const bool hex = v.size() > 2 && (v[1] == 'x' || v[1] == 'X');
        statuses->push_back(std::stoll(hex ? v.substr(2) : v, nullptr, hex ? 16 : 10));
      }
    }
}

// Whether `line` is the baseline's description (a message's label, such as
// "Description") of the case's failure that the run's description of its
// own failure (the failed answer, `forms`) took, the description holding
// one failure: the case's failure is still named among the run's (its text
// in another line), or still marked in its place (every other line of the
// baseline naming a failure still named in the run).
bool descriptionTakenByTheRun(const std::vector<std::string>& baseLines, const std::vector<std::string>& runLines,
                              const std::string& line, const std::string& forms) {
  std::string label, value;
  if (forms.empty() || !labelled(line, &label, &value) || !texts().outcomeLabels.finds(label)) return false;
  const std::multiset<std::string> had(baseLines.begin(), baseLines.end());
  const bool taken = std::any_of(runLines.begin(), runLines.end(), [&](const std::string& r) {
    std::string otherLabel, otherValue;
    return !had.count(r) && labelled(r, &otherLabel, &otherValue) && otherLabel == label &&
           texts().readFailure.finds(otherValue, forms);
  });
  if (!taken) return false;
  // The case's failure named among the run's failures (a row of the list
  // of failures gives its status apart).
  static const std::regex status(R"(\s*\(status [^)]*\)\s*$)", std::regex::icase);
  const std::string what = std::regex_replace(value, status, "");
  if (what.size() >= 12 && std::any_of(runLines.begin(), runLines.end(), [&](const std::string& r) {
        std::string otherLabel, otherValue;
        return r.find(what) != std::string::npos &&
               !(labelled(r, &otherLabel, &otherValue) && otherLabel == label);
      }))
    return true;
  bool marked = false;
  for (const std::string& b : baseLines) {
    std::string otherLabel, otherValue;
    if (b == line || !texts().readFailure.finds(b) ||
        (labelled(b, &otherLabel, &otherValue) && texts().outcomeLabels.finds(otherLabel)))
      continue;
    if (!failureStillNamed(runLines, b)) return false;
    marked = true;
  }
  return marked;
}

// Whether a line of a report is its content: something read (a value, a
// row, a heading), not the command's status block ("Controller = 1",
// "Status = Failure", "Description = ..."), nor a line of structure alone
// (a rule, a brace, a section's opening).
bool contentLine(const std::string& line) {
  static std::unordered_map<std::string, bool> memo;
  return remembered(memo, line, [](const std::string& l) {
    if (std::none_of(l.begin(), l.end(), [](unsigned char c) { return std::isalnum(c) != 0; })) return false;
    std::string label, value;
    if (!labelled(l, &label, &value)) return true;
    if (texts().outcomeLabels.finds(label) || statusLine(l)) return false;
    return value.empty() || value.find_first_not_of("{}[] ") != std::string::npos;
  });
}

// Whether the run's report refuses an adapter whose events could not be
// enabled at start-up: a line of its standard output the baseline lacks
// gives the arming-failure table's text, whole or as a label's value. The
// command reached that adapter, whose values no event keeps current, and
// its report is refused whole (standard error names every adapter left
// unarmed, reached or not).
bool reportRefusedUnarmed(const Observed& base, const Observed& run) {
  std::multiset<std::string> had;
  for (const std::string& l : linesOf(base.out)) had.insert(l);
  for (const std::string& l : linesOf(run.out)) {
    if (auto it = had.find(l); it != had.end()) {
      had.erase(it);
      continue;
    }
    std::string label, value;
    if (texts().armingFailure.finds(l) || (labelled(l, &label, &value) && texts().armingFailure.finds(value)))
      return true;
  }
  return false;
}

// Whether each part of the baseline's report the run drops gives way, in
// its place, to lines naming what could not be read (a section whose list
// could not be read, each record of a list that could not be read), or
// the failed answer (`forms`, see statusForms), and the run goes on with
// the baseline's report past the last of them: the report did not end at
// the failure.
bool sectionsNamedInPlace(const std::vector<std::string>& baseLines, const std::vector<std::string>& runLines,
                          const std::string& forms) {
  std::size_t lastNamed = 0;
  bool any = false;
  for (const Hunk& h : hunks(baseLines, runLines)) {
    if (std::none_of(h.minus.begin(), h.minus.end(), contentLine)) continue;
    bool named = false;
    for (const std::string& p : h.plus) {
      if (texts().readFailure.finds(p, forms))
        named = true;
      else if (contentLine(p))
        return false;
    }
    if (!named || h.plusAt.empty()) return false;
    any = true;
    lastNamed = std::max(lastNamed, h.plusAt.back());
  }
  if (!any) return false;
  // Content the baseline has too, after the last part given way.
  std::multiset<std::string> base(baseLines.begin(), baseLines.end());
  std::size_t after = 0;
  for (std::size_t i = lastNamed + 1; i < runLines.size(); ++i)
    if (contentLine(runLines[i]) && base.count(runLines[i])) ++after;
  return after >= 2;
}

// The lines of the files both runs' standard output ends with (see
// filesWritten) alike, header and text: a file the step was given and
// neither run changed (an image, a command file) is no part of what the
// run printed.
std::multiset<std::string> filesAlike(const std::string& baseOut, const std::string& runOut) {
  const auto files = [](const std::string& out) {
    std::map<std::string, std::vector<std::string>> byName;
    std::vector<std::string>* file = nullptr;
    for (const std::string& l : linesOf(out)) {
      if (l.rfind("--- file ", 0) == 0) file = &byName[l];
      if (file != nullptr) file->push_back(l);
    }
    return byName;
  };
  const auto base = files(baseOut);
  std::multiset<std::string> alike;
  for (const auto& [name, lines] : files(runOut))
    if (auto it = base.find(name); it != base.end() && it->second == lines) alike.insert(lines.begin(), lines.end());
  return alike;
}

// Why a failing run withheld its report past the failed read ("" when it
// did not): it printed the start of the baseline's report (two lines of
// its content or more) and then dropped more than half of that content
// under a few new lines naming the failure (the report ended at a failed
// section); or it failed one occurrence of a read the baseline sends
// several times (a read of each drive, unit or port) and sent fewer of
// them, dropping more lines than it adds (the other objects' reads
// withheld). A run that prints nothing of the report but the failure (a
// read the whole report needs, failed before any of it) is not cut so, nor
// one naming its controller unread as a whole (controller-unread.txt); a
// failed request the rest of the report depends on (depended-reads.txt)
// withholds it rightly. The lines of files both runs hold alike
// (`alike`, see filesAlike) are kept, but none of them is printed.
std::string withheldPastTheRead(const std::vector<std::string>& baseLines, const std::vector<std::string>& runLines,
                                const std::vector<std::string>& newLines, std::size_t dropped, bool named,
                                const RunFacts& facts, std::multiset<std::string> alike) {
  const std::size_t added = newLines.size();
  constexpr std::size_t kReport = 8;  // lines of content: a shorter report is a status block
  if (!facts.hook.is_object()) return {};
  std::multiset<std::string> printed;
  for (const std::string& l : runLines)
    if (contentLine(l)) printed.insert(l);
  std::size_t content = 0, kept = 0, keptInFiles = 0;
  for (const std::string& l : baseLines) {
    if (!contentLine(l)) continue;
    ++content;
    if (auto it = printed.find(l); it != printed.end()) {
      printed.erase(it);
      ++kept;
      if (auto given = alike.find(l); given != alike.end()) {
        alike.erase(given);
        ++keptInFiles;
      }
    }
  }
  const std::size_t keptPrinted = kept - keptInFiles;
  // The request and which of its occurrences were failed ("after",
  // "count"), without the answer. A request the rest of the report depends
  // on withholds that rest rightly, the case's own failures in it as well
  // (the drive list unread as a whole holds the drive the case's failure
  // left unread).
  json asked = facts.hook;
  for (const char* m : {"status", "iocStatus", "fwError", "errno", "driverStatus", "fwText", "fwErrorText"}) asked.erase(m);
  // An entry may name the program too ("tessmar2: {...}").
  if (texts().dependedReads.finds(asked.dump()) || texts().dependedReads.finds(facts.program + ": " + asked.dump()))
    return {};
  // The case's own failure, met as in the baseline, named no more where
  // the report went on past the run's (two lines of its content or more):
  // no line of the run holds what the baseline's line says of it (see
  // failureSaid). A report that ends at its first failure (a count)
  // names that one alone.
  // A value the case's failure left unread ("Connector : Unread: Slot 0")
  // goes with its object where the run's own failure withholds that
  // object: the failure is still named where a line naming it is kept.
  if (facts.caseFailureMet && keptPrinted >= 2) {
    const bool stillNamedElsewhere = std::any_of(baseLines.begin(), baseLines.end(), [&](const std::string& l) {
      return texts().readFailure.finds(l) && !unreadValue(l) && failureStillNamed(runLines, l);
    });
    // A section of the baseline's (a line of content or more beside the
    // lines naming failures) in whose place the run names a failure of its
    // own: what the section said of the case's failure is given way to the
    // section's own (a list that could not be read, the log that could not
    // be made).
    std::set<std::string> givenWay;
    for (const Hunk& h : hunks(baseLines, runLines)) {
      const auto content = std::count_if(h.minus.begin(), h.minus.end(), [](const std::string& m) {
        return contentLine(m) && !texts().readFailure.finds(m);
      });
      // (Named by a line of its own, not by the status block's description
      // nor by a value or a row marked unread.)
      const auto inPlace = [](const std::string& p) {
        std::string label, value, key;
        std::vector<std::string> cells;
        return texts().readFailure.finds(p) && !labelled(p, &label, &value) && !tableRow(p, &key, &cells);
      };
      if (content >= 1 && std::any_of(h.plus.begin(), h.plus.end(), inPlace))
        givenWay.insert(h.minus.begin(), h.minus.end());
    }
    for (const std::string& l : baseLines)
      if (texts().readFailure.finds(l) && !failureStillNamed(runLines, l) && !sameFailingLine(runLines, l) &&
          !objectUnreadWhole(runLines, l) && !(stillNamedElsewhere && unreadValue(l)) &&
          !controllerNamedUnread(runLines, l) && !placeUnreadNamed(baseLines, runLines, l, facts.hook) &&
          !givenWay.count(l) &&
          !descriptionTakenByTheRun(baseLines, runLines, l, statusForms(facts.hook, facts.program)))
        return "the case's own failure, met as in the baseline, named no more: " + shorten(l, 100);
  }
  // A controller that could not be read as a whole has no report to keep.
  const bool controllerUnread = std::any_of(newLines.begin(), newLines.end(), [](const std::string& l) {
    return texts().controllerUnread.finds(l);
  });
  if (named && !controllerUnread && content >= kReport && keptPrinted >= 2 && (content - kept) * 2 > content &&
      added * 4 <= dropped &&
      !sectionsNamedInPlace(baseLines, runLines, statusForms(facts.hook, facts.program)))
    return std::to_string(content - kept) + " of the baseline's " + std::to_string(content) +
           " lines of content dropped after " + std::to_string(kept) + " kept, " + std::to_string(added) + " new";
  uint64_t count = 0;
  const OtherReads& other = facts.otherReads;
  if (facts.hook.contains("count") && number(facts.hook["count"], &count) && count == 1 && other.run < other.base &&
      dropped > added)
    return std::to_string(other.base - other.run) + " of the baseline's " + std::to_string(other.base) +
           " reads of other objects by the failed request's kind not sent, " + std::to_string(dropped) +
           " lines dropped, " + std::to_string(added) + " new";
  return {};
}

// Whether `at` lies in a list of the run (or a list holding the one it
// lies in) that holds the snapshot's elements, each as often, in another
// order: a put-back adds its element again at the end of the list (the
// host's view of a unit told back, a list of [target, LUN] pairs).
bool snapshotsElementsReordered(const std::string& at, const Observed& run, const Observed& snapshot) {
  std::string in = at, array, element;
  while (elementOf(in, run.arrays, &array, &element)) {
    const std::multiset<std::string> mine = elementTexts(run.state, array);
    if (!mine.empty() && mine == elementTexts(snapshot.state, array)) return true;
    in = array;
  }
  return false;
}

}  // namespace

Judgement judge(const Baseline& baseline, const Observed& observed, bool fired, bool retried) {
  RunFacts facts;
  facts.fired = fired;
  facts.retried = retried;
  return judge(baseline, observed, facts);
}

Judgement judge(const Baseline& baseline, const Observed& observed, const RunFacts& facts) {
  Judgement j;
  const bool fired = facts.fired, retried = facts.retried;
  const bool journalCut = facts.journalCut || baseline.journalCut;
  const Observed& base = baseline.run;
  const Observed run = masked(observed, baseline.changing);
  // The forms of every failure the run was given (a change refused, and
  // then its put-back).
  std::string forms = statusForms(facts.hook, facts.program);
  if (const std::string more = statusForms(facts.putBack, facts.program); !more.empty())
    forms = forms.empty() ? more : forms + "|" + more;
  // A line the run prints more often than the baseline may name the
  // failure (a second controller's failed block in one report reads as the
  // first's): a new line names it when the read-failure table finds it,
  // and gives a false reason when only the absence table does.
  const std::vector<std::string> baseLines = [&] {
    std::vector<std::string> l = linesOf(base.out), e = linesOf(base.err);
    l.insert(l.end(), e.begin(), e.end());
    return l;
  }();
  std::vector<std::string> runLines = linesOf(run.out), runErr = linesOf(run.err);
  runLines.insert(runLines.end(), runErr.begin(), runErr.end());
  std::multiset<std::string> linesLeft(baseLines.begin(), baseLines.end());
  bool named = false, stateNotWritten = false;
  std::vector<std::string> reasons, newLines;
  for (const std::string& l : runLines) {
    if (auto it = linesLeft.find(l); it != linesLeft.end()) {
      linesLeft.erase(it);
      continue;
    }
    newLines.push_back(l);
    stateNotWritten = stateNotWritten || simulatorCouldNotWriteState(l);
    if (texts().readFailure.finds(l, forms) || (facts.change && texts().changeFailure.finds(l) && !statusLine(l)))
      named = true;
    else if (texts().absence.finds(l))
      reasons.push_back(l);
  }
  // linesLeft now holds the baseline's lines the run did not print.
  // A line giving the run's own status word for word as the baseline gave
  // its failure's (a firmware error's text, a status row) is the run's
  // where the run no longer says something the baseline said of a failure:
  // the baseline's failure, not met or not reported so, left that line to
  // the run's. A line the baseline also prints elsewhere stays its own
  // while the run says all the baseline said of its failures; and the line
  // must say what failed, by a text the table finds or the firmware's text
  // beside its code ("(0x03:0x010C): Parameter index does not exist"): a
  // status alone ("IocStatus = 4") may be another failure's of the
  // baseline's that has the same number.
  const auto saysWhatFailed = [](const std::string& l) {
    static const std::regex firmwareText(R"(\(0x[0-9a-f]+:0x[0-9a-f]+\):\s*[a-z])", std::regex::icase);
    return texts().readFailure.finds(l) || std::regex_search(l, firmwareText);
  };
  if (!named && run.status != 0 && !forms.empty() &&
      std::any_of(linesLeft.begin(), linesLeft.end(), [](const std::string& l) { return texts().readFailure.finds(l); })) {
    std::multiset<std::string> added(newLines.begin(), newLines.end());
    for (const std::string& l : runLines) {
      if (auto it = added.find(l); it != added.end()) {
        added.erase(it);
        continue;
      }
      if (texts().readFailure.findsStatus(l, forms) && saysWhatFailed(l)) {
        named = true;
        break;
      }
    }
  }
  const std::size_t kMost = 4;
  for (const auto& [what, a, b] : {std::make_tuple("", &base.out, &run.out),
                                   std::make_tuple("stderr ", &base.err, &run.err)}) {
    if (*a == *b) continue;
    for (const std::string& d : lineDiff(rawLines(*a), rawLines(*b), kMost)) j.diff.push_back(what + shorten(d));
  }
  const bool outputSame = base.out == run.out && base.err == run.err;
  const bool failing = run.status != 0;

  // State values: each the baseline's, else the snapshot's (withheld), else decided.
  bool stateSame = true, decided = false;
  std::vector<std::string> decidedValues, withheldValues;
  std::vector<std::string> decidedAt;  // the pointers of decidedValues
  std::vector<LeftValue> left;
  std::map<std::string, std::multiset<std::string>> elementsSeen;  // by array: the baseline's and the snapshot's
  std::set<std::string> pointers;
  for (const auto& [at, v] : run.state) pointers.insert(at);
  for (const auto& [at, v] : base.state) pointers.insert(at);
  for (const std::string& at : pointers) {
    if (baseline.changing.state.count(at)) continue;
    const std::string r = valueAt(run.state, at), b = valueAt(base.state, at);
    if (r == b) continue;
    stateSame = false;
    const std::string s = valueAt(baseline.snapshot.state, at);
    left.push_back({at, r == s});
    bool withheld = r == s;
    // Only what the firmware moves by itself (progress, a clock, a counter
    // it advances) may lie between: any other value between is part set.
    long double rn = 0, bn = 0, sn = 0;
    if (!withheld && firmwareValue(at) && numberText(r, &rn) && numberText(b, &bn) &&
        numberText(s, &sn))
      withheld = (sn < rn && rn < bn) || (bn < rn && rn < sn);
    std::string array, element;
    if (!withheld && r != kAbsent && elementOf(at, run.arrays, &array, &element)) {
      const std::string mine = elementText(run.state, element);
      auto& seen = elementsSeen[array];
      if (seen.empty()) {
        seen = elementTexts(base.state, array);
        const std::multiset<std::string> before = elementTexts(baseline.snapshot.state, array);
        seen.insert(before.begin(), before.end());
        seen.insert("");  // looked at
      }
      withheld = seen.count(mine) > 0;
    }
    decided = decided || !withheld;
    const std::string line =
        at + ": snapshot " + shorten(s, 60) + ", baseline " + shorten(b, 60) + ", run " + shorten(r, 60);
    if (withheld) {
      withheldValues.push_back(line);
    } else {
      decidedValues.push_back(line);
      decidedAt.push_back(at);
    }
  }
  // Changes: one the baseline did not send was decided by the failure.
  // Each change of the baseline matches one of the run's: a request sent
  // twice there and once here withheld one. A journal cut short shows
  // neither run's later changes: they are not compared.
  std::multiset<std::string> baseLeft(base.changes.begin(), base.changes.end());
  std::multiset<std::string> runLeft(run.changes.begin(), run.changes.end());
  std::vector<std::string> newChanges, withheldChanges, withheldSent;
  const std::vector<std::string> unseen;
  // A write the baseline also sends, sent once more (the put-back of what
  // the run wrote before a later write was refused), whose target the run
  // left as the snapshot held it, made nothing.
  std::vector<std::string> putBack;
  const std::set<std::string> baseSent(base.changes.begin(), base.changes.end());
  for (const std::string& c : journalCut ? unseen : run.changes) {
    if (auto it = baseLeft.find(c); it != baseLeft.end()) {
      baseLeft.erase(it);
      continue;
    }
    std::string left, before;
    if (baseSent.count(c) && unitParameterLeft(c, run.state, &left) &&
        unitParameterLeft(c, baseline.snapshot.state, &before) && left == before) {
      putBack.push_back(shorten(c, 300));
      continue;
    }
    decided = true;
    newChanges.push_back(shorten(c, 300));
  }
  for (const std::string& c : journalCut ? unseen : base.changes) {
    if (auto it = runLeft.find(c); it != runLeft.end()) {
      runLeft.erase(it);
      continue;
    }
    withheldChanges.push_back(shorten(c, 300));
    withheldSent.push_back(c);
  }
  const bool changesSame = journalCut || base.changes == run.changes;
  // A failing run that sent only changes the baseline sends (some of them,
  // maybe not all) decided nothing of its own: a value it left otherwise
  // than both is what part of the baseline's change made, judged with the
  // change as a whole below. The firmware's notes of a change (its event
  // log) are no part of it: one neither run has is still a decision, but
  // with a change withheld the firmware meets the later ones otherwise (an
  // event mask not set logs events the baseline's did not).
  bool partJudged = false;
  if (failing && newChanges.empty() && !journalCut) {
    partJudged = true;
    decided = false;
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < decidedAt.size(); ++i) {
      const bool note = firmwareValue(decidedAt[i]);
      if (note && withheldChanges.empty()) {
        decided = true;
        kept.push_back(decidedValues[i]);
      } else {
        withheldValues.insert(withheldValues.begin(),
                              (note ? "(after a withheld change) " : "(part of the change) ") + decidedValues[i]);
      }
    }
    decidedValues = std::move(kept);
  } else if (!withheldChanges.empty()) {
    decided = !newChanges.empty();
    for (std::string& v : decidedValues) withheldValues.insert(withheldValues.begin(), "(after a withheld change) " + v);
    decidedValues.clear();
  }
  // A run that leaves no value of its own, each the baseline's or, for
  // some, the snapshot's, changed nothing that lasts: a request the
  // baseline did not send (the close that ends a transfer the failure cut
  // short, a setting put back) undid what the run began. What the firmware
  // notes or counts by itself of those requests (its event log, a
  // sequence number) is no value that lasts.
  // So too where the baseline itself left nothing that lasts (a change
  // the controller refused) and the run left every value as it did: the
  // request it sent besides (a prepared change withdrawn) made nothing.
  const bool untouched = [&] {
    bool withheldSome = false, baselineMadeSome = false;
    std::set<std::string> all;
    for (const auto& [at, v] : run.state) all.insert(at);
    for (const auto& [at, v] : base.state) all.insert(at);
    for (const auto& [at, v] : baseline.snapshot.state) all.insert(at);
    for (const std::string& at : all) {
      if (baseline.changing.state.count(at)) continue;
      const std::string r = valueAt(run.state, at);
      if (valueAt(base.state, at) != valueAt(baseline.snapshot.state, at) &&
          !snapshotsElementsReordered(at, base, baseline.snapshot) && !firmwareValue(at))
        baselineMadeSome = true;
      if (r == valueAt(base.state, at)) continue;
      const std::string s = valueAt(baseline.snapshot.state, at);
      if (r != s && !snapshotsElementsReordered(at, run, baseline.snapshot) && !firmwareValue(at))
        return false;
      withheldSome = true;
    }
    return withheldSome || !baselineMadeSome;
  }();
  if (untouched && decidedValues.empty()) decided = false;
  // What was decided first, then what was withheld, a few of each.
  auto list = [&](const char* what, const std::vector<std::string>& items) {
    for (std::size_t i = 0; i < items.size() && i < kMost; ++i) j.diff.push_back(what + items[i]);
    if (items.size() > kMost) j.diff.push_back(std::string(what) + "... " + std::to_string(items.size() - kMost) + " more");
  };
  list("state decided ", decidedValues);
  list(untouched ? "change not in the baseline, no value of its own left: " : "change not in the baseline: ",
       newChanges);
  list("state withheld ", withheldValues);
  list("change withheld: ", withheldChanges);
  list("change sent again, its target left as in the snapshot: ", putBack);

  const bool crashed = run.signal != 0 || run.timedOut || run.err.find("Sanitizer") != std::string::npos ||
                       run.err.find("runtime error:") != std::string::npos;
  if (crashed) j.diff.insert(j.diff.begin(), run.timedOut ? "timed out" : run.signal ? "killed by signal " +
                                                                                       std::to_string(run.signal)
                                                                                     : "a sanitizer report");
  const bool same = base.status == run.status && outputSame && stateSame && changesSame;
  // Under the step's file size limit the sweep's own records may fail: a
  // hook that keeps a count could not write it into the state (the
  // simulator answered the request with EIO instead, named on standard
  // error, and the hook stayed as laid), or the journal, cut short, does
  // not show the hook's answer or whether the failed request was sent
  // again.
  auto counted = [](const json& hook) { return hook.is_object() && (hook.contains("count") || hook.contains("after")); };
  const bool countLost =
      facts.fileSizeLimit >= 0 && stateNotWritten && (counted(facts.hook) || counted(facts.putBack));
  const bool recovery = run.status == base.status && stateSame && changesSame && insertedInEach(base.out, run.out) &&
                        insertedOnly(base.err, run.err);
  const char* notJudged = nullptr;
  if (crashed)
    notJudged = nullptr;
  else if (countLost)
    notJudged = "the hook's count could not be written into the state under the step's file size limit";
  else if (journalCut && !fired)
    notJudged = "the journal, cut at the step's file size limit, does not show the hook";
  else if (journalCut && !retried && !same && !decided && recovery)
    notJudged = "the journal, cut at the step's file size limit, does not show whether the request was sent again";
  if (notJudged != nullptr) {
    j.outcome = Outcome::kNotJudged;
    j.diff.insert(j.diff.begin(), std::string("not judged: ") + notJudged);
    return j;
  }
  if (!fired)
    j.outcome = Outcome::kNotReached;
  else if (crashed)
    j.outcome = Outcome::kF4;
  else if (decided)
    j.outcome = Outcome::kF2;
  else if (same)
    j.outcome = Outcome::kSame;
  else if (retried && recovery)
    j.outcome = Outcome::kRecovered;
  else if (!journalCut && armingWithheldOnly(base, run, facts, left, withheldSent, !newChanges.empty()))
    j.outcome = Outcome::kWithheld;
  else if (run.status == 0)
    j.outcome = Outcome::kF1;
  else if (run.status == base.status && outputSame)
    j.outcome = Outcome::kWithheld;
  else
    j.outcome = named ? Outcome::kNamed : !reasons.empty() ? Outcome::kF5 : Outcome::kF3;
  if (!fired || crashed) return j;

  // What is listed besides, first in the diff.
  std::vector<std::string> listed;
  if (j.outcome == Outcome::kF5)
    for (std::size_t i = 0; i < reasons.size() && i < kMost; ++i) listed.push_back("false reason: " + shorten(reasons[i]));
  // A failing run's change as a whole, its objects by their numbers: one
  // object the baseline changes made and another not, or left otherwise
  // than both runs, or an object the baseline leaves alone changed (by the
  // baseline's own requests: a run that sent one of its own decided it),
  // is half made unless a line of the run names each object made (the
  // made table, with the object's number where a list numbers it).
  // (A run that left the state as the baseline did, or as it found it,
  // made all of the change or none.)
  if (failing && !stateSame && run.state != baseline.snapshot.state) {
    const Objects s = objectsOf(baseline.snapshot.state, baseline.snapshot.arrays);
    const Objects b = objectsOf(base.state, base.arrays);
    const Objects r = objectsOf(run.state, run.arrays);
    std::set<std::string> arrays = s.arrays, byPlace = s.byPlace;
    arrays.insert(b.arrays.begin(), b.arrays.end());
    byPlace.insert(b.byPlace.begin(), b.byPlace.end());
    std::map<std::string, std::set<std::string>> names = s.names;
    for (const Objects* o : {&b, &r}) {
      arrays.insert(o->arrays.begin(), o->arrays.end());
      byPlace.insert(o->byPlace.begin(), o->byPlace.end());
      for (const auto& [k, n] : o->names) names[k].insert(n.begin(), n.end());
    }
    for (const Objects* o : {&s, &b, &r}) nameDrivesByTheirGroups(*o, &names);
    nameSparesByTheirDrives(&names);
    // A list one run numbers by a member holds the same objects in the
    // other (the one element it has left may lack the member's rivals).
    for (const Objects* o : {&s, &b, &r})
      for (const std::string& list : o->numbered) byPlace.erase(list);
    // A list numbered by its places whose length differs between the runs
    // holds other objects at the same places (a log's entry moved up): it
    // is not read so.
    auto movedUp = [&](const std::string& at) {
      for (const std::string& list : byPlace) {
        if (at.compare(0, list.size(), list) != 0 || (at.size() > list.size() && at[list.size()] != '/')) continue;
        const auto x = b.lengths.find(list), y = r.lengths.find(list);
        if ((x == b.lengths.end()) != (y == r.lengths.end()) || (x != b.lengths.end() && x->second != y->second))
          return true;
      }
      return false;
    };
    auto rawOf = [](const Objects& o, const std::string& at) {
      const auto it = o.raw.find(at);
      return it == o.raw.end() ? std::string() : it->second;
    };
    std::set<std::string> all;
    for (const Objects* o : {&s, &b, &r})
      for (const auto& [at, v] : o->values) all.insert(at);
    std::vector<std::string> made, notMade, own;  // own: neither the snapshot's nor the baseline's
    std::set<std::string> madeObjects;
    for (const std::string& at : all) {
      bool skip = false;
      for (const Objects* o : {&s, &b, &r}) {
        const std::string raw = rawOf(*o, at);
        skip = skip || (!raw.empty() && (baseline.changing.state.count(raw) || firmwareValue(raw)));
      }
      if (skip || movedUp(at)) continue;
      std::string sv = valueAt(s.values, at), bv = valueAt(b.values, at), rv = valueAt(r.values, at);
      // In a record left out while at its defaults, a value it lacks is
      // its default.
      std::string raw;
      for (const Objects* o : {&r, &b, &s})
        if (raw.empty()) raw = rawOf(*o, at);
      if (!raw.empty() && inDefaultRecord(raw))
        for (std::string* v : {&sv, &bv, &rv})
          if (*v == kAbsent || atDefault(*v)) *v = "(default)";
      if (rv == bv && bv == sv) continue;
      const std::string object = objectOf(at, arrays);
      if (bv != sv && rv == bv) {
        made.push_back(at);
        madeObjects.insert(object);
      } else if (bv != sv && rv == sv) {
        notMade.push_back(at);
      } else if (partJudged) {
        // Neither run's value: what of the baseline's requests the run sent made it.
        own.push_back(at);
        madeObjects.insert(object);
      }
    }
    const bool half = (!made.empty() && (!notMade.empty() || !own.empty())) || !own.empty();
    // Each object made named by a line of the made table that names it: a
    // command over several objects reports each one it made as the
    // baseline does ("Created VD 2" stands beside the refused drive's row).
    // In a JSON report the object a line names may be another member of
    // its row ({"Drive" : "/c0/e252/s2", ..., "ErrMsg" : "... holds ..."}).
    const auto namedDirectly = [&](const std::string& object) {
      const std::set<std::string> n = namesOf(object, names);
      for (std::size_t i = 0; i < runLines.size(); ++i)
        if (texts().made.finds(runLines[i]) && (n.empty() || namesOne(runLines[i], n) || namesOne(jsonRowOf(runLines, i), n)))
          return true;
      return false;
    };
    // A drive a named object made holds in its drive or member list (a
    // deleted group's members, unconfigured with it; a deleted volume's
    // member disks) is named with that object.
    const auto heldByNamed = [&](const std::string& object) {
      const std::set<std::string> n = namesOf(object, names);
      return std::any_of(madeObjects.begin(), madeObjects.end(), [&](const std::string& holder) {
        if (holder == object || !namedDirectly(holder)) return false;
        for (const Objects* o : {&s, &b})
          for (auto it = o->values.lower_bound(holder + "/"); it != o->values.end() && it->first.rfind(holder + "/", 0) == 0; ++it)
            if ((it->first.find("/drives/", holder.size()) != std::string::npos ||
                 it->first.find("/members/", holder.size()) != std::string::npos) &&
                n.count(unquoted(it->second)))
              return true;
        return false;
      });
    };
    // A run a later request stopped after the first of the baseline's
    // changes may report that change by the baseline's own line for it, a
    // value it set ("Virtual Drive(Target ID 01): Preserved Cache Data
    // Cleared."): the line names what was made only where the run sent the
    // start of the baseline's changes and nothing else, and its state shows
    // one object made, the one the line names by its number.
    const auto namedAsTheBaselineNamesIt = [&] {
      if (journalCut || madeObjects.size() != 1 || run.changes.empty() || run.changes.size() >= base.changes.size() ||
          !std::equal(run.changes.begin(), run.changes.end(), base.changes.begin()))
        return false;
      const std::set<std::string> n = namesOf(*madeObjects.begin(), names);
      const std::set<std::string> printed(baseLines.begin(), baseLines.end());
      return std::any_of(runLines.begin(), runLines.end(), [&](const std::string& l) {
        return printed.count(l) > 0 && texts().madeValue.finds(l) && namesByNumber(l, n);
      });
    };
    const bool namesMade = std::all_of(madeObjects.begin(), madeObjects.end(), [&](const std::string& object) {
      return namedDirectly(object) || heldByNamed(object);
    }) || namedAsTheBaselineNamesIt();
    if (half && !namesMade) {
      j.also.push_back(Outcome::kF7);
      std::string what = "half made: " + std::to_string(made.size()) + " values as the baseline's";
      if (!made.empty()) what += " (" + shorten(made[0], 80) + ")";
      what += ", " + std::to_string(notMade.size()) + " as before";
      if (!notMade.empty()) what += " (" + shorten(notMade[0], 80) + ")";
      if (!own.empty()) what += ", " + std::to_string(own.size()) + " of neither (" + shorten(own[0], 80) + ")";
      listed.push_back(what);
    }
  }
  // A value of the baseline's report from the failed read, where the run
  // left everything else as the baseline did.
  if (stateSame && changesSame) {
    std::vector<std::string> values = changedValues(base.out, run.out, forms);
    for (std::string& v : changedValues(base.err, run.err, forms)) values.push_back("stderr " + v);
    if (!values.empty()) j.also.push_back(Outcome::kF6);
    for (std::size_t i = 0; i < values.size() && i < kMost; ++i) listed.push_back("value: " + values[i]);
    if (values.size() > kMost) listed.push_back("value: ... " + std::to_string(values.size() - kMost) + " more");
  }
  // The failed request's status lost: the run exits with what the product
  // gives for that failure (see failureExits), also where the baseline
  // fails with the same exit, unless the baseline's own failure is still
  // met first (its naming lines kept, and before the run's in standard
  // output).
  // A run whose exit is the status of the first failure it names kept its
  // first failure, where the sweep's is named by its own status in a line
  // of the run's or was answered when sent again (nothing of it lost).
  std::set<int> wanted = failureExits(facts.hook, facts.program);
  for (int e : failureExits(facts.putBack, facts.program)) wanted.insert(e);
  // Under the step's file size limit the simulator may not write the run's
  // state (its own line on standard error says so): it answers the request
  // it could not record as a failed driver call, and that is the failure
  // the program received where a line of the run names the failed call's
  // status for that request.
  if (facts.fileSizeLimit >= 0 && facts.hook.is_object()) {
    const std::vector<std::string> errLines = linesOf(run.err);
    if (std::any_of(errLines.begin(), errLines.end(), simulatorCouldNotWriteState)) {
      json failedCall = facts.hook;
      for (const char* m : {"status", "iocStatus", "fwError", "errno", "driverStatus", "fwText", "fwErrorText"})
        failedCall.erase(m);
      failedCall["errno"] = "EIO";
      const std::string callForms = statusForms(failedCall, facts.program);
      const bool callNamed = std::any_of(runLines.begin(), runLines.end(), [&](const std::string& l) {
        return texts().readFailure.findsStatus(l, callForms);
      });
      if (callNamed)
        for (int e : failureExits(failedCall, facts.program)) wanted.insert(e);
    }
  }
  const auto firstNamedKept = [&] {
    const bool sweepsNamed = std::any_of(newLines.begin(), newLines.end(), [&](const std::string& l) {
      return texts().readFailure.findsStatus(l, forms);
    });
    if (!sweepsNamed && !retried) return false;
    std::vector<long long> named;
    statusesNamed(run, &named);
    if (facts.firstFailure.is_object())
      return failureExits(facts.firstFailure, facts.program).count(run.status) > 0 &&
             std::any_of(named.begin(), named.end(),
                         [&](long long v) { return exitForStatus(v, facts.program) == run.status; });
    return !named.empty() && exitForStatus(named.front(), facts.program) == run.status;
  };
  if (failing && !wanted.empty() && !wanted.count(run.status) &&
      (run.status != base.status || baselineFailureNotFirst(base, run, newLines, forms)) && !firstNamedKept()) {
    j.also.push_back(Outcome::kF8);
    std::string exits;
    for (int e : wanted) exits += (exits.empty() ? "" : " or ") + std::to_string(e);
    listed.push_back("lost status: exit " + std::to_string(run.status) + ", the failed request's " + exits +
                     (run.status == base.status ? " (the baseline's exit, its own failure not met first)" : ""));
  }
  // A report withheld past the failed read.
  if (failing) {
    const std::string why = withheldPastTheRead(baseLines, runLines, newLines, linesLeft.size(), named, facts,
                                                 filesAlike(base.out, run.out));
    if (!why.empty() && !reportRefusedUnarmed(base, run)) {
      j.also.push_back(Outcome::kF9);
      listed.push_back("withheld past the read: " + why);
    }
  }
  j.diff.insert(j.diff.begin(), listed.begin(), listed.end());
  settle(&j);
  return j;
}

bool keepsHookedJudgement(const Judgement& hooked, const Judgement& alone, bool pinsMet) {
  auto gives = [](const Judgement& k, Outcome o) {
    return k.outcome == o || std::find(k.also.begin(), k.also.end(), o) != k.also.end();
  };
  const bool caseUnnamed = std::any_of(hooked.diff.begin(), hooked.diff.end(), [](const std::string& d) {
    return d.rfind("withheld past the read: the case's own failure", 0) == 0;
  });
  return (gives(hooked, Outcome::kF5) && !gives(alone, Outcome::kF5)) ||
         (caseUnnamed && pinsMet && !gives(alone, Outcome::kF9));
}

bool caseHooksHeld(const CasePins& pins, bool met) { return pins.pinned && !pins.pins.empty() && met; }

}  // namespace sweep
