#include "hwsim/SimControl.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/hwsim/DriveFaults.h"
#include "platform/hwsim/RaidFirmware.h"
#include "platform/hwsim/SimLoader.h"
#include "platform/hwsim/SimStore.h"

namespace hwsim::control {

using nlohmann::json;

std::string statePath() { return SimStore::instance().statePath(); }
std::string rootDir() { return SimStore::instance().rootDir(); }
std::string defaultFixtureText() { return defaultFixture(); }

bool reset(const std::string &fixtureText, std::string *error) {
  return SimStore::instance().reset(fixtureText, error);
}

bool resetFromFile(const std::string &fixturePath, std::string *error) {
  std::ifstream in(fixturePath);
  if (!in) {
    *error = "cannot read " + fixturePath + ": " + std::strerror(errno);
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return reset(text.str(), error);
}

bool readState(json *state, std::string *error) {
  return SimStore::instance().read([&](const SimSystemState &s) { stateToJson(s, state); }, error);
}

bool editState(const std::function<bool(json &)> &fn, std::string *error) {
  std::string inner;
  bool emptied = false;
  bool ok = SimStore::instance().run(
      [&](SimSystemState &s) {
        json doc;
        stateToJson(s, &doc);
        if (!fn(doc)) return false;
        // The journal's entries are kept beside the state: an edit that
        // empties them (as tests did when they lived in the state) empties
        // the journal.
        const json::json_pointer entries("/hooks/journal/entries");
        if (doc.contains(entries) && doc[entries].is_array() && doc[entries].empty()) {
          emptied = true;
          doc["hooks"]["journal"].erase("entries");
        }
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
  if (ok && emptied) return SimStore::instance().clearJournal(error);
  return ok;
}

bool advanceClock(uint32_t seconds, std::string *error) {
  std::string beyond;
  bool ok = SimStore::instance().run(
      [&](SimSystemState &s) {
        // The clock counts seconds in 32 bits: it stops rather than wraps.
        if (seconds > UINT32_MAX - s.clock.now) {
          beyond = "the clock (" + std::to_string(s.clock.now) + ") cannot move " + std::to_string(seconds) +
                   " seconds: it ends at " + std::to_string(UINT32_MAX);
          return false;
        }
        s.clock.now += seconds;
        fwCatchUp(s);
        return true;
      },
      error);
  if (ok && !beyond.empty()) {
    *error = beyond;
    return false;
  }
  return ok;
}

bool driveEvent(DriveEvent what, size_t controller, uint16_t device, std::string *error) {
  std::string refused;
  bool ok = SimStore::instance().run(
      [&](SimSystemState &s) {
        if (controller >= s.controllers.size()) {
          refused = "there is no controller " + std::to_string(controller);
          return false;
        }
        SimController &c = s.controllers[controller];
        bool done = false;
        switch (what) {
          case DriveEvent::kFail: done = fwFailDrive(s, c, device, &refused); break;
          case DriveEvent::kPull: done = fwPullDrive(s, c, device, &refused); break;
          case DriveEvent::kInsert: done = fwInsertDrive(s, c, device, &refused); break;
        }
        if (!done) refused = "controller " + std::to_string(controller) + ": " + refused;
        return done;
      },
      error);
  if (ok && !refused.empty()) {
    *error = refused;
    return false;
  }
  return ok;
}

bool setJournal(bool enabled, std::string *error) {
  if (!SimStore::instance().clearJournal(error)) return false;
  return editState(
      [&](json &s) {
        s["hooks"]["journal"] = {{"enabled", enabled}};
        return true;
      },
      error);
}

bool journal(json *entries, std::string *error) { return SimStore::instance().journal(entries, error); }

bool addStatusHook(const json &hook, std::string *error) {
  return editState(
      [&](json &s) {
        s["hooks"]["status"].push_back(hook);
        return true;
      },
      error);
}

bool addPatch(const json &patch, std::string *error) {
  return editState(
      [&](json &s) {
        s["hooks"]["patches"].push_back(patch);
        return true;
      },
      error);
}

bool clearHooks(std::string *error) {
  return editState(
      [&](json &s) {
        s["hooks"].erase("status");
        s["hooks"].erase("patches");
        return true;
      },
      error);
}

}  // namespace hwsim::control
