// "/cx/vx|vall show vfmap" and "/cx/vx|vall set vfmap vf=n|pf
// access=rw|ro|blocked|hidden": which PCI functions (the physical function
// and the virtual functions) reach each virtual drive, shown and set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ArrayList.h"

class KeyValueLookup;
namespace json {
class Array;
class Object;
}

class SLdVFMapCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  // The command's status: 0 when every drive was shown or set; otherwise
  // the first failure (-1 for a failure of this tool), with its row.
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  [[nodiscard]] int showVfMap(CpController* controller, KeyValueLookup& options);
  [[nodiscard]] int setVfMap(CpController* controller, KeyValueLookup& options);

  // "VDID", "Status" ("Success" or "Failed"), "Operation"; a failure also
  // "ErrCd" and "ErrMsg" ("-" for -1, else the status's text).
  static void addVfMapRow(int targetId, int status, const std::string& operation, json::Object& row);

 protected:
  void addTargetKindRow(int number, const std::string& operation, int code, const std::string& message) override;
};

// The access text of a function-map code: "R-W", "Read", "Blocked",
// "Hidden", else "N/A".
const char* vfAccessText(std::uint8_t code);

// One entry of a function map: the virtual drive's target id and its
// access codes (index 0 the physical function, k the virtual function k),
// with where the codes begin in the map.
struct VfMapEntry {
  std::uint8_t targetId = 0;
  std::size_t codesAt = 0;
  std::size_t codeCount = 0;
};

// The entries of a map of every virtual drive (a 16-byte header, the entry
// count at byte 4): walked within the bytes given; an entry whose size is
// 0, too small for its codes or running past the end ends the walk.
std::vector<VfMapEntry> vfMapEntries(const std::vector<std::uint8_t>& map);
