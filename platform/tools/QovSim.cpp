// qov-sim: looks after the simulated system that the platform stand-ins
// serve: shows where it lives, resets it, shows it, moves its clock and
// sets test hooks. The system is the state file named by QOV_SIM_STATE, or
// the per-user default system.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "cli/services/ReplacementFile.h"
#include "hwsim/MpiImage.h"
#include "hwsim/QdxImage.h"
#include "hwsim/Json.h"
#include "hwsim/QzImage.h"
#include "hwsim/SimControl.h"
#include "platform/hwsim/StateJson.h"

using nlohmann::json;
namespace ctl = hwsim::control;

namespace {

// Goes to stderr with exit code 2 when the words form no command. A command that is understood but
// refused prints one line through fail() and exits with 1. Options named here are matched against
// the tables further down, so both have to change together.
const char kUsage[] =
    "usage: qov-sim COMMAND [ARGS]\n"
    "  path                          print the state file and the root directory\n"
    "  reset [FIXTURE]               reset to FIXTURE (JSON) or to the bundled default system\n"
    "  default-fixture               print the bundled default system\n"
    "  show                          summary of controllers, drives and virtual drives\n"
    "  dump                          the whole state as JSON\n"
    "  clock [advance SECONDS | set SECONDS]\n"
    "                                print or move the simulated clock (seconds since 2000-01-01);\n"
    "                                running rebuilds, checks, initialisations, patrol reads and\n"
    "                                learn cycles progress and complete with it\n"
    "  host-version VERSION          set the host product version (e.g. 6.7.0, 4.1.0)\n"
    "  journal on|off|show           record the commands the drivers receive\n"
    "  qz-restart CONTROLLER         a second-family controller (by id) restarts; a firmware\n"
    "                                image it received whole becomes its running firmware\n"
    "  drive fail|pull|insert CONTROLLER DEVICE\n"
    "                                a drive (device id) of a controller (as show numbers them)\n"
    "                                fails, is pulled from its slot or is put back\n"
    "  hook status OPCODE STATUS [CONTROLLER [COUNT]]\n"
    "  hook errno OPCODE ERRNO [CONTROLLER [COUNT]]\n"
    "  hook patch OPCODE OFFSET HEX [MASK [CONTROLLER]]\n"
    "  hook add JSON                 add a status hook given as a JSON object (any driver, e.g.\n"
    "                                {\"qzControl\": \"0x108\", \"errno\": \"EBUSY\", \"count\": 3})\n"
    "  hook add-patch JSON           add a byte patch given as a JSON object\n"
    "  hook adapter ADAPTER KEY=VALUE ...\n"
    "                                a hook of a message-passing adapter's requests: they are\n"
    "                                function=F [page=NAME] [action=A] [command=C], callback=N or\n"
    "                                ioctl=CODE; answered with iocstatus=S (MPI2 functions) or\n"
    "                                errno=NAME, [count=N] [after=N]; or the configuration pages\n"
    "                                it reads patched: function=4 [page=NAME] [action=A] offset=N\n"
    "                                hex=HEX [mask=HEX]\n"
    "  hook clear                    remove status hooks and patches\n"
    "  drive fail|pull|insert adapter ADAPTER DEVICE\n"
    "                                a drive (device handle) of a message-passing adapter (as show\n"
    "                                numbers both) fails, is pulled or is put back: its IR volume\n"
    "                                degrades, a hot spare large enough takes its place and resyncs\n"
    "                                on the clock, a member put back while its volume still misses\n"
    "                                it is resynced there; a second loss fails the volume\n"
    "  drive fail|pull|insert qz CONTROLLER PORT\n"
    "                                the drive on a port of a second-family controller (by id)\n"
    "                                fails, is pulled or is put back: its unit degrades, a hot spare\n"
    "                                of its interface and size rebuilds on the clock, a drive put\n"
    "                                back where its unit still misses it is rebuilt there\n"
    "  event ADAPTER CODE [HEX]      put an event (MPI2 event code, event data) into an adapter's\n"
    "                                driver event log\n"
    "  element ADAPTER ENCLOSURE psu|fan|temp|port INDEX WHAT [VALUE]\n"
    "                                an element of an adapter's enclosure changes: psu fail,\n"
    "                                recover, off, on, acfail, acok; fan fail, recover, off, on,\n"
    "                                speed CODE; temp set CELSIUS; port disable, enable;\n"
    "                                psu, fan, temp remove or insert\n"
    "  image firmware [--version V] [--nvdata V] [--product ID] [--device ID] [--name TEXT]\n"
    "                [--size BYTES] [--nvdata-signature WORD] [--nvdata-revision R] [--highest-revision R]\n"
    "                [--boot-block BYTES] [--header-image-size BYTES] [--bad-checksum] FILE\n"
    "                                write an MPI2 firmware image for a message-passing adapter\n"
    "  image bios [--device ID] [--revision R] [--version-bytes HHLL] [--code-type T] [--efi] FILE\n"
    "                                write an option-ROM region (x86 BIOS or the code type given,\n"
    "                                optionally an EFI piece after it)\n"
    "  image qz-firmware [--arch ID] [--srl N] [--name TEXT] [--size BYTES] FILE\n"
    "                                write a firmware image for a second-family controller\n"
    "                                (ombrix /cN update fw=FILE); the defaults suit the bundled\n"
    "                                generation-8 controller\n"
    "  image controller-firmware [--signature TAG] [--version TEXT] [--package TEXT] [--blocks N] FILE\n"
    "                                write a firmware image for a RAID controller (quendix /cN\n"
    "                                download file=FILE): one APP component of N 64 KiB blocks\n"
    "                                under the controller's check word TAG (four characters)\n"
    "Environment: QOV_SIM_STATE names the state file; unset, ${XDG_STATE_HOME:-$HOME/.local/state}/qov-sim/system.json.\n";

// Returns the exit code, so a caller can report and leave in one statement; nodiscard warns where
// the code would be dropped.
[[nodiscard]] int fail(const std::string &error) {
  std::fprintf(stderr, "qov-sim: %s\n", error.c_str());
  return 1;
}

// A number without sign in its whole range: strtoull would take "-5" as
// its negation and cut what overflows to its largest value.
[[nodiscard]] bool toUint(const std::string &s, unsigned long long *v) {
  // Requiring a hex digit first turns away signs and the leading blanks strtoull would skip. A
  // word such as "abc" passes here, but base 0 converts nothing of it, so the test of `end`
  // refuses it.
  if (s.empty() || !std::isxdigit(static_cast<unsigned char>(s[0]))) return false;
  char *end = nullptr;
  // strtoull sets errno on overflow but does not clear it on success, so a stale value would make
  // a good number look bad. Base 0 reads "16", "0x10" and "020" as the same number: a leading zero
  // means octal.
  errno = 0;
  *v = std::strtoull(s.c_str(), &end, 0);
  // Trailing text such as "12k" leaves `end` short of the terminator. `*v` may have been written
  // even when the result is false.
  return *end == '\0' && errno == 0;
}

// An unlisted code is shown in decimal: 0x20 gives "32".
std::string stateName(unsigned s) {
  switch (s) {
    case 0x00: return "UGood";
    case 0x01: return "UBad";
    case 0x02: return "HotSpare";
    case 0x10: return "Offline";
    case 0x11: return "Failed";
    case 0x14: return "Rebuild";
    case 0x18: return "Online";
    default: return std::to_string(s);
  }
}

// A text of the state as shown: one the simulator keeps as bytes (a
// second-family parameter holding a control character is kept as
// {"hex": ...}) is shown as it is kept.
std::string text(const json &v) { return v.is_string() ? v.get<std::string>() : v.dump(); }
// `absent` stands in for a missing key only; a key that holds null is shown as "null".
std::string textOr(const json &object, const char *key, const char *absent) {
  const auto it = object.find(key);
  return it == object.end() ? absent : text(*it);
}

// Running operations of a drive or virtual drive: " rebuild 37%" ...
std::string opsText(const json &x) {
  // Each operation starts with its own blank, so the result can be appended directly and is empty
  // when nothing runs.
  std::string out;
  if (!x.contains("ops")) return out;
  for (auto it = x["ops"].begin(); it != x["ops"].end(); ++it) {
    const json &op = it.value();
    unsigned long long done = op.value("done", 0ull), total = op.value("total", 0ull);
    // Rounds down, so 1 of 3 shows 33%. A total of zero gives 0 instead of a division by zero.
    unsigned pct = total ? static_cast<unsigned>(done * 100 / total) : 0;
    out += " " + it.key() + " " + std::to_string(pct) + "%";
    if (op.value("paused", false)) out += " (paused)";
  }
  return out;
}

// These numbers are a separate scale from the drive states in stateName(): 3 is the good state
// here, 0x18 there.
std::string ldStateName(int s) {
  switch (s) {
    case 0: return "Offline";
    case 1: return "PartiallyDegraded";
    case 2: return "Degraded";
    case 3: return "Optimal";
    default: return std::to_string(s);
  }
}

// Arrays are matched by their "ref" value, not by position, so gaps in the numbering do no harm.
// The result looks like " 4 5" and is empty when no array matches.
std::string drivesOf(const json &arrays, int ref) {
  std::string out;
  for (const json &a : arrays)
    if (a["ref"].get<int>() == ref)
      for (const json &d : a["drives"]) out += ' ' + std::to_string(d.get<int>());
  return out;
}

// Second-family controllers: node, driver, drives by port and units.
void showQz(FILE *out, const json &s) {
  // A state without this section prints nothing for it.
  if (!s.contains("qzControllers")) return;
  for (const json &c : s["qzControllers"]) {
    const json &n = c["node"];
    const json &p = c["params"];
    // The strings whose c_str() is passed are temporaries that live until the call ends, so they
    // must not be moved into pointers kept beyond it.
    std::fprintf(out, "second-family controller %d: %s, /dev/%s (%s, major %d), driver %s\n", c["id"].get<int>(),
                 text(c["family"]).c_str(), text(n["name"]).c_str(), text(n["state"]).c_str(), n["major"].get<int>(),
                 text(c["driver"]["version"]).c_str());
    std::fprintf(out, "  model %s, firmware %s", textOr(p, "model", "?").c_str(), textOr(p, "firmware", "?").c_str());
    // Left out of the line when the controller has no such parameter.
    if (p.contains("archId")) std::fprintf(out, ", architecture %d", p["archId"].get<int>());
    std::fprintf(out, "\n");
    for (const json &d : c["drives"])
      std::fprintf(out, "  port %3d %-16s %llu sectors%s%s\n", d["port"].get<int>(), textOr(d, "model", "").c_str(),
                   d["sectors"].get<unsigned long long>(), d.value("usable", true) ? "" : " (not usable)",
                   d.value("present", true) ? "" : " (pulled)");
    for (const json &u : c["units"]) {
      // A unit is a tree whose members may have children of their own. The walk uses a stack of
      // pointers into the state, which is not changed meanwhile, so no recursion is needed.
      std::string ports;
      std::vector<const json *> todo{&u};
      while (!todo.empty()) {
        const json *r = todo.back();
        todo.pop_back();
        if (r->contains("port")) ports += ' ' + std::to_string((*r)["port"].get<int>());
        // Children are pushed last to first so that they are popped in stored order: children on
        // ports 3 and 5 print as " 3 5".
        if (r->contains("children"))
          for (auto it = (*r)["children"].rbegin(); it != (*r)["children"].rend(); ++it) todo.push_back(&*it);
      }
      // The name lies in the optional "params" object; without it the unit is shown with an empty
      // name.
      std::string name = u.contains("params") ? textOr(u["params"], "name", "") : std::string();
      // A unit without a status prints as 0xFF, from the default of 255.
      std::fprintf(out, "  unit %d: kind %d, status 0x%02X, %llu sectors, \"%s\" on ports%s\n", u["number"].get<int>(),
                   u["kind"].get<int>(), u.value("status", 255), u["unitCapacity"].get<unsigned long long>(),
                   name.c_str(), ports.c_str());
    }
    // "enclosures" is optional in this family and is tested first, unlike "drives" and "units",
    // which are read directly.
    if (c.contains("enclosures"))
      for (const json &e : c["enclosures"])
        std::fprintf(out, "  enclosure %d: %s %s, %d slots\n", e["position"].get<int>(),
                     e["protocol"] == "ses" ? "SES" : "SAF-TE", text(e["product"]).c_str(), e["slots"].get<int>());
    std::fprintf(out, "  events: %zu, next sequence %u\n", c["events"]["log"].size(),
                 c["events"]["nextSequence"].get<unsigned>());
  }
}

// Instance 2 of the management kind gives "msgzolIoctlInterface2"; any other kind gives the node's
// name and its IOC number.
std::string pathText(const json &p) {
  if (p["kind"] == "mgmt") return "msgzolIoctlInterface" + std::to_string(p["instance"].get<int>());
  return text(p["node"]) + " ioc " + std::to_string(p["ioc"].get<int>());
}

// Shared by present and pulled drives, which differ only in the word `where`. A drive without an
// enclosure is shown as "direct" instead of "enclosure:slot".
std::string driveLine(const json &d, const char *where) {
  char line[160];
  std::string slot = d.contains("enclosure") ? std::to_string(d["enclosure"].get<int>()) + ":" +
                                                   std::to_string(d["slot"].get<int>())
                                             : "direct";
  // snprintf cuts the line at 159 characters, so a long text cannot run past the buffer. The state
  // may be kept as a text, shown as it is, or as a number, which stateName() turns into a word.
  std::snprintf(line, sizeof line, "  %s %3d %-8s %-4s %-4s %-8s %llu blocks of %d", where, d["deviceId"].get<int>(),
                slot.c_str(), text(d["interface"]).c_str(), text(d["media"]).c_str(),
                (d["state"].is_string() ? text(d["state"]) : stateName(d["state"].get<unsigned>())).c_str(),
                d["sizeBlocks"].get<unsigned long long>(), d["blockSize"].get<int>());
  return line;
}

// Adapters: paths, devices, volumes with their background operation,
// physical disks, and the driver's and firmware's logs.
void showAdapters(FILE *out, const json &adapters) {
  // The number printed is the position in the array, which is also what "hook adapter" compares
  // its ADAPTER with.
  size_t index = 0;
  for (const json &a : adapters) {
    std::string paths;
    // The separator goes before every path but the first, so a single path has no comma.
    for (const json &p : a["paths"]) paths += (paths.empty() ? "" : ", ") + pathText(p);
    std::fprintf(out, "adapter %zu: %s %s firmware, type %d, generation %d, %s, host %d, pci %02x:%02x.%d, %s\n",
                 index++, textOr(a, "label", "MPI2 adapter").c_str(), text(a["firmware"]).c_str(),
                 a["adapterType"].get<int>(), a["generation"].get<int>(), paths.c_str(), a["hostNo"].get<int>(),
                 a["pci"]["bus"].get<int>(), a["pci"]["device"].get<int>(), a["pci"]["function"].get<int>(),
                 text(a["adapterName"]).c_str());
    for (const json &e : a["enclosures"])
      std::fprintf(out, "  enclosure %d: %d slots, enclosure handle %d, expander handle %d\n", e["deviceId"].get<int>(),
                   e["slots"].get<int>(), e["enclosureHandle"].get<int>(), e["expanderHandle"].get<int>());
    for (const json &d : a["drives"]) std::fprintf(out, "%s\n", driveLine(d, "drive").c_str());
    // Pulled drives are kept in a list of their own, so they do not appear among the "drive" lines
    // above.
    if (a.contains("pulledDrives"))
      for (const json &d : a["pulledDrives"]) std::fprintf(out, "%s\n", driveLine(d, "pulled").c_str());
    for (const json &v : a["volumes"]) {
      std::string members, op;
      for (const json &m : v["members"]) members += ' ' + std::to_string(m.get<int>());
      // "op" is there only while a background operation exists; otherwise `op` stays empty and
      // adds nothing to the line.
      if (v.contains("op")) {
        const json &o = v["op"];
        // A total of zero shows 0%, as in opsText().
        unsigned long long done = o["done"].get<unsigned long long>(), total = o["total"].get<unsigned long long>();
        op = ", " + text(o["kind"]) + " " + std::to_string(total ? done * 100 / total : 0) + "%";
        if (o.value("paused", false)) op += " (paused)";
      }
      // A type or state that is not kept as a text is shown as "?" rather than ending the whole
      // summary with an exception.
      std::fprintf(out, "  volume %s \"%s\": %s, %s%s, physical disks%s%s\n", text(v["handle"]).c_str(),
                   text(v["name"]).c_str(), v["type"].is_string() ? text(v["type"]).c_str() : "?",
                   v["state"].is_string() ? text(v["state"]).c_str() : "?",
                   v.value("inactive", false) ? " (inactive)" : "", members.c_str(), op.c_str());
    }
    for (const json &d : a["physDisks"])
      std::fprintf(out, "  physical disk %d: drive %d, %s\n", d["num"].get<int>(), d["drive"].get<int>(),
                   d["state"].is_string() ? text(d["state"]).c_str() : "?");
    std::fprintf(out, "  driver events: %zu, newest context %u; firmware log: %zu entries, newest sequence %u\n",
                 a["events"]["entries"].size(), a["events"]["context"].get<unsigned>(), a["log"]["entries"].size(),
                 a["log"]["sequence"].get<unsigned>());
  }
}

// Writes as it goes and may throw halfway on a value of the wrong type, so the caller must give it
// a stream whose content can still be thrown away.
void showState(FILE *out, const json &s) {
  std::fprintf(out, "state: %s\nhost: %s %s\nclock: %u\n", ctl::statePath().c_str(),
               text(s["host"]["productName"]).c_str(), text(s["host"]["productVersion"]).c_str(),
               s["clock"]["now"].get<unsigned>());
  // Counts positions in the array, so the numbers shift if a controller is removed from the state.
  size_t index = 0;
  for (const json &c : s["controllers"]) {
    const json &p = c["path"];
    // A controller is reached through a management instance or through a classic node, for which
    // the family number is shown.
    std::string path = p["kind"] == "mgmt" ? "qdxIoctlInterface" + std::to_string(p["instance"].get<int>())
                                           : "classic family " + std::to_string(p["family"].get<int>());
    std::fprintf(out, "controller %zu: %s, host %d, pci %02x:%02x.%d, %s\n", index++, path.c_str(),
                 c["hostNo"].get<int>(), c["pci"]["bus"].get<int>(), c["pci"]["device"].get<int>(),
                 c["pci"]["function"].get<int>(), text(c["adapterName"]).c_str());
    for (const json &e : c["enclosures"])
      std::fprintf(out, "  enclosure %d: %d slots\n", e["deviceId"].get<int>(), e["slots"].get<int>());
    for (const json &d : c["drives"]) {
      std::string where = d.contains("enclosure") ? std::to_string(d["enclosure"].get<int>()) + ":" +
                                                         std::to_string(d["slot"].get<int>())
                                                   : "direct";
      std::fprintf(out, "  drive %3d %-8s %-4s %-4s %-8s %llu blocks\n", d["deviceId"].get<int>(), where.c_str(),
                   text(d["interface"]).c_str(), text(d["media"]).c_str(),
                   (d["state"].is_string() ? text(d["state"]) : stateName(d["state"].get<unsigned>())).c_str(),
                   d["sizeBlocks"].get<unsigned long long>());
      // What is unusual about a drive goes on a second line, printed only if there is something to
      // say. Any power state other than 0 counts as spun down.
      std::string extra = opsText(d);
      if (d.value("locate", false)) extra += " locate";
      if (d.value("foreign", false)) extra += " foreign";
      if (d.value("powerState", 0) != 0) extra += " spun-down";
      if (!extra.empty()) std::fprintf(out, "              %s\n", extra.c_str());
    }
    if (c.contains("pulledDrives"))
      for (const json &p : c["pulledDrives"]) {
        // Here the drive lies one level down, under "drive", whereas a message-passing adapter
        // lists its pulled drives directly.
        const json &d = p["drive"];
        std::string where = d.contains("enclosure") ? std::to_string(d["enclosure"].get<int>()) + ":" +
                                                           std::to_string(d["slot"].get<int>())
                                                     : "direct";
        std::fprintf(out, "  drive %3d %-8s pulled\n", d["deviceId"].get<int>(), where.c_str());
      }
    for (const json &l : c["lds"]) {
      // One entry per span: a virtual drive over two spans shows " array 0 array 1".
      std::string spans;
      for (const json &sp : l["spans"]) spans += " array " + std::to_string(sp["array"].get<int>());
      std::fprintf(out, "  virtual drive %d \"%s\": RAID%d, %s,%s%s\n", l["targetId"].get<int>(),
                   text(l["name"]).c_str(), l["raidLevel"].get<int>(), ldStateName(l["state"].get<int>()).c_str(),
                   spans.c_str(), opsText(l).c_str());
    }
    for (const json &sp : c["spares"])
      std::fprintf(out, "  spare %d%s\n", sp["deviceId"].get<int>(),
                   sp.value("dedicated", false) ? " (dedicated)" : "");
    // Foreign configurations are shown apart from the controller's own virtual drives, and the
    // section may be missing.
    if (c.contains("foreignConfigs"))
      for (const json &f : c["foreignConfigs"]) {
        std::fprintf(out, "  foreign configuration \"%s\":\n", textOr(f, "name", "").c_str());
        for (const json &l : f["lds"]) {
          std::string drives;
          // References are looked up in the foreign configuration's own arrays. The controller's
          // arrays may use the same numbers for other drives.
          for (const json &sp : l["spans"]) drives += drivesOf(f["arrays"], sp["array"].get<int>());
          std::fprintf(out, "    virtual drive \"%s\": RAID%d on drives%s\n", text(l["name"]).c_str(),
                       l["raidLevel"].get<int>(), drives.c_str());
        }
      }
    std::fprintf(out, "  events: %zu, next sequence %u\n", c["eventLog"]["events"].size(),
                 c["eventLog"]["nextSeq"].get<unsigned>());
  }
  // The other two driver families follow the RAID controllers. "adapters" is tested here, while
  // showQz() does its own test.
  if (s.contains("adapters")) showAdapters(out, s["adapters"]);
  showQz(out, s);
}

// The summary is printed whole or not at all: a state it cannot show is
// refused in one line, with nothing of it printed before.
[[nodiscard]] int show() {
  json s;
  std::string error;
  if (!ctl::readState(&s, &error)) return fail(error);
  char *shown = nullptr;
  size_t size = 0;
  // Collects the summary in memory, so that nothing has reached stdout if showState() throws.
  FILE *out = open_memstream(&shown, &size);
  if (!out) return fail(std::string("cannot show the state: ") + std::strerror(errno));
  try {
    showState(out, s);
  } catch (const json::exception &e) {
    error = hwsim::statejson::plainMessage(e);
  }
  // fclose comes first in the condition so that the stream is closed even when an error was
  // already noted. `shown` and `size` can be relied on only after a flush or close, hence the
  // write below it.
  const bool whole = std::fclose(out) == 0 && error.empty();
  if (whole) std::fwrite(shown, 1, size, stdout);
  // open_memstream allocates the buffer with malloc and leaves it to the caller, on failure as
  // well as on success.
  std::free(shown);
  if (!whole) return fail("cannot show the state: " + (error.empty() ? std::string(std::strerror(errno)) : error));
  return 0;
}

// Whole bytes only: "0F" passes, "F" and the empty text do not. A "0x" in front is refused too, as
// x is no hex digit.
bool isHex(const std::string &s) {
  if (s.empty() || s.size() % 2) return false;
  for (char ch : s)
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
  return true;
}

// Upper-case digits without padding, so 4 becomes "0x4". adapterHook() compares with exactly that
// text, so the form must not change alone.
std::string hexText(unsigned long long v) {
  char b[24];
  std::snprintf(b, sizeof b, "0x%llX", v);
  return b;
}

// "hook adapter ADAPTER KEY=VALUE ...": a status hook or a patch of one
// adapter's requests, each value checked in its whole range.
[[nodiscard]] int adapterHook(const std::vector<std::string> &a) {
  unsigned long long adapter = 0, n = 0;
  // hook() sends only lists of three words or more here, so a[1] and at least one term exist.
  if (!toUint(a[1], &adapter) || adapter > 0xFFFF) return fail("bad adapter " + a[1]);
  json h = {{"adapter", adapter}};
  // `name` is the word typed, `field` the key stored, `most` the largest value taken, and `hex`
  // tells whether the number is stored as hex text or as a JSON number.
  struct Key {
    const char *name, *field;
    unsigned long long most;
    bool hex;
  };
  // Typed and stored names differ for iocstatus, which becomes "iocStatus". Both function=4 and
  // function=0x4 are stored as "0x4".
  static const Key kNumbers[] = {{"function", "function", 0xFF, true},       {"action", "action", 0xFF, false},
                                 {"command", "command", 0xFF, true},         {"callback", "callback", 0xFFFF, false},
                                 {"ioctl", "ioctl", 0xFFFFFFFF, true},       {"iocstatus", "iocStatus", 0xFFFF, true},
                                 {"count", "count", 0xFFFFFFFF, false},      {"after", "after", 0xFFFFFFFF, false},
                                 {"offset", "offset", 0xFFFF, false}};
  for (size_t i = 2; i < a.size(); ++i) {
    // Split at the first '=', so a value may contain another. A word without '=' or with nothing
    // before it is refused. When a key is given twice, the later value replaces the earlier one.
    const size_t eq = a[i].find('=');
    if (eq == std::string::npos || eq == 0) return fail("bad hook term " + a[i]);
    const std::string key = a[i].substr(0, eq), value = a[i].substr(eq + 1);
    bool known = false;
    for (const Key &k : kNumbers) {
      if (key != k.name) continue;
      // The limit is checked before storing: function=0x100 is above 0xFF and is refused, not cut
      // to 0.
      if (!toUint(value, &n) || n > k.most) return fail("bad " + key + " " + value);
      h[k.field] = k.hex ? json(hexText(n)) : json(n);
      known = true;
    }
    if (known) continue;
    // Terms that are texts. An errno is judged here only by its leading E and a second character.
    if (key == "page" && !value.empty()) {
      h["page"] = value;
    } else if ((key == "hex" || key == "mask") && isHex(value)) {
      h[key] = value;
    } else if (key == "errno" && value.size() > 1 && value[0] == 'E') {
      h["errno"] = value;
    } else {
      return fail("bad hook term " + a[i]);
    }
  }
  // Each contains() adds 0 or 1, so anything but 1 means that no kind of request was named, or
  // several.
  const int kinds = h.contains("function") + h.contains("callback") + h.contains("ioctl");
  if (kinds != 1) return fail("a hook names one of function=, callback= and ioctl=");
  // The presence of hex= alone decides between a patch and a status hook; the rules below differ
  // for the two.
  const bool patch = h.contains("hex");
  if (!h.contains("function") && (h.contains("page") || h.contains("action") || h.contains("command")))
    return fail("page=, action= and command= belong to a function= hook");
  std::string error;
  if (patch) {
    // Patches change the configuration pages an adapter answers.
    if (h.value("function", std::string()) != "0x4" || h.contains("iocStatus") || h.contains("errno") ||
        h.contains("count") || h.contains("after") || h.contains("command"))
      return fail("a patch names function=4 [page=] [action=] offset= hex= [mask=] only");
    // A patch without offset= starts at the first byte of the page.
    if (!h.contains("offset")) h["offset"] = 0;
    // Both are hex texts, so equal lengths mean one mask byte for each patched byte.
    if (h.contains("mask") && h["mask"].get<std::string>().size() != h["hex"].get<std::string>().size())
      return fail("mask= is as long as hex=");
  } else {
    if (h.contains("offset") || h.contains("mask")) return fail("offset= and mask= belong to a patch (hex=)");
    // Equal answers mean that both are given or neither is; a hook needs exactly one. With
    // iocstatus= alone it is accepted, with iocstatus= and errno= it is not.
    if (h.contains("iocStatus") == h.contains("errno")) return fail("a hook answers with iocstatus= or errno=");
    if (h.contains("iocStatus") && !h.contains("function")) return fail("iocstatus= answers a function= hook");
  }
  // Checked before the state is edited, so a refused hook is never added.
  if (!ctl::checkHook(h, patch, &error)) return fail(error);
  // The adapter must exist: a hook of none would never fire.
  bool exists = false;
  const bool edited = ctl::editState(
      [&](json &s) {
        // The type is tested before size() so that an odd "adapters" value counts as no adapter.
        // `exists` carries the finding out of the callback and gives a missing adapter its own
        // message, apart from an error of the edit.
        exists = s.contains("adapters") && s["adapters"].is_array() && adapter < s["adapters"].size();
        if (!exists) return false;
        // Indexing creates "hooks" and its list when they are not there yet, and push_back turns
        // the new null value into an array.
        s["hooks"][patch ? "patches" : "status"].push_back(h);
        return true;
      },
      &error);
  if (!edited) return fail(error);
  return exists ? 0 : fail("no adapter " + a[1]);
}

// Forms are told apart by the first word and the number of words. What matches none of them ends
// at the usage text.
[[nodiscard]] int hook(const std::vector<std::string> &a) {
  std::string error;
  if (a.size() == 1 && a[0] == "clear") return ctl::clearHooks(&error) ? 0 : fail(error);
  if (a.size() == 2 && (a[0] == "add" || a[0] == "add-patch")) {
    // With exceptions turned off, bad JSON yields a discarded value, which is no object. One test
    // therefore covers both broken text and JSON of another type.
    json h = json::parse(a[1], nullptr, false);
    if (!h.is_object()) return fail("a hook is a JSON object: " + a[1]);
    return (a[0] == "add" ? ctl::addStatusHook(h, &error) : ctl::addPatch(h, &error)) ? 0 : fail(error);
  }
  if (a.size() >= 3 && a[0] == "adapter") return adapterHook(a);
  unsigned long long n = 0;
  if (a.size() >= 3 && (a[0] == "status" || a[0] == "errno")) {
    // The opcode is passed on as typed, without going through toUint() here.
    json h = {{"opcode", a[1]}};
    if (a[0] == "status") {
      if (!toUint(a[2], &n)) return fail("bad status " + a[2]);
      h["status"] = n;
    } else {
      h["errno"] = a[2];
    }
    // Optional words are read by position, so a COUNT can be given only after a CONTROLLER. Words
    // left out add no key to the hook.
    if (a.size() > 3) {
      if (!toUint(a[3], &n)) return fail("bad controller " + a[3]);
      h["controller"] = n;
    }
    if (a.size() > 4) {
      if (!toUint(a[4], &n)) return fail("bad count " + a[4]);
      h["count"] = n;
    }
    return ctl::addStatusHook(h, &error) ? 0 : fail(error);
  }
  if (a.size() >= 4 && a[0] == "patch") {
    // The words are OPCODE, OFFSET, HEX, MASK and CONTROLLER in a[1] to a[5], so naming a
    // controller requires a mask before it.
    if (!toUint(a[2], &n)) return fail("bad offset " + a[2]);
    json p = {{"opcode", a[1]}, {"offset", n}, {"hex", a[3]}};
    if (a.size() > 4) p["mask"] = a[4];
    if (a.size() > 5) {
      if (!toUint(a[5], &n)) return fail("bad controller " + a[5]);
      p["controller"] = n;
    }
    return ctl::addPatch(p, &error) ? 0 : fail(error);
  }
  std::fputs(kUsage, stderr);
  return 2;
}

// Writes the bytes as the file named: beside it under a name of its own,
// renamed over it when whole, so that a regular file there is replaced
// and a failure leaves it (or nothing) as it was. Anything else there (a
// link, a folder, a pipe) is refused, saying what it is.
[[nodiscard]] int writeNewFile(const std::string &file, const std::vector<uint8_t> &bytes) {
  // The file is put in place by commit() alone, so both returns before it leave the target as it
  // was.
  ReplacementFile out;
  if (!out.open(file)) {
    // Looked at only after the open has failed, to word the message. lstat does not follow links,
    // so a link is reported as a link and not as what it points to.
    struct stat there;
    if (::lstat(file.c_str(), &there) == 0 && !S_ISREG(there.st_mode))
      return fail("cannot write " + file + ": it is " + ctl::fileKind(there.st_mode) + ", not a regular file");
    return fail("cannot write " + file + ": " + std::strerror(out.error()));
  }
  // The commit runs only if the whole write succeeded; either failure is reported through the same
  // error().
  if (!out.write(bytes.data(), bytes.size()) || !out.commit())
    return fail("cannot write " + file + ": " + std::strerror(out.error()));
  return 0;
}

// The words of an image command are options ("--size"), each followed by
// its value where it takes one, then the FILE to write, which is never an
// option.
bool isOption(const std::string &word) { return word.rfind("--", 0) == 0; }

// An option of an image kind: its name and whether a value follows it.
struct ImageOption {
  const char *name;
  bool takesValue;
};

// The table decides which options "image firmware" takes. A name added here also needs a branch in
// image(), or it ends there as a bad option.
constexpr ImageOption kFirmwareOptions[] = {
    {"--version", true},          {"--nvdata", true},           {"--product", true},
    {"--device", true},           {"--name", true},             {"--size", true},
    {"--nvdata-signature", true}, {"--nvdata-revision", true},  {"--highest-revision", true},
    {"--boot-block", true},       {"--header-image-size", true}, {"--bad-checksum", false},
};
// --device is in both this table and the firmware one; the others here are for option ROMs alone.
constexpr ImageOption kBiosOptions[] = {
    {"--device", true}, {"--revision", true}, {"--version-bytes", true}, {"--code-type", true}, {"--efi", false},
};
constexpr ImageOption kQzOptions[] = {{"--arch", true}, {"--srl", true}, {"--name", true}, {"--size", true}};
constexpr ImageOption kControllerOptions[] = {
    {"--signature", true}, {"--version", true}, {"--package", true}, {"--blocks", true}};

// An option as given, with its value (empty for one that takes none).
struct GivenOption {
  std::string name;
  std::string value;
};

// Reads the words after the image kind as the usage gives them, every one
// judged before any is used: each option must be one of the kind's, given
// once, with its value where it takes one, and FILE must follow them as the
// last word. Empty when all is well, else what is wrong.
template <size_t N>
std::string readImageOptions(const std::vector<std::string> &a, const ImageOption (&known)[N],
                             std::vector<GivenOption> *given) {
  const std::string kind = "image " + a[0] + ": ";
  for (size_t i = 1; i < a.size(); ++i) {
    const std::string &o = a[i];
    const bool last = i + 1 == a.size();
    // Values are skipped together with their option, so a word seen here stands where an option or
    // FILE belongs. As the last word it is FILE, and reading ends well.
    if (!isOption(o)) {
      if (last) return "";
      return kind + o + " is no option: FILE goes last, after the options";
    }
    // The array is taken by reference with its length N, so the search covers exactly the rows of
    // the table passed in.
    const ImageOption *row =
        std::find_if(std::begin(known), std::end(known), [&](const ImageOption &k) { return o == k.name; });
    if (row == std::end(known)) return kind + "unknown option " + o;
    // Refused instead of letting the later value win, so a mistyped command cannot quietly build
    // another image.
    for (const GivenOption &g : *given)
      if (g.name == o) return kind + "option " + o + " given twice";
    // Checked before the value is read: past this line a[i + 1] is known to exist.
    if (last) return kind + "no FILE to write (the last word, " + o + ", is an option)";
    if (!row->takesValue) {
      given->push_back({o, ""});
      continue;
    }
    const std::string &v = a[i + 1];
    // A word with two dashes is never taken as a value, so "--name --size" is a missing value and
    // not a name.
    if (isOption(v)) return "option " + o + " needs a value";
    // The value must not be the last word, or FILE is missing. With "bios --device 5", i is 1 and
    // the size 3, so i + 2 reaches the end and the command is refused.
    if (i + 2 == a.size()) return kind + "no FILE to write (the last word, " + v + ", is the value of " + o + ")";
    given->push_back({o, v});
    // Steps over the value, so the next round starts at the following option or FILE.
    ++i;
  }
  // Reached only when no word follows the kind, which image() has already turned away.
  return "";
}

// A second-family controller image: its architecture, SRL and version text.
[[nodiscard]] int qzImage(const std::vector<std::string> &a) {
  hwsim::QzControllerImageSpec shape;
  // 2,048 bytes in all by default: the download holds the configuration
  // lock a second per whole 2,048 bytes, and a generation-10 controller
  // takes a lock time of 0 as its release.
  shape.bodyBytes = 2048 - hwsim::kQzImageHeaderBytes;
  std::vector<GivenOption> given;
  // Fills `given` and checks the order of the words first; after this, a.back() is known to be
  // FILE.
  if (const std::string fault = readImageOptions(a, kQzOptions, &given); !fault.empty()) return fail(fault);
  unsigned long long n = 0;
  for (const auto &[o, v] : given) {
    if (o == "--name") {
      // The limit is counted in bytes, so a text with multi-byte characters may hold fewer than 16
      // of them. The name is handled before toUint(), as the one option here that is no number.
      if (v.size() > 16) return fail("version text " + v + " is longer than 16 bytes");
      shape.versionText = v;
      continue;
    }
    if (!toUint(v, &n)) return fail("bad number " + v + " for " + o);
    // A value above its limit matches no branch and falls through to the refusal. --srl sets both
    // SRL fields to the same number, and --size is the body without the header, up to 16 MiB.
    if (o == "--arch" && n <= 0xFFFFFFFF) shape.archId = static_cast<uint32_t>(n);
    else if (o == "--srl" && n <= 0xFFFF) shape.srlA = shape.srlB = static_cast<uint16_t>(n);
    else if (o == "--size" && n <= (16u << 20)) shape.bodyBytes = static_cast<uint32_t>(n);
    else return fail("bad option " + o + " " + v);
  }
  return writeNewFile(a.back(), hwsim::qzBuildControllerImage(shape));
}

// A RAID controller image: its check word and the version and package of
// its controller firmware.
[[nodiscard]] int controllerImage(const std::vector<std::string> &a) {
  hwsim::QdxImageComponentSpec app;
  // Padded with a blank to four characters.
  app.name = "APP ";
  std::vector<GivenOption> given;
  if (const std::string fault = readImageOptions(a, kControllerOptions, &given); !fault.empty()) return fail(fault);
  for (const auto &[o, v] : given) {
    // The header keeps the version text below its key/value block.
    const bool text = !v.empty() && v.size() < 128 && v.find('\0') == std::string::npos;
    unsigned long long n = 0;
    // The tag must have exactly four bytes. The block count is shifted to bytes, 64 KiB each: 3
    // gives 196608, and the limit of 256 gives 16 MiB. A fault in any value falls through to the
    // refusal at the end.
    if (o == "--signature" && v.size() == 4) app.signature = v;
    else if (o == "--version" && text) app.version = v;
    else if (o == "--package" && text) app.keyValues = {"PACKAGE=" + v};
    else if (o == "--blocks" && toUint(v, &n) && n >= 1 && n <= 256) app.length = static_cast<uint32_t>(n) << 16;
    else return fail("bad option " + o + " " + v);
  }
  return writeNewFile(a.back(), hwsim::qdxBuildFirmwareImage({app}));
}

// Test images in the formats the flash tools check.
[[nodiscard]] int image(const std::vector<std::string> &a) {
  const bool known =
      !a.empty() && (a[0] == "firmware" || a[0] == "bios" || a[0] == "qz-firmware" || a[0] == "controller-firmware");
  // At least the kind and one more word are needed, so the functions called from here can use a[0]
  // and a.back() without testing.
  if (a.size() < 2 || !known) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (a[0] == "qz-firmware") return qzImage(a);
  if (a[0] == "controller-firmware") return controllerImage(a);
  std::vector<GivenOption> given;
  // Each kind is read with its own table, so a firmware option given to "bios" is refused before
  // the branches below see it.
  const std::string fault = a[0] == "firmware" ? readImageOptions(a, kFirmwareOptions, &given)
                                               : readImageOptions(a, kBiosOptions, &given);
  if (!fault.empty()) return fail(fault);
  // Both descriptions exist whatever the kind. The options fill the one they belong to, and only
  // that of the chosen kind is built.
  hwsim::MpiFirmwareImageSpec fw;
  hwsim::MpiRomPieceSpec x86;
  bool efi = false;
  std::optional<uint32_t> headerImageSize;  // a header claiming another size
  unsigned long long n = 0;
  for (const auto &[o, v] : given) {
    // Options that take no number are dealt with first, since everything after them goes through
    // toUint().
    if (o == "--bad-checksum") {
      fw.goodChecksum = false;
      continue;
    }
    if (o == "--efi") {
      efi = true;
      continue;
    }
    if (o == "--name") {
      fw.versionName = v;
      continue;
    }
    if (!toUint(v, &n)) return fail("bad number " + v + " for " + o);
    // Tests the number just read for this option. When the limit fails, no later branch has the
    // same name, so the value ends at the refusal and is never cut to fit.
    auto fits = [&](unsigned long long most) { return n <= most; };
    // --version sets the package version along with the firmware version. Further down,
    // --version-bytes 0x0703 is split into high byte 7 and low byte 3, and --boot-block accepts
    // 256 bytes to 1 MiB.
    if (o == "--version" && fits(0xFFFFFFFF)) fw.fwVersion = static_cast<uint32_t>(n), fw.packageVersion = fw.fwVersion;
    else if (o == "--nvdata" && fits(0xFFFFFFFF)) fw.nvdataVersion = static_cast<uint32_t>(n);
    else if (o == "--product" && fits(0xFFFF)) fw.productId = static_cast<uint16_t>(n);
    else if (o == "--device" && fits(0xFFFF)) fw.deviceId = x86.deviceId = static_cast<uint16_t>(n);
    else if (o == "--size" && fits(16u << 20)) fw.bodyBytes = static_cast<uint32_t>(n);
    else if (o == "--nvdata-signature" && fits(0xFFFFFFFF)) fw.nvdataSignature = static_cast<uint32_t>(n);
    else if (o == "--nvdata-revision" && fits(0xFF)) fw.nvdataRevision = static_cast<uint8_t>(n);
    else if (o == "--highest-revision" && fits(0xFF)) fw.nvdataHighestRevision = static_cast<uint8_t>(n);
    else if (o == "--header-image-size" && fits(0xFFFFFFFF)) headerImageSize = static_cast<uint32_t>(n);
    else if (o == "--boot-block" && n >= 256 && fits(1u << 20)) fw.bootBlockBytes = static_cast<uint32_t>(n);
    else if (o == "--revision" && fits(0xFFFF)) x86.codeRevision = static_cast<uint16_t>(n);
    else if (o == "--code-type" && (n == 0 || n == 1 || n == 3)) x86.codeType = static_cast<uint8_t>(n);
    else if (o == "--version-bytes" && fits(0xFFFF))
      x86.versionHigh = static_cast<uint8_t>(n >> 8), x86.versionLow = static_cast<uint8_t>(n);
    else return fail("bad option " + o + " " + v);
  }
  std::vector<uint8_t> bytes;
  if (a[0] == "firmware") {
    bytes = hwsim::mpiBuildFirmwareImage(fw);
    if (headerImageSize) {
      // The header's size word changes; the checksum word takes the
      // difference so that the words still sum as before.
      if (fw.bootBlockBytes != 0) return fail("--header-image-size takes no boot block");
      const size_t at = 0;
      // The words are copied with memcpy because the byte vector promises no alignment for a
      // 32-bit access.
      uint32_t size, check;
      std::memcpy(&size, &bytes[at + 44], 4);
      std::memcpy(&check, &bytes[at + 52], 4);
      // Unsigned arithmetic wraps, so the order of the two sizes does not matter. With a real size
      // of 0x1000 and a claimed one of 0x1200, the check word drops by 0x200 while the size word
      // grows by 0x200. An image made with --bad-checksum therefore stays bad.
      check += size - *headerImageSize;
      std::memcpy(&bytes[at + 44], &*headerImageSize, 4);
      std::memcpy(&bytes[at + 52], &check, 4);
    }
  } else {
    std::vector<hwsim::MpiRomPieceSpec> pieces = {x86};
    if (efi) {
      // The second piece copies the device id, revision and version bytes of the first and changes
      // only the code type.
      hwsim::MpiRomPieceSpec e = x86;
      e.codeType = 3;
      pieces.push_back(e);
    }
    bytes = hwsim::mpiBuildOptionRom(pieces);
  }
  return writeNewFile(a.back(), bytes);
}

// Branches test the number of words along with the name, so a known command with the wrong count
// passes them by and gets the usage text at the end.
[[nodiscard]] int runCommand(const std::vector<std::string> &args) {
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string cmd = args[0];
  // Holds the words after the command name, so rest[0] is the first argument in all the branches
  // below.
  std::vector<std::string> rest(args.begin() + 1, args.end());
  std::string error;
  if (cmd == "path") {
    // Prints the two names only; the state itself is not read, so this also works when it cannot
    // be loaded.
    std::printf("%s\n%s\n", ctl::statePath().c_str(), ctl::rootDir().c_str());
    return 0;
  }
  if (cmd == "reset") {
    // An empty text asks for the bundled default system.
    bool ok = rest.empty() ? ctl::reset("", &error) : ctl::resetFromFile(rest[0], &error);
    return ok ? 0 : fail(error);
  }
  if (cmd == "default-fixture") {
    std::fputs(ctl::defaultFixtureText().c_str(), stdout);
    return 0;
  }
  if (cmd == "show") return show();
  if (cmd == "dump") {
    json s;
    if (!ctl::readState(&s, &error)) return fail(error);
    // Indented by one blank per level.
    std::printf("%s\n", s.dump(1).c_str());
    return 0;
  }
  if (cmd == "clock") {
    unsigned long long v = 0;
    if (rest.empty()) {
      json s;
      if (!ctl::readState(&s, &error)) return fail(error);
      std::printf("%u\n", s["clock"]["now"].get<unsigned>());
      return 0;
    }
    if (rest.size() == 2 && (rest[0] == "advance" || rest[0] == "set")) {
      // The clock counts seconds since 2000 in 32 bits.
      if (!toUint(rest[1], &v) || v > UINT32_MAX)
        return fail("clock " + rest[0] + ": " + rest[1] + " is not a number of seconds from 0 to 4294967295");
      // The limit tested above makes the cast to 32 bits exact.
      if (rest[0] == "advance") return ctl::advanceClock(static_cast<uint32_t>(v), &error) ? 0 : fail(error);
      // Stores the number as given, so unlike "advance" it can also put the clock back.
      return ctl::editState([&](json &s) {
               s["clock"]["now"] = v;
               return true;
             }, &error) ? 0 : fail(error);
    }
  }
  if (cmd == "host-version" && rest.size() == 1) {
    return ctl::editState([&](json &s) {
             // Any text is stored; its form is not judged here.
             s["host"]["productVersion"] = rest[0];
             return true;
           }, &error) ? 0 : fail(error);
  }
  if (cmd == "journal" && rest.size() == 1) {
    // Another word than on, off or show leaves this branch and ends at the usage text.
    if (rest[0] == "on" || rest[0] == "off")
      return ctl::setJournal(rest[0] == "on", &error) ? 0 : fail(error);
    if (rest[0] == "show") {
      json entries;
      if (!ctl::journal(&entries, &error)) return fail(error);
      // One JSON object per line, which suits tools that work line by line.
      for (const json &e : entries) std::printf("%s\n", e.dump().c_str());
      return 0;
    }
  }
  if (cmd == "qz-restart" && rest.size() == 1) {
    unsigned long long id = 0;
    // Ids run from 0 to 15. The test comes before the cast, which could otherwise cut a large
    // number down to a valid id.
    if (!toUint(rest[0], &id) || id > 15) return fail("bad controller id " + rest[0]);
    return ctl::qzRestart(static_cast<uint32_t>(id), &error) ? 0 : fail(error);
  }
  if (cmd == "hook" && !rest.empty()) return hook(rest);
  // The three forms of "drive" cannot be confused: this one and "adapter" have four words and
  // differ in the second, the plain one has three.
  if (cmd == "drive" && rest.size() == 4 && rest[1] == "qz") {
    // The verb has to be checked first, because the choice below takes whatever is neither fail
    // nor pull as an insert.
    if (rest[0] != "fail" && rest[0] != "pull" && rest[0] != "insert") {
      std::fputs(kUsage, stderr);
      return 2;
    }
    const ctl::DriveEvent what = rest[0] == "fail"   ? ctl::DriveEvent::kFail
                                 : rest[0] == "pull" ? ctl::DriveEvent::kPull
                                                     : ctl::DriveEvent::kInsert;
    unsigned long long id = 0, port = 0;
    // Both numbers are checked before anything is changed; ports run from 0 to 127.
    if (!toUint(rest[2], &id) || id > 15) return fail("bad controller id " + rest[2]);
    if (!toUint(rest[3], &port) || port > 127) return fail("bad port " + rest[3]);
    return ctl::qzDrive(what, static_cast<uint32_t>(id), static_cast<uint8_t>(port), &error) ? 0 : fail(error);
  }
  if (cmd == "drive" && rest.size() == 3) {
    // An unknown verb comes out as kInsert here, but it is refused a few lines down before the
    // value is used.
    const ctl::DriveEvent what = rest[0] == "fail"   ? ctl::DriveEvent::kFail
                                 : rest[0] == "pull" ? ctl::DriveEvent::kPull
                                                     : ctl::DriveEvent::kInsert;
    unsigned long long controller = 0, device = 0;
    if (rest[0] != "fail" && rest[0] != "pull" && rest[0] != "insert") {
      std::fputs(kUsage, stderr);
      return 2;
    }
    if (!toUint(rest[1], &controller)) return fail("bad controller " + rest[1]);
    // 0xFFFE is the highest device id taken; 0xFFFF is refused here, although it is allowed as the
    // device of a message-passing adapter.
    if (!toUint(rest[2], &device) || device >= 0xFFFF) return fail("bad device id " + rest[2]);
    // Where size_t is narrower than the number read, a plain cast could wrap to the index of a
    // real controller. Clamping keeps a huge number huge.
    return ctl::driveEvent(what, static_cast<size_t>(std::min<unsigned long long>(controller, SIZE_MAX)),
                           static_cast<uint16_t>(device), &error)
               ? 0
               : fail(error);
  }
  if (cmd == "image") return image(rest);
  if (cmd == "drive" && rest.size() == 4 && rest[1] == "adapter") {
    unsigned long long adapter = 0, device = 0;
    if (!toUint(rest[2], &adapter) || adapter > 0xFFFF) return fail("bad adapter " + rest[2]);
    if (!toUint(rest[3], &device) || device > 0xFFFF) return fail("bad device " + rest[3]);
    // The verb is handed on as text and is not judged here, unlike in the other two forms of the
    // command.
    return ctl::adapterDrive(rest[0], static_cast<size_t>(adapter), static_cast<uint16_t>(device), &error) ? 0
                                                                                                          : fail(error);
  }
  if (cmd == "event" && (rest.size() == 2 || rest.size() == 3)) {
    unsigned long long adapter = 0, code = 0;
    if (!toUint(rest[0], &adapter) || adapter > 0xFFFF) return fail("bad adapter " + rest[0]);
    if (!toUint(rest[1], &code) || code > 0xFFFFFFFF) return fail("bad event code " + rest[1]);
    std::vector<uint8_t> data;
    if (rest.size() == 3) {
      const std::string &hex = rest[2];
      // Odd lengths are refused first, so the loop can read hex[i + 1] without another test.
      if (hex.size() % 2) return fail("event data: an even number of hex digits");
      for (size_t i = 0; i < hex.size(); i += 2) {
        // Both characters are tested before the conversion, because stoul would accept a blank or
        // a sign in front and throw on text without digits. "0a1F" becomes the bytes 0x0A and
        // 0x1F.
        if (!std::isxdigit(static_cast<unsigned char>(hex[i])) || !std::isxdigit(static_cast<unsigned char>(hex[i + 1])))
          return fail("event data: hex digits");
        data.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
      }
    }
    return ctl::adapterEvent(static_cast<size_t>(adapter), static_cast<uint32_t>(code), data, &error) ? 0 : fail(error);
  }
  if (cmd == "element" && (rest.size() == 5 || rest.size() == 6)) {
    unsigned long long adapter = 0, enclosure = 0, index = 0;
    if (!toUint(rest[0], &adapter) || adapter > 0xFFFF) return fail("bad adapter " + rest[0]);
    if (!toUint(rest[1], &enclosure) || enclosure > 0xFFFF) return fail("bad enclosure " + rest[1]);
    if (!toUint(rest[3], &index) || index > 0xFFFF) return fail("bad element index " + rest[3]);
    // Stays 0 when no VALUE is given, whether or not the change asked for needs one.
    long value = 0;
    if (rest.size() == 6) {
      const std::string &v = rest[5];
      char *end = nullptr;
      errno = 0;
      // Signed and always decimal, unlike toUint(): a temperature may be below zero, and "010" is
      // ten here.
      long long n = std::strtoll(v.c_str(), &end, 10);
      // The empty text needs its own test, because strtoll leaves `end` at its terminator, which
      // looks like a complete number. The range of -1000 to 1000 also makes the cast to long
      // exact.
      if (v.empty() || *end || errno || n < -1000 || n > 1000) return fail("bad value " + v);
      value = static_cast<long>(n);
    }
    return ctl::adapterEnclosureElement(static_cast<size_t>(adapter), static_cast<uint16_t>(enclosure), rest[2],
                                        static_cast<size_t>(index), rest[4], value, &error)
               ? 0
               : fail(error);
  }
  // Reached by unknown commands and by known ones whose words fit no branch above.
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

// The command's result becomes the exit code: 0 for success, 1 for a failure reported in one line,
// 2 for wrong usage.
int main(int argc, char **argv) {
  // A verb answers whatever it meets in a state the loader took in one
  // line, rather than aborting.
  try {
    return runCommand(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception &e) {
    // JSON exceptions derive from std::exception, so a value of an unexpected type in the state
    // ends here with exit code 1.
    return fail(hwsim::statejson::plainMessage(e));
  }
}
