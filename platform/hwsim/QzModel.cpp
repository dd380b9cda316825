/*
 * Turns the JSON state of the second-family controllers into QzController objects and back, and
 * judges whether a list of them contradicts itself. Reading descends from the controller to its
 * drives, units and enclosures and throws at the first bad value; writing uses the same member
 * names, so a member added on one side is needed on the other. Parameters are kept as raw bytes in
 * maps keyed by table and parameter number, and their catalogue row decides whether JSON shows
 * text, a number or bytes. qzNormalize fills in empty node names and has to run before qzValidate,
 * which refuses them.
 */
#include "platform/hwsim/QzModel.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "platform/hwsim/QzParams.h"
#include "platform/hwsim/QzScsi.h"
#include "platform/hwsim/StateJson.h"

namespace hwsim {

using nlohmann::json;
using namespace statejson;

namespace {

// One row ties a family to its name in the JSON state, the base of its device node names and the
// name its driver uses under /proc.
struct FamilyName {
  QzFamily family;
  const char *name;
  const char *nodeBase;
  const char *procName;
};
// The drivers' names are those of the driver interface.
constexpr FamilyName kFamilies[] = {
    {QzFamily::kBesk, "besk", "qzavm", "nb-beskxxx_vm40"},
    {QzFamily::kSas, "sas", "qzlvm", "nb-sas_vm40"},
    {QzFamily::kArvo, "arvo", "qzevm", "nb-xxxx"},
};

// A family value without a row falls back to the first row, so the returned reference is valid for
// whatever value comes in.
const FamilyName &familyOf(QzFamily f) {
  for (const FamilyName &n : kFamilies)
    if (n.family == f) return n;
  return kFamilies[0];
}

// Unlike familyOf there is no fallback here: the text comes from a state file, and a misspelt
// family must stop the load rather than become another one.
QzFamily familyNamed(const std::string &s) {
  for (const FamilyName &n : kFamilies)
    if (s == n.name) return n.family;
  throw Error{"second-family controller: unknown family \"" + s + "\" (besk, sas or arvo)"};
}

struct NodeKindName {
  QzNodeKind kind;
  const char *name;
};
// These names serve reading and writing alike. The states "present" and "stale" have no row,
// because readController turns both into kChar with particular device numbers.
constexpr NodeKindName kNodeKinds[] = {{QzNodeKind::kChar, "char"},
                                       {QzNodeKind::kMissing, "missing"},
                                       {QzNodeKind::kLink, "link"},
                                       {QzNodeKind::kFile, "file"}};

// The bytes 34 12 (hex) give 0x1234. An empty value gives 0, and bytes after the eighth are
// ignored because the result has no room for them.
uint64_t littleEndian(const Bytes &b) {
  uint64_t v = 0;
  for (size_t i = 0; i < b.size() && i < 8; ++i) v |= uint64_t{b[i]} << (8 * i);
  return v;
}

// ---- parameters ----

// "0x403/21" or an alias of the object kind (`alias`, when the caller has
// looked the name up already).
[[nodiscard]] bool parseKey(QzObject object, const std::string &key, const QzParamAlias *alias, uint16_t *table, uint16_t *param) {
  // An alias wins over the numeric forms, so a name in the alias table is not parsed as a number.
  if (const QzParamAlias *a = alias ? alias : qzAliasByName(object, key)) {
    *table = a->table;
    *param = a->param;
    return true;
  }
  // The form the simulator writes, "0x" with up to four hex digits, "/" and
  // up to five decimal digits, is read here; any other form goes through
  // the scanner.
  const size_t slash = key.find('/');
  // The bounds on the slash admit one to four hex digits, so the table number fits 16 bits without
  // a later check. For "0x403/21" the slash is at index 5 and two digits follow, which passes.
  if (key.size() > 3 && key[0] == '0' && key[1] == 'x' && slash > 2 && slash <= 6 && key.size() - slash - 1 >= 1 &&
      key.size() - slash - 1 <= 5) {
    unsigned t = 0, p = 0;
    bool plain = true;
    for (size_t i = 2; i < slash && plain; ++i) {
      const char ch = key[i];
      // A character that is no hex digit gives -1 and clears plain; the t spoilt by it is dropped,
      // since the scanner below starts with variables of its own.
      const int v = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
      plain = v >= 0;
      t = t << 4 | static_cast<unsigned>(v);
    }
    for (size_t i = slash + 1; i < key.size() && plain; ++i) {
      plain = key[i] >= '0' && key[i] <= '9';
      p = p * 10 + static_cast<unsigned>(key[i] - '0');
    }
    if (plain) {
      // Five decimal digits reach 99999, so the parameter number, unlike the table number, still
      // needs its range check.
      if (p > 0xFFFF) return false;
      *table = static_cast<uint16_t>(t);
      *param = static_cast<uint16_t>(p);
      return true;
    }
  }
  unsigned t = 0, p = 0;
  char tail = 0;
  // The extra %c catches trailing text: a key that ends after the number converts two fields,
  // while "403/21x" converts three and is refused. Since %x takes the 0x prefix as optional,
  // "403/21" names table 0x403 as well.
  if (std::sscanf(key.c_str(), "%x/%u%c", &t, &p, &tail) != 2 || t > 0xFFFF || p > 0xFFFF) return false;
  *table = static_cast<uint16_t>(t);
  *param = static_cast<uint16_t>(p);
  return true;
}

// The catalogue row of a stored key: schedule slots are stored under
// their own table id.
const QzParamRow *rowOfKey(QzFamily f, uint16_t table, uint16_t param) {
  // The seven tables 0x8410 to 0x8416 share one set of catalogue rows: 0x8413/2 is described by
  // the row of 0x8410/2, though its value is stored under 0x8413.
  if (table >= 0x8410 && table <= 0x8416) return qzParamRow(f, 0x8410, param);
  return qzParamRow(f, table, param);
}

// The value of parameter `key`; errors name it after `where`.
Bytes valueFromJson(const json &v, const QzParamRow &row, const std::string &where, const std::string &key) {
  auto at = [&] { return where + ", parameter " + key; };
  Bytes b;
  // Bytes valueToJson() keeps as such ({"hex": ...}).
  if (std::string kept; keptBytes(v, at(), &kept)) {
    b.assign(kept.begin(), kept.end());
  } else if (v.is_string()) {
    // A text is taken byte for byte without a terminator; the padding below supplies the zeros
    // when the parameter has a fixed size.
    const std::string &s = v.get_ref<const std::string &>();
    b.assign(s.begin(), s.end());
  } else if (v.is_number() || v.is_boolean()) {
    // A negative number would be kept as its two's complement.
    if (isNegative(v)) throw Error{at() + ": value does not fit its size"};
    uint64_t n = numValue(v, "v", 0);
    // The width of a number comes from the catalogue row alone, so without a size there is no
    // telling how many bytes to store.
    if (!row.size) throw Error{at() + ": a number for a parameter whose size varies"};
    b.resize(row.size);
    for (size_t i = 0; i < b.size() && i < 8; ++i) b[i] = static_cast<uint8_t>(n >> (8 * i));
    // With a size of 2, 0x12345 fills the bytes 45 23 and leaves 1 after the shift by 16, so it is
    // refused instead of cut. Sizes of 8 and up skip the test, because shifting a 64-bit value by
    // 64 or more is undefined.
    if (row.size < 8 && (n >> (8 * row.size)) != 0) throw Error{at() + ": value does not fit its size"};
  } else {
    throw Error{at() + ": a number, a text or {\"hex\": ...} expected"};
  }
  // A parameter of fixed size ends up with exactly that many bytes: shorter input is padded with
  // zeros, longer input refused. Where the row gives no size, the bytes stay as they came.
  if (row.size) {
    if (b.size() > row.size) throw Error{at() + ": longer than its " + std::to_string(row.size) + " bytes"};
    b.resize(row.size, 0);
  }
  return b;
}

// Picks the most readable form that loses nothing for a parameter of fixed size: text, then a
// number, then raw bytes. valueFromJson accepts the three of them, so the choice can differ from
// value to value of one parameter.
json valueToJson(const Bytes &b, const QzParamRow *row) {
  if (row && row->text) {
    size_t end = 0;
    while (end < b.size() && b[end]) ++end;
    // A text counts as clean when it is printable ASCII up to its first zero byte and nothing but
    // zeros follows. "AB" with two zeros behind it becomes "AB" and is padded again on reading;
    // "AB", a zero and "C" would lose the C, so it goes on to the other forms.
    bool clean = true;
    for (size_t i = end; i < b.size(); ++i) clean = clean && b[i] == 0;
    for (size_t i = 0; i < end; ++i) clean = clean && b[i] >= 0x20 && b[i] < 0x7F;
    if (clean) return std::string(b.begin(), b.begin() + static_cast<long>(end));
  }
  // The stored length must equal the catalogue size, as the reader rebuilds a number at that size;
  // a value of another length is written as bytes and keeps its length.
  if (row && row->size && row->size <= 8 && b.size() == row->size) return littleEndian(b);
  return bytesValue(b.data(), b.size());
}

// One stored parameter: `key` names it (an alias or "0x403/21").
void readParam(const std::string &key, const json &value, QzFamily f, QzObject object, const std::string &where,
               QzParamMap *out, const QzParamAlias *alias = nullptr) {
  // Works in three steps: the key becomes table and parameter number, the catalogue confirms that
  // they belong to this family and object, and the value is converted by its row. A failure in one
  // of them throws before the map is touched.
  uint16_t table = 0, param = 0;
  if (!parseKey(object, key, alias, &table, &param)) throw Error{where + ", parameter " + key + ": unknown parameter"};
  const QzParamRow *row = rowOfKey(f, table, param);
  // Schedule slots are kept with the controller's tables, a drive's
  // statistics with its port's parameters.
  bool fits = row && (row->object == object || (object == QzObject::kCtrl && row->object == QzObject::kSlot) ||
                      (object == QzObject::kPort && row->object == QzObject::kStats));
  if (!fits) throw Error{where + ", parameter " + key + ": not a parameter of this firmware and object"};
  // An alias and a numeric key can name the same parameter; the entry read last then replaces the
  // earlier one.
  out->insert_or_assign(qzKey(table, param), valueFromJson(value, *row, where, key));
}

// The parameters of an object (its "params" member, `p`).
void readParams(const json &p, QzFamily f, QzObject object, const std::string &where, QzParamMap *out) {
  if (!p.is_object()) throw Error{where + ": params must be an object"};
  // The JSON library lists an object's members sorted by key, so which of two spellings of one
  // parameter wins does not depend on their order in the file.
  for (auto it = p.begin(); it != p.end(); ++it) readParam(it.key(), it.value(), f, object, where, out);
}

// A drive's parameters: its "params" member and, beside it, the identity
// and link members by their aliases, which win over an entry of the same
// name in "params". They are read in the order of their names, as one
// object of both would list them.
void readDriveParams(const json &x, QzFamily f, const std::string &where, QzParamMap *out) {
  if (!x.is_object()) (void)x.value("params", kEmptyObject);  // throws the library's type error
  // Iterators into x are kept here instead of copies of the values; x is const and outlives the
  // merge below, so they stay valid. The alias found is kept with them to save parseKey a second
  // lookup.
  std::vector<std::pair<json::const_iterator, const QzParamAlias *>> beside;
  for (auto it = x.begin(); it != x.end(); ++it)
    if (const QzParamAlias *a = qzAliasByName(QzObject::kPort, it.key())) beside.emplace_back(it, a);
  const json *given = nullptr;
  if (auto p = x.find("params"); p != x.end()) given = &*p;
  if (given && !given->is_object()) {
    if (!given->is_null() && !beside.empty()) {
      json copy = *given;
      // The assignment goes to a copy, as x itself is const and the statement is there for the
      // exception it raises.
      copy[beside.front().first.key()] = beside.front().first.value();  // throws the library's type error
    }
    // A null "params" becomes an object when a member beside it is added.
    if (!given->is_null() || beside.empty()) throw Error{where + ": params must be an object"};
    given = nullptr;
  }
  // Both ends have to come from the same object, since the library throws when iterators of
  // different objects are compared. The shared empty object stands in when no params are given.
  auto g = given ? given->begin() : kEmptyObject.begin(), gEnd = given ? given->end() : kEmptyObject.end();
  size_t b = 0;
  // Merges two sorted sequences. With a and c beside the drive and b and c in params, the order is
  // a, b, then the c beside it; the c in params is stepped over without its value being looked at.
  while (g != gEnd || b < beside.size()) {
    // Equal names must take this branch: with a plain less-than the entry in params would be read
    // first and checked, although it is to be ignored.
    if (b < beside.size() && (g == gEnd || beside[b].first.key() <= g.key())) {
      if (g != gEnd && g.key() == beside[b].first.key()) ++g;
      readParam(beside[b].first.key(), beside[b].first.value(), f, QzObject::kPort, where, out, beside[b].second);
      ++b;
    } else {
      readParam(g.key(), g.value(), f, QzObject::kPort, where, out);
      ++g;
    }
  }
}

// The inverse of readParams: a parameter with an alias for this object is written under it, and
// one without under its numbers.
json writeParams(const QzParamMap &m, QzFamily f, QzObject object) {
  json p = json::object();
  for (const auto &[key, value] : m) {
    // The map key holds the table number in its upper 16 bits and the parameter number in its
    // lower 16.
    uint16_t table = static_cast<uint16_t>(key >> 16), param = static_cast<uint16_t>(key);
    const QzParamAlias *a = qzAliasOf(object, table, param);
    char name[24];
    // The longest result, "0xFFFF/65535", has 12 characters and fits the buffer. The form is the
    // one parseKey reads without the scanner, which takes capital hex digits too.
    std::snprintf(name, sizeof name, "0x%X/%u", table, param);
    p[a ? a->name : name] = valueToJson(value, rowOfKey(f, table, param));
  }
  return p;
}

// ---- units ----

void readRecord(const json &j, QzRecord *r, int depth) {
  if (!j.is_object()) throw Error{"a unit record must be an object"};
  // readUnit starts at depth 1, so four levels are accepted and a fifth throws. The limit also
  // bounds the recursion, whatever the file contains.
  if (depth > 4) throw Error{"unit records nested deeper than a descriptor holds"};
  // Defaults describe the simplest record: kind 12, which the code below treats as a drive member,
  // in order (status 0xFF) and without a port (0xFF).
  r->kind = numOf<uint8_t>(j, "unit record", "kind", 12);
  r->stripe = numOf<uint8_t>(j, "unit record", "stripe", 0);
  r->port = numOf<uint8_t>(j, "unit record", "port", 0xFF);
  r->concerns = numOf<uint8_t>(j, "unit record", "concerns", 0);
  r->status = numOf<uint8_t>(j, "unit record", "status", 0xFF);
  r->progress = numOf<uint16_t>(j, "unit record", "progress", 0);
  // The presence of the member is remembered apart from its value, so that a start time of 0 is
  // not taken for no start time when the record is written again.
  if (j.contains("started")) {
    r->stamped = true;
    r->started = numOf<uint32_t>(j, "unit record", "started", 0);
  }
  r->initialized = flagOrBit(j, "unit record", "initialized", true);
  r->capacity = numOf<uint64_t>(j, "unit record", "capacity", 0);
  // The children are read before the default of concerns is worked out below, because that default
  // depends on their states.
  for (const json &c : member(j, "children", kEmptyArray)) {
    QzRecord child;
    readRecord(c, &child, depth + 1);
    r->children.push_back(std::move(child));
  }
  // A record that is not in order names the member its state concerns; a
  // state that leaves it out means the first member not in order (the
  // failed or rebuilding one), not the first member.
  if (!j.contains("concerns") && r->status != 0xFF)
    for (size_t i = 0; i < r->children.size() && i < 0xFF; ++i)
      if (r->children[i].status != 0xFF) {
        // With child states 0xFF and 0xEF the index becomes 1. If no child is out of order,
        // concerns keeps the 0 it was read with. The loop stops at 0xFF because the index is
        // stored in one byte.
        r->concerns = static_cast<uint8_t>(i);
        break;
      }
}

// Port, status and capacity are left out when they equal what readRecord assumes for a missing
// member, so a drive in order on port 3, with nothing else set, shrinks to kind 12 and port 3.
// Children are written by recursion, in their order, which matters because concerns is an index
// into them.
json writeRecord(const QzRecord &r) {
  json j = {{"kind", r.kind}};
  if (r.stripe) j["stripe"] = r.stripe;
  if (r.port != 0xFF) j["port"] = r.port;
  if (r.concerns) j["concerns"] = r.concerns;
  if (r.status != 0xFF) j["status"] = r.status;
  if (r.progress) j["progress"] = r.progress;
  if (r.stamped) j["started"] = r.started;
  if (!r.initialized) j["initialized"] = false;
  if (r.capacity) j["capacity"] = r.capacity;
  if (!r.children.empty()) {
    j["children"] = json::array();
    for (const QzRecord &c : r.children) j["children"].push_back(writeRecord(c));
  }
  return j;
}

// Reads a unit whose top record and own members lie in one flat JSON object. That is why the
// unit's capacity has the name "unitCapacity": "capacity" already belongs to the record.
void readUnit(const json &j, QzFamily f, const std::string &where, QzUnit *u) {
  // The number is read first because the messages about the unit's parameters name it.
  u->number = numOf<uint8_t>(j, "unit", "number", 0);
  const std::string at = where + ", unit " + std::to_string(u->number);
  readRecord(j, &u->top, 1);
  for (const json &p : member(j, "parity", kEmptyArray)) {
    QzParity x;
    x.status = numOf<uint8_t>(p, "unit parity", "status", 0xFF);
    x.concerns = numOf<uint8_t>(p, "unit parity", "concerns", 0);
    x.progress = numOf<uint16_t>(p, "unit parity", "progress", 0);
    u->parity.push_back(x);
  }
  for (const json &l : member(j, "luns", kEmptyArray))
    u->luns.push_back({numOf<uint64_t>(l, "unit LUN", "start", 0), numOf<uint64_t>(l, "unit LUN", "size", 0)});
  u->capacity = numOf<uint64_t>(j, "unit", "unitCapacity", 0);
  u->destCapacity = numOf<uint64_t>(j, "unit", "destinationCapacity", 0);
  // Bit 0 is set by default; readController tests it when it derives the host's view, so a unit
  // without flags counts as one the host is told about.
  u->statusFlags = numOf<uint8_t>(j, "unit", "statusFlags", 1);
  readParams(member(j, "params", kEmptyObject), f, QzObject::kUnit, at, &u->params);
}

// Starts from the object of the top record and adds the unit's members to it, so a new unit member
// must not take a name that writeRecord uses.
json writeUnit(const QzUnit &u, QzFamily f) {
  json j = writeRecord(u.top);
  j["number"] = u.number;
  if (!u.parity.empty()) {
    j["parity"] = json::array();
    for (const QzParity &p : u.parity) {
      json x = {{"status", p.status}, {"concerns", p.concerns}};
      if (p.progress) x["progress"] = p.progress;
      j["parity"].push_back(x);
    }
  }
  if (!u.luns.empty()) {
    j["luns"] = json::array();
    for (const QzLun &l : u.luns) j["luns"].push_back({{"start", l.start}, {"size", l.size}});
  }
  j["unitCapacity"] = u.capacity;
  if (u.destCapacity) j["destinationCapacity"] = u.destCapacity;
  j["statusFlags"] = u.statusFlags;
  if (!u.params.empty()) j["params"] = writeParams(u.params, f, QzObject::kUnit);
  return j;
}

// ---- enclosures ----

void readElements(const json &j, const char *key, const std::string &where, std::vector<QzElement> *out) {
  for (const json &e : member(j, key, kEmptyArray)) {
    QzElement el;
    size_t n = 0;
    // A missing status or threshold leaves the element's own default in place; hex text that does
    // not decode into the four bytes is an error.
    if (e.contains("status") && !fromHex(str(e, "status", ""), el.status, 4, &n))
      throw Error{where + ": bad status of " + key};
    if (e.contains("threshold") && !fromHex(str(e, "threshold", ""), el.threshold, 4, &n))
      throw Error{where + ": bad threshold of " + key};
    out->push_back(el);
  }
}

// The thresholds are written when at least one of the four bytes is set, which keeps elements
// without thresholds down to their status.
json writeElements(const std::vector<QzElement> &v) {
  json a = json::array();
  for (const QzElement &e : v) {
    json o = {{"status", toHex(e.status, 4)}};
    bool thresholds = false;
    for (uint8_t t : e.threshold) thresholds = thresholds || t;
    if (thresholds) o["threshold"] = toHex(e.threshold, 4);
    a.push_back(o);
  }
  return a;
}

// Pairs a JSON key with the member of QzEnclosure that holds the list.
struct ElementKind {
  const char *key;
  std::vector<QzElement> QzEnclosure::*list;
};
// Reading, writing and the count check of qzValidate loop over this table, so a further kind of
// element needs a row here and no code in those three places. The keys also appear in the error
// texts.
constexpr ElementKind kElementKinds[] = {{"fans", &QzEnclosure::fans},
                                         {"powerSupplies", &QzEnclosure::powerSupplies},
                                         {"tempSensors", &QzEnclosure::tempSensors},
                                         {"alarms", &QzEnclosure::alarms},
                                         {"sims", &QzEnclosure::sims},
                                         {"enclosureElements", &QzEnclosure::enclosureElements}};

void readEnclosure(const json &j, const std::string &controller, QzEnclosure *e) {
  e->position = numOf<uint8_t>(j, "enclosure", "position", 0);
  e->lun = numOf<uint8_t>(j, "enclosure", "lun", 0);
  const std::string where = controller + ", enclosure " + std::to_string(e->position);
  // The protocol is checked against the two names and then kept as a flag, so an unknown one has
  // to be refused here; afterwards it would look like "safte".
  std::string protocol = str(j, "protocol", "ses");
  if (protocol != "ses" && protocol != "safte") throw Error{where + ": protocol ses or safte"};
  e->ses = protocol == "ses";
  e->vendor = str(j, "vendor", e->vendor);
  e->product = str(j, "product", "");
  e->revision = str(j, "revision", e->revision);
  e->serial = str(j, "serial", "");
  e->logicalId = numOf<uint64_t>(j, "enclosure", "logicalId", 0);
  e->slots = numOf<uint8_t>(j, "enclosure", "slots", 0);
  // The pointer to member in the row selects the list that the elements are appended to.
  for (const ElementKind &k : kElementKinds) readElements(j, k.key, where, &(e->*k.list));
  if (e->enclosureElements.size() > 1) throw Error{where + ": one enclosure element at most"};
  // The list is sized by the slot count, so slots must have been read by now. With four slots and
  // two values given, the last two stay 0; values beyond the slot count are dropped.
  e->slotControl.assign(e->slots, 0);
  const json &ctl = member(j, "slotControl", kEmptyArray);
  for (size_t i = 0; i < ctl.size() && i < e->slotControl.size(); ++i)
    e->slotControl[i] = numValueOf<uint8_t>(ctl[i], "enclosure", "slotControl", 0);
  e->generation = numOf<uint32_t>(j, "enclosure", "generation", 0);
  e->helpText = str(j, "helpText", "");
  for (const json &x : member(j, "seps", kEmptyArray)) {
    QzSep sep;
    sep.lun = numOf<uint8_t>(x, "enclosure processor", "lun", 0);
    sep.board = str(x, "kind", "expander") == "board";
    sep.vendor = str(x, "vendor", sep.vendor);
    sep.product = str(x, "product", "");
    sep.revision = str(x, "revision", sep.revision);
    sep.boardName = str(x, "boardName", "");
    sep.boardVersion = str(x, "boardVersion", "");
    sep.chip = numOf<uint16_t>(x, "enclosure processor", "chip", 0);
    sep.chipRevision = numOf<uint8_t>(x, "enclosure processor", "chipRevision", 0);
    const json &registers = member(x, "registers", kEmptyObject);
    // Member names in JSON are text, so the register number is wrapped in a JSON value again to go
    // through the same number parser as its content.
    for (auto it = registers.begin(); it != registers.end(); ++it)
      sep.registers[numValueOf<uint32_t>(json(it.key()), "enclosure processor", "register", 0)] =
          numValueOf<uint32_t>(it.value(), "enclosure processor", "registers", 0);
    std::string hex = str(x, "imageHeader", "");
    // The buffer is made as large as a header can be, filled, and then cut to the number of bytes
    // decoded; a header that is absent or short is therefore kept with its real length.
    sep.imageHeader.resize(84);
    size_t n = 0;
    if (!fromHex(hex, sep.imageHeader.data(), 84, &n)) throw Error{where + ": bad SEP image header"};
    sep.imageHeader.resize(n);
    sep.naa = numOf<uint64_t>(x, "enclosure processor", "naa", 0);
    sep.received = numOf<uint32_t>(x, "enclosure processor", "received", 0);
    std::string pending = str(x, "pendingHeader", "");
    sep.pendingHeader.resize(512);
    // The limit depends on the kind, 512 bytes for a board and 84 for an expander, so sep.board
    // has to be set before this line.
    if (!fromHex(pending, sep.pendingHeader.data(), sep.board ? 512 : 84, &n))
      throw Error{where + ": bad SEP pending header"};
    sep.pendingHeader.resize(n);
    sep.staged = flagOrBit(x, "enclosure processor", "staged", false);
    sep.downloadStatus = numOf<uint8_t>(x, "enclosure processor", "downloadStatus", 0);
    e->seps.push_back(std::move(sep));
  }
  e->door = flagOrBit(j, "enclosure", "door", false);
  e->celsius = flagOrBit(j, "enclosure", "celsius", true);
  // Without the member the three bytes keep the defaults of QzEnclosure.
  if (j.contains("enclosureBytes")) {
    size_t n = 0;
    if (!fromHex(str(j, "enclosureBytes", ""), e->enclosureBytes, 3, &n)) throw Error{where + ": bad enclosureBytes"};
  }
}

json writeEnclosure(const QzEnclosure &e) {
  json j = {{"position", e.position}, {"protocol", e.ses ? "ses" : "safte"}, {"vendor", e.vendor},
            {"product", e.product}, {"revision", e.revision}, {"slots", e.slots}};
  if (e.lun) j["lun"] = e.lun;
  if (!e.serial.empty()) j["serial"] = e.serial;
  // The identifier is written in the form hex64 gives, and numOf reads it back from there.
  if (e.logicalId) j["logicalId"] = hex64(e.logicalId);
  for (const ElementKind &k : kElementKinds)
    if (!(e.*k.list).empty()) j[k.key] = writeElements(e.*k.list);
  bool control = false;
  // The controls are written as a whole list once one slot has a value set, since the position in
  // the list is the slot number.
  for (uint8_t v : e.slotControl) control = control || v;
  if (control) j["slotControl"] = e.slotControl;
  if (e.generation) j["generation"] = e.generation;
  if (!e.helpText.empty()) j["helpText"] = e.helpText;
  for (const QzSep &sep : e.seps) {
    json x = {{"lun", sep.lun}, {"kind", sep.board ? "board" : "expander"}, {"vendor", sep.vendor},
              {"product", sep.product}, {"revision", sep.revision}};
    // A board and an expander are described by different members, and those of the other kind are
    // not written.
    if (sep.board) {
      x["boardName"] = sep.boardName;
      x["boardVersion"] = sep.boardVersion;
    } else {
      x["chip"] = sep.chip;
      x["chipRevision"] = sep.chipRevision;
      json regs = json::object();
      for (const auto &[a, v] : sep.registers) regs[hex64(a)] = v;
      x["registers"] = regs;
      x["imageHeader"] = toHex(sep.imageHeader.data(), sep.imageHeader.size());
    }
    if (sep.naa) x["naa"] = hex64(sep.naa);
    if (sep.received) x["received"] = sep.received;
    if (!sep.pendingHeader.empty()) x["pendingHeader"] = toHex(sep.pendingHeader.data(), sep.pendingHeader.size());
    if (sep.staged) x["staged"] = true;
    if (sep.downloadStatus) x["downloadStatus"] = sep.downloadStatus;
    j["seps"].push_back(x);
  }
  // Door, temperature scale and the three enclosure bytes are written for SAF-TE enclosures alone;
  // a SES enclosure comes back with the reader's defaults for them.
  if (!e.ses) {
    j["door"] = e.door;
    j["celsius"] = e.celsius;
    j["enclosureBytes"] = toHex(e.enclosureBytes, 3);
  }
  return j;
}

// ---- the controller ----

void readController(const json &j, QzController *c) {
  // Fills *c from JSON in an order that matters: id before the error texts that quote it, family
  // before the parameters whose catalogue rows depend on it, and units before the host view that
  // may be derived from them. The lists are appended to, so *c is expected to be fresh.
  if (!j.is_object()) throw Error{"a second-family controller must be an object"};
  c->id = numOf<uint8_t>(j, "second-family controller", "id", 0);
  const std::string where = "second-family controller " + std::to_string(c->id);
  c->family = familyNamed(str(j, "family", "besk"));
  const json &n = member(j, "node", kEmptyObject);
  c->node.name = str(n, "name", "");
  const char *const node = "second-family controller node";
  c->node.major = static_cast<uint32_t>(numUpTo(n, node, "major", 0, kQzMostMajor));
  std::string state = str(n, "state", "present");
  // The numbers on the node default to the controller's own major and minor 0, so the major number
  // must be read first. A state that gives neither describes a node with the registered numbers.
  c->node.devMajor = static_cast<uint32_t>(numUpTo(n, node, "devMajor", c->node.major, kQzMostMajor));
  c->node.devMinor = static_cast<uint32_t>(numUpTo(n, node, "devMinor", 0, kQzMostMinor));
  if (state == "present") {
    c->node.kind = QzNodeKind::kChar;
  } else if (state == "stale") {
    // A node left from an earlier registration: another minor number.
    c->node.kind = QzNodeKind::kChar;
    // Read a second time to change the default from 0 to 1; a devMinor given in the state has the
    // same effect as before.
    c->node.devMinor = static_cast<uint32_t>(numUpTo(n, node, "devMinor", 1, kQzMostMinor));
  } else {
    // The remaining states are looked up by name. "char" keeps the device numbers read above,
    // whatever they are, and this is the form in which writeController stores a node that does not
    // reach its controller.
    bool known = false;
    for (const NodeKindName &k : kNodeKinds)
      if (state == k.name) {
        c->node.kind = k.kind;
        known = true;
      }
    if (!known) throw Error{where + ": node state \"" + state + "\" (present, stale, char, missing, link, file)"};
  }
  const json &d = member(j, "driver", kEmptyObject);
  c->driver.version = str(d, "version", "");
  c->driver.srlHigh = numOf<uint16_t>(d, "second-family controller driver", "srlHigh", 0);
  c->driver.srlLow = numOf<uint16_t>(d, "second-family controller driver", "srlLow", 0);
  const json &fv = member(d, "firmwareVersion", kEmptyArray);
  // The driver keeps three version numbers, so a fourth would be written past the array in the
  // loop below; with fewer, the rest keep their defaults.
  if (fv.size() > 3) throw Error{"second-family controller driver firmwareVersion: at most 3 numbers"};
  for (size_t i = 0; i < fv.size(); ++i)
    c->driver.firmwareVersion[i] = numValueOf<uint16_t>(fv[i], "second-family controller driver", "firmwareVersion", 0);
  c->driver.procFile = flagOrBit(d, "second-family controller driver", "procFile", true);
  readParams(member(j, "params", kEmptyObject), c->family, QzObject::kCtrl, where, &c->params);
  // Schedule slots are stored with the controller's tables.
  for (const json &p : member(j, "phys", kEmptyArray)) {
    QzParamMap m;
    // The list grows by one with each phy read, so its size at this point is the index of the phy
    // in the error text.
    readParams(p, c->family, QzObject::kPhy, where + ", phy " + std::to_string(c->phys.size()), &m);
    c->phys.push_back(std::move(m));
  }
  const json &drives = member(j, "drives", kEmptyArray);
  c->drives.reserve(c->drives.size() + drives.size());  // no drive moved as the list grows
  for (const json &x : drives) {
    QzDrive drv;
    drv.port = numOf<uint8_t>(x, "drive", "port", 0);
    drv.sectors = numOf<uint64_t>(x, "drive", "sectors", 0);
    // Usable and present are separate and both default to true; a unit in order needs both for its
    // drives, as unitConsistent checks.
    drv.usable = flagOrBit(x, "drive", "usable", true);
    drv.present = flagOrBit(x, "drive", "present", true);
    // Identity and link members are parameters of the port's table.
    readDriveParams(x, c->family, where + ", drive on port " + std::to_string(drv.port), &drv.params);
    c->drives.push_back(std::move(drv));
  }
  for (const json &x : member(j, "units", kEmptyArray)) {
    QzUnit u;
    readUnit(x, c->family, where, &u);
    c->units.push_back(std::move(u));
  }
  // Exported units have the layout of the others but go to a list of their own, so lookups such as
  // qzUnit do not find them.
  for (const json &x : member(j, "exportedUnits", kEmptyArray)) {
    QzUnit u;
    readUnit(x, c->family, where + ", exported", &u);
    c->exported.push_back(std::move(u));
  }
  for (const json &x : member(j, "autoDetect", kEmptyArray))
    c->autoDetect.push_back(numValueOf<uint8_t>(x, "second-family controller", "autoDetect", 0));
  for (const json &x : member(j, "enclosures", kEmptyArray)) {
    QzEnclosure e;
    readEnclosure(x, where, &e);
    c->enclosures.push_back(std::move(e));
  }
  // A state that does not mention the battery member gets true for the other families and false
  // for Arvo.
  c->bbu = flagOrBit(j, "second-family controller", "bbu", c->family != QzFamily::kArvo);
  c->mediaScan = flagOrBit(j, "second-family controller", "mediaScan", false);
  c->bbuTestEnds = numOf<uint32_t>(j, "second-family controller", "bbuTestEnds", 0);
  c->perfTick = numOf<uint32_t>(j, "second-family controller", "perfTick", 0);
  for (const json &s : member(j, "captureSegments", kEmptyArray)) {
    // A null is accepted as an empty segment. Other types are refused here because the text is
    // taken from the JSON value directly, without going through str().
    if (!s.is_null() && !s.is_string()) throw Error{"text expected for v"};
    const std::string_view hex = s.is_string() ? std::string_view(s.get_ref<const std::string &>()) : "";
    // Two hex digits make one byte, so four characters get a buffer of three bytes, one to spare;
    // it is cut to the decoded count afterwards.
    Bytes b(hex.size() / 2 + 1);
    size_t n = 0;
    if (!fromHex(hex, b.data(), b.size(), &n)) throw Error{where + ": bad capture segment"};
    b.resize(n);
    c->captureSegments.push_back(std::move(b));
  }
  c->errorLog = str(j, "errorLog", "");
  const json &ev = member(j, "events", kEmptyObject);
  c->events.capacity = numOf<uint32_t>(ev, "second-family controller events", "capacity", 256);
  // A capacity left out means 256 events; an explicit 0 is refused.
  if (c->events.capacity == 0) throw Error{where + ": the event log holds no event"};
  for (const json &e : member(ev, "log", kEmptyArray)) {
    QzEvent x;
    // An event without a number continues from the one before it: after 10 comes 11, and the first
    // of a log gets 1. This relies on the events being appended one by one in this loop.
    x.sequence = numOf<uint32_t>(e, "second-family controller event", "sequence",
                                 c->events.events.empty() ? 1 : c->events.events.back().sequence + 1);
    x.time = numOf<uint32_t>(e, "second-family controller event", "time", 0);
    x.code = numOf<uint16_t>(e, "second-family controller event", "code", 0);
    x.severity = numOf<uint8_t>(e, "second-family controller event", "severity", 3);
    x.byte11 = numOf<uint8_t>(e, "second-family controller event", "byte11", 0);
    x.byte12 = numOf<uint8_t>(e, "second-family controller event", "byte12", 0);
    x.byte13 = numOf<uint8_t>(e, "second-family controller event", "byte13", 0);
    x.param = keptText(e, "param", "");
    x.description = keptText(e, "description", "");
    c->events.events.push_back(std::move(x));
  }
  // Must follow the loop above, as the default is one more than the last event read, or 1 for an
  // empty log.
  c->events.nextSequence = numOf<uint32_t>(ev, "second-family controller events", "nextSequence",
                                           c->events.events.empty() ? 1 : c->events.events.back().sequence + 1);
  const json &lock = member(j, "lock", kEmptyObject);
  // The holder is a process id (0: none).
  c->lock.holder = static_cast<int32_t>(numUpTo(lock, "second-family controller lock", "holder", 0, INT32_MAX));
  c->lock.until = numOf<uint32_t>(lock, "second-family controller lock", "until", 0);
  const json &img = member(j, "image", kEmptyObject);
  c->image.expected = numOf<uint32_t>(img, "second-family controller image", "expected", 0);
  c->image.received = numOf<uint32_t>(img, "second-family controller image", "received", 0);
  c->image.complete = flagOrBit(img, "second-family controller image", "complete", false);
  if (img.contains("header")) {
    std::string hex = str(img, "header", "");
    // As with the enclosure headers, the buffer starts at its largest size, 64 bytes, and is cut
    // to what was decoded.
    c->image.header.resize(64);
    size_t n = 0;
    if (!fromHex(hex, c->image.header.data(), 64, &n)) throw Error{where + ": bad image header"};
    c->image.header.resize(n);
  }
  // A view that is present but empty means that the host sees nothing, which differs from a
  // missing one. For this reason writeController stores the view even when it is empty.
  if (j.contains("hostView")) {
    for (const json &v : member(j, "hostView", kEmptyArray)) {
      if (!v.is_array() || v.size() != 2) throw Error{where + ": hostView entries are [target, LUN]"};
      c->hostView.emplace_back(numValueOf<uint8_t>(v[0], "second-family controller", "hostView", 0),
                               numValueOf<uint8_t>(v[1], "second-family controller", "hostView", 0));
    }
  } else {
    // A fixture without the host's view: the host sees every LUN of the
    // units it is told about.
    for (const QzUnit &u : c->units) {
      // Bit 0 clear marks a unit the host is not told about, so it adds nothing to the view.
      if (!(u.statusFlags & 1)) continue;
      size_t luns = qzLunCount(*c, u);
      // Unit 2 with two LUNs gives the pairs (2, 0) and (2, 1). An Arvo unit gives one pair, since
      // qzLunCount answers 1 for that family whatever its LUN list holds.
      for (size_t l = 0; l < luns; ++l) c->hostView.emplace_back(u.number, static_cast<uint8_t>(l));
    }
  }
}

// The counterpart of readController. Members that may be left out are mostly written when they
// differ from the default used in reading, so a changed default there changes what an existing
// saved state means.
json writeController(const QzController &c) {
  json j = {{"id", c.id}, {"family", familyOf(c.family).name}};
  json n = {{"name", c.node.name}, {"major", c.node.major}};
  if (c.node.kind == QzNodeKind::kChar) {
    // A node that reaches its controller is stored without device numbers, and the reader then
    // fills in the registered major and minor 0. One that does not is stored as "char" with its
    // numbers, so "stale" is a word for input and is not written.
    if (c.node.reaches()) {
      n["state"] = "present";
    } else {
      n["state"] = "char";
      n["devMajor"] = c.node.devMajor;
      n["devMinor"] = c.node.devMinor;
    }
  } else {
    for (const NodeKindName &k : kNodeKinds)
      if (k.kind == c.node.kind) n["state"] = k.name;
  }
  j["node"] = n;
  j["driver"] = {{"version", c.driver.version},
                 {"srlHigh", c.driver.srlHigh},
                 {"srlLow", c.driver.srlLow},
                 {"firmwareVersion", {c.driver.firmwareVersion[0], c.driver.firmwareVersion[1],
                                      c.driver.firmwareVersion[2]}}};
  if (!c.driver.procFile) j["driver"]["procFile"] = false;
  j["params"] = writeParams(c.params, c.family, QzObject::kCtrl);
  j["phys"] = json::array();
  for (const QzParamMap &p : c.phys) j["phys"].push_back(writeParams(p, c.family, QzObject::kPhy));
  j["drives"] = json::array();
  for (const QzDrive &d : c.drives) {
    json x = {{"port", d.port}, {"sectors", d.sectors}};
    if (!d.usable) x["usable"] = false;
    if (!d.present) x["present"] = false;
    json p = writeParams(d.params, c.family, QzObject::kPort);
    json rest = json::object();
    for (auto it = p.begin(); it != p.end(); ++it) {
      // Parameters with a port alias go back beside the drive's own members, the others into
      // "params". readDriveParams merges the two groups again.
      if (qzAliasByName(QzObject::kPort, it.key()))
        x[it.key()] = it.value();
      else
        rest[it.key()] = it.value();
    }
    if (!rest.empty()) x["params"] = rest;
    j["drives"].push_back(x);
  }
  j["units"] = json::array();
  for (const QzUnit &u : c.units) j["units"].push_back(writeUnit(u, c.family));
  if (!c.enclosures.empty()) {
    j["enclosures"] = json::array();
    for (const QzEnclosure &e : c.enclosures) j["enclosures"].push_back(writeEnclosure(e));
  }
  j["bbu"] = c.bbu;
  if (c.mediaScan) j["mediaScan"] = 1;
  if (c.bbuTestEnds) j["bbuTestEnds"] = c.bbuTestEnds;
  if (c.perfTick) j["perfTick"] = c.perfTick;
  if (!c.captureSegments.empty()) {
    j["captureSegments"] = json::array();
    for (const Bytes &s : c.captureSegments) j["captureSegments"].push_back(toHex(s.data(), s.size()));
  }
  if (!c.errorLog.empty()) j["errorLog"] = c.errorLog;
  json ev = {{"capacity", c.events.capacity}, {"nextSequence", c.events.nextSequence}, {"log", json::array()}};
  for (const QzEvent &e : c.events.events) {
    json x = {{"sequence", e.sequence}, {"time", e.time}, {"code", e.code}, {"severity", e.severity}};
    if (e.byte11) x["byte11"] = e.byte11;
    if (e.byte12) x["byte12"] = e.byte12;
    if (e.byte13) x["byte13"] = e.byte13;
    // The host posts these texts: any bytes.
    if (!e.param.empty()) x["param"] = textValue(e.param);
    if (!e.description.empty()) x["description"] = textValue(e.description);
    ev["log"].push_back(x);
  }
  j["events"] = ev;
  // A lock without a holder is not written, and its end time goes with it.
  if (c.lock.holder) j["lock"] = {{"holder", c.lock.holder}, {"until", c.lock.until}};
  // The image is stored once a transfer has left a count, expected or received; the header has no
  // say in whether it is written.
  if (c.image.expected || c.image.received) {
    j["image"] = {{"expected", c.image.expected},
                  {"received", c.image.received},
                  {"complete", c.image.complete},
                  {"header", toHex(c.image.header.data(), c.image.header.size())}};
  }
  j["hostView"] = json::array();
  for (const auto &[t, l] : c.hostView) j["hostView"].push_back({t, l});
  if (!c.exported.empty()) {
    j["exportedUnits"] = json::array();
    for (const QzUnit &u : c.exported) j["exportedUnits"].push_back(writeUnit(u, c.family));
  }
  if (!c.autoDetect.empty()) j["autoDetect"] = c.autoDetect;
  return j;
}

// Gathers the ports of a record tree depth first. A drive is a record of kind 12 or one without
// children; port 0xFF, a member with no drive, is skipped. Duplicates stay in the list, which lets
// qzValidate notice a drive that is used twice.
void collectPorts(const QzRecord &r, std::vector<uint8_t> *ports) {
  if (r.kind == 12 || r.children.empty()) {
    if (r.port != 0xFF) ports->push_back(r.port);
  }
  for (const QzRecord &c : r.children) collectPorts(c, ports);
}

// Applies the same idea of a drive record as collectPorts and has to agree with it. Asking for
// port 0xFF would match a member that has no drive, so callers should pass a real port.
bool holdsPort(const QzRecord &r, uint8_t port) {
  if (r.port == port && (r.kind == 12 || r.children.empty())) return true;
  for (const QzRecord &c : r.children)
    if (holdsPort(c, port)) return true;
  return false;
}

// Sets the text and gives back false, so that a check can report and leave in one return
// statement.
[[nodiscard]] bool refuse(std::string *error, std::string text) {
  *error = std::move(text);
  return false;
}

// The fewest members a redundant or striped record is built of (a RAID 0
// may stripe over one).
size_t fewestMembers(uint8_t kind) {
  // A result of 0 means that no minimum is known for the kind; recordConsistent then lets such a
  // record pass without children.
  switch (kind) {
    case 0: return 1;
    case 1:
    case 2:
    case 6:
    case 8: return 2;
    case 5: return 3;
    case 7: return 4;
    default: return 0;
  }
}

// A RAID 10 or RAID 50 record stripes over sub-units, not drives.
bool overSubunits(uint8_t kind) { return kind == 6 || kind == 8; }

// Not the opposite of inTrouble: a status outside both sets is neither, and the checks below make
// no complaint about it.
bool healthy(uint8_t status) { return status == 0xFF; }
// Failed, degraded or rebuilding: a member a unit in order cannot have.
bool inTrouble(uint8_t status) { return status == 0 || status == 0xEF || status == 0xDF || status == 0xBF; }

// The sectors a record's drives hold for it (UINT64_MAX when unbounded: a
// member without a drive, or a kind whose layout is not known here).
uint64_t heldBy(const QzController &c, const QzRecord &r) {
  constexpr uint64_t kAny = UINT64_MAX;
  if (r.kind == 12 || r.children.empty()) {
    const QzDrive *d = r.port == 0xFF ? nullptr : qzDriveOnPort(c, r.port);
    // A port number without a drive behind it is unbounded here too. qzValidate has refused such
    // ports by the time it asks for the size.
    return d ? d->sectors : kAny;
  }
  uint64_t least = kAny;
  // The smallest member sets the share of the others. Since an unbounded member is the largest
  // possible number, it drops out of the minimum, and a unit that lacks one drive is measured by
  // those it still has.
  for (const QzRecord &ch : r.children) least = std::min(least, heldBy(c, ch));
  // This must come before the multiplications, which would wrap with the value that stands for
  // unbounded.
  if (least == kAny) return kAny;
  const uint64_t n = r.children.size();
  switch (r.kind) {
    case 1:
    case 2: return least;
    // Four drives of 1000 sectors hold 3000 for this kind, one member's worth going to parity;
    // kind 7 gives up two members and would hold 2000. The tests on n keep the subtraction from
    // running below zero for a record with too few members.
    case 5: return n > 1 ? least * (n - 1) : 0;
    case 7: return n > 2 ? least * (n - 2) : 0;
    case 0:
    case 6:
    // For nested kinds the members are sub-units whose own size was worked out by the recursion:
    // kind 8 over two mirrored pairs of 1000-sector drives holds 2 times 1000.
    case 8: return least * n;
    default: return kAny;
  }
}

// A record's contradictions: too few members, a degraded or rebuilding
// record whose state names a member in order while another is the one in
// trouble (the Besk firmware's records name it; the older firmware keeps a
// bitmap of its members instead), a record in order over a member in
// trouble.
[[nodiscard]] bool recordConsistent(const QzRecord &r, bool namesMember, const std::string &unit, std::string *error) {
  // A record of kind 32 joins the two layouts of a migrating unit. Its own status and member count
  // are not judged; its children are judged as if they stood alone.
  if (r.kind == 32) {
    for (const QzRecord &ch : r.children)
      if (!recordConsistent(ch, namesMember, unit, error)) return false;
    return true;
  }
  // Drives and childless records of a kind without a minimum end the recursion. A childless record
  // of kind 5, say, goes on and is refused by the member count below.
  if (r.kind == 12 || (r.children.empty() && fewestMembers(r.kind) == 0)) return true;
  if (r.children.size() < fewestMembers(r.kind))
    return refuse(error, unit + "a unit of type " + std::to_string(r.kind) + " with " +
                             std::to_string(r.children.size()) + " member" + (r.children.size() == 1 ? "" : "s") +
                             " (at least " + std::to_string(fewestMembers(r.kind)) + ")");
  // The list cannot be empty here: kinds without a minimum have returned above when childless, and
  // the others need at least one member. The first member decides for the whole record whether its
  // members are drives.
  const bool drives = r.children.front().kind == 12;
  if (overSubunits(r.kind))
    for (const QzRecord &ch : r.children)
      if (ch.kind == 12)
        return refuse(error, unit + "a unit of type " + std::to_string(r.kind) + " over drives (it is built of sub-units)");
  // 0xEF is degraded and 0xDF rebuilding, as the message below words them. The test is limited to
  // records directly over drives, because sub-units have no port of their own and would look like
  // missing members.
  if (namesMember && drives && (r.status == 0xEF || r.status == 0xDF)) {
    // concerns is used as an index a few lines further down, so it has to be within the list
    // first.
    if (r.concerns >= r.children.size())
      return refuse(error, unit + "its state concerns member " + std::to_string(r.concerns) + ", which it does not have");
    // A member whose own record reads in order is the one in trouble when
    // the record names it; naming it while another member is the one
    // failed or missing contradicts the state.
    const QzRecord &m = r.children[r.concerns];
    bool otherInTrouble = false;
    for (size_t i = 0; i < r.children.size(); ++i)
      if (i != r.concerns && (inTrouble(r.children[i].status) || r.children[i].port == 0xFF)) otherInTrouble = true;
    // A degraded pair that concerns member 0 is refused when member 0 is in order on port 4 and
    // member 1 has status 0; with concerns 1 it passes. If no other member is in trouble, the
    // named one is taken to be the cause even though its own record reads in order.
    if (healthy(m.status) && m.port != 0xFF && otherInTrouble)
      return refuse(error, unit + (r.status == 0xEF ? "degraded" : "rebuilding") + ", but the member its state concerns (" +
                               std::to_string(r.concerns) + ", port " + std::to_string(m.port) + ") is in order");
  }
  // A missing port counts as trouble for drives alone, as sub-units have the port 0xFF in normal
  // operation.
  if (healthy(r.status))
    for (size_t i = 0; i < r.children.size(); ++i)
      if (inTrouble(r.children[i].status) || (drives && r.children[i].port == 0xFF))
        return refuse(error, unit + "in order, but its member " + std::to_string(i) + " is not");
  for (const QzRecord &ch : r.children)
    if (!recordConsistent(ch, namesMember, unit, error)) return false;
  return true;
}

// A unit in order whose drives are all usable and present, within the
// sectors they hold, its records consistent.
[[nodiscard]] bool unitConsistent(const QzController &c, const QzUnit &u, const std::string &unit, std::string *error) {
  // The records are judged first, so that the size computed below comes from a layout with enough
  // members. Arvo passes false because its records do not name the member concerned.
  if (!recordConsistent(u.top, c.family != QzFamily::kArvo, unit, error)) return false;
  std::vector<uint8_t> members;
  collectPorts(u.top, &members);
  // A unit that is not in order may well contain an unusable or absent drive, so the drives are
  // checked for healthy units alone.
  if (healthy(u.top.status))
    for (uint8_t p : members) {
      const QzDrive *d = qzDriveOnPort(c, p);
      if (d && (!d->usable || !d->present))
        return refuse(error, unit + "in order, but the drive on port " + std::to_string(p) + " is " +
                                 (d->usable ? "not present" : "not usable"));
    }
  // A migrating unit is measured by its first layout; other units are measured by their top
  // record.
  const QzRecord &layout = u.top.kind == 32 && !u.top.children.empty() ? u.top.children.front() : u.top;
  const uint64_t held = heldBy(c, layout);
  uint64_t lunEnd = 0;
  // The end of a LUN is held at the largest 64-bit number instead of wrapping, since a wrapped sum
  // would be small and pass the comparison below.
  for (const QzLun &l : u.luns) lunEnd = std::max(lunEnd, l.size > UINT64_MAX - l.start ? UINT64_MAX : l.start + l.size);
  // The larger demand counts. If the drives hold 2000 sectors and the unit claims 1000, a LUN that
  // starts at 500 with 1600 sectors still ends at 2100 and is refused.
  const uint64_t wanted = std::max(u.capacity, lunEnd);
  if (held != UINT64_MAX && wanted > held)
    return refuse(error, unit + std::to_string(wanted) + " sectors, more than its drives hold (" + std::to_string(held) + ")");
  return true;
}

}  // namespace

const char *qzNodeBase(QzFamily f) { return familyOf(f).nodeBase; }
const char *qzProcName(QzFamily f) { return familyOf(f).procName; }

// Arvo is generation 3 without a look at the parameters. The others go by parameter 14 of table
// 0x402; for its values 6 and 7, bits 0x300 of 0x403/26 decide between generations 6 and 7. A
// parameter that is not stored reads as 0 and gives -1.
int qzGeneration(const QzController &c) {
  if (c.family == QzFamily::kArvo) return 3;
  uint64_t arch = qzStoredNumber(c.params, 0x402, 14);
  switch (arch) {
    case 4:
    case 5: return 4;
    case 6:
    case 7: return (qzStoredNumber(c.params, 0x403, 26) & 0x300) ? 7 : 6;
    case 8:
    case 9:
    case 10: return static_cast<int>(arch);
    default: return -1;
  }
}

// Null means that the parameter is not stored, which is not the same as a stored value without
// bytes.
const Bytes *qzStored(const QzParamMap &m, uint16_t tableBase, uint16_t param) {
  auto it = m.find(qzKey(tableBase, param));
  return it == m.end() ? nullptr : &it->second;
}

// A missing parameter and a stored zero both give 0; a caller that must tell them apart uses
// qzStored.
uint64_t qzStoredNumber(const QzParamMap &m, uint16_t tableBase, uint16_t param) {
  const Bytes *b = qzStored(m, tableBase, param);
  return b ? littleEndian(*b) : 0;
}

void qzStore(QzParamMap &m, uint16_t tableBase, uint16_t param, Bytes value) {
  m[qzKey(tableBase, param)] = std::move(value);
}

// Stores the low bytes of the value without checking that it fits: 0x1234 with size 1 is stored as
// 34. Sizes above 8 are filled up with zeros.
void qzStoreNumber(QzParamMap &m, uint16_t tableBase, uint16_t param, uint64_t value, size_t size) {
  Bytes b(size);
  for (size_t i = 0; i < size && i < 8; ++i) b[i] = static_cast<uint8_t>(value >> (8 * i));
  qzStore(m, tableBase, param, std::move(b));
}

// The pointer leads into the controller's list and must not be kept while drives are added or
// removed. qzValidate refuses two drives on one port, so in a valid state the first match is the
// sole one.
QzDrive *qzDriveOnPort(QzController &c, uint8_t port) {
  for (QzDrive &d : c.drives)
    if (d.port == port) return &d;
  return nullptr;
}
const QzDrive *qzDriveOnPort(const QzController &c, uint8_t port) {
  // The cast lets both versions share one loop; it changes nothing in the controller, and the
  // result is const again.
  return qzDriveOnPort(const_cast<QzController &>(c), port);
}
QzUnit *qzUnit(QzController &c, uint8_t number) {
  for (QzUnit &u : c.units)
    if (u.number == number) return &u;
  return nullptr;
}
const QzUnit *qzUnit(const QzController &c, uint8_t number) { return qzUnit(const_cast<QzController &>(c), number); }

// Finds a drive by the slot number within one sub-enclosure, while the drive's parameters 0x200/30
// and 0x200/31 hold the position and a slot number that runs on through the sub-enclosures of that
// position.
const QzDrive *qzDriveInSlot(const QzController &c, const QzEnclosure &e, uint8_t slot) {
  unsigned base = 0;
  // Adds up the slots of the sub-enclosures on lower LUNs, in whatever order they are listed. With
  // 12 slots on LUN 0, slot 3 of LUN 1 is stored as 15.
  for (const QzEnclosure &x : c.enclosures)
    if (x.position == e.position && x.lun < e.lun) base += x.slots;
  for (const QzDrive &d : c.drives) {
    const Bytes *enclosure = qzStored(d.params, 0x200, 30), *s = qzStored(d.params, 0x200, 31);
    if (enclosure && s && !enclosure->empty() && !s->empty() && (*enclosure)[0] == e.position &&
        (*s)[0] == base + slot)
      return &d;
  }
  return nullptr;
}

// The search covers drives at any depth of a unit's records; null means that the port is in none
// of the active units. Exported ones have their own lookup below.
const QzUnit *qzUnitOfPort(const QzController &c, uint8_t port) {
  for (const QzUnit &u : c.units)
    if (holdsPort(u.top, port)) return &u;
  return nullptr;
}

const QzUnit *qzExportedUnitOfPort(const QzController &c, uint8_t port) {
  for (const QzUnit &u : c.exported)
    if (holdsPort(u.top, port)) return &u;
  return nullptr;
}

// An Arvo unit counts as one LUN even when its LUN list is empty or longer.
size_t qzLunCount(const QzController &c, const QzUnit &u) {
  return c.family == QzFamily::kArvo ? 1 : u.luns.size();
}

void qzFromJson(const json &list, std::vector<QzController> *out) {
  if (!list.is_array()) throw Error{"qzControllers must be an array"};
  out->reserve(out->size() + list.size());  // a controller moves only by copy (its event log)
  // A controller is added after it has been read completely; if one throws, those before it are
  // already in *out.
  for (const json &j : list) {
    QzController c;
    readController(j, &c);
    out->push_back(std::move(c));
  }
}

// Appends to the lists of *out, as readController does, so the caller should hand in a new
// controller.
void qzControllerFromJson(const json &j, QzController *out) { readController(j, out); }

json qzToJson(const std::vector<QzController> &list) {
  json a = json::array();
  for (const QzController &c : list) a.push_back(writeController(c));
  return a;
}

void qzNormalize(std::vector<QzController> *list) {
  for (QzController &c : *list) {
    // A Besk controller with id 2 gets the node "qzavm2". Names that are given stay as they are,
    // even if they do not suit the family; qzValidate judges that.
    if (c.node.name.empty()) c.node.name = std::string(qzNodeBase(c.family)) + std::to_string(c.id);
  }
}

// Returns at the first contradiction with its text in *error; *error is not touched when the list
// passes. Ids, node names and major numbers must be unique over the whole list, while the
// remaining sets are made anew for each controller.
[[nodiscard]] bool qzValidate(const std::vector<QzController> &list, const std::vector<uint16_t> &otherHosts, std::string *error) {
  std::set<unsigned> ids;
  std::set<std::string> names;
  std::set<uint32_t> majors;
  for (const QzController &c : list) {
    const std::string where = "second-family controller " + std::to_string(c.id) + ": ";
    if (c.id > 15) return refuse(error, where + "controller ids run from 0 to 15");
    if (!ids.insert(c.id).second) return refuse(error, where + "the id is used twice");
    // The id doubles as the SCSI host number, so it must also differ from the hosts of the other
    // controllers.
    for (uint16_t h : otherHosts)
      if (h == c.id) return refuse(error, where + "SCSI host " + std::to_string(c.id) + " is used twice");
    if (!names.insert(c.node.name).second) return refuse(error, where + "node " + c.node.name + " is used twice");
    if (!majors.insert(c.node.major).second)
      return refuse(error, where + "major number " + std::to_string(c.node.major) + " is registered twice");
    const std::string base = qzNodeBase(c.family);
    if (c.node.name.compare(0, base.size(), base) != 0)
      return refuse(error, where + "node " + c.node.name + " is not one of the " + base + " driver");
    const bool arvo = c.family == QzFamily::kArvo;
    const unsigned maxPorts = arvo ? 16 : 128, maxUnits = arvo ? 16 : 64;
    // ports collects the ports that hold a drive and used those taken by a unit; the unit checks
    // further down need ports to be complete.
    std::set<unsigned> ports, units, used;
    for (const QzDrive &d : c.drives)
      if (d.port >= maxPorts || !ports.insert(d.port).second)
        return refuse(error, where + "drive on port " + std::to_string(d.port) + ": the port is beyond " +
                                 std::to_string(maxPorts - 1) + " or holds two drives");
    if (c.phys.size() > 128) return refuse(error, where + "more than 128 phys");
    // A drive in an enclosure the controller manages is in one of its slots
    // (numbered over its sub-enclosures), and alone there.
    std::map<std::pair<unsigned, unsigned>, unsigned> inSlot;
    for (const QzDrive &d : c.drives) {
      const Bytes *enclosure = qzStored(d.params, 0x200, 30), *slot = qzStored(d.params, 0x200, 31);
      // A drive that does not tell its enclosure and slot is skipped, and so is one whose
      // enclosure the controller does not list.
      if (!enclosure || !slot || enclosure->empty() || slot->empty()) continue;
      const unsigned position = (*enclosure)[0], at = (*slot)[0];
      unsigned slots = 0;
      bool managed = false;
      for (const QzEnclosure &e : c.enclosures)
        if (e.position == position) {
          // Sub-enclosures share the position, and a drive's slot number runs through them: 12 and
          // 8 slots allow the numbers 0 to 19.
          slots += e.slots;
          managed = true;
        }
      if (!managed) continue;
      const std::string drive = where + "drive on port " + std::to_string(d.port) + ": ";
      if (at >= slots)
        return refuse(error, drive + "no slot " + std::to_string(at) + " in enclosure " + std::to_string(position) +
                                 " (it has " + std::to_string(slots) + ")");
      // emplace leaves an existing entry alone, so after a clash the iterator still shows the
      // drive that came first, which the message names.
      const auto [in, added] = inSlot.emplace(std::make_pair(position, at), d.port);
      if (!added)
        return refuse(error, drive + "slot " + std::to_string(at) + " of enclosure " + std::to_string(position) +
                                 " holds the drive on port " + std::to_string(in->second) + " already");
    }
    for (const QzUnit &u : c.units) {
      const std::string unit = where + "unit " + std::to_string(u.number) + ": ";
      if (u.number >= maxUnits || !units.insert(u.number).second)
        return refuse(error, unit + "the number is beyond " + std::to_string(maxUnits - 1) + " or used twice");
      std::vector<uint8_t> members;
      collectPorts(u.top, &members);
      // The two halves of a migrating unit share the drives they keep.
      if (u.top.kind == 32) {
        // unique removes neighbours that are equal, so the ports have to be sorted first: 3, 1, 3
        // becomes 1, 3, 3 and then 1, 3.
        std::sort(members.begin(), members.end());
        members.erase(std::unique(members.begin(), members.end()), members.end());
      }
      for (uint8_t p : members) {
        if (!ports.count(p)) return refuse(error, unit + "port " + std::to_string(p) + " holds no drive");
        // The set spans the controller's units, so this catches a drive in two units and, except
        // for a migrating unit, one that appears twice in the same unit.
        if (!used.insert(p).second) return refuse(error, unit + "the drive on port " + std::to_string(p) + " is in two units");
      }
      if (u.luns.size() > 255) return refuse(error, unit + "more LUNs than a LUN count holds");
      if (!unitConsistent(c, u, unit, error)) return false;
      // The descriptors are built here just to learn their length. This one is measured for every
      // family, and an Arvo unit has to meet its own limit of 512 bytes in addition.
      if (qzBeskDescriptor(u).size() > 3900) return refuse(error, unit + "more records than a descriptor holds");
      if (arvo && qzArvoDescriptor(u).size() > 512) return refuse(error, unit + "its descriptor is beyond 512 bytes");
    }
    std::set<unsigned> positions;
    std::set<bool> protocols;
    // A set of bool holds at most two values, so a size of 2 means that both protocols occur.
    for (const QzEnclosure &e : c.enclosures) protocols.insert(e.ses);
    if (protocols.size() > 1) return refuse(error, where + "its enclosures speak one protocol, SES or SAF-TE");
    std::set<std::pair<unsigned, unsigned>> subs;
    for (const QzEnclosure &e : c.enclosures) {
      if (e.position > 15 || !subs.insert({e.position, e.lun}).second)
        return refuse(error, where + "enclosure " + std::to_string(e.position) +
                                 ": positions run from 0 to 15, once each");
      if (e.lun > 7 || (e.lun && !e.ses))
        return refuse(error, where + "enclosure " + std::to_string(e.position) +
                                 ": sub-enclosures are SES, on LUNs 1 to 7");
      // Collects the positions that have an enclosure on LUN 0. The check is left to a second loop
      // because a sub-enclosure may be listed before the enclosure it belongs to.
      if (!e.lun) positions.insert(e.position);
    }
    for (const QzEnclosure &e : c.enclosures) {
      const std::string enclosure = where + "enclosure " + std::to_string(e.position) + ": ";
      if (!positions.count(e.position)) return refuse(error, enclosure + "no sub-enclosure on LUN 0");
      // The counts of the configuration page and buffer are bytes, as is
      // the help text page's length field a 16-bit one.
      for (const ElementKind &k : kElementKinds)
        if ((e.*k.list).size() > 255)
          return refuse(error, enclosure + std::to_string((e.*k.list).size()) + " " + k.key +
                                   ", an enclosure counts at most 255 of a kind");
      if (e.ses && e.helpText.size() > 0xFFFF)
        return refuse(error, enclosure + "a help text of " + std::to_string(e.helpText.size()) +
                                 " bytes, its page holds at most 65535");
      if (e.ses) {
        // Runs after the counts have been checked, and an empty text means that no fault was
        // found.
        const std::string why = qzSesPagesFault(c, e);
        if (!why.empty()) return refuse(error, enclosure + why);
      }
      for (const QzSep &sep : e.seps)
        if (sep.lun != 0 && subs.count({e.position, sep.lun}))
          return refuse(error, where + "enclosure " + std::to_string(e.position) + ": a processor on LUN " +
                                   std::to_string(sep.lun) + " where a sub-enclosure answers");
    }
  }
  return true;
}

}  // namespace hwsim
