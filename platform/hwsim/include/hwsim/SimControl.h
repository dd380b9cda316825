// Control of the simulated system for tests and the qov-sim tool: reset,
// read and edit the state, advance the clock, set test hooks, read the
// journal. Works on the state file that QOV_SIM_STATE names (or the
// per-user default) under the same lock as the simulated drivers.
#ifndef HWSIM_SIM_CONTROL_H
#define HWSIM_SIM_CONTROL_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include <nlohmann/json_fwd.hpp>

namespace hwsim::control {

std::string statePath();
std::string rootDir();
std::string defaultFixtureText();

// Replaces the state by a fixture (empty text: the bundled default system).
[[nodiscard]] bool reset(const std::string &fixtureText, std::string *error);
// The same from a file, which must be a regular file holding a fixture (it
// is opened without waiting on a pipe or a device); any other is refused,
// naming the file, and the state stays as it was.
[[nodiscard]] bool resetFromFile(const std::string &fixturePath, std::string *error);

// What a file of this mode is, for refusals: "a directory", "a named pipe" ...
const char *fileKind(mode_t mode);

// The state as the simulator holds it.
[[nodiscard]] bool readState(nlohmann::json *state, std::string *error);
// Edits the state under the lock; fn returns true when it changed it.
[[nodiscard]] bool editState(const std::function<bool(nlohmann::json &)> &fn, std::string *error);

[[nodiscard]] bool advanceClock(uint32_t seconds, std::string *error);

// What happens to a drive from outside: it fails, is pulled from its slot
// or is put back. `controller` is the controller's place in the state
// (as "qov-sim show" numbers them), `device` the drive's device id.
enum class DriveEvent { kFail, kPull, kInsert };
[[nodiscard]] bool driveEvent(DriveEvent what, size_t controller, uint16_t device, std::string *error);
// A second-family controller (by controller id) restarts: an image it
// received whole becomes its running firmware.
[[nodiscard]] bool qzRestart(uint32_t controllerId, std::string *error);
// A drive of a second-family controller (by controller id), the one on
// `port`, fails, is pulled or is put back, with what the controller's
// firmware does of it (its unit degrades, a hot spare rebuilds, the event
// log records it).
[[nodiscard]] bool qzDrive(DriveEvent what, uint32_t controllerId, uint8_t port, std::string *error);
// Turns the journal on (emptied) or off.
[[nodiscard]] bool setJournal(bool enabled, std::string *error);
[[nodiscard]] bool journal(nlohmann::json *entries, std::string *error);
// Appends to hooks.status / hooks.patches (formats in SimHooks.h); a hook
// with a member no driver reads, a value beyond its field or an unknown
// errno is refused, as checkHook says.
[[nodiscard]] bool addStatusHook(const nlohmann::json &hook, std::string *error);
[[nodiscard]] bool addPatch(const nlohmann::json &patch, std::string *error);
[[nodiscard]] bool checkHook(const nlohmann::json &hook, bool patch, std::string *fault);
[[nodiscard]] bool clearHooks(std::string *error);

// Message-passing adapters: drive `device` of adapter `adapter` fails, is
// pulled from its slot or inserted again ("fail", "pull", "insert"), with
// the events and log entries the adapter's firmware makes of it.
[[nodiscard]] bool adapterDrive(const std::string &what, size_t adapter, uint16_t device, std::string *error);
// Puts an event into an adapter's driver event log (when the driver's
// event mask lets its type through) and tells the host.
[[nodiscard]] bool adapterEvent(size_t adapter, uint32_t code, const std::vector<uint8_t> &data, std::string *error);

// An element of enclosure `enclosure` (its device id) of adapter `adapter`
// changes: kind psu, fan or temp; what and value as sesChangeElement
// (SesEnclosure.h) takes them.
[[nodiscard]] bool adapterEnclosureElement(size_t adapter, uint16_t enclosure, const std::string &kind, size_t index,
                                           const std::string &what, long value, std::string *error);

}  // namespace hwsim::control

#endif
