// "/cx set personality behavior=jbod|none [property=on|off ...] [immediate]"
// and "/cx set personality behavior property=on|off ... [immediate]": the
// behaviour mode of a drive-exposing personality and its properties
// (multipath, multi-initiator, SES management, secure self-encrypting
// drives), written for the next start or at once.
#pragma once

#include <cstdint>
#include <string>

#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ArrayList.h"

namespace json {
class Object;
}

class SetPersonalityCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  // The status of the record write (0, or 0 for a change that waits for the
  // next start); -1 after a general failure.
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // One row: "Ctrl", "Method", then "Result" (status 0) or "Result" "-",
  // "ErrMsg" and "ErrCd".
  static void addPropertyRow(std::uint8_t controllerIndex, int status, const std::string& method,
                             const std::string& result, json::Object& row);
};
