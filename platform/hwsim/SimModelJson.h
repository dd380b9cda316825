// The readers and writers of the state file's pieces that more than one
// part of the state uses (drives and enclosures belong to controllers and
// adapters alike). A reader throws modeljson::Error with a text that says
// what is wrong; stateFromJson turns it into the loader's one-line refusal.
#ifndef HWSIM_SIM_MODEL_JSON_H
#define HWSIM_SIM_MODEL_JSON_H

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "hwsim/Json.h"

#include "platform/hwsim/SimModel.h"
#include "platform/hwsim/StateJson.h"

namespace hwsim::modeljson {

// The state file's scalar readers and writers.
using statejson::Error;
using statejson::flagOrBit;
using statejson::fromHex;
using statejson::hex64;
using statejson::kEmptyArray;
using statejson::kEmptyObject;
using statejson::keptText;
using statejson::member;
using statejson::num;
using statejson::numOf;
using statejson::numUpTo;
using statejson::numValue;
using statejson::numValueOf;
using statejson::numValueUpTo;
using statejson::str;
using statejson::textValue;
using statejson::toHex;

// A listed choice of a member: its name, and the number it is kept as.
struct Named {
  const char *name;
  unsigned value;
};
// One of the choices of a table, by its name or by its number (also as
// number text), def when absent; any other value is refused as `what`
// `key` with the choices.
unsigned choiceAt(const nlohmann::json *v, const char *what, const char *key, const Named *table, size_t count,
                  unsigned def);
template <size_t N>
unsigned choice(const nlohmann::json &obj, const char *what, const char *key, const Named (&table)[N], unsigned def) {
  return choiceAt(statejson::find(obj, key), what, key, table, N, def);
}

// A list of numbers kept as T, empty when absent; an element that does not
// fit T is refused as `what` `key`.
template <class T>
std::vector<T> numList(const nlohmann::json &obj, const char *what, const char *key) {
  std::vector<T> out;
  const nlohmann::json *list = statejson::find(obj, key);
  if (!list) return out;
  if (!list->is_array()) throw Error{std::string(key) + " must be an array"};
  out.reserve(list->size());
  for (const nlohmann::json &v : *list)
    out.push_back(numValueOf<T>(v, what, key, 0));
  return out;
}

// A disk's contents: "partitions" (a layout built once sizes are known)
// and "blocks" (block number to hex).
void readDisk(const nlohmann::json &j, SimDisk *d);
void writeDisk(const SimDisk &d, nlohmann::json *j);
void readDrive(const nlohmann::json &j, SimDrive *d);
nlohmann::json writeDrive(const SimDrive &d);
void readEnclosure(const nlohmann::json &j, SimEnclosure *e);
nlohmann::json writeEnclosure(const SimEnclosure &e);

}  // namespace hwsim::modeljson

#endif
