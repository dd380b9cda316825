// The readers and writers of the state file's pieces that more than one
// part of the state uses (drives and enclosures belong to controllers and
// adapters alike). A reader throws modeljson::Error with a text that says
// what is wrong; stateFromJson turns it into the loader's one-line refusal.
#ifndef HWSIM_SIM_MODEL_JSON_H
#define HWSIM_SIM_MODEL_JSON_H

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/hwsim/SimModel.h"

namespace hwsim::modeljson {

struct Error {
  std::string text;
};

extern const nlohmann::json kEmptyArray;
extern const nlohmann::json kEmptyObject;
// The member of an object, or `empty` when absent.
const nlohmann::json &member(const nlohmann::json &obj, const char *key, const nlohmann::json &empty);
// A number member (JSON number, boolean or a text such as "0x1F"), or def.
uint64_t num(const nlohmann::json &obj, const char *key, uint64_t def);
std::string str(const nlohmann::json &obj, const char *key, const std::string &def);
std::vector<uint16_t> u16List(const nlohmann::json &obj, const char *key);
std::string toHex(const uint8_t *p, size_t n);
// Hex digits (blanks, newlines and colons skipped) into at most max bytes.
bool fromHex(const std::string &s, uint8_t *p, size_t max, size_t *n);
std::string hex64(uint64_t v);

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
