// "/cx/ex show" and "/cx/ex show all" on an IR or IT adapter: one row of
// element counts and a fault state per enclosure.
#pragma once

#include <cstdint>
#include <string>

#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ArrayList.h"

class ITShwEncCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // The enclosure-configuration request's status; a failure is reported.
  [[nodiscard]] int checkEnclosure(std::uint8_t type, std::uint16_t enclosureId, std::uint32_t libCtrlId);
  static void addEnclStatusRow(std::uint8_t ctrl, std::uint8_t enclosureId, int errorCode, const std::string& message,
                               json::Object& row);
  static std::string getEnclosureLegend();
};
