#include "hwsim/SimControl.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "RaidFirmware.h"
#include "SimStore.h"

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
  return SimStore::instance().run(
      [&](SimSystemState &s) {
        stateToJson(s, state);
        return false;
      },
      error);
}

bool editState(const std::function<bool(json &)> &fn, std::string *error) {
  std::string inner;
  bool ok = SimStore::instance().run(
      [&](SimSystemState &s) {
        json doc;
        stateToJson(s, &doc);
        if (!fn(doc)) return false;
        SimSystemState next;
        if (!stateFromJson(doc, &next, &inner)) return false;
        fwNormalize(next);
        s = std::move(next);
        return true;
      },
      error);
  if (ok && !inner.empty()) {
    *error = inner;
    return false;
  }
  return ok;
}

bool advanceClock(uint32_t seconds, std::string *error) {
  return SimStore::instance().run(
      [&](SimSystemState &s) {
        s.clock.now += seconds;
        fwCatchUp(s);
        return true;
      },
      error);
}

bool setJournal(bool enabled, std::string *error) {
  return editState(
      [&](json &s) {
        s["hooks"]["journal"] = {{"enabled", enabled}, {"entries", json::array()}};
        return true;
      },
      error);
}

bool journal(json *entries, std::string *error) {
  json s;
  if (!readState(&s, error)) return false;
  *entries = json::array();
  if (s["hooks"].contains("journal") && s["hooks"]["journal"].contains("entries"))
    *entries = s["hooks"]["journal"]["entries"];
  return true;
}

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
