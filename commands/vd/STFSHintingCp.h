// "/cx/vx set fshinting=0|1" and "/cx show fshinting": file-system hinting
// of one virtual drive switched on or off, and the hinting state of every
// virtual drive listed.
#pragma once

#include <string>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class STFSHintingCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  // Records the failure's description (the error text of status, else text,
  // else "Set FSHinting failed"); returns status.
  int setHintingStatus(int status, const std::string& text);
};
