/*
 * Changes and inspects the simulated system from outside: resetting it, editing its JSON, moving
 * its clock, failing or swapping drives, posting events and setting hooks. Each call goes to
 * SimStore, which visits the state under its lock. A visit's false means just that nothing was
 * changed, so refusals travel in a separate string and are turned into a failed call after the
 * visit. Edits of hooks and of the journal switch go through editState, which rebuilds the state
 * from the edited document.
 */
#include "hwsim/SimControl.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/hwsim/DriveFaults.h"
#include "platform/hwsim/MpiModel.h"
#include "platform/hwsim/QzDriveEvents.h"
#include "platform/hwsim/QzDriver.h"
#include "platform/hwsim/RaidFirmware.h"
#include "platform/hwsim/SesEnclosure.h"
#include "platform/hwsim/SimHooks.h"
#include "platform/hwsim/SimLoader.h"
#include "platform/hwsim/SimStore.h"
#include "platform/hwsim/StateJson.h"

namespace hwsim::control {

namespace {

// Runs a change under the store's lock. The change returns false both when
// it has nothing to do and when it refuses; a refusal names its reason in
// *refused, which fails the call with that reason.
template <class Change>
[[nodiscard]] bool runRefusable(Change change, std::string *error) {
  std::string refused;
  const bool ok = SimStore::instance().run([&](SimSystemState &s) { return change(s, &refused); }, error);
  // When the store itself failed, its own text in *error stands. A change that succeeds must leave
  // refused empty, or the call would fail although the state was changed.
  if (ok && !refused.empty()) {
    *error = refused;
    return false;
  }
  return ok;
}

}  // namespace

using nlohmann::json;

std::string statePath() { return SimStore::instance().statePath(); }
std::string rootDir() { return SimStore::instance().rootDir(); }
std::string defaultFixtureText() { return defaultFixture(); }

// The qualified name is needed: a plain fileKind here would call this function itself.
const char *fileKind(mode_t mode) { return hwsim::fileKind(mode); }

[[nodiscard]] bool reset(const std::string &fixtureText, std::string *error) {
  // Text given directly has no file name, so "the fixture" stands where resetFromFile passes the
  // path.
  return SimStore::instance().reset(fixtureText, "the fixture", error);
}

[[nodiscard]] bool resetFromFile(const std::string &fixturePath, std::string *error) {
  // Opened as named, without waiting on a pipe or a device; only a regular
  // file with something in it replaces the system.
  const int fd = open(fixturePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot read " + fixturePath + ": " + std::strerror(errno);
    return false;
  }
  // The open descriptor is examined, not the path, so the file whose kind is checked is the one
  // that is read. A directory opens without error and is refused by the second test.
  struct stat st;
  std::string text, fault;
  if (fstat(fd, &st) != 0 || (S_ISREG(st.st_mode) && !readAll(fd, &text, static_cast<size_t>(st.st_size))))
    fault = "cannot read " + fixturePath + ": " + std::strerror(errno);
  else if (!S_ISREG(st.st_mode))
    fault = fixturePath + " is " + fileKind(st.st_mode) + ", not a fixture file";
  else if (text.empty())
    fault = fixturePath + ": the file is empty";
  // The message is complete before this call, since close may change errno.
  close(fd);
  if (!fault.empty()) {
    *error = fault;
    return false;
  }
  return SimStore::instance().reset(text, fixturePath, error);
}

[[nodiscard]] bool readState(json *state, std::string *error) {
  return SimStore::instance().read([&](const SimSystemState &s) { stateToJson(s, state); }, error);
}

[[nodiscard]] bool editState(const std::function<bool(json &)> &fn, std::string *error) {
  // inner tells a refused edit from one with nothing to do: if fn returns false, inner stays empty
  // and the call succeeds without a change.
  std::string inner;
  bool emptied = false;
  bool ok = SimStore::instance().run(
      [&](SimSystemState &s) {
        json doc;
        stateToJson(s, &doc);
        if (!fn(doc)) return false;
        // A text given here is written as typed; one that a state file
        // cannot hold (no UTF-8) is refused before anything is read.
        if (std::string text; !statejson::dumpText(doc, &text, &inner)) return false;
        // The journal's entries are kept beside the state: an edit that
        // empties them (as tests did when they lived in the state) empties
        // the journal.
        const json::json_pointer entries("/hooks/journal/entries");
        if (doc.contains(entries) && doc[entries].is_array() && doc[entries].empty()) {
          emptied = true;
          doc["hooks"]["journal"].erase("entries");
        }
        // The new state is built and finished beside the old one and moved over it as the last
        // step, so a document that fails on the way leaves the system as it was.
        SimSystemState next;
        if (!stateFromJson(doc, &next, &inner) || !finishState(&next, &inner)) return false;
        s = std::move(next);
        return true;
      },
      error);
  if (ok && !inner.empty()) {
    *error = inner;
    return false;
  }
  // The journal is emptied only after the edit has gone through. If emptying then fails, the call
  // returns false although the edit is kept.
  if (ok && emptied) return SimStore::instance().clearJournal(error);
  return ok;
}

[[nodiscard]] bool advanceClock(uint32_t seconds, std::string *error) {
  return runRefusable(
      [&](SimSystemState &s, std::string *beyond) {
        // The clock counts seconds in 32 bits: it stops rather than wraps.
        if (seconds > UINT32_MAX - s.clock.now) {
          *beyond = "the clock (" + std::to_string(s.clock.now) + ") cannot move " + std::to_string(seconds) +
                    " seconds: it ends at " + std::to_string(UINT32_MAX);
          return false;
        }
        // The clock moves first, so that fwCatchUp works with the new time. The test above
        // compares with the room left because the sum would wrap: at 4294967290 there is room for
        // 5, and adding 6 would give 0.
        s.clock.now += seconds;
        // The state is written whether or not an operation moved.
        (void)fwCatchUp(s);
        return true;
      },
      error);
}

[[nodiscard]] bool driveEvent(DriveEvent what, size_t controller, uint16_t device, std::string *error) {
  return runRefusable(
      [&](SimSystemState &s, std::string *refused) {
        // controller is a position in the list here, while qzRestart and qzDrive take a
        // controller's id.
        if (controller >= s.controllers.size()) {
          *refused = "there is no controller " + std::to_string(controller);
          return false;
        }
        SimController &c = s.controllers[controller];
        bool done = false;
        switch (what) {
          case DriveEvent::kFail: done = fwFailDrive(s, c, device, refused); break;
          case DriveEvent::kPull: done = fwPullDrive(s, c, device, refused); break;
          case DriveEvent::kInsert: done = fwInsertDrive(s, c, device, refused); break;
        }
        // A reason is put in place whenever the event was not done, so false from here always
        // fails the call.
        if (!done) *refused = "controller " + std::to_string(controller) + ": " + *refused;
        return done;
      },
      error);
}

[[nodiscard]] bool qzRestart(uint32_t controllerId, std::string *error) {
  return runRefusable(
      [&](SimSystemState &s, std::string *refused) {
        // A false from qzRestartController gives no reason, so the call still succeeds and counts
        // as nothing to change.
        for (QzController &c : s.qzControllers)
          if (c.id == controllerId) return qzRestartController(s, c);
        *refused = "there is no second-family controller " + std::to_string(controllerId);
        return false;
      },
      error);
}

[[nodiscard]] bool qzDrive(DriveEvent what, uint32_t controllerId, uint8_t port, std::string *error) {
  return runRefusable(
      [&](SimSystemState &s, std::string *refused) {
        for (QzController &c : s.qzControllers) {
          if (c.id != controllerId) continue;
          // Whatever is neither kFail nor kPull becomes an insertion, so a new DriveEvent value
          // needs its own case here.
          const QzDriveChange change = what == DriveEvent::kFail   ? QzDriveChange::kFail
                                       : what == DriveEvent::kPull ? QzDriveChange::kPull
                                                                   : QzDriveChange::kInsert;
          if (qzDriveEvent(s, c, change, port, refused)) return true;
          *refused = "second-family controller " + std::to_string(controllerId) + ": " + *refused;
          return false;
        }
        *refused = "there is no second-family controller " + std::to_string(controllerId);
        return false;
      },
      error);
}

[[nodiscard]] bool setJournal(bool enabled, std::string *error) {
  // Old entries go first, then the switch is set. If the edit fails after that, the journal is
  // already empty.
  if (!SimStore::instance().clearJournal(error)) return false;
  return editState(
      [&](json &s) {
        // Replaces the whole journal object, so other members it had are dropped as well.
        s["hooks"]["journal"] = {{"enabled", enabled}};
        return true;
      },
      error);
}

[[nodiscard]] bool journal(json *entries, std::string *error) { return SimStore::instance().journal(entries, error); }

[[nodiscard]] bool checkHook(const json &hook, bool patch, std::string *fault) { return hwsim::checkHook(hook, patch, fault); }

[[nodiscard]] bool addStatusHook(const json &hook, std::string *error) {
  // The hook is checked before the state is visited; false says it is a status hook, where
  // addPatch passes true. The push_back below turns a missing list into an array with this one
  // entry.
  if (!checkHook(hook, false, error)) return false;
  return editState(
      [&](json &s) {
        s["hooks"]["status"].push_back(hook);
        return true;
      },
      error);
}

[[nodiscard]] bool addPatch(const json &patch, std::string *error) {
  if (!checkHook(patch, true, error)) return false;
  return editState(
      [&](json &s) {
        s["hooks"]["patches"].push_back(patch);
        return true;
      },
      error);
}

[[nodiscard]] bool clearHooks(std::string *error) {
  return editState(
      [&](json &s) {
        // Only the two hook lists go; the journal settings under the same "hooks" object stay.
        s["hooks"].erase("status");
        s["hooks"].erase("patches");
        return true;
      },
      error);
}

namespace {

// Runs fn on adapter `adapter`; fn returns why it cannot, or "".
[[nodiscard]] bool onAdapter(size_t adapter, const std::function<std::string(SimSystemState &, SimAdapter &)> &fn,
                             std::string *error) {
  // Does the work of runRefusable with one string: an empty reason means done and marks the state
  // as changed, any other text means refused and unchanged.
  std::string why;
  bool ok = SimStore::instance().run(
      [&](SimSystemState &s) {
        if (adapter >= s.adapters.size()) {
          why = "no adapter " + std::to_string(adapter) + " (the system has " + std::to_string(s.adapters.size()) + ")";
          return false;
        }
        why = fn(s, s.adapters[adapter]);
        return why.empty();
      },
      error);
  if (ok && !why.empty()) {
    *error = why;
    return false;
  }
  return ok;
}

}  // namespace

[[nodiscard]] bool adapterDrive(const std::string &what, size_t adapter, uint16_t device, std::string *error) {
  // Checked before the adapter is visited, so the last return below can only mean "insert".
  if (what != "fail" && what != "pull" && what != "insert") {
    *error = "drive " + what + ": fail, pull or insert";
    return false;
  }
  return onAdapter(adapter,
                   [&](SimSystemState &s, SimAdapter &a) {
                     if (what == "fail") return mpiFailDrive(s, a, device);
                     if (what == "pull") return mpiPullDrive(s, a, device);
                     return mpiInsertDrive(s, a, device);
                   },
                   error);
}

[[nodiscard]] bool adapterEvent(size_t adapter, uint32_t code, const std::vector<uint8_t> &data, std::string *error) {
  if (data.size() > 192) {
    *error = "event data: at most 192 bytes";
    return false;
  }
  return onAdapter(adapter,
                   [&](SimSystemState &s, SimAdapter &a) {
                     mpiPostEvent(s, a, code, data.data(), data.size());
                     // An empty reason reports success, so a posted event always counts as a
                     // change.
                     return std::string();
                   },
                   error);
}

[[nodiscard]] bool adapterEnclosureElement(size_t adapter, uint16_t enclosure, const std::string &kind, size_t index,
                                           const std::string &what, long value, std::string *error) {
  return onAdapter(adapter,
                   [&](SimSystemState &, SimAdapter &a) {
                     // The enclosure is matched by its device id, not by its position.
                     // sesChangeElement returns its own reason or an empty string, which goes
                     // through onAdapter unchanged.
                     for (SimEnclosure &e : a.enclosures)
                       if (e.deviceId == enclosure) return sesChangeElement(e, kind, index, what, value);
                     return "no enclosure " + std::to_string(enclosure) + " on adapter " + std::to_string(adapter);
                   },
                   error);
}

}  // namespace hwsim::control
