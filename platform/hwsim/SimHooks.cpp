#include "platform/hwsim/SimHooks.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/hwsim/StateJson.h"

namespace hwsim {

using nlohmann::json;

[[nodiscard]] bool hookNumber(const json &v, uint64_t *out) {
  if (v.is_number_unsigned()) {
    *out = v.get<uint64_t>();
    return true;
  }
  if (v.is_number_integer()) {
    *out = static_cast<uint64_t>(v.get<int64_t>());
    return true;
  }
  if (v.is_string()) {
    const std::string &s = v.get_ref<const std::string &>();
    char *end = nullptr;
    unsigned long long x = std::strtoull(s.c_str(), &end, 0);
    if (!s.empty() && *end == '\0') {
      *out = x;
      return true;
    }
  }
  return false;
}

namespace {

struct ErrnoName {
  const char *name;
  int value;
};
constexpr ErrnoName kErrnos[] = {{"EAGAIN", EAGAIN}, {"EBUSY", EBUSY},   {"EIO", EIO},
                                 {"ENODEV", ENODEV}, {"EFAULT", EFAULT}, {"EINVAL", EINVAL},
                                 {"ENOTTY", ENOTTY}, {"ENOENT", ENOENT}, {"ETIMEDOUT", ETIMEDOUT},
                                 {"EPERM", EPERM},   {"ENOMEM", ENOMEM}, {"ENXIO", ENXIO}};

// An errno by its name in the table, or by its number (1 to 4095, the
// range the kernel's error returns take); 0 for any other value.
int errnoOf(const json &v) {
  if (v.is_string()) {
    const std::string &name = v.get_ref<const std::string &>();
    for (const ErrnoName &e : kErrnos)
      if (name == e.name) return e.value;
  }
  if (!v.is_number_unsigned()) return 0;
  const uint64_t n = v.get<uint64_t>();
  return n >= 1 && n <= 4095 ? static_cast<int>(n) : 0;
}

enum class HookValue { kNumber, kText, kHex, kErrno };
// Lists a member belongs to.
constexpr unsigned kStatusList = 1, kPatchList = 2, kBothLists = 3;

struct HookMember {
  const char *name;
  HookValue value;
  uint64_t most;  // numbers: the largest the field compared or answered holds
  unsigned lists;
  bool request;   // names the request the hook answers or patches
};

// Every member a driver reads from a hook, as the drivers read it.
constexpr HookMember kHookMembers[] = {
    {"controller", HookValue::kNumber, INT32_MAX, kBothLists, false},
    {"adapter", HookValue::kNumber, 0xFFFF, kBothLists, false},
    {"opcode", HookValue::kNumber, 0xFFFFFFFF, kBothLists, true},
    {"ioctl", HookValue::kNumber, 0xFFFFFFFF, kBothLists, true},
    {"callback", HookValue::kNumber, 0xFFFF, kBothLists, true},
    {"frame", HookValue::kNumber, 0xFF, kBothLists, true},
    {"function", HookValue::kNumber, 0xFF, kBothLists, true},
    {"hostCall", HookValue::kText, 0, kStatusList, true},
    {"page", HookValue::kText, 0, kBothLists, false},
    {"action", HookValue::kNumber, 0xFF, kBothLists, false},
    {"address", HookValue::kNumber, 0xFFFFFFFF, kBothLists, false},
    {"command", HookValue::kNumber, 0xFF, kBothLists, false},
    {"devHandle", HookValue::kNumber, 0xFFFF, kBothLists, false},
    {"mbox", HookValue::kHex, 0, kBothLists, false},
    {"target", HookValue::kNumber, 0xFFFF, kBothLists, false},
    {"imageType", HookValue::kNumber, 0xFF, kBothLists, false},
    {"imageOffset", HookValue::kNumber, UINT32_MAX, kBothLists, false},
    {"qz", HookValue::kNumber, 15, kBothLists, false},
    {"qzControl", HookValue::kNumber, 0xFFFFFFFF, kBothLists, true},
    {"qzRequest", HookValue::kNumber, 0xFFFFFFFF, kBothLists, true},
    {"qzOpcode", HookValue::kNumber, 0xFF, kBothLists, true},
    {"qzParam", HookValue::kText, 0, kBothLists, true},
    {"qzScsi", HookValue::kNumber, 0xFF, kBothLists, true},
    {"qzAta", HookValue::kNumber, 0xFF, kBothLists, true},
    {"status", HookValue::kNumber, 0xFF, kStatusList, false},
    {"iocStatus", HookValue::kNumber, 0xFFFF, kStatusList, false},
    {"errno", HookValue::kErrno, 0, kStatusList, false},
    {"driverStatus", HookValue::kNumber, 0xFFFFFFFF, kStatusList, false},
    {"fwError", HookValue::kNumber, 0xFFFF, kStatusList, false},
    {"fwText", HookValue::kText, 0, kStatusList, false},
    {"fwErrorText", HookValue::kText, 0, kStatusList, false},
    {"count", HookValue::kNumber, UINT32_MAX, kStatusList, false},
    {"after", HookValue::kNumber, UINT32_MAX, kStatusList, false},
    {"overlay", HookValue::kNumber, 1, kStatusList, false},
    {"label", HookValue::kText, 0, kStatusList, false},
    {"offset", HookValue::kNumber, UINT32_MAX, kPatchList, false},
    {"hex", HookValue::kHex, 0, kPatchList, false},
    {"mask", HookValue::kHex, 0, kPatchList, false},
};

// Hex digits, two a byte; a mask may be empty (every bit patched).
bool isHexText(const json &v, bool mayBeEmpty) {
  if (!v.is_string()) return false;
  const std::string &s = v.get_ref<const std::string &>();
  if (s.empty()) return mayBeEmpty;
  if (s.size() % 2) return false;
  for (char ch : s)
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
  return true;
}

// Hex digits as the journal writes them, in either case.
bool sameHex(const json &v, const std::string &digits) {
  if (!v.is_string()) return false;
  const std::string &s = v.get_ref<const std::string &>();
  if (s.size() != digits.size()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(digits[i])))
      return false;
  return true;
}

}  // namespace

int hookErrno(const json &v) {
  const int e = errnoOf(v);
  return e ? e : EIO;  // none comes here: every stored hook is checked when the state loads
}

[[nodiscard]] bool checkHook(const json &hook, bool patch, std::string *fault) {
  const char *const kind = patch ? "a patch" : "a hook";
  if (!hook.is_object()) return *fault = std::string(kind) + " is a JSON object", false;
  bool request = false;
  for (const auto &[name, v] : hook.items()) {
    const HookMember *m = nullptr;
    for (const HookMember &x : kHookMembers)
      if (name == x.name && (x.lists & (patch ? kPatchList : kStatusList))) m = &x;
    if (!m) return *fault = std::string(kind) + " has no member \"" + name + "\"", false;
    request = request || m->request;
    std::string bad;
    switch (m->value) {
      case HookValue::kNumber:
        try {
          statejson::numValueUpTo(v, "hook", m->name, 0, m->most);
          if (v.is_boolean() || v.is_null()) bad = "must be 0 to " + std::to_string(m->most);
        } catch (const statejson::Error &) {
          bad = "must be 0 to " + std::to_string(m->most);
        }
        break;
      case HookValue::kText:
        if (!v.is_string()) bad = "must be a text";
        break;
      case HookValue::kHex:
        if (!isHexText(v, name == "mask")) bad = "must be hex digits, two a byte";
        break;
      case HookValue::kErrno:
        if (!errnoOf(v)) {
          bad = "must be a number from 1 to 4095";
          for (const ErrnoName &e : kErrnos) bad += std::string(&e == std::end(kErrnos) - 1 ? " or " : ", ") + e.name;
        }
        break;
    }
    if (!bad.empty()) return *fault = std::string(kind) + "'s " + name + " " + bad, false;
  }
  if (!request) {
    std::string names;
    for (const HookMember &x : kHookMembers)
      if (x.request && (x.lists & (patch ? kPatchList : kStatusList))) names += std::string(names.empty() ? "" : ", ") + x.name;
    return *fault = std::string(kind) + " names the request it " + (patch ? "patches" : "answers") + ": " + names, false;
  }
  if (patch && !hook.contains("hex")) return *fault = "a patch gives its bytes as hex", false;
  // Bytes past the mask are patched whole; a mask past the bytes patches nothing.
  if (patch && hook.contains("mask") &&
      hook["mask"].get_ref<const std::string &>().size() > hook["hex"].get_ref<const std::string &>().size())
    return *fault = "a patch's mask is longer than its hex", false;
  return true;
}

[[nodiscard]] bool storedHooksServe(const json &hooks, std::string *fault) {
  if (!hooks.is_object()) return *fault = "hooks must be an object", false;
  for (const auto &[name, v] : hooks.items()) {
    if (name == "status" || name == "patches") {
      const bool patch = name == "patches";
      if (!v.is_array()) return *fault = "hooks " + name + " must be a list", false;
      for (size_t i = 0; i < v.size(); ++i) {
        std::string why;
        if (!checkHook(v[i], patch, &why))
          return *fault = std::string(patch ? "patch " : "status hook ") + std::to_string(i) + ": " + why, false;
      }
    } else if (name == "journal") {
      if (!v.is_object()) return *fault = "hooks journal must be an object", false;
      for (const auto &[key, x] : v.items()) {
        if (key == "enabled" && !x.is_boolean()) return *fault = "hooks journal enabled must be true or false", false;
        // Entries an older simulator kept in the state.
        if (key == "entries" && !x.is_array()) return *fault = "hooks journal entries must be a list", false;
        if (key != "enabled" && key != "entries")
          return *fault = "hooks journal has no member \"" + key + "\" (enabled or entries)", false;
      }
    } else {
      return *fault = "hooks have no member \"" + name + "\" (status, patches or journal)", false;
    }
  }
  return true;
}

bool hookMatchesRequest(const json &hook, const RequestKey &key) {
  uint64_t v = 0;
  if (hook.contains("controller") && (!hookNumber(hook["controller"], &v) ||
                                      static_cast<int>(v) != key.controller))
    return false;
  // Adapters' requests answer only hooks that name the adapter (or, for
  // MPI2 requests, any adapter); the controllers' only hooks that do not.
  if (hook.contains("adapter")) {
    if (!hookNumber(hook["adapter"], &v) || static_cast<int>(v) != key.adapter) return false;
  } else if (key.adapter >= 0 && !hook.contains("function")) {
    return false;
  }
  // "frame" names the frame command of a pass-through (4 drive, 3 virtual
  // drive), optionally with the SCSI command byte in "command".
  // "hostCall" names a call of the host ("rescan").
  if (hook.contains("hostCall")) return key.kind == "host" && hook["hostCall"].is_string() && hook["hostCall"] == key.call;
  static const char *const kinds[] = {"opcode", "ioctl", "callback", "frame", "function"};
  for (const char *k : kinds) {
    if (!hook.contains(k)) continue;
    const bool passThrough = key.kind == "scsi" || key.kind == "smp" || key.kind == "stp";
    bool kindOk = (!std::strcmp(k, "opcode") && key.kind == "dcmd") ||
                  (!std::strcmp(k, "ioctl") && key.kind == "ioctl") ||
                  (!std::strcmp(k, "callback") && key.kind == "callback") ||
                  (!std::strcmp(k, "frame") && passThrough) ||
                  (!std::strcmp(k, "function") && key.kind == "mpi");
    if (!kindOk || !hookNumber(hook[k], &v) || v != key.code) return false;
    if (hook.contains("page") && (!hook["page"].is_string() || hook["page"] != key.page)) return false;
    if (hook.contains("action") && (!hookNumber(hook["action"], &v) || static_cast<int>(v) != key.action)) return false;
    if (hook.contains("address") && (!hookNumber(hook["address"], &v) || static_cast<int64_t>(v) != key.address))
      return false;
    if (hook.contains("devHandle") && (!hookNumber(hook["devHandle"], &v) || static_cast<int64_t>(v) != key.devHandle))
      return false;
    if (hook.contains("target") && (!hookNumber(hook["target"], &v) || static_cast<int>(v) != key.target)) return false;
    if (hook.contains("imageType") && (!hookNumber(hook["imageType"], &v) || static_cast<int>(v) != key.imageType))
      return false;
    if (hook.contains("imageOffset") &&
        (!hookNumber(hook["imageOffset"], &v) || static_cast<int64_t>(v) != key.imageOffset))
      return false;
    if (hook.contains("mbox") && !sameHex(hook["mbox"], key.mbox)) return false;
    if (hook.contains("command")) return hookNumber(hook["command"], &v) && static_cast<int>(v) == key.command;
    return true;
  }
  return false;
}

std::string hexBytes(const uint8_t *p, size_t n) {
  static const char d[] = "0123456789abcdef";
  std::string s;
  s.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    s.push_back(d[p[i] >> 4]);
    s.push_back(d[p[i] & 15]);
  }
  return s;
}

[[nodiscard]] bool takeStatusHook(SimSystemState &sys, const std::function<bool(const json &)> &match, json *fired,
                                  bool *changed) {
  auto it = sys.hooks.find("status");
  if (it == sys.hooks.end() || !it->is_array()) return false;
  json &list = *it;
  // The hooks without "overlay" see each request as if they were alone,
  // then those with it: an overlay answers only what the others let
  // through, and counts every matching request all the same.
  bool found = false;
  for (const bool overlay : {false, true}) {
    for (size_t i = 0; i < list.size(); ++i) {
      json &h = list[i];
      uint64_t flag = 0;
      const bool isOverlay = h.is_object() && h.contains("overlay") && hookNumber(h["overlay"], &flag) && flag == 1;
      if (!h.is_object() || isOverlay != overlay || !match(h)) continue;
      // "after": N lets the first N matching requests through untouched.
      uint64_t after = 0;
      if (h.contains("after") && hookNumber(h["after"], &after) && after > 0) {
        h["after"] = after - 1;
        *changed = true;
        continue;
      }
      if (!found) {
        *fired = h;
        found = true;
        const auto label = h.find("label");
        if (label != h.end() && label->is_string()) sys.firedHookLabel = label->get<std::string>();
      }
      uint64_t count = 0;
      if (h.contains("count") && hookNumber(h["count"], &count)) {
        if (count <= 1)
          list.erase(i);
        else
          h["count"] = count - 1;
        *changed = true;
      }
      break;
    }
  }
  return found;
}

HookAnswer hookForRequest(SimSystemState &sys, const RequestKey &key, bool *changed) {
  HookAnswer a;
  if (!statusHooksPresent(sys)) return a;  // asked by nearly every request
  json h;
  if (!takeStatusHook(sys, [&](const json &x) { return hookMatchesRequest(x, key); }, &h, changed)) return a;
  a.fire = true;
  if (h.contains("errno")) {
    a.err = hookErrno(h["errno"]);
  } else if (h.contains("iocStatus")) {
    // A stored hook's numbers were checked (checkHook) when it was added
    // and when the state was read: they read.
    uint64_t s = 0;
    (void)hookNumber(h["iocStatus"], &s);
    a.hasIocStatus = true;
    a.iocStatus = static_cast<uint16_t>(s);
  } else {
    uint64_t s = 0;
    (void)hookNumber(h.value("status", json(0)), &s);  // checked as above
    a.status = static_cast<uint8_t>(s);
  }
  return a;
}

void applyPatchesWhere(const SimSystemState &sys, const std::function<bool(const json &)> &match, Bytes *answer) {
  auto it = sys.hooks.find("patches");
  if (it == sys.hooks.end() || !it->is_array()) return;
  for (const json &p : *it) {
    if (!p.is_object() || !match(p)) continue;
    uint64_t offset = 0;
    if (!hookNumber(p.value("offset", json(0)), &offset)) continue;
    std::string hex = p.value("hex", std::string());
    std::string mask = p.value("mask", std::string());
    for (size_t i = 0; 2 * i + 1 < hex.size(); ++i) {
      size_t at = static_cast<size_t>(offset) + i;
      if (at >= answer->size()) break;
      uint8_t v = static_cast<uint8_t>(std::strtoul(hex.substr(2 * i, 2).c_str(), nullptr, 16));
      uint8_t m = 0xFF;
      if (2 * i + 1 < mask.size())
        m = static_cast<uint8_t>(std::strtoul(mask.substr(2 * i, 2).c_str(), nullptr, 16));
      (*answer)[at] = static_cast<uint8_t>(((*answer)[at] & ~m) | (v & m));
    }
  }
}

void applyPatches(const SimSystemState &sys, const RequestKey &key, Bytes *answer) {
  if (!patchesPresent(sys)) return;
  applyPatchesWhere(sys, [&](const json &p) { return hookMatchesRequest(p, key); }, answer);
}

namespace {

// The hook member `name`, or null when the state has none (the hooks of
// most states are empty: asked several times per request).
const json *hookMember(const SimSystemState &sys, std::string_view name) {
  if (!sys.hooks.is_object()) return nullptr;
  const json::object_t &hooks = sys.hooks.get_ref<const json::object_t &>();
  if (hooks.empty()) return nullptr;
  auto it = hooks.find(name);
  return it == hooks.end() ? nullptr : &it->second;
}

bool nonEmptyArray(const json *v) { return v && v->is_array() && !v->empty(); }

}  // namespace

bool statusHooksListed(const SimSystemState &sys) { return nonEmptyArray(hookMember(sys, "status")); }
bool patchesListed(const SimSystemState &sys) { return nonEmptyArray(hookMember(sys, "patches")); }

bool journalSwitchedOn(const SimSystemState &sys) {
  const json *j = hookMember(sys, "journal");
  return j && j->is_object() && j->value("enabled", false);
}

void journalRequest(SimSystemState &sys, json entry, bool requestChanged) {
  std::string label = std::move(sys.firedHookLabel);
  sys.firedHookLabel.clear();
  if (!journalEnabled(sys)) return;
  if (requestChanged) entry["changed"] = true;
  if (!label.empty()) entry["hook"] = std::move(label);
  // The store moves the entry to the journal file when the command ends:
  // an entry alone does not rewrite the state.
  json &j = sys.hooks["journal"];
  if (!j.contains("entries") || !j["entries"].is_array()) j["entries"] = json::array();
  j["entries"].push_back(std::move(entry));
}

}  // namespace hwsim
