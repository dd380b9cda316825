// "/cx/dx set security=on", "/cx/dx set hidden=on|off" and
// "/cx/dx set transport=on|off [EDHSP=on|off] [SDHSP=on|off]": properties
// of drive groups, each applied through the first virtual drive of the
// group's first array.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

namespace json {
class Object;
}

class SetDgCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  int setResult(int status, const std::string& text);

  static void fillPropertyRow(int driveGroup, const std::string& property, const std::string& value, int status,
                              const std::string& description, json::Object& row);

  // The hot-spare mode of transport=on from the EDHSP and SDHSP values (0
  // not given, else the keyword id of on or off): 0 shared dedicated spares
  // go along, 1 no dedicated spares, 2 exclusive dedicated spares only; -1
  // when the mode takes shared spares and the group has exclusive ones.
  [[nodiscard]] static int transportMode(int exclusive, int shared, bool exclusiveSparesPresent);
};
